// What other tools ask of interfaces: involvement, external-system membership, sides,
// device weights, track limits, the measured branch list and the scaling of DC converters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/LimitTrack.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "support/OneObjectFilter.h"

namespace ky::test {
namespace interface_queries_test {

using InterfaceQueriesTest = InterfaceCaseTest;

TEST_F(InterfaceQueriesTest, InvolvementAndFilters) {
  TInterface* i = Add("Involves");
  i->AddElement(KyIntElemBranch, l23_, nullptr, false, true, 1.0F);
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  i->AddElement(KyIntElemInjGroup, group_, nullptr, false, false, 1.0F);
  // The branch, its terminals, devices there; the generator's bus and its branches.
  for (const TKyObject* o : std::vector<const TKyObject*>{l23_, B(2), B(3), gen_, B(1), l12_, l51_, group_})
    EXPECT_TRUE(i->InvolvesObject(o));
  // Neither the load nor branch 4-5 is named by an element or found at the buses listed above.
  EXPECT_FALSE(i->InvolvesObject(load_));
  EXPECT_FALSE(i->InvolvesObject(l45_));
  EXPECT_TRUE(i->TouchesBusGroup(Area(2)));
  EXPECT_FALSE(i->TouchesBusGroup(Area(3)));
  // An element's object meets the interface as a filter, others do not.
  EXPECT_TRUE(l23_->MeetsFilter(i, true));
  EXPECT_FALSE(l34_->MeetsFilter(i, true));
  EXPECT_TRUE(i->MeetsFilter(l23_, true));
  EXPECT_FALSE(i->MeetsFilter(l34_, true));
  // A filter of interfaces: an element meets it through an interface that names it.
  const TOneObjectFilter passesI(TInterface::StaticClass(), i);
  // The second filter passes an interface with no elements, so nothing can meet it through an
  // element.
  const TOneObjectFilter passesOther(TInterface::StaticClass(), Add("Other"));
  EXPECT_TRUE(l23_->MeetsFilter(&passesI, true));
  EXPECT_TRUE(gen_->MeetsFilter(&passesI, true));
  EXPECT_FALSE(l34_->MeetsFilter(&passesI, true));
  EXPECT_FALSE(l23_->MeetsFilter(&passesOther, true));
  // The related objects of a class, and the interfaces a list relates to a branch.
  std::vector<TKyObject*> linked;
  // The generator is named directly and also belongs to the injection group, yet it is counted
  // once.
  EXPECT_EQ(i->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr, linked), 1);
  // The branch acts as the filter here, and only the interface that names it comes back; "Other"
  // does not.
  const auto related = ps_.GetFilteredObjectList(TInterface::StaticClass(), KyFilterKindAll, l23_);
  ASSERT_TRUE(related.has_value());
  ASSERT_EQ(related->size(), 1U);
  EXPECT_EQ(related->front(), i);
}

// Whether the branch is added before the area pair, the mode asked for, and the expected answer.
struct TExternalRow {
  bool BranchFirst;
  int Mode;
  bool External;
};

TEST_F(InterfaceQueriesTest, ExternalSystemWhateverTheOrder) {
  // Modes 1 and 2 each run with the branch before and after the pair, so an answer that depended
  // on the last element seen would fail one of the two rows.
  for (const TExternalRow& row : {TExternalRow{true, 1, false}, TExternalRow{false, 1, false},
                                  TExternalRow{true, 2, true}, TExternalRow{false, 2, true},
                                  TExternalRow{true, 0, true}}) {
    TInterface* i = Add("External");
    // The name repeats in every pass, so the elements are cleared to leave only this row's two.
    i->ClearElements();
    if (row.BranchFirst) i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
    i->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
    if (!row.BranchFirst) i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
    // The mode 1 rows rest on this: one element outside the external system keeps the whole
    // interface outside it.
    ASSERT_FALSE(l12_->IsInExternalSystem(1));
    EXPECT_EQ(i->IsInExternalSystem(row.Mode), row.External) << row.Mode << row.BranchFirst;
  }
}

TEST_F(InterfaceQueriesTest, SidesTerminalsAndPairs) {
  TInterface* i = Add("Sides");
  // Measured to-from, so the near side is the to bus, 2, and the far side the from bus, 1.
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, false, 1.0F);
  std::vector<TBus*> nearList;
  std::vector<TBus*> farList;
  ASSERT_TRUE(i->GetSideBuses(nearList, farList));
  EXPECT_EQ(nearList, std::vector<TBus*>{B(2)});
  EXPECT_EQ(farList, std::vector<TBus*>{B(1)});
  EXPECT_TRUE(i->AllElementsAreBranches());
  EXPECT_DOUBLE_EQ(i->GetMaxTerminalKV(), 138.0);
  EXPECT_EQ(i->GetElementBusNumbers(), (std::set<int>{1, 2}));
  TInterface* pair = Add("Pair");
  pair->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
  std::uint8_t type = 0;
  TBusGroup* first = nullptr;
  TBusGroup* second = nullptr;
  // Answers true because the single element is a pair of groups, which are returned in the order
  // they were added.
  ASSERT_TRUE(pair->GetSingleGroupPair(type, first, second));
  EXPECT_EQ(second, Area(2));
  EXPECT_EQ(pair->GetAreaPairText(), "1-2");
  // The pair is found even when asked for in the opposite order.
  EXPECT_TRUE(pair->HasGroupPair(Area(2), Area(1)));
  EXPECT_FALSE(pair->AllElementsAreBranches());
  // No element is a branch, so there is no terminal voltage to compare and the starting value
  // -9999.9 comes back.
  EXPECT_DOUBLE_EQ(pair->GetMaxTerminalKV(), -9999.9);
  EXPECT_EQ(i->GetAreaPairText(), "N/A");
  TBus* at = nullptr;
  // Branch 2-3 is a tie of the pair, and the end returned is bus 2, on the side of the first area.
  // Branch 3-4 does not join the two areas.
  EXPECT_TRUE(pair->FindBranchEnd(l23_, &at));
  EXPECT_EQ(at, B(2));
  EXPECT_FALSE(pair->FindBranchEnd(l34_, &at));
}

TEST_F(InterfaceQueriesTest, WeightsOfDevices) {
  TInterface* i = Add("Weights");
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 0.5F);
  i->AddElement(KyIntElemInjGroup, group_, nullptr, false, false, 1.0F);
  double weight = 0;
  ASSERT_TRUE(i->GetGenWeight(gen_, nullptr, weight));
  // The generator counts directly with 0.5 and through the group with 1.0, giving 1.5. Naming the
  // group in the next call leaves only the group's part.
  EXPECT_DOUBLE_EQ(weight, 1.5);
  ASSERT_TRUE(i->GetGenWeight(gen_, group_, weight));
  EXPECT_DOUBLE_EQ(weight, 1.0);
  EXPECT_FALSE(i->GetLoadWeight(load_, nullptr, weight));
  // The weight still held 1.0 from the call before, so this shows that a failed lookup resets it
  // to zero.
  EXPECT_DOUBLE_EQ(weight, 0.0);
}

TEST_F(InterfaceQueriesTest, TrackLimitsOfAPVCurve) {
  // A generator at zero leaves the offset as the whole flow, so x / 100 per unit is x MW against
  // the limit of 120 MW.
  gen_->SetMW(0);
  TInterface* i = Add("Track");
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  i->SetLimit(1, 1.2);
  i->InitTrackLimits(KyTrackLimitsPV);
  // Traced upward: the interface reaches its limit at x = 120.
  for (const double x : {90.0, 100.0, 110.0, 120.0, 130.0}) {
    i->SetFlowOffset(x / 100.0);
    i->RecordTrackLimitState(KyTrackLimitsPV, true, x);
  }
  const TLimitTrack* r = i->GetTrackLimitStates(KyTrackLimitsPV);
  ASSERT_NE(r, nullptr);
  // A point is stored only when the state changes: 90 starts state 2 and 120 starts state 3. The
  // points at 100, 110 and 130 add nothing, and reaching the limit exactly already counts as being
  // at it.
  EXPECT_EQ(r->States(), (std::vector<std::uint8_t>{2, 3}));
  EXPECT_EQ(r->Parameters(), (std::vector<float>{90.0F, 120.0F}));
  EXPECT_EQ(i->GetTrackLimitText(KyTrackLimitsPV, 130), "At Max");
  EXPECT_EQ(i->GetTrackLimitText(KyTrackLimitsPV, 100), "Within Range");
  // Before the first point the first state holds.
  EXPECT_EQ(i->GetTrackLimitText(KyTrackLimitsPV, 50), "Within Range");
  // The PV track field shows the state at each curve point of the last run, by location.
  using interfacefield::fPVTrackLimits2;
  using interfacefield::fQVTrackLimits2;
  // Shared by all interfaces and read by the field, whose locations count the points from 1. The
  // values are 100 and 130, so location 3 has no point and is blank. The QV field is blank because
  // no QV states were recorded.
  PVRunParameters() = {100.0F, 130.0F};
  EXPECT_EQ(i->SGGetField(fPVTrackLimits2, 1, 0, 0), "Within Range");
  EXPECT_EQ(i->SGGetField(fPVTrackLimits2, 2, 0, 0), "At Max");
  EXPECT_EQ(i->SGGetField(fPVTrackLimits2, 3, 0, 0), "");
  EXPECT_EQ(i->SGGetField(fQVTrackLimits2, 1, 0, 0), "");
  // Emptied so that the points do not carry over into other tests.
  PVRunParameters().clear();
  EXPECT_TRUE(i->HasTrackLimitStates(KyTrackLimitsPV, true));
  EXPECT_EQ(i->GetTrackLimitStates(KyTrackLimitsQV), nullptr);
  i->ClearTrackLimits(KyTrackLimitsPV);
  EXPECT_FALSE(i->HasTrackLimitStates(KyTrackLimitsPV, false));
}

TEST_F(InterfaceQueriesTest, MeasuredBranches) {
  TInterface* i = Add("Branches");
  i->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
  // The same two areas in the opposite order find the same tie again. The list keeps duplicates,
  // so branch 2-3 appears twice, while the branch-open and generator elements add none.
  i->AddElement(KyIntElemArea, Area(2), Area(1), false, false, 1.0F);
  i->AddElement(KyIntElemBranchOpen, l12_, nullptr, false, true, 1.0F);
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  std::vector<TTRLine*> list;
  i->GetBranches(list);
  EXPECT_EQ(list, (std::vector<TTRLine*>{l23_, l23_}));
  // A self-nesting interface lists only its own branches.
  TInterface* self = Add("Self");
  self->AddElement(KyIntElemBranch, l34_, nullptr, false, true, 1.0F);
  // An interface that contains itself must not make the listing recurse without end or repeat its
  // own branch.
  self->AddElement(KyIntElemInterface, self, nullptr, false, true, 1.0F);
  list.clear();
  self->GetBranches(list);
  EXPECT_EQ(list, std::vector<TTRLine*>{l34_});
  // Elements are told apart by identity, so one that belongs to another interface is not found.
  EXPECT_TRUE(i->HasElement(i->GetElement(0)));
  EXPECT_FALSE(i->HasElement(self->GetElement(0)));
}

TEST_F(InterfaceQueriesTest, DCConvertersAtTheBranchesScaleOnce) {
  // A record with converters at buses 1 and 2; another whose converters sit at 4 and 5.
  TMultiTerminalDC* record = AddRecord(ps_, KyMTDCModePower, 2, 1);
  AddDCBus(*record, 1, B(1));
  AddDCBus(*record, 2, B(2));
  TMTDCConverter* rectifier = AddConverter(*record, ConverterData(B(1), KyMTDCRectifier, 100));
  TMTDCConverterData inverter = ConverterData(B(2), KyMTDCInverter, 500);
  inverter.ScheduledVoltage = 500;
  AddConverter(*record, inverter);
  AddDCLink(*record, 1, 2, 10);
  TMultiTerminalDC* other = AddRecord(ps_, KyMTDCModeCurrent, 5, 2);
  AddDCBus(*other, 1, B(4));
  AddDCBus(*other, 2, B(5));
  // Neither branch of the interface ends at bus 4, so this converter has to keep its setpoint of
  // 80.
  TMTDCConverter* away = AddConverter(*other, ConverterData(B(4), KyMTDCRectifier, 80));
  TInterface* i = Add("DC");
  // Two branches that both end at bus 1's converter.
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  // Both branches reach the rectifier at bus 1. Scaling once per branch would give 400 instead of
  // 200.
  i->AddElement(KyIntElemBranch, l51_, nullptr, false, true, 1.0F);
  // The kind is matched without regard to case or outer spaces: "AC" leaves the converters alone,
  // and " dc " scales them.
  i->ScaleDCConverters("AC", 2.0);
  EXPECT_DOUBLE_EQ(rectifier->GetSetpoint(false), 100.0);
  i->ScaleDCConverters(" dc ", 2.0);
  EXPECT_DOUBLE_EQ(rectifier->GetSetpoint(true), 200.0);
  EXPECT_EQ(record->GetMode(), KyMTDCModePower);
  EXPECT_DOUBLE_EQ(away->GetSetpoint(true), 80.0);
  EXPECT_EQ(other->GetMode(), KyMTDCModeCurrent);
}

}  // namespace interface_queries_test
}  // namespace ky::test
