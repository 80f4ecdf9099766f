// Ordered schedules: (key, value) pairs in ascending key order, equal keys in the order
// they were added; the time schedules of the older text formats and of bus groups.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TChgLL {
 public:
  struct TElement {
    float Key = 0;
    float Value = 0;
  };
  // Set by readers when the stored pair count is negative (its meaning is theirs).
  bool Flag = false;

  // Inserts after the last element whose key is not greater; answers the element's index.
  int Add(float value, float key);
  // The flag and copies of the source's pairs appended in its order.
  void Assign(const TChgLL& source);
  const std::vector<TElement>& Elements() const { return elements_; }

 private:
  std::vector<TElement> elements_;
};

}  // namespace ky
