// A restore after the first one of a capture puts back only the loads, branches and switched
// shunts written since the last restore (every branch's flows aside): every writer of a value
// the restore puts back marks its object, or the whole case where it cannot say which. Each
// row writes through one writer between two restores; after the second every load must read,
// field by field, as captured, at its own bus, and hold the reference MW of the restored state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace system_state_restore_marks_test {

// Two buses joined by a line, two loads with voltage-dependent parts on the first and one on
// the second.
struct TMarksCase {
  TOPFSystem ps{"Marks"};
  TBus* first = nullptr;
  TBus* second = nullptr;
  TMarksCase() {
    first = test::AddTestBus(ps, 1, test::TTestBus().OfType(3).AtVoltage(1.0, 0));
    second = test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(0.97, -2.0));
    test::AddTestLine(ps, first, second, 0.01, 0.1, 0.02);
    first->AddLoad(new TBusLoad("1", 1, first, 1, 1, 0.2F, 0.1F, 0.05F, 0.02F, 0, 0, 1.0F, 1.0F), false);
    first->AddLoad(new TBusLoad("2", 1, first, 1, 1, 0.1F, 0.03F, 0, 0, 0.04F, 0.01F, 1.0F, 1.0F), false);
    second->AddLoad(new TBusLoad("1", 1, second, 1, 1, 0.3F, 0.12F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  TBusLoad* Load(TBus* bus, const char* id) const { return bus->FindLoadWithID(id); }
};

}  // namespace system_state_restore_marks_test

namespace system_state_marks_fields {

// The text of each field the object's type offers, at locations 0 to LastLocation.
void AddFieldTexts(const TKyObject& object, int lastLocation, const TPowerSystem& ps, std::vector<std::string>& texts) {
  const TKyObjectClass& cls = object.Class();
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    for (int loc = 0; loc <= highest && loc <= lastLocation; ++loc) {
      if (cls.SGGetFieldAvail(type, loc, highest, &ps).empty()) break;
      texts.push_back(KyObjectFieldVariableName(type, loc) + "=" + object.SGGetField(type, loc, 0, 8));
    }
  }
}

}  // namespace system_state_marks_fields

namespace system_state_restore_marks_test {

using system_state_marks_fields::AddFieldTexts;

// Every load of the case by bus number and ID: the text of each offered field (locations 0
// to 2) of its type.
using TLoadFields = std::map<std::pair<std::int32_t, std::string>, std::vector<std::string>>;

TLoadFields FieldsOfEveryLoad(const TPowerSystem& ps) {
  TLoadFields all;
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) AddFieldTexts(*load, 2, ps, all[{bus->GetBusNum(), load->GetID()}]);
  return all;
}

// The field types of a load's MW and its MW limits.
constexpr std::uint16_t kLoadMW = 71;
constexpr std::uint16_t kLoadMWMin = 94;
constexpr std::uint16_t kLoadMWMax = 95;

TEST(SystemStateRestoreMarksTest, EachWriterBetweenTwoRestoresIsUndoneByTheSecond) {
  test::TQueuedAnswerSinkScope sink;
  struct TRow {
    const char* name;
    std::function<void(TMarksCase&)> write;
    // False for a value no snapshot holds: only the reference MW is compared.
    bool restored = true;
  };
  const std::vector<TRow> rows = {
      {"SetStatus", [](TMarksCase& c) { c.Load(c.first, "2")->SetStatus(0); }},
      {"SetPart", [](TMarksCase& c) { c.Load(c.first, "2")->SetPart(KyLoadPartZMW, 0.5F); }},
      {"SetParts", [](TMarksCase& c) { c.Load(c.first, "2")->SetParts(1, 2, 3, 4, 5, 6); }},
      {"AddParts", [](TMarksCase& c) { c.Load(c.first, "2")->AddParts(1, 0, 0, 0, 0, 1); }},
      {"ClearParts", [](TMarksCase& c) { c.Load(c.first, "2")->ClearParts(); }},
      {"SetValues", [](TMarksCase& c) { c.Load(c.first, "2")->SetValues(0, 1, 1, 1, 1, 1, 1, 2, 2); }},
      {"SetOwnMWScale", [](TMarksCase& c) { c.Load(c.first, "2")->SetOwnMWScale(1.5F); }},
      {"SetOwnMvarScale", [](TMarksCase& c) { c.Load(c.first, "2")->SetOwnMvarScale(0.5F); }},
      {"SetMW", [](TMarksCase& c) { c.Load(c.first, "2")->SetMW(true, 40.0); }},
      {"SetMvar", [](TMarksCase& c) { c.Load(c.first, "2")->SetMvar(false, 9.0); }},
      {"SetMWMvar", [](TMarksCase& c) { c.Load(c.first, "2")->SetMWMvar(33.0, 7.0); }},
      {"SetAGC", [](TMarksCase& c) { c.Load(c.first, "2")->SetAGC(false); }},
      {"SetMWMax", [](TMarksCase& c) { c.Load(c.first, "2")->SetMWMax(0.9F); }},
      {"SetMWMin", [](TMarksCase& c) { c.Load(c.first, "2")->SetMWMin(0.05F); }},
      {"SetReferenceMW", [](TMarksCase& c) { c.Load(c.first, "2")->SetReferenceMW(7.0F); }},
      {"RestoreStartParts",
       [](TMarksCase& c) {
         TBusLoad* load = c.Load(c.first, "2");
         load->SetStartParts({1, 1, 1, 1, 1, 1}, 3);
         load->RestoreStartParts(true, true);
       }},
      {"RescaleToBase", [](TMarksCase& c) { c.Load(c.first, "2")->RescaleToBase(100, 50); }},
      {"AssignData",
       [](TMarksCase& c) {
         const TBusLoad other("2", 0, nullptr, 1, 1, 0.7F, 0.2F, 0, 0, 0, 0, 0.5F, 0.5F);
         c.Load(c.first, "2")->AssignData(other);
       }},
      {"field MW",
       [](TMarksCase& c) {
         c.Load(c.first, "2")->PutData(kLoadMW, "55", 0);
       }},
      {"field MW maximum",
       [](TMarksCase& c) {
         c.Load(c.first, "2")->PutData(kLoadMWMax, "80", 0);
       }},
      {"field MW minimum",
       [](TMarksCase& c) {
         c.Load(c.first, "2")->PutData(kLoadMWMin, "3", 0);
       }},
      {"ThrowOverTo", [](TMarksCase& c) { ASSERT_TRUE(c.Load(c.first, "2")->ThrowOverTo(*c.second)); }},
      {"AddLoad by an analysis",
       [](TMarksCase& c) {
         auto* added = new TBusLoad("9", 1, c.second, 1, 1, 0.5F, 0, 0, 0, 0, 0, 1.0F, 1.0F);
         added->SetAddedByAnalysis(true);
         c.second->AddLoad(added, false);
       }},
      // Reaches the load's MW through its area's scale: the reference MW follows.
      {"area MW scale", [](TMarksCase& c) { c.ps.Areas().front()->SetSchedValue(0, 1.25); }, false},
  };
  for (const TRow& row : rows) {
    TMarksCase c;
    ASSERT_FALSE(c.ps.Areas().empty());
    const TLoadFields captured = FieldsOfEveryLoad(c.ps);
    TSystemState state(c.ps, false);
    state.Capture(false, false);
    state.RestoreForContingency();
    ASSERT_EQ(FieldsOfEveryLoad(c.ps), captured) << row.name;
    // The first restore made the marks count from it; the second puts back what the row wrote.
    row.write(c);
    state.RestoreForContingency();
    if (row.restored) {
      EXPECT_EQ(FieldsOfEveryLoad(c.ps), captured) << row.name;
    }
    for (const TBus* bus : c.ps.Buses())
      for (const TBusLoad* load : bus->Loads())
        EXPECT_EQ(load->GetReferenceMW(), static_cast<float>(load->GetMW(false)))
            << row.name << " load " << bus->GetBusNum() << " " << load->GetID();
    // And a third restore after the same write again.
    row.write(c);
    state.RestoreForContingency();
    if (row.restored) {
      EXPECT_EQ(FieldsOfEveryLoad(c.ps), captured) << row.name << ", third restore";
    }
  }
}

}  // namespace system_state_restore_marks_test
}  // namespace ky

namespace ky {
namespace system_state_branch_marks_test {

using system_state_marks_fields::AddFieldTexts;

// Three buses in a ring: a line, a series capacitor and a transformer with line drop
// compensation.
struct TBranchCase {
  TOPFSystem ps{"Branch marks"};
  TTRLine* line = nullptr;
  TTRLine* other = nullptr;
  TTRLine* xf = nullptr;
  TBranchCase() {
    TBus* a = test::AddTestBus(ps, 1, test::TTestBus().OfType(3).AtVoltage(1.0, 0));
    TBus* b = test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(0.98, -1.0));
    TBus* c = test::AddTestBus(ps, 3, test::TTestBus().AtVoltage(0.97, -2.0));
    line = test::AddTestLine(ps, a, b, 0.01, 0.1, 0.02);
    other = test::AddTestLine(ps, b, c, 0.02, -0.2, 0.01);
    other->SetIsSeriesCap(true);
    xf = test::AddTestLine(ps, a, c, 0.001, 0.05, 0);
    xf->SetTap(1.025);
    xf->XFData()->SetXFAuto(1);
    xf->XFData()->SetRegMin(0.98F);
    xf->XFData()->SetRegMax(1.02F);
    xf->XFData()->SetXLDC(0.02F);
    xf->XFData()->SetRLDC(0.01F);
    for (TTRLine* br : {line, other, xf})
      for (int k = 0; k < 4; ++k) br->SetStoredFlow(k, 0.1 * (k + 1) + br->GetX());
  }
};

// Every value a restore puts back on each branch and its transformer data, by getter, and
// (WithFields) the text of every offered field (locations 0 and 1) of its type; reading the
// flow fields stores the flows of the present voltages.
std::vector<std::string> BranchValues(const TPowerSystem& ps, bool withFields = true) {
  std::vector<std::string> v;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    auto add = [&v](double x) { v.push_back(std::to_string(x)); };
    for (double x : {static_cast<double>(b->GetStatusByte()), b->GetTap(), b->GetPhase(), b->GetX(), b->GetEnteredX(),
                     static_cast<double>(b->GetNotBypassed()), static_cast<double>(b->GetStateFlags())})
      add(x);
    for (int k = 0; k < 4; ++k) add(b->GetStoredFlow(k));
    if (const TXFormer* x = b->XFData())
      for (double y : {static_cast<double>(x->GetAutoControl()), static_cast<double>(x->GetRegMin()),
                       static_cast<double>(x->GetRegMax()), static_cast<double>(x->GetXLDC()),
                       static_cast<double>(x->GetRLDC()), static_cast<double>(x->GetUseLDC()),
                       static_cast<double>(x->GetRegTargetType()), static_cast<double>(x->GetReversalCount())})
        add(y);
    if (withFields) AddFieldTexts(*b, 1, ps, v);
  }
  return v;
}

// A restore after the first one of a capture writes every branch's flows and the rest only on
// the branches written since: every writer of a value it puts back marks its branch. Each row
// writes through one writer (and moves every flow, as a solution does) between two restores.
TEST(SystemStateBranchMarksTest, EachBranchWriterBetweenTwoRestoresIsUndoneByTheSecond) {
  test::TQueuedAnswerSinkScope sink;
  struct TRow {
    const char* name;
    std::function<void(TBranchCase&)> write;
  };
  const std::vector<TRow> rows = {
      {"SetStatus", [](TBranchCase& c) { c.other->SetStatus(0); }},
      {"SetTap", [](TBranchCase& c) { c.xf->SetTap(1.05); }},
      {"SetPhase", [](TBranchCase& c) { c.xf->SetPhase(0.1); }},
      {"SetX", [](TBranchCase& c) { c.other->SetX(0.3); }},
      {"SetEnteredX", [](TBranchCase& c) { c.other->SetEnteredX(0.4); }},
      {"SetNotBypassed", [](TBranchCase& c) { c.other->SetNotBypassed(false); }},
      {"SetStateFlags", [](TBranchCase& c) { c.other->SetStateFlags(KyBranchStateStatusSwitched); }},
      {"SetStateFlag", [](TBranchCase& c) { c.other->SetStateFlag(KyBranchStateBypassSwitched, true); }},
      {"AssignData",
       [](TBranchCase& c) {
         TBranchCase source;
         source.other->SetStatus(0);
         source.other->SetNotBypassed(false);
         c.other->AssignData(*source.other);
       }},
      {"SetXFAuto", [](TBranchCase& c) { c.xf->XFData()->SetXFAuto(0); }},
      {"CycleXFAuto", [](TBranchCase& c) { c.xf->XFData()->CycleXFAuto(); }},
      {"SetRegMin", [](TBranchCase& c) { c.xf->XFData()->SetRegMin(0.9F); }},
      {"SetRegMax", [](TBranchCase& c) { c.xf->XFData()->SetRegMax(1.1F); }},
      {"SetRegTargetType", [](TBranchCase& c) { c.xf->XFData()->SetRegTargetType(1); }},
      {"SetUseLDC", [](TBranchCase& c) { c.xf->XFData()->SetUseLDC(true); }},
      {"SetXLDC", [](TBranchCase& c) { c.xf->XFData()->SetXLDC(0.05F); }},
      {"SetRLDC", [](TBranchCase& c) { c.xf->XFData()->SetRLDC(0.03F); }},
      {"SetReversalCount", [](TBranchCase& c) { c.xf->XFData()->SetReversalCount(2); }},
      {"transformer AssignData",
       [](TBranchCase& c) {
         TBranchCase source;
         source.xf->XFData()->SetRegMax(1.2F);
         source.xf->XFData()->SetXFAuto(0);
         c.xf->XFData()->AssignData(*source.xf->XFData());
       }},
      {"field status", [](TBranchCase& c) { c.other->PutData(brf::LineStatus, "Open", 0); }},
      {"field tap", [](TBranchCase& c) { c.xf->PutData(brf::LineTap, "1.0625", 0); }},
      {"field phase", [](TBranchCase& c) { c.xf->PutData(brf::LinePhase, "3", 0); }},
  };
  for (const TRow& row : rows) {
    TBranchCase c;
    BranchValues(c.ps);
    const std::vector<std::string> captured = BranchValues(c.ps);
    TSystemState state(c.ps, false);
    state.Capture(false, false);
    state.RestoreForContingency();
    ASSERT_EQ(BranchValues(c.ps), captured) << row.name;
    for (int pass = 0; pass < 2; ++pass) {
      row.write(c);
      for (TTRLine* b = c.ps.FirstBranch(); b; b = b->NextBranch())
        for (int k = 0; k < 4; ++k) b->SetStoredFlow(k, -1.0 - k);
      ASSERT_NE(BranchValues(c.ps, false), captured) << row.name;
      state.RestoreForContingency();
      EXPECT_EQ(BranchValues(c.ps), captured) << row.name << ", pass " << pass;
    }
  }
}

// A branch deleted after its write leaves no dangling name on the case's list: the next
// restore walks every branch.
TEST(SystemStateBranchMarksTest, ABranchDeletedAfterItsWriteIsNotVisited) {
  test::TQueuedAnswerSinkScope sink;
  TBranchCase c;
  auto state = std::make_unique<TSystemState>(c.ps, false);
  state->Capture(false, false);
  state->RestoreForContingency();
  c.other->SetTap(0.9);
  ASSERT_FALSE(c.ps.WrittenBranches().empty());
  c.ps.DeleteBranch(c.other);
  EXPECT_TRUE(c.ps.EveryObjectWritten());
}

}  // namespace system_state_branch_marks_test
}  // namespace ky

namespace ky {
namespace system_state_shunt_marks_test {

using system_state_marks_fields::AddFieldTexts;

// The field types of a shunt's status, control mode, nominal Mvar, high voltage and block
// steps.
constexpr std::uint16_t kShuntStatus = 81;
constexpr std::uint16_t kShuntMode = 82;
constexpr std::uint16_t kShuntNominalMvar = 84;
constexpr std::uint16_t kShuntVHigh = 85;
constexpr std::uint16_t kShuntBlockSteps = 443;

// A slack bus and two load buses. The second holds three switched shunts: a closed discrete
// one, a closed continuous one (which every restore makes Fixed: the bus keeps only its first
// closed regulating shunt) and an open discrete one; the third holds one.
struct TShuntCase {
  TOPFSystem ps{"Shunt marks"};
  TBus* slack = nullptr;
  TBus* second = nullptr;
  TBus* third = nullptr;
  TShuntCase() {
    slack = test::AddTestBus(ps, 1, test::TTestBus().OfType(3).AtVoltage(1.0, 0));
    second = test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(0.98, -1.0));
    third = test::AddTestBus(ps, 3, test::TTestBus().AtVoltage(0.97, -2.0));
    test::AddTestLine(ps, slack, second, 0.01, 0.1, 0.02);
    test::AddTestLine(ps, second, third, 0.02, 0.2, 0.01);
    Add(second, "1", 1, KySSModeDiscrete, 0.1F);
    Add(second, "2", 1, KySSModeContinuous, 0.2F);
    Add(second, "3", 0, KySSModeDiscrete, 0.0F);
    Add(third, "1", 1, KySSModeDiscrete, 0.15F);
    // (Adding the continuous shunt made the discrete one Fixed.)
    Discrete()->SetControlMode(KySSModeDiscrete, false);
  }
  TSwitchedSHunt* Add(TBus* bus, const char* id, std::uint8_t status, std::uint8_t mode, float nominalMvar) {
    const std::array<float, 10> mvar{-0.05F, 0.1F, 0.1F};
    const std::array<std::int16_t, 10> steps{1, 2, 1};
    auto* shunt = new TSwitchedSHunt(bus, bus, status, mode, 3, 1.04F, 0.96F, nominalMvar, mvar, steps, false, id,
                                     KySSRegulatesVolt, 0.01F, -0.1F, 0.2F);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    return shunt;
  }
  TSwitchedSHunt* Shunt(TBus* bus, const char* id) const { return bus->FindSwitchedShunt(id); }
  TSwitchedSHunt* Discrete() const { return Shunt(second, "1"); }
  TSwitchedSHunt* Continuous() const { return Shunt(second, "2"); }
};

// Every value a restore puts back on each shunt, by getter and bit for bit, with the text of
// every offered field (locations 0 to 2) of its type.
std::vector<std::string> ShuntValues(const TPowerSystem& ps) {
  std::vector<std::string> v;
  for (const TBus* bus : ps.Buses())
    for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
      v.push_back(std::to_string(bus->GetBusNum()) + " " + s->GetID());
      auto add = [&v](float x) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        v.push_back(std::to_string(bits));
      };
      for (int x : {int{s->GetStatusByte()}, int{s->GetControlMode()}, int{s->GetUseContinuousElement()},
                    int{s->GetInnerPFLoop()}, int{s->GetFullCapacitySwitch()}, int{s->GetUseVdesiredHigh()},
                    int{s->GetRegulates()}, int{s->GetWind()}, int{s->GetOscillationCount()},
                    int{s->GetAtHighLimit()}, int{s->GetAtLowLimit()}})
        v.push_back(std::to_string(x));
      for (float x : {s->GetVHigh(), s->GetVLow(), s->GetContinuousMin(), s->GetContinuousMax(),
                      s->GetDesiredValue(0), s->GetDesiredValue(1), s->GetNominalMvar(), s->GetNominalMW()})
        add(x);
      for (const TSwitchedShuntBlock& b : s->Blocks()) {
        v.push_back(std::to_string(b.Steps));
        add(b.MvarPerStep);
      }
      AddFieldTexts(*s, 2, ps, v);
    }
  return v;
}

// A restore after the first one of a capture puts back only the shunts written since the last
// restore. Each row writes through one writer between restores of two twin cases; the second
// twin's restore is made to walk every shunt (the oracle), and both must then hold the same
// values and modes. A row that writes one shunt's own values must leave the case's marks
// naming it alone.
TEST(SystemStateShuntMarksTest, EachShuntWriterIsUndoneAsByARestoreOfEveryShunt) {
  test::TQueuedAnswerSinkScope sink;
  struct TRow {
    const char* name;
    std::function<void(TShuntCase&)> write;
    // False for a writer that changes a chain or reads a file: the case-wide mark is set.
    bool marked = true;
  };
  const std::vector<TRow> rows = {
      {"SetStatus", [](TShuntCase& c) { c.Discrete()->SetStatus(0); }},
      {"ChangeStatus", [](TShuntCase& c) { c.Shunt(c.second, "3")->ChangeStatus(1); }},
      {"SetControlMode", [](TShuntCase& c) { c.Discrete()->SetControlMode(KySSModeFixed, false); }},
      {"SetControlMode of the demoted shunt", [](TShuntCase& c) { c.Continuous()->SetControlMode(KySSModeContinuous, false); }},
      {"SetControlMode registered", [](TShuntCase& c) { c.Continuous()->SetControlMode(KySSModeContinuous, true); }},
      {"SetBlocks", [](TShuntCase& c) { c.Discrete()->SetBlocks({{3, 0.2F}}); }},
      {"SortBlocks", [](TShuntCase& c) {
         c.Discrete()->SetBlocks({{1, 0.2F}, {1, -0.1F}});
         c.Discrete()->SortBlocks();
       }},
      {"DeleteBlock", [](TShuntCase& c) { c.Discrete()->DeleteBlock(2); }},
      {"MergeEqualBlocks", [](TShuntCase& c) { c.Discrete()->MergeEqualBlocks(true); }},
      {"SetVHigh", [](TShuntCase& c) { c.Discrete()->SetVHigh(1.1F); }},
      {"SetVLow", [](TShuntCase& c) { c.Discrete()->SetVLow(0.9F); }},
      {"SetContinuousRange", [](TShuntCase& c) { c.Discrete()->SetContinuousRange(-0.3F, 0.4F); }},
      {"SetDesiredValue 0", [](TShuntCase& c) { c.Discrete()->SetDesiredValue(0, 1.01F); }},
      {"SetDesiredValue 1", [](TShuntCase& c) { c.Discrete()->SetDesiredValue(1, 0.99F); }},
      {"SetUseContinuousElement", [](TShuntCase& c) { c.Discrete()->SetUseContinuousElement(true); }},
      {"SetInnerPFLoop", [](TShuntCase& c) { c.Discrete()->SetInnerPFLoop(true); }},
      {"SetFullCapacitySwitch", [](TShuntCase& c) { c.Discrete()->SetFullCapacitySwitch(true); }},
      {"SetUseVdesiredHigh", [](TShuntCase& c) { c.Discrete()->SetUseVdesiredHigh(true); }},
      {"SetRegulates", [](TShuntCase& c) { c.Discrete()->SetRegulates(KySSRegulatesGenMvar); }},
      {"SetWind", [](TShuntCase& c) { c.Discrete()->SetWind(true); }},
      {"SetNominalMvar", [](TShuntCase& c) { c.Discrete()->SetNominalMvar(0.3F); }},
      {"SetNominalMW", [](TShuntCase& c) { c.Discrete()->SetNominalMW(0.02F); }},
      // The same value but for its sign bit.
      {"SetNominalMvar -0", [](TShuntCase& c) { c.Shunt(c.second, "3")->SetNominalMvar(-0.0F); }},
      {"SetNominalMvar with totals", [](TShuntCase& c) { c.Discrete()->SetNominalMvar(0.25F, nullptr, false); }},
      {"SetNominalMW with totals", [](TShuntCase& c) { c.Discrete()->SetNominalMW(0.03F, nullptr, false); }},
      {"SetOscillationCount", [](TShuntCase& c) { c.Discrete()->SetOscillationCount(2); }},
      {"CheckOscillation", [](TShuntCase& c) {
         c.Discrete()->SetLastChange(0.1);
         c.Discrete()->CheckOscillation(-0.1);
       }},
      {"SetAtHighLimit", [](TShuntCase& c) { c.Discrete()->SetAtHighLimit(true); }},
      {"SetAtLowLimit", [](TShuntCase& c) { c.Discrete()->SetAtLowLimit(true); }},
      {"AssignData", [](TShuntCase& c) {
         TShuntCase source;
         source.Discrete()->SetVHigh(1.2F);
         source.Discrete()->SetStatus(0);
         c.Discrete()->AssignData(*source.Discrete());
       }},
      {"field status", [](TShuntCase& c) { c.Discrete()->PutData(kShuntStatus, "Open", 0); }},
      {"field mode", [](TShuntCase& c) { c.Continuous()->PutData(kShuntMode, "Continuous", 0); }},
      {"field nominal Mvar", [](TShuntCase& c) { c.Discrete()->PutData(kShuntNominalMvar, "33", 0); }},
      {"field high voltage", [](TShuntCase& c) { c.Discrete()->PutData(kShuntVHigh, "1.08", 0); }},
      {"field block steps", [](TShuntCase& c) { c.Discrete()->PutData(kShuntBlockSteps, "4", 4); }},
      {"shunt added", [](TShuntCase& c) { c.Add(c.third, "2", 1, KySSModeDiscrete, 0.05F); }, false},
      {"shunt deleted", [](TShuntCase& c) {
         TSwitchedSHunt* s = c.second->SwitchedShunts().front();
         s->SetVHigh(1.3F);
         ASSERT_TRUE(c.second->RemoveSwitchedShunt(s->GetID()));
       }, false},
      // To the second bus, and back at the second pass.
      {"shunt moved", [](TShuntCase& c) {
         const bool back = c.third->SwitchedShunts().empty();
         TSwitchedSHunt* s = (back ? c.second : c.third)->SwitchedShunts().back();
         s->SetVLow(0.8F);
         ASSERT_TRUE(c.ps.MoveSwitchedShunt(back ? c.third : c.second, s, false));
       }, false},
  };
  for (const TRow& row : rows) {
    TShuntCase marked;
    TShuntCase oracle;
    TSystemState markedState(marked.ps, false);
    TSystemState oracleState(oracle.ps, false);
    markedState.Capture(false, false);
    oracleState.Capture(false, false);
    markedState.RestoreForContingency();
    oracleState.RestoreForContingency();
    const std::vector<std::string> restored = ShuntValues(marked.ps);
    ASSERT_EQ(ShuntValues(oracle.ps), restored) << row.name;
    for (int pass = 0; pass < 2; ++pass) {
      row.write(marked);
      row.write(oracle);
      if (row.marked) {
        EXPECT_FALSE(marked.ps.EveryObjectWritten()) << row.name;
        EXPECT_FALSE(marked.ps.WrittenShunts().empty()) << row.name;
        EXPECT_NE(ShuntValues(marked.ps), restored) << row.name;
      } else {
        EXPECT_TRUE(marked.ps.EveryObjectWritten()) << row.name;
      }
      oracle.ps.NoteEveryObjectWritten();
      markedState.RestoreForContingency();
      oracleState.RestoreForContingency();
      EXPECT_EQ(ShuntValues(marked.ps), ShuntValues(oracle.ps)) << row.name << ", pass " << pass;
      if (row.marked) {
        EXPECT_EQ(ShuntValues(marked.ps), restored) << row.name << ", pass " << pass;
      }
      for (const TBus* bus : marked.ps.Buses())
        for (const TSwitchedSHunt* s : bus->SwitchedShunts())
          EXPECT_FALSE(s->HasRestoreMark()) << row.name << " shunt " << bus->GetBusNum() << " " << s->GetID();
    }
  }
}

}  // namespace system_state_shunt_marks_test
}  // namespace ky
