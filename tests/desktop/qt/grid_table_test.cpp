// The grid view as a user meets it: headings that stay while the cells
// scroll, copying and pasting blocks, Delete, columns that fit a typed
// text at once, and the selection shown only in the grid with the focus.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "desktop/qt/grid_view.h"

namespace petrilab::qt {

namespace {

// A count table as the simulation window has it: "M0".. both ways, with a
// corner, more cells than its box shows.
StringGrid CountTable(int markings) {
  StringGrid grid(markings + 1, markings + 1, 1, 1);
  for (int i = 0; i < markings; ++i) {
    grid.SetCell(i + 1, 0, "M" + std::to_string(i));
    grid.SetCell(0, i + 1, "M" + std::to_string(i));
    for (int j = 0; j < markings; ++j) grid.SetCell(j + 1, i + 1, std::to_string(100 * i + j));
  }
  grid.SetCell(0, 0, "№");
  grid.SetDefaultColWidth(40);
  return grid;
}

GridLook Scrolling() {
  GridLook look;
  look.scrollBars = true;
  return look;
}

}  // namespace

class GridTableTest : public QObject {
  Q_OBJECT

private slots:
  void headingsStayWhileTheCellsScroll();
  void copyPutsTheSelectionWithItsHeadingsOnTheClipboard();
  void pasteAndDeleteEditOnlyNormalCellsAndReportTheChanges();
  void aTypedTextWidensItsColumnAtOnce();
  void onlyTheGridWithTheFocusShowsItsSelection();
  void exportWritesTheWholeTableAsCsv();
};

void GridTableTest::headingsStayWhileTheCellsScroll() {
  StringGrid grid = CountTable(40);
  GridTable view(grid, Scrolling());
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  QHeaderView* top = view.horizontalHeader();
  QHeaderView* left = view.verticalHeader();
  const QRect topBefore = top->geometry();
  const QRect leftBefore = left->geometry();
  QVERIFY(top->isVisible());
  QVERIFY(left->isVisible());
  // The fixed row and column are not shown a second time among the cells.
  QVERIFY(view.isRowHidden(0));
  QVERIFY(view.isColumnHidden(0));

  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  QVERIFY(view.verticalScrollBar()->value() > 0);
  QVERIFY(view.horizontalScrollBar()->value() > 0);

  QCOMPARE(top->geometry(), topBefore);
  QCOMPARE(left->geometry(), leftBefore);
  // The heading over a cell still names that cell's column and row.
  const QModelIndex last = view.model()->index(40, 40);
  const QRect cell = view.visualRect(last);
  QVERIFY(view.viewport()->rect().intersects(cell));
  const int section = top->logicalIndexAt(cell.center().x());
  QCOMPARE(view.model()->headerData(section, Qt::Horizontal).toString(), QString("M39"));
  QCOMPARE(left->logicalIndexAt(cell.center().y()), 40);
  QCOMPARE(view.model()->headerData(40, Qt::Vertical).toString(), QString("M39"));
}

void GridTableTest::copyPutsTheSelectionWithItsHeadingsOnTheClipboard() {
  StringGrid grid = CountTable(3);
  GridTable view(grid, Scrolling());
  view.show();
  view.SelectRange({2, 1, 3, 2});
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  QVERIFY(mime);
  QCOMPARE(mime->text(), QString("№\tM1\tM2\nM0\t1\t2\nM1\t101\t102\n"));
  QCOMPARE(QString::fromUtf8(mime->data(GridTable::CellsMimeType)), QString("1\t2\n101\t102\n"));

  // Nothing selected: the whole table.
  view.selectionModel()->clearSelection();
  view.CopyToClipboard();
  QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 4);
}

void GridTableTest::pasteAndDeleteEditOnlyNormalCellsAndReportTheChanges() {
  StringGrid grid = CountTable(3);
  grid.SetEditable(true);
  GridTable view(grid, Scrolling());
  std::vector<CellChange> reported;
  view.SetOnUserChanges([&](const std::vector<CellChange>& changes) { reported = changes; });
  view.show();

  // A block from a spreadsheet: pasted as it stands at the current cell,
  // cut at the grid's edge.
  QGuiApplication::clipboard()->setText("a\tb\r\nc\td\r\n");
  view.SelectCell(3, 2);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(grid.Cell(3, 2), std::string("a"));
  QCOMPARE(grid.Cell(3, 3), std::string("c"));
  QCOMPARE(grid.Cell(4, 2), std::string(""));  // beyond the columns
  QCOMPARE(reported.size(), std::size_t(2));
  QCOMPARE(view.model()->index(2, 3).data().toString(), QString("a"));

  // A block copied in this program leaves its headings behind.
  view.SelectRange({1, 1, 2, 1});
  view.CopyToClipboard();
  view.SelectCell(1, 3);
  view.PasteFromClipboard();
  QCOMPARE(grid.Cell(1, 3), std::string("0"));
  QCOMPARE(grid.Cell(2, 3), std::string("1"));
  QCOMPARE(grid.Cell(0, 3), std::string("M2"));
  QCOMPARE(view.SelectedRange().right, 2);

  view.SelectRange({1, 1, 2, 2});
  QTest::keyClick(&view, Qt::Key_Delete);
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 2; ++r) QCOMPARE(grid.Cell(c, r), std::string());
  QCOMPARE(reported.size(), std::size_t(4));
  QCOMPARE(grid.Cell(0, 1), std::string("M0"));

  // A read-only grid takes nothing.
  StringGrid results = CountTable(2);
  GridTable resultView(results, Scrolling());
  resultView.show();
  resultView.SelectCell(1, 1);
  QTest::keyClick(&resultView, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&resultView, Qt::Key_Delete);
  QCOMPARE(results.Cell(1, 1), std::string("0"));
}

void GridTableTest::aTypedTextWidensItsColumnAtOnce() {
  StringGrid grid(3, 2, 0, 1);
  grid.SetEditable(true);
  grid.SetDefaultColWidth(25);
  GridLook look;
  look.limitToCells = true;
  GridTable view(grid, look);
  view.show();
  QVERIFY(QTest::qWaitForWindowActive(&view));
  const int before = view.columnWidth(1);
  view.SelectCell(1, 1);
  // The first key opens the cell editor, which takes the rest.
  for (char ch : std::string("0,333333")) QTest::keyClick(QApplication::focusWidget(), ch);
  auto* editor = view.viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  QCOMPARE(editor->text(), QString("0,333333"));
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(grid.Cell(1, 1), std::string("0,333333"));
  QVERIFY(view.columnWidth(1) > before);
  QVERIFY(view.columnWidth(1) >= view.fontMetrics().horizontalAdvance("0,333333"));
  QCOMPARE(view.maximumWidth(), view.FullSize().width());
}

void GridTableTest::onlyTheGridWithTheFocusShowsItsSelection() {
  StringGrid first = CountTable(2);
  StringGrid second = CountTable(2);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* a = new GridTable(first, GridLook{}, &window);
  auto* b = new GridTable(second, GridLook{}, &window);
  layout->addWidget(a);
  layout->addWidget(b);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  a->SelectCell(1, 1);
  b->SelectCell(1, 1);  // takes the focus
  QCOMPARE(a->palette().color(QPalette::Active, QPalette::Highlight).alpha(), 0);
  QVERIFY(b->palette().color(QPalette::Active, QPalette::Highlight).alpha() > 0);
  a->setFocus();
  QCOMPARE(b->palette().color(QPalette::Active, QPalette::Highlight).alpha(), 0);
  QVERIFY(a->palette().color(QPalette::Active, QPalette::Highlight).alpha() > 0);
  // The selections themselves are kept.
  QCOMPARE(b->SelectedRange().left, 1);
}

void GridTableTest::exportWritesTheWholeTableAsCsv() {
  StringGrid grid(2, 3, 0, 1);
  grid.SetCell(0, 0, "№");
  grid.SetCell(1, 0, "Вероятность пребывания");
  grid.SetCell(0, 1, "M0");
  grid.SetCell(1, 1, "0,25");
  GridTable view(grid, GridLook{});
  view.SelectCell(1, 1);  // a selection does not narrow an export
  QTemporaryDir dir;
  const QString path = dir.filePath("table.csv");
  QCOMPARE(view.ExportCsv(path), QString());
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(file.readAll()),
           QString::fromUtf8("\xEF\xBB\xBF№,Вероятность пребывания\r\nM0,\"0,25\"\r\n,\r\n"));
  const QString missing = dir.filePath("missing/table.csv");
  QCOMPARE(view.ExportCsv(missing),
           QStringLiteral("Не удалось записать %1: нет такого файла или каталога").arg(missing));
}

}  // namespace petrilab::qt

QTEST_MAIN(petrilab::qt::GridTableTest)
#include "grid_table_test.moc"
