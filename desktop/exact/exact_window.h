#pragma once
// The window "Точный анализ" on Qt: shows ExactForm, runs the replications
// away from the window's thread behind a cancellable progress dialog, and
// draws exact against simulated probabilities with their intervals.

#include <QWidget>

#include "desktop/exact/exact_form.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace petrilab {
namespace qt {
class GridTable;
class WindowBinding;
}  // namespace qt

class ExactWindow : public QWidget {
  Q_OBJECT

public:
  explicit ExactWindow(ExactForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();

private:
  void Compare();
  void DrawChart();

  ExactForm& form_;
  QComboBox* generatorChoice_;
  QLineEdit* replications_;
  QLineEdit* time_;
  QLineEdit* seed_;
  QPushButton* compare_;
  QLabel* note_;
  QLabel* staleNote_;
  qt::GridTable* table_;
  QChartView* chartView_;
  QCheckBox* logScale_;  // the chart's probabilities on a log scale
  QLabel* chartNote_;    // what the log scale leaves out
  qt::WindowBinding* binding_;
};

}  // namespace petrilab
