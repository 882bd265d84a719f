#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "plain_draws.h"
#include "platform/error.h"
#include "support/nets.h"
#include "tree/reachability_tree.h"

namespace petrilab {
namespace {

using testing::MakeMarking;

// ---------------------------------------------------------------------------
// The run written the simple way, step by step, in plain x87 arithmetic (truncl,
// logl, bubble passes, linear searches, 1-based arrays): the reference that
// the engine's run must match bit for bit. Nets given to it must not fail.
class ReferenceRun {
public:
  ReferenceRun(const NetModel& net, const ReachableSet& rs, const ParameterTable& params, double state)
      : net_(net), rs_(rs), params_(params), draws_{state} {}

  SimulationResult Run(double endTime, double step) {
    step_ = step;
    SimulationResult r{};
    r.LastMarkingIndex = rs_.LastMarkingIndex;
    r.MarkingStatistics.resize(static_cast<std::size_t>(rs_.LastMarkingIndex) + 1);
    res_ = &r;
    for (auto& l : leave_) l = {};
    stop_ = false;
    count_ = 0;
    pcount_ = 0;
    Insert({0, 1, 0});
    Insert({endTime, 4, 0});
    now_ = 0;
    cur_ = net_.InitialMarking;
    do {
      const CalendarEvent e = cal_[1];
      for (int i = 2; i <= count_; ++i) cal_[i - 1] = cal_[i];
      --count_;
      if (e.Kind == 1) {
        next_ = cur_;
        prev_ = now_;
        now_ = e.Time;
        Settle();
        cur_ = next_;
      } else if (e.Kind == 3) {
        next_ = cur_;
        if (TransitionEnabled(net_, next_, e.Transition)) {
          prev_ = now_;
          now_ = e.Time;
          next_ = FireTransition(net_, next_, e.Transition);
          Settle();
          Record();
          cur_ = next_;
        }
      } else {
        now_ = e.Time;
        stop_ = true;
      }
    } while (count_ != 0 && !stop_);
    for (int k = 0; k <= rs_.LastMarkingIndex; ++k) {
      MarkingStats& s = r.MarkingStatistics[static_cast<std::size_t>(k)];
      s.ResidenceProbability = static_cast<double>(static_cast<long double>(s.ResidenceTime) / endTime);
    }
    r.LastEventTime = now_;
    return r;
  }
  double State() const { return draws_.state; }

private:
  const TransitionParameters& P(int t) const { return params_[static_cast<std::size_t>(t - 1)]; }

  double U() { return draws_.U(); }
  double Delay(double lambda, double g) { return draws_.Delay(lambda, g); }
  static bool Hits(double& acc, double share, double u) {
    const bool hit = acc <= u && acc + static_cast<long double>(share) >= u;
    acc = static_cast<double>(acc + static_cast<long double>(share));
    return hit;
  }
  bool FindCollision(int& g) const {
    bool found = false;
    for (int i = 1; i <= count_ - 1; ++i) {
      if (cal_[i].Kind != 3 || P(cal_[i].Transition).CollisionGroup == 0) continue;
      for (int j = i + 1; j <= count_; ++j)
        if (cal_[j].Kind == 3 && cal_[j].Time == cal_[i].Time &&
            P(cal_[j].Transition).CollisionGroup == P(cal_[i].Transition).CollisionGroup) {
          found = true;
          g = P(cal_[i].Transition).CollisionGroup;
        }
    }
    return found;
  }
  void Insert(const CalendarEvent& e) {
    cal_[++count_] = e;
    int winner = 0, c = 0;
    bool first = true;
    while (FindCollision(c)) {
      bool hit = false;
      do {
        const double u = U();
        double acc = 0;
        for (int i = 1; i <= count_; ++i)
          if (cal_[i].Kind == 3 && P(cal_[i].Transition).CollisionGroup == c &&
              Hits(acc, P(cal_[i].Transition).CollisionInterval, u)) {
            winner = cal_[i].Transition;
            hit = true;
          }
      } while (first && !hit);
      first = false;
      for (int i = 1; i <= count_; ++i)
        if (cal_[i].Kind == 3 && P(cal_[i].Transition).CollisionGroup == c && cal_[i].Transition != winner)
          cal_[i].Time = static_cast<double>(cal_[i].Time + static_cast<long double>(step_));
    }
    for (int i = 2; i <= count_; ++i)
      for (int j = count_ - 1; j >= i - 1; --j)
        if (cal_[j].Time > cal_[j + 1].Time) std::swap(cal_[j], cal_[j + 1]);
  }
  bool GroupScheduled(int t) const {
    for (int i = 1; i <= count_; ++i)
      if (cal_[i].Kind == 3 && P(cal_[i].Transition).ConflictGroup == P(t).ConflictGroup) return true;
    return false;
  }
  bool Scheduled(int t) const {
    for (int i = 1; i <= count_; ++i)
      if (cal_[i].Kind == 3 && cal_[i].Transition == t) return true;
    return false;
  }
  TransitionParameters TakePending() {
    const TransitionParameters r = pend_[1];
    for (int i = 2; i <= pcount_; ++i) pend_[i - 1] = pend_[i];
    --pcount_;
    return r;
  }
  bool FindConflict(int& g) const {
    bool found = false;
    for (int i = 1; i <= pcount_ - 1; ++i)
      for (int j = i + 1; j <= pcount_; ++j)
        if (pend_[i].ConflictGroup != 0 && pend_[j].ConflictGroup == pend_[i].ConflictGroup) {
          found = true;
          g = pend_[i].ConflictGroup;
        }
    return found;
  }
  void ResolveConflicts() {
    int c = 0;
    while (FindConflict(c)) {
      int winner = 0;
      while (winner == 0) {
        const double u = U();
        double acc = 0;
        for (int i = 1; i <= pcount_; ++i)
          if (pend_[i].ConflictGroup == c && Hits(acc, pend_[i].ConflictInterval, u)) winner = pend_[i].Number;
      }
      bool left = true;
      while (left) {
        int j = 1;
        while (j <= pcount_) {
          if (pend_[j].ConflictGroup == c) {
            std::swap(pend_[j], pend_[1]);
            TakePending();
          }
          ++j;
        }
        left = false;
        for (int i = 1; i <= pcount_; ++i) left = left || pend_[i].ConflictGroup == c;
      }
      pend_[++pcount_] = P(winner);
    }
  }
  void Settle() {
    if (MarkingIsDead(net_, next_)) {
      stop_ = true;
      return;
    }
    std::string label;
    next_ = FireInstantClosure(net_, next_, &label);
    for (int t = 1; t <= net_.TransitionCount; ++t)
      if (TransitionEnabled(net_, next_, t) && !Scheduled(t) && !GroupScheduled(t)) pend_[++pcount_] = P(t);
    if (pcount_ != 0) {
      ResolveConflicts();
      do {
        const TransitionParameters r = TakePending();
        const double d = Delay(r.Lambda, r.G);
        Insert({static_cast<double>(now_ + static_cast<long double>(d)), 3, r.Number});
      } while (pcount_ > 0);
    }
  }
  int Index(const Marking& m) const {
    int k = 0;
    while (!MarkingsEqual(net_, m, rs_.ReachableMarkings[static_cast<std::size_t>(k)])) ++k;
    return k;
  }
  void Record() {
    const int a = Index(cur_), b = Index(next_);
    res_->TransitionCounts.Set(a, b, res_->TransitionCounts.Count(a, b) + 1);
    MarkingStats& sa = res_->MarkingStatistics[static_cast<std::size_t>(a)];
    ++sa.Frequency;
    sa.ResidenceTime = static_cast<double>(sa.ResidenceTime + (static_cast<long double>(now_) - prev_));
    leave_[a].LastLeaveTime = now_;
    leave_[a].WasLeft = true;
    if (leave_[b].WasLeft) {
      MarkingStats& sb = res_->MarkingStatistics[static_cast<std::size_t>(b)];
      sb.ReturnTime = static_cast<double>(sb.ReturnTime + (static_cast<long double>(now_) - leave_[b].LastLeaveTime));
    }
    ++res_->AcceptedFirings;
  }

  const NetModel& net_;
  const ReachableSet& rs_;
  ParameterTable params_;
  testing::PlainDraws draws_;
  double step_ = 0;
  CalendarEvent cal_[CalendarCapacity + 2]{};
  int count_ = 0;
  TransitionParameters pend_[MaxTransitions + 2]{};
  int pcount_ = 0;
  double now_ = 0, prev_ = 0;
  Marking cur_{}, next_{};
  bool stop_ = false;
  SimulationResult* res_ = nullptr;
  LeaveRecord leave_[MaxMarkings]{};
};
// ---------------------------------------------------------------------------

bool SameResult(const SimulationResult& a, const SimulationResult& b) {
  if (a.LastMarkingIndex != b.LastMarkingIndex || a.AcceptedFirings != b.AcceptedFirings ||
      std::memcmp(&a.LastEventTime, &b.LastEventTime, sizeof(double)) != 0)
    return false;
  if (a.MarkingStatistics.size() != b.MarkingStatistics.size()) return false;
  for (std::size_t i = 0; i < a.MarkingStatistics.size(); ++i) {
    const auto& x = a.MarkingStatistics[i];
    const auto& y = b.MarkingStatistics[i];
    if (x.Frequency != y.Frequency || std::memcmp(&x.ResidenceTime, &y.ResidenceTime, sizeof(double)) != 0 ||
        std::memcmp(&x.ReturnTime, &y.ReturnTime, sizeof(double)) != 0 ||
        std::memcmp(&x.ResidenceProbability, &y.ResidenceProbability, sizeof(double)) != 0)
      return false;
  }
  return a.TransitionCounts == b.TransitionCounts;
}

// A small net: incidence rows per transition, all transitions timed unless
// listed, the parameter table as cell texts of rows 1..7.
struct SmallNet {
  NetModel net;
  ParameterTable params = ParameterTable(MaxTransitions);
  ReachableSet reachable;
};

SmallNet MakeSmallNet(std::vector<std::vector<int>> di, std::vector<std::vector<int>> dq, std::vector<int> m0,
                      std::vector<std::vector<int>> markings) {
  SmallNet s;
  s.net = testing::MakeNet(m0, di, dq);
  for (std::size_t t = 0; t < di.size(); ++t) {
    TransitionParameters& p = s.params[t];
    p.Number = static_cast<int>(t) + 1;
    p.ConflictGroup = static_cast<int>(t) + 1;  // no conflicts unless set
    p.ConflictInterval = 1;
    p.Lambda = 1;
    p.G = 1;
  }
  s.reachable.LastMarkingIndex = static_cast<int>(markings.size()) - 1;
  s.reachable.ReachableMarkings.resize(markings.size());
  for (std::size_t k = 0; k < markings.size(); ++k)
    s.reachable.ReachableMarkings[k].tokens.assign(markings[k].begin(), markings[k].end());
  return s;
}

SmallNet PingPong(double g2) {
  SmallNet s = MakeSmallNet({{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {1, 0}, {{1, 0}, {0, 1}});
  for (auto& p : s.params) p.ConflictInterval = 0.5;
  s.params[0].Lambda = s.params[1].Lambda = 20000;
  s.params[1].G = g2;
  return s;
}

std::string RunError(Simulation& sim, const SmallNet& s, double endTime) {
  try {
    sim.Run(s.net, s.reachable, s.params, endTime, 0.003);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

double D(long double x) { return static_cast<double>(x); }

TEST(Simulation, HandWorkedPingPong) {
  // lambda 1, g 1: each delay is -ln(u) of the next value from 0.5. Firings
  // at t1 (M0->M1), t2 (M1->M0), t3 (M0->M1); the next one would fall
  // after the end at 6.
  SmallNet s = MakeSmallNet({{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {1, 0}, {{1, 0}, {0, 1}});
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  sim.Run(s.net, s.reachable, s.params, 6, 0.003);
  const SimulationResult& r = sim.Result();

  const double d1 = D(-logl(0.14285714285714285)), d2 = D(-logl(0.12244897959183561)),
               d3 = D(-logl(0.20699708454794397)), d4 = D(-logl(0.2852977925634237));
  const double t1 = d1, t2 = D(t1 + static_cast<long double>(d2)), t3 = D(t2 + static_cast<long double>(d3));
  ASSERT_GT(D(t3 + static_cast<long double>(d4)), 6);
  ASSERT_LT(t3, 6);

  EXPECT_EQ(r.AcceptedFirings, 3);
  EXPECT_EQ(r.LastEventTime, 6);
  EXPECT_EQ(r.TransitionCounts.Count(0, 1), 2);
  EXPECT_EQ(r.TransitionCounts.Count(1, 0), 1);
  EXPECT_EQ(r.TransitionCounts.Count(0, 0) + r.TransitionCounts.Count(1, 1), 0);
  const auto& m0 = r.MarkingStatistics[0];
  const auto& m1 = r.MarkingStatistics[1];
  EXPECT_EQ(m0.Frequency, 2);
  EXPECT_EQ(m1.Frequency, 1);  // the last stay in M1 is not counted
  EXPECT_EQ(m0.ResidenceTime, D(t1 + (static_cast<long double>(t3) - t2)));
  EXPECT_EQ(m1.ResidenceTime, D(static_cast<long double>(t2) - t1));
  EXPECT_EQ(m0.ReturnTime, D(static_cast<long double>(t2) - t1));  // left at t1, back at t2
  EXPECT_EQ(m1.ReturnTime, D(static_cast<long double>(t3) - t2));  // left at t2, back at t3
  EXPECT_EQ(m0.ResidenceProbability, D(static_cast<long double>(m0.ResidenceTime) / 6));
  EXPECT_EQ(m1.ResidenceProbability, D(static_cast<long double>(m1.ResidenceTime) / 6));
  EXPECT_EQ(r.MarkingStatistics.size(), 2u);        // nothing beyond the numbered markings
  EXPECT_EQ(gen.UniformState, 0.2852977925634237);  // four delays drawn
}

TEST(Simulation, DisabledFiringEventIsDropped) {
  // T1 (P1->P2) and T2 (P1->P3) are both scheduled at the start; T1 fires
  // first at t1, T2's event at t2 finds P1 empty and changes nothing; T3
  // (P2->P1) brings the token back at t1 + d3, where T1 and T2 are
  // scheduled anew. The stay in M1 runs from t1, not from t2.
  SmallNet s = MakeSmallNet({{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {1, 0, 0},
                            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  const double d1 = D(-logl(0.14285714285714285)), d2 = D(-logl(0.12244897959183561)),
               d3 = D(-logl(0.20699708454794397));
  ASSERT_LT(d1, d2);
  const double t3 = D(d1 + static_cast<long double>(d3));
  sim.Run(s.net, s.reachable, s.params, t3 + 0.001, 0.003);
  const SimulationResult& r = sim.Result();
  EXPECT_EQ(r.AcceptedFirings, 2);
  EXPECT_EQ(r.TransitionCounts.Count(0, 1), 1);
  EXPECT_EQ(r.TransitionCounts.Count(1, 0), 1);
  EXPECT_EQ(r.MarkingStatistics[1].ResidenceTime, D(static_cast<long double>(t3) - d1));
  EXPECT_EQ(r.MarkingStatistics[0].ReturnTime, D(static_cast<long double>(t3) - d1));
}

TEST(Simulation, DeadMarkingEndsTheRun) {
  // From the start: nothing enabled, everything stays 0.
  {
    SmallNet s = MakeSmallNet({{1, 0}}, {{0, 1}}, {0, 0}, {{0, 0}});
    Generators gen;
    gen.UniformState = 0.5;
    Simulation sim(gen);
    sim.Run(s.net, s.reachable, s.params, 1000, 0.003);
    const SimulationResult& r = sim.Result();
    EXPECT_EQ(r.AcceptedFirings, 0);
    EXPECT_EQ(r.LastEventTime, 0);
    EXPECT_TRUE(SameResult(r, [] {
      SimulationResult z{};
      return z;
    }()));
    EXPECT_EQ(gen.UniformState, 0.5);
  }
  // After one firing into a dead marking: that firing is recorded, the run
  // stops at its time and the probability is still taken over the end time.
  {
    SmallNet s = MakeSmallNet({{1, 0}}, {{0, 1}}, {1, 0}, {{1, 0}, {0, 1}});
    Generators gen;
    gen.UniformState = 0.5;
    Simulation sim(gen);
    sim.Run(s.net, s.reachable, s.params, 1000, 0.003);
    const SimulationResult& r = sim.Result();
    const double d1 = D(-logl(0.14285714285714285));
    EXPECT_EQ(r.AcceptedFirings, 1);
    EXPECT_EQ(r.LastEventTime, d1);
    EXPECT_EQ(r.TransitionCounts.Count(0, 1), 1);
    EXPECT_EQ(r.MarkingStatistics[0].ResidenceTime, d1);
    EXPECT_EQ(r.MarkingStatistics[0].ResidenceProbability, D(static_cast<long double>(d1) / 1000));
    EXPECT_EQ(r.MarkingStatistics[1].Frequency, 0);
  }
}

TEST(Simulation, SelfLoopAndInstantClosure) {
  // T1 timed (P1 -> P2), T2 instantaneous (P2 -> P1): every firing returns
  // to M0 after the closure, so only [0][0] grows and M0's return time
  // grows by 0 each time.
  SmallNet s = MakeSmallNet({{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {1, 0}, {{1, 0}});
  s.net.SetInstantFlag(2, 1);
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  sim.Run(s.net, s.reachable, s.params, 100, 0.003);
  const SimulationResult& r = sim.Result();
  EXPECT_GT(r.AcceptedFirings, 50);
  EXPECT_EQ(r.TransitionCounts.Count(0, 0), r.AcceptedFirings);
  EXPECT_EQ(r.MarkingStatistics[0].Frequency, r.AcceptedFirings);
  EXPECT_EQ(r.MarkingStatistics[0].ReturnTime, 0);
  EXPECT_GT(r.MarkingStatistics[0].ResidenceTime, 90);
  EXPECT_LE(r.MarkingStatistics[0].ResidenceTime, 100);
}

TEST(Simulation, WholeRunsMatchTheReferenceBitForBit) {
  struct Case {
    std::string name;
    SmallNet net;
    double endTime;
    double state;
  };
  std::vector<Case> cases;
  cases.push_back({"exponential ping-pong", PingPong(1), 5, 0.5});
  cases.push_back({"Erlang ping-pong", PingPong(0.02), 5, 0.3});
  {
    const NetModel net = testing::SampleNet();
    SmallNet s;
    s.net = net;
    ReachabilityTree tree;
    tree.BuildReachabilityTree(net, s.reachable);
    StringGrid table(net.TransitionCount + 1, 8, 1, 1), dummy(1, 1);
    WriteSheetToGrids(SampleNetSheet(), dummy, table, dummy, dummy);
    s.params = ReadTransitionParameters(table, net.TransitionCount);
    cases.push_back({"sample net", s, 1000, 0.5});
    cases.push_back({"sample net, other start", s, 300, 0.987654321});
  }
  {
    // A conflict with uneven shares, hyperexponential, uniform, order-3 and
    // order-1 Erlang delays, and one collision group for all.
    SmallNet s = MakeSmallNet({{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {1, 0, 0},
                              {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const double lambda[] = {3, 5, 2, 7, 1}, g[] = {4, 0.333, 0.3333, 1, 0.75};
    const int conflict[] = {1, 1, 3, 4, 2};
    const double share[] = {0.3, 0.7, 0, 0, 1};
    for (std::size_t t = 0; t < 5; ++t) {
      s.params[t].Lambda = lambda[t];
      s.params[t].G = g[t];
      s.params[t].ConflictGroup = conflict[t];
      s.params[t].ConflictInterval = share[t];
      s.params[t].CollisionGroup = 1;
      s.params[t].CollisionInterval = 0.5;
    }
    cases.push_back({"mixed laws", s, 3000, 0.5});
  }
  for (const Case& c : cases) {
    Generators gen;
    gen.UniformState = c.state;
    Simulation sim(gen);
    sim.Run(c.net.net, c.net.reachable, c.net.params, c.endTime, 0.003);
    ReferenceRun ref(c.net.net, c.net.reachable, c.net.params, c.state);
    const SimulationResult expected = ref.Run(c.endTime, 0.003);
    EXPECT_GT(expected.AcceptedFirings, 100) << c.name;
    EXPECT_TRUE(SameResult(sim.Result(), expected)) << c.name;
    EXPECT_EQ(gen.UniformState, ref.State()) << c.name;

    // The statistics agree with each other.
    const SimulationResult& r = sim.Result();
    std::int64_t counts = 0, frequencies = 0;
    long double residence = 0, probability = 0;
    for (int a = 0; a <= r.LastMarkingIndex; ++a) {
      for (int b = 0; b <= r.LastMarkingIndex; ++b) counts += r.TransitionCounts.Count(a, b);
      frequencies += r.MarkingStatistics[static_cast<std::size_t>(a)].Frequency;
      residence += r.MarkingStatistics[static_cast<std::size_t>(a)].ResidenceTime;
      probability += r.MarkingStatistics[static_cast<std::size_t>(a)].ResidenceProbability;
    }
    EXPECT_EQ(counts, r.AcceptedFirings) << c.name;
    EXPECT_EQ(frequencies, r.AcceptedFirings) << c.name;
    EXPECT_LE(residence, c.endTime * (1 + 1e-12)) << c.name;
    EXPECT_GT(residence, c.endTime * 0.9) << c.name;
    EXPECT_LE(probability, 1 + 1e-12) << c.name;
  }
}

TEST(Simulation, TheRunsSettingPicksTheStreamAndEachStreamGoesOnByItself) {
  const auto counts = [](const Study& study) { return study.Runner().Result().TransitionCounts; };
  const auto prepare = [](Study& study) {
    study.LoadSheet(SampleNetSheet());
    study.BuildTree();
  };
  RunSettings classic{200, 0.003, 0, GeneratorKind::Classic};
  RunSettings pcg = classic;
  pcg.generator = GeneratorKind::Pcg64;

  Study a(0.5, 99);
  prepare(a);
  a.Simulate(classic);
  Study b(0.5, 99);
  prepare(b);
  b.Simulate(pcg);
  EXPECT_EQ(b.Random().UniformState, 0.5);  // the classic stream was not drawn from
  EXPECT_NE(counts(b), counts(a));
  EXPECT_GT(b.Runner().Result().AcceptedFirings, 100);
  // The same seed repeats the run; the classic stream then starts where a's did.
  Study c(0.5, 99);
  prepare(c);
  c.Simulate(pcg);
  EXPECT_EQ(counts(c), counts(b));
  EXPECT_EQ(c.Runner().Result().LastEventTime, b.Runner().Result().LastEventTime);
  c.Simulate(classic);
  EXPECT_EQ(counts(c), counts(a));
  // A second run on a stream goes on from where the first stopped, whatever
  // ran on the other stream in between.
  const TransitionCountTable firstPcg = counts(b);
  b.Simulate(pcg);
  c.Simulate(pcg);
  EXPECT_NE(counts(b), firstPcg);
  EXPECT_EQ(counts(c), counts(b));
}

TEST(Simulation, SampleNetStartConflict) {
  // The start of the sample net schedules T8, T11 and one of T3, T4, T7.
  const NetModel net = testing::SampleNet();
  ReachableSet reachable;
  ReachabilityTree tree;
  tree.BuildReachabilityTree(net, reachable);
  StringGrid table(net.TransitionCount + 1, 8, 1, 1), dummy(1, 1);
  WriteSheetToGrids(SampleNetSheet(), dummy, table, dummy, dummy);
  const ParameterTable params = ReadTransitionParameters(table, net.TransitionCount);
  EXPECT_EQ(params[2].ConflictGroup, 1);
  EXPECT_EQ(params[2].ConflictInterval, 0.6);
  EXPECT_EQ(params[7].ConflictGroup, 0);  // empty cell
  EXPECT_EQ(params[7].Lambda, 20000);
  EXPECT_EQ(params[7].G, 0.02);
  EXPECT_EQ(params[0].Lambda, 0);
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  sim.Run(net, reachable, params, 1000, 0.003);
  EXPECT_GT(sim.Result().AcceptedFirings, 100);
}

TEST(Simulation, FailuresKeepThePreviousResult) {
  struct Case {
    std::string name;
    std::function<void(SmallNet&)> change;
    double endTime;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"zero rate", [](SmallNet& s) { s.params[1].Lambda = 0; }, 100,
       "Таблица дополнительных значений, T2, «Лямда»: Floating point division by zero"},
      {"empty g", [](SmallNet& s) { s.params[1].G = 0; }, 100,
       "Таблица дополнительных значений, T2, «g»: Floating point division by zero"},
      {"a rate whose delays are beyond the double range", [](SmallNet& s) { s.params[1].Lambda = 4.9e-324; }, 100,
       "Таблица дополнительных значений, T2, «Лямда»: Floating point overflow"},
      // Delays near 1e307 and no end before the largest double.
      {"firing times beyond the double range", [](SmallNet& s) { s.params[1].Lambda = 1e-307; },
       std::numeric_limits<double>::max(), "Таблица дополнительных значений, T2, «Лямда»: Floating point overflow"},
      {"negative rate", [](SmallNet& s) { s.params[1].Lambda = -2; }, 100,
       "Таблица дополнительных значений, T2, «Лямда»: отрицательное значение"},
      {"order above 1000", [](SmallNet& s) { s.params[1].G = 0.0001; }, 100,
       "Таблица дополнительных значений, T2, «g»: порядок распределения Эрланга больше 1000"},
      {"zero end time", [](SmallNet&) {}, 0, InvalidOperationMessage},
      {"marking the tree did not number", [](SmallNet& s) { s.reachable.LastMarkingIndex = 0; }, 100,
       "Маркировка (0,1) не найдена среди маркировок дерева"},
      {"conflict shares",
       [](SmallNet& s) {
         s.params[0].ConflictGroup = s.params[1].ConflictGroup = 9;
         s.params[0].ConflictInterval = s.params[1].ConflictInterval = 0;
         for (int p = 1; p <= s.net.PlaceCount; ++p) s.net.SetIn(2, p, s.net.In(1, p));
       },
       100, "Конфликт в группе 9: сумма интервалов участников не больше 0"},
  };
  for (const Case& c : cases) {
    SmallNet good = MakeSmallNet({{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {1, 0}, {{1, 0}, {0, 1}});
    Generators gen;
    gen.UniformState = 0.5;
    Simulation sim(gen);
    sim.Run(good.net, good.reachable, good.params, 50, 0.003);
    const SimulationResult before = sim.Result();
    ASSERT_GT(before.AcceptedFirings, 10);
    SmallNet bad = good;
    c.change(bad);
    EXPECT_EQ(RunError(sim, bad, c.endTime), c.message) << c.name;
    EXPECT_TRUE(SameResult(sim.Result(), before)) << c.name;
  }
}

// A ring of `places` places passing one token, transition p moving it from
// place p to the next; after those `idle` transitions that never fire (they
// need two tokens), then a shortcut over one place from each of the first
// `shortcuts` places. With conflicts, ring step p and the shortcut from p
// share conflict group p (shares 0,7 and 0,3); without, every transition is
// in group 0, so any scheduled one holds all the others back. Marking k has
// the token in place k + 1.
struct RingNet {
  NetModel net;
  ParameterTable params;
  ReachableSet reachable;
};

RingNet MakeRing(int places, int idle, int shortcuts, bool conflicts) {
  RingNet r;
  const int n = places + idle + shortcuts;
  r.net.Resize(places, n);
  r.net.InitialMarking[1] = 1;
  r.params.resize(static_cast<std::size_t>(n));
  const auto next = [&](int p) { return p % places + 1; };
  for (int t = 1; t <= n; ++t) {
    TransitionParameters& p = r.params[static_cast<std::size_t>(t - 1)];
    p.Number = t;
    p.Lambda = 1 + t % 3;
    p.G = t % 5 == 0 ? 0.5 : 1;
    if (t <= places) {
      r.net.SetIn(t, t, 1);
      r.net.SetOut(t, next(t), 1);
      p.ConflictGroup = conflicts ? t : 0;
      p.ConflictInterval = 0.7;
    } else if (t <= places + idle) {
      r.net.SetIn(t, 1, 2);
      r.net.SetOut(t, 2, 1);
      p.ConflictGroup = conflicts ? 1000 + t : 0;
    } else {
      const int from = t - places - idle;
      r.net.SetIn(t, from, 1);
      r.net.SetOut(t, next(next(from)), 1);
      p.ConflictGroup = conflicts ? from : 0;
      p.ConflictInterval = 0.3;
      p.Lambda = 0.5;
      p.G = 1;
    }
  }
  r.reachable.ReachableMarkings.assign(static_cast<std::size_t>(places), Marking(places));
  for (int k = 0; k < places; ++k) r.reachable.ReachableMarkings[static_cast<std::size_t>(k)][k + 1] = 1;
  r.reachable.LastMarkingIndex = places - 1;
  return r;
}

TEST(Simulation, ANetWiderThanAWordRunsAsItsNarrowPart) {
  // 60 markings; 64 transitions fit one word, the same net with 66 idle
  // transitions between its ring and its shortcuts takes three. The idle
  // ones are never scheduled, so both runs draw the same values in the
  // same order and must agree bit for bit.
  for (const bool conflicts : {false, true}) {
    const RingNet narrow = MakeRing(60, 0, 4, conflicts), wide = MakeRing(60, 66, 4, conflicts);
    Generators classic;
    Pcg64Generators pcg;
    Simulation sim(classic);
    const auto run = [&](const RingNet& r, RandomSource random) {
      classic.UniformState = 0.5;
      pcg.Seed(7);
      sim.DrawFrom(random);
      sim.Run(r.net, r.reachable, r.params, 300, 0.003);
      return sim.Result();
    };
    for (const RandomSource random : {RandomSource(&classic), RandomSource(&pcg)}) {
      const SimulationResult a = run(narrow, random);
      const double afterNarrow = random.index() == 0 ? classic.UniformState : pcg.RandomUniform();
      const SimulationResult b = run(wide, random);
      const double afterWide = random.index() == 0 ? classic.UniformState : pcg.RandomUniform();
      EXPECT_GT(a.AcceptedFirings, 300) << conflicts;
      EXPECT_EQ(a.LastMarkingIndex, 59);
      EXPECT_TRUE(SameResult(a, b)) << conflicts << " " << random.index();
      EXPECT_EQ(afterNarrow, afterWide) << conflicts << " " << random.index();
    }
  }
}

TEST(Simulation, AWideRunCountsOnlyBetweenItsMarkingsAndRepeatsFromTheSameSeed) {
  const RingNet wide = MakeRing(60, 66, 4, false);
  const SmallNet small = PingPong(1);
  Generators classic;
  Pcg64Generators pcg(7);
  Simulation sim(classic);
  sim.DrawFrom(&pcg);
  sim.Run(wide.net, wide.reachable, wide.params, 300, 0.003);
  const SimulationResult first = sim.Result();
  std::vector<std::int64_t> leaves(60, 0);
  std::int64_t total = 0;
  for (const TransitionCountTable::Entry& e : first.TransitionCounts.Entries()) {
    ASSERT_GE(e.from, 0);
    ASSERT_LE(e.from, 59);
    ASSERT_GE(e.to, 0);
    ASSERT_LE(e.to, 59);
    ASSERT_GT(e.count, 0);
    // The ring moves the token one place on, a shortcut two.
    EXPECT_TRUE(e.to == (e.from + 1) % 60 || e.to == (e.from + 2) % 60) << e.from << "->" << e.to;
    leaves[static_cast<std::size_t>(e.from)] += e.count;
    total += e.count;
  }
  double residence = 0;
  for (std::size_t k = 0; k < 60; ++k) {
    EXPECT_EQ(leaves[k], first.MarkingStatistics[k].Frequency) << k;
    residence += first.MarkingStatistics[k].ResidenceTime;
  }
  EXPECT_EQ(total, first.AcceptedFirings);
  EXPECT_GT(first.AcceptedFirings, 300);
  EXPECT_GT(residence, 290);
  EXPECT_LE(residence, 300);

  // A run of another size in between leaves nothing behind.
  sim.Run(small.net, small.reachable, small.params, 1, 0.003);
  pcg.Seed(7);
  sim.Run(wide.net, wide.reachable, wide.params, 300, 0.003);
  EXPECT_TRUE(SameResult(sim.Result(), first));
}

TEST(Simulation, AFailureSaysAtWhichFiringAndTimeTheRunStopped) {
  // A ring of three places, each transition at rate 1. Each case fails at
  // the first firing (numbered Firing) that breaks something, at its time;
  // so the good run ended at that time has accepted the firings before it
  // (the end event goes before a firing of the same time).
  struct Case {
    std::string name;
    std::function<void(SmallNet&, Simulation&)> change;
    std::string message;
    bool namesACell;
  };
  const std::vector<Case> cases = {
      {"firing limit", [](SmallNet&, Simulation& sim) { sim.LimitFirings(300); },
       "Моделирование остановлено: достигнут предел числа срабатываний (300)", false},
      {"a marking without a number", [](SmallNet& s, Simulation&) { s.reachable.LastMarkingIndex = 1; },
       "Маркировка (0,0,1) не найдена среди маркировок дерева", false},
      {"a delay that cannot be drawn", [](SmallNet& s, Simulation&) { s.params[2].Lambda = 0; },
       "Таблица дополнительных значений, T3, «Лямда»: Floating point division by zero", true},
  };
  const auto ring = [] {
    return MakeSmallNet({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {1, 0, 0},
                        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  };
  for (const Case& c : cases) {
    SmallNet bad = ring();
    Generators gen;
    gen.UniformState = 0.5;
    Simulation sim(gen);
    c.change(bad, sim);
    std::optional<RunPlace> place;
    try {
      sim.Run(bad.net, bad.reachable, bad.params, 1e6, 0.003);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const UserError& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
      EXPECT_EQ(dynamic_cast<const CellError*>(&e) != nullptr, c.namesACell) << c.name;
      place = e.Place;
    }
    ASSERT_TRUE(place.has_value()) << c.name;
    ASSERT_GE(place->Firing, 2) << c.name;
    const SmallNet good = ring();
    gen.UniformState = 0.5;
    Simulation check(gen);
    check.Run(good.net, good.reachable, good.params, place->ModelTime, 0.003);
    EXPECT_EQ(check.Result().AcceptedFirings, place->Firing - 1) << c.name;
  }

  UserError located("x");
  EXPECT_EQ(located.Where(), "");
  located.Place = RunPlace{12.5, 3071};
  EXPECT_EQ(located.Where(), "при t = 12,5, срабатывание № 3071");
}

TEST(Simulation, ProgressIsReportedAndCanStopTheRun) {
  SmallNet s = PingPong(1);
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  std::vector<double> times;
  sim.Run(s.net, s.reachable, s.params, 2, 0.003, [&](double t) {
    times.push_back(t);
    return true;
  });
  const SimulationResult done = sim.Result();
  // About 40000 firings: one report per ProgressInterval events.
  EXPECT_NEAR(static_cast<double>(times.size()),
              static_cast<double>(done.AcceptedFirings) / Simulation::ProgressInterval, 2);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
  EXPECT_LE(times.back(), 2);

  int calls = 0;
  std::string message;
  try {
    sim.Run(s.net, s.reachable, s.params, 2, 0.003, [&](double) { return ++calls < 3; });
  } catch (const UserError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, RunStoppedMessage);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(SameResult(sim.Result(), done));
}

TEST(Simulation, ADroppedEventLeavingNoFiringEventSchedulesTheHeldBack) {
  // T1: P1 -> P2 (rate 1), T2: P1 -> P3 (rate 3), T3: P2 -> P1 (rate 2),
  // T4: P3 -> P1 (rate 5), all in conflict group 0. Whichever of T1 and T2
  // fires first, the other's event is dropped later, and the transition
  // that brings the token back was held back by it: without rescheduling
  // after the drop the run would stand still until the end.
  SmallNet s = MakeSmallNet({{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
                            {1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  const double rates[] = {1, 3, 2, 5};
  for (std::size_t t = 0; t < 4; ++t) {
    s.params[t].ConflictGroup = 0;
    s.params[t].Lambda = rates[t];
  }
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  sim.Run(s.net, s.reachable, s.params, 10000, 0.003);
  const SimulationResult& r = sim.Result();
  // Some 5000 cycles of two firings each.
  EXPECT_GT(r.AcceptedFirings, 5000);
  EXPECT_EQ(r.LastEventTime, 10000);
  EXPECT_GT(r.TransitionCounts.Count(1, 0), 1000);
  EXPECT_GT(r.TransitionCounts.Count(2, 0), 1000);
  // The stays, measured from the entries, cover the run up to its last firing.
  double total = 0;
  for (int k = 0; k < 3; ++k) total += r.MarkingStatistics[static_cast<std::size_t>(k)].ResidenceTime;
  EXPECT_GT(total, 9990);
  EXPECT_LE(total, 10000);
}

TEST(Simulation, RunsThatCannotEndStopWithAMessage) {
  struct Case {
    std::string name;
    double lambda, g;
    double endTime;
    std::int64_t limit;  // 0: none
    std::string message;
  };
  const std::string stall = "Модельное время не продвигается: за ";
  const std::vector<Case> cases = {
      {"firing limit", 1, 1, 1000, 5, "Моделирование остановлено: достигнут предел числа срабатываний (5)"},
      // The clock moves some 1e-300 a firing: it would take 10^300 firings.
      {"a clock that hardly moves", 1e300, 1, 1, 0, stall + "1048576 событий"},
      // Beyond one value an event the window is one of values drawn: 256
      // times 4096 of them (and the first window counts the event due).
      {"a clock that hardly moves, Erlang of order 1000", 1e300, 0.001, 1, 0, stall + "1281 событий"},
      {"a clock that hardly moves, hyperexponential", 1e300, 4, 1, 0, stall + "524289 событий"},
  };
  for (const Case& c : cases) {
    SmallNet s = MakeSmallNet({{1}}, {{1}}, {1}, {{1}});
    s.params[0].Lambda = c.lambda;
    s.params[0].G = c.g;
    Generators gen;
    gen.UniformState = 0.5;
    Simulation sim(gen);
    if (c.limit > 0) sim.LimitFirings(c.limit);
    const std::string message = RunError(sim, s, c.endTime);
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.name << ": " << message;
    EXPECT_EQ(sim.Result().AcceptedFirings, 0) << c.name;
    // However many values an event takes, the stop comes after a bounded
    // number of them.
    EXPECT_LE(sim.ValuesDrawnSoFar(), 2 * Simulation::StallWindow) << c.name;
  }
  // A run that needs exactly the limit ends normally.
  SmallNet s = MakeSmallNet({{1}}, {{1}}, {1}, {{1}});
  Generators gen;
  gen.UniformState = 0.5;
  Simulation sim(gen);
  sim.Run(s.net, s.reachable, s.params, 10, 0.003);
  const std::int64_t firings = sim.Result().AcceptedFirings;
  gen.UniformState = 0.5;
  sim.LimitFirings(firings);
  sim.Run(s.net, s.reachable, s.params, 10, 0.003);
  EXPECT_EQ(sim.Result().AcceptedFirings, firings);
}

}  // namespace
}  // namespace petrilab
