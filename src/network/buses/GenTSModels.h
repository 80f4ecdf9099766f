// The transient-stability model records that a generator owns, and their lists.
//
// A generator keeps five lists: machine models, exciters, governors, stabilizers and other
// models. A record goes into the list of its family, which its class decides
// (TTSGenericMachineModel and descendants are machines, and so on). Each list may hold
// several records of which the active one is used.
//
// The record classes of the model families come with the transient-stability records; what
// the generator needs of a record is the small interface of TTSGenericObject below. Their
// stream forms are read through the family readers registered with SetTSModelReader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TGen;
class TKyStream;
class TPowerSystem;

// The families of generator model records, in the order of the generator's lists.
enum class TTSGenModelFamily : std::uint8_t { Machine, Exciter, Governor, Stabilizer, Other };
inline constexpr int KyTSGenModelFamilyCount = 5;

// Case-file versions of the generator's model block.
inline constexpr int KyGenTSVersionModelBlock = 166;  // machine to stabilizer counts
inline constexpr int KyGenTSVersionOtherModels = 197;  // other-model count and records

// The base of every case-side model record: what generators, buses and loads ask of it.
class TTSGenericObject {
 public:
  virtual ~TTSGenericObject() = default;
  // The model id (0 none); see the dynamic model ids of the model types.
  virtual int GetModelId() const = 0;
  // The model type text ("GENROU", "EXST1" ...).
  virtual std::string GetModelType() const = 0;
  bool GetActive() const { return status_ == 1; }
  void SetActive(bool active) { status_ = active ? 1 : 0; }
  std::uint8_t GetStatus() const { return status_; }
  void SetStatus(std::uint8_t status) { status_ = status; }
  // Multiplies the record's MVA-dependent values by the ratio.
  virtual void Rescale(double ratio) = 0;
  // The record's MVA base; 0 when it has none.
  virtual double GetMVABase() const { return 0; }
  // The record's stream form of the case file version; false when it cannot be written.
  virtual bool WriteToStream(TKyStream& stream, int version) const = 0;

 private:
  std::uint8_t status_ = 1;
};

// The family bases. A record class derives from exactly one of them.
class TTSGenericMachineModel : public TTSGenericObject {
 public:
  // The source impedance R + jX the machine model reports; false when it reports none.
  virtual bool GetSourceImpedance(double& r, double& x) const {
    (void)r;
    (void)x;
    return false;
  }
  // The classical machine model (not the salient-pole one or its descendants).
  virtual bool IsClassicalModel() const { return false; }
  virtual double GetInertia() const { return 0; }
  virtual double GetDamping() const { return 0; }
};
class TTSGenericExciter : public TTSGenericObject {};
class TTSGenericGovernor : public TTSGenericObject {};
class TTSGenericStabilizer : public TTSGenericObject {};
class TTSGenericGenOtherModel : public TTSGenericObject {};

// The family of a record by its class; false for a record of no generator family.
bool TTSGenModelFamilyOf(const TTSGenericObject& record, TTSGenModelFamily& family);

// An owned list of model records.
class TTSGenericObjectList {
 public:
  TTSGenericObjectList() = default;
  TTSGenericObjectList(const TTSGenericObjectList&) = delete;
  TTSGenericObjectList& operator=(const TTSGenericObjectList&) = delete;

  int GetCount() const { return static_cast<int>(items_.size()); }
  // Null outside 0 .. count - 1.
  TTSGenericObject* GetItem(int index) const;
  TTSGenericObject* GetActiveModel() const;
  TTSGenericObject* GetFirstInactiveModel() const;
  // Appends the record; a record of the same model type already present is replaced by it
  // (freed), keeping its place. True when added.
  bool Add(std::unique_ptr<TTSGenericObject> record);
  // Frees the record when it is in the list; true then.
  bool Remove(const TTSGenericObject* record);
  TTSGenericObject* FindByModelType(std::string_view modelType) const;
  bool Contains(const TTSGenericObject* record) const;
  // The record becomes the only active one of the list (false when not in the list).
  bool SetActiveModel(const TTSGenericObject* record);
  // Every active record becomes inactive; answers how many were active.
  int DeactivateAll();
  void Clear() { items_.clear(); }
  void Swap(TTSGenericObjectList& other) noexcept { items_.swap(other.items_); }

 private:
  std::vector<std::unique_ptr<TTSGenericObject>> items_;
};

class TTSMachineModelList : public TTSGenericObjectList {};
class TTSExciterList : public TTSGenericObjectList {};
class TTSGovernorList : public TTSGenericObjectList {};
class TTSStabilizerList : public TTSGenericObjectList {};
class TTSGenOtherModelList : public TTSGenericObjectList {};

// The five lists of one generator.
struct TGenTSModelLists {
  TTSMachineModelList Machines;
  TTSExciterList Exciters;
  TTSGovernorList Governors;
  TTSStabilizerList Stabilizers;
  TTSGenOtherModelList Others;

  TTSGenericObjectList& Of(TTSGenModelFamily family);
  const TTSGenericObjectList& Of(TTSGenModelFamily family) const;
};

// Reads one record of the family from the case stream of the version (null with the reason
// when the record is damaged). The transient-stability records register one reader per
// family (machine models, exciters, governors, stabilizers, other models).
using TTSModelReader = std::function<std::unique_ptr<TTSGenericObject>(
    TKyStream& stream, int version, TPowerSystem& ownerCase, TGen& generator,
    std::string* errorText)>;
void SetTSModelReader(TTSGenModelFamily family, TTSModelReader reader);

// The usage counts that CollectModelUsage fills, indexed by model id (1 .. size - 1).
struct TTSModelUsage {
  // The model type text of each id seen (empty where none was seen).
  std::vector<std::string> ClassTable;
  std::vector<int> ActiveCounts;
  std::vector<int> InactiveCounts;
  explicit TTSModelUsage(int size)
      : ClassTable(static_cast<std::size_t>(size)),
        ActiveCounts(static_cast<std::size_t>(size)),
        InactiveCounts(static_cast<std::size_t>(size)) {}
};

// The transient-stability engine's answers for a generator's result fields: rotor angle
// (radians), speed and field voltage. Installed by the engine while a run is active; none
// otherwise (the fields then answer from the terminal bus).
struct TTSGenResult {
  double RotorAngle = 0;
  double Speed = 0;
  double FieldVoltage = 0;
};
using TTSGenResultSource = std::function<bool(const TGen& generator, TTSGenResult& result)>;
void SetTSGenResultSource(TTSGenResultSource source);
bool GetTSGenResult(const TGen& generator, TTSGenResult& result);

}  // namespace ky
