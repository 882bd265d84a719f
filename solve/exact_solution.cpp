#include "solve/exact_solution.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "platform/error.h"
#include "solve/run_chain.h"

namespace petrilab {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Vector = Eigen::VectorXd;

[[noreturn]] void ThrowUnsolved() { throw UserError("Точный анализ: система уравнений цепи не решается"); }

// Below this many unknowns the LU factorisation is quick; above it its
// fill-in is not (the sample net's 55 000 states take 14 s).
constexpr Eigen::Index DirectLimit = 5000;

Vector SolveDirect(const SparseMatrix& a, const Vector& b) {
  Eigen::SparseLU<SparseMatrix, Eigen::COLAMDOrdering<int>> lu;
  lu.compute(a);
  if (lu.info() != Eigen::Success) ThrowUnsolved();
  Vector x = lu.solve(b);
  if (lu.info() != Eigen::Success) ThrowUnsolved();
  return x;
}

// Solves a x = b: directly when small, otherwise by BiCGSTAB with an
// incomplete LU preconditioner down to a residual near the rounding of a
// double (the sample net: 15 iterations, 0,3 s), and directly after all
// when that does not converge.
Vector SolveSparse(SparseMatrix& a, const Vector& b) {
  a.makeCompressed();
  Vector x;
  if (a.rows() <= DirectLimit) {
    x = SolveDirect(a, b);
  } else {
    Eigen::BiCGSTAB<SparseMatrix, Eigen::IncompleteLUT<double>> solver;
    solver.setTolerance(1e-15);
    solver.setMaxIterations(2000);
    solver.preconditioner().setFillfactor(2);
    solver.preconditioner().setDroptol(1e-3);
    solver.compute(a);
    if (solver.info() == Eigen::Success) x = solver.solve(b);
    if (solver.info() != Eigen::Success) x = SolveDirect(a, b);
  }
  if (!x.allFinite()) ThrowUnsolved();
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

// The stationary distribution of a closed, irreducible set of states: pi Q
// = 0 with the first state's value fixed at 1 (which leaves a regular
// system), then scaled to sum 1.
std::vector<double> Stationary(const RunChain& chain, const std::vector<std::uint32_t>& members) {
  const std::size_t m = members.size();
  if (m == 1) return {1.0};
  std::vector<std::int64_t> local(chain.StateCount(), -1);
  for (std::size_t i = 0; i < m; ++i) local[members[i]] = static_cast<std::int64_t>(i);

  // Unknowns and equations 1..m-1 stand at 0..m-2: equation j is the
  // balance of state j, outflow minus inflow.
  std::vector<Eigen::Triplet<double>> entries;
  Vector b = Vector::Zero(static_cast<Eigen::Index>(m - 1));
  for (std::size_t i = 0; i < m; ++i) {
    const std::uint32_t s = members[i];
    if (i > 0) {
      const auto k = static_cast<Eigen::Index>(i - 1);
      entries.emplace_back(k, k, OutRate(chain, s));
    }
    for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
      const std::int64_t j = local[chain.Targets[e]];
      assert(j >= 0 && "a closed set has no move out of it");
      if (j == 0) continue;
      if (i == 0)
        b(static_cast<Eigen::Index>(j - 1)) += chain.Rates[e];
      else
        entries.emplace_back(static_cast<Eigen::Index>(j - 1), static_cast<Eigen::Index>(i - 1), -chain.Rates[e]);
    }
  }
  SparseMatrix a(static_cast<Eigen::Index>(m - 1), static_cast<Eigen::Index>(m - 1));
  a.setFromTriplets(entries.begin(), entries.end());
  const Vector x = SolveSparse(a, b);

  std::vector<double> pi(m);
  pi[0] = 1;
  // A value the rounding of the solve pushed below 0 stands for a tiny one.
  for (std::size_t i = 1; i < m; ++i) pi[i] = std::max(0.0, x(static_cast<Eigen::Index>(i - 1)));
  const long double total = std::accumulate(pi.begin(), pi.end(), 0.0L);
  for (double& p : pi) p = static_cast<double>(p / total);
  return pi;
}

// A mean time that exceeds the range of a double cannot be given.
double Finite(double time, const char* what, std::optional<std::size_t> marking) {
  if (!std::isfinite(time))
    throw UserError(std::string("Точный анализ: среднее время ") + what +
                    (marking ? " в M" + std::to_string(*marking) : std::string()) +
                    " больше наибольшего числа с плавающей точкой");
  return time;
}

}  // namespace

ExactSolution SolveExact(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                         std::int64_t stateLimit) {
  const RunChain chain = BuildRunChain(net, reachable, parameters, stateLimit);
  const std::size_t n = chain.StateCount();
  const std::size_t markings = static_cast<std::size_t>(chain.LastMarkingIndex) + 1;

  ExactSolution solution;
  solution.LastMarkingIndex = chain.LastMarkingIndex;
  solution.StateCount = n;

  std::uint32_t componentCount = 0;
  const std::vector<std::uint32_t> component = Components(chain, componentCount);
  std::vector<std::uint8_t> closed(componentCount, 1);
  for (std::uint32_t s = 0; s < n; ++s)
    for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e)
      if (component[chain.Targets[e]] != component[s]) closed[component[s]] = 0;

  // The closed sets, and how likely the run is to settle into each: the
  // mass it starts with there plus the flow into it out of the transient
  // states, weighted by the mean time spent in each of them.
  std::vector<std::int64_t> closedIndex(componentCount, -1);
  std::vector<std::vector<std::uint32_t>> sets;
  std::vector<std::uint8_t> setEnds;
  for (std::uint32_t s = 0; s < n; ++s) {
    const std::uint32_t c = component[s];
    if (!closed[c]) continue;
    if (closedIndex[c] < 0) {
      closedIndex[c] = static_cast<std::int64_t>(sets.size());
      sets.emplace_back();
      setEnds.push_back(chain.Ends[s]);
    }
    sets[static_cast<std::size_t>(closedIndex[c])].push_back(s);
  }
  std::vector<double> weight(sets.size(), 0.0);
  std::vector<std::int64_t> transient(n, -1);
  std::size_t transientCount = 0;
  for (std::uint32_t s = 0; s < n; ++s)
    if (!closed[component[s]]) transient[s] = static_cast<std::int64_t>(transientCount++);
  for (const auto& [s, p] : chain.Initial)
    if (transient[s] < 0) weight[static_cast<std::size_t>(closedIndex[component[s]])] += p;

  double timeToSettle = 0;
  const bool oneLiveSet = sets.size() == 1 && !setEnds[0];
  if (oneLiveSet) {
    weight[0] = 1;
  } else if (transientCount > 0) {
    // tau (-Q_TT) = alpha_T: the mean time spent in each transient state.
    std::vector<Eigen::Triplet<double>> entries;
    Vector alpha = Vector::Zero(static_cast<Eigen::Index>(transientCount));
    for (const auto& [s, p] : chain.Initial)
      if (transient[s] >= 0) alpha(transient[s]) += p;
    for (std::uint32_t s = 0; s < n; ++s) {
      const std::int64_t i = transient[s];
      if (i < 0) continue;
      entries.emplace_back(i, i, OutRate(chain, s));
      for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
        const std::int64_t j = transient[chain.Targets[e]];
        if (j >= 0) entries.emplace_back(j, i, -chain.Rates[e]);
      }
    }
    SparseMatrix a(static_cast<Eigen::Index>(transientCount), static_cast<Eigen::Index>(transientCount));
    a.setFromTriplets(entries.begin(), entries.end());
    const Vector tau = SolveSparse(a, alpha);
    for (std::uint32_t s = 0; s < n; ++s) {
      const std::int64_t i = transient[s];
      if (i < 0) continue;
      const double time = std::max(0.0, tau(i));
      timeToSettle += time;
      for (std::size_t e = chain.Offsets[s]; e < chain.Offsets[s + 1]; ++e) {
        const std::uint32_t t = chain.Targets[e];
        if (transient[t] < 0) weight[static_cast<std::size_t>(closedIndex[component[t]])] += time * chain.Rates[e];
      }
    }
  }
  // The weights add up to 1 up to the rounding of the solve.
  const double totalWeight = std::accumulate(weight.begin(), weight.end(), 0.0);
  for (double& w : weight) w /= totalWeight;

  solution.Probability.assign(markings, 0.0);
  solution.LeaveRate.assign(markings, 0.0);
  solution.MoveRate.assign(markings, std::vector<double>(markings, 0.0));
  solution.EndProbability.assign(markings, 0.0);
  // Time away from each marking, weighted like the probabilities: the sum of
  // the other markings' shares rather than 1 minus its own, which would
  // cancel for a marking that holds nearly all the time.
  std::vector<double> returnShare(markings, 0.0);
  bool live = false;
  for (std::size_t c = 0; c < sets.size(); ++c) {
    const auto& members = sets[c];
    if (setEnds[c]) {
      solution.Ends = true;
      double& end = solution.EndProbability[chain.Marking[members.front()]];
      end = std::min(1.0, end + weight[c]);
      continue;
    }
    live = true;
    const std::vector<double> pi = Stationary(chain, members);
    std::vector<long double> mass(markings, 0.0L);
    std::vector<double> leave(markings, 0.0);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const std::uint32_t s = members[i];
      const std::size_t a = chain.Marking[s];
      mass[a] += pi[i];
      for (std::size_t f = chain.FiringOffsets[s]; f < chain.FiringOffsets[s + 1]; ++f) {
        const double flow = pi[i] * chain.FiringRates[f];
        leave[a] += flow;
        solution.MoveRate[a][chain.FiringMarking[f]] += weight[c] * flow;
      }
    }
    // Each share is its marking's mass over the set's total, so none
    // exceeds 1 whatever the rounding.
    const long double total = std::accumulate(mass.begin(), mass.end(), 0.0L);
    std::vector<double> probability(markings, 0.0);
    for (std::size_t a = 0; a < markings; ++a) probability[a] = static_cast<double>(mass[a] / total);
    for (std::size_t a = 0; a < markings; ++a) {
      solution.Probability[a] = std::min(1.0, solution.Probability[a] + weight[c] * probability[a]);
      solution.LeaveRate[a] += weight[c] * leave[a];
      // The time away from the marking, spent only in the runs that leave it.
      if (leave[a] > 0) {
        long double away = 0;
        for (std::size_t b = 0; b < markings; ++b)
          if (b != a) away += mass[b];
        returnShare[a] += weight[c] * static_cast<double>(away / total);
      }
    }
  }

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
    solution.MoveRate.clear();
    solution.MeanTimeToEnd = Finite(timeToSettle, "до окончания", std::nullopt);
  }
  if (!solution.Ends) solution.EndProbability.clear();
  return solution;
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
    for (std::size_t j = 0; j < n; ++j) {
      const double rate = solution.MoveRate[i][j];
      if (rate > 0) p[i][j] = std::min(1.0, step * rate / time);
    }
    if (p[i][i] > 0) {
      double rest = 1;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) rest -= p[i][j];
      p[i][i] = rest;
    } else {
      p[i][i] = 0;
    }
  }
  return p;
}

}  // namespace petrilab
