// The windows that host record grids behind one set of bars: the "Case Information" toolbar
// (its buttons run the local-menu commands of the active grid, its drop-downs mirror parts
// of that menu), the "Search" bar and the "Filter" bar. The bars dock at a side of the window
// (or are hidden), dragged there by the grip at their start or chosen from their context
// menu, never floating; every window class keeps its bar layout while the program runs. A form
// shown inside another container form has no bars of its own: the host's serve its grids.
// Every open container is in the list through which NotifyAllForms refreshes all grids.
#pragma once

#include <QPoint>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grids/stringgrid/GridContainers.h"
#include "ui/forms/RootDialogForm.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace ky {

class TColorKeyForm;
class TKyStringGrid;
class TKyStringGridView;

class TKyMultipleStringGridContainerForm : public TRootDialogForm, public IKyGridContainer {
  Q_OBJECT

 public:
  explicit TKyMultipleStringGridContainerForm(QWidget* owner);
  ~TKyMultipleStringGridContainerForm() override;

  // The widget that holds the form's grids (descendants lay their contents out in it).
  QWidget* Content() const { return content_; }
  // A grid view on the form: it counts among the form's grids and becomes active on focus.
  void AddGridView(TKyStringGridView* view);
  void RemoveGridView(TKyStringGridView* view);

  // ---- Active grid ----
  // Makes the grid active here and in the enclosing containers, and binds the toolbar.
  void SetActiveGrid(TKyStringGrid* grid);
  // The enclosing container's active grid when the form is embedded, else its own.
  TKyStringGrid* GetActiveGrid() const;
  virtual void UpdateToolbar();

  // ---- IKyGridContainer ----
  std::vector<TKyStringGrid*> ContainedGrids() const override;
  // The form's colour key window (made hidden when first asked for).
  IKyColorKeyWindow* GridColorKey() override;

  // ---- Bars: 0 toolbar, 1 search, 2 filter ----
  QToolBar* Bar(int index) const { return bars_[index]; }
  // Docks (1 left, 2 top, 3 right, 4 bottom) or hides (0) a bar; the class's layout follows
  // unless the form is being made, closed or embedded.
  void SetBarStyle(int bar, std::uint8_t style);
  // A bar's grip let go at the screen point: the bar docks at the side of the window nearest
  // to it among those it may take (the search and filter bars: top or bottom only).
  void DropBarAt(int bar, QPoint global);
  std::uint8_t DockSideAt(int bar, QPoint global) const;
  std::uint8_t BarStyle(int bar) const { return styles_[bar]; }
  virtual std::uint8_t DefaultToolbarStyle() const { return 2; }
  virtual std::uint8_t DefaultSearchBarStyle() const { return 0; }
  virtual std::uint8_t DefaultFilterBarStyle() const { return 0; }
  // Moves the bars' four docks onto the panel, around the centre widget (the panel, which
  // has no layout of its own the first time, gets the docks then), so that a form whose
  // grid sits on one page of its own shows the bars there; each bar keeps its side. The
  // panel lives inside the form (it holds the bars while they are there).
  void SetToolbarDockParent(QWidget* panel, QWidget* centre);
  // Gives the panel (which has no layout yet) its docks around the centre widget without
  // moving the bars there, so that SetToolbarDockParent(panel, nullptr) finds them later.
  void AddToolbarDock(QWidget* panel, QWidget* centre);
  // AddToolbarDock around a new holder on the panel, whose column layout (no margins) is to
  // receive a grid's view; the holder is returned.
  QWidget* AddToolbarDockHolder(QWidget* panel);
  // The bars' context menu ("Toolbar", "Search Bar", "Filter Bar").
  QMenu* BuildBarsMenu(QWidget* parent);
  // The key under which the window class keeps its bar layout.
  std::string LayoutKey() const;
  // The saved bars of the class (or the class's defaults), applied once, before the form is
  // first shown.
  void ApplySavedLayout();

  // ---- Toolbar items ----
  // The button that runs the local-menu item of the key; null when the toolbar has none.
  QAction* Button(const std::string& key) const;
  QToolButton* DropDown(const QString& caption) const;
  // Rebuilds a drop-down's menu as its opening does.
  void FillDropDown(const QString& caption);
  QComboBox* ZoomBox() const { return zoom_; }
  // The zoom box's text applied to the active grid (a text that is no number changes nothing).
  void ApplyZoomText(const QString& text);
  // "Highlight Key Fields" pressed or released, a heading chosen.
  void SetKeyFieldHighlight(bool down);
  void SetHeadingKind(int index);
  QLineEdit* SearchEdit() const { return searchEdit_; }
  void SearchNow();
  // The active grid's filter goes.
  void RemoveFilter();

  // ---- Filter bar: "Filter:" (advanced or device), "Filter Class", "Filter Objects" ----
  QComboBox* FilterKindBox() const { return filterKind_; }
  QComboBox* FilterClassBox() const { return filterClass_; }
  QComboBox* FilterObjectsBox() const { return filterObjects_; }
  // Fills "Filter Objects" as its opening does: the objects of the chosen type (device) or
  // the names of its advanced filters, sorted; an empty list runs "Find..." once the
  // present event is over.
  void FillFilterObjects();
  // The entry of "Filter Objects" becomes the grid's display filter.
  void ChooseFilterObject(int index);
  // "Find...": the filter dialog for the chosen type (an object chooser for a device).
  void FindFilterClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Items a window class adds to the bars' context menu after the bars' choices.
  virtual void ToolbarsPopupHook(QMenu& /*menu*/) {}
  // The form embedded in another container: no bars of its own.
  bool Embedded() const;
  // For a form of the class that shows no grid (a dialog's mode without grid pages): its
  // bars stay hidden.
  void KeepBarsHidden();
  // The container the form sits in within its own window (a form that is a window of its
  // own, even one owned by a container, sits in none).
  TKyMultipleStringGridContainerForm* Host() const;

 private:
  void RunGridCommand(const std::string& key);
  void AddBinding(QAction* action, const std::string& key, bool followVisibility);
  QToolButton* AddDropDown(const QString& caption);
  void FillFilterMenu(QMenu& menu, TKyStringGrid& grid);
  void UpdateFilterBar(TKyStringGrid* grid);
  void FilterChoiceChanged();
  const TKyObjectClass* ChosenFilterClass() const;
  bool DeviceChosen() const;
  void ApplyDisplayFilter(TKyObject* filter);
  void StoreLayout();

  QWidget* content_ = nullptr;
  // The docks at the four sides of a panel: the form's own around its content, and those
  // SetToolbarDockParent made.
  struct TDockSides {
    QWidget* Panel = nullptr;
    QBoxLayout *Top = nullptr, *Bottom = nullptr, *Left = nullptr, *Right = nullptr;
  };
  TDockSides MakeDockSides(QWidget* panel, QWidget* centre);
  std::vector<TDockSides> docks_;
  std::size_t dock_ = 0;  // the docks the bars are in
  QToolBar* bars_[3] = {nullptr, nullptr, nullptr};
  std::uint8_t styles_[3] = {2, 0, 0};
  bool suppressLayoutSave_ = true;
  bool barsHidden_ = false;
  bool layoutApplied_ = false;
  TKyStringGrid* activeGrid_ = nullptr;
  std::vector<TKyStringGridView*> views_;
  struct TBinding {
    QAction* Action;
    std::string Key;
    bool FollowVisibility;
  };
  std::vector<TBinding> bindings_;
  std::map<QString, QToolButton*> dropDowns_;
  QComboBox* zoom_ = nullptr;
  QLineEdit* searchEdit_ = nullptr;
  QComboBox* filterKind_ = nullptr;
  QComboBox* filterClass_ = nullptr;
  QComboBox* filterObjects_ = nullptr;
  QAction* filterKindAction_ = nullptr;
  QAction* filterClassAction_ = nullptr;
  const TKyObjectClass* lastFilterClass_ = nullptr;
  std::vector<TKyObject*> filterEntries_;
  QString pasteCaption_;
  TColorKeyForm* colorKey_ = nullptr;
};

// A container of one grid built at run time (the grid is owned; the view fills the form).
class TKySingleStringGridContainerForm : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  // Grid: made whole (AfterConstruction called); it is loaded here.
  TKySingleStringGridContainerForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption);
  ~TKySingleStringGridContainerForm() override;
  TKyStringGrid& Grid() const { return *grid_; }
  TKyStringGridView& View() const { return *view_; }

 private:
  std::unique_ptr<TKyStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// Installs the display notices that reach every open grid window and explorer (start-up).
void InstallGridContainerNotices();

}  // namespace ky
