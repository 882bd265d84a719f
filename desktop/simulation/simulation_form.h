#pragma once
// The simulation window (Form4) without a toolkit: the settings of a run,
// the result tables, the view controls and the hidden hand-over edit.

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "net/load_net.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "sim/simulation.h"
#include "study/study.h"
#include "tables/result_views.h"

namespace petrilab {

class SimulationForm {
public:
  // parameterTable is the table of additional values of the parameter
  // window, read at every run; both it and the study outlive the form.
  SimulationForm(Study& study, const StringGrid& parameterTable);

  // The window that "Построить граф" shows (the graph window's Form).
  void ConnectGraphWindow(Window& graphWindow) { graphWindow_ = &graphWindow; }
  // The window that "Точный анализ" shows.
  void ConnectExactWindow(Window& exactWindow) { exactWindow_ = &exactWindow; }
  // Told of a run that failed on a cell of the parameter window's table, so
  // that the cell can be selected there.
  void ConnectBadCell(std::function<void(const CellError&)> badCell) { badCell_ = std::move(badCell); }

  Window Form{"Моделирование сети Петри"};
  Label Label2{"Таблицы :   Вероятностей переходов и частот нахождения"};  // above StringGrid1
  Label Label1{"Статистика моделирования по вершинам"};                    // above StringGrid2
  Label GroupBox1{"Показать"};                                             // frames the two views
  Label Label3{"Задаваемое время"};                                        // labels SpinEdit1

private:
  SimulationTables tables_;  // before the names the window gives its tables

public:
  // Transition table: marking i is row and column i+1; one fixed row and column.
  StringGrid& StringGrid1 = tables_.transitions;
  // Statistics per marking: 6 columns, one fixed row and column.
  StringGrid& StringGrid2 = tables_.statistics;
  // Steps per marking: column c is marking c; one fixed row, no fixed column.
  StringGrid& StringGrid4 = tables_.steps;

  RadioButton RadioButton1{"Частоты", true, true};        // view: counts in StringGrid1
  RadioButton RadioButton2{"Вероятности", false, false};  // view: per-step probabilities; shown by Button1
  Edit LabeledEdit2{DefaultModelStep, true, false, "Шаг моделирования"};  // the model step of a run and of Button1
  Edit LabeledEdit1{"0", true, true, "Время (подсчитанное)"};             // total residence time, written by Button1
  Button SpeedButton1{"Запуск моделирования"};                            // runs the net
  Button Button1{"Частоты", false};                                       // steps per marking; shown by a run
  Button Button2{"Построить граф", false};                                // shows the graph window; shown by a run
  Button ExactButton{"Точный анализ"};  // shows the window "Точный анализ"
  // The last marking number of the last run, for the graph window.
  Edit Edit1{"0", false, false, ""};
  // "Задаваемое время": the model time a run ends at, 100..10000.
  Edit SpinEdit1{DefaultRunTime, true, false, ""};
  static constexpr int SpinEdit1Min = 100;
  static constexpr int SpinEdit1Max = 10000;
  // "Генератор": the stream the runs draw from, classic (the default) or
  // PCG64; each goes on from where its previous run stopped.
  Choice GeneratorChoice{"Генератор:", {"классический", "PCG64"}, 0};
  GeneratorKind Generator() const {
    return GeneratorChoice.ItemIndex == 1 ? GeneratorKind::Pcg64 : GeneratorKind::Classic;
  }

  // Above the tables: shown while they hold the markings or the results of
  // a net, a tree or a run that the study has replaced since.
  Label StaleNote{"", false};
  // Told of every change of the study. A new list of markings forgets the
  // step counts (below); the tables stay, marked out of date, until
  // "Моделирование" or a run writes them anew.
  void StudyChanged(StudyChange change);

  // After a new tree: when its list of markings differs from the one the
  // tables were prepared for, the step table is emptied and "Время
  // (подсчитанное)" set to "0", so that no step count stands under the
  // heading of another marking. The count and statistics tables are
  // prepared anew by "Моделирование", as before. Returns whether the list
  // differed.
  bool ForgetOldMarkings();

  // What "Моделирование" of the parameter window does before showing this
  // window: the transition and statistics tables sized, headed and emptied
  // for the markings of the last tree build.
  void PrepareTables();

  // "Запуск моделирования": shows "Частоты" and "Построить граф", hands the
  // last marking number over in Edit1, converts the two settings, reads the
  // transition values, runs on the chosen generator, then shows the statistics, empties the step
  // table and resets "Время (подсчитанное)" to "0". progress is called now
  // and then with the model time; returning false cancels. A failed or
  // cancelled run throws UserError and leaves every table as it was.
  void SpeedButton1Click(const RunProgress& progress = {});
  // The results of the last run into the tables; checks "Частоты" first.
  // Tables prepared for another list of markings (the tree was built again
  // since "Моделирование") are prepared anew first, so every count stands
  // under the heading of its own marking.
  void ShowStatistics();

  // The handlers of the two views and of the two buttons.
  void RadioButton1Click();  // counts of the last run into the transition table
  void RadioButton2Click();  // the transition table into per-step probabilities
  void Button1Click();       // "Частоты": steps per marking and the total time
  void Button2Click();       // "Построить граф": shows the graph window
  void ExactButtonClick();   // "Точный анализ": shows its window

  // Checking a radio button, by the user or by code: unchecks the other and
  // runs the button's handler only when it was not checked before. When
  // "Вероятности" fails (it then changes no cell), "Частоты" stays checked.
  void CheckRadioButton1();
  void CheckRadioButton2();

private:
  void ClearStepTable();
  bool PreparedForTheseMarkings() const;
  void MarkIfOutdated();

  Study& study_;
  const StringGrid& parameterTable_;
  Window* graphWindow_ = nullptr;
  Window* exactWindow_ = nullptr;
  std::function<void(const CellError&)> badCell_;
  // The markings (and the place count of their texts) the tables were last
  // prepared for; none before the first "Моделирование".
  ReachableSet preparedFor_;
  int preparedPlaces_ = -1;
  // What the tables show was made at shownAt_, from the study's parts up to
  // shownUpTo_ (the tree for tables just prepared, the run for results);
  // nothing before the first "Моделирование".
  std::optional<Generations> shownAt_;
  StudyChange shownUpTo_ = StudyChange::Tree;
};

// Column widths of the statistics table, set by every "Моделирование".
inline constexpr std::array<int, StatisticsColumns> StatisticsColumnWidths = {35, 200, 50, 150, 150, 150};
// Column widths of the step table, columns 0..29.
inline constexpr std::array<int, 30> StepTableColumnWidths = {55, 64, 61, 57, 60, 62, 64, 61, 60, 59,
                                                              58, 54, 65, 60, 60, 59, 53, 55, 56, 53,
                                                              54, 47, 64, 64, 64, 64, 64, 64, 64, 64};

}  // namespace petrilab
