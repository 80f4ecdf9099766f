// TBasicPwrflowObject: the base of every diagram symbol that stands for a record of the case
// (buses, generators, loads, shunts, branches, breakers). A graphic object keyed to its
// record by the inherited device number and a two-character device ID; it holds the state of
// the animated flow symbols drawn along its stubs and draws them along one segment. Every
// query about the linked record answers a neutral default here; the case-bound classes
// answer them, usually through the hooks of the generic case window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/GraphicObject.h"

namespace ky {

class TDDAnaTypeList;
class TKyFormGeneric;
class TKyObject;

class TBasicPwrflowObject : public TGraphicObject {
 public:
  TBasicPwrflowObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y, double height,
                      double width, std::int16_t thickness, std::int16_t orientation);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TBasicPwrflowObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The window as a generic case window (null for other windows).
  TKyFormGeneric* GenericWindow() const;
  int GetRunModeHelpContext() const override { return KyHelpContextRunModeSymbol; }

  // ---- Record ----
  // The graphic object's record, then the device ID (3 bytes: length 0-2 and two
  // characters; one character byte before 1996-12-07), the link-key block of records of
  // 2002-10-15 to 2002-10-17.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  bool StoresBounds() const override { return false; }

  // ---- Slots of the power-system symbols ----
  virtual void ReadLinkKeys(TOnelineReader& reader);
  virtual void WriteLinkKeys(TOnelineWriter& writer) const;
  virtual bool DeleteLinkedRecord() { return true; }
  virtual void ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber);
  // Sets the bus number and the device ID (its first two characters) and relinks; answers
  // the relink.
  virtual bool LinkByNumberAndID(std::int32_t busNumber, const std::string& id);
  // False on a case diagram whose object selector is in mode 1; true otherwise.
  bool ShouldVerifyOverlap() const;
  virtual void GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const;
  // A group symbol linked to its record that holds the bus of the number (a substation);
  // false here.
  virtual bool ContainsBus(std::int32_t /*busNumber*/) const { return false; }
  // True for the classes whose ContainsBus can answer true (the window's symbol index asks
  // only these for a symbol holding a bus).
  virtual bool MayContainBuses() const { return false; }
  // Puts the default fields of the list around the symbol (drawn at once with DrawNow);
  // nothing here.
  virtual void AddFields(const TDDAnaTypeList& /*list*/, bool /*drawNow*/) {}
  virtual bool IsInService() const { return true; }
  // Also while the window blinks its outages: an element out of service in view is drawn
  // again at every blink.
  bool HasDynamicFillColor() const override;
  virtual bool IsNormallyClosed() const { return true; }
  // Values of the linked record through the window's record-value hook (0 on other windows);
  // a flag is a value other than 0.
  virtual double GetRecordValue(std::uint16_t fieldType, int location) const;
  virtual bool GetRecordFlag(std::uint16_t fieldType, int location) const;
  virtual bool IsBusFieldAvailable(std::uint16_t /*fieldType*/) const { return false; }
  // Nominal voltage in kV, also in the out value.
  virtual double GetNominalVoltage(float& kv) const {
    kv = 0;
    return 0;
  }
  // The closest-facilities list accepts the symbol.
  virtual bool IsFacilitySymbol() const { return true; }
  // The phases follow the spacing (creation, reading, resizing).
  void UpdateSizes() override;
  void ResetAnimatedFlowOffsets() override;

  // ---- Answers to inherited queries ----
  bool IsCaseBound() const override { return true; }
  // A record is linked; it is a case element, never supplemental data (background graphics).
  bool HasValidLink() const override { return GetLinkedObject() != nullptr; }
  bool IsSupplementalDataLink() const override { return false; }
  bool ClickableInRunMode() const override { return true; }
  double GetNumericValue() const;

  // ---- Conditional formatting of element symbols ----
  // The collected formatting sets are asked in order and the first that decides answers;
  // false without collected sets or when none decides. The X-out cross with its colour and
  // size factor; flow symbols shown (even where the window shows none) with the colours of
  // the first and second quantity; flow symbols hidden.
  bool GetCDFXout(std::int32_t& colour, float& magnification) const;
  bool GetCDFFlowColors(std::int32_t& primary, std::int32_t& secondary) const;
  bool GetCDFHideFlows() const;

  // ---- Animated flow symbols ----
  // The spacing in world units, shrunk while the window keeps the density above the
  // scale reference and the symbol is zoomed beyond it; ScaleFlowDistance applies the same
  // factor to a distance.
  double GetFlowSymbolSpacing() const;
  double ScaleFlowDistance(double d) const;
  // Draws the flow symbols of one quantity along the segment from (x2, y2) (start) to
  // (x1, y1) (end) in world units. Flow and phase are in and out (the phase is wrapped
  // into the segment). Kind 1 arrow, 2 circle, 3 square, 4 triangle.
  void DrawDeviceFlowSymbols(TKyCanvas& canvas, std::int32_t colour, bool useColour, bool drawForPTDF,
                             double reference, bool reverse, int kind, double& flow, double& phase,
                             std::int16_t quantity, double x1, double y1, double x2, double y2);

  float FlowSymbolSpacing = 4.0F;
  std::array<float, 2> FlowPhase{0, 0};
  // The window's flow frame each phase last stepped at.
  std::array<std::uint32_t, 2> FlowPhaseFrame{0, 0};
  std::string DeviceID = "1";

 protected:
  TBasicPwrflowObject(const TBasicPwrflowObject& source) = default;
};

// A descriptor of a symbol class (kept for the program's life): its name, object type name,
// parent, format kinds and the fields it withdraws.
const TKyObjectClass& NewSymbolClass(const char* className, const char* objectName, const TKyObjectClass& parent,
                                     std::uint32_t formatKinds, std::vector<std::uint16_t> withdrawn = {});
// The format kinds of graphic objects.
inline constexpr std::uint32_t KyGraphicFormatKinds = (KyScreenObjectFormatKinds & ~0xFu) | (1u << KyFormatWidth);

// The device ID as records hold it: at most two characters.
std::string CutDeviceID(std::string_view id);

}  // namespace ky
