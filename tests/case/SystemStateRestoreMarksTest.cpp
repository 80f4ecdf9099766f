// A restore after the first one of a capture puts back only the loads written since the last
// restore: every writer of a value the restore puts back marks its load, or the whole case
// where it cannot say which. Each row writes through one writer between two restores; after
// the second every load must read, field by field, as captured, at its own bus, and hold the
// reference MW of the restored state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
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

// Every load of the case by bus number and ID: the text of each offered field (locations 0
// to 2) of its type.
using TLoadFields = std::map<std::pair<std::int32_t, std::string>, std::vector<std::string>>;

TLoadFields FieldsOfEveryLoad(const TPowerSystem& ps) {
  TLoadFields all;
  for (const TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) {
      std::vector<std::string>& texts = all[{bus->GetBusNum(), load->GetID()}];
      const TKyObjectClass& cls = load->Class();
      for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
        const auto type = static_cast<std::uint16_t>(ft);
        int highest = 0;
        for (int loc = 0; loc <= highest && loc <= 2; ++loc) {
          if (cls.SGGetFieldAvail(type, loc, highest, &ps).empty()) break;
          texts.push_back(KyObjectFieldVariableName(type, loc) + "=" + load->SGGetField(type, loc, 0, 8));
        }
      }
    }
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
