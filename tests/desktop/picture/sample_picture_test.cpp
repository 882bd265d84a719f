// The picture of the built-in sample net must draw that net: every arc of
// the picture is an arc of DI or DQ with its weight, none is missing, the
// token dots are the initial marking and the filled bars are the
// instantaneous transitions.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "net/net_sheet.h"

namespace petrilab {
namespace {

std::string ReadPicture() {
  std::ifstream file(PETRILAB_SAMPLE_PICTURE);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

// Every start tag that carries the class.
std::vector<std::string> TagsOfClass(const std::string& svg, const std::string& cls) {
  std::vector<std::string> tags;
  const std::regex tag("<[a-z]+\\s[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it)
    if (Attribute(it->str(), "class") == cls) tags.push_back(it->str());
  return tags;
}

// (from, to, weight): "P3" -> "t3" for an input arc, "t3" -> "P2" for an output arc.
using Arc = std::tuple<std::string, std::string, int>;

std::set<Arc> SheetArcs(const NetSheet& sheet) {
  std::set<Arc> arcs;
  for (int t = 1; t <= sheet.transitions; ++t) {
    for (int p = 1; p <= sheet.places; ++p) {
      const std::string place = "P" + std::to_string(p);
      const std::string transition = "t" + std::to_string(t);
      const int in = std::stoi(sheet.di[t - 1][p - 1]);
      const int out = std::stoi(sheet.dq[t - 1][p - 1]);
      if (in != 0) arcs.emplace(place, transition, in);
      if (out != 0) arcs.emplace(transition, place, out);
    }
  }
  return arcs;
}

class SamplePicture : public ::testing::Test {
protected:
  std::string svg = ReadPicture();
  NetSheet sheet = SampleNetSheet();
};

TEST_F(SamplePicture, ArcsAreExactlyTheArcsOfDIAndDQ) {
  ASSERT_FALSE(svg.empty()) << PETRILAB_SAMPLE_PICTURE;
  std::set<Arc> drawn;
  const std::regex id("arc-([Pt][0-9]+)-([Pt][0-9]+)");
  for (const std::string& tag : TagsOfClass(svg, "arc")) {
    std::smatch match;
    const std::string arcId = Attribute(tag, "id");
    ASSERT_TRUE(std::regex_match(arcId, match, id)) << tag;
    const std::string from = match[1], to = match[2];
    // One end a place, the other a transition, and the data attributes
    // saying the same as the id.
    ASSERT_NE(from[0], to[0]) << tag;
    const std::string place = from[0] == 'P' ? from : to;
    const std::string transition = from[0] == 'P' ? to : from;
    EXPECT_EQ(Attribute(tag, "data-place"), place) << tag;
    EXPECT_EQ(Attribute(tag, "data-transition"), "T" + transition.substr(1)) << tag;
    const bool fresh = drawn.emplace(from, to, std::stoi(Attribute(tag, "data-weight"))).second;
    EXPECT_TRUE(fresh) << "drawn twice: " << tag;
  }
  EXPECT_EQ(drawn, SheetArcs(sheet));
}

TEST_F(SamplePicture, TokenDotsAreTheInitialMarking) {
  std::map<std::string, int> dots;
  for (const std::string& tag : TagsOfClass(svg, "token")) ++dots[Attribute(tag, "data-place")];
  for (int p = 1; p <= sheet.places; ++p) {
    const std::string place = "P" + std::to_string(p);
    EXPECT_NE(svg.find("id=\"place-" + place + "\""), std::string::npos) << place;
    EXPECT_EQ(dots[place], std::stoi(sheet.marking[p - 1])) << place;
  }
}

TEST_F(SamplePicture, FilledBarsAreTheInstantaneousTransitions) {
  const std::regex bar("<rect id=\"transition-t([0-9]+)\"[^>]*>");
  std::set<int> seen;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it) {
    const int t = std::stoi((*it)[1]);
    seen.insert(t);
    const bool instant = sheet.table[0][t - 1] == "1";
    EXPECT_EQ(Attribute(it->str(), "fill"), instant ? "#000" : "#fff") << "t" << t;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(sheet.transitions));
}

}  // namespace
}  // namespace petrilab
