/*
 * Reads numbers typed by a user and writes numbers back as text, with the same result under any C
 * locale. StrToInt and StrToFloat check the whole text themselves and throw UserError quoting it;
 * FieldToInt and FieldToFloat run them and put the field's caption before the message. In the
 * other direction both FloatToStr overloads share one path that takes 15 rounded digits and lays
 * them out by decimal exponent. Nothing is kept between calls.
 */
#include "platform/convert.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/error.h"

namespace petrilab {

namespace {

// Compares characters directly: isdigit would be undefined for the negative char values that
// non-ASCII text can give.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw UserError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void ThrowNotReal(std::string_view text) {
  throw UserError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

// The digits are gathered in 64 bits and checked against the 32-bit range, so an overlong text is
// rejected and never wraps round.
std::int32_t StrToInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Catches both an empty text and a lone sign, which the loop below would otherwise read as 0.
  if (i == text.size()) ThrowNotInteger(text);
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) ThrowNotInteger(text);
    value = value * 10 + (text[i] - '0');
    // 2^31 itself must pass here, because "-2147483648" is valid; the range check after the sign
    // is applied rejects "2147483648". Stopping at this bound also keeps the next multiplication
    // by 10 far inside 64 bits.
    if (value > std::int64_t{1} << 31) ThrowNotInteger(text);
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    ThrowNotInteger(text);
  return static_cast<std::int32_t>(value);
}

double StrToFloat(std::string_view text) {
  // Check the grammar first and build the same number with a point, so
  // that from_chars (locale-free, correctly rounded) does the conversion.
  std::string normal;
  normal.reserve(text.size());
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A leading plus is dropped, since from_chars accepts only a minus there.
    if (text[i] == '-') normal.push_back('-');
    ++i;
  }
  int mantissaDigits = 0;
  // Counted so that the mantissa is 0.d1d2... times 10 to this power: "123" gives 3, "0,5" gives 0
  // and "0,05" gives -1. It is used only to tell overflow from underflow.
  int leadingExponent = 0;  // decimal position of the first non-zero digit
  bool seenNonZero = false;
  int integerDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits, ++integerDigits) {
    normal.push_back(text[i]);
    if (!seenNonZero && text[i] != '0') {
      seenNonZero = true;
      leadingExponent = 0;
    }
    if (seenNonZero) ++leadingExponent;
  }
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    normal.push_back('.');
    ++i;
    int fractionPosition = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
      normal.push_back(text[i]);
      --fractionPosition;
      if (!seenNonZero && text[i] != '0') {
        seenNonZero = true;
        leadingExponent = fractionPosition + 1;
      }
    }
  }
  // At least one digit is needed on either side of the separator: "5," and ",5" pass, "," and "-"
  // fail. It also keeps out "inf" and "nan", which from_chars would accept.
  if (mantissaDigits == 0) ThrowNotReal(text);
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normal.push_back('e');
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      normal.push_back(text[i]);
      ++i;
    }
    if (i == text.size()) ThrowNotReal(text);
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) ThrowNotReal(text);
      normal.push_back(text[i]);
      // The value stops growing once it has six digits, so a very long exponent cannot overflow.
      // All its digits still go into normal, and here only the size relative to leadingExponent
      // matters.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Without an exponent, trailing characters are still unread here, so "1,5x" and "1 " fail.
  if (i != text.size()) ThrowNotReal(text);

  double value = 0;
  const char* first = normal.data();
  const char* last = normal.data() + normal.size();
  auto [end, error] = std::from_chars(first, last, value);
  // from_chars gives the same code for too large and too small and leaves value alone. The decimal
  // position decides: "1e400" gives 1 + 400 > 0 and throws, "1e-400" gives 1 - 400 < 0 and becomes
  // zero with the sign of the text.
  if (error == std::errc::result_out_of_range) {
    // A magnitude below the smallest subnormal reads as zero, as the
    // platform does; anything too large is an overflow.
    if (seenNonZero && leadingExponent + exponent > 0) ThrowNotReal(text);
    return normal.front() == '-' ? -0.0 : 0.0;
  }
  if (error != std::errc() || end != last) ThrowNotReal(text);
  if (std::isinf(value)) ThrowNotReal(text);
  return value;
}

std::string FloatToStr(long double value) {
  assert(std::isfinite(value));
  // Negative zero compares equal too, so it prints without a sign.
  if (value == 0) return "0";
  // 15 significant digits, rounded from the full value. The mantissa's
  // separator depends on the C locale, so only its digits are read back.
  char buffer[64];
  // One digit before the separator and 14 after it make the 15. For 12.5 the digits left after
  // trimming zeros are "125" and the exponent is 1.
  std::snprintf(buffer, sizeof buffer, "%.14Le", value);
  std::string digits;
  bool negative = false;
  int exponent = 0;
  const char* p = buffer;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p)
    if (IsDigit(*p)) digits.push_back(*p);
  if (*p == 'e' || *p == 'E') exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (negative) out.push_back('-');
  // The exponent is taken after rounding, so a value that rounds up to 10^15 already gets the "E"
  // form. 0.00009 has exponent -5 and becomes "9E-5".
  if (exponent < -4 || exponent >= 15) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back(',');
      out.append(digits, 1);
    }
    out.push_back('E');
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    // An exponent of n means n + 1 integer digits. 1000 has digits "1" and length 4, so three
    // zeros are added; 12.5 has "125" and length 2, so it splits into "12" and "5".
    const std::size_t integerLength = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerLength) {
      out += digits;
      out.append(integerLength - digits.size(), '0');
    } else {
      out.append(digits, 0, integerLength);
      out.push_back(',');
      out.append(digits, integerLength);
    }
  } else {
    // For 0.05 the exponent is -2, so one zero goes between the comma and the digit.
    out += "0,";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

// Widening to long double is exact, so the digits are those of the double itself.
std::string FloatToStr(double value) { return FloatToStr(static_cast<long double>(value)); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::int32_t FieldToInt(std::string_view caption, std::string_view text) {
  try {
    return StrToInt(text);
  } catch (const UserError& e) {
    throw UserError("«" + std::string(caption) + "»: " + e.what());
  }
}

double FieldToFloat(std::string_view caption, std::string_view text) {
  try {
    return StrToFloat(text);
  } catch (const UserError& e) {
    throw UserError("«" + std::string(caption) + "»: " + e.what());
  }
}

// The teens must be tested before the last digit: 112 ends in 2 but takes many, because its last
// two digits are 12, while 22 takes few. The sign of n is ignored.
const char* RussianPlural(std::int64_t n, const char* one, const char* few, const char* many) {
  const std::int64_t lastTwo = (n < 0 ? -n : n) % 100;
  const std::int64_t last = lastTwo % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

}  // namespace petrilab
