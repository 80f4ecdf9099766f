// The symbol of a connection status record of the case: a breaker box, a piece of switchgear
// or an earthing switch showing whether the record is closed. It is linked by the record's
// number, finds the branch the record names and anchors itself to that branch's line symbol.
// It has no dialog, menu or Run-mode click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TConnStatus;
class TTRLine;

inline constexpr std::int16_t KyCodeConnStatusObject = 10230;
inline constexpr std::int32_t KyConnStatusBreaker = 1;
inline constexpr std::int32_t KyConnStatusSwitchgear = 2;
inline constexpr std::int32_t KyConnStatusEarthingSwitch = 3;

// The generic part: the base record without resize handles and a square region.
class TConnStatusGenericObject : public TBasicPwrflowObject {
 public:
  using TBasicPwrflowObject::TBasicPwrflowObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  bool ReadRecord(TOnelineReader& reader) override;
  bool IsFacilitySymbol() const override { return false; }
  // Without thickness, colour and fill colour.
  std::uint32_t SupportedFormatKinds() const override;
  void SetPokeRegion() override;

 protected:
  TConnStatusGenericObject(const TConnStatusGenericObject&) = default;
};

class TConnStatusObject : public TConnStatusGenericObject {
 public:
  TConnStatusObject(TNWin* window, std::int32_t number, double x, double y, double size,
                    std::int32_t style = KyConnStatusBreaker);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(TConnStatusObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TConnStatusObject(*this));
  }

  // The base record, style, the old orientation (formats below 55; read only from records
  // older than 2005-01-28, and then the switchgear's orientation), option A, option B.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The case's record of the number; when found, the branch it names.
  bool LinkObject() override;
  TConnStatus* LinkedRecord() const;
  TTRLine* Branch() const { return branch_; }
  // Unlinked: true; linked: removes the record from the case's list.
  bool DeleteLinkedRecord() override;
  // Unlinked: true; linked: the record's status reads "Closed".
  bool IsInService() const override;
  // Anchors to the first line symbol of the record's buses (either order) and circuit.
  void SetAnchorFromList() override;
  void SetPokeRegion() override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Orientation and style need level 1000; the number is a key (-1).
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  std::int32_t Style = KyConnStatusBreaker;
  std::int32_t OptionA = 1;
  std::int32_t OptionB = 1;
  // The sign of the last earthing switch drawn (+1 Right or Up, -1 Left or Down).
  int DrawSign = 1;
  int HelpContext = 0;
  // F1 over the symbol opens this topic.
  int GetHelpContext() const override { return HelpContext; }

 protected:
  TConnStatusObject(const TConnStatusObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  void DrawSwitchgear(TKyCanvas& canvas, double x1, double x2, double y1, double y2, std::int32_t optionA,
                      std::int32_t optionB, int orientation, bool closed, std::int32_t fill,
                      std::int32_t lineColour) const;
  void DrawEarthingSwitch(TKyCanvas& canvas, bool closed, std::int32_t fill, std::int32_t lineColour);

  TTRLine* branch_ = nullptr;
};

void RegisterConnStatusSymbolClass();

}  // namespace ky
