#pragma once
// The one error type for what a user can cause: a bad cell, a bad file, a
// net that breaks a limit. Its message is the text a window or the command
// line shows as it stands. Internal invariants use assert instead.

#include <cmath>
#include <stdexcept>
#include <string>

namespace petrilab {

class UserError : public std::runtime_error {
public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// The platform's floating-point faults. The arithmetic that could divide by
// zero or make a NaN checks first and throws these, so no infinity or NaN is
// ever stored.
[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowInvalidOperation();
[[noreturn, gnu::cold]] void ThrowOverflow();

inline constexpr const char* kDivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

// An extended result rounded to nearest to the double it is stored as. A
// result that rounds beyond the double range is the platform's overflow
// fault, never an infinity.
inline double StoreDouble(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) [[unlikely]]
    ThrowOverflow();
  return stored;
}

}  // namespace petrilab
