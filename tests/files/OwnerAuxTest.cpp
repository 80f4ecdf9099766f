// Owners written as auxiliary data with their Bus, Load, Gen and Branch blocks, in each key
// style the writer offers, and read into a case that holds the same elements: the
// ownership comes back as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace owner_aux_test {

// Buses 1 to 4 (names with a quote and a comma), a load at 1 and 2, a unit at 2 and 3, the
// branches 1-2 and 3-4; every element labelled. Ownership only when asked.
void BuildCase(TPowerSystem& ps, bool withOwnership) {
  // The label manager has to exist before the next line dereferences it.
  ps.CreateLabelManager();
  TKyLabelObjectManager& labels = *ps.LabelManager();
  const char* names[] = {"North \"1\"", "South, 2", "East", "West"};
  for (int n = 1; n <= 4; ++n) {
    auto* bus = new TBus(&ps, names[n - 1], n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    ps.InsertBus(bus, true);
    labels.AddLabel("Bus label " + std::to_string(n), ps.GetBusByNumber(n), true);
  }
  for (int n : {1, 2}) {
    TBus* bus = ps.GetBusByNumber(n);
    auto* load = bus->AddLoad(new TBusLoad("1", 1, bus, 1, 0, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
    labels.AddLabel("Load \"" + std::to_string(n) + "\"", load, true);
  }
  for (int n : {2, 3}) {
    TBus* bus = ps.GetBusByNumber(n);
    auto* gen = new TGen("1", bus, 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.5F);
    // InsertGen returns what GetGen needs to hand back the unit as the case holds it. That pointer
    // is then attached to the bus and labelled, so case, bus and label all refer to the same unit.
    TGen* inserted = ps.GetGen(ps.InsertGen(gen));
    BusAddGen(*bus, inserted);
    labels.AddLabel("Unit " + std::to_string(n), inserted, true);
  }
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}) {
    auto* line = new TTRLine(ps.GetBusByNumber(from), ps.GetBusByNumber(to), "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    ps.InsertBranch(line);
    labels.AddLabel("Line " + std::to_string(from) + std::to_string(to), line, true);
  }
  // Only numbers are assigned here, and no owner object is passed. The target case skips this
  // block, so it has the same elements and labels but not this ownership.
  if (withOwnership) {
    ps.GetBusByNumber(3)->SetOwnerNumber(2);
    ps.GetBusByNumber(4)->SetOwnerNumber(2);
    ps.GetBusByNumber(2)->Loads()[0]->SetOwnerNum(3);
    // The shares of one unit add up to 100: owner 2 has 70 percent and owner 5 has 30.
    TDeviceOwnerList& unit = ps.GetGenByBusAndID(3, "1")->EnsureOwnerList();
    unit.Add(nullptr, -1, 70, 2);
    unit.Add(nullptr, -1, 30, 5);
    TTRLine* line = ps.GetBusByNumber(1)->FindBranch(ps.GetBusByNumber(2), "1");
    // Both calls must reach the same list, which leaves branch 1-2 shared 50 and 50 by owners 1
    // and 2. Branch 3-4 is given no shares, so it shows what an untouched branch reads back as.
    line->EnsureOwnerList().Add(nullptr, -1, 50, 1);
    line->EnsureOwnerList().Add(nullptr, -1, 50, 2);
  }
  // Linking comes after all the numbers are set, and before owner 5 is looked up: until then that
  // owner appears only as a number in the unit's shares.
  ps.Owners().LinkOwnedElements(false);
  // A name with a comma and quotes has to survive the quoting in both file forms.
  if (withOwnership) ps.Owners().FindOwner(5)->SetName("Five, \"Ltd\"");
}

// What ownership the case holds, as text: each bus's owner, each load's own owner, each
// unit's and branch's shares, each owner's lists.
std::vector<std::string> Ownership(TPowerSystem& ps) {
  // The facts are gathered in the order the case keeps its elements, so two cases compare equal
  // only if the order matches too. With ownership set, the list holds "bus 3 owner 2" and "load at
  // 2 owner 3", for example.
  std::vector<std::string> facts;
  for (const TBus* bus : ps.Buses()) {
    facts.push_back("bus " + std::to_string(bus->GetBusNum()) + " owner " +
                    std::to_string(bus->GetOwnerNum()));
    for (const TBusLoad* load : bus->Loads())
      facts.push_back("load at " + std::to_string(bus->GetBusNum()) + " owner " +
                      std::to_string(load->GetOwnerNumber()));
  }
  // Shares are counted from 1, for units and branches alike, while the owners further down are
  // counted from 0.
  for (const TGen* gen : ps.Gens())
    for (int i = 1; i <= gen->OwnerCount(); ++i)
      facts.push_back("unit at " + std::to_string(gen->GetBus()->GetBusNum()) + " share " +
                      std::to_string(gen->GetOwnerNumber(i)) + ":" +
                      std::to_string(gen->GetOwnerPercent(i)));
  for (const TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch())
    for (int i = 1; i <= GetOwnerCount(*line); ++i)
      facts.push_back("line from " + std::to_string(line->GetFromBus()->GetBusNum()) + " share " +
                      std::to_string(GetBranchOwnerNumber(*line, i)) + ":" +
                      std::to_string(GetBranchOwnerPercent(*line, i)));
  // The counts of buses, loads, units and branches catch an owner whose lists were not rebuilt,
  // even when the numbers on the elements themselves came back right.
  for (int k = 0; k < ps.Owners().Count(); ++k) {
    const TOwnerObject* owner = ps.Owners().GetOwner(k);
    facts.push_back("owner " + std::to_string(owner->GetNumber()) + " \"" + owner->GetName() +
                    "\" lists " + std::to_string(owner->BusCount()) + " " +
                    std::to_string(owner->LoadCount()) + " " + std::to_string(owner->GenCount()) +
                    " " + std::to_string(owner->BranchCount()));
  }
  return facts;
}

// The parameter pair is the key style and the file form. The key style is a program-wide setting,
// so it is saved before each run and restored in TearDown, which GoogleTest also runs after a
// failed ASSERT; without that, a style would leak into later tests.
class OwnerAuxTest : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override { saved_ = KeyIdentifierChoice.load(); }
  void TearDown() override { KeyIdentifierChoice.store(saved_); }
  int saved_ = 0;
};

TEST_P(OwnerAuxTest, OwnershipComesBackInEveryKeyStyle) {
  const auto [style, form] = GetParam();
  TOPFSystem source("Source");
  BuildCase(source, true);
  // The key style has to be in place before writing, because the options set below carry only the
  // form.
  KeyIdentifierChoice.store(style);
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  const auto owners = source.GetObjectList(TOwnerObject::StaticClass());
  // The object list is optional and is dereferenced in the next call, so the test must stop here
  // if there is none.
  ASSERT_TRUE(owners);
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, source, error, options, *owners, nullptr,
                                                   TOwnerObject::StaticClass()))
      << error;
  const std::string text = out.str();
  for (const char* block : {"<SUBDATA Bus>", "<SUBDATA Load>", "<SUBDATA Gen>", "<SUBDATA Branch>"})
    EXPECT_NE(text.find(block), std::string::npos) << block << "\n" << text;
  // Quotes inside a quoted text are doubled: the label Load "2" is written as "Load ""2""".
  if (style == KyKeyIdentifierLabel) {
    EXPECT_NE(text.find("\"Load \"\"2\"\"\""), std::string::npos) << text;
  }

  TOPFSystem target("Target");
  BuildCase(target, false);
  // Shows that the target starts out different; if the two were already equal, the last check
  // would prove nothing.
  ASSERT_NE(Ownership(target), Ownership(source));
  test::TRecordingLog log;
  TKyGenericDataModel* model = &target;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  // A load can return true and still log messages, so each logged line counts as a failure of its
  // own.
  for (const std::string& line : log.lines) ADD_FAILURE() << line << "\n" << text;
  EXPECT_EQ(Ownership(target), Ownership(source)) << text;
}

// Three key styles times two forms give six runs of the test.
INSTANTIATE_TEST_SUITE_P(
    KeyStylesAndForms, OwnerAuxTest,
    ::testing::Combine(::testing::Values(KyKeyIdentifierPrimary, KyKeyIdentifierSecondary,
                                         KyKeyIdentifierLabel),
                       ::testing::Values(AuxFormAuxDef, AuxFormAuxCsv)));

}  // namespace owner_aux_test
}  // namespace ky
