// The field option dialogs without widgets: the items a code picks, the delta rules, the
// field definition read back through the dialog's state, and the object mode's preview
// and write-back on a case window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "objects/SGFieldList.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/UndoStack.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/fieldoptions/BreakerOptions.h"
#include "oneline/fieldoptions/FieldDialogObjects.h"
#include "oneline/fieldoptions/FieldOptionsTestSupport.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

using K = TFieldDialogKind;

TEST(FieldOptionTables, CodesPickTheirItemsAndUnlistedCodesTheKindsFallback) {
  struct TCase {
    K Kind;
    int Code;
    const char* Item;
  };
  const std::vector<TCase> cases = {
      {K::Bus, 0, "Bus Voltage"},
      {K::Bus, 12, "Bus Angle (degrees)"},
      {K::Bus, 14, "Bus Name"},  // a generator setpoint on a bus field is not offered
      {K::Bus, 105, "Select a Field:"},
      {K::Bus, 100, "Bus Name"},
      {K::Line, 9, "MW Flow"},
      {K::Line, 8, "MVA Limit"},
      {K::Generator, 4, "Gen Setpoint Voltage"},
      {K::Area, 11, "Sched. Flow to Other Area"},
      {K::Area, -2, "Name"},
      {K::Zone, 12, "Load Schedule Multiplier"},
      {K::Interface, 100, "Select a field:"},
      {K::Substation, 100, "Select a Field:"},
      {K::Zone, 100, "Name"},
      {K::Owner, 6, "Select a Field:"},
      {K::Owner, 5, "qqq Generation"},
  };
  for (const TCase& c : cases) {
    const int item = FieldDialogItemOfCode(c.Kind, c.Code);
    EXPECT_EQ(FieldDialogInfo(c.Kind).Items[static_cast<std::size_t>(item)].Caption, std::string(c.Item))
        << FieldDialogInfo(c.Kind).Caption << " code " << c.Code;
  }
  EXPECT_EQ(FieldDialogItemCaption(K::Generator, 0), "Gen MW Output");
}

TEST(FieldOptionTables, DeltaBoxByKindItemAndMode) {
  // Edit mode: the generator offers it for MW, Mvar and the setpoint; Run mode leaves it.
  EXPECT_TRUE(FieldDeltaEnabled(K::Generator, 4, true, false));
  EXPECT_FALSE(FieldDeltaEnabled(K::Generator, 2, true, true));
  EXPECT_FALSE(FieldDeltaEnabled(K::Generator, 4, false, false));
  EXPECT_TRUE(FieldDeltaEnabled(K::Bus, 0, false, true));
  EXPECT_FALSE(FieldDeltaEnabled(K::Bus, 0, true, true));
  EXPECT_FALSE(FieldDeltaEnabled(K::Line, 0, false, true));
  EXPECT_TRUE(FieldDeltaEnabled(K::Area, FieldDialogItemOfCode(K::Area, 11), true, false));
  EXPECT_TRUE(FieldDeltaEnabled(K::Area, FieldDialogSelectItem(K::Area), true, false));
  EXPECT_FALSE(FieldDeltaEnabled(K::Zone, FieldDialogItemOfCode(K::Zone, 11), true, true));
  EXPECT_TRUE(FieldConstantPFEnabled(K::Load, 0, true));
  EXPECT_FALSE(FieldConstantPFEnabled(K::Load, 0, false));
  EXPECT_FALSE(FieldConstantPFEnabled(K::Bus, 0, true));
}

class FieldSpecification : public ::testing::Test {
 protected:
  test::TProgramCaptions captions_;
};

// Set then Get, the dialog left alone, gives the definition back but for the delta of a
// box that is disabled (0); a hidden prefix is kept.
TEST_F(FieldSpecification, SetThenGetGivesItBackButForDisabledDeltas) {
  struct TCase {
    K Kind;
    int Code;
    float Delta;  // read back
  };
  const std::vector<TCase> cases = {
      {K::Bus, 0, 0},         {K::Generator, 0, 0.25F}, {K::Generator, 2, 0},  {K::Generator, 4, 0.25F},
      {K::Load, 1, 0.25F},    {K::Shunt, 0, 0.25F},     {K::Line, 3, 0},       {K::MSLine, 1, 0},
      {K::DCLine, 4, 0},      {K::Area, 11, 0.25F},     {K::Area, 2, 0},       {K::Zone, 12, 0.25F},
      {K::SuperArea, 3, 0},   {K::Substation, 6, 0},    {K::Interface, 1, 0},
  };
  for (const TCase& c : cases) {
    TFieldSpecification given;
    given.Code = static_cast<std::int16_t>(c.Code);
    given.Prefix = u"P:";
    given.IncludeSuffix = false;
    given.Delta = 0.25F;
    given.TotalDigits = 7;
    given.Decimals = 2;
    const TFieldDialogState state = FieldSpecificationToState(c.Kind, given, nullptr);
    TFieldSpecification read = given;
    read.Delta = 9;  // what the caller held is overwritten by the dialog's
    FieldStateToSpecification(c.Kind, state, nullptr, read);
    TFieldSpecification expected = given;
    expected.Delta = c.Delta == 0 ? 0 : 9;  // an enabled, unedited box keeps the caller's
    EXPECT_EQ(read, expected) << FieldDialogInfo(c.Kind).Caption << " code " << c.Code;
  }
}

TEST_F(FieldSpecification, EditedDeltasAreScaledByTheBaseExceptTheUnscaledCodes) {
  const double base = GetDisplaySBase();
  TFieldSpecification gen;
  gen.Code = 0;
  gen.Delta = 0.25F;
  TFieldDialogState state = FieldSpecificationToState(K::Generator, gen, nullptr);
  EXPECT_EQ(TrimBlank(state.Delta), FormatRealWithDecimals(0, 1, 0.25 * base));
  EXPECT_EQ(state.Delta.size(), 6U);
  state.DeltaEdited = true;
  state.Delta = FormatRealWithDecimals(0, 1, 0.5 * base);
  FieldStateToSpecification(K::Generator, state, nullptr, gen);
  EXPECT_FLOAT_EQ(gen.Delta, 0.5F);
  // The setpoint voltage is shown and read as typed.
  TFieldSpecification setpoint;
  setpoint.Code = 4;
  setpoint.Delta = 0.01F;
  state = FieldSpecificationToState(K::Generator, setpoint, nullptr);
  EXPECT_EQ(TrimBlank(state.Delta), FormatRealWithDecimals(0, 4, 0.01));
  state.DeltaEdited = true;
  state.Delta = "0.02";
  FieldStateToSpecification(K::Generator, state, nullptr, setpoint);
  EXPECT_FLOAT_EQ(setpoint.Delta, 0.02F);
  // A text that is no number keeps the delta; texts of digits that are no numbers keep theirs.
  state.Delta = "abc";
  state.Width = "x";
  state.Digits = "-1";
  FieldStateToSpecification(K::Generator, state, nullptr, setpoint);
  EXPECT_FLOAT_EQ(setpoint.Delta, 0.02F);
  EXPECT_EQ(setpoint.TotalDigits, 5);
  EXPECT_EQ(setpoint.Decimals, 0);
}

TEST_F(FieldSpecification, OtherFieldsRoundTripAndAnUnmatchedEntryGivesMinus899) {
  TFieldSpecification spec;
  // The first field of the bus list that has a caption.
  const std::vector<std::u16string> captions = KyFillFieldComboBox(TBus::StaticClass(), false, nullptr);
  ASSERT_FALSE(captions.empty());
  int location = 0;
  const int code = FieldDialogOtherCode(K::Bus, captions.front(), nullptr, location);
  ASSERT_GT(code, 100);
  spec.Code = static_cast<std::int16_t>(code);
  spec.Location = location;
  TFieldDialogState state = FieldSpecificationToState(K::Bus, spec, nullptr);
  EXPECT_EQ(state.Item, FieldDialogSelectItem(K::Bus));
  EXPECT_EQ(state.OtherField, captions.front());
  TFieldSpecification read;
  FieldStateToSpecification(K::Bus, state, nullptr, read);
  EXPECT_EQ(read.Code, spec.Code);
  EXPECT_EQ(read.Location, spec.Location);
  state.OtherField = u"no such field";
  FieldStateToSpecification(K::Bus, state, nullptr, read);
  EXPECT_EQ(read.Code, -899);
  // A multi-section line's other field is one of its own.
  const std::vector<std::u16string> ms = KyFillFieldComboBox(TMSLine::StaticClass(), false, nullptr);
  ASSERT_FALSE(ms.empty());
  const int msCode = FieldDialogOtherCode(K::MSLine, ms.back(), nullptr, location);
  spec.Code = static_cast<std::int16_t>(msCode);
  spec.Location = location;
  EXPECT_EQ(FieldSpecificationToState(K::MSLine, spec, nullptr).OtherField, ms.back());
}

TEST(FieldOptionTables, FirstIntegersAndTransactions) {
  EXPECT_EQ(FieldDialogFirstInteger("12 (North)"), 12);
  EXPECT_EQ(FieldDialogFirstInteger(" (none)"), std::nullopt);
  EXPECT_EQ(FieldDialogTransactionIndex({"Total", "A", "B"}, "B"), 2);
  EXPECT_EQ(FieldDialogTransactionIndex({"Total", "A"}, "Z"), 0);
  EXPECT_EQ(FieldDialogTransactionIndex({"Total", "A"}, ""), 0);
}

TEST(BreakerOptions, ShapesOfferOrientationAndThicknessAsTheyUseThem) {
  struct TCase {
    int Item;
    int DefaultShape;
    bool Orientation;
    bool Thickness;
  };
  const TCase cases[] = {
      {0, 2, true, false},   // Use Default with a triangle default
      {0, 7, true, true},    // Use Default with a switchgear default
      {0, 0, false, false},  // Use Default with a rectangle default
      {1, 7, false, false},  // Rectangle
      {3, 0, true, false},   // Triangle
      {8, 0, true, true},    // Pole Top Switch
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BreakerOrientationEnabled(c.Item, c.DefaultShape), c.Orientation) << c.Item << " " << c.DefaultShape;
    EXPECT_EQ(BreakerThicknessEnabled(c.Item, c.DefaultShape), c.Thickness) << c.Item << " " << c.DefaultShape;
  }
  EXPECT_EQ(BreakerShapeItemOfCode(0x80 | 6), 5) << "the top bit is no part of the shape";
  EXPECT_EQ(BreakerShapeItemOfCode(5), 0) << "an unknown code shows as Use Default";
  EXPECT_EQ(BreakerShapeCodeOfItem(9), 11);
}

// ---- Object mode ----

class FieldObjectMode : public fieldoptions_test::TFieldDialogsFixture {};

TEST_F(FieldObjectMode, PreviewLeavesTheFieldAsItWas) {
  auto& field = Add(std::make_unique<TBusAnaObject>(window_.get(), 10, 10, 1, 0, 6, 3, 0.0F));
  const std::vector<std::string> before = Text(field);
  TFieldObjectDialogValues v = FieldObjectDialogValues(field, K::Bus);
  EXPECT_EQ(TrimBlank(v.Number), "1");
  EXPECT_EQ(v.Name, "North");
  v.State.Item = FieldDialogItemOfCode(K::Bus, -2);
  v.State.Width = "zz";
  EXPECT_EQ(TrimBlank(PreviewFieldObject(field, v)), "North");
  v.State.Item = FieldDialogItemOfCode(K::Bus, 0);
  EXPECT_NE(PreviewFieldObject(field, v).find("1.000"), std::string::npos) << PreviewFieldObject(field, v);
  EXPECT_EQ(Text(field), before) << "Cancel after previews leaves the object byte for byte";
}

// A field whose bus number is unset opens on the nearest symbol of its kind: a bus field on
// the nearest bus, a generator or load field on the bus and ID of the nearest generator or
// load; a field with its number set keeps its own.
TEST_F(FieldObjectMode, AnUnsetBusNumberOpensOnTheNearestSymbolOfItsKind) {
  window_->Objects().Add(new TBusGenericObject(window_.get(), 0, 2, 50, 58, 0.2, 10, 1, 0, 0), false);
  window_->Objects().Add(new TGenGenericObject(window_.get(), 0, 1, "G", 40, 50, 4, 4, 1, 0), false);
  window_->Objects().Add(new TLoadGenericObject(window_.get(), 0, 2, "L7", 60, 50, 4, 4, 1, 0), false);
  struct TRow {
    K Kind;
    std::int32_t Own;
    const char* Number;
    const char* ID;
    const char* Name;
  };
  for (const TRow& row : {TRow{K::Bus, 0, "2", "", "South"}, TRow{K::Generator, 0, "1", "G", "North"},
                          TRow{K::Load, 0, "2", "L7", "South"}, TRow{K::Generator, 2, "2", "1", "South"}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.Kind) << " own " << row.Own);
    std::unique_ptr<TKyAnalogGenericObject> made;
    if (row.Kind == K::Bus) made = std::make_unique<TBusAnaObject>(window_.get(), 50, 50, row.Own, 0, 6, 3, 0.0F);
    if (row.Kind == K::Generator)
      made = std::make_unique<TGenAnaObject>(window_.get(), 50, 50, row.Own, "1", 0, 6, 3, 0.0F);
    if (row.Kind == K::Load) made = std::make_unique<TLoadAnaObject>(window_.get(), 50, 50, row.Own, "1", 0, 6, 3, 0.0F);
    TKyAnalogGenericObject& field = Add(std::move(made));
    const TFieldObjectDialogValues v = FieldObjectDialogValues(field, row.Kind);
    EXPECT_EQ(TrimBlank(v.Number), row.Number);
    EXPECT_EQ(v.ID, row.ID);
    EXPECT_EQ(v.Name, row.Name);
    EXPECT_EQ(field.DeviceNumber, row.Own) << "only the dialog's values change until OK";
  }
}

// An area or zone field not yet set (-1) opens on the group of the nearest symbol of its
// kind, else on the nearest bus's, else on the whole case; a set one (0: the whole case)
// keeps its own. A super area field without a name takes the super area of the nearest
// super area symbol, else of the nearest area symbol's area, else of the nearest bus's area,
// and links to it; an unlinked substation field opens on the nearest substation.
TEST_F(FieldObjectMode, AGroupFieldNotYetSetOpensOnTheNearestGroup) {
  TBus* south = c_.Buses[1];
  TArea* home = south->GetArea();
  ASSERT_NE(home, nullptr);
  ASSERT_NE(south->GetZone(), nullptr);
  TArea* east = ps_.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
  TSuperArea* coast = ps_.AddSuperArea(new TSuperArea(&ps_, "Coast"));
  TSuperArea* hills = ps_.AddSuperArea(new TSuperArea(&ps_, "Hills"));
  coast->AddArea(home);
  hills->AddArea(east);
  ps_.SetBusSubstationByNumber(south, 3, false, 0, "S3", "Ridge");
  int index = 0;
  TSubstation* ridge = ps_.GetSubstationByNumber(3, index);
  const auto place = [&](TScreenObject* symbol, TKyObject* record) {
    symbol->SetLinkedObjectDirect(record);
    window_->Objects().Add(symbol, false);
  };
  struct TRow {
    int Step;  // symbols placed before the row: 1 a bus, 2 an area, 3 a super area and a substation
    K Kind;
    std::int32_t Own;
    std::string Number;  // the super area's name for super area fields
  };
  const std::string homeNumber = std::to_string(home->GetNumber());
  const std::string zoneNumber = std::to_string(south->GetZone()->GetNumber());
  const TRow rows[] = {
      {0, K::Area, -1, "0   "},        {1, K::Area, -1, homeNumber},     {1, K::Zone, -1, zoneNumber},
      {1, K::SuperArea, 0, "Coast"},    {2, K::Area, -1, "12"},           {2, K::Area, 0, "0"},
      {2, K::SuperArea, 0, "Hills"},    {3, K::SuperArea, 0, "Coast"},    {3, K::Substation, 0, "3"},
  };
  int step = 0;
  for (const TRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.Kind) << " step " << row.Step << " own " << row.Own);
    for (; step < row.Step; ++step) {
      if (step == 0) place(new TBusGenericObject(window_.get(), 0, 2, 50, 58, 0.2, 10, 1, 0, 0), south);
      if (step == 1) place(new TAreaObject(window_.get(), 12, 52, 50, 10, 10), east);
      if (step == 2) {
        place(new TSuperAreaObject(window_.get(), "Coast", 90, 90, 10, 10), coast);
        place(new TSubstationObject(window_.get(), 3, 80, 60, 10, 20), ridge);
      }
    }
    std::unique_ptr<TKyAnalogGenericObject> made;
    if (row.Kind == K::Area) made = std::make_unique<TAreaAnaObject>(window_.get(), 50, 50, row.Own, 0, 6, 3, 0.0F);
    if (row.Kind == K::Zone) made = std::make_unique<TZoneAnaObject>(window_.get(), 50, 50, row.Own, 0, 6, 3, 0.0F);
    if (row.Kind == K::SuperArea) made = std::make_unique<TSuperAreaAnaObject>(window_.get(), 50, 50, "", 0, 6, 3);
    if (row.Kind == K::Substation)
      made = std::make_unique<TSubstationAnaObject>(window_.get(), 50, 50, row.Own, 0, 6, 3);
    TKyAnalogGenericObject& field = Add(std::move(made));
    const TFieldObjectDialogValues v = FieldObjectDialogValues(field, row.Kind);
    if (row.Kind == K::SuperArea) {
      EXPECT_EQ(v.Name, row.Number);
      EXPECT_EQ(field.GetLinkedObject(), row.Number == "Coast" ? coast : hills);
    } else {
      EXPECT_EQ(v.Number, row.Number);
      EXPECT_EQ(v.FieldValue.find('?'), std::string::npos) << "the value shown is the proposed group's: " << v.FieldValue;
      EXPECT_EQ(field.DeviceNumber, row.Own) << "only the dialog's values change until OK";
    }
  }
}

TEST_F(FieldObjectMode, OkIsOneUndoGroupAndAnEditedVoltageReachesTheBus) {
  auto& field = Add(std::make_unique<TBusAnaObject>(window_.get(), 10, 10, 1, 0, 6, 3, 0.0F));
  field.SetPokeRegion();  // the box a placed field has
  const std::vector<std::string> before = Text(field);
  TFieldObjectDialogValues v = FieldObjectDialogValues(field, K::Bus);
  v.State.Width = "8";
  v.State.Digits = "2";
  v.State.Prefix = u"V=";
  v.State.IncludeSuffix = false;
  v.FieldValue = "1.04 pu";
  v.FieldValueEdited = true;
  ASSERT_TRUE(ApplyFieldObjectDialogValues(field, v));
  EXPECT_EQ(field.Digits, 8);
  EXPECT_EQ(field.Decimals, 2);
  EXPECT_EQ(field.Prefix, "V=");
  EXPECT_NEAR(c_.Buses[0]->GetVoltPU(), 1.04, 1e-9);
  window_->UndoLastGroup();
  EXPECT_EQ(Text(field), before) << "one undo takes every value back";
}

TEST_F(FieldObjectMode, ABusCode14OpensAsBusNameAndOkMakesItOne) {
  auto& field = Add(std::make_unique<TBusAnaObject>(window_.get(), 10, 10, 1, 14, 6, 3, 0.0F));
  const TFieldObjectDialogValues v = FieldObjectDialogValues(field, K::Bus);
  EXPECT_EQ(FieldDialogCodeOfItem(K::Bus, v.State.Item), -2);
  ASSERT_TRUE(ApplyFieldObjectDialogValues(field, v));
  EXPECT_EQ(field.ANATYPE, -2);
}

TEST_F(FieldObjectMode, ABranchFieldWithoutBothBusesOrACircuitWritesNothing) {
  auto& field = Add(std::make_unique<TLineAnaObject>(window_.get(), 10, 10, 1, 2, "1", 9, 6, 1, 0.0F));
  const TFieldObjectDialogValues opened = FieldObjectDialogValues(field, K::Line);
  EXPECT_EQ(FieldDialogInfo(K::Line).Items[static_cast<std::size_t>(opened.State.Item)].Caption, std::string("MW Flow"));
  const std::vector<std::string> before = Text(field);
  for (const auto& [nearBus, circuit] : std::vector<std::pair<std::string, std::string>>{{"0", "1"}, {"1", "  "}}) {
    TFieldObjectDialogValues v = opened;
    v.Number = nearBus;
    v.ID = circuit;
    v.State.Width = "9";
    sink_.boxes.clear();
    EXPECT_FALSE(ApplyFieldObjectDialogValues(field, v));
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(Text(field), before);
  }
}

TEST_F(FieldObjectMode, BreakerOkWritesTheLookAsOneUndoGroupAndRefusesBusZero) {
  auto* breaker = window_->AddObject(std::make_unique<TCBObject>(window_.get(), KyObjectModeIdle, 10.0, 10.0, 2.0,
                                                                 std::int16_t{1}, "1", 2, 1));
  breaker->LinkObject();
  const std::vector<std::string> before = Text(*breaker);
  TBreakerDialogValues v = BreakerDialogValues(*breaker);
  EXPECT_TRUE(v.StatusShown);
  EXPECT_EQ(v.ShapeItem, 0);
  TBreakerDialogValues refused = v;
  refused.FromBus = "0";
  EXPECT_FALSE(ApplyBreakerDialogValues(*breaker, refused));
  EXPECT_EQ(Text(*breaker), before);
  v.ShapeItem = 5;
  v.OrientationItem = 2;
  v.Size = 3;
  ASSERT_TRUE(ApplyBreakerDialogValues(*breaker, v));
  EXPECT_EQ(breaker->Style, 6);
  EXPECT_EQ(breaker->Orientation, 3);
  EXPECT_EQ(breaker->Width, 3);
  window_->UndoLastGroup();
  EXPECT_EQ(Text(*breaker), before);
}

}  // namespace
}  // namespace ky
