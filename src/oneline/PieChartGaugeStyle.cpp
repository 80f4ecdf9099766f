/*
 * Holds the gauge settings of a pie chart style, stores them as a block behind the base style's
 * record, and manages the list of such styles. The block's layout depends on the format: older
 * ones pack the fill settings into one code and repeat border and font values at the end.
 * WriteToStream and ReadGaugeBlock must agree field by field, since nothing in the block marks
 * where a field starts. The list creates styles from a stream, supplies the default ones and swaps
 * deleted styles for a default.
 */
#include "oneline/PieChartGaugeStyle.h"

#include <algorithm>

#include "oneline/OnelineRecord.h"
#include "oneline/ScreenObjectStyleBits.h"

namespace ky {

TKyPieChartGaugeStyle::TKyPieChartGaugeStyle(std::string_view name, bool isDefault)
    : TScreenObjectStyle(name, isDefault) {
  SetGaugeDefaults();
}

TKyPieChartGaugeStyle::TKyPieChartGaugeStyle(std::string_view name, const TKyPieChartGaugeStyle* source)
    : TScreenObjectStyle(name, false, source) {
  // Defaults come first so that a null source still leaves every gauge setting filled. SetDefaults
  // would be wrong here, as it also resets the base part after the base constructor has been given
  // the source. A new gauge setting needs a line in the copy list below as well as in
  // SetGaugeDefaults.
  SetGaugeDefaults();
  if (!source) return;
  GaugeUseFixedWidthSizeRatio = source->GaugeUseFixedWidthSizeRatio;
  GaugeFixedWidthSizeRatio = source->GaugeFixedWidthSizeRatio;
  GaugeShowLabels = source->GaugeShowLabels;
  GaugeShowLabelUnits = source->GaugeShowLabelUnits;
  GaugeTotalDigits = source->GaugeTotalDigits;
  GaugeDigitsROD = source->GaugeDigitsROD;
  GaugePercentOverHangTop = source->GaugePercentOverHangTop;
  GaugePercentOverHangBottom = source->GaugePercentOverHangBottom;
  GaugeFillOption = source->GaugeFillOption;
  GaugeUseAbsPercent = source->GaugeUseAbsPercent;
  GaugeIgnoreDeadband = source->GaugeIgnoreDeadband;
  GaugeOverrideLowLimitWithZero = source->GaugeOverrideLowLimitWithZero;
  GaugeShowValue = source->GaugeShowValue;
  GaugeSuppressValue = source->GaugeSuppressValue;
  GaugeShowValueType = source->GaugeShowValueType;
}

void TKyPieChartGaugeStyle::SetDefaults() {
  TScreenObjectStyle::SetDefaults();
  SetGaugeDefaults();
}

void TKyPieChartGaugeStyle::SetGaugeDefaults() {
  GaugeUseFixedWidthSizeRatio = true;
  GaugeFixedWidthSizeRatio = 0.25f;
  GaugeShowLabels = true;
  GaugeShowLabelUnits = true;
  GaugeTotalDigits = 8;
  GaugeDigitsROD = 2;
  GaugePercentOverHangTop = 0.1f;
  GaugePercentOverHangBottom = 0.1f;
  GaugeFillOption = 0;
  GaugeUseAbsPercent = false;
  GaugeIgnoreDeadband = false;
  GaugeOverrideLowLimitWithZero = false;
  GaugeShowValue = 0;
  GaugeSuppressValue = false;
  GaugeShowValueType = false;
}

// ---- Record ----

namespace {

// Records below this index have no gauge block: the writer adds nothing and the reader consumes
// nothing.
constexpr int kGaugeBlockFormatIndex = 65;
constexpr int kOldFontFormatIndex = 67;  // the last index whose gauge block carries the font
constexpr int kFillFlagsFormatIndex = 80;
using style_record::Bit;
using style_record::HasBit;
using style_record::kFallbackFileVersion;

// The fill code of records older than the fill flags carries the four fill settings.
std::uint8_t OldFillCode(const TKyPieChartGaugeStyle& s) {
  // Ignoring the deadband takes precedence over the option and the absolute switch, giving 4 or 5.
  // Otherwise options 0 and 1 combine with the switch into 0 to 3: option 1 with absolute percent
  // gives 2 * 1 + 1 = 3.
  if (s.GaugeIgnoreDeadband) return s.GaugeOverrideLowLimitWithZero ? 4 : 5;
  if (s.GaugeFillOption > 1) return s.GaugeFillOption;
  return static_cast<std::uint8_t>(2 * s.GaugeFillOption + (s.GaugeUseAbsPercent ? 1 : 0));
}

void DecodeOldFillCode(TKyPieChartGaugeStyle& s, std::uint8_t code) {
  struct TFill {
    std::uint8_t Option;
    bool Abs, Ignore, Override;
  };
  // The position in the table is the code: 3 means option 1 with absolute percent. Codes 4 and 5
  // always come back as option 1 with absolute percent on. A code past the table, such as 7,
  // becomes the option itself with the three switches off.
  static constexpr TFill kCodes[] = {{0, false, false, false}, {0, true, false, false}, {1, false, false, false},
                                     {1, true, false, false},  {1, true, true, true},   {1, true, true, false}};
  const TFill f = code < std::size(kCodes) ? kCodes[code] : TFill{code, false, false, false};
  s.GaugeFillOption = f.Option;
  s.GaugeUseAbsPercent = f.Abs;
  s.GaugeIgnoreDeadband = f.Ignore;
  s.GaugeOverrideLowLimitWithZero = f.Override;
}

}  // namespace

void TKyPieChartGaugeStyle::WriteToStream(TOnelineWriter& writer, int formatIndex, int fileVersion) const {
  TScreenObjectStyle::WriteToStream(writer, formatIndex, fileVersion);
  // From the fallback file version on, the block's layout is fixed to one format index whatever
  // the caller passes. ReadGaugeBlock makes the same choice, and both must change together.
  const int index = fileVersion >= kFallbackFileVersion ? KyStyleFallbackFormatIndex : formatIndex;
  if (index < kGaugeBlockFormatIndex) return;
  // Bit 3 is always set; it tells the reader that the width ratio and a fill byte follow.
  // GaugeShowValue is split over bits 5 and 6, so the value 2 sets bit 6 alone and only 0 to 3 can
  // be stored.
  writer.Byte(static_cast<std::uint8_t>(Bit(GaugeShowLabels, 1) | Bit(GaugeShowLabelUnits, 2) | Bit(true, 3) |
                                        Bit(GaugeUseFixedWidthSizeRatio, 4) | Bit((GaugeShowValue & 1) != 0, 5) |
                                        Bit((GaugeShowValue & 2) != 0, 6) | Bit(GaugeSuppressValue, 7) |
                                        Bit(GaugeShowValueType, 8)));
  writer.Byte(GaugeTotalDigits);
  writer.Byte(GaugeDigitsROD);
  writer.Single(GaugePercentOverHangTop);
  writer.Single(GaugePercentOverHangBottom);
  writer.Single(GaugeFixedWidthSizeRatio);
  if (index >= kFillFlagsFormatIndex) {
    writer.Byte(GaugeFillOption);
    writer.Byte(static_cast<std::uint8_t>(Bit(GaugeUseAbsPercent, 1) | Bit(GaugeIgnoreDeadband, 2) |
                                          Bit(GaugeOverrideLowLimitWithZero, 3)));
  } else {
    writer.Byte(OldFillCode(*this));
  }
  // The font size is stored divided by 50, so 100 goes out as 2.0 and the reader multiplies it
  // back.
  if (index <= kOldFontFormatIndex) {
    writer.Int32(BorderColor);
    writer.Int32(BorderWidth);
    writer.Int32(FontColor);
    writer.Single(RelativeFontSize / 50.0f);
  }
}

void TKyPieChartGaugeStyle::ReadGaugeBlock(TOnelineReader& reader, std::int32_t versionCode, int fileVersion) {
  // Reading compares version codes rather than format indices, so each limit is first translated
  // by OnelineVersionByIndex.
  const std::int32_t code =
      fileVersion >= kFallbackFileVersion ? OnelineVersionByIndex(KyStyleFallbackFormatIndex) : versionCode;
  // Leaves the settings as they were, which for a style fresh from CreateStyleFromStream means the
  // defaults.
  if (code < OnelineVersionByIndex(kGaugeBlockFormatIndex)) return;
  const std::uint8_t flags = reader.Byte();
  GaugeShowLabels = HasBit(flags, 1);
  GaugeShowLabelUnits = HasBit(flags, 2);
  GaugeUseFixedWidthSizeRatio = HasBit(flags, 4);
  GaugeShowValue = static_cast<std::uint8_t>((HasBit(flags, 5) ? 1 : 0) | (HasBit(flags, 6) ? 2 : 0));
  GaugeSuppressValue = HasBit(flags, 7);
  GaugeShowValueType = HasBit(flags, 8);
  GaugeTotalDigits = reader.Byte();
  GaugeDigitsROD = reader.Byte();
  GaugePercentOverHangTop = reader.Single();
  GaugePercentOverHangBottom = reader.Single();
  // Shared by both branches below, because the switches follow the fill byte when there is one and
  // otherwise come straight after the overhangs.
  const auto readFillFlags = [&] {
    const std::uint8_t more = reader.Byte();
    GaugeUseAbsPercent = HasBit(more, 1);
    GaugeIgnoreDeadband = HasBit(more, 2);
    GaugeOverrideLowLimitWithZero = HasBit(more, 3);
  };
  // Without bit 3 the record has neither ratio nor fill byte, so both settings keep their values;
  // reading them anyway would shift everything that follows.
  if (HasBit(flags, 3)) {
    GaugeFixedWidthSizeRatio = reader.Single();
    const std::uint8_t fill = reader.Byte();
    if (code >= OnelineVersionByIndex(kFillFlagsFormatIndex)) {
      GaugeFillOption = fill;
      readFillFlags();
    } else {
      DecodeOldFillCode(*this, fill);
    }
  } else if (code >= OnelineVersionByIndex(kFillFlagsFormatIndex)) {
    readFillFlags();
  }
  // Testing against the index after the last one with font fields means that a version code lying
  // between the two still counts as having them.
  if (code < OnelineVersionByIndex(kOldFontFormatIndex + 1)) {
    BorderColor = reader.Int32();
    BorderWidth = reader.Int32();
    FontColor = reader.Int32();
    RelativeFontSize = reader.Single() * 50.0f;
  }
}

// ---- The list ----

std::unique_ptr<TScreenObjectStyle> TKyPieChartGaugeStyleVector::CreateStyleFromStream(TOnelineReader& reader,
                                                                                      std::int32_t versionCode,
                                                                                      int fileVersion) const {
  auto style = std::make_unique<TKyPieChartGaugeStyle>("", false);
  // The base record precedes the gauge block in the stream, so these two calls cannot change
  // places.
  style->ReadFromStream(reader, versionCode, fileVersion);
  style->ReadGaugeBlock(reader, versionCode, fileVersion);
  return style;
}

TKyPieChartGaugeStyle* TKyPieChartGaugeStyleVector::EnsureDefaultStyles() {
  TKyPieChartGaugeStyle* last = nullptr;
  for (std::string_view name : {KyDefaultGenStyleName, KyDefaultSwitchedShuntStyleName, KyDefaultLTCStyleName}) {
    // A style already present under the name is kept, so repeated calls add only what is missing.
    // The result is the style for the last name in the list.
    last = FindPieStyle(name);
    if (!last) last = static_cast<TKyPieChartGaugeStyle*>(Add(CreateStyle(name, true)));
  }
  return last;
}

int DeletePieChartGaugeStyles(TKyPieChartGaugeStyleVector& styles, const std::vector<TScreenObjectStyle*>& selected,
                              const TStyleDeleteQuestions& questions,
                              const TScreenObjectStyleVector::TStyleSwitch& switchObjects) {
  if (selected.empty()) return 0;
  // The selection may hold null entries and default styles; neither counts as deletable.
  const int deletable = static_cast<int>(
      std::count_if(selected.begin(), selected.end(), [](const TScreenObjectStyle* s) { return s && !s->DefaultStyle; }));
  if (deletable == 0) {
    if (questions.Refuse) questions.Refuse();
    return 0;
  }
  // Two different questions: with three styles selected and one of them a default, Confirm is
  // asked about 2; with none a default, ConfirmAll is asked about 3. A question that is not set
  // counts as agreed.
  if (deletable == static_cast<int>(selected.size())) {
    if (questions.ConfirmAll && !questions.ConfirmAll(deletable)) return 0;
  } else if (questions.Confirm && !questions.Confirm(deletable)) {
    return 0;
  }
  // The replacement is settled before anything is marked. The loop then only notes it on each
  // style to go, leaving defaults alone, and ApplyReplacements acts on those marks.
  TScreenObjectStyle* replacement = styles.FindFirstDefault();
  if (!replacement) replacement = styles.EnsureDefaultStyles();
  for (TScreenObjectStyle* s : selected)
    if (s && !s->DefaultStyle) s->ReplacementStyle = replacement;
  styles.ApplyReplacements(switchObjects);
  return deletable;
}

std::unique_ptr<TScreenObjectStyle> TKyPieChartGaugeStyleVector::CreateStyle(std::string_view name,
                                                                              bool isDefault) const {
  // EnsureDefaultStyles casts what it adds to TKyPieChartGaugeStyle, so this has to keep creating
  // that type.
  return std::make_unique<TKyPieChartGaugeStyle>(name, isDefault);
}

}  // namespace ky
