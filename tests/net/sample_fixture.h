#pragma once
// The built-in sample net, loaded through the same grids the window uses.

#include "net/load_net.h"
#include "net/net_sheet.h"

namespace petrilab::testing {

inline NetModel LoadSheet(const NetSheet& sheet) {
  StringGrid marking(sheet.places, 2, 0, 1), table(sheet.transitions + 1, 8, 1, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1), dq(sheet.places + 1, sheet.transitions + 1, 1, 1);
  WriteSheetToGrids(sheet, marking, table, di, dq);
  NetModel net;
  net.PlaceCount = sheet.places;
  net.TransitionCount = sheet.transitions;
  LoadNetModel({marking, table, di, dq}, net);
  return net;
}

inline NetModel SampleNet() { return LoadSheet(SampleNetSheet()); }

inline Marking MakeMarking(std::initializer_list<int> tokens) {
  Marking m;
  int p = 1;
  for (int v : tokens) m[p++] = v;
  return m;
}

}  // namespace petrilab::testing
