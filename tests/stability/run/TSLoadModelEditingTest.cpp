// The load model lists' change stamps as a stale check: records made or freed anywhere move
// the family's stamp on, and a list remembered before is stale at any other value, also
// once the 16-bit stamp has wrapped.
#include "stability/run/TSLoadModelEditing.h"

#include <gtest/gtest.h>

#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "stability/records/LoadModels.h"
#include "stability/records/RelayModels.h"
#include "stability/run/Case9RunFixture.h"

namespace ky {
namespace ts_load_model_editing_test {

class TSLoadModelEditing : public test::Case9RunFixture {
 protected:
  TBusLoad& FirstLoad() {
    for (TBus* bus : Ps.Buses())
      if (!bus->Loads().empty()) return *bus->Loads().front();
    throw std::logic_error("no load");
  }
  // Moves the family's stamp on until it reads Value (each record made and freed: 2).
  void StampTo(TTSLoadModelKind kind, std::uint16_t value) {
    const TTSModelClass& cls =
        kind == TTSLoadModelKind::Relay ? TDLSHLoadRelayModel::StaticClass() : TCLODLoadCharacteristicModel::StaticClass();
    while (static_cast<std::uint16_t>(value - TSLoadModelChangeStamp(kind)) >= 2)
      cls.Create(&Ps, true, &FirstLoad()).reset();
    if (TSLoadModelChangeStamp(kind) != value) {
      // One step left: a record made stays until the next one.
      held_.push_back(cls.Create(&Ps, true, &FirstLoad()));
    }
    ASSERT_EQ(TSLoadModelChangeStamp(kind), value);
  }
  std::vector<std::unique_ptr<TTSGenericObject>> held_;
};

TEST_F(TSLoadModelEditing, AListIsStaleAtAnyOtherStampAlsoAfterTheWrap) {
  for (TTSLoadModelKind kind : {TTSLoadModelKind::Characteristic, TTSLoadModelKind::Relay}) {
    SCOPED_TRACE(static_cast<int>(kind));
    StampTo(kind, 65535);
    const std::uint16_t filled = TSLoadModelChangeStamp(kind);
    EXPECT_FALSE(TSLoadModelsChangedSince(kind, filled));
    // A relay made by, say, an auxiliary file load: the stamp wraps to 0, still stale.
    TTSGenericObject* made = nullptr;
    ASSERT_EQ(TSInsertLoadModel(Ps, &FirstLoad(), kind, kind == TTSLoadModelKind::Relay ? "LVSH" : "CIM5", made),
              TTSInsertOutcome::Added);
    EXPECT_EQ(TSLoadModelChangeStamp(kind), 0);
    EXPECT_TRUE(TSLoadModelsChangedSince(kind, filled));
    held_.clear();
  }
}

}  // namespace ts_load_model_editing_test
}  // namespace ky
