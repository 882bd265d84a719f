#pragma once
// The window "Точный анализ" without a toolkit: its own settings of the
// replications, a table per marking of the exact values beside the
// simulated ones, and the data of its chart.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/string_grid.h"
#include "study/replications.h"
#include "study/study.h"

namespace petrilab {

class ExactForm {
public:
  // parameterTable is the parameter window's table of additional values,
  // read at every comparison; both it and the study outlive the form.
  ExactForm(Study& study, const StringGrid& parameterTable);

  Window Form{"Точный анализ"};
  // PCG64 by default: the classic stream's bias shows at these lengths.
  Choice GeneratorChoice{"Генератор:", {"классический", "PCG64"}, 1};
  Edit ReplicationsEdit{"30", true, false, "Прогонов"};
  Edit TimeEdit{"10000", true, false, "Задаваемое время"};
  Edit SeedEdit{"1", true, false, "Зерно"};
  Button CompareButton{"Сравнить"};
  Label Note{""};
  // Above the table and the chart: shown while they hold the values of a
  // net or a list of markings that the study has replaced since.
  Label StaleNote{"", false};

  // Per marking: "№", "Маркировка", then for the probability, the mean stay
  // and the mean return: exact, simulated mean, 95 % half-width, relative
  // error. One fixed row and column.
  static constexpr int Columns = 14;
  StringGrid Table{Columns, 2, 1, 1};
  // What a cell of Table shows: its number to 6 significant digits (the
  // table keeps all of them, for copies and exports); headings, markings
  // and "-" as they are.
  static std::string ShownText(int col, int row, const std::string& text);

  // What the chart draws: per marking the exact probability and the
  // simulated mean with its half-width; empty before the first comparison.
  struct ChartPoint {
    double exact = 0, mean = 0, ci95 = 0;
  };
  std::vector<ChartPoint> Chart;

  // A comparison in three steps, so that the middle one can run away from
  // the window's thread: the settings read (throws UserError naming the
  // field), the work (the exact solution, then the replications; no control
  // is touched), the tables and the chart written from its result.
  struct Job {
    ReplicationSettings settings;
    Generations madeAt;  // the study when the settings were read
  };
  struct Outcome {
    ExactSolution exact;
    ReplicationSummary simulated;
    Generations madeAt;
  };
  Job Prepare() const;
  Outcome Compute(const Job& job, const ReplicationKeepGoing& keepGoing = {}, const ReplicationDone& done = {}) const;
  void Show(const Outcome& outcome);
  // All three at once; a comparison stopped by keepGoing ends as
  // ShowCancelled, then throws as a stopped run does.
  void CompareButtonClick(const ReplicationKeepGoing& keepGoing = {});
  // A comparison the user stopped: the tables keep the earlier results, and
  // the note says they are of the earlier comparison, whatever the edits
  // show now.
  void ShowCancelled();

  // Told of every change of the study. The simulation window's runs are
  // not this window's: only a new net or list of markings outdates it.
  void StudyChanged();

private:
  std::string resultsNote_;  // the note of the results shown
  Study& study_;
  const StringGrid& parameterTable_;
  std::optional<Generations> shownAt_;
};

}  // namespace petrilab
