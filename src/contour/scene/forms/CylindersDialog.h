// "3D Oneline Options": the cylinder stacks of a 3D oneline (for each kind of 3D object its
// stacks on or off, the height scalar, the transparency and the ordered slices, each a field
// of the element with a colour), and the scene options on a second tab. Each slice is edited
// in a row of its own.
#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace ky {

class IKyObjectDataModel;
class TKyFormGeneric;
class TKyObjectClass;
class TKyRealUpDownEdit;
class TOGLScene;
class TOGLSceneDlg;
class T3DCylinderObjectOption;
class T3DCylinderObjectOptionList;
class T3DCylinderSlice;
class TfrmOGL3DCylinders;

class TFrameOGL3DCylinderSlice : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kHeight = 29;
  TFrameOGL3DCylinderSlice(TfrmOGL3DCylinders& dialog, QWidget* parent, const std::vector<QString>& captions);
  // The row shows the slice, or a white, empty row enabled as asked.
  void LoadFromSlice(const T3DCylinderSlice* slice, bool enabled);
  // The row's check box enables its field list, colour and Find.
  void EnableControls(bool stackEnabled);
  std::int32_t Color() const;
  void SetColor(std::int32_t color);

  QToolButton* btnDelete = nullptr;
  QLabel* tntSliceNumber = nullptr;
  QWidget* tntPanelRight = nullptr;
  QCheckBox* tntcbEnabled = nullptr;
  QLineEdit* tntedColor = nullptr;
  QComboBox* tntcbFieldType = nullptr;
  QPushButton* tntBtnFind = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Selected();
  TfrmOGL3DCylinders& dialog_;
  bool loading_ = false;
};

class TfrmOGL3DCylinders : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TfrmOGL3DCylinders(QWidget* owner, TOGLScene* scene, T3DCylinderObjectOptionList* options, TKyFormGeneric* oneline,
                     const IKyObjectDataModel* model);
  ~TfrmOGL3DCylinders() override;

  // ---- What the row frames ask ----
  void DeleteRow(TFrameOGL3DCylinderSlice* row);
  void SelectRow(TFrameOGL3DCylinderSlice* row);
  void InsertRowBefore(TFrameOGL3DCylinderSlice* row);
  bool IsSelected(const TFrameOGL3DCylinderSlice* row) const;

  // ---- Operations ----
  void tntlbObjectTypesClick();
  void LoadStack(T3DCylinderObjectOption* option);
  void StoreStack();
  // A row at an index (-1 at the end) for the slice (none: an empty row).
  void AddRow(int index, const T3DCylinderSlice* slice, bool enabled, bool layout);
  void RemoveRow(int index, bool layout);
  void Layout();
  void MoveSelected(int delta);
  // Removes the rows of the 1-based numbers of a range text; false when it is no range list.
  bool DeleteRowsOfText(const std::string& rangeText);
  void HeightScalarExit();
  void CylinderEnabledClick();
  // Stores the current stack and the scene options (closing the window).
  void StoreAll();
  const std::vector<TFrameOGL3DCylinderSlice*>& Rows() const { return rows_; }
  int SelectedRow() const { return selected_; }
  T3DCylinderObjectOption* CurrentOption() const { return current_; }
  const TKyObjectClass* FieldSource() const { return fieldSource_; }
  const IKyObjectDataModel* Model() const { return model_; }

  QTabWidget* Pages = nullptr;
  QListWidget* tntlbObjectTypes = nullptr;
  QPushButton* btnSaveAXD = nullptr;
  QGroupBox* tntgbRight = nullptr;
  QCheckBox* tntcbCylinderEnabled = nullptr;
  TKyRealUpDownEdit* rseHeightScalar = nullptr;
  QSpinBox* sePercentTransparent = nullptr;
  QPushButton* tntbtnMoveUp = nullptr;
  QPushButton* tntBtnMoveDown = nullptr;
  QGroupBox* tntgbCylinderSlices = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnInsert = nullptr;
  QPushButton* btnDelete = nullptr;
  QScrollArea* scbMiddleScroll = nullptr;
  QWidget* rowsHost_ = nullptr;
  TOGLSceneDlg* SceneOptions = nullptr;
  // Asks which rows to delete (a range text of numbers); tests install an answer. Without one
  // a list of numbered check boxes asks.
  std::function<bool(std::string& rangeText)> AskRowsToDelete;
  // Writes the stack options as display auxiliary data (the oneline's "Save AXD").
  std::function<bool(const T3DCylinderObjectOptionList& options, const std::string& fileName)> WriteAxd;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QString> FieldCaptions() const;
  void SetControlsEnabled(bool on);

  TOGLScene* scene_;
  T3DCylinderObjectOptionList* options_;
  TKyFormGeneric* oneline_;
  const IKyObjectDataModel* model_;
  const TKyObjectClass* fieldSource_ = nullptr;
  T3DCylinderObjectOption* current_ = nullptr;
  std::vector<TFrameOGL3DCylinderSlice*> rows_;
  std::vector<QWidget*> stackControls_;
  int selected_ = 0;
  int frameCounter_ = 0;
  bool updating_ = false;
};

// The decimals and the increment of the height scalar edit for a value.
void HeightScalarFormat(double value, int& decimals, double& increment);

}  // namespace ky
