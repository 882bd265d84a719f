#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/checks.h"

namespace petrilab {
namespace {

namespace fs = std::filesystem;

using Check = void (*)(const std::uint8_t*, std::size_t);

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

void RunCheck(Check check, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SCOPED_TRACE(file.string());
  // A broken property aborts the program, as it does the fuzzer.
  check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct Target {
  const char* name;
  Check check;
};

const Target FuzzTargets[] = {
    {"net_file", fuzz::CheckNetFile}, {"pnml", fuzz::CheckPnml}, {"convert", fuzz::CheckConversions}};

// The inputs a fuzzer once failed on, kept under fuzz/regressions/<target>/.
TEST(FuzzRegressions, KeptInputsPass) {
  for (const Target& target : FuzzTargets)
    for (const fs::path& file : FilesIn(fs::path(PETRILAB_FUZZ_REGRESSIONS) / target.name))
      RunCheck(target.check, file);
}

// The seeds: every example through every check.
TEST(FuzzRegressions, SeedsPass) {
  const std::vector<fs::path> seeds = FilesIn(PETRILAB_EXAMPLES_DIR);
  ASSERT_FALSE(seeds.empty());
  for (const Target& target : FuzzTargets)
    for (const fs::path& file : seeds) RunCheck(target.check, file);
}

}  // namespace
}  // namespace petrilab
