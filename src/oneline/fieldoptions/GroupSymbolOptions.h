// The options of the group symbols (areas, zones, super areas, owners, bus hubs) and of the
// injection groups' participation-point symbols without their widgets: the lists the dialogs
// offer, how the number and the name follow each other, and OK's write-back, which checks the
// input first and writes nothing it refused (one undo group otherwise).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oneline/fieldoptions/SymbolOptionChecks.h"

namespace ky {

class TKyObject;
class TLinkedShapeTextObject;
class TInjectionGroupObject;
class TScreenObject;

// The kind of a group symbol; none for other objects.
std::optional<TGroupSymbolKind> GroupSymbolKindOf(const TScreenObject& symbol);

// The number and name lists of a kind, each item with its record. Areas and zones list their
// numbers right-aligned in 3 places; super areas list their names in both lists (the number
// list is disabled); owners and bus hubs list "number (name)" and "name (number)" in the
// case's order, the shown record selected in both.
struct TGroupSymbolLists {
  std::vector<std::string> Numbers, Names;
  std::vector<TKyObject*> NumberRecords, NameRecords;
  int NumberSelected = -1, NameSelected = -1;
  bool NumberEnabled = true;
};
TGroupSymbolLists GroupSymbolLists(const TPowerSystem& ps, TGroupSymbolKind kind, const TKyObject* shown);

// The number and name texts after one of them changed (areas, zones and super areas; owners
// and bus hubs follow by list position). A name of no record empties the number, a number of
// no record empties the name.
struct TGroupSymbolTexts {
  std::string Number, Name;
};
TGroupSymbolTexts GroupSymbolTextsFromName(const TPowerSystem& ps, TGroupSymbolKind kind, const TGroupSymbolTexts& texts);
TGroupSymbolTexts GroupSymbolTextsFromNumber(const TPowerSystem& ps, TGroupSymbolKind kind,
                                             const TGroupSymbolTexts& texts);

// What the dialog's controls hold.
struct TGroupSymbolInput {
  std::string Number, Name;
  int StyleItem = 0;    // "Rectangle", "Rounded Rectangle", "Ellipse"
  int CaptionItem = 0;  // "Name", "Number", "Name and Number"
  bool ShowType = false;
  std::string Prefix;
  double Width = 0, Height = 0;
};
// The symbol's own values as the dialog shows them.
TGroupSymbolInput GroupSymbolInputOf(const TLinkedShapeTextObject& symbol, TGroupSymbolKind kind);
// OK's refusal for the input (the number and name looked up in the kind's lists); empty when
// it may close.
std::string CheckGroupSymbolInput(const TPowerSystem& ps, TGroupSymbolKind kind, const TGroupSymbolInput& input);
// The check, then in one undo group: shape, caption, type prefix, prefix, the record (the
// name of a super area, else the number), and width and height when they changed; the symbol
// is linked again. False with the check's message when refused (nothing written). True when
// written; Unlinked then tells the record named does not link.
bool ApplyGroupSymbolInput(TPowerSystem& ps, TLinkedShapeTextObject& symbol, TGroupSymbolKind kind,
                           const TGroupSymbolInput& input, std::string& message, bool* unlinked = nullptr);
// "The area you specified does not exist in the case. Please define it." by kind.
std::string GroupSymbolNotLinkedMessage(TGroupSymbolKind kind);
// The update of a symbol placed without its dialog: its present values (with the key given,
// when given) go through OK's check and are written only when it accepts them.
bool UpdateGroupSymbolSilently(TPowerSystem& ps, TLinkedShapeTextObject& symbol, std::optional<std::int32_t> key,
                               std::string& message);

// ---- Participation points ----
struct TParticipationPointsInput {
  std::string Name;
  int StyleItem = 0;  // "Rectangle", "Rounded Rectangle"
  double Width = 0, Height = 0;
};
// The injection group names of the case in its order.
std::vector<std::string> InjectionGroupNames(const TPowerSystem& ps);
// The check (the name one of the case's groups, a positive size), then in one undo group:
// width, height, shape (0 or 4), the link name and the link; the newly inserted mark is
// cleared. False with the message when refused (nothing written).
bool ApplyParticipationPointsInput(TPowerSystem& ps, TInjectionGroupObject& symbol,
                                   const TParticipationPointsInput& input, std::string& message);

}  // namespace ky
