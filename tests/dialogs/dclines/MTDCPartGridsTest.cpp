// The multi-terminal DC part grids and the line dialog's look-ups on the shared 14-bus case:
// rows follow the record the dialog gives, Insert waits for the DC buses a part needs, a
// deleted DC bus takes its converter and lines and hands control on, the part dialogs are
// requested with the part and its index; and a BPA deck without DC lines gives the new-line
// values.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/dclines/DCLineEditor.h"
#include "dialogs/dclines/MTDCBusEditor.h"
#include "dialogs/dclines/MTDCPartEditors.h"
#include "dialogs/dclines/MTDCPartGrids.h"
#include "formats/ipf/IPFFormat.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"

namespace ky {
namespace mtdc_part_grids_test {

template <class TGrid>
std::unique_ptr<TGrid> Make(TPowerSystem* ps) {
  auto grid = std::make_unique<TGrid>(ps);
  grid->AfterConstruction();
  return grid;
}

class MTDCPartGridsTest : public ::testing::Test {
 protected:
  // DC buses 1, 2, 3 at AC buses 4, 3, 2 with a converter each (the one at 4 controls) and
  // lines 1-2, 1-3 and 2-3.
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    record_ = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 4, 1, 1));
    for (auto [dc, ac] : {std::pair{1, 4}, std::pair{2, 3}, std::pair{3, 2}}) {
      record_->AddBus(std::make_unique<TMTDCBus>(record_, static_cast<std::int16_t>(dc), ps_.GetBusByNumber(ac), 1,
                                                 1, "DC" + std::to_string(dc), 0, 9999, 0, 0, 0));
      TMTDCConverterData data;
      data.ACBus = ps_.GetBusByNumber(ac);
      record_->AddConverter(std::make_unique<TMTDCConverter>(record_, data));
    }
    for (auto [from, to] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}})
      record_->AddLine(std::make_unique<TMTDCLine>(record_, static_cast<std::int16_t>(from),
                                                   static_cast<std::int16_t>(to), '1', 1.0, 0.0, 1));
    record_->SetControlBusNumber(4);
    previousHook_ = KyCaseGridHooks().ShowDialog;
    KyCaseGridHooks().ShowDialog = [this](const TKyCaseDialogRequest& request) {
      requests_.push_back(request);
      return KyResultOK;
    };
  }
  void TearDown() override { KyCaseGridHooks().ShowDialog = previousHook_; }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TMultiTerminalDC* record_ = nullptr;
  std::function<int(const TKyCaseDialogRequest&)> previousHook_;
  std::vector<TKyCaseDialogRequest> requests_;
};

bool InsertEnabled(TKyMTDCPartGrid& grid) {
  grid.PrepareLocalMenu();
  const TKyMenuItem* item = grid.MenuItem("KYS_PMI_Insert");
  return item && item->Visible && item->Enabled;
}

TEST_F(MTDCPartGridsTest, TheGridsListTheRecordsPartsAndOfferInsertOnlyWithTheBusesAPartNeeds) {
  const auto buses = Make<TKyMTDCBusStringGrid>(&ps_);
  const auto converters = Make<TKyMTDCConverterStringGrid>(&ps_);
  const auto lines = Make<TKyMTDCLineStringGrid>(&ps_);
  TMultiTerminalDC empty(&ps_, 1, 0, 0, 0, 1, 9);
  struct TCase {
    TKyMTDCPartGrid* grid;
    const char* pasteID;
    // Insert offered with 0, 1 and 2 DC buses in the record.
    bool insert[3];
  } cases[] = {{buses.get(), "MTDC Bus Data", {true, true, true}},
               {converters.get(), "MTDC Converter Data", {false, true, true}},
               {lines.get(), "MTDC Line Data", {false, false, true}}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.pasteID);
    EXPECT_EQ(t.grid->PasteID(), t.pasteID);
    t.grid->RefreshData();
    EXPECT_EQ(t.grid->RecordCount(), 0);  // no record given yet
    t.grid->SetRecordList(record_);
    t.grid->RefreshData();
    EXPECT_EQ(t.grid->RecordCount(), 3);
    EXPECT_NE(t.grid->GridText().find(u"MTDC"), std::u16string::npos);
    for (int count = 0; count < 3; ++count) {
      TMultiTerminalDC probe(&ps_, 1, 0, 0, 0, 1, 9);
      for (int n = 1; n <= count; ++n)
        probe.AddBus(std::make_unique<TMTDCBus>(&probe, static_cast<std::int16_t>(n), nullptr, 0, 0, "", 0, 0, 0, 0, 0));
      t.grid->SetRecordList(&probe);
      t.grid->RefreshData();
      EXPECT_EQ(InsertEnabled(*t.grid), t.insert[count]) << count << " DC buses";
      t.grid->DoInsert();
      t.grid->SetRecordList(nullptr);
    }
  }
  // Only the inserts that were offered asked for a dialog.
  EXPECT_EQ(requests_.size(), 6U);
}

TEST_F(MTDCPartGridsTest, DeletingTheDCBusOfTheControllingConverterTakesItsConverterAndLinesAndHandsOnControl) {
  const auto grid = Make<TKyMTDCBusStringGrid>(&ps_);
  int changes = 0;
  grid->OnPartsChanged = [&changes] { ++changes; };
  grid->ConfirmDeletes = false;
  grid->SetRecordList(record_);
  grid->RefreshData();
  const int row = grid->FindRecordRow(record_->Buses().FindByNumber(1));
  ASSERT_GE(row, 1);
  grid->SetSelection({1, row, 1, row});
  grid->DoDelete();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(record_->Buses().FindByNumber(1), nullptr);
  EXPECT_EQ(record_->Converters().FindByACBusNumber(4), nullptr);
  ASSERT_EQ(record_->Lines().Count(), 1);
  EXPECT_EQ(record_->Lines().GetItem(0)->GetFromBusNumber(), 2);
  EXPECT_EQ(record_->GetControlBusNumber(false), 2);  // the lowest AC bus left
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 2);

  // The converter grid deletes one by one down to none controlling.
  const auto converters = Make<TKyMTDCConverterStringGrid>(&ps_);
  converters->ConfirmDeletes = false;
  converters->SetRecordList(record_);
  for (int left = 1; left >= 0; --left) {
    converters->RefreshData();
    converters->SetSelection({1, 1, 1, 1});
    converters->DoDelete();
    EXPECT_EQ(record_->Converters().Count(), left);
  }
  EXPECT_EQ(record_->GetControlBusNumber(false), 0);
  EXPECT_TRUE(std::all_of(record_->Buses().begin(), record_->Buses().end(),
                          [](const auto& bus) { return bus->GetACBus() == nullptr; }));
}

TEST_F(MTDCPartGridsTest, ShowDialogAndInsertAskForThePartDialogWithThePartAndItsIndex) {
  const auto grid = Make<TKyMTDCConverterStringGrid>(&ps_);
  int changes = 0;
  grid->OnPartsChanged = [&changes] { ++changes; };
  grid->SetRecordList(record_);
  grid->RefreshData();
  TMTDCConverter* second = record_->Converters().GetItem(1);
  grid->SetCurrentCell(1, grid->FindRecordRow(second));
  grid->DoShowDialog();
  grid->DoInsert();
  ASSERT_EQ(requests_.size(), 2U);
  EXPECT_EQ(requests_[0].Dialog, case_dialog::MTDCConverterRecord);
  EXPECT_EQ(requests_[0].Record, second);
  EXPECT_EQ(requests_[0].Position, 1);
  EXPECT_EQ(requests_[1].Record, record_);
  EXPECT_EQ(requests_[1].Position, -1);
  EXPECT_EQ(requests_[1].Case, &ps_);
  EXPECT_EQ(changes, 2);
}

// After a part dialog the grid is refreshed once: by its form when it has one, else by itself.
struct TCountedConverterGrid : TKyMTDCConverterStringGrid {
  using TKyMTDCConverterStringGrid::TKyMTDCConverterStringGrid;
  void RefreshData() override {
    ++Refreshes;
    TKyMTDCConverterStringGrid::RefreshData();
  }
  int Refreshes = 0;
};

TEST_F(MTDCPartGridsTest, APartDialogRefreshesTheGridOnce) {
  const auto grid = Make<TCountedConverterGrid>(&ps_);
  grid->SetRecordList(record_);
  grid->RefreshData();
  grid->SetCurrentCell(1, 1);
  for (const bool withForm : {false, true}) {
    if (withForm) grid->OnPartsChanged = [&grid] { grid->RefreshData(); };  // as the form's reload does
    grid->Refreshes = 0;
    grid->DoShowDialog();
    EXPECT_EQ(grid->Refreshes, 1) << withForm;
  }
}

TEST_F(MTDCPartGridsTest, TheLineDialogsListsNarrowFromBusToCircuitAndBusNamesAreFoundWithoutCase) {
  record_->AddLine(std::make_unique<TMTDCLine>(record_, 3, 2, 'b', 1.0, 0.0, 1));
  record_->AddLine(std::make_unique<TMTDCLine>(record_, 3, 3, '1', 1.0, 0.0, 1));  // one end twice
  EXPECT_EQ(MTDCLineEndNumbers(*record_), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(MTDCLineFarEnds(*record_, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(MTDCLineFarEnds(*record_, 1), (std::vector<int>{2, 3}));
  EXPECT_TRUE(MTDCLineFarEnds(*record_, 7).empty());
  EXPECT_EQ(MTDCLineCircuits(*record_, 2, 3), (std::vector<std::string>{"1", "b"}));
  EXPECT_TRUE(MTDCLineCircuits(*record_, 2, 7).empty());
  ASSERT_NE(FindMTDCLineAt(*record_, 3), nullptr);
  EXPECT_EQ(FindMTDCLineAt(*record_, 3)->GetToBusNumber(), 3);  // the first line 1-3
  EXPECT_EQ(FindMTDCLineAt(*record_, 9), nullptr);
  EXPECT_EQ(FindMTDCBusByName(*record_, "  dc2 "), record_->Buses().FindByNumber(2));
  EXPECT_EQ(FindMTDCBusByName(*record_, "DC9"), nullptr);
}

// The shared BPA deck's DC cards are multi-terminal ones, which the reader skips: the case
// has no DC lines, and the DC line dialog offers a new line with the factory values.
TEST(MTDCBPADeckTest, ADeckWithoutDCLinesGivesTheNewLineValues) {
  test::TProgramCaptions captions;
  const std::string file = test::SharedDataFolder() + "/cases/bpa/testdc3.net";
  ASSERT_TRUE(test::SharedDataFile(file));
  TOPFSystem ps("testdc3");
  test::TRecordingLog log;
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadIPFCaseFile(file, nullptr, ps, &log, warnings, error)) << error;
  ASSERT_GT(ps.Buses().size(), 0U);
  EXPECT_EQ(ps.DCLineCount(), 0);
  EXPECT_EQ(ps.MTDCCount(), 0);
  TLoadedTexts loaded;
  const TDCLineEntries e = LoadDCLineEntries(ps, nullptr, nullptr, loaded);
  EXPECT_EQ(e.RNum, "0");
  EXPECT_EQ(e.INum, "0");
  EXPECT_EQ(e.ID, "1");
  EXPECT_EQ(e.Conv[0].BaseAC, "345.0");
  EXPECT_EQ(e.Conv[1].BaseAC, "345.0");
  EXPECT_EQ(e.Conv[0].Ratio, "0.5578");  // 250 / (345 x 1.299)
  EXPECT_EQ(e.Conv[1].Ratio, "0.5578");
}

}  // namespace mtdc_part_grids_test
}  // namespace ky
