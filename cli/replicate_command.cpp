/*
 * Runs many replications of one net's simulation and renders their summary twice, as a JSON
 * document and as a report of lines and tables. ReplicateCommand loads the sheet and builds the
 * tree before it runs anything, because the markings it lists come from that tree. The helpers
 * format one Estimate at a time, Json for the document and Part for a table cell, and both take a
 * flag that drops the interval where no replication visited the marking. A UserError on the way
 * gives a Failure in place of any partial result.
 */
#include "cli/replicate_command.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"
#include "study/replications.h"
#include "study/study.h"

namespace petrilab::cli {

namespace {

using nlohmann::ordered_json;

// An estimate about a marking that no replication visited has no interval:
// its half-width is null in JSON and "-" in the tables.
ordered_json Json(const Estimate& e, bool interval = true) {
  return {{"mean", e.mean}, {"sd", e.sd}, {"ci95", interval ? ordered_json(e.halfWidth95) : ordered_json()}};
}
// A missing estimate is null as a whole, while an unvisited marking keeps its object and has only
// ci95 null.
ordered_json Json(const std::optional<Estimate>& e) { return e ? Json(*e) : ordered_json(); }

ordered_json JsonSquare(const ReplicationSummary& s, const std::vector<std::vector<Estimate>>& values) {
  ordered_json rows = ordered_json::array();
  for (std::size_t a = 0; a < values.size(); ++a) {
    ordered_json out = ordered_json::array();
    // The interval goes when either the row's or the column's marking was never visited: with M2
    // unvisited, all of row 2 and column 2 have a null ci95.
    for (std::size_t b = 0; b < values[a].size(); ++b)
      out.push_back(Json(values[a][b], !s.VisitedByNone(a) && !s.VisitedByNone(b)));
    rows.push_back(std::move(out));
  }
  return rows;
}

// The three parts of an estimate, in the order every table gives them.
constexpr std::array<const char*, 3> Parts = {"среднее", "ско", "±95 %"};
// part is an index into Parts and must stay in step with its order: 0 the mean, 1 the deviation, 2
// the half-width. Only part 2 can turn into "-" here; the other two are printed even for an
// unvisited marking.
std::string Part(const Estimate& e, std::size_t part, bool interval = true) {
  if (part == 2 && !interval) return "-";
  return FloatToStr(part == 0 ? e.mean : part == 1 ? e.sd : e.halfWidth95);
}
// Without an estimate all three parts are "-", not just the half-width.
std::string Part(const std::optional<Estimate>& e, std::size_t part) { return e ? Part(*e, part) : "-"; }

std::string Heading(std::size_t k) { return "M" + std::to_string(k); }

// A square table of markings, once for each part of the estimates.
void SquareTables(Report& report, const std::string& title, const ReplicationSummary& s,
                  const std::vector<std::vector<Estimate>>& values) {
  for (std::size_t part = 0; part < Parts.size(); ++part) {
    // The heading row begins with a blank corner cell above the row headings, so three markings
    // give a table of 4 by 4 cells.
    Rows rows(1, {""});
    for (std::size_t j = 0; j < values.size(); ++j) rows[0].push_back(Heading(j));
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::vector<std::string> row{Heading(i)};
      for (std::size_t j = 0; j < values[i].size(); ++j)
        row.push_back(Part(values[i][j], part, !s.VisitedByNone(i) && !s.VisitedByNone(j)));
      rows.push_back(std::move(row));
    }
    report.push_back(TableSection(title + ": " + Parts[part], std::move(rows)));
  }
}

}  // namespace

CommandOutput ReplicateCommand(const NetSheet& sheet, const ReplicateSettings& settings, const TreeLimits& limits) {
  try {
    Study study(0);
    study.LoadSheet(sheet);
    study.BuildTree(limits);
    ReplicationSettings run;
    // The run options are read after the tree is built, so if both would fail, the user sees the
    // tree's message.
    run.run = settings.Read();
    run.replications = settings.replications;
    run.jobs = settings.jobs;
    run.seed = settings.seed;
    const ReplicationSummary s = RunReplications(study, study.SheetTable(), run, settings.keepGoing, settings.done);

    // n bounds the per-marking loops below, so the summary's statistics, meanStay, steps and
    // unvisited must each hold at least n entries.
    const std::size_t n = static_cast<std::size_t>(study.MarkingCount());
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < n; ++k)
      texts.push_back(MarkingToText(study.Net(), study.Reachable().ReachableMarkings[k]));

    CommandOutput out;
    // ordered_json keeps its keys in the order of insertion, so the order of these assignments is
    // the order of the keys in the output.
    out.json["replications"] = s.replications;
    const bool classic = settings.generator == GeneratorKind::Classic;
    out.json["generator"] = classic ? "classic" : "pcg64";
    out.json["last_marking_index"] = s.LastMarkingIndex;
    out.json["markings"] = texts;
    ordered_json statistics = ordered_json::array();
    for (std::size_t k = 0; k < n; ++k) {
      // The four estimates have no names of their own, only positions. The keys here and
      // StatisticNames below both rely on that order and must change together.
      const auto& m = s.statistics[k];
      const bool interval = !s.VisitedByNone(k);
      statistics.push_back({{"frequency", Json(m[0], interval)},
                            {"residence_time", Json(m[1], interval)},
                            {"return_time", Json(m[2], interval)},
                            {"residence_probability", Json(m[3], interval)},
                            {"mean_stay", Json(s.meanStay[k])},
                            {"unvisited", s.unvisited[k]}});
    }
    out.json["statistics"] = std::move(statistics);
    out.json["transition_counts"] = JsonSquare(s, s.transitionCounts);
    ordered_json steps = ordered_json::array();
    for (std::size_t k = 0; k < n; ++k) steps.push_back(Json(s.steps[k], !s.VisitedByNone(k)));
    out.json["steps"] = std::move(steps);
    out.json["probabilities"] = JsonSquare(s, s.probabilities);

    // Time and step are shown as the text the settings hold, not as the numbers read from it.
    out.report.push_back(LineSection("Задаваемое время", settings.time, true));
    out.report.push_back(LineSection("Шаг моделирования", settings.step, true));
    out.report.push_back(LineSection("Генератор", classic ? "классический" : "PCG64", true));
    out.report.push_back(LineSection("Зерно (--seed)", std::to_string(settings.seed), true));
    out.report.push_back(LineSection("Прогонов", std::to_string(s.replications), true));
    if (classic)
      out.report.push_back(LineSection(
          "Примечание",
          "у классического генератора короткие циклы: прогоны с разных начальных состояний могут проходить общие "
          "отрезки его последовательности и не быть вполне независимыми",
          true));
    // The degrees of freedom are one fewer than the replications: 30 runs give 29.
    out.report.push_back(LineSection("Доверительный интервал",
                                     "95 %, t Стьюдента с " + std::to_string(s.replications - 1) + " степенями свободы",
                                     true));
    const std::string runs = std::to_string(s.replications);
    // The two lists never share a marking: one missed by every run goes to none, one missed by
    // only some runs goes to some with its count, and one visited in every run to neither. With 30
    // runs of which 4 missed M2, some receives "M2 (в 4 из 30)".
    std::string none, some;
    for (std::size_t k = 0; k < n; ++k) {
      if (s.VisitedByNone(k))
        none += (none.empty() ? "" : ", ") + Heading(k);
      else if (s.unvisited[k] > 0)
        some += (some.empty() ? "" : ", ") + Heading(k) + " (в " + std::to_string(s.unvisited[k]) + " из " + runs + ")";
    }
    if (!none.empty())
      out.report.push_back(
          LineSection("Не посещены ни в одном прогоне", none + " (все значения 0, интервала нет: «-»)", true));
    if (!some.empty()) out.report.push_back(LineSection("Не посещены в части прогонов", some, true));

    // The headings come to 2 + 4 * 3 + 3 + 1 = 18 columns: number and marking, three parts of each
    // statistic, three of the mean stay, and the unvisited count. The row loop below must push its
    // cells in this same order, since nothing else ties a cell to its heading.
    Rows stats{{"№", "Маркировка"}};
    constexpr std::array<const char*, 4> StatisticNames = {"Частота", "Суммарное время пребывания",
                                                           "Суммарное время возвращения", "Вероятность пребывания"};
    for (const char* name : StatisticNames)
      for (const char* part : Parts) stats[0].push_back(std::string(name) + ": " + part);
    // Of each replication's residence time per leave: "-" where some
    // replication never left the marking.
    for (const char* part : Parts) stats[0].push_back(std::string("Среднее время пребывания: ") + part);
    stats[0].push_back("Не посещена, прогонов из " + runs);
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<std::string> row{Heading(k), texts[k]};
      for (const Estimate& e : s.statistics[k])
        for (std::size_t part = 0; part < Parts.size(); ++part) row.push_back(Part(e, part, !s.VisitedByNone(k)));
      for (std::size_t part = 0; part < Parts.size(); ++part) row.push_back(Part(s.meanStay[k], part));
      row.push_back(std::to_string(s.unvisited[k]));
      stats.push_back(std::move(row));
    }
    // The statistics rows are ready by now but are added after the frequency tables; the order of
    // these calls is the order of the report's sections.
    SquareTables(out.report, "Частоты", s, s.transitionCounts);
    out.report.push_back(TableSection("Статистика моделирования по вершинам", std::move(stats)));
    // Steps have one estimate per marking, so a single table holds them all: a row for each part,
    // a column for each marking, headed by the bare index rather than "M0".
    Rows stepRows(1, {""});
    for (std::size_t k = 0; k < n; ++k) stepRows[0].push_back(std::to_string(k));
    for (std::size_t part = 0; part < Parts.size(); ++part) {
      std::vector<std::string> row{Parts[part]};
      for (std::size_t k = 0; k < n; ++k) row.push_back(Part(s.steps[k], part, !s.VisitedByNone(k)));
      stepRows.push_back(std::move(row));
    }
    out.report.push_back(TableSection("Число шагов в маркировках", std::move(stepRows)));
    SquareTables(out.report, "Вероятности", s, s.probabilities);
    return out;
  } catch (const UserError& e) {
    // RunInterruptible tells a run stopped by a signal by comparing the error with
    // RunStoppedMessage, so the exception's text has to arrive there unaltered.
    return Failure(e);
  }
}

}  // namespace petrilab::cli
