// A case diagram's display objects written as a KML document for a map viewer: one folder
// per kind of object, one placemark per object with its name, an HTML description, its
// record's key and chosen fields as extended data and its position in longitude/latitude,
// and shared styles (a normal and a highlight look per kind and colour). Works on copies:
// neither the diagram's lines nor the blocks' field lists change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/SGFieldList.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TNWin;

// One data block of a KML export description: the display object type, which of its
// objects (the filter kind with its advanced filter, as the filters resolve it) and the
// record fields each placemark lists.
struct TKMLExportBlock {
  const TKyObjectClass* ObjectClass = nullptr;
  std::uint8_t FilterKind = 0;
  const TKyObject* Filter = nullptr;
  TSGFieldList Fields;
};

// The address the icon paths follow (a public map-icon server): a setting of the program
// ("KMLIconServer"), this address until one is stored. A trailing "/" is dropped.
inline constexpr const char* KyKMLDefaultIconServer = "http://maps.google.com";
const std::string& KyKMLIconServer();
void SetKyKMLIconServer(std::string_view address);

// The document's text; false (with the message text) when the window has no map projection
// or is no case diagram.
bool BuildOnelineKML(TNWin& window, const std::vector<TKMLExportBlock>& blocks, int decimals, int digits,
                     std::string& document, std::string& errorText);
// Writes it to the file; the message of a window without a map projection, and no file.
bool ExportOnelineToKML(TNWin& window, const std::vector<TKMLExportBlock>& blocks, int decimals, int digits,
                        const std::string& fileName, std::string& errorText);

}  // namespace ky
