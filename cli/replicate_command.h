#pragma once
// petrilab-cli simulate --replications N: independent runs of one study
// with the mean, standard deviation and 95 % half-width of every value.

#include <cstdint>
#include <functional>
#include <string>

#include "cli/commands.h"
#include "net/net_sheet.h"
#include "sim/generators.h"
#include "study/study.h"

namespace petrilab::cli {

struct ReplicateSettings : RunOptions {
  std::int64_t replications = 30;
  int jobs = 1;
  std::uint64_t seed = 0;
  // Called from the worker threads, several at once; false stops them all.
  std::function<bool()> keepGoing;
  // After each finished replication, one thread at a time.
  std::function<void(std::int64_t done)> done;
};

// Builds the tree and runs the replications. JSON:
//   {"replications": N, "generator": "classic"|"pcg64", "last_marking_index": L,
//    "markings": [texts],
//    "statistics": [{"frequency": S, "residence_time": S, "return_time": S,
//                    "residence_probability": S, "mean_stay": S or null,
//                    "unvisited": k} per marking],
//    "transition_counts": [[S]], "steps": [S], "probabilities": [[S]]}
// with S = {"mean": x, "sd": x, "ci95": x}; "mean_stay" (the residence time
// per leave) is null when some replication never left the marking,
// "unvisited" counts the replications that neither entered nor left it, and
// every S about a marking that no replication visited has "ci95": null. The
// output is the same for any number of jobs. Any failure leaves only the
// message.
CommandOutput ReplicateCommand(const NetSheet& sheet, const ReplicateSettings& settings, const TreeLimits& limits);

}  // namespace petrilab::cli
