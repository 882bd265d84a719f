// petrilab-cli: a whole study without the windows.
//
//   petrilab-cli tree     [--net FILE] [--format text|csv|json|dot]
//   petrilab-cli simulate [--net FILE] [--time T] [--step D] [--generator classic|pcg64]
//                         [--seed N | --state U] [--max-firings N] [--quiet]
//                         [--format text|csv|json] [--graph FILE.dot|FILE.svg]
//                         [--replications N [--jobs J]]
//   petrilab-cli solve    [--net FILE] [--step D] [--max-states N] [--quiet] [--format text|csv|json]
//   petrilab-cli sample
//   petrilab-cli convert IN OUT
//   petrilab-cli [--version]   (alone: the commands, one line each)
//
// A net file is JSON, or PNML when its name ends in .pnml; convert writes
// OUT as its extension says (.json or .pnml).
//
// Exit status: 0 done; 1 the study failed (the message the window would
// show: on stdout as {"error": ...} with --format json, on stderr
// otherwise); 2 bad usage or a net file that cannot be read; 130 a run or a
// solve stopped by Ctrl+C (SIGINT) or SIGTERM, with nothing on stdout.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/file_commands.h"
#include "cli/options.h"
#include "cli/replicate_command.h"
#include "cli/solve_command.h"
#include "graph/markov_graph.h"
#include "net/limits.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/file_replace.h"
#include "sim/generators.h"
#include "sim/simulation.h"

namespace {

using namespace petrilab;
using namespace petrilab::cli;

constexpr int ExitStudyFailed = 1;
constexpr int ExitBadUsage = 2;
constexpr int ExitInterrupted = 130;

enum class Format { Text, Csv, Json, Dot };

const std::map<std::string, Format> Formats = {{"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}};
// The tree alone can also be drawn: a Graphviz digraph.
const std::map<std::string, Format> TreeFormats = {
    {"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}, {"dot", Format::Dot}};

// The names of a command's formats, "{text,csv,json}", for its messages.
std::string FormatNames(const std::map<std::string, Format>& formats) {
  std::vector<std::pair<Format, std::string>> byValue;
  for (const auto& [name, format] : formats) byValue.emplace_back(format, name);
  std::sort(byValue.begin(), byValue.end());
  std::string names;
  for (const auto& [format, name] : byValue) names += (names.empty() ? "" : ",") + name;
  return "{" + names + "}";
}

// A full disk must not pass for a finished study.
bool Flushed() {
  std::cout.flush();
  if (std::cout) return true;
  std::cerr << "petrilab-cli: cannot write to standard output\n";
  return false;
}

// The extension of a --graph file decides what is written: a Graphviz
// digraph (.dot) or its drawing (.svg).
std::string CheckGraphFile(const std::string& path) {
  const auto ends = [&](std::string_view ext) {
    return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  };
  return ends(".dot") || ends(".svg") ? "" : "'" + path + "' does not end in .dot or .svg";
}

// The Markov graph of a finished run into path; false, with a message, when
// the file cannot be written.
bool WriteGraph(const std::string& path, const MarkovRun& run) {
  const bool svg = path.compare(path.size() - 4, 4, ".svg") == 0;
  try {
    ReplaceFile(path, svg ? MarkovGraphToSvg(run) : MarkovGraphToDot(run));
    return true;
  } catch (const UserError& e) {
    std::cerr << e.what() << '\n';
    return false;
  }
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
    case Format::Dot:
      assert(false && "the tree's digraph is drawn before any report");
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

// A run of no length, or a negative one, gives only zeros: bad usage. A text
// that is not a number is left to UnreadableReal.
void CheckTime(const std::string& text) {
  double time = 0;
  try {
    time = StrToFloat(text);
  } catch (const UserError&) {
    return;
  }
  if (!(time > 0)) throw CLI::ValidationError("--time", "'" + text + "' is not greater than 0");
}

// The study reads --time and --step as the window reads its fields; a text
// that is not a number fails as there (exit 1), but under the option's name
// and before anything runs.
std::optional<CommandOutput> UnreadableReal(const char* option, const std::string& text) {
  try {
    StrToFloat(text);
  } catch (const UserError& e) {
    return Failure(std::string(option) + ": " + e.what());
  }
  return std::nullopt;
}

// SIGINT and SIGTERM while a run goes on: a thread waits for them, so the
// run can be stopped at its next progress call rather than killed half-way
// through writing. The signals are blocked in every thread meanwhile and
// read from a signalfd; the end of the watch wakes the thread through an
// eventfd, so that a run lasts no longer for being watched.
class InterruptWatch {
public:
  InterruptWatch() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    signalFd_ = signalfd(-1, &signals_, SFD_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || wakeFd_ < 0) return;  // unwatched: the signals stay pending until the end
    waiter_ = std::thread([this] {
      pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      for (;;) {
        if (poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return;
        }
        if (fds[1].revents != 0) return;
        signalfd_siginfo info{};
        if (fds[0].revents != 0 && read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
          interrupted_ = true;
      }
    });
  }
  ~InterruptWatch() {
    if (waiter_.joinable()) {
      const std::uint64_t one = 1;
      while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
      }
      waiter_.join();
    }
    if (signalFd_ >= 0) close(signalFd_);
    if (wakeFd_ >= 0) close(wakeFd_);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool Interrupted() const { return interrupted_; }

private:
  sigset_t signals_{};
  sigset_t previous_{};
  int signalFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> interrupted_{false};
  std::thread waiter_;
};

// "Модельное время 120 из 1000 · 21,3 млн срабатываний/с · осталось ~4 с" on
// a terminal's stderr, rewritten in place, from half a second into a run.
class ProgressLine {
public:
  explicit ProgressLine(double endTime) : endTime_(endTime), start_(Clock::now()) {}
  ~ProgressLine() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(double modelTime, std::int64_t firings) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 0.5 || now - lastShown_ < std::chrono::milliseconds(200)) return;
    lastShown_ = now;
    shown_ = true;
    std::string line = "Модельное время " + FloatToStr(Rounded(modelTime)) + " из " + FloatToStr(endTime_) + " · " +
                       FloatToStr(Rounded(static_cast<double>(firings) / elapsed / 1e6)) + " млн срабатываний/с";
    if (modelTime > 0 && modelTime < endTime_)
      line += " · осталось ~" + FloatToStr(Rounded(elapsed * (endTime_ - modelTime) / modelTime)) + " с";
    std::cerr << "\r\033[K" << line << std::flush;
  }

private:
  using Clock = std::chrono::steady_clock;
  // Three significant digits are enough for a line that changes.
  static double Rounded(double x) {
    if (!(std::fabs(x) > 0) || !std::isfinite(x)) return x;
    const double scale = std::pow(10.0, 2 - std::floor(std::log10(std::fabs(x))));
    return std::round(x * scale) / scale;
  }

  double endTime_;
  Clock::time_point start_;
  Clock::time_point lastShown_{};
  bool shown_ = false;
};

// A file name option: an empty one would give a message naming no file.
CLI::Validator FileName() {
  return CLI::Validator([](const std::string& path) { return path.empty() ? "empty file name" : ""; }, "FILE");
}

void AddNetAndFormat(CLI::App* command, std::string& net, Format& format,
                     const std::map<std::string, Format>& formats = Formats) {
  command->add_option("--net", net, "net file (JSON, or PNML named *.pnml); without it the built-in sample net")
      ->check(FileName());
  const std::string names = FormatNames(formats);
  // The name becomes the enum here, once; a name not in the map is bad usage.
  command
      ->add_option_function<std::string>(
          "--format",
          [&format, &formats, names](const std::string& name) {
            const auto found = formats.find(name);
            if (found == formats.end()) throw CLI::ValidationError("--format", name + " not in " + names);
            format = found->second;
          },
          "output format " + names)
      ->default_str("text");
}

// The commands, one line each: what petrilab-cli alone prints.
void ListCommands(const CLI::App& app) {
  std::cout << app.get_description() << "\n\nCommands:\n";
  std::size_t width = 0;
  for (const CLI::App* command : app.get_subcommands({})) width = std::max(width, command->get_name().size());
  for (const CLI::App* command : app.get_subcommands({}))
    std::cout << "  " << command->get_name() << std::string(width + 2 - command->get_name().size(), ' ')
              << command->get_description() << '\n';
  std::cout << "\npetrilab-cli COMMAND --help: its options, an example and its exit status.\n";
}

int Run(int argc, char** argv) {
  // Named here, so that help shows the program's name rather than the path it was started by.
  CLI::App app{"petrilab-cli: coverability tree, stochastic simulation and exact solution of a Petri net",
               "petrilab-cli"};
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "petrilab-cli " PETRILAB_VERSION);
  app.footer(
      "petrilab-cli COMMAND --help: its options, an example and its exit status.\n"
      "Exit status: 0 done; 1 the study failed; 2 bad usage or a net file that cannot be read; 130 a run stopped by "
      "Ctrl+C or SIGTERM.");

  std::string net;
  Format format = Format::Text;

  CLI::App* tree = app.add_subcommand("tree", "print the coverability tree table");
  AddNetAndFormat(tree, net, format, TreeFormats);
  tree->footer(
      "Examples:\n"
      "  petrilab-cli tree --net examples/pingpong_exponential.json --format csv\n"
      "  petrilab-cli tree --format dot | dot -Tsvg > tree.svg\n\n"
      "Exit status: 0 done; 1 the study failed (a bad cell, a tree over its limits: the vertices built are printed "
      "all the same); 2 bad usage or a net file that cannot be read.");

  SimulateSettings settings;
  std::uint64_t seedValue = 0;
  std::string state;
  bool quiet = false;
  CLI::App* simulate = app.add_subcommand(
      "simulate", "build the tree, run the simulation, then steps per marking and per-step probabilities");
  AddNetAndFormat(simulate, net, format);
  simulate->footer(
      "Examples:\n"
      "  petrilab-cli simulate --net examples/pingpong_exponential.json --time 10 --state 0.5\n"
      "  petrilab-cli simulate --time 1000 --replications 30 --generator pcg64 --seed 2026 --format csv\n\n"
      "Exit status: 0 done; 1 the study failed (the window's message); 2 bad usage or a net file that cannot be "
      "read; 130 the run stopped by Ctrl+C or SIGTERM, nothing on stdout.");
  simulate->add_option("--time", settings.time, "model time of the run (\"Задаваемое время\")")->capture_default_str();
  simulate->add_option("--step", settings.step, "modelling step (\"Шаг моделирования\")")->capture_default_str();
  CLI::Option* seedOption =
      AddDecimalOption(simulate, "--seed", seedValue, std::uint64_t{0}, UINT64_MAX,
                       "classic: the seed of its start-up generator (mt19937_64); pcg64: its seed");
  CLI::Option* stateOption = simulate->add_option(
      "--state", state, "the classic generator's starting value U, 0 <= U < 1 (\"0.5\" or \"0,5\")");
  seedOption->excludes(stateOption);
  simulate
      ->add_option_function<std::string>(
          "--generator",
          [&settings](std::string name) {
            // In any case: the output names it "PCG64".
            for (char& c : name)
              if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (name == "classic")
              settings.generator = GeneratorKind::Classic;
            else if (name == "pcg64")
              settings.generator = GeneratorKind::Pcg64;
            else
              throw CLI::ValidationError("--generator", name + " not in {classic,pcg64}");
          },
          "random stream: classic (the default) or pcg64 (recommended for studies), in any case")
      ->type_name("classic|pcg64")
      ->default_str("classic");
  AddDecimalOption(simulate, "--max-firings", settings.maxFirings, std::int64_t{1}, INT64_MAX,
                   "stop the run with a message after N accepted firings");
  simulate->add_flag("--quiet", quiet, "no progress line on the terminal");
  std::string graph;
  CLI::Option* graphOption =
      simulate->add_option("--graph", graph, "also write the Markov graph of the run (FILE.dot or FILE.svg)")
          ->check(CLI::Validator(CheckGraphFile, "FILE"));
  std::int64_t replications = 0;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  CLI::Option* replicationsOption =
      AddDecimalOption(simulate, "--replications", replications, std::int64_t{2}, std::int64_t{1'000'000},
                       "N independent runs: mean, sd and 95 % half-width");
  AddDecimalOption(simulate, "--jobs", jobs, 1, 1024, "threads of the replications (default: all cores)")
      ->needs(replicationsOption);
  replicationsOption->excludes(stateOption);
  // The graph is drawn from one run.
  replicationsOption->excludes(graphOption);

  SolveSettings solveSettings;
  CLI::App* solve =
      app.add_subcommand("solve", "build the tree, then solve the run's process exactly: long-run values per marking");
  AddNetAndFormat(solve, net, format);
  solve->footer(
      "Examples:\n"
      "  petrilab-cli solve --net examples/pingpong_erlang.json\n"
      "  petrilab-cli solve --step 0,01 --format json\n\n"
      "Exit status: 0 done; 1 the study failed (a bad cell, a law without an exact solution, a run that never "
      "settles...); 2 bad usage or a net file that cannot be read; 130 the solve stopped by Ctrl+C or SIGTERM, "
      "nothing on stdout.");
  solve->add_option("--step", solveSettings.step, "modelling step of the per-step probabilities")
      ->capture_default_str();
  AddDecimalOption(solve, "--max-states", solveSettings.maxStates, std::int64_t{1}, MaxExactStates,
                   "refuse chains of more states (the default solves in about a minute)")
      ->default_str(std::to_string(solveSettings.maxStates));
  solve->add_flag("--quiet", quiet, "no progress line on the terminal");

  app.add_subcommand("sample", "print the built-in sample net as a net file")
      ->footer(
          "Example:\n  petrilab-cli sample > my_net.json\n\nExit status: 0 done; 1 standard output cannot be written.");

  std::string convertIn, convertOut;
  CLI::App* convert = app.add_subcommand("convert", "write the net of IN as OUT, JSON or PNML by extension");
  convert->add_option("IN", convertIn, "net file to read (PNML for *.pnml, JSON otherwise)")
      ->required()
      ->check(FileName());
  convert->add_option("OUT", convertOut, "net file to write (.json or .pnml)")->required()->check(FileName());
  convert->footer(
      "Examples:\n"
      "  petrilab-cli convert examples/sample.json sample.pnml\n"
      "  petrilab-cli convert model.pnml model.json\n\n"
      "IN is PNML when its name ends in .pnml, a petrilab net file (JSON) otherwise; OUT must end in .json or .pnml.\n"
      "Exit status: 0 done; 1 OUT cannot be written; 2 IN cannot be read, OUT's kind cannot hold the net, or OUT "
      "ends in neither .json nor .pnml.");

  try {
    app.parse(argc, argv);
    if (stateOption->count() != 0) settings.uniformState = ParseState(state);
    if (app.got_subcommand("simulate")) CheckTime(settings.time);
    if (stateOption->count() != 0 && settings.generator != GeneratorKind::Classic)
      throw CLI::ValidationError("--state", "only the classic generator starts from a value; pcg64 from --seed");
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : ExitBadUsage;
  }
  if (app.get_subcommands().empty()) {
    ListCommands(app);
    return Flushed() ? 0 : ExitStudyFailed;
  }

  try {
    if (app.got_subcommand("sample")) {
      std::cout << SampleCommand();
      return Flushed() ? 0 : ExitStudyFailed;
    }
    if (app.got_subcommand("convert")) return ConvertCommand(convertIn, convertOut, std::cerr);
    if (app.got_subcommand("simulate"))
      for (const auto& [option, text] : {std::pair{"--time", &settings.time}, std::pair{"--step", &settings.step}})
        if (auto failed = UnreadableReal(option, *text)) return Print(*failed, format);
    if (app.got_subcommand("solve"))
      if (auto failed = UnreadableReal("--step", solveSettings.step)) return Print(*failed, format);
    const NetSheet sheet = ReadNetSheet(net);
    if (format == Format::Dot) return TreeDotCommand(sheet, std::cout, std::cerr);
    if (app.got_subcommand("tree")) return Print(TreeCommand(sheet), format);
    if (app.got_subcommand("solve")) {
      InterruptWatch watch;
      std::optional<SolveProgressLine> line;
      if (!quiet && isatty(STDERR_FILENO) != 0) line.emplace();
      solveSettings.progress.building = [&](std::size_t states) {
        if (line) line->Building(states);
        return !watch.Interrupted();
      };
      solveSettings.progress.solving = [&](int iteration, double residual) {
        if (line) line->Solving(iteration, residual);
        return !watch.Interrupted();
      };
      const CommandOutput out = SolveCommand(sheet, solveSettings);
      line.reset();
      if (watch.Interrupted() && out.error && *out.error == ExactStoppedMessage) {
        std::cerr << *out.error << '\n';
        return ExitInterrupted;
      }
      return Print(out, format);
    }
    if (replicationsOption->count() != 0) {
      ReplicateSettings r;
      r.time = settings.time;
      r.step = settings.step;
      r.maxFirings = settings.maxFirings;
      r.generator = settings.generator;
      r.replications = replications;
      r.jobs = jobs;
      r.seed = seedOption->count() != 0 ? seedValue : ClockSeedInteger();
      InterruptWatch watch;
      const bool shown = !quiet && isatty(STDERR_FILENO) != 0;
      r.keepGoing = [&watch] { return !watch.Interrupted(); };
      if (shown)
        r.done = [replications](std::int64_t done) {
          std::cerr << "\r\033[KПрогонов: " << done << " из " << replications << std::flush;
        };
      const CommandOutput out = ReplicateCommand(sheet, r);
      if (shown) std::cerr << "\r\033[K" << std::flush;
      if (watch.Interrupted() && out.error && *out.error == RunStoppedMessage) {
        std::cerr << *out.error << '\n';
        return ExitInterrupted;
      }
      return Print(out, format);
    }
    // Without --seed the clock gives one; the output shows the start either way.
    if (settings.generator == GeneratorKind::Pcg64)
      settings.pcgSeed = seedOption->count() != 0 ? seedValue : ClockSeedInteger();
    else if (stateOption->count() == 0)
      settings.uniformState = seedOption->count() != 0 ? SeedFromInteger(seedValue) : ClockSeed();
    InterruptWatch watch;
    std::optional<ProgressLine> line;
    if (!quiet && isatty(STDERR_FILENO) != 0) line.emplace(StrToFloat(settings.time));
    settings.progress = [&](double modelTime, std::int64_t firings) {
      if (line) line->Update(modelTime, firings);
      return !watch.Interrupted();
    };
    const CommandOutput out = SimulateCommand(sheet, settings);
    line.reset();
    if (watch.Interrupted() && out.error && *out.error == RunStoppedMessage) {
      std::cerr << *out.error << '\n';
      return ExitInterrupted;
    }
    if (!graph.empty() && out.graph && !WriteGraph(graph, *out.graph)) return ExitStudyFailed;
    return Print(out, format);
  } catch (const NetFileError& e) {
    std::cerr << e.what() << '\n';
    return ExitBadUsage;
  } catch (const UserError& e) {
    std::cerr << e.what() << '\n';
    return ExitStudyFailed;
  }
}

}  // namespace

// Nothing a user does may end the program by an uncaught exception: what
// Run does not answer itself (out of memory, say) still ends with a message.
int main(int argc, char** argv) {
  // A file-size limit makes a write fail with EFBIG ("файл слишком велик") rather than
  // kill the program half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "petrilab-cli: " << e.what() << '\n';
    return ExitStudyFailed;
  }
}
