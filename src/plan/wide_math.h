// The natural log, sine and cosine, and e^x - 1 of four doubles at once,
// for the market's normal draws on the vector units, with a guard that
// tells where such a value, rounded to a single, is sure to be the single
// that the C library's own function would have given.
//
// Each function is a range reduction and a truncated Taylor series, made
// of additions, multiplications and divisions alone (no fused steps: the
// project builds with -ffp-contract=off), so it gives the same bits at
// every processor level. Each one's error is bounded, relative to the value
// it returns (the kWide...Error constants, each some forty times the worst
// case that the reduction, the series' tail and the roundings can reach);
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

#include "plan/lanes.h"

// Parts pass by value here: every function is inlined into its caller, so
// no call's ABI for vectors wider than the plain build's registers arises.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva::wide {

using Part = lanes::DoublePart;
using MaskPart = lanes::DoubleMaskPart;
using SinglePart = lanes::SinglePart;
using BitsPart = lanes::SingleMaskPart;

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

[[gnu::always_inline]] inline MaskPart bitsOf(Part x) { return __builtin_bit_cast(MaskPart, x); }
[[gnu::always_inline]] inline Part doubleOf(MaskPart bits) { return __builtin_bit_cast(Part, bits); }

// 1 / n!, exact to the rounding of one division (n! is a double up to 22!).
constexpr double inverseFactorial(int n) {
  double factorial = 1;
  for (int i = 2; i <= n; ++i) factorial *= i;
  return 1.0 / factorial;
}

}  // namespace detail

// ln x. x = m 2^e with m in [sqrt(1/2), sqrt(2)], f = m - 1 exactly, and
// ln(1 + f) = 2 atanh(s), s = f / (2 + f), |s| <= 0.1716, summed to s^23
// (the rest below 10^-18 of it). With e ln 2 added the sum cancels at most
// to a third of its larger term: about a dozen roundings' worth in all.
[[gnu::always_inline]] inline Part wideLog(Part x) {
  using namespace detail;
  constexpr double kLn2High = 0x1.62e42fee00000p-1;  // 32 bits: e ln2High is exact
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
  const MaskPart bits = bitsOf(x);
  // The biased exponent, as a double by way of 2^52 + it.
  const Part biased = doubleOf((bits >> 52) | 0x4330000000000000) - 0x1p52;
  Part m = doubleOf((bits & 0x000fffffffffffff) | 0x3ff0000000000000);  // [1, 2)
  const MaskPart high = m > kSqrt2;
  m = high ? m * 0.5 : m;
  const Part e = biased - 1023.0 + (high ? Part{} + 1.0 : Part{});
  const Part f = m - 1.0;
  const Part s = f / (2.0 + f);
  const Part z = s * s;
  Part series = Part{} + 1.0 / 23;
  for (int n = 21; n >= 3; n -= 2) series = series * z + 1.0 / n;
  const Part twoS = s + s;
  const Part logOnePlusF = twoS + twoS * z * series;
  return e * kLn2High + (logOnePlusF + e * kLn2Low);
}

// sin x and cos x together. x - k pi/2 (k the integer nearest x 2/pi) in
// three steps, the first two exact, to within about two roundings of the
// reduced r (|r| <= pi/4 and a little) and 10^-33 more; sine and cosine of
// r summed to r^17 and r^18 (the rest below 10^-19 of each); k mod 4 picks
// and signs them.
[[gnu::always_inline]] inline void wideSinCos(Part x, Part& sine, Part& cosine) {
  using namespace detail;
  constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
  constexpr double kHalfPi1 = 0x1.921fb54000000p+0;  // 30 bits each: k kHalfPi1, k kHalfPi2 exact
  constexpr double kHalfPi2 = 0x1.10b4611800000p-30;
  constexpr double kHalfPi3 = 0x1.313198a2e0370p-61;
  const Part shifted = x * kTwoOverPi + kRoundingShift;
  const Part k = shifted - kRoundingShift;
  const MaskPart quadrant = bitsOf(shifted) - kRoundingShiftBits;
  const Part r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const Part z = r * r;
  // sin r = r + r z S(z); cos r = 1 + z C(z).
  Part sinSeries = Part{} + inverseFactorial(17);
  for (int n = 15; n >= 3; n -= 2)
    sinSeries = sinSeries * z + ((n / 2) % 2 ? -inverseFactorial(n) : inverseFactorial(n));
  Part cosSeries = Part{} - inverseFactorial(18);
  for (int n = 16; n >= 2; n -= 2)
    cosSeries = cosSeries * z + ((n / 2) % 2 ? -inverseFactorial(n) : inverseFactorial(n));
  const Part sinR = r + r * z * sinSeries;
  const Part cosR = 1.0 + z * cosSeries;
  const MaskPart swap = (quadrant & 1) != 0;
  const MaskPart sinNegative = (quadrant & 2) != 0;
  const MaskPart cosNegative = ((quadrant + 1) & 2) != 0;
  const MaskPart sign = MaskPart{} + (std::int64_t{1} << 63);
  sine = doubleOf(bitsOf(swap ? cosR : sinR) ^ (sinNegative & sign));
  cosine = doubleOf(bitsOf(swap ? sinR : cosR) ^ (cosNegative & sign));
}

// e^x - 1. x = k ln 2 + r, k the integer nearest x / ln 2, r exact to a
// rounding; e^r - 1 summed to r^14 (the rest below 10^-18 of it); then
// 2^k (e^r - 1) + (2^k - 1), both terms exact, in one rounding (k = 0:
// e^r - 1 itself, so that it keeps its digits near 0).
[[gnu::always_inline]] inline Part wideExpm1(Part x) {
  using namespace detail;
  constexpr double kInverseLn2 = 0x1.71547652b82fep+0;
  constexpr double kLn2High = 0x1.62e42fee00000p-1;
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  const Part shifted = x * kInverseLn2 + kRoundingShift;
  const Part k = shifted - kRoundingShift;
  const MaskPart ks = bitsOf(shifted) - kRoundingShiftBits;
  const Part r = (x - k * kLn2High) - k * kLn2Low;
  Part series = Part{} + inverseFactorial(14);
  for (int n = 13; n >= 2; --n) series = series * r + inverseFactorial(n);
  const Part expm1R = r + r * r * series;
  const Part power = doubleOf((ks + 1023) << 52);
  const Part scaled = power * expm1R + (power - 1.0);
  return ks == 0 ? expm1R : scaled;
}

// |x|, lane by lane.
[[gnu::always_inline]] inline Part magnitudeOf(Part x) {
  return detail::doubleOf(detail::bitsOf(x) & 0x7fffffffffffffff);
}

// Whether every double within `bound` of y rounds to one and the same
// single, finite, of one sign (so a zero settles only as +0 with a bound of
// 0): then that single, which floatIsSettled puts in `single`, is theirs.
// Rounding to the nearest single never decreases, so the two ends decide
// (their own rounding is covered by widening the bound by a few of y's
// last places). A NaN never settles.
[[gnu::always_inline]] inline MaskPart floatIsSettled(Part y, Part bound, SinglePart& single) {
  const Part magnitude = magnitudeOf(y);
  const Part widened = bound * (1.0 + 0x1p-50) + (magnitude + bound) * 0x1p-50;
  const SinglePart low = __builtin_convertvector(y - widened, SinglePart);
  const SinglePart high = __builtin_convertvector(y + widened, SinglePart);
  single = __builtin_convertvector(y, SinglePart);
  const BitsPart lowBits = __builtin_bit_cast(BitsPart, low), highBits = __builtin_bit_cast(BitsPart, high);
  // Finite: the exponent's bits not all set.
  const BitsPart settled = (lowBits == highBits) & ((highBits & 0x7f800000) != 0x7f800000);
  return __builtin_convertvector(settled, MaskPart);
}

}  // namespace morva::wide

#pragma GCC diagnostic pop
