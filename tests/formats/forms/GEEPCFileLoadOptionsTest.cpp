// The GE EPC file options dialog on the offscreen platform: its defaults in both forms, the
// choices it gives a read, Cancel of a save writing nothing and the presets without a user.
#include "formats/forms/GEEPCFileLoadOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace geepc_file_load_options_test {

// Drives the GE EPC options dialog without a person, first by setting its widgets and reading the
// options back, then through SaveCaseFile, which opens it as a modal window. A modal dialog holds
// up its caller until it closes, so the callback that fills it in is handed to WhenModal before
// the save starts. The last test also touches state that outlives the dialog: the two choosers,
// the server mode and BranchAreaZoneEitherEnd. It clears the choosers and the server mode again
// before it ends.
class GEEPCFileLoadOptionsTest : public ky::testing::FormsTest {};

std::string FileText(const std::string& path) {
  // A file that cannot be opened gives an empty text, so a search in it simply finds nothing.
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(GEEPCFileLoadOptionsTest, TheLoadFormOpensWithItsDefaultsAndGivesTheChoices) {
  TfrmGEEPCFileLoadOptions dialog(nullptr, false);
  EXPECT_EQ(dialog.windowTitle(), QString("GE EPC File Load Options"));
  EXPECT_EQ(dialog.cbEPCVersion()->currentText(), QString("Version 17"));
  EXPECT_FALSE(dialog.cbAreaZoneOwner()->isChecked());
  // The dialog is never shown here, so isVisible would be false for every widget; isHidden tells
  // whether the panel itself was hidden.
  EXPECT_TRUE(dialog.panAreaZoneOwner()->isHidden());
  EXPECT_TRUE(dialog.cbIncludeTieLines()->isChecked());
  EXPECT_FALSE(dialog.cbIncludeTieLines()->isEnabled());
  EXPECT_EQ(dialog.rseGE_VARLIM_DEADBAND()->Text(), "2.000");
  EXPECT_TRUE(dialog.MultiSectionItem(0)->isChecked());
  EXPECT_EQ(dialog.GetVersion(), KyEPCVersion17);
  // The filter shows its lists and enables "Include Tie Lines".
  dialog.cbAreaZoneOwner()->setChecked(true);
  EXPECT_FALSE(dialog.panAreaZoneOwner()->isHidden());
  EXPECT_TRUE(dialog.cbIncludeTieLines()->isEnabled());
  // The entry that is no number and the negative one are dropped, which leaves 5 and 7 in the zone
  // filter.
  dialog.editZones()->setText("5, x, -2, 7");
  dialog.cbEPCVersion()->setCurrentText("Version 14 and earlier");
  dialog.MultiSectionItem(1)->setChecked(true);
  TEPCReadOptions options;
  dialog.GetReadOptions(options);
  EXPECT_EQ(options.Version, KyEPCVersion14);
  EXPECT_TRUE(options.FilterOn);
  EXPECT_TRUE(options.HasZoneFilter);
  EXPECT_FALSE(options.HasAreaFilter);
  EXPECT_EQ(options.ZoneFilter, (std::vector<std::int32_t>{5, 7}));
  EXPECT_EQ(options.MultiSectionChoice, 1);
  // The filter without a list is off.
  dialog.editZones()->clear();
  // The options object still holds FilterOn from the call before, so the dialog has to write false
  // and not merely leave it alone.
  dialog.GetReadOptions(options);
  EXPECT_FALSE(options.FilterOn);
  // Areas typed "1, 2, x" filter by 1 and 2 and are logged as typed.
  dialog.editAreas()->setText("1, 2, x");
  dialog.GetReadOptions(options);
  EXPECT_TRUE(options.HasAreaFilter);
  EXPECT_EQ(options.AreaFilter, (std::vector<std::int32_t>{1, 2}));
  const std::vector<std::u16string> lines = EPCFilterLogLines(true, "1, 2, x", "", " ");
  // The empty second list gets no line, while the third, a single blank, does: only a text of no
  // length is skipped.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], GetLogText("MainForm", "KYS_Log_FilterByAreas") + u"1, 2, x");
  EXPECT_EQ(lines[1], GetLogText("MainForm", "KYS_Log_FilterByOwners") + u" ");
  EXPECT_TRUE(EPCFilterLogLines(false, "1", "2", "3").empty());
}

TEST_F(GEEPCFileLoadOptionsTest, TheSaveFormHidesTheReadChoices) {
  TfrmGEEPCFileLoadOptions dialog(nullptr, true);
  EXPECT_TRUE(dialog.rgWhatToDoWithMultiSectionLines()->isHidden());
  EXPECT_TRUE(dialog.tntpanGeneratorVar()->isHidden());
  EXPECT_TRUE(dialog.cbBaseLoadFlagMeansPostCTGPreventAGCResponse()->text().startsWith("if Post-CTG Prevent Response"));
  dialog.cbAreaZoneOwner()->setChecked(true);
  // On the save form the check box leaves the lists hidden but still enables the tie-line choice.
  EXPECT_TRUE(dialog.panAreaZoneOwner()->isHidden());
  EXPECT_TRUE(dialog.cbIncludeTieLines()->isEnabled());
}

// Saving with options: OK writes the chosen version; Cancel writes nothing; without a user
// no window opens and the defaults apply.
TEST_F(GEEPCFileLoadOptionsTest, ASaveWithOptionsWritesTheChosenVersionOrNothing) {
  RegisterForeignCaseFormats();
  InstallGEEPCOptionsDialog(nullptr);
  TOPFSystem ps("EPC");
  ps.InsertBus(new TBus(&ps, "A LONG BUS NAME", 1, 1, 1, KyBusTypeSlack, 1.0, 0.0, 138.0F, 0.0F, 0.0F), true);
  const std::string chosen = (dir_ / "chosen.epc").string();
  ky::testing::WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TfrmGEEPCFileLoadOptions*>(modal);
    dialog->cbEPCVersion()->setCurrentText("Version 15");
    dialog->cbAreaZoneOwner()->setChecked(true);
    dialog->cbIncludeTieLines()->setChecked(false);
    dialog->btnOK()->click();
  });
  std::uint8_t type = 32;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, chosen, ps, &error)) << error;
  // The name is cut to 8 characters, the first six and ~1, as chosen by Version 15.
  EXPECT_NE(FileText(chosen).find("\"A LONG~1\""), std::string::npos);
  // "Include Tie Lines" is the tie-line choice of the area/zone filters.
  EXPECT_FALSE(BranchAreaZoneEitherEnd);
  // The flag is set to the opposite of what the next callback picks, so a choice carried over in
  // spite of Cancel would show.
  BranchAreaZoneEitherEnd = true;
  const std::string cancelled = (dir_ / "cancelled.epc").string();
  ky::testing::WhenModal([](QWidget* modal) {
    static_cast<TfrmGEEPCFileLoadOptions*>(modal)->cbIncludeTieLines()->setChecked(false);
    static_cast<QDialog*>(modal)->reject();
  });
  // The type is set again before each save, so no save depends on what the one before left in the
  // variable.
  type = 32;
  EXPECT_FALSE(SaveCaseFile(type, cancelled, ps, &error));
  EXPECT_FALSE(std::filesystem::exists(cancelled));
  EXPECT_TRUE(BranchAreaZoneEitherEnd);

  // No callback waits for this save, so a dialog opened here would have nobody to close it.
  RemotixServerMode.store(true);
  const std::string automated = (dir_ / "automated.epc").string();
  type = 32;
  EXPECT_TRUE(SaveCaseFile(type, automated, ps, &error)) << error;
  RemotixServerMode.store(false);
  // The defaults keep 12 characters, ten and ~1, which also shows that Version 15 from the first
  // save was not carried over.
  EXPECT_NE(FileText(automated).find("\"A LONG BUS~1\""), std::string::npos);
  // The choosers are not owned by this test's dialog or case, so they are taken out before other
  // tests save or read.
  SetEPCReadOptionsChooser(nullptr);
  SetEPCSaveOptionsChooser(nullptr);
}

}  // namespace geepc_file_load_options_test
}  // namespace ky
