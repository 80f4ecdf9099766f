// Objects written as an export format description lays them out: one DATA section per block
// (its object type, which of its objects, its fields and the SUBDATA blocks written with
// each), numbers without a format of their own with the description's digits and decimals.
// The case's data descriptions write the case's records, the display descriptions a
// diagram's display objects (the model given).
#pragma once

#include <string>

namespace ky {

class TAuxFileExportFormatData;
class TKyGenericDataModel;

// The auxiliary text of the description's blocks over the model; false with the reason
// ("Cannot find the filter ...") when a block names a filter the model does not have.
bool WriteObjectsUsingExportFormat(TKyGenericDataModel& model, const TAuxFileExportFormatData& format,
                                   std::string& text, std::string& errorText);

}  // namespace ky
