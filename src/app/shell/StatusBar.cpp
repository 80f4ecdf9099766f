#include "app/shell/StatusBar.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

constexpr const char* kStatusBarSection = "MainForm";

std::u16string Caption(const char* key) { return GetBmcText(kStatusBarSection, key); }

std::u16string Trimmed(const std::string& text) { return UTF8ToWide(std::string(TrimBlankView(text))); }

}  // namespace

void TKyStatusTexts::Clear() {
  for (std::u16string& text : Text) text.clear();
  Color.fill(KyColorDefault);
}

std::vector<TKyStatusPanel> LayoutStatusPanels(TKyStatusTexts& texts, int barWidth,
                                               const std::function<int(std::u16string_view)>& textWidth) {
  int last = -1;
  for (int i = 0; i < 8; ++i)
    if (!texts.Text[static_cast<std::size_t>(i)].empty()) last = i;
  if (last == 4) texts.Text[5] = u" ";
  std::vector<TKyStatusPanel> panels;
  int carried = 0;
  for (int i = 0; i < 8; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const int share = RoundHalfEvenToInt32(static_cast<double>(barWidth) * KyStatusShares[at] / 100.0);
    if (texts.Text[at].empty()) {
      carried += share;
      continue;
    }
    if (!panels.empty()) {
      TKyStatusPanel& previous = panels.back();
      previous.Width = std::max(carried, (textWidth ? textWidth(previous.Text) : 0) + 1);
    }
    TKyStatusPanel panel;
    panel.Text = texts.Text[at];
    panel.Color = texts.Color[at];
    panel.Bold = panel.Color != KyColorDefault;
    panel.Raised = panel.Bold;
    panels.push_back(std::move(panel));
    carried = share;
  }
  return panels;
}

void UpdateTimeStepTexts(const TKyStatusState& state, TKyStatusTexts& texts) {
  if (!state.HasCase || state.ClockStyle != 2) {
    texts.Text[5].clear();
    texts.Text[6].clear();
    texts.Text[7].clear();
    return;
  }
  if (!state.HasTimePoints) return;
  texts.Text[5] = Caption("KYS_Cap_Start") + state.StartTime;
  texts.Text[6] = Caption("KYS_Cap_Now") + state.PresentTime;
  texts.Text[7] = Caption("KYS_Cap_End") + state.EndTime;
}

void UpdateStatusTexts(const TKyStatusState& state, TKyStatusTexts& texts) {
  const auto viewMode = [&] {
    if (state.HasCase) {
      texts.Text[4] = Caption("KYS_Cap_Viewing") + state.ViewModeCaption;
      texts.Color[4] = state.ViewMode == 1 ? KyColorPurple : state.ViewMode == 2 ? KyColorYellow : KyColorDefault;
    } else {
      texts.Text[4].clear();
      texts.Color[4] = KyColorDefault;
    }
  };
  switch (state.Mode) {
    case 0: {
      if (state.HasOneline) {
        if (!state.GeographicCoordinates || state.ProjectionKind == 3) {
          texts.Text[2] = u"X = " + Trimmed(FormatRealWithDecimals(10, 2, state.PointerX)) + u" Y = " +
                          Trimmed(FormatRealWithDecimals(10, 2, state.PointerY));
        } else {
          double lat = 0.0;
          double lon = 0.0;
          MapXYToLatLon(lat, lon, state.ProjectionKind, state.PointerX, state.PointerY);
          texts.Text[2] = u"Lon = " + Trimmed(FormatRealWithDecimals(10, 5, lon)) + u" Lat = " +
                          Trimmed(FormatRealWithDecimals(10, 5, lat));
        }
      }
      texts.Text[0] = Caption("KYS_Cap_EditMode");
      for (const std::size_t i : {1u, 3u, 5u, 6u, 7u}) texts.Text[i].clear();
      viewMode();
      break;
    }
    case 1: {
      texts.Text[2].clear();
      if (state.SecondModelActive) {
        texts.Text[4] = Caption("KYS_Cap_StartAutoUpdate");
        texts.Color[4] = KyColorLime;
      } else if (state.HasCase) {
        viewMode();
        texts.Text[3] = Caption(state.UseDCApprox ? "KYS_Cap_DC" : "KYS_Cap_AC");
        texts.Color[3] = state.UseDCApprox ? KyColorRed : KyColorDefault;
      } else {
        texts.Text[3].clear();
        texts.Text[4].clear();
        texts.Color[3] = KyColorDefault;
        texts.Color[4] = KyColorDefault;
      }
      texts.Text[0] = Caption("KYS_Cap_RunMode");
      if (state.AnimationState == 0) texts.Text[1] = Caption("KYS_Cap_SolutionAnimationStopped");
      else if (state.AnimationState == 1) texts.Text[1] = Caption("KYS_Cap_SolutionAnimationRunning");
      UpdateTimeStepTexts(state, texts);
      break;
    }
    default:
      break;
  }
}

TKyHintText SplitHintTimeout(std::u16string_view hint) {
  TKyHintText result;
  const std::size_t at = hint.find(u"###");
  if (at == std::u16string_view::npos) {
    result.Text = std::u16string(hint);
    return result;
  }
  result.Text = std::u16string(hint.substr(0, at));
  const std::string number = WideToUTF8(std::u16string(hint.substr(at + 3)));
  result.HideTimeout = WholeTextToInt(TrimBlankView(number));
  return result;
}

int HintHideTimeout(const TKyHintText& hint, int current) {
  return hint.HideTimeout && *hint.HideTimeout > current ? *hint.HideTimeout : current;
}

std::u16string HintStatusText(std::u16string_view hint) {
  const std::size_t bar = hint.find(u'|');
  std::u16string text(bar == std::u16string_view::npos ? hint : hint.substr(bar + 1));
  for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) text.erase(at, 2);
  return text;
}

bool ShowHintInStatus(std::u16string_view hint, TKyStatusTexts& texts) {
  const std::u16string text = HintStatusText(hint);
  if (TrimBlankView(std::u16string_view(text)).empty()) return false;
  texts.Text[0] = text;
  for (std::size_t i = 1; i < 8; ++i) texts.Text[i].clear();
  return true;
}

}  // namespace ky
