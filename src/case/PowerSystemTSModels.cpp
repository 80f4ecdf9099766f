// The transient-stability model records the case's generators keep: their lists by
// family, and the case-wide collection, test and clearing of them.
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Every walk over the families below uses this table: a family left out of it would be neither
// collected, tested nor cleared. Its order is also the order in which one generator's records are
// collected.
constexpr TTSGenModelFamily kFamilies[] = {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer,
                                           TTSGenModelFamily::Other};

}  // namespace

// Gives null when the element is null or not a generator, since the cast then fails.
TTSGenericObjectList* TPowerSystem::GetTSModelListOf(TKyObject* element, TTSGenModelFamily family) {
  auto* gen = dynamic_cast<TGen*>(element);
  return gen ? &gen->TSModels().Of(family) : nullptr;
}

// A null family means all of them. Records are appended by generator, then family, then list
// position; what the list already holds stays.
void TPowerSystem::GetTSModelRecords(const TTSGenModelFamily* family,
                                     std::vector<TTSGenericObject*>& list) {
  for (const TGen* gen : gens_) {
    const TGenTSModelLists* lists = gen->GetTSModels();
    if (!lists) continue;
    for (TTSGenModelFamily f : kFamilies) {
      if (family && *family != f) continue;
      const TTSGenericObjectList& records = lists->Of(f);
      for (int i = 0; i < records.GetCount(); ++i) list.push_back(records.GetItem(i));
    }
  }
}

bool TPowerSystem::HasTSModelRecords() const {
  for (const TGen* gen : gens_)
    if (const TGenTSModelLists* lists = gen->GetTSModels())
      for (TTSGenModelFamily f : kFamilies)
        if (lists->Of(f).GetCount() > 0) return true;
  return false;
}

// Generators without model lists are passed over; for the others the lists are emptied but not
// removed.
void TPowerSystem::ClearTSModelRecords() {
  for (TGen* gen : gens_)
    if (gen->GetTSModels())
      for (TTSGenModelFamily f : kFamilies) gen->TSModels().Of(f).Clear();
}

// Works per family, not per generator as a whole: in each list the first active record stays
// active and later active ones are switched off. Active marks 0,1,1,0,1 become 0,1,0,0,0. A list
// with no active record is left so.
void TPowerSystem::KeepOneActiveTSModelPerGenerator(bool log) {
  for (TGen* gen : gens_) {
    if (!gen->GetTSModels()) continue;
    for (TTSGenModelFamily f : kFamilies) {
      // Records of this family may be active side by side, so they are left alone.
      if (f == TTSGenModelFamily::Other) continue;
      TTSGenericObjectList& records = gen->TSModels().Of(f);
      bool seen = false;
      for (int i = 0; i < records.GetCount(); ++i) {
        TTSGenericObject* record = records.GetItem(i);
        if (!record->GetActive()) continue;
        if (!seen) {
          seen = true;
          continue;
        }
        record->SetActive(false);
        // The flag governs the message only; the record is made inactive either way.
        if (log)
          AddMessageToLog(UTF8ToWide("Generator " + gen->GetDescription(2, false) + ": model " +
                                     record->GetModelType() + " made inactive; only one may be active"),
                          false);
      }
    }
  }
}

}  // namespace ky
