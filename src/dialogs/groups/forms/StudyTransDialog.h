// "Transaction Dialog": one study transaction between two areas over TStudyTransEditor
// (dialogs/groups/StudyTransEditor.h), with the cost curves of both directions and the custom
// fields, which Save writes to both directions.
#pragma once

#include <memory>
#include <string_view>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class IObjectDialogPort;
class TArea;
class TCostCurvePoints;
class TfrmKyDataObject;
class TPowerSystem;
class TStudyTrans;
class TStudyTransEditor;

// A cost-curve point grid: MW and price rows of the points, Insert (after), Insert Before,
// Delete and Delete All.
class TCostCurveView : public QWidget {
 public:
  TCostCurveView(QWidget* parent, TCostCurvePoints& points, IObjectDialogPort& port);
  void Refresh();
  void InsertAfter();
  void InsertBefore();
  void DeleteCurrent();
  void DeleteAll();

  QTableWidget* table = nullptr;
  QPushButton *btnInsert = nullptr, *btnInsertBefore = nullptr, *btnDelete = nullptr, *btnDeleteAll = nullptr;

 private:
  TCostCurvePoints& points_;
  IObjectDialogPort& port_;
  bool filling_ = false;
};

class TStudyTransDlg : public TRootDialogNonKyForm {
 public:
  TStudyTransDlg(QWidget* owner, TStudyTrans& transaction, TPowerSystem& ps, IObjectDialogPort& port);
  // A new transaction between the two areas under the ID: OK or Save adds the pair.
  TStudyTransDlg(QWidget* owner, TArea& exporting, TArea& importing, std::string_view id, TPowerSystem& ps,
                 IObjectDialogPort& port);
  ~TStudyTransDlg() override;

  TStudyTransEditor& Editor() const { return *editor_; }
  // Shows the editor's transaction; the edits go back into the editor before a command.
  void ShowEditor();
  void ReadControls();
  bool Save();

  QComboBox *ExportingAreaNumber = nullptr, *ImportingAreaNumber = nullptr, *TransactionID = nullptr;
  QLineEdit *eMWAmount = nullptr, *eMinMW = nullptr, *eMaxMW = nullptr, *eExportTransmissionCharge = nullptr,
            *eImportTransmissionCharge = nullptr;
  QCheckBox *eEnabled = nullptr, *eOPFDispatchable = nullptr, *eOPFAutoPrice = nullptr;
  QLabel *transactorOPFControl = nullptr, *otherAreaOPFControl = nullptr;
  QGroupBox *AreaGroupBox = nullptr, *OtherAreaGroupBox = nullptr;
  TCostCurveView *exportCurve = nullptr, *importCurve = nullptr;
  QTabWidget* pages = nullptr;
  TfrmKyDataObject* custom = nullptr;
  QPushButton *btnChangeID = nullptr, *btnSwitch = nullptr, *btnSave = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

 private:
  TStudyTransDlg(QWidget* owner, std::unique_ptr<TStudyTransEditor> editor, TPowerSystem& ps,
                 IObjectDialogPort& port);
  void EnableCurves();
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::unique_ptr<TStudyTransEditor> editor_;
  bool filling_ = false;
};

}  // namespace ky
