// The plot designer: the tree of a plot list's plots, sub-plots, axis groups and series on
// the left and pages that edit the selected object on the right. It never draws a chart:
// every edit goes into the definitions and the list's open windows are told.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "grids/forms/GridContainerForms.h"
#include "plots/PlotList.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QDialog;
class QFormLayout;
class QGroupBox;
class QLayout;
class QPlainTextEdit;
class QRadioButton;

namespace ky {

class TKyPlotDesigner;
class TKySpecificPlotSeriesGrid;
class TKyStringGridView;

// The designer's tree: drags carry plot objects of one class and drop where they may go.
class TKyPlotTree : public QTreeWidget {
 public:
  explicit TKyPlotTree(TKyPlotDesigner& designer);
  TKyPlotRelatedObject* ObjectOf(const QTreeWidgetItem* item) const;
  // The object a node stands for when something is dropped on it (a placeholder: its parent's).
  TKyPlotRelatedObject* DropObjectOf(const QTreeWidgetItem* item) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TKyPlotDesigner& designer_;
};

// The controls that edit a caption: shown, text, font size.
struct TKyHeaderControls {
  QCheckBox* Visible = nullptr;
  QLineEdit* Text = nullptr;
  QSpinBox* Size = nullptr;
};

// The controls that edit an axis.
struct TKyAxisControls {
  QCheckBox* Visible = nullptr;
  TKyHeaderControls Title;
  QCheckBox* Inverted = nullptr;
  QCheckBox* Logarithmic = nullptr;
  QDoubleSpinBox* Increment = nullptr;
  QCheckBox* MaximumAuto = nullptr;
  QCheckBox* MaximumRound = nullptr;
  QDoubleSpinBox* Maximum = nullptr;
  QCheckBox* MinimumAuto = nullptr;
  QCheckBox* MinimumRound = nullptr;
  QDoubleSpinBox* Minimum = nullptr;
};

// A grid container of one grid, the series list of the current axis group, whose bars sit
// on that list's page.
class TKyPlotDesigner : public TKyMultipleStringGridContainerForm {
 public:
  explicit TKyPlotDesigner(TKyPlotList& list, QWidget* owner = nullptr);
  ~TKyPlotDesigner() override;

  // The designer as a panel of a host window: no frame, no caption, filling the panel.
  void EmbedIn(QWidget* panel);
  // Moves the bars onto the series list's page and, on that page, shows the series as they
  // are now (also called by hosts after they moved the bars elsewhere).
  void PlotDescriptionPageChanged();
  QWidget* SeriesListBottom() const { return seriesListBottom_; }
  // Escape closes the designer only when it is a window of its own, never its host's panel.
  void reject() override;

  TKyPlotList& PlotList() const { return list_; }
  TKyPlotTree* Tree() const { return tree_; }
  QTabWidget* Pages() const { return pages_; }
  TKyPlotRelatedObject* CurrentObject() const { return current_; }
  // Whether the page of the title is shown now.
  bool PageShown(const QString& title) const;

  void RebuildTreeAndSelect(TKyPlotRelatedObject* object);
  void SelectObject(TKyPlotRelatedObject* object, bool expand);
  void ShowObject(TKyPlotRelatedObject* object);
  // Deleting, renaming, adding plots and dragging are refused from now on.
  void LockStructure();
  bool StructureLocked() const { return locked_; }

  // The commands of the buttons, the context menu and the keys.
  void AddPlot();
  void RenamePlot();
  void AddSubPlot();
  void AddAxisGroup();
  // Insert: an axis group, a sub-plot or a plot by the current object's level.
  void AddByKind();
  // Deletes every selected object after one confirmation.
  void DeleteSelected();
  // The page buttons: the current sub-plot, axis group or series after a confirmation.
  void DeleteCurrent(TKyPlotLevel level);
  // The choosers of the current sub-plot; the page shows the result and the charts follow.
  void ChooseForSubPlot(bool (TKySubPlot::*choose)());
  // The colour dialog for the current sub-plot's background or series' colour.
  void ChangeSubPlotColor();
  void ChangeSeriesColor();
  // Deletes the objects after one confirmation (refused while the structure is locked).
  void DeleteObjects(const std::vector<TKyPlotRelatedObject*>& objects);
  // The selected plots, else the current one.
  std::vector<TKyPlot*> SelectedPlots() const;
  // Whether a host may add series now: an axis group is current or the list is empty.
  bool CanAddFields() const;
  // The objects a drag of the present selection carries, and whether they may drop on the
  // node (and there, for DropOn, they move).
  std::vector<TKyPlotRelatedObject*> DraggedObjects() const;
  bool CanDropOn(const QTreeWidgetItem* node) const;
  bool DropOn(const QTreeWidgetItem* node);

  // Page controls, for the window tests.
  QLineEdit* PlotName = nullptr;
  QButtonGroup* AutoShow = nullptr;
  QButtonGroup* TileMode = nullptr;
  QCheckBox* SubPlotVisible = nullptr;
  QDoubleSpinBox* Location[4] = {};
  QLabel* AutoTileNote = nullptr;
  TKyHeaderControls Title;
  TKyHeaderControls Footer;
  QLineEdit* BackgroundColor = nullptr;
  QLineEdit* OptionsFile = nullptr;
  QLineEdit* ObjectTypeText = nullptr;
  QLineEdit* ObjectFilterText = nullptr;
  QComboBox* SortDirection = nullptr;
  QLineEdit* SortObjectText = nullptr;
  QLineEdit* SortFieldText = nullptr;
  QRadioButton* SortNone = nullptr;
  QRadioButton* SortByField = nullptr;
  QRadioButton* SortAdvanced = nullptr;
  QPlainTextEdit* SortConditions = nullptr;
  QLineEdit* HorizontalObjectText = nullptr;
  QLineEdit* HorizontalFieldText = nullptr;
  TKyAxisControls HorizontalAxis;
  TKyAxisControls VerticalAxis;
  QCheckBox* HorizontalAxisVisible = nullptr;
  QCheckBox* VerticalAxisVisible = nullptr;
  QLineEdit* VerticalCaption = nullptr;
  TKyStringGridView* SeriesList = nullptr;
  TKySpecificPlotSeriesGrid& SeriesGrid() const { return *seriesGrid_; }
  QLineEdit* SeriesField = nullptr;
  QComboBox* SeriesType = nullptr;
  QCheckBox* SeriesVisible = nullptr;
  QComboBox* SeriesDash = nullptr;
  QSpinBox* SeriesThickness = nullptr;
  QSpinBox* SymbolEvery = nullptr;
  QComboBox* SymbolType = nullptr;
  QLineEdit* SeriesColor = nullptr;
  QComboBox* SeriesStairs = nullptr;
  QSpinBox* SymbolWidth = nullptr;
  QSpinBox* SymbolHeight = nullptr;
  // The Add and Delete buttons of the sub-plot pages (Objects, Chart, Horizontal Axis), the
  // axis-group pages (Vertical Axis, Plot Series List) and the series page.
  std::vector<QPushButton*> AddSubPlotButtons, DeleteSubPlotButtons;
  std::vector<QPushButton*> AddAxisGroupButtons, DeleteAxisGroupButtons;
  QPushButton* DeleteSeriesButton = nullptr;
  QPushButton* AddPlotButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* RenameButton = nullptr;
  QPushButton* AddSubPlotButton = nullptr;
  QPushButton* AddAxisGroupButton = nullptr;

 private:
  QWidget* BuildPlotPage();
  QWidget* BuildObjectsPage();
  QWidget* BuildChartPage();
  QWidget* BuildAxisPage(bool horizontal);
  // The number box with Add and Delete of a sub-plot or axis-group page.
  QLineEdit* NumberRow(QWidget* page, QLayout* layout, TKyPlotLevel level);
  // A caption's group: shown, text, font size.
  QGroupBox* BuildHeaderGroup(QWidget* page, const QString& caption, TKyHeaderControls& controls,
                              const std::function<TKyPlotHeader*()>& header);
  void ShowHeader(const TKyPlotHeader& header, const TKyHeaderControls& controls);
  void ShowAxis(const TKyAxis& axis, const TKyAxisControls& controls);
  void ShowSubPlotChoices(TKySubPlot* sub);
  QWidget* BuildSeriesListPage();
  QWidget* BuildSeriesPage();
  void SetPageShown(QWidget* page, bool shown);
  void FillTree();
  // Writes through Edit when there is an object of the level and nothing is being shown.
  void EditSubPlot(const std::function<void(TKySubPlot&)>& edit);
  void EditAxisGroup(const std::function<void(TKyVertAxisGroup&)>& edit);
  void EditSeries(const std::function<void(TKyPlotSeries&)>& edit);
  // Refreshes the current sub-plot's charts unless it holds more than 100 series.
  void RefreshCurrentSubPlot();
  void RefreshCurrentPlotLayout();
  void UpdateSeriesAttributes();
  // The colour dialog on the colour; a changed colour (or any with StoreSame) is stored and
  // the charts follow.
  void ChangeColor(std::int32_t* colour, bool storeSame);

  TKyPlotList& list_;
  std::unique_ptr<TKySpecificPlotSeriesGrid> seriesGrid_;
  TKyPlotTree* tree_;
  QTabWidget* pages_;
  std::vector<std::pair<QWidget*, QString>> allPages_;
  TKyPlotRelatedObject* current_ = nullptr;
  bool updating_ = false;
  bool locked_ = false;
  bool refreshingList_ = false;
  QWidget* seriesListBottom_ = nullptr;
  std::vector<QLineEdit*> subPlotNumbers_, axisGroupNumbers_;
};

// The structure-locked designer on the list with the object selected, as a dialog: shown
// modally (and freed) when Modal, else returned open for the caller.
QDialog* KyShowLockedPlotDesigner(TKyPlotList& list, TKyPlotRelatedObject* selected, bool modal,
                                  QWidget* parent = nullptr);
// Makes Show Dialog and Insert of the plot grids open that dialog.
void RegisterPlotDesignerDialog();

}  // namespace ky
