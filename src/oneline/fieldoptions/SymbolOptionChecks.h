// The checks and codes of the group, participation-point and three-winding transformer
// symbol dialogs without their widgets: style items and shape codes, the refusal of OK, the
// width rule of participation points, and the three-winding transformer's look-up and
// write-back (checked before anything is written).
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class T3WXFormer;
class T3WXformerObject;
class TPowerSystem;

// ---- Group symbols (areas, zones, super areas, owners, bus hubs) ----
enum class TGroupSymbolKind { Area, Zone, SuperArea, Owner, BusHub };
// "Rectangle" 0, "Rounded Rectangle" 4, "Ellipse" 1; another code shows as "Rectangle".
int GroupSymbolShapeOfItem(int item);
int GroupSymbolItemOfShape(int shape);
const char* GroupSymbolKindWord(TGroupSymbolKind kind);
const char* GroupSymbolCaption(TGroupSymbolKind kind);
int GroupSymbolHelpTopic(TGroupSymbolKind kind);
// OK's refusal: neither the number nor the name is one of the lists, or a size not above 0;
// empty when the dialog may close.
std::string GroupSymbolCheck(TGroupSymbolKind kind, bool numberListed, bool nameListed, double width, double height);

// ---- Participation points ----
// A participation-point symbol is never narrower than it is high.
double ParticipationPointsWidth(double width, double height);
// OK's refusal: the name is no injection group of the list, or a size not above 0.
std::string ParticipationPointsCheck(bool nameListed, double width, double height);

// ---- Three-winding transformers ----
struct TXF3WInput {
  std::string Primary, Secondary, Tertiary, Circuit;
};
struct TXF3WAppearance {
  std::int32_t PrimaryColor = 0, SecondaryColor = 0, TertiaryColor = 0;
  double Size = 0, Width = 0;
  int Orientation = 0;          // item: 0 Right, 1 Up, 2 Left, 3 Down
  int TertiaryOrientation = 0;  // item 0 or 1
  double Thickness = 1;
  bool Anchored = false;
};
// The transformer of the typed numbers (any order) and circuit; a tertiary of 0 accepts a
// transformer on the other two buses. Null with the message when none is found or a
// number is not above 0.
T3WXFormer* CheckThreeWindingInput(const TPowerSystem& ps, const TXF3WInput& input, std::string& message);
// OK of the dialog: the check first; only checked input marks the case modified and is
// written into the symbol (keys, look and link, one undo group; none for a just inserted
// symbol, whose insertion is the undo step). False with the message when the check refuses.
// The symbol is no longer just inserted afterwards.
bool ApplyThreeWindingInput(TPowerSystem& ps, T3WXformerObject* symbol, const TXF3WInput& input,
                            const TXF3WAppearance& look, std::string& message, T3WXFormer** found = nullptr);
// A just inserted symbol's defaults: the line and transformer defaults at each winding's bus
// voltage, each only where a default exists for it (the primary's transformer size as size
// and width, its thickness and colour; the secondary's and tertiary's colours).
void ApplyThreeWindingInsertDefaults(T3WXformerObject& symbol, const T3WXFormer& transformer);
// The tertiary orientation items for a primary orientation item: "Right" and "Left" when the
// primary points up or down, else "Up" and "Down".
const char* TertiaryOrientationItem(int primaryItem, int item);

}  // namespace ky
