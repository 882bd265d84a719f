#pragma once
// Reading the net out of the parameter window's four grids, and the
// transitions' timing out of its table of additional values.

#include <string>

#include "net/net_model.h"
#include "platform/error.h"
#include "platform/string_grid.h"

namespace petrilab {

// Which of the parameter window's grids a cell belongs to.
enum class NetGridId { Marking, Table, DI, DQ };

// Where a cell is, in the words of the parameter window: the grid's caption,
// the transition or place and, in the table of additional values, the row's
// caption ("Таблица дополнительных значений, T3, «Интервал»").
std::string DescribeCell(NetGridId grid, int col, int row);

// A conversion error tied to the cell it came from, so that the window can
// select that cell; the message says where the cell is, then the problem.
class CellError : public UserError {
public:
  CellError(NetGridId grid, int col, int row, const std::string& problem)
      : UserError(DescribeCell(grid, col, row) + ": " + problem), grid(grid), col(col), row(row) {}
  NetGridId grid;
  int col;
  int row;
};

struct NetGrids {
  const StringGrid& marking;  // row 1, place p in column p-1
  const StringGrid& table;    // row 1 "Мгновенный", transition t in column t
  const StringGrid& di;       // cell (p, t)
  const StringGrid& dq;       // cell (p, t)
};

// Converts every cell that the net needs (marking, instantaneous flags, DI,
// DQ, in that order) for net.PlaceCount places and net.TransitionCount
// transitions. Every cell is checked before anything changes: on the first
// bad cell it throws CellError and net keeps the previous net whole.
void LoadNetModel(const NetGrids& grids, NetModel& net);

// Rows 1..7 of column t of the table of additional values, for t =
// 1..transitionCount; an empty cell gives 0 except in row 1. A bad cell
// throws CellError naming it.
ParameterTable ReadTransitionParameters(const StringGrid& table, int transitionCount);

}  // namespace petrilab
