// The BPA cards of the exciter records and the factories that make a record from a card by
// its letter.
//
// Every card starts with its type in columns 1-3, the bus name in 4-11, the bus's nominal kV
// in 12-15 and the generator's ID in 16; the parameters follow in fixed fields (start
// column, width, implied decimals):
// - E card: 15 fields from column 17 (column 75 and 80 belong to none);
// - F/FZ layout A (FA to FL): field n at column 5n + 12, 13 fields on the F card, 12 on FZ;
// - F/FZ layout B (FM to FV): 14 fields on the F card, 15 on FZ.
// Parameter k goes to the k-th used field, counting the F card's fields first.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/ExciterSheets.h"
#include "stability/records/TSRecordParts.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using exciter_sheets::TExciterSheet;

struct TExciterBPACardsCardField {
  int Start;
  int Width;
  int Decimals;
};

using TFields = std::vector<TExciterBPACardsCardField>;

const TFields& ECard() {
  static const TFields fields = {{17, 4, 3}, {21, 5, 2}, {26, 4, 2}, {30, 4, 3}, {34, 4, 2},
                                 {38, 4, 3}, {42, 4, 3}, {46, 4, 3}, {50, 4, 3}, {54, 5, 3},
                                 {59, 4, 3}, {63, 4, 3}, {67, 4, 3}, {71, 4, 3}, {76, 4, 3}};
  return fields;
}

const TFields& LayoutAFirst() {
  static const TFields fields = [] {
    const int decimals[] = {4, 4, 4, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3};
    TFields f;
    for (int n = 1; n <= 13; ++n) f.push_back({5 * n + 12, n == 13 ? 4 : 5, decimals[n - 1]});
    return f;
  }();
  return fields;
}

const TFields& LayoutAContinuation() {
  static const TFields fields = [] {
    const int decimals[] = {3, 3, 3, 3, 3, 3, 4, 4, 3, 3, 3, 3};
    TFields f;
    for (int n = 1; n <= 12; ++n) f.push_back({5 * n + 12, 5, decimals[n - 1]});
    return f;
  }();
  return fields;
}

const TFields& LayoutBFirst() {
  static const TFields fields = {{17, 4, 3}, {21, 4, 3}, {25, 5, 3}, {30, 5, 3}, {35, 3, 0},
                                 {38, 5, 3}, {43, 5, 3}, {48, 5, 3}, {53, 5, 3}, {58, 5, 3},
                                 {63, 5, 3}, {68, 5, 3}, {73, 4, 3}, {77, 4, 2}};
  return fields;
}

const TFields& LayoutBContinuation() {
  static const TFields fields = {{17, 5, 3}, {22, 5, 3}, {27, 4, 2}, {31, 4, 2}, {35, 4, 2},
                                 {39, 4, 2}, {43, 5, 4}, {48, 5, 4}, {53, 4, 2}, {57, 4, 2},
                                 {61, 4, 2}, {65, 4, 2}, {69, 4, 2}, {73, 4, 2}, {77, 4, 2}};
  return fields;
}

const TFields& FirstCard(char layout) {
  if (layout == 'A') return LayoutAFirst();
  if (layout == 'B') return LayoutBFirst();
  return ECard();
}

const TFields& ContinuationCard(char layout) {
  static const TFields none;
  if (layout == 'A') return LayoutAContinuation();
  if (layout == 'B') return LayoutBContinuation();
  return none;
}

bool Carries(const TExciterSheet& sheet, int code) {
  for (const int f : sheet.CardFields)
    if (f == code) return true;
  return false;
}

// The card of the first card (Continuation false) or of the FZ card as a sequence of field
// and parameter index pairs: every used field with the parameter it carries (0 once no
// parameter remains).
struct TFieldUse {
  const TExciterBPACardsCardField* Field;
  int Parameter;
};

}  // namespace

std::string TBPAGenericExciter::BPACardLetter() const {
  const std::string& type = ModelType();
  return type.size() >= 6 ? type.substr(5, 1) : std::string();
}

std::string TBPAGenericExciter::BPACardType() const {
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(*this);
  return std::string(sheet && sheet->CardLayout != 'E' ? "F" : "E") + BPACardLetter();
}

bool TBPAGenericExciter::IsBPACardFieldUnused(int field) const {
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(*this);
  if (!sheet || field < 1 || field > static_cast<int>(FirstCard(sheet->CardLayout).size())) return false;
  if (Carries(*sheet, field)) return false;
  if (sheet->CardLayout != 'E') return true;
  // An E card's fields after its last parameter are blank because no parameter remains.
  int last = 0;
  for (const int f : sheet->CardFields) last = std::max(last, f);
  return field < last;
}

bool TBPAGenericExciter::IsBPAContinuationFieldUnused(int field) const {
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(*this);
  if (!sheet || sheet->CardLayout == 'E') return false;
  if (field < 1 || field > static_cast<int>(ContinuationCard(sheet->CardLayout).size())) return false;
  return !Carries(*sheet, 100 + field);
}

int TBPAGenericExciter::CountBPACardParameters(int field) const {
  int count = 0;
  for (int n = 1; n <= field; ++n)
    if (!IsBPACardFieldUnused(n)) ++count;
  return count;
}

namespace {

// The used fields of one card with the parameters they carry, from parameter First on.
std::vector<TFieldUse> FieldUses(const TBPAGenericExciter& record, bool continuation, int first) {
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(record);
  std::vector<TFieldUse> uses;
  if (!sheet) return uses;
  const TFields& fields = continuation ? ContinuationCard(sheet->CardLayout) : FirstCard(sheet->CardLayout);
  const int last = record.ModelClass().NumberOfSingleParameters();
  int p = first;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    const bool unused = continuation ? record.IsBPAContinuationFieldUnused(n) : record.IsBPACardFieldUnused(n);
    if (unused) {
      uses.push_back({&fields[k], -1});
      continue;
    }
    uses.push_back({&fields[k], p <= last ? p : 0});
    if (p <= last) ++p;
  }
  return uses;
}

// Reads the parameters a card carries: false with the reason, and nothing set, when one of
// its fields holds no number. Read counts the values set.
bool ReadCard(TBPAGenericExciter& record, const std::string& card, const std::string& name,
              const std::vector<TFieldUse>& uses, int& read, std::string& errorText) {
  read = 0;
  errorText.clear();
  for (const TFieldUse& u : uses) {
    if (u.Parameter <= 0) continue;
    errorText = TSCardNumberError(card, name, u.Field->Start, u.Field->Width);
    if (!errorText.empty()) return false;
  }
  for (const TFieldUse& u : uses) {
    if (u.Parameter <= 0) continue;
    record.SetParameterValue(u.Parameter, TSCardNumber(card, u.Field->Start, u.Field->Width, u.Field->Decimals));
    ++read;
  }
  return true;
}

std::string WriteCard(const TBPAGenericExciter& record, const std::string& head, const std::vector<TFieldUse>& uses) {
  std::string line = head;
  for (const TFieldUse& u : uses) {
    if (static_cast<int>(line.size()) < u.Field->Start - 1) line.resize(static_cast<std::size_t>(u.Field->Start - 1), ' ');
    line += u.Parameter > 0 ? TSCardNumberText(u.Field->Width, record.GetParameterValue(u.Parameter))
                            : std::string(static_cast<std::size_t>(u.Field->Width), ' ');
  }
  return line;
}

}  // namespace

bool TBPAGenericExciter::ReadBPAExciterCard(const std::string& card, std::string& errorText) {
  int read = 0;
  return ReadCard(*this, card, BPACardType(), FieldUses(*this, false, 1), read, errorText);
}

bool TBPAGenericExciter::ReadBPAContinuationCard(const std::string& card, std::string& errorText) {
  errorText.clear();
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(*this);
  if (!sheet || sheet->CardLayout == 'E') return false;
  const int first = CountBPACardParameters(static_cast<int>(FirstCard(sheet->CardLayout).size())) + 1;
  int read = 0;
  if (!ReadCard(*this, card, "FZ", FieldUses(*this, true, first), read, errorText)) return false;
  return sheet->CardLayout == 'B' || read > 0;
}

int TBPAGenericExciter::WriteBPACards(std::vector<std::string>& lines) const {
  const TExciterSheet* sheet = exciter_sheets::SheetOfRecord(*this);
  if (!sheet || sheet->CardLayout == 0) return 0;
  const TGen* gen = GetGen();
  const std::string id(TrimBlankView(gen ? gen->GetID() : std::string()));
  if (id.size() > 1) {
    AddMessageToLog(UTF8ToWide(ModelType() + " of generator " + id + " at bus " +
                               (gen && gen->GetBus() ? gen->GetBus()->GetName() : std::string()) +
                               ": its ID \"" + id +
                               "\" does not fit the card's one column (16); no card is written for it"),
                    true);
    return 0;
  }
  const std::string key = TSCardBusColumns(gen) + LeftJustifyText(id, 1);
  const std::vector<TFieldUse> first = FieldUses(*this, false, 1);
  lines.push_back(WriteCard(*this, LeftJustifyText(BPACardType(), 3) + key, first));
  if (sheet->CardLayout == 'E') return 1;
  int next = 1;
  for (const TFieldUse& u : first)
    if (u.Parameter > 0) next = u.Parameter + 1;
  lines.push_back(WriteCard(*this, "FZ " + key, FieldUses(*this, true, next)));
  return 2;
}

// ---- Factories ----

namespace {

const TTSModelClass* ECardClass(char letter) {
  switch (letter) {
    case 'A': return &TBPAAExciter::StaticClass();
    case 'B': return &TBPABExciter::StaticClass();
    case 'C': return &TBPACExciter::StaticClass();
    case 'D': return &TBPADExciter::StaticClass();
    case 'E': return &TBPAEExciter::StaticClass();
    case 'F': return &TBPAFExciter::StaticClass();
    case 'G': return &TBPAGExciter::StaticClass();
    case 'J': return &TBPAJExciter::StaticClass();
    case 'K': return &TBPAKExciter::StaticClass();
    default: return nullptr;
  }
}

const TTSModelClass* FCardClass(char letter) {
  static const std::string letters = "ABCDEFGHJKL";
  const std::size_t at = letters.find(letter);
  if (letter != 0 && at != std::string::npos) return ExciterClassOfId(2950 + static_cast<int>(at));
  if (letter >= 'M' && letter <= 'V') return ExciterClassOfId(2970 + (letter - 'M'));
  return nullptr;
}

TBPAGenericExciter* RecordForCard(TPowerSystem& ps, TGen& generator, const TTSModelClass* cls, bool defaults) {
  if (!cls) return nullptr;
  TTSExciterList& list = generator.TSModels().Exciters;
  if (auto* found = dynamic_cast<TBPAGenericExciter*>(list.FindByModelType(cls->ModelType()))) return found;
  std::unique_ptr<TTSGenericObject> record = cls->Create(&ps, defaults, &generator);
  auto* made = dynamic_cast<TBPAGenericExciter*>(record.get());
  if (!made || !list.AddModel(record, true)) return nullptr;
  return made;
}

}  // namespace

TBPAGenericExciter* CreateBPAExciterByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                           std::string& errorText) {
  errorText.clear();
  TBPAGenericExciter* record = RecordForCard(ps, generator, ECardClass(letter), false);
  if (record) record->ReadBPAExciterCard(card, errorText);
  return record;
}

TBPAGenericExciter* CreateBPAFExciterByCode(TPowerSystem& ps, TGen& generator, char letter, const std::string& card,
                                            std::string& errorText) {
  errorText.clear();
  TBPAGenericExciter* record = RecordForCard(ps, generator, FCardClass(letter), true);
  if (record) record->ReadBPAFExciterCard(card, errorText);
  return record;
}

}  // namespace ky
