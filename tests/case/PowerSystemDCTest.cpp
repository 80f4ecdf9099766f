// The case's DC lines and multi-terminal DC records, and what buses and groups take from
// them: look-ups, the table and its capacity, terminal moves, connection and tie lists,
// flows at buses and in interchange.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "network/buses/BusFieldTypes.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace power_system_dc_test {

class PowerSystemDCTest : public test::DCCaseTest {};

// The case ignores the direction in which the two buses are given, trims blanks from the circuit
// and takes an empty circuit to mean the first line in the table.
TEST_F(PowerSystemDCTest, FindsLinesInEitherDirectionByCircuit) {
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TDCLine* first = Line(b1, b2, '1');
  TDCLine* second = Line(b2, b1, '2');
  struct Row {
    int rectifier;
    int inverter;
    const char* id;
    TDCLine* expected;
  };
  const Row rows[] = {{1, 2, "1", first},  {2, 1, "1", first},  {1, 2, "2", second},
                      {2, 1, " 2 ", second}, {1, 2, "", first},  {1, 2, "3", nullptr},
                      {1, 3, "", nullptr}};
  for (const Row& row : rows)
    EXPECT_EQ(ps_.FindDCLine(row.rectifier, row.inverter, row.id), row.expected)
        << row.rectifier << " " << row.inverter << " '" << row.id << "'";
  // Table positions count from 1, which leaves 0 free to mean no line.
  EXPECT_EQ(ps_.GetDCLineIndex(second), 2);
  EXPECT_EQ(ps_.GetDCLineIndex(nullptr), 0);

  // The buses find them too (a DC line goes in front of the records to its far bus), and
  // choose the next free circuit.
  EXPECT_EQ(b1->FindDCLine(b2, "1"), first);
  // With an empty circuit the bus answers with the line added last, while the case answers with
  // the first one.
  EXPECT_EQ(b1->FindDCLine(b2, ""), second);
  EXPECT_EQ(b1->GetUniqueDCCircuitID(b2), '3');
  EXPECT_EQ(b1->GetUniqueDCCircuitID(Bus(3)), '1');
  EXPECT_EQ(ps_.GetFreeDCCircuitID(b2, b1, nullptr), '3');
  // A line handed in as the last argument does not block its own circuit, so 1 counts as free
  // again.
  EXPECT_EQ(ps_.GetFreeDCCircuitID(b2, b1, first), '1');

  second->SetGEBusName(KyDCInverter, "Conv2");
  // Starts as true so that the call must change it: the name belongs to the inverter end. The
  // search also ignores upper and lower case.
  bool isRectifier = true;
  EXPECT_EQ(ps_.FindDCLineByGEBusName("CONV2", isRectifier), second);
  EXPECT_FALSE(isRectifier);
}

TEST_F(PowerSystemDCTest, DeletingPacksTheTable) {
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TDCLine* lines[] = {Line(b1, b2, '1'), Line(b1, b2, '2'), Line(b1, b2, '3')};
  // A line is deleted by pointer, or by its table position when the pointer is null.
  EXPECT_TRUE(ps_.DeleteDCLine(lines[0], 0));
  EXPECT_EQ(ps_.DCLineCount(), 2);
  // The lines behind the deleted one move up a place, so a position noted before a deletion may
  // mean another line afterwards.
  EXPECT_EQ(ps_.GetDCLine(1), lines[1]);
  EXPECT_EQ(ps_.GetDCLine(2), lines[2]);
  EXPECT_EQ(ps_.GetDCLine(3), nullptr);
  EXPECT_EQ(b1->CountConnectionsOfKind(KyConnectionDCLine, false), 2);
  // Position 2 is now the line with circuit 3. Positions 0 and 5 lie outside the table and are
  // refused without changing it.
  EXPECT_TRUE(ps_.DeleteDCLine(nullptr, 2));
  EXPECT_FALSE(ps_.DeleteDCLine(nullptr, 0));
  EXPECT_FALSE(ps_.DeleteDCLine(nullptr, 5));
  EXPECT_EQ(ps_.DCLineCount(), 1);
  EXPECT_EQ(b2->CountConnectionsOfKind(KyConnectionDCLine, false), 1);
}

TEST_F(PowerSystemDCTest, TheTableRefusesAFurtherLine) {
  TBus* hub = Bus(1);
  // Running from 2 to KyMaxDCLines + 1 adds exactly KyMaxDCLines lines. Each goes to a bus of its
  // own, so circuit 1 can be used throughout.
  for (int n = 2; n <= KyMaxDCLines + 1; ++n) ps_.AddDCLine(new TDCLine(hub, '1', Bus(n)), true);
  ASSERT_EQ(ps_.DCLineCount(), KyMaxDCLines);
  TBus* spare = Bus(KyMaxDCLines + 2);
  // The table itself refuses and logs it (the dialog tells a user before it comes here).
  EXPECT_EQ(ps_.AddDCLine(new TDCLine(hub, '1', spare), true), 0);
  EXPECT_EQ(log_.Count("KYS_Log_DCLineTableFull"), 1);
  EXPECT_EQ(ps_.DCLineCount(), KyMaxDCLines);
  EXPECT_EQ(spare->CountConnectionsOfKind(KyConnectionDCLine, false), 0);
}

TEST_F(PowerSystemDCTest, MovingTerminalsMovesConnectionsAndTies) {
  // Each bus lies in an area of its own, so every move of a terminal also changes which areas the
  // line ties.
  TBus* b1 = Bus(1, 1);
  TBus* b2 = Bus(2, 2);
  TBus* b3 = Bus(3, 3);
  TBus* b4 = Bus(4, 4);
  TDCLine* line = Line(b1, b2);
  // Searches the area's tie records for this line, so the checks do not depend on the order of the
  // records.
  auto tied = [&](int area) {
    for (const auto& tie : ps_.GetAreaByNumber(area)->TieLines())
      if (tie->GetObject() == line) return true;
    return false;
  };
  EXPECT_TRUE(tied(1));
  EXPECT_TRUE(tied(2));

  // Declining the confirmation changes nothing.
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  // The sink answers the confirmation from a queue; one answer is added before each call that
  // asks.
  sink.answers.push_back(KyResultNo);
  // Both terminals and the circuit are to change together, so the checks after the refusal look
  // for a partial move: the old bus, circuit, connection and tie all have to remain.
  EXPECT_FALSE(ps_.MoveDCLineTerminals(line, b3, true, true, '5', b4));
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(line->GetRectifierBus(), b1);
  EXPECT_EQ(line->GetCircuitID(), '1');
  EXPECT_EQ(b1->FindDCLine(b2, ""), line);
  EXPECT_EQ(b3->CountConnectionsOfKind(KyConnectionDCLine, false), 0);
  EXPECT_TRUE(tied(1));

  sink.answers.push_back(KyResultYes);
  EXPECT_TRUE(ps_.MoveDCLineTerminals(line, b3, true, true, '5', b4));
  // The sink is local, so the previous one returns as soon as the last question is answered.
  SetKyMessageSink(previous);
  EXPECT_EQ(line->GetCircuitID(), '5');
  EXPECT_EQ(b3->FindDCLine(b4, "5"), line);
  EXPECT_EQ(b4->FindDCLine(b3, "5"), line);
  EXPECT_EQ(b1->CountConnectionsOfKind(KyConnectionDCLine, false), 0);
  EXPECT_FALSE(tied(1));
  EXPECT_FALSE(tied(2));
  EXPECT_TRUE(tied(3));
  EXPECT_TRUE(tied(4));

  // Moving one terminal keeps the other and finds a free circuit.
  Line(b3, b2, '1');
  EXPECT_TRUE(line->ChangeTerminal(KyDCInverter, b2));
  EXPECT_EQ(line->GetRectifierBus(), b3);
  EXPECT_EQ(line->GetInverterBus(), b2);
  EXPECT_EQ(line->GetCircuitID(), '2');
  // An area is not a bus and cannot be a terminal, so the call is refused.
  EXPECT_FALSE(line->ChangeTerminal(KyDCInverter, ps_.GetAreaByNumber(1)));
}

TEST_F(PowerSystemDCTest, InterchangeCountsTheLineAtItsMeteredEnd) {
  TBus* b1 = Bus(1, 1);
  TBus* b2 = Bus(2, 2);
  TDCLine* line = Line(b1, b2);
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  double pr = 0, qr = 0, pi = 0, qi = 0;
  line->GetTerminalPQ(b1, false, pr, qr);
  line->GetTerminalPQ(b2, false, pi, qi);
  struct Row {
    char metered;
    double export1;  // MW out of area 1
  };
  // Terminal power counts as positive when the line takes it from the bus. Metered at the
  // rectifier, area 1 exports pr; metered at the inverter, it exports what arrives there, which is
  // -pi. The two differ by the losses of the line.
  for (const Row row : {Row{'R', pr}, Row{'I', -pi}}) {
    line->SetMeteredEnd(row.metered);
    // Drops the tie lists, so that each row starts from records made with its own metered end.
    ps_.InvalidateGroupTieLists();
    double value = 0;
    EXPECT_TRUE(a1->GetInterchangeWith(a2, false, 1, value)) << row.metered;
    EXPECT_NEAR(value, row.export1, 1e-9) << row.metered;
    EXPECT_TRUE(a2->GetInterchangeWith(a1, false, 1, value));
    // Both areas use the same metered value, so their exports cancel exactly.
    EXPECT_NEAR(value, -row.export1, 1e-9) << row.metered;
    EXPECT_NEAR(a1->GetTieLineInterchange(1, false), row.export1, 1e-9);
    EXPECT_EQ(a1->GetFarGroup(*a1->GetAllTieLines().front()), a2);
  }
  // A metered end changed after the records were made flips their sign.
  line->SetMeteredEnd('R');
  double value = 0;
  a1->GetInterchangeWith(a2, false, 1, value);
  EXPECT_NEAR(value, pr, 1e-9);
  EXPECT_EQ(a1->GetACDCTieLines().size(), 1U);
  EXPECT_EQ(a1->GetBranchTieLines().size(), 0U);
}

TEST_F(PowerSystemDCTest, MultiTerminalConvertersAndLinesTieTheirGroups) {
  TMultiTerminalDC* record = RecordAcrossAreas();
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  const auto ties = a1->GetAllTieLines(a2);
  ASSERT_EQ(ties.size(), 2U);
  // The higher kind first.
  EXPECT_EQ(ties[0]->GetKind(), KyTieKindMTDCLine);
  EXPECT_EQ(ties[1]->GetKind(), KyTieKindMTDCConverter);
  // Area 1 sends the line's power into area 2's DC bus, where the inverter takes it out to
  // the AC bus of area 1: the net export is the line's loss-free difference.
  TMTDCLine* line = record->Lines().GetItem(0);
  double value = 0;
  EXPECT_TRUE(a1->GetInterchangeWith(a2, false, 1, value));
  // The interchange and the converter power are per unit while the line's end power is in MW,
  // hence the base on one side and on one term only.
  EXPECT_NEAR(value * GetSBase(), line->GetEndMW(0) + inverter_->GetP() * GetSBase(), 1e-6);
  EXPECT_TRUE(a2->GetInterchangeWith(a1, false, 1, value));
  EXPECT_NEAR(value * GetSBase(), -line->GetEndMW(0) - inverter_->GetP() * GetSBase(), 1e-6);
}

TEST_F(PowerSystemDCTest, BusesSeeTheFlowsOfTheirDCElements) {
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TDCLine* line = Line(b1, b2);
  double pr = 0, qr = 0;
  line->GetTerminalPQ(b1, false, pr, qr);
  // A generator at the rectifier bus supplies exactly what the line takes: the power through
  // the bus is the line's.
  TGen* gen = test::AddTestGen(ps_, b1, "1", static_cast<float>(pr));
  gen->SetMvar(static_cast<float>(qr));
  bool valid = false;
  const double base = GetDisplaySBase();
  EXPECT_NEAR(static_cast<double>(b1->SGGetValue(busfield::LineMW, 0, 0, valid)), pr * base, 1e-3);
  EXPECT_NEAR(static_cast<double>(b1->SGGetValue(busfield::LineMVR, 0, 0, valid)), qr * base, 1e-3);
  EXPECT_NEAR(b1->GetBranchFlowSum(0, false), pr, 1e-12);

  // Required injection: the load (none) plus what the DC line takes.
  EXPECT_NEAR(b1->GetRequiredInjection(nullptr, false).P, pr, 1e-12);
  EXPECT_NEAR(b1->GetRequiredInjection(nullptr, false).Q, qr, 1e-12);
  EXPECT_NEAR(b1->GetRequiredInjection(nullptr, true).P * GetSBase(), 1000, 1e-9);

  const TDCTerminalInjection injection = GetDCTerminalInjection(*b1, false);
  EXPECT_NEAR(injection.P, pr, 1e-12);
  // The slope is the one with respect to the terminal's own voltage, taken unchanged from the
  // line.
  EXPECT_DOUBLE_EQ(injection.dQdV, line->GetTerminalDerivatives(b1).dQdVOwn);

  // Disconnecting the bus opens the line; reconnecting closes it again.
  b1->DisconnectBus(nullptr);
  // A line with two terminals cannot run with one of them cut off, so the whole line opens.
  EXPECT_TRUE(line->IsOpen());
  b1->ReconnectBus(nullptr);
  EXPECT_TRUE(line->IsClosed());
}

TEST_F(PowerSystemDCTest, ConvertersAtBusesAndTheirRecords) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  TBus* b1 = ps_.GetBusByNumber(1);
  // The converter powers are results of this call, so it comes before they are read.
  record->UpdateFlows();
  const double p = rectifier_->GetP();
  const double q = rectifier_->GetQ();
  bool valid = false;
  // Half of p fits a field that halves the sum of the flows at the bus. No generator balances the
  // converter here, whereas in the test before an equal generator brought the figure up to the
  // full line power.
  EXPECT_NEAR(static_cast<double>(b1->SGGetValue(busfield::LineMW, 0, 0, valid)), p * GetDisplaySBase() / 2,
              1e-6);
  EXPECT_NEAR(b1->GetRequiredInjection(nullptr, false).Q, q, 1e-12);
  EXPECT_TRUE(b1->MeetsFilter(record, true));
  std::vector<TKyObject*> linked;
  EXPECT_EQ(b1->GetLinkedObjectsOfClass(TMultiTerminalDC::StaticClass(), nullptr, linked), 1);

  b1->DisconnectBus(nullptr);
  // Only the converter at the disconnected bus opens; unlike the two-terminal line, the other end
  // of the record stays closed.
  EXPECT_FALSE(rectifier_->IsClosed());
  EXPECT_TRUE(inverter_->IsClosed());
  b1->ReconnectBus(nullptr);
  EXPECT_TRUE(rectifier_->IsClosed());

  // Deleting the record removes its connection records.
  EXPECT_TRUE(ps_.DeleteMTDC(record));
  EXPECT_EQ(ps_.MTDCCount(), 0);
  EXPECT_EQ(b1->CountConnectionsOfKind(KyConnectionMultiTerminalDC, false), 0);
  TMultiTerminalDC stranger(&ps_, 1, 0, 0, 0, 1, 3);
  // A record that was never added to the case is refused.
  EXPECT_FALSE(ps_.DeleteMTDC(&stranger));
}

TEST_F(PowerSystemDCTest, IslandsExportOverDCLinesToOtherIslands) {
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TDCLine* line = Line(b1, b2);
  TIsland other(&ps_, 0, nullptr, 0, true, 2);
  // Moving bus 2 to a second island makes the line cross between islands, and only then does it
  // count as an export.
  b2->SetIsland(&other);
  double pr = 0, qr = 0, pi = 0, qi = 0;
  line->GetTerminalPQ(b1, false, pr, qr);
  line->GetTerminalPQ(b2, false, pi, qi);
  EXPECT_NEAR(island_.GetDCExports(0, false), -pi, 1e-12);  // metered at the inverter
  EXPECT_NEAR(other.GetDCExports(0, false), pi, 1e-12);
  line->SetMeteredEnd('R');
  EXPECT_NEAR(island_.GetDCExports(0, false), pr, 1e-12);
  // Returns the bus to the first island, so it no longer points to the local one when that goes
  // out of scope.
  b2->SetIsland(&island_);
  EXPECT_EQ(island_.GetDCExports(0, false), 0);  // both ends in one island
}

TEST_F(PowerSystemDCTest, ResolvesTheBusesALineStoresByNumber) {
  TBus* b3 = Bus(3);
  TBus* b4 = Bus(4);
  TTRLine* transformer = test::AddTestLine(ps_, b3, b4, 0.1);
  // Setting a tap is what gives the plain test line the transformer data asserted below.
  transformer->SetTap(1.05);
  ASSERT_NE(transformer->XFData(), nullptr);
  transformer->XFData()->SetXFAuto(1);
  TDCLine* line = Line(Bus(1), Bus(2));
  line->SetMeasuringBusNumber(KyDCRectifier, 3);
  // Bus 99 does not exist, so this measuring bus has to resolve to null and not raise an error.
  line->SetMeasuringBusNumber(KyDCInverter, 99);
  line->SetWinding(KyDCRectifier, 3, 4, 1);
  // There is no circuit 2 between buses 3 and 4, so the inverter ends up without a transformer.
  line->SetWinding(KyDCInverter, 3, 4, 2);
  ps_.ResolveDCLineMeasuringBuses(*line);
  ps_.ResolveDCLineTransformers(*line);
  EXPECT_EQ(line->GetMeasuringBus(KyDCRectifier), b3);
  EXPECT_EQ(line->GetMeasuringBus(KyDCInverter), nullptr);
  EXPECT_EQ(line->GetControllingTransformer(KyDCRectifier), transformer);
  EXPECT_EQ(line->GetControllingTransformer(KyDCInverter), nullptr);
  // Set to 1 above, this flag falls to 0 once the DC line has taken the transformer as its
  // controlling one.
  EXPECT_EQ(transformer->XFData()->GetXFAuto(), 0);
}

TEST_F(PowerSystemDCTest, DCElementsAreRelatedClassesOfBusesAndDevices) {
  const TKyObjectClass* classes[] = {&TBus::StaticClass(), &TGen::StaticClass()};
  for (const TKyObjectClass* cls : classes) {
    std::vector<const TKyObjectClass*> related;
    cls->AddRelatedObjects(related);
    std::vector<std::string> names;
    for (const TKyObjectClass* r : related) names.push_back(r->objectName());
    EXPECT_NE(std::find(names.begin(), names.end(), "DCTransmissionLine"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "MTDCRecord"), names.end());
  }
  // A branch at a DC line's terminal links the line.
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TTRLine* branch = test::AddTestLine(ps_, b1, Bus(3), 0.1);
  TDCLine* line = Line(b1, b2);
  std::vector<TKyObject*> linked;
  // The branch and the DC line share only bus 1, and that one common terminal is enough to link
  // them.
  EXPECT_EQ(branch->GetLinkedObjectsOfClass(TDCLine::StaticClass(), nullptr, linked), 1);
  EXPECT_EQ(linked.front(), line);
}

}  // namespace power_system_dc_test
}  // namespace ky
