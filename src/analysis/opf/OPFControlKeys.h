// The keys of the OPF controls: stored sensitivities of a post-contingency flow (one value
// per key) are matched through them to the controls of a rebuilt control array, whose order
// and number may differ from those of the array the values were taken on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/lp/LPVariableKey.h"

namespace ky {

class TPowerSystem;

class TKyLPVariableKeyList : public TLPVariableKeyList {
 public:
  // The keys of every variable of Controls that makes one, in their order (empty without).
  TKyLPVariableKeyList(const TPowerSystem* ps, const TLPVariables* controls);
  // The keys of Source (a list read from a file), in its order and with their indices.
  static std::unique_ptr<TKyLPVariableKeyList> CopyOf(const TPowerSystem* ps, const TLPVariableKeyList& source);

  // The description of the control a key names, with the key's kind; empty for an index
  // outside the list (from 0) or a key whose element the case no longer holds.
  std::string KeyDescription(int index) const override;
  bool DescribeKey(int index, std::string& text) const;

  // Each control whose key the list holds takes the value of that key as its row
  // coefficient; the others keep theirs. Values has one entry per key.
  void ApplyValues(TLPVariables& controls, const std::vector<double>& values) const;
  // The sum of each key's value times its control's present value (Amounts, by control
  // position from 1, in place of the present values when given); 0 without values.
  double WeightedSum(const TLPVariables& controls, const std::vector<double>& values,
                     const std::vector<double>* amounts = nullptr) const;

  // The position (from 1) of each key's control among Controls, 0 for a key without one; the
  // sum of each key's value times Amounts at that position (one matching for many sums).
  std::vector<int> Positions(const TLPVariables& controls) const;
  static double WeightedSum(const std::vector<int>& positions, const std::vector<double>& values,
                            const std::vector<double>& amounts);

  // Values listed by the position of the variables the list was made from (as a model
  // lists its coefficients), one per key.
  std::vector<double> ByKey(const std::vector<double>& byPosition) const;
  // Values listed by the keys of From, listed by the keys of To (0 where From lacks one).
  static std::vector<double> Rekey(const TLPVariableKeyList& from, const TLPVariableKeyList& to,
                                   const std::vector<double>& values);
  // Values listed by the keys of Other, listed by this list's keys.
  std::vector<double> Remap(const TKyLPVariableKeyList& other, const std::vector<double>& values) const {
    return Rekey(other, *this, values);
  }
  // Both lists hold the same keys in the same order.
  bool SameKeys(const TKyLPVariableKeyList& other) const;

 private:
  const TPowerSystem* ps_;
};

}  // namespace ky
