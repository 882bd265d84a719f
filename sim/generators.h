#pragma once
// The simulation's own random numbers: an expanding map of the unit
// interval and the delay laws built on it. All draws of a study share the
// one stream, so how many uniform values each call takes is behaviour.

#include <cstdint>
#include <string>

namespace petrilab {

// The law a transition's (lambda, g) selects, with the constants of its
// arithmetic worked out once: every quotient that does not depend on a draw
// gives the same bits whenever it is taken. Faults are kept as flags and
// raised where the arithmetic would meet them, so a run fails after the
// same draws as the plain arithmetic.
struct DelayLaw {
  enum class Kind { Exponential, Erlang, HyperExponential, ErlangThenUniform, Invalid };
  Kind kind = Kind::Invalid;
  int order = 0;               // Erlang: the number of values drawn (Round(1/g), 0 when not positive)
  long double scale = 0;       // -(1/lambda); Erlang: -1/(order * lambda)
  bool zeroDivide = false;     // the scale divides by zero (after the draws)
  bool zeroDivideFirst = false;  // g = 0: Round(1/g) divides by zero before any draw
  double p = 0;                // hyperexponential: branch probability
  long double slowScale = 0;   // -(1/r1), taken when the second value is below p
  long double fastScale = 0;   // -(1/r2)
  bool slowZero = false, fastZero = false;
  long double uniformScale = 0;  // 2/lambda of the uniform law
  // Each extended scale as two doubles that add up to it exactly.
  double scaleHigh = 0, scaleLow = 0, slowHigh = 0, slowLow = 0, fastHigh = 0, fastLow = 0;
  std::string error;           // refused before anything is drawn (negative value, order above 1000)
};

// The law and constants RandomDelay(lambda, g, transition) uses. May throw
// the overflow fault of a hyperexponential rate beyond the double range.
DelayLaw PlanDelay(double lambda, double g, int transition);

class Generators {
public:
  // u(n+1) = Frac((1000 u(n) + 999) / 7), carried in 80-bit extended
  // precision and stored as a double.
  double RandomUniform();
  // ln(u) * -(1/lambda); one uniform value.
  double RandomExponential(double lambda);
  // Order Round(1/g), ties to even; that many uniform values, all drawn
  // before the first logarithm is taken.
  double RandomErlang(double lambda, double g);
  // Two-phase with balanced means; two uniform values (log first, branch second).
  double RandomHyperExponential(double lambda, double g);
  // The law that g selects: 1 exponential, below 1 Erlang, above 1
  // hyperexponential, and exactly 0.333 an Erlang draw that is discarded
  // for one uniform delay on [0, 2/lambda). transition names the
  // transition in the messages for a negative lambda or g and for an Erlang
  // order above MaxErlangOrder; a zero lambda or g is the platform's
  // division by zero.
  double RandomDelay(double lambda, double g, int transition);
  // The same draw from a law planned once.
  double RandomDelay(const DelayLaw& law);

  double UniformState = 0;  // the value last returned by RandomUniform

private:
  // UniformState as a multiple of 2^-56 (every state after the first step
  // is one) and the step after it as a double, valid while UniformState
  // still equals gridShadow_.
  bool OnGrid();
  double NextOnGrid();
  std::uint64_t gridState_ = 0;
  double nextOnGrid_ = 0;
  double gridShadow_ = -1;
};

// One value in [0, 1) from a clock-seeded generator: the state a program
// start begins with.
double ClockSeed();
// One value in [0, 1) from std::mt19937_64 seeded with seed (the top 53 bits
// of its first output, times 2^-53): a reproducible start.
double SeedFromInteger(std::uint64_t seed);

// The two costly steps of every draw, each in two forms that give the same
// bits. The plain forms are the x87 arithmetic as described (extended
// sum and quotient, truncl, logl); the fast forms are what the generators
// use: the uniform step in exact integer arithmetic for states that are
// multiples of 2^-56 (every state after the first step), and the logarithm
// as the same x87 instructions the C library's logl runs, without the call.
double UniformStepPlain(double state);
double UniformStepFast(double state);
long double LogPlain(double u);  // u > 0
long double LogFast(double u);   // u > 0
// ln(u) for 0 < u <= 1 as two doubles high + low, within 2^-68 of it (low
// within a few units of the last place of high), from a table and a short
// series; false where no estimate is made (u subnormal or outside
// (0, 1]). The exponential and hyperexponential draws take the double
// nearest to the product of the estimate and their scale when every value
// within 2^-61 of it (which holds LogFast(u)) would store the same double,
// and go through LogFast otherwise.
bool LogEstimate(double u, double& high, double& low);
// ln(u) for 0 < u <= 1 from another table and a short series in extended
// precision, with a half-width w such that LogFast(u) lies in
// [estimate - w, estimate + w]; w is infinite where no estimate is made
// (u below 2^-64, or outside (0, 1]). The sums of an Erlang draw take the
// estimate when the value they store comes out the same at both ends of
// that interval, and LogFast otherwise.
long double LogEstimateExtended(double u, long double& w);

}  // namespace petrilab
