#include "case/ProposedGenChange.h"

#include <memory>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"

namespace ky {
namespace {

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<const TPowerSystem*, std::unique_ptr<TProposedGenChange>>& Table() {
  static std::unordered_map<const TPowerSystem*, std::unique_ptr<TProposedGenChange>> table;
  return table;
}

}  // namespace

void TProposedGenChange::Prepare(const TPowerSystem& ps) {
  index_.clear();
  const std::vector<TGen*>& gens = ps.Gens();
  values_.assign(gens.size(), 0.0F);
  for (std::size_t i = 0; i < gens.size(); ++i) index_[gens[i]] = static_cast<int>(i) + 1;
}

int TProposedGenChange::ProposedIndex(const TGen* gen) const {
  const auto it = index_.find(gen);
  return it == index_.end() ? 0 : it->second;
}

double TProposedGenChange::Get(const TGen* gen) const {
  const int i = ProposedIndex(gen);
  return i == 0 ? 0.0 : values_[static_cast<std::size_t>(i - 1)];
}

void TProposedGenChange::Add(const TGen* gen, double change) {
  const int i = ProposedIndex(gen);
  if (i == 0) return;
  float& value = values_[static_cast<std::size_t>(i - 1)];
  value = static_cast<float>(value + change);
}

void TProposedGenChange::Zero() { values_.assign(values_.size(), 0.0F); }

TProposedGenChange& PrepareProposedGenChange(const TPowerSystem& ps) {
  const std::lock_guard<std::mutex> guard(TableLock());
  std::unique_ptr<TProposedGenChange>& slot = Table()[&ps];
  if (!slot) slot = std::make_unique<TProposedGenChange>();
  slot->Prepare(ps);
  return *slot;
}

TProposedGenChange* FindProposedGenChange(const TPowerSystem& ps) {
  const std::lock_guard<std::mutex> guard(TableLock());
  const auto it = Table().find(&ps);
  return it == Table().end() ? nullptr : it->second.get();
}

double ProposedGenChangeOf(const TGen& gen) {
  const TPowerSystem* ps = gen.GetCase();
  const TProposedGenChange* proposed = ps ? FindProposedGenChange(*ps) : nullptr;
  return proposed ? proposed->Get(&gen) : 0.0;
}

void ProposedGenChangeCaseDestroyed(const TPowerSystem* ps) {
  const std::lock_guard<std::mutex> guard(TableLock());
  Table().erase(ps);
}

}  // namespace ky
