// The instruction sets the hot functions of the market paths are built for.
// Each such function is built once a level, and its calls go to the best
// level the processor runs, or to the one a test chose, so that a test can
// run every level the processor has and hold their figures to the same bits.
// Under the sanitizers (MORVA_NO_CLONES) only the plain build is made:
// ThreadSanitizer's run-time can not start a function that a resolver picks
// when the program is loaded.
#pragma once

#include <vector>

namespace morva {

// x86-64, x86-64-v3 (AVX2, FMA), x86-64-v4 (AVX-512).
enum class CpuLevel { Plain, Avx2, Avx512 };

// The levels built that this processor runs, Plain first.
std::vector<CpuLevel> cpuLevels();
// The level the calls go to: the best of cpuLevels(), or the one set.
CpuLevel laneLevel();
// REQUIRES: a level of cpuLevels(). Not while the paths run.
void setLaneLevel(CpuLevel level);
const char* cpuLevelName(CpuLevel level);

}  // namespace morva

#if defined(__x86_64__) && !defined(__clang__) && !defined(MORVA_NO_CLONES)
#define MORVA_CPU_LEVELS 1
// A function of the computation's own rows, built also for processors with
// a fused multiply-add instruction (the same bits either way).
#define MORVA_FMA_CLONES [[gnu::target_clones("fma", "default")]]
// `void name params` calling the build of `name` for laneLevel().
#define MORVA_CALL_AT_LEVEL(name, params, args)        \
  void name params {                                   \
    switch (laneLevel()) {                             \
      case CpuLevel::Avx512: return name##Avx512 args; \
      case CpuLevel::Avx2: return name##Avx2 args;     \
      case CpuLevel::Plain: break;                     \
    }                                                  \
    name##Plain args;                                  \
  }
// `void name params` calling the always-inline `nameBody args`, built for
// every level and called at laneLevel().
#define MORVA_AT_EVERY_LEVEL(name, params, args)                                  \
  [[gnu::target("arch=x86-64-v4")]] void name##Avx512 params { name##Body args; } \
  [[gnu::target("arch=x86-64-v3")]] void name##Avx2 params { name##Body args; }   \
  void name##Plain params { name##Body args; }                                    \
  MORVA_CALL_AT_LEVEL(name, params, args)
// The same with `nameBody` a template of the level it is built for.
#define MORVA_AT_EVERY_LEVEL_OF(name, params, args)                                                 \
  [[gnu::target("arch=x86-64-v4")]] void name##Avx512 params { name##Body<CpuLevel::Avx512> args; } \
  [[gnu::target("arch=x86-64-v3")]] void name##Avx2 params { name##Body<CpuLevel::Avx2> args; }     \
  void name##Plain params { name##Body<CpuLevel::Plain> args; }                                     \
  MORVA_CALL_AT_LEVEL(name, params, args)
#else
#define MORVA_CPU_LEVELS 0
#define MORVA_FMA_CLONES
#define MORVA_AT_EVERY_LEVEL(name, params, args) \
  void name params { name##Body args; }
#define MORVA_AT_EVERY_LEVEL_OF(name, params, args) \
  void name params { name##Body<CpuLevel::Plain> args; }
#endif
