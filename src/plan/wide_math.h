// The natural log, sine and cosine, and e^x - 1 of groups of four doubles,
// for the market's normal draws on the vector units, with a guard that
// tells where such a value, rounded to a single, is sure to be the single
// that the C library's own function would have given.
//
// Each function is a range reduction and a truncated Taylor series, made
// of additions, multiplications and divisions alone (no fused steps: the
// project builds with -ffp-contract=off), so it gives the same bits at
// every processor level. Each one's error is bounded, relative to the value
// it returns (the kWide...Error constants, each thirty times or more the
// worst case that the reduction, the series' tail and the roundings can
// reach, and some hundred times what a test of millions of inputs finds);
// the C library's log, sin, cos and expm1 are within one unit in the last
// place (kLibraryError). A caller carries both through the steps that
// follow, exactly rounded alike in the vector code and in the scalar one,
// and asks floatIsSettled of the double it ends with.
//
// REQUIRES (not checked): wideLog of positive normal finite doubles;
// wideSinCos of |x| <= 16; wideExpm1 of |x| <= 40. Other inputs give
// values of no use (never a trap).
#pragma once

#include <cstdint>
#include <type_traits>

#include "plan/lanes.h"

// Parts pass by value here: every function is inlined into its caller, so
// no call's ABI for vectors wider than the plain build's registers arises.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva::wide {

using Part = lanes::DoublePart;
using MaskPart = lanes::DoubleMaskPart;
using SinglePart = lanes::SinglePart;
using SingleMaskPart = lanes::SingleMaskPart;

// N parts at once, each step done part by part, so that N independent
// chains of steps keep the vector units busy while each waits on its last.
template <class P, int N>
struct Group {
  P part[N];
  using Element = std::remove_reference_t<decltype(P{}[0])>;
  [[gnu::always_inline]] static Group all(Element value) {
    // Lane by lane: P{} + value would turn -0 into +0.
    Group r;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < 4; ++j) r.part[i][j] = value;
    return r;
  }
  [[gnu::always_inline]] Element lane(int l) const { return part[l / 4][l % 4]; }
};
template <int N>
using Doubles = Group<Part, N>;
template <int N>
using Masks = Group<MaskPart, N>;  // all bits set where true
template <int N>
using Singles = Group<SinglePart, N>;

template <class P>
using MaskOf = std::conditional_t<sizeof(P{}[0]) == 4, SingleMaskPart, MaskPart>;

#define MORVA_WIDE_BINARY(op)                                                                         \
  template <class P, int N>                                                                           \
  [[gnu::always_inline]] inline Group<P, N> operator op(const Group<P, N>& a, const Group<P, N>& b) { \
    Group<P, N> r;                                                                                    \
    for (int i = 0; i < N; ++i) r.part[i] = a.part[i] op b.part[i];                                   \
    return r;                                                                                         \
  }                                                                                                   \
  template <class P, int N, class S, class = std::enable_if_t<std::is_arithmetic_v<S>>>               \
  [[gnu::always_inline]] inline Group<P, N> operator op(const Group<P, N>& a, S b) {                  \
    return a op Group<P, N>::all(static_cast<typename Group<P, N>::Element>(b));                      \
  }                                                                                                   \
  template <class P, int N, class S, class = std::enable_if_t<std::is_arithmetic_v<S>>>               \
  [[gnu::always_inline]] inline Group<P, N> operator op(S a, const Group<P, N>& b) {                  \
    return Group<P, N>::all(static_cast<typename Group<P, N>::Element>(a)) op b;                      \
  }
MORVA_WIDE_BINARY(+)
MORVA_WIDE_BINARY(-)
MORVA_WIDE_BINARY(*)
MORVA_WIDE_BINARY(/)
MORVA_WIDE_BINARY(&)
MORVA_WIDE_BINARY(|)
MORVA_WIDE_BINARY(^)
#undef MORVA_WIDE_BINARY

#define MORVA_WIDE_SHIFT(op)                                                         \
  template <int N>                                                                   \
  [[gnu::always_inline]] inline Masks<N> operator op(const Masks<N>& a, int count) { \
    Masks<N> r;                                                                      \
    for (int i = 0; i < N; ++i) r.part[i] = a.part[i] op count;                      \
    return r;                                                                        \
  }
MORVA_WIDE_SHIFT(<<)
MORVA_WIDE_SHIFT(>>)
#undef MORVA_WIDE_SHIFT

#define MORVA_WIDE_COMPARE(op)                                                                                \
  template <class P, int N>                                                                                   \
  [[gnu::always_inline]] inline Group<MaskOf<P>, N> operator op(const Group<P, N>& a, const Group<P, N>& b) { \
    Group<MaskOf<P>, N> r;                                                                                    \
    for (int i = 0; i < N; ++i) r.part[i] = a.part[i] op b.part[i];                                           \
    return r;                                                                                                 \
  }                                                                                                           \
  template <class P, int N, class S, class = std::enable_if_t<std::is_arithmetic_v<S>>>                       \
  [[gnu::always_inline]] inline Group<MaskOf<P>, N> operator op(const Group<P, N>& a, S b) {                  \
    return a op Group<P, N>::all(static_cast<typename Group<P, N>::Element>(b));                              \
  }
MORVA_WIDE_COMPARE(<)
MORVA_WIDE_COMPARE(>)
MORVA_WIDE_COMPARE(<=)
MORVA_WIDE_COMPARE(==)
MORVA_WIDE_COMPARE(!=)
#undef MORVA_WIDE_COMPARE

// Lane by lane, ifTrue where the mask is set and ifFalse where it is not.
template <int N>
[[gnu::always_inline]] inline Doubles<N> pick(const Masks<N>& mask, const Doubles<N>& ifTrue,
                                              const Doubles<N>& ifFalse) {
  Doubles<N> r;
  for (int i = 0; i < N; ++i) r.part[i] = mask.part[i] ? ifTrue.part[i] : ifFalse.part[i];
  return r;
}

template <int N>
[[gnu::always_inline]] inline Masks<N> bitsOf(const Doubles<N>& x) {
  Masks<N> r;
  for (int i = 0; i < N; ++i) r.part[i] = __builtin_bit_cast(MaskPart, x.part[i]);
  return r;
}
template <int N>
[[gnu::always_inline]] inline Doubles<N> doubleOf(const Masks<N>& bits) {
  Doubles<N> r;
  for (int i = 0; i < N; ++i) r.part[i] = __builtin_bit_cast(Part, bits.part[i]);
  return r;
}
// |x|, lane by lane.
template <int N>
[[gnu::always_inline]] inline Doubles<N> magnitudeOf(const Doubles<N>& x) {
  return doubleOf(bitsOf(x) & 0x7fffffffffffffff);
}

// |wideLog(x) - ln x| <= kWideLogError |wideLog(x)|.
inline constexpr double kWideLogError = 0x1p-44;
// |sin x - s| <= kWideSinCosError |s| + kWideSinCosAbsolute for the s of
// wideSinCos, and so for the cosine.
inline constexpr double kWideSinCosError = 0x1p-44;
inline constexpr double kWideSinCosAbsolute = 0x1p-100;
// |wideExpm1(x) - (e^x - 1)| <= kWideExpm1Error |wideExpm1(x)|.
inline constexpr double kWideExpm1Error = 0x1p-44;
// One unit in the last place of a double v is at most 2^-52 |v|.
inline constexpr double kLibraryError = 0x1p-52;

namespace detail {

// 1.5 * 2^52: added to a double of magnitude below 2^51, it leaves the
// integer nearest to it in the low bits of the sum.
inline constexpr double kRoundingShift = 0x1.8p52;
inline constexpr std::int64_t kRoundingShiftBits = 0x4338000000000000;

// 1 / n!, exact to the rounding of one division (n! is a double up to 22!).
constexpr double inverseFactorial(int n) {
  double factorial = 1;
  for (int i = 2; i <= n; ++i) factorial *= i;
  return 1.0 / factorial;
}
// The signed coefficient of x^n in the series of sin (n odd) or cos (n
// even): (-1)^(n/2) / n!.
constexpr double sinCosCoefficient(int n) { return (n / 2) % 2 ? -inverseFactorial(n) : inverseFactorial(n); }

}  // namespace detail

// ln x. x = m 2^e with m in [sqrt(1/2), sqrt(2)], f = m - 1 exactly, and
// ln(1 + f) = 2 atanh(s), s = f / (2 + f), |s| <= 0.1716, summed to s^23
// (the rest below 10^-18 of it). With e ln 2 added the sum cancels at most
// to a third of its larger term: about a dozen roundings' worth in all.
template <int N>
[[gnu::always_inline]] inline Doubles<N> wideLog(const Doubles<N>& x) {
  constexpr double kLn2High = 0x1.62e42fee00000p-1;  // 32 bits: e kLn2High is exact
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
  const Masks<N> bits = bitsOf(x);
  // The biased exponent, as a double by way of 2^52 + it.
  const Doubles<N> biased = doubleOf((bits >> 52) | 0x4330000000000000) - 0x1p52;
  const Doubles<N> mantissa = doubleOf((bits & 0x000fffffffffffff) | 0x3ff0000000000000);  // [1, 2)
  const Masks<N> high = mantissa > kSqrt2;
  const Doubles<N> m = pick(high, mantissa * 0.5, mantissa);
  const Doubles<N> e = biased - 1023.0 + pick(high, Doubles<N>::all(1.0), Doubles<N>::all(0.0));
  const Doubles<N> f = m - 1.0;
  const Doubles<N> s = f / (2.0 + f);
  const Doubles<N> z = s * s;
  Doubles<N> series = Doubles<N>::all(1.0 / 23);
#pragma GCC unroll 16
  for (int n = 21; n >= 3; n -= 2) series = series * z + 1.0 / n;
  const Doubles<N> twoS = s + s;
  const Doubles<N> logOnePlusF = twoS + twoS * z * series;
  return e * kLn2High + (logOnePlusF + e * kLn2Low);
}

// sin x and cos x together. x - k pi/2 (k the integer nearest x 2/pi) in
// three steps, the first two exact, to within about two roundings of the
// reduced r (|r| <= pi/4 and a little) and 10^-33 more; sine and cosine of
// r summed to r^17 and r^18 (the rest below 10^-19 of each); k mod 4 picks
// and signs them.
template <int N>
[[gnu::always_inline]] inline void wideSinCos(const Doubles<N>& x, Doubles<N>& sine, Doubles<N>& cosine) {
  using namespace detail;
  constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
  constexpr double kHalfPi1 = 0x1.921fb54000000p+0;  // 30 bits each: k kHalfPi1, k kHalfPi2 exact
  constexpr double kHalfPi2 = 0x1.10b4611800000p-30;
  constexpr double kHalfPi3 = 0x1.313198a2e0370p-61;
  const Doubles<N> shifted = x * kTwoOverPi + kRoundingShift;
  const Doubles<N> k = shifted - kRoundingShift;
  const Masks<N> quadrant = bitsOf(shifted) - kRoundingShiftBits;
  const Doubles<N> r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const Doubles<N> z = r * r;
  // sin r = r + r z S(z); cos r = 1 + z C(z).
  Doubles<N> sinSeries = Doubles<N>::all(sinCosCoefficient(17));
#pragma GCC unroll 16
  for (int n = 15; n >= 3; n -= 2) sinSeries = sinSeries * z + sinCosCoefficient(n);
  Doubles<N> cosSeries = Doubles<N>::all(sinCosCoefficient(18));
#pragma GCC unroll 16
  for (int n = 16; n >= 2; n -= 2) cosSeries = cosSeries * z + sinCosCoefficient(n);
  const Doubles<N> sinR = r + r * z * sinSeries;
  const Doubles<N> cosR = 1.0 + z * cosSeries;
  const Masks<N> swap = (quadrant & 1) != 0;
  const Masks<N> sign = Masks<N>::all(std::int64_t{1} << 63);
  sine = doubleOf(bitsOf(pick(swap, cosR, sinR)) ^ (((quadrant & 2) != 0) & sign));
  cosine = doubleOf(bitsOf(pick(swap, sinR, cosR)) ^ ((((quadrant + 1) & 2) != 0) & sign));
}

// e^x - 1. x = k ln 2 + r, k the integer nearest x / ln 2, r exact to a
// rounding; e^r - 1 summed to r^14 (the rest below 10^-18 of it); then
// 2^k (e^r - 1) + (2^k - 1), both terms exact, in one rounding (k = 0:
// e^r - 1 itself, so that it keeps its digits near 0).
template <int N>
[[gnu::always_inline]] inline Doubles<N> wideExpm1(const Doubles<N>& x) {
  using namespace detail;
  constexpr double kInverseLn2 = 0x1.71547652b82fep+0;
  constexpr double kLn2High = 0x1.62e42fee00000p-1;
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  const Doubles<N> shifted = x * kInverseLn2 + kRoundingShift;
  const Doubles<N> k = shifted - kRoundingShift;
  const Masks<N> ks = bitsOf(shifted) - kRoundingShiftBits;
  const Doubles<N> r = (x - k * kLn2High) - k * kLn2Low;
  Doubles<N> series = Doubles<N>::all(inverseFactorial(14));
#pragma GCC unroll 16
  for (int n = 13; n >= 2; --n) series = series * r + inverseFactorial(n);
  const Doubles<N> expm1R = r + r * r * series;
  const Doubles<N> power = doubleOf((ks + 1023) << 52);
  const Doubles<N> scaled = power * expm1R + (power - 1.0);
  return pick(ks == 0, expm1R, scaled);
}

// Whether every double within `bound` of y rounds to one and the same
// single, finite, of one sign (so a zero settles only as +0 with a bound of
// 0): then that single, which floatIsSettled puts in `single`, is theirs.
// Rounding to the nearest single never decreases, so the two ends decide
// (their own rounding is covered by widening the bound by a few of y's
// last places). A NaN never settles.
template <int N>
[[gnu::always_inline]] inline Masks<N> floatIsSettled(const Doubles<N>& y, const Doubles<N>& bound,
                                                      Singles<N>& single) {
  const Doubles<N> widened = bound * (1.0 + 0x1p-50) + (magnitudeOf(y) + bound) * 0x1p-50;
  const Doubles<N> low = y - widened, high = y + widened;
  Masks<N> settled;
  for (int i = 0; i < N; ++i) {
    const SingleMaskPart lowBits = __builtin_bit_cast(SingleMaskPart, __builtin_convertvector(low.part[i], SinglePart));
    const SingleMaskPart highBits =
        __builtin_bit_cast(SingleMaskPart, __builtin_convertvector(high.part[i], SinglePart));
    single.part[i] = __builtin_convertvector(y.part[i], SinglePart);
    // Finite: the exponent's bits not all set.
    const SingleMaskPart same = (lowBits == highBits) & ((highBits & 0x7f800000) != 0x7f800000);
    settled.part[i] = __builtin_convertvector(same, MaskPart);
  }
  return settled;
}

}  // namespace morva::wide

#pragma GCC diagnostic pop
