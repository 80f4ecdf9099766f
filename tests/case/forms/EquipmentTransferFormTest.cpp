// The equipment mover window on the offscreen platform: fixed and typed sides, marks in the
// grid, a partial move and a refusal.
#include "case/forms/EquipmentTransferForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <vector>

#include "case/OPFSystem.h"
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

// Typed sides: the same bus on both is refused with its text and nothing moves; a typed
// origin makes a new list.
TEST_F(EquipmentTransferFormTest, TypedSidesAndTheSameBusRefusal) {
  TfrmEquipmentTransfer form(nullptr, ps_, nullptr, false, nullptr, false);
  EXPECT_EQ(form.Grid()->rowCount(), 0);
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

}  // namespace equipment_transfer_form_test
}  // namespace ky
