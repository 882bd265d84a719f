/*
 * Drives a simulation window without a toolkit: it reads the settings, has the study run the net
 * and fills the tables from the result. SpeedButton1Click leads through ShowStatistics to
 * StringGrid1 and StringGrid2; Button1Click derives the step counts in StringGrid4 from
 * StringGrid2, and RadioButton2Click uses those to turn StringGrid1 into probabilities. The
 * markings the tables were prepared for and the study state they show are remembered, so that a
 * later change can empty the step table or raise the note. The graph and exact windows must be
 * connected before their buttons are used.
 */
#include "desktop/simulation/simulation_form.h"

#include <algorithm>
#include <cassert>

#include "platform/convert.h"
#include "platform/error.h"
#include "tables/result_views.h"

namespace petrilab {

SimulationForm::SimulationForm(Study& study, const StringGrid& parameterTable)
    : study_(study), parameterTable_(parameterTable) {
  StringGrid1.SetDefaultColWidth(65);
  StringGrid1.SetColWidth(0, 28);
  StringGrid2.SetDefaultColWidth(170);
  for (int c = 0; c < static_cast<int>(StepTableColumnWidths.size()); ++c)
    StringGrid4.SetColWidth(c, StepTableColumnWidths[static_cast<std::size_t>(c)]);
}

void SimulationForm::PrepareTables() {
  PrepareSimulationTables(study_.Net(), study_.Reachable(), StringGrid1, StringGrid2);
  for (int c = 0; c < StatisticsColumns; ++c)
    StringGrid2.SetColWidth(c, StatisticsColumnWidths[static_cast<std::size_t>(c)]);
  // A copy, because the study's own set is replaced by the next tree build and the old one is
  // needed for comparison.
  preparedFor_ = study_.Reachable();
  preparedPlaces_ = study_.Net().PlaceCount;
  shownAt_ = study_.Changes();
  // Freshly prepared tables rest on the tree and on no run, so only changes up to the tree count
  // against them.
  shownUpTo_ = StudyChange::Tree;
  MarkIfOutdated();
}

void SimulationForm::StudyChanged(StudyChange change) {
  if (change == StudyChange::Tree) ForgetOldMarkings();
  MarkIfOutdated();
}

void SimulationForm::MarkIfOutdated() {
  // Before the first preparation shownAt_ is empty, which counts as no change and keeps the note
  // hidden.
  const auto change = shownAt_ ? ChangeSince(*shownAt_, study_.Changes(), shownUpTo_) : std::nullopt;
  StaleNote.Caption = change ? OutdatedNote(*change) : "";
  StaleNote.Visible = change.has_value();
}

bool SimulationForm::ForgetOldMarkings() {
  if (PreparedForTheseMarkings()) return false;
  ClearStepTable();
  LabeledEdit1.Text = "0";
  return true;
}

bool SimulationForm::PreparedForTheseMarkings() const {
  const NetModel& net = study_.Net();
  const ReachableSet& reachable = study_.Reachable();
  // Equal last indexes are checked first, so the loop may index both lists with the same k. The
  // index is inclusive: 4 means the five markings 0 to 4. The initial preparedPlaces_ of -1
  // matches no net.
  if (preparedPlaces_ != net.PlaceCount || preparedFor_.LastMarkingIndex != reachable.LastMarkingIndex) return false;
  for (int k = 0; k <= reachable.LastMarkingIndex; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (!MarkingsEqual(net, preparedFor_.ReachableMarkings[i], reachable.ReachableMarkings[i])) return false;
  }
  return true;
}

void SimulationForm::SpeedButton1Click(const RunProgress& progress) {
  // Both buttons and Edit1 are set before anything here can throw, so they stay as set after a
  // failed run.
  Button1.Visible = true;
  Button2.Visible = true;
  Edit1.Text = IntToStr(study_.Reachable().LastMarkingIndex);
  // The run changes nothing that is shown: a failed or cancelled run throws
  // before any table is written.
  // The fields named when not numbers.
  RunSettings settings = ReadRunSettings(SpinEdit1.Text, LabeledEdit2.Text, Label3.Caption, LabeledEdit2.LabelCaption);
  settings.generator = Generator();
  try {
    study_.Simulate(settings, parameterTable_, progress);
  } catch (const CellError& e) {
    // The callback only points out the cell; the error is thrown on so that the caller still
    // reports it.
    if (badCell_) badCell_(e);
    throw;
  }
  ShowStatistics();
  // The step counts and their total described the previous run.
  ClearStepTable();
  LabeledEdit1.Text = "0";
}

void SimulationForm::ShowStatistics() {
  // Comes first because it resets shownAt_ and shownUpTo_ to the tree, which the end of this
  // method replaces with the run.
  if (!PreparedForTheseMarkings()) PrepareTables();
  CheckRadioButton1();
  // Needed besides CheckRadioButton1, which writes nothing when the button was already checked.
  WriteTransitionCounts(study_.Runner().Result(), StringGrid1);
  WriteStatistics(study_.Runner().Result(), StringGrid2);
  // The moment of the run, not the present one: if the study has changed since, the note shows at
  // once.
  shownAt_ = study_.RunMadeAt();
  shownUpTo_ = StudyChange::Run;
  MarkIfOutdated();
}

void SimulationForm::RadioButton1Click() { WriteTransitionCounts(study_.Runner().Result(), StringGrid1); }

// "Частоты" and "Вероятности" read what the tables show, as a user sees it.
void SimulationForm::RadioButton2Click() {
  // Converts StringGrid1 in place, with the step counts of StringGrid4 as input. The counts come
  // back only from the last run's result, through RadioButton1Click.
  ComputeTransitionProbabilities(StringGrid4, study_.MarkingCount(), StringGrid1);
}

void SimulationForm::Button1Click() {
  // Shown first, so it stays shown when a later step fails.
  RadioButton2.Visible = true;
  // The returned number is dropped; the call is there to reject text that is no number, under the
  // field's own caption, before the step table is computed.
  FieldToFloat(LabeledEdit2.LabelCaption, LabeledEdit2.Text);
  LabeledEdit1.Text = ComputeStepCounts(LabeledEdit2.Text, StringGrid2, study_.MarkingCount(), StringGrid4);
}

void SimulationForm::Button2Click() {
  assert(graphWindow_ != nullptr);
  graphWindow_->Show();
}

void SimulationForm::ExactButtonClick() {
  assert(exactWindow_ != nullptr);
  exactWindow_->Show();
}

void SimulationForm::CheckRadioButton1() {
  if (RadioButton1.Checked) return;
  RadioButton1.Checked = true;
  RadioButton2.Checked = false;
  RadioButton1Click();
}

void SimulationForm::CheckRadioButton2() {
  // Also keeps a second click from converting a table that already holds probabilities.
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
  // Covers the wider of the grid and MaxMarkings, so no column of a larger grid keeps an old
  // count. Row 0, the heading, is emptied along with the counts.
  const int columns = std::max(StringGrid4.ColCount(), MaxMarkings);
  for (int col = 0; col < columns; ++col) {
    StringGrid4.SetCell(col, 0, "");
    StringGrid4.SetCell(col, 1, "");
  }
}

}  // namespace petrilab
