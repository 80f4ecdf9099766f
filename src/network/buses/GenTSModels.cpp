#include "network/buses/GenTSModels.h"

#include <array>
#include <cstdint>
#include <utility>

#include "foundation/KyStream.h"
#include "network/buses/Gen.h"

namespace ky {

namespace {

constexpr TTSGenModelFamily kFamilies[KyTSGenModelFamilyCount] = {
    TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter, TTSGenModelFamily::Governor,
    TTSGenModelFamily::Stabilizer, TTSGenModelFamily::Other};

constexpr const char* kFamilyNames[KyTSGenModelFamilyCount] = {
    "machine model", "exciter", "governor", "stabilizer", "other model"};

// One count byte per list in the block.
constexpr int kMaxRecordsInBlock = 255;

std::array<TTSModelReader, KyTSGenModelFamilyCount>& Readers() {
  static std::array<TTSModelReader, KyTSGenModelFamilyCount> readers;
  return readers;
}

TTSGenResultSource& ResultSource() {
  static TTSGenResultSource source;
  return source;
}

std::size_t Index(TTSGenModelFamily family) { return static_cast<std::size_t>(family); }

void SetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

}  // namespace

bool TTSGenModelFamilyOf(const TTSGenericObject& record, TTSGenModelFamily& family) {
  if (dynamic_cast<const TTSGenericMachineModel*>(&record))
    family = TTSGenModelFamily::Machine;
  else if (dynamic_cast<const TTSGenericExciter*>(&record))
    family = TTSGenModelFamily::Exciter;
  else if (dynamic_cast<const TTSGenericGovernor*>(&record))
    family = TTSGenModelFamily::Governor;
  else if (dynamic_cast<const TTSGenericStabilizer*>(&record))
    family = TTSGenModelFamily::Stabilizer;
  else if (dynamic_cast<const TTSGenericGenOtherModel*>(&record))
    family = TTSGenModelFamily::Other;
  else
    return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// The list

TTSGenericObject* TTSGenericObjectList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TTSGenericObject* TTSGenericObjectList::GetActiveModel() const {
  for (const auto& r : items_)
    if (r->GetActive()) return r.get();
  return nullptr;
}

TTSGenericObject* TTSGenericObjectList::GetFirstInactiveModel() const {
  for (const auto& r : items_)
    if (!r->GetActive()) return r.get();
  return nullptr;
}

bool TTSGenericObjectList::Add(std::unique_ptr<TTSGenericObject> record) {
  if (!record) return false;
  const std::string type = record->GetModelType();
  for (auto& r : items_) {
    if (r->GetModelType() == type) {
      r = std::move(record);
      return true;
    }
  }
  items_.push_back(std::move(record));
  return true;
}

bool TTSGenericObjectList::Remove(const TTSGenericObject* record) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() == record) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

TTSGenericObject* TTSGenericObjectList::FindByModelType(std::string_view modelType) const {
  for (const auto& r : items_)
    if (r->GetModelType() == modelType) return r.get();
  return nullptr;
}

bool TTSGenericObjectList::Contains(const TTSGenericObject* record) const {
  for (const auto& r : items_)
    if (r.get() == record) return true;
  return false;
}

bool TTSGenericObjectList::SetActiveModel(const TTSGenericObject* record) {
  if (!Contains(record)) return false;
  for (auto& r : items_) r->SetActive(r.get() == record);
  return true;
}

int TTSGenericObjectList::DeactivateAll() {
  int count = 0;
  for (auto& r : items_) {
    if (r->GetActive()) {
      ++count;
      r->SetActive(false);
    }
  }
  return count;
}

TTSGenericObjectList& TGenTSModelLists::Of(TTSGenModelFamily family) {
  switch (family) {
    case TTSGenModelFamily::Machine: return Machines;
    case TTSGenModelFamily::Exciter: return Exciters;
    case TTSGenModelFamily::Governor: return Governors;
    case TTSGenModelFamily::Stabilizer: return Stabilizers;
    case TTSGenModelFamily::Other: break;
  }
  return Others;
}

const TTSGenericObjectList& TGenTSModelLists::Of(TTSGenModelFamily family) const {
  return const_cast<TGenTSModelLists*>(this)->Of(family);
}

void SetTSModelReader(TTSGenModelFamily family, TTSModelReader reader) {
  Readers()[Index(family)] = std::move(reader);
}

void SetTSGenResultSource(TTSGenResultSource source) { ResultSource() = std::move(source); }

bool GetTSGenResult(const TGen& generator, TTSGenResult& result) {
  const TTSGenResultSource& source = ResultSource();
  return source && source(generator, result);
}

// ---------------------------------------------------------------------------------------
// The generator's operations

TGenTSModelLists& TGen::TSModels() {
  if (!tsModels_) tsModels_ = std::make_unique<TGenTSModelLists>();
  return *tsModels_;
}

bool TGen::AddModel(std::unique_ptr<TTSGenericObject> record) {
  TTSGenModelFamily family{};
  if (!record || !TTSGenModelFamilyOf(*record, family)) return false;
  return TSModels().Of(family).Add(std::move(record));
}

void TGen::RemoveModel(const TTSGenericObject* record) {
  TTSGenModelFamily family{};
  if (!record || !tsModels_ || !TTSGenModelFamilyOf(*record, family)) return;
  tsModels_->Of(family).Remove(record);
}

TTSGenericObject* TGen::FindModelByType(std::string_view modelType) const {
  if (!tsModels_) return nullptr;
  for (TTSGenModelFamily family : kFamilies)
    if (TTSGenericObject* r = tsModels_->Of(family).FindByModelType(modelType)) return r;
  return nullptr;
}

bool TGen::SetActiveModel(const TTSGenericObject* record) {
  TTSGenModelFamily family{};
  if (!record || !tsModels_ || !TTSGenModelFamilyOf(*record, family) ||
      family == TTSGenModelFamily::Other)
    return false;
  return tsModels_->Of(family).SetActiveModel(record);
}

int TGen::DeactivateAllModels() {
  if (!tsModels_) return 0;
  int count = 0;
  for (TTSGenModelFamily family : kFamilies) count += tsModels_->Of(family).DeactivateAll();
  return count;
}

bool TGen::WriteModelRecords(TKyStream& stream, int version, std::string* errorText) const {
  if (version < KyGenTSVersionModelBlock) return true;
  static const TGenTSModelLists empty;
  const TGenTSModelLists& lists = tsModels_ ? *tsModels_ : empty;
  const bool withOthers = version >= KyGenTSVersionOtherModels;
  // Every count must fit its byte before anything is written.
  for (std::size_t k = 0; k < KyTSGenModelFamilyCount; ++k) {
    if (k == Index(TTSGenModelFamily::Other) && !withOthers) continue;
    if (lists.Of(kFamilies[k]).GetCount() > kMaxRecordsInBlock) {
      SetError(errorText, std::string("the generator has more than 255 ") + kFamilyNames[k] +
                              " records, which the case file cannot hold");
      return false;
    }
  }
  // Written into a buffer first so that a record that fails leaves the stream untouched.
  TKyMemoryStream buffer;
  auto writeList = [&](const TTSGenericObjectList& list, std::size_t k) {
    for (int i = 0; i < list.GetCount(); ++i) {
      if (!list.GetItem(i)->WriteToStream(buffer, version)) {
        SetError(errorText, std::string("a ") + kFamilyNames[k] + " record (" +
                                list.GetItem(i)->GetModelType() + ") could not be written");
        return false;
      }
    }
    return true;
  };
  for (std::size_t k = 0; k < 4; ++k)
    buffer.WriteValue(static_cast<std::uint8_t>(lists.Of(kFamilies[k]).GetCount()));
  for (std::size_t k = 0; k < 4; ++k)
    if (!writeList(lists.Of(kFamilies[k]), k)) return false;
  if (withOthers) {
    buffer.WriteValue(static_cast<std::uint8_t>(lists.Others.GetCount()));
    if (!writeList(lists.Others, 4)) return false;
  }
  const auto size = static_cast<std::size_t>(buffer.Size());
  if (!stream.WriteExact(buffer.Memory(), size)) {
    SetError(errorText, "the generator's model records could not be written");
    return false;
  }
  return true;
}

bool TGen::ReadModelRecords(TKyStream& stream, int version, TPowerSystem& ownerCase,
                            std::string* errorText) {
  if (version < KyGenTSVersionModelBlock) return true;
  std::array<std::uint8_t, KyTSGenModelFamilyCount> counts{};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!stream.ReadValue(counts[k])) {
      SetError(errorText, "the generator's model block ends early");
      return false;
    }
  }
  // Read into fresh lists; the generator's lists change only when the whole block is read.
  TGenTSModelLists read;
  auto readList = [&](std::size_t k) {
    if (counts[k] == 0) return true;
    const TTSModelReader& reader = Readers()[k];
    if (!reader) {
      SetError(errorText, std::string("no reader for ") + kFamilyNames[k] + " records");
      return false;
    }
    for (int i = 0; i < counts[k]; ++i) {
      std::unique_ptr<TTSGenericObject> record =
          reader(stream, version, ownerCase, *this, errorText);
      TTSGenModelFamily family{};
      if (!record || !TTSGenModelFamilyOf(*record, family) || family != kFamilies[k]) {
        if (record) SetError(errorText, std::string("a record read as ") + kFamilyNames[k] +
                                            " belongs to another family");
        else if (errorText && errorText->empty())
          *errorText = std::string("a ") + kFamilyNames[k] + " record is damaged";
        return false;
      }
      read.Of(family).Add(std::move(record));
    }
    return true;
  };
  for (std::size_t k = 0; k < 4; ++k)
    if (!readList(k)) return false;
  const bool withOthers = version >= KyGenTSVersionOtherModels;
  if (withOthers) {
    if (!stream.ReadValue(counts[4])) {
      SetError(errorText, "the generator's model block ends early");
      return false;
    }
    if (!readList(4)) return false;
  }
  TGenTSModelLists& lists = TSModels();
  for (std::size_t k = 0; k < KyTSGenModelFamilyCount; ++k) {
    if (k == 4 && !withOthers) continue;
    if (counts[k] != 0) lists.Of(kFamilies[k]).Swap(read.Of(kFamilies[k]));
  }
  return true;
}

void TGen::CollectModelUsage(TTSModelUsage& usage, bool machines, bool exciters,
                             bool governors, bool stabilizers, bool others) const {
  if (!tsModels_) return;
  const bool chosen[KyTSGenModelFamilyCount] = {machines, exciters, governors, stabilizers,
                                                others};
  const int size = static_cast<int>(usage.ClassTable.size());
  for (std::size_t k = 0; k < KyTSGenModelFamilyCount; ++k) {
    if (!chosen[k]) continue;
    const TTSGenericObjectList& list = tsModels_->Of(kFamilies[k]);
    for (int i = 0; i < list.GetCount(); ++i) {
      const TTSGenericObject* r = list.GetItem(i);
      const int id = r->GetModelId();
      if (id < 1 || id >= size) continue;
      const auto at = static_cast<std::size_t>(id);
      usage.ClassTable[at] = r->GetModelType();
      ++(r->GetActive() ? usage.ActiveCounts : usage.InactiveCounts)[at];
    }
  }
}

bool TGen::IsClassicalWithoutInertia() const {
  if (!tsModels_) return false;
  const auto* machine =
      dynamic_cast<const TTSGenericMachineModel*>(tsModels_->Machines.GetActiveModel());
  return machine && machine->IsClassicalModel() && machine->GetInertia() == 0 &&
         machine->GetDamping() == 0;
}

void TGen::RescaleModelsToGenMVABase() {
  if (!tsModels_) return;
  double machineBase = 0;
  const TTSGenericObjectList& machines = tsModels_->Machines;
  for (int i = 0; i < machines.GetCount(); ++i)
    if (machines.GetItem(i)->GetMVABase() > 0) machineBase = machines.GetItem(i)->GetMVABase();
  if (machineBase <= 0 || mvaBase_ <= 0) return;
  const double ratio = static_cast<double>(mvaBase_) / machineBase;
  for (std::size_t k = 0; k < 4; ++k) {
    const TTSGenericObjectList& list = tsModels_->Of(kFamilies[k]);
    for (int i = 0; i < list.GetCount(); ++i) list.GetItem(i)->Rescale(ratio);
  }
}

void TGen::SetFaultDataFromMachineModel(bool isolateZeroSequence) {
  if (!tsModels_) return;
  const auto* machine =
      dynamic_cast<const TTSGenericMachineModel*>(tsModels_->Machines.GetActiveModel());
  double r = 0;
  double x = 0;
  if (!machine || !machine->GetSourceImpedance(r, x)) return;
  TGenSC record;
  if (fault_) {
    record = *fault_;
    if (isolateZeroSequence) {
      record.SeqR[2] = 100000;
      record.SeqX[2] = 100000;
    }
  } else {
    record.NeutralR = 0;
    record.NeutralX = 0;
    record.NeutralGrounded = !isolateZeroSequence;
    record.SeqR[2] = isolateZeroSequence ? 100000 : 0;
    record.SeqX[2] = isolateZeroSequence ? 100000 : 0;
  }
  record.SeqR[0] = record.SeqR[1] = r;
  record.SeqX[0] = record.SeqX[1] = x;
  fault_ = std::make_unique<TGenSC>(record);
}

std::string TGen::ModelNameOf(TTSGenModelFamily family, int index) const {
  if (!tsModels_) return {};
  const TTSGenericObjectList& list = tsModels_->Of(family);
  if (family == TTSGenModelFamily::Other) {
    const TTSGenericObject* r = list.GetItem(index);
    return r ? r->GetModelType() : std::string();
  }
  if (const TTSGenericObject* r = list.GetActiveModel()) return r->GetModelType();
  if (const TTSGenericObject* r = list.GetFirstInactiveModel()) return r->GetModelType();
  return {};
}

}  // namespace ky
