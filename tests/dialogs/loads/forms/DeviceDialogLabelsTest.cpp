// The Labels row of the generator and load dialogs in both modes: the panel shows the
// device's primary label, and Labels ... opens the label manager of the device shown.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "objects/KyLabels.h"

namespace ky {
namespace device_dialog_labels_test {

// Opens four device dialogs in turn, clicks their Labels button and checks the primary-label panel
// before and after. A temporary modal runner stands in for the user: it receives the label
// manager, adds a new primary label and returns Accepted. The labels stay on the generator and the
// load from one case to the next.
class DeviceDialogLabelsTest : public test::TDialogFormsTest {};

TEST_F(DeviceDialogLabelsTest, ThePanelShowsThePrimaryLabelAndLabelsOpensTheManager) {
  // Adding labels below needs a manager, so one is created if the case has none.
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  ps_.LabelManager()->AddLabel("Unit North", gen, true);
  ps_.LabelManager()->AddLabel("Feeder East", load, true);
  // A dialog of the kind, filled.
  auto opened = [](auto dialog, auto fill) {
    // The dialogs' load methods take different arguments, so each case passes its own fill; the
    // result is then handed over as a plain QDialog.
    fill(*dialog);
    return std::unique_ptr<QDialog>(std::move(dialog));
  };
  // The dialogs are built only when a case calls open, so each one sees the labels that earlier
  // cases added. The lambdas capture the case and devices, hence std::function.
  struct TCase {
    const char* what;
    std::function<std::unique_ptr<QDialog>()> open;
    const char* label;
  } cases[] = {
      {"Generator Options",
       [&] { return opened(std::make_unique<TGenDisplayOptions>(), [&](auto& d) { d.LoadFromGen(gen, ps_); }); },
       "Unit North"},
      {"Generator Information",
       [&] { return opened(std::make_unique<TGenRunOptions>(), [&](auto& d) { d.LoadFromGen(gen, ps_); }); },
       "Unit North"},
      {"Load Options, Edit mode",
       [&] {
         return opened(std::make_unique<TLoadDisplayOptions>(),
                       [&](auto& d) { d.LoadFromLoad(load, load->GetID(), 2, ps_); });
       },
       "Feeder East"},
      {"Load Options, Run mode",
       [&] { return opened(std::make_unique<TLoadRunTimeOptions>(), [&](auto& d) { d.LoadFromLoad(load, ps_); }); },
       "Feeder East"},
  };
  for (const TCase& t : cases) {
    std::unique_ptr<QDialog> dialog = t.open();
    auto* panel = dialog->findChild<QLabel*>("panPrimaryLabel");
    ASSERT_NE(panel, nullptr) << t.what;
    EXPECT_TRUE(panel->text().contains(t.label)) << t.what;  // the device's labels, primary first
    // The position in the table makes each label unique, "Added0" to "Added3". This works only
    // because t is a reference into the array.
    const QString added = QString("Added") + QString::number(&t - cases);
    int managers = 0;
    const TModalRunner previous = SetModalRunner([&](QDialog& shown) {
      auto* manager = dynamic_cast<TfrmLabelManagerDialog*>(&shown);
      EXPECT_NE(manager, nullptr) << t.what;
      // The lambda returns an int, so an ASSERT, which returns nothing, can't be used here; the
      // check is followed by a plain if instead.
      if (manager) {
        ++managers;
        manager->NewLabel()->setText(added);
        manager->Primary()->setChecked(true);
        manager->AddNewClick();
      }
      return int(QDialog::Accepted);
    });
    dialog->findChild<QPushButton*>("btnLabels")->click();
    // The runner refers to locals of this pass, so the previous one must be back before they go
    // out of scope.
    SetModalRunner(previous);
    EXPECT_EQ(managers, 1) << t.what;
    // The new label must now lead the text; the check before the click only asks that the device's
    // own label appears somewhere, as an earlier case may have put another first.
    EXPECT_TRUE(panel->text().startsWith(added)) << panel->text().toStdString();
  }
}

}  // namespace device_dialog_labels_test
}  // namespace ky
