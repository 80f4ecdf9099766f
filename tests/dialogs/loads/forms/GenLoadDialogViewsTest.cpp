// The generator and load dialogs in the base-case and difference views: an edited field and
// OK write nothing into the present case, and the run-mode generator dialog sends no event.
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"

namespace ky {
namespace gen_load_dialog_views_test {

// Edits and confirms each of the four generator and load dialogs while the case is in another
// view, then returns to the present view and compares the case with its state before.
class GenLoadDialogViewsTest : public test::TDialogFormsTest {
 protected:
  std::string Both() { return Aux(TGen::StaticClass()) + Aux(TBusLoad::StaticClass()); }
};

TEST_F(GenLoadDialogViewsTest, OtherViewsWriteNothing) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(load, nullptr);
  const std::string before = Both();
  // Both views start from the same snapshot, so a write in the first would also fail the second.
  for (const int view : {KyModelModeBaseCase, KyModelModeDifference}) {
    SCOPED_TRACE(view);
    int sent = 0;
    ps_.SetModelMode(view, false);
    {
      // Each dialog lives in its own block and is destroyed before the next one opens.
      TGenDisplayOptions dialog;
      dialog.LoadFromGen(gen, ps_);
      dialog.Edit("tMaxMW")->setText("55");
      // The reserve page is changed as well as a plain entry, so its part of the save is covered
      // too; the reserve flags are read directly at the end.
      dialog.Reserves().Page()->RegAvailable()->setChecked(true);
      dialog.OKClick();
    }
    {
      TGenRunOptions dialog;
      // Reports success on every call, so a sent event would not be held back by a failure and
      // would show in the count.
      dialog.SetEventSender([&sent](TPowerSystem&, TEvent&) { return ++sent > 0; });
      dialog.LoadFromGen(gen, ps_);
      dialog.Edit("tMW")->setText("45");
      dialog.OKClick();
    }
    {
      TLoadDisplayOptions dialog;
      dialog.LoadFromLoad(load, "1", 2, ps_);
      dialog.Edit("smw")->setText("33");
      dialog.Reserves().Page()->RegAvailable()->setChecked(true);
      dialog.OKClick();
    }
    {
      TLoadRunTimeOptions dialog;
      dialog.LoadFromLoad(load, ps_);
      dialog.Edit("zmw")->setText("4.5");
      dialog.OKClick();
    }
    // The snapshot was taken in the present view, so the case returns to it before anything is
    // compared.
    ps_.SetModelMode(KyModelModePresent, false);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(Both(), before);
    EXPECT_FALSE(gen->GetReserveAvailable(KyReserveRegulating));
    EXPECT_FALSE(load->GetReserveAvailable(KyReserveRegulating));
  }
}

}  // namespace gen_load_dialog_views_test
}  // namespace ky
