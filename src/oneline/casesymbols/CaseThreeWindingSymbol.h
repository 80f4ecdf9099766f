// The symbol of a three-winding transformer of the case: one box where the windings meet,
// linked by its three bus numbers (any order) and circuit. The drawing comes from the
// generic three-winding symbol; this class adds the keys' record, the fields and the link.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/symbols/SeriesSymbols.h"

namespace ky {

class T3WXFormer;

inline constexpr std::int16_t KyCodeThreeWindingObject = 10176;

class T3WXformerObject : public T3WXformerGenericObject {
 public:
  // The height is scaled by the window's vertical-to-horizontal ratio; orientation 1, side 1,
  // second colour 0, third colour black. Key1 is the second bus, Key2 the third.
  T3WXformerObject(TNWin* window, double x, double y, double height, double width, std::int32_t primaryBus,
                   std::int32_t secondBus, std::int32_t thirdBus, const std::string& circuit);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(T3WXformerObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new T3WXformerObject(*this));
  }

  // The base record, then second bus, third bus (int32), side (int16), second and third
  // colours (int32).
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The case's transformer on the three buses (in any order) with the circuit.
  bool LinkObject() override;
  T3WXFormer* LinkedTransformer() const;
  // The message that no transformer of the symbol's keys is in the case (the three bus
  // numbers and the circuit, each trimmed), and its caption.
  std::u16string MissingTransformerText() const;
  std::u16string MissingTransformerCaption() const;
  // Unlinked: true; linked: the case frees the transformer and answers.
  bool DeleteLinkedRecord() override;
  void GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const override;
  // Unlinked: true; linked: false only when all three windings are open.
  bool IsInService() const override;
  std::uint32_t SupportedFormatKinds() const override;
  // The orientation needs level 1000; the name field is a key (-1).
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // Placed by an insertion and not yet confirmed by its options dialog, which then gives it
  // the default drawing values of its windings' voltages.
  bool NewlyInserted = false;

 protected:
  T3WXformerObject(const T3WXformerObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // Orientation (location 0) and third-winding side (other locations) by the first
  // character; other characters leave the value and still answer true.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

void RegisterThreeWindingSymbolClass();

}  // namespace ky
