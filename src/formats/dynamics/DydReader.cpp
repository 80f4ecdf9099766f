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

// The value of a parameter entry; adds "[Entry#I=E] " to Errors when it is no number.
double DydReaderParameter(const std::string& entry, int index, std::string& errors) {
  const std::string e = TrimCopy(entry);
  if (DydReaderStartsWithDash(e)) {
    // The code-page byte is shown as the en dash it stands for.
    const std::string shown = static_cast<unsigned char>(e[0]) == 0x96 ? "\xE2\x80\x93" + e.substr(1) : e;
    errors += "[Entry#" + std::to_string(index) + "=" + shown + " (invalid DASH)] ";
    return 0;
  }
  if (const std::optional<double> v = DydReaderReal(e)) return *v;
  errors += "[Entry#" + std::to_string(index) + "=" + e + "] ";
  return 0;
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
                        bool outOfServiceMode, int version) {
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
  const std::optional<int> busNumber = DydReaderInt(DydReaderEntry(entries, 1));
  if (!busNumber) {
    DydReaderRecordLog(messageCount, "Error:" + tag + ", invalid bus number \"" + DydReaderEntry(entries, 1) +
                                         "\" was entered. Model ignored.");
    return false;
  }
  const std::string id = TrimCopy(DydReaderEntry(entries, 4));
  TGen* gen = generator ? ps.GetGenByBusAndID(*busNumber, id) : nullptr;
  TBusLoad* load = generator ? nullptr : ps.GetLoadByBusAndID(*busNumber, id);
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
      const std::optional<int> number = DydReaderInt(DydReaderEntry(entries, 5));
      if (!number) {
        DydReaderRecordLog(messageCount, "Error:" + tag + ", invalid second bus number \"" +
                                             DydReaderEntry(entries, 5) + "\" was entered. Model ignored.");
        return false;
      }
      secondBus = *number;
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
      ++p;
      const std::optional<double> v = DydReaderReal(keyword.substr(keyword.find('=') + 1));
      if (v) {
        mva = *v;
      } else {
        DydReaderRecordLog(messageCount, "Warning:" + tag + ", Invalid number specified in \"" + keyword + "\"");
      }
    }
  }
  if (p >= count) return true;
  if (mva <= 0) mva = gen ? gen->GetMVABase() : 0.0;
  int n = count - p;
  const int minimum = cls->GEDYD_MinParameters();
  const int maximum = cls->GEDYD_MaxParameters();
  if (n < minimum) {
    DydReaderRecordLog(messageCount,
                       "Error:" + tag + ", There are not enough parameters, " + std::to_string(minimum) + " required");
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
  std::string errors;
  for (int i = p; i < p + maximum && i < static_cast<int>(entries.size()); ++i)
    model->SetParameterValueByGEIndex(i - p + 1, DydReaderParameter(entries[static_cast<std::size_t>(i)], i, errors));
  std::string assumed;
  for (int k = n + 1; k <= maximum; ++k) assumed += model->GEDYD_SetMissingParameterDefault(k);
  if (!assumed.empty())
    DydReaderRecordLog(messageCount, "Info: " + cls->ModelType() + " " + cls->ModelKindName() + " at " + description +
                                         " omitted parameters. Assumed values are" + assumed);
  if (!errors.empty()) {
    DydReaderRecordLog(messageCount, "Error" + tag + ", incorrect numeric values for the following elements: " +
                                         TrimCopy(errors) + ". Zero was assumed for such values.");
    return false;
  }
  return true;
}

// ---- WSCC load records ----

namespace {

// The invocation check of the WSCC records; First the index of the first parameter.
bool DydReaderCheckInvocation(const std::vector<std::string>& entries, TPowerSystem& ps, int version,
                              std::string& message, int& first, TBus*& bus, int maxEntries, int minEntries) {
  first = 6;
  bus = nullptr;
  if (version < KyDYDVersion) return true;
  const int count = static_cast<int>(entries.size());
  if (count < minEntries || count > maxEntries) {
    message = "Incorrect number of parameters for element. Model was not read.";
    return false;
  }
  const std::optional<int> number = DydReaderInt(entries[1]);
  if (!number) {
    message = "Bus identifier must be an integer. " + entries[1] + " was entered.";
    return false;
  }
  bus = ps.GetBusByNumber(*number);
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
                           bool outOfServiceMode, std::string& message) {
  message.clear();
  int first = 6;
  TBus* bus = nullptr;
  if (!DydReaderCheckInvocation(entries, ps, version, message, first, bus, 99, outOfServiceMode ? 6 : 17))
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
    const std::optional<double> v = DydReaderReal(DydReaderEntry(entries, first));
    if (!v) {
      const char* what = name == "ALWSCC" ? "Area" : (name == "ZLWSCC" ? "Zone" : "System");
      message = std::string(what) + " identifier must be an integer. " + DydReaderEntry(entries, first) + " was entered.";
      return false;
    }
    const int number = static_cast<int>(std::lround(*v));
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
  std::unique_ptr<TTSGenericObject> created = cls.Create(&ps, true, element);
  TTSGenericObject* model = created.get();
  list->Add(std::move(created));
  model->SetStatus(1);
  std::string errors;
  for (int i = first; i < first + kCount; ++i)
    model->SetParameterValue(i - first + 1, DydReaderParameter(entries[static_cast<std::size_t>(i)], i, errors));
  if (!errors.empty())
    message = "Incorrect numeric values for the following elements: " + TrimCopy(errors) +
              ". Zero was assumed for such values.";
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
                             int& messageCount) {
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
  if (!kind) {
    DydReaderRecordLog(messageCount, "Warning: " + name + " [Entry#" + std::to_string(k) + "=" +
                                         entries[static_cast<std::size_t>(k)] + "] is no kind number. Record ignored.");
    return true;
  }
  if (*kind == 0) {
    for (TBus* bus : ps.Buses()) bus->SetResultSavingFlag(field, true);
    return true;
  }
  if (k + 1 >= count) return true;
  const std::optional<int> number = DydReaderWhole(entries[static_cast<std::size_t>(k + 1)]);
  if (!number) {
    DydReaderRecordLog(messageCount, "Warning: " + name + " [Entry#" + std::to_string(k + 1) + "=" +
                                         entries[static_cast<std::size_t>(k + 1)] +
                                         "] is no area or zone number. Record ignored.");
    return true;
  }
  for (TBus* bus : ps.Buses()) {
    const bool member = (*kind == 1 && bus->GetArea() && bus->GetArea() == ps.GetAreaByNumber(*number)) ||
                        (*kind == 2 && bus->GetZone() && bus->GetZone() == ps.GetZoneByNumber(*number));
    if (member) bus->SetResultSavingFlag(field, true);
  }
  return true;
}

bool ReadDydBusMeterRecord(const std::string& name, const std::vector<std::string>& entries, TPowerSystem& ps,
                           int& messageCount) {
  const std::optional<int> number = DydReaderInt(entries[1]);
  if (!number) {
    DydReaderRecordLog(messageCount, "Error: For" + name + ", invalid bus number \"" + entries[1] +
                                         "\" was entered. Model ignored.");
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
                   std::vector<std::string>& entries) {
  int messageCount = 0;
  name = DydReaderMappedName(name);
  entries[0] = name;
  const TTSModelClass* cls = ps.FindTSModelClassByName(nullptr, name);
  if (cls && DydReaderIsGenModel(*cls)) {
    nettingSection = false;
    ReadDydModelRecord(true, entries, ps, messageCount, outOfServiceMode, version);
    return true;
  }
  if (name == "BLWSCC" || name == "ALWSCC" || name == "ZLWSCC" || name == "WLWSCC") {
    nettingSection = false;
    std::string message;
    const bool result = ReadDydWsccLoadRecord(ps, version, entries, outOfServiceMode, message);
    const char* prefix = !result ? "Error:" : (!message.empty() ? "Warning:" : nullptr);
    if (prefix)
      DydReaderRecordLog(messageCount, std::string(prefix) + " Reading " + name + " device for bus " + entries[1] +
                                           " and id " + entries[4] + ": " + message);
    return result;
  }
  if (cls && DydReaderIsLoadModel(*cls)) {
    nettingSection = false;
    ReadDydModelRecord(false, entries, ps, messageCount, outOfServiceMode, version);
    return true;
  }
  if (name == "FMETA" || name == "VMETA") {
    ReadDydGroupMeterRecord(name, entries, ps, messageCount);
  } else if (name == "AMETR" || name == "FMETR" || name == "VMETR") {
    ReadDydBusMeterRecord(name, entries, ps, messageCount);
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

bool ReadDydFile(TFileStringList& lines, bool stopOnFirstError, TPowerSystem& ps, bool& aborted, int version) {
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
      last = ReadDydRecord(ps, version, DydReaderName(entries[0]), netting, outOfService, entries);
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

bool ReadDydCaseFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText) {
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFromFile(fileName, &error)) {
    errorText = fileName + ": " + error;
    return false;
  }
  bool aborted = false;
  ReadDydFile(lines, false, ps, aborted, KyDYDVersion);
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
  return true;
}

}  // namespace ky
