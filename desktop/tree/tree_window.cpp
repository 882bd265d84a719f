/*
 * Puts TreeForm on screen with Qt widgets. Clicks and typing go to the form through handlers run
 * by qt::RunHandler, and RefreshControls copies the form's state back into the widgets, including
 * whether the limits dialog is open. The form therefore decides what is shown, and the widgets
 * only follow it. Once KeepLimitsIn has supplied a settings object, limits accepted in the dialog
 * are also stored there.
 */
#include "desktop/tree/tree_window.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include "desktop/qt/file_dialogs.h"
#include "desktop/qt/grid_view.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"
#include "platform/error.h"

namespace petrilab {

namespace {
const char* const MaxVerticesKey = "tree/maxVertices";
const char* const MaxMarkingsKey = "tree/maxMarkings";
}  // namespace

TreeWindow::TreeWindow(TreeForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form2");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  speedButton1_ = new QPushButton(this);
  speedButton1_->setObjectName("SpeedButton1");
  speedButton1_->setMinimumHeight(41);
  buttons->addWidget(speedButton1_, 1);
  limitsButton_ = new QPushButton(this);
  limitsButton_->setObjectName("LimitsButton");
  limitsButton_->setMinimumHeight(41);
  // Measured from the form's caption, because the button has no text of its own until
  // RefreshControls runs; 32 pixels are left around the text.
  limitsButton_->setMinimumWidth(
      limitsButton_->fontMetrics().horizontalAdvance(QString::fromStdString(form_.LimitsButton.Caption)) + 32);
  buttons->addWidget(limitsButton_);
  layout->addLayout(buttons);
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  staleNote_->setContentsMargins(6, 2, 6, 2);
  qt::LookOutdated(*staleNote_);
  layout->addWidget(staleNote_);

  qt::GridLook look;
  look.cellColour = qt::MoneyGreenColour;
  look.scrollBars = true;
  stringGrid1_ = new qt::GridTable(form_.StringGrid1, look, this);
  stringGrid1_->setObjectName("StringGrid1");
  layout->addWidget(stringGrid1_, 1);

  connect(speedButton1_, &QPushButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.SpeedButton1Click(); }); });
  // Has to come before the RefreshControls call at the end of the constructor, which uses the
  // dialog, its labels and its fields.
  MakeLimitsDialog();
  connect(limitsButton_, &QPushButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.LimitsButtonClick(); }); });

  // The table exports itself as CSV; the tree also as a Graphviz digraph.
  auto* exportDot = new QAction(QStringLiteral("Экспорт DOT…"), this);
  exportDot->setObjectName("ExportDotAction");
  connect(exportDot, &QAction::triggered, this, [this] {
    QString path =
        qt::SaveFileName(this, QStringLiteral("Экспорт DOT"), QString(), QStringLiteral("Graphviz DOT (*.dot *.gv)"));
    if (path.isEmpty()) return;
    // A name typed without an extension gets one: net becomes net.dot, while net.gv stays.
    // Anything after the last dot counts as a suffix, so net.v2 is left alone too.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".dot");
    qt::RunHandler(this, [this, file = path.toStdString()] { form_.ExportDot(file); });
  });
  stringGrid1_->AddContextAction(exportDot);

  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  resize(745, 705);
  RefreshControls();
}

void TreeWindow::MakeLimitsDialog() {
  limitsDialog_ = new QDialog(this);
  limitsDialog_->setObjectName("LimitsDialog");
  limitsDialog_->setWindowModality(Qt::WindowModal);
  auto* fields = new QFormLayout(limitsDialog_);
  // The label and line parameters are references to the member pointers, so each call fills in the
  // two members that RefreshControls uses later.
  const auto addField = [this, fields](const char* name, Edit& edit, QLabel*& label, QLineEdit*& line) {
    label = new QLabel(limitsDialog_);
    line = new QLineEdit(limitsDialog_);
    line->setObjectName(name);
    line->setMinimumWidth(line->fontMetrics().horizontalAdvance("00000000") + 16);
    label->setBuddy(line);
    // textEdited fires for the user's typing but not for setText, so text set by the program does
    // not come back through here. The lambda keeps a reference to the form's Edit, so the form
    // must outlive this window.
    connect(line, &QLineEdit::textEdited, this, [&edit](const QString& text) { edit.Text = text.toStdString(); });
    fields->addRow(label, line);
  };
  addField("MaxVerticesEdit", form_.MaxVerticesEdit, maxVerticesLabel_, maxVerticesEdit_);
  addField("MaxMarkingsEdit", form_.MaxMarkingsEdit, maxMarkingsLabel_, maxMarkingsEdit_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, limitsDialog_);
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  fields->addRow(box);
  // An error is shown over the dialog, which stays; the tree window, which
  // the dialog's own window is not, is refreshed either way.
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    // The OK button is not wired to QDialog::accept, so the dialog stays open until the form marks
    // it closed and a refresh hides it. The limits are stored only when the handler succeeded, so
    // a field that does not read never reaches the settings.
    if (qt::RunHandler(limitsDialog_, [this] { form_.LimitsOkClick(); })) StoreLimits();
    binding_->Refresh();
  });
  // Отмена, Esc and the close button all reject.
  connect(limitsDialog_, &QDialog::rejected, this,
          [this] { qt::RunHandler(this, [this] { form_.LimitsCancelClick(); }); });
}

// Keeps a pointer to settings for later writes, so the object must outlive this window's use of
// it. Both keys must be present: with just one stored, the form's limits stay as they are.
void TreeWindow::KeepLimitsIn(QSettings& settings) {
  settings_ = &settings;
  const QVariant vertices = settings.value(MaxVerticesKey), markings = settings.value(MaxMarkingsKey);
  if (!vertices.isValid() || !markings.isValid()) return;
  try {
    // ReadTreeLimits throws before the assignment takes place, so one bad value leaves both limits
    // untouched.
    form_.Limits = ReadTreeLimits(vertices.toString().toStdString(), markings.toString().toStdString());
  } catch (const UserError&) {
    // Settings written by hand or by another version: the limits stay.
  }
}

void TreeWindow::StoreLimits() {
  if (!settings_) return;
  settings_->setValue(MaxVerticesKey, form_.Limits.maxVertices);
  settings_->setValue(MaxMarkingsKey, form_.Limits.maxMarkings);
  // Asks QSettings to write now instead of waiting for its own delayed write.
  settings_->sync();
}

void TreeWindow::RefreshControls() {
  qt::Apply(*speedButton1_, form_.SpeedButton1);
  qt::Apply(*limitsButton_, form_.LimitsButton);
  qt::Apply(*maxVerticesLabel_, *maxVerticesEdit_, form_.MaxVerticesEdit);
  qt::Apply(*maxMarkingsLabel_, *maxMarkingsEdit_, form_.MaxMarkingsEdit);
  limitsDialog_->setWindowTitle(QString::fromStdString(form_.LimitsDialog.Caption));
  // Acts only when the form and the dialog disagree, so a refresh while the dialog is already open
  // does not open it again.
  if (form_.LimitsDialog.Visible != limitsDialog_->isVisible()) {
    if (form_.LimitsDialog.Visible)
      limitsDialog_->open();
    else
      limitsDialog_->hide();
  }
  qt::Apply(*staleNote_, form_.StaleNote);
  stringGrid1_->Refresh();
  // Wide enough for every column and the vertical scroll bar whenever the
  // columns change; the user may resize freely in between.
  const int width = stringGrid1_->FullSize().width() + stringGrid1_->verticalScrollBar()->sizeHint().width();
  // fittedWidth_ starts at 0, so the first refresh, made in the constructor, replaces the initial
  // width of 745 and keeps the height of 705. Later refreshes with an unchanged table width leave
  // the user's own size in place.
  if (width != fittedWidth_) {
    fittedWidth_ = width;
    resize(width, height());
  }
}

}  // namespace petrilab
