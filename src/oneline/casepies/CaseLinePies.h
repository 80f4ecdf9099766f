// The loading pie chart and the flow arrow of a case branch. Both are branch fields keyed by
// near bus, far bus and circuit: the pie shows the loading fraction of the quantity its pie
// style names as a filled circle, the arrow the real power direction at the near bus with
// its flow texts. Both hide in Run mode by the window's pie chart options.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oneline/casepies/FlowArrow.h"
#include "oneline/casepies/LinePieLoading.h"
#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TTRLine;
class TPowerSystem;
class TKyStream;

inline constexpr int KyHelpContextLinePie = 133;
// Records of line pies carry their pie style from this format index on.
inline constexpr int KyLinePieStyleFormatIndex = 49;

class TPieChartOptions;

// What a branch reads for the loading rules, at the near bus, for the case's value kind.
TBranchLoadingSnapshot MakeBranchSnapshot(const TTRLine& branch, std::int32_t nearBus, int valueKind);
// The branch of the keys in either orientation (the circuit trimmed); none when a bus is missing.
TTRLine* FindCaseBranch(const TPowerSystem* system, std::int32_t nearBus, std::int32_t farBus,
                        const std::string& circuit);
// Anchors a chart bound to the branch of the keys to the branch symbol of those keys nearest
// it (either direction, circuits trimmed); answers the symbol, or null (the chart is then
// left without anchor).
TScreenObject* AnchorToBranchSymbol(TScreenObject& chart, std::int32_t nearBus, std::int32_t farBus,
                                    const std::string& circuit);
// The pie chart options of a generic case window (null for other windows or none yet).
const TPieChartOptions* WindowPieChartOptions(const TNWin* window);

// The keys of a branch chart moved to another branch end.
struct TBranchKeys {
  std::int32_t NearBus = 0;
  std::int32_t FarBus = 0;
  std::string Circuit;
};
// After a drop of a chart linked to a branch, with the near bus number it stands at: asks
// whether to move it to the nearest branch symbol's nearer end (the question's prefix the
// piece of unit "PwrSys"; Yes, No, No to All) unless ShouldAskBranchRelink says not to, or
// the object or every object stopped asking. Yes answers the new keys; No stops the object
// asking, No to All every object.
std::optional<TBranchKeys> AskBranchRelinkAfterDrop(TScreenObject& object, const TTRLine* linked,
                                                    std::int32_t nearBus, const char* prefixKey);

class TLinePieChartObject : public TLineAnaGenericObject {
 public:
  TLinePieChartObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                      const std::string& circuit, double size);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  int GetHelpContext() const override { return KyHelpContextLinePie; }
  // Its options are its page in either mode (Run mode's menu offers them).
  int GetRunModeHelpContext() const override { return KyHelpContextLinePie; }
  // The style field (SOStyle) is a list: each toggle takes the next style of the cycle.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  // The size (its absolute value is kept), then the pie style from format index 49 on (255
  // before).
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The branch of the keys in the window's case; unlinked when a bus or the branch is missing.
  bool LinkObject() override;
  // The branch the pie shows and its loading at the near bus (a multi-section line's pie
  // shows its most loaded section).
  virtual TTRLine* LinkedBranch() const;
  virtual std::optional<TBranchLoadingSnapshot> Snapshot() const;
  std::string LinkErrorMessage() const override;
  // Linked only: X, Y, size and the loading fraction of the pie's own (resolved) style.
  void WriteJavaStream(TKyStream& stream) const;

  // The own style, or the window's "Pie Chart Style" for 255.
  std::uint8_t GetPieStyle() const;
  bool AlwaysUseLimitingFlow() const;
  // The loading fraction of the resolved style (0 unlinked).
  double ComputeLoadingFraction() const;
  virtual bool HasPieData() const;
  bool IsHiddenInRunMode() const;
  void ApplyDisplayFilters() override;

  // Run mode: the menu of the pie (see CasePieMenus.h); Edit mode as the base.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  void SetPokeRegion() override;
  // Anchors to the nearest symbol of its branch.
  void SetAnchorFromList() override;
  // The size field is the pie's size (its absolute value is kept).
  double GetSize() const override { return Size; }
  void SetSize(double value) override { Size = static_cast<float>(value < 0 ? -value : value); }

  // ---- Pie drawing hooks ----
  int GetPieSizeColorIndex() const override { return GetPieStyle(); }
  double GetShowValuePercent() const override;
  double GetNormalSizeScalar() const override;
  std::int32_t GetNormalColor() const override;
  std::string GetPieHeaderText() const override;
  std::string GetPieFooterText() const override;
  bool IsInService() const override;
  // Redrawn at every blink while its branch is open, it lies in view and the window blinks
  // its outages (or when a conditional format gives it a colour).
  bool HasDynamicFillColor() const override;
  // Dragging a side or corner handle resizes the pie so that the pointer's distance from the
  // centre becomes its radius; the pie has no rotation handle.
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;
  // The hint: the branch's type and identity (when the hint settings show it), then the
  // lines of the branch pie's hint definition.
  bool HasHint() const override { return true; }
  std::string GetHintText() const override;
  bool GetHintSettings(int index, TOnelineHintLine& line) const override;
  // A move or resize record: the size, the angle and the position come back on undo.
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;

  std::uint8_t PieStyle = KyPieStyleDefault;
  float LoadingFraction = 0.5f;
  float Angle = 0;
  float Size = 10;
  float PieRadius = 0;
  float PieHalfWidth = 0;
  float PieHalfHeight = 0;

 protected:
  TLinePieChartObject(const TLinePieChartObject&) = default;
  TPowerSystem* Case() const;
  // True while the window shows a fault result (nothing is drawn then).
  bool FaultDisplayOn() const;
};

class TLineFlowObject : public TLinePieChartObject {
 public:
  TLineFlowObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                  const std::string& circuit, double size);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The pie's record, then the angle, text above, show MW and the bit set of the other flags.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The flows at the near bus (zeros unlinked, the sample flow in Edit mode), per unit.
  TFlowValues FlowValues() const;
  TFlowArrowAxis Axis() const;
  // Anchors as the pie, then takes its angle from the line.
  void SetAnchorFromList() override;
  // With the automatic angle on, anchored and linked: the angle of the anchor line's segment
  // nearest the arrow, running from the near bus towards the far bus.
  void UpdateFlowAngle();
  void Draw(TKyCanvas& canvas, bool erase) override;
  void SetPokeRegion() override;

  TFlowArrowFlags Flags;
  bool ShowUnits = true;
};

// The size a handle drag gives a branch pie whose centre lies Dx, Dy (world) from the pointer:
// handle 5 takes |Dy|, 7 |Dx|, 8 the larger of the two, which then must both be other than 0
// and than the present half sizes; none when the distance is 0 or the present half size (the
// half height for 5, the half width for 7). The distance becomes the radius at the zoom.
std::optional<double> PieSizeFromHandle(int handle, double dx, double dy, double halfWidth, double halfHeight,
                                        double zoom, double effectiveZoom);

// Registers the pie, the flow arrow and the gauges in the case diagram's file codes.
void RegisterCasePieClasses();

}  // namespace ky
