#pragma once
// The simulation window's tables as text, shared by the window and the
// command line so both show the same cells. Marking k is row/column k+1 of
// the transition and statistics tables and column k of the step table.

#include <array>
#include <string>
#include <string_view>

#include "net/net_model.h"
#include "platform/string_grid.h"
#include "sim/simulation.h"
#include "tree/reachability_tree.h"

namespace petrilab {

inline constexpr int StatisticsColumns = 6;
inline constexpr std::array<const char*, StatisticsColumns> StatisticsHeadings = {"№",
                                                                                  "Маркировка",
                                                                                  "Частота",
                                                                                  "Суммарное время пребывания",
                                                                                  "Суммарное время возвращения",
                                                                                  "Вероятность пребывания"};
// The tables keep at least this many rows (statistics) and columns (steps).
inline constexpr int MinStatisticsRows = 30;
inline constexpr int MinStepColumns = 30;

// "Моделирование": sizes and heads the transition table (L+2 square, "M0"..
// both ways, value cells emptied) and the statistics table (a row per
// marking, at least 30; columns 1..5 of rows 1..L+1 emptied; headings,
// "Mi" and the marking text). Column widths are the window's business.
void PrepareSimulationTables(const NetModel& net, const ReachableSet& reachable, StringGrid& transitions,
                             StringGrid& statistics);

// The counts of result as decimal text into the n x n value cells.
void WriteTransitionCounts(const SimulationResult& result, StringGrid& transitions);
// Columns 2..5 of the statistics table, rows 1..L+1.
void WriteStatistics(const SimulationResult& result, StringGrid& statistics);

// The text of "Шаг моделирования" as a real. A negative step would run the
// clock backwards and make the step counts negative, and 0 would divide the
// residence times by zero after the whole run, so both are refused first
// with a message naming the step.
double ReadModelStep(std::string_view text);
// The same refusal of a step converted from text.
void RefuseModelStep(double step, std::string_view text);

// "Частоты": steps per marking (residence time / step, an extended quotient
// formatted directly) into the step table, and the running total of the
// residence times, returned as text for "Время (подсчитанное)". Reads column
// 3 of the statistics table; n markings.
std::string ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, int n, StringGrid& steps);
std::string ComputeStepCounts(double step, const StringGrid& statistics, int n, StringGrid& steps);

// "Вероятности": rewrites the transition table in place into per-step
// probabilities, dividing row i by the step count of marking i. A marking
// without a step count fails with a message that "Частоты" comes first, and
// then no cell changes.
void ComputeTransitionProbabilities(const StringGrid& steps, int n, StringGrid& transitions);

}  // namespace petrilab
