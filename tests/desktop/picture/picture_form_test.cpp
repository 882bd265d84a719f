#include "desktop/picture/picture_form.h"

#include <gtest/gtest.h>

#include "desktop/application.h"
#include "platform/error.h"

namespace petrilab {
namespace {

// The picture follows every load that succeeds: the sample's hand-drawn
// one for the sample's net, a drawing of the matrices for any other; a load
// that fails leaves the picture and the game as they were.
TEST(PictureForm, FollowsEveryNetThatIsFixed) {
  Application app(0.5);
  PictureForm& picture = app.Form5;
  EXPECT_EQ(picture.Button1.Caption, "Сброс");
  EXPECT_TRUE(picture.ShowsSample());

  // A smaller net: the sample's first three places and two transitions.
  app.Form1.LabeledEdit1.Text = "3";
  app.Form1.LabeledEdit2.Text = "2";
  app.Form1.SpeedButton4Click();
  EXPECT_TRUE(picture.ShowsSample());  // nothing fixed yet
  app.Form1.SpeedButton5Click();
  ASSERT_FALSE(picture.ShowsSample());
  EXPECT_EQ(picture.Drawing().places.size(), 3u);
  EXPECT_EQ(picture.Drawing().transitions.size(), 2u);
  EXPECT_EQ(picture.Game().Net().PlaceCount, 3);

  // A bad cell: the load fails and the three-place picture stays, its game
  // where it was.
  picture.TransitionClick(1);
  const int pictures = picture.Pictures();
  const Marking played = picture.Game().Current();
  app.Form1.StringGrid3.SetCell(1, 1, "x");
  EXPECT_THROW(app.Form1.SpeedButton5Click(), UserError);
  EXPECT_EQ(picture.Pictures(), pictures);
  EXPECT_EQ(picture.Drawing().places.size(), 3u);
  EXPECT_TRUE(MarkingsEqual(picture.Game().Net(), picture.Game().Current(), played));

  // The sample again: its own picture, the game at its initial marking.
  app.Form1.LabeledEdit1.Text = "11";
  app.Form1.LabeledEdit2.Text = "11";
  app.Form1.SpeedButton4Click();
  app.Form1.FillSampleNet();
  app.Form1.SpeedButton5Click();
  EXPECT_TRUE(picture.ShowsSample());
  EXPECT_TRUE(MarkingsEqual(app.study.Net(), picture.Game().Current(), app.study.Net().InitialMarking));
}

// Only what is drawn decides: counts, matrices, the initial marking and
// which transitions are instantaneous; rates and groups do not.
TEST(PictureForm, NetsAreDrawnAlikeWhenTheirPicturesAgree) {
  Application app(0.5);
  const NetModel sample = app.study.Net();
  struct Case {
    const char* change;
    void (*apply)(NetModel&);
    bool alike;
  };
  const Case cases[] = {
      {"nothing", [](NetModel&) {}, true},
      {"a place fewer", [](NetModel& n) { --n.PlaceCount; }, false},
      {"a DI weight", [](NetModel& n) { n.SetIn(1, 1, 3); }, false},
      {"a DQ arc", [](NetModel& n) { n.SetOut(5, 1, 1); }, false},
      {"a token", [](NetModel& n) { n.InitialMarking[1] = 1; }, false},
      {"T3 instantaneous", [](NetModel& n) { n.SetInstantFlag(3, 1); }, false},
      {"beyond the counts",
       [](NetModel& n) {
         const int places = n.PlaceCount, transitions = n.TransitionCount;
         n.Resize(16, 16);
         n.SetIn(16, 16, 1);
         n.Resize(places, transitions);
       },
       true},
  };
  for (const Case& c : cases) {
    NetModel changed = sample;
    c.apply(changed);
    EXPECT_EQ(SameDrawing(sample, changed), c.alike) << c.change;
  }
}

}  // namespace
}  // namespace petrilab
