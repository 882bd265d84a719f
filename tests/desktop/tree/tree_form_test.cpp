/*
 * Drives the tree form without a real window: a net is put into a study, the form's click handlers
 * are called directly, and the table, the limits, the error texts and the exported file are
 * checked. A build fills both the study's tree and the form's table, so tests compare the two,
 * with one table row per vertex under a heading row. The limits typed in the dialog take effect at
 * the next build. Most expected numbers rest on the sample net, whose full tree has 55 vertices
 * and 16 markings.
 */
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
#include "support/user_error.h"
#include "tree/tree_dot.h"

namespace petrilab {
namespace {

// The references look into study, so they follow each build, and assigning to net changes the net
// the form works on. They and form need study declared before them. The constructor body runs
// last, so the form already exists when the net is put in.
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
  // 55 vertices and the heading row.
  ASSERT_EQ(w.form.StringGrid1.RowCount(), 56);
  w.form.StringGrid1.SetCell(3, 19, "kept?");
  // Rows 19 and 20 lie on either side of the edge of what the reset clears. The text in row 20
  // must survive, although the row count drops to 15 and the row is no longer shown.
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
  // Markings are numbered from 0, so a last index of 15 means 16 markings.
  EXPECT_EQ(w.reachable.LastMarkingIndex, 15);
}

TEST(TreeForm, TheSampleNetGivesFiftyFiveRowsAndRowTwoAsPublished) {
  TreeWindow w(testing::SampleNet());
  w.form.ResetTable();
  w.form.SpeedButton1Click();
  const StringGrid& grid = w.form.StringGrid1;
  EXPECT_EQ(grid.RowCount(), 56);
  EXPECT_EQ(grid.Cell(0, 0), "№");
  // The first three vertices: the root, a branch that ends in M0 again and is marked as a
  // duplicate, and a branch to a new marking, which gets the next number, M1.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "0", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "-", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Внутренняя"},
      {"2", "1", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t3в, t2м", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Дублирующая"},
      {"3", "1", "2", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t4в, t5м", "M1(0,0,0,2,0,1,1,0,0,1,1)", "Внутренняя"},
  };
  // Row 0 of the grid holds the headings, so rows[r] is compared with grid row r + 1.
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
  // The heading and the root. The 54 other rows of the first build must no longer count.
  EXPECT_EQ(grid.RowCount(), 2);
  const char* root[] = {"1", "0", "1", "M0(0,0,0,0,0,0,0,0,0,0,0)", "-", "M0(0,0,0,0,0,0,0,0,0,0,0)", "Внутренняя"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.Cell(c, 1), root[c]);
  EXPECT_EQ(w.reachable.LastMarkingIndex, 0);
}

TEST(TreeForm, ABuildThatHitsALimitShowsWhatItBuiltAndFails) {
  // Six tokens that each move once, independently: 64 markings and more than
  // a hundred vertices.
  testing::Rows di(6, std::vector<int>(12, 0)), dq(6, std::vector<int>(12, 0));
  // Transition i takes the token from place i and puts one in place i + 6. Any subset of the six
  // can have fired, which gives 2^6 = 64 markings, above the default limit of 51.
  for (std::size_t i = 0; i < 6; ++i) {
    di[i][i] = 1;
    dq[i][i + 6] = 1;
  }
  TreeWindow w(testing::MakeNet({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, di, dq));
  EXPECT_THROW(w.form.SpeedButton1Click(), UserError);
  // The tree built up to the limit stays in the study after the throw, and the table must show it
  // whole: the last row carries the number of the last vertex.
  const std::size_t built = w.tree.TreeList().size();
  EXPECT_GT(built, 1u);
  EXPECT_EQ(w.form.StringGrid1.RowCount(), static_cast<int>(built) + 1);
  EXPECT_EQ(w.form.StringGrid1.Cell(0, static_cast<int>(built)), std::to_string(built));
  EXPECT_EQ(w.form.StringGrid1.Cell(4, 2), "t1в");
}

TEST(TreeLimitsFields, ReadDecimalIntegersFromOneToTenMillionOrNameTheField) {
  // Zero can stand for a refusal because it is itself outside the accepted range from 1 to
  // 10000000.
  struct Case {
    const char* vertices;
    const char* markings;
    int maxVertices, maxMarkings;  // 0: refused
    const char* message;
  };
  // Both ends of the range are tried from inside and outside: 1 and 10000000 read, 0 and 10000001
  // do not. 99999999999 does not fit a 32-bit int and must be refused with the same message, not
  // wrapped to another number. A leading space and an exponent are refused too.
  const Case cases[] = {
      {"100", "51", 100, 51, ""},
      {"1", "10000000", 1, 10'000'000, ""},
      {"0", "51", 0, 0, "Вершин не более: нужно целое число от 1 до 10000000, а не '0'"},
      {"10000001", "51", 0, 0, "Вершин не более: нужно целое число от 1 до 10000000, а не '10000001'"},
      {"100", "", 0, 0, "Маркировок не более: нужно целое число от 1 до 10000000, а не ''"},
      {"100", "-5", 0, 0, "Маркировок не более: нужно целое число от 1 до 10000000, а не '-5'"},
      {"100", " 51", 0, 0, "Маркировок не более: нужно целое число от 1 до 10000000, а не ' 51'"},
      {"1e3", "51", 0, 0, "Вершин не более: нужно целое число от 1 до 10000000, а не '1e3'"},
      {"99999999999", "51", 0, 0, "Вершин не более: нужно целое число от 1 до 10000000, а не '99999999999'"},
      // The first field that does not read is the one named.
      {"x", "y", 0, 0, "Вершин не более: нужно целое число от 1 до 10000000, а не 'x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vertices) + " / " + c.markings);
    if (c.maxVertices == 0) {
      EXPECT_USER_ERROR(ReadTreeLimits(c.vertices, c.markings), c.message);
    } else {
      const TreeLimits limits = ReadTreeLimits(c.vertices, c.markings);
      EXPECT_EQ(limits.maxVertices, c.maxVertices);
      EXPECT_EQ(limits.maxMarkings, c.maxMarkings);
    }
  }
}

// The dialog opens on the limits in force; OK sets them for the next build,
// a field that does not read keeps the dialog and the limits, Отмена drops
// what was typed.
TEST(TreeForm, TheLimitsDialogSetsHowFarTheNextBuildGoes) {
  TreeWindow w(testing::SampleNet());  // 55 vertices, 16 markings
  EXPECT_EQ(w.form.LimitsButton.Caption, "Пределы…");
  EXPECT_EQ(w.form.LimitsDialog.Caption, "Пределы дерева");
  EXPECT_FALSE(w.form.LimitsDialog.Visible);
  w.form.LimitsButtonClick();
  EXPECT_TRUE(w.form.LimitsDialog.Visible);
  EXPECT_EQ(w.form.MaxVerticesEdit.Text, "100");
  EXPECT_EQ(w.form.MaxMarkingsEdit.Text, "51");
  EXPECT_EQ(w.form.MaxVerticesEdit.LabelCaption, "Вершин не более");
  EXPECT_EQ(w.form.MaxMarkingsEdit.LabelCaption, "Маркировок не более");

  // Below the 16 markings of the sample net, so the next build must stop on markings; the vertex
  // limit stays at 100.
  w.form.MaxMarkingsEdit.Text = "10";
  w.form.LimitsOkClick();
  EXPECT_FALSE(w.form.LimitsDialog.Visible);
  EXPECT_EQ(w.form.Limits.maxVertices, 100);
  EXPECT_EQ(w.form.Limits.maxMarkings, 10);
  EXPECT_USER_ERROR(w.form.SpeedButton1Click(), "Дерево достижимости содержит больше 10 маркировок");

  w.form.LimitsButtonClick();
  EXPECT_EQ(w.form.MaxMarkingsEdit.Text, "10");
  // 50 would read on its own, but the other field does not. Both limits must stay as they were, so
  // neither may be stored before both have been read.
  w.form.MaxVerticesEdit.Text = "50";
  w.form.MaxMarkingsEdit.Text = "много";
  EXPECT_USER_ERROR(w.form.LimitsOkClick(), "Маркировок не более: нужно целое число от 1 до 10000000, а не 'много'");
  EXPECT_TRUE(w.form.LimitsDialog.Visible);
  EXPECT_EQ(w.form.Limits.maxVertices, 100);
  EXPECT_EQ(w.form.Limits.maxMarkings, 10);
  w.form.LimitsCancelClick();
  EXPECT_FALSE(w.form.LimitsDialog.Visible);
  w.form.LimitsButtonClick();
  // Reopening fills the fields from the limits in force, so the 50 typed before the cancel is
  // gone.
  EXPECT_EQ(w.form.MaxVerticesEdit.Text, "100");
  // One vertex too few, while the marking limit is exactly the 16 needed. That the message names
  // vertices shows that a limit equal to the count is enough.
  w.form.MaxVerticesEdit.Text = "54";
  w.form.MaxMarkingsEdit.Text = "16";
  w.form.LimitsOkClick();
  EXPECT_USER_ERROR(w.form.SpeedButton1Click(), "Дерево достижимости превышает 54 вершины");

  w.form.LimitsButtonClick();
  // Exactly the size of the tree, so the build completes.
  w.form.MaxVerticesEdit.Text = "55";
  w.form.LimitsOkClick();
  w.form.SpeedButton1Click();
  EXPECT_EQ(w.tree.TreeList().size(), 55u);
  EXPECT_EQ(w.reachable.LastMarkingIndex, 15);
}

// "Экспорт DOT…" writes the tree the table shows, and nothing while it
// shows none.
TEST(TreeForm, ExportDotWritesTheTreeTheTableShows) {
  // The process id keeps test processes running at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("petrilab_tree_" + std::to_string(::getpid()) + ".dot")).string();
  const auto read = [&path] {
    // Binary mode, so that the bytes are compared as written, without newline translation.
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  TreeWindow w(testing::SampleNet());
  EXPECT_THROW(w.form.ExportDot(path), UserError);
  // The refusal must come before the file is opened, or an empty one would be left behind.
  EXPECT_FALSE(std::filesystem::exists(path));

  w.form.SpeedButton1Click();
  // Taken before the net is resized below, as the text that later exports must still match.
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

  // The net was resized and the table reset above. Without a new build the export would be refused
  // for having no tree and never reach the bad path.
  w.net = testing::SampleNet();
  w.form.SpeedButton1Click();
  try {
    w.form.ExportDot("/nonexistent-dir/tree.dot");
    // Reached if nothing was thrown; without it a silent success would pass.
    FAIL() << "wrote into a missing folder";
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), "Не удалось записать /nonexistent-dir/tree.dot: нет такого файла или каталога");
  }
}

}  // namespace
}  // namespace petrilab
