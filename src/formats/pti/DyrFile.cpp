// PTI dynamics data files: the record splitter, the choice of record class, the six machine
// models with their own token order, and the writer.
#include "formats/pti/DyrFile.h"

#include "foundation/FieldNumbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/KyObjectText.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

void DyrFileLog(const std::string& text) { AddMessageToLog(UTF8ToWide(text), true); }

// ---- Splitting records ----

// The tokens of one line appended to the record's: blanks and commas separate, quotes
// group (the enclosing pair is dropped), "/" outside quotes ends the record and drops the
// rest of the line. True when the line ended the record.
bool AppendLineTokens(std::string_view line, std::vector<std::string>& tokens) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '/') return true;
    if (c == '\'' || c == '"') {
      const std::size_t close = line.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      tokens.push_back(TrimCopy(line.substr(i + 1, end - i - 1)));
      i = close == std::string_view::npos ? line.size() : close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',' &&
           line[end] != '/' && line[end] != '\'' && line[end] != '"' && line[end] != '\r')
      ++end;
    tokens.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& token : tokens) text += token;
  return text;
}

// ---- The six machine models with their own token order ----

using V = TTSSynchValues;

// The field type of a machine's stator resistance Ra.
constexpr std::uint16_t kDyrStatorResistance = 1820;
using TMember = float V::*;

struct TDedicated {
  const char* Name;
  const TTSModelClass& (*Class)();
  std::vector<TMember> Positions;  // from token 3 on
};

const std::vector<TMember> kSalPositions = {&V::Tdop, &V::Tdopp, &V::Tqopp, &V::H,  &V::D,   &V::Xd,
                                            &V::Xq,   &V::Xdp,   &V::Xdpp,  &V::Xl, &V::S10, &V::S12};
const std::vector<TMember> kRouPositions = {&V::Tdop, &V::Tdopp, &V::Tqop, &V::Tqopp, &V::H,  &V::D,   &V::Xd,
                                            &V::Xq,   &V::Xdp,   &V::Xqp,  &V::Xdpp,  &V::Xl, &V::S10, &V::S12};

const std::vector<TDedicated>& DedicatedModels() {
  static const std::vector<TDedicated> models = [] {
    std::vector<TMember> dco = kRouPositions;
    dco.push_back(&V::Ta);
    return std::vector<TDedicated>{
        {"GENCLS", &TGENCLSMachineModel::StaticClass, {&V::H, &V::D}},
        {"GENSAL", &TGENSALMachineModel::StaticClass, kSalPositions},
        {"GENSAE", &TGENSAEMachineModel::StaticClass, kSalPositions},
        {"GENROU", &TGENROUMachineModel::StaticClass, kRouPositions},
        {"GENROE", &TGENROEMachineModel::StaticClass, kRouPositions},
        {"GENDCO", &TGENDCOMachineModel::StaticClass, dco},
    };
  }();
  return models;
}

const TDedicated* DedicatedModel(std::string_view name) {
  for (const TDedicated& model : DedicatedModels())
    if (AsciiSameText(model.Name, name)) return &model;
  return nullptr;
}

// Builds a machine of a dedicated model: the check with the model's count as both bounds,
// defaults, then each token into its field (a token that is no number gives 0 and is named
// in the message).
std::unique_ptr<TTSGenericObject> CreateDedicated(const TDedicated& model, TPowerSystem& ps, int version,
                                                  const std::vector<std::string>& tokens, std::string& message,
                                                  TGen*& gen) {
  const int count = static_cast<int>(model.Positions.size());
  if (!CheckGenTextRecord(ps, nullptr, version, message, gen, count, count, tokens)) return nullptr;
  std::unique_ptr<TTSGenericObject> record = model.Class().Create(&ps, true, gen);
  auto& machine = static_cast<TTSGenericSynchMachineModel&>(*record);
  std::string errors;
  for (std::size_t k = 0; k < model.Positions.size(); ++k) {
    const std::size_t p = k + 3;
    double value = 0;
    if (!TSTextTokenReal(tokens, p, value)) {
      errors += TSTextTokenError(tokens, p);
      value = 0;
    }
    machine.Values().*model.Positions[k] = static_cast<float>(value);
  }
  // What the record does not carry is the unit's source impedance ZR + jZX (its RAW record's,
  // on its MVA base): the stator resistance of every machine, and the classical machine's
  // transient reactance, behind which its internal voltage stands.
  const float zr = gen->GetImpedanceValue(0);
  const float zx = gen->GetImpedanceValue(1);
  if (std::isfinite(zr) && zr >= 0.0F) machine.Values().Ra = zr;
  if (model.Class == &TGENCLSMachineModel::StaticClass && std::isfinite(zx) && zx > 0.0F) machine.Values().Xdp = zx;
  message = TSTextValuesMessage(errors);
  return record;
}

std::string DedicatedText(const TDedicated& model, const TTSGenericSynchMachineModel& machine, int version) {
  const auto* gen = dynamic_cast<const TGen*>(machine.GetOwner());
  if (!gen || version < KyDYRVersion) return {};
  std::string id = TrimCopy(gen->GetID());
  id.resize(std::max<std::size_t>(id.size(), 2), ' ');
  std::string text = "  " + std::to_string(gen->GetBusNumber()) + " '" + model.Name + "' " + id;
  const std::size_t count = model.Positions.size();
  for (std::size_t k = 0; k < count; ++k) {
    const float value = model.Positions[k] == &V::H ? static_cast<float>(machine.GetInertia())
                                                    : machine.Values().*model.Positions[k];
    text += "  " + TSTextValueText(value);
    if (k + 3 == 9 && k + 1 < count && count > 2) text += "\n";
  }
  return text + "  /\n";
}

// Names whose record of this program is a different model.
std::string MappedName(const std::string& name) {
  static const std::array<std::pair<const char*, const char*>, 6> kMap = {{{"EXDC2", "EXDC2_PTI"},
                                                                           {"SEXS", "SEXS_PTI"},
                                                                           {"ESAC8B", "ESAC8B_PTI"},
                                                                           {"GAST", "GAST_PTI"},
                                                                           {"IEEEG3", "IEEEG3_PTI"},
                                                                           {"EXST1", "EXST1_PTI"}}};
  for (const auto& [from, to] : kMap)
    if (name == from) return to;
  return name;
}

bool IsLoadModelClass(const TTSModelClass& cls) { return cls.InheritsFrom(TTSLoadModelObject::StaticClass()); }

// The model of a record's name: a machine with its own token order, or a record class (a
// load model's name may carry a scope suffix). False for a model this program does not have.
bool FindDYRModel(const TPowerSystem& ps, const std::string& modelName, const TDedicated*& dedicated,
                  const TTSModelClass*& cls) {
  dedicated = DedicatedModel(modelName);
  cls = nullptr;
  if (dedicated) return true;
  const std::string name = MappedName(modelName);
  cls = ps.FindTSModelClassByName(nullptr, name);
  if (!cls && name.size() > 2) {
    const std::string suffix = name.substr(name.size() - 2);
    if (suffix == "BL" || suffix == "OW" || suffix == "ZN" || suffix == "AR" || suffix == "AL") {
      cls = ps.FindTSModelClassByName(nullptr, name.substr(0, name.size() - 2));
      if (cls && !IsLoadModelClass(*cls)) cls = nullptr;
    }
  }
  return cls != nullptr;
}

}  // namespace

std::string DescribeDYRRecord(const std::string& modelName, const std::vector<std::string>& tokens) {
  const std::string bus = tokens.empty() ? std::string() : tokens[0];
  if (modelName.rfind("USR", 0) == 0 && bus == "0") return modelName;
  return modelName + " at bus " + bus + " id " + (tokens.size() > 2 ? tokens[2] : std::string());
}

bool CreateModelFromDYRRecord(TPowerSystem& ps, int version, const std::vector<std::string>& tokens,
                              const std::string& modelName, std::vector<TDYRMadeRecord>* made, bool* unknown,
                              std::string* reason) {
  if (unknown) *unknown = false;
  const std::string description = DescribeDYRRecord(modelName, tokens);
  auto refuse = [&](const std::string& why) {
    DyrFileLog("Error: " + description + ", " + why);
    if (reason) *reason = description + ": " + why;
    return false;
  };
  std::string message;
  std::unique_ptr<TTSGenericObject> record;
  TTSGenericObjectList* list = nullptr;
  bool ok = false;
  const TDedicated* dedicated = nullptr;
  const TTSModelClass* cls = nullptr;
  // The name of the field each value token went to, for a refusal.
  std::vector<std::string> names(tokens.size());
  if (!FindDYRModel(ps, modelName, dedicated, cls)) {
    if (unknown) {
      *unknown = true;
      return false;
    }
    return refuse("unknown dynamic model class");
  }
  if (dedicated) {
    TGen* gen = nullptr;
    record = CreateDedicated(*dedicated, ps, version, tokens, message, gen);
    if (record) {
      list = &gen->TSModels().Machines;
      ok = true;
    }
  } else if (cls->Attachment() == TTSAttachment::Gen) {
    record = TTSGenObject::CreateFromTextRecord(*cls, ps, ok, message, tokens, version, &names);
    if (record && ok) {
      record->SetGEForm(0);
      list = ps.GetTSModelListOf(record->GetOwner(), *cls);
      // A machine whose text record leaves out its stator resistance (GENTRA) takes the
      // unit's source resistance, as the machines with their own token order do.
      int count = 0;
      const int ra = dynamic_cast<TTSGenericSynchMachineModel*>(record.get()) != nullptr
                         ? cls->HasParameter(kDyrStatorResistance, 0, count)
                         : 0;
      if (const auto* gen = dynamic_cast<const TGen*>(record->GetOwner());
          gen != nullptr && ra > 0 && cls->IsParameterSkippedInTextRecord(ra)) {
        const float zr = gen->GetImpedanceValue(0);
        if (std::isfinite(zr) && zr >= 0.0F) record->SetParameterValue(ra, zr);
      }
    }
  } else if (IsLoadModelClass(*cls)) {
    record = TTSLoadModelObject::CreateFromTextRecord(*cls, ps, ok, message, tokens, version, &names);
    if (record && ok) list = ps.GetTSModelListOf(record->GetOwner(), *cls);
  } else {
    // DC line models have no DYR form this program reads: say so instead of dropping them.
    return refuse("DC line models are not read from DYR files. Model was not read.");
  }
  ok = ok && record && list;
  if (!ok) return refuse(message.empty() ? std::string("the record names no element of the case") : message);
  // A value that does not read is refused with its field and its value, never taken as 0.
  if (TSTextValuesMessageNamesBadValues(message)) {
    for (std::size_t p = 3; p < tokens.size(); ++p) {
      double value = 0;
      if (TSTextTokenReal(tokens, p, value) || WholeTextToInt(TrimBlankView(tokens[p])).has_value()) continue;
      std::string problem = FieldNumberProblem(tokens[p], KyRealFieldRange);
      if (problem.empty()) problem = "is refused";
      return refuse(FieldPositionName(static_cast<int>(p), names[p]) + ": \"" + PrintableFieldText(tokens[p]) + "\" " + problem +
                    "; the record was not read.");
    }
    const std::size_t assumed = message.find(" Zero was assumed");
    return refuse(PrintableMessageText(message.substr(0, assumed)) + " The record was not read.");
  }
  if (!message.empty()) DyrFileLog("Warning: " + description + ", " + message);
  if (made) made->push_back({list, std::move(record)});
  else list->Add(std::move(record));
  return true;
}

namespace {

// A record's first value names a bus, an owner, a zone or an area by number (0: the system);
// a line whose first value is no number and whose second names no model of this program is
// no model record (a scheduling line of another program, for one).
bool IsModelRecord(const TPowerSystem& ps, const std::vector<std::string>& tokens) {
  const std::string_view t = TrimBlankView(tokens[0]);
  if (!t.empty() && WholeTextToInt(t).has_value()) return true;
  const TDedicated* dedicated = nullptr;
  const TTSModelClass* cls = nullptr;
  return tokens.size() > 1 && FindDYRModel(ps, AsciiUpperText(TrimCopy(tokens[1])), dedicated, cls);
}

// A model name is letters, digits and the characters _ - . + (a control byte or a blank
// name is damage, not a model this program lacks).
bool IsModelName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '+') return false;
  return true;
}

// The text with its control bytes shown as "?".
std::string PrintableText(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

}  // namespace

bool ReadDYRFile(TFileStringList& lines, bool stopOnError, TPowerSystem& ps, int version,
                 TDYRReadResult& result) {
  const std::string source = result.Source.empty() ? std::string("DYR file") : result.Source;
  result = TDYRReadResult{};
  result.Source = source;
  DyrFileLog("Reading DYR PTI Raw Data Format Case");
  if (version != KyDYRVersion) {
    // Reading nothing is no success: the caller learns that the file was not read.
    result.ErrorText = "DYR files of version " + std::to_string(version) + " are not read (only version 30)";
    DyrFileLog(result.ErrorText);
    return false;
  }
  std::vector<TDYRMadeRecord> made;
  // Models this program does not have, by name, with their count, in the order first met.
  std::vector<std::pair<std::string, int>> skipped;
  bool allRead = true;
  std::int32_t at = 0;
  while (at < lines.Count() && !result.Aborted) {
    std::vector<std::string> tokens;
    bool complete = false;
    std::string lastLine;
    const std::int32_t firstLine = at + 1;
    while (!complete && at < lines.Count()) {
      lastLine = std::string(lines.Strings(at++));
      complete = AppendLineTokens(lastLine, tokens);
    }
    // A lone "/" ends no record: it is skipped, neither read nor refused; blank lines after
    // the last record end the file.
    if (tokens.empty()) {
      if (!complete) break;
      continue;
    }
    const std::string where = source + ", line " + std::to_string(firstLine);
    bool recordRead = true;
    std::string reason;
    if (!complete) {
      result.Aborted = true;
      recordRead = false;
      result.ErrorText = where + ": the file ends inside the record that begins on this line (no \"/\" ends it, line " +
                         std::to_string(at) + " is the last).";
      DyrFileLog(result.ErrorText);
    } else if (!IsModelRecord(ps, tokens)) {
      ++result.NotModels;
      DyrFileLog("Notice: " + where + " holds no dynamic model record (it starts with \"" + tokens[0] + "\"); skipped");
      continue;
    } else if (tokens.size() < 3) {
      recordRead = false;
      reason = "incomplete number of parameters in line " + Joined(tokens);
      DyrFileLog("Incomplete number of parameters in line " + Joined(tokens));
    } else if (const std::string name = AsciiUpperText(TrimCopy(tokens[1])); !IsModelName(name)) {
      recordRead = false;
      reason = "field 2 \"" + PrintableText(tokens[1]) + "\" is no model name";
      DyrFileLog("Error: " + where + ": " + reason);
    } else {
      bool unknown = false;
      recordRead = CreateModelFromDYRRecord(ps, version, tokens, name, &made, &unknown, &reason);
      if (unknown) {
        auto it = std::find_if(skipped.begin(), skipped.end(), [&](const auto& e) { return e.first == name; });
        if (it == skipped.end()) skipped.emplace_back(name, 1);
        else ++it->second;
        ++result.Skipped;
        continue;
      }
    }
    if (recordRead) ++result.Records;
    else if (complete) ++result.Refused;
    if (!recordRead && result.ErrorText.empty()) result.ErrorText = where + ": " + reason;
    allRead = allRead && recordRead;
    if ((stopOnError && !recordRead) || result.Aborted) {
      result.Aborted = true;
      DyrFileLog("Abort Reading DYR PTI Data Format Due to Errors");
    }
  }
  for (const auto& [name, count] : skipped)
    DyrFileLog(source + ": " + std::to_string(count) + (count == 1 ? " record" : " records") + " of model " + name +
        " skipped: this program does not have that model");
  if (result.Aborted) return false;
  // A second record of one model on one element replaces the first (the later one holds):
  // said in one counted line naming the elements.
  std::vector<std::string> replaced;
  std::set<std::pair<const TTSGenericObjectList*, std::string>> seen;
  for (const TDYRMadeRecord& record : made)
    if (!seen.emplace(record.List, record.Record->ModelType()).second)
      replaced.push_back(ValidationObjectText(record.Record.get()));
  if (!replaced.empty()) {
    constexpr std::size_t kNamed = 5;
    std::string names;
    for (std::size_t k = 0; k < replaced.size() && k < kNamed; ++k) names += (k > 0 ? "; " : "") + replaced[k];
    if (replaced.size() > kNamed) names += "; and " + std::to_string(replaced.size() - kNamed) + " more";
    DyrFileLog(source + ": " + std::to_string(replaced.size()) +
               (replaced.size() == 1 ? " record replaces" : " records replace") +
               " an earlier record of the same model on the same element (the later one is kept): " + names);
  }
  result.Replaced = static_cast<int>(replaced.size());
  for (TDYRMadeRecord& record : made) record.List->Add(std::move(record.Record));
  DyrFileLog("Done Reading DYR PTI Data Format");
  return allRead;
}

bool ReadDYRCaseFile(const std::string& fileName, bool stopOnError, TPowerSystem& ps, int version,
                     TDYRReadResult& result) {
  TFileStringList lines;
  std::string error;
  result = TDYRReadResult{};
  result.Source = fileName;
  if (!lines.LoadFromFile(fileName, &error)) {
    result.ErrorText = fileName + ": " + error;
    return false;
  }
  return ReadDYRFile(lines, stopOnError, ps, version, result);
}

std::string DYRRecordText(const TPowerSystem& ps, int version, const TTSGenericObject& record) {
  (void)ps;
  const TTSModelClass& cls = record.ModelClass();
  if (const TDedicated* dedicated = DedicatedModel(cls.ModelType());
      dedicated && &dedicated->Class() == &cls)
    return DedicatedText(*dedicated, static_cast<const TTSGenericSynchMachineModel&>(record), version);
  if (const auto* gen = dynamic_cast<const TTSGenObject*>(&record))
    return cls.ModelSupport(KyTSProgramPTI) || cls.ModelSupport(KyTSProgramBPA) ? gen->TextRecord(version)
                                                                                : std::string();
  if (const auto* load = dynamic_cast<const TTSLoadModelObject*>(&record)) return load->TextRecord(version);
  return {};
}

std::string DYRFileText(const TPowerSystem& ps, int version) {
  std::string text;
  std::vector<TTSGenericObject*> loads;
  ps.GetTSModelRecords(TTSGenericLoadCharacteristicModel::StaticClass(), loads);
  for (const TTSGenericObject* record : loads) text += DYRRecordText(ps, version, *record);
  const bool infiniteBus = ps.TSSolution().Options().InfiniteBusModeling != 0;
  for (const TGen* gen : ps.Gens()) {
    if (infiniteBus && gen->GetBus() && gen->GetBus()->GetBusType() == 3) {
      const std::unique_ptr<TTSGenericObject> classical =
          TGENCLSMachineModel::StaticClass().Create(const_cast<TPowerSystem*>(&ps), true, const_cast<TGen*>(gen));
      static_cast<TGENCLSMachineModel&>(*classical).Values().H = 0;
      text += DYRRecordText(ps, version, *classical);
      continue;
    }
    const TGenTSModelLists* lists = gen->GetTSModels();
    if (!lists) continue;
    for (const TTSGenModelFamily family : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter,
                                           TTSGenModelFamily::Governor, TTSGenModelFamily::Stabilizer})
      if (const TTSGenericObject* active = lists->Of(family).GetActiveModel())
        text += DYRRecordText(ps, version, *active);
    const TTSGenericObjectList& others = lists->Of(TTSGenModelFamily::Other);
    for (int i = 0; i < others.GetCount(); ++i)
      if (others.GetItem(i)->IsActive()) text += DYRRecordText(ps, version, *others.GetItem(i));
  }
  return text;
}

bool WriteDYRCaseFile(const std::string& fileName, const TPowerSystem& ps, int version,
                      std::string& errorText) {
  return WriteFileSafely(fileName, DYRFileText(ps, version), errorText);
}

}  // namespace ky
