// Cross-compound units: pairs of generator IDs (typically the high- and low-pressure units
// "H" and "L" at one bus) that model one turbine as two generators. The program keeps one
// list of pairs, stored in the settings store as the value "CROSS_COMPOUND_IDS" of the
// program's "Environment" key (read and written there with the other options as well); the
// case merges each pair into one generator on request.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyRegistry;

class TCrossCompoundID {
 public:
  // The first characters of the trimmed texts, the one of the smaller text (compared whole,
  // by character codes) first.
  TCrossCompoundID(std::string_view a, std::string_view b);
  char First() const { return first_; }
  char Second() const { return second_; }
  // "H & L".
  std::string Text() const;

 private:
  char first_ = ' ';
  char second_ = ' ';
};

class TCrossCompoundIDList {
 public:
  // Empty when either trimmed text is empty; else the pair's text form.
  static std::string PairText(std::string_view a, std::string_view b);
  int Count() const { return static_cast<int>(items_.size()); }
  // Null at or beyond the count.
  const TCrossCompoundID* GetItem(int index) const;
  const TCrossCompoundID* FindByText(std::string_view pairText) const;
  // PairText := the pair's text; -1 when a pair of that text is held, else the new pair's
  // index (nothing is added for empty texts: -1 with an empty PairText).
  int AddPair(std::string_view a, std::string_view b, std::string& pairText);
  bool DeleteByText(std::string_view pairText);
  // The pairs whose first character is the trimmed ID (a one-character ID); empty when none.
  std::vector<const TCrossCompoundID*> PairsStartingWith(std::string_view generatorID) const;
  void Clear() { items_.clear(); }

  // The stored text: for each pair its first character, "_", its second character and "&",
  // the whole ended by "@". Reading ignores what does not form a pair.
  std::string StoredText() const;
  void ReadStoredText(std::string_view text);
  // The value "CROSS_COMPOUND_IDS" of the program's "Environment" key.
  void LoadFromSettings(const TKyRegistry& registry);
  bool SaveToSettings(TKyRegistry& registry) const;

 private:
  std::vector<std::unique_ptr<TCrossCompoundID>> items_;
};

// The program's one list (made on first use).
TCrossCompoundIDList& CrossCompoundIDs();

}  // namespace ky
