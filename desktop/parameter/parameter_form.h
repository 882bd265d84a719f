#pragma once
// The parameter window (Form1) without a toolkit: the two count edits, the
// four grids of the net and the buttons that lead through a study.

#include <optional>
#include <string>
#include <vector>

#include "net/load_net.h"
#include "net/net_sheet.h"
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

// What the file commands ask the user. The window asks with its dialogs;
// tests answer from a script.
class FileDialogs {
public:
  enum class Answer { Save, Discard, Cancel };
  virtual ~FileDialogs() = default;
  // "Открыть…": the file to open, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFileName() = 0;
  // "Сохранить как…": the file to write, offered as suggestion (a path or
  // empty); nothing when cancelled.
  virtual std::optional<std::string> SaveFileName(const std::string& suggestion) = 0;
  // "Сохранить изменения в <name>?": the file's name, or "образце сети"
  // for the built-in sample, which has none.
  virtual Answer AskSaveChanges(const std::string& name) = 0;
};

// How many files "Недавние файлы" lists.
inline constexpr std::size_t MaxRecentFiles = 8;

class ParameterForm {
public:
  // The constructor runs FormCreate, so the grids hold the sample net and
  // the study's net holds it too.
  explicit ParameterForm(Study& study);

  // The windows that the buttons show; set once all windows exist.
  void Connect(TreeForm& tree, SimulationForm& simulation, PictureForm& picture);

  Window Form{"Задание параметров сети"};
  Button SpeedButton4{"Утвердить"};                 // applies the two counts to the grids
  Button SpeedButton5{"Закрепить Параметры"};       // loads the net from the grids
  Button SpeedButton1{"Построение дерева"};         // opens the tree window
  Button SpeedButton3{"Моделирование", false};      // opens the simulation window; shown by SpeedButton1
  Button Button1{"Показать модель"};                // opens the picture window
  Label Label8{"Таблица дополнительных значений"};  // above StringGrid2
  Label Label9{"Начальная маркировка"};             // above StringGrid1
  Label Label3{"Матрица  DI"};                      // above StringGrid3
  Label Label4{"Матрица DQ"};                       // above StringGrid4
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
  // resized and headed (ShapeNet). No other cell is touched.
  void ApplyNetSize();
  // The same for counts that are not typed, as an opened file's: any size.
  void ShapeNet(int places, int transitions);
  void SpeedButton4Click();  // "Утвердить"
  // "Закрепить Параметры": every cell is checked before the net changes; a
  // bad cell is recorded in SelectedCell and its CellError goes on.
  void SpeedButton5Click();
  void SpeedButton1Click();  // "Построение дерева": reveals "Моделирование", shows the tree window
  void SpeedButton3Click();  // "Моделирование": prepares and shows the simulation window
  void Button1Click();       // "Показать модель"
  // The built-in sample net into the four grids (sized for 11 x 11).
  void FillSampleNet();
  void ClearNetCells();

  // The grids as LoadNetModel reads them.
  NetGrids Grids() const { return {StringGrid1, StringGrid2, StringGrid3, StringGrid4}; }

  // The menu "Файл". Every command that would drop unsaved changes asks
  // first, and "Отмена" leaves everything as it was.
  void SetFileDialogs(FileDialogs& dialogs) { dialogs_ = &dialogs; }
  // "Открыть…": asks, then opens the chosen file.
  void OpenClick();
  // A file from "Недавние файлы" or dropped onto the window: asks, then
  // opens it.
  void OpenAsked(const std::string& path);
  // Opens without asking (the file named at start-up). The file's counts
  // and texts go into the edits and grids, then the net loads as on
  // "Закрепить Параметры". A file that cannot be read changes nothing and
  // throws UserError "<path>: <problem>"; a cell that does not convert is
  // selected as on "Закрепить Параметры" (the grids keep the file's texts,
  // so a half-entered net reopens as it was saved) and named in the
  // UserError after the path.
  void OpenFile(const std::string& path);
  // "Сохранить": into the open file, or as "Сохранить как…" when there is
  // none. Returns whether the cells were written.
  bool SaveClick();
  // "Сохранить как…": the cells as they stand into the chosen file, JSON or
  // PNML by its extension (".json" added to a name without either).
  bool SaveAsClick();
  // "Образец": asks, then the built-in sample net again, as at start.
  void SampleClick();
  // Closing the window or "Выход": whether it may close (asks first).
  bool ConfirmClose() { return ConfirmDiscard(); }

  // The cells as they stand, for the grids' counts, with the open file's
  // names of places and transitions.
  NetSheet CurrentSheet() const;
  // Whether the grids differ from what was last opened or saved.
  bool Modified() const { return CurrentSheet() != savedSheet_; }
  // The open file's name without its folder, or "Образец".
  std::string DocumentName() const;
  // The title: the document's name and "*" while modified; the plain
  // caption for the sample as it came.
  void UpdateCaption();

  // The open file, empty for the sample (or a net not saved yet).
  std::string FilePath;
  // Newest first, at most MaxRecentFiles, each once.
  std::vector<std::string> RecentFiles;
  // The open file's names of places and transitions ([p-1], [t-1]), shown
  // as the headings' tooltips; empty when it has none.
  std::vector<std::string> PlaceNames;
  std::vector<std::string> TransitionNames;

private:
  void LoadNet();
  bool ConfirmDiscard();
  void WriteTo(const std::string& path);
  void AddRecent(const std::string& path);

  Study& study_;
  TreeForm* tree_ = nullptr;
  SimulationForm* simulation_ = nullptr;
  PictureForm* picture_ = nullptr;
  FileDialogs* dialogs_ = nullptr;
  NetSheet savedSheet_;
};

}  // namespace petrilab
