// The Paste Format dialog on a window whose selection takes a copied format.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/PasteFormatDialog.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::paste_format_dialog_test {

// A text with a font.
class TText : public TPokeObject {
 public:
  // The height is the only value that differs between the texts, 13 in the source and 20 in the
  // target, so it shows whether a paste touched the font size.
  TText(TNWin* window, std::int16_t height) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0), Height(height) {}
  bool IsTextObject() const override { return true; }
  bool GetTextFontName(std::string& name) const override {
    name = "Sans";
    return true;
  }
  bool GetTextFontSize(std::int16_t& height) const override {
    height = Height;
    return true;
  }
  void SetTextFontSize(std::int16_t height) override { Height = height; }
  std::int16_t Height;
};

// Each test starts with a format already copied from source_ and one selected text in target_ that
// differs from it in height and thickness. The tests build the dialog themselves, after the copy,
// because its boxes are enabled by what the copied format holds.
class PasteFormatDialogTest : public testing::FormsTest {
 protected:
  PasteFormatDialogTest() : source_({0, 100, 0, 100}, nullptr), target_({0, 100, 0, 100}, nullptr) {}
  void SetUp() override {
    FormsTest::SetUp();
    for (std::int16_t height : {13, 13}) {
      TText* text = source_.AddObject(std::make_unique<TText>(&source_, height));
      text->Thickness = 3;
      source_.Selection().Add(text, true);
    }
    // CopyFormat works on the selection, so both texts must be added and selected before it runs.
    source_.CopyFormat();
    target_text_ = target_.AddObject(std::make_unique<TText>(&target_, 20));
    target_.Selection().Add(target_text_, true);
  }
  void TearDown() override {
    // The copied format is reached through a free function and not through a window, so it would
    // outlast the fixture and reach the next test without this reset.
    KyCopiedFormat().Reset();
    FormsTest::TearDown();
  }
  TNWin source_;
  TNWin target_;
  TText* target_text_ = nullptr;
};

TEST_F(PasteFormatDialogTest, TheBoxesFollowTheCopiedFormatAndOKPastesTheChosenOnes) {
  TfrmPasteFormat dialog(nullptr, &target_);
  EXPECT_EQ(dialog.windowTitle(), "Paste Format");
  EXPECT_EQ(dialog.gbApply->title(), "Apply These Values");
  QCheckBox* size = dialog.Box("Font Size");
  QCheckBox* thickness = dialog.Box("Line Thickness");
  ASSERT_TRUE(size && thickness);
  EXPECT_TRUE(size->isEnabled() && size->isChecked());
  // TText reports a font name and a size but overrides nothing for a colour, so the copied format
  // has no font colour to offer.
  EXPECT_FALSE(dialog.Box("Font Color")->isEnabled());
  EXPECT_EQ(dialog.cbFont->checkState(), Qt::Checked);
  size->click();
  EXPECT_EQ(dialog.cbFont->checkState(), Qt::PartiallyChecked);
  // A click on the partly checked group box checks the whole group again instead of clearing it.
  dialog.cbFont->click();
  EXPECT_TRUE(size->isChecked());
  EXPECT_EQ(dialog.cbFont->checkState(), Qt::Checked);
  QTest::mouseClick(dialog.btnUnselectAll, Qt::LeftButton);
  EXPECT_FALSE(thickness->isChecked());
  // With everything unselected first, the thickness is the only value chosen: OK brings 3 over,
  // while the height stays 20 and does not become 13.
  thickness->click();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(target_text_->Thickness, 3);
  EXPECT_EQ(target_text_->Height, 20);
}

TEST_F(PasteFormatDialogTest, CancelChangesNothingAndTheDialogDrawsWhole) {
  TfrmPasteFormat dialog(nullptr, &target_);
  dialog.show();
  const QImage image = dialog.grab().toImage();
  EXPECT_GE(image.width(), dialog.gbApply->sizeHint().width());
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    image.save(QString::fromUtf8(folder) + "/PasteFormat.png");
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // SetUp gives 3 only to the source texts, so 1 is the thickness the target text had from the
  // start.
  EXPECT_EQ(target_text_->Thickness, 1);
  EXPECT_EQ(target_text_->Height, 20);
}

}  // namespace ky::paste_format_dialog_test
