/*
 * Fills the program's registration tables for transient-stability models: a reader for each of
 * five families of generator model blocks and a lister of model classes for each of eight groups.
 * RegisterStabilityRecords has to run before anything reads or lists models through those tables.
 * The machine group has its lister here, built from a fixed list of ids; the other listers come
 * from the headers of their own records.
 */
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
#include "stability/records/StabilizerRecords.h"
#include "stability/records/TSEvents.h"

namespace ky {

namespace {

// The machine classes of the object-type registry: every class the case file names by id.
void ListMachineGroup(std::vector<const TKyObjectClass*>& list) {
  // The SVC ids 1310 to 1350 are listed with the machines, since a compensator sits in a
  // generator's machine model list. An id that gives no class is skipped, so no null enters the
  // list.
  for (const int id : {1000, 1005, 1010, 1014, 1015, 1020, 1025, 1030, 1035, 1040, 1060, 1072, 1073, 1074, 1075, 1076, 1045, 1046, 1047, 1048, 1050, 1090, 1091, 1310, 1315, 1320, 1325, 1330,
                       1340, 1350})
    if (const TTSModelClass* cls = MachineModelClassOfId(id)) list.push_back(cls);
}

}  // namespace

void RegisterStabilityRecords() {
  // The initializer of a function-local static runs on the first call only, and C++ makes
  // concurrent first calls wait for it.
  static const bool registered = [] {
    SetTSModelReader(TTSGenModelFamily::Machine, ReadMachineModelList);
    SetTSModelReader(TTSGenModelFamily::Exciter, ReadExciterList);
    SetTSModelReader(TTSGenModelFamily::Governor, ReadGovernorList);
    SetTSModelReader(TTSGenModelFamily::Stabilizer, ReadStabilizerList);
    SetTSModelReader(TTSGenModelFamily::Other, ReadOtherModelList);
    SetTransientModelClassLister(TTSModelClassGroup::Machine, ListMachineGroup);
    SetTransientModelClassLister(TTSModelClassGroup::Exciter, ListExciterGroup);
    SetTransientModelClassLister(TTSModelClassGroup::Governor, ListGovernorGroup);
    SetTransientModelClassLister(TTSModelClassGroup::LoadCharacteristic, ListLoadCharacteristicGroup);
    SetTransientModelClassLister(TTSModelClassGroup::OtherGenerator, ListOtherModelGroup);
    SetTransientModelClassLister(TTSModelClassGroup::DCLine, ListDCLineModelGroup);
    SetTransientModelClassLister(TTSModelClassGroup::LoadRelay, ListLoadRelayGroup);
    SetTransientModelClassLister(TTSModelClassGroup::Stabilizer, ListStabilizerGroup);
    RegisterTSEventObjectType();
    return true;
  }();
  (void)registered;
}

}  // namespace ky
