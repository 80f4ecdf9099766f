// The equipment mover window on the offscreen platform: fixed and typed sides, marks in the
// transfer grid (toggled, typed and pasted), a partial move and a refusal.
#include "case/forms/EquipmentTransferForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "grids/EquipmentTransferGrid.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "objects/EquipmentTransfer.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace equipment_transfer_form_test {

// Bus 1 with a 1 pu load and the line 1-2; bus 3 apart.
class EquipmentTransferFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
    load_ = B(1)->AddLoad(new TBusLoad("1", 1, B(1), 1, 1, 1.0F, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    line_ = test::AddTestLine(ps_, B(1), B(2), 0.1);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // The grid's row of the device; -1 when it shows none.
  static int RowOf(const TfrmEquipmentTransfer& form, const TKyObject* device) {
    TKyEquipmentTransferGrid& grid = form.Grid();
    for (int r = 1; r <= grid.RecordCount(); ++r)
      if (static_cast<TKyEquipmentTransferRecord*>(grid.GetRecord(r))->GetDevice() == device) return r;
    return -1;
  }
  static int Column(const TfrmEquipmentTransfer& form, std::uint16_t field) { return form.Grid().FindColumn(field, 0); }
  // "Move Object?" toggled in the row, as a double click toggles it.
  static void Tick(TfrmEquipmentTransfer& form, int row) {
    const int col = Column(form, KyFieldTypeMoveObject);
    form.Grid().SetCurrentCell(col, row);
    form.Grid().ToggleCell(col, row);
  }
  // "Move %" typed into the row.
  static void Type(TfrmEquipmentTransfer& form, int row, const std::string& text) {
    const int col = Column(form, KyFieldTypeMovePct);
    form.Grid().SetCurrentCell(col, row);
    form.Grid().GridSetEditText(col, row, text);
    form.Grid().CommitEdit();
  }
  static bool Ticked(const TfrmEquipmentTransfer& form, int row) {
    return static_cast<TKyEquipmentTransferRecord*>(form.Grid().GetRecord(row))->GetMove();
  }
  test::TQueuedAnswerSink sink_;
  TOPFSystem ps_{"Mover"};
  TBusLoad* load_ = nullptr;
  TTRLine* line_ = nullptr;
};

// Both sides fixed (as after a split): captions only; 40 % of the load moves through the
// grid's marks and the grid then lists what is left at the origin, unmarked.
TEST_F(EquipmentTransferFormTest, APartialMoveFromFixedSides) {
  TfrmEquipmentTransfer form(nullptr, ps_, B(1), true, B(3), true);
  EXPECT_EQ(form.OriginNumber(), nullptr);
  EXPECT_EQ(form.DestinationNumber(), nullptr);
  EXPECT_TRUE(form.OriginCaption()->text().startsWith("Move equipment from bus "));
  ASSERT_EQ(form.Grid().RecordCount(), 2);
  const int loadRow = RowOf(form, load_);
  const int lineRow = RowOf(form, line_);
  ASSERT_GE(loadRow, 1);
  ASSERT_GE(lineRow, 1);
  // Only the load may move a part.
  EXPECT_TRUE(form.Grid().IsCellEditable(Column(form, KyFieldTypeMovePct), loadRow));
  EXPECT_FALSE(form.Grid().IsCellEditable(Column(form, KyFieldTypeMovePct), lineRow));
  Tick(form, loadRow);
  Type(form, loadRow, "40");
  EXPECT_TRUE(Ticked(form, loadRow));
  std::vector<TBus*> toldOf;
  form.SetAfterMove([&](TBus& destination) { toldOf.push_back(&destination); });
  ASSERT_EQ(form.MoveEquipment(), 0);
  EXPECT_EQ(toldOf, std::vector<TBus*>{B(3)}) << "the hook hears of the destination";
  EXPECT_TRUE(sink_.boxes.empty());
  ASSERT_EQ(B(3)->Loads().size(), 1U);
  EXPECT_NEAR(B(3)->Loads()[0]->GetSMW(), 0.4, 1e-6);
  EXPECT_NEAR(load_->GetSMW(), 0.6, 1e-6);
  ASSERT_EQ(form.Grid().RecordCount(), 2);
  for (int r = 1; r <= 2; ++r) EXPECT_FALSE(Ticked(form, r));
}

// A spreadsheet's marks pasted into the transfer grid: each line's description finds its
// row, "Move Object?" and "Move %" are taken; a line naming no device of the origin is
// named in the log, and a text without the description column pastes nothing and says why.
TEST_F(EquipmentTransferFormTest, PastedMarksFindTheirRowsByDescription) {
  TKyHeadlessGridFrontEnd frontEnd;
  IKyGridFrontEnd* const previous = SetKyGridFrontEnd(&frontEnd);
  TfrmEquipmentTransfer form(nullptr, ps_, B(1), true, B(3), true);
  TKyEquipmentTransferGrid& grid = form.Grid();
  const std::string loadText = load_->GetDescription(2, true), lineText = line_->GetDescription(2, true);
  int pasted = 0, notPasted = 0;
  std::u16string reason;
  ASSERT_TRUE(grid.PasteData(true, pasted, notPasted,
                             {"Equipment Transfer Records", "ObjDesc\tMoveObject\tMovePct",
                              loadText + "\tYES\t25", lineText + "\tYES\t100", "Load at no bus\tYES\t10"},
                             reason))
      << WideToUTF8(reason);
  EXPECT_EQ(pasted, 2);
  EXPECT_EQ(notPasted, 1);
  EXPECT_TRUE(Ticked(form, RowOf(form, load_)));
  EXPECT_TRUE(Ticked(form, RowOf(form, line_)));
  EXPECT_FLOAT_EQ(form.List()->GetRecord(0)->GetDevice() == load_ ? form.List()->GetRecord(0)->GetMovePercent()
                                                                 : form.List()->GetRecord(1)->GetMovePercent(),
                  25.0F);
  ASSERT_FALSE(grid.PasteData(true, pasted, notPasted, {"Equipment Transfer Records", "MovePct", "50"}, reason));
  EXPECT_NE(WideToUTF8(reason).find("KEYFIELDSMISSING"), std::string::npos) << WideToUTF8(reason);
  EXPECT_EQ(pasted, 0);
  SetKyGridFrontEnd(previous);
}

// Typed sides: a free side starts on the first bus of its list; the same bus on both is
// refused with its text and nothing moves; a typed origin makes a new list.
TEST_F(EquipmentTransferFormTest, TypedSidesAndTheSameBusRefusal) {
  TfrmEquipmentTransfer form(nullptr, ps_, nullptr, false, nullptr, false);
  EXPECT_EQ(form.List()->GetOrigin(), B(1));
  EXPECT_EQ(form.List()->GetDestination(), B(1));
  form.OriginNumber()->setText("2");
  emit form.OriginNumber()->editingFinished();
  EXPECT_EQ(form.Grid().RecordCount(), 1) << "the line end at bus 2";
  form.OriginNumber()->setText("1");
  emit form.OriginNumber()->editingFinished();
  form.DestinationNumber()->setText("1");
  emit form.DestinationNumber()->editingFinished();
  ASSERT_EQ(form.Grid().RecordCount(), 2);
  Tick(form, RowOf(form, load_));
  bool told = false;
  form.SetAfterMove([&](TBus&) { told = true; });
  EXPECT_EQ(form.MoveEquipment(), 1);
  EXPECT_FALSE(told) << "nothing moved";
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "The origin and destination buses cannot be the same.");
  EXPECT_EQ(B(1)->Loads().size(), 1U);
  // An unknown number leaves the list as it was.
  form.OriginNumber()->setText("99");
  emit form.OriginNumber()->editingFinished();
  EXPECT_EQ(form.List()->GetOrigin(), B(1));
}

// A free side chooses its bus in the embedded find dialog or in the bus records list, as the
// session's choice says; switching keeps the chosen buses, and the next mover opens on the
// choice made last. A fixed side has neither.
TEST_F(EquipmentTransferFormTest, FreeSidesChooseInFindDialogsOrListsAndSwitchingKeepsTheBuses) {
  TfrmEquipmentTransfer::SetUsesFindDialogs(true);
  TfrmEquipmentTransfer form(nullptr, ps_, B(1), true, nullptr, false);
  form.show();
  EXPECT_EQ(form.Chooser(0), nullptr);
  EXPECT_EQ(form.BusList(0), nullptr);
  ASSERT_NE(form.Chooser(1), nullptr);
  ASSERT_NE(form.BusList(1), nullptr);
  EXPECT_TRUE(form.UseChoosersButton()->isChecked());
  EXPECT_TRUE(form.Chooser(1)->isVisible());
  EXPECT_FALSE(form.BusList(1)->isVisible());
  // The origin fixed alone keeps its narrow width.
  EXPECT_EQ(form.TopSplitter()->sizes().value(0), 150);

  // The list's click chooses bus 3.
  QTest::mouseClick(form.UseListsButton(), Qt::LeftButton);
  EXPECT_FALSE(TfrmEquipmentTransfer::UsesFindDialogs());
  EXPECT_TRUE(form.BusList(1)->isVisible());
  EXPECT_FALSE(form.Chooser(1)->isVisible());
  form.BusList(1)->Grid().GotoRecord(B(3));
  form.BusGridClicked(1);
  EXPECT_EQ(form.List()->GetDestination(), B(3));
  EXPECT_EQ(form.DestinationNumber()->text(), "3");
  // Back to the find dialog: it shows bus 3, and the destination stays.
  QTest::mouseClick(form.UseChoosersButton(), Qt::LeftButton);
  EXPECT_EQ(form.Chooser(1)->GetSelectedObject(), B(3));
  EXPECT_EQ(form.List()->GetDestination(), B(3));
  QTest::mouseClick(form.UseListsButton(), Qt::LeftButton);
  EXPECT_EQ(form.BusList(1)->Grid().GetRecord(form.BusList(1)->Grid().CurrentRow()), B(3));
  EXPECT_EQ(form.List()->GetOrigin(), B(1));

  TfrmEquipmentTransfer next(nullptr, ps_, nullptr, false, nullptr, false);
  EXPECT_TRUE(next.UseListsButton()->isChecked());
  TfrmEquipmentTransfer::SetUsesFindDialogs(true);
  // The window and its grid open the mover's help.
  EXPECT_EQ(form.property("helpContext").toInt(), 609);
  EXPECT_EQ(form.GridView()->property("helpContext").toInt(), 609);
  EXPECT_NE(form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr);
}

// A move first has the onelines forget the last transfers, then lists what moved (not the
// bus's own shunt wrapper) and shows it; a refusal lists nothing; "List most recent
// transfers" shows the lists again.
TEST_F(EquipmentTransferFormTest, AMoveListsWhatMovedOnTheOnelines) {
  std::vector<std::string> calls;
  std::vector<TKyObject*> noted;
  TKyRecentTransfers transfers;
  transfers.Note = [&](const std::vector<TKyObject*>& moved, TBus& origin, TBus& destination) {
    calls.push_back("note " + std::to_string(origin.GetBusNum()) + ">" + std::to_string(destination.GetBusNum()));
    noted = moved;
  };
  transfers.Show = [&] { calls.push_back("show"); };
  transfers.Close = [&] { calls.push_back("close"); };
  SetKyRecentTransfers(transfers);
  B(1)->SetShuntBValue(0.2F);
  TfrmEquipmentTransfer form(nullptr, ps_, B(1), true, B(1), true);
  for (int r = 1; r <= form.Grid().RecordCount(); ++r) Tick(form, r);
  EXPECT_EQ(form.MoveEquipment(), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
  calls.clear();
  TfrmEquipmentTransfer other(nullptr, ps_, B(1), true, B(3), true);
  ASSERT_EQ(other.Grid().RecordCount(), 3) << "the shunt, the load and the line end";
  for (int r = 1; r <= other.Grid().RecordCount(); ++r) Tick(other, r);
  ASSERT_EQ(other.MoveEquipment(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "note 1>3", "show"}));
  EXPECT_EQ(noted, (std::vector<TKyObject*>{load_, line_}));
  calls.clear();
  QTest::mouseClick(other.RecentButton(), Qt::LeftButton);
  EXPECT_EQ(calls, std::vector<std::string>{"show"});
  SetKyRecentTransfers({});
}

}  // namespace equipment_transfer_form_test
}  // namespace ky
