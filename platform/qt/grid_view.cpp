/*
 * Shows a StringGrid in a Qt table and carries the user's typing back into it. GridModel answers
 * the view's questions from the grid and reports real edits through CellEdited; GridTable joins
 * the model to a view with the look and sizes applied. Qt does not notice changes made directly to
 * the grid, so Refresh has to follow them. The model remembers the shape it last announced, which
 * is how Refresh tells a new shape from new texts.
 */
#include "platform/qt/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>

namespace petrilab::qt {

GridModel::GridModel(StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), shownCols_(grid.ColCount()), shownRows_(grid.RowCount()) {}

void GridModel::SetColours(const QColor& cellColour, const QColor& fixedColour) {
  cellColour_ = cellColour;
  fixedColour_ = fixedColour;
  // An empty grid has no corner cells, so there would be no valid indexes to announce.
  if (shownCols_ > 0 && shownRows_ > 0) {
    emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1), {Qt::BackgroundRole});
  }
}

void GridModel::Refresh() {
  if (shownCols_ != grid_.ColCount() || shownRows_ != grid_.RowCount()) {
    // Qt requires this call before the counts change. The reset makes attached views drop their
    // current cell and selection, so it is kept for a changed shape.
    beginResetModel();
    shownCols_ = grid_.ColCount();
    shownRows_ = grid_.RowCount();
    endResetModel();
  } else if (shownCols_ > 0 && shownRows_ > 0) {
    // Same shape: keep the current cell and selection, repaint the texts.
    emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1));
  }
}

// Cells of a table have no children, so a valid parent must give 0. The count is the announced
// one, which may lag behind the grid until Refresh.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

bool GridModel::IsFixed(int col, int row) const { return col < grid_.FixedCols() || row < grid_.FixedRows(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(grid_.Cell(col, row));
    case Qt::BackgroundRole:
      return IsFixed(col, row) ? fixedColour_ : cellColour_;
    case Qt::ForegroundRole:
      return QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

// Returns false for a cell that flags does not make editable. An unchanged text counts as success
// but sends no signals, so opening and closing an editor is not reported as an edit.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int col = index.column();
  const int row = index.row();
  std::string text = value.toString().toStdString();
  if (text == grid_.Cell(col, row)) return true;
  grid_.SetCell(col, row, std::move(text));
  emit dataChanged(index, index);
  // Sent after the write, so a handler that reads the grid finds the new text; the old one is no
  // longer there.
  emit CellEdited(col, row);
  return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without the selectable flag, a fixed cell stays out of selections and, not being editable,
  // opens no editor.
  if (IsFixed(index.column(), index.row())) return Qt::ItemIsEnabled;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (grid_.Editable()) result |= Qt::ItemIsEditable;
  return result;
}

void SetUpGridView(QTableView& view, const GridLook& look) {
  view.horizontalHeader()->hide();
  view.verticalHeader()->hide();
  view.setShowGrid(true);
  view.setWordWrap(false);
  view.setTextElideMode(Qt::ElideRight);
  view.setSelectionMode(QAbstractItemView::ContiguousSelection);
  view.setSelectionBehavior(QAbstractItemView::SelectItems);
  view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
  view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The style's own minimum could otherwise make narrow columns wider than the grid asks; the same
  // holds for rows below.
  view.horizontalHeader()->setMinimumSectionSize(1);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setMinimumSectionSize(1);
  view.verticalHeader()->setDefaultSectionSize(look.rowHeight);
  const Qt::ScrollBarPolicy policy = look.scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  view.setHorizontalScrollBarPolicy(policy);
  view.setVerticalScrollBarPolicy(policy);
  view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QPalette palette = view.palette();
  palette.setColor(QPalette::Base, look.cellColour);
  // Set together with the base colour, so that a dark system theme does not put light text on the
  // cell colour.
  palette.setColor(QPalette::Text, Qt::black);
  view.setPalette(palette);
}

// Sets each column to the grid's width, or to its longest text if look asks for that. The view
// must already have its model with the current shape, because a width set for a column the header
// does not know is lost.
void ApplyGridSizes(QTableView& view, const StringGrid& grid, const GridLook& look) {
  const QFontMetrics metrics = view.fontMetrics();
  // Room the item delegate keeps around a cell's text.
  constexpr int TextPadding = 8;
  for (int c = 0; c < grid.ColCount(); ++c) {
    int width = grid.ColWidth(c);
    if (look.widenToText) {
      for (int r = 0; r < grid.RowCount(); ++r) {
        const std::string& text = grid.Cell(c, r);
        // Text can only widen a column: with a width of 40, a text of 50 pixels gives 58, while
        // one of 20 leaves 40. Fixed cells are measured too.
        if (!text.empty()) width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(text)) + TextPadding);
      }
    }
    view.setColumnWidth(c, width);
  }
  // Keeps a large font from being cut off: a height of 18 with a font 17 high becomes 21. This
  // replaces the default set in SetUpGridView.
  const int rowHeight = std::max(look.rowHeight, metrics.height() + 4);
  view.verticalHeader()->setDefaultSectionSize(rowHeight);
}

GridTable::GridTable(StringGrid& grid, const GridLook& look, QWidget* parent)
    : QTableView(parent), model_(grid), look_(look) {
  model_.SetColours(look.cellColour, look.fixedColour);
  SetUpGridView(*this, look);
  // The model goes in before the sizes, since the header has no columns until then.
  setModel(&model_);
  ApplyGridSizes(*this, grid, look_);
}

void GridTable::Refresh() {
  // Comes first so that new columns exist in the view when their widths are set.
  model_.Refresh();
  ApplyGridSizes(*this, model_.Grid(), look_);
}

void GridTable::SelectCell(int col, int row) {
  // Qt takes the row first, unlike the grid. A cell outside the announced shape gives an invalid
  // index, and the call then does nothing.
  const QModelIndex cell = model_.index(row, col);
  if (!cell.isValid()) return;
  setCurrentIndex(cell);
  selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
  scrollTo(cell);
  setFocus();
}

// Stores the text of an open editor as if the user had finished typing, for code about to read the
// grid.
void GridTable::CommitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  // The cell editor is a child of the viewport; it need not have the focus
  // (the window may not be the active one).
  for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!editor->isVisible()) continue;
    // Must come before closeEditor, which discards the editor along with its text. The text
    // reaches the grid through the model's setData; NoHint keeps the view from moving on to
    // another cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// The size at which the whole table shows without scrolling: all columns and rows plus the frame
// on both sides. The counts come from the grid but the sizes from the view, so after a change of
// shape Refresh must run first.
QSize GridTable::FullSize() const {
  const StringGrid& grid = model_.Grid();
  int width = 2 * frameWidth();
  for (int c = 0; c < grid.ColCount(); ++c) width += columnWidth(c);
  int height = 2 * frameWidth();
  for (int r = 0; r < grid.RowCount(); ++r) height += rowHeight(r);
  return {width, height};
}

}  // namespace petrilab::qt
