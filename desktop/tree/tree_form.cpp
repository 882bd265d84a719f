/*
 * Runs the tree window's logic without calling a toolkit: checks typed limits, has the study build
 * a tree within them, fills the table and keeps a Graphviz text of the tree shown. That text
 * doubles as the sign that a tree is on show: while it is empty there is no outdated note and
 * export refuses. The change counters saved beside it let StudyChanged tell whether the net has
 * moved on since.
 */
#include "desktop/tree/tree_form.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/convert.h"
#include "platform/error.h"
#include "platform/file_replace.h"
#include "tree/tree_dot.h"
#include "tree/tree_table.h"

namespace petrilab {

namespace {
constexpr int InitialRows = 15;

// A field's text as a limit: decimal digits only, 1..MaxTreeLimit.
int ReadLimit(const char* caption, const std::string& text) {
  // The length test keeps std::stoi within int, as eight digits give at most 99999999. Empty text,
  // a sign, a space or a ninth digit leaves value at 0, which the range test below rejects; 007
  // reads as 7.
  const bool digits = !text.empty() && text.size() <= 8 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int value = digits ? std::stoi(text) : 0;
  if (value < 1 || value > MaxTreeLimit)
    throw UserError(std::string(caption) + ": нужно целое число от 1 до " + IntToStr(MaxTreeLimit) + ", а не '" + text +
                    "'");
  return value;
}
constexpr int ResetRows = 19;
constexpr std::array<int, TreeTableColumns> ResetWidths = {25, 50, 50, 0, 125, 0, 100};  // 0: default
}  // namespace

TreeLimits ReadTreeLimits(const std::string& maxVertices, const std::string& maxMarkings) {
  TreeLimits limits;
  limits.maxVertices = ReadLimit(MaxVerticesCaption, maxVertices);
  limits.maxMarkings = ReadLimit(MaxMarkingsCaption, maxMarkings);
  return limits;
}

TreeForm::TreeForm(Study& study) : StringGrid1(TreeTableColumns, InitialRows, 0, 1), study_(study) {
  StringGrid1.SetDefaultColWidth(190);
  StringGrid1.SetEditable(false);
}

void TreeForm::SpeedButton1Click() {
  try {
    study_.BuildTree(Limits);
  } catch (const UserError&) {
    ShowTree();
    throw;
  }
  ShowTree();
}

void TreeForm::LimitsButtonClick() {
  MaxVerticesEdit.Text = IntToStr(Limits.maxVertices);
  MaxMarkingsEdit.Text = IntToStr(Limits.maxMarkings);
  LimitsDialog.Show();
}

void TreeForm::LimitsOkClick() {
  // Both fields are read before the assignment, so a bad second field cannot leave just the first
  // limit changed.
  Limits = ReadTreeLimits(MaxVerticesEdit.Text, MaxMarkingsEdit.Text);
  LimitsDialog.Close();
}

void TreeForm::LimitsCancelClick() { LimitsDialog.Close(); }

void TreeForm::ShowTree() {
  petrilab::ShowTree(study_.Net(), study_.Tree(), StringGrid1);
  // Made now, so that it is the table's tree even if the net changes later.
  shownDot_ = study_.Tree().TreeList().empty() ? std::string() : TreeToDot(study_.Net(), study_.Tree());
  // Saved with every new shownDot_, because StudyChanged measures from here; an older mark could
  // flag a fresh tree as outdated.
  shownAt_ = study_.Changes();
  StudyChanged();
}

void TreeForm::StudyChanged() {
  const auto change = shownDot_.empty() ? std::nullopt : ChangeSince(shownAt_, study_.Changes(), StudyChange::Net);
  StaleNote.Caption = change ? OutdatedNote(*change) : "";
  StaleNote.Visible = change.has_value();
}

void TreeForm::ResetTable() {
  for (int col = 0; col < TreeTableColumns; ++col)
    StringGrid1.SetCell(col, 0, TreeTableHeadings[static_cast<std::size_t>(col)]);
  // Columns 3 and 5 have a zero in ResetWidths, so they are skipped and keep the width they
  // already have.
  for (int col = 0; col < TreeTableColumns; ++col)
    if (ResetWidths[static_cast<std::size_t>(col)] > 0)
      StringGrid1.SetColWidth(col, ResetWidths[static_cast<std::size_t>(col)]);
  StringGrid1.SetRowCount(InitialRows);
  for (int col = 0; col < TreeTableColumns; ++col)
    for (int row = 1; row <= ResetRows; ++row) StringGrid1.SetCell(col, row, "");
  shownDot_.clear();
  StudyChanged();
}

void TreeForm::ExportDot(const std::string& path) const {
  if (shownDot_.empty()) throw UserError("Дерево не построено: сначала «" + SpeedButton1.Caption + "»");
  ReplaceFile(path, shownDot_);
}

}  // namespace petrilab
