// The capability curve point grid: the placeholder row while no generator has a curve, one
// row per point of every curve, and the dialogs of a point's generator or of a new one.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/CapabilityPointGrid.h"
#include "objects/KyObjectText.h"
#include "grids/CaseGridTestSupport.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"

namespace ky::case_grid_test {
namespace {

using CapabilityPointGridTest = CaseGridTest;

TEST_F(CapabilityPointGridTest, PointsOfEveryCurveAndTheDialogsOfTheirGenerator) {
  auto grid = Make<TGenVarLimStringGrid>(ps_.get());
  EXPECT_EQ(grid->RecordCount(), 0);
  grid->CellStyle(1, 1);
  EXPECT_EQ(TrimCopy(grid->Cell(1, 1)), "None");
  EXPECT_EQ(TrimCopy(grid->Cell(1, 2)), "Defined");
  // Insert without a point: the dialog of a new generator.
  grid->DoInsert();
  ASSERT_EQ(hooks_.Dialogs.size(), 1U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, "Generator Options");
  EXPECT_EQ(hooks_.Dialogs[0].Record, nullptr);

  TGen* gen = ps_->Gens().front();
  gen->AddCapabilityPoint(-0.3f, 0.3f, 0.0f);
  gen->AddCapabilityPoint(-0.1f, 0.2f, 1.0f);
  grid->MarkRecordsChanged();
  grid->RefreshDisplay();
  ASSERT_EQ(grid->RecordCount(), 2);
  grid->SetCurrentCell(1, 2);
  grid->DoShowDialog();
  grid->DoInsert();
  ASSERT_EQ(hooks_.Dialogs.size(), 3U);
  for (std::size_t k : {1U, 2U}) {
    EXPECT_EQ(hooks_.Dialogs[k].Dialog, "Generator Options");
    EXPECT_EQ(hooks_.Dialogs[k].Record, gen);
    EXPECT_EQ(hooks_.Dialogs[k].BusNumber, 1);
  }
}

}  // namespace
}  // namespace ky::case_grid_test
