// The "Select by Criteria Dialog": the criteria of a select-by-criteria set (or of a
// shapefile export description) against one diagram: area and zone ranges, the voltage
// range, layers, the display object types with their fields, and the named sets of its
// list (Save, Save As, Rename, Delete). OK leaves the working set for the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "oneline/geography/SelectionByCriteria.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace ky {

class TDisplayObjectConditionList;
class TDisplayObjectConditionPS;
class TDOCScreenObjectManagerList;
class TNWin;

class TDisplayObjectConditionDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Export: the dialog edits shapefile export descriptions (one type, the geography box).
  TDisplayObjectConditionDialog(QWidget* owner, bool exportDescriptions, TNWin& window, bool previousSetMode,
                                TDisplayObjectConditionList* list);
  ~TDisplayObjectConditionDialog() override;

  // The General page's values and the type entries as the controls show them.
  TCriteriaDialogValues Values() const;
  // Shows a set (none: the names box loses its choice).
  void ShowCondition(const TDisplayObjectConditionPS* set);
  // OK's rules; false (dialog open) when a check refused the values.
  bool Commit();
  TDisplayObjectConditionPS* WorkingSet() const { return working_; }
  bool OnlyPresentSelection() const;
  bool ExportLonLat() const;

  // ---- Controls that tests and journeys drive ----
  QLineEdit* AreaText() const { return areaText_; }
  QCheckBox* AllAreas() const { return allAreas_; }
  QCheckBox* AllVoltages() const { return allVoltages_; }
  QDoubleSpinBox* VoltageMax() const { return vMax_; }
  QDoubleSpinBox* VoltageMin() const { return vMin_; }
  QCheckBox* PresentSelection() const { return presentOnly_; }
  QCheckBox* LonLat() const { return lonLat_; }
  QComboBox* Names() const { return names_; }
  QTreeWidget* Types() const { return types_; }
  QComboBox* SingleType() const { return singleType_; }
  TDOCScreenObjectManagerList& Entries() { return *entries_; }
  // Driving, for tests and journeys: checks the row of the display type (by its pretty name),
  // or of the group by its caption.
  bool CheckType(const QString& caption, bool checked);
  // "Reset To Defaults": every criterion back to its start, the names box without choice.
  void ResetToDefaults();
  // "Group by Type" turned on or off: the groups taken from the entries or given back.
  void SetGroupByType(bool on);
  // "Add/Modify Filter" for the current row: the filter dialog of its case records.
  void AddModifyFilter();
  // The caption of the rows' menu item: "Add/Modify <record type> Filter" for a row whose
  // type shows case records, "Add/Modify Filter" otherwise and while it is disabled.
  QString AddModifyFilterCaption() const;
  // "Save": into the chosen set (none chosen: Save As).
  void Save();
  // "Save Aux" and "Load Aux" once the file (and the key identifier of areas and zones) are
  // chosen: the list's sets of the dialog's kind with their filters written to the file, or
  // the sets and filters of a file read into the list. False with the reason.
  bool SaveAux(const std::string& fileName, int keyChoice, std::string& error);
  bool LoadAux(const std::string& fileName, std::string& error);
  QCheckBox* GroupByType() const { return groupByType_; }
  QCheckBox* CommonFieldsOnly() const { return commonOnly_; }
  QListWidget* Fields() const { return fields_; }
  QListWidget* AreaList() const { return areaList_; }
  QListWidget* ZoneList() const { return zoneList_; }
  QRadioButton* AreasByName() const { return areasByName_; }
  QPushButton* AddFilterButton() const { return addFilter_; }
  // The captions of OK and Cancel (the display options' condition dialogs name them).
  void SetButtonCaptions(const QString& ok, const QString& cancel);
  QPushButton* OKButton() const { return okButton_; }
  // OK accepts criteria without a chosen type of display object.
  bool AllowNoObjectTypes = false;
  const std::vector<TCriteriaTypeGroup>& Groups() const { return groups_; }

 private:
  void FillTypes();
  void FillGroupRows();
  void FillOwnerList(bool zones);
  void OwnerListToText(bool zones);
  void CheckAllRows(bool checked);
  void RefreshFilterColumn();
  void RowsToEntries();
  void ShowFieldsOf(int row);
  void FillNames(const QString& select);
  void SaveAs();
  void AskSaveAux();
  void AskLoadAux();
  bool HasSetsOfKind() const;
  void Rename();
  void Delete();
  std::unique_ptr<TDisplayObjectConditionPS> MakeSet(const std::string& name) const;
  std::string PreviousName() const;
  QString SetKindCaption() const;

  bool export_;
  TNWin& window_;
  bool previousMode_;
  TDisplayObjectConditionList* list_;
  std::unique_ptr<TDOCScreenObjectManagerList> entries_;
  std::unique_ptr<TDisplayObjectConditionPS> own_;
  TDisplayObjectConditionPS* working_ = nullptr;
  std::vector<TCriteriaTypeGroup> groups_;
  int shownEntry_ = -1;
  bool filling_ = false;

  QLineEdit* areaText_ = nullptr;
  QCheckBox* allAreas_ = nullptr;
  QLineEdit* zoneText_ = nullptr;
  QCheckBox* allZones_ = nullptr;
  QDoubleSpinBox* vMax_ = nullptr;
  QDoubleSpinBox* vMin_ = nullptr;
  QCheckBox* allVoltages_ = nullptr;
  QRadioButton* allLayers_ = nullptr;
  QRadioButton* rangeLayers_ = nullptr;
  QListWidget* layers_ = nullptr;
  QCheckBox* everythingBut_ = nullptr;
  QCheckBox* onlyVisible_ = nullptr;
  QCheckBox* presentOnly_ = nullptr;
  QCheckBox* lonLat_ = nullptr;
  QCheckBox* onlyOnDisplay_ = nullptr;
  QTreeWidget* types_ = nullptr;
  QComboBox* singleType_ = nullptr;
  QListWidget* fields_ = nullptr;
  QRadioButton* allFields_ = nullptr;
  QRadioButton* specifiedFields_ = nullptr;
  QComboBox* names_ = nullptr;
  QCheckBox* groupByType_ = nullptr;
  QCheckBox* commonOnly_ = nullptr;
  QPushButton* addFilter_ = nullptr;
  QPushButton* textOnly_ = nullptr;
  QListWidget* areaList_ = nullptr;
  QListWidget* zoneList_ = nullptr;
  QRadioButton* areasByName_ = nullptr;
  QRadioButton* zonesByName_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// Installs the select-by-criteria dialog as the display options' condition dialog of custom
// detail and emphasis (start-up).
void InstallOnelineConditionDialog();

}  // namespace ky
