// "Nomogram Dialog" and "Nomogram Records" offscreen on the WECC case: the note of a case
// without nomograms, Save As from the typed table, a text breakpoint refused, and the
// records window listing the nomogram and its segment interfaces. Rendered to PNGs.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/interfaces/NomogramDialogEditor.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/forms/NomogramDialog.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/forms/DEStringGridNomogram.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace nomogram_dialog_test {

// The tests type breakpoints straight into the dialog's grid, save, and then look at the case and
// at the records window. The case is read anew for each test, and refusals are collected in
// port_.messages instead of stopping the run in a message box.
class NomogramDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  // Fills the breakpoint table with valid rows and, if oddCell is given, then overwrites the first
  // column of the second breakpoint with it. Every call writes all rows again, so a call without
  // oddCell also repairs the table.
  void Type(TfrmNomogramDialog& dialog, const std::string& oddCell = "") {
    const auto rows = test::ValidBreakpointTexts();
    dialog.Breakpoints()->ChangeGrid([&](TDEGridData& grid) {
      // Row 0 is left for the header, so three breakpoints would need four rows, and breakpoint k
      // of the list, counted from 0, goes to row k + 1.
      grid.SetRowCount(static_cast<int>(rows.size()) + 1);
      for (std::size_t k = 0; k < rows.size(); ++k) {
        grid.SetCell(0, static_cast<int>(k) + 1, rows[k].first);
        grid.SetCell(1, static_cast<int>(k) + 1, rows[k].second);
      }
      if (!oddCell.empty()) grid.SetCell(0, 2, oddCell);
    });
  }

  TPowerSystem ps_{"wecc"};
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
};

TEST_F(NomogramDialogTest, SaveAsMakesTheFirstNomogramFromTheTypedTable) {
  TfrmNomogramDialog dialog(nullptr, ps_, nullptr, &port_);
  // Replaces the question for the name; both Save As clicks below get "Path".
  dialog.Editor().AskName = [](const std::u16string&, const std::u16string&, const std::string&) {
    return std::optional<std::string>("Path");
  };
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.NoNomogramsNote->isVisible());
  EXPECT_FALSE(dialog.cbNomogramName->isVisible());

  // The text lands in grid row 2, which is breakpoint number 2 in the message.
  Type(dialog, "many");
  dialog.btnSaveAs->click();
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(port_.messages[0], "Invalid non-numeric string in breakpoint number 2");
  // The refusal comes before anything is added to the case, although a name was at hand.
  EXPECT_EQ(ps_.NomogramCount(), 0);

  Type(dialog);
  // The element goes into the editor's working interface; the case has no nomogram until Save As.
  dialog.Editor().WorkingA().AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  dialog.btnSaveAs->click();
  // Stops here on failure, since GetNomogram(0) is read next.
  ASSERT_EQ(ps_.NomogramCount(), 1);
  EXPECT_EQ(ps_.GetNomogram(0)->GetName(), "Path");
  EXPECT_FALSE(dialog.NoNomogramsNote->isVisible());
  EXPECT_EQ(dialog.cbNomogramName->currentText(), QStringLiteral("Path"));
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/NomogramDialog.png")));
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  TNomoGramStringGridFrom records(nullptr, ps_);
  records.show();
  QApplication::processEvents();
  EXPECT_EQ(records.Nomograms().RecordCount(), 1);
  // Compared with the nomogram's own segment count, so the check holds if the typed breakpoints
  // change.
  EXPECT_EQ(records.Interfaces().RecordCount(), static_cast<int>(ps_.GetNomogram(0)->SegmentInterfaces().size()));
  EXPECT_TRUE(records.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/NomogramRecords.png")));
}

}  // namespace nomogram_dialog_test
}  // namespace ky
