// The copy of a diagram saved while the consolidated case is shown: read over the
// consolidated case with every bus moved to the primary bus of its superbus, lines that lost
// their branch drawn as plain lines, unlinked breakers left out, other objects kept; the
// diagram itself stays as it was.
#include <gtest/gtest.h>

#include <memory>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/ConsolidatedCopy.h"

namespace ky {
namespace {

using casesymbols_test::AddBus;
using casesymbols_test::TCaseWindow;

TTRLine* AddBranch(TPowerSystem& ps, TBus* from, TBus* to, const char* circuit, std::uint8_t type) {
  auto* branch = new TTRLine(from, to, circuit, 1, type);
  EXPECT_TRUE(ps.InsertBranch(branch));
  return branch;
}

TACTransmissionLineObject* AddLine(TKyForm& window, int from, int to, const char* circuit, double y) {
  auto* symbol = new TACTransmissionLineObject(&window, 0, y, from, to, circuit);
  symbol->GetLineBody()->AddPoint(0, y);
  symbol->GetLineBody()->AddPoint(10, y);
  symbol->Thickness = 3;
  symbol->Color = 0x0000FF;
  window.Objects().Add(symbol, false);
  symbol->LinkObject();
  return symbol;
}

TEST(ConsolidatedCopyTest, BusesMoveToTheirPrimaryBusAndOnlyUnlinkedBreakersGo) {
  RegisterCaseBoundSymbolClasses();
  // The full case: buses 1 and 2 joined by a closed breaker, two circuits from bus 2 to 3.
  TPowerSystem full("Full");
  TBus* b1 = AddBus(full, 1);
  TBus* b2 = AddBus(full, 2);
  TBus* b3 = AddBus(full, 3);
  AddBranch(full, b1, b2, "1", KyBranchDeviceBreaker);
  AddBranch(full, b2, b3, "1", KyBranchDeviceLine);
  AddBranch(full, b2, b3, "2", KyBranchDeviceLine);
  full.DetermineTopologyGroups(false, false);
  ASSERT_EQ(b2->GetSuperBus() ? b2->GetSuperBus()->GetPrimaryBus() : nullptr, b1);
  // The consolidated case holds bus 1 for both and only the first circuit.
  auto owned = std::make_unique<TPowerSystem>("Consolidated");
  TPowerSystem& consolidated = *owned;
  TBus* c1 = AddBus(consolidated, 1);
  TBus* c3 = AddBus(consolidated, 3);
  TTRLine* kept = AddBranch(consolidated, c1, c3, "1", KyBranchDeviceLine);
  ASSERT_TRUE(SetModelAt(std::move(owned), KyConsolidatedCaseSlot));

  TCaseWindow oneline(&full);
  oneline.SetOnelineFileName("Grid.kyd");
  oneline.Folder = "/plans/";
  AddLine(oneline, 2, 3, "1", 0);
  AddLine(oneline, 2, 3, "2", 5);
  // A breaker on the first circuit (it keeps its branch) and one on the breaker itself.
  oneline.Objects().Add(new TCBObject(&oneline, KyObjectModeIdle, 5, 0, 1, 1, "1", 3, 2), false);
  oneline.Objects().Add(new TCBObject(&oneline, KyObjectModeIdle, 5, 9, 1, 1, "1", 2, 1), false);
  // A plain line links to nothing and stays.
  auto* plain = new TLine(&oneline, KyObjectModeIdle, 0, 1, 0);
  plain->AddPoint(0, 20);
  plain->AddPoint(5, 20);
  oneline.Objects().Add(plain, false);
  const int before = oneline.Objects().Count();

  SetCurrentModelIndex(KyConsolidatedCaseSlot);
  std::string error;
  std::unique_ptr<TKyForm> copy = CreateConsolidatedOnelineCopy(oneline, &consolidated, &error);
  SetCurrentModelIndex(KyFullCaseSlot);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->CaseModelReference(), &consolidated);
  EXPECT_EQ(copy->GetFileName(), u"Grid_Consolidated.kyd");
  EXPECT_EQ(oneline.GetFileName(), u"Grid.kyd");
  EXPECT_EQ(copy->Folder, "/plans/");
  EXPECT_EQ(oneline.Objects().Count(), before);

  int lines = 0, breakers = 0, plainLines = 0;
  copy->Objects().ForEach([&](TScreenObject* object) {
    if (auto* line = dynamic_cast<TACTransmissionLineObject*>(object)) {
      ++lines;
      EXPECT_EQ(line->FromBus, 1);
      EXPECT_EQ(line->ToBus, 3);
      EXPECT_EQ(line->GetLinkedObject(), kept);
    } else if (auto* breaker = dynamic_cast<TCBObject*>(object)) {
      ++breakers;
      EXPECT_EQ(breaker->GetLinkedObject(), kept);
    } else if (auto* background = dynamic_cast<TLine*>(object)) {
      ++plainLines;
      // The second circuit is a plain line of its vertices, colour and thickness now.
      if (background->GetY() == 5) {
        EXPECT_EQ(background->Vertices, (std::vector<TLinePoint>{{0, 5}, {10, 5}}));
        EXPECT_EQ(background->Color, 0x0000FF);
        EXPECT_EQ(background->Thickness, 3);
        EXPECT_EQ(background->StackLevel, KyStackLevelMiddle);
      }
    }
  });
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(breakers, 1);
  EXPECT_EQ(plainLines, 2);
  EXPECT_EQ(copy->Objects().Count(), before - 1);
  copy.reset();
  FreeModelAt(KyConsolidatedCaseSlot);
}

}  // namespace
}  // namespace ky
