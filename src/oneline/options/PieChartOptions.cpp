/*
 * Holds the size and colour settings for pie charts, one list of entries per element kind, and
 * turns a loading percent into a band, colour and size scalar. An entry either carries its own
 * settings or names another entry by kind and selector; the getters, setters and band look-ups
 * first follow those links, then use the entry found, and the percent look-up runs on that entry's
 * colour map. The derived class fills in factory entries, so its lists must be created before they
 * are reset. Loading works on a scratch object and swaps the lists in only when the reader has not
 * failed. Saving writes a version byte that loading reads back to choose the layout.
 */
#include "oneline/options/PieChartOptions.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "objects/ColorMapLookup.h"
#include "oneline/OnelineRecord.h"

namespace ky {

namespace {

constexpr std::uint16_t kLineMaxPercent = 139;
constexpr std::uint16_t kLineLimitPercent = 145;
constexpr std::uint16_t kLineMaxPercentContingency = 402;
constexpr std::uint16_t kAbsValPTDF = 442;

constexpr int kStyleCount = 6;
// Equals 0xFFFF00, the same value as kDefaultNormalColor. Red sits in the low byte, so this is
// green 255 and blue 255.
constexpr std::int32_t kFactoryNormalColor = 16776960;  // cyan
constexpr std::int32_t kDefaultNormalColor = 0xFFFF00;
// A colour map's record holds at least its empty name, brightness, spare value, flags,
// four level bytes, marker and point count.
constexpr std::int64_t kMinMapBytes = 20;
// The 13 bytes are two singles, an Int32 and the style byte (4 + 4 + 4 + 1). The kind byte is left
// out of the minimum because it is stored only for linked entries.
constexpr std::int64_t kMinEntryBytes = 13 + kMinMapBytes;
// Files of this display-file format index and below never add entries beyond the
// existing ones.
constexpr int kLastFormatWithoutNewEntries = 196;

// nearbyint follows the current rounding mode; under the default one a half goes to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundChannel(double x) { return static_cast<int>(std::nearbyint(x)); }

// Red goes in the low byte, blue in the third. Clamping keeps one channel from spilling into the
// next. For example 255, 128, 0 gives 255 + 128 * 256 = 33023.
std::int32_t PackColor(int red, int green, int blue) {
  const auto byte = [](int c) { return std::clamp(c, 0, 255); };
  return byte(red) | (byte(green) << 8) | (byte(blue) << 16);
}

// Adds to whatever the map holds, so ResetToDefaults clears the map first. The two points are the
// warning at 80 percent and the limit at 100 percent.
void AddFactoryPoints(TScalarColorMap& map) {
  map.AddScalarPointRGB(80.0f, 1.5f, 255, 128, 0);
  map.AddScalarPointRGB(100.0f, 2.0f, 255, 0, 0);
  map.FinishPoints();
}

}  // namespace

// Selectors 0 to 2 share one field type and differ only by location, which is the selector itself.
// An unknown selector is treated as 0.
TPieFieldRef PieFieldSelectorToFieldType(int selector) {
  switch (selector) {
    case 0:
    case 1:
    case 2:
      return {kLineMaxPercent, selector};
    case 3:
      return {kLineLimitPercent, 0};
    case 4:
      return {kLineMaxPercentContingency, 0};
    case 5:
      return {kAbsValPTDF, 0};
    default:
      return {kLineMaxPercent, 0};
  }
}

// Undoes PieFieldSelectorToFieldType for selectors 0 to 5. The location counts only for the first
// field type, where anything but 1 or 2 becomes 0; an unknown field type also gives 0.
int FieldTypeToPieFieldSelector(std::uint16_t fieldType, int location) {
  switch (fieldType) {
    case kLineMaxPercent:
      return location == 1 || location == 2 ? location : 0;
    case kLineLimitPercent:
      return 3;
    case kLineMaxPercentContingency:
      return 4;
    case kAbsValPTDF:
      return 5;
    default:
      return 0;
  }
}

// ---- Entries ----

TPieSizeColorOptions::TPieSizeColorOptions(std::uint8_t linkKind, int linkClass)
    : SameAsStyle(linkKind), SameAsKind(linkClass) {
  colorMap_.SetUseDiscrete(true);
}

// The link is copied as kind and selector, not as a pointer, so a copied entry resolves within the
// lists of the options object that holds the copy.
void TPieSizeColorOptions::CopyFrom(const TPieSizeColorOptions& source) {
  if (&source == this) return;
  colorMap_.CopyFrom(source.colorMap_);
  ShowValuePercent = source.ShowValuePercent;
  NormalSizeScalar = source.NormalSizeScalar;
  NormalColor = source.NormalColor;
  SameAsStyle = source.SameAsStyle;
  SameAsKind = source.SameAsKind;
}

void TPieSizeColorOptionsPS::LoadEntryFromStream(TOnelineReader& reader, int version) {
  if (version == 0) return;
  ShowValuePercent = reader.Single();
  NormalSizeScalar = reader.Single();
  NormalColor = reader.Int32();
  SameAsStyle = reader.Byte();
  SameAsKind = KyPieKindLine;
  // The kind byte is in the stream only for a linked entry, just as SaveEntryToStream writes it.
  // Reading it for an entry with its own settings would shift everything after it by one byte.
  if (SameAsStyle != KyPieOwnSettings) SameAsKind = TPieChartOptionsPS::KindClassOfIndex(reader.Byte());
  ColorMap().ReadFromStream(reader, version);
  ColorMap().FinishPoints();
}

// The order and the conditional kind byte must match LoadEntryFromStream exactly, since no field
// carries a tag or length.
void TPieSizeColorOptionsPS::SaveEntryToStream(TOnelineWriter& writer, int version) const {
  if (version == 0) return;
  writer.Single(ShowValuePercent);
  writer.Single(NormalSizeScalar);
  writer.Int32(NormalColor);
  writer.Byte(SameAsStyle);
  if (SameAsStyle != KyPieOwnSettings)
    writer.Byte(static_cast<std::uint8_t>(TPieChartOptionsPS::IndexOfKindClass(SameAsKind)));
  ColorMap().WriteToStreamWithMarker(writer, version, 0);
}

// ---- Percent look-up ----

TPieColorBand PieBandForPercent(const TScalarColorMap& map, double percent) {
  TPieColorBand result;
  const std::vector<TScalarColorPoint>& points = map.Points();
  // A reversed map is searched with the remaining percent: a loading of 30 is looked up as 70.
  const double value = map.GetReverseColors() ? 100.0 - percent : percent;
  // Relies on the points running from highest to lowest percent. With points 100 and 80, a value
  // of 90 stops at i = 1, so upper is 100 and lower is 80; a value of exactly 100 stops at i = 0
  // and has no upper point.
  std::size_t i = 0;
  while (i < points.size() && points[i].Percent > value) ++i;
  const TScalarColorPoint* upper = i > 0 ? &points[i - 1] : nullptr;
  const TScalarColorPoint* lower = i < points.size() ? &points[i] : nullptr;
  // An empty map always means band 0. Past this line at least one of upper and lower is set, which
  // the single-point branch below depends on.
  if (points.empty()) return result;
  // Two cases are normal: the value lies under the lowest point and that point is positive (50
  // with points 100 and 80), or it lies between a negative and a non-negative point without
  // sitting on the negative one (10 with points 80 and -80).
  if (upper && ((lower && lower->Percent < 0 && upper->Percent >= 0 && lower->Percent != value) ||
                (!lower && upper->Percent > 0)))
    return result;
  // Only a value with no point above it is band 2. With points 100 and 80, 90 gives band 1 and 120
  // gives band 2; further points in between would still give band 1.
  result.Band = upper ? 1 : 2;
  // Negative values grow away from zero, so the neighbours trade roles. With points -80 and -100,
  // a value of -90 then takes the -80 point in discrete mode.
  if (value < 0) std::swap(upper, lower);
  if (!map.GetUseDiscrete() && upper && lower) {
    // Worked example: red with scalar 2.0 at 100, orange (255, 128, 0) with scalar 1.5 at 80,
    // value 90. The span is -20 and t is 0.5, giving the colour 255, 64, 0 and the scalar 1.75.
    const double span = lower->Percent - upper->Percent;
    // Two points of one percent leave nothing to interpolate: the lower point holds.
    const double t = span == 0 ? 1.0 : (value - upper->Percent) / span;
    result.Color = PackColor(RoundChannel(upper->Red + t * (lower->Red - upper->Red)),
                             RoundChannel(upper->Green + t * (lower->Green - upper->Green)),
                             RoundChannel(upper->Blue + t * (lower->Blue - upper->Blue)));
    result.Scalar = static_cast<float>(upper->Scalar + t * (lower->Scalar - upper->Scalar));
  } else {
    // Used in discrete mode, and also in continuous mode when the value has a neighbour on one
    // side only, so the end point's colour and scalar hold beyond it.
    const TScalarColorPoint* p = lower ? lower : upper;
    result.Color = PackColor(p->Red, p->Green, p->Blue);
    result.Scalar = p->Scalar;
  }
  // Brightness is applied after interpolation and changes the colour only, not the scalar.
  if (map.GetBrightness() != 0)
    result.Color = static_cast<std::int32_t>(
        AdjustColorLightness(static_cast<TKyColor>(result.Color), map.GetBrightness()));
  return result;
}

// ---- Options ----

TPieChartOptions::TPieChartOptions() = default;

// Does nothing once lists exist, so repeated calls keep the entries.
void TPieChartOptions::CreateSettingsLists() {
  if (lists_.empty()) lists_.resize(2);
}

// The pointer goes into lists_ itself, so growing lists_ can invalidate it.
TPieSettingsList* TPieChartOptions::GetSettingsList(int index) {
  return index >= 0 && index < GetListCount() ? &lists_[static_cast<std::size_t>(index)] : nullptr;
}

const TPieSettingsList* TPieChartOptions::GetSettingsList(int index) const {
  return index >= 0 && index < GetListCount() ? &lists_[static_cast<std::size_t>(index)] : nullptr;
}

// Any kind other than the interface kind falls to list 0. The entry stays writable although the
// method is const, because the lists hold pointers; the setters rely on this.
TPieSizeColorOptions* TPieChartOptions::GetSettings(int kind, int selector) const {
  const TPieSettingsList* list = GetSettingsList(TPieChartOptionsPS::IndexOfKindClass(kind));
  if (!list || selector < 0 || selector >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(selector)].get();
}

TPieSizeColorOptions* TPieChartOptions::ResolveSettings(int kind, int selector) const {
  TPieSizeColorOptions* entry = GetSettings(kind, selector);
  std::set<const TPieSizeColorOptions*> passed;
  // An entry that links to itself counts as the end of the chain.
  while (entry && entry->IsLinked() && !(entry->SameAsKind == kind && entry->SameAsStyle == selector)) {
    passed.insert(entry);
    kind = entry->SameAsKind;
    selector = entry->SameAsStyle;
    TPieSizeColorOptions* next = GetSettings(kind, selector);
    // If A links to B and B links back to A, the walk from A reaches B, finds A already passed and
    // returns B. Without this test the loop would not end.
    if (next && passed.count(next) != 0) break;
    entry = next;
  }
  return entry;
}

void TPieChartOptions::CopyOptionsFrom(const TPieChartOptions& other) {
  if (&other == this) return;
  // The qualified call picks the base version on purpose: the derived override would append six
  // more entries to each list.
  TPieChartOptions::CreateSettingsLists();
  AssignLists(other);
  ShowLimitSetInHeader = other.ShowLimitSetInHeader;
  ShowStyleInFooter = other.ShowStyleInFooter;
  FullResizeZoomLimit = other.FullResizeZoomLimit;
  MinWarningFontSize = other.MinWarningFontSize;
  BackgroundColorMethod = other.BackgroundColorMethod;
  BackgroundColor = other.BackgroundColor;
  RelativeFontSize = other.RelativeFontSize;
  LinePieStyle = other.LinePieStyle;
  AlwaysUseLimitingFlow = other.AlwaysUseLimitingFlow;
  LineColorOfAnchor = other.LineColorOfAnchor;
  LineOnlyMonitored = other.LineOnlyMonitored;
  OpenUseBackgroundColor = other.OpenUseBackgroundColor;
  OpenSpecialFormatting = other.OpenSpecialFormatting;
  OpenDrawX = other.OpenDrawX;
  OpenDoNotScaleNormallyOpen = other.OpenDoNotScaleNormallyOpen;
  OpenBackgroundColor = other.OpenBackgroundColor;
  OpenBorderColor = other.OpenBorderColor;
  OpenBorderWidth = other.OpenBorderWidth;
  OpenSymbolColor = other.OpenSymbolColor;
  OpenSizeScalar = other.OpenSizeScalar;
  LineGaugeStyle = other.LineGaugeStyle;
  GaugesInPercent = other.GaugesInPercent;
  InterfacePieStyle = other.InterfacePieStyle;
  InterfaceColorOfAnchor = other.InterfaceColorOfAnchor;
  InterfaceOnlyMonitored = other.InterfaceOnlyMonitored;
  BusGaugeFlag1 = other.BusGaugeFlag1;
  BusGaugeFlag2 = other.BusGaugeFlag2;
}

// For band 0 the answer carries colour 0 and scalar 1.0, not the entry's normal values; those come
// from GetNormalColor and GetSizeScalar.
TPieColorBand TPieChartOptions::GetColorAndScalarForPercent(int kind, int selector, double percent) const {
  const TPieSizeColorOptions* entry = ResolveSettings(kind, selector);
  if (!entry) return {};
  TPieColorBand band = PieBandForPercent(entry->ColorMap(), percent);
  if (band.Band == 0) return {};
  return band;
}

int TPieChartOptions::GetBandForPercent(int kind, int selector, double percent) const {
  const TPieSizeColorOptions* entry = ResolveSettings(kind, selector);
  return entry ? PieBandForPercent(entry->ColorMap(), percent).Band : 0;
}

float TPieChartOptions::GetShowValuePercent(int kind, int selector) const {
  const TPieSizeColorOptions* entry = ResolveSettings(kind, selector);
  return entry ? entry->ShowValuePercent : 80.0f;
}

float TPieChartOptions::GetSizeScalar(int kind, int selector) const {
  const TPieSizeColorOptions* entry = ResolveSettings(kind, selector);
  return entry ? entry->NormalSizeScalar : 1.0f;
}

std::int32_t TPieChartOptions::GetNormalColor(int kind, int selector) const {
  const TPieSizeColorOptions* entry = ResolveSettings(kind, selector);
  return entry ? entry->NormalColor : kDefaultNormalColor;
}

// Writes through the link, so setting a value for a selector that borrows its settings changes the
// shared entry and everything else that resolves to it. The two setters below work the same way.
void TPieChartOptions::SetShowValuePercent(int kind, int selector, float value) {
  if (TPieSizeColorOptions* entry = ResolveSettings(kind, selector)) entry->ShowValuePercent = value;
}

void TPieChartOptions::SetSizeScalar(int kind, int selector, float value) {
  if (TPieSizeColorOptions* entry = ResolveSettings(kind, selector)) entry->NormalSizeScalar = value;
}

void TPieChartOptions::SetNormalColor(int kind, int selector, std::int32_t value) {
  if (TPieSizeColorOptions* entry = ResolveSettings(kind, selector)) entry->NormalColor = value;
}

// Empties each list but keeps the lists themselves, so GetListCount stays the same.
void TPieChartOptions::ClearSettings() {
  for (TPieSettingsList& list : lists_) list.clear();
}

// ---- Case diagram options ----

TPieChartOptionsPS::TPieChartOptionsPS() {
  // ResetToDefaults only visits entries that exist, so the lists have to be filled first.
  CreateSettingsLists();
  ResetToDefaults();
}

// Unlike the base version this appends on each call, so calling it again on filled lists would
// double the entries.
void TPieChartOptionsPS::CreateSettingsLists() {
  TPieChartOptions::CreateSettingsLists();
  TPieSettingsList& lines = lists_[0];
  TPieSettingsList& interfaces = lists_[1];
  for (int s = 0; s < kStyleCount; ++s) {
    lines.push_back(std::make_unique<TPieSizeColorOptionsPS>(s == 0 ? KyPieOwnSettings : 0, KyPieKindLine));
    if (s == 1)
      interfaces.push_back(std::make_unique<TPieSizeColorOptionsPS>(0, KyPieKindLine));
    else
      interfaces.push_back(std::make_unique<TPieSizeColorOptionsPS>(1, KyPieKindInterface));
  }
}

void TPieChartOptionsPS::ResetToDefaults() {
  for (int j = 0; j < GetListCount(); ++j) {
    TPieSettingsList& list = lists_[static_cast<std::size_t>(j)];
    for (std::size_t s = 0; s < list.size(); ++s) {
      TPieSizeColorOptions& e = *list[s];
      e.ShowValuePercent = 80.0f;
      e.NormalSizeScalar = 1.0f;
      e.NormalColor = kFactoryNormalColor;
      e.ColorMap().SetUseDiscrete(true);
      e.ColorMap().Clear();
      const bool isInterface = KindClassOfIndex(j) == KyPieKindInterface;
      if (!isInterface && s == 0) {
        AddFactoryPoints(e.ColorMap());
        e.SetLink(KyPieOwnSettings, KyPieKindLine);
      } else if (isInterface && s == 1) {
        // Interface entry 1 gets points although it is linked; they take effect only once the
        // entry is switched to its own settings.
        AddFactoryPoints(e.ColorMap());
        e.SetLink(0, KyPieKindLine);
      } else if (!isInterface) {
        e.SetLink(0, KyPieKindLine);
      } else {
        e.SetLink(1, KyPieKindInterface);
      }
    }
  }
}

void TPieChartOptionsPS::LoadFromStream(TOnelineReader& reader, int formatIndex) {
  // Read into a copy: a damaged block leaves the entries as they were.
  TPieChartOptionsPS scratch;
  // Starting from the current entries means a block that holds fewer entries leaves the rest
  // unchanged.
  scratch.AssignLists(*this);
  scratch.ReadEntries(reader, formatIndex);
  // After the swap the old entries are destroyed with scratch, so entry pointers fetched before
  // loading must not be used afterwards.
  if (!reader.Failed()) lists_.swap(scratch.lists_);
}

// The leading byte selects the layout: below 3 only colour maps for list 0, 3 colour maps for each
// list with the link in the marker, above 3 complete entries.
void TPieChartOptionsPS::ReadEntries(TOnelineReader& reader, int formatIndex) {
  TPieChartOptions::CreateSettingsLists();
  const int v = reader.Byte();
  if (reader.Failed()) return;
  if (v < 3) {
    const std::int32_t n = reader.Int32();
    if (!reader.CheckCount(n, v == 0 ? 1 : kMinMapBytes, "pie chart colour maps")) return;
    TPieSettingsList& lines = lists_[0];
    for (std::int32_t i = 0; i < n && !reader.Failed(); ++i) {
      if (i >= static_cast<std::int32_t>(lines.size())) lines.push_back(std::make_unique<TPieSizeColorOptionsPS>());
      // Only the map is replaced here. The entry's link stays, so points read into a linked entry
      // are not looked up while it is linked.
      TScalarColorMap& map = lines[static_cast<std::size_t>(i)]->ColorMap();
      map.ReadFromStream(reader, v);
      map.FinishPoints();
    }
    return;
  }
  const std::int32_t k = reader.Int32();
  // Each list begins with an Int32 count, so it takes at least 4 bytes.
  if (!reader.CheckCount(k, 4, "pie chart settings lists")) return;
  for (std::int32_t j = 0; j < k && !reader.Failed(); ++j) {
    if (j >= GetListCount()) lists_.resize(static_cast<std::size_t>(j) + 1);
    TPieSettingsList& list = lists_[static_cast<std::size_t>(j)];
    const std::int32_t m = reader.Int32();
    if (!reader.CheckCount(m, v == 3 ? kMinMapBytes : kMinEntryBytes, "pie chart settings")) return;
    for (std::int32_t i = 0; i < m && !reader.Failed(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (v == 3) {
        if (at >= list.size()) list.push_back(std::make_unique<TPieSizeColorOptionsPS>());
        TPieSizeColorOptions& e = *list[at];
        e.ColorMap().ReadFromStream(reader, v);
        e.ColorMap().FinishPoints();
        // In version 3 the marker is the selector borrowed from, or 255 for own settings. No kind
        // is stored, so the link is taken to stay within the same list.
        e.SetLink(e.ColorMap().Marker, KindClassOfIndex(j));
        if (j != 1) continue;
        if (i == 1 && e.IsLinked() && !list[0]->IsLinked()) {
          // Older files kept the interface settings in the first entry.
          list[0]->ColorMap().Swap(e.ColorMap());
          list[0]->SetLink(1, KyPieKindInterface);
          e.SetLink(KyPieOwnSettings, KyPieKindInterface);
        } else if (i > 1 && e.SameAsStyle == 0) {
          e.SetLink(1, KyPieKindInterface);
        }
      } else if (at < list.size()) {
        list[at]->LoadEntryFromStream(reader, v);
      } else {
        auto entry = std::make_unique<TPieSizeColorOptionsPS>();
        // The entry is read even when it will be dropped, because the reader must move past its
        // bytes to reach the next one.
        entry->LoadEntryFromStream(reader, v);
        if (formatIndex > kLastFormatWithoutNewEntries) list.push_back(std::move(entry));
      }
    }
  }
}

// Versions below 3 keep only the colour maps of list 0; interface entries, links and normal values
// are not written. Version 3 adds the other lists and the link style, and from 4 on the normal
// values are stored too.
void TPieChartOptionsPS::SaveToStream(TOnelineWriter& writer, int version) const {
  writer.Byte(static_cast<std::uint8_t>(version));
  if (version < 3) {
    const TPieSettingsList* lines = GetSettingsList(0);
    writer.Int32(lines ? static_cast<std::int32_t>(lines->size()) : 0);
    if (lines)
      for (const auto& e : *lines) e->ColorMap().WriteToStreamWithMarker(writer, version, 0);
    return;
  }
  writer.Int32(GetListCount());
  for (const TPieSettingsList& list : lists_) {
    writer.Int32(static_cast<std::int32_t>(list.size()));
    for (const auto& e : list) {
      if (version == 3)
        e->ColorMap().WriteToStreamWithMarker(writer, version, e->SameAsStyle);
      else
        e->SaveEntryToStream(writer, version);
    }
  }
}

void TPieChartOptionsPS::AssignLists(const TPieChartOptions& source) {
  // Without this test ClearSettings would empty the source before it is copied.
  if (&source == this) return;
  ClearSettings();
  for (int j = 0; j < source.GetListCount(); ++j) {
    if (j >= GetListCount()) lists_.resize(static_cast<std::size_t>(j) + 1);
    for (const auto& e : *source.GetSettingsList(j)) {
      // Each entry is copied into a new object, so the two option sets share nothing. Lists are
      // added when the source has more, but extra ones here are emptied and kept.
      auto copy = std::make_unique<TPieSizeColorOptionsPS>();
      copy->CopyFrom(*e);
      lists_[static_cast<std::size_t>(j)].push_back(std::move(copy));
    }
  }
}

void TPieChartOptionsPS::SetLegacyNormalValues(std::int32_t lineColor, std::int32_t interfaceColor,
                                               float linePercent, float lineScalar, float interfacePercent,
                                               float interfaceScalar) {
  if (TPieSizeColorOptions* line = GetSettings(KyPieKindLine, 0)) {
    line->ShowValuePercent = linePercent;
    line->NormalSizeScalar = lineScalar;
    line->NormalColor = lineColor;
  }
  // Interface values belong to entry 1, the one the other factory interface entries borrow. While
  // it is itself linked its own values are not consulted, so they are left alone.
  TPieSizeColorOptions* iface = GetSettings(KyPieKindInterface, 1);
  if (iface && !iface->IsLinked()) {
    iface->ShowValuePercent = interfacePercent;
    iface->NormalSizeScalar = interfaceScalar;
    iface->NormalColor = interfaceColor;
  }
}

void TPieChartOptionsPS::SetLegacyWarningLimit(std::int32_t warningColor, std::int32_t limitColor,
                                               float warningPercent, float warningScalar, float limitPercent,
                                               float limitScalar) {
  TPieSizeColorOptions* line = GetSettings(KyPieKindLine, 0);
  if (!line) return;
  // A copy is needed because the map is cleared before the points are added back.
  std::vector<TScalarColorPoint> points = line->ColorMap().Points();
  const auto set = [](TScalarColorPoint& p, std::int32_t color, float scalar, float percent) {
    p.Red = color & 0xFF;
    p.Green = (color >> 8) & 0xFF;
    p.Blue = (color >> 16) & 0xFF;
    p.Scalar = scalar;
    p.Percent = percent;
  };
  // The highest percent comes first, so point 0 is the limit and point 1 the warning. Missing
  // points are not created, and points after the second go back unchanged.
  if (!points.empty()) set(points[0], limitColor, limitScalar, limitPercent);
  if (points.size() > 1) set(points[1], warningColor, warningScalar, warningPercent);
  TScalarColorMap& map = line->ColorMap();
  map.Clear();
  for (const TScalarColorPoint& p : points) map.AddScalarPointRGB(p.Percent, p.Scalar, p.Red, p.Green, p.Blue);
}

float TPieChartOptionsPS::GetLineNormalPercent() const { return GetShowValuePercent(KyPieKindLine, 0); }
float TPieChartOptionsPS::GetLineNormalSize() const { return GetSizeScalar(KyPieKindLine, 0); }
std::int32_t TPieChartOptionsPS::GetLineNormalColor() const { return GetNormalColor(KyPieKindLine, 0); }
// Links are followed from interface entry 0, so with the factory links this returns the line
// entry's value.
float TPieChartOptionsPS::GetInterfaceNormalPercent() const { return GetShowValuePercent(KyPieKindInterface, 0); }
float TPieChartOptionsPS::GetInterfaceNormalSize() const { return GetSizeScalar(KyPieKindInterface, 0); }
std::int32_t TPieChartOptionsPS::GetInterfaceNormalColor() const {
  return GetNormalColor(KyPieKindInterface, 0);
}

// Looks at line entry 0 itself without following a link. The last point has the lowest percent and
// serves as the warning, the first as the limit; with a single point both are the same. The
// pointer holds only until the map's points change.
const TScalarColorPoint* TPieChartOptionsPS::LinePoint(bool last) const {
  const TPieSizeColorOptions* line = GetSettings(KyPieKindLine, 0);
  if (!line || line->ColorMap().Count() == 0) return nullptr;
  return last ? &line->ColorMap().Points().back() : &line->ColorMap().Points().front();
}

float TPieChartOptionsPS::GetWarningPercent() const {
  const TScalarColorPoint* p = LinePoint(true);
  return p ? p->Percent : 80.0f;
}
float TPieChartOptionsPS::GetWarningSize() const {
  const TScalarColorPoint* p = LinePoint(true);
  return p ? p->Scalar : 1.5f;
}
std::int32_t TPieChartOptionsPS::GetWarningColor() const {
  const TScalarColorPoint* p = LinePoint(true);
  // 33023 is red 255, green 128, blue 0, the factory warning colour; the other fallbacks here also
  // match the factory points.
  return p ? p->Color() : 33023;
}
float TPieChartOptionsPS::GetLimitPercent() const {
  const TScalarColorPoint* p = LinePoint(false);
  return p ? p->Percent : 100.0f;
}
float TPieChartOptionsPS::GetLimitSize() const {
  const TScalarColorPoint* p = LinePoint(false);
  return p ? p->Scalar : 2.0f;
}
std::int32_t TPieChartOptionsPS::GetLimitColor() const {
  const TScalarColorPoint* p = LinePoint(false);
  return p ? p->Color() : 255;
}

// Gives 0 for 119, 2 for 120, 3 for 121 and 4 from 122 on. Version 1 is never chosen, though
// ReadEntries still accepts it.
int PieRecordVersionForCaseVersion(int caseVersion) {
  if (caseVersion < 120) return 0;
  if (caseVersion == 120) return 2;
  if (caseVersion == 121) return 3;
  return 4;
}

}  // namespace ky
