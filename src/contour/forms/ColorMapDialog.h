// The colour-map editor ("Contour Options" window of the colour maps): the user colour maps of
// a data model followed by the 21 predefined maps in a combo box, the chosen map's points in a
// two-column grid (colour, percent or value) with a live colour bar, the five level boxes, the
// discrete, reverse and brightness settings, and Save, Save As, Rename, Delete, Store Color Maps
// in File and Load Color Maps from File. Edits change only the rows and controls until a save
// stores them; a predefined map is never changed (every attempt to keep changes to one becomes
// Save As). The contour options dialog, the geographic data view style dialog and the GIS data
// dialog open it; the colour maps' records (Show Dialog) open it on their map.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <vector>

#include "objects/ColorMap.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QTabWidget;

namespace ky {

class TKyDataModel;

// One edited point: its percent (or value) and colour.
struct TColorValueGridData {
  float Percent = 0;
  std::int32_t Color = 0;
};

// The edited points from the highest percent down.
class TColorValueGridDataList {
 public:
  int Count() const { return static_cast<int>(rows_.size()); }
  const TColorValueGridData& GetItem(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  TColorValueGridData& GetItem(int index) { return rows_[static_cast<std::size_t>(index)]; }
  void AddRow(std::int32_t color, float percent) { rows_.push_back({percent, color}); }
  void InsertRow(int index, std::int32_t color, float percent);
  // Before the first row whose percent is not larger (ties go before).
  void InsertSorted(std::int32_t color, float percent);
  void RemoveRow(int index);
  void Clear() { rows_.clear(); }

 private:
  std::vector<TColorValueGridData> rows_;
};

class TColorMapDialog : public QDialog {
  Q_OBJECT

 public:
  // ExternalImage (may be null) also shows the bar; the combo starts on the first map.
  TColorMapDialog(QWidget* owner, TKyDataModel* dataModel, QImage* externalImage = nullptr);
  ~TColorMapDialog() override;

  // The combo's maps: the user maps, then the predefined ones.
  void FillColorMapNames();
  bool IsUserMapSelected() const;
  // Shows the map of that combo index (asks first when the shown map was modified).
  void SelectMap(int index);
  // Shows a map's points and settings (not modified afterwards).
  void LoadFromMap(const TColorMap& map);
  // Everything shown into the map (not its name).
  void StoreToMap(TColorMap& map) const;
  TKyColor GetEditorColorAtPercent(double percent) const;
  bool IsModified() const { return Modified; }
  // Before leaving a modified map: asks whether to save (a predefined map is saved as a new
  // one); false when the user cancelled.
  bool ConfirmSave();
  void EnableEditing(bool on);
  // The bar (and labels) of the edited map, redrawn; a modification unless the brightness or
  // the reverse box changed it.
  void MakeImage(QObject* sender);
  void RefreshGrid();
  // The percent typed into a row, checked against the mode; the row then goes to its sorted
  // place.
  bool CommitEdit(int row, const QString& text);
  // Inserts Count points between the clicked row and its neighbour (Add Before, Add After;
  // rows 1-based).
  void AddPoints(int clickedRow, bool after, int count);
  // Deletes a row (1-based); the only row stays with a message.
  bool DeleteRow(int row);

  // The handlers of the buttons and boxes.
  void OKClick();
  void SaveColorMapClick();
  void SaveAsNewColorMapClick();
  void RenameColorMapClick();
  void DeleteColorMapClick();
  void StoreColorMapsClick(const std::string& fileName = {});
  void LoadColorMapsClick(const std::string& fileName = {});
  void ColorByClick(int mode);
  void UseValueClick(int level);

  TColorValueGridDataList Rows;
  int CurrentIndex = -1;
  bool Modified = false;
  bool KeepOpen = false;
  bool LevelBoxEvents = true;
  // 0 while "Percentage" is chosen, -1 otherwise.
  int PercentMode = -1;
  std::function<void()> OnMapChanged;

  QComboBox* ColorMaps = nullptr;
  QCheckBox* cbReverseColors = nullptr;
  QSlider* BrightnessAlpha = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QPushButton* RenameColorMap = nullptr;
  QPushButton* SaveAsNewColorMap = nullptr;
  QPushButton* SaveColorMap = nullptr;
  QPushButton* DeleteColorMap = nullptr;
  QPushButton* btnStoreColorMaps = nullptr;
  QPushButton* btnLoadColorMaps = nullptr;
  QGroupBox* CTypeValuesToUse = nullptr;
  QCheckBox* LevelBoxes[5] = {};
  QLabel* ColorMapImage = nullptr;
  QLabel* valueMapLabel = nullptr;
  QLabel* LevelLabels[10] = {};
  QTableWidget* sgdColorValueGrid = nullptr;
  QCheckBox* cbUseDiscrete = nullptr;
  QRadioButton* rbPercentage = nullptr;
  QRadioButton* rbValue = nullptr;
  QMenu* menuGrid = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Help = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int UserMapCount() const;
  TColorMap* UserMap(int index) const;
  // The name shown at the combo index.
  std::string NameAt(int index) const;
  bool PercentageChosen() const;
  void ChooseRowColor(int row);
  void GridContextMenu(const QPoint& at);

  TKyDataModel* dataModel_;
  QImage* externalImage_;
  QImage barBitmap_;
  QImage labelBitmap_;
  bool filling_ = false;
};

// Opens the editor modally over the data model's maps, on the named map when given; the
// result of the dialog.
int ShowColorMapEditor(QWidget* owner, TKyDataModel* dataModel, const std::string& mapName = {});

}  // namespace ky
