// The branch fields of a case: values read at the near bus per value kind, texts, the field
// type codes, records, and the Run-mode clicks that change the branch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "ui/MessageSink.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

using casesymbols_test::TAnsweringSink;
using casesymbols_test::TCaseWindow;
using casesymbols_test::WriteAndReadBack;

// The refresh-all-displays messages the main window received.
int gRefreshes = 0;
void CountRefreshes(std::uint32_t message, std::intptr_t /*wParam*/, std::intptr_t /*lParam*/) {
  if (message == KyMsgRefreshAllDisplays) ++gRefreshes;
}

// Buses 1 and 2 (bus 2 0.1 rad behind) joined by line 1 and transformer 2 (an LTC of
// step 0.0125 at tap 1.025, range 0.9 to 1.1, no automatic control).
class CaseBranchField : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int number : {1, 2})
      buses_[number - 1] = ps_.GetBus(ps_.InsertBus(
          new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    buses_[1]->SetVoltPolar(1.0, -0.1);
    line_ = new TTRLine(buses_[0], buses_[1], "1", 1, KyBranchDeviceLine);
    line_->SetX(0.1);
    line_->SetRatingMVA(1, 1.5);
    ASSERT_TRUE(ps_.InsertBranch(line_));
    xf_ = new TTRLine(buses_[0], buses_[1], "2", 1, KyBranchDeviceTransformer);
    xf_->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(xf_));
    xf_->SetXFType(KyXFTypeLTC);
    xf_->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, xf_, nullptr, 0.9, 1.1, 0.95, 1.05, 0.0125, 0.0F, 0.0F));
    xf_->SetTap(1.025);
    xf_->XFData()->SetXFAuto(KyXFAutoNo);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    window_->SetMode(KyOnelineRunMode);
    gRefreshes = 0;
    before_ = SetMainWindowMessageHandler(&CountRefreshes);
  }
  void TearDown() override {
    SetMainWindowMessageHandler(before_);
    line_->SetBaseCaseRecord(nullptr);
    ps_.SetModelMode(KyModelModePresent, false);
  }
  template <class Field>
  std::unique_ptr<Field> New(std::int16_t code, std::int32_t nearBus = 1, std::int32_t farBus = 2,
                             const char* circuit = "1", float step = 0) {
    std::unique_ptr<Field> field;
    if constexpr (std::is_same_v<Field, TSeriesCapAnaObject>)
      field = std::make_unique<Field>(window_.get(), 0, 0, nearBus, farBus, circuit, code, 8, 3);
    else
      field = std::make_unique<Field>(window_.get(), 0, 0, nearBus, farBus, circuit, code, 8, 3, step);
    field->LinkObject();
    field->UpdateValue();
    field->UpdateUnitSuffix();
    return field;
  }
  template <class Field>
  static std::string Shown(Field& field) {
    field.UpdateValue();
    field.UpdateUnitSuffix();
    return field.FieldTextPlusSuffixText();
  }

  TPowerSystem ps_{"Branch fields"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  TTRLine* xf_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  TKyMainWindowMessageHandler before_ = nullptr;
};

TEST_F(CaseBranchField, LineCodesReadAtTheNearBusForEachValueKind) {
  // Signed flows as seen from the near bus.
  window_->AbsoluteFlows[0] = false;
  const double s = GetDisplaySBase();
  const double mwFrom = line_->GetMWAtBusOf(0, buses_[0]);
  const double mwTo = line_->GetMWAtBusOf(0, buses_[1]);
  ASSERT_GT(mwFrom, 0.5);
  TBCTRLine base;
  base.MWFrom = 0.4;
  base.MWTo = -0.39;
  base.Ratings[0] = 1.2F;
  line_->SetBaseCaseRecord(&base);
  struct Case {
    std::int16_t code;
    std::int32_t nearBus;
    int kind;
    double expected;
  };
  const Case cases[] = {
      {0, 1, KyModelModePresent, mwFrom * s},          {0, 2, KyModelModePresent, mwTo * s},
      {0, 1, KyModelModeBaseCase, 0.4 * s},            {0, 2, KyModelModeBaseCase, -0.39 * s},
      {0, 1, KyModelModeDifference, (mwFrom - 0.4) * s}, {8, 1, KyModelModePresent, 1.5 * s},
      {8, 1, KyModelModeBaseCase, 1.2 * s},
      {3, 1, KyModelModePresent, line_->GetCurrentAtBusOf(0, buses_[0], true)},
  };
  for (const Case& c : cases) {
    ps_.SetModelMode(c.kind, false);
    auto field = New<TLineAnaObject>(c.code, c.nearBus, 3 - c.nearBus);
    EXPECT_NEAR(field->Value, c.expected, 1e-3 * std::abs(c.expected) + 1e-6)
        << "code " << c.code << " near " << c.nearBus << " kind " << c.kind;
  }
  ps_.SetModelMode(KyModelModePresent, false);

  // Suffixes; unlinked fields show 0 and generic types "?????".
  auto mw = New<TLineAnaObject>(0);
  mw->IncludeSuffix = true;
  EXPECT_EQ(mw->Text, "MW");
  EXPECT_EQ(New<TLineAnaObject>(3)->Text, "AMP");
  auto missing = New<TLineAnaObject>(0, 1, 2, "7");
  missing->IncludeSuffix = true;
  EXPECT_EQ(Shown(*missing), "   0.000 MW");
  EXPECT_EQ(Shown(*New<TLineAnaObject>(150, 1, 2, "7")), "?????");
  EXPECT_EQ(missing->LinkErrorMessage(), "Link error for analog: line/transformer from 1 to 2 circuit7 not found");
}

TEST_F(CaseBranchField, AbsoluteFlowOptionsDropTheSignOfTheirKind) {
  // Bus 2 held higher: Mvar flows into the line at bus 2 and out of it at bus 1.
  buses_[1]->SetVoltPolar(1.05, -0.1);
  const double s = GetDisplaySBase();
  const double mwTo = line_->GetMWAtBusOf(0, buses_[1]) * s;
  const double mvarFrom = line_->GetMvarAtBusOf(0, buses_[0]) * s;
  ASSERT_LT(mwTo, 0);
  ASSERT_LT(mvarFrom, 0);
  struct Case {
    std::int16_t code;
    std::int32_t nearBus;
    bool absoluteMW;
    bool absoluteMvar;
    double expected;
  };
  const Case cases[] = {
      {0, 2, true, false, std::abs(mwTo)},    {0, 2, false, true, mwTo},
      {1, 1, false, true, std::abs(mvarFrom)}, {1, 1, true, false, mvarFrom},
  };
  for (const Case& c : cases) {
    window_->AbsoluteFlows[0] = c.absoluteMW;
    window_->AbsoluteFlows[1] = c.absoluteMvar;
    auto field = New<TLineAnaObject>(c.code, c.nearBus, 3 - c.nearBus);
    EXPECT_NEAR(field->Value, c.expected, 1e-4 * std::abs(c.expected) + 1e-6) << "code " << c.code;
  }
}

TEST_F(CaseBranchField, FieldTypesMapToCodesBothWays) {
  struct Row {
    int cls;  // 0 line, 1 transformer, 2 series capacitor
    int code;
    int fieldType;
  };
  const Row rows[] = {{0, 0, 132}, {0, 1, 133}, {0, 2, 134},   {0, 3, 136},   {0, 4, 130}, {0, 5, 131},
                      {0, 6, 168}, {0, 7, 169}, {0, 8, 129},   {0, 9, 1370},  {1, 0, 124}, {1, 1, 125},
                      {1, 2, 384}, {1, 3, 154}, {1, 4, 130},   {2, 0, 503},   {2, 1, 504}, {2, 8, 129}};
  for (const Row& r : rows) {
    std::unique_ptr<TLineAnaObject> field;
    std::unique_ptr<TLineAnaObject> other;
    if (r.cls == 0) {
      field = New<TLineAnaObject>(static_cast<std::int16_t>(r.code));
      other = New<TLineAnaObject>(50);
    } else if (r.cls == 1) {
      field = New<TTransAnaObject>(static_cast<std::int16_t>(r.code));
      other = New<TTransAnaObject>(50);
    } else {
      field = New<TSeriesCapAnaObject>(static_cast<std::int16_t>(r.code));
      other = New<TSeriesCapAnaObject>(50);
    }
    std::uint16_t type = 0;
    int location = -1;
    EXPECT_TRUE(field->GetSGFieldTypeAndBusloc(type, location)) << r.cls << "/" << r.code;
    EXPECT_EQ(type, r.fieldType) << r.cls << "/" << r.code;
    EXPECT_EQ(location, 0);
    other->SetSGFieldTypeAndBusloc(static_cast<std::uint16_t>(r.fieldType), 0);
    EXPECT_EQ(other->ANATYPE, r.code) << r.cls << "/" << r.fieldType;
  }
  // A line field type whose code a descendant takes over is a generic field there, not the
  // descendant's own code (MW flow is no tap ratio).
  auto transformer = New<TTransAnaObject>(1);
  transformer->SetSGFieldTypeAndBusloc(132, 0);
  EXPECT_EQ(transformer->ANATYPE, 232);
  auto capacitor = New<TSeriesCapAnaObject>(0);
  capacitor->SetSGFieldTypeAndBusloc(133, 0);
  EXPECT_EQ(capacitor->ANATYPE, 233);
}

TEST_F(CaseBranchField, TransformerAndSeriesCapacitorTexts) {
  auto autoField = New<TTransAnaObject>(3, 1, 2, "2");
  EXPECT_EQ(Shown(*autoField), "Manual");
  xf_->XFData()->SetXFAuto(KyXFAutoYes);
  EXPECT_EQ(Shown(*autoField), "Auto");

  // Tap 1.025 lies two steps of 0.0125 above the centre 1.0; 0.975 two below.
  auto position = New<TTransAnaObject>(2, 1, 2, "2");
  position->Decimals = 0;
  position->IncludeSuffix = true;
  EXPECT_EQ(Shown(*position), "       2 U");
  xf_->SetTap(0.975);
  EXPECT_EQ(Shown(*position), "       2 L");
  auto tap = New<TTransAnaObject>(0, 1, 2, "2");
  tap->IncludeSuffix = true;
  EXPECT_EQ(Shown(*tap), "   0.975 tap");

  // The plain line is no series capacitor; a missing branch shows "????".
  EXPECT_EQ(Shown(*New<TSeriesCapAnaObject>(0)), "Not Series Cap!");
  EXPECT_EQ(Shown(*New<TSeriesCapAnaObject>(0, 1, 2, "9")), "????");
  line_->SetIsSeriesCap(true);
  EXPECT_EQ(Shown(*New<TSeriesCapAnaObject>(0)), "In Service");
  line_->SetNotBypassed(false);
  EXPECT_EQ(Shown(*New<TSeriesCapAnaObject>(0)), "Bypassed");
}

TEST_F(CaseBranchField, RecordsReadBackAndTheTransformerKeepsItsDelta) {
  struct Case {
    std::unique_ptr<TLineAnaObject> field;
    std::int16_t code;
    float deltaBack;
  };
  Case cases[] = {
      {New<TLineAnaObject>(8, 2, 1, "1", 0.05F), 10162, 0.05F},
      // A saved delta stays; none saved takes the transformer's tap step.
      {New<TTransAnaObject>(0, 1, 2, "2", 0.002F), 10166, 0.002F},
      {New<TTransAnaObject>(1, 1, 2, "2", 0.0F), 10166, 0.0125F},
      {New<TSeriesCapAnaObject>(1), 10216, 0.0F},
  };
  for (Case& c : cases) {
    std::int16_t code = 0;
    auto read = WriteAndReadBack(*window_, *c.field, code);
    ASSERT_NE(read, nullptr) << c.code;
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(&read->Class(), &c.field->Class()) << c.code;
    auto& back = static_cast<TLineAnaObject&>(*read);
    EXPECT_EQ(back.NearBus, c.field->NearBus);
    EXPECT_EQ(back.FarBus, c.field->FarBus);
    EXPECT_EQ(back.Circuit, c.field->Circuit);
    EXPECT_EQ(back.ANATYPE, c.field->ANATYPE);
    EXPECT_FLOAT_EQ(back.IncrementValue, c.deltaBack) << c.code;
    EXPECT_TRUE(back.LinkObject()) << c.code;
  }
}

TEST_F(CaseBranchField, TransformerSpinArrowsFollowTheControlWithoutChangingIt) {
  struct Case {
    std::int16_t code;
    const char* circuit;
    std::uint8_t automatic;
    bool regulatedBus;
    float delta;
    bool arrows;
  };
  const Case cases[] = {
      // Tap position: arrows while control may not act (off, or on without a regulated bus).
      {2, "2", KyXFAutoNo, true, 0.0F, true},
      {2, "2", KyXFAutoYes, false, 0.0F, true},
      {2, "2", KyXFAutoYes, true, 0.0F, false},
      // A branch without transformer data has none; a delta gives them, but not to the
      // control status field.
      {2, "1", KyXFAutoNo, true, 0.0F, false},
      {0, "2", KyXFAutoNo, true, 0.0F, false},
      {0, "2", KyXFAutoYes, true, 0.01F, true},
      {3, "2", KyXFAutoNo, true, 0.01F, false},
  };
  test::TRecordingLog log;
  IKyLogSink* before = SetKyLogSink(&log);
  for (const Case& c : cases) {
    xf_->XFData()->SetXFAuto(c.automatic);
    xf_->XFData()->SetRegBus(c.regulatedBus ? buses_[1] : nullptr);
    auto field = New<TTransAnaObject>(c.code, 1, 2, c.circuit, c.delta);
    EXPECT_EQ(field->ShowsSpinArrows(), c.arrows) << c.code << " " << int(c.automatic) << " " << c.delta;
    EXPECT_EQ(xf_->XFData()->GetAutoControl(), c.automatic);
  }
  SetKyLogSink(before);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(CaseBranchField, RunModeClicksChangeTheBranch) {
  // The limit: up and down by the delta, never below 0.
  auto limit = New<TLineAnaObject>(8, 1, 2, "1", 1.0F);
  EXPECT_TRUE(limit->RunClick(+1, false));
  EXPECT_NEAR(line_->GetRatingMVA(1), 2.5, 1e-6);
  limit->RunClick(-1, true);
  limit->RunClick(-1, true);
  limit->RunClick(-1, true);
  EXPECT_EQ(line_->GetRatingMVA(1), 0.0);

  // Tap by the delta and by the tap step (code 2), held inside the LTC's range.
  auto tap = New<TTransAnaObject>(0, 1, 2, "2", 0.05F);
  tap->RunClick(+1, false);
  EXPECT_NEAR(xf_->GetTap(), 1.075, 1e-6);
  tap->RunClick(+1, true);
  EXPECT_NEAR(xf_->GetTap(), 1.1, 1e-6);
  New<TTransAnaObject>(2, 1, 2, "2")->RunClick(-1, false);
  EXPECT_NEAR(xf_->GetTap(), 1.0875, 1e-6);

  // Automatic control cycles 0-1-0, and 0-1-2-0 on a phase shifter.
  auto cycle = New<TTransAnaObject>(3, 1, 2, "2");
  std::string seen;
  for (int k = 0; k < 3; ++k) {
    cycle->RunClick(0, false);
    seen += std::to_string(xf_->XFData()->GetAutoControl());
  }
  EXPECT_EQ(seen, "101");
  xf_->SetXFType(KyXFTypePhase);
  xf_->XFData()->SetXFAuto(KyXFAutoNo);
  seen.clear();
  for (int k = 0; k < 3; ++k) {
    cycle->RunClick(+1, false);
    seen += std::to_string(xf_->XFData()->GetAutoControl());
  }
  EXPECT_EQ(seen, "120");

  // A series capacitor switches its bypass and asks for every display to be refreshed;
  // a plain line does not.
  auto status = New<TSeriesCapAnaObject>(0);
  status->RunClick(0, false);
  EXPECT_TRUE(line_->GetNotBypassed());
  EXPECT_EQ(gRefreshes, 0);
  line_->SetIsSeriesCap(true);
  status->RunClick(0, false);
  EXPECT_FALSE(line_->GetNotBypassed());
  EXPECT_EQ(gRefreshes, 1);

  // Base-case values and Edit mode take no clicks.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_FALSE(limit->RunClick(+1, false));
  ps_.SetModelMode(KyModelModePresent, false);
  window_->SetMode(KyObjectModeIdle);
  EXPECT_FALSE(tap->RunClick(+1, false));
  EXPECT_EQ(line_->GetRatingMVA(1), 0.0);
}

TEST_F(CaseBranchField, LimitColoursInRunModeWithHighlighting) {
  const bool highlight = TTesMiscOptions::getHighlightAnalogs();
  TTesMiscOptions::setHighlightAnalogs(true);
  const std::int32_t high = TTesMiscOptions::getHighLimitColor();
  const std::int32_t low = TTesMiscOptions::getLowLimitColor();
  auto flow = New<TLineAnaObject>(2);
  const std::int32_t own = flow->FontColor;
  const double mva = std::abs(line_->GetMVAAtBusOf(0, buses_[0]));
  line_->SetRatingMVA(1, mva * 0.9);
  EXPECT_EQ(flow->GetFontColor(), high);
  line_->SetRatingMVA(1, mva * 1.1);
  EXPECT_EQ(flow->GetFontColor(), own);
  line_->SetRatingMVA(1, 0);
  EXPECT_EQ(flow->GetFontColor(), own) << "no rating, no limit";

  // The transformer's tap against its regulation range 0.95-1.05.
  auto position = New<TTransAnaObject>(2, 1, 2, "2");
  const std::pair<double, std::int32_t> taps[] = {{1.05, high}, {1.0, own}, {0.95, low}};
  for (const auto& [tap, colour] : taps) {
    xf_->SetTap(tap);
    EXPECT_EQ(position->GetFontColor(), colour) << tap;
  }
  // Edit mode and the option off show the own colour.
  xf_->SetTap(1.05);
  window_->SetMode(KyObjectModeIdle);
  EXPECT_EQ(position->GetFontColor(), own);
  window_->SetMode(KyOnelineRunMode);
  TTesMiscOptions::setHighlightAnalogs(false);
  EXPECT_EQ(position->GetFontColor(), own);
  TTesMiscOptions::setHighlightAnalogs(highlight);
}

TEST_F(CaseBranchField, MovedOntoABranchAsksToShowItFromTheNearerBus) {
  // Line 1 drawn from bus 1 at x 0 to bus 2 at x 10 along y 0, transformer 2 along y 5 (the
  // window owns them).
  for (const auto& [y, circuit] : {std::pair{0.0, "1"}, std::pair{5.0, "2"}}) {
    TACTransmissionLineObject* symbol = casesymbols_test::AddLineSymbol(*window_, y, circuit);
    symbol->FromBusRef = buses_[0];
    symbol->ToBusRef = buses_[1];
  }
  window_->SetMode(KyObjectModeIdle);
  struct Case {
    double x;
    double y;
    int answer;
    bool asked;
    std::int32_t nearBus;
    std::int32_t farBus;
    const char* circuit;
  };
  const Case cases[] = {
      // Its own branch near its own bus, or about the middle: nothing asked.
      {1, 0.2, KyResultYes, false, 1, 2, "1"},
      {5.5, 0.2, KyResultYes, false, 1, 2, "1"},
      // Its own branch near the far bus: shown from there on Yes.
      {8, 0.2, KyResultYes, true, 2, 1, "1"},
      {8, 0.2, KyResultNo, true, 1, 2, "1"},
      // Another branch.
      {2, 4.8, KyResultYes, true, 1, 2, "2"},
      {2, 4.8, KyResultNoToAll, true, 1, 2, "1"},
      // Without a user the question answers Yes.
      {2, 4.8, casesymbols_test::kNoUser, false, 1, 2, "2"},
  };
  test::TProgramCaptions captions;
  IKyMessageSink* before = GetKyMessageSink();
  for (const Case& c : cases) {
    SetIgnoreOverlappingObject(false);
    TAnsweringSink sink(c.answer);
    SetKyMessageSink(c.answer == casesymbols_test::kNoUser ? nullptr : &sink);
    auto field = New<TLineAnaObject>(0, 1, 2, "1");
    field->X = c.x;
    field->Y = c.y;
    field->VerifyOverlappingObject();
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " answer " << c.answer);
    EXPECT_EQ(sink.Questions, c.asked ? 1 : 0);
    EXPECT_EQ(field->NearBus, c.nearBus);
    EXPECT_EQ(field->FarBus, c.farBus);
    EXPECT_EQ(TrimBlankView(field->Circuit), c.circuit);
    EXPECT_EQ(field->LinkedBranch(), c.circuit[0] == '2' ? xf_ : line_);
    // Any answer but Yes stops the questions: No for this field, No to All for every object.
    EXPECT_EQ(field->SkipOverlapCheck, c.asked && c.answer != KyResultYes);
    EXPECT_EQ(IgnoreOverlappingObject(), c.answer == KyResultNoToAll);
    if (c.asked && c.answer == KyResultYes) {
      const std::string asked = GeneralMessageList().GetLastMessage(false);
      EXPECT_NE(asked.find("Relink the diagram object of branch from bus 1 to bus 2 circuit 1"), std::string::npos)
          << asked;
    }
  }
  SetIgnoreOverlappingObject(false);
  SetKyMessageSink(before);
}

}  // namespace
}  // namespace ky
