#pragma once
// Inside the engine: the logarithm of the draws, for the generators'
// sources and for the tests and benchmarks that check it; not part of the
// engine's interface.
//
// The plain form is the C library's logl. Unless PETRILAB_PLAIN_ARITHMETIC
// is defined, the draws take fast forms with the same bits: the same x87
// instructions logl runs, without the call, and two estimates from tables
// (a double-double one for products, an extended one for sums) that are
// taken only where every value the x87 logarithm could have stores the
// same double.

#include <cmath>
#include <limits>

#include "platform/error.h"
#include "sim/generators.h"

#ifndef PETRILAB_PLAIN_ARITHMETIC
#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstdint>
#endif

namespace petrilab {

static_assert(std::numeric_limits<long double>::digits == 64, "the draws need the 80-bit extended format");

// ln(u) in extended precision, u > 0.
inline long double LogPlain(double u) { return logl(static_cast<long double>(u)); }

#ifndef PETRILAB_PLAIN_ARITHMETIC

// The same bits as LogPlain, u > 0.
inline long double LogFast(double u) {
  // The C library's logl on x86-64: fyl2x with ln 2, except near 1 (|x - 1|
  // <= 0.29 as a double), where fyl2xp1 on x - 1 keeps the precision; ln 1
  // is +0.
  const long double x = u;
  const long double xm1 = x - 1.0L;
  long double ln2;
  long double result;
  asm("fldln2" : "=t"(ln2));
  if (fabsl(xm1) > 0.29) {
    asm("fyl2x" : "=t"(result) : "0"(x), "u"(ln2) : "st(1)");
  } else {
    asm("fyl2xp1" : "=t"(result) : "0"(xm1 == 0 ? 0.0L : xm1), "u"(ln2) : "st(1)");
  }
  return result;
}

namespace fast_log {

// Double-double arithmetic (no fused multiply-add is used: the build does
// not contract, and the splits below make every partial product exact).
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}
inline void FastTwoSum(double a, double b, double& s, double& e) {  // |a| >= |b|
  s = a + b;
  e = b - (s - a);
}
// The top 26 significant bits of x; x minus them is exact in 27 bits.
inline double HighHalf(double x) {
  // In the vector register, without a round trip through an integer one.
  const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(~((std::uint64_t{1} << 27) - 1))));
  return _mm_cvtsd_f64(_mm_and_pd(_mm_set_sd(x), mask));
}
inline void TwoProd(double a, double b, double& p, double& e) {
  p = a * b;
  const double a1 = HighHalf(a), a2 = a - a1, b1 = HighHalf(b), b2 = b - b1;
  e = ((a1 * b1 - p) + a1 * b2 + a2 * b1) + a2 * b2;
}

// The double-double estimate's reduction: for the 256 intervals of m in
// [0.5, 1) of width 2^-9, a factor f = n/1024 near 1/m (1 for the last two
// intervals, where ln m is smallest), so that r = m f - 1 lies within
// 2^-8, and ln f to 106 bits as two doubles (sim/internal/log_table.inc,
// written by scripts/gen_log_table.py).
struct LogEntry {
  double factor, logHigh, logLow;
};
extern const LogEntry LogTable[256];

// ln 2 with a head of 42 bits, so that k times it is exact for k < 2^11.
inline constexpr double Ln2High = 0x1.62e42fefa3800p-1;
inline constexpr double Ln2Low = 0x1.ef35793c76730p-45;

// The x87 logarithm lies within 2^-61 of the value around the estimate:
// its own error is below one unit of its last place (2^-63), the
// estimate's far below that.
inline constexpr double LogRelativeWidth = 0x1p-61;

// The double nearest to hi + lo when every value within width of it has the
// same one after rounding to 64 bits and then to 53: hi + lo then lies
// clear of the halfway points between doubles, where that double rounding
// could go either way.
inline bool NearestIsSafe(double hi, double lo, double width) {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(hi);
  // A power of two (or 0, or a subnormal) has uneven neighbours: not here.
  if ((b & ((std::uint64_t{1} << 52) - 1)) == 0 || (b & (std::uint64_t{0x7FF} << 52)) == 0) return false;
  const double halfUlp = std::bit_cast<double>(b & (std::uint64_t{0x7FF} << 52)) * 0x1p-53;
  return std::fabs(lo) + width <= halfUlp * (1 - 0x1p-8);
}

// The extended estimate, for sums of logarithms: its few x87 steps keep up
// with the uniform steps of an Erlang draw, where the double-double one
// takes longer than the step it waits for. For the 512 intervals of m in
// [0.5, 1) of width 2^-10, a factor f of at most 11 significant bits near
// 1/m, so that m f is exact in the 64-bit significand and r = m f - 1 is
// exact and within 2^-9 (f = 1 for the last two intervals, where ln m is
// smallest), and ln f from the x87 logarithm split into two doubles that
// add up to it exactly in extended precision.
struct ExtendedLogEntry {
  double factor, logHigh, logLow;
};
// -k ln 2 for k < 64 (every u down to 2^-64), the 64-bit product split the
// same way.
struct ExtendedLogTable {
  std::array<ExtendedLogEntry, 512> reduction{};
  std::array<double, 64> Ln2High{}, Ln2Low{};
};
// Worked out from LogFast when the program starts.
extern const ExtendedLogTable ExtendedLogs;

// The estimate is within about 11 units of the extended last place of the
// result (nothing cancels by more than a factor 1.5) and the x87 logarithm
// within one; 2^-58 of the value covers both several times over.
inline constexpr double ExtendedRelativeWidth = 0x1p-58;

}  // namespace fast_log

// ln(u) for 0 < u <= 1 as two doubles high + low, within 2^-68 of it (low
// within a few units of the last place of high); false where no estimate
// is made (u subnormal or outside (0, 1]).
//
// u = 2^-k m, m in [0.5, 1): ln u = -k ln 2 - ln f + ln(1 + r), with r = m f - 1
// exact as two doubles (m split in halves makes both products exact) and
// the series to r^10/10 (the rest is below 2^-80 of r); r - r^2/2 is carried
// in two doubles, the higher terms in one. The terms have one sign but for
// -ln f and a small r, which cancel at most by a factor 1.25, so the result
// is within about 2^-69 of ln u.
inline bool LogEstimate(double u, double& high, double& low) {
  using namespace fast_log;
  if (u == 1) {
    high = low = 0;
    return true;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  const int exponent = static_cast<int>(bits >> 52);
  if (exponent == 0 || !(u > 0 && u < 1)) return false;
  const int k = 1022 - exponent;
  const LogEntry& t = LogTable[(bits >> 44) & 0xFF];
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const double mh = HighHalf(m), ml = m - mh;
  double rh, rl;
  TwoSum(mh * t.factor - 1.0, ml * t.factor, rh, rl);
  const double a = HighHalf(rh), b = rh - a;
  const double halfA2 = 0.5 * (a * a);  // exact
  const double cross = a * b + 0.5 * (b * b) + rh * rl;
  // 1/3 - r/4 + r^2/5 - ... - r^7/10 in pairs (short dependency chains).
  const double r2 = rh * rh, r4 = r2 * r2;
  const double q = ((1.0 / 3 - rh * (1.0 / 4)) + r2 * (1.0 / 5 - rh * (1.0 / 6))) +
                   r4 * ((1.0 / 7 - rh * (1.0 / 8)) + r2 * (1.0 / 9 - rh * (1.0 / 10)));
  const double tail = q * (r2 * rh);
  double ph, pl;
  FastTwoSum(rh, -halfA2, ph, pl);  // |r| > r^2/2
  double ah, al;
  TwoSum(-k * Ln2High, -t.logHigh, ah, al);
  TwoSum(ah, ph, high, low);
  // Left as it is: low stays within a few units of the last place of
  // high, which is all the products need, and a last normalising sum
  // would only lengthen the chain the draw waits for. The small terms are
  // added in a tree, those known early first.
  low = (low + (pl + (al + (-k * Ln2Low - t.logLow)))) + ((rl - cross) + tail);
  return true;
}

// ln(u) for 0 < u <= 1 in extended precision, with a half-width w such
// that LogFast(u) lies in [estimate - w, estimate + w]; w is infinite where
// no estimate is made (u below 2^-64, or outside (0, 1]).
//
// u = 2^-k m, m in [0.5, 1): ln u = -k ln 2 - ln f + ln(1 + r), with
// ln(1 + r) as r - r^2/2 in extended precision plus the rest of the series
// to r^9/9 (the cut leaves less than 2^-80 of r) in double precision on r
// rounded to a double, m f - 1 in double arithmetic: its error of 2^-53
// moves the rest by less than 2^-70.
inline long double LogEstimateExtended(double u, long double& w) {
  using namespace fast_log;
  if (u == 1) {
    w = 0;
    return 0;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  const int exponent = static_cast<int>(bits >> 52);
  if (exponent < 1022 - 63 || !(u > 0 && u < 1)) {
    w = std::numeric_limits<long double>::infinity();
    return 0;
  }
  const auto k = static_cast<std::size_t>(1022 - exponent);
  const ExtendedLogEntry& t = ExtendedLogs.reduction[(bits >> 43) & 0x1FF];
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const long double r = static_cast<long double>(m) * t.factor - 1.0L;
  // 1/3 - r/4 + r^2/5 - ... + r^6/9 in pairs (short dependency chains).
  const double rd = m * t.factor - 1.0;
  const double r2 = rd * rd, r4 = r2 * r2;
  const double q = ((1.0 / 3 - rd * (1.0 / 4)) + r2 * (1.0 / 5 - rd * (1.0 / 6))) +
                   r4 * ((1.0 / 7 - rd * (1.0 / 8)) + r2 * (1.0 / 9));
  const double tail = q * (r2 * rd);
  const long double logF = static_cast<long double>(t.logHigh) + t.logLow;
  const long double Ln2Part = static_cast<long double>(ExtendedLogs.Ln2High[k]) + ExtendedLogs.Ln2Low[k];
  // The tail, which comes last from the doubles, is added last.
  const long double result = ((Ln2Part - logF) + (r - (r * r) * 0.5L)) + tail;
  // The width from the sum up to r in doubles, known long before the
  // extended one and within a factor 1 +- 2^-10 of it: the terms left out
  // are below r^2/2 <= 2^-19 where |ln u| >= 2^-9, and below |r|/2 of the
  // value where f = 1.
  w = std::fabs((ExtendedLogs.Ln2High[k] - t.logHigh) + rd) * ExtendedRelativeWidth;
  return result;
}

#endif  // PETRILAB_PLAIN_ARITHMETIC

// ln(u) * c stored as a double, u > 0. The fast form takes the
// double-double estimate when every value within 2^-61 of it (which holds
// the x87 logarithm) stores the same double, the x87 logarithm otherwise.
inline double LogTimes(double u, const DelayScale& c) {
#ifndef PETRILAB_PLAIN_ARITHMETIC
  using namespace fast_log;
  double xh, xl;
  if (LogEstimate(u, xh, xl)) {
    double p, e;
    TwoProd(xh, c.high, p, e);
    double yh, yl;
    FastTwoSum(p, (e + xh * c.low) + xl * c.high, yh, yl);
    const double magnitude = std::fabs(yh);
    if (magnitude > 0x1p-960 && magnitude < 0x1p1000 && NearestIsSafe(yh, yl, magnitude * (LogRelativeWidth + 0x1p-75)))
      return yh;
  }
  return StoreDouble(LogFast(u) * c.value);
#else
  return StoreDouble(LogPlain(u) * c.value);
#endif
}

// s + ln(u) stored as a double, u > 0. The fast form takes the extended
// estimate when both ends of its interval store the same value (the sum is
// monotone in the logarithm), the x87 logarithm otherwise.
inline double PlusLog(double s, double u) {
#ifndef PETRILAB_PLAIN_ARITHMETIC
  long double w;
  const long double estimate = LogEstimateExtended(u, w);
  const double lo = static_cast<double>(s + (estimate - w));
  const double hi = static_cast<double>(s + (estimate + w));
  if (lo == hi) return lo;
  return StoreDouble(s + LogFast(u));
#else
  return StoreDouble(s + LogPlain(u));
#endif
}

}  // namespace petrilab
