// GE dynamic data files: splitting records, the dispatch by model name, the model records
// of generators and loads, the WSCC load records and the meter records.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "formats/dynamics/DydFile.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSModelLists.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// ---- Messages ----

void DydReaderLog(const std::string& text, bool refresh = true) { AddMessageToLog(UTF8ToWide(text), refresh); }

// A message of a record: counted, and refreshing the display on the 1st, 21st ... of it.
void DydReaderRecordLog(int& count, const std::string& text) {
  ++count;
  DydReaderLog(text, count % 20 == 1);
}

// ---- Splitting records ----

// The entries of one line appended: blanks and tabs separate (runs of them like one), text
// in double quotes is one entry and keeps its quotes, a "/" outside quotes ends the line's
// content. True when the line ended with a "/" (the record goes on).
bool DydReaderSplitLine(std::string_view line, std::vector<std::string>& entries) {
  std::string current;
  bool inQuote = false;
  bool has = false;
  auto flush = [&] {
    if (has) entries.push_back(current);
    current.clear();
    has = false;
  };
  for (const char c : line) {
    if (inQuote) {
      current += c;
      if (c == '"') inQuote = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      flush();
      continue;
    }
    if (c == '/') {
      flush();
      return true;
    }
    if (c == '"') inQuote = true;
    current += c;
    has = true;
  }
  flush();
  return false;
}

bool DydReaderTrimmedIs(const std::string& text, std::string_view wanted) { return TrimBlankView(text) == wanted; }

// The index of the last entry ":" (trimmed), -1 when there is none.
int DydReaderColon(const std::vector<std::string>& entries) {
  for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
    if (DydReaderTrimmedIs(entries[static_cast<std::size_t>(i)], ":")) return i;
  return -1;
}

// The text without one pair of enclosing single quotes, else of double quotes.
std::string DydReaderUnquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

std::string DydReaderName(const std::string& entry) { return AsciiUpperText(TrimCopy(DydReaderUnquoted(TrimCopy(entry)))); }

std::string DydReaderEntry(const std::vector<std::string>& entries, int index) {
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)] : std::string();
}

std::optional<int> DydReaderInt(const std::string& text) { return WholeTextToInt(TrimBlankView(text)); }
std::optional<double> DydReaderReal(const std::string& text) {
  const std::optional<double> v = WholeTextToReal(TrimBlankView(text));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}
// An integer entry, also when written as a whole real ("5.0").
std::optional<int> DydReaderWhole(const std::string& text) {
  if (const std::optional<int> i = DydReaderInt(text)) return i;
  const std::optional<double> v = DydReaderReal(text);
  if (v && *v == std::round(*v) && std::fabs(*v) < 2.0e9) return static_cast<int>(std::lround(*v));
  return std::nullopt;
}

// The en dash of the Windows Latin code page, or of UTF-8, at the start of an entry.
bool DydReaderStartsWithDash(const std::string& text) {
  return (!text.empty() && static_cast<unsigned char>(text[0]) == 0x96) || text.rfind("\xE2\x80\x93", 0) == 0;
}

// The entry as a message shows it: the code-page byte of an en dash as the en dash it stands
// for.
std::string DydReaderShown(const std::string& entry) {
  const std::string e = TrimCopy(entry);
  if (!e.empty() && static_cast<unsigned char>(e[0]) == 0x96) return "\xE2\x80\x93" + e.substr(1);
  return e;
}

// What keeps the entry from being a value of a field of the range, through the gate every
// outside value passes; empty when the field takes it.
std::string DydReaderValueProblem(const std::string& entry, const TFieldRange& range) {
  const std::string e = TrimCopy(entry);
  if (DydReaderStartsWithDash(e)) return "begins with an en dash where a minus sign belongs; it is not a number";
  return FieldNumberProblem(e, range);
}

// The refusal of the record in hand for the entry at Index (0: the model name) of the field
// Name: '<file>, line <n>: <record> record, field <index + 1> (<name>): "<entry>" <problem>.
// The record was not read.'
std::string DydReaderRefusal(const TDydRefusals& refusals, const std::string& record, int index,
                             const std::string& name, const std::string& entry, const std::string& problem) {
  return FieldValueProblemText({refusals.FileName, refusals.Line, record, FieldPositionName(index, name)},
                               DydReaderShown(entry), problem) +
         " The record was not read.";
}

// The value of an entry the gate took.
double DydReaderValue(const std::string& entry) { return StrictRealText(TrimCopy(entry)).value_or(0); }

// The value range of the GE parameter at GEIndex of the class: whole numbers for its integer
// parameters.
const TFieldRange& DydReaderParameterRange(const TTSModelClass& cls, int geIndex) {
  const int index = cls.GEDYD_GetIndexFromGEIndex(geIndex);
  return index >= 1 && index <= cls.NumberOfIntegerParameters() ? KyWholeFieldRange : KyRealFieldRange;
}
std::string DydReaderParameterName(const TTSModelClass& cls, int geIndex) {
  const int index = cls.GEDYD_GetIndexFromGEIndex(geIndex);
  return index >= 1 ? cls.ParameterName(index) : std::string();
}

bool DydReaderIsGenModel(const TTSModelClass& cls) { return cls.InheritsFrom(TTSGenObject::StaticClass()); }
bool DydReaderIsLoadModel(const TTSModelClass& cls) { return cls.InheritsFrom(TTSLoadModelObject::StaticClass()); }

// The names of the GE models that this program keeps as variants of their own.
std::string DydReaderMappedName(const std::string& name) {
  static const std::pair<const char*, const char*> kMap[] = {{"EXDC2", "EXDC2_GE"}, {"SEXS", "SEXS_GE"},
                                                            {"ESAC8B", "ESAC8B_GE"}, {"GAST", "GAST_GE"},
                                                            {"IEEEG3", "IEEEG3_GE"}, {"EXST1", "EXST1_GE"}};
  for (const auto& [from, to] : kMap)
    if (name == from) return to;
  return name;
}

std::string DydReaderJoinFrom(const std::vector<std::string>& entries, int first, int last) {
  std::string text;
  for (int i = first; i <= last && i < static_cast<int>(entries.size()); ++i)
    text += " " + entries[static_cast<std::size_t>(i)];
  return text;
}

}  // namespace

bool DydUsesGeneratorMVABase(const TTSModelClass& cls) {
  if (AsciiSameText(cls.ModelType(), "MOTOR1")) return true;
  return cls.InheritsFrom(TTSGenericSynchMachineModel::StaticClass()) &&
         !cls.InheritsFrom(TGENTRAMachineModel::StaticClass()) &&
         !cls.InheritsFrom(TGenBPAMMGMachineModel::StaticClass());
}

// ---- Generator and load model records ----

bool ReadDydModelRecord(bool generator, std::vector<std::string>& entries, TPowerSystem& ps, int& messageCount,
                        bool outOfServiceMode, int version, TDydRefusals& refusals) {
  (void)version;
  std::string description = generator ? "Generator" : "Load";
  for (int i = 1; i <= 4; ++i) description += " " + DydReaderEntry(entries, i);
  const std::string name = DydReaderName(DydReaderEntry(entries, 0));
  const TTSModelClass* cls = ps.FindTSModelClassByName(nullptr, name);
  if (!cls) {
    DydReaderRecordLog(messageCount, "Error: Unknown dynamic model class \"" + DydReaderEntry(entries, 0) + "\" at " +
                                         description);
    return false;
  }
  const std::string tag = " for " + cls->ModelKindName() + " " + DydReaderEntry(entries, 0) + " at " + description;
  const std::string record = cls->ModelType();
  if (const std::string problem = DydReaderValueProblem(DydReaderEntry(entries, 1), KyNonNegativeWholeRange);
      !problem.empty()) {
    ++messageCount;
    refusals.Refuse(DydReaderRefusal(refusals, record, 1, "bus number", DydReaderEntry(entries, 1), problem));
    return false;
  }
  const int busNumber = static_cast<int>(DydReaderValue(DydReaderEntry(entries, 1)));
  const std::string id = TrimCopy(DydReaderEntry(entries, 4));
  TGen* gen = generator ? ps.GetGenByBusAndID(busNumber, id) : nullptr;
  TBusLoad* load = generator ? nullptr : ps.GetLoadByBusAndID(busNumber, id);
  TKyObject* element = generator ? static_cast<TKyObject*>(gen) : static_cast<TKyObject*>(load);
  if (!element) return false;
  int colon = DydReaderColon(entries);
  if (colon < 5) {
    std::string text = "Error:" + tag + ", Incorrect format.";
    if (colon < 0) text += " Colon character \":\" to end the invocation section was not found.";
    DydReaderRecordLog(messageCount, text);
    return false;
  }
  for (int i = colon - 1; i >= 5; --i)
    if (DydReaderTrimmedIs(entries[static_cast<std::size_t>(i)], "!")) {
      entries.erase(entries.begin() + i);
      --colon;
    }
  TTSGenericObjectList* list = ps.GetTSModelListOf(element, *cls);
  if (outOfServiceMode) {
    TTSGenericObject* model = nullptr;
    if (gen) model = gen->FindModelByType(cls->ModelType());
    else if (list) model = list->FindByModelType(cls->ModelType());
    if (!model) {
      DydReaderRecordLog(messageCount, "Warning: " + cls->ModelKindName() + " " + cls->ModelType() + " at " +
                                           description + " not found. Out-Of-Service entry ignored.");
      return true;
    }
    model->SetStatus(DydReaderTrimmedIs(DydReaderEntry(entries, colon + 1), "1") ? 1 : 0);
    return true;
  }
  // The second element.
  const TKyObjectClass* secondClass = cls->CanHaveSecondKyObjectClass();
  int secondBus = 0;
  std::string secondId;
  if (secondClass && colon > 6) {
    if (cls->SecondElementIsBus() || cls->SecondElementIsBusDevice()) {
      const std::string& text = entries[5];
      if (const std::string problem = DydReaderValueProblem(text, KyNonNegativeWholeRange); !problem.empty()) {
        ++messageCount;
        refusals.Refuse(DydReaderRefusal(refusals, record, 5, "second bus number", text, problem));
        return false;
      }
      secondBus = static_cast<int>(DydReaderValue(text));
    }
    if (cls->SecondElementIsBusDevice() && colon >= 10) {
      secondId = TrimCopy(DydReaderEntry(entries, 8));
      if (secondId.empty()) secondId = "1";
    }
  }
  int p = colon + 1;
  const int count = static_cast<int>(entries.size());
  if (p < count && TrimBlankView(entries[static_cast<std::size_t>(p)]).substr(0, 1) == "#") ++p;
  double mva = 0;
  if (p < count) {
    const std::string& keyword = entries[static_cast<std::size_t>(p)];
    if (keyword.find('=') != std::string::npos && !keyword.empty() && (keyword[0] == 'M' || keyword[0] == 'm')) {
      const std::string value = keyword.substr(keyword.find('=') + 1);
      if (const std::string problem = DydReaderValueProblem(value, KyRealFieldRange); !problem.empty()) {
        ++messageCount;
        refusals.Refuse(DydReaderRefusal(refusals, record, p, keyword.substr(0, keyword.find('=')), value, problem));
        return false;
      }
      ++p;
      mva = DydReaderValue(value);
    }
  }
  if (p >= count) return true;
  if (mva <= 0) mva = gen ? gen->GetMVABase() : 0.0;
  int n = count - p;
  const int minimum = cls->GEDYD_MinParameters();
  const int maximum = cls->GEDYD_MaxParameters();
  if (n < minimum) {
    ++messageCount;
    refusals.Refuse(refusals.FileName + ", line " + std::to_string(refusals.Line) + ": " + record + " record for " +
                    description + ": there are not enough parameters, " + std::to_string(minimum) + " required, " +
                    std::to_string(n) + " given. The record was not read.");
    return false;
  }
  if (n > maximum) {
    std::string dropped;
    bool significant = false;
    for (int i = p + maximum; i < count; ++i) {
      const std::string& e = entries[static_cast<std::size_t>(i)];
      dropped += e + " ";
      significant = significant || e.find_first_not_of(".0 ") != std::string::npos;
    }
    entries.resize(static_cast<std::size_t>(p + maximum));
    n = maximum;
    if (significant)
      DydReaderRecordLog(messageCount, "Warning:" + tag + ", more than " + std::to_string(maximum) +
                                           " parameters specified in model. Skipping entries: " + dropped);
  }
  if (!list) return false;
  // Every value passes the gate before anything is made: a record with one it refuses is
  // skipped whole, and the element keeps the model it had.
  for (int i = p; i < p + maximum && i < static_cast<int>(entries.size()); ++i) {
    const std::string& entry = entries[static_cast<std::size_t>(i)];
    const int geIndex = i - p + 1;
    if (const std::string problem = DydReaderValueProblem(entry, DydReaderParameterRange(*cls, geIndex));
        !problem.empty()) {
      ++messageCount;
      refusals.Refuse(DydReaderRefusal(refusals, record, i, DydReaderParameterName(*cls, geIndex), entry, problem));
      return false;
    }
  }
  std::unique_ptr<TTSGenericObject> created = cls->Create(&ps, true, element);
  if (!created) return false;
  TTSGenericObject* model = created.get();
  list->Add(std::move(created));
  if (secondClass && secondBus > 0) {
    model->SetSecondBusNumber(secondBus);
    model->SetSecondID(secondId);
  }
  if (gen && DydUsesGeneratorMVABase(*cls) && mva > 0 && std::fabs(gen->GetMVABase() - mva) / mva > 0.0001) {
    DydReaderRecordLog(messageCount,
                       "Warning: " + tag +
                           ", has [MVA=n] entry which does not match the Generator Record's MVABase. " +
                           " Generator MVABase will be changed from " + FormatRealWithDecimals(6, 4, gen->GetMVABase()) +
                           " to " + FormatRealWithDecimals(6, 4, mva));
    gen->SetMVABase(static_cast<float>(mva));
  }
  if (const int w = cls->GEDYD_GetMWCapIndex(); w > 0) model->SetParameterValue(w, mva);
  for (int i = p; i < p + maximum && i < static_cast<int>(entries.size()); ++i)
    model->SetParameterValueByGEIndex(i - p + 1, DydReaderValue(entries[static_cast<std::size_t>(i)]));
  std::string assumed;
  for (int k = n + 1; k <= maximum; ++k) assumed += model->GEDYD_SetMissingParameterDefault(k);
  if (!assumed.empty())
    DydReaderRecordLog(messageCount, "Info: " + cls->ModelType() + " " + cls->ModelKindName() + " at " + description +
                                         " omitted parameters. Assumed values are" + assumed);
  return true;
}

// ---- WSCC load records ----

namespace {

// The invocation check of the WSCC records; First the index of the first parameter.
bool DydReaderCheckInvocation(const std::vector<std::string>& entries, TPowerSystem& ps, int version,
                              std::string& message, int& first, TBus*& bus, int maxEntries, int minEntries,
                              TDydRefusals& refusals) {
  first = 6;
  bus = nullptr;
  if (version < KyDYDVersion) return true;
  const int count = static_cast<int>(entries.size());
  if (count < minEntries || count > maxEntries) {
    message = "Incorrect number of parameters for element. Model was not read.";
    return false;
  }
  if (const std::string problem = DydReaderValueProblem(entries[1], KyNonNegativeWholeRange); !problem.empty()) {
    refusals.Refuse(DydReaderRefusal(refusals, DydReaderName(entries[0]), 1, "bus number", entries[1], problem));
    return false;
  }
  bus = ps.GetBusByNumber(static_cast<int>(DydReaderValue(entries[1])));
  if (entries[5] != ":") {
    message = "Incorrect format for model type " + entries[0] + " generator " + entries[1] + " " + entries[4] +
              ".  End of invocation section not found.";
    return false;
  }
  if (count > 6 && !entries[6].empty() && entries[6][0] == '#') first = 7;
  return true;
}

}  // namespace

bool ReadDydWsccLoadRecord(TPowerSystem& ps, int version, const std::vector<std::string>& entries,
                           bool outOfServiceMode, std::string& message, TDydRefusals& refusals) {
  message.clear();
  int first = 6;
  TBus* bus = nullptr;
  if (!DydReaderCheckInvocation(entries, ps, version, message, first, bus, 99, outOfServiceMode ? 6 : 17, refusals))
    return false;
  const int count = static_cast<int>(entries.size());
  constexpr int kCount = 11;
  if (!outOfServiceMode) {
    if (count < first + kCount) {
      message = "There are not enough parameters for model type WSCC.";
      return false;
    }
    if (count > first + kCount)
      message = "More than 11 parameters specified in model.  Only reading first 11 parameters.";
  }
  const std::string name = DydReaderName(entries[0]);
  TKyObject* element = nullptr;
  bool found = true;
  if (name == "BLWSCC") {
    element = bus;
    found = bus != nullptr;
  } else {
    const std::string text = DydReaderEntry(entries, first);
    if (const std::string problem = DydReaderValueProblem(text, KyNonNegativeWholeRange); !problem.empty()) {
      const char* what = name == "ALWSCC" ? "area number" : (name == "ZLWSCC" ? "zone number" : "system number");
      message.clear();
      refusals.Refuse(DydReaderRefusal(refusals, name, first, what, text, problem));
      return false;
    }
    const int number = static_cast<int>(DydReaderValue(text));
    if (name == "ALWSCC") element = ps.GetAreaByNumber(number);
    else if (name == "ZLWSCC") element = ps.GetZoneByNumber(number);
    found = name == "WLWSCC" || element != nullptr;
  }
  if (!found) return true;
  const TTSModelClass& cls = TGEWSCCLoadCharacteristicModel::StaticClass();
  TTSGenericObjectList* list = element ? ps.GetTSModelListOf(element, cls) : &ps.SystemTSLoadModels().Characteristics;
  if (!list) return true;
  if (outOfServiceMode) {
    TTSGenericObject* model = list->FindByModelType("WSCC");
    if (!model) {
      message = "Machine Model WSCC at bus " + entries[1] + " with generator ID " + entries[4] + " not found.";
      return false;
    }
    model->SetStatus(0);
    return true;
  }
  for (int i = first; i < first + kCount; ++i) {
    const std::string& entry = entries[static_cast<std::size_t>(i)];
    if (const std::string problem = DydReaderValueProblem(entry, KyRealFieldRange); !problem.empty()) {
      message.clear();
      refusals.Refuse(DydReaderRefusal(refusals, name, i, cls.ParameterName(i - first + 1), entry, problem));
      return false;
    }
  }
  std::unique_ptr<TTSGenericObject> created = cls.Create(&ps, true, element);
  TTSGenericObject* model = created.get();
  list->Add(std::move(created));
  model->SetStatus(1);
  for (int i = first; i < first + kCount; ++i)
    model->SetParameterValue(i - first + 1, DydReaderValue(entries[static_cast<std::size_t>(i)]));
  return true;
}

// ---- Meter records ----

namespace {

std::uint16_t DydMeterFieldType(const std::string& name) {
  const std::string n = AsciiUpperText(TrimCopy(name));
  if (n.empty()) return 0;
  switch (n[0]) {
    case 'A': return 2240;  // TSSaveBusDeg
    case 'F': return 2559;  // TSSaveBusFreq
    case 'V': return 2239;  // TSSaveBusVPU
    default: return 0;
  }
}

bool ReadDydGroupMeterRecord(const std::string& name, const std::vector<std::string>& entries, TPowerSystem& ps,
                             int& messageCount, TDydRefusals& refusals) {
  const int colon = DydReaderColon(entries);
  if (colon < 5) {
    std::string text = "Error:" + name + " " + entries[0] + ", Incorrect format.";
    if (colon < 0) text += " Colon character \":\" to end the invocation section was not found.";
    DydReaderRecordLog(messageCount, text);
    return false;
  }
  const int count = static_cast<int>(entries.size());
  int k = colon + 1;
  if (k >= count) return true;
  if (!entries[static_cast<std::size_t>(k)].empty() && TrimCopy(entries[static_cast<std::size_t>(k)])[0] == '#') ++k;
  if (k >= count) return true;
  const std::uint16_t field = DydMeterFieldType(name);
  const std::optional<int> kind = DydReaderWhole(entries[static_cast<std::size_t>(k)]);
  if (const std::string problem = DydReaderValueProblem(entries[static_cast<std::size_t>(k)], KyNonNegativeWholeRange);
      !problem.empty() || !kind) {
    ++messageCount;
    refusals.Refuse(DydReaderRefusal(refusals, name, k, "kind", entries[static_cast<std::size_t>(k)],
                                     problem.empty() ? "is not a number" : problem));
    return false;
  }
  if (*kind == 0) {
    for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(field, true);
    return true;
  }
  if (k + 1 >= count) return true;
  const std::optional<int> number = DydReaderWhole(entries[static_cast<std::size_t>(k + 1)]);
  if (const std::string problem =
          DydReaderValueProblem(entries[static_cast<std::size_t>(k + 1)], KyNonNegativeWholeRange);
      !problem.empty() || !number) {
    ++messageCount;
    refusals.Refuse(DydReaderRefusal(refusals, name, k + 1, "area or zone number",
                                     entries[static_cast<std::size_t>(k + 1)],
                                     problem.empty() ? "is not a number" : problem));
    return false;
  }
  for (TBus* bus : ps.Buses()) {
    const bool member = (*kind == 1 && bus->GetArea() && bus->GetArea() == ps.GetAreaByNumber(*number)) ||
                        (*kind == 2 && bus->GetZone() && bus->GetZone() == ps.GetZoneByNumber(*number));
    if (member) bus->SetResultSavingFlag(field, true);
  }
  return true;
}

bool ReadDydBusMeterRecord(const std::string& name, const std::vector<std::string>& entries, TPowerSystem& ps,
                           int& messageCount, TDydRefusals& refusals) {
  const std::optional<int> number = DydReaderWhole(entries[1]);
  if (const std::string problem = DydReaderValueProblem(entries[1], KyNonNegativeWholeRange);
      !problem.empty() || !number) {
    ++messageCount;
    refusals.Refuse(DydReaderRefusal(refusals, name, 1, "bus number", entries[1],
                                     problem.empty() ? "is not a number" : problem));
    return false;
  }
  TBus* bus = ps.GetBusByNumber(*number);
  if (!bus) return false;
  bus->SetResultSavingFlag(DydMeterFieldType(name), true);
  return true;
}

}  // namespace

// ---- Dispatch ----

bool ReadDydRecord(TPowerSystem& ps, int version, std::string name, bool& nettingSection, bool outOfServiceMode,
                   std::vector<std::string>& entries, TDydRefusals& refusals) {
  int messageCount = 0;
  name = DydReaderMappedName(name);
  entries[0] = name;
  const TTSModelClass* cls = ps.FindTSModelClassByName(nullptr, name);
  if (cls && DydReaderIsGenModel(*cls)) {
    nettingSection = false;
    ReadDydModelRecord(true, entries, ps, messageCount, outOfServiceMode, version, refusals);
    return true;
  }
  if (name == "BLWSCC" || name == "ALWSCC" || name == "ZLWSCC" || name == "WLWSCC") {
    nettingSection = false;
    std::string message;
    const bool result = ReadDydWsccLoadRecord(ps, version, entries, outOfServiceMode, message, refusals);
    const char* prefix = !result ? "Error:" : "Warning:";
    if (!message.empty())
      DydReaderRecordLog(messageCount, std::string(prefix) + " Reading " + name + " device for bus " + entries[1] +
                                           " and id " + entries[4] + ": " + message);
    return result;
  }
  if (cls && DydReaderIsLoadModel(*cls)) {
    nettingSection = false;
    ReadDydModelRecord(false, entries, ps, messageCount, outOfServiceMode, version, refusals);
    return true;
  }
  if (name == "FMETA" || name == "VMETA") {
    ReadDydGroupMeterRecord(name, entries, ps, messageCount, refusals);
  } else if (name == "AMETR" || name == "FMETR" || name == "VMETR") {
    ReadDydBusMeterRecord(name, entries, ps, messageCount, refusals);
  } else if (name == "NETTING") {
    nettingSection = true;
  } else if (name == "MODELS" || name == "LODREP") {
    nettingSection = false;
  } else if (!nettingSection) {
    std::string text = "Error: Unsupported Model. " + name + DydReaderJoinFrom(entries, 1, 11);
    if (entries.size() > 11) text += " etc...";
    DydReaderRecordLog(messageCount, text);
  }
  return true;
}

// ---- The file ----

namespace {

struct TDydRecordText {
  std::vector<std::string> Entries;
  std::int32_t Line = 0;
};

// Splits the lines into records; false (with the last line read) when the file ends inside
// a continued record.
bool DydReaderSplitRecords(TFileStringList& lines, std::vector<TDydRecordText>& records, std::string& lastLine,
                           std::int32_t& lastLineNumber) {
  std::int32_t at = 0;
  const std::int32_t count = lines.Count();
  while (at < count) {
    TDydRecordText record;
    bool continued = true;
    while (continued && at < count) {
      std::string line;
      while (at < count) {
        const std::string_view text = lines.Strings(at++);
        const std::string_view trimmed = TrimBlankView(text);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        line = std::string(text);
        lastLineNumber = at;
        break;
      }
      if (record.Line == 0) record.Line = at;
      lastLine = line;
      continued = DydReaderSplitLine(line, record.Entries);
    }
    std::vector<std::string>& entries = record.Entries;
    const int colon = DydReaderColon(entries);
    if (colon >= 0)
      for (int i = static_cast<int>(entries.size()) - 1; i > colon; --i)
        if (TrimBlankView(entries[static_cast<std::size_t>(i)]).substr(0, 1) == "\"")
          entries.erase(entries.begin() + i);
    for (std::string& entry : entries) entry = DydReaderUnquoted(entry);
    if (continued) return false;
    records.push_back(std::move(record));
  }
  return true;
}

}  // namespace

bool ReadDydFile(TFileStringList& lines, bool stopOnFirstError, TPowerSystem& ps, bool& aborted, int version,
                 TDydRefusals* refusals) {
  TDydRefusals own;
  TDydRefusals& refused = refusals ? *refusals : own;
  refused.FileName = lines.FileName();
  lines.Rewind();
  aborted = false;
  bool outOfService = false;
  bool netting = false;
  bool last = true;
  if (version < KyDYDVersion) {
    aborted = true;
    DydReaderLog("GE file version, " + std::to_string(version) + " is not valid.  Version must be 15 or greater.");
    return true;
  }
  DydReaderLog("Reading DYD GE Data Format");
  std::vector<TDydRecordText> records;
  std::string lastLine;
  std::int32_t lastLineNumber = 0;
  if (!DydReaderSplitRecords(lines, records, lastLine, lastLineNumber)) {
    // Nothing of a file cut inside a record acts: the case keeps its dynamic data.
    aborted = true;
    DydReaderLog("There is a problem with the file format.  File terminates before reading complete record on line " +
                 lastLine);
    DydReaderLog("Abort Reading DYD GE Data Format Due to Errors");
    DydReaderLog("Done Reading DYD GE Data Format");
    return false;
  }
  for (TDydRecordText& record : records) {
    std::vector<std::string>& entries = record.Entries;
    last = true;
    if (entries.size() <= 5) continue;
    bool outOfServiceHeader = true;
    static const char* const kHeader[] = {"LIST", "OF", "OUT", "OF", "SERVICE", "MODELS"};
    for (std::size_t i = 0; i < 6; ++i)
      outOfServiceHeader = outOfServiceHeader && AsciiUpperText(TrimCopy(entries[i])) == kHeader[i];
    if (outOfServiceHeader) {
      outOfService = true;
    } else {
      refused.Line = record.Line;
      last = ReadDydRecord(ps, version, DydReaderName(entries[0]), netting, outOfService, entries, refused);
    }
    if (stopOnFirstError && !last) {
      aborted = true;
      DydReaderLog("Abort Reading DYD GE Data Format Due to Errors");
      break;
    }
  }
  ps.KeepOneActiveTSModelPerGenerator(true);
  DydReaderLog("Done Reading DYD GE Data Format");
  return last;
}

void TDydRefusals::Refuse(const std::string& text) {
  constexpr int kListed = 100;
  if (Count == 0) First = text;
  ++Count;
  if (Count <= kListed) DydReaderLog("Error: " + text, Count % 20 == 1);
  else if (Count == kListed + 1) DydReaderLog("Error: more refused records of " + FileName + " are not listed.");
}

bool ReadDydCaseFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText, bool* changed) {
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFromFile(fileName, &error)) {
    errorText = fileName + ": " + error;
    return false;
  }
  bool aborted = false;
  TDydRefusals refusals;
  ReadDydFile(lines, false, ps, aborted, KyDYDVersion, &refusals);
  if (changed) *changed = !aborted;
  if (aborted) {
    std::int32_t last = lines.Count();
    while (last > 0) {
      const std::string_view trimmed = TrimBlankView(lines.Strings(last - 1));
      if (!trimmed.empty() && trimmed[0] != '#') break;
      --last;
    }
    errorText = fileName + ", line " + std::to_string(last) +
                ": the file ends inside a continued record (a \"/\" with no line after it); nothing was read";
    return false;
  }
  if (refusals.Count > 0) {
    const std::string counted = std::to_string(refusals.Count) + (refusals.Count == 1 ? " record" : " records") +
                                " of " + fileName + (refusals.Count == 1 ? " was" : " were") +
                                " refused and not read; the other records were read";
    DydReaderLog("Warning: " + counted + ".");
    errorText = refusals.First + " (" + counted + ")";
    return false;
  }
  return true;
}

}  // namespace ky
