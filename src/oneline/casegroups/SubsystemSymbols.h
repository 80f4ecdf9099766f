// The diagram symbols of owners, bus hubs and injection groups: linked shapes with a line
// of text that also show the subsystem's generation and load totals with a small generator
// circle and a load arrow (bus hubs never show totals). Plain C++.
#pragma once

#include "oneline/casegroups/LinkedShapeText.h"

namespace ky {

class TPSSubsystem;

inline constexpr std::uint16_t KyFieldTypeInjGrpName = 289;

// The small generator of the group symbols: a circle with a wave, at a pixel centre.
void DrawGeneratorMark(TKyCanvas& canvas, int cx, int cy, int radius);

class TPSSubSystemGenericObject : public TLinkedShapeTextObject {
 public:
  using TLinkedShapeTextObject::TLinkedShapeTextObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  struct TGenLoadTotals {
    bool HasGen = false;
    bool HasLoad = false;
    double Gen = 0;
    double Load = 0;
  };
  virtual bool ShowsGenLoadTotals() const { return true; }
  // MW (kW) of the value kind; none here.
  virtual TGenLoadTotals GetGenLoadTotals(int /*valueKind*/) const { return {}; }
  virtual bool IsInjectionGroup() const { return false; }
  virtual bool IsOwner() const { return false; }
  virtual bool IsBusHub() const { return false; }
  // On a case oneline the share of the window's setting for injection group names (1/3
  // when unset); elsewhere the shape text's.
  double GetTextHeightFraction() const override;

  // The shape and its text, then the totals: the generation above the name beside a
  // generator circle, the load below it beside a load arrow.
  void Draw(TKyCanvas& canvas, bool erase) override;

 protected:
  TPSSubSystemGenericObject(const TPSSubSystemGenericObject&) = default;
};

class TPSSubsystemObject : public TPSSubSystemGenericObject {
 public:
  using TPSSubSystemGenericObject::TPSSubSystemGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The linked subsystem's generation and load in the display power unit; a total counts
  // when it is not 0.
  TGenLoadTotals GetGenLoadTotals(int valueKind) const override;
  TPSSubsystem* LinkedSubsystem() const;
  // Prefix, the type word when asked, then the linked record in the caption kind's style.
  std::string GetShapeText() const override;
  virtual const char* TypeWord() const { return ""; }

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // SOShowTypePrefix flips (a double-click on the field); other fields as the base.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The linked record's pretty name, ": " and the record in the caption kind's style.
  bool HasHint() const override { return true; }
  std::string GetHintText() const override;

 protected:
  TPSSubsystemObject(const TPSSubsystemObject&) = default;
};

class TKyOwnerObject : public TPSSubsystemObject {
 public:
  TKyOwnerObject(TNWin* window, std::int32_t number, double x, double y, double height, double width)
      : TPSSubsystemObject(window, number, x, y, height, width, KyLinkKindOwner, KyShapeRectangle, 0, 0xFFFFFF) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsOwner() const override { return true; }
  const char* TypeWord() const override { return "Owner "; }
  // The owner of the key; keys outside 1..65535 name no owner.
  bool LinkObject() override;

 protected:
  TKyOwnerObject(const TKyOwnerObject&) = default;
};

class TKyBusHubObject : public TPSSubsystemObject {
 public:
  TKyBusHubObject(TNWin* window, std::int32_t number, double x, double y, double height, double width)
      : TPSSubsystemObject(window, number, x, y, height, width, KyLinkKindBusHub, KyShapeRectangle, 0, 0xFFFFFF) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsBusHub() const override { return true; }
  bool ShowsGenLoadTotals() const override { return false; }
  const char* TypeWord() const override { return "BusHub "; }
  bool LinkObject() override;
  std::int32_t GetPieFillColor() const override { return PieColor; }
  double GetPieFraction() const override { return PieFraction; }
  void SetPieColor(std::int32_t colour) { PieColor = colour; }
  void SetPieFraction(float fraction) { PieFraction = fraction; }
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // From format index 78 the sector's colour and fraction follow the linked shape's record.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  std::int32_t PieColor = 0;
  float PieFraction = 0;

 protected:
  TKyBusHubObject(const TKyBusHubObject&) = default;
};

class TInjectionGroupObject : public TPSSubsystemObject {
 public:
  TInjectionGroupObject(TNWin* window, std::int32_t number, double x, double y, double height, double width,
                        const std::string& name)
      : TPSSubsystemObject(window, number, x, y, height, width, KyLinkKindName, KyShapeRectangle, 0, 0xFFFFFF) {
    LinkName = name;
  }
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsInjectionGroup() const override { return true; }
  bool LinkObject() override;
  // The group's name, "????" unlinked.
  std::string GetShapeText() const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // Placed by an insertion and not yet confirmed by its options dialog.
  bool NewlyInserted = false;

 protected:
  TInjectionGroupObject(const TInjectionGroupObject&) = default;
};

// Registers the three symbols under their file codes (10250, 10255, 10220).
void RegisterSubsystemSymbolClasses();

}  // namespace ky
