// A small case of one-bus and many-bus topology groups, and the image of its groups that
// tests compare: every field of both group types and every branch list.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "case/TopologyGroups.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"

namespace ky::test {

// A case of one-bus and many-bus groups: nodes 1, 2 and 3 joined by closed breakers, node 4
// (a load) behind a breaker from 3, node 5 (a generator) on a line from 3, node 6 (a load, in
// area 2) behind a closed breaker from 5 and node 7 on a line from 6; each node at a voltage
// of its own; an open breaker "2" beside the one from 2 to 3. Closed34 closes the breaker to
// node 4, Area6 puts node 6 in another area. Without names the nodes ("7") and branches
// ("2-3-2": from, to, circuit) the case is built without (a node goes with its branches).
inline std::unique_ptr<TOPFSystem> OneAndManyBusCase(bool closed34, int area6,
                                                     const std::set<std::string>& without = {}) {
  auto ps = std::make_unique<TOPFSystem>("Groups");
  const auto kept = [&without](int n) { return !without.count(std::to_string(n)); };
  for (int n = 1; n <= 7; ++n)
    if (kept(n))
      test::AddTestBus(*ps, n, test::TTestBus().InArea(n == 6 ? area6 : n == 7 ? 2 : 1).AtVoltage(1.0 + 0.01 * n, -n));
  auto bus = [&ps](int n) { return ps->GetBusByNumber(n); };
  if (kept(5)) {
    auto* gen = new TGen("1", bus(5), nullptr, 1, 0, 1, -1, 1, 1.0F, 0, 0.6F);
    ps->InsertGen(gen);
    bus(5)->GeneratorChain().push_back(gen);
  }
  for (const auto& [n, mw] : {std::pair{4, 0.2F}, std::pair{6, 0.3F}})
    if (kept(n)) bus(n)->LoadChain().push_back(new TBusLoad("1", 1, bus(n), 1, 1, mw, 0.1F, 0, 0, 0, 0, 1, 1));
  const auto branch = [&](int from, int to, int status, std::uint8_t type, const char* circuit = "1") {
    if (!kept(from) || !kept(to) ||
        without.count(std::to_string(from) + "-" + std::to_string(to) + "-" + circuit))
      return;
    auto* b = new TTRLine(bus(from), bus(to), circuit, static_cast<std::uint8_t>(status), type);
    EXPECT_TRUE(ps->InsertBranch(b));
    if (type == KyBranchDeviceLine) b->SetX(0.1);
  };
  branch(1, 2, 1, KyBranchDeviceBreaker);
  branch(2, 3, 1, KyBranchDeviceBreaker);
  branch(2, 3, 0, KyBranchDeviceBreaker, "2");
  branch(3, 4, closed34 ? 1 : 0, KyBranchDeviceBreaker);
  branch(3, 5, 1, KyBranchDeviceLine);
  branch(5, 6, 1, KyBranchDeviceBreaker);
  branch(6, 7, 1, KyBranchDeviceLine);
  ps->RebuildBranchList(false);
  return ps;
}

// "From-to" (with "-circuit" beyond the first circuit).
inline std::string BranchText(const TTRLine* b) {
  const std::string ends = std::to_string(b->GetFromBus()->GetBusNum()) + "-" + std::to_string(b->GetToBus()->GetBusNum());
  return b->GetCircuit() == "1" ? ends : ends + "-" + b->GetCircuit();
}

// Every group of a list in its order: the text of every field its type offers (the type's
// own caption list) and its internal and boundary branches.
template <class TList>
std::vector<std::string> GroupImage(const TList& list, const TKyObjectClass& cls) {
  TKyFieldCaptionList captions;
  cls.FillFieldCaptionObjects(nullptr, captions);
  std::vector<std::string> image;
  for (int i = 0; i < list.Count(); ++i) {
    const TTopologyGroup* g = list.Items(i);
    const std::string at = std::to_string(i) + " ";
    for (const TKyFieldCaptionItem& item : captions)
      if (item.Field)
        image.push_back(at + std::to_string(item.Field->FieldType) + ":" + std::to_string(item.Field->Location) + " " +
                        g->SGGetField(item.Field->FieldType, item.Field->Location, 12, 6, 0));
    for (const TTRLine* b : g->InternalBranches()) image.push_back(at + "internal " + BranchText(b));
    for (const TTRLine* b : g->BoundaryBranches()) image.push_back(at + "boundary " + BranchText(b));
  }
  return image;
}

using TCaseImage = std::pair<std::vector<std::string>, std::vector<std::string>>;

// The groups as the case holds them, after checking each group's branch lists against the
// case's branch list: in its order, those with both ends in the group, then those with one.
template <class TList>
void ExpectBranchesFiledInListOrder(const TPowerSystem& ps, const TList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const auto* g = list.Items(i);
    std::vector<const TTRLine*> internal;
    std::vector<const TTRLine*> boundary;
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      const bool from = list.GroupOf(b->GetFromBus()) == g;
      const bool to = list.GroupOf(b->GetToBus()) == g;
      if (from && to) internal.push_back(b);
      else if (from || to) boundary.push_back(b);
    }
    EXPECT_EQ(std::vector<const TTRLine*>(g->InternalBranches().begin(), g->InternalBranches().end()), internal)
        << g->whoAmI(1, 0);
    EXPECT_EQ(std::vector<const TTRLine*>(g->BoundaryBranches().begin(), g->BoundaryBranches().end()), boundary)
        << g->whoAmI(1, 0);
  }
}

inline TCaseImage GroupsAsHeld(TPowerSystem& ps) {
  ExpectBranchesFiledInListOrder(ps, ps.Subnets());
  ExpectBranchesFiledInListOrder(ps, ps.Superbuses());
  return {GroupImage(ps.Subnets(), TSubnet::StaticClass()), GroupImage(ps.Superbuses(), TSuperbus::StaticClass())};
}

// The same after the groups are formed again.
inline TCaseImage GroupsOf(TPowerSystem& ps) {
  ps.DetermineTopologyGroups(false, false);
  return GroupsAsHeld(ps);
}

}  // namespace ky::test
