// The positions of new fields around the symbols of a case diagram's selection: the page of
// each kind of symbol (its numbered positions and the field dialog that fills one), the
// position a label's name stands for, the field a click on an empty position starts from, and
// the insertion of the chosen fields (with pie charts and breakers on lines and pies on
// interfaces) around every selected symbol of each kind.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/defaults/DDAnaType.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/fieldoptions/FieldOptionTables.h"

namespace ky {

class TKyForm;
class TScreenObject;

enum class TFieldPositionsPage { Bus, Generator, Load, Shunt, Line, Substation, Area, Zone, SuperArea, Interface, MSLine };
inline constexpr int KyFieldPositionsPageCount = 11;

struct TFieldPositionsPageInfo {
  const char* Caption;
  int Positions;
  // The name table of the field texts (DDFieldTypeName).
  int NameTable;
  TFieldDialogKind Dialog;
};
const TFieldPositionsPageInfo& FieldPositionsPageInfo(TFieldPositionsPage page);

// The page of a symbol (none for objects without one, such as texts).
std::optional<TFieldPositionsPage> FieldPositionsPageOf(const TScreenObject& object);
// The page of a kind of default drawing values (none for the background kind).
std::optional<TFieldPositionsPage> FieldPositionsPageOfKind(TDDKind kind);
// The pages of the kinds present among the objects, in page order.
std::vector<TFieldPositionsPage> FieldPositionsPagesOf(const std::vector<TScreenObject*>& objects);

// The position a label's name stands for: the first number N from 0 to 99 whose two-digit
// text occurs in the name ("BP05V" 5, "LP10" 10); -1 when none does.
int FieldPositionOfLabelName(std::string_view name);
// The field a click on an empty position starts from.
TDDAnaType FieldPositionsNewEntry(TFieldPositionsPage page, int position);
// The caption of a position's label: " Pos N " for an empty one, else " " + the field's name
// + " ".
std::string FieldPositionsLabelText(TFieldPositionsPage page, const TDDAnaTypeList* list, int position);

// What the dialog chose: the list of each page that was edited, and the check boxes.
struct TFieldPositionsChoice {
  std::array<std::optional<TDDAnaTypeList>, KyFieldPositionsPageCount> Lists;
  bool LinePies = false;
  bool LineBreakers = false;
  bool InterfacePies = false;
  TDDAnaTypeList& ListOf(TFieldPositionsPage page);
};

// Adds the chosen fields around every selected symbol of each page's kind (and the line
// pies, line breakers and interface pies when chosen); answers the number of objects added.
// The caller makes it one undo group.
int InsertFieldsAroundSelection(TKyForm& window, const std::vector<TScreenObject*>& selection,
                                const TFieldPositionsChoice& choice);

}  // namespace ky
