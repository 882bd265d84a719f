#pragma once
// PNML (ISO/IEC 15909-2) place/transition nets as a sheet and back.
//
// Import: places and transitions are numbered in document order across
// all pages (pages are flattened, reference nodes resolved); an arc from a
// place to a transition is a DI entry, one back is a DQ entry, so a
// self-loop gives one of each. initialMarking defaults to 0, inscription to
// 1. Graphics and other tools' toolspecific blocks are ignored. A
// transition's values of the table of additional values come from its
// petrilab block, which export writes:
//
//   <transition id="t1">
//     <toolspecific tool="petrilab" version="1">
//       <instant>1</instant><conflict_group>1</conflict_group>...<g/>
//     </toolspecific>
//   </transition>
//
// A transition without one is timed, λ "1", g "1", alone in its own
// conflict group with share "1" and in no collision group.

#include <string>
#include <string_view>

#include "net/limits.h"
#include "net/net_sheet.h"

namespace petrilab {

inline constexpr const char* PnmlNamespace = "http://www.pnml.org/version-2009/grammar/pnml";
inline constexpr const char* PtNetType = "http://www.pnml.org/version-2009/grammar/ptnet";
inline constexpr const char* PnmlToolName = "petrilab";
inline constexpr const char* PnmlToolVersion = "1";

// Reads a document holding one P/T net. Anything else (malformed XML,
// another net type, arcs to unknown ids or between two places, a duplicate
// id, a bad marking or inscription, an empty net, more places or
// transitions than limits) fails with UserError naming the line and column
// and the element; nothing is returned half read. Lines and columns count
// the file's characters whether it is UTF-8, UTF-16, UTF-32 or ISO-8859-1.
NetSheet ParsePnml(std::string_view text, const NetSizeLimits& limits = {});

// The sheet as a PNML document (ids p1.., t1.., a1..). The marking and
// matrix cells must hold whole numbers from 0 (0: no arc): any other text
// fails with the CellError of that cell, as does a text XML cannot carry.
std::string NetSheetToPnml(const NetSheet& sheet);

}  // namespace petrilab
