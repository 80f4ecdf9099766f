/*
 * Stores the display settings of screen objects as named styles, in a binary record and, for the
 * colour map, also as a delimited text block. The binary reader and writer follow one fixed field
 * order, with two trailing blocks that depend on the format. The vector owns the styles and keeps
 * them in name order with positions counted from 1; FindByName relies on that order and supplies
 * the place for an insertion. Replacing styles runs in two steps: objects are switched to the
 * final target first, then the replaced styles leave the list but stay owned.
 */
#include "oneline/ScreenObjectStyle.h"

#include <algorithm>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "oneline/ScreenObjectStyleBits.h"
#include "ui/LogSink.h"

namespace ky {

// ---- Style ----

namespace {

// Used by both the style reader and the style writer, so the embedded map is read in the layout in
// which it is written.
constexpr int kColorMapRecordVersion = 4;
// Reading decides by version code and writing by format index whether a trailing block is present.
// Each pair of constants governs the same block, so a change to one side needs the matching change
// on the other.
constexpr std::int32_t kBackgroundVersion = OnelineVersionFromDate(2005, 6, 16);
constexpr std::int32_t kBorderFontVersion = OnelineVersionFromDate(2005, 8, 16);
constexpr int kBackgroundFormatIndex = 64;
constexpr int kBorderFontFormatIndex = 68;
using style_record::Bit;
using style_record::HasBit;
using style_record::kFallbackFileVersion;

// A zero code is replaced by that of the fallback format, but only from kFallbackFileVersion on;
// in lower file versions the zero stays and takes part in the comparisons as it is.
// EffectiveFormatIndex applies the same rule for writing.
std::int32_t EffectiveVersionCode(std::int32_t versionCode, int fileVersion) {
  if (fileVersion >= kFallbackFileVersion && versionCode == 0) return OnelineVersionByIndex(KyStyleFallbackFormatIndex);
  return versionCode;
}

int EffectiveFormatIndex(int formatIndex, int fileVersion) {
  if (fileVersion >= kFallbackFileVersion && formatIndex == 0) return KyStyleFallbackFormatIndex;
  return formatIndex;
}

}  // namespace

TScreenObjectStyle::TScreenObjectStyle(std::string_view name, bool isDefault)
    : Name(name), DefaultStyle(isDefault) {
  SetDefaults();
}

// Without a source this gives the same result as the constructor above. With one, DefaultStyle
// still comes from the argument and not from the source. The fields are copied one by one, so a
// field added to the class must be added here too or copies will miss it.
TScreenObjectStyle::TScreenObjectStyle(std::string_view name, bool isDefault, const TScreenObjectStyle* source)
    : Name(name) {
  if (!source) {
    DefaultStyle = isDefault;
    SetDefaults();
    return;
  }
  // Every field but the name and the replacement. A new style has no map of its own to
  // copy the source's points into, so it starts with the factory map.
  BorderColor = source->BorderColor;
  BorderWidth = source->BorderWidth;
  BorderColorSameAsFill = source->BorderColorSameAsFill;
  FontColor = source->FontColor;
  RelativeFontSize = source->RelativeFontSize;
  MaxZoomPercent = source->MaxZoomPercent;
  FieldType = source->FieldType;
  ShowValuePercent = source->ShowValuePercent;
  NormalSizeScalar = source->NormalSizeScalar;
  NormalColor = source->NormalColor;
  UseDiscreteColorMap = source->UseDiscreteColorMap;
  NegNumFormat = source->NegNumFormat;
  HighLimit = source->HighLimit;
  LowLimit = source->LowLimit;
  ZeroDeadbandHigh = source->ZeroDeadbandHigh;
  ZeroDeadbandLow = source->ZeroDeadbandLow;
  OnlyMonitored = source->OnlyMonitored;
  HideStyleObjects = source->HideStyleObjects;
  ShowHeader = source->ShowHeader;
  ShowFooter = source->ShowFooter;
  BackgroundColorMethod = source->BackgroundColorMethod;
  BackgroundColorToUse = source->BackgroundColorToUse;
  DoOpenFormatting = source->DoOpenFormatting;
  OpenUseBackgroundColor = source->OpenUseBackgroundColor;
  OpenSymbol = source->OpenSymbol;
  OpenBorderWidth = source->OpenBorderWidth;
  OpenBackgroundColor = source->OpenBackgroundColor;
  OpenBorderColor = source->OpenBorderColor;
  OpenSymbolColor = source->OpenSymbolColor;
  OpenScalar = source->OpenScalar;
  DefaultStyle = isDefault;
  colorMap_ = NewDefaultColorMap();
}

std::unique_ptr<TScalarColorMap> TScreenObjectStyle::NewDefaultColorMap() {
  auto map = std::make_unique<TScalarColorMap>();
  map->SetUseDiscrete(false);
  map->AddScalarPointRGB(100.0f, 2.0f, 255, 0, 0);
  map->AddScalarPointRGB(85.0f, 1.5f, 255, 128, 0);
  // Each place in this file that adds points calls FinishPoints after the last one.
  map->FinishPoints();
  return map;
}

// Name and DefaultStyle are left alone, as the constructors and the reader set them. The colour
// map is replaced by a new one, so earlier edits to its points are lost.
void TScreenObjectStyle::SetDefaults() {
  BorderColor = 0;
  BorderWidth = 2;
  BorderColorSameAsFill = true;
  FontColor = 0;
  RelativeFontSize = 50.0f;
  MaxZoomPercent = 500.0f;
  FieldType = 1;
  ReplacementStyle = nullptr;
  ShowValuePercent = 80.0f;
  NormalSizeScalar = 1.0f;
  NormalColor = 0xFFFF00;
  UseDiscreteColorMap = false;
  NegNumFormat = 0;
  HighLimit = LowLimit = 0;
  ZeroDeadbandHigh = ZeroDeadbandLow = 0;
  OnlyMonitored = false;
  ShowHeader = ShowFooter = true;
  colorMap_ = NewDefaultColorMap();
  BackgroundColorToUse = 0xFFFFFF;
  DoOpenFormatting = false;
  OpenUseBackgroundColor = true;
  OpenSymbol = 1;
  OpenBorderWidth = 3;
  OpenBackgroundColor = 0xFFFFFF;
  OpenBorderColor = 0x008000;
  OpenSymbolColor = 0x008000;
  OpenScalar = 1.0f;
}

// The order of the reads is the record layout and must match WriteToStream field for field.
// Defaults are set first, so a record without the border block leaves BorderWidth at 2, for
// example. Nothing here tests for a failed read; the vector checks the reader after each style and
// discards the one it was reading.
void TScreenObjectStyle::ReadFromStream(TOnelineReader& reader, std::int32_t versionCode, int fileVersion) {
  const std::int32_t code = EffectiveVersionCode(versionCode, fileVersion);
  SetDefaults();
  Name = reader.ShortString();
  FieldType = reader.Int16();
  NormalSizeScalar = reader.Single();
  NormalColor = reader.Int32();
  ShowValuePercent = reader.Single();
  // Flag bits are numbered from 1 to 8. Bit 6 is neither read here nor set by the writer.
  const std::uint8_t flags1 = reader.Byte();
  UseDiscreteColorMap = HasBit(flags1, 1);
  DoOpenFormatting = HasBit(flags1, 2);
  DefaultStyle = HasBit(flags1, 3);
  OpenUseBackgroundColor = HasBit(flags1, 4);
  OnlyMonitored = HasBit(flags1, 5);
  HideStyleObjects = HasBit(flags1, 7);
  ShowHeader = HasBit(flags1, 8);
  const std::uint8_t flags2 = reader.Byte();
  ShowFooter = HasBit(flags2, 1);
  // Stored inverted: a clear bit means the border takes the fill colour, which is also the
  // default.
  BorderColorSameAsFill = !HasBit(flags2, 2);
  const bool fontIsPercent = HasBit(flags2, 3);
  // Reserved values still have to be read, otherwise every later field would be taken from the
  // wrong offset.
  reader.Byte();  // reserved
  NegNumFormat = reader.Byte();
  reader.Int16();  // reserved
  HighLimit = reader.Single();
  LowLimit = reader.Single();
  ZeroDeadbandHigh = reader.Single();
  ZeroDeadbandLow = reader.Single();
  OpenSymbol = reader.Int32();
  OpenBorderWidth = reader.Int32();
  OpenBackgroundColor = reader.Int32();
  OpenBorderColor = reader.Int32();
  OpenSymbolColor = reader.Int32();
  OpenScalar = reader.Single();
  // The points go into the map that SetDefaults has just created.
  colorMap_->ReadFromStream(reader, kColorMapRecordVersion);
  colorMap_->FinishPoints();
  if (code >= kBackgroundVersion) {
    const std::uint8_t method = reader.Byte();
    // Only 0 to 2 are converted to the enumeration; a byte of 7, say, becomes DefaultWindow. The
    // colour behind it is read either way, which keeps the stream in step.
    BackgroundColorMethod = method <= 2 ? static_cast<TStyleBackgroundMethod>(method) : TStyleBackgroundMethod::DefaultWindow;
    BackgroundColorToUse = reader.Int32();
  }
  if (code >= kBorderFontVersion) {
    BorderColor = reader.Int32();
    BorderWidth = reader.Int32();
    FontColor = reader.Int32();
    RelativeFontSize = reader.Single();
    MaxZoomPercent = reader.Single();
  }
  if (!fontIsPercent) RelativeFontSize *= 50.0f;
}

void TScreenObjectStyle::WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const {
  // The two trailing blocks are chosen by this index: at 66 the background block is written and
  // the border and font block is not, while at 68 both are.
  const int index = EffectiveFormatIndex(formatIndex, fileVersion);
  writer.ShortString(Name);
  writer.Int16(FieldType);
  writer.Single(NormalSizeScalar);
  writer.Int32(NormalColor);
  writer.Single(ShowValuePercent);
  writer.Byte(static_cast<std::uint8_t>(Bit(UseDiscreteColorMap, 1) | Bit(DoOpenFormatting, 2) |
                                        Bit(DefaultStyle, 3) | Bit(OpenUseBackgroundColor, 4) |
                                        Bit(OnlyMonitored, 5) | Bit(HideStyleObjects, 7) | Bit(ShowHeader, 8)));
  // Bit 3: the relative font size is a percentage.
  writer.Byte(static_cast<std::uint8_t>(Bit(ShowFooter, 1) | Bit(!BorderColorSameAsFill, 2) | Bit(true, 3)));
  // This zero and the 16-bit one below fill the reserved places that the reader skips.
  writer.Byte(0);
  writer.Byte(NegNumFormat);
  writer.Int16(0);
  writer.Single(HighLimit);
  writer.Single(LowLimit);
  writer.Single(ZeroDeadbandHigh);
  writer.Single(ZeroDeadbandLow);
  writer.Int32(OpenSymbol);
  writer.Int32(OpenBorderWidth);
  writer.Int32(OpenBackgroundColor);
  writer.Int32(OpenBorderColor);
  writer.Int32(OpenSymbolColor);
  writer.Single(OpenScalar);
  colorMap_->WriteToStream(writer, kColorMapRecordVersion);
  if (index >= kBackgroundFormatIndex) {
    writer.Byte(static_cast<std::uint8_t>(BackgroundColorMethod));
    writer.Int32(BackgroundColorToUse);
  }
  if (index >= kBorderFontFormatIndex) {
    writer.Int32(BorderColor);
    writer.Int32(BorderWidth);
    writer.Int32(FontColor);
    writer.Single(RelativeFontSize);
    writer.Single(MaxZoomPercent);
  }
}

// ---- The colour map in auxiliary files ----

namespace {

constexpr std::string_view kColorMapKind = "ColorMap";
constexpr std::string_view kInvalidLine = "KYS_Log_WarningInScreenObjectStylethelinehasaninvalidsynta";

// The message is put together from three looked-up texts, with the style name after the first and
// the offending line after the second. Without a log the warning is dropped, but the reader's
// result is the same.
void WarnLine(IKyLogSink* log, const std::string& styleName, const std::string& line) {
  if (!log) return;
  const std::string key(kInvalidLine);
  WideString text = GetLogText("BasicScreenObj", key + ":1");
  text += UTF8ToWide(styleName);
  text += GetLogText("BasicScreenObj", key + ":2");
  text += UTF8ToWide(line);
  text += GetLogText("BasicScreenObj", key + ":3");
  log->AddLine(text, false);
}

}  // namespace

std::vector<std::string> TScreenObjectStyle::WriteColorMapSubData(char delimiter, int indent) const {
  std::vector<std::string> lines;
  const TScalarColorMap& map = ColorMap();
  // An empty map yields no lines at all, not even the enclosing tags.
  if (map.Count() == 0) return lines;
  // A negative indent counts as 0, because converted to size_t it would become a huge length. With
  // an indent of 2 the tags start after two spaces and the rows after four.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string d(1, delimiter);
  lines.push_back(pad + "<SUBDATA " + std::string(kColorMapKind) + ">");
  lines.push_back(pad + "  // Percentage Scalar Color");
  // Rows are written from the last point to the first, each as percent, scalar and colour, the
  // order in which ReadColorMapSubData takes them.
  for (auto it = map.Points().rbegin(); it != map.Points().rend(); ++it)
    lines.push_back(pad + "  " + FormatSingleRoundTripInWidth(it->Percent, 8) + d +
                    FormatSingleRoundTripInWidth(it->Scalar, 8) + d + std::to_string(it->Color()));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Replaces the points with those of the block and reads up to its end line even after an error, so
// the source is left behind the block. The two kinds of bad row differ: a wrong number of values
// is logged and skipped with the result still true, whereas a value that is not a number makes the
// result false and ends the use of further rows. Points added before that remain.
bool TScreenObjectStyle::ReadColorMapSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  TScalarColorMap& map = ColorMap();
  bool cleared = false;
  bool ok = true;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) break;
    if (!ok) continue;  // after a bad line the rest of the block is passed over
    const auto entries = KyParseDelimitedValues(TKyObject::StaticClass(), line, delimiter);
    if (!entries || entries->size() != 3) {
      WarnLine(log, Name, line);
      continue;
    }
    const std::optional<double> value = WholeTextToReal(TrimCopy((*entries)[0]));
    const std::optional<double> scalar = WholeTextToReal(TrimCopy((*entries)[1]));
    const std::optional<std::int32_t> color = WholeTextToInt(TrimCopy((*entries)[2]));
    if (!value || !scalar || !color) {
      WarnLine(log, Name, line);
      ok = false;
      continue;
    }
    // The old points are dropped only when the first good row arrives, so a block without one
    // leaves the map's points in place.
    if (!cleared) {
      map.Clear();
      cleared = true;
    }
    // The arguments run opposite to the row: 85, 1.5, 255 in the text becomes colour 255, scalar
    // 1.5, percent 85.
    map.AddScalarPoint(*color, static_cast<float>(*scalar), static_cast<float>(*value));
  }
  map.FinishPoints();
  return ok;
}

// ---- Vector ----

int CompareStyleNames(const TScreenObjectStyle& a, const TScreenObjectStyle& b) {
  // Uses the same UpperTrim key as FindByName. The two must stay alike, because the search is only
  // right in a list sorted by its own key.
  const std::string x = UpperTrim(a.GetName());
  const std::string y = UpperTrim(b.GetName());
  return x > y ? 1 : (x == y ? 0 : -1);
}

// Positions start at 1, so 0 and Count() + 1 both answer null.
TScreenObjectStyle* TScreenObjectStyleVector::GetStyle(int index) const {
  return index >= 1 && index <= Count() ? items_[static_cast<std::size_t>(index - 1)].get() : nullptr;
}

// Stops at the first name not below the one sought, so the list must be sorted. On a miss,
// position is where the name belongs: with A and C held, B gives 2 and D gives 3; an empty list
// gives 1.
TScreenObjectStyle* TScreenObjectStyleVector::FindByName(std::string_view name, int& position) const {
  const std::string sought = UpperTrim(name);
  position = 1;
  while (position <= Count() && UpperTrim(GetStyle(position)->GetName()) < sought) ++position;
  if (position <= Count() && UpperTrim(GetStyle(position)->GetName()) == sought) return GetStyle(position);
  return nullptr;
}

TScreenObjectStyle* TScreenObjectStyleVector::GetDefaultStyle() {
  int position = 0;
  if (TScreenObjectStyle* style = FindByName(KyDefaultStyleName, position)) return style;
  // Inserted where the search stopped, so that the next search finds it.
  return Insert(position, CreateStyle(KyDefaultStyleName, true));
}

// Goes by the DefaultStyle flag, not by the name as GetDefaultStyle does, and answers null instead
// of creating a style.
TScreenObjectStyle* TScreenObjectStyleVector::FindFirstDefault() const {
  for (const auto& style : items_)
    if (style->DefaultStyle) return style.get();
  return nullptr;
}

bool TScreenObjectStyleVector::IsSorted() const {
  // Neighbours with equal names count as sorted, and so does a list with fewer than two styles.
  for (int i = 2; i <= Count(); ++i)
    if (CompareStyleNames(*GetStyle(i), *GetStyle(i - 1)) < 0) return false;
  return true;
}

void TScreenObjectStyleVector::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareStyleNames(*a, *b) < 0; });
}

// Clamps the position to the valid range but checks neither order nor duplicates; callers pass the
// position that FindByName gave.
TScreenObjectStyle* TScreenObjectStyleVector::Insert(int position, std::unique_ptr<TScreenObjectStyle> style) {
  if (!style) return nullptr;
  position = std::clamp(position, 1, Count() + 1);
  // The plain pointer is taken before the move, which leaves style empty.
  TScreenObjectStyle* raw = style.get();
  items_.insert(items_.begin() + (position - 1), std::move(style));
  return raw;
}

TScreenObjectStyle* TScreenObjectStyleVector::Add(std::unique_ptr<TScreenObjectStyle> style) {
  if (!style) return nullptr;
  int position = 0;
  // When the name is already held, the style passed in is destroyed on return, so the caller must
  // not go on using a pointer to it.
  if (FindByName(style->GetName(), position)) return nullptr;
  return Insert(position, std::move(style));
}

void TScreenObjectStyleVector::RemoveReplacedStyles() {
  for (auto it = items_.begin(); it != items_.end();) {
    if ((*it)->ReplacementStyle) {
      // Moved to replaced_ instead of destroyed, so pointers to the style, such as another style's
      // ReplacementStyle, stay valid.
      replaced_.push_back(std::move(*it));
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

// Follows each chain to its end, so that with A replaced by B and B by C the objects of A go
// straight to C. The styles are taken out only after the loop, since erasing from items_ would
// invalidate the iteration.
void TScreenObjectStyleVector::ApplyReplacements(const TStyleSwitch& switchObjects) {
  for (const auto& style : items_) {
    TScreenObjectStyle* target = style->ReplacementStyle;
    if (!target) continue;
    std::vector<const TScreenObjectStyle*> seen = {style.get()};
    TScreenObjectStyle* last = target;
    // The list of visited styles ends the walk when replacements form a ring.
    while (last->ReplacementStyle && std::find(seen.begin(), seen.end(), last) == seen.end()) {
      seen.push_back(last);
      last = last->ReplacementStyle;
    }
    // A ring has no final style, so the direct replacement stays the target: with A to B and B to
    // A, the target for A is B. A style that names itself causes no switch.
    if (!last->ReplacementStyle) target = last;
    if (switchObjects && target != style.get()) switchObjects(*style, *target);
  }
  RemoveReplacedStyles();
}

std::unique_ptr<TScreenObjectStyle> TScreenObjectStyleVector::CreateStyle(std::string_view name, bool isDefault) const {
  return std::make_unique<TScreenObjectStyle>(name, isDefault);
}

std::unique_ptr<TScreenObjectStyle> TScreenObjectStyleVector::CreateStyleFromStream(TOnelineReader& reader,
                                                                                    std::int32_t versionCode,
                                                                                    int fileVersion) const {
  // The empty name and the false flag are placeholders; reading the record sets both.
  std::unique_ptr<TScreenObjectStyle> style = CreateStyle("", false);
  style->ReadFromStream(reader, versionCode, fileVersion);
  return style;
}

// Styles already held are kept and win over a record of the same name. When the reader fails, the
// styles completed before that remain, and the default style is still ensured at the end.
void TScreenObjectStyleVector::ReadFromStream(TOnelineReader& reader, std::int32_t versionCode, int fileVersion) {
  reader.Byte();  // reserved
  reader.Byte();  // colour-map record version: the styles read theirs at a fixed version
  const std::int32_t count = reader.Int32();
  // A style record holds at least its fixed fields and an empty colour map.
  if (reader.CheckCount(count, 80, "screen object styles")) {
    for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
      std::unique_ptr<TScreenObjectStyle> style = CreateStyleFromStream(reader, versionCode, fileVersion);
      if (reader.Failed()) break;
      Add(std::move(style));  // in name order; a name already held is dropped
    }
  }
  Sort();
  GetDefaultStyle();
}

void TScreenObjectStyleVector::WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const {
  // These two bytes are the ones that ReadFromStream skips before it reads the count.
  writer.Byte(0);
  writer.Byte(static_cast<std::uint8_t>(kColorMapRecordVersion));
  writer.Int32(Count());
  for (const auto& style : items_) style->WriteToStream(writer, formatIndex, fileVersion);
}

}  // namespace ky
