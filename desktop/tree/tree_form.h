#pragma once
// The tree window (Form2) without a toolkit: its table, its button and the
// dialog "Пределы дерева" that sets how far a build goes.

#include <string>

#include "platform/controls.h"
#include "platform/string_grid.h"
#include "study/study.h"

namespace petrilab {

inline constexpr const char* MaxVerticesCaption = "Вершин не более";
inline constexpr const char* MaxMarkingsCaption = "Маркировок не более";

// The limits typed into the two fields of "Пределы дерева" (or kept in the
// program's settings): integers 1..MaxTreeLimit. UserError naming the
// field that is not.
TreeLimits ReadTreeLimits(const std::string& maxVertices, const std::string& maxMarkings);

class TreeForm {
public:
  // The study outlives the form.
  explicit TreeForm(Study& study);

  Window Form{"Дерево достижимости"};
  Button SpeedButton1{"Построить дерево достижимости"};  // builds the tree and shows it in StringGrid1
  // 7 columns, one fixed heading row, no fixed column, not editable.
  StringGrid StringGrid1;
  // Above the table: shown while the table holds a tree of a net that has
  // changed since.
  Label StaleNote{"", false};

  // "Построить дерево достижимости": BuildReachabilityTree within Limits,
  // then ShowTree. A build that stops at a limit still shows the vertices
  // it built before its UserError goes on to the caller.
  void SpeedButton1Click();

  // How far every build goes; the defaults until the user sets others.
  TreeLimits Limits;
  Button LimitsButton{"Пределы…"};
  // The dialog and its two fields.
  Window LimitsDialog{"Пределы дерева"};
  Edit MaxVerticesEdit{"", true, false, MaxVerticesCaption};
  Edit MaxMarkingsEdit{"", true, false, MaxMarkingsCaption};
  // "Пределы…": the fields show the limits in force; the dialog opens.
  void LimitsButtonClick();
  // "OK": the fields read by ReadTreeLimits become the limits and the
  // dialog closes; a field that does not read stops it with the UserError,
  // the limits and the dialog as they were.
  void LimitsOkClick();
  // "Отмена", Esc or closing the dialog: the limits stay.
  void LimitsCancelClick();
  // Rows 1..node count from TreeList; the heading row is not touched.
  void ShowTree();

  // What "Построение дерева" of the parameter window does to this window's
  // table before showing it: headings, column widths, 15 rows, the cells of
  // rows 1..19 emptied. The tree itself is not touched.
  void ResetTable();

  // "Экспорт DOT…": the tree the table shows, as a Graphviz digraph, written
  // whole into path. UserError while the table shows no tree, or naming the
  // path when it cannot be written.
  void ExportDot(const std::string& path) const;
  // That digraph, made when the table was filled; empty while it shows none.
  const std::string& ShownDot() const { return shownDot_; }

  // Told of every change of the study: a tree the table shows stays,
  // marked out of date when its net changed.
  void StudyChanged();

private:
  Study& study_;
  std::string shownDot_;
  Generations shownAt_;
};

}  // namespace petrilab
