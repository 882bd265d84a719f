#pragma once
// Writing a user's file whole or not at all: the text goes into a new file
// of a unique name beside the output (created exclusively, so a planted
// link or a second writer's temporary is never written through), is synced
// and then renamed over the output. Anything that fails removes the
// temporary and leaves the output as it was.

#include <string>
#include <string_view>

namespace petrilab {

// The message of a file that could not be written, as every window and the
// command line give it: "Не удалось записать <path>: <reason>".
std::string CannotWriteMessage(const std::string& path, const std::string& reason);

// One replacement of path under way. The temporary exists from the
// constructor on; Commit renames it over path; destroyed uncommitted, it is
// removed. Every failure is UserError with CannotWriteMessage.
class FileReplacement {
public:
  explicit FileReplacement(std::string path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Write(std::string_view text);
  void Commit();

private:
  [[noreturn]] void Fail(int error);

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// path replaced by text through a FileReplacement.
void ReplaceFile(const std::string& path, std::string_view text);

}  // namespace petrilab
