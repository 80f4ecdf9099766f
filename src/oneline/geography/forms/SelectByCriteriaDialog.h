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
  // Checks the row of the display type (by its pretty name).
  bool CheckType(const QString& caption, bool checked);

 private:
  void FillTypes();
  void RowsToEntries();
  void ShowFieldsOf(int row);
  void FillNames(const QString& select);
  void SaveAs();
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
};

}  // namespace ky
