#pragma once
// The net of a study and the operations on markings that the tree builder
// and the simulation share. Places and transitions are numbered from 1;
// place p is stored at position p-1, transition t at row t-1.

#include <array>
#include <cstdint>
#include <string>

#include "net/limits.h"

namespace petrilab {

// Token counts of the 20 places; only the first PlaceCount carry meaning.
// 666 (OmegaTokens) stands for an unbounded place and is otherwise an
// ordinary number.
struct Marking {
  std::array<std::int32_t, MaxPlaces> tokens{};

  std::int32_t& operator[](int place) { return tokens[static_cast<std::size_t>(place - 1)]; }
  std::int32_t operator[](int place) const { return tokens[static_cast<std::size_t>(place - 1)]; }
};

struct NetModel {
  std::int32_t PlaceCount = 0;                                           // 1..20 once the parameter window is set up
  std::int32_t TransitionCount = 0;                                      // 1..20
  std::array<std::array<std::int32_t, MaxPlaces>, MaxTransitions> DI{};  // [t-1][p-1]
  std::array<std::array<std::int32_t, MaxPlaces>, MaxTransitions> DQ{};  // [t-1][p-1]
  Marking InitialMarking{};
  std::array<std::int32_t, MaxTransitions> InstantFlags{};  // [t-1]; 1 = instantaneous

  std::int32_t In(int t, int p) const { return DI[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)]; }
  std::int32_t Out(int t, int p) const { return DQ[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)]; }
  bool IsInstant(int t) const { return InstantFlags[static_cast<std::size_t>(t - 1)] == 1; }
  std::int32_t InstantFlag(int t) const { return InstantFlags[static_cast<std::size_t>(t - 1)]; }
};

// A transition's row of the table of additional values, as numbers: the
// timing, conflict and collision settings the run reads.
struct TransitionParameters {
  std::int32_t Number = 0;
  std::int32_t Instant = 0;
  std::int32_t ConflictGroup = 0;
  double ConflictInterval = 0;
  std::int32_t CollisionGroup = 0;
  double CollisionInterval = 0;
  double Lambda = 0;
  double G = 0;
};

// Entry t-1 describes transition t.
using ParameterTable = std::array<TransitionParameters, MaxTransitions>;

// Agree in places 1..PlaceCount.
bool MarkingsEqual(const NetModel& net, const Marking& a, const Marking& b);
// M[p] >= DI[t][p] for every place.
bool TransitionEnabled(const NetModel& net, const Marking& m, int t);
// No transition, timed or instantaneous, is enabled.
bool MarkingIsDead(const NetModel& net, const Marking& m);
// M - DI[t] + DQ[t]; does not test enabling.
Marking FireTransition(const NetModel& net, const Marking& m, int t);
bool AnyInstantEnabled(const NetModel& net, const Marking& m);

// Fires instantaneous transitions (flag 1) in passes of ascending number
// until none is enabled; appends ", t<k>м" to *label for every firing when
// label is not null. A net whose instantaneous transitions would fire
// forever fails after MaxInstantPasses passes with a message naming the
// marking it started from.
Marking FireInstantClosure(const NetModel& net, const Marking& m, std::string* label);

// "0,0,1,W,...": every place 1..PlaceCount, 666 written "W".
std::string MarkingToText(const NetModel& net, const Marking& m);

}  // namespace petrilab
