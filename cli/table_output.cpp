/*
 * Writes a report as padded text or as CSV, and an already built JSON document in a layout of its
 * own. The text and CSV writers walk the sections in order and each decides for itself where blank
 * lines go. Small helpers do the padding, quoting and dumping; the padding counts code points, so
 * it relies on cells being UTF-8.
 */
#include "cli/table_output.h"

#include <algorithm>
#include <ostream>

namespace petrilab::cli {

namespace {

using nlohmann::ordered_json;

std::string Dump(const ordered_json& value) {
  // Indent -1 keeps a value on one line, and the replace handler writes U+FFFD for broken UTF-8
  // where the default one would throw.
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void WriteAligned(std::ostream& out, const Table& table) {
  std::vector<std::size_t> widths;
  for (const auto& row : table.rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  for (const auto& row : table.rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // With a column width of 5 and a cell of 3 this adds 5 - 3 + 2 = 4 blanks. The unsigned
      // subtraction cannot wrap, since the first pass took the maximum over the column.
      if (c + 1 < row.size()) line.append(widths[c] - DisplayWidth(row[c]) + 2, ' ');
    }
    // No blanks at the end of a line, also when the last cells are empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

std::string CsvField(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char ch : cell) {
    // A quote is doubled inside the quotes: a"b becomes "a""b".
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

void WriteCsvRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "," : "") << CsvField(row[c]);
    out << '\n';
  }
}

}  // namespace

std::size_t DisplayWidth(std::string_view text) {
  // Every byte that does not continue a multi-byte sequence starts a code point.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

void WriteText(std::ostream& out, const Report& report) {
  for (std::size_t i = 0; i < report.size(); ++i) {
    const bool last = i + 1 == report.size();
    if (const auto* line = std::get_if<Line>(&report[i])) {
      out << line->caption << ": " << line->value << '\n';
      // Consecutive lines form one block.
      if (!last && std::holds_alternative<Table>(report[i + 1])) out << '\n';
      continue;
    }
    const Table& table = std::get<Table>(report[i]);
    if (!table.title.empty()) out << table.title << '\n';
    WriteAligned(out, table);
    if (!last) out << '\n';
  }
}

void WriteCsv(std::ostream& out, const Report& report) {
  bool first = true;
  for (const Section& s : report) {
    const auto* line = std::get_if<Line>(&s);
    if (line != nullptr && line->textOnly) continue;
    // Written before a section, not after it, so that a skipped text-only line leaves no stray
    // blank line.
    if (!first) out << '\n';
    first = false;
    if (line != nullptr)
      WriteCsvRows(out, {{line->caption}, {line->value}});
    else
      WriteCsvRows(out, std::get<Table>(s).rows);
  }
}

void WriteJson(std::ostream& out, const ordered_json& document) {
  out << "{";
  bool firstKey = true;
  for (const auto& [key, value] : document.items()) {
    out << (firstKey ? "\n  " : ",\n  ") << Dump(key) << ": ";
    firstKey = false;
    // An empty array is excluded by hand, because all_of holds for it and would spread "[]" over
    // two lines.
    const bool nested = value.is_array() && !value.empty() &&
                        std::all_of(value.begin(), value.end(), [](const ordered_json& v) { return v.is_array(); });
    if (!nested) {
      out << Dump(value);
      continue;
    }
    out << "[";
    for (std::size_t i = 0; i < value.size(); ++i) out << (i ? ",\n    " : "\n    ") << Dump(value[i]);
    out << "\n  ]";
  }
  out << "\n}\n";
}

}  // namespace petrilab::cli
