/*
 * Turns argv into a Request, or into an exit code when the command line is answered on the spot.
 * One helper per command registers a subcommand and binds its options to a single shared Request,
 * so the CLI11 parse itself fills the fields, and the subcommand's callback records which command
 * was chosen. Rules about one option run inside the parse; rules of simulate that need several
 * options, and the numeric reading of --state, wait for CheckSimulate. Both kinds throw within the
 * same try block and so end as bad usage. The bindings are references, so the Request and the
 * --state text must outlive the parse.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <ostream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "sim/generators.h"

namespace petrilab::cli {

namespace {

// Names are looked up exactly as typed, so "CSV" is refused, unlike a --generator name, which may
// be in any case.
const std::map<std::string, Format> Formats = {{"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}};
// The tree alone can also be drawn: a Graphviz digraph.
const std::map<std::string, Format> TreeFormats = {
    {"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}, {"dot", Format::Dot}};

// The names of a command's formats, "{text,csv,json}", for its messages.
std::string FormatNames(const std::map<std::string, Format>& formats) {
  // The map iterates by name and would put csv first. Pairs with the enum value in front sort into
  // the order Format declares, so the tree's list reads {text,csv,json,dot}.
  std::vector<std::pair<Format, std::string>> byValue;
  for (const auto& [name, format] : formats) byValue.emplace_back(format, name);
  std::sort(byValue.begin(), byValue.end());
  std::string names;
  for (const auto& [format, name] : byValue) names += (names.empty() ? "" : ",") + name;
  return "{" + names + "}";
}

// The extension of a --graph file decides what is written: a Graphviz
// digraph (.dot) or its drawing (.svg).
std::string CheckGraphFile(const std::string& path) {
  const auto ends = [&](std::string_view ext) {
    // The strict comparison refuses a bare ".svg" and keeps the unsigned subtraction from wrapping
    // on a short path. "a.svg" has 5 characters against 4, so the comparison starts at position 1.
    // Case counts: "a.SVG" does not match.
    return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
  };
  // To CLI11 an empty string from a validator means accepted; other text is the error message.
  return ends(".dot") || ends(".svg") ? "" : "'" + path + "' does not end in .dot or .svg";
}

// U of --state, in [0, 1); a point or a comma.
double ParseState(const std::string& text) {
  double u = 0;
  try {
    u = StrToFloat(text);
  } catch (const UserError& e) {
    // ParseCommandLine catches only CLI::ParseError, so the failure is rethrown as a kind of it,
    // naming the option.
    throw CLI::ValidationError("--state", e.what());
  }
  // Written as a negation so that NaN, for which both comparisons are false, is refused too. 0
  // passes and 1 does not.
  if (!(u >= 0 && u < 1)) throw CLI::ValidationError("--state", "'" + text + "' is not in [0, 1)");
  return u;
}

// A run of no length, or a negative one, gives only zeros: bad usage. A text
// that is not a number is left to the study, which fails on it as the
// window does.
void CheckTime(const std::string& text) {
  double time = 0;
  try {
    time = StrToFloat(text);
  } catch (const UserError&) {
    return;
  }
  // As in ParseState, the negated test also refuses NaN, besides 0 and negative times.
  if (!(time > 0)) throw CLI::ValidationError("--time", "'" + text + "' is not greater than 0");
}

// A file name option: an empty one would give a message naming no file.
CLI::Validator FileName() {
  return CLI::Validator([](const std::string& path) { return path.empty() ? "empty file name" : ""; }, "FILE");
}

// The callback runs during the parse, after this function has returned. It therefore copies names,
// which is local, but keeps a reference to formats: pass a map that outlives the parse, such as
// the two at namespace scope, and not a temporary.
void AddNetAndFormat(CLI::App* command, Request& request, const std::map<std::string, Format>& formats = Formats) {
  // An empty request.net is what selects the sample net, so a name given as empty is refused
  // rather than taken for an omitted option. Whether the file exists is not checked here;
  // ReadNetSheet opens it later.
  command->add_option("--net", request.net, "net file (JSON, or PNML named *.pnml); without it the built-in sample net")
      ->check(FileName());
  const std::string names = FormatNames(formats);
  // The name becomes the enum here, once; a name not in the map is bad usage.
  command
      ->add_option_function<std::string>(
          "--format",
          [&request, &formats, names](const std::string& name) {
            const auto found = formats.find(name);
            if (found == formats.end()) throw CLI::ValidationError("--format", name + " not in " + names);
            // Runs only when the option is given. Otherwise the Format::Text set in Request
            // stands, and default_str below merely shows it in the help.
            request.format = found->second;
          },
          "output format " + names)
      ->default_str("text");
}

// --max-vertices and --max-markings, the same on every command that builds
// the tree.
void AddTreeLimits(CLI::App* command, TreeLimits& limits) {
  // Each callback copies name, since add's arguments are gone by the time of the parse, while
  // value refers to a field of the Request. The default shown in the help is read from value at
  // registration, so it follows TreeLimits.
  const auto add = [command](const std::string& name, int& value, const std::string& description) {
    command
        ->add_option_function<std::string>(
            name,
            [name, &value](const std::string& text) {
              const auto read = ReadDecimal(text, 1, MaxTreeLimit);
              if (!read)
                throw CLI::ValidationError(
                    name, "ожидалось целое число от 1 до " + std::to_string(MaxTreeLimit) + ", а не '" + text + "'");
              // The cast to int relies on the range from 1 to MaxTreeLimit asked of ReadDecimal.
              value = static_cast<int>(*read);
            },
            description)
        ->type_name("N in [1 - " + std::to_string(MaxTreeLimit) + "]")
        ->default_str(std::to_string(value));
  };
  add("--max-vertices", limits.maxVertices,
      "the most vertices the tree may have; more fail the study with the window's message");
  add("--max-markings", limits.maxMarkings, "the most numbered markings the tree may have; more fail it likewise");
}

void AddTree(CLI::App& app, Request& request) {
  CLI::App* tree = app.add_subcommand("tree", "print the coverability tree table");
  // Request::command starts as Tree, so a command registered without such a callback would be
  // taken for this one.
  tree->callback([&request] { request.command = Command::Tree; });
  // Passing TreeFormats is what makes --format dot valid here; simulate and solve use the default
  // map and refuse it.
  AddNetAndFormat(tree, request, TreeFormats);
  AddTreeLimits(tree, request.limits);
  // An empty text keeps the wording of the exit status table. BadUsage and BadNetFile stand side
  // by side so that their shared code 2 is printed once.
  tree->footer(
      "Examples:\n"
      "  petrilab-cli tree --net examples/pingpong_exponential.json --format csv\n"
      "  petrilab-cli tree --format dot | dot -Tsvg > tree.svg\n\n" +
      ExitStatusLine({{ExitStatus::Done, {}},
                      {ExitStatus::StudyFailed,
                       "the study failed (a bad cell, a tree over its limits: the vertices built are printed all "
                       "the same)"},
                      {ExitStatus::BadUsage, {}},
                      {ExitStatus::BadNetFile, {}}}));
}

// The options of simulate; those that only make sense together or apart
// say so to CLI11, which refuses the rest as bad usage.
struct SimulateOptions {
  // Borrowed pointers: the CLI::App owns its options, so these are valid only while it lives.
  // CheckSimulate needs one to tell a given --state from an absent one.
  CLI::Option* seed = nullptr;
  CLI::Option* state = nullptr;
};

// The state parameter is bound by reference and receives the raw text of --state during the parse,
// so it must belong to the caller and not to this function.
SimulateOptions AddSimulate(CLI::App& app, Request& request, std::string& state) {
  CLI::App* simulate = app.add_subcommand(
      "simulate", "build the tree, run the simulation, then steps per marking and per-step probabilities");
  simulate->callback([&request] { request.command = Command::Simulate; });
  AddNetAndFormat(simulate, request);
  AddTreeLimits(simulate, request.limits);
  simulate->footer(
      "Examples:\n"
      "  petrilab-cli simulate --net examples/pingpong_exponential.json --time 10 --state 0.5\n"
      "  petrilab-cli simulate --time 1000 --replications 30 --generator pcg64 --seed 2026 --format csv\n\n" +
      ExitStatusLine({{ExitStatus::Done, {}},
                      {ExitStatus::StudyFailed, "the study failed (the window's message)"},
                      {ExitStatus::BadUsage, {}},
                      {ExitStatus::BadNetFile, {}},
                      {ExitStatus::Interrupted, "the run stopped by Ctrl+C or SIGTERM, nothing on stdout"}}));
  // The --generator callback captures this reference and uses it after the function has returned.
  // That holds because it names request.simulate, not a local object.
  SimulateSettings& settings = request.simulate;
  // Both stay texts. CheckTime looks at the time after the parse; the step is first converted by
  // RunOptions::Read.
  simulate->add_option("--time", settings.time, "model time of the run (\"Задаваемое время\")")->capture_default_str();
  simulate->add_option("--step", settings.step, "modelling step (\"Шаг моделирования\")")->capture_default_str();
  SimulateOptions options;
  // request.seed is optional, so an explicit seed of 0 differs from no seed at all.
  options.seed =
      simulate
          ->add_option_function<std::string>(
              "--seed",
              [&request](const std::string& text) { request.seed = ParseDecimal("--seed", text, 0, UINT64_MAX); },
              "classic: the seed of its start-up generator (mt19937_64); pcg64: its seed")
          ->type_name("N in [0 - " + std::to_string(UINT64_MAX) + "]");
  options.state = simulate->add_option("--state", state,
                                       "the classic generator's starting value U, 0 <= U < 1 (\"0.5\" or \"0,5\")");
  // A seed and a starting value are two ways to fix the same start, so giving both is bad usage.
  // CLI11 makes an exclusion mutual, so one call covers either order.
  options.seed->excludes(options.state);
  simulate
      ->add_option_function<std::string>(
          "--generator",
          [&settings](std::string name) {
            // In any case: the output names it "PCG64".
            for (char& c : name)
              if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // The name is already in lower case, so "PCG64" matches pcg64, and a refused name is
            // quoted in lower case: "Foo" is reported as foo.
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
  // The lower bound is 1 because 0, the default, means no limit; that is had by leaving the option
  // out.
  AddDecimalOption(simulate, "--max-firings", settings.maxFirings, std::int64_t{1}, INT64_MAX,
                   "stop the run with a message after N accepted firings");
  simulate->add_flag("--quiet", request.quiet, "no progress line on the terminal");
  // CheckGraphFile also refuses an empty name, which has neither ending, so FileName is not
  // needed.
  CLI::Option* graph =
      simulate->add_option("--graph", request.graph, "also write the Markov graph of the run (FILE.dot or FILE.svg)")
          ->check(CLI::Validator(CheckGraphFile, "FILE"));
  // hardware_concurrency may return 0 when the number is unknown; max turns that into one thread.
  // The assignment is made at registration and replaces the 1 in Request whether or not --jobs is
  // given.
  request.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The range starts at 2, since a standard deviation needs at least two runs. The default of 0
  // stands for a single run.
  CLI::Option* replications =
      AddDecimalOption(simulate, "--replications", request.replications, std::int64_t{2}, std::int64_t{1'000'000},
                       "N independent runs: mean, sd and 95 % half-width");
  // needs works one way: --jobs without --replications is bad usage, while --replications alone
  // takes the number of threads set above.
  AddDecimalOption(simulate, "--jobs", request.jobs, 1, 1024, "threads of the replications (default: all cores)")
      ->needs(replications);
  // A starting value fixes one stream, while replications are independent runs. --seed stays
  // allowed with them.
  replications->excludes(options.state);
  // The graph is drawn from one run.
  replications->excludes(graph);
  return options;
}

void AddSolve(CLI::App& app, Request& request) {
  CLI::App* solve =
      app.add_subcommand("solve", "build the tree, then solve the run's process exactly: long-run values per marking");
  solve->callback([&request] { request.command = Command::Solve; });
  AddNetAndFormat(solve, request);
  AddTreeLimits(solve, request.limits);
  solve->footer(
      "Examples:\n"
      "  petrilab-cli solve --net examples/pingpong_erlang.json\n"
      "  petrilab-cli solve --step 0,01 --format json\n\n" +
      ExitStatusLine({{ExitStatus::Done, {}},
                      {ExitStatus::StudyFailed,
                       "the study failed (a bad cell, a law without an exact solution, a run that never settles...)"},
                      {ExitStatus::BadUsage, {}},
                      {ExitStatus::BadNetFile, {}},
                      {ExitStatus::Interrupted, "the solve stopped by Ctrl+C or SIGTERM, nothing on stdout"}}));
  solve->add_option("--step", request.solve.step, "modelling step of the per-step probabilities")
      ->capture_default_str();
  // The default shown is read from the Request at registration, so the help follows a change in
  // SolveSettings.
  AddDecimalOption(solve, "--max-states", request.solve.maxStates, std::int64_t{1}, MaxExactStates,
                   "refuse chains of more states (the default solves in about a minute)")
      ->default_str(std::to_string(request.solve.maxStates));
  solve->add_flag("--quiet", request.quiet, "no progress line on the terminal");
}

// No net, format or limit options are added, so giving one to sample is bad usage as an unknown
// argument.
void AddSample(CLI::App& app, Request& request) {
  app.add_subcommand("sample", "print the built-in sample net as a net file")
      ->callback([&request] { request.command = Command::Sample; })
      ->footer(
          "Example:\n  petrilab-cli sample > my_net.json\n\n" +
          ExitStatusLine({{ExitStatus::Done, {}}, {ExitStatus::StudyFailed, "standard output cannot be written"}}));
}

void AddConvert(CLI::App& app, Request& request) {
  CLI::App* convert = app.add_subcommand("convert", "write the net of IN as OUT, JSON or PNML by extension");
  convert->callback([&request] { request.command = Command::Convert; });
  // Names without dashes make these positional arguments, read in the order of registration: IN
  // must stay before OUT.
  convert->add_option("IN", request.convertIn, "net file to read (PNML for *.pnml, JSON otherwise)")
      ->required()
      ->check(FileName());
  // Only emptiness is refused here. The extension of OUT is judged by ConvertCommand, before it
  // reads IN.
  convert->add_option("OUT", request.convertOut, "net file to write (.json or .pnml)")->required()->check(FileName());
  convert->footer(
      "Examples:\n"
      "  petrilab-cli convert examples/sample.json sample.pnml\n"
      "  petrilab-cli convert model.pnml model.json\n\n"
      "IN is PNML when its name ends in .pnml, a petrilab net file (JSON) otherwise; OUT must end in .json or "
      ".pnml.\n" +
      ExitStatusLine({{ExitStatus::Done, {}},
                      {ExitStatus::StudyFailed, "OUT cannot be written"},
                      {ExitStatus::BadNetFile,
                       "IN cannot be read, OUT's kind cannot hold the net, or OUT ends in neither .json nor .pnml"}}));
}

// What the options say only together: --state read and checked against
// the generator, --time greater than 0.
void CheckSimulate(Request& request, const SimulateOptions& options, const std::string& state) {
  // count() rather than an empty text decides, so an empty value for --state is still parsed and
  // does not pass for an option left out.
  if (options.state->count() != 0) request.state = ParseState(state);
  CheckTime(request.simulate.time);
  // Tested after the parse because --generator may stand before or after --state. By now both are
  // final, and request.state is set only if the option was given.
  if (request.state && request.simulate.generator != GeneratorKind::Classic)
    throw CLI::ValidationError("--state", "only the classic generator starts from a value; pcg64 from --seed");
}

// The commands, one line each: what petrilab-cli alone prints.
void ListCommands(const CLI::App& app, std::ostream& out) {
  out << app.get_description() << "\n\nCommands:\n";
  std::size_t width = 0;
  // With an empty filter CLI11 returns every registered subcommand; the overload without
  // arguments, used in ParseCommandLine, returns only those parsed.
  for (const CLI::App* command : app.get_subcommands({})) width = std::max(width, command->get_name().size());
  // Pads the names to one column: the longest, simulate, has 8 letters, so tree is followed by 8 +
  // 2 - 4 = 6 spaces.
  for (const CLI::App* command : app.get_subcommands({}))
    out << "  " << command->get_name() << std::string(width + 2 - command->get_name().size(), ' ')
        << command->get_description() << '\n';
  out << "\npetrilab-cli COMMAND --help: its options, an example and its exit status.\n";
}

}  // namespace

bool Flushed(std::ostream& out, std::ostream& err) {
  // Buffered text may fail only when it is really written, so the stream is tested after the
  // flush. A failure of an earlier write stays in its state and is caught as well.
  out.flush();
  if (out) return true;
  err << "petrilab-cli: cannot write to standard output\n";
  return false;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // Named here, so that help shows the program's name rather than the path it was started by.
  CLI::App app{"petrilab-cli: coverability tree, stochastic simulation and exact solution of a Petri net",
               "petrilab-cli"};
  // The minimum of 0 lets a bare petrilab-cli through to the list of commands below; the maximum
  // of 1 makes two commands in one line bad usage.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "petrilab-cli " PETRILAB_VERSION);
  app.footer("petrilab-cli COMMAND --help: its options, an example and its exit status.\n" + ExitStatusLine());

  // The option callbacks write into this very object, so it may be moved out only after the parse.
  Request request;
  std::string state;
  // ListCommands prints the commands in the order of these calls.
  AddTree(app, request);
  const SimulateOptions simulate = AddSimulate(app, request, state);
  AddSolve(app, request);
  AddSample(app, request);
  AddConvert(app, request);

  try {
    // Throws for bad usage, but also to stop at --help or --version. In both cases app.exit below
    // prints the text and returns CLI11's own code, of which every nonzero value becomes 2.
    app.parse(argc, argv);
    // The guard keeps simulate's rules away from the other commands. ValidationError derives from
    // ParseError, so what CheckSimulate throws is handled by the catch below.
    if (app.got_subcommand("simulate")) CheckSimulate(request, simulate, state);
  } catch (const CLI::ParseError& e) {
    // --help and --version are "errors" of code 0 to CLI11.
    return {std::nullopt, app.exit(e, out, err) == 0 ? ExitCode(ExitStatus::Done) : ExitCode(ExitStatus::BadUsage)};
  }
  if (app.get_subcommands().empty()) {
    ListCommands(app, out);
    // The list is the whole output here, so failing to write it gives status 1 instead of 0.
    return {std::nullopt, ExitCode(Flushed(out, err) ? ExitStatus::Done : ExitStatus::StudyFailed)};
  }
  return {std::move(request), 0};
}

}  // namespace petrilab::cli
