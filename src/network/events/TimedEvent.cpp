// Timed events (see TimedEvent.h).
#include "network/events/TimedEvent.h"

#include <algorithm>
#include <cmath>

#include "network/events/EventKeywords.h"

namespace ky {

// substr shortens its count to what is there, so an empty or one-character ID comes back whole,
// while "ABC" becomes "AB".
std::string TEvent::CutID(std::string_view id) { return std::string(id.substr(0, 2)); }

// The chain argument is the address of the owner's head pointer, not the first event, so that an
// insert before the first event can change the head itself.
TEvent::TEvent(std::uint8_t kind, std::int32_t index, std::int32_t key1, std::int32_t key2,
               std::string_view id, TKyObject* element, long double time, std::uint8_t action,
               float value1, float value2, TEvent** chain, bool insert)
    : Kind(kind), Element(element), Key1(key1), Key2(key2), ID(CutID(id)), Index(index), Time(time),
      Action(action), Value1(value1), Value2(value2) {
  // An event left out of a chain keeps chain_ null, which is what IsChained reports and what makes
  // Unlink do nothing for it.
  if (!insert || !chain) return;
  // Behind the last event whose time is not later: equal times keep their creation order.
  TEvent* before = nullptr;
  // The walk relies on the chain being sorted already. With times 1, 2, 2, 5 a new event at 2
  // stops behind the second 2. Changing Time afterwards does not move a chained event.
  for (TEvent* e = *chain; e && e->Time <= time; e = e->next_) before = e;
  if (before) {
    next_ = before->next_;
    before->next_ = this;
  } else {
    // No event is due at or before this time, or the chain is empty; in the empty case next_
    // becomes null and the event is the whole chain.
    next_ = *chain;
    *chain = this;
  }
  // The address of the head is kept for Unlink, so the head variable must stay where it is for as
  // long as the event is chained.
  chain_ = chain;
}

TEvent::~TEvent() { Unlink(); }

// The chain is singly linked, so taking out an event behind the head needs a walk from the head to
// find its predecessor.
void TEvent::Unlink() {
  if (!chain_) return;
  // Writing through chain_ moves the owner's own head pointer on to the next event.
  if (*chain_ == this) {
    *chain_ = next_;
  } else {
    for (TEvent* e = *chain_; e; e = e->next_)
      if (e->next_ == this) {
        e->next_ = next_;
        break;
      }
  }
  // Clearing both links makes a second Unlink, such as the one in the destructor, return at once.
  next_ = nullptr;
  chain_ = nullptr;
}

// The loop ends because the destructor advances the head, so the argument must be the very pointer
// the events were chained to. With a copy of it the head would not move and the same event would
// be deleted twice.
void FreeEventChain(TEvent*& head) {
  while (head) delete head;  // each unlinks itself from the head
}

TFileEvent::TFileEvent(std::uint8_t kind, std::uint8_t action, long double time,
                       std::string_view fileName, TEvent** chain, bool insert)
    : TEvent(kind, 0, 0, 0, {}, nullptr, time, action, 0, 0, chain, insert),
      FileName(fileName.substr(0, 255)) {}

void TFormEvent::StorePlacement(const TWindowRect& window, int referenceWidth, int referenceHeight) {
  // Without a usable reference size the percentages keep their earlier values, and the divisions
  // below cannot divide by zero.
  if (referenceWidth <= 0 || referenceHeight <= 0) return;
  // The factor 100.0 makes the calculation floating point: a left edge of 192 on a width of 1920
  // is stored as 10 percent.
  LeftPercent = static_cast<float>(window.Left * 100.0 / referenceWidth);
  TopPercent = static_cast<float>(window.Top * 100.0 / referenceHeight);
  WidthPercent = static_cast<float>(window.Width * 100.0 / referenceWidth);
  HeightPercent = static_cast<float>(window.Height * 100.0 / referenceHeight);
}

TWindowRect TFormEvent::ApplyPlacement(const TWindowRect& window, int referenceWidth,
                                       int referenceHeight) const {
  if (KeepPlacement) return window;
  TWindowRect r;
  // lround goes to the nearest pixel with halves away from zero, so 12.5 percent of 1020, which is
  // 127.5, gives 128.
  r.Left = static_cast<int>(std::lround(LeftPercent / 100.0 * referenceWidth));
  r.Top = static_cast<int>(std::lround(TopPercent / 100.0 * referenceHeight));
  r.Width = static_cast<int>(std::lround(WidthPercent / 100.0 * referenceWidth));
  r.Height = std::max(0, static_cast<int>(std::lround(HeightPercent / 100.0 * referenceHeight)));
  return r;
}

// The percentages come ready-made, so StorePlacement is not needed. The fields below belong to
// TFormEvent, and a constructor cannot initialise its base's members in its own initialiser list,
// hence the assignments in the body.
TFormZoomPanEvent::TFormZoomPanEvent(std::uint8_t kind, std::uint8_t action, long double time,
                                     std::string_view formName, float left, float top, float width,
                                     float height, bool keep, std::u16string_view text,
                                     TEvent** chain, bool insert)
    : TFormEvent(kind, 0, 0, 0, {}, nullptr, time, action, 0, 0, chain, insert) {
  FormName = std::string(formName.substr(0, 255));
  LeftPercent = left;
  TopPercent = top;
  WidthPercent = width;
  HeightPercent = height;
  KeepPlacement = keep;
  Text = std::u16string(text);
}

// The text goes to ZoomText and leaves Text empty. The placement percentages stay 0 and
// KeepPlacement stays false.
TFormZoomPanEvent::TFormZoomPanEvent(std::uint8_t kind, std::uint8_t action, long double time,
                                     std::string_view formName, std::int32_t a, std::int32_t b,
                                     std::int32_t c, float value1, float value2, std::string_view text,
                                     TEvent** chain, bool insert)
    : TFormEvent(kind, 0, 0, 0, {}, nullptr, time, action, value1, value2, chain, insert),
      ZoomA(a), ZoomB(b), ZoomC(c), ZoomText(text) {
  FormName = std::string(formName.substr(0, 255));
}

// Kind 1 is the position of "BUS" in the object table, and looking up "INSERT" gives action code
// 25. The bus number travels in Key1. The lookup works at any time, as the tables are compile-time
// constants.
TInsertBusEvent::TInsertBusEvent(long double time, std::int32_t busNumber, std::string_view name,
                                 const std::array<float, 3>& values,
                                 const std::array<std::int16_t, 2>& integers, TEvent** chain, bool insert)
    : TEvent(1, 0, busNumber, 0, {}, nullptr, time, static_cast<std::uint8_t>(FindEventActionKeyword("INSERT")),
             0, 0, chain, insert),
      Name(name), Values(values), Integers(integers) {}

// Kind 5 is "GEN"; Key1 holds the bus number and the base cuts the generator's ID to 2 characters.
TInsertGenEvent::TInsertGenEvent(long double time, std::int32_t busNumber, std::string_view id,
                                 const std::array<float, 9>& values,
                                 const std::array<std::int32_t, 2>& integers, TEvent** chain, bool insert)
    : TEvent(5, 0, busNumber, 0, id, nullptr, time, static_cast<std::uint8_t>(FindEventActionKeyword("INSERT")),
             0, 0, chain, insert),
      Values(values), Integers(integers) {}

// Kind 6 is "BRANCH"; Key1 and Key2 hold the two end buses and the circuit becomes the ID.
TInsertLineEvent::TInsertLineEvent(long double time, std::int32_t fromBus, std::int32_t toBus,
                                   std::string_view circuit, const std::array<float, 8>& values,
                                   TEvent** chain, bool insert)
    : TEvent(6, 0, fromBus, toBus, circuit, nullptr, time,
             static_cast<std::uint8_t>(FindEventActionKeyword("INSERT")), 0, 0, chain, insert),
      Values(values) {}

// "JOIN" is action code 26. The first circuit does not pass through the base constructor, so it is
// cut here to the same 2 characters as an ID.
TJoinLineEvent::TJoinLineEvent(long double time, std::int32_t key1, std::int32_t key2,
                               std::string_view circuit, std::int32_t secondFrom,
                               std::int32_t secondTo, std::string_view secondCircuit,
                               TEvent** chain, bool insert)
    : TEvent(6, 0, key1, key2, secondCircuit, nullptr, time,
             static_cast<std::uint8_t>(FindEventActionKeyword("JOIN")), 0, 0, chain, insert),
      FirstCircuit(CutID(circuit)), SecondFrom(secondFrom), SecondTo(secondTo) {}

}  // namespace ky
