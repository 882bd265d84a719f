/*
 * Reads and writes a whole net file, letting the extension of the path alone choose between PNML
 * and JSON; the content plays no part in that choice. Reading loads the text, hands it to the
 * parser of that kind and puts the path before the parser's message. Writing builds the full text
 * first and only then replaces the file.
 */
#include "net/net_io.h"

#include <filesystem>

#include "net/net_file.h"
#include "net/pnml.h"
#include "platform/error.h"
#include "platform/file_replace.h"

namespace petrilab {

namespace {

std::string LowerExtension(const std::string& path) {
  // Only the last extension counts: "a.pnml.json" gives ".json".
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

NetSheet ReadNetFile(const std::string& path, const NetSizeLimits& limits) {
  // Outside the try because ReadNetFileText names the path itself; FailOn would put it there
  // twice.
  const std::string text = ReadNetFileText(path);
  try {
    return NetFileKindOf(path) == NetFileKind::Pnml ? ParsePnml(text, limits) : ParseNetFile(text, limits);
  } catch (const UserError& e) {
    FailOn(path, e.what());
  }
}

std::string NetFileText(NetFileKind kind, const NetSheet& sheet) {
  return kind == NetFileKind::Pnml ? NetSheetToPnml(sheet) : NetSheetToJson(sheet);
}

void WriteNetFile(const std::string& path, const NetSheet& sheet) {
  ReplaceFile(path, NetFileText(NetFileKindOf(path), sheet));
}

}  // namespace petrilab
