// The violations of one monitored element over all contingencies. Only what the bus needs
// so far: the list exists with its owner and tells its count; the violation records
// themselves and their stream form come with the contingency analysis.
#pragma once

namespace ky {

class TKyObject;

class TContingencyObjectViolList {
 public:
  explicit TContingencyObjectViolList(TKyObject* owner) : owner_(owner) {}

  TKyObject* Owner() const { return owner_; }
  int Count() const { return 0; }

 private:
  TKyObject* owner_;
};

}  // namespace ky
