#pragma once
// The tree window (Form2) on Qt: the build button over the tree table.

#include <QWidget>

#include "desktop/tree/tree_form.h"

class QLabel;
class QPushButton;

namespace petrilab {
namespace qt {
class GridTable;
class WindowBinding;
}  // namespace qt

class TreeWindow : public QWidget {
  Q_OBJECT

public:
  explicit TreeWindow(TreeForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();

private:
  TreeForm& form_;
  QPushButton* speedButton1_;
  QLabel* staleNote_;
  qt::GridTable* stringGrid1_;
  qt::WindowBinding* binding_;
  int fittedWidth_ = 0;
};

}  // namespace petrilab
