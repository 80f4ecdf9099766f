// The map between a case's elements and their twins in a transient-stability engine, and
// the records through which the engine's values and a run's minima and maxima are shown.
//
// The map links every case generator, bus, load, branch, DC line and multi-terminal DC
// record (and each of its converters) to the engine object of the same keys (a record by its number, a converter by its
// place in the record) and keeps one record per pair; it can also be built without an engine,
// from the summaries stored with a case's saved results. The links live in the map (EngineObjectOf), so that forgetting the engine (Unlink) leaves no
// element pointing at a freed engine object.
//
// Summary records (little-endian). Bus: flags byte (1 = recorded), initial, minimum and
// maximum voltage magnitude (singles), then from version 229 the times of the minimum and
// of the maximum (int32 microseconds, int32 minutes each). Generator: flags byte (1 =
// recorded, 2 = an eigenvalue summary follows), initial, minimum and maximum rotor angle
// (radians), minimum and maximum frequency (singles), from version 229 the four times
// (minimum angle, maximum angle, minimum frequency, maximum frequency) and, with flag 2,
// minimum and maximum eigenvalue (singles) and two int32 counts.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/DateTime.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;
class TBusLoad;
class TDCLine;
class TGen;
class TKyStream;
class TPowerSystem;
class TTRLine;
class TTSSolution;
class TTxGenericObject;
class TTxIObject;
class TTxSolutionObject;

// The saved-results version from which summaries carry their times.
inline constexpr int KyTSSummaryTimesVersion = 229;

struct TTSBusSummary {
  bool Recorded = false;
  float InitialValue = 0, MinimumValue = 0, MaximumValue = 0;
  MinuteMicroTime TimeOfMinimum, TimeOfMaximum;
};

struct TTSGenSummary {
  bool Recorded = false;
  float InitialAngle = 0, MinimumAngle = 0, MaximumAngle = 0;  // radians
  float MinimumFrequency = 0, MaximumFrequency = 0;            // Hz
  MinuteMicroTime TimeOfMinimumAngle, TimeOfMaximumAngle, TimeOfMinimumFrequency, TimeOfMaximumFrequency;
  bool EigenCalculated = false;
  float MinimumEigenvalue = 0, MaximumEigenvalue = 0;
  std::int32_t EigenvalueCount = 0, ZeroEigenvalueCount = 0;
  std::vector<std::complex<double>> Eigenvalues;
};

class TTSMapPowerSystem;

// What a display record type answers without an instance: its object type name, its own
// fields (each with its header), the fields its engine class lists (caption and header from
// the field table) and, for every other field, the case class's answer with the caption
// prefixed by the case class's pretty name and a backslash.
class TKyTxObjectClass : public TKyObjectClass {
 public:
  using THeader = std::string (*)(std::uint16_t fieldType, int location);
  using TEngineLists = bool (*)(int fieldType);
  TKyTxObjectClass(std::string className, std::string typeName, THeader ownHeader, TEngineLists engineLists,
                   const TKyObjectClass* caseClass);

  std::string objectName() const override { return typeName_; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;

  bool IsOwnField(std::uint16_t fieldType, int location) const;
  // An own field whose value the record holds (the bus frequency has only its caption here;
  // its value is the engine's or the case's).
  bool HoldsOwnValue(std::uint16_t fieldType, int location) const {
    return fieldType != 1178 && IsOwnField(fieldType, location);
  }
  bool EngineLists(std::uint16_t fieldType) const;
  const TKyObjectClass* CaseClass() const { return caseClass_; }

 private:
  std::string typeName_;
  THeader ownHeader_;
  TEngineLists engineLists_;
  const TKyObjectClass* caseClass_;
};

// The base of the display records: a field is answered from the record's own values, from
// the engine object when the engine class lists the field (not available without an engine
// object), or from the case element.
class TKyTxObject : public TKyObject {
 public:
  explicit TKyTxObject(TTSMapPowerSystem* map) : Map(map) {}
  TTSMapPowerSystem* Map = nullptr;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  const TKyTxObjectClass& TxClass() const { return static_cast<const TKyTxObjectClass&>(Class()); }
  virtual TKyObject* CaseObject() const { return nullptr; }
  virtual TTxGenericObject* EngineTwin() const { return nullptr; }
  // An own field's number (false when it has none) and text.
  virtual bool OwnValue(std::uint16_t, int, double&) const { return false; }
  virtual std::string OwnText(std::uint16_t fieldType, int location, int width, int decimals) const;
};

// One integration state of one engine model ("KYTXSTATE").
class TKyTxState : public TKyTxObject {
 public:
  TKyTxState(TTSMapPowerSystem* map, TTxIObject* model, std::int32_t stateIndex)
      : TKyTxObject(map), Model(model), StateIndex(stateIndex) {}
  static const TKyTxObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  TTxIObject* Model = nullptr;
  std::int32_t StateIndex = 0;  // global, 1-based
  int LocalIndex() const;
  // Field 2507 value, 2658 derivative, 2749 state name, 2750 "YES"/"NO ", 2751 limit
  // text, 2752 model type, 2753 model class, 2754 object name; empty for other fields.
  std::string FieldText(std::uint16_t fieldType, int width, int decimals) const;
  // The header of one of the eight fields; empty for other fields.
  static std::string Header(std::uint16_t fieldType);

 protected:
  bool OwnValue(std::uint16_t fieldType, int location, double& value) const override;
  std::string OwnText(std::uint16_t fieldType, int, int width, int decimals) const override {
    return FieldText(fieldType, width, decimals);
  }
};

// A record that pairs a case element with its engine twin.
class TKyTxPair : public TKyTxObject {
 public:
  TKyTxPair(TTSMapPowerSystem* map, TKyObject* caseElement, TTxGenericObject* engineObject)
      : TKyTxObject(map), CaseElement(caseElement), EngineObject(engineObject) {}
  TKyObject* CaseElement = nullptr;
  TTxGenericObject* EngineObject = nullptr;

 protected:
  TKyObject* CaseObject() const override { return CaseElement; }
  TTxGenericObject* EngineTwin() const override { return EngineObject; }
};

// "KYTXBUS": a bus with its voltage minimum and maximum.
class TKyTxBus : public TKyTxPair {
 public:
  TKyTxBus(TTSMapPowerSystem* map, TBus* bus, TTxGenericObject* engineObject);
  static const TKyTxObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TTSBusSummary Summary;
  // Field 2766 (locations 0 .. 5) and 2998 (0, 1: seconds); false for other fields.
  bool MinMaxValue(std::uint16_t fieldType, int location, double& value) const;
  static std::string Header(std::uint16_t fieldType, int location);

 protected:
  bool OwnValue(std::uint16_t fieldType, int location, double& value) const override {
    return MinMaxValue(fieldType, location, value);
  }
  std::string OwnText(std::uint16_t fieldType, int location, int width, int decimals) const override;
};

// "KYTXGEN": a generator with its angle and frequency minimum and maximum and its
// eigenvalue summary.
class TKyTXGen : public TKyTxPair {
 public:
  TKyTXGen(TTSMapPowerSystem* map, TGen* gen, TTxGenericObject* engineObject);
  static const TKyTxObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TTSGenSummary Summary;
  // Fields 2764 (degrees, 0 .. 5), 2765 (Hz, 0 .. 2), 2996 and 2997 (0, 1: seconds), and
  // the eigenvalue summary 3027 and 3028 (when calculated), 3029 and 3030; false for other
  // fields.
  bool MinMaxValue(std::uint16_t fieldType, int location, double& value) const;
  static std::string Header(std::uint16_t fieldType, int location);

 protected:
  bool OwnValue(std::uint16_t fieldType, int location, double& value) const override {
    return MinMaxValue(fieldType, location, value);
  }
  std::string OwnText(std::uint16_t fieldType, int location, int width, int decimals) const override;
};

// Loads, branches, DC lines, multi-terminal DC records and their converters have no fields
// of their own; each kind has its own object type.
enum class TKyTxPairKind { Load, Branch, DCLine, MTDCLine, MTDCConverter };
template <TKyTxPairKind Kind>
class TKyTxPairRecord : public TKyTxPair {
 public:
  using TKyTxPair::TKyTxPair;
  static const TKyTxObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
};
using TKyTXLoad = TKyTxPairRecord<TKyTxPairKind::Load>;                    // "KYTXLOAD"
using TKyTXBranch = TKyTxPairRecord<TKyTxPairKind::Branch>;                // "KYTXBRANCH"
using TKyTXDCLine = TKyTxPairRecord<TKyTxPairKind::DCLine>;                // "KYTXDCLINE"
using TKyTXMTDCLine = TKyTxPairRecord<TKyTxPairKind::MTDCLine>;            // "KYTXMTDCLINE"
using TKyTXMTDCConverter = TKyTxPairRecord<TKyTxPairKind::MTDCConverter>;  // "KYTXMTDCConvertBus"
template <>
const TKyTxObjectClass& TKyTXLoad::StaticClass();
template <>
const TKyTxObjectClass& TKyTXBranch::StaticClass();
template <>
const TKyTxObjectClass& TKyTXDCLine::StaticClass();
template <>
const TKyTxObjectClass& TKyTXMTDCLine::StaticClass();
template <>
const TKyTxObjectClass& TKyTXMTDCConverter::StaticClass();

class TTSMapPowerSystem {
 public:
  TTSMapPowerSystem(TPowerSystem& ownerCase, TTSSolution& solution);

  // Built against a live engine.
  bool Linked() const { return engine_ != nullptr; }
  // Links the case to the engine: records only for the elements the engine has.
  void BuildEngineMap(TTxSolutionObject* engine);
  void BuildStateList();
  // Records for every element of the case, without engine objects, with the saved
  // summary block read into the generator and bus records; false when the block is damaged
  // (the records then keep no summaries). Counts above the case's counts are read and the
  // summaries beyond the case's elements dropped.
  bool CreateFromResults(int version, TKyStream& stream, std::string& errorText);
  // The saved summary block: the layout of the engine's message (16-bit flags 3, the bus
  // count and summaries, the generator count and summaries, speed extremes as per-unit
  // deviations), with one summary for every bus and generator of the case in its table order
  // (blank for an element the map has no record of). The stored results carry it in place of
  // the engine's message, and CreateFromResults reads it back.
  bool WriteSummaries(TKyStream& stream, int version) const;
  // The summary block of an engine results message into the existing records; frequencies
  // per unit become Hz.
  bool ReadEngineSummaries(TKyStream& stream, std::string& errorText);
  void Unlink();
  void Clear(bool freeAll);
  // An element of the case is about to be freed: its link goes, and its record stays in
  // its place (the summaries go by place) without the element, answering no case field.
  void CaseElementDeleted(const TKyObject* element);

  // The engine twin of a case element (null when unlinked or without a twin).
  TTxGenericObject* EngineObjectOf(const TKyObject* caseElement) const;
  double NominalFrequency() const;
  // Seconds, or cycles when the options show times in cycles.
  double TimeForDisplay(const MinuteMicroTime& time) const;
  // The decimals of a time shown: 3 for seconds, 1 for cycles.
  int TimeDecimals() const;

  int StateCount() const { return static_cast<int>(StateRecords.size()); }
  int BusCount() const { return static_cast<int>(BusRecords.size()); }
  int GenCount() const { return static_cast<int>(GenRecords.size()); }
  // 1-based; null outside.
  const TKyTxState* State(int i) const;
  const TKyTxBus* Bus(int i) const;
  const TKyTXGen* Gen(int i) const;
  TTxSolutionObject* Engine() const { return engine_; }
  TTSSolution& Solution() const { return solution_; }
  TPowerSystem& Case() const { return case_; }

  std::vector<std::unique_ptr<TKyTxState>> StateRecords;
  std::vector<std::unique_ptr<TKyTxBus>> BusRecords;
  std::vector<std::unique_ptr<TKyTXGen>> GenRecords;
  std::vector<std::unique_ptr<TKyTXLoad>> LoadRecords;
  std::vector<std::unique_ptr<TKyTXBranch>> BranchRecords;
  std::vector<std::unique_ptr<TKyTXDCLine>> DCLineRecords;
  std::vector<std::unique_ptr<TKyTXMTDCLine>> MTDCRecords;
  // The converters of every multi-terminal DC record, record after record.
  std::vector<std::unique_ptr<TKyTXMTDCConverter>> MTDCConverterRecords;
  // The integrator's state count when the state list was built.
  std::int32_t IntegratorStateCount = 0;

 private:
  void Link(const TKyObject* caseElement, TTxGenericObject* engineObject);
  // Makes the table of the records by case element again.
  void IndexRecords();
  bool ReadSummaryBlock(TKyStream& stream, int version, bool engineMessage, std::string& errorText);
  // The generator and bus records by the engine's index of their twins (0-based), made at the
  // first engine message after the records changed: a run reads the summaries every few steps.
  void IndexEngineRecords();

  std::vector<TKyTXGen*> genOfEngineIndex_;
  std::vector<TKyTxBus*> busOfEngineIndex_;
  bool engineIndexValid_ = false;

  TPowerSystem& case_;
  TTSSolution& solution_;
  TTxSolutionObject* engine_ = nullptr;
  std::unordered_map<const TKyObject*, TTxGenericObject*> links_;
  std::unordered_map<const TKyObject*, TKyTxPair*> recordOf_;
};

}  // namespace ky
