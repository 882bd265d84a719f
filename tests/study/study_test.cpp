/*
 * Checks which changes to a loaded net leave its reachability tree unusable for the steps that
 * number markings, and how the two run settings are read from text. The first test drives one
 * Study through a table of changes, each starting from a freshly built tree, and two helpers then
 * try a run, a solution and replications. The second feeds pairs of texts to ReadRunSettings and
 * compares the values or the exact message.
 */
#include "study/study.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "study/replications.h"
#include "support/nets.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

const std::string NoTree = "Дерево достижимости не построено: сначала «Построить дерево достижимости»";
const std::string OldTree = "Дерево достижимости построено для прежней сети: сначала «Построить дерево достижимости»";

// Every step that numbers the markings of the tree: a run, a solution and
// the replications.
void EveryStepSays(Study& study, const std::string& message) {
  EXPECT_USER_ERROR(study.Simulate({10, 0.003}), message);
  EXPECT_USER_ERROR(study.Solve(), message);
  ReplicationSettings settings;
  settings.run = {10, 0.003};
  settings.replications = 2;
  EXPECT_USER_ERROR(RunReplications(study, study.SheetTable(), settings), message);
}

// Needs a tree that fits the loaded net. The settings equal those of EveryStepSays, so the two
// helpers differ only in the outcome they expect.
void EveryStepRuns(Study& study) {
  EXPECT_NO_THROW(study.Simulate({10, 0.003}));
  EXPECT_NO_THROW(study.Solve());
  ReplicationSettings settings;
  settings.run = {10, 0.003};
  settings.replications = 2;
  EXPECT_NO_THROW(RunReplications(study, study.SheetTable(), settings));
}

TEST(Study, StepsOnTheTreeNeedATreeOfThisNet) {
  Study study(0.5);
  study.LoadSheet(testing::PingPongSheet());
  EveryStepSays(study, NoTree);
  study.BuildTree();
  EveryStepRuns(study);

  struct Case {
    const char* name;
    std::function<void(Study&)> change;
    // True where only the rates differ or nothing does: places, arcs, marking and instantaneous
    // flags are then the same, and the tree still fits the net.
    bool keepsTheTree;
  };
  const Case cases[] = {
      {"other rates", [](Study& s) { s.LoadSheet(testing::PingPongSheet("3", "4")); }, true},
      {"the same sheet again", [](Study& s) { s.LoadSheet(testing::PingPongSheet()); }, true},
      {"another marking",
       [](Study& s) {
         NetSheet sheet = testing::PingPongSheet();
         sheet.marking = {"2", "0"};
         s.LoadSheet(sheet);
       },
       false},
      {"another arc",
       [](Study& s) {
         NetSheet sheet = testing::PingPongSheet();
         // The second transition now also puts a token back into the place it takes one from.
         sheet.dq[1] = {"1", "1"};
         s.LoadSheet(sheet);
       },
       false},
      {"an instantaneous transition",
       [](Study& s) {
         NetSheet sheet = testing::PingPongSheet();
         sheet.table[0][1] = "1";
         s.LoadSheet(sheet);
       },
       false},
      {"other counts", [](Study& s) { s.SetNetSize(3, 2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(study);
    if (c.keepsTheTree)
      EveryStepRuns(study);
    else
      EveryStepSays(study, OldTree);
    // Back to the base net with a new tree; otherwise a case that outdates the tree would hand
    // that state on to the next one.
    study.LoadSheet(testing::PingPongSheet());
    study.BuildTree();
    EveryStepRuns(study);
  }
}

// The fields are converted once, the time first, then the step, which must
// be greater than 0; a caption names the field of a text that is no number.
TEST(ReadRunSettings, ConvertsTheTimeThenTheStep) {
  const RunSettings defaults;
  const RunSettings read = ReadRunSettings(DefaultRunTime, DefaultModelStep);
  EXPECT_EQ(read.time, defaults.time);
  EXPECT_EQ(read.step, defaults.step);
  EXPECT_EQ(read.step, 0.003);
  // The comma is accepted as decimal separator, and 1e-320, though below the normal double range,
  // is still greater than 0.
  const RunSettings other = ReadRunSettings("1,5E3", "1e-320");
  EXPECT_EQ(other.time, 1500);
  EXPECT_EQ(other.step, 1e-320);

  struct Case {
    const char *time, *step;
    bool named;
    std::string message;
  };
  // In the first two cases both fields are bad and the message is about the time, which fixes the
  // order of conversion.
  const Case cases[] = {
      {"x", "-1", false, "'x' is not a valid floating point value"},
      {"x", "y", true, "«Задаваемое время»: 'x' is not a valid floating point value"},
      {"10", "y", true, "«Шаг моделирования»: 'y' is not a valid floating point value"},
      {"10", "-0,50", true, "Шаг моделирования должен быть больше 0: '-0,50'"},
      {"10", "0", false, "Шаг моделирования должен быть больше 0: '0'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.named)
      EXPECT_USER_ERROR(ReadRunSettings(c.time, c.step, "Задаваемое время", "Шаг моделирования"), c.message);
    else
      EXPECT_USER_ERROR(ReadRunSettings(c.time, c.step), c.message);
  }
  // A step given as a number is refused by the run as well.
  Study study(0.5);
  study.LoadSheet(testing::PingPongSheet());
  study.BuildTree();
  // Here the message formats the number, giving '-0,5', while ReadRunSettings quotes the text as
  // typed, '-0,50'.
  EXPECT_USER_ERROR(study.Simulate({10, -0.5}), "Шаг моделирования должен быть больше 0: '-0,5'");
}

}  // namespace
}  // namespace petrilab
