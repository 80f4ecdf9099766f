// The system scaling window on the offscreen platform: the factor and new-value rows, the
// ACE row, injection groups scaled to typed values, the reset after scaling and marks by
// number ranges.
#include "case/forms/ScaleForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "options/ApplicationOptions.h"
#include "options/ScalingOptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace scale_form_test {

using R = TKyScaleForm;

// Areas 1, 5 and 7 with two buses each (numbers 10a+1, 10a+2), a 40 MW / 10 Mvar load on
// the first bus of each area and a 50 MW unit on the second.
class ScaleFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    saved_ = TScaleOptions::Values();
    TScaleOptions::setVaryLoadConstantPF(true);
    TScaleOptions::setBGAGC(false);
    TScaleOptions::setGenAGCAble(0, false);
    TScaleOptions::setGenAGCAble(1, false);
    TScaleOptions::setScaleStartingPoint(0);
    TScaleOptions::setScaleUseModeledMW(false);
    for (int a : {1, 5, 7}) {
      ps_.AddArea(nullptr, a, 0, 0, nullptr, 0, "A" + std::to_string(a));
      for (int k : {1, 2}) ps_.InsertBus(new TBus(&ps_, "B", 10 * a + k, a, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
      TBus* first = ps_.GetBusByNumber(10 * a + 1);
      first->AddLoad(new TBusLoad("1", 1, first, a, 1, 0.4F, 0.1F, 0, 0, 0, 0, 1, 1), false);
      TBus* second = ps_.GetBusByNumber(10 * a + 2);
      TGen* gen = ps_.GetGen(ps_.InsertGen(new TGen("1", second, 1, 0, 2, -1, 1, 1.0F, 0.0F, 0.5F)));
      BusAddGen(*second, gen);
    }
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
  }
  void TearDown() override {
    TScaleOptions::setVaryLoadConstantPF(saved_.VaryLoadConstantPF);
    TScaleOptions::setBGAGC(saved_.BGAGC);
    TScaleOptions::setScaleStartingPoint(saved_.ScaleStartingPoint);
    FormsTest::TearDown();
  }
  static void Type(QDoubleSpinBox* edit, double value) {
    edit->setValue(value);
    emit edit->editingFinished();
  }
  TBusLoad* LoadOf(int area) { return ps_.GetBusByNumber(10 * area + 1)->Loads()[0]; }
  TGen* GenOf(int area) { return ps_.GetGenByBusAndID(10 * area + 2, "1"); }

  TScaleDefaults saved_;
  TOPFSystem ps_{"Scale"};
};

// With the constant P/Q ratio the Mvar factor follows the MW factor; typing a Mvar factor
// afterwards unchecks the box.
TEST_F(ScaleFormTest, ConstantPQRatioCarriesTheLoadFactor) {
  for (int n : {11, 12}) ps_.GetBusByNumber(n)->SetBusScale(true);
  TKyScaleForm form(nullptr, ps_);
  EXPECT_EQ(form.windowTitle(), QString("System Scaling"));
  EXPECT_DOUBLE_EQ(form.Original(R::LoadMW), 40.0);
  EXPECT_NEAR(form.Original(R::LoadMvar), 10.0, 1e-4);
  EXPECT_EQ(form.OriginalEdit(R::GenMW)->text().trimmed(), QString("50.00"));
  ASSERT_TRUE(form.ConstantPQ()->isChecked());
  EXPECT_FALSE(form.FactorEdit(R::LoadMvar)->isEnabled());
  Type(form.FactorEdit(R::LoadMW), 1.2);
  EXPECT_DOUBLE_EQ(form.FactorEdit(R::LoadMvar)->value(), 1.2);
  EXPECT_NEAR(form.NewValueEdit(R::LoadMW)->value(), 48.0, 1e-6);
  EXPECT_NEAR(form.NewValueEdit(R::LoadMvar)->value(), 12.0, 1e-4);
  // A new value gives its factor back.
  Type(form.NewValueEdit(R::LoadMW), 60.0);
  EXPECT_DOUBLE_EQ(form.FactorEdit(R::LoadMW)->value(), 1.5);
  EXPECT_DOUBLE_EQ(form.FactorEdit(R::LoadMvar)->value(), 1.5);
  form.ConstantPQ()->setChecked(false);
  form.ConstantPQ()->setChecked(true);
  Type(form.FactorEdit(R::LoadMvar), 0.8);
  EXPECT_FALSE(form.ConstantPQ()->isChecked());
  EXPECT_TRUE(form.FactorEdit(R::LoadMvar)->isEnabled());
}

// Keeping the ACE constant, the generation row is disabled and shows the load factor;
// scaling moves the area's units by the load change only (no second generator call).
// Afterwards every factor reads 1 and the originals are the new totals.
TEST_F(ScaleFormTest, ConstantACERowAndTheResetAfterScaling) {
  for (int n : {11, 12}) ps_.GetBusByNumber(n)->SetBusScale(true);
  TKyScaleForm form(nullptr, ps_);
  form.KeepACEConstant()->setChecked(true);
  EXPECT_FALSE(form.FactorEdit(R::GenMW)->isEnabled());
  Type(form.FactorEdit(R::LoadMW), 1.5);
  EXPECT_DOUBLE_EQ(form.FactorEdit(R::GenMW)->value(), 1.5);
  form.DoScaling();  // no user: the question answers Yes
  EXPECT_NEAR(LoadOf(1)->GetSMW(), 0.6, 1e-6);
  EXPECT_NEAR(GenOf(1)->GetMWSetpoint(), 0.7, 1e-5);  // 0.5 + 0.2, not 0.5 x 1.5 on top
  EXPECT_NEAR(LoadOf(5)->GetSMW(), 0.4, 1e-6);
  for (int r = 0; r < R::RowCount; ++r)
    EXPECT_EQ(form.FactorEdit(static_cast<R::TRow>(r))->text(), QString("1.0000")) << r;
  EXPECT_NEAR(form.Original(R::LoadMW), 60.0, 1e-4);
  EXPECT_NEAR(form.Original(R::GenMW), 70.0, 1e-3);
}

// A group of a 50 MW unit and a 50 MW load has a net injection of 0: scaling takes the
// typed new value as the target.
TEST_F(ScaleFormTest, InjectionGroupsWithZeroNetGoToTheTypedValues) {
  TInjectionGroup* group = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("G", &ps_)));
  LoadOf(5)->SetParts(0.5F, 0.1F, 0, 0, 0, 0);
  group->AddOrUpdatePoint(GenOf(5), KyPointGen, false, KyPFSpecified, 1.0);
  group->AddOrUpdatePoint(LoadOf(5), KyPointLoad, false, KyPFSpecified, 1.0);
  group->SetScale(true);
  TKyScaleForm form(nullptr, ps_);
  form.ScaleByTabs()->setCurrentIndex(3);
  EXPECT_EQ(form.TotalsBox()->title(), QString("Total for Selected Injection Groups"));
  EXPECT_FALSE(form.BusShuntsPanel()->isVisibleTo(&form));
  EXPECT_NEAR(form.Original(R::LoadMW), 0.0, 1e-6);
  form.ConstantPQ()->setChecked(false);
  Type(form.NewValueEdit(R::LoadMW), 20.0);
  Type(form.NewValueEdit(R::LoadMvar), -10.0);
  form.DoScaling();
  double mw = 0, mvar = 0;
  GetInjectionGroupScaleTotals(ps_, mw, mvar, false);
  EXPECT_NEAR(mw, 0.2, 1e-5);
  EXPECT_NEAR(form.Original(R::LoadMW), 20.0, 1e-3);
}

// Adding area 5 by number marks every bus of area 5 and sets the buses of the other areas
// to their areas' flags.
TEST_F(ScaleFormTest, AddingAnAreaByNumber) {
  ps_.GetAreaByNumber(7)->SetScale(true);
  ps_.GetBusByNumber(11)->SetBusScale(true);  // area 1 is not marked
  TKyScaleForm form(nullptr, ps_);
  form.ScaleByTabs()->setCurrentIndex(1);
  EXPECT_EQ(form.ExtractBox()->title(), QString("Select Areas to be Scaled"));
  form.ApplyNumberText(TScaleGroupKind::Area, true, "5");
  for (int n : {51, 52, 71, 72}) EXPECT_TRUE(ps_.GetBusByNumber(n)->GetBusScale()) << n;
  for (int n : {11, 12}) EXPECT_FALSE(ps_.GetBusByNumber(n)->GetBusScale()) << n;
  EXPECT_TRUE(ps_.GetAreaByNumber(5)->GetScale());
  EXPECT_DOUBLE_EQ(form.Original(R::LoadMW), 80.0);
  // Removing area 7 and adding bus 11 alone leaves area 1 mixed (its flag unchanged).
  form.ApplyNumberText(TScaleGroupKind::Area, false, "7");
  form.ApplyNumberText(TScaleGroupKind::Bus, true, "11");
  EXPECT_FALSE(ps_.GetAreaByNumber(1)->GetScale());
  EXPECT_FALSE(ps_.GetBusByNumber(71)->GetBusScale());
}

// The options written by "Save To Aux" under their banner.
TEST_F(ScaleFormTest, SaveToAuxWritesTheOptions) {
  RegisterAllOptionClasses();
  TKyScaleForm form(nullptr, ps_);
  const std::string file = (dir_ / "scale.aux").string();
  std::string error;
  ASSERT_TRUE(form.SaveToAux(file, error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("THE FOLLOWING ARE THE SYSTEM SCALING OPTIONS"), std::string::npos);
  EXPECT_NE(text.str().find("Scale_Options"), std::string::npos);
}

}  // namespace scale_form_test
}  // namespace ky
