/*
 * Checks the exchange of nets with PNML: ParsePnml turns a document into a NetSheet of cell texts,
 * and NetSheetToPnml writes one back. Round trips compare whole sheets, so a cell's exact text has
 * to survive, not just its number. Refusals are compared by their full message, including the line
 * and column, so the layout of the test documents is part of the expected values. Helpers wrap
 * elements into a minimal net and encode a text in several encodings, to show that positions count
 * characters and not bytes.
 */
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

// Binary mode keeps the bytes and line ends as they are in the file. A file that cannot be opened
// gives an empty string, not an error.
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
  // Rows of di and dq are transitions, columns are places, and a missing arc reads as "0". The
  // first transition takes 1 from P1 and 2 from P3, and puts 1 back into P1 and 2 into P2.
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
  // A file can leave the loop in three ways: it is not a readable net file, its export is refused
  // and its name noted, or it goes through the full comparison and counts as tried.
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
    // Exporting the sheet that was read back must give the same bytes, so repeated saving does not
    // change the document.
    EXPECT_EQ(NetSheetToPnml(back), pnml) << entry.path();
  }
  // Without a lower bound the test would also pass if the directory were empty or every file were
  // skipped.
  EXPECT_GE(tried, 10);
  // Only the half-entered net: its empty DI cell is not a PNML inscription.
  EXPECT_EQ(refused, std::vector<std::string>{"half_entered.json"});
}

TEST(Pnml, NamesAndOddCellTextsRoundTrip) {
  NetSheet sheet = SampleNetSheet();
  // The sample net has 11 places and 11 transitions, and the name lists get one entry for each,
  // empty where there is no name.
  sheet.placeNames.assign(11, "");
  sheet.placeNames[0] = "очередь <1> & \"2\"";
  sheet.transitionNames.assign(11, "");
  sheet.transitionNames[10] = " t11 ";
  // A cell of blanks must stay distinct from an empty one, though pugixml by default drops text
  // nodes that hold only white space.
  sheet.table[5][0] = "  ";
  // An XML parser turns a literal CR LF into a single LF, so the CR survives only if it is written
  // as a character reference.
  sheet.table[6][1] = "a\r\nb\tc";
  // This sequence may not stand unescaped in XML character data.
  sheet.table[2][3] = "]]>";
  EXPECT_TRUE(ParsePnml(NetSheetToPnml(sheet)) == sheet);
}

// pnml(...) is a document of one P/T net around the given elements.
std::string Net(const std::string& elements) {
  return "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\">\n"
         "<net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">\n" +
         elements + "\n</page></net></pnml>";
}

// The two elements take 15 and 20 characters, so whatever follows them starts at column 36.
const std::string PlaceAndTransition = "<place id=\"p\"/><transition id=\"t\"/>";

TEST(Pnml, PetrilabBlockIsReadBack) {
  const NetSheet s =
      ParsePnml(Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"1\">"
                    "<instant>1</instant><g>0,5</g><conflict_share/></toolspecific></transition>"));
  // Once the petrilab block is present, rows it leaves out become empty instead of taking the
  // values given to a transition without a block. An empty element also reads as an empty cell,
  // and "0,5" keeps its comma because cells are text.
  const Cells table = {{"1"}, {""}, {""}, {""}, {""}, {""}, {"0,5"}};
  for (std::size_t r = 0; r < TableRows; ++r) EXPECT_EQ(s.table[r], table[r]) << r;
}

TEST(Pnml, BadInputIsRefusedWithWhereAndWhat) {
  std::string places21;
  // One place more than the limit of 20; the ids differ so that the duplicate check does not
  // answer first.
  for (int p = 1; p <= 21; ++p) places21 += "<place id=\"p" + std::to_string(p) + "\"/>";
  struct Case {
    std::string text;
    const char* message;
  };
  // Positions point at the start of the offending element. With PlaceAndTransition ending at
  // column 35 and an arc start tag of 34 characters, the inscription is at column 70. Messages
  // about the number of places and transitions carry no position, since they concern the whole
  // net. Numbers are tried just outside their range: 0 and 2147483648 for a weight, -1 for a
  // marking.
  const Case cases[] = {
      {"<pnml><net id=\"n\">\n  <place id=\"p\"></net></pnml>",
       "строка 2, столбец 19: ошибка в XML: закрывающий тег не совпадает с открывающим"},
      {"", "строка 1, столбец 1: ошибка в XML: нет корневого элемента"},
      {"<net/>", "строка 1, столбец 1: ожидался документ <pnml>, а не <net>"},
      {"<pnml/>", "строка 1, столбец 1: в документе нет <net>"},
      {"<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\"/></pnml>",
       "строка 1, столбец 7: тип сети \"http://www.pnml.org/version-2009/grammar/symmetricnet\" — не сеть мест и "
       "переходов (http://www.pnml.org/version-2009/grammar/ptnet)"},
      {"<pnml><net id=\"n\"/></pnml>",
       "строка 1, столбец 7: тип сети \"\" — не сеть мест и переходов "
       "(http://www.pnml.org/version-2009/grammar/ptnet)"},
      {"<pnml><net id=\"a\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"/><net id=\"b\"/></pnml>",
       "строка 1, столбец 74: второй <net>: petrilab открывает одну сеть за раз"},
      {Net(""), "в сети мест: 0, переходов: 0; нужно хотя бы по одному"},
      {Net("<place id=\"p\"/>"), "в сети мест: 1, переходов: 0; нужно хотя бы по одному"},
      {Net(places21 + "<transition id=\"t\"/>"),
       "в сети мест: 21, переходов: 1; petrilab принимает не больше 20 мест и 20 переходов"},
      {Net("<place/><transition id=\"t\"/>"), "строка 3, столбец 1: <place> без id"},
      {Net("<place id=\"x\"/><transition id=\"x\"/>"),
       "строка 3, столбец 16: id \"x\" встречается дважды (впервые у <place>, строка 3, столбец 1)"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"p\" target=\"q\"/>"),
       "строка 3, столбец 36: arc \"a\": неизвестный target \"q\""},
      {Net(PlaceAndTransition + "<arc id=\"a\" target=\"t\"/>"), "строка 3, столбец 36: arc \"a\" без source"},
      {Net("<place id=\"p\"/><place id=\"q\"/><transition id=\"t\"/><arc id=\"a\" source=\"p\" target=\"q\"/>"),
       "строка 3, столбец 51: arc \"a\": из места в место (\"p\" → \"q\")"},
      {Net(PlaceAndTransition + "<transition id=\"u\"/><arc id=\"a\" source=\"t\" target=\"u\"/>"),
       "строка 3, столбец 56: arc \"a\": из перехода в переход (\"t\" → \"u\")"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"pg\" target=\"t\"/>"),
       "строка 3, столбец 36: arc \"a\": source \"pg\" — не место и не переход"},
      {Net(PlaceAndTransition + "<arc id=\"a\" source=\"p\" target=\"t\"/><arc id=\"b\" source=\"p\" target=\"t\"/>"),
       "строка 3, столбец 71: arc \"b\": вторая дуга из \"p\" в \"t\" (первая — \"a\")"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>0</text></inscription></arc>"),
       "строка 3, столбец 70: arc \"a\": inscription \"0\" — не целое от 1 до 2147483647"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>1.5</text></inscription></arc>"),
       "строка 3, столбец 70: arc \"a\": inscription \"1.5\" — не целое от 1 до 2147483647"},
      {Net(PlaceAndTransition +
           "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>2147483648</text></inscription></arc>"),
       "строка 3, столбец 70: arc \"a\": inscription \"2147483648\" — не целое от 1 до 2147483647"},
      {Net("<place id=\"p\"><initialMarking><text>-1</text></initialMarking></place><transition id=\"t\"/>"),
       "строка 3, столбец 15: place \"p\": initialMarking \"-1\" — не целое от 0 до 2147483647"},
      {Net("<place id=\"p\"><initialMarking><text>99999999999999999999</text></initialMarking></place><transition "
           "id=\"t\"/>"),
       "строка 3, столбец 15: place \"p\": initialMarking \"99999999999999999999\" — не целое от 0 до "
       "2147483647"},
      {Net("<place id=\"p\"><initialMarking/></place><transition id=\"t\"/>"),
       "строка 3, столбец 15: place \"p\": <initialMarking> без <text>"},
      {Net("<place id=\"p\"><name><text>a</text></name><name/></place><transition id=\"t\"/>"),
       "строка 3, столбец 42: place \"p\": второй <name>"},
      {Net("<place id=\"p\"><name><text>\xff</text></name></place><transition id=\"t\"/>"),
       "строка 3, столбец 21: place \"p\": <name> — не текст в UTF-8 (кодировка в файле не названа, он читается как "
       "UTF-8)"},
      {Net("<place id=\"p\"/><referencePlace id=\"r\" ref=\"s\"/><referencePlace id=\"s\" ref=\"r\"/><transition "
           "id=\"t\"/>"
           "<arc id=\"a\" source=\"r\" target=\"t\"/>"),
       "строка 3, столбец 16: referencePlace \"r\": ссылки замыкаются в круг"},
      {Net(PlaceAndTransition + "<referencePlace id=\"r\" ref=\"t\"/><arc id=\"a\" source=\"r\" target=\"t\"/>"),
       "строка 3, столбец 36: referencePlace \"r\": ref \"t\" — не место"},
      {Net(PlaceAndTransition +
           "<referenceTransition id=\"r\" ref=\"nowhere\"/><arc id=\"a\" source=\"p\" target=\"r\"/>"),
       "строка 3, столбец 36: referenceTransition \"r\": неизвестный ref \"nowhere\""},
      {Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"2\"/></transition>"),
       "строка 3, столбец 35: transition \"t\": блок petrilab версии \"2\", эта версия petrilab читает \"1\""},
      {Net("<place id=\"p\"/><transition id=\"t\"><toolspecific tool=\"petrilab\" version=\"1\"><lamda>1</lamda>"
           "</toolspecific></transition>"),
       "строка 3, столбец 77: transition \"t\": неизвестный <lamda> в блоке petrilab"},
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
    // UTF-16 splits a character beyond U+FFFF into a surrogate pair: U+1F600 less 0x10000 is
    // 0xF600, which gives 0xD83D and 0xDE00.
    if (unit == 2 && c >= 0x10000) units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
    // Writes the bytes of each unit by shifting: "<" as a two-byte unit becomes 3C 00 in
    // little-endian order and 00 3C in big-endian order.
    for (const std::uint32_t u : units)
      for (int k = 0; k < unit; ++k) out += static_cast<char>(u >> (8 * (bigEndian ? unit - 1 - k : k)));
  }
  return out;
}

// Writes sequences of one to three bytes, which covers characters up to U+FFFF.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For é, U+00E9, the upper bits give 0xC3 and the low six bits 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // The three-byte form has room for 16 bits; a larger character would need a fourth byte.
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
  // The repeated id is reported before the missing transition, so this text yields the duplicate
  // message and not the one about counts.
  const std::u32string bad = body + U"<place id=\"p\"/>\n</page></net></pnml>";
  // The first place element is 52 characters long, which puts the second at column 53. Counting
  // UTF-8 bytes would give 54, as é takes two.
  const char* duplicate = "строка 4, столбец 53: id \"p\" встречается дважды (впервые у <place>, строка 4, столбец 1)";
  struct Case {
    const char* name;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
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
    // The expected name is UTF-8 whatever the document was encoded in.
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
      {utf16 + "x", "строка 2, столбец 6: здесь файл — не текст в UTF-16, хотя его начало говорит обратное"},
      {utf16 + Encoded(U"<", 2, false) + std::string("\x00\xD8\x41\x00", 4),
       "строка 2, столбец 7: здесь файл — не текст в UTF-16, хотя его начало говорит обратное"},
      {Encoded(U"\uFEFF<pnml>", 4, false) + std::string("\x00\x00\x11\x00", 4),
       "строка 1, столбец 7: здесь файл — не текст в UTF-32, хотя его начало говорит обратное"},
      // An encoding pugixml does not read: the text reads as UTF-8, and fails.
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" +
           Net("<place id=\"p\"><name><text>\xEF\xF0\xE8</text></name></place><transition id=\"t\"/>"),
       "строка 4, столбец 21: place \"p\": <name> — не текст в UTF-8 (в файле названа кодировка \"windows-1251\", "
       "которую "
       "petrilab не читает: сохраните его в UTF-8, UTF-16 или ISO-8859-1)"},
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
  // The escape character is the third in the name and index 2 is T3; the message counts both from
  // 1.
  sheet.transitionNames[2] = "ok\x1b[31m";
  EXPECT_USER_ERROR(NetSheetToPnml(sheet), "имя T3: U+001B (символ 3) — символ, которого XML не может хранить");
  // The name of T3 is still bad here, yet the message is about P11: place names are checked before
  // transition names.
  sheet.placeNames[10] = "\x01";
  EXPECT_USER_ERROR(NetSheetToPnml(sheet), "имя P11: U+0001 (символ 1) — символ, которого XML не может хранить");
}

TEST(Pnml, ExportNamesTheCellPnmlCannotHold) {
  struct Case {
    // Spoils one cell of a fresh sample sheet; a lambda without captures fits this pointer.
    void (*change)(NetSheet&);
    NetGridId grid;
    // Both count from 1 and the column comes first, the reverse of the sheet's indexing: di[1][3]
    // is column 4, row 2. The marking has a single row, so its row is 1.
    int col, row;
    const char* message;
  };
  // Positions inside a cell count characters: the bytes D0 94 form one letter, so the lone D0
  // after them is character 2. The text with a zero byte needs its length given, or it would end
  // after "1".
  const Case cases[] = {
      {[](NetSheet& s) { s.marking[2] = "-1"; }, NetGridId::Marking, 2, 1,
       "Начальная маркировка, P3: \"-1\" — не целое от 0; других PNML не хранит"},
      {[](NetSheet& s) { s.di[1][3] = ""; }, NetGridId::DI, 4, 2,
       "Матрица DI, T2, P4: \"\" — не целое от 0; других PNML не хранит"},
      {[](NetSheet& s) { s.dq[10][0] = "x"; }, NetGridId::DQ, 1, 11,
       "Матрица DQ, T11, P1: \"x\" — не целое от 0; других PNML не хранит"},
      {[](NetSheet& s) { s.table[5][6] = std::string("1\0", 2); }, NetGridId::Table, 7, 6,
       "Таблица дополнительных значений, T7, «Лямда»: U+0000 (символ 2) — символ, которого XML не может хранить"},
      {[](NetSheet& s) { s.table[6][0] = "\xD0\x94\xD0"; }, NetGridId::Table, 1, 7,
       "Таблица дополнительных значений, T1, «g»: байт 0xD0 (символ 2) — не текст в UTF-8"},
  };
  for (const Case& c : cases) {
    // A new sheet for each case, so that an earlier bad cell cannot be the one reported.
    NetSheet sheet = SampleNetSheet();
    c.change(sheet);
    try {
      NetSheetToPnml(sheet);
      // Reached when the export did not throw, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "exported: " << c.message;
    } catch (const CellError& e) {
      // CellError is caught by hand because the cell it names is checked along with the text; an
      // exception of an unrelated type leaves the loop and fails the test.
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.grid, c.grid) << c.message;
      EXPECT_EQ(e.col, c.col) << c.message;
      EXPECT_EQ(e.row, c.row) << c.message;
    }
  }
}

}  // namespace
}  // namespace petrilab
