#pragma once
// Small nets written as rows of numbers, for the tree tests.

#include <initializer_list>
#include <vector>

#include "net/net_model.h"

namespace petrilab::testing {

using Rows = std::vector<std::vector<int>>;

// di/dq: one row per transition, one entry per place; flags default to 0.
inline NetModel MakeNet(std::vector<int> initial, const Rows& di, const Rows& dq, std::vector<int> flags = {}) {
  NetModel net;
  net.PlaceCount = static_cast<int>(initial.size());
  net.TransitionCount = static_cast<int>(di.size());
  for (int p = 1; p <= net.PlaceCount; ++p) net.InitialMarking[p] = initial[static_cast<std::size_t>(p - 1)];
  for (std::size_t t = 0; t < di.size(); ++t) {
    for (std::size_t p = 0; p < initial.size(); ++p) {
      net.DI[t][p] = di[t][p];
      net.DQ[t][p] = dq[t][p];
    }
    if (t < flags.size()) net.InstantFlags[t] = flags[t];
  }
  return net;
}

}  // namespace petrilab::testing
