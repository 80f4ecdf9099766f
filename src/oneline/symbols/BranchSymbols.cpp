/*
 * Implements the diagram symbols for a branch between two buses and for the circuit breaker placed
 * on such a branch. From bus, to bus and circuit form the key: it travels with the record, is
 * edited through PutKeyField, and lets LinkObject ask the window for the element whose fields give
 * the status. The breaker adds the end it sits at, carried in the stream as the sign of the
 * from-bus number, and takes its default shape and status colours from the window.
 * FindBranchSymbolNear matches the same key in either direction to find the line a breaker is
 * anchored to.
 */
#include "oneline/symbols/BranchSymbols.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Reading compares these date-based codes with the record's VersionCode, while writing compares
// the two plain indexes below with the requested format index. A change of the record layout has
// to be made on both sides, or the records no longer read back.
constexpr std::int32_t kTextCircuitFrom = OnelineVersionFromDate(1996, 4, 8);   // 35844
constexpr std::int32_t kSecondLinkKeysFrom = OnelineVersionFromDate(2002, 10, 17);
constexpr std::int32_t kOldBreakerSizeBefore = OnelineVersionFromDate(1996, 1, 1);
constexpr std::int32_t kShapesFrom = OnelineVersionFromDate(2006, 12, 13);    // 39817
constexpr int kFirstShapeIndex = 84;
constexpr int kFirstSwitchShapeIndex = 92;

// Takes the two colour bits out of the common symbol kinds and puts orientation and shape style
// in. Each kind is a bit position in a 32-bit mask, so its number must stay below 32.
constexpr std::uint32_t kBreakerKinds =
    (KyGraphicFormatKinds & ~((1u << KyFormatColor) | (1u << KyFormatFillColor))) | (1u << KyFormatOrientation) |
    (1u << KyFormatShapeStyle);

// Older records hold the circuit as a 32-bit number, which is turned into right-justified text two
// characters wide, so 1 becomes " 1". Newer ones hold the two-character text itself.
std::string ReadCircuit(TOnelineReader& reader, std::int32_t versionCode) {
  if (versionCode < kTextCircuitFrom) return RightJustifyText(std::to_string(reader.Int32()), 2);
  return reader.FixedShortString(2, "The circuit of a branch symbol record");
}

void WriteCircuit(TOnelineWriter& writer, const std::string& circuit) {
  writer.FixedShortString(CutDeviceID(circuit), 2);
}

TKyBreakerShapeDrawer& BreakerDrawer() {
  // A function-local static exists from its first use, so a drawer can be installed during program
  // start whatever the order of initialisation.
  static TKyBreakerShapeDrawer drawer;
  return drawer;
}

}  // namespace

// ---- Branch base ----

const TKyObjectClass& TBranchObject::StaticClass() {
  // The class object is obtained once and its address stays the same, which FindBranchSymbolNear
  // relies on to recognise the base class. Passing the parent's StaticClass() makes sure the
  // parent exists first.
  static const TKyObjectClass& cls =
      NewSymbolClass("TBranchObject", "BranchObject", TBasicPwrflowObject::StaticClass(), KyGraphicFormatKinds);
  return cls;
}
const TKyObjectClass& TBranchObject::Class() const { return StaticClass(); }

TBranchObject::TBranchObject(TNWin* window, int mode, double x, double y, double height, double width,
                             std::int16_t thickness, std::int16_t orientation, const std::string& circuit,
                             std::int32_t toBus, std::int32_t fromBus)
    : TBasicPwrflowObject(window, mode, 0, x, y, height, width, thickness, orientation),
      FromBus(fromBus),
      ToBus(toBus),
      Circuit(CutDeviceID(circuit)) {}

std::unique_ptr<TScreenObject> TBranchObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TBranchObject(*this));
}

// The fields carry no marks in the stream, so the order here must mirror WriteToStream. FromBus is
// stored as it comes, possibly negative; the breaker's ReadRecord interprets the sign afterwards.
bool TBranchObject::ReadRecord(TOnelineReader& reader) {
  AspectFactor = 0.3F;
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  FromBus = reader.Int32();
  ToBus = reader.Int32();
  Circuit = ReadCircuit(reader, VersionCode);
  // A DC line's circuit loses its leading blanks, so " 1" becomes "1". For a circuit of blanks
  // only, the search gives npos and the whole length is erased.
  if (IsDCLine()) Circuit.erase(0, Circuit.find_first_not_of(' ') == std::string::npos ? Circuit.size()
                                                                                        : Circuit.find_first_not_of(' '));
  return !reader.Failed();
}

void TBranchObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TBasicPwrflowObject::WriteToStream(writer, formatIndex);
  writer.Int32(FromBus);
  writer.Int32(ToBus);
  WriteCircuit(writer, Circuit);
}

void TBranchObject::WriteText(std::vector<std::string>& lines) const {
  TBasicPwrflowObject::WriteText(lines);
  lines.push_back(OnelineTextLine("FROMBUS: ", std::to_string(FromBus)));
  lines.push_back(OnelineTextLine("TOBUS: ", std::to_string(ToBus)));
  lines.push_back(OnelineTextLine("CIRCUIT: ", Circuit));
}

void TBranchObject::ReadLinkKeys(TOnelineReader& reader) {
  TBasicPwrflowObject::ReadLinkKeys(reader);
  // Newer records carry a second set of link keys. It is read and dropped, because skipping it
  // would leave the reader in the wrong place for whatever follows; WriteLinkKeys fills the same
  // places with empty texts and 0.
  if (VersionCode >= kSecondLinkKeysFrom) {
    reader.ShortString();
    reader.ShortString();
    reader.Int32();
  }
}

void TBranchObject::WriteLinkKeys(TOnelineWriter& writer) const {
  TBasicPwrflowObject::WriteLinkKeys(writer);
  if (VersionCode >= kSecondLinkKeysFrom) {
    writer.ShortString({});
    writer.ShortString({});
    writer.Int32(0);
  }
}

// The new key stays even when the result is false, which only means that no element was found for
// it.
bool TBranchObject::SetLinkKeys(std::int32_t fromBus, std::int32_t toBus, const std::string& circuit) {
  FromBus = fromBus;
  ToBus = toBus;
  Circuit = CutDeviceID(circuit);
  return LinkObject();
}

bool TBranchObject::LinkObject() {
  const TKyFormGeneric* window = GenericWindow();
  TKyObject* record = window ? window->FindBranchRecord(*this) : nullptr;
  // Set even when the search found nothing, so a symbol whose key was changed does not stay linked
  // to its former element.
  SetLinkedObject(record);
  return record != nullptr;
}

// An unlinked symbol counts as in service here but as not normally closed below, so StatusPair
// gives 2 for an unlinked breaker.
bool TBranchObject::IsInService() const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return true;
  return TextToBoolean(record->SGGetField(KyFieldOnline, 0, 0, 0));
}

bool TBranchObject::IsNormallyClosed() const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return false;
  return record->SGGetField(KyFieldNormLineStatus, 0, 0, 0) == "Closed";
}

std::string TBranchObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeSOID1:
      return std::to_string(FromBus);
    case KyFieldTypeSOID2:
      return std::to_string(ToBus);
    case KyFieldTypeSOIDString:
      return Circuit;
    default:
      return TBasicPwrflowObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TBranchObject::KeyFieldText(std::uint16_t fieldType, int location, std::string& text, std::uint8_t width) const {
  if (fieldType == KyFieldBusNum) {
    // Location 0 is the from bus and 1 the to bus; any other location still succeeds, with the
    // text "0". The circuit below is returned without padding to Width.
    text = BlankPadLeft(location == 0 ? std::to_string(FromBus) : location == 1 ? std::to_string(ToBus) : "0", width);
    return true;
  }
  if (fieldType != KyFieldLineCircuit) return false;
  text = Circuit;
  return true;
}

// Handled tells whether the field belongs to the key at all, and the result whether the input was
// taken. Callers need both: a bus number at location 2 is handled but refused, while a foreign
// field is neither and goes on to the base class. Changing the key here does not look up the
// element again.
bool TBranchObject::PutKeyField(std::uint16_t fieldType, const std::string& value, int location, bool& handled) {
  handled = fieldType == KyFieldBusNum || fieldType == KyFieldLineCircuit;
  if (!handled) return false;
  // Happens before the value is examined, so input that leaves the key unchanged clears the undo
  // state as well.
  if (Window) Window->ClearUndo();
  if (fieldType == KyFieldLineCircuit) {
    // A blank text keeps the present circuit; a longer one is cut, so " ABC " stores "AB".
    const std::string t(TrimBlankView(value));
    if (!t.empty()) Circuit = t.substr(0, 2);
    return true;
  }
  if (location != 0 && location != 1) return false;
  std::int32_t& number = location == 0 ? FromBus : ToBus;
  // Read as a real number so that fractions and oversized values can be recognised: 12 and 12.0
  // are accepted, 12.5 is not. The upper limit is the largest 32-bit integer, which keeps the cast
  // below in range.
  const double v = ShortStrToRealDef(value, number);
  // A branch needs bus numbers above zero; anything else keeps the present number and,
  // while data-entry messages are on, says why.
  if (v > 0 && v == std::floor(v) && v <= 2147483647.0)
    number = static_cast<std::int32_t>(v);
  else if (EnableUnknownValueMessages())
    KyMessageDlg(GetMsgText("PowerObjGeneric", "KYS_Msg_Atransmissionlinemusthaveabusnumbersgreaterthanzer"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  return true;
}

// Both numbers are parsed into locals first, so on failure the bus numbers and circuit of the
// caller are untouched and only the error text is set.
bool ReadBranchKeyFromTexts(const std::string& fromText, const std::string& toText, const std::string& circuitText,
                            std::int32_t& fromBus, std::int32_t& toBus, std::string& circuit, std::string& error) {
  const auto whole = [&](const std::string& text, std::int32_t& value) {
    const std::string_view t = TrimBlankView(text);
    // The whole trimmed text must be consumed: " 12 " gives 12, while "12a", an empty text and a
    // number beyond 32 bits fail. Negative numbers pass here.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
      error = "'" + text + "' is not a valid integer value";
      return false;
    }
    return true;
  };
  std::int32_t from = 0, to = 0;
  if (!whole(fromText, from) || !whole(toText, to)) return false;
  fromBus = from;
  toBus = to;
  circuit = RightJustifyText(circuitText, 2);
  return true;
}

void WriteBranchKeyToTexts(std::int32_t fromBus, std::int32_t toBus, const std::string& circuit,
                           std::string& fromText, std::string& toText, std::string& circuitText) {
  fromText = std::to_string(fromBus);
  toText = std::to_string(toBus);
  circuitText = circuit;
}

// ---- Breaker shapes ----

bool IsBreakerShape(int code) { return code >= 0 && code <= 11 && code != 5 && code != 9; }

// The codes without a text match those IsBreakerShape refuses, including the gaps 5 and 9. A new
// shape has to be added to both, otherwise ReadRecord replaces it with the default.
std::string BreakerShapeText(int code) {
  switch (code) {
    case 0:
      return "Rectangle";
    case 1:
      return "Ellipse";
    case 2:
      return "Triangle";
    case 3:
      return "Use Default";
    case 4:
      return "Rounded Rectangle";
    case 6:
      return "Diamond";
    case 7:
      return "Switchgear";
    case 8:
      return "Earthing Switch";
    case 10:
      return "Pole Top Switch";
    case 11:
      return "Auto Pole Top Switch";
    default:
      return {};
  }
}

// One drawer serves every breaker. Setting an empty one brings back the plain rectangle in Draw.
void SetBreakerShapeDrawer(TKyBreakerShapeDrawer drawer) { BreakerDrawer() = std::move(drawer); }

// ---- Breaker ----

const TKyObjectClass& TCBGenericObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewSymbolClass("TCBGenericObject", "DisplayCircuitBreaker", TBranchObject::StaticClass(), kBreakerKinds);
  return cls;
}
const TKyObjectClass& TCBGenericObject::Class() const { return StaticClass(); }

TCBGenericObject::TCBGenericObject(TNWin* window, int mode, double x, double y, double size, std::int16_t thickness,
                                   const std::string& circuit, std::int32_t toBus, std::int32_t fromBus)
    : TBranchObject(window, mode, x, y, size, size, thickness, 5, circuit, toBus, fromBus) {
  if (window && !window->EqualScale && window->XUnitsPerPixel() > 0)
    SetScaledHeight(size * (window->YUnitsPerPixel() / window->XUnitsPerPixel()));
  StackLevel = KyStackLevelTop;
  Resizable = false;
  Anchored = true;
  Style = KyBreakerUseDefault;
  SetPokeRegion();
}

std::string TCBGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  // The key fields are answered from the symbol itself, so they are available without a linked
  // element.
  if (std::string key; KeyFieldText(fieldType, location, key, width)) return key;
  return TBranchObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double TCBGenericObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (fieldType != KyFieldBusNum) return TBranchObject::SGGetValue(fieldType, location, mode, valid);
  valid = true;
  return location == 0 ? FromBus : location == 1 ? ToBus : 0;
}

int TCBGenericObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldBusNum || fieldType == KyFieldLineCircuit) return KyAuthorityNever;
  return TBranchObject::EnterAuthorityLevel(fieldType, location);
}

bool TCBGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  bool handled = false;
  const bool taken = PutKeyField(fieldType, value, location, handled);
  // A key field that was refused must stop here; passing it on would let the base class handle a
  // value PutKeyField has already turned down.
  if (handled) return taken;
  return TBranchObject::PutDataText(fieldType, value, extraText, location);
}

std::unique_ptr<TScreenObject> TCBGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TCBGenericObject(*this));
}

bool TCBGenericObject::ReadRecord(TOnelineReader& reader) {
  Style = KyBreakerUseDefault;
  if (!TBranchObject::ReadRecord(reader)) return false;
  // A negative from-bus number marks a breaker at the to-end; the one number without a
  // positive counterpart names no bus.
  if (FromBus == std::numeric_limits<std::int32_t>::min()) {
    if (!reader.Failed())
      reader.Fail("A circuit breaker record's from-bus number " + std::to_string(FromBus) + " names no bus");
    return false;
  }
  // A stored -12 becomes bus 12 with AtToEnd set; a stored 12 leaves the breaker at the from end.
  // From here on FromBus is not negative, which the key comparison in FindBranchSymbolNear needs.
  AtToEnd = FromBus < 0;
  if (AtToEnd) FromBus = -FromBus;
  // Records this old are made square on the screen: the width is turned into whole pixels and
  // those into vertical units. A scaled width of 10 with 0.5 units per pixel across and 0.25 up is
  // 20 pixels, hence a scaled height of 5.
  if (VersionCode < kOldBreakerSizeBefore && Window) {
    Width = Height;
    const double xu = Window->XUnitsPerPixel();
    if (xu > 0)
      SetScaledHeight(RoundHalfEvenToInt32(GetScaledWidth() / xu) * Window->YUnitsPerPixel());
  }
  Resizable = false;
  // Before shapes were stored, style 0 did not mean a rectangle, so it becomes the default shape.
  // In newer records 0 is kept as a rectangle and only codes that name no shape are replaced.
  if (VersionCode < kShapesFrom) {
    if (Style == 0) Style = KyBreakerUseDefault;
    Orientation = 1;
  } else if (!IsBreakerShape(Style)) {
    Style = KyBreakerUseDefault;
  }
  SetPokeRegion();
  return true;
}

// The base class writes the members as they stand, so they are changed to what the requested
// format can hold and put back afterwards. Without the restoring, saving to an older format would
// alter the symbol on the diagram. The sign set on FromBus is what ReadRecord turns back into
// AtToEnd.
void TCBGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  const std::uint8_t shape = Style;
  const std::int16_t orientation = Orientation;
  const std::int32_t from = FromBus;
  if (AtToEnd) FromBus = -std::abs(FromBus);
  // A format index outside the known range means the current format, so no shape is reduced below.
  const int index = formatIndex < 0 || formatIndex > KyOnelineCurrentFormatIndex ? KyOnelineCurrentFormatIndex
                                                                                  : formatIndex;
  // Formats below 84 get style 0, which ReadRecord maps back to the default shape. Formats 84 to
  // 91 keep the shapes up to the switchgear, and later ones go out as the default.
  if (index < kFirstShapeIndex) {
    Style = 0;
    Orientation = 5;
  } else if (index < kFirstSwitchShapeIndex && Style > KyBreakerSwitchgear) {
    Style = KyBreakerUseDefault;
  } else if (index < kFirstSwitchShapeIndex && Style == 5) {
    Style = KyBreakerUseDefault;
  }
  TBranchObject::WriteToStream(writer, formatIndex);
  Style = shape;
  Orientation = orientation;
  FromBus = from;
  SetPokeRegion();
}

// The half height is used in both directions, with the vertical one scaled by the ratio of units
// per pixel, so the region covers equally many pixels each way. With a scaled height of 4 and 1
// unit per pixel across but 0.5 up, it reaches 2 units sideways and 1 up and down, 2 pixels each.
void SetSquarePokeRegion(TGraphicObject& symbol) {
  const double h = symbol.GetScaledHeight() / 2;
  double hy = h;
  const TNWin* window = symbol.Window;
  if (window && window->XUnitsPerPixel() > 0) hy = h * (window->YUnitsPerPixel() / window->XUnitsPerPixel());
  symbol.XMIN = symbol.X - h;
  symbol.XMAX = symbol.X + h;
  symbol.YMIN = symbol.Y - hy;
  symbol.YMAX = symbol.Y + hy;
  symbol.NormalizeBounds();
}

void TCBGenericObject::SetPokeRegion() { SetSquarePokeRegion(*this); }

// Index into the window's breaker colour and fill tables: 0 closed and normally closed, 1 open but
// normally closed, 2 closed but normally open, 3 open and normally open. The tables must keep this
// order.
int TCBGenericObject::StatusPair() const {
  const bool closed = IsInService();
  const bool normallyClosed = IsNormallyClosed();
  return (closed ? 0 : 1) + (normallyClosed ? 0 : 2);
}

// A display colour that differs from the symbol's own Color wins over the status colour. A breaker
// no more than two pixels wide gets colour 0 instead of a status colour; at 0.5 units per pixel
// that is a width of 1 or less.
std::int32_t TCBGenericObject::GetOutlineColor() const {
  const std::int32_t conditional = GetDisplayColor();
  if (conditional != Color) return conditional;
  const double xu = Window ? Window->XUnitsPerPixel() : 0;
  if (2 * xu >= std::abs(XMAX - XMIN)) return 0;
  const TKyFormGeneric* window = GenericWindow();
  return window ? window->BreakerOutlineColors[static_cast<std::size_t>(StatusPair())] : Color;
}

std::int32_t TCBGenericObject::GetEffectiveFillColor() const {
  // As with the outline, a result that differs from the symbol's own fill colour takes precedence
  // over the status. For a status without fill, the window's background colour is returned.
  const std::int32_t conditional = TBranchObject::GetEffectiveFillColor();
  if (conditional != GetFillColor()) return conditional;
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return conditional;
  const auto pair = static_cast<std::size_t>(StatusPair());
  return window->BreakerUseFill[pair] ? window->BreakerFillColors[pair] : window->BackgroundColor;
}

// Resolves the "use default" style at drawing time, so a change of the window's default shape
// reaches these breakers without touching their Style.
int TCBGenericObject::EffectiveShape() const {
  if (Style != KyBreakerUseDefault) return Style;
  const TKyFormGeneric* window = GenericWindow();
  return window ? window->DefaultBreakerShape : KyBreakerRectangle;
}

void TCBGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  // Refreshed before anything is drawn, since the outline colour and the fallback rectangle both
  // depend on the bounds, which change with the window's scale.
  SetPokeRegion();
  if (BreakerDrawer()) {
    BreakerDrawer()(*this, canvas, erase, EffectiveShape(), DrawOrientation());
    return;
  }
  // Without the shape routines: the square in the status colours.
  const TIntRect r = Window->WorldToPixelRect(XMIN, YMIN, XMAX, YMAX);
  if (r.Right - r.Left < 1) return;
  // Erasing paints the same rectangle with the background colour for pen and brush. A negative
  // fill is not passed on as a colour; the brush gets 0 and its second flag instead.
  const std::int32_t fill = erase ? Window->BackgroundColor : GetEffectiveFillColor();
  canvas.SetPen(TKyPen{erase ? Window->BackgroundColor : GetOutlineColor(), 1, KyPenSolid, false});
  canvas.SetBrush(TKyBrush{fill < 0 ? 0 : fill, fill < 0});
  canvas.Rectangle(r);
}

TScreenObject* TCBGenericObject::AnchorToBranch(const std::vector<TScreenObject*>* candidates) {
  // Former anchors go first, so when no line is found the breaker ends up unattached and the
  // result is null.
  DetachAnchors();
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return nullptr;
  double d = 0;
  // Asking for the base class leaves breakers out of the search, so a breaker cannot be anchored
  // to itself or to another breaker. The distance is required by the call but not used here.
  TScreenObject* line =
      window->FindBranchSymbolNear(TBranchObject::StaticClass(), FromBus, ToBus, Circuit, candidates, X, Y, d);
  if (line) {
    AttachToAnchor(line, true);
    AnchorPositionStale = true;
    RecomputeLinePosition();
  }
  return line;
}

// ---- The window's branch search ----

TBranchObject* TKyFormGeneric::FindBranchSymbolNear(const TKyObjectClass& cls, std::int32_t fromBus,
                                                    std::int32_t toBus, std::string_view circuit,
                                                    const std::vector<TScreenObject*>* candidates, double x, double y,
                                                    double& distance) const {
  const std::string_view key = TrimBlankView(circuit);
  // The base class searches every branch symbol but the breakers; a class searches exactly.
  const bool anyBranch = &cls == &TBranchObject::StaticClass();
  // Accepts a branch symbol with the same two buses in either order and the same circuit without
  // surrounding blanks: a search for 1 to 2, circuit "1", also finds a line from 2 to 1 with
  // circuit " 1".
  const auto accept = [&](const TScreenObject& object) {
    const auto* branch = dynamic_cast<const TBranchObject*>(&object);
    if (!branch) return false;
    if (anyBranch ? dynamic_cast<const TCBGenericObject*>(branch) != nullptr : !branch->IsKindOf(cls)) return false;
    const bool ends = (branch->FromBus == fromBus && branch->ToBus == toBus) ||
                      (branch->FromBus == toBus && branch->ToBus == fromBus);
    return ends && TrimBlankView(branch->Circuit) == key;
  };
  // Measures from the point to the drawn line rather than to the symbol's position, so a long line
  // passing close by counts as near. A symbol that yields no vertices is measured to its X and Y.
  const auto along = [&](const TScreenObject& object) {
    std::vector<TKyWorldPoint> points;
    for (int i = 0; i < object.VertexCount(); ++i) {
      TKyWorldPoint p;
      if (object.GetVertex(i, p.X, p.Y)) points.push_back(p);
    }
    return points.empty() ? std::hypot(x - object.X, y - object.Y) : PolylineDistance(points, x, y);
  };
  // The cast makes no check of its own; it relies on accept having let only branch symbols
  // through.
  return static_cast<TBranchObject*>(FindSymbolOfBusNear(fromBus, candidates, accept, along, distance));
}

}  // namespace ky
