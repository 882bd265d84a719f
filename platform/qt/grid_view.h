#pragma once
// A string grid shown by Qt: a table model over a petrilab::StringGrid and a
// table view set up as the windows' grids look. The StringGrid stays the
// one place the cells live; the model only reads it and writes typed text
// back into it.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include "platform/string_grid.h"

namespace petrilab::qt {

// The system colour of an active window border (fixed cells) and the
// "money green" of the tree table's cells, as the classic palette has them.
inline const QColor kActiveBorderColour{180, 180, 180};
inline const QColor kMoneyGreenColour{192, 220, 192};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit GridModel(StringGrid& grid, QObject* parent = nullptr);

  StringGrid& Grid() const { return grid_; }
  void SetColours(const QColor& cellColour, const QColor& fixedColour);

  // Re-reads counts and texts after a form handler changed the grid.
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool IsFixed(int col, int row) const;

signals:
  // The user typed text into a cell (already written into the grid).
  void CellEdited(int col, int row);

private:
  StringGrid& grid_;
  int shownCols_;
  int shownRows_;
  QColor cellColour_{Qt::white};
  QColor fixedColour_{kActiveBorderColour};
};

struct GridLook {
  int rowHeight = 20;
  QColor cellColour{Qt::white};
  QColor fixedColour{kActiveBorderColour};
  // Without scroll bars a grid larger than its box shows only what fits.
  bool scrollBars = false;
  // Widens a column past the grid's width where a text would be cut off at
  // the font in use (the grid's own widths are kept in the StringGrid).
  bool widenToText = true;
};

// Sets up a plain QTableView as a string grid: no header sections (the
// fixed cells are the headings), fixed row height, range selection, editing
// on typing or double click.
void SetUpGridView(QTableView& view, const GridLook& look);
// Column widths from the grid (widened to the texts if asked), and the row
// height for every row.
void ApplyGridSizes(QTableView& view, const StringGrid& grid, const GridLook& look);

// A table view that owns its model over one StringGrid.
class GridTable : public QTableView {
  Q_OBJECT

public:
  GridTable(StringGrid& grid, const GridLook& look, QWidget* parent = nullptr);

  GridModel& Model() { return model_; }
  const GridLook& Look() const { return look_; }

  // Re-reads the grid: counts, texts, column widths.
  void Refresh();
  // Makes (col, row) the current, selected cell and scrolls it into view.
  void SelectCell(int col, int row);
  // Writes an open cell editor's text into the grid, so that a handler run
  // right now reads what the user sees.
  void CommitEdit();

  // The size that shows the whole grid (every shown column and row).
  QSize FullSize() const;

private:
  GridModel model_;
  GridLook look_;
};

}  // namespace petrilab::qt
