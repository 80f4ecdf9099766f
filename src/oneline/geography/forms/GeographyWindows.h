// The tool windows of the geography tools: the object palette of a case diagram (drag a
// name onto the diagram to place it) and the list of a diagram's unlinked display objects.
#pragma once

#include <memory>

#include <QPointer>

#include "oneline/OnelineWindow.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QAction;
class QLabel;
class QMenu;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ky {

class TKyForm;
class TKyObject;
class TObjectPalette;
class TPowerSystem;
class TScreenObject;
enum class TPaletteKind : std::uint8_t;

class TfrmPaletteKyObject : public TRootDialogNonKyForm, private IKyOnelineWindowListener {
  Q_OBJECT

 public:
  // View: the diagram's widget, which then takes the palette's drops.
  TfrmPaletteKyObject(QWidget* owner, TKyForm& window, QWidget* view, TPowerSystem& ps, TPaletteKind kind);
  ~TfrmPaletteKyObject() override;

  TObjectPalette& Palette() { return *palette_; }
  TKyForm* Window() const { return window_; }
  // Shows the palette's lists again.
  void ShowLists();
  // The drop of the dragged element at a world point of the diagram.
  TScreenObject* Drop(double x, double y);
  // Starts the drag of a listed element (the list's entry at the row).
  void BeginDrag(TKyObject* element, bool fromNeighbors);
  QListWidget* List(int index) const { return lists_[static_cast<std::size_t>(index)]; }
  // The pop-up menu as raised from the list (its first item only from the displayed neighbours).
  QMenu* PopupMenu(int fromList);
  QPushButton* FilterButton() const { return filter_; }
  // The palette's filter (none: every element); the lists follow.
  void SetFilter(const TKyObject* filter);
  // "Define a Filter" / "Modify the Filter": the filter dialog of the element class.
  void EditFilter();
  // "Search For...": the chooser of the palette's elements; the chosen one is selected in its
  // list.
  void SearchFor();
  // "Export All Undisplayed List" into the file; false with the reason when it failed.
  bool ExportUndisplayed(const std::string& fileName, std::string& error);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnelineWindowClosing(TNWin& window) override;

 public:
 private:
  std::unique_ptr<TObjectPalette> palette_;
  QPointer<QWidget> view_;
  int removalListener_ = 0;
  TKyForm* window_;
  std::array<QListWidget*, 4> lists_{};
  std::array<QLabel*, 4> captions_{};
  QMenu* menu_ = nullptr;
  QAction* makeCurrent_ = nullptr;
  QAction* menuSeparator_ = nullptr;
  QPushButton* filter_ = nullptr;
};

// The chooser of "Search For...": the palette's displayed elements, then its undisplayed
// ones, that meet the chooser's filter, each by its description (name or number first, by the
// chooser's sort) with " : Displayed" or " : Undisplayed". Choosing one selects it in the
// palette's list that holds it.
class TfrmPaletteReturnObject : public TfrmBaseReturnStringWithFilter {
  Q_OBJECT

 public:
  TfrmPaletteReturnObject(QWidget* owner, TObjectPalette& palette);

 protected:
  void FillFirstList() override;
  void FillSecondList() override {}
  bool ListsSorted() const override { return false; }

 private:
  TObjectPalette& palette_;
};

// The palette of the diagram, made or replaced by the kind (one a diagram).
TfrmPaletteKyObject* ShowObjectPalette(QWidget* owner, TKyForm& window, QWidget* view, TPowerSystem& ps,
                                       TPaletteKind kind);
TfrmPaletteKyObject* PaletteOfWindow(const TNWin& window);
// Closes every open object palette (the diagrams went into Run mode).
void CloseObjectPalettes();

class TUnlinkedDisplayObjectList : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TUnlinkedDisplayObjectList(QWidget* owner, TNWin& window);
  ~TUnlinkedDisplayObjectList() override;

  void UpdateCounts();
  // The delete commands (asked first); the advanced filter decides the filtered one.
  void DeleteAll(bool ask);
  void DeleteFiltered(bool ask);
  void SetFilter(const TKyObject* filter);
  QLabel* Number() const { return number_; }
  QLabel* NumberFiltered() const { return numberFiltered_; }
  QTableWidget* Grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Delete(bool filtered, bool ask);
  TNWin* window_;
  const TKyObject* filter_ = nullptr;
  QLabel* number_ = nullptr;
  QLabel* numberFiltered_ = nullptr;
  QLabel* labFiltered_ = nullptr;
  QPushButton* deleteFiltered_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

}  // namespace ky
