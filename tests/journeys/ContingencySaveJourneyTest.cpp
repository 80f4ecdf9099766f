// The contingency records saved from their case information display with "Replace SUBDATA
// with DATA" ticked in "Contingency Settings": the actions go into DATA rows of their own,
// and the file read into the case again gives the same contingencies, action for action.
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QDialog>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGSettingsConfirmDialog.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "script/ScriptCommands.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace contingency_save_journey {

// Each contingency by name with its actions' texts, statuses and comments.
std::string Describe(TPowerSystem& ps) {
  std::ostringstream out;
  for (const auto& record : ps.CTGSet().Records()) {
    out << record->GetName() << ":";
    // Records and actions are written in stored order, and the status is cast to int so that it
    // prints as a number. A lost action, a changed status, a dropped comment or a different order
    // therefore all change the string.
    for (const auto& a : record->Actions().All())
      out << " [" << a->GetFileText(0) << " " << int(a->ActionStatus) << " " << a->Comment << "]";
    out << "\n";
  }
  return out.str();
}

class ContingencySaveJourney : public test::JourneyTestCase {
 protected:
  // ASSERT_TRUE returns from this helper only. A failed load marks the test as failed, but the
  // caller runs on until one of its own checks stops it.
  void LoadAux(const std::string& file) {
    std::string error;
    ASSERT_TRUE(RunTypedScriptCommands("LoadAux(\"" + file + "\");", nullptr, error)) << error;
    QApplication::processEvents();
  }
};

TEST_F(ContingencySaveJourney, TheActionsSavedAsDataRowsReadBackAsTheyWere) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  const std::filesystem::path folder = ky::test::TestFolder();
  std::filesystem::create_directories(folder);
  const std::string definitions = (folder / "definitions.aux").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadAux reads it. The text holds two contingencies with three actions, each with a
  // different status and only one with a comment.
  std::ofstream(definitions) << R"(DATA (Contingency, [CTGLabel])
{
"Line 4-5"
   <SUBDATA CTGElement>
     "BRANCH 4 5 1 OPEN" "" CHECK "//the first tie"
     "LOAD 5 1 OPEN" "" POSTCHECK
   </SUBDATA>
"Unit 2"
   <SUBDATA CTGElement>
     "GEN 2 1 OPEN" "" ALWAYS
   </SUBDATA>
}
)";
  LoadAux(definitions);
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_EQ(ps->CTGSet().Count(), 2);
  const std::string before = Describe(*ps);

  // Case Information > Contingency Records, and its records menu's save with related data.
  window_->OpenCaseInfoDisplay(74);
  QApplication::processEvents();
  TKyCTGStringGrid* grid = nullptr;
  for (TKyStringGridView* view : window_->findChildren<TKyStringGridView*>())
    if (auto* ctg = dynamic_cast<TKyCTGStringGrid*>(&view->Grid())) grid = ctg;
  ASSERT_NE(grid, nullptr);
  const std::string saved = (folder / "saved.aux").string();
  // The replacement lambda holds a reference to the local path, so the former hook is put back
  // once the save has run.
  const auto chooseFile = KyCTGGridHooks().ChooseSaveFile;
  KyCTGGridHooks().ChooseSaveFile = [&saved](TPowerSystem&) { return std::optional<std::string>(saved); };
  bool ticked = false;
  // Registered before the menu command runs, since the settings dialog is answered while that
  // command is still in progress.
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* settings = dynamic_cast<TfrmCTGSettingsConfirm*>(modal);
    if (!settings) return;
    // Read before ticking, because setChecked also works on a disabled box and would hide that a
    // user could not tick it.
    ticked = settings->ReplaceSubDataWithData()->isEnabled();
    settings->ReplaceSubDataWithData()->setChecked(true);
    EXPECT_TRUE(settings->grab().save(QString::fromStdString((folder / "ctg_settings_data_rows.png").string())));
    // Double the pixels at a device pixel ratio of 2 keeps the logical size: a 400 by 300 dialog
    // is painted into 800 by 600 pixels.
    QPixmap twice(settings->size() * 2);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::white);
    settings->render(&twice);
    EXPECT_TRUE(twice.save(QString::fromStdString((folder / "ctg_settings_data_rows@2x.png").string())));
    settings->accept();
  });
  grid->PrepareLocalMenu();
  TKyMenuItem* save = grid->LocalMenu().Find("KYS_PMI_SAVEAUXINCLUDERELATED");
  ASSERT_NE(save, nullptr);
  save->Command();
  KyCTGGridHooks().ChooseSaveFile = chooseFile;
  EXPECT_TRUE(ticked) << "the choice is offered";
  std::ifstream in(saved);
  std::stringstream text;
  text << in.rdbuf();
  // The round trip alone would also pass with nested SUBDATA, so the layout of the file is checked
  // separately.
  EXPECT_EQ(text.str().find("<SUBDATA CTGElement>"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("DATA (ContingencyElement"), std::string::npos) << text.str();

  // The case without contingencies reads the file back.
  ps->CTGSet().Clear();
  // With the records still in memory, the final comparison could succeed even if the saved file
  // restored nothing.
  ASSERT_EQ(ps->CTGSet().Count(), 0);
  LoadAux(saved);
  EXPECT_EQ(Describe(*GetPowerSystem()), before);
}

}  // namespace contingency_save_journey
}  // namespace ky
