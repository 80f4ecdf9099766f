// The "Custom Fields and Memo" frame that every object dialog embeds in its "Custom" page:
// a grid of the type's custom fields (name and value, a heading row per kind) and the memo
// with the Selected check box.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "dialogs/CustomFieldEntries.h"

class QCheckBox;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

namespace ky {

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
  // The grid row of a field (its kind's heading row comes first); -1 when none.
  int RowOf(int kind, int index) const;

 private:
  int HeadingRow(int kind) const;

  const TKyObjectClass& type_;
  TCustomFieldEntries loaded_;
  QTabWidget* pages_ = nullptr;
  QTableWidget* grid_ = nullptr;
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
