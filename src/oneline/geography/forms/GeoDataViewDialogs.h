// The geographic data view dialogs: the style dialog ("Geographic Data View Style Options":
// the style's shape, caption, selection and animation settings, the fields that drive each
// attribute with the attribute's map, and the view's records) and the customisation dialog
// that turns a grid selection into a view on a chosen diagram, with the style dialog
// embedded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "oneline/geography/GeoDataViewBuild.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QWidget;
class QDialogButtonBox;

namespace ky {

class TGeoColorBox;
class TGeoDataViewStyle;
class TGeoDataViewStyleEditor;
class TGeoDataViewStyleList;
class TKyDataModel;
class TKyObject;
class TKyStringGridView;
class TNWin;
class TValuePointStringGrid;

class TGeoDataViewStyleDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Edits copies of the style, of the list's styles of its record class; Records (not owned)
  // feed the metrics, the maps and the records page; Window is the diagram the dialog was
  // opened from (none when embedded).
  TGeoDataViewStyleDialog(QWidget* owner, const std::vector<TKyObject*>* records, int projectionKind, TNWin* window,
                          TGeoDataViewStyle& style, TGeoDataViewStyleList& list, TKyDataModel* model);
  ~TGeoDataViewStyleDialog() override;

  // Embedded: the OK/Cancel strip goes.
  void HideButtons();
  // The controls go into the working style, then into the style chosen in "Style Name".
  void SaveToSelectedStyle();
  // OK: the chosen style; Cancel: the initial one (made again when it went).
  void SetResultStyle(bool cancelled);
  TGeoDataViewStyle* ResultStyle() const { return result_; }
  TGeoDataViewStyleEditor& Editor() { return *editor_; }

  // ---- What tests and the customisation dialog drive ----
  void ChooseStyle(const QString& name);
  bool SaveAs(const QString& name);
  void DeleteStyle();
  void SelectAttribute(int attribute, bool storeFirst);
  int CurrentAttribute() const { return attribute_; }
  // Driving, for tests and journeys: the shape chosen; inspection: the combo of an attribute
  // row (the second one of the area row with Second).
  void SetShape(int shapeCode);
  QComboBox* FieldCombo(int attribute, bool second = false) const;
  QLineEdit* LayerEdit() const { return layer_; }
  QLabel* MetricLabel(int index) const { return metrics_[static_cast<std::size_t>(index)]; }
  QComboBox* StyleNames() const { return names_; }
  QTabWidget* Pages() const { return pages_; }
  TGeoColorBox* LineColorBox() const { return lineColor_; }
  TGeoColorBox* FillColorBox() const { return fillColor_; }
  QCheckBox* ReverseColors() const { return reverse_; }
  QLabel* ColorMapPreview() const { return mapPreview_; }
  QPushButton* FindButton(int attribute) const { return finds_[static_cast<std::size_t>(attribute)]; }
  // "Find..." of a row: the field chooser of the record type; a field the row lists is chosen.
  void FindField(int attribute, QComboBox* combo);
  // "Set Font...": the font sub-dialog over the working style's font.
  void SetFont();

 private:
  void BuildGeneralPage(QWidget* page);
  void BuildAttributesPage(QWidget* page);
  void FillStyleCombo(const QString& name);
  void LoadStyle();
  void StoreGeneral();
  void StoreAttributes();
  void ShowMetrics(std::uint16_t field, int location);
  void ShowColorBreakPoints();
  void ChooseColorMap();
  void DrawColorMapPreview();
  void StoreColorBreakPoints();
  void UpdateKiteRows();
  void FillRecordsPage();
  void Rename();
  void LoadFromAux();
  void SaveToAux();
  std::pair<std::uint16_t, int> FieldOfCombo(const QComboBox* combo) const;
  // A kite row's field: the remembered entry while the row shows "Kite Shape Only".
  std::pair<std::uint16_t, int> KiteRowField(const QComboBox* combo, int remembered) const;
  void SelectFieldInCombo(QComboBox* combo, std::uint16_t field, int location);

  std::unique_ptr<TGeoDataViewStyleEditor> editor_;
  const std::vector<TKyObject*>* records_;
  int projection_;
  TNWin* window_;
  TKyDataModel* model_;
  TGeoDataViewStyle* result_ = nullptr;
  int attribute_ = 0;
  bool loading_ = true;
  // The entries kept for the two kite rows while another shape disables them.
  int kiteFillIndex_ = 0;
  int kiteSizeIndex_ = 0;
  std::vector<QString> fieldCaptions_;

  QLabel* objectType_ = nullptr;
  QComboBox* names_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QButtonGroup* shape_ = nullptr;
  QButtonGroup* idBy_ = nullptr;
  QCheckBox* prefix_ = nullptr;
  QCheckBox* canSelect_ = nullptr;
  QSpinBox* selThickness_ = nullptr;
  QCheckBox* animate_ = nullptr;
  QSpinBox* interval_ = nullptr;
  QDoubleSpinBox* thickness_ = nullptr;
  QDoubleSpinBox* width_ = nullptr;
  QDoubleSpinBox* ratio_ = nullptr;
  QCheckBox* autoWidth_ = nullptr;
  QDoubleSpinBox* angle_ = nullptr;
  QDoubleSpinBox* rate_ = nullptr;
  QCheckBox* useFill_ = nullptr;
  // Rows 1..8: field combo and Use box (visibility has no box).
  std::array<QComboBox*, 9> combos_{};
  std::array<QCheckBox*, 9> uses_{};
  QComboBox* secondArea_ = nullptr;
  QButtonGroup* visibility_ = nullptr;
  QComboBox* filter_ = nullptr;
  QLineEdit* layer_ = nullptr;
  QComboBox* stack_ = nullptr;
  QComboBox* dashed_ = nullptr;
  QCheckBox* immobile_ = nullptr;
  TGeoColorBox* lineColor_ = nullptr;
  TGeoColorBox* fillColor_ = nullptr;
  TGeoColorBox* selColor_ = nullptr;
  std::array<QPushButton*, 9> finds_{};
  // The map area.
  QLabel* mapTitle_ = nullptr;
  QStackedWidget* mapArea_ = nullptr;
  std::array<QDoubleSpinBox*, 5> breakPoints_{};
  QComboBox* colorMaps_ = nullptr;
  QCheckBox* absValue_ = nullptr;
  QSlider* brightness_ = nullptr;
  QCheckBox* reverse_ = nullptr;
  QCheckBox* discrete_ = nullptr;
  QLabel* mapPreview_ = nullptr;
  std::unique_ptr<TValuePointStringGrid> valueGrid_;
  TKyStringGridView* valueView_ = nullptr;
  std::array<QLabel*, 4> metrics_{};
  TGeoFieldMetrics lastMetrics_;
  QTableWidget* records_view_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

// What the customisation dialog's build asks of the front end.
struct TGeoDataViewBuilders {
  // A new empty view diagram with the projection (0 simple conic, 2 Mercator).
  std::function<TNWin*(int projection)> NewOneline;
  // The view on the diagram (or, without one, on the file opened): the diagram, or null
  // when it has no map projection (the vectors stay then).
  std::function<TNWin*(TNWin* oneline, const std::string& fileName, TGeoDataViewStyle& style,
                       std::vector<TKyObject*>& records, std::vector<std::uint16_t>& fields, std::vector<int>& locations)>
      Build;
  // The open diagrams that may take a view.
  std::function<std::vector<TNWin*>()> OpenOnelines;
  // The name a diagram is listed by.
  std::function<QString(TNWin&)> DisplayName;
};

class TGeoDataViewCustomizationForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TGeoDataViewCustomizationForm(QWidget* owner, std::vector<int> locations, std::vector<std::uint16_t> fields,
                                std::vector<TKyObject*> records, TKyDataModel* model, TGeoDataViewBuilders builders);
  ~TGeoDataViewCustomizationForm() override;

  // Lists the open diagrams with a map projection, selecting the one given.
  void FillOpenOnelines(TNWin* select);
  // "Create Empty Oneline" with the projection chosen (0 or 2).
  void CreateEmptyOneline(int projection);
  // "Create Geo Data View Display and Close Dialog": true when the view was built.
  bool CreateView();

  TGeoDataViewStyleDialog* StyleDialog() const { return style_; }
  QComboBox* OpenOnelinesCombo() const { return onelines_; }
  QRadioButton* UseOpenOneline() const { return useOpen_; }
  QRadioButton* OpenFileOneline() const { return useFile_; }
  QLineEdit* FileEdit() const { return fileName_; }
  const std::vector<TKyObject*>& Records() const { return records_; }

 private:
  std::vector<int> locations_;
  std::vector<std::uint16_t> fields_;
  std::vector<TKyObject*> records_;
  TKyDataModel* model_;
  TGeoDataViewBuilders builders_;
  TNWin* newOneline_ = nullptr;
  TGeoDataViewStyleDialog* style_ = nullptr;
  QComboBox* onelines_ = nullptr;
  QRadioButton* useOpen_ = nullptr;
  QRadioButton* useFile_ = nullptr;
  QLineEdit* fileName_ = nullptr;
};

// Installs the style dialog of a geographic data view symbol's menu: the dialog on the
// symbol's style (the records of the diagram's objects of that style feed its metrics), and
// when it ends on another style every object of the old one takes it.
void InstallGeoDataViewSymbolStyleDialog();

}  // namespace ky
