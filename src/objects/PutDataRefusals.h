// Applying a record's values with the refusals noted: what a file reader needs to report the
// values an object would not take.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TKyObject;
class TSGFieldList;

// TKyObject::PutDataFromLists, which it runs; with Refused, the positions (in Values) of the
// fields that could be entered and refused their value are added to it.
bool KyPutDataFromListsNotingRefusals(TKyObject& object, const TSGFieldList& list,
                                      const std::vector<std::string>& values,
                                      const std::vector<std::string>* extraTexts, int minimumLevel,
                                      bool allowKeyFields, const std::vector<int>* order,
                                      std::vector<int>* refused);

}  // namespace ky
