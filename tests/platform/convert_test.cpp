#include "platform/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

TEST(StrToInt, AcceptsDecimalWithSign) {
  struct Case { const char* text; std::int32_t value; };
  for (const Case& c : {Case{"0", 0}, Case{"17", 17}, Case{"-5", -5}, Case{"+8", 8}, Case{"007", 7},
                        Case{"2147483647", 2147483647}, Case{"-2147483648", std::numeric_limits<std::int32_t>::min()}})
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesEverythingElseWithTheText) {
  for (const char* text : {"", "-", "1,5", "1.0", " 1", "1 ", "abc", "0x10", "2147483648", "-2147483649",
                           "99999999999999999999"}) {
    EXPECT_USER_ERROR(StrToInt(text), "'" + std::string(text) + "' is not a valid integer value");
  }
}

TEST(StrToFloat, AcceptsCommaPointSignAndExponent) {
  struct Case { const char* text; double value; };
  for (const Case& c : {Case{"0,003", 0.003}, Case{"0.003", 0.003}, Case{"1E-5", 1e-5}, Case{"2,5e3", 2500.0},
                        Case{"-0,5", -0.5}, Case{"+4", 4.0}, Case{"20000", 20000.0}, Case{",5", 0.5},
                        Case{"5,", 5.0}, Case{"1e+2", 100.0}, Case{"1e-400", 0.0}})
    EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(StrToFloat, RefusesMalformedEmptyAndOverflow) {
  for (const char* text : {"", ",", "-", "e5", "1e", "1,2,3", "1 ", "abc", "1e400", "1,5x", "inf", "nan"}) {
    EXPECT_USER_ERROR(StrToFloat(text), "'" + std::string(text) + "' is not a valid floating point value");
  }
}

TEST(FloatToStr, GeneralFormat) {
  struct Case { double value; const char* text; };
  for (const Case& c : {Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.5, "0,5"}, Case{1000.0, "1000"},
                        Case{0.0001, "0,0001"}, Case{9e-5, "9E-5"}, Case{1.5e20, "1,5E20"},
                        Case{-2.25, "-2,25"}, Case{1e15, "1E15"}, Case{999999999999999.0, "999999999999999"},
                        Case{0.1 + 0.2, "0,3"}, Case{1.0 / 3.0, "0,333333333333333"},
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

}  // namespace
}  // namespace petrilab
