// Transmission corridors: the traces of a hub-to-hub transfer, the corridor branches, the
// fields; the case's corridor list and its section of the case file.
#include "network/groups/TransmissionCorridor.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusHub.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// A fraction of the transfer, not a percentage: 0.002 is 0.2 percent. Flows of smaller magnitude
// count as none, so numerical noise does not tie buses together in the trace.
constexpr double kTransmissionCorridorNoTransfer = 0.002;

// Field types of the corridor. One added here also needs its row in StaticClass and its case in
// SGGetValue, SGGetFieldText and PutDataText, since each of them picks fields by these values.
constexpr std::uint16_t fNumLinesOwned = 310;
constexpr std::uint16_t fTransmissionCorridorHubNum = 1872;
constexpr std::uint16_t fTransmissionCorridorHubName = 1873;
constexpr std::uint16_t fTCDirectFlow = 2089;
constexpr std::uint16_t fTCFlowThruError = 2121;

// Bits of the flags byte in a corridor's record. They are stored in the case file, so a changed
// value would misread existing records. A displayed corridor with branches and no other state is
// written as 1 + 8 + 16 = 25.
constexpr std::uint8_t kFlagDisplay = 1;
constexpr std::uint8_t kFlagForward = 2;
constexpr std::uint8_t kFlagBackward = 4;
constexpr std::uint8_t kFlagBranches = 8;
constexpr std::uint8_t kFlagSingles = 16;
constexpr std::uint8_t kFlagStoreShares = 32;
constexpr std::uint8_t kFlagFlowThruError = 64;

// A missing hub reads as 0, which IndexOfHubs treats as a key that can't be found.
std::int32_t HubNumber(const TBusHub* hub) { return hub ? hub->GetNumber() : 0; }

// The branch key order: from bus number, to bus number, circuit.
bool BranchBefore(const TTRLine* a, const TTRLine* b) {
  // The circuit goes through UpperTrim on both sides, so spellings that differ only by what it
  // evens out share one key. A missing bus sorts as number 0.
  const auto key = [](const TTRLine* l) {
    return std::make_tuple(l->GetFromBus() ? l->GetFromBus()->GetBusNum() : 0,
                           l->GetToBus() ? l->GetToBus()->GetBusNum() : 0, UpperTrim(l->GetCircuit()));
  };
  return key(a) < key(b);
}

// Table indexes start at 1 and the share and level vectors at 0. The bus must not be null and must
// have its place in the table.
std::size_t SlotOf(const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex() - 1); }

// Takes a table index starting at 1 and gives zero outside the vector. The bus vectors may be
// empty after Calculate or ReadRecord, so the getters depend on this bounds test.
template <class T>
T ValueAt(const std::vector<T>& values, int busIndex) {
  return busIndex >= 1 && busIndex <= static_cast<int>(values.size())
             ? values[static_cast<std::size_t>(busIndex - 1)]
             : T{};
}

// The transfer flow the branch brings into the bus (the value the calculation left at its
// far end); with Above whether it is greater than the threshold, with Small whether its
// magnitude is below it.
double FlowInto(const TTRLine& branch, const TBus* bus, bool& above, bool& small) {
  // Three outcomes matter to callers: 0.3 sets above, 0.001 sets small, and -0.3 sets neither,
  // because the flow is then leaving the bus.
  double value = 0;
  above = branch.PTDFSeenFromBusAbove(bus, kTransmissionCorridorNoTransfer, value, small);
  return value;
}

}  // namespace

// Orders by source, then by sink: (3, 9) comes before (5, 1), and (3, 9) after (3, 4). The binary
// search and the insertion point in IndexOfHubs rest on this order.
int CompareCorridorKey(std::int32_t sourceA, std::int32_t sinkA, std::int32_t sourceB,
                       std::int32_t sinkB) {
  if (sourceA != sourceB) return sourceA < sourceB ? -1 : 1;
  if (sinkA != sinkB) return sinkA < sinkB ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Descriptor

namespace {

std::u16string HubEndText(std::uint16_t fieldType, int location) {
  if (location < 0 || location > 1) return {};
  return std::u16string(location == 0 ? u"Source " : u"Sink ") + FieldTypeCaption(fieldType);
}

}  // namespace

const TTransmissionCorridorClass& TTransmissionCorridor::StaticClass() {
  // Built once, on the first call, and shared by all corridors. The rows carry KyAuthorityNever,
  // in line with EnterAuthorityLevel and with PutDataText, which refuses the same fields.
  static const TTransmissionCorridorClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTransmissionCorridor";
        spec.Fields = {ElementFieldRow(fNumLinesOwned, 0, KyAuthorityNever),
                       ElementFieldRow(fTransmissionCorridorHubNum, 1, KyAuthorityNever),
                       ElementFieldRow(fTransmissionCorridorHubName, 1, KyAuthorityNever),
                       ElementFieldRow(fTCDirectFlow, 0, KyAuthorityNever),
                       ElementFieldRow(fTCFlowThruError, 0, KyAuthorityNever),
                       ElementFieldRow(groupfield::fBGDisplayFilter, 0, KyAuthorityNever)};
        return spec;
      }(),
      "TransmissionCorridor", u"Transmission Corridor", u"Aggregations");
  return cls;
}

const TKyObjectClass& TTransmissionCorridor::Class() const { return StaticClass(); }

std::u16string TTransmissionCorridorClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                           int& highestLocation,
                                                           const IKyObjectDataModel* model) const {
  if (fieldType == fTransmissionCorridorHubNum || fieldType == fTransmissionCorridorHubName) {
    // Hub fields have two locations, 0 for the source and 1 for the sink. The highest location is
    // reported even when the one asked for is out of range and its text comes back empty.
    highestLocation = 1;
    return HubEndText(fieldType, location);
  }
  return TNamedObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TTransmissionCorridorClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                          const IKyObjectDataModel* model) const {
  if (fieldType == fTransmissionCorridorHubNum || fieldType == fTransmissionCorridorHubName) return HubEndText(fieldType, location);
  return TNamedObjectClass::SGGetColHeader(fieldType, location, model);
}

// ---------------------------------------------------------------------------------------
// The corridor

TTransmissionCorridor::TTransmissionCorridor(TPowerSystem* ownerCase, TBusHub* source,
                                             TBusHub* sink)
    : case_(ownerCase), source_(source), sink_(sink) {
  // One entry per bus of the case, or none without a case. Trace sizes the vectors again, so buses
  // added later are covered by the next calculation.
  const std::size_t buses = ownerCase ? static_cast<std::size_t>(ownerCase->BusCount()) : 0;
  forwardShares_.assign(buses, 0.0F);
  backwardShares_.assign(buses, 0.0F);
  forwardLevels_.assign(buses, 0);
  backwardLevels_.assign(buses, 0);
}

TTransmissionCorridor::~TTransmissionCorridor() { BeforeDestruction(); }

IKyObjectDataModel* TTransmissionCorridor::GetDataModel() const { return case_; }

std::string TTransmissionCorridor::whoAmI(int style, int width) const {
  // Must come first: the lambdas below read both hubs without a null test. With hubs 3 North and 7
  // South, style 1 gives "3 to 7", style 2 "North (3) to South (7)", style 3 "3 (North) to 7
  // (South)", and any other style "North to South".
  if (IsIncomplete()) return {};
  auto number = [width](const TBusHub* hub) { return IntToStrWidth(hub->GetNumber(), width); };
  auto name = [](const TBusHub* hub) { return TrimCopy(hub->GetName()); };
  switch (style) {
    case 1: return number(source_) + " to " + number(sink_);
    case 2:
      return name(source_) + " (" + number(source_) + ") to " + name(sink_) + " (" +
             number(sink_) + ")";
    case 3:
      return number(source_) + " (" + name(source_) + ") to " + number(sink_) + " (" +
             name(sink_) + ")";
    default: return name(source_) + " to " + name(sink_);
  }
}

void TTransmissionCorridor::CopyResultsFrom(const TTransmissionCorridor& other) {
  // Hubs are matched by number and not by pointer, so two separate objects for the same transfer
  // can exchange results. On a mismatch or a self-copy nothing changes and nothing is reported.
  if (&other == this || HubNumber(other.source_) != HubNumber(source_) ||
      HubNumber(other.sink_) != HubNumber(sink_))
    return;
  displayFlag_ = other.MeetsAreaZoneFilter();
  forwardShares_ = other.forwardShares_;
  backwardShares_ = other.backwardShares_;
  lines_ = other.lines_;
  directFlow_ = other.directFlow_;
}

// The index is the bus's table index, starting at 1. The result is a fraction from the forward
// trace, and 0 when no share is held for that bus.
double TTransmissionCorridor::GetForwardShare(int busIndex) const {
  return ValueAt(forwardShares_, busIndex);
}
double TTransmissionCorridor::GetBackwardShare(int busIndex) const {
  return ValueAt(backwardShares_, busIndex);
}
// 0 marks a bus settled before the first pass of the trace, a positive number the pass that
// settled it, -1 a bus never settled, and -2 a bus of another island. An index without a stored
// level also gives 0.
int TTransmissionCorridor::GetForwardLevel(int busIndex) const {
  return ValueAt(forwardLevels_, busIndex);
}
int TTransmissionCorridor::GetBackwardLevel(int busIndex) const {
  return ValueAt(backwardLevels_, busIndex);
}

// ---------------------------------------------------------------------------------------
// Corridor branches

TTRLine* TTransmissionCorridor::GetLine(int index) const {
  // Counts from 1, unlike TTransmissionCorridorList::GetCorridor, which counts from 0.
  return index >= 1 && index <= GetLineCount() ? lines_[static_cast<std::size_t>(index - 1)].Branch
                                               : nullptr;
}

void TTransmissionCorridor::ClearLines() { lines_.clear(); }

// Lines hold plain pointers to branches, so an entry has to go before its branch does. Only the
// pointer is compared; the branch itself is not read.
void TTransmissionCorridor::ForgetLine(const TTRLine* branch) {
  std::erase_if(lines_, [branch](const TLine& line) { return line.Branch == branch; });
}

void TTransmissionCorridor::SetLineValues(TTRLine* branch, float percent, float forwardPTDF,
                                          float backwardPTDF) {
  // Updates the entry of a branch already listed, or inserts a new one in BranchBefore order, so
  // repeated calls never list a branch twice. With 1-2 and 1-5 listed, branch 1-3 goes between
  // them. The three values are fractions.
  if (!branch) return;
  auto it = std::find_if(lines_.begin(), lines_.end(),
                         [branch](const TLine& l) { return l.Branch == branch; });
  if (it == lines_.end())
    it = lines_.insert(std::upper_bound(lines_.begin(), lines_.end(), branch,
                                        [](const TTRLine* b, const TLine& l) {
                                          return BranchBefore(b, l.Branch);
                                        }),
                       TLine{branch, 0, 0, 0});
  it->Percent = percent;
  it->ForwardPTDF = forwardPTDF;
  it->BackwardPTDF = backwardPTDF;
}

// The pointer returned goes stale as soon as lines_ is changed.
const TTransmissionCorridor::TLine* TTransmissionCorridor::FindLine(const TTRLine* branch) const {
  for (const TLine& line : lines_)
    if (line.Branch == branch) return &line;
  return nullptr;
}

// Stored as a fraction, returned in percent: 0.25 gives 25. A branch outside the corridor gives 0,
// which can't be told from a stored zero.
double TTransmissionCorridor::GetLinePercent(const TTRLine* branch) const {
  const TLine* line = FindLine(branch);
  return line ? line->Percent * 100.0 : 0.0;
}
double TTransmissionCorridor::GetLineForwardPTDF(const TTRLine* branch) const {
  const TLine* line = FindLine(branch);
  return line ? line->ForwardPTDF * 100.0 : 0.0;
}
double TTransmissionCorridor::GetLineBackwardPTDF(const TTRLine* branch) const {
  const TLine* line = FindLine(branch);
  return line ? line->BackwardPTDF * 100.0 : 0.0;
}
double TTransmissionCorridor::GetLineFlowThru(const TTRLine* branch) const {
  const TLine* line = FindLine(branch);
  // The part of the transfer that crosses the branch and belongs to this corridor. A share of 0.5
  // on a PTDF of -0.2 gives 10 percent; the sign is dropped.
  return line ? std::fabs(static_cast<double>(line->Percent) * line->ForwardPTDF) * 100.0 : 0.0;
}

// ---------------------------------------------------------------------------------------
// Calculation

double TTransmissionCorridor::Trace(const TBusHub* start, const TBusHub* end,
                                    const TIsland* island, std::vector<float>& shares,
                                    std::vector<std::int32_t>& levels) const {
  // Spreads shares outward from the start hub in passes. A bus gets its share only once the buses
  // feeding it have theirs, as the flow-weighted mean of their shares, and the end hub then turns
  // the shares into the flow that arrives directly from the start. The result depends on the
  // current sign of the branch PTDFs, so Calculate reverses them between its two calls.
  const std::vector<TBus*>& buses = case_->Buses();
  shares.assign(buses.size(), 0.0F);
  levels.assign(buses.size(), -1);
  // A bus whose energized branches carry no transfer flow.
  auto carriesNoTransfer = [](const TBus* bus) {
    // A bus with no energized branch also counts as carrying no transfer, as the loop then finds
    // nothing against it.
    for (const TConnection& c : bus->Connections()) {
      const TTRLine* branch = c.GetBranch();
      if (!branch || !branch->IsEnergized()) continue;
      bool above = false;
      bool small = false;
      FlowInto(*branch, bus, above, small);
      if (!small) return false;
    }
    return true;
  };
  std::vector<TBus*> frontier;
  for (TBus* bus : buses) {
    const std::size_t at = SlotOf(bus);
    // The order of these tests matters. The island comes first, so buses outside it stay out of
    // the trace, and the start hub comes before other hubs, as its buses would otherwise get share
    // 0. Any other hub ends the direct path: what passes through it no longer counts as coming
    // from the start.
    if (bus->GetIsland() != island) {
      shares[at] = 0;
      levels[at] = -2;
    } else if (bus->GetHub() == start) {
      shares[at] = 1;
      levels[at] = 0;
      frontier.push_back(bus);
    } else if (bus->GetHub() || carriesNoTransfer(bus)) {
      shares[at] = 0;
      levels[at] = 0;
      // Buses with share 0 join the frontier too. A bus fed by one of them can be settled only
      // when that feeder is known, even though it adds nothing to the sum.
      frontier.push_back(bus);
    } else {
      // Placeholder until the bus is settled; level -1 is what marks it as open.
      shares[at] = -1;
      levels[at] = -1;
    }
  }
  // The share of a bus's inflow that comes from the start, once every bus feeding it is
  // known.
  auto inflowShare = [&](const TBus* q, float& share) {
    // Mean of the feeders' shares weighted by their flows. Inflows of 0.3 from a bus with share 1
    // and 0.1 from a bus with share 0.2 give (0.3 + 0.02) / 0.4 = 0.8.
    double sum = 0;
    double total = 0;
    for (const TConnection& c : q->Connections()) {
      const TTRLine* branch = c.GetBranch();
      if (!branch || !branch->IsEnergized() || !c.FarBus) continue;
      bool above = false;
      bool small = false;
      const double flow = FlowInto(*branch, q, above, small);
      // Only inflow above the threshold counts; branches that take flow away say nothing about
      // where it came from.
      if (!above) continue;
      const std::size_t far = SlotOf(c.FarBus);
      // Stops while a feeder is open, before its placeholder share can enter the sum.
      if (levels[far] < 0) return false;
      sum += shares[far] * flow;
      total += flow;
    }
    // Without any counted inflow there is nothing to divide by, and the bus gets share 0.
    share = total == 0 ? 0.0F : static_cast<float>(sum / total);
    return true;
  };
  std::int32_t level = 0;
  while (!frontier.empty()) {
    const std::vector<TBus*> current = std::move(frontier);
    // A moved-from vector is valid but its content is unspecified, so it is emptied before new
    // buses are added.
    frontier.clear();
    ++level;
    for (const TBus* p : current)
      for (const TConnection& c : p->Connections()) {
        const TTRLine* branch = c.GetBranch();
        TBus* q = c.FarBus;
        // Only open buses pass. A settled bus is never open again, so each enters the frontier at
        // most once and the loop ends.
        if (!branch || !branch->IsEnergized() || !q || levels[SlotOf(q)] != -1) continue;
        float share = 0;
        if (q->GetHub() && q->GetHub() != start) {
          share = 0;
        } else if (!inflowShare(q, share)) {
          // The bus is not lost: it is tried again when another of its neighbours comes up in the
          // frontier. Buses that feed each other in a loop wait for one another and keep level -1,
          // which Calculate reports through flowThruError_.
          continue;
        }
        // Set at once, so a bus looked at later in the same pass can already use this share. The
        // level is therefore the pass number and not a count of branches from the start.
        levels[SlotOf(q)] = level;
        shares[SlotOf(q)] = share;
        frontier.push_back(q);
      }
  }
  return end->GetBoundaryFlowValue(shares);
}

bool TTransmissionCorridor::Calculate(std::string& errorText, bool clearBusResults,
                                      double minBranchShare, double minDirectFlow) {
  errorText.clear();
  if (!case_ || IsIncomplete()) {
    errorText = "The corridor lacks its source or sink hub.";
    return false;
  }
  if (source_ == sink_) {
    errorText = "The corridor's source and sink are the same hub.";
    return false;
  }
  // A result other than 0 is a failure, with its text in errorText. Up to this point the
  // corridor's earlier results are untouched.
  if (case_->CalculateTransferPTDFs(*source_, *sink_, errorText) != 0) return false;

  TBus* slack = nullptr;
  // Called here for the slack bus it hands back, whose island limits both traces.
  source_->AllInOneIsland(slack);
  const TIsland* island = slack ? slack->GetIsland() : nullptr;
  directFlow_ = Trace(source_, sink_, island, forwardShares_, forwardLevels_);
  // The backward trace follows the transfer from the sink to the source.
  auto reverse = [this] {
    // Changes the sign on every branch of the case, not just on this corridor's. A second call
    // restores it, so any return added between the two calls would leave the case reversed.
    for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) b->NegatePTDFs();
  };
  reverse();
  // Reversed signs make the sink the origin, so a bus's backward share is the part of its flow
  // that goes on directly to the sink. The value returned by this trace is the one directFlow_
  // keeps.
  directFlow_ = Trace(sink_, source_, island, backwardShares_, backwardLevels_);
  // Only -1 counts; -2 marks buses of other islands and is no error. The levels must be tested
  // before clearBusResults empties them.
  flowThruError_ =
      std::find(forwardLevels_.begin(), forwardLevels_.end(), -1) != forwardLevels_.end() ||
      std::find(backwardLevels_.begin(), backwardLevels_.end(), -1) != backwardLevels_.end();

  // Done before the test of the direct flow, so a corridor below the minimum ends with no branches
  // instead of those of an earlier run.
  ClearLines();
  if (directFlow_ > minDirectFlow) {
    for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch()) {
      // The PTDFs are still reversed here, so this is the forward value with its sign changed.
      const double negated = branch->GetFromEndPTDF(branch->IsEnergized());
      if (!branch->IsEnergized() || negated == 0) continue;
      bool intoTo = false;
      bool small = false;
      FlowInto(*branch, branch->GetToBus(), intoTo, small);
      // Ends are named for the transfer from source to sink, while the flows are still reversed.
      // If the transfer runs from the From bus to the To bus, the reversed flow enters the From
      // bus, intoTo is false, and the From bus is upstream.
      const TBus* upstream = intoTo ? branch->GetToBus() : branch->GetFromBus();
      const TBus* downstream = intoTo ? branch->GetFromBus() : branch->GetToBus();
      // The corridor can claim no more than what arrives from the source at one end and what goes
      // on to the sink at the other: shares 0.8 and 0.5 give 0.5.
      const float g = std::min(forwardShares_[SlotOf(upstream)], backwardShares_[SlotOf(downstream)]);
      // With a share of 0.5 and a PTDF of 0.3 the branch carries 0.15 of the transfer, and is kept
      // when that exceeds minBranchShare.
      if (std::fabs(g * negated) > minBranchShare)
        SetLineValues(branch, g, static_cast<float>(-negated), static_cast<float>(negated));
    }
  }
  // The branches keep the PTDFs of the transfer from the source to the sink.
  reverse();
  // Comes last because the branch shares above are worked out from these vectors. Afterwards the
  // bus getters give 0 and WriteRecord has no bus shares to store.
  if (clearBusResults) {
    forwardShares_.clear();
    backwardShares_.clear();
    forwardLevels_.clear();
    backwardLevels_.clear();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Fields

long double TTransmissionCorridor::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                              bool& valid) const {
  valid = true;
  switch (fieldType) {
    case fNumLinesOwned: return GetLineCount();
    case fTransmissionCorridorHubNum: {
      const TBusHub* hub = location == 0 ? source_ : location == 1 ? sink_ : nullptr;
      // Any location but 0 and 1, or a hub not found, gives 0 with valid set to false, so that 0
      // is not taken for a hub number.
      valid = hub != nullptr;
      return HubNumber(hub);
    }
    case fTCDirectFlow: return directFlow_ * 100.0;
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TTransmissionCorridor::SGGetFieldText(std::uint16_t fieldType, int location,
                                                  std::uint8_t width, std::uint8_t decimals,
                                                  int reserved) const {
  switch (fieldType) {
    case fNumLinesOwned: return IntToStrWidth(GetLineCount(), width);
    case fTransmissionCorridorHubNum: case fTransmissionCorridorHubName: {
      const TBusHub* hub = location == 0 ? source_ : location == 1 ? sink_ : nullptr;
      // Text has no valid flag, so a missing hub shows as empty and not as 0.
      if (!hub) return {};
      return fieldType == fTransmissionCorridorHubNum ? IntToStrWidth(hub->GetNumber(), width) : hub->GetName();
    }
    case fTCDirectFlow: return FormatRealWithDecimalsDot(width, decimals, directFlow_ * 100.0);
    case fTCFlowThruError: return KyBooleanToYesNo(flowThruError_);
    case groupfield::fBGDisplayFilter: return KyBooleanToYesNo(displayFlag_);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TTransmissionCorridor::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  switch (fieldType) {
    case fNumLinesOwned: case fTransmissionCorridorHubNum: case fTransmissionCorridorHubName: case fTCDirectFlow: case fTCFlowThruError:
    case groupfield::fBGDisplayFilter:
      // These values come from the hubs, the calculation or the filter, and are refused rather
      // than passed on to the base class.
      return false;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

int TTransmissionCorridor::EnterAuthorityLevel(std::uint16_t, int) const {
  return KyAuthorityNever;
}

// ---------------------------------------------------------------------------------------
// Section record

bool TTransmissionCorridor::WriteRecord(TKyStream& out, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, "Transmission corridor record " + whoAmI(1, 0));
  // The order and sizes from here on must match ReadRecord step by step, as a record carries no
  // field names.
  w.Put(static_cast<std::int32_t>(HubNumber(source_)));
  w.Put(static_cast<std::int32_t>(HubNumber(sink_)));
  auto nonZero = [](const std::vector<float>& v) {
    return std::any_of(v.begin(), v.end(), [](float x) { return x != 0; });
  };
  // The shares are floats and are written as such, so this bit is always set; the reader takes
  // records without it to hold doubles.
  unsigned flags = kFlagSingles;
  if (displayFlag_) flags |= kFlagDisplay;
  if (nonZero(forwardShares_)) flags |= kFlagForward;
  if (nonZero(backwardShares_)) flags |= kFlagBackward;
  if (!lines_.empty()) flags |= kFlagBranches;
  if (storeBusShares_) flags |= kFlagStoreShares;
  if (flowThruError_) flags |= kFlagFlowThruError;
  w.PutByte(flags);
  w.Put(directFlow_);
  auto putVector = [&w](const std::vector<float>& v) {
    w.Put(static_cast<std::int32_t>(v.size()));
    for (float x : v) w.Put(x);
  };
  // The direction bits above are set whether or not the shares are stored, so a reader must test
  // kFlagStoreShares before it looks for a vector. An all-zero vector is left out and reads back
  // as empty, which the getters answer with 0 as well.
  if (storeBusShares_) {
    if (flags & kFlagForward) putVector(forwardShares_);
    if (flags & kFlagBackward) putVector(backwardShares_);
  }
  if (!lines_.empty()) {
    w.Put(static_cast<std::int32_t>(lines_.size()));
    for (const TLine& line : lines_) {
      w.Put(static_cast<std::int32_t>(line.Branch->GetFromBus()->GetBusNum()));
      w.Put(static_cast<std::int32_t>(line.Branch->GetToBus()->GetBusNum()));
      if (!w.PutText16(line.Branch->GetCircuit())) return w.Fail("a circuit is too long");
    }
    // The values follow all the branch keys as three separate vectors, each with its own count,
    // and not branch by branch.
    std::vector<float> values[3];
    for (const TLine& line : lines_) {
      values[0].push_back(line.Percent);
      values[1].push_back(line.ForwardPTDF);
      values[2].push_back(line.BackwardPTDF);
    }
    for (const auto& v : values) putVector(v);
  }
  return true;
}

bool TTransmissionCorridor::ReadRecord(TKyStream& stream, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Transmission corridor record");
  std::int32_t source = 0;
  std::int32_t sink = 0;
  std::uint8_t flags = 0;
  if (!in.Get(source, "source hub number") || !in.Get(sink, "sink hub number") ||
      !in.Get(flags, "flags") || !in.GetState(directFlow_, "direct flow"))
    return false;
  // From here on errors can name the corridor by its hub numbers.
  in.SetSubject("Transmission corridor record " + std::to_string(source) + " to " +
                std::to_string(sink));
  // A hub the case lacks leaves a null pointer, not an error. The rest of the record is still
  // read, so the stream stands at the next one, and the list leaves the corridor out.
  source_ = case_ ? case_->BusHubs().FindByNumber(source) : nullptr;
  sink_ = case_ ? case_->BusHubs().FindByNumber(sink) : nullptr;
  displayFlag_ = (flags & kFlagDisplay) != 0;
  storeBusShares_ = (flags & kFlagStoreShares) != 0;
  flowThruError_ = (flags & kFlagFlowThruError) != 0;
  const bool singles = (flags & kFlagSingles) != 0;
  auto readVector = [&](std::vector<float>& v, bool asSingles, const char* what) {
    std::int32_t count = 0;
    if (!in.Get(count, what)) return false;
    // The count is checked against the room in the stream before it sizes the vector: 100 values
    // need 400 bytes as singles and 800 as doubles.
    if (count < 0 || !in.Room(count, asSingles ? 4 : 8, what)) return false;
    v.resize(static_cast<std::size_t>(count));
    for (float& x : v) {
      if (asSingles) {
        if (!in.Get(x, what)) return false;
      } else {
        double d = 0;
        if (!in.Get(d, what)) return false;
        x = static_cast<float>(d);
      }
    }
    return true;
  };
  // Shares may be absent from the record and levels are never in it, so old ones must not remain
  // beside the values just read.
  forwardShares_.clear();
  backwardShares_.clear();
  forwardLevels_.clear();
  backwardLevels_.clear();
  if (storeBusShares_) {
    if ((flags & kFlagForward) && !readVector(forwardShares_, singles, "forward shares")) return false;
    if ((flags & kFlagBackward) && !readVector(backwardShares_, singles, "backward shares"))
      return false;
    // Double vectors of older records are read and not kept.
    if (!singles) {
      forwardShares_.clear();
      backwardShares_.clear();
    }
  }
  lines_.clear();
  if (flags & kFlagBranches) {
    std::int32_t count = 0;
    if (!in.Get(count, "branch count")) return false;
    // The smallest branch key takes 10 bytes: two bus numbers of 4 each and the 2-byte length of
    // an empty circuit.
    if (count < 0 || !in.Room(count, 10, "branch count")) return false;
    std::vector<TTRLine*> branches;
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t from = 0;
      std::int32_t to = 0;
      std::string circuit;
      if (!in.Get(from, "branch key") || !in.Get(to, "branch key") ||
          !in.GetText16(circuit, "branch circuit"))
        return false;
      const TBus* fromBus = case_ ? case_->GetBusByNumber(from) : nullptr;
      const TBus* toBus = case_ ? case_->GetBusByNumber(to) : nullptr;
      // A branch not found keeps its place as a null, so that position k still matches position k
      // in the value vectors.
      branches.push_back(fromBus && toBus ? fromBus->FindBranch(toBus, circuit) : nullptr);
    }
    std::vector<float> values[3];
    // Branch values are singles in every record, whatever kFlagSingles says about the bus shares.
    for (auto& v : values)
      if (!readVector(v, true, "branch values")) return false;
    for (std::size_t k = 0; k < branches.size(); ++k) {
      if (!branches[k]) continue;  // a branch the case lacks goes with its values
      // Each value vector has its own count and may be shorter than the list of keys; missing
      // values read as 0.
      auto at = [&values, k](int which) {
        const auto& v = values[which];
        return k < v.size() ? v[k] : 0.0F;
      };
      SetLineValues(branches[k], at(0), at(1), at(2));
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The corridor list

TTransmissionCorridorList::~TTransmissionCorridorList() { Clear(); }

// Corridors go one at a time from the last, so the list never holds a destroyed one.
void TTransmissionCorridorList::Clear() {
  while (!corridors_.empty()) corridors_.pop_back();
}

TTransmissionCorridor* TTransmissionCorridorList::GetCorridor(int index) const {
  // An index of -1 gives null, which lets FindByHubs pass on a failed search without a test.
  return index >= 0 && index < Count() ? corridors_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TTransmissionCorridorList::IndexOfHubs(std::int32_t source, std::int32_t sink,
                                           int& insertAt) const {
  // The default place is the end, which an unsorted list keeps. On a failed search in a sorted
  // list it becomes the place that preserves the order.
  insertAt = Count();
  if (source <= 0 || sink <= 0) return -1;
  auto compare = [&](int i) {
    const TTransmissionCorridor& c = *corridors_[static_cast<std::size_t>(i)];
    return CompareCorridorKey(HubNumber(c.GetSource()), HubNumber(c.GetSink()), source, sink);
  };
  if (!sorted_ || corridors_.empty()) {
    for (int i = 0; i < Count(); ++i)
      if (compare(i) == 0) return i;
    return -1;
  }
  // Narrows the range until lo and hi are neighbours. Both bounds stay inside it because the scans
  // below look at them again. Eighteen halvings cover about 262,000 corridors; in a longer list
  // the remaining range is wider and the scans take longer, with the same result.
  int lo = 0;
  int hi = Count() - 1;
  for (int probes = 0; probes < 18 && hi - lo >= 2; ++probes) {
    const int mid = (lo + hi) / 2;
    const int c = compare(mid);
    if (c == 0) {
      insertAt = mid;
      return mid;
    }
    if (c > 0)
      hi = mid;
    else
      lo = mid;
  }
  for (int i = lo; i <= hi; ++i)
    if (compare(i) == 0) {
      insertAt = i;
      return i;
    }
  // With keys (1, 2), (1, 5) and (3, 1), a search for (1, 7) narrows to the last two, and (3, 1)
  // is the first greater one, so the new place is 2. If none is greater, the place is just after
  // hi.
  insertAt = hi + 1;
  for (int i = lo; i <= hi; ++i)
    if (compare(i) > 0) {
      insertAt = i;
      break;
    }
  return -1;
}

TTransmissionCorridor* TTransmissionCorridorList::FindByHubs(std::int32_t source,
                                                             std::int32_t sink) const {
  int insertAt = 0;
  return GetCorridor(IndexOfHubs(source, sink, insertAt));
}

// Ownership moves only on success: the caller's pointer is then null. After false it still holds
// its corridor.
bool TTransmissionCorridorList::AddIfNew(std::unique_ptr<TTransmissionCorridor>& corridor) {
  if (!corridor) return false;
  int insertAt = 0;
  if (IndexOfHubs(HubNumber(corridor->GetSource()), HubNumber(corridor->GetSink()), insertAt) >= 0)
    return false;
  corridors_.insert(corridors_.begin() + insertAt, std::move(corridor));
  return true;
}

bool TTransmissionCorridorList::RemoveCorridor(TTransmissionCorridor* corridor, bool free) {
  // The return value tells whether the corridor was in this list. With free set, it is deleted
  // even if it was not found; without it, the caller owns it afterwards.
  if (!corridor) return false;
  int insertAt = 0;
  const int index =
      IndexOfHubs(HubNumber(corridor->GetSource()), HubNumber(corridor->GetSink()), insertAt);
  // The pointer is compared as well, since the list may hold a different corridor for the same
  // pair of hubs.
  if (index >= 0 && GetCorridor(index) == corridor) {
    // Taken out of its slot first, so that erase only closes the gap and the corridor's fate
    // depends on free alone.
    std::unique_ptr<TTransmissionCorridor> taken =
        std::move(corridors_[static_cast<std::size_t>(index)]);
    corridors_.erase(corridors_.begin() + index);
    if (!free) taken.release();
    return true;
  }
  if (free) delete corridor;
  return false;
}

void TTransmissionCorridorList::ForgetBranch(const TTRLine* branch) {
  // Several corridors can share one branch, so every one of them is asked to drop it.
  for (const auto& corridor : corridors_) corridor->ForgetLine(branch);
}

void TTransmissionCorridorList::ForgetHub(const TBusHub* hub) {
  // Erasing destroys the corridors that use the hub, so pointers to them held elsewhere become
  // invalid.
  std::erase_if(corridors_, [hub](const auto& c) { return c->UsesHub(hub); });
}

void TTransmissionCorridorList::DropIncomplete() {
  std::erase_if(corridors_, [](const auto& c) { return c->IsIncomplete(); });
  corridors_.shrink_to_fit();
}

bool TTransmissionCorridorList::SaveToStream(TKyStream& stream, std::string* errorText) const {
  // Records are gathered in memory first, so one that fails leaves nothing half-written in the
  // caller's stream.
  TKyMemoryStream buffer;
  buffer.WriteValue(static_cast<std::int32_t>(corridors_.size()));
  // Two zero bytes complete the section head; ReadFromStream skips them.
  buffer.WriteValue(static_cast<std::uint8_t>(0));
  buffer.WriteValue(static_cast<std::uint8_t>(0));
  for (const auto& corridor : corridors_)
    if (!corridor->WriteRecord(buffer, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, "Transmission corridor section");
}

bool TTransmissionCorridorList::ReadFromStream(TKyStream& stream, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Transmission corridor section");
  std::int32_t count = 0;
  if (!in.Get(count, "corridor count") || !in.Skip(2, "section head")) return false;
  // A record holds at least its two hub numbers, flags and direct flow.
  if (count < 0 || !in.Room(count, 17, "corridor count")) return false;
  // Corridors collect here first, so a failure midway leaves the list as it was. Those already in
  // the list are kept, and win over a record with the same hubs.
  std::vector<std::unique_ptr<TTransmissionCorridor>> read;
  for (std::int32_t k = 0; k < count; ++k) {
    auto corridor = std::make_unique<TTransmissionCorridor>(case_, nullptr, nullptr);
    if (!corridor->ReadRecord(stream, errorText)) return false;
    read.push_back(std::move(corridor));
  }
  // In their order; a second corridor of one pair of hubs is left out.
  for (auto& corridor : read)
    if (!corridor->IsIncomplete()) AddIfNew(corridor);
  DropIncomplete();
  return true;
}

}  // namespace ky
