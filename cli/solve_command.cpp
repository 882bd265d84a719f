/*
 * Solves the net's Markov chain for exact values instead of simulating it, and gives them as JSON
 * and as a report. SolveCommand loads the sheet, builds the tree, solves the chain and then
 * derives the step probabilities from the solution. Where a value does not exist the JSON keeps
 * its key and writes null, while the report replaces or omits the table. Computed values pass
 * through Rounded, and the residual through ResidualBound, before they are shown.
 * SolveProgressLine is separate: the caller's progress callbacks drive it while the solve runs,
 * and it rewrites one line on stderr.
 */
#include "cli/solve_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"
#include "solve/exact_solution.h"
#include "study/study.h"
#include "tables/result_views.h"

namespace petrilab::cli {

namespace {

using nlohmann::ordered_json;

// The solve is as accurate as its linear systems, well short of the 17
// digits of a double; every value is given to this many significant digits,
// so that the last ones do not change with the build.
constexpr int Digits = 12;

// Rounds by printing and reading back, so 1/3 becomes 0.333333333333. Both calls use the same C
// locale, so the decimal point agrees whatever it is. The longest finite result, like
// -1.23456789012e-308, takes 19 characters and fits the buffer easily.
double Rounded(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*g", Digits, x);
  return std::strtod(buffer, nullptr);
}

std::string Text(double x) { return FloatToStr(Rounded(x)); }
std::string Text(const std::optional<double>& x) { return x ? Text(*x) : "-"; }
ordered_json Json(double x) { return Rounded(x); }
ordered_json Json(const std::optional<double>& x) { return x ? Json(*x) : ordered_json(nullptr); }

// An empty vector stands for values the solution does not have; the list still gets n entries, all
// null, so it can be indexed by marking either way. A vector that is not empty must hold at least
// n values.
template <typename T>
ordered_json JsonList(const std::vector<T>& values, std::size_t n) {
  ordered_json list = ordered_json::array();
  for (std::size_t i = 0; i < n; ++i) list.push_back(values.empty() ? ordered_json(nullptr) : Json(values[i]));
  return list;
}

// An empty matrix passes an empty row to JsonList each time: for n = 2 the result is [[null,
// null], [null, null]].
ordered_json JsonSquare(const std::vector<std::vector<double>>& values, std::size_t n) {
  ordered_json rows = ordered_json::array();
  for (std::size_t i = 0; i < n; ++i) rows.push_back(JsonList(values.empty() ? std::vector<double>{} : values[i], n));
  return rows;
}

// The residual as the power of ten above it: its digits below that change
// with the build. Below 1E-15 it is rounding, given as 1E-15.
double ResidualBound(double residual) {
  // Zero has to be caught here, as its log10 is minus infinity.
  if (!(residual > 1e-15)) return 1e-15;
  // For 3e-13 the logarithm is about -12.5, which ceil raises to -12, so the bound is 1e-12.
  return std::pow(10.0, std::ceil(std::log10(residual)));
}

std::string Heading(std::size_t k) { return "M" + std::to_string(k); }

// A square table of markings, headed "M0".. both ways.
Rows SquareRows(const std::vector<std::vector<double>>& values) {
  // The size comes from the matrix itself, so an empty one would leave just the corner cell;
  // SolveCommand calls this only when LongRun holds.
  Rows rows(1, {""});
  for (std::size_t j = 0; j < values.size(); ++j) rows[0].push_back(Heading(j));
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::vector<std::string> row{Heading(i)};
    for (double v : values[i]) row.push_back(Text(v));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

CommandOutput SolveCommand(const NetSheet& sheet, const SolveSettings& settings, const TreeLimits& limits) {
  try {
    Study study(0);
    study.LoadSheet(sheet);
    study.BuildTree(limits);
    // The step is read before the table, as "Запуск моделирования" reads them.
    const double step = ReadModelStep(settings.step);
    const ExactSolution s = study.Solve(study.SheetTable(), settings.maxStates, settings.progress);
    // Solve is not given the step; of the results, only this matrix depends on it.
    const std::vector<std::vector<double>> steps = StepProbabilities(s, step);
    const NetModel& net = study.Net();
    const ReachableSet& reachable = study.Reachable();

    // The last index counts from zero, so 4 means five markings.
    const std::size_t n = static_cast<std::size_t>(reachable.LastMarkingIndex) + 1;
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < n; ++k) texts.push_back(MarkingToText(net, reachable.ReachableMarkings[k]));

    CommandOutput out;
    out.json["last_marking_index"] = reachable.LastMarkingIndex;
    out.json["state_count"] = s.StateCount;
    out.json["residual"] = ResidualBound(s.Residual);
    out.json["markings"] = texts;
    out.json["probability"] = JsonList(s.Probability, n);
    out.json["mean_stay"] = JsonList(s.MeanStay, n);
    out.json["leave_rate"] = JsonList(s.LeaveRate, n);
    out.json["mean_return"] = JsonList(s.MeanReturn, n);
    out.json["move_rate"] = JsonSquare(s.MoveRate.Square(), n);
    out.json["step_probabilities"] = JsonSquare(steps, n);
    if (s.Ends) {
      ordered_json absorbing = ordered_json::object();
      absorbing["end_probability"] = JsonList(s.EndProbability, n);
      absorbing["mean_time_to_end"] = Json(s.MeanTimeToEnd);
      out.json["absorbing"] = std::move(absorbing);
    } else {
      out.json["absorbing"] = nullptr;
    }

    out.report.push_back(LineSection("Шаг моделирования", settings.step, true));
    out.report.push_back(LineSection("Состояний цепи", std::to_string(s.StateCount), true));
    out.report.push_back(
        LineSection("Невязка уравнений цепи", "не больше " + FloatToStr(ResidualBound(s.Residual)), true));
    out.report.push_back(LineSection(
        "Коллизии", "не учитываются: при этих законах задержек два события совпадают по времени с вероятностью 0",
        true));
    // LongRun and Ends are tested separately, not as alternatives: the table of endings is added
    // whenever Ends holds, with or without the long-run tables above it.
    if (s.LongRun) {
      Rows rows{{"№", "Маркировка", "Вероятность пребывания", "Среднее время пребывания", "Уходов в единицу времени",
                 "Среднее время возвращения"}};
      // Unlike JsonList, this loop has no fallback for empty vectors, so it relies on LongRun
      // meaning that all four are filled.
      for (std::size_t k = 0; k < n; ++k)
        rows.push_back({Heading(k), texts[k], Text(s.Probability[k]), Text(s.MeanStay[k]), Text(s.LeaveRate[k]),
                        Text(s.MeanReturn[k])});
      out.report.push_back(TableSection("Точные долговременные значения по маркировкам", std::move(rows)));
      out.report.push_back(TableSection("Переходов в единицу времени", SquareRows(s.MoveRate.Square())));
      out.report.push_back(TableSection("Вероятности", SquareRows(steps)));
    } else {
      out.report.push_back(
          LineSection("Долговременные значения", "не существуют: прогон заканчивается с вероятностью 1", true));
    }
    if (s.Ends) {
      Rows rows{{"№", "Маркировка", "Вероятность окончания"}};
      for (std::size_t k = 0; k < n; ++k) rows.push_back({Heading(k), texts[k], Text(s.EndProbability[k])});
      out.report.push_back(TableSection("Окончание прогона", std::move(rows)));
      // A run that may go on for ever has no finite mean time to its end, so this value can be
      // missing even when Ends holds.
      out.report.push_back(
          LineSection("Среднее время до окончания",
                      s.MeanTimeToEnd ? Text(*s.MeanTimeToEnd) : "не существует: прогон может не закончиться"));
    }
    return out;
  } catch (const UserError& e) {
    // RunInterruptible compares this text with ExactStoppedMessage to recognise a solve stopped by
    // a signal, so nothing may be added to it.
    return Failure(e.what());
  }
}

// Erases the line only if one was drawn. RunSolve destroys the object before any result or message
// is printed, so that output does not land on leftover progress text.
SolveProgressLine::~SolveProgressLine() {
  if (shown_) std::cerr << "\r\033[K" << std::flush;
}

void SolveProgressLine::Building(std::size_t states) { Show("Состояний цепи: " + std::to_string(states)); }

void SolveProgressLine::Solving(int iteration, double residual) {
  if (iteration == 0) {  // before or after a factorisation
    Show("Решение системы уравнений цепи");
    return;
  }
  // Two significant digits are kept: 3.27e-9 prints as 3.3e-09, and reading it back lets
  // FloatToStr write it in the program's own number format.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1e", residual);
  Show("Решение: итерация " + std::to_string(iteration) + " · невязка " + FloatToStr(std::strtod(buffer, nullptr)));
}

void SolveProgressLine::Show(const std::string& line) {
  // Calls in the first half second, or within 200 ms of the last drawing, are dropped and not
  // queued, so the iterations shown may skip.
  const auto now = Clock::now();
  if (now - start_ < std::chrono::milliseconds(500) || now - lastShown_ < std::chrono::milliseconds(200)) return;
  lastShown_ = now;
  shown_ = true;
  std::cerr << "\r\033[K" << line << std::flush;
}

}  // namespace petrilab::cli
