// Lanes: many market paths' singles or doubles at once, for the row rules.
//
// A lane type is a row of parts, each part a vector of four singles or four
// doubles, which the vector units take whole (one AVX register for four
// doubles), or of eight (one AVX-512 register for eight doubles). Every
// operation is done part by part, so the compilers make vector code of every
// part, comparisons and choices included, which they do not of one vector
// wider than the processor's. The many parts are independent work that keeps
// the units busy while one part waits on the last step.
//
// The lanes are laid out the same whatever their parts (the 32 values in
// order, each lane type aligned to 64 bytes), so that a build for AVX-512
// can take lanes of four-wide parts as lanes of eight-wide ones (viewAs).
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

inline constexpr int kPartLanes = 4;  // the parts of Singles and the others
inline constexpr int kParts = 8;
inline constexpr int kLanes = kPartLanes * kParts;  // paths at a time
inline constexpr int kWidePartLanes = 8;            // the parts of the AVX-512 build

// Every loop over the parts is unrolled, so that the parts stay in registers.
#define MORVA_EACH_PART _Pragma("GCC unroll 16")

using SinglePart = float __attribute__((vector_size(kPartLanes * sizeof(float))));
using DoublePart = double __attribute__((vector_size(kPartLanes * sizeof(double))));
using SingleMaskPart = std::int32_t __attribute__((vector_size(kPartLanes * sizeof(std::int32_t))));
using DoubleMaskPart = std::int64_t __attribute__((vector_size(kPartLanes * sizeof(std::int64_t))));

// The parts of a width (lanes a part).
template <int Width>
struct PartsOf;
template <>
struct PartsOf<kPartLanes> {
  using Single = SinglePart;
  using Double = DoublePart;
  using SingleMask = SingleMaskPart;
  using DoubleMask = DoubleMaskPart;
};
template <>
struct PartsOf<kWidePartLanes> {
  using Single = float __attribute__((vector_size(kWidePartLanes * sizeof(float))));
  using Double = double __attribute__((vector_size(kWidePartLanes * sizeof(double))));
  using SingleMask = std::int32_t __attribute__((vector_size(kWidePartLanes * sizeof(std::int32_t))));
  using DoubleMask = std::int64_t __attribute__((vector_size(kWidePartLanes * sizeof(std::int64_t))));
};

template <class Part>
inline constexpr int kWidthOf = sizeof(Part) / sizeof(Part{}[0]);

#define MORVA_LANES_BODY                                                                                      \
  static constexpr int kPartLanes = kWidthOf<Part>;                                                           \
  static constexpr int kParts = kLanes / kPartLanes;                                                          \
  Part part[kParts];                                                                                          \
                                                                                                              \
  using Element = std::remove_reference_t<decltype(Part{}[0])>;                                               \
  [[gnu::always_inline]] Element lane(int l) const { return part[l / kPartLanes][l % kPartLanes]; }           \
  [[gnu::always_inline]] void setLane(int l, Element value) { part[l / kPartLanes][l % kPartLanes] = value; } \
  [[gnu::always_inline]] static Lanes all(Element value) {                                                    \
    Lanes r;                                                                                                  \
    MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = Part{} + value;                              \
    return r;                                                                                                 \
  }

template <class Part, bool kWide = kWidthOf<Part> == kWidePartLanes>
struct alignas(64) Lanes {
  MORVA_LANES_BODY
};
// Lanes of wide parts may alias any others: the same memory is read and
// written through both (see viewAs).
template <class Part>
struct [[gnu::may_alias]] alignas(64) Lanes<Part, true> {
  MORVA_LANES_BODY
};
#undef MORVA_LANES_BODY

template <int Width>
using SinglesOf = Lanes<typename PartsOf<Width>::Single>;
template <int Width>
using DoublesOf = Lanes<typename PartsOf<Width>::Double>;
template <int Width>
using SingleMaskOf = Lanes<typename PartsOf<Width>::SingleMask>;  // all bits set where true
template <int Width>
using DoubleMaskOf = Lanes<typename PartsOf<Width>::DoubleMask>;

using Singles = SinglesOf<kPartLanes>;
using Doubles = DoublesOf<kPartLanes>;
using SingleMask = SingleMaskOf<kPartLanes>;
using DoubleMask = DoubleMaskOf<kPartLanes>;

template <class Part>
using MaskOf = std::conditional_t<sizeof(Part{}[0]) == 4, typename PartsOf<kWidthOf<Part>>::SingleMask,
                                  typename PartsOf<kWidthOf<Part>>::DoubleMask>;

// An object of lanes (or of a struct of them) as the same lanes of other
// parts, laid out alike.
template <class To, class From>
[[gnu::always_inline]] inline To& viewAs(From& value) {
  static_assert(sizeof(To) == sizeof(From) && alignof(To) == alignof(From));
  return *reinterpret_cast<To*>(&value);
}
template <class To, class From>
[[gnu::always_inline]] inline const To& viewAs(const From& value) {
  static_assert(sizeof(To) == sizeof(From) && alignof(To) == alignof(From));
  return *reinterpret_cast<const To*>(&value);
}

#define MORVA_LANES_BINARY(op)                                                                        \
  template <class Part>                                                                               \
  [[gnu::always_inline]] inline Lanes<Part> operator op(const Lanes<Part>& a, const Lanes<Part>& b) { \
    Lanes<Part> r;                                                                                    \
    MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] = a.part[i] op b.part[i]; \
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
  MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] = ~a.part[i];
  return r;
}
template <class Part>
[[gnu::always_inline]] inline Lanes<Part>& operator|=(Lanes<Part>& a, const Lanes<Part>& b) {
  return a = a | b;
}

// A comparison's mask of wide parts, kept from being folded with the next
// operation: GCC 12 turns the and of two comparisons of eight doubles into
// scalar code, but not that of two masks.
template <class Mask>
[[gnu::always_inline]] inline void keepMask(Mask& mask) {
  if constexpr (kWidthOf<Mask> == kWidePartLanes) mask = __builtin_assoc_barrier(mask);
}

#define MORVA_LANES_COMPARE(op)                                                                               \
  template <class Part>                                                                                       \
  [[gnu::always_inline]] inline Lanes<MaskOf<Part>> operator op(const Lanes<Part>& a, const Lanes<Part>& b) { \
    Lanes<MaskOf<Part>> r;                                                                                    \
    MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) {                                           \
      r.part[i] = a.part[i] op b.part[i];                                                                     \
      keepMask(r.part[i]);                                                                                    \
    }                                                                                                         \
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

// Each single as the double it is exactly. GCC 12 widens eight singles in
// two halves of four, put together again: one instruction does it on AVX-512.
template <class Part>
[[gnu::always_inline]] inline auto widen(const Lanes<Part>& value) {
  using Wide = typename PartsOf<kWidthOf<Part>>::Double;
  Lanes<Wide> r;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  if constexpr (kWidthOf<Part> == kWidePartLanes) {
    MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts;
                         ++i) asm("vcvtps2pd %1, %0" : "=v"(r.part[i]) : "v"(value.part[i]));
    return r;
  }
#endif
  MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] =
      __builtin_convertvector(value.part[i], Wide);
  return r;
}
template <class Part>
[[gnu::always_inline]] inline auto narrow(const Lanes<Part>& value) {
  using Narrow = typename PartsOf<kWidthOf<Part>>::Single;
  Lanes<Narrow> r;
  MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] =
      __builtin_convertvector(value.part[i], Narrow);
  return r;
}

// Lane by lane, ifTrue where the mask is set and ifFalse where it is not,
// made of the bits.
template <class Part>
[[gnu::always_inline]] inline Lanes<Part> pick(const Lanes<MaskOf<Part>>& mask, const Lanes<Part>& ifTrue,
                                               const Lanes<Part>& ifFalse) {
  using Bits = MaskOf<Part>;
  Lanes<Part> r;
  MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] =
      (Part)(((Bits)ifTrue.part[i] & mask.part[i]) | ((Bits)ifFalse.part[i] & ~mask.part[i]));
  return r;
}

// Whether the mask is set in any lane.
template <class Part>
[[gnu::always_inline]] inline bool any(const Lanes<Part>& mask) {
  Part found = mask.part[0];
  MORVA_EACH_PART for (int i = 1; i < Lanes<Part>::kParts; ++i) found |= mask.part[i];
  std::uint64_t words[sizeof found / sizeof(std::uint64_t)];
  std::memcpy(words, &found, sizeof found);
  std::uint64_t bits = 0;
  for (std::uint64_t word : words) bits |= word;
  return bits != 0;
}

// The bits of each double, and the doubles of such bits.
template <class Part>
[[gnu::always_inline]] inline Lanes<MaskOf<Part>> bitsOf(const Lanes<Part>& value) {
  Lanes<MaskOf<Part>> r;
  MORVA_EACH_PART for (int i = 0; i < Lanes<Part>::kParts; ++i) r.part[i] = (MaskOf<Part>)value.part[i];
  return r;
}
[[gnu::always_inline]] inline Doubles ofBits(const DoubleMask& bits) {
  Doubles r;
  MORVA_EACH_PART for (int i = 0; i < kParts; ++i) r.part[i] = (DoublePart)bits.part[i];
  return r;
}

// Whether the mask is set in every lane.
template <class Part>
[[gnu::always_inline]] inline bool all(const Lanes<Part>& mask) {
  Part found = mask.part[0];
  MORVA_EACH_PART for (int i = 1; i < Lanes<Part>::kParts; ++i) found &= mask.part[i];
  std::uint64_t words[sizeof found / sizeof(std::uint64_t)];
  std::memcpy(words, &found, sizeof found);
  std::uint64_t bits = ~std::uint64_t{0};
  for (std::uint64_t word : words) bits &= word;
  return bits == ~std::uint64_t{0};
}

}  // namespace morva::lanes

#undef MORVA_EACH_PART
