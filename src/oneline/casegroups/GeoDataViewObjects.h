// The objects of geographic data views: one linked shape per case record at the record's
// place, whose size, shape, colours and thickness come from its geographic data view style
// and the record. One member class per record kind finds its record by its keys (number;
// number and ID; from, to and circuit; or name) and refreshes the keys from the record.
// Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/casegroups/LinkedShapeText.h"

namespace ky {

class TGeoDataViewStyle;
class TGeoDataViewStyleList;
class TPowerSystem;

class TGDVGenericObject : public TLinkedShapeTextObject {
 public:
  TGDVGenericObject(TNWin* window, std::int32_t key, std::int32_t secondKey, const std::string& keyText, double x,
                    double y, double height, double width);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The record class of the member (null here).
  virtual const TKyObjectClass* RecordClass() const { return nullptr; }
  // Copies the linked record's keys into the key fields; nothing unlinked.
  virtual void UpdateKeysFromRecord() {}

  // The style at the position when it is of the record class, else the first of the class.
  void SelectGeoDataViewStyle(const TGeoDataViewStyleList& styles, int index);
  // The style of the name and record class (trimmed, any case), else the first of the class.
  void SetGeoDataViewStyleByName(const TGeoDataViewStyleList& styles, const std::string& name);
  TGeoDataViewStyle* GetGeoDataViewStyle() const { return Style_; }
  void SetGeoDataViewStyle(TGeoDataViewStyle* style) { Style_ = style; }
  bool GetGeoDataViewToggleState() const { return ToggleState; }

  // What the style gives for the record: the size (fixed without a size field, the pie
  // fraction then 0.5), the shape, the fill, the line colour and thickness (the toggled
  // ones while toggled, where the style allows it). False when nothing changed.
  bool ApplyStyle();
  double GetPieFraction() const override { return PieFraction; }
  std::int32_t GetSecondFillColor() const override;
  // The record's name, number or both by the style's caption kind (with the record's type
  // word first when the style asks); empty unlinked.
  std::string GetShapeText() const override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Run mode: a style that allows it flips the toggle state.
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  bool ToggleState = false;
  std::int32_t SecondKey = 0;
  std::string KeyText;
  double PieFraction = 0.5;

 protected:
  TGDVGenericObject(const TGDVGenericObject&) = default;
  TPowerSystem* Case() const;

 private:
  TGeoDataViewStyle* Style_ = nullptr;
};

// The members; each links by its keys in the window's case.
#define KY_GDV_MEMBER(Name)                                                                    \
  class Name : public TGDVGenericObject {                                                      \
   public:                                                                                     \
    using TGDVGenericObject::TGDVGenericObject;                                                \
    static const TKyObjectClass& StaticClass();                                                \
    const TKyObjectClass& Class() const override;                                              \
    std::unique_ptr<TScreenObject> CreateCopy() const override;                                \
    const TKyObjectClass* RecordClass() const override;                                        \
    bool LinkObject() override;                                                                \
    void UpdateKeysFromRecord() override;                                                      \
                                                                                               \
   protected:                                                                                  \
    Name(const Name&) = default;                                                               \
  };
KY_GDV_MEMBER(TGDVAreaObject)
KY_GDV_MEMBER(TGDVBusObject)
KY_GDV_MEMBER(TGDVGenObject)
KY_GDV_MEMBER(TGDVInjectionGroupObject)
KY_GDV_MEMBER(TGDVLoadObject)
KY_GDV_MEMBER(TGDVSubstationObject)
KY_GDV_MEMBER(TGDVSuperAreaObject)
KY_GDV_MEMBER(TGDVSwitchedShuntObject)
KY_GDV_MEMBER(TGDVTRLineSymbolObject)
KY_GDV_MEMBER(TGDVZoneObject)
#undef KY_GDV_MEMBER

// Registers the members under their file codes (from format index 85).
void RegisterGeoDataViewObjectClasses();

}  // namespace ky
