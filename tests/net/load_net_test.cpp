/*
 * Tests how the texts in the parameter grids become a net model, and how a cell that does not
 * convert is reported. Grids supplies a filled set of grids; the tests then spoil or change single
 * cells and load them over an existing net. What matters is that a failed load changes nothing,
 * that cells beyond the net's current counts are ignored, and that the message names the cell.
 */
#include "net/load_net.h"

#include <gtest/gtest.h>

#include "support/nets.h"

namespace petrilab {
namespace {

// The marking grid has no header column, so its column 0 is P1. The other three keep column 0 for
// headers, and their column 1 belongs to the first item.
struct Grids {
  StringGrid marking{11, 2, 0, 1}, table{12, 8, 1, 1}, di{12, 12, 1, 1}, dq{12, 12, 1, 1};
  Grids() { WriteSheetToGrids(SampleNetSheet(), marking, table, di, dq); }
  NetGrids View() const { return {marking, table, di, dq}; }
};

TEST(LoadNetModel, BadCellLeavesPreviousNetWholeAndNamesTheCell) {
  struct Case {
    NetGridId grid;
    int col, row;
    const char* text;
    const char* where;
  };
  // Column 4 of the marking is P5, counted from 0, while column 3 of the table is T3.
  for (const Case& c : {Case{NetGridId::Marking, 4, 1, "", "Начальная маркировка, P5"},
                        Case{NetGridId::Table, 3, 1, "x", "Таблица дополнительных значений, T3, «Мгновенный»"},
                        Case{NetGridId::DI, 11, 11, "1,5", "Матрица DI, T11, P11"},
                        Case{NetGridId::DQ, 1, 1, "-", "Матрица DQ, T1, P1"}}) {
    Grids g;
    g.marking.SetCell(0, 1, "7");  // a change that must not reach the model
    // Indexed by the value of NetGridId, so the order here must match the order of that enum.
    StringGrid* target[] = {&g.marking, &g.table, &g.di, &g.dq};
    target[static_cast<int>(c.grid)]->SetCell(c.col, c.row, c.text);
    NetModel net = testing::SampleNet();
    const NetModel before = net;
    try {
      LoadNetModel(g.View(), net);
      ADD_FAILURE() << "loaded";
    } catch (const CellError& e) {
      EXPECT_EQ(e.what(), std::string(c.where) + ": '" + c.text + "' is not a valid integer value");
      EXPECT_EQ(e.grid, c.grid);
      EXPECT_EQ(e.col, c.col);
      EXPECT_EQ(e.row, c.row);
    }
    // Had the load stored values as it read them, the 7 typed into P1 could show up here when a
    // later grid fails.
    EXPECT_EQ(net.InitialMarking.tokens, before.InitialMarking.tokens);
    EXPECT_EQ(net.DI(), before.DI());
  }
}

TEST(LoadNetModel, ReadsOnlyTheCurrentCounts) {
  Grids g;
  NetModel net = testing::SampleNet();
  // The counts are set before loading because they decide how much is read: with 5 places, column
  // 7 (P8) is out of range.
  net.Resize(5, 3);
  g.marking.SetCell(7, 1, "bad");  // beyond the counts: not read
  g.marking.SetCell(0, 1, "4");
  LoadNetModel(g.View(), net);
  EXPECT_EQ(net.InitialMarking[1], 4);
  EXPECT_EQ(net.InitialMarking[8], 0);  // kept from the earlier load
}

TEST(ReadTransitionParameters, Errors) {
  struct Case {
    int row;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {1, "", "Таблица дополнительных значений, T1, «Мгновенный»: '' is not a valid integer value"},
      {1, "x", "Таблица дополнительных значений, T1, «Мгновенный»: 'x' is not a valid integer value"},
      {2, "1,5", "Таблица дополнительных значений, T1, «Конфликты»: '1,5' is not a valid integer value"},
      {3, "abc", "Таблица дополнительных значений, T1, «Интервал»: 'abc' is not a valid floating point value"},
      {4, "-", "Таблица дополнительных значений, T1, «Коллизии»: '-' is not a valid integer value"},
      {5, "1,2,3", "Таблица дополнительных значений, T1, «Интервал»: '1,2,3' is not a valid floating point value"},
      {6, "1e", "Таблица дополнительных значений, T1, «Лямда»: '1e' is not a valid floating point value"},
      {7, "g", "Таблица дополнительных значений, T1, «g»: 'g' is not a valid floating point value"},
      {7, "0,3333", ""},
  };
  for (const Case& c : cases) {
    StringGrid table(2, 8, 1, 1);
    // Starts from a column that loads: «Мгновенный» needs an integer, the other rows may stay
    // blank. The one cell set next is then the sole cause of an error.
    for (int row = 1; row <= 7; ++row) table.SetCell(1, row, row == 1 ? "0" : "");
    table.SetCell(1, c.row, c.text);
    std::string message;
    try {
      ReadTransitionParameters(table, 1);
    } catch (const UserError& e) {
      // The message stays empty when nothing is thrown, so the accepted case, "0,3333" with its
      // decimal comma, goes through the same comparison as the refused ones.
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << c.row << " " << c.text;
  }
}

}  // namespace
}  // namespace petrilab
