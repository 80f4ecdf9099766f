#include "oneline/fields/PieChartKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "foundation/StringClass.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

constexpr std::int32_t kPieChartKindsNameInTextFrom = OnelineVersionFromDate(2006, 8, 31);  // 39711
constexpr std::int32_t kPieChartKindsLongNameFrom = 36978;
constexpr std::int32_t kPieChartKindsWideNameFrom = OnelineVersionFromDate(1998, 2, 26);   // 36544
constexpr std::int32_t kPieChartKindsPieItemsFrom = OnelineVersionFromDate(2005, 6, 8);    // 39254
constexpr std::int32_t kSelectorFrom = OnelineVersionFromDate(2004, 12, 19);  // 39079
constexpr int kNameInTextFormatIndex = 82;

}  // namespace

// ---- Element kinds ----

TElementPieChartGaugeObject::TElementPieChartGaugeObject(TKind kind, TNWin* window, double x, double y, double size)
    : TGenericPiechartGaugeObject(window, x, y, size), Kind(kind) {}

std::unique_ptr<TScreenObject> TElementPieChartGaugeObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TElementPieChartGaugeObject(*this));
}

void TElementPieChartGaugeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGenericPiechartGaugeObject::WriteToStream(writer, formatIndex);
  switch (Kind) {
    case Generator:
    case SwitchedShunt:
      WriteDeviceId(writer, DeviceID);
      break;
    case Line:
      writer.Int32(FromBus);
      writer.Int32(ToBus);
      WriteDeviceId(writer, Circuit);
      break;
    case InjectionGroup:
    case SuperArea:
      if (formatIndex >= 0 && formatIndex < kNameInTextFormatIndex) writer.ShortString(Text);
      break;
    default:
      break;
  }
}

bool TElementPieChartGaugeObject::ReadRecord(TOnelineReader& reader) {
  if (!TGenericPiechartGaugeObject::ReadRecord(reader)) return false;
  switch (Kind) {
    case Generator:
    case SwitchedShunt:
      DeviceID = ReadDeviceId(reader);
      break;
    case Line:
      FromBus = reader.Int32();
      ToBus = reader.Int32();
      Circuit = ReadDeviceId(reader);
      break;
    case InjectionGroup:
    case SuperArea:
      if (VersionCode < kPieChartKindsNameInTextFrom) Text = reader.ShortString();
      break;
    default:
      break;
  }
  return !reader.Failed();
}

namespace {

struct TAnchorRule {
  const TKyObjectClass* SymbolClass = nullptr;
  TAnchorKeyReader Reader;
};
std::array<TAnchorRule, 10>& AnchorRules() {
  static std::array<TAnchorRule, 10> rules;
  return rules;
}

// Distance from a point to a symbol: to its polyline when it has vertices, else to its position.
double DistanceTo(const TScreenObject& symbol, double x, double y) {
  const int n = symbol.VertexCount();
  if (n < 1) return std::hypot(symbol.GetX() - x, symbol.GetY() - y);
  std::vector<TKyWorldPoint> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) symbol.GetVertex(i, points[static_cast<std::size_t>(i)].X, points[static_cast<std::size_t>(i)].Y);
  return PolylineDistance(points, x, y);
}

}  // namespace

void TElementPieChartGaugeObject::RegisterAnchorSymbol(TKind kind, const TKyObjectClass& symbolClass,
                                                       TAnchorKeyReader reader) {
  AnchorRules()[kind] = {&symbolClass, std::move(reader)};
}

bool TElementPieChartGaugeObject::MatchesKey(const TAnchorKey& key) const {
  switch (Kind) {
    case Generator:
    case SwitchedShunt:
      return key.Number == DeviceNumber && TrimBlank(key.Id) == TrimBlank(DeviceID);
    case Line:
      return MatchesBranch(key.From, key.To, key.Circuit);
    case InjectionGroup:
    case SuperArea:
      return AsciiUpperText(TrimBlank(key.Name)) == AsciiUpperText(TrimBlank(Text));
    default:
      return key.Number == DeviceNumber;
  }
}

void TElementPieChartGaugeObject::SetAnchorFromList() {
  DetachAnchors();
  const TAnchorRule& rule = AnchorRules()[Kind];
  auto* window = dynamic_cast<TKyFormGeneric*>(Window);
  TScreenObject* found = nullptr;
  double distance = 0;
  if (window && !rule.SymbolClass) {
    // The window's own searches for the symbols it knows.
    if (Kind == Bus) found = window->FindBusSymbolNear(DeviceNumber, nullptr, X, Y, distance);
    if (Kind == Generator) found = window->FindGenSymbolNear(DeviceNumber, DeviceID, nullptr, X, Y, distance);
    if (Kind == SwitchedShunt) found = window->FindShuntSymbolNear(DeviceNumber, DeviceID, nullptr, X, Y, distance);
    if (Kind == Line)
      found = window->FindBranchSymbolNear(TBranchObject::StaticClass(), FromBus, ToBus, Circuit, nullptr, X, Y, distance);
  }
  if (window && rule.SymbolClass && rule.Reader) {
    double best = 0;
    found = window->FindSymbolNear(
        *rule.SymbolClass, nullptr,
        [&](const TScreenObject& symbol) {
          TAnchorKey key;
          return rule.Reader(symbol, key) && MatchesKey(key);
        },
        [&](const TScreenObject& symbol) { return DistanceTo(symbol, X, Y); }, best);
  }
  TakeAnchor(found);
  if (Kind == Line && IsAnchored()) RecomputeLinePosition();
}

void TElementPieChartGaugeObject::TakeAnchor(TScreenObject* anchor) {
  DetachAnchors();
  if (Kind == InjectionGroup && TrimBlank(Text).empty()) anchor = nullptr;
  if (anchor) {
    AttachToAnchor(anchor, true);
    SetAnchored(true);
  } else if (Kind == InjectionGroup) {
    SetAnchored(false);
  }
}

bool TElementPieChartGaugeObject::MatchesBranch(std::int32_t from, std::int32_t to, const std::string& circuit) const {
  const bool sameEnds = (from == FromBus && to == ToBus) || (from == ToBus && to == FromBus);
  return sameEnds && TrimBlank(circuit) == TrimBlank(Circuit);
}

// ---- Interface pie ----

std::uint16_t InterfaceSelectorToFieldType(int selector) {
  if (selector >= 0 && selector <= 3) return KyFieldTypeLineMaxPercent;
  if (selector == 4) return KyFieldTypeLineMaxPercentContingency;
  if (selector == 5) return KyFieldTypeAbsValPTDF;
  if (selector == 255) return KyFieldTypeSOTypeStyle;
  return 0;
}

int FieldTypeToInterfaceSelector(std::uint16_t fieldType) {
  switch (fieldType) {
    case KyFieldTypeLineMaxPercent:
    case KyFieldTypeLineLimitPercent:
      return 1;
    case KyFieldTypeLineMaxPercentContingency:
      return 4;
    case KyFieldTypeAbsValPTDF:
      return 5;
    case KyFieldTypeSOTypeStyle:
      return 255;
    default:
      return 3;
  }
}

std::string InterfaceSelectorCaption(std::uint16_t fieldType) {
  switch (fieldType) {
    case KyFieldTypeLineMaxPercent:
    case KyFieldTypeLineLimitPercent:
      return "MW";
    case KyFieldTypeLineMaxPercentContingency:
      return "CTG";
    case KyFieldTypeAbsValPTDF:
      return "PTDF";
    case KyFieldTypeSOTypeStyle:
      return "Default";
    default:
      return "Amp/MVA";
  }
}

bool InterfaceFieldOfText(const std::string& text, std::uint16_t& fieldType, int& location) {
  const std::string t = AsciiUpperText(TrimBlank(text));
  location = 0;
  fieldType = 0;
  if (t.empty()) return false;
  switch (t[0]) {
    case 'A':
      fieldType = KyFieldTypeLineLimitPercent;
      break;
    case 'C':
      fieldType = KyFieldTypeLineMaxPercentContingency;
      break;
    case 'D':
      fieldType = KyFieldTypeSOTypeStyle;
      break;
    case 'P':
      fieldType = KyFieldTypeAbsValPTDF;
      break;
    case 'M':
      if (t.size() >= 2 && t[1] == 'W') {
        fieldType = KyFieldTypeLineMaxPercent;
      } else if (t.size() >= 2 && t[1] == 'V') {
        fieldType = KyFieldTypeLineMaxPercent;
        location = t.size() < 4 ? 1 : 2;
      }
      break;
    default:
      break;
  }
  return fieldType != 0;
}

TInterfacePieGenericObject::TInterfacePieGenericObject(TNWin* window, double x, double y, double size,
                                                       const std::string& name)
    : TGenericPiechartGaugeObject(window, x, y, size) {
  Angle = static_cast<float>(std::numbers::pi);
  Anchored = true;
  UseStyleLimits = false;
  UseStyleDeadband = true;
  UseDeviceHighLimit = UseDeviceLowLimit = true;
  Text = name;
}

namespace {
std::optional<std::u16string> InterfacePieListCaption(std::uint16_t fieldType, int /*location*/) {
  return UTF8ToWide(InterfaceSelectorCaption(fieldType));
}
}  // namespace

const TKyObjectClass& TInterfacePieGenericObject::StaticClass() {
  // Its selectors, each by its text.
  static const TDisplayFieldChoice choice{false, {{490, 0}, {139, 0}, {402, 0}, {442, 0}}, false,
                                          {{490, 0}, {139, 0}, {402, 0}, {442, 0}}, InterfacePieListCaption};
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TInterfacePieGenericObject", TGenericPiechartGaugeObject::StaticClass(), {}, &choice);
  return cls;
}
const TKyObjectClass& TInterfacePieGenericObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TInterfacePieGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfacePieGenericObject(*this));
}

bool TInterfacePieGenericObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  fieldType = InterfaceSelectorToFieldType(Selector);
  location = 0;
  return true;
}

void TInterfacePieGenericObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int /*location*/) {
  Selector = static_cast<std::uint8_t>(FieldTypeToInterfaceSelector(fieldType));
}

std::string TInterfacePieGenericObject::LinkErrorMessage() const {
  return ("Link error for interface pie chart: Interface " + Text + " not found").substr(0, 255);
}

double TInterfacePieGenericObject::InterfaceValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = false;
  return LinkedObject ? static_cast<double>(LinkedObject->SGGetValue(fieldType, location, mode, valid)) : 0.0;
}

namespace {
int PercentLocation(int selector) { return selector == 0 ? 1 : selector == 1 ? 0 : selector; }
}  // namespace

double TInterfacePieGenericObject::GetPercent(int mode, bool& keepSign, bool& limitsRepaired) {
  keepSign = false;
  limitsRepaired = false;
  LimitsRepaired = false;
  if (!IsElementLinked()) return 0;
  const int selector = GetPieSizeColorIndex();
  bool valid = false;
  double p = 0;
  if (selector >= 0 && selector <= 3)
    p = InterfaceValue(KyFieldTypeFGPercent, PercentLocation(selector), mode, valid) / 100;
  else if (selector == 4)
    p = InterfaceValue(KyFieldTypeLineMaxPercentContingency, 0, mode, valid) / 100;
  else if (selector == 5)
    p = InterfaceValue(KyFieldTypeFGPTDF, 0, mode, valid);
  return std::abs(p);
}

double TInterfacePieGenericObject::GetFieldValue(int mode) const {
  if (!IsElementLinked()) return 0;
  const TPieLimits l = GetLimits(mode, true);
  const int selector = GetPieSizeColorIndex();
  bool valid = false;
  if (selector >= 0 && selector <= 3)
    return InterfaceValue(KyFieldTypeFGPercent, PercentLocation(selector), mode, valid) / 100 * l.High;
  if (selector == 4) return InterfaceValue(KyFieldTypeLineMaxPercentContingency, 0, mode, valid) / 100 * l.High;
  if (selector == 5) return InterfaceValue(KyFieldTypeFGPTDF, 0, mode, valid);
  return 0;
}

TPieLimits TInterfacePieGenericObject::GetLimits(int mode, bool repair) const {
  TPieLimits l = TGenericPiechartGaugeObject::GetLimits(mode, false);
  bool valid = false;
  if (UseDeviceHighLimit) l.High = InterfaceValue(KyFieldTypeFGLim, 0, mode, valid);
  l.UsesDeviceLimits = true;
  if (repair) l.Repaired = RepairLimits(l.High, l.DeadbandHigh, l.DeadbandLow, l.Low);
  return l;
}

bool TInterfacePieGenericObject::HasRelevantData() const {
  if (!IsElementLinked()) return false;
  const int selector = GetPieSizeColorIndex();
  const int mode = Window ? Window->Mode : 0;
  bool valid = false;
  if (selector >= 0 && selector <= 3) return InterfaceValue(KyFieldTypeFGLim, 0, mode, valid) / 100 > 0;
  if (selector == 4) return InterfaceValue(KyFieldTypeLineMaxPercentContingency, 0, mode, valid) / 100 > 0;
  return selector == 5;
}

void TInterfacePieGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGenericPiechartGaugeObject::WriteToStream(writer, formatIndex);
  const int f = formatIndex < 0 ? KyOnelineCurrentFormatIndex : formatIndex;
  if (f <= 1) {
    writer.Single(Size);
    writer.FixedShortString(Text, 24);
  } else if (f <= 62) {
    writer.Single(Size);
    writer.ShortString(Text);
  } else if (f <= 81) {
    writer.ShortString(Text);
  }
  if (f >= 49) writer.Byte(Selector);
}

bool TInterfacePieGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TGenericPiechartGaugeObject::ReadRecord(reader)) return false;
  const std::int32_t v = VersionCode;
  if (v < kPieChartKindsNameInTextFrom) {
    if (v > kPieChartKindsLongNameFrom) {
      if (v < kPieChartKindsPieItemsFrom) Size = reader.Single();
      Text = reader.ShortString();
    } else {
      Size = reader.Single();
      Text = reader.FixedShortString(v < kPieChartKindsWideNameFrom ? 12 : 24);
    }
  }
  Angle = static_cast<float>(std::numbers::pi);
  Selector = v >= kSelectorFrom ? reader.Byte() : 255;
  return !reader.Failed();
}

}  // namespace ky
