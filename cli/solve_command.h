#pragma once
// petrilab-cli solve: the exact long-run values of a net's simulation run.

#include <string>

#include "cli/commands.h"
#include "net/net_sheet.h"

namespace petrilab::cli {

struct SolveSettings {
  std::string step = "0,003";  // the text of "Шаг моделирования", for the per-step probabilities
};

// Builds the tree, reads the table of additional values as a run does,
// solves the run's chain and gives per marking the probability, mean stay,
// leave rate and mean return, the move rates and the per-step
// probabilities; where the run can end, the probability of ending in each
// marking and the mean time until it does. JSON:
//   {"last_marking_index": L, "markings": [texts], "probability": [..],
//    "mean_stay": [..], "leave_rate": [..], "mean_return": [..],
//    "move_rate": [[..]], "step_probabilities": [[..]],
//    "absorbing": null or {"end_probability": [..], "mean_time_to_end": x}}
// with null for a value that does not exist. Any failure leaves only the
// message.
CommandOutput SolveCommand(const NetSheet& sheet, const SolveSettings& settings);

}  // namespace petrilab::cli
