#pragma once
// Tables of cell texts as the command line prints them: aligned text for
// people, CSV and JSON for programs.

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace petrilab::cli {

// One table: rows[0] holds the headings; every row has the same cells as
// the window's grid.
struct Table {
  std::string title;  // the heading the window shows above it
  std::vector<std::vector<std::string>> rows;
};

// A free line of text between tables ("Время (подсчитанное): 1000"); in
// CSV it becomes a two-cell table.
struct Line {
  std::string caption;
  std::string value;
  bool textOnly = false;  // for people only: the settings a run used
};

// What a command prints, in order.
using Section = std::variant<Table, Line>;
using Report = std::vector<Section>;
using Rows = std::vector<std::vector<std::string>>;

inline Section TableSection(std::string title, Rows rows) { return Table{std::move(title), std::move(rows)}; }
inline Section LineSection(std::string caption, std::string value, bool textOnly = false) {
  return Line{std::move(caption), std::move(value), textOnly};
}

// Columns as wide as they look on a terminal: UTF-8 code points, not bytes.
std::size_t DisplayWidth(std::string_view text);

// Title, then the table with columns padded to their widest cell and two
// blanks between them; sections separated by a blank line.
void WriteText(std::ostream& out, const Report& report);
// Each table as RFC 4180 records (quoted when a cell holds a comma, a quote
// or a line break, which every decimal comma does); a blank line between.
void WriteCsv(std::ostream& out, const Report& report);
// One key a line, one inner array a line; UTF-8 kept as it is.
void WriteJson(std::ostream& out, const nlohmann::ordered_json& document);

}  // namespace petrilab::cli
