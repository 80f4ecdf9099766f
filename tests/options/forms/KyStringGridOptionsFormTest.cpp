// The list display options page on the offscreen platform.
#include "options/forms/KyStringGridOptionsForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "options/ApplicationOptions.h"
#include "options/CaseInfoOptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace ky_string_grid_options_form_test {

// A settings file of the test's own (form placements), factory case information options.
class ListDisplayOptionsPageTest : public ky::testing::FormsTest {
 protected:
  // Options live in static class state that other tests share, so they are reset both before and
  // after a test. The reset comes after the base set-up and before the base tear-down.
  void SetUp() override {
    FormsTest::SetUp();
    Restore();
  }
  void TearDown() override {
    Restore();
    FormsTest::TearDown();
  }
  // Setters and getters are called on the class, so the reset goes through ClassInfo() and not
  // through options_. The font list is cleared too, because a filled list makes the font name
  // setter refuse names that are not in it.
  static void Restore() {
    ClearSystemFontList();
    TKyCaseInfoOptions::ClassInfo().initFieldsFromFactory();
  }
  TKyCaseInfoOptions options_;
};

// Sizes convert at 96 dots per inch and 72 points per inch. 10 points give 10 * 96 / 72 = 13.3,
// shown as height -13, and 13 pixels convert back as 9.75, stored as 10. The height is negative
// while the dialog font takes the same number as a positive pixel size.
TEST_F(ListDisplayOptionsPageTest, FontSizeIsShownAsHeightAndStoredAsPoints) {
  std::string m;
  ASSERT_TRUE(TKyCaseInfoOptions::setSOFontSize(10, m));
  TTfrmKyStringGridOptions page(nullptr, &options_);
  EXPECT_EQ(page.windowTitle(), QString("List Display Options"));
  EXPECT_EQ(page.FontHeight(), -13);
  EXPECT_EQ(page.DialogFont().pixelSize(), 13);
  // The option changes to 8 while the page is open. Save must bring 10 back, which shows that the
  // page keeps the values it loaded and writes those.
  ASSERT_TRUE(TKyCaseInfoOptions::setSOFontSize(8, m));
  page.btnSave()->click();
  EXPECT_EQ(TKyCaseInfoOptions::getSOFontSize(), 10);

  // The font dialog's answer: name, styles and size.
  page.SetFontChooser([](const QFont& current) -> std::optional<QFont> {
    // Starting from the current font keeps every attribute that is not set here, as the dialog
    // does when the user changes just a few. 16 pixels come back as 16 * 72 / 96 = 12 points.
    QFont chosen(current);
    chosen.setFamily("Courier");
    chosen.setPixelSize(16);
    chosen.setItalic(true);
    return chosen;
  });
  page.DefaultFont()->click();
  EXPECT_EQ(page.FontHeight(), -16);
  page.btnSave()->click();
  EXPECT_EQ(TKyCaseInfoOptions::getSOFontSize(), 12);
  EXPECT_EQ(TKyCaseInfoOptions::getFontName(), "Courier");
  EXPECT_EQ(TKyCaseInfoOptions::getFontStyles(), KyFontItalic);
  // A font the system does not list is refused silently; the rest applies.
  SetSystemFontList({"Tahoma"}, "Tahoma");
  // Courier was accepted while the font list was cleared, so it stays stored although the list now
  // holds just Tahoma. The key field choice made here shows that the refusal does not stop the
  // rest of the save.
  page.rgSubdataKeyFields()->button(2)->click();
  page.btnSave()->click();
  EXPECT_EQ(TKyCaseInfoOptions::getFontName(), "Courier");
  EXPECT_EQ(TKyCaseInfoOptions::getKeyFieldsToUseInSubdata(), 2);
}

// The radio buttons and the check box share one stored number. The values here fit the button id
// plus 2 for highlighted key fields: 2 is id 0 with highlight, 3 is id 1 with highlight.
TEST_F(ListDisplayOptionsPageTest, HeadingStyleLoadsBackIntoTheSameControls) {
  TTfrmKyStringGridOptions page(nullptr, &options_);
  EXPECT_EQ(page.rgColumnHeadings()->checkedId(), 0);  // factory 2: normal, highlighted
  EXPECT_TRUE(page.cbHighlightKeyFields()->isChecked());
  page.rgColumnHeadings()->button(1)->click();
  // Clicking the label toggles the check box beside it.
  QTest::mouseClick(page.lblFieldColumnHeadings(), Qt::LeftButton);
  EXPECT_FALSE(page.cbHighlightKeyFields()->isChecked());
  // The label click switched the box off, so this click switches it on again and the expected
  // result is 1 + 2 = 3.
  page.cbHighlightKeyFields()->click();
  page.btnOK()->click();
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes(), 3);

  // A second page has nothing but the stored options to load from, so it checks the split of 3
  // back into its two controls.
  TTfrmKyStringGridOptions again(nullptr, &options_);
  EXPECT_EQ(again.rgColumnHeadings()->checkedId(), 1);
  EXPECT_TRUE(again.cbHighlightKeyFields()->isChecked());
}

TEST_F(ListDisplayOptionsPageTest, ColourSchemesChangeNothingUntilApplied) {
  std::string m;
  // This colour belongs to neither scheme. It acts as a marker that must survive the dark and the
  // light button up to the last line of the test.
  ASSERT_TRUE(TKyCaseInfoOptions::setSEOCaseInfoHighlightSelectedColor(0x123456, m));
  {
    TTfrmKyStringGridOptions page(nullptr, &options_);
    page.btnDarkColors()->click();
    // A scheme button recolours the boxes at once, while the options wait for OK or Save. Cancel
    // therefore leaves the factory colours checked below.
    EXPECT_EQ(page.BoxColour(page.edBackgroundColor()), 0x000000);
    page.btnCancel()->click();
  }
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoBackgroundColor(), 0xFFFFFF);
  EXPECT_EQ(TKyCaseInfoOptions::getFontColor(), 0x000000);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoHeadingBackgroundColor(), KySystemColour(15));

  {
    // OK with the light scheme's system colour keeps it: the setter refuses it silently.
    TTfrmKyStringGridOptions page(nullptr, &options_);
    page.btnOK()->click();
    EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoHeadingBackgroundColor(), KySystemColour(15));
  }
  {
    TTfrmKyStringGridOptions page(nullptr, &options_);
    page.btnDarkColors()->click();
    page.btnOK()->click();
  }
  // Colours are written blue, green, red from the high byte down, so 0xFFFF00 is cyan and not
  // yellow.
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoBackgroundColor(), 0x000000);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowTintColor(), 0x333333);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoHeadingBackgroundColor(), 0x808080);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoEnterColor(), 0xFFFF00);
  EXPECT_EQ(TKyCaseInfoOptions::getFontColor(), 0xFFFFFF);
  EXPECT_EQ(TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor(), 0x123456);

  // This page loads the dark colours saved above, so the white background and black font can come
  // just from the light button.
  TTfrmKyStringGridOptions page(nullptr, &options_);
  page.btnLightColors()->click();
  EXPECT_EQ(page.BoxColour(page.edBackgroundColor()), 0xFFFFFF);
  EXPECT_EQ(page.BoxColour(page.NormalColor()), 0x000000);
  EXPECT_EQ(page.BoxColour(page.edHighlightSelectedColor()), 0x123456);
}

TEST_F(ListDisplayOptionsPageTest, ColourBoxesOpenTheColourDialog) {
  TTfrmKyStringGridOptions page(nullptr, &options_);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_TRUE(page.edHighlightSelectedColor()->isReadOnly());
  // -1 is no plain colour, so the value shows whether the chooser ran. The lambda writes to this
  // local by reference and may be called only while the local exists.
  std::int32_t offered = -1;
  page.SetColourChooser([&offered](std::int32_t current) -> std::optional<std::int32_t> {
    offered = current;
    return 0x0000FF;
  });
  QTest::mouseClick(page.edHighlightSelectedColor(), Qt::LeftButton);
  EXPECT_EQ(offered, 0x00FFFF);
  EXPECT_EQ(page.BoxColour(page.edHighlightSelectedColor()), 0x0000FF);
  // Both boxes start with the same yellow, 0x00FFFF. The data fill box must keep it, which shows
  // that the answer went to the clicked box alone.
  EXPECT_EQ(page.BoxColour(page.edDataFillColor()), 0x00FFFF);
  // An empty optional stands for a cancelled dialog: the box keeps its colour, and the later Save
  // stores that old colour.
  page.SetColourChooser([](std::int32_t) -> std::optional<std::int32_t> { return std::nullopt; });
  page.btnChangeDataFill()->click();  // cancelled
  EXPECT_EQ(page.BoxColour(page.edDataFillColor()), 0x00FFFF);
  page.btnSave()->click();
  EXPECT_EQ(TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor(), 0x0000FF);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoDataFillColor(), 0x00FFFF);
  page.close();
}

// Values are first moved away from the factory state, so that a reset can be told from a value
// that never changed. The button resets row height, font size, heading style and grid lines, but
// leaves the enter colour and the key field choice as loaded.
TEST_F(ListDisplayOptionsPageTest, FactoryDefaultsLeaveColoursAndKeyFields) {
  std::string m;
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoRowHeight(30, m));
  ASSERT_TRUE(TKyCaseInfoOptions::setSOFontSize(14, m));
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(1, m));
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoEnterColor(0x0102FF, m));
  ASSERT_TRUE(TKyCaseInfoOptions::setKeyFieldsToUseInSubdata(1, m));
  TKyCaseInfoOptions::setCaseInfoShowGridLines(false);
  TTfrmKyStringGridOptions page(nullptr, &options_);
  EXPECT_EQ(page.RowHeight()->Value(), 30);
  page.btnCaseInfoFactoryDefault()->click();
  EXPECT_EQ(page.RowHeight()->Value(), 13);
  // Height -11 fits a size of 8 points: 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(page.FontHeight(), -11);
  EXPECT_EQ(page.rgColumnHeadings()->checkedId(), 0);
  EXPECT_TRUE(page.cbHighlightKeyFields()->isChecked());
  EXPECT_TRUE(page.cbShowGridLines()->isChecked());
  EXPECT_EQ(page.BoxColour(page.EnterColor()), 0x0102FF);
  EXPECT_EQ(page.rgSubdataKeyFields()->checkedId(), 1);
}

TEST_F(ListDisplayOptionsPageTest, EmbeddedPageFillsThePanelWithoutItsButtons) {
  QWidget panel;
  // The page is created on the heap without a delete, because embedding makes the panel its parent
  // and a Qt parent deletes its children.
  auto* page = new TTfrmKyStringGridOptions(nullptr, &options_);
  page->EmbedInto(&panel);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  EXPECT_EQ(page->parentWidget(), &panel);
  EXPECT_FALSE(page->isWindow());
  EXPECT_FALSE(page->btnOK()->isVisible());
  // The hints are on in the factory state, so one click turns them off. Apply() stores the change
  // without the hidden OK button.
  page->cbShowHeaderHints()->click();
  page->Apply();  // the main options dialog's confirmation
  EXPECT_FALSE(TKyCaseInfoOptions::getShowCaseInfoHints());
}

// No fixture runs here, so the test has to clear the font list it installs. Red sits in the low
// byte: red 0x11, green 0x22 and blue 0x33 make 0x332211. For a system colour just validity is
// checked, since its actual shade depends on the platform.
TEST(ListDisplayOptionsColours, SystemAndPlainColours) {
  EXPECT_EQ(QColorToKyColour(QColor(0x11, 0x22, 0x33)), 0x332211);
  EXPECT_EQ(KyColourToQColor(0x332211), QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(KyColourToQColor(KySystemColour(15)).isValid());
  InstallSystemFontList();
  EXPECT_TRUE(IsSystemFont(QApplication::font().family().toStdString()));
  EXPECT_FALSE(IsSystemFont("No Such Font Family 123"));
  ClearSystemFontList();
}

}  // namespace ky_string_grid_options_form_test
}  // namespace ky
