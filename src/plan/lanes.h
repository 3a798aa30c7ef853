// Lanes: many market paths' singles or doubles at once, for the row rules.
//
// A lane type is a row of parts, each part a vector of four singles or four
// doubles, which the vector units take whole (one AVX register for four
// doubles). Every operation is done part by part, so the compilers make
// vector code of every part, comparisons and choices included, which they do
// not of one vector wider than the processor's. The many parts are
// independent work that keeps the units busy while one part waits on the
// last step.
//
// For the market paths, whose functions that run a block of paths are built
// for several processors (see cpu_levels.h) and take their lanes by
// reference.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace morva::lanes {

inline constexpr int kPartLanes = 4;
inline constexpr int kParts = 8;
inline constexpr int kLanes = kPartLanes * kParts;  // paths at a time

// Every loop over the parts is unrolled, so that the parts stay in registers.
#define MORVA_EACH_PART _Pragma("GCC unroll 16")

using SinglePart = float __attribute__((vector_size(kPartLanes * sizeof(float))));
using DoublePart = double __attribute__((vector_size(kPartLanes * sizeof(double))));
using SingleMaskPart = std::int32_t __attribute__((vector_size(kPartLanes * sizeof(std::int32_t))));
using DoubleMaskPart = std::int64_t __attribute__((vector_size(kPartLanes * sizeof(std::int64_t))));

template <class Part>
struct Lanes {
  Part part[kParts];

  using Element = std::remove_reference_t<decltype(Part{}[0])>;
  [[gnu::always_inline]] Element lane(int l) const { return part[l / kPartLanes][l % kPartLanes]; }
  [[gnu::always_inline]] void setLane(int l, Element value) { part[l / kPartLanes][l % kPartLanes] = value; }
  [[gnu::always_inline]] static Lanes all(Element value) {
    Lanes r;
    MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = Part{} + value;
    return r;
  }
};

using Singles = Lanes<SinglePart>;
using Doubles = Lanes<DoublePart>;
using SingleMask = Lanes<SingleMaskPart>;  // all bits set where true
using DoubleMask = Lanes<DoubleMaskPart>;

template <class Part>
using MaskOf = std::conditional_t<sizeof(Part{}[0]) == 4, SingleMaskPart, DoubleMaskPart>;

#define MORVA_LANES_BINARY(op)                                                                        \
  template <class Part>                                                                               \
  [[gnu::always_inline]] inline Lanes<Part> operator op(const Lanes<Part>& a, const Lanes<Part>& b) { \
    Lanes<Part> r;                                                                                    \
    MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = a.part[i] op b.part[i];              \
    return r;                                                                                         \
  }                                                                                                   \
  template <class Part, class Scalar, class = std::enable_if_t<std::is_arithmetic_v<Scalar>>>         \
  [[gnu::always_inline]] inline Lanes<Part> operator op(const Lanes<Part>& a, Scalar b) {             \
    return a op Lanes<Part>::all(static_cast<typename Lanes<Part>::Element>(b));                      \
  }                                                                                                   \
  template <class Part, class Scalar, class = std::enable_if_t<std::is_arithmetic_v<Scalar>>>         \
  [[gnu::always_inline]] inline Lanes<Part> operator op(Scalar a, const Lanes<Part>& b) {             \
    return Lanes<Part>::all(static_cast<typename Lanes<Part>::Element>(a)) op b;                      \
  }
MORVA_LANES_BINARY(+)
MORVA_LANES_BINARY(-)
MORVA_LANES_BINARY(*)
MORVA_LANES_BINARY(/)
MORVA_LANES_BINARY(&)
MORVA_LANES_BINARY(|)
#undef MORVA_LANES_BINARY

template <class Part>
[[gnu::always_inline]] inline Lanes<Part> operator~(const Lanes<Part>& a) {
  Lanes<Part> r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = ~a.part[i];
  return r;
}
template <class Part>
[[gnu::always_inline]] inline Lanes<Part>& operator|=(Lanes<Part>& a, const Lanes<Part>& b) {
  return a = a | b;
}

#define MORVA_LANES_COMPARE(op)                                                                               \
  template <class Part>                                                                                       \
  [[gnu::always_inline]] inline Lanes<MaskOf<Part>> operator op(const Lanes<Part>& a, const Lanes<Part>& b) { \
    Lanes<MaskOf<Part>> r;                                                                                    \
    MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = a.part[i] op b.part[i];                      \
    return r;                                                                                                 \
  }                                                                                                           \
  template <class Part, class Scalar, class = std::enable_if_t<std::is_arithmetic_v<Scalar>>>                 \
  [[gnu::always_inline]] inline Lanes<MaskOf<Part>> operator op(const Lanes<Part>& a, Scalar b) {             \
    return a op Lanes<Part>::all(static_cast<typename Lanes<Part>::Element>(b));                              \
  }
MORVA_LANES_COMPARE(<)
MORVA_LANES_COMPARE(>)
MORVA_LANES_COMPARE(>=)
MORVA_LANES_COMPARE(==)
#undef MORVA_LANES_COMPARE

[[gnu::always_inline]] inline Doubles widen(const Singles& value) {
  Doubles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = __builtin_convertvector(value.part[i], DoublePart);
  return r;
}
[[gnu::always_inline]] inline Singles narrow(const Doubles& value) {
  Singles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = __builtin_convertvector(value.part[i], SinglePart);
  return r;
}

// Lane by lane, ifTrue where the mask is set and ifFalse where it is not,
// made of the bits.
[[gnu::always_inline]] inline Singles pick(const SingleMask& mask, const Singles& ifTrue, const Singles& ifFalse) {
  Singles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] =
      (SinglePart)(((SingleMaskPart)ifTrue.part[i] & mask.part[i]) | ((SingleMaskPart)ifFalse.part[i] & ~mask.part[i]));
  return r;
}
[[gnu::always_inline]] inline Doubles pick(const DoubleMask& mask, const Doubles& ifTrue, const Doubles& ifFalse) {
  Doubles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] =
      (DoublePart)(((DoubleMaskPart)ifTrue.part[i] & mask.part[i]) | ((DoubleMaskPart)ifFalse.part[i] & ~mask.part[i]));
  return r;
}

// Whether the mask is set in any lane.
[[gnu::always_inline]] inline bool any(const SingleMask& mask) {
  SingleMaskPart found = mask.part[0];
  MORVA_EACH_PART for (int i = 1; i < kParts; ++i) found |= mask.part[i];
  std::uint64_t words[sizeof found / sizeof(std::uint64_t)];
  std::memcpy(words, &found, sizeof found);
  std::uint64_t bits = 0;
  for (std::uint64_t word : words) bits |= word;
  return bits != 0;
}

// The bits of each double, and the doubles of such bits.
[[gnu::always_inline]] inline DoubleMask bitsOf(const Doubles& value) {
  DoubleMask r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = (DoubleMaskPart)value.part[i];
  return r;
}
[[gnu::always_inline]] inline Doubles ofBits(const DoubleMask& bits) {
  Doubles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = (DoublePart)bits.part[i];
  return r;
}

// Whether the mask is set in every lane.
[[gnu::always_inline]] inline bool all(const DoubleMask& mask) {
  DoubleMaskPart found = mask.part[0];
  MORVA_EACH_PART for (int i = 1; i < kParts; ++i) found &= mask.part[i];
  std::uint64_t words[sizeof found / sizeof(std::uint64_t)];
  std::memcpy(words, &found, sizeof found);
  std::uint64_t bits = ~std::uint64_t{0};
  for (std::uint64_t word : words) bits &= word;
  return bits == ~std::uint64_t{0};
}

}  // namespace morva::lanes

#undef MORVA_EACH_PART
