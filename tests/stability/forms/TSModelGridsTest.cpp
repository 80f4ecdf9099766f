// The grids of the case's dynamic model records over the shared nine-bus pair: their columns,
// the family grids' rows and commands, and the load grids' stale check.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/run/TSLoadModelEditing.h"

namespace ky {
namespace ts_model_grids_test {

class TSModelGridsTest : public test::Case9RunFixture {};

TEST_F(TSModelGridsTest, ATypeNotFullySupportedShowsItsSupportFirst) {
  const std::vector<const TTSModelClass*> types = ListTSModelClasses();
  const auto notFull = std::find_if(types.begin(), types.end(), [](const TTSModelClass* c) {
    return !c->FullySupported() && c->ModelType() != "Generic";
  });
  const auto full = std::find_if(types.begin(), types.end(), [](const TTSModelClass* c) { return c->FullySupported(); });
  ASSERT_NE(notFull, types.end());
  ASSERT_NE(full, types.end());
  for (const auto& [cls, first] : {std::pair{*notFull, true}, std::pair{*full, false}}) {
    TTSStringGridJustOneModelType grid(&Ps, *cls);
    grid.AfterConstruction();
    grid.RefreshDisplay();
    ASSERT_GT(grid.ColCount(), 1) << cls->ModelType();
    EXPECT_EQ(grid.FieldTypeOfColumn(1) == tsfield::FullSupport, first) << cls->ModelType();
    for (int col = 1; col < grid.ColCount(); ++col) {
      EXPECT_NE(grid.FieldTypeOfColumn(col), 505) << cls->ModelType();
      EXPECT_NE(grid.FieldTypeOfColumn(col), 436) << cls->ModelType();
    }
  }
}

TEST_F(TSModelGridsTest, TheMachineFamilyGridListsDeletesAndOpensTheGenerators) {
  const TTSModelClass& machines = TSGenFamilyBaseClass(TTSGenModelFamily::Machine);
  std::unique_ptr<TTransientStabilityStringGrid> grid = MakeTSFamilyGrid(&Ps, machines);
  ASSERT_NE(grid, nullptr);
  grid->AfterConstruction();
  grid->RefreshDisplay();
  int records = 0;
  for (TGen* gen : Ps.Gens()) records += gen->TSModels().Machines.GetCount();
  ASSERT_GT(records, 0);
  EXPECT_EQ(grid->RecordCount(), records);
  EXPECT_EQ(grid->GetTSClass(), &machines);
  grid->LocalMenu();  // built on first use, with the grid's options
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}) {
    const TKyMenuItem* item = grid->MenuItem(key);
    EXPECT_TRUE(item != nullptr && item->Visible) << key;
  }
  // Show Dialog: the generator dialog on the record's generator and the family.
  int slot = -2;
  const TTSModelClass* family = nullptr;
  auto& dialog = TTSGenModelsStringGrid::GenDialog();
  const auto former = dialog;
  dialog = [&](TPowerSystem&, int s, const TTSModelClass& f) {
    slot = s;
    family = &f;
  };
  grid->SetCurrentCell(1, 2);
  auto* record = dynamic_cast<TTSGenericObject*>(grid->GetRecord(2));
  ASSERT_NE(record, nullptr);
  auto* gen = dynamic_cast<TGen*>(record->GetOwner());
  ASSERT_NE(gen, nullptr);
  grid->DoShowDialog();
  EXPECT_EQ(slot, Ps.GetGenIndex(gen));
  EXPECT_EQ(family, &machines);
  // Insert: without a generator.
  grid->DoInsert();
  EXPECT_EQ(slot, -1);
  dialog = former;
  // Delete: the record leaves its generator, and the change is told.
  int told = 0;
  grid->ModelsChanged = [&told] { ++told; };
  const int before = gen->TSModels().Machines.GetCount();
  EXPECT_TRUE(grid->DeleteRecord(record));
  EXPECT_EQ(gen->TSModels().Machines.GetCount(), before - 1);
  EXPECT_EQ(told, 1);
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), records - 1);
}

TEST_F(TSModelGridsTest, ARelayMadeAnywhereMakesTheRelayGridsStale) {
  std::unique_ptr<TTransientStabilityStringGrid> made =
      MakeTSFamilyGrid(&Ps, TSLoadFamilyBaseClass(TTSLoadModelKind::Relay));
  auto* relays = dynamic_cast<TTSLoadModelStringGrid*>(made.get());
  ASSERT_NE(relays, nullptr);
  relays->AfterConstruction();
  relays->RefreshDisplay();
  const int before = relays->RecordCount();
  EXPECT_FALSE(relays->DataIsStale());
  TTSGenericObject* target = nullptr;
  ASSERT_EQ(TSInsertLoadModel(Ps, Ps.GetBus(5), TTSLoadModelKind::Relay, "LVSH", target), TTSInsertOutcome::Added);
  EXPECT_TRUE(relays->DataIsStale());
  // The next fill reloads by itself.
  relays->RefreshData();
  EXPECT_FALSE(relays->DataIsStale());
  EXPECT_EQ(relays->RecordCount(), before + 1);
  // Delete takes it from its owner's list.
  EXPECT_TRUE(relays->DeleteRecord(target));
  EXPECT_EQ(TSLoadModelListOf(Ps, Ps.GetBus(5), TTSLoadModelKind::Relay)->GetCount(), 0);
  EXPECT_TRUE(relays->DataIsStale());
  relays->RefreshData();
  EXPECT_EQ(relays->RecordCount(), before);
}

}  // namespace ts_model_grids_test
}  // namespace ky
