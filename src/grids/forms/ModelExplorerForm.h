// The case explorer: the tree of the case information displays (with the "Recent" and
// "User-Defined" branches) at the left, the chosen display embedded in the first tab at the
// right, one further tab per recent display. The explorer is itself a grid window: its bars
// serve the embedded display's grids. Ctrl-click on a tree entry opens a second explorer at
// that entry; every explorer of the kind shares one recent history.
#pragma once

#include <QPointer>

#include "grids/forms/GridContainerForms.h"
#include "objects/ExplorerHistory.h"

class QMenu;
class QTabBar;
class QPropertyAnimation;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QTreeWidgetItem;
class QSplitter;
class QToolButton;

namespace ky {

class TExplorerFieldPane;
class TGUINodeObject;
class TKyGenericDataModel;

class TfrmModelExplorerModel : public TKyMultipleStringGridContainerForm, public IKyExplorer {
  Q_OBJECT

 public:
  // Opens at the node of the ID (none: no display) or at the given node. A display explorer
  // (Display) lists the display registry for the diagram window and keeps its own history.
  TfrmModelExplorerModel(QWidget* owner, TKyGenericDataModel* model, void* window, int nodeID,
                         TGUINodeObject* node, bool fromRecent, bool display = false);
  ~TfrmModelExplorerModel() override;

  // Shows the display of a tree entry (a folder only becomes current).
  void ShowNode(QTreeWidgetItem* item);
  QTreeWidget* Tree() const { return tree_; }
  QTabBar* Tabs() const { return tabs_; }
  QWidget* DisplayForm() const { return display_; }
  TKyGenericDataModel* Model() const { return model_; }
  void* Window() const { return window_; }
  bool IsDisplayExplorer() const { return display_kind_; }
  TGUINodeObjectHistory& History() const;
  // The tree entry of the node (inside the "Recent" branch when asked); null when none.
  QTreeWidgetItem* ItemOfNode(const TGUINodeObject* node, bool inRecent) const;
  // A Ctrl-click on an entry: a new explorer at that node, offset by a caption height.
  TfrmModelExplorerModel* OpenNewExplorerAt(QTreeWidgetItem* item);
  // Sets the recent number (a text that is no whole number changes nothing) and trims the
  // history of every explorer.
  void ChangeRecentNumber(const QString& text);
  // A recent tab's close button: a tab after the first drops the entry it shows from the
  // history; the first (while there are others) drops the shown display's entry and shows
  // the next entry.
  void CloseRecentTab(int index);
  // "Change Recent Number": asks for the number, starting from the present one.
  void ChangeRecentNumberClick();
  // "Show Number of Objects" switched: every explorer's tree follows.
  void ShowNumberOfObjectsClick();
  // The tree entry under the mouse when the context menu opened (null when none).
  void SetPopupItem(QTreeWidgetItem* item) { popupNode_ = item ? GuiNodeOf(item) : nullptr; }
  // "Insert User-Defined Case Info": the add dialog for the type of the entry under the
  // mouse; the display made is shown here.
  void InsertUserDefinedClick();
  // "Remove User-Defined Case Info" over a user-defined display: it goes from the history,
  // the registry and every explorer, which then show the most recent remaining entry.
  void RemoveUserDefinedClick();
  // The names of the tree's entries, with the object count when counts are shown, grey for
  // an entry without objects.
  void RefreshNodeTexts();

  // ---- IKyExplorer ----
  void RebuildRecent() override;
  void RebuildUserDefined() override;
  const TGUINodeObject* CurrentNode() const override { return current_; }
  void ForgetCurrentNode() override { current_ = nullptr; }
  // The shown display goes when it was made from the node (a user-defined display's grid
  // works on the node's layout).
  void NodeGoing(const TGUINodeObject* node) override;
  void SelectDataNode(TGUINodeObject* node, bool fromRecent) override;
  bool RefersToModel(const TKyGenericDataModel* model) const override { return model && model == model_; }

  void RefreshGrids() override;
  // The bars follow the active grid, and so does the Fields pane.
  void UpdateToolbar() override;
  TExplorerFieldPane* FieldPane() const { return fieldPane_; }
  // The "Explore" pane and, at location 0, the "Fields" pane as tabs of one container.
  QTabWidget* Panes() const { return panes_; }
  // "Fields Pane Location": 0 a tab beside Explore, 1 the right side of the window, 2 the
  // left side beside Explore; the next explorer opens with it.
  void SetFieldsPaneLocation(int location);
  int GetFieldsPaneLocation() const;
  QSplitter* Splitter() const { return splitter_; }
  // The container that holds the Fields pane beside the Explore container at locations 1
  // and 2 (out of the splitter at location 0).
  QTabWidget* FieldsBox() const { return fieldsBox_; }
  // Auto-hides a pane (0 Explore, 1 Fields) or docks it again. An auto-hidden pane leaves
  // the window to the display and keeps a tab of its name at the window's edge: the tab
  // slides the pane out over the display, and the pane slides back when the focus leaves
  // it; its "Auto Hide" button docks it. At location 0 both panes share one container and
  // go together. The settings follow, so the next explorer opens so.
  void SetPaneHidden(int pane, bool hidden);
  bool PaneHidden(int pane) const;
  // The auto-hidden pane over the display, with the focus in it (its tab's click), and back.
  void SlidePaneOut(int pane);
  void SlidePaneIn();
  // The pane is out over the display (also while it slides).
  bool PaneSlidOut(int pane) const;
  bool Sliding() const { return !slide_.isNull(); }
  // The tab at the window's edge of an auto-hidden pane (null before it is made).
  QToolButton* PaneBackButton(int pane) const { return back_[pane]; }
  // The "Auto Hide" button of the pane's container.
  QToolButton* AutoHideButton(int pane) const;
  // The bars and panes take the look of the process's explorer style.
  void ApplyExplorerStyle();
  // The Explore pane's layout: the tree, then what a kind of explorer adds below it.
  QVBoxLayout* ExploreLayout() const { return exploreLayout_; }
  std::uint8_t DefaultSearchBarStyle() const override { return 4; }
  std::uint8_t DefaultFilterBarStyle() const override { return 2; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // "Fields Pane Location", "Change Recent Number", "Show Number of Objects", "Insert
  // User-Defined Case Info" and "Remove User-Defined Case Info".
  void ToolbarsPopupHook(QMenu& menu) override;

 private:
  static TGUINodeObject* GuiNodeOf(const QTreeWidgetItem* item);
  // The user-defined branches of every explorer (of both kinds) rebuilt; the node shown
  // here, or in every explorer of the kind.
  void AfterUserDefinedChange(TGUINodeObject* node, bool everywhere);
  void FillTree();
  void CloseDisplay();
  // The page without a display: no active grid, the tab asks for an entry.
  void ShowNoDisplay();
  bool InRecent(const QTreeWidgetItem* item) const;
  void UpdateRecentCaptions();
  QTabWidget* FieldsContainer() const;
  // The settings take the panes' hidden state and widths.
  void StorePaneSettings();
  // The stored pane widths, once the window is laid out.
  void ApplyPaneWidths();
  void ShowPaneBackButtons();
  // The container into the splitter at its place, with the width stored for its pane.
  void DockContainer(QTabWidget* box, int pane);
  // Where an out pane stands over the display.
  QRect SlideOutRect(int pane) const;

 protected:
  // A display was embedded (the display explorer applies its list options).
  virtual void DisplayShown() {}
  // The model whose user-defined displays the explorer lists and adds (the case; the display
  // explorer's diagram model).
  virtual TKyGenericDataModel* GetUserDefinedModel() const { return model_; }
  // The window goes: the shown display closes and no display is made over it again.
  void ForgetWindow();
  // The counts of the tree's nodes.
  virtual void UpdateCounts();

 private:
  bool display_kind_;
  TKyGenericDataModel* model_;
  void* window_;
  QSplitter* splitter_ = nullptr;
  QTabWidget* panes_ = nullptr;
  QTabWidget* fieldsBox_ = nullptr;
  QWidget* strips_[2] = {};  // the window's left and right edge
  QToolButton* back_[2] = {};
  bool autoHidden_[2] = {};
  int fieldsLocation_ = 0;
  int slidOut_ = -1;  // the pane out over the display
  QPointer<QPropertyAnimation> slide_;
  bool paneWidthsApplied_ = false;
  QVBoxLayout* exploreLayout_ = nullptr;
  TExplorerFieldPane* fieldPane_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QWidget* page_ = nullptr;
  QPointer<QWidget> display_;
  const TGUINodeObject* displayNode_ = nullptr;
  QTreeWidgetItem* recentItem_ = nullptr;
  QTreeWidgetItem* userDefinedItem_ = nullptr;
  TGUINodeObject* current_ = nullptr;
  TGUINodeObject* popupNode_ = nullptr;
  bool currentFromRecent_ = false;
  bool rebuilding_ = false;
  std::vector<TGUINodeObject*> tabEntries_;
};

// Every explorer's style back to 4 and applied (a colour scheme was chosen).
void SetAllExplorersStyle();

// Finds an explorer over the model showing the node's display, reuses an open one, or
// makes one (ID 0: "Bus", or the most recent display once the history has two entries).
// Null in automation mode.
TfrmModelExplorerModel* OpenModelExplorer(int nodeID, QWidget* owner, TKyGenericDataModel* model, void* window);

}  // namespace ky
