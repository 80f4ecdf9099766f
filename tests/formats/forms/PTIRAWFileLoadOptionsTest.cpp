// The RAW file options dialog on the offscreen platform: its lists and defaults for opening
// and saving, and the choices it hands to a read.
#include "formats/forms/PTIRAWFileLoadOptions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "formats/pti/PTIRawFormat.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace ptiraw_file_load_options_test {

class PTIRAWFileLoadOptionsTest : public ky::testing::FormsTest {};

TEST_F(PTIRAWFileLoadOptionsTest, OpensWithTheDetectingTypeAndTheDefaultChoices) {
  TfrmPTIRAWFileLoadOptions dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString("PTI RAW File Options"));
  EXPECT_EQ(dialog.cbRAWVersion()->count(), 10);
  EXPECT_EQ(dialog.cbRAWVersion()->currentText(), QString("PTIRawData(*.raw)"));
  EXPECT_EQ(dialog.GetFileType(), 2);
  std::int32_t start = 0;
  EXPECT_EQ(dialog.GetStarBusNumbering(start), 0);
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
  EXPECT_EQ(dialog.GetStarBusNumbering(start), 1);
  dialog.LoadTransactionItem(2)->setChecked(true);
  EXPECT_EQ(dialog.GetLoadTransactionOption(), 2);
  dialog.cbRAWVersion()->setCurrentText("PTIv30RawData(*.raw)");
  EXPECT_EQ(dialog.GetFileType(), 26);
}

TEST_F(PTIRAWFileLoadOptionsTest, SavesWithTheNewestRevisionAndNoReadChoices) {
  TfrmPTIRAWFileLoadOptions opening(nullptr);
  TfrmPTIRAWFileLoadOptions saving(nullptr);
  saving.PrepareForSave();
  EXPECT_EQ(saving.cbRAWVersion()->count(), 9);
  EXPECT_EQ(saving.cbRAWVersion()->currentText(), QString("PTIv32RawData(*.raw)"));
  EXPECT_EQ(saving.GetFileType(), 48);
  EXPECT_TRUE(saving.tntrgCreateLoadTransactions()->isHidden());
  EXPECT_TRUE(saving.gbThreeWindingStarBus()->isHidden());
  EXPECT_LT(saving.sizeHint().height(), opening.sizeHint().height() - opening.gbThreeWindingStarBus()->sizeHint().height());
}

}  // namespace ptiraw_file_load_options_test
}  // namespace ky
