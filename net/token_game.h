#pragma once
// Playing the token game on a copy of a net: fire an enabled transition,
// then every instantaneous one that becomes enabled, as a run does
// (FireInstantClosure); start again from the initial marking. The net the
// game was made from is never touched.

#include "net/net_model.h"

namespace petrilab {

class TokenGame {
public:
  explicit TokenGame(const NetModel& net) : net_(net), current_(net.InitialMarking) {}

  const NetModel& Net() const { return net_; }
  const Marking& Current() const { return current_; }
  bool Enabled(int t) const { return t >= 1 && t <= net_.TransitionCount && TransitionEnabled(net_, current_, t); }

  // Fires t and the instant closure after it; a transition that is not
  // enabled fires nothing. When the closure fails (instantaneous
  // transitions that would fire forever), its UserError goes on and the
  // marking stays as it was.
  void Fire(int t);
  void Reset() { current_ = net_.InitialMarking; }

private:
  NetModel net_;
  Marking current_;
};

}  // namespace petrilab
