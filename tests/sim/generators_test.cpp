#include "sim/generators.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "plain_draws.h"
#include "platform/error.h"
#include "sim/internal/delay_draws.h"
#include "sim/internal/fast_log.h"
#include "sim/internal/uniform_stream.h"

namespace petrilab {
namespace {

// Counts the uniform values a call takes from the shared stream by
// replaying the stream from the same start.
int DrawsTaken(double start, double after) {
  Generators replay;
  replay.UniformState = start;
  for (int n = 0; n <= 2000; ++n) {
    if (replay.UniformState == after) return n;
    replay.RandomUniform();
  }
  return -1;
}

std::string ErrorOf(double lambda, double g, int transition = 4) {
  Generators gen;
  gen.UniformState = 0.5;
  try {
    gen.RandomDelay(lambda, g, transition);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(RandomUniform, SequencesNeedExtendedPrecision) {
  struct Case {
    double start;
    std::vector<double> values;
  };
  const Case cases[] = {
      {0.5, {0.14285714285714285, 0.12244897959183561, 0.20699708454794397, 0.2852977925634237}},
      {0.0, {0.7142857142857143, 0.7551020408163288}},
  };
  for (const Case& c : cases) {
    Generators gen;
    gen.UniformState = c.start;
    for (double expected : c.values) {
      EXPECT_EQ(gen.RandomUniform(), expected) << "from " << c.start;
      EXPECT_EQ(gen.UniformState, expected);
    }
  }
  // The same steps in plain double arithmetic leave the sequence at once.
  double plain = std::fmod((1000.0 * 0.14285714285714285 + 999.0) / 7.0, 1.0);
  EXPECT_NE(plain, 0.12244897959183561);
}

TEST(RandomUniform, FollowsAStateSetBetweenDraws) {
  // The generator works ahead of its state; a state set from outside, an
  // earlier one of the stream or one off the grid, must be followed all
  // the same, and so must the state an Erlang sum leaves.
  Generators gen;
  gen.UniformState = 0.5;
  double plain = 0.5;
  std::vector<double> seen;
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 3; ++i) {
      plain = UniformStepPlain(plain);
      ASSERT_EQ(gen.RandomUniform(), plain) << round;
      seen.push_back(plain);
    }
    switch (round % 3) {
      case 0:
        plain = seen[seen.size() / 2];
        gen.UniformState = plain;
        break;
      case 1:
        plain = 0.1 + round * 1e-3;
        gen.UniformState = plain;
        break;
      default:
        gen.RandomDelay(PlanDelay(3, 0.25, 1));
        for (int i = 0; i < 4; ++i) plain = UniformStepPlain(plain);
        ASSERT_EQ(gen.UniformState, plain) << round;
    }
  }
}

TEST(RandomDelay, UniformValuesPerCall) {
  struct Case {
    double g;
    int draws;
  };
  const Case cases[] = {{1, 1},      {4, 2},     {0.5, 2},  {0.4, 2}, {0.3333, 3},  {0.333, 4},
                        {0.1666, 6}, {0.02, 50}, {0.75, 1}, {0.6, 2}, {0.001, 1000}};
  for (const Case& c : cases) {
    Generators gen;
    gen.UniformState = 0.5;
    const double d = gen.RandomDelay(2.0, c.g, 1);
    EXPECT_EQ(DrawsTaken(0.5, gen.UniformState), c.draws) << "g " << c.g;
    EXPECT_GE(d, 0) << "g " << c.g;
  }
}

TEST(RandomDelay, LawsFromKnownDraws) {
  const double lambda = 4.0;
  Generators gen;
  gen.UniformState = 0.5;
  const double u1 = 0.14285714285714285, u2 = 0.12244897959183561, u3 = 0.20699708454794397, u4 = 0.2852977925634237;

  EXPECT_EQ(gen.RandomDelay(lambda, 1, 1), static_cast<double>(logl(u1) * -(1.0L / lambda)));

  gen.UniformState = 0.5;
  double s = static_cast<double>(0 + logl(u1));
  s = static_cast<double>(s + logl(u2));
  s = static_cast<double>(s + logl(u3));
  EXPECT_EQ(gen.RandomDelay(lambda, 0.3333, 1), static_cast<double>(-(1.0L / (3.0L * lambda)) * s));

  // 0.333 discards an order-3 Erlang delay and scales the fourth value.
  gen.UniformState = 0.5;
  const double uniform = gen.RandomDelay(lambda, 0.333, 1);
  EXPECT_EQ(uniform, static_cast<double>(u4 * (2.0L / lambda)));
  EXPECT_LT(uniform, 2 / lambda);

  // Hyperexponential g = 4, lambda 0.5: p = 0.5 - sqrt(0.15); the second
  // value 0.1224... is above p, so the first value's log takes rate r2.
  gen.UniformState = 0.5;
  const double p = static_cast<double>(0.5L - sqrtl(0.25L - 1.0L / 10.0L));
  EXPECT_NEAR(p, 0.1127, 1e-4);
  const double r2 = static_cast<double>((1.0L - p) * 2.0L * 0.5);
  EXPECT_NEAR(r2, 0.8873, 1e-4);
  EXPECT_EQ(gen.RandomDelay(0.5, 4, 1), static_cast<double>(logl(u1) * -(1.0L / r2)));
}

TEST(RandomDelay, HyperExponentialBranchAndMean) {
  // A second value below p selects the slow branch r1 = 2 p lambda.
  Generators gen;
  const double p = static_cast<double>(0.5L - sqrtl(0.25L - 1.0L / 10.0L));
  const double r1 = static_cast<double>(2.0L * p * 0.5);
  int slow = 0;
  double sum = 0;
  gen.UniformState = 0.5;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    Generators peek = gen;
    const double a = peek.RandomUniform();
    const double b = peek.RandomUniform();
    const double d = gen.RandomDelay(0.5, 4, 1);
    if (b < p) {
      ++slow;
      EXPECT_EQ(d, static_cast<double>(logl(a) * -(1.0L / r1)));
    }
    sum += d;
  }
  EXPECT_NEAR(static_cast<double>(slow) / n, p, 0.01);
  EXPECT_NEAR(sum / n, 2.0, 0.05);
}

TEST(RandomDelay, ErlangMeanIsOneOverLambda) {
  Generators gen;
  gen.UniformState = 0.25;
  double sum = 0;
  for (int i = 0; i < 20000; ++i) sum += gen.RandomDelay(20000, 0.02, 1);
  EXPECT_NEAR(sum / 20000 * 20000, 1.0, 0.01);
}

// A fault of lambda or g names the transition's cell of the table.
TEST(RandomDelay, Errors) {
  const std::string lambda = "Таблица дополнительных значений, T4, «Лямда»: ";
  const std::string g = "Таблица дополнительных значений, T4, «g»: ";
  struct Case {
    double lambda, g;
    std::string message;
  };
  const Case cases[] = {
      {0, 1, lambda + DivisionByZeroMessage},
      {0, 0.5, lambda + DivisionByZeroMessage},
      {0, 4, lambda + DivisionByZeroMessage},
      {0, 0.333, lambda + DivisionByZeroMessage},
      {1e308, 1e30, lambda + OverflowMessage},
      // A rate so near 0 that the drawn delay is beyond the double range.
      {4.9e-324, 1, lambda + OverflowMessage},
      {1e-320, 0.5, lambda + OverflowMessage},
      {4.9e-324, 0.333, lambda + OverflowMessage},
      {2, 0, g + DivisionByZeroMessage},
      {-1, 1, lambda + "отрицательное значение"},
      {2, -0.5, g + "отрицательное значение"},
      {2, -3, g + "отрицательное значение"},
      {2, 0.0009, g + "порядок распределения Эрланга больше 1000"},
      {2, 1e-300, g + "порядок распределения Эрланга больше 1000"},
      {2, 0.001, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.lambda, c.g), c.message) << c.lambda << " " << c.g;
  // The three laws called alone have no cell to name.
  Generators gen;
  gen.UniformState = 0.5;
  EXPECT_THAT([&] { gen.RandomExponential(0); }, ::testing::ThrowsMessage<UserError>(DivisionByZeroMessage));
}

TEST(PlanDelay, SaysWhichLawAndWhenItFails) {
  // The law each (lambda, g) selects; a fault names its message and the
  // values drawn before it is raised.
  EXPECT_EQ(std::get<ExponentialLaw>(PlanDelay(4, 1, 1)).scale.value, -(1.0L / 4));
  const ErlangLaw erlang = std::get<ErlangLaw>(PlanDelay(4, 0.3333, 1));
  EXPECT_EQ(erlang.order, 3);
  EXPECT_EQ(erlang.scale.value, -1.0L / (3.0L * 4));
  EXPECT_EQ(erlang.scale.high + static_cast<long double>(erlang.scale.low), erlang.scale.value);
  EXPECT_EQ(std::get<ErlangLaw>(PlanDelay(4, 0.75, 1)).order, 1);  // 0.5 < g < 1 takes Erlang too
  const UniformAfterErlangLaw uniform = std::get<UniformAfterErlangLaw>(PlanDelay(4, 0.333, 1));
  EXPECT_EQ(uniform.discarded.order, 3);
  EXPECT_EQ(uniform.scale, 2.0L / 4);
  const HyperExponentialLaw hyper = std::get<HyperExponentialLaw>(PlanDelay(0.5, 4, 1));
  EXPECT_NEAR(hyper.p, 0.1127, 1e-4);
  ASSERT_TRUE(hyper.slow && hyper.fast);
  EXPECT_NEAR(static_cast<double>(hyper.fast->value), -1 / 0.8873, 1e-3);

  using Cause = DelayFault::Cause;
  struct Case {
    double lambda, g;
    std::string message;
    int drawsFirst;
    Cause cause;
  };
  const Case faults[] = {
      {0, 1, DivisionByZeroMessage, 1, Cause::Lambda},
      {0, 0.02, DivisionByZeroMessage, 50, Cause::Lambda},
      {0, 0.333, DivisionByZeroMessage, 3, Cause::Lambda},
      {0, 4, DivisionByZeroMessage, 2, Cause::Lambda},
      {2, 0, DivisionByZeroMessage, 0, Cause::G},
      {1e308, 1e30, OverflowMessage, 0, Cause::Lambda},
      {-1, 1, "отрицательное значение", 0, Cause::Lambda},
      {2, 0.0009, "порядок распределения Эрланга больше 1000", 0, Cause::G},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(::testing::Message() << c.lambda << " " << c.g);
    const DelayLaw law = PlanDelay(c.lambda, c.g, 7);
    const DelayFault* fault = std::get_if<DelayFault>(&law);
    ASSERT_NE(fault, nullptr);
    EXPECT_EQ(fault->message, c.message);
    EXPECT_EQ(fault->drawsFirst, c.drawsFirst);
    // Drawing from it takes those values, then fails on the cell.
    Generators gen;
    gen.UniformState = 0.5;
    try {
      gen.RandomDelay(law);
      ADD_FAILURE() << "drawn";
    } catch (const CellError& e) {
      EXPECT_EQ(e.grid, NetGridId::Table);
      EXPECT_EQ(e.col, 7);
      EXPECT_EQ(e.row, c.cause == Cause::Lambda ? LambdaRow : GRow);
    }
    EXPECT_EQ(DrawsTaken(0.5, gen.UniformState), c.drawsFirst);
  }
}

TEST(RandomErlang, OrderOutsideTheDesignDrawsNothing) {
  // Without the selector's checks: -2 < g < 0 rounds to a negative order
  // (no draws, delay 0), g <= -2 to order 0 (zero divide).
  Generators gen;
  gen.UniformState = 0.5;
  EXPECT_EQ(gen.RandomErlang(2, -1), 0);
  EXPECT_EQ(gen.RandomErlang(2, -1e-300), 0);
  EXPECT_EQ(gen.UniformState, 0.5);
  EXPECT_THROW(gen.RandomErlang(2, -3), UserError);
}

// The fast forms exist unless the build takes the plain arithmetic only.
#ifndef PETRILAB_PLAIN_ARITHMETIC

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(FastForms, UniformStepMatchesPlainArithmetic) {
  // States as the stream makes them (multiples of 2^-56), arbitrary doubles
  // of [0, 1) (the plain path for the first step), and the stream itself.
  std::mt19937_64 rng(12345);
  long mismatches = 0;
  for (int i = 0; i < 1500000; ++i) {
    const double grid = static_cast<double>(rng() >> 8) * 0x1p-56;
    const double any =
        std::ldexp(static_cast<double>((rng() >> 11) | (1ull << 52)), -53 - static_cast<int>(rng() % 60));
    for (double s : {grid, any})
      if (UniformStepFast(s) != UniformStepPlain(s)) ++mismatches;
  }
  double state = 0.5;
  for (int i = 0; i < 2000000; ++i) {
    const double next = UniformStepPlain(state);
    if (UniformStepFast(state) != next) ++mismatches;
    state = next;
  }
  for (double s : {0.0, 1.0, 0x1p-56, 1 - 0x1p-53, 0x1p-1074, 0.0625, 0.0625 - 0x1p-57})
    if (UniformStepFast(s) != UniformStepPlain(s)) ++mismatches;
  // Around the state whose quotient reaches 2^64 units, where the rounding
  // keeps even units from then on: 125 U = 793 * 2^53.
  const double edge = 793.0 / 125 / 8;
  for (double s = edge - 1e-10; s < edge + 1e-10; s = std::nextafter(s, 2.0))
    if (UniformStepFast(s) != UniformStepPlain(s)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

TEST(FastForms, LogMatchesLibraryLogl) {
  std::mt19937_64 rng(777);
  long mismatches = 0;
  auto check = [&](double u) {
    if (!SameBits(LogFast(u), LogPlain(u))) ++mismatches;
  };
  for (int i = 0; i < 3000000; ++i) check(static_cast<double>((rng() >> 11) + 1) * 0x1p-53);
  double state = 0.5;
  for (int i = 0; i < 1000000; ++i) check(state = UniformStepPlain(state));
  // Both sides of the switch to fyl2xp1 at |u - 1| = 0.29, and the ends.
  const double edge = static_cast<double>(1.0L - 0.29L);
  for (double u = edge; u < edge + 1e-12; u = std::nextafter(u, 2.0)) check(u);
  for (double u = edge; u > edge - 1e-12; u = std::nextafter(u, 0.0)) check(u);
  for (double u : {1.0, 1 - 0x1p-53, 0x1p-1074, 0x1p-1022, 0.5, 0.71, 0.7100000000000001}) check(u);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(LogFast(1.0), 0.0L);
  EXPECT_FALSE(std::signbit(LogFast(1.0)));
}

TEST(FastForms, LogEstimateIsCloseToTheX87Log) {
  // The draws count on the x87 logarithm lying within 2^-61 of the
  // estimate; it must stay well inside that, over the stream's values and
  // over doubles of every exponent.
  std::mt19937_64 rng(99);
  long failed = 0;
  double worst = 0;
  auto check = [&](double u) {
    double hi, lo;
    if (!LogEstimate(u, hi, lo)) {
      ++failed;
      return;
    }
    const long double exact = LogFast(u);
    const long double estimate = static_cast<long double>(hi) + lo;
    if (exact != 0) worst = std::max(worst, static_cast<double>(fabsl((exact - estimate) / exact)));
  };
  double state = 0.5;
  for (int i = 0; i < 2000000; ++i) check(state = UniformStepPlain(state));
  for (int i = 0; i < 1000000; ++i) check(static_cast<double>((rng() >> 11) + 1) * 0x1p-53);
  for (int i = 0; i < 300000; ++i)
    check(std::ldexp(static_cast<double>((rng() >> 11) | (1ull << 52)), -53 - static_cast<int>(rng() % 960)));
  for (double u = 1.0; u > 1 - 1e-12; u = std::nextafter(u, 0.0)) check(u);
  for (double edge : {0.5, 0.75, static_cast<double>(1.0L - 0.29L), 1 - 0x1p-8, 1 - 0x1p-9})
    for (double u = edge - 1e-13; u < edge + 1e-13; u = std::nextafter(u, 2.0)) check(u);
  EXPECT_EQ(failed, 0);
  EXPECT_LT(worst, 0x1p-62);
  double hi, lo;
  EXPECT_TRUE(LogEstimate(1.0, hi, lo));
  EXPECT_EQ(hi + lo, 0.0);
  EXPECT_FALSE(LogEstimate(0x1p-1074, hi, lo));
  EXPECT_FALSE(LogEstimate(0.0, hi, lo));
}

TEST(FastForms, ExtendedLogEstimateBracketsTheX87Log) {
  // The half-width must hold the x87 logarithm with room to spare, or an
  // Erlang sum could take an estimate that stores another value; most
  // sums must take it. Below 2^-64, where no draw of the stream comes, no
  // estimate is made.
  std::mt19937_64 rng(99);
  long outside = 0, ambiguous = 0, n = 0;
  auto check = [&](double u) {
    long double w;
    const long double e = LogEstimateExtended(u, w);
    const long double exact = LogFast(u);
    if (u < 0x1p-64) {
      if (!std::isinf(w)) ++outside;
      return;
    }
    ++n;
    if (!(fabsl(exact - e) <= w / 4)) ++outside;
    if (static_cast<double>(-3.5L + (e - w)) != static_cast<double>(-3.5L + (e + w))) ++ambiguous;
  };
  double state = 0.5;
  for (int i = 0; i < 4000000; ++i) check(state = UniformStepPlain(state));
  for (int i = 0; i < 2000000; ++i) check(static_cast<double>((rng() >> 11) + 1) * 0x1p-53);
  for (int i = 0; i < 300000; ++i)
    check(std::ldexp(static_cast<double>((rng() >> 11) | (1ull << 52)), -53 - static_cast<int>(rng() % 960)));
  for (int i = 0; i < 300000; ++i)
    check(std::ldexp(static_cast<double>((rng() >> 11) | (1ull << 52)), -53 - static_cast<int>(rng() % 12)));
  for (double u : {0x1p-64, std::nextafter(0x1p-64, 1.0), std::nextafter(0x1p-64, 0.0)}) check(u);
  for (double u = 1.0; u > 1 - 1e-12; u = std::nextafter(u, 0.0)) check(u);
  // Both sides of every interval boundary of the table.
  for (int j = 1; j < 512; ++j) {
    const double edge = 0.5 + j / 1024.0;
    for (double u = edge - 2e-14; u < edge + 2e-14; u = std::nextafter(u, 2.0)) check(u);
  }
  EXPECT_EQ(outside, 0);
  EXPECT_LT(static_cast<double>(ambiguous) / static_cast<double>(n), 0.01);
  long double w;
  EXPECT_EQ(LogEstimateExtended(1.0, w), 0.0L);
  EXPECT_EQ(w, 0.0L);
  LogEstimateExtended(0x1p-1074, w);
  EXPECT_TRUE(std::isinf(w));
  LogEstimateExtended(0.0, w);
  EXPECT_TRUE(std::isinf(w));
}

#endif  // PETRILAB_PLAIN_ARITHMETIC

TEST(FastForms, DelaysMatchThePlainArithmetic) {
  struct Case {
    double lambda, g;
    int draws;
  };
  // The Erlang sums, a million terms and more, up to the largest order.
  const Case cases[] = {{20000, 1, 400000},   {0.3, 1, 100000},   {20000, 0.02, 20000},
                        {800, 0.1666, 30000}, {0.5, 4, 100000},   {3, 0.333, 30000},
                        {7, 0.75, 50000},     {1e-3, 0.5, 30000}, {5, 0.001, 1000}};
  for (const Case& c : cases) {
    for (double start : {0.5, 0.0123456789}) {
      Generators gen;
      gen.UniformState = start;
      testing::PlainDraws plain{start};
      long mismatches = 0;
      for (int i = 0; i < c.draws; ++i)
        if (gen.RandomDelay(c.lambda, c.g, 1) != plain.Delay(c.lambda, c.g)) ++mismatches;
      EXPECT_EQ(mismatches, 0) << c.lambda << " " << c.g;
      EXPECT_EQ(gen.UniformState, plain.state);
    }
  }
}

TEST(FastForms, LawsCalledAloneMatchThePlainArithmetic) {
  Generators gen;
  gen.UniformState = 0.5;
  testing::PlainDraws plain{0.5};
  long mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    if (gen.RandomExponential(20000) != plain.Delay(20000, 1)) ++mismatches;
    if (gen.RandomErlang(800, 0.1666) != plain.Delay(800, 0.1666)) ++mismatches;
    if (gen.RandomHyperExponential(0.5, 4) != plain.Delay(0.5, 4)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(gen.UniformState, plain.state);
}

// The values a pcg64(seed, stream) stream gives, worked out from a raw
// pcg-cpp engine: the top 53 bits of each output times 2^-53, a zero skipped.
struct RawPcg64 {
  pcg64 engine;
  double Next() {
    for (;;)
      if (const std::uint64_t k = engine() >> 11; k != 0) return std::ldexp(static_cast<double>(k), -53);
  }
};

TEST(Pcg64, UniformValuesAreTheTop53BitsOfPcg64AndNeverZero) {
  for (const auto& [seed, stream] : {std::pair<std::uint64_t, std::uint64_t>{0, 0}, {42, 0}, {42, 7}, {~0ull, 3}}) {
    Pcg64Generators gen(seed, stream);
    RawPcg64 raw{pcg64(seed, stream)};
    double least = 1;
    for (int i = 0; i < 100000; ++i) {
      const double u = gen.RandomUniform();
      ASSERT_EQ(u, raw.Next()) << seed << " " << stream << " " << i;
      ASSERT_GT(u, 0);
      ASSERT_LT(u, 1);
      // 53 random bits: an integer multiple of 2^-53.
      ASSERT_EQ(std::ldexp(u, 53), std::floor(std::ldexp(u, 53)));
      least = std::min(least, u);
    }
    EXPECT_LT(least, 1e-4);  // the values reach down towards 0
  }
}

TEST(Pcg64, DoubleLogIsCloseToTheExtendedLog) {
  // Across the table's intervals and exponents, and next to 1, where the
  // logarithm is smallest.
  Pcg64Generators gen(8);
  double worst = 0;
  const auto check = [&worst](double u) {
    const long double exact = logl(static_cast<long double>(u));
    const double relative = static_cast<double>(fabsl((delay_draws::DoubleLog(u) - exact) / exact));
    worst = std::max(worst, relative);
  };
  for (int i = 0; i < 200000; ++i) check(gen.RandomUniform());
  for (int e = 1; e <= 53; ++e) check(std::ldexp(1.0, -e));
  for (int i = 1; i <= 1000; ++i) check(1 - std::ldexp(static_cast<double>(i), -53));
  EXPECT_LT(worst, 0x1p-44);
}

TEST(Pcg64, ReproducibleFromItsSeedAndStream) {
  Pcg64Generators a(2026, 1), b(2026, 1), otherStream(2026, 2), otherSeed(2027, 1);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) first.push_back(a.RandomDelay(3, 0.25, 1));
  int sameStream = 0, sameSeed = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(b.RandomDelay(3, 0.25, 1), first[static_cast<std::size_t>(i)]);
    sameStream += otherStream.RandomDelay(3, 0.25, 1) == first[static_cast<std::size_t>(i)];
    sameSeed += otherSeed.RandomDelay(3, 0.25, 1) == first[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(sameStream, 0);
  EXPECT_EQ(sameSeed, 0);
  // Seed starts over from the pair it is given and keeps it.
  a.Seed(2026, 1);
  EXPECT_EQ(a.RandomDelay(3, 0.25, 1), first[0]);
  EXPECT_EQ(a.SeedValue(), 2026u);
  EXPECT_EQ(a.StreamValue(), 1u);
}

TEST(Pcg64, SameLawsAndDrawOrderAsTheClassicStream) {
  // Every law takes as many values, in the same order, and computes the
  // same formula on them as the plain arithmetic of the classic laws, its
  // logarithms in double precision rather than extended.
  const std::pair<double, double> laws[] = {{20000, 1}, {0.3, 1},   {20000, 0.02}, {800, 0.1666},
                                            {0.5, 4},   {3, 0.333}, {7, 0.75},     {5, 0.001}};
  for (const auto& [lambda, g] : laws) {
    Pcg64Generators gen(11, 5);
    RawPcg64 raw{pcg64(11, 5)};
    long mismatches = 0;
    for (int i = 0; i < 5000; ++i) {
      const double delay = gen.RandomDelay(lambda, g, 1);
      const double plain = testing::PlainDelay([&raw] { return raw.Next(); }, lambda, g);
      if (!(std::fabs(delay - plain) <= 1e-13 * std::fabs(plain))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << lambda << " " << g;
    EXPECT_EQ(gen.RandomUniform(), raw.Next()) << lambda << " " << g;  // no value more or less
  }
  // A law that fails draws what it would before failing, then the message.
  Pcg64Generators gen(3);
  RawPcg64 raw{pcg64(3, 0)};
  EXPECT_THROW(gen.RandomDelay(0, 0.02, 1), UserError);
  for (int i = 0; i < 50; ++i) raw.Next();
  EXPECT_EQ(gen.RandomUniform(), raw.Next());
}

TEST(Seeding, ReproducibleAndInRange) {
  EXPECT_EQ(SeedFromInteger(42), SeedFromInteger(42));
  EXPECT_NE(SeedFromInteger(42), SeedFromInteger(43));
  for (std::uint64_t s : {0ull, 1ull, 42ull, ~0ull}) {
    const double u = SeedFromInteger(s);
    EXPECT_GE(u, 0);
    EXPECT_LT(u, 1);
  }
  const double c = ClockSeed();
  EXPECT_GE(c, 0);
  EXPECT_LT(c, 1);
}

}  // namespace
}  // namespace petrilab
