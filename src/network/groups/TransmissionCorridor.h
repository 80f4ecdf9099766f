// TTransmissionCorridor, the path of a transfer from a source bus hub to a sink hub: its
// calculation traces the transfer's flow pattern from the source forwards and from the sink
// backwards, bus by bus, giving each bus the share of its transfer flow that comes directly
// from the source (forward) or goes directly to the sink (backward), the share of the
// transfer that reaches the other hub directly (the direct flow), and the branches that
// carry the corridor with their shares. TTransmissionCorridorList is the case's list,
// ordered by source hub number, then sink hub number.
//
// The transfer's PTDFs come from the case's transfer PTDF calculation
// (TPowerSystem::CalculateTransferPTDFs), which leaves on each branch the PTDF at each end:
// the transfer flow leaving that end's bus into the branch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/NamedElementClass.h"

namespace ky {

class TBus;
class TBusHub;
class TIsland;
class TKyStream;
class TPowerSystem;
class TTRLine;

// The descriptor of corridors: the source and sink captions of the hub fields.
class TTransmissionCorridorClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
};

class TTransmissionCorridor : public TKyObject {
 public:
  // The share and level vectors sized to the case's buses.
  TTransmissionCorridor(TPowerSystem* ownerCase, TBusHub* source, TBusHub* sink);
  ~TTransmissionCorridor() override;

  static const TTransmissionCorridorClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TBusHub* GetSource() const { return source_; }
  TBusHub* GetSink() const { return sink_; }
  bool IsIncomplete() const { return !source_ || !sink_; }
  bool UsesHub(const TBusHub* hub) const { return hub && (hub == source_ || hub == sink_); }
  double GetDirectFlow() const { return directFlow_; }
  bool GetFlowThruError() const { return flowThruError_; }
  bool GetDisplayFlag() const { return displayFlag_; }
  void SetDisplayFlag(bool value) { displayFlag_ = value; }

  // Style 0 "source to sink" by names, 1 by numbers (right-aligned in Width), 2 "name
  // (number) to name (number)", 3 "number (name) to number (name)"; empty without a hub.
  std::string whoAmI(int style, int width) const override;
  // Only from a corridor of the same source and sink hub numbers: its display flag (as its
  // area/zone filter answer), shares, branches and direct flow.
  void CopyResultsFrom(const TTransmissionCorridor& other);

  // ---- Bus results (bus index 1-based; 0 outside the vectors) ----
  double GetForwardShare(int busIndex) const;
  double GetBackwardShare(int busIndex) const;
  int GetForwardLevel(int busIndex) const;
  int GetBackwardLevel(int busIndex) const;

  // ---- Corridor branches, in branch key order ----
  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  // 1-based; null outside.
  TTRLine* GetLine(int index) const;
  void ClearLines();
  // The branch leaves the corridor's branches (it is being deleted).
  void ForgetLine(const TTRLine* branch);
  // Puts the branch at its place with its values, or overwrites the values of a listed one.
  void SetLineValues(TTRLine* branch, float percent, float forwardPTDF, float backwardPTDF);
  // Times 100; 0 when the branch is not in the corridor.
  double GetLinePercent(const TTRLine* branch) const;
  double GetLineForwardPTDF(const TTRLine* branch) const;
  double GetLineBackwardPTDF(const TTRLine* branch) const;
  double GetLineFlowThru(const TTRLine* branch) const;

  // Traces the corridor. False (nothing changed) when a hub is missing, the two hubs are
  // one, or the PTDF calculation fails (its reason in ErrorText). Branches whose share
  // times PTDF exceeds MinBranchShare are listed when the direct flow exceeds
  // MinDirectFlow; with ClearBusResults the bus vectors are emptied afterwards. The
  // branches' PTDFs are left as the calculation gave them.
  bool Calculate(std::string& errorText, bool clearBusResults, double minBranchShare,
                 double minDirectFlow);

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // ---- Section record ----
  bool WriteRecord(TKyStream& stream, std::string* errorText) const;
  // Hubs are looked up by number (none when missing), branches by key (a branch the case
  // lacks is left out with its values).
  bool ReadRecord(TKyStream& stream, std::string* errorText);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  struct TLine {
    TTRLine* Branch = nullptr;
    float Percent = 0;
    float ForwardPTDF = 0;
    float BackwardPTDF = 0;
  };
  const TLine* FindLine(const TTRLine* branch) const;
  // One trace from Start to End: fills the shares and levels; answers the flow entering
  // End weighted by the shares at the buses it comes from.
  double Trace(const TBusHub* start, const TBusHub* end, const TIsland* island,
               std::vector<float>& shares, std::vector<std::int32_t>& levels) const;

  TPowerSystem* case_;
  TBusHub* source_;
  TBusHub* sink_;
  bool displayFlag_ = true;
  bool storeBusShares_ = false;
  bool flowThruError_ = false;
  double directFlow_ = 0;
  std::vector<TLine> lines_;
  std::vector<float> forwardShares_;
  std::vector<float> backwardShares_;
  std::vector<std::int32_t> forwardLevels_;
  std::vector<std::int32_t> backwardLevels_;
};

// Orders corridors by source hub number, then sink hub number.
int CompareCorridorKey(std::int32_t sourceA, std::int32_t sinkA, std::int32_t sourceB,
                       std::int32_t sinkB);

class TTransmissionCorridorList {
 public:
  explicit TTransmissionCorridorList(TPowerSystem* ownerCase) : case_(ownerCase) {}
  ~TTransmissionCorridorList();
  TTransmissionCorridorList(const TTransmissionCorridorList&) = delete;
  TTransmissionCorridorList& operator=(const TTransmissionCorridorList&) = delete;

  int Count() const { return static_cast<int>(corridors_.size()); }
  // Null outside 0..Count-1.
  TTransmissionCorridor* GetCorridor(int index) const;
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool value) { sorted_ = value; }

  // The index of the pair, -1 when absent or when either number is 0 or below; InsertAt
  // is where the pair belongs (the count for an unsorted list).
  int IndexOfHubs(std::int32_t source, std::int32_t sink, int& insertAt) const;
  TTransmissionCorridor* FindByHubs(std::int32_t source, std::int32_t sink) const;
  // Takes ownership and inserts the corridor at its place when its pair is not present;
  // false otherwise (the corridor stays the caller's).
  bool AddIfNew(std::unique_ptr<TTransmissionCorridor>& corridor);
  // Takes the corridor out when its pair is listed (answered), and frees it when asked
  // (also when it was not listed).
  bool RemoveCorridor(TTransmissionCorridor* corridor, bool free);
  void Clear();
  // Frees the corridors that lost a hub.
  void DropIncomplete();
  // A branch being deleted leaves every corridor's branches.
  void ForgetBranch(const TTRLine* branch);
  // The corridors of a hub being deleted are freed.
  void ForgetHub(const TBusHub* hub);

  // The corridor section of the case file: int32 count, two bytes, then each corridor.
  // Reading appends to the list and then drops the incomplete corridors; false with the
  // reason when the section is damaged (the list is then as it was).
  bool SaveToStream(TKyStream& stream, std::string* errorText) const;
  bool ReadFromStream(TKyStream& stream, std::string* errorText);

 private:
  TPowerSystem* case_;
  std::vector<std::unique_ptr<TTransmissionCorridor>> corridors_;
  bool sorted_ = true;
};

}  // namespace ky
