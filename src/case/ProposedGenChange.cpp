/*
 * Keeps one float per generator in a vector and finds it through a map from generator pointer to
 * 1-based position. Prepare must run before Add has any effect, and again once the generator table
 * changes, because the map is not updated in between.
 */
#include "case/ProposedGenChange.h"

#include <memory>

#include "case/CaseToolTables.h"
#include "case/PowerSystem.h"
#include "network/buses/Gen.h"

namespace ky {

void TProposedGenChange::Prepare(const TPowerSystem& ps) {
  index_.clear();
  const std::vector<TGen*>& gens = ps.Gens();
  values_.assign(gens.size(), 0.0F);
  // Positions are stored plus one so that 0 can mean "not found": the first generator gets 1 and
  // its value sits at values_[0].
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
  // A change for a generator that was not indexed is dropped silently.
  if (i == 0) return;
  float& value = values_[static_cast<std::size_t>(i - 1)];
  value = static_cast<float>(value + change);
}

// Unlike Prepare, this keeps the index and only resets the values.
void TProposedGenChange::Zero() { values_.assign(values_.size(), 0.0F); }

TProposedGenChange& PrepareProposedGenChange(const TPowerSystem& ps) {
  TCaseToolTables& tables = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(tables.Lock);
  // An existing object is reused, so pointers handed out earlier remain valid but see zeroed
  // entries.
  if (!tables.ProposedGenChange) tables.ProposedGenChange = std::make_unique<TProposedGenChange>();
  tables.ProposedGenChange->Prepare(ps);
  return *tables.ProposedGenChange;
}

TProposedGenChange* FindProposedGenChange(const TPowerSystem& ps) {
  TCaseToolTables& tables = ps.ToolTables();
  const std::lock_guard<std::mutex> guard(tables.Lock);
  return tables.ProposedGenChange.get();
}

double ProposedGenChangeOf(const TGen& gen) {
  const TPowerSystem* ps = gen.GetCase();
  const TProposedGenChange* proposed = ps ? FindProposedGenChange(*ps) : nullptr;
  return proposed ? proposed->Get(&gen) : 0.0;
}


}  // namespace ky
