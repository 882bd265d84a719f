/*
 * Runs the tree and simulate commands on a Study and gathers their results twice, as report
 * sections for text and CSV and as a JSON document, and supplies the net sheets they start from.
 * Both commands load the sheet, build the tree, let the table helpers produce cell texts, and copy
 * those texts into the two outputs. Engine errors arrive as UserError and come back as a
 * CommandOutput with its error set, while an unreadable net file leaves ReadNetSheet as a
 * NetFileError.
 */
#include "cli/commands.h"

#include <cstdio>

#include "graph/markov_run.h"
#include "net/limits.h"
#include "net/net_file.h"
#include "net/net_io.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/string_grid.h"
#include "study/study.h"
#include "tables/result_views.h"
#include "tree/tree_table.h"

namespace petrilab::cli {

namespace {

using nlohmann::ordered_json;

// Cells [0, cols) x [0, rows) of a grid, row by row.
Rows GridRows(const StringGrid& grid, int firstRow, int rows, int cols) {
  Rows out;
  for (int r = firstRow; r < firstRow + rows; ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < cols; ++c) row.push_back(grid.Cell(c, r));
    out.push_back(std::move(row));
  }
  return out;
}

ordered_json Markings(const NetModel& net, const ReachableSet& reachable) {
  ordered_json list = ordered_json::array();
  // LastMarkingIndex is itself a valid index, hence <=: a value of 4 lists 5 markings, and a
  // negative one gives an empty array.
  for (int i = 0; i <= reachable.LastMarkingIndex; ++i)
    list.push_back(MarkingToText(net, reachable.ReachableMarkings[static_cast<std::size_t>(i)]));
  return list;
}

// Drops the leading heading rows and columns. A 4 x 4 table taken from (1, 1) leaves 3 x 3 values.
// Each row used must have at least firstCol cells, or the iterator would run past its end.
ordered_json Values(const Rows& rows, std::size_t firstRow, std::size_t firstCol) {
  ordered_json out = ordered_json::array();
  for (std::size_t r = firstRow; r < rows.size(); ++r)
    out.push_back(std::vector<std::string>(rows[r].begin() + static_cast<std::ptrdiff_t>(firstCol), rows[r].end()));
  return out;
}

// All 17 digits, so that --state repeats a clock-seeded run exactly; the
// decimal comma of every other real.
std::string StateText(double state) {
  // 32 bytes suffice: a sign, 17 digits, a point and an exponent such as e-308 take 24 characters
  // and the terminator one more. 0.5 becomes "0,5", and 0.1 becomes "0,10000000000000001".
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", state);
  std::string text = buffer;
  for (char& ch : text)
    if (ch == '.') ch = ',';
  return text;
}

}  // namespace

CommandOutput Failure(const std::string& message) {
  CommandOutput out;
  out.error = message;
  out.json["error"] = message;
  return out;
}

CommandOutput Failure(const UserError& error) {
  CommandOutput out = Failure(error.what());
  out.where = error.Where();
  // The key is left out of the document when the error carries no position.
  if (!out.where.empty()) out.json["where"] = out.where;
  return out;
}

NetSheet ReadNetSheet(const std::string& path) {
  if (path.empty()) return SampleNetSheet();
  try {
    return ReadNetFile(path, AnyNetSize);
  } catch (const UserError& e) {
    // The commands below treat UserError as a failed study, so an unreadable file gets a type of
    // its own here, with the message kept.
    throw NetFileError(e.what());
  }
}

CommandOutput TreeCommand(const NetSheet& sheet, const TreeLimits& limits) {
  CommandOutput out;
  try {
    Study study(0);
    study.LoadSheet(sheet);
    // Only the build has this inner handler. An error from LoadSheet goes to the outer one, which
    // returns the message without tables, whereas a build cut short goes on to list its vertices.
    try {
      study.BuildTree(limits);
    } catch (const UserError& e) {
      // The vertices built before the limit are shown all the same.
      out.error = e.what();
    }
    Rows rows{{TreeTableHeadings.begin(), TreeTableHeadings.end()}};
    const auto& nodes = study.Tree().TreeList();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Vertices are numbered from 1, while the list is indexed from 0.
      const auto cells = TreeRowCells(study.Net(), nodes[i], static_cast<int>(i) + 1);
      rows.emplace_back(cells.begin(), cells.end());
    }
    // Row 0 holds the headings, which the JSON leaves out. The document must be filled before rows
    // is moved into the report below.
    out.json["vertices"] = Values(rows, 1, 0);
    out.json["last_marking_index"] = study.Reachable().LastMarkingIndex;
    out.json["markings"] = Markings(study.Net(), study.Reachable());
    if (out.error) out.json["error"] = *out.error;
    out.report.push_back(TableSection("Дерево достижимости", std::move(rows)));
  } catch (const UserError& e) {
    return Failure(e.what());
  }
  return out;
}

RunSettings RunOptions::Read() const {
  RunSettings settings = ReadRunSettings(time, step);
  // ReadRunSettings is given only the two texts, so the limit and the generator are added to its
  // result.
  settings.maxFirings = maxFirings;
  settings.generator = generator;
  return settings;
}

CommandOutput SimulateCommand(const NetSheet& sheet, const SimulateSettings& settings, const TreeLimits& limits) {
  try {
    Study study(settings.uniformState, settings.pcgSeed);
    study.LoadSheet(sheet);
    study.BuildTree(limits);

    // "Запуск моделирования", then "Частоты" and "Вероятности", as in the window.
    RunProgress progress;
    // Without a callback progress stays empty. The wrapper adds the number of firings to the model
    // time and holds references to settings and study, both of which outlive the Simulate call.
    if (settings.progress)
      progress = [&](double modelTime) { return settings.progress(modelTime, study.Runner().FiringsSoFar()); };
    const RunSettings run = settings.Read();
    study.Simulate(run, progress);
    const RunTables numbers = study.Tables(run.step);

    // The cells, as the window's tables show them.
    const int n = numbers.markings;
    // The transition and statistics grids have a heading row and, for transitions, a heading
    // column: 3 markings make a 4 x 4 transition grid.
    SimulationTables tables;
    PrepareSimulationTables(study.Net(), study.Reachable(), tables.transitions, tables.statistics);
    WriteTransitionCounts(study.Runner().Result(), tables.transitions);
    WriteStatistics(study.Runner().Result(), tables.statistics);
    // Copied now because WriteProbabilities reuses the same grid further down; taken later, these
    // rows would hold probabilities instead of counts.
    const Rows counts = GridRows(tables.transitions, 0, n + 1, n + 1);
    const Rows stats = GridRows(tables.statistics, 0, n + 1, StatisticsColumns);
    const std::string computedTime = WriteStepCounts(numbers.steps, tables.steps);
    WriteProbabilities(numbers.probabilities, n, tables.transitions);
    // Two rows without a heading column; row 1 carries the values, and it alone goes into the JSON
    // as steps.
    const Rows stepRows = GridRows(tables.steps, 0, 2, n);
    const Rows probabilities = GridRows(tables.transitions, 0, n + 1, n + 1);

    CommandOutput out;
    out.json["last_marking_index"] = study.Reachable().LastMarkingIndex;
    out.json["markings"] = Markings(study.Net(), study.Reachable());
    out.json["transition_counts"] = Values(counts, 1, 1);
    out.json["statistics"] = Values(stats, 1, 0);
    out.json["steps"] = stepRows[1];
    out.json["computed_time"] = computedTime;
    out.json["probabilities"] = Values(probabilities, 1, 1);

    // The settings head the text for people; CSV and JSON hold the five tables.
    out.report.push_back(LineSection("Задаваемое время", settings.time, true));
    out.report.push_back(LineSection("Шаг моделирования", settings.step, true));
    // What repeats the run: --state U for the classic stream, --generator
    // pcg64 --seed N for PCG64.
    if (settings.generator == GeneratorKind::Pcg64) {
      out.report.push_back(LineSection("Генератор", "PCG64", true));
      out.report.push_back(
          LineSection("Начальное состояние генератора", "pcg64(" + std::to_string(settings.pcgSeed) + ", 0)", true));
    } else {
      out.report.push_back(LineSection("Начальное состояние генератора", StateText(settings.uniformState), true));
    }
    out.report.push_back(TableSection("Частоты", counts));
    out.report.push_back(TableSection("Статистика моделирования по вершинам", stats));
    out.report.push_back(TableSection("Число шагов в маркировках", stepRows));
    out.report.push_back(LineSection("Время (подсчитанное)", computedTime));
    out.report.push_back(TableSection("Вероятности", probabilities));
    // Reached only by a run that finished; after a failure graph stays empty.
    out.graph =
        MakeMarkovRun(study.Reachable().LastMarkingIndex, study.Runner().Result(), study.Net(), study.Reachable());
    return out;
  } catch (const UserError& e) {
    // This overload keeps the place where the run stopped. Anything already put into out is
    // dropped with it.
    return Failure(e);
  }
}

std::string SampleCommand() { return NetSheetToJson(SampleNetSheet()); }

}  // namespace petrilab::cli
