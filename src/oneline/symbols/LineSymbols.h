// Branch symbols drawn along a polyline body:
//   TMultiLineGenericObject: a branch symbol whose geometry, format and anchors live on an
//     owned TLine (the body); it adds the branch key, the link to the case and the anchoring
//     of its two ends to bus symbols.
//   TTransmissionLineGenericObject: shows the flow through its element as animated flow
//     symbols sized and coloured by the flow at each end (ComputeBranchFlowArrows).
//   TACLineGenericObject ("DisplayBranch"): an AC branch; inserts breakers, switches and a
//     pie chart on itself and writes the applet and 3D streams.
//   TDCLineGenericObject, TMSLineGenericObject: DC lines (arrows from the terminal powers)
//     and multi-section lines (section ticks and devices).
//   TInterfaceGenericObject: a named interface with its own flow routine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oneline/Polyline.h"
#include "oneline/symbols/BranchSymbols.h"

namespace ky {

// Fields of branch records the line symbols read.
inline constexpr std::uint16_t KyFieldLineLimMVA = 129;
inline constexpr std::uint16_t KyFieldLineMW = 132;
inline constexpr std::uint16_t KyFieldLineMVR = 133;
inline constexpr std::uint16_t KyFieldLineMaxPercent = 139;
inline constexpr std::uint16_t KyFieldLinePTDF = 149;
inline constexpr std::uint16_t KyFieldDCLMW = 168;
inline constexpr std::uint16_t KyFieldDCLMVR = 169;
inline constexpr std::uint16_t KyFieldFGMW = 184;
inline constexpr std::uint16_t KyFieldFGPTDF = 191;
inline constexpr std::uint16_t KyFieldFGMVR = 274;
inline constexpr std::uint16_t KyFieldLineFaultPUAmps = 654;
inline constexpr std::uint16_t KyFieldBusNameNomVolt = 980;
// The colour of MW arrows on an overloaded branch.
inline constexpr std::int32_t KyOverloadArrowColor = 0x3232FF;
// The help topics of the branch symbols.
inline constexpr int KyHelpLine = 130;

class TMultiLineGenericObject : public TBranchObject {
 public:
  // With a body the symbol adopts it (and its layers); without one it makes an empty one.
  // The circuit keeps two characters.
  TMultiLineGenericObject(TNWin* window, double x, double y, std::int32_t fromBus, std::int32_t toBus,
                          const std::string& circuit, std::unique_ptr<TLine> body = nullptr,
                          bool flowArrowsDisabled = false);
  ~TMultiLineGenericObject() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The body goes onto the layer with the symbol.
  void SetLayer(int index, TScreenLayer* layer) override;

  // ---- Record: the branch record, then the body (polyline record; before 1996-01-01 a
  // count and relative single-precision steps; two stored points with TwoPointBody) ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;

  // ---- Slots of branch symbols with vertices ----
  virtual std::int32_t GetLinkedFromBusNumber() const { return 0; }
  virtual bool IsFromEndAtStart() const { return true; }
  virtual std::string GetEndDescription(int /*end*/) const { return {}; }
  // On an end's navigation marker of a symbol drawn in the last paint, with a description of
  // that end (0 the first vertex's, 1 the last's): the hand cursor and the hint "Go to: "
  // and the description on the next line; false elsewhere or without a description.
  bool GoTo(double x, double y, int px, int py) override;
  // With Check, both bus references and two bus-symbol anchors: true (and with Apply the
  // references swapped) when the first vertex lies in exactly one anchor, whose bus is the
  // to bus while the other's is the from bus. Otherwise the inherited answer.
  bool ReconnectEnds(bool check, bool apply);
  using TBranchObject::ReconnectEnds;
  // Anchors each end to the nearest bus symbol of the from or to number, or substation
  // symbol holding one of them (ties to the earlier candidate: from bus, to bus, from
  // substation, to substation).
  void SetAnchorFromList() override;
  // The same search among the display objects of this window that the bus records at the
  // two ends list (the first end's of FromBusRef, the last end's of ToBusRef), the two
  // numbers swapped when the linked record's from bus is another than the symbol's; only
  // detaches without both references.
  void FindAndSetAnchorFromShortList() override;
  // Removes consecutive equal vertices of the body; answers their indices.
  virtual std::vector<int> RemoveDuplicateVertices();

  TLine* GetLineBody() const { return LineBody.get(); }
  // The symbol's own and its line body's.
  void ResetAnimatedFlowOffsets() override;
  const TScreenObject* DrawingLine() const override { return LineBody.get(); }
  double GetX() const override;
  double GetY() const override;
  bool ContainsPoint(double x, double y) const override;
  // The line body's.
  THitBound HitBound() const override;
  void MoveTo(bool redrawFollowers, bool force, double x, double y) override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Releases the mouse the window held while a vertex was dragged.
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // A drag step moves the body (its grabbed vertex, or the whole line); the symbol's box
  // follows.
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;
  // While a vertex of the body is dragged the window holds the mouse for the symbol.
  void MouseMove(std::uint32_t shift, int px, int py) override;
  std::vector<TOnelineHandleSquare> DrawSelectionHandles(bool erase, int n) override;
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;
  void StretchedYChanged() override;
  // The display filter's hidden and highlight flags hold for the body as well.
  void ApplyDisplayFilters() override;
  void SetMode(int mode) override;
  void SetPokeRegion() override;
  void UpdateSizes() override;
  void AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy) override;
  bool GetImmobilized() const override { return LineBody && LineBody->GetImmobilized(); }
  void SetImmobilized(bool value) override {
    if (LineBody) LineBody->SetImmobilized(value);
  }
  TScreenObject* GetFormatSource() override;
  std::uint32_t SupportedFormatKinds() const override;

  bool InConstruction = true;
  std::unique_ptr<TLine> LineBody;
  bool TwoPointBody = false;
  bool PendingAutoInsertCBs = false;
  bool PendingAutoInsertPies = false;
  bool FlowArrowsOnly = false;
  bool SuppressFlowArrows = false;
  TKyObject* FromBusRef = nullptr;
  TKyObject* ToBusRef = nullptr;
  bool FlowArrowsDisabled = false;
  // The number of the bus the first vertex is anchored at, as the window last gave it (0
  // when none): refreshed before each write and when the ends are swapped, cleared when a
  // display file replaces the vertices.
  std::int32_t CachedBranchKey = 0;
  void RefreshCachedBranchKey();

 protected:
  TMultiLineGenericObject(const TMultiLineGenericObject& source);
  // The nearest candidate to the point among the candidates (every object of the window
  // without a list) in the order of SetAnchorFromList; null when none matches.
  TScreenObject* NearestAnchorCandidate(const TLinePoint& point, const std::vector<TScreenObject*>* candidates,
                                        std::int32_t fromBus, std::int32_t toBus) const;
  // Fields 223 and 224 are the body's position: its first vertex, as longitude and latitude
  // in a geographic window (no value when the point does not convert, or without a body).
  // Writing one moves the whole body; in a geographic window a point that does not
  // convert refuses the write, one that does not convert back leaves the symbol in place.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  bool BodyPositionField(std::uint16_t fieldType, double& value) const;
  // The body's owner, link markers and spacing after a constructor; the anchor attributes
  // move to the body.
  void FinishConstruction();
};

// The inputs of the flow symbol computation of one branch (what the window and the record
// give; Value reads a field of the record at a location, 0 the from end, 1 the to end).
struct TKyBranchFlowInputs {
  bool HasRecord = false;
  std::int16_t Quantity = 0;
  bool Percent = false;
  std::int16_t Show = 1;
  bool Animate = true;
  bool SpeedByFlow = true;
  bool ShowCounterFlow = false;
  std::int32_t CounterFlowColor = 0;
  std::int32_t QuantityColor = 0;
  double Reference = 1;
  double Spacing = 0;
  double SpeedFactor = 1;
  int FaultPhase = 0;
  double Speed = 1;
  bool FromAtStart = true;
  double PowerUnit = 1;
  // The custom value belongs to the from bus (else it is negated).
  bool CustomAtFromBus = true;
  std::function<double(std::uint16_t field, int location)> Value;
};
struct TKyBranchFlowResult {
  double Step = 0;
  double ToFlow = 0;
  double FromFlow = 0;
  std::int32_t FillColor = -1;
  bool CounterFlow = false;
};

class TTransmissionLineGenericObject : public TMultiLineGenericObject {
 public:
  using TMultiLineGenericObject::TMultiLineGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  virtual void SetLineColors(std::int32_t color, std::int32_t secondColor);
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Ends a line drawn with the mouse: connects its ends and marks the insertions pending
  // when it has no bus numbers.
  void EndEdit() override;
  void ConnectEnds();
  static TKyBranchFlowResult ComputeBranchFlowArrows(const TKyBranchFlowInputs& in);
  // The inputs as the window and the linked record give them for a quantity.
  TKyBranchFlowInputs FlowInputs(std::int16_t quantity) const;

  int HelpContext = 0;
  // F1 over the symbol opens this topic.
  int GetHelpContext() const override { return HelpContext; }

 protected:
  TTransmissionLineGenericObject(const TTransmissionLineGenericObject&) = default;
  // The body settings of every drawing: spacing, density, base sizes, zoom, minimum pixels.
  void PrepareBody(double baseSize);
};

// The class of AC line symbols and of the series symbols built on them: the end bus numbers,
// the circuit and the end buses' name and voltage are captioned from the display texts of
// "DisplayBranch", the bus fields with the end they stand at.
class TACLineSymbolClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TACLineGenericObject : public TTransmissionLineGenericObject {
 public:
  using TTransmissionLineGenericObject::TTransmissionLineGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  std::string LinkErrorMessage() const override;
  bool LinkObject() override;
  // A linked symbol without both bus references first has the window resolve them.
  void FindAndSetAnchorFromShortList() override;
  bool DeleteLinkedRecord() override;
  void VerifyOverlappingObject() override;
  void AddFields(const TDDAnaTypeList& list, bool drawNow) override;
  // The bus numbers and the circuit are keys that only their own PutData changes.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // Breakers at both ends: a negative fraction is twice the size from the end; a fraction
  // outside (0, 1] skips that end. Only with a linked record and a size above 0.
  void AutoInsertCBs(double fromFraction, double toFraction, double size);
  void AutoInsertSwitches(double fromFraction, double toFraction, double size);
  void AutoInsertPies(double fraction, double size);
  // After the symbol's dialog was confirmed: the breakers and the pie chart a new line was
  // marked to get (its pending flags) are inserted at the default sizes, and the flags
  // cleared.
  void InsertPendingBreakersAndPies();

  // The applet stream (big-endian) and the 3D stream (native order): the body's own record,
  // then the keys and the flows at the start end and the limit; nothing without a body.
  void WriteJavaStream(std::vector<std::uint8_t>& out, int version) const;
  void Write3DStream(std::vector<std::uint8_t>& out, int version) const;

 protected:
  TACLineGenericObject(const TACLineGenericObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // The start end's MW, Mvar and limit (0 without a record or without the from bus).
  void StartEndValues(float& mw, float& mvar, float& limit) const;
  // Breakers or switches at both ends (AutoInsertCBs, AutoInsertSwitches).
  void InsertAtEnds(double fromFraction, double toFraction, double size, bool switches);
  // The point at a fraction of the body.
  bool PointAt(double fraction, double& x, double& y) const;
};

class TDCLineGenericObject : public TTransmissionLineGenericObject {
 public:
  using TTransmissionLineGenericObject::TTransmissionLineGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsDCLine() const override { return true; }
  // The linked DC line's identification in the style; empty when unlinked.
  std::string whoAmI(int style, int width) const override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // The base size, phase and flow of the arrows as the drawing computes them, the body
  // unchanged.
  void ComputeDCLineFlowArrow(double& baseSize, double& phase, double& flow) const;

 protected:
  TDCLineGenericObject(const TDCLineGenericObject&) = default;
  struct TDCArrows {
    bool Active = false;
    double From = 0, To = 0, StepFrom = 0, StepTo = 0, SizeFrom = 0, SizeTo = 0;
  };
  TDCArrows ComputeArrows() const;
};

class TMSLineGenericObject : public TTransmissionLineGenericObject {
 public:
  using TTransmissionLineGenericObject::TTransmissionLineGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsMSLine() const override { return true; }
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  void SetPokeRegion() override;
  std::uint32_t SupportedFormatKinds() const override;

  // Kind 0 none, 1 series capacitor (flag 1 not bypassed, flag 2 reactor), 2 transformer
  // (style, flag 1 from at start, flag 2 regulating).
  virtual void GetSectionDevice(int section, int& kind, int& style, bool& flag1, bool& flag2) const;
  // The section boundaries as fractions of the body's length (the last is 1).
  void GetSectionFractions(std::vector<double>& fractions) const;
  // A pie chart at the fraction of the body (a size of 0 or less: the window's default size);
  // the pie, or null when none was made.
  TScreenObject* AutoInsertMSLinePie(double fraction, double size);
  // Where section i (1-based) lies: its end point and direction, its middle and length.
  struct TSectionPlace {
    double BX = 0, BY = 0, BAngle = 0, MX = 0, MY = 0, MAngle = 0, Length = 0;
  };
  std::vector<TSectionPlace> SectionPlaces() const;

  std::int32_t SectionCount = 0;
  bool ShowSections = true;
  bool ShowSectionDevices = true;
  bool SectionsAtVertices = false;
  float DeviceGap = 0.15F;
  std::int32_t FirstSectionVertex = 0;

 protected:
  TMSLineGenericObject(const TMSLineGenericObject&) = default;
  void DrawSections(TKyCanvas& canvas, bool erase);
};

class TInterfaceGenericObject : public TMultiLineGenericObject {
 public:
  TInterfaceGenericObject(TNWin* window, double x, double y, const std::string& name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  bool IsFromEndAtStart() const override { return FromAtStart; }
  void Draw(TKyCanvas& canvas, bool erase) override;

  // The interface's flow for a quantity: v from the record (negated when the positive
  // direction runs from the last vertex), normalised at both ends, with the step and the
  // counter-flow flag.
  static TKyBranchFlowResult ComputeInterfaceFlowArrows(const TKyBranchFlowInputs& in);
  TKyBranchFlowInputs FlowInputs(std::int16_t quantity) const;

  bool FromAtStart = true;
  TKyObject* RecordReference = nullptr;
  int HelpContext = 0;
  // F1 over the symbol opens this topic.
  int GetHelpContext() const override { return HelpContext; }

 protected:
  TInterfaceGenericObject(const TInterfaceGenericObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

// Wraps a phase into [0, spacing) (0 for a spacing not above 0).
double WrapFlowPhase(double phase, double spacing);

void RegisterLineSymbolClasses();

}  // namespace ky
