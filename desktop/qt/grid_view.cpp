/*
 * Shows a StringGrid as a table and carries the user's edits back into it. The model reads texts
 * straight from the grid but keeps its own copy of the shape, so code that changes the grid
 * directly has to call Refresh afterwards. Typed, pasted and cleared cells all go through
 * ApplyUserChanges, which writes the grid, notifies the view and then calls back to the table,
 * which refits its columns and passes the changes on. Fixed rows and columns are hidden as cells
 * and appear as headers instead.
 */
#include "desktop/qt/grid_view.h"
#include "desktop/qt/file_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/error.h"
#include "platform/file_replace.h"

namespace petrilab::qt {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Grid lines between fixed cells, as between normal ones.
const QColor LineColour{128, 128, 128};

// Cell editors stay white whatever the grid's background.
class CellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // SetUpGridView gives the table's Base colour the window's colour, which an editor would
  // otherwise take over from its parent. The base class may return no editor, hence the check.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
      QPalette palette = editor->palette();
      palette.setColor(QPalette::Base, Qt::white);
      editor->setPalette(palette);
    }
    return editor;
  }
};

// QTableView offers no accessor for its corner button, so it is looked up by type. Buttons inside
// cells would be children of the viewport and are not found here.
QAbstractButton* CornerButton(QTableView& view) {
  return view.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

const char* const GridTable::CellsMimeType = "application/x-petrilab-cells";

GridModel::GridModel(StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), shownCols_(grid.ColCount()), shownRows_(grid.RowCount()) {}

void GridModel::SetColours(const QColor& cellColour, const QColor& fixedColour) {
  cellColour_ = cellColour;
  fixedColour_ = fixedColour;
  // An empty table has no first or last cell to build the range from. The same test guards the
  // signals in Refresh.
  if (shownCols_ > 0 && shownRows_ > 0) {
    emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1), {Qt::BackgroundRole});
  }
}

void GridModel::Refresh() {
  if (shownCols_ != grid_.ColCount() || shownRows_ != grid_.RowCount()) {
    // The new shape is taken between the two reset calls, because the view must not see other
    // counts before it is told. A reset also drops the current cell and the selection, so it is
    // kept for real changes of shape.
    beginResetModel();
    shownCols_ = grid_.ColCount();
    shownRows_ = grid_.RowCount();
    endResetModel();
  } else if (shownCols_ > 0 && shownRows_ > 0) {
    // Same shape: keep the current cell and selection, repaint the texts.
    emit dataChanged(index(0, 0), index(shownRows_ - 1, shownCols_ - 1));
    emit headerDataChanged(Qt::Horizontal, 0, shownCols_ - 1);
    emit headerDataChanged(Qt::Vertical, 0, shownRows_ - 1);
  }
}

// Answers with the shape last announced to the view, which may lag behind the grid until Refresh.
// A valid parent is a cell, and the cells of a table have no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

bool GridModel::IsFixed(int col, int row) const { return col < grid_.FixedCols() || row < grid_.FixedRows(); }

// Qt addresses cells as row and column, StringGrid as column and row, so the order swaps at each
// call. The display text may be altered by shownText_, while the edit role gives the stored text,
// so that an editor opens on the full value.
QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return Q(shownText_ ? shownText_(col, row, grid_.Cell(col, row)) : grid_.Cell(col, row));
    case Qt::EditRole:
      return Q(grid_.Cell(col, row));
    case Qt::ToolTipRole: {
      if (!shownText_) return {};
      const std::string& text = grid_.Cell(col, row);
      // A tooltip appears just where the shown text differs from the stored one, and gives the
      // stored one.
      return shownText_(col, row, text) == text ? QVariant() : QVariant(Q(text));
    }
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

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const bool horizontal = orientation == Qt::Horizontal;
  if (section < 0 || (horizontal ? grid_.FixedRows() : grid_.FixedCols()) == 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      // The fixed row or column nearest the normal cells supplies the headings: with two fixed
      // rows it is row 1. The check above keeps the index from becoming -1 when there is none.
      return horizontal ? Q(grid_.Cell(section, grid_.FixedRows() - 1)) : Q(grid_.Cell(grid_.FixedCols() - 1, section));
    case Qt::ToolTipRole: {
      const QString tip = headerToolTips_ ? headerToolTips_(orientation, section) : QString();
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int col = index.column();
  const int row = index.row();
  std::string text = value.toString().toStdString();
  // An editor closed without a change counts as success but makes no CellChange, so the callback
  // for user changes is not run for it.
  if (text == grid_.Cell(col, row)) return true;
  ApplyUserChanges({{col, row, grid_.Cell(col, row), std::move(text)}});
  return true;
}

void GridModel::ApplyUserChanges(std::vector<CellChange> changes) {
  if (changes.empty()) return;
  // The grid is written first, since views read the cells back as soon as dataChanged arrives. The
  // callback comes last and once for the whole batch, so a paste of six cells reaches it as one
  // list with old and new texts.
  ApplyChanges(grid_, changes);
  for (const CellChange& change : changes) {
    const QModelIndex cell = index(change.row, change.col);
    emit dataChanged(cell, cell);
    emit CellEdited(change.col, change.row);
  }
  if (onUserChanges_) onUserChanges_(changes);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Fixed cells can be neither selected nor edited, and setData refuses them through these flags.
  if (IsFixed(index.column(), index.row())) return Qt::ItemIsEnabled;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (grid_.Editable()) result |= Qt::ItemIsEditable;
  return result;
}

void SetUpGridView(QTableView& view, const GridLook& look) {
  view.setShowGrid(true);
  view.setWordWrap(false);
  view.setTextElideMode(Qt::ElideRight);
  view.setSelectionMode(QAbstractItemView::ContiguousSelection);
  view.setSelectionBehavior(QAbstractItemView::SelectItems);
  view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
  for (QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's own minimum would widen columns that the grid wants narrower.
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
    header->setTextElideMode(Qt::ElideRight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  view.verticalHeader()->setDefaultSectionSize(look.rowHeight);
  const Qt::ScrollBarPolicy policy = look.scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  view.setHorizontalScrollBarPolicy(policy);
  view.setVerticalScrollBarPolicy(policy);
  view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QPalette palette = view.palette();
  // Past the last cell the grid shows the window's face, not more cells.
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  palette.setColor(QPalette::Text, Qt::black);
  view.setPalette(palette);
  // Header sections drawn as the fixed cells: flat, in the fixed colour,
  // with the grid's lines.
  view.setStyleSheet(QStringLiteral("QHeaderView::section, QTableCornerButton::section {"
                                    " background-color: %1; color: black; border: none;"
                                    " border-right: 1px solid %2; border-bottom: 1px solid %2;"
                                    " padding-left: 3px; }")
                         .arg(look.fixedColour.name(), LineColour.name()));
}

// Has to run again whenever texts or the shape change, as widths, hidden sections and header sizes
// are all derived from the grid's present state. Hiding is set for each row and column, shown ones
// included, so that a changed number of fixed ones takes effect.
void ApplyGridSizes(QTableView& view, const StringGrid& grid, const GridLook& look) {
  const QFontMetrics metrics = view.fontMetrics();
  // Room the item delegate keeps around a cell's text.
  constexpr int TextPadding = 8;
  const QAbstractItemModel* model = view.model();
  int headingColWidth = 0;
  for (int c = 0; c < grid.ColCount(); ++c) {
    int width = grid.ColWidth(c);
    if (look.widenToText) {
      for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.Cell(c, r).empty()) continue;
        // Measures the text as displayed, which shownText_ may have made shorter or longer than
        // the stored one. With a column width of 40 and a widest text of 55 the column becomes 63.
        const QString shown = model ? model->index(r, c).data().toString() : Q(grid.Cell(c, r));
        width = std::max(width, metrics.horizontalAdvance(shown) + TextPadding);
      }
      // A header section keeps more room around its text than a cell.
      if (model && grid.FixedRows() > 0 && c >= grid.FixedCols())
        width = std::max(width, view.horizontalHeader()->sectionSizeHint(c));
    }
    view.setColumnWidth(c, width);
    view.setColumnHidden(c, c < grid.FixedCols());
    // The last fixed column is hidden, and the vertical header takes over its width. Without fixed
    // columns nothing matches, the width stays 0 and is not used.
    if (c == grid.FixedCols() - 1) headingColWidth = width;
  }
  // A large font overrides the look's height: with 18 asked for and a font 17 high the rows become
  // 21. The horizontal header gets the same height.
  const int rowHeight = std::max(look.rowHeight, metrics.height() + 4);
  view.verticalHeader()->setDefaultSectionSize(rowHeight);
  for (int r = 0; r < grid.RowCount(); ++r) view.setRowHidden(r, r < grid.FixedRows());

  QHeaderView* top = view.horizontalHeader();
  top->setVisible(grid.FixedRows() > 0);
  top->setFixedHeight(rowHeight);
  QHeaderView* left = view.verticalHeader();
  left->setVisible(grid.FixedCols() > 0);
  if (grid.FixedCols() > 0) left->setFixedWidth(headingColWidth);
}

GridTable::GridTable(StringGrid& grid, const GridLook& look, QWidget* parent)
    : QTableView(parent), model_(grid), look_(look) {
  model_.SetColours(look.cellColour, look.fixedColour);
  SetUpGridView(*this, look);
  setItemDelegate(new CellDelegate(this));
  setModel(&model_);
  // Kept now because ShowSelection(false) at the end of the constructor makes the highlight
  // transparent, and ShowSelection(true) needs the real colours to bring it back.
  highlight_ = palette().color(QPalette::Active, QPalette::Highlight);
  highlightedText_ = palette().color(QPalette::Active, QPalette::HighlightedText);
  // The corner shows the fixed cell where the heading row and column meet.
  if (QAbstractButton* corner = CornerButton(*this)) corner->installEventFilter(this);
  model_.SetOnUserChanges([this](const std::vector<CellChange>& changes) {
    // Columns fit their texts as soon as an edit is in.
    ApplyGridSizes(*this, model_.Grid(), look_);
    FitToCells();
    if (onUserChanges_) onUserChanges_(changes);
  });
  ApplyGridSizes(*this, grid, look_);
  FitToCells();
  // Scroll bars come and go with the layout, after the sizes here are set, and the limit has to
  // follow them.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QScrollBar::rangeChanged, this, [this] { FitToCells(); });
  ShowSelection(false);
}

void GridTable::Refresh() {
  // The model takes over the new shape first, as the sizes that follow are set on the view's rows
  // and columns.
  model_.Refresh();
  ApplyGridSizes(*this, model_.Grid(), look_);
  FitToCells();
}

void GridTable::FitToCells() {
  updateGeometry();
  if (!look_.limitToCells) return;
  // Room for a scroll bar only while it is shown, so that it never covers
  // the last row or column.
  QSize limit = FullSize();
  // A maximum above 0 means there is something to scroll. Cells of 300 by 200 in full with a
  // horizontal bar 16 high get a limit of 300 by 216.
  if (look_.scrollBars && horizontalScrollBar()->maximum() > 0)
    limit.rheight() += horizontalScrollBar()->sizeHint().height();
  if (look_.scrollBars && verticalScrollBar()->maximum() > 0) limit.rwidth() += verticalScrollBar()->sizeHint().width();
  // A new maximum can change the scroll ranges, which calls this method again. Setting it only
  // when it differs lets that come to rest.
  if (limit != maximumSize()) {
    setMaximumSize(limit);
    updateGeometry();
  }
}

void GridTable::SelectCell(int col, int row) {
  const QModelIndex cell = model_.index(row, col);
  if (!cell.isValid()) return;
  setCurrentIndex(cell);
  selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
  scrollTo(cell);
  // Taking the focus also makes the selection visible, through focusInEvent. SelectRange leaves
  // the focus where it is.
  setFocus();
}

void GridTable::SelectRange(const CellRange& range) {
  const StringGrid& grid = model_.Grid();
  const CellRange normal = NormalCells(grid);
  // Cuts the range to the normal cells: columns 3 to 6 in a grid whose normal columns are 1 to 4
  // become 3 to 4. A range wholly outside comes out empty and leaves the selection alone.
  const CellRange clipped{std::max(range.left, normal.left), std::max(range.top, normal.top),
                          std::min(range.right, normal.right), std::min(range.bottom, normal.bottom)};
  if (clipped.Empty()) return;
  const QModelIndex topLeft = model_.index(clipped.top, clipped.left);
  // NoUpdate moves the current cell without touching the selection, which the next call then
  // replaces as a whole.
  selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(topLeft, model_.index(clipped.bottom, clipped.right)),
                           QItemSelectionModel::ClearAndSelect);
  scrollTo(topLeft);
}

void GridTable::CommitEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  // The cell editor is a child of the viewport; it need not have the focus
  // (the window may not be the active one).
  for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!editor->isVisible()) continue;
    // Committing sends the text through setData, and so through ApplyUserChanges when it differs.
    // It has to come before closing, which by itself would drop what was typed.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// The bounding range of the selected normal cells: (2, 1) and (4, 3) as column and row give left
// 2, top 1, right 4, bottom 3. The first cell sets all four edges. With nothing selected the
// default range is returned, which callers test with Empty().
CellRange GridTable::SelectedRange() const {
  CellRange range;
  bool any = false;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    if (model_.IsFixed(index.column(), index.row())) continue;
    if (!any) {
      range = {index.column(), index.row(), index.column(), index.row()};
      any = true;
    }
    range.left = std::min(range.left, index.column());
    range.right = std::max(range.right, index.column());
    range.top = std::min(range.top, index.row());
    range.bottom = std::max(range.bottom, index.row());
  }
  return range;
}

TextRows GridTable::CopiedTexts() const {
  const CellRange selected = SelectedRange();
  return CellTexts(model_.Grid(), selected.Empty() ? NormalCells(model_.Grid()) : selected, true);
}

void GridTable::CopyToClipboard() const {
  const CellRange selected = SelectedRange();
  const CellRange range = selected.Empty() ? NormalCells(model_.Grid()) : selected;
  // Two versions go out: plain text for other programs, and the private format, which
  // PasteFromClipboard prefers when it is there. The clipboard takes ownership of the object, so
  // it is not deleted here.
  auto* mime = new QMimeData;
  mime->setText(Q(TabText(CellTexts(model_.Grid(), range, true))));
  mime->setData(CellsMimeType, QByteArray::fromStdString(TabText(CellTexts(model_.Grid(), range, false))));
  QGuiApplication::clipboard()->setMimeData(mime);
}

void GridTable::PasteFromClipboard() {
  StringGrid& grid = model_.Grid();
  if (!grid.Editable()) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return;
  const std::string text =
      mime->hasFormat(CellsMimeType) ? mime->data(CellsMimeType).toStdString() : mime->text().toStdString();
  const TextRows rows = ParseTabText(text);
  if (rows.empty()) return;
  // At the current cell, else at the selection, else at the first cell.
  CellRange at = SelectedRange();
  const QModelIndex current = currentIndex();
  if (current.isValid() && !model_.IsFixed(current.column(), current.row()))
    at = {current.column(), current.row(), current.column(), current.row()};
  if (at.Empty()) at = NormalCells(grid);
  if (at.Empty()) return;
  std::size_t width = 0;
  // Rows may differ in length, and the longest one decides how wide the range selected afterwards
  // is.
  for (const auto& row : rows) width = std::max(width, row.size());
  model_.ApplyUserChanges(PasteChanges(grid, at.left, at.top, rows));
  // Two rows of up to three texts pasted at column 2, row 1 ask for columns 2 to 4 and rows 1 to
  // 2. SelectRange cuts off whatever lies beyond the grid.
  SelectRange({at.left, at.top, at.left + static_cast<int>(width) - 1, at.top + static_cast<int>(rows.size()) - 1});
}

void GridTable::ClearSelection() {
  if (!model_.Grid().Editable()) return;
  // Unlike copying, clearing does not fall back to the whole grid when nothing is selected; the
  // empty range is passed on as it is.
  model_.ApplyUserChanges(ClearChanges(model_.Grid(), SelectedRange()));
}

QString GridTable::ExportCsv(const QString& path) const {
  // A byte order mark, so that spreadsheets read the Cyrillic headings as UTF-8.
  const std::string text = "\xEF\xBB\xBF" + CsvText(CellTexts(model_.Grid(), NormalCells(model_.Grid()), true));
  // A UserError becomes the returned text, and an empty text means success. Exceptions of other
  // types pass on to the caller.
  try {
    ReplaceFile(path.toStdString(), text);
  } catch (const UserError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

void GridTable::ExportCsvAsked() {
  const QString path = SaveFileName(this, QStringLiteral("Экспорт CSV"), QString(), QStringLiteral("CSV (*.csv)"));
  if (path.isEmpty()) return;
  if (const QString error = ExportCsv(path); !error.isEmpty())
    QMessageBox::critical(this, window()->windowTitle(), error);
}

QSize GridTable::FullSize() const {
  const StringGrid& grid = model_.Grid();
  // Frame, headers and visible cells added up: a frame of 1, a row header of 60 and three columns
  // of 40 make 182. Hidden fixed columns add nothing, as the header stands for them. The headers
  // are asked for isHidden because isVisible is also false while the window has not been shown.
  int width = 2 * frameWidth();
  // The headers have fixed sizes, known before the view is laid out.
  if (!verticalHeader()->isHidden()) width += verticalHeader()->minimumWidth();
  for (int c = 0; c < grid.ColCount(); ++c)
    if (!isColumnHidden(c)) width += columnWidth(c);
  int height = 2 * frameWidth();
  if (!horizontalHeader()->isHidden()) height += horizontalHeader()->minimumHeight();
  for (int r = 0; r < grid.RowCount(); ++r)
    if (!isRowHidden(r)) height += rowHeight(r);
  return {width, height};
}

QSize GridTable::sizeHint() const {
  if (!look_.limitToCells) return QTableView::sizeHint();
  // FitToCells has already put the limit there, in the constructor at the latest, so the preferred
  // size and the maximum agree.
  return maximumSize();
}

bool GridTable::event(QEvent* event) {
  // The grid's own keys win over window shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool editable = model_.Grid().Editable();
    // Accepting the override makes Qt send the key here as an ordinary key press, so these
    // conditions must match those in keyPressEvent. A grid that cannot be edited leaves paste and
    // Delete to the window.
    if (key->matches(QKeySequence::Copy) || (editable && key->matches(QKeySequence::Paste)) ||
        (editable && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)) {
      event->accept();
      return true;
    }
  }
  return QTableView::event(event);
}

void GridTable::keyPressEvent(QKeyEvent* event) {
  const bool editable = model_.Grid().Editable();
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
  } else if (editable && event->matches(QKeySequence::Paste)) {
    PasteFromClipboard();
  } else if (editable && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    ClearSelection();
  } else {
    // Navigation and typing that opens an editor are left to the base class. The early return
    // keeps its decision on whether the event was accepted.
    QTableView::keyPressEvent(event);
    return;
  }
  event->accept();
}

std::unique_ptr<QMenu> GridTable::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName("GridMenu");
  // The part after the tab is shown as the shortcut's name but registers none; the keys themselves
  // are handled in keyPressEvent.
  menu->addAction(QStringLiteral("Копировать\tCtrl+C"), this, [this] { CopyToClipboard(); });
  if (model_.Grid().Editable()) {
    menu->addAction(QStringLiteral("Вставить\tCtrl+V"), this, [this] { PasteFromClipboard(); });
    menu->addAction(QStringLiteral("Очистить\tDel"), this, [this] { ClearSelection(); });
  } else {
    menu->addAction(QStringLiteral("Экспорт CSV…"), this, [this] { ExportCsvAsked(); });
  }
  if (!contextActions_.empty()) {
    menu->addSeparator();
    // Adding an action does not hand over its ownership, so these outlive the menu and can go into
    // the next one.
    for (QAction* action : contextActions_) menu->addAction(action);
  }
  return menu;
}

void GridTable::contextMenuEvent(QContextMenuEvent* event) {
  // The call blocks until the menu closes, and the menu is destroyed at the end of this statement.
  MakeContextMenu()->exec(event->globalPos());
  event->accept();
}

// Hides the selection by colour alone. The selection model keeps its cells, so copying still finds
// them while the highlight is off. Both colour groups are set because an inactive window paints
// with its own.
void GridTable::ShowSelection(bool shown) {
  QPalette palette = this->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, shown ? highlight_ : QColor(Qt::transparent));
    palette.setColor(group, QPalette::HighlightedText, shown ? highlightedText_ : QColor(Qt::black));
  }
  setPalette(palette);
}

void GridTable::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QTableView::focusInEvent(event);
}

void GridTable::focusOutEvent(QFocusEvent* event) {
  // The focus going to a cell editor, a context menu or another window
  // keeps the selection; going to another control of the window hides it.
  const QWidget* next = QApplication::focusWidget();
  // A cell editor sits inside the viewport, so isAncestorOf is needed to recognise it as part of
  // the grid.
  const bool stays = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
                     (next && isAncestorOf(next));
  if (!stays) ShowSelection(false);
  QTableView::focusOutEvent(event);
}

bool GridTable::eventFilter(QObject* watched, QEvent* event) {
  auto* corner = qobject_cast<QAbstractButton*>(watched);
  if (corner && event->type() == QEvent::Paint) {
    const StringGrid& grid = model_.Grid();
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Without both a fixed row and a fixed column there is no cell where they meet, and an index
    // would be -1; the corner then stays without text.
    if (grid.FixedRows() > 0 && grid.FixedCols() > 0)
      option.text = Q(grid.Cell(grid.FixedCols() - 1, grid.FixedRows() - 1));
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    // Stops the button's own painting, which would otherwise cover the text just drawn. Other
    // events go on to the base class, which may filter its child widgets as well.
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace petrilab::qt
