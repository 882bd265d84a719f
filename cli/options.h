#pragma once
// Option values that CLI11 alone would read too loosely: it takes "010" as
// 8, "0x10" as 16 and lets a number past the type's range through.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace petrilab::cli {

// text as a whole number in decimal digits only (no sign, blank or base
// prefix) from `from` to `to`; nullopt for anything else.
std::optional<std::uint64_t> ReadDecimal(const std::string& text, std::uint64_t from, std::uint64_t to);

// text as a whole number in decimal digits only (no sign, blank or base
// prefix; "010" is ten) from `from` to `to`; anything else is a
// CLI::ValidationError naming the option: "'0x10' is not a decimal integer
// from 1 to 1024".
std::uint64_t ParseDecimal(const std::string& option, const std::string& text, std::uint64_t from, std::uint64_t to);

// An option of a command read by ParseDecimal into value (from >= 0),
// which keeps its value when the option is not given.
template <class Integer>
CLI::Option* AddDecimalOption(CLI::App* command, const std::string& name, Integer& value, Integer from, Integer to,
                              const std::string& description) {
  static_assert(std::is_integral_v<Integer>);
  return command
      ->add_option_function<std::string>(
          name,
          [name, &value, from, to](const std::string& text) {
            value = static_cast<Integer>(
                ParseDecimal(name, text, static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(to)));
          },
          description)
      ->type_name("N in [" + std::to_string(from) + " - " + std::to_string(to) + "]");
}

}  // namespace petrilab::cli
