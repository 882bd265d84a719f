/*
 * Moves a net between its cell-text form and the parameter window's grids, and supplies the
 * built-in sample. Texts are copied as they stand, with no conversion to numbers, so empty or
 * half-typed cells survive the trip both ways. Writing and reading use the same offsets: the
 * sheet's vectors count from 0, while the table and the matrices start at column 1 and row 1 of
 * their grids.
 */
#include "net/net_sheet.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "net/limits.h"

namespace petrilab {

std::string NetCellsProblem(int places, int transitions) {
  // Widened before multiplying: counts of 100000 and 100000 give 10^10, which does not fit 32
  // bits.
  if (static_cast<std::int64_t>(places) * transitions <= MaxNetCells) return {};
  return "в сети мест: " + std::to_string(places) + ", переходов: " + std::to_string(transitions) +
         "; petrilab принимает сети, где мест × переходов не больше " + std::to_string(MaxNetCells);
}

NetSheet SampleNetSheet() {
  NetSheet s;
  s.places = 11;
  s.transitions = 11;
  s.marking = {"0", "0", "1", "1", "0", "0", "1", "0", "0", "1", "1"};
  // One line for each TableRow, with transition t at position t-1: T4 has conflict group 1,
  // interval 0,2 and lambda 800. Each line needs 11 entries, "" for an empty cell.
  s.table = {{
      {"1", "1", "0", "0", "1", "1", "0", "0", "0", "1", "0"},
      {"1", "1", "1", "1", "1", "1", "1", "", "1", "", ""},
      {"0,5", "0,5", "0,6", "0,2", "0,2", "0,4", "0,6", "", "0,8", "", ""},
      {"1", "1", "1", "1", "1", "1", "1", "", "1", "", ""},
      {"0,5", "0,5", "0,6", "0,2", "0,2", "0,4", "0,6", "", "0,8", "", ""},
      {"", "", "0,3", "800", "", "", "8000", "20000", "0,5", "", "0,2"},
      {"", "", "0,3333", "0,1666", "", "", "1", "0,02", "4", "", "1"},
  }};
  // Arcs are listed with numbers from 1: {6, 8, "1"} among the inputs sets di[5][7] to "1".
  struct Arc {
    int t, p;
    const char* weight;
  };
  static constexpr Arc Inputs[] = {{1, 1, "2"}, {2, 2, "1"},  {2, 4, "1"},   {3, 3, "1"},  {4, 3, "1"},
                                   {5, 5, "1"}, {6, 6, "1"},  {6, 8, "1"},   {7, 7, "1"},  {8, 7, "1"},
                                   {9, 7, "1"}, {10, 9, "1"}, {10, 11, "1"}, {11, 10, "1"}};
  static constexpr Arc Outputs[] = {{1, 2, "2"}, {2, 3, "1"}, {3, 2, "1"},   {3, 4, "1"},  {4, 4, "1"},  {4, 5, "1"},
                                    {5, 6, "1"}, {6, 7, "1"}, {7, 1, "1"},   {7, 8, "1"},  {8, 8, "1"},  {8, 9, "1"},
                                    {9, 6, "1"}, {9, 8, "1"}, {10, 10, "1"}, {11, 6, "1"}, {11, 11, "1"}};
  // Cells without an arc hold the text "0", not an empty one; the arcs are laid over that.
  s.di.assign(11, std::vector<std::string>(11, "0"));
  s.dq.assign(11, std::vector<std::string>(11, "0"));
  for (const Arc& a : Inputs) s.di[static_cast<std::size_t>(a.t - 1)][static_cast<std::size_t>(a.p - 1)] = a.weight;
  for (const Arc& a : Outputs) s.dq[static_cast<std::size_t>(a.t - 1)][static_cast<std::size_t>(a.p - 1)] = a.weight;
  return s;
}

void WriteSheetToGrids(const NetSheet& sheet, StringGrid& marking, StringGrid& table, StringGrid& di, StringGrid& dq) {
  // The table rows and both matrices are indexed by the same counts, so the caller has to give
  // them matching sizes as well.
  assert(sheet.marking.size() == static_cast<std::size_t>(sheet.places));
  for (int p = 1; p <= sheet.places; ++p) marking.SetCell(p - 1, 1, sheet.marking[static_cast<std::size_t>(p - 1)]);
  for (int row = 1; row <= TableRows; ++row)
    for (int t = 1; t <= sheet.transitions; ++t)
      table.SetCell(t, row, sheet.table[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(t - 1)]);
  for (int t = 1; t <= sheet.transitions; ++t)
    for (int p = 1; p <= sheet.places; ++p) {
      // Grid coordinates are column then row, so the place comes first here and the transition
      // first in the sheet.
      di.SetCell(p, t, sheet.di[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)]);
      dq.SetCell(p, t, sheet.dq[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)]);
    }
}

NetSheet ReadSheetFromGrids(int places, int transitions, const StringGrid& marking, const StringGrid& table,
                            const StringGrid& di, const StringGrid& dq) {
  NetSheet sheet;
  sheet.places = places;
  sheet.transitions = transitions;
  for (int p = 1; p <= places; ++p) sheet.marking.push_back(marking.Cell(p - 1, 1));
  for (int row = 1; row <= TableRows; ++row)
    for (int t = 1; t <= transitions; ++t) sheet.table[static_cast<std::size_t>(row - 1)].push_back(table.Cell(t, row));
  // The rows must exist before the loop, which appends to each of them in ascending place order.
  sheet.di.resize(static_cast<std::size_t>(transitions));
  sheet.dq.resize(static_cast<std::size_t>(transitions));
  for (int t = 1; t <= transitions; ++t)
    for (int p = 1; p <= places; ++p) {
      sheet.di[static_cast<std::size_t>(t - 1)].push_back(di.Cell(p, t));
      sheet.dq[static_cast<std::size_t>(t - 1)].push_back(dq.Cell(p, t));
    }
  return sheet;
}

}  // namespace petrilab
