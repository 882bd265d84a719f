// petrilab-cli's exit statuses and its command line read without running
// the program: what is bad usage, what is left to the net file.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/file_commands.h"

namespace petrilab::cli {
namespace {

struct Parsed {
  ParsedCommandLine result;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "petrilab-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Parsed p{ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), "", ""};
  p.out = out.str();
  p.err = err.str();
  return p;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Scripts test these numbers; they are what the program has always returned.
TEST(ExitStatus, CodesAreTheDocumentedOnes) {
  const struct {
    ExitStatus status;
    int code;
  } cases[] = {{ExitStatus::Done, 0},
               {ExitStatus::StudyFailed, 1},
               {ExitStatus::BadUsage, 2},
               {ExitStatus::BadNetFile, 2},
               {ExitStatus::Interrupted, 130}};
  for (const auto& c : cases) EXPECT_EQ(ExitCode(c.status), c.code) << ExitEntry(c.status).meaning;
}

TEST(ExitStatus, HelpLineGivesEachCodeOnceWithItsMeanings) {
  EXPECT_EQ(ExitStatusLine(),
            "Exit status: 0 done; 1 the study failed; 2 bad usage or a net file that cannot be read; 130 a run "
            "stopped by Ctrl+C or SIGTERM.");
  // A command's own words replace the table's; a code not listed is not named.
  EXPECT_EQ(ExitStatusLine({{ExitStatus::Done, {}}, {ExitStatus::BadNetFile, "IN cannot be read"}}),
            "Exit status: 0 done; 2 IN cannot be read.");
}

// Bad usage ends at the command line with 2 and CLI11's message; nothing
// of it reaches a study.
TEST(CommandLine, BadUsageIsAnsweredBeforeAnyStudy) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"tree", "--depth", "3"}, "The following arguments were not expected: 3 --depth"},
      {{"tree", "--net", ""}, "--net: empty file name"},
      {{"simulate", "--seed", "1", "--state", "0.5"}, "--seed excludes --state"},
      {{"simulate", "--time", "0"}, "--time: '0' is not greater than 0"},
      {{"simulate", "--generator", "pcg64", "--state", "0.5"},
       "--state: only the classic generator starts from a value; pcg64 from --seed"},
      {{"solve", "--format", "dot"}, "--format: dot not in {text,csv,json}"},
      {{"convert", "examples/sample.json"}, "OUT is required"},
      {{"bogus"}, "The following argument was not expected: bogus"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.result.request) << c.message;
    EXPECT_EQ(p.result.exitCode, ExitCode(ExitStatus::BadUsage)) << c.message;
    EXPECT_EQ(FirstLine(p.err), c.message);
    EXPECT_EQ(p.out, "") << c.message;
  }
}

TEST(CommandLine, HelpVersionAndTheListAreDoneWithoutAStudy) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"simulate", "--help"}, {}}) {
    const Parsed p = Parse(args);
    EXPECT_FALSE(p.result.request);
    EXPECT_EQ(p.result.exitCode, 0);
    EXPECT_NE(p.out, "");
    EXPECT_EQ(p.err, "");
  }
}

// A net file is read by the study, so a missing one is not bad usage: the
// command line names it, and it fails later as a file.
TEST(CommandLine, ANetFileIsNotReadWhileParsing) {
  const Parsed p = Parse({"simulate", "--net", "no/such/net.json", "--seed", "7", "--generator", "PCG64"});
  ASSERT_TRUE(p.result.request) << p.err;
  EXPECT_EQ(p.result.request->command, Command::Simulate);
  EXPECT_EQ(p.result.request->net, "no/such/net.json");
  EXPECT_EQ(p.result.request->seed, 7u);
  EXPECT_EQ(p.result.request->simulate.generator, GeneratorKind::Pcg64);
  EXPECT_FALSE(p.result.request->state);
}

// The tree's limits are options of every command that builds it: the
// window's limits by default, up to ten million, leading zeros decimal.
TEST(CommandLine, TreeLimitsOnEveryCommandThatBuildsTheTree) {
  for (const char* command : {"tree", "simulate", "solve"}) {
    const Parsed defaults = Parse({command});
    ASSERT_TRUE(defaults.result.request) << command << ": " << defaults.err;
    EXPECT_EQ(defaults.result.request->limits.maxVertices, 100) << command;
    EXPECT_EQ(defaults.result.request->limits.maxMarkings, 51) << command;
    const Parsed raised = Parse({command, "--max-vertices", "0250000", "--max-markings", "10000000"});
    ASSERT_TRUE(raised.result.request) << command << ": " << raised.err;
    EXPECT_EQ(raised.result.request->limits.maxVertices, 250000) << command;
    EXPECT_EQ(raised.result.request->limits.maxMarkings, 10000000) << command;
  }
  EXPECT_EQ(Parse({"sample", "--max-vertices", "5"}).result.exitCode, ExitCode(ExitStatus::BadUsage));
}

TEST(CommandLine, TreeLimitsRefuseAnythingButAWholeNumberInRange) {
  for (const std::string option : {"--max-vertices", "--max-markings"})
    for (const std::string value : {"0", "10000001", "2147483648", "-5", "+5", "0x10", "1e3", " 7", ""}) {
      const Parsed p = Parse({"simulate", option, value});
      EXPECT_EQ(p.result.exitCode, ExitCode(ExitStatus::BadUsage)) << option << " '" << value << "'";
      EXPECT_EQ(FirstLine(p.err), option + ": ожидалось целое число от 1 до 10000000, а не '" + value + "'");
    }
}

// convert: an OUT of no net kind is bad usage, an IN that cannot be read a
// bad net file; both exit 2 but by their own paths.
TEST(ConvertCommand, UsageAndFileErrorsAreTold) {
  std::ostringstream err;
  EXPECT_EQ(ConvertCommand("no/such/in.json", "out.txt", err), ExitStatus::BadUsage);
  EXPECT_EQ(err.str(), "out.txt: not a net file name; it ends in .json or .pnml\n");
  err.str("");
  EXPECT_EQ(ConvertCommand("no/such/in.json", "out.json", err), ExitStatus::BadNetFile);
  EXPECT_NE(err.str().find("no/such/in.json"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace petrilab::cli
