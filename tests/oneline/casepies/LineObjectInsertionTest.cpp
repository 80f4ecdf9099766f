// Breakers, switches and pie charts a case diagram window makes on a line symbol: linked to
// the branch (or to a new connection status record), anchored to the symbol, at the points
// along it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/records/ConnStatus.h"
#include "oneline/Polyline.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseConnStatusSymbol.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Builds one small case with a window over it, calls the insertion methods of a line symbol or of
// the window, and checks the objects and records that result. SetUp registers the makers, adds a
// two-bus line and draws it 10 units long, so the expected positions are plain fractions of 10.
// Most tests then collect the new objects by exact class and compare their links, anchors and
// coordinates. Makers must be registered before an insertion; without one the call returns null
// and leaves case and window as they were.
class LineObjectInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    const casepies_test::TTwoBusLine c = casepies_test::AddTwoBusLine(ps_, {"B1", "B2"});
    line_ = c.Line;
    // A fatal failure here ends SetUp, and googletest then skips the test body, so no test reaches
    // a null window_ or symbol_.
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // Drawn from bus 1 at (0, 0) to bus 2 at (10, 0).
    symbol_ = casesymbols_test::AddLineSymbol(*window_, 0, "1");
  }

  // Matches the class object by address, so objects of a class derived from T are left out, and
  // the exact match is what makes the static_cast valid. Results keep the order of ForEach and
  // stay owned by the window.
  template <class T>
  std::vector<T*> Made() const {
    std::vector<T*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (&o->Class() == &T::StaticClass()) found.push_back(static_cast<T*>(o));
    });
    return found;
  }

  // Declared ahead of window_ because members are destroyed in reverse order: the window goes
  // first, while the case whose address it was given still exists.
  TPowerSystem ps_{"Insertions"};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
  TACTransmissionLineObject* symbol_ = nullptr;
};

TEST_F(LineObjectInsertion, BreakersAndPiesSitOnTheLineLinkedToItsBranch) {
  // Default sizes: breakers 1 (two sizes from each end of a line of length 10), pies those
  // of the line defaults at 138 kV.
  symbol_->AutoInsertCBs(-1, -1, 0);
  symbol_->AutoInsertPies(0.5, 0);
  const auto breakers = Made<TCBObject>();
  ASSERT_EQ(breakers.size(), 2u);
  // Two sizes of 1 in from each end: 0 + 2 = 2 and 10 - 2 = 8, with the from end's breaker first.
  const double breakerX[] = {2, 8};
  for (std::size_t i = 0; i < breakers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(breakers[i]->GetLinkedObject(), line_);
    EXPECT_EQ(breakers[i]->GetAnchorObject(), symbol_);
    EXPECT_TRUE(breakers[i]->Anchored);
    EXPECT_DOUBLE_EQ(breakers[i]->X, breakerX[i]);
    // Both breakers keep the line's own bus order, even the one at the to end. Connection status
    // records differ: each is keyed from the bus it stands at.
    EXPECT_EQ(breakers[i]->FromBus, 1);
    EXPECT_EQ(breakers[i]->ToBus, 2);
  }
  const auto pies = Made<TLinePieChartObject>();
  ASSERT_EQ(pies.size(), 1u);
  EXPECT_EQ(pies[0]->GetLinkedObject(), line_);
  EXPECT_EQ(pies[0]->GetAnchorObject(), symbol_);
  // The fraction 0.5 of a symbol running from x = 0 to x = 10.
  EXPECT_DOUBLE_EQ(pies[0]->X, 5);
  // Size 0 in the call asks for the default size, which is narrowed to float here to match the
  // stored field.
  EXPECT_FLOAT_EQ(pies[0]->Size, static_cast<float>(window_->GetDefaultPieSize(*symbol_)));
  EXPECT_EQ(pies[0]->NearBus, 1);
  EXPECT_EQ(pies[0]->FarBus, 2);
}

TEST_F(LineObjectInsertion, SwitchesMakeConnectionStatusRecordsWithTheNextNumbers) {
  struct Row {
    const char* Name;
    std::vector<std::int32_t> Existing;
    std::int32_t FirstNew;
  };
  // In the second row 7 is added before 3, so neither the number added last plus one (4) nor the
  // record count plus one (3) would pass for the expected 8.
  const Row rows[] = {
      {"no record yet", {}, 1},
      {"after the largest number", {7, 3}, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Both rows share one case, so the records of the row before must go or they would raise the
    // next number.
    ps_.ConnStatusList().Clear();
    // The ID "9" differs from the "1" of the drawn line, so these records only occupy numbers.
    for (std::int32_t number : row.Existing)
      ps_.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps_, number, 1, 2, "9"));
    const int before = window_->Objects().Count();
    symbol_->AutoInsertSwitches(-1, -1, 0);
    ASSERT_EQ(window_->Objects().Count(), before + 2);
    // The from end's switch is keyed from bus 1, the to end's from bus 2.
    const std::int32_t near[] = {1, 2};
    for (int end = 0; end < 2; ++end) {
      // The from end takes the first new number and the to end the one after it, so 8 and 9 in the
      // second row.
      const TConnStatus* record = ps_.ConnStatusList().FindByNumber(row.FirstNew + end);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->GetFromBusNumber(), near[end]);
      // Bus numbers 1 and 2 add up to 3, so 3 minus the near bus gives the far one.
      EXPECT_EQ(record->GetToBusNumber(), 3 - near[end]);
    }
    EXPECT_EQ(ps_.ConnStatusList().Count(), static_cast<int>(row.Existing.size()) + 2);
    // Made returns its own vector, so deleting from the window does not disturb this loop. The
    // deletion leaves no switches behind for the next row to find.
    for (TConnStatusObject* made : Made<TConnStatusObject>()) {
      EXPECT_NE(made->LinkedRecord(), nullptr);
      EXPECT_EQ(made->Branch(), line_);
      EXPECT_EQ(made->GetAnchorObject(), symbol_);
      window_->DeleteObject(made, true, false);
    }
  }
}

TEST_F(LineObjectInsertion, WithoutAMakerNothingIsMadeAndNoRecordAdded) {
  using TLineObjectKind = TKyForm::TLineObjectKind;
  // Makers are set per kind on the class, not on a window, so this takes effect on the window
  // SetUp has already built.
  TKyForm::SetLineObjectMaker(TLineObjectKind::ConnectionStatus, nullptr);
  TKyForm::SetLineObjectMaker(TLineObjectKind::Breaker, nullptr);
  const int before = window_->Objects().Count();
  EXPECT_EQ(window_->CreateConnectionStatusSymbol(1, 2, "1", symbol_, 1, 1, 1), nullptr);
  EXPECT_EQ(window_->InsertBreaker(*symbol_, 1, 1, 1), nullptr);
  // The fixture starts without connection status records, so 0 shows that none was left behind for
  // a symbol that could not be made.
  EXPECT_EQ(ps_.ConnStatusList().Count(), 0);
  EXPECT_EQ(window_->Objects().Count(), before);
  // Registering again installs them.
  RegisterCaseBoundSymbolClasses();
  EXPECT_NE(window_->CreateConnectionStatusSymbol(1, 2, "1", symbol_, 1, 1, 1), nullptr);
  EXPECT_NE(window_->InsertBreaker(*symbol_, 1, 1, 1), nullptr);
}

TEST_F(LineObjectInsertion, AMultiSectionLinePieIsLinkedToItsLine) {
  casesymbols_test::AddBus(ps_, 3);
  // Gives the sections 1 to 3 and 3 to 2, with bus 3 as the middle bus that the record names
  // below.
  for (auto [a, b] : {std::pair{1, 3}, std::pair{3, 2}}) {
    auto* section = new TTRLine(ps_.GetBusByNumber(a), ps_.GetBusByNumber(b), "2", 1, KyBranchDeviceLine);
    section->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(section));
  }
  auto record = std::make_unique<TMSLine>(&ps_, nullptr, "2", "Chain");
  record->SetFromBus(ps_.GetBusByNumber(1));
  record->SetToBus(ps_.GetBusByNumber(2));
  record->SetBus(1, ps_.GetBusByNumber(3));
  TMSLine* chain = ps_.AddMSLine(std::move(record));
  // Follows the insertion of both branches and the setting of all three buses, which together
  // describe the chain to be linked.
  ASSERT_TRUE(chain->LinkSections());
  auto* line = window_->AddObject(std::make_unique<TMSLineObject>(window_.get(), 0.0, 20.0, 1, 2, "2"));
  line->GetLineBody()->AddPoint(0, 20);
  line->GetLineBody()->AddPoint(30, 20);
  // The symbol has to be linked before the pie is inserted, as the pie is expected to take over
  // the symbol's record.
  ASSERT_TRUE(line->LinkObject());
  line->AutoInsertMSLinePie(0.5, 4);
  const auto pies = Made<TMSLinePieChartObject>();
  ASSERT_EQ(pies.size(), 1u);
  EXPECT_EQ(pies[0]->GetLinkedObject(), chain);
  EXPECT_EQ(pies[0]->GetAnchorObject(), line);
  // Halfway along the body drawn from (0, 20) to (30, 20): x is 15 and y stays 20.
  EXPECT_DOUBLE_EQ(pies[0]->X, 15);
  EXPECT_DOUBLE_EQ(pies[0]->Y, 20);
  EXPECT_FLOAT_EQ(pies[0]->Size, 4);
}

}  // namespace
}  // namespace ky
