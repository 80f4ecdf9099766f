// The equivalencing form on the offscreen platform: marking by areas with tiers and the kV
// filter, the bus list file and its save title, the options, building and deleting, and
// merging shunts.
#include "case/forms/EquivForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/FacilityAnalysisPage.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectHooks.h"
#include "network/groups/Area.h"
#include "options/ApplicationOptions.h"
#include "options/ScalingOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace equiv_form_test {

// The chain 1-2-3-4-5-6: buses 1-2 in area 1, 3-4 in area 3 (bus 4 at 13.8 kV), 5-6 in
// area 5; a unit at bus 1.
class EquivFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    saved_ = TEquivOptions::Values();
    const int area[] = {1, 1, 3, 3, 5, 5};
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(area[n - 1]));
    B(4)->SetNomVolt(13.8F);
    for (int n = 1; n < 6; ++n) test::AddTestLine(ps_, B(n), B(n + 1), 0.01, 0.1, 0.0);
    test::AddTestGen(ps_, B(1), "1", 0.5F);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
  }
  void TearDown() override {
    std::string message;
    TEquivOptions::setDeleteAllExtGen(saved_.DeleteAllExtGen);
    TEquivOptions::setEquivLineID(saved_.EquivLineID, message);
    TEquivOptions::setLMS_IgnoreRadial(saved_.LMS_IgnoreRadial);
    TEquivOptions::setDeleteEmptyBusGroups(saved_.DeleteEmptyBusGroups);
    FormsTest::TearDown();
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  std::vector<int> External() const {
    std::vector<int> list;
    for (int slot = 1; slot <= ps_.BusCount(); ++slot)
      if (ps_.GetBus(slot)->IsExternal()) list.push_back(ps_.GetBus(slot)->GetBusNum());
    return list;
  }
  test::TQueuedAnswerSink sink_;
  TEquivDefaults saved_;
  TOPFSystem ps_{"Equiv"};
};

// Adding area 3 with one tier marks its buses that pass the kV filter and their neighbours;
// bus 4 (13.8 kV) is no starting point but is reached as a neighbour of 3 and not beyond.
TEST_F(EquivFormTest, AddingAnAreaWithTiersAndTheKVFilter) {
  TKyEquivForm form(nullptr, ps_);
  form.Tiers()->setValue(1);
  form.MinKV()->setValue(100);
  form.AddByNumbers(TKyEquivForm::TTarget::Areas, true, "3");
  EXPECT_EQ(External(), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(ps_.GetAreaByNumber(3)->GetExternal());
  EXPECT_FALSE(ps_.GetAreaByNumber(1)->GetExternal());  // mixed: unchanged
  form.ToggleSetAll();
  EXPECT_EQ(External().size(), 6U);
  EXPECT_EQ(form.SetAllButton()->text(), QString("Set all as study"));
  form.ToggleSetAll();
  EXPECT_TRUE(External().empty());
}

// A filter of branches by their from bus.
class TFromBusFilter : public TKyObject, public IKyAdvancedFilter {
 public:
  explicit TFromBusFilter(int from) : from_(from) {}
  const TKyObjectClass& Class() const override { return TKyObject::StaticClass(); }
  bool PrefilterByAreaZone() const override { return false; }
  bool Test(const TKyObject& object, bool) const override {
    const auto* branch = dynamic_cast<const TTRLine*>(&object);
    return branch && branch->GetFromBus()->GetBusNum() == from_;
  }

 private:
  int from_;
};

// "Find..." chooses the numbers of an edit; a filter of branches marks both terminals of the
// branches that meet it.
TEST_F(EquivFormTest, FindNumbersAndBranchTerminalsByFilter) {
  TKyEquivForm form(nullptr, ps_);
  QLineEdit edit;
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetSelectionCount(), 1);
    chooser->Model().ApplyRowSelection(2, false, true);  // area 5 (areas 1, 3, 5) joins area 3
    chooser->btnOK->click();
  });
  edit.setText("3");
  form.FindNumbers(TKyEquivForm::TTarget::Areas, &edit);
  EXPECT_EQ(edit.text(), QString("3,5"));

  const TFromBusFilter filter(4);
  EXPECT_EQ(form.SetBranchTerminals(&filter, true), 1);
  EXPECT_EQ(External(), (std::vector<int>{4, 5}));
  EXPECT_EQ(form.SetBranchTerminals(nullptr, true), 0);
  form.SetBranchTerminals(&filter, false);
  EXPECT_TRUE(External().empty());
}

// The saved file holds the study buses, and its dialog says so; loading it back makes the
// other buses external.
TEST_F(EquivFormTest, TheBusFileHoldsTheStudyBuses) {
  TKyEquivForm form(nullptr, ps_);
  EXPECT_TRUE(TKyEquivForm::SaveBusesTitle().contains("Study"));
  form.AddByNumbers(TKyEquivForm::TTarget::Buses, true, "5-6");
  const std::string file = (dir_ / "subsys.txt").string();
  ASSERT_TRUE(form.SaveBuses(file));
  form.ToggleSetAll();
  form.ToggleSetAll();
  ASSERT_TRUE(form.LoadBuses(file));
  EXPECT_EQ(External(), (std::vector<int>{5, 6}));
  EXPECT_TRUE(ps_.GetAreaByNumber(5)->GetExternal());
}

// The options page writes the options; building removes the external buses (the question
// answered Yes); deleting with nothing external says so.
TEST_F(EquivFormTest, BuildAndDeleteFromTheSecondPage) {
  TKyEquivForm form(nullptr, ps_);
  ASSERT_EQ(form.Pages()->count(), 2);
  form.DeleteAllExtGen()->setChecked(true);
  EXPECT_FALSE(form.RetainGenMW()->isEnabled());
  form.LineID()->setCurrentText("EQ");
  EXPECT_EQ(TEquivOptions::getEquivLineID().substr(0, 2), "EQ");
  form.DeleteEmptyGroups()->setChecked(false);
  EXPECT_FALSE(form.DeleteEmptyIncluded()->isChecked());  // the two boxes mirror each other
  form.AddByNumbers(TKyEquivForm::TTarget::Buses, true, "6");
  sink_.answers = {KyResultYes};
  form.BuildEquivalentCommand();
  EXPECT_EQ(B(6), nullptr);
  EXPECT_EQ(ps_.BusCount(), 5);
  EXPECT_TRUE(TEquivOptions::getDeleteAllExtGen());
  sink_.boxes.clear();
  form.DeleteExternalSystemCommand();
  ASSERT_EQ(sink_.boxes.size(), 1U);  // nothing external: a notice, no question
  EXPECT_EQ(ps_.BusCount(), 5);
}

// The facility mode shows the facility page instead of the second page.
TEST_F(EquivFormTest, TheFacilityModeHasTheFacilityPage) {
  TKyEquivForm form(nullptr, ps_, TKyEquivForm::TMode::FacilityAnalysis);
  ASSERT_EQ(form.Pages()->count(), 2);
  EXPECT_EQ(form.Pages()->widget(1), form.FacilityPage());
  EXPECT_EQ(form.windowTitle(), QString("Facility Analysis"));
}

}  // namespace equiv_form_test
}  // namespace ky
