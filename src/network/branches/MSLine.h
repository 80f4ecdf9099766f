// TMSLine, a multi-section line: one transmission line that the case models as a chain of
// ordinary AC branches (its sections) joined at intermediate buses (its dummy buses).
//
// The line does not replace its sections: each section keeps its own impedance, status and
// flows and stays in the case's branch chain. The line ties them together under its own key
// (from bus, to bus, circuit) and name, derives its status from theirs, reads its flows at
// its two end sections and, unless mixed statuses are allowed, makes the sections open and
// close together (TTRLine::ChangeLineStatus hands a section's status change to the line).
//
// Section i (1-based) runs between bus i-1 and bus i of the sequence (from bus, dummy bus 1,
// ..., dummy bus n, to bus), in either orientation; a linked section points back to its line
// (TTRLine::GetMSLine). The dummy-bus count is held in a byte in the case file, so a line
// has at most KyMSLineMaxDummyBuses dummy buses; a longer chain is refused, never wrapped.
//
// The case owns its lines in a singly linked chain (NextMSLine); the line owns neither its
// sections nor its buses. The code is split by concern:
//   MSLine.cpp         sections and buses, linking, splits and merges, status, flows,
//                      identification, filters and linked objects;
//   MSLineFields.cpp   the field protocol;
//   MSLineRecord.cpp   the record of the native case file;
//   MSLineSubData.cpp  the "Bus" SUBDATA block of auxiliary files.
#pragma once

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
class IKyLogSink;
class TSubDataLineSource;
struct TConnection;

// The most dummy buses a line may have (its count is a byte of the case file).
inline constexpr int KyMSLineMaxDummyBuses = 255;

// The line's status derived from its sections.
inline constexpr int KyMSLineOpen = 0;
inline constexpr int KyMSLineClosed = 1;
inline constexpr int KyMSLineMixed = 2;

// Case-file versions at which the record changed.
inline constexpr int KyMSLineVersionName = 12;          // the name from 12 on
inline constexpr int KyMSLineVersionElement = 137;      // the element part from 137 on
inline constexpr int KyMSLineVersionMixedStatus = 147;  // the mixed-status flag from 147 on

// The classes a multi-section line or a three-winding transformer relates to: branch, bus,
// substation, generator, load, switched shunt, superbus, area, zone, owner, interface,
// injection group, DC line and multi-terminal DC record, in that order.
void AddCompositeBranchRelatedClasses(std::vector<const TKyObjectClass*>& classes);

class TMSLineClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  // "MultiSectionLine"; "Multi-Section Line" and "Aggregations" unless the caption store
  // names them.
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  bool IsNetworkElement() const override;
  bool UsesAreaZoneFilter() const override;
  // Branch, bus, substation, generator, load, switched shunt, superbus, area, zone, owner,
  // interface, injection group, DC line and multi-terminal DC record.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;

  // ---- Field descriptions (MSLineFields.cpp) ----
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  // The one block: the dummy buses ("Bus").
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;

 private:
  // 0 caption, 1 column header, 2 description.
  std::u16string FieldText(int kind, std::uint16_t fieldType, int location, int& highest,
                           const IKyObjectDataModel* model) const;
};

class TMSLine : public TPSElement {
 public:
  // A line of the case in front of Next in the chain; the circuit is cut to 2 and the name
  // to 12 characters; no end buses, no sections; mixed statuses forbidden. The creator sets
  // the end buses, the dummy buses and the section circuits and links the sections.
  TMSLine(TPowerSystem* ownerCase, TMSLine* next, std::string_view circuit,
          std::string_view name);
  ~TMSLine() override;
  TMSLine(const TMSLine&) = delete;
  TMSLine& operator=(const TMSLine&) = delete;

  static const TMSLineClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Only from another line: the circuit, the metered end, the dummy-bus count and the
  // section circuits of the indexes this line's list already has, then the element data.
  // Name, end buses, dummy buses, sections and the mixed-status rule are not copied.
  void AssignData(const TKyObject& source) override;

  IKyObjectDataModel* GetDataModel() const override;
  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }

  // ---- Keys and plain data ----

  const std::string& GetName() const { return name_; }
  // Trimmed and cut to 12 characters.
  void SetName(std::string_view name);
  const std::string& GetCircuit() const { return circuit_; }
  void SetCircuit(std::string_view circuit);
  TBus* GetFromBus() const { return fromBus_; }
  TBus* GetToBus() const { return toBus_; }
  void SetFromBus(TBus* bus) { fromBus_ = bus; }
  void SetToBus(TBus* bus) { toBus_ = bus; }
  bool GetMeteredAtFrom() const { return meteredAtFrom_; }
  void SetMeteredAtFrom(bool value) { meteredAtFrom_ = value; }
  bool GetForbidMixedStatuses() const { return forbidMixed_; }
  void SetForbidMixedStatuses(bool value) { forbidMixed_ = value; }
  bool GetMergeAccepted() const { return mergeAccepted_; }
  TMSLine* NextMSLine() const { return next_; }
  void SetNextMSLine(TMSLine* line) { next_ = line; }

  // ---- Sections and buses (all indexes 1-based) ----

  int GetDummyBusCount() const { return static_cast<int>(dummyBuses_.size()); }
  int GetSectionCount() const { return GetDummyBusCount() + 1; }
  // Dummy bus i; null outside 1..n.
  TBus* GetBus(int i) const;
  // Sets dummy bus i (1..n+1; n+1 appends); false beyond that or past the most dummy buses.
  bool SetBus(int i, TBus* bus);
  // Drops every dummy bus and section (the line then has one unlinked section).
  void ClearBuses();
  // Bus k of the sequence (from bus, dummy buses, to bus), k = 0..n+1.
  TBus* GetSequenceBus(int k) const;
  TTRLine* GetSection(int i) const;
  void SetSection(int i, TTRLine* branch);
  // Empty outside the list.
  std::string GetSectionCircuit(int i) const;
  // Replaces entry i when it exists, else appends (cut to 2 characters).
  void SetSectionCircuit(int i, std::string_view circuit);
  // -1 when the branch is no section of the line.
  int IndexOfSection(const TTRLine* branch) const;
  // Section 1 for the from bus, else section n+1.
  TTRLine* GetEndSection(const TBus* bus) const;
  // The other end bus; null for a bus that is no end.
  TBus* OtherEndBus(const TBus* bus) const;
  // For an end bus: the connection of the far end bus that leads along the far end's
  // section; null for another bus or a missing section.
  const TConnection* GetFarConnection(const TBus* bus) const;
  // Finds every section between consecutive buses by its circuit (an empty circuit takes the
  // first branch and then its circuit) and points it to the line. False (everything unlinked)
  // unless both end buses are set and every section was found.
  bool LinkSections();
  void UnlinkSections();
  void RelinkSections();
  // Both end buses set and every section found free or already this line's.
  bool SectionsAvailable() const;
  // A section split at a new bus into A and B (see the .cpp); nothing unless all three are
  // given, the old section is found and the line has room for one more dummy bus.
  bool InsertSection(TTRLine* oldSection, TTRLine* a, TTRLine* b);
  // Two sections joined again into one branch; nothing unless all three are given and A is
  // found.
  bool MergeSections(TTRLine* newBranch, TTRLine* a, TTRLine* b);
  // Whether merging the buses (the bus they merge into included) keeps the line a chain; on
  // success the sections are unlinked and the merged ones cleared (see the .cpp).
  bool AcceptBusMerge(const std::vector<TBus*>& buses);
  // After the buses were merged: drops the cleared sections, rebuilds the dummy buses from
  // the remaining sections and relinks them.
  void CompactAfterMerge();
  // Dummy bus areas and zones from the sections (foreign formats), dummy bus owners from the
  // sections' first owner shares, and the dummy buses' voltages after a status change.
  void SetDummyBusAreasFromSections();
  void SetDummyBusOwners();
  void UpdateDummyBusStates();

  // ---- Status and flows ----

  // 0 all sections open, 1 all closed, 2 mixed (a missing section is not closed).
  int GetStatusCode() const;
  // The same with each section's status of the value kind.
  int GetSectionStatus(int kind) const;
  bool AllSectionsClosed(int kind) const { return GetSectionStatus(kind) == KyMSLineClosed; }
  // True unless mixed statuses are allowed and the sections are mixed.
  bool StatusIsUniform() const;
  // The branch status change of every present section, marked as coming from the line; true
  // when any section changed.
  bool SetSectionStatuses(TYBus* yBus, std::uint8_t newStatus, bool updateYBus);
  // The status change of section 1 (which spreads to the line unless mixed statuses are
  // allowed), with the case's Y-bus; false when section 1 is missing or nothing changed.
  bool ChangeStatus(std::uint8_t newStatus);
  // The end section's flow at the end bus for the value kind (the section follows the case's
  // DC rule); per unit, or amperes with InAmps; 0 without the end section.
  double GetMWAtBus(int kind, const TBus* bus) const;
  double GetMvarAtBus(int kind, const TBus* bus) const;
  double GetMVAAtBus(int kind, const TBus* bus) const;
  double GetAmpsAtBus(int kind, const TBus* bus, bool inAmps) const;
  struct TLimitingSection {
    bool Valid = false;
    std::string LimitType;
    double Percent = 0;
    double Flow = 0;
    double Limit = 0;
  };
  TLimitingSection GetLimitingSection(int kind, bool percentOnly) const;
  // The largest loading ratio (TTRLine::GetLoadingRatio's measure) of any section at either
  // terminal, with that section; 0 and null when none is positive.
  double GetMaxSectionLoading(int measure, TTRLine** section) const;
  double GetMinSectionRating() const;
  double GetMinSectionNominalKV() const;
  double GetMinSectionLimit(int kind) const;
  bool HasExternalBus() const;
  // The report line of an end (odd locations the from end); MW and Mvar per unit.
  std::string FormatBusFlowLine(int kind, int location, bool dc, double& mw, double& mvar) const;

  // ---- Identification ----

  std::string whoAmI(int style, int width) const override;
  std::string whoAmIDirected(bool fromEnd, int style, int width) const override;
  std::string GetLabelKeyText() const override;
  // By type name, then from-bus number, to-bus number and circuit.
  int CompareTo(const TKyObject& other) const override;

  // ---- Filters and related objects ----

  bool MeetsAreaZoneFilter() const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // Appends the linked objects of the class (meeting the filter when one is given) after the
  // Count entries already in Objects; answers the new count.
  int AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter, int count,
                              std::vector<TKyObject*>& objects) const;
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // The dummy buses, or the line itself without dummy buses.
  void CollectExpandedElements(std::vector<TKyObject*>& elements) const;
  // Sets the display flag of both end buses' areas and zones.
  void SetAreaZoneShown(bool shown) const;

  // ---- Work list (the count it reports is 0) ----

  std::vector<TKyObject*>* NewWorkList();
  std::vector<TKyObject*>* GetWorkList() const { return workList_.get(); }
  void FreeWorkList() { workList_.reset(); }

  // ---- Status protocol ----

  bool GetStatus() const override { return GetStatusCode() != KyMSLineOpen; }

  // ---- Field protocol (MSLineFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Record of the native case file (MSLineRecord.cpp) ----

  // Reads the record of the version (the labels that follow it are the caller's): the dummy
  // buses are bound by number (null for a number the case lacks), the end-bus numbers are
  // given back for the caller to bind. Null with the reason for a short or damaged record.
  static std::unique_ptr<TMSLine> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                   int version, std::int32_t& toBusNumber,
                                                   std::int32_t& fromBusNumber,
                                                   std::string* errorText);
  // Reads a record and its labels into the case: binds the end buses, links the sections and
  // adds the line to the case's chain; a line whose end bus the case lacks is dropped (Kept
  // null, the reason in ErrorText). False only for a damaged record; the case is then
  // unchanged.
  static bool ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                           TMSLine** kept, std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;

  // ---- SUBDATA block (MSLineSubData.cpp) ----

  // 0 (write) for the bus block, 1 (leave out) for any other.
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  bool ReadSubDataFromList(const TKyObjectClass& cls, const std::vector<std::string>& lines,
                           char delimiter, IKyLogSink* log);
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& toBusNumber,
                  std::int32_t& fromBusNumber, std::string* errorText);
  bool ReadBusBlock(TSubDataLineSource& source, IKyLogSink* log);
  void MarkModified() const;
  std::string BusFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                           std::uint8_t decimals) const;

  std::vector<std::string> sectionCircuits_;
  std::vector<TBus*> dummyBuses_;
  std::vector<TTRLine*> sections_;
  bool mergeAccepted_ = false;
  TPowerSystem* case_ = nullptr;
  std::string name_;
  TBus* fromBus_ = nullptr;
  TBus* toBus_ = nullptr;
  std::string circuit_;
  bool meteredAtFrom_ = true;
  TMSLine* next_ = nullptr;
  bool forbidMixed_ = true;
  std::unique_ptr<std::vector<TKyObject*>> workList_;
};

}  // namespace ky
