/*
 * Converts net files and prints the tree as Graphviz text, reporting straight to the streams and
 * returning an exit status. The steps sit in separate try blocks because the same UserError calls
 * for a different answer at each.
 */
#include "cli/file_commands.h"

#include <ostream>

#include "cli/command_line.h"
#include "net/limits.h"
#include "net/load_net.h"
#include "net/net_io.h"
#include "platform/error.h"
#include "study/study.h"
#include "tree/tree_dot.h"

namespace petrilab::cli {

ExitStatus ConvertCommand(const std::string& in, const std::string& out, std::ostream& err) {
  if (!HasNetFileExtension(out)) {
    err << out << ": not a net file name; it ends in .json or .pnml\n";
    return ExitStatus::BadUsage;
  }
  NetSheet sheet;
  try {
    sheet = ReadNetFile(in, AnyNetSize);
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitStatus::BadNetFile;
  }
  // What OUT's kind cannot hold (a cell, a name) is bad input, found before
  // the file is touched; only the writing itself can fail the study.
  try {
    // The text is discarded; the call is made for the exception alone. The message is prefixed
    // with IN because the fault lies in the input.
    NetFileText(NetFileKindOf(out), sheet);
  } catch (const UserError& e) {
    err << in << ": " << e.what() << '\n';
    return ExitStatus::BadNetFile;
  }
  try {
    WriteNetFile(out, sheet);
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitStatus::StudyFailed;
  }
  return ExitStatus::Done;
}

ExitStatus TreeDotCommand(const NetSheet& sheet, const TreeLimits& limits, std::ostream& out, std::ostream& err) {
  Study study(0);
  try {
    study.LoadSheet(sheet);
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitStatus::StudyFailed;
  }
  std::string message;
  try {
    study.BuildTree(limits);
  } catch (const UserError& e) {
    message = e.what();
  }
  // Printed before message is looked at, so a tree cut short by a limit still appears. If the
  // write fails, that error is reported in place of the build's.
  out << TreeToDot(study.Net(), study.Tree());
  if (!Flushed(out, err)) return ExitStatus::StudyFailed;
  if (message.empty()) return ExitStatus::Done;
  err << message << '\n';
  return ExitStatus::StudyFailed;
}

}  // namespace petrilab::cli
