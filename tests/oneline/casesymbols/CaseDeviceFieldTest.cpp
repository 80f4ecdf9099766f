// The generator and load fields of a case: values per value kind, texts, records, and the
// Run-mode clicks and spins that change the device.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/events/TimedEvent.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "ui/MessageSink.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "options/OPFOptions.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"

namespace ky {
namespace {

using casesymbols_test::TAnsweringSink;
using casesymbols_test::TCaseWindow;
using casesymbols_test::WriteAndReadBack;

// Keeps the items of the menu shown; the dialogs stay the default ones.
class TRecordingMenuUi : public IKyCaseObjectUi {
 public:
  // Copies the items, so their actions can still be run after the menu call has returned.
  void PopupMenu(TNWin& /*window*/, const std::vector<TKyCaseMenuItem>& items, int /*px*/, int /*py*/) override {
    Items = items;
  }
  std::vector<TKyCaseMenuItem> Items;
};

// Notes what fields send to the main window. The event is destroyed when the call returns, so its
// values are copied out; Refreshed keeps the flag of the last event alone.
class TRecordingEvents : public IKyFieldCaseEvents {
 public:
  void SendEventToMainForm(std::unique_ptr<TEvent> event, bool refreshAllDisplays) override {
    Actions.push_back(event->Action);
    Values.push_back(event->Value1);
    Elements.push_back(event->Element);
    Refreshed = refreshAllDisplays;
  }
  std::vector<int> Actions;
  std::vector<float> Values;
  std::vector<TKyObject*> Elements;
  bool Refreshed = false;
};

// Bus 5 with two generators and one load, a window in Run mode and a recorder for events. Powers
// are stored per unit, and most expectations multiply by the display base to get MW or Mvar.
class CaseDeviceField : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "North", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    gen_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus_, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.02F, 0.2F, 0.5F)));
    // Inserting a generator into the case is one step and adding it to its bus another. The
    // setpoint click walks the bus's generators, so the second step matters to it.
    BusAddGen(*bus_, gen_);
    gen2_ = ps_.GetGen(ps_.InsertGen(new TGen("2", bus_, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.02F, 0.0F, 0.3F)));
    BusAddGen(*bus_, gen2_);
    load_ = bus_->AddLoad(new TBusLoad("1", 1, bus_, 1, 1, 0.10F, 0.05F, 0, 0, 0, 0, 1, 1), false);
    // The base values differ from the present ones, 0.4 against 0.5 for the MW, so present, base
    // and difference (0.1) cannot be mistaken for one another.
    genBase_.MW = 0.4F;
    genBase_.Mvar = 0.1F;
    genBase_.VoltSet = 1.0F;
    // Hands over the address of a fixture member; TearDown has to take it back.
    gen_->SetBaseCaseRecord(&genBase_);
    loadBase_.MW = 0.08;
    loadBase_.Mvar = 0.04;
    load_->SetBaseCaseRecord(&loadBase_);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // Clicks on fields change a device in Run mode alone, so this is the mode the tests start
    // from.
    window_->SetMode(KyOnelineRunMode);
    before_ = SetFieldCaseEvents(&events_);
  }
  void TearDown() override {
    SetFieldCaseEvents(before_);
    // The base records are declared after the case and so are destroyed before it. Without these
    // resets the devices would hold dangling pointers while the case is torn down.
    gen_->SetBaseCaseRecord(nullptr);
    load_->SetBaseCaseRecord(nullptr);
    ps_.SetModelMode(KyModelModePresent, false);
  }
  template <class Field>
  std::unique_ptr<Field> New(std::int16_t code, float step = 0, const char* id = "1") {
    auto field = std::make_unique<Field>(window_.get(), 0, 0, 5, id, code, 8, 2, step);
    field->UpdateUnitSuffix();
    field->LinkObject();
    return field;
  }
  template <class Field>
  static std::string Shown(Field& field) {
    field.UpdateUnitSuffix();
    field.UpdateValue();
    return field.FieldTextPlusSuffixText();
  }

  TPowerSystem ps_{"Device fields"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
  TGen* gen2_ = nullptr;
  TBusLoad* load_ = nullptr;
  TBCGen genBase_;
  TBCBusLoad loadBase_;
  std::unique_ptr<TCaseWindow> window_;
  TRecordingEvents events_;
  IKyFieldCaseEvents* before_ = nullptr;
};

// Runs the same field codes through present, base-case and difference values. With a base of 100,
// the generator's MW reads 50, 40 and 10.
TEST_F(CaseDeviceField, CodesShowTheirValueForEachValueKind) {
  const double s = GetDisplaySBase();
  struct Case {
    bool load;
    std::int16_t code;
    int kind;
    double expected;
  };
  const Case cases[] = {
      {false, 0, KyModelModePresent, 0.5 * s},   {false, 0, KyModelModeBaseCase, 0.4 * s},
      {false, 0, KyModelModeDifference, 0.1 * s}, {false, 1, KyModelModePresent, 0.2 * s},
      {false, 1, KyModelModeBaseCase, 0.1 * s},  {false, 4, KyModelModePresent, 1.02},
      {false, 4, KyModelModeBaseCase, 1.0},      {true, 0, KyModelModePresent, 0.10 * s},
      {true, 0, KyModelModeBaseCase, 0.08 * s},  {true, 0, KyModelModeDifference, 0.02 * s},
      {true, 1, KyModelModeBaseCase, 0.04 * s},
  };
  for (const Case& c : cases) {
    // Set before the field is made, so the suffix, the link and the value are all worked out under
    // the same kind.
    ps_.SetModelMode(c.kind, false);
    double value = 0;
    if (c.load) {
      auto field = New<TLoadAnaObject>(c.code);
      field->UpdateValue();
      value = field->Value;
    } else {
      auto field = New<TGenAnaObject>(c.code);
      field->UpdateValue();
      value = field->Value;
    }
    EXPECT_NEAR(value, c.expected, 1e-4) << (c.load ? "load" : "gen") << " code " << c.code << " kind " << c.kind;
  }
}

// Covers the texts of the status codes, the suffix switch, and what a field shows when it has no
// device or an unknown code.
TEST_F(CaseDeviceField, StatusAndUnlinkedTexts) {
  gen_->SetAGC(true);
  gen_->SetAVR(true);
  EXPECT_EQ(Shown(*New<TGenAnaObject>(2)), "AGC ON");
  EXPECT_EQ(Shown(*New<TGenAnaObject>(3)), "AVR ON");
  // The limit text replaces ON while the AVR is on. The limit flag stays set further down, where
  // "OFF AVR" shows that being off takes precedence.
  gen_->SetAtVarLimit(true);
  EXPECT_EQ(Shown(*New<TGenAnaObject>(3)), "AVR LIM");
  gen_->SetAGC(false);
  gen_->SetAVR(false);
  EXPECT_EQ(Shown(*New<TGenAnaObject>(2)), "OFF AGC");
  EXPECT_EQ(Shown(*New<TGenAnaObject>(3)), "OFF AVR");

  auto withSuffix = New<TGenAnaObject>(4);
  withSuffix->IncludeSuffix = true;
  // The number fills its 8 characters, four of them blanks, and the suffix follows after one more
  // blank.
  EXPECT_EQ(Shown(*withSuffix), "    1.02 pu");
  withSuffix->IncludeSuffix = false;
  EXPECT_EQ(Shown(*withSuffix), "    1.02");

  // Unlinked: numbers show 0, the AVR status "AVR ON", other codes "?????".
  EXPECT_EQ(Shown(*New<TGenAnaObject>(0, 0, "9")), "    0.00 MW");
  EXPECT_EQ(Shown(*New<TGenAnaObject>(3, 0, "9")), "AVR ON");
  EXPECT_EQ(Shown(*New<TGenAnaObject>(2, 0, "9")), "OFF AGC");
  EXPECT_EQ(Shown(*New<TGenAnaObject>(150, 0, "9")), "?????");
  EXPECT_EQ(Shown(*New<TLoadAnaObject>(150, 0, "9")), "?????");
  // This load field is linked; it is the unknown code 7 that gives the question marks here.
  EXPECT_EQ(Shown(*New<TLoadAnaObject>(7)), "?????");
}

// Each pair is a field code and the field type that stands for it in grids and files. Both
// directions are checked, since a file written with one and read with the other must end at the
// same code.
TEST_F(CaseDeviceField, FieldTypesMapToCodesBothWays) {
  const std::pair<int, int> gen[] = {{0, 93}, {1, 96}, {2, 101}, {3, 102}, {4, 100}};
  for (const auto& [code, id] : gen) {
    auto field = New<TGenAnaObject>(static_cast<std::int16_t>(code));
    std::uint16_t type = 0;
    int location = -1;
    EXPECT_TRUE(field->GetSGFieldTypeAndBusloc(type, location));
    EXPECT_EQ(type, id);
    EXPECT_EQ(location, 0);
    // Starts from code 50, which is not in the table, so the expected code can only come from the
    // call below.
    auto other = New<TGenAnaObject>(50);
    other->SetSGFieldTypeAndBusloc(static_cast<std::uint16_t>(id), 0);
    EXPECT_EQ(other->ANATYPE, code);
  }
  auto load = New<TLoadAnaObject>(50);
  load->SetSGFieldTypeAndBusloc(72, 0);
  EXPECT_EQ(load->ANATYPE, 1);
  EXPECT_TRUE(New<TGenAnaObject>(4)->AllowsIncrement());
  EXPECT_FALSE(New<TGenAnaObject>(2)->AllowsIncrement());
  // The answer depends on the code, and it is no gate for RunClick: the spin test below clicks a
  // load field of code 1 and its Mvar does change.
  EXPECT_FALSE(New<TLoadAnaObject>(1)->AllowsIncrement());
}

// Writes a generator and a load field and reads them back through the window, which picks the
// class from the record code.
TEST_F(CaseDeviceField, RecordsReadBackWithKeyCodeAndConstantPF) {
  auto gen = New<TGenAnaObject>(4, 0.01F, "2");
  std::int16_t code = 0;
  auto readGen = WriteAndReadBack(*window_, *gen, code);
  ASSERT_NE(readGen, nullptr);
  EXPECT_EQ(code, 10113);
  // The pointer cast doubles as the check that the code led to the right class.
  auto* g = dynamic_cast<TGenAnaObject*>(readGen.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->DeviceNumber, 5);
  // IDs are kept two characters wide, so "2" comes back with a trailing blank.
  EXPECT_EQ(g->DeviceID, "2 ");
  EXPECT_EQ(g->ANATYPE, 4);
  EXPECT_FLOAT_EQ(g->IncrementValue, 0.01F);

  auto load = New<TLoadAnaObject>(0, 0.01F);
  load->ConstantLoadPF = true;
  auto readLoad = WriteAndReadBack(*window_, *load, code);
  ASSERT_NE(readLoad, nullptr);
  EXPECT_EQ(code, 10114);
  auto* l = dynamic_cast<TLoadAnaObject*>(readLoad.get());
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->ConstantLoadPF);
  EXPECT_EQ(l->ANATYPE, 0);
  // The record holds the key, not the device, so the link is looked up again from bus number 5 and
  // ID "1 ".
  EXPECT_TRUE(l->LinkObject());
  EXPECT_EQ(l->LinkedLoad(), load_);
}

// The flag belongs to MW load fields. The test puts the same requests to an MW and an Mvar field
// and compares reading, writing, validity and toggling.
TEST_F(CaseDeviceField, ConstantPowerFactorFlagThroughTheFieldProtocol) {
  // Grids and files list the field; changing it needs authority level 1000.
  TSGFieldList fields;
  TLoadAnaObject::StaticClass().addFileFormatFields(fields);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeUseConstantPF, 0), 0);
  auto mw = New<TLoadAnaObject>(0);
  auto mvar = New<TLoadAnaObject>(1);
  EXPECT_EQ(mw->EnterAuthorityLevel(KyFieldTypeUseConstantPF, 0), 1000);

  // Only the MW field has the flag: the Mvar field shows nothing and ignores a text.
  EXPECT_TRUE(mw->PutData(KyFieldTypeUseConstantPF, "YES"));
  EXPECT_TRUE(mw->ConstantLoadPF);
  EXPECT_EQ(mw->SGGetField(KyFieldTypeUseConstantPF, 0, 0, 0), "YES");
  // The call reports success although the Mvar field drops the text; a caller has to read the flag
  // to see that nothing changed.
  EXPECT_TRUE(mvar->PutData(KyFieldTypeUseConstantPF, "YES"));
  EXPECT_FALSE(mvar->ConstantLoadPF);
  EXPECT_EQ(mvar->SGGetField(KyFieldTypeUseConstantPF, 0, 0, 0), "");
  std::string reason;
  // A positive result means the field may be edited; 0 means it may not, and then the reason is
  // filled in.
  EXPECT_GT(mw->CheckValidity(0, KyFieldTypeUseConstantPF, 0, reason), 0);
  EXPECT_EQ(mvar->CheckValidity(0, KyFieldTypeUseConstantPF, 0, reason), 0);
  EXPECT_EQ(reason, "Field type does not require constant PF option");

  // Toggles: flip, forced on, forced off; the Mvar field refuses.
  struct Step {
    bool forceOn;
    bool forceOff;
    bool after;
  };
  // The flag is on from the "YES" above, so the plain flip turns it off. Forcing it on twice shows
  // that the second time does not flip it back.
  const Step steps[] = {{false, false, false}, {true, false, true}, {true, false, true}, {false, true, false}};
  bool ask = true;
  std::u16string yes, no;
  for (const Step& step : steps) {
    EXPECT_TRUE(mw->Toggle(KyFieldTypeUseConstantPF, 0, step.forceOn, step.forceOff, ask, yes, no, ""));
    EXPECT_EQ(mw->ConstantLoadPF, step.after);
  }
  EXPECT_FALSE(ask);
  // Unlike PutData, Toggle does tell the caller that it refused.
  EXPECT_FALSE(mvar->Toggle(KyFieldTypeUseConstantPF, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(mvar->ConstantLoadPF);
}

TEST_F(CaseDeviceField, ALoadTheOPFDispatchesTakesTheLimitColours) {
  // Highlighting and the OPF switch are options shared beyond this fixture, so both are remembered
  // here and put back at the end.
  const bool highlight = TTesMiscOptions::getHighlightAnalogs();
  const bool disabled = TOPFOptions::getOPF_DisGenMW(1);
  TTesMiscOptions::setHighlightAnalogs(true);
  TArea* area = bus_->GetArea();
  ASSERT_NE(area, nullptr);
  // The load takes 0.1 pu; its range is set per row.
  auto field = New<TLoadAnaObject>(0);
  // The field's plain colour, expected back whenever no limit applies.
  const std::int32_t own = field->FontColor;
  const std::int32_t high = TTesMiscOptions::getHighLimitColor();
  const std::int32_t low = TTesMiscOptions::getLowLimitColor();
  struct Case {
    bool agc;
    bool loadControlDisabled;
    std::uint8_t areaControl;
    std::uint8_t loadDispatch;
    float minimum;
    float maximum;
    std::int32_t colour;
  };
  // The load stands at 0.1 pu. A maximum of 0.1 gives the high colour, a minimum of 0.1 the low
  // one, and a range from 0 to 0.3 leaves the field's own colour.
  const Case cases[] = {
      {true, false, KyAGCOPF, 1, 0.0F, 0.1F, high},  {true, false, KyAGCOPF, 1, 0.1F, 0.3F, low},
      {true, false, KyAGCOPF, 1, 0.0F, 0.3F, own},
      // Not dispatched by the OPF: no AGC, load control off, another area control, no dispatch.
      {false, false, KyAGCOPF, 1, 0.0F, 0.1F, own},  {true, true, KyAGCOPF, 1, 0.0F, 0.1F, own},
      {true, false, KyAGCED, 1, 0.0F, 0.1F, own},    {true, false, KyAGCOPF, 0, 0.0F, 0.1F, own},
  };
  for (const Case& c : cases) {
    load_->SetAGC(c.agc);
    TOPFOptions::setOPF_DisGenMW(1, c.loadControlDisabled);
    area->SetAGCStatus(c.areaControl);
    area->SetOPFLoadDispatch(c.loadDispatch);
    load_->SetMWMin(c.minimum);
    load_->SetMWMax(c.maximum);
    // The same field is asked again for each row, so the colour has to be worked out at the time
    // of the call and not kept from the last one.
    EXPECT_EQ(field->GetFontColor(), c.colour) << c.agc << c.loadControlDisabled << int(c.areaControl)
                                               << int(c.loadDispatch) << " " << c.minimum << "-" << c.maximum;
  }
  // The Mvar field keeps its colour where the MW field takes the high-limit one.
  area->SetOPFLoadDispatch(1);
  EXPECT_EQ(field->GetFontColor(), high);
  EXPECT_EQ(New<TLoadAnaObject>(1)->GetFontColor(), own);
  area->SetAGCStatus(KyAGCOff);
  TOPFOptions::setOPF_DisGenMW(1, disabled);
  TTesMiscOptions::setHighlightAnalogs(highlight);
}

// A click adds the increment to the load, split over its constant power and constant current
// parts. The wanted columns give the parts after one click up.
TEST_F(CaseDeviceField, LoadSpinsSpreadOverTheParts) {
  const double s = GetDisplaySBase();
  struct Case {
    const char* what;
    bool constantPF;
    std::int16_t code;
    float smw, smvar, imw, imvar;
    float wantSMW, wantSMvar, wantIMW, wantIMvar;
  };
  // 10 MW / 5 Mvar of constant power spun by 1 MW (base 100 MVA: 0.01 pu).
  const Case cases[] = {
      {"constant PF", true, 0, 0.10F, 0.05F, 0, 0, 0.11F, 0.055F, 0, 0},
      {"no constant PF", false, 0, 0.10F, 0.05F, 0, 0, 0.11F, 0.05F, 0, 0},
      {"negative current part", false, 0, 0.10F, 0, -0.05F, 0, 0.10F + 0.01F / 1.5F, 0, -0.05F - 0.005F / 1.5F, 0},
      {"Mvar spin", false, 1, 0.10F, 0.05F, 0, -0.05F, 0.10F, 0.055F, 0, -0.055F},
      {"no parts", false, 0, 0, 0, 0, 0, 0.01F, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Set again for each row, because the click before changed the parts of the same load.
    load_->SetParts(c.smw, c.smvar, c.imw, c.imvar, 0, 0);
    // A ratio other than 0, so that its reset by an MW click without constant power factor can be
    // seen below.
    load_->SetConstantPFRatio(0.7F);
    // One MW as a per-unit step: 1 / 100 = 0.01.
    auto field = New<TLoadAnaObject>(c.code, static_cast<float>(1.0 / s));
    field->ConstantLoadPF = c.constantPF;
    EXPECT_TRUE(field->RunClick(+1, false)) << c.what;
    EXPECT_NEAR(load_->GetSMW(), c.wantSMW, 1e-6) << c.what;
    EXPECT_NEAR(load_->GetSMvar(), c.wantSMvar, 1e-6) << c.what;
    EXPECT_NEAR(load_->GetIMW(), c.wantIMW, 1e-6) << c.what;
    EXPECT_NEAR(load_->GetIMvar(), c.wantIMvar, 1e-6) << c.what;
    if (c.code == 0 && !c.constantPF) {
      EXPECT_EQ(load_->GetConstantPFRatio(), 0.0F) << c.what;
    }
  }
  // A held button repeats; the down arrow takes the delta back.
  load_->SetParts(0.10F, 0, 0, 0, 0, 0);
  auto field = New<TLoadAnaObject>(0, 0.01F);
  // Traced: 0.10 goes up to 0.11, back to 0.10, then down to 0.09. A repeated click counts as much
  // as a first one for a load.
  field->RunClick(+1, true);
  field->RunClick(-1, false);
  field->RunClick(-1, true);
  EXPECT_NEAR(load_->GetSMW(), 0.09F, 1e-6);
}

TEST_F(CaseDeviceField, GeneratorClicksByCode) {
  // MW: a click and a held button each add the delta.
  auto mw = New<TGenAnaObject>(0, 0.1F);
  mw->RunClick(+1, false);
  mw->RunClick(+1, true);
  // 0.5 and two steps of 0.1.
  EXPECT_NEAR(gen_->GetGenMW(), 0.7, 1e-6);

  // Mvar: nothing with AVR on, the delta with AVR off.
  auto mvar = New<TGenAnaObject>(1, 0.1F);
  gen_->SetAVR(true);
  // With the AVR on, the Mvar is the regulator's to set, so the click leaves 0.2 as it is.
  mvar->RunClick(+1, false);
  EXPECT_NEAR(gen_->GetMvar(), 0.2, 1e-6);
  gen_->SetAVR(false);
  mvar->RunClick(-1, false);
  EXPECT_NEAR(gen_->GetMvar(), 0.1, 1e-6);

  // Setpoint: every generator of the bus, once per click even when held.
  auto volts = New<TGenAnaObject>(4, 0.01F);
  // 1.02 + 0.01 = 1.03 for both generators, although the field names one of them. The held click
  // after it adds nothing, or the result would be 1.04.
  volts->RunClick(+1, false);
  volts->RunClick(+1, true);
  EXPECT_NEAR(gen_->GetVoltSetpoint(), 1.03, 1e-6);
  EXPECT_NEAR(gen2_->GetVoltSetpoint(), 1.03, 1e-6);

  // Status codes send the inverse of the flag to the main window with a refresh.
  gen_->SetAGC(true);
  // The AGC is on, so the event asks for 0. The AVR was switched off above, so its event asks for
  // 1. The arrow is 0 because a status field has no up or down.
  New<TGenAnaObject>(2)->RunClick(0, false);
  New<TGenAnaObject>(3)->RunClick(0, false);
  ASSERT_EQ(events_.Actions.size(), 2u);
  // The action codes tell the two apart: 2 is sent for the AGC field and 10 for the AVR field.
  EXPECT_EQ(events_.Actions[0], 2);
  EXPECT_EQ(events_.Values[0], 0.0F);
  EXPECT_EQ(events_.Actions[1], 10);
  EXPECT_EQ(events_.Values[1], 1.0F);
  EXPECT_EQ(events_.Elements[0], gen_);
  EXPECT_TRUE(events_.Refreshed);
}

// Takes the conditions for a click away one at a time: base-case values, a window that is not in
// Run mode, and a field without a device. Each refusal returns false.
TEST_F(CaseDeviceField, ClicksNeedRunModeCurrentValuesAndALink) {
  // Both fields are made while clicks are allowed and then reused, so the conditions must be
  // checked at the time of the click.
  auto mw = New<TGenAnaObject>(0, 0.1F);
  auto load = New<TLoadAnaObject>(0, 0.01F);
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_FALSE(mw->RunClick(+1, false));
  EXPECT_FALSE(load->RunClick(+1, false));
  ps_.SetModelMode(KyModelModePresent, false);
  window_->SetMode(KyObjectModeIdle);
  EXPECT_FALSE(mw->RunClick(+1, false));
  window_->SetMode(KyOnelineRunMode);
  EXPECT_FALSE(New<TGenAnaObject>(0, 0.1F, "9")->RunClick(+1, false));
  // Still the starting values, so the refused clicks changed nothing on the way to returning
  // false.
  EXPECT_NEAR(gen_->GetGenMW(), 0.5, 1e-6);
  EXPECT_NEAR(load_->GetSMW(), 0.10, 1e-6);
  // The difference view takes clicks.
  ps_.SetModelMode(KyModelModeDifference, false);
  EXPECT_TRUE(load->RunClick(+1, false));
  EXPECT_NEAR(load_->GetSMW(), 0.11, 1e-6);
}

// A switched shunt of two 0.1 pu capacitor steps and two 0.2 pu reactor steps at the bus.
class CaseShuntField : public CaseDeviceField {
 protected:
  // The base fixture goes first, because the shunt is built on its bus.
  void SetUp() override {
    CaseDeviceField::SetUp();
    // The eight entries left out are 0. Two steps of -0.2 and two of 0.1 let the shunt range from
    // -0.4 to 0.2 pu.
    std::array<float, 10> mvar{-0.2F, 0.1F};
    std::array<std::int16_t, 10> steps{2, 2};
    // Starts in discrete control with a nominal 0.1, that is one capacitor step switched in.
    shunt_ = new TSwitchedSHunt(bus_, nullptr, 1, KySSModeDiscrete, 2, 1.05F, 0.95F, 0.1F, mvar, steps, false, "1",
                                KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*bus_).AddShunt(shunt_);
  }
  void TearDown() override {
    // One test gives the shunt a base record that lives on its own stack, so that pointer is
    // dropped before the shunt is freed.
    shunt_->SetBaseCaseRecord(nullptr);
    // The shunt goes while its bus still exists; shunt_ is not valid after this line.
    TSwitchedShuntList(*bus_).FreeAll();
    CaseDeviceField::TearDown();
  }
  TSwitchedSHunt* shunt_ = nullptr;
};

// The present Mvar depends on the voltage, while the base value is the stored one. The rest covers
// how the field finds its shunt, its texts, its field type and its record.
TEST_F(CaseShuntField, ShowsTheActualMvarLinksAndReadsBack) {
  const double s = GetDisplaySBase();
  // At 1.1 pu the nominal 0.1 gives 0.1 * 1.1 * 1.1 = 0.121, and less the base value of 0.05 that
  // leaves 0.071.
  bus_->SetVoltPolar(1.1, 0.0);
  TBCSwitchedSHunt base;
  base.ActualMvar = 0.05;
  shunt_->SetBaseCaseRecord(&base);
  const std::pair<int, double> kinds[] = {
      {KyModelModePresent, 0.121 * s}, {KyModelModeBaseCase, 0.05 * s}, {KyModelModeDifference, 0.071 * s}};
  for (const auto& [kind, expected] : kinds) {
    ps_.SetModelMode(kind, false);
    auto field = New<TShuntAnaObject>(0);
    field->UpdateValue();
    EXPECT_NEAR(field->Value, expected, 1e-4) << kind;
  }
  ps_.SetModelMode(KyModelModePresent, false);
  // A blank ID takes the bus's first shunt; another ID none; codes other than 0 and above
  // 100 read "?????".
  EXPECT_EQ(New<TShuntAnaObject>(0, 0, "  ")->LinkedShunt(), shunt_);
  auto unlinked = New<TShuntAnaObject>(0, 0, "7");
  EXPECT_EQ(unlinked->LinkedShunt(), nullptr);
  unlinked->IncludeSuffix = true;
  // Like a generator or load number, an unlinked shunt shows 0 with its unit.
  EXPECT_EQ(Shown(*unlinked), "    0.00 Mvar");
  EXPECT_EQ(Shown(*New<TShuntAnaObject>(150, 0, "7")), "?????");
  // Linked, but with a code the shunt field does not know.
  EXPECT_EQ(Shown(*New<TShuntAnaObject>(3)), "?????");

  std::uint16_t type = 0;
  int location = -1;
  EXPECT_TRUE(New<TShuntAnaObject>(0)->GetSGFieldTypeAndBusloc(type, location));
  EXPECT_EQ(type, 83);
  EXPECT_EQ(location, 0);
  EXPECT_TRUE(New<TShuntAnaObject>(0)->AllowsIncrement());

  std::int16_t code = 0;
  auto read = WriteAndReadBack(*window_, *New<TShuntAnaObject>(0, 0, "1"), code);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(code, 10115);
  auto* field = dynamic_cast<TShuntAnaObject*>(read.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->DeviceNumber, 5);
  EXPECT_EQ(field->DeviceID, "1 ");
  EXPECT_TRUE(field->LinkObject());
  EXPECT_EQ(field->LinkedShunt(), shunt_);
}

// A click switches a whole block in or out and may change the control mode. Direction, first or
// held click and the sign of the present bank decide which block moves.
TEST_F(CaseShuntField, ClicksSwitchOneBlock) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    float nominal;
    int arrow;
    bool repeated;
    float after;
    std::uint8_t modeAfter;
  };
  const Case cases[] = {
      {"discrete, first click: Fixed and a step", KySSModeDiscrete, 0.1F, +1, false, 0.2F, KySSModeFixed},
      {"held capacitor bank steps down", KySSModeFixed, 0.2F, -1, true, 0.1F, KySSModeFixed},
      {"held button waits for Fixed", KySSModeDiscrete, 0.1F, +1, true, 0.1F, KySSModeDiscrete},
      {"reactor bank: one up click absorbs more", KySSModeFixed, -0.2F, +1, false, -0.4F, KySSModeFixed},
      {"reactor bank: held up arrow steps up", KySSModeFixed, -0.2F, +1, true, 0.0F, KySSModeFixed},
      {"reactor bank: a down click steps towards zero", KySSModeContinuous, -0.4F, -1, false, -0.2F, KySSModeFixed},
      {"bus shunt ignores clicks", KySSModeBusShunt, 0.1F, +1, false, 0.1F, KySSModeBusShunt},
      {"at the last block nothing moves", KySSModeFixed, 0.2F, +1, false, 0.2F, KySSModeFixed},
  };
  for (const Case& c : cases) {
    // Mode and nominal value are set afresh for each row, so the rows do not depend on their
    // order.
    shunt_->SetControlMode(c.mode, false);
    shunt_->SetNominalMvar(c.nominal);
    // The increment of 5 has no effect on the results: the steps come from the block sizes of 0.1
    // and 0.2.
    auto field = New<TShuntAnaObject>(0, 5.0F);
    // The click counts as handled even where nothing moves, as for the bus shunt and at the last
    // block.
    EXPECT_TRUE(field->RunClick(c.arrow, c.repeated)) << c.what;
    EXPECT_NEAR(shunt_->GetNominalMvar(), c.after, 1e-6) << c.what;
    EXPECT_EQ(shunt_->GetControlMode(), c.modeAfter) << c.what;
  }
  // Base-case values take no clicks.
  shunt_->SetControlMode(KySSModeFixed, false);
  shunt_->SetNominalMvar(0.1F);
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // This one returns false, unlike the clicks above that were handled without a change.
  EXPECT_FALSE(New<TShuntAnaObject>(0)->RunClick(+1, false));
  EXPECT_NEAR(shunt_->GetNominalMvar(), 0.1, 1e-6);
}

// The voltage is 1.0 pu here, so the actual Mvar equals the nominal value set in each row.
TEST_F(CaseShuntField, ActualMvarAtItsLimitsTakesTheLimitColours) {
  const bool highlight = TTesMiscOptions::getHighlightAnalogs();
  TTesMiscOptions::setHighlightAnalogs(true);
  auto field = New<TShuntAnaObject>(0);
  const std::int32_t own = field->FontColor;
  // Blocks reach -0.4 to 0.2 pu.
  const std::pair<float, std::int32_t> rows[] = {{0.2F, TTesMiscOptions::getHighLimitColor()},
                                                 {0.1F, own},
                                                 {-0.4F, TTesMiscOptions::getLowLimitColor()}};
  for (const auto& [nominal, colour] : rows) {
    shunt_->SetNominalMvar(nominal);
    EXPECT_EQ(field->GetFontColor(), colour) << nominal;
  }
  // The option is shared with other tests, so its earlier value is put back.
  TTesMiscOptions::setHighlightAnalogs(highlight);
}

// Counts drawing calls on a recording canvas with the fault display off and then on.
TEST_F(CaseShuntField, LoadAndShuntFieldsDrawNothingWhileFaultResultsShow) {
  auto shunt = New<TShuntAnaObject>(0);
  auto load = New<TLoadAnaObject>(0);
  auto generic = New<TLoadAnaObject>(-1);
  TKyRecordingCanvas normal;
  shunt->Draw(normal, false);
  load->Draw(normal, false);
  EXPECT_FALSE(normal.Calls.empty());
  ps_.FaultSettings().DisplayMode = 1;
  // A new canvas, because the first one already holds calls. It is still empty when the field with
  // the negative code is drawn on it, so that field alone accounts for the calls after that.
  TKyRecordingCanvas fault;
  shunt->Draw(fault, false);
  load->Draw(fault, false);
  EXPECT_TRUE(fault.Calls.empty());
  generic->Draw(fault, false);
  EXPECT_FALSE(fault.Calls.empty()) << "negative codes draw as ever";
  ps_.FaultSettings().DisplayMode = 0;
}

TEST_F(CaseDeviceField, ALoadFieldDroppedOnAnotherLoadAsksToRelink) {
  // On the same bus as the first load, so the two keys differ in the ID alone.
  TBusLoad* second = bus_->AddLoad(new TBusLoad("2", 1, bus_, 1, 1, 0.2F, 0.0F, 0, 0, 0, 0, 1, 1), false);
  TLoadObject own(window_.get(), KyObjectModeIdle, 5, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{4});
  TLoadObject other(window_.get(), KyObjectModeIdle, 5, "2", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{4});
  IKyMessageSink* before = GetKyMessageSink();
  // The question can be switched off for the whole program, so the test makes sure that it is on.
  SetIgnoreOverlappingObject(false);
  for (const int answer : {KyResultNo, KyResultYes}) {
    TAnsweringSink sink(answer);
    SetKyMessageSink(&sink);
    // A new field for each answer: a yes changes its key and a no makes it skip later checks, and
    // either would spoil the next round.
    auto field = New<TLoadAnaObject>(0);
    field->VerifyOverlappingSymbol(&own);  // the same key asks nothing
    field->VerifyOverlappingSymbol(&other);
    EXPECT_EQ(sink.Questions, 1) << answer;
    // Yes moves the field to load 2 and links it there; No leaves the key and the link alone.
    EXPECT_EQ(field->DeviceID, answer == KyResultYes ? "2 " : "1 ");
    EXPECT_EQ(field->LinkedLoad(), answer == KyResultYes ? second : load_);
    // After a no the field remembers not to ask again.
    EXPECT_EQ(field->SkipOverlapCheck, answer != KyResultYes);
    const std::string asked = GeneralMessageList().GetLastMessage(false);
    EXPECT_NE(asked.find("    5 (1"), std::string::npos) << asked;
    EXPECT_NE(asked.find("    5 (2) ?"), std::string::npos) << asked;
  }
  // Neither answer may turn the question off for other objects.
  EXPECT_FALSE(IgnoreOverlappingObject());
  SetKyMessageSink(before);
}

// Detail 2 is the Minimal level. The second of each pair tells whether that level hides the field;
// at 0 and 1 none is hidden.
TEST_F(CaseShuntField, MinimalDetailHidesTheFieldsItCovers) {
  std::vector<std::pair<std::unique_ptr<TScreenObject>, bool>> fields;  // field, hidden at Minimal
  fields.emplace_back(New<TGenAnaObject>(0), false);
  // Within one class the code decides: the generator's MW stays in view while its AGC status goes.
  fields.emplace_back(New<TGenAnaObject>(2), true);
  fields.emplace_back(New<TLoadAnaObject>(1), false);
  fields.emplace_back(New<TLoadAnaObject>(150), true);
  fields.emplace_back(New<TShuntAnaObject>(0), false);
  fields.emplace_back(New<TShuntAnaObject>(150), true);
  // For a bus field it is code 0 that is hidden and code 3 that stays, so the rule cannot be
  // carried over from the generator fields.
  fields.emplace_back(std::make_unique<TBusAnaObject>(window_.get(), 0, 0, 5, 0, 8, 2, 0.0F), true);
  fields.emplace_back(std::make_unique<TBusAnaObject>(window_.get(), 0, 0, 5, 3, 8, 2, 0.0F), false);
  fields.emplace_back(std::make_unique<TLineAnaObject>(window_.get(), 0, 0, 5, 6, "1", 0, 8, 2, 0.0F), true);
  for (const std::uint8_t detail : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    window_->Display.DisplayDetail = detail;
    for (const auto& [field, hiddenAtMinimal] : fields) {
      field->ApplyDisplayFilters();
      // The filter is applied anew at each level, and the flag is compared both ways, so a field
      // hidden too early fails as well.
      EXPECT_EQ(field->HiddenByFilter, detail == 2 && hiddenAtMinimal)
          << field->Class().ClassName() << " detail " << int(detail);
    }
  }
  window_->Display.DisplayDetail = 0;
}


// The record item of a field's Run-mode menu names the record the field is linked to when
// it runs: run after the generator left the case it opens nothing.
TEST_F(CaseDeviceField, TheFieldMenusRecordItemFindsTheRecordWhenItRuns) {
  // The second generator is used because this test deletes it, and TearDown still needs the first.
  auto field = New<TGenAnaObject>(0, 0, "2");
  ASSERT_EQ(field->GetLinkedObject(), gen2_);
  casesymbols_test::TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  EXPECT_TRUE(field->RunModeRightClick(0));
  ASSERT_EQ(ui.Items.size(), 2u);
  ui.Items[1].Action();
  EXPECT_EQ(ui.DialogOf, gen2_);
  // Cleared so that a dialog opened by the second run could not be confused with the first.
  ui.DialogOf = nullptr;
  ASSERT_TRUE(ps_.DeleteGen(gen2_));
  // The same stored action runs again. It must ask the field for its record now; a pointer kept
  // from when the menu was built would lead to freed memory.
  ui.Items[1].Action();
  EXPECT_EQ(ui.DialogOf, nullptr);
  SetCaseObjectUi(before);
}

// Puts the same requests to a generator, a load and a shunt field. They share the key handling,
// except that the generator field takes a bus number of 0 or less.
TEST_F(CaseShuntField, KeysBusNameAndDeltaThroughTheFieldProtocol) {
  auto gen = New<TGenAnaObject>(0);
  auto load = New<TLoadAnaObject>(0);
  auto shunt = New<TShuntAnaObject>(0);
  struct Case {
    TGLSAnaGenericObject* field;
    std::uint16_t ownID;
    bool refusesBusNumbersUpTo0;
  };
  const std::uint16_t ids[] = {KyFieldTypeGenID, KyFieldTypeLoadID, KyFieldTypeShuntID};
  for (const Case& c : {Case{gen.get(), KyFieldTypeGenID, false}, Case{load.get(), KyFieldTypeLoadID, true},
                        Case{shunt.get(), KyFieldTypeShuntID, true}}) {
    SCOPED_TRACE(c.field->Class().ClassName());
    const TKyObjectClass& cls = c.field->Class();
    int highest = 0;
    // Each field offers the ID of its own device only, kept as stored; keys are read-only.
    for (std::uint16_t id : ids)
      EXPECT_EQ(cls.SGGetFieldAvail(id, 0, highest, nullptr).empty(), id != c.ownID) << id;
    EXPECT_FALSE(cls.SGGetFieldAvail(KyFieldTypeBusNameNomVolt, 0, highest, nullptr).empty());
    // The authority level keeps users from editing a key, while PutData further down still accepts
    // it, as files and scripts need.
    EXPECT_EQ(c.field->EnterAuthorityLevel(KyFieldTypeBusNum, 0), KyAuthorityNever);
    EXPECT_EQ(c.field->EnterAuthorityLevel(c.ownID, 0), KyAuthorityNever);
    EXPECT_EQ(c.field->SGGetField(c.ownID, 0, 0, 0), "1 ");
    EXPECT_EQ(c.field->SGGetField(KyFieldTypeBusNum, 0, 4, 0), "   5");
    // The bus name and nominal kV come from the linked device, empty while unlinked.
    const std::string named = c.field->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0);
    EXPECT_EQ(named, c.field->GetLinkedObject()->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0));
    EXPECT_NE(named.find("North"), std::string::npos);
    for (std::uint16_t id : ids) {
      if (id != c.ownID) {
        EXPECT_FALSE(c.field->PutData(id, "7")) << id;
      }
    }
    // The leading blank is dropped and the rest cut to two characters, so "9X1" is stored as "9X".
    EXPECT_TRUE(c.field->PutData(c.ownID, " 9X1"));
    EXPECT_EQ(c.field->DeviceID, "9X");
    EXPECT_FALSE(c.field->LinkObject());
    // The name came from the linked device, and with the key changed to one that matches nothing
    // the text is empty rather than out of date.
    EXPECT_EQ(c.field->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0), "");
    // A bus number of 0 or less: loads and shunts keep theirs and say so.
    GeneralMessageList().Clear();
    EXPECT_TRUE(c.field->PutData(KyFieldTypeBusNum, "-4"));
    EXPECT_EQ(c.field->DeviceNumber, c.refusesBusNumbersUpTo0 ? 5 : -4);
    // A refusal leaves one message; the generator field accepted -4 and has nothing to say.
    EXPECT_EQ(GeneralMessageList().Count(), c.refusesBusNumbersUpTo0 ? 1 : 0);
    {
      // Applied in bulk (a file or a script): refused just the same, without a message.
      const TKyUnknownValueMessagesOff quiet;
      EXPECT_TRUE(c.field->PutData(KyFieldTypeBusNum, "0"));
    }
    EXPECT_EQ(c.field->DeviceNumber, c.refusesBusNumbersUpTo0 ? 5 : 0);
    // Still the count from before the quiet block, so the second refusal added no message.
    EXPECT_EQ(GeneralMessageList().Count(), c.refusesBusNumbersUpTo0 ? 1 : 0);
    EXPECT_TRUE(c.field->PutData(KyFieldTypeBusNum, "12"));
    EXPECT_EQ(c.field->DeviceNumber, 12);
  }

  // The delta: a voltage setpoint's as typed, the others in display units.
  const double s = GetDisplaySBase();
  struct Step {
    TKyAnalogGenericObject* field;
    std::int16_t code;
    const char* typed;
    float stored;
  };
  auto setpoint = New<TGenAnaObject>(4);
  // With a base of 100, a typed 10 is stored as 0.1 and a typed 5 as 0.05, while the setpoint's
  // 0.01 is stored unchanged.
  for (const Step& step : {Step{setpoint.get(), 4, "0.01", 0.01F}, Step{gen.get(), 0, "10", static_cast<float>(10 / s)},
                           Step{load.get(), 0, "5", static_cast<float>(5 / s)}}) {
    EXPECT_TRUE(step.field->PutData(KyFieldTypeIncrementValue, step.typed));
    EXPECT_FLOAT_EQ(step.field->IncrementValue, step.stored) << step.code;
    // Entering a delta also switches the field's spin arrows on.
    EXPECT_TRUE(step.field->ShowSpin);
    bool valid = false;
    // Reading converts back, so the user sees the number that was typed.
    EXPECT_NEAR(static_cast<double>(step.field->SGGetValue(KyFieldTypeIncrementValue, 0, 0, valid)),
                std::stod(step.typed), 1e-6);
  }
}

// Replaces the hooks that open dialogs and curve windows with recorders, then checks which dialog,
// case, record and page each request names.
TEST_F(CaseShuntField, RecordDialogsOfTheMenusGoToTheCasesElementDialogs) {
  std::vector<TKyCaseDialogRequest> asked;
  const auto hookBefore = KyCaseGridHooks().ShowDialog;
  // The recorder refers to the local list, so the earlier hook has to be back in place before this
  // test returns.
  KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& request) {
    asked.push_back(request);
    return KyResultOK;
  };
  TArea area(7, &ps_, 0, 0, nullptr, 0, "Seven");
  // Each kind of record with the dialog it must ask for. The area is a local object, which shows
  // that the choice follows the record's class.
  const std::pair<TKyObject*, std::string_view> cases[] = {{bus_, case_dialog::BusInformation},
                                                           {gen_, case_dialog::GenInformation},
                                                           {load_, case_dialog::LoadInformation},
                                                           {shunt_, case_dialog::ShuntInformation},
                                                           {&area, "Area Dialog"}};
  for (const auto& [record, dialog] : cases) {
    asked.clear();
    EXPECT_TRUE(CaseObjectUi().ShowRunModeDialog(*window_, *record, {}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Dialog, dialog);
    EXPECT_EQ(asked[0].Case, &ps_);
    EXPECT_EQ(asked[0].Record, record);
  }
  // The page a field's menu names travels with the request.
  asked.clear();
  EXPECT_TRUE(CaseObjectUi().ShowRunModeDialog(*window_, *bus_, "Transformer"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Page, "Transformer");
  // A record without a Run-mode dialog asks for none.
  asked.clear();
  TOwnerObject* owner = ps_.Owners().FindOrAddOwner(12, "Twelve", false);
  ASSERT_NE(owner, nullptr);
  // For an owner the call returns false and no request goes out, so a caller can tell that nothing
  // was opened.
  EXPECT_FALSE(CaseObjectUi().ShowRunModeDialog(*window_, *owner, {}));
  EXPECT_TRUE(asked.empty());
  // The field menu's record item reaches the dialog the same way.
  auto field = New<TGenAnaObject>(0);
  TRecordingMenuUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  field->RunModeRightClick(0);
  SetCaseObjectUi(uiBefore);
  ASSERT_EQ(ui.Items.size(), 2u);
  asked.clear();
  // Item 1 is the record item; run from the menu it must send the same generator as the direct
  // calls above.
  ui.Items[1].Action();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Record, gen_);

  // The generator menu's curves and area curves reach the case grids' windows.
  const auto curveBefore = KyCaseGridHooks().ShowGenCurve;
  std::u16string caption;
  int curveKind = 0;
  // Captures by reference as well and is taken out right after its one use.
  KyCaseGridHooks().ShowGenCurve = [&](TPowerSystem& system, TGen& gen, int kind, const std::u16string& text) {
    EXPECT_EQ(&system, &ps_);
    EXPECT_EQ(&gen, gen_);
    curveKind = kind;
    caption = text;
  };
  CaseObjectUi().ShowGeneratorCurve(*window_, *gen_, 2, "KYS_Cap_GeneratorFuelCostCurve");
  EXPECT_EQ(curveKind, 2);
  // The key is turned into its display text before the hook is called; the hook never sees the key
  // itself.
  EXPECT_EQ(caption, GetBmcText("PowerObj", "KYS_Cap_GeneratorFuelCostCurve"));
  KyCaseGridHooks().ShowGenCurve = curveBefore;
  asked.clear();
  // Called with a generator, but the request names the area of the generator's bus.
  CaseObjectUi().ShowAreaCurves(*window_, *gen_, true);
  ASSERT_NE(bus_->GetArea(), nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Dialog, "Area Composite Incremental Cost");
  EXPECT_EQ(asked[0].Record, bus_->GetArea());
  KyCaseGridHooks().ShowDialog = hookBefore;
}
}  // namespace
}  // namespace ky
