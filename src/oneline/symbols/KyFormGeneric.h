// TKyFormGeneric: the diagram window as the power-system symbols see it. It sits between the
// plain diagram window (TNWin) and the case diagram window, and adds what every power-system
// diagram needs without depending on the case:
//   - the creation of every element symbol from its file code (CaseSymbolFileCodes) and the
//     reading of the window's settings record;
//   - the display options the symbols read (flow fill colours, breaker colours, the field
//     shown on generators, substation layout fractions and the tagged window options);
//   - the nearest-symbol searches by which fields find the symbol they are anchored to;
//   - a row of hooks, empty or neutral here, through which the symbols reach the case. The
//     case window answers them against the case; tests answer them over fake records.
// Colours are Windows colour values (0x00BBGGRR) throughout.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oneline/LineLinkSymbol.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/symbols/FormLocation.h"

namespace ky {

class TBasicPwrflowObject;
class TBranchObject;
class TBusGenericObject;
class TDDAnaTypeList;
class TGenGenericObject;
class TKyObject;
class TLoadGenericObject;
class TPieChartOptions;
class TSaveViewList;
class TSwitchedShuntGenericObject;

// The animated-flow and flow-fill display block. Every new window copies the program-wide
// block (KyProgramDisplayDefaults); a case file may overwrite that block.
struct TKyFlowDisplay {
  std::int16_t ShowAnimatedFlows = 1;
  float Density = 10.0F;
  float Size = 10.0F;
  // Keep the density above the scale reference (OOAFMaintainDensityAboveMaxZoom).
  std::uint8_t KeepDensityAboveReference = 1;
  std::uint8_t FlowParameter = 0;
  // Animate the symbols (OOAFDoFlow), size them by flow (OOAFDoSize), speed by flow (OOAFDoSpeed).
  std::uint8_t Animate = 1;
  std::uint8_t SizeByFlow = 1;
  std::uint8_t SpeedByFlow = 1;
  float MaxFlow = 3.0F;
  float MaxFlowBranches = 3.0F;
  float MaxFlowGenerators = 3.0F;
  float CustomQuantityDivisor = 100.0F;
  std::uint8_t UseFillColors = 1;
  std::int32_t MWFillColor = 0x00FF00;
  std::int32_t MvarFillColor = 0xFF0000;
  std::int32_t PTDFFillColor = 0;
  std::int32_t UniformFillColor = 0;
  std::int32_t NegativePTDFFillColor = 0;
  std::int32_t CustomFillColor = 0x800080;
  std::uint8_t UseNegativePTDFColor = 1;
  // 1 arrow, 2 circle, 3 square, 4 triangle.
  std::int16_t SymbolKind = 1;
  // The zoom percentage above which symbols stop growing (SOZoomHigh).
  float ScaleReferencePercent = 200.0F;
  std::int32_t MinimumSizePixels = 0;
  std::uint8_t KeptByte = 0;
  std::uint8_t OnBranches = 1;
  std::uint8_t OnLoads = 1;
  std::uint8_t OnGenerators = 1;
  std::uint8_t OnShunts = 1;
  // Show voltages in kV (OOVoltsInKV) and the display detail (0 complete, 1 moderate, 2 minimal).
  std::uint8_t VoltsInKV = 0;
  std::uint8_t DisplayDetail = 0;
};

// The world distance between flow symbols at the block's density; 0 shows none.
inline float FlowSpacingOf(const TKyFlowDisplay& display) {
  return display.Density > 0 ? 40.0F / display.Density : 0.0F;
}

// The phase advance of animated flow symbols: mean is the flow over its reference times the
// speed. By flow the step follows the flow up to the speed; otherwise it is half the speed,
// with the flow's sign.
inline double FlowStep(double mean, double speed, double spacing, double speedFactor, bool speedByFlow) {
  const double clamped = mean < -speed ? -speed : (mean > speed ? speed : mean);
  const double d = clamped * spacing * speedFactor;
  const double half = 0.5 * speed * spacing * speedFactor;
  return speedByFlow ? d : (d >= 0 ? half : -half);
}

// The animation rate a window has unless it was given one: a symbol moves at most that many
// spacings a frame, so that it is seen to move (a whole spacing a frame would show it still).
inline constexpr float KyDefaultAnimationRate = 0.15F;

// The program-wide block that new windows copy; ResetDisplayDefaults puts it back.
TKyFlowDisplay& KyProgramDisplayDefaults();

// Flow quantities the window displays (code 1090).
inline constexpr std::int16_t KyFlowQuantityMW = 0;
inline constexpr std::int16_t KyFlowQuantityPTDF = 1;
inline constexpr std::int16_t KyFlowQuantityMvar = 2;
inline constexpr std::int16_t KyFlowQuantityCustom = 20;

// A block of the settings record whose owner class reads it; the window keeps its bytes
// exactly as read and writes them back unchanged.
struct TKyKeptBlock {
  bool Present = false;
  std::string Bytes;
};

// The tagged window options by code: each value as the bytes of its type (a text with its
// int16 length). The last value read for a code wins.
class TKyWindowOptions {
 public:
  bool Has(std::int16_t code) const { return values_.count(code) != 0; }
  void SetRaw(std::int16_t code, std::string bytes) { values_[code] = std::move(bytes); }
  const std::string* Raw(std::int16_t code) const;
  void SetByte(std::int16_t code, std::uint8_t value) { Set(code, value); }
  void SetBool(std::int16_t code, bool value) { Set(code, static_cast<std::uint8_t>(value ? 1 : 0)); }
  void SetInt16(std::int16_t code, std::int16_t value) { Set(code, value); }
  void SetInt32(std::int16_t code, std::int32_t value) { Set(code, value); }
  void SetSingle(std::int16_t code, float value) { Set(code, value); }
  void SetDouble(std::int16_t code, double value) { Set(code, value); }
  void SetText(std::int16_t code, const std::string& text);
  // The stored value, or the default when the code holds none (or a value of another size).
  std::uint8_t Byte(std::int16_t code, std::uint8_t fallback = 0) const { return Get(code, fallback); }
  bool Bool(std::int16_t code, bool fallback = false) const { return Get<std::uint8_t>(code, fallback ? 1 : 0) != 0; }
  std::int16_t Int16(std::int16_t code, std::int16_t fallback = 0) const { return Get(code, fallback); }
  std::int32_t Int32(std::int16_t code, std::int32_t fallback = 0) const { return Get(code, fallback); }
  float Single(std::int16_t code, float fallback = 0) const { return Get(code, fallback); }
  double Double(std::int16_t code, double fallback = 0) const { return Get(code, fallback); }
  std::string Text(std::int16_t code) const;
  const std::map<std::int16_t, std::string>& All() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  template <class T>
  void Set(std::int16_t code, T value) {
    values_[code] = std::string(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template <class T>
  T Get(std::int16_t code, T fallback) const {
    const std::string* raw = Raw(code);
    if (!raw || raw->size() != sizeof(T)) return fallback;
    T value{};
    std::memcpy(&value, raw->data(), sizeof value);
    return value;
  }
  std::map<std::int16_t, std::string> values_;
};

// The hidden 3D view's state as the window keeps it until the 3D view exists: owned by the
// window, its mode, and the options it reads (codes 14000-17399 but 17000 and 17201).
struct TKyThreeDViewState {
  bool OwnedByWindow = false;
  int Mode = 0;
  TKyWindowOptions Options;
};

// The geometry of the searches (world Y grows upward; orientation 1 right, 2 up, 3 left,
// 4 down). A bus bar's rectangle of a symbol anchored at (x, y) with scaled width w and
// height h; the distance from the point to it (0 inside).
double BusBarDistance(double x, double y, double w, double h, int orientation, double px, double py);
// The distance from the point to a device's stem (the anchor to the glyph's far end); to
// the anchor for other orientations.
double DeviceStemDistance(double x, double y, double w, double h, int orientation, double px, double py);
// The distance from the point to the nearest point of a polyline (a single point when it
// has one vertex; 2.0E10 without vertices).
double PolylineDistance(const std::vector<TKyWorldPoint>& points, double px, double py);

// The distance a search starts from and answers when nothing matches.
inline constexpr double KyNoSymbolDistance = 2.0E10;

// The blocks of the settings record that other classes own (the filter and condition block,
// the contour options, the pie chart options, the saved views, the geographic data view
// styles and the 3D view's options). Each owner installs its
// reader; the window keeps the bytes its reader consumed and writes them back unchanged. A
// block without a reader stops the read with an error (records carry no lengths, so it
// cannot be skipped). Count is the filter block count of the record, Code the option code.
enum class TKyWindowBlock : int {
  Filter,
  Contour,
  PieChartOptions,
  SavedViews,
  GeoViewStyles,
  ThreeDViewOption,
};
class TKyFormGeneric;
class TSymbolSearchIndex;
class TDisplayObjectCondition;
class TGeoDataViewStyleList;
using TKyWindowBlockReader = std::function<void(TOnelineReader& reader, TKyFormGeneric& window,
                                                std::int32_t version, std::int32_t count, std::int16_t code)>;
// Installs (or, with an empty reader, removes) the reader of a block.
void SetWindowBlockReader(TKyWindowBlock block, TKyWindowBlockReader reader);
// The block's name in messages.
const char* WindowBlockName(TKyWindowBlock block);
// How the window's pie chart values (the record's line pie chart and gauge styles, its only
// monitored flag and the tagged pie chart options) reach its parsed pie chart options and
// back: the options' owner installs both (nothing happens without).
struct TKyPieOptionsExchange {
  // After a settings record is read, with the record's version code.
  std::function<void(TKyFormGeneric& window, std::int32_t version)> AfterRead;
  // Before a settings record is written.
  std::function<void(TKyFormGeneric& window)> BeforeWrite;
};
void SetPieOptionsExchange(TKyPieOptionsExchange exchange);

class TKyFormGeneric : public TNWin {
 public:
  // The diagram window's creation, then the defaults of this class in order: record
  // version, stored view, the program-wide display block, BuildPopupMenu, the flow colours,
  // the generator field, the animation flags, CreateThreeDView, the other options, the
  // style vector with its default style and the pie options' font colour 0.
  TKyFormGeneric(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel);
  ~TKyFormGeneric() override;

  // ---- Records ----
  const TOnelineFileCodeTable& FileCodes() const override;
  int CurrentFormatIndex() const override { return KyOnelineCurrentFormatIndex; }
  // A case diagram blinks its out-of-service elements by the program's outage blinking
  // settings (in Run mode, while they are on), or while its own switch is on.
  const TKyOutageBlinkingInfo* GetBlinkingInfo() const override;
  bool IsBlinkingEnabled() const override;
  // Code 10105 reads the settings record (its answer decides whether reading goes on);
  // a code of a symbol class this program does not have yet is refused by name; any other
  // code goes to the diagram window.
  std::unique_ptr<TScreenObject> CreateObjectFromStream(TOnelineReader& reader, std::int16_t code,
                                                        bool& cont) override;

  // ---- The hooks (the case window answers them; here empty or neutral) ----
  virtual void BuildPopupMenu() {}                                              // 1
  // Reads the settings record of code 10105; false when it is newer than the program (and
  // when it cannot be read: the reader then tells why).
  virtual bool ReadWindowSettings(TOnelineReader& reader, bool flag);          // 2
  // Reads one tagged option's value and stores it. False, with the reader failed, for a
  // code outside every known row: the value's size is unknown and the rest would be lost.
  virtual bool ReadWindowOption(TOnelineReader& reader, std::int16_t code, bool flag, std::int32_t version,
                                int styleCount);                               // 3
  // Writes the settings record (code 10105) for the format index: the window's values, the
  // kept blocks as they were read and every kept option (the typed fields under their
  // codes). A block that the format needs but the window does not hold fails the writer.
  void WriteWindowSettings(TOnelineWriter& writer, int settings, int formatIndex) override;
  virtual bool UsesUniformFillColor() const { return false; }                   // 4
  virtual int GetUniformFillMode() const { return 0; }                          // 5
  virtual int GetCaseDrawOption() const { return 0; }                           // 6
  virtual bool UsesNegativePTDFColor() const { return false; }                  // 7
  virtual std::int32_t GetNegativePTDFColor() const { return 0; }               // 8
  // The element of the nearest bus (substation) symbol to the point and its distance.
  virtual TKyObject* FindNearestBus(double /*x*/, double /*y*/, double& distance) const {  // 9
    distance = 0;
    return nullptr;
  }
  virtual TKyObject* FindNearestSubstation(double /*x*/, double /*y*/, double& distance) const {  // 10
    distance = 0;
    return nullptr;
  }
  virtual TKyObject* FindBranchRecord(const TBasicPwrflowObject& /*symbol*/) const { return nullptr; }  // 11
  virtual double GetSymbolRecordValue(const TBasicPwrflowObject& /*symbol*/, std::uint16_t /*field*/,
                                      int /*location*/) const {
    return 0;
  }                                                                             // 12
  virtual std::int32_t GetCachedBranchKey(const TBasicPwrflowObject& /*symbol*/) const { return 0; }  // 13
  virtual void AssignBranchEnds(TBasicPwrflowObject& /*symbol*/, TKyObject* /*from*/, TKyObject* /*to*/) {}  // 14
  virtual bool DeleteBranchRecord(TBasicPwrflowObject& /*symbol*/) { return false; }  // 15
  // Set while the elements of deleted symbols go: the elements they hold go too (the
  // sections of a multi-section line).
  bool DeleteContainedElements = false;
  virtual double GetDefaultBreakerSize(const TBasicPwrflowObject& /*symbol*/) const { return 0; }  // 16
  virtual double GetDefaultPieSize(const TBasicPwrflowObject& /*symbol*/) const { return 0; }  // 17
  virtual void VerifyBranchEnds(TBasicPwrflowObject& /*symbol*/) {}             // 18
  virtual void BranchRightButtonDown(TBasicPwrflowObject& /*symbol*/, int /*px*/, int /*py*/) {}  // 19
  virtual void AddBranchFields(TBasicPwrflowObject& /*symbol*/, const TDDAnaTypeList& /*list*/,
                               bool /*redraw*/) {}                              // 20
  virtual void LinkBranchEnds(TBasicPwrflowObject& /*symbol*/) {}               // 21
  virtual void AddMultiSectionLineFields(TBasicPwrflowObject& /*symbol*/, const TDDAnaTypeList& /*list*/,
                                         bool /*redraw*/) {}                    // 22
  virtual double GetMultiSectionLineDefaultPieSize(const TBasicPwrflowObject& /*symbol*/) const { return 0; }  // 23
  // The insertions make an object anchored to a line body at the point with the size.
  virtual TScreenObject* InsertMultiSectionLinePie(TBasicPwrflowObject& /*body*/, double /*x*/, double /*y*/,
                                                   double /*size*/) {
    return nullptr;
  }                                                                             // 24
  virtual void BuildInterfaceSymbol(TBasicPwrflowObject& /*symbol*/) {}         // 25
  virtual void MultiSectionLineRightButtonDown(TBasicPwrflowObject& /*symbol*/, int /*px*/, int /*py*/) {}  // 26
  virtual void DCLineRightButtonDown(TBasicPwrflowObject& /*symbol*/, int /*px*/, int /*py*/) {}  // 27
  // The bus of an element given the from and to numbers (a substation gives one of its buses).
  virtual TKyObject* ResolveBusReference(TKyObject* element, std::int32_t /*from*/, std::int32_t /*to*/) const {
    return element;
  }                                                                             // 28
  virtual TScreenObject* InsertBreaker(TBasicPwrflowObject& /*body*/, double /*x*/, double /*y*/, double /*size*/) {
    return nullptr;
  }                                                                             // 29
  // A switch at the line's from end, or with AtToEnd at its to end.
  virtual TScreenObject* InsertSwitch(TBasicPwrflowObject& /*body*/, double /*x*/, double /*y*/, double /*size*/,
                                      bool /*atToEnd*/) {
    return nullptr;
  }                                                                             // 30
  virtual TScreenObject* InsertBranchPie(TBasicPwrflowObject& /*body*/, double /*x*/, double /*y*/, double /*size*/) {
    return nullptr;
  }                                                                             // 31
  // Makes the hidden 3D view, owned by this window, in mode 2.
  virtual void CreateThreeDView();                                             // 32
  virtual int GetSelectorMode() const { return 0; }                             // 33
  // Inverts the flag; entering saves the placement and fills the monitor's work area,
  // leaving restores the placement (both through the front end's frame, when there is one).
  virtual void ToggleFullScreen();                                              // 34
  // Toggles only when the flag differs.
  void SetFullScreen(bool on);
  void SaveWindowLocation();
  void RestoreWindowLocation();
  void FillMonitorWorkArea();
  // The contour options dialog open on the window is centred over it (nothing when none is
  // open); the dialog installs its centring while it is open.
  void CenterContourOptionsForm() const {
    if (ContourOptionsCentering) ContourOptionsCentering();
  }
  std::function<void()> ContourOptionsCentering;
  // Escape: leaves full screen when the window is in it.
  void EscapeFullScreen();
  const TKyFormLocation* WindowLocation() const { return location_.get(); }
  // The front end's frame of the window (not owned; null: the flag only).
  IKyFormFrame* Frame = nullptr;

  // ---- Display queries of the symbols ----
  // The fill colour of a flow symbol for the quantity: the uniform colour while it is in
  // use; -1 with fill colours off; else PTDF (1), Mvar (2), custom (20) or MW colour.
  std::int32_t GetSymbolFillColor(std::int16_t quantity) const;
  // The generator field's size percent as a scale (50 gives 1, 75 gives 2, 100 gives 4).
  double GetGenFieldSizeScale() const;
  double GetSubstationLowerFraction() const;
  double GetSubstationRightFraction() const;
  bool IsAnimationOn() const { return AnimationOn; }
  // The program-wide display block back to its defaults (a new case).
  static void ResetDisplayDefaults();
  // The flow quantity the window displays (code 1090).
  std::int16_t FlowQuantity() const { return Options.Int16(1090, 0); }
  // The animation frame the flow symbols are at: an animation step moves it on, a repaint
  // does not, so a still frame draws every arrow where the last step left it.
  std::uint32_t FlowFrame = 0;
  // True once per frame for a symbol that keeps the frame it last stepped at in seen.
  bool TakeFlowStep(std::uint32_t& seen) const {
    if (seen == FlowFrame) return false;
    seen = FlowFrame;
    return true;
  }
  // Linked out-of-service devices draw dotted; generators out of service are crossed out
  // (environment options the case window answers).
  virtual bool DrawsOutOfServiceDotted() const { return false; }
  virtual bool CrossesOutOfServiceGenerators() const { return false; }
  // The animation rate of the flow symbols (code 6000, KyDefaultAnimationRate unless the
  // window was given one) and its factor.
  double AnimationSpeed() const { return Options.Single(6000, KyDefaultAnimationRate); }
  virtual double GetAnimationSpeedFactor() const { return 1.0; }
  // The fault results shown (0 none, else the phase code) and the power unit (1 MW, 1000
  // when powers are shown in kW); the case window answers them.
  virtual int GetFaultPhaseShown() const { return 0; }
  virtual double GetPowerUnitFactor() const { return 1.0; }
  // The transformer glyph style setting: 0 takes the drawing default, else the style + 1
  // (the top bit is kept for three-winding symbols' own use).
  std::uint8_t TransformerSymbolStyle = 0;
  int DefaultTransformerStyle = 0;
  // The marks of a multi-section line's intermediate buses (its section ticks): their angle
  // (degrees) to the normal (code 6428) and their length as a share of the symbol's width
  // (code 6024), both set on the display options' object page.
  std::int32_t MSLineTickAngle() const { return Options.Int32(6428, 10); }
  double MSLineTickLength() const { return Options.Single(6024, 1.0F); }
  // Status squares are drawn on closed loads, generators and shunts too (codes 6641-6643).
  virtual bool ForcesStatusSquares(int kind) const { return Options.Bool(static_cast<std::int16_t>(6641 + kind), true); }
  // Generators draw their rotor wave (code 6645).
  bool DrawsGeneratorWave() const { return Options.Bool(6645, true); }

  // ---- Nearest-symbol searches ----
  // Each answers the matching candidate of the class (or of a class derived from it, so
  // that the case diagram's symbols count; the candidates, or every object of the window in
  // list order) whose distance is strictly smallest, so the first
  // of equal distances wins; none gives null and KyNoSymbolDistance. Distance is the
  // function's answer for a candidate; Accept selects the candidates.
  TScreenObject* FindSymbolNear(const TKyObjectClass& cls, const std::vector<TScreenObject*>* candidates,
                                const std::function<bool(const TScreenObject&)>& accept,
                                const std::function<double(const TScreenObject&)>& distance,
                                double& best) const;
  // The same over candidates of any class (Accept tests the class).
  TScreenObject* FindSymbolNear(const std::vector<TScreenObject*>* candidates,
                                const std::function<bool(const TScreenObject&)>& accept,
                                const std::function<double(const TScreenObject&)>& distance,
                                double& best) const;

  // The same over the symbols a search by the bus selects from (the accept must refuse any
  // object not tied to the bus: its bus bars, devices and branches ending at it), and over
  // the symbols that can hold buses: through the symbol index while a TSymbolSearchScope
  // holds one (SymbolSearchIndex.h), else the walk above; the answers are the walk's.
  TScreenObject* FindSymbolOfBusNear(std::int32_t bus, const std::vector<TScreenObject*>* candidates,
                                     const std::function<bool(const TScreenObject&)>& accept,
                                     const std::function<double(const TScreenObject&)>& distance,
                                     double& best) const;
  TScreenObject* FindBusHolderNear(const std::vector<TScreenObject*>* candidates,
                                   const std::function<bool(const TScreenObject&)>& accept,
                                   const std::function<double(const TScreenObject&)>& distance,
                                   double& best) const;
  // The symbol index's scopes (TSymbolSearchScope calls them; the outermost close frees it).
  void OpenSymbolIndex();
  void CloseSymbolIndex();
  bool HasSymbolIndex() const { return symbolIndex_ != nullptr; }

  // The searches by kind: a bus bar of the number (the distance to its rectangle, 0
  // inside); a device of the bus number and ID, both trimmed and exact (the distance to its
  // stem); bus bars and devices of a case diagram's derived classes count; a branch symbol of the class (exactly) between the two buses in either order
  // with the circuit, trimmed and exact (the distance to its polyline, else to its anchor).
  TBusGenericObject* FindBusSymbolNear(std::int32_t busNumber, const std::vector<TScreenObject*>* candidates,
                                       double x, double y, double& distance) const;
  TGenGenericObject* FindGenSymbolNear(std::int32_t busNumber, std::string_view id,
                                       const std::vector<TScreenObject*>* candidates, double x, double y,
                                       double& distance) const;
  TLoadGenericObject* FindLoadSymbolNear(std::int32_t busNumber, std::string_view id,
                                         const std::vector<TScreenObject*>* candidates, double x, double y,
                                         double& distance) const;
  TSwitchedShuntGenericObject* FindShuntSymbolNear(std::int32_t busNumber, std::string_view id,
                                                   const std::vector<TScreenObject*>* candidates, double x, double y,
                                                   double& distance) const;
  // A symbol that holds the bus (ContainsBus: a linked substation), by the distance to its
  // box x in [X, X + W], y in [Y - H, Y] (0 inside).
  TBasicPwrflowObject* FindSymbolHoldingBusNear(std::int32_t busNumber, const std::vector<TScreenObject*>* candidates,
                                                double x, double y, double& distance) const;
  TBranchObject* FindBranchSymbolNear(const TKyObjectClass& cls, std::int32_t fromBus, std::int32_t toBus,
                                      std::string_view circuit, const std::vector<TScreenObject*>* candidates,
                                      double x, double y, double& distance) const;

  // ---- Scaling of objects (saved views and the contour follow) ----
  // Scales every object's size by the factor and leaves the scale in force (codes 6818,
  // 17201) until RevertObjectScale.
  virtual void ScaleAllObjects(bool recenter, double factor);
  virtual void RevertObjectScale();
  bool ObjectScaleInForce() const { return Options.Bool(6818); }
  double ObjectScaleFactor() const { return Options.Double(17201, 1.0); }

  // ---- State ----
  // The record's version code (at creation the code of the current format index).
  std::int32_t RecordVersion = KyOnelineCurrentVersionCode;
  // The stored view: zoom and the view's left and top edge in world units.
  double StoredZoom = 1.0;
  double StoredLeft = 0;
  double StoredTop = 0;
  TKyFlowDisplay Display;
  // Values of the settings record: the base font height, the X and Y scales (100 / the
  // stored value), the design screen height and a kept value (record field 23).
  std::int16_t BaseFontHeight = 0;
  double XScale = 1.0;
  double YScale = 1.0;
  std::int16_t DesignScreenHeight = 768;
  std::int32_t KeptRecordValue = 0;
  // Pie chart options the record sets (their options class keeps the rest in its block):
  // line pie chart and gauge style, and line only monitored (code 1050).
  std::uint8_t LinePieChartStyle = 0;
  std::uint8_t LineGaugeStyle = 0;
  bool LineOnlyMonitored = false;
  std::array<std::int32_t, 4> BreakerOutlineColors{0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00};
  std::array<std::int32_t, 4> BreakerFillColors{0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00};
  std::array<bool, 4> BreakerUseFill{true, false, true, false};
  // The field shown on generator symbols (0 none).
  std::int16_t GenFieldType = 0;
  std::int32_t GenFieldLocation = 0;
  std::uint8_t GenFieldDigits = 4;
  std::uint8_t GenFieldDecimals = 0;
  float GenFieldSizePercent = 50.0F;
  bool GenFieldFit = true;
  // Upper field part, identifier height, upper buffer, lower buffer, left field part,
  // identifier width, left buffer, right buffer.
  std::array<float, 8> SubstationFractions{};
  // The animation flags of codes 4500 (IsAnimationOn) and 4510; generator rotors turn
  // while TurnRotors is set.
  bool AnimationOn = false;
  bool AnimationSecondFlag = false;
  bool TurnRotors = true;
  bool FullScreen = false;
  // The case window turns generator rotors by this phase (radians, within (-pi, pi]).
  double GeneratorRotationPhase = 0;
  // The default breaker shape (code 6828).
  std::uint8_t DefaultBreakerShape = 0;
  // Every tagged option the window keeps under its code (those without a field above).
  TKyWindowOptions Options;
  // The emphasis and the display detail filters, whose names codes 7001 and 7002 hold: the
  // conditions of those names in the program's display condition list; none when the list
  // holds no such name (the name is still kept and written back).
  TDisplayObjectCondition* EmphasisFilter() const { return NamedCondition(7001); }
  TDisplayObjectCondition* DisplayDetailFilter() const { return NamedCondition(7002); }
  // The pie chart and gauge styles, sorted by name, with their default style.
  TKyPieChartGaugeStyleVector PieGaugeStyles;
  TKyPieChartGaugeStyleVector* GetPieChartGaugeStyles() override { return &PieGaugeStyles; }
  TKyThreeDViewState ThreeDView;
  // Contour window left, top, width and height.
  std::array<std::int32_t, 4> ContourWindow{0, 0, 0, 0};
  // Blocks kept for their owners: pie chart options, contour options, saved views, the
  // filter and list blocks, the conditional formatting list, geographic view styles.
  TKyKeptBlock PieChartOptionsBlock;
  TKyKeptBlock ContourOptionsBlock;
  TKyKeptBlock SavedViewsBlock;
  TKyKeptBlock FilterBlock;
  // The filter block count of the record: the case window writes its case version there,
  // so the record's blocks kept by case version (the filter and display extras, the pie
  // chart and gauge styles, the geographic data view styles) are read for it.
  std::int32_t FilterBlockCount = 0;
  TKyKeptBlock FormattingListBlock;
  TKyKeptBlock GeoViewStylesBlock;
  // The geographic data view styles that a record's list is read into (code 6654): the
  // case's in a case window; none here, where the list is read and only its bytes kept.
  virtual TGeoDataViewStyleList* GeoViewStyleList() { return nullptr; }
  // The parsed objects of the pie chart options and saved views blocks, made by their
  // owners' readers (null until a record held the block); the kept bytes above stay what
  // the window writes back.
  std::shared_ptr<TPieChartOptions> PieChartOptions;
  std::shared_ptr<TSaveViewList> SavedViews;
  // The window's pie chart values into its parsed options after a record is read (the
  // record's version decides the conversions of older records), and back before one is
  // written (ReadWindowSettings and WriteWindowSettings call them).
  void PieOptionsAfterRead(std::int32_t version);
  void PieOptionsBeforeWrite();
  // The saved views' zoom values follow object scaling through this (installed by the
  // saved views' owner; nothing without).
  std::function<void(double factor)> ScaleSavedViews;

 private:
  // The tagged option list of the settings record up to its 0 code, and (from the format
  // of 2006-01-10) the dBase table names before it; false with the reader failed.
  bool ReadOptionList(TOnelineReader& reader, bool flag, std::int32_t version);
  bool ReadTableNamesAndOptions(TOnelineReader& reader, bool flag, std::int32_t version);
  TDisplayObjectCondition* NamedCondition(std::int16_t code) const;
  std::unique_ptr<TKyFormLocation> location_;
  mutable std::unique_ptr<TSymbolSearchIndex> symbolIndex_;
  int symbolIndexScopes_ = 0;
};

// ---- File codes of the power-system symbols ----

inline constexpr std::int16_t KyCodeBasicPwrflowObject = 10100;
inline constexpr std::int16_t KyCodeWindowSettings = 10105;

// The codes 10100-10230 of the generic case window and the class each creates.
struct TKyCaseSymbolCode {
  std::int16_t Code;
  const char* ClassName;
};
const std::vector<TKyCaseSymbolCode>& KyCaseSymbolCodes();
// The class name of a case symbol code; null for other codes.
const char* KyCaseSymbolClassName(std::int16_t code);

// The table of the generic case window (its parent the diagram window's). Symbol classes
// register their code in it as they are built.
TOnelineFileCodeTable& CaseSymbolFileCodes();
// Registers the symbol classes of this library (start-up; repeated calls change nothing).
void RegisterCaseSymbolClasses();

}  // namespace ky
