#pragma once
// A study's net, tree and markings as a test sets them up by hand: a net
// built in code, or markings a tree never numbered. None of it is counted
// as a change.

#include "study/study.h"

namespace petrilab {

struct StudyInternals {
  static NetModel& Net(Study& study) { return study.net_; }
  static ReachabilityTree& Tree(Study& study) { return study.tree_; }
  static ReachableSet& Reachable(Study& study) { return study.reachable_; }
};

}  // namespace petrilab
