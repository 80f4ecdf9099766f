// Timed value changes and ordered schedules (see TimedValueChange.h).
#include "network/events/TimedValueChange.h"

namespace ky {

void TTimedValueChange::Init(std::int32_t target, TTimedValueChange* next, std::int32_t kind,
                             long double startTime, long double endTime, long double startValue,
                             long double endValue, std::int32_t further) {
  Target = target;
  Next = next;
  Kind = kind;
  StartTime = startTime;
  EndTime = endTime;
  StartValue = startValue;
  EndValue = endValue;
  Further = further;
}

long double TTimedValueChange::ValueAt(long double t) const {
  if (t < StartTime) return StartValue;
  if (t > EndTime) return EndValue;
  // Both times equal t here; returning now avoids dividing zero by zero below.
  if (StartTime == EndTime) return StartValue;
  // From 100 at time 10 to 200 at time 20, time 15 gives 100 + 0.5 * 100 = 150.
  return StartValue + (t - StartTime) / (EndTime - StartTime) * (EndValue - StartValue);
}

void FreeTimedValueChanges(TTimedValueChange*& head) {
  while (head) {
    // The link must be read before the record that holds it is freed.
    TTimedValueChange* next = head->Next;
    delete head;
    head = next;
  }
}

TTimedValueChange* CopyTimedValueChanges(const TTimedValueChange* head) {
  TTimedValueChange* first = nullptr;
  // tail is the address of the pointer to fill next, first the head and then each copy's Next, so
  // the order is kept and the first record needs no special case.
  TTimedValueChange** tail = &first;
  for (const TTimedValueChange* c = head; c; c = c->Next) {
    auto* copy = new TTimedValueChange(*c);
    // The record copy brought the source's link along; cleared, the new chain ends here and does
    // not run on into the source.
    copy->Next = nullptr;
    *tail = copy;
    tail = &copy->Next;
  }
  return first;
}

int TChgLL::Add(float value, float key) {
  std::size_t at = 0;
  while (at < elements_.size() && elements_[at].Key <= key) ++at;
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), TElement{key, value});
  return static_cast<int>(at);
}

void TChgLL::Assign(const TChgLL& source) {
  Flag = source.Flag;
  elements_.insert(elements_.end(), source.elements_.begin(), source.elements_.end());
}

}  // namespace ky
