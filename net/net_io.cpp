#include "net/net_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "net/net_file.h"
#include "net/pnml.h"
#include "platform/error.h"

namespace petrilab {

namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& ch : extension)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return extension;
}

[[noreturn]] void FailOn(const std::string& path, const std::string& problem) {
  throw UserError(path + ": " + problem);
}

}  // namespace

NetFileKind NetFileKindOf(const std::string& path) {
  return LowerExtension(path) == ".pnml" ? NetFileKind::Pnml : NetFileKind::Json;
}

bool HasNetFileExtension(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == ".json" || extension == ".pnml";
}

NetSheet ReadNetFile(const std::string& path) {
  const std::string text = ReadNetFileText(path);
  try {
    return NetFileKindOf(path) == NetFileKind::Pnml ? ParsePnml(text) : ParseNetFile(text);
  } catch (const UserError& e) {
    FailOn(path, e.what());
  }
}

std::string NetFileText(NetFileKind kind, const NetSheet& sheet) {
  return kind == NetFileKind::Pnml ? NetSheetToPnml(sheet) : NetSheetToJson(sheet);
}

void WriteNetFile(const std::string& path, const NetSheet& sheet) {
  const std::string text = NetFileText(NetFileKindOf(path), sheet);
  const std::string temporary = path + ".saving";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) FailOn(path, std::string("cannot write: ") + std::strerror(errno));
    out << text;
    out.close();
    if (!out) {
      const int error = errno;
      std::remove(temporary.c_str());
      FailOn(path, std::string("cannot write: ") + std::strerror(error));
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    FailOn(path, "cannot write: " + ec.message());
  }
}

}  // namespace petrilab
