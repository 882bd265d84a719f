#include "study/replications.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "net/net_model.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "study/run_tables.h"

namespace petrilab {

namespace {

// The regularised incomplete beta function I_x(a, b) by its continued
// fraction (modified Lentz), for 0 < x < 1.
double IncompleteBeta(double a, double b, double x) {
  const bool swap = x > (a + 1) / (a + b + 2);
  if (swap) {
    std::swap(a, b);
    x = 1 - x;
  }
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x)) / a;
  constexpr double Tiny = 1e-300;
  double f = 1, c = 1, d = 0;
  for (int i = 0; i <= 400; ++i) {
    const int m = i / 2;
    double numerator = 1;
    if (i > 0)
      numerator = i % 2 == 0 ? m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
                             : -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
    d = 1 + numerator * d;
    if (std::fabs(d) < Tiny) d = Tiny;
    d = 1 / d;
    c = 1 + numerator / c;
    if (std::fabs(c) < Tiny) c = Tiny;
    const double step = c * d;
    f *= step;
    if (std::fabs(1 - step) < 1e-16) break;
  }
  const double value = front * (f - 1);
  return swap ? 1 - value : value;
}

// One value of every replication, folded in replication order (Welford):
// the same replications in the same order give the same bits.
class OrderedFold {
public:
  explicit OrderedFold(std::size_t values) : mean_(values, 0.0), m2_(values, 0.0), wideM2_(values, 0.0L) {}

  void Add(std::int64_t r, const std::vector<double>& values) {
    const std::lock_guard lock(mutex_);
    if (r != next_) {
      waiting_.emplace(r, values);
      return;
    }
    Fold(values);
    for (auto it = waiting_.find(next_); it != waiting_.end(); it = waiting_.find(next_)) {
      Fold(it->second);
      waiting_.erase(it);
    }
  }
  std::int64_t Folded() const { return next_; }
  // The estimate of value i; a half-width beyond the double range is
  // refused with the value's name, name(i).
  template <class Name>
  Estimate At(std::size_t i, const Name& name) const {
    assert(next_ >= 2);
    Estimate e;
    e.mean = mean_[i];
    const double divisor = static_cast<double>(next_ - 1);
    // The squares of values beyond 1e154 overflow the double sum; the
    // extended one holds them, and the deviation, at most the largest
    // value, fits a double again.
    e.sd = std::isfinite(m2_[i]) ? std::sqrt(m2_[i] / divisor) : static_cast<double>(sqrtl(wideM2_[i] / divisor));
    // The quantile is the same for every value and costs a root search:
    // worked out once per number of replications folded.
    if (quantileFor_ != next_) {
      quantile_ = StudentT975(next_ - 1);
      quantileFor_ = next_;
    }
    const double root = std::sqrt(static_cast<double>(next_));
    e.halfWidth95 = quantile_ * e.sd / root;
    if (std::isinf(e.halfWidth95)) {
      const long double wide = static_cast<long double>(quantile_) * e.sd / root;
      if (wide > std::numeric_limits<double>::max())
        throw UserError("Полуширина 95 % доверительного интервала (" + name(i) +
                        ") больше наибольшего представимого числа " + FloatToStr(std::numeric_limits<double>::max()));
      e.halfWidth95 = static_cast<double>(wide);
    }
    return e;
  }

private:
  void Fold(const std::vector<double>& x) {
    ++next_;
    const double k = static_cast<double>(next_);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double delta = x[i] - mean_[i];
      mean_[i] += delta / k;
      const double spread = x[i] - mean_[i];
      m2_[i] += delta * spread;
      wideM2_[i] += static_cast<long double>(delta) * spread;
    }
  }

  std::mutex mutex_;
  std::int64_t next_ = 0;
  std::vector<double> mean_, m2_;
  std::vector<long double> wideM2_;
  std::map<std::int64_t, std::vector<double>> waiting_;
  mutable double quantile_ = 0;
  mutable std::int64_t quantileFor_ = -1;
};

// Where each value of one replication stands in the vector the fold
// reduces: per marking the four statistics, then the counts, the steps,
// the probabilities, and per marking the stay and the return per leave and
// 1 for a replication that left the marking (0 otherwise).
class ValueLayout {
public:
  explicit ValueLayout(std::size_t markings) : m_(markings) {}
  std::size_t Size() const { return PerLeaveAt() + 3 * m_; }
  std::size_t Statistic(std::size_t a, std::size_t i) const { return 4 * a + i; }
  std::size_t TransitionCount(std::size_t a, std::size_t b) const { return CountsAt() + a * m_ + b; }
  std::size_t Steps(std::size_t a) const { return StepsAt() + a; }
  std::size_t Probability(std::size_t a, std::size_t b) const { return ProbabilitiesAt() + a * m_ + b; }
  std::size_t Stay(std::size_t a) const { return PerLeaveAt() + 3 * a; }
  std::size_t Return(std::size_t a) const { return PerLeaveAt() + 3 * a + 1; }
  std::size_t Left(std::size_t a) const { return PerLeaveAt() + 3 * a + 2; }

  // What value i is, for a message.
  std::string Name(std::size_t i) const {
    const auto marking = [](std::size_t k) { return "M" + std::to_string(k); };
    if (i < CountsAt()) {
      constexpr std::array<const char*, 4> Statistics = {"частота", "суммарное время пребывания",
                                                         "суммарное время возвращения", "вероятность пребывания"};
      return std::string(Statistics[i % 4]) + " маркировки " + marking(i / 4);
    }
    if (i < StepsAt())
      return "частота перехода " + marking((i - CountsAt()) / m_) + " → " + marking((i - CountsAt()) % m_);
    if (i < ProbabilitiesAt()) return "число шагов в маркировке " + marking(i - StepsAt());
    if (i < PerLeaveAt())
      return "вероятность перехода " + marking((i - ProbabilitiesAt()) / m_) + " → " +
             marking((i - ProbabilitiesAt()) % m_);
    return std::string((i - PerLeaveAt()) % 3 == 0 ? "среднее время пребывания" : "среднее время возвращения") +
           " маркировки " + marking((i - PerLeaveAt()) / 3);
  }

private:
  std::size_t CountsAt() const { return 4 * m_; }
  std::size_t StepsAt() const { return CountsAt() + m_ * m_; }
  std::size_t ProbabilitiesAt() const { return StepsAt() + m_; }
  std::size_t PerLeaveAt() const { return ProbabilitiesAt() + m_ * m_; }
  std::size_t m_;
};

// One replication's values from its tables, and which markings it visited:
// entered, left, or (startsInM0) started in.
void Collect(const RunTables& tables, const ValueLayout& layout, bool startsInM0, std::vector<double>& values,
             std::vector<std::int64_t>& visited) {
  const auto m = static_cast<std::size_t>(tables.markings);
  for (std::size_t a = 0; a < m; ++a) {
    const MarkingStats& s = tables.statistics[a];
    values[layout.Statistic(a, 0)] = static_cast<double>(s.Frequency);
    values[layout.Statistic(a, 1)] = s.ResidenceTime;
    values[layout.Statistic(a, 2)] = s.ReturnTime;
    values[layout.Statistic(a, 3)] = s.ResidenceProbability;
    values[layout.Steps(a)] = tables.shownSteps[a];
    const bool left = s.Frequency > 0;
    const double leaves = static_cast<double>(s.Frequency);
    values[layout.Stay(a)] = left ? s.ResidenceTime / leaves : 0;
    values[layout.Return(a)] = left ? s.ReturnTime / leaves : 0;
    values[layout.Left(a)] = left ? 1 : 0;
    bool entered = false;
    for (std::size_t b = 0; b < m; ++b) {
      values[layout.TransitionCount(a, b)] = static_cast<double>(tables.counts[a * m + b]);
      values[layout.Probability(a, b)] = tables.probabilities[a * m + b].shown;
      entered = entered || tables.counts[b * m + a] > 0;
    }
    if (left || entered || (a == 0 && startsInM0)) ++visited[a];
  }
}

}  // namespace

double StudentT975(std::int64_t df) {
  assert(df >= 1);
  // P(T > t) = I_x(df/2, 1/2) / 2 with x = df / (df + t^2): find the x
  // where that is 0.025 by bisection (I rises with x).
  const double a = static_cast<double>(df) / 2;
  double lo = 0, hi = 1;
  for (int i = 0; i < 200 && hi - lo > 0; ++i) {
    const double mid = (lo + hi) / 2;
    if (mid == lo || mid == hi) break;
    (IncompleteBeta(a, 0.5, mid) < 0.05 ? lo : hi) = mid;
  }
  const double x = (lo + hi) / 2;
  return std::sqrt(static_cast<double>(df) * (1 - x) / x);
}

namespace {

// Every replication's start, fixed before any runs: with the classic
// generator the r-th value of std::mt19937_64 seeded with seed, in [0, 1).
std::vector<double> ClassicStarts(std::uint64_t seed, std::int64_t n) {
  std::vector<double> states(static_cast<std::size_t>(n));
  std::mt19937_64 seeder(seed);
  for (double& s : states) s = static_cast<double>(seeder() >> 11) * 0x1p-53;
  return states;
}

// The estimates out of the fold of all n replications.
ReplicationSummary Summarize(const OrderedFold& fold, const ValueLayout& layout, std::int64_t n,
                             const std::vector<std::int64_t>& visits) {
  const std::size_t m = visits.size();
  ReplicationSummary summary;
  summary.replications = n;
  summary.statistics.resize(m);
  summary.transitionCounts.assign(m, std::vector<Estimate>(m));
  summary.probabilities.assign(m, std::vector<Estimate>(m));
  summary.steps.resize(m);
  summary.meanStay.resize(m);
  summary.meanReturn.resize(m);
  summary.unvisited.resize(m);
  const auto name = [&layout](std::size_t i) { return layout.Name(i); };
  for (std::size_t a = 0; a < m; ++a) {
    summary.unvisited[a] = n - visits[a];
    for (std::size_t i = 0; i < 4; ++i) summary.statistics[a][i] = fold.At(layout.Statistic(a, i), name);
    summary.steps[a] = fold.At(layout.Steps(a), name);
    // The mean of values all 1 is exactly 1.
    if (fold.At(layout.Left(a), name).mean == 1) {
      summary.meanStay[a] = fold.At(layout.Stay(a), name);
      summary.meanReturn[a] = fold.At(layout.Return(a), name);
    }
    for (std::size_t b = 0; b < m; ++b) {
      summary.transitionCounts[a][b] = fold.At(layout.TransitionCount(a, b), name);
      summary.probabilities[a][b] = fold.At(layout.Probability(a, b), name);
    }
  }
  return summary;
}

}  // namespace

ReplicationSummary RunReplications(const Study& study, const StringGrid& table, const ReplicationSettings& settings,
                                   const ReplicationKeepGoing& keepGoing, const ReplicationDone& done) {
  assert(settings.replications >= 2 && settings.jobs >= 1);
  // Checked in the order "Запуск моделирования" checks them.
  const double endTime = settings.run.time;
  const double modelStep = settings.run.step;
  RefuseModelStep(modelStep, FloatToStr(modelStep));
  const ParameterTable parameters = ReadTransitionParameters(table, study.Net().TransitionCount);
  study.NeedTreeOfThisNet();
  const std::int64_t n = settings.replications;
  const auto m = static_cast<std::size_t>(study.MarkingCount());
  const std::vector<double> states = ClassicStarts(settings.seed, n);
  const ValueLayout layout(m);
  OrderedFold fold(layout.Size());

  // A failure of replication r stops only the later ones: the earlier ones
  // finish, and one of them may fail too, so the failure reported is the
  // first in replication order whatever the number of threads.
  std::atomic<std::int64_t> next{0}, firstFailure{INT64_MAX};
  std::atomic<bool> interrupted{false};
  std::mutex failureMutex;
  std::map<std::int64_t, UserError> failures;
  std::mutex doneMutex;
  // A run starts in M0 unless an instantaneous transition moves it on at
  // once; only a run that fires nothing leaves the start neither entered
  // nor left.
  const bool startsInM0 = !AnyInstantEnabled(study.Net(), study.Net().InitialMarking);
  // Replications that visited each marking; the count does not depend on
  // the order in which they finish.
  std::mutex visitsMutex;
  std::vector<std::int64_t> visits(m, 0);

  const auto work = [&] {
    Generators random;
    Pcg64Generators pcg;
    Simulation run(random);
    if (settings.run.generator == GeneratorKind::Pcg64) run.DrawFrom(&pcg);
    run.LimitFirings(settings.run.maxFirings > 0 ? settings.run.maxFirings : INT64_MAX);
    std::vector<double> values(layout.Size());
    std::vector<std::int64_t> visited(m, 0);
    std::int64_t r = 0;
    const RunProgress progress = [&](double) {
      if (r > firstFailure.load(std::memory_order_relaxed)) return false;
      if (keepGoing && !keepGoing()) {
        interrupted = true;
        return false;
      }
      return !interrupted.load(std::memory_order_relaxed);
    };
    while ((r = next++) < n && r < firstFailure && !interrupted) {
      // Also between replications: one too short to reach a progress call
      // would not see the stop otherwise.
      if (keepGoing && !keepGoing()) {
        interrupted = true;
        break;
      }
      if (settings.run.generator == GeneratorKind::Pcg64)
        pcg.Seed(settings.seed, static_cast<std::uint64_t>(r));
      else
        random.UniformState = states[static_cast<std::size_t>(r)];
      try {
        run.Run(study.Net(), study.Reachable(), parameters, endTime, modelStep, progress);
        // "Частоты" and "Вероятности" as the window takes them, so that
        // each value is the one the window would show.
        Collect(TablesOfRun(run.Result(), modelStep), layout, startsInM0, values, visited);
      } catch (const UserError& e) {
        // Stopped for an earlier failure, or by the caller: not a failure of its own.
        if (r > firstFailure || interrupted) break;
        {
          const std::lock_guard lock(failureMutex);
          failures.emplace(r, e);
        }
        std::int64_t seen = firstFailure.load();
        while (r < seen && !firstFailure.compare_exchange_weak(seen, r)) {
        }
        break;
      }
      fold.Add(r, values);
      if (done) {
        const std::lock_guard lock(doneMutex);
        done(fold.Folded());
      }
    }
    const std::lock_guard lock(visitsMutex);
    for (std::size_t a = 0; a < m; ++a) visits[a] += visited[a];
  };
  {
    const int threads = static_cast<int>(std::min<std::int64_t>(settings.jobs, n));
    std::vector<std::jthread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
  }
  if (!failures.empty()) throw failures.begin()->second;
  if (interrupted) throw UserError(RunStoppedMessage);
  assert(fold.Folded() == n);

  ReplicationSummary summary = Summarize(fold, layout, n, visits);
  summary.generator = settings.run.generator;
  summary.LastMarkingIndex = study.Reachable().LastMarkingIndex;
  return summary;
}

}  // namespace petrilab
