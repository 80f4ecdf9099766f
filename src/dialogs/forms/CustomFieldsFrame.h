// The "Custom Fields and Memo" frame that every object dialog embeds in its "Custom" page:
// a grid of the type's custom fields and the memo with the Selected check box. The grid is
// laid out vertically (name and value, a heading row per kind, the kinds one below the
// other) or horizontally (the three kinds side by side under one fixed heading row),
// whichever fills the frame's room better; grid and memo share the room when the grid needs
// much less than it, else they go on two tabs.
#pragma once

#include <QSize>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/CustomFieldEntries.h"

class QBoxLayout;
class QCheckBox;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;

namespace ky {

// Where the grid goes: on a tab beside the memo's tab, left of the memo panel, or above it.
enum class TCustomFieldsPlacement { Tabs, Beside, Above };

struct TCustomFieldsLayout {
  bool Horizontal = false;
  TCustomFieldsPlacement Placement = TCustomFieldsPlacement::Tabs;
  int GridExtent = 0;  // the grid's width (Beside) or height (Above); 0 on tabs
  bool operator==(const TCustomFieldsLayout&) const = default;
};

// The layout for a room, given the total width and height of the columns and rows of the
// vertical and of the horizontal grid: the horizontal grid when it fills the room's width
// better than the vertical one fills its height. A horizontal grid needing less than two
// thirds of the height goes above the memo at its own height (plus 5); a vertical grid
// needing less than half the width goes left of it at its own width (plus 5).
TCustomFieldsLayout ChooseCustomFieldsLayout(QSize room, QSize vertical, QSize horizontal);

class TfrmKyDataObject : public QWidget {
  Q_OBJECT

 public:
  TfrmKyDataObject(const TKyObjectClass& type, QWidget* parent);
  // Fills the frame from the object (none: the type's fields, empty).
  void LoadFromObject(const TKyDataObject* object);
  // Writes the edited entries into the object; the message when refused (nothing written).
  std::u16string SaveToObject(TKyDataObject& object) const;
  // The message SaveToObject would refuse with; empty when it would write.
  std::u16string Check() const;
  // True when an entry differs from what was loaded.
  bool Edited() const;
  // The entries as shown now.
  TCustomFieldEntries Entries() const;

  QTableWidget* Grid() const { return grid_; }
  QPlainTextEdit* Memo() const { return memo_; }
  QCheckBox* SelectedBox() const { return selected_; }
  QTabWidget* Pages() const { return pages_; }
  // The grid cell holding a field's value; null when the type has no such field.
  QTableWidgetItem* ValueItem(int kind, int index) const;
  // The layout chosen for the frame's present size.
  const TCustomFieldsLayout& Layout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int HeadingRow(int kind) const;
  // The row and column of a field's value in the present layout; row -1 when none.
  std::pair<int, int> CellOf(int kind, int index) const;
  // The columns' widths of a layout for the texts shown: as wide as their texts within
  // bounds, the vertical value column within what the room leaves beside the names.
  std::vector<int> ColumnWidths(const TCustomFieldEntries& shown, bool horizontal, int roomWidth) const;
  // The total width and height of the columns and rows of a layout, for the texts shown and
  // the layout's column widths.
  QSize Extent(const TCustomFieldEntries& shown, bool horizontal, const std::vector<int>& widths) const;
  void FillGrid(const TCustomFieldEntries& shown);
  // Chooses the layout for the room the frame has now and applies it, keeping what was typed.
  void Arrange();
  void Place(TCustomFieldsPlacement placement, int extent);

  const TKyObjectClass& type_;
  TCustomFieldEntries loaded_;
  TCustomFieldsLayout layout_;
  bool arranging_ = false;
  QStackedWidget* body_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* shared_ = nullptr;
  QBoxLayout* sharedLayout_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QWidget* memoPanel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QCheckBox* selected_ = nullptr;
};

// The "Custom" page of a dialog: a page holding a frame of the type, added to Pages.
TfrmKyDataObject* AddCustomPage(QTabWidget& pages, const TKyObjectClass& type);
// Before a save: false when the frame refuses, its message shown (through Show) and its page
// brought to the front.
bool CustomPageAccepts(const TfrmKyDataObject& frame, QTabWidget& pages,
                       const std::function<void(const std::u16string&)>& show);
// After a save: the frame's entries go into the object when they were edited; true when
// something was written.
bool StoreCustomPage(const TfrmKyDataObject& frame, TKyDataObject* object);
// The pages "Custom" (the custom fields and memo of the type) and "Geography" (see
// AddGeographyPage, with the note), added at the end of Pages in that order or, with
// GeographyFirst, the other way round.
struct TGeographyCustomPages {
  TfrmKyDataObject* Custom = nullptr;
  QWidget* GeographyPage = nullptr;
};
TGeographyCustomPages AddGeographyAndCustomPages(QTabWidget* pages, const TKyObjectClass& type, const QString& note,
                                                 bool geographyFirst);

}  // namespace ky
