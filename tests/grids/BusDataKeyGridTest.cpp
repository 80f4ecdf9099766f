// The grid of a case's bus data keys: one row per key in list order with the bus's fields and
// the two values, empty bus fields for a key without its bus, and no record dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "objects/KyObjectText.h"
#include "case/OPFSystem.h"
#include "grids/BusDataKeyGrid.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/records/BusDataKey.h"

namespace ky {
namespace bus_data_key_grid_test {

TEST(BusDataKeyGridTest, ShowsEachKeyWithItsBusAndValuesInListOrder) {
  grid_test_support::TGridEnvironment environment;
  TOPFSystem ps("Keys");
  for (int n : {5, 6, 9}) test::AddTestBus(ps, n);
  TBusDataKeyList& list = ps.BusDataKeys();
  for (int number : {9, 7, 5}) list.AddKey(number, list.Count());
  list.Relink();  // 9 and 7 meet no bus in the merge; 5 links
  list.GetKey(0)->SetBus(ps.GetBusByNumber(9));
  list.Values(0) = {0, 1.25, 2.5, 3.75};
  list.Values(1) = {0, 4, 5, 6};
  ps.GetBusByNumber(9)->SetLPOPFConstraint(1);

  auto grid = grid_test_support::MakeGrid<TBusDataKeyGrid>(list, 80);
  grid->RefreshData();
  ASSERT_EQ(grid->RecordCount(), 3);
  EXPECT_GT(grid->GetRefreshTime(), 0);
  // Columns: the empty first one, BusNum, BusName, BusNomVolt, AreaName, the two values.
  std::vector<std::string> firstRow;
  for (int col = 1; col <= 6; ++col) firstRow.push_back(TrimCopy(grid->GetCellText(1, col)));
  EXPECT_EQ(firstRow, (std::vector<std::string>{"9", "B9", "138.00", TrimCopy(ps.GetBusByNumber(9)->SGGetField(34, 0, 0, 0)),
                                                "1.2500", "4.0000"}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(grid->GetRecord(row), list.GetKey(row - 1)) << row;
  EXPECT_EQ(grid->GetRecord(4), nullptr);
  // Key 7 has no bus: its bus fields are empty, its value shows; the second value only at a
  // bus whose OPF constraint code is 1.
  EXPECT_EQ(TrimCopy(grid->GetCellText(2, 1)), "");
  EXPECT_EQ(TrimCopy(grid->GetCellText(2, 5)), "2.5000");
  EXPECT_EQ(TrimCopy(grid->GetCellText(3, 6)), "");
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_ShowDialog")->Visible);
}

}  // namespace bus_data_key_grid_test
}  // namespace ky
