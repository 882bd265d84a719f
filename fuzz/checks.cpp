/*
 * Turns one input into a sheet or a number and demands that the writers and readers agree on it.
 * An input refused with UserError is an accepted outcome and ends that attempt quietly; what is
 * read successfully has to survive the way out and back. Both document checks end in
 * CheckRoundTrips, so a sheet read from either format is tried in both.
 */
#include "fuzz/checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/limits.h"
#include "net/net_file.h"
#include "net/pnml.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab::fuzz {

namespace {

[[noreturn]] void Broken(const char* property) {
  std::fprintf(stderr, "broken: %s\n", property);
  std::abort();
}

void Require(bool holds, const char* property) {
  if (!holds) Broken(property);
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The sheet through both writers and readers.
void CheckRoundTrips(const NetSheet& sheet) {
  Require(ParseNetFile(NetSheetToJson(sheet)) == sheet, "net file -> sheet -> net file");
  std::string pnml;
  // Only the writer stands inside the try: a UserError from ParsePnml below leaves the check
  // instead of passing for a sheet that PNML cannot hold.
  try {
    pnml = NetSheetToPnml(sheet);
  } catch (const UserError&) {
    return;  // a cell or a name PNML cannot hold
  }
  Require(ParsePnml(pnml) == sheet, "sheet -> PNML -> sheet");
}

}  // namespace

void CheckNetFile(const std::uint8_t* data, std::size_t size) {
  NetSheet sheet;
  try {
    sheet = ParseNetFile(Text(data, size));
  } catch (const UserError&) {
    return;
  }
  CheckRoundTrips(sheet);
}

void CheckPnml(const std::uint8_t* data, std::size_t size) {
  NetSheet sheet;
  try {
    sheet = ParsePnml(Text(data, size));
  } catch (const UserError&) {
    return;
  }
  Require(sheet.places >= 1 && sheet.places <= MaxPlaces, "place count within the limits");
  Require(sheet.transitions >= 1 && sheet.transitions <= MaxTransitions, "transition count within the limits");
  CheckRoundTrips(sheet);
}

void CheckConversions(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = Text(data, size);
  try {
    const std::int32_t v = StrToInt(text);
    Require(StrToInt(IntToStr(v)) == v, "integer text reads back");
    Require(StrToFloat(text) == static_cast<double>(v), "an integer is a real of the same value");
  } catch (const UserError&) {
  }
  // Tried apart from the integer, since a text that is no integer may still be a real.
  try {
    const double x = StrToFloat(text);
    Require(std::isfinite(x), "a real is finite");
    const std::string shown = FloatToStr(x);
    const double back = StrToFloat(shown);
    // 15 significant digits: equal within the last of them.
    Require(back == x || std::fabs(back - x) <= std::fabs(x) * 1e-14, "the general format reads back");
    // Digits may be lost on the first writing only: the number read back must give the same text
    // again.
    Require(FloatToStr(back) == shown, "the general format is stable");
  } catch (const UserError&) {
  }
}

}  // namespace petrilab::fuzz
