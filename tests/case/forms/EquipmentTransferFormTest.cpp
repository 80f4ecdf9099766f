// The equipment mover window on the offscreen platform: fixed and typed sides, marks in the
// grid, a partial move and a refusal.
#include "case/forms/EquipmentTransferForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "grids/forms/KyStringGridView.h"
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
  static int RowOf(const TfrmEquipmentTransfer& form, const TKyObject* device) {
    for (int i = 0; i < form.List()->Count(); ++i)
      if (form.List()->GetRecord(i)->GetDevice() == device) return i;
    return -1;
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
  ASSERT_EQ(form.Grid()->rowCount(), 2);
  const int loadRow = RowOf(form, load_);
  const int lineRow = RowOf(form, line_);
  ASSERT_GE(loadRow, 0);
  // Only the load may move a part.
  EXPECT_TRUE(form.Grid()->item(loadRow, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(form.Grid()->item(lineRow, 2)->flags() & Qt::ItemIsEditable);
  form.Grid()->item(loadRow, 1)->setCheckState(Qt::Checked);
  form.Grid()->item(loadRow, 2)->setText("40");
  std::vector<TBus*> toldOf;
  form.SetAfterMove([&](TBus& destination) { toldOf.push_back(&destination); });
  ASSERT_EQ(form.MoveEquipment(), 0);
  EXPECT_EQ(toldOf, std::vector<TBus*>{B(3)}) << "the hook hears of the destination";
  EXPECT_TRUE(sink_.boxes.empty());
  ASSERT_EQ(B(3)->Loads().size(), 1U);
  EXPECT_NEAR(B(3)->Loads()[0]->GetSMW(), 0.4, 1e-6);
  EXPECT_NEAR(load_->GetSMW(), 0.6, 1e-6);
  ASSERT_EQ(form.Grid()->rowCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(form.Grid()->item(i, 1)->checkState(), Qt::Unchecked);
}

// Typed sides: a free side starts on the first bus of its list; the same bus on both is
// refused with its text and nothing moves; a typed origin makes a new list.
TEST_F(EquipmentTransferFormTest, TypedSidesAndTheSameBusRefusal) {
  TfrmEquipmentTransfer form(nullptr, ps_, nullptr, false, nullptr, false);
  EXPECT_EQ(form.List()->GetOrigin(), B(1));
  EXPECT_EQ(form.List()->GetDestination(), B(1));
  form.OriginNumber()->setText("2");
  emit form.OriginNumber()->editingFinished();
  EXPECT_EQ(form.Grid()->rowCount(), 1) << "the line end at bus 2";
  form.OriginNumber()->setText("1");
  emit form.OriginNumber()->editingFinished();
  form.DestinationNumber()->setText("1");
  emit form.DestinationNumber()->editingFinished();
  ASSERT_EQ(form.Grid()->rowCount(), 2);
  form.Grid()->item(RowOf(form, load_), 1)->setCheckState(Qt::Checked);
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
  EXPECT_EQ(form.Grid()->property("helpContext").toInt(), 609);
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
  for (int i = 0; i < form.Grid()->rowCount(); ++i) form.Grid()->item(i, 1)->setCheckState(Qt::Checked);
  EXPECT_EQ(form.MoveEquipment(), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
  calls.clear();
  TfrmEquipmentTransfer other(nullptr, ps_, B(1), true, B(3), true);
  ASSERT_EQ(other.Grid()->rowCount(), 3) << "the shunt, the load and the line end";
  for (int i = 0; i < other.Grid()->rowCount(); ++i) other.Grid()->item(i, 1)->setCheckState(Qt::Checked);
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
