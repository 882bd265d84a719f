#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder of its own per test, so that a leftover temporary shows.
class FileReplace : public testing::Test {
protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "petrilab_replace_XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    out_ = (dir_ / "net.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string out_;
};

// The old file is never truncated in place: a reader that has it open goes
// on reading it whole, and the new one keeps its permissions.
TEST_F(FileReplace, ReplacesAnExistingOutputByAWholeNewFile) {
  Put(out_, "old text");
  ::chmod(out_.c_str(), 0640);
  std::ifstream reader(out_, std::ios::binary);
  ReplaceFile(out_, "new");
  EXPECT_EQ(Read(out_), "new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()), "old text");
  EXPECT_EQ(fs::status(out_).permissions(), fs::perms(0640));
  EXPECT_EQ(Entries(), std::vector<std::string>{"net.json"});
}

// Two writers of one output at once (two converts): each writes its own
// temporary, so the output is always one of them whole.
TEST_F(FileReplace, ConcurrentReplacementsDoNotShareATemporary) {
  FileReplacement first(out_), second(out_);
  first.Write("first, the longer text");
  second.Write("second");
  first.Commit();
  EXPECT_EQ(Read(out_), "first, the longer text");
  second.Commit();
  EXPECT_EQ(Read(out_), "second");
  {
    FileReplacement dropped(out_);
    dropped.Write("never committed");
  }
  EXPECT_EQ(Read(out_), "second");
  EXPECT_EQ(Entries(), std::vector<std::string>{"net.json"});
}

// A symbolic link planted where a temporary might be written, the old
// fixed name among them, is left alone and its target untouched.
TEST_F(FileReplace, PlantedLinksAreNotWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  Put(victim, "keep");
  for (const char* name : {"net.json.saving", ".net.json.saving", ".net.json.tmp"})
    fs::create_symlink(victim, dir_ / name);
  ReplaceFile(out_, "written");
  EXPECT_EQ(Read(out_), "written");
  EXPECT_EQ(Read(victim), "keep");
  EXPECT_TRUE(fs::is_symlink(dir_ / "net.json.saving"));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{".net.json.saving", ".net.json.tmp", "net.json", "net.json.saving", "victim"}));
}

// The message of ReplaceFile(path, text) in a child process under a file-size
// limit of limit bytes, SIGXFSZ ignored so that the write fails instead;
// empty when it wrote the file.
std::string FailureUnderSizeLimit(const std::string& path, const std::string& text, rlim_t limit) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
      ReplaceFile(path, text);
    } catch (const UserError& e) {
      const ssize_t ignored = ::write(pipe[1], e.what(), std::strlen(e.what()));
      (void)ignored;
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died: " << status;
  return message;
}

// A write that fails part-way leaves the output as it was (or absent) and
// no temporary, and says why.
TEST_F(FileReplace, AFailedWriteLeavesNoFileAndGivesTheReason) {
  const std::string big(64 * 1024, 'x');
  EXPECT_EQ(FailureUnderSizeLimit(out_, big, 4096), "Не удалось записать " + out_ + ": файл слишком велик");
  EXPECT_EQ(Entries(), std::vector<std::string>{});

  Put(out_, "old text");
  EXPECT_EQ(FailureUnderSizeLimit(out_, big, 4096), "Не удалось записать " + out_ + ": файл слишком велик");
  EXPECT_EQ(Read(out_), "old text");
  EXPECT_EQ(FailureUnderSizeLimit(out_, "small", 4096), "");
  EXPECT_EQ(Read(out_), "small");
  EXPECT_EQ(Entries(), std::vector<std::string>{"net.json"});

  const std::string missing = (dir_ / "missing" / "net.json").string();
  EXPECT_USER_ERROR(ReplaceFile(missing, "x"), "Не удалось записать " + missing + ": нет такого файла или каталога");
  fs::create_directory(dir_ / "folder");
  const std::string folder = (dir_ / "folder").string();
  EXPECT_USER_ERROR(ReplaceFile(folder, "x"), "Не удалось записать " + folder + ": это каталог");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "net.json"}));
}

}  // namespace
}  // namespace petrilab
