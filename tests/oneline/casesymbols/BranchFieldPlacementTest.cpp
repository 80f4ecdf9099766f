// The default fields placed around a branch symbol: where each position code puts its
// field, and the fields made around a linked line.
#include "oneline/casesymbols/BranchFieldPlacement.h"

#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// With r = 1 and w = 3 at the point (0, 0).
TEST(BranchFieldPlacement, EachCodeGoesBeforeAfterOrBesideThePoint) {
  struct Row {
    int Code;
    double Dx, Dy;
    double X, Y;
  };
  const Row rows[] = {
      // A line drawn left to right.
      {1, 1, 0, -4, 2.5}, {2, 1, 0, -4, 1.5}, {3, 1, 0, 1, 2.5}, {4, 1, 0, 1, 1.5},
      {7, 1, 0, -4, 2.5}, {10, 1, 0, 1, 1.5}, {5, 1, 0, 0, -1}, {6, 1, 0, 0, 1},
      // Right to left.
      {1, -1, 0, -4, -0.5}, {2, -1, 0, -4, -1.5}, {3, -1, 0, 1, -0.5}, {4, -1, 0, 1, -1.5},
      // Upwards and downwards.
      {1, 0, 1, 1, 1.5}, {2, 0, 1, 1, 0.5}, {3, 0, 1, 1, -1.5}, {4, 0, 1, 1, -0.5},
      {8, 0, -1, -4, 0.5}, {9, 0, -1, -4, -1.5}, {6, 0, 1, -4, 0}, {5, 0, 1, 1, 0}, {6, 0, -1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "code " << row.Code << " direction " << row.Dx << "," << row.Dy);
    double x = 9, y = 9;
    ASSERT_TRUE(BranchFieldPoint(row.Code, 0, 0, row.Dx, row.Dy, 1, 3, x, y));
    EXPECT_DOUBLE_EQ(x, row.X);
    EXPECT_DOUBLE_EQ(y, row.Y);
  }
  for (int code : {0, 11, -1}) {
    double x = 9, y = 9;
    EXPECT_FALSE(BranchFieldPoint(code, 5, 5, 1, 0, 1, 3, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  EXPECT_EQ(BranchFieldFraction(1, true), 0);
  EXPECT_EQ(BranchFieldFraction(1, false), 1);
  EXPECT_EQ(BranchFieldFraction(9, true), 1);
  EXPECT_EQ(BranchFieldFraction(9, false), 0);
  EXPECT_EQ(BranchFieldFraction(5, false), 0.5);
}

TEST(BranchFieldPlacement, FieldsAroundALinkedLineTakeItsEndsAndCircuit) {
  RegisterCaseBoundSymbolClasses();
  TPowerSystem ps("fields");
  TBus* buses[2] = {};
  ASSERT_NE(casesymbols_test::TwoBusesJoinedByLine(ps, buses), nullptr);
  TCaseWindow window(&ps);
  TDDAnaTypeList list;
  TDDAnaType entry;
  entry.FieldType = 1;
  entry.TotalDigits = 6;
  entry.Decimals = 2;
  for (int code : {1, 9, 12}) {
    entry.Position = static_cast<std::int16_t>(code);
    list.SetPosition(entry);
  }
  struct Row {
    int From, To;
    // Where code 1 sits (the start of the polyline, or its end when drawn backwards).
    double X1;
  };
  for (const Row& row : {Row{1, 2, 0}, Row{2, 1, 10}}) {
    SCOPED_TRACE(row.From);
    auto* symbol = new TACTransmissionLineObject(&window, 0.0, 0.0, row.From, row.To, "1");
    symbol->GetLineBody()->AddPoint(0, 0);
    symbol->GetLineBody()->AddPoint(10, 0);
    window.Objects().Add(symbol, false);
    EXPECT_TRUE(AddBranchFields(*symbol, list, false).empty()) << "unlinked";
    ASSERT_TRUE(symbol->LinkObject());
    const std::vector<TLineAnaObject*> fields = AddBranchFields(*symbol, list, true);
    ASSERT_EQ(fields.size(), 2U) << "code 12 places nothing";
    const TLineAnaObject& first = *fields[0];
    EXPECT_EQ(first.NearBus, row.From);
    EXPECT_EQ(first.FarBus, row.To);
    EXPECT_EQ(fields[1]->NearBus, row.To);
    EXPECT_EQ(fields[1]->FarBus, row.From);
    EXPECT_EQ(first.Circuit, symbol->Circuit);
    EXPECT_EQ(first.ANATYPE, 1);
    EXPECT_EQ(first.GetAnchorObject(), symbol);
    // Before the point: one field width and a row to the left, 2.5 rows above on a line
    // drawn to the right (1.5 row above when it points back from the end).
    const double r = (row.X1 - first.X) / 4;
    ASSERT_GT(r, 0);
    EXPECT_NEAR(first.Y, row.X1 == 0 ? 2.5 * r : -0.5 * r, 1e-9);
  }
}

}  // namespace
}  // namespace ky
