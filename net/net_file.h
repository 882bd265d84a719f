#pragma once
// The net file: a JSON object that holds what the parameter window's cells
// hold. Places and transitions are counted from 1 in every message, as in
// the window's headings.
//
//   {"format": "petrilab-net", "version": 1,
//    "places": 2, "transitions": 2,
//    "initial_marking": [1, 0],
//    "DI": [[1, 0], [0, 1]], "DQ": [[0, 1], [1, 0]],      transition by place
//    "instant": [0, 0],
//    "conflict_group": [1, 2], "conflict_share": ["0,5", "0,5"],
//    "collision_group": [null, null], "collision_share": [null, null],
//    "lambda": ["20000", "20000"], "g": ["1", "0,02"],
//    "place_names": ["queue", null], "transition_names": ["serve", "idle"]}
//
// "format" and "version" are written on save and optional on read; the
// names are optional (kept from PNML, shown as the headings' tooltips).
// The seven per-transition rows are rows 1..7 of the table of additional
// values. An entry there is the cell's text: a string as it stands, an
// integer in decimal, a real in the general format ("0,02"), null or ""
// for an empty cell. A marking or matrix entry is a 32-bit integer or the
// cell's text as a string or null, so a half-entered net is kept as typed.
// The texts are converted to numbers later, by LoadNetModel and
// ReadTransitionParameters, with their own messages.

#include <array>
#include <string>
#include <string_view>

#include "net/limits.h"
#include "net/net_sheet.h"

namespace petrilab {

// Keys of the seven per-transition rows, in table order.
inline constexpr std::array<const char*, TableRows> NetFileRowKeys = {
    "instant", "conflict_group", "conflict_share", "collision_group", "collision_share", "lambda", "g"};

inline constexpr const char* NetFileFormat = "petrilab-net";
inline constexpr int NetFileVersion = 1;

// Parses the text of a net file. A JSON syntax error fails with its line
// and column ("parse error at line 3, column 15: ..."), a schema error with
// the place it was found ("DI[2][3]: expected a 32-bit integer, got 0.5");
// both as UserError.
// Nesting deeper than MaxNetFileDepth, a key given twice and a number beyond
// the double range fail with their line, column and key. Echoed values are
// cut to a few dozen characters. Counts beyond limits fail.
NetSheet ParseNetFile(std::string_view text, const NetSizeLimits& limits = {});

// The whole text of the regular file at path, at most MaxNetFileBytes. Any
// other kind of file, or a longer one, fails with a message naming path.
std::string ReadNetFileText(const std::string& path);

// The sheet as a net file, one key a line and one matrix row a line. Cell
// texts that are plain integers are written as numbers, empty cells as
// null, all others as strings, so ParseNetFile gives every cell back.
std::string NetSheetToJson(const NetSheet& sheet);

}  // namespace petrilab
