// The picture window through the real window: the sample's hand-drawn
// picture and a drawn user net, the token game clicked on them, and the
// study left as it was.

#include <QAbstractButton>
#include <QImage>
#include <QTableView>
#include <QtTest>
#include <string>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "net/net_model.h"

namespace petrilab {
namespace {

QAbstractButton* ButtonOf(QWidget* window, const char* name) {
  auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
  if (!button) qWarning("no button %s", name);
  return button;
}

// The marking the tree reaches from M0 by the branch that fires t first.
Marking BranchMarking(const ReachabilityTree& tree, int t) {
  for (const TreeNode& node : tree.TreeList())
    if (node.Tier == 1 && std::stoi(node.FiredTransitions.substr(1)) == t) return node.ResultMarking;
  qFatal("no branch for T%d", t);
}

// How many pixels of the enabled transitions' green a rectangle holds.
int GreenPixels(const QImage& image, QRect r) {
  int green = 0;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      green += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
    }
  return green;
}

// The widget's rectangle of a picture rectangle, with a rim of a few pixels.
QRect OnWidget(const NetCanvas& canvas, QRectF r) {
  return QRectF(canvas.ToWidget(r.topLeft()), canvas.ToWidget(r.bottomRight())).toRect().adjusted(-4, -4, 4, 4);
}

void ClickTransition(NetCanvas& canvas, int t) {
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.ToWidget(canvas.TransitionRect(t).center()).toPoint());
}

}  // namespace

class PictureWindowTest : public QObject {
  Q_OBJECT

private slots:
  void theSamplesPictureHighlightsWhatCanFireAndAClickFiresIt();
  void aUserNetIsDrawnFromItsMatricesAndPlayedOnACopy();
};

void PictureWindowTest::theSamplesPictureHighlightsWhatCanFireAndAClickFiresIt() {
  Application app{0.5};
  Desktop desktop{app};
  app.Form1.SpeedButton1Click();  // the tree, to compare with
  app.Form2.SpeedButton1Click();
  ButtonOf(&desktop.Form1(), "Button1")->click();
  PictureWindow& window = desktop.Form5();
  QVERIFY(window.isVisible());
  auto* canvas = window.findChild<NetCanvas*>("Image1");
  QVERIFY(canvas);
  QVERIFY(app.Form5.ShowsSample());

  const QImage start = canvas->grab().toImage();
  const NetModel& net = app.study.Net();
  for (int t = 1; t <= net.TransitionCount; ++t) {
    const bool enabled = TransitionEnabled(net, net.InitialMarking, t);
    QVERIFY2((GreenPixels(start, OnWidget(*canvas, canvas->TransitionRect(t))) > 20) == enabled,
             qPrintable(QString("T%1").arg(t)));
  }

  // T3 from M0 goes round through T2 back to M0; then T4 leaves it.
  const std::size_t vertices = app.study.Tree().TreeList().size();
  ClickTransition(*canvas, 3);
  QVERIFY(MarkingsEqual(net, app.Form5.Game().Current(), BranchMarking(app.study.Tree(), 3)));
  ClickTransition(*canvas, 4);
  const Marking afterT4 = BranchMarking(app.study.Tree(), 4);
  QCOMPARE(MarkingToText(net, app.Form5.Game().Current()), MarkingToText(net, afterT4));
  // T1 needs two tokens in P1: a click on it changes nothing.
  ClickTransition(*canvas, 1);
  QCOMPARE(MarkingToText(net, app.Form5.Game().Current()), MarkingToText(net, afterT4));
  // The study's net and tree are what they were.
  QCOMPARE(MarkingToText(net, net.InitialMarking), std::string("0,0,1,1,0,0,1,0,0,1,1"));
  QCOMPARE(app.study.Tree().TreeList().size(), vertices);
  // The place P6 that T4's closure filled shows a token now.
  const QImage after = canvas->grab().toImage();
  QVERIFY(after != start);

  ButtonOf(&window, "Button1")->click();
  QCOMPARE(MarkingToText(net, app.Form5.Game().Current()), MarkingToText(net, net.InitialMarking));
  QCOMPARE(canvas->grab().toImage(), start);
}

void PictureWindowTest::aUserNetIsDrawnFromItsMatricesAndPlayedOnACopy() {
  Application app{0.5};
  Desktop desktop{app};
  // Seven tokens in P1: no longer the sample, drawn from the matrices.
  auto* marking = desktop.Form1().findChild<QTableView*>("StringGrid1");
  QVERIFY(marking->model()->setData(marking->model()->index(1, 0), "7", Qt::EditRole));
  ButtonOf(&desktop.Form1(), "Button1")->click();
  QVERIFY(app.Form5.ShowsSample());  // not before "Закрепить Параметры"
  ButtonOf(&desktop.Form1(), "SpeedButton5")->click();
  QVERIFY(!app.Form5.ShowsSample());
  QCOMPARE(app.Form5.Drawing().places.size(), std::size_t{11});
  QCOMPARE(app.Form5.Drawing().transitions.size(), std::size_t{11});

  auto* canvas = desktop.Form5().findChild<NetCanvas*>("Image1");
  desktop.Form5().resize(900, 500);
  QApplication::processEvents();
  // Every shape inside the window.
  for (int t = 1; t <= 11; ++t) QVERIFY(canvas->rect().contains(OnWidget(*canvas, canvas->TransitionRect(t))));
  for (int p = 1; p <= 11; ++p) QVERIFY(canvas->rect().contains(OnWidget(*canvas, canvas->PlaceRect(p))));

  // T1 is instantaneous: once clicked it goes on firing while P1 holds its
  // weight 2, so three firings leave one of the seven tokens.
  const NetModel& net = app.study.Net();
  ClickTransition(*canvas, 1);
  QCOMPARE(app.Form5.Game().Current()[1], 1);
  QCOMPARE(net.InitialMarking[1], 7);
  ButtonOf(&desktop.Form5(), "Button1")->click();
  QCOMPARE(app.Form5.Game().Current()[1], 7);
}

}  // namespace petrilab

QTEST_MAIN(petrilab::PictureWindowTest)
#include "picture_window_test.moc"
