#pragma once
// petrilab-cli's command line: every command and option registered once,
// read into a Request; bad usage is answered here and goes no further.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/solve_command.h"
#include "tree/reachability_tree.h"

namespace petrilab::cli {

enum class Command { Tree, Simulate, Solve, Sample, Convert };
enum class Format { Text, Csv, Json, Dot };

struct Request {
  Command command = Command::Tree;
  std::string net;  // empty: the built-in sample net
  Format format = Format::Text;
  TreeLimits limits;  // --max-vertices, --max-markings
  // simulate: the run's settings; without --seed or --state the clock seeds it.
  SimulateSettings simulate;
  std::optional<std::uint64_t> seed;
  std::optional<double> state;
  std::int64_t replications = 0;  // 0: one run
  int jobs = 1;
  std::string graph;  // the Markov graph's file, FILE.dot or FILE.svg
  // simulate and solve: no progress line even on a terminal.
  bool quiet = false;
  SolveSettings solve;
  std::string convertIn, convertOut;
};

// The request of argv, or the exit status of a command line answered
// without a study: --help and --version (0), the list of commands that
// petrilab-cli alone prints (0, or 1 when out cannot be written), bad usage
// (2, with the message on err).
struct ParsedCommandLine {
  std::optional<Request> request;
  int exitCode = 0;
};
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Whether all of out was written; a full disk must not pass for a finished
// study, so a failure is said on err.
bool Flushed(std::ostream& out, std::ostream& err);

}  // namespace petrilab::cli
