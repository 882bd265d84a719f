#pragma once
// The one error type for what a user can cause: a bad cell, a bad file, a
// net that breaks a limit. Its message is the text a window or the command
// line shows as it stands. Internal invariants use assert instead.

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace petrilab {

// Where a run stood when it failed: its clock and the number of the
// accepted firing in progress (the firings accepted before it, plus one).
struct RunPlace {
  double ModelTime = 0;
  std::int64_t Firing = 0;
};

class UserError : public std::runtime_error {
public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}

  // Set by the run the error stopped; the message stays as it was raised.
  std::optional<RunPlace> Place;
  // "при t = 12,5, срабатывание № 3071"; empty without a Place.
  std::string Where() const;
};

// The system's reason for a failed file operation (errno): the usual ones
// in Russian (those of opening, and of writing: no space, too large, a
// read-only file system), the others as strerror gives them.
std::string SystemError(int error);

// The platform's floating-point faults. The arithmetic that could divide by
// zero or make a NaN checks first and throws these, so no infinity or NaN is
// ever stored.
[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowInvalidOperation();
[[noreturn, gnu::cold]] void ThrowOverflow();

inline constexpr const char* DivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* InvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* OverflowMessage = "Floating point overflow";

// An extended result rounded to nearest to the double it is stored as. A
// result that rounds beyond the double range is the platform's overflow
// fault, never an infinity.
inline double StoreDouble(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) [[unlikely]]
    ThrowOverflow();
  return stored;
}

// StoreDouble of the extended sum a + b. Unless the build takes the plain
// arithmetic only, it is worked out in double arithmetic where that gives
// the same bits: the rounded sum s and its exact error e (s + e = a + b)
// decide. Rounding a + b to 64 bits moves it by at most 2^-11 of half a
// unit of s, so with |e| below half a unit by more than that the extended
// sum rounds to s too. Near a midpoint between doubles, at a power of two
// (uneven neighbours), at zero, subnormals and beyond the range, the
// extended sum is taken.
inline double StoreSum(double a, double b) {
#ifndef PETRILAB_PLAIN_ARITHMETIC
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  constexpr std::uint64_t Exponent = std::uint64_t{0x7FF} << 52;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(s);
  const std::uint64_t exponent = bits & Exponent;
  if ((bits & ~(Exponent | std::uint64_t{1} << 63)) != 0 && exponent != 0 && exponent != Exponent) [[likely]] {
    const double halfUnit = std::bit_cast<double>(exponent) * 0x1p-53;
    if (std::fabs(e) < halfUnit * (1 - 0x1p-10)) return s;
  }
#endif
  return StoreDouble(static_cast<long double>(a) + b);
}

}  // namespace petrilab
