#pragma once
// The simulation's own random numbers: an expanding map of the unit
// interval and the delay laws built on it. All draws of a study share the
// one stream, so how many uniform values each call takes is behaviour.

#include <cstdint>

namespace petrilab {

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

  double UniformState = 0;  // the value last returned by RandomUniform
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

}  // namespace petrilab
