/*
 * Keeps the net on screen in four grids and two count edits, and moves it between three places: a
 * NetSheet read from or written to a file, the grids, and the study's own net. ShapeNet sets the
 * sizes, WriteSheetToGrids fills the cells, and LoadNet then hands the grids to the study, the
 * step that can fail on a bad cell. savedSheet_ is the snapshot that Modified compares with, so it
 * is taken once cells and names are in place. Connect and SetFileDialogs must come before the
 * commands that use those windows and dialogs.
 */
#include "desktop/parameter/parameter_form.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <string>

#include "desktop/picture/picture_form.h"
#include "desktop/simulation/simulation_form.h"
#include "desktop/tree/tree_form.h"
#include "net/limits.h"
#include "net/net_io.h"
#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

static_assert(MaxPlaces == MaxTransitions, "one message names one bound for both counts");
const std::string CountRangeMessage = "Количество мест и переходов должно быть от 1 до " + IntToStr(MaxPlaces);

std::string Heading(const char* prefix, int number) { return prefix + IntToStr(number); }

const std::string BaseCaption = "Задание параметров сети";

// A file's names for the counts the grids have now ("" past the file's).
std::vector<std::string> NamesFor(std::vector<std::string> names, int count) {
  // An empty list means no names and stays empty. Three names for five places get two empty
  // strings; for two places the third is cut off.
  if (!names.empty()) names.resize(static_cast<std::size_t>(count));
  return names;
}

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
  // Taken after FormCreate has filled the grids, so the sample counts as unmodified at start.
  savedSheet_ = CurrentSheet();
}

void ParameterForm::Connect(TreeForm& tree, SimulationForm& simulation, PictureForm& picture) {
  tree_ = &tree;
  simulation_ = &simulation;
  picture_ = &picture;
}

void ParameterForm::FormCreate() {
  // The edits start at 11 and 11, which gives the grids the size the sample net is written for.
  ApplyNetSize();
  StringGrid2.SetColWidth(0, 100);
  for (int row = 1; row <= TableRows; ++row)
    StringGrid2.SetCell(0, row, TableRowCaptions[static_cast<std::size_t>(row - 1)]);
  FillSampleNet();
  LoadNet();
}

void ParameterForm::ApplyNetSize() {
  // Both counts are checked before either changes anything.
  const int n = FieldToInt(LabeledEdit1.LabelCaption, LabeledEdit1.Text);
  const int m = FieldToInt(LabeledEdit2.LabelCaption, LabeledEdit2.Text);
  if (n < 1 || n > MaxPlaces || m < 1 || m > MaxTransitions) throw UserError(CountRangeMessage);
  ShapeNet(n, m);
}

// Sets the study's size, then sizes and heads the grids. Places are the columns of the matrices
// and transitions their rows, so 3 places and 5 transitions give 4 columns by 6 rows, one of each
// for headings. The marking grid has no heading column, so P1 sits in its column 0. Callers that
// bring in another net must clear the old cells themselves.
void ParameterForm::ShapeNet(int n, int m) {
  study_.SetNetSize(n, m);

  StringGrid1.SetColCount(n);
  StringGrid2.SetColCount(m + 1);
  for (StringGrid* matrix : {&StringGrid3, &StringGrid4}) {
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
  // The error is passed on after the cell is recorded, so the selection is cleared and the picture
  // told only when the study took the net.
  try {
    study_.LoadNet(Grids());
  } catch (const CellError& e) {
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

void ParameterForm::ClearNetCells() {
  // A net read whole replaces the one before it, hidden cells too: growing
  // the counts later must not bring back the cells of another net.
  for (StringGrid* grid : {&StringGrid1, &StringGrid2, &StringGrid3, &StringGrid4}) grid->ClearCells();
}

void ParameterForm::FillSampleNet() {
  WriteSheetToGrids(SampleNetSheet(), StringGrid1, StringGrid2, StringGrid3, StringGrid4);
}

NetSheet ParameterForm::CurrentSheet() const {
  // The counts come from the grids, not from the edits: a number typed but not yet applied reaches
  // neither a saved file nor Modified. The table's first column holds captions, hence the minus
  // one below.
  const int places = StringGrid1.ColCount();
  const int transitions = StringGrid2.ColCount() - 1;
  NetSheet sheet = ReadSheetFromGrids(places, transitions, StringGrid1, StringGrid2, StringGrid3, StringGrid4);
  // Works on a copy. PlaceNames keeps the file's whole list, so the names come back when the
  // counts shrink and grow again.
  sheet.placeNames = NamesFor(PlaceNames, places);
  sheet.transitionNames = NamesFor(TransitionNames, transitions);
  return sheet;
}

std::string ParameterForm::DocumentName() const {
  return FilePath.empty() ? "Образец" : std::filesystem::path(FilePath).filename().string();
}

void ParameterForm::UpdateCaption() {
  const bool modified = Modified();
  // A changed net.json gives "net.json* — Задание параметров сети", and the changed sample
  // "Образец* — Задание параметров сети".
  Form.Caption =
      FilePath.empty() && !modified ? BaseCaption : DocumentName() + (modified ? "*" : "") + " — " + BaseCaption;
}

bool ParameterForm::ConfirmDiscard() {
  if (!Modified()) return true;
  assert(dialogs_ != nullptr);
  switch (dialogs_->AskSaveChanges(FilePath.empty() ? "образце сети" : DocumentName())) {
    case FileDialogs::Answer::Save:
      // Cancelling the file dialog of the save also returns false, so the caller does not go on
      // and drop the cells.
      return SaveClick();
    case FileDialogs::Answer::Discard:
      return true;
    case FileDialogs::Answer::Cancel:
      return false;
  }
  return false;
}

void ParameterForm::OpenClick() {
  if (!ConfirmDiscard()) return;
  assert(dialogs_ != nullptr);
  if (const std::optional<std::string> path = dialogs_->OpenFileName()) OpenFile(*path);
}

void ParameterForm::OpenAsked(const std::string& path) {
  if (ConfirmDiscard()) OpenFile(path);
}

void ParameterForm::OpenFile(const std::string& path) {
  // Read whole first: a file that does not read leaves everything as it was.
  const NetSheet sheet = ReadNetFile(path, AnyNetSize);
  LabeledEdit1.Text = IntToStr(sheet.places);
  LabeledEdit2.Text = IntToStr(sheet.transitions);
  // Takes the counts straight from the sheet, because ApplyNetSize would refuse a file with more
  // than MaxPlaces places.
  ShapeNet(sheet.places, sheet.transitions);
  ClearNetCells();
  WriteSheetToGrids(sheet, StringGrid1, StringGrid2, StringGrid3, StringGrid4);
  PlaceNames = sheet.placeNames;
  TransitionNames = sheet.transitionNames;
  FilePath = path;
  // CurrentSheet includes the names, so they are set before this snapshot. It is taken before
  // LoadNet, so a file whose net fails to load still counts as unmodified.
  savedSheet_ = CurrentSheet();
  AddRecent(path);
  UpdateCaption();
  try {
    LoadNet();
  } catch (const CellError& e) {
    // The grids hold the file, the study the net before it: what was made
    // from that net no longer belongs to the net on screen.
    study_.NetReplacedOnScreen();
    throw UserError(path + ": " + e.what());
  }
}

bool ParameterForm::SaveClick() {
  if (FilePath.empty()) return SaveAsClick();
  WriteTo(FilePath);
  return true;
}

bool ParameterForm::SaveAsClick() {
  assert(dialogs_ != nullptr);
  std::optional<std::string> path = dialogs_->SaveFileName(FilePath);
  if (!path || path->empty()) return false;
  // "net" becomes "net.json", and "net.txt" becomes "net.txt.json".
  if (!HasNetFileExtension(*path)) *path += ".json";
  WriteTo(*path);
  return true;
}

void ParameterForm::WriteTo(const std::string& path) {
  const NetSheet sheet = CurrentSheet();
  try {
    WriteNetFile(path, sheet);
  } catch (const CellError& e) {
    ShowBadCell(e);  // a cell PNML cannot hold
    throw UserError(path + ": " + e.what());
  }
  // Reached only once the file is written: after a failed write the path, the snapshot and the
  // recent files are as before.
  FilePath = path;
  savedSheet_ = sheet;
  AddRecent(path);
  UpdateCaption();
}

void ParameterForm::SampleClick() {
  if (!ConfirmDiscard()) return;
  // ApplyNetSize reads the edits, so they must hold the sample's counts first.
  LabeledEdit1.Text = "11";
  LabeledEdit2.Text = "11";
  ApplyNetSize();
  ClearNetCells();
  FillSampleNet();
  PlaceNames.clear();
  TransitionNames.clear();
  FilePath.clear();
  savedSheet_ = CurrentSheet();
  UpdateCaption();
  LoadNet();
}

void ParameterForm::AddRecent(const std::string& path) {
  // Removing the path first keeps it from being listed twice: opening b from [a, b] gives [b, a].
  // Paths are compared as plain text.
  RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), path), RecentFiles.end());
  RecentFiles.insert(RecentFiles.begin(), path);
  if (RecentFiles.size() > MaxRecentFiles) RecentFiles.resize(MaxRecentFiles);
}

}  // namespace petrilab
