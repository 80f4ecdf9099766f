// "Set Selected Field Inside a Network Cut": the user names a start bus and a cut (AC
// branches, interfaces, DC lines), then sets a field of what lies on the start bus's side
// (case/tools/NetworkCut.h): Selected of chosen object types, the buses' equivalencing field
// or their scaling field, by the dialog's mode.
#pragma once

#include <vector>

#include "case/tools/NetworkCut.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ky {

class TKyObject;
class TPowerSystem;

class TfrmSelectObjects : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmSelectObjects(QWidget* owner, TPowerSystem& ownerCase, TCutField mode = TCutField::Selected);

  // Adds the candidate chosen in the list of cut objects (no duplicates).
  void AddChosenCut();
  // Asks for each selected cut entry (Yes, No, All) and removes those confirmed.
  void DeleteSelectedCuts();
  // The checks of "OK, Set Fields"; when they pass, the field is set and the dialog
  // accepted. False (the dialog open, the case unchanged) with the message shown.
  bool SetFields();

  const std::vector<TKyObject*>& Cut() const { return cut_; }
  QLineEdit* StartBus() const { return startBus_; }
  QComboBox* Candidates() const { return candidates_; }
  QListWidget* CutList() const { return cutList_; }
  QSpinBox* Tiers() const { return tiers_; }
  QCheckBox* RequireEnergized() const { return energized_; }
  QListWidget* Types() const { return types_; }
  QButtonGroup* HowToSet() const { return howToSet_; }
  QCheckBox* FilterByKV() const { return filterKV_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  void RefillCutList();

  TPowerSystem& case_;
  TCutField mode_;
  std::vector<TKyObject*> candidateObjects_;
  std::vector<TKyObject*> cut_;
  QLineEdit* startBus_;
  QComboBox* candidates_;
  QListWidget* cutList_;
  QPushButton* delete_;
  QSpinBox* tiers_;
  QCheckBox* energized_;
  QListWidget* types_;
  QButtonGroup* howToSet_;
  QCheckBox* filterKV_;
  QCheckBox* useFilters_;
  QDoubleSpinBox* minKV_;
  QDoubleSpinBox* maxKV_;
  QDoubleSpinBox* lowerMinKV_;
  QDoubleSpinBox* lowerMaxKV_;
  QPushButton* ok_;
};

}  // namespace ky
