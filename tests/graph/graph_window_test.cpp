#include "graph/graph_window.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace petrilab {
namespace {

// The graph window over a run of a net whose token goes from P1 to P2 and
// back, and also from P1 to P1: counts M0 -> M1, M1 -> M0 and M0 -> M0.
struct Graph {
  Graph() {
    net.PlaceCount = 2;
    net.TransitionCount = 3;
    net.DI[0] = {1, 0};
    net.DQ[0] = {0, 1};
    net.DI[1] = {0, 1};
    net.DQ[1] = {1, 0};
    net.DI[2] = {1, 0};
    net.DQ[2] = {1, 0};
    net.InitialMarking[1] = 1;
    tree.BuildReachabilityTree(net, reachable);
    StringGrid table(net.TransitionCount + 1, 8, 1, 1);
    for (int t = 1; t <= net.TransitionCount; ++t) {
      table.SetCell(t, 1, "0");
      // Each in a conflict group of its own, so that neither holds back the other.
      table.SetCell(t, 2, std::to_string(t));
      table.SetCell(t, 6, "1");
      table.SetCell(t, 7, "1");
    }
    random.UniformState = 0.5;
    run.Run(net, reachable, ReadTransitionParameters(table, net.TransitionCount), 100, 0.003);
    form.Form.Show();
  }

  NetModel net;
  ReachabilityTree tree;
  ReachableSet reachable;
  Edit handOver{"0", false, false, ""};
  Generators random;
  Simulation run{random};
  GraphForm form{handOver, run};
};

bool Dark(const QImage& image, double x, double y) {
  // A line of one pixel, antialiased: look at the pixel and its neighbours.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (qGray(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy)) < 160) return true;
  return false;
}

}  // namespace

class GraphWindowTest : public QObject {
  Q_OBJECT

private slots:
  void StartDrawsNothingUntilPressed() {
    Graph g;
    GraphWindow window(g.form);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Марковский Граф Переходов"));
    QCOMPARE(window.findChild<QPushButton*>("Button1")->text(), QStringLiteral("Пуск"));
    QVERIFY(!window.findChild<QLineEdit*>("Edit1")->isVisible());
    const QImage blank = window.findChild<GraphCanvas*>("Graph")->grab().toImage();
    for (int x = 0; x < blank.width(); x += 7)
      for (int y = 0; y < blank.height(); y += 7) QCOMPARE(blank.pixel(x, y), QColor(Qt::white).rgb());
  }

  void StartDrawsCirclesArrowsAndLoops() {
    Graph g;
    g.handOver.Text = "1";
    GraphWindow window(g.form);
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("1"));

    const MarkovGraph& graph = g.form.Graph;
    QCOMPARE(graph.circles.size(), std::size_t{2});
    auto* canvas = window.findChild<GraphCanvas*>("Graph");
    QVERIFY(canvas->minimumWidth() >= graph.width);
    const QImage image = canvas->grab().toImage();
    for (const Circle& c : graph.circles) {
      QVERIFY2(Dark(image, c.x + c.r, c.y), qPrintable(QString::fromStdString(c.label)));  // the border
      QVERIFY(!Dark(image, c.x - c.r / 2, c.y + c.r / 2 + 1));  // filled white inside, beside the label
    }
    QCOMPARE(graph.arrows.size(), std::size_t{2});
    for (const Arrow& a : graph.arrows) {
      const double t = 0.6;  // past the label, which stands at 0.3
      QVERIFY(Dark(image, a.x1 + (a.x2 - a.x1) * t, a.y1 + (a.y2 - a.y1) * t));
    }
    QCOMPARE(graph.loops.size(), std::size_t{1});
    const Loop& loop = graph.loops[0];
    QVERIFY(Dark(image, loop.x + loop.dirX * loop.r, loop.y + loop.dirY * loop.r));
    // A later run that handed over one marking only: its circle alone.
    const Circle second = graph.circles[1];
    g.handOver.Text = "0";
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const QImage fewer = canvas->grab().toImage();
    QVERIFY(!Dark(fewer, second.x + second.r, second.y));
    QVERIFY(Dark(fewer, graph.circles.at(0).x + graph.circles.at(0).r, graph.circles.at(0).y));
  }

  void ABadHandOverShowsTheConversionError() {
    Graph g;
    g.handOver.Text = "x";
    GraphWindow window(g.form);
    QStringList texts;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          texts << box->text();
          box->done(QMessageBox::Ok);
        }
    });
    watcher.start(20);
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(texts, QStringList{QStringLiteral("'x' is not a valid integer value")});
    QCOMPARE(window.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("x"));
  }
};

}  // namespace petrilab

QTEST_MAIN(petrilab::GraphWindowTest)
#include "graph_window_test.moc"
