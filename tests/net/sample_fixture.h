#pragma once
// The built-in sample net, loaded through the same grids the window uses.

#include "net/net_sheet.h"
#include "study/study.h"

namespace petrilab::testing {

inline NetModel LoadSheet(const NetSheet& sheet) {
  Study study(0);
  study.LoadSheet(sheet);
  return study.Net;
}

inline NetModel SampleNet() { return LoadSheet(SampleNetSheet()); }

inline Marking MakeMarking(std::initializer_list<int> tokens) {
  Marking m;
  int p = 1;
  for (int v : tokens) m[p++] = v;
  return m;
}

}  // namespace petrilab::testing
