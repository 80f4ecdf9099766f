// The generation changes the overload correction tool proposes but has not applied: one
// entry per generator of the case's generator table (per unit MW), kept with the case until
// the tool prepares it again or the case goes (CaseToolTables.h). A generator's proposed index is its 1-based
// position in the generator table when the entries were prepared.
#pragma once

#include <mutex>
#include <unordered_map>
#include <vector>

namespace ky {

class TPowerSystem;
class TGen;

class TProposedGenChange {
 public:
  // Indexes the case's generators and zeroes every entry.
  void Prepare(const TPowerSystem& ps);
  // 1-based; 0 for a generator that was not in the table when prepared.
  int ProposedIndex(const TGen* gen) const;
  double Get(const TGen* gen) const;
  void Add(const TGen* gen, double change);
  void Zero();
  int Count() const { return static_cast<int>(values_.size()); }
  const std::vector<float>& Values() const { return values_; }

 private:
  std::vector<float> values_;
  std::unordered_map<const TGen*, int> index_;
};

// The case's entries, created when missing, indexed and zeroed.
TProposedGenChange& PrepareProposedGenChange(const TPowerSystem& ps);
// The case's entries; null when none were prepared.
TProposedGenChange* FindProposedGenChange(const TPowerSystem& ps);
// The proposed change of the generator (per unit); 0 when none.
double ProposedGenChangeOf(const TGen& gen);

}  // namespace ky
