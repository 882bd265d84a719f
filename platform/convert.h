#pragma once
// Text <-> number conversions with the platform's semantics: strict decimal
// integers, reals with a decimal comma (a point is accepted too), and the
// general real format (15 significant digits, comma, "E" notation outside
// 0,0001 <= |x| < 10^15). They do not depend on the C locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace petrilab {

// Optional sign and decimal digits, within 32 bits. Anything else fails with
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Optional sign, digits with an optional comma or point, optional exponent.
// Empty or malformed text or overflow fails with
// "'<text>' is not a valid floating point value". Correctly rounded.
double StrToFloat(std::string_view text);

// The same for the text of a window's field: a text that is not a number
// fails with "«<caption>»: " before the message above, naming the field.
std::int32_t FieldToInt(std::string_view caption, std::string_view text);
double FieldToFloat(std::string_view caption, std::string_view text);

// The general format: "0,5", "1000", "9E-5", "1,5E20", "0".
std::string FloatToStr(double value);
// The same for an 80-bit extended value, rounded to 15 digits from the full
// precision (not first rounded to double).
std::string FloatToStr(long double value);

std::string IntToStr(std::int64_t value);
// A Russian noun's form after the number n: one for 1, 21, 31.. (not 11),
// few for 2-4, 22-24.. (not 12-14), many for the rest.
const char* RussianPlural(std::int64_t n, const char* one, const char* few, const char* many);

}  // namespace petrilab
