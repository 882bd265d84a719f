/*
 * Drives the Markov graph window through its widgets and checks what comes out: sampled pixels,
 * tooltips, message boxes and exported files. The hand-over text is read when "Button1" is
 * clicked; the form then builds its graph and the canvas shows it, so a test sets the text,
 * clicks, and compares the form's data with the widgets. Events sent to the canvas are handled at
 * once, without an event loop of the test's own. Widgets are found by object name, so those names
 * are part of what the tests rely on.
 */
#include "desktop/graph/graph_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "platform/convert.h"
#include "support/markov_fixture.h"
#include "support/message_boxes.h"
#include "support/nets.h"
#include "support/study_internals.h"

namespace petrilab {
namespace {

// The graph window over a run of a net whose token goes from P1 to P2 and
// back, and also from P1 to P1: counts M0 -> M1, M1 -> M0 and M0 -> M0.
struct Graph {
  // The net has to be in place before the tree is built, and the tree before the run. The rows of
  // the two matrices are transitions: the first takes from P1 and puts into P2, the second goes
  // back, the third returns the token to P1. That leaves two markings, M0 = (1,0) and M1 = (0,1).
  Graph() {
    NetModel& net = StudyInternals::Net(study);
    net = testing::MakeNet({1, 0}, {{1, 0}, {0, 1}, {1, 0}}, {{0, 1}, {1, 0}, {1, 0}});
    study.BuildTree();
    // Three transitions give four rows; row 0 stays free, so that row t belongs to transition t.
    StringGrid table(net.TransitionCount + 1, 8, 1, 1);
    for (int t = 1; t <= net.TransitionCount; ++t) {
      table.SetCell(t, 1, "0");
      // Each in a conflict group of its own, so that neither holds back the other.
      table.SetCell(t, 2, std::to_string(t));
      table.SetCell(t, 6, "1");
      table.SetCell(t, 7, "1");
    }
    study.Simulate({100, 0.003}, table);
    // Shown before a window is built over it: the tests expect the window to be visible without
    // showing it themselves.
    form.Form.Show();
  }

  // Members are constructed in this order, and run and form refer to study and handOver, so those
  // must be declared before what uses them.
  Study study{0.5};
  const Simulation& run = study.Runner();
  Edit handOver{"0", false, false, ""};
  GraphForm form{handOver, study};
};

// Tells whether something dark was drawn within a pixel of p. A black line spread evenly over two
// pixels gives each a grey of about 128, still below 160. The point must lie at least one pixel
// inside the image, as the neighbours are read too.
bool Dark(const QImage& image, QPointF p) {
  // A line of one pixel, antialiased: look at the pixel and its neighbours.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (qGray(image.pixel(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy)) < 160) return true;
  return false;
}

QPointF P(Point p) { return {p.x, p.y}; }

// Looks the button up as QAbstractButton, so that push buttons and radio buttons both match.
// QVERIFY2 returns from this helper only: a missing button fails the test, but the caller's next
// lines still run.
void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(name);
  QVERIFY2(button, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Every circle of the graph within the canvas as it is shown.
bool AllShown(const GraphCanvas& canvas, const MarkovGraph& graph) {
  // Two opposite corners of a circle's bounding box are enough, as the box stays upright on the
  // canvas. toPoint rounds, so an overshoot of less than half a pixel passes: on a canvas 400
  // wide, 399.4 becomes 399, the last column.
  for (const Circle& c : graph.circles) {
    const QPointF a = canvas.ToWidget({c.x - c.r, c.y - c.r}), b = canvas.ToWidget({c.x + c.r, c.y + c.r});
    if (!canvas.rect().contains(a.toPoint()) || !canvas.rect().contains(b.toPoint())) return false;
  }
  // Also the answer for a graph without circles, so it proves something only once a graph is
  // drawn.
  return true;
}

}  // namespace

// QTest runs each private slot as a test. Each builds its own study, form and window, so none
// depends on what another left behind.
class GraphWindowTest : public QObject {
  Q_OBJECT

private slots:
  void StartDrawsNothingUntilPressed() {
    Graph g;
    GraphWindow window(g.form);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Марковский Граф Переходов"));
    QCOMPARE(window.findChild<QPushButton*>("Button1")->text(), QStringLiteral("Пуск"));
    QCOMPARE(window.findChild<QPushButton*>("FitButton")->text(), QStringLiteral("По размеру окна"));
    QVERIFY(!window.findChild<QPushButton*>("ExportButton")->isVisible());
    QVERIFY(!window.findChild<QLineEdit*>("Edit1")->isVisible());
    const QImage blank = window.findChild<GraphCanvas*>("Graph")->grab().toImage();
    // Steps of 7 both ways compare about one pixel in 49, which keeps the number of checks small.
    for (int x = 0; x < blank.width(); x += 7)
      for (int y = 0; y < blank.height(); y += 7) QCOMPARE(blank.pixel(x, y), QColor(Qt::white).rgb());
  }

  void StartDrawsCirclesArrowsAndLoopsFittedToTheWindow() {
    Graph g;
    // The text is the number of the last marking, counted from 0, so "1" asks for M0 and M1.
    g.handOver.Text = "1";
    GraphWindow window(g.form);
    Click(&window, "Button1");
    QCOMPARE(window.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("1"));

    // A reference, not a copy: the second click below refills the same graph, and the last two
    // checks read it through this name.
    const MarkovGraph& graph = g.form.Graph;
    QCOMPARE(graph.circles.size(), std::size_t{2});
    QCOMPARE(graph.arrows.size(), std::size_t{3});  // M0 -> M0, M0 -> M1, M1 -> M0
    auto* canvas = window.findChild<GraphCanvas*>("Graph");
    // Two markings do not sit in a corner: the drawing is enlarged and centred.
    QVERIFY(canvas->Fitted());
    QVERIFY(canvas->Scale() > 1);
    QVERIFY(AllShown(*canvas, graph));
    const QImage image = canvas->grab().toImage();
    for (const Circle& c : graph.circles) {
      QVERIFY2(Dark(image, canvas->ToWidget({c.x + c.r, c.y})), c.label.c_str());  // the border
      // Half a radius left and down is about 0.71 of the radius from the centre: inside the
      // border, yet away from the middle.
      QVERIFY(!Dark(image, canvas->ToWidget({c.x - c.r / 2, c.y + c.r / 2})));     // filled white inside
    }
    for (const Arrow& a : graph.arrows) {
      // Where the line runs, away from its label.
      const double t = a.from == a.to ? 0.5 : 0.2;
      QVERIFY2(Dark(image, canvas->ToWidget(P(PointOnPath(a.path, t)))), a.tooltip.c_str());
    }
    // A later run that handed over one marking only: its circle alone.
    g.handOver.Text = "0";
    Click(&window, "Button1");
    QCOMPARE(graph.circles.size(), std::size_t{1});
    // The loop M0 -> M0 remains; the other two arrows touch M1, which is no longer handed over.
    QCOMPARE(graph.arrows.size(), std::size_t{1});
  }

  void TheDrawingFollowsTheWindowZoomsPansAndFitsAgain() {
    // Two tokens on a ring of 8 places can stand in 8 * 9 / 2 = 36 ways, so the last marking is
    // number 35.
    testing::StudyRun study(testing::RingSheet(8, 2), 1000);
    Edit handOver{"35", false, false, ""};
    GraphForm form(handOver, study.study);
    form.Form.Show();
    GraphWindow window(form);
    window.resize(900, 700);
    Click(&window, "Button1");
    auto* canvas = window.findChild<GraphCanvas*>("Graph");
    QVERIFY(AllShown(*canvas, form.Graph));
    const double fitted = canvas->Scale();

    // A larger window, a larger drawing.
    window.resize(1300, 1000);
    // Lets the resize reach the canvas before its scale is read.
    QApplication::processEvents();
    QVERIFY(canvas->Scale() > fitted);
    QVERIFY(AllShown(*canvas, form.Graph));

    // The wheel zooms about the pointer: the point under it stays.
    const QPointF at(canvas->width() / 3.0, canvas->height() / 3.0);
    // Taken before the zoom; mapped back afterwards, it must land within half a pixel of the
    // pointer.
    const QPointF under = canvas->ToGraph(at);
    const double before = canvas->Scale();
    // A delta of 240 is two notches of a usual wheel, 120 each. Asking for more than 1.3 times the
    // scale means about 1.14 a notch.
    QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(canvas, &wheel);
    QVERIFY(canvas->Scale() > before * 1.3);
    QVERIFY(!canvas->Fitted());
    QVERIFY((canvas->ToWidget(under) - at).manhattanLength() < 0.5);

    // Dragging moves the drawing with the pointer.
    const QPointF offset = canvas->Offset();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // A move names no button as changed but carries the left one as held, as Qt reports a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 130), canvas->mapToGlobal(QPointF(160, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(160, 130));
    // The offset is in widget pixels, so the zoom does not matter: 160 - 100 = 60 and 130 - 100 =
    // 30.
    QCOMPARE(canvas->Offset(), offset + QPointF(60, 30));

    Click(&window, "FitButton");
    QVERIFY(canvas->Fitted());
    QVERIFY(AllShown(*canvas, form.Graph));

    // The other layout, chosen in the window.
    QVERIFY(window.findChild<QRadioButton*>("GraphvizLayoutButton")->isChecked());
    // Takes effect without another press of "Button1".
    Click(&window, "RingLayoutButton");
    QCOMPARE(form.Graph.layout, GraphLayout::Ring);
    QVERIFY(window.findChild<QRadioButton*>("RingLayoutButton")->isChecked());
    QVERIFY(AllShown(*canvas, form.Graph));
  }

  void TooltipsNameTheMarkingAndTheCount() {
    Graph g;
    g.handOver.Text = "1";
    GraphWindow window(g.form);
    Click(&window, "Button1");
    auto* canvas = window.findChild<GraphCanvas*>("Graph");
    // Asks for the tooltip at a point of the graph. With no tooltip visible it returns an empty
    // string, so the comparison fails instead of reading an old text.
    auto tipAt = [&](QPointF graphPoint) {
      const QPoint at = canvas->ToWidget(graphPoint).toPoint();
      QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
      QApplication::sendEvent(canvas, &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const Circle& m1 = g.form.Graph.circles[1];
    // The expected numbers come from the run itself, so the test does not depend on how often each
    // marking came up.
    const MarkingStats& stats = g.run.Result().MarkingStatistics[1];
    QCOMPARE(tipAt({m1.x, m1.y}), QString::fromStdString("M1 (0,1)\nЧастота: " + IntToStr(stats.Frequency) +
                                                         "\nВероятность: " + FloatToStr(stats.ResidenceProbability)));
    // Arrows are ordered by source, then by target: 0 -> 0, 0 -> 1, 1 -> 0. Index 1 is therefore
    // M0 -> M1.
    const Arrow& there = g.form.Graph.arrows[1];
    QCOMPARE(there.from, 0);
    QCOMPARE(there.to, 1);
    const std::string count = IntToStr(g.run.Result().TransitionCounts.Count(0, 1));
    QCOMPARE(tipAt(P(there.labelBox.Centre())), QString::fromStdString("M0 → M1: " + count));
    QCOMPARE(tipAt(P(PointOnPath(there.path, 0.2))), QString::fromStdString("M0 → M1: " + count));
  }

  void ExportWritesSvgPngAndDot() {
    Graph g;
    g.handOver.Text = "1";
    GraphWindow window(g.form);
    Click(&window, "Button1");
    QVERIFY(window.findChild<QPushButton*>("ExportButton")->isVisible());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // ExportTo returns an empty string on success and the message for the user otherwise.
    QCOMPARE(window.ExportTo(dir.filePath("g.svg")), QString());
    QFile svg(dir.filePath("g.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains(">M1<"));

    QCOMPARE(window.ExportTo(dir.filePath("g.dot")), QString());
    QFile dot(dir.filePath("g.dot"));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    QCOMPARE(dot.readAll().toStdString(), g.form.DotText());

    QVERIFY(!window.ExportTo(dir.filePath("g.bmp")).isEmpty());
    const QString missing = dir.filePath("missing/g.svg");
    QCOMPARE(window.ExportTo(missing),
             QStringLiteral("Не удалось записать %1: нет такого файла или каталога").arg(missing));

    // Through the button: the dialog's question, then a PNG at twice the
    // drawing's size, its suffix taken from the chosen filter.
    struct Asked {
      QString title, suggestion, filters, answer, filter;
      int times = 0;
    } asked;
    // Stands in for the file dialog, which would block the test. It captures asked by reference,
    // so changing answer and filter between clicks changes the next reply.
    window.SetSaveFileChooser(
        [&](const QString& title, const QString& suggestion, const QString& filters, QString* chosenFilter) {
          asked.title = title;
          asked.suggestion = suggestion;
          asked.filters = filters;
          ++asked.times;
          *chosenFilter = asked.filter;
          return asked.answer;
        });
    asked.answer = dir.filePath("g");
    asked.filter = QStringLiteral("PNG (*.png)");
    Click(&window, "ExportButton");
    QCOMPARE(asked.times, 1);
    QCOMPARE(asked.title, QStringLiteral("Экспорт графа"));
    QCOMPARE(asked.suggestion, QStringLiteral("markov.svg"));
    QCOMPARE(asked.filters, QStringLiteral("SVG (*.svg);;PNG (*.png);;Graphviz DOT (*.dot)"));
    const QImage image(dir.filePath("g.png"));
    QCOMPARE(image.size(), window.findChild<GraphCanvas*>("Graph")->size() * 2);

    // The DOT filter adds ".dot"; a suffix of the file's own wins over the filter.
    asked.answer = dir.filePath("h");
    asked.filter = QStringLiteral("Graphviz DOT (*.dot)");
    Click(&window, "ExportButton");
    QVERIFY(QFile::exists(dir.filePath("h.dot")));
    asked.answer = dir.filePath("k.svg");
    asked.filter = QStringLiteral("PNG (*.png)");
    Click(&window, "ExportButton");
    QVERIFY(QFile::exists(dir.filePath("k.svg")));
    QVERIFY(!QFile::exists(dir.filePath("k.svg.png")));

    // Cancelled: nothing written, no message.
    testing::MessageBoxWatcher boxes;
    // An empty path is how the chooser reports a cancelled dialog.
    asked.answer.clear();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    Click(&window, "ExportButton");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    // An unknown suffix: the message, nothing written.
    asked.answer = dir.filePath("g.bmp");
    Click(&window, "ExportButton");
    // The watcher was already there for the cancelled export, so a count of one also proves that
    // cancelling showed no box.
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY2(boxes.Texts()[0].startsWith(QStringLiteral("Неизвестный формат файла")), qPrintable(boxes.Texts()[0]));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
  }

  // Too large to draw: the note instead of a picture, and the export by
  // Graphviz's drawing or as DOT; no PNG of a view that shows nothing.
  void AGraphTooLargeToDrawShowsTheNoteAndExportsSvgAndDot() {
    Graph g;
    // Numbers start at 0, so this asks for one marking more than the window draws. The net reaches
    // only two, but the handed-over number decides how many there are.
    g.handOver.Text = QString::number(MaxDrawnMarkings).toStdString();
    GraphWindow window(g.form);
    auto* note = window.findChild<QLabel*>("TooLargeNote");
    QVERIFY(note);
    QVERIFY(!note->isVisible());
    Click(&window, "Button1");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text().toStdString(), g.form.TooLargeNote.Caption);
    QVERIFY(g.form.Graph.circles.empty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(window.ExportTo(dir.filePath("g.svg")), QString());
    QFile svg(dir.filePath("g.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains(">M120<"));
    QCOMPARE(window.ExportTo(dir.filePath("g.dot")), QString());
    QFile dot(dir.filePath("g.dot"));
    QVERIFY(dot.open(QIODevice::ReadOnly));
    QCOMPARE(dot.readAll().toStdString(), g.form.DotText());
    QVERIFY(!window.ExportTo(dir.filePath("g.png")).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("g.png")));

    QString offered;
    // Records the filters and answers as if cancelled, so nothing is written.
    window.SetSaveFileChooser([&](const QString&, const QString&, const QString& filters, QString*) {
      offered = filters;
      return QString();
    });
    Click(&window, "ExportButton");
    QCOMPARE(offered, QStringLiteral("SVG (*.svg);;Graphviz DOT (*.dot)"));
  }

  void ABadHandOverShowsTheConversionError() {
    Graph g;
    g.handOver.Text = "x";
    GraphWindow window(g.form);
    testing::MessageBoxWatcher boxes;
    Click(&window, "Button1");
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("'x' is not a valid integer value")});
    // The text is taken over even though its conversion fails.
    QCOMPARE(window.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("x"));
  }
};

}  // namespace petrilab

// Supplies main with a QApplication. The class is defined in this source file, so its moc output
// has to be included after it.
QTEST_MAIN(petrilab::GraphWindowTest)
#include "graph_window_test.moc"
