// petrilab-cli: a whole study without the windows.
//
//   petrilab-cli tree     [--net FILE] [--format text|csv|json]
//   petrilab-cli simulate [--net FILE] [--time T] [--step D] [--seed N | --state U]
//                         [--format text|csv|json]
//   petrilab-cli sample
//
// Exit status: 0 done; 1 the study failed (the message the window would
// show: on stdout as {"error": ...} with --format json, on stderr
// otherwise); 2 bad usage or a net file that cannot be read.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "sim/generators.h"

namespace {

using namespace petrilab;
using namespace petrilab::cli;

constexpr int ExitStudyFailed = 1;
constexpr int ExitBadUsage = 2;

enum class Format { Text, Csv, Json };

const std::map<std::string, Format> kFormats = {{"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}};

// A full disk must not pass for a finished study.
bool Flushed() {
  std::cout.flush();
  if (std::cout) return true;
  std::cerr << "petrilab-cli: cannot write to standard output\n";
  return false;
}

int Print(const CommandOutput& out, Format format) {
  switch (format) {
    case Format::Text:
      WriteText(std::cout, out.report);
      break;
    case Format::Csv:
      WriteCsv(std::cout, out.report);
      break;
    case Format::Json:
      WriteJson(std::cout, out.json);
      break;
  }
  if (!Flushed()) return ExitStudyFailed;
  if (!out.error) return 0;
  if (format != Format::Json) std::cerr << *out.error << '\n';
  return ExitStudyFailed;
}

// U of --state, in [0, 1); a point or a comma.
double ParseState(const std::string& text) {
  double u = 0;
  try {
    u = StrToFloat(text);
  } catch (const UserError& e) {
    throw CLI::ValidationError("--state", e.what());
  }
  if (!(u >= 0 && u < 1)) throw CLI::ValidationError("--state", "'" + text + "' is not in [0, 1)");
  return u;
}

void AddNetAndFormat(CLI::App* command, std::string& net, std::string& format) {
  command->add_option("--net", net, "net file (JSON); without it the built-in sample net")
      ->check(CLI::Validator([](const std::string& path) { return path.empty() ? "empty file name" : ""; }, "FILE"));
  command->add_option("--format", format, "output format")
      ->check(CLI::IsMember({"text", "csv", "json"}))
      ->capture_default_str();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"petrilab-cli: coverability tree and stochastic simulation of a Petri net"};
  app.require_subcommand(1);

  std::string net;
  std::string formatName = "text";

  CLI::App* tree = app.add_subcommand("tree", "print the coverability tree table");
  AddNetAndFormat(tree, net, formatName);

  SimulateSettings settings;
  std::optional<std::uint64_t> seed;
  std::string state;
  CLI::App* simulate = app.add_subcommand(
      "simulate", "build the tree, run the simulation, then steps per marking and per-step probabilities");
  AddNetAndFormat(simulate, net, formatName);
  simulate->add_option("--time", settings.time, "model time of the run (\"Задаваемое время\")")->capture_default_str();
  simulate->add_option("--step", settings.step, "modelling step (\"Шаг моделирования\")")->capture_default_str();
  CLI::Option* seedOption = simulate->add_option("--seed", seed, "seed of the start-up generator (mt19937_64)");
  CLI::Option* stateOption =
      simulate->add_option("--state", state, "the generator's starting value U, 0 <= U < 1 (\"0.5\" or \"0,5\")");
  seedOption->excludes(stateOption);

  app.add_subcommand("sample", "print the built-in sample net as a net file");

  try {
    app.parse(argc, argv);
    if (stateOption->count() != 0) settings.uniformState = ParseState(state);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : ExitBadUsage;
  }

  try {
    if (app.got_subcommand("sample")) {
      std::cout << SampleCommand();
      return Flushed() ? 0 : ExitStudyFailed;
    }
    const Format format = kFormats.at(formatName);
    const NetSheet sheet = ReadNetSheet(net);
    if (app.got_subcommand("tree")) return Print(TreeCommand(sheet), format);
    if (stateOption->count() == 0) settings.uniformState = seed ? SeedFromInteger(*seed) : ClockSeed();
    return Print(SimulateCommand(sheet, settings), format);
  } catch (const NetFileError& e) {
    std::cerr << e.what() << '\n';
    return ExitBadUsage;
  }
}
