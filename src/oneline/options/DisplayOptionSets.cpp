/*
 * Keeps named sets of oneline display options and moves their values between a window's live
 * state, a versioned binary record and text fields addressed by variable name and location. Field
 * reads, writes and toggles first ask small lookup helpers for a pointer to the value behind a
 * name, then handle the enumerations and special texts themselves; the case diagram set tries its
 * own names and passes the rest to the window set. Binary writers and readers must keep the same
 * order and version tests, since much of a record is untagged. Filters are held as pointers but
 * saved by name, so an unresolved name waits as pending, and a deleted condition is cleared from
 * the sets.
 */
#include "oneline/options/DisplayOptionSets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyLabels.h"
#include "objects/KyObject.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineRecord.h"
#include "oneline/symbols/BranchSymbols.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Stands in for the MW fill colour when a negative number switches the fill off, both in a record
// and in a text.
constexpr std::int32_t kWhite = 0xFFFFFF;
// Highest field type number taken from a binary record; TKyFormOptions::LoadFromStream turns a
// number below 0 or above this into 0, which is held as "no field".
constexpr std::uint16_t kLastFieldType = 3334;
// A record holds at least a name length and a colour.
constexpr std::int64_t kMinRecordBytes = 6;

// Trims as well as uppercases, so name lookups and the letter tests in PutData ignore both case
// and surrounding blanks.
std::string Upper(std::string_view text) { return UpperTrim(text); }
// "NO " is padded to the width of "YES", so code that reads these texts back has to trim them
// first, as ReadPieSubData does with its items.
std::string DisplayOptionSetsYesNo(bool value) { return value ? "YES" : "NO "; }
// A number of a set, every one held as a single (a percentage held as its fraction): the
// shortest text that reads back to the same single.
std::string Real(float value, double scale = 1.0) { return FormatScaledSingleRoundTrip(value, scale); }

// The present value goes in as the fallback, and the target is assigned only after a successful
// conversion, so a refused text leaves the setting as it was.
bool ReadReal(std::string_view text, float& target) {
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(text, ok, target);
  if (ok) target = static_cast<float>(v);
  return ok;  // a text that is no number keeps the value and is refused
}

// Gives no value, rather than zero, for a text that does not convert, so callers can tell "0" from
// an unusable text and keep the present setting.
std::optional<std::int32_t> ReadInt(std::string_view text) { return WholeTextToInt(TrimCopy(text)); }

// Brings a thumbnail location into the range of kThumbLocations: 0 to 4 pass unchanged, anything
// higher becomes 1, the upper right corner.
std::uint8_t ClampLocation(std::uint8_t location) { return location > 4 ? 1 : location; }

// ---- Enumeration texts ----

struct TEnumText {
  // The number as held in the set and written to the binary record; renumbering an entry would
  // change the meaning of saved records.
  int Value;
  // The text GetField gives for the number. Apart from the thumbnail locations, PutData does not
  // search these tables but tests leading letters itself, so a changed text has to be checked
  // against the parsing there too.
  const char* Text;
};

// The order of the entries in this and the following tables is also the order in which Toggle
// steps through them. These two-letter texts are matched directly by PutData.
constexpr TEnumText kThumbLocations[] = {{0, "UL"}, {1, "UR"}, {2, "LL"}, {3, "LM"}, {4, "LR"}};
// The numbers start at 1, which PutData relies on when it turns the position of a letter in "ACST"
// into a shape by adding one.
constexpr TEnumText kSymbols[] = {{1, "Arrows"}, {2, "Circles"}, {3, "Squares"}, {4, "Triangles"}};
constexpr TEnumText kZoomModes[] = {{0, "DivideBy"}, {1, "Specify"}};
constexpr TEnumText kScalingBases[] = {{0, "Actual"}, {1, "Percent"}};
constexpr TEnumText kDisplayDetails[] = {{0, "Complete"}, {1, "Moderate"}, {2, "Minimal"}};
constexpr TEnumText kBackMethods[] = {{0, "Oneline"}, {1, "Specific"}, {2, "Clear"}};
constexpr TEnumText kPieStyles[] = {{0, "MVA"}, {1, "MW"}, {2, "Mvar"}, {3, "Amp/MVA"}, {4, "CTG"}, {5, "PTDF"}};
// The numbers are not contiguous: stepping on from 4 gives 20, and from 20 it returns to 0.
constexpr TEnumText kFlowViz[] = {{0, "MW"},      {1, "PTDF"},    {2, "Mvar"},
                                  {3, "MW/Mvar"}, {4, "MW/PTDF"}, {20, "Cust Float 1"}};
constexpr TEnumText kIdentifiers[] = {{0, "Name"}, {1, "Number"}, {2, "Name(Number)"}, {3, "Number(Name)"}};
constexpr TEnumText kCorners[] = {{0, "None"}, {1, "Gen"}, {2, "Load"}, {3, "Shunt"}, {4, "Buses"}};
// Uses the same numbers for its two shapes as the breaker table below, 0 for the rectangle and 4
// for the rounded one.
constexpr TEnumText kSubShapes[] = {{0, "Rectangle"}, {4, "RoundedRect"}};
// Numbers 3, 5 and 9 have no entry here. GetField shows such a value as "Rectangle", and Toggle
// moves it to the first entry.
constexpr TEnumText kBreakerShapes[] = {{0, "Rectangle"},    {1, "Ellipse"},        {2, "Triangle"},
                                        {4, "RoundedRect"},  {6, "Diamond"},        {7, "Switchgear"},
                                        {8, "EarthingSwitch"}, {10, "PoleTopSwitch"}, {11, "AutoPoleTopSwitch"}};

template <std::size_t N>
std::string EnumText(const TEnumText (&table)[N], int value, const char* otherwise = "") {
  // A linear search is enough for tables this short. A number without an entry yields the caller's
  // fallback text, which is empty unless one is given.
  for (const TEnumText& e : table)
    if (e.Value == value) return e.Text;
  return otherwise;
}

// The value after Value in the cycle; the first after the last and after any other value.
template <std::size_t N>
int NextValue(const TEnumText (&table)[N], int value) {
  // The loop stops one short of the end so that i + 1 stays inside the table; the last entry and
  // unknown values both drop out to the first. With the breaker shapes, 4 leads to 6, 11 leads to
  // 0, and an unlisted 3 also leads to 0.
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (table[i].Value == value) return table[i + 1].Value;
  return table[0].Value;
}

// ---- Record helpers ----

void WriteBool(TOnelineWriter& w, bool v) { w.Byte(v ? 1 : 0); }
// Any nonzero byte counts as true, although the writer above produces only 0 and 1.
bool ReadBool(TOnelineReader& r) { return r.Byte() != 0; }

// Records and text fields carry a filter by its name because a pointer means nothing outside the
// running program; no filter gives an empty text.
std::string FilterName(const TDisplayObjectCondition* c) { return c ? c->Name : std::string(); }

TDisplayObjectCondition* FindCondition(const TDisplayObjectConditionList* conditions, const std::string& name) {
  // A blank name means "no filter" and is answered before the list is searched, so it cannot match
  // a condition whose name is blank. A missing list is answered the same way.
  if (!conditions || TrimCopy(name).empty()) return nullptr;
  return conditions->FindByName(name);
}

// The tagged part's value widths by tag range; -1 for a 16-bit text, -2 for a counted block.
int TagWidth(int tag) {
  // Integer division puts a tag in its range: 6019 gives 6 and so one byte, 4024 gives 4 and so
  // four bytes. A new tag must be numbered in the range that fits its value, or readers that do
  // not know it will skip the wrong number of bytes.
  switch (tag / 1000) {
    case 1:
      return 4;
    case 2:
      return 8;
    case 3:
      return 2;
    case 4:
      return 4;
    case 5:
    case 6:
      return 1;
    case 7:
      return -1;
    case 8:
      return -2;
    default:
      // Zero means the width is unknown. LoadFromStream tests for this before it calls SkipTag,
      // because the next tag could not be found.
      return 0;
  }
}

// Consumes the value of a tag the reader does not use, so that the stream stands at the next tag
// afterwards.
void SkipTag(TOnelineReader& r, int tag) {
  const int width = TagWidth(tag);
  if (width == -1) {
    r.ShortString();
  } else if (width == -2) {
    const std::int32_t n = r.Int32();
    // The count comes from the data, so it is checked before the loop trusts it; a rejected count
    // leaves the block unread.
    if (!r.CheckCount(n, 1, "option set block")) return;
    for (std::int32_t i = 0; i < n; ++i) r.Byte();
  } else {
    for (int i = 0; i < width; ++i) r.Byte();
  }
}

}  // namespace

// ---- Window options ----

TNWinOptions::TNWinOptions(std::string_view name, const TOnelineDisplayState* window) : Name(TrimCopy(name)) {
  // One counter serves every set constructed in this process, whatever its class, so serials start
  // at 1 and are not reused. Being atomic, it gives distinct numbers even to sets made on
  // different threads.
  static std::atomic<std::uint64_t> lastSerial{0};
  serial_ = ++lastSerial;
  if (window)
    CopyFromWindow(window);
  else
    TNWinOptions::SetDefaults();
}

// Replaces the window values as a whole but carries the thumbnail settings across, so resetting a
// set does not disturb its thumbnail view. A field added to TNWinOptionValues is reset here
// without further code.
void TNWinOptions::SetDefaults() {
  const TThumbNailSettings thumb = Values.Thumb;
  Values = TNWinOptionValues{};
  Values.Thumb = thumb;
}

// Writes the window part of a record in the layout of the requested version. The fields have no
// tags, so each write and each version test here needs its exact counterpart in LoadFromStream;
// one mismatch shifts everything that follows, including the records of later sets.
void TNWinOptions::SaveToStream(TOnelineWriter& w, int version) const {
  const TNWinOptionValues& v = Values;
  w.ShortString(Name);
  w.Int32(v.BackgroundColor);
  if (version >= 126) {
    w.ShortString(FilterName(v.DisplayDetailFilter));
    WriteBool(w, v.UseDisplayDetailFilter);
    w.ShortString(FilterName(v.EmphasisFilter));
    WriteBool(w, v.UseEmphasisFilter);
    w.Byte(v.EmphasisAmount);
  }
  WriteBool(w, v.Thumb.Show);
  w.Byte(v.Thumb.Location);
  w.Single(v.Thumb.Size);
  w.Single(v.Thumb.ZoomDivisor);
  if (version >= 159) {
    w.Single(v.Thumb.ZoomPercent);
    w.Byte(v.Thumb.ZoomMode);
  }
  WriteBool(w, v.Thumb.SameBackground);
  w.Int32(v.Thumb.BackgroundColor);
  w.Byte(v.Thumb.BorderWidth);
  WriteBool(w, v.SnapToGrid);
  w.Single(v.GridX);
  w.Single(v.GridY);
  WriteBool(w, v.ShowGridLines);
  w.Int16(v.GridEveryX);
  w.Int16(v.GridEveryY);
  w.Int32(v.GridColor);
  WriteBool(w, v.AnchorsDisabled);
  w.Single(v.AnimationRate);
  w.Int16(v.ShowFlowSymbols);
  w.Single(v.FlowDensity);
  if (version >= 168) WriteBool(w, v.MaintainDensityAboveMaxZoom);
  w.Single(v.FlowSymbolSize);
  w.Byte(v.ScalingBasis);
  WriteBool(w, v.Animate);
  WriteBool(w, v.ScaleSize);
  WriteBool(w, v.ScaleSpeed);
  w.Single(v.BranchFullScale);
  w.Single(v.LoadFullScale);
  w.Single(v.GenFullScale);
  // Before version 160 a record has no separate fill flag, so a set without fill writes -1 in
  // place of its MW colour. From 160 on the real colour is written and the flag follows a few
  // fields later.
  w.Int32(version < 160 && !v.UseFillColor ? -1 : v.FillColors[0]);
  for (int i = 1; i < 4; ++i) w.Int32(v.FillColors[i]);
  if (version >= 160) {
    w.Int32(v.FillColors[4]);
    WriteBool(w, v.ShowPTDFCounterFlow);
    WriteBool(w, v.UseFillColor);
  }
  // The sixth colour came into the layout at a later version than the fifth, hence its own test
  // after the 160 block; moving it up into that block would break versions 160 to 167.
  if (version >= 168) w.Int32(v.FillColors[5]);
  w.Int16(v.SymbolShape);
  w.Single(v.MaxZoomForResizing);
  if (version >= 130) w.Int32(v.MinimumSymbolSize);
}

// Reads the record field by field into this set, taking its name from there as well. Fields that
// the given version does not hold keep the value the set already has, which for a newly made set
// is its default.
void TNWinOptions::LoadFromStream(TOnelineReader& r, int version, const TDisplayObjectConditionList* conditions) {
  TNWinOptionValues& v = Values;
  Name = TrimCopy(r.ShortString());
  v.BackgroundColor = r.Int32();
  if (version >= 126) {
    // The name is stored as pending first and cleared only when the condition is found. A record
    // read before its conditions therefore still remembers which filter it wants, and
    // ResolvePendingFilters can complete it later.
    pendingDisplayDetailFilter_ = r.ShortString();
    v.DisplayDetailFilter = FindCondition(conditions, pendingDisplayDetailFilter_);
    if (v.DisplayDetailFilter) pendingDisplayDetailFilter_.clear();
    v.UseDisplayDetailFilter = ReadBool(r);
    pendingEmphasisFilter_ = r.ShortString();
    v.EmphasisFilter = FindCondition(conditions, pendingEmphasisFilter_);
    if (v.EmphasisFilter) pendingEmphasisFilter_.clear();
    v.UseEmphasisFilter = ReadBool(r);
    v.EmphasisAmount = r.Byte();
  }
  v.Thumb.Show = ReadBool(r);
  // A byte outside the known corners is corrected on reading, so a record with location 9 gives
  // the upper right corner instead of an unusable position.
  v.Thumb.Location = ClampLocation(r.Byte());
  v.Thumb.Size = r.Single();
  v.Thumb.ZoomDivisor = r.Single();
  if (version >= 159) {
    v.Thumb.ZoomPercent = r.Single();
    v.Thumb.ZoomMode = r.Byte();
  }
  v.Thumb.SameBackground = ReadBool(r);
  v.Thumb.BackgroundColor = r.Int32();
  v.Thumb.BorderWidth = r.Byte();
  v.SnapToGrid = ReadBool(r);
  v.GridX = r.Single();
  v.GridY = r.Single();
  v.ShowGridLines = ReadBool(r);
  v.GridEveryX = r.Int16();
  v.GridEveryY = r.Int16();
  v.GridColor = r.Int32();
  v.AnchorsDisabled = ReadBool(r);
  v.AnimationRate = r.Single();
  v.ShowFlowSymbols = r.Int16();
  v.FlowDensity = r.Single();
  if (version >= 168) v.MaintainDensityAboveMaxZoom = ReadBool(r);
  v.FlowSymbolSize = r.Single();
  v.ScalingBasis = r.Byte();
  v.Animate = ReadBool(r);
  v.ScaleSize = ReadBool(r);
  v.ScaleSpeed = ReadBool(r);
  v.BranchFullScale = r.Single();
  v.LoadFullScale = r.Single();
  v.GenFullScale = r.Single();
  // A negative MW colour is the older way of saying "no fill": -1 in a version 150 record gives
  // UseFillColor false and white as the colour. In a record of version 160 or later the explicit
  // flag read below replaces the decision made here.
  const std::int32_t mw = r.Int32();
  v.UseFillColor = mw >= 0;
  v.FillColors[0] = mw < 0 ? kWhite : mw;
  for (int i = 1; i < 4; ++i) v.FillColors[i] = r.Int32();
  if (version >= 160) {
    v.FillColors[4] = r.Int32();
    v.ShowPTDFCounterFlow = ReadBool(r);
    v.UseFillColor = ReadBool(r);
  }
  if (version >= 168) v.FillColors[5] = r.Int32();
  v.SymbolShape = r.Int16();
  v.MaxZoomForResizing = r.Single();
  if (version >= 130) v.MinimumSymbolSize = r.Int32();
}

// Takes over all window values at once, filter pointers included. A missing window leaves the set
// unchanged.
void TNWinOptions::CopyFromWindow(const TOnelineDisplayState* window) {
  if (!window) return;
  Values = window->Win;
  Values.Thumb.Location = ClampLocation(Values.Thumb.Location);
}

// Writes the set's values over those of the window. The location is limited again here because
// Values can have been changed since they were copied or read.
void TNWinOptions::ApplyToWindow(TOnelineDisplayState* window) const {
  if (!window) return;
  window->Win = Values;
  window->Win.Thumb.Location = ClampLocation(Values.Thumb.Location);
  // The counter is raised here only for a plain window set. A case diagram set raises it itself
  // once its own part has been written, so that one call does not count twice.
  if (ExactlyBaseClass()) ++window->ModeEntries;
}

void TNWinOptions::ForgetCondition(const TDisplayObjectCondition* condition) {
  // Without this test a null argument would match every unset filter pointer and switch its use
  // flag off.
  if (!condition) return;
  // The use flag goes off together with the pointer, so no set is left asking for a filter it no
  // longer has. The two filters are tested separately because one condition may serve as both.
  if (Values.EmphasisFilter == condition) {
    Values.EmphasisFilter = nullptr;
    Values.UseEmphasisFilter = false;
  }
  if (Values.DisplayDetailFilter == condition) {
    Values.DisplayDetailFilter = nullptr;
    Values.UseDisplayDetailFilter = false;
  }
}

// Looks up the names left over from reading, once more conditions have been loaded. A name still
// not found stays pending for another call, and the use flags stay as they were read.
void TNWinOptions::ResolvePendingFilters(const TDisplayObjectConditionList* conditions) {
  if (!pendingDisplayDetailFilter_.empty())
    if (TDisplayObjectCondition* c = FindCondition(conditions, pendingDisplayDetailFilter_)) {
      Values.DisplayDetailFilter = c;
      pendingDisplayDetailFilter_.clear();
    }
  if (!pendingEmphasisFilter_.empty())
    if (TDisplayObjectCondition* c = FindCondition(conditions, pendingEmphasisFilter_)) {
      Values.EmphasisFilter = c;
      pendingEmphasisFilter_.clear();
    }
}

// Always answers false, so a caller can write "return Refuse(...)" or put it after "||" behind a
// failed conversion. The message appears only for interactive input; files and scripts just get
// the false.
bool TNWinOptions::Refuse(std::string_view key, bool interactive) const {
  if (interactive) KyShowMessage(GetMsgText("KyFormOptions", key), false);
  return false;
}

namespace {

// The flags, reals and colours of the window options by variable and location.
struct TWinRefs {
  // Gives a writable pointer that GetField, PutData and Toggle share, so a flag listed here needs
  // no code in those three. Null means the name is not a flag. Most names ignore the location.
  static bool* Bool(TNWinOptions& o, std::string_view n, int loc) {
    TNWinOptionValues& v = o.Values;
    if (n == "OOUseDisplayDetailFilter") return &v.UseDisplayDetailFilter;
    if (n == "OOUseEmphasisFilter") return &v.UseEmphasisFilter;
    if (n == "OOThumbNailViewShow") return &v.Thumb.Show;
    if (n == "OOSnapToGrid") return &v.SnapToGrid;
    if (n == "ShowXY") return &v.ShowGridLines;
    if (n == "SOAnchored") return &v.AnchorsDisabled;
    if (n == "OOAFMaintainDensityAboveMaxZoom") return &v.MaintainDensityAboveMaxZoom;
    if (n == "OOAFDoFlow") return &v.Animate;
    if (n == "OOAFDoSize") return &v.ScaleSize;
    if (n == "OOAFDoSpeed") return &v.ScaleSpeed;
    if (n == "OOAFShowPTDFCounterFlow") return &v.ShowPTDFCounterFlow;
    // One variable name serves two flags: location 0 is the thumbnail's background setting, any
    // other location the fill of the flow symbols.
    if (n == "SOUseFillColor") return loc == 0 ? &v.Thumb.SameBackground : &v.UseFillColor;
    // This flag and the four below belong to the set itself and not to Values, so SetDefaults,
    // CopyFromWindow and ApplyToWindow do not carry or reset them.
    if (n == "OOAFRTShowFlowsOnBothSides") return &o.FlowOnBothSides;
    if (n == "OOAFShowFlowsOnBranches") return &o.FlowsOnBranches;
    if (n == "OOAFShowFlowsOnLoads") return &o.FlowsOnLoads;
    if (n == "OOAFShowFlowsOnGens") return &o.FlowsOnGens;
    if (n == "OOAFShowFlowsOnShunts") return &o.FlowsOnShunts;
    return nullptr;
  }
  static float* RealField(TNWinOptions& o, std::string_view n, int loc) {
    TNWinOptionValues& v = o.Values;
    if (n == "SOSize") return loc == 0 ? &v.Thumb.Size : &v.FlowSymbolSize;
    // Three settings share this name: location 0 is the thumbnail divisor, 1 the zoom limit for
    // resizing, and every other location the thumbnail percentage.
    if (n == "SOZoomHigh") return loc == 0 ? &v.Thumb.ZoomDivisor : loc == 1 ? &v.MaxZoomForResizing : &v.Thumb.ZoomPercent;
    if (n == "SOWidth") return &v.GridX;
    if (n == "SOHeight") return &v.GridY;
    if (n == "SOStubSpace") return &v.AnimationRate;
    if (n == "OOAFDensity") return &v.FlowDensity;
    if (n == "LineMVA") return &v.BranchFullScale;
    if (n == "LoadMVA") return &v.LoadFullScale;
    if (n == "GenMVA") return &v.GenFullScale;
    if (n == "OOAFScaleReference") return &v.CustomFullScale;
    return nullptr;
  }
  static std::int32_t* Color(TNWinOptions& o, std::string_view n, int loc) {
    TNWinOptionValues& v = o.Values;
    if (n == "CaseInfoBackgroundColor") return loc == 0 ? &v.BackgroundColor : &v.Thumb.BackgroundColor;
    if (n == "OOGridColor") return &v.GridColor;
    // The location is used as an index into six colours, so the range test has to come first; an
    // outside location falls through to null and is treated as an unknown field.
    if (n == "SOFillColor" && loc >= 0 && loc < 6) return &v.FillColors[loc];
    return nullptr;
  }
  // Whole numbers without a lower or upper limit: PutData stores whatever converts, negative
  // values included, unlike the colours above.
  static std::int32_t* Int(TNWinOptions& o, std::string_view n) {
    TNWinOptionValues& v = o.Values;
    if (n == "OOColorKeyPosX") return &v.ColorKeyLeft;
    if (n == "OOColorKeyPosY") return &v.ColorKeyTop;
    if (n == "OOColorKeySizeX") return &v.ColorKeyWidth;
    if (n == "OOColorKeySizeY") return &v.ColorKeyHeight;
    if (n == "OOAFMinimumSize") return &v.MinimumSymbolSize;
    return nullptr;
  }
};

}  // namespace

// Lists the fields for text files. The number beside a name is its highest location, counted from
// 0, so "SOFillColor" with 5 covers six colours and "SOZoomHigh" with 2 covers three zoom values.
// It has to agree with the locations GetField accepts.
std::vector<std::pair<std::string, int>> TNWinOptions::FileFields() const {
  return {{"OOName", 0},          {"CaseInfoBackgroundColor", 1},
          {"OOUseDisplayDetailFilter", 0}, {"OODisplayDetailFilter", 0},
          {"OOEmphasisFilter", 0}, {"OOUseEmphasisFilter", 0},
          {"OOEmphasisAmount", 0}, {"OOThumbNailViewShow", 0},
          {"SOOrientation", 1},    {"SOSize", 1},
          {"SOZoomHigh", 2},       {"SOZoomCond", 0},
          {"SOThickness", 0},
          {"OOSnapToGrid", 0},     {"SOWidth", 0},
          {"SOHeight", 0},         {"ShowXY", 0},
          {"OOGridX", 0},          {"OOGridY", 0},
          {"OOGridColor", 0},      {"SOAnchored", 0},
          {"SOStubSpace", 0},      {"OOAFshow", 0},
          {"OOAFDensity", 0},      {"OOAFMaintainDensityAboveMaxZoom", 0},
          {"SOData", 0},           {"OOAFDoFlow", 0},
          {"OOAFDoSize", 0},       {"OOAFDoSpeed", 0},
          {"LineMVA", 0},          {"LoadMVA", 0},
          {"GenMVA", 0},           {"OOAFScaleReference", 0},
          {"SOFillColor", 5},      {"SOUseFillColor", 1},
          {"OOAFShowPTDFCounterFlow", 0},
          {"OOAFMinimumSize", 0},  {"OOAFRTShowFlowsOnBothSides", 0},
          {"OOAFShowFlowsOnBranches", 0}, {"OOAFShowFlowsOnLoads", 0},
          {"OOAFShowFlowsOnGens", 0}, {"OOAFShowFlowsOnShunts", 0},
          {"OOColorKeyPosX", 0},   {"OOColorKeyPosY", 0},
          {"OOColorKeySizeX", 0},  {"OOColorKeySizeY", 0}};
}

// Asks the pointer helpers first and handles the remaining names one by one; false means that the
// name is not known here. The const_cast is needed because the helpers hand out writable pointers
// for PutData too; nothing is changed through them here.
bool TNWinOptions::GetField(std::string_view n, int loc, std::string& text) const {
  auto& self = const_cast<TNWinOptions&>(*this);
  const TNWinOptionValues& v = Values;
  if (bool* b = TWinRefs::Bool(self, n, loc)) return text = DisplayOptionSetsYesNo(*b), true;
  if (float* f = TWinRefs::RealField(self, n, loc)) return text = Real(*f), true;
  if (std::int32_t* c = TWinRefs::Color(self, n, loc)) return text = std::to_string(*c), true;
  if (std::int32_t* i = TWinRefs::Int(self, n)) return text = std::to_string(*i), true;
  if (n == "OOName") return text = Name, true;
  if (n == "OODisplayDetailFilter") return text = FilterName(v.DisplayDetailFilter), true;
  if (n == "OOEmphasisFilter") return text = FilterName(v.EmphasisFilter), true;
  if (n == "OOEmphasisAmount") return text = std::to_string(v.EmphasisAmount), true;
  // Location 0 is the thumbnail's corner and any other location the flow symbol's shape, two
  // unrelated settings under one name. PutData and Toggle make the same split.
  if (n == "SOOrientation")
    return text = loc == 0 ? EnumText(kThumbLocations, v.Thumb.Location) : EnumText(kSymbols, v.SymbolShape), true;
  if (n == "SOZoomCond") return text = EnumText(kZoomModes, v.Thumb.ZoomMode), true;
  if (n == "SOThickness") return text = std::to_string(v.Thumb.BorderWidth), true;
  if (n == "OOGridX") return text = std::to_string(v.GridEveryX), true;
  if (n == "OOGridY") return text = std::to_string(v.GridEveryY), true;
  // The setting is a 16-bit number, and any nonzero value reads as YES. Storing that YES again
  // through PutData gives 1, so a loaded 2 does not survive a trip through text.
  if (n == "OOAFshow") return text = DisplayOptionSetsYesNo(v.ShowFlowSymbols != 0), true;
  if (n == "SOData") return text = EnumText(kScalingBases, v.ScalingBasis), true;
  return false;
}

// Warns a caller that compares the text it stored with the text it reads back. PutData takes "-1"
// for the first fill colour, but the field then reads 16777215, which is white, while the fill
// flag has gone off.
bool TNWinOptions::ShowsTakenTextOtherwise(std::string_view n, int loc, std::string_view text) {
  const std::optional<std::int32_t> value = ReadInt(text);
  return n == "SOFillColor" && loc == 0 && value && *value < 0;
}

// Stores one text into one field. False means an unknown name or a refused text. Several number
// fields instead answer true and keep the present value, some of them leaving a reason through
// NoteKyValueRefusal, so true does not prove that the value was taken over unchanged.
bool TNWinOptions::PutData(std::string_view n, std::string_view text, int loc, bool interactive,
                           const TDisplayObjectConditionList* conditions) {
  TNWinOptionValues& v = Values;
  const std::string up = Upper(text);
  // The helpers are asked in the order flag, real, colour, whole number. Flags take any text,
  // since TextToBoolean always yields an answer here, while the other three can refuse.
  if (bool* b = TWinRefs::Bool(*this, n, loc)) return *b = TextToBoolean(up), true;
  if (float* f = TWinRefs::RealField(*this, n, loc))
    return ReadReal(text, *f) || Refuse("KYS_Msg_ValueIsNoNumber", interactive);
  if (std::int32_t* c = TWinRefs::Color(*this, n, loc)) {
    const std::optional<std::int32_t> value = ReadInt(text);
    if (!value) return Refuse("KYS_Msg_ValueIsNoNumber", interactive);  // the colour stays
    if (n == "SOFillColor" && loc == 0) {
      // A negative MW fill colour is the set's "no fill" (ShowsTakenTextOtherwise): the fill
      // goes off, the colour white.
      v.UseFillColor = *value >= 0;
      *c = *value >= 0 ? *value : kWhite;
    } else if (*value >= 0) {
      *c = *value;
    } else {
      // The present colour stays and the reason is noted. The call still succeeds, so reading a
      // file goes on with its other fields.
      NoteKyValueRefusal(KyNegativeColorReason);
    }
    return true;
  }
  if (std::int32_t* i = TWinRefs::Int(*this, n)) {
    const std::optional<std::int32_t> value = ReadInt(text);
    if (!value) return Refuse("KYS_Msg_ValueIsNoNumber", interactive);  // the value stays
    *i = *value;
    return true;
  }
  // The name identifies the set and cannot be changed as if it were an ordinary field; it enters
  // through the constructor or a binary record.
  if (n == "OOName") return false;
  if (n == "OODisplayDetailFilter" || n == "OOEmphasisFilter") {
    const bool emphasis = n == "OOEmphasisFilter";
    std::string& pending = emphasis ? pendingEmphasisFilter_ : pendingDisplayDetailFilter_;
    // References to the pointer and its pending name let both filters share the code below. The
    // two must be chosen together, or one filter's name would later resolve into the other.
    TDisplayObjectCondition*& filter = emphasis ? v.EmphasisFilter : v.DisplayDetailFilter;
    if (TrimCopy(text).empty()) {
      // No name: the set uses no filter.
      filter = nullptr;
      pending.clear();
    } else if (TDisplayObjectCondition* c = FindCondition(conditions, std::string(text))) {
      filter = c;
      pending.clear();
    } else {
      // The present reference stays; a set of that name read later in the same file is
      // looked up again (ResolvePendingFilters).
      pending = TrimCopy(text);
    }
    return true;
  }
  if (n == "OOEmphasisAmount") {
    const std::optional<std::int32_t> value = ReadInt(text);
    // The range test precedes the cast to a byte, which would otherwise wrap: 256 would become 0.
    // An outside value keeps the present amount and leaves a reason.
    if (value && *value >= 0 && *value <= 255) v.EmphasisAmount = static_cast<std::uint8_t>(*value);
    else if (value) NoteKyValueRefusal("the emphasis is a whole number from 0 to 255");
    return true;
  }
  if (n == "SOThickness" || n == "OOGridX" || n == "OOGridY") {
    const std::optional<std::int32_t> value = ReadInt(text);
    // The limits are those of the storage, a byte for the border width and a 16-bit number for the
    // grid spacing.
    const int highest = n == "SOThickness" ? 255 : 32767;
    if (value && (*value < 1 || *value > highest))
      NoteKyValueRefusal(std::string(n == "SOThickness" ? "the border width" : "the grid spacing") +
                         " is a whole number from 1 to " + std::to_string(highest) +
                         (*value < 1 ? " (a smaller one keeps the present one)" : ""));
    // Too large and too small are treated differently. A grid spacing of 40000 is noted and stored
    // as 32767, while 0 or -3 is noted and leaves the present spacing alone.
    if (value && *value > 0) {
      if (n == "SOThickness")
        v.Thumb.BorderWidth = static_cast<std::uint8_t>(std::min(*value, 255));
      else
        (n == "OOGridX" ? v.GridEveryX : v.GridEveryY) = static_cast<std::int16_t>(std::min(*value, 32767));
    }
    return true;
  }
  if (n == "OOAFshow") return v.ShowFlowSymbols = TextToBoolean(up) ? 1 : 0, true;
  if (n == "SOZoomCond") {
    // Only the first letter counts, D for dividing and S for a specified percentage. Any other
    // text, an empty one included, leaves the mode as it is and is not refused.
    if (!up.empty() && up[0] == 'D') v.Thumb.ZoomMode = 0;
    if (!up.empty() && up[0] == 'S') v.Thumb.ZoomMode = 1;
    return true;
  }
  if (n == "SOOrientation" && loc == 0) {
    if (up == "C") return v.Thumb.Location = 5, true;
    // Only the first two characters are compared, so "ULX" is taken as "UL". The size test keeps a
    // single letter out of the comparison and sends it to the refusal below.
    if (up.size() >= 2)
      for (const TEnumText& e : kThumbLocations)
        if (up.compare(0, 2, e.Text) == 0) return v.Thumb.Location = static_cast<std::uint8_t>(e.Value), true;
    return Refuse("KYS_Msg_InvalidThumbnaillocationspecifiedMustbeULURLLLMLRo", interactive);
  }
  if (n == "SOOrientation") {
    if (up.empty()) return true;
    // The position in this string plus one is the symbol number of kSymbols: "Squares" begins with
    // S at position 2 and gives 3. Letters and table have to stay in the same order.
    const std::string_view letters = "ACST";
    const std::size_t at = letters.find(up[0]);
    if (at == std::string_view::npos)
      return Refuse("KYS_Msg_InvalidAnimatedFlowSymbolspecifiedMustbeArrowsCirc", interactive);
    v.SymbolShape = static_cast<std::int16_t>(at + 1);
    return true;
  }
  if (n == "SOData") {
    // An empty text keeps the present basis and succeeds; only a text with a wrong first letter is
    // refused.
    if (up.empty()) return true;
    if (up[0] == 'A' || up[0] == 'P') return v.ScalingBasis = up[0] == 'P' ? 1 : 0, true;
    return Refuse("KYS_Msg_InvalidAnimationParameterspecifiedMustbeActualorPe", interactive);
  }
  return false;
}

// Uses GetField to find out whether a name and location exist, which saves a second list of
// fields. Names it can read get 1000; unknown ones get -1, and so does the set's name, which
// PutData does not accept either.
int TNWinOptions::EnterAuthorityLevel(std::string_view n, int loc) const {
  if (n == "OOName") return -1;
  std::string ignored;
  return GetField(n, loc, ignored) ? 1000 : -1;
}

// Flips a flag or moves an enumeration to its next table entry, going round after the last. Reals,
// colours and free texts have no next value, so false comes back and nothing changes.
bool TNWinOptions::Toggle(std::string_view n, int loc) {
  TNWinOptionValues& v = Values;
  if (bool* b = TWinRefs::Bool(*this, n, loc)) return *b = !*b, true;
  if (n == "OOAFshow") return v.ShowFlowSymbols = v.ShowFlowSymbols ? 0 : 1, true;
  if (n == "SOZoomCond") return v.Thumb.ZoomMode = static_cast<std::uint8_t>(NextValue(kZoomModes, v.Thumb.ZoomMode)), true;
  if (n == "SOData") return v.ScalingBasis = static_cast<std::uint8_t>(NextValue(kScalingBases, v.ScalingBasis)), true;
  if (n == "SOOrientation" && loc == 0)
    return v.Thumb.Location = static_cast<std::uint8_t>(NextValue(kThumbLocations, v.Thumb.Location)), true;
  if (n == "SOOrientation") return v.SymbolShape = static_cast<std::int16_t>(NextValue(kSymbols, v.SymbolShape)), true;
  return false;
}

// ---- Case diagram options ----

TKyFormOptions::TKyFormOptions(std::string_view name, const TOnelineDisplayState* window)
    : TNWinOptions(name, nullptr) {
  // The window is not passed to the base constructor, because that would run before Form, Pies and
  // BusView exist and would copy just the window part. Copying here, with the object's own members
  // built, takes both parts.
  if (window) CopyFromWindow(window);
}

// Makes a set with an empty name, which the record then fills in. The set comes back even if
// reading failed, so the caller has to ask the reader, as the list's LoadFromStream does.
std::unique_ptr<TKyFormOptions> TKyFormOptions::CreateFromStream(TOnelineReader& reader, int version,
                                                                 const TDisplayObjectConditionList* conditions) {
  auto set = std::make_unique<TKyFormOptions>("");
  set->LoadFromStream(reader, version, conditions);
  return set;
}

void TKyFormOptions::SetDefaults() {
  TNWinOptions::SetDefaults();
  // The contour choice survives a reset in the same way as the thumbnail settings do in the base:
  // saved, the values replaced as a whole, then put back.
  const bool saveContour = Form.SaveContour;
  Form = TKyFormOptionValues{};
  Form.SaveContour = saveContour;
  BusViewPresent = false;
  BusView = TBusViewSettings{};
}

// Writes the window part, then an untagged part with version tests, and from version 103 on a list
// of tagged values. The untagged part must match LoadFromStream step by step; the tagged part is
// easier to extend, since a reader can step over a tag whose range gives its width.
void TKyFormOptions::SaveToStream(TOnelineWriter& w, int version) const {
  TNWinOptions::SaveToStream(w, version);
  const TKyFormOptionValues& f = Form;
  const TPieChartOptionsPS& p = Pies;
  WriteBool(w, BusViewPresent);
  // The flag just written tells the reader whether the bus view fields follow, so sets without a
  // bus view spend a single byte on it.
  if (BusViewPresent) {
    w.Int32(BusView.Tiers);
    WriteBool(w, BusView.SerialBuses);
    if (version >= 101) w.Int32(BusView.BusLinkColor);
    if (version >= 94) WriteBool(w, BusView.Labels);
    WriteBool(w, BusView.EquivalentLines);
    w.Byte(BusView.Windows);
    w.Byte(BusView.ValueMode);
    if (version >= 197) WriteBool(w, BusView.ConsolidatedTopology);
  }
  WriteBool(w, f.VoltsInKV);
  w.Byte(f.DisplayDetail);
  // A filler byte that older layouts have at this place; the reader consumes it under the same
  // version test and drops the value.
  if (version < 128) w.Byte(0);
  if (version >= 77) {
    WriteBool(w, p.ShowLimitSetInHeader);
    WriteBool(w, p.ShowStyleInFooter);
  }
  // Layouts before 122 hold one normal size and colour for lines at this place. The matching
  // values for interfaces travel in the tagged part as 1009, 1010 and 4018.
  if (version < 122) {
    w.Single(p.GetLineNormalPercent());
    w.Single(p.GetLineNormalSize());
    w.Int32(p.GetLineNormalColor());
  }
  // Before 120 a record has room for just one warning and one limit level. From 120 on the pie
  // options write a record of their own, so versions 120 and 121 contain both that record and the
  // normal values above.
  if (version < 120) {
    w.Single(p.GetWarningPercent());
    w.Single(p.GetWarningSize());
    w.Int32(p.GetWarningColor());
    w.Single(p.GetLimitPercent());
    w.Single(p.GetLimitSize());
    w.Int32(p.GetLimitColor());
  } else {
    p.SaveToStream(w, PieRecordVersionForCaseVersion(version));
  }
  // Fixed value that keeps the layout in step; the reader takes two bytes here and ignores them.
  w.Int16(99);
  w.Single(p.FullResizeZoomLimit);
  w.Single(p.RelativeFontSize);
  w.Byte(p.BackgroundColorMethod);
  w.Int32(p.BackgroundColor);
  WriteBool(w, p.LineOnlyMonitored);
  WriteBool(w, p.LineColorOfAnchor);
  w.Byte(p.LinePieStyle);
  if (version >= 119) {
    w.Byte(p.LineGaugeStyle);
    WriteBool(w, p.GaugesInPercent);
    WriteBool(w, p.OnlyIfRelevant);
  }
  w.Byte(p.AlwaysUseLimitingFlow);
  w.Int16(f.FlowVisualization);
  w.Int16(f.GenAngleChange);
  for (bool a : f.AbsFlows) WriteBool(w, a);
  if (version >= 99) w.Single(f.InjectionGroupTextRatio);
  // Layouts before 103 end here, without even the closing zero tag, and the reader skips its tag
  // loop under the same test.
  if (version < 103) return;

  // This helper and the two after it write a 16-bit tag followed by the value. The width has to
  // agree with TagWidth for that range: singles in the 1000s, 32-bit numbers in the 4000s, single
  // bytes in the 5000s and 6000s.
  const auto single = [&w](int tag, float value) {
    w.Int16(static_cast<std::int16_t>(tag));
    w.Single(value);
  };
  const auto int32 = [&w](int tag, std::int32_t value) {
    w.Int16(static_cast<std::int16_t>(tag));
    w.Int32(value);
  };
  const auto byte = [&w](int tag, int value) {
    w.Int16(static_cast<std::int16_t>(tag));
    w.Byte(static_cast<std::uint8_t>(value));
  };
  for (int i = 0; i < 8; ++i) single(1000 + i, f.SubstationLayout[i]);
  byte(6000, f.SubstationIdentifier);
  int32(4000, f.FieldTypes[0]);
  int32(4001, f.FieldTypes[1]);
  int32(4002, f.FieldLocations[0]);
  int32(4003, f.FieldLocations[1]);
  int32(4005, f.FieldTypes[2]);
  int32(4006, f.FieldTypes[3]);
  int32(4007, f.FieldLocations[2]);
  int32(4008, f.FieldLocations[3]);
  byte(6001, f.Digits[0]);
  byte(6002, f.Decimals[0]);
  byte(6003, f.Digits[1]);
  byte(6004, f.Decimals[1]);
  byte(6010, f.Digits[2]);
  byte(6011, f.Decimals[2]);
  byte(6012, f.Digits[3]);
  byte(6013, f.Decimals[3]);
  for (int i = 0; i < 4; ++i) byte(5000 + i, f.IncludeUnits[i]);
  byte(6005, f.TextTooWide);
  for (int i = 0; i < 4; ++i) byte(6006 + i, f.CornerSymbols[i]);
  byte(6015, f.SubstationShape);
  // The same font size is written again below as 4013, and the reader accepts either tag, so a
  // record with only one of them still gives the size.
  int32(4004, p.MinWarningFontSize);
  // Outlines have to come before the fills of the next line, because on reading an outline also
  // sets the fill of the same breaker; in the other order it would overwrite the true fill colour.
  for (int i = 0; i < 4; ++i) int32(4009 + i, f.BreakerOutline[i]);
  for (int i = 0; i < 4; ++i) int32(4019 + i, f.BreakerFill[i]);
  for (int i = 0; i < 4; ++i) byte(5011 + i, f.BreakerUseFill[i]);
  // Shapes 8, 10 and 11 are written only from version 230 on. A pole top switch, shape 10, becomes
  // 0 and so a rectangle in a version 229 record, while version 230 keeps the 10.
  const bool newShape = f.BreakerShape == 8 || f.BreakerShape == 10 || f.BreakerShape == 11;
  byte(6016, version < 230 && newShape ? 0 : f.BreakerShape);
  single(1008, p.OpenSizeScalar);
  if (version < 122) {
    single(1009, p.GetInterfaceNormalPercent());
    single(1010, p.GetInterfaceNormalSize());
  }
  int32(4013, p.MinWarningFontSize);
  int32(4014, p.OpenBackgroundColor);
  int32(4015, p.OpenBorderColor);
  int32(4016, p.OpenBorderWidth);
  int32(4017, p.OpenSymbolColor);
  if (version < 122) int32(4018, p.GetInterfaceNormalColor());
  byte(5004, p.ShowInRunMode);
  byte(5005, p.OpenUseBackgroundColor);
  byte(5006, p.OpenSpecialFormatting);
  byte(5007, p.OpenDrawX);
  byte(5008, p.InterfaceColorOfAnchor);
  byte(5009, p.InterfaceOnlyMonitored);
  byte(6014, p.InterfacePieStyle);
  for (int i = 0; i < 4; ++i) byte(5016 + i, f.BreakersOnObjects[i]);
  byte(5010, f.GenRotors);
  int32(4023, f.FieldTypes[4]);
  int32(4024, f.FieldLocations[4]);
  byte(6017, f.Digits[4]);
  byte(6018, f.Decimals[4]);
  single(1011, f.GenFieldScalar);
  byte(5015, f.GenFieldShrinkToFit);
  byte(6019, f.XfmrSymbol);
  // Tag 0 closes the list. Without it the reader would take the start of the next record for
  // another tag.
  w.Int16(0);
}

// Mirrors SaveToStream. Legacy normal values are collected in local variables along the way and
// handed to the pie options at the very end, because the line and interface halves stand in
// different places of the record.
void TKyFormOptions::LoadFromStream(TOnelineReader& r, int version, const TDisplayObjectConditionList* conditions) {
  TNWinOptions::LoadFromStream(r, version, conditions);
  TKyFormOptionValues& f = Form;
  TPieChartOptionsPS& p = Pies;
  BusViewPresent = ReadBool(r);
  if (BusViewPresent) {
    BusView.Tiers = r.Int32();
    BusView.SerialBuses = ReadBool(r);
    // Fields missing from an older bus view get a fixed value here instead of keeping what the set
    // held, so the result does not depend on the set's earlier content.
    BusView.BusLinkColor = version >= 101 ? r.Int32() : 0xFFFF;
    BusView.Labels = version >= 94 ? ReadBool(r) : false;
    BusView.EquivalentLines = ReadBool(r);
    BusView.Windows = r.Byte();
    BusView.ValueMode = r.Byte();
    BusView.ConsolidatedTopology = version >= 197 ? ReadBool(r) : false;
  }
  f.VoltsInKV = ReadBool(r);
  f.DisplayDetail = r.Byte();
  if (version < 128) r.Byte();
  if (version >= 77) {
    p.ShowLimitSetInHeader = ReadBool(r);
    p.ShowStyleInFooter = ReadBool(r);
  }
  // Start values for the line half, replaced by the record's own before version 122. From 122 on
  // they go unused, as the call at the end has the same version test.
  float legacyPercent = 80, legacyScalar = 1;
  std::int32_t legacyColor = 0xFFFF00;
  if (version < 122) {
    legacyPercent = r.Single();
    legacyScalar = r.Single();
    legacyColor = r.Int32();
  }
  if (version < 120) {
    const float warnPercent = r.Single();
    const float warnScalar = r.Single();
    const std::int32_t warnColor = r.Int32();
    const float limitPercent = r.Single();
    const float limitScalar = r.Single();
    const std::int32_t limitColor = r.Int32();
    p.SetLegacyWarningLimit(warnColor, limitColor, warnPercent, warnScalar, limitPercent, limitScalar);
  } else {
    // A version 120 record is read on top of fresh defaults, whereas later versions read straight
    // into the present pie options.
    if (version == 120) p.ResetToDefaults();
    p.LoadFromStream(r, version);
  }
  r.Int16();
  p.FullResizeZoomLimit = r.Single();
  p.RelativeFontSize = r.Single();
  p.BackgroundColorMethod = r.Byte();
  p.BackgroundColor = r.Int32();
  p.LineOnlyMonitored = ReadBool(r);
  p.LineColorOfAnchor = ReadBool(r);
  p.LinePieStyle = r.Byte();
  if (version >= 119) {
    p.LineGaugeStyle = r.Byte();
    p.GaugesInPercent = ReadBool(r);
    p.OnlyIfRelevant = ReadBool(r);
  }
  p.AlwaysUseLimitingFlow = r.Byte();
  f.FlowVisualization = r.Int16();
  f.GenAngleChange = r.Int16();
  for (bool& a : f.AbsFlows) a = ReadBool(r);
  if (version >= 99) f.InjectionGroupTextRatio = r.Single();
  // These start values matter for records before 103: they have no tagged part, so the interface
  // normals handed over at the end are 80 percent, scale 1 and this colour.
  float ifacePercent = 80, ifaceScalar = 1;
  std::int32_t ifaceColor = 0xFFFF00;
  if (version >= 103) {
    // Set before the loop so that a record without tag 6019 ends up with symbol 0 rather than with
    // the one the set had before.
    f.XfmrSymbol = 0;
    // Turns a field type outside 0 to kLastFieldType into 0. Narrowing it directly to 16 bits
    // could make it a different, valid type: 65537 would become 1.
    const auto fieldType = [&r]() {
      const std::int32_t t = r.Int32();
      return static_cast<std::uint16_t>(t < 0 || t > kLastFieldType ? 0 : t);
    };
    while (!r.Failed()) {
      const int tag = r.Int16();
      // Ends at the closing zero, or when the tag itself could not be read. The second test keeps
      // a failed read from being handled as a tag.
      if (tag == 0 || r.Failed()) break;
      if (tag >= 1000 && tag <= 1007) {
        f.SubstationLayout[tag - 1000] = r.Single();
      } else if (tag >= 4009 && tag <= 4012) {
        // An outline colour also becomes the fill of the same breaker. A record that has no fill
        // tags thus shows breakers filled in their outline colour, and the tags 4019 to 4022,
        // written later, replace that where present.
        f.BreakerOutline[tag - 4009] = f.BreakerFill[tag - 4009] = r.Int32();
      } else if (tag >= 4019 && tag <= 4022) {
        f.BreakerFill[tag - 4019] = r.Int32();
      } else if (tag >= 5000 && tag <= 5003) {
        f.IncludeUnits[tag - 5000] = ReadBool(r);
      } else if (tag >= 6006 && tag <= 6009) {
        f.CornerSymbols[tag - 6006] = r.Byte();
      } else if (tag >= 5011 && tag <= 5014) {
        f.BreakerUseFill[tag - 5011] = ReadBool(r);
      } else if (tag >= 5016 && tag <= 5019) {
        f.BreakersOnObjects[tag - 5016] = ReadBool(r);
      } else {
        switch (tag) {
          case 6000: f.SubstationIdentifier = r.Byte(); break;
          case 4000: f.FieldTypes[0] = fieldType(); break;
          case 4001: f.FieldTypes[1] = fieldType(); break;
          case 4002: f.FieldLocations[0] = r.Int32(); break;
          case 4003: f.FieldLocations[1] = r.Int32(); break;
          case 4005: f.FieldTypes[2] = fieldType(); break;
          case 4006: f.FieldTypes[3] = fieldType(); break;
          case 4007: f.FieldLocations[2] = r.Int32(); break;
          case 4008: f.FieldLocations[3] = r.Int32(); break;
          case 6001: f.Digits[0] = r.Byte(); break;
          case 6002: f.Decimals[0] = r.Byte(); break;
          case 6003: f.Digits[1] = r.Byte(); break;
          case 6004: f.Decimals[1] = r.Byte(); break;
          case 6010: f.Digits[2] = r.Byte(); break;
          case 6011: f.Decimals[2] = r.Byte(); break;
          case 6012: f.Digits[3] = r.Byte(); break;
          case 6013: f.Decimals[3] = r.Byte(); break;
          case 6005: f.TextTooWide = r.Byte(); break;
          case 6015: f.SubstationShape = r.Byte(); break;
          case 4004:
          case 4013: p.MinWarningFontSize = r.Int32(); break;
          case 6016: {
            const int shape = r.Byte();
            // An unknown shape number and the "use default" marker both become 0, so later code
            // meets only shapes it can draw.
            f.BreakerShape = static_cast<std::uint8_t>(IsBreakerShape(shape) && shape != KyBreakerUseDefault ? shape : 0);
            break;
          }
          case 1008: p.OpenSizeScalar = r.Single(); break;
          case 1009: ifacePercent = r.Single(); break;
          case 1010: ifaceScalar = r.Single(); break;
          case 4014: p.OpenBackgroundColor = r.Int32(); break;
          case 4015: p.OpenBorderColor = r.Int32(); break;
          case 4016: p.OpenBorderWidth = r.Int32(); break;
          case 4017: p.OpenSymbolColor = r.Int32(); break;
          case 4018: ifaceColor = r.Int32(); break;
          case 5004: p.ShowInRunMode = ReadBool(r); break;
          case 5005: p.OpenUseBackgroundColor = ReadBool(r); break;
          case 5006: p.OpenSpecialFormatting = ReadBool(r); break;
          case 5007: p.OpenDrawX = ReadBool(r); break;
          case 5008: p.InterfaceColorOfAnchor = ReadBool(r); break;
          case 5009: p.InterfaceOnlyMonitored = ReadBool(r); break;
          case 6014: p.InterfacePieStyle = r.Byte(); break;
          case 5010: f.GenRotors = ReadBool(r); break;
          case 4023: f.FieldTypes[4] = fieldType(); break;
          case 4024: f.FieldLocations[4] = r.Int32(); break;
          case 6017: f.Digits[4] = r.Byte(); break;
          case 6018: f.Decimals[4] = r.Byte(); break;
          case 1011: f.GenFieldScalar = r.Single(); break;
          case 5015: f.GenFieldShrinkToFit = ReadBool(r); break;
          case 6019: f.XfmrSymbol = r.Byte(); break;
          default:
            // Without a width the start of the next tag is unknown, and guessing would fill later
            // settings with stray bytes. The reader is failed instead, which ends the loop. Known
            // ranges go on to SkipTag, so a new tag such as 6050 is passed over as one byte.
            if (TagWidth(tag) == 0) {
              r.Fail("option set \"" + Name + "\": tag " + std::to_string(tag) + " has no known width");
              break;
            }
            SkipTag(r, tag);
        }
      }
    }
  }
  // Runs after the loop because the interface values arrive as tags. The colour, percentage and
  // scale of lines and interfaces are handed over in one call.
  if (version < 122)
    p.SetLegacyNormalValues(legacyColor, ifaceColor, legacyPercent, legacyScalar, ifacePercent, ifaceScalar);
}

// A window that is not a case oneline supplies the window part only, and this set's form, pie and
// bus view values stay as they were.
void TKyFormOptions::CopyFromWindow(const TOnelineDisplayState* window) {
  TNWinOptions::CopyFromWindow(window);
  if (!window || !window->CaseOneline) return;
  // Records whether the window has a bus view at all. Without one the set's bus view settings keep
  // their old content, but the flag keeps them from being saved or applied.
  BusViewPresent = window->BusView != nullptr;
  if (window->BusView) BusView = *window->BusView;
  const bool saveContour = window->Form.SaveContour;
  Form = window->Form;
  Form.SaveContour = saveContour;
  Pies.CopyOptionsFrom(window->Pies);
  // This flag and the next are assigned separately after CopyOptionsFrom, in both directions;
  // ApplyToWindow has the same pair of lines.
  Pies.ShowInRunMode = window->Pies.ShowInRunMode;
  Pies.OnlyIfRelevant = window->Pies.OnlyIfRelevant;
}

void TKyFormOptions::ApplyToWindow(TOnelineDisplayState* window) const {
  TNWinOptions::ApplyToWindow(window);
  if (!window || !window->CaseOneline) return;
  // Needs a bus view on both sides. Applying a set neither gives a window a bus view nor takes one
  // away; it only changes the settings of one that exists.
  if (window->BusView && BusViewPresent) *window->BusView = BusView;
  window->Form = Form;
  window->Pies.CopyOptionsFrom(Pies);
  window->Pies.ShowInRunMode = Pies.ShowInRunMode;
  window->Pies.OnlyIfRelevant = Pies.OnlyIfRelevant;
  // Counts the apply once everything is in place. Windows without a case have already returned
  // above and are not counted here.
  ++window->ModeEntries;
}

namespace {

struct TFormRefs {
  // Works as TWinRefs does, for the form and pie values. The location is tested wherever it
  // becomes an array index, so an outside one yields null; names with two meanings use 0 for the
  // first and any other location for the second.
  static bool* Bool(TKyFormOptions& o, std::string_view n, int loc) {
    TKyFormOptionValues& f = o.Form;
    TPieChartOptionsPS& p = o.Pies;
    const bool in4 = loc >= 0 && loc < 4;
    if (n == "OOVoltsInKV") return &f.VoltsInKV;
    // Three flags, not four, so the common test for locations 0 to 3 would reach one past the end
    // here.
    if (n == "ConditionCaseAbs" && loc >= 0 && loc < 3) return &f.AbsFlows[loc];
    if (n == "IncludeUnits" && in4) return &f.IncludeUnits[loc];
    if (n == "OOCBUseFillColor" && in4) return &f.BreakerUseFill[loc];
    if (n == "OODisplayCBsOnObjects" && in4) return &f.BreakersOnObjects[loc];
    if (n == "OODisplayGenRotors") return &f.GenRotors;
    if (n == "SaveContour") return &f.SaveContour;
    if (n == "OOPieChartShow") return loc == 0 ? &p.ShowInRunMode : &p.OnlyIfRelevant;
    if (n == "OOPieShowExtra") return loc == 0 ? &p.ShowLimitSetInHeader : &p.ShowStyleInFooter;
    if (n == "OOPieColorAsAnchor") return &p.LineColorOfAnchor;
    if (n == "LineMonEle") return &p.LineOnlyMonitored;
    if (n == "OOPieChartDisplayInPercent") return &p.GaugesInPercent;
    return nullptr;
  }
  static std::int32_t* Color(TKyFormOptions& o, std::string_view n, int loc) {
    const bool in4 = loc >= 0 && loc < 4;
    if (n == "SOColor" && in4) return &o.Form.BreakerOutline[loc];
    if (n == "OOCBFillColor" && in4) return &o.Form.BreakerFill[loc];
    if (n == "OOPieBackColor") return &o.Pies.BackgroundColor;
    return nullptr;
  }
  static float* RealField(TKyFormOptions& o, std::string_view n) {
    if (n == "OOPieTextSizeScalar") return &o.Pies.RelativeFontSize;
    return nullptr;
  }
  static std::uint8_t* Digits(TKyFormOptions& o, std::string_view n, int loc) {
    // Five object fields have digits and decimals, at locations 0 to 4; the test covers both
    // names.
    if (loc < 0 || loc > 4) return nullptr;
    if (n == "TotalDigits") return &o.Form.Digits[loc];
    if (n == "DecimalPlaces") return &o.Form.Decimals[loc];
    return nullptr;
  }
};

}  // namespace

std::vector<std::pair<std::string, int>> TKyFormOptions::FileFields() const {
  std::vector<std::pair<std::string, int>> fields = TNWinOptions::FileFields();
  const std::pair<std::string, int> own[] = {
      {"OOVoltsInKV", 0},        {"OODisplayDetail", 0},     {"OOFlowViz", 0},
      {"VariableName", 4},
      {"OOGenAngleChange", 0},   {"ConditionCaseAbs", 2},    {"TextToHeightRatio", 8},
      {"XfmrSymbol", 0},         {"BusIdentifier", 0},       {"TotalDigits", 4},
      {"DecimalPlaces", 4},      {"IncludeUnits", 3},        {"WhatToDoWhenTextTooBig", 1},
      {"SymbolType", 3},         {"OOSubShape", 0},          {"SOColor", 3},
      {"OOCBFillColor", 3},      {"OOCBUseFillColor", 3},    {"OOCBShape", 0},
      {"OODisplayCBsOnObjects", 3}, {"OODisplayGenRotors", 0}, {"SOScalar", 0},
      {"SaveContour", 0},        {"OOPieChartShow", 1},      {"OOPieShowExtra", 1},
      {"SOZoomLow", 0},          {"MinScreenFontSize", 0},   {"OOPieBackColorMethod", 0},
      {"OOPieBackColor", 0},     {"OOPieTextSizeScalar", 0}, {"SOType", 1},
      {"OOPieShowMax", 0},       {"OOPieColorAsAnchor", 0},  {"LineMonEle", 0},
      {"OOPieChartDisplayInPercent", 0}};
  // The fields of the base come first and these follow, so the result describes the complete set.
  // As in the base, the number is the highest location.
  fields.insert(fields.end(), std::begin(own), std::end(own));
  return fields;
}

// Tries the form and pie fields first and leaves every other name to the base. A name used in both
// classes would therefore be answered here and hide the one in the base.
bool TKyFormOptions::GetField(std::string_view n, int loc, std::string& text) const {
  auto& self = const_cast<TKyFormOptions&>(*this);
  const TKyFormOptionValues& f = Form;
  const TPieChartOptionsPS& p = Pies;
  if (bool* b = TFormRefs::Bool(self, n, loc)) return text = DisplayOptionSetsYesNo(*b), true;
  if (std::int32_t* c = TFormRefs::Color(self, n, loc)) return text = std::to_string(*c), true;
  if (float* r = TFormRefs::RealField(self, n)) return text = Real(*r), true;
  if (std::uint8_t* d = TFormRefs::Digits(self, n, loc)) return text = std::to_string(*d), true;
  if (n == "OODisplayDetail") return text = EnumText(kDisplayDetails, f.DisplayDetail), true;
  // Type 0 means that no field is chosen and gives an empty text; PutData stores 0 again for that
  // text, so the round trip holds.
  if (n == "VariableName" && loc >= 0 && loc <= 4)
    return text = f.FieldTypes[loc] == 0 ? std::string() : KyObjectFieldVariableName(f.FieldTypes[loc], f.FieldLocations[loc]),
           true;
  if (n == "OOFlowViz") return text = EnumText(kFlowViz, f.FlowVisualization), true;
  if (n == "OOGenAngleChange") return text = std::to_string(f.GenAngleChange), true;
  // Location 0 is the injection group ratio, and 1 to 8 are the substation layout entries 0 to 7.
  // The values are held as fractions and shown as percentages, so 0.25 reads "25".
  if (n == "TextToHeightRatio" && loc >= 0 && loc <= 8)
    return text = Real(loc == 0 ? f.InjectionGroupTextRatio : f.SubstationLayout[loc - 1], 100.0), true;
  if (n == "XfmrSymbol") return text = std::to_string(f.XfmrSymbol), true;
  if (n == "BusIdentifier") return text = EnumText(kIdentifiers, f.SubstationIdentifier), true;
  // Location 0 stores a number and the other location a flag, which is why "Reduce Font" stands
  // for 0 in the first case and for true in the second.
  if (n == "WhatToDoWhenTextTooBig")
    return text = loc == 0 ? (f.TextTooWide == 1 ? "Truncate Text" : "Reduce Font")
                           : (f.GenFieldShrinkToFit ? "Reduce Font" : "Nothing"),
           true;
  if (n == "SymbolType" && loc >= 0 && loc < 4) return text = EnumText(kCorners, f.CornerSymbols[loc]), true;
  if (n == "OOSubShape") return text = EnumText(kSubShapes, f.SubstationShape, "Rectangle"), true;
  if (n == "OOCBShape") return text = EnumText(kBreakerShapes, f.BreakerShape, "Rectangle"), true;
  if (n == "SOScalar") return text = Real(f.GenFieldScalar), true;
  if (n == "SOZoomLow") return text = Real(p.FullResizeZoomLimit, 100.0), true;
  if (n == "MinScreenFontSize") return text = std::to_string(p.MinWarningFontSize), true;
  if (n == "OOPieBackColorMethod") return text = EnumText(kBackMethods, p.BackgroundColorMethod), true;
  if (n == "SOType") return text = EnumText(kPieStyles, loc == 0 ? p.LinePieStyle : p.LineGaugeStyle), true;
  if (n == "OOPieShowMax") return text = DisplayOptionSetsYesNo(p.AlwaysUseLimitingFlow != 0), true;
  return TNWinOptions::GetField(n, loc, text);
}

// Enumerations are recognised by their leading letters, so shortened texts work. Some unknown
// texts are refused, some keep the present value and others fall back to the first choice; check
// the branch in question before relying on one of these.
bool TKyFormOptions::PutData(std::string_view n, std::string_view text, int loc, bool interactive,
                             const TDisplayObjectConditionList* conditions) {
  TKyFormOptionValues& f = Form;
  TPieChartOptionsPS& p = Pies;
  const std::string up = Upper(text);
  // The first two letters, with a zero character where the text is too short, so the tests below
  // can compare them without looking at the length.
  const char c0 = up.empty() ? '\0' : up[0];
  const char c1 = up.size() > 1 ? up[1] : '\0';
  if (bool* b = TFormRefs::Bool(*this, n, loc)) return *b = TextToBoolean(up), true;
  if (std::int32_t* c = TFormRefs::Color(*this, n, loc)) {
    const std::optional<std::int32_t> value = ReadInt(text);
    if (value && *value >= 0) *c = *value;
    else if (value) NoteKyValueRefusal(KyNegativeColorReason);
    return true;
  }
  if (float* r = TFormRefs::RealField(*this, n))
    return ReadReal(text, *r) || Refuse("KYS_Msg_ValueIsNoNumber", interactive);
  if (std::uint8_t* d = TFormRefs::Digits(*this, n, loc)) {
    const std::optional<std::int32_t> value = ReadInt(text);
    // Noted as a refusal, yet the limited value is still stored: 300 digits become 255 and -2
    // becomes 0.
    if (value && (*value < 0 || *value > 255)) NoteKyValueRefusal("the number of digits is a whole number from 0 to 255");
    if (value) *d = static_cast<std::uint8_t>(std::clamp(*value, 0, 255));
    return true;
  }
  if (n == "VariableName" && loc >= 0 && loc <= 4) {
    // A variable name with an optional ":" location; an unknown one gives no field.
    const std::string trimmed = TrimCopy(text);
    // With "SomeName:2" the name is looked up up to the colon and 2 becomes the location. Without
    // a colon substr takes the whole text and the location is 0. If either half fails, type and
    // location both become 0, so no half-valid field remains.
    const std::size_t colon = trimmed.find(':');
    const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(trimmed.substr(0, colon));
    const std::optional<std::int32_t> at =
        colon == std::string::npos ? std::optional<std::int32_t>(0) : WholeTextToInt(trimmed.substr(colon + 1));
    f.FieldTypes[loc] = type && at ? *type : 0;
    f.FieldLocations[loc] = type && at ? *at : 0;
    return true;
  }
  if (n == "OODisplayDetail") {
    if (c0 == 'C') return f.DisplayDetail = 0, true;
    // Two choices begin with M, so the second letter decides: "Minimal" gives 2, while "Moderate"
    // and a bare "M" give 1.
    if (c0 == 'M') return f.DisplayDetail = c1 == 'I' ? 2 : 1, true;
    return Refuse("KYS_Msg_InvalidDisplayDetailspecifiedMustbeCompleteModerat", interactive);
  }
  if (n == "OOPieBackColorMethod") {
    if (c0 == 'O' || c0 == 'S' || c0 == 'C') return p.BackgroundColorMethod = c0 == 'O' ? 0 : c0 == 'S' ? 1 : 2, true;
    return Refuse("KYS_Msg_InvalidDisplayDetailEntry", interactive);
  }
  if (n == "SOType") {
    int style = -1;
    if (c0 == 'A') style = 3;
    if (c0 == 'C') style = 4;
    if (c0 == 'P') style = 5;
    // Separates the three styles that begin with M. "MVA" has three letters and gives 0, "MVAR"
    // has four and gives 2, "MW" gives 1, and a lone "M" counts as MVA.
    if (c0 == 'M') style = up.size() == 1 ? 0 : c1 == 'V' ? (up.size() < 4 ? 0 : 2) : c1 == 'W' ? 1 : 0;
    if (style < 0)
      return Refuse(loc == 0 ? "KYS_Msg_InvalidPieChartStylespecifiedMustbeMVAMWMvarorAmpM"
                             : "KYS_Msg_InvalidLineGaugeStylespecifiedMustbeMVAMWMvarorAmp",
                    interactive);
    (loc == 0 ? p.LinePieStyle : p.LineGaugeStyle) = static_cast<std::uint8_t>(style);
    return true;
  }
  if (n == "OOFlowViz") {
    int viz = -1;
    if (c0 == 'C') viz = 20;
    if (c0 == 'P') viz = 1;
    if (c0 == 'M') {
      // For a text beginning with MW, the rest is searched for P before V: "MW/PTDF" gives 4,
      // "MW/MVAR" gives 3 and a plain "MW" gives 0. The search starts after the first two letters,
      // where the second quantity stands.
      if (up.size() == 1) viz = 0;
      else if (c1 == 'V') viz = 2;
      else if (c1 == 'W' && up.size() == 2) viz = 0;
      else if (c1 == 'W') viz = up.find('P', 2) != std::string::npos ? 4 : up.find('V', 2) != std::string::npos ? 3 : 0;
      else viz = 0;
    }
    if (viz < 0) return Refuse("KYS_Msg_InvalidFlowVisualizationspecifiedMustbeMWMvarMWMva", interactive);
    f.FlowVisualization = static_cast<std::int16_t>(viz);
    return true;
  }
  if (n == "BusIdentifier") {
    // Two independent tests give the four choices. "NUMBER(NAME)" starts with NUMBER and has a
    // bracket, so it is 3; "NUMBER" is 1, "NAME(NUMBER)" is 2, and every other text without a
    // bracket is 0.
    const bool paren = up.find('(') != std::string::npos;
    f.SubstationIdentifier = up.rfind("NUMBER", 0) == 0 ? (paren ? 3 : 1) : (paren ? 2 : 0);
    return true;
  }
  if (n == "SymbolType" && loc >= 0 && loc < 4) {
    const std::string_view letters = "GLSB";
    const std::size_t at = c0 ? letters.find(c0) : std::string_view::npos;
    // G, L, S and B give 1 to 4, as in kCorners. An empty or unknown text clears the corner symbol
    // instead of being refused.
    f.CornerSymbols[loc] = static_cast<std::uint8_t>(at == std::string_view::npos ? 0 : (c0 == 'B' ? 4 : at + 1));
    return true;
  }
  if (n == "WhatToDoWhenTextTooBig") {
    if (loc == 0) {
      // At location 0 a letter other than R or T keeps the present choice, but at the other
      // location everything except R switches the shrinking off.
      if (c0 == 'R') f.TextTooWide = 0;
      if (c0 == 'T') f.TextTooWide = 1;
    } else {
      f.GenFieldShrinkToFit = c0 == 'R';
    }
    return true;
  }
  if (n == "OOSubShape") return f.SubstationShape = up.rfind("RO", 0) == 0 ? 4 : 0, true;
  if (n == "OOCBShape") {
    // Each prefix is just long enough to tell the shapes apart: "EL" for the ellipse against "EA"
    // for the earthing switch, and "RO" for the rounded shape, so that "RECTANGLE" matches nothing
    // and keeps the 0 set below.
    const std::pair<const char*, int> prefixes[] = {{"EL", 1}, {"T", 2}, {"RO", 4}, {"D", 6},  {"S", 7},
                                                    {"EA", 8}, {"P", 10}, {"A", 11}};
    f.BreakerShape = 0;
    for (const auto& [prefix, shape] : prefixes)
      if (up.rfind(prefix, 0) == 0) {
        f.BreakerShape = static_cast<std::uint8_t>(shape);
        break;
      }
    return true;
  }
  if (n == "TextToHeightRatio" && loc >= 0 && loc <= 8) {
    float& target = loc == 0 ? f.InjectionGroupTextRatio : f.SubstationLayout[loc - 1];
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
    // The text is a percentage and the setting a fraction, so "25" is stored as 0.25, the reverse
    // of the factor 100 in GetField. A text that does not convert leaves the ratio alone.
    if (ok) target = static_cast<float>(v / 100.0);
    return true;
  }
  if (n == "SOScalar") {
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
    if (ok && (v < 0 || v > 100)) NoteKyValueRefusal("the size scalar is a number from 0 to 100");
    // Limits and stores even after the refusal was noted: "150" gives 100 and "-1" gives 0.
    if (ok) f.GenFieldScalar = static_cast<float>(std::clamp(v, 0.0, 100.0));
    return true;
  }
  if (n == "SOZoomLow") {
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
    if (ok) p.FullResizeZoomLimit = static_cast<float>(v / 100.0);
    return true;
  }
  if (n == "XfmrSymbol") {
    const std::optional<std::int32_t> value = ReadInt(text);
    if (value && *value >= 0 && *value <= 2) f.XfmrSymbol = static_cast<std::uint8_t>(*value);
    else if (value) NoteKyValueRefusal("the transformer symbol is 0, 1 or 2");
    return true;
  }
  if (n == "MinScreenFontSize") {
    const std::optional<std::int32_t> value = ReadInt(text);
    // A text that is no whole number only leaves a note and keeps the size, whereas a negative
    // number is noted and stored as 0.
    if (!value) NoteKyFractionRefusal(text);
    else if (*value < 0) NoteKyValueRefusal("the minimum screen font size is a whole number of 0 or more");
    if (value) p.MinWarningFontSize = *value < 1 ? 0 : *value;
    return true;
  }
  if (n == "OOGenAngleChange") {
    const std::optional<std::int32_t> value = ReadInt(text);
    // Limited before the cast, because the field has 16 bits: 40000 becomes 32767 instead of
    // wrapping to a negative angle.
    if (value) f.GenAngleChange = static_cast<std::int16_t>(std::clamp(*value, -32768, 32767));
    return true;
  }
  if (n == "OOPieShowMax") return p.AlwaysUseLimitingFlow = TextToBoolean(up) ? 1 : 0, true;
  return TNWinOptions::PutData(n, text, loc, interactive, conditions);
}

int TKyFormOptions::EnterAuthorityLevel(std::string_view n, int loc) const {
  // Breakers have four fill settings, so other locations are answered here before the base is
  // asked.
  if ((n == "OOCBFillColor" || n == "OOCBUseFillColor") && (loc < 0 || loc > 3)) return -1;
  return TNWinOptions::EnterAuthorityLevel(n, loc);
}

bool TKyFormOptions::Toggle(std::string_view n, int loc) {
  TKyFormOptionValues& f = Form;
  TPieChartOptionsPS& p = Pies;
  // Casts the next table value to the field's own type, since the enumerations are stored as bytes
  // or 16-bit numbers, and answers true so each branch can return it directly.
  const auto step = [](auto& field, int next) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(next);
    return true;
  };
  if (bool* b = TFormRefs::Bool(*this, n, loc)) return *b = !*b, true;
  if (n == "OOPieShowMax") return p.AlwaysUseLimitingFlow = p.AlwaysUseLimitingFlow ? 0 : 1, true;
  if (n == "OODisplayDetail") return step(f.DisplayDetail, NextValue(kDisplayDetails, f.DisplayDetail));
  if (n == "OOPieBackColorMethod") return step(p.BackgroundColorMethod, NextValue(kBackMethods, p.BackgroundColorMethod));
  if (n == "SOType" && loc == 0) return step(p.LinePieStyle, NextValue(kPieStyles, p.LinePieStyle));
  if (n == "SOType") return step(p.LineGaugeStyle, NextValue(kPieStyles, p.LineGaugeStyle));
  if (n == "OOFlowViz") return step(f.FlowVisualization, NextValue(kFlowViz, f.FlowVisualization));
  if (n == "BusIdentifier") return step(f.SubstationIdentifier, NextValue(kIdentifiers, f.SubstationIdentifier));
  if (n == "SymbolType" && loc >= 0 && loc < 4) return step(f.CornerSymbols[loc], NextValue(kCorners, f.CornerSymbols[loc]));
  if (n == "OOSubShape") return step(f.SubstationShape, NextValue(kSubShapes, f.SubstationShape));
  if (n == "OOCBShape") return step(f.BreakerShape, NextValue(kBreakerShapes, f.BreakerShape));
  return TNWinOptions::Toggle(n, loc);
}

// ---- Pie size and colour blocks ----

namespace {

// Names the block both when writing and when reading; the comparison on reading ignores case.
constexpr std::string_view kPieBlock = "PieSizeColorOptions";
// The position is the index of the settings list, 0 for branches and 1 for interfaces. Writer and
// reader both depend on this order.
constexpr const char* kPieKindNames[] = {"Branch", "Interface"};

// Files take the numbers at the shortest text that reads back to the same single.
std::string PieNumber(float value) { return FormatSingleRoundTripInWidth(value, 8); }

// Turns a selector into the variable name used in files. The reader finds the selector again by
// comparing with this same text, so the two directions cannot drift apart.
std::string PieFieldText(int selector) {
  const TPieFieldRef f = PieFieldSelectorToFieldType(selector);
  return KyObjectFieldVariableName(f.FieldType, f.Location);
}

void PieWarn(IKyLogSink* log, std::string_view key, const std::vector<std::string>& values) {
  AddPiecedLogWarning(log, "KyFormOptions", key, values);
}

// Two numbers and a colour; false when there are fewer or one does not convert.
bool ReadPieRecord(const std::vector<std::string>& items, double& a, double& b, std::int32_t& c) {
  // More than three items are allowed and the surplus is ignored.
  if (items.size() < 3) return false;
  const std::optional<double> x = WholeTextToReal(items[0]);
  const std::optional<double> y = WholeTextToReal(items[1]);
  const std::optional<std::int32_t> z = WholeTextToInt(items[2]);
  // All three values are converted before the first one is assigned, so a faulty line leaves the
  // caller's variables as they were.
  if (!x || !y || !z) return false;
  a = *x;
  b = *y;
  c = *z;
  return true;
}

}  // namespace

// Writes one block for each settings entry of the branch and interface lists. The first line names
// the entry, the second gives its normal look and the rest are its colour points; linked entries
// get the first line alone, as their look comes from elsewhere. Comment lines are for people and
// do not count when read.
std::vector<std::string> TKyFormOptions::WritePieSubData(char delimiter, int indent) const {
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string body = pad + "  ";
  const std::string d(1, delimiter);
  std::vector<std::string> lines;
  // Limited to two because kPieKindNames has two names, whatever number of lists the pie options
  // hold.
  for (int j = 0; j < std::min(Pies.GetListCount(), 2); ++j) {
    const TPieSettingsList& list = *Pies.GetSettingsList(j);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const TPieSizeColorOptions& e = *list[i];
      lines.push_back(pad + "<SUBDATA " + std::string(kPieBlock) + ">");
      lines.push_back(body + "// ObjectName FieldName UseDiscrete UseOtherSettings");
      lines.push_back(body + kPieKindNames[j] + d + PieFieldText(static_cast<int>(i)) + d +
                      DisplayOptionSetsYesNo(e.ColorMap().GetUseDiscrete()) + d + (e.IsLinked() ? "YES" : "NO"));
      if (!e.IsLinked()) {
        lines.push_back(body + "// ShowValue NormalSize NormalColor");
        lines.push_back(body + PieNumber(e.ShowValuePercent) + d + PieNumber(e.NormalSizeScalar) + d +
                        std::to_string(e.NormalColor));
        lines.push_back(body + "// Percentage Scalar Color");
        const auto& points = e.ColorMap().Points();
        // Points go out from the last to the first. The reader adds them in file order and calls
        // FinishPoints when it is done.
        for (auto p = points.rbegin(); p != points.rend(); ++p)
          lines.push_back(body + PieNumber(p->Percent) + d + PieNumber(p->Scalar) + d + std::to_string(p->Color()));
      }
      lines.push_back(pad + "</SUBDATA>");
    }
  }
  return lines;
}

// Reads one block up to its closing line. False is given only for a block of another name; faulty
// lines are logged and passed over, so true does not mean that every line was used.
bool TKyFormOptions::ReadPieSubData(std::string_view block, const std::vector<std::string>& lines, char delimiter,
                                    IKyLogSink* log) {
  if (KyCompareTextNoCase(TrimCopy(block), kPieBlock) != 0) return false;
  const auto syntax = [&](const std::string& line) {
    PieWarn(log, "KYS_Log_WarningInPieSizeColorOptionsthelinehasaninvalidsyn", {Name, line});
  };
  TPieSizeColorOptions* entry = nullptr;
  bool own = false;
  bool skip = false;
  // Numbers the lines that carry data: 1 names the entry, 2 is its normal look, 3 and later are
  // colour points.
  int record = 0;
  for (const std::string& raw : lines) {
    const std::string line = TrimCopy(raw);
    // The closing tag has ten characters, so the comparison ignores whatever follows it on the
    // line, and upper and lower case as well.
    if (UpperTrim(line.substr(0, 10)) == "</SUBDATA>") break;
    // Once the first line has failed there is no entry to fill, so the remaining lines are passed
    // over without a warning for each.
    if (line.empty() || line.rfind("//", 0) == 0 || skip) continue;
    std::vector<std::string> items =
        StringClass::SplitQuotedStopAtKeepRest(line, std::string(1, delimiter), false, "//", '"');
    for (std::string& item : items) {
      item = TrimCopy(item);
      if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    }
    // Repeated delimiters leave empty pieces. With a space as delimiter, "80  1  255" would
    // otherwise give five items, and the colour would not be the third.
    std::erase_if(items, [](const std::string& item) { return item.empty(); });
    // Counted before the line is parsed, so a faulty second line still uses up its place and the
    // first colour point is not mistaken for the normal look.
    ++record;
    if (record == 1) {
      if (items.size() < 4) {
        syntax(line);
        skip = true;
        continue;
      }
      int kind = -1;
      for (int j = 0; j < 2; ++j)
        if (KyCompareTextNoCase(items[0], kPieKindNames[j]) == 0) kind = j;
      // The second test covers pie options that hold fewer lists than there are names.
      if (kind < 0 || kind >= Pies.GetListCount()) {
        PieWarn(log, "KYS_Log_WarningInPieSizeColorOptionsObjectNameisandinvalid", {Name, items[0]});
        skip = true;
        continue;
      }
      int selector = -1;
      for (int s = 0; s < 6; ++s)
        if (KyCompareTextNoCase(items[1], PieFieldText(s)) == 0) selector = s;
      entry = selector < 0 ? nullptr : Pies.GetSettings(TPieChartOptionsPS::KindClassOfIndex(kind), selector);
      if (!entry) {
        PieWarn(log, "KYS_Log_WarningInPieSizeColorOptionsFieldisandinvalidfield", {Name, items[1]});
        skip = true;
        continue;
      }
      // The first line takes effect at once, so the discrete setting and the link below change
      // even if later lines turn out faulty.
      entry->ColorMap().SetUseDiscrete(TextToBoolean(UpperTrim(items[2])));
      // The fourth item says whether the entry uses other settings, so YES there means that it has
      // none of its own.
      own = !TextToBoolean(UpperTrim(items[3]));
      // The first branch entry always keeps its own settings, since the links below lead back to
      // it. Other branch entries and interface entry 1 point to branch entry 0, and the remaining
      // interface entries to interface entry 1. Letting the first branch entry link as well would
      // close a circle.
      if (kind == 0 && selector == 0)
        entry->SetLink(KyPieOwnSettings, KyPieKindLine);
      else if (own)
        entry->SetLink(KyPieOwnSettings, TPieChartOptionsPS::KindClassOfIndex(kind));
      else if (kind == 0 || selector == 1)
        entry->SetLink(0, KyPieKindLine);
      else
        entry->SetLink(1, KyPieKindInterface);
      continue;
    }
    double a = 0, b = 0;
    std::int32_t c = 0;
    if (!ReadPieRecord(items, a, b, c)) {
      syntax(line);
      continue;
    }
    if (record == 2) {
      entry->ShowValuePercent = static_cast<float>(a);
      entry->NormalSizeScalar = static_cast<float>(b);
      entry->NormalColor = c;
      continue;
    }
    // The points of a linked entry are parsed, so bad syntax is still reported, but they are not
    // stored.
    if (!own) continue;
    // Clearing waits for the third line instead of happening at the first, so a block without any
    // points keeps the existing ones.
    if (record == 3) entry->ColorMap().Clear();
    // The file order is percentage, scalar, colour, while the call takes colour, scalar,
    // percentage; swapping the two floats would still compile.
    entry->ColorMap().AddScalarPoint(c, static_cast<float>(b), static_cast<float>(a));
  }
  // Done once, after the last point. An entry is missing when the first line was faulty or the
  // block held no data.
  if (entry) entry->ColorMap().FinishPoints();
  return true;
}

// ---- List ----

TKyFormOptions* TNWinOptionsList::GetItem(int index) const {
  // An index outside the list gives null, so callers can pass one without testing it first.
  return index >= 0 && index < Count() ? sets_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Ignores case and surrounding blanks. If two sets share a name the earlier one is found, because
// Add does not check for duplicates.
TKyFormOptions* TNWinOptionsList::FindByName(std::string_view name) const {
  const std::string key = Upper(name);
  for (const auto& s : sets_)
    if (Upper(s->Name) == key) return s.get();
  return nullptr;
}

// Takes ownership and returns a plain pointer. Each set is a separate allocation, so the pointer
// stays good when the list grows, until the set is deleted, the list is cleared or a load replaces
// it.
TKyFormOptions* TNWinOptionsList::Add(std::unique_ptr<TKyFormOptions> set) {
  sets_.push_back(std::move(set));
  return sets_.back().get();
}

// Destroys the set, so the pointer passed in must not be used afterwards. A pointer that is not in
// the list changes nothing.
void TNWinOptionsList::Delete(TKyFormOptions* set) {
  sets_.erase(std::remove_if(sets_.begin(), sets_.end(), [set](const auto& s) { return s.get() == set; }),
              sets_.end());
}

// Uses up the set with the reserved name: it is applied to the window, if there is one, and then
// removed in either case. A second call finds nothing and returns.
void TNWinOptionsList::ApplyCurrentDisplaySet(TOnelineDisplayState* window) {
  TKyFormOptions* set = FindByName(KyCurrentDisplayOptionsName);
  if (!set) return;
  if (window) set->ApplyToWindow(window);
  Delete(set);
}

void TNWinOptionsList::ForgetCondition(const TDisplayObjectCondition* condition) {
  for (const auto& s : sets_) s->ForgetCondition(condition);
}

void TNWinOptionsList::ResolvePendingFilters(const TDisplayObjectConditionList* conditions) {
  for (const auto& s : sets_) s->ResolvePendingFilters(conditions);
}

// Writes the number of sets and then their records one after another, in list order and all in the
// same version.
void TNWinOptionsList::SaveToStream(TOnelineWriter& writer, int version) const {
  writer.Int32(Count());
  for (const auto& s : sets_) s->SaveToStream(writer, version);
}

bool TNWinOptionsList::LoadFromStream(TOnelineReader& reader, int version,
                                      const TDisplayObjectConditionList* conditions) {
  const std::int32_t count = reader.Int32();
  // Tests the count against the smallest possible record before anything is read, so a damaged
  // count does not start a long run of useless reads.
  if (!reader.CheckCount(count, kMinRecordBytes, "display option sets")) return false;
  // Reads into a separate list and swaps it in only when the reader has not failed. Damaged data
  // therefore leaves the present sets untouched, and good data replaces them all instead of adding
  // to them.
  std::vector<std::unique_ptr<TKyFormOptions>> read;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i)
    read.push_back(TKyFormOptions::CreateFromStream(reader, version, conditions));
  if (reader.Failed()) return false;
  sets_ = std::move(read);
  return true;
}

TNWinOptionsList& KyDisplayOptionSets() {
  // A condition deleted from the program's list leaves no set pointing at it.
  static TNWinOptionsList& list = [] () -> TNWinOptionsList& {
    static TNWinOptionsList sets;
    // The initialiser runs once, so one listener is registered however often the list is asked
    // for. The inner list is static, which lets the listener use it without a capture for as long
    // as the program runs.
    KyDisplayObjectConditions().AddDeletionListener(
        [](TDisplayObjectCondition& condition) { sets.ForgetCondition(&condition); });
    return sets;
  }();
  return list;
}

// Empties the list but keeps the list object, so references to it and the deletion listener go on
// working.
void ResetDisplayOptionSets() { KyDisplayOptionSets().Clear(); }

}  // namespace ky
