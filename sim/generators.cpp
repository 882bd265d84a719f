#include "sim/generators.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "net/limits.h"
#include "platform/error.h"

namespace petrilab {

namespace {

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
  return logl(static_cast<long double>(u));
}

}  // namespace

double Generators::RandomUniform() {
  // 1000u is exact in the 64-bit significand; the sum and the quotient are
  // rounded to 64 bits, the fraction is exact, and only the store rounds to
  // a double.
  long double x = 1000.0L * static_cast<long double>(UniformState) + 999.0L;
  x = x / 7.0L;
  x = x - truncl(x);
  UniformState = static_cast<double>(x);
  return UniformState;
}

double Generators::RandomExponential(double lambda) {
  const double u = RandomUniform();
  return Store(Log(u) * -Reciprocal(lambda));
}

double Generators::RandomErlang(double lambda, double g) {
  const long double order = rintl(Reciprocal(g));  // ties to even
  if (order > MaxErlangOrder) throw UserError("Распределение Эрланга: " + ErlangOrderMessage());
  const long k = static_cast<long>(order);
  double s = 0;
  for (long i = 0; i < k; ++i) s = Store(s + Log(RandomUniform()));
  return Store(-Reciprocal(static_cast<long double>(k) * lambda) * s);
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
  // above the draw buffer of the design is refused.
  if (g < 1 && g != 0) {
    const long double order = rintl(1.0L / g);
    if (order > MaxErlangOrder)
      throw UserError(TransitionPrefix(transition) + ErlangOrderMessage());
  }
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
