// The list choosers: the dialog from which the user picks one item, several items or a
// near/far pair out of a list of texts that stand for objects, and its variants.
//
// TfrmBaseReturnString is the base of every list chooser (the object choosers, the
// multiple-choice dialog, the embedded list boxes and combo boxes, and the dialogs that embed
// a chooser in a panel). It shows the lists of a TKyChooserModel (ui/ChooserModel.h, which
// holds every rule: searching, selection, keys, saving) and hands it the user's input.
// Derived classes decide what the lists hold through FillFirstList and FillSecondList.
//
// Creation has two steps: the constructor builds the controls, Initialize() (which the
// static New functions and the first showing call) applies the shared settings and fills the
// lists, so that the fill of the most derived class runs.
//
// Class tree:
//   TfrmBaseReturnString
//     TfrmBaseReturnStringExternallyManageLists   the caller fills the first list
//       TfrmBaseReturnStringListBox                an embedded list box
//         TfrmBaseReturnStringListBoxUnSorted      ... keeping the caller's order
//       TfrmBaseReturnStringComboBox               a combo box with a floating drop-down
//     TfrmBaseReturnStringWithFilter              with the filter panel (object choosers)
//     TfrmBaseReturnWideString                    the wide-string family (see below)
//       TfrmBaseReturnWideStringExternallyManageLists
//         TfrmBaseReturnWideStringListBox
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "objects/KyGenericDataModel.h"
#include "ui/ChooserModel.h"
#include "ui/forms/RootDialogForm.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ky {

class TKyObject;
class TKyObjectClass;

// ---- Filters reached by the choosers ----

// What the filter panel needs of the advanced filters and their dialog. The grids' front end
// installs the program's filters; without it the panel offers no filter names and the
// Define Filter button opens nothing.
class IKyChooserFilterServices {
 public:
  virtual ~IKyChooserFilterServices() = default;
  // The names of the advanced filters defined for exactly the class, with the filters.
  virtual std::vector<TKyChooserItem> FilterNames(const TKyObjectClass& cls) = 0;
  // The filter dialog for the class (device mode: an object of a related class is chosen)
  // with the present filter preselected; the filter or object chosen, null for "none", no
  // value when the dialog was cancelled or does not exist.
  virtual std::optional<TKyObject*> ShowFilterDialog(QWidget* owner, const TKyObjectClass& cls,
                                                     bool deviceMode, TKyObject* present,
                                                     TKyGenericDataModel* model) = 0;
  // The name of a filter for the class; empty when the object is not a filter.
  virtual std::u16string FilterNameForClass(TKyObject* filter, const TKyObjectClass& cls) = 0;
};
// Installs the services (not owned; null removes them) and answers the ones before.
IKyChooserFilterServices* SetChooserFilterServices(IKyChooserFilterServices* services);
IKyChooserFilterServices* ChooserFilterServices();

// ---- The list views ----

// The rows of one chooser list: its texts, "None Defined" for a grid row past the list, and
// the marked rows drawn in the highlight colours.
class TKyChooserListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // Marked(row): 0 plain, 1 marked.
  TKyChooserListModel(QObject* parent, const TKyChooserStrings& list,
                      std::function<bool(int)> marked, bool second);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The list's contents changed.
  void Reset();
  // The marks changed.
  void Repaint();
  bool ShowSelectionWhenDisabled = true;
  bool Enabled = true;

 private:
  const TKyChooserStrings& list_;
  std::function<bool(int)> marked_;
  bool second_;
};

// A list of one column with rows as high as the font (14 pixels at the standard font).
class TKyChooserListView : public QListView {
  Q_OBJECT

 public:
  explicit TKyChooserListView(QWidget* parent);
  int RowHeight() const;
  // Whole rows that fit.
  int VisibleRows() const;
  // The row under a point of the viewport; -1 outside the rows.
  int RowAt(const QPoint& point) const;
  // The first row shown.
  int TopRow() const;
  void ScrollToTop(int row);
};

// A combo box that tells its owner before its list drops down (the filter-object box
// rebuilds its items then).
class TKyChooserComboBox : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
  std::function<void()> BeforePopup;
  void showPopup() override;
};

// ---- The base chooser ----

using TKyChooserCallback = std::function<void(TKyObject*)>;
using TKyChooserMouseHandler = std::function<void(QMouseEvent*)>;

class TfrmBaseReturnString : public TRootDialogForm {
  Q_OBJECT

 public:
  // Either string list may be null. Wide: the wide-string family.
  TfrmBaseReturnString(QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls,
                       const std::vector<TKyChooserItem>* firstStrings = nullptr,
                       const std::vector<TKyChooserItem>* secondStrings = nullptr,
                       bool wide = false);
  ~TfrmBaseReturnString() override;

  // The second step of creation (once): the shared settings, the class, the captions and
  // the first fill.
  void Initialize();
  bool Initialized() const { return initialized_; }

  // A borderless child filling the panel; the button, auto-update and save panels hidden
  // (the wide family keeps the latter two).
  void EmbedInPanel(QWidget* panel);
  bool Embedded() const { return embedded_; }
  // An embedded chooser that is only a list: its filter, search and count panels hidden.
  void HideFilterSearchAndNumberPanels();

  void SetCallback(TKyChooserCallback callback) { callback_ = std::move(callback); }
  bool HasCallback() const { return static_cast<bool>(callback_); }
  void SetMouseDownHandler(TKyChooserMouseHandler handler) { mouseDown_ = std::move(handler); }
  void SetMouseUpHandler(TKyChooserMouseHandler handler) { mouseUp_ = std::move(handler); }
  // The Select All / Clear All panel shows exactly in multiple selection.
  void SetMultiSelect(bool on);
  void SetPairMode(bool on);
  void SetSingleListOnly(bool on);
  void SetKeepSearchOnClassChange(bool on) { keepSearch_ = on; }
  // Enables or disables every control and repaints both lists.
  void SetChooserEnabled(bool on);

  // ---- Choice ----
  void SelectFirstObject(TKyObject* object);
  void SelectFirstAndSecond(TKyObject* first, TKyObject* second);
  void SetSelectedObjects(const std::vector<TKyObject*>& objects);
  TKyObject* GetSelectedObject() const;
  TKyObject* GetSelectedPair(TKyObject*& first) const;
  std::vector<TKyObject*> GetSelectedObjects() const { return model_.GetSelectedObjects(); }
  int GetSelectedIndex() const { return model_.GetSelectedIndex(); }
  std::string GetSelectedText() const;
  std::string GetItemText(int row) const { return model_.GetItemText(row); }
  std::vector<std::u16string> GetSelectedTexts() const { return model_.GetSelectedTexts(); }
  const TKyChooserStrings& GetFirstListStrings() const { return model_.FirstList(); }
  bool HasSelection() const { return model_.HasSelection(); }
  int GetSelectionCount() const { return model_.GetSelectionCount(); }

  virtual void ChangeObjectClass(TKyGenericDataModel* model, const TKyObjectClass* cls);
  virtual void RefreshLists();
  void Refresh() { RefreshLists(); }
  // Shows the second list when wanted (or in pair mode) unless single-list-only, multiple
  // selection or the Label sort forbid it.
  void ShowSecondList(bool wanted);
  bool SecondListShown() const { return secondShown_; }
  void RefreshSecondList();

  // ---- Commands (the buttons and keys) ----
  void SearchNext();
  void SearchAll();
  void SaveListToFile();
  void CopyListToClipboard();
  void ShowHelp();
  // Runs the search box's incremental search on its present text.
  void IncrementalSearch();

  TKyChooserModel& Model() { return model_; }
  const TKyChooserModel& Model() const { return model_; }
  const TKyObjectClass* ObjectClass() const { return objectClass_; }
  bool Wide() const { return wide_; }
  // The caption section of the chooser's texts.
  const char* Section() const;

  // ---- Controls ----
  QFrame* panButtons = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnCancel = nullptr;
  QFrame* panSearch = nullptr;
  QLabel* labWildCardMessage = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnSearchAll = nullptr;
  QToolButton* btnCloseSearch = nullptr;
  QFrame* panNumber = nullptr;
  QLabel* labNumber = nullptr;
  QToolButton* btnCloseNumber = nullptr;
  QFrame* panSort = nullptr;
  QLabel* tntlabSortBy = nullptr;
  QRadioButton* rbNameNum = nullptr;
  QRadioButton* rbNumName = nullptr;
  QRadioButton* rbLabel = nullptr;
  QToolButton* btnOptions = nullptr;
  QFrame* panFromToHolder = nullptr;
  QLineEdit* memoNear = nullptr;
  QFrame* panFrom = nullptr;
  QLabel* panFromText = nullptr;
  TKyChooserListView* theStringGridList = nullptr;
  QFrame* panDropDown = nullptr;
  QToolButton* btnDropDown = nullptr;
  QFrame* panSave = nullptr;
  QPushButton* btnSaveFrom = nullptr;
  QPushButton* btnCopyFrom = nullptr;
  QFrame* panTo = nullptr;
  QLabel* panToText = nullptr;
  TKyChooserListView* theToStringGridList = nullptr;
  QFrame* panAutoUpdate = nullptr;
  QCheckBox* cbAutoUpdate = nullptr;
  QFrame* panSelectAll = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnClearAll = nullptr;
  QFrame* panFilter = nullptr;
  QLabel* tntlabFilterBy = nullptr;
  QComboBox* tntComboFilterBy = nullptr;
  QComboBox* tntComboFilterClass = nullptr;
  TKyChooserComboBox* TntComboFilterObjects = nullptr;
  QPushButton* btnDefineFilter = nullptr;
  QPushButton* btnRemoveFilter = nullptr;
  QCheckBox* cbPreFilter = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* SaveListtoFile1 = nullptr;
  QAction* CopyListtoClipboard1 = nullptr;
  QAction* ShowFilter1 = nullptr;
  QAction* ShowSearch1 = nullptr;
  QAction* ShowNumberofObjects1 = nullptr;
  QAction* ShowAutoUpdating1 = nullptr;
  QAction* ShowSaveListButton1 = nullptr;

 protected:
  // ---- Virtual operations ----
  virtual void PopupMenu1Popup();
  virtual void cbPreFilterClick() {}
  virtual void btnDefineFilterClick() {}
  virtual void btnRemoveFilterClick() {}
  virtual void FillFirstList() = 0;
  virtual void FillSecondList() = 0;
  virtual bool AllowsLabelSort(TKyGenericDataModel* /*model*/, const TKyObjectClass* /*cls*/) {
    return false;
  }
  // The objects the Device filter offers; none here.
  virtual std::optional<std::vector<TKyObject*>> GetDeviceFilterObjects(
      const TKyObjectClass* /*cls*/) {
    return std::nullopt;
  }
  virtual void SetListFilter(TKyObject* /*filter*/) {}
  virtual void SetModel(TKyGenericDataModel* model) = 0;
  virtual void NotifySelection();
  virtual void ClearFirstList(TKyChooserStrings& list) { list.Clear(); }
  virtual void ShowDropDown() {}
  virtual bool ShowSelectionWhenDisabled() const { return true; }
  virtual bool ListsSorted() const { return true; }
  virtual bool ClassDiffers(const TKyObjectClass* cls) const { return cls != objectClass_; }
  virtual TKyObject* GetFirstObjectOf(TKyObject* /*object*/) const { return nullptr; }
  // The wide family sorts its lists after each fill.
  virtual void SortList(TKyChooserStrings& list);
  // The multiple-choice dialog of "Search All": the chosen match indexes; none when no
  // dialog could be shown.
  virtual std::vector<int> RunSearchAllDialog(const TKyChooserSearchAll& result,
                                              const QString& caption, const QString& explanation);

  // ---- For derived classes ----
  // The list-box configuration: the panels hidden but the list and the save panel,
  // auto-update checked, multiple selection on, no minimum size.
  void ConfigureAsListBox();
  // A text for a caption key of the chooser's section.
  QString Caption(const char* key) const;
  // Repaints the lists after their contents or marks changed.
  void UpdateLists();
  void ApplyListWidths();
  // The sort choice of the radio buttons (0 Number, 1 Name, 2 Label).
  int SortChoice() const;
  void SetSortChoice(int choice);
  TKyChooserDisplaySettings& Settings() const;
  bool listBoxMode_ = false;
  bool hasFilterPanel_ = false;
  QPoint defineFilterPos_;

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void AfterCreation() override;

 private:
  void BuildControls();
  void ApplySettings();
  void SetCaptions();
  bool HandleListKey(QKeyEvent* event, bool fromList);
  void FirstListMouse(QEvent* event);
  void SecondListMouse(QEvent* event);
  void SortClicked();
  void TogglePanel(QWidget* panel, bool TKyChooserDisplaySettings::*setting);
  void SyncViewFromModel(bool scroll);
  void UpdateNumberLabel();

  TKyChooserModel model_;
  TKyChooserListModel* firstModel_ = nullptr;
  TKyChooserListModel* secondModel_ = nullptr;
  TKyGenericDataModel* initialModel_;
  const TKyObjectClass* objectClass_;
  TKyChooserCallback callback_;
  TKyChooserMouseHandler mouseDown_;
  TKyChooserMouseHandler mouseUp_;
  bool wide_;
  bool keepSearch_ = false;
  bool initialized_ = false;
  bool embedded_ = false;
  bool secondShown_ = false;
  bool updatingFromModel_ = false;
};

// ---- Variants ----

// The lists hold what the caller put there.
class TfrmBaseReturnStringExternallyManageLists : public TfrmBaseReturnString {
  Q_OBJECT

 public:
  using TfrmBaseReturnString::TfrmBaseReturnString;
  // The first list becomes a copy of the items (emptied for null); then refreshed.
  void SetFirstList(const std::vector<TKyChooserItem>* items);
  // Built and initialised with the first list.
  static TfrmBaseReturnStringExternallyManageLists* New(
      QWidget* owner, const std::vector<TKyChooserItem>& items);

 protected:
  void FillFirstList() override {}
  void FillSecondList() override {}
  void SetModel(TKyGenericDataModel* /*model*/) override {}
  void ClearFirstList(TKyChooserStrings& /*list*/) override {}
};

class TfrmBaseReturnStringListBox : public TfrmBaseReturnStringExternallyManageLists {
  Q_OBJECT

 public:
  // No strings, no class, no model; the list-box configuration, embedded in the panel when
  // one is given, with the callback.
  TfrmBaseReturnStringListBox(QWidget* owner, QWidget* panel, TKyChooserCallback callback);
};

// Items keep the order in which they were added; equal texts are kept.
class TfrmBaseReturnStringListBoxUnSorted : public TfrmBaseReturnStringListBox {
  Q_OBJECT

 public:
  TfrmBaseReturnStringListBoxUnSorted(QWidget* owner, QWidget* panel, TKyChooserCallback callback);

 protected:
  bool ListsSorted() const override { return false; }
};

// A combo box: embedded in its host panel one row high, its list dropping down as a
// floating popup.
class TfrmBaseReturnStringComboBox : public TfrmBaseReturnStringExternallyManageLists {
  Q_OBJECT

 public:
  TfrmBaseReturnStringComboBox(QWidget* owner, QWidget* panel, TKyChooserCallback callback);
  bool DroppedDown() const { return droppedDown_; }
  // Closes a floating drop-down (the saved row becomes current again).
  void CloseDropDown();
  int MaxDropDownRows = 8;
  QWidget* HostPanel() const { return host_; }
  // The popup's client size of the last drop-down.
  QSize DropDownSize() const { return dropDownSize_; }

 protected:
  void ShowDropDown() override;
  bool ShowSelectionWhenDisabled() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ConfigureAsComboBox();

  QPointer<QWidget> host_;
  int savedRow_ = 0;
  int dropDownWidth_ = -1;
  bool droppedDown_ = false;
  QSize dropDownSize_;
};

// The chooser with the filter panel: the base of the object choosers.
class TfrmBaseReturnStringWithFilter : public TfrmBaseReturnString {
  Q_OBJECT

 public:
  TfrmBaseReturnStringWithFilter(QWidget* owner, TKyGenericDataModel* model,
                                 const TKyObjectClass* cls);
  void ChangeObjectClass(TKyGenericDataModel* model, const TKyObjectClass* cls) override;
  void RefreshLists() override;
  // An object or filter the object chooser marks " | not shown" for objects that miss it.
  void SetNotShownFilter(TKyObject* filter);
  TKyObject* ListFilter() const { return filter_; }
  TKyGenericDataModel* DataModel() const { return model_; }

  // The filter panel's handlers (public for the host dialogs and tests).
  void FilterObjectsDropDown();
  void FilterObjectChosen(int index);
  void FillFilterCombos();
  void LayoutFilterPanel();

 protected:
  void cbPreFilterClick() override { RefreshLists(); }
  void btnDefineFilterClick() override;
  void btnRemoveFilterClick() override;
  void SetListFilter(TKyObject* filter) override;
  void SetModel(TKyGenericDataModel* model) override { model_ = model; }
  void resizeEvent(QResizeEvent* event) override;

  TKyGenericDataModel* model_ = nullptr;
  TKyObject* filter_ = nullptr;
  TKyObject* notShownFilter_ = nullptr;
  bool notShownFlag_ = false;

 private:
  const TKyObjectClass* FilterClass() const;
  std::vector<TKyObject*> filterObjects_;
};

// ---- The wide-string family ----

// The same chooser over Unicode texts with the wide family's rules: every letter changes
// case when searching, sorted lists keep equal texts, each change of the search box searches
// from the row after the current one, its own display settings (not kept in the settings
// store), no filter panel, no close buttons and no options button.
class TfrmBaseReturnWideString : public TfrmBaseReturnString {
  Q_OBJECT

 public:
  TfrmBaseReturnWideString(QWidget* owner, TKyGenericDataModel* model, const TKyObjectClass* cls,
                           const std::vector<TKyChooserItem>* firstStrings = nullptr,
                           const std::vector<TKyChooserItem>* secondStrings = nullptr)
      : TfrmBaseReturnString(owner, model, cls, firstStrings, secondStrings, true) {}

 protected:
  std::vector<int> RunSearchAllDialog(const TKyChooserSearchAll& result, const QString& caption,
                                      const QString& explanation) override;
};

class TfrmBaseReturnWideStringExternallyManageLists : public TfrmBaseReturnWideString {
  Q_OBJECT

 public:
  using TfrmBaseReturnWideString::TfrmBaseReturnWideString;
  // No strings; the list-box configuration (the filter panel untouched), embedded in the
  // panel when one is given, with the callback.
  TfrmBaseReturnWideStringExternallyManageLists(QWidget* owner, QWidget* panel,
                                                TKyChooserCallback callback);
  void SetFirstList(const std::vector<TKyChooserItem>* items);

 protected:
  void FillFirstList() override {}
  void FillSecondList() override {}
  void SetModel(TKyGenericDataModel* /*model*/) override {}
  void ClearFirstList(TKyChooserStrings& /*list*/) override {}
  void SortList(TKyChooserStrings& /*list*/) override {}
};

class TfrmBaseReturnWideStringListBox : public TfrmBaseReturnWideStringExternallyManageLists {
  Q_OBJECT

 public:
  using TfrmBaseReturnWideStringExternallyManageLists::TfrmBaseReturnWideStringExternallyManageLists;
};

}  // namespace ky
