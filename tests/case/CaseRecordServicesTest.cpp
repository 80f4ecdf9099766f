#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/GenTSModels.h"
#include "network/interfaces/Interface.h"

namespace ky {
namespace case_record_services_test {

// A model record of the exciter family (or of the machine family) with a type name.
template <class TFamily>
class TFakeModel : public TFamily {
 public:
  explicit TFakeModel(std::string type) : type_(std::move(type)) {}
  int GetModelId() const override { return 1; }
  std::string GetModelType() const override { return type_; }
  void Rescale(double) override {}
  bool WriteToStream(TKyStream&, int) const override { return true; }

 private:
  std::string type_;
};

TEST(TSModelRecordsTest, CollectedByFamilyAndCleared) {
  TOPFSystem ps("Models");
  TGen* a = test::AddTestGen(ps, test::AddTestBus(ps, 1), "1", 0.5F);
  TGen* b = test::AddTestGen(ps, test::AddTestBus(ps, 2), "1", 0.5F);
  EXPECT_FALSE(ps.HasTSModelRecords());
  a->AddModel(std::make_unique<TFakeModel<TTSGenericExciter>>("EXST1"));
  b->AddModel(std::make_unique<TFakeModel<TTSGenericExciter>>("IEEET1"));
  b->AddModel(std::make_unique<TFakeModel<TTSGenericMachineModel>>("GENROU"));
  b->AddModel(std::make_unique<TFakeModel<TTSGenericMachineModel>>("GENCLS"));
  EXPECT_EQ(ps.GetTSModelListOf(b, TTSGenModelFamily::Machine)->GetCount(), 2);
  EXPECT_EQ(ps.GetTSModelListOf(ps.GetBusByNumber(1), TTSGenModelFamily::Machine), nullptr);
  std::vector<TTSGenericObject*> exciters;
  const TTSGenModelFamily family = TTSGenModelFamily::Exciter;
  ps.GetTSModelRecords(&family, exciters);
  ASSERT_EQ(exciters.size(), 2U);
  EXPECT_EQ(exciters[0]->GetModelType(), "EXST1");
  std::vector<TTSGenericObject*> all;
  ps.GetTSModelRecords(nullptr, all);
  EXPECT_EQ(all.size(), 4U);
  // One active machine model per generator: the first stays active.
  ps.KeepOneActiveTSModelPerGenerator(false);
  EXPECT_TRUE(b->TSModels().Machines.GetItem(0)->GetActive());
  EXPECT_FALSE(b->TSModels().Machines.GetItem(1)->GetActive());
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
  ps.EndClassLoad(TInterface::StaticClass(), nullptr);
  EXPECT_EQ(ps.GetInterfaceByIndex(0)->GetListPosition(), 0);
  EXPECT_EQ(b->GetListPosition(), 1);
  EXPECT_EQ(std::string(ps.GetChooserFormClass()), "TfrmReturnObject");
}

}  // namespace case_record_services_test
}  // namespace ky
