/*
 * Checks what the symbol dialogs collect and writes three-winding transformer input to its symbol.
 * The group and participation-point checks are plain functions that return a refusal text, empty
 * when the input passes. ApplyThreeWindingInput first finds the transformer through
 * CheckThreeWindingInput, then updates and links the symbol within an undo group, unless the
 * symbol is new, in which case recording is paused. ApplyThreeWindingInsertDefaults gives a symbol
 * its size, thickness and colours from the transmission line defaults at its buses' voltages.
 */
#include "oneline/fieldoptions/SymbolOptionChecks.h"

#include <cmath>
#include <optional>
#include <variant>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"

namespace ky {

// Item 0 and any unknown item give shape 0. The next function is the inverse for shapes 0, 1 and 4
// and shows any other shape as item 0, so the two must change together.
int GroupSymbolShapeOfItem(int item) { return item == 1 ? 4 : item == 2 ? 1 : 0; }
int GroupSymbolItemOfShape(int shape) { return shape == 4 ? 1 : shape == 1 ? 2 : 0; }

const char* GroupSymbolKindWord(TGroupSymbolKind kind) {
  switch (kind) {
    case TGroupSymbolKind::Area: return "area";
    case TGroupSymbolKind::Zone: return "zone";
    case TGroupSymbolKind::SuperArea: return "super area";
    case TGroupSymbolKind::Owner: return "owner";
    case TGroupSymbolKind::BusHub: return "bus hub";
  }
  return "";
}

const char* GroupSymbolCaption(TGroupSymbolKind kind) {
  switch (kind) {
    case TGroupSymbolKind::Area: return "Area Display Options";
    case TGroupSymbolKind::Zone: return "Zone Display Options";
    case TGroupSymbolKind::SuperArea: return "Super Area Display Options";
    case TGroupSymbolKind::Owner: return "Owner Display Options";
    case TGroupSymbolKind::BusHub: return "Bus Hub Display Options";
  }
  return "";
}

int GroupSymbolHelpTopic(TGroupSymbolKind kind) {
  switch (kind) {
    case TGroupSymbolKind::Area: return 108;
    case TGroupSymbolKind::Zone: return 110;
    case TGroupSymbolKind::SuperArea: return 112;
    case TGroupSymbolKind::Owner: return 114;
    case TGroupSymbolKind::BusHub: return 0;
  }
  return 0;
}

std::string GroupSymbolCheck(TGroupSymbolKind kind, bool numberListed, bool nameListed, double width, double height) {
  const std::string word = GroupSymbolKindWord(kind);
  // Existence is tested before size, so input wrong in both ways reports the missing record first.
  if (!numberListed && !nameListed)
    return "The " + word + " you identified does not exist in the case.\nPlease create the " + word +
           " first or choose one that exists.";
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
  // "width <= 0" would let NaN through.
  if (!(width > 0) || !(height > 0)) return "The symbol must have positive dimensions.\nPlease correct its width and height.";
  return {};
}

// Gives the larger of the two: width 3 with height 5 gives 5, and width 5 with height 3 stays 5.
double ParticipationPointsWidth(double width, double height) { return width < height ? height : width; }

std::string ParticipationPointsCheck(bool nameListed, double width, double height) {
  if (!nameListed)
    return "The Injection Group you identified does not exist in the case.\nPlease choose one that exists.";
  if (!(width > 0) || !(height > 0))
    return "The Injection Group must have positive dimensions.\nPlease correct its width and height.";
  return {};
}

namespace {

// Blank or non-numeric text becomes 0, which the check for positive bus numbers refuses should the
// lookup have found something.
int SymbolChecksNumber(const std::string& text) { return WholeTextToInt(TrimBlank(text)).value_or(0); }

std::string SymbolChecksCircuit(const std::string& text) {
  // Makes the circuit exactly two characters, right-aligned: "1" becomes " 1", "ABC" is cut to
  // "AB" and blank text becomes two spaces.
  std::string c = TrimBlank(text).substr(0, 2);
  while (c.size() < 2) c.insert(c.begin(), ' ');
  return c;
}

}  // namespace

T3WXFormer* CheckThreeWindingInput(const TPowerSystem& ps, const TXF3WInput& input, std::string& message) {
  const int primary = SymbolChecksNumber(input.Primary), secondary = SymbolChecksNumber(input.Secondary),
            tertiary = SymbolChecksNumber(input.Tertiary);
  // The lookup comes first, so bus numbers of 0 that match no transformer get the first message
  // and not the one about positive numbers.
  T3WXFormer* found = ps.Find3WXFormer(primary, secondary, tertiary, TrimBlank(input.Circuit));
  if (!found) {
    message = "Must specify bus numbers of a three-winding transformer that exists in the case.";
    return nullptr;
  }
  if (primary <= 0 || secondary <= 0 || tertiary <= 0) {
    message = "Bus numbers must be greater than 0. ID can not be an empty string";
    return nullptr;
  }
  // Clears any text left from an earlier attempt, so an empty message goes with a found
  // transformer.
  message.clear();
  return found;
}

bool ApplyThreeWindingInput(TPowerSystem& ps, T3WXformerObject* symbol, const TXF3WInput& input,
                            const TXF3WAppearance& look, std::string& message, T3WXFormer** foundOut) {
  T3WXFormer* found = CheckThreeWindingInput(ps, input, message);
  // Set on failure too, where it hands back null.
  if (foundOut) *foundOut = found;
  if (!found) {
    // The new mark is dropped even when the input is refused, so a later attempt on this symbol is
    // recorded for undo like any other edit.
    if (symbol) symbol->NewlyInserted = false;
    return false;
  }
  ps.MarkCaseModified();
  // Without a symbol the call still validates, marks the case modified and hands back the
  // transformer.
  if (!symbol) return true;
  using S = T3WXformerObject;
  TNWin* window = symbol->Window;
  {
    // Remembers the present state so that it can be put back as it was, which may already be off.
    const bool recording = window && window->UndoRecording;
    // Must precede the group and the recording below: the first values of a newly inserted symbol
    // are not to be recorded as a change of their own.
    if (window && symbol->NewlyInserted) window->UndoRecording = false;
    const TCasePieUndoGroup group(window);
    RecordCasePieUndo(*symbol, &S::DeviceNumber, &S::Key1, &S::Key2, &S::DeviceID, &S::Color, &S::SecondColor,
                      &S::ThirdWindingColor, &S::Orientation, &S::ThirdWindingSide, &S::Width, &S::Height);
    symbol->DeviceNumber = SymbolChecksNumber(input.Primary);
    symbol->Key1 = SymbolChecksNumber(input.Secondary);
    symbol->Key2 = SymbolChecksNumber(input.Tertiary);
    symbol->DeviceID = SymbolChecksCircuit(input.Circuit);
    symbol->Color = look.PrimaryColor;
    symbol->SecondColor = look.SecondaryColor;
    symbol->ThirdWindingColor = look.TertiaryColor;
    // The dialog items count from 0 and the stored orientations from 1, so item 0 is stored as 1;
    // the tertiary side is shifted in the same way.
    symbol->SetOrientation(static_cast<std::int16_t>(look.Orientation + 1));
    symbol->ThirdWindingSide = static_cast<std::int16_t>(look.TertiaryOrientation + 1);
    symbol->SetSize(look.Size);
    symbol->SetWidth(look.Width);
    // Rounds to the nearest whole thickness with halves away from zero, so 1.5 is stored as 2.
    symbol->Thickness = static_cast<std::int16_t>(std::lround(look.Thickness));
    symbol->SetAnchored(look.Anchored);
    // Links the transformer already found, so the keys just stored need no second lookup.
    symbol->SetLinkedObject(found);
    // Every path out of this block after recording was paused must pass here, so an early return
    // added above would leave the window's recording switched off.
    if (window) window->UndoRecording = recording;
  }
  symbol->NewlyInserted = false;
  return true;
}

namespace {

// No bus, no stored default and a default held as text all give no value, which lets the caller
// keep what the symbol already has.
std::optional<double> SymbolChecksDefault(std::uint16_t field, const TBus* bus) {
  if (!bus) return std::nullopt;
  const std::optional<TDDValue> value =
      KyDefaultDrawingValues().GetDefaultValue("TACTransmissionLineObject", field, bus->GetNomVolt());
  if (!value) return std::nullopt;
  if (const auto* d = std::get_if<double>(&*value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
  return std::nullopt;
}

}  // namespace

void ApplyThreeWindingInsertDefaults(T3WXformerObject& symbol, const T3WXFormer& transformer) {
  const TBus* primary = transformer.GetTerminalBus(0);
  if (const std::optional<double> size = SymbolChecksDefault(KyDDFieldXFMRSize, primary)) {
    symbol.SetSize(*size);
    // One default serves as both size and width, so the symbol starts with equal dimensions.
    symbol.SetWidth(*size);
  }
  if (const std::optional<double> thickness = SymbolChecksDefault(KyFieldTypeSOThickness, primary))
    symbol.Thickness = static_cast<std::int16_t>(std::lround(*thickness));
  // The order matches the terminal numbers used below: 0 primary, 1 secondary, 2 tertiary. Each
  // winding's colour is looked up at its own bus's voltage, while size and thickness follow the
  // primary bus.
  std::int32_t* colours[3] = {&symbol.Color, &symbol.SecondColor, &symbol.ThirdWindingColor};
  for (int w = 0; w < 3; ++w)
    if (const std::optional<double> colour = SymbolChecksDefault(KyFieldTypeSOColor, transformer.GetTerminalBus(w)))
      *colours[w] = static_cast<std::int32_t>(*colour);
}

const char* TertiaryOrientationItem(int primaryItem, int item) {
  // The tertiary choices run across the primary's direction: primary item 3 with item 0 gives
  // "Right", and primary item 0 with item 0 gives "Up". Any item other than 0 gives the second
  // word of the pair.
  const bool vertical = primaryItem == 1 || primaryItem == 3;
  if (vertical) return item == 0 ? "Right" : "Left";
  return item == 0 ? "Up" : "Down";
}

}  // namespace ky
