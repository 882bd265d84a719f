#pragma once
// The tree window (Form2) on Qt: the build button and "Пределы…" over the
// tree table, and the dialog "Пределы дерева".

#include <QWidget>

#include "desktop/tree/tree_form.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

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

  // The tree's limits read from settings now (kept as they are where a
  // stored value does not read) and written there whenever the dialog sets
  // them.
  void KeepLimitsIn(QSettings& settings);

private:
  void MakeLimitsDialog();
  void StoreLimits();

  TreeForm& form_;
  QPushButton* speedButton1_;
  QPushButton* limitsButton_;
  QDialog* limitsDialog_;
  QLabel* maxVerticesLabel_;
  QLineEdit* maxVerticesEdit_;
  QLabel* maxMarkingsLabel_;
  QLineEdit* maxMarkingsEdit_;
  QSettings* settings_ = nullptr;
  QLabel* staleNote_;
  qt::GridTable* stringGrid1_;
  qt::WindowBinding* binding_;
  int fittedWidth_ = 0;
};

}  // namespace petrilab
