/*
 * Compares a net's exact long-run values with the means of simulated replications. The settings
 * are read into a job, the job is computed without writing to any control, and the outcome is then
 * written to the table, the chart data and the note. A stamp of the study's state travels from the
 * job to the outcome, and the stale note is derived from it whenever the study changes.
 */
#include "desktop/exact/exact_form.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

// The order is tied to the column numbers in Show: each value takes four columns, starting at 2, 6
// and 10, which ends at the 14th.
constexpr const char* ColumnHeadings[ExactForm::Columns] = {"№",
                                                            "Маркировка",
                                                            "P точная",
                                                            "P среднее",
                                                            "P ±95 %",
                                                            "P отн. ошибка",
                                                            "Пребывание точное",
                                                            "Пребывание среднее",
                                                            "Пребывание ±95 %",
                                                            "Пребывание отн. ошибка",
                                                            "Возвращение точное",
                                                            "Возвращение среднее",
                                                            "Возвращение ±95 %",
                                                            "Возвращение отн. ошибка"};

// Both bounds are allowed values. A failed conversion is thrown anew so that the message names the
// field.
std::int64_t ReadCount(const Edit& edit, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  try {
    value = StrToInt(edit.Text);
  } catch (const UserError&) {
    throw UserError(edit.LabelCaption + ": '" + edit.Text + "' не целое число");
  }
  if (value < low || value > high)
    throw UserError(edit.LabelCaption + ": нужно от " + IntToStr(low) + " до " + IntToStr(high));
  return value;
}

// The four cells of one value: exact, mean, half-width, relative error. A
// marking that no replication visited has no half-width.
void WriteValue(StringGrid& table, int col, int row, const std::optional<double>& exact,
                const std::optional<Estimate>& simulated, bool interval = true) {
  table.SetCell(col, row, exact ? FloatToStr(*exact) : "-");
  table.SetCell(col + 1, row, simulated ? FloatToStr(simulated->mean) : "-");
  table.SetCell(col + 2, row, simulated && interval ? FloatToStr(simulated->halfWidth95) : "-");
  // An exact 0.04 against a mean of 0.05 gives 0.01 / 0.04 = 0.25. An exact 0 has no relative
  // error and gets "-", which also avoids the division.
  table.SetCell(col + 3, row,
                exact && simulated && *exact != 0 ? FloatToStr(std::fabs(simulated->mean - *exact) / *exact) : "-");
}

}  // namespace

ExactForm::ExactForm(Study& study, const StringGrid& parameterTable) : study_(study), parameterTable_(parameterTable) {
  for (int c = 0; c < Columns; ++c) Table.SetCell(c, 0, ColumnHeadings[c]);
  Table.SetColWidth(0, 40);
  Table.SetColWidth(1, 160);
}

ExactForm::Job ExactForm::Prepare() const {
  Job job;
  job.settings.replications = ReadCount(ReplicationsEdit, 2, 100000);
  job.settings.run = ReadRunSettings(TimeEdit.Text, DefaultModelStep, TimeEdit.LabelCaption);
  job.settings.run.generator = GeneratorChoice.ItemIndex == 1 ? GeneratorKind::Pcg64 : GeneratorKind::Classic;
  job.settings.seed = static_cast<std::uint64_t>(ReadCount(SeedEdit, 0, INT32_MAX));
  // hardware_concurrency may return 0 when the number is unknown; at least one job is asked for.
  job.settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Stamped before the work starts, so that a change made during the work counts as later than the
  // results.
  job.madeAt = study_.Changes();
  return job;
}

ExactForm::Outcome ExactForm::Compute(const Job& job, const ReplicationKeepGoing& keepGoing,
                                      const ReplicationDone& done) const {
  Outcome outcome;
  outcome.madeAt = job.madeAt;
  // The exact values first: a net it cannot solve needs no runs. A cancel
  // stops the solve too.
  ExactProgress progress;
  // With an empty keepGoing the callbacks stay empty too; a lambda around it would throw
  // bad_function_call when called.
  if (keepGoing) {
    progress.building = [&keepGoing](std::size_t) { return keepGoing(); };
    progress.solving = [&keepGoing](int, double) { return keepGoing(); };
  }
  outcome.exact = study_.Solve(parameterTable_, MaxExactStates, progress);
  if (!outcome.exact.LongRun)
    throw UserError("Точный анализ: прогон заканчивается с вероятностью 1, долговременных значений нет");
  outcome.simulated = RunReplications(study_, parameterTable_, job.settings, keepGoing, done);
  return outcome;
}

void ExactForm::Show(const Outcome& outcome) {
  const ExactSolution& e = outcome.exact;
  const ReplicationSummary& s = outcome.simulated;
  const int n = static_cast<int>(e.Probability.size());
  // One row more than markings, for the headings; marking k therefore stands in row k + 1.
  Table.SetRowCount(n + 1);
  Chart.clear();
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    Table.SetCell(0, k + 1, "M" + IntToStr(k));
    Table.SetCell(1, k + 1, MarkingToText(study_.Net(), study_.Reachable().ReachableMarkings[i]));
    // Element 3 of a marking's statistics is the estimate set against the exact probability, here
    // and in the chart. Its interval is withheld when no replication visited the marking.
    WriteValue(Table, 2, k + 1, e.Probability[i], s.statistics[i][3], !s.VisitedByNone(i));
    WriteValue(Table, 6, k + 1, e.MeanStay[i], s.meanStay[i]);
    WriteValue(Table, 10, k + 1, e.MeanReturn[i], s.meanReturn[i]);
    Chart.push_back({e.Probability[i], s.statistics[i][3].mean, s.statistics[i][3].halfWidth95});
  }
  std::string none, some;
  // A marking goes into one list at most: missed by every replication into the first, missed by
  // some into the second with its count, as in "M2 (в 4 из 30)".
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (s.VisitedByNone(i))
      none += (none.empty() ? "" : ", ") + ("M" + IntToStr(k));
    else if (s.unvisited[i] > 0)
      some += (some.empty() ? "" : ", ") + ("M" + IntToStr(k)) + " (в " + IntToStr(s.unvisited[i]) + " из " +
              IntToStr(s.replications) + ")";
  }
  Note.Caption = IntToStr(s.replications) + " прогонов, генератор " +
                 (s.generator == GeneratorKind::Pcg64 ? "PCG64" : "классический") + "; состояний цепи " +
                 IntToStr(static_cast<std::int64_t>(e.StateCount)) +
                 "; коллизии не учитываются (при этих законах задержек их вероятность 0)";
  if (!none.empty()) Note.Caption += "; не посещены ни в одном прогоне (интервала нет): " + none;
  if (!some.empty()) Note.Caption += "; не посещены в части прогонов: " + some;
  // Kept apart from the caption, which ShowCancelled overwrites. Building on this copy keeps a
  // second cancel from putting its prefix before the first one's.
  resultsNote_ = Note.Caption;
  // Set before StudyChanged, which compares this stamp with the study as it is now.
  shownAt_ = outcome.madeAt;
  StudyChanged();
}

void ExactForm::StudyChanged() {
  // Before the first comparison there is no stamp, hence no change and a hidden note.
  const auto change = shownAt_ ? ChangeSince(*shownAt_, study_.Changes(), StudyChange::Tree) : std::nullopt;
  StaleNote.Caption = change ? OutdatedNote(*change) : "";
  StaleNote.Visible = change.has_value();
}

void ExactForm::ShowCancelled() {
  // An empty chart means there are no earlier results to speak of, so the note stays as it is.
  if (Chart.empty()) return;
  Note.Caption = "Сравнение отменено; показаны результаты прежнего сравнения: " + resultsNote_;
}

std::string ExactForm::ShownText(int col, int row, const std::string& text) {
  if (col < 2 || row < 1 || text.empty() || text == "-") return text;
  double value = 0;
  try {
    value = StrToFloat(text);
  } catch (const UserError&) {
    return text;
  }
  // Rounded to 6 significant digits by the C library, then written as
  // every number of the tables is.
  char buffer[32];
  // One digit before the point and five after make six: 0.0123456789 becomes 1.23457e-02. strtod
  // reads the text back under the same locale, so the decimal sign agrees, and 32 bytes hold the
  // longest such number.
  std::snprintf(buffer, sizeof buffer, "%.5e", value);
  return FloatToStr(std::strtod(buffer, nullptr));
}

void ExactForm::CompareButtonClick(const ReplicationKeepGoing& keepGoing) {
  // Outside the try, so a bad field is reported without touching the note of the results shown.
  const Job job = Prepare();
  // Asked from the replications' threads.
  std::atomic<bool> stopped{false};
  const ReplicationKeepGoing watched = [&] {
    // An empty keepGoing means go on. The flag is needed because a stop and a real failure both
    // arrive below as a UserError.
    if (!keepGoing || keepGoing()) return true;
    stopped = true;
    return false;
  };
  try {
    Show(Compute(job, watched));
  } catch (const UserError&) {
    if (stopped) ShowCancelled();
    throw;
  }
}

}  // namespace petrilab
