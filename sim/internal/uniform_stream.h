#pragma once
// Inside the engine: the step of the uniform stream and the access of the
// delay laws to the stream's state. Included by the generators' sources
// and by the tests and benchmarks that check the step; not part of the
// engine's interface.
//
// The plain step is the x87 arithmetic as the stream is defined (extended
// sum and quotient, truncl). Unless PETRILAB_PLAIN_ARITHMETIC is defined,
// the stream takes a fast form with the same bits: the step in exact
// integer arithmetic for states that are multiples of 2^-56 (every state
// after the first step), worked out one step ahead.

#include <cmath>
#include <cstdint>

#include "sim/generators.h"

namespace petrilab {

// Frac((1000 state + 999) / 7): 1000 state is exact in the 64-bit
// significand; the sum and the quotient are rounded to 64 bits, the
// fraction is exact, and only the store rounds to a double.
inline double UniformStepPlain(double state) {
  long double x = 1000.0L * static_cast<long double>(state) + 999.0L;
  x = x / 7.0L;
  x = x - truncl(x);
  return static_cast<double>(x);
}

#ifndef PETRILAB_PLAIN_ARITHMETIC

namespace uniform_grid {

// The uniform step on the grid of multiples of 2^-56. With u = U 2^-56,
// 1000u + 999 = 8a 2^-56 where a = 125 U + 999 * 2^53 < 2^64, so the sum is
// exact in the 64-bit significand. The quotient 8a / 7 = n + r/7 (n = 8
// (a div 7) + r = a + a div 7, r = a mod 7) lies in [2^63, 2^65) units:
// below 2^64 the significand keeps whole units and rounds up from r >= 4 (a
// seventh is never a tie); from 2^64 on (exactly when a div 7 >= 2^61) it
// keeps even units, and an odd n rounds up. The fraction is the low 56
// bits of the rounded quotient (arithmetic mod 2^64 keeps them), still to
// be rounded to a double by the store.
//
// The division is split so that it takes one multiplication and a shift:
// 999 * 2^53 = 7c + 6, so with b = 125 U + 6 (below 2^63) a div 7 = c + b
// div 7, a mod 7 = b mod 7 and n = b + b div 7 + 8c. b div 7 is the floor
// of b M / 2^66 for M = (2^66 + 6) / 7, as the excess 6b / (7 2^66) stays
// below a seventh while b < 2^66 / 6.
inline constexpr std::uint64_t GridC = ((std::uint64_t{999} << 53) - 6) / 7;
inline constexpr std::uint64_t Seventh = 0x924924924924924A;  // M
static_assert(GridC * 7 + 6 == std::uint64_t{999} << 53);
static_assert(static_cast<unsigned __int128>(Seventh) * 7 == (static_cast<unsigned __int128>(1) << 66) + 6);

inline std::uint64_t Fraction(std::uint64_t u) {
  const std::uint64_t b = 125 * u + 6;
  const std::uint64_t q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(b) * Seventh) >> 66);
  const std::uint64_t r = b - 7 * q;
  const std::uint64_t n = b + q + 8 * GridC;
  // Without a branch: which case holds is as good as random.
  const std::uint64_t big = 0 - static_cast<std::uint64_t>(q >= (std::uint64_t{1} << 61) - GridC);
  const std::uint64_t up = (n & 1 & big) | (static_cast<std::uint64_t>(r >= 4) & ~big);
  return (n + up) & ((std::uint64_t{1} << 56) - 1);
}

// A state in [0, 1] that is a multiple of 2^-56, as that multiple.
inline bool Of(double state, std::uint64_t& u) {
  const double scaled = state * 0x1p56;
  if (!(scaled >= 0 && scaled <= 0x1p56)) return false;
  u = static_cast<std::uint64_t>(scaled);
  return static_cast<double>(u) == scaled;
}

}  // namespace uniform_grid

// The same bits as UniformStepPlain, on the grid in integer arithmetic.
inline double UniformStepFast(double state) {
  std::uint64_t u;
  if (!uniform_grid::Of(state, u)) return UniformStepPlain(state);
  return static_cast<double>(uniform_grid::Fraction(u)) * 0x1p-56;
}

#endif  // PETRILAB_PLAIN_ARITHMETIC

// The stream of a Generators object as the delay laws draw it.
struct UniformStream {
  // The next value; it becomes g.UniformState.
  static double Next(Generators& g);
  // n values in stream order, each handed to draw(u): Next n times, with
  // the state kept in registers. draw must not throw (the state is written
  // back after the last value).
  template <class Draw>
  static void Take(Generators& g, int n, Draw&& draw);

#ifndef PETRILAB_PLAIN_ARITHMETIC
private:
  // UniformState as a multiple of 2^-56, with the step after it as an
  // integer, valid while UniformState still equals the shadow: a state set
  // from outside is followed all the same.
  static bool OnGrid(Generators& g) {
    if (g.UniformState == g.gridShadow_) return true;
    if (!uniform_grid::Of(g.UniformState, g.gridState_)) return false;
    g.gridShadow_ = g.UniformState;
    g.nextOnGrid_ = static_cast<double>(uniform_grid::Fraction(g.gridState_));
    return true;
  }
#endif
};

#ifdef PETRILAB_PLAIN_ARITHMETIC

inline double UniformStream::Next(Generators& g) { return g.UniformState = UniformStepPlain(g.UniformState); }

template <class Draw>
void UniformStream::Take(Generators& g, int n, Draw&& draw) {
  for (int i = 0; i < n; ++i) draw(Next(g));
}

#else

inline double UniformStream::Next(Generators& g) {
  if (!OnGrid(g)) return g.UniformState = UniformStepPlain(g.UniformState);
  // The value was worked out one step ahead, so a draw need not wait for
  // the step; the next one is worked out while the draw goes on.
  const double value = g.nextOnGrid_;
  g.gridState_ = static_cast<std::uint64_t>(value);
  g.nextOnGrid_ = static_cast<double>(uniform_grid::Fraction(g.gridState_));
  g.UniformState = g.gridShadow_ = value * 0x1p-56;
  return g.UniformState;
}

template <class Draw>
void UniformStream::Take(Generators& g, int n, Draw&& draw) {
  if (!OnGrid(g)) {
    for (int i = 0; i < n; ++i) draw(Next(g));
    return;
  }
  std::uint64_t grid = g.gridState_;
  double next = g.nextOnGrid_;
  double u = g.UniformState;
  for (int i = 0; i < n; ++i) {
    grid = static_cast<std::uint64_t>(next);
    u = next * 0x1p-56;
    next = static_cast<double>(uniform_grid::Fraction(grid));
    draw(u);
  }
  g.gridState_ = grid;
  g.nextOnGrid_ = next;
  g.UniformState = g.gridShadow_ = u;
}

#endif  // PETRILAB_PLAIN_ARITHMETIC

}  // namespace petrilab
