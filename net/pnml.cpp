/*
 * Converts between PNML documents and the cell-text sheet. Reading parses the XML, walks the net
 * once in document order to collect its nodes and register their ids, and only then resolves the
 * arcs, since an arc may name a node that stands later. Positions in messages are offsets into the
 * very text pugixml parsed, so a file in another encoding is first turned into UTF-8 and parsed
 * again. Writing checks every cell and name before it builds the document with ids of its own.
 * Both directions throw instead of returning a partial net.
 */
#include "net/pnml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <tuple>
#include <vector>

#include "net/limits.h"
#include "net/load_net.h"
#include "net/net_file.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

// Bounds initial markings and inscriptions alike, as both end up as cells that are read as 32-bit
// integers.
constexpr std::int32_t MaxWeight = std::numeric_limits<std::int32_t>::max();

// The name after a namespace prefix: "pnml:place" is a place too.
std::string_view LocalName(const pugi::xml_node& node) {
  // The view points into the document's own storage and must not outlive it.
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The length of the UTF-8 character at text[i], or 0 when the bytes there
// are none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t i, std::uint32_t& code) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those from 0xF5 up codes beyond
  // U+10FFFF, so the ranges below leave them out.
  if (c < 0x80) {
    code = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07u;
  } else {
    return 0;
  }
  // A character cut off by the end of the text is none; the test also keeps the loop below inside
  // the text.
  if (i + length > text.size()) return 0;
  // Each following byte adds six bits: 0xD0 0x9F starts as 0x10 and becomes (0x10 << 6) | 0x1F =
  // 0x41F.
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // The lead byte does not rule these out: 0xE0 0x80 0x80 decodes to 0 in three bytes, and 0xED
  // 0xA0 0x80 to the surrogate 0xD800.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  std::uint32_t code = 0;
  // The length is set in the condition and added by the step, so the 0 of a bad byte has to end
  // the loop at once; otherwise i would stand still for good.
  for (std::size_t i = 0, length = 0; i < text.size(); i += length)
    if ((length = Utf8Length(text, i, code)) == 0) return false;
  return true;
}

// What pugixml found wrong, in the words of the windows.
const char* XmlProblem(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_unrecognized_tag:
      return "нераспознанный тег";
    case pugi::status_bad_pi:
      return "неверная инструкция обработки";
    case pugi::status_bad_comment:
      return "неверный комментарий";
    case pugi::status_bad_cdata:
      return "неверная секция CDATA";
    case pugi::status_bad_doctype:
      return "неверное объявление типа документа";
    case pugi::status_bad_pcdata:
      return "неверный текст";
    case pugi::status_bad_start_element:
      return "неверный открывающий тег";
    case pugi::status_bad_attribute:
      return "неверный атрибут";
    case pugi::status_bad_end_element:
      return "неверный закрывающий тег";
    case pugi::status_end_element_mismatch:
      return "закрывающий тег не совпадает с открывающим";
    case pugi::status_no_document_element:
      return "нет корневого элемента";
    // Takes the remaining statuses, so that no failure is left without words.
    default:
      return "не удаётся разобрать документ";
  }
}

// Why XML 1.0 cannot carry the text, or nothing: it has no control
// character but tab, line feed and carriage return, not even as a character
// reference, and the text must be UTF-8. The character is named by its code
// and place, never written out.
std::string XmlCannotHold(std::string_view text) {
  std::uint32_t code = 0;
  // Counted in characters from 1 because a user reads it: a control character after six two-byte
  // letters is at place 7, though its byte offset is 12.
  std::size_t character = 1;
  for (std::size_t i = 0, length = 0; i < text.size(); i += length, ++character) {
    length = Utf8Length(text, i, code);
    // The longest name is six characters, such as "U+001B", so snprintf has no need to cut it.
    char name[16];
    if (length == 0) {
      std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
      return "байт " + std::string(name) + " (символ " + std::to_string(character) + ") — не текст в UTF-8";
    }
    if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      return std::string(name) + " (символ " + std::to_string(character) + ") — символ, которого XML не может хранить";
    }
  }
  return {};
}

// "строка 3, столбец 15" of the byte at offset in UTF-8 text, the column
// counted in characters as an editor shows it (a byte-order mark is none).
std::string Position(std::string_view text, std::size_t offset) {
  // An offset beyond the text gives the position just behind its last character.
  const auto end = std::min(offset, text.size());
  int line = 1;
  std::size_t column = 1;
  for (std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only a line feed ends a line. In a CR LF pair the carriage return adds a column at the very
    // end, which the reset then drops.
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0u) != 0x80u) {
      // Continuation bytes, 0x80 to 0xBF, do not get here, so a two-byte letter moves the column
      // by one.
      ++column;
    }
  }
  return "строка " + std::to_string(line) + ", столбец " + std::to_string(column);
}

// Expects a valid character code and checks nothing itself; ToUtf8 has already turned away
// surrogates and codes beyond U+10FFFF. For example 0x41F is below 0x800 and becomes 0xC0 | 0x10
// and 0x80 | 0x1F, the bytes 0xD0 0x9F.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text of a file that pugixml found in UTF-16, UTF-32 or Latin-1 as
// UTF-8, so that every position is counted in the file's own lines and
// characters. A code unit that is no character fails with its place.
std::string ToUtf8(std::string_view text, pugi::xml_encoding encoding) {
  // Settles the byte order: kinds that leave it open are read as little-endian, so the flags below
  // need to test only the _le and _be values.
  if (encoding == pugi::encoding_utf16 || encoding == pugi::encoding_wchar) encoding = pugi::encoding_utf16_le;
  if (encoding == pugi::encoding_utf32) encoding = pugi::encoding_utf32_le;
  const bool latin1 = encoding == pugi::encoding_latin1;
  const bool utf16 = encoding == pugi::encoding_utf16_le || encoding == pugi::encoding_utf16_be;
  const bool bigEndian = encoding == pugi::encoding_utf16_be || encoding == pugi::encoding_utf32_be;
  const std::size_t unit = latin1 ? 1 : utf16 ? 2 : 4;
  const char* name = latin1 ? "ISO-8859-1" : utf16 ? "UTF-16" : "UTF-32";
  std::string out;
  out.reserve(text.size());
  const auto unitAt = [&](std::size_t i) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < unit; ++k) {
      // The most significant byte is taken first whatever the order in the file: little-endian 1F
      // 04 is read as 04, then 1F, and gives 0x041F.
      const auto byte = static_cast<unsigned char>(text[i + (bigEndian ? k : unit - 1 - k)]);
      value = (value << 8) | byte;
    }
    return value;
  };
  // The text converted so far serves as the measure, so the message points at the first character
  // that could not be read.
  const auto broken = [&] {
    throw UserError(Position(out, out.size()) + ": здесь файл — не текст в " + name +
                    ", хотя его начало говорит обратное");
  };
  for (std::size_t i = 0; i < text.size(); i += unit) {
    // A text whose length is no multiple of the unit ends in a partial one.
    if (i + unit > text.size()) broken();
    std::uint32_t code = unitAt(i);
    // A high surrogate needs a low one behind it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (utf16 && code >= 0xD800 && code <= 0xDBFF) {
      if (i + 2 * unit > text.size()) broken();
      const std::uint32_t low = unitAt(i + unit);
      if (low < 0xDC00 || low > 0xDFFF) broken();
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      // The loop's step passes one unit, and a pair has two.
      i += unit;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      // Reached in UTF-16 by a low surrogate without its high one, and in UTF-32 by any surrogate
      // or a value beyond Unicode.
      broken();
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // A character that is not blank exists here, so the search from the end finds one too and the
  // length is at least 1.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Decimal digits only, from..MaxWeight.
bool ParseCount(std::string_view text, std::int32_t from, std::int32_t& out) {
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (char ch : text) {
    // Signs, blanks and points all fail here, so callers trim first; leading zeros pass, and "007"
    // gives 7.
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
    // Tested after each digit, so the next step starts from MaxWeight at most and the product fits
    // 64 bits however long the text is.
    if (value > MaxWeight) return false;
  }
  if (value < from) return false;
  // Written on success only; a failed call leaves out as it was.
  out = static_cast<std::int32_t>(value);
  return true;
}

struct Place {
  pugi::xml_node node;
  std::string name;
  std::int32_t tokens = 0;
};

struct Transition {
  pugi::xml_node node;
  std::string name;
  bool hasValues = false;
  std::array<std::string, TableRows> values;
};

struct Arc {
  pugi::xml_node node;
  std::string id, source, target;
  std::int32_t weight = 1;
};

// Arcs and pages are kinds too because all ids share one map. An arc end that names one of them
// can then be told from an unknown id.
enum class Kind { Place, Transition, Arc, Page, ReferencePlace, ReferenceTransition };

// For an arc, index is its position among the arcs, and for a page 0. Neither is used to look
// anything up, as both kinds are refused as arc ends and as targets of a ref.
struct Named {
  Kind kind;
  std::size_t index;  // into places, transitions or references
  pugi::xml_node node;
};

struct Reference {
  std::string ref;
  pugi::xml_node node;
};

// Good for one Read: the lists start empty and are only added to. The nodes kept in them are
// handles into doc_, and text_ is a view of the caller's buffer, which has to last until Read
// returns.
class PnmlReader {
public:
  PnmlReader(std::string_view text, const NetSizeLimits& limits) : text_(text), limits_(limits) {}

  NetSheet Read() {
    // parse_ws_pcdata_single keeps a text of blanks when it is the element's only child, so a cell
    // holding one blank does not come back empty. parse_declaration makes the XML declaration a
    // node, from which the encoding is read below. Without parse_eol the line ends inside texts
    // stay as the file has them.
    constexpr unsigned Options =
        (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration) & ~pugi::parse_eol;
    pugi::xml_parse_result result = doc_.load_buffer(text_.data(), text_.size(), Options);
    // pugixml would count offsets in its own UTF-8 copy: read that copy.
    if (result.encoding != pugi::encoding_utf8) {
      converted_ = ToUtf8(text_, result.encoding);
      // From here text_ points into converted_, which is a member so that it lasts as long as the
      // positions are needed.
      text_ = converted_;
      // The encoding is given outright because the converted text still carries its old
      // declaration. Detection would follow one that names ISO-8859-1 and convert the text a
      // second time.
      result = doc_.load_buffer(text_.data(), text_.size(), Options, pugi::encoding_utf8);
    }
    for (const pugi::xml_node& node : doc_.children())
      if (node.type() == pugi::node_declaration) declared_ = node.attribute("encoding").value();
    if (!result) throw UserError(Prefix(Where(result.offset)) + "ошибка в XML: " + XmlProblem(result.status));

    const pugi::xml_node root = doc_.document_element();
    if (LocalName(root) != "pnml") Fail(root, "ожидался документ <pnml>, а не <" + std::string(root.name()) + ">");
    pugi::xml_node net;
    for (const pugi::xml_node& child : root.children()) {
      if (child.type() != pugi::node_element || LocalName(child) != "net") continue;
      if (net) Fail(child, "второй <net>: petrilab открывает одну сеть за раз");
      net = child;
    }
    if (!net) Fail(root, "в документе нет <net>");
    // A missing type attribute reads as an empty text and fails the comparison like a wrong type.
    const std::string_view type = net.attribute("type").value();
    if (type != PtNetType) Fail(net, "тип сети " + Quoted(type) + " — не сеть мест и переходов (" + PtNetType + ")");

    Walk(net);
    // Sized after the walk, when the number of reference nodes is known; Referenced indexes both
    // without growing them.
    resolved_.assign(references_.size(), nullptr);
    visiting_.assign(references_.size(), false);
    const std::size_t n = places_.size(), m = transitions_.size();
    if (n == 0 || m == 0)
      throw UserError("в сети мест: " + std::to_string(n) + ", переходов: " + std::to_string(m) +
                      "; нужно хотя бы по одному");
    // The caller's limit holds only up to MaxNetElements; a larger one does not raise it.
    const auto maxPlaces = static_cast<std::size_t>(std::min(limits_.maxPlaces, MaxNetElements));
    const auto maxTransitions = static_cast<std::size_t>(std::min(limits_.maxTransitions, MaxNetElements));
    if (n > maxPlaces || m > maxTransitions)
      throw UserError("в сети мест: " + std::to_string(n) + ", переходов: " + std::to_string(m) +
                      "; petrilab принимает не больше " + std::to_string(maxPlaces) + " мест и " +
                      std::to_string(maxTransitions) + " переходов");
    // Two counts within their limits can still make too large a product. It is tested before
    // Sheet, which allocates two matrices of that many texts.
    if (const std::string problem = NetCellsProblem(static_cast<int>(n), static_cast<int>(m)); !problem.empty())
      throw UserError(problem);
    return Sheet();
  }

private:
  // "строка 3, столбец 15", or nothing without an offset.
  std::string Where(std::ptrdiff_t offset) const {
    return offset < 0 ? std::string() : Position(text_, static_cast<std::size_t>(offset));
  }

  // A text that is not UTF-8, in a file that reads as UTF-8: most likely
  // written in an encoding pugixml does not read, which the file may name.
  std::string NotUtf8(const std::string& problem) const {
    // Compared in capitals because encoding names ignore case, while the message quotes declared_
    // as the file spells it.
    std::string declared = declared_;
    for (char& c : declared)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (declared.empty()) return problem + " (кодировка в файле не названа, он читается как UTF-8)";
    if (declared == "UTF-8" || declared == "UTF8") return problem;
    return problem + " (в файле названа кодировка " + Quoted(declared_) +
           ", которую petrilab не читает: сохраните его в UTF-8, UTF-16 или ISO-8859-1)";
  }

  // Where the element's tag starts.
  std::string Where(const pugi::xml_node& node) const {
    // The offset is that of the element's name, one character behind the "<", so one is taken off.
    // The -1 of an unknown offset passes unchanged and yields no position.
    const std::ptrdiff_t offset = node.offset_debug();
    return Where(offset > 0 ? offset - 1 : offset);
  }

  static std::string Prefix(const std::string& where) { return where.empty() ? where : where + ": "; }

  [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& problem) const {
    throw UserError(Prefix(Where(node)) + problem);
  }

  // "place \"p3\"".
  static std::string What(const pugi::xml_node& node) {
    return std::string(LocalName(node)) + " " + Quoted(node.attribute("id").value());
  }

  // The one child element of that local name, or an empty node.
  pugi::xml_node Only(const pugi::xml_node& node, std::string_view name) const {
    pugi::xml_node found;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element || LocalName(child) != name) continue;
      // A found node tests true, so it is the second match that fails, and the message points at
      // that one.
      if (found) Fail(child, What(node) + ": второй <" + std::string(name) + ">");
      found = child;
    }
    return found;
  }

  // The text of <name><text>...</text></name>, checked to be UTF-8.
  std::string Text(const pugi::xml_node& owner, const pugi::xml_node& label, const char* what) const {
    const pugi::xml_node text = Only(label, "text");
    if (!text) Fail(label, What(owner) + ": <" + what + "> без <text>");
    // child_value gives "" for an element without text, so an empty <text/> is an empty value and
    // not a failure.
    std::string value = text.child_value();
    // pugixml does not check the bytes of UTF-8 input, so a bad one passes the parse and has to be
    // caught here.
    if (!IsValidUtf8(value)) Fail(text, NotUtf8(What(owner) + ": <" + what + "> — не текст в UTF-8"));
    return value;
  }

  std::string Name(const pugi::xml_node& node) const {
    const pugi::xml_node name = Only(node, "name");
    // An element without <name> and one with an empty name are the same from here on.
    return name ? Text(node, name, "name") : std::string();
  }

  // A missing element gives absent without a range check; one that is there but empty fails, since
  // ParseCount takes no empty text. Places pass 0 and 0, arcs 1 and 1, so a weight of "0" is
  // refused while " 3 " gives 3.
  std::int32_t Count(const pugi::xml_node& owner, const char* label, std::int32_t from, std::int32_t absent) const {
    const pugi::xml_node node = Only(owner, label);
    if (!node) return absent;
    const std::string text = Text(owner, node, label);
    std::int32_t value = 0;
    if (!ParseCount(Trimmed(text), from, value))
      Fail(node, What(owner) + ": " + label + " " + Quoted(text) + " — не целое от " + std::to_string(from) + " до " +
                     std::to_string(MaxWeight));
    return value;
  }

  // Enters the id in the map shared by all kinds, so a page and a place cannot have the same one.
  // Only pages may go without an id. The index is the position the element is about to take in its
  // list, so callers register first and append afterwards.
  void Register(const pugi::xml_node& node, Kind kind, std::size_t index, bool required) {
    const pugi::xml_attribute id = node.attribute("id");
    if (!id) {
      if (required) Fail(node, "<" + std::string(node.name()) + "> без id");
      return;
    }
    if (!IsValidUtf8(id.value())) Fail(node, NotUtf8("<" + std::string(node.name()) + "> с id не в UTF-8"));
    // emplace keeps the entry already there when the id is taken, and the message names the first
    // element from it.
    const auto [at, added] = ids_.emplace(id.value(), Named{kind, index, node});
    if (!added)
      Fail(node, "id " + Quoted(id.value()) + " встречается дважды (впервые у <" + at->second.node.name() + ">, " +
                     Where(at->second.node) + ")");
  }

  void ReadValues(Transition& transition) const {
    pugi::xml_node block;
    for (const pugi::xml_node& child : transition.node.children()) {
      // The tool attribute decides; blocks of other tools are passed over whatever they hold.
      if (child.type() != pugi::node_element || LocalName(child) != "toolspecific" ||
          std::string_view(child.attribute("tool").value()) != PnmlToolName)
        continue;
      if (block) Fail(child, What(transition.node) + ": второй блок petrilab");
      block = child;
    }
    if (!block) return;
    // Compared as text and in full: a petrilab block of another version, or without one, fails the
    // read instead of being skipped.
    const std::string_view version = block.attribute("version").value();
    if (version != PnmlToolVersion)
      Fail(block, What(transition.node) + ": блок petrilab версии " + Quoted(version) +
                      ", эта версия petrilab читает " + Quoted(PnmlToolVersion));
    std::array<bool, TableRows> seen{};
    for (const pugi::xml_node& child : block.children()) {
      if (child.type() != pugi::node_element) continue;
      // Ends as the index of the matching key, or as the size when there is none. The order of
      // NetFileRowKeys is therefore the order of the table rows.
      std::size_t row = 0;
      while (row < NetFileRowKeys.size() && LocalName(child) != NetFileRowKeys[row]) ++row;
      if (row == NetFileRowKeys.size())
        Fail(child, What(transition.node) + ": неизвестный <" + std::string(child.name()) + "> в блоке petrilab");
      if (seen[row]) Fail(child, What(transition.node) + ": второй <" + std::string(child.name()) + ">");
      seen[row] = true;
      // Taken as it stands, blanks included, unlike the counts, which are trimmed.
      std::string value = child.child_value();
      if (!IsValidUtf8(value))
        Fail(child, NotUtf8(What(transition.node) + ": <" + child.name() + "> — не текст в UTF-8"));
      transition.values[row] = std::move(value);
    }
    transition.hasValues = true;
  }

  // Every place, transition, arc and reference node of the net and its
  // pages, in document order. A loop, not recursion: pages may nest deep.
  void Walk(const pugi::xml_node& net) {
    // Holds one cursor for each open level. The last is the next node to look at on the innermost
    // page, and an empty node there closes the level.
    std::vector<pugi::xml_node> next{net.first_child()};
    while (!next.empty()) {
      const pugi::xml_node node = next.back();
      if (!node) {
        next.pop_back();
        continue;
      }
      // The cursor moves on before the node is handled: a page pushes its first child on top, and
      // when its level is closed the walk goes on with the page's next sibling.
      next.back() = node.next_sibling();
      if (node.type() != pugi::node_element) continue;
      const std::string_view name = LocalName(node);
      if (name == "page") {
        Register(node, Kind::Page, 0, false);
        next.push_back(node.first_child());
      } else if (name == "place") {
        // The transitions, arcs and references below follow the same order: size() is the index of
        // the element appended right after.
        Register(node, Kind::Place, places_.size(), true);
        places_.push_back({node, Name(node), Count(node, "initialMarking", 0, 0)});
      } else if (name == "transition") {
        Register(node, Kind::Transition, transitions_.size(), true);
        Transition transition{node, Name(node), false, {}};
        ReadValues(transition);
        transitions_.push_back(std::move(transition));
      } else if (name == "arc") {
        Register(node, Kind::Arc, arcs_.size(), true);
        Arc arc{node, node.attribute("id").value(), node.attribute("source").value(), node.attribute("target").value(),
                Count(node, "inscription", 1, 1)};
        // A missing attribute and an empty one both read as "", so the attribute itself is asked
        // for.
        for (const auto& [end, value] : {std::pair{"source", &arc.source}, std::pair{"target", &arc.target}})
          if (!node.attribute(end)) Fail(node, What(node) + " без " + end);
        arcs_.push_back(std::move(arc));
      } else if (name == "referencePlace" || name == "referenceTransition") {
        Register(node, name == "referencePlace" ? Kind::ReferencePlace : Kind::ReferenceTransition, references_.size(),
                 true);
        if (!node.attribute("ref")) Fail(node, What(node) + " без ref");
        references_.push_back({node.attribute("ref").value(), node});
      }
      // Names, graphics, other tools' blocks and anything else: not part
      // of the net petrilab studies.
    }
  }

  // The place or transition a reference node stands for, following
  // references to references; each chain is walked once.
  const Named& Referenced(std::size_t index) const {
    std::vector<std::size_t> chain;
    const Named* found = nullptr;
    while (!found) {
      // Has to come before the visiting_ test, because marks from finished walks stay set. A
      // reference that is marked but has no result yet was entered in this walk, which means a
      // circle.
      if (resolved_[index]) {
        found = resolved_[index];
        break;
      }
      if (visiting_[index]) Fail(references_[index].node, What(references_[index].node) + ": ссылки замыкаются в круг");
      visiting_[index] = true;
      chain.push_back(index);
      const Reference& reference = references_[index];
      const auto at = ids_.find(reference.ref);
      if (at == ids_.end()) Fail(reference.node, What(reference.node) + ": неизвестный ref " + Quoted(reference.ref));
      const Kind kind = at->second.kind;
      // A chain stays within its kind: a referencePlace leads only to places and to other
      // referencePlace nodes, so what stands at its end fits the node that asked.
      const bool wantPlace = LocalName(reference.node) == "referencePlace";
      if (wantPlace ? kind != Kind::Place && kind != Kind::ReferencePlace
                    : kind != Kind::Transition && kind != Kind::ReferenceTransition)
        Fail(reference.node,
             What(reference.node) + ": ref " + Quoted(reference.ref) + " — не " + (wantPlace ? "место" : "переход"));
      if (kind == Kind::Place || kind == Kind::Transition)
        found = &at->second;
      else
        index = at->second.index;
    }
    // Every reference passed gets the result: for r1 to r2 to p3 both r1 and r2 store p3, and a
    // later arc that names r2 stops at its first step.
    for (std::size_t k : chain) resolved_[k] = found;
    return *found;
  }

  // The place or transition an arc end names.
  const Named& Resolve(const Arc& arc, const std::string& id, const char* end) const {
    const auto at = ids_.find(id);
    if (at == ids_.end()) Fail(arc.node, What(arc.node) + ": неизвестный " + end + " " + Quoted(id));
    const Kind kind = at->second.kind;
    if (kind == Kind::ReferencePlace || kind == Kind::ReferenceTransition) return Referenced(at->second.index);
    if (kind != Kind::Place && kind != Kind::Transition)
      Fail(arc.node, What(arc.node) + ": " + end + " " + Quoted(id) + " — не место и не переход");
    return at->second;
  }

  NetSheet Sheet() const {
    const int n = static_cast<int>(places_.size()), m = static_cast<int>(transitions_.size());
    NetSheet sheet;
    sheet.places = n;
    sheet.transitions = m;
    for (const Place& place : places_) sheet.marking.push_back(IntToStr(place.tokens));
    sheet.di.assign(static_cast<std::size_t>(m), std::vector<std::string>(static_cast<std::size_t>(n), "0"));
    sheet.dq = sheet.di;
    // The arc that made each entry, so that a second one can name the first.
    std::map<std::tuple<bool, std::size_t, std::size_t>, const Arc*> made;
    // arcs_ no longer grows here, so the addresses kept in made stay valid.
    for (const Arc& arc : arcs_) {
      const Named& source = Resolve(arc, arc.source, "source");
      const Named& target = Resolve(arc, arc.target, "target");
      // Resolve returns places and transitions only, with references already followed, so kinds
      // that differ mean one of each.
      if (source.kind == target.kind)
        Fail(arc.node, What(arc.node) + ": " +
                           (source.kind == Kind::Place ? "из места в место" : "из перехода в переход") + " (" +
                           Quoted(arc.source) + " → " + Quoted(arc.target) + ")");
      // An arc that starts at a place is an input and belongs in di; one that starts at a
      // transition belongs in dq. From the second place to the first transition with weight 3 sets
      // di[0][1] to "3".
      const bool input = source.kind == Kind::Place;
      const std::size_t t = input ? target.index : source.index;
      const std::size_t p = input ? source.index : target.index;
      // The key is made of resolved indexes, not of the ids in the file, so an arc through a
      // reference node repeats a direct one. Arcs both ways between the same two nodes differ in
      // the first part and may stand together.
      const auto [at, added] = made.emplace(std::tuple{input, t, p}, &arc);
      if (!added)
        Fail(arc.node, What(arc.node) + ": вторая дуга из " + Quoted(arc.source) + " в " + Quoted(arc.target) +
                           " (первая — " + Quoted(at->second->id) + ")");
      (input ? sheet.di : sheet.dq)[t][p] = IntToStr(arc.weight);
    }
    for (int t = 1; t <= m; ++t) {
      const Transition& transition = transitions_[static_cast<std::size_t>(t - 1)];
      // In the order of NetFileRowKeys: not instantaneous, a conflict group with the transition's
      // own number and share 1, no collision group or share, lambda 1 and g 1. No two transitions
      // filled from here share a conflict group.
      const std::array<std::string, TableRows> defaults = {"0", IntToStr(t), "1", "", "", "1", "1"};
      // A block decides all the rows of its transition: a key it leaves out gives an empty cell
      // and not the default.
      for (std::size_t row = 0; row < TableRows; ++row)
        sheet.table[row].push_back(transition.hasValues ? transition.values[row] : defaults[row]);
    }
    // One name is enough to give every place or transition an entry, which keeps position p-1
    // meaning place p.
    bool anyPlaceName = false, anyTransitionName = false;
    for (const Place& place : places_) anyPlaceName = anyPlaceName || !place.name.empty();
    for (const Transition& transition : transitions_) anyTransitionName = anyTransitionName || !transition.name.empty();
    if (anyPlaceName)
      for (const Place& place : places_) sheet.placeNames.push_back(place.name);
    if (anyTransitionName)
      for (const Transition& transition : transitions_) sheet.transitionNames.push_back(transition.name);
    return sheet;
  }

  std::string_view text_;
  NetSizeLimits limits_;
  std::string converted_;  // the file as UTF-8 when it was not
  std::string declared_;   // the encoding its declaration names
  pugi::xml_document doc_;
  std::vector<Place> places_;
  std::vector<Transition> transitions_;
  std::vector<Arc> arcs_;
  std::vector<Reference> references_;
  std::map<std::string, Named, std::less<>> ids_;
  // Points at entries of ids_, which a map does not move when others are added. Mutable because
  // Referenced fills it while the const Sheet runs.
  mutable std::vector<const Named*> resolved_;  // [reference]
  mutable std::vector<bool> visiting_;          // [reference]
};

// A marking or matrix cell as a PNML count.
std::int32_t ExportedCount(const std::string& text, NetGridId grid, int col, int row) {
  std::int32_t value = 0;
  try {
    value = StrToInt(text);
  } catch (const UserError&) {
    // A text that is no integer joins the negative ones, so both fail with the same message and
    // the coordinates of their cell.
    value = -1;
  }
  if (value < 0) throw CellError(grid, col, row, Quoted(text) + " — не целое от 0; других PNML не хранит");
  return value;
}

// Builds the label with a <text> inside, the shape PnmlReader::Text reads back.
void AddText(pugi::xml_node parent, const char* label, const std::string& text) {
  parent.append_child(label).append_child("text").text().set(text.c_str());
}

}  // namespace

NetSheet ParsePnml(std::string_view text, const NetSizeLimits& limits) { return PnmlReader(text, limits).Read(); }

std::string NetSheetToPnml(const NetSheet& sheet) {
  const int n = sheet.places, m = sheet.transitions;
  // Everything is checked before the first element is written.
  std::vector<std::int32_t> tokens;
  // The last two arguments are the cell's column and row: place p is in column p-1 of the marking
  // grid, but in column p of the matrices.
  for (int p = 1; p <= n; ++p)
    tokens.push_back(ExportedCount(sheet.marking[static_cast<std::size_t>(p - 1)], NetGridId::Marking, p - 1, 1));
  // Index 0 is DI and 1 is DQ, here and in the arc loop below, where k also decides the direction
  // of the arc.
  std::array<std::vector<std::vector<std::int32_t>>, 2> weights;
  const std::array<const std::vector<std::vector<std::string>>*, 2> matrices = {&sheet.di, &sheet.dq};
  for (std::size_t k = 0; k < 2; ++k)
    for (int t = 1; t <= m; ++t) {
      weights[k].emplace_back();
      for (int p = 1; p <= n; ++p)
        weights[k].back().push_back(
            ExportedCount((*matrices[k])[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)],
                          k == 0 ? NetGridId::DI : NetGridId::DQ, p, t));
    }
  // The table's texts are stored as typed, so they need no number check and only have to be
  // characters XML can carry.
  for (std::size_t row = 0; row < TableRows; ++row)
    for (int t = 1; t <= m; ++t)
      if (const std::string problem = XmlCannotHold(sheet.table[row][static_cast<std::size_t>(t - 1)]);
          !problem.empty())
        throw CellError(NetGridId::Table, t, static_cast<int>(row) + 1, problem);
  // Names have no cell to point at, so a bad one fails as a UserError that gives its heading, such
  // as "P3".
  for (const auto& [names, heading] : {std::pair{&sheet.placeNames, 'P'}, std::pair{&sheet.transitionNames, 'T'}})
    for (std::size_t i = 0; i < names->size(); ++i)
      if (const std::string problem = XmlCannotHold((*names)[i]); !problem.empty())
        throw UserError("имя " + std::string(1, heading) + std::to_string(i + 1) + ": " + problem);

  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("pnml");
  root.append_attribute("xmlns") = PnmlNamespace;
  pugi::xml_node net = root.append_child("net");
  net.append_attribute("id") = "net1";
  net.append_attribute("type") = PtNetType;
  pugi::xml_node page = net.append_child("page");
  page.append_attribute("id") = "page1";

  for (int p = 1; p <= n; ++p) {
    pugi::xml_node place = page.append_child("place");
    // The letter p, t or a before the number keeps the ids of places, transitions and arcs apart,
    // since an id may stand only once in the document; "net1" and "page1" match none of them.
    place.append_attribute("id") = ("p" + IntToStr(p)).c_str();
    if (!sheet.placeNames.empty() && !sheet.placeNames[static_cast<std::size_t>(p - 1)].empty())
      AddText(place, "name", sheet.placeNames[static_cast<std::size_t>(p - 1)]);
    // An unmarked place gets no initialMarking, and Count reads its absence as 0.
    if (tokens[static_cast<std::size_t>(p - 1)] != 0)
      AddText(place, "initialMarking", IntToStr(tokens[static_cast<std::size_t>(p - 1)]));
  }
  for (int t = 1; t <= m; ++t) {
    pugi::xml_node transition = page.append_child("transition");
    transition.append_attribute("id") = ("t" + IntToStr(t)).c_str();
    if (!sheet.transitionNames.empty() && !sheet.transitionNames[static_cast<std::size_t>(t - 1)].empty())
      AddText(transition, "name", sheet.transitionNames[static_cast<std::size_t>(t - 1)]);
    // Written for every transition, even one whose cells are all empty: without the block a later
    // read would fill in the defaults.
    pugi::xml_node block = transition.append_child("toolspecific");
    block.append_attribute("tool") = PnmlToolName;
    block.append_attribute("version") = PnmlToolVersion;
    for (std::size_t row = 0; row < TableRows; ++row) {
      const std::string& text = sheet.table[row][static_cast<std::size_t>(t - 1)];
      pugi::xml_node value = block.append_child(NetFileRowKeys[row]);
      // An empty cell leaves its element without text, which is read back as an empty cell.
      if (!text.empty()) value.text().set(text.c_str());
    }
  }
  int arcs = 0;
  // Arcs are numbered by transition, then by place, with the input arc of a pair before the output
  // arc.
  for (int t = 1; t <= m; ++t)
    for (int p = 1; p <= n; ++p)
      for (std::size_t k = 0; k < 2; ++k) {
        const std::int32_t weight = weights[k][static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)];
        // A weight of 0 is no arc, and Count would refuse it as an inscription when the file is
        // read.
        if (weight == 0) continue;
        pugi::xml_node arc = page.append_child("arc");
        const std::string place = "p" + IntToStr(p), transition = "t" + IntToStr(t);
        arc.append_attribute("id") = ("a" + IntToStr(++arcs)).c_str();
        arc.append_attribute("source") = (k == 0 ? place : transition).c_str();
        arc.append_attribute("target") = (k == 0 ? transition : place).c_str();
        AddText(arc, "inscription", IntToStr(weight));
      }

  std::ostringstream out;
  // pugixml indents nested elements but adds no blanks around the text of an element, so the cell
  // texts do not pick any up.
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace petrilab
