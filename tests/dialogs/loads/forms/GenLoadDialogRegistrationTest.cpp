// The generator and load grids open the dialog of their mode once the dialogs are
// registered: Edit mode the options dialogs, Run mode the run-mode dialogs, whose generator
// save goes out through the main window's event sender.
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenDialogRegistration.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "dialogs/loads/forms/LoadDialogRegistration.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "grids/CaseElementGrids.h"
#include "network/buses/Gen.h"
#include "objects/ModeFlags.h"

namespace ky {
namespace gen_load_dialog_registration_test {

// Selects a record in a generator or load grid, asks the grid for its dialog and catches that
// dialog in a modal runner instead of showing it. SetUp registers the dialogs, and the run-mode
// flag then decides which kind opens. The runner, event sender and mode are global, so TearDown
// resets them for the tests that follow.
class GenLoadDialogRegistrationTest : public test::TDialogFormsTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp would only leave that function; the wrapper stops this one
    // as well, before anything is registered.
    ASSERT_NO_FATAL_FAILURE(TDialogFormsTest::SetUp());
    RegisterGenDialogs();
    RegisterLoadDialogs();
  }
  void TearDown() override {
    SetModalRunner({});
    SetRunModeEventSender({});
    SetRunMode(false);
    TDialogFormsTest::TearDown();
  }
};

TEST_F(GenLoadDialogRegistrationTest, EachModeOpensItsDialogOfTheSelectedRecord) {
  const struct {
    bool RunMode;
    bool Gens;
    const char* Dialog;
  } rows[] = {{false, true, "ky::TGenDisplayOptions"},
              {true, true, "ky::TGenRunOptions"},
              {false, false, "ky::TLoadDisplayOptions"},
              {true, false, "ky::TLoadRunTimeOptions"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Dialog);
    SetRunMode(row.RunMode);
    std::vector<std::string> opened;
    int shownBus = 0;
    SetModalRunner([&](QDialog& dialog) {
      // The meta-object gives the name of the dialog's actual class, so a derived dialog isn't
      // mistaken for its base.
      opened.push_back(dialog.metaObject()->className());
      // The run-mode generator dialog passes this cast too: its row also expects a bus above 0,
      // and neither of the other casts is for a generator.
      if (auto* gen = dynamic_cast<TGenDisplayOptions*>(&dialog)) shownBus = gen->ShownKey().Bus;
      if (auto* load = dynamic_cast<TLoadDisplayOptions*>(&dialog)) shownBus = load->ShownKey().Bus;
      if (auto* load = dynamic_cast<TLoadRunTimeOptions*>(&dialog)) shownBus = load->ShownKey().Bus;
      // Rejected ends the dialog without an OK, so nothing is saved between rows.
      return static_cast<int>(QDialog::Rejected);
    });
    std::unique_ptr<TKyElementStringGrid> grid;
    if (row.Gens)
      grid = std::make_unique<TKyGenStringGrid>(&ps_);
    else
      grid = std::make_unique<TKyLoadStringGrid>(&ps_);
    // The grid needs its rows before a current cell can pick a record.
    grid->RefreshData();
    grid->SetCurrentCell(1, 1);
    grid->DoShowDialog();
    EXPECT_EQ(opened, (std::vector<std::string>{row.Dialog}));
    EXPECT_GT(shownBus, 0);  // an existing record, not a new one
  }
}

TEST_F(GenLoadDialogRegistrationTest, TheRunModeGeneratorDialogSendsItsChangeAsAnEvent) {
  SetRunMode(true);
  int sent = 0;
  // Counts the event and reports success without applying it, so a change in the generators could
  // only come from the dialog writing directly.
  SetRunModeEventSender([&sent](TPowerSystem&, TEvent&) {
    ++sent;
    return true;
  });
  SetModalRunner([](QDialog& dialog) {
    auto* gen = dynamic_cast<TGenRunOptions*>(&dialog);
    // Any other dialog is turned away, which leaves the count at 0 and fails the test below.
    if (!gen) return static_cast<int>(QDialog::Rejected);
    gen->Edit("tMW")->setText("12.5");
    gen->OKClick();
    return gen->result();
  });
  const std::string before = Aux(TGen::StaticClass());
  TKyGenStringGrid grid(&ps_);
  grid.RefreshData();
  grid.SetCurrentCell(1, 1);
  grid.DoShowDialog();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(Aux(TGen::StaticClass()), before);  // the recorder applied nothing
}

}  // namespace gen_load_dialog_registration_test
}  // namespace ky
