/*
 * Shows the parameter form as a Qt window: the form holds the state, and the widgets show it and
 * pass the user's actions back. Buttons go through RunFormHandler and file commands through
 * RunFileCommand; both first commit open cell editors, so that the form sees what was typed, and
 * then run the call under qt::RunHandler. RefreshControls copies the form's state to the widgets
 * and selects a cell that failed. The four grids share one edit history, which is emptied when a
 * file command changes the net on screen.
 */
#include "desktop/parameter/parameter_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>
#include <array>

#include "desktop/net_status.h"
#include "desktop/qt/file_dialogs.h"
#include "desktop/qt/grid_view.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"
#include "net/limits.h"

namespace petrilab {

namespace {

const QColor Maroon{0x80, 0x00, 0x00};
const QColor Green{0x00, 0x80, 0x00};
const QColor Navy{0x00, 0x00, 0x80};
const QColor Fuchsia{0xFF, 0x00, 0xFF};

// The credit block under the buttons.
const std::array<const char*, 5> CreditTexts = {"petrilab", "версия " PETRILAB_VERSION, "лицензия MIT", "© 2026",
                                                "стохастические сети Петри"};

// Changes copies of the label's palette and font and sets them back, so their other properties
// stay. The scale multiplies the present size: 1.3 turns 10 points into 13, and a second call
// would enlarge it again.
void SetLook(QLabel& label, const QColor& colour, bool bold, double scale) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
  QFont font = label.font();
  font.setBold(bold);
  if (scale != 1.0) font.setPointSizeF(font.pointSizeF() * scale);
  label.setFont(font);
}

// The small picture beside the count edits, drawn from its SVG at the
// screen's pixel ratio.
QPixmap DecorationPixmap(const QWidget& widget) {
  constexpr int Width = 55;
  constexpr int Height = 58;
  const qreal ratio = widget.devicePixelRatioF();
  // At a pixel ratio of 2 this is 110 x 116 pixels. Setting the ratio on the pixmap lets the
  // painter below go on working in units of 55 x 58.
  QPixmap pixmap(QSize(Width, Height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined, so it is cleared before the picture is drawn over it.
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/assets/decoration.svg"));
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, Width, Height));
  return pixmap;
}

// A grid in a box that takes the room the layout gives it: the grid scrolls
// inside when its cells need more and leaves the rest empty when they need
// less, so that the controls around it stay where they are whatever the
// net's size.
QWidget* Boxed(QWidget* grid, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid, 0, Qt::AlignLeft | Qt::AlignTop);
  // The box copies the grid's vertical policy, so that policy has to be set before this call, as
  // MakeGrids does for the marking row and the table.
  box->setSizePolicy(QSizePolicy::Expanding, grid->sizePolicy().verticalPolicy());
  return box;
}

// The list is read and stored under this key; with another key the lists stored so far would no
// longer be found.
const char* const RecentFilesKey = "recentFiles";

// The dialogs of the menu "Файл".
class QtFileDialogs : public FileDialogs {
public:
  explicit QtFileDialogs(QWidget& parent) : parent_(parent) {}

  std::optional<std::string> OpenFileName() override {
    const QString path =
        qt::OpenFileName(&parent_, QStringLiteral("Открыть сеть"),
                         QStringLiteral("Сети (*.json *.pnml);;Сети petrilab (*.json);;PNML (*.pnml);;Все файлы (*)"));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  }

  std::optional<std::string> SaveFileName(const std::string& suggestion) override {
    // Kept in a variable because the filter chosen in the dialog is compared with exactly this
    // text below.
    const QString pnmlFilter = QStringLiteral("PNML (*.pnml)");
    QString filter;
    QString path = qt::SaveFileName(&parent_, QStringLiteral("Сохранить сеть"), QString::fromStdString(suggestion),
                                    QStringLiteral("Сети petrilab (*.json);;") + pnmlFilter, &filter);
    if (path.isEmpty()) return std::nullopt;
    // A name typed without an extension takes the chosen filter's.
    if (QFileInfo(path).suffix().isEmpty() && filter == pnmlFilter) path += QStringLiteral(".pnml");
    return path.toStdString();
  }

  Answer AskSaveChanges(const std::string& name) override {
    QMessageBox box(QMessageBox::Question, QStringLiteral("petrilab"),
                    QStringLiteral("Сохранить изменения в %1?").arg(QString::fromStdString(name)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &parent_);
    box.setObjectName("SaveChangesBox");
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
      case QMessageBox::Save:
        return Answer::Save;
      case QMessageBox::Discard:
        return Answer::Discard;
      // Escape and the box's close button end here too, since Qt reports them as the Cancel
      // button.
      default:
        return Answer::Cancel;
    }
  }

private:
  QWidget& parent_;
};

// The name of place or transition number (from 1), if the file gave one.
QString NameOf(const std::vector<std::string>& names, int number) {
  // Number 0, the heading corner, has no name, nor has a number past the list, as when the grids
  // have grown beyond the file's counts. Numbers below 1 are turned away before the cast to an
  // unsigned type.
  if (number < 1 || static_cast<std::size_t>(number) > names.size()) return {};
  return QString::fromStdString(names[static_cast<std::size_t>(number - 1)]);
}

}  // namespace

// The order of the steps matters. LayOutControls places the widgets made before it, and it creates
// the window's layout, which AddFileCommands needs for the menu bar. Bind comes last because it
// refreshes all the controls at once.
ParameterWindow::ParameterWindow(ParameterForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form1");
  MakeCaptions();
  MakeGrids();
  MakeButtons();
  MakeCountEdits();
  LayOutControls();
  AddUndoAndRedo();
  RecordGridEdits();
  NameHeadings();
  AddFileCommands();
  Bind();
}

void ParameterWindow::MakeCaptions() {
  label8_ = new QLabel(this);
  label8_->setObjectName("Label8");
  SetLook(*label8_, Maroon, true, 1.3);
  label9_ = new QLabel(this);
  label9_->setObjectName("Label9");
  SetLook(*label9_, Green, true, 1.3);
  label3_ = new QLabel(this);
  label3_->setObjectName("Label3");
  SetLook(*label3_, Green, false, 1.0);
  label4_ = new QLabel(this);
  label4_->setObjectName("Label4");
  SetLook(*label4_, Green, false, 1.0);
}

void ParameterWindow::MakeGrids() {
  stringGrid2_ = AddGrid("StringGrid2", form_.StringGrid2);
  stringGrid1_ = AddGrid("StringGrid1", form_.StringGrid1);
  stringGrid3_ = AddGrid("StringGrid3", form_.StringGrid3);
  stringGrid4_ = AddGrid("StringGrid4", form_.StringGrid4);
  // The marking row and the table keep their row counts: their height is
  // that of their cells (and a scroll bar).
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_})
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ParameterWindow::MakeButtons() {
  speedButton4_ = AddButton("SpeedButton4", &ParameterForm::SpeedButton4Click);
  speedButton5_ = AddButton("SpeedButton5", &ParameterForm::SpeedButton5Click);
  speedButton1_ = AddButton("SpeedButton1", &ParameterForm::SpeedButton1Click);
  speedButton3_ = AddButton("SpeedButton3", &ParameterForm::SpeedButton3Click);
  button1_ = AddButton("Button1", &ParameterForm::Button1Click);
  speedButton1_->setMinimumHeight(46);
  speedButton3_->setMinimumHeight(46);
  button1_->setMinimumHeight(42);
}

void ParameterWindow::MakeCountEdits() {
  labeledEdit1_ = AddLabeledEdit("LabeledEdit1", form_.LabeledEdit1);
  labeledEdit2_ = AddLabeledEdit("LabeledEdit2", form_.LabeledEdit2);
  // The captions count the rows and columns of the tables; what they set
  // is the net's size.
  const QString applies = QStringLiteral(", от 1 до %1; Enter или «Утвердить» применяет").arg(MaxPlaces);
  for (const auto& [labeled, text] :
       {std::pair{labeledEdit1_, QStringLiteral("Число мест сети (P1, P2, …): столбцы маркировки и матриц")},
        std::pair{labeledEdit2_, QStringLiteral("Число переходов сети (T1, T2, …): столбцы таблицы значений, "
                                                "строки матриц")}}) {
    // The caption carries the same text as the edit, so the hint appears over either of them.
    labeled.label->setToolTip(text + applies);
    labeled.edit->setToolTip(text + applies);
  }
}

QLayout* ParameterWindow::LeftColumn() {
  auto* image1 = new QLabel(this);
  image1->setObjectName("Image1");
  image1->setPixmap(DecorationPixmap(*this));
  image1->setFixedSize(55, 58);

  // Left column: the table of additional values, then the marking row with
  // the count edits and the picture beside it.
  auto* tableBlock = new QVBoxLayout;
  tableBlock->addWidget(label8_, 0, Qt::AlignHCenter);
  tableBlock->addWidget(Boxed(stringGrid2_, this));

  auto* markingBlock = new QVBoxLayout;
  markingBlock->addWidget(label9_, 0, Qt::AlignLeft);
  markingBlock->addWidget(Boxed(stringGrid1_, this));
  // Takes up the spare height, so the caption and the marking row stay together at the top when
  // the count edits beside them need more room.
  markingBlock->addStretch(1);

  auto* countBlock = new QVBoxLayout;
  countBlock->setSpacing(2);
  for (const LabeledEdit& labeled : {labeledEdit1_, labeledEdit2_}) {
    countBlock->addWidget(labeled.label);
    countBlock->addWidget(labeled.edit, 0, Qt::AlignLeft);
  }
  countBlock->addStretch(1);

  auto* middleRow = new QHBoxLayout;
  // Only this block has a stretch factor: extra width goes to the marking row, while the edits and
  // the picture keep theirs.
  middleRow->addLayout(markingBlock, 1);
  middleRow->addSpacing(12);
  middleRow->addLayout(countBlock);
  middleRow->addSpacing(12);
  middleRow->addWidget(image1, 0, Qt::AlignTop);

  auto* leftColumn = new QVBoxLayout;
  leftColumn->addLayout(tableBlock);
  leftColumn->addSpacing(6);
  leftColumn->addLayout(middleRow);
  return leftColumn;
}

QLayout* ParameterWindow::RightColumn() {
  // Right column: the buttons in the order of a study, the credits below.
  auto* rightColumn = new QVBoxLayout;
  rightColumn->setSpacing(2);
  for (QPushButton* button : {speedButton4_, speedButton5_, speedButton1_, speedButton3_, button1_})
    rightColumn->addWidget(button);
  rightColumn->addSpacing(8);
  for (const char* text : CreditTexts) {
    auto* credit = new QLabel(QString::fromUtf8(text), this);
    SetLook(*credit, Fuchsia, false, 0.85);
    rightColumn->addWidget(credit, 0, Qt::AlignHCenter);
  }
  rightColumn->addStretch(1);
  return rightColumn;
}

QLayout* ParameterWindow::Matrices() {
  // Bottom: the two matrices side by side, each under its caption.
  auto* matrices = new QGridLayout;
  matrices->addWidget(label3_, 0, 0, Qt::AlignHCenter);
  matrices->addWidget(label4_, 0, 1, Qt::AlignHCenter);
  matrices->addWidget(Boxed(stringGrid3_, this), 1, 0);
  matrices->addWidget(Boxed(stringGrid4_, this), 1, 1);
  matrices->setHorizontalSpacing(16);
  // Equal factors keep the two matrices the same width. Row 1 holds the grids and takes the extra
  // height, so the captions above stay one line high.
  matrices->setColumnStretch(0, 1);
  matrices->setColumnStretch(1, 1);
  matrices->setRowStretch(1, 1);
  return matrices;
}

void ParameterWindow::LayOutControls() {
  // Called in this order: the picture, the credits and the status line keep
  // their places among the window's children.
  QLayout* leftColumn = LeftColumn();
  QLayout* rightColumn = RightColumn();
  QLayout* matrices = Matrices();
  // The status line: what the last "Закрепить Параметры" did.
  statusLine_ = new QLabel(this);
  statusLine_->setObjectName("StatusLine");
  statusLine_->setFrameShape(QFrame::StyledPanel);
  statusLine_->setFrameShadow(QFrame::Sunken);
  // Keeps room for one line of text even while the status line is empty.
  statusLine_->setMinimumHeight(statusLine_->fontMetrics().height() + 6);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  // The layouts built above get their owner only here. The matrices and the status line span both
  // columns; column 0 and row 1 stretch, so the button column keeps its width and the matrices
  // gain the height.
  layout->addLayout(leftColumn, 0, 0);
  layout->addLayout(rightColumn, 0, 1);
  layout->addLayout(matrices, 1, 0, 1, 2);
  layout->addWidget(statusLine_, 2, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(1, 1);
}

void ParameterWindow::AddUndoAndRedo() {
  auto* undo = new QAction(QStringLiteral("Отменить"), this);
  undo->setObjectName("UndoAction");
  undo->setShortcut(QKeySequence::Undo);
  connect(undo, &QAction::triggered, this, [this] { Undo(); });
  auto* redo = new QAction(QStringLiteral("Повторить"), this);
  redo->setObjectName("RedoAction");
  // Both keys are given outright, because Qt's standard redo shortcut differs from platform to
  // platform.
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(redo, &QAction::triggered, this, [this] { Redo(); });
  // These actions stand in no menu, so adding them to the window is what makes their shortcuts
  // work.
  addActions({undo, redo});
}

void ParameterWindow::RecordGridEdits() {
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) {
    // The grid pointer is captured by value, since the loop variable is gone when the callback
    // runs. All four grids record into the same history, each step with its grid. The status line
    // is emptied because the cells may no longer be those of the fixed net.
    grid->SetOnUserChanges([this, grid](const std::vector<CellChange>& changes) {
      history_.Record(grid->Model().Grid(), changes);
      statusLine_->clear();
      UpdateTitle();
    });
  }
}

void ParameterWindow::NameHeadings() {
  const std::vector<std::string>& places = form_.PlaceNames;
  const std::vector<std::string>& transitions = form_.TransitionNames;
  // The callbacks keep references to the form's vectors, not copies, so the names of a file opened
  // later appear without setting them again. The form must therefore outlive these callbacks. In
  // the marking grid section 0 is P1, hence the plus one.
  stringGrid1_->Model().SetHeaderToolTips([&places](Qt::Orientation orientation, int section) {
    return orientation == Qt::Horizontal ? NameOf(places, section + 1) : QString();
  });
  // Column 0 holds the row captions here, so section 1 is already T1 and section 0 gets no
  // tooltip.
  stringGrid2_->Model().SetHeaderToolTips([&transitions](Qt::Orientation orientation, int section) {
    return orientation == Qt::Horizontal ? NameOf(transitions, section) : QString();
  });
  for (qt::GridTable* matrix : {stringGrid3_, stringGrid4_})
    matrix->Model().SetHeaderToolTips([&places, &transitions](Qt::Orientation orientation, int section) {
      // Matrix columns are places and rows are transitions; in both directions section 0 is the
      // heading corner.
      return orientation == Qt::Horizontal ? NameOf(places, section) : NameOf(transitions, section);
    });
}

void ParameterWindow::AddFileCommands() {
  dialogs_ = std::make_unique<QtFileDialogs>(*this);
  // The form keeps only a pointer to the dialogs, which belong to this window, so they must exist
  // for as long as the form may ask something.
  form_.SetFileDialogs(*dialogs_);
  AddFileMenu();
  setAcceptDrops(true);
}

void ParameterWindow::Bind() {
  move(189, 107);
  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  binding_->SetCanClose([this] {
    // Starts as false, so the window stays open when the command fails before ConfirmClose has
    // given its answer, for example in a save that did not work.
    bool mayClose = false;
    // Goes through RunFileCommand so that a cell still being edited is committed before the form
    // compares its cells with the saved ones.
    RunFileCommand([this, &mayClose] { mayClose = form_.ConfirmClose(); });
    return mayClose;
  });
  RefreshControls();
}

void ParameterWindow::AddFileMenu() {
  QMenu* file = MenuBar().addMenu(QStringLiteral("Файл"));
  file->setObjectName("FileMenu");
  // Wraps each command in RunFileCommand, so that an entry added this way commits open editors,
  // runs under qt::RunHandler and has the history and recent files brought up to date.
  const auto add = [this, file](const char* name, const QString& text, const QKeySequence& keys,
                                std::function<void()> command) {
    QAction* action = file->addAction(text);
    action->setObjectName(name);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, command] { RunFileCommand(command); });
    addAction(action);  // the shortcut works wherever the focus is in the window
    return action;
  };
  add("OpenAction", QStringLiteral("Открыть…"), QKeySequence::Open, [this] { form_.OpenClick(); });
  add("SaveAction", QStringLiteral("Сохранить"), QKeySequence::Save, [this] { form_.SaveClick(); });
  add("SaveAsAction", QStringLiteral("Сохранить как…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
      [this] { form_.SaveAsClick(); });
  recentMenu_ = file->addMenu(QStringLiteral("Недавние файлы"));
  recentMenu_->setObjectName("RecentMenu");
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  // Also filled right away: a disabled submenu cannot be opened, so aboutToShow alone could never
  // enable it again. RunFileCommand refills it for the same reason.
  FillRecentMenu();
  add("SampleAction", QStringLiteral("Образец"), QKeySequence(), [this] { form_.SampleClick(); });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Выход"));
  quit->setObjectName("QuitAction");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Only closes the window. The question about unsaved changes belongs to the callback that Bind
  // gives to SetCanClose, so this is not wrapped in RunFileCommand.
  connect(quit, &QAction::triggered, this, [this] { close(); });
  addAction(quit);
}

void ParameterWindow::FillRecentMenu() {
  recentMenu_->clear();
  int number = 1;
  for (const std::string& path : form_.RecentFiles) {
    const QString text = QString::fromStdString(path);
    // The digit after "&" becomes the entry's access key, from 1 to at most 8. The path is filled
    // in last, so a "%1" within it is left as it is.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(text));
    // The path is captured by value, because opening a file reorders RecentFiles.
    connect(action, &QAction::triggered, this, [this, text] { OpenFile(text, true); });
  }
  recentMenu_->setEnabled(!form_.RecentFiles.empty());
}

void ParameterWindow::OpenFile(const QString& path, bool ask) {
  // With the absolute path, a file named once relatively and once in full gets one entry among the
  // recent files, and a stored entry does not depend on the working directory.
  const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
  RunFileCommand([this, file, ask] { ask ? form_.OpenAsked(file) : form_.OpenFile(file); });
}

bool ParameterWindow::RunFileCommand(const std::function<void()>& command) {
  // Must come before the sheet is copied: a commit can change a cell, which would otherwise look
  // like the command's doing and empty the history.
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) grid->CommitEdit();
  const NetSheet before = form_.CurrentSheet();
  const bool ranThrough = qt::RunHandler(this, command);
  // Comparing sheets covers all commands alike. Saving, cancelling or opening a file with the same
  // cells and names keeps the undo steps; a file whose net fails to load still changes the grids
  // and clears them.
  if (form_.CurrentSheet() != before) {
    // Another net in the grids: undo would mix its cells with the old net's.
    history_.Clear();
    // The grids can hold a new net that did not load, and then the line is emptied instead of
    // calling it fixed. The table's caption column is not a transition, hence the minus one.
    statusLine_->setText(ranThrough ? QString::fromStdString(
                                          NetFixedText(form_.StringGrid1.ColCount(), form_.StringGrid2.ColCount() - 1))
                                    : QString());
  }
  StoreRecentFiles();
  if (recentMenu_) FillRecentMenu();
  return ranThrough;
}

void ParameterWindow::KeepRecentFilesIn(QSettings& settings) {
  // Only the pointer is kept, so the settings must outlive their use by this window.
  settings_ = &settings;
  storedRecent_ = settings.value(RecentFilesKey).toStringList();
  // The stored list replaces the form's, so files opened before this call drop out of it. If ten
  // paths are stored, the first eight are taken.
  form_.RecentFiles.clear();
  for (const QString& path : storedRecent_)
    if (form_.RecentFiles.size() < MaxRecentFiles) form_.RecentFiles.push_back(path.toStdString());
  FillRecentMenu();
}

void ParameterWindow::StoreRecentFiles() {
  if (!settings_) return;
  QStringList recent;
  for (const std::string& path : form_.RecentFiles) recent << QString::fromStdString(path);
  // This runs after every file command, so settings are written only when the list has changed.
  // storedRecent_ holds what they contain, including entries beyond the limit, so a list that was
  // cut is stored again in its short form.
  if (recent == storedRecent_) return;
  storedRecent_ = recent;
  settings_->setValue(RecentFilesKey, recent);
  // Writes the list out at once instead of leaving it to Qt's event loop.
  settings_->sync();
}

// Works out the caption anew from the cells. Cell edits, undo and redo need this because they run
// no form handler.
void ParameterWindow::UpdateTitle() {
  form_.UpdateCaption();
  setWindowTitle(QString::fromStdString(form_.Form.Caption));
}

void ParameterWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Qt delivers the drop only if the drag was accepted here. Several files at once, or an address
  // that is not a local file, are refused.
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void ParameterWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Checked again for the drop's own data, as front() needs a list that is not empty.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenFile(urls.front().toLocalFile(), true);
}

QPushButton* ParameterWindow::AddButton(const char* name, void (ParameterForm::*handler)()) {
  auto* button = new QPushButton(this);
  button->setObjectName(name);
  button->setMinimumWidth(127);
  // The handler is passed on as a member pointer, which RunFormHandler compares to tell which
  // button was pressed.
  connect(button, &QPushButton::clicked, this, [this, handler] { RunFormHandler(handler); });
  return button;
}

ParameterWindow::LabeledEdit ParameterWindow::AddLabeledEdit(const char* name, Edit& edit) {
  auto* label = new QLabel(this);
  SetLook(*label, Navy, false, 1.0);
  auto* lineEdit = new QLineEdit(this);
  lineEdit->setObjectName(name);
  // Room for three digits and a margin, but at least 40 pixels: digits 8 pixels wide give 24 + 16
  // = 40, digits 10 wide give 46.
  lineEdit->setFixedWidth(std::max(40, lineEdit->fontMetrics().horizontalAdvance("000") + 16));
  label->setBuddy(lineEdit);
  // textEdited comes only from the user's typing, not from setText, so refreshing the control does
  // not write back into the form. The form has each keystroke at once and needs no commit for the
  // edits. The reference requires that the form outlive the line edit.
  connect(lineEdit, &QLineEdit::textEdited, this, [&edit](const QString& text) { edit.Text = text.toStdString(); });
  // Enter applies the count, as "Утвердить" does.
  connect(lineEdit, &QLineEdit::returnPressed, this, [this] { RunFormHandler(&ParameterForm::SpeedButton4Click); });
  return {label, lineEdit};
}

qt::GridTable* ParameterWindow::AddGrid(const char* name, StringGrid& grid) {
  qt::GridLook look;
  look.scrollBars = true;
  look.limitToCells = true;
  auto* table = new qt::GridTable(grid, look, this);
  table->setObjectName(name);
  return table;
}

void ParameterWindow::RunFormHandler(void (ParameterForm::*handler)()) {
  // A cell still being edited goes into its grid first; otherwise the handler would work with the
  // old text.
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) grid->CommitEdit();
  // The line says the net is fixed while the cells are the net's: until a
  // cell or the counts change, or a new try to fix it.
  if (handler == &ParameterForm::SpeedButton4Click || handler == &ParameterForm::SpeedButton5Click)
    statusLine_->clear();
  ParameterForm& form = form_;
  const bool ranThrough = qt::RunHandler(this, [&form, handler] { (form.*handler)(); });
  // After a failed load the line stays empty, as it was cleared before the attempt.
  if (ranThrough && handler == &ParameterForm::SpeedButton5Click) {
    // The grids' counts are the net's once it loaded.
    statusLine_->setText(
        QString::fromStdString(NetFixedText(form_.StringGrid1.ColCount(), form_.StringGrid2.ColCount() - 1)));
  }
}

QMenuBar& ParameterWindow::MenuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("MenuBar");
    // A plain QWidget has no place of its own for a menu bar, so its layout holds it above the
    // contents. The layout must exist by now, which is why LayOutControls runs earlier.
    layout()->setMenuBar(menuBar_);
  }
  return *menuBar_;
}

// Compares addresses, since a history step names its grid by a pointer to the form's StringGrid.
// Gives null for a grid that is none of the four.
qt::GridTable* ParameterWindow::TableOf(const StringGrid* grid) const {
  for (qt::GridTable* table : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_})
    if (&table->Model().Grid() == grid) return table;
  return nullptr;
}

// Shows where an undone or redone step took place: refreshes its table, selects the cells and
// moves the focus there. A null step means there was nothing to do.
void ParameterWindow::ShowStep(const EditHistory::Step* step) {
  if (!step) return;
  qt::GridTable* table = TableOf(step->grid);
  if (!table) return;
  table->Refresh();
  // Starts from the first change, so a step must hold at least one. Changes in (2, 1) and (4, 3)
  // select columns 2 to 4 and rows 1 to 3, with the untouched cells between them.
  CellRange range{step->changes.front().col, step->changes.front().row, step->changes.front().col,
                  step->changes.front().row};
  for (const CellChange& change : step->changes) {
    range.left = std::min(range.left, change.col);
    range.right = std::max(range.right, change.col);
    range.top = std::min(range.top, change.row);
    range.bottom = std::max(range.bottom, change.row);
  }
  table->SelectRange(range);
  table->setFocus();
}

void ParameterWindow::Undo() {
  // Text still in an editor goes into its cell before the step is taken back, so that it is not
  // written over the result afterwards.
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) grid->CommitEdit();
  const EditHistory::Step* step = history_.Undo();
  // With nothing to undo the cells are unchanged, so what the status line says still holds.
  if (step) statusLine_->clear();
  ShowStep(step);
  // Undoing back to the saved cells takes the "*" out of the title again.
  UpdateTitle();
}

// The counterpart of Undo, with the same order: commit the editors, take the step, then show it.
// The title gets its "*" back when the step leads away from the saved cells.
void ParameterWindow::Redo() {
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) grid->CommitEdit();
  const EditHistory::Step* step = history_.Redo();
  if (step) statusLine_->clear();
  ShowStep(step);
  UpdateTitle();
}

void ParameterWindow::RefreshControls() {
  // The caption depends on the cells, so it is worked out again before the controls are brought up
  // to date.
  form_.UpdateCaption();
  qt::Apply(*speedButton4_, form_.SpeedButton4);
  qt::Apply(*speedButton5_, form_.SpeedButton5);
  qt::Apply(*speedButton1_, form_.SpeedButton1);
  qt::Apply(*speedButton3_, form_.SpeedButton3);
  qt::Apply(*button1_, form_.Button1);
  qt::Apply(*label8_, form_.Label8);
  qt::Apply(*label9_, form_.Label9);
  qt::Apply(*label3_, form_.Label3);
  qt::Apply(*label4_, form_.Label4);
  qt::Apply(*labeledEdit1_.label, *labeledEdit1_.edit, form_.LabeledEdit1);
  qt::Apply(*labeledEdit2_.label, *labeledEdit2_.edit, form_.LabeledEdit2);
  for (qt::GridTable* grid : {stringGrid1_, stringGrid2_, stringGrid3_, stringGrid4_}) grid->Refresh();
  // selectionShown_ holds the last request answered, so each failure moves the selection once and
  // later refreshes leave the user's own selection alone. A second failure in the same cell raises
  // the count from 1 to 2 and selects it again. After a successful load SelectedCell is empty
  // while the count stays, so both are tested.
  if (form_.SelectedCell && form_.SelectionRequest != selectionShown_) {
    selectionShown_ = form_.SelectionRequest;
    qt::GridTable* grid = nullptr;
    // A new NetGridId would need a case here, because grid starts as null and is used right after
    // the switch.
    switch (form_.SelectedCell->grid) {
      case NetGridId::Marking:
        grid = stringGrid1_;
        break;
      case NetGridId::Table:
        grid = stringGrid2_;
        break;
      case NetGridId::DI:
        grid = stringGrid3_;
        break;
      case NetGridId::DQ:
        grid = stringGrid4_;
        break;
    }
    grid->SelectCell(form_.SelectedCell->col, form_.SelectedCell->row);
  }
}

}  // namespace petrilab
