/*
 * Builds benchmark nets as sheets of text cells, starting from an empty sheet and adding tokens,
 * arcs, rates and groups. Places and transitions are counted from 0 here, while the group numbers
 * written into the table start at 1. The table's row constants also count from 1, hence the - 1 at
 * each use.
 */
#include "bench/bench_nets.h"

#include <cassert>
#include <cstddef>
#include <string>

#include "net/net_file.h"

namespace petrilab {
namespace {

// A sheet of the given size with no arcs, no tokens, every transition timed
// with no group of either kind.
NetSheet EmptySheet(int places, int transitions) {
  NetSheet s;
  s.places = places;
  s.transitions = transitions;
  s.marking.assign(static_cast<std::size_t>(places), "0");
  for (auto& row : s.table) row.assign(static_cast<std::size_t>(transitions), "");
  s.table[InstantRow - 1].assign(static_cast<std::size_t>(transitions), "0");
  s.di.assign(static_cast<std::size_t>(transitions), std::vector<std::string>(static_cast<std::size_t>(places), "0"));
  s.dq = s.di;
  return s;
}

// Transition t (0-based) in conflict group `group` with that share.
void SetGroup(NetSheet& s, int t, int group, const char* share) {
  s.table[ConflictGroupRow - 1][static_cast<std::size_t>(t)] = std::to_string(group);
  s.table[ConflictIntervalRow - 1][static_cast<std::size_t>(t)] = share;
}

void SetExponential(NetSheet& s, int t, const char* rate) {
  s.table[LambdaRow - 1][static_cast<std::size_t>(t)] = rate;
  s.table[GRow - 1][static_cast<std::size_t>(t)] = "1";
}

// Both matrices are indexed by transition first, then place; the arc gets weight 1.
void AddArc(std::vector<std::vector<std::string>>& matrix, int t, int p) {
  matrix[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] = "1";
}

}  // namespace

NetSheet RingOfRingsSheet(int modules, RingOfRingsKind kind) {
  assert(modules >= 2);
  const bool conflicts = kind == RingOfRingsKind::InstantJoinAndConflict;
  const int perModule = conflicts ? 4 : 3;
  NetSheet s = EmptySheet(4 * modules, perModule * modules);
  s.marking[0] = "1";
  for (int m = 0; m < modules; ++m) {
    // Each module owns four consecutive places and perModule consecutive transitions, and the
    // modulo closes the ring. With 3 timed modules, the last one (m = 2) has p = 8, t = 6 and next
    // = 0.
    const int p = 4 * m, next = 4 * ((m + 1) % modules), t = perModule * m;
    const int fork = t, join = t + 1, pass = t + 2;
    AddArc(s.di, fork, p);
    AddArc(s.dq, fork, p + 1);
    AddArc(s.dq, fork, p + 2);
    AddArc(s.di, join, p + 1);
    AddArc(s.di, join, p + 2);
    AddArc(s.dq, join, p + 3);
    AddArc(s.di, pass, p + 3);
    AddArc(s.dq, pass, next);
    SetExponential(s, fork, "1");
    SetExponential(s, pass, "4");
    // Groups are numbered from 1 per module's first transition; pass and
    // back share one.
    SetGroup(s, fork, t + 1, "1");
    SetGroup(s, join, t + 2, "1");
    if (conflicts) {
      const int back = t + 3;
      // The join is marked instantaneous instead of getting a rate, so its lambda and g cells stay
      // blank.
      s.table[InstantRow - 1][static_cast<std::size_t>(join)] = "1";
      AddArc(s.di, back, p + 3);
      AddArc(s.dq, back, p);
      SetExponential(s, back, "4");
      // Both transitions take the token from p + 3, so their shares divide one choice and add up
      // to 1. Group t + 4 stays unused: the first module has groups 1 to 3, the second 5 to 7.
      SetGroup(s, pass, t + 3, "0,75");
      SetGroup(s, back, t + 3, "0,25");
    } else {
      SetExponential(s, join, "2");
      SetGroup(s, pass, t + 3, "1");
    }
  }
  return s;
}

NetSheet TokenRingsSheet(int rings, int length) {
  assert(rings >= 1 && length >= 2);
  NetSheet s = EmptySheet(rings * length, rings * length);
  for (int r = 0; r < rings; ++r) {
    s.marking[static_cast<std::size_t>(r * length)] = "1";
    for (int i = 0; i < length; ++i) {
      const int t = r * length + i;
      AddArc(s.di, t, t);
      // The modulo leads the last transition back to its own ring's first place. For length 3 and
      // r = 1, transition 5 takes from place 5 and puts into 3 + (2 + 1) % 3 = 3.
      AddArc(s.dq, t, r * length + (i + 1) % length);
      SetExponential(s, t, "1");
      SetGroup(s, t, t + 1, "1");
    }
  }
  return s;
}

NetSheet ThroughNetFile(const NetSheet& sheet) { return ParseNetFile(NetSheetToJson(sheet), AnyNetSize); }

}  // namespace petrilab
