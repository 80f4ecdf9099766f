// The multi-section line pie: linking, the most loaded section's fraction and limit letter,
// and the format index its records start at.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casepies/LinePieLoading.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/options/PieChartOptions.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

class CaseMSLinePie : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    // Angles 10, 0 and 5 degrees: both sections carry about the same flow from 1 over 3 to 2.
    for (const auto& [number, angle] : {std::pair{1, 10.0}, std::pair{2, 0.0}, std::pair{3, 5.0}})
      ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, angle, 138.0F, 0, 0),
                    true);
    first_ = AddSection(1, 3, 1.0);
    second_ = AddSection(3, 2, 0.5);
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Chain");
    line->SetFromBus(ps_.GetBusByNumber(1));
    line->SetToBus(ps_.GetBusByNumber(2));
    line->SetBus(1, ps_.GetBusByNumber(3));
    ASSERT_TRUE(ps_.AddMSLine(std::move(line))->LinkSections());
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  TTRLine* AddSection(int a, int b, double rating) {
    auto* branch = new TTRLine(ps_.GetBusByNumber(a), ps_.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
    branch->SetX(0.1);
    branch->SetRatingMVA(1, rating);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }

  // The larger of a line pie's fractions at the two ends of the branch.
  double SectionFraction(const TTRLine& branch) {
    double largest = 0;
    for (const TBus* near : {branch.GetFromBus(), branch.GetToBus()}) {
      const TBus* far = near == branch.GetFromBus() ? branch.GetToBus() : branch.GetFromBus();
      TLinePieChartObject pie(window_.get(), 0, 0, near->GetBusNum(), far->GetBusNum(), "1", 10);
      pie.PieStyle = KyPieStyleMVA;
      EXPECT_TRUE(pie.LinkObject());
      largest = std::max(largest, std::abs(pie.ComputeLoadingFraction()));
    }
    return largest;
  }

  TPowerSystem ps_{"chain"};
  TTRLine* first_ = nullptr;
  TTRLine* second_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseMSLinePie, ShowsTheMostLoadedSection) {
  TMSLinePieChartObject pie(window_.get(), 0, 0, 2, 1, "1", 10);
  pie.PieStyle = KyPieStyleMVA;
  ASSERT_TRUE(pie.LinkObject());
  EXPECT_TRUE(pie.IsInService());
  const double second = SectionFraction(*second_);
  ASSERT_GT(second, SectionFraction(*first_));
  EXPECT_EQ(pie.LimitingSection(), second_);
  EXPECT_NEAR(std::abs(pie.ComputeLoadingFraction()), second, 1e-9);
  EXPECT_EQ(pie.GetPieHeaderText(), "A");
  // The first section's own limit falls below the second's load: it becomes the limiting one.
  first_->SetRatingMVA(1, 0.2);
  EXPECT_EQ(pie.LimitingSection(), first_);
  // Without flows no section limits; an unknown circuit links nothing.
  for (int n : {1, 2, 3}) ps_.GetBusByNumber(n)->SetVoltPolar(1.0, 0.0);
  EXPECT_EQ(pie.LimitingSection(), nullptr);
  EXPECT_DOUBLE_EQ(pie.ComputeLoadingFraction(), 0.0);
  TMSLinePieChartObject other(window_.get(), 0, 0, 1, 2, "2", 10);
  EXPECT_FALSE(other.LinkObject());
}

TEST_F(CaseMSLinePie, LinkedLineWithoutFlowStillShowsItsPie) {
  for (int n : {1, 2, 3}) ps_.GetBusByNumber(n)->SetVoltPolar(1.0, 0.0);
  TMSLinePieChartObject pie(window_.get(), 2, 3, 1, 2, "1", 10);
  ASSERT_TRUE(pie.LinkObject());
  ASSERT_EQ(pie.LimitingSection(), nullptr);
  // Relevant data by style: the sections' limits for the MVA styles, none for CTG, PTDF always.
  const std::pair<std::uint8_t, bool> styles[] = {
      {KyPieStyleMVA, true}, {KyPieStyleAmpMVA, true}, {KyPieStyleCTG, false}, {KyPieStylePTDF, true}};
  for (const auto& [style, relevant] : styles) {
    pie.PieStyle = style;
    EXPECT_EQ(pie.HasPieData(), relevant) << int{style};
  }
  pie.PieStyle = KyPieStyleAmpMVA;
  EXPECT_EQ(pie.GetPieFooterText(), "Amps");
  window_->Mode = KyOnelineRunMode;
  auto options = std::make_shared<TPieChartOptionsPS>();
  options->OnlyIfRelevant = true;
  window_->PieChartOptions = options;
  EXPECT_FALSE(pie.IsHiddenInRunMode());
  // The record of the web view holds it too (X, Y, size, fraction).
  TKyMemoryStream stream;
  pie.WriteJavaStream(stream);
  EXPECT_EQ(stream.Size(), 16);
  // In the Java-compatible oneline it stands under its own code with the line pie's record:
  // X 2, Y 3, size 10 and no loading, as singles most significant byte first.
  auto java = [this] { return casesymbols_test::JavaOnelineBytes(*window_); };
  const std::size_t header = java().size();
  window_->AddObject(std::make_unique<TMSLinePieChartObject>(window_.get(), 2, 3, 1, 2, "1", 10));
  const std::vector<std::uint8_t> bytes = java();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()),
            (std::vector<std::uint8_t>{0x27, 0xBE, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x41, 0x20, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00}));
  // Without limits on any section there is nothing relevant to show.
  first_->SetRatingMVA(1, 0.0);
  second_->SetRatingMVA(1, 0.0);
  EXPECT_FALSE(pie.HasPieData());
  EXPECT_TRUE(pie.IsHiddenInRunMode());
  TMSLinePieChartObject unlinked(window_.get(), 0, 0, 1, 2, "2", 10);
  EXPECT_FALSE(unlinked.HasPieData());
}

TEST_F(CaseMSLinePie, RecordsStartAtFormatIndex76) {
  TMSLinePieChartObject pie(window_.get(), 3, 4, 1, 2, "1", 12);
  pie.PieStyle = 4;
  EXPECT_EQ(casepies_test::RoundTripAt(*window_, pie, 75), nullptr);
  auto read = casepies_test::RoundTripAt(*window_, pie, KyOnelineCurrentFormatIndex);
  ASSERT_NE(read, nullptr);
  auto* p = dynamic_cast<TMSLinePieChartObject*>(read.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PieStyle, 4);
  EXPECT_FLOAT_EQ(p->Size, 12.0F);
  EXPECT_TRUE(p->LinkObject());
}

}  // namespace
}  // namespace ky
