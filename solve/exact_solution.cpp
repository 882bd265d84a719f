#include "solve/exact_solution.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/convert.h"
#include "platform/error.h"
#include "solve/run_chain.h"

namespace petrilab {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Vector = Eigen::VectorXd;
using Solving = std::function<bool(int, double)>;

[[noreturn]] void ThrowSolveStopped() { throw UserError(ExactStoppedMessage); }

[[noreturn]] void ThrowUnsolved() { throw UserError("Точный анализ: система уравнений цепи не решается"); }

// The LU factorisation with the COLAMD ordering comes first: on the chains
// of phase-type clocks it fills in little and is exact to rounding, where
// BiCGSTAB with an incomplete LU stalls (a ring of 5 places with Erlang-100
// delays, 100 500 states: 0,5 s; two Erlang-1000 clocks, 1 002 000 states:
// 7 s and 0,8 GB). The iterative solve is taken when the factorisation
// fails or leaves more than IterativeTolerance; it stops there, or when its
// best has not halved in Stagnation iterations, or after MaxIterations.
constexpr double IterativeTolerance = 1e-14;
constexpr int Stagnation = 50;
constexpr int MaxIterations = 1000;
// A solution whose backward error stays above this is refused.
constexpr double AcceptedResidual = 1e-8;

// How far x is from solving a x = b: |b - a x| / (|a| |x| + |b|) in the
// 1-norm. For the balance equations this is the flow out of balance over
// the flow there is; shares far below the largest are not resolved to
// their own digits by it.
double BackwardError(const SparseMatrix& a, const Vector& x, const Vector& b) {
  const Vector r = b - a * x;
  const double scale = (a.cwiseAbs() * x.cwiseAbs()).sum() + b.cwiseAbs().sum();
  return scale > 0 ? r.cwiseAbs().sum() / scale : 0;
}

Vector SolveDirect(const SparseMatrix& a, const Vector& b) {
  Eigen::SparseLU<SparseMatrix, Eigen::COLAMDOrdering<int>> lu;
  lu.compute(a);
  if (lu.info() != Eigen::Success) ThrowUnsolved();
  Vector x = lu.solve(b);
  if (lu.info() != Eigen::Success) ThrowUnsolved();
  return x;
}

// BiCGSTAB with an incomplete LU preconditioner (right-preconditioned, as
// Eigen's), watched by the true backward error. Returns the best iterate
// and its backward error.
std::pair<Vector, double> SolveIterative(const SparseMatrix& a, const Vector& b, const Solving& solving) {
  Eigen::IncompleteLUT<double> ilu;
  ilu.setFillfactor(2);
  ilu.setDroptol(1e-3);
  ilu.compute(a);
  if (ilu.info() != Eigen::Success) return {Vector::Zero(b.size()), 1.0};
  const auto backward = [&](const Vector& x, const Vector&) { return BackwardError(a, x, b); };

  Vector x = ilu.solve(b);
  Vector r = b - a * x;
  Vector best = x;
  double bestError = backward(x, r), lastHalving = bestError;
  int sinceHalving = 0;
  Vector r0 = r, p = Vector::Zero(b.size()), v = p;
  double rho = 1, alpha = 1, omega = 1;
  for (int iteration = 1; iteration <= MaxIterations && bestError > IterativeTolerance; ++iteration) {
    double rhoNew = r0.dot(r);
    if (std::abs(rhoNew) < 1e-30 * r0.squaredNorm()) {
      // r0 has become orthogonal to r: start over from here.
      r0 = r;
      rhoNew = r.squaredNorm();
      p.setZero();
      v.setZero();
      rho = alpha = omega = 1;
    }
    const double beta = (rhoNew / rho) * (alpha / omega);
    p = r + beta * (p - omega * v);
    const Vector y = ilu.solve(p);
    v = a * y;
    alpha = rhoNew / r0.dot(v);
    const Vector s = r - alpha * v;
    const Vector z = ilu.solve(s);
    const Vector t = a * z;
    const double tt = t.squaredNorm();
    omega = tt > 0 ? t.dot(s) / tt : 0;
    x += alpha * y + omega * z;
    rho = rhoNew;
    // The recurrence drifts from the true residual; take the true one.
    r = b - a * x;
    if (!x.allFinite()) break;
    const double error = backward(x, r);
    if (error < bestError) {
      bestError = error;
      best = x;
    }
    if (solving && !solving(iteration, bestError)) ThrowSolveStopped();
    if (bestError < lastHalving / 2) {
      lastHalving = bestError;
      sinceHalving = 0;
    } else if (++sinceHalving >= Stagnation) {
      break;
    }
  }
  return {best, bestError};
}

// Solves a x = b by the factorisation, or iteratively where that fails or
// is not exact to rounding. Returns x and its backward error.
std::pair<Vector, double> TrySolve(SparseMatrix& a, const Vector& b, const Solving& solving) {
  a.makeCompressed();
  if (solving && !solving(0, 1)) ThrowSolveStopped();
  Vector x;
  double error = 1;
  try {
    x = SolveDirect(a, b);
    if (x.allFinite()) error = BackwardError(a, x, b);
  } catch (const UserError&) {
  }
  if (error > IterativeTolerance) {
    auto [y, iterative] = SolveIterative(a, b, solving);
    if (iterative < error) {
      x = std::move(y);
      error = iterative;
    }
  }
  if (x.size() != b.size() || !x.allFinite()) ThrowUnsolved();
  // Step 0 comes before and after: a stop asked for during the
  // factorisation is taken here.
  if (solving && !solving(0, error)) ThrowSolveStopped();
  return {x, error};
}

// The solution and its backward error in the solution's residual, refused
// when that error is too large to trust.
void Accept(double error, double& residual) {
  if (!(error <= AcceptedResidual))
    throw UserError("Точный анализ: система уравнений цепи решена лишь с невязкой " + FloatToStr(error));
  residual = std::max(residual, error);
}

Vector SolveSparse(SparseMatrix& a, const Vector& b, const Solving& solving, double& residual) {
  auto [x, error] = TrySolve(a, b, solving);
  Accept(error, residual);
  return x;
}

// Strongly connected components (Tarjan's algorithm without recursion: a
// chain can have millions of states). Returns the component of every state.
std::vector<std::uint32_t> Components(const RunChain& chain, std::uint32_t& count) {
  const std::size_t n = chain.StateCount();
  constexpr std::uint32_t Unvisited = UINT32_MAX;
  std::vector<std::uint32_t> index(n, Unvisited), low(n, 0), component(n, Unvisited);
  std::vector<std::uint32_t> stack;
  std::vector<std::pair<std::uint32_t, std::size_t>> calls;  // state, next edge
  std::uint32_t counter = 0;
  count = 0;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (index[root] != Unvisited) continue;
    index[root] = low[root] = counter++;
    stack.push_back(root);
    calls.emplace_back(root, chain.Offsets[root]);
    while (!calls.empty()) {
      auto& [v, edge] = calls.back();
      if (edge < chain.Offsets[v + 1]) {
        const std::uint32_t w = chain.Targets[edge++];
        if (index[w] == Unvisited) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          calls.emplace_back(w, chain.Offsets[w]);
        } else if (component[w] == Unvisited) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const std::uint32_t done = v;
      if (low[done] == index[done]) {
        std::uint32_t w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          component[w] = count;
        } while (w != done);
        ++count;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
    }
  }
  return component;
}

double OutRate(const RunChain& chain, std::uint32_t s) {
  double total = 0;
  for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) total += chain.Rates[e];
  return total;
}

// pi Q = 0 on a closed, irreducible set of states with the value of member
// fixed at 1 (which leaves a regular system); the others and the backward
// error.
std::pair<Vector, double> StationaryFixing(const RunChain& chain, const std::vector<std::uint32_t>& members,
                                           const std::vector<std::int64_t>& local, std::size_t fixed,
                                           const Solving& solving) {
  const std::size_t m = members.size();
  // Unknown of member i: i, or i - 1 past the fixed one; equation j is the
  // balance of state j, outflow minus inflow.
  const auto unknown = [fixed](std::size_t i) { return static_cast<Eigen::Index>(i < fixed ? i : i - 1); };
  std::vector<Eigen::Triplet<double>> entries;
  Vector b = Vector::Zero(static_cast<Eigen::Index>(m - 1));
  for (std::size_t i = 0; i < m; ++i) {
    const std::uint32_t s = members[i];
    if (i != fixed) entries.emplace_back(unknown(i), unknown(i), OutRate(chain, s));
    for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
      const std::int64_t jj = local[chain.Targets[e]];
      assert(jj >= 0 && "a closed set has no move out of it");
      const auto j = static_cast<std::size_t>(jj);
      if (j == fixed) continue;
      if (i == fixed)
        b(unknown(j)) += chain.Rates[e];
      else
        entries.emplace_back(unknown(j), unknown(i), -chain.Rates[e]);
    }
  }
  SparseMatrix a(static_cast<Eigen::Index>(m - 1), static_cast<Eigen::Index>(m - 1));
  a.setFromTriplets(entries.begin(), entries.end());
  return TrySolve(a, b, solving);
}

// Above this many states the state fixed at 1 is one where the run spends
// much time, found by Gauss-Seidel sweeps: the first state may have a share
// so small (two tokens on one place of a ring of Erlang delays) that the
// others, scaled to it, pass the range of a double.
constexpr std::size_t ChooseFixedAbove = 20'000;
constexpr int EstimateSweeps = 200;

// A rough stationary distribution by Gauss-Seidel sweeps of pi Q = 0, in
// the members' order (the breadth-first order of the build, which follows
// the phases of the clocks), rescaled after every sweep.
std::size_t MostLikely(const RunChain& chain, const std::vector<std::uint32_t>& members,
                       const std::vector<std::int64_t>& local, const Solving& solving) {
  const std::size_t m = members.size();
  std::vector<std::size_t> inOffsets(m + 1, 0);
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t e = chain.Offsets[members[i]]; e < chain.Offsets[members[i] + 1]; ++e)
      ++inOffsets[static_cast<std::size_t>(local[chain.Targets[e]]) + 1];
  for (std::size_t i = 0; i < m; ++i) inOffsets[i + 1] += inOffsets[i];
  std::vector<std::uint32_t> from(inOffsets[m]);
  std::vector<double> rate(inOffsets[m]);
  std::vector<std::size_t> fill(inOffsets.begin(), inOffsets.end() - 1);
  std::vector<double> out(m);
  for (std::size_t i = 0; i < m; ++i) {
    out[i] = OutRate(chain, members[i]);
    for (std::size_t e = chain.Offsets[members[i]]; e < chain.Offsets[members[i] + 1]; ++e) {
      const std::size_t j = static_cast<std::size_t>(local[chain.Targets[e]]);
      from[fill[j]] = static_cast<std::uint32_t>(i);
      rate[fill[j]++] = chain.Rates[e];
    }
  }
  std::vector<double> pi(m, 1.0 / static_cast<double>(m));
  for (int sweep = 1; sweep <= EstimateSweeps; ++sweep) {
    double largest = 0;
    for (std::size_t j = 0; j < m; ++j) {
      double in = 0;
      for (std::size_t e = inOffsets[j]; e < inOffsets[j + 1]; ++e) in += pi[from[e]] * rate[e];
      pi[j] = in / out[j];
      largest = std::max(largest, pi[j]);
    }
    if (!(largest > 0) || !std::isfinite(largest)) break;
    for (double& p : pi) p /= largest;
    if (sweep % 10 == 0 && solving && !solving(0, 1)) ThrowSolveStopped();
  }
  return static_cast<std::size_t>(std::max_element(pi.begin(), pi.end()) - pi.begin());
}

// The stationary distribution of a closed, irreducible set of states,
// scaled to sum 1.
std::vector<double> Stationary(const RunChain& chain, const std::vector<std::uint32_t>& members, const Solving& solving,
                               double& residual) {
  const std::size_t m = members.size();
  if (m == 1) return {1.0};
  std::vector<std::int64_t> local(chain.StateCount(), -1);
  for (std::size_t i = 0; i < m; ++i) local[members[i]] = static_cast<std::int64_t>(i);

  const std::size_t fixed = m > ChooseFixedAbove ? MostLikely(chain, members, local, solving) : 0;
  // Named, not a structured binding: clang 14 cannot capture a binding.
  const auto solved = StationaryFixing(chain, members, local, fixed, solving);
  const auto& x = solved.first;
  const auto& error = solved.second;
  const auto full = [&x, fixed](std::size_t i) {
    return i == fixed ? 1.0 : x(static_cast<Eigen::Index>(i < fixed ? i : i - 1));
  };
  Accept(error, residual);

  std::vector<double> pi(m);
  // A value the rounding of the solve pushed below 0 stands for a tiny one.
  for (std::size_t i = 0; i < m; ++i) pi[i] = std::max(0.0, full(i));
  const long double total = std::accumulate(pi.begin(), pi.end(), 0.0L);
  for (double& p : pi) p = static_cast<double>(p / total);
  return pi;
}

// In the long run every marking is entered as often as it is left. A
// solution that misses this for a marking with a noticeable flow is wrong
// however small its residual (a share scaled to one far smaller can leave
// the equations balanced in the norm and the markings not).
constexpr double BalanceTolerance = 1e-6;
constexpr double NoticeableFlow = 1e-12;
void CheckMarkingBalance(const std::vector<double>& enter, const std::vector<double>& leave) {
  const double largest = *std::max_element(leave.begin(), leave.end());
  for (std::size_t a = 0; a < leave.size(); ++a) {
    const double flow = std::max(enter[a], leave[a]);
    if (flow > NoticeableFlow * largest && std::abs(enter[a] - leave[a]) > BalanceTolerance * flow)
      throw UserError("Точный анализ: система уравнений цепи решена неточно: M" + std::to_string(a) +
                      " входов и уходов в единицу времени не поровну");
  }
}

// A mean time that exceeds the range of a double cannot be given.
double Finite(double time, const char* what, std::optional<std::size_t> marking) {
  if (!std::isfinite(time))
    throw UserError(std::string("Точный анализ: среднее время ") + what +
                    (marking ? " в M" + std::to_string(*marking) : std::string()) +
                    " больше наибольшего числа с плавающей точкой");
  return time;
}

// Where a run of the chain settles: the closed sets of states (each a
// strongly connected component nothing leaves), and the transient states
// it passes on the way.
struct ClosedSets {
  std::vector<std::vector<std::uint32_t>> members;  // per set, in state order
  std::vector<std::uint8_t> ends;                   // per set: the run ends there
  std::vector<std::int64_t> setOf;                  // per state: its set, or -1
  std::vector<std::int64_t> transient;              // per state: its transient number, or -1
  std::size_t transientCount = 0;
};

ClosedSets FindClosedSets(const RunChain& chain) {
  const std::size_t n = chain.StateCount();
  std::uint32_t componentCount = 0;
  const std::vector<std::uint32_t> component = Components(chain, componentCount);
  std::vector<std::uint8_t> closed(componentCount, 1);
  for (std::uint32_t s = 0; s < n; ++s)
    for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e)
      if (component[chain.Targets[e]] != component[s]) closed[component[s]] = 0;

  ClosedSets sets;
  std::vector<std::int64_t> closedIndex(componentCount, -1);
  sets.setOf.assign(n, -1);
  sets.transient.assign(n, -1);
  for (std::uint32_t s = 0; s < n; ++s) {
    const std::uint32_t c = component[s];
    if (!closed[c]) {
      sets.transient[s] = static_cast<std::int64_t>(sets.transientCount++);
      continue;
    }
    if (closedIndex[c] < 0) {
      closedIndex[c] = static_cast<std::int64_t>(sets.members.size());
      sets.members.emplace_back();
      sets.ends.push_back(chain.Ends[s]);
    }
    sets.setOf[s] = closedIndex[c];
    sets.members[static_cast<std::size_t>(closedIndex[c])].push_back(s);
  }
  return sets;
}

// How likely the run is to settle into each closed set (the mass it starts
// with there plus the flow into it out of the transient states, weighted by
// the mean time spent in each of them), and the mean time until it does.
struct Settling {
  std::vector<double> weight;
  double time = 0;
};

Settling SettleInto(const RunChain& chain, const ClosedSets& sets, const Solving& solving, double& residual) {
  const std::size_t n = chain.StateCount();
  Settling settling;
  settling.weight.assign(sets.members.size(), 0.0);
  for (const auto& [s, p] : chain.Initial)
    if (sets.transient[s] < 0) settling.weight[static_cast<std::size_t>(sets.setOf[s])] += p;

  if (sets.members.size() == 1 && !sets.ends[0]) {
    settling.weight[0] = 1;
  } else if (sets.transientCount > 0) {
    // tau (-Q_TT) = alpha_T: the mean time spent in each transient state.
    std::vector<Eigen::Triplet<double>> entries;
    Vector alpha = Vector::Zero(static_cast<Eigen::Index>(sets.transientCount));
    for (const auto& [s, p] : chain.Initial)
      if (sets.transient[s] >= 0) alpha(sets.transient[s]) += p;
    for (std::uint32_t s = 0; s < n; ++s) {
      const std::int64_t i = sets.transient[s];
      if (i < 0) continue;
      entries.emplace_back(i, i, OutRate(chain, s));
      for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
        const std::int64_t j = sets.transient[chain.Targets[e]];
        if (j >= 0) entries.emplace_back(j, i, -chain.Rates[e]);
      }
    }
    SparseMatrix a(static_cast<Eigen::Index>(sets.transientCount), static_cast<Eigen::Index>(sets.transientCount));
    a.setFromTriplets(entries.begin(), entries.end());
    const Vector tau = SolveSparse(a, alpha, solving, residual);
    for (std::uint32_t s = 0; s < n; ++s) {
      const std::int64_t i = sets.transient[s];
      if (i < 0) continue;
      const double time = std::max(0.0, tau(i));
      settling.time += time;
      for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
        const std::uint32_t t = chain.Targets[e];
        if (sets.transient[t] < 0) settling.weight[static_cast<std::size_t>(sets.setOf[t])] += time * chain.Rates[e];
      }
    }
  }
  // The weights add up to 1 up to the rounding of the solve.
  const double totalWeight = std::accumulate(settling.weight.begin(), settling.weight.end(), 0.0);
  for (double& w : settling.weight) w /= totalWeight;
  return settling;
}

// The move rates as they are summed up, a pair at a time in the order its
// flows come.
class MoveSums {
public:
  double& At(std::uint32_t a, std::uint32_t b) {
    const auto [slot, added] = slots_.emplace(std::uint64_t{a} << 32 | b, moves_.size());
    if (added) moves_.push_back({a, b, 0.0});
    return moves_[slot->second].rate;
  }
  std::vector<MoveRates::Move> Take() { return std::move(moves_); }

private:
  std::unordered_map<std::uint64_t, std::size_t> slots_;
  std::vector<MoveRates::Move> moves_;
};

// The long-run values of one closed set where the run goes on, added to the
// solution with the set's weight; its move rates go to moves. returnShare gathers the time away from
// each marking, weighted like the probabilities: the sum of the other
// markings' shares rather than 1 minus its own, which would cancel for a
// marking that holds nearly all the time.
void AddLiveSet(const RunChain& chain, const std::vector<std::uint32_t>& members, double weight, const Solving& solving,
                ExactSolution& solution, MoveSums& moves, std::vector<double>& returnShare) {
  const std::size_t markings = solution.Probability.size();
  const std::vector<double> pi = Stationary(chain, members, solving, solution.Residual);
  std::vector<long double> mass(markings, 0.0L);
  std::vector<double> leave(markings, 0.0), enter(markings, 0.0);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::uint32_t s = members[i];
    const std::size_t a = chain.Marking[s];
    mass[a] += pi[i];
    for (std::size_t f = chain.FiringOffsets[s]; f < chain.FiringOffsets[s + 1]; ++f) {
      const double flow = pi[i] * chain.FiringRates[f];
      leave[a] += flow;
      enter[chain.FiringMarking[f]] += flow;
      moves.At(static_cast<std::uint32_t>(a), chain.FiringMarking[f]) += weight * flow;
    }
  }
  CheckMarkingBalance(enter, leave);
  // Each share is its marking's mass over the set's total, so none exceeds
  // 1 whatever the rounding.
  const long double total = std::accumulate(mass.begin(), mass.end(), 0.0L);
  std::vector<double> probability(markings, 0.0);
  for (std::size_t a = 0; a < markings; ++a) probability[a] = static_cast<double>(mass[a] / total);
  for (std::size_t a = 0; a < markings; ++a) {
    solution.Probability[a] = std::min(1.0, solution.Probability[a] + weight * probability[a]);
    solution.LeaveRate[a] += weight * leave[a];
    // The time away from the marking, spent only in the runs that leave it.
    if (leave[a] > 0) {
      long double away = 0;
      for (std::size_t b = 0; b < markings; ++b)
        if (b != a) away += mass[b];
      returnShare[a] += weight * static_cast<double>(away / total);
    }
  }
}

// The means per marking from the long-run rates, or the mean time to the
// end when there are none; the lists that do not apply emptied.
void FinishMeans(bool live, double timeToEnd, const std::vector<double>& returnShare, ExactSolution& solution) {
  const std::size_t markings = solution.Probability.size();
  solution.LongRun = live;
  if (live) {
    solution.MeanStay.resize(markings);
    solution.MeanReturn.resize(markings);
    for (std::size_t a = 0; a < markings; ++a)
      if (solution.LeaveRate[a] > 0) {
        solution.MeanStay[a] = Finite(solution.Probability[a] / solution.LeaveRate[a], "пребывания", a);
        solution.MeanReturn[a] = Finite(returnShare[a] / solution.LeaveRate[a], "возвращения", a);
      }
  } else {
    solution.Probability.clear();
    solution.LeaveRate.clear();
    solution.MeanTimeToEnd = Finite(timeToEnd, "до окончания", std::nullopt);
  }
  if (!solution.Ends) solution.EndProbability.clear();
}

}  // namespace

ExactSolution SolveExact(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                         std::int64_t stateLimit, const ExactProgress& progress) {
  const RunChain chain = BuildRunChain(net, reachable, parameters, stateLimit, progress.building);
  const std::size_t markings = static_cast<std::size_t>(chain.LastMarkingIndex) + 1;
  ExactSolution solution;
  solution.LastMarkingIndex = chain.LastMarkingIndex;
  solution.StateCount = chain.StateCount();

  const ClosedSets sets = FindClosedSets(chain);
  const Settling settling = SettleInto(chain, sets, progress.solving, solution.Residual);

  solution.Probability.assign(markings, 0.0);
  solution.LeaveRate.assign(markings, 0.0);
  solution.EndProbability.assign(markings, 0.0);
  std::vector<double> returnShare(markings, 0.0);
  MoveSums moves;
  bool live = false;
  for (std::size_t c = 0; c < sets.members.size(); ++c) {
    if (sets.ends[c]) {
      // A set where the run ends is the one state of its marking without events.
      solution.Ends = true;
      double& end = solution.EndProbability[chain.Marking[sets.members[c].front()]];
      end = std::min(1.0, end + settling.weight[c]);
    } else {
      live = true;
      AddLiveSet(chain, sets.members[c], settling.weight[c], progress.solving, solution, moves, returnShare);
    }
  }
  if (live) solution.MoveRate = MoveRates(markings, moves.Take());
  FinishMeans(live, settling.time, returnShare, solution);
  return solution;
}

MoveRates::MoveRates(std::size_t markings, std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end(),
            [](const Move& x, const Move& y) { return x.from != y.from ? x.from < y.from : x.to < y.to; });
  offsets_.assign(markings + 1, 0);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    assert(m.from < markings && m.to < markings);
    assert(i == 0 || moves[i - 1].from != m.from || moves[i - 1].to != m.to);
    if (m.rate == 0) continue;
    entries_.push_back({m.to, m.rate});
    ++offsets_[m.from + 1];
  }
  for (std::size_t a = 0; a < markings; ++a) offsets_[a + 1] += offsets_[a];
}

MoveRates::Row MoveRates::operator[](std::size_t a) const {
  assert(a < size());
  return Row({entries_.data() + offsets_[a], offsets_[a + 1] - offsets_[a]});
}

double MoveRates::Row::operator[](std::size_t b) const {
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), b, [](const Entry& e, std::size_t to) { return e.to < to; });
  return found != entries_.end() && found->to == b ? found->rate : 0.0;
}

std::vector<std::vector<double>> MoveRates::Square() const {
  std::vector<std::vector<double>> square(size(), std::vector<double>(size(), 0.0));
  for (std::size_t a = 0; a < size(); ++a)
    for (const Entry& e : (*this)[a].Entries()) square[a][e.to] = e.rate;
  return square;
}

std::vector<std::vector<double>> StepProbabilities(const ExactSolution& solution, double step) {
  if (!solution.LongRun) return {};
  const std::size_t n = solution.Probability.size();
  // "Частоты" divides marking M0's time by the step first.
  if (step == 0) {
    if (solution.Probability[0] == 0) ThrowInvalidOperation();
    ThrowDivisionByZero();
  }
  if (step < 0) throw UserError("Шаг моделирования должен быть больше 0");
  std::vector<std::vector<double>> p(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    const double time = solution.Probability[i];
    if (time <= 0) continue;
    for (const MoveRates::Entry& move : solution.MoveRate[i].Entries())
      if (move.rate > 0) p[i][move.to] = std::min(1.0, step * move.rate / time);
    if (p[i][i] > 0) {
      // A rest within the rounding of the row's entries is 0, not a tiny
      // negative or positive value.
      long double rest = 1;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) rest -= p[i][j];
      const long double rounding = static_cast<long double>(n) * std::numeric_limits<double>::epsilon();
      p[i][i] = std::fabs(rest) <= rounding ? 0.0 : static_cast<double>(rest);
    } else {
      p[i][i] = 0;
    }
  }
  return p;
}

}  // namespace petrilab
