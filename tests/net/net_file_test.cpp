#include "net/net_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "net/limits.h"

#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

const std::string PingPongFile = R"({"places": 2, "transitions": 2,
 "initial_marking": [1, 0],
 "DI": [[1, 0], [0, 1]], "DQ": [[0, 1], [1, 0]],
 "instant": [0, 0],
 "conflict_group": [1, 2], "conflict_share": ["0,5", "0,5"],
 "collision_group": [null, null], "collision_share": [null, ""],
 "lambda": [20000, 0.5], "g": ["1", "0,02"]})";

void ExpectSameSheet(const NetSheet& a, const NetSheet& b) {
  EXPECT_EQ(a.places, b.places);
  EXPECT_EQ(a.transitions, b.transitions);
  EXPECT_EQ(a.marking, b.marking);
  EXPECT_EQ(a.di, b.di);
  EXPECT_EQ(a.dq, b.dq);
  for (int r = 0; r < TableRows; ++r)
    EXPECT_EQ(a.table[static_cast<std::size_t>(r)], b.table[static_cast<std::size_t>(r)]) << r;
}

TEST(NetFile, EntriesBecomeCellTexts) {
  const NetSheet s = ParseNetFile(PingPongFile);
  EXPECT_EQ(s.places, 2);
  EXPECT_EQ(s.transitions, 2);
  EXPECT_EQ(s.marking, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(s.di, (std::vector<std::vector<std::string>>{{"1", "0"}, {"0", "1"}}));
  EXPECT_EQ(s.dq, (std::vector<std::vector<std::string>>{{"0", "1"}, {"1", "0"}}));
  const std::vector<std::vector<std::string>> rows = {{"0", "0"}, {"1", "2"},       {"0,5", "0,5"}, {"", ""},
                                                      {"", ""},   {"20000", "0,5"}, {"1", "0,02"}};
  for (int r = 0; r < TableRows; ++r)
    EXPECT_EQ(s.table[static_cast<std::size_t>(r)], rows[static_cast<std::size_t>(r)]) << r;
}

TEST(NetFile, SheetRoundTrips) {
  for (const NetSheet& sheet : {SampleNetSheet(), ParseNetFile(PingPongFile)}) {
    const std::string text = NetSheetToJson(sheet);
    ExpectSameSheet(ParseNetFile(text), sheet);
  }
  const std::string sample = NetSheetToJson(SampleNetSheet());
  EXPECT_NE(sample.find("\"initial_marking\": [0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1],\n"), std::string::npos) << sample;
  EXPECT_NE(sample.find("\"g\": [null, null, \"0,3333\", \"0,1666\", null, null, 1, \"0,02\", 4, null, 1]\n"),
            std::string::npos)
      << sample;
}

// Replaces the first occurrence of from in the ping-pong file.
std::string With(const std::string& from, const std::string& to) {
  std::string text = PingPongFile;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// A net saved half entered opens again exactly as it was typed: every cell
// keeps its text, whether it converts or not.
TEST(NetFile, EveryCellTextIsKept) {
  NetSheet sheet = ParseNetFile(PingPongFile);
  sheet.marking = {"", "x"};
  sheet.di = {{"-1", "007"}, {"+2", "3000000000"}};
  sheet.dq = {{"1 ", "0,5"}, {"\"q\"", ""}};
  sheet.placeNames = {"очередь", ""};
  const std::string text = NetSheetToJson(sheet);
  EXPECT_TRUE(ParseNetFile(text) == sheet) << text;
  EXPECT_EQ(text.rfind("{\n  \"format\": \"petrilab-net\",\n  \"version\": 1,\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"initial_marking\": [null, \"x\"],\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[-1, \"007\"]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"place_names\": [\"очередь\", \"\"]\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("transition_names"), std::string::npos) << text;
  // A file of today, without format and version, and one that names no
  // place at all, read as before.
  EXPECT_TRUE(ParseNetFile(With("\"places\"", "\"place_names\": [null, \"\"], \"places\"")) ==
              ParseNetFile(PingPongFile));
}

TEST(NetFile, TableNumbersOutside32BitsStayTheirText) {
  const NetSheet s = ParseNetFile(With("[20000, 0.5]", "[3000000000, -3000000000]"));
  EXPECT_EQ(s.table[5], (std::vector<std::string>{"3000000000", "-3000000000"}));
}

TEST(NetFile, RefusedWithWhereAndWhat) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"{\"places\": 2,\n \"transitions\" 2}",
       "parse error at line 2, column 16: syntax error while parsing object separator - unexpected number literal; "
       "expected ':'"},
      {"[1, 2]", "expected a JSON object at the top, got [1,2]"},
      {With("\"g\": [\"1\", \"0,02\"]", "\"G\": []"), "missing key \"g\""},
      {With("\"instant\"", "\"lamda\": [], \"instant\""), "unknown key \"lamda\""},
      {With("\"places\": 2", "\"places\": 21"), "places: expected an integer from 1 to 20, got 21"},
      {With("\"transitions\": 2", "\"transitions\": 0"), "transitions: expected an integer from 1 to 20, got 0"},
      {With("\"places\": 2", "\"places\": \"2\""), "places: expected an integer from 1 to 20, got \"2\""},
      {With("[1, 0]", "[1, 0, 0]"), "initial_marking: expected 2 entries (one per place), got 3"},
      {With("[1, 0]", "[1, 0.5]"), "initial_marking[2]: expected a 32-bit integer, got 0.5"},
      {With("[[1, 0], [0, 1]]", "[[1, 0]]"), "DI: expected 2 entries (one per transition), got 1"},
      {With("[[1, 0], [0, 1]]", "[[1, 0], [0]]"), "DI[2]: expected 2 entries (one per place), got 1"},
      {With("[[0, 1], [1, 0]]", "[[0, 1], [1, true]]"),
       "DQ[2][2]: expected a 32-bit integer, a text or null, got true"},
      {With("[[0, 1], [1, 0]]", "[[0, 1], [1, 4294967296]]"), "DQ[2][2]: expected a 32-bit integer, got 4294967296"},
      {With("\"DQ\": [[0, 1], [1, 0]]", "\"DQ\": 3"), "DQ: expected an array, got 3"},
      {With("[0, 0]", "[0]"), "instant: expected 2 entries (one per transition), got 1"},
      {With("[20000, 0.5]", "[20000, true]"), "lambda[2]: expected a text, a number or null, got true"},
      {With("\"places\"", "\"format\": \"petri-net\", \"places\""),
       "format: expected \"petrilab-net\", got \"petri-net\""},
      {With("\"places\"", "\"version\": 2, \"places\""),
       "version: a file of version 2; this petrilab reads version 1 and older"},
      {With("\"places\"", "\"version\": \"1\", \"places\""), "version: expected a whole number from 1, got \"1\""},
      {With("\"places\"", "\"place_names\": [\"a\"], \"places\""),
       "place_names: expected 2 entries (one per place), got 1"},
      {With("\"places\"", "\"transition_names\": [\"a\", 7], \"places\""),
       "transition_names[2]: expected a text or null, got 7"},
      {With("[20000, 0.5]", "[20000, 1e400]"), "at line 7, column 20, \"lambda\": number overflow parsing '1e400'"},
      {With("\"transitions\": 2", "\"transitions\": 2, \"places\": 3"),
       "at line 1, column 33: duplicate key \"places\" (first at line 1, column 2)"},
      {With("\"DI\": [[1, 0], [0, 1]]", "\"DI\": [[1, 0], [0, 1]], \"D\\u0049\": 2"),
       "at line 3, column 26: duplicate key \"DI\" (first at line 3, column 2)"},
      {With("[1, 0]", std::string(40, '[') + std::string(40, ']')),
       "at line 2, column 52, \"initial_marking\": nested deeper than 32 levels"},
      // An echoed value is cut, never written out whole.
      {With("\"DQ\": [[0, 1], [1, 0]]", "\"DQ\": {\"rows\": [\"" + std::string(200, 'x') + "\"]}"),
       "DQ: expected an array, got {\"rows\":[\"" + std::string(27, 'x') + "..."},
  };
  for (const Case& c : cases) {
    EXPECT_USER_ERROR(ParseNetFile(c.text), c.message);
  }
}

TEST(NetFile, DeepNestingIsRefusedBeforeAnythingIsBuilt) {
  // Deep enough to overflow the stack of any code that walks it.
  const std::size_t depth = 200000;
  const std::string text = "{\"places\": " + std::string(depth, '[') + "1" + std::string(depth, ']') + "}";
  EXPECT_USER_ERROR(ParseNetFile(text), "at line 1, column 43, \"places\": nested deeper than 32 levels");
}

TEST(NetFile, ReadsOnlyRegularFilesUpToTheLimit) {
  const std::string dir = ::testing::TempDir();
  const std::string big = dir + "petrilab_big_net.json";
  {
    std::ofstream out(big, std::ios::binary);
    out << std::string(MaxNetFileBytes + 1, ' ');
  }
  const std::string small = dir + "petrilab_small_net.json";
  {
    std::ofstream out(small, std::ios::binary);
    out << PingPongFile;
  }
  EXPECT_EQ(ReadNetFileText(small), PingPongFile);
  const std::pair<std::string, std::string> refused[] = {
      {big, big + ": larger than 16 MB, not a net file"},
      {"/dev/zero", "/dev/zero: is not a regular file, not a net file"},
      {dir, dir + ": is a directory, not a net file"},
      {dir + "no_such_net.json", dir + "no_such_net.json: cannot open: No such file or directory"},
  };
  for (const auto& [path, message] : refused) {
    EXPECT_USER_ERROR(ReadNetFileText(path), message);
  }
  std::remove(big.c_str());
  std::remove(small.c_str());
}

}  // namespace
}  // namespace petrilab
