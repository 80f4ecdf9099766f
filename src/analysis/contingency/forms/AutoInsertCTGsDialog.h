// The dialog "Auto Insertion of Contingencies": edits the contingency auto-insertion options
// (options/CtgAutoInsertOptions.h) of the open case; "Do Insert Contingencies" checks the
// choices and closes with OK, after which the caller stores the options and inserts the
// contingencies (RunAutoInsertCTGsDialog does both). The advanced filters of branches,
// generators and buses are chosen among the program's filters of their object type.
#pragma once

#include <array>
#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ky {

class TBus;
class TFilter;
class TfrmReturnObject;
class TPowerSystem;

class TAutoInsertCTGs : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TAutoInsertCTGs(QWidget* owner, TPowerSystem& ownerCase);

  // Element type codes: 0 line, 1 transformer, 2 line or transformer, 3 unit, 4 bus, 5
  // combination; 2 when none is checked.
  int GetElementTypeCode() const;
  // Enables the controls that the chosen element type uses.
  void UpdateControlStates();
  // Writes every control into the options.
  void StoreOptions();
  // The checks of "Do Insert Contingencies": false with the message shown (the dialog stays
  // open); true closes the dialog with OK.
  bool AutoInsertClick();
  // "Save To Aux" into the file: the options stored first, then written; false with the
  // reason.
  bool SaveToAux(const std::string& fileName, std::string& errorText);

  QRadioButton* ElementType(int code) const { return elementTypes_[static_cast<std::size_t>(code)]; }
  QSpinBox* CombinationCount(int kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  QLineEdit* Prefix(int kind) const { return prefixes_[static_cast<std::size_t>(kind)]; }
  QRadioButton* BusIdentifier(int style) const { return busStyles_[static_cast<std::size_t>(style)]; }
  QCheckBox* IncludeNomVolt() const { return nomVolt_; }
  QCheckBox* DeleteExisting() const { return deleteExisting_; }
  QCheckBox* UseAreaZoneFilters() const { return areaZone_; }
  // "Edit Area/Zone Filters": the case's area/zone/owner filter window, modal.
  QPushButton* AreaZoneFiltersButton() const { return areaZoneButton_; }
  // Kind 0 branches, 1 generators, 2 buses.
  QCheckBox* UseFilter(int kind) const { return useFilter_[static_cast<std::size_t>(kind)]; }
  QComboBox* FilterChoice(int kind) const { return filters_[static_cast<std::size_t>(kind)]; }
  // "Define ... Filter" / "Modify ... Filter": the filter dialog of the kind's class on the
  // chosen filter; the names are listed again with the dialog's choice selected.
  QPushButton* FilterButton(int kind) const { return filterButtons_[static_cast<std::size_t>(kind)]; }
  void DefineFilter(int kind);
  QCheckBox* OnlyIncludeWithin() const { return within_; }
  QSpinBox* WithinCount() const { return withinCount_; }
  // The bus chooser below "Only include elements within", made the first time the box is
  // checked (none before).
  TfrmReturnObject* WithinBusChooser() const { return withinBus_; }
  // The bus chosen there; none when the chooser was never made or nothing is chosen.
  TBus* GetOnlyIncludeBus() const;
  QRadioButton* OpenBreakers() const { return openBreakers_; }
  QRadioButton* OpenAction() const { return open_; }

 private:
  // The filter chosen for the kind; null for the empty entry.
  TFilter* ChosenFilter(int kind) const;
  void ShowFilterButton(int kind);

  TPowerSystem& case_;
  bool hasBreakers_ = false;
  std::array<QRadioButton*, 6> elementTypes_{};
  void MakeWithinBusChooser();
  std::array<QSpinBox*, 3> counts_{};
  std::array<QLabel*, 3> countLabels_{};
  std::array<QLineEdit*, 4> prefixes_{};
  std::array<QLabel*, 4> prefixLabels_{};
  std::array<QRadioButton*, 3> busStyles_{};
  QCheckBox* nomVolt_ = nullptr;
  QCheckBox* deleteExisting_ = nullptr;
  QCheckBox* areaZone_ = nullptr;
  QPushButton* areaZoneButton_ = nullptr;
  std::array<QCheckBox*, 3> useFilter_{};
  std::array<QComboBox*, 3> filters_{};
  std::array<QPushButton*, 3> filterButtons_{};
  QCheckBox* within_ = nullptr;
  QSpinBox* withinCount_ = nullptr;
  QLabel* withinLabel_ = nullptr;
  QWidget* withinPanel_ = nullptr;
  TfrmReturnObject* withinBus_ = nullptr;
  QRadioButton* open_ = nullptr;
  QRadioButton* openBreakers_ = nullptr;
};

// Shows the dialog modally on the case; on OK stores the options and inserts the
// contingencies interactively. Answers how many were made or refilled (0 when cancelled).
int RunAutoInsertCTGsDialog(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
