/*
 * Converts the text of the parameter window's grids into numbers for the net and for the
 * transitions' timing. Both readers pass each cell through a helper that turns a conversion
 * failure into a CellError carrying the grid, column and row. LoadNetModel works on a copy and
 * commits it at the end, while ReadTransitionParameters returns a fresh table.
 */
#include "net/load_net.h"

#include <cassert>
#include <string_view>
#include <utility>

#include "net/net_sheet.h"
#include "platform/convert.h"

namespace petrilab {

namespace {

std::int32_t ReadCell(const StringGrid& grid, NetGridId id, int col, int row) {
  try {
    return StrToInt(grid.Cell(col, row));
  } catch (const UserError& error) {
    throw CellError(id, col, row, error.what());
  }
}

// One cell of the table of additional values; an empty cell of the rows that
// allow it reads as 0. A bad cell names itself.
template <typename Read>
auto ReadTableCell(const StringGrid& table, int t, int row, bool emptyIsZero, Read read) -> decltype(read("")) {
  const std::string& text = table.Cell(t, row);
  // The return type follows read, so this 0 becomes 0.0 in rows of real numbers.
  if (emptyIsZero && text.empty()) return 0;
  try {
    return read(text);
  } catch (const UserError& e) {
    throw CellError(NetGridId::Table, t, row, e.what());
  }
}

}  // namespace

std::string DescribeCell(NetGridId grid, int col, int row) {
  switch (grid) {
    case NetGridId::Marking:
      // Marking columns count from 0, so column 0 is P1; the other grids use the place or
      // transition number directly.
      return "Начальная маркировка, P" + IntToStr(col + 1);
    case NetGridId::Table: {
      std::string text = "Таблица дополнительных значений, T" + IntToStr(col);
      // A row outside the captions' range is described by its transition alone, which keeps the
      // array index valid.
      if (row >= 1 && row <= TableRows)
        text += std::string(", «") + TableRowCaptions[static_cast<std::size_t>(row - 1)] + "»";
      return text;
    }
    case NetGridId::DI:
      return "Матрица DI, T" + IntToStr(row) + ", P" + IntToStr(col);
    case NetGridId::DQ:
      return "Матрица DQ, T" + IntToStr(row) + ", P" + IntToStr(col);
  }
  assert(false && "unknown grid");
  return {};
}

void LoadNetModel(const NetGrids& grids, NetModel& net) {
  const int n = net.PlaceCount;
  const int m = net.TransitionCount;
  assert(n >= 1 && m >= 1);
  // The copy carries over the counts, which the grids do not supply, and takes the changes until
  // every read has succeeded.
  NetModel next = net;
  for (int p = 1; p <= n; ++p) next.InitialMarking[p] = ReadCell(grids.marking, NetGridId::Marking, p - 1, 1);
  for (int t = 1; t <= m; ++t) next.SetInstantFlag(t, ReadCell(grids.table, NetGridId::Table, t, 1));
  for (int t = 1; t <= m; ++t)
    for (int p = 1; p <= n; ++p) next.SetIn(t, p, ReadCell(grids.di, NetGridId::DI, p, t));
  for (int t = 1; t <= m; ++t)
    for (int p = 1; p <= n; ++p) next.SetOut(t, p, ReadCell(grids.dq, NetGridId::DQ, p, t));
  net = std::move(next);
}

ParameterTable ReadTransitionParameters(const StringGrid& table, int transitionCount) {
  assert(transitionCount >= 0);
  const auto integer = [](std::string_view text) { return StrToInt(text); };
  const auto real = [](std::string_view text) { return StrToFloat(text); };
  ParameterTable parameters(static_cast<std::size_t>(transitionCount));
  for (int t = 1; t <= transitionCount; ++t) {
    TransitionParameters& p = parameters[static_cast<std::size_t>(t - 1)];
    p.Number = t;
    // The instant flag has no default: empty text goes to the converter like any other.
    p.Instant = ReadTableCell(table, t, InstantRow, false, integer);
    p.ConflictGroup = ReadTableCell(table, t, ConflictGroupRow, true, integer);
    p.ConflictInterval = ReadTableCell(table, t, ConflictIntervalRow, true, real);
    p.CollisionGroup = ReadTableCell(table, t, CollisionGroupRow, true, integer);
    p.CollisionInterval = ReadTableCell(table, t, CollisionIntervalRow, true, real);
    p.Lambda = ReadTableCell(table, t, LambdaRow, true, real);
    p.G = ReadTableCell(table, t, GRow, true, real);
  }
  return parameters;
}

}  // namespace petrilab
