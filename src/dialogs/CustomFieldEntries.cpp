/*
 * Carries an element's custom fields, memo and Selected flag into editable texts and back. Load
 * fills a TCustomFieldEntries; the caller keeps that copy and passes it with the edited one to
 * Check or Save. Both compare the two field by field, so the order of Fields must not change in
 * between. Check and Save share ReadNumbers and therefore refuse the same texts.
 */
#include "dialogs/CustomFieldEntries.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "dialogs/ObjectDialogKit.h"
#include "foundation/StringClass.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataObject.h"

namespace ky {

namespace {

// Stored memos keep their line breaks as CR LF.
std::string MemoForEdit(const std::string& memo) {
  // Drops a CR only before an LF: "a\r\nb" becomes "a\nb", while a lone CR stays.
  std::string out;
  for (std::size_t i = 0; i < memo.size(); ++i)
    if (!(memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n')) out += memo[i];
  return out;
}

std::string MemoForStore(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string RealText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

}  // namespace

TCustomFieldEntries LoadCustomFieldEntries(const TKyObjectClass& type, const TKyDataObject* object) {
  TCustomFieldEntries e;
  const TCustomFieldTypeDescriptionList& descriptions = KyCustomFieldDescriptionList();
  for (int kind = 0; kind < KyCustomFieldKindCount; ++kind) {
    const std::uint16_t field = KyCustomFieldKinds[static_cast<std::size_t>(kind)].FieldType;
    // GetFieldCaption reports the highest described location through its last argument; 4 means
    // five fields, and an untouched -1 means none.
    int highest = -1;
    descriptions.GetFieldCaption(&type, field, 0, false, highest);
    const int count = std::max(0, highest + 1);
    e.Counts[static_cast<std::size_t>(kind)] = count;
    for (int i = 0; i < count; ++i) {
      TCustomFieldEntry f{kind, i, descriptions.GetColumnHeader(&type, field, i), {}};
      if (object) {
        bool valid = false;
        if (kind == 0) {
          const double v = object->GetCustomReal(i, valid, 0);
          if (valid) f.Text = RealText(v);
        } else if (kind == 1) {
          f.Text = object->GetCustomText(i);
        } else {
          f.Text = object->CustomIntegerText(i, 0);
        }
      }
      e.Fields.push_back(std::move(f));
    }
  }
  if (object) {
    e.Memo = MemoForEdit(object->GetMemo());
    e.Selected = object->GetSelected();
  }
  // The check box is captioned as the Selected field's column.
  e.SelectedCaption = FieldTypeCaption(505);
  return e;
}

namespace {

// A field beyond the loaded ones counts as having been empty.
std::string ShownText(const TCustomFieldEntries& loaded, std::size_t i) {
  return i < loaded.Fields.size() ? loaded.Fields[i].Text : std::string();
}

// The numbers of the edited, non-empty number fields; none where a text does not read.
std::vector<std::optional<double>> ReadNumbers(const TCustomFieldEntries& loaded, const TCustomFieldEntries& edited,
                                               std::u16string& message) {
  std::vector<std::optional<double>> numbers(edited.Fields.size());
  for (std::size_t i = 0; i < edited.Fields.size() && message.empty(); ++i) {
    const TCustomFieldEntry& f = edited.Fields[i];
    // Unchanged texts are not parsed, so a value nobody touched cannot block a save. Blank ones
    // are skipped too, because they mean clearing.
    if (f.Kind == 1 || f.Text == ShownText(loaded, i) || TrimBlank(f.Text).empty()) continue;
    if (f.Kind == 0) {
      numbers[i] = ReadEntryNumber(f.Text);
    } else if (const auto n = ReadEntryInteger(f.Text)) {
      // A double holds every 32-bit integer exactly, so one vector serves both number kinds.
      numbers[i] = *n;
    }
    if (!numbers[i]) message = InvalidFieldText("CustomFieldsAndMemo", f.Caption);
  }
  return numbers;
}

}  // namespace

std::u16string CheckCustomFieldEntries(const TCustomFieldEntries& loaded, const TCustomFieldEntries& edited) {
  std::u16string message;
  ReadNumbers(loaded, edited, message);
  return message;
}

std::u16string SaveCustomFieldEntries(const TCustomFieldEntries& loaded, const TCustomFieldEntries& edited,
                                      TKyDataObject& object) {
  std::u16string message;
  const std::vector<std::optional<double>> numbers = ReadNumbers(loaded, edited, message);
  // All numbers are read before the first setter runs, which keeps a refused save from leaving the
  // object half written.
  if (!message.empty()) return message;
  for (std::size_t i = 0; i < edited.Fields.size(); ++i) {
    const TCustomFieldEntry& f = edited.Fields[i];
    // Skipping equal texts also protects precision: a stored 1/3 is shown as 0.333333333333333,
    // and writing that back would lose its last digits.
    if (f.Text == ShownText(loaded, i)) continue;
    const bool empty = TrimBlank(f.Text).empty();
    if (f.Kind == 1) {
      object.SetCustomText(f.Index, f.Text);
    } else if (f.Kind == 0) {
      if (empty) object.ClearCustomReal(f.Index);
      else object.SetCustomReal(f.Index, *numbers[i]);
    } else {
      if (empty) object.ClearCustomInteger(f.Index);
      else object.SetCustomInteger(f.Index, static_cast<std::int32_t>(*numbers[i]));
    }
  }
  // Both memos are in the edit form, so line breaks alone do not count as a change.
  if (edited.Memo != loaded.Memo) object.SetMemo(MemoForStore(edited.Memo));
  if (edited.Selected != loaded.Selected) object.SetSelected(edited.Selected);
  return {};
}

}  // namespace ky
