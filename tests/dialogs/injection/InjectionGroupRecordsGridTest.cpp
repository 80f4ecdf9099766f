// The injection group records grid on the 14-bus case: its rows and columns, the question
// about unlinked points before an auxiliary save, the deletion question of an import, and
// the older-format save and import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/OlderTextRecords.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "objects/BasicObj.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace injection_records_grid_test {

// Checks the grid that lists the case's injection groups and the functions that save and import
// them, on a 14-bus case read afresh for each test. The grid tests build groups with AddGroup,
// then call AfterConstruction and RefreshDisplay before they look at rows, menu or saved text.
// Questions are answered from three places: port_ for the dialog functions, a replaced global hook
// for the bus identifier, and a queued message sink for the overwrite boxes. Global settings
// touched on the way are put back, since they outlive the fixture.
class InjectionGroupRecordsGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // The setting belongs to the program, not to the case, so a test that stops early after a Yes
  // would otherwise pass it on to the next one.
  void TearDown() override { SetSaveUnlinkedPartPointsInAux(false); }
  // Each group gets the same single point, the generator at bus 2 with factor 1; the texts
  // expected from the saved files rest on it.
  TInjectionGroup& AddGroup(const std::string& name) {
    auto group = std::make_unique<TInjectionGroup>(name, &ps_);
    group->AddOrUpdatePoint(ps_.GetGenByBusAndID(2, "1"), KyPointGen, true, KyPFSpecified, 1);
    TInjectionGroup* raw = group.get();
    ps_.AddInjectionGroup(std::move(group));
    return *raw;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  test::TScriptedPort port_;
};

TEST_F(InjectionGroupRecordsGridTest, OneRowPerGroupWithTheNameFirst) {
  AddGroup("West");
  AddGroup("East");
  TKyParticipationGroupGrid grid(&ps_);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), 2);
  // Records start at row 1 while the case counts from 0. Comparing with the case's own order keeps
  // the check free of whether East or West comes first.
  EXPECT_EQ(grid.GetRecord(1), ps_.GetInjectionGroup(0));
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 1)), ps_.GetInjectionGroup(0)->GetName());
  EXPECT_EQ(TrimBlank(grid.GetCellText(1, 2)), "1") << "number of generators";
  EXPECT_EQ(grid.ColCount(), 11);
  EXPECT_EQ(grid.PasteID(), "Participation Groups");
}

TEST_F(InjectionGroupRecordsGridTest, UnlinkedPointsAreAskedAboutOnlyWhenThereAreAny) {
  TInjectionGroup& group = AddGroup("West");
  AskSaveUnlinkedPartPoints(ps_, port_);  // no unlinked point: no question
  EXPECT_FALSE(SaveUnlinkedPartPointsInAux());
  EXPECT_TRUE(port_.asked.empty());

  // The relink command is offered only while there is something to relink.
  TKyParticipationGroupGrid grid(&ps_);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  // The item's visibility is worked out when the menu is prepared, so the menu is prepared again
  // on each call. A missing item counts as not shown.
  const auto relinkShown = [&grid] {
    grid.PrepareLocalMenu();
    const TKyMenuItem* item = grid.MenuItem("RelinkUnlinkedElements");
    return item && item->Visible;
  };
  EXPECT_FALSE(relinkShown());

  // An unlinked point has no device, just an unlinked type and the text that names what it once
  // stood for. AppendPoint then takes it over, and the grid offers the relink command without a
  // refresh.
  auto unlinked = std::make_unique<TPartPoint>(nullptr, 1.0, KyPointUnlinkedGen, KyPFSpecified, true, &group);
  unlinked->SetText(0, "GEN 99 1");
  group.AppendPoint(std::move(unlinked));
  ASSERT_TRUE(HasUnlinkedPartPoints(ps_));
  EXPECT_TRUE(relinkShown());
  // Yes comes first, so the following No also shows that a No clears a setting left on, not merely
  // that it fails to set it.
  for (const int answer : {1, 0}) {
    port_.script = {{"unlinked points", answer}};
    AskSaveUnlinkedPartPoints(ps_, port_);
    EXPECT_EQ(SaveUnlinkedPartPointsInAux(), answer == 1);
  }
}

// The function returns the answer and deletes nothing itself, so both groups are still there after
// a Yes. The question states the number of groups, which the scripted text checks.
TEST_F(InjectionGroupRecordsGridTest, AnImportAsksToDeleteOnlyExistingGroups) {
  EXPECT_FALSE(AskDeleteGroupsBeforeImport(ps_, port_));
  EXPECT_TRUE(port_.asked.empty()) << "a case without groups asks nothing";
  AddGroup("West");
  AddGroup("East");
  port_.script = {{"Delete the 2 existing injection groups", 0}};
  EXPECT_FALSE(AskDeleteGroupsBeforeImport(ps_, port_));
  port_.script = {{"Delete the 2 existing injection groups", 1}};
  EXPECT_TRUE(AskDeleteGroupsBeforeImport(ps_, port_));
  EXPECT_EQ(ps_.InjectionGroupCount(), 2);  // the import deletes them, once the file reads
}

// Reads a whole file as one string; a file that cannot be opened gives an empty one, so the
// comparisons below fail instead of throwing.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(InjectionGroupRecordsGridTest, TheAuxiliarySaveNamesPointBusesAsChosenForThatFileOnly) {
  AddGroup("West");
  // A copy of the hook is kept, because the lambdas below replace it for the whole program.
  const auto saved = KyBusIdentifierQuestion();
  const int style = KeyIdentifierChoice.load();
  // Answer 1 writes the point's bus by name and voltage, "BUS2_ 69.00", and 0 by its number, " 2".
  for (const auto& [answer, busText] :
       std::vector<std::pair<std::optional<int>, std::string>>{{1, "\"BUS2_ 69.00\" \"1"}, {0, " 2 \"1"}}) {
    SCOPED_TRACE(busText);
    // The binding is copied into a capture of its own name, as C++17 does not let a lambda capture
    // a structured binding directly.
    KyBusIdentifierQuestion() = [answer = answer](std::string_view unit, int) {
      EXPECT_EQ(unit, "PartGroupGrid");
      return answer;
    };
    TKyParticipationGroupGrid grid(&ps_);
    grid.AfterConstruction();
    grid.RefreshDisplay();
    const std::filesystem::path file = test::UniqueTempPath("groups.aux");
    ASSERT_TRUE(grid.SaveRecords(file.string(), false, false, nullptr, 0));
    EXPECT_EQ(KeyIdentifierChoice.load(), style) << "the choice holds for that file only";
    const std::string all = ReadText(file);
    std::filesystem::remove(file);
    // The check is narrowed to the first point block, so that bus text elsewhere in the file
    // cannot satisfy it.
    const std::size_t sub = all.find("<SUBDATA PartPoint>");
    ASSERT_NE(sub, std::string::npos) << all;
    const std::string point = all.substr(sub, all.find("</SUBDATA>", sub) - sub);
    EXPECT_NE(point.find(busText), std::string::npos) << point;
  }
  KyBusIdentifierQuestion() = saved;
}

TEST_F(InjectionGroupRecordsGridTest, OlderFormatSaveWritesIgrPlainAndOffersAppendElsewhere) {
  AddGroup("West");
  const std::filesystem::path dir = test::UniqueTempPath("igr_save");
  std::filesystem::create_directories(dir);
  test::TQueuedAnswerSinkScope answers;
  struct TCase {
    const char* Name;
    bool Header;
  };
  // The extension decides the format in any letter case: .igr and .IGR are written without a
  // header, another extension gets one.
  for (const TCase c : {TCase{"groups.igr", false}, TCase{"GROUPS2.IGR", false}, TCase{"groups.txt", true}}) {
    const std::string file = (dir / c.Name).string();
    ASSERT_EQ(SaveInjectionGroupsOldFormat(ps_, file, false), 1) << c.Name;
    const std::string written = ReadText(file);
    // rfind with position 0 returns 0 just when the text begins with the given string, so this is
    // a starts-with check.
    EXPECT_EQ(written.rfind(c.Header ? "<HEADER>\nINJECTION GROUPS\n" : "INJECTIONGROUP 'West'\n  GEN 2 '1' 1 ", 0),
              0U)
        << written;
    EXPECT_TRUE(answers.sink.boxes.empty()) << "a new file asks nothing";

    // Saving again: .igr asks to overwrite (No keeps the file); another file offers
    // Overwrite, Append (No) and Cancel.
    answers.sink.answers = {KyResultNo};
    EXPECT_EQ(SaveInjectionGroupsOldFormat(ps_, file, false), c.Header ? 1 : 0);
    ASSERT_EQ(answers.sink.boxes.size(), 1U);
    EXPECT_EQ((answers.sink.boxes[0].Buttons & KyBtnCancel) != 0, c.Header) << c.Name;
    EXPECT_EQ(ReadText(file), c.Header ? written + written : written);
    answers.sink.boxes.clear();
  }

  // Reading the .igr back: asked first, Yes deletes both groups, the file brings one back.
  AddGroup("East");
  InstallOlderTextRecordReader();
  port_.script = {{"Delete the 2 existing injection groups", 1}};
  EXPECT_TRUE(ImportInjectionGroupsFromFile(ps_, (dir / "groups.igr").string(), port_));
  ASSERT_EQ(ps_.InjectionGroupCount(), 1);
  EXPECT_EQ(ps_.GetInjectionGroup(0)->GetName(), "West");
  EXPECT_EQ(ps_.GetInjectionGroup(0)->PointCount(), 1);

  // A file refused says why through the port, before the question: nothing is deleted or read.
  const std::string bad = (dir / "bad.igr").string();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // import opens it. Its second line holds the bad number "1x", which is the line the message must
  // name.
  std::ofstream(bad) << "INJECTIONGROUP 'North'\n  GEN 2 '1' 1x 'SPECIFIED' NO\n  END\n";
  EXPECT_FALSE(ImportInjectionGroupsFromFile(ps_, bad, port_));
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find(bad + ", line 2: "), std::string::npos) << port_.messages[0];
  EXPECT_EQ(ps_.InjectionGroupCount(), 1);

  // A point naming the case's group "West", which the file lacks: with No it reads beside
  // West; with Yes it is refused before West is deleted.
  const std::string nested = (dir / "nested.igr").string();
  // North's one point is the group West, which exists in the case but not in this file, so whether
  // it can be found depends on the answer about deleting.
  std::ofstream(nested) << "INJECTIONGROUP 'North'\n  INJECTIONGROUP 'West' 1 'SPECIFIED' NO\n  END\n";
  // The message about the bad file is dropped, so that the size check below counts this import
  // alone.
  port_.messages.clear();
  port_.script = {{"Delete the 1 existing injection groups", 1}};
  EXPECT_FALSE(ImportInjectionGroupsFromFile(ps_, nested, port_));
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find(nested + ", line 2: "), std::string::npos) << port_.messages[0];
  ASSERT_EQ(ps_.InjectionGroupCount(), 1);
  EXPECT_EQ(ps_.GetInjectionGroup(0)->GetName(), "West");
  port_.script = {{"Delete the 1 existing injection groups", 0}};
  // With No, West stays and the point finds it, so North is added and the count goes from 1 to 2.
  EXPECT_TRUE(ImportInjectionGroupsFromFile(ps_, nested, port_));
  EXPECT_EQ(ps_.InjectionGroupCount(), 2);
  std::error_code ec;
  // The overload with an error code does not throw on a file system error, so a failed clean-up
  // cannot fail the test.
  std::filesystem::remove_all(dir, ec);
}

}  // namespace injection_records_grid_test
}  // namespace ky
