#pragma once
// A net as the texts of the parameter window's cells: what a user types,
// what a net file holds, and what the built-in sample is made of. The
// conversions to numbers happen later, in LoadNetModel and
// ReadTransitionParameters (net/load_net.h), with their own error messages.

#include <array>
#include <string>
#include <vector>

#include "platform/string_grid.h"

namespace petrilab {

// Rows 1..7 of the table of additional values.
inline constexpr int TableRows = 7;
inline constexpr std::array<const char*, TableRows> TableRowCaptions = {
    "Мгновенный", "Конфликты", "Интервал", "Коллизии", "Интервал", "Лямда", "g"};
// The rows of the table of additional values by what they hold.
enum TableRow : int {
  InstantRow = 1,
  ConflictGroupRow,
  ConflictIntervalRow,
  CollisionGroupRow,
  CollisionIntervalRow,
  LambdaRow,
  GRow,
};

struct NetSheet {
  int places = 0;
  int transitions = 0;
  std::vector<std::string> marking;                       // [p-1]
  std::array<std::vector<std::string>, TableRows> table;  // [row-1][t-1]
  std::vector<std::vector<std::string>> di;               // [t-1][p-1]
  std::vector<std::vector<std::string>> dq;               // [t-1][p-1]
  // Names a net brought from another tool (shown as the headings'
  // tooltips; the headings stay P1.., T1..). Either empty, or one per
  // place or transition with "" for one without a name.
  std::vector<std::string> placeNames;       // [p-1]
  std::vector<std::string> transitionNames;  // [t-1]

  friend bool operator==(const NetSheet&, const NetSheet&) = default;
};

// Empty when DI and DQ of a net of that many places and transitions stay
// within MaxNetCells each; otherwise the message that says they do not.
std::string NetCellsProblem(int places, int transitions);

// The small computer-system model the program opens with.
NetSheet SampleNetSheet();

// Writes every cell of the sheet at its place in the parameter window's
// grids (marking row 1 from column 0; table column t, rows 1..7; matrices
// cell (p, t)). Headings and counts are not touched.
void WriteSheetToGrids(const NetSheet& sheet, StringGrid& marking, StringGrid& table, StringGrid& di, StringGrid& dq);
// The cells of a net of that many places and transitions as they stand in
// the grids, read where WriteSheetToGrids writes them; no names.
NetSheet ReadSheetFromGrids(int places, int transitions, const StringGrid& marking, const StringGrid& table,
                            const StringGrid& di, const StringGrid& dq);

}  // namespace petrilab
