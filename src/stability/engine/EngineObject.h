// The bases of every object the engine reads from its input stream (TTxGenericObject) and
// of every model that owns states (TTxDynamicModelObject, TTxDynamicBusShuntObject): the
// record headers, the state and output numbering, the limit helpers, the class-level
// answers (model id, names, states and fields without an instance) and the model factory
// that creates a model record by its id and checks the bytes it used against its size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/Blocks.h"
#include "stability/engine/Integrator.h"

namespace ky {

class TTxPowerSystem;
class TTxGenericObject;

// What a class answers without an instance.
struct TTxClassInfo {
  std::int16_t ModelID = 1;
  std::string ModelName;
  std::string FamilyName;  // empty: the model name
  int NumberOfStates = 0;
  int NumberOfOtherOutputs = 0;
  std::function<std::string(int)> StateName;        // 0-based
  std::function<std::string(int)> OtherOutputName;  // 1-based
  // The model's block diagram (BlockDiagram.h); empty: the model is drawn as an outline.
  std::string_view BlockDiagram;
  // The diagrams of further record types that run on this model but name its parameters
  // otherwise, by the type's name ("GENCC"): each drawn with the names its record gives. (Its
  // initializer lets a class's braced list end before it.)
  std::vector<std::pair<std::string, std::string_view>> TypeBlockDiagrams = {};

  int NumberOfOutputs() const { return NumberOfStates + NumberOfOtherOutputs; }
  std::string Family() const { return FamilyName.empty() ? ModelName : FamilyName; }
  std::string StateNameAt(int index) const;
  std::string OtherOutputNameAt(int index) const;
  // States first, then the other outputs (1-based); empty outside.
  std::string OutputName(int index) const;
  // A dynamic model supplies field 2507 for each of its outputs.
  bool FieldAvailable(int fieldType, int index) const;
};

// The class answers with the model's block diagram text (kept beside the model's code).
inline TTxClassInfo WithBlockDiagram(TTxClassInfo info, std::string_view diagram) {
  info.BlockDiagram = diagram;
  return info;
}

// The class answers with the diagram of a further record type that runs on it.
inline TTxClassInfo WithTypeBlockDiagram(TTxClassInfo info, std::string type, std::string_view diagram) {
  info.TypeBlockDiagrams.emplace_back(std::move(type), diagram);
  return info;
}

// The caption of a field type with "ppp", "qqq", "sss" and "$$$" replaced by "MW", "Mvar",
// "MVA" and the currency text.
std::string TxFieldName(int fieldType);
inline constexpr int TxFieldStateVariable = 2507;

class TTxGenericObject : public TTxIObject {
 public:
  TTxGenericObject(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
      : powerSystem_(powerSystem), owner_(owner) {}

  virtual const TTxClassInfo& ClassInfo() const;
  std::int16_t ModelID() const { return ClassInfo().ModelID; }
  std::string ModelName() const { return ClassInfo().ModelName; }
  std::string FamilyName() const { return ClassInfo().Family(); }

  bool GetEnabled() const { return (Flags & 1) != 0; }
  virtual void SetEnabled(bool value);
  // How many times SetEnabled ran on this thread: a pass over the models that saw no change
  // may take the activity it found at its start.
  static std::uint64_t EnabledChangeCount() { return enabledChanges_; }
  virtual bool EnabledChanged() const { return GetEnabled() != ((Flags & 2) != 0); }
  TTxPowerSystem* PowerSystem() const { return powerSystem_; }
  TTxGenericObject* OwnerObject() const { return owner_; }

  // Reads the object's record; every class reads its own part after its base's. False
  // when the stream failed (the reader names where).
  virtual bool ReadRecord(TTxReader& reader, int version);

  virtual double FieldValue(int fieldType, int index) const;
  // The field reads as it would after the system's turn while the turn is still pending
  // (TTxPowerSystem::PendingTurn): a quantity no turn changes, or an angle that the object
  // gives less the pending turn. A field that does not say so is read after the turn.
  virtual bool FieldReadsWithTurnPending(int) const { return false; }
  virtual void ApplyFieldChange(int, std::int32_t, bool, double) {}

  std::uint8_t Flags = 0;
  std::uint8_t AlternateForm = 0;

 private:
  static inline thread_local std::uint64_t enabledChanges_ = 0;
  TTxPowerSystem* powerSystem_;
  TTxGenericObject* owner_;
};

class TTxDynamicModelObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;

  const TTxClassInfo& ClassInfo() const override;
  bool IsActive() const override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int FirstStateIndex() const override { return first_; }
  int LastStateIndex() const override { return last_; }
  bool ReadRecord(TTxReader& reader, int version) override;
  double FieldValue(int fieldType, int index) const override;
  std::string KeyText(int style, int width) const override;

  virtual TTxGenericObject* Owner() const { return OwnerObject(); }
  virtual double StateValue(int index, bool& valid) const;
  virtual bool Deactivate();
  virtual double OtherOutputValue(int) const { return 0.0; }
  virtual TTxEventTimeObject* EventTimer() { return nullptr; }
  // Why the model cannot start in equilibrium, in words that name the value (a limit its
  // initial state lies outside, a parameter that makes the start impossible); empty when it
  // can. The first reason noted is kept (an engine initialises its models once).
  const std::string& StartFault() const { return startFault_; }
  void NoteStartFault(const std::string& why) {
    if (startFault_.empty()) startFault_ = why;
  }

  TTxIntegrationObject* Integrator() const { return integrator_; }
  bool HasIntegrator() const { return integrator_ != nullptr; }
  int NumberOfStates() const { return ClassInfo().NumberOfStates; }
  int NumberOfOutputs() const { return ClassInfo().NumberOfOutputs(); }
  // Registers the class's states; first/last follow.
  void RegisterOwnStates();
  double StateDerivative(int index, bool& algebraic) const;
  double StateValueAt(int globalIndex) const;
  double StateDerivativeAt(int globalIndex) const;
  bool IsStateAlgebraicAt(int globalIndex) const;
  std::string LimitStatusTextAt(int globalIndex) const;
  void CopyStates(const TKyDVector& source, TKyDVector& target) const;
  // The value clamped to [lower, upper] (none while limits are ignored), a clamping reported
  // under the name when violations are logged. The name is text only when it is reported.
  double LimitValue(const char* name, double value, double lower, double upper) {
    return value < lower || value > upper ? ClampedValue(name, value, lower, upper) : value;
  }
  double LimitValue(const std::string& name, double value, double lower, double upper) {
    return LimitValue(name.c_str(), value, lower, upper);
  }
  // The same with the clamping's kind in status (1 at or above upper, 2 at or below lower, else
  // 0); a value strictly inside is answered inline (every limited state, every stage).
  double LimitValueWithStatus(std::uint8_t& status, const char* name, double value, double lower, double upper) {
    if (integrator_ != nullptr && !integrator_->IgnoreLimits && value < upper && value > lower) {
      status = 0;
      return value;
    }
    return ClampedValueWithStatus(status, name, value, lower, upper);
  }
  double LimitValueWithStatus(std::uint8_t& status, const std::string& name, double value, double lower,
                              double upper) {
    return LimitValueWithStatus(status, name.c_str(), value, lower, upper);
  }
  void ReportLimitViolation(std::uint8_t kind, const std::string& name, double value, double lower, double upper);
  void MarkEventTime(const TTxTime& time);
  double SecondsSinceEventTime(const TTxTime& time);

  std::int32_t OwnerBusNumber = 0;
  std::string OwnerId;

 protected:
  // LimitValue's work for a value outside its limits.
  double ClampedValue(const char* name, double value, double lower, double upper);
  double ClampedValueWithStatus(std::uint8_t& status, const char* name, double value, double lower, double upper);

  TTxIntegrationObject* integrator_ = nullptr;
  int first_ = 0;
  int last_ = 0;
  std::string startFault_;
};

// Base of every model attached to a bus device (generator models, load models).
class TTxDynamicBusShuntObject : public TTxDynamicModelObject {
 public:
  using TTxDynamicModelObject::TTxDynamicModelObject;

  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;

  virtual void ShiftAngle(const TComplex&, double) {}
  virtual void SetSecondDevice(std::int32_t busNumber, const std::string& id) {
    secondBus_ = busNumber;
    secondId_ = id;
  }
  virtual std::int32_t SecondBusNumber() const { return 0; }
  virtual std::string SecondDeviceId() const { return {}; }
  virtual void BindSecondDevice(std::int32_t, const std::string&) {}

 protected:
  std::int32_t secondBus_ = 0;
  std::string secondId_;
};

// One 2x2 block of the engine's block-sparse bus Jacobian.
struct TTxBJacBlock {
  TTxBJacBlock(TTxBJacBlock* next, std::int32_t column) : Next(next), Column(column) {}
  float Values[4] = {0.0F, 0.0F, 0.0F, 0.0F};
  TTxBJacBlock* Partner = nullptr;
  TTxBJacBlock* Next = nullptr;
  std::int32_t Column = 0;
};

// ---- model ids ----
// The ids of the engine's object kinds (the model records' ids are their case-side ids).
enum : std::int16_t {
  TxIdGenericObject = 1,
  TxIdDynamicModel = 2,
  TxIdDynamicBusShunt = 5,
  TxIdBus = 100,
  TxIdBusFreqMeas = 110,
  TxIdBusShunt = 200,
  TxIdLoad = 250,
  TxIdSwitchedShunt = 260,
  TxIdGen = 300,
  TxIdBranch = 500,
  TxIdACLine = 510,
  TxIdDCLine = 600,
  TxIdMTDCLine = 610,
  TxIdMTDCConverter = 615,
  TxIdDynamicDCLineModel = 7000,
  TxIdDCLineBPAD = 7010,
  TxIdCLODLoadModel = 5100,
};

// The model family an id falls in.
enum class TTxModelFamily {
  None,
  Machine,                 // 1000 base, 1005-1091
  StaticVarCompensator,    // 1310-1340
  Compensator,             // 1805-1820
  UnderExcitationLimiter,  // 1855-1865
  OverExcitationLimiter,   // 1885-1900
  TurbineLoadController,   // 1920
  Exciter,                 // 2000 base, 2005-2979
  Governor,                // 3000 base, 3002-3946
  Stabilizer,              // 4000 base, 4010-4360
  LoadModel,               // 5002-5421
  DCLineModel,             // 7000 base, 7010
};
TTxModelFamily TxModelFamilyOfId(std::int16_t id);

// ---- the model factory ----
// Creates the model of a class id, owned by owner, not yet read.
using TTxModelMaker = std::function<std::unique_ptr<TTxDynamicModelObject>(TTxPowerSystem*, TTxGenericObject*)>;
void RegisterTxEngineModel(std::int16_t modelId, TTxModelMaker maker);
void UnregisterTxEngineModel(std::int16_t modelId);

// Reads one model record: int16 id, its size (int16 before version 230, int32 from 230),
// then the record. A known id is read by its class's layout and the bytes used are checked
// against the size (a size of 0 means "read by layout"); on a mismatch the reader logs it
// and continues after the record's size. An unknown id is skipped by its size with one log
// line. Null with the reader still good: skipped. Null with the reader failed: damaged.
std::unique_ptr<TTxDynamicModelObject> ReadTxModelRecord(TTxReader& reader, int version, TTxPowerSystem* powerSystem,
                                                        TTxGenericObject* owner, TTxMessages& log);

}  // namespace ky
