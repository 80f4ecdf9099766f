// The case element pies' options: the device limits and field items of the ten kinds, the
// correction check of OK, and the dialog on a live pie (the correction message, the repaired
// deadband, Cancel putting limits and generator back, the fixed width ratio, the generator
// chosen by a missing ID, one undo group on OK), and the key controls of the other kinds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>
#include <utility>

#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/groups/Substation.h"
#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/fieldoptions/ElementPieOptions.h"
#include "oneline/fieldoptions/FieldOptionsTestSupport.h"
#include "oneline/fieldoptions/forms/ElementPieDialog.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "ui/forms/FieldChooser.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
using PK = TPieKind;

// Each row asks CasePieDeviceLimitNames for the names of the upper and lower limit of one pie
// field. A field's answer depends on the kind too: BusPUVolt has limits on a bus pie and none on a
// switched shunt pie.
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
  // A null Upper stands for a field without device limits. The function must then return false,
  // and the loop skips the name checks because the two output strings carry no result.
  for (const TRow& row : rows) {
    std::string upper, lower;
    SCOPED_TRACE(std::string(TCaseElementPie::ClassOfKind(row.Kind).ClassName()) + " " + row.Field);
    // The return value is asserted before the strings are compared, so a mismatch ends the test at
    // that row, with the kind and field named by the trace above.
    ASSERT_EQ(CasePieDeviceLimitNames(row.Kind, row.Field, upper, lower), row.Upper != nullptr);
    if (!row.Upper) continue;
    EXPECT_EQ(upper, row.Upper);
    EXPECT_EQ(lower, row.Lower);
  }
}

// Checks the mapping both ways: each kind offers a fixed number of items, and a stored field
// number leads back to the index of the item that names it. ZeroItem is the item chosen for a
// stored field of 0, which is not always the first one.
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
      // Since the lookup takes just the kind and the field number, two items of one kind cannot
      // share a field: one of them would come back with the other's index and fail here.
      EXPECT_EQ(SelectPieFieldItem(row.Kind, items[i].Field), static_cast<int>(i));
    }
    // Any other field is "Select a Field:".
    EXPECT_EQ(SelectPieFieldItem(row.Kind, 9999), static_cast<int>(row.Count));
  }
  // The shunt output of groups is at location 1.
  EXPECT_EQ(PieFieldItems(PK::Area)[2].Location, 1);
}

// The state s is built up step by step and never reset, so each expectation rests on the flags set
// before it. The order of the blocks matters.
TEST(ElementPieOptionsTest, TheCorrectionMessageOfOK) {
  const std::string deadband = "Values manually defined for the Low and High Deadband Limits have been corrected.";
  const std::string limits = "Values manually defined for the Low and High Limits have been corrected.";
  // The parts are joined by two spaces, and the tail has two spaces between its sentences. The
  // comparison is exact, so a change in spacing fails the test.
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
  // With one device box cleared the limits message would be due again, but the style's limits now
  // suppress it by themselves. The expected text therefore stays the same as before.
  s.UseDeviceLow = false;
  s.UseStyleLimits = true;
  EXPECT_EQ(PieCorrectionMessage(s), deadband + "  " + tail);
  // Both corrected flags are still true here. Each part is now suppressed by its own style flag,
  // and with no part left the tail is dropped too, which gives an empty message.
  s.UseStyleDeadband = true;
  EXPECT_EQ(PieCorrectionMessage(s), "");
}

// Shows the dialog without a modal loop, lets pending events run so that layout and painting are
// done, and saves a picture under the test folder. Hiding it afterwards does not finish the
// dialog, so a test can go on using it and its result stays 0. The name becomes the file name, so
// two calls with one name overwrite each other.
void SavePiePicture(QWidget& dialog, const std::string& name) {
  dialog.show();
  QApplication::processEvents();
  const fs::path folder = ky::test::TestFolder() / "field_dialogs";
  fs::create_directories(folder);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
  dialog.hide();
}

// A generator pie at (50, 50) on a case with three generators. gens_[0] and gens_[1] are IDs 1 and
// 2 at bus 1, and gens_[2] is ID 1 at bus 2. The pie starts on gens_[0] with own limits 0 to 100
// and both deadband limits at 0; the tests change these values and expect them back after Cancel
// or undo.
class ElementPieDialog : public fieldoptions_test::TFieldDialogsFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it fills in the buses and creates the window that the
    // lines below use.
    TFieldDialogsFixture::SetUp();
    RegisterCasePieClasses();
    for (const char* id : {"1", "2"}) {
      // The generator goes into the case first and is fetched back through what InsertGen returns.
      // BusAddGen then attaches it to its bus.
      TGen* gen = ps_.GetGen(ps_.InsertGen(new TGen(id, c_.Buses[0], 1, 0.5F, 1.0F, -0.5F, 0.8F, 1.0F, 0.1F, 1.5F)));
      BusAddGen(*c_.Buses[0], gen);
      gens_.push_back(gen);
    }
    TGen* other = ps_.GetGen(ps_.InsertGen(new TGen("1", c_.Buses[1], 1, 0.2F, 0.0F, -0.5F, 0.8F, 1.0F, 0.1F, 1.5F)));
    BusAddGen(*c_.Buses[1], other);
    gens_.push_back(other);
    auto owned = std::make_unique<TCaseElementPie>(PK::Generator, window_.get(), 50, 50, 10);
    // The window takes over the pie, and pie_ is a plain pointer to it that is valid as long as
    // the window holds the object.
    pie_ = window_->AddObject(std::move(owned));
    // The number and the ID form the key that LinkObject looks up, so both must be set before the
    // call. The ID is stored two characters wide, with a blank after a single character.
    pie_->DeviceNumber = 1;
    pie_->DeviceID = "1 ";
    ASSERT_TRUE(pie_->LinkObject());
    ASSERT_TRUE(pie_->ChooseField("GenMW"));
    pie_->OwnLowLimit = 0;
    pie_->OwnHighLimit = 100;
    pie_->OwnDeadbandLow = 0;
    pie_->OwnDeadbandHigh = 0;
  }
  // Stands in for a user typing. QLineEdit::setText does not send textEdited, so the signal is
  // emitted by hand; without it a slot connected to textEdited would not learn of the new text.
  static void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
    emit edit->textEdited(text);
  }
  std::vector<TGen*> gens_;
  TCaseElementPie* pie_ = nullptr;
};

// The limits 50 and 10 are the wrong way round, and the first OK swaps them to 10 and 50. The
// deadband of 20 to 30 lies inside that range, so the message speaks of the limits alone.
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
  // A result of 0 means that the first OK did not accept the dialog. The corrected values are put
  // in the boxes for the user to look at first.
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(dialog.Controls.LowLimit->text(), "10.00");
  EXPECT_EQ(dialog.Controls.HighLimit->text(), "50.00");
  dialog.OKClicked();
  // The count of boxes is still one: the corrected values pass the check, so the second OK accepts
  // without another message.
  EXPECT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // OKClicked just checks and accepts. Writing the values to the pie is a separate call, which has
  // to follow an accepted result.
  dialog.ApplyToPie();
  EXPECT_FLOAT_EQ(pie_->OwnLowLimit, 10);
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 50);
}

// The limits are 0 to 100 and the deadband is typed as 0 to 120. Its upper end lies outside, so
// both ends are set to the middle, (0 + 100) / 2 = 50.
TEST_F(ElementPieDialog, ADeadbandOutsideTheLimitsBecomesTheirMiddle) {
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  Type(dialog.Controls.DeadbandLow, "0");
  Type(dialog.Controls.DeadbandHigh, "120");
  dialog.OKClicked();
  EXPECT_EQ(dialog.Controls.DeadbandLow->text(), "50.00");
  EXPECT_EQ(dialog.Controls.DeadbandHigh->text(), "50.00");
  // isHidden is asked instead of isVisible because this dialog is not shown: a child of an unshown
  // window counts as not visible even when its own hidden flag is clear.
  EXPECT_FALSE(dialog.Controls.DeadbandOutOfRange->isHidden());
  EXPECT_TRUE(dialog.LastMessage.startsWith("Values manually defined for the Low and High Deadband Limits"));
  EXPECT_EQ(dialog.result(), 0);
}

// The dialog works on the live pie, so Cancel has to put values back and cannot simply drop them.
// The field is read before the dialog opens, to be compared at the end.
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
    // setCurrentText does not send editingFinished, so the signal is emitted by hand.
    emit dialog.BusNumber->lineEdit()->editingFinished();  // the typed number is left
    // The ID stays 1 while the bus changes to 2, which leads to the third generator.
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
  // Both boxes are set before KeyChosen is called, so the pair of bus 1 and ID 3 is looked up as
  // one key. No such generator exists, which makes the fallback to the bus's first generator run.
  dialog.BusNumber->setCurrentText("1");
  dialog.KeyChosen();
  // Bus 1 has generators 1 and 2: the first is shown, and so is its ID.
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[0]);
  EXPECT_EQ(dialog.ID->text(), "1");
  dialog.ID->setText("2");
  emit dialog.ID->editingFinished();
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[1]);
  dialog.OKClicked();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  dialog.ApplyToPie();
  // The box shows the ID without padding, but the pie stores it in its two-character form.
  EXPECT_EQ(pie_->DeviceID, "2 ");
  EXPECT_EQ(pie_->GetLinkedObject(), gens_[1]);
}

// A pie that names no element yet opens on the one whose symbol lies nearest: a generator
// pie linked at once to the nearest generator, a bus pie keyed 0 on the nearest bus; opened
// outside Edit mode it keeps its key.
TEST_F(ElementPieDialog, AnUnlinkedPieOpensOnTheNearestElement) {
  const std::int32_t second = c_.Buses[1]->GetObjectNumber();
  // The pies stand at (50, 50). The generator at bus 1 is placed 40 units away and the one at bus
  // 2 just 3 units away, so the nearer one must win although it is added second.
  for (auto [gen, x] : {std::pair{gens_[0], 90.0}, std::pair{gens_[2], 53.0}}) {
    auto* symbol = new TGenGenericObject(window_.get(), 0, gen->GetBus()->GetObjectNumber(), gen->GetID(), x, 50, 4, 4, 1, 0);
    symbol->SetLinkedObjectDirect(gen);
    window_->Objects().Add(symbol, false);
  }
  // The bus symbol is of bus 2 and lies 8 units below the pies; no symbol of bus 1 is placed.
  window_->Objects().Add(new TBusGenericObject(window_.get(), 0, second, 50, 58, 0.2, 10, 1, 0, 0), false);
  struct TRow {
    PK kind;
    bool editMode;
    TKyObject* linked;
    std::int32_t number;
  };
  // Generator rows are judged by link, number and ID. Bus rows are judged by number alone, so
  // their null link is not compared with the pie's.
  for (const TRow& row : {TRow{PK::Generator, true, gens_[2], second}, TRow{PK::Generator, false, nullptr, 0},
                          TRow{PK::Bus, true, nullptr, second}, TRow{PK::Bus, false, nullptr, 0}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.kind) << " edit " << row.editMode);
    auto* pie = window_->AddObject(std::make_unique<TCaseElementPie>(row.kind, window_.get(), 50, 50, 10));
    // A pie without a key must fail to link, since that is the state in which the dialog looks for
    // the nearest element.
    ASSERT_FALSE(pie->LinkObject());
    TElementPieGaugeDialog dialog(nullptr, *pie, row.editMode);
    EXPECT_EQ(pie->DeviceNumber, row.number);
    // The number may be padded, hence the trimming. toInt gives 0 for an empty text, so the rows
    // outside Edit mode accept an empty box as well as a zero.
    EXPECT_EQ(dialog.BusNumber->currentText().trimmed().toInt(), row.number);
    if (row.kind == PK::Generator) {
      EXPECT_EQ(pie->GetLinkedObject(), row.linked);
    }
    if (row.linked) {
      EXPECT_EQ(dialog.ID->text().trimmed().toStdString(), "1");
    }
  }
}

// An unlinked group pie opens on the group of the nearest symbol of its kind, else on the
// nearest bus's group (a super area through the bus's area); a substation, owner or
// injection group pie on the group of the nearest symbol of its kind (a farther one of the
// same kind and a nearer symbol of another kind are passed over).
TEST_F(ElementPieDialog, AnUnlinkedGroupPieOpensOnTheNearestGroup) {
  // Bus 2 is the source of the fallbacks: its area, its zone, and the super area Coast, to which
  // its area is added below.
  TBus* second = c_.Buses[1];
  ps_.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
  TSuperArea* coast = ps_.AddSuperArea(new TSuperArea(&ps_, "Coast"));
  coast->AddArea(second->GetArea());
  ps_.SetBusSubstationByNumber(second, 3, false, 0, "S3", "Ridge");
  RegisterAreaZoneSymbolClasses();
  RegisterSubstationSymbolClasses();
  auto* busSymbol = new TBusGenericObject(window_.get(), 0, second->GetBusNum(), 50, 58, 0.2, 10, 1, 0, 0);
  busSymbol->SetLinkedObjectDirect(second);
  window_->Objects().Add(busSymbol, false);
  int index = 0;
  TSubstation* ridge = ps_.GetSubstationByNumber(3, index);
  auto* substation = new TSubstationObject(window_.get(), 3, 80, 60, 10, 20);
  substation->SetLinkedObjectDirect(ridge);
  window_->Objects().Add(substation, false);
  TOwnerObject* near = ps_.FindOrAddOwner(7);
  TOwnerObject* far = ps_.FindOrAddOwner(8);
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("North", &ps_));
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("South", &ps_));
  // AddInjectionGroup takes over the new object, so the record is looked up by name afterwards to
  // link it to its symbol.
  TInjectionGroup* north = ps_.FindInjectionGroupByName("North");
  const auto place = [&](TScreenObject* symbol, TKyObject* record) {
    symbol->SetLinkedObjectDirect(record);
    window_->Objects().Add(symbol, false);
  };
  // The farther owner symbol is added before the nearer one, so taking the first match in the list
  // instead of the closest would fail. Owner 8 stands at (90, 90) and owner 7 at (60, 45), with
  // the pie at (50, 50).
  place(new TKyOwnerObject(window_.get(), 8, 90, 90, 5, 10), far);
  place(new TKyOwnerObject(window_.get(), 7, 60, 45, 5, 10), near);
  place(new TInjectionGroupObject(window_.get(), 0, 62, 40, 5, 10, "North"), north);
  place(new TInjectionGroupObject(window_.get(), 0, 20, 20, 5, 10, "South"), ps_.FindInjectionGroupByName("South"));
  struct TRow {
    PK Kind;
    bool AreaSymbol;  // an area symbol of area 12 lies near the pie
    TKyObject* Linked;
  };
  bool areaSymbol = false;
  // The order of the rows matters. The first area row must run before the area symbol exists and
  // expects the bus's area; the second expects area 12. The symbol stays in the window afterwards,
  // also for the later rows marked false, and the super area row still has to reach Coast, as area
  // 12 is put in no super area.
  for (const TRow& row : {TRow{PK::Area, false, second->GetArea()}, TRow{PK::Area, true, ps_.GetAreaByNumber(12)},
                          TRow{PK::Zone, true, second->GetZone()}, TRow{PK::SuperArea, false, coast},
                          TRow{PK::Substation, false, ridge}, TRow{PK::Owner, false, near},
                          TRow{PK::InjectionGroup, false, north}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.Kind) << " area symbol " << row.AreaSymbol);
    if (row.AreaSymbol && !areaSymbol) {
      areaSymbol = true;
      auto* area = new TAreaObject(window_.get(), 12, 52, 50, 10, 10);
      area->SetLinkedObjectDirect(ps_.GetAreaByNumber(12));
      window_->Objects().Add(area, false);
    }
    auto* pie = window_->AddObject(std::make_unique<TCaseElementPie>(row.Kind, window_.get(), 50, 50, 10));
    // No group here has the number -7, so the link below fails and the dialog must find a group
    // itself.
    pie->DeviceNumber = -7;
    ASSERT_FALSE(pie->LinkObject());
    TElementPieGaugeDialog dialog(nullptr, *pie, true);
    EXPECT_EQ(pie->GetLinkedObject(), row.Linked);
    // Super areas and injection groups are keyed by name, held in the pie's Text, and are compared
    // through the name list. The other kinds are compared through the number.
    if (row.Kind == PK::SuperArea || row.Kind == PK::InjectionGroup) {
      EXPECT_EQ(pie->Text, row.Kind == PK::SuperArea ? "Coast" : "North");
      EXPECT_EQ(dialog.BusName->currentText().trimmed().toStdString(), pie->Text);
    } else {
      EXPECT_EQ(dialog.BusNumber->currentText().trimmed().toInt(), pie->DeviceNumber);
    }
  }
}

// An empty number, a negative number and an empty ID leave the pie's key as it was. An ID that is
// too long is cut to two characters, so ABC becomes AB.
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
  // The style and the pie's size are set before the dialog is built, because its boxes are
  // expected to show them from the start. The width is ratio times size, 0.3 * 20 = 6, and its box
  // is disabled as long as the ratio decides it.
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
  // The stack is emptied before the dialog opens, so that each entry counted later comes from the
  // dialog or its OK.
  window_->UndoStack().Clear();
  TElementPieGaugeDialog dialog(nullptr, *pie_, true);
  Type(dialog.Controls.HighLimit, "80");
  dialog.OKClicked();
  dialog.ApplyToPie();
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 80);
  ASSERT_FALSE(window_->UndoStack().IsEmpty());
  // When the top group holds as many entries as the whole stack, there is exactly one group. One
  // undo must then bring the high limit back from 80 to 100.
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  window_->UndoLastGroup();
  EXPECT_FLOAT_EQ(pie_->OwnHighLimit, 100);
}

// The key controls of the other kinds, on pies of the two-bus case.
class ElementPieKeys : public fieldoptions_test::TFieldDialogsFixture {
 protected:
  void SetUp() override {
    TFieldDialogsFixture::SetUp();
    RegisterCasePieClasses();
    ps_.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
  }
  // Clears the modal runner before the base restores the message sink, so that a runner set during
  // a test does not last into the next one.
  void TearDown() override {
    SetModalRunner(nullptr);
    TFieldDialogsFixture::TearDown();
  }
  // Adds a pie that has no key yet, so the result of LinkObject is left unchecked. A test that
  // needs a linked pie sets the key and links again.
  TCaseElementPie& Pie(PK kind) {
    auto* pie = window_->AddObject(std::make_unique<TCaseElementPie>(kind, window_.get(), 50, 50, 10));
    pie->LinkObject();
    return *pie;
  }
};

TEST_F(ElementPieKeys, AnAreaPickedByNameSelectsItsNumberAndAFindCancelledClearsBoth) {
  TCaseElementPie& pie = Pie(PK::Area);
  pie.DeviceNumber = 1;
  ASSERT_TRUE(pie.LinkObject());
  TElementPieGaugeDialog dialog(nullptr, pie, true);
  SavePiePicture(dialog, "AreaPieDialog");
  // The area lists carry their records, numbers right-aligned in 3.
  EXPECT_EQ(dialog.BusNumber->currentText().toStdString(), "  1");
  const int east = dialog.BusName->findText("East");
  ASSERT_GE(east, 0);
  // setCurrentIndex does not send activated, which Qt reserves for a choice by the user, so the
  // test emits it after selecting the item.
  dialog.BusName->setCurrentIndex(east);
  emit dialog.BusName->activated(east);
  EXPECT_EQ(dialog.BusNumber->currentText().toStdString(), " 12");
  EXPECT_EQ(pie.GetLinkedObject(), ps_.GetAreaByNumber(12)) << "the preview follows the pick";
  EXPECT_EQ(dialog.GetSelectedNumber(), 12);
  // The chooser is cancelled.
  QTimer::singleShot(0, [] {
    if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) chooser->reject();
  });
  dialog.btnFindClick();
  EXPECT_EQ(dialog.BusNumber->currentIndex(), -1);
  EXPECT_EQ(dialog.BusName->currentIndex(), -1);
  // With no record chosen OK keeps the key the pie had.
  dialog.OKClicked();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  dialog.ApplyToPie();
  // The preview had moved the pie to area 12, so the 1 shows that the opening key comes back and
  // not the last one previewed.
  EXPECT_EQ(pie.DeviceNumber, 1);
}

TEST_F(ElementPieKeys, BusListsFillAtTheirFirstDropDownAndAClickOnTheShownItemDoesNothing) {
  TCaseElementPie& pie = Pie(PK::Bus);
  pie.DeviceNumber = 1;
  ASSERT_TRUE(pie.LinkObject());
  TElementPieGaugeDialog dialog(nullptr, pie, true);
  // The list is still empty although the box shows a number: the opening key is set as text, six
  // characters wide, and the items come with the first drop-down.
  EXPECT_EQ(dialog.BusNumber->count(), 0);
  EXPECT_EQ(dialog.BusNumber->currentText().toStdString(), "     1");
  EXPECT_EQ(dialog.BusName->currentText().toStdString(), "North");
  dialog.BusNumberDropDown();
  ASSERT_EQ(dialog.BusNumber->count(), 2);
  EXPECT_EQ(dialog.BusNumber->itemText(1).toStdString(), "2") << "numbers without padding";
  dialog.BusNumberClick(dialog.BusNumber->currentIndex());
  EXPECT_EQ(pie.GetLinkedObject(), c_.Buses[0]);
  dialog.BusNumberClick(1);
  EXPECT_EQ(pie.GetLinkedObject(), c_.Buses[1]);
  EXPECT_EQ(dialog.BusName->currentText().toStdString(), "South");
  // The name list has its own drop-down and is filled before findText is used on it; an empty list
  // would give -1.
  dialog.BusNameDropDown();
  dialog.BusNameClick(dialog.BusName->findText("North"));
  EXPECT_EQ(dialog.BusNumber->currentText().toStdString(), "     1");
  EXPECT_EQ(pie.GetLinkedObject(), c_.Buses[0]);
}

TEST_F(ElementPieKeys, AShuntPickedKeepsTheIDShownAndFollowsThatShunt) {
  // The first element gets the value given and the other nine are zero, so each shunt has a single
  // block.
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{2};
  std::vector<TSwitchedSHunt*> shunts;
  for (const char* id : {"1", "A"}) {
    auto* shunt = new TSwitchedSHunt(c_.Buses[1], c_.Buses[1], 1, KySSModeDiscrete, 1, 1.05F, 0.95F, 0.1F, mvar,
                                     steps, true, id, KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*c_.Buses[1]).AddShunt(shunt);
    shunts.push_back(shunt);
  }
  TCaseElementPie& pie = Pie(PK::SwitchedShunt);
  TElementPieGaugeDialog dialog(nullptr, pie, true);
  // The ID is set before a bus is chosen. Picking the bus refills the ID list with 1 and A, and
  // the A must survive this; falling back to the first entry would link the pie to shunts[0].
  dialog.ssID->setCurrentText("A");
  dialog.BusNumberDropDown();
  ASSERT_EQ(dialog.BusNumber->count(), 1) << "only buses with switched shunts";
  dialog.BusNumberClick(0);
  EXPECT_EQ(dialog.ssID->count(), 2);
  EXPECT_EQ(dialog.ssID->currentText().trimmed().toStdString(), "A");
  EXPECT_EQ(pie.GetLinkedObject(), shunts[1]);
}

TEST_F(ElementPieKeys, ASubstationPickedByIDSelectsItsNameAndNumber) {
  TSubstation* north = ps_.AddSubstation(nullptr, 4, "N4", "North Sub");
  ps_.AddSubstation(nullptr, 9, "S9", "South Sub");
  TCaseElementPie& pie = Pie(PK::Substation);
  TElementPieGaugeDialog dialog(nullptr, pie, true);
  const int id = dialog.SubID->findText("N4");
  ASSERT_GE(id, 0);
  // The signal is sent without changing the current index first, so the handler has to work from
  // the index it is given and then set the name and number boxes itself.
  emit dialog.SubID->activated(id);
  EXPECT_EQ(dialog.BusName->currentText().toStdString(), "North Sub");
  EXPECT_EQ(dialog.BusNumber->currentText().trimmed().toStdString(), "4");
  EXPECT_EQ(pie.GetLinkedObject(), north);
}

TEST_F(ElementPieKeys, FindFieldChoosesAnyFieldOfTheKind) {
  TCaseElementPie& pie = Pie(PK::Bus);
  pie.DeviceNumber = 1;
  ASSERT_TRUE(pie.LinkObject());
  TElementPieGaugeDialog dialog(nullptr, pie, true);
  // The chooser's first field is taken.
  QTimer::singleShot(0, [] {
    auto* chooser = qobject_cast<TfrmFieldChooserWithTreeView*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    // Not every index of the tree need give a current node, so the loop goes on until one is set
    // or the nodes run out.
    for (int i = 0; i < static_cast<int>(chooser->FlatNodes().size()) && !chooser->CurrentNode(); ++i)
      chooser->SelectTreeIndex(i);
    chooser->btnOK->click();
  });
  dialog.btnFindOtherClick();
  EXPECT_TRUE(dialog.Controls.SelectField->isChecked());
  EXPECT_GE(dialog.Controls.OtherFields->currentIndex(), 0);
  EXPECT_TRUE(dialog.Controls.OtherFields->isEnabled());
  // A cancelled chooser changes nothing.
  dialog.radioField->button(0)->click();
  QTimer::singleShot(0, [] {
    if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) chooser->reject();
  });
  dialog.btnFindOtherClick();
  EXPECT_EQ(dialog.radioField->checkedId(), 0);
}

TEST_F(ElementPieKeys, LineKeysAreReadOnlyAndAnUnlinkedGroupPieSelectsNoName) {
  TCaseElementPie& line = Pie(PK::Line);
  // A line is keyed by its two buses and a circuit instead of a number and an ID. The circuit is
  // stored padded to two characters and shown trimmed.
  line.FromBus = 1;
  line.ToBus = 2;
  line.Circuit = "1 ";
  ASSERT_TRUE(line.LinkObject());
  TElementPieGaugeDialog lineDialog(nullptr, line, true);
  for (QLineEdit* e : {lineDialog.FromBus, lineDialog.FromName, lineDialog.ToBus, lineDialog.ToName, lineDialog.CircuitEdit})
    EXPECT_TRUE(e->isReadOnly());
  EXPECT_EQ(lineDialog.FromName->text().toStdString(), "North");
  EXPECT_EQ(lineDialog.CircuitEdit->text().toStdString(), "1");
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Wind", &ps_));
  ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Hydro", &ps_));
  TCaseElementPie& group = Pie(PK::InjectionGroup);
  TElementPieGaugeDialog groupDialog(nullptr, group, true);
  EXPECT_EQ(groupDialog.BusName->count(), 2) << "every group, the first one too";
  // The window holds no injection group symbol, so there is no nearest group to open on. The list
  // is filled but nothing is selected, instead of the first group being taken silently.
  EXPECT_EQ(groupDialog.BusName->currentIndex(), -1);
  // The find button is not created for this kind, so code that uses btnFind must allow for a null
  // pointer.
  EXPECT_EQ(groupDialog.btnFind, nullptr);
}

}  // namespace
}  // namespace ky
