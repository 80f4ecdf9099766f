// "Format Multiple Objects" over a selection: the mixed look where the members differ, only
// what the user changed applied (one undo step), the rotation's orientation, the zoom edits'
// percent, the font size box's check, and the pages drawn whole.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <cstdlib>

#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/forms/FormatDialog.h"
#include "oneline/options/FormatSelection.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::format_dialog_test {

// A turnable text with a colour, a zoom range, an orientation and a font.
class TTurnedText : public TPokeObject {
 public:
  TTurnedText(TNWin* window, std::int32_t colour) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) { Color = colour; }
  // One bit for each kind of format the object takes. The dialog enables a control only if a
  // member supports its kind, so the kinds left out here are what keep Thickness and ObjectField
  // disabled in the first test.
  std::uint32_t SupportedFormatKinds() const override {
    return (1u << KyFormatFontName) | (1u << KyFormatFontSize) | (1u << KyFormatColor) | (1u << KyFormatMinZoom) |
           (1u << KyFormatMaxZoom) | (1u << KyFormatOrientation) | (1u << KyFormatTextRotation);
  }
  bool IsTextObject() const override { return true; }
  std::int32_t GetTextRotation() const override { return Rotation; }
  void SetTextRotation(std::int32_t value) override { Rotation = value; }
  bool GetTextFontName(std::string& name) const override {
    name = Font;
    return true;
  }
  void SetTextFontName(const std::string& name) override { Font = name; }
  bool GetTextFontSize(std::int16_t& height) const override {
    height = Height;
    return true;
  }
  void SetTextFontSize(std::int16_t height) override { Height = height; }
  std::int32_t Rotation = 0;
  std::string Font = "Sans";
  // In pixels, while the dialog's box shows points: 16 pixels appear as 12.
  std::int16_t Height = 16;
};

// Two selected texts that differ only in colour, so colour is the one mixed value and the others
// load as common values. The window owns both objects; the tests read them directly after Apply to
// see what reached them.
class FormatDialogTest : public testing::FormsTest {
 protected:
  FormatDialogTest() : window_({0, 100, 0, 100}, nullptr) {}
  void SetUp() override {
    FormsTest::SetUp();
    red_ = window_.AddObject(std::make_unique<TTurnedText>(&window_, 0x0000FF));
    blue_ = window_.AddObject(std::make_unique<TTurnedText>(&window_, 0xFF0000));
    window_.Selection().Add(red_, true);
    window_.Selection().Add(blue_, true);
    // Switched on once the objects are in place and selected; UndoLastGroup needs Apply's changes
    // recorded.
    window_.UndoRecording = true;
  }
  TNWin window_;
  // Borrowed from window_, which took ownership in AddObject; valid as long as the object stays in
  // the window.
  TTurnedText* red_ = nullptr;
  TTurnedText* blue_ = nullptr;
  // Collects message boxes in sink.boxes, so a refused font size can be counted without anyone
  // answering a box.
  test::TQueuedAnswerSinkScope messages_;
};

TEST_F(FormatDialogTest, DifferingColoursShowMixedAndOKWithoutChangesKeepsBoth) {
  TFormatForm dialog(nullptr, window_);
  EXPECT_EQ(dialog.windowTitle(), "Format Multiple Objects");
  EXPECT_EQ(dialog.Loaded().Count, 2);
  // The count is padded on the left to five characters.
  EXPECT_EQ(dialog.NumSelected->text(), "    2");
  EXPECT_TRUE(dialog.LineColor->isEnabled());
  // An empty optional stands for "the members differ"; the kyMixed property carries the same state
  // on the widget.
  EXPECT_FALSE(dialog.Loaded().LineColor.Value.has_value());
  EXPECT_TRUE(dialog.LineColor->property("kyMixed").toBool());
  // Kinds no member supports stay disabled.
  EXPECT_FALSE(dialog.Thickness->isEnabled());
  EXPECT_FALSE(dialog.ObjectField->isEnabled());
  // False means nothing was changed. A mixed value counts as untouched, so neither colour is
  // spread to the other object.
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(red_->Color, 0x0000FF);
  EXPECT_EQ(blue_->Color, 0xFF0000);
}

TEST_F(FormatDialogTest, ChangedValuesGoToEveryMemberAndOneUndoRevertsThem) {
  TFormatForm dialog(nullptr, window_);
  dialog.ChooseColour(dialog.LineColor, 0x00FF00);
  // No orientation control is touched: the Orientation of 8 checked below follows from the angle
  // alone.
  dialog.RotationAngle->setValue(30);
  // The edit is in percent while MinZoom is a factor: 50 becomes 0.5.
  dialog.LowZoom->setValue(50);
  ASSERT_TRUE(dialog.Apply());
  for (TTurnedText* t : {red_, blue_}) {
    EXPECT_EQ(t->Color, 0x00FF00);
    EXPECT_EQ(t->Rotation, 30);
    // A turned object is drawn at its angle.
    EXPECT_EQ(t->Orientation, 8);
    EXPECT_DOUBLE_EQ(t->MinZoom, 0.5);
  }
  // A single call takes back colour, rotation, orientation and zoom on both objects, which shows
  // that Apply recorded them as one group.
  window_.UndoLastGroup();
  EXPECT_EQ(red_->Color, 0x0000FF);
  EXPECT_EQ(blue_->Color, 0xFF0000);
  EXPECT_EQ(red_->Rotation, 0);
  EXPECT_NE(red_->Orientation, 8);
  EXPECT_DOUBLE_EQ(red_->MinZoom, 0);
}

TEST_F(FormatDialogTest, TheFontSizeBoxTakesABlankedIntegerAndRefusesOtherText) {
  // Blanks around the number are dropped, but the rest must be an integer as a whole: "12a" is not
  // read as 12, and blanks alone give no value.
  EXPECT_EQ(ParseFontSizeText(" 12 "), 12);
  EXPECT_EQ(ParseFontSizeText("12a"), std::nullopt);
  EXPECT_EQ(ParseFontSizeText("   "), std::nullopt);
  TFormatForm dialog(nullptr, window_);
  // Both texts are loaded at 16 pixels: 12 points.
  EXPECT_EQ(dialog.FontSize->text(), "12");
  dialog.FontSize->setText(" 14 ");
  // An accepted text is rewritten without its blanks. A refused one is replaced by the last
  // accepted size, hence 14 below and not the loaded 12.
  EXPECT_TRUE(dialog.CheckFontSize());
  EXPECT_EQ(dialog.FontSize->text(), "14");
  dialog.FontSize->setText("14a");
  EXPECT_FALSE(dialog.CheckFontSize());
  EXPECT_EQ(dialog.FontSize->text(), "14");
  // Only "14a" raised a box; " 14 " was taken silently.
  EXPECT_EQ(messages_.sink.boxes.size(), 1U);
  // Only the size was changed, so the font name is left alone.
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(red_->Height, PointsToPixels(14));
  EXPECT_EQ(red_->Font, "Sans");
}

TEST_F(FormatDialogTest, EveryPageDrawsWhole) {
  TFormatForm dialog(nullptr, window_);
  dialog.show();
  for (int page = 0; page < dialog.Pages->count(); ++page) {
    dialog.Pages->setCurrentIndex(page);
    const QImage image = dialog.grab().toImage();
    // The grabbed picture has the dialog's size. If it were smaller than the page's size hint,
    // part of the page would be cut off.
    EXPECT_GE(image.width(), dialog.Pages->currentWidget()->sizeHint().width());
    EXPECT_GE(image.height(), dialog.Pages->currentWidget()->sizeHint().height());
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      image.save(QString::fromUtf8(folder) + "/FormatMultipleObjects" + QString::number(page) + ".png");
  }
  // The last page is remembered statically, beyond the life of one dialog; the loop ended on the
  // highest index.
  EXPECT_EQ(TFormatForm::LastPageShown(), dialog.Pages->count() - 1);
}

// Opened with page -1 the dialog shows the page shown last; a page index given is shown.
TEST_F(FormatDialogTest, PageMinusOneOpensOnThePageShownLast) {
  int shown = -1;
  // Takes the place of running the dialog modally: it receives the finished dialog, notes the page
  // and returns Rejected, so no user is needed. The cast relies on ShowFormatMultipleObjects
  // passing a TFormatForm.
  const auto note = [&shown](QDialog& dialog) {
    shown = static_cast<TFormatForm&>(dialog).Pages->currentIndex();
    return static_cast<int>(QDialog::Rejected);
  };
  ShowFormatMultipleObjects(window_, nullptr, 2, note);
  EXPECT_EQ(shown, 2);
  ShowFormatMultipleObjects(window_, nullptr, -1, note);
  EXPECT_EQ(shown, 2);
}

}  // namespace ky::format_dialog_test
