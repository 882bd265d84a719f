#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "platform/error.h"

namespace petrilab {

namespace {

// The folder of path as open() takes it: "." for a bare name, "/" at the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string CannotWriteMessage(const std::string& path, const std::string& reason) {
  return "Не удалось записать " + path + ": " + reason;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.back() == '/') Fail(EISDIR);
  // ".name.XXXXXX" beside the output: the same file system, so the rename
  // is atomic, and hidden from a listing while it is written.
  const std::size_t slash = path_.rfind('/');
  const std::string prefix = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + "." +
                             path_.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::mt19937_64 pick((static_cast<std::uint64_t>(device()) << 32) ^ device() ^ static_cast<std::uint64_t>(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name += Letters[pick() % (sizeof Letters - 1)];
    // O_EXCL never opens an existing name, a symbolic link included; the
    // mode is what a plain new file would get under the umask.
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(name);
      break;
    }
    if (errno != EEXIST) Fail(errno);
  }
  if (fd_ < 0) Fail(EEXIST);
  // A file that is replaced keeps its permissions.
  struct stat existing {};
  if (::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::Fail(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  throw UserError(CannotWriteMessage(path_, SystemError(error)));
}

void FileReplacement::Write(std::string_view text) {
  assert(fd_ >= 0 && "written after Commit or a failure");
  while (!text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void FileReplacement::Commit() {
  assert(fd_ >= 0 && "committed twice or after a failure");
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) Fail(errno);
  temporary_.clear();
  // The rename itself reaches the disk with the folder; a folder that cannot
  // be synced leaves the file written all the same.
  const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

void ReplaceFile(const std::string& path, std::string_view text) {
  FileReplacement file(path);
  file.Write(text);
  file.Commit();
}

}  // namespace petrilab
