// The diagram symbols of areas, zones and super areas: linked shape symbols keyed by the
// area or zone number or the super area's name. TAreaZoneObject is the older combined
// symbol that links by its link kind; the three newer classes each link one kind.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

class TDDAnaTypeList;
class TKyAnalogGenericObject;
class TPowerSystem;

// Field types the area and zone symbols answer.
inline constexpr std::uint16_t KyFieldTypeAreaNum = 33;
inline constexpr std::uint16_t KyFieldTypeAreaName = 34;
inline constexpr std::uint16_t KyFieldTypeZoneNum = 36;
inline constexpr std::uint16_t KyFieldTypeZoneName = 37;
inline constexpr std::uint16_t KyFieldTypeSAName = 68;

class TAreaZoneGenericObject : public TLinkedShapeTextObject {
 public:
  using TLinkedShapeTextObject::TLinkedShapeTextObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  virtual bool IsArea() const { return false; }
  virtual bool IsSuperArea() const { return false; }
  virtual bool IsZone() const { return false; }
  double GetTextHeightFraction() const override { return 0.5; }

 protected:
  TAreaZoneGenericObject(const TAreaZoneGenericObject& source) = default;
};

// Puts a field made for each entry at the entry's position around the group symbol and
// anchors it there: positions 1 to 4 in rows down from the top row left of the symbol, 5 to 8
// the same rows at its right edge (rows 1.5 font heights apart; the font size of the default
// drawing values at the linked group's highest nominal kV, 0 kV for a record without buses,
// else the window's). With DrawNow each is drawn at once. Nothing for an empty list or an
// unlinked symbol.
using TGroupFieldMaker = std::function<std::unique_ptr<TKyAnalogGenericObject>(double x, double y, const TDDAnaType&)>;
std::vector<TKyAnalogGenericObject*> PlaceGroupFields(TScreenObject& symbol, const TDDAnaTypeList& list, bool drawNow,
                                                      const TGroupFieldMaker& make);

class TAreaZoneObject : public TAreaZoneGenericObject {
 public:
  TAreaZoneObject(TNWin* window, std::int32_t key, double x, double y, double height, double width,
                  std::uint8_t linkKind);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // Links by the link kind: area or zone number, or super area name (its list position
  // goes to the key).
  bool LinkObject() override;
  // Prefix, type word, then name, number or both; "????" when unlinked; super areas always
  // show the name. At most 255 characters.
  std::string GetShapeText() const override;
  // "AREA OBJ ", "ZONE OBJ " or "SUPER AREA OBJ " by the link kind and the linked record's
  // own description in the style; empty unlinked.
  std::string whoAmI(int style, int width) const override;

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // SOShowTypePrefix flips (a double-click on the field); other fields as the base.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The linked record's pretty name, ": " and the record in the caption kind's style.
  bool HasHint() const override { return true; }
  std::string GetHintText() const override;

  // Puts a field of the symbol's group at each entry's position, anchored to the symbol:
  // positions 1 to 4 in rows down from the top row left of the symbol, 5 to 8 the same rows
  // at its right edge (rows 1.5 font heights apart; the font size of the default drawing
  // values at the group's highest nominal kV, else the window's). With DrawNow each is
  // drawn at once. Nothing for an empty list or an unlinked symbol.
  std::vector<TKyAnalogGenericObject*> AddGroupFields(const TDDAnaTypeList& list, bool drawNow);
  // The newer symbols put the default fields around themselves (AddGroupFields); the
  // combined one puts none.
  void AddFields(const TDDAnaTypeList& list, bool drawNow) override;

  // The information dialog of the linked area, zone or super area; nothing unlinked.
  bool ShowRunModeDialog();
  // The menu: the information dialog; in Run mode the supply curve of an area or super
  // area; in Edit mode the area or zone palette and the insertion of the connected groups;
  // then the window's common items of the record.
  std::vector<TKyCaseMenuItem> MenuItems();
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  // The combined symbol of a newer one (formats before the per-kind codes), and the newer
  // symbol a combined one becomes by its link kind (null for other kinds).
  static std::unique_ptr<TAreaZoneObject> CombinedFrom(const TAreaZoneObject& source);
  static std::unique_ptr<TAreaZoneObject> SplitFrom(const TAreaZoneObject& source);

 protected:
  TAreaZoneObject(const TAreaZoneObject& source) = default;
  TPowerSystem* Case() const;
};

class TAreaObject : public TAreaZoneObject {
 public:
  TAreaObject(TNWin* window, std::int32_t number, double x, double y, double height, double width)
      : TAreaZoneObject(window, number, x, y, height, width, KyLinkKindArea) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  explicit TAreaObject(const TAreaZoneObject& source) : TAreaZoneObject(source) {}
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsArea() const override { return true; }
  int GetSymbolHelpContext() const override { return 107; }
  bool LinkObject() override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 protected:
  TAreaObject(const TAreaObject& source) = default;
};

class TZoneObject : public TAreaZoneObject {
 public:
  TZoneObject(TNWin* window, std::int32_t number, double x, double y, double height, double width)
      : TAreaZoneObject(window, number, x, y, height, width, KyLinkKindZone) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  explicit TZoneObject(const TAreaZoneObject& source) : TAreaZoneObject(source) {}
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsZone() const override { return true; }
  int GetSymbolHelpContext() const override { return 109; }
  bool LinkObject() override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 protected:
  TZoneObject(const TZoneObject& source) = default;
};

class TSuperAreaObject : public TAreaZoneObject {
 public:
  TSuperAreaObject(TNWin* window, const std::string& name, double x, double y, double height, double width)
      : TAreaZoneObject(window, 0, x, y, height, width, KyLinkKindName) {
    LinkName = name;
  }
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  explicit TSuperAreaObject(const TAreaZoneObject& source) : TAreaZoneObject(source) {}
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsSuperArea() const override { return true; }
  int GetSymbolHelpContext() const override { return 111; }
  bool LinkObject() override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 protected:
  TSuperAreaObject(const TSuperAreaObject& source) = default;
};

// Registers the area, zone and super area symbols under their file codes and the
// conversion to and from the combined symbol for formats before index 40 (start-up;
// repeated calls change nothing).
void RegisterAreaZoneSymbolClasses();

}  // namespace ky
