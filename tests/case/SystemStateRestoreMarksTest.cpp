// A restore after the first one of a capture puts back only the loads and branches written
// since the last restore (every branch's flows aside): every writer of a value the restore puts
// back marks its load or branch, or the whole case where it cannot say which. Each row writes through one writer between two restores; after
// the second every load must read, field by field, as captured, at its own bus, and hold the
// reference MW of the restored state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
