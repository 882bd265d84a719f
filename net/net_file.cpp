#include "net/net_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "net/limits.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

using nlohmann::json;

const std::array<const char*, 5> ShapeKeys = {"places", "transitions", "initial_marking", "DI", "DQ"};

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
  throw UserError(where + ": " + problem);
}

// At most this many bytes of a value are echoed into a message.
constexpr std::size_t ShownLength = 40;

// value as compact JSON, stopping once limit bytes are written: a huge or
// deeply nested value is never serialised whole.
void AppendShown(const json& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) return;
  if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const json& entry : value) {
      if (out.size() > limit) return;
      if (!first) out += ',';
      first = false;
      AppendShown(entry, out, limit);
    }
    out += ']';
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, entry] : value.items()) {
      if (out.size() > limit) return;
      if (!first) out += ',';
      first = false;
      out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
      out += ':';
      AppendShown(entry, out, limit);
    }
    out += '}';
  } else {
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

// Cut to ShownLength bytes at a character boundary, with an ellipsis.
std::string Shortened(std::string text) {
  if (text.size() <= ShownLength) return text;
  std::size_t cut = ShownLength - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

std::string Shown(const json& value) {
  std::string out;
  AppendShown(value, out, ShownLength);
  return Shortened(std::move(out));
}

// The JSON library's "parse error at line 3, column 15: <detail>" with the
// place in the windows' words; the library's detail stays as it is.
std::string JsonProblem(const std::string& message) {
  const std::string head = "parse error at line ", column = ", column ";
  const auto comma = message.find(column);
  const auto colon = message.find(": ");
  if (message.rfind(head, 0) != 0 || comma == std::string::npos || colon == std::string::npos || colon < comma)
    return "ошибка в JSON: " + message;
  return "ошибка в JSON, строка " + message.substr(head.size(), comma - head.size()) + ", столбец " +
         message.substr(comma + column.size(), colon - comma - column.size()) + message.substr(colon);
}

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 0;
};

std::string At(const TextPosition& at) {
  return "строка " + std::to_string(at.line) + ", столбец " + std::to_string(at.column);
}

// One pass over the raw text, before the JSON library builds anything:
// refuses nesting deeper than MaxNetFileDepth and a key given twice in the
// top object, each with its line, column and key. When overflowToken is
// given, it finds the first number written as that token instead and
// fails there. Malformed JSON is left to the parser, which names it better.
void Scan(std::string_view text, const std::string* overflowToken = nullptr) {
  TextPosition pos;
  int depth = 0;
  bool topIsObject = false;
  std::string currentKey;
  std::vector<std::pair<std::string, TextPosition>> keys;
  // The last string closed at depth 1 of the top object, while it may still
  // turn out to be a key.
  bool stringEnded = false;
  std::string lastString;
  TextPosition lastStringAt;
  const auto fail = [&](const TextPosition& at, const std::string& problem) {
    throw UserError(At(at) + (currentKey.empty() ? "" : ", \"" + currentKey + "\"") + ": " + problem);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\n') {
      ++pos.line;
      pos.column = 0;
      continue;
    }
    ++pos.column;
    if (ch == ' ' || ch == '\t' || ch == '\r') continue;
    if (ch == '"') {
      const TextPosition start = pos;
      const std::size_t begin = i;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
        if (i < text.size() && text[i] == '\n') return;  // malformed: the parser says where
      }
      pos.column += i - begin;
      if (depth == 1 && topIsObject) {
        stringEnded = true;
        lastString = std::string(text.substr(begin, std::min(i + 1, text.size()) - begin));
        lastStringAt = start;
      }
      continue;
    }
    if (ch == ':' && stringEnded) {
      std::string key;
      try {
        key = json::parse(lastString).get<std::string>();
      } catch (const json::exception&) {
        return;  // a malformed key: the parser says where
      }
      for (const auto& [seen, at] : keys)
        if (seen == key) {
          currentKey.clear();
          fail(lastStringAt, "ключ \"" + key + "\" повторён (впервые: " + At(at) + ")");
        }
      keys.emplace_back(key, lastStringAt);
      currentKey = std::move(key);
    }
    stringEnded = false;
    if (ch == '{' || ch == '[') {
      if (depth == 0) topIsObject = ch == '{';
      if (++depth > MaxNetFileDepth) fail(pos, "вложенность глубже " + std::to_string(MaxNetFileDepth) + " уровней");
    } else if (ch == '}' || ch == ']') {
      if (depth > 0) --depth;
    } else if (overflowToken != nullptr && (ch == '-' || (ch >= '0' && ch <= '9'))) {
      std::size_t end = i;
      while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr) ++end;
      if (text.substr(i, end - i) == *overflowToken) fail(pos, "число '" + *overflowToken + "' вне диапазона");
      pos.column += end - i - 1;
      i = end - 1;
    }
  }
}

std::string Index(const std::string& key, std::size_t i) { return key + "[" + std::to_string(i + 1) + "]"; }

bool AsInt32(const json& value, std::int32_t& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  return false;
}

// A marking or matrix cell: a 32-bit integer, or the text the cell held
// (null for an empty one), which LoadNetModel converts with its own message.
std::string IntegerCell(const json& value, const std::string& where) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  std::int32_t v = 0;
  if (!value.is_number()) Fail(where, "ожидалось 32-битное целое, текст или null, а не " + Shown(value));
  if (!AsInt32(value, v)) Fail(where, "ожидалось 32-битное целое, а не " + Shown(value));
  return IntToStr(v);
}

int Count(const json& root, const char* key, int max) {
  std::int32_t v = 0;
  const json& value = root.at(key);
  if (!AsInt32(value, v) || v < 1 || v > max)
    Fail(key, "ожидалось целое от 1 до " + std::to_string(max) + ", а не " + Shown(value));
  return v;
}

const json& Array(const json& value, const std::string& where, int length, const char* per) {
  if (!value.is_array()) Fail(where, "ожидался массив, а не " + Shown(value));
  if (value.size() != static_cast<std::size_t>(length))
    Fail(where, "ожидалось элементов: " + std::to_string(length) + " (по одному на " + per + "), а не " +
                    std::to_string(value.size()));
  return value;
}

std::vector<std::vector<std::string>> Matrix(const json& root, const char* key, int transitions, int places) {
  const json& rows = Array(root.at(key), key, transitions, "переход");
  std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(transitions));
  for (std::size_t t = 0; t < rows.size(); ++t) {
    const json& row = Array(rows[t], Index(key, t), places, "место");
    for (std::size_t p = 0; p < row.size(); ++p)
      cells[t].push_back(IntegerCell(row[p], Index(key, t) + "[" + std::to_string(p + 1) + "]"));
  }
  return cells;
}

std::string TableCell(const json& value, const std::string& where) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  // Any integer is the cell's text as written: 3000000000 is a fine rate,
  // and as a group number it fails the conversion with the window's message.
  if (value.is_number_integer()) return Shown(value);
  if (value.is_number_float()) return FloatToStr(value.get<double>());
  Fail(where, "ожидались текст, число или null, а не " + Shown(value));
}

// place_names or transition_names: texts or null, one per place or
// transition; a list without any name is no list.
std::vector<std::string> Names(const json& root, const char* key, int length, const char* per) {
  if (!root.contains(key)) return {};
  const json& names = Array(root.at(key), key, length, per);
  std::vector<std::string> out;
  bool any = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const json& name = names[i];
    if (!name.is_null() && !name.is_string()) Fail(Index(key, i), "ожидались текст или null, а не " + Shown(name));
    out.push_back(name.is_null() ? std::string() : name.get<std::string>());
    any = any || !out.back().empty();
  }
  if (!any) out.clear();
  return out;
}

// The optional "format" and "version" that a saved file starts with.
void CheckFormat(const json& root) {
  if (root.contains("format") && root.at("format") != NetFileFormat)
    Fail("format", std::string("ожидалось \"") + NetFileFormat + "\", а не " + Shown(root.at("format")));
  if (!root.contains("version")) return;
  const json& version = root.at("version");
  std::int32_t v = 0;
  if (!AsInt32(version, v) || v < 1) Fail("version", "ожидалось целое от 1, а не " + Shown(version));
  if (v > NetFileVersion)
    Fail("version", "файл версии " + std::to_string(v) + "; эта версия petrilab читает версии до " +
                        std::to_string(NetFileVersion) + " включительно");
}
// A cell text as JSON: an integer that reads back as the same text, null
// for an empty cell, else the text itself.
json CellValue(const std::string& text) {
  if (text.empty()) return nullptr;
  try {
    const std::int32_t v = StrToInt(text);
    if (IntToStr(v) == text) return v;
  } catch (const UserError&) {
  }
  return text;
}

std::string Line(const std::vector<std::string>& cells, bool names = false) {
  json row = json::array();
  for (const std::string& c : cells) row.push_back(names ? json(c) : CellValue(c));
  // A sheet's texts are UTF-8; replacing is only a guard against a stray byte.
  std::string text = row.dump(-1, ' ', false, json::error_handler_t::replace);
  // One blank after each comma between entries, for people reading the file.
  std::string spaced;
  bool inString = false, escaped = false;
  for (char ch : text) {
    spaced.push_back(ch);
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == ',') {
      spaced.push_back(' ');
    }
  }
  return spaced;
}

}  // namespace

NetSheet ParseNetFile(std::string_view text, const NetSizeLimits& limits) {
  Scan(text);
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 15: ...",
    // or a number beyond the double range: "[...out_of_range.406] number
    // overflow parsing '1e400'", which names no place: the scan finds it.
    std::string message = e.what();
    const auto start = message.find("] ");
    if (start != std::string::npos) message = message.substr(start + 2);
    const std::string overflow = "number overflow parsing '";
    if (e.id == 406 && message.rfind(overflow, 0) == 0 && message.back() == '\'') {
      const std::string token = message.substr(overflow.size(), message.size() - overflow.size() - 1);
      Scan(text, &token);
    }
    throw UserError(JsonProblem(message));
  }
  if (!root.is_object()) throw UserError("ожидался объект JSON на верхнем уровне, а не " + Shown(root));
  for (const char* key : ShapeKeys)
    if (!root.contains(key)) throw UserError(std::string("нет ключа \"") + key + "\"");
  for (const char* key : NetFileRowKeys)
    if (!root.contains(key)) throw UserError(std::string("нет ключа \"") + key + "\"");
  for (const auto& [key, value] : root.items()) {
    bool known = key == "format" || key == "version" || key == "place_names" || key == "transition_names";
    for (const char* k : ShapeKeys) known = known || key == k;
    for (const char* k : NetFileRowKeys) known = known || key == k;
    if (!known) throw UserError("неизвестный ключ \"" + key + "\"");
  }

  CheckFormat(root);
  NetSheet sheet;
  sheet.places = Count(root, "places", std::min(limits.maxPlaces, MaxNetElements));
  sheet.transitions = Count(root, "transitions", std::min(limits.maxTransitions, MaxNetElements));
  if (const std::string problem = NetCellsProblem(sheet.places, sheet.transitions); !problem.empty())
    throw UserError(problem);
  const json& marking = Array(root.at("initial_marking"), "initial_marking", sheet.places, "место");
  for (std::size_t p = 0; p < marking.size(); ++p)
    sheet.marking.push_back(IntegerCell(marking[p], Index("initial_marking", p)));
  sheet.di = Matrix(root, "DI", sheet.transitions, sheet.places);
  sheet.dq = Matrix(root, "DQ", sheet.transitions, sheet.places);
  for (std::size_t r = 0; r < NetFileRowKeys.size(); ++r) {
    const char* key = NetFileRowKeys[r];
    const json& row = Array(root.at(key), key, sheet.transitions, "переход");
    for (std::size_t t = 0; t < row.size(); ++t) sheet.table[r].push_back(TableCell(row[t], Index(key, t)));
  }
  sheet.placeNames = Names(root, "place_names", sheet.places, "место");
  sheet.transitionNames = Names(root, "transition_names", sheet.transitions, "переход");
  return sheet;
}

std::string ReadNetFileText(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Only a regular file: a device or a pipe could give endless input, or none.
  if (fs::is_directory(status)) throw UserError(path + ": это каталог, а не файл сети");
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw UserError(path + ": это не обычный файл и не файл сети");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError(path + ": не удаётся открыть: " + SystemError(errno));
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxNetFileBytes)
      throw UserError(path + ": больше " + std::to_string(MaxNetFileBytes / (1024 * 1024)) + " МБ, это не файл сети");
  }
  if (in.bad()) throw UserError(path + ": не удаётся прочитать: " + SystemError(errno));
  return text;
}

std::string NetSheetToJson(const NetSheet& sheet) {
  std::string out = "{\n";
  out += std::string("  \"format\": \"") + NetFileFormat + "\",\n";
  out += "  \"version\": " + std::to_string(NetFileVersion) + ",\n";
  out += "  \"places\": " + std::to_string(sheet.places) + ",\n";
  out += "  \"transitions\": " + std::to_string(sheet.transitions) + ",\n";
  out += "  \"initial_marking\": " + Line(sheet.marking) + ",\n";
  for (const char* key : {"DI", "DQ"}) {
    const auto& rows = key[1] == 'I' ? sheet.di : sheet.dq;
    out += std::string("  \"") + key + "\": [\n";
    for (std::size_t t = 0; t < rows.size(); ++t) out += "    " + Line(rows[t]) + (t + 1 < rows.size() ? ",\n" : "\n");
    out += "  ],\n";
  }
  std::vector<std::pair<std::string, std::string>> tail;
  for (std::size_t r = 0; r < NetFileRowKeys.size(); ++r) tail.emplace_back(NetFileRowKeys[r], Line(sheet.table[r]));
  if (!sheet.placeNames.empty()) tail.emplace_back("place_names", Line(sheet.placeNames, true));
  if (!sheet.transitionNames.empty()) tail.emplace_back("transition_names", Line(sheet.transitionNames, true));
  for (std::size_t k = 0; k < tail.size(); ++k)
    out += "  \"" + tail[k].first + "\": " + tail[k].second + (k + 1 < tail.size() ? ",\n" : "\n");
  out += "}\n";
  return out;
}

}  // namespace petrilab
