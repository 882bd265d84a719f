// The uniform streams and the states a run starts from.

#include <chrono>
#include <random>

#include "sim/generators.h"
#include "sim/internal/delay_draws.h"
#include "sim/internal/uniform_stream.h"

namespace petrilab {

double Generators::RandomUniform() { return UniformStream::Next(*this); }

// The top 53 bits of one engine output, scaled by 2^-53, give a value in [0, 1) that a double
// holds exactly. An output of 2^63 shifts to 2^52 and yields 0.5.
double SeedFromInteger(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

std::uint64_t ClockSeedInteger() {
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

double ClockSeed() { return SeedFromInteger(ClockSeedInteger()); }

void Pcg64Generators::Seed(std::uint64_t seed, std::uint64_t stream) {
  engine_ = pcg64(seed, stream);
  // Advance works on this object, so the new engine must already be in place.
  delay_draws::Pcg64Draws::Advance(*this);
  seed_ = seed;
  stream_ = stream;
}

}  // namespace petrilab
