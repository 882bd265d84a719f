#include "desktop/tree/tree_form.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/nets.h"
#include "support/study_internals.h"
#include "tree/tree_dot.h"

namespace petrilab {
namespace {

struct TreeWindow {
  explicit TreeWindow(const NetModel& n) { StudyInternals::Net(study) = n; }
  Study study{0};
  NetModel& net = StudyInternals::Net(study);
  const ReachabilityTree& tree = study.Tree();
  const ReachableSet& reachable = study.Reachable();
  TreeForm form{study};
};

TEST(TreeForm, ResetWritesHeadingsAndWidthsAndEmptiesRowsOneToNineteen) {
  TreeWindow w(testing::SampleNet());
  w.form.SpeedButton1Click();
  ASSERT_EQ(w.form.StringGrid1.RowCount(), 56);
  w.form.StringGrid1.SetCell(3, 19, "kept?");
  w.form.StringGrid1.SetCell(3, 20, "beyond row 19");

  w.form.ResetTable();
  const StringGrid& grid = w.form.StringGrid1;
  EXPECT_EQ(grid.RowCount(), 15);
  EXPECT_EQ(grid.ColCount(), 7);
  const std::vector<std::string> headings = {"№",
                                             "№ Яруса",
                                             "№ Ветви",
                                             "Исходная маркировка ветви",
                                             "Запускаемые переходы",
                                             "Конечная маркировка ветви",
                                             "Признак вершины"};
  const int widths[] = {25, 50, 50, 190, 125, 190, 100};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(grid.Cell(c, 0), headings[static_cast<std::size_t>(c)]);
    EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
    for (int r = 1; r <= 19; ++r) EXPECT_EQ(grid.Cell(c, r), "") << c << "," << r;
  }
  EXPECT_EQ(grid.Cell(3, 20), "beyond row 19");
  EXPECT_FALSE(grid.Editable());
  // The tree itself is kept.
  EXPECT_EQ(w.tree.TreeList().size(), 55u);
  EXPECT_EQ(w.reachable.LastMarkingIndex, 15);
}

TEST(TreeForm, TheSampleNetGivesFiftyFiveRowsAndRowTwoAsPublished) {
  TreeWindow w(testing::SampleNet());
  w.form.ResetTable();
  w.form.SpeedButton1Click();
  const StringGrid& grid = w.form.StringGrid1;
  EXPECT_EQ(grid.RowCount(), 56);
  EXPECT_EQ(grid.Cell(0, 0), "№");
  const std::vector<std::vector<std::string>> rows = {
      {"1", "0", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "-", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Внутренняя"},
      {"2", "1", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t3в, t2м", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Дублирующая"},
      {"3", "1", "2", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t4в, t5м", "M1(0,0,0,2,0,1,1,0,0,1,1)", "Внутренняя"},
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 7; ++c)
      EXPECT_EQ(grid.Cell(c, static_cast<int>(r) + 1), rows[r][static_cast<std::size_t>(c)]) << r + 1 << "," << c;
  EXPECT_EQ(grid.Cell(0, 55), "55");
  EXPECT_EQ(grid.Cell(1, 55), "6");
  EXPECT_EQ(w.reachable.LastMarkingIndex, 15);

  // A second click rebuilds the same table.
  const StringGrid first = grid;
  w.form.SpeedButton1Click();
  for (int r = 0; r < 56; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.Cell(c, r), first.Cell(c, r));
}

TEST(TreeForm, ASmallerTreeRewritesFromRowOneAndShrinksTheTable) {
  TreeWindow w(testing::SampleNet());
  w.form.SpeedButton1Click();
  // No timed transition is enabled: the root alone.
  w.net.InitialMarking = Marking{};
  w.form.SpeedButton1Click();
  const StringGrid& grid = w.form.StringGrid1;
  EXPECT_EQ(grid.RowCount(), 2);
  const char* root[] = {"1", "0", "1", "M0(0,0,0,0,0,0,0,0,0,0,0)", "-", "M0(0,0,0,0,0,0,0,0,0,0,0)", "Внутренняя"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.Cell(c, 1), root[c]);
  EXPECT_EQ(w.reachable.LastMarkingIndex, 0);
}

TEST(TreeForm, ABuildThatHitsALimitShowsWhatItBuiltAndFails) {
  // Six tokens that each move once, independently: 64 markings and more than
  // a hundred vertices.
  testing::Rows di(6, std::vector<int>(12, 0)), dq(6, std::vector<int>(12, 0));
  for (std::size_t i = 0; i < 6; ++i) {
    di[i][i] = 1;
    dq[i][i + 6] = 1;
  }
  TreeWindow w(testing::MakeNet({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, di, dq));
  EXPECT_THROW(w.form.SpeedButton1Click(), UserError);
  const std::size_t built = w.tree.TreeList().size();
  EXPECT_GT(built, 1u);
  EXPECT_EQ(w.form.StringGrid1.RowCount(), static_cast<int>(built) + 1);
  EXPECT_EQ(w.form.StringGrid1.Cell(0, static_cast<int>(built)), std::to_string(built));
  EXPECT_EQ(w.form.StringGrid1.Cell(4, 2), "t1в");
}

// "Экспорт DOT…" writes the tree the table shows, and nothing while it
// shows none.
TEST(TreeForm, ExportDotWritesTheTreeTheTableShows) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("petrilab_tree_" + std::to_string(::getpid()) + ".dot")).string();
  const auto read = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  TreeWindow w(testing::SampleNet());
  EXPECT_THROW(w.form.ExportDot(path), UserError);
  EXPECT_FALSE(std::filesystem::exists(path));

  w.form.SpeedButton1Click();
  const std::string dot = TreeToDot(w.net, w.tree);
  w.form.ExportDot(path);
  EXPECT_EQ(read(), dot);
  EXPECT_NE(dot.find("digraph"), std::string::npos);

  // The net changing under a shown tree does not change what is exported.
  w.net.Resize(3, w.net.TransitionCount);
  w.form.ExportDot(path);
  EXPECT_EQ(read(), dot);

  w.form.ResetTable();  // "Построение дерева": the table shows no tree
  EXPECT_THROW(w.form.ExportDot(path), UserError);
  std::filesystem::remove(path);

  w.net = testing::SampleNet();
  w.form.SpeedButton1Click();
  try {
    w.form.ExportDot("/nonexistent-dir/tree.dot");
    FAIL() << "wrote into a missing folder";
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), "Не удалось записать /nonexistent-dir/tree.dot: нет такого файла или каталога");
  }
}

}  // namespace
}  // namespace petrilab
