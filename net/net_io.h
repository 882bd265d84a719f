#pragma once
// Net files on disk: a petrilab net file (JSON) or PNML, told apart by the
// file name's extension. Messages name the file: "<path>: <problem>".

#include <string>

#include "net/limits.h"
#include "net/net_sheet.h"

namespace petrilab {

enum class NetFileKind { Json, Pnml };

// ".pnml" in any case is PNML; any other name a petrilab net file, as the
// command line has always read them.
NetFileKind NetFileKindOf(const std::string& path);
// Whether the name ends in ".json" or ".pnml" (any case).
bool HasNetFileExtension(const std::string& path);

// The sheet of the file, or UserError "<path>: <problem>"; counts beyond
// limits are such a problem.
NetSheet ReadNetFile(const std::string& path, const NetSizeLimits& limits = {});

// The sheet as the file's kind. A sheet the kind cannot hold fails with
// the CellError of the cell (message without the path) before the file is
// touched; the file is replaced whole or not at all (ReplaceFile), a
// failure is UserError "Не удалось записать <path>: <reason>".
void WriteNetFile(const std::string& path, const NetSheet& sheet);

// The sheet as the text of a file of that kind.
std::string NetFileText(NetFileKind kind, const NetSheet& sheet);

}  // namespace petrilab
