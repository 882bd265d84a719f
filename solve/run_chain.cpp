#include "solve/run_chain.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"

namespace petrilab {

namespace {

// Per transition 0 = no event held; otherwise the held clock: phase 1..k of
// an Erlang delay of order k (k = 1 exponential), or 1 = slow and 2 = fast
// branch of a hyperexponential one.
using Slots = std::array<std::uint16_t, MaxTransitions>;

constexpr int MarkingBits = 6;  // numbers 0..50
static_assert(MaxMarkings <= 1 << MarkingBits);

// A run resolves a conflict many times; a draw that misses so often that it
// fails more than once in this many resolutions is a failing run.
constexpr double ConflictFailureBound = 1e-12;

// What a transition's delay law is as a clock of exponential phases.
struct Clock {
  enum class Kind { Phases, Hyper } kind = Kind::Phases;
  int phases = 1;
  double phaseRate = 0;
  double slowProbability = 0, slowRate = 0, fastRate = 0;
  // Why scheduling the transition fails, checked when the run would draw:
  // the problem, in the cell of refusalRow of the table of additional
  // values when that is not 0.
  std::string refusal;
  int refusalRow = 0;
  bool zeroDivide = false;
  int shift = 0, bits = 0;

  double CompletionRate(std::uint16_t slot) const {
    if (kind == Kind::Hyper) return slot == 1 ? slowRate : fastRate;
    return phaseRate;
  }
  bool Completes(std::uint16_t slot) const { return kind == Kind::Hyper || slot == phases; }
};

Clock ClockOf(const DelayLaw& law, int transition) {
  Clock c;
  if (const auto* fault = std::get_if<DelayFault>(&law)) {
    c.refusal = fault->message;
    if (fault->cause != DelayFault::Cause::None)
      c.refusalRow = fault->cause == DelayFault::Cause::Lambda ? LambdaRow : GRow;
    return c;
  }
  // A scale is -(mean of one phase). A mean beyond the double range is the
  // run's overflow when it draws; here it is refused in lambda's cell.
  bool overflow = false;
  const auto rate = [&overflow](const DelayScale& scale) {
    if (!std::isfinite(scale.high)) overflow = true;
    return static_cast<double>(-1.0L / scale.value);
  };
  const auto refuseOverflow = [&c] {
    c = Clock{};
    c.refusal = OverflowMessage;
    c.refusalRow = LambdaRow;
  };
  if (const auto* e = std::get_if<ExponentialLaw>(&law)) {
    c.phaseRate = rate(e->scale);
    c.bits = 1;
    if (overflow) refuseOverflow();
    return c;
  }
  if (const auto* e = std::get_if<ErlangLaw>(&law)) {
    c.phases = e->order;
    assert(c.phases >= 1);
    c.phaseRate = rate(e->scale);
    c.bits = std::bit_width(static_cast<unsigned>(c.phases));
    if (overflow) refuseOverflow();
    return c;
  }
  if (const auto* h = std::get_if<HyperExponentialLaw>(&law)) {
    c.kind = Clock::Kind::Hyper;
    c.bits = 2;
    c.slowProbability = h->p;
    if (h->slow) c.slowRate = rate(*h->slow);
    if (h->fast) c.fastRate = rate(*h->fast);
    if (overflow) refuseOverflow();
    // A branch without a scale fails when it is drawn; one of probability
    // 0 never is.
    c.zeroDivide = (!h->slow && h->p > 0) || (!h->fast && h->p < 1);
    return c;
  }
  assert(std::holds_alternative<UniformAfterErlangLaw>(law));
  c.refusal =
      "Переход T" + std::to_string(transition) + ": равномерное распределение задержки (g = 0,333) не решается точно";
  return c;
}

inline std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

class ChainBuilder {
public:
  ChainBuilder(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
               std::int64_t stateLimit, const std::function<bool(std::size_t)>& building)
      : net_(net), reachable_(reachable), parameters_(parameters), stateLimit_(stateLimit), building_(building) {}

  RunChain Build();

private:
  struct Step {
    bool known = false;
    bool dead = false;
    int next = 0;
  };
  struct Target {
    std::uint32_t state;
    double rate;
  };

  const Marking& MarkingOf(int k) const { return reachable_.ReachableMarkings[static_cast<std::size_t>(k)]; }
  int FindNumber(const Marking& m) const;
  [[noreturn]] void ThrowNotNumbered(const Marking& m) const;
  const Step& StepOf(int a, int t);
  TransitionMask HeldBack(const Slots& slots) const;
  const std::vector<std::pair<TransitionMask, double>>& ConflictOutcomes(TransitionMask pending);
  // Adds the states that scheduling pending from (marking, slots) leads to,
  // each with rate times its probability.
  void Schedule(int marking, const Slots& slots, TransitionMask pending, double rate, std::vector<Target>& out);
  void CheckSchedulable(int t) const;

  std::uint32_t StateOf(int marking, const Slots& slots);
  void Decode(std::uint32_t s, int& marking, Slots& slots) const;
  void Grow();

  const NetModel& net_;
  const ReachableSet& reachable_;
  const ParameterTable& parameters_;
  std::int64_t stateLimit_;
  const std::function<bool(std::size_t)>& building_;
  int last_ = 0;

  std::array<Clock, MaxTransitions> clocks_{};
  TransitionMask timed_ = 0;
  std::array<TransitionMask, MaxMarkings> enabled_{};
  // Per transition: every transition with the same conflict group value, 0
  // included (a held event holds all of them back).
  std::array<TransitionMask, MaxTransitions> sameGroup_{};
  std::array<std::array<Step, MaxTransitions>, MaxMarkings> steps_{};
  std::unordered_map<TransitionMask, std::vector<std::pair<TransitionMask, double>>> conflicts_;

  // Packed states, words_ 64-bit words each, and an open-addressing table
  // of state numbers + 1.
  int words_ = 1;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> table_;
  std::uint64_t tableMask_ = 0;
  std::vector<std::uint64_t> scratch_;

  RunChain chain_;
};

int ChainBuilder::FindNumber(const Marking& m) const {
  for (int k = 0; k <= last_; ++k)
    if (MarkingsEqual(net_, m, MarkingOf(k))) return k;
  return -1;
}

void ChainBuilder::ThrowNotNumbered(const Marking& m) const {
  throw UserError("Маркировка (" + MarkingToText(net_, m) + ") не найдена среди маркировок дерева");
}

const ChainBuilder::Step& ChainBuilder::StepOf(int a, int t) {
  Step& step = steps_[static_cast<std::size_t>(a)][static_cast<std::size_t>(t - 1)];
  if (step.known) return step;
  Marking m = FireTransition(net_, MarkingOf(a), t);
  // The run tests for a dead marking before the closure, as it settles.
  step.dead = MarkingIsDead(net_, m);
  if (!step.dead) m = FireInstantClosure(net_, m, nullptr);
  step.next = FindNumber(m);
  if (step.next < 0) ThrowNotNumbered(m);
  step.known = true;
  return step;
}

TransitionMask ChainBuilder::HeldBack(const Slots& slots) const {
  TransitionMask held = 0;
  for (int t = 1; t <= net_.TransitionCount; ++t)
    if (slots[static_cast<std::size_t>(t - 1)] != 0) held |= sameGroup_[static_cast<std::size_t>(t - 1)];
  return held;
}

// The pending list is the enabled transitions in ascending order. The
// conflicts are settled as the run settles them: the group of the last
// conflicting pair first, its members in list order laid end to end on
// [0, 1) by their shares (a later member wins where intervals overlap), a
// miss drawn again, then all members removed by exchange with the first
// entry (which reorders the rest) and the winner appended. Which group comes
// next and in which order its members stand does not depend on who won, so
// the outcomes are the products of the groups' winner probabilities.
const std::vector<std::pair<TransitionMask, double>>& ChainBuilder::ConflictOutcomes(TransitionMask pending) {
  auto found = conflicts_.find(pending);
  if (found != conflicts_.end()) return found->second;

  std::vector<int> list;
  for (TransitionMask m = pending; m != 0; m &= m - 1) list.push_back(std::countr_zero(m) + 1);
  auto group = [&](int t) { return parameters_[static_cast<std::size_t>(t - 1)].ConflictGroup; };
  auto share = [&](int t) { return parameters_[static_cast<std::size_t>(t - 1)].ConflictInterval; };

  std::vector<std::vector<std::pair<int, double>>> draws;
  TransitionMask decided = 0;
  while (true) {
    bool conflict = false;
    std::int32_t c = 0;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      const std::int32_t g = group(list[i]);
      if (g == 0) continue;
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (group(list[j]) == g) {
          conflict = true;
          c = g;
        }
    }
    if (!conflict) break;

    std::vector<int> members;
    double total = 0;
    for (int t : list)
      if (group(t) == c) {
        members.push_back(t);
        total = static_cast<double>(static_cast<long double>(total) + share(t));
      }
    if (total <= 0)
      throw UserError("Конфликт в группе " + std::to_string(c) + ": сумма интервалов участников не больше 0");

    // Member i covers [acc, acc + share]; acc is stored as a double after
    // each member, as the draw stores it.
    std::vector<long double> lo, hi, cuts{0.0L, 1.0L};
    double acc = 0;
    for (int t : members) {
      const long double end = static_cast<long double>(acc) + share(t);
      lo.push_back(acc);
      hi.push_back(end);
      for (long double x : {static_cast<long double>(acc), end})
        if (x > 0 && x < 1) cuts.push_back(x);
      acc = static_cast<double>(end);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<long double> wins(members.size(), 0.0L);
    long double covered = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const long double width = cuts[k + 1] - cuts[k];
      if (width <= 0) continue;
      const long double mid = (cuts[k] + cuts[k + 1]) / 2;
      for (std::size_t i = members.size(); i-- > 0;)
        if (lo[i] <= mid && hi[i] >= mid) {
          wins[i] += width;
          covered += width;
          break;
        }
    }
    // The run gives up after MaxDrawRepetitions misses in a row.
    if (covered <= 0 || MaxDrawRepetitions * std::log1p(-static_cast<double>(covered)) > std::log(ConflictFailureBound))
      throw UserError("Конфликт в группе " + std::to_string(c) + " не разрешился за " +
                      std::to_string(MaxDrawRepetitions) + " розыгрышей");
    std::vector<std::pair<int, double>> draw;
    for (std::size_t i = 0; i < members.size(); ++i)
      if (wins[i] > 0) draw.emplace_back(members[i], static_cast<double>(wins[i] / covered));
    draws.push_back(std::move(draw));
    for (int t : members) decided |= TransitionMask{1} << (t - 1);

    bool memberLeft = true;
    while (memberLeft) {
      for (std::size_t j = 1; j <= list.size(); ++j)
        if (group(list[j - 1]) == c) {
          std::swap(list[j - 1], list[0]);
          list.erase(list.begin());
        }
      memberLeft = std::any_of(list.begin(), list.end(), [&](int t) { return group(t) == c; });
    }
    // Stands for the winner: only its group matters to what follows.
    list.push_back(members.front());
  }

  std::vector<std::pair<TransitionMask, double>> outcomes{{pending & ~decided, 1.0}};
  for (const auto& draw : draws) {
    std::vector<std::pair<TransitionMask, double>> next;
    for (const auto& [mask, p] : outcomes)
      for (const auto& [t, q] : draw) next.emplace_back(mask | TransitionMask{1} << (t - 1), p * q);
    outcomes = std::move(next);
  }
  return conflicts_.emplace(pending, std::move(outcomes)).first->second;
}

void ChainBuilder::CheckSchedulable(int t) const {
  const Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
  if (c.refusalRow != 0) throw CellError(NetGridId::Table, t, c.refusalRow, c.refusal);
  if (!c.refusal.empty()) throw UserError(c.refusal);
  // A branch rate that rounds to 0 comes from a lambda too small for it.
  if (c.zeroDivide) throw CellError(NetGridId::Table, t, LambdaRow, DivisionByZeroMessage);
}

void ChainBuilder::Schedule(int marking, const Slots& slots, TransitionMask pending, double rate,
                            std::vector<Target>& out) {
  for (const auto& [scheduled, p] : ConflictOutcomes(pending)) {
    Slots next = slots;
    std::vector<int> hyper;
    for (TransitionMask m = scheduled; m != 0; m &= m - 1) {
      const int t = std::countr_zero(m) + 1;
      CheckSchedulable(t);
      next[static_cast<std::size_t>(t - 1)] = 1;
      if (clocks_[static_cast<std::size_t>(t - 1)].kind == Clock::Kind::Hyper) hyper.push_back(t);
    }
    // Every hyperexponential delay picks its branch on its own draw.
    const std::size_t combinations = std::size_t{1} << hyper.size();
    for (std::size_t branches = 0; branches < combinations; ++branches) {
      double q = p;
      for (std::size_t i = 0; i < hyper.size(); ++i) {
        const Clock& c = clocks_[static_cast<std::size_t>(hyper[i] - 1)];
        const bool fast = (branches >> i & 1) != 0;
        next[static_cast<std::size_t>(hyper[i] - 1)] = fast ? 2 : 1;
        q *= fast ? 1 - c.slowProbability : c.slowProbability;
      }
      if (q > 0) out.push_back({StateOf(marking, next), rate * q});
    }
  }
}

std::uint32_t ChainBuilder::StateOf(int marking, const Slots& slots) {
  const std::size_t w = static_cast<std::size_t>(words_);
  std::fill(scratch_.begin(), scratch_.end(), 0);
  scratch_[0] = static_cast<std::uint64_t>(marking);
  for (int t = 1; t <= net_.TransitionCount; ++t) {
    const Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
    const std::uint64_t v = slots[static_cast<std::size_t>(t - 1)];
    if (v == 0) continue;
    assert(c.bits > 0 && v < (std::uint64_t{1} << c.bits));
    const std::size_t word = static_cast<std::size_t>(c.shift / 64), bit = static_cast<std::size_t>(c.shift % 64);
    scratch_[word] |= v << bit;
    if (bit + static_cast<std::size_t>(c.bits) > 64) scratch_[word + 1] |= v >> (64 - bit);
  }
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < w; ++i) h = Mix(h ^ scratch_[i]);
  for (std::uint64_t pos = h & tableMask_;; pos = (pos + 1) & tableMask_) {
    const std::uint32_t entry = table_[pos];
    if (entry == 0) break;
    if (std::equal(scratch_.begin(), scratch_.end(), keys_.begin() + static_cast<std::ptrdiff_t>((entry - 1) * w)))
      return entry - 1;
  }
  const std::size_t count = chain_.Marking.size();
  if (static_cast<std::int64_t>(count) >= stateLimit_)
    throw UserError("Точный анализ: цепь прогона больше " + std::to_string(stateLimit_) +
                    " состояний, точное решение не строится");
  keys_.insert(keys_.end(), scratch_.begin(), scratch_.end());
  chain_.Marking.push_back(static_cast<std::uint8_t>(marking));
  chain_.Ends.push_back(std::all_of(slots.begin(), slots.end(), [](std::uint16_t v) { return v == 0; }));
  const std::uint32_t s = static_cast<std::uint32_t>(count);
  if (2 * (count + 1) > table_.size()) {
    Grow();
  } else {
    std::uint64_t pos = h & tableMask_;
    while (table_[pos] != 0) pos = (pos + 1) & tableMask_;
    table_[pos] = s + 1;
  }
  return s;
}

void ChainBuilder::Grow() {
  const std::size_t w = static_cast<std::size_t>(words_);
  table_.assign(std::max<std::size_t>(1024, 2 * table_.size()), 0);
  tableMask_ = table_.size() - 1;
  for (std::size_t s = 0; s < chain_.Marking.size(); ++s) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < w; ++i) h = Mix(h ^ keys_[s * w + i]);
    std::uint64_t pos = h & tableMask_;
    while (table_[pos] != 0) pos = (pos + 1) & tableMask_;
    table_[pos] = static_cast<std::uint32_t>(s + 1);
  }
}

void ChainBuilder::Decode(std::uint32_t s, int& marking, Slots& slots) const {
  const std::size_t w = static_cast<std::size_t>(words_);
  const std::uint64_t* key = keys_.data() + static_cast<std::size_t>(s) * w;
  marking = static_cast<int>(key[0] & ((1u << MarkingBits) - 1));
  slots = {};
  for (int t = 1; t <= net_.TransitionCount; ++t) {
    const Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
    if (c.bits == 0) continue;
    const std::size_t word = static_cast<std::size_t>(c.shift / 64), bit = static_cast<std::size_t>(c.shift % 64);
    std::uint64_t v = key[word] >> bit;
    if (bit + static_cast<std::size_t>(c.bits) > 64) v |= key[word + 1] << (64 - bit);
    slots[static_cast<std::size_t>(t - 1)] = static_cast<std::uint16_t>(v & ((std::uint64_t{1} << c.bits) - 1));
  }
}

RunChain ChainBuilder::Build() {
  last_ = reachable_.LastMarkingIndex;
  assert(last_ >= 0 && last_ < MaxMarkings);
  chain_.LastMarkingIndex = last_;

  // The laws are planned for every transition at the start, as the run's
  // calendar plans them; a law that cannot be drawn fails only when the
  // run would draw it.
  int shift = MarkingBits;
  for (int t = 1; t <= net_.TransitionCount; ++t) {
    const TransitionParameters& p = parameters_[static_cast<std::size_t>(t - 1)];
    Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
    if (net_.IsInstant(t)) continue;
    timed_ |= TransitionMask{1} << (t - 1);
    c = ClockOf(PlanDelay(p.Lambda, p.G, t), t);
    c.shift = shift;
    shift += c.bits;
    for (int u = 1; u <= net_.TransitionCount; ++u)
      if (parameters_[static_cast<std::size_t>(u - 1)].ConflictGroup == p.ConflictGroup)
        sameGroup_[static_cast<std::size_t>(t - 1)] |= TransitionMask{1} << (u - 1);
  }
  words_ = (shift + 63) / 64;
  scratch_.assign(static_cast<std::size_t>(words_), 0);
  Grow();
  for (int k = 0; k <= last_; ++k)
    for (int t = 1; t <= net_.TransitionCount; ++t)
      if (TransitionEnabled(net_, MarkingOf(k), t))
        enabled_[static_cast<std::size_t>(k)] |= TransitionMask{1} << (t - 1);

  // The start event settles the initial marking.
  const Slots none{};
  std::vector<Target> targets;
  const Marking& initial = net_.InitialMarking;
  if (MarkingIsDead(net_, initial)) {
    const int k = FindNumber(initial);
    if (k < 0) ThrowNotNumbered(initial);
    targets.push_back({StateOf(k, none), 1.0});
  } else {
    const Marking closed = FireInstantClosure(net_, initial, nullptr);
    const int k = FindNumber(closed);
    if (k < 0) ThrowNotNumbered(closed);
    const TransitionMask pending = enabled_[static_cast<std::size_t>(k)];
    if (pending == 0)
      targets.push_back({StateOf(k, none), 1.0});
    else
      Schedule(k, none, pending, 1.0, targets);
  }
  std::sort(targets.begin(), targets.end(), [](const Target& x, const Target& y) { return x.state < y.state; });
  for (const Target& x : targets) {
    if (!chain_.Initial.empty() && chain_.Initial.back().first == x.state)
      chain_.Initial.back().second += x.rate;
    else
      chain_.Initial.emplace_back(x.state, x.rate);
  }

  chain_.Offsets.push_back(0);
  chain_.FiringOffsets.push_back(0);
  std::vector<std::pair<int, double>> firings;
  // States are numbered in the order they are found, so walking the numbers
  // is a breadth-first search.
  for (std::uint32_t s = 0; s < chain_.Marking.size(); ++s) {
    if (building_ && s % 4096 == 0 && !building_(chain_.Marking.size())) throw UserError(ExactStoppedMessage);
    int a = 0;
    Slots slots{};
    Decode(s, a, slots);
    targets.clear();
    firings.clear();
    for (int t = 1; t <= net_.TransitionCount; ++t) {
      const std::uint16_t v = slots[static_cast<std::size_t>(t - 1)];
      if (v == 0) continue;
      const Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
      Slots next = slots;
      if (!c.Completes(v)) {
        next[static_cast<std::size_t>(t - 1)] = static_cast<std::uint16_t>(v + 1);
        targets.push_back({StateOf(a, next), c.phaseRate});
        continue;
      }
      const double rate = c.CompletionRate(v);
      next[static_cast<std::size_t>(t - 1)] = 0;
      if ((enabled_[static_cast<std::size_t>(a)] >> (t - 1) & 1u) != 0) {
        const Step step = StepOf(a, t);
        firings.emplace_back(step.next, rate);
        if (step.dead) {
          // The run stops here; the events still held no longer matter.
          targets.push_back({StateOf(step.next, none), rate});
          continue;
        }
        const TransitionMask pending = enabled_[static_cast<std::size_t>(step.next)] & ~HeldBack(next);
        if (pending == 0)
          targets.push_back({StateOf(step.next, next), rate});
        else
          Schedule(step.next, next, pending, rate, targets);
      } else if (next == none && enabled_[static_cast<std::size_t>(a)] != 0) {
        // The last firing event was dropped: the run schedules from the
        // current marking, so the transitions held back get their events.
        Schedule(a, next, enabled_[static_cast<std::size_t>(a)], rate, targets);
      } else {
        targets.push_back({StateOf(a, next), rate});
      }
    }

    std::sort(targets.begin(), targets.end(), [](const Target& x, const Target& y) { return x.state < y.state; });
    for (std::size_t i = 0; i < targets.size();) {
      double rate = 0;
      std::size_t j = i;
      for (; j < targets.size() && targets[j].state == targets[i].state; ++j) rate += targets[j].rate;
      if (targets[i].state != s) {
        chain_.Targets.push_back(targets[i].state);
        chain_.Rates.push_back(rate);
      }
      i = j;
    }
    chain_.Offsets.push_back(chain_.Targets.size());
    std::sort(firings.begin(), firings.end());
    for (std::size_t i = 0; i < firings.size();) {
      double rate = 0;
      std::size_t j = i;
      for (; j < firings.size() && firings[j].first == firings[i].first; ++j) rate += firings[j].second;
      chain_.FiringMarking.push_back(static_cast<std::uint8_t>(firings[i].first));
      chain_.FiringRates.push_back(rate);
      i = j;
    }
    chain_.FiringOffsets.push_back(chain_.FiringMarking.size());
  }
  if (building_ && !building_(chain_.Marking.size())) throw UserError(ExactStoppedMessage);
  return std::move(chain_);
}

}  // namespace

RunChain BuildRunChain(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                       std::int64_t stateLimit, const std::function<bool(std::size_t)>& building) {
  assert(net.TransitionCount >= 0 && net.TransitionCount <= MaxTransitions);
  return ChainBuilder(net, reachable, parameters, stateLimit, building).Build();
}

}  // namespace petrilab
