/*
 * Checks two services of a case object: gathering and clearing the stability model records
 * attached to generators, and putting off list numbering while a class of objects is loaded as a
 * batch. Each test builds its own case, so nothing carries over between them. In the first test
 * the order matters, because the records are counted, then deactivated, and cleared last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/GenTSModels.h"
#include "network/TestModelRecords.h"
#include "network/interfaces/Interface.h"

namespace ky {
namespace case_record_services_test {

TEST(TSModelRecordsTest, CollectedByFamilyAndCleared) {
  TOPFSystem ps("Models");
  TGen* a = test::AddTestGen(ps, test::AddTestBus(ps, 1), "1", 0.5F);
  TGen* b = test::AddTestGen(ps, test::AddTestBus(ps, 2), "1", 0.5F);
  EXPECT_FALSE(ps.HasTSModelRecords());
  // Both exciter classes use one C++ type and differ by name, so the records below are told apart
  // by ModelType.
  const TTSModelClass& exst1 = test::TestModelClass<TTSGenericExciter>("EXST1", 2001);
  const TTSModelClass& ieeet1 = test::TestModelClass<TTSGenericExciter>("IEEET1", 2002);
  a->AddModel(exst1.Create(&ps, true, a));
  b->AddModel(ieeet1.Create(&ps, true, b));
  b->AddModel(TGENROUMachineModel::StaticClass().Create(&ps, true, b));
  b->AddModel(TGENCLSMachineModel::StaticClass().Create(&ps, true, b));
  const TTSModelClass& machines = TTSGenericMachineModelClass();
  // The list holds b's GENROU and GENCLS records but not its exciter. An object without such
  // models gives null, not an empty list.
  EXPECT_EQ(ps.GetTSModelListOf(b, machines)->GetCount(), 2);
  EXPECT_EQ(ps.GetTSModelListOf(ps.GetBusByNumber(1), machines), nullptr);
  std::vector<TTSGenericObject*> exciters;
  ps.GetTSModelRecords(TTSGenericExciter::StaticClass(), exciters);
  ASSERT_EQ(exciters.size(), 2U);
  EXPECT_EQ(exciters[0]->ModelType(), "EXST1");
  // Any other class: records of exactly that class.
  std::vector<TTSGenericObject*> rou;
  ps.GetTSModelRecords(TGENROUMachineModel::StaticClass(), rou);
  EXPECT_EQ(rou.size(), 1U);
  // One active machine model per generator: the first stays active.
  ps.KeepOneActiveTSModelPerGenerator(false);
  EXPECT_TRUE(b->TSModels().Machines.GetItem(0)->IsActive());
  EXPECT_FALSE(b->TSModels().Machines.GetItem(1)->IsActive());
  ps.ClearTSModelRecords();
  EXPECT_FALSE(ps.HasTSModelRecords());
}

TEST(ClassBatchTest, InterfacesOfABatchAreNumberedOnceAtItsEnd) {
  TOPFSystem ps("Batch");
  ps.BeginClassLoad(TInterface::StaticClass());
  TInterface* b = ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "B"));
  ps.AddInterface(std::make_unique<TInterface>(&ps, 2, "A"));
  // "A" went in front of "B"; a renumbering now would have given "B" position 1.
  EXPECT_NE(b->GetListPosition(), 1);
  // Positions can be relied on only after this call.
  ps.EndClassLoad(TInterface::StaticClass(), nullptr);
  EXPECT_EQ(ps.GetInterfaceByIndex(0)->GetListPosition(), 0);
  EXPECT_EQ(b->GetListPosition(), 1);
  EXPECT_EQ(std::string(ps.GetChooserFormClass()), "TfrmReturnObject");
}

}  // namespace case_record_services_test
}  // namespace ky
