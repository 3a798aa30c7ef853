// The natural log, sine and cosine, and e^x - 1 of groups of parts of four
// or eight doubles, for the market's normal draws on the vector units, with a
// guard that tells where such a value, rounded to a single, is sure to be
// the single that the C library's own function would have given.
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

// Parts pass by value here: every function is inlined into its caller, so
// no call's ABI for vectors wider than the plain build's registers arises.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace morva::wide {

// Parts of four doubles (two registers of the plain build, one of
// x86-64-v3), and of eight (one register of x86-64-v4, for code built for
// it alone).
// A mask part is the type a comparison of parts gives (its integers' type
// is the compiler's own choice).
using Part = double __attribute__((vector_size(4 * sizeof(double))));
using MaskPart = decltype(Part{} < Part{});
using SinglePart = float __attribute__((vector_size(4 * sizeof(float))));
using SingleMaskPart = decltype(SinglePart{} < SinglePart{});
using WidePart = double __attribute__((vector_size(8 * sizeof(double))));
using WideMaskPart = decltype(WidePart{} < WidePart{});
using WideSinglePart = float __attribute__((vector_size(8 * sizeof(float))));
using WideSingleMaskPart = decltype(WideSinglePart{} < WideSinglePart{});

// The part of masks, and of singles and their masks, beside a part of
// doubles.
template <class P>
struct PartsOf;
template <>
struct PartsOf<Part> {
  using Mask = MaskPart;
  using Single = SinglePart;
  using SingleMask = SingleMaskPart;
};
template <>
struct PartsOf<WidePart> {
  using Mask = WideMaskPart;
  using Single = WideSinglePart;
  using SingleMask = WideSingleMaskPart;
};

// N parts at once, each step done part by part, so that N independent
// chains of steps keep the vector units busy while each waits on its last.
template <class P, int N>
struct Group {
  P part[N];
  using PartType = P;
  static constexpr int kParts = N;
  using Element = std::remove_reference_t<decltype(P{}[0])>;
  static constexpr int kPartLanes = static_cast<int>(sizeof(P) / sizeof(Element));
  static constexpr int kLanes = kPartLanes * N;
  [[gnu::always_inline]] static Group all(Element value) {
    // value - 0 in every lane is value, -0 too (where P{} + value would
    // turn -0 into +0): one broadcast, not a lane at a time.
    Group r;
    const P broadcast = value - P{};
    for (int i = 0; i < N; ++i) r.part[i] = broadcast;
    return r;
  }
  [[gnu::always_inline]] Element lane(int l) const { return part[l / kPartLanes][l % kPartLanes]; }
};
template <int N>
using Doubles = Group<Part, N>;
template <int N>
using Masks = Group<MaskPart, N>;  // all bits set where true
template <int N>
using Singles = Group<SinglePart, N>;
template <int N>
using WideDoubles = Group<WidePart, N>;

// The masks (all bits set where true) and the singles beside a group of
// doubles.
template <class D>
using MasksOf = Group<typename PartsOf<typename D::PartType>::Mask, D::kParts>;
template <class D>
using SinglesOf = Group<typename PartsOf<typename D::PartType>::Single, D::kParts>;

// The part a comparison of two parts gives.
template <class P>
using MaskOf = decltype(P{} < P{});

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

#define MORVA_WIDE_SHIFT(op)                                                                             \
  template <class P, int N, class = std::enable_if_t<std::is_integral_v<typename Group<P, N>::Element>>> \
  [[gnu::always_inline]] inline Group<P, N> operator op(const Group<P, N>& a, int count) {               \
    Group<P, N> r;                                                                                       \
    for (int i = 0; i < N; ++i) r.part[i] = a.part[i] op count;                                          \
    return r;                                                                                            \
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
template <class D>
[[gnu::always_inline]] inline D pick(const MasksOf<D>& mask, const D& ifTrue, const D& ifFalse) {
  D r;
  for (int i = 0; i < D::kParts; ++i) r.part[i] = mask.part[i] ? ifTrue.part[i] : ifFalse.part[i];
  return r;
}

template <class D>
[[gnu::always_inline]] inline MasksOf<D> bitsOf(const D& x) {
  MasksOf<D> r;
  for (int i = 0; i < D::kParts; ++i) r.part[i] = __builtin_bit_cast(typename MasksOf<D>::PartType, x.part[i]);
  return r;
}
// The doubles D of the bits of a group of masks.
template <class D>
[[gnu::always_inline]] inline D doubleOf(const MasksOf<D>& bits) {
  D r;
  for (int i = 0; i < D::kParts; ++i) r.part[i] = __builtin_bit_cast(typename D::PartType, bits.part[i]);
  return r;
}
// |x|, lane by lane.
template <class D>
[[gnu::always_inline]] inline D magnitudeOf(const D& x) {
  return doubleOf<D>(bitsOf(x) & 0x7fffffffffffffff);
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
template <class D>
[[gnu::always_inline]] inline D wideLog(const D& x) {
  constexpr double kLn2High = 0x1.62e42fee00000p-1;  // 32 bits: e kLn2High is exact
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
  const MasksOf<D> bits = bitsOf(x);
  // The biased exponent, as a double by way of 2^52 + it.
  const D biased = doubleOf<D>((bits >> 52) | 0x4330000000000000) - 0x1p52;
  const D mantissa = doubleOf<D>((bits & 0x000fffffffffffff) | 0x3ff0000000000000);  // [1, 2)
  const MasksOf<D> high = mantissa > kSqrt2;
  const D m = pick(high, mantissa * 0.5, mantissa);
  const D e = biased - 1023.0 + pick(high, D::all(1.0), D::all(0.0));
  const D f = m - 1.0;
  const D s = f / (2.0 + f);
  const D z = s * s;
  D series = D::all(1.0 / 23);
#pragma GCC unroll 16
  for (int n = 21; n >= 3; n -= 2) series = series * z + 1.0 / n;
  const D twoS = s + s;
  const D logOnePlusF = twoS + twoS * z * series;
  return e * kLn2High + (logOnePlusF + e * kLn2Low);
}

// sin x and cos x together. x - k pi/2 (k the integer nearest x 2/pi) in
// three steps, the first two exact, to within about two roundings of the
// reduced r (|r| <= pi/4 and a little) and 10^-33 more; sine and cosine of
// r summed to r^17 and r^18 (the rest below 10^-19 of each); k mod 4 picks
// and signs them.
template <class D>
[[gnu::always_inline]] inline void wideSinCos(const D& x, D& sine, D& cosine) {
  using namespace detail;
  constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
  constexpr double kHalfPi1 = 0x1.921fb54000000p+0;  // 30 bits each: k kHalfPi1, k kHalfPi2 exact
  constexpr double kHalfPi2 = 0x1.10b4611800000p-30;
  constexpr double kHalfPi3 = 0x1.313198a2e0370p-61;
  const D shifted = x * kTwoOverPi + kRoundingShift;
  const D k = shifted - kRoundingShift;
  const MasksOf<D> quadrant = bitsOf(shifted) - kRoundingShiftBits;
  const D r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const D z = r * r;
  // sin r = r + r z S(z); cos r = 1 + z C(z).
  D sinSeries = D::all(sinCosCoefficient(17));
#pragma GCC unroll 16
  for (int n = 15; n >= 3; n -= 2) sinSeries = sinSeries * z + sinCosCoefficient(n);
  D cosSeries = D::all(sinCosCoefficient(18));
#pragma GCC unroll 16
  for (int n = 16; n >= 2; n -= 2) cosSeries = cosSeries * z + sinCosCoefficient(n);
  const D sinR = r + r * z * sinSeries;
  const D cosR = 1.0 + z * cosSeries;
  const MasksOf<D> swap = (quadrant & 1) != 0;
  const MasksOf<D> sign = MasksOf<D>::all(std::int64_t{1} << 63);
  sine = doubleOf<D>(bitsOf(pick(swap, cosR, sinR)) ^ (((quadrant & 2) != 0) & sign));
  cosine = doubleOf<D>(bitsOf(pick(swap, sinR, cosR)) ^ ((((quadrant + 1) & 2) != 0) & sign));
}

// e^x - 1. x = k ln 2 + r, k the integer nearest x / ln 2, r exact to a
// rounding; e^r - 1 summed to r^14 (the rest below 10^-18 of it); then
// 2^k (e^r - 1) + (2^k - 1), both terms exact, in one rounding (k = 0:
// e^r - 1 itself, so that it keeps its digits near 0).
template <class D>
[[gnu::always_inline]] inline D wideExpm1(const D& x) {
  using namespace detail;
  constexpr double kInverseLn2 = 0x1.71547652b82fep+0;
  constexpr double kLn2High = 0x1.62e42fee00000p-1;
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  const D shifted = x * kInverseLn2 + kRoundingShift;
  const D k = shifted - kRoundingShift;
  const MasksOf<D> ks = bitsOf(shifted) - kRoundingShiftBits;
  const D r = (x - k * kLn2High) - k * kLn2Low;
  D series = D::all(inverseFactorial(14));
#pragma GCC unroll 16
  for (int n = 13; n >= 2; --n) series = series * r + inverseFactorial(n);
  const D expm1R = r + r * r * series;
  const D power = doubleOf<D>((ks + 1023) << 52);
  const D scaled = power * expm1R + (power - 1.0);
  return pick(ks == 0, expm1R, scaled);
}

// Whether every double within `bound` of y rounds to one and the same
// single, finite, of one sign (so a zero settles only as +0 with a bound of
// 0): then that single, which floatIsSettled puts in `single`, is theirs.
// Rounding to the nearest single never decreases, so the two ends decide
// (their own rounding is covered by widening the bound by a few of y's
// last places). A NaN never settles.
template <class D>
[[gnu::always_inline]] inline MasksOf<D> floatIsSettled(const D& y, const D& bound, SinglesOf<D>& single) {
  const D widened = bound * (1.0 + 0x1p-50) + (magnitudeOf(y) + bound) * 0x1p-50;
  const D low = y - widened, high = y + widened;
  using Single = typename PartsOf<typename D::PartType>::Single;
  using SingleMask = typename PartsOf<typename D::PartType>::SingleMask;
  using Mask = typename PartsOf<typename D::PartType>::Mask;
  MasksOf<D> settled;
  for (int i = 0; i < D::kParts; ++i) {
    const SingleMask lowBits = __builtin_bit_cast(SingleMask, __builtin_convertvector(low.part[i], Single));
    const SingleMask highBits = __builtin_bit_cast(SingleMask, __builtin_convertvector(high.part[i], Single));
    single.part[i] = __builtin_convertvector(y.part[i], Single);
    // Finite: the exponent's bits not all set.
    const SingleMask same = (lowBits == highBits) & ((highBits & 0x7f800000) != 0x7f800000);
    settled.part[i] = __builtin_convertvector(same, Mask);
  }
  return settled;
}

}  // namespace morva::wide

#pragma GCC diagnostic pop
