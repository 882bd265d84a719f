/*
 * Turns the text of the count edits and the four grids into the study's net, and opens the other
 * windows from there. Sizing and loading are separate steps: ApplyNetSize sets the counts and
 * reshapes the grids, then LoadNet has the study read the cells. Construction does both with the
 * sample net, before Connect has supplied the other forms; the handlers that show those forms
 * assert that it has.
 */
#include "app/parameter_form.h"

#include <cassert>
#include <string>

#include "app/picture_form.h"
#include "net/limits.h"
#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "sim/simulation_form.h"
#include "tree/tree_form.h"

namespace petrilab {

namespace {

static_assert(MaxPlaces == MaxTransitions, "one message names one bound for both counts");
const std::string CountRangeMessage =
    "Количество мест и переходов должно быть от 1 до " + IntToStr(MaxPlaces);

std::string Heading(const char* prefix, int number) { return prefix + IntToStr(number); }

}  // namespace

ParameterForm::ParameterForm(Study& study)
    : StringGrid1(11, 2, 0, 1),
      StringGrid2(12, 1 + TableRows, 1, 1),
      StringGrid3(12, 12, 1, 1),
      StringGrid4(12, 12, 1, 1),
      study_(study) {
  StringGrid1.SetDefaultColWidth(25);
  StringGrid2.SetDefaultColWidth(40);
  StringGrid3.SetDefaultColWidth(25);
  StringGrid4.SetDefaultColWidth(25);
  for (StringGrid* grid : {&StringGrid1, &StringGrid2, &StringGrid3, &StringGrid4}) grid->SetEditable(true);
  FormCreate();
}

void ParameterForm::Connect(TreeForm& tree, SimulationForm& simulation, PictureForm& picture) {
  tree_ = &tree;
  simulation_ = &simulation;
  picture_ = &picture;
}

void ParameterForm::FormCreate() {
  // The order matters: the grids are sized from the edits' initial 11 and 11, which the sample net
  // fits, and LoadNet reads the cells that FillSampleNet has just written.
  ApplyNetSize();
  StringGrid2.SetColWidth(0, 100);
  for (int row = 1; row <= TableRows; ++row)
    StringGrid2.SetCell(0, row, TableRowCaptions[static_cast<std::size_t>(row - 1)]);
  FillSampleNet();
  LoadNet();
}

void ParameterForm::ApplyNetSize() {
  // Both counts are checked before either changes anything.
  const int n = StrToInt(LabeledEdit1.Text);
  const int m = StrToInt(LabeledEdit2.Text);
  if (n < 1 || n > MaxPlaces || m < 1 || m > MaxTransitions) throw UserError(CountRangeMessage);

  study_.SetNetSize(n, m);

  StringGrid1.SetColCount(n);
  // Column 0 holds the row captions, so m = 11 gives 12 columns with T1 to T11 in columns 1 to 11.
  // StringGrid1 has no caption column, which is why P1 sits in its column 0.
  StringGrid2.SetColCount(m + 1);
  for (StringGrid* matrix : {&StringGrid3, &StringGrid4}) {
    // Places are columns and transitions are rows: n = 3 and m = 2 make each matrix 4 columns by 3
    // rows, headings included.
    matrix->SetColCount(n + 1);
    matrix->SetRowCount(m + 1);
  }

  for (int p = 1; p <= n; ++p) StringGrid1.SetCell(p - 1, 0, Heading("P", p));
  for (int t = 1; t <= m; ++t) StringGrid2.SetCell(t, 0, Heading("T", t));
  for (StringGrid* matrix : {&StringGrid3, &StringGrid4}) {
    for (int p = 1; p <= n; ++p) matrix->SetCell(p, 0, Heading("P", p));
    for (int t = 1; t <= m; ++t) matrix->SetCell(0, t, Heading("T", t));
  }
}

void ParameterForm::SpeedButton4Click() { ApplyNetSize(); }

void ParameterForm::SpeedButton5Click() { LoadNet(); }

void ParameterForm::LoadNet() {
  try {
    study_.LoadNet(Grids());
  } catch (const CellError& e) {
    // The cell is recorded and the exception still reaches the caller. The old selection is
    // cleared only after a load that succeeds.
    ShowBadCell(e);
    throw;
  }
  SelectedCell.reset();
  // Not yet connected while the window is created.
  if (picture_ != nullptr) picture_->NetLoaded();
}

void ParameterForm::ShowBadCell(const CellError& error) {
  SelectedCell = CellSelection{error.grid, error.col, error.row};
  ++SelectionRequest;
}

void ParameterForm::SpeedButton1Click() {
  assert(tree_ != nullptr);
  SpeedButton3.Visible = true;
  tree_->Form.Show();
  tree_->ResetTable();
}

void ParameterForm::SpeedButton3Click() {
  assert(simulation_ != nullptr);
  simulation_->Form.Show();
  simulation_->PrepareTables();
}

void ParameterForm::Button1Click() {
  assert(picture_ != nullptr);
  picture_->Form.Show();
}

void ParameterForm::FillSampleNet() {
  WriteSheetToGrids(SampleNetSheet(), StringGrid1, StringGrid2, StringGrid3, StringGrid4);
}

}  // namespace petrilab
