// The layouts' worked numbers: sizes, device columns, the substation view's extents and far
// ends, and the columns below a bus (parallel lines, serial chains, transformers, radial
// buses, multi-terminal DC).
#include "oneline/busview/BusViewTestCase.h"

#include <cmath>
#include <set>

#include "network/dc/DCTestCase.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"

namespace ky {
namespace busview_layout_test {

using test::BusViewTestCase;

class LayoutTest : public BusViewTestCase {};

TEST(BusViewSizesTest, EachColumnKeepsNineUnits) {
  struct Row {
    int branchRows, deviceColumns;
    double W, Wd, H;
  } const rows[] = {
      {12, 0, 135, 135, 135},  // 80 / 12 < 9: scale 80 / 108
      {8, 0, 100, 100, 100},   // 10 units each
      {0, 10, 112.5, 112.5, 112.5},  // 8 < 9: Wd = 100 x 9 / 8 and W follows
      {0, 20, 225, 225, 225},  // 4 units each: Wd = 225 and W follows
  };
  for (const Row& row : rows) {
    const TBusViewSizes s = ComputeBusViewSizes(row.branchRows, row.deviceColumns);
    SCOPED_TRACE(std::to_string(row.branchRows) + " rows, " + std::to_string(row.deviceColumns) + " columns");
    EXPECT_NEAR(s.W, row.W, 1e-9);
    EXPECT_NEAR(s.Wb, row.branchRows > 8 ? row.W : 100, 1e-9);
    EXPECT_NEAR(s.Wd, row.Wd, 1e-9);
    EXPECT_NEAR(s.H, row.H, 1e-9);
  }
}

TEST_F(LayoutTest, TwoGeneratorsAndALoadStandInTheirColumns) {
  Gen(1, "1");
  Gen(1, "2");
  Load(1, "1");
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  const auto gens = ObjectsOf<TGenObject>(view);
  ASSERT_EQ(gens.size(), 2U);
  EXPECT_NEAR(gens[0]->X, 41, 1e-9);
  EXPECT_NEAR(gens[1]->X, 51.5, 1e-9);
  EXPECT_NEAR(gens[0]->Width, 9.45, 1e-9);
  const auto loads = ObjectsOf<TLoadObject>(view);
  ASSERT_EQ(loads.size(), 1U);
  EXPECT_NEAR(loads[0]->X, 80 + 2.0 / 3, 1e-9);
  // The label columns: the generators' centred on 30.5, the load's 2.5 left of 71.33.
  const auto genLabels = TextsStartingWith(view, "Gen MW=");
  ASSERT_EQ(genLabels.size(), 1U);
  EXPECT_NEAR(genLabels[0]->X + 9.45 / 2, 30.5, 1e-9);
  const auto loadLabels = TextsStartingWith(view, "Load MW=");
  ASSERT_EQ(loadLabels.size(), 1U);
  EXPECT_NEAR(loadLabels[0]->X + 2.5, 71 + 1.0 / 3, 1e-9);
  // The smallest generator size stays with the window for the next bus.
  EXPECT_NEAR(view.MinDeviceSymbolSize, 9.45, 1e-9);
}

TEST_F(LayoutTest, SubstationViewExtentsAndFarEnds) {
  EXPECT_NEAR(ComputeSubstationViewExtent(1).E, 100, 1e-9);
  EXPECT_NEAR(ComputeSubstationViewExtent(8).E, 100, 1e-9);
  EXPECT_NEAR(ComputeSubstationViewExtent(10).E, 112.5, 1e-9);
  EXPECT_NEAR(ComputeSubstationViewExtent(10).Zoom, 8.0 / 9, 1e-12);

  // One connection: its far end at 0.55 E, in the middle.
  Substation(1, {1});
  Substation(2, {2, 3});
  Line(1, 2);
  TSubstationViewOneLine& view = SubstationView();
  view.ShowKey(1);
  const auto far = ObjectsOf<TSubstationLinkObject>(view);
  ASSERT_EQ(far.size(), 2U);  // the viewed substation and the far one
  const auto lines = ObjectsOf<TACTransmissionLineObject>(view);
  ASSERT_EQ(lines.size(), 1U);
  double x = 0, y = 0;
  lines[0]->GetLineBody()->GetVertex(3, x, y);
  EXPECT_NEAR(x, 50, 1e-9);
  EXPECT_NEAR(y, 55, 1e-9);

  // Three lines to one far substation share its symbol, widened twice; a far bus without a
  // substation sorts first and its far end lies 3 steps lower than the first line's.
  Line(1, 3, "1");
  Line(1, 2, "2");
  Line(1, 4);
  view.ShowKey(1);
  ASSERT_EQ(view.ConnectionList.size(), 4U);
  EXPECT_EQ(view.ConnectionList[0].FarBus, Bus(4));
  const auto boxes = ObjectsOf<TBusLinkObject>(view);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0]->FillColor, view.BackgroundColor);  // no tint in the substation view
  const double s = 80.0 / 4;
  const auto links = ObjectsOf<TSubstationLinkObject>(view);
  ASSERT_EQ(links.size(), 2U);
  EXPECT_NEAR(links[1]->Width, 9 + 2 * s, 1e-9);
  const double dy = (0.75 - 0.3) * 100 / 3;
  EXPECT_NEAR(links[1]->Y, 55 - dy, 1e-9);
  EXPECT_NEAR(boxes[0]->Y, 55, 1e-9);
}

TEST_F(LayoutTest, ParallelLinesShareTheirFarBox) {
  Line(1, 2, "1");
  Line(1, 2, "2");
  Line(1, 3);
  Line(3, 4);
  Line(3, 5);
  TBusViewOneLine& view = BusView();
  view.ShowSerial = false;
  view.ShowBusNumber(1);
  ASSERT_EQ(view.DrawnConnections.size(), 3U);
  EXPECT_EQ(view.DrawnConnections[0].EndBox, view.DrawnConnections[1].EndBox);
  EXPECT_NE(view.DrawnConnections[0].EndBox, view.DrawnConnections[2].EndBox);
  const double U = view.BranchColumnWidth();
  EXPECT_NEAR(view.DrawnConnections[0].EndBox->BoxWidth, 9 + U, 1e-9);
  double x1 = 0, x2 = 0, y = 0;
  static_cast<TACTransmissionLineObject*>(view.DrawnConnections[0].Symbol)->GetLineBody()->GetVertex(0, x1, y);
  static_cast<TACTransmissionLineObject*>(view.DrawnConnections[1].Symbol)->GetLineBody()->GetVertex(0, x2, y);
  EXPECT_NEAR(x2 - x1, U, 1e-9);
}

TEST_F(LayoutTest, ASerialChainStandsInOneColumn) {
  // 1 - 2 - 3 - 4 (a dead end), and a second neighbour of 1 so that 1 is no chain bus.
  Line(1, 2);
  Line(2, 3);
  Line(3, 4);
  Line(1, 5);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  std::set<double> columns;
  std::vector<int> numbers;
  for (TBusLinkObject* box : view.LinkBoxes) {
    if (box->Bus()->GetBusNum() == 5) continue;
    columns.insert(box->X);
    numbers.push_back(box->Bus()->GetBusNum());
  }
  EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(columns.size(), 1U);
  // The boxes go down the column, the dead end lowest.
  EXPECT_GT(view.LinkBoxes[0]->Y, view.LinkBoxes[1]->Y);
  EXPECT_GT(view.LinkBoxes[1]->Y, view.LinkBoxes[2]->Y);
  // The hops 2-3 and 3-4 are breakers between the boxes.
  EXPECT_EQ(ObjectsOf<TCBObject>(view).size(), 2U * 2 + 2);
}

TEST_F(LayoutTest, AChainLongerThanTheSlotsSaysHowManyMore) {
  for (int n = 1; n < 40; ++n) Line(n, n + 1);
  Line(1, 100);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  const auto more = TextsStartingWith(view, "");
  bool found = false;
  for (TTextObject* t : more) found = found || t->Text.find(" more buses...") != std::string::npos;
  EXPECT_TRUE(found);
  // The last bus of the chain is drawn, the ones between the slots are not.
  bool last = false, middle = false;
  for (TBusLinkObject* box : view.LinkBoxes) {
    last = last || box->Bus()->GetBusNum() == 40;
    middle = middle || box->Bus()->GetBusNum() == 30;
  }
  EXPECT_TRUE(last);
  EXPECT_FALSE(middle);
}

TEST_F(LayoutTest, ATapFieldOnlyForATransformerThatIsNotPlain) {
  struct Row {
    double tap;
    std::size_t fields;
  } const rows[] = {{1.0, 0}, {1.05, 1}};
  for (const Row& row : rows) {
    SetUp();
    Transformer(1, 2, row.tap);
    Line(1, 3);
    TBusViewOneLine& view = BusView();
    view.ShowBusNumber(1);
    EXPECT_EQ(ObjectsOf<TTransAnaObject>(view).size(), row.fields) << row.tap;
    EXPECT_EQ(ObjectsOf<TTransformerObject>(view).size(), 1U);
  }
}

TEST_F(LayoutTest, ARadialBusWithParallelBranchesTakesItsOwnColumns) {
  Line(1, 2, "1");
  Line(1, 2, "2");
  Load(2, "1");
  Line(1, 3);
  Line(3, 4);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  ASSERT_EQ(view.RadialBuses.size(), 1U);
  EXPECT_EQ(view.RadialBuses[0].Bus, Bus(2));
  EXPECT_EQ(view.RadialBuses[0].Connections.size(), 2U);
  EXPECT_EQ(view.RadialBuses[0].RowCount(), 2);
  ASSERT_EQ(view.Connections.size(), 1U);
  EXPECT_EQ(view.Connections[0].FarBus, Bus(3));
  // A far bus with devices that reaches another bus is no radial bus.
  Load(3, "1");
  view.ShowBusNumber(1);
  EXPECT_EQ(view.RadialBuses.size(), 1U);
  // Both branches run up to the radial bus's box, spread under it.
  int up = 0;
  for (const auto& d : view.DrawnConnections)
    if (d.EndBox && d.EndBox->Bus() == Bus(2)) ++up;
  EXPECT_EQ(up, 2);
}

TEST_F(LayoutTest, AMultiTerminalRecordTakesOneColumnWithTheOtherConverters) {
  TMultiTerminalDC* record = test::AddRecord(*ps_, KyMTDCModePower, 1);
  for (int n = 1; n <= 3; ++n) {
    test::AddDCBus(*record, n, Bus(n));
    test::AddConverter(*record, test::ConverterData(Bus(n), n == 1 ? KyMTDCRectifier : KyMTDCInverter, 100));
  }
  Line(1, 4);
  TBusViewOneLine& view = BusView();
  view.ShowBusNumber(1);
  ASSERT_EQ(view.MTDCRecords.size(), 1U);
  EXPECT_EQ(view.BranchRows, 1 + 1 + 1);  // the line, the record, the label column
  int small = 0;
  for (TBusLinkObject* box : view.LinkBoxes) small += box->BoxWidth == 7;
  EXPECT_EQ(small, 2);
  EXPECT_EQ(TextsStartingWith(view, "Terminal").size(), 1U);
}

}  // namespace busview_layout_test
}  // namespace ky
