/*
 * Turns grid rows and dialog texts into changes of a hint list, and a hint list back into rows and
 * example texts. The editor holds no copy of the items: each call works directly on the list given
 * to SetList, so that list must outlive its use here. Row numbers are translated to item indexes
 * by ItemOfRow, and editing calls answer the row to select next. FirstItemRow shifts by one with
 * the list's identifier flag, so a row number kept across a toggle no longer means the same item.
 */
#include "oneline/styles/HintEditing.h"

#include <algorithm>

#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

// The leading 1 is there even when the width leaves no room. Digits after the point count down to
// 1: width 8 with 2 digits gives "123456.21", and width 2 with 2 digits gives "1.21".
std::string HintDigitPattern(int width, int digits) {
  std::string pattern = "1";
  for (int i = 0, next = 2; i < width - digits - 1; ++i, ++next) pattern += std::to_string(next);
  if (digits > 0) {
    pattern += ".";
    for (int i = 0; i < digits; ++i) pattern += std::to_string((digits - i) % 10);
  }
  return pattern;
}

std::string HintExampleText(const THintObject& item, const THintDialogTexts& texts) {
  const std::uint16_t kind = KyFieldCapRec(item.FieldType).Kind;
  const bool numeric = kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
  std::string text = item.Prefix + " " + (numeric ? HintDigitPattern(item.Width, item.Digits) : texts.StringHere);
  if (item.IncludeSuffix) text += " " + texts.Units;
  return text;
}

std::int32_t HintWidthFromText(std::string_view text, std::int32_t present) {
  const std::optional<std::int32_t> value = WholeTextToInt(TrimCopy(text));
  // Text that is no integer gives the default, while an integer out of range keeps the present
  // value: "abc" gives 8, "0" gives present, "12" gives 12.
  if (!value) return 8;
  return *value > 0 ? *value : present;
}

std::int32_t HintDigitsFromText(std::string_view text, std::int32_t present) {
  const std::optional<std::int32_t> value = WholeTextToInt(TrimCopy(text));
  if (!value) return 2;
  return *value >= 0 ? *value : present;
}

// ---- Positions grid ----

void THintPositionsEditor::SetList(THintObjectList* list, const TKyObjectClass* linkClass) {
  list_ = list;
  // Without a list the class is dropped too, so the two are not left out of step.
  linkClass_ = list ? linkClass : nullptr;
}

int THintPositionsEditor::FirstItemRow() const { return list_ && list_->ShowObjectID ? 2 : 1; }

// With the identifier shown and three items this is 2 + 3 + 1 = 6. The blank last row counts too.
int THintPositionsEditor::RowCount() const { return list_ ? FirstItemRow() + list_->Count() + 1 : 0; }

int THintPositionsEditor::ItemOfRow(int row) const {
  if (!list_) return -1;
  const int item = row - FirstItemRow();
  return item >= 0 && item < list_->Count() ? item : -1;
}

std::vector<std::string> THintPositionsEditor::Row(int row) const {
  if (!list_ || row < 0 || row >= RowCount()) return {"", ""};
  if (row == 0) return {Texts.Field, Texts.Example};
  if (row == 1 && list_->ShowObjectID) return {Texts.ObjectIdentifier, Texts.IdentifierAppearsHere};
  const int item = ItemOfRow(row);
  if (item < 0) return {"", ""};
  const THintObject& h = *list_->GetItem(item);
  return {h.GetCaption(linkClass_), HintExampleText(h, Texts)};
}

THintPositionsEditor::TCommands THintPositionsEditor::CommandsFor(int row) const {
  TCommands c;
  // Set before the early return, so rows without an item still get the right caption.
  c.ToggleCaption = list_ && list_->ShowObjectID ? "Remove ID" : "Add ID";
  const int item = ItemOfRow(row);
  if (item < 0) return c;
  c.Modify = c.Remove = true;
  c.Up = item > 0;
  c.Down = item < list_->Count() - 1;
  return c;
}

std::optional<int> THintPositionsEditor::Add(const THintObject& item) {
  if (!list_ || item.FieldType == 0) return std::nullopt;
  if (!list_->AddHint(item)) return std::nullopt;
  // The count already includes the new item here, so this is the row of the appended item.
  return FirstItemRow() + list_->Count() - 1;
}

int THintPositionsEditor::Modify(int row, const THintObject& item) {
  const int selected = ItemOfRow(row);
  if (selected < 0 || item.FieldType == 0) return row;
  const int existing = list_->IndexOfField(item.FieldType, item.Location);
  // When the new field and location are already listed, that entry is overwritten and the selected
  // one stays, which keeps the pair from being listed twice. With items on rows 2 to 4, giving row
  // 2 the field of row 4 changes row 4 and answers 4.
  const int target = existing >= 0 ? existing : selected;
  list_->SetHint(target, item);
  return FirstItemRow() + target;
}

int THintPositionsEditor::Remove(int row) {
  const int item = ItemOfRow(row);
  if (item < 0) return row;
  list_->DeleteHint(item);
  // Removing the first item keeps the selection on its row, now held by the next item or the blank
  // row, instead of moving onto the identifier or headings.
  return std::max(FirstItemRow(), row - 1);
}

int THintPositionsEditor::MoveUp(int row) {
  const int item = ItemOfRow(row);
  // An item index of 0 or more also proves that list_ is set, so the dereference needs no check of
  // its own.
  return item >= 0 && list_->MoveUp(item) ? row - 1 : row;
}

int THintPositionsEditor::MoveDown(int row) {
  const int item = ItemOfRow(row);
  return item >= 0 && list_->MoveDown(item) ? row + 1 : row;
}

int THintPositionsEditor::ToggleIdentifier() {
  if (list_) list_->ShowObjectID = !list_->ShowObjectID;
  // Row 1 exists in both states: it is the identifier line when shown, otherwise the first row
  // after the headings.
  return 1;
}

bool HintPositionsEditable(std::string_view name) {
  static constexpr std::string_view kEditable[] = {
      hint_class::Area,   hint_class::Bus,        hint_class::Gen,           hint_class::Interface,
      hint_class::ACLine, hint_class::Load,       hint_class::MSLine,        hint_class::SwitchedShunt,
      hint_class::Substation, hint_class::SuperArea, hint_class::Zone,        hint_class::BackgroundLine};
  return std::find(std::begin(kEditable), std::end(kEditable), name) != std::end(kEditable);
}

bool HintPositionsHavePie(std::string_view name) {
  return name == hint_class::Interface || name == hint_class::ACLine || name == hint_class::MSLine;
}

}  // namespace ky
