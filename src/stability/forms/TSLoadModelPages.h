// "Load Information": the pages on which a user sees and edits the load characteristic and
// load relay models of one owner (a load, bus, owner, zone, area, or none for the whole
// system) and, while a simulation is set up, a load's terminal and motor values. The load
// dialogs embed it for a load with the models the load inherits listed too (read-only). As
// the generator pages, it keeps nothing of its own: edits go into the model records at a
// combo or tab change, an insert, and the host's Save or OK.
#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

#include "stability/forms/TSBlockDiagram.h"
#include "stability/run/TSLoadModelEditing.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace ky {

class TKyObject;
class TKyRealUpDownEdit;
class TPowerSystem;
class TTSGenericObject;
class TTxDynamicModelObject;

class TLoadTSOptionsBasic : public QWidget {
  Q_OBJECT

 public:
  // Kind: the tab to open on (none: the terminal and state tab).
  TLoadTSOptionsBasic(QWidget* owner, bool showInherited, std::optional<TTSLoadModelKind> kind, TKyObject* object,
                      TPowerSystem& ps);
  ~TLoadTSOptionsBasic() override;

  void SetLoadObject(TKyObject* object);
  TKyObject* LoadObject() const { return object_; }
  void RefreshAll();
  void StoreSelectedModel();
  void SelectKindPage(std::optional<TTSLoadModelKind> kind, bool fire);

  // The commands.
  void InsertModelClick();
  void DeleteModelClick();
  void TorqueSpeedClick();
  void ChooseExtraObjectClick(int location);
  void ModelComboChange();
  void PageChange();
  void ShowBlockDiagramClick();

  TTSLoadModelKind Kind() const { return kind_; }
  TTSGenericObject* PendingModel() const { return pending_; }
  QTabWidget* Pages() const { return pages_; }
  // The tabs: 0 characteristics, 1 relays, 2 terminal and state values (when shown).
  QWidget* StatesTab() const { return tabStates_; }
  QComboBox* ModelCombo() const { return combo_; }
  QCheckBox* ActiveBox() const { return active_; }
  QPushButton* InsertButton() const { return insert_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* TorqueSpeedButton() const { return torque_; }
  QLabel* OnlyOneActiveNote() const { return onlyOne_; }
  QLabel* SupplementaryNote() const { return supplementary_; }
  QWidget* ExtraObjectPanel(int index) const { return extraPanels_[index]; }
  QGroupBox* ParameterGroup() const { return parameters_; }
  int FieldCount() const { return static_cast<int>(fieldEdits_.size()); }
  TKyRealUpDownEdit* FieldEdit(int k) const { return fieldEdits_[static_cast<std::size_t>(k - 1)]; }
  QLabel* FieldLabel(int k) const { return fieldLabels_[static_cast<std::size_t>(k - 1)]; }
  // Inspection, for tests and diagnostics: the component summary's rows shown (at most five).
  int ComponentRowsShown() const;
  QTabWidget* StateValuePages() const { return stateValues_; }
  // Re-lays the parameter fields out in the room the scroll box has.
  void LayoutParameterFields();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildStatesTab();
  void RefreshModelPage();
  void FillModelCombo();
  void BuildParameterFields(TTSGenericObject* model);
  void StoreModelEdits(TTSGenericObject* model);
  void ShowTerminalValues();
  void ShowBlockDiagram();
  void FreeBlockDiagram();
  TTSGenericObject* SelectedModel() const;
  TTSGenericObjectList* OwnList() const;
  bool IsInherited(const TTSGenericObject* model) const;
  int OwnFieldCount(const TTSGenericObject* model) const;

  TPowerSystem& ps_;
  bool showInherited_;
  TKyObject* object_ = nullptr;
  TTSLoadModelKind kind_ = TTSLoadModelKind::Characteristic;
  TTSGenericObject* pending_ = nullptr;
  bool busy_ = false;

  QTabWidget* pages_ = nullptr;
  QWidget* modelTabs_[2] = {};
  QWidget* tabStates_ = nullptr;
  QWidget* container_ = nullptr;
  QComboBox* combo_ = nullptr;
  QCheckBox* active_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* blockButton_ = nullptr;
  QPushButton* torque_ = nullptr;
  QLabel* onlyOne_ = nullptr;
  QLabel* supplementary_ = nullptr;
  QWidget* extraPanels_[2] = {};
  QLabel* extraLabels_[2] = {};
  QLineEdit* extraEdits_[2] = {};
  QGroupBox* parameters_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* fieldPanel_ = nullptr;
  std::vector<TKyRealUpDownEdit*> fieldEdits_;
  std::vector<QLabel*> fieldLabels_;
  int labelWidth_ = 46;
  QLineEdit* editVozTime_ = nullptr;
  QTabWidget* stateValues_ = nullptr;
  QGroupBox* componentGroup_ = nullptr;
  // Per component row: name, two captions, two edits.
  std::vector<std::vector<QWidget*>> componentRows_;
  // Per induction motor (large, small): its tab's grid and its state rows (state name and
  // value, derivative name and value).
  QGridLayout* motorGrids_[2] = {};
  std::vector<std::vector<QWidget*>> motorRows_[2];
  void ShowMotorStates(int slot, const TTxDynamicModelObject& motor);
  void ShowExtendedTermStates(const TTxDynamicModelObject& model);
  TTSModelBlockDiagramButton blockDiagram_{blockButton_};
};

}  // namespace ky
