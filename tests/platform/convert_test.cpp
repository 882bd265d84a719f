#include "platform/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

TEST(StrToInt, AcceptsDecimalWithSign) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  for (const Case& c : {Case{"0", 0}, Case{"17", 17}, Case{"-5", -5}, Case{"+8", 8}, Case{"007", 7},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", std::numeric_limits<std::int32_t>::min()}})
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesEverythingElseWithTheText) {
  for (const char* text :
       {"", "-", "1,5", "1.0", " 1", "1 ", "abc", "0x10", "2147483648", "-2147483649", "99999999999999999999"}) {
    EXPECT_USER_ERROR(StrToInt(text), "'" + std::string(text) + "' is not a valid integer value");
  }
}

TEST(StrToFloat, AcceptsCommaPointSignAndExponent) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"0,003", 0.003}, Case{"0.003", 0.003}, Case{"1E-5", 1e-5}, Case{"2,5e3", 2500.0},
                        Case{"-0,5", -0.5}, Case{"+4", 4.0}, Case{"20000", 20000.0}, Case{",5", 0.5}, Case{"5,", 5.0},
                        Case{"1e+2", 100.0}, Case{"1e-400", 0.0}})
    EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(StrToFloat, RefusesMalformedEmptyAndOverflow) {
  for (const char* text : {"", ",", "-", "e5", "1e", "1,2,3", "1 ", "abc", "1e400", "1,5x", "inf", "nan"}) {
    EXPECT_USER_ERROR(StrToFloat(text), "'" + std::string(text) + "' is not a valid floating point value");
  }
}

TEST(FloatToStr, GeneralFormat) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.5, "0,5"}, Case{1000.0, "1000"}, Case{0.0001, "0,0001"},
        Case{9e-5, "9E-5"}, Case{1.5e20, "1,5E20"}, Case{-2.25, "-2,25"}, Case{1e15, "1E15"},
        Case{999999999999999.0, "999999999999999"}, Case{0.1 + 0.2, "0,3"}, Case{1.0 / 3.0, "0,333333333333333"},
        Case{123456.789, "123456,789"}, Case{-1.25e-7, "-1,25E-7"}})
    EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FloatToStr, ExtendedIsRoundedFromFullPrecision) {
  // 2/3 in extended precision rounds to ...667 at 15 digits either way; the
  // value below differs from its double rounding in the 16th digit.
  const long double x = 0.1234567890123455L;
  EXPECT_EQ(FloatToStr(x), "0,123456789012346");
  EXPECT_EQ(FloatToStr(static_cast<long double>(2.0L / 3.0L)), "0,666666666666667");
}

TEST(Convert, RoundTripsFormattedText) {
  for (double v : {0.003, 12.5, 1.0 / 7.0, 3.4e-9, 7.25e18})
    EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
}

TEST(StoreDouble, RoundsToNearestAndFaultsBeyondTheDoubleRange) {
  const long double max = std::numeric_limits<double>::max();
  const long double halfUlp = std::ldexp(1.0L, 1023 - 53);
  // Below half a unit past the largest double, the store rounds down to it.
  EXPECT_EQ(StoreDouble(max), std::numeric_limits<double>::max());
  EXPECT_EQ(StoreDouble(max + halfUlp / 2), std::numeric_limits<double>::max());
  EXPECT_EQ(StoreDouble(-(max + halfUlp / 2)), -std::numeric_limits<double>::max());
  EXPECT_EQ(StoreDouble(1.0L / 3), 1.0 / 3);
  for (long double beyond : {max + halfUlp, -(max + halfUlp), max * 2}) {
    EXPECT_USER_ERROR(StoreDouble(beyond), "Floating point overflow");
  }
}

TEST(StoreSum, GivesTheBitsOfTheExtendedSum) {
  const auto extended = [](double a, double b) { return StoreDouble(static_cast<long double>(a) + b); };
  // Where the two roundings part: the exact sum lies just below a midpoint
  // between doubles, so the extended sum rounds onto it and then to even.
  const double odd = 1 + 0x1p-52;
  EXPECT_EQ(StoreSum(odd, 0x1p-53 - 0x1p-70), 1 + 0x1p-51);
  EXPECT_EQ(StoreSum(odd, 0x1p-53 - 0x1p-70), extended(odd, 0x1p-53 - 0x1p-70));
  EXPECT_NE(odd + (0x1p-53 - 0x1p-70), 1 + 0x1p-51);  // the double sum differs there
  // Exact ties, powers of two, zero, subnormals, the range's end.
  const double cases[][2] = {{1, 0x1p-53},   {1, -0x1p-54},    {0x1p60, 1},    {0, 0},      {-0.0, 0},
                             {0x1p-1074, 0}, {5e-324, 5e-324}, {1e308, 7e307}, {2, -1e-300}};
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(StoreSum(c[0], c[1]), extended(c[0], c[1])) << c[0] << " " << c[1];
    } catch (const UserError&) {
      EXPECT_THROW(extended(c[0], c[1]), UserError);
    }
  }
  // Times and delays as a run adds them, and sums just off midpoints.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  long mismatches = 0;
  for (int i = 0; i < 1000000; ++i) {
    const double a = std::ldexp(unit(random), static_cast<int>(random() % 40) - 10);
    double b = std::ldexp(unit(random), static_cast<int>(random() % 60) - 50);
    if (i % 2 == 1) {
      // b close to half a unit of a, a little above or below.
      const double half = std::ldexp(1.0, std::ilogb(a) - 53);
      b = half + std::ldexp(static_cast<double>(static_cast<int>(random() % 64) - 32), std::ilogb(a) - 70);
    }
    if (StoreSum(a, b) != extended(a, b)) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace petrilab
