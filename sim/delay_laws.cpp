// The delay laws: what a transition's (lambda, g) selects, planned once per
// run, and the draws from a planned law.

#include <cassert>
#include <cmath>
#include <string>
#include <type_traits>

#include "net/limits.h"
#include "net/load_net.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "sim/internal/delay_draws.h"

namespace petrilab {

DelayScale DelayScale::Of(long double value) {
  // A 64-bit significand leaves at most 11 bits for the second double.
  const double high = static_cast<double>(value);
  return {value, high, static_cast<double>(value - high)};
}

namespace delay_draws {

namespace {

DoubleLogTable MakeDoubleLogTable() {
  DoubleLogTable t;
  for (std::size_t j = 0; j < t.factor.size(); ++j) {
    const double mid = 0.5 + (static_cast<double>(j) + 0.5) / 512;
    const double f = j >= 254 ? 1.0 : 1.0 / mid;
    t.factor[j] = f;
    t.minusLogFactor[j] = -std::log(f);
  }
  return t;
}

}  // namespace

const DoubleLogTable DoubleLogs = MakeDoubleLogTable();

}  // namespace delay_draws

namespace {

std::string ErlangOrderMessage() { return "порядок распределения Эрланга больше " + std::to_string(MaxErlangOrder); }

// The constants of each law as its arithmetic takes them, shared by the
// selector and the three laws called alone (which skip the selector's
// checks on lambda and g).
DelayLaw PlanExponential(double lambda) {
  if (lambda == 0) return DelayFault{DivisionByZeroMessage, 1, DelayFault::Cause::Lambda};
  return ExponentialLaw{DelayScale::Of(-(1.0L / lambda))};
}

// g = 0 fails in Round(1/g), before any draw; an order above
// MaxErlangOrder is refused with orderError.
DelayLaw PlanErlang(double lambda, double g, const std::string& orderError) {
  if (g == 0) return DelayFault{DivisionByZeroMessage, 0, DelayFault::Cause::G};
  const long double order = rintl(1.0L / g);  // ties to even
  if (order > MaxErlangOrder) return DelayFault{orderError, 0, DelayFault::Cause::G};
  const int draws = order > 0 ? static_cast<int>(order) : 0;
  // The scale's zero divide comes after the draws.
  if (order * lambda == 0) return DelayFault{DivisionByZeroMessage, draws, DelayFault::Cause::Lambda};
  return ErlangLaw{draws, DelayScale::Of(-1.0L / (order * lambda))};
}

DelayLaw PlanHyperExponential(double lambda, double g) {
  // 2g + 2 > 4 for g > 1: no zero divide.
  const long double p = 0.5L - sqrtl(0.25L - 1.0L / (2.0L * g + 2.0L));
  HyperExponentialLaw law;
  law.p = static_cast<double>(p);
  const double r1 = static_cast<double>(2.0L * law.p * lambda);
  const double r2 = static_cast<double>((1.0L - law.p) * 2.0L * lambda);
  // A rate beyond the double range is the overflow of its store, raised
  // when the law is drawn from.
  if (std::isinf(r1) || std::isinf(r2)) return DelayFault{OverflowMessage, 0, DelayFault::Cause::Lambda};
  if (r1 == 0 && r2 == 0) return DelayFault{DivisionByZeroMessage, 2, DelayFault::Cause::Lambda};
  if (r1 != 0) law.slow = DelayScale::Of(-(1.0L / r1));
  if (r2 != 0) law.fast = DelayScale::Of(-(1.0L / r2));
  return law;
}

}  // namespace

namespace {

DelayLaw PlanSelected(double lambda, double g) {
  if (lambda < 0) return DelayFault{"отрицательное значение", 0, DelayFault::Cause::Lambda};
  if (g < 0) return DelayFault{"отрицательное значение", 0, DelayFault::Cause::G};
  // Four independent tests, a later one replacing the result of an earlier
  // one: 1 exponential, below 1 (so also 0.333) Erlang, above 1
  // hyperexponential, and 0.333 then draws one more value for a uniform
  // delay after its Erlang one.
  if (g == 1) return PlanExponential(lambda);
  if (g > 1) return PlanHyperExponential(lambda, g);
  DelayLaw erlang = PlanErlang(lambda, g, ErlangOrderMessage());
  if (g == 0.333)
    if (const ErlangLaw* discarded = std::get_if<ErlangLaw>(&erlang))
      return UniformAfterErlangLaw{*discarded, 2.0L / lambda};
  return erlang;
}

}  // namespace

std::string FaultMessage(const DelayFault& fault) {
  if (!delay_draws::NamesACell(fault)) return fault.message;
  return DescribeCell(NetGridId::Table, fault.transition, delay_draws::RowOf(fault)) + ": " + fault.message;
}

DelayLaw PlanDelay(double lambda, double g, int transition) {
  DelayLaw law = PlanSelected(lambda, g);
  if (DelayFault* fault = std::get_if<DelayFault>(&law)) fault->transition = transition;
  return law;
}

double Generators::RandomExponential(double lambda) { return RandomDelay(PlanExponential(lambda)); }

double Generators::RandomErlang(double lambda, double g) {
  return RandomDelay(PlanErlang(lambda, g, "Распределение Эрланга: " + ErlangOrderMessage()));
}

double Generators::RandomHyperExponential(double lambda, double g) {
  return RandomDelay(PlanHyperExponential(lambda, g));
}

double Generators::RandomDelay(double lambda, double g, int transition) {
  return delay_draws::NamingOverflow(transition, [&] { return RandomDelay(PlanDelay(lambda, g, transition)); });
}

double Generators::RandomDelay(const DelayLaw& law) {
  delay_draws::ClassicDraws stream{*this};
  return delay_draws::DrawFrom(stream, law);
}

double Pcg64Generators::RandomUniform() { return delay_draws::Pcg64Draws{*this}.Next(); }

double Pcg64Generators::RandomDelay(double lambda, double g, int transition) {
  return delay_draws::NamingOverflow(transition, [&] { return RandomDelay(PlanDelay(lambda, g, transition)); });
}

double Pcg64Generators::RandomDelay(const DelayLaw& law) {
  delay_draws::Pcg64Draws stream{*this};
  return delay_draws::DrawFrom(stream, law);
}

}  // namespace petrilab
