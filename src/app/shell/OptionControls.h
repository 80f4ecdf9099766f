// The ribbon's option controls without widgets: the case information, power flow and log
// option controls and the difference-flow controls of the open case, and the display option
// controls of the active diagram window. Each handler acts the moment its control changes;
// the ribbon rules (RibbonState.h) write the values back into the controls.
//
// Change handlers of spin edits, combos and colour combos do nothing while the ribbon writes
// its controls; click handlers of toggle buttons still act then (a toggle's value is its down
// state). Nothing changes without an open case.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"

namespace ky {

class TPowerSystem;

// What the handlers need of the main window.
struct TKyOptionControlHost {
  TPowerSystem* Case = nullptr;
  bool UpdatingRibbon = false;         // the ribbon writes its controls
  bool FillingOnelineOptions = false;  // the ribbon writes the diagram option group
  // Redraws the case's diagrams and refreshes its case information displays.
  std::function<void()> RefreshDisplays;
  // Refreshes the ribbon (a section, 0 for all) with the updating flag raised.
  std::function<void(int section)> RefreshRibbon;
  // The refresh of every open display after the DC approximation changed.
  std::function<void()> RefreshAllDisplays;
  std::function<void()> StatusBar;
  // The busy cursor around long work.
  std::function<void(bool busy)> Busy;
};

// A value control of the case option family changed: the chosen item's index (-1 for an
// edit) and the control's text (a colour combo's text is its colour value). False when the
// name is not one of the family.
bool CaseOptionValueChanged(TKyOptionControlHost& host, std::string_view name, int index, std::u16string_view text);
// A toggle or push button of the family was clicked (down: its state after the click).
bool CaseOptionClicked(TKyOptionControlHost& host, std::string_view name, bool down);
// The click on the status bar's "Viewing" panel: cycles present, base, difference.
void ViewingPanelClicked(TKyOptionControlHost& host);
// Writes the option values of the case into the controls (the ribbon's case option rule).
void ShowCaseOptionControls(TKyRibbonModel& model, const TKyRibbonSnapshot& snapshot);

// ---- The active diagram's display options ----

struct TKyPieMapPoint {
  double Value = 0;
  double Scalar = 1;
  std::int32_t Color = 0;
};
// The first style of the branch pie charts.
struct TKyPieBranchStyle {
  double ShowValue = 0;
  double NormalScalar = 1;
  std::int32_t NormalColor = 0;
  // The style's colour map (kept sorted by value); none when the style has no map.
  std::optional<std::vector<TKyPieMapPoint>> ColorMap;
};

// The thumbnail view options of a diagram window. Declared outside the window's options so
// that it is complete (and default-constructible) where those give it a default.
struct TKyOnelineThumbnailOptions {
  bool Show = false;
  int Location = 1;
  double Size = 0.25;
  int ZoomOutType = 0;
  double ZoomOut = 4;
  double ZoomLevel = 10;
  bool FollowMouse = false;
  bool SameBackground = true;
  std::int32_t Background = 0xFFFFFF;
  int BorderWidth = 1;
};

// The display options of one diagram window that the ribbon changes.
struct TKyOnelineDisplayOptions {
  // Drawing grid.
  bool SnapToGrid = false;
  float GridX = 1, GridY = 1;
  bool DrawGrid = false;
  int GridEveryX = 1, GridEveryY = 1;
  std::int32_t GridColor = 0xC8C8C8;
  bool DisableAnchors = false;
  // Thumbnail view (none: the window has no thumbnail view).
  using TThumbnail = TKyOnelineThumbnailOptions;
  std::optional<TThumbnail> Thumbnail = TThumbnail{};
  // Animated flows.
  bool AnimatedShow = false;
  float AnimatedDensity = 1, AnimatedSize = 1;
  int AnimatedParameter = 0;
  bool AnimatedMove = true, AnimatedDoSize = false, AnimatedScaleSpeed = false;
  double MaxLine = 0, MaxLoad = 0, MaxGen = 0;  // per unit
  float AnimatedMaxZoomResize = 0;
  int AnimatedMinPixels = 0;
  int FlowType = 0;
  std::int32_t MWFill = 0, MvarFill = 0, PTDFFill = 0, PTDFCounterFill = 0, FaultFill = 0;
  int AnimatedSymbol = 1;
  float AnimatedRate = 0.35F;
  // Pie charts.
  std::optional<TKyPieBranchStyle> BranchPieStyle;
  bool PieResizeOnlyMonitored = false;
  double PieMaxZoomResize = 0;  // a fraction
  double PieFontSize = 0;
  int PieBackgroundMethod = 0;
  std::int32_t PieBackground = 0xFFFFFF;
  bool PieColorAsAnchor = false;
  bool PieUseLimitingFlow = false;
  int PieStyle = 0;
  bool PieShowHeader = false, PieShowFooter = false;
  // Further options.
  std::int32_t Background = 0xFFFFFF;
  bool VoltsInKV = false;
  int GenAngleChange = 0;
  bool AbsLineMW = false, AbsLineMvar = false, AbsInterfaceMW = false;
  bool EmphasisOn = false;
  int EmphasisAmount = 128;  // 0 to 255
  int DisplayDetail = 0;     // 0 complete, 1 moderate, 2 minimal
  bool CustomDetail = false;
  bool UseCaseDynamicFormatting = true;
};

// The suggestion of a window for its animated flows: symbol size, density and the largest
// flow in display power units.
struct TKyAnimationSuggestion {
  double Size = 1, Density = 1, LargestFlow = 0;
};

// A diagram window whose display options the ribbon changes.
class IKyOnelineOptionTarget {
 public:
  virtual ~IKyOnelineOptionTarget() = default;
  virtual TKyOnelineDisplayOptions& DisplayOptions() = 0;
  const TKyOnelineDisplayOptions& DisplayOptions() const {
    return const_cast<IKyOnelineOptionTarget*>(this)->DisplayOptions();
  }
  // The window's zoom in percent.
  virtual double ZoomPercent() const = 0;
  virtual void Repaint() = 0;
  // Every object takes the window's detail level and its emphasis again.
  virtual void ApplyDetailAndEmphasis() = 0;
  virtual void ReadyThumbnailBitmap() {}
  virtual TKyAnimationSuggestion SuggestAnimation() = 0;
  virtual bool HasCustomDetailFilter() const = 0;
  // The option dialog's custom detail and emphasis filter pages: true when confirmed.
  virtual bool EditCustomDetail() = 0;
  virtual bool EditEmphasisFilter() = 0;
  // Run mode (the case's dynamic formatting is shown only there).
  virtual bool RunMode() const = 0;
  // A control of the family wrote its option (also one that does not repaint).
  virtual void OptionsWritten() {}
};

// The entries of the diagram option combos with their chosen items, and the colour combos'
// colours (the rest of the group is the ribbon rules' OnelineOptions).
void ShowOnelineOptionControls(TKyRibbonModel& model, const IKyOnelineOptionTarget& target);
// The values the ribbon shows for a diagram window.
TKyOnelineOptionValues OnelineOptionValuesOf(const IKyOnelineOptionTarget& target);

// The diagram option controls (null target: no active diagram window). False when the name is
// not one of the family.
bool OnelineOptionValueChanged(TKyOptionControlHost& host, TKyRibbonModel& model, IKyOnelineOptionTarget* target,
                               std::string_view name, int index, std::u16string_view text);
bool OnelineOptionClicked(TKyOptionControlHost& host, TKyRibbonModel& model, IKyOnelineOptionTarget* target,
                          std::string_view name, bool down);

// Whether the name is a control of the case or diagram option families.
bool IsOptionControl(std::string_view name);
// Whether the name is one of the colour combos with a custom-colour button.
bool IsCustomColorCombo(std::string_view name);
// The colour-dialog step of those combos: the dialog returns the chosen colour or, when
// cancelled, nothing; the combo then shows (and its change handler writes) the result.
std::int32_t ChooseComboColor(std::int32_t initial, const std::function<std::optional<std::int32_t>(std::int32_t)>& dialog);

}  // namespace ky
