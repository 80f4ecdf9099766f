/*
 * Mirrors a diagram window's projection and longitude/latitude flag in a field-bearing object, so
 * that generic field code can read and set them as text. The class description, built once,
 * supplies the getters, while the overrides handle the two field numbers and pass others to
 * TKyObject. An edit changes only this object; the window sees it when ApplyToWindow runs, which
 * CheckAfterAuxRead does before it frees the object. Projection index 3 is at once the default,
 * the last name and the state in which ShowLonLat is invalid.
 */
#include "oneline/GeographyOptions.h"

#include <algorithm>
#include <cctype>

#include "foundation/CaptionLookup.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"

namespace ky {

std::u16string KyUsedProjectionWarning() {
  return u"You are changing a map projection that has been used to insert objects on this oneline.  "
         u"Objects already placed keep their positions, which were worked out with the earlier projection.  "
         u"Objects placed from now on use the new one, so the two sets will not line up.";
}

namespace {

constexpr std::uint16_t kFieldMapProjection = 1759;
constexpr std::uint16_t kFieldShowLonLat = 1760;

// The casts to unsigned char are required: std::toupper has undefined behaviour for a negative
// char, which a non-ASCII byte can be. Sizes are compared first, so std::equal cannot run past the
// end of b.
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

class TGeographyFormOptionsClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "GeographyDisplayOptions"; }
  // The looked-up caption wins; the literal is used only when the lookup gives an empty string.
  // The path below follows the same rule.
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption("GeographyDisplayOptions");
    return caption.empty() ? u"Geography Display Options" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption("GeographyDisplayOptions");
    return caption.empty() ? u"Onelines" : caption;
  }
  // A file record holds the two settings alone.
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(kFieldMapProjection, 0);
    list.AddField(kFieldShowLonLat, 0);
  }
};

}  // namespace

// The window pointer is kept but not owned, so the window must outlive any later CheckAfterAuxRead
// on this object.
TGeographyFormOptions::TGeographyFormOptions(TNWin* window) : Window(window) {
  if (window)
    LoadFromWindow(*window);
  else
    SetDefaults();
}

const TKyObjectClass& TGeographyFormOptions::StaticClass() {
  static const TGeographyFormOptionsClass cls([] {
    using T = TGeographyFormOptions;
    TKyObjectClassSpec spec;
    spec.ClassName = "TGeographyFormOptions";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef projection;
    projection.FieldType = kFieldMapProjection;
    projection.ValueType = TKyFieldValueType::Text;
    projection.GetText = [](const TKyObject& o, int) {
      // MapProjection is a plain byte that is copied from the window without a range check, so the
      // index is capped: a value of 7 reads as entry 3, "x,y", instead of running off the array.
      return std::string(KyMapProjectionNames[std::min<std::size_t>(static_cast<const T&>(o).MapProjection, 3)]);
    };
    spec.Fields.push_back(std::move(projection));
    TKyFieldDef lonLat;
    lonLat.FieldType = kFieldShowLonLat;
    lonLat.ValueType = TKyFieldValueType::Boolean;
    lonLat.GetBoolean = [](const TKyObject& o, int) { return static_cast<const T&>(o).ShowLonLat; };
    spec.Fields.push_back(std::move(lonLat));
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TGeographyFormOptions::Class() const { return StaticClass(); }

void TGeographyFormOptions::SetDefaults() {
  MapProjection = 3;
  ShowLonLat = true;
}

void TGeographyFormOptions::LoadFromWindow(const TNWin& window) {
  MapProjection = window.MapProjection;
  ShowLonLat = window.ShowLonLat;
}

void TGeographyFormOptions::ApplyToWindow(TNWin& window) const {
  window.MapProjection = MapProjection;
  window.ShowLonLat = ShowLonLat;
}

// The object is freed whether or not it has a window; without one the values read are simply
// dropped. A null pointer is accepted, and the caller's pointer is null afterwards.
void TGeographyFormOptions::CheckAfterAuxRead(std::unique_ptr<TGeographyFormOptions>& object) {
  if (!object) return;
  if (object->Window) object->ApplyToWindow(*object->Window);
  object.reset();
}

int TGeographyFormOptions::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == kFieldMapProjection || fieldType == kFieldShowLonLat) return KyAuthorityEditable;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

int TGeographyFormOptions::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == kFieldShowLonLat) {
    // Validity depends on the other field: the stored ShowLonLat value is not touched, so it
    // counts again as soon as a projection below 3 is chosen.
    if (MapProjection == 3) {
      reason = "No map projection in use";
      return 0;
    }
    return 1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TGeographyFormOptions::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (fieldType == kFieldMapProjection)
    return std::string(KyMapProjectionNames[std::min<std::size_t>(MapProjection, 3)]);
  // "NO " carries a trailing blank so that both answers are three characters wide.
  if (fieldType == kFieldShowLonLat) return ShowLonLat ? "YES" : "NO ";
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TGeographyFormOptions::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  if (fieldType == kFieldMapProjection) {
    const std::string name = TrimCopy(value);
    // The matching index becomes the value: " mercator " is trimmed, matches entry 2 and sets
    // MapProjection to 2. The function returns true even when no name matches.
    for (std::size_t i = 0; i < KyMapProjectionNames.size(); ++i)
      if (SameNoCase(name, KyMapProjectionNames[i])) MapProjection = static_cast<std::uint8_t>(i);
    return true;
  }
  if (fieldType == kFieldShowLonLat) {
    ShowLonLat = TextToBoolean(value);
    return true;
  }
  TKyObject::PutDataText(fieldType, value, extraText, location);
  return true;
}

}  // namespace ky
