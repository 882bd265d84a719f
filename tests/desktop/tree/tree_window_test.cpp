#include "desktop/tree/tree_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "support/message_boxes.h"
#include "support/nets.h"
#include "support/study_internals.h"

namespace petrilab {
namespace {

struct Tree {
  Tree() {
    StudyInternals::Net(study) = testing::SampleNet();  // 55 vertices, 16 markings
    form.Form.Show();
  }
  Study study{0};
  TreeForm form{study};
};

void Click(QWidget* window, const char* name) {
  auto* button = window->findChild<QAbstractButton*>(name);
  QVERIFY2(button, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Types text into the line edit as a user does, over what it holds.
void Type(QWidget* dialog, const char* name, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(name);
  QVERIFY2(edit, name);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void ClickOk(QDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  QVERIFY(box);
  QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

}  // namespace

class TreeWindowTest : public QObject {
  Q_OBJECT

private slots:
  // "Пределы…" opens the dialog on the limits in force; OK sets them, keeps
  // them in the settings and closes it; a later window reads them back.
  void TheLimitsDialogSetsTheLimitsAndKeepsThemInTheSettings() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath("petrilab.ini"), QSettings::IniFormat);
    {
      Tree t;
      TreeWindow window(t.form);
      window.KeepLimitsIn(settings);
      QCOMPARE(window.findChild<QPushButton*>("LimitsButton")->text(), QStringLiteral("Пределы…"));
      auto* dialog = window.findChild<QDialog*>("LimitsDialog");
      QVERIFY(dialog);
      QVERIFY(!dialog->isVisible());
      Click(&window, "LimitsButton");
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Пределы дерева"));
      QCOMPARE(dialog->findChild<QLineEdit*>("MaxVerticesEdit")->text(), QStringLiteral("100"));
      QCOMPARE(dialog->findChild<QLineEdit*>("MaxMarkingsEdit")->text(), QStringLiteral("51"));
      auto* label = qobject_cast<QLabel*>(
          static_cast<QFormLayout*>(dialog->layout())->labelForField(dialog->findChild<QLineEdit*>("MaxVerticesEdit")));
      QVERIFY(label);
      QCOMPARE(label->text(), QStringLiteral("Вершин не более"));

      // A field that does not read: the message over the dialog, which stays.
      Type(dialog, "MaxMarkingsEdit", "0");
      testing::MessageBoxWatcher boxes;
      ClickOk(dialog);
      QCOMPARE(boxes.Texts(),
               QStringList{QStringLiteral("Маркировок не более: нужно целое число от 1 до 10000000, а не '0'")});
      QVERIFY(dialog->isVisible());
      QVERIFY(!settings.contains("tree/maxMarkings"));

      Type(dialog, "MaxVerticesEdit", "40");
      Type(dialog, "MaxMarkingsEdit", "2000");
      ClickOk(dialog);
      QVERIFY(!dialog->isVisible());
      QCOMPARE(t.form.Limits.maxVertices, 40);
      QCOMPARE(t.form.Limits.maxMarkings, 2000);
      QCOMPARE(settings.value("tree/maxVertices").toInt(), 40);
      QCOMPARE(settings.value("tree/maxMarkings").toInt(), 2000);

      // Отмена: nothing changes, nothing is written.
      Click(&window, "LimitsButton");
      Type(dialog, "MaxVerticesEdit", "7");
      dialog->reject();
      QVERIFY(!dialog->isVisible());
      QCOMPARE(t.form.Limits.maxVertices, 40);
      QCOMPARE(settings.value("tree/maxVertices").toInt(), 40);

      // The build goes as far as the limits say.
      Click(&window, "SpeedButton1");
      QCOMPARE(boxes.Texts().size(), 2);
      QCOMPARE(boxes.Texts()[1], QStringLiteral("Дерево достижимости превышает 40 вершин"));
    }
    Tree later;
    TreeWindow window(later.form);
    window.KeepLimitsIn(settings);
    QCOMPARE(later.form.Limits.maxVertices, 40);
    QCOMPARE(later.form.Limits.maxMarkings, 2000);
  }

  // Past the default limits: six tokens that each move once make more than
  // 51 numbered markings and 100 vertices, every vertex a row of the table,
  // which scrolls.
  void ATreeBeyondTheDefaultLimitsShowsEveryVertexAndScrolls() {
    testing::Rows di(6, std::vector<int>(12, 0)), dq(6, std::vector<int>(12, 0));
    for (std::size_t i = 0; i < 6; ++i) {
      di[i][i] = 1;
      dq[i][i + 6] = 1;
    }
    Study study{0};
    StudyInternals::Net(study) = testing::MakeNet({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, di, dq);
    TreeForm form{study};
    form.Form.Show();
    TreeWindow window(form);
    form.Limits = {1000, 1000};
    Click(&window, "SpeedButton1");
    QVERIFY(study.Reachable().LastMarkingIndex >= TreeLimits{}.maxMarkings);
    const auto vertices = static_cast<int>(study.Tree().TreeList().size());
    QVERIFY(vertices > TreeLimits{}.maxVertices);
    auto* table = window.findChild<QTableView*>("StringGrid1");
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), vertices + 1);
    QCOMPARE(table->model()->index(vertices, 0).data().toString(), QString::number(vertices));
    QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
  }

  // Settings that do not read leave the defaults.
  void LimitsThatDoNotReadFromTheSettingsLeaveTheDefaults() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath("petrilab.ini"), QSettings::IniFormat);
    settings.setValue("tree/maxVertices", "500");
    settings.setValue("tree/maxMarkings", "-3");
    Tree t;
    TreeWindow window(t.form);
    window.KeepLimitsIn(settings);
    QCOMPARE(t.form.Limits.maxVertices, 100);
    QCOMPARE(t.form.Limits.maxMarkings, 51);
  }
};

}  // namespace petrilab

QTEST_MAIN(petrilab::TreeWindowTest)
#include "tree_window_test.moc"
