// The case element pies' options: the device limits and field items of the ten kinds, the
// correction check of OK, and the dialog on a live pie (the correction message, the repaired
// deadband, Cancel putting limits and generator back, the fixed width ratio, the generator
// chosen by a missing ID, one undo group on OK).
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <string>

#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/fieldoptions/ElementPieOptions.h"
#include "oneline/fieldoptions/FieldOptionsTestSupport.h"
#include "oneline/fieldoptions/forms/ElementPieDialog.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
using PK = TPieKind;

TEST(ElementPieOptionsTest, DeviceLimitsOfTheTenKinds) {
  struct TRow {
    PK Kind;
    const char* Field;
    const char* Upper;  // null: none
    const char* Lower;
  };
  const TRow rows[] = {
      {PK::Generator, "GenMW", "GenMWMax", "GenMWMin"},     {PK::Generator, "GenMVR", "GenMVRMax", "GenMVRMin"},
      {PK::Generator, "GenMVA", "GenMVABase", ""},          {PK::Generator, "GenVoltSet", nullptr, nullptr},
      {PK::Bus, "BusGenMW", "GenMWMax", "GenMWMin"},        {PK::Bus, "BusGenMVR", "GenMVRMax", "GenMVRMin"},
      {PK::Bus, "BusSS", "SSMaxMVR", "SSMinMVR"},           {PK::Bus, "BusPUVolt", "voltage", "voltage"},
      {PK::Bus, "BusAngle", nullptr, nullptr},              {PK::SwitchedShunt, "SSAMVR", "SSMaxMVR", "SSMinMVR"},
      {PK::SwitchedShunt, "BusPUVolt", nullptr, nullptr},   {PK::Substation, "BGGenMW", "GenMWMax", "GenMWMin"},
      {PK::Substation, "BGShuntMVR", "SSMaxMVR", "SSMinMVR"}, {PK::Substation, "BGMinPUVolt", nullptr, nullptr},
      {PK::InjectionGroup, "PVInjGrpGenMW", "GenMWMax", "GenMWMin"},
      {PK::InjectionGroup, "PVInjGrpGenMVR", "GenMVRMax", "GenMVRMin"},
      {PK::Area, "BGGenMVR", "GenMVRMax", "GenMVRMin"},     {PK::Area, "BGACE", nullptr, nullptr},
      {PK::Zone, "BGGenMW", "GenMWMax", "GenMWMin"},        {PK::Zone, "BGLambdaMax", nullptr, nullptr},
      {PK::SuperArea, "BGShuntMVR", "SSMaxMVR", "SSMinMVR"}, {PK::SuperArea, "BGACE", nullptr, nullptr},
      {PK::Owner, "GenMW", "GenMWMax", "GenMWMin"},         {PK::Owner, "GenMVR", "GenMVRMax", "GenMVRMin"},
      {PK::Line, "LineTap", "XFTapMax", "XFTapMin"},        {PK::Line, "LinePhase", "XFTapMax", "XFTapMin"},
      {PK::Line, "LinePercent", "100", "0"},                {PK::Line, "LineMaxPercent", "100", "0"},
      {PK::Line, "LineLimitPercent", "100", "0"},           {PK::Line, "LineLimitFlow", "LineLimitValue", "0"},
  };
  for (const TRow& row : rows) {
    std::string upper, lower;
    SCOPED_TRACE(std::string(TCaseElementPie::ClassOfKind(row.Kind).ClassName()) + " " + row.Field);
    ASSERT_EQ(CasePieDeviceLimitNames(row.Kind, row.Field, upper, lower), row.Upper != nullptr);
    if (!row.Upper) continue;
    EXPECT_EQ(upper, row.Upper);
    EXPECT_EQ(lower, row.Lower);
  }
}

TEST(ElementPieOptionsTest, FieldItemsAndTheItemOfAStoredField) {
  test::TProgramCaptions captions;
  struct TRow {
    PK Kind;
    std::size_t Count;
    int ZeroItem;
  };
  for (const TRow row : {TRow{PK::Generator, 4, 1}, TRow{PK::Bus, 6, 1}, TRow{PK::SwitchedShunt, 2, 0},
                         TRow{PK::Substation, 4, 1}, TRow{PK::InjectionGroup, 2, 1}, TRow{PK::Area, 4, 1},
                         TRow{PK::Zone, 4, 1}, TRow{PK::SuperArea, 4, 1}, TRow{PK::Owner, 2, 1}, TRow{PK::Line, 2, 0}}) {
    SCOPED_TRACE(PieDialogCaption(row.Kind));
    const std::vector<TPieFieldItem>& items = PieFieldItems(row.Kind);
    ASSERT_EQ(items.size(), row.Count);
    EXPECT_EQ(SelectPieFieldItem(row.Kind, 0), row.ZeroItem);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_NE(items[i].Field, 0) << items[i].Caption;  // every item names a field of the class
      EXPECT_EQ(SelectPieFieldItem(row.Kind, items[i].Field), static_cast<int>(i));
    }
    // Any other field is "Select a Field:".
    EXPECT_EQ(SelectPieFieldItem(row.Kind, 9999), static_cast<int>(row.Count));
  }
  // The shunt output of groups is at location 1.
  EXPECT_EQ(PieFieldItems(PK::Area)[2].Location, 1);
}

TEST(ElementPieOptionsTest, TheCorrectionMessageOfOK) {
  const std::string deadband = "Values manually defined for the Low and High Deadband Limits have been corrected.";
  const std::string limits = "Values manually defined for the Low and High Limits have been corrected.";
  const std::string tail = "The dialog has been updated with the new values.  Click OK again to accept these changes.";
  TPieOKState s;
  EXPECT_EQ(PieCorrectionMessage(s), "");
  s.LimitsCorrected = true;
  EXPECT_EQ(PieCorrectionMessage(s), limits + "  " + tail);
  s.DeadbandCorrected = true;
  EXPECT_EQ(PieCorrectionMessage(s), deadband + "  " + limits + "  " + tail);
  // Both device boxes, or the style's limits, suppress the limits message.
  s.UseDeviceHigh = s.UseDeviceLow = true;
  EXPECT_EQ(PieCorrectionMessage(s), deadband + "  " + tail);
  s.UseDeviceLow = false;
  s.UseStyleLimits = true;
  EXPECT_EQ(PieCorrectionMessage(s), deadband + "  " + tail);
  s.UseStyleDeadband = true;
  EXPECT_EQ(PieCorrectionMessage(s), "");
}

void SavePiePicture(QWidget& dialog, const std::string& name) {
  dialog.show();
  QApplication::processEvents();
  const fs::path folder = fs::path(::testing::TempDir()) / "field_dialogs";
  fs::create_directories(folder);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
  dialog.hide();
}

class ElementPieDialog : public fieldoptions_test::TFieldDialogsFixture {
 protected:
  void SetUp() override {
    TFieldDialogsFixture::SetUp();
    RegisterCasePieClasses();
    for (const char* id : {"1", "2"}) {
      TGen* gen = ps_.GetGen(ps_.InsertGen(new TGen(id, c_.Buses[0], 1, 0.5F, 1.0F, -0.5F, 0.8F, 1.0F, 0.1F, 1.5F)));
      BusAddGen(*c_.Buses[0], gen);
      gens_.push_back(gen);
    }
    TGen* other = ps_.GetGen(ps_.InsertGen(new TGen("1", c_.Buses[1], 1, 0.2F, 0.0F, -0.5F, 0.8F, 1.0F, 0.1F, 1.5F)));
    BusAddGen(*c_.Buses[1], other);
    gens_.push_back(other);
    auto owned = std::make_unique<TCaseElementPie>(PK::Generator, window_.get(), 50, 50, 10);
    pie_ = window_->AddObject(std::move(owned));
    pie_->DeviceNumber = 1;
    pie_->DeviceID = "1 ";
    ASSERT_TRUE(pie_->LinkObject());
    ASSERT_TRUE(pie_->ChooseField("GenMW"));
    pie_->OwnLowLimit = 0;
    pie_->OwnHighLimit = 100;
    pie_->OwnDeadbandLow = 0;
    pie_->OwnDeadbandHigh = 0;
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  std::vector<TGen*> gens_;
  TCaseElementPie* pie_ = nullptr;
};

TEST_F(ElementPieDialog, InvertedLimitsGiveOneMessageAndASecondOKCloses) {
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  SavePiePicture(dialog, "ElementPieDialog");
  Type(dialog.Controls.LowLimit, "50");
  Type(dialog.Controls.HighLimit, "10");
  Type(dialog.Controls.DeadbandLow, "20");
  Type(dialog.Controls.DeadbandHigh, "30");
  dialog.OKClicked();
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(dialog.LastMessage.toStdString(),
            "Values manually defined for the Low and High Limits have been corrected.  The dialog has been updated "
            "with the new values.  Click OK again to accept these changes.");
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(dialog.Controls.LowLimit->text(), "10.00");
  EXPECT_EQ(dialog.Controls.HighLimit->text(), "50.00");
  dialog.OKClicked();
  EXPECT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.ApplyToPie();
  EXPECT_FLOAT_EQ(pie_->OwnLowLimit, 10);
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 50);
}

TEST_F(ElementPieDialog, ADeadbandOutsideTheLimitsBecomesTheirMiddle) {
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  Type(dialog.Controls.DeadbandLow, "0");
  Type(dialog.Controls.DeadbandHigh, "120");
  dialog.OKClicked();
  EXPECT_EQ(dialog.Controls.DeadbandLow->text(), "50.00");
  EXPECT_EQ(dialog.Controls.DeadbandHigh->text(), "50.00");
  EXPECT_FALSE(dialog.Controls.DeadbandOutOfRange->isHidden());
  EXPECT_TRUE(dialog.LastMessage.startsWith("Values manually defined for the Low and High Deadband Limits"));
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(ElementPieDialog, CancelPutsLimitsGeneratorAndFieldBack) {
  std::uint16_t field = 0;
  int location = 0;
  pie_->GetSGFieldTypeAndBusloc(field, location);
  {
    TElementPieGaugeDialog dialog(nullptr, *pie_, true);
    Type(dialog.Controls.LowLimit, "-40");
    Type(dialog.Controls.HighLimit, "400");
    dialog.radioField->button(1)->click();
    dialog.BusNumber->setCurrentText("2");
    dialog.KeyChosen();
    EXPECT_EQ(pie_->GetLinkedObject(), gens_[2]);  // the preview follows the choice
    dialog.reject();
  }
  EXPECT_FLOAT_EQ(pie_->OwnLowLimit, 0);
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 100);
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[0]);
  EXPECT_EQ(pie_->DeviceNumber, 1);
  std::uint16_t after = 0;
  pie_->GetSGFieldTypeAndBusloc(after, location);
  EXPECT_EQ(after, field);
}

TEST_F(ElementPieDialog, AMissingIDPreviewsAndStoresTheSameGenerator) {
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  dialog.ID->setText("3");
  dialog.BusNumber->setCurrentText("1");
  dialog.KeyChosen();
  // Bus 1 has generators 1 and 2: the first is shown, and so is its ID.
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[0]);
  EXPECT_EQ(dialog.ID->text(), "1");
  dialog.ID->setText("2");
  dialog.KeyChosen();
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[1]);
  dialog.OKClicked();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  dialog.ApplyToPie();
  EXPECT_EQ(pie_->DeviceID, "2 ");
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[1]);
}

TEST_F(ElementPieDialog, KeysThatAreNoNumberKeepTheOldOne) {
  TPieKeyTexts texts = PieKeyTexts(*pie_);
  texts.Number = "";
  texts.Id = "";
  ApplyPieKeyTexts(*pie_, texts);
  EXPECT_EQ(pie_->DeviceNumber, 1);
  EXPECT_EQ(pie_->DeviceID, "1 ");
  texts.Number = "-4";
  texts.Id = "ABC";
  ApplyPieKeyTexts(*pie_, texts);
  EXPECT_EQ(pie_->DeviceNumber, 1);
  EXPECT_EQ(pie_->DeviceID, "AB");
}

TEST_F(ElementPieDialog, AFixedRatioStyleGivesTheGaugeItsWidth) {
  TKyPieChartGaugeStyle* style = pie_->Style;
  ASSERT_NE(style, nullptr);
  style->GaugeUseFixedWidthSizeRatio = true;
  style->GaugeFixedWidthSizeRatio = 0.3;
  pie_->ObjectType = 1;
  pie_->Size = 20;
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  SavePiePicture(dialog, "ElementPieDialogGauge");
  EXPECT_FALSE(dialog.Controls.Width->isEnabled());
  EXPECT_DOUBLE_EQ(dialog.Controls.Width->text().toDouble(), 6.0);
  EXPECT_TRUE(dialog.Controls.FixedRatio->isChecked());
}

TEST_F(ElementPieDialog, OKIsOneUndoGroupAndTheDoubleClickOpensTheDialog) {
  InstallFieldOptionDialogs();
  EXPECT_TRUE(HasSymbolDialog(*pie_));
  window_->UndoStack().Clear();
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  Type(dialog.Controls.HighLimit, "80");
  dialog.OKClicked();
  dialog.ApplyToPie();
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 80);
  ASSERT_FALSE(window_->UndoStack().IsEmpty());
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  window_->UndoLastGroup();
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 100);
}

}  // namespace
}  // namespace ky
