#include "desktop/simulation/simulation_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "desktop/qt/grid_view.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The captions of the two tables: larger than the window's font, by the
// ratio of 16 to 11 pixels, so they follow the system's font size.
void MakeCaption(QLabel& label, const QColor& colour) {
  QFont font = label.font();
  font.setPointSizeF(font.pointSizeF() * 16.0 / 11.0);
  label.setFont(font);
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
  label.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

QLineEdit* MakeEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// How often a long run repaints its progress, in milliseconds.
constexpr int ProgressRepaintMs = 40;
constexpr int ProgressSteps = 1000;

}  // namespace

SimulationWindow::SimulationWindow(SimulationForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form4");
  // On a screen smaller than the window needs, its contents scroll.
  auto* scrollArea = new QScrollArea(this);
  scrollArea->setObjectName("ContentArea");
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setWidgetResizable(true);
  auto* content = new QWidget(scrollArea);
  scrollArea->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scrollArea);
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addLayout(MakeTables(), 1);
  layout->addLayout(MakeControls());
  ConnectControls();

  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  RefreshControls();
  FitControlsToCaptions();

  const QSize needed = content->sizeHint();
  resize(std::max(866, needed.width()), std::max(686, needed.height()));
  binding_->Refresh();
}

void SimulationWindow::FitControlsToCaptions() {
  // Wide enough for the longest caption at the font in use (the captions
  // are in since the first refresh).
  int controlsWidth = 129;
  for (QWidget* w : {static_cast<QWidget*>(groupBox1_), static_cast<QWidget*>(speedButton1_),
                     static_cast<QWidget*>(button2_), static_cast<QWidget*>(labeledEdit1Label_)})
    controlsWidth = std::max(controlsWidth, w->sizeHint().width());
  for (QWidget* w :
       {static_cast<QWidget*>(groupBox1_), static_cast<QWidget*>(labeledEdit2_), static_cast<QWidget*>(labeledEdit1_),
        static_cast<QWidget*>(speedButton1_), static_cast<QWidget*>(button1_), static_cast<QWidget*>(button2_),
        static_cast<QWidget*>(spinEdit1_), static_cast<QWidget*>(generatorChoice_)})
    w->setMinimumWidth(controlsWidth);
}

QLayout* SimulationWindow::MakeTables() {
  // Left: the transition table, the statistics table and the step table.
  auto* tables = new QVBoxLayout;
  tables->setSpacing(4);

  label2_ = new QLabel(this);
  label2_->setObjectName("Label2");
  MakeCaption(*label2_, QColor(128, 0, 128));
  tables->addWidget(label2_);

  qt::GridLook look;
  look.scrollBars = true;
  stringGrid1_ = new qt::GridTable(form_.StringGrid1, look, this);
  stringGrid1_->setObjectName("StringGrid1");
  stringGrid1_->setMinimumSize(300, 160);
  tables->addWidget(stringGrid1_, 3);

  label1_ = new QLabel(this);
  label1_->setObjectName("Label1");
  MakeCaption(*label1_, QColor(0, 128, 0));
  tables->addWidget(label1_);

  stringGrid2_ = new qt::GridTable(form_.StringGrid2, look, this);
  stringGrid2_->setObjectName("StringGrid2");
  stringGrid2_->setMinimumSize(300, 120);
  tables->addWidget(stringGrid2_, 2);

  qt::GridLook stepLook = look;
  stepLook.rowHeight = 24;
  stringGrid4_ = new qt::GridTable(form_.StringGrid4, stepLook, this);
  stringGrid4_->setObjectName("StringGrid4");
  stringGrid4_->setMinimumWidth(300);
  tables->addWidget(stringGrid4_);

  return tables;
}

QLayout* SimulationWindow::MakeControls() {
  // Right: the view choice, the two settings, the buttons.
  auto* controls = new QVBoxLayout;
  controls->setSpacing(4);

  groupBox1_ = new QGroupBox(this);
  groupBox1_->setObjectName("GroupBox1");
  auto* groupLayout = new QVBoxLayout(groupBox1_);
  radioButton1_ = new QRadioButton(groupBox1_);
  radioButton1_->setObjectName("RadioButton1");
  radioButton2_ = new QRadioButton(groupBox1_);
  radioButton2_->setObjectName("RadioButton2");
  groupLayout->addWidget(radioButton1_);
  groupLayout->addWidget(radioButton2_);
  controls->addWidget(groupBox1_);
  controls->addSpacing(16);

  labeledEdit2Label_ = new QLabel(this);
  labeledEdit2_ = MakeEdit("LabeledEdit2", this);
  labeledEdit2Label_->setBuddy(labeledEdit2_);
  controls->addWidget(labeledEdit2Label_);
  controls->addWidget(labeledEdit2_);

  labeledEdit1Label_ = new QLabel(this);
  labeledEdit1_ = MakeEdit("LabeledEdit1", this);
  labeledEdit1Label_->setBuddy(labeledEdit1_);
  QPalette moneyGreen = labeledEdit1_->palette();
  moneyGreen.setColor(QPalette::Base, qt::MoneyGreenColour);
  labeledEdit1_->setPalette(moneyGreen);
  controls->addWidget(labeledEdit1Label_);
  controls->addWidget(labeledEdit1_);

  speedButton1_ = new QPushButton(this);
  speedButton1_->setObjectName("SpeedButton1");
  speedButton1_->setMinimumHeight(33);
  controls->addWidget(speedButton1_);
  button1_ = new QPushButton(this);
  button1_->setObjectName("Button1");
  button1_->setMinimumHeight(41);
  controls->addWidget(button1_);
  button2_ = new QPushButton(this);
  button2_->setObjectName("Button2");
  button2_->setMinimumHeight(49);
  controls->addWidget(button2_);
  exactButton_ = new QPushButton(this);
  exactButton_->setObjectName("ExactButton");
  controls->addWidget(exactButton_);
  controls->addSpacing(8);

  label3_ = new QLabel(this);
  label3_->setObjectName("Label3");
  controls->addWidget(label3_);
  edit1_ = MakeEdit("Edit1", this);
  controls->addWidget(edit1_);
  spinEdit1_ = new QSpinBox(this);
  spinEdit1_->setObjectName("SpinEdit1");
  spinEdit1_->setRange(SimulationForm::SpinEdit1Min, SimulationForm::SpinEdit1Max);
  label3_->setBuddy(spinEdit1_);
  controls->addWidget(spinEdit1_);
  generatorLabel_ = new QLabel(this);
  generatorChoice_ = new QComboBox(this);
  generatorChoice_->setObjectName("GeneratorChoice");
  for (const std::string& item : form_.GeneratorChoice.Items) generatorChoice_->addItem(Text(item));
  generatorLabel_->setBuddy(generatorChoice_);
  controls->addWidget(generatorLabel_);
  controls->addWidget(generatorChoice_);
  // Below the controls, so that none of them moves when it shows.
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  qt::LookOutdated(*staleNote_, true);
  staleNote_->setContentsMargins(0, 8, 0, 0);
  controls->addWidget(staleNote_);
  controls->addStretch(1);

  return controls;
}

void SimulationWindow::ConnectControls() {
  connect(speedButton1_, &QPushButton::clicked, this, [this] { RunSimulation(); });
  connect(button1_, &QPushButton::clicked, this, [this] { qt::RunHandler(this, [this] { form_.Button1Click(); }); });
  connect(button2_, &QPushButton::clicked, this, [this] { qt::RunHandler(this, [this] { form_.Button2Click(); }); });
  connect(exactButton_, &QPushButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.ExactButtonClick(); }); });
  // A click on the checked button runs nothing: the form decides.
  connect(radioButton1_, &QRadioButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.CheckRadioButton1(); }); });
  connect(radioButton2_, &QRadioButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.CheckRadioButton2(); }); });
  // Typed or set by code, the text reaches the form at once, so a handler
  // always reads what the edit shows.
  connect(labeledEdit2_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.LabeledEdit2.Text = text.toStdString(); });
  connect(spinEdit1_, &QSpinBox::valueChanged, this, [this](int value) { form_.SpinEdit1.Text = IntToStr(value); });
  connect(generatorChoice_, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.GeneratorChoice.ItemIndex = index; });
}

void SimulationWindow::RefreshControls() {
  qt::Apply(*label1_, form_.Label1);
  qt::Apply(*label2_, form_.Label2);
  qt::Apply(*label3_, form_.Label3);
  qt::Apply(*groupBox1_, form_.GroupBox1);
  qt::Apply(*radioButton1_, form_.RadioButton1);
  qt::Apply(*radioButton2_, form_.RadioButton2);
  qt::Apply(*labeledEdit2Label_, *labeledEdit2_, form_.LabeledEdit2);
  qt::Apply(*labeledEdit1Label_, *labeledEdit1_, form_.LabeledEdit1);
  qt::Apply(*edit1_, form_.Edit1);
  {
    const QSignalBlocker blocker(spinEdit1_);
    try {
      spinEdit1_->setValue(StrToInt(form_.SpinEdit1.Text));
    } catch (const UserError&) {
      // Text the spin box cannot hold stays in the form, where a run reads it.
    }
    spinEdit1_->setVisible(form_.SpinEdit1.Visible);
  }
  qt::Apply(*generatorLabel_, *generatorChoice_, form_.GeneratorChoice);
  qt::Apply(*speedButton1_, form_.SpeedButton1);
  qt::Apply(*button1_, form_.Button1);
  qt::Apply(*button2_, form_.Button2);
  qt::Apply(*exactButton_, form_.ExactButton);
  // What a run or "Частоты" makes available is there from the start,
  // disabled until then, so that no control moves under the pointer.
  for (auto [widget, visible] : {std::pair<QWidget*, bool>{button1_, form_.Button1.Visible},
                                 {button2_, form_.Button2.Visible},
                                 {radioButton2_, form_.RadioButton2.Visible}}) {
    widget->setVisible(true);
    widget->setEnabled(visible);
  }
  qt::Apply(*staleNote_, form_.StaleNote);

  stringGrid1_->Refresh();
  stringGrid2_->Refresh();
  stringGrid4_->Refresh();
  // The step table shows its heading and its rows whole (the heading is
  // the view's header, the fixed row a hidden row of no height), with room
  // for its scroll bar.
  stringGrid4_->setFixedHeight(stringGrid4_->FullSize().height() +
                               stringGrid4_->horizontalScrollBar()->sizeHint().height());
  FitWidthToStatistics();
}

void SimulationWindow::FitWidthToStatistics() {
  // Wide enough for every column of the statistics table beside the
  // controls whenever its columns change; the placement keeps the frame on
  // the screen, and the user may resize freely in between.
  const int tableWidth = stringGrid2_->FullSize().width() + stringGrid2_->verticalScrollBar()->sizeHint().width();
  if (!form_.Form.Visible || tableWidth == fittedStatisticsWidth_) return;
  fittedStatisticsWidth_ = tableWidth;
  const QLayout* layout = findChild<QScrollArea*>("ContentArea")->widget()->layout();
  const QMargins margins = layout->contentsMargins();
  const int needed =
      margins.left() + tableWidth + layout->spacing() + layout->itemAt(1)->sizeHint().width() + margins.right();
  if (needed > width()) resize(needed, height());
}

void SimulationWindow::RunSimulation() {
  // What a run needs for its progress: the bound of the model time, as far
  // as the spin box can tell, and a dialog that appears only when the run
  // takes a while, so that short runs do not flash it.
  const double endTime = std::max(1, spinEdit1_->value());
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> dialog;
  QProgressBar* bar = nullptr;  // owned by the dialog
  qint64 lastRepaint = 0;
  bool cancelled = false;
  // Decimal comma as in the tables, no digit grouping.
  QLocale locale(QLocale::Russian, QLocale::Russia);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);

  const RunProgress progress = [&](double modelTime) {
    const qint64 elapsed = clock.elapsed();
    if (!dialog) {
      if (elapsed < ProgressDelayMs) return true;
      dialog = std::make_unique<QProgressDialog>(this);
      dialog->setObjectName("RunProgress");
      dialog->setWindowTitle(Text(form_.Form.Caption));
      qt::MakeRoomForTitle(*dialog);
      bar = new QProgressBar(dialog.get());
      bar->setObjectName("RunProgressBar");
      dialog->setBar(bar);
      dialog->setCancelButtonText(QStringLiteral("Отмена"));
      dialog->setRange(0, ProgressSteps);
      dialog->setMinimumDuration(0);
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->show();
    } else if (elapsed - lastRepaint < ProgressRepaintMs) {
      return !dialog->wasCanceled();
    }
    lastRepaint = elapsed;
    // The label and the bar show one fraction, taken once.
    const double fraction = std::clamp(modelTime / endTime, 0.0, 1.0);
    dialog->setLabelText(QStringLiteral("Время модели: %1 из %2")
                             .arg(locale.toString(modelTime, 'f', 1), locale.toString(endTime, 'f', 0)));
    bar->setFormat(qt::PercentText(fraction));
    dialog->setValue(static_cast<int>(std::lround(fraction * ProgressSteps)));
    QCoreApplication::processEvents();
    cancelled = dialog->wasCanceled();
    return !cancelled;
  };

  qt::RunHandler(this, [&] {
    try {
      form_.SpeedButton1Click(progress);
    } catch (const UserError&) {
      dialog.reset();
      // The user asked for the stop: nothing to report.
      if (cancelled) return;
      throw;
    }
    dialog.reset();
  });
}

}  // namespace petrilab
