// "Generator Information": the pages on which a user sees and edits the dynamic models of
// one generator (machine models, exciters, governors, stabilizers, other models), its source
// impedance and step-up transformer and, while a simulation is set up, its terminal values.
// The generator dialogs embed it on their "Stability" tab and the generator information
// dialog in its main panel. The page keeps nothing of its own: edits go into the model
// records at the store triggers only (a combo or tab change, an insert, the host's Save or
// OK, and before the host moves to another generator), and only the edits marked modified.
//
// "Model Type" (TGenTSModelTypeDlg) is the chooser its Insert button opens: the model types
// of the kind that pass the shared support filter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "network/buses/GenTSModels.h"
#include "stability/forms/TSBlockDiagram.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;

namespace ky {

class TGen;
class TKyLongUpDownEdit;
class TKyRealUpDownEdit;
class TPowerSystem;
class TTSGenericObject;
class TTxGenObject;

class TGenTSModelTypeDlg : public QDialog {
  Q_OBJECT

 public:
  TGenTSModelTypeDlg(QWidget* owner, TTSGenModelFamily family);
  // The text of the selected node; empty when none is selected.
  std::string SelectedModelType() const;
  QTreeWidget* Tree() const { return tree_; }
  // 0 "Ky Only", 1 "BPA", 2 "PTI", 3 "GE".
  QCheckBox* SupportBox(int index) const { return boxes_[index]; }
  void RefillTree();

 private:
  TTSGenModelFamily family_;
  bool suppress_ = false;
  QTreeWidget* tree_ = nullptr;
  QCheckBox* boxes_[4] = {};
};

class TGenTSOptionsBasic : public QWidget {
  Q_OBJECT

 public:
  // Kind: the tab to open on (none: the terminal and state tab, when shown, else machines).
  TGenTSOptionsBasic(QWidget* owner, std::optional<TTSGenModelFamily> kind, TGen* gen, TPowerSystem& ps);
  ~TGenTSOptionsBasic() override;

  void SetGenerator(TGen* gen);
  TGen* Generator() const { return gen_; }
  void StoreSelectedModel();
  // Fire: the page change runs (the pending edits are stored); else only the refresh.
  void SelectKindPage(std::optional<TTSGenModelFamily> kind, bool fire);
  void FollowOwner();

  // The commands.
  void InsertModelClick();
  void DeleteModelClick();
  void ActiveClick();
  void ModelComboChange();
  void PageChange();
  void BaseChoiceChanged(int index);
  void ShowBlockDiagramClick();

  std::optional<TTSGenModelFamily> Kind() const { return kind_; }
  TTSGenericObject* PendingModel() const { return pending_; }
  QTabWidget* Pages() const { return pages_; }
  QComboBox* ModelCombo() const { return combo_; }
  QCheckBox* ActiveBox() const { return active_; }
  QPushButton* InsertButton() const { return insert_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* BlockDiagramButton() const { return blockButton_; }
  QGroupBox* ParameterGroup() const { return parameters_; }
  TfrmTSBlockDiagram* BlockDiagram() const { return blockDiagram_; }
  // Field k (1-based) of the parameter page: its edit and its label.
  int FieldCount() const { return static_cast<int>(fieldEdits_.size()); }
  TKyRealUpDownEdit* FieldEdit(int k) const { return fieldEdits_[static_cast<std::size_t>(k - 1)]; }
  QLabel* FieldLabel(int k) const { return fieldLabels_[static_cast<std::size_t>(k - 1)]; }
  TKyLongUpDownEdit* SecondGenNumber() const { return secondNumber_; }
  QLineEdit* SecondGenID() const { return secondID_; }
  // The transformer tab's edits: 0 ZR, 1 ZX, 2 step-up R, 3 step-up X, 4 tap.
  TKyRealUpDownEdit* ImpedanceEdit(int index) const { return impedance_[index]; }
  QComboBox* BaseCombo(int index) const { return baseCombos_[index]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildTransformerTab();
  QWidget* BuildStatesTab();
  void RefreshModelPage();
  void FillModelCombo();
  void FillBaseChoices();
  void BuildParameterFields(TTSGenericObject* model, bool refill);
  void LayoutParameterFields();
  void StoreModelEdits(TTSGenericObject* model);
  void ShowTerminalValues();
  // The states of the engine model of the kind of the active state tab (1 machine ..
  // 4 stabilizer): name, value and derivative of each, then its other outputs.
  void ShowModelStates(const TTxGenObject& twin, std::uint8_t kind);
  // The "Bus Values" and "Terminal Values" of the generator as the engine holds them now.
  void ShowEngineValues(const TTxGenObject& twin);
  void ShowBlockDiagram();
  void FreeBlockDiagram();
  TTSGenericObject* SelectedModel() const;
  // The generator and the pending model while the case still holds them.
  bool GenInCase() const;
  double DeviceBase() const;

  TPowerSystem& ps_;
  TGen* gen_ = nullptr;
  std::optional<TTSGenModelFamily> kind_;
  TTSGenericObject* pending_ = nullptr;
  bool busy_ = false;
  int leading_ = 0;

  QTabWidget* pages_ = nullptr;
  QWidget* modelTabs_[KyTSGenModelFamilyCount] = {};
  QWidget* tabTransformer_ = nullptr;
  QWidget* tabStates_ = nullptr;
  QWidget* container_ = nullptr;
  QLabel* labelMVABase_ = nullptr;
  QLineEdit* eMVABase_ = nullptr;
  QComboBox* combo_ = nullptr;
  QCheckBox* active_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* blockButton_ = nullptr;
  QGroupBox* parameters_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* fieldPanel_ = nullptr;
  std::vector<TKyRealUpDownEdit*> fieldEdits_;
  std::vector<QLabel*> fieldLabels_;
  int labelWidth_ = 46;
  TKyLongUpDownEdit* secondNumber_ = nullptr;
  QLineEdit* secondID_ = nullptr;
  TKyRealUpDownEdit* impedance_[5] = {};
  QComboBox* baseCombos_[3] = {};
  QLineEdit* editVozTime_ = nullptr;
  QLineEdit* emodelType_ = nullptr;
  QTabWidget* stateValues_ = nullptr;
  QWidget* stateTop_ = nullptr;
  QScrollArea* stateScroll_ = nullptr;
  QPointer<TfrmTSBlockDiagram> blockDiagram_;
};

}  // namespace ky
