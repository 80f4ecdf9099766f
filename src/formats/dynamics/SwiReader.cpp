// BPA stability decks: the card loop, the card classes, the generator-side card table, the
// motor and load cards, the FF control card, the switching (LS), zero-sequence (LO, XO,
// XR) and output-section cards.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/dynamics/SwiFile.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "network/PSElement.h"
#include "network/TSResultInput.h"
#include "options/SimulationOptions.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/SVCModels.h"
#include "stability/records/StabilizerRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"

namespace ky {

// The state of one reading.
struct TSwiReader {
  TSwiReader(TPowerSystem& ps, TFileStringList& lines, std::string fileName, TSwiReadResult& result)
      : Case(ps), Lines(lines), FileName(std::move(fileName)), Result(result) {}
  TPowerSystem& Case;
  TFileStringList& Lines;
  std::string FileName;
  TSwiReadResult& Result;
  // Cards read ahead and not used yet, in order, with their line numbers.
  std::vector<std::pair<std::string, std::int32_t>> Pending;
  TBPAGenericExciter* LastExciter = nullptr;
  // The governor of the last GG, GH, GW, GI, GJ or GK card: a T card after it is its own.
  TBPAGenericGovernor* LastGovernor = nullptr;
  const TTRLine* LastXOBranch = nullptr;
  bool After90 = false;
  // The case's stability plots (null when the program keeps none): the output section's
  // groups go there.
  TKyTSPlotList* Plots = nullptr;
  std::string SavedMCard;
  const TGen* SavedMGen = nullptr;
  // The line number of the card in hand (for messages).
  std::int32_t LineNumber = 0;
  // Buses by upper-cased trimmed name.
  std::unordered_map<std::string, std::vector<TBus*>> BusesByName;
};

namespace {

void SwiLog(const std::string& text) { AddMessageToLog(UTF8ToWide(text), true); }

// Columns From .. To (1-based, inclusive) of the card; shorter when the card ends earlier.
std::string SwiColumns(const std::string& card, int from, int to) {
  if (from < 1 || static_cast<std::size_t>(from) > card.size()) return {};
  return card.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}
bool SwiBlank(const std::string& text) { return TrimBlankView(text).empty(); }
// A field with Decimals implied decimals, "." as the point whatever the locale: a field
// without a point holds its number in units of 10^-Decimals; blanks give 0. False for a field
// the gate of outside values refuses (no number, not finite, beyond a real field's range).
bool SwiValue(const std::string& text, int decimals, double& value) {
  value = 0;
  const std::string_view t = TrimBlankView(text);
  if (t.empty()) return true;
  const std::optional<double> v = GatedRealText(t);
  if (!v) return false;
  value = *v;
  if (decimals > 0 && t.find('.') == std::string_view::npos) value /= std::pow(10.0, decimals);
  return true;
}
double SwiImplied(const std::string& card, int from, int to, int decimals) {
  double value = 0;
  SwiValue(SwiColumns(card, from, to), decimals, value);
  return value;
}
// Why the gate refuses the columns' text: 'columns <a>-<b> "<text>" hold no number' or
// '... is no finite number; the field holds ...'.
std::string SwiFieldProblem(const std::string& text, const std::string& columns) {
  const std::string problem = FieldNumberProblem(TrimBlankView(text), KyRealFieldRange);
  return "columns " + columns + " \"" + PrintableFieldText(TrimCopy(text)) + "\" " +
         (problem == "is not a number" ? std::string("hold no number") : problem);
}
// The values of one card: the first field the gate refuses is kept for the refusal.
struct TSwiFieldReader {
  std::string Bad;
  double operator()(const std::string& text, int decimals, const char* columns) {
    double value = 0;
    if (!SwiValue(text, decimals, value) && Bad.empty()) Bad = SwiFieldProblem(text, columns);
    return value;
  }
};
// The first of the card's number columns (From, To) the gate refuses, as SwiFieldProblem
// says it; empty when all hold numbers or blanks.
std::string SwiCardColumnsProblem(const std::string& card, std::initializer_list<std::pair<int, int>> columns) {
  for (const auto& [from, to] : columns) {
    const std::string text = SwiColumns(card, from, to);
    double value = 0;
    if (!SwiValue(text, 0, value)) return SwiFieldProblem(text, std::to_string(from) + "-" + std::to_string(to));
  }
  return {};
}
char SwiChar(const std::string& card, std::size_t index) { return index < card.size() ? card[index] : ' '; }
char SwiUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// A card that did not read: its file, line and reason, logged for the first 100 cards of a
// deck and counted.
void SwiRefused(TSwiReader& reader, const std::string& card, const std::string& reason) {
  constexpr int kListed = 100;
  const std::string text = reader.FileName + ", line " + std::to_string(reader.LineNumber) + ": card \"" +
                           PrintableFieldText(TrimCopy(card.substr(0, std::min<std::size_t>(card.size(), 20)))) +
                           "...\" not read: " + reason;
  TSwiReadResult& result = reader.Result;
  if (result.Refused == 0) result.FirstRefusal = text;
  ++result.Refused;
  if (result.Refused <= kListed) SwiLog("Error: " + text);
  else if (result.Refused == kListed + 1) SwiLog("Error: more refused cards of " + reader.FileName + " are not listed.");
}

TBus* SwiFindBus(TSwiReader& reader, const std::string& name, double kv) {
  const auto it = reader.BusesByName.find(AsciiUpperText(TrimCopy(name)));
  if (it == reader.BusesByName.end()) return nullptr;
  for (TBus* bus : it->second)
    if (std::fabs(bus->GetNomVolt() - kv) <= 0.001 * std::fabs(kv)) return bus;
  return nullptr;
}
// The generator of the ID; the first one when the ID is blank.
TGen* SwiGenOf(const TBus* bus, const std::string& id) {
  if (!bus) return nullptr;
  const std::string trimmed = TrimCopy(id);
  if (trimmed.empty()) return bus->Generators().empty() ? nullptr : bus->Generators().front();
  return bus->FindGen(trimmed);
}
TBus* SwiCardBus(TSwiReader& reader, const std::string& card) {
  return SwiFindBus(reader, SwiColumns(card, 4, 11), SwiImplied(card, 12, 15, 0));
}

// The next card: a pending one first, else the next line that is neither empty nor a
// comment ("." or "C" in column 1); empty at the end of the file.
std::string SwiNextCard(TSwiReader& reader) {
  while (!reader.Lines.Eof()) {
    std::string line(reader.Lines.Strings(reader.Lines.Line()));
    reader.Lines.NextLine();
    if (line.empty() || line[0] == '.' || line[0] == 'C') continue;
    return line;
  }
  return {};
}
// The card after the one in hand, read ahead when no card is pending (empty at the end of
// the file); it stays pending until consumed.
std::string SwiReadAhead(TSwiReader& reader) {
  if (reader.Pending.empty()) {
    std::string card = SwiNextCard(reader);
    if (card.empty()) return {};
    reader.Pending.emplace_back(std::move(card), reader.Lines.Line());
  }
  return reader.Pending.front().first;
}
void SwiConsumeAhead(TSwiReader& reader) {
  if (!reader.Pending.empty()) reader.Pending.erase(reader.Pending.begin());
}
// Whether the card begins with the prefix as written (capitals).
bool SwiStartsWith(const std::string& card, std::string_view prefix) { return card.rfind(prefix, 0) == 0; }

// The element's record of the class (created and added when missing).
TTSGenericObject* SwiModelOf(TPowerSystem& ps, TKyObject* element, const TTSModelClass& cls, bool* created = nullptr) {
  TTSGenericObjectList* list = ps.GetTSModelListOf(element, cls);
  if (!list) return nullptr;
  if (TTSGenericObject* model = list->FindByModelType(cls.ModelType())) {
    if (created) *created = false;
    return model;
  }
  std::unique_ptr<TTSGenericObject> record = cls.Create(&ps, true, element);
  TTSGenericObject* model = record.get();
  list->Add(std::move(record));
  if (created) *created = true;
  return model;
}

// ---- Generator-side cards ----

void SwiMachineMVABase(TGen& gen, double mva) {
  const float base = gen.GetMVABase();
  if ((base == 0 || base == 100) && mva > 0 && mva != base) gen.SetMVABase(static_cast<float>(mva));
}

// MC, MF and MG.
void SwiReadMachineCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  // The number columns of the card: nothing changes (no base, no model made) for a card
  // with one the gate refuses.
  const char code = SwiUpper(SwiChar(card, 1));
  const std::string bad =
      code == 'C'   ? SwiCardColumnsProblem(card, {{17, 22}, {29, 32}, {33, 36}, {37, 41}, {78, 80}})
      : code == 'F' ? SwiCardColumnsProblem(card, {{17, 22}, {29, 32}, {33, 36}, {37, 41}, {42, 46}, {47, 51}, {52, 56},
                                                   {57, 60}, {61, 63}, {64, 68}, {69, 73}, {74, 77}, {78, 80}})
                    : SwiCardColumnsProblem(card, {{29, 32}});
  if (!bad.empty()) {
    SwiRefused(reader, card, bad);
    return;
  }
  const std::string mvaText = SwiColumns(card, 29, 32);
  const double mva = SwiBlank(mvaText) ? GetDisplaySBase() : SwiImplied(card, 29, 32, 0);
  SwiMachineMVABase(gen, mva);
  std::string error;
  if (code == 'C') {
    auto* model = static_cast<TGENCLSMachineModel*>(SwiModelOf(reader.Case, &gen, TGENCLSMachineModel::StaticClass()));
    // The generator's base follows the card only as above (a unit of 0 or 100 MVA).
    if (model && model->ReadBPAMachineCard(card, false, error)) ++reader.Result.ValidCount;
    else SwiRefused(reader, card, error);
  } else if (code == 'F') {
    const double a = SwiImplied(card, 57, 60, 2);
    if (a > 998.9) {
      // A classical BPA machine: the MMG2 model with the MF card's values.
      bool created = false;
      auto* model = dynamic_cast<TGenBPAMMGMachineModel*>(
          SwiModelOf(reader.Case, &gen, TGenBPAMMG2MachineModel::StaticClass(), &created));
      if (!model) return;
      if (created) model->SetCardMVABase(mva);
      gen.SetMVABase(static_cast<float>(mva));
      TSwiFieldReader get;
      const double energy = get(SwiColumns(card, 17, 22), 0, "17-22");
      const double p2 = get(SwiColumns(card, 33, 36), 4, "33-36");
      const double p5 = get(SwiColumns(card, 37, 41), 4, "37-41");
      const double p3 = get(SwiColumns(card, 47, 51), 4, "47-51");
      const double p4 = get(SwiColumns(card, 52, 56), 4, "52-56");
      const double damping = get(SwiColumns(card, 78, 80), 2, "78-80");
      if (!get.Bad.empty()) {
        SwiRefused(reader, card, get.Bad);
        return;
      }
      model->SetParameterValue(1, energy);
      model->SetParameterValue(2, p2);
      model->SetParameterValue(5, p5);
      model->SetParameterValue(3, p3);
      model->SetParameterValue(4, p4);
      model->SetCardValue(TGenBPAMMGMachineModel::TCardField::D, damping);
      ++reader.Result.ValidCount;
      return;
    }
    const double b = SwiImplied(card, 61, 63, 2);
    const double cq = SwiImplied(card, 42, 46, 4);
    const double cd = SwiImplied(card, 52, 56, 4);
    const bool salient = b == 0 || cq == 0 || cq == cd;
    const TTSModelClass& cls =
        salient ? TGENSAEMachineModel::StaticClass() : TGENROEMachineModel::StaticClass();
    auto* model = static_cast<TGENCLSMachineModel*>(SwiModelOf(reader.Case, &gen, cls));
    if (!model) return;
    if (reader.SavedMGen == &gen && !reader.SavedMCard.empty() && !model->ReadBPAMCard(reader.SavedMCard, error))
      SwiRefused(reader, reader.SavedMCard, error);
    if (model->ReadBPAMachineCard(card, false, error)) ++reader.Result.ValidCount;
    else SwiRefused(reader, card, error);
  }
}

// M (second column blank): kept for the MF card that follows.
void SwiReadMCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  if (const std::string bad = SwiCardColumnsProblem(card, {{17, 21}, {48, 51}}); !bad.empty()) {
    SwiRefused(reader, card, bad);
    return;
  }
  reader.SavedMCard = card;
  reader.SavedMGen = &gen;
  const double mva = SwiImplied(card, 17, 21, 1);
  if (gen.GetMVABase() == 0 && mva > 0) gen.SetMVABase(static_cast<float>(mva));
  const std::string next = SwiReadAhead(reader);
  if (SwiUpper(SwiChar(next, 0)) != 'M' || SwiUpper(SwiChar(next, 1)) != 'G') return;
  // M with MG: the MMG model the cards' values choose.
  const std::string mg = next;
  SwiConsumeAhead(reader);
  if (const std::string bad = SwiCardColumnsProblem(mg, {{42, 46}, {52, 56}, {57, 60}, {61, 63}}); !bad.empty()) {
    SwiRefused(reader, mg, bad);
    return;
  }
  const double a = SwiImplied(card, 48, 51, 4);
  const double b = SwiImplied(mg, 52, 56, 4);
  const double cq = SwiImplied(mg, 42, 46, 4);
  const double d = SwiImplied(mg, 61, 63, 2);
  const double e = SwiImplied(mg, 57, 60, 2);
  const bool saturated = d != 0 && cq != b;
  const TTSModelClass& cls =
      a > 0 ? (saturated ? TGenBPAMMG6MachineModel::StaticClass() : TGenBPAMMG5MachineModel::StaticClass())
            : (e >= 998.5 ? TGenBPAMMG2MachineModel::StaticClass()
                          : (saturated ? TGenBPAMMG4MachineModel::StaticClass() : TGenBPAMMG3MachineModel::StaticClass()));
  bool created = false;
  auto* model = dynamic_cast<TGenBPAMMGMachineModel*>(SwiModelOf(reader.Case, &gen, cls, &created));
  if (!model) return;
  if (created) model->SetCardMVABase(mva);
  std::string error;
  if (model->ReadBPAMachineCards(mg, card, error)) ++reader.Result.ValidCount;
  else SwiRefused(reader, mg, error);
}

void SwiReadMZCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  if (const std::string bad = SwiCardColumnsProblem(card, {{29, 33}, {34, 37}}); !bad.empty()) {
    SwiRefused(reader, card, bad);
    return;
  }
  const double ratio = gen.GetMVABase() / GetDisplaySBase();
  gen.SetImpedanceValue(3, static_cast<float>(SwiImplied(card, 29, 33, 4) * ratio));
  gen.SetImpedanceValue(2, static_cast<float>(SwiImplied(card, 34, 37, 4) * ratio));
  gen.SetImpedanceValue(4, 1);
}

void SwiReadOtherMCard(TSwiReader&, TGen&, const std::string&) {}

void SwiReadECard(TSwiReader& reader, TGen& gen, const std::string& card) {
  const char letter = SwiUpper(SwiChar(card, 1));
  if (std::string_view("ABCDEFGJK").find(letter) == std::string_view::npos) return;
  std::string error;
  reader.LastExciter = CreateBPAExciterByCode(reader.Case, gen, letter, card, error);
  if (!error.empty()) SwiRefused(reader, card, error);
  else if (reader.LastExciter) ++reader.Result.ValidCount;
}

void SwiReadFCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  const char letter = SwiUpper(SwiChar(card, 1));
  if (letter < 'A' || letter > 'V' || letter == 'I') return;
  std::string error;
  reader.LastExciter = CreateBPAFExciterByCode(reader.Case, gen, letter, card, error);
  if (!error.empty()) SwiRefused(reader, card, error);
  else if (reader.LastExciter) ++reader.Result.ValidCount;
}

// F+ and FZ: the continuation of the last F card of the same generator.
void SwiReadFContinuation(TSwiReader& reader, TGen& gen, const std::string& card) {
  if (!reader.LastExciter || reader.LastExciter->GetGen() != &gen) return;
  std::string error;
  if (!reader.LastExciter->ReadBPAContinuationCard(card, error) && !error.empty()) SwiRefused(reader, card, error);
}

void SwiReadVCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  TTSGenericObject* model = SwiModelOf(reader.Case, &gen, TBPASVC::StaticClass());
  std::string error;
  if (model && ReadBPASVCCard(*model, card, error)) ++reader.Result.ValidCount;
  else SwiRefused(reader, card, error);
}

// A model that took its cards, or the reason it did not: counted or refused.
void SwiCountModel(TSwiReader& reader, const std::string& card, bool made, const std::string& error) {
  if (!error.empty()) SwiRefused(reader, card, error);
  else if (made) ++reader.Result.ValidCount;
}

// The generator a card read ahead names (null when none of the case).
const TGen* SwiCardGen(TSwiReader& reader, const std::string& card) {
  return SwiGenOf(SwiCardBus(reader, card), SwiColumns(card, 16, 16));
}

// A governor of a governor card and a turbine card of the same generator (the T card on
// either side): null unless the one begins with "G" and the other with "T".
TBPAGenericGovernor* SwiTurbineGovernor(TSwiReader& reader, TGen& gen, const std::string& governorCard,
                                        const std::string& turbineCard, std::string& error) {
  if (SwiUpper(SwiChar(governorCard, 0)) != 'G' || SwiUpper(SwiChar(turbineCard, 0)) != 'T') return nullptr;
  if (SwiCardGen(reader, governorCard) != &gen || SwiCardGen(reader, turbineCard) != &gen) return nullptr;
  return CreateBPAGovernorByCode(reader.Case, gen, SwiUpper(SwiChar(governorCard, 1)),
                                 SwiUpper(SwiChar(turbineCard, 1)), governorCard, turbineCard, error);
}

void SwiReadGCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  const char letter = SwiUpper(SwiChar(card, 1));
  std::string error;
  TBPAGenericGovernor* governor = nullptr;
  if (letter == 'G' || letter == 'H' || letter == 'W') {
    governor = CreateBPAGovernorByCode(reader.Case, gen, letter, ' ', card, {}, error);
    reader.LastGovernor = governor;
  } else if (letter == 'I' || letter == 'J' || letter == 'K') {
    // GI with GI+, GA and TB; GJ and GK with GA and TB. A card read ahead that is not the one
    // expected at its place stays, and the governor is not made.
    std::string plus;
    if (letter == 'I') {
      plus = SwiReadAhead(reader);
      if (!SwiStartsWith(plus, "GI+")) return;
      SwiConsumeAhead(reader);
    }
    const std::string ga = SwiReadAhead(reader);
    if (!SwiStartsWith(ga, "GA")) return;
    SwiConsumeAhead(reader);
    const std::string tb = SwiReadAhead(reader);
    if (!SwiStartsWith(tb, "TB")) return;
    SwiConsumeAhead(reader);
    governor = CreateBPAGATBGovernorByCode(reader.Case, gen, letter, card, plus, ga, tb, error);
    reader.LastGovernor = governor;
  } else if (letter == 'L' || letter == 'S') {
    const std::string turbine = SwiReadAhead(reader);
    governor = SwiTurbineGovernor(reader, gen, card, turbine, error);
    if (governor) SwiConsumeAhead(reader);
  } else {
    return;
  }
  SwiCountModel(reader, card, governor != nullptr, error);
}

// T: the turbine card of the last GW or GS governor of the generator; ignored after another
// governor of it; otherwise the turbine card before its governor card.
void SwiReadTCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  std::string error;
  if (reader.LastGovernor && reader.LastGovernor->GetGen() == &gen) {
    if (dynamic_cast<TBPAGenericGTGovernor*>(reader.LastGovernor)) {
      if (!reader.LastGovernor->ReadBPATurbineCard(card, error) && !error.empty()) SwiRefused(reader, card, error);
      reader.LastGovernor = nullptr;
    }
    return;
  }
  const std::string governorCard = SwiReadAhead(reader);
  TBPAGenericGovernor* governor = SwiTurbineGovernor(reader, gen, governorCard, card, error);
  if (governor) SwiConsumeAhead(reader);
  SwiCountModel(reader, card, governor != nullptr, error);
}

// SF, SG, SP, SS; SH with its SH+ card when one follows; SI with the SI+ card that must follow.
void SwiReadSCard(TSwiReader& reader, TGen& gen, const std::string& card) {
  const char letter = SwiUpper(SwiChar(card, 1));
  std::string error;
  TBPAStabilizerCards* stabilizer = nullptr;
  if (std::string_view("FGPS").find(letter) != std::string_view::npos) {
    stabilizer = CreateBPAStabilizerByCode(reader.Case, gen, letter, card, error);
  } else if (letter == 'H') {
    const std::string plus = SwiReadAhead(reader);
    const bool withPlus = SwiStartsWith(plus, "SH+");
    if (withPlus) SwiConsumeAhead(reader);
    stabilizer = CreateBPASHStabilizer(reader.Case, gen, withPlus, card, withPlus ? plus : std::string(), error);
  } else if (letter == 'I') {
    const std::string plus = SwiReadAhead(reader);
    if (!SwiStartsWith(plus, "SI+")) return;
    SwiConsumeAhead(reader);
    stabilizer = CreateBPASIStabilizer(reader.Case, gen, card, plus, error);
  } else {
    return;
  }
  SwiCountModel(reader, card, stabilizer != nullptr, error);
}

}  // namespace

const std::vector<TSwiCardRow>& SwiGeneratorCardTable() {
  static const std::vector<TSwiCardRow> table = {
      {"MC", SwiReadMachineCard},   {"MF", SwiReadMachineCard},   {"MG", SwiReadMachineCard},
      {"M ", SwiReadMCard},         {"MZ", SwiReadMZCard},        {"M", SwiReadOtherMCard},
      {"F+", SwiReadFContinuation}, {"FZ", SwiReadFContinuation}, {"E", SwiReadECard},
      {"F", SwiReadFCard},          {"G", SwiReadGCard},          {"T", SwiReadTCard},
      {"S", SwiReadSCard},          {"V", SwiReadVCard},
  };
  return table;
}

namespace {

const TSwiCardRow* SwiFindRow(const std::string& card) {
  const char c1 = SwiUpper(SwiChar(card, 0));
  const char c2raw = SwiChar(card, 1);
  const char c2 = c2raw == '+' ? '+' : SwiUpper(c2raw);
  const std::vector<TSwiCardRow>& table = SwiGeneratorCardTable();
  for (const TSwiCardRow& row : table)
    if (row.Id[1] != '\0' && row.Id[0] == c1 && row.Id[1] == c2) return &row;
  for (const TSwiCardRow& row : table)
    if (row.Id[1] == '\0' && row.Id[0] == c1) return &row;
  return nullptr;
}

// ---- Motor and load cards ----

TBusGroup* SwiGroupByName(const TPowerSystem& ps, bool zone, const std::string& name) {
  const std::string wanted = AsciiUpperText(TrimCopy(name));
  if (wanted.empty()) return nullptr;
  if (zone) {
    for (TZone* z : ps.Zones())
      if (AsciiUpperText(TrimCopy(z->GetName())) == wanted) return z;
  } else {
    for (TArea* a : ps.Areas())
      if (AsciiUpperText(TrimCopy(a->GetName())) == wanted) return a;
  }
  return nullptr;
}

void SwiReadMotorCard(TSwiReader& reader, const std::string& card) {
  const char code = SwiUpper(SwiChar(card, 1));
  TKyObject* element = nullptr;
  if (code == 'I' || code == 'L') element = SwiCardBus(reader, card);
  else if (code == 'J') element = SwiGroupByName(reader.Case, true, SwiColumns(card, 4, 5));
  else if (code == 'K') element = SwiGroupByName(reader.Case, false, SwiColumns(card, 4, 13));
  if (!element) return;
  const TTSModelClass& cls =
      code == 'I' ? TBPAInductionMotorModelI::StaticClass() : TBPAInductionMotorModelL::StaticClass();
  auto* model = dynamic_cast<TBPAGenericInductionMotorModel*>(SwiModelOf(reader.Case, element, cls));
  if (!model) return;
  model->CardID = SwiChar(card, 15);
  std::string error;
  if (!model->ReadBPACard(card, error)) SwiRefused(reader, card, error);
}

void SwiReadLoadCard(TSwiReader& reader, const std::string& card) {
  TKyObject* element = nullptr;
  if (!SwiBlank(SwiColumns(card, 4, 11))) element = SwiCardBus(reader, card);
  if (!element) element = SwiGroupByName(reader.Case, true, SwiColumns(card, 16, 17));
  if (!element) element = SwiGroupByName(reader.Case, false, SwiColumns(card, 18, 27));
  if (!element) return;
  const bool la = SwiUpper(SwiChar(card, 1)) == 'A';
  TTSGenericObject* model =
      SwiModelOf(reader.Case, element, la ? TBPATypeLA::StaticClass() : TBPATypeLB::StaticClass());
  std::string error;
  if (model && !ReadBPALoadCard(*model, card, error)) SwiRefused(reader, card, error);
}

// ---- The FF control card ----

void SwiReadFFCard(TSwiReader& reader, const std::string& card) {
  TSwiFieldReader get;
  const double f = get(SwiColumns(card, 55, 56), 0, "55-56");
  const double start = get(SwiColumns(card, 5, 7), 0, "5-7");
  const std::string step = SwiColumns(card, 9, 11);
  const double stepCycles = get(step, 1, "9-11");
  const std::string end = SwiColumns(card, 13, 17);
  const double endCycles = get(end, 1, "13-17");
  if (!get.Bad.empty()) {
    SwiRefused(reader, card, get.Bad);
    return;
  }
  std::string message;
  if (f != 0 && f != static_cast<double>(TTesSimulationOptions::getFreqModel()))
    TTesSimulationOptions::setFreqModel(f, message);
  if (TTesSimulationOptions::getFreqModel() == 0) TTesSimulationOptions::setFreqModel(50, message);
  TTSSolution& solution = reader.Case.TSSolution();
  solution.SetStartTimeCycles(start);
  solution.Options().UseCyclesForTimeStep = true;
  solution.Options().TimeStep = SwiBlank(step) ? 500 : static_cast<std::int32_t>(std::lround(stepCycles * 1000));
  solution.SetEndTimeCycles(SwiBlank(end) ? 300 : endCycles);
}

// ---- Split cards ----

// The fields of the card cut at the 1-based positions: field i from position i to the column
// before position i + 1, the last to the end of the card.
std::vector<std::string> SwiSplit(const std::string& card, std::initializer_list<int> positions) {
  std::vector<std::string> fields;
  const std::vector<int> p(positions);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int from = p[i];
    const int to = i + 1 < p.size() ? p[i + 1] - 1 : static_cast<int>(card.size());
    fields.push_back(SwiColumns(card, from, to));
  }
  return fields;
}

double SwiNumber(const std::string& text) {
  double value = 0;
  SwiValue(text, 0, value);
  return value;
}

TTRLine* SwiBranch(TSwiReader& reader, const std::string& name1, const std::string& kv1, const std::string& circuit,
                   const std::string& kv2, const std::string& name2, TBus** bus1 = nullptr) {
  TBus* a = SwiFindBus(reader, name1, SwiNumber(kv1));
  TBus* b = SwiFindBus(reader, name2, SwiNumber(kv2));
  if (bus1) *bus1 = a;
  if (!a || !b) return nullptr;
  std::string c = TrimCopy(circuit);
  if (c.empty()) c = "1";
  TTRLine* branch = a->FindBranch(b, c);
  if (!branch && c == "1") branch = a->FindBranch(b, " ");
  return branch;
}

// ---- LS: events ----

void SwiReadLSCard(TSwiReader& reader, const std::string& card) {
  const std::vector<std::string> f =
      SwiSplit(card, {4, 5, 13, 17, 18, 19, 27, 31, 32, 33, 36, 37, 38, 40, 46, 52, 58, 64});
  TBus* bus1 = nullptr;
  TTRLine* branch = SwiBranch(reader, f[1], f[2], f[8], f[6], f[5], &bus1);
  if (!branch) return;
  const bool d4 = TrimCopy(f[0]) == "-";
  const bool d18 = TrimCopy(f[4]) == "-";
  const bool d36 = TrimCopy(f[10]) == "-";
  const int mode = WholeTextToInt(TrimBlankView(f[11])).value_or(1);
  TSwiFieldReader get;
  double time = get(f[13], 0, "40-45");
  const double v1 = get(f[14], 0, "46-51");
  const double v2 = get(f[15], 0, "52-57");
  const double v3 = get(f[16], 0, "58-63");
  if (!get.Bad.empty()) {
    SwiRefused(reader, card, get.Bad);
    return;
  }
  const double frequency = static_cast<double>(TTesSimulationOptions::getFreqModel());
  if (frequency > 0) time /= frequency;
  TKyObject* element = branch;
  TTSEventAction action = TTSEventAction::None;
  std::uint16_t type = 0;
  int end = 0;
  double values[3] = {v3, v1, v2};
  if (mode == 1 || mode == 3) {
    if (d36) {
      type = KyTSEventBranch;
      action = d4 || d18 ? TTSEventAction::Open : TTSEventAction::Close;
      end = d4 && !d18 ? 1 : (d18 && !d4 ? 2 : 0);
    } else {
      action = v1 != 0 || v2 != 0 ? TTSEventAction::ImpedanceFault : TTSEventAction::SolidFault;
    }
  } else if (mode == 2) {
    element = bus1;
    if (d4) {
      action = TTSEventAction::ClearFault;
      values[0] = values[1] = values[2] = 0;
    } else {
      action = v1 != 0 || v2 != 0 ? TTSEventAction::ImpedanceFault : TTSEventAction::SolidFault;
      values[0] = v1;
      values[1] = v2;
      values[2] = 0;
    }
  } else if (mode == 9) {
    switch (ShortStrToIntDef(SwiColumns(card, 65, 66), 0)) {
      case 1: type = KyTSFaultSLG; break;
      case 2: type = KyTSFaultLL; break;
      case 3: type = KyTSFault3Phase; break;
      case 4: type = KyTSFaultDLG; break;
      case 7: type = KyTSFault1PhaseOpen; break;
      default: type = 0;
    }
    values[0] = ShortStrToIntDef(SwiColumns(card, 70, 70), 1) == 2 ? 100 : v3;
    if (d36) {
      action = TTSEventAction::Open;
      end = 2;
    } else {
      action = v1 != 0 || v2 != 0 ? TTSEventAction::ImpedanceFault : TTSEventAction::SolidFault;
    }
  } else {
    return;
  }
  TTSEventObjectVector& events = reader.Case.TSSolution().Events();
  auto event = std::make_unique<TTSEventObject>(&events, end, type, action, element, time);
  for (int i = 0; i < 3; ++i) event->SetValue(i + 1, values[i]);
  events.InsertSorted(event);
}

// ---- LO, XO, XR: zero-sequence data ----

TTRLineSequenceData SwiSequenceOf(const TTRLine& branch) {
  const TTRLineSequenceData* data = branch.GetSequenceData();
  return data ? *data : branch.EstimatedSequenceData();
}

void SwiReadLOCard(TSwiReader& reader, const std::string& card) {
  const std::vector<std::string> f = SwiSplit(card, {3, 5, 13, 17, 19, 27, 31, 33, 34, 36, 43, 50, 57, 64, 71});
  TTRLine* branch = SwiBranch(reader, f[1], f[2], f[7], f[5], f[4]);
  if (!branch) return;
  TTRLineSequenceData data = SwiSequenceOf(*branch);
  TSwiFieldReader get;
  data.R0 = get(f[9], 4, "36-42");
  data.X0 = get(f[10], 4, "43-49");
  data.B0 = 0;
  data.GFrom = get(f[11], 4, "50-56");
  data.BFrom = get(f[12], 4, "57-63");
  const bool toBlank = SwiBlank(f[13]) && SwiBlank(f[14]);
  data.GTo = toBlank ? data.GFrom : get(f[13], 4, "64-70");
  data.BTo = toBlank ? data.BFrom : get(f[14], 4, "71-77");
  if (!get.Bad.empty()) {
    SwiRefused(reader, card, get.Bad);
    return;
  }
  branch->SetSequenceData(data);
}

void SwiReadXOCard(TSwiReader& reader, const std::string& card, std::vector<const TTRLine*>& marked) {
  const std::vector<std::string> f = SwiSplit(card, {3, 5, 13, 17, 19, 27, 31, 32, 33, 34, 35, 38, 45});
  TTRLine* branch = SwiBranch(reader, f[1], f[2], f[9], f[5], f[4]);
  reader.LastXOBranch = branch;
  if (!branch) return;
  int code = 0;
  switch (ShortStrToIntDef(f[7], 0)) {
    case 1: code = 6; break;
    case 2: code = 7; break;
    case 3: code = 3; break;
    default: code = 0;
  }
  TTRLineSequenceData data = branch->GetSequenceData() ? *branch->GetSequenceData() : TTRLineSequenceData{};
  TSwiFieldReader get;
  data.R0 = get(f[12], 4, "45-51");
  data.X0 = get(f[11], 4, "38-44");
  if (!get.Bad.empty()) {
    SwiRefused(reader, card, get.Bad);
    return;
  }
  data.Configuration = code;
  branch->SetSequenceData(data);
  marked.push_back(branch);
}

void SwiReadXRCard(TSwiReader& reader, const std::string& card, std::vector<const TTRLine*>& marked) {
  const std::vector<std::string> f = SwiSplit(card, {3, 5, 13, 17, 22, 29, 36});
  TBus* bus = SwiFindBus(reader, f[1], SwiNumber(f[2]));
  if (!bus) return;
  TSwiFieldReader get;
  const double r = get(f[4], 4, "22-28");
  const double x = get(f[5], 4, "29-35");
  if (!get.Bad.empty()) {
    SwiRefused(reader, card, get.Bad);
    return;
  }
  if (r == 0 && x == 0) return;
  const double g = r != 0 ? 1 / r : 0.0;
  const double b = x != 0 ? -1 / x : 0.0;
  if (bus->SwitchedShunts().empty()) {
    TTRLine* transformer = nullptr;
    for (const TConnection& connection : bus->Connections()) {
      TTRLine* branch = connection.GetBranch();
      if (branch && branch->IsTransformer() &&
          std::find(marked.begin(), marked.end(), branch) == marked.end()) {
        transformer = branch;
        break;
      }
    }
    const TTRLine* last = reader.LastXOBranch;
    if (!transformer || !last || (last->GetFromBus() != bus && last->GetToBus() != bus) ||
        transformer->GetSequenceData()) {
      const std::optional<std::array<float, 4>>& load = bus->GetFaultLoadData();
      // Stored as G2, G0, B2, B0.
      const float g2 = load ? (*load)[0] : 0.0F;
      const float g0 = load ? (*load)[1] : 0.0F;
      const float b2 = load ? (*load)[2] : 0.0F;
      const float b0 = load ? (*load)[3] : 0.0F;
      bus->SetFaultLoadData(g2, b2, static_cast<float>(g0 + g), static_cast<float>(b0 + b));
    } else {
      TTRLineSequenceData data;
      data.Configuration = transformer->GetFromBus() == bus ? 6 : 7;
      data.R0 = r;
      data.X0 = x;
      transformer->SetSequenceData(data);
      marked.push_back(transformer);
    }
  } else {
    TSShuntSeqData data = bus->GetFaultShuntData() ? *bus->GetFaultShuntData() : TSShuntSeqData{};
    if (!bus->GetFaultShuntData()) {
      data.BlockCount = 1;
      data.BlockB0[0] = static_cast<float>(b);
    } else {
      data.BlockB0[0] += static_cast<float>(b);
    }
    data.G0 += static_cast<float>(g);
    bus->SetFaultShuntData(&data);
  }
}

// The zero-sequence data the deck starts from: none on buses and generators, and on each
// branch that is not a transformer R0 = 3.26 R, X0 = 3.14 X, G0 = 0.35 G and B0 = 0.34 B at
// each end.
void ResetSequenceDataForSwi(TPowerSystem& ps) {
  for (TBus* bus : ps.Buses()) {
    bus->SetFaultLoadData(0, 0, 0, 0);
    bus->SetFaultShuntData(nullptr);
    for (TGen* gen : bus->Generators()) gen->ClearFaultRecord();
  }
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    if (branch->IsTransformer()) {
      branch->SetSequenceData(branch->EstimatedSequenceData());
      continue;
    }
    TTRLineSequenceData data;
    data.R0 = 3.26 * branch->GetR();
    data.X0 = 3.14 * branch->GetX();
    data.GFrom = data.GTo = 0.35 * branch->GetG();
    data.BFrom = data.BTo = 0.34 * branch->GetB();
    branch->SetSequenceData(data);
  }
}

// ---- D: the BPA DC line model ----

// The DC line whose first-end or second-end name is the card's (columns 4-11), any case; the
// card sets that end's values of the line's BPA_D model (made when missing).
void SwiReadDCCard(TSwiReader& reader, const std::string& card) {
  const std::string name = AsciiUpperText(TrimCopy(SwiColumns(card, 4, 11)));
  if (name.empty()) return;
  for (TDCLine* line : reader.Case.DCLines()) {
    int end = -1;
    if (AsciiUpperText(TrimCopy(line->GetGEBusName(0))) == name) end = 0;
    else if (AsciiUpperText(TrimCopy(line->GetGEBusName(1))) == name) end = 1;
    if (end < 0) continue;
    auto* model = dynamic_cast<TBPADDCLineModel*>(SwiModelOf(reader.Case, line, TBPADDCLineModel::StaticClass()));
    std::string error;
    if (model && !model->ReadBPADCard(card, end == 0, error)) SwiRefused(reader, card, error);
    return;
  }
}

// ---- The output section ----

// A flag of 1 or more marks the element's save field; 2 or more also puts the result field
// that the save field selects into the plot "BPA Group <n>", n read from the card's group
// columns (blank: 0).
void SwiMark(TSwiReader& reader, TPSElement* element, const std::string& card, int column, std::uint16_t field,
             int groupColumn) {
  const int flag = ShortStrToIntDef(SwiColumns(card, column, column), 0);
  if (flag < 1) return;
  element->SetResultSavingFlag(field, true);
  if (flag < 2 || reader.Plots == nullptr) return;
  const TTSResultInputClass* selection = element->GetTSResultInputClass();
  const std::uint16_t plotted = selection ? selection->SaveFieldToResultField(field) : 0;
  if (plotted == 0) return;
  const int group = ShortStrToIntDef(SwiColumns(card, groupColumn, groupColumn + 2), 0);
  AddBPAGroupSeries(*reader.Plots, group, element, 0, plotted);
}

void SwiReadOutputCard(TSwiReader& reader, const std::string& card) {
  const char c1 = SwiUpper(SwiChar(card, 0));
  const char c2 = SwiUpper(SwiChar(card, 1));
  if (c1 == 'B' && c2 == ' ') {
    TBus* bus = SwiCardBus(reader, card);
    if (!bus) return;
    for (const auto& [column, field] : kSwiBusOutputColumns) SwiMark(reader, bus, card, column, field, kSwiBusGroupColumn);
  } else if (c1 == 'G' && c2 == ' ') {
    TBus* bus = SwiCardBus(reader, card);
    TGen* gen = SwiGenOf(bus, SwiColumns(card, 17, 17));
    if (!gen) return;
    for (const auto& [column, field] : kSwiGenOutputColumns) SwiMark(reader, gen, card, column, field, kSwiGenGroupColumn);
  } else if (c1 == 'L' && (c2 == ' ' || c2 == 'C')) {
    TBus* bus1 = nullptr;
    TTRLine* branch = SwiBranch(reader, SwiColumns(card, 4, 11), SwiColumns(card, 12, 15), SwiColumns(card, 30, 30),
                                SwiColumns(card, 25, 28), SwiColumns(card, 17, 24), &bus1);
    if (!branch) return;
    const bool from = branch->GetFromBus() == bus1;
    if (c2 == 'C') {
      SwiMark(reader, branch, card, 35, from ? 2890 : 2894, kSwiLineGroupColumn);  // TSSaveACLineFromA, ToA
    } else {
      SwiMark(reader, branch, card, 35, from ? 2887 : 2891, kSwiLineGroupColumn);  // TSSaveACLineFromP, ToP
      SwiMark(reader, branch, card, 38, from ? 2888 : 2892, kSwiLineGroupColumn);  // TSSaveACLineFromQ, ToQ
    }
  }
}

// ---- Classes ----

enum class TSwiClass {
  Comment, CaseCard, Output, Motor, GeneratorSide, Control, Switching, Load, LO, XO, XR, DCLine, Unknown
};

TSwiClass SwiClassOf(TSwiReader& reader, const std::string& card) {
  if (card.empty()) return TSwiClass::Unknown;
  const char c1 = card[0];
  const char u1 = SwiUpper(c1);
  const char c2 = SwiChar(card, 1);
  const char u2 = SwiUpper(c2);
  if (c1 == '.') return TSwiClass::Comment;
  if (AsciiUpperText(card.substr(0, std::min<std::size_t>(4, card.size()))) == "CASE") return TSwiClass::CaseCard;
  if (u1 == 'C') return TSwiClass::Comment;
  if (reader.After90) return TSwiClass::Output;
  if (u1 == 'M') return std::string_view("ILJKB").find(u2) != std::string_view::npos ? TSwiClass::Motor
                                                                                   : TSwiClass::GeneratorSide;
  if (u1 == 'E') return TSwiClass::GeneratorSide;
  if (u1 == 'F' && c2 == 'F') {
    if (SwiCardBus(reader, card)) return TSwiClass::GeneratorSide;
    const std::string start = SwiColumns(card, 5, 7);
    if (SwiBlank(start) || WholeTextToReal(TrimBlankView(start))) return TSwiClass::Control;
    return TSwiClass::GeneratorSide;
  }
  if (u1 == 'F' || u1 == 'G') return TSwiClass::GeneratorSide;
  if (u1 == 'L' && u2 == 'S') return TSwiClass::Switching;
  if (u1 == 'L' && (u2 == 'A' || u2 == 'B')) return TSwiClass::Load;
  if (u1 == 'T' || u1 == 'S' || u1 == 'V') return TSwiClass::GeneratorSide;
  if (u1 == 'L' && u2 == 'O') return TSwiClass::LO;
  if (u1 == 'X' && u2 == 'O') return TSwiClass::XO;
  if (u1 == 'X' && u2 == 'R') return TSwiClass::XR;
  if (u1 == 'D' && c2 == ' ') return TSwiClass::DCLine;
  if (c1 == '9' && c2 == '0') {
    reader.After90 = true;
    return TSwiClass::Output;
  }
  return TSwiClass::Unknown;
}

}  // namespace

void ReadSwiFile(TFileStringList& lines, const std::string& fileName, bool verbose, TPowerSystem& ps,
                 TSwiReadResult& result) {
  result = TSwiReadResult{};
  TSwiReader reader{ps, lines, fileName, result};
  ResetSequenceDataForSwi(ps);
  ps.TSSolution().Events().Clear();
  // The deck's output section gives the plots anew.
  reader.Plots = TSPlotList(ps.TSSolution());
  if (reader.Plots) {
    std::vector<TKyPlotRelatedObject*> plots;
    for (const auto& plot : reader.Plots->Plots()) plots.push_back(plot.get());
    reader.Plots->DeletePlotObjects(plots);
  }
  lines.Rewind();
  for (TBus* bus : ps.Buses()) reader.BusesByName[AsciiUpperText(TrimCopy(bus->GetName()))].push_back(bus);
  if (verbose) SwiLog("Reading BPA SWI Data Format Case " + fileName);
  // The case's system frequency stays unless the FF card gives one.
  TTSOptionValues& options = ps.TSSolution().Options();
  options.InfiniteBusModeling = 0;
  options.AngleReferenceOption = 1;
  options.UseCyclesForTimeStep = true;
  options.TimeStep = 500;
  std::vector<const TTRLine*> marked;
  while (!reader.Pending.empty() || !lines.Eof()) {
    std::string card;
    if (!reader.Pending.empty()) {
      card = reader.Pending.front().first;
      reader.LineNumber = reader.Pending.front().second;
      reader.Pending.erase(reader.Pending.begin());
    } else {
      card = std::string(lines.Strings(lines.Line()));
      lines.NextLine();
      reader.LineNumber = lines.Line();
    }
    switch (SwiClassOf(reader, card)) {
      case TSwiClass::Unknown: result.UnknownLines.push_back(card); break;
      case TSwiClass::Comment: ++result.CommentCount; break;
      case TSwiClass::CaseCard: break;
      case TSwiClass::GeneratorSide: {
        TBus* bus = SwiCardBus(reader, card);
        TGen* gen = SwiGenOf(bus, SwiColumns(card, 16, 16));
        if (!gen) {
          // A kV that is no number names no bus: the card is refused, not a device missing.
          if (const std::string bad = SwiCardColumnsProblem(card, {{12, 15}}); !bad.empty())
            SwiRefused(reader, card, bad);
          else
            result.DeviceNotFoundLines.push_back(card);
          break;
        }
        if (const TSwiCardRow* row = SwiFindRow(card)) row->Read(reader, *gen, card);
        else result.UnknownLines.push_back(card);  // a family this program does not have yet
        break;
      }
      case TSwiClass::Motor: SwiReadMotorCard(reader, card); break;
      case TSwiClass::Load: SwiReadLoadCard(reader, card); break;
      case TSwiClass::Control: SwiReadFFCard(reader, card); break;
      case TSwiClass::Switching: SwiReadLSCard(reader, card); break;
      case TSwiClass::LO: SwiReadLOCard(reader, card); break;
      case TSwiClass::XO: SwiReadXOCard(reader, card, marked); break;
      case TSwiClass::XR: SwiReadXRCard(reader, card, marked); break;
      case TSwiClass::DCLine: SwiReadDCCard(reader, card); break;
      case TSwiClass::Output: SwiReadOutputCard(reader, card); break;
    }
  }
  if (verbose)
    SwiLog("Done Reading Case.  Valid Objects: " + std::to_string(result.ValidCount) +
           ";  Unknown Lines: " + std::to_string(result.UnknownLines.size()) +
           ";  Device Not Found Lines: " + std::to_string(result.DeviceNotFoundLines.size()) +
           ";  Comment Lines: " + std::to_string(result.CommentCount));
  ps.KeepOneActiveTSModelPerGenerator(true);
}

bool ReadSwiCaseFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText, bool* changed) {
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFromFile(fileName, &error)) {
    errorText = fileName + ": " + error;
    return false;
  }
  TSwiReadResult result;
  ReadSwiFile(lines, fileName, true, ps, result);
  if (changed) *changed = true;
  if (result.Refused > 0) {
    const std::string counted = std::to_string(result.Refused) + (result.Refused == 1 ? " card" : " cards") + " of " +
                                fileName + (result.Refused == 1 ? " was" : " were") +
                                " refused and not read; the other cards were read";
    SwiLog("Warning: " + counted + ".");
    errorText = result.FirstRefusal + " (" + counted + ")";
    return false;
  }
  return true;
}

}  // namespace ky
