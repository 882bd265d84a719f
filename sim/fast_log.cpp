// The tables of the draws' fast logarithm (sim/internal/fast_log.h).

#include "sim/internal/fast_log.h"

#ifndef PETRILAB_PLAIN_ARITHMETIC

namespace petrilab::fast_log {

// These entries are compiled in, while ExtendedLogs below is computed at start-up through LogFast.
const LogEntry LogTable[256] = {
#include "sim/internal/log_table.inc"
};

namespace {

constexpr long double Ln2 = 0.693147180559945309417232121458176568L;

ExtendedLogTable MakeExtendedLogTable() {
  ExtendedLogTable t;
  for (int j = 0; j < 512; ++j) {
    const double mid = 0.5 + (j + 0.5) / 1024.0;
    // For j = 0, 1024 / mid is about 2046.002, so f = 2046/1024. For j = 510 rounding would give
    // 1026/1024; using 1 makes ln f zero, so nothing cancels near u = 1.
    const double f = j >= 510 ? 1.0 : std::ldexp(std::nearbyint(std::ldexp(1.0 / mid, 10)), -10);
    const long double lf = LogFast(f);
    const double high = static_cast<double>(lf);
    t.reduction[static_cast<std::size_t>(j)] = {f, high, static_cast<double>(lf - high)};
  }
  for (int k = 0; k < 64; ++k) {
    const long double product = -(k * Ln2);
    const auto i = static_cast<std::size_t>(k);
    t.Ln2High[i] = static_cast<double>(product);
    t.Ln2Low[i] = static_cast<double>(product - t.Ln2High[i]);
  }
  return t;
}

}  // namespace

// Filled during dynamic initialization, so static initializers in other files must not depend on
// it.
const ExtendedLogTable ExtendedLogs = MakeExtendedLogTable();

}  // namespace petrilab::fast_log

#endif  // PETRILAB_PLAIN_ARITHMETIC
