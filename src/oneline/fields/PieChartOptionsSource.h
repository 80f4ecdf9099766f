// What the element fields read of their window's pie chart options: the window-wide look
// of pie charts and the size and colour that a loading percent takes. The window supplies
// the source through the hook below; without one every pie takes the defaults of TPieLook
// and no percent falls into a warning or limit band.
#pragma once

#include <cstdint>
#include <functional>

namespace ky {

class TNWin;
class TKyObjectClass;

struct TPieLook {
  bool ShowInRunMode = true;
  bool ShowOnlyIfRelevant = false;
  std::int32_t MinWarningFontSize = 0;
  bool ShowHeader = false;
  bool ShowFooter = false;
  bool AlwaysUseLimitingFlow = false;
  std::int32_t FontColor = 0;
  float RelativeFontSize = 50.0f;
  // The zoom (1.0 = 100 %) beyond which pies stop growing; 0 none.
  float MaxZoom = 5.0f;
  // 0 the window's background, 1 BackColor, 2 clear.
  std::int32_t BackColorMethod = 0;
  std::int32_t BackColor = 0xFFFFFF;
  bool DoOpenFormatting = false;
  bool NoScaleNormallyOpen = false;
  bool OpenUseBackgroundColor = false;
  bool OpenDrawX = false;
  std::int32_t OpenBorderWidth = 3;
  std::int32_t OpenBackgroundColor = 0xFFFFFF;
  std::int32_t OpenBorderColor = 0x008000;
  std::int32_t OpenSymbolColor = 0x008000;
  float OpenSizeScalar = 1.0f;
};

// The band of a percent: 0 normal, 1 warning, 2 limit.
struct TPieFieldBand {
  double Scalar = 1.0;
  std::int32_t Color = 0;
  int Band = 0;
};

class IKyPieChartOptions {
 public:
  virtual ~IKyPieChartOptions() = default;
  virtual const TPieLook& Look() const = 0;
  // The size scalar, colour and band of a percent (100 = limit) for the element class and
  // settings index; a band of 0 leaves Scalar and Color as the caller gave them.
  virtual void GetColorAndScalarForPercent(const TKyObjectClass* linkClass, int index, double percent,
                                           TPieFieldBand& answer) const = 0;
  virtual int GetBandForPercent(const TKyObjectClass* linkClass, int index, double percent) const = 0;
};

using TPieChartOptionsLookup = std::function<const IKyPieChartOptions*(const TNWin&)>;

// The window's options (null: the defaults). Installed at start-up by the case windows.
void SetPieChartOptionsLookup(TPieChartOptionsLookup lookup);
const IKyPieChartOptions& PieChartOptionsOf(const TNWin* window);

}  // namespace ky

namespace ky {

class TScalarColorMap;
class TKyPieChartGaugeStyleVector;

// The percent look-up of a scalar colour map (percent in percent, 100 = the limit): the band
// (0 normal, 1 warning, 2 limit) and, outside band 0, the colour and size scalar, continuous
// or by the discrete flag given. Band 0 leaves the answer's colour and scalar alone.
void LookUpPercentInColorMap(const TScalarColorMap& map, bool discrete, double percent, TPieFieldBand& answer);

// The pie chart and gauge styles of a generic case window (null for other windows).
TKyPieChartGaugeStyleVector* PieChartStylesOf(const TNWin* window);

}  // namespace ky
