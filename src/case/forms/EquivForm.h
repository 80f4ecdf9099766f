// "Power System Equivalents/Exports": the selection of the external system (buses, areas
// and zones by number ranges with tiers of neighbours and a kV filter, all at once, a bus
// list file, a network cut) and, in the equivalencing mode, the page that builds the
// equivalent, deletes or saves the external system, merges bus shunts across
// zero-impedance ties and keeps the equivalencing options; in the facility mode the facility
// analysis page instead.
#pragma once

#include <string>
#include <vector>

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TFacilityAnalysisPage;
class TPowerSystem;

class TKyEquivForm : public TRootDialogForm {
  Q_OBJECT

 public:
  enum class TMode { Equivalencing = 1, FacilityAnalysis = 3 };
  // What an "Add" marks.
  enum class TTarget { Buses, Areas, Zones };

  TKyEquivForm(QWidget* owner, TPowerSystem& ownerCase, TMode mode = TMode::Equivalencing);

  // An "Add": the text as number ranges; External or Study with the tiers and kV filter.
  void AddByNumbers(TTarget target, bool external, const QString& text);
  // "Set All as External" / "Set all as study" (the caption alternates).
  void ToggleSetAll();
  // "Find..." beside a number edit: the multiple-selection chooser of the target's objects,
  // preselected with the edit's numbers; on OK the edit holds the chosen numbers.
  void FindNumbers(TTarget target, QLineEdit* edit);
  // "Set Branch Terminals External ..." / "... Study ...": the user picks (or defines) an
  // advanced filter of AC branches; both terminals of every branch that meets it become
  // External or Study.
  void SetBranchTerminalsCommand(bool external);
  // Both terminals of every AC branch that meets the filter become External (or Study); the
  // groups follow their buses. Answers the number of branches.
  int SetBranchTerminals(const TKyObject* filter, bool external);
  // The bus list file.
  bool LoadBuses(const std::string& fileName);
  bool SaveBuses(const std::string& fileName);
  // The title of the dialog that asks where "Save buses to file" writes.
  static QString SaveBusesTitle();
  // The page's controls into the equivalencing options; false (options unchanged where
  // refused) with the setter's message shown.
  bool StoreOptions();
  // The commands of the second page; each asks first.
  void BuildEquivalentCommand();
  void DeleteExternalSystemCommand();
  void SaveExternalSystemCommand();
  int MergeShunts();
  bool SaveToAux(const std::string& fileName, std::string& errorText);

  QSpinBox* Tiers() const { return tiers_; }
  QCheckBox* FilterByKV() const { return filterKV_; }
  QDoubleSpinBox* MinKV() const { return minKV_; }
  QDoubleSpinBox* MaxKV() const { return maxKV_; }
  QPushButton* SetAllButton() const { return setAll_; }
  QTabWidget* Pages() const { return pages_; }
  QCheckBox* DeleteAllExtGen() const { return deleteAllExtGen_; }
  QDoubleSpinBox* RetainGenMW() const { return retainGenMW_; }
  QComboBox* LineID() const { return lineID_; }
  QCheckBox* RemoveRadial() const { return removeRadial_; }
  QCheckBox* DeleteEmptyGroups() const { return deleteEmpty_; }
  QCheckBox* DeleteEmptyIncluded() const { return deleteEmptyIncluded_; }
  QButtonGroup* SaveChoice() const { return saveChoice_; }
  QDoubleSpinBox* ImpedanceThreshold() const { return impedanceThreshold_; }
  QDoubleSpinBox* MergeValuesAbove() const { return mergeAbove_; }
  TFacilityAnalysisPage* FacilityPage() const { return facility_; }

 private:
  bool PassesKV(double kv) const;
  QWidget* SelectionPage();
  QWidget* CreatePage();
  void SetControlsFromOptions();

  TPowerSystem& case_;
  TMode mode_;
  bool setAllExternal_ = true;
  QTabWidget* pages_;
  QSpinBox* tiers_ = nullptr;
  QCheckBox* filterKV_ = nullptr;
  QDoubleSpinBox* minKV_ = nullptr;
  QDoubleSpinBox* maxKV_ = nullptr;
  QPushButton* setAll_ = nullptr;
  QCheckBox* deleteAllExtGen_ = nullptr;
  QDoubleSpinBox* retainGenMW_ = nullptr;
  QCheckBox* convertShunts_ = nullptr;
  QDoubleSpinBox* maxImpedance_ = nullptr;
  QComboBox* lineID_ = nullptr;
  QCheckBox* retainRemote_ = nullptr;
  std::vector<QCheckBox*> retainOther_;
  QCheckBox* removeRadial_ = nullptr;
  QCheckBox* deleteEmpty_ = nullptr;
  QCheckBox* adjustACE_ = nullptr;
  QCheckBox* removeFromOnelines_ = nullptr;
  QCheckBox* deleteEmptyIncluded_ = nullptr;
  QCheckBox* deleteFromOnelines_ = nullptr;
  QButtonGroup* saveChoice_ = nullptr;
  QDoubleSpinBox* impedanceThreshold_ = nullptr;
  QDoubleSpinBox* mergeAbove_ = nullptr;
  QPushButton* merge_ = nullptr;
  TFacilityAnalysisPage* facility_ = nullptr;
};

// Opens the facility analysis window on the case, modeless and freed when closed.
TKyEquivForm* KyShowFacilityAnalysis(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
