// TBranchObject: the base of every symbol that stands for a branch of the case (lines,
// transformers, series capacitors, DC and multi-section lines, interfaces) and of the
// breaker symbol. A branch is keyed by its from bus, to bus and two-character circuit; the
// symbol links to its record through the window (FindBranchRecord) and answers the
// branch's status from it.
//
// TCBGenericObject ("DisplayCircuitBreaker"): the small symbol of a breaker, switch or
// earthing switch sitting on a branch near one of its ends: a square region on screen,
// drawn in one of ten shapes in the colours of its present and normal status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TBusBay;

// Fields of the branch record the symbols read.
inline constexpr std::uint16_t KyFieldOnline = 362;
inline constexpr std::uint16_t KyFieldNormLineStatus = 1350;
// The branch's key fields: the bus number at the from end (location 0) and to end (1), and
// the circuit.
inline constexpr std::uint16_t KyFieldBusNum = 1;
inline constexpr std::uint16_t KyFieldLineCircuit = 118;

class TBranchObject : public TBasicPwrflowObject {
 public:
  TBranchObject(TNWin* window, int mode, double x, double y, double height, double width, std::int16_t thickness,
                std::int16_t orientation, const std::string& circuit, std::int32_t toBus, std::int32_t fromBus);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TBranchObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The symbol record, then from bus, to bus (int32) and the circuit (3 bytes; before
  // 1996-04-08 an int32 number right-justified to two characters).
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  void ReadLinkKeys(TOnelineReader& reader) override;
  void WriteLinkKeys(TOnelineWriter& writer) const override;

  // The window's branch record of the symbol becomes the linked record.
  bool LinkObject() override;
  // Sets the keys (the circuit's first two characters) and relinks; answers the relink.
  bool SetLinkKeys(std::int32_t fromBus, std::int32_t toBus, const std::string& circuit);
  // Unlinked: in service and not normally closed.
  bool IsInService() const override;
  bool IsNormallyClosed() const override;

  virtual bool IsDCLine() const { return false; }
  virtual bool IsMSLine() const { return false; }

  // The keys as fields (files write them and find the symbol by them): the text of BusNum at
  // either end (right-aligned in Width) or of LineCircuit, true when the field is one of them.
  bool KeyFieldText(std::uint16_t fieldType, int location, std::string& text, std::uint8_t width = 0) const;
  // Takes the value of a key field: a bus number above zero (any other value keeps the
  // number and, while data-entry messages are on, says why), a circuit of up to two
  // characters. Handled: whether the field is a key field; answers whether it was taken.
  bool PutKeyField(std::uint16_t fieldType, const std::string& value, int location, bool& handled);

  std::int32_t FromBus = 0;
  std::int32_t ToBus = 0;
  std::string Circuit;
  // The key of the branch a newly drawn line copies (the circuit it was drawn beside): the
  // branch dialog fills the new branch from it once, then forgets it. Never written.
  struct TTemplateKey {
    std::int32_t From = 0;
    std::int32_t To = 0;
    std::string Circuit;
  };
  std::optional<TTemplateKey> TemplateBranch;
  TBusBay* FromBay = nullptr;
  TBusBay* ToBay = nullptr;

 protected:
  TBranchObject(const TBranchObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

// The branch key from three texts: both numbers must be whole numbers (Error tells which
// is not); the circuit is right-justified to two characters.
bool ReadBranchKeyFromTexts(const std::string& fromText, const std::string& toText, const std::string& circuitText,
                            std::int32_t& fromBus, std::int32_t& toBus, std::string& circuit, std::string& error);
// The numbers without blanks and the circuit's text.
void WriteBranchKeyToTexts(std::int32_t fromBus, std::int32_t toBus, const std::string& circuit,
                           std::string& fromText, std::string& toText, std::string& circuitText);

// Breaker shapes (the graphic object's shape code).
inline constexpr std::uint8_t KyBreakerRectangle = 0;
inline constexpr std::uint8_t KyBreakerEllipse = 1;
inline constexpr std::uint8_t KyBreakerTriangle = 2;
inline constexpr std::uint8_t KyBreakerUseDefault = 3;
inline constexpr std::uint8_t KyBreakerRoundedRectangle = 4;
inline constexpr std::uint8_t KyBreakerDiamond = 6;
inline constexpr std::uint8_t KyBreakerSwitchgear = 7;
inline constexpr std::uint8_t KyBreakerEarthingSwitch = 8;
inline constexpr std::uint8_t KyBreakerPoleTopSwitch = 10;
inline constexpr std::uint8_t KyBreakerAutoPoleTopSwitch = 11;
// Codes 5 and 9 are no shapes.
bool IsBreakerShape(int code);
// "Rectangle", ... "Use Default", ...; empty for other codes.
std::string BreakerShapeText(int code);

class TCBGenericObject;
// The drawing of the breaker shapes (installed by their drawing routines): the symbol, the
// canvas, erasing, the shape to draw (never Use Default) and the orientation (1-4).
using TKyBreakerShapeDrawer =
    std::function<void(TCBGenericObject& breaker, TKyCanvas& canvas, bool erase, int shape, int orientation)>;
void SetBreakerShapeDrawer(TKyBreakerShapeDrawer drawer);

// A square region around the symbol's centre: half a side of half its scaled height, times the
// window's vertical-to-horizontal scale ratio across Y.
void SetSquarePokeRegion(TGraphicObject& symbol);

class TCBGenericObject : public TBranchObject {
 public:
  // Centred on its position (orientation 5) with width the size and a height that makes it
  // square on screen; stack level Top, no resize handles, anchored, shape Use Default.
  TCBGenericObject(TNWin* window, int mode, double x, double y, double size, std::int16_t thickness,
                   const std::string& circuit, std::int32_t toBus, std::int32_t fromBus);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TCBGenericObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // A negative from bus is the to end; old shapes become Use Default.
  bool ReadRecord(TOnelineReader& reader) override;
  // The from bus negative at the to end; below index 84 shape 0 and orientation 5, from 84
  // to 91 the shapes those formats lack as Use Default. The symbol itself is unchanged.
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // A square on screen centred on the position.
  void SetPokeRegion() override;
  bool IsFacilitySymbol() const override { return false; }
  void Draw(TKyCanvas& canvas, bool erase) override;

  // The status pair (0-3): closed/closed, open/closed, closed/open, open/open (present
  // status first).
  int StatusPair() const;
  // Outline: black while the region is at most two pixels wide, else the pair's colour
  // (conditional formatting first).
  std::int32_t GetOutlineColor() const;
  std::int32_t GetEffectiveFillColor() const override;
  // The shape drawn: Use Default takes the window's default breaker shape.
  int EffectiveShape() const;
  // The orientation the shape is drawn in: breakers centred on their position (as every
  // new breaker is) are drawn Right.
  int DrawOrientation() const { return Orientation >= 1 && Orientation <= 4 ? Orientation : 1; }
  // The branch's keys as fields, as a line symbol's (never entered by hand).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // BusNum: the from bus at location 0, the to bus at 1, else 0.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // The nearest branch symbol with the breaker's key becomes its anchor.
  TScreenObject* AnchorToBranch(const std::vector<TScreenObject*>* candidates);
  void SetAnchorFromList() override { AnchorToBranch(nullptr); }

  // Where it sits along the polyline it is anchored to (kept unchanged).
  std::int32_t PlacementSegment = 0;
  long double PlacementT1 = 0;
  long double PlacementT2 = 0;
  std::int32_t PlacementVertexCount = 0;
  bool AtToEnd = false;

 protected:
  TCBGenericObject(const TCBGenericObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
