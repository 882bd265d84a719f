#pragma once
// The simulation run of a net as a continuous-time Markov chain. Between two
// events the run is fully described by its marking and by the transitions
// that hold a firing event, with the phase of each held clock: the current
// phase of an Erlang delay (a chain of exponential phases), the branch of a
// hyperexponential one. With these laws no two events ever share a time, so
// the chain's moves are exactly the run's events:
//  - a phase of a held clock ends: the next phase starts, or the event is
//    due;
//  - a due event of an enabled transition fires: the marking changes, the
//    run settles it (dead test, instantaneous closure, pending list of the
//    enabled transitions whose conflict group holds no event, conflicts
//    drawn by the shares, scheduling) and records the move;
//  - a due event of a disabled transition is dropped; when no firing event
//    is left after it, the run schedules from the current marking as a
//    marking change does.
// A state with no event left is where the run ends: a dead marking, or one
// whose instantaneous closure leaves nothing enabled.

#include <cstdint>
#include <functional>
#include <vector>

#include "net/net_model.h"
#include "sim/calendar.h"
#include "tree/reachability_tree.h"

namespace petrilab {

struct RunChain {
  std::int32_t LastMarkingIndex = 0;
  // Per state: the marking number, and whether the run ends there.
  std::vector<std::uint32_t> Marking;
  std::vector<std::uint8_t> Ends;
  // Moves to other states: entries Offsets[s] .. Offsets[s+1]-1 of Targets
  // and Rates. A move back into the same state (a firing that restores the
  // marking and the clocks) is left out: it does not change the chain.
  std::vector<std::size_t> Offsets;
  std::vector<std::uint32_t> Targets;
  std::vector<double> Rates;
  // Accepted firings of state s, self-moves included: entries
  // FiringOffsets[s] .. FiringOffsets[s+1]-1 of FiringMarking (the marking
  // number entered) and FiringRates.
  std::vector<std::size_t> FiringOffsets;
  std::vector<std::uint32_t> FiringMarking;
  std::vector<double> FiringRates;
  // The states the start event leaves the run in, with their probabilities.
  std::vector<std::pair<std::uint32_t, double>> Initial;

  std::size_t StateCount() const { return Marking.size(); }
};

// Builds the chain of everything the run can reach from the initial marking.
// Fails with UserError where the run would fail on a path it can take (a
// marking the tree did not number, a zero rate, a conflict whose shares add
// up to 0 or less or whose draw would miss for good, an endless
// instantaneous closure), for a uniform delay (g = 0,333, not a phase-type
// law; the message names the transition), and above stateLimit states.
// building, when given, is called every few thousand states with the count
// so far; false stops the build with UserError(ExactStoppedMessage).
RunChain BuildRunChain(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                       std::int64_t stateLimit, const std::function<bool(std::size_t)>& building = {});

inline constexpr const char* ExactStoppedMessage = "Решение прервано";

}  // namespace petrilab
