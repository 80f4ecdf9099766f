// The grids' front end on Qt: the system clipboard, file and colour dialogs, the colour fill
// confirmation, a field chooser, the desktop's program for written workbooks and the send
// dialog that chooses the workbook and sheet of a spreadsheet send.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

#include "grids/stringgrid/KyGridFrontEnd.h"
#include "ui/forms/RootDialogForm.h"

namespace ky {

class TKyQtGridFrontEnd : public IKyGridFrontEnd {
 public:
  TKyClipboardRead ReadClipboardText(std::string& text) override;
  void WriteClipboardText(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const std::string& filter, const std::string& defaultExtension) override;
  // The file dialog with the filter preselected; with Options the "Save Data" dialog.
  std::optional<TKyGridSaveChoice> ChooseGridSaveFile(const std::string& filter, const std::string& defaultExtension,
                                                      int filterIndex, bool options) override;
  // The file dialog with the filter preselected and the proposed name filled in.
  std::optional<TKyGridSaveChoice> ChooseGridSaveFileNamed(const std::string& filter, const std::string& defaultExtension,
                                                           int filterIndex, const std::string& proposedName) override;
  std::optional<std::string> ChooseOpenFile(const std::string& filter, const std::string& defaultExtension) override;
  // The "Table Format" dialog with both pages and an empty caption.
  std::optional<TKyHtmlTableFormat> ChooseHtmlTableFormat(const TKyHtmlTableFormat& format) override;
  std::optional<int> ChooseColor(int initial) override;
  bool ConfirmColorFill(TKyStringGrid& grid, int color) override;
  std::string ChooseFieldVariableName(const TKyObjectClass& cls, TKyGenericDataModel* model) override;
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override;
  void OpenDocument(const std::string& path) override;
  std::optional<TKySpreadsheetChoice> ChooseSpreadsheetTarget(const std::vector<TKySpreadsheetWorkbook>& workbooks,
                                                              const std::string& baseName, int maxLength,
                                                              int rememberedWorkbook, int target) override;
  bool SpreadsheetAvailable(int target) override;
  void SetBusy(bool busy) override;
};

// Installs the Qt front end for the program's grids (once, at start-up).
void InstallQtGridFrontEnd();

// "Description|*.ext|..." as a Qt file-dialog filter ("Description (*.ext);;...").
QString KyQtFileFilter(const std::string& filter);

// The send dialog: the session's workbooks and a new one, the chosen workbook's sheets and a
// new one with its name, and the three options that make the choice the remembered target.
class TfrmSendToSpreadsheetDlg : public TRootDialogForm {
  Q_OBJECT

 public:
  // Target 1 offers the documents of a running Calc ("Send To Open Office Calc").
  TfrmSendToSpreadsheetDlg(QWidget* owner, std::vector<TKySpreadsheetWorkbook> workbooks, std::string baseName,
                           int maxLength, int rememberedWorkbook, int target = 0);
  TKySpreadsheetChoice GetChoice() const;
  // Checks a new sheet's name; false (with the message shown) keeps the dialog open.
  bool ValidateChoice();

  QLineEdit* eWSName = nullptr;
  QCheckBox* cbAlwaysUseWB = nullptr;
  QCheckBox* cbAlwaysOverrideWS = nullptr;
  QCheckBox* cbAlwaysCreateWS = nullptr;
  std::vector<QRadioButton*> WorkbookButtons;  // the last one creates a new workbook
  std::vector<QRadioButton*> SheetButtons;     // the last one creates a new sheet

 private:
  void WorkbookClicked(int index);
  void SheetClicked(bool createNew);

  std::vector<TKySpreadsheetWorkbook> workbooks_;
  std::string baseName_;
  int maxLength_;
  QGroupBox* sheetGroup_ = nullptr;
  QVBoxLayout* sheetLayout_ = nullptr;
  bool overrideAllowed_ = false;
  bool createAllowed_ = true;
};

}  // namespace ky
