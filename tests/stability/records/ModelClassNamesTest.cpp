// The names a model type is found and sorted by, given beside a description made on first
// read, are the description's own, for every model type of every family.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "case/TransientModelClasses.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/InductionMachineModels.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/RelayModels.h"
#include "stability/records/SVCModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/StabilizerRecords.h"
#include "stability/records/TSGenericObject.h"

namespace ky {
namespace {

// Every model class the program reaches: the groups' lists, every id of every family's
// lookup, and the parents of each.
std::set<const TTSModelClass*> AllModelClasses() {
  RegisterStabilityRecords();
  std::vector<const TKyObjectClass*> found;
  ListTransientModelClasses(found);
  using TLookup = const TTSModelClass* (*)(int);
  for (const TLookup lookup : {&DCLineModelClassOfId, &ExciterClassOfId, &GovernorClassOfId,
                               &InductionMachineModelClassOfId, &LoadCharacteristicClassOfId,
                               &MachineModelClassOfId, &OtherModelClassOfId, &LoadRelayClassOfId,
                               &SVCModelClassOfId, &StabilizerClassOfId})
    for (int id = 0; id < 10000; ++id)
      if (const TTSModelClass* cls = lookup(id)) found.push_back(cls);
  std::set<const TTSModelClass*> all;
  for (const TKyObjectClass* c : found)
    for (; c; c = c->Parent())
      if (const auto* model = dynamic_cast<const TTSModelClass*>(c)) all.insert(model);
  return all;
}

TEST(ModelClassNames, GivenNamesAreTheDescriptions) {
  const std::set<const TTSModelClass*> all = AllModelClasses();
  int exciters = 0, governors = 0;
  for (const TTSModelClass* cls : all) {
    const std::string kind = cls->ModelKindName();
    const std::string type = cls->ModelType();
    const std::string name = cls->objectName();
    EXPECT_EQ(kind, cls->Info().KindName) << cls->ClassName();
    EXPECT_EQ(type, cls->Info().ModelType) << cls->ClassName();
    std::string expected;
    for (const char c : cls->Info().KindName)
      if (c != ' ') expected += c;
    EXPECT_EQ(name, expected + "_" + cls->Info().ModelType) << cls->ClassName();
    exciters += kind == "Exciter";
    governors += kind == "Governor";
  }
  // Every exciter and governor descriptor is among them.
  EXPECT_GE(exciters, 104);
  EXPECT_GE(governors, 58);
}

}  // namespace
}  // namespace ky
