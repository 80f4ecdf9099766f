// The send dialog over the documents of a running Calc: its caption and note say Calc, its
// buttons name the documents, the remembered one starts checked with "Always use" and its
// sheets listed, and a new sheet's name is made unique in the document. With KY_RENDER_DIR
// set, the dialog is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/RenderSupport.h"

namespace ky {
namespace send_to_spreadsheet_dialog_test {

TEST(SendToSpreadsheetDialogTest, CalcsDocumentsAreOfferedWithTheRememberedOneFirstChecked) {
  const std::vector<TKySpreadsheetWorkbook> documents{
      {"Untitled 1 - LibreOffice Calc", "Untitled 1", {"Sheet1"}},
      {"ieee14_training.xls - LibreOffice Calc", "ieee14_training.xls", {"Summary", "Buses", "Buses1"}}};
  TfrmSendToSpreadsheetDlg dialog(nullptr, documents, "Buses", 31, 2, 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send To Open Office Calc"));
  const auto* note = dialog.findChild<QLabel*>(QStringLiteral("lbNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith(QStringLiteral("There is already an existing instance of Open Office Calc running")));
  ASSERT_EQ(dialog.WorkbookButtons.size(), 3u);
  EXPECT_EQ(dialog.WorkbookButtons[0]->text(), QStringLiteral("Untitled 1"));
  EXPECT_EQ(dialog.WorkbookButtons[1]->text(), QStringLiteral("ieee14_training.xls"));
  EXPECT_EQ(dialog.WorkbookButtons[2]->text(), QStringLiteral("Create New Workbook..."));
  EXPECT_TRUE(dialog.WorkbookButtons[1]->isChecked());
  EXPECT_TRUE(dialog.cbAlwaysUseWB->isChecked());
  ASSERT_EQ(dialog.SheetButtons.size(), 4u);
  EXPECT_EQ(dialog.SheetButtons[2]->text(), QStringLiteral("Buses1"));
  EXPECT_TRUE(dialog.SheetButtons[3]->isChecked());
  EXPECT_EQ(dialog.eWSName->text(), QStringLiteral("Buses2"));
  grid_forms_test::Render(dialog, "SendToOpenOfficeCalcDialog");
  const TKySpreadsheetChoice choice = dialog.GetChoice();
  EXPECT_EQ(choice.Workbook, 2);
  EXPECT_EQ(choice.Sheet, 4);
  EXPECT_EQ(choice.SheetName, "Buses2");
  EXPECT_TRUE(choice.AlwaysUse);
  // The session's own workbooks keep the plain caption.
  TfrmSendToSpreadsheetDlg files(nullptr, documents, "Buses", 31, 0, 0);
  EXPECT_EQ(files.windowTitle(), QStringLiteral("Send To Spreadsheet"));
}

}  // namespace send_to_spreadsheet_dialog_test
}  // namespace ky
