#pragma once
// The simulation window's tables as text, shared by the window and the
// command line so both show the same cells. Marking k is row/column k+1 of
// the transition and statistics tables and column k of the step table. The
// numbers come from study/run_tables.h; what reads a table (the window's
// "Частоты" and "Вероятности" on what it shows) converts its cells there
// and writes the result back.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_model.h"
#include "platform/string_grid.h"
#include "sim/simulation.h"
#include "study/run_tables.h"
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

// "Частоты": steps per marking (residence time / step, an extended quotient
// formatted directly) into the step table, and the running total of the
// residence times, returned as text for "Время (подсчитанное)". Reads column
// 3 of the statistics table; n markings.
std::string ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, int n, StringGrid& steps);
std::string ComputeStepCounts(double step, const StringGrid& statistics, int n, StringGrid& steps);
// The step counts into the step table (a column per marking, at least 30);
// returns "Время (подсчитанное)".
std::string WriteStepCounts(const StepCounts& counts, StringGrid& steps);

// "Вероятности": rewrites the transition table in place into per-step
// probabilities, dividing row i by the step count of marking i. A marking
// without a step count fails with a message that "Частоты" comes first, and
// then no cell changes.
void ComputeTransitionProbabilities(const StringGrid& steps, int n, StringGrid& transitions);
// The probabilities of n markings into the transition table; a cell with
// nothing to divide keeps its text.
void WriteProbabilities(const std::vector<ProbabilityCell>& cells, int n, StringGrid& transitions);

// The simulation window's three tables, in the shapes the window gives them
// before its first run.
struct SimulationTables {
  SimulationTables();
  StringGrid transitions;  // counts or probabilities: marking i is row and column i+1
  StringGrid statistics;   // per marking: "№", "Маркировка", then the four statistics
  StringGrid steps;        // column c: marking c, row 1 its steps
};

}  // namespace petrilab
