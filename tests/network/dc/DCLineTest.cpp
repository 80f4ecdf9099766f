// The two-terminal DC line record: stored forms, identity, filters, linked objects, copies
// and the topology moves.
#include <string>

#include <gtest/gtest.h>

#include "network/buses/Gen.h"
#include "network/dc/CrossRefList.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"

namespace ky {
namespace dc_line_test {

using test::DCCaseTest;

// Checks a two-terminal DC line at three levels: bare lines with null buses for the setters, lines
// added to the fixture's case for what depends on terminals, and a separate cross reference list
// that needs no case. The value checks run from tables, with a new line for each row so that
// nothing carries over. Tests on a case share its buses between steps, so the order of the steps
// matters there, and one of them changes a global filter switch and sets it back.
class DCLineTest : public DCCaseTest {};

TEST_F(DCLineTest, StoredFormsKeepTheirRules) {
  struct Row {
    // The setter and getter are plain function pointers, so the lambdas in the table must not
    // capture; a value needed besides the entered one is written into the lambda.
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
      {"tap 1.10 over a base of 1.05 is stored as 1.05", 1.10, 1.05,
       [](TDCLine& l, double v) {
         // The stored 1.05 agrees with 1 + 1.10 - 1.05, an offset from the base. The quotient 1.10
         // / 1.05, about 1.0476, would miss it by far more than the tolerance of 1e-6.
         l.SetTapBase(KyDCRectifier, 1.05);
         l.SetTap(KyDCRectifier, v);
       },
       [](const TDCLine& l) { return l.GetStoredTap(KyDCRectifier); }},
      {"and read back as 1.10", 1.10, 1.10,
       [](TDCLine& l, double v) {
         l.SetTapBase(KyDCRectifier, 1.05);
         l.SetTap(KyDCRectifier, v);
       },
       [](const TDCLine& l) { return l.GetTap(KyDCRectifier); }},
      {"the inverter keeps its own base", 1.10, 1.10,
       [](TDCLine& l, double v) {
         // Only the rectifier gets a base here, so an inverter limit of 1.10 must be stored
         // unchanged; one base shared by both ends would store it as 1.05.
         l.SetTapBase(KyDCRectifier, 1.05);
         l.SetTapMax(KyDCInverter, v);
       },
       [](const TDCLine& l) { return l.GetStoredTapMax(KyDCInverter); }},
  };
  for (const Row& row : rows) {
    TDCLine line(nullptr, '1', nullptr);
    row.set(line, row.entered);
    EXPECT_NEAR(row.get(line), row.expected, 1e-6) << row.what;
  }
}

TEST_F(DCLineTest, SignedSetpointFollowsModeAndMeasuredEnd) {
  struct Row {
    std::uint8_t mode;
    double entered;  // signed
    bool atRectifier;
    double signedBack;
  };
  const Row rows[] = {
      {KyDCLineModePower, -300, false, -300},   // an inverter power order
      {KyDCLineModeCurrent, -300, false, 300},  // a current order is always positive
      {KyDCLineModePower, 300, true, 300},
      {KyDCLineModeBlocked, -300, false, -300},
  };
  for (const Row& row : rows) {
    TDCLine line(nullptr, '1', nullptr);
    line.SetMode(row.mode);
    // The signed number is split into a magnitude and an end: -300 gives 300 measured at the
    // inverter. Reading joins them again, except in current mode, where the inverter flag stays
    // but the result is +300.
    line.SetSignedSetpoint(row.entered);
    // The cast makes a failure print the mode as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(line.GetSetpointAtRectifier(), row.atRectifier) << int(row.mode) << row.entered;
    EXPECT_DOUBLE_EQ(line.GetSetpointMag(), 300);
    EXPECT_DOUBLE_EQ(line.GetSignedSetpoint(), row.signedBack) << int(row.mode) << row.entered;
  }

  // A current-mode source leaves the copy measured at the rectifier; the name stays.
  TDCLine* line = Line(Bus(1), Bus(2));
  line->SetMode(KyDCLineModeCurrent);
  line->SetSignedSetpoint(-300);
  line->SetName("Pacific");
  // The copy starts with 1000 ordered at the rectifier, so its flag is already true; what is
  // checked after AssignData is that the source's inverter flag does not come across.
  TDCLine* copy = Line(Bus(3), Bus(4));
  copy->AssignData(*line);
  EXPECT_TRUE(copy->GetSetpointAtRectifier());
  EXPECT_EQ(copy->GetName(), "DC Line 1");
  EXPECT_EQ(copy->GetMode(), KyDCLineModeCurrent);

  std::string text = "unchanged";
  TDCLine::ModeText(KyDCLineModeCurrent, text);
  EXPECT_EQ(text, "Current (Amps)");
  // An unknown mode leaves the caller's text alone, so the text of the preceding call is still
  // there.
  TDCLine::ModeText(7, text);
  EXPECT_EQ(text, "Current (Amps)");
}

TEST_F(DCLineTest, InServiceNeedsClosedLineAndConnectedTerminals) {
  struct Row {
    bool closed;
    bool inverterConnected;
    bool inService;
    int valid;
  };
  const Row rows[] = {{true, true, true, 1}, {true, false, false, 1}, {false, true, false, 0}};
  TBus* rectifier = Bus(1);
  for (const Row& row : rows) {
    // The row's index (the loop variable must be a reference for this) gives each row its own
    // inverter: bus 2, 3, then 4. A shared one would stay disconnected after the second row.
    TBus* inverter = Bus(2 + static_cast<int>(&row - rows));
    TDCLine* line = Line(rectifier, inverter);
    line->SetStatus(row.closed ? KyBranchStatusClosed : KyBranchStatusOpen);
    if (!row.inverterConnected) inverter->SetDisconnectedState();
    EXPECT_EQ(line->IsInService(), row.inService);
    std::string reason;
    // Validity follows the line's own status only: the second row is closed with a disconnected
    // inverter, so it is out of service and yet valid.
    EXPECT_EQ(line->CheckValidity(0, 0, 0, reason), row.valid);
    EXPECT_EQ(reason, row.valid ? "" : "DC line is not in-service");
  }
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
  // Terminals are compared sorted, not by role: 5 to 3 counts as 3, 5. So 2, 5 comes before 3, 5,
  // and the line from 3 to 5 ties on both numbers and is placed by circuit, A before B.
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
  // The return value is the number of objects found, and the rectifier's bus comes before the
  // inverter's.
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, objects), 2);
  EXPECT_EQ(objects, (std::vector<TKyObject*>{r, i}));
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, objects), 2);
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr, objects), 1);
  EXPECT_EQ(objects.front(), gen);

  // A terminal missing: nothing met, nothing linked.
  line->SetTerminals(r, nullptr);
  // Bus r is still the rectifier, but a line with one end missing meets no filter, not even that
  // of its remaining bus.
  EXPECT_FALSE(line->MeetsFilter(r, true));
  objects.clear();
  EXPECT_EQ(line->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, objects), 0);
  line->SetTerminals(r, i);

  // Either end passes the area filter; with the switch off both must.
  ps_.GetAreaByNumber(2)->SetFilterIncluded(false);
  EXPECT_TRUE(line->MeetsAreaZoneFilter());
  // This switch is a global that the fixture does not reset, so it must be true again before the
  // test ends.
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
  // Only an end that moved is remembered; null means that the inverter has no original.
  EXPECT_EQ(line->GetOriginalInverterBus(), nullptr);
  // The move also updates the buses' own line lists: the primary bus now finds the line, the old
  // rectifier does not, and the inverter finds it under its new far bus.
  EXPECT_NE(primary->FindDCLine(i, ""), nullptr);
  EXPECT_EQ(r->FindDCLine(i, ""), nullptr);
  EXPECT_EQ(i->FindDCLine(primary, ""), line);

  // Without a remembered inverter nothing is restored.
  line->RestoreOriginalBuses(2);
  EXPECT_EQ(line->GetRectifierBus(), primary);

  // Now both ends are remembered, so the restore goes ahead. The circuit is changed to 7 in
  // between to show that the restore brings back circuit 1 too.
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
  // The first entry added for a key wins, so 7 gives 1 and not the later 9.
  EXPECT_EQ(list.NewFromOriginal(7), 1);
  EXPECT_EQ(list.OriginalFromNew(2), 3);
  EXPECT_EQ(list.NewFromOriginal(12), std::nullopt);
  EXPECT_EQ(list.OriginalFromNew(5), std::nullopt);
}

}  // namespace dc_line_test
}  // namespace ky
