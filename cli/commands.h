#pragma once
// The three commands of petrilab-cli over the engine: the same steps and
// the same cell texts as the windows, without the windows.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/table_output.h"
#include "graph/markov_graph.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "study/study.h"
#include "tree/reachability_tree.h"

namespace petrilab::cli {

// A net file that cannot be read or is not a net file: bad input to the
// program rather than a failed study. The message names the file.
class NetFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The sheet of the net file at path, or the built-in sample net when path
// is empty.
NetSheet ReadNetSheet(const std::string& path);

// What a command gives: the tables for text and CSV, the document for JSON,
// and the message of a failure. A failed tree build still gives the
// vertices built so far.
struct CommandOutput {
  Report report;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  std::optional<std::string> error;
  // Where a run stood when it failed ("при t = 12,5, срабатывание № 3071"),
  // else empty.
  std::string where;
  // What the Markov graph of a finished run is drawn from.
  std::optional<MarkovRun> graph;
};

// A study that failed with message: no tables, the message for stderr and
// as the JSON document's "error".
CommandOutput Failure(const std::string& message);
// A study that failed with error: its message, and where a run stood when
// it failed, also as the JSON document's "where".
CommandOutput Failure(const UserError& error);

// The tree table of the net: seven columns, the window's cell texts.
CommandOutput TreeCommand(const NetSheet& sheet, const TreeLimits& limits);

// The settings of a run as the command line gives them: the two fields as
// texts, converted by Read where the window converts them (after the tree
// is built, so a bad net is told first), shown as given.
struct RunOptions {
  std::string time = DefaultRunTime;    // the text of "Задаваемое время"
  std::string step = DefaultModelStep;  // the text of "Шаг моделирования"
  GeneratorKind generator = GeneratorKind::Classic;
  std::int64_t maxFirings = 0;  // a run stops with a message after this many firings; 0: no limit
  RunSettings Read() const;
};

struct SimulateSettings : RunOptions {
  double uniformState = 0;    // classic: the generator's state at the start of the run
  std::uint64_t pcgSeed = 0;  // pcg64: the run draws from pcg64(pcgSeed, 0)
  // Called every few thousand events with the model time and the firings so
  // far; false stops the run ("Моделирование прервано").
  std::function<bool(double modelTime, std::int64_t firings)> progress;
};

// Builds the tree, runs the simulation, then "Частоты" and "Вероятности".
// Any failure of the study leaves only the message (error set, no tables).
CommandOutput SimulateCommand(const NetSheet& sheet, const SimulateSettings& settings, const TreeLimits& limits);

// The sample net as a net file.
std::string SampleCommand();

}  // namespace petrilab::cli
