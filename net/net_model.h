#pragma once
// The net of a study and the operations on markings that the tree builder
// and the simulation share. Places and transitions are numbered from 1;
// place p is stored at position p-1, transition t at row t-1.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/limits.h"

namespace petrilab {

// Token counts of the places, place p at tokens[p-1]. 666 (OmegaTokens)
// stands for an unbounded place and is otherwise an ordinary number. A place
// beyond the stored ones reads as 0 tokens, so an empty marking is the
// all-zero one of any net; writing one stores the places up to it.
struct Marking {
  std::vector<std::int32_t> tokens;

  Marking() = default;
  explicit Marking(int places) : tokens(static_cast<std::size_t>(places), 0) {}

  std::int32_t& operator[](int place);
  std::int32_t operator[](int place) const {
    const auto i = static_cast<std::size_t>(place - 1);
    return i < tokens.size() ? tokens[i] : 0;
  }
};

// One arc of a transition: its place and weight (the DI or DQ entry).
struct Arc {
  std::int32_t place = 0;
  std::int32_t weight = 0;
};

// The dense matrices serve the grids; the sparse arcs (non-zero entries of
// places 1..PlaceCount, ascending place) serve enabling and firing. Every
// change goes through Resize and the setters, which keep both in step.
class NetModel {
public:
  // Read-only outside Resize; public fields so that callers read them as
  // they always have.
  std::int32_t PlaceCount = 0;       // >= 1 once the parameter window is set up
  std::int32_t TransitionCount = 0;  // >= 1
  Marking InitialMarking{};

  // Sets the counts. Entries of places and transitions dropped by a smaller
  // count are kept and come back with a larger one, as the grids keep their
  // hidden cells; new ones are 0. The initial marking stores every stored
  // place.
  void Resize(int places, int transitions);

  std::int32_t In(int t, int p) const { return in_[Index(t, p)]; }
  std::int32_t Out(int t, int p) const { return out_[Index(t, p)]; }
  bool IsInstant(int t) const { return InstantFlag(t) == 1; }
  std::int32_t InstantFlag(int t) const { return flags_[static_cast<std::size_t>(t - 1)]; }

  void SetIn(int t, int p, std::int32_t weight);   // DI[t][p]
  void SetOut(int t, int p, std::int32_t weight);  // DQ[t][p]
  void SetInstantFlag(int t, std::int32_t flag);   // 1 = instantaneous

  std::span<const Arc> Inputs(int t) const { return inputs_[static_cast<std::size_t>(t - 1)]; }
  std::span<const Arc> Outputs(int t) const { return outputs_[static_cast<std::size_t>(t - 1)]; }

  // The stored matrices, row t-1 of StoredPlaces() entries (for comparing
  // nets whole, hidden entries included).
  const std::vector<std::int32_t>& DI() const { return in_; }
  const std::vector<std::int32_t>& DQ() const { return out_; }
  const std::vector<std::int32_t>& InstantFlags() const { return flags_; }
  int StoredPlaces() const { return storedPlaces_; }

private:
  std::size_t Index(int t, int p) const;
  void Grow(int places, int transitions);
  void RebuildArcs(int t);

  int storedPlaces_ = 0;
  int storedTransitions_ = 0;
  std::vector<std::int32_t> in_;           // [(t-1) * storedPlaces_ + p-1]
  std::vector<std::int32_t> out_;          // likewise
  std::vector<std::int32_t> flags_;        // [t-1]
  std::vector<std::vector<Arc>> inputs_;   // [t-1]
  std::vector<std::vector<Arc>> outputs_;  // [t-1]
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
using ParameterTable = std::vector<TransitionParameters>;

// Agree in places 1..PlaceCount.
bool MarkingsEqual(const NetModel& net, const Marking& a, const Marking& b);
// A hash of places 1..PlaceCount: equal markings (MarkingsEqual) hash alike.
std::size_t HashMarking(const NetModel& net, const Marking& m);
// M[p] >= DI[t][p] for every place.
bool TransitionEnabled(const NetModel& net, const Marking& m, int t);
// No transition, timed or instantaneous, is enabled.
bool MarkingIsDead(const NetModel& net, const Marking& m);
// M - DI[t] + DQ[t]; does not test enabling.
Marking FireTransition(const NetModel& net, const Marking& m, int t);
// The same in place; m holds places 1..PlaceCount.
void FireTransitionInPlace(const NetModel& net, Marking& m, int t);
bool AnyInstantEnabled(const NetModel& net, const Marking& m);

// Fires instantaneous transitions (flag 1) in passes of ascending number
// until none is enabled; appends ", t<k>м" to *label for every firing when
// label is not null. A net whose instantaneous transitions would fire
// forever fails after MaxInstantPasses passes with a message naming the
// marking it started from.
Marking FireInstantClosure(const NetModel& net, const Marking& m, std::string* label);
// The same in place; start keeps a copy of where it started, for the message
// (copied by assignment, so storage of the size allocates nothing).
void FireInstantClosureInPlace(const NetModel& net, Marking& m, Marking& start, std::string* label);

// "0,0,1,W,...": every place 1..PlaceCount, 666 written "W".
std::string MarkingToText(const NetModel& net, const Marking& m);

}  // namespace petrilab
