#pragma once
// Runs that Markov graphs are drawn from: the sample net, and a ring of
// places round which tokens move one way (8 places and 2 tokens reach the
// 36 markings C(9, 2)).

#include <string>

#include "graph/markov_run.h"
#include "net/load_net.h"
#include "net/net_sheet.h"
#include "platform/convert.h"
#include "study/study.h"
#include "support/nets.h"

namespace petrilab::testing {

// Transition Tk moves a token from Pk to Pk+1 (the last one back to P1);
// all tokens start in P1. Timed, each its own conflict group.
inline NetSheet RingSheet(int places, int tokens) {
  NetSheet sheet;
  sheet.places = sheet.transitions = places;
  sheet.marking.assign(static_cast<std::size_t>(places), "0");
  sheet.marking[0] = std::to_string(tokens);
  for (auto& row : sheet.table) row.assign(static_cast<std::size_t>(places), "");
  sheet.di.assign(static_cast<std::size_t>(places), std::vector<std::string>(static_cast<std::size_t>(places), "0"));
  sheet.dq = sheet.di;
  for (int t = 0; t < places; ++t) {
    const auto k = static_cast<std::size_t>(t);
    sheet.table[0][k] = "0";
    sheet.table[1][k] = std::to_string(t + 1);
    sheet.table[2][k] = "1";
    sheet.table[5][k] = "1";
    sheet.table[6][k] = "1";
    sheet.di[k][k] = "1";
    sheet.dq[k][static_cast<std::size_t>((t + 1) % places)] = "1";
  }
  return sheet;
}

// The tree and a run of the sheet from a fixed generator state.
struct StudyRun {
  StudyRun(const NetSheet& sheet, double endTime) {
    study.LoadSheet(sheet);
    study.BuildTree();
    study.Simulate(ReadRunSettings(FloatToStr(endTime), "0,003"));
  }

  MarkovRun Markov() const { return MakeMarkovRun(reachable.LastMarkingIndex, simulation.Result(), net, reachable); }

  Study study{0.5};
  const NetModel& net = study.Net();
  const ReachableSet& reachable = study.Reachable();
  const Simulation& simulation = study.Runner();
};

}  // namespace petrilab::testing
