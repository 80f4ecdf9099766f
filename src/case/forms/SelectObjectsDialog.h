// "Set Selected Field Inside a Network Cut": the user picks a cut (AC branches, interfaces,
// DC lines, each from the case's chooser on its tab) and a start bus (the bus chooser of the
// lower panel), then sets a field of what lies on the start bus's side
// (case/tools/NetworkCut.h): Selected of chosen object types, the buses' equivalencing field
// or their scaling field, by the dialog's mode.
#pragma once

#include <vector>

#include "case/tools/NetworkCut.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TKyObject;
class TPowerSystem;
class TfrmReturnObject;

class TfrmSelectObjects : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmSelectObjects(QWidget* owner, TPowerSystem& ownerCase, TCutField mode = TCutField::Selected);

  // Adds the objects chosen in the shown tab's chooser to the cut (no duplicates).
  void AddChosenCut();
  // Asks for each selected cut entry (Yes, No, All) and removes those confirmed.
  void DeleteSelectedCuts();
  // The checks of "OK, Set Fields"; when they pass, the field is set and the dialog
  // accepted. False (the dialog open, the case unchanged) with the message shown.
  bool SetFields();

  // Checks or unchecks every object type.
  void CheckAllTypes(bool checked);

  const std::vector<TKyObject*>& Cut() const { return cut_; }
  // The start bus's chooser and the cut's choosers: 0 branches, 1 interfaces, 2 DC lines.
  TfrmReturnObject* StartBus() const { return startBus_; }
  TfrmReturnObject* CutChooser(int tab) const { return cutChoosers_[tab]; }
  QTabWidget* CutTabs() const { return cutTabs_; }
  QTabWidget* Pages() const { return pages_; }
  QPushButton* AddButton() const { return add_; }
  // Cut entries by name (default) or by number.
  QButtonGroup* SortBy() const { return sortBy_; }
  QListWidget* CutList() const { return cutList_; }
  QSpinBox* Tiers() const { return tiers_; }
  QCheckBox* RequireEnergized() const { return energized_; }
  QListWidget* Types() const { return types_; }
  QButtonGroup* HowToSet() const { return howToSet_; }
  QCheckBox* FilterByKV() const { return filterKV_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  void RefillCutList();
  void UpdateAddButton();

  TPowerSystem& case_;
  TCutField mode_;
  std::vector<TKyObject*> cut_;
  TfrmReturnObject* startBus_;
  TfrmReturnObject* cutChoosers_[3];
  QTabWidget* cutTabs_;
  QTabWidget* pages_;
  QPushButton* add_;
  QButtonGroup* sortBy_;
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
