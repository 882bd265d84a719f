#pragma once
// Nets of any size for the benchmarks, built as sheets: a ring of rings (one
// token travelling through modules of a fork and a join) and independent
// token rings whose markings multiply.

#include "net/net_sheet.h"
#include "tree/reachability_tree.h"

namespace petrilab {

enum class RingOfRingsKind {
  // Per module p1..p4 and fork p1 -> p2 + p3, join p2 + p3 -> p4, pass p4 ->
  // next module's p1, all exponential (rates 1, 2, 4), each in its own
  // conflict group: 4 modules places, 3 modules transitions, 3 modules
  // markings.
  Timed,
  // The join instantaneous, and a fourth transition back p4 -> own p1 in
  // conflict with pass (shares 0,25 and 0,75): 4 modules transitions,
  // 2 modules markings (p2 + p3 is left at once).
  InstantJoinAndConflict,
};

// modules >= 2; the token starts in the first module's p1.
NetSheet RingOfRingsSheet(int modules, RingOfRingsKind kind = RingOfRingsKind::Timed);

// rings rings of length places each (length >= 2), one token in each ring's
// first place, transitions exponential (rate 1) each in its own conflict
// group: rings * length places and transitions, length^rings markings.
NetSheet TokenRingsSheet(int rings, int length);

// The sheet through its net file, read as a front end that takes nets of
// any size reads it: a net beyond what the engine takes fails with a
// UserError rather than at an assertion of the loading.
NetSheet ThroughNetFile(const NetSheet& sheet);

// Tree limits above every net here (the defaults are the windows').
inline constexpr TreeLimits BenchTreeLimits{1 << 30, 1 << 30};

}  // namespace petrilab
