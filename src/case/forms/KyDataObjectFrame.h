// "Custom Fields and Memo": the custom values of one data object (its type's floating
// point, string and integer fields, named by the custom field descriptions) and its memo and
// Selected flag, on two pages. Dialogs of data objects embed it on a page of their own, load
// it from the object they show and save it into the object they store.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace ky {

class TKyDataObject;
class TKyObjectClass;

class TfrmKyDataObject : public QWidget {
 public:
  TfrmKyDataObject(QWidget* parent, const TKyObjectClass& type);

  // The type's fields with the object's values (none: empty values).
  void LoadFromObject(const TKyObjectClass& type, const TKyDataObject* object);
  // Each value, the memo and the Selected flag into the object (nothing without one).
  void SaveToObject(TKyDataObject* object) const;

  // The number of fields of a kind (0 floating point, 1 string, 2 integer).
  int FieldCount(int kind) const { return static_cast<int>(edits_[kind].size()); }
  QLineEdit* ValueEdit(int kind, int index) const { return edits_[kind][static_cast<std::size_t>(index)]; }
  QPlainTextEdit* Memo() const { return memo_; }
  QCheckBox* SelectedBox() const { return selected_; }

 private:
  QWidget* fieldsPage_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QCheckBox* selected_ = nullptr;
  std::vector<QLineEdit*> edits_[3];
  std::vector<QWidget*> generated_;
};

}  // namespace ky
