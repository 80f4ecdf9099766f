/*
 * Files the objects of a screen list under bus numbers and answers searches from those files. Each
 * query first calls Bring, which compares the list's identity, revision and count with those of
 * the last call and then files either everything or just the appended links. TSymbolSearchScope
 * opens the index on a window and closes it again.
 */
#include "oneline/symbols/SymbolSearchIndex.h"

#include "oneline/ScreenObjectList.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky {

void TSymbolSearchIndex::File(TScreenObject* object) {
  if (!object) return;
  if (const auto* holder = dynamic_cast<const TBasicPwrflowObject*>(object); holder && holder->MayContainBuses())
    holders_.push_back(object);
  const auto* poke = dynamic_cast<const TPokeObject*>(object);
  if (!poke) return;
  // At most three keys, each used once, so an object is not listed twice for a bus: device 5 with
  // ends 5 and 7 is filed under 5 and 7.
  std::int32_t keys[3] = {poke->DeviceNumber, 0, 0};
  int count = 1;
  if (const auto* branch = dynamic_cast<const TBranchObject*>(object)) {
    for (const std::int32_t end : {branch->FromBus, branch->ToBus}) {
      bool seen = false;
      for (int k = 0; k < count; ++k) seen = seen || keys[k] == end;
      if (!seen) keys[count++] = end;
    }
  }
  for (int k = 0; k < count; ++k) byBus_[keys[k]].push_back(object);
}

void TSymbolSearchIndex::Bring(const TScreenLList& list) {
  const TScreenLListRec* from = nullptr;
  if (list_ != &list || revision_ != list.Revision()) {
    list_ = &list;
    revision_ = list.Revision();
    byBus_.clear();
    holders_.clear();
    last_ = nullptr;
    count_ = 0;
    from = list.First();
  } else if (count_ != list.Count()) {
    // Only appends keep the revision: the new links follow the last one filed.
    from = last_ ? last_->Next : list.First();
  }
  for (const TScreenLListRec* rec = from; rec; rec = rec->Next) {
    File(rec->Item);
    last_ = rec;
  }
  count_ = list.Count();
}

// The pointer leads into the index itself, so a later query may change or clear what it shows.
const std::vector<TScreenObject*>* TSymbolSearchIndex::SymbolsOfBus(const TScreenLList& list, std::int32_t bus) {
  Bring(list);
  const auto it = byBus_.find(bus);
  return it == byBus_.end() ? nullptr : &it->second;
}

const std::vector<TScreenObject*>& TSymbolSearchIndex::Holders(const TScreenLList& list) {
  Bring(list);
  return holders_;
}

TSymbolSearchScope::TSymbolSearchScope(TKyFormGeneric& window) : window_(window) { window_.OpenSymbolIndex(); }

TSymbolSearchScope::~TSymbolSearchScope() { window_.CloseSymbolIndex(); }

}  // namespace ky
