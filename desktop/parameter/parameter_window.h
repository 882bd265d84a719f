#pragma once
// The parameter window (Form1) on Qt: the four grids of the net, the two
// count edits and the buttons that lead through a study. The program ends
// when this window closes.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/parameter/parameter_form.h"
#include "platform/edit_history.h"

class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSettings;

namespace petrilab {
namespace qt {
class GridTable;
class WindowBinding;
}  // namespace qt

class ParameterWindow : public QWidget {
  Q_OBJECT

public:
  explicit ParameterWindow(ParameterForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();
  qt::WindowBinding& Binding() { return *binding_; }

  // The window's menu bar, made on first use.
  QMenuBar& MenuBar();

  // Undo and redo of the edits typed, pasted or cleared in the four grids
  // (Ctrl+Z, Ctrl+Shift+Z). They change cells only: the net takes them on
  // "Закрепить Параметры", as typed cells.
  void Undo();
  void Redo();
  EditHistory& History() { return history_; }

  // The menu "Файл" asks through these; the window's own dialogs unless a
  // test sets others.
  void SetFileDialogs(FileDialogs& dialogs) { form_.SetFileDialogs(dialogs); }
  // "Недавние файлы" read from settings now and written there on each change.
  void KeepRecentFilesIn(QSettings& settings);
  // Opens a file as a command does (an error in the message box), as a
  // file named at start-up or dropped onto the window; asks first when ask.
  void OpenFile(const QString& path, bool ask);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  struct LabeledEdit {
    QLabel* label;
    QLineEdit* edit;
  };

  // The constructor's steps, in this order.
  void MakeCaptions();
  void MakeGrids();
  void MakeButtons();
  // The count edits with tooltips that say what they set.
  void MakeCountEdits();
  // The table, the marking and the counts left, the buttons and credits
  // right, the matrices below, the status line at the bottom.
  void LayOutControls();
  QLayout* LeftColumn();
  QLayout* RightColumn();
  QLayout* Matrices();
  // Undo and redo of grid edits; an open cell editor or a count edit keeps
  // its own undo while it has the focus.
  void AddUndoAndRedo();
  // Every edit of the grids goes into the history and clears the status line.
  void RecordGridEdits();
  // The headings' tooltips: the names of places and transitions a file gave.
  void NameHeadings();
  // The file dialogs, the menu "Файл" and dropped files.
  void AddFileCommands();
  // Placed, bound to the form (closing asks about unsaved changes) and shown as it is.
  void Bind();

  QPushButton* AddButton(const char* name, void (ParameterForm::*handler)());
  LabeledEdit AddLabeledEdit(const char* name, Edit& edit);
  qt::GridTable* AddGrid(const char* name, StringGrid& grid);
  void RunFormHandler(void (ParameterForm::*handler)());
  qt::GridTable* TableOf(const StringGrid* grid) const;
  void ShowStep(const EditHistory::Step* step);
  void AddFileMenu();
  void FillRecentMenu();
  // Runs a command of the menu "Файл" as a button's handler; an edit
  // history of the cells replaced by another net is dropped.
  bool RunFileCommand(const std::function<void()>& command);
  void StoreRecentFiles();
  void UpdateTitle();

  ParameterForm& form_;
  QPushButton* speedButton4_;
  QPushButton* speedButton5_;
  QPushButton* speedButton1_;
  QPushButton* speedButton3_;
  QPushButton* button1_;
  QLabel* label8_;
  QLabel* label9_;
  QLabel* label3_;
  QLabel* label4_;
  LabeledEdit labeledEdit1_;
  LabeledEdit labeledEdit2_;
  qt::GridTable* stringGrid1_;
  qt::GridTable* stringGrid2_;
  qt::GridTable* stringGrid3_;
  qt::GridTable* stringGrid4_;
  QLabel* statusLine_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::unique_ptr<FileDialogs> dialogs_;
  QSettings* settings_ = nullptr;
  QStringList storedRecent_;
  qt::WindowBinding* binding_;
  EditHistory history_;
  // The form's SelectionRequest last shown, so that a later refresh does not
  // take the user's selection away again.
  int selectionShown_ = 0;
};

}  // namespace petrilab
