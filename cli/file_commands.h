#pragma once
// The commands of petrilab-cli that write files or Graphviz text rather
// than the window's tables.

#include <iosfwd>
#include <string>

#include "cli/exit_status.h"
#include "net/net_sheet.h"
#include "tree/reachability_tree.h"

namespace petrilab::cli {

// `convert IN OUT`: the net of IN (JSON or PNML by extension) written as
// OUT's kind. BadNetFile for an input that cannot be read or that OUT's
// kind cannot hold, BadUsage for an OUT that is neither .json nor .pnml,
// StudyFailed when OUT cannot be written; messages go to err.
ExitStatus ConvertCommand(const std::string& in, const std::string& out, std::ostream& err);

// `tree --format dot`: the tree as a Graphviz digraph on out. A bad cell
// or a build that breaks a limit is StudyFailed with the message on err;
// the vertices built before a limit are printed all the same.
ExitStatus TreeDotCommand(const NetSheet& sheet, const TreeLimits& limits, std::ostream& out, std::ostream& err);

}  // namespace petrilab::cli
