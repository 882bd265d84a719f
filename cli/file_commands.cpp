#include "cli/file_commands.h"

#include <ostream>

#include "net/load_net.h"
#include "net/net_io.h"
#include "platform/error.h"
#include "tree/reachability_tree.h"
#include "tree/tree_dot.h"

namespace petrilab::cli {

namespace {

constexpr int ExitStudyFailed = 1;
constexpr int ExitBadInput = 2;

// The net as "Закрепить Параметры" loads it from the sheet's cells.
NetModel LoadSheet(const NetSheet& sheet) {
  StringGrid marking(sheet.places, 2, 0, 1), table(sheet.transitions + 1, TableRows + 1, 1, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1), dq(sheet.places + 1, sheet.transitions + 1, 1, 1);
  WriteSheetToGrids(sheet, marking, table, di, dq);
  NetModel net;
  net.PlaceCount = sheet.places;
  net.TransitionCount = sheet.transitions;
  LoadNetModel({marking, table, di, dq}, net);
  return net;
}

}  // namespace

int ConvertCommand(const std::string& in, const std::string& out, std::ostream& err) {
  if (!HasNetFileExtension(out)) {
    err << out << ": not a net file name; it ends in .json or .pnml\n";
    return ExitBadInput;
  }
  NetSheet sheet;
  try {
    sheet = ReadNetFile(in);
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitBadInput;
  }
  try {
    WriteNetFile(out, sheet);
  } catch (const CellError& e) {
    err << in << ": " << e.what() << '\n';
    return ExitBadInput;
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitStudyFailed;
  }
  return 0;
}

int TreeDotCommand(const NetSheet& sheet, std::ostream& out, std::ostream& err) {
  NetModel net;
  try {
    net = LoadSheet(sheet);
  } catch (const UserError& e) {
    err << e.what() << '\n';
    return ExitStudyFailed;
  }
  ReachabilityTree tree;
  ReachableSet reachable;
  int status = 0;
  std::string message;
  try {
    tree.BuildReachabilityTree(net, reachable);
  } catch (const UserError& e) {
    message = e.what();
    status = ExitStudyFailed;
  }
  out << TreeToDot(net, tree);
  out.flush();
  if (!out) {
    err << "petrilab-cli: cannot write to standard output\n";
    return ExitStudyFailed;
  }
  if (status != 0) err << message << '\n';
  return status;
}

}  // namespace petrilab::cli
