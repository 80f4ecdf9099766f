/*
 * Keeps the list of visited buses and substations with a cursor in it, and turns an object into a
 * text that can be resolved back to it. Step and the trimming in InsertAt change the entries and
 * CurrentIndex together, because the index is what Back and Ahead count from. The functions that
 * write the texts and ParseNumberInParentheses must agree on the closing "(number)", since Step
 * hands its resolver nothing but the stored text.
 */
#include "oneline/busview/ObjectHistory.h"

#include <algorithm>
#include <charconv>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {

int TObjectHistoryList::IndexOfObject(const TKyObject* object) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Object == object) return static_cast<int>(i);
  return -1;
}

const TKyObject* TObjectHistoryList::CurrentObject() const {
  if (CurrentIndex < 0 || CurrentIndex >= Count()) return nullptr;
  return Object(CurrentIndex);
}

void TObjectHistoryList::InsertAt(int index, std::string text, const TKyObject* object) {
  const int existing = AllowDuplicates ? -1 : IndexOfObject(object);
  if (existing < 0) {
    index = std::clamp(index, 0, Count());
    entries_.insert(entries_.begin() + index, TEntry{std::move(text), object});
    CurrentIndex = index;
  } else {
    // The new entry is built before the old one is erased, and the index is clamped only
    // afterwards because the list is then one shorter.
    TEntry moved{std::move(text), object};
    entries_.erase(entries_.begin() + existing);
    index = std::clamp(index, 0, Count());
    entries_.insert(entries_.begin() + index, std::move(moved));
  }
  if (Count() - 1 - CurrentIndex > KeepAround) entries_.pop_back();
  // Dropping the first entry shifts the rest down by one, so the index follows: 201 becomes 200
  // and still names the same entry.
  if (CurrentIndex > KeepAround) {
    entries_.erase(entries_.begin());
    --CurrentIndex;
  }
}

void TObjectHistoryList::TruncateAfterCurrent() {
  // The max keeps a negative index from turning into a huge unsigned size.
  if (CurrentIndex + 1 < Count()) entries_.resize(static_cast<std::size_t>(std::max(CurrentIndex + 1, 0)));
}

TKyObject* TObjectHistoryList::Step(bool back, int step,
                                    const std::function<TKyObject*(const std::string&)>& resolve) {
  const auto more = [this, back] { return back ? CurrentIndex >= 1 : CurrentIndex < Count() - 1; };
  if (!more()) return nullptr;
  Navigating = true;
  TKyObject* found = nullptr;
  bool first = true;
  while (!found && more()) {
    const int by = first ? step : 1;
    first = false;
    CurrentIndex = back ? std::max(CurrentIndex - by, 0) : std::min(CurrentIndex + by, Count() - 1);
    found = resolve(Text(CurrentIndex));
    if (found) break;
    Delete(CurrentIndex);
    // Going ahead, the deletion has pulled the next entry into this slot, so the index backs up by
    // one. From A in A B C D, ahead by 2 tries C; once C is deleted the index is 1 and the next
    // move lands on D. Going back needs no such correction.
    if (!back) --CurrentIndex;
  }
  CurrentIndex = std::clamp(CurrentIndex, 0, std::max(Count() - 1, 0));
  return found;
}

void TObjectHistoryList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
}

void TObjectHistoryList::Clear() {
  entries_.clear();
  CurrentIndex = 0;
}

int ParseNumberInParentheses(std::string_view text) {
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return 0;
  const std::size_t open = text.rfind('(', close);
  if (open == std::string_view::npos) return 0;
  // The number may be padded and from_chars accepts no leading blanks. "Oak (old) (  12)" gives
  // 12; "(12a)" gives 0 because a character is left over.
  const std::string_view inner = TrimBlankView(text.substr(open + 1, close - open - 1));
  int value = 0;
  const auto [end, error] = std::from_chars(inner.data(), inner.data() + inner.size(), value);
  if (error != std::errc() || end != inner.data() + inner.size()) return 0;
  return value;
}

std::string BuildBusHistoryText(std::string_view name, int number, int width, double kV) {
  std::string text(name);
  if (kV > 0) text += " [" + FormatRealRoundTrip(RoundToSignificantDigits(4, kV)) + " kV]";
  return text + " (" + IntToStrWidth(number, width) + ")";
}

std::string BusHistoryText(const TBus& bus, int width) {
  return BuildBusHistoryText(bus.GetName(), bus.GetBusNum(), width, bus.GetNomVolt());
}

TBus* FindBusFromHistoryText(const TPowerSystem& ps, std::string_view text) {
  return ps.GetBusByNumber(ParseNumberInParentheses(text));
}

TBus* FindBusByText(const TPowerSystem& ps, std::string_view text) {
  const std::string_view trimmed = TrimBlankView(text);
  // Without this a blank text would match the first bus whose name is blank.
  if (trimmed.empty()) return nullptr;
  int number = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  // Digits that are no bus number fall through to the names, so a bus named "1200" can still be
  // found.
  if (error == std::errc() && end == trimmed.data() + trimmed.size())
    if (TBus* bus = ps.GetBusByNumber(number)) return bus;
  for (TBus* bus : ps.Buses())
    if (AsciiSameText(TrimBlankView(bus->GetName()), trimmed)) return bus;
  if (const int inParentheses = ParseNumberInParentheses(trimmed); inParentheses != 0)
    return ps.GetBusByNumber(inParentheses);
  return nullptr;
}

std::string SubstationViewHistoryText(const TKyObject& object, int busNumberWidth) {
  if (const auto* substation = dynamic_cast<const TSubstation*>(&object))
    return "Sub " + BuildBusHistoryText(substation->GetName(), substation->GetNumber(), 0, 0);
  if (const auto* bus = dynamic_cast<const TBus*>(&object)) return "Bus " + BusHistoryText(*bus, busNumberWidth);
  return {};
}

TKyObject* ResolveSubstationViewHistoryText(TPowerSystem& ps, std::string_view text) {
  // Five characters guarantee that substr(4), past the kind and its blank, starts inside the text.
  if (text.size() < 5) return nullptr;
  const std::string_view kind = text.substr(0, 3);
  const int number = ParseNumberInParentheses(text.substr(4));
  if (kind == "Bus") return ps.GetBusByNumber(number);
  if (kind == "Sub") {
    int index = -1;
    return ps.GetSubstationByNumber(number, index);
  }
  return nullptr;
}

}  // namespace ky
