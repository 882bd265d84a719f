#pragma once
// The commands of petrilab-cli that write files or Graphviz text rather
// than the window's tables.

#include <iosfwd>
#include <string>

#include "net/net_sheet.h"

namespace petrilab::cli {

// `convert IN OUT`: the net of IN (JSON or PNML by extension) written as
// OUT's kind. Exit status 0, 2 for an input that cannot be read or that
// OUT's kind cannot hold and for an OUT that is neither .json nor .pnml,
// 1 when OUT cannot be written; messages go to err.
int ConvertCommand(const std::string& in, const std::string& out, std::ostream& err);

// `tree --format dot`: the tree as a Graphviz digraph on out. A bad cell
// or a build that breaks a limit gives exit status 1 with the message on
// err; the vertices built before a limit are printed all the same.
int TreeDotCommand(const NetSheet& sheet, std::ostream& out, std::ostream& err);

}  // namespace petrilab::cli
