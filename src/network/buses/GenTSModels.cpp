/*
 * Sorts a generator's transient-stability model records into five family lists, carries those
 * lists to and from a versioned block of the case stream, and answers queries that depend on them.
 * A record's class picks its family, and the family, used as an index, picks the list, the
 * registered reader and the name in error texts. The lists are created when first needed, so
 * queries treat a missing set as empty. A family's reader has to be registered before a block with
 * records of that family is read. Reading fills separate lists, which replace the generator's own
 * after the whole block has succeeded.
 */
#include "network/buses/GenTSModels.h"

#include <array>
#include <cstdint>
#include <utility>

#include "foundation/KyStream.h"
#include "network/buses/Gen.h"
#include "stability/records/MachineModels.h"

namespace ky {

namespace {

// The position of a family here equals its enum value. Loops use one k for this table,
// kFamilyNames, the counts and Readers(), and the loops that stop at 4 rely on Other being last.
constexpr TTSGenModelFamily kFamilies[KyTSGenModelFamilyCount] = {
    TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter, TTSGenModelFamily::Governor,
    TTSGenModelFamily::Stabilizer, TTSGenModelFamily::Other};

constexpr const char* kFamilyNames[KyTSGenModelFamilyCount] = {
    "machine model", "exciter", "governor", "stabilizer", "other model"};

// One count byte per list in the block.
constexpr int kMaxRecordsInBlock = 255;

// A function-local static is built on the first call, so a reader can be registered during static
// initialization of another source file, whatever the order of initialization. Until then a
// family's slot is an empty function.
std::array<TTSModelReader, KyTSGenModelFamilyCount>& Readers() {
  static std::array<TTSModelReader, KyTSGenModelFamilyCount> readers;
  return readers;
}

TTSGenResultSource& ResultSource() {
  static TTSGenResultSource source;
  return source;
}

std::size_t Index(TTSGenModelFamily family) { return static_cast<std::size_t>(family); }

void GenTSModelsSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

}  // namespace

// The tests run in order and the first ancestor that matches decides. When none matches, family
// keeps the value the caller gave it, so check the result before using family.
bool TTSGenModelFamilyOf(const TTSGenericObject& record, TTSGenModelFamily& family) {
  const TKyObjectClass& cls = record.Class();
  if (cls.InheritsFrom(TTSGenericMachineModelClass()))
    family = TTSGenModelFamily::Machine;
  else if (cls.InheritsFrom(TTSGenericExciter::StaticClass()))
    family = TTSGenModelFamily::Exciter;
  else if (cls.InheritsFrom(TTSGenericGovernor::StaticClass()))
    family = TTSGenModelFamily::Governor;
  else if (cls.InheritsFrom(TTSGenericStabilizer::StaticClass()))
    family = TTSGenModelFamily::Stabilizer;
  else if (cls.InheritsFrom(TTSGenericGenOtherModel::StaticClass()))
    family = TTSGenModelFamily::Other;
  else
    return false;
  return true;
}

TTSGenericObjectList& TGenTSModelLists::Of(TTSGenModelFamily family) {
  switch (family) {
    case TTSGenModelFamily::Machine: return Machines;
    case TTSGenModelFamily::Exciter: return Exciters;
    case TTSGenModelFamily::Governor: return Governors;
    case TTSGenModelFamily::Stabilizer: return Stabilizers;
    // Other leaves the switch and takes the final return, so a value outside the enum also ends at
    // Others and a valid reference comes back.
    case TTSGenModelFamily::Other: break;
  }
  return Others;
}

const TTSGenericObjectList& TGenTSModelLists::Of(TTSGenModelFamily family) const {
  // The non-const overload picks a member and modifies nothing, so a const object can borrow its
  // switch.
  return const_cast<TGenTSModelLists*>(this)->Of(family);
}

void SetTSModelReader(TTSGenModelFamily family, TTSModelReader reader) {
  Readers()[Index(family)] = std::move(reader);
}

const TTSModelReader& GetTSModelReader(TTSGenModelFamily family) { return Readers()[Index(family)]; }

void SetTSGenResultSource(TTSGenResultSource source) { ResultSource() = std::move(source); }

bool GetTSGenResult(const TGen& generator, TTSGenResult& result) {
  const TTSGenResultSource& source = ResultSource();
  // With no source installed the answer is false and result keeps the caller's values.
  return source && source(generator, result);
}

// ---------------------------------------------------------------------------------------
// The generator's operations

TGenTSModelLists& TGen::TSModels() {
  // Methods that just query test tsModels_ for null instead of calling this, so asking a generator
  // about its models does not create lists.
  if (!tsModels_) tsModels_ = std::make_unique<TGenTSModelLists>();
  return *tsModels_;
}

bool TGen::AddModel(std::unique_ptr<TTSGenericObject> record) {
  TTSGenModelFamily family{};
  // The family is worked out before the move below, because record is null afterwards. A rejected
  // record is destroyed on return, since the parameter owns it.
  if (!record || !TTSGenModelFamilyOf(*record, family)) return false;
  // An owner or system that the record already has is kept; gaps are filled before the list takes
  // the record.
  if (!record->GetOwner()) record->SetOwner(this);
  if (!record->GetSystem()) record->SetSystem(GetCase());
  return TSModels().Of(family).Add(std::move(record));
}

void TGen::RemoveModel(const TTSGenericObject* record) {
  TTSGenModelFamily family{};
  // The family is read from the record itself, so the pointer must still refer to a live object.
  if (!record || !tsModels_ || !TTSGenModelFamilyOf(*record, family)) return;
  tsModels_->Of(family).RemoveModel(record);
}

TTSGenericObject* TGen::FindModelByType(std::string_view modelType) const {
  if (!tsModels_) return nullptr;
  // The search follows the family order, so a machine model is found before an exciter with a
  // matching type text.
  for (TTSGenModelFamily family : kFamilies)
    if (TTSGenericObject* r = tsModels_->Of(family).FindByModelType(modelType)) return r;
  return nullptr;
}

bool TGen::SetActiveModel(const TTSGenericObject* record) {
  TTSGenModelFamily family{};
  if (!record || !tsModels_ || !TTSGenModelFamilyOf(*record, family) ||
      family == TTSGenModelFamily::Other)
    return false;
  TTSGenericObjectList& list = tsModels_->Of(family);
  // A record can be of the right family yet sit in another generator's list; this list then stays
  // as it is.
  if (!list.Contains(record)) return false;
  list.EnforceOneActive(false, const_cast<TTSGenericObject*>(record));
  return true;
}

int TGen::DeactivateAllModels() {
  if (!tsModels_) return 0;
  int count = 0;
  for (TTSGenModelFamily family : kFamilies) count += tsModels_->Of(family).DeactivateActive(true);
  return count;
}

// The layout is four count bytes, the records of those four families, and from
// KyGenTSVersionOtherModels on one more count byte with its records. ReadModelBlock expects this
// order. A generator without lists still writes zero counts, four bytes or five with other models,
// because the reader takes those bytes in any case.
bool TGen::WriteModelRecords(TKyStream& stream, int version, std::string* errorText) const {
  if (version < KyGenTSVersionModelBlock) return true;
  static const TGenTSModelLists empty;
  const TGenTSModelLists& lists = tsModels_ ? *tsModels_ : empty;
  const bool withOthers = version >= KyGenTSVersionOtherModels;
  // Every count must fit its byte before anything is written.
  for (std::size_t k = 0; k < KyTSGenModelFamilyCount; ++k) {
    // Too many other models are no error for a version that does not store them.
    if (k == Index(TTSGenModelFamily::Other) && !withOthers) continue;
    // Beyond this limit the casts below would wrap: 256 records would be announced by a count of 0
    // and the reader would lose its place.
    if (lists.Of(kFamilies[k]).GetCount() > kMaxRecordsInBlock) {
      GenTSModelsSetError(errorText, std::string("the generator has more than 255 ") + kFamilyNames[k] +
                              " records, which the case file cannot hold");
      return false;
    }
  }
  // Written into a buffer first so that a record that fails leaves the stream untouched.
  TKyMemoryStream buffer;
  for (std::size_t k = 0; k < 4; ++k)
    buffer.WriteValue(static_cast<std::uint8_t>(lists.Of(kFamilies[k]).GetCount()));
  for (std::size_t k = 0; k < 4; ++k)
    if (!lists.Of(kFamilies[k]).WriteRecords(buffer, version, errorText)) return false;
  if (withOthers) {
    buffer.WriteValue(static_cast<std::uint8_t>(lists.Others.GetCount()));
    if (!lists.Others.WriteRecords(buffer, version, errorText)) return false;
  }
  const auto size = static_cast<std::size_t>(buffer.Size());
  if (!stream.WriteExact(buffer.Memory(), size)) {
    GenTSModelsSetError(errorText, "the generator's model records could not be written");
    return false;
  }
  return true;
}

// On failure, read may hold part of the block and the stream has moved on, so the caller has to
// drop read. present marks the families with a nonzero count and tells ApplyModelBlock which lists
// to exchange.
bool TGen::ReadModelBlock(TKyStream& stream, int version, TPowerSystem& ownerCase,
                          TGenTSModelLists& read, std::array<bool, KyTSGenModelFamilyCount>& present,
                          std::string* errorText) {
  present.fill(false);
  if (version < KyGenTSVersionModelBlock) return true;
  std::array<std::uint8_t, KyTSGenModelFamilyCount> counts{};
  // The first four counts lie together ahead of the records, so they are all taken before a reader
  // runs.
  for (std::size_t k = 0; k < 4; ++k) {
    if (!stream.ReadValue(counts[k])) {
      GenTSModelsSetError(errorText, "the generator's model block ends early");
      return false;
    }
  }
  auto readList = [&](std::size_t k) {
    // A zero count needs no reader and leaves present false, so the generator's current list of
    // that family survives the read.
    if (counts[k] == 0) return true;
    present[k] = true;
    const TTSModelReader& reader = Readers()[k];
    if (!reader) {
      GenTSModelsSetError(errorText, std::string("no reader for ") + kFamilyNames[k] + " records");
      return false;
    }
    std::string reason;
    if (!reader(stream, version, counts[k], ownerCase, *this, read.Of(kFamilies[k]), reason)) {
      GenTSModelsSetError(errorText, reason.empty() ? std::string("a ") + kFamilyNames[k] + " record is damaged"
                                         : reason);
      return false;
    }
    return true;
  };
  for (std::size_t k = 0; k < 4; ++k)
    if (!readList(k)) return false;
  if (version >= KyGenTSVersionOtherModels) {
    if (!stream.ReadValue(counts[4])) {
      GenTSModelsSetError(errorText, "the generator's model block ends early");
      return false;
    }
    if (!readList(4)) return false;
  }
  return true;
}

void TGen::ApplyModelBlock(TGenTSModelLists& read,
                           const std::array<bool, KyTSGenModelFamilyCount>& present) {
  for (std::size_t k = 0; k < KyTSGenModelFamilyCount; ++k)
    if (present[k]) TSModels().Of(kFamilies[k]).Swap(read.Of(kFamilies[k]));
}

bool TGen::ReadModelRecords(TKyStream& stream, int version, TPowerSystem& ownerCase,
                            std::string* errorText) {
  // Read into fresh lists; the generator's lists change only when the whole block is read.
  TGenTSModelLists read;
  std::array<bool, KyTSGenModelFamilyCount> present{};
  if (!ReadModelBlock(stream, version, ownerCase, read, present, errorText)) return false;
  ApplyModelBlock(read, present);
  return true;
}

// Adds to the counts already in usage, so calls for several generators accumulate. Both count
// vectors must be at least as long as ClassTable, whose size sets the id limit.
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
      const int id = r->KyModelID();
      // With a size of 10, ids 1 to 9 are counted, while 0, negative ids and ids from 10 up are
      // skipped.
      if (id < 1 || id >= size) continue;
      const auto at = static_cast<std::size_t>(id);
      usage.ClassTable[at] = r->ModelType();
      ++(r->IsActive() ? usage.ActiveCounts : usage.InactiveCounts)[at];
    }
  }
}

bool TGen::IsClassicalWithoutInertia() const {
  if (!tsModels_) return false;
  const TTSGenericObject* machine = tsModels_->Machines.GetActiveModel();
  // This compares class identity, not ancestry, so a descendant of TGENCLSMachineModel gives
  // false. It also makes the static_cast below valid.
  if (!machine || &machine->Class() != &TGENCLSMachineModel::StaticClass()) return false;
  const auto& values = static_cast<const TGENCLSMachineModel*>(machine)->Values();
  return values.H == 0 && values.D == 0;
}

void TGen::RescaleModelsToGenMVABase() {
  if (!tsModels_) return;
  double machineBase = 0;
  const TTSGenericObjectList& machines = tsModels_->Machines;
  // The last machine in list order with a positive base decides, whether it is active or not.
  for (int i = 0; i < machines.GetCount(); ++i)
    if (const auto* m = dynamic_cast<const TTSGenericMachineModel*>(machines.GetItem(i)))
      if (m->GetCardMVABase() > 0) machineBase = m->GetCardMVABase();
  if (machineBase <= 0 || mvaBase_ <= 0) return;
  // A generator base of 200 and a machine base of 100 give a ratio of 2. It goes to the first four
  // families; other models are not rescaled.
  const double ratio = static_cast<double>(mvaBase_) / machineBase;
  for (std::size_t k = 0; k < 4; ++k) {
    const TTSGenericObjectList& list = tsModels_->Of(kFamilies[k]);
    for (int i = 0; i < list.GetCount(); ++i)
      if (auto* record = dynamic_cast<TTSBusShuntObject*>(list.GetItem(i)))
        record->RescaleToGenMVABase(ratio);
  }
}

void TGen::SetFaultDataFromMachineModel(bool isolateZeroSequence) {
  if (!tsModels_) return;
  const auto* machine =
      dynamic_cast<const TTSGenericMachineModel*>(tsModels_->Machines.GetActiveModel());
  double r = 0;
  double x = 0;
  // Without an active machine model that can give a fault impedance, the present fault data stay
  // unchanged.
  if (!machine || !machine->GetFaultImpedance(r, x)) return;
  TGenSC record;
  // Existing data are edited in a copy. Their neutral values survive, and index 2, the zero
  // sequence, changes just when it is to be isolated, through an impedance large enough to act
  // almost as an open circuit.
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
  // Indexes 0 and 1 share the machine's impedance; index 2 was settled above.
  record.SeqR[0] = record.SeqR[1] = r;
  record.SeqX[0] = record.SeqX[1] = x;
  fault_ = std::make_unique<TGenSC>(record);
}

std::string TGen::ModelNameOf(TTSGenModelFamily family, int index) const {
  if (!tsModels_) return {};
  const TTSGenericObjectList& list = tsModels_->Of(family);
  // The index matters for other models alone. The remaining families name their active record, or
  // the first inactive one when none is active, and give an empty text for an empty list.
  if (family == TTSGenModelFamily::Other) {
    const TTSGenericObject* r = list.GetItem(index);
    return r ? r->ModelType() : std::string();
  }
  if (const TTSGenericObject* r = list.GetActiveModel()) return r->ModelType();
  if (const TTSGenericObject* r = list.GetFirstInactive()) return r->ModelType();
  return {};
}

}  // namespace ky
