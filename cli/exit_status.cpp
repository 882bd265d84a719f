/*
 * Builds the exit status sentence of the help texts from the ExitStatuses table, with a command's
 * own words where it gives some.
 */
#include "cli/exit_status.h"

namespace petrilab::cli {

std::string ExitStatusLine(std::initializer_list<std::pair<ExitStatus, std::string_view>> statuses) {
  std::string line = "Exit status:";
  // -1 is no exit code in the table, so the first entry is never joined with "or" and is preceded
  // by a space, not a semicolon.
  int previous = -1;
  for (const auto& [status, words] : statuses) {
    const ExitStatusEntry& entry = ExitEntry(status);
    const std::string_view meaning = words.empty() ? entry.meaning : words;
    if (entry.code == previous)
      line += " or ";
    else
      line += (previous < 0 ? " " : "; ") + std::to_string(entry.code) + " ";
    line += meaning;
    previous = entry.code;
  }
  return line + ".";
}

std::string ExitStatusLine() {
  return ExitStatusLine({{ExitStatus::Done, {}},
                         {ExitStatus::StudyFailed, {}},
                         {ExitStatus::BadUsage, {}},
                         {ExitStatus::BadNetFile, {}},
                         {ExitStatus::Interrupted, {}}});
}

}  // namespace petrilab::cli
