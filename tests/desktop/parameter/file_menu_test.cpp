// The parameter window's menu "Файл" without a toolkit: the dialogs and the
// unsaved-changes question answered from a script.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/parameter/parameter_form.h"
#include "net/net_io.h"
#include "platform/error.h"
#include "support/large_net.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct ScriptedDialogs : FileDialogs {
  std::optional<std::string> openName;
  std::optional<std::string> saveName;
  Answer answer = Answer::Cancel;
  std::vector<std::string> questions;  // the names asked about, in order

  std::optional<std::string> OpenFileName() override { return openName; }
  std::optional<std::string> SaveFileName(const std::string&) override { return saveName; }
  Answer AskSaveChanges(const std::string& name) override {
    questions.push_back(name);
    return answer;
  }
};

// Three places, two transitions: P1 -> T1 -> P2 -> T2 -> P3, named.
NetSheet SmallSheet() {
  NetSheet sheet;
  sheet.places = 3;
  sheet.transitions = 2;
  sheet.marking = {"1", "0", "0"};
  for (auto& row : sheet.table) row = {"", ""};
  sheet.table[0] = {"0", "0"};
  sheet.table[5] = {"1", "2"};
  sheet.table[6] = {"1", "1"};
  sheet.di = {{"1", "0", "0"}, {"0", "1", "0"}};
  sheet.dq = {{"0", "1", "0"}, {"0", "0", "1"}};
  sheet.placeNames = {"вход", "", "выход"};
  sheet.transitionNames = {"t_a", "t_b"};
  return sheet;
}

class FileMenu : public ::testing::Test {
protected:
  FileMenu() : dir_(fs::temp_directory_path() / ("petrilab_file_menu_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    form.SetFileDialogs(dialogs);
  }
  ~FileMenu() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Written(const std::string& name, const NetSheet& sheet = SmallSheet()) const {
    WriteNetFile(PathOf(name), sheet);
    return PathOf(name);
  }

  fs::path dir_;
  Study study{0};
  ParameterForm form{study};
  ScriptedDialogs dialogs;
};

TEST_F(FileMenu, OpenFillsEditsAndGridsLoadsTheNetAndNamesTheWindow) {
  EXPECT_EQ(form.Form.Caption, "Задание параметров сети");
  const std::string path = Written("small.json");
  dialogs.openName = path;
  form.OpenClick();

  EXPECT_TRUE(dialogs.questions.empty());  // the sample as it came needs no question
  EXPECT_EQ(form.LabeledEdit1.Text, "3");
  EXPECT_EQ(form.LabeledEdit2.Text, "2");
  EXPECT_EQ(form.StringGrid1.ColCount(), 3);
  EXPECT_EQ(form.StringGrid3.RowCount(), 3);
  EXPECT_TRUE(form.CurrentSheet() == SmallSheet());
  EXPECT_EQ(form.PlaceNames, SmallSheet().placeNames);
  EXPECT_EQ(study.Net().PlaceCount, 3);
  EXPECT_EQ(study.Net().TransitionCount, 2);
  EXPECT_EQ(study.Net().In(2, 2), 1);
  EXPECT_EQ(study.Net().Out(3, 2), 1);
  EXPECT_EQ(study.Net().InitialMarking[1], 1);
  EXPECT_FALSE(form.Modified());
  EXPECT_EQ(form.Form.Caption, "small.json — Задание параметров сети");
  EXPECT_EQ(form.RecentFiles, std::vector<std::string>{path});

  // A PNML file opens the same way, and a cancelled dialog changes nothing.
  const std::string pnml = Written("small.pnml");
  dialogs.openName = pnml;
  form.OpenClick();
  EXPECT_EQ(form.FilePath, pnml);
  EXPECT_TRUE(form.CurrentSheet() == SmallSheet());
  dialogs.openName.reset();
  form.OpenClick();
  EXPECT_EQ(form.FilePath, pnml);
}

// A file is not cut to the grids' 20 x 20; only typed counts keep that range.
TEST_F(FileMenu, ANetLargerThanTheGridsOpensWholeAndIsSavedWhole) {
  const NetSheet large = testing::LargeNetSheet();
  for (const char* name : {"large.json", "large.pnml"}) {
    SCOPED_TRACE(name);
    form.OpenFile(Written(name, large));
    EXPECT_EQ(form.LabeledEdit1.Text, "60");
    EXPECT_EQ(form.LabeledEdit2.Text, "40");
    EXPECT_EQ(form.StringGrid1.ColCount(), 60);
    EXPECT_EQ(form.StringGrid3.RowCount(), 41);
    EXPECT_TRUE(form.CurrentSheet() == large);
    EXPECT_EQ(study.Net().PlaceCount, 60);
    EXPECT_EQ(study.Net().TransitionCount, 40);
    EXPECT_EQ(study.Net().Out(39, 60), 2);

    // "Утвердить" with the 60 that stands typed.
    EXPECT_USER_ERROR(form.SpeedButton4Click(), "Количество мест и переходов должно быть от 1 до 20");
    EXPECT_EQ(study.Net().PlaceCount, 60);
    EXPECT_TRUE(form.SaveClick());
    EXPECT_TRUE(ReadNetFile(PathOf(name), AnyNetSize) == large);
  }
}

TEST_F(FileMenu, AnOpenedNetGrownLaterShowsNoCellsOfTheNetBeforeIt) {
  // The sample's cells lie beyond the small net; growing it shows new places
  // and transitions empty, as does the sample opened after a bigger net.
  form.OpenFile(Written("small.json"));
  form.LabeledEdit1.Text = "5";
  form.LabeledEdit2.Text = "4";
  form.SpeedButton4Click();
  for (int p = 4; p <= 5; ++p) {
    EXPECT_EQ(form.StringGrid1.Cell(p - 1, 1), "") << p;
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(form.StringGrid3.Cell(p, t), "") << p << "," << t;
      EXPECT_EQ(form.StringGrid4.Cell(p, t), "") << p << "," << t;
    }
  }
  for (int row = 1; row <= TableRows; ++row) EXPECT_EQ(form.StringGrid2.Cell(3, row), "") << row;
  // Headings and row captions stay.
  EXPECT_EQ(form.StringGrid1.Cell(4, 0), "P5");
  EXPECT_EQ(form.StringGrid2.Cell(0, 1), "Мгновенный");

  // A hidden cell, as a bigger net leaves it, goes with the sample too.
  form.StringGrid1.SetCell(11, 1, "7");
  dialogs.answer = FileDialogs::Answer::Discard;
  form.SampleClick();
  form.LabeledEdit1.Text = "12";
  form.SpeedButton4Click();
  EXPECT_EQ(form.StringGrid1.Cell(11, 1), "");
}

TEST_F(FileMenu, EditsMarkTheTitleAndSaveWritesTheCellsAsTheyStand) {
  const std::string path = Written("small.json");
  form.OpenFile(path);
  form.StringGrid1.SetCell(1, 1, "2");
  form.StringGrid3.SetCell(3, 2, "x");  // a half-entered cell is saved as typed
  form.UpdateCaption();
  EXPECT_TRUE(form.Modified());
  EXPECT_EQ(form.Form.Caption, "small.json* — Задание параметров сети");

  EXPECT_TRUE(form.SaveClick());
  EXPECT_FALSE(form.Modified());
  EXPECT_EQ(form.Form.Caption, "small.json — Задание параметров сети");
  const NetSheet saved = ReadNetFile(path);
  EXPECT_EQ(saved.marking[1], "2");
  EXPECT_EQ(saved.di[1][2], "x");
  EXPECT_EQ(saved.placeNames, SmallSheet().placeNames);
  EXPECT_TRUE(saved == form.CurrentSheet());

  // Typing the old text back is no change.
  form.StringGrid1.SetCell(1, 1, "3");
  EXPECT_TRUE(form.Modified());
  form.StringGrid1.SetCell(1, 1, "2");
  EXPECT_FALSE(form.Modified());
}

TEST_F(FileMenu, SaveAsChoosesTheKindByExtension) {
  // The sample has no file: "Сохранить" asks for one; no extension means JSON.
  dialogs.saveName = PathOf("mine");
  EXPECT_TRUE(form.SaveClick());
  EXPECT_EQ(form.FilePath, PathOf("mine.json"));
  EXPECT_TRUE(ReadNetFile(PathOf("mine.json")) == form.CurrentSheet());

  dialogs.saveName = PathOf("mine.pnml");
  EXPECT_TRUE(form.SaveAsClick());
  EXPECT_EQ(form.Form.Caption, "mine.pnml — Задание параметров сети");
  std::ifstream in(PathOf("mine.pnml"));
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_THAT(text, HasSubstr("<pnml"));
  EXPECT_TRUE(ReadNetFile(PathOf("mine.pnml")) == form.CurrentSheet());
  EXPECT_EQ(form.RecentFiles, (std::vector<std::string>{PathOf("mine.pnml"), PathOf("mine.json")}));

  // A cancelled dialog writes nothing and keeps the file.
  dialogs.saveName.reset();
  EXPECT_FALSE(form.SaveAsClick());
  EXPECT_EQ(form.FilePath, PathOf("mine.pnml"));

  // A cell PNML cannot hold: nothing is written, the cell is selected.
  const std::string before = form.StringGrid4.Cell(2, 3);
  form.StringGrid4.SetCell(2, 3, "-1");
  try {
    form.SaveClick();
    FAIL() << "saved -1 into PNML";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), HasSubstr("mine.pnml: Матрица DQ, T3, P2"));
  }
  ASSERT_TRUE(form.SelectedCell.has_value());
  EXPECT_EQ(form.SelectedCell->grid, NetGridId::DQ);
  EXPECT_TRUE(form.Modified());
  EXPECT_EQ(ReadNetFile(PathOf("mine.pnml")).dq[2][1], before);
}

// Each answer to "Сохранить изменения в <name>?", asked by "Открыть…",
// by closing and by "Образец".
TEST_F(FileMenu, TheUnsavedChangesQuestionAndEachAnswer) {
  const std::string first = Written("first.json");
  const std::string second = Written("second.json", [] {
    NetSheet sheet = SmallSheet();
    sheet.marking = {"5", "0", "0"};
    return sheet;
  }());
  struct Case {
    FileDialogs::Answer answer;
    bool opened;      // second.json is open afterwards
    bool firstSaved;  // the edit reached first.json
  };
  const Case cases[] = {{FileDialogs::Answer::Save, true, true},
                        {FileDialogs::Answer::Discard, true, false},
                        {FileDialogs::Answer::Cancel, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    WriteNetFile(first, SmallSheet());
    form.OpenFile(first);
    form.StringGrid1.SetCell(2, 1, "7");
    dialogs.questions.clear();
    dialogs.answer = c.answer;
    dialogs.openName = second;
    form.OpenClick();

    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"first.json"});
    EXPECT_EQ(form.FilePath, c.opened ? second : first);
    EXPECT_EQ(form.StringGrid1.Cell(0, 1), c.opened ? "5" : "1");
    EXPECT_EQ(form.StringGrid1.Cell(2, 1), c.opened ? "0" : "7");  // Отмена keeps the edit
    EXPECT_EQ(form.Modified(), !c.opened);
    EXPECT_EQ(ReadNetFile(first).marking[2], c.firstSaved ? "7" : "0");
  }

  // Closing: asked only while modified; Отмена keeps the window open.
  form.OpenFile(first);
  dialogs.questions.clear();
  EXPECT_TRUE(form.ConfirmClose());
  EXPECT_TRUE(dialogs.questions.empty());
  form.StringGrid1.SetCell(0, 1, "9");
  dialogs.answer = FileDialogs::Answer::Cancel;
  EXPECT_FALSE(form.ConfirmClose());
  dialogs.answer = FileDialogs::Answer::Discard;
  EXPECT_TRUE(form.ConfirmClose());

  // "Сохранить" for a net without a file asks for one; cancelling that
  // cancels the close too.
  form.SampleClick();  // Discard again: back to the sample
  EXPECT_EQ(form.Form.Caption, "Задание параметров сети");
  EXPECT_EQ(study.Net().PlaceCount, 11);
  form.StringGrid1.SetCell(0, 1, "4");
  dialogs.questions.clear();
  dialogs.answer = FileDialogs::Answer::Save;
  dialogs.saveName.reset();
  EXPECT_FALSE(form.ConfirmClose());
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{"образце сети"});
}

TEST_F(FileMenu, AFileThatDoesNotReadLeavesGridsEditsAndNetUntouched) {
  const std::string good = Written("small.json");
  form.OpenFile(good);
  form.StringGrid1.SetCell(0, 1, "2");
  const NetSheet cells = form.CurrentSheet();
  const NetModel net = study.Net();

  std::ofstream(PathOf("broken.json")) << "{\"places\": 3, ";
  std::ofstream(PathOf("big.pnml")) << [] {
    std::string text =
        "<pnml xmlns=\"http://www.pnml.org/version-2009/grammar/pnml\"><net id=\"n\" "
        "type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">";
    // More places times transitions than a net may have.
    for (int p = 1; p <= 2001; ++p) text += "<place id=\"p" + std::to_string(p) + "\"/>";
    for (int t = 1; t <= 2000; ++t) text += "<transition id=\"t" + std::to_string(t) + "\"/>";
    return text + "</page></net></pnml>";
  }();
  for (const char* name : {"broken.json", "big.pnml", "missing.json"}) {
    SCOPED_TRACE(name);
    dialogs.answer = FileDialogs::Answer::Discard;
    dialogs.openName = PathOf(name);
    try {
      form.OpenClick();
      FAIL() << "opened";
    } catch (const UserError& e) {
      EXPECT_THAT(e.what(), HasSubstr(PathOf(name) + ": "));
    }
    EXPECT_TRUE(form.CurrentSheet() == cells);
    EXPECT_EQ(form.LabeledEdit1.Text, "3");
    EXPECT_EQ(form.FilePath, good);
    EXPECT_EQ(study.Net().InitialMarking.tokens, net.InitialMarking.tokens);
    EXPECT_EQ(study.Net().PlaceCount, net.PlaceCount);
    EXPECT_EQ(study.Net().DI(), net.DI());
    EXPECT_EQ(form.RecentFiles, std::vector<std::string>{good});
  }
}

TEST_F(FileMenu, AHalfEnteredNetReopensAsSavedWithItsBadCellSelected) {
  NetSheet half = SmallSheet();
  half.dq[1][2] = "";
  const std::string path = Written("half.json", half);
  const NetModel net = study.Net();
  try {
    form.OpenFile(path);
    FAIL() << "loaded an empty DQ cell";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), HasSubstr(path + ": Матрица DQ, T2, P3"));
  }
  EXPECT_TRUE(form.CurrentSheet() == half);
  EXPECT_FALSE(form.Modified());
  ASSERT_TRUE(form.SelectedCell.has_value());
  EXPECT_EQ(form.SelectedCell->grid, NetGridId::DQ);
  EXPECT_EQ(form.SelectedCell->col, 3);
  EXPECT_EQ(form.SelectedCell->row, 2);
  EXPECT_EQ(study.Net().DQ(), net.DQ());  // the net keeps what it had
  EXPECT_EQ(study.Net().InitialMarking.tokens, net.InitialMarking.tokens);
}

TEST_F(FileMenu, RecentFilesKeepTheLastEightNewestFirst) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) paths.push_back(Written("net" + std::to_string(i) + ".json"));
  for (const std::string& path : paths) form.OpenAsked(path);
  ASSERT_EQ(form.RecentFiles.size(), MaxRecentFiles);
  EXPECT_EQ(form.RecentFiles.front(), paths[9]);
  EXPECT_EQ(form.RecentFiles.back(), paths[2]);

  form.OpenAsked(paths[5]);  // reopened: moves to the front, once
  EXPECT_EQ(form.RecentFiles.front(), paths[5]);
  EXPECT_EQ(form.RecentFiles[1], paths[9]);
  EXPECT_EQ(std::count(form.RecentFiles.begin(), form.RecentFiles.end(), paths[5]), 1);
  EXPECT_EQ(form.RecentFiles.size(), MaxRecentFiles);
}

}  // namespace
}  // namespace petrilab
