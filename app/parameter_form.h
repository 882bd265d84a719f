#pragma once
// The parameter window (Form1) without a toolkit: the two count edits, the
// four grids of the net and the buttons that lead through a study.

#include <optional>

#include "net/load_net.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "study/study.h"

namespace petrilab {

class TreeForm;
class SimulationForm;
class PictureForm;

// A cell that a failed load asks the window to select.
struct CellSelection {
  NetGridId grid;
  int col;
  int row;
};

class ParameterForm {
public:
  // The constructor runs FormCreate, so the grids hold the sample net and
  // the study's net holds it too.
  explicit ParameterForm(Study& study);

  // The windows that the buttons show; set once all windows exist.
  void Connect(TreeForm& tree, SimulationForm& simulation, PictureForm& picture);

  Window Form{"Задание параметров сети"};
  Button SpeedButton4{"Утвердить"};
  Button SpeedButton5{"Закрепить Параметры"};
  Button SpeedButton1{"Построение дерева"};
  Button SpeedButton3{"Моделирование", false};
  Button Button1{"Показать модель"};
  Label Label8{"Таблица дополнительных значений"};
  Label Label9{"Начальная маркировка"};
  Label Label3{"Матрица  DI"};
  Label Label4{"Матрица DQ"};
  // Number of places, then number of transitions.
  Edit LabeledEdit1{"11", true, false, "Количество строк"};
  Edit LabeledEdit2{"11", true, false, "Количество столбцов"};

  StringGrid StringGrid1;  // initial marking: row 0 "P1".., row 1 the tokens
  StringGrid StringGrid2;  // table of additional values: column t, rows 1..7
  StringGrid StringGrid3;  // DI: cell (p, t)
  StringGrid StringGrid4;  // DQ: cell (p, t)

  // The cell of the last load or run that failed, cleared by a load that
  // succeeds; SelectionRequest counts the failures, so that the window
  // selects the cell again after each one, even the same cell.
  std::optional<CellSelection> SelectedCell;
  int SelectionRequest = 0;
  // A failure in a cell of these grids (here or in a run of the simulation
  // window): the cell becomes the one to select.
  void ShowBadCell(const CellError& error);

  // Window creation: sizes the grids for the two edits, writes the row
  // captions, fills the sample net and loads it.
  void FormCreate();
  // Both counts are read and checked (integers in 1..20) before anything
  // changes; then the counts go into the net at once and the grids are
  // resized and headed. No other cell is touched.
  void ApplyNetSize();
  void SpeedButton4Click();  // "Утвердить"
  // "Закрепить Параметры": every cell is checked before the net changes; a
  // bad cell is recorded in SelectedCell and its CellError goes on.
  void SpeedButton5Click();
  void SpeedButton1Click();  // "Построение дерева": reveals "Моделирование", shows the tree window
  void SpeedButton3Click();  // "Моделирование": prepares and shows the simulation window
  void Button1Click();       // "Показать модель"
  // The built-in sample net into the four grids (sized for 11 x 11).
  void FillSampleNet();

  // The grids as LoadNetModel reads them.
  NetGrids Grids() const { return {StringGrid1, StringGrid2, StringGrid3, StringGrid4}; }

private:
  void LoadNet();

  Study& study_;
  TreeForm* tree_ = nullptr;
  SimulationForm* simulation_ = nullptr;
  PictureForm* picture_ = nullptr;
};

}  // namespace petrilab
