// "DC Line": the page on which a user sees and edits the converter models of one
// two-terminal DC line. The DC line dialog embeds it as its "Stability" tab. It keeps nothing
// of its own: edits go into the selected record at a combo change, an insert, and the host's
// Save or OK (StoreSelectedModel).
#pragma once

#include <vector>

#include <QWidget>

#include "stability/forms/TSBlockDiagram.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace ky {

class TDCLine;
class TKyRealUpDownEdit;
class TPowerSystem;
class TTSGenericObject;
class TTSModelClass;

class TTDCLineTSOptionsBasic : public QWidget {
  Q_OBJECT

 public:
  // Kind: the family the page edits (the DC line models).
  TTDCLineTSOptionsBasic(QWidget* owner, const TTSModelClass& kind, TDCLine* line, TPowerSystem& ps);
  ~TTDCLineTSOptionsBasic() override;

  // Attaches the line (null: none) and shows its models.
  void SetDCLine(TDCLine* line);
  TDCLine* DCLine() const { return line_; }
  // Writes the pending edits into the selected model.
  void StoreSelectedModel();
  void RefreshModelPage();

  // The commands.
  void InsertModelClick();
  void DeleteModelClick();
  void ModelComboChange();
  void ShowBlockDiagramClick();

  TTSGenericObject* PendingModel() const { return pending_; }
  QComboBox* ModelCombo() const { return combo_; }
  QCheckBox* ActiveBox() const { return active_; }
  QPushButton* InsertButton() const { return insert_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* BlockDiagramButton() const { return blockButton_; }
  QGroupBox* ParameterGroup() const { return parameters_; }
  int FieldCount() const { return static_cast<int>(fieldEdits_.size()); }
  TKyRealUpDownEdit* FieldEdit(int k) const { return fieldEdits_[static_cast<std::size_t>(k - 1)]; }
  QLabel* FieldLabel(int k) const { return fieldLabels_[static_cast<std::size_t>(k - 1)]; }
  void LayoutParameterFields();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillModelCombo();
  void StoreModelEdits(TTSGenericObject* model);
  TTSGenericObject* SelectedModel() const;
  int FieldCountOf(const TTSGenericObject* model) const;

  TPowerSystem& ps_;
  const TTSModelClass& kind_;
  TDCLine* line_ = nullptr;
  TTSGenericObject* pending_ = nullptr;
  bool busy_ = false;

  QTabWidget* pages_ = nullptr;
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
  TTSModelBlockDiagramButton blockDiagram_{blockButton_};
};

}  // namespace ky
