// The two ranking indices of a solved contingency, over the closed branches whose limit set
// is not disabled: the sum of (flow / limit)^2 and the sum of (flow / MVA base)^2 times the
// reactance, in branch list order, each term added in single precision.
//
// The case's contingency violation list walks the same branches in the same order and reads
// the same stored flows: while a TContingencyRankScope of the case stands, its first build
// in contingency analysis adds the terms as it goes, and the solved contingency reads them
// there instead of walking every branch once more.
#pragma once

namespace ky {

class TPowerSystem;
class TTRLine;

struct TContingencyRankSums {
  float Index0 = 0;
  float Index1 = 0;
};

// Adds the branch's terms (nothing for an open branch, a negative limit group or a disabled
// set). Base is the display MVA base.
void AddContingencyRankTerms(const TPowerSystem& ps, TTRLine& branch, bool dc, double base,
                             TContingencyRankSums& sums);

class TContingencyRankScope {
 public:
  explicit TContingencyRankScope(const TPowerSystem& ps);
  ~TContingencyRankScope();
  TContingencyRankScope(const TContingencyRankScope&) = delete;
  TContingencyRankScope& operator=(const TContingencyRankScope&) = delete;
  // Whether a violation list built the sums (else they are to be walked for).
  bool Summed() const { return summed_; }
  const TContingencyRankSums& Sums() const { return sums_; }

  // The scope the violation list of the case is to add to on this thread: null when none
  // stands for it or one build already added. Taking it marks it summed.
  static TContingencyRankScope* Take(const TPowerSystem& ps);
  TContingencyRankSums& SumsToAdd() { return sums_; }

 private:
  const TPowerSystem& ps_;
  TContingencyRankSums sums_;
  bool summed_ = false;
  TContingencyRankScope* previous_;
};

}  // namespace ky
