// The super area dialog ("Super Area Information"): moves between the case's super areas by
// name, creates new ones, and edits a working copy (control type, the areas' participation
// factor choice and the member areas with their factors) that reaches the case only on Save
// or OK, and its OPF reserve requirements. Its data and saves are the super area editor's.
#pragma once

#include <QDialog>

#include <memory>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/groups/SuperAreaEditor.h"
#include "grids/forms/GridContainerForms.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QTabWidget;

namespace ky {

class TfrmKyDataObject;
class TfrmOPFBGReservesForm;
class TKyObject;
class TPowerSystem;
class TKyStringGridView;
class TSuperAreaAreasStringGrid;

// A grid container: the grid bars dock in "Areas in Super Area" around the areas grid.
class TSuperAreaDialog : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  // Position: the super area's place in the case's list, or -1 for a new one.
  TSuperAreaDialog(TPowerSystem& ps, int position, QWidget* owner = nullptr);
  ~TSuperAreaDialog() override;

  // The commands.
  void SelectName(int index);  // the name drop-down's entry at Index
  void SpinUp();               // the previous entry
  void SpinDown();             // the next entry
  void AddNewClick();
  // Asks for the new name (the message sink's input box); Cancel does nothing.
  void RenameClick();
  void DeleteClick();
  void SaveClick();
  void OKClick();
  void AreaControlClick(int item);  // radio items 0..3 for the control types 0, 1, 2, 4
  void UseAreaPFClick(bool checked);
  void AddAreaByNameClick();
  void AddAreasByNumberClick();
  // The areas grid's Insert with the numbers the area chooser gave (a range text such as
  // "1-3,7"): each area not listed yet joins with factor 1.
  void InsertAreas(const std::string& numbers);
  // The cost reference's radio items (0 existing loss sensitivities, 1 the area's bus loads,
  // 2 an injection group, 3 a bus) and its Find (the group or bus chosen; null: nothing).
  void CostReferenceClick(int item);
  void CostReferenceChosen(const TKyObject* chosen);

  const TSuperAreaWork& Work() const { return work_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QComboBox* Names() const { return names_; }
  QComboBox* AreaChoices() const { return addAreas_; }
  QLineEdit* AreaNumbers() const { return addAreaNums_; }
  // The areas grid, bound to the pending member list.
  TSuperAreaAreasStringGrid& Members() const { return *members_; }
  // The page tab at Index shown: on the areas page the bars dock around the areas grid, which
  // becomes active and is refreshed; on another page they stay there and no grid is active.
  void ShowPage(int index);
  QButtonGroup* AreaControl() const { return control_; }
  QCheckBox* UseAreaPF() const { return useAreaPF_; }
  // The OPF page: the super area's reserve requirements, loaded when another super area is
  // shown and written by every save.
  TfrmOPFBGReservesForm* Reserves() const { return reserves_; }
  QTabWidget* Pages() const { return pages_; }
  // The "Custom" page: the shown super area's custom fields and memo, checked before a save
  // and written with it.
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  QButtonGroup* CostReference() const { return costRef_; }
  QLineEdit* CostReferenceText() const { return costRefText_; }
  // The "Summary Information" page's entries by control name ("LoadMW", "TheTolerance" ...).
  QLineEdit* Summary(const char* name) const;

 private:
  void LoadFromWork();
  void ReadFactors();
  bool InCase() const;
  bool Save();

  TPowerSystem& ps_;
  TSuperAreaWork work_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  bool loading_ = false;

  QComboBox *names_ = nullptr, *addAreas_ = nullptr;
  QLineEdit* addAreaNums_ = nullptr;
  QButtonGroup* control_ = nullptr;
  QCheckBox* useAreaPF_ = nullptr;
  std::unique_ptr<TSuperAreaAreasStringGrid> members_;
  TKyStringGridView* membersView_ = nullptr;  // goes before its grid
  QGroupBox* membersBox_ = nullptr;
  QWidget* mainPage_ = nullptr;
  QPushButton *save_ = nullptr, *delete_ = nullptr, *rename_ = nullptr;
  QTabWidget* pages_ = nullptr;
  TfrmOPFBGReservesForm* reserves_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QWidget* summary_ = nullptr;
  QButtonGroup* costRef_ = nullptr;
  QLineEdit* costRefText_ = nullptr;
  QPushButton* costRefFind_ = nullptr;
  std::string toleranceShown_;
  void LoadReserves();
  void LoadSummary();
  // Reads the entries into the working copy; a tolerance that is no number is then told
  // and shown on its page (true: nothing may be written).
  bool ToleranceRefused();
};

}  // namespace ky
