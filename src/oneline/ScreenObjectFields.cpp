// The display-object fields of screen objects: the catalogue that grids, auxiliary files and
// scripts see, the class-level answers (type names, keys, file fields, which fields a class
// offers) and the instance answers (values, setting from text, toggles, validity), and the
// auxiliary IDs that tell apart the display objects of one record.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineServices.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

// SupportsKind refuses negative kinds, so code that reads a kind from the catalogue must test for
// this marker first. Without that test an ungated field would look like one the class lacks.
constexpr int kNoKind = -1;

// One field of the catalogue: its type, the format kind that withdraws it (by location for
// the fields whose locations stand for different kinds) and its highest location.
struct TCatalogueField {
  std::uint16_t FieldType;
  // Needed at location 0, and at higher locations too unless KindAtLocation1 replaces it at
  // location 1.
  int Kind;
  int HighestLocation;
  // With kNoKind here, location 1 falls back to Kind. The two zoom rows set only this one: their
  // location 0 is free to every class, while location 1 needs KyFormatMaxZoom or KyFormatMinZoom.
  int KindAtLocation1;
};

// StaticClass turns every row into a declared field of the screen object, so a row added here is
// at once a field of the subclasses too. A row with no case in SGGetFieldText reads as blank text,
// and one with no case in SGGetValue reads as not valid. Lookup takes the first row of a type, so
// a type should appear once.
constexpr TCatalogueField kCatalogue[] = {
    {KyFieldTypeSOClass, kNoKind, 0, kNoKind},
    {KyFieldTypeSOX, kNoKind, 0, kNoKind},
    {KyFieldTypeSOY, kNoKind, 0, kNoKind},
    {KyFieldTypeSOZoomHigh, kNoKind, 1, KyFormatMaxZoom},
    {KyFieldTypeSOZoomLow, kNoKind, 1, KyFormatMinZoom},
    {KyFieldTypeSOZoomCond, kNoKind, 0, kNoKind},
    {KyFieldTypeSOAnchored, KyFormatAnchored, 0, kNoKind},
    {KyFieldTypeSONumAnchored, kNoKind, 0, kNoKind},
    {KyFieldTypeSOThickness, KyFormatThickness, 0, kNoKind},
    {KyFieldTypeSOSize, KyFormatSize, 0, kNoKind},
    {KyFieldTypeSOWidth, KyFormatWidth, 0, kNoKind},
    {KyFieldTypeSOID1, kNoKind, 0, kNoKind},
    {KyFieldTypeSOID2, kNoKind, 0, kNoKind},
    {KyFieldTypeSOIDString, kNoKind, 0, kNoKind},
    {KyFieldTypeSOOrientation, KyFormatOrientation, 0, kNoKind},
    {KyFieldTypeSOColor, KyFormatColor, 1, KyFormatSecondColor},
    {KyFieldTypeSOFillColor, KyFormatFillColor, 0, kNoKind},
    {KyFieldTypeSOUseFillColor, KyFormatFillColor, 0, kNoKind},
    {KyFieldTypeSOFontSize, KyFormatFontSize, 0, kNoKind},
    {KyFieldTypeMainOneLineFile, kNoKind, 0, kNoKind},
    {KyFieldTypeVariableName, KyFormatVariableName, 0, kNoKind},
    {KyFieldTypeFontName, KyFormatFontName, 0, kNoKind},
    {KyFieldTypeFontStyles, KyFormatFontStyle, 0, kNoKind},
    {KyFieldTypeFontColor, KyFormatFontColor, 0, kNoKind},
    {KyFieldTypeLabel, kNoKind, 0, kNoKind},
    {KyFieldTypeSLName, KyFormatLayer, 0, kNoKind},
    {KyFieldTypeSLShown, KyFormatLayer, 0, kNoKind},
    {KyFieldTypeSelectableInEditMode, KyFormatLayer, 0, kNoKind},
    {KyFieldTypeSOImmobile, KyFormatImmobilized, 0, kNoKind},
    {KyFieldTypeSONoPan, KyFormatStayOnScreen, 0, kNoKind},
    {KyFieldTypeSONoZoom, KyFormatFixedZoom, 0, kNoKind},
    {KyFieldTypeSOPrefix, KyFormatPrefix, 0, kNoKind},
    {KyFieldTypeShapeFileRecordNumber, kNoKind, 0, kNoKind},
    {KyFieldTypeShapeFileName, kNoKind, 0, kNoKind},
    {KyFieldTypeSOStyle, KyFormatShapeStyle, 0, kNoKind},
    {KyFieldTypeTextObjectRotationAngle, KyFormatTextRotation, 0, kNoKind},
    {KyFieldTypeNumericFieldSuffix, KyFormatIncludeSuffix, 0, kNoKind},
    {KyFieldTypeSOIncludeSuffix, KyFormatIncludeSuffix, 0, kNoKind},
    {KyFieldTypeNumericFieldDigits, KyFormatFieldDigits, 0, kNoKind},
    {KyFieldTypeNumericFieldDigitsROD, KyFormatFieldDecimals, 0, kNoKind},
    {KyFieldTypeSOAlphaHighlight, kNoKind, 0, kNoKind},
    {KyFieldTypeSOLevel, KyFormatStackLevel, 0, kNoKind},
    {KyFieldTypeSOSameLevelDisplayPriority, KyFormatStackLevel, 0, kNoKind},
    {KyFieldTypeSOAuxiliaryID, kNoKind, 0, kNoKind},
    {KyFieldTypeSODashed, KyFormatPenStyle, 0, kNoKind},
    {KyFieldTypeSOTransparency, KyFormatTransparent, 0, kNoKind},
    {KyFieldTypeSOBelongsToGroup, kNoKind, 0, kNoKind},
    {KyFieldTypeSOListObjectsInGroup, kNoKind, 0, kNoKind},
    {KyFieldTypeSOLinked, kNoKind, 0, kNoKind},
    // Answered by the subclasses that show them.
    {KyFieldTypeBGNum, kNoKind, 0, kNoKind},
    {KyFieldTypeObjectType, kNoKind, 0, kNoKind},
    {KyFieldTypeSOData, kNoKind, 0, kNoKind},
    {1158, kNoKind, 0, kNoKind},
    {1275, kNoKind, 0, kNoKind},
    {1482, kNoKind, 0, kNoKind},
    {1483, kNoKind, 0, kNoKind},
    {1484, kNoKind, 0, kNoKind},
    {1485, kNoKind, 0, kNoKind},
    {1613, kNoKind, 0, kNoKind},
    {1657, kNoKind, 0, kNoKind},
    {1658, kNoKind, 0, kNoKind},
    {1659, kNoKind, 0, kNoKind},
    {1660, kNoKind, 0, kNoKind},
    {1662, kNoKind, 0, kNoKind},
    {1697, kNoKind, 0, kNoKind},
    {1705, kNoKind, 0, kNoKind},
    {1706, kNoKind, 3, kNoKind},
    {1707, kNoKind, 1, kNoKind},
    {1711, kNoKind, 0, kNoKind},
    {1712, kNoKind, 0, kNoKind},
    {1713, kNoKind, 0, kNoKind},
    {1748, kNoKind, 0, kNoKind},
    {1751, kNoKind, 0, kNoKind},
    {1752, kNoKind, 0, kNoKind},
    {1753, kNoKind, 3, kNoKind},
    {1754, kNoKind, 3, kNoKind},
    {1755, kNoKind, 0, kNoKind},
    {1757, kNoKind, 0, kNoKind},
    {1758, kNoKind, 0, kNoKind},
    {1784, kNoKind, 0, kNoKind},
    {2255, kNoKind, 0, kNoKind},
    {2256, kNoKind, 0, kNoKind},
    {2598, kNoKind, 0, kNoKind},
};

// Linear search that returns the first matching row, or null when the catalogue does not know the
// type. Type 0 is refused up front and never matches.
const TCatalogueField* FindCatalogueField(std::uint16_t fieldType) {
  if (fieldType == 0) return nullptr;
  for (const TCatalogueField& f : kCatalogue)
    if (f.FieldType == fieldType) return &f;
  return nullptr;
}

// The kind a field at a location needs (-1 none).
int KindOf(const TCatalogueField& f, int location) {
  // For KyFieldTypeSOColor, location 0 gives KyFormatColor and location 1 gives
  // KyFormatSecondColor. Field 1706 at location 1 has no kind of its own there, so it gets Kind,
  // which is kNoKind.
  return location == 1 && f.KindAtLocation1 != kNoKind ? f.KindAtLocation1 : f.Kind;
}

// Climbs from the given class to the first ancestor whose description is a TScreenObjectClass,
// since a class lower down may be described by a plain TKyObjectClass. A null class, or a chain
// with no screen class, gives null.
const TScreenObjectClass* AsScreenClass(const TKyObjectClass* cls) {
  for (; cls; cls = cls->Parent())
    if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls)) return screen;
  return nullptr;
}

// The highest location of a catalogue field for the class.
int HighestLocationFor(const TCatalogueField& f, const TScreenObjectClass& cls) {
  // Drops location 1 when the class lacks the kind that location needs. For KyFieldTypeSOColor a
  // class without KyFormatSecondColor gets 0 instead of 1. Field 1707 also reaches location 1 but
  // names no kind for it, so it keeps 1 for every class.
  if (f.HighestLocation == 1 && f.KindAtLocation1 != kNoKind && !cls.SupportsKind(f.KindAtLocation1))
    return 0;
  return f.HighestLocation;
}

// The one test that captions, text, values, entry rights and setting share, so a field withdrawn
// here disappears from all of them together. It covers rows of the screen object itself; callers
// must first make sure that no subclass has declared the field anew.
bool CatalogueOffers(const TScreenObjectClass& cls, const TCatalogueField& f, int location) {
  if (location < 0 || location > HighestLocationFor(f, cls)) return false;
  const int kind = KindOf(f, location);
  if (kind != kNoKind && !cls.SupportsKind(kind)) return false;
  // The class field belongs to the general screen object alone. The comparison is by address, so
  // every subclass fails it.
  if (f.FieldType == KyFieldTypeSOClass && &cls != &TScreenObject::StaticClass()) return false;
  // A label comes from the linked record, so a class with no link class, or with a supplemental
  // data link, has none to offer.
  if (f.FieldType == KyFieldTypeLabel && (!cls.LinkClass() || cls.IsSupplementalDataLink()))
    return false;
  return true;
}

// Joins the names in a fixed order with a comma and no blank, so bold plus underline gives
// "Bold,Underline" and no style gives empty text. PutDataText reads the same words back, in any
// order and letter case; a changed word here must be changed there as well.
std::string ScreenObjectFieldsFontStylesText(std::uint8_t style) {
  std::vector<std::string> names;
  if (style & KyFontBold) names.emplace_back("Bold");
  if (style & KyFontItalic) names.emplace_back("Italic");
  if (style & KyFontUnderline) names.emplace_back("Underline");
  if (style & KyFontStrikeout) names.emplace_back("Strikeout");
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  return text;
}

// Geographic coordinates of the window, when they are on.
bool GeographicOn(const TNWin* window) { return window && window->MapProjection != 3; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The class-level half

TScreenObjectClass::TScreenObjectClass(TKyObjectClassSpec spec, TScreenObjectClassSpec screen)
    : TKyObjectClass(std::move(spec)), screen_(std::move(screen)) {}

// FormatKinds is a bit mask with one bit per kind, so kind 5 tests 0x20. The range test comes
// first because shifting a 32-bit value by a negative count or by 32 and more is undefined in C++.
bool TScreenObjectClass::SupportsKind(int kind) const {
  return kind >= 0 && kind < 32 && (screen_.FormatKinds & (1u << kind)) != 0;
}

// False when there is no link class. Classes for which this is true are treated as having no
// record of their own: they get no primary or secondary keys, no label and no name built from the
// link.
bool TScreenObjectClass::IsSupplementalDataLink() const {
  return screen_.LinkClass && screen_.LinkClass->InheritsFromNamed("TKySupplementalData");
}

// A class with its own block answers itself. Otherwise the nearest screen class with a list that
// is not empty, starting at this class, decides alone: lists are not merged along the chain. With
// no such list the general rule of TKyObjectClass applies.
std::vector<const TKyObjectClass*> TScreenObjectClass::GetSubDataClasses() const {
  if (screen_.OwnSubDataBlock) return {this};
  for (const TKyObjectClass* c = this; c; c = c->Parent())
    if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(c); screen && !screen->screen_.CarriedSubData.empty())
      return screen->screen_.CarriedSubData;
  return TKyObjectClass::GetSubDataClasses();
}

// An explicit name wins, then "Display" plus the name of the linked class, so a link class named
// Bus gives "DisplayBus". The result is also the key for the caption lookups and for the table of
// kind names, so a changed name loses its caption there.
std::string TScreenObjectClass::objectName() const {
  if (!screen_.ObjectName.empty()) return screen_.ObjectName;
  if (screen_.LinkClass && !IsSupplementalDataLink()) return "Display" + screen_.LinkClass->objectName();
  return TKyObjectClass::objectName();
}

namespace {

// The names of the case diagram's kinds of symbols and fields, by object type name, where
// the caption file has none.
const char16_t* ScreenObjectFieldsKindName(std::string_view objectName) {
  // Matched exactly, letter case included. The returned pointer refers to a string literal and
  // stays valid; null tells the caller to try its next fallback.
  static const std::pair<std::string_view, const char16_t*> names[] = {
      {"DisplayBus", u"Bus"},
      {"DisplayGen", u"Generator"},
      {"DisplayLoad", u"Load"},
      {"DisplayShunt", u"Switched Shunt"},
      {"DisplayTransmissionLine", u"Transmission Line"},
      {"DisplayTransformer", u"Transformer"},
      {"DisplaySeriesCapacitor", u"Series Capacitor"},
      {"DisplayCircuitBreaker", u"Circuit Breaker"},
      {"DisplayInterface", u"Interface"},
      {"Display3WXFormer", u"Three-Winding Transformer"},
      {"DisplayConnStatus", u"Connection Status"},
      {"DisplayDCTransmissionLine", u"DC Transmission Line"},
      {"DisplayMultiSectionLine", u"Multi-Section Transmission Line"},
      {"DisplayBusField", u"Field (Bus)"},
      {"DisplayGenField", u"Field (Generator)"},
      {"DisplayLoadField", u"Field (Load)"},
      {"DisplayShuntField", u"Field (Switched Shunt)"},
      {"DisplayTransmissionLineField", u"Field (Transmission Line)"},
      {"DisplayTransformerField", u"Field (Transformer)"},
      {"DisplaySeriesCapacitorField", u"Field (Series Capacitor)"},
      {"DisplayDCTransmissionLineField", u"Field (DC Transmission Line)"},
      {"DisplayMultiSectionLineField", u"Field (MS Transmission Line)"},
      {"DisplayInterfaceField", u"Field (Interface)"},
      {"DisplayInterfacePie", u"Pie Chart (Interface)"},
      {"DisplayAreaField", u"Field (Area)"},
      {"DisplayZoneField", u"Field (Zone)"},
      {"DisplaySuperAreaField", u"Field (Super Area)"},
      {"DisplayOwnerField", u"Field (Owner)"},
      {"DisplaySubstationField", u"Field (Substation)"},
      {"DisplayGenericModelField", u"Field (Generic Model)"},
  };
  for (const auto& [name, pretty] : names)
    if (name == objectName) return pretty;
  return nullptr;
}

}  // namespace

// Tries four sources in order: the caption lookup, the built-in table, the linked class's own
// pretty name behind "Display ", and last the plain object name. For "DisplayBus" without a
// caption the table answers "Bus", so the link is not asked.
std::u16string TScreenObjectClass::objectNamePretty() const {
  std::u16string caption = GetDisplayObjectNameCaption(objectName());
  if (!caption.empty()) return caption;
  if (const char16_t* name = ScreenObjectFieldsKindName(objectName())) return name;
  if (screen_.LinkClass && !IsSupplementalDataLink())
    return u"Display " + screen_.LinkClass->objectNamePretty();
  return UTF8ToWide(objectName());
}

// A linked class decides the path outright, even if its answer is empty. Without a link the
// caption lookup comes first, then the PathFallback of this class and its ancestors; the loop ends
// at the first text that is not empty and passes over ancestors that are not screen classes.
std::u16string TScreenObjectClass::objectPathPretty() const {
  if (screen_.LinkClass) return screen_.LinkClass->objectPathPretty();
  std::u16string caption = GetDisplayObjectPathCaption(objectName());
  for (const TKyObjectClass* c = this; caption.empty() && c; c = c->Parent())
    if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(c)) caption = screen->screen_.PathFallback;
  return caption;
}

namespace {

// Tests the class itself as well as its ancestors. A flag set on a class therefore holds for
// everything derived from it, and a subclass cannot switch it off again.
template <class Flag>
bool AnyScreenAncestor(const TKyObjectClass* cls, Flag flag) {
  for (const TKyObjectClass* c = cls; c; c = c->Parent())
    if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(c); screen && flag(*screen)) return true;
  return false;
}

}  // namespace

bool TScreenObjectClass::SupportsXOut() const {
  return AnyScreenAncestor(this, [](const TScreenObjectClass& c) { return c.screen_.SupportsXOut; });
}

bool TScreenObjectClass::HasFlowArrows() const {
  return AnyScreenAncestor(this, [](const TScreenObjectClass& c) { return c.screen_.HasFlowArrows; });
}

// Walks upward from this class, and the first screen class that lists the field settles the
// answer; lists further up are then not looked at.
bool TScreenObjectClass::WithdrawsField(std::uint16_t fieldType) const {
  for (const TKyObjectClass* c = this; c; c = c->Parent()) {
    const auto* screen = dynamic_cast<const TScreenObjectClass*>(c);
    if (!screen) continue;
    const std::vector<std::uint16_t>& withdrawn = screen->screen_.WithdrawnFields;
    if (std::find(withdrawn.begin(), withdrawn.end(), fieldType) == withdrawn.end()) continue;
    const TKyObjectClass* declaring = FieldDeclaringClass(fieldType);
    // A class below the withdrawing one may declare the field anew, and that declaration wins. If
    // A withdraws a field and B, derived from A, declares it, then B offers it while A does not. A
    // declaration in A itself, or above it, does not lift the withdrawal.
    return !(declaring && declaring != c && declaring->InheritsFrom(*c));
  }
  return false;
}

// An empty caption is the answer for "not offered", and callers rely on that. The order matters:
// withdrawal first, then the rows of the screen object, then fields declared elsewhere, and the
// keys of the linked record only when nothing else gave a caption.
std::u16string TScreenObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                   int& highestLocation,
                                                   const IKyObjectDataModel* model) const {
  // Set before any return, so that a caller who loops up to this bound stops after the current
  // location when the field is refused.
  highestLocation = 0;
  if (WithdrawsField(fieldType)) return {};
  if (const TCatalogueField* f = FindCatalogueField(fieldType)) {
    // Only the catalogue rows of the screen object itself are withdrawn by kind; a subclass
    // that declares its own row for the field answers it.
    if (FieldDeclaringClass(fieldType) == &TScreenObject::StaticClass()) {
      // A refused location leaves the highest location at 0. It is raised only once the asked
      // location is accepted, so a scan that starts at location 0 learns of location 1 from that
      // first answer.
      if (!CatalogueOffers(*this, *f, location)) return {};
      highestLocation = HighestLocationFor(*f, *this);
      const std::string variable = KyObjectFieldVariableName(fieldType, location);
      std::u16string caption = GetDisplayFieldCaption("ScreenObject", variable);
      if (!caption.empty()) return caption;
      // The general lookup reports its own highest location. It goes into a throwaway variable so
      // that it cannot overwrite the value above, which may be lower because this class lacks the
      // kind for location 1.
      int ignored = 0;
      return TKyObjectClass::SGGetFieldAvail(fieldType, location, ignored, model);
    }
    // A field that a subclass declares anew still needs the format kind of its catalogue row. Only
    // the location limit and the extra conditions for the class field and the label are skipped
    // for it.
    const int kind = KindOf(*f, location);
    if (kind != kNoKind && !SupportsKind(kind)) return {};
  }
  std::u16string caption = TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  // A field a screen class declares takes that class's display-field text when it has one.
  if (const TKyObjectClass* declaring = FieldDeclaringClass(fieldType);
      !caption.empty() && declaring && dynamic_cast<const TScreenObjectClass*>(declaring)) {
    // The display text replaces the general caption only when it is not empty and does not start
    // with "DFL::". It cannot bring back a withdrawn field, because the block is entered only with
    // a caption already in hand.
    std::u16string own =
        GetDisplayFieldCaption(declaring->objectName(), KyObjectFieldVariableName(fieldType, location));
    if (!own.empty() && own.rfind(u"DFL::", 0) != 0) return own;
  }
  // The keys of the linked record are the object's own: files write them and read them back.
  if (caption.empty() && screen_.LinkClass && !IsSupplementalDataLink()) {
    // Both type and location must match a key. The same field type at another location is not a
    // key and stays unavailable.
    const auto isKey = [&](const std::vector<TKyFieldAddress>& keys) {
      return std::any_of(keys.begin(), keys.end(),
                         [&](const TKyFieldAddress& k) { return k.FieldType == fieldType && k.Location == location; });
    };
    if (isKey(GetPrimaryKeyFields()) || isKey(GetSecondaryKeyFields()))
      return screen_.LinkClass->SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  return caption;
}

// Empty when there is no link class or the link is supplemental data. Callers must cope with an
// object that has no key fields apart from the extra ones.
std::vector<TKyFieldAddress> TScreenObjectClass::GetPrimaryKeyFields() const {
  if (!screen_.LinkClass || IsSupplementalDataLink()) return {};
  return screen_.LinkClass->GetPrimaryKeyFields();
}

std::vector<TKyFieldAddress> TScreenObjectClass::GetSecondaryKeyFields() const {
  if (!screen_.LinkClass || IsSupplementalDataLink()) return {};
  std::vector<TKyFieldAddress> keys = screen_.LinkClass->GetSecondaryKeyFields();
  // A linked class without secondary keys is identified by its primary keys instead, so choosing
  // secondary keys does not leave its objects without any.
  return keys.empty() ? screen_.LinkClass->GetPrimaryKeyFields() : keys;
}

// The extra keys of the linked class come first and the auxiliary ID last. As the ID is added
// unconditionally, the result here always holds a list with at least one field. Unlike the two key
// methods above, this one does not leave out supplemental data links.
std::optional<TSGFieldList> TScreenObjectClass::GetExtraKeyFieldList() const {
  TSGFieldList list;
  if (screen_.LinkClass)
    if (std::optional<TSGFieldList> extra = screen_.LinkClass->GetExtraKeyFieldList())
      for (const TSGFieldTypeBusLoc& f : *extra) list.AddField(f.FieldType, f.Location);
  list.AddField(KyFieldTypeSOAuxiliaryID, 0);
  return list;
}

// Appends the columns of the file format in a fixed order: keys, extra keys, the formatting fields
// and finally the fields special to the class. The list is not cleared first, so fields a caller
// has already put in stay in front.
void TScreenObjectClass::addFileFormatFields(TSGFieldList& list) const {
  // The kinds passed below repeat those of the catalogue rows. If a row's kind changes there, it
  // must change here too, otherwise files gain a column that reads as blank or lose one that the
  // class does offer.
  auto add = [&](std::uint16_t fieldType, int location, int kind) {
    if (kind == kNoKind || SupportsKind(kind)) list.AddField(fieldType, location);
  };
  // The keys the program identifies objects by (labels only for records of data objects).
  const int choice = KeyIdentifierChoice.load();
  std::vector<TKyFieldAddress> keys = GetPrimaryKeyFields();
  if (choice == 1) keys = GetSecondaryKeyFields();
  // For a link that is not a data object this choice has no effect and the primary keys stay. For
  // a data object the label stands in place of the keys, which are cleared so that both are not
  // written.
  if (choice == 2 && screen_.LinkClass && screen_.LinkClass->InheritsFromNamed("TKyDataObject")) {
    list.AddField(KyFieldTypeLabel, 0);
    keys.clear();
  }
  for (const TKyFieldAddress& key : keys) list.AddField(key.FieldType, key.Location);
  // This list ends with the auxiliary ID, so objects of the same record can be told apart
  // whichever key choice is active.
  if (std::optional<TSGFieldList> extra = GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) list.AddField(f.FieldType, f.Location);
  add(KyFieldTypeVariableName, 0, KyFormatVariableName);
  list.AddFieldWithFormat(KyFieldTypeSOX, 0, 8, 11);
  list.AddFieldWithFormat(KyFieldTypeSOY, 0, 8, 11);
  add(KyFieldTypeSOThickness, 0, KyFormatThickness);
  add(KyFieldTypeSOColor, 0, KyFormatColor);
  add(KyFieldTypeSOColor, 1, KyFormatSecondColor);
  add(KyFieldTypeSOUseFillColor, 0, KyFormatFillColor);
  add(KyFieldTypeSOFillColor, 0, KyFormatFillColor);
  add(KyFieldTypeSOSize, 0, KyFormatSize);
  add(KyFieldTypeSOWidth, 0, KyFormatWidth);
  add(KyFieldTypeSOAnchored, 0, KyFormatAnchored);
  add(KyFieldTypeSOOrientation, 0, KyFormatOrientation);
  add(KyFieldTypeSOLevel, 0, KyFormatStackLevel);
  add(KyFieldTypeSOSameLevelDisplayPriority, 0, KyFormatStackLevel);
  add(KyFieldTypeSOImmobile, 0, KyFormatImmobilized);
  add(KyFieldTypeSLName, 0, KyFormatLayer);
  add(KyFieldTypeFontName, 0, KyFormatFontName);
  add(KyFieldTypeFontColor, 0, KyFormatFontColor);
  add(KyFieldTypeSOFontSize, 0, KyFormatFontSize);
  add(KyFieldTypeFontStyles, 0, KyFormatFontStyle);
  add(KyFieldTypeNumericFieldDigits, 0, KyFormatFieldDigits);
  add(KyFieldTypeNumericFieldDigitsROD, 0, KyFormatFieldDecimals);
  add(KyFieldTypeTextObjectRotationAngle, 0, KyFormatTextRotation);
  add(KyFieldTypeSOPrefix, 0, KyFormatPrefix);
  add(KyFieldTypeNumericFieldSuffix, 0, KyFormatIncludeSuffix);
  add(KyFieldTypeSOIncludeSuffix, 0, KyFormatIncludeSuffix);
  add(KyFieldTypeSONoPan, 0, KyFormatStayOnScreen);
  add(KyFieldTypeSONoZoom, 0, KyFormatFixedZoom);
  // Location 1 is the object's own zoom limit. Location 0 reads the limit of its layer and
  // PutDataText stores nothing for it, so it is not written to files.
  add(KyFieldTypeSOZoomLow, 1, KyFormatMinZoom);
  add(KyFieldTypeSOZoomHigh, 1, KyFormatMaxZoom);
  add(KyFieldTypeSOStyle, 0, KyFormatShapeStyle);
  add(KyFieldTypeSODashed, 0, KyFormatPenStyle);
  add(KyFieldTypeSOTransparency, 0, KyFormatTransparent);
  // The group and shape file fields, unless the type withdraws them (a type's files carry no
  // field it does not offer).
  for (const std::uint16_t fieldType :
       {KyFieldTypeSOBelongsToGroup, KyFieldTypeShapeFileRecordNumber, KyFieldTypeShapeFileName})
    if (!WithdrawsField(fieldType)) list.AddField(fieldType, 0);
  // These are added at location 0 without a test of kind or withdrawal, so a class must list here
  // only fields that it does offer.
  for (const std::uint16_t fieldType : screen_.FileFields) list.AddField(fieldType, 0);
}

// The related classes are gathered in a separate list so that the linked class itself goes in
// ahead of them. Related classes already present are passed over. Without a link class the
// caller's list is left as it was.
void TScreenObjectClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  if (!screen_.LinkClass) return;
  std::vector<const TKyObjectClass*> related;
  screen_.LinkClass->AddRelatedObjects(related);
  classes.push_back(screen_.LinkClass);
  for (const TKyObjectClass* c : related)
    if (std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
}

// Empty for the general screen object class, where the filter tests the display object itself and
// there is no link to explain. For a filter class named Bus the text speaks of "the linked Bus".
std::u16string TScreenObjectClass::DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const {
  if (&filterClass == &TScreenObject::StaticClass()) return {};
  return u"Object will meet the filter if the linked " + UTF8ToWide(filterClass.objectName()) +
         u" meets the advanced filter";
}

std::u16string TScreenObjectClass::DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const {
  if (&filterClass == &TScreenObject::StaticClass()) return {};
  return u"Object will meet the filter if the linked " + UTF8ToWide(filterClass.objectName()) +
         u" meets the device filter";
}

// The search starts at this class and the nearest choice replaces those further up as a whole. A
// subclass that sets its own choice must therefore repeat whatever it wants to keep from its
// ancestors.
const TDisplayFieldChoice* TScreenObjectClass::NearestFieldChoice() const {
  for (const TKyObjectClass* c = this; c; c = c->Parent())
    if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(c); screen && screen->screen_.FieldChoice)
      return screen->screen_.FieldChoice;
  return nullptr;
}

bool TScreenObjectClass::ShowsFields() const { return SupportsKind(KyFormatVariableName); }

// Starts with the linked class's common fields, unless the nearest choice turns them off through
// LinkCommon, and adds the choice's own fields behind them. A field already present is not added
// twice, so the linked class's order is kept.
void TScreenObjectClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  list.Clear();
  const TDisplayFieldChoice* choice = NearestFieldChoice();
  if (screen_.LinkClass && (!choice || choice->LinkCommon)) screen_.LinkClass->GetListOfCommonlyUsedFieldTypes(list);
  if (!choice) return;
  for (const TKyFieldAddress& f : choice->Common)
    if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
}

// False means that the class has no fields to choose from, and the list is then empty because it
// is cleared before the tests. A class with a choice but no link returns true with just the fields
// of that choice.
bool TScreenObjectClass::GetListOfFieldTypeBusLocsAllowed(TSGFieldList& list, const IKyObjectDataModel* /*model*/) const {
  list.Clear();
  const TDisplayFieldChoice* choice = NearestFieldChoice();
  if (!choice && !ShowsFields()) return false;
  if (!choice && !screen_.LinkClass) return false;
  if (screen_.LinkClass && (!choice || choice->LinkAllowed))
    AddAllAvailableFields(*screen_.LinkClass, list);
  if (choice)
    for (const TKyFieldAddress& f : choice->Allowed)
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  return true;
}

// The choice's Caption function is asked first. When it returns no value the linked class answers;
// when it returns an empty text, that text is final and hides the field. The link is a parameter
// because an object may supply a link class of its own in place of the one in the class
// description.
std::u16string TScreenObjectClass::FieldCaptionForLink(const TKyObjectClass* link, std::uint16_t fieldType,
                                                       int location, const IKyObjectDataModel* model) const {
  if (const TDisplayFieldChoice* choice = NearestFieldChoice(); choice && choice->Caption)
    if (std::optional<std::u16string> own = choice->Caption(fieldType, location)) return *own;
  if (!link) return {};
  int highest = 0;
  return link->SGGetFieldAvail(fieldType, location, highest, model);
}

std::u16string TScreenObjectClass::GetFieldAvailForLinkObjectClass(std::uint16_t fieldType, int location,
                                                                   const IKyObjectDataModel* model) const {
  return FieldCaptionForLink(screen_.LinkClass, fieldType, location, model);
}

// Built once, on first use, and handed out by reference. Its address serves as identity:
// CatalogueOffers, IsBaseCatalogueField and the filter descriptions compare against it, so a
// second instance would break them.
const TKyObjectClass& TScreenObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TScreenObject";
        spec.Parent = &TBasicPoint::StaticClass();
        for (const TCatalogueField& f : kCatalogue) {
          TKyFieldDef def;
          def.FieldType = f.FieldType;
          // Declared as text even for fields with a numeric answer; SGGetValue supplies the number
          // separately and reports through its valid flag whether there is one.
          def.ValueType = TKyFieldValueType::Text;
          def.HighestLocation = f.HighestLocation;
          spec.Fields.push_back(std::move(def));
        }
        return spec;
      }(),
      TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
  return cls;
}

// Never fails: when no class in the object's chain is a screen class, the general screen object
// description stands in, so callers need no null test.
const TScreenObjectClass& TScreenObject::ScreenClass() const {
  static const TScreenObjectClass& fallback = static_cast<const TScreenObjectClass&>(StaticClass());
  const TScreenObjectClass* cls = AsScreenClass(&Class());
  return cls ? *cls : fallback;
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// True when the catalogue row of the screen object answers the field (not a subclass row).
bool IsBaseCatalogueField(const TScreenObject& object, std::uint16_t fieldType) {
  return object.Class().FieldDeclaringClass(fieldType) == &TScreenObject::StaticClass();
}

}  // namespace

// Fields that a subclass declares go to the base implementation, and a field the class does not
// offer reads as blank. The numeric fields that also have a value go mostly through SGGetValue, so
// that text and number cannot disagree on units or validity.
std::string TScreenObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  if (!IsBaseCatalogueField(*this, fieldType))
    return TBasicPoint::SGGetFieldText(fieldType, location, width, decimals, reserved);
  const TCatalogueField* f = FindCatalogueField(fieldType);
  if (!f || !CatalogueOffers(ScreenClass(), *f, location)) return {};
  auto real = [&](double v) { return FormatRealWithDecimalsDot(width, decimals, v); };
  // Right-aligns the number by padding it with blanks on the left to the given width. The integer
  // fields handled through SGGetValue further down are returned without padding.
  auto padded = [&](std::int64_t v) { return BlankPadLeft(std::to_string(v), width); };
  const TScreenLayer* main = GetLayer(0);
  switch (fieldType) {
    case KyFieldTypeSOClass: return GetFormatClass().objectName();
    case KyFieldTypeSOX:
    case KyFieldTypeSOY:
    case KyFieldTypeSOZoomHigh:
    case KyFieldTypeSOZoomLow:
    case KyFieldTypeSOSize:
    case KyFieldTypeSOWidth: {
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return valid ? real(static_cast<double>(v)) : std::string();
    }
    case KyFieldTypeSOZoomCond: return KyBooleanToYesNo(main && main->UseZoomRange);
    case KyFieldTypeSOAnchored: return KyBooleanToYesNo(IsAnchored());
    case KyFieldTypeSONumAnchored: return padded(CountAnchored());
    case KyFieldTypeSOThickness: return padded(Thickness);
    case KyFieldTypeSODashed: return padded(PenStyle);
    case KyFieldTypeSOFontSize: {
      const std::int32_t size = GetTextSize();
      return size > 0 ? padded(size) : std::string();
    }
    case KyFieldTypeSOColor:
    case KyFieldTypeSOFillColor:
    case KyFieldTypeFontColor:
    case KyFieldTypeShapeFileRecordNumber:
    case KyFieldTypeSOSameLevelDisplayPriority:
    case KyFieldTypeSOOrientation:
    case KyFieldTypeSOStyle:
    case KyFieldTypeTextObjectRotationAngle:
    case KyFieldTypeNumericFieldDigits:
    case KyFieldTypeNumericFieldDigitsROD: {
      // The cast cuts off a fraction rather than rounding it. A value that is not valid gives
      // blank text, not "0", so a display priority the window does not show looks empty.
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return valid ? std::to_string(static_cast<std::int64_t>(v)) : std::string();
    }
    case KyFieldTypeSOUseFillColor: {
      // Starts at -1 so that an object which supplies no fill colour reads as not filled. Colour 0
      // counts as a fill, which is why the test is for zero or more.
      std::int32_t fill = -1;
      GetFormatInteger(KyFormatFillColor, fill);
      return KyBooleanToYesNo(fill >= 0);
    }
    case KyFieldTypeMainOneLineFile: return Window ? WideToUTF8(Window->FileName) : std::string();
    case KyFieldTypeVariableName: {
      std::uint16_t ft = 0;
      int loc = 0;
      return GetSGFieldTypeAndBusloc(ft, loc) ? KyObjectFieldVariableName(ft, loc) : std::string();
    }
    case KyFieldTypeFontName: {
      std::string name;
      return GetTextFontName(name) ? name : std::string();
    }
    case KyFieldTypeFontStyles: {
      std::uint8_t style = 0;
      return GetTextFontStyle(style) ? ScreenObjectFieldsFontStylesText(style) : std::string();
    }
    case KyFieldTypeLabel: {
      if (!LinkedObject) return {};
      std::string label = LinkedObject->GetLabel();
      // The identifier built for the record stands in for a missing label, but only when the link
      // is a data object. Other records keep their blank label.
      if (label.empty() && GetLinkObjectClass() && GetLinkObjectClass()->InheritsFromNamed("TKyDataObject"))
        label = LinkedObject->GetLabelIdentifier();
      return label;
    }
    case KyFieldTypeSLName: return main ? main->Name : std::string();
    case KyFieldTypeSLShown: return KyBooleanToYesNo(main && main->Shown);
    case KyFieldTypeSelectableInEditMode: return KyBooleanToYesNo(main && main->SelectableInEditMode);
    case KyFieldTypeSOImmobile: return KyBooleanToYesNo(GetImmobilized());
    case KyFieldTypeSONoPan: return KyBooleanToYesNo(StayOnScreen);
    case KyFieldTypeSONoZoom: return KyBooleanToYesNo(FixedZoom);
    case KyFieldTypeSOPrefix: return WideToUTF8(GetPrefix());
    case KyFieldTypeShapeFileName: return ShapeFileTable ? ShapeFileTable->Name : std::string();
    case KyFieldTypeNumericFieldSuffix:
    case KyFieldTypeSOIncludeSuffix: return KyBooleanToYesNo(GetIncludeSuffix());
    case KyFieldTypeSOAlphaHighlight: return KyBooleanToYesNo(HighlightedByCondition);
    case KyFieldTypeSOLevel: return StackLevelName(StackLevel);
    case KyFieldTypeSOAuxiliaryID: return AuxiliaryID;
    case KyFieldTypeSOTransparency: return KyBooleanToYesNo(GetTransparent());
    // The group's auxiliary ID is the same text by which PutDataText finds the group, so the value
    // can be written to a file and read back.
    case KyFieldTypeSOBelongsToGroup: return GroupOwner ? GroupOwner->AuxiliaryID : std::string();
    case KyFieldTypeSOLinked:
      if (HasValidLink()) return "YES";
      // "NO " carries a trailing blank that makes it as long as "YES"; code that compares this
      // text must allow for it. Supplemental data has no record to be linked to, so it reads as
      // blank instead of unlinked.
      return IsSupplementalDataLink() ? std::string() : std::string("NO ");
    default: return {};
  }
}

// Sets valid on every path. It is false for fields that have text but no number, for fields the
// class does not offer and for values that cannot be worked out at present; the returned 0 then
// means nothing.
long double TScreenObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                      bool& valid) const {
  if (!IsBaseCatalogueField(*this, fieldType)) return TBasicPoint::SGGetValue(fieldType, location, mode, valid);
  valid = false;
  const TCatalogueField* f = FindCatalogueField(fieldType);
  if (!f || !CatalogueOffers(ScreenClass(), *f, location)) return 0;
  valid = true;
  const TScreenLayer* main = GetLayer(0);
  // A format value that cannot be read counts as 0, and valid stays true.
  auto kindInteger = [&](int kind) -> long double {
    std::int32_t v = 0;
    return GetFormatInteger(kind, v) ? v : 0;
  };
  switch (fieldType) {
    case KyFieldTypeSOX:
    case KyFieldTypeSOY: {
      // With geographic coordinates on, the stored map position is converted, and X answers the
      // longitude and Y the latitude. Both are needed for the conversion whichever was asked for.
      // A position that cannot be converted gives an invalid value instead of raw map units.
      if (GeographicOn(Window)) {
        double lat = 0, lon = 0;
        if (!MapXYToLatLon(lat, lon, Window->MapProjection, X, Y)) {
          valid = false;
          return 0;
        }
        return fieldType == KyFieldTypeSOX ? lon : lat;
      }
      return fieldType == KyFieldTypeSOX ? X : Y;
    }
    case KyFieldTypeSOZoomHigh:
      // Stored as a factor and shown as a percentage: 1.5 reads as 150. Location 1 is the object's
      // own limit and location 0 that of its main layer, where a missing layer gives a valid 0.
      if (location == 1) return MaxZoom * 100;
      return main ? main->HighZoom * 100 : 0;
    case KyFieldTypeSOZoomLow:
      if (location == 1) return MinZoom * 100;
      return main ? main->LowZoom * 100 : 0;
    case KyFieldTypeSONumAnchored: return CountAnchored();
    case KyFieldTypeSOThickness: return Thickness;
    case KyFieldTypeSOSize:
    case KyFieldTypeSOWidth: {
      double v = 0;
      if (!GetFormatDouble(fieldType == KyFieldTypeSOSize ? KyFormatSize : KyFormatWidth, v)) valid = false;
      return v;
    }
    case KyFieldTypeSOColor: return location == 1 ? SecondColor : GetColor();
    case KyFieldTypeSOFillColor: return kindInteger(KyFormatFillColor);
    case KyFieldTypeSOOrientation: return kindInteger(KyFormatOrientation);
    case KyFieldTypeSOStyle: return GetShapeStyle();
    case KyFieldTypeTextObjectRotationAngle: return GetTextRotation();
    case KyFieldTypeNumericFieldDigits: return GetFieldDigits();
    case KyFieldTypeNumericFieldDigitsROD: return GetFieldDecimals();
    case KyFieldTypeSOFontSize: {
      const std::int32_t size = GetTextSize();
      // A size of zero or less counts as having no font size, which SGGetFieldText likewise shows
      // as blank.
      valid = size > 0;
      return valid ? size : 0;
    }
    case KyFieldTypeFontColor: return GetFontColor();
    case KyFieldTypeShapeFileRecordNumber: return ShapeFileRecordNumber;
    case KyFieldTypeSODashed: return PenStyle;
    case KyFieldTypeSOSameLevelDisplayPriority:
      // The list position has a meaning for the user only while the window shows display
      // priorities; otherwise the field is invalid and its text blank.
      valid = Window && Window->ShowDisplayPriority;
      return valid ? ListPosition : 0;
    default:
      valid = false;
      return 0;
  }
}

std::string TScreenObject::GetFieldText(std::uint16_t fieldType, int location, int width, int decimals,
                                        bool& valid) const {
  // The width and decimals are limited before the cast to one byte. A width of 300 becomes 255; a
  // bare cast would wrap it to 44, and -1 would turn into 255 instead of 0.
  std::string text = SGGetField(fieldType, location, static_cast<std::uint8_t>(std::clamp(width, 0, 255)),
                                static_cast<std::uint8_t>(std::clamp(decimals, 0, 255)));
  // Set without looking at the field, so blank text from this method does not mean that the field
  // was refused.
  valid = true;
  return text;
}

// Says whether a user may enter the field, which is separate from what PutDataText accepts: the
// display priority, for instance, is a key field here and can still be set from a file.
int TScreenObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!IsBaseCatalogueField(*this, fieldType)) return TBasicPoint::EnterAuthorityLevel(fieldType, location);
  const TCatalogueField* f = FindCatalogueField(fieldType);
  if (!f || !CatalogueOffers(ScreenClass(), *f, location)) return KyAuthorityNever;
  switch (fieldType) {
    case KyFieldTypeSOX:
    case KyFieldTypeSOY:
    case KyFieldTypeSOAuxiliaryID:
    case KyFieldTypeSOBelongsToGroup:
    case KyFieldTypeShapeFileName:
      return KyAuthorityEditable;
    case KyFieldTypeShapeFileRecordNumber:
    case KyFieldTypeSOSameLevelDisplayPriority:
      return KyAuthorityKeyField;
    case KyFieldTypeSOZoomHigh:
    case KyFieldTypeSOZoomLow:
      // Location 0 shows the zoom limit of the layer, which is not changed through an object, so
      // just the object's own limit at location 1 can be entered.
      return location == 1 ? KyAuthorityEditable : KyAuthorityNever;
    case KyFieldTypeSLShown:
    case KyFieldTypeSelectableInEditMode:
    case KyFieldTypeSOUseFillColor:
    case KyFieldTypeSOSize:
    case KyFieldTypeSOWidth:
    case KyFieldTypeSOFillColor:
      // Poke objects make the size, width and fill colour editable.
      return KyAuthorityNever;
    default:
      // A field tied to a format kind is a format setting and can be edited: thickness can, while
      // the count of anchored objects, which has no kind, cannot. Editable fields without a kind,
      // such as the auxiliary ID, therefore need a case of their own above.
      return KindOf(*f, location) != kNoKind ? KyAuthorityEditable : KyAuthorityNever;
  }
}

bool TScreenObject::AcceptsBlankEntry(std::uint16_t fieldType, int location) const {
  // For the group a blank is a real entry: PutDataText takes it as the order to leave the group.
  if (fieldType == KyFieldTypeSOAnchored || fieldType == KyFieldTypeSOBelongsToGroup) return true;
  return TBasicPoint::AcceptsBlankEntry(fieldType, location);
}

// True for the colour fields whose format kind the object supports. Any location other than 1 is
// treated as the main colour.
bool TScreenObject::GetFieldFlag(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeSOColor:
      return SupportsFormatKind(location == 1 ? KyFormatSecondColor : KyFormatColor);
    case KyFieldTypeSOFillColor: return SupportsFormatKind(KyFormatFillColor);
    case KyFieldTypeFontColor: return SupportsFormatKind(KyFormatFontColor);
    default: return TBasicPoint::GetFieldFlag(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Setting fields from text

namespace {

// Takes the object out of its group into the window's list next to the group (appended
// when the group is not in the list).
void LeaveGroup(TScreenObject& object) {
  TMultiplePokeObject* group = object.GroupOwner;
  TNWin* window = object.Window;
  if (!group || !window) return;
  // The object leaves the group before it enters the window's list, so it is not held by both at
  // once.
  group->RemoveMember(&object, true);
  if (TScreenLListRec* link = window->Objects().FindRecord(group))
    window->Objects().InsertAfter(&object, link);
  else
    window->Objects().Add(&object, false);
}

}  // namespace

// False means the text was refused or the field cannot be set. True does not prove a change:
// number fields generally accept text that is no number and keep their old value, so that one bad
// cell does not stop a whole record.
bool TScreenObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  // A change through files, scripts and grids cannot be undone.
  if (Window) Window->ClearUndo();
  if (!IsBaseCatalogueField(*this, fieldType))
    return TBasicPoint::PutDataText(fieldType, value, extraText, location);
  const TCatalogueField* f = FindCatalogueField(fieldType);
  if (!f || !CatalogueOffers(ScreenClass(), *f, location)) return false;
  // Used for names and yes/no texts; the number fields pass the untrimmed value to their parsers.
  const std::string trimmed = TrimCopy(value);
  switch (fieldType) {
    case KyFieldTypeSOX:
    case KyFieldTypeSOY: {
      if (Window && Window->AutomaticAnchoring) Window->RebuildAnchoredLists();
      double x = X;
      double y = Y;
      if (GeographicOn(Window)) {
        double lat = 0, lon = 0;
        // Only one of the two coordinates is given, so the current position is converted to get
        // the other, the new one is put in its place and the pair is converted back. Text that is
        // no number keeps the current coordinate. If either conversion fails, nothing has moved
        // yet.
        if (!MapXYToLatLon(lat, lon, Window->MapProjection, X, Y)) return false;
        if (fieldType == KyFieldTypeSOX)
          lon = DotOrLocaleStrToRealDef(value, lon);
        else
          lat = DotOrLocaleStrToRealDef(value, lat);
        if (!LatLonToMapXY(x, y, Window->MapProjection, lat, lon)) return false;
      } else if (fieldType == KyFieldTypeSOX) {
        x = DotOrLocaleStrToRealDef(value, X);
      } else {
        y = DotOrLocaleStrToRealDef(value, Y);
      }
      MoveTo(false, false, x, y);
      return true;
    }
    case KyFieldTypeSOZoomHigh:
    case KyFieldTypeSOZoomLow: {
      // The limit at location 0 belongs to the layer. The text is accepted and dropped, so a file
      // that carries this field can still be read.
      if (location != 1) return true;
      double& bound = fieldType == KyFieldTypeSOZoomHigh ? MaxZoom : MinZoom;
      bool ok = false;
      // Entered as a percentage and stored as a factor, the reverse of SGGetValue: 150 becomes
      // 1.5.
      const double v = DotOrLocaleStrToRealCheck(value, ok, 0);
      // A text that is no number keeps the value exactly.
      if (ok) bound = v / 100;
      return true;
    }
    case KyFieldTypeSOAnchored: {
      const bool on = TextToBoolean(trimmed);
      ChangeAnchored(on);
      return true;
    }
    case KyFieldTypeSOThickness:
      // The limits are those of the 16-bit field. An entry of 40000 is stored as 32767; without
      // the clamp the cast would turn it into -25536.
      Thickness = static_cast<std::int16_t>(std::clamp(ShortStrToIntDef(value, Thickness), -32768, 32767));
      return true;
    case KyFieldTypeSOColor: {
      // With -1 as the default, text that is no number and a negative colour take the same path:
      // the present colour stays and the entry still counts as accepted.
      const std::int32_t colour = ShortStrToIntDef(value, -1);
      if (colour >= 0) (location == 1 ? SecondColor : Color) = colour;
      return true;
    }
    case KyFieldTypeSOFontSize:
      SetTextSize(ShortStrToIntDef(value, GetTextSize()));
      return true;
    case KyFieldTypeFontColor:
      FontColor = ShortStrToIntDef(value, FontColor);
      SetTextFontColor(FontColor);
      return true;
    case KyFieldTypeFontName: {
      if (trimmed.empty()) return false;
      // A font that is not installed is refused and the present font stays.
      if (!IsInstalledFont(trimmed)) return false;
      SetTextFontName(trimmed);
      return true;
    }
    case KyFieldTypeFontStyles: {
      std::uint8_t style = 0;
      std::string text = AsciiUpperText(value);
      std::size_t start = 0;
      // Cuts the text at the commas, with the end of the text standing in for a last comma. "Bold,
      // Italic" has 12 characters: the comma at 4 yields BOLD, the next search stops at 12 and
      // yields ITALIC, and start becomes 13, which ends the loop. Unknown words are skipped, and
      // empty text gives one empty part and no style.
      while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = TrimCopy(std::string_view(text).substr(start, comma - start));
        if (part == "BOLD") style |= KyFontBold;
        if (part == "ITALIC") style |= KyFontItalic;
        if (part == "UNDERLINE") style |= KyFontUnderline;
        if (part == "STRIKEOUT") style |= KyFontStrikeout;
        start = comma + 1;
      }
      // The list replaces the whole style and does not add to it: all four styles are named in the
      // second argument, so one that the text leaves out is turned off.
      SetTextFontStyle(style, KyFontBold | KyFontItalic | KyFontUnderline | KyFontStrikeout);
      return true;
    }
    case KyFieldTypeSLName: {
      if (!Window || trimmed.empty()) return false;
      TScreenLayer* layer = Window->Layers().FindLayerByName(trimmed);
      // An unknown layer name is not an error: a plain layer of that name is added to the window,
      // and a misspelt name therefore creates a new layer.
      if (!layer) layer = Window->Layers().Add(TScreenLayer::NewPlain(trimmed, Window));
      SetLayer(0, layer);
      return true;
    }
    case KyFieldTypeSONoPan:
      StayOnScreen = TextToBoolean(trimmed);
      return true;
    case KyFieldTypeSONoZoom:
      // Stored as written: the window's zoom does not become the fixed value.
      FixedZoom = TextToBoolean(trimmed);
      return true;
    case KyFieldTypeSOImmobile:
      SetImmobilized(TextToBoolean(trimmed));
      return true;
    case KyFieldTypeShapeFileRecordNumber:
      ShapeFileRecordNumber = ShortStrToIntDef(value, ShapeFileRecordNumber);
      return true;
    case KyFieldTypeShapeFileName:
      // Blank text takes the table away, and so does an object without a window. Any other name is
      // looked up in the window's tables and added when it is new.
      ShapeFileTable = Window && !trimmed.empty() ? Window->FindOrAddDBaseTable(trimmed) : nullptr;
      return true;
    case KyFieldTypeSOSameLevelDisplayPriority:
      // Unlike the number fields around it, this one does not keep its old value: text that is no
      // number stores -1.
      ListPosition = ShortStrToIntDef(value, -1);
      return true;
    case KyFieldTypeSODashed:
      // Limited to one byte before the cast, so 300 becomes 255 and not 44.
      PenStyle = static_cast<std::uint8_t>(std::clamp(ShortStrToIntDef(value, PenStyle), 0, 255));
      return true;
    case KyFieldTypeSOLevel: {
      // Three letters are enough and letter case does not matter, so "Middle" and "mid" both
      // select the middle level. Background and base differ only in the third letter, so a shorter
      // comparison would mix them up. Other text keeps the present level.
      const std::string head = AsciiUpperText(trimmed).substr(0, 3);
      if (head == "TOP") StackLevel = KyStackLevelTop;
      else if (head == "MID") StackLevel = KyStackLevelMiddle;
      else if (head == "BAC") StackLevel = KyStackLevelBackground;
      else if (head == "BAS") StackLevel = KyStackLevelBase;
      return true;
    }
    case KyFieldTypeSOAuxiliaryID: {
      if (trimmed.empty()) return false;
      // The key is put together as the object's identifier would read with the new ID. If another
      // object of the window already has it, the change is refused; finding this object itself is
      // no conflict, so setting the same ID again succeeds. Without a window there is nothing to
      // compare with.
      const std::string key = GetKeyTextBase() + " '" + trimmed + "'";
      for (const TScreenObject* other : Window ? Window->FindObjectsByIdentifier(key)
                                               : std::vector<TScreenObject*>{})
        if (other != this) return false;
      // The index files objects by a key that contains the ID. The old entry must go while the
      // object still has the old ID, and the new one is made after the change; in any other order
      // a stale entry would remain under the old key.
      if (Window) Window->UnindexObjectKey(this);
      AuxiliaryID = trimmed;
      if (Window) Window->IndexObjectKey(this);
      return true;
    }
    case KyFieldTypeSOBelongsToGroup: {
      if (!Window) return false;
      if (trimmed.empty()) {
        // Reports success for an object that is in no group too, as LeaveGroup then does nothing.
        LeaveGroup(*this);
        return true;
      }
      TMultiplePokeObject* group = Window->FindGroupObject(trimmed);
      // Naming a group that does not exist creates it, at this object's position and on its layer.
      // The ID is set before the group enters the list, so it is never listed unnamed, and the
      // group is put right behind the object when that is in the window's list.
      if (!group) {
        // Asked before the new group is added, so the group is entered by hand only into an index
        // that was already there.
        const bool hadIndex = Window->HasKeyIndex();
        auto made = std::make_unique<TMultiplePokeObject>(Window, Mode, X, Y);
        made->AuxiliaryID = trimmed;
        made->SetLayer(0, GetLayer(0));
        group = made.get();
        if (TScreenLListRec* link = Window->Objects().FindRecord(this))
          Window->Objects().InsertAfter(made.release(), link);
        else
          Window->Objects().Add(made.release(), false);
        if (hadIndex) Window->IndexObjectKey(group);
        if (TNWinDataModel* model = Window->GetDisplayModel()) model->AddGroupToLookup(group);
      }
      // Checked before anything is detached, so that repeating the present group changes nothing.
      // A group cannot be made a member of itself.
      if (group == GroupOwner) return true;
      if (group == this) return false;
      TMultiplePokeObject* former = GroupOwner;
      // Noted before the object is moved about. It decides later whether the object has to be
      // taken out of the window's list, or put into it if no group will hold it.
      const bool listed = Window->Objects().FindRecord(this) != nullptr;
      // The former group has to let go first, so that two groups do not hold the object at the
      // same time.
      if (former) former->RemoveMember(this, true);
      if (!group->AddMember(this, true)) {
        // Refused (it would make a cycle): the object goes back where it was.
        if (former && former->AddMember(this, true)) return false;
        if (!listed) Window->Objects().Add(this, false);
        return false;
      }
      // The new group now holds the object, so it leaves the window's selection and list;
      // otherwise it would be present both on its own and as a member. An object that came from
      // another group was not listed and needs no removal.
      if (listed) {
        Window->Selection().Remove(this, true);
        Window->Objects().Remove(this, false);
      }
      FlagStack = group->FlagStack;
      group->SetPokeRegion();
      Window->Modified = true;
      return true;
    }
    default:
      return false;
  }
}

// False means the field cannot be toggled for this object. No case here asks for confirmation, so
// ask is cleared, while the captions still get their defaults for the caller.
bool TScreenObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                           std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (!IsBaseCatalogueField(*this, fieldType))
    return TBasicPoint::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  switch (fieldType) {
    case KyFieldTypeSOAnchored: {
      if (!SupportsFormatKind(KyFormatAnchored)) return false;
      // Both force flags together serve as a question: true says that the field can be toggled,
      // and nothing is changed.
      if (forceOn && forceOff) return true;
      if (Window) Window->ClearUndo();
      const bool on = KyToggledBoolean(IsAnchored(), forceOn, forceOff);
      ChangeAnchored(on);
      return true;
    }
    case KyFieldTypeSOImmobile:
      if (!SupportsFormatKind(KyFormatImmobilized)) return false;
      SetImmobilized(KyToggledBoolean(GetImmobilized(), forceOn, forceOff));
      return true;
    case KyFieldTypeSONoPan:
      if (!SupportsFormatKind(KyFormatStayOnScreen)) return false;
      StayOnScreen = KyToggledBoolean(StayOnScreen, forceOn, forceOff);
      return true;
    case KyFieldTypeSONoZoom:
      if (!SupportsFormatKind(KyFormatFixedZoom)) return false;
      FixedZoom = KyToggledBoolean(FixedZoom, forceOn, forceOff);
      return true;
    case KyFieldTypeSOLevel:
      if (!SupportsFormatKind(KyFormatStackLevel)) return false;
      // Moves on to the next level each time; the force flags have no influence, as a level has
      // more than two states.
      StackLevel = static_cast<std::int16_t>(NextStackLevel(StackLevel));
      return true;
    default:
      return false;
  }
}

// Returns -1 with the reason for the first obstacle found, so an object hidden for several causes
// reports just one. If none applies, the base class decides.
int TScreenObject::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                 std::string& reason) const {
  reason.clear();
  if (StackLevel < KyStackLevelBase) {
    reason = "Object is not visible because of the Oneline Options Display Detail setting";
    return -1;
  }
  if (!IsLayerVisible()) {
    reason = "Object is not visible because the screen layer is not visible";
    return -1;
  }
  // The link matters only outside edit mode, and then only while the window hides unlinked
  // objects. An object without a window, or with supplemental data, passes this test.
  if (Window && !Window->IsEditMode() && !HasValidLink() && !IsSupplementalDataLink() &&
      !Window->ShowUnlinkedObjects) {
    reason = "Object is not visible because unlinked objects are set to be invisible";
    return -1;
  }
  return TBasicPoint::CheckValidity(mode, fieldType, location, reason);
}

// ---------------------------------------------------------------------------------------
// Links, models and filters

IKyObjectDataModel* TScreenObject::GetDataModel() const {
  return Window ? Window->GetCaseModel() : nullptr;
}

// Decides who has to meet the filter. An advanced filter for screen objects, or one without a
// class, is applied to this object by the base class. Filters for other classes, and filters that
// are plain objects, are handed to the linked record, and an object without a link then fails.
bool TScreenObject::MeetsFilter(const TKyObject* filter, bool flag) const {
  const auto* advanced = dynamic_cast<const IKyAdvancedFilter*>(filter);
  if (advanced) {
    const TKyObjectClass* cls = advanced->FilterObjectClass();
    if (!cls || cls->InheritsFrom(TScreenObject::StaticClass()))
      return TBasicPoint::MeetsFilter(filter, flag);
    return LinkedObject && LinkedObject->MeetsFilter(filter, flag);
  }
  if (!filter) return TBasicPoint::MeetsFilter(filter, flag);
  // An object used as a filter is met by itself, without asking the link.
  if (filter == this) return true;
  return LinkedObject && LinkedObject->MeetsFilter(filter, flag);
}

bool TScreenObject::MeetsAreaZoneFilter() const {
  // An object without a link passes here, unlike in MeetsFilter, so drawing elements that belong
  // to no record are not hidden by an area or zone filter.
  return LinkedObject ? LinkedObject->MeetsAreaZoneFilter() : true;
}

std::u16string TScreenObject::GetFieldAvailForLinkObjectClass(std::uint16_t fieldType, int location) const {
  // Uses the link class of this object, not the one in its class description, because the two can
  // differ.
  return ScreenClass().FieldCaptionForLink(GetLinkObjectClass(), fieldType, location, GetDataModel());
}

bool TScreenObject::GetListOfFieldTypeBusLocsAllowed(TSGFieldList& list) const {
  return ScreenClass().GetListOfFieldTypeBusLocsAllowed(list, GetDataModel());
}

// Searches backwards from a caption to its field by asking the linked class for the caption of
// each type and location. Types are tried in ascending order and the first equal caption wins.
// When nothing matches, the two outputs are left untouched.
bool TScreenObject::FindFieldListValueForLinkObjectClass(const std::u16string& caption,
                                                         std::uint16_t& fieldType, int& location) const {
  const TKyObjectClass* link = GetLinkObjectClass();
  if (!link) return false;
  for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
    int highest = 0;
    // The bound is filled in by the call inside the loop: location 0 is always tried, and its
    // answer says how far to go on.
    for (int loc = 0; loc <= highest; ++loc) {
      if (link->SGGetFieldAvail(static_cast<std::uint16_t>(ft), loc, highest, GetDataModel()) == caption) {
        fieldType = static_cast<std::uint16_t>(ft);
        location = loc;
        return true;
      }
      // A cap for fields that report very many locations; locations above 1000 are not searched.
      if (loc >= 1000) break;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Auxiliary IDs

std::string TScreenObject::GetKeyTextBase() const { return GetIdentifierTextDroppingExtraKeys(1); }

void TScreenObject::MakeAuxiliaryIDUnique() {
  if (!Window) return;
  // Taken while the object still has its present ID, since this is the text that another object
  // may share.
  const std::string identifier = GetIdentifierText();
  if (Window->HasKeyIndex()) {
    const std::vector<TScreenObject*> same = Window->FindObjectsByIdentifier(identifier);
    const bool shared = std::any_of(same.begin(), same.end(), [this](const TScreenObject* o) { return o != this; });
    // Removed before the ID changes, because the entry is filed under the key with the old ID. The
    // object is entered again below even when the ID stayed the same.
    Window->UnindexObjectKey(this);
    if (shared) {
      const std::string base = GetKeyTextBase();
      // Numbering starts at 2 and takes the first free number: if the base text with '2' is
      // already in use and with '3' is not, the ID becomes 3. Freed numbers are therefore used
      // again.
      for (int n = 2;; ++n) {
        const std::string id = std::to_string(n);
        if (Window->FindObjectsByIdentifier(base + " '" + id + "'").empty()) {
          AuxiliaryID = id;
          break;
        }
      }
    }
    Window->IndexObjectKey(this);
    return;
  }
  // Without the index: when another object has the identifier, the objects of the same
  // record, sorted, and the last integer ID among them + 1.
  const std::vector<TScreenObject*> duplicates = Window->FindObjectsByIdentifier(identifier);
  // The object may find itself in the list, which is no conflict. Without another holder of the
  // identifier the ID is kept.
  if (std::none_of(duplicates.begin(), duplicates.end(), [this](const TScreenObject* o) { return o != this; }))
    return;
  const std::string base = AsciiUpperText(TrimCopy(GetKeyTextBase()));
  std::vector<TScreenObject*> same;
  auto collect = [&](TScreenObject* o) {
    // Compared trimmed and without regard to letter case, so different spellings of the same key
    // count as one record.
    if (o != this && AsciiUpperText(TrimCopy(o->GetKeyTextBase())) == base) same.push_back(o);
  };
  Window->Objects().ForEach([&](TScreenObject* o) {
    collect(o);
    // The window's list holds a group as one entry, so its members have to be gathered separately;
    // without this, IDs used inside groups would be overlooked.
    if (auto* group = dynamic_cast<TMultiplePokeObject*>(o)) {
      std::vector<TScreenObject*> members;
      group->CollectMembers(nullptr, members, 0);
      for (TScreenObject* m : members) collect(m);
    }
  });
  if (same.empty()) return;
  std::sort(same.begin(), same.end(), [](const TScreenObject* a, const TScreenObject* b) {
    return AsciiUpperText(a->GetIdentifierText()) < AsciiUpperText(b->GetIdentifierText());
  });
  for (auto it = same.rbegin(); it != same.rend(); ++it)
    if (std::optional<std::int32_t> n = WholeTextToInt(TrimCopy((*it)->AuxiliaryID))) {
      // Widened to 64 bits before adding, so an ID of 2147483647 gives 2147483648 and does not
      // overflow.
      AuxiliaryID = std::to_string(static_cast<std::int64_t>(*n) + 1);
      return;
    }
}

// The list must be sorted and hold trimmed upper-case IDs, as it is searched by halving and
// compared by letter. With base "Bus" and "BUS_1" in the list, 1 is taken, so the object gets
// "Bus_2" and "BUS_2" joins the list. The window's key index is not touched here.
void TScreenObject::AssignAuxiliaryID(const std::string& base, std::vector<std::string>& sortedIds) {
  for (int n = 1;; ++n) {
    const std::string id = base + "_" + std::to_string(n);
    const std::string key = AsciiUpperText(TrimCopy(id));
    const auto it = std::lower_bound(sortedIds.begin(), sortedIds.end(), key);
    if (it != sortedIds.end() && *it == key) continue;
    AuxiliaryID = id;
    // Inserted at the place the search found, which keeps the list sorted for the next object in
    // the same run.
    sortedIds.insert(it, key);
    return;
  }
}

// ---------------------------------------------------------------------------------------
// Shapefile records

void TScreenObject::DescribeShapeFileRecord(std::vector<std::string>& lines, std::int32_t& recordNumber,
                                            std::string& fileName) const {
  // Both outputs are set before the checks, so the caller has a defined record number and file
  // name even when only messages come back. Lines are added to whatever the caller's list already
  // holds.
  recordNumber = ShapeFileRecordNumber;
  fileName.clear();
  if (!ShapeFileTable) {
    lines.emplace_back("No shape file information is available.");
    return;
  }
  fileName = ShapeFileTable->Name;
  const std::string found = FindOnOnelineBrowsingPath(fileName, "DBF");
  // Collects the faults instead of stopping at the first, so a missing file and a bad record
  // number are both reported in one go.
  bool problem = false;
  if (found.empty()) {
    lines.push_back("Cannot find shape file: " + fileName);
    lines.emplace_back("Click the Edit Oneline Browsing Path button to edit search path for the file.");
    problem = true;
  }
  if (recordNumber <= 0) {
    lines.push_back(std::to_string(recordNumber) +
                    " is not a valid Record Number.  Record Number must be greater than 0.");
    problem = true;
  }
  if (problem) return;
  // The stored name is replaced by the path found only when both checks passed; after a problem
  // the caller still sees the name as stored.
  fileName = found;
  const TOnelineDBaseReader& reader = OnelineDBaseReader();
  // The reader is a replaceable function that may not be set. A missing reader and a failed read
  // lead to the same message.
  if (!reader || !reader(found, recordNumber, lines))
    lines.push_back("Unable to read shape file information for " + found);
}

}  // namespace ky
