// Export format descriptions in auxiliary files: each description is a record of its
// family's type ("AuxFileExportFormatData", "AuxFileExportFormatDisplay", "KMLExportFormat")
// with its name, total digits and decimal places, and a SUBDATA block "DataBlock" of one line
// per block:
//
//   <SUBDATA DataBlock>
//   Gen "SELECTED" "BusNum, GenID, GenMW:0:8:4" "ReactiveCapability"
//   </SUBDATA>
//
// naming the block's object type (its class name without the leading "T"), which of its
// objects (empty: all; "SELECTED"; "AREAZONE": the area/zone filter; any other text: the
// advanced filter of that name), its fields (variable names, each optionally followed by
// ":location", ":width" and ":decimals") and, when it writes any, the SUBDATA block types
// written with each object (separated by commas).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "objects/ExportFormats.h"

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TKyObjectClass;

// The reader and writer of the "DataBlock" block for the three families, registered once
// (the auxiliary reader and writer register it before their first use).
void RegisterExportFormatSubDataHandlers();

// The block's filter as it is written: "", "SELECTED", "AREAZONE" or the filter's name.
std::string ExportBlockFilterText(const TDataBlockDescription& block);
// The field list as it is written, and read back (names of no field are returned in Unknown).
std::string ExportBlockFieldsText(const TSGFieldList& fields);
TSGFieldList ExportBlockFieldsFromText(std::string_view text, std::vector<std::string>* unknown);
// The SUBDATA types as they are written, and read back against the types the block's object
// type offers (names of none are returned in Unknown).
std::string ExportBlockSubDataText(const std::vector<const TKyObjectClass*>& subData);
std::vector<const TKyObjectClass*> ExportBlockSubDataFromText(const TKyObjectClass& cls, std::string_view text,
                                                              std::vector<std::string>* unknown);

// "Create Format for Complete Case": the description's blocks become one per object type a
// whole-model auxiliary file holds, each of all objects with every field the type describes
// and every SUBDATA type it offers.
void FillExportFormatForCompleteCase(TAuxFileExportFormatData& format, const TKyGenericDataModel& model);

// Writes the descriptions (all of one family, the type Cls) as one DATA section of an
// auxiliary file, asking Overwrite/Append/Cancel for an existing file. False with the reason,
// or with an empty error text when cancelled.
bool WriteExportFormatsAuxFile(const std::string& fileName, TKyGenericDataModel& model,
                               const std::vector<TAuxFileExportFormatData*>& formats,
                               const TKyObjectClass& cls, std::string& errorText);

}  // namespace ky
