// Pie chart options of a case diagram: the window-wide switches, colours and styles of the
// pie charts and gauges of branches and interfaces, and per element kind and pie field one
// size and colour entry (show percent, normal size and colour, a colour map of warning and
// limit points). An entry may borrow the settings of another entry ("same as"); look-ups
// follow such links to the entry that uses its own settings.
//
// Element kinds: 0 = lines and transformers, 1 = interfaces. Pie fields (styles): 0 MVA,
// 1 MW, 2 Mvar, 3 Amp (transformers MVA), 4 CTG, 5 PTDF.
//
// TPieChartOptions holds the storage and the look-ups; TPieChartOptionsPS fills the
// factory entries and reads and writes the entries in their four stream versions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/ScreenObjectStyle.h"
#include "oneline/fields/PieChartOptionsSource.h"

namespace ky {

class TOnelineReader;
class TOnelineWriter;

inline constexpr int KyPieKindLine = 0;
inline constexpr int KyPieKindInterface = 1;
inline constexpr std::uint8_t KyPieOwnSettings = 255;

// The field type and location of a pie field selector, and back.
struct TPieFieldRef {
  std::uint16_t FieldType;
  int Location;
};
TPieFieldRef PieFieldSelectorToFieldType(int selector);
int FieldTypeToPieFieldSelector(std::uint16_t fieldType, int location);

class TPieSizeColorOptions {
 public:
  TPieSizeColorOptions(std::uint8_t linkKind, int linkClass);
  virtual ~TPieSizeColorOptions() = default;

  static const char* PrettyName() { return "Pie Size Color Options"; }
  static const char* PrettyPath() { return "Options"; }

  // Colour map (points and flags), the three normal values and the link.
  void CopyFrom(const TPieSizeColorOptions& source);
  void SetLink(std::uint8_t kind, int cls) {
    SameAsStyle = kind;
    SameAsKind = cls;
  }
  bool IsLinked() const { return SameAsStyle != KyPieOwnSettings; }

  // The entry's binary form; version 0 reads and writes nothing.
  virtual void LoadEntryFromStream(TOnelineReader& reader, int version) = 0;
  virtual void SaveEntryToStream(TOnelineWriter& writer, int version) const = 0;

  TScalarColorMap& ColorMap() { return colorMap_; }
  const TScalarColorMap& ColorMap() const { return colorMap_; }

  std::uint8_t SameAsStyle;  // 255: own settings
  int SameAsKind;            // element kind the link points into
  float ShowValuePercent = 80.0f;
  float NormalSizeScalar = 1.0f;
  std::int32_t NormalColor = 0;

 private:
  TScalarColorMap colorMap_;
};

class TPieSizeColorOptionsPS : public TPieSizeColorOptions {
 public:
  TPieSizeColorOptionsPS(std::uint8_t linkKind = KyPieOwnSettings, int linkClass = KyPieKindLine)
      : TPieSizeColorOptions(linkKind, linkClass) {}
  void LoadEntryFromStream(TOnelineReader& reader, int version) override;
  void SaveEntryToStream(TOnelineWriter& writer, int version) const override;
};

using TPieSettingsList = std::vector<std::unique_ptr<TPieSizeColorOptions>>;

// Band, colour and size scalar of a loading percent: band 0 normal, 1 warning, 2 limit.
struct TPieColorBand {
  int Band = 0;
  std::int32_t Color = 0;
  float Scalar = 1.0f;
};
// The percent look-up in a map (highest percent first); the map's own discrete, reverse
// and brightness settings apply.
TPieColorBand PieBandForPercent(const TScalarColorMap& map, double percent);

// The options answer the element fields of their window (IKyPieChartOptions): the look from
// the switches and values below, the bands from the entries of list 0 for branches and of
// list 1 for interfaces.
class TPieChartOptions : public IKyPieChartOptions {
 public:
  TPieChartOptions();
  ~TPieChartOptions() override = default;
  TPieChartOptions(const TPieChartOptions&) = delete;
  TPieChartOptions& operator=(const TPieChartOptions&) = delete;

  // Two empty settings lists unless they exist.
  virtual void CreateSettingsLists();
  virtual void SetDefaults() {}
  // The entries' binary block; FormatIndex is the display-file format index of the file.
  // A damaged block leaves the entries as they were (the reader reports the failure).
  virtual void LoadFromStream(TOnelineReader& reader, int formatIndex) = 0;
  virtual void SaveToStream(TOnelineWriter& writer, int version) const = 0;
  virtual void AssignLists(const TPieChartOptions& source) = 0;
  virtual void SetLegacyNormalValues(std::int32_t lineColor, std::int32_t interfaceColor, float linePercent,
                                     float lineScalar, float interfacePercent, float interfaceScalar) = 0;
  virtual void SetLegacyWarningLimit(std::int32_t warningColor, std::int32_t limitColor, float warningPercent,
                                     float warningScalar, float limitPercent, float limitScalar) = 0;
  virtual float GetLineNormalPercent() const = 0;
  virtual float GetLineNormalSize() const = 0;
  virtual std::int32_t GetLineNormalColor() const = 0;
  virtual float GetInterfaceNormalPercent() const = 0;
  virtual float GetInterfaceNormalSize() const = 0;
  virtual std::int32_t GetInterfaceNormalColor() const = 0;
  virtual float GetWarningPercent() const = 0;
  virtual float GetWarningSize() const = 0;
  virtual std::int32_t GetWarningColor() const = 0;
  virtual float GetLimitPercent() const = 0;
  virtual float GetLimitSize() const = 0;
  virtual std::int32_t GetLimitColor() const = 0;

  int GetListCount() const { return static_cast<int>(lists_.size()); }
  TPieSettingsList* GetSettingsList(int index);
  const TPieSettingsList* GetSettingsList(int index) const;
  // The entry itself, links not followed; null when missing.
  TPieSizeColorOptions* GetSettings(int kind, int selector) const;
  // Follows the links to the entry that uses its own settings. A chain that comes back to
  // an entry already passed (only a damaged file makes one) stops at the entry whose link
  // closes the circle. Null when the entry, or one a link names, is missing.
  TPieSizeColorOptions* ResolveSettings(int kind, int selector) const;

  // Entries through AssignLists, then the copied switches and values (not the run-mode
  // switches, the groups of further values or the font colour).
  void CopyOptionsFrom(const TPieChartOptions& other);

  TPieColorBand GetColorAndScalarForPercent(int kind, int selector, double percent) const;
  // ---- IKyPieChartOptions ----
  const TPieLook& Look() const override;
  void GetColorAndScalarForPercent(const TKyObjectClass* linkClass, int index, double percent,
                                   TPieFieldBand& answer) const override;
  int GetBandForPercent(const TKyObjectClass* linkClass, int index, double percent) const override;
  // The element kind of a link class: interfaces and their descendants, else lines.
  static int KindOfLinkClass(const TKyObjectClass* linkClass);
  int GetBandForPercent(int kind, int selector, double percent) const;
  float GetShowValuePercent(int kind, int selector) const;
  float GetSizeScalar(int kind, int selector) const;
  std::int32_t GetNormalColor(int kind, int selector) const;
  void SetShowValuePercent(int kind, int selector, float value);
  void SetSizeScalar(int kind, int selector, float value);
  void SetNormalColor(int kind, int selector, std::int32_t value);

  void ClearSettings();

  bool ShowInRunMode = true;
  bool OnlyIfRelevant = true;
  bool ShowLimitSetInHeader = true;
  bool ShowStyleInFooter = true;
  float FullResizeZoomLimit = 5.0f;
  std::int32_t MinWarningFontSize = 0;
  std::uint8_t BackgroundColorMethod = 0;
  std::int32_t BackgroundColor = 0xFFFFFF;
  float RelativeFontSize = 50.0f;
  std::uint8_t LinePieStyle = 3;
  std::uint8_t AlwaysUseLimitingFlow = 0;
  float LineFurtherPercent = 80.0f;
  float LineFurtherScalar = 1.0f;
  std::int32_t LineFurtherColor = 0xFFFF00;
  bool LineColorOfAnchor = false;
  float WarningPercent = 80.0f;
  float WarningScalar = 1.5f;
  float LimitPercent = 100.0f;
  float LimitScalar = 2.0f;
  std::int32_t WarningColor = 0x0080FF;
  std::int32_t LimitColor = 0x0000FF;
  bool LineOnlyMonitored = false;
  bool OpenUseBackgroundColor = true;
  bool OpenSpecialFormatting = true;
  bool OpenDrawX = true;
  bool OpenDoNotScaleNormallyOpen = true;
  std::int32_t OpenBackgroundColor = 0xFFFFFF;
  std::int32_t OpenBorderColor = 0x008000;
  std::int32_t OpenBorderWidth = 3;
  std::int32_t OpenSymbolColor = 0x008000;
  float OpenSizeScalar = 1.0f;
  std::uint8_t LineGaugeStyle = 3;
  bool GaugesInPercent = false;
  std::uint8_t InterfacePieStyle = 1;
  float InterfaceFurtherPercent = 80.0f;
  float InterfaceFurtherScalar = 1.0f;
  std::int32_t InterfaceFurtherColor = 0xFFFF00;
  bool InterfaceColorOfAnchor = false;
  bool InterfaceOnlyMonitored = false;
  bool BusGaugeFlag1 = true;
  bool BusGaugeFlag2 = true;
  std::int32_t FontColor = 0;

 protected:
  std::vector<TPieSettingsList> lists_;

 private:
  mutable TPieLook look_;
};

class TPieChartOptionsPS : public TPieChartOptions {
 public:
  // Twelve entries with factory values.
  TPieChartOptionsPS();

  static int KindClassOfIndex(int index) { return index == 1 ? KyPieKindInterface : KyPieKindLine; }
  static int IndexOfKindClass(int kind) { return kind == KyPieKindInterface ? 1 : 0; }

  // Base lists, then six default entries per kind.
  void CreateSettingsLists() override;
  void ResetToDefaults();
  void SetDefaults() override { ResetToDefaults(); }
  void LoadFromStream(TOnelineReader& reader, int formatIndex) override;
  void SaveToStream(TOnelineWriter& writer, int version) const override;
  void AssignLists(const TPieChartOptions& source) override;
  void SetLegacyNormalValues(std::int32_t lineColor, std::int32_t interfaceColor, float linePercent,
                             float lineScalar, float interfacePercent, float interfaceScalar) override;
  void SetLegacyWarningLimit(std::int32_t warningColor, std::int32_t limitColor, float warningPercent,
                             float warningScalar, float limitPercent, float limitScalar) override;
  float GetLineNormalPercent() const override;
  float GetLineNormalSize() const override;
  std::int32_t GetLineNormalColor() const override;
  float GetInterfaceNormalPercent() const override;
  float GetInterfaceNormalSize() const override;
  std::int32_t GetInterfaceNormalColor() const override;
  float GetWarningPercent() const override;
  float GetWarningSize() const override;
  std::int32_t GetWarningColor() const override;
  float GetLimitPercent() const override;
  float GetLimitSize() const override;
  std::int32_t GetLimitColor() const override;

 private:
  void ReadEntries(TOnelineReader& reader, int formatIndex);
  const TScalarColorPoint* LinePoint(bool last) const;
};

// The pie record version a named option set is written with for a case version: 2 for
// 120, 3 for 121, 4 above (0 below 120: only the legacy values are stored).
int PieRecordVersionForCaseVersion(int caseVersion);

}  // namespace ky
