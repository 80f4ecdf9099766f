// The BPA cards of the governor records and the factories that make a record from its cards
// by letter.
//
// Fields (start column, width, implied decimals):
// - G and H card: 17 (6, 1) in MW; 23 to 58 every 5 (5, 3); 63 (6, 5).
// - GW and GS card: 17 and 23 (6, 1) in MW; 29 to 44 every 5 (5, 3); 49 and 55 (6, 1); 61 (6, 5).
// - TA, TB, TC and the TB card of the multi-card forms: field n at 12 + 5n (5, 3) for n up to
//   12, field 13 at 77 (4, 2).
// - TW card: Tw/2 at 32 (5, 3), written after -2 at 22.
// - GL card: 17 (6, 2) in MW; 23 to 58 every 5 (5, 3); 63 and 68 (5, 3).
// - GJ, GK, GI and GI+ cards: fields of their own carrying parameters out of order.
// - GA card: 14 values at 23 to 75 every 4 (4, 2), ending with the last governor-card value.
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/BPACardLayouts.h"
#include "stability/records/GovernorRecords.h"

namespace ky {

namespace {

// A card's type and key (bus name, base kV and ID) fill columns 1 to 16; its fields follow.
constexpr std::size_t kCardKeyEnd = 16;

using TGovernorBPACardsFields = std::vector<TBPACardField>;

// Fields of Count columns wide from Start on, each Width wide.
void GovernorBPAAppend(TGovernorBPACardsFields& fields, int start, int count, int width, int decimals) {
  // The next field starts where the last one ends, so there are no gaps. For the G and H card,
  // start 23 with eight fields of five gives 23, 28 and so on to 58, and the next free column is
  // 63.
  for (int k = 0; k < count; ++k) fields.push_back({start + k * width, width, decimals});
}

// The list is built on the first call and kept, so the reference stays valid for the rest of the
// program. BPACardField and BPACards both use it, which keeps the reported layout the same as the
// one read and written.
const TGovernorBPACardsFields& GovernorBPAGHFields() {
  static const TGovernorBPACardsFields fields = [] {
    TGovernorBPACardsFields f = {{17, 6, 1}};
    GovernorBPAAppend(f, 23, 8, 5, 3);
    f.push_back({63, 6, 5});
    return f;
  }();
  return fields;
}

// Nine fields, which is the 9 in NumberOfGovernorCardFields and the reason the turbine cards of
// the GS models start at parameter 10. GW shares the layout.
const TGovernorBPACardsFields& GovernorBPAGTFields() {
  static const TGovernorBPACardsFields fields = [] {
    TGovernorBPACardsFields f = {{17, 6, 1}, {23, 6, 1}};
    GovernorBPAAppend(f, 29, 4, 5, 3);
    f.insert(f.end(), {{49, 6, 1}, {55, 6, 1}, {61, 6, 5}});
    return f;
  }();
  return fields;
}

// Thirteen fields. The twelve regular ones end at column 76, so the narrower last one fits in 77
// to 80. Models that need fewer skip fields by number through GovernorBPATurbineUnused.
const TGovernorBPACardsFields& GovernorBPATurbineFields() {
  static const TGovernorBPACardsFields fields = [] {
    TGovernorBPACardsFields f;
    GovernorBPAAppend(f, 17, 12, 5, 3);
    f.push_back({77, 4, 2});
    return f;
  }();
  return fields;
}

// Eleven fields, matching the 11 that GovernorBPALast gives for BPA_GLTB. The two numbers must
// change together, since the TB card goes on from there.
const TGovernorBPACardsFields& GovernorBPAGLFields() {
  static const TGovernorBPACardsFields fields = [] {
    TGovernorBPACardsFields f = {{17, 6, 2}};
    GovernorBPAAppend(f, 23, 8, 5, 3);
    f.insert(f.end(), {{63, 5, 3}, {68, 5, 3}});
    return f;
  }();
  return fields;
}

// A card of explicit fields: (start, width, decimals, parameter).
struct TGovernorBPAPlaced {
  int Start, Width, Decimals, Parameter;
};

// Keeps the order of the list and sets just the field and parameter of each use. The TW card
// relies on this when it later picks its second use by index.
std::vector<TBPACardUse> GovernorBPAPlacedUses(const std::vector<TGovernorBPAPlaced>& placed) {
  std::vector<TBPACardUse> uses;
  for (const TGovernorBPAPlaced& p : placed) {
    TBPACardUse u;
    u.Field = {p.Start, p.Width, p.Decimals};
    u.Parameter = p.Parameter;
    uses.push_back(u);
  }
  return uses;
}

// Fields every Width columns from Start carrying parameters First, First + 1, ...
void GovernorBPARun(std::vector<TGovernorBPAPlaced>& placed, int start, int width, int decimals, int first, int count) {
  for (int k = 0; k < count; ++k) placed.push_back({start + k * width, width, decimals, first + k});
}

// Carries parameters 1 to 14, with parameter 1 in the single column 33. The runs then fill columns
// 34 to 79 without a gap. The GA card continues at 15.
std::vector<TBPACardUse> GovernorBPAGJUses() {
  std::vector<TGovernorBPAPlaced> p = {{17, 5, 3, 2}, {22, 6, 4, 3}, {28, 5, 2, 4}, {33, 1, 0, 1}};
  GovernorBPARun(p, 34, 5, 3, 5, 3);
  GovernorBPARun(p, 49, 4, 2, 8, 4);
  GovernorBPARun(p, 65, 5, 3, 12, 3);
  return GovernorBPAPlacedUses(p);
}

// Carries parameters 1 to 15, with 1 and 2 in the single columns 28 and 38. The GA card continues
// at 16.
std::vector<TBPACardUse> GovernorBPAGKUses() {
  std::vector<TGovernorBPAPlaced> p = {{17, 5, 3, 3}, {22, 6, 4, 4}, {28, 1, 0, 1},
                                       {29, 5, 2, 5}, {34, 4, 2, 6}, {38, 1, 0, 2}};
  GovernorBPARun(p, 39, 5, 3, 7, 3);
  GovernorBPARun(p, 54, 4, 2, 10, 4);
  GovernorBPARun(p, 70, 5, 3, 14, 2);
  return GovernorBPAPlacedUses(p);
}

// Carries parameters 1 and 3 to 14; parameter 2 is on the GI+ card. The run of seven ends at
// column 68 and the last two fields start at 70, so column 69 stays empty.
std::vector<TBPACardUse> GovernorBPAGIUses() {
  std::vector<TGovernorBPAPlaced> p = {{17, 5, 3, 3}, {22, 6, 4, 4}, {28, 5, 2, 5}, {33, 1, 0, 1}};
  GovernorBPARun(p, 34, 5, 3, 6, 7);
  GovernorBPARun(p, 70, 5, 3, 13, 2);
  return GovernorBPAPlacedUses(p);
}

// Supplies parameter 2, which the GI card leaves out, and 15 to 23. The GA card of this model then
// starts at 24.
std::vector<TBPACardUse> GovernorBPAGIPlusUses() {
  std::vector<TGovernorBPAPlaced> p = {{17, 1, 0, 2}};
  GovernorBPARun(p, 18, 5, 3, 15, 9);
  return GovernorBPAPlacedUses(p);
}

// The fourteen values end at the parameter given, so the first is thirteen lower: 28 gives 15 to
// 28 for GJ, and 37 gives 24 to 37 for GI.
std::vector<TBPACardUse> GovernorBPAGAUses(int last) {
  std::vector<TGovernorBPAPlaced> p;
  GovernorBPARun(p, 23, 4, 2, last - 13, 14);
  return GovernorBPAPlacedUses(p);
}

// The unused fields of the turbine card of a model.
std::vector<int> GovernorBPATurbineUnused(const std::string& type) {
  // A skipped field uses up no parameter number, so these lists decide which parameter lands in
  // which columns. The last list leaves fields 1, 2, 4, 5, 7, 8 and 13, the seven values BPACards
  // gives the TB card.
  if (type == "BPA_GSTC") return {3, 6, 9, 12, 13};
  if (type == "BPA_GSTA") return {};
  return {3, 6, 9, 10, 11, 12};  // GSTB and the TB card
}

// Searching backwards from position 0 can match at the start only, so this is a prefix test that
// covers GSTA, GSTB and GSTC.
bool GovernorBPAIsGS(const std::string& type) { return type.rfind("BPA_GS", 0) == 0; }

// Gives the last parameter held by the governor cards of a multi-card model, and 0 for other
// models, which callers use as the test for the family. The size matters too: ReadBPACard takes a
// value above the 11 of BPA_GLTB to mean GJ, GK or GI.
int GovernorBPALast(const std::string& type) {
  if (type == "BPA_GLTB") return 11;
  if (type == "BPA_GJGATB") return 28;
  if (type == "BPA_GKGATB") return 29;
  if (type == "BPA_GIGATB") return 37;
  return 0;
}

}  // namespace

int TBPAGenericGovernor::LastGovernorCardParameter() const { return GovernorBPALast(ModelType()); }

// GW writes six fields although its layout has nine, because its seventh parameter goes on the TW
// card.
int TBPAGenericGovernor::NumberOfGovernorCardFields() const {
  const std::string& type = ModelType();
  if (type == "BPA_GWTW") return 6;
  return GovernorBPAIsGS(type) ? 9 : 0;
}

// Fields count from 1. A number out of range, or a model whose governor card has a layout of its
// own such as GL or GJ, gets an empty field.
TBPACardField TBPAGenericGovernor::BPACardField(int field) const {
  const std::string& type = ModelType();
  const bool gt = type == "BPA_GWTW" || GovernorBPAIsGS(type);
  const TGovernorBPACardsFields& fields = gt ? GovernorBPAGTFields() : GovernorBPAGHFields();
  if (type == "BPA_GG" || type == "BPA_GH" || gt)
    if (field >= 1 && field <= static_cast<int>(fields.size())) return fields[static_cast<std::size_t>(field - 1)];
  return {};
}

// The type is tested first because GovernorBPATurbineUnused answers the TB list for any type it
// does not know. Without the test GG, GH and GW would appear to have unused turbine fields.
bool TBPAGenericGovernor::IsTurbineCardFieldUnused(int field) const {
  const std::string& type = ModelType();
  if (type == "BPA_GSTA" || !(GovernorBPAIsGS(type) || GovernorBPALast(type) > 0)) return false;
  for (const int n : GovernorBPATurbineUnused(type))
    if (n == field) return true;
  return false;
}

std::vector<int> TBPAGenericGovernor::UnusedTurbineFields() const {
  std::vector<int> unused;
  for (int field = 1; field <= static_cast<int>(GovernorBPATurbineFields().size()); ++field)
    if (IsTurbineCardFieldUnused(field)) unused.push_back(field);
  return unused;
}

// Lists the model's cards with the governor card first and any turbine card last. The readers and
// writers rely on that order through front() and back(). The flag makes a difference for GW alone:
// its governor card takes six parameters when writing and all of them when reading, and the -2 on
// the TW card is fixed when writing. A type outside the known families gives an empty list.
std::vector<TBPACard> TBPAGenericGovernor::BPACards(bool writing) const {
  const std::string& type = ModelType();
  const int n = ModelClass().NumberOfAllParameters();
  std::vector<TBPACard> cards;
  // The sixth character of the type is the card letter, so BPA_GSTA gives GS. The eighth names the
  // turbine card further down, here TA.
  const std::string governor = "G" + type.substr(5, 1);
  const int last = GovernorBPALast(type);
  if (type == "BPA_GG" || type == "BPA_GH") {
    cards.push_back({governor, BPASequentialUses(GovernorBPAGHFields(), 1, n, {}, {1})});
  } else if (type == "BPA_GWTW" || GovernorBPAIsGS(type)) {
    // GW's seventh value sits in governor-card field 7 until its TW card is read; the card
    // is written with its first six fields.
    const int governorParams = writing ? NumberOfGovernorCardFields() : (type == "BPA_GWTW" ? n : 9);
    cards.push_back({governor, BPASequentialUses(GovernorBPAGTFields(), 1, governorParams, {}, {1, 2})});
    if (type == "BPA_GWTW") {
      // Written with -2 in columns 22-26 (the water column's sign), read for Tw/2 only.
      std::vector<TBPACardUse> tw = GovernorBPAPlacedUses({{17, 5, 3, 0}, {22, 5, 3, 0}, {27, 5, 3, 0}, {32, 5, 3, 7}});
      tw[1].HasFixed = writing;
      tw[1].Fixed = -2;
      cards.push_back({"TW", tw});
    } else {
      cards.push_back({"T" + type.substr(7, 1), BPASequentialUses(GovernorBPATurbineFields(), 10, n, UnusedTurbineFields())});
    }
  } else if (last > 0) {
    if (type == "BPA_GLTB") {
      cards.push_back({governor, BPASequentialUses(GovernorBPAGLFields(), 1, last, {}, {1})});
    } else {
      cards.push_back({governor, type == "BPA_GJGATB" ? GovernorBPAGJUses()
                                                      : (type == "BPA_GKGATB" ? GovernorBPAGKUses() : GovernorBPAGIUses())});
      if (type == "BPA_GIGATB") cards.push_back({"GI+", GovernorBPAGIPlusUses()});
      cards.push_back({"GA", GovernorBPAGAUses(last)});
    }
    // The TB card continues right after the governor cards: parameters 12 to 18 for GL and 29 to
    // 35 for GJ.
    cards.push_back({"TB", BPASequentialUses(GovernorBPATurbineFields(), last + 1, last + 7, UnusedTurbineFields())});
  }
  return cards;
}

namespace {

// The card of the record's layout whose type starts with Prefix; null when it has none.
const TBPACard* GovernorBPACardOf(const std::vector<TBPACard>& cards, const std::string& prefix) {
  // The whole type must be equal, so asking for GI would not find GI+. The pointer returned lies
  // inside the caller's vector and lasts no longer than it.
  for (const TBPACard& c : cards)
    if (c.Type == prefix) return &c;
  return nullptr;
}

}  // namespace

// Reads the single governor card, and for GL the TB card as well. For other models the second card
// is ignored here. A model without cards, or one read through ReadBPACardSet, returns true with
// nothing read.
bool TBPAGenericGovernor::ReadBPACard(const std::string& governorCard, const std::string& secondCard,
                                      std::string& errorText) {
  errorText.clear();
  const std::vector<TBPACard> cards = BPACards(false);
  // GJ, GK and GI read their card set.
  if (cards.empty() || GovernorBPALast(ModelType()) > GovernorBPALast("BPA_GLTB")) return true;
  if (!ReadBPACardInto(*this, cards.front(), governorCard, errorText)) return false;
  if (ModelType() == "BPA_GLTB" && !secondCard.empty()) return ReadBPATurbineCard(secondCard, errorText);
  return true;
}

// The governor card is always read, while an empty text for one of the others skips that card.
// Reading stops at the first failure, and nothing here takes back what earlier cards put in the
// record. Other models return true untouched.
bool TBPAGenericGovernor::ReadBPACardSet(const std::string& governorCard, const std::string& giPlusCard,
                                         const std::string& gaCard, const std::string& tbCard, std::string& errorText) {
  errorText.clear();
  const std::string& type = ModelType();
  if (type != "BPA_GJGATB" && type != "BPA_GKGATB" && type != "BPA_GIGATB") return true;
  const std::vector<TBPACard> cards = BPACards(false);
  if (!ReadBPACardInto(*this, cards.front(), governorCard, errorText)) return false;
  if (const TBPACard* plus = GovernorBPACardOf(cards, "GI+"))
    if (!giPlusCard.empty() && !ReadBPACardInto(*this, *plus, giPlusCard, errorText)) return false;
  // The lookup needs no null test because BPACards gives a GA card to all three types let through
  // above. A type added to that test must have one too.
  if (!gaCard.empty() && !ReadBPACardInto(*this, *GovernorBPACardOf(cards, "GA"), gaCard, errorText)) return false;
  return tbCard.empty() || ReadBPATurbineCard(tbCard, errorText);
}

// False with an empty error text means that the model has no turbine card, as with GG and GH. The
// T test also accepts the TW card, so GW is read here too.
bool TBPAGenericGovernor::ReadBPATurbineCard(const std::string& card, std::string& errorText) {
  errorText.clear();
  const std::vector<TBPACard> cards = BPACards(false);
  if (cards.size() < 2 || cards.back().Type[0] != 'T') return false;
  return ReadBPACardInto(*this, cards.back(), card, errorText);
}

// Returns the text from column 17 on, without type and key, so that WriteBPACards can put the
// governor card's key in front. Empty when there is no turbine card or it does not come out as one
// line.
std::string TBPAGenericGovernor::BPATurbineCardText() const {
  std::vector<TBPACard> cards = BPACards(true);
  if (cards.size() < 2 || cards.back().Type[0] != 'T') return {};
  std::vector<std::string> lines;
  if (WriteBPACardLines(*this, {cards.back()}, lines) != 1) return {};
  return lines.front().substr(kCardKeyEnd);
}

int TBPAGenericGovernor::WriteBPAGovernorCards(std::vector<std::string>& lines) const {
  if (GovernorBPALast(ModelType()) == 0) return 0;
  std::vector<TBPACard> cards = BPACards(true);
  // The TB card is the last of every multi-card model, so this leaves just the governor cards.
  cards.pop_back();
  return WriteBPACardLines(*this, cards, lines);
}

int TBPAGenericGovernor::WriteBPACards(std::vector<std::string>& lines) const {
  std::vector<TBPACard> cards = BPACards(true);
  if (cards.size() < 2 || cards.back().Type[0] != 'T') return WriteBPACardLines(*this, cards, lines);
  // The governor cards first (the multi-card families' own way), then the turbine card: its
  // type, the governor card's key columns and its fields.
  const std::string turbine = cards.back().Type;
  cards.pop_back();
  const int governorCards =
      GovernorBPALast(ModelType()) > 0 ? WriteBPAGovernorCards(lines) : WriteBPACardLines(*this, cards, lines);
  // Stops before lines.back() is used below. With no governor card written, that line could belong
  // to an earlier record or not exist at all.
  if (governorCards == 0) return 0;
  lines.push_back(LeftJustifyText(turbine, 3) + lines.back().substr(3, kCardKeyEnd - 3) + BPATurbineCardText());
  return governorCards + 1;
}

// ---- Factories ----

namespace {

// The turbine letter matters for S alone, where any letter but A, B or C gives null.
const TTSModelClass* GovernorBPAClassOfLetter(char letter, char turbine) {
  switch (letter) {
    case 'G': return &TBPAGGovernor::StaticClass();
    case 'H': return &TBPAHGovernor::StaticClass();
    case 'L': return &TBPAGLTBGovernor::StaticClass();
    case 'W': return &TBPAGWTWGovernor::StaticClass();
    case 'S':
      if (turbine == 'A') return &TBPAGSTAGovernor::StaticClass();
      if (turbine == 'B') return &TBPAGSTBGovernor::StaticClass();
      if (turbine == 'C') return &TBPAGSTCGovernor::StaticClass();
      return nullptr;
    case 'I': return &TBPAGIGATBGovernor::StaticClass();
    case 'J': return &TBPAGJGATBGovernor::StaticClass();
    case 'K': return &TBPAGKGATBGovernor::StaticClass();
    default: return nullptr;
  }
}

// Reuses the generator's record of the same model type, so reading its cards again does not add a
// second one. Null comes back for an unknown class, a record of another kind or a refusal by the
// list. The caller gets a plain pointer and does not own the record.
TBPAGenericGovernor* GovernorBPARecordFor(TPowerSystem& ps, TGen& generator, const TTSModelClass* cls) {
  if (!cls) return nullptr;
  TTSGovernorList& list = generator.TSModels().Governors;
  if (auto* found = dynamic_cast<TBPAGenericGovernor*>(list.FindByModelType(cls->ModelType()))) return found;
  std::unique_ptr<TTSGenericObject> record = cls->Create(&ps, false, &generator);
  auto* made = dynamic_cast<TBPAGenericGovernor*>(record.get());
  if (!made || !list.AddModel(record, true)) return nullptr;
  return made;
}

}  // namespace

// The record is returned even when a card could not be read, so the caller must look at errorText
// as well as the pointer. Null means that no record was found or made. I, J and K belong to the
// next function, which takes their extra cards.
TBPAGenericGovernor* CreateBPAGovernorByCode(TPowerSystem& ps, TGen& generator, char letter, char turbineLetter,
                                             const std::string& governorCard, const std::string& turbineCard,
                                             std::string& errorText) {
  errorText.clear();
  if (letter == 'I' || letter == 'J' || letter == 'K') return nullptr;
  TBPAGenericGovernor* record = GovernorBPARecordFor(ps, generator, GovernorBPAClassOfLetter(letter, turbineLetter));
  if (!record || !record->ReadBPACard(governorCard, turbineCard, errorText)) return record;
  // L is left out because ReadBPACard has already read its TB card. The result is dropped: a model
  // without a turbine card simply ignores the text.
  if (letter != 'L' && !turbineCard.empty()) record->ReadBPATurbineCard(turbineCard, errorText);
  return record;
}

TBPAGenericGovernor* CreateBPAGATBGovernorByCode(TPowerSystem& ps, TGen& generator, char letter,
                                                 const std::string& governorCard, const std::string& giPlusCard,
                                                 const std::string& gaCard, const std::string& tbCard,
                                                 std::string& errorText) {
  errorText.clear();
  if (letter != 'I' && letter != 'J' && letter != 'K') return nullptr;
  TBPAGenericGovernor* record = GovernorBPARecordFor(ps, generator, GovernorBPAClassOfLetter(letter, 0));
  if (record) record->ReadBPACardSet(governorCard, letter == 'I' ? giPlusCard : std::string(), gaCard, tbCard, errorText);
  return record;
}

}  // namespace ky
