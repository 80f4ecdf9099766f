// Field types of display objects (numbers of the field-type table; variable names in the
// comments are what files and scripts use).
#pragma once

#include <cstdint>

#include "objects/CustomFieldDescriptions.h"  // KyFieldTypeObjectType (469)
#include "objects/KyObject.h"

namespace ky {

// Gives names to the 16-bit numbers that identify the fields of display objects, for use wherever
// a field is addressed by type. A number alone may not name a single value: some types hold
// several, told apart by a location, so both parts are needed to address one of them. The numbers
// act as keys, so changing one makes its name address a different field. They are neither
// consecutive nor in strict order, so check a new number against the whole list.
inline constexpr std::uint16_t KyFieldTypeBGNum = 38;
inline constexpr std::uint16_t KyFieldTypeSOClass = 222;       // SOClass
// A second name for the same number, not a second field: the two compare equal and cannot both be
// case labels in one switch.
inline constexpr std::uint16_t KyFieldTypeSOType = KyFieldTypeSOClass;
inline constexpr std::uint16_t KyFieldTypeSOX = 223;           // SOX
inline constexpr std::uint16_t KyFieldTypeSOY = 224;           // SOY
// Location 0 and location 1 are separate values of this one type, so code that handles only
// location 0 misses the other.
inline constexpr std::uint16_t KyFieldTypeSOZoomHigh = 225;    // SOZoomHigh (locations 0-1)
inline constexpr std::uint16_t KyFieldTypeSOZoomLow = 226;     // SOZoomLow (locations 0-1)
inline constexpr std::uint16_t KyFieldTypeSOZoomCond = 227;    // SOZoomCond
inline constexpr std::uint16_t KyFieldTypeSOAnchored = 228;    // SOAnchored
inline constexpr std::uint16_t KyFieldTypeSONumAnchored = 229; // SONumAnchored
inline constexpr std::uint16_t KyFieldTypeSOThickness = 230;   // SOThickness
inline constexpr std::uint16_t KyFieldTypeSOSize = 231;        // SOSize
inline constexpr std::uint16_t KyFieldTypeSOWidth = 232;       // SOWidth
inline constexpr std::uint16_t KyFieldTypeSOID1 = 233;         // SOID1
inline constexpr std::uint16_t KyFieldTypeSOID2 = 234;         // SOID2
inline constexpr std::uint16_t KyFieldTypeSOIDString = 235;    // SOIDString
// The numbers jump from 235 to 484 here, and 487 does not occur in this list, so the SO fields
// cannot be tested as one numeric range.
inline constexpr std::uint16_t KyFieldTypeSOOrientation = 484; // SOOrientation
inline constexpr std::uint16_t KyFieldTypeSOColor = 485;       // SOColor (0 colour, 1 second)
inline constexpr std::uint16_t KyFieldTypeSOFillColor = 486;   // SOFillColor
inline constexpr std::uint16_t KyFieldTypeSOFontSize = 488;    // SOFontSize
inline constexpr std::uint16_t KyFieldTypeSOData = 489;
inline constexpr std::uint16_t KyFieldTypeSOUseFillColor = 544; // SOUseFillColor
inline constexpr std::uint16_t KyFieldTypeMainOneLineFile = 620;
inline constexpr std::uint16_t KyFieldTypeFontName = 795;
inline constexpr std::uint16_t KyFieldTypeFontStyles = 796;
inline constexpr std::uint16_t KyFieldTypeFontColor = 797;
inline constexpr std::uint16_t KyFieldTypeSLName = 1186;
inline constexpr std::uint16_t KyFieldTypeSLShown = 1187;
inline constexpr std::uint16_t KyFieldTypeSOImmobile = 1224;
inline constexpr std::uint16_t KyFieldTypeSONoPan = 1270;
inline constexpr std::uint16_t KyFieldTypeSONoZoom = 1271;
inline constexpr std::uint16_t KyFieldTypeSOPrefix = 1274;
inline constexpr std::uint16_t KyFieldTypeTextObjectFullText = 1275;
inline constexpr std::uint16_t KyFieldTypeShapeFileRecordNumber = 1442;
inline constexpr std::uint16_t KyFieldTypeSOStyle = 1470;
inline constexpr std::uint16_t KyFieldTypeTextObjectRotationAngle = 1478;
inline constexpr std::uint16_t KyFieldTypeNumericFieldSuffix = 1479;
inline constexpr std::uint16_t KyFieldTypeNumericFieldDigits = 1480;
inline constexpr std::uint16_t KyFieldTypeNumericFieldDigitsROD = 1481;
inline constexpr std::uint16_t KyFieldTypeSOAlphaHighlight = 1487;
inline constexpr std::uint16_t KyFieldTypeSOLevel = 1553;
inline constexpr std::uint16_t KyFieldTypeSOAuxiliaryID = 1686;
inline constexpr std::uint16_t KyFieldTypeSODashed = 1708;
// This number and the next two stand after 1708 although they are smaller, so a search by value
// cannot stop at the first larger entry.
inline constexpr std::uint16_t KyFieldTypeFileName = 1697;
// The location chooses the side, so the four sides share the one number and are read or written
// one by one.
inline constexpr std::uint16_t KyFieldTypeSOCrop = 1706;       // SOCrop (0 left, 1 right, 2 top, 3 bottom)
inline constexpr std::uint16_t KyFieldTypeSOQuality = 1707;    // SOQuality (0 brightness, 1 contrast)
inline constexpr std::uint16_t KyFieldTypeSOTransparency = 1709;
inline constexpr std::uint16_t KyFieldTypeSOIncludeSuffix = 1731;
inline constexpr std::uint16_t KyFieldTypeSelectableInEditMode = 1766;
inline constexpr std::uint16_t KyFieldTypeSOBelongsToGroup = 1787;
inline constexpr std::uint16_t KyFieldTypeSOListObjectsInGroup = 1789;
inline constexpr std::uint16_t KyFieldTypeShapeFileName = 1837;
inline constexpr std::uint16_t KyFieldTypeSOSameLevelDisplayPriority = 2170;
inline constexpr std::uint16_t KyFieldTypeSOLinked = 2954;

}  // namespace ky
