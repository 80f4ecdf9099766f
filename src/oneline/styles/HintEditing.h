// The rules of the hint dialogs without widgets: the example text of an item, how the item
// dialog reads its width and digits, and the hint positions grid of one definition (its
// rows, which commands a row allows, and the commands themselves).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/styles/HintValues.h"

namespace ky {

class TKyObjectClass;

// The texts of the hint dialogs' captions (the translation files may replace them).
struct THintDialogTexts {
  std::string Field = "Field";
  std::string Example = "Example";
  std::string ObjectIdentifier = "Object Identifier";
  std::string IdentifierAppearsHere = "Identifier appears here";
  std::string StringHere = "String Here";
  std::string Units = "Units";
};

// Prefix, a blank and a digit pattern for numeric fields (width 4, digits 1: "123.1"), or a
// stand-in text for other fields; the units text follows when the item includes it.
std::string HintExampleText(const THintObject& item, const THintDialogTexts& texts = {});
// The digit pattern alone.
std::string HintDigitPattern(int width, int digits);

// The width and digits the item dialog takes from its edits: a positive integer (width) or
// one of 0 and more (digits); 8 (width) or 2 (digits) for a text that is no integer; the
// present value otherwise.
std::int32_t HintWidthFromText(std::string_view text, std::int32_t present);
std::int32_t HintDigitsFromText(std::string_view text, std::int32_t present);

// The grid of one definition's items: row 0 the headings, row 1 the identifier line when it
// is shown, then one row per item and an empty last row.
class THintPositionsEditor {
 public:
  void SetList(THintObjectList* list, const TKyObjectClass* linkClass);
  THintObjectList* List() const { return list_; }
  const TKyObjectClass* LinkClass() const { return linkClass_; }

  int FirstItemRow() const;
  int RowCount() const;
  // The two cells of a row.
  std::vector<std::string> Row(int row) const;
  // The item index of a row; -1 for the headings, the identifier and the empty last row.
  int ItemOfRow(int row) const;

  struct TCommands {
    bool Modify = false, Remove = false, Up = false, Down = false;
    std::string ToggleCaption;  // "Add ID" or "Remove ID"
  };
  TCommands CommandsFor(int row) const;

  // Each answers the row to select afterwards; Add and Modify answer nullopt when they
  // change nothing (Add: the field is listed already).
  std::optional<int> Add(const THintObject& item);
  int Modify(int row, const THintObject& item);
  int Remove(int row);
  int MoveUp(int row);
  int MoveDown(int row);
  int ToggleIdentifier();

  THintDialogTexts Texts;

 private:
  THintObjectList* list_ = nullptr;
  const TKyObjectClass* linkClass_ = nullptr;
};

// The kinds of display object whose hints the positions form edits (area, bus, generator,
// interface, line, load, multi-section line, switched shunt, substation, super area, zone
// and the background line), and those that have pie-chart hints as well.
bool HintPositionsEditable(std::string_view displayClassName);
bool HintPositionsHavePie(std::string_view displayClassName);

}  // namespace ky
