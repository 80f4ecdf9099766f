// The two-terminal DC line record: stored forms, identity, filters, linked objects, copies
// and the topology moves.
#include <string>

#include <gtest/gtest.h>

#include "network/buses/Gen.h"
#include "network/dc/CrossRefList.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"

namespace ky {
namespace {

using test::DCCaseTest;

class DCLineTest : public DCCaseTest {};

TEST_F(DCLineTest, StoredFormsKeepTheirRules) {
  TDCLine* line = Line(Bus(1), Bus(2));
  struct Row {
    const char* what;
    double entered;
    double expected;
    void (*set)(TDCLine&, double);
    double (*get)(const TDCLine&);
  };
  const Row rows[] = {
      {"resistance 0 reads 1e-7", 0.0, 1e-7,
       [](TDCLine& l, double v) { l.SetResistance(v); },
       [](const TDCLine& l) { return l.GetResistance(); }},
      {"resistance -1e-8 becomes 1e-7", -1e-8, 1e-7,
       [](TDCLine& l, double v) { l.SetResistance(v); },
       [](const TDCLine& l) { return l.GetResistance(); }},
      {"ratio 0.005 becomes 1", 0.005, 1.0,
       [](TDCLine& l, double v) { l.SetRatio(KyDCRectifier, v); },
       [](const TDCLine& l) { return l.GetRatio(KyDCRectifier); }},
      {"inverter ratio 0.8 stays", 0.8, 0.8,
       [](TDCLine& l, double v) { l.SetRatio(KyDCInverter, v); },
       [](const TDCLine& l) { return l.GetRatio(KyDCInverter); }},
  };
  for (const Row& row : rows) {
    row.set(*line, row.entered);
    EXPECT_NEAR(row.get(*line), row.expected, 1e-7) << row.what;
  }

  // A tap base of 1.05: 1.10 is stored as 1.05 and read back as 1.10.
  line->SetTapBase(KyDCRectifier, 1.05);
  line->SetTap(KyDCRectifier, 1.10);
  EXPECT_NEAR(line->GetStoredTap(KyDCRectifier), 1.05, 1e-6);
  EXPECT_NEAR(line->GetTap(KyDCRectifier), 1.10, 1e-6);
  // The inverter keeps its own base.
  EXPECT_NEAR(line->GetStoredTap(KyDCInverter), line->GetTap(KyDCInverter), 1e-7);
}

TEST_F(DCLineTest, SignedSetpointFollowsModeAndMeasuredEnd) {
  TDCLine* line = Line(Bus(1), Bus(2));
  line->SetSignedSetpoint(-300);  // an inverter order
  EXPECT_FALSE(line->GetSetpointAtRectifier());
  EXPECT_DOUBLE_EQ(line->GetSetpointMag(), 300);
  EXPECT_DOUBLE_EQ(line->GetSignedSetpoint(), -300);
  line->SetMode(KyDCLineModeCurrent);
  EXPECT_DOUBLE_EQ(line->GetSignedSetpoint(), 300);

  // A current-mode source leaves the copy measured at the rectifier.
  TDCLine* copy = Line(Bus(3), Bus(4));
  copy->AssignData(*line);
  EXPECT_TRUE(copy->GetSetpointAtRectifier());
  EXPECT_EQ(copy->GetName(), "DC Line 1");  // the name is not copied
  EXPECT_DOUBLE_EQ(copy->GetResistance(), line->GetResistance());

  std::string text = "unchanged";
  TDCLine::ModeText(KyDCLineModeCurrent, text);
  EXPECT_EQ(text, "Current (Amps)");
  TDCLine::ModeText(7, text);
  EXPECT_EQ(text, "Current (Amps)");
}

TEST_F(DCLineTest, InServiceNeedsClosedLineAndConnectedTerminals) {
  TBus* inverter = Bus(2);
  TDCLine* line = Line(Bus(1), inverter);
  EXPECT_TRUE(line->IsInService());
  inverter->SetDisconnectedState();
  EXPECT_TRUE(line->IsClosed());
  EXPECT_FALSE(line->IsInService());
  std::string reason;
  EXPECT_EQ(line->CheckValidity(0, 0, 0, reason), 1);  // closed: valid
  line->SetOpen();
  EXPECT_EQ(line->CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "DC line is not in-service");
}

TEST_F(DCLineTest, IdentityFarBusAndOrdering) {
  TBus* b5 = Bus(5);
  TBus* b3 = Bus(3);
  TDCLine* line = Line(b5, b3, 'A');
  EXPECT_EQ(line->whoAmI(1, 0), "Rec: 5; Inv : 3 CKT A");
  EXPECT_EQ(line->whoAmI(-1, 0), line->whoAmI(1, 0));
  EXPECT_EQ(line->GetFarBus(b5), b3);
  EXPECT_EQ(line->GetFarBus(b3), b5);
  EXPECT_EQ(line->GetFarBus(Bus(9)), nullptr);
  EXPECT_EQ(line->GetTerminalIndex(b5), KyDCRectifier);
  EXPECT_EQ(line->GetTerminalIndex(b3), KyDCInverter);
  EXPECT_EQ(line->objectName(), "DCTransmissionLine");

  // Lower terminal number, higher, then circuit.
  TDCLine* other = Line(Bus(2), b5, 'B');
  TDCLine* same = Line(b3, b5, 'B');
  EXPECT_EQ(other->CompareTo(*line), -1);
  EXPECT_EQ(line->CompareTo(*same), -1);
  EXPECT_EQ(same->CompareTo(*line), 1);

  // Rule 1 needs both terminals external, rule 2 either.
  b5->SetExternal(true);
  EXPECT_TRUE(line->MeetsExternalRule(0));
  EXPECT_FALSE(line->MeetsExternalRule(1));
  EXPECT_TRUE(line->MeetsExternalRule(2));
}

TEST_F(DCLineTest, FiltersAndLinkedObjectsGoThroughTheTerminals) {
  TBus* r = Bus(1, 1);
  TBus* i = Bus(2, 2);
  TGen* gen = test::AddTestGen(ps_, i, "1", 0.5F);
  TDCLine* line = Line(r, i);

  EXPECT_TRUE(line->MeetsFilter(r, true));
  EXPECT_TRUE(line->MeetsFilter(gen, true));
  EXPECT_TRUE(line->MeetsFilter(ps_.GetAreaByNumber(2), true));
  EXPECT_FALSE(line->MeetsFilter(Bus(3), true));

  std::vector<TKyObject*> objects;
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, objects), 2);
  EXPECT_EQ(objects, (std::vector<TKyObject*>{r, i}));
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, objects), 2);
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr, objects), 1);
  EXPECT_EQ(objects.front(), gen);

  // A terminal missing: nothing met, nothing linked.
  line->SetTerminals(r, nullptr);
  EXPECT_FALSE(line->MeetsFilter(r, true));
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, objects), 0);
  line->SetTerminals(r, i);

  // Either end passes the area filter; with the switch off both must.
  ps_.GetAreaByNumber(2)->SetFilterIncluded(false);
  EXPECT_TRUE(line->MeetsAreaZoneFilter());
  BranchAreaZoneEitherEnd = false;
  EXPECT_FALSE(line->MeetsAreaZoneFilter());
  BranchAreaZoneEitherEnd = true;
}

TEST_F(DCLineTest, MovesToPrimaryBusesAndBack) {
  TBus* r = Bus(1);
  TBus* i = Bus(2);
  TBus* primary = Bus(3);
  TDCLine* line = Line(r, i);

  // Only the rectifier is consolidated: the inverter stays.
  r->SetRepresentativeBus(primary);
  line->MoveToPrimaryBuses(true, 2);
  EXPECT_EQ(line->GetRectifierBus(), primary);
  EXPECT_EQ(line->GetInverterBus(), i);
  EXPECT_EQ(line->GetOriginalRectifierBus(), r);
  EXPECT_EQ(line->GetOriginalInverterBus(), nullptr);
  EXPECT_NE(primary->FindDCLine(i, ""), nullptr);
  EXPECT_EQ(r->FindDCLine(i, ""), nullptr);
  EXPECT_EQ(i->FindDCLine(primary, ""), line);

  // Without a remembered inverter nothing is restored.
  line->RestoreOriginalBuses(2);
  EXPECT_EQ(line->GetRectifierBus(), primary);

  line->RememberTerminals();
  line->SetCircuitID('7');
  line->RestoreOriginalBuses(2);
  EXPECT_EQ(line->GetCircuitID(), '1');
  r->SetRepresentativeBus(r);
}

TEST(DCCrossRefListTest, LooksUpBothWaysAndAnswersNoneForMissingKeys) {
  TCrossRefList list;
  list.Add(7, 1);
  list.Add(3, 2);
  list.Add(7, 9);  // a second entry of the same original
  EXPECT_EQ(list.NewFromOriginal(7), 1);
  EXPECT_EQ(list.OriginalFromNew(2), 3);
  EXPECT_EQ(list.NewFromOriginal(12), std::nullopt);
  EXPECT_EQ(list.OriginalFromNew(5), std::nullopt);
}

}  // namespace
}  // namespace ky
