/*
 * Reads option values as plain decimal integers within a range: ReadDecimal answers nullopt for
 * anything else, and ParseDecimal turns that into a CLI11 error naming the option.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>

namespace petrilab::cli {

std::optional<std::uint64_t> ReadDecimal(const std::string& text, std::uint64_t from, std::uint64_t to) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // from_chars reads base 10 and reports a value past 2^64 - 1 as out of range.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // 18446744073709551616 passes the digit test but leaves value at 0, so with from = 0 only ec
  // turns it away.
  if (!digits || ec != std::errc{} || ptr != end || value < from || value > to) return std::nullopt;
  return value;
}

std::uint64_t ParseDecimal(const std::string& option, const std::string& text, std::uint64_t from, std::uint64_t to) {
  const auto value = ReadDecimal(text, from, to);
  if (!value)
    throw CLI::ValidationError(
        option, "'" + text + "' is not a decimal integer from " + std::to_string(from) + " to " + std::to_string(to));
  return *value;
}

}  // namespace petrilab::cli
