#pragma once
// A string grid shown by Qt: a table model over a petrilab::StringGrid and a
// table view set up as the windows' grids look. The StringGrid stays the
// one place the cells live; the model only reads it and writes typed text
// back into it.
//
// The grid's fixed row and column are the view's header sections, so they
// stay in place while the cells scroll; the fixed cells stay in the model
// (hidden rows and columns of the view), addressed as the grid addresses
// them.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/grid_text.h"
#include "platform/string_grid.h"

class QAction;
class QMenu;

namespace petrilab::qt {

// The system colour of an active window border (fixed cells) and the
// "money green" of the tree table's cells, as the classic palette has them.
inline const QColor ActiveBorderColour{180, 180, 180};
inline const QColor MoneyGreenColour{192, 220, 192};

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
  // Section c of the horizontal header is the last fixed row's cell of
  // column c; section r of the vertical header the last fixed column's cell
  // of row r.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  bool IsFixed(int col, int row) const;
  // What a cell shows when it should show less than its text (a number
  // rounded for reading); the full text stays in the grid, in the cell's
  // tooltip, in an editor, in copies and in exports.
  void SetShownText(std::function<std::string(int col, int row, const std::string& text)> shown) {
    shownText_ = std::move(shown);
  }
  // The tooltip of a header section (none where it returns a null string).
  void SetHeaderToolTips(std::function<QString(Qt::Orientation, int section)> toolTips) {
    headerToolTips_ = std::move(toolTips);
  }

  // Writes edits the user made (typed, pasted, cleared) into the grid and
  // tells the views; called by setData for one typed cell.
  void ApplyUserChanges(std::vector<CellChange> changes);
  // Runs after every user edit, with the texts before and after.
  void SetOnUserChanges(std::function<void(const std::vector<CellChange>&)> onChanges) {
    onUserChanges_ = std::move(onChanges);
  }

signals:
  // The user typed text into a cell (already written into the grid).
  void CellEdited(int col, int row);

private:
  StringGrid& grid_;
  int shownCols_;
  int shownRows_;
  QColor cellColour_{Qt::white};
  QColor fixedColour_{ActiveBorderColour};
  std::function<void(const std::vector<CellChange>&)> onUserChanges_;
  std::function<QString(Qt::Orientation, int)> headerToolTips_;
  std::function<std::string(int, int, const std::string&)> shownText_;
};

struct GridLook {
  int rowHeight = 20;
  QColor cellColour{Qt::white};
  QColor fixedColour{ActiveBorderColour};
  // Without scroll bars a grid larger than its box shows only what fits.
  bool scrollBars = false;
  // Widens a column past the grid's width where a text would be cut off at
  // the font in use (the grid's own widths are kept in the StringGrid).
  bool widenToText = true;
  // A view never larger than its cells plus room for its scroll bars, so a
  // layout gives the rest of the window to others.
  bool limitToCells = false;
};

// Sets up a plain QTableView as a string grid: the fixed cells as header
// sections, fixed row height, range selection, editing on typing or double
// click.
void SetUpGridView(QTableView& view, const GridLook& look);
// Column widths from the grid (widened to the texts shown and to the
// heading's header section if asked), the row
// height for every row, and the fixed rows and columns shown as headers.
void ApplyGridSizes(QTableView& view, const StringGrid& grid, const GridLook& look);

// A table view that owns its model over one StringGrid. Every grid copies
// its selection (Ctrl+C, or the whole table when nothing is selected) as
// tab-separated text with its headings; an editable grid also pastes a
// tab-separated block at the current cell (Ctrl+V) and empties the
// selection (Delete); a read-only grid (a result table) exports itself as
// CSV from its context menu.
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
  // Selects the normal cells of range (clipped to the grid) and makes its
  // top-left cell the current one.
  void SelectRange(const CellRange& range);
  // Writes an open cell editor's text into the grid, so that a handler run
  // right now reads what the user sees.
  void CommitEdit();

  // The normal cells selected (their bounding rectangle), or an empty range.
  CellRange SelectedRange() const;
  // What "Копировать" puts on the clipboard: the selection, or the whole
  // table when nothing is selected, with headings.
  TextRows CopiedTexts() const;
  void CopyToClipboard() const;
  // Editable grids only: the clipboard's block at the current cell, and
  // emptying the selected cells; both go through ApplyUserChanges.
  void PasteFromClipboard();
  void ClearSelection();
  // The whole table with its headings as CSV; the message why not when the
  // file cannot be written, empty when it is.
  QString ExportCsv(const QString& path) const;
  // An entry of the window's own below the context menu's (owned by the
  // caller, e.g. the window).
  void AddContextAction(QAction* action) { contextActions_.push_back(action); }
  // The menu a right click opens: "Копировать", then "Вставить" and
  // "Очистить" for an editable grid or "Экспорт CSV…" for a result table,
  // then the window's own entries.
  std::unique_ptr<QMenu> MakeContextMenu();

  // Runs after every edit the user made in this grid (typed, pasted,
  // cleared), once the texts are in the grid.
  void SetOnUserChanges(std::function<void(const std::vector<CellChange>&)> onChanges) {
    onUserChanges_ = std::move(onChanges);
  }

  // The size that shows the whole grid (headers, every shown column and row).
  QSize FullSize() const;
  QSize sizeHint() const override;

  // The MIME type of the plain cells (without headings) that a copy puts
  // beside the text, so that a paste into a grid of this program takes the
  // cells alone.
  static const char* const CellsMimeType;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Only the grid with the focus shows its selection.
  void ShowSelection(bool shown);
  void ExportCsvAsked();
  void FitToCells();

  GridModel model_;
  GridLook look_;
  QColor highlight_;
  QColor highlightedText_;
  std::function<void(const std::vector<CellChange>&)> onUserChanges_;
  std::vector<QAction*> contextActions_;
};

}  // namespace petrilab::qt
