// The fixture of the zone and super area dialog tests: the shared 240-bus case (4 areas, 14
// zones), the strict message sink (a question the test did not script fails it) and the
// records of a few types written as auxiliary data for a before/after comparison.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QTabWidget>
#include <QTableWidget>

#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/TieLine.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::test {

// The records of a grid page of a group dialog (the page after the first that holds grid
// Page), shown by switching to it.
template <class TDialog>
std::vector<const TKyObject*> PageRecords(TDialog& dialog, int page) {
  dialog.Pages()->setCurrentIndex(page + 1);
  std::vector<const TKyObject*> records;
  for (int row = 1; row <= dialog.Grid(page).RecordCount(); ++row) records.push_back(dialog.Grid(page).GetRecord(row));
  return records;
}

// Every record is a tie line with exactly one end inside the group.
inline void ExpectTiesLeaveTheGroup(const std::vector<const TKyObject*>& ties,
                                    const std::function<bool(const TBus&)>& inside) {
  EXPECT_FALSE(ties.empty());
  for (const TKyObject* record : ties) {
    const auto* tie = dynamic_cast<const TTieLine*>(record);
    TBus *first = nullptr, *second = nullptr;
    EXPECT_TRUE(tie && tie->GetTerminalBuses(first, second) && first && second);
    if (first && second) {
      EXPECT_NE(inside(*first), inside(*second));
    }
  }
}

// Types an operating reserve requirement curve whose price rises with the MW (refused).
inline void TypeRisingOperatingCurve(TfrmOPFBGReservesForm& reserves) {
  QTableWidget* curve = reserves.CurveGrid(0);
  curve->setRowCount(2);
  const char* cells[2][2] = {{"10", "5"}, {"20", "8"}};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) curve->setItem(row, col, new QTableWidgetItem(cells[row][col]));
}

class TGroupDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(ReadWecc240(ps_));
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux(const TKyClassList& classes) {
    SetKyMessageSink(previous_);
    std::string text = WriteFullPrecisionSections(ps_, 0, classes);
    SetKyMessageSink(&sink_);
    return text;
  }
  TProgramCaptions captions_;
  TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"wecc240"};
};

}  // namespace ky::test
