#include "net/pnml.h"

#include <gtest/gtest.h>

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/load_net.h"
#include "net/net_file.h"
#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using Cells = std::vector<std::vector<std::string>>;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path Examples = PETRILAB_EXAMPLES_DIR;

// A net of another tool, written by hand: two pages (one nested), names,
// graphics, reference places (one through another), self-loops, weights and
// another tool's blocks.
TEST(Pnml, AnotherToolsNetIsFlattenedInDocumentOrder) {
  const NetSheet s = ParsePnml(ReadText(Examples / "producer_consumer.pnml"));
  EXPECT_EQ(s.places, 4);
  EXPECT_EQ(s.transitions, 2);
  EXPECT_EQ(s.marking, (std::vector<std::string>{"1", "0", "6", "1"}));
  // The self-loops (ready around produce, idle around consume) give a DI and
  // a DQ entry each; the arcs of the reference places count for buffer and free.
  EXPECT_EQ(s.di, (Cells{{"1", "0", "2", "0"}, {"0", "3", "0", "1"}}));
  EXPECT_EQ(s.dq, (Cells{{"1", "2", "0", "0"}, {"0", "0", "3", "1"}}));
  EXPECT_EQ(s.placeNames, (std::vector<std::string>{"готов", "буфер", "свободно", ""}));
  EXPECT_EQ(s.transitionNames, (std::vector<std::string>{"произвести", "потребить"}));
  // Timed, each alone in its own conflict group, in no collision group.
  const Cells table = {{"0", "0"}, {"1", "2"}, {"1", "1"}, {"", ""}, {"", ""}, {"1", "1"}, {"1", "1"}};
  for (std::size_t r = 0; r < TableRows; ++r) EXPECT_EQ(s.table[r], table[r]) << r;
}

// Every example that reads as a net file survives JSON -> PNML -> JSON
// cell for cell, and a second export writes the same document.
TEST(Pnml, EveryExampleRoundTrips) {
  int tried = 0;
  std::vector<std::string> refused;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Examples)) {
    if (entry.path().extension() != ".json") continue;
    NetSheet sheet;
    try {
      sheet = ParseNetFile(ReadText(entry.path()));
    } catch (const UserError&) {
      continue;  // the examples of unreadable files
    }
    std::string pnml;
    try {
      pnml = NetSheetToPnml(sheet);
    } catch (const UserError&) {
      refused.push_back(entry.path().filename().string());  // a cell PNML cannot hold
      continue;
    }
    ++tried;
    const NetSheet back = ParsePnml(pnml);
    EXPECT_EQ(NetSheetToJson(back), NetSheetToJson(sheet)) << entry.path();
    EXPECT_TRUE(back == sheet) << entry.path();
    EXPECT_EQ(NetSheetToPnml(back), pnml) << entry.path();
  }
  EXPECT_GE(tried, 10);
  // Only the half-entered net: its empty DI cell is not a PNML inscription.
  EXPECT_EQ(refused, std::vector<std::string>{"half_entered.json"});
}

TEST(Pnml, NamesAndOddCellTextsRoundTrip) {
  NetSheet sheet = SampleNetSheet();
  sheet.placeNames.assign(11, "");
  sheet.placeNames[0] = "очередь <1> & \"2\"";
  sheet.transitionNames.assign(11, "");
  sheet.transitionNames[10] = " t11 ";
  sheet.table[5][0] = "  ";
  sheet.table[6][1] = "a\r\nb\tc";
  sheet.table[2][3] = "]]>";
  EXPECT_TRUE(ParsePnml(NetSheetToPnml(sheet)) == sheet);
}

// pnml(...) is a document of one P/T net around the given elements.
std::string Net(const std::string& elements) {
  return "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
         "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">\n" +
         elements + "\n</page></net></pnml>";
}

const std::string PlaceAndTransition = "<place id=\"p\"/><transition id=\"t\"/>";

TEST(Pnml, PetrilabBlockIsReadBack) {
  const NetSheet s =
      ParsePnml(Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"1\">"
                    "<instant>1</instant><g>0,5</g><conflict_share/></toolspecific></transition>"));
  const Cells table = {{"1"}, {""}, {""}, {""}, {""}, {""}, {"0,5"}};
  for (std::size_t r = 0; r < TableRows; ++r) EXPECT_EQ(s.table[r], table[r]) << r;
}

TEST(Pnml, BadInputIsRefusedWithWhereAndWhat) {
  std::string places21;
  for (int p = 1; p <= 21; ++p) places21 += "<place id=\"p" + std::to_string(p) + "\"/>";
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"<pnml><net id=\"n\">\n  <place id=\"p\"></net></pnml>",
       "line 2, column 19: malformed XML: Start-end tags mismatch"},
      {"", "line 1, column 1: malformed XML: No document element found"},
      {"<net/>", "line 1, column 1: expected a <pnml> document, got <net>"},
      {"<pnml/>", "line 1, column 1: no <net> in the document"},
      {"<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\"/></pnml>",
       "line 1, column 7: net type \"http://www.pnml.org/version-2009/grammar/symmetricnet\" is not a place/transition "
       "net (http://www.pnml.org/version-2009/grammar/ptnet)"},
      {"<pnml><net id=\"n\"/></pnml>",
       "line 1, column 7: net type \"\" is not a place/transition net "
       "(http://www.pnml.org/version-2009/grammar/ptnet)"},
      {"<pnml><net id=\"a\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"/><net id=\"b\"/></pnml>",
       "line 1, column 74: a second <net>: petrilab opens one net at a time"},
      {Net(""), "the net has 0 places and 0 transitions; it needs at least one of each"},
      {Net("<place id=\"p\"/>"), "the net has 1 places and 0 transitions; it needs at least one of each"},
      {Net(places21 + "<transition id=\"t\"/>"),
       "the net has 21 places and 1 transitions; petrilab takes at most 20 places and 20 transitions"},
      {Net("<place/><transition id=\"t\"/>"), "line 3, column 1: <place> without an id"},
      {Net("<place id=\"x\"/><transition id=\"x\"/>"),
       "line 3, column 16: id \"x\" is used twice (first by the <place> at line 3, column 1)"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"p\" target=\"q\"/>"),
       "line 3, column 36: arc \"a\": unknown target \"q\""},
      {Net(PlaceAndTransition + "<arc id=\"a\" target=\"t\"/>"), "line 3, column 36: arc \"a\" without a source"},
      {Net("<place id=\"p\"/><place id=\"q\"/><transition id=\"t\"/><arc id=\"a\" source=\"p\" target=\"q\"/>"),
       "line 3, column 51: arc \"a\": from a place to a place (\"p\" to \"q\")"},
      {Net(PlaceAndTransition + "<transition id=\"u\"/><arc id=\"a\" source=\"t\" target=\"u\"/>"),
       "line 3, column 56: arc \"a\": from a transition to a transition (\"t\" to \"u\")"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"pg\" target=\"t\"/>"),
       "line 3, column 36: arc \"a\": source \"pg\" is not a place or a transition"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"p\" target=\"t\"/><arc id=\"b\" source=\"p\" target=\"t\"/>"),
       "line 3, column 71: arc \"b\": a second arc from \"p\" to \"t\" (the first is \"a\")"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>0</text></inscription></arc>"),
       "line 3, column 70: arc \"a\": inscription \"0\" is not a whole number from 1 to 2147483647"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>1.5</text></inscription></arc>"),
       "line 3, column 70: arc \"a\": inscription \"1.5\" is not a whole number from 1 to 2147483647"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>2147483648</text></inscription></arc>"),
       "line 3, column 70: arc \"a\": inscription \"2147483648\" is not a whole number from 1 to 2147483647"},
      {Net("<place id=\"p\"><initialMarking><text>-1</text></initialMarking></place><transition id=\"t\"/>"),
       "line 3, column 15: place \"p\": initialMarking \"-1\" is not a whole number from 0 to 2147483647"},
      {Net("<place id=\"p\"><initialMarking><text>99999999999999999999</text></initialMarking></place><transition "
           "id=\"t\"/>"),
       "line 3, column 15: place \"p\": initialMarking \"99999999999999999999\" is not a whole number from 0 to "
       "2147483647"},
      {Net("<place id=\"p\"><initialMarking/></place><transition id=\"t\"/>"),
       "line 3, column 15: place \"p\": <initialMarking> without <text>"},
      {Net("<place id=\"p\"><name><text>a</text></name><name/></place><transition id=\"t\"/>"),
       "line 3, column 42: place \"p\": a second <name>"},
      {Net("<place id=\"p\"><name><text>\xff</text></name></place><transition id=\"t\"/>"),
       "line 3, column 21: place \"p\": <name> is not UTF-8 text (the file names no encoding, so it reads as UTF-8)"},
      {Net("<place id=\"p\"/><referencePlace id=\"r\" ref=\"s\"/><referencePlace id=\"s\" ref=\"r\"/><transition "
           "id=\"t\"/>"
           "<arc id=\"a\" source=\"r\" target=\"t\"/>"),
       "line 3, column 16: referencePlace \"r\": references run in a circle"},
      {Net(PlaceAndTransition + "<referencePlace id=\"r\" ref=\"t\"/><arc id=\"a\" source=\"r\" target=\"t\"/>"),
       "line 3, column 36: referencePlace \"r\": ref \"t\" is not a place"},
      {Net(PlaceAndTransition +
           "<referenceTransition id=\"r\" ref=\"nowhere\"/><arc id=\"a\" source=\"p\" target=\"r\"/>"),
       "line 3, column 36: referenceTransition \"r\": unknown ref \"nowhere\""},
      {Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"2\"/></transition>"),
       "line 3, column 35: transition \"t\": petrilab block of version \"2\", this petrilab reads \"1\""},
      {Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"1\"><lamda>1</lamda>"
           "</toolspecific></transition>"),
       "line 3, column 77: transition \"t\": unknown <lamda> in the petrilab block"},
  };
  for (const Case& c : cases) {
    EXPECT_USER_ERROR(ParsePnml(c.text), c.message);
  }
}

// The document in the encodings pugixml reads besides UTF-8, the code
// units of the wider ones in either byte order.
std::string Encoded(const std::u32string& text, int unit, bool bigEndian) {
  std::string out;
  for (const char32_t c : text) {
    std::vector<std::uint32_t> units{static_cast<std::uint32_t>(c)};
    if (unit == 2 && c >= 0x10000) units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
    for (const std::uint32_t u : units)
      for (int k = 0; k < unit; ++k) out += static_cast<char>(u >> (8 * (bigEndian ? unit - 1 - k : k)));
  }
  return out;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      assert(c < 0x10000);
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Lines and columns count the file's own characters whatever its encoding,
// and its names arrive as UTF-8.
TEST(Pnml, OtherEncodingsGiveTheSameNetAndPlaces) {
  const std::u32string body =
      U"<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
      U"<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">\n"
      U"<place id=\"p\"><name><text>café</text></name></place>";
  const std::u32string good = body + U"<transition id=\"t\"/>\n</page></net></pnml>";
  const std::u32string bad = body + U"<place id=\"p\"/>\n</page></net></pnml>";
  const char* duplicate = "line 4, column 53: id \"p\" is used twice (first by the <place> at line 4, column 1)";
  struct Case {
    const char* name;
    std::string (*encode)(const std::u32string&);
  };
  const Case cases[] = {
      {"UTF-8", [](const std::u32string& t) { return Utf8(U"<?xml version=\"1.0\"?>\n" + t); }},
      {"UTF-8 with a byte-order mark",
       [](const std::u32string& t) { return "\xEF\xBB\xBF" + Utf8(U"<?xml version=\"1.0\"?>\n" + t); }},
      {"ISO-8859-1",
       [](const std::u32string& t) {
         return Encoded(U"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + t, 1, false);
       }},
      {"UTF-16LE", [](const std::u32string& t) { return Encoded(U"\uFEFF<?xml version=\"1.0\"?>\n" + t, 2, false); }},
      {"UTF-16BE without a mark",
       [](const std::u32string& t) { return Encoded(U"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + t, 2, true); }},
      {"UTF-32LE", [](const std::u32string& t) { return Encoded(U"\uFEFF<?xml version=\"1.0\"?>\n" + t, 4, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePnml(c.encode(good)).placeNames, std::vector<std::string>{"café"});
    EXPECT_USER_ERROR(ParsePnml(c.encode(bad)), duplicate);
  }
}

TEST(Pnml, TextNotInItsEncodingIsRefusedWithItsPlace) {
  const std::string utf16 = Encoded(U"\uFEFF<pnml>\n<net>", 2, false);
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      // An odd byte at the end, a high surrogate without its low one.
      {utf16 + "x", "line 2, column 6: the file is not UTF-16 text here, as its start says it is"},
      {utf16 + Encoded(U"<", 2, false) + std::string("\x00\xD8\x41\x00", 4),
       "line 2, column 7: the file is not UTF-16 text here, as its start says it is"},
      {Encoded(U"\uFEFF<pnml>", 4, false) + std::string("\x00\x00\x11\x00", 4),
       "line 1, column 7: the file is not UTF-32 text here, as its start says it is"},
      // An encoding pugixml does not read: the text reads as UTF-8, and fails.
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" +
           Net("<place id=\"p\"><name><text>\xEF\xF0\xE8</text></name></place><transition id=\"t\"/>"),
       "line 4, column 21: place \"p\": <name> is not UTF-8 text (the file says encoding \"windows-1251\", which "
       "petrilab does not read: save it as UTF-8, UTF-16 or ISO-8859-1)"},
  };
  for (const Case& c : cases) {
    EXPECT_USER_ERROR(ParsePnml(c.text), c.message);
  }
}

// A name is shown as the tooltip of its heading, which the message names.
TEST(Pnml, ExportNamesTheNamePnmlCannotHold) {
  NetSheet sheet = SampleNetSheet();
  sheet.placeNames.assign(11, "");
  sheet.transitionNames.assign(11, "");
  sheet.placeNames[10] = "\t\r\n\x7f";  // XML holds these
  EXPECT_NO_THROW(NetSheetToPnml(sheet));
  sheet.transitionNames[2] = "ok\x1b[31m";
  EXPECT_USER_ERROR(NetSheetToPnml(sheet), "the name of T3: U+001B (character 3) is a character that XML cannot hold");
  sheet.placeNames[10] = "\x01";
  EXPECT_USER_ERROR(NetSheetToPnml(sheet), "the name of P11: U+0001 (character 1) is a character that XML cannot hold");
}

TEST(Pnml, ExportNamesTheCellPnmlCannotHold) {
  struct Case {
    void (*change)(NetSheet&);
    NetGridId grid;
    int col, row;
    const char* message;
  };
  const Case cases[] = {
      {[](NetSheet& s) { s.marking[2] = "-1"; }, NetGridId::Marking, 2, 1,
       "Начальная маркировка, P3: \"-1\" is not a whole number from 0; PNML holds no other"},
      {[](NetSheet& s) { s.di[1][3] = ""; }, NetGridId::DI, 4, 2,
       "Матрица DI, T2, P4: \"\" is not a whole number from 0; PNML holds no other"},
      {[](NetSheet& s) { s.dq[10][0] = "x"; }, NetGridId::DQ, 1, 11,
       "Матрица DQ, T11, P1: \"x\" is not a whole number from 0; PNML holds no other"},
      {[](NetSheet& s) { s.table[5][6] = std::string("1\0", 2); }, NetGridId::Table, 7, 6,
       "Таблица дополнительных значений, T7, «Лямда»: U+0000 (character 2) is a character that XML cannot hold"},
      {[](NetSheet& s) { s.table[6][0] = "\xD0\x94\xD0"; }, NetGridId::Table, 1, 7,
       "Таблица дополнительных значений, T1, «g»: byte 0xD0 (character 2) is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    NetSheet sheet = SampleNetSheet();
    c.change(sheet);
    try {
      NetSheetToPnml(sheet);
      ADD_FAILURE() << "exported: " << c.message;
    } catch (const CellError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.grid, c.grid) << c.message;
      EXPECT_EQ(e.col, c.col) << c.message;
      EXPECT_EQ(e.row, c.row) << c.message;
    }
  }
}

}  // namespace
}  // namespace petrilab
