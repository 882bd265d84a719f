#include "solve/run_chain.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "sim/run_rules.h"

namespace petrilab {

namespace {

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

  // A held clock's field in a state: 0 = no event held; otherwise phase
  // 1..k of an Erlang delay of order k (k = 1 exponential), or 1 = slow and
  // 2 = fast branch of a hyperexponential one.
  double CompletionRate(std::uint64_t phase) const {
    if (kind == Kind::Hyper) return phase == 1 ? slowRate : fastRate;
    return phaseRate;
  }
  bool Completes(std::uint64_t phase) const {
    return kind == Kind::Hyper || phase == static_cast<std::uint64_t>(phases);
  }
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

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A field of bits bits at bit shift of a packed state; it may straddle two
// words.
std::uint64_t FieldOf(const std::uint64_t* key, int shift, int bits) {
  const std::size_t word = static_cast<std::size_t>(shift / 64), bit = static_cast<std::size_t>(shift % 64);
  std::uint64_t v = key[word] >> bit;
  if (bit + static_cast<std::size_t>(bits) > 64) v |= key[word + 1] << (64 - bit);
  return v & ((std::uint64_t{1} << bits) - 1);
}

void SetFieldOf(std::uint64_t* key, int shift, int bits, std::uint64_t v) {
  assert(bits > 0 && v < (std::uint64_t{1} << bits));
  const std::size_t word = static_cast<std::size_t>(shift / 64), bit = static_cast<std::size_t>(shift % 64);
  const std::uint64_t ones = (std::uint64_t{1} << bits) - 1;
  key[word] = (key[word] & ~(ones << bit)) | v << bit;
  if (bit + static_cast<std::size_t>(bits) > 64) {
    const std::size_t high = 64 - bit;
    key[word + 1] = (key[word + 1] & ~(ones >> high)) | v >> high;
  }
}

// The transitions scheduled by one outcome of the conflict draws, in
// ascending order, and its probability.
struct Outcome {
  std::vector<int> scheduled;
  double probability = 1;
};

struct ListHash {
  std::size_t operator()(const std::vector<int>& list) const {
    std::uint64_t h = list.size();
    for (int t : list) h = Mix(h ^ static_cast<std::uint64_t>(t));
    return static_cast<std::size_t>(h);
  }
};

class ChainBuilder {
public:
  ChainBuilder(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
               std::int64_t stateLimit, const std::function<bool(std::size_t)>& building)
      : net_(net),
        reachable_(reachable),
        parameters_(parameters),
        stateLimit_(stateLimit),
        building_(building),
        numbers_(net, reachable) {}

  RunChain Build();

private:
  struct Step {
    bool known = false;
    bool dead = false;
    std::uint32_t next = 0;
  };
  struct Target {
    std::uint32_t state;
    double rate;
  };
  struct Held {
    int transition;
    std::uint64_t phase;
  };

  // The steps of the build, in order.
  void PlanClocks();
  void ListEnabled();
  void AddInitialStates();
  void AddMovesOf(std::uint32_t s);

  // What one held clock of the state loaded does next: a phase ends, or the
  // event is due and fires or is dropped.
  void AddMove(std::uint32_t a, const Held& held);
  void AddFiring(std::uint32_t a, int t, std::size_t entry, double rate);
  void AddDrop(std::uint32_t a, double rate);
  // Adds the states that scheduling pending from the state base leads to,
  // each with rate times its probability.
  void Schedule(const std::vector<std::uint64_t>& base, const std::vector<int>& pending, double rate);
  // The hyperexponential clocks of work_ take their branches, each on its
  // own draw.
  void AddBranches(double probability, double rate);
  const std::vector<Outcome>& ConflictOutcomes(const std::vector<int>& pending);
  void CheckSchedulable(int t) const;
  const Step& StepOf(std::uint32_t a, int t, std::size_t entry);

  const Marking& MarkingOf(std::uint32_t k) const { return reachable_.ReachableMarkings[k]; }
  const Clock& ClockFor(int t) const { return clocks_[static_cast<std::size_t>(t - 1)]; }
  std::int32_t GroupOf(int t) const { return parameters_[static_cast<std::size_t>(t - 1)].ConflictGroup; }
  // Marking a's entries of enabled_ and steps_: its enabled transitions in
  // ascending order.
  std::size_t EnabledBegin(std::uint32_t a) const { return enabledOffsets_[a]; }
  std::size_t EnabledEnd(std::uint32_t a) const { return enabledOffsets_[a + 1]; }
  // The entry of transition t among a's enabled ones, or -1.
  std::int64_t EnabledEntry(std::uint32_t a, int t) const;
  // The transitions enabled in b whose conflict group holds no event once
  // the event of `fired` is taken out of the state loaded.
  void PendingAfter(std::uint32_t b, int fired);
  void EnabledList(std::uint32_t a);

  // Packed states: the marking number in the low markingBits_ bits of word
  // 0, then the clock of every timed transition in its field.
  void SetMarking(std::vector<std::uint64_t>& key, std::uint32_t marking) const;
  void SetClock(std::vector<std::uint64_t>& key, int t, std::uint64_t phase) const;
  void ClearClocks(std::vector<std::uint64_t>& key) const;
  void LoadState(std::uint32_t s);
  std::uint32_t StateOf(const std::vector<std::uint64_t>& key);
  void Grow();
  void AppendMoves(std::uint32_t s);
  void AppendFirings();

  const NetModel& net_;
  const ReachableSet& reachable_;
  const ParameterTable& parameters_;
  std::int64_t stateLimit_;
  const std::function<bool(std::size_t)>& building_;
  MarkingNumbers numbers_;

  std::vector<Clock> clocks_;
  std::vector<int> timed_;
  // Per transition: its conflict group value numbered densely, 0 included
  // (a held event holds back every transition of its value); and per such
  // number the events the state loaded holds.
  std::vector<std::uint32_t> groupNumber_;
  std::vector<int> groupHeld_;
  std::vector<std::size_t> enabledOffsets_;
  std::vector<int> enabled_;
  std::vector<Step> steps_;
  std::unordered_map<std::vector<int>, std::vector<Outcome>, ListHash> conflicts_;

  int markingBits_ = 1;
  std::size_t words_ = 1;
  std::vector<std::uint64_t> keys_;
  // Open addressing: state numbers + 1, 0 for a free entry.
  std::vector<std::uint32_t> table_;
  std::uint64_t tableMask_ = 0;

  // The state whose moves are being added, and the work of its moves.
  std::vector<std::uint64_t> current_, next_, work_;
  std::vector<Held> held_;
  std::vector<int> pending_, hyper_;
  std::vector<std::uint64_t> branch_;
  std::vector<Target> targets_;
  std::vector<std::pair<std::uint32_t, double>> firings_;
  Marking closureStart_;

  RunChain chain_;
};

// The laws are planned for every transition at the start, as the run's
// calendar plans them; a law that cannot be drawn fails only when the run
// would draw it.
void ChainBuilder::PlanClocks() {
  const std::size_t n = static_cast<std::size_t>(net_.TransitionCount);
  clocks_.assign(n, Clock{});
  groupNumber_.assign(n, 0);
  std::unordered_map<std::int32_t, std::uint32_t> numbers;
  for (int t = 1; t <= net_.TransitionCount; ++t)
    groupNumber_[static_cast<std::size_t>(t - 1)] =
        numbers.emplace(GroupOf(t), static_cast<std::uint32_t>(numbers.size())).first->second;
  groupHeld_.assign(numbers.size(), 0);

  markingBits_ = std::max(1, static_cast<int>(std::bit_width(static_cast<std::uint32_t>(chain_.LastMarkingIndex))));
  int shift = markingBits_;
  for (int t = 1; t <= net_.TransitionCount; ++t) {
    if (net_.IsInstant(t)) continue;
    const TransitionParameters& p = parameters_[static_cast<std::size_t>(t - 1)];
    Clock& c = clocks_[static_cast<std::size_t>(t - 1)];
    c = ClockOf(PlanDelay(p.Lambda, p.G, t), t);
    c.shift = shift;
    shift += c.bits;
    timed_.push_back(t);
  }
  words_ = static_cast<std::size_t>((shift + 63) / 64);
  current_.assign(words_, 0);
  next_ = work_ = current_;
}

void ChainBuilder::ListEnabled() {
  const std::uint32_t markings = static_cast<std::uint32_t>(chain_.LastMarkingIndex) + 1;
  enabledOffsets_.assign(1, 0);
  for (std::uint32_t k = 0; k < markings; ++k) {
    for (int t = 1; t <= net_.TransitionCount; ++t)
      if (TransitionEnabled(net_, MarkingOf(k), t)) enabled_.push_back(t);
    enabledOffsets_.push_back(enabled_.size());
  }
  steps_.assign(enabled_.size(), Step{});
}

std::int64_t ChainBuilder::EnabledEntry(std::uint32_t a, int t) const {
  const auto begin = enabled_.begin() + static_cast<std::ptrdiff_t>(EnabledBegin(a));
  const auto end = enabled_.begin() + static_cast<std::ptrdiff_t>(EnabledEnd(a));
  const auto found = std::lower_bound(begin, end, t);
  return found != end && *found == t ? found - enabled_.begin() : -1;
}

void ChainBuilder::EnabledList(std::uint32_t a) {
  pending_.assign(enabled_.begin() + static_cast<std::ptrdiff_t>(EnabledBegin(a)),
                  enabled_.begin() + static_cast<std::ptrdiff_t>(EnabledEnd(a)));
}

void ChainBuilder::PendingAfter(std::uint32_t b, int fired) {
  const std::uint32_t firedGroup = groupNumber_[static_cast<std::size_t>(fired - 1)];
  pending_.clear();
  for (std::size_t e = EnabledBegin(b); e < EnabledEnd(b); ++e) {
    const std::uint32_t g = groupNumber_[static_cast<std::size_t>(enabled_[e] - 1)];
    if (groupHeld_[g] - (g == firedGroup ? 1 : 0) == 0) pending_.push_back(enabled_[e]);
  }
}

const ChainBuilder::Step& ChainBuilder::StepOf(std::uint32_t a, int t, std::size_t entry) {
  Step& step = steps_[entry];
  if (step.known) return step;
  Marking m = FireTransition(net_, MarkingOf(a), t);
  step.dead = SettleMarking(net_, m, closureStart_);
  const std::int64_t next = numbers_.Find(m);
  if (next < 0) numbers_.ThrowNotNumbered(m);
  step.next = static_cast<std::uint32_t>(next);
  step.known = true;
  return step;
}

// The pending list is the enabled transitions in ascending order. The
// conflicts are settled as the run settles them (see run_rules.h). Which
// group comes next and in which order its members stand does not depend on
// who won, so the outcomes are the products of the groups' winner
// probabilities.
const std::vector<Outcome>& ChainBuilder::ConflictOutcomes(const std::vector<int>& pending) {
  auto found = conflicts_.find(pending);
  if (found != conflicts_.end()) return found->second;

  const auto group = [this](int t) { return GroupOf(t); };
  const auto share = [this](int t) { return parameters_[static_cast<std::size_t>(t - 1)].ConflictInterval; };
  std::vector<int> list = pending;
  std::vector<std::vector<std::pair<int, double>>> draws;
  std::vector<std::int32_t> decided;
  std::int32_t c = 0;
  while (FindConflict(std::span<const int>(list), group, c)) {
    ConflictShareTotal(std::span<const int>(list), group, share, c);
    const ShareOdds odds = DrawOdds(std::span<const int>(list), group, share, c);
    CheckConflictResolves(c, odds.covered);
    std::vector<int> members;
    for (int t : list)
      if (group(t) == c) members.push_back(t);
    std::vector<std::pair<int, double>> draw;
    for (std::size_t i = 0; i < members.size(); ++i)
      if (odds.wins[i] > 0) draw.emplace_back(members[i], static_cast<double>(odds.wins[i] / odds.covered));
    draws.push_back(std::move(draw));
    decided.push_back(c);

    std::size_t count = list.size();
    RemoveConflictGroup(list.data(), count, group, c);
    list.resize(count);
    // Stands for the winner: only its group matters to what follows.
    list.push_back(members.front());
  }

  std::vector<Outcome> outcomes(1);
  for (int t : pending)
    if (std::find(decided.begin(), decided.end(), group(t)) == decided.end()) outcomes[0].scheduled.push_back(t);
  for (const auto& draw : draws) {
    std::vector<Outcome> next;
    for (const Outcome& o : outcomes)
      for (const auto& [t, q] : draw) {
        Outcome won{o.scheduled, o.probability * q};
        won.scheduled.insert(std::lower_bound(won.scheduled.begin(), won.scheduled.end(), t), t);
        next.push_back(std::move(won));
      }
    outcomes = std::move(next);
  }
  return conflicts_.emplace(pending, std::move(outcomes)).first->second;
}

void ChainBuilder::CheckSchedulable(int t) const {
  const Clock& c = ClockFor(t);
  if (c.refusalRow != 0) throw CellError(NetGridId::Table, t, c.refusalRow, c.refusal);
  if (!c.refusal.empty()) throw UserError(c.refusal);
  // A branch rate that rounds to 0 comes from a lambda too small for it.
  if (c.zeroDivide) throw CellError(NetGridId::Table, t, LambdaRow, DivisionByZeroMessage);
}

void ChainBuilder::Schedule(const std::vector<std::uint64_t>& base, const std::vector<int>& pending, double rate) {
  for (const Outcome& outcome : ConflictOutcomes(pending)) {
    work_ = base;
    hyper_.clear();
    for (int t : outcome.scheduled) {
      CheckSchedulable(t);
      SetClock(work_, t, 1);
      if (ClockFor(t).kind == Clock::Kind::Hyper) hyper_.push_back(t);
    }
    AddBranches(outcome.probability, rate);
  }
}

void ChainBuilder::AddBranches(double probability, double rate) {
  // Every combination of branches in turn, the first clock's branch
  // changing fastest; a branch of probability 0 is left out, as the
  // combinations with it would be.
  const auto slowTaken = [this](std::size_t i) { return ClockFor(hyper_[i]).slowProbability > 0; };
  const auto fastTaken = [this](std::size_t i) { return 1 - ClockFor(hyper_[i]).slowProbability > 0; };
  const std::size_t n = hyper_.size();
  branch_.resize(n);
  for (std::size_t i = 0; i < n; ++i) branch_[i] = slowTaken(i) ? 1 : 2;
  while (true) {
    double q = probability;
    for (std::size_t i = 0; i < n; ++i) {
      const bool fast = branch_[i] == 2;
      SetClock(work_, hyper_[i], branch_[i]);
      const double slow = ClockFor(hyper_[i]).slowProbability;
      q *= fast ? 1 - slow : slow;
    }
    if (q > 0) targets_.push_back({StateOf(work_), rate * q});
    std::size_t i = 0;
    for (; i < n; ++i) {
      if (branch_[i] == 1 && fastTaken(i)) {
        branch_[i] = 2;
        break;
      }
      branch_[i] = slowTaken(i) ? 1 : 2;
    }
    if (i == n) break;
  }
}

void ChainBuilder::SetMarking(std::vector<std::uint64_t>& key, std::uint32_t marking) const {
  SetFieldOf(key.data(), 0, markingBits_, marking);
}

void ChainBuilder::SetClock(std::vector<std::uint64_t>& key, int t, std::uint64_t phase) const {
  const Clock& c = ClockFor(t);
  SetFieldOf(key.data(), c.shift, c.bits, phase);
}

void ChainBuilder::ClearClocks(std::vector<std::uint64_t>& key) const {
  key[0] &= (std::uint64_t{1} << markingBits_) - 1;
  std::fill(key.begin() + 1, key.end(), 0);
}

std::uint32_t ChainBuilder::StateOf(const std::vector<std::uint64_t>& key) {
  std::uint64_t h = 0;
  for (std::uint64_t word : key) h = Mix(h ^ word);
  for (std::uint64_t pos = h & tableMask_;; pos = (pos + 1) & tableMask_) {
    const std::uint32_t entry = table_[pos];
    if (entry == 0) break;
    if (std::equal(key.begin(), key.end(), keys_.begin() + static_cast<std::ptrdiff_t>((entry - 1) * words_)))
      return entry - 1;
  }
  const std::size_t count = chain_.Marking.size();
  if (static_cast<std::int64_t>(count) >= stateLimit_)
    throw UserError("Точный анализ: цепь прогона больше " + std::to_string(stateLimit_) +
                    " состояний, точное решение не строится");
  keys_.insert(keys_.end(), key.begin(), key.end());
  const std::uint64_t markingMask = (std::uint64_t{1} << markingBits_) - 1;
  chain_.Marking.push_back(static_cast<std::uint32_t>(key[0] & markingMask));
  chain_.Ends.push_back((key[0] & ~markingMask) == 0 &&
                        std::all_of(key.begin() + 1, key.end(), [](std::uint64_t w) { return w == 0; }));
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
  table_.assign(std::max<std::size_t>(1024, 2 * table_.size()), 0);
  tableMask_ = table_.size() - 1;
  for (std::size_t s = 0; s < chain_.Marking.size(); ++s) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < words_; ++i) h = Mix(h ^ keys_[s * words_ + i]);
    std::uint64_t pos = h & tableMask_;
    while (table_[pos] != 0) pos = (pos + 1) & tableMask_;
    table_[pos] = static_cast<std::uint32_t>(s + 1);
  }
}

// current_ becomes state s, held_ its held clocks in ascending transition
// order and groupHeld_ their count per conflict group.
void ChainBuilder::LoadState(std::uint32_t s) {
  const std::uint64_t* key = keys_.data() + static_cast<std::size_t>(s) * words_;
  std::copy(key, key + words_, current_.begin());
  for (const Held& h : held_) groupHeld_[groupNumber_[static_cast<std::size_t>(h.transition - 1)]] = 0;
  held_.clear();
  for (int t : timed_) {
    const Clock& c = ClockFor(t);
    const std::uint64_t phase = FieldOf(key, c.shift, c.bits);
    if (phase == 0) continue;
    held_.push_back({t, phase});
    ++groupHeld_[groupNumber_[static_cast<std::size_t>(t - 1)]];
  }
}

// The start event settles the initial marking.
void ChainBuilder::AddInitialStates() {
  Marking m = net_.InitialMarking;
  const bool dead = SettleMarking(net_, m, closureStart_);
  const std::int64_t found = numbers_.Find(m);
  if (found < 0) numbers_.ThrowNotNumbered(m);
  const std::uint32_t k = static_cast<std::uint32_t>(found);
  std::fill(next_.begin(), next_.end(), 0);
  SetMarking(next_, k);
  targets_.clear();
  if (dead || EnabledBegin(k) == EnabledEnd(k)) {
    targets_.push_back({StateOf(next_), 1.0});
  } else {
    EnabledList(k);
    Schedule(next_, pending_, 1.0);
  }
  std::sort(targets_.begin(), targets_.end(), [](const Target& x, const Target& y) { return x.state < y.state; });
  for (const Target& x : targets_) {
    if (!chain_.Initial.empty() && chain_.Initial.back().first == x.state)
      chain_.Initial.back().second += x.rate;
    else
      chain_.Initial.emplace_back(x.state, x.rate);
  }
}

void ChainBuilder::AddMovesOf(std::uint32_t s) {
  LoadState(s);
  const std::uint32_t a = chain_.Marking[s];
  targets_.clear();
  firings_.clear();
  for (const Held& held : held_) AddMove(a, held);
  AppendMoves(s);
  AppendFirings();
}

void ChainBuilder::AddMove(std::uint32_t a, const Held& held) {
  const int t = held.transition;
  const Clock& c = ClockFor(t);
  next_ = current_;
  if (!c.Completes(held.phase)) {
    SetClock(next_, t, held.phase + 1);
    targets_.push_back({StateOf(next_), c.phaseRate});
    return;
  }
  const double rate = c.CompletionRate(held.phase);
  SetClock(next_, t, 0);
  const std::int64_t entry = EnabledEntry(a, t);
  if (entry >= 0)
    AddFiring(a, t, static_cast<std::size_t>(entry), rate);
  else
    AddDrop(a, rate);
}

void ChainBuilder::AddFiring(std::uint32_t a, int t, std::size_t entry, double rate) {
  const Step step = StepOf(a, t, entry);
  firings_.emplace_back(step.next, rate);
  SetMarking(next_, step.next);
  if (step.dead) {
    // The run stops here; the events still held no longer matter.
    ClearClocks(next_);
    targets_.push_back({StateOf(next_), rate});
    return;
  }
  PendingAfter(step.next, t);
  if (pending_.empty())
    targets_.push_back({StateOf(next_), rate});
  else
    Schedule(next_, pending_, rate);
}

void ChainBuilder::AddDrop(std::uint32_t a, double rate) {
  if (SchedulesAfterDrop(held_.size() > 1)) {
    // Scheduling nothing leaves the state as it is, with probability 1.
    EnabledList(a);
    Schedule(next_, pending_, rate);
  } else {
    targets_.push_back({StateOf(next_), rate});
  }
}

// The moves of state s to other states, the rates of each target summed.
void ChainBuilder::AppendMoves(std::uint32_t s) {
  std::sort(targets_.begin(), targets_.end(), [](const Target& x, const Target& y) { return x.state < y.state; });
  for (std::size_t i = 0; i < targets_.size();) {
    double rate = 0;
    std::size_t j = i;
    for (; j < targets_.size() && targets_[j].state == targets_[i].state; ++j) rate += targets_[j].rate;
    if (targets_[i].state != s) {
      chain_.Targets.push_back(targets_[i].state);
      chain_.Rates.push_back(rate);
    }
    i = j;
  }
  chain_.Offsets.push_back(chain_.Targets.size());
}

void ChainBuilder::AppendFirings() {
  std::sort(firings_.begin(), firings_.end());
  for (std::size_t i = 0; i < firings_.size();) {
    double rate = 0;
    std::size_t j = i;
    for (; j < firings_.size() && firings_[j].first == firings_[i].first; ++j) rate += firings_[j].second;
    chain_.FiringMarking.push_back(firings_[i].first);
    chain_.FiringRates.push_back(rate);
    i = j;
  }
  chain_.FiringOffsets.push_back(chain_.FiringMarking.size());
}

RunChain ChainBuilder::Build() {
  chain_.LastMarkingIndex = reachable_.LastMarkingIndex;
  assert(chain_.LastMarkingIndex >= 0);
  PlanClocks();
  ListEnabled();
  Grow();
  AddInitialStates();
  chain_.Offsets.push_back(0);
  chain_.FiringOffsets.push_back(0);
  // States are numbered in the order they are found, so walking the numbers
  // is a breadth-first search.
  for (std::uint32_t s = 0; s < chain_.Marking.size(); ++s) {
    if (building_ && s % 4096 == 0 && !building_(chain_.Marking.size())) throw UserError(ExactStoppedMessage);
    AddMovesOf(s);
  }
  if (building_ && !building_(chain_.Marking.size())) throw UserError(ExactStoppedMessage);
  return std::move(chain_);
}

}  // namespace

RunChain BuildRunChain(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                       std::int64_t stateLimit, const std::function<bool(std::size_t)>& building) {
  assert(net.TransitionCount >= 0);
  return ChainBuilder(net, reachable, parameters, stateLimit, building).Build();
}

}  // namespace petrilab
