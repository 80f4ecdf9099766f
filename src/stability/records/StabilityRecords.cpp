#include "stability/records/StabilityRecords.h"

#include <string>
#include <vector>

#include "case/TransientModelClasses.h"
#include "foundation/KyStream.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/RelayModels.h"
#include "stability/records/TSEvents.h"

namespace ky {

namespace {

// The machine classes of the object-type registry: every class the case file names by id.
void ListMachineGroup(std::vector<const TKyObjectClass*>& list) {
  for (const int id : {1000, 1005, 1010, 1014, 1015, 1020, 1025, 1030, 1035, 1040, 1060})
    if (const TTSModelClass* cls = MachineModelClassOfId(id)) list.push_back(cls);
}

// A family whose record classes this program does not have yet: each record is skipped
// by its size and logged as an unknown model.
TTSModelReader SkippingReader(const char* family) {
  return [family](TKyStream& stream, int version, int count, TPowerSystem&, TGen&,
                  TTSGenericObjectList&, std::string& errorText) {
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<TTSGenericObject> record;
      if (!ReadFramedModelRecord(
              stream, version, [](int) { return std::unique_ptr<TTSGenericObject>(); },
              [family](int id) { LogUnknownTSModel(family, id); }, record, errorText))
        return false;
    }
    return true;
  };
}

}  // namespace

void RegisterStabilityRecords() {
  static const bool registered = [] {
    SetTSModelReader(TTSGenModelFamily::Machine, ReadMachineModelList);
    SetTSModelReader(TTSGenModelFamily::Exciter, ReadExciterList);
    SetTSModelReader(TTSGenModelFamily::Governor, ReadGovernorList);
    SetTSModelReader(TTSGenModelFamily::Stabilizer, SkippingReader("stabilizer"));
    SetTSModelReader(TTSGenModelFamily::Other, ReadOtherModelList);
    SetTransientModelClassLister(TTSModelClassGroup::Machine, ListMachineGroup);
    SetTransientModelClassLister(TTSModelClassGroup::Exciter, ListExciterGroup);
    SetTransientModelClassLister(TTSModelClassGroup::Governor, ListGovernorGroup);
    SetTransientModelClassLister(TTSModelClassGroup::LoadCharacteristic, ListLoadCharacteristicGroup);
    SetTransientModelClassLister(TTSModelClassGroup::OtherGenerator, ListOtherModelGroup);
    SetTransientModelClassLister(TTSModelClassGroup::DCLine, ListDCLineModelGroup);
    SetTransientModelClassLister(TTSModelClassGroup::LoadRelay, ListLoadRelayGroup);
    RegisterTSEventObjectType();
    return true;
  }();
  (void)registered;
}

}  // namespace ky
