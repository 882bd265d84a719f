// petrilab-cli: a whole study without the windows.
//
//   petrilab-cli tree     [--net FILE] [--format text|csv|json|dot] [LIMITS]
//   petrilab-cli simulate [--net FILE] [--time T] [--step D] [--generator classic|pcg64]
//                         [--seed N | --state U] [--max-firings N] [--quiet]
//                         [--format text|csv|json] [--graph FILE.dot|FILE.svg]
//                         [--replications N [--jobs J]] [LIMITS]
//   petrilab-cli solve    [--net FILE] [--step D] [--max-states N] [--quiet] [--format text|csv|json] [LIMITS]
//   petrilab-cli sample
//   petrilab-cli convert IN OUT
//   petrilab-cli [--version]   (alone: the commands, one line each)
//
// LIMITS: [--max-vertices N] [--max-markings N], the tree's; by default the
// window's.
//
// A net file is JSON, or PNML when its name ends in .pnml; convert writes
// OUT as its extension says (.json or .pnml).
//
// The exit statuses are cli/exit_status.h's table. A failed study gives the
// message the window would show: on stdout as {"error": ...} with --format
// json, on stderr otherwise; a run or a solve stopped by Ctrl+C (SIGINT) or
// SIGTERM leaves nothing on stdout.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_commands.h"
#include "cli/replicate_command.h"
#include "cli/solve_command.h"
#include "graph/markov_graph.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/file_replace.h"
#include "sim/generators.h"
#include "sim/simulation.h"
#include "solve/run_chain.h"

namespace {

using namespace petrilab;
using namespace petrilab::cli;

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

// Runs command(keepGoing) with SIGINT and SIGTERM watched: keepGoing is
// false once one came. A command the signal stopped (failed with
// stoppedMessage) gives nothing but that message on stderr: nullopt.
std::optional<CommandOutput> RunInterruptible(
    std::string_view stoppedMessage, const std::function<CommandOutput(const std::function<bool()>&)>& command) {
  InterruptWatch watch;
  CommandOutput out = command([&watch] { return !watch.Interrupted(); });
  if (!(watch.Interrupted() && out.error && *out.error == stoppedMessage)) return out;
  std::cerr << *out.error << '\n';
  return std::nullopt;
}

bool ProgressShown(const Request& request) { return !request.quiet && isatty(STDERR_FILENO) != 0; }

ExitStatus Print(const CommandOutput& out, Format format) {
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
  if (!Flushed(std::cout, std::cerr)) return ExitStatus::StudyFailed;
  if (!out.error) return ExitStatus::Done;
  if (format == Format::Json) return ExitStatus::StudyFailed;
  std::cerr << *out.error << '\n';
  if (!out.where.empty()) std::cerr << out.where << '\n';
  return ExitStatus::StudyFailed;
}

// The Markov graph of a finished run into path: a Graphviz digraph for
// .dot, its drawing for .svg; false, with a message, when the file cannot
// be written.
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

std::optional<CommandOutput> UnreadableReals(const Request& request) {
  if (request.command == Command::Simulate)
    for (const auto& [option, text] :
         {std::pair{"--time", &request.simulate.time}, std::pair{"--step", &request.simulate.step}})
      if (auto failed = UnreadableReal(option, *text)) return failed;
  if (request.command == Command::Solve) return UnreadableReal("--step", request.solve.step);
  return std::nullopt;
}

ExitStatus RunTree(const Request& request, const NetSheet& sheet) {
  if (request.format == Format::Dot) return TreeDotCommand(sheet, request.limits, std::cout, std::cerr);
  return Print(TreeCommand(sheet, request.limits), request.format);
}

// The run's start: --state, --seed, or the clock; the output shows it
// either way.
SimulateSettings SeededSettings(const Request& request) {
  SimulateSettings settings = request.simulate;
  if (settings.generator == GeneratorKind::Pcg64)
    settings.pcgSeed = request.seed ? *request.seed : ClockSeedInteger();
  else
    settings.uniformState = request.state  ? *request.state
                            : request.seed ? SeedFromInteger(*request.seed)
                                           : ClockSeed();
  return settings;
}

ExitStatus RunSimulate(const Request& request, const NetSheet& sheet) {
  const auto out = RunInterruptible(RunStoppedMessage, [&](const std::function<bool()>& keepGoing) {
    SimulateSettings settings = SeededSettings(request);
    std::optional<ProgressLine> line;
    if (ProgressShown(request)) line.emplace(StrToFloat(settings.time));
    settings.progress = [&](double modelTime, std::int64_t firings) {
      if (line) line->Update(modelTime, firings);
      return keepGoing();
    };
    return SimulateCommand(sheet, settings, request.limits);
  });
  if (!out) return ExitStatus::Interrupted;
  if (!request.graph.empty() && out->graph && !WriteGraph(request.graph, *out->graph)) return ExitStatus::StudyFailed;
  return Print(*out, request.format);
}

ExitStatus RunReplications(const Request& request, const NetSheet& sheet) {
  const auto out = RunInterruptible(RunStoppedMessage, [&](const std::function<bool()>& keepGoing) {
    ReplicateSettings settings;
    static_cast<RunOptions&>(settings) = request.simulate;
    settings.replications = request.replications;
    settings.jobs = request.jobs;
    settings.seed = request.seed ? *request.seed : ClockSeedInteger();
    settings.keepGoing = keepGoing;
    const bool shown = ProgressShown(request);
    if (shown)
      settings.done = [total = request.replications](std::int64_t done) {
        std::cerr << "\r\033[KПрогонов: " << done << " из " << total << std::flush;
      };
    CommandOutput result = ReplicateCommand(sheet, settings, request.limits);
    if (shown) std::cerr << "\r\033[K" << std::flush;
    return result;
  });
  if (!out) return ExitStatus::Interrupted;
  return Print(*out, request.format);
}

ExitStatus RunSolve(const Request& request, const NetSheet& sheet) {
  const auto out = RunInterruptible(ExactStoppedMessage, [&](const std::function<bool()>& keepGoing) {
    SolveSettings settings = request.solve;
    std::optional<SolveProgressLine> line;
    if (ProgressShown(request)) line.emplace();
    settings.progress.building = [&](std::size_t states) {
      if (line) line->Building(states);
      return keepGoing();
    };
    settings.progress.solving = [&](int iteration, double residual) {
      if (line) line->Solving(iteration, residual);
      return keepGoing();
    };
    return SolveCommand(sheet, settings, request.limits);
  });
  if (!out) return ExitStatus::Interrupted;
  return Print(*out, request.format);
}

ExitStatus RunRequest(const Request& request) {
  try {
    if (request.command == Command::Sample) {
      std::cout << SampleCommand();
      return Flushed(std::cout, std::cerr) ? ExitStatus::Done : ExitStatus::StudyFailed;
    }
    if (request.command == Command::Convert) return ConvertCommand(request.convertIn, request.convertOut, std::cerr);
    if (auto failed = UnreadableReals(request)) return Print(*failed, request.format);
    const NetSheet sheet = ReadNetSheet(request.net);
    switch (request.command) {
      case Command::Tree:
        return RunTree(request, sheet);
      case Command::Simulate:
        return request.replications != 0 ? RunReplications(request, sheet) : RunSimulate(request, sheet);
      case Command::Solve:
        return RunSolve(request, sheet);
      case Command::Sample:
      case Command::Convert:
        break;
    }
    assert(false && "every command is run above");
    return ExitStatus::StudyFailed;
  } catch (const NetFileError& e) {
    std::cerr << e.what() << '\n';
    return ExitStatus::BadNetFile;
  } catch (const UserError& e) {
    std::cerr << e.what() << '\n';
    return ExitStatus::StudyFailed;
  }
}

}  // namespace

// Nothing a user does may end the program by an uncaught exception: what
// RunRequest does not answer itself (out of memory, say) still ends with a
// message.
int main(int argc, char** argv) {
  // A file-size limit makes a write fail with EFBIG ("файл слишком велик") rather than
  // kill the program half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.request) return parsed.exitCode;
    return ExitCode(RunRequest(*parsed.request));
  } catch (const std::exception& e) {
    std::cerr << "petrilab-cli: " << e.what() << '\n';
    return ExitCode(ExitStatus::StudyFailed);
  }
}
