// The pie chart options as the element fields of their window read them.
#include "objects/KyObject.h"
#include "oneline/options/PieChartOptions.h"

namespace ky {

int TPieChartOptions::KindOfLinkClass(const TKyObjectClass* linkClass) {
  return linkClass && linkClass->InheritsFromNamed("TInterface") ? KyPieKindInterface : KyPieKindLine;
}

const TPieLook& TPieChartOptions::Look() const {
  TPieLook& l = look_;
  l.ShowInRunMode = ShowInRunMode;
  l.ShowOnlyIfRelevant = OnlyIfRelevant;
  l.MinWarningFontSize = MinWarningFontSize;
  l.ShowHeader = ShowLimitSetInHeader;
  l.ShowFooter = ShowStyleInFooter;
  l.AlwaysUseLimitingFlow = AlwaysUseLimitingFlow != 0;
  l.FontColor = FontColor;
  l.RelativeFontSize = RelativeFontSize;
  l.MaxZoom = FullResizeZoomLimit;
  l.BackColorMethod = BackgroundColorMethod;
  l.BackColor = BackgroundColor;
  l.DoOpenFormatting = OpenSpecialFormatting;
  l.NoScaleNormallyOpen = OpenDoNotScaleNormallyOpen;
  l.OpenUseBackgroundColor = OpenUseBackgroundColor;
  l.OpenDrawX = OpenDrawX;
  l.OpenBorderWidth = OpenBorderWidth;
  l.OpenBackgroundColor = OpenBackgroundColor;
  l.OpenBorderColor = OpenBorderColor;
  l.OpenSymbolColor = OpenSymbolColor;
  l.OpenSizeScalar = OpenSizeScalar;
  return l;
}

void TPieChartOptions::GetColorAndScalarForPercent(const TKyObjectClass* linkClass, int index, double percent,
                                                   TPieFieldBand& answer) const {
  const TPieColorBand band = GetColorAndScalarForPercent(KindOfLinkClass(linkClass), index, percent);
  answer.Band = band.Band;
  if (band.Band == 0) return;
  answer.Color = band.Color;
  answer.Scalar = band.Scalar;
}

int TPieChartOptions::GetBandForPercent(const TKyObjectClass* linkClass, int index, double percent) const {
  return GetBandForPercent(KindOfLinkClass(linkClass), index, percent);
}

}  // namespace ky
