// Limit violation records: a branch over its rating, a bus outside its voltage limits or with
// a bad dV/dQ, an interface or nomogram segment over its limit, or a disconnected bus.
//
// Records are chained into singly linked lists (Next); a chain belongs to whoever made it
// (a contingency record, the case, a PV result), which frees it (TLimitViolChain does that).
// Values and limits are stored in the unit of their kind (MVA, amperes, per unit voltage,
// MW, dV/dQ); GetValue and GetLimit answer powers in the display unit.
//
// Text forms: a record line (keyword, element key text, limit, value, optionally PTDF and
// OTDF, base-case value and CHANGE or LIMIT) is what SUBDATA blocks of contingency results
// hold; record lines always use '.' and are read with '.' first, then the locale's form.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KyVector.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;
class TKyStream;
class TPowerSystem;

namespace lv_kind {
inline constexpr std::uint8_t BranchMVA = 0;
inline constexpr std::uint8_t BranchAmp = 1;
inline constexpr std::uint8_t VoltLow = 2;
inline constexpr std::uint8_t VoltHigh = 3;
inline constexpr std::uint8_t Interface = 4;
inline constexpr std::uint8_t BranchMVAInactive = 5;
inline constexpr std::uint8_t BranchAmpInactive = 6;
inline constexpr std::uint8_t VoltLowInactive = 7;
inline constexpr std::uint8_t VoltHighInactive = 8;
inline constexpr std::uint8_t InterfaceInactive = 9;
inline constexpr std::uint8_t DVDQ = 10;
inline constexpr std::uint8_t DVDQInactive = 11;
inline constexpr std::uint8_t NegDVDQ = 12;
inline constexpr std::uint8_t NegDVDQInactive = 13;
inline constexpr std::uint8_t Disconnected = 14;
inline constexpr std::uint8_t DisconnectedInactive = 15;

inline constexpr bool IsBranch(std::uint8_t k) { return k == 0 || k == 1 || k == 5 || k == 6; }
inline constexpr bool IsInterface(std::uint8_t k) { return k == 4 || k == 9; }
inline constexpr bool IsBus(std::uint8_t k) { return k <= 15 && !IsBranch(k) && !IsInterface(k); }
inline constexpr bool IsInactive(std::uint8_t k) {
  return (k >= 5 && k <= 9) || k == 11 || k == 13 || k == 15;
}
// Kinds whose powers are shown in the display unit.
inline constexpr bool IsPower(std::uint8_t k) { return k == 0 || k == 4 || k == 5 || k == 9; }
}  // namespace lv_kind

// File version up to which chains leave out the disconnected-bus kinds.
inline constexpr int KyLimitViolDisconnectedVersion = 163;

// The options of the base-case rule (the contingency options).
struct TBaseCaseRule {
  // 0 ignore base-case violations, 1 report them, 2 report them when they grow by at least
  // the base-case threshold.
  int Mode = 1;
  bool NeverLess = false, AlwaysMore = false;
  double BaseCaseThreshold = 0, NeverLessThreshold = 0, AlwaysMoreThreshold = 0;
};

// The base-case rule of the contingency options for one threshold row (0 branch flows, 1 low
// and 2 high voltages, 3 interfaces).
TBaseCaseRule ContingencyBaseCaseRule(int threshold);

// The field rows of the record type (LimitViolFields.cpp).
TKyObjectClassSpec LimitViolClassSpec();

class TLimitViol : public TKyObject {
 public:
  // Appends the record to the chain whose tail variable Tail points at (may be null).
  TLimitViol(TPowerSystem* ps, TKyObject* element, TBus* violBus, std::int8_t direction,
             std::uint8_t kind, float value, float limit, TLimitViol** tail);
  ~TLimitViol() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  // ---- Flags ----
  static constexpr std::uint8_t kHasPTDF = 0x01, kHasBaseCaseValue = 0x02, kIsChange = 0x04,
                                kIncludeAlways = 0x08, kFromCompareList = 0x10;
  bool HasPTDF() const { return (Flags & kHasPTDF) != 0; }
  bool HasBaseCaseValue() const { return (Flags & kHasBaseCaseValue) != 0; }
  bool IsChange() const { return (Flags & kIsChange) != 0; }
  bool IncludeAlways() const { return (Flags & kIncludeAlways) != 0; }
  bool FromCompareList() const { return (Flags & kFromCompareList) != 0; }
  void SetFlag(std::uint8_t mask, bool on) {
    Flags = static_cast<std::uint8_t>(on ? (Flags | mask) : (Flags & ~mask));
  }

  // ---- Values ----
  // Display units (powers times the power unit multiplier for kinds 0, 4, 5 and 9).
  double GetValue() const;
  double GetLimit() const;
  // Stored units.
  void SetValue(float value) { Value = value; }
  void SetLimit(float limit) { Limit = limit; }
  double GetPUBase() const;
  double GetValuePU(bool signByDirection, bool signWanted) const;
  double GetLimitPU() const;
  double GetPercent() const;
  // Monitoring from a fast-monitoring entry or a contingency monitoring exception.
  void SetMonitorOverride(std::uint8_t value) { MonitorOverride = value; }
  // From a fast-monitoring entry: nothing when its initial and run flags agree, else 0 when
  // the run flag monitors and 1 when it does not.
  void SetMonitorOverride(bool initialMonitored, bool runMonitored) {
    if (initialMonitored != runMonitored) MonitorOverride = runMonitored ? 0 : 1;
  }

  // ---- Texts ----
  std::string whoAmI(int style, int width) const override;
  std::string GetKindKeyword(bool withChangePrefix) const;
  // Key style 0 bus numbers, 1 names, 2 labels where the object has one.
  std::string GetElementKeyText(int keyStyle, bool quoted) const;
  std::string GetRecordText(int keyStyle, bool withKind) const;
  std::string GetRecordLine(int keyStyle) const { return GetRecordText(keyStyle, true); }
  static std::string GetCategoryText(const TKyObject* element, std::uint8_t kind);
  // The element as a person reads it ("bus -> bus CKT c at bus" for a directed branch, the
  // interface name in 12, else the description), and its reading back.
  static std::string GetReadableElementText(std::uint8_t kind, const TKyObject* element, const TBus* violBus,
                                            std::int8_t direction);
  static void FindElementByReadableText(std::uint8_t kind, std::string_view text, TPowerSystem& ps,
                                        TKyObject*& element, TBus*& violBus, std::int8_t& direction);
  // The higher nominal kV of a branch's terminals, an interface's highest of its branches
  // ("N/A" when not all its elements are branches), a bus's own; 4.1.
  std::string GetNomKVText() const;
  // The element's description with value, limit, percent and base-case value (all eight
  // ratings when asked).
  std::string GetLongDescription(int style, bool allRatings) const;
  // The element's present value in the case, in the kind's display unit (0 for dV/dQ and
  // disconnected kinds).
  double GetPresentValue(bool dc) const;
  // The areas (substations) of the element: "from-to" for a branch, the bus's own, "N/A"
  // for an interface.
  std::string GetAreaText() const;
  std::string GetSubstationText() const;

  // ---- Parsing (every function answers its error text, empty on success) ----
  static std::string ParseKindKeyword(std::string_view text, std::uint8_t& kind, bool& change,
                                      bool& nomogram);
  static std::string FindElementByKeyText(TPowerSystem& ps, std::uint8_t kind, std::string_view keyText,
                                          bool nomogram, TKyObject*& element, TBus*& violBus,
                                          std::int8_t& direction);
  static std::string ParseKindAndKeyText(TPowerSystem& ps, std::string_view kindText,
                                         std::string_view keyText, std::uint8_t& kind,
                                         TKyObject*& element, TBus*& violBus,
                                         std::int8_t& direction, bool& change);
  // Tokens of one record line; the first is KindText. The new record is appended at Tail;
  // null with Error on failure (no record made).
  static TLimitViol* ParseRecord(TPowerSystem& ps, const std::vector<std::string>& tokens,
                                 std::string_view kindText, TLimitViol** tail, std::string& error);
  static std::string ParseIDText(TPowerSystem& ps, std::string_view text, std::uint8_t& kind,
                                 TKyObject*& element, TBus*& violBus, std::int8_t& direction,
                                 bool& change);
  static bool ParseCategoryText(std::string_view text, std::uint8_t& kind);

  // ---- Binary stream ----
  void GetStreamKey(std::int32_t& first, std::int32_t& second, std::string& text) const;
  static void FindElementByStreamKey(TPowerSystem* ps, std::uint8_t kind, std::int32_t first,
                                     std::int32_t second, const std::string& text,
                                     TKyObject*& element, TBus*& violBus);
  void SaveToStream(TKyStream& stream) const;
  // Null with the reason for a damaged record.
  static TLimitViol* CreateFromStream(TKyStream& stream, TPowerSystem* ps, TLimitViol** tail,
                                      std::string* errorText);
  // Points the record at the same element of another case; false when it is not there.
  bool RelinkToCase(TPowerSystem& ps);

  // ---- Chains (this record and every record after it) ----
  // A copy without IsChange, IncludeAlways, FromCompareList, partner and sequence number.
  TLimitViol* CopyChain() const;
  static bool SameElement(const TLimitViol& a, const TLimitViol& b);
  const TLimitViol* FindWorstOfKind(std::uint8_t kind) const;
  // The worst of the kind (see the source); false with the start value when no record takes
  // part.
  bool GetWorst(std::uint8_t kind, double& result, bool includeUnpaired, bool compareMode) const;
  bool GetWorstCompared(std::uint8_t kind, double& r) const { return GetWorst(kind, r, false, true); }
  bool GetWorstNew(std::uint8_t kind, double& r) const { return GetWorst(kind, r, true, false); }
  bool GetWorstAll(std::uint8_t kind, double& r) const { return GetWorst(kind, r, true, true); }
  // Records without partner whose kind is not inactive.
  int CountNew() const;
  // Folds this one record into a worst value of the kind as GetWorst does (Any set when it
  // took part).
  void AccumulateWorst(std::uint8_t kind, double& result, bool includeUnpaired, bool compareMode,
                       bool& any) const;
  // The start value of GetWorst for the kind; false for kinds that have none.
  static bool WorstStartValue(std::uint8_t kind, double& start);

  // ---- Base-case rule ----
  static void ApplyBaseCaseRule(bool& violating, const TBaseCaseRule& rule, double scale,
                                bool baseCaseViolated, double change, bool& changeFlag);
  // Only with a base-case value: the rule on GetValue - BaseCaseValue; sets IsChange.
  void CheckBaseCaseChange(bool& violating, const TBaseCaseRule& rule, double scale,
                           bool baseCaseViolated);

  // ---- Field protocol (LimitViolFields.cpp) ----
  // The number a numeric field shows; none where the field is blank for this record.
  std::optional<double> FieldNumber(std::uint16_t fieldType, int location) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  // ---- Fields ----
  std::uint8_t Flags = 0;
  float Value = 0;
  float Limit = 0;
  TPowerSystem* System = nullptr;
  std::int8_t Direction = 0;
  std::uint8_t Kind = 0;
  TKyObject* Element = nullptr;
  TBus* ViolBus = nullptr;
  std::int32_t SeqNumber = 0;
  TLimitViol* Next = nullptr;
  TLimitViol* ComparePartner = nullptr;
  float PTDF = 0;
  float OTDF = 0;
  float BaseCaseValue = 0;
  // 0 monitored, 1 not monitored, 2 as the element's own setting.
  std::uint8_t MonitorOverride = 2;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// A violation of the linear screening, with the sensitivities the screening computed from
// its factored network matrix for a contingency that outages branches. The record owns them
// until it hands them over (the pointer is then null).
class TDCCALimitViol : public TLimitViol {
 public:
  using TLimitViol::TLimitViol;
  std::unique_ptr<TKyDVector> Sensitivities;
};

// An owned chain of records: frees them; keeps its tail for appending.
class TLimitViolChain {
 public:
  TLimitViolChain() = default;
  ~TLimitViolChain() { Clear(); }
  TLimitViolChain(const TLimitViolChain&) = delete;
  TLimitViolChain& operator=(const TLimitViolChain&) = delete;
  TLimitViolChain(TLimitViolChain&& other) noexcept { *this = std::move(other); }
  TLimitViolChain& operator=(TLimitViolChain&& other) noexcept;

  TLimitViol* Head() const { return head_; }
  // The variable a new record is appended at (pass it to one constructor; ask again for
  // the next record: while the chain is empty it is the head).
  TLimitViol** Tail();
  int Count() const;
  bool Empty() const { return head_ == nullptr; }
  void Clear();
  // Takes a chain made elsewhere (its head); the chain must not be owned by anyone else.
  void Adopt(TLimitViol* head);
  // Hands the records over to the caller.
  TLimitViol* Release();
  // The records in order.
  std::vector<TLimitViol*> Items() const;

  // A 32-bit count and the records (leaving out those with neither element nor measuring
  // bus, and the disconnected-bus kinds for versions up to 163).
  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the stream's records; false with the reason for a damaged chain.
  bool LoadFromStream(TKyStream& stream, TPowerSystem* ps, std::string* errorText);

 private:
  TLimitViol* head_ = nullptr;
  TLimitViol* tail_ = nullptr;
};

}  // namespace ky
