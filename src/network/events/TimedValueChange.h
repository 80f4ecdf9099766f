// Timed value changes and ordered schedules.
//
// A timed value change moves one value of the case linearly from a start value to an end
// value between two times; the case keeps a chain of them (copied whole with the case) and
// a routine of the simulation applies them. An ordered schedule (TChgLL) keeps (key, value)
// pairs in ascending key order, equal keys in the order they were added.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ky {

struct TTimedValueChange {
  TTimedValueChange* Next = nullptr;
  std::int32_t Target = 0;  // for most kinds the position of the target bus in the bus table
  long double StartTime = 0;
  long double EndTime = 0;
  long double StartValue = 0;
  long double EndValue = 0;
  std::int32_t Kind = 0;
  std::int32_t Further = 0;

  void Init(std::int32_t target, TTimedValueChange* next, std::int32_t kind, long double startTime,
            long double endTime, long double startValue, long double endValue, std::int32_t further);
  // The start value before the start time, the end value after the end time, linear in
  // between (the start value when both times are equal).
  long double ValueAt(long double t) const;
};

// Frees a chain of changes and clears the head.
void FreeTimedValueChanges(TTimedValueChange*& head);
// A copy of the chain, each record whole, the order kept.
TTimedValueChange* CopyTimedValueChanges(const TTimedValueChange* head);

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
