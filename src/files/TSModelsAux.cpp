/*
 * Sorts the given records by model class and writes one DATA section per class, following the
 * group's class order rather than that of the records.
 */
#include "files/TSModelsAux.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"

namespace ky {

bool WriteTSModelsAux(std::ostream& out, TPowerSystem& ps, TTSModelClassGroup group,
                      const std::vector<TKyObject*>& records, std::string& errorText) {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClassesOf(group, classes);
  std::vector<const TKyObjectClass*> done;
  for (const TKyObjectClass* cls : classes) {
    // A class listed twice would otherwise have its records written twice.
    if (cls == nullptr || std::find(done.begin(), done.end(), cls) != done.end()) continue;
    done.push_back(cls);
    std::vector<TKyObject*> ofClass;
    // Classes are compared by address, so a record of a derived class does not match; records
    // outside the group are left out.
    for (TKyObject* r : records)
      if (r != nullptr && &r->Class() == cls) ofClass.push_back(r);
    if (!ofClass.empty() &&
        !TCustomAuxFileData::WriteDataSection(out, ps, errorText, TAuxWriteOptions{}, ofClass, nullptr, *cls))
      return false;
  }
  return static_cast<bool>(out);
}

}  // namespace ky
