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

namespace ky {

class TBus;
class TBusLoad;
class TDCLine;
class TGen;
class TKyObject;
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

// One integration state of one engine model.
struct TKyTxState {
  TTSMapPowerSystem* Map = nullptr;
  TTxIObject* Model = nullptr;
  std::int32_t StateIndex = 0;  // global, 1-based
  int LocalIndex() const;
  // Field 2507 value, 2658 derivative, 2749 state name, 2750 "YES"/"NO ", 2751 limit
  // text, 2752 model type, 2753 model class, 2754 object name; empty for other fields.
  std::string FieldText(std::uint16_t fieldType, int width, int decimals) const;
  // The header of one of the eight fields; empty for other fields.
  static std::string Header(std::uint16_t fieldType);
};

struct TKyTxBus {
  TTSMapPowerSystem* Map = nullptr;
  TBus* CaseElement = nullptr;
  TTxGenericObject* EngineObject = nullptr;
  TTSBusSummary Summary;
  // Field 2766 (locations 0 .. 5) and 2998 (0, 1: seconds); false for other fields.
  bool MinMaxValue(std::uint16_t fieldType, int location, double& value) const;
  static std::string Header(std::uint16_t fieldType, int location);
};

struct TKyTXGen {
  TTSMapPowerSystem* Map = nullptr;
  TGen* CaseElement = nullptr;
  TTxGenericObject* EngineObject = nullptr;
  TTSGenSummary Summary;
  // Fields 2764 (degrees, 0 .. 5), 2765 (Hz, 0 .. 2), 2996 and 2997 (0, 1: seconds);
  // false for other fields.
  bool MinMaxValue(std::uint16_t fieldType, int location, double& value) const;
  static std::string Header(std::uint16_t fieldType, int location);
};

// A load, branch, DC line, multi-terminal DC or converter pair (no fields of its own).
struct TKyTxPair {
  TTSMapPowerSystem* Map = nullptr;
  TKyObject* CaseElement = nullptr;
  TTxGenericObject* EngineObject = nullptr;
};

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
  bool WriteSummaries(TKyStream& stream, int version) const;
  // The summary block of an engine results message into the existing records; frequencies
  // per unit become Hz.
  bool ReadEngineSummaries(TKyStream& stream, std::string& errorText);
  void Unlink();
  void Clear(bool freeAll);

  // The engine twin of a case element (null when unlinked or without a twin).
  TTxGenericObject* EngineObjectOf(const TKyObject* caseElement) const;
  double NominalFrequency() const;
  // Seconds, or cycles when the options show times in cycles.
  double TimeForDisplay(const MinuteMicroTime& time) const;

  int StateCount() const { return static_cast<int>(StateRecords.size()); }
  int BusCount() const { return static_cast<int>(BusRecords.size()); }
  int GenCount() const { return static_cast<int>(GenRecords.size()); }
  // 1-based; null outside.
  const TKyTxState* State(int i) const;
  const TKyTxBus* Bus(int i) const;
  const TKyTXGen* Gen(int i) const;
  TTxSolutionObject* Engine() const { return engine_; }

  std::vector<TKyTxState> StateRecords;
  std::vector<TKyTxBus> BusRecords;
  std::vector<TKyTXGen> GenRecords;
  std::vector<TKyTxPair> LoadRecords;
  std::vector<TKyTxPair> BranchRecords;
  std::vector<TKyTxPair> DCLineRecords;
  std::vector<TKyTxPair> MTDCRecords;
  // The converters of every multi-terminal DC record, record after record.
  std::vector<TKyTxPair> MTDCConverterRecords;
  // The integrator's state count when the state list was built.
  std::int32_t IntegratorStateCount = 0;

 private:
  void Link(const TKyObject* caseElement, TTxGenericObject* engineObject);
  bool ReadSummaryBlock(TKyStream& stream, int version, bool engineMessage, std::string& errorText);

  TPowerSystem& case_;
  TTSSolution& solution_;
  TTxSolutionObject* engine_ = nullptr;
  std::unordered_map<const TKyObject*, TTxGenericObject*> links_;
};

}  // namespace ky
