// Nomograms: the segment interfaces of their breakpoints, the breakpoint checks and the
// breakpoint grid, the plot's contents, SUBDATA blocks, the native record and the fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "foundation/KyStream.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/DataEntryGrid.h"
#include "ui/MessageSink.h"

namespace ky::test {
namespace nomogram_test {

using namespace interfacefield;

class NomogramTest : public InterfaceCaseTest {
 protected:
  TNomogram* Make(const std::string& name) {
    TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>(name, &ps_));
    n->InterfaceA().AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
    n->InterfaceB().AddElement(KyIntElemBranch, l34_, nullptr, false, true, 2.0F);
    return n;
  }
};

struct TSegmentRow {
  std::vector<std::pair<double, double>> Points;
  double CA;
  double CB;
  double Limit;
  double Offset;
  int ElementsA;
  int ElementsB;
};

TEST_F(NomogramTest, SegmentInterfacesOfTheBreakpoints) {
  const double r = std::sqrt(0.5);
  const std::vector<TSegmentRow> rows{
      {{{0, 1}, {1, 0}}, r, r, r, 0, 1, 1},
      {{{1, 0}, {0, 1}}, -r, -r, r, 2 * r, 1, 1},
      {{{-1, -1}, {1, 1}}, -r, r, 0.01, 0.02, 1, 1},
      // dB = 0: no element of interface A.
      {{{0, 1}, {2, 1}}, 0, 1, 1, 0, 0, 1},
  };
  for (const TSegmentRow& row : rows) {
    ps_.FreeInterfaceData();
    TNomogram* n = Make("Pair");
    for (const auto& [a, b] : row.Points) n->AddBreakPoint(a, b);
    n->BuildSegmentInterfaces();
    const std::vector<TNomogramInterface*> segments = n->SegmentInterfaces();
    ASSERT_EQ(segments.size(), 1U);
    TNomogramInterface& s = *segments[0];
    EXPECT_EQ(s.GetName(), "Pair: Segment 1");
    EXPECT_EQ(s.GetNumber(), 1);
    EXPECT_NEAR(s.GetLimit(1), row.Limit, 1e-6);
    EXPECT_NEAR(s.GetLimit(8), row.Limit, 1e-6);
    EXPECT_NEAR(s.GetFlowOffset(), row.Offset, 1e-6);
    ASSERT_EQ(s.ElementCount(), row.ElementsA + row.ElementsB);
    if (row.ElementsA > 0) {
      EXPECT_NEAR(s.GetElement(0)->GetWeight(), row.CA, 1e-6);
    }
    EXPECT_NEAR(s.GetElement(row.ElementsA)->GetWeight(), 2 * row.CB, 1e-6);
    // The segment is at its limit exactly when cA A + cB B reaches the offset.
    const double a = n->InterfaceA().GetFlow(0, false, nullptr, KyFlowMW, false, 2);
    const double b = n->InterfaceB().GetFlow(0, false, nullptr, KyFlowMW, false, 2);
    EXPECT_NEAR(s.GetFlow(0, false, nullptr, KyFlowMW, false, 2),
                row.CA * a + row.CB * b + row.Offset, 1e-5);
  }
  // Rebuilding replaces the segments; a nomogram that goes takes them with it.
  TNomogram* n = Make("Three");
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{{0, 1}, {1, 0}, {0, -1}})
    n->AddBreakPoint(a, b);
  n->BuildSegmentInterfaces();
  n->BuildSegmentInterfaces();
  EXPECT_EQ(n->SegmentInterfaces().size(), 2U);
  const int count = ps_.InterfaceCount();
  n->SetLimitGroup(-1);
  EXPECT_EQ(n->SegmentInterfaces()[1]->GetLimitGroup(), -1);
  EXPECT_FALSE(n->SetLimitGroup(200));
  ASSERT_TRUE(ps_.DeleteNomogram(n));
  EXPECT_EQ(ps_.InterfaceCount(), count - 2);
}

struct TValidationRow {
  std::string Name;
  std::vector<std::pair<double, double>> Points;
  bool Valid;
  int Offending;
  std::string Message;
};

TEST_F(NomogramTest, BreakpointChecks) {
  const std::vector<std::pair<double, double>> example{{0, 40}, {30, 20}, {40, 0}, {-10, -30}, {-20, 10}};
  std::vector<std::pair<double, double>> reversed(example.rbegin(), example.rend());
  const std::vector<TValidationRow> rows{
      {"example", example, true, -1, ""},
      {"example reversed", reversed, false, 3, "Error in breakpoint number 3.  Curve non-convex."},
      {"closed square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, true, -1, ""},
      {"past closing", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 5}}, false, 6,
       "Error in breakpoint number 6.  Area is already closed."},
      {"left turn", {{0, 0}, {10, 0}, {10, 10}}, false, 3,
       "Error in breakpoint number 3.  Curve non-convex."},
      {"three closing", {{0, 0}, {10, 10}, {0, 0}}, false, 3,
       "Error in breakpoint number 3.  Area can not be closed with only three breakpoints."},
      {"two equal", {{5, 5}, {5, 5}}, false, 2, "Error in breakpoint number 2.  Two breakpoints are equal."},
      {"repeated", {{0, 10}, {10, 0}, {10, 0}}, false, 3,
       "Error in breakpoint number 3.  Two breakpoints are equal."},
      {"one", {{1, 1}}, true, -1, ""},
  };
  for (const TValidationRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::vector<TNomogramOperatingPoint> points;
    for (const auto& [a, b] : row.Points) points.push_back({a, b});
    const TNomogramValidation v = TNomogram::ValidateBreakPoints(&points);
    EXPECT_EQ(v.Valid, row.Valid);
    EXPECT_EQ(v.Offending, row.Offending);
    EXPECT_EQ(v.Message, row.Message);
  }
  EXPECT_EQ(TNomogram::ValidateBreakPoints(nullptr).Message, "No breakpoints specified");
}

TEST_F(NomogramTest, TheBreakpointGrid) {
  TNomogram* n = Make("Grid");
  n->AddBreakPoint(0.1, 0.2);
  n->AddBreakPoint(0.3, -0.4);
  TDEGridData grid;
  TNomogram::FillGrid(n, grid);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 0), "Int A [MW]");
  EXPECT_EQ(grid.Cell(1, 2), "-40.00");
  TNomogram::FillGrid(nullptr, grid);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "");
  // Blank rows go; a row with a text that is no number is named and selected.
  grid.SetRowCount(5);
  grid.SetCell(0, 1, "0");
  grid.SetCell(1, 1, "40");
  grid.SetCell(0, 3, "30");
  grid.SetCell(1, 3, "x");
  TNomogramValidation v = TNomogram::ValidateGrid(&grid);
  EXPECT_FALSE(v.Valid);
  EXPECT_EQ(v.Message, "Invalid non-numeric string in breakpoint number 2");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  grid.SetCell(1, 2, "20");
  EXPECT_TRUE(TNomogram::ValidateGrid(&grid).Valid);
  n->ReadGrid(grid);
  ASSERT_EQ(n->BreakPointCount(), 2);
  EXPECT_FLOAT_EQ(n->GetBreakPoint(1)->B, 0.2F);
  EXPECT_EQ(TNomogram::ValidateGrid(nullptr).Message, "No points specified");
}

// What a plot is told, in order.
class TRecordingPlot : public INomogramPlotTarget {
 public:
  void ClearPoints() override { calls.push_back("clear"); }
  void SetColors(int boundary, int point) override {
    calls.push_back("colors " + std::to_string(boundary) + " " + std::to_string(point));
  }
  void SetOperatingPoint(double a, double b) override {
    calls.push_back("point " + std::to_string(static_cast<int>(std::lround(a))) + " " +
                    std::to_string(static_cast<int>(std::lround(b))));
  }
  void ClearOperatingPoint() override { calls.push_back("no point"); }
  void AddPoint(double a, double b) override {
    calls.push_back("add " + std::to_string(static_cast<int>(std::lround(a))) + " " +
                    std::to_string(static_cast<int>(std::lround(b))));
  }
  void SetLegend(const std::string& region, const std::string& point, int, int) override {
    calls.push_back(region + " / " + point);
  }
  void RefreshPlot() override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
};

TEST_F(NomogramTest, WhatThePlotIsTold) {
  TRecordingPlot plot;
  TNomogram::ShowExample(&plot);
  const std::vector<std::string> example{
      "clear", "colors 16776960 16711935", "point 10 20", "add 0 40", "add 30 20", "add 40 0",
      "add -10 -30", "add -20 10", "Example Operating Region / Example Operating Point", "refresh"};
  EXPECT_EQ(plot.calls, example);
  plot.calls.clear();
  TDEGridData grid;
  TNomogram::ShowGrid(grid, nullptr, &plot);
  EXPECT_EQ(plot.calls, (std::vector<std::string>{"clear", "refresh"}));
  plot.calls.clear();
  grid.SetCell(0, 1, "5");
  grid.SetCell(1, 1, "6");
  TNomogram::ShowGrid(grid, nullptr, &plot);
  EXPECT_EQ(plot.calls[2], "no point");
  EXPECT_EQ(plot.calls[4], "Operating Region / Operating Point");
}

TEST_F(NomogramTest, BreakpointBlocks) {
  TNomogram* n = Make("Block");
  n->AddBreakPoint(1.0, -0.5);
  const std::vector<std::string> written = n->WriteSubData(TNomogramBreakPoint::StaticClass(), ' ', 2);
  const std::vector<std::string> expected{"  <SUBDATA NomogramBreakPoint>", "    // LimA       LimB",
                                          "       100.000    -50.000", "  </SUBDATA>"};
  EXPECT_EQ(written, expected);
  EXPECT_EQ(n->SubDataWriteMode(TInterfaceAElement::StaticClass()), 0);
  EXPECT_EQ(n->SubDataWriteMode(TInterfaceElement::StaticClass()), 1);
  const std::vector<std::string> lines{"10 20", "30 x", "40", "</SUBDATA>"};
  TSubDataLineList source(lines);
  ASSERT_TRUE(n->ReadSubData(TNomogramBreakPoint::StaticClass(), source, ' ', &log_));
  ASSERT_EQ(n->BreakPointCount(), 1);
  EXPECT_FLOAT_EQ(n->GetBreakPoint(0)->A, 0.1F);
  ASSERT_EQ(log_.lines.size(), 2U);
  EXPECT_NE(log_.lines[0].find("KYS_Log_WarningInsubdatathelinehasaninvalidsyntax"), std::string::npos);
  EXPECT_NE(log_.lines[0].find("NomogramBreakPoint"), std::string::npos);
  EXPECT_NE(log_.lines[1].find("doesnothaveenoughparameters"), std::string::npos);
  // The interface blocks go to interfaces A and B.
  const std::vector<std::string> a{"\"GEN 1 1\"", "</SUBDATA>"};
  TSubDataLineList aSource(a);
  ASSERT_TRUE(n->ReadSubData(TInterfaceAElement::StaticClass(), aSource, ' ', nullptr));
  EXPECT_EQ(n->InterfaceA().GetElement(0)->GetElement(), gen_);
}

TEST_F(NomogramTest, TheRecordByteForByte) {
  TNomogram* n = Make("Rec");
  n->AddBreakPoint(0.5, 1.5);
  n->AddBreakPoint(1.5, -0.5);
  n->SetLimitGroup(-7);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(n->SaveToStream(out, 230, &error)) << error;
  TKyMemoryStream in(out.Bytes());
  std::unique_ptr<TNomogram> back = TNomogram::CreateFromStream(in, &ps_, 230, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(in.Position(), in.Size());
  EXPECT_EQ(back->GetName(), "Rec");
  EXPECT_EQ(back->GetLimitGroup(), -7);
  ASSERT_EQ(back->BreakPointCount(), 2);
  EXPECT_EQ(back->InterfaceB().GetElement(0)->GetElement(), l34_);
  EXPECT_EQ(back->SegmentInterfaces().size(), 1U);
  TKyMemoryStream again;
  ASSERT_TRUE(back->SaveToStream(again, 230, &error));
  EXPECT_EQ(again.Bytes(), out.Bytes());
  // A cut record is refused.
  const std::vector<std::uint8_t> cut(out.Bytes().begin(), out.Bytes().end() - 3);
  TKyMemoryStream shortStream(cut);
  EXPECT_EQ(TNomogram::CreateFromStream(shortStream, &ps_, 230, &error), nullptr);
}

TEST_F(NomogramTest, Fields) {
  TQueuedAnswerSink messages;
  IKyMessageSink* previous = SetKyMessageSink(&messages);
  TNomogram* n = Make("Fields");
  Make("Other");
  // A name a nomogram already has (this one's too) is refused with a message.
  EXPECT_FALSE(n->PutData(fFGName, " fields ", 0));
  EXPECT_FALSE(n->PutData(fFGName, "OTHER", 0));
  EXPECT_EQ(messages.boxes.size(), 2U);
  EXPECT_TRUE(n->PutData(fFGName, "Renamed", 0));
  EXPECT_EQ(n->InterfaceA().GetName(), "Nomogram A Renamed");
  SetKyMessageSink(previous);
  // Monitoring follows the sign of the limit group.
  ps_.AddDefaultLimitSet("Second");
  n->SetLimitGroup(0);
  EXPECT_TRUE(n->PutData(fIntMonEle, "YES", 0));
  EXPECT_EQ(n->GetLimitGroup(), 1);
  EXPECT_TRUE(n->PutData(fLSName, "second", 0));
  EXPECT_EQ(n->GetLimitGroup(), 2);
  EXPECT_TRUE(n->PutData(fIntMonEle, "NO", 0));
  EXPECT_EQ(n->GetLimitGroup(), -2);
  std::string reason;
  EXPECT_EQ(n->CheckValidity(0, fIntMonEle, 0, reason), -1);
  EXPECT_EQ(reason, "Limit reporting for nomogram is disabled");
  // The flows of A and B in display units; the largest segment loading.
  bool valid = false;
  const double a = static_cast<double>(n->SGGetValue(fFGMW, 0, 0, valid));
  EXPECT_NEAR(a, l12_->GetMWFlowAtBus(B(1), false) * GetDisplaySBase(), 1e-3);
  n->SGGetValue(fFGPercent, 0, 0, valid);
  EXPECT_FALSE(valid);
}

}  // namespace nomogram_test
}  // namespace ky::test
