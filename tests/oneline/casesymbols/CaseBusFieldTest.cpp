// The bus field of a case: the codes' values for each value kind, units, field names, records.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>
#include <numbers>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "oneline/Canvas.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

using casesymbols_test::TAnsweringSink;
using casesymbols_test::TCaseWindow;
using casesymbols_test::TPhaseVoltages;
using casesymbols_test::TRecordingUi;

// The fixture gives bus 5 a present state and a separate base case record with different numbers,
// so present, base and difference values cannot be confused. NewField makes a linked field for a
// code and Shown returns the text it would display.
class CaseBusField : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    // The blanks around the name are deliberate: the name field must show "North" without them.
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, " North ", 5, 1, 1, KyBusTypeLoad, 1.05, 30.0, 138.0F, 0, 0), true));
    base_.VoltPU = 1.0;
    // The record holds the angle in radians, so 10 degrees is converted here and must come back as
    // 10.000 Deg.
    base_.Angle = 10.0 * std::numbers::pi / 180.0;
    base_.MCMW = 20;
    base_.MCMvar = 2;
    base_.LossSensMW = 0.25F;
    // Against the base record these give the differences the tests expect: 25 - 20 = 5 for the MW
    // cost and 0.5 - 0.25 = 0.25 for the loss sensitivity.
    bus_->SetMarginalCosts(25, 3, 0);
    bus_->SetLossSens(0.5F, 0);
    bus_->SetBaseCaseRecord(&base_);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }
  // The bus was given the address of base_, and base_ is destroyed before ps_ because it is
  // declared later. Clearing the pointer keeps the case from holding a dead record while it is
  // torn down.
  void TearDown() override { bus_->SetBaseCaseRecord(nullptr); }
  // The field is 8 characters wide with 3 decimals, which explains the leading blanks in the
  // expected texts. The default number 5 is the fixture's bus; a number without a bus gives a
  // field that stays unlinked.
  std::unique_ptr<TBusAnaObject> NewField(std::int16_t code, std::int32_t number = 5) {
    auto field = std::make_unique<TBusAnaObject>(window_.get(), 0, 0, number, code, 8, 3, 0.0F);
    field->UpdateUnitSuffix();
    field->LinkObject();
    return field;
  }
  // Suffix and value are both refreshed first, so a change of window units or model mode since the
  // field was made shows up in the text.
  std::string Shown(TBusAnaObject& field) {
    field.UpdateUnitSuffix();
    field.UpdateValue();
    return field.FieldTextPlusSuffixText();
  }

  TPowerSystem ps_{"Fields"};
  TBus* bus_ = nullptr;
  TBCBus base_;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseBusField, CodesShowTheirValueForEachValueKind) {
  struct Case {
    std::int16_t code;
    int kind;
    const char* text;
  };
  // Differences are present minus base: 1.05 - 1.00 = 0.050 pu and 30 - 10 = 20 degrees. Name and
  // number stay the same whatever the value kind, and the device codes 1 and 14 have no value to
  // show.
  const Case cases[] = {
      {0, KyModelModePresent, "   1.050 pu"},  {0, KyModelModeBaseCase, "   1.000 pu"},
      {0, KyModelModeDifference, "   0.050 pu"}, {12, KyModelModePresent, "  30.000 Deg"},
      {12, KyModelModeBaseCase, "  10.000 Deg"}, {12, KyModelModeDifference, "  20.000 Deg"},
      {10, KyModelModeBaseCase, "  20.000 $/MWh"}, {10, KyModelModeDifference, "   5.000 $/MWh"},
      {11, KyModelModePresent, "   3.000 $/MVh"},    {13, KyModelModePresent, "   0.500"},
      {13, KyModelModeBaseCase, "   0.250"},    {13, KyModelModeDifference, "   0.250"},
      {-2, KyModelModeBaseCase, "North"},     {-1, KyModelModeDifference, "5"},
      {1, KyModelModePresent, "?????"},       {14, KyModelModePresent, "?????"},
  };
  for (const Case& c : cases) {
    ps_.SetModelMode(c.kind, false);
    auto field = NewField(c.code);
    EXPECT_EQ(Shown(*field), c.text) << c.code << " kind " << c.kind;
  }
  ps_.SetModelMode(KyModelModePresent, false);
  // No bus 6 exists in this test, so even the voltage code falls back to question marks.
  EXPECT_EQ(Shown(*NewField(0, 6)), "?????") << "unlinked";
}

TEST_F(CaseBusField, VoltageInKVFollowsTheWindow) {
  auto field = NewField(0);
  std::uint16_t type = 0;
  // Starts at -1 so that the 0 expected below has to be written by the call.
  int location = -1;
  EXPECT_TRUE(field->GetSGFieldTypeAndBusloc(type, location));
  EXPECT_EQ(type, 3);
  window_->Display.VoltsInKV = 1;
  // 1.05 pu times the nominal 138 kV is 144.9 kV. The field's code is still 0; the window setting
  // alone changes the unit and the reported type from 3 to 4.
  EXPECT_EQ(Shown(*field), " 144.900 kV");
  EXPECT_TRUE(field->GetSGFieldTypeAndBusloc(type, location));
  EXPECT_EQ(type, 4);
  EXPECT_EQ(location, 0);
  EXPECT_EQ(field->SGGetField(KyFieldTypeVariableName, 0, 0, 0), "BusKVVolt");
}

TEST_F(CaseBusField, FieldIdsChooseTheirCodes) {
  auto field = NewField(0);
  // Pairs of field type id and the code the field must take for it. The voltage ids 3 and 4 are
  // checked apart, since the code for 4 depends on the window.
  const std::pair<int, int> ids[] = {{1, -1}, {2, -2}, {6, 12}, {10, 13}, {29, 10}, {30, 11}, {71, 1},
                                     {72, 2}, {83, 3}, {93, 4}, {96, 5}, {100, 14}, {101, 7}, {102, 8}};
  for (const auto& [id, code] : ids) {
    field->SetSGFieldTypeAndBusloc(static_cast<std::uint16_t>(id), 0);
    EXPECT_EQ(field->ANATYPE, code) << id;
  }
  field->SetSGFieldTypeAndBusloc(3, 0);
  EXPECT_EQ(field->ANATYPE, 0);
  // The kV voltage is code 0 only while the window shows kV.
  field->SetSGFieldTypeAndBusloc(4, 0);
  EXPECT_EQ(field->ANATYPE, 104);
  window_->Display.VoltsInKV = 1;
  // The id is set again because the code is chosen during the call: changing the window does not
  // alter a field that already has 104.
  field->SetSGFieldTypeAndBusloc(4, 0);
  EXPECT_EQ(field->ANATYPE, 0);
  EXPECT_TRUE(NewField(1)->AllowsIncrement());
  EXPECT_TRUE(NewField(14)->AllowsIncrement());
  EXPECT_FALSE(NewField(0)->AllowsIncrement());
  EXPECT_FALSE(NewField(6)->AllowsIncrement());
}

TEST_F(CaseBusField, RecordRoundTripsWithTheConstantPowerFactorFlag) {
  // The flag is folded into the code (+5000 from format index 15, +256 before).
  for (const int index : {KyOnelineCurrentFormatIndex, 15, 14}) {
    // A negative code is the hard case for the folded flag: -2 is stored as 4998 with +5000 and as
    // 254 with +256, and reading must get back both -2 and the flag.
    auto field = NewField(-2);
    field->ConstantLoadPF = true;
    field->DeviceID = "AB";
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    window_->WriteObjectRecord(writer, *field, index);
    stream.SetPosition(0);
    TOnelineReader reader(stream);
    // The code leads the record and has to be taken off the stream first, as
    // CreateObjectFromStream expects it as an argument and goes on from there.
    const std::int16_t code = reader.Int16();
    EXPECT_EQ(code, KyCodeBusAnaObject);
    bool cont = true;
    auto read = window_->CreateObjectFromStream(reader, code, cont);
    ASSERT_NE(read, nullptr) << index;
    // A record can yield an object and still have run past its data, so the reader's state is
    // checked besides the pointer.
    ASSERT_FALSE(reader.Failed()) << index;
    ASSERT_EQ(&read->Class(), &TBusAnaObject::StaticClass());
    auto& back = static_cast<TBusAnaObject&>(*read);
    EXPECT_EQ(back.ANATYPE, -2) << index;
    EXPECT_TRUE(back.ConstantLoadPF) << index;
    EXPECT_EQ(back.DeviceNumber, 5);
    EXPECT_EQ(back.DeviceID, "AB");
  }
}

TEST_F(CaseBusField, VoltageSpinRedrawsWithoutModifyingTheCase) {
  auto field = NewField(0);
  // An arbitrary marker time: if a click marked the case as modified, the value would no longer be
  // 12345.
  ps_.SetLastModifiedTime(12345);
  EXPECT_FALSE(field->RunClick(+1, false));  // Edit mode
  window_->SetMode(KyOnelineRunMode);
  EXPECT_TRUE(field->RunClick(+1, false));
  // One step up and one step down cancel, so field and bus must both be back at 1.05.
  EXPECT_TRUE(field->RunClick(-1, true));
  EXPECT_NEAR(field->Value, 1.05, 1e-6);
  EXPECT_EQ(ps_.GetLastModifiedTime(), 12345);
  EXPECT_NEAR(bus_->GetVoltPU(), 1.05, 1e-9);
}

TEST_F(CaseBusField, RunModeMenuOpensTheFieldOptionsAndTheBusDialog) {
  TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  const std::pair<std::int16_t, const char*> codes[] = {{0, "KYS_PMI_BusDialog"}, {5, "KYS_PMI_ObjectDialog"}};
  for (const auto& [code, key] : codes) {
    // The recorder is emptied for each code, otherwise the menu items and opened dialogs of the
    // first would count for the second.
    ui = TRecordingUi();
    auto field = NewField(code);
    EXPECT_TRUE(field->RunModeRightClick(0));
    ASSERT_EQ(ui.Items.size(), 2u);
    EXPECT_EQ(ui.Items[0].CaptionKey, "KYS_PMI_BusFieldInformationDialog");
    EXPECT_EQ(ui.Items[1].CaptionKey, key);
    // Running the stored actions stands for the user choosing the items. The field must still
    // exist at that point, as the first action refers to it.
    ui.Items[0].Action();
    ui.Items[1].Action();
    EXPECT_EQ(ui.OptionsOf, field.get());
    // A field of a device code opens no bus dialog.
    EXPECT_EQ(ui.DialogOf, code == 0 ? static_cast<TKyObject*>(bus_) : nullptr) << code;
  }
  SetCaseObjectUi(before);
}

TEST_F(CaseBusField, DroppedOnAnotherBarAsksToRelink) {
  TBus* south = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "South", 6, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  // The bar is handed straight to the check, so its position and size play no part in the result.
  TBusObject bar(window_.get(), KyObjectModeIdle, 6, 0, 0, 1, 10, 1, 1, 0);
  IKyMessageSink* before = GetKyMessageSink();
  SetIgnoreOverlappingObject(false);
  struct Case {
    int answer;
    std::int32_t busAfter;
    bool skipAfter;
    bool ignoreAfter;
  };
  // The flag for ignoring overlaps is cleared before the loop and not between rows, so No to all
  // must stay last: placed earlier, it would suppress the questions after it.
  const Case cases[] = {{KyResultYes, 6, false, false},
                        {KyResultNo, 5, true, false},
                        {KyResultNoToAll, 5, true, true}};
  for (const Case& c : cases) {
    TAnsweringSink sink(c.answer);
    SetKyMessageSink(&sink);
    auto field = NewField(0);
    field->VerifyOverlappingBus(&bar);
    EXPECT_EQ(sink.Questions, 1) << c.answer;
    EXPECT_EQ(field->DeviceNumber, c.busAfter) << c.answer;
    // Yes has to change the link as well as the stored number; after either No the field still
    // belongs to bus 5.
    EXPECT_EQ(field->LinkedBus(), c.busAfter == 6 ? south : bus_) << c.answer;
    EXPECT_EQ(field->SkipOverlapCheck, c.skipAfter) << c.answer;
    EXPECT_EQ(IgnoreOverlappingObject(), c.ignoreAfter) << c.answer;
    // Once stopped, nothing more is asked.
    if (c.skipAfter) {
      // The same bar is offered again, and the count staying at 1 proves that the refusal is
      // remembered.
      field->VerifyOverlappingBus(&bar);
      EXPECT_EQ(sink.Questions, 1);
    }
  }
  SetIgnoreOverlappingObject(false);
  SetKyMessageSink(before);
}

TEST_F(CaseBusField, FaultDisplayStacksThePhaseVoltagesAndHidesOtherCodes) {
  ps_.SetFaultSolver(std::make_unique<TPhaseVoltages>());
  window_->SetDrawWidth(100);
  window_->SetDrawHeight(100);
  auto field = NewField(0);
  // With 2 decimals in the same 8 characters, 0.9 is shown as four blanks and 0.90, followed by
  // the unit.
  field->Decimals = 2;
  field->IncludeSuffix = true;
  field->FontSize = 180;  // about 16 pixels
  // An empty list means that nothing may be drawn. The single text "?" means that something must
  // be drawn, whatever it says.
  struct Case {
    int mode;
    std::int16_t code;
    std::vector<std::string> texts;
  };
  // Mode 3 shows one phase, 0.90, while mode 1 stacks all three. Code 13 disappears in mode 1 and
  // returns in mode 0, so it is the fault display that hides it.
  const Case cases[] = {
      {3, 0, {"    0.90 pu"}},
      {1, 0, {"    1.00 pu", "    0.90 pu", "    0.80 pu"}},
      {1, 13, {}},
      {0, 13, {"?"}},  // normal display draws
  };
  for (const Case& c : cases) {
    ps_.FaultSettings().DisplayMode = c.mode;
    field->ANATYPE = c.code;
    const double y = field->Y;
    // A new recording canvas for each row keeps the draw calls as data, so texts and positions can
    // be compared without reading pixels.
    TKyRecordingCanvas canvas;
    field->Draw(canvas, false);
    std::vector<std::string> texts;
    std::vector<int> rows;
    for (const TKyCanvasCall& call : canvas.Calls)
      if (call.What == TKyCanvasCall::TextRun) {
        texts.push_back(call.Text);
        rows.push_back(call.Points.front().Y);
      }
    if (c.texts == std::vector<std::string>{"?"}) {
      EXPECT_FALSE(texts.empty()) << c.mode;
    } else {
      EXPECT_EQ(texts, c.texts) << "mode " << c.mode << " code " << c.code;
    }
    // Three lines one under the other; the field stays where it was.
    if (c.texts.size() == 3) {
      ASSERT_EQ(rows.size(), 3u);
      // Rows are pixel positions that grow downwards, so the phases must appear from top to bottom
      // in the order of the list.
      EXPECT_LT(rows[0], rows[1]);
      EXPECT_LT(rows[1], rows[2]);
    }
    EXPECT_EQ(field->Y, y);
  }
  ps_.FaultSettings().DisplayMode = 0;
  ps_.SetFaultSolver(nullptr);
}


TEST_F(CaseBusField, ElementIDBusNameAndDeltaThroughTheFieldProtocol) {
  int highest = 0;
  for (std::uint16_t offered : {KyFieldTypeBusNum, KyFieldTypeBusNameNomVolt, KyFieldTypeElementID})
    EXPECT_FALSE(TBusAnaObject::StaticClass().SGGetFieldAvail(offered, 0, highest, nullptr).empty()) << offered;
  auto voltage = NewField(0);
  EXPECT_EQ(voltage->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0), bus_->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0));
  // Bus 99 does not exist, and the name is then empty rather than question marks.
  EXPECT_EQ(NewField(0, 99)->SGGetField(KyFieldTypeBusNameNomVolt, 0, 0, 0), "");
  EXPECT_EQ(voltage->EnterAuthorityLevel(KyFieldTypeElementID, 0), KyAuthorityEditable);

  // Only the device codes of older diagrams (1-5, 7, 8, 14) carry an element ID.
  const double s = GetDisplaySBase();
  struct Case {
    std::int16_t code;
    bool carries;
  };
  for (const Case& c : {Case{1, true}, Case{5, true}, Case{6, false}, Case{8, true}, Case{9, false}, Case{14, true},
                        Case{0, false}, Case{-2, false}}) {
    SCOPED_TRACE(c.code);
    auto field = NewField(c.code);
    std::string reason;
    // A positive result means that the code accepts an element ID; otherwise the reason text must
    // be filled in.
    EXPECT_EQ(field->CheckValidity(0, KyFieldTypeElementID, 0, reason) > 0, c.carries);
    EXPECT_EQ(reason, c.carries ? "" : "Field type does not require element ID");
    // PutData returns true even where the ID does not apply. Where it does, " AB7" loses its
    // leading blank and is cut to two characters, giving "AB"; other codes keep the default "1 ".
    EXPECT_TRUE(field->PutData(KyFieldTypeElementID, " AB7"));
    EXPECT_EQ(field->DeviceID, c.carries ? "AB" : "1 ");
    // A code without an element ID reports an empty text, although DeviceID still holds its
    // default.
    EXPECT_EQ(field->SGGetField(KyFieldTypeElementID, 0, 0, 0), c.carries ? "AB" : "");
    EXPECT_TRUE(field->PutData(KyFieldTypeElementID, "   "));
    EXPECT_EQ(field->DeviceID, c.carries ? "AB" : "1 ") << "a blank ID changes nothing";
    // The delta: code 14's (a voltage setpoint) as typed, the others' in display units.
    EXPECT_TRUE(field->PutData(KyFieldTypeIncrementValue, "2"));
    const bool takesDelta = field->AllowsIncrement();
    // A typed 2 is divided by the display base: with a base of 100 it would be stored as 0.02.
    // Code 14 keeps 2, and a code that takes no increment stays at 0.
    EXPECT_FLOAT_EQ(field->IncrementValue, !takesDelta ? 0.0F : c.code == 14 ? 2.0F : static_cast<float>(2 / s));
  }
}
}  // namespace
}  // namespace ky
