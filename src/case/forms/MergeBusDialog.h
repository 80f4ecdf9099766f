// The "Bus Merging Dialog": the buses to merge (a sorted list, added through the bus chooser
// and removed by selection) and the properties of the bus that stays (number, name, nominal
// voltage, area, zone, substation). Merge runs the case's bus merge (case/tools/BusMerge.h);
// a refusal shows its reason and keeps the dialog open.
#pragma once

#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ky {

class TBus;
class TKyLongUpDownEdit;
class TKyRealUpDownEdit;
class TPowerSystem;

class TMergeBusDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TMergeBusDlg(QWidget* owner, TPowerSystem& ownerCase);

  // Binds the caller's list (the dialog adds to it and removes from it) and fills the
  // controls: the suggested number, and area, zone, substation and kV of the first bus.
  void LoadFromBuses(std::vector<TBus*>& buses);
  // Adds buses (those listed already are skipped).
  void AddBuses(const std::vector<TBus*>& buses);
  // Removes the buses of the selected lines.
  void DeleteSelected();
  // Copies the first selected line's bus into the property fields.
  void SetAsSelectedBus();
  // Merge: true when merged (the dialog ends with OK).
  bool Merge();
  bool Merged() const { return merged_; }
  TBus* RemainingBus() const { return remaining_; }

  QListWidget* BusList() const { return list_; }
  TKyLongUpDownEdit* NumberEdit() const { return number_; }
  QLineEdit* NameEdit() const { return name_; }
  TKyRealUpDownEdit* NominalKVEdit() const { return nominalKV_; }
  TKyLongUpDownEdit* AreaEdit() const { return area_; }
  TKyLongUpDownEdit* ZoneEdit() const { return zone_; }
  TKyLongUpDownEdit* SubstationEdit() const { return substation_; }

 private:
  void AddLine(const TBus* bus);
  TBus* BusOfLine(int row) const;
  void CopyBus(const TBus* bus, bool numberAndName);
  TPowerSystem& case_;
  std::vector<TBus*> own_;
  std::vector<TBus*>* buses_ = &own_;
  bool merged_ = false;
  TBus* remaining_ = nullptr;
  QListWidget* list_;
  TKyLongUpDownEdit* number_;
  TKyRealUpDownEdit* nominalKV_;
  QLineEdit* name_;
  TKyLongUpDownEdit* area_;
  TKyLongUpDownEdit* zone_;
  TKyLongUpDownEdit* substation_;
};

}  // namespace ky
