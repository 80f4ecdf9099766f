// The RAW file options dialog on the offscreen platform: its lists and defaults for opening
// and saving, and the choices it hands to a read.
#include "formats/forms/PTIRAWFileLoadOptions.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Bus.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace ptiraw_file_load_options_test {

// Checks the RAW options dialog by setting its widgets and asking its getters, then through real
// saves in which a callback set beforehand presses OK or rejects. One class serves both uses: it
// starts out as the form for opening, and PrepareForSave turns it into the one for saving. The
// file type follows from the text picked in the version list. The last test installs choosers that
// outlast any single dialog and clears both at its end.
class PTIRAWFileLoadOptionsTest : public ky::testing::FormsTest {};

TEST_F(PTIRAWFileLoadOptionsTest, OpensWithTheDetectingTypeAndTheDefaultChoices) {
  TfrmPTIRAWFileLoadOptions dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString("PTI RAW File Options"));
  EXPECT_EQ(dialog.cbRAWVersion()->count(), 10);
  EXPECT_EQ(dialog.cbRAWVersion()->currentText(), QString("PTIRawData(*.raw)"));
  EXPECT_EQ(dialog.GetFileType(), 2);
  std::int32_t start = 0;
  EXPECT_EQ(dialog.GetStarBusNumbering(start), 0);
  // The start number is filled in even though choice 0 is in force and its edit box is disabled.
  EXPECT_EQ(start, 900000);
  EXPECT_EQ(dialog.GetLoadTransactionOption(), 0);
  EXPECT_FALSE(dialog.edThreeWindingStarBusStartAtNumber()->Enabled());
  // "Start numbering at" enables the number; 0 there starts at 1.
  dialog.rbThreeWindingStarBusStartAt()->setChecked(true);
  EXPECT_TRUE(dialog.edThreeWindingStarBusStartAtNumber()->Enabled());
  dialog.edThreeWindingStarBusStartAtNumber()->SetValue(0);
  EXPECT_EQ(dialog.GetStarBusNumbering(start), 2);
  EXPECT_EQ(start, 1);
  dialog.rbThreeWindingStarBusAboveMax()->setChecked(true);
  // The three buttons give 0 for the default, 1 for numbers above the highest and 2 for a given
  // start.
  EXPECT_EQ(dialog.GetStarBusNumbering(start), 1);
  dialog.LoadTransactionItem(2)->setChecked(true);
  EXPECT_EQ(dialog.GetLoadTransactionOption(), 2);
  dialog.cbRAWVersion()->setCurrentText("PTIv30RawData(*.raw)");
  EXPECT_EQ(dialog.GetFileType(), 26);
}

TEST_F(PTIRAWFileLoadOptionsTest, SavesWithTheNewestRevisionAndNoReadChoices) {
  // This dialog stays in its opening form and serves only as the measure for the height below.
  TfrmPTIRAWFileLoadOptions opening(nullptr);
  TfrmPTIRAWFileLoadOptions saving(nullptr);
  saving.PrepareForSave();
  EXPECT_EQ(saving.cbRAWVersion()->count(), 9);
  EXPECT_EQ(saving.cbRAWVersion()->currentText(), QString("PTIv32RawData(*.raw)"));
  EXPECT_EQ(saving.GetFileType(), 48);
  EXPECT_TRUE(saving.tntrgCreateLoadTransactions()->isHidden());
  EXPECT_TRUE(saving.gbThreeWindingStarBus()->isHidden());
  // Hiding the groups must also close the gap they leave: the form has to shrink by more than the
  // star bus group alone, as the transaction choices are gone too.
  EXPECT_LT(saving.sizeHint().height(), opening.sizeHint().height() - opening.gbThreeWindingStarBus()->sizeHint().height());
}

// A save with options asks through the dialog: its revision is written; Cancel writes
// nothing into the file.
TEST_F(PTIRAWFileLoadOptionsTest, ASaveWithOptionsWritesTheChosenRevisionOrNothing) {
  RegisterForeignCaseFormats();
  InstallPTIRawOptionsDialog(nullptr);
  TOPFSystem ps("RAW");
  ps.InsertBus(new TBus(&ps, "ONE", 1, 1, 1, KyBusTypeSlack, 1.0, 0.0, 138.0F, 0.0F, 0.0F), true);
  const std::string chosen = (dir_ / "chosen.raw").string();
  ky::testing::WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TfrmPTIRAWFileLoadOptions*>(modal);
    // Nine entries, not ten, show that the save opened the dialog in its save form.
    EXPECT_EQ(dialog->cbRAWVersion()->count(), 9);
    dialog->cbRAWVersion()->setCurrentText("PTIv26RawData(*.raw)");
    dialog->btnOK()->click();
  });
  std::uint8_t type = 36;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, chosen, ps, &error)) << error;
  std::ifstream in(chosen);
  std::string header;
  std::getline(in, header);
  // The 18 characters compared end with the third field, 26, the revision picked in the dialog.
  EXPECT_EQ(header.substr(0, 18), " 0,    100.00, 26,");
  const std::string cancelled = (dir_ / "cancelled.raw").string();
  ky::testing::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  type = 36;
  EXPECT_FALSE(SaveCaseFile(type, cancelled, ps, &error));
  // Cancel must not even leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(cancelled));
  // Both choosers are removed so that later saves and reads do not open this dialog.
  SetRawSaveChooser(nullptr);
  SetRawOptionsChooser(nullptr);
}

}  // namespace ptiraw_file_load_options_test
}  // namespace ky
