// The case diagram's settings record (code 10105), its own tagged records and saving.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "case/PowerSystem.h"
#include "contour/Contour.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "oneline/CustomColors.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDObsoleteRecords.h"
#include "oneline/io/OnelineWindowExtras.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/SavedViews.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Writes the settings record of a case diagram, takes its options back into the window's fields,
// and runs saving and opening around it. Writing works from a format index: fixed fields come
// first, then tagged values in a set order, with tables saying which tags a format has. Window
// fields are copied into the option store before the tags are written, and reading copies them
// back the other way. Saving converts the diagram down to an older format, writes it and converts
// it up again. Opening reads the file into a trial window first, and a thread-local flag keeps
// that pass from changing the shared display option sets.
constexpr std::int32_t V(int y, int m, int d) { return OnelineVersionFromDate(y, m, d); }

// True while the trial read of OpenOnelineFile runs: the diagram's display option sets are
// read and checked but not merged into the case's sets, so a file that fails to open leaves
// them as they were; the real read merges them.
thread_local bool t_trialRead = false;

// Turns a version number back into a format index: the last index whose version is not above the
// given one. A version lying between those of indexes 57 and 58 gives 57, and one older than all
// of them gives 0.
int FormatIndexOfVersion(std::int32_t version) {
  int index = 0;
  for (int i = 0; i <= KyOnelineCurrentFormatIndex; ++i)
    if (OnelineVersionByIndex(i) <= version) index = i;
  return index;
}

enum class T { Byte, Int16, Int32, Single, Double, Text };

// The number of bytes a tag's value takes in the file. Text gives 0 because it has no fixed size:
// it is written as a short string, and the writer handles it before asking for a size.
std::size_t SizeOf(T type) {
  switch (type) {
    case T::Byte:
      return 1;
    case T::Int16:
      return 2;
    case T::Int32:
    case T::Single:
      return 4;
    case T::Double:
      return 8;
    case T::Text:
      return 0;
  }
  return 0;
}

// A tag of the list with its type and the formats it is written in (always when null).
struct TTag {
  std::int16_t Code;
  T Type;
  // The writing loops call this without testing it for null, so a tag that belongs to every format
  // names Always.
  bool (*Written)(int f);
};

bool Always(int) { return true; }
bool Below50(int f) { return f < 50; }
bool Below53(int f) { return f < 53; }
// The bounds exclude the number in the name: After0 starts at index 1 and After47 at 48, while
// Below50 ends at 49.
bool After0(int f) { return f > 0; }
bool After1(int f) { return f > 1; }
bool After15(int f) { return f > 15; }
bool After30(int f) { return f > 30; }
bool After47(int f) { return f > 47; }
bool After57(int f) { return f > 57; }
bool After59(int f) { return f > 59; }
bool After61(int f) { return f > 61; }
bool After71(int f) { return f > 71; }
bool After83(int f) { return f > 83; }

// The plain tags in the order of the record, up to the saved views; the rest follow in
// kLateTags. Tags whose writing depends on their value are decided by the writer.
const std::vector<TTag>& EarlyTags() {
  static const std::vector<TTag> tags{
      {1000, T::Single, Below50}, {1005, T::Single, Below53}, {1010, T::Single, Below50},
      {1015, T::Int32, Below50},  {1018, T::Int32, Below53},  {6404, T::Int32, Always},
      {6606, T::Byte, Always},    {6006, T::Single, Always},  {6608, T::Byte, Always},
      {6609, T::Byte, Always},    {6610, T::Byte, Always},    {1020, T::Single, Below50},
      {1030, T::Single, Below50}, {1035, T::Int32, Below50},  {1040, T::Single, Below53},
      {1050, T::Int16, Always},   {1060, T::Byte, After0},    {6603, T::Byte, Always},
      {6621, T::Byte, Always},    {6622, T::Byte, Always},    {1090, T::Int16, Always},
      {1100, T::Single, Always},  {6425, T::Int32, Always},   {1110, T::Int16, Always},
      {1120, T::Byte, Always},    {6801, T::Byte, Always},    {6008, T::Single, Always},
      {6009, T::Single, Always},  {6010, T::Single, Always},  {6011, T::Single, Always},
      {6012, T::Single, Always},  {6013, T::Single, Always},  {6014, T::Single, Always},
      {6015, T::Single, Always},  {6016, T::Single, Always},  {6804, T::Byte, Always},
      {6406, T::Int32, Always},   {6407, T::Int32, Always},   {6408, T::Int32, Always},
      {6409, T::Int32, Always},   {6411, T::Int32, Always},   {6412, T::Int32, Always},
      {6413, T::Int32, Always},   {6414, T::Int32, Always},   {6805, T::Byte, Always},
      {6806, T::Byte, Always},    {6807, T::Byte, Always},    {6808, T::Byte, Always},
      {6814, T::Byte, Always},    {6815, T::Byte, Always},    {6816, T::Byte, Always},
      {6817, T::Byte, Always},    {6611, T::Byte, Always},    {6612, T::Byte, Always},
      {6618, T::Byte, Always},    {6619, T::Byte, Always},    {6809, T::Byte, Always},
      {6810, T::Byte, Always},    {6811, T::Byte, Always},    {6812, T::Byte, Always},
      {6813, T::Byte, Always},    {6827, T::Byte, Always},    {6415, T::Int32, Always},
      {6416, T::Int32, Always},   {6417, T::Int32, Always},   {6418, T::Int32, Always},
      {6430, T::Int32, Always},   {6431, T::Int32, Always},   {6432, T::Int32, Always},
      {6433, T::Int32, Always},   {6648, T::Byte, Always},    {6649, T::Byte, Always},
      {6650, T::Byte, Always},    {6651, T::Byte, Always},    {6828, T::Byte, After83},
      {6831, T::Byte, Always},    {6620, T::Byte, Always},    {6645, T::Byte, Always},
      {6439, T::Int32, Always},   {6440, T::Int32, Always},   {6829, T::Byte, Always},
      {6830, T::Byte, Always},    {6027, T::Single, Always},  {6656, T::Byte, Always},
      {6410, T::Int32, Always},   {6818, T::Byte, After30},   {17201, T::Double, After30},
      {6419, T::Int32, After47},  {6420, T::Int32, After47},  {6421, T::Int32, After47},
      {6422, T::Int32, After47},  {6017, T::Single, After47}, {6623, T::Byte, After47},
      {6624, T::Byte, After47},   {6655, T::Byte, After47},   {6625, T::Byte, After47},
      {6820, T::Byte, Always},    {6018, T::Single, Below53}, {6019, T::Single, Below53},
      {6423, T::Int32, Below53},  {6626, T::Byte, Always},    {6627, T::Byte, Always},
      {6823, T::Byte, After59},   {6824, T::Byte, After59},   {6424, T::Int32, After59},
      {7003, T::Text, After59},   {7004, T::Text, After59},   {7005, T::Text, After59},
      {7006, T::Text, After59},   {7008, T::Text, After59},   {6202, T::Int16, After59},
      {6020, T::Single, After59}, {6021, T::Single, After59}, {6426, T::Int32, After59},
      {7007, T::Text, After59},   {7009, T::Text, After59},   {7010, T::Text, After59},
      {7011, T::Text, After59},   {7012, T::Text, After59},   {6203, T::Int16, After59},
      {6022, T::Single, After59}, {6023, T::Single, After59}, {6825, T::Byte, After59},
      {6631, T::Byte, After59},   {6632, T::Byte, After59},   {6633, T::Byte, After59},
      {6634, T::Byte, After59},   {6427, T::Int32, After59},
  };
  return tags;
}

// These tags need index 2 or higher. They follow the saved views and the custom colours in the
// record, which is why they are kept apart from the early ones.
const std::vector<TTag>& LateTags() {
  static const std::vector<TTag> tags{
      {6647, T::Byte, After1},    {6400, T::Int32, After1},   {6401, T::Int32, After1},
      {6403, T::Int32, After1},   {6429, T::Int32, After1},   {6434, T::Int32, After1},
      {6652, T::Byte, After1},    {6646, T::Byte, After1},    {6026, T::Single, After1},
      {6600, T::Byte, After1},    {6000, T::Single, After1},  {6601, T::Byte, After1},
      {6800, T::Byte, After1},    {6001, T::Single, After1},  {6002, T::Single, After1},
      {6025, T::Single, After1},  {6826, T::Byte, After1},    {6602, T::Byte, After1},
      {6402, T::Int32, After1},   {6803, T::Byte, After1},    {6819, T::Byte, After1},
      {6653, T::Byte, After1},    {6003, T::Single, After1},  {6004, T::Single, After1},
      {6604, T::Byte, After1},    {6200, T::Int16, After1},   {6201, T::Int16, After1},
      {6405, T::Int32, After1},   {6607, T::Byte, After1},    {6007, T::Single, After1},
      {6435, T::Int32, After1},   {6436, T::Int32, After1},   {6437, T::Int32, After1},
      {6438, T::Int32, After1},
  };
  return tags;
}

// Written after the geographic style block, just before the identification lists. The formats
// differ from tag to tag, from index 16 for the memo (17000) to index 72 for the last two.
const std::vector<TTag>& FinalTags() {
  static const std::vector<TTag> tags{
      {17000, T::Text, After15}, {6821, T::Byte, After57}, {6644, T::Byte, After57}, {7001, T::Text, After57},
      {6822, T::Byte, After57},  {6629, T::Byte, After57}, {7002, T::Text, After57}, {6628, T::Byte, After57},
      {6630, T::Byte, After59},  {6636, T::Byte, After61}, {6637, T::Byte, After61}, {6638, T::Byte, After61},
      {6639, T::Byte, After61},  {6640, T::Byte, After61}, {6641, T::Byte, After61}, {6642, T::Byte, After61},
      {6643, T::Byte, After61},  {6428, T::Int32, After71}, {6024, T::Single, After71},
  };
  return tags;
}

// The "least" records of owners this program does not have yet (contour options, the
// window's extra record): one byte 0, nothing stored; a record holding more is refused.
void ReadLeastRecord(TOnelineReader& reader, const char* what) {
  const std::uint8_t stored = reader.Byte();
  // The failure test comes first so that a stream that has already failed keeps its own message.
  if (!reader.Failed() && stored != 0)
    reader.Fail(std::string("The diagram holds ") + what + " that this program cannot read");
}

// A block kept from a file goes back byte for byte. Without one a single 0 is written, which is
// the empty record that ReadLeastRecord accepts.
void WriteKeptOrLeast(TOnelineWriter& writer, const TKyKeptBlock& kept) {
  if (kept.Present && !kept.Bytes.empty()) {
    for (char c : kept.Bytes) writer.Byte(static_cast<std::uint8_t>(c));
  } else {
    writer.Byte(0);
  }
}

// The extras: the window's filter, condition and shapefile lists, then (from the format
// of 2006-03-08) the case's named option sets.
void ReadDisplayExtras(TOnelineReader& reader, TKyFormGeneric& window, std::int32_t version, std::int32_t caseVersion) {
  std::string error;
  if (!ReadOnelineWindowExtras(reader.Stream(), caseVersion, window.CaseModelReference(), error)) {
    reader.Fail(error.empty() ? "The display extras of the diagram cannot be read" : error);
    return;
  }
  if (version < V(2006, 3, 8)) return;
  const std::int32_t count = reader.Int32();
  // The count comes from the file, so it is checked before the loop relies on it.
  if (reader.Failed() || !reader.CheckCount(count, 4, "display option sets")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    std::unique_ptr<TKyFormOptions> set = TKyFormOptions::CreateFromStream(reader, caseVersion, nullptr);
    if (reader.Failed() || !set) {
      if (!reader.Failed()) reader.Fail("A display option set of the diagram cannot be read");
      return;
    }
    // The test stands after the set has been read, so a trial read passes over the same bytes and
    // meets the same errors as the real one. The set is freed at the end of the turn.
    if (t_trialRead) continue;
    TNWinOptionsList& sets = KyDisplayOptionSets();
    // A set from the diagram replaces the case's set of the same name. The old one is deleted
    // before the new one is added, so the two never stand in the list together.
    if (TKyFormOptions* old = sets.FindByName(set->Name)) sets.Delete(old);
    sets.Add(std::move(set));
  }
}

}  // namespace

// ---- The settings record ----

void TKyForm::WriteWindowSettings(TOnelineWriter& writer, int /*settings*/, int formatIndex) {
  // An index outside the known formats is drawn to the nearest one, and from here on f alone
  // decides the layout. A field written under the wrong condition would shift everything after it,
  // because the fixed part carries no tags.
  const int f = std::clamp(formatIndex, 0, KyOnelineCurrentFormatIndex);
  const std::int32_t v = OnelineVersionByIndex(f);
  const int caseVersion = SaveCaseVersion;
  FileVersionCode = v;
  PieOptionsBeforeWrite();
  writer.Int16(KyCodeWindowSettings);
  writer.Int32(0);
  writer.Int32(0);
  writer.Int16(0);
  writer.Int32(BackgroundColor);
  writer.Int16(0);
  writer.Int32(v);
  if (f >= 89) writer.Byte(0);
  if (f >= 58) {
    writer.Int32(caseVersion);
    // Formats 58 to 88 have no flags word, so the value 1 makes them write the extras in any case.
    // From 89 the word is written, and 0 leaves the whole block out. Index 60 thus gets the extras
    // alone, and index 80 the extras and the option sets.
    std::int16_t flags = 1;
    if (f >= 89) {
      flags = static_cast<std::int16_t>(GetOnelineExtrasFlags());
      // The bit also makes the flags nonzero, so the block is written when the diagram has no
      // other extras but named option sets exist.
      if (f >= 77 && !KyDisplayOptionSets().IsEmpty()) flags = static_cast<std::int16_t>(flags | 0x100);
      writer.Int16(flags);
    }
    if (flags != 0) {
      std::string error;
      if (!WriteOnelineWindowExtras(writer.Stream(), caseVersion, this, error)) writer.Fail(error);
      // Written even when there are no sets, because ReadDisplayExtras expects a count after the
      // extras in the newer formats.
      if (f >= 77) KyDisplayOptionSets().SaveToStream(writer, caseVersion);
    }
  }
  writer.Int16(static_cast<std::int16_t>(std::abs(static_cast<int>(DefaultFontSize))));
  writer.Byte(1);
  writer.Byte(SnapToGrid ? 1 : 0);
  for (const float spacing : {GridX, GridY}) {
    // The grid is stored here as whole steps per 100 units: a spacing of 2.5 gives 40. The lower
    // limit of 0.1 keeps the result at 1000 or less, within 16 bits, and a wide spacing such as
    // 500, which would round to 0, is written as 1. The exact spacings go out later as tags 6003
    // and 6004.
    const double s = std::max(0.1, static_cast<double>(spacing));
    writer.Int16(static_cast<std::int16_t>(std::max(1L, std::lround(100.0 / s))));
  }
  writer.Int16(768);
  writer.Byte(DefaultFontStyle);
  // The font name: a length byte and 31 characters, the rest zero.
  const std::string font = DefaultFontName.substr(0, 31);
  writer.Byte(static_cast<std::uint8_t>(font.size()));
  for (std::size_t i = 0; i < 31; ++i) writer.Byte(i < font.size() ? static_cast<std::uint8_t>(font[i]) : 0);
  writer.Int32(DefaultFontColor);
  if (f < 56) {
    writer.Single(static_cast<float>(StoredZoom));
    writer.Single(static_cast<float>(StoredLeft));
    // Formats below 34 hold the top edge divided by 0.75: a stored top of 300 is written as 400.
    writer.Single(static_cast<float>(f < 34 ? StoredTop / 0.75 : StoredTop));
  } else {
    writer.Double(StoredZoom);
    writer.Double(StoredLeft);
    writer.Double(StoredTop);
  }
  writer.Int16(99);
  writer.Int32(KeptRecordValue);
  writer.Int16(Display.ShowAnimatedFlows);
  writer.Single(Display.Density);
  writer.Single(Display.Size);
  writer.Byte(Display.FlowParameter);
  writer.Byte(Display.Animate);
  writer.Byte(Display.SizeByFlow);
  writer.Single(Display.MaxFlow);
  writer.Byte(1);
  // Below index 75 a colour of -1 says that fill colours are off. From 75 the colour is written as
  // it is, and tag 6647 carries the switch.
  writer.Int32(f >= 75 || Display.UseFillColors ? Display.MWFillColor : -1);
  writer.Int16(Display.SymbolKind);
  writer.Byte(Display.VoltsInKV);
  // Styles from 4 up exist in the file only from index 48; an older format gets style 0 instead.
  // The gauge style below follows the same rule with 5 as its limit, and its byte is missing
  // altogether before index 46.
  writer.Byte(f >= 48 || LinePieChartStyle < 4 ? LinePieChartStyle : 0);
  if (f >= 46) writer.Byte(f >= 48 || LineGaugeStyle < 5 ? LineGaugeStyle : 0);
  writer.Byte(Display.DisplayDetail);
  // The contour record (with its raster when the environment option keeps it with the diagram).
  if (Contour())
    Contour()->SaveToStream(writer, f, TTesEnvironmentOptions::getSaveContour(), caseVersion);
  else
    WriteKeptOrLeast(writer, ContourOptionsBlock);
  if (f >= 50) {
    if (PieChartOptionsBlock.Present && !PieChartOptionsBlock.Bytes.empty()) {
      WriteKeptOrLeast(writer, PieChartOptionsBlock);
    } else {
      TPieChartOptionsPS options;
      // The options have a layout number of their own: 2 for index 50, 3 for 51 and 52, and 4 from
      // 53 on. Bytes kept from a file take precedence over these default options.
      options.SaveToStream(writer, f == 50 ? 2 : f <= 52 ? 3 : 4);
    }
  }
  if (f >= 59) {
    if (f >= 62) writer.Byte(UseCaseFormats ? 1 : 0);
    // The list's layout number follows the format: 1 for indexes 59 and 60, 2 for 61 to 70, 3 for
    // 71 to 73, and 4 from 74 on.
    const int listVersion = f <= 60 ? 1 : f <= 70 ? 2 : f <= 73 ? 3 : 4;
    TConditionalDynamicFormattingList empty;
    empty.WriteToStream(writer, listVersion);
  }
  // The dBase tables the objects refer to by position.
  if (f >= 73) WriteDBaseTableNames(writer);

  // The tagged list. Values the window keeps in fields go into the options first.
  Options.SetInt16(1050, LineOnlyMonitored ? 2 : 0);
  // The loops below write from Options alone. A field added to the window needs its own line here,
  // or the record would carry the value last stored under that code, or zeros, instead of the
  // current one.
  Options.SetSingle(1100, Display.ScaleReferencePercent);
  Options.SetInt32(6425, Display.MinimumSizePixels);
  Options.SetInt16(1110, GenAngleChange);
  // The eight fractions take the codes 6009 to 6016 in turn, so the order of the array is part of
  // the file format.
  for (int i = 0; i < 8; ++i) Options.SetSingle(static_cast<std::int16_t>(6009 + i), SubstationFractions[i]);
  // Four runs of four codes: outline colours 6415 to 6418, fill colours 6430 to 6433, fill
  // switches 6648 to 6651 and the contour window 6435 to 6438.
  for (int i = 0; i < 4; ++i) {
    Options.SetInt32(static_cast<std::int16_t>(6415 + i), BreakerOutlineColors[i]);
    Options.SetInt32(static_cast<std::int16_t>(6430 + i), BreakerFillColors[i]);
    Options.SetByte(static_cast<std::int16_t>(6648 + i), BreakerUseFill[i] ? 1 : 0);
    Options.SetInt32(static_cast<std::int16_t>(6435 + i), ContourWindow[i]);
  }
  Options.SetByte(6828, DefaultBreakerShape);
  Options.SetInt32(6439, GenFieldType);
  Options.SetInt32(6440, GenFieldLocation);
  Options.SetByte(6829, GenFieldDigits);
  Options.SetByte(6830, GenFieldDecimals);
  Options.SetSingle(6027, GenFieldSizePercent);
  Options.SetByte(6656, GenFieldFit ? 1 : 0);
  Options.SetSingle(6026, Display.CustomQuantityDivisor);
  Options.SetInt32(6400, Display.MvarFillColor);
  Options.SetInt32(6401, Display.PTDFFillColor);
  Options.SetInt32(6403, Display.UniformFillColor);
  Options.SetInt32(6429, Display.NegativePTDFFillColor);
  Options.SetInt32(6434, Display.CustomFillColor);
  Options.SetByte(6646, Display.UseNegativePTDFColor);
  Options.SetByte(6647, Display.UseFillColors);
  Options.SetByte(6652, Display.KeepDensityAboveReference);
  Options.SetByte(6607, Display.SpeedByFlow);
  Options.SetSingle(6003, GridX);
  Options.SetSingle(6004, GridY);
  Options.SetByte(6604, ShowGrid ? 1 : 0);
  Options.SetInt16(6200, GridEveryX);
  Options.SetInt16(6201, GridEveryY);
  Options.SetInt32(6405, GridColor);
  Options.SetByte(6636, Display.KeptByte);
  Options.SetByte(6637, Display.OnBranches);
  Options.SetByte(6638, Display.OnLoads);
  Options.SetByte(6639, Display.OnGenerators);
  Options.SetByte(6640, Display.OnShunts);
  Options.SetByte(6821, MapProjection);
  Options.SetByte(6644, ShowLonLat ? 1 : 0);
  Options.SetText(17000, Memo);

  // Writes one tag, its code first and then the value. Text goes as a short string; the other
  // types go as the raw bytes held in Options, without a length, so their size must match the type
  // in the tag table.
  const auto put = [&](const TTag& tag) {
    std::string bytes;
    if (tag.Type == T::Text) {
      bytes = Options.Text(tag.Code);
      writer.Int16(tag.Code);
      writer.ShortString(bytes);
      return;
    }
    const std::string* raw = Options.Raw(tag.Code);
    // A value that is missing or has the wrong size is replaced by zeros of the right size, so the
    // next code still starts where it should. An Int32 tag that was never set writes four zero
    // bytes.
    bytes = raw && raw->size() == SizeOf(tag.Type) ? *raw : std::string(SizeOf(tag.Type), '\0');
    // The animation rate the window has not been given is the one it animates at, not a
    // rate of 0 that would stop every flow symbol once the file is read again.
    if (tag.Code == 6000 && (!raw || raw->size() != SizeOf(tag.Type))) {
      const float speed = AnimationSpeed();
      bytes.assign(reinterpret_cast<const char*>(&speed), sizeof speed);
    }
    writer.Int16(tag.Code);
    for (char c : bytes) writer.Byte(static_cast<std::uint8_t>(c));
  };
  for (const TTag& tag : EarlyTags()) {
    if (!tag.Written(f)) continue;
    // In this switch, continue leaves the tag out and goes on to the next one, while break leads
    // on to put. The cases leave out values equal to their default or write the tag themselves.
    switch (tag.Code) {
      case 1005:
        if (Options.Single(1005, 1.0F) == 1.0F) continue;
        break;
      case 1018:
        if (Options.Int32(1018, 0xFFFF00) == 0xFFFF00) continue;
        break;
      case 1060:
      case 1090:
      case 1110:
        // The 16-bit tags 1090 and 1110 are left out when they are 0. Tag 1060 holds a single
        // byte, so it is left out only if its byte value is 0 as well.
        if (Options.Int16(tag.Code, 0) == 0 && (tag.Type != T::Byte || Options.Byte(tag.Code) == 0)) continue;
        break;
      case 6828:
        // The tag exists from index 84, but 84 to 91 take just the shapes 0, 1, 2, 4, 6 and 7. A
        // window with shape 3 writes 0 there and 3 from index 92 on. The tag is written here, so
        // put must not follow.
        if (f < 92) {
          const std::uint8_t shape = DefaultBreakerShape;
          const bool old = shape == 0 || shape == 1 || shape == 2 || shape == 4 || shape == 6 || shape == 7;
          writer.Int16(6828);
          writer.Byte(old ? shape : 0);
          continue;
        }
        break;
      default:
        break;
    }
    put(tag);
  }
  // The styles stand between the early tags and the rest, from index 63 on. An empty list writes
  // nothing; otherwise the default styles are ensured first, so that they are in the list that is
  // written.
  if (f > 62 && PieGaugeStyles.Count() > 0) {
    PieGaugeStyles.EnsureDefaultStyles();
    writer.Int16(6635);
    writer.Byte(1);
    PieGaugeStyles.WriteToStream(writer, f, caseVersion);
  }
  writer.Int16(6802);
  writer.Byte(Options.Byte(6802));
  // The limits for branches and generators are written only where they differ from MaxFlow, which
  // has already gone into the fixed part. With MaxFlow 100, a branch limit of 100 writes no tag
  // and one of 250 writes 1130.
  if (Display.MaxFlowBranches != Display.MaxFlow) {
    writer.Int16(1130);
    writer.Single(Display.MaxFlowBranches);
  }
  if (Display.MaxFlowGenerators != Display.MaxFlow) {
    writer.Int16(1140);
    writer.Single(Display.MaxFlowGenerators);
  }
  writer.Int16(6605);
  writer.Byte(1);
  // The saved views as the window has them now, in the layout of the format written (the
  // bytes a file brought are of that file's format; a list emptied since writes none);
  // without a list the bytes as read.
  if (f > 0 && SavedViews) {
    if (SavedViews->Count() > 0) {
      writer.Int16(1150);
      SavedViews->SaveToStream(writer, f, nullptr);
    }
  } else if (f > 0 && SavedViewsBlock.Present && !SavedViewsBlock.Bytes.empty()) {
    writer.Int16(1150);
    WriteKeptOrLeast(writer, SavedViewsBlock);
  }
  // The program's custom colours, while it holds any.
  if (ProgramCustomColors().Count() > 0) {
    writer.Int16(1200);
    ProgramCustomColors().WriteToStream(writer);
  }
  for (const TTag& tag : LateTags()) {
    if (!tag.Written(f)) continue;
    // The default rate is left out, so when put gets tag 6000 the window animates at some other
    // rate.
    if (tag.Code == 6000 && AnimationSpeed() == KyDefaultAnimationRate) continue;
    put(tag);
  }
  if (f > 1 && caseVersion > 172) {
    writer.Int16(6654);
    // The case's styles as they are now, with a diagram that shows geographic data views
    // only: reading a diagram puts its styles over the case's.
    const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
    const bool written = styles.Count() > 0 && HasGeoDataViewObjects();
    // The byte follows tag 6654 in either case and tells whether a style list comes after it;
    // without it the next tag's code could not be told from the start of a list.
    writer.Byte(written ? 1 : 0);
    if (written) styles.WriteToStream(writer, caseVersion);
  }
  for (const TTag& tag : FinalTags()) {
    if (!tag.Written(f)) continue;
    // These two texts are left out when empty. The other text here, the memo, is written even when
    // empty.
    if ((tag.Code == 7001 || tag.Code == 7002) && Options.Text(tag.Code).empty()) continue;
    put(tag);
  }
  // The first list belongs to the formats from index 13 and the second to those from 66. Both
  // follow the last tag table.
  if (v >= OnelineVersionByIndex(13)) WriteIdentificationList(writer, false);
  if (v >= OnelineVersionByIndex(66)) WriteIdentificationList(writer, true);
  // A code of 0 closes the tagged list; no tag may use it as its own code.
  writer.Int16(0);
}

// Reads the value of one tag and brings the window's fields up to date; false means the record
// cannot be read further. Codes 1250, 3900 and 3901 are dealt with first because whole tables or
// lists follow them, not a single value.
bool TKyForm::ReadWindowOption(TOnelineReader& reader, std::int16_t code, bool flag, std::int32_t version,
                               int styleCount) {
  if (code == 1250) {
    // The old default-drawing table; the reader takes straight from its stream.
    if (SkipObsoleteDefaultPositions(reader.Stream())) return true;
    if (!reader.Failed()) reader.Fail("The old drawing table of the diagram cannot be read");
    return false;
  }
  if (code == 3900 || code == 3901) return ReadIdentificationList(reader, code == 3901);
  // The base class has to go first: it puts the value into Options, and the switch copies it from
  // there into the field. This mirrors the copying in WriteWindowSettings, so a field that is
  // saved through Options there needs its case here or in the base class.
  if (!TKyFormGeneric::ReadWindowOption(reader, code, flag, version, styleCount)) return false;
  switch (code) {
    case 1110:
      GenAngleChange = Options.Int16(1110);
      break;
    case 6003:
      GridX = Options.Single(6003, 1.0F);
      break;
    case 6004:
      GridY = Options.Single(6004, 1.0F);
      break;
    case 6604:
      ShowGrid = Options.Bool(6604);
      break;
    case 6200:
      GridEveryX = Options.Int16(6200, 1);
      break;
    case 6201:
      GridEveryY = Options.Int16(6201, 1);
      break;
    case 6821:
      MapProjection = Options.Byte(6821, 3);
      break;
    case 6644:
      ShowLonLat = Options.Bool(6644, true);
      break;
    case 17000:
      Memo = Options.Text(17000);
      break;
    // Codes without a field in this switch need nothing more once the base class has taken them.
    default:
      break;
  }
  return true;
}

// Installs the readers for the blocks inside the settings record that the generic window leaves to
// others. It has to run before the first case diagram is read; RegisterCaseOnelineRecords calls
// it.
void RegisterCaseOnelineBlockReaders() {
  SetWindowBlockReader(TKyWindowBlock::Filter, [](TOnelineReader& reader, TKyFormGeneric& window,
                                                  std::int32_t version, std::int32_t count, std::int16_t) {
    // For this block the argument called count carries the case version, which ReadDisplayExtras
    // needs for the window's lists and the option sets.
    ReadDisplayExtras(reader, window, version, count);
  });
  SetWindowBlockReader(TKyWindowBlock::Contour, [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t,
                                                   std::int32_t, std::int16_t) {
    // A window without a contour object can take only the empty record of one 0 byte; a fuller one
    // makes the read fail, since its length is not known here.
    if (auto* form = dynamic_cast<TKyForm*>(&window); form && form->Contour())
      form->Contour()->LoadFromStream(reader);
    else
      ReadLeastRecord(reader, "contour options");
  });
  SetWindowBlockReader(TKyWindowBlock::PieChartOptions, [](TOnelineReader& reader, TKyFormGeneric&,
                                                           std::int32_t version, std::int32_t, std::int16_t) {
    TPieChartOptionsPS options;
    // The options' layout depends on the format index, while the block reader is given a version
    // number, so the number is turned back first.
    options.LoadFromStream(reader, FormatIndexOfVersion(version));
  });
}

// ---- Saving ----

int TKyForm::PrepareFormatForSave(int formatIndex) {
  // Format 1 is raised to 2 if an interface name does not fit into it. The limit counts bytes: a
  // name of 24 passes and one of 25 raises the format. The question is settled before the
  // conversions run, because they depend on the final index.
  if (formatIndex == 1 && InterfaceNames) {
    for (const std::string& name : InterfaceNames(*this)) {
      if (name.size() <= 24) continue;
      formatIndex = 2;
      KyMessageBoxOfKind(UTF8ToWide("This diagram must be saved in version 2 or higher because an interface name "
                                    "is longer than 24 characters.\nVersion 1 holds 24 characters.\nThe diagram is "
                                    "saved in version 2.\nQuestions: " +
                                    SupportAddress),
                         u"Information", 0);
      // One long name is enough, so the user sees the message once.
      break;
    }
  }
  for (const auto& step : FormatConversions())
    if (formatIndex < step.BelowIndex && step.Down) step.Down(*this);
  // This may be higher than the index asked for. The caller has to write the file with it and pass
  // it to UndoFormatPreparation, or the steps undone would not be the steps done.
  return formatIndex;
}

// Runs the Up half of the steps whose Down half PrepareFormatForSave ran, chosen by the same
// comparison. A step with BelowIndex 50 takes part in a save as 49 but not as 50. The steps go in
// list order here too, not backwards, so a new step must not count on being undone before the
// earlier ones.
void TKyForm::UndoFormatPreparation(int formatIndex) {
  for (const auto& step : FormatConversions())
    if (formatIndex < step.BelowIndex && step.Up) step.Up(*this);
}

// Brings a diagram read from an older format up to the current form, with the same Up steps that
// follow a save. The base class finishes its own work first.
void TKyForm::AfterLoad(int kind) {
  TKyFormGeneric::AfterLoad(kind);
  // The version of the settings record just read: the window's file version is only set
  // once the open has succeeded.
  const std::int32_t read = RecordVersion != 0 ? RecordVersion : FileVersionCode;
  // A version of 0 means that none is known, and then nothing is converted.
  for (const auto& step : FormatConversions())
    if (read != 0 && read < OnelineVersionByIndex(step.BelowIndex) && step.Up) step.Up(*this);
  ClearConvertedReferences();
}

// Returns 1 when the file was written and 0 when it was not; when a name has to be asked for, the
// answer is that of SaveOnelineAs. The diagram is converted in place for the time of the write, so
// the steps around SaveToFile belong together and must keep their order.
int TKyForm::SaveOneline(int formatIndex, int caseVersion, bool autosave) {
  const std::string name = WideToUTF8(GetFileName());
  if (Objects().IsEmpty()) {
    KyMessageBoxOfKind(u"The oneline is empty: nothing to save.", u"Save Error", 0);
    return 0;
  }
  // The key index is dropped while the diagram is saved and built again only if there was one.
  // Every return from here on has to call restoreIndex first; the return for an empty diagram
  // comes earlier and needs none.
  const bool indexed = HasKeyIndex();
  FreeKeyIndex();
  const auto restoreIndex = [&] {
    if (indexed) BuildKeyIndex();
  };
  // An autosave goes beside the diagram's file, not over it: folder "d/" and name "a.x" give
  // "d/autosave_a.x".
  const std::string prefix = autosave ? "autosave_" : "";
  if (name.empty() || AskForName) {
    const int answer = SaveOnelineAs();
    restoreIndex();
    return answer;
  }
  const std::string path = Folder + prefix + name;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // Only the owner's write permission is looked at. If the permissions cannot be read, the save
    // goes ahead and SaveToFile reports what goes wrong.
    const auto perms = std::filesystem::status(path, ec).permissions();
    if (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
      KyShowMessage(UTF8ToWide("Cannot save to file " + path + " -- File is marked as Read-Only"), false);
      restoreIndex();
      return 0;
    }
  }
  AddMessageToLog(UTF8ToWide("Storing oneline file in " + prefix + name), false);
  const int used = PrepareFormatForSave(formatIndex);
  const int kept = SaveCaseVersion;
  // WriteWindowSettings takes the case version from this member, so it is changed for the write
  // alone and put back afterwards.
  SaveCaseVersion = caseVersion;
  const bool modified = Modified;
  std::string error;
  const bool ok = SaveToFile(path, used, 1, nullptr, &error);
  SaveCaseVersion = kept;
  // Done before the result is looked at, so a failed save also leaves the diagram in its current
  // form and not converted down.
  UndoFormatPreparation(used);
  ClearConvertedReferences();
  // An autosave does not count as saving: the diagram still has the changes its own file lacks, so
  // the mark from before the write is put back.
  if (autosave) Modified = modified;
  restoreIndex();
  if (!ok) {
    AddMessageToLog(UTF8ToWide("The oneline could not be saved: " + error), false);
    return 0;
  }
  // Set from the index really used, which can be higher than the one the caller asked for.
  FileVersionCode = OnelineVersionByIndex(used);
  AddMessageToLog(u"Finished storing oneline", false);
  return 1;
}

// Replaces the diagram's objects with those of a file and returns false with the reason in
// errorText when that fails. A file that cannot be loaded or fails the trial read is turned away
// before Objects is cleared.
bool TKyForm::OpenOnelineFile(const std::string& path, bool linkByNameAndKV, std::string* errorText) {
  // The file is read from disk once; a trial read of it into a window of its own comes
  // first: a file that does not read leaves this one as is.
  TKyMemoryStream bytes;
  std::string error;
  if (!bytes.LoadFromFile(path, &error)) {
    if (errorText) *errorText = error;
    return false;
  }
  // The trial window shares the base extent, the case and the linking settings with this one, so
  // both reads work under the same conditions.
  TKyForm trial(BaseExtent, CaseModelReference());
  trial.LinkingByNameAndKV = linkByNameAndKV;
  trial.RelinkByNameAnswer = RelinkByNameAnswer;
  // Set just around the trial load. It must be false again before OpenFile runs, or the diagram's
  // display option sets would be left out of the case.
  t_trialRead = true;
  const bool probe = trial.LoadFromFile(path, false, &bytes, &error);
  t_trialRead = false;
  // The answer goes into the trial and comes back from it, even from a failed one, so one given
  // there also holds for the real read.
  RelinkByNameAnswer = trial.RelinkByNameAnswer;
  if (!probe) {
    if (errorText) *errorText = error;
    return false;
  }
  // The trial read has moved the position in the shared bytes, so the second read starts again
  // from the beginning.
  bytes.SetPosition(0);
  Objects().Clear();
  LinkingByNameAndKV = linkByNameAndKV;
  const bool ok = OpenFile(path, &bytes, errorText);
  // The setting applies to this one read and is cleared whether or not it succeeded.
  LinkingByNameAndKV = false;
  if (ok) {
    // Splits the path after its last slash. The folder keeps that slash, because SaveOneline joins
    // folder and name without adding one: "d/a.x" gives "d/" and "a.x", and a path without a slash
    // gives an empty folder.
    const std::string bare = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    Folder = path.substr(0, path.size() - bare.size());
    FileVersionCode = RecordVersion;
    // The renumbering is applied before the objects are linked again, so that the links follow the
    // new numbers.
    if (busRenumbering_ || groupRenumbering_) {
      ApplyLoadedRenumbering();
      RelinkAllObjects();
    }
    // Relinking every object leaves the line symbols' end buses (their flow arrows point
    // from them): each takes them from the bus symbols at its ends, now that all are read.
    ResolveAllLineEnds();
  }
  return ok;
}

}  // namespace ky
