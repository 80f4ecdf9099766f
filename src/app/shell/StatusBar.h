// The main window's status bar as texts and panels: eight texts with their colours (mode,
// animation, pointer position, AC or DC, view mode, and the start, present and end times of a
// time-step simulation), the rules that fill them for the present mode and case, and the
// layout that turns them into panels: only texts that are not empty get a panel, the share
// of an empty text widens the panel before it, and a coloured text is bold on a raised panel.
// A hint may carry its own hide time-out ("text###8000"); its long part takes the whole bar.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// No colour of its own.
inline constexpr std::int32_t KyColorDefault = 0x20000000;
inline constexpr std::int32_t KyColorRed = 0x0000FF;
inline constexpr std::int32_t KyColorLime = 0x00FF00;
inline constexpr std::int32_t KyColorPurple = 0x800080;
inline constexpr std::int32_t KyColorYellow = 0x00FFFF;

// The shares of the bar width of the eight texts, in percent.
inline constexpr std::array<int, 8> KyStatusShares = {10, 13, 13, 3, 13, 14, 20, 14};

struct TKyStatusTexts {
  std::array<std::u16string, 8> Text;
  std::array<std::int32_t, 8> Color{KyColorDefault, KyColorDefault, KyColorDefault, KyColorDefault,
                                    KyColorDefault, KyColorDefault, KyColorDefault, KyColorDefault};
  void Clear();
};

struct TKyStatusPanel {
  std::u16string Text;
  int Width = -1;  // -1: the status bar's default width of a new panel (the last panel)
  std::int32_t Color = KyColorDefault;
  bool Bold = false;
  bool Raised = false;  // raised bevel; lowered otherwise
};

// The panels of the texts on a bar BarWidth pixels wide. TextWidth gives the width of a text
// on the bar. When the last text that is not empty is text 4, text 5 becomes " ".
std::vector<TKyStatusPanel> LayoutStatusPanels(TKyStatusTexts& texts, int barWidth,
                                               const std::function<int(std::u16string_view)>& textWidth);

// What the texts are made of.
struct TKyStatusState {
  int Mode = 1;  // 0 Edit, 1 Run, 2 Real-Time
  // The current diagram and the pointer's last position on it (Edit mode).
  bool HasOneline = false;
  bool GeographicCoordinates = false;
  int ProjectionKind = 0;
  double PointerX = 0.0;
  double PointerY = 0.0;
  bool HasCase = false;
  int ViewMode = 0;  // 0 present, 1 base, 2 difference
  std::u16string ViewModeCaption;
  bool SecondModelActive = false;  // the consolidated model is the active one
  bool UseDCApprox = false;
  int AnimationState = 0;
  int ClockStyle = 0;
  // The time-step simulation's times (texts of the first, present and last time points).
  bool HasTimePoints = false;
  std::u16string StartTime;
  std::u16string PresentTime;
  std::u16string EndTime;
};

// The texts for the state (Real-Time mode changes none). Text 2 keeps its value without a
// current diagram in Edit mode.
void UpdateStatusTexts(const TKyStatusState& state, TKyStatusTexts& texts);
// Texts 5 to 7: empty without a case or unless ClockStyle is 2; unchanged without time points.
void UpdateTimeStepTexts(const TKyStatusState& state, TKyStatusTexts& texts);

struct TKyHintText {
  std::u16string Text;             // the hint without its time-out suffix
  std::optional<int> HideTimeout;  // the suffix's milliseconds when it is a valid integer
};
// "text###8000" -> "text" and 8000; a suffix that is no integer gives no time-out.
TKyHintText SplitHintTimeout(std::u16string_view hint);
// How long a hint stays: its own time-out when it names a longer one than Current, else Current.
int HintHideTimeout(const TKyHintText& hint, int current);
// The long part of a hint (after the first "|", or all of it) without its CR LF pairs.
std::u16string HintStatusText(std::u16string_view hint);
// The texts while a hint shows: text 0 the hint's long part, the others empty. False when the
// long part is blank (the caller then restores the mode texts).
bool ShowHintInStatus(std::u16string_view hint, TKyStatusTexts& texts);

}  // namespace ky
