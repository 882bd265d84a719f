#pragma once
// A net larger than the parameter window's grids: 60 places, 40 transitions.
// Twenty modules in a ring; module i has places a_i, b_i, c_i (P3i-2..P3i)
// and transitions T2i-1: a_i -> b_i + 2 c_i, T2i: b_i + 2 c_i -> a_(i+1).
// Two tokens start in a_1 and a_11; T40 is instantaneous, so b_20 + 2 c_20
// is left at once. Every transition is exponential in a conflict group of
// its own.

#include <string>

#include "net/net_sheet.h"

namespace petrilab::testing {

inline constexpr int LargeModules = 20;
inline constexpr int LargePlaces = 3 * LargeModules;
inline constexpr int LargeTransitions = 2 * LargeModules;

inline NetSheet LargeNetSheet() {
  NetSheet s;
  s.places = LargePlaces;
  s.transitions = LargeTransitions;
  s.marking.assign(LargePlaces, "0");
  s.marking[0] = s.marking[3 * (LargeModules / 2)] = "1";
  s.di.assign(LargeTransitions, std::vector<std::string>(LargePlaces, "0"));
  s.dq = s.di;
  for (int i = 0; i < LargeModules; ++i) {
    const auto a = static_cast<std::size_t>(3 * i), b = a + 1, c = a + 2;
    const auto next = static_cast<std::size_t>(3 * ((i + 1) % LargeModules));
    const auto split = static_cast<std::size_t>(2 * i), join = split + 1;
    s.di[split][a] = "1";
    s.dq[split][b] = "1";
    s.dq[split][c] = "2";
    s.di[join][b] = "1";
    s.di[join][c] = "2";
    s.dq[join][next] = "1";
  }
  for (int t = 1; t <= LargeTransitions; ++t) {
    s.table[0].push_back(t == LargeTransitions ? "1" : "0");  // instantaneous
    s.table[1].push_back(std::to_string(t));                  // conflict group
    s.table[2].push_back("1");                                // conflict share
    s.table[3].push_back("");
    s.table[4].push_back("");
    s.table[5].push_back(t % 2 == 1 ? "2" : "1");  // rate
    s.table[6].push_back("1");
  }
  return s;
}

}  // namespace petrilab::testing
