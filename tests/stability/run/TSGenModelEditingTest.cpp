// What a generator's dynamic-model pages compute without a window: the decimals of a shown
// parameter, the per-unit factors of the display base, the support filter of the model type
// chooser, and the activation of the other models.
#include "stability/run/TSGenModelEditing.h"

#include <gtest/gtest.h>

#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSGenericObject.h"
#include "stability/run/Case9RunFixture.h"

namespace ky {
namespace ts_gen_model_editing_test {

TEST(TSGenModelEditing, ParameterDecimalsFollowTheValuesMagnitude) {
  const struct {
    double Value;
    int Decimals;
  } cases[] = {{0, 4},    {150, 4},   {999.9, 4},  {1000, 3},    {-99.9, 4},  {-100, 3},  {-150, 3},
               {9999, 3}, {10000, 2}, {12000, 2},  {-1000, 2},   {99999, 2},  {100000, 1}, {-10000, 1},
               {-15000, 1}};
  for (const auto& c : cases) EXPECT_EQ(TSParameterDecimals(c.Value), c.Decimals) << c.Value;
}

TEST(TSGenModelEditing, TheDisplayBaseFactorsAreOneWhereTheyWouldDivideByZero) {
  const struct {
    int Option;
    double System, Device, Display, Entry;
  } cases[] = {
      {0, 100, 200, 1, 1},    // device base: as stored
      {1, 100, 200, 0.5, 2},  // system base
      {1, 100, 0, 1, 1},      // a generator without an MVA base shows unconverted
      {1, 0, 200, 0, 1},      // a system base of 0 stores as typed instead of dividing by 0
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TSGenDisplayFactor(c.Option, c.System, c.Device), c.Display) << c.Option << " " << c.Device;
    EXPECT_DOUBLE_EQ(TSGenEntryFactor(c.Option, c.System, c.Device), c.Entry) << c.Option << " " << c.System;
  }
  EXPECT_EQ(TSBaseChoiceText(false, 247.5), "PU values shown/entered using device base of 247.5 MVA");
  EXPECT_EQ(TSBaseChoiceText(true, 100), "PU values shown/entered using system base of 100.0 MVA");
}

TEST(TSGenModelEditing, TheSupportFilterListsTheTypesOfTheCheckedFormats) {
  RegisterStabilityRecords();
  const std::uint8_t all = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
  EXPECT_TRUE(TSModelTypesOfGroup(TTSModelClassGroup::Exciter, 0).empty());
  const auto every = TSModelTypesOfGroup(TTSModelClassGroup::Exciter, all);
  ASSERT_FALSE(every.empty());
  for (std::size_t i = 1; i < every.size(); ++i) EXPECT_LT(every[i - 1]->ModelType(), every[i]->ModelType());
  const struct {
    std::uint8_t Filter;
    const char* Name;
  } filters[] = {{KyTSFilterOwn, "own only"}, {KyTSFilterPTI, "PTI"}, {KyTSFilterGE, "GE"}, {KyTSFilterBPA, "BPA"}};
  for (const auto& f : filters) {
    for (const TTSModelClass* cls : every) {
      const bool pti = cls->ModelSupport(KyTSProgramPTI), ge = cls->ModelSupport(KyTSProgramGE),
                 bpa = cls->ModelSupport(KyTSProgramBPA);
      const bool expected = f.Filter == KyTSFilterOwn ? !pti && !ge && !bpa && cls->ModelSupport(KyTSProgramOwn)
                            : f.Filter == KyTSFilterPTI ? pti
                            : f.Filter == KyTSFilterGE  ? ge
                                                        : bpa;
      EXPECT_EQ(TSModelTypePassesFilter(*cls, f.Filter), expected) << f.Name << " " << cls->ModelType();
    }
  }
  EXPECT_EQ(ModelTypeSupportFilter(), KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE);
}

class TSGenModelEditingCase : public test::Case9RunFixture {};

TEST_F(TSGenModelEditingCase, InsertKeepsOneTypePerKindAndOneActiveModelExceptForOtherModels) {
  TGen& gen = *Ps.Gens().front();
  TTSGenericObject* target = nullptr;
  // The generator has an IEEET1: nothing is made, the existing one is the target.
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Exciter, "ieeet1", target), TTSInsertOutcome::Existed);
  EXPECT_EQ(target->ModelType(), "IEEET1");
  EXPECT_NE(TSModelExistsText("IEEET1", gen).find(gen.whoAmI(0, 0)), std::string::npos);
  // A second exciter type comes in not active; the first governor is active.
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Exciter, "SEXS_PTI", target), TTSInsertOutcome::Added);
  EXPECT_FALSE(target->IsActive());
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Governor, "TGOV1", target), TTSInsertOutcome::Added);
  EXPECT_TRUE(target->IsActive());
  const auto governors = TSGenModelEntries(gen, TTSGenModelFamily::Governor);
  ASSERT_EQ(governors.size(), 1U);
  EXPECT_EQ(governors.front().Text, " Active - TGOV1");
  EXPECT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Governor, "NOSUCHTYPE", target), TTSInsertOutcome::Refused);
  // A type is looked up within the kind: a governor's name makes no exciter, and "Generic",
  // which every kind lists, makes the generic record of this kind (not of the last kind
  // that answers to the name).
  const int exciters = gen.TSModels().Exciters.GetCount();
  EXPECT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Exciter, "TGOV1", target), TTSInsertOutcome::Refused);
  EXPECT_EQ(gen.TSModels().Exciters.GetCount(), exciters);
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Exciter, "Generic", target), TTSInsertOutcome::Added);
  EXPECT_TRUE(target->Class().InheritsFrom(TTSGenericExciter::StaticClass()));
  EXPECT_EQ(gen.TSModels().Exciters.GetCount(), exciters + 1);
  // Activating the second exciter deactivates the first; the combo lists the active one first.
  TTSGenericObject* sexs = gen.TSModels().Exciters.FindByModelType("SEXS_PTI");
  TSSetGenModelActive(gen, *sexs, true);
  EXPECT_FALSE(gen.TSModels().Exciters.FindByModelType("IEEET1")->IsActive());
  EXPECT_EQ(TSGenModelEntries(gen, TTSGenModelFamily::Exciter).front().Model, sexs);
  // Two other models are active together, and one made inactive can be made active again.
  TTSGenericObject* comp = nullptr;
  TTSGenericObject* limiter = nullptr;
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Other, "COMP", comp), TTSInsertOutcome::Added);
  ASSERT_EQ(TSInsertGenModel(Ps, gen, TTSGenModelFamily::Other, "MAXEX1", limiter), TTSInsertOutcome::Added);
  EXPECT_TRUE(comp->IsActive());
  EXPECT_TRUE(limiter->IsActive());
  TSSetGenModelActive(gen, *comp, false);
  EXPECT_FALSE(comp->IsActive());
  TSSetGenModelActive(gen, *comp, true);
  EXPECT_TRUE(comp->IsActive());
  EXPECT_TRUE(limiter->IsActive());
  EXPECT_EQ(TSDeleteModelQuestion(*comp), "Delete generator Gen Other Model of type COMP?");
}

}  // namespace ts_gen_model_editing_test
}  // namespace ky
