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
  // Order Round(1/g), ties to even; that many uniform values.
  double RandomErlang(double lambda, double g);
  // Two-phase with balanced means; two uniform values (log first, branch second).
  double RandomHyperExponential(double lambda, double g);
  // The law that g selects. transition names the transition in the
  // messages for a negative lambda or g and an Erlang order above 1000.
  double RandomDelay(double lambda, double g, int transition);

  double UniformState = 0;  // the value last returned by RandomUniform
};

// One value in [0, 1) from a clock-seeded generator: the state a program
// start begins with.
double ClockSeed();
// One value in [0, 1) from std::mt19937_64 seeded with seed (the top 53 bits
// of its first output, times 2^-53): a reproducible start.
double SeedFromInteger(std::uint64_t seed);

}  // namespace petrilab
