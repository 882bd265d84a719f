#pragma once
// The parameter window (Form1) on Qt: the four grids of the net, the two
// count edits and the buttons that lead through a study. The program ends
// when this window closes.

#include <QWidget>
#include <optional>

#include "app/parameter_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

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

private:
  struct LabeledEdit {
    QLabel* label;
    QLineEdit* edit;
  };

  QPushButton* AddButton(const char* name, void (ParameterForm::*handler)());
  LabeledEdit AddLabeledEdit(const char* name, Edit& edit);
  qt::GridTable* AddGrid(const char* name, StringGrid& grid);
  void RunFormHandler(void (ParameterForm::*handler)());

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
  qt::WindowBinding* binding_;
  // The form's SelectionRequest last shown, so that a later refresh does not
  // take the user's selection away again.
  int selectionShown_ = 0;
};

}  // namespace petrilab
