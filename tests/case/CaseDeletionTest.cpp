#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/CTGSet.h"
#include "case/CaseInvariants.h"
#include "case/contingency/CTGRecords.h"
#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "case/TimedChanges.h"
#include "network/CaseBuilder.h"
#include "network/MixedCase.h"
#include "network/branches/BranchLineShunts.h"
#include "network/events/TimedEvent.h"
#include "network/records/BusDataKey.h"
#include "network/records/ConnStatus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/BusHub.h"
#include "network/groups/Island.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "objects/KyLabels.h"
#include "objects/ModeFlags.h"

namespace ky {
namespace case_deletion_test {

// The mixed network (buses 1 to 6 with devices, injection groups, DC lines, a
// multi-terminal record and a FACTS device) with a line chain 1-2-3-4-5-6, a multi-section
// line 5-7-6 (circuit 2), a three-winding transformer from buses 8 and 9 to star bus 10 fed
// from bus 6, generator 1 regulating bus 2, an interface naming a branch, a generator, a
// load, a DC line, the multi-section line and the area 1-2 tie, a direction from group Outer
// to area 2, a substation, a super area, an owner of bus 1, a hub at bus 3 and the islands.
class TDeletionCase {
 public:
  TDeletionCase() { Build(); }
  ~TDeletionCase() { SetRunMode(false); }

  void Build() {
    test::BuildMixedNetwork(ps_);
    test::AddMixedRecords(ps_);
    for (int n = 7; n <= 10; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(2).InZone(2));
    for (int n = 1; n < 6; ++n) test::AddTestLine(ps_, B(n), B(n + 1), 0.1);
    for (auto [from, to] : {std::pair{5, 7}, std::pair{7, 6}}) {
      auto* section = new TTRLine(B(from), B(to), "2", 1, KyBranchDeviceLine);
      section->SetX(0.05);
      ps_.InsertBranch(section);
    }
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "2", "Ridge");
    line->SetFromBus(B(5));
    line->SetToBus(B(6));
    line->SetBus(1, B(7));
    msLine_ = ps_.AddMSLine(std::move(line));
    ASSERT_TRUE(msLine_->LinkSections());
    test::AddTestLine(ps_, B(6), B(8), 0.1);
    TTRLine* w[2] = {};
    for (int k = 0; k < 2; ++k) {
      w[k] = new TTRLine(B(8 + k), B(10), " 1", 1, KyBranchDeviceLine);
      w[k]->SetX(0.05);
      ps_.InsertBranch(w[k]);
    }
    xf3_ = ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], nullptr, "1", T3WXFormerData{}));
    Gen(1)->SetRegBus(B(2));

    auto interface = std::make_unique<TInterface>(&ps_, 1, "Flowgate");
    interface_ = ps_.AddInterface(std::move(interface));
    interface_->AddElement(KyIntElemBranch, ps_.FindBranch(2, 3, "1"), nullptr, false, true, 1);
    interface_->AddElement(KyIntElemGen, Gen(3), nullptr, false, true, 1);
    interface_->AddElement(KyIntElemLoad, ps_.GetLoadByBusAndID(4, "1"), nullptr, false, true, 1);
    interface_->AddElement(KyIntElemDCLine, ps_.GetDCLine(1), nullptr, false, true, 1);
    interface_->AddElement(KyIntElemMSLine, msLine_, nullptr, false, true, 1);
    interface_->AddElement(KyIntElemArea, ps_.GetAreaByNumber(1), ps_.GetAreaByNumber(2), false, true, 1);
    ps_.AddDirection(std::make_unique<TDirection>("Outer to 2", &ps_, true, ps_.GetAreaByNumber(2),
                                                  ps_.FindInjectionGroupByName("Outer"), 1));
    ps_.SetBusSubstationByNumber(B(1), 11, false, TPowerSystem::KyEmptiedSubstationKeep, "S11", "Sub");
    ps_.SetBusSubstationByNumber(B(2), 11, false, TPowerSystem::KyEmptiedSubstationKeep, "S11", "Sub");
    auto* superArea = ps_.AddSuperArea(new TSuperArea(&ps_, "Both"));
    superArea->AddArea(ps_.GetAreaByNumber(1));
    B(1)->SetOwnerNumber(5);
    ps_.Owners().LinkOwnedElements(false);
    TBusHub* hub = ps_.BusHubs().FindOrAdd(1, "Hub", true);
    hub->AddBus(B(3), true);
    hub->AddGen(Gen(3));
    // Records beside the tables that name elements directly: a connection status record
    // of branch 2-3, bus data keys, timed events on generator 3 and branch 3-4, a timed tap
    // step of branch 2-3.
    ps_.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps_, 1, 2, 3, "1"));
    ps_.BusDataKeys().FillFromCaseBuses(true);
    new TEvent(3, 0, 3, 0, "1", Gen(3), 1.0L, 1, 0, 0, &ps_.EventChain(), true);
    new TEvent(5, 0, 3, 4, "1", ps_.FindBranch(3, 4, "1"), 2.0L, 1, 0, 0, &ps_.EventChain(), true);
    auto change = std::make_unique<TTimedValueChange>();
    change->Kind = KyTimedBranchTapStep;
    change->Target = ps_.FindBranch(2, 3, "1");
    change->EndTime = 1;
    ps_.SetTimedValueChanges(std::move(change));
    // Labels of the records whose deletion the case hears of through their destruction.
    const std::vector<std::pair<const char*, TKyObject*>> labelled = {
        {"LinkOne", ps_.GetDCLine(1)}, {"Ring", ps_.MTDCRecords().GetItem(0)},
        {"Facts", ps_.FactsDevices().front().get()}, {"Ridge", msLine_}, {"Star", xf3_}};
    for (const auto& [text, object] : labelled) ps_.LabelManager()->AddLabel(text, object, true);
    ps_.DetermineIslands(true, true);
    EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
  }

  TBus* B(int number) const { return ps_.GetBusByNumber(number); }
  TGen* Gen(int bus) const { return ps_.GetGenByBusAndID(bus, "1"); }
  static std::string Problems(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += p + "\n";
    return text;
  }

  TOPFSystem ps_{"Deletion"};
  TMSLine* msLine_ = nullptr;
  T3WXFormer* xf3_ = nullptr;
  TInterface* interface_ = nullptr;
};

class CaseDeletionTest : public ::testing::Test, public TDeletionCase {};

// One row per kind of object the case holds: the deletion's answer, then nothing in the
// case refers to the object (the checker walks every list; AddressSanitizer catches a
// reference to freed memory).
TEST_F(CaseDeletionTest, EveryKindLeavesNoReferenceBehind) {
  struct Row {
    const char* what;
    std::function<TKyObject*(TDeletionCase&)> pick;
    bool deleted;
  };
  const std::vector<Row> rows = {
      {"bus with generator, lines, DC line and hub", [](TDeletionCase& t) { return t.B(3); }, true},
      {"bus with load, shunt, points and regulated remotely", [](TDeletionCase& t) { return t.B(2); }, true},
      {"island slack bus 1", [](TDeletionCase& t) { return t.B(1); }, true},
      {"generator in groups, interface and hub", [](TDeletionCase& t) { return t.Gen(3); }, true},
      {"load", [](TDeletionCase& t) { return t.ps_.GetLoadByBusAndID(4, "1"); }, true},
      {"switched shunt", [](TDeletionCase& t) { return t.ps_.GetSwitchedShuntByBusAndID(2, "1"); }, true},
      {"branch named by the interface", [](TDeletionCase& t) { return t.ps_.FindBranch(2, 3, "1"); }, true},
      {"tie branch", [](TDeletionCase& t) { return t.ps_.FindBranch(3, 4, "1"); }, true},
      {"section of the multi-section line", [](TDeletionCase& t) { return t.ps_.FindBranch(5, 7, "2"); }, true},
      {"winding", [](TDeletionCase& t) { return t.xf3_->GetPrimary(); }, true},
      {"transformer control data", [](TDeletionCase& t) {
         TTRLine* b = t.ps_.FindBranch(1, 2, "1");
         b->SetIsTransformer(true);
         return static_cast<TKyObject*>(b->XFData());
       }, false},
      {"DC line", [](TDeletionCase& t) { return t.ps_.GetDCLine(1); }, true},
      {"multi-terminal record", [](TDeletionCase& t) { return t.ps_.MTDCRecords().GetItem(0); }, true},
      {"multi-terminal converter", [](TDeletionCase& t) {
         return t.ps_.MTDCRecords().GetItem(0)->Converters().GetItem(0); }, true},
      {"multi-terminal DC bus", [](TDeletionCase& t) {
         return t.ps_.MTDCRecords().GetItem(0)->Buses().GetItem(1); }, true},
      {"multi-section line", [](TDeletionCase& t) { return t.msLine_; }, true},
      {"three-winding transformer", [](TDeletionCase& t) { return t.xf3_; }, true},
      {"area with members", [](TDeletionCase& t) { return t.ps_.GetAreaByNumber(1); }, false},
      {"substation", [](TDeletionCase& t) { return t.ps_.GetSubstation(0); }, true},
      {"super area", [](TDeletionCase& t) { return t.ps_.GetSuperArea(0); }, true},
      {"interface", [](TDeletionCase& t) { return t.interface_; }, true},
      {"interface element", [](TDeletionCase& t) { return t.interface_->GetElement(0); }, true},
      {"injection group in a direction", [](TDeletionCase& t) {
         return t.ps_.FindInjectionGroupByName("Outer"); }, true},
      {"participation point", [](TDeletionCase& t) {
         return t.ps_.FindInjectionGroupByName("Outer")->Points().front().get(); }, true},
      {"direction", [](TDeletionCase& t) { return t.ps_.GetDirection(0); }, true},
      {"FACTS device", [](TDeletionCase& t) { return t.ps_.FactsDevices().front().get(); }, true},
      {"empty zone", [](TDeletionCase& t) { return t.ps_.AddZone(nullptr, 77, false, "Empty"); }, true},
      {"owner of a bus (stays)", [](TDeletionCase& t) { return t.ps_.GetOwnerByNumber(5); }, false},
      {"owner of nothing", [](TDeletionCase& t) { return t.ps_.FindOrAddOwner(6); }, true},
      {"limit set", [](TDeletionCase& t) { return t.ps_.AddDefaultLimitSet("Summer"); }, true},
      {"MW transaction", [](TDeletionCase& t) {
         return t.ps_.NewMWTransaction(t.ps_.GetAreaByNumber(1), t.ps_.GetAreaByNumber(2), 0.5F); }, true},
      {"study transaction", [](TDeletionCase& t) {
         return t.ps_.GetAreaByNumber(1)->AddStudyTransaction(t.ps_.GetAreaByNumber(2), "1", 0.25, false); }, true},
      {"correction table", [](TDeletionCase& t) {
         return t.ps_.XFCorrections().Add(std::make_unique<TXFCorrection>(&t.ps_, "T", 4)); }, true},
      {"nomogram", [](TDeletionCase& t) {
         return t.ps_.AddNomogram(std::make_unique<TNomogram>("Limit", &t.ps_)); }, true},
      {"multi-terminal DC line", [](TDeletionCase& t) {
         return t.ps_.MTDCRecords().GetItem(0)->Lines().GetItem(0); }, true},
      {"line shunt", [](TDeletionCase& t) {
         return SetLineShunt(*t.ps_.FindBranch(1, 2, "1"), "1", true, 1, 0.1F, 0.0F); }, true},
      {"bus hub", [](TDeletionCase& t) { return t.ps_.BusHubs().GetHub(0); }, false},
      {"generator bid point", [](TDeletionCase& t) {
         TGen* gen = t.Gen(1);
         gen->BidCurve() = new TGenBid(gen, 0.1F, 10, new TGenBid(gen, 0.5F, 20, nullptr));
         return static_cast<TKyObject*>(gen->GetBidCurve()); }, true},
      {"tie line record", [](TDeletionCase& t) {
         t.ps_.EnsureGroupsLinked();
         return static_cast<TKyObject*>(t.ps_.GetAreaByNumber(1)->TieLines().front().get()); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto fresh = std::make_unique<TDeletionCase>();
    TKyObject* object = row.pick(*fresh);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(fresh->ps_.DeleteObject(object), row.deleted);
    EXPECT_EQ(Problems(CheckCaseInvariants(fresh->ps_)), "");
    // The case still answers every question about what is left.
    fresh->ps_.DetermineIslands(true, true);
    EXPECT_EQ(Problems(CheckCaseInvariants(fresh->ps_)), "");
  }
}

TEST_F(CaseDeletionTest, DeletedBusLeavesItsRegulatorsAndIslandsSound) {
  ASSERT_TRUE(ps_.DeleteObject(B(2)));
  // The generator that regulated bus 2 regulates its own bus.
  EXPECT_EQ(Gen(1)->GetRegBus(), B(1));
  // The slack bus of an island: the island keeps its type and has no slack.
  TBus* slack = nullptr;
  TIsland* island = nullptr;
  for (TIsland* i = ps_.FirstIsland(); i && !slack; i = i->NextIsland)
    if (i->SlackBus) {
      island = i;
      slack = i->SlackBus;
    }
  ASSERT_NE(slack, nullptr);
  const std::int16_t type = slack->GetBusType();
  ASSERT_TRUE(ps_.DeleteObject(slack));
  EXPECT_EQ(island->SlackBus, nullptr);
  EXPECT_EQ(island->SlackBusOrigType, type);
  for (const TIsland* i = ps_.FirstIsland(); i; i = i->NextIsland)
    for (const TBus* bus : i->Buses) EXPECT_NE(bus->GetBusNum(), 2);
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(CaseDeletionTest, AnAreaThatIsADirectionsSourceGoes) {
  TArea* empty = ps_.AddArea(nullptr, 9, 0, 0, nullptr, 0, "Nine");
  TDirection* direction = ps_.AddDirection(
      std::make_unique<TDirection>("Nine to 2", &ps_, true, ps_.GetAreaByNumber(2), empty, 2));
  ASSERT_TRUE(ps_.DeleteObject(empty));
  EXPECT_EQ(direction->GetSource(), nullptr);
  EXPECT_EQ(direction->GetSink(), ps_.GetAreaByNumber(2));
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
}

TEST_F(CaseDeletionTest, PendingReferencesAndTheAreaZoneFilter) {
  // Group Outer holds an unlinked generator point; no interface element is unlinked.
  EXPECT_TRUE(ps_.HasPendingReferences(nullptr));
  EXPECT_TRUE(ps_.HasPendingReferences(&TInjectionGroup::StaticClass()));
  EXPECT_FALSE(ps_.HasPendingReferences(&TInterface::StaticClass()));
  EXPECT_FALSE(ps_.IsAreaZoneFilterInForce());
  ps_.GetAreaByNumber(2)->SetFilterIncluded(false);
  EXPECT_TRUE(ps_.IsAreaZoneFilterInForce());
  // Objects in use: the interface names generator 3; an unnamed load is not referenced.
  EXPECT_TRUE(ps_.IsObjectReferenced(Gen(3)));
  EXPECT_FALSE(ps_.IsObjectReferenced(ps_.GetLoadByBusAndID(2, "1")));
}

// Contingency actions take part in the reference questions: an action on a branch makes the
// branch referenced; deleting the branch leaves the action unlinked, a pending reference of
// the contingency records alone, and a branch made again between the buses links it.
TEST_F(CaseDeletionTest, ContingencyActionsAreReferencesAndPendingOnes) {
  TTRLine* branch = ps_.FindBranch(1, 2, "1");
  ps_.CTGSet().AddBranchOutage("Line 1-2", *branch);
  EXPECT_TRUE(ps_.IsObjectReferenced(branch));
  EXPECT_FALSE(ps_.HasPendingReferences(&TCtgRec::StaticClass()));
  ASSERT_TRUE(ps_.DeleteObject(branch));
  EXPECT_TRUE(ps_.HasPendingReferences(&TCtgRec::StaticClass()));
  EXPECT_FALSE(ps_.HasPendingReferences(&TInterface::StaticClass()));
  TTRLine* again = test::AddTestLine(ps_, B(1), B(2), 0.1);
  ps_.LinkPendingReferences(again, &TCtgRec::StaticClass());
  EXPECT_FALSE(ps_.HasPendingReferences(&TCtgRec::StaticClass()));
  EXPECT_TRUE(ps_.IsObjectReferenced(again));
}

TEST_F(CaseDeletionTest, NetworkElementsAreDeletedInEditModeOnly) {
  TGen* gen = Gen(5);
  SetRunMode(true);
  EXPECT_FALSE(ps_.DeleteObject(gen));
  EXPECT_EQ(Gen(5), gen);
  SetRunMode(false);
  ps_.SetModified(false);
  EXPECT_TRUE(ps_.DeleteObject(gen));
  EXPECT_EQ(Gen(5), nullptr);
  EXPECT_TRUE(ps_.GetModified());
  EXPECT_FALSE(ps_.DeleteObject(nullptr));
}

TEST_F(CaseDeletionTest, ListsGoBusesFirstAndKeepOnlyWhatIsLeft) {
  // A bus and a branch from it: both go, neither stays in the list.
  std::vector<TKyObject*> list{ps_.FindBranch(3, 4, "1"), B(3), ps_.FindBranch(1, 2, "1")};
  ps_.DeleteObjectList(list);
  EXPECT_EQ(B(3), nullptr);
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list.front(), ps_.FindBranch(1, 2, "1"));
  // The primary bus of a three-winding transformer takes the star bus with it.
  std::vector<TKyObject*> primary{B(8)};
  ps_.DeleteObjectList(primary);
  EXPECT_EQ(B(8), nullptr);
  EXPECT_EQ(B(10), nullptr);
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
}

TEST_F(CaseDeletionTest, EveryBranchDeletedOneByOneThroughTheModel) {
  // As the script command does: the model's list step first (a winding takes its
  // transformer and the other winding with it), then each object left.
  TKyGenericDataModel* model = &ps_;
  std::optional<std::vector<TKyObject*>> list = model->GetFilteredObjectList(TTRLine::StaticClass(), 0, nullptr);
  ASSERT_TRUE(list.has_value());
  model->DeleteObjectList(*list);
  for (TKyObject* object : *list) EXPECT_TRUE(model->DeleteObject(object));
  EXPECT_EQ(ps_.FirstBranch(), nullptr);
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
}

TEST_F(CaseDeletionTest, CompositeBranchesGoWithTheirParts) {
  // Without a tertiary: both windings and the star bus go.
  ASSERT_TRUE(ps_.DeleteObject(xf3_));
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);
  EXPECT_EQ(B(10), nullptr);
  EXPECT_EQ(ps_.FindBranch(8, 10, "1"), nullptr);
  EXPECT_EQ(ps_.FindBranch(9, 10, "1"), nullptr);
  EXPECT_NE(B(9), nullptr);
  // A multi-section line with its parts: sections and dummy bus.
  ASSERT_TRUE(ps_.DeleteObjectWithParts(msLine_));
  EXPECT_EQ(ps_.MSLineCount(), 0);
  EXPECT_EQ(B(7), nullptr);
  EXPECT_EQ(ps_.FindBranch(7, 6, "2"), nullptr);
  // A multi-section line that is not the case's is not deleted.
  TMSLine stray(&ps_, nullptr, "9", "Stray");
  EXPECT_FALSE(ps_.DeleteMSLine(&stray));
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
}

TEST_F(CaseDeletionTest, CapabilityCurveLosesItsLastPoint) {
  TGen* gen = Gen(5);
  gen->EnsureCapabilityCurve();
  gen->GetCapabilityCurve()->AddPoint(gen, 0.5F, -0.2F, 0.2F);
  gen->SetUseCapCurve(true);
  while (gen->GetCapabilityCurve() && !gen->GetCapabilityCurve()->Empty()) {
    EXPECT_TRUE(gen->GetUseCapCurve());
    ASSERT_TRUE(ps_.DeleteObject(gen->GetCapabilityCurve()->GetItem(0)));
  }
  EXPECT_EQ(gen->GetCapabilityCurve(), nullptr);
  EXPECT_FALSE(gen->GetUseCapCurve());
}

TEST_F(CaseDeletionTest, BusTableEdits) {
  // A bus numbered below all others goes to slot 1 and every slot is renumbered.
  TBus* first = test::AddTestBus(ps_, 0);
  EXPECT_EQ(first->GetTableIndex(), 1);
  EXPECT_EQ(B(10)->GetTableIndex(), ps_.BusCount());
  // Renumbering moves the bus to its new slot; a name that differs only in case or blanks
  // leaves the name.
  const std::string same = " b0 ";
  ps_.RenumberBus(first, 20, &same);
  EXPECT_EQ(ps_.GetBus(ps_.BusCount()), first);
  EXPECT_EQ(first->GetName(), "B0");
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
  EXPECT_TRUE(TPowerSystem::IsBusBare(first));
  EXPECT_FALSE(TPowerSystem::IsBusBare(B(1)));
  // Deleting a bus marks the far buses of its branches.
  B(4)->SetDeviceChangedMark(false);
  ps_.DeleteBus(B(5));
  EXPECT_TRUE(B(4)->GetDeviceChangedMark());
  EXPECT_EQ(ps_.GetGenByBusAndID(5, "1"), nullptr);
  EXPECT_EQ(Problems(CheckCaseInvariants(ps_)), "");
}

TEST_F(CaseDeletionTest, SwitchedShuntNavigationCrossesBuses) {
  TBus* five = B(5);
  std::array<float, 10> blocks{};
  std::array<std::int16_t, 10> steps{};
  for (const char* id : {"1", "2"})
    TSwitchedShuntList(*five).AddShunt(new TSwitchedSHunt(five, five, 1, 0, 1, 0.0F, 0.0F, 0.25F, blocks,
                                                          steps, false, id, 0, 0.0F, 0.0F, 0.0F));
  int slot = 0;
  std::string id;
  ps_.NextSwitchedShunt(slot, id);
  EXPECT_EQ(slot, B(2)->GetTableIndex());
  ps_.NextSwitchedShunt(slot, id);
  EXPECT_EQ(slot, five->GetTableIndex());
  EXPECT_EQ(NormalizeDeviceID(id), "1");
  ps_.NextSwitchedShunt(slot, id);
  EXPECT_EQ(NormalizeDeviceID(id), "2");
  ps_.PreviousSwitchedShunt(slot, id);
  EXPECT_EQ(NormalizeDeviceID(id), "1");
  ps_.PreviousSwitchedShunt(slot, id);
  EXPECT_EQ(slot, B(2)->GetTableIndex());
}

}  // namespace case_deletion_test
}  // namespace ky
