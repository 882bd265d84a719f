// A net beyond the parameter window's grids, through both file formats and
// into the model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net_file.h"
#include "net/pnml.h"
#include "support/large_net.h"
#include "support/nets.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using testing::LargeNetSheet;

// Changes the first occurrence only. If the text is not there, the EXPECT records it and replace
// then throws std::out_of_range, which ends the test instead of letting it go on with unchanged
// input.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Builds bare places and transitions without arcs, so the text grows with the sum of the two
// counts while the matrices they imply grow with the product.
std::string PnmlOf(int places, int transitions) {
  std::string text = "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">";
  for (int p = 1; p <= places; ++p) text += "<place id=\"p" + std::to_string(p) + "\"/>";
  for (int t = 1; t <= transitions; ++t) text += "<transition id=\"t" + std::to_string(t) + "\"/>";
  return text + "</page></net></pnml>";
}

TEST(LargeNet, BothFormatsReadItWholeWithinTheLimitsAskedFor) {
  const NetSheet sheet = LargeNetSheet();
  const std::string json = NetSheetToJson(sheet);
  const std::string pnml = NetSheetToPnml(sheet);
  EXPECT_EQ(ParseNetFile(json, AnyNetSize), sheet);
  EXPECT_EQ(ParsePnml(pnml, AnyNetSize), sheet);

  // The limits in force are the ones the messages name; by default today's.
  EXPECT_USER_ERROR(ParseNetFile(json), "places: ожидалось целое от 1 до 20, а не 60");
  // The 60 places are just allowed here, so the transitions are what is refused. The JSON reader
  // names the one count that is out of range; the PNML reader below reports both counts together.
  EXPECT_USER_ERROR(ParseNetFile(json, {60, 39}), "transitions: ожидалось целое от 1 до 39, а не 40");
  EXPECT_USER_ERROR(ParsePnml(pnml),
                    "в сети мест: 60, переходов: 40; petrilab принимает не больше 20 мест и 20 переходов");
  EXPECT_USER_ERROR(ParsePnml(pnml, {59, 40}),
                    "в сети мест: 60, переходов: 40; petrilab принимает не больше 59 мест и 40 переходов");

  // Few elements can still ask for matrices of too many cells.
  const std::string cells =
      "в сети мест: 2001, переходов: 2000; petrilab принимает сети, где мест × переходов не "
      "больше 4000000";
  // 2001 × 2000 is 4002000 cells, just over the limit, although each count is well within its own
  // bound.
  EXPECT_USER_ERROR(ParsePnml(PnmlOf(2001, 2000), AnyNetSize), cells);
  // Only the two counts are edited and the matrices stay 2 by 2. Getting the message about cells
  // shows that the product is checked before the row lengths are.
  const std::string small = NetSheetToJson(testing::PingPongSheet());
  EXPECT_USER_ERROR(ParseNetFile(Replaced(Replaced(small, "\"places\": 2", "\"places\": 2001"), "\"transitions\": 2",
                                          "\"transitions\": 2000"),
                                 AnyNetSize),
                    cells);
  // With 2 transitions the product is 2000002, under the cell limit, so only the bound on the
  // count itself can refuse this.
  EXPECT_USER_ERROR(ParseNetFile(Replaced(small, "\"places\": 2", "\"places\": 1000001"), AnyNetSize),
                    "places: ожидалось целое от 1 до 1000000, а не 1000001");
}

TEST(LargeNet, LoadsIntoTheModelWithItsArcs) {
  const NetModel net = testing::LoadSheet(LargeNetSheet());
  ASSERT_EQ(net.PlaceCount, 60);
  ASSERT_EQ(net.TransitionCount, 40);
  // A total of 2, with one token in P1 and one in P31, leaves the other places empty.
  int tokens = 0;
  for (int p = 1; p <= net.PlaceCount; ++p) tokens += net.InitialMarking[p];
  EXPECT_EQ(tokens, 2);
  EXPECT_EQ(net.InitialMarking[1], 1);
  EXPECT_EQ(net.InitialMarking[31], 1);
  EXPECT_TRUE(net.IsInstant(40));
  EXPECT_FALSE(net.IsInstant(39));
  // T39 splits a_20 (P58) into b_20 + 2 c_20; T40 joins them into a_1.
  const auto arcs = [](std::span<const Arc> span) {
    // Copies the arcs into pairs that EXPECT_EQ can compare. The order counts as well: the
    // expected lists run by ascending place.
    std::vector<std::pair<int, int>> out;
    for (const Arc& a : span) out.emplace_back(a.place, a.weight);
    return out;
  };
  using Arcs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(arcs(net.Inputs(39)), (Arcs{{58, 1}}));
  EXPECT_EQ(arcs(net.Outputs(39)), (Arcs{{59, 1}, {60, 2}}));
  EXPECT_EQ(arcs(net.Inputs(40)), (Arcs{{59, 1}, {60, 2}}));
  EXPECT_EQ(arcs(net.Outputs(40)), (Arcs{{1, 1}}));
  // Firing T1 moves the token out of P1 and puts one into P2 and two into P3; the token in P31
  // must stay where it was.
  const Marking m = FireTransition(net, net.InitialMarking, 1);
  EXPECT_EQ((std::vector<int>{m[1], m[2], m[3], m[31]}), (std::vector<int>{0, 1, 2, 1}));
}

}  // namespace
}  // namespace petrilab
