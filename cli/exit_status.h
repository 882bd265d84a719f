#pragma once
// petrilab-cli's exit statuses: the one table the program returns, its help
// words and README lists.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace petrilab::cli {

enum class ExitStatus { Done, StudyFailed, BadUsage, BadNetFile, Interrupted };

struct ExitStatusEntry {
  ExitStatus status;
  int code;
  std::string_view meaning;  // as the program's help words it
};

// In the order of ExitStatus. Bad usage and a net file that cannot be read
// share 2: the input was wrong, nothing was studied.
inline constexpr std::array<ExitStatusEntry, 5> ExitStatuses = {{
    {ExitStatus::Done, 0, "done"},
    {ExitStatus::StudyFailed, 1, "the study failed"},
    {ExitStatus::BadUsage, 2, "bad usage"},
    {ExitStatus::BadNetFile, 2, "a net file that cannot be read"},
    {ExitStatus::Interrupted, 130, "a run stopped by Ctrl+C or SIGTERM"},
}};
static_assert(
    [] {
      for (std::size_t i = 0; i < ExitStatuses.size(); ++i)
        if (static_cast<std::size_t>(ExitStatuses[i].status) != i) return false;
      return true;
    }(),
    "ExitStatuses is indexed by ExitStatus");

constexpr const ExitStatusEntry& ExitEntry(ExitStatus status) { return ExitStatuses[static_cast<std::size_t>(status)]; }
constexpr int ExitCode(ExitStatus status) { return ExitEntry(status).code; }

// "Exit status: 0 done; 1 the study failed; 2 bad usage or a net file that
// cannot be read." for the statuses a command can end with, each with the
// table's meaning or the command's own words; statuses of one code in a
// row are joined by "or".
std::string ExitStatusLine(std::initializer_list<std::pair<ExitStatus, std::string_view>> statuses);

// Every status with the table's meaning: the program's own help.
std::string ExitStatusLine();

}  // namespace petrilab::cli
