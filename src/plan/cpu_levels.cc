/*
 * Detects the highest level the processor supports and holds it in one atomic, which laneLevel()
 * reads and setLaneLevel() overwrites.
 */
#include "plan/cpu_levels.h"

#include <atomic>

namespace morva {

namespace {

CpuLevel bestLevel() {
#if MORVA_CPU_LEVELS
  // Highest first: a v4 processor also passes the v3 test.
  if (__builtin_cpu_supports("x86-64-v4")) return CpuLevel::Avx512;
  if (__builtin_cpu_supports("x86-64-v3")) return CpuLevel::Avx2;
#endif
  return CpuLevel::Plain;
}

std::atomic<CpuLevel>& chosen() {
  static std::atomic<CpuLevel> level{bestLevel()};
  return level;
}

}  // namespace

std::vector<CpuLevel> cpuLevels() {
  std::vector<CpuLevel> levels{CpuLevel::Plain};
  const CpuLevel best = bestLevel();
  // Relies on the enumerators' ascending order: a best of Avx512 passes both tests and lists all
  // three levels.
  if (best >= CpuLevel::Avx2) levels.push_back(CpuLevel::Avx2);
  if (best >= CpuLevel::Avx512) levels.push_back(CpuLevel::Avx512);
  return levels;
}

CpuLevel laneLevel() { return chosen().load(std::memory_order_relaxed); }

// Relaxed order suffices for the level's own value; it publishes no other data.
void setLaneLevel(CpuLevel level) { chosen().store(level, std::memory_order_relaxed); }

const char* cpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::Plain: return "x86-64";
    case CpuLevel::Avx2: return "x86-64-v3";
    case CpuLevel::Avx512: return "x86-64-v4";
  }
  return "x86-64";
}

}  // namespace morva
