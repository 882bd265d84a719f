#pragma once
// petrilab-cli solve: the exact long-run values of a net's simulation run.

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/commands.h"
#include "net/net_sheet.h"
#include "solve/exact_solution.h"

namespace petrilab::cli {

// The chains this machine builds and solves in about a minute; --max-states
// goes up to MaxExactStates, which bounds the memory.
inline constexpr std::int64_t DefaultMaxStates = 1'000'000;

struct SolveSettings {
  std::string step = DefaultModelStep;  // the text of "Шаг моделирования", for the per-step probabilities
  std::int64_t maxStates = DefaultMaxStates;
  ExactProgress progress;  // a false from it fails the command with ExactStoppedMessage
};

// "Состояний цепи: 120000" while the chain is built, then "Решение системы
// уравнений цепи", or "Решение: итерация 12 · невязка 3,1E-9" while an
// iterative solve runs, on a terminal's stderr,
// rewritten in place from half a second in and cleared at the end.
class SolveProgressLine {
public:
  SolveProgressLine() : start_(Clock::now()) {}
  ~SolveProgressLine();
  SolveProgressLine(const SolveProgressLine&) = delete;
  SolveProgressLine& operator=(const SolveProgressLine&) = delete;

  void Building(std::size_t states);
  void Solving(int iteration, double residual);

private:
  using Clock = std::chrono::steady_clock;
  void Show(const std::string& line);

  Clock::time_point start_;
  Clock::time_point lastShown_{};
  bool shown_ = false;
};

// Builds the tree, reads the table of additional values as a run does,
// solves the run's chain and gives per marking the probability, mean stay,
// leave rate and mean return, the move rates and the per-step
// probabilities; where the run can end, the probability of ending in each
// marking and the mean time until it does; and a bound on the residual of
// the linear systems (a power of ten, at least 1E-15). JSON:
//   {"last_marking_index": L, "state_count": n, "residual": r,
//    "markings": [texts], "probability": [..],
//    "mean_stay": [..], "leave_rate": [..], "mean_return": [..],
//    "move_rate": [[..]], "step_probabilities": [[..]],
//    "absorbing": null or {"end_probability": [..], "mean_time_to_end": x}}
// with null for a value that does not exist. Any failure leaves only the
// message.
CommandOutput SolveCommand(const NetSheet& sheet, const SolveSettings& settings, const TreeLimits& limits);

}  // namespace petrilab::cli
