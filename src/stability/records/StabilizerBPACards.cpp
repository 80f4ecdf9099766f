// The BPA cards of the stabilizer records and the factories that make a record from its cards.
//
// Fields (start column, width, implied decimals):
// - S card (SP, SS, SF, SG): 17 (4, 3), 21 (3, 3), 24 (4, 3), 28 (3, 3), 31 (4, 2), 35 to 63
//   every 4 (4, 3), 67 (2, 2).
// - SH card: 17 (5, 4), 22 to 32 (5, 3), 37 to 52 (5, 4), 57 to 67 (5, 3), 72 (5, 4); SH+
//   leaves its first and last field blank.
// - SH+ card: 17 to 32 (5, 3), 37 to 52 (5, 4), 57 (1, 0).
// - SI card: parameters 2 to 14 from column 17, the input selector (parameter 1) at 80.
// - SI+ card: 17 to 47 every 5 (5, 3), 52 and 58 (6, 4).
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/BPACardLayouts.h"
#include "stability/records/StabilizerRecords.h"

namespace ky {

namespace {

using TStabilizerBPACardsFields = std::vector<TBPACardField>;

// Adds count adjacent fields of one width, field k starting at start + k * width: 35, 8, 4, 3
// gives columns 35, 39 and so on to 63. A gap or a change of width needs a separate call.
void StabilizerBPAAppend(TStabilizerBPACardsFields& fields, int start, int count, int width, int decimals) {
  for (int k = 0; k < count; ++k) fields.push_back({start + k * width, width, decimals});
}

// The fourteen fields stand in the order of the parameters in StabilizerBPASFamilySheet, because
// BPACards numbers them 1 to 14 by position alone. Moving a field here would store its value under
// another parameter.
const TStabilizerBPACardsFields& StabilizerBPASFields() {
  static const TStabilizerBPACardsFields fields = [] {
    TStabilizerBPACardsFields f = {{17, 4, 3}, {21, 3, 3}, {24, 4, 3}, {28, 3, 3}, {31, 4, 2}};
    StabilizerBPAAppend(f, 35, 8, 4, 3);
    f.push_back({67, 2, 2});
    return f;
  }();
  return fields;
}

// Twelve fields: SH uses them all, SH+ the ten between the first and the last.
const TStabilizerBPACardsFields& StabilizerBPASHFields() {
  static const TStabilizerBPACardsFields fields = [] {
    TStabilizerBPACardsFields f = {{17, 5, 4}};
    StabilizerBPAAppend(f, 22, 3, 5, 3);
    StabilizerBPAAppend(f, 37, 4, 5, 4);
    StabilizerBPAAppend(f, 57, 3, 5, 3);
    f.push_back({72, 5, 4});
    return f;
  }();
  return fields;
}

const TStabilizerBPACardsFields& StabilizerBPASHPlusFields() {
  static const TStabilizerBPACardsFields fields = [] {
    TStabilizerBPACardsFields f;
    StabilizerBPAAppend(f, 17, 4, 5, 3);
    StabilizerBPAAppend(f, 37, 4, 5, 4);
    f.push_back({57, 1, 0});
    return f;
  }();
  return fields;
}

// The SI card in column order: parameters 2 to 14, then the input selector.
const TStabilizerBPACardsFields& StabilizerBPASIFields() {
  static const TStabilizerBPACardsFields fields = {{17, 4, 4}, {21, 5, 3}, {26, 5, 3}, {31, 5, 3}, {36, 6, 4},
                                 {42, 4, 4}, {46, 5, 3}, {51, 5, 3}, {56, 5, 3}, {61, 4, 2},
                                 {65, 5, 3}, {70, 5, 3}, {75, 5, 3}, {80, 1, 0}};
  return fields;
}

const TStabilizerBPACardsFields& StabilizerBPASIPlusFields() {
  static const TStabilizerBPACardsFields fields = [] {
    TStabilizerBPACardsFields f;
    StabilizerBPAAppend(f, 17, 7, 5, 3);
    f.insert(f.end(), {{52, 6, 4}, {58, 6, 4}});
    return f;
  }();
  return fields;
}

// The length test admits the four cards SP, SS, SF and SG and keeps out a longer name such as
// BPA_SHPLUS; SH and SI have the same length and are therefore excluded by name.
bool StabilizerBPAIsSFamily(const std::string& type) {
  return type.size() == 6 && type.rfind("BPA_S", 0) == 0 && type != "BPA_SH" && type != "BPA_SI";
}

}  // namespace

// Pairs card columns with parameter numbers for this record's model type; reading and writing both
// start from this list, so they cannot drift apart. A type with no branch gives an empty list.
std::vector<TBPACard> TBPAStabilizerCards::BPACards() const {
  const std::string& type = ModelType();
  std::vector<TBPACard> cards;
  if (StabilizerBPAIsSFamily(type) || type == "BPA_GenericStabilizer") {
    // Character 5 of the type is the second letter of the card name: BPA_SP gives SP.
    cards.push_back({"S" + type.substr(5, 1), BPASequentialUses(StabilizerBPASFields(), 1, 14)});
  } else if (type == "BPA_SH") {
    cards.push_back({"SH", BPASequentialUses(StabilizerBPASHFields(), 1, 12)});
  } else if (type == "BPA_SHPLUS") {
    // With fields 1 and 12 left out, parameters 1 to 10 fall on fields 2 to 11: T1 starts at
    // column 22 and Vsmin at column 67.
    cards.push_back({"SH", BPASequentialUses(StabilizerBPASHFields(), 1, 10, {1, 12})});
    cards.push_back({"SH+", BPASequentialUses(StabilizerBPASHPlusFields(), 11, 19)});
  } else if (type == "BPA_SI") {
    std::vector<TBPACardUse> si = BPASequentialUses(StabilizerBPASIFields(), 2, 15);
    // The run above numbers the last field, column 80, as parameter 15. That column holds the
    // integer input selector, parameter 1, and parameter 15 is the first one of the SI+ card.
    si.back().Parameter = 1;
    cards.push_back({"SI", si});
    cards.push_back({"SI+", BPASequentialUses(StabilizerBPASIPlusFields(), 15, 23)});
  }
  return cards;
}

// Looks at the first card only, with field counted from 1. A number outside the card, or a type
// without cards, gives a default-constructed field.
TBPACardField TBPAStabilizerCards::BPACardField(int field) const {
  const std::vector<TBPACard> cards = BPACards();
  if (cards.empty() || field < 1 || field > static_cast<int>(cards.front().Uses.size())) return {};
  return cards.front().Uses[static_cast<std::size_t>(field - 1)].Field;
}

bool TBPAStabilizerCards::IsBPACardFieldUnused(int field) const {
  return ModelType() == "BPA_SHPLUS" && (field == 1 || field == 12);
}

bool TBPAStabilizerCards::ReadBPACard(const std::string& card, const std::string& secondCard, std::string& errorText) {
  errorText.clear();
  const std::vector<TBPACard> cards = BPACards();
  if (cards.empty()) return true;
  if (!ReadBPACardInto(*this, cards.front(), card, errorText)) return false;
  // A missing second card counts as success and leaves its parameters as they were. This point is
  // reached only when the first card was read.
  return cards.size() < 2 || secondCard.empty() || ReadBPACardInto(*this, cards[1], secondCard, errorText);
}

int TBPAStabilizerCards::WriteBPACards(std::vector<std::string>& lines) const {
  return WriteBPACardLines(*this, BPACards(), lines);
}

// ---- Factories ----

namespace {

// Reuses the generator's record of this model type when there is one, so reading a card twice
// updates one record instead of adding a second.
TBPAStabilizerCards* StabilizerBPARecordFor(TPowerSystem& ps, TGen& generator, const TTSModelClass& cls) {
  TTSStabilizerList& list = generator.TSModels().Stabilizers;
  if (auto* found = dynamic_cast<TBPAStabilizerCards*>(list.FindByModelType(cls.ModelType()))) return found;
  std::unique_ptr<TTSGenericObject> record = cls.Create(&ps, false, &generator);
  auto* made = dynamic_cast<TBPAStabilizerCards*>(record.get());
  // The raw pointer was taken before the hand-over. It is returned without ownership, and the
  // local unique_ptr is gone by then, so it relies on the list holding the record.
  if (!made || !list.AddModel(record, true)) return nullptr;
  return made;
}

}  // namespace

TBPAStabilizerCards* CreateBPAStabilizerByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                               std::string& errorText) {
  errorText.clear();
  const TTSModelClass* cls = nullptr;
  switch (letter) {
    case 'F': cls = &TBPASFStabilizer::StaticClass(); break;
    case 'G': cls = &TBPASGStabilizer::StaticClass(); break;
    case 'P': cls = &TBPASPStabilizer::StaticClass(); break;
    case 'S': cls = &TBPASSStabilizer::StaticClass(); break;
    default: return nullptr;
  }
  TBPAStabilizerCards* record = StabilizerBPARecordFor(ps, generator, *cls);
  // The result of the read is not passed on: a record comes back even when its card could not be
  // read, and the caller has to look at errorText for that.
  if (record) record->ReadBPACard(card, std::string(), errorText);
  return record;
}

TBPAStabilizerCards* CreateBPASHStabilizer(TPowerSystem& ps, TGen& generator, bool plus, const std::string& shCard,
                                           const std::string& shPlusCard, std::string& errorText) {
  errorText.clear();
  TBPAStabilizerCards* record = StabilizerBPARecordFor(
      ps, generator, plus ? TBPASHPlusStabilizer::StaticClass() : TBPASHStabilizer::StaticClass());
  if (record) record->ReadBPACard(shCard, plus ? shPlusCard : std::string(), errorText);
  return record;
}

TBPAStabilizerCards* CreateBPASIStabilizer(TPowerSystem& ps, TGen& generator, const std::string& siCard,
                                           const std::string& siPlusCard, std::string& errorText) {
  errorText.clear();
  auto* record = dynamic_cast<TBPASIStabilizer*>(StabilizerBPARecordFor(ps, generator, TBPASIStabilizer::StaticClass()));
  if (record) record->ReadSICards(siCard, siPlusCard, errorText);
  return record;
}

}  // namespace ky
