// The fixed-column BPA cards of the generator-attached governor and stabilizer records as
// data: a card is its type text and the fields it carries from column 17 on, each with the
// parameter it holds. One reader and one writer serve every such card.
//
// Every card starts with its type in columns 1-3, the bus name in 4-11 (left-justified), the
// bus's nominal kV in 12-15 and the generator's ID in 16. A field without a decimal point
// holds its number in units of its implied decimals; a blank field is 0. Cards carry the
// values as stored (the display-base option changes only what grids show); a field marked MW
// holds the value times the generator's MVA base.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TTSGenObject;
class TTSGenericObject;

struct TBPACardField {
  int Start = 0;
  int Width = 0;
  int Decimals = 0;
};

// One field of a card: its columns, the parameter it carries (0: none, written blank; a
// Fixed value is written there instead when it is set) and whether it is in MW.
struct TBPACardUse {
  TBPACardField Field;
  int Parameter = 0;
  bool MW = false;
  bool HasFixed = false;
  double Fixed = 0;
};

struct TBPACard {
  std::string Type;  // columns 1-3, blank-padded
  std::vector<TBPACardUse> Uses;
};

// The uses of Fields: the used ones (Unused false for their 1-based number) carry the
// parameters First, First + 1, ... up to Last, later used fields none; the fields numbered
// in MW are in MW.
std::vector<TBPACardUse> BPASequentialUses(const std::vector<TBPACardField>& fields, int first, int last,
                                           const std::vector<int>& unused = {}, const std::vector<int>& mw = {});

// Reads the card's parameters into the record: false with the reason, and nothing set, when a
// field that carries a parameter holds no number, or when an MW field is given and the
// generator has no MVA base to divide it by.
bool ReadBPACardInto(TTSGenObject& record, const TBPACard& layout, const std::string& card, std::string& errorText);

// Appends the record's cards as lines and answers how many: 0 (nothing appended, the reason
// logged) when the generator's ID does not fit the card's one column or an MW field is to be
// written for a generator without an MVA base.
int WriteBPACardLines(const TTSGenObject& record, const std::vector<TBPACard>& cards, std::vector<std::string>& lines);

}  // namespace ky
