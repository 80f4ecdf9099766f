// "Interface Dialog": one interface of the case, its limits, monitoring direction, elements,
// OPF settings and custom fields, over the editor (dialogs/interfaces/InterfaceDialogEditor.h)
// that keeps the working copy and writes it back. The registration opens it for the grids'
// requests; CreateInterfaceFromSelection makes a new interface and runs the dialog on it.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/interfaces/InterfaceDialogEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TBranchLimitArrayGrid;
class TInterface;
class TInterfaceElement;
class TInterfaceElementOptions;
class TInterfaceObject;
class TTRLine;
class TfrmKyDataObject;

class TInterfaceDisplayOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TInterfaceDisplayOptions(QWidget* owner, TPowerSystem& ps, int mode, IObjectDialogPort* port = nullptr);
  ~TInterfaceDisplayOptions() override;

  TInterfaceDialogEditor& Editor() const { return *editor_; }
  // With the oneline symbol that opened the dialog: "Link to New Interface" and "Anchored"
  // (set from the symbol) show.
  void LoadFromInterface(TInterface* interface, bool showAdd, bool fillNames, TInterfaceObject* symbol = nullptr);
  void LoadWithNewElements(TInterface* interface, const std::vector<TTRLine*>& branches, bool showAdd,
                           bool fillNames);
  // The entries as the controls hold them.
  TInterfaceDialogEntries ReadEntries() const;
  void ShowFlows();

  // The commands of the buttons.
  bool SaveClick();
  void OkClick();
  void AddNewClick();
  void DeleteClick();
  void CloneClick(const TInterface* source);
  void InsertElementClick();
  // "Link to New Interface" with the chooser's pick.
  void LinkClick(TInterface* picked);

  QComboBox* InterfaceLabel = nullptr;
  QLineEdit *InterfaceNum = nullptr, *MWBaseFlow = nullptr, *MWCTGFlow = nullptr, *MWTotalFlow = nullptr,
            *PTDFValue = nullptr, *panPrimaryLabel = nullptr;
  QLineEdit *PercentOfLimit = nullptr, *PresentLimit = nullptr, *OPFFlow = nullptr, *MarginalCost = nullptr;
  QLabel* labPTDF_OTDF = nullptr;
  QButtonGroup *Direction = nullptr, *Identifiers = nullptr;
  QGroupBox *DirectionBox = nullptr;
  QCheckBox *BothDirections = nullptr, *Enforce = nullptr, *Equality = nullptr, *Anchored = nullptr;
  QCheckBox* Constraints[4] = {};
  QPushButton *btnFind = nullptr, *btnDelete = nullptr, *btnAdd = nullptr, *btnLink = nullptr, *btnLabels = nullptr,
              *btnInsert = nullptr, *btnClone = nullptr, *btnOK = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
  QWidget *panNotVisibleForNomograms = nullptr, *panInsertElement = nullptr;
  QTabWidget* Pages = nullptr;
  TBranchLimitArrayGrid* Limits = nullptr;
  TfrmKyDataObject* CustomFields = nullptr;

 protected:
  void done(int result) override;

 private:
  void ShowState();

  TPowerSystem& ps_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_;
  std::unique_ptr<TInterfaceDialogEditor> editor_;
  QWidget* gridView_ = nullptr;
  TInterfaceElementOptions* elementDialog_ = nullptr;
  bool filling_ = false;
};

// A new interface ("new interface", numbered after the largest) with the branches as its
// elements, and the dialog on it; a cancelled dialog leaves no interface behind. The modal
// result.
int CreateInterfaceFromSelection(QWidget* owner, TPowerSystem& ps, const std::vector<TTRLine*>& branches);

// The interface symbol's dialog command: the dialog on the symbol's interface (a symbol
// without one gets a new empty interface first, in Edit mode only; otherwise nothing opens);
// OK gives the symbol the dialog's "Anchored" state in one undo group. The modal result.
int ShowInterfaceSymbolDialog(QWidget* owner, TPowerSystem& ps, TInterfaceObject& symbol,
                              IObjectDialogPort* port = nullptr);

// Opens the dialog for the grids' requests of "Interface Dialog" (a new interface when the
// request names none; a segment interface in the nomogram mode), and the automatic
// insertion for "Auto Insertion of Interfaces".
void RegisterInterfaceDialogs();

}  // namespace ky
