#include "sim/generators.h"

#include <array>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "net/limits.h"
#include "platform/error.h"

namespace petrilab {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "the draws need the 80-bit extended format");

// The platform reports an overflow that a stored value would meet with this
// message; a delay is never stored as an infinity.
constexpr const char* kOverflowMessage = "Floating point overflow";

std::string TransitionPrefix(int transition) { return "Переход T" + std::to_string(transition) + ": "; }

// Rounds an extended result to the double it is stored as; a result beyond
// the double range is the platform's overflow fault.
double Store(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw UserError(kOverflowMessage);
  return stored;
}

// a / b in extended precision, with the zero divide as the platform's fault.
long double Divide(long double a, long double b) {
  if (b == 0) ThrowDivisionByZero();
  return a / b;
}
long double Reciprocal(long double x) { return Divide(1.0L, x); }

std::string ErlangOrderMessage() {
  return "порядок распределения Эрланга больше " + std::to_string(MaxErlangOrder);
}

// ln(u) in extended precision. ln(0) is the x87 zero-divide fault of the
// platform, never an infinity.
long double Log(double u) {
  if (u == 0) ThrowDivisionByZero();
  return LogFast(u);
}

// The uniform step on the grid of multiples of 2^-56. With u = U 2^-56,
// 1000u + 999 = 8a 2^-56 where a = 125 U + 999 * 2^53 < 2^64, so the sum is
// exact in the 64-bit significand. The quotient 8a / 7 = q + r/7 (q = 8
// (a div 7) + r, r = a mod 7) lies in [2^63, 2^65) units: below 2^64 the
// significand keeps whole units and rounds up from r >= 4 (a seventh is
// never a tie); from 2^64 on (exactly when a div 7 >= 2^61) it keeps even
// units, and since q and r have the same parity an odd q rounds up. The
// fraction is the low 56 bits of the rounded quotient (arithmetic mod 2^64
// keeps them), still to be rounded to a double by the store.
inline std::uint64_t GridFraction(std::uint64_t u) {
  const std::uint64_t a = 125 * u + (std::uint64_t{999} << 53);
  const std::uint64_t q = a / 7;
  const std::uint64_t r = a - 7 * q;
  const std::uint64_t up = (q >> 61) != 0 ? (r & 1) : (r >= 4 ? 1 : 0);
  return (8 * q + r + up) & ((std::uint64_t{1} << 56) - 1);
}

// A state in [0, 1] that is a multiple of 2^-56, as that multiple.
inline bool GridOf(double state, std::uint64_t& u) {
  const double scaled = state * 0x1p56;
  if (!(scaled >= 0 && scaled <= 0x1p56)) return false;
  u = static_cast<std::uint64_t>(scaled);
  return static_cast<double>(u) == scaled;
}

// The logarithm's reduction: for the 512 intervals of m in [0.5, 1) of
// width 2^-10, a factor f of at most 11 significant bits near 1/m, so that
// m f is exact in the 64-bit significand and r = m f - 1 is exact and
// within 2^-9 (f = 1 for the last intervals, where ln m is smallest), and
// ln f from the x87 logarithm (within one unit of its last place) split
// into two doubles that add up to it exactly in extended precision.
struct LogTable {
  std::array<double, 512> factor{};
  std::array<double, 512> logHigh{};
  std::array<double, 512> logLow{};
};
LogTable MakeLogTable() {
  LogTable t;
  for (int j = 0; j < 512; ++j) {
    const double mid = 0.5 + (j + 0.5) / 1024.0;
    const double f = j >= 510 ? 1.0 : std::ldexp(std::nearbyint(std::ldexp(1.0 / mid, 10)), -10);
    const long double lf = LogFast(f);
    const auto i = static_cast<std::size_t>(j);
    t.factor[i] = f;
    t.logHigh[i] = static_cast<double>(lf);
    t.logLow[i] = static_cast<double>(lf - t.logHigh[i]);
  }
  return t;
}
const LogTable kLogTable = MakeLogTable();

constexpr long double kLn2 = 0.693147180559945309417232121458176568L;

// The estimate is within about 9 units of the extended last place of the
// result (nothing cancels by more than a factor 1.5) and the x87 logarithm
// within one; 2^-58 of the value covers both about six times over.
constexpr long double kLogRelativeWidth = 0x1p-58L;

// u = 2^-k m, m in [0.5, 1): ln u = -k ln 2 - ln f + ln(1 + r). ln(1 + r) is
// r - r^2/2 in extended precision plus the rest of the series in double
// precision, whose rounding stays below 2^-75 of r; the series is cut after
// r^9/9, leaving less than 2^-80 of r.
inline long double Estimate(double u, long double& w) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  if (u == 1) {
    w = 0;
    return 0;
  }
  const int exponent = static_cast<int>(bits >> 52);
  if (exponent == 0 || !(u > 0 && u < 1)) {
    w = std::numeric_limits<long double>::infinity();
    return 0;
  }
  const int k = 1022 - exponent;
  const std::size_t j = (bits >> 43) & 0x1FF;
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const long double r = static_cast<long double>(m) * kLogTable.factor[j] - 1.0L;
  const double rd = static_cast<double>(r);
  double tail = 1.0 / 9;
  tail = tail * rd - 1.0 / 8;
  tail = tail * rd + 1.0 / 7;
  tail = tail * rd - 1.0 / 6;
  tail = tail * rd + 1.0 / 5;
  tail = tail * rd - 1.0 / 4;
  tail = tail * rd + 1.0 / 3;
  tail = tail * (rd * rd * rd);
  const long double series = (r - (r * r) * 0.5L) + tail;
  const long double logF = static_cast<long double>(kLogTable.logHigh[j]) + kLogTable.logLow[j];
  const long double result = (-(k * kLn2) - logF) + series;
  w = -result * kLogRelativeWidth;
  return result;
}

}  // namespace

double UniformStepPlain(double state) {
  // 1000u is exact in the 64-bit significand; the sum and the quotient are
  // rounded to 64 bits, the fraction is exact, and only the store rounds to
  // a double.
  long double x = 1000.0L * static_cast<long double>(state) + 999.0L;
  x = x / 7.0L;
  x = x - truncl(x);
  return static_cast<double>(x);
}

double UniformStepFast(double state) {
  std::uint64_t u;
  if (!GridOf(state, u)) return UniformStepPlain(state);
  return static_cast<double>(GridFraction(u)) * 0x1p-56;
}

long double LogPlain(double u) { return logl(static_cast<long double>(u)); }

long double LogFast(double u) {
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

long double LogEstimate(double u, long double& w) { return Estimate(u, w); }

bool Generators::OnGrid() {
  if (UniformState == gridShadow_) return true;
  if (!GridOf(UniformState, gridState_)) return false;
  gridShadow_ = UniformState;
  return true;
}

double Generators::NextOnGrid() {
  const double value = static_cast<double>(GridFraction(gridState_));
  gridState_ = static_cast<std::uint64_t>(value);
  UniformState = gridShadow_ = value * 0x1p-56;
  return UniformState;
}

double Generators::RandomUniform() {
  if (OnGrid()) return NextOnGrid();
  UniformState = UniformStepPlain(UniformState);
  return UniformState;
}

namespace {

// ln(u) * scale stored as a double, through the estimate when both ends of
// its interval store the same value (the product is monotone in the log).
inline double LogTimes(double u, long double scale) {
  long double w;
  const long double estimate = Estimate(u, w);
  const double lo = static_cast<double>((estimate - w) * scale);
  const double hi = static_cast<double>((estimate + w) * scale);
  if (lo == hi && !std::isinf(lo)) return lo;
  return Store(Log(u) * scale);
}

// s + ln(u) stored as a double, the same way.
inline double PlusLog(double s, double u) {
  long double w;
  const long double estimate = Estimate(u, w);
  const double lo = static_cast<double>(s + (estimate - w));
  const double hi = static_cast<double>(s + (estimate + w));
  if (lo == hi) return lo;
  return Store(s + LogFast(u));
}

}  // namespace

double Generators::RandomExponential(double lambda) {
  const double u = RandomUniform();
  return Store(Log(u) * -Reciprocal(lambda));
}

double Generators::RandomErlang(double lambda, double g) {
  const long double order = rintl(Reciprocal(g));  // ties to even
  if (order > MaxErlangOrder) throw UserError("Распределение Эрланга: " + ErlangOrderMessage());
  const int k = order > 0 ? static_cast<int>(order) : 0;
  double s = 0;
  bool zero = false;
  for (int i = 0; i < k; ++i) {
    const double u = RandomUniform();
    if (u == 0)
      zero = true;
    else if (!zero)
      s = Store(s + LogFast(u));
  }
  if (zero) ThrowDivisionByZero();
  return Store(-Reciprocal(order * lambda) * s);
}

double Generators::RandomHyperExponential(double lambda, double g) {
  const double p = Store(0.5L - sqrtl(0.25L - Reciprocal(2.0L * g + 2.0L)));
  const double r1 = Store(2.0L * p * lambda);
  const double r2 = Store((1.0L - p) * 2.0L * lambda);
  const double u1 = RandomUniform();
  const double u2 = RandomUniform();
  const double r = u2 < p ? r1 : r2;
  return Store(Log(u1) * -Reciprocal(r));
}

DelayLaw PlanDelay(double lambda, double g, int transition) {
  DelayLaw law;
  if (lambda < 0) {
    law.error = TransitionPrefix(transition) + "отрицательное значение «Лямда»";
    return law;
  }
  if (g < 0) {
    law.error = TransitionPrefix(transition) + "отрицательное значение «g»";
    return law;
  }
  // Four independent tests in this order; a later one replaces the result
  // of an earlier one, so 0.333 draws an Erlang delay first and discards it
  // for one more value. Every g below 1 takes the Erlang law.
  if (g == 1) {
    law.kind = DelayLaw::Kind::Exponential;
    law.zeroDivide = lambda == 0;
    if (!law.zeroDivide) law.scale = -(1.0L / lambda);
  }
  if (g < 1) {
    law.kind = g == 0.333 ? DelayLaw::Kind::ErlangThenUniform : DelayLaw::Kind::Erlang;
    if (g == 0) {
      law.zeroDivideFirst = true;
      return law;
    }
    const long double order = rintl(1.0L / g);  // ties to even
    if (order > MaxErlangOrder) {
      law.error = TransitionPrefix(transition) + ErlangOrderMessage();
      return law;
    }
    law.order = order > 0 ? static_cast<int>(order) : 0;
    law.zeroDivide = order * lambda == 0;
    if (!law.zeroDivide) law.scale = -1.0L / (order * lambda);
    if (lambda != 0) law.uniformScale = 2.0L / lambda;
  }
  if (g > 1) {
    law.kind = DelayLaw::Kind::HyperExponential;
    const long double p = 0.5L - sqrtl(0.25L - 1.0L / (2.0L * g + 2.0L));
    const long double r1 = 2.0L * static_cast<double>(p) * lambda;
    law.p = static_cast<double>(p);
    const long double r2 = (1.0L - law.p) * 2.0L * lambda;
    if (std::isinf(static_cast<double>(r1)) || std::isinf(static_cast<double>(r2))) {
      law.error = kOverflowMessage;
      return law;
    }
    const double r1d = static_cast<double>(r1), r2d = static_cast<double>(r2);
    law.slowZero = r1d == 0;
    law.fastZero = r2d == 0;
    if (!law.slowZero) law.slowScale = -(1.0L / r1d);
    if (!law.fastZero) law.fastScale = -(1.0L / r2d);
  }
  return law;
}

double Generators::RandomDelay(double lambda, double g, int transition) {
  return RandomDelay(PlanDelay(lambda, g, transition));
}

double Generators::RandomDelay(const DelayLaw& law) {
  if (!law.error.empty()) throw UserError(law.error);
  switch (law.kind) {
    case DelayLaw::Kind::Exponential: {
      const double u = RandomUniform();
      if (law.zeroDivide) ThrowDivisionByZero();
      if (u == 0) ThrowDivisionByZero();
      return LogTimes(u, law.scale);
    }
    case DelayLaw::Kind::Erlang:
    case DelayLaw::Kind::ErlangThenUniform: {
      if (law.zeroDivideFirst) ThrowDivisionByZero();
      // All values are drawn before any logarithm, so a zero among them
      // fails only after the whole draw, with the stream where the design
      // leaves it. The sum is stored as a double after every addition.
      double s = 0;
      bool zero = false;
      if (OnGrid()) {
        // The state stays in a register; nothing in the loop throws.
        std::uint64_t grid = gridState_;
        double u = UniformState;
        for (int i = 0; i < law.order; ++i) {
          const double next = static_cast<double>(GridFraction(grid));
          grid = static_cast<std::uint64_t>(next);
          u = next * 0x1p-56;
          if (u == 0)
            zero = true;
          else if (!zero)
            s = PlusLog(s, u);
        }
        gridState_ = grid;
        UniformState = gridShadow_ = u;
      } else {
        for (int i = 0; i < law.order; ++i) {
          const double u = RandomUniform();
          if (u == 0)
            zero = true;
          else if (!zero)
            s = PlusLog(s, u);
        }
      }
      if (zero || law.zeroDivide) ThrowDivisionByZero();
      const double erlang = Store(law.scale * s);
      if (law.kind == DelayLaw::Kind::Erlang) return erlang;
      return Store(RandomUniform() * law.uniformScale);
    }
    case DelayLaw::Kind::HyperExponential: {
      const double u1 = RandomUniform();
      const double u2 = RandomUniform();
      const bool slow = u2 < law.p;
      if (slow ? law.slowZero : law.fastZero) ThrowDivisionByZero();
      if (u1 == 0) ThrowDivisionByZero();
      return LogTimes(u1, slow ? law.slowScale : law.fastScale);
    }
    case DelayLaw::Kind::Invalid:
      break;
  }
  assert(false && "every g that passes the checks selects a law");
  return 0;
}

double SeedFromInteger(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

double ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return SeedFromInteger(static_cast<std::uint64_t>(now));
}

}  // namespace petrilab
