// The reserve offer page of the generator and load dialogs: a changed page is written with
// an accepted save, an untouched one leaves the offer alone (also in the run-mode load
// dialog, which writes the load itself), and the run-mode generator dialog only shows it.
#include <QCheckBox>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"

namespace ky {
namespace reserve_offer_tab_test {

class ReserveOfferTabTest : public test::TDialogFormsTest {};

TEST_F(ReserveOfferTabTest, AnAcceptedSaveWritesAChangedPageOnly) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(load, nullptr);
  // For both dialogs: an offer the spin boxes cannot show exactly survives an untouched
  // page; a changed page is written.
  auto check = [](auto& dialog, auto open, TPSShuntObjectWithOPFReserve& element) {
    element.SetReservePrice(KyReserveRegulating, 5.123456F);
    open();
    dialog.OKClick();
    EXPECT_FLOAT_EQ(element.GetReservePrice(KyReserveRegulating), 5.123456F);
    EXPECT_FALSE(element.GetReserveAvailable(KyReserveRegulating));
    open();
    dialog.Reserves().Page()->RegAvailable()->setChecked(true);
    dialog.Reserves().Page()->RegPrice()->setValue(7.5);
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(element.GetReserveAvailable(KyReserveRegulating));
    EXPECT_FLOAT_EQ(element.GetReservePrice(KyReserveRegulating), 7.5F);
  };
  {
    SCOPED_TRACE("generator");
    TGenDisplayOptions dialog;
    check(dialog, [&] { dialog.LoadFromGen(gen, ps_); }, *gen);
  }
  {
    SCOPED_TRACE("load");
    TLoadDisplayOptions dialog;
    check(dialog, [&] { dialog.LoadFromLoad(load, "1", 2, ps_); }, *load);
  }
  {
    SCOPED_TRACE("run-mode load");
    load->SetReserveAvailable(KyReserveRegulating, false);
    TLoadRunTimeOptions dialog;
    check(dialog, [&] { dialog.LoadFromLoad(load, ps_); }, *load);
  }
}

TEST_F(ReserveOfferTabTest, TheRunModeGeneratorDialogOnlyShowsThePage) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  TGenRunOptions dialog;
  dialog.SetEventSender([](TPowerSystem&, TEvent&) { return true; });
  dialog.LoadFromGen(gen, ps_);
  EXPECT_FALSE(dialog.Reserves().Page()->isEnabled());
  dialog.Reserves().Page()->RegAvailable()->setChecked(true);
  dialog.OKClick();
  EXPECT_FALSE(gen->GetReserveAvailable(KyReserveRegulating));
}

}  // namespace reserve_offer_tab_test
}  // namespace ky
