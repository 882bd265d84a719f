#pragma once
// The simulation's random numbers: the classic stream (an expanding map of
// the unit interval), a PCG64 stream, and the delay laws built on either.
// All draws of a run share one stream, so how many uniform values each
// call takes is behaviour, the same for both streams.
//
// Arithmetic is carried in 80-bit extended precision and rounded to a
// double where a value is stored; the stream's sequence depends on it.

#include <pcg_random.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace petrilab {

namespace delay_draws {
struct Pcg64Draws;
}

// A constant factor of a delay law, worked out once per run in extended
// precision (so every draw takes the same bits), and the same value as two
// doubles that add up to it exactly.
struct DelayScale {
  long double value = 0;
  double high = 0, low = 0;
  static DelayScale Of(long double value);
};

// g = 1: ln(u) * scale, scale = -(1/lambda). One uniform value.
struct ExponentialLaw {
  DelayScale scale;
};
// g <= 0.5 (and every g below 1): order Round(1/g) values, all drawn before
// the first logarithm; scale * (ln u1 + ... + ln u_order), the sum stored
// after every addition; scale = -1/(Round(1/g) * lambda).
struct ErlangLaw {
  int order = 0;  // values drawn (0 for a negative Round(1/g))
  DelayScale scale;
};
// g = 0.333 exactly: the Erlang delay of order 3 is drawn and discarded,
// then one more value u gives u * scale, scale = 2/lambda: a uniform delay
// on [0, 2/lambda). Four values.
struct UniformAfterErlangLaw {
  ErlangLaw discarded;
  long double scale = 0;
};
// g > 1: two phases with balanced means. Two values: the first feeds the
// logarithm, the second picks the branch, slow (rate r1 = 2 p lambda) when
// it is below p and fast (r2 = 2 (1 - p) lambda) otherwise; ln(u1) times
// -(1/rate). A branch whose rate is stored as 0 has no scale: taking it is
// the platform's division by zero.
struct HyperExponentialLaw {
  double p = 0;
  std::optional<DelayScale> slow, fast;
};
// A law whose arithmetic fails: the draw takes the values the law takes
// before the failing step (none for a refused lambda or g), then raises the
// message. A run therefore fails after the same draws as the plain
// arithmetic, and the stream goes on from the same state.
struct DelayFault {
  // The value of the table of additional values that the fault comes from.
  enum class Cause { None, Lambda, G };
  std::string message;
  int drawsFirst = 0;
  Cause cause = Cause::None;
  int transition = 0;  // set by PlanDelay; with a cause, the message names the cell
};

// The message a draw from the fault raises: with a cause and a transition,
// the cell's name (as DescribeCell gives it) before the problem.
std::string FaultMessage(const DelayFault& fault);

// What a transition's (lambda, g) selects, with its constants.
using DelayLaw = std::variant<ExponentialLaw, ErlangLaw, UniformAfterErlangLaw, HyperExponentialLaw, DelayFault>;

// The law RandomDelay(lambda, g, transition) draws from. A fault that comes
// from lambda or g (negative, zero, an Erlang order above MaxErlangOrder, a
// hyperexponential rate beyond the double range) is raised as a CellError
// naming the transition's cell of «Лямда» or «g», and so is a drawn delay
// beyond the double range (a rate near 0), as the fault of «Лямда»; the
// zero divide and the overflow keep the platform's messages after the
// cell's name.
DelayLaw PlanDelay(double lambda, double g, int transition);

class Generators {
public:
  // u(n+1) = Frac((1000 u(n) + 999) / 7), carried in 80-bit extended
  // precision and stored as a double.
  double RandomUniform();
  // The three laws called alone, without the selector's checks on lambda
  // and g.
  double RandomExponential(double lambda);
  double RandomErlang(double lambda, double g);
  double RandomHyperExponential(double lambda, double g);
  // The law that g selects (PlanDelay): 1 exponential, below 1 Erlang,
  // above 1 hyperexponential, and exactly 0.333 an Erlang draw that is
  // discarded for one uniform delay on [0, 2/lambda).
  double RandomDelay(double lambda, double g, int transition);
  // The same draw from a law planned once.
  double RandomDelay(const DelayLaw& law);

  double UniformState = 0;  // the value last returned by RandomUniform

private:
  // The fast form of the stream's step keeps its work here
  // (sim/internal/uniform_stream.h).
  friend struct UniformStream;
  std::uint64_t gridState_ = 0;
  double nextOnGrid_ = 0;
  double gridShadow_ = -1;
};

// PCG64 (pcg-cpp's pcg64: a 128-bit linear congruential state with the
// XSL-RR output) under the same delay laws, in the same draw order. A
// uniform value is k 2^-53 for the top 53 bits k of one output; an output
// with k = 0 is skipped, so every value lies in (0, 1), none is 0, and a
// zero divide of ln 0 cannot happen.
class Pcg64Generators {
public:
  explicit Pcg64Generators(std::uint64_t seed = 0, std::uint64_t stream = 0) { Seed(seed, stream); }
  // Starts over as pcg64(seed, stream): the same pair gives the same values.
  void Seed(std::uint64_t seed, std::uint64_t stream = 0);
  // The pair the stream last started from.
  std::uint64_t SeedValue() const { return seed_; }
  std::uint64_t StreamValue() const { return stream_; }

  double RandomUniform();
  // The laws of Generators, drawn from this stream.
  double RandomDelay(double lambda, double g, int transition);
  double RandomDelay(const DelayLaw& law);

private:
  // The draws (sim/internal/delay_draws.h) work one value ahead.
  friend struct delay_draws::Pcg64Draws;
  pcg64 engine_;
  double next_ = 0, nextLog_ = 0;  // the value RandomUniform returns next, and its logarithm
  std::uint64_t seed_ = 0, stream_ = 0;
};

// Which stream a run draws from.
enum class GeneratorKind { Classic, Pcg64 };

// A seed for a run that was given none: the clock's count.
std::uint64_t ClockSeedInteger();

// One value in [0, 1) from a clock-seeded generator: the state a program
// start begins with.
double ClockSeed();
// One value in [0, 1) from std::mt19937_64 seeded with seed (the top 53 bits
// of its first output, times 2^-53): a reproducible start.
double SeedFromInteger(std::uint64_t seed);

}  // namespace petrilab
