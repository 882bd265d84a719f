/*
 * Ties the input fields, buttons and grids of a simulation form to one Simulation. A start click
 * parses the fields, runs the model, and only after success refills the grids from Result().
 * StringGrid1 is shared by two views, and the radio buttons record which one it holds. The step
 * table is computed on request from StringGrid2, so a new run empties it.
 */
#include "sim/simulation_form.h"

#include <algorithm>
#include <cassert>

#include "platform/convert.h"
#include "platform/error.h"
#include "sim/result_views.h"

namespace petrilab {

SimulationForm::SimulationForm(const NetModel& net, const ReachableSet& reachable, Simulation& simulation,
                               const StringGrid& parameterTable)
    : StringGrid1(11, 11, 1, 1),
      StringGrid2(StatisticsColumns, MinStatisticsRows, 1, 1),
      StringGrid4(MinStepColumns, 2, 0, 1),
      net_(net),
      reachable_(reachable),
      simulation_(simulation),
      parameterTable_(parameterTable) {
  StringGrid1.SetDefaultColWidth(65);
  StringGrid1.SetColWidth(0, 28);
  StringGrid2.SetDefaultColWidth(170);
  for (int c = 0; c < static_cast<int>(StepTableColumnWidths.size()); ++c)
    StringGrid4.SetColWidth(c, StepTableColumnWidths[static_cast<std::size_t>(c)]);
}

void SimulationForm::PrepareTables() {
  PrepareSimulationTables(net_, reachable_, StringGrid1, StringGrid2);
  // Remembers the marking set and place count the grids were laid out for, which
  // PreparedForTheseMarkings later compares with the current ones.
  preparedFor_ = reachable_;
  preparedPlaces_ = net_.PlaceCount;
}

// The place count and last index are compared first, so the loop reads only indices that both sets
// have. With a last index of 4, markings 0 to 4 are compared, and a single difference makes
// ShowStatistics lay the tables out again.
bool SimulationForm::PreparedForTheseMarkings() const {
  if (preparedPlaces_ != net_.PlaceCount || preparedFor_.LastMarkingIndex != reachable_.LastMarkingIndex) return false;
  for (int k = 0; k <= reachable_.LastMarkingIndex; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (!MarkingsEqual(net_, preparedFor_.ReachableMarkings[i], reachable_.ReachableMarkings[i])) return false;
  }
  return true;
}

void SimulationForm::SpeedButton1Click(const RunProgress& progress) {
  Button1.Visible = true;
  Button2.Visible = true;
  Edit1.Text = IntToStr(reachable_.LastMarkingIndex);
  const double endTime = StrToFloat(SpinEdit1.Text);
  const double modelStep = ReadModelStep(LabeledEdit2.Text);
  const ParameterTable parameters = ReadTransitionParameters(parameterTable_, net_.TransitionCount);
  // Run changes nothing that is shown: a failed or cancelled run throws
  // before any table is written.
  simulation_.Run(net_, reachable_, parameters, endTime, modelStep, progress);
  ShowStatistics();
  // The step counts and their total described the previous run.
  ClearStepTable();
  LabeledEdit1.Text = "0";
}

void SimulationForm::ShowStatistics() {
  if (!PreparedForTheseMarkings()) PrepareTables();
  CheckRadioButton1();
  // Needed even after CheckRadioButton1, which returns early when the counts view is already
  // checked and then writes nothing.
  WriteTransitionCounts(simulation_.Result(), StringGrid1);
  WriteStatistics(simulation_.Result(), StringGrid2);
}

void SimulationForm::RadioButton1Click() { WriteTransitionCounts(simulation_.Result(), StringGrid1); }

void SimulationForm::RadioButton2Click() { ComputeTransitionProbabilities(StringGrid4, MarkingCount(), StringGrid1); }

void SimulationForm::Button1Click() {
  // Shown first, so it stays shown when a later step fails.
  RadioButton2.Visible = true;
  // The step text is read again at each click, so an edit made after the run counts here.
  LabeledEdit1.Text = ComputeStepCounts(LabeledEdit2.Text, StringGrid2, MarkingCount(), StringGrid4);
}

void SimulationForm::Button2Click() {
  assert(graphWindow_ != nullptr);
  graphWindow_->Show();
}

void SimulationForm::CheckRadioButton1() {
  if (RadioButton1.Checked) return;
  RadioButton1.Checked = true;
  RadioButton2.Checked = false;
  RadioButton1Click();
}

// Does nothing when already checked. Otherwise the buttons switch before the table is computed, so
// a UserError has to switch them back before it is passed on.
void SimulationForm::CheckRadioButton2() {
  if (RadioButton2.Checked) return;
  RadioButton2.Checked = true;
  RadioButton1.Checked = false;
  try {
    RadioButton2Click();
  } catch (const UserError&) {
    // The view writes the table only when it is whole, so after a failure
    // the table still shows counts and "Частоты" stays the checked one.
    RadioButton2.Checked = false;
    RadioButton1.Checked = true;
    throw;
  }
}

void SimulationForm::ClearStepTable() {
  const int columns = std::max(StringGrid4.ColCount(), MaxMarkings);
  for (int col = 0; col < columns; ++col) {
    StringGrid4.SetCell(col, 0, "");
    StringGrid4.SetCell(col, 1, "");
  }
}

}  // namespace petrilab
