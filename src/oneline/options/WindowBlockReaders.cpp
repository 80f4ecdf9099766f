#include "oneline/options/WindowBlockReaders.h"

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "objects/KyDataModel.h"
#include "oneline/OnelineRecord.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/SavedViews.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

int OnelineFormatIndexOfVersion(std::int32_t version) {
  int index = 0;
  for (int i = 1; i <= KyOnelineCurrentFormatIndex; ++i)
    if (OnelineVersionByIndex(i) <= version) index = i;
  return index;
}

namespace {

// The tagged options that are pie chart options, each with the member it sets.
using TPieMember = std::variant<float TPieChartOptions::*, std::int32_t TPieChartOptions::*,
                                std::uint8_t TPieChartOptions::*, bool TPieChartOptions::*>;
struct TPieOptionCode {
  std::int16_t Code;
  TPieMember Member;
};

const std::vector<TPieOptionCode>& PieOptionCodes() {
  using P = TPieChartOptions;
  static const std::vector<TPieOptionCode> codes{
      {1000, &P::WarningPercent},
      {1005, &P::LineFurtherScalar},
      {1010, &P::WarningScalar},
      {1015, &P::WarningColor},
      {1018, &P::LineFurtherColor},
      {1020, &P::LimitPercent},
      {1030, &P::LimitScalar},
      {1035, &P::LimitColor},
      {1040, &P::LineFurtherPercent},
      {1060, &P::AlwaysUseLimitingFlow},
      {6006, &P::RelativeFontSize},
      {6007, &P::FullResizeZoomLimit},
      {6017, &P::OpenSizeScalar},
      {6018, &P::InterfaceFurtherPercent},
      {6019, &P::InterfaceFurtherScalar},
      {6404, &P::BackgroundColor},
      {6410, &P::MinWarningFontSize},
      {6419, &P::OpenBackgroundColor},
      {6420, &P::OpenSymbolColor},
      {6421, &P::OpenBorderColor},
      {6422, &P::OpenBorderWidth},
      {6423, &P::InterfaceFurtherColor},
      {6427, &P::FontColor},
      {6603, &P::LineColorOfAnchor},
      {6606, &P::BackgroundColorMethod},
      {6608, &P::ShowLimitSetInHeader},
      {6609, &P::ShowStyleInFooter},
      {6610, &P::ShowInRunMode},
      {6621, &P::OnlyIfRelevant},
      {6622, &P::GaugesInPercent},
      {6623, &P::OpenUseBackgroundColor},
      {6624, &P::OpenSpecialFormatting},
      {6625, &P::OpenDrawX},
      {6626, &P::InterfaceColorOfAnchor},
      {6627, &P::InterfaceOnlyMonitored},
      {6633, &P::BusGaugeFlag1},
      {6634, &P::BusGaugeFlag2},
      {6655, &P::OpenDoNotScaleNormallyOpen},
      {6820, &P::InterfacePieStyle},
  };
  return codes;
}

constexpr std::int32_t kPieOptionsRecordFrom = 39088;  // 2004-12-28
constexpr std::int32_t kPieNormalValuesFrom = 39100;   // 2005-01-09

// The window's values into its options: the codes the record held (the others keep the
// options' values), the record's styles and flag; older records keep the normal values, and
// before the options' own block the warning and limit points, in the further values.
void PieOptionsFromWindow(TKyFormGeneric& window, std::int32_t version) {
  if (!window.PieChartOptions) window.PieChartOptions = std::make_shared<TPieChartOptionsPS>();
  TPieChartOptions& p = *window.PieChartOptions;
  const TKyWindowOptions& o = window.Options;
  for (const TPieOptionCode& c : PieOptionCodes()) {
    if (!o.Has(c.Code)) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(p.*member)>;
          if constexpr (std::is_same_v<T, float>)
            p.*member = o.Single(c.Code, p.*member);
          else if constexpr (std::is_same_v<T, std::int32_t>)
            p.*member = o.Int32(c.Code, p.*member);
          else if constexpr (std::is_same_v<T, std::uint8_t>)
            p.*member = o.Byte(c.Code, p.*member);
          else
            p.*member = o.Bool(c.Code, p.*member);
        },
        c.Member);
  }
  p.LinePieStyle = window.LinePieChartStyle;
  p.LineGaugeStyle = window.LineGaugeStyle;
  p.LineOnlyMonitored = window.LineOnlyMonitored;
  if (version < kPieNormalValuesFrom)
    p.SetLegacyNormalValues(p.LineFurtherColor, p.InterfaceFurtherColor, p.LineFurtherPercent, p.LineFurtherScalar,
                            p.InterfaceFurtherPercent, p.InterfaceFurtherScalar);
  if (version < kPieOptionsRecordFrom)
    p.SetLegacyWarningLimit(p.WarningColor, p.LimitColor, p.WarningPercent, p.WarningScalar, p.LimitPercent,
                            p.LimitScalar);
}

// The options' values into the window's tagged values (with onlyAbsent, only those the
// window holds none of); a flag whose stored byte already says the same keeps that byte.
void PieCodesToWindow(const TPieChartOptions& p, TKyWindowOptions& o, bool onlyAbsent) {
  for (const TPieOptionCode& c : PieOptionCodes()) {
    if (onlyAbsent && o.Has(c.Code)) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cv_t<std::remove_reference_t<decltype(p.*member)>>;
          if constexpr (std::is_same_v<T, float>)
            o.SetSingle(c.Code, p.*member);
          else if constexpr (std::is_same_v<T, std::int32_t>)
            o.SetInt32(c.Code, p.*member);
          else if constexpr (std::is_same_v<T, std::uint8_t>)
            o.SetByte(c.Code, p.*member);
          else if (!o.Has(c.Code) || o.Bool(c.Code) != p.*member)
            o.SetBool(c.Code, p.*member);
        },
        c.Member);
  }
}

// The options back into the window's values. A window that never had options (a new one)
// writes the options' defaults for the values it holds none of: a value left out would be
// written as zero and read back as off (pies hidden in Run mode, a black pie background).
void PieOptionsToWindow(TKyFormGeneric& window) {
  if (!window.PieChartOptions) {
    PieCodesToWindow(TPieChartOptionsPS(), window.Options, true);
    return;
  }
  const TPieChartOptions& p = *window.PieChartOptions;
  PieCodesToWindow(p, window.Options, false);
  window.LinePieChartStyle = p.LinePieStyle;
  window.LineGaugeStyle = p.LineGaugeStyle;
  window.LineOnlyMonitored = p.LineOnlyMonitored;
}

}  // namespace

void InstallWindowBlockReaders() {
  // Each block is read into a fresh object that replaces the window's only when the block
  // read cleanly; a damaged block leaves the window's object as it was.
  SetWindowBlockReader(TKyWindowBlock::PieChartOptions,
                       [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t version, std::int32_t,
                          std::int16_t) {
                         auto options = std::make_shared<TPieChartOptionsPS>();
                         if (window.PieChartOptions) options->CopyOptionsFrom(*window.PieChartOptions);
                         options->LoadFromStream(reader, OnelineFormatIndexOfVersion(version));
                         if (!reader.Failed()) window.PieChartOptions = std::move(options);
                       });
  SetWindowBlockReader(TKyWindowBlock::SavedViews,
                       [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t version, std::int32_t,
                          std::int16_t) {
                         auto views = std::make_shared<TSaveViewList>();
                         if (views->LoadFromStream(reader, version, nullptr) && !reader.Failed())
                           window.SavedViews = std::move(views);
                       });
  // The geographic data view styles are read for the case version the record names; a list
  // that reads cleanly goes into the window's list (the case's), where styles of a name and
  // type it holds take the values read in place.
  SetWindowBlockReader(TKyWindowBlock::GeoViewStyles,
                       [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t, std::int32_t,
                          std::int16_t) {
                         auto* model = dynamic_cast<TKyDataModel*>(window.CaseModelReference());
                         TGeoDataViewStyleList read;
                         read.ReadFromStream(reader, model, false, window.FilterBlockCount);
                         TGeoDataViewStyleList* styles = window.GeoViewStyleList();
                         if (reader.Failed() || !styles) return;
                         styles->TakeFrom(read, model, false);
                       });
  SetPieOptionsExchange({PieOptionsFromWindow, PieOptionsToWindow});
  SetPieChartOptionsLookup([](const TNWin& window) -> const IKyPieChartOptions* {
    const auto* generic = dynamic_cast<const TKyFormGeneric*>(&window);
    return generic ? generic->PieChartOptions.get() : nullptr;
  });
}

}  // namespace ky
