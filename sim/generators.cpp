#include "sim/generators.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "net/limits.h"
#include "platform/error.h"

namespace petrilab {

namespace {

static_assert(sizeof(long double) > sizeof(double), "the draws need the 80-bit extended format");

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

using U128 = unsigned __int128;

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
  // In units of 2^-56: u = U and 1000u + 999 = 8a with a = 125 U + 999 * 2^53
  // below 2^64, so the sum is exact in the 64-bit significand. The quotient
  // 8a / 7 = q + r/7 (q = 8 (a div 7) + r, r = a mod 7) lies in [2^63, 2^65):
  // below 2^64 it keeps whole units and rounds up from r >= 4 (no tie with
  // a divisor of 7); above it keeps even units, and as q and r have the same
  // parity an odd q rounds up. The fraction is then the low 56 bits, and the
  // conversion to double rounds to nearest even like the store does.
  const double scaled = state * 0x1p56;
  if (!(scaled >= 0 && scaled <= 0x1p56)) return UniformStepPlain(state);
  const std::uint64_t u = static_cast<std::uint64_t>(scaled);
  if (static_cast<double>(u) != scaled) return UniformStepPlain(state);

  const std::uint64_t a = 125 * u + (std::uint64_t{999} << 53);
  const std::uint64_t r = a % 7;
  const U128 q = (U128{a / 7} << 3) + r;
  const U128 y = q < (U128{1} << 64) ? q + (r >= 4 ? 1 : 0) : q + (q & 1);
  const std::uint64_t f = static_cast<std::uint64_t>(y) & ((std::uint64_t{1} << 56) - 1);
  return static_cast<double>(f) * 0x1p-56;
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

double Generators::RandomUniform() {
  UniformState = UniformStepFast(UniformState);
  return UniformState;
}

double Generators::RandomExponential(double lambda) {
  const double u = RandomUniform();
  return Store(Log(u) * -Reciprocal(lambda));
}

double Generators::RandomErlang(double lambda, double g) {
  const long double order = rintl(Reciprocal(g));  // ties to even
  if (order > MaxErlangOrder) throw UserError("Распределение Эрланга: " + ErlangOrderMessage());
  const int k = order > 0 ? static_cast<int>(order) : 0;
  // All k values are drawn before any logarithm, so a zero among them
  // fails only after the whole draw, with the stream where the design
  // leaves it. The sum is stored as a double after every addition.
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

double Generators::RandomDelay(double lambda, double g, int transition) {
  if (lambda < 0) throw UserError(TransitionPrefix(transition) + "отрицательное значение «Лямда»");
  if (g < 0) throw UserError(TransitionPrefix(transition) + "отрицательное значение «g»");
  // Every g below 1 (and the exact 0.333) takes the Erlang law; an order
  // above the draw buffer of the design is refused before anything is drawn.
  if (g < 1 && g != 0 && rintl(1.0L / g) > MaxErlangOrder)
    throw UserError(TransitionPrefix(transition) + ErlangOrderMessage());
  // Four independent tests in this order; a later one replaces the result
  // of an earlier one, so 0.333 draws an Erlang delay first and discards it.
  double result = 0;
  if (g == 1) result = RandomExponential(lambda);
  if (g < 1) result = RandomErlang(lambda, g);
  if (g > 1) result = RandomHyperExponential(lambda, g);
  if (g == 0.333) {
    const double u = RandomUniform();
    result = Store(u * Divide(2.0L, lambda));
  }
  return result;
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
