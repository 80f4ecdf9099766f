// The multiple sensitivity form on the offscreen platform over the 118-bus case: the sides
// of a new form and their Find buttons, the transfer types, the self calculation limited by
// the grid's filter, the slack-bus list and the refusals.
#include "analysis/sensitivity/forms/MultipleSenseForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/PTDFResultRules.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "analysis/sensitivity/forms/TransferSides.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace multiple_sense_form_test {

class MultipleSenseFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  static float Entry(TBus* bus, std::size_t i) {
    const std::vector<float>& v = bus->VoltageSensitivities();
    return i < v.size() ? v[i] : 0.0f;
  }

  test::TRecordingLog log_;
};

TEST_F(MultipleSenseFormTest, SidesTransferTypesAndTheRefusals) {
  TKyMultipleSenseForm form(nullptr, *ps_);
  EXPECT_EQ(form.Pages()->currentIndex(), TKyMultipleSenseForm::SingleMeter);
  TKyTransferSides& sides = form.Sides();
  // New form: seller Area, buyer Slack, the buyer box disabled and empty until an area is chosen.
  EXPECT_EQ(sides.SellerKind(), KyTransferEndArea);
  EXPECT_EQ(sides.BuyerKind(), KyTransferEndSlack);
  EXPECT_FALSE(sides.BuyerBox()->isEnabled());
  EXPECT_TRUE(sides.BuyerBox()->currentText().isEmpty());
  sides.SellerBox()->setCurrentIndex(0);
  sides.SellerBox()->activated(0);
  EXPECT_FALSE(sides.BuyerBox()->currentText().isEmpty());
  // A load bus sells to the slack.
  sides.SetSellerKind(KyTransferEndBus);
  sides.SellerBox()->setCurrentIndex(20);

  // Unchecking both transfer types leaves the other one checked.
  form.ReactivePowerBox()->setChecked(false);
  form.RealPowerBox()->setChecked(false);
  EXPECT_TRUE(form.ReactivePowerBox()->isChecked());
  form.RealPowerBox()->setChecked(true);

  sink_.boxes.clear();
  ASSERT_TRUE(form.CalculateTransfer()) << (sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes[0].Text));
  int moved = 0;
  for (TBus* bus : ps_->Buses()) moved += Entry(bus, 1) != 0;
  EXPECT_GT(moved, 10);

  // Slack on both sides is refused; so is a side without its object.
  sides.SetSellerKind(KyTransferEndSlack);
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateTransfer());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"CANNOT both be slack"), std::u16string::npos);
  sides.SetSellerKind(KyTransferEndBus);
  sink_.boxes.clear();
  EXPECT_FALSE(form.CalculateTransfer());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"was not found"), std::u16string::npos);
}

TEST_F(MultipleSenseFormTest, FindChoosesASidesObjectAndASlackSideIsToldToChangeItsKind) {
  TKyMultipleSenseForm form(nullptr, *ps_);
  TKyTransferSides& sides = form.Sides();
  const TKyObjectClass* asked = nullptr;
  TKyObject* answer = nullptr;
  sides.SetObjectChooser([&](const TKyObjectClass& cls) {
    asked = &cls;
    return answer;
  });
  ASSERT_TRUE(sides.FindButton(false)->isEnabled());
  // The Slack buyer: no chooser, a notice to change the kind.
  sink_.boxes.clear();
  sides.FindButton(true)->click();
  EXPECT_EQ(asked, nullptr);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Change the buyer type"), std::u16string::npos);
  // Cancelled: nothing chosen.
  sides.FindButton(false)->click();
  EXPECT_EQ(asked, &TArea::StaticClass());
  EXPECT_EQ(sides.GetSellerFromBox(), nullptr);
  // A found area is the seller of the box and of the form's transfer; the Slack buyer shows
  // the slack of its island.
  TArea* area = ps_->Areas().back();
  answer = area;
  sides.FindButton(false)->click();
  EXPECT_EQ(sides.GetSellerFromBox(), area);
  EXPECT_EQ(form.TransferDefinition().GetSource(), area);
  EXPECT_FALSE(sides.BuyerBox()->currentText().isEmpty());
  // A found bus buyer leaves the seller as it was.
  sides.SetBuyerKind(KyTransferEndBus);
  TBus* bus = ps_->Buses()[7];
  answer = bus;
  sides.FindButton(true)->click();
  EXPECT_EQ(asked, &TBus::StaticClass());
  EXPECT_EQ(sides.GetBuyerFromBox(), bus);
  EXPECT_EQ(sides.GetSellerFromBox(), area);
  EXPECT_EQ(form.TransferDefinition().GetSink(), bus);
}

TEST_F(MultipleSenseFormTest, SelfCalculationComputesTheFilteredBusesAndSlackBusesAreListed) {
  RegisterFilterServices();
  RegisterNetworkAuxSubDataHandlers();  // the filter's conditions
  std::string error;
  TKyGenericDataModel* model = ps_.get();
  ASSERT_TRUE(LoadAuxDataText("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])\n{\n"
                              "\"Bus\" \"Three\" \"AND\" \"NO\"\n<SUBDATA Condition>\nBusNum > 20\nBusNum < 24\n</SUBDATA>\n}\n",
                              model, error, &log_))
      << error;
  ASSERT_NE(KyFilterList().FindByName(&TBus::StaticClass(), "Three"), nullptr);
  TKyMultipleSenseForm form(nullptr, *ps_);
  ASSERT_NE(form.SelfGrid().Layout(), nullptr);
  form.Pages()->setCurrentIndex(TKyMultipleSenseForm::SelfSensitivity);
  form.SelfGrid().SetFilterByName("Three");
  ASSERT_NE(form.SelfGrid().GetFilter(), nullptr);
  ASSERT_EQ(form.SelfGrid().RecordCount(), 3);
  ASSERT_TRUE(form.CalculateSelf());
  for (TBus* bus : ps_->Buses()) {
    const bool listed = bus->GetBusNum() > 20 && bus->GetBusNum() < 24;
    EXPECT_EQ(Entry(bus, 3) != 0, listed) << bus->GetBusNum();
  }
  Render(form, "MultipleSenseSelf.png");
  form.Pages()->setCurrentIndex(TKyMultipleSenseForm::SingleTransfer);
  Render(form, "MultipleSenseTransfer.png");
  form.Pages()->setCurrentIndex(TKyMultipleSenseForm::SingleMeter);
  Render(form, "MultipleSenseMeter.png");

  // One line per slack bus, in bus order: opening the only branch of a bus with a unit makes
  // it an island of its own, with its own slack.
  EXPECT_EQ(form.SlackBusList()->count(), 1);
  TBus* second = nullptr;
  TTRLine* only = nullptr;
  for (TBus* bus : ps_->Buses()) {
    if (bus->Generators().empty() || bus->GetBusTypeCode() == KyBusTypeSlack) continue;
    std::vector<TTRLine*> lines;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->GetFromBus() == bus || b->GetToBus() == bus) lines.push_back(b);
    if (lines.size() == 1) {
      second = bus;
      only = lines.front();
    }
  }
  ASSERT_NE(only, nullptr);
  only->ChangeLineStatus(nullptr, false, 0, true);
  second->SetBusType(3);
  ps_->DetermineIslands(true, false);
  EXPECT_EQ(ps_->IslandCount(), 2);
  form.FillSlackBuses();
  ASSERT_EQ(form.SlackBusList()->count(), 2);
  EXPECT_TRUE(form.SlackBusList()->item(1)->text().contains("; in Area "));
  EXPECT_TRUE(form.SlackBusList()->item(1)->text().startsWith(QString::fromStdString(second->whoAmI(2, 0))));
}

}  // namespace multiple_sense_form_test
}  // namespace ky
