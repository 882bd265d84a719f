#include "cli/replicate_command.h"

#include <array>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"
#include "study/replications.h"
#include "study/study.h"

namespace petrilab::cli {

namespace {

using nlohmann::ordered_json;

ordered_json Json(const Estimate& e) { return {{"mean", e.mean}, {"sd", e.sd}, {"ci95", e.ci95}}; }

ordered_json JsonSquare(const std::vector<std::vector<Estimate>>& values) {
  ordered_json rows = ordered_json::array();
  for (const auto& row : values) {
    ordered_json out = ordered_json::array();
    for (const Estimate& e : row) out.push_back(Json(e));
    rows.push_back(std::move(out));
  }
  return rows;
}

// The three parts of an estimate, in the order every table gives them.
constexpr std::array<const char*, 3> Parts = {"среднее", "ско", "±95 %"};
double Part(const Estimate& e, std::size_t part) { return part == 0 ? e.mean : part == 1 ? e.sd : e.ci95; }

std::string Heading(std::size_t k) { return "M" + std::to_string(k); }

// A square table of markings, once for each part of the estimates.
void SquareTables(Report& report, const std::string& title, const std::vector<std::vector<Estimate>>& values) {
  for (std::size_t part = 0; part < Parts.size(); ++part) {
    Rows rows(1, {""});
    for (std::size_t j = 0; j < values.size(); ++j) rows[0].push_back(Heading(j));
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::vector<std::string> row{Heading(i)};
      for (const Estimate& e : values[i]) row.push_back(FloatToStr(Part(e, part)));
      rows.push_back(std::move(row));
    }
    report.push_back(TableSection(title + ": " + Parts[part], std::move(rows)));
  }
}

}  // namespace

CommandOutput ReplicateCommand(const NetSheet& sheet, const ReplicateSettings& settings) {
  try {
    Study study(0);
    study.LoadSheet(sheet);
    study.BuildTree();
    ReplicationSettings run;
    run.run = {settings.time, settings.step, settings.maxFirings, settings.generator};
    run.replications = settings.replications;
    run.jobs = settings.jobs;
    run.seed = settings.seed;
    const ReplicationSummary s = RunReplications(study, study.SheetTable(), run, settings.keepGoing, settings.done);

    const std::size_t n = static_cast<std::size_t>(study.MarkingCount());
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < n; ++k) texts.push_back(MarkingToText(study.Net, study.Reachable.ReachableMarkings[k]));

    CommandOutput out;
    out.json["replications"] = s.replications;
    const bool classic = settings.generator == GeneratorKind::Classic;
    out.json["generator"] = classic ? "classic" : "pcg64";
    out.json["last_marking_index"] = s.LastMarkingIndex;
    out.json["markings"] = texts;
    ordered_json statistics = ordered_json::array();
    for (const auto& m : s.statistics)
      statistics.push_back({{"frequency", Json(m[0])},
                            {"residence_time", Json(m[1])},
                            {"return_time", Json(m[2])},
                            {"residence_probability", Json(m[3])}});
    out.json["statistics"] = std::move(statistics);
    out.json["transition_counts"] = JsonSquare(s.transitionCounts);
    ordered_json steps = ordered_json::array();
    for (const Estimate& e : s.steps) steps.push_back(Json(e));
    out.json["steps"] = std::move(steps);
    out.json["probabilities"] = JsonSquare(s.probabilities);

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
    out.report.push_back(LineSection("Доверительный интервал",
                                     "95 %, t Стьюдента с " + std::to_string(s.replications - 1) + " степенями свободы",
                                     true));

    Rows stats{{"№", "Маркировка"}};
    constexpr std::array<const char*, 4> StatisticNames = {"Частота", "Суммарное время пребывания",
                                                           "Суммарное время возвращения", "Вероятность пребывания"};
    for (const char* name : StatisticNames)
      for (const char* part : Parts) stats[0].push_back(std::string(name) + ": " + part);
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<std::string> row{Heading(k), texts[k]};
      for (const Estimate& e : s.statistics[k])
        for (std::size_t part = 0; part < Parts.size(); ++part) row.push_back(FloatToStr(Part(e, part)));
      stats.push_back(std::move(row));
    }
    SquareTables(out.report, "Частоты", s.transitionCounts);
    out.report.push_back(TableSection("Статистика моделирования по вершинам", std::move(stats)));
    Rows stepRows(1, {""});
    for (std::size_t k = 0; k < n; ++k) stepRows[0].push_back(std::to_string(k));
    for (std::size_t part = 0; part < Parts.size(); ++part) {
      std::vector<std::string> row{Parts[part]};
      for (const Estimate& e : s.steps) row.push_back(FloatToStr(Part(e, part)));
      stepRows.push_back(std::move(row));
    }
    out.report.push_back(TableSection("Число шагов в маркировках", std::move(stepRows)));
    SquareTables(out.report, "Вероятности", s.probabilities);
    return out;
  } catch (const UserError& e) {
    return Failure(e.what());
  }
}

}  // namespace petrilab::cli
