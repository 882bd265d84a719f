// The uniform stream of Generators and the states a run starts from.

#include <chrono>
#include <random>

#include "sim/generators.h"
#include "sim/internal/uniform_stream.h"

namespace petrilab {

double Generators::RandomUniform() { return UniformStream::Next(*this); }

double SeedFromInteger(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

double ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return SeedFromInteger(static_cast<std::uint64_t>(now));
}

}  // namespace petrilab
