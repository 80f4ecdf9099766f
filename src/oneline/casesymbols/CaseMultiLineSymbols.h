// The symbols of the case's DC lines and multi-section lines: polylines linked by their end
// bus numbers (either orientation) and the DC line's one-character ID or the multi-section
// line's circuit. The multi-section line symbol answers the series devices of its sections
// for the drawing and offers its section marks as fields. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/KyPastedObject.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"

namespace ky {

class TDCLine;
class TKyStream;
class TMSLine;

inline constexpr std::uint16_t KyFieldTypeSOShowSymbol = 1754;
inline constexpr int KyHelpContextDCLineSymbol = 134;
inline constexpr int KyHelpContextMSLineSymbol = 130;

// The shared part of the two: the bus number keys, the start bus and the link's answers.
template <class Base>
class TCaseMultiLineSymbol : public Base, public IKyPastedObject {
 public:
  using Base::Base;
  // A symbol a grid paste made with fewer than two vertices may not stay.
  bool ValidateNewObject() override;
  // The go-to hint's text of an end (CaseBranchEndText).
  std::string GetEndDescription(int end) const override;
  // The bus at the first vertex when attached, else the from number's; 0 without.
  std::int32_t GetStartBusNumber() const;

 protected:
  TCaseMultiLineSymbol(const TCaseMultiLineSymbol&) = default;
  // "BusNum" at location 0 (from) or 1 (to): a positive number is stored, anything else is
  // refused with the message (silent while input messages are suppressed). False for other
  // locations.
  bool PutBusNumber(const std::string& value, int location, const char* refusal);
  long double BusNumberValue(int location) const;
};

class TDCLineObject : public TCaseMultiLineSymbol<TDCLineGenericObject> {
 public:
  TDCLineObject(TNWin* window, double x, double y, std::int32_t rectifierBus, std::int32_t inverterBus,
                const std::string& id);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The DC line between the two buses (either way) whose ID is the circuit's first
  // character (a blank matches any).
  bool LinkObject() override;
  TDCLine* LinkedDCLine() const;
  bool IsInService() const override;
  // The DC line's rectifier is the start bus.
  bool StartsAtFromBus() const;
  // Relinks; when linked the case deletes the DC line. True.
  bool DeleteLinkedRecord() override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // The DC line symbol's menu.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The Java-compatible oneline's record: the body's, then the MW at the rectifier, at the
  // inverter and at the rectifier again (singles, most significant byte first) for the
  // case's value kind, or three zeros while unlinked or no start bus is attached. Nothing
  // without a body.
  void WriteJavaStream(TKyStream& stream) const;

 protected:
  TDCLineObject(const TDCLineObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TMSLineObject : public TCaseMultiLineSymbol<TMSLineGenericObject> {
 public:
  TMSLineObject(TNWin* window, double x, double y, std::int32_t fromBus, std::int32_t toBus,
                const std::string& circuit);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The multi-section line between the two buses (either way) under the circuit; the
  // section count follows the record.
  bool LinkObject() override;
  TMSLine* LinkedMSLine() const;
  bool IsInService() const override;
  bool StartsAtFromBus() const;
  // The device of section i counted along the symbol (mirrored when the symbol starts at
  // the line's to bus): 1 series capacitor (flag1 reactor, flag2 not bypassed), 2
  // transformer (style 3 for a phase shifter, flag1 regulating, flag2 its from bus is the
  // start), else 0.
  void GetSectionDevice(int section, int& kind, int& style, bool& flag1, bool& flag2) const override;
  bool DeleteLinkedRecord() override;

  // SOShowSymbol: location 0 flips the marks (clearing the other two when off); 1 and 2
  // flip only while the marks show.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // The multi-section line symbol's menu.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TMSLineObject(const TMSLineObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  bool& ShowFlag(int location);
  bool ShowFlagOf(int location) const;
};

// Registers the two classes in the case diagram's file codes (10164, 10168).
void RegisterCaseMultiLineSymbolClasses();

}  // namespace ky
