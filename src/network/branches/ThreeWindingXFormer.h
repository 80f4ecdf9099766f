// T3WXFormer, a three-winding transformer. The network models it as three ordinary AC
// branches, its windings, each from a terminal bus (primary, secondary, tertiary) to a
// common star bus that exists only for this transformer; the tertiary may be missing. Each
// winding is a transformer branch (TTRLine with TXFormer data) under the transformer's
// circuit and points back to it (TTRLine::GetThreeWindingXF).
//
// The transformer holds its data as the user knows them: the impedances between pairs of
// windings (per unit), the winding taps, nominal voltages and MVA bases and the total
// magnetizing admittance. ApplyToWindings turns them into the windings' star data;
// UpdateFromWindings and the winding setters turn winding data back into pair data. The
// power flow and every analysis see only the windings.
//
// The case owns the windings (as branches) and keeps its transformers in a list of its own;
// the transformer owns neither. The case's three-winding update counter (TPowerSystem::
// GetThreeWindingUpdateCounter) tells the winding setters whether to refresh the pair data:
// while it is not 0 they leave them alone, so a pair value written or applied in several
// steps is never rewritten half-way. The code is split by concern:
//   ThreeWindingXFormer.cpp        conversions, windings, star bus, identification, filters
//                                  and linked objects;
//   ThreeWindingXFormerFields.cpp  the field protocol;
//   ThreeWindingXFormerRecord.cpp  the record of the native case file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class TBus;
class TTRLine;
class TPowerSystem;
class TYBus;

// Case-file versions at which the record changed.
inline constexpr int Ky3WVersionCircuit = 109;       // the transformer's own circuit from 109
inline constexpr int Ky3WVersionElement = 137;       // the element part from 137
inline constexpr int Ky3WVersionMagnetizing = 141;   // the magnetizing admittance from 141
inline constexpr int Ky3WVersionMVABases = 156;      // the three MVA bases from 156
inline constexpr int Ky3WVersionWindingSetters = 196;  // up to 196 the windings refresh the data
inline constexpr int Ky3WCopyVersion = 230;

// The data of a transformer as the user knows them (per unit of the system MVA base; taps
// as ratios; nominal voltages in kV).
struct T3WXFormerData {
  float R12 = 0;
  float X12 = 0;
  float R23 = 0;
  float X23 = 0;
  float R31 = 0;
  float X31 = 0;
  float PrimaryTap = 1;
  float VariableTap = 1;
  float SecondaryTap = 1;
  float TertiaryTap = 1;
  float NominalKV1 = 0;
  float NominalKV2 = 0;
  float NominalKV3 = 0;
  float MagnetizingG = 0;
  float MagnetizingB = 0;
};

// The star values of one winding that the pair data give.
struct T3WWindingValues {
  double R = 0;
  double X = 0;
  double Tap = 1;
  double MagnetizingG = 0;
  double MagnetizingB = 0;
};

// The star impedances of the three windings and each winding's share of the magnetising
// admittance that pair data give, computed from the singles the data hold.
struct T3WWindingImpedances {
  std::array<double, 3> R{};
  std::array<double, 3> X{};
  double MagnetizingG = 0;
  double MagnetizingB = 0;
};

class T3WXFormerClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  // "3WXFormer"; "3W Transformer" and "Network" unless the caption store names them.
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  bool IsNetworkElement() const override;
  bool UsesAreaZoneFilter() const override;
  // Branch, bus, substation, generator, load, switched shunt, superbus, area, zone, owner,
  // interface, injection group, DC line and multi-terminal DC record.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;

  // ---- Field descriptions (ThreeWindingXFormerFields.cpp) ----
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;

 private:
  std::u16string FieldText(int kind, std::uint16_t fieldType, int location, int& highest,
                           const IKyObjectDataModel* model) const;
};

class T3WXFormer : public TPSElement {
 public:
  // Stores the data, links the windings (each present one points back here), sets the
  // circuit and MVA bases of 100. The windings get no star data until ApplyToWindings.
  T3WXFormer(TTRLine* primary, TTRLine* secondary, TTRLine* tertiary, std::string_view circuit,
             const T3WXFormerData& data);
  // Forgets the windings (they stay in the case and no longer point here).
  ~T3WXFormer() override;
  T3WXFormer(const T3WXFormer&) = delete;
  T3WXFormer& operator=(const T3WXFormer&) = delete;

  static const T3WXFormerClass& StaticClass();
  const TKyObjectClass& Class() const override;

  void SetData(TTRLine* primary, TTRLine* secondary, TTRLine* tertiary, std::string_view circuit,
               const T3WXFormerData& data);
  const T3WXFormerData& Data() const { return data_; }
  T3WXFormerData& MutableData() { return data_; }

  // The case of the first winding that has a from bus; null without one.
  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const;

  // ---- Windings and buses ----

  TTRLine* GetPrimary() const { return primary_; }
  TTRLine* GetSecondary() const { return secondary_; }
  TTRLine* GetTertiary() const { return tertiary_; }
  // Winding 0 primary, 1 secondary, 2 tertiary; null for another index.
  TTRLine* GetWinding(int index) const;
  // Points the winding here (kept as index 0..2); null clears the index.
  void SetWinding(int index, TTRLine* winding);
  int WindingCount() const { return tertiary_ ? 3 : 2; }
  // The index of the winding, -1 for another branch.
  int IndexOfWinding(const TTRLine* branch) const;
  // The terminal bus of winding Index (its from bus); null without the winding.
  TBus* GetTerminalBus(int index) const;
  // The to bus of the first winding (primary, secondary, tertiary) that has a from bus.
  TBus* GetStarBus() const;
  const std::string& GetCircuit() const { return circuit_; }
  // Empty: nothing; otherwise trimmed and right-justified to 2 characters, for the
  // transformer and each present winding.
  void SetCircuit(std::string_view circuit);
  // The three terminal numbers (0 for a missing winding) and the circuit.
  void GetKeys(int& primary, int& secondary, int& tertiary, std::string& circuit) const;
  // MVA bases of the pair data, by pair location 0 (1-2), 1 (2-3), 2 (3-1); 100 when made.
  float GetMVABase(int pair) const;
  // R (else X) of pair location 0 (1-2), 1 (2-3), 2 (3-1).
  float GetPairValue(bool r, int pair) const;
  void SetMVABase(int pair, float value);

  // ---- Conversions ----

  // The star values the pair data give winding Index (see the .cpp); Tap uses the nominal kV
  // of the winding's terminal bus.
  T3WWindingValues GetWindingValues(int index) const;
  // The star impedances of pair data of three windings, as GetWindingValues gives them (a
  // reader that makes the windings beside the data makes them this way, so that applying the
  // data again changes nothing).
  static T3WWindingImpedances WindingImpedances(const T3WXFormerData& data);
  // The star conversion: every present winding takes its values (R, X, tap, magnetizing
  // admittance), default transformer data when it has none, and the transformer mark; all
  // from the pair data as they were at the call. A built Y-bus follows. Without a circuit
  // the transformer takes its first winding's.
  void ApplyToWindings();
  // The inverse (all three windings present): pair R and X from the windings' R and X, the
  // magnetizing totals from theirs.
  void UpdateFromWindings();
  // The star R (X) written to each present winding with the Y-bus update.
  void ApplyPairR();
  void ApplyPairX();
  // A winding's R or X changed: the pair data follow unless the update counter holds them.
  void WindingImpedanceChanged();
  // A winding's tap changed: the transformer's tap value of that winding follows.
  void WindingTapChanged(const TTRLine* winding);
  // The magnetizing totals become the sums over the present windings (unless the counter
  // holds them).
  void RefreshMagnetizingTotals();
  // The total magnetizing G (B) shared over the present windings with the Y-bus update,
  // each winding keeping its B (G).
  void SetMagnetizingG(double value);
  void SetMagnetizingB(double value);

  // ---- Case operations ----

  // The transformer of the other case with the same terminal numbers and circuit.
  T3WXFormer* FindInCase(TPowerSystem& otherCase) const;
  // A copy in the other case through the record of the present version; null when it fails.
  T3WXFormer* CopyToCase(TPowerSystem& otherCase) const;
  // Moves every winding's star end to Bus under Circuit (see the .cpp); false, nothing
  // changed, when refused. The emptied old star bus stays in the case (DeleteOld has no
  // effect until the case can delete buses).
  bool ChangeStarBus(TBus* bus, std::string_view circuit, bool deleteOld);
  // Pair impedances times new/old, the magnetizing totals times old/new.
  void ChangeMVABase(double oldBase, double newBase);
  // The branch status change of each present winding; true when any changed.
  bool ChangeWindingStatus(TYBus* yBus, bool updateYBus, std::uint8_t newStatus);
  // For share ShareIndex (below 1: shares 1 to 4): the primary winding's owner (and its
  // percentage) become that share of the secondary and tertiary windings.
  void CopyOwnersToWindings(int shareIndex, bool copyOwners, bool copyPercent);
  bool AnyBusExternal() const;
  bool PullStarBusExternal();
  bool IsInExternalSystem(int mode) const;
  // The record's finishing step for files up to version 196: each winding's R, X and tap
  // set again through its setters (which refresh the pair data and the variable tap).
  void RefreshFromWindings(int version);
  // Set for a transformer a bulk update made: the update applies all its star data at its
  // end.
  bool GetPendingApply() const { return pendingApply_; }
  void SetPendingApply(bool value) { pendingApply_ = value; }

  // ---- Identification ----

  std::string whoAmI(int style, int width) const override;
  std::string GetLabelKeyText() const override;
  // By the primary's, secondary's and tertiary's terminal numbers, then the circuit
  // (trimmed, upper-cased), then the star bus number.
  static int Compare(const T3WXFormer& a, const T3WXFormer& b);
  int CompareTo(const TKyObject& other) const override;

  // ---- Filters and linked objects ----

  bool MeetsAreaZoneFilter() const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // Passed to each winding's two buses.
  void SetAreaZoneShown(bool shown) const;

  // ---- Field protocol (ThreeWindingXFormerFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // ---- Record of the native case file (ThreeWindingXFormerRecord.cpp) ----

  // Reads the record (the labels that follow are the caller's): the windings are the
  // case's branches from each terminal to the star bus under the record's winding circuit.
  // Null with the reason for a short or damaged record.
  static std::unique_ptr<T3WXFormer> CreateFromStream(TKyStream& stream, int version,
                                                      TPowerSystem& ownerCase,
                                                      std::string* errorText);
  // Reads a record and its labels into the case: the windings are linked, the primary's
  // owner shares copied to the others, the finishing step of old versions run and the
  // transformer added; one without a primary or secondary winding is dropped (Kept null);
  // a duplicate of a transformer the case holds gets the next free circuit. False only for a
  // damaged record; the case is then unchanged.
  static bool ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                           T3WXFormer** kept, std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // The pair value of a location (0 R12, 1 R23, 2 R31; the same for X).
  float& PairR(int location);
  float& PairX(int location);
  bool PutOwnerNumber(const std::string& value, int location);
  void MarkModified() const;

  T3WXFormerData data_;
  TTRLine* primary_ = nullptr;
  TTRLine* secondary_ = nullptr;
  TTRLine* tertiary_ = nullptr;
  std::string circuit_;
  float mvaBase12_ = 100;
  float mvaBase31_ = 100;
  float mvaBase23_ = 100;
  bool pendingApply_ = false;
};

// Holds the case's three-winding update counter raised for its lifetime (no case: nothing).
class T3WUpdateHold {
 public:
  explicit T3WUpdateHold(TPowerSystem* ownerCase);
  ~T3WUpdateHold();
  T3WUpdateHold(const T3WUpdateHold&) = delete;
  T3WUpdateHold& operator=(const T3WUpdateHold&) = delete;
  // The counter was 0 before the hold.
  bool WasFree() const { return wasFree_; }

 private:
  TPowerSystem* case_;
  bool wasFree_ = true;
};

}  // namespace ky
