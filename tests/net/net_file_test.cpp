/*
 * Tests the JSON net file: reading it into a sheet of cell texts, writing a sheet back, and
 * refusing bad input with a message that says where and what. Most tests start from one small
 * file, PingPongFile, and change a piece of it through With before parsing. The round trips guard
 * the rule that a cell keeps the text it was typed with, even when that is no valid number. The
 * last test works on real paths and covers the checks made before a file's text is handed on.
 */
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

// The line breaks and spaces matter: the refusal cases expect exact line and column numbers in
// this text. It mixes numbers, quoted texts, null and "" on purpose, so that each way of writing
// an entry is read.
const std::string PingPongFile = R"({"places": 2, "transitions": 2,
 "initial_marking": [1, 0],
 "DI": [[1, 0], [0, 1]], "DQ": [[0, 1], [1, 0]],
 "instant": [0, 0],
 "conflict_group": [1, 2], "conflict_share": ["0,5", "0,5"],
 "collision_group": [null, null], "collision_share": [null, ""],
 "lambda": [20000, 0.5], "g": ["1", "0,02"]})";

// Compares part by part, so that a failure shows which matrix or table row differs.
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
  // One line per table row, in the order of the keys from instant to g. Both null and "" become an
  // empty cell, and the number 0.5 becomes "0,5", with the decimal comma the grids use.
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
  // Whole numbers are written bare, as in the marking. The next check shows the rest: an empty
  // cell becomes null, and a fraction with a comma stays a quoted text.
  EXPECT_NE(sample.find("\"initial_marking\": [0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1],\n"), std::string::npos) << sample;
  EXPECT_NE(sample.find("\"g\": [null, null, \"0,3333\", \"0,1666\", null, null, 1, \"0,02\", 4, null, 1]\n"),
            std::string::npos)
      << sample;
}

// Replaces the first occurrence of from in the ping-pong file.
std::string With(const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced, so "[1, 0]" hits the initial marking and leaves the
  // matrices alone. When the text is missing, replace throws std::out_of_range after the EXPECT
  // has recorded it.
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
  // Texts that a plain number could not bring back: 007 would return as 7, +2 is not a JSON
  // number, and 3000000000 does not fit 32 bits. The -1 does survive as a number and is written
  // bare.
  sheet.di = {{"-1", "007"}, {"+2", "3000000000"}};
  // A trailing space and quotes inside a cell must come through too, the quotes by way of JSON
  // escapes.
  sheet.dq = {{"1 ", "0,5"}, {"\"q\"", ""}};
  sheet.placeNames = {"очередь", ""};
  const std::string text = NetSheetToJson(sheet);
  EXPECT_TRUE(ParseNetFile(text) == sheet) << text;
  // rfind with position 0 can match only at the very start, so this checks that the text begins
  // with these lines.
  EXPECT_EQ(text.rfind("{\n  \"format\": \"petrilab-net\",\n  \"version\": 1,\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"initial_marking\": [null, \"x\"],\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[-1, \"007\"]"), std::string::npos) << text;
  // An empty name among others is written as "", not null. The list is the last key, hence no
  // comma after it, and the sheet has no transition names, so their key is absent.
  EXPECT_NE(text.find("\"place_names\": [\"очередь\", \"\"]\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("transition_names"), std::string::npos) << text;
  // A file of today, without format and version, and one that names no
  // place at all, read as before.
  EXPECT_TRUE(ParseNetFile(With("\"places\"", "\"place_names\": [null, \"\"], \"places\"")) ==
              ParseNetFile(PingPongFile));
}

TEST(NetFile, TableNumbersOutside32BitsStayTheirText) {
  // Lambda cells take any number, so these keep their digits as text. A number of that size in the
  // marking or a matrix is refused instead, as the 4294967296 case below shows.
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
       "ошибка в JSON, строка 2, столбец 16: syntax error while parsing object separator - unexpected number literal; "
       "expected ':'"},
      {"[1, 2]", "ожидался объект JSON на верхнем уровне, а не [1,2]"},
      {With("\"g\": [\"1\", \"0,02\"]", "\"G\": []"), "нет ключа \"g\""},
      {With("\"instant\"", "\"lamda\": [], \"instant\""), "неизвестный ключ \"lamda\""},
      {With("\"places\": 2", "\"places\": 21"), "places: ожидалось целое от 1 до 20, а не 21"},
      {With("\"transitions\": 2", "\"transitions\": 0"), "transitions: ожидалось целое от 1 до 20, а не 0"},
      {With("\"places\": 2", "\"places\": \"2\""), "places: ожидалось целое от 1 до 20, а не \"2\""},
      {With("[1, 0]", "[1, 0, 0]"), "initial_marking: ожидалось элементов: 2 (по одному на место), а не 3"},
      {With("[1, 0]", "[1, 0.5]"), "initial_marking[2]: ожидалось 32-битное целое, а не 0.5"},
      {With("[[1, 0], [0, 1]]", "[[1, 0]]"), "DI: ожидалось элементов: 2 (по одному на переход), а не 1"},
      {With("[[1, 0], [0, 1]]", "[[1, 0], [0]]"), "DI[2]: ожидалось элементов: 2 (по одному на место), а не 1"},
      {With("[[0, 1], [1, 0]]", "[[0, 1], [1, true]]"),
       "DQ[2][2]: ожидалось 32-битное целое, текст или null, а не true"},
      {With("[[0, 1], [1, 0]]", "[[0, 1], [1, 4294967296]]"), "DQ[2][2]: ожидалось 32-битное целое, а не 4294967296"},
      {With("\"DQ\": [[0, 1], [1, 0]]", "\"DQ\": 3"), "DQ: ожидался массив, а не 3"},
      {With("[0, 0]", "[0]"), "instant: ожидалось элементов: 2 (по одному на переход), а не 1"},
      {With("[20000, 0.5]", "[20000, true]"), "lambda[2]: ожидались текст, число или null, а не true"},
      {With("\"places\"", "\"format\": \"petri-net\", \"places\""),
       "format: ожидалось \"petrilab-net\", а не \"petri-net\""},
      {With("\"places\"", "\"version\": 2, \"places\""),
       "version: файл версии 2; эта версия petrilab читает версии до 1 включительно"},
      {With("\"places\"", "\"version\": \"1\", \"places\""), "version: ожидалось целое от 1, а не \"1\""},
      {With("\"places\"", "\"place_names\": [\"a\"], \"places\""),
       "place_names: ожидалось элементов: 2 (по одному на место), а не 1"},
      {With("\"places\"", "\"transition_names\": [\"a\", 7], \"places\""),
       "transition_names[2]: ожидались текст или null, а не 7"},
      {With("[20000, 0.5]", "[20000, 1e400]"), "строка 7, столбец 20, \"lambda\": число '1e400' вне диапазона"},
      {With("\"transitions\": 2", "\"transitions\": 2, \"places\": 3"),
       "строка 1, столбец 33: ключ \"places\" повторён (впервые: строка 1, столбец 2)"},
      {With("\"DI\": [[1, 0], [0, 1]]", "\"DI\": [[1, 0], [0, 1]], \"D\\u0049\": 2"),
       "строка 3, столбец 26: ключ \"DI\" повторён (впервые: строка 3, столбец 2)"},
      {With("[1, 0]", std::string(40, '[') + std::string(40, ']')),
       "строка 2, столбец 52, \"initial_marking\": вложенность глубже 32 уровней"},
      // An echoed value is cut, never written out whole.
      {With("\"DQ\": [[0, 1], [1, 0]]", "\"DQ\": {\"rows\": [\"" + std::string(200, 'x') + "\"]}"),
       "DQ: ожидался массив, а не {\"rows\":[\"" + std::string(27, 'x') + "..."},
  };
  for (const Case& c : cases) {
    EXPECT_USER_ERROR(ParseNetFile(c.text), c.message);
  }
}

TEST(NetFile, DeepNestingIsRefusedBeforeAnythingIsBuilt) {
  // Deep enough to overflow the stack of any code that walks it.
  const std::size_t depth = 200000;
  const std::string text = "{\"places\": " + std::string(depth, '[') + "1" + std::string(depth, ']') + "}";
  // The outer object is the first level, so the 32nd bracket opens level 33. The first bracket
  // stands in column 12, which puts that one in column 43.
  EXPECT_USER_ERROR(ParseNetFile(text), "строка 1, столбец 43, \"places\": вложенность глубже 32 уровней");
}

TEST(NetFile, ReadsOnlyRegularFilesUpToTheLimit) {
  const std::string dir = ::testing::TempDir();
  const std::string big = dir + "petrilab_big_net.json";
  {
    // The inner block closes the stream, so the whole file is on disk before it is read below.
    std::ofstream out(big, std::ios::binary);
    // One byte over the limit, so a file of exactly the limit is not what is refused here.
    out << std::string(MaxNetFileBytes + 1, ' ');
  }
  const std::string small = dir + "petrilab_small_net.json";
  {
    std::ofstream out(small, std::ios::binary);
    out << PingPongFile;
  }
  EXPECT_EQ(ReadNetFileText(small), PingPongFile);
  // /dev/zero never reaches an end, so it has to be turned away by its kind, not by reading until
  // the size limit. The directory is the temporary one itself, and the last path is never created.
  const std::pair<std::string, std::string> refused[] = {
      {big, big + ": больше 16 МБ, это не файл сети"},
      {"/dev/zero", "/dev/zero: это не обычный файл и не файл сети"},
      {dir, dir + ": это каталог, а не файл сети"},
      {dir + "no_such_net.json", dir + "no_such_net.json: не удаётся открыть: нет такого файла или каталога"},
  };
  for (const auto& [path, message] : refused) {
    EXPECT_USER_ERROR(ReadNetFileText(path), message);
  }
  std::remove(big.c_str());
  std::remove(small.c_str());
}

}  // namespace
}  // namespace petrilab
