// TSubstation, a substation of the case: a bus group that collects the buses of one
// physical site, with a number (SubNum), a name (SubName), an ID text (SubID), a geographic
// position and datum; and TSubstationList, the case's list of substations, kept in number
// order and searched by bisection.
//
// A bus names at most one substation (TBus::GetSubstation); the substation's membership is
// that link, and the case keeps the member list in step. The fields are in
// SubstationFields.cpp, the native record in SubstationRecord.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupFields.h"

namespace ky {

class TArea;
class TBus;
class TKyStream;
class TPowerSystem;
class TZone;

// Latitude and longitude of a substation whose position is not known.
inline constexpr double KySubstationNoLatitude = 100.0;
inline constexpr double KySubstationNoLongitude = 200.0;

// Substation native-record versions.
inline constexpr int KySubstationVersionFlags = 64;      // 64 on: the flags byte
inline constexpr int KySubstationVersionMemo = 64;       // 64 only: a memo may follow
inline constexpr int KySubstationVersionPosition = 124;  // 124 on: latitude, longitude, datum
// The version a substation is copied into another case at.
inline constexpr int KySubstationCopyVersion = 230;

// The descriptor of substations: the bus group's fields less those a substation does not
// offer, the line-correction range captions and the substation's commonly used fields.
class TSubstationClass : public TGroupElementClass {
 public:
  using TGroupElementClass::TGroupElementClass;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TSubstation : public TBusGroup {
 public:
  // A blank name (after trimming) becomes the number as text, a blank ID the name; the
  // position is unknown and the datum empty.
  TSubstation(std::int32_t number, TPowerSystem* ownerCase, std::string_view id,
              std::string_view name);
  ~TSubstation() override;

  static const TSubstationClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // "Sub" followed by the number without padding.
  static std::string DefaultSubstationName(std::int32_t number);
  // The name is blank or equals DefaultSubstationName of the number.
  bool HasDefaultName() const;

  const std::string& GetSubID() const { return subID_; }
  void SetSubID(std::string_view id) { subID_ = std::string(id.substr(0, 255)); }
  double GetLatitude() const { return latitude_; }
  double GetLongitude() const { return longitude_; }
  // A value outside +-90 (+-180) makes the position unknown.
  void SetLatitude(double value);
  void SetLongitude(double value);
  bool HasLatitude() const;
  bool HasLongitude() const;
  bool HasPosition() const { return HasLatitude() && HasLongitude(); }
  const std::string& GetDatum() const { return datum_; }
  void SetDatum(std::string_view datum) { datum_ = std::string(datum); }

  // ---- Native record (SubstationRecord.cpp) ----

  // Reads one record of the version (without the label trailer); the member bus numbers
  // are kept until ReadSubstation links them. Null with the reason when the record is
  // damaged or ends early.
  static std::unique_ptr<TSubstation> CreateFromStream(TKyStream& stream, int version,
                                                       TPowerSystem* ownerCase,
                                                       std::string* errorText);
  // Reads a record and its label trailer into the case: a substation of a number the case
  // already holds takes the record's buses and labels (the duplicate is freed). Member
  // numbers of buses the case does not hold yet wait (LinkPendingBuses). Null with the
  // reason when the record is damaged; the case is then unchanged.
  static TSubstation* ReadSubstation(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                     std::string* errorText);
  // Writes the record for the version, with the label trailer.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // A copy of the substation in another case, through its record; null when it cannot be
  // made.
  TSubstation* CopyToCase(TPowerSystem& target) const;
  // Joins the buses of the record's member numbers that the case now has; with DropUnknown
  // the numbers of buses it still lacks are forgotten, else they wait (a file that holds
  // its substations before its buses links them once the buses are read).
  void LinkPendingBuses(bool dropUnknown);

  // ---- Copies ----

  // From another substation only: what the bus group copies (the element base); number,
  // name, ID, position and datum stay.
  void AssignSubstation(const TSubstation& source);

  // ---- Membership, areas and zones ----

  // The bus's own substation link decides.
  bool ContainsBus(const TBus* bus) const override;
  TBusGroup* GroupOfSameKind(const TBus* bus) const override;
  // The substation at the other end of the tie line.
  TBusGroup* GetFarGroup(const TTieLine& tie) const override;
  // The area (zone) most member buses lie in; on a tie the one met first in member order;
  // null without members.
  TArea* GetMainArea() const;
  TZone* GetMainZone() const;
  // Present CountBuses; every value kind answers the present count (groups keep no
  // base-case snapshot).
  int GetBusCountOf(int valueKind);
  // The member buses at the highest nominal kV found (from 0 on, so a negative nominal kV
  // never counts), and that kV.
  double GetHighestVoltageBuses(std::vector<TBus*>& list) const;

  // ---- Tie lines and connections ----

  // Clears the tie lines and adds one for every connection of a member bus to a bus
  // outside the substation: AC branches always, DC lines only with IncludeAll. With
  // IncludeAll also every multi-terminal DC record whose first rectifier's or first
  // inverter's bus (exactly one of them) lies here ties the substation at each of its
  // converters.
  void BuildTieLines(bool includeAll);
  // A bus outside the substation with a connection to a member bus; another substation
  // tied by an AC branch or DC line. False for the substation itself and other objects.
  bool IsConnectedTo(const TKyObject* object);
  // The elements of the connection kind that join a member bus to the bus, or, for a
  // substation, to any of its buses.
  std::vector<TPSElement*> GetConnectingElements(const TKyObject* object,
                                                 std::uint8_t kind) const;

  // ---- Diagram objects ----

  // The diagram objects linked to the substation while diagrams are relinked: the diagram
  // code makes the list, fills it, reads it and frees it; null between relinks.
  std::vector<TKyObject*>* DisplayList() const { return displayList_.get(); }
  std::vector<TKyObject*>& CreateDisplayList();
  void FreeDisplayList() { displayList_.reset(); }
  // Every member bus without a diagram symbol gets this one (when a diagram is linked).
  void SetMemberSymbols(TKyObject* symbol);

  // ---- Facts the substation symbol shows ----

  struct TBusFacts {
    bool AnyGen = false;
    bool AnyLoad = false;
    bool AnySwitched = false;
    // The largest nominal kV (-1 without members).
    double MaxNomKV = -1;
    // The nominal Mvar of the switched shunts (per unit).
    double SwitchedMvar = 0;
  };
  TBusFacts GetSubstationBusFacts() const;
  TBusFacts GetBusFactsOf(int valueKind) const { (void)valueKind; return GetSubstationBusFacts(); }

  // ---- Line-correction ranges (display MW) ----

  // The online generators' MW plus the case's correction MW of each (none is kept yet).
  double GetGenMWWithCorrection();
  double GetGenIncreaseRange();
  double GetGenDecreaseRange();
  // Sums over the online generators of (maximum - MW with correction) and (MW with
  // correction - minimum), each weighted by the generator bus's P sensitivity, the first
  // negated; SkipFastStart leaves fast-start units whose minimum is above 0 out of the
  // second.
  void GetSensitivityWeightedRanges(double& increase, double& decrease, bool skipFastStart);

  // ---- Element answers ----

  // The area/zone filter is met without member buses or when a member bus meets it.
  bool MeetsAreaZoneFilter() const override;
  // The own position when known, else the bus group's answer.
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  TGeographicPosition GetCentroidPosition(int projectionKind,
                                          const TKyObject* asking) const override;

  // ---- Field protocol (SubstationFields.cpp) ----

  bool AnswerGroupField(std::uint16_t fieldType, int location, int valueKind,
                        TGroupFieldAnswer& answer) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  // The bus group's formats, then for BusNomVolt the case's bus formats of the member buses'
  // BusNomVolt, and for the lowest voltage at the highest nominal kV those of BusPUVolt that
  // the energized buses at that kV meet.
  void GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t fieldType,
                            int location) const override;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  std::unique_ptr<std::vector<TKyObject*>> displayList_;
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  // The energized member buses at the highest nominal kV, and that kV.
  std::vector<TBus*> EnergizedHighestVoltageBuses(double& kV) const;
  bool PutNumber(const std::string& value);

  std::string subID_;
  double latitude_ = KySubstationNoLatitude;
  double longitude_ = KySubstationNoLongitude;
  std::string datum_;
  // The member bus numbers of a record just read, until the case links them.
  std::vector<std::int32_t> pendingBusNumbers_;
};

// The substations of a case. The list owns them; while sorted it keeps them in ascending
// number order and finds them by bisection. The change count grows at every insertion and
// every re-sort.
class TSubstationList {
 public:
  TSubstationList() = default;
  ~TSubstationList();
  TSubstationList(const TSubstationList&) = delete;
  TSubstationList& operator=(const TSubstationList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The substation at a 0-based index; null outside the list.
  TSubstation* GetSubstation(int index) const;
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool value) { sorted_ = value; }
  int GetChangeCount() const { return changes_; }

  // The index of the substation of the number, -1 when absent; InsertAt is where the
  // number belongs (sorted: by bisection; unsorted: a linear search, InsertAt the count).
  int FindIndexByNumber(std::int32_t number, int& insertAt) const;
  TSubstation* FindByNumber(std::int32_t number, int& index) const;
  // Exact match ignoring case, without trimming.
  TSubstation* FindByName(std::string_view name) const;
  TSubstation* FindByID(std::string_view id) const;
  // The entry after (before) the index; null at the ends and outside the list.
  TSubstation* GetNext(int index) const;
  TSubstation* GetPrevious(int index) const;
  // The highest number in the list; 0 when it is empty.
  std::int32_t HighestNumber() const;

  // Takes ownership and inserts the substation at its place, raising the change count.
  // Refused (null; the caller keeps the substation) when its number is present.
  TSubstation* Add(TSubstation* substation);
  bool IsSorted() const;
  // Sorts by number when out of order (raising the change count); sets the sorted flag.
  void EnsureSorted();
  // The lowest positive number no substation uses.
  std::int32_t FirstFreeNumber() const;
  // Every substation numbered 0 or below gets FirstFreeNumber and goes back in order.
  void AssignMissingNumbers();
  // Every substation joins the buses its record named that the case now has; the numbers of
  // buses it lacks are forgotten.
  void LinkPendingBuses();
  // Takes the substation out without freeing it (the caller owns it then); false when it
  // is not in the list.
  bool Extract(TSubstation* substation);
  // Frees every substation.
  void Clear();

 private:
  std::vector<TSubstation*> items_;
  bool sorted_ = true;
  int changes_ = 0;
};

}  // namespace ky
