#pragma once
// The simulation window (Form4) on Qt: shows SimulationForm, forwards clicks
// and typing to it, and keeps a long run responsive with a cancellable
// progress dialog.

#include <QWidget>

#include "desktop/simulation/simulation_form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace petrilab {
namespace qt {
class GridTable;
class WindowBinding;
}  // namespace qt

class SimulationWindow : public QWidget {
  Q_OBJECT

public:
  explicit SimulationWindow(SimulationForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();

  // A run shows its progress dialog once it has taken this long.
  static constexpr int ProgressDelayMs = 500;

private:
  // The left column (the three tables with their captions) and the right
  // one (view choice, settings, buttons), built once.
  QLayout* MakeTables();
  QLayout* MakeControls();
  void ConnectControls();
  // The right column as wide as its longest caption at the font in use.
  void FitControlsToCaptions();
  void FitWidthToStatistics();
  void RunSimulation();

  SimulationForm& form_;
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  qt::GridTable* stringGrid1_;
  qt::GridTable* stringGrid2_;
  qt::GridTable* stringGrid4_;
  QGroupBox* groupBox1_;
  QRadioButton* radioButton1_;
  QRadioButton* radioButton2_;
  QLabel* labeledEdit2Label_;
  QLineEdit* labeledEdit2_;
  QLabel* labeledEdit1Label_;
  QLineEdit* labeledEdit1_;
  QPushButton* speedButton1_;
  QPushButton* button1_;
  QPushButton* button2_;
  QPushButton* exactButton_;
  QLineEdit* edit1_;
  QSpinBox* spinEdit1_;
  QLabel* generatorLabel_;      // "Генератор:"
  QComboBox* generatorChoice_;  // "классический" / "PCG64"
  QLabel* staleNote_;
  qt::WindowBinding* binding_;
  int fittedStatisticsWidth_ = 0;
};

}  // namespace petrilab
