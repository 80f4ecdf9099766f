// Named display option sets of the diagrams. TNWinOptions is a snapshot of the
// window-level display settings of a diagram window (background, thumbnail, snap grid,
// anchors, animated flow symbols, display-detail and emphasis filters, colour key);
// TKyFormOptions adds what decides how the case's elements are drawn (display detail,
// pie charts with their size and colour entries, substation and breaker symbols, the
// field inside generators, the bus view settings). Every set at run time is a
// TKyFormOptions; the case keeps them in one TNWinOptionsList.
//
// A set is taken from and applied to a window's display state (TOnelineDisplayState),
// written into the binary case file for any case version, and edited field by field by
// variable name and location (grids, auxiliary files, scripts). A refused value answers
// false; its message is shown only during interactive entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/options/PieChartOptions.h"

namespace ky {

class IKyLogSink;
class TDisplayObjectCondition;
class TDisplayObjectConditionList;
class TOnelineReader;
class TOnelineWriter;

inline constexpr std::string_view KyCurrentDisplayOptionsName = "THESE_OPTIONS_ARE_APPLIED_TO_THE_CURRENT_DISPLAY";
inline constexpr int KyOptionSetCaseVersion = 230;

struct TThumbNailSettings {
  bool Show = false;
  std::uint8_t Location = 1;  // 0 UL, 1 UR, 2 LL, 3 LM, 4 LR
  float Size = 0.25f;
  float ZoomDivisor = 4.0f;
  float ZoomPercent = 10.0f;
  std::uint8_t ZoomMode = 0;  // 0 DivideBy, 1 Specify
  bool SameBackground = true;
  std::int32_t BackgroundColor = 0xFFFFFF;
  std::uint8_t BorderWidth = 1;
  bool operator==(const TThumbNailSettings&) const = default;
};

// The window-level settings a set mirrors.
struct TNWinOptionValues {
  std::int32_t BackgroundColor = 0xFFFFFF;
  bool UseDisplayDetailFilter = false;
  TDisplayObjectCondition* DisplayDetailFilter = nullptr;
  TDisplayObjectCondition* EmphasisFilter = nullptr;
  bool UseEmphasisFilter = false;
  std::uint8_t EmphasisAmount = 180;
  TThumbNailSettings Thumb;
  bool SnapToGrid = true;
  float GridX = 1.0f;
  float GridY = 1.0f;
  bool ShowGridLines = false;
  std::int16_t GridEveryX = 1;
  std::int16_t GridEveryY = 1;
  std::int32_t GridColor = 0xC8C8C8;
  bool AnchorsDisabled = false;
  float AnimationRate = 0.15f;
  std::int16_t ShowFlowSymbols = 1;
  float FlowDensity = 10.0f;
  float FlowSymbolSize = 10.0f;
  bool MaintainDensityAboveMaxZoom = true;
  std::uint8_t ScalingBasis = 0;  // 0 Actual, 1 Percent
  bool Animate = true;
  bool ScaleSize = true;
  bool ScaleSpeed = true;
  float BranchFullScale = 3.0f;
  float LoadFullScale = 3.0f;
  float GenFullScale = 3.0f;
  float CustomFullScale = 3.0f;
  bool UseFillColor = true;
  std::int32_t FillColors[6] = {0x00FF00, 0xFF0000, 0, 0, 0, 0x800080};
  bool ShowPTDFCounterFlow = true;
  std::int16_t SymbolShape = 1;  // 1 Arrows, 2 Circles, 3 Squares, 4 Triangles
  float MaxZoomForResizing = 200.0f;
  std::int32_t MinimumSymbolSize = 0;
  std::int32_t ColorKeyLeft = 0;
  std::int32_t ColorKeyTop = 0;
  std::int32_t ColorKeyWidth = 140;
  std::int32_t ColorKeyHeight = 200;
  bool operator==(const TNWinOptionValues&) const = default;
};

// The program-wide settings of bus view diagrams.
struct TBusViewSettings {
  std::int32_t Tiers = 1;
  bool SerialBuses = true;
  std::int32_t BusLinkColor = 0xFFFF;
  bool Labels = false;
  bool EquivalentLines = true;
  std::uint8_t Windows = 2;
  std::uint8_t ValueMode = 0;
  bool ConsolidatedTopology = false;
  bool operator==(const TBusViewSettings&) const = default;
};

// The case diagram's own settings a set mirrors.
struct TKyFormOptionValues {
  bool VoltsInKV = false;
  std::uint8_t DisplayDetail = 0;  // 0 Complete, 1 Moderate, 2 Minimal
  std::int16_t FlowVisualization = 0;  // 0 MW, 1 PTDF, 2 Mvar, 3 MW/Mvar, 4 MW/PTDF, 20 custom float 1
  std::int16_t GenAngleChange = 0;
  bool AbsFlows[3] = {true, false, false};  // line MW, line Mvar, interface MW
  float InjectionGroupTextRatio = 0.3333333f;
  std::uint8_t XfmrSymbol = 0;
  float SubstationLayout[8] = {0.26f, 0.36f, 0.06f, 0.06f, 0, 1.0f, 0, 0};
  std::uint8_t SubstationIdentifier = 0;  // 0 Name, 1 Number, 2 Name(Number), 3 Number(Name)
  // Extra substation fields (upper, lower, left, right) and the field inside generators.
  std::uint16_t FieldTypes[5] = {34, 1277, 0, 0, 0};
  std::int32_t FieldLocations[5] = {0, 0, 0, 0, 0};
  std::uint8_t Digits[5] = {0, 6, 6, 6, 4};
  std::uint8_t Decimals[5] = {0, 2, 2, 2, 0};
  bool IncludeUnits[4] = {true, true, true, true};
  std::uint8_t TextTooWide = 0;  // 0 Reduce Font, 1 Truncate Text
  std::uint8_t CornerSymbols[4] = {1, 2, 4, 3};  // 0 None, 1 Gen, 2 Load, 3 Shunt, 4 Buses
  std::uint8_t SubstationShape = 0;              // 0 Rectangle, 4 RoundedRect
  std::int32_t BreakerOutline[4] = {0xFF, 0xFF00, 0xFF, 0xFF00};
  std::int32_t BreakerFill[4] = {0xFF, 0xFF00, 0xFF, 0xFF00};
  bool BreakerUseFill[4] = {true, false, true, false};
  std::uint8_t BreakerShape = 1;
  bool BreakersOnObjects[4] = {true, true, true, true};
  bool GenRotors = true;
  float GenFieldScalar = 50.0f;
  bool GenFieldShrinkToFit = true;
  bool SaveContour = false;
  bool operator==(const TKyFormOptionValues&) const = default;
};

// What a set takes from and gives to a window. A case diagram has the case settings and
// pie chart options; a bus view names the program-wide bus view settings it works with.
struct TOnelineDisplayState {
  TNWinOptionValues Win;
  bool CaseOneline = true;
  TKyFormOptionValues Form;
  TPieChartOptionsPS Pies;
  TBusViewSettings* BusView = nullptr;  // not owned; set for bus view diagrams
  int ModeEntries = 0;                  // times the window re-entered its mode (redraws)
};

class TNWinOptions {
 public:
  explicit TNWinOptions(std::string_view name, const TOnelineDisplayState* window = nullptr);
  virtual ~TNWinOptions() = default;
  TNWinOptions(const TNWinOptions&) = delete;
  TNWinOptions& operator=(const TNWinOptions&) = delete;
  // Tells sets apart while the program runs: a set made later may take the address of
  // one that went, never its serial.
  std::uint64_t Serial() const { return serial_; }

  // Defaults of the window settings; the name and the five flow-placement flags stay.
  virtual void SetDefaults();
  virtual void SaveToStream(TOnelineWriter& writer, int version) const;
  // Reads the record of the version; filters are looked up in Conditions (none: empty).
  virtual void LoadFromStream(TOnelineReader& reader, int version, const TDisplayObjectConditionList* conditions);
  virtual void CopyFromWindow(const TOnelineDisplayState* window);
  virtual void ApplyToWindow(TOnelineDisplayState* window) const;

  // ---- Field access by variable name and location ----
  // The variables offered, each with its highest location.
  virtual std::vector<std::pair<std::string, int>> FileFields() const;
  // False when the class has no such field.
  virtual bool GetField(std::string_view variable, int location, std::string& text) const;
  // False for a refused value (its message only when Interactive) or an unknown field.
  virtual bool PutData(std::string_view variable, std::string_view text, int location, bool interactive,
                       const TDisplayObjectConditionList* conditions);
  // True when PutData takes the text and the field shows another: a negative MW fill colour
  // is the set's "no fill", shown as white.
  static bool ShowsTakenTextOtherwise(std::string_view variable, int location, std::string_view text);
  // 1000 for editable fields, -1 for the key and unknown fields.
  virtual int EnterAuthorityLevel(std::string_view variable, int location) const;
  // Flips a flag or steps an enumeration to its next value; false when the field does neither.
  virtual bool Toggle(std::string_view variable, int location);

  // Clears a filter that is the condition (and its use flag).
  void ForgetCondition(const TDisplayObjectCondition* condition);
  // Filters a record named that were not in the condition list when it was read (their
  // sets come later in the same file) are looked up again.
  void ResolvePendingFilters(const TDisplayObjectConditionList* conditions);
  // The names a record gave the display detail and the emphasis filter that found no
  // condition (the set keeps the reference it had): empty when the name was found.
  const std::string& PendingDisplayDetailFilter() const { return pendingDisplayDetailFilter_; }
  const std::string& PendingEmphasisFilter() const { return pendingEmphasisFilter_; }

  std::string Name;
  TNWinOptionValues Values;
  // Held and edited through the field access only; not in the record, not copied.
  bool FlowOnBothSides = false;
  bool FlowsOnBranches = false;
  bool FlowsOnLoads = false;
  bool FlowsOnGens = false;
  bool FlowsOnShunts = false;

 protected:
  std::string pendingDisplayDetailFilter_;
  std::string pendingEmphasisFilter_;

  bool Refuse(std::string_view key, bool interactive) const;
  virtual bool ExactlyBaseClass() const { return true; }

 private:
  std::uint64_t serial_;
};

class TKyFormOptions : public TNWinOptions {
 public:
  explicit TKyFormOptions(std::string_view name, const TOnelineDisplayState* window = nullptr);
  // A set read from a record (defaults first).
  static std::unique_ptr<TKyFormOptions> CreateFromStream(TOnelineReader& reader, int version,
                                                          const TDisplayObjectConditionList* conditions);

  static const char* ObjectName() { return "KyFormOptions"; }

  void SetDefaults() override;
  void SaveToStream(TOnelineWriter& writer, int version) const override;
  void LoadFromStream(TOnelineReader& reader, int version, const TDisplayObjectConditionList* conditions) override;
  void CopyFromWindow(const TOnelineDisplayState* window) override;
  void ApplyToWindow(TOnelineDisplayState* window) const override;

  std::vector<std::pair<std::string, int>> FileFields() const override;
  bool GetField(std::string_view variable, int location, std::string& text) const override;
  bool PutData(std::string_view variable, std::string_view text, int location, bool interactive,
               const TDisplayObjectConditionList* conditions) override;
  int EnterAuthorityLevel(std::string_view variable, int location) const override;
  bool Toggle(std::string_view variable, int location) override;

  // The pie size and colour entries as "PieSizeColorOptions" SUBDATA blocks, one per
  // entry, and reading the lines of one block up to its closing line (false for another
  // block name). Lines that do not fit are logged and passed over.
  std::vector<std::string> WritePieSubData(char delimiter, int indent) const;
  bool ReadPieSubData(std::string_view block, const std::vector<std::string>& lines, char delimiter,
                      IKyLogSink* log);

  TKyFormOptionValues Form;
  bool BusViewPresent = false;
  TBusViewSettings BusView;
  TPieChartOptionsPS Pies;

 protected:
  bool ExactlyBaseClass() const override { return false; }
};

// The case's option sets (owning). Names are not unique; look-ups take the first set whose
// trimmed, upper-cased name matches.
class TNWinOptionsList {
 public:
  bool IsEmpty() const { return sets_.empty(); }
  int Count() const { return static_cast<int>(sets_.size()); }
  TKyFormOptions* GetItem(int index) const;
  TKyFormOptions* FindByName(std::string_view name) const;
  TKyFormOptions* Add(std::unique_ptr<TKyFormOptions> set);
  void Delete(TKyFormOptions* set);
  void Clear() { sets_.clear(); }
  // Applies the transient current-display set to the window (when one is given), then
  // removes it.
  void ApplyCurrentDisplaySet(TOnelineDisplayState* window);
  void ForgetCondition(const TDisplayObjectCondition* condition);
  void ResolvePendingFilters(const TDisplayObjectConditionList* conditions);

  // The case file's form: a count and one record per set.
  void SaveToStream(TOnelineWriter& writer, int version) const;
  // Replaces the whole list; false, with the list as before, when the data is damaged.
  bool LoadFromStream(TOnelineReader& reader, int version, const TDisplayObjectConditionList* conditions);

 private:
  std::vector<std::unique_ptr<TKyFormOptions>> sets_;
};

// The case's option sets (made on first use); the case file and auxiliary files fill it.
TNWinOptionsList& KyDisplayOptionSets();
// Empties the list (a new case, and tests).
void ResetDisplayOptionSets();

}  // namespace ky
