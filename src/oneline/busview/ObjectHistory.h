// Where the user has been in the generated views: a list of texts each with the bus or
// substation it names, a current entry that Back and Ahead move, and the texts by which a
// bus or substation is listed and found again. Entries refer to their object only to tell
// entries apart (never read through); an entry is found again by the number in its text,
// so a history survives its records being made anew as long as the numbers stay.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;

class TObjectHistoryList {
 public:
  struct TEntry {
    std::string Text;
    const TKyObject* Object = nullptr;
  };
  // At most this many entries are kept on either side of the current one.
  static constexpr int KeepAround = 200;

  explicit TObjectHistoryList(bool allowDuplicates) : AllowDuplicates(allowDuplicates) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  const TEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  const std::string& Text(int index) const { return Entry(index).Text; }
  const TKyObject* Object(int index) const { return Entry(index).Object; }
  // The first entry of the object; -1 when none.
  int IndexOfObject(const TKyObject* object) const;
  // The object of the current entry; null when the list is empty.
  const TKyObject* CurrentObject() const;

  // With duplicates allowed, or for an object not yet listed: a new entry at the index,
  // which becomes the current one. Otherwise the object's entry takes the text and moves to
  // the index (the current index stays). Then at most one entry goes at either end: the last
  // when more than KeepAround follow the current one, the first when more than KeepAround
  // precede it.
  void InsertAt(int index, std::string text, const TKyObject* object);
  void Add(std::string text, const TKyObject* object) { InsertAt(Count(), std::move(text), object); }
  void TruncateAfterCurrent();
  // Back (or ahead) by Step entries, then one entry at a time, until an entry resolves to an
  // object; entries that resolve to nothing are deleted on the way. Null when the start or
  // the end was reached first (nothing happens at the first entry going back, or at the last
  // going ahead). Navigating stays set from the first move on; the caller clears it.
  TKyObject* Step(bool back, int step, const std::function<TKyObject*(const std::string&)>& resolve);
  void Delete(int index);
  void Clear();

  bool AllowDuplicates;
  int CurrentIndex = 0;
  // Set while Back or Ahead moves through the list: nothing is recorded meanwhile.
  bool Navigating = false;

 private:
  std::vector<TEntry> entries_;
};

// The integer between the last ")" of the text and the "(" before it (trimmed); 0 when
// there is none or it is no integer.
int ParseNumberInParentheses(std::string_view text);
// The bus name; " [" and the voltage to 4 significant digits "kV]" when it is above 0; then
// " (" and the number right-aligned in Width ")".
std::string BuildBusHistoryText(std::string_view name, int number, int width, double kV);
std::string BusHistoryText(const TBus& bus, int width);
// The bus of the number in the text's last parentheses; null when the case lacks it.
TBus* FindBusFromHistoryText(const TPowerSystem& ps, std::string_view text);
// A bus by the text: its number, its name (without regard to case), or the number in its
// last parentheses; null when none fits.
TBus* FindBusByText(const TPowerSystem& ps, std::string_view text);

// The substation view's texts: "Sub " with the substation's name and number, "Bus " with a
// bus's history text; resolved by the first three characters and the number in the last
// parentheses. Anything else gives null.
std::string SubstationViewHistoryText(const TKyObject& object, int busNumberWidth);
TKyObject* ResolveSubstationViewHistoryText(TPowerSystem& ps, std::string_view text);

}  // namespace ky
