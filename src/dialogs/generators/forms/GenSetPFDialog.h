// "Set Generator Participation Factors" over SetGeneratorParticipationFactors
// (dialogs/generators/GenSetPFEditor.h): the scope (system, an area, a zone, the display
// filter), the basis (maximum MW, reserve, a constant, a file) and "Set Factors", after which
// the dialog stays open.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ky {

class IObjectDialogPort;
class TPowerSystem;
struct TGenSetPFChoice;

class TGenSetPFDlg : public TRootDialogNonKyForm {
 public:
  // Scope 0 the system, 1 the area, 2 the zone at the 1-based slot (none when not above 0).
  TGenSetPFDlg(QWidget* owner, int groupSlot, int scope, TPowerSystem& ps, IObjectDialogPort& port);

  TGenSetPFChoice Choice() const;
  void ScopeChanged();
  void BasisChanged();
  // "Set Factors"; false when refused or declined.
  bool SetFactors();

  QButtonGroup *scope = nullptr, *basis = nullptr;
  QComboBox *comboAreas = nullptr, *comboZones = nullptr;
  QDoubleSpinBox* ConstantPF = nullptr;
  QLineEdit* txtFromFile = nullptr;
  QPushButton *btnBrowse = nullptr, *btnSetPF = nullptr, *btnClose = nullptr;
  QCheckBox* chkSetPFControl = nullptr;
  QGroupBox* scopeBox = nullptr;

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
};

}  // namespace ky
