// The load throw-over grid: every bus with the number and name of its throw-over bus, the
// area and zone filters not applied, and the read of a throw-over file from its menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/contingency/CTGLoadThrowOverGrid.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_load_throw_over_grid_test {

using namespace case_grid_test;

// Answers the open dialog with a set file (none: Cancel).
class TOpenFileFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  std::optional<std::string> ChooseOpenFile(const std::string& filter, const std::string&) override {
    filters.push_back(filter);
    return file;
  }
  std::optional<std::string> file;
  std::vector<std::string> filters;
};

class CTGLoadThrowOverGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    previousFrontEnd_ = SetKyGridFrontEnd(&frontEnd_);
  }
  void TearDown() override {
    SetKyGridFrontEnd(previousFrontEnd_);
    CaseGridTest::TearDown();
  }
  std::string CellOf(const TCTGBusLoadThrowOverGrid& grid, int busNumber, int col) const {
    for (int row = 1; row <= grid.RecordCount(); ++row)
      if (grid.GetRecord(row) == Bus(busNumber)) return TrimCopy(grid.GetCellText(row, col));
    return "(no row)";
  }

  TOpenFileFrontEnd frontEnd_;

 private:
  IKyGridFrontEnd* previousFrontEnd_ = nullptr;
};

TEST_F(CTGLoadThrowOverGridTest, RowsShowTheThrowOverBusAndIgnoreTheAreaFilter) {
  Bus(2)->SetThrowOverBus(Bus(4));
  // An area hidden by the display filters would drop its buses from an ordinary bus grid.
  for (TArea* area : ps_->Areas()) area->SetDisplayFilter(false);
  const auto grid = Make<TCTGBusLoadThrowOverGrid>(ps_.get());
  EXPECT_EQ(ColumnNames(*grid->Layout()),
            (std::vector<std::string>{"BusNum", "BusName", "BusNomVolt", "BusNum:1", "BusName_NomVolt:1"}));
  EXPECT_EQ(grid->GetColHeader(4), u"Throw-Over Number");
  EXPECT_EQ(grid->GetColHeader(5), u"Throw-Over Bus");
  EXPECT_EQ(grid->RecordCount(), static_cast<int>(ps_->Buses().size()));
  EXPECT_EQ(CellOf(*grid, 2, 4), "4");
  EXPECT_NE(CellOf(*grid, 2, 5).find(Bus(4)->GetName()), std::string::npos) << CellOf(*grid, 2, 5);
  EXPECT_EQ(CellOf(*grid, 3, 4), "");
}

TEST_F(CTGLoadThrowOverGridTest, TheMenuReadsAChosenFileAndSaysWhenNothingWasRead) {
  const auto grid = Make<TCTGBusLoadThrowOverGrid>(ps_.get());
  const std::filesystem::path path = ky::test::TestFolder() / "throw_over_grid.thr";
  std::ofstream(path) << "3 5\n0\n";
  frontEnd_.file = path.string();
  grid->ReadThrowOverFile();
  ASSERT_EQ(frontEnd_.filters.size(), 1U);
  EXPECT_EQ(frontEnd_.filters[0], "PTI Load Throw Over Records (*.thr;*.dat)|*.thr;*.dat|Other Files (*.*)|*.*");
  EXPECT_EQ(Bus(3)->GetThrowOverBus(), Bus(5));
  EXPECT_EQ(CellOf(*grid, 3, 4), "5");  // refreshed
  EXPECT_TRUE(answers_.boxes.empty());

  // A file whose records name no bus of the case reads nothing and says so.
  std::ofstream(path) << "77 88\n";
  grid->ReadThrowOverFile();
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("No load throw-over records were read"), std::string::npos);
  // Cancel reads nothing and says nothing.
  frontEnd_.file.reset();
  grid->ReadThrowOverFile();
  EXPECT_EQ(answers_.boxes.size(), 1U);
  EXPECT_EQ(Bus(3)->GetThrowOverBus(), Bus(5));
  std::filesystem::remove(path);
}

}  // namespace ctg_load_throw_over_grid_test
}  // namespace ky
