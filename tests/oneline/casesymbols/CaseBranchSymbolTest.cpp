// The AC branch symbols of a case: linking by their keys in either orientation and records.
#include <gtest/gtest.h>

#include <memory>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

class CaseBranchSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int number : {1, 2})
      buses_[number - 1] = ps_.GetBus(
          ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                        true));
    line_ = new TTRLine(buses_[0], buses_[1], "1", 1, KyBranchDeviceLine);
    line_->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(line_));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  TPowerSystem ps_{"Branches"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseBranchSymbol, LinksByKeysInEitherOrientation) {
  TACTransmissionLineObject forward(window_.get(), 0.0, 0.0, 1, 2, "1");
  TACTransmissionLineObject reversed(window_.get(), 0.0, 0.0, 2, 1, "1 ");
  TACTransmissionLineObject otherCircuit(window_.get(), 0.0, 0.0, 1, 2, "2");
  EXPECT_TRUE(forward.LinkObject());
  EXPECT_EQ(forward.GetLinkedObject(), line_);
  EXPECT_TRUE(reversed.LinkObject());
  EXPECT_EQ(reversed.GetLinkedObject(), line_);
  EXPECT_FALSE(otherCircuit.LinkObject());
  TCBObject breaker(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 2, 1);
  EXPECT_TRUE(breaker.LinkObject());
  EXPECT_EQ(breaker.GetLinkedObject(), line_);
}

TEST_F(CaseBranchSymbol, EachClassRoundTripsUnderItsCode) {
  TACTransmissionLineObject line(window_.get(), 0.0, 0.0, 1, 2, "1");
  TTransformerObject transformer(window_.get(), 0.0, 0.0, 1, 2, "1");
  TSeriesCapacitorObject capacitor(window_.get(), 0.0, 0.0, 1, 2, "1");
  TCBObject breaker(window_.get(), KyObjectModeIdle, 3.0, 4.0, 1.0, 1, "1", 2, 1);
  const std::pair<TBranchObject*, std::int16_t> cases[] = {
      {&line, 10163}, {&transformer, 10167}, {&capacitor, 10215}, {&breaker, 10170}};
  for (const auto& [object, expected] : cases) {
    std::int16_t code = 0;
    auto read = casesymbols_test::WriteAndReadBack(*window_, *object, code);
    EXPECT_EQ(code, expected) << object->Class().ClassName();
    ASSERT_NE(read, nullptr) << code;
    ASSERT_EQ(&read->Class(), &object->Class()) << code;
    auto& back = static_cast<TBranchObject&>(*read);
    EXPECT_EQ(back.FromBus, object->FromBus);
    EXPECT_EQ(back.ToBus, object->ToBus);
    EXPECT_EQ(back.Circuit, object->Circuit);
    EXPECT_TRUE(back.LinkObject()) << code;
  }
}

}  // namespace
}  // namespace ky
