// The window extras of the native case file: the lists that belong with the diagrams but
// are kept in the case file (block 510), in this order: the advanced filters (a window's
// own when a window is given, else the program's whole list), the program's display object
// conditions that are not select-by-criteria sets, and from version 140 a place for
// shapefile export descriptions (always empty: they, like the select-by-criteria sets,
// have a block of their own; a file that holds some here is refused).
//
// A condition is stored as its name, its two switches and one entry per set type (the
// object type name, its switches, the object type and name of its advanced filter, and its
// restriction list of fields).
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class IKyLogSink;
class IKyObjectDataModel;
class TKyGenericDataModel;
class TKyStream;
class TNWin;

bool WriteOnelineWindowExtras(TKyStream& stream, int version, const TNWin* window, std::string& errorText);
// Reads the extras: the conditions replace those of the same name in the program's list,
// only when the whole block reads (the filters are read past: the program's filter list
// has its own block). Model resolves the object types the conditions' filters name.
bool ReadOnelineWindowExtras(TKyStream& stream, int version, TKyGenericDataModel* model,
                             std::string& errorText);
// Bit 0: the filter list has entries; bit 1: the condition list; bit 2: the shapefile
// export descriptions.
std::uint16_t GetOnelineExtrasFlags();

// Fills block 510 of the native case file (start-up; later calls do nothing).
void RegisterOnelineCaseFileBlock();

}  // namespace ky
