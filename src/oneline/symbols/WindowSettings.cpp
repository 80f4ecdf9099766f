// The window settings record (file code 10105) and its tagged options.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/NumericHelpers.h"
#include "oneline/CustomColors.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

// Being constexpr, it lets the thresholds below be fixed at compile time and compared with a
// record's version as plain integers.
constexpr std::int32_t V(int y, int m, int d) { return OnelineVersionFromDate(y, m, d); }

// A From value is the first version that has a field, a Before value the first that no longer has
// it. The spans overlap: version 35745 has the font name, the three colour bytes and the old
// values together.
constexpr std::int32_t kCompactFrom = V(2007, 8, 22);            // 40074
constexpr std::int32_t kFilterCountFrom = V(2005, 2, 17);        // 39139
constexpr std::int32_t kOldValuesBefore = V(1996, 1, 18);        // 35761
constexpr std::int32_t kFontStyleFrom = 35681;
constexpr std::int32_t kFontFrom = V(1996, 1, 1);                // 35744
constexpr std::int32_t kRgbFrom = 35640;
constexpr std::int32_t kRgbBefore = 35753;
constexpr std::int32_t kViewFrom = 35878;
constexpr std::int32_t kViewDoublesFrom = V(2005, 2, 10);        // 39132
constexpr std::int32_t kViewCornerFrom = V(2004, 6, 22);         // 38896
constexpr std::int32_t kUnusedInt16From = 35930;
constexpr std::int32_t kKeptValueFrom = 36118;
constexpr std::int32_t kDisplayBlockFrom = V(1997, 8, 21);       // 36353
constexpr std::int32_t kGaugeStyleFrom = V(2004, 12, 14);        // 39074
constexpr std::int32_t kPieOptionsFrom = V(2004, 12, 28);        // 39088
constexpr std::int32_t kWindowByteFrom = V(2005, 4, 6);          // 39190
constexpr std::int32_t kFormattingFrom = V(2005, 2, 23);         // 39145
constexpr std::int32_t kTableNamesFrom = V(2006, 1, 10);         // 39473
constexpr std::int32_t kOptionsFrom = V(1997, 10, 7);            // 36401

// The field types a substation or generator field may show.
constexpr std::int32_t kHighestFieldType = 3335;

// The map is built on first use, so a reader can be registered from another file's static
// initialization without depending on the order of the files.
std::map<TKyWindowBlock, TKyWindowBlockReader>& BlockReaders() {
  static std::map<TKyWindowBlock, TKyWindowBlockReader> readers;
  return readers;
}

TKyPieOptionsExchange& PieExchange() {
  static TKyPieOptionsExchange exchange;
  return exchange;
}

// Runs the block's reader and keeps the bytes it consumed.
void ReadKeptBlock(TOnelineReader& reader, TKyFormGeneric& window, TKyWindowBlock block, TKyKeptBlock& kept,
                   std::int32_t version, std::int32_t count, std::int16_t code) {
  // Cleared first, so that a failed or impossible read cannot leave the bytes of an earlier record
  // behind.
  kept = TKyKeptBlock{};
  const auto it = BlockReaders().find(block);
  // The block's length is not stored, so without a reader there is no way to skip it and reach the
  // fields that follow. The whole record therefore fails here.
  if (it == BlockReaders().end() || !it->second) {
    reader.Fail(std::string("The window settings record holds ") + WindowBlockName(block) +
                " that this program cannot read");
    return;
  }
  TKyStream& stream = reader.Stream();
  const std::int64_t start = stream.Position();
  it->second(reader, window, version, count, code);
  if (reader.Failed()) return;
  // The block's extent is known only after its reader has run. With a start of 200 and an end of
  // 260, the stream goes back to 200, 60 raw bytes are copied, and the position returns to 260 for
  // the next field.
  const std::int64_t end = stream.Position();
  kept.Present = true;
  kept.Bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, end - start)));
  stream.SetPosition(start);
  if (!kept.Bytes.empty() && !stream.ReadExact(kept.Bytes.data(), kept.Bytes.size()))
    reader.Fail(std::string("The bytes of ") + WindowBlockName(block) + " cannot be read again");
  stream.SetPosition(end);
}

// The value types of the tagged options.
enum class TOptionType { Byte, Int16, Int32, Single, Double, Four, Text };

// Text has no fixed size and gives 0 here; ReadValueBytes handles it before it asks for a size.
std::size_t TypeSize(TOptionType type) {
  switch (type) {
    case TOptionType::Byte:
      return 1;
    case TOptionType::Int16:
      return 2;
    case TOptionType::Int32:
    case TOptionType::Single:
    case TOptionType::Four:
      return 4;
    case TOptionType::Double:
      return 8;
    case TOptionType::Text:
      return 0;
  }
  return 0;
}

// Both ends are inclusive, and a row for a single code has equal ends. The type tells how many
// bytes to consume, even for a code whose value is dropped.
struct TOptionRange {
  std::int16_t Low;
  std::int16_t High;
  TOptionType Type;
  // Read and dropped.
  bool Dropped;
};

// Every code of the tagged list but the records (1150, 1200, 6635, 6654, the 3D view's).
const std::vector<TOptionRange>& OptionRanges() {
  using T = TOptionType;
  // The rows do not overlap, so their order does not affect a lookup. Codes in the gaps, such as
  // 6613 to 6617, have no row and make the reading of the list fail.
  static const std::vector<TOptionRange> ranges{
      {1000, 1000, T::Single, false}, {1005, 1005, T::Single, false}, {1010, 1010, T::Single, false},
      {1015, 1015, T::Int32, false},  {1018, 1018, T::Int32, false},  {1020, 1020, T::Single, false},
      {1030, 1030, T::Single, false}, {1035, 1035, T::Int32, false},  {1040, 1040, T::Single, false},
      {1050, 1050, T::Int16, false},  {1060, 1060, T::Byte, false},   {1080, 1080, T::Byte, true},
      {1090, 1090, T::Int16, false},  {1100, 1100, T::Single, false}, {1110, 1110, T::Int16, false},
      {1120, 1120, T::Byte, false},   {1130, 1130, T::Single, false}, {1140, 1140, T::Single, false},
      {3501, 3509, T::Double, true},  {3520, 3520, T::Double, true},  {3525, 3525, T::Double, true},
      {3545, 3545, T::Double, true},  {3515, 3515, T::Byte, true},    {3530, 3530, T::Byte, true},
      {3540, 3540, T::Byte, true},    {3560, 3560, T::Byte, true},    {3575, 3575, T::Byte, true},
      {3589, 3589, T::Byte, true},    {3600, 3600, T::Byte, true},    {3800, 3800, T::Byte, true},
      {3550, 3550, T::Int32, true},   {3555, 3555, T::Int32, true},   {3570, 3570, T::Int32, true},
      {3572, 3572, T::Int32, true},   {3585, 3585, T::Int32, true},   {3587, 3587, T::Int32, true},
      {3565, 3565, T::Four, true},    {3580, 3581, T::Four, true},    {4500, 4500, T::Byte, false},
      {4510, 4510, T::Byte, false},   {6000, 6004, T::Single, false}, {6005, 6005, T::Int32, true},
      {6006, 6027, T::Single, false}, {6028, 6199, T::Four, true},    {6200, 6203, T::Int16, false},
      {6204, 6399, T::Int16, true},   {6400, 6440, T::Int32, false},  {6441, 6599, T::Int32, true},
      {6600, 6612, T::Byte, false},   {6618, 6634, T::Byte, false},   {6636, 6653, T::Byte, false},
      {6655, 6656, T::Byte, false},   {6657, 6799, T::Byte, true},    {6800, 6831, T::Byte, false},
      {6832, 6999, T::Byte, true},    {7001, 7012, T::Text, false},   {7013, 7199, T::Text, true},
      {7400, 7599, T::Int32, true},   {7600, 7799, T::Int16, true},   {7800, 7999, T::Int32, true},
      {8000, 8399, T::Byte, true},    {8400, 8599, T::Text, true},    {8600, 8799, T::Double, true},
      {17000, 17000, T::Text, false}, {17201, 17201, T::Double, false},
  };
  return ranges;
}

// A null result means different things to the two callers: the reader has to give up because the
// value's size is unknown, while the writer just leaves the option out.
const TOptionRange* FindRange(std::int16_t code) {
  for (const TOptionRange& r : OptionRanges())
    if (code >= r.Low && code <= r.High) return &r;
  return nullptr;
}

// 17000 and 17201 lie between these spans because they are plain options with rows of their own in
// the table.
bool IsThreeDViewCode(std::int16_t code) {
  return (code >= 14000 && code <= 16999) || (code >= 17001 && code <= 17199) || (code >= 17202 && code <= 17399);
}

// The value's bytes as the stream holds them.
std::string ReadValueBytes(TOnelineReader& reader, TOptionType type) {
  // The length goes in front of the characters as two bytes, so a text of three characters is kept
  // as five bytes. The writer can then put out any option's bytes without knowing its type.
  if (type == TOptionType::Text) {
    const std::string text = reader.ShortString();
    std::string bytes;
    const auto n = static_cast<std::int16_t>(text.size());
    bytes.assign(reinterpret_cast<const char*>(&n), sizeof n);
    bytes += text;
    return bytes;
  }
  // A failure in the middle is not tested here; the caller checks the reader before it uses the
  // bytes.
  std::string bytes(TypeSize(type), '\0');
  for (char& b : bytes) b = static_cast<char>(reader.Byte());
  return bytes;
}

}  // namespace

// Has to be called before a window with such a block is read. An empty function removes the entry,
// which puts the block back among those that cannot be read.
void SetWindowBlockReader(TKyWindowBlock block, TKyWindowBlockReader reader) {
  if (reader)
    BlockReaders()[block] = std::move(reader);
  else
    BlockReaders().erase(block);
}

// Replaces both hooks together. A hook left empty is skipped when its moment comes.
void SetPieOptionsExchange(TKyPieOptionsExchange exchange) { PieExchange() = std::move(exchange); }

void TKyFormGeneric::PieOptionsAfterRead(std::int32_t version) {
  if (PieExchange().AfterRead) PieExchange().AfterRead(*this, version);
}

void TKyFormGeneric::PieOptionsBeforeWrite() {
  if (PieExchange().BeforeWrite) PieExchange().BeforeWrite(*this);
}

// The names carry their article because they are placed in the middle of failure messages. They
// are literals, so the pointer stays valid.
const char* WindowBlockName(TKyWindowBlock block) {
  switch (block) {
    case TKyWindowBlock::Filter:
      return "a filter and condition block";
    case TKyWindowBlock::Contour:
      return "a contour options block";
    case TKyWindowBlock::PieChartOptions:
      return "a pie chart options block";
    case TKyWindowBlock::SavedViews:
      return "a saved views block";
    case TKyWindowBlock::GeoViewStyles:
      return "a geographic data view styles block";
    case TKyWindowBlock::ThreeDViewOption:
      return "a 3D view option";
  }
  return "a block";
}

// Reads the fields strictly in file order. The record has no length and no field marks before the
// option list, so each version test must consume exactly what that version holds; one byte too
// many or too few shifts everything after it. WriteWindowSettings has to keep the same order.
bool TKyFormGeneric::ReadWindowSettings(TOnelineReader& reader, bool flag) {
  // Starting values for settings that the option list may leave out; a code found there later
  // replaces them.
  Options.SetBool(6605, false);
  Options.SetByte(6831, 0);
  TurnRotors = true;
  reader.Int32();
  reader.Int32();
  reader.Int16();
  const std::int32_t background = reader.Int32();
  // The low 24 bits are the colour and the high byte is forced to 2: a stored 0x00FF8000 becomes
  // 0x02FF8000. The writer masks the high byte off again.
  BackgroundColor = (background & 0xFFFFFF) | 0x02000000;
  reader.Int16();
  const std::int32_t v = reader.Int32();
  if (reader.Failed()) return false;
  RecordVersion = v;
  // A record newer than this program returns false before any field that depends on the version is
  // read.
  if (v > KyOnelineCurrentVersionCode) return false;

  // The version test stands first so that the byte is consumed only where it exists. A compact
  // record leaves out the contour and pie chart option blocks.
  const bool compact = v >= kCompactFrom && reader.Byte() != 0;
  FilterBlock = TKyKeptBlock{};
  const std::int32_t filterCount = v >= kFilterCountFrom ? reader.Int32() : 0;
  FilterBlockCount = filterCount;
  // From kCompactFrom on a flag tells whether the filter block follows. Between kFilterCountFrom
  // and kCompactFrom there is no flag and the block is taken as present; before that there is
  // none.
  const std::int16_t filterPresent = v >= kCompactFrom ? reader.Int16() : (v >= kFilterCountFrom ? 1 : 0);
  if (reader.Failed()) return false;
  if (filterPresent != 0) {
    ReadKeptBlock(reader, *this, TKyWindowBlock::Filter, FilterBlock, v, filterCount, 0);
    if (reader.Failed()) return false;
  }
  BaseFontHeight = reader.Int16();
  if (v < kOldValuesBefore) {
    reader.Int16();
    reader.Int16();
    reader.Byte();
  }
  reader.Byte();
  SnapToGrid = reader.Byte() != 0;
  const std::int16_t xs = reader.Int16();
  const std::int16_t ys = reader.Int16();
  // The record holds the reciprocal as whole percents: 50 gives a scale of 2. The lower bound of 1
  // keeps a zero or negative value from dividing by zero or turning the scale negative.
  XScale = 100.0 / std::max<std::int16_t>(xs, 1);
  YScale = 100.0 / std::max<std::int16_t>(ys, 1);
  DesignScreenHeight = reader.Int16();
  // These versions carry the colour as separate bytes, which replace the value read at the start.
  // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x020080FF.
  if (v >= kRgbFrom && v < kRgbBefore) {
    const std::uint8_t r = reader.Byte();
    const std::uint8_t g = reader.Byte();
    const std::uint8_t b = reader.Byte();
    BackgroundColor = 0x02000000 | (b << 16) | (g << 8) | r;
  } else if (v < kRgbFrom) {
    BackgroundColor = 0x00FFFF;
  }
  DefaultFontStyle = v >= kFontStyleFrom ? reader.Byte() : 0;
  if (v >= kFontFrom) {
    DefaultFontName = reader.FixedShortString(31, "The default font name of the window settings record");
    if (reader.Failed()) return false;
    DefaultFontColor = reader.Int32();
  } else {
    DefaultFontName = "Courier New";
    DefaultFontColor = 0;
  }
  if (v >= kViewFrom) {
    double zoom = 0, left = 0, top = 0;
    if (v < kViewDoublesFrom) {
      zoom = reader.Single();
      left = reader.Single();
      top = reader.Single();
    } else {
      zoom = reader.Double();
      left = reader.Double();
      top = reader.Double();
    }
    if (reader.Failed()) return false;
    // A centre with top 40 is first scaled to 30 and then turned into a corner. The conversion
    // needs a usable zoom, so a stored zoom of zero or less is replaced by the window's current
    // one.
    if (v < kViewCornerFrom) {
      // Older records stored the view's centre (before the vertical stretch).
      top *= 0.75;
      double l = left, t = top;
      ViewCornerForZoom(left, top, zoom > 0 ? zoom : Zoom, l, t);
      left = l;
      top = t;
    }
    // The writer puts out these stored values. A zoom of zero or less is therefore kept here
    // although it is not applied to the window.
    StoredZoom = zoom;
    StoredLeft = left;
    StoredTop = top;
    if (zoom > 0) SetZoom(false, false, zoom, false);
    ScrollTopLeftTo(false, left, top);
  } else {
    StoredZoom = 1.0;
    StoredLeft = 0;
    StoredTop = 100;
  }
  if (v >= kUnusedInt16From) reader.Int16();
  // Carried through unchanged: nothing here interprets the value, and the writer puts it back in
  // the same place.
  KeptRecordValue = v >= kKeptValueFrom ? reader.Int32() : 0;
  if (v >= kDisplayBlockFrom) {
    // Values above 1 are brought down to 1; negative ones pass unchanged.
    Display.ShowAnimatedFlows = std::min<std::int16_t>(reader.Int16(), 1);
    Display.Density = reader.Single();
    Display.Size = reader.Single();
    Display.FlowParameter = reader.Byte();
    Display.Animate = reader.Byte();
    Display.SizeByFlow = reader.Byte();
    Display.MaxFlow = reader.Single();
    // The record has one maximum for both. The options 1130 and 1140, which come later in the
    // record, replace these copies with separate values.
    Display.MaxFlowBranches = Display.MaxFlow;
    Display.MaxFlowGenerators = Display.MaxFlow;
    reader.Byte();
    const std::int32_t fill = reader.Int32();
    // A negative colour means that fill colours are off, and the writer stores -1 for that state.
    // The option 6647 may still change the switch afterwards.
    if (fill < 0) {
      Display.UseFillColors = 0;
      Display.MWFillColor = 0xFFFFFF;
    } else {
      Display.UseFillColors = 1;
      Display.MWFillColor = fill;
    }
    Display.SymbolKind = reader.Int16();
    Display.VoltsInKV = reader.Byte();
    LinePieChartStyle = reader.Byte();
    if (v >= kGaugeStyleFrom) LineGaugeStyle = reader.Byte();
    Display.DisplayDetail = reader.Byte();
    if (reader.Failed()) return false;
    if (!compact) {
      ReadKeptBlock(reader, *this, TKyWindowBlock::Contour, ContourOptionsBlock, v, filterCount, 0);
      if (reader.Failed()) return false;
    }
  } else {
    // A record from before the display block takes the program's defaults, so no display setting
    // of the window's earlier state remains.
    Display = KyProgramDisplayDefaults();
    LinePieChartStyle = 3;
  }
  if (v >= kPieOptionsFrom && !compact) {
    ReadKeptBlock(reader, *this, TKyWindowBlock::PieChartOptions, PieChartOptionsBlock, v, filterCount, 0);
    if (reader.Failed()) return false;
  }
  if (v >= kWindowByteFrom) UseCaseFormats = reader.Byte() != 0;
  if (v >= kFormattingFrom) {
    // Tested from the newest threshold down, so the first match is the latest list format that the
    // record's version had reached.
    const int recordVersion = v >= V(2006, 2, 8) ? 4 : v >= V(2005, 9, 28) ? 3 : v >= V(2005, 3, 17) ? 2 : 1;
    // The display model's conditional formats; the window keeps their record.
    TKyStream& stream = reader.Stream();
    // The list is parsed into a local object just to find where it ends. The window keeps the raw
    // bytes between the two positions, and the stream is set back to the end for the next field.
    const std::int64_t start = stream.Position();
    TConditionalDynamicFormattingList list;
    list.ReadFromStream(reader, recordVersion);
    if (reader.Failed()) return false;
    const std::int64_t end = stream.Position();
    FormattingListBlock.Present = true;
    FormattingListBlock.Bytes.assign(static_cast<std::size_t>(end - start), '\0');
    stream.SetPosition(start);
    if (!FormattingListBlock.Bytes.empty())
      stream.ReadExact(FormattingListBlock.Bytes.data(), FormattingListBlock.Bytes.size());
    stream.SetPosition(end);
  }
  // Three forms by age: table names and options, options alone, or neither. In the last case the
  // one setting that ReadOptionList would derive is set here.
  if (v >= kTableNamesFrom) {
    if (!ReadTableNamesAndOptions(reader, flag, v)) return false;
  } else if (v >= kOptionsFrom) {
    if (!ReadOptionList(reader, flag, v)) return false;
  } else {
    LineOnlyMonitored = false;
  }
  if (reader.Failed()) return false;
  // Runs after the option list, so the hook sees the window with all of the record's values in
  // place.
  PieOptionsAfterRead(v);
  // For these older records the height is worked out anew and the one read is discarded. A default
  // size of 10 with a design height of 384 gives 10 * 768 / 384 = 20. A design height of zero or
  // less is left out because of the division.
  if (DesignScreenHeight > 0 && v < kViewCornerFrom)
    BaseFontHeight = static_cast<std::int16_t>(std::lround(DefaultFontSize * (768.0 / DesignScreenHeight)));
  return true;
}

// Reads pairs of an int16 code and its value until code 0. The values have no lengths, so an
// unknown code ends the reading with a failure rather than being skipped.
bool TKyFormGeneric::ReadOptionList(TOnelineReader& reader, bool flag, std::int32_t version) {
  bool sawOnlyMonitored = false;
  std::int16_t onlyMonitored = 0;
  for (;;) {
    const std::int16_t code = reader.Int16();
    if (reader.Failed()) return false;
    if (code == 0) break;
    if (!ReadWindowOption(reader, code, flag, version, PieGaugeStyles.Count()) || reader.Failed()) {
      // A value that failed has already left its own message, so the unknown code is reported only
      // when the reader holds no failure yet.
      if (!reader.Failed()) reader.Fail("The window option code " + std::to_string(code) + " is not known");
      return false;
    }
    if (code == 1050) {
      sawOnlyMonitored = true;
      onlyMonitored = Options.Int16(1050);
    }
  }
  // The flag is the lowest bit of the rounded half, with halves rounded away from zero: 1 and 2
  // give 1 and set it, 3 and 4 give 2 and clear it. Without the code 1050 the flag is off; if the
  // code is repeated, the last value counts.
  const long half = std::lround(onlyMonitored / 2.0);
  LineOnlyMonitored = sawOnlyMonitored && (half % 2) != 0;
  return true;
}

// The names of the dBase tables that the objects after the record refer to by position (an
// int16 count and the names), then the option list. Earlier builds of this program wrote a
// single 0 byte in place of the names, and their files never held tables. Records carry no
// length, so the record is read in the present form to its end first; when that fails, it
// is read again from the same place in the earlier form. When both fail, the present form's
// failure is the one reported.
bool TKyFormGeneric::ReadTableNamesAndOptions(TOnelineReader& reader, bool flag, std::int32_t version) {
  TKyStream& stream = reader.Stream();
  const std::int64_t start = stream.Position();
  // The first attempt may add table names and set options before it fails. The count and the copy
  // let the second attempt start from the same tables and options.
  const std::size_t tablesBefore = DBaseTables().size();
  const TKyWindowOptions optionsBefore = Options;
  std::string presentError;
  {
    // A reader of its own keeps a failure of this attempt out of the caller's reader. Both work on
    // the same stream, so after a success the caller goes on right behind the list.
    TOnelineReader present(stream);
    if (ReadDBaseTableNames(present) && ReadOptionList(present, flag, version)) return true;
    presentError = present.ErrorText();
  }
  DBaseTables().resize(tablesBefore);
  Options = optionsBefore;
  stream.SetPosition(start);
  {
    TOnelineReader earlier(stream);
    // The byte is read before the failure test because only the reading can show that the stream
    // has ended.
    if (earlier.Byte() == 0 && !earlier.Failed() && ReadOptionList(earlier, flag, version)) return true;
  }
  reader.Fail("The dBase table names of the window settings record cannot be read" +
              (presentError.empty() ? std::string() : ": " + presentError));
  return false;
}

// Consumes the value of one code and applies it. False means a failed read or an unknown code, and
// the caller tells them apart by the reader's state. The codes with whole records come first
// because the table has no size for them.
bool TKyFormGeneric::ReadWindowOption(TOnelineReader& reader, std::int16_t code, bool /*flag*/,
                                      std::int32_t version, int /*styleCount*/) {
  // The records among the options.
  if (code == 1150) {
    ReadKeptBlock(reader, *this, TKyWindowBlock::SavedViews, SavedViewsBlock, version, 0, code);
    return !reader.Failed();
  }
  if (code == 1200) return ProgramCustomColors().ReadFromStream(reader) && !reader.Failed();
  if (code == 6635) {
    // A zero byte means that no styles follow, and the styles the window already has stay as they
    // are.
    if (reader.Byte() != 0) {
      // The count after the record version is the case version the styles were written for.
      PieGaugeStyles.Clear();
      PieGaugeStyles.ReadFromStream(reader, version, version >= kFilterCountFrom ? FilterBlockCount : 0);
      PieGaugeStyles.GetDefaultStyle();
      PieGaugeStyles.EnsureDefaultStyles();
      PieGaugeStyles.Sort();
    }
    return !reader.Failed();
  }
  if (code == 6654) {
    if (reader.Byte() != 0)
      ReadKeptBlock(reader, *this, TKyWindowBlock::GeoViewStyles, GeoViewStylesBlock, version, 0, code);
    return !reader.Failed();
  }
  if (IsThreeDViewCode(code)) {
    // The raw bytes are filed under their code, so the writer can put the option back without
    // understanding its contents.
    TKyKeptBlock kept;
    ReadKeptBlock(reader, *this, TKyWindowBlock::ThreeDViewOption, kept, version, 0, code);
    if (!reader.Failed()) ThreeDView.Options.SetRaw(code, kept.Bytes);
    return !reader.Failed();
  }
  const TOptionRange* range = FindRange(code);
  // A code outside every row has a value of unknown size: what follows cannot be read.
  if (!range) return false;
  // The value is consumed before the dropped test; otherwise its bytes would be taken for the next
  // code.
  const std::string bytes = ReadValueBytes(reader, range->Type);
  if (reader.Failed()) return false;
  if (range->Dropped) return true;
  Options.SetRaw(code, bytes);
  // The same value is fetched in three types before the code is examined. Each case below uses
  // just the one that fits the code's type in the table.
  const std::uint8_t b = Options.Byte(code);
  const std::int32_t i = Options.Int32(code);
  const float f = Options.Single(code);
  switch (code) {
    case 1090:
      if (Options.Int16(code) < 0) Options.SetInt16(code, 0);
      break;
    case 1100:
      Display.ScaleReferencePercent = f;
      break;
    case 1130:
      Display.MaxFlowBranches = f;
      break;
    case 1140:
      Display.MaxFlowGenerators = f;
      break;
    case 4500:
      AnimationOn = b != 0;
      break;
    case 4510:
      AnimationSecondFlag = b != 0;
      break;
    // The single replaces the scale taken from whole percents, which is coarser: a scale of 0.3 is
    // stored there as 333 and comes back as about 0.3003.
    case 6003:
      XScale = f;
      break;
    case 6004:
      YScale = f;
      break;
    case 6026:
      Display.CustomQuantityDivisor = f;
      break;
    case 6027:
      GenFieldSizePercent = f;
      break;
    case 6400:
      Display.MvarFillColor = i;
      break;
    case 6401:
      Display.PTDFFillColor = i;
      break;
    case 6403:
      Display.UniformFillColor = i;
      break;
    case 6405:
      GridColor = i;
      break;
    case 6406:
    case 6407:
    case 6411:
    case 6412:
      // 3335 itself is still accepted; anything above becomes 0 in the options.
      if (i > kHighestFieldType) Options.SetInt32(code, 0);
      break;
    case 6425:
      Display.MinimumSizePixels = i;
      break;
    case 6429:
      Display.NegativePTDFFillColor = i;
      break;
    case 6434:
      Display.CustomFillColor = i;
      break;
    case 6439:
      // The range is checked on the 32-bit value before the narrowing cast, so 70000 becomes 0
      // instead of wrapping to some other type number.
      GenFieldType = static_cast<std::int16_t>(i > kHighestFieldType || i < 0 ? 0 : i);
      break;
    case 6440:
      GenFieldLocation = i;
      break;
    case 6604:
      ShowCursorReadout = b != 0;
      break;
    case 6607:
      Display.SpeedByFlow = b;
      break;
    case 6636:
      Display.KeptByte = b;
      break;
    case 6637:
      Display.OnBranches = b;
      break;
    case 6638:
      Display.OnLoads = b;
      break;
    case 6639:
      Display.OnGenerators = b;
      break;
    case 6640:
      Display.OnShunts = b;
      break;
    case 6646:
      Display.UseNegativePTDFColor = b;
      break;
    case 6647:
      Display.UseFillColors = b;
      break;
    case 6652:
      Display.KeepDensityAboveReference = b;
      break;
    case 6656:
      GenFieldFit = b != 0;
      break;
    case 6828:
      // An unknown shape and the use-default shape both become 0, since this field is itself the
      // default. The options get the same value so that the two agree.
      DefaultBreakerShape = IsBreakerShape(b) && b != KyBreakerUseDefault ? b : 0;
      Options.SetByte(code, DefaultBreakerShape);
      break;
    case 6829:
      GenFieldDigits = b;
      break;
    case 6830:
      GenFieldDecimals = b;
      break;
    default:
      break;
  }
  // The code's offset is the array index: 6012 sets element 3 of the eight.
  if (code >= 6009 && code <= 6016) SubstationFractions[static_cast<std::size_t>(code - 6009)] = f;
  // An outline colour also sets the fill colour, so a list without fill codes gets fills that
  // match the outlines.
  if (code >= 6415 && code <= 6418) {
    BreakerOutlineColors[static_cast<std::size_t>(code - 6415)] = i;
    BreakerFillColors[static_cast<std::size_t>(code - 6415)] = i;
  }
  // A fill code replaces the colour copied from the outline, provided that it comes later in the
  // list than the outline code.
  if (code >= 6430 && code <= 6433) BreakerFillColors[static_cast<std::size_t>(code - 6430)] = i;
  if (code >= 6435 && code <= 6438) ContourWindow[static_cast<std::size_t>(code - 6435)] = i;
  if (code >= 6648 && code <= 6651) BreakerUseFill[static_cast<std::size_t>(code - 6648)] = b != 0;
  return true;
}

// ---- Writing ----

namespace {

void WriteBytes(TOnelineWriter& writer, const std::string& bytes) {
  for (char c : bytes) writer.Byte(static_cast<std::uint8_t>(c));
}

// A block the format needs: its kept bytes, or a failure naming it.
void WriteNeededBlock(TOnelineWriter& writer, const TKyKeptBlock& block, TKyWindowBlock kind) {
  if (!block.Present) {
    writer.Fail(std::string("The window settings record needs ") + WindowBlockName(kind) +
                " that this window does not hold");
    return;
  }
  WriteBytes(writer, block.Bytes);
}

}  // namespace

// Mirrors ReadWindowSettings field by field for the version that the format index selects. The
// fonts, the view, the display block and the option list are written without a version test, so
// the layout fits versions from kOptionsFrom on.
void TKyFormGeneric::WriteWindowSettings(TOnelineWriter& writer, int /*settings*/, int formatIndex) {
  const std::int32_t v = OnelineVersionByIndex(formatIndex);
  // Runs before the options are copied, so that changes the hook makes to them reach the file.
  PieOptionsBeforeWrite();
  // The typed fields go back under their codes.
  TKyWindowOptions options = Options;
  // These helpers write into the local copy, so saving leaves the window's own options untouched.
  const auto single = [&](std::int16_t code, float value) { options.SetSingle(code, value); };
  const auto int32 = [&](std::int16_t code, std::int32_t value) { options.SetInt32(code, value); };
  const auto byte = [&](std::int16_t code, std::uint8_t value) { options.SetByte(code, value); };
  // The typed fields may have changed since the options were read, so they overwrite the raw
  // values here. This is the counterpart of the switch in ReadWindowOption: a code given a typed
  // field there needs a line here, or its old value would be saved.
  single(1100, Display.ScaleReferencePercent);
  single(1130, Display.MaxFlowBranches);
  single(1140, Display.MaxFlowGenerators);
  byte(4500, AnimationOn ? 1 : 0);
  byte(4510, AnimationSecondFlag ? 1 : 0);
  single(6003, static_cast<float>(XScale));
  single(6004, static_cast<float>(YScale));
  for (int i = 0; i < 8; ++i) single(static_cast<std::int16_t>(6009 + i), SubstationFractions[static_cast<std::size_t>(i)]);
  single(6026, Display.CustomQuantityDivisor);
  single(6027, GenFieldSizePercent);
  int32(6400, Display.MvarFillColor);
  int32(6401, Display.PTDFFillColor);
  int32(6403, Display.UniformFillColor);
  int32(6405, GridColor);
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    int32(static_cast<std::int16_t>(6415 + i), BreakerOutlineColors[k]);
    int32(static_cast<std::int16_t>(6430 + i), BreakerFillColors[k]);
    int32(static_cast<std::int16_t>(6435 + i), ContourWindow[k]);
    byte(static_cast<std::int16_t>(6648 + i), BreakerUseFill[k] ? 1 : 0);
  }
  int32(6425, Display.MinimumSizePixels);
  int32(6429, Display.NegativePTDFFillColor);
  int32(6434, Display.CustomFillColor);
  int32(6439, GenFieldType);
  int32(6440, GenFieldLocation);
  byte(6604, ShowCursorReadout ? 1 : 0);
  byte(6607, Display.SpeedByFlow);
  byte(6636, Display.KeptByte);
  byte(6637, Display.OnBranches);
  byte(6638, Display.OnLoads);
  byte(6639, Display.OnGenerators);
  byte(6640, Display.OnShunts);
  byte(6646, Display.UseNegativePTDFColor);
  byte(6647, Display.UseFillColors);
  byte(6652, Display.KeepDensityAboveReference);
  byte(6656, GenFieldFit ? 1 : 0);
  byte(6828, DefaultBreakerShape);
  byte(6829, GenFieldDigits);
  byte(6830, GenFieldDecimals);
  // 2 is read back as set, since its half is odd, and 0 as clear. Other bits of the value that was
  // read are not kept.
  options.SetInt16(1050, LineOnlyMonitored ? 2 : 0);

  writer.Int16(KyCodeWindowSettings);
  writer.Int32(0);
  writer.Int32(0);
  writer.Int16(0);
  writer.Int32(BackgroundColor & 0xFFFFFF);
  writer.Int16(0);
  writer.Int32(v);
  // Without the contour and pie chart option blocks the record is written compact.
  const bool compact = v >= kCompactFrom && !(ContourOptionsBlock.Present && PieChartOptionsBlock.Present);
  // Versions before the compact form have no such byte. For them compact is false, so the contour
  // block is required, as is the pie chart block where the version has one, and a missing block
  // fails the writer.
  if (v >= kCompactFrom) writer.Byte(compact ? 1 : 0);
  if (v >= kFilterCountFrom) writer.Int32(FilterBlockCount);
  if (v >= kCompactFrom) {
    writer.Int16(FilterBlock.Present ? 1 : 0);
    if (FilterBlock.Present) WriteBytes(writer, FilterBlock.Bytes);
  } else if (v >= kFilterCountFrom) {
    WriteNeededBlock(writer, FilterBlock, TKyWindowBlock::Filter);
  }
  writer.Int16(BaseFontHeight);
  writer.Byte(1);
  writer.Byte(SnapToGrid ? 1 : 0);
  // The inverse of the reading: a scale of 2 is stored as 50. A tiny scale such as 0.001 would
  // give 100000 and is held at 32767 to fit the int16, and a scale of zero or less is stored as
  // 100, which reads back as 1.
  const auto scale = [](double s) {
    return static_cast<std::int16_t>(s > 0 ? std::clamp<long>(std::lround(100.0 / s), 1, 32767) : 100);
  };
  writer.Int16(scale(XScale));
  writer.Int16(scale(YScale));
  writer.Int16(DesignScreenHeight);
  writer.Byte(DefaultFontStyle);
  writer.FixedShortString(DefaultFontName, 31);
  writer.Int32(DefaultFontColor);
  if (v < kViewDoublesFrom) {
    writer.Single(static_cast<float>(StoredZoom));
    writer.Single(static_cast<float>(StoredLeft));
    writer.Single(static_cast<float>(StoredTop));
  } else {
    writer.Double(StoredZoom);
    writer.Double(StoredLeft);
    writer.Double(StoredTop);
  }
  // The reader consumes this int16 and ignores its value, but the place must be filled to keep the
  // later fields aligned.
  writer.Int16(99);
  writer.Int32(KeptRecordValue);
  writer.Int16(Display.ShowAnimatedFlows);
  writer.Single(Display.Density);
  writer.Single(Display.Size);
  writer.Byte(Display.FlowParameter);
  writer.Byte(Display.Animate);
  writer.Byte(Display.SizeByFlow);
  writer.Single(Display.MaxFlow);
  writer.Byte(0);
  // The switch and the colour share one field, so the MW colour is not stored here while fill
  // colours are off.
  writer.Int32(Display.UseFillColors != 0 ? Display.MWFillColor : -1);
  writer.Int16(Display.SymbolKind);
  writer.Byte(Display.VoltsInKV);
  writer.Byte(LinePieChartStyle);
  if (v >= kGaugeStyleFrom) writer.Byte(LineGaugeStyle);
  writer.Byte(Display.DisplayDetail);
  if (!compact) WriteNeededBlock(writer, ContourOptionsBlock, TKyWindowBlock::Contour);
  if (v >= kPieOptionsFrom && !compact) WriteNeededBlock(writer, PieChartOptionsBlock, TKyWindowBlock::PieChartOptions);
  if (v >= kWindowByteFrom) writer.Byte(UseCaseFormats ? 1 : 0);
  if (v >= kFormattingFrom) {
    if (FormattingListBlock.Present)
      WriteBytes(writer, FormattingListBlock.Bytes);
    else
      writer.Int32(0);
  }
  if (v >= kTableNamesFrom) WriteDBaseTableNames(writer);
  // The bytes go out as kept, text with its length in front. A code without a row is left out
  // because the reader would stop at it.
  for (const auto& [code, bytes] : options.All()) {
    const TOptionRange* range = FindRange(code);
    if (!range || range->Dropped) continue;
    writer.Int16(code);
    WriteBytes(writer, bytes);
  }
  // The options with whole records have no row in the table, so the loop above cannot write them.
  // Each follows here with its own code.
  if (SavedViewsBlock.Present) {
    writer.Int16(1150);
    WriteBytes(writer, SavedViewsBlock.Bytes);
  }
  writer.Int16(6635);
  writer.Byte(1);
  // The list always holds the pies' default styles, so that a file read back is written alike.
  PieGaugeStyles.EnsureDefaultStyles();
  PieGaugeStyles.WriteToStream(writer, formatIndex, v >= kFilterCountFrom ? FilterBlockCount : 0);
  if (GeoViewStylesBlock.Present) {
    writer.Int16(6654);
    // The reader tests this byte and expects the block only when it is not zero.
    writer.Byte(1);
    WriteBytes(writer, GeoViewStylesBlock.Bytes);
  }
  for (const auto& [code, bytes] : ThreeDView.Options.All()) {
    writer.Int16(code);
    WriteBytes(writer, bytes);
  }
  // Code 0 ends the option list. Without it the reader would take whatever follows the record for
  // further options.
  writer.Int16(0);
}

}  // namespace ky
