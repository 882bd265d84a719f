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
  EXPECT_USER_ERROR(study.Simulate({"10", "0,003"}), message);
  EXPECT_USER_ERROR(study.Solve(), message);
  ReplicationSettings settings;
  settings.run = {"10", "0,003"};
  settings.replications = 2;
  EXPECT_USER_ERROR(RunReplications(study, study.SheetTable(), settings), message);
}

void EveryStepRuns(Study& study) {
  EXPECT_NO_THROW(study.Simulate({"10", "0,003"}));
  EXPECT_NO_THROW(study.Solve());
  ReplicationSettings settings;
  settings.run = {"10", "0,003"};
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
    study.LoadSheet(testing::PingPongSheet());
    study.BuildTree();
    EveryStepRuns(study);
  }
}

}  // namespace
}  // namespace petrilab
