#pragma once
// Nets for the tests: small nets written as rows of numbers, the built-in
// sample net loaded as the window loads it, and markings by their tokens.

#include <initializer_list>
#include <vector>

#include "net/net_model.h"
#include "net/net_sheet.h"
#include "study/study.h"

namespace petrilab::testing {

using Rows = std::vector<std::vector<int>>;

// di/dq: one row per transition, one entry per place; flags default to 0.
inline NetModel MakeNet(std::vector<int> initial, const Rows& di, const Rows& dq, std::vector<int> flags = {}) {
  NetModel net;
  net.Resize(static_cast<int>(initial.size()), static_cast<int>(di.size()));
  for (int p = 1; p <= net.PlaceCount; ++p) net.InitialMarking[p] = initial[static_cast<std::size_t>(p - 1)];
  for (std::size_t t = 0; t < di.size(); ++t) {
    const int row = static_cast<int>(t) + 1;
    for (std::size_t p = 0; p < initial.size(); ++p) {
      net.SetIn(row, static_cast<int>(p) + 1, di[t][p]);
      net.SetOut(row, static_cast<int>(p) + 1, dq[t][p]);
    }
    if (t < flags.size()) net.SetInstantFlag(row, flags[t]);
  }
  return net;
}

inline NetModel LoadSheet(const NetSheet& sheet) {
  Study study(0);
  study.LoadSheet(sheet);
  return study.Net();
}

inline NetModel SampleNet() { return LoadSheet(SampleNetSheet()); }

// Two places a token passes between, both transitions exponential (g2 the
// second one's g) at the given rates.
inline NetSheet PingPongSheet(const char* rate1 = "1", const char* rate2 = "2", const char* g2 = "1") {
  NetSheet sheet;
  sheet.places = sheet.transitions = 2;
  sheet.marking = {"1", "0"};
  sheet.table = {{{"0", "0"}, {"1", "2"}, {"1", "1"}, {"", ""}, {"", ""}, {rate1, rate2}, {"1", g2}}};
  sheet.di = {{"1", "0"}, {"0", "1"}};
  sheet.dq = {{"0", "1"}, {"1", "0"}};
  return sheet;
}

inline Marking MakeMarking(std::initializer_list<int> tokens) {
  Marking m;
  int p = 1;
  for (int v : tokens) m[p++] = v;
  return m;
}

}  // namespace petrilab::testing
