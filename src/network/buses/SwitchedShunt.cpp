// The switched shunt. See SwitchedShunt.h.
//
// Record of the native case file, as written for a version V and read back (every
// multi-byte value little-endian, singles IEEE 32-bit):
//   1  the element part                                            V >= 137
//   2  int32 terminal bus number (0 without bus)
//   3  ID: length byte and 2 characters (Windows-1252), then nominal MW (single)  V >= 45;
//      before 45 one byte, the character '1', and no nominal MW
//   4  int32 regulated bus number (0: the terminal bus)
//   5  control mode byte; VHigh, VLow, nominal Mvar (singles)
//   6  block count byte (0 to 10), per block int16 steps and single Mvar per step
//   7  status byte; two reserved zero bytes                       V >= 10
//   8  regulates kind byte                                        V >= 48
//   9  area and zone: int32 each (V >= 173), int16 each           V >= 53
//   10 flags byte: 1 full capacity, 2 continuous element, 8 desired high, 16 at high,
//      32 at low, 64 GE switched-shunt record, 128 GE shunt record; continuous minimum and
//      maximum, desired value (singles)                           V >= 55
//   11 desired high value (single)                                V >= 71
//   12 remote regulation percentage (single)                      V >= 118
//   13 sensitivity (single), oscillation counter (byte), last change (double)  V >= 59
//   14 GE records when their flag bits are set                    V >= 123
//   15 second flags byte: 1 inner loop, 2 wind                    V >= 127
//   16 label trailer
// Before version 48 a bus held one switched shunt: the writer then writes one record a bus,
// with the closed shunts of the bus merged into it (see SwitchedShuntMergedForOldVersion).
// What an older record has no place for the reader gives the values of
// SwitchedShuntVersionLosses.

#include "network/buses/SwitchedShunt.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementRecordReader.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/Gen.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "foundation/NumberFormat.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr int kSwitchedShuntLogKind = 4;  // the switched-shunt colour of the log colours
// One limit for the whole process: every case that runs CheckOscillation compares its counts with
// this value.
int gOscillationLimit = 3;

// Error texts are optional throughout: a null pointer means the caller only wants the result, so
// the text is dropped here and callers need no test of their own.
void SwitchedShuntSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}


// The two modes in which the control may move the nominal Mvar. Fixed and Bus Shunt are left out,
// so such shunts are never the controlling one of a bus and ApplyControlStep leaves them alone.
bool SwitchedShuntIsControllingMode(std::uint8_t mode) {
  return mode == KySSModeDiscrete || mode == KySSModeContinuous;
}

// Range test for versions that store area and zone as int16. WriteRefusal asks it before the
// writer narrows the numbers, since the cast alone would change 40000 to another number without
// any error.
bool SwitchedShuntFitsInt16(std::int32_t value) { return value >= -32768 && value <= 32767; }

void LogShuntLine(const WideString& text) {
  AddColoredMessageToLog(text, TTesSolutionOptions::getLogColorLogging(kSwitchedShuntLogKind),
                         false);
}

// The single-controller rule: a closed shunt in a controlling mode makes every other
// closed shunt of its bus that is not a bus shunt Fixed.
void ApplySingleControllerRule(TSwitchedSHunt& shunt) {
  TBus* bus = shunt.GetBus();
  // An open shunt, or one without a bus, leaves the others as they are. Callers therefore need the
  // status, the bus and the mode in place before they ask for the rule.
  if (!bus || shunt.GetStatusByte() != 1 || !shunt.IsControlling()) return;
  for (TSwitchedSHunt* other : bus->SwitchedShunts())
    if (other && other != &shunt && other->GetStatusByte() == 1 &&
        other->GetControlMode() != KySSModeBusShunt)
      other->SetControlMode(KySSModeFixed, false);
}

// Ends the life of a shunt that was read but is not kept. Its labels are removed first because the
// label manager is given the object's pointer, which must still be valid at that moment.
void DiscardShunt(std::unique_ptr<TSwitchedSHunt> shunt, TPowerSystem& ownerCase) {
  if (!shunt) return;
  if (TKyLabelObjectManager* labels = ownerCase.LabelManager()) labels->RemoveLabels(shunt.get());
  shunt.reset();
}

// Reads the fields of one record in turn and words the error for the field that failed. Each read
// returns false on failure, so callers chain them with || and stop at the first one; the fields
// after it keep the values they had.
class TSwitchedShuntRecordReader {
 public:
  TSwitchedShuntRecordReader(TKyStream& stream, std::string* errorText)
      : stream_(stream), errorText_(errorText) {}
  // Reals must be finite, as in every element record (network/ElementRecordReader.h); what
  // the control left (GetState) may be anything.
  template <class T>
  bool Get(T& value, const char* what) {
    // T may also be an array such as char[2], which is read as one value; the finite test below is
    // compiled for floating-point types only.
    if (!GetState(value, what)) return false;
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(value)) {
        // The value is zeroed before the failure is reported, so no infinity or NaN stays behind
        // in the member that was being read.
        value = 0;
        return Fail(std::string("the ") + what + " is not a finite number");
      }
    }
    return true;
  }
  // Reads without the finite test. ReadRecord uses it for nominal Mvar, sensitivity and last
  // change, so a case whose solution left a NaN there can still be opened.
  template <class T>
  bool GetState(T& value, const char* what) {
    if (stream_.ReadValue(value)) return true;
    return Fail(std::string("the record ends before ") + what);
  }
  TKyStream& Stream() { return stream_; }
  bool Fail(const std::string& text) {
    SwitchedShuntSetError(errorText_, "Switched shunt record: " + text);
    return false;
  }

 private:
  TKyStream& stream_;
  std::string* errorText_;
};

}  // namespace

int GetSwitchedShuntOscillationLimit() { return gOscillationLimit; }
void SetSwitchedShuntOscillationLimit(int limit) { gOscillationLimit = limit; }

// ---------------------------------------------------------------------------------------
// Descriptor

std::string TSwitchedSHuntClass::objectName() const { return "Shunt"; }

bool TSwitchedSHuntClass::IsNetworkElement() const { return true; }

// The descriptor is built on the first call and lives until the program ends. It asks for the
// parent's StaticClass() while being built, so the parent descriptor exists first whatever the
// order in which the source files are initialised.
const TSwitchedSHuntClass& TSwitchedSHunt::StaticClass() {
  static const TSwitchedSHuntClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TSwitchedSHunt";
    s.Parent = &TPSShuntObject::StaticClass();
    s.Fields = SwitchedShuntFieldRows();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TSwitchedSHunt::Class() const { return StaticClass(); }

int TSwitchedSHunt::GetDeviceTypeCode() const { return KyDeviceTypeSwitchedShunt; }

// ---------------------------------------------------------------------------------------
// Construction

namespace {
// TSwitchedSHunt::ContinuousCountInProcess: shunts whose control mode is continuous.
std::atomic<std::size_t> continuousInProcess{0};
}  // namespace

std::size_t TSwitchedSHunt::ContinuousCountInProcess() { return continuousInProcess.load(std::memory_order_relaxed); }

// The one place that changes controlMode_ and the process count together. Writing the member
// directly elsewhere would leave ContinuousCountInProcess wrong. The count moves only when the
// mode enters or leaves Continuous; setting Continuous twice adds one, not two.
void TSwitchedSHunt::PutControlMode(std::uint8_t mode) {
  // The note comes before the assignment, while the old mode is still in place, and is skipped
  // when the mode does not change.
  if (mode != controlMode_) NoteRestorableWrite();
  const bool was = controlMode_ == KySSModeContinuous;
  const bool is = mode == KySSModeContinuous;
  controlMode_ = mode;
  if (was && !is) continuousInProcess.fetch_sub(1, std::memory_order_relaxed);
  if (is && !was) continuousInProcess.fetch_add(1, std::memory_order_relaxed);
}

TSwitchedSHunt::TSwitchedSHunt() { SetIDText(" 1"); }

// Builds a complete shunt from loose values. A block count outside 0 to 10 is clamped, a missing
// regulated bus becomes the terminal bus, and area and zone come from the bus when there is one.
TSwitchedSHunt::TSwitchedSHunt(TBus* bus, TBus* regulatedBus, std::uint8_t status,
                               std::uint8_t controlMode, int blockCount, float vHigh,
                               float vLow, float nominalMvar,
                               const std::array<float, 10>& blockMvar,
                               const std::array<std::int16_t, 10>& blockSteps,
                               bool innerPFLoop, std::string_view id, std::uint8_t regulates,
                               float nominalMW, float continuousMin, float continuousMax)
    : TPSShuntObject(bus, id, 0, 0) {
  std::string ownID = TrimCopy(id).empty() ? std::string(" 1") : CutID(id);
  // A blank ID has become \" 1\" by now; the bus's list then turns an ID already in use into a
  // free one. Without a bus there is nothing to compare with and the ID stays as given.
  if (bus) ownID = TSwitchedShuntList(*bus).UniqueID(ownID);
  SetRegBus(regulatedBus ? regulatedBus : bus);
  status_ = status;
  PutControlMode(controlMode);
  blockCount_ = std::clamp(blockCount, 0, KySSMaxBlocks);
  vHigh_ = vHigh;
  vLow_ = vLow;
  nominalMvar_ = nominalMvar;
  // All ten slots are filled whatever the block count is. Slots beyond blockCount_ are ignored,
  // since the methods loop to blockCount_.
  for (int k = 0; k < KySSMaxBlocks; ++k) blocks_[k] = {blockSteps[k], blockMvar[k]};
  SortBlocks();
  ClearRegulationState();
  nominalMW_ = nominalMW;
  SetIDText(ownID);
  regulates_ = regulates;
  continuousMin_ = continuousMin;
  continuousMax_ = continuousMax;
  // Both desired values start at the middle of the band: VHigh 1.02 and VLow 0.98 give 1.00. This
  // is the same value a record without desired values gets when it is read.
  desired_[0] = desired_[1] = (vHigh_ + vLow_) / 2;
  if (bus) {
    SetAreaNum(bus->GetAreaNum());
    SetZoneNum(bus->GetZoneNum());
  }
  remotePercent_ = 100.0F;
  innerPFLoop_ = innerPFLoop;
  InitExtraData();
}

TSwitchedSHunt::~TSwitchedSHunt() {
  // The case's list of written shunts may name this one: the next restore walks every shunt.
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->NoteEveryObjectWritten();
  // Leaving Continuous through PutControlMode takes this shunt out of the process count; without
  // it the count would grow with every continuous shunt that is destroyed.
  PutControlMode(KySSModeFixed);
  BeforeDestruction();
  // The regulated bus and the terminal bus both hold raw pointers to this shunt. They are taken
  // out here, or a later walk over either list would reach a destroyed object.
  if (regBus_) regBus_->UnregisterRegulator(this);
  if (TBus* bus = GetBus()) {
    auto& chain = bus->SwitchedShuntList();
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
  }
}

// Sets the mark only when the shunt belongs to a case and that case accepts the note. Otherwise
// the mark stays as it was.
void TSwitchedSHunt::NoteFirstRestorableWrite() {
  TPowerSystem* ownerCase = GetCase();
  if (ownerCase && ownerCase->NoteRestorableShunt(this)) restoreMark_ = true;
}

// Puts the control's working state back to a new shunt's: counters, limit flags, the full-capacity
// latch and the option flags. The band, blocks, desired values, continuous range and the
// inner-loop flag are not touched.
void TSwitchedSHunt::ClearRegulationState() {
  NoteRestorableWrite();
  sensitivity_ = 0;
  lastChange_ = 0;
  oscillationCount_ = 0;
  atHigh_ = atLow_ = false;
  useContinuous_ = fullCapacitySwitch_ = useVdesiredHigh_ = false;
  wind_ = pendingRecheck_ = fullCapacityOperated_ = recheck_ = false;
}

void TSwitchedSHunt::AssignData(const TKyObject& source) {
  // A source of another type, or the shunt itself, skips this block and goes only to the base
  // class. The regulated bus is not assigned here; ReadIntoCase sets it after the call.
  if (const auto* other = dynamic_cast<const TSwitchedSHunt*>(&source); other && other != this) {
    NoteRestorableWrite();
    status_ = other->status_;
    // The status was copied just before because the single-controller rule looks at it: if the
    // copied shunt is closed and controlling, the other closed shunts of this bus become Fixed,
    // except bus shunts.
    SetControlMode(other->controlMode_, true);
    blockCount_ = other->blockCount_;
    vHigh_ = other->vHigh_;
    vLow_ = other->vLow_;
    blocks_ = other->blocks_;
    nominalMvar_ = other->nominalMvar_;
    nominalMW_ = other->nominalMW_;
    SetIDText(other->GetID());
    regulates_ = other->regulates_;
    wind_ = other->wind_;
    useContinuous_ = other->useContinuous_;
    fullCapacitySwitch_ = other->fullCapacitySwitch_;
    useVdesiredHigh_ = other->useVdesiredHigh_;
    desired_ = other->desired_;
    continuousMin_ = other->continuousMin_;
    continuousMax_ = other->continuousMax_;
    innerPFLoop_ = other->innerPFLoop_;
  }
  TPSShuntObject::AssignData(source);
}

// Matches by terminal bus number and ID, not by position, so it works between cases whose bus
// lists differ. Null when the other case lacks the bus or the bus has no shunt with this ID.
TSwitchedSHunt* TSwitchedSHunt::FindSameInCase(const TPowerSystem& otherCase) const {
  TBus* bus = otherCase.GetBusByNumber(GetBusNumber());
  if (!bus) return nullptr;
  int index = -1;
  return TSwitchedShuntList(*bus).FindByID(GetID(), index);
}

// ---------------------------------------------------------------------------------------
// Status, mode, regulation

bool TSwitchedSHunt::ChangeStatus(std::uint8_t status) {
  if (status == status_) return false;
  NoteRestorableWrite();
  // A Fixed shunt at zero would have no effect when closed, so it takes one step of its first
  // positive block. With blocks of -0.05 and 0.10 per step the nominal becomes 0.10. Only that
  // first positive block is tried; if its step is within the tolerance the nominal stays 0.
  if (status == 1 && nominalMvar_ == 0 && controlMode_ == KySSModeFixed) {
    for (int k = 0; k < blockCount_; ++k) {
      if (blocks_[k].MvarPerStep <= 0) continue;
      if (std::fabs(blocks_[k].MvarPerStep) > GetTolerance()) nominalMvar_ = blocks_[k].MvarPerStep;
      break;
    }
  }
  status_ = status;
  return true;
}

bool TSwitchedSHunt::IsSwitchableDevice() const { return true; }

void TSwitchedSHunt::InitExtraData() { pvMonFlags_ = 0; }

// ---- PV and QV monitoring flags and limit tracks ----

bool TSwitchedSHunt::GetMonitorFlag(int bit) const {
  // Flags are numbered from 1 to 6 and stored from bit 0, so flag 3 is mask 0x04. Numbers outside
  // the range read as false and are ignored when set.
  return bit >= 1 && bit <= 6 && ((pvMonFlags_ >> (bit - 1)) & 1U) != 0;
}

void TSwitchedSHunt::SetMonitorFlag(int bit, bool on) {
  if (bit < 1 || bit > 6) return;
  const auto mask = static_cast<std::uint8_t>(1U << (bit - 1));
  pvMonFlags_ = static_cast<std::uint8_t>(on ? (pvMonFlags_ | mask) : (pvMonFlags_ & ~mask));
}

// Make provides the track if it can, and Clear drops points of an earlier run. ClearTrack below
// uses Get instead, so clearing does not create a track.
void TSwitchedSHunt::StartTrack(int kind) {
  if (TLimitTrack* track = tracks_.Make(kind)) track->Clear();
}

void TSwitchedSHunt::ClearTrack(int kind) {
  if (TLimitTrack* track = tracks_.Get(kind)) track->Clear();
}

void TSwitchedSHunt::RecordTrackPoint(int kind, bool ascending, double parameter) {
  TLimitTrack* track = tracks_.Make(kind);
  if (!track) return;
  // The continuous element counts in both limits here, even when useContinuous_ is off;
  // GetAvailableMvar, by contrast, asks for the limits without forcing it in.
  const double maximum = GetMaxMvar(true);
  const double minimum = GetMinMvar(true);
  const double actual = GetActualMvar();
  std::uint8_t state = KyTrackWithinRange;
  if (maximum > minimum)
    state = actual >= maximum ? KyTrackAtMax : (actual <= minimum ? KyTrackAtMin : KyTrackWithinRange);
  else
    state = actual >= maximum ? KyTrackAtMin : KyTrackAtMax;
  track->Record(state, ascending, parameter);
}

std::uint8_t TSwitchedSHunt::GetTrackState(int kind, double parameter) const {
  const TLimitTrack* track = tracks_.Get(kind);
  return track ? track->StateAt(parameter) : 0;
}

std::string TSwitchedSHunt::GetTrackStateText(int kind, double parameter) const {
  return TLimitTrack::StateText(GetTrackState(kind, parameter));
}

bool TSwitchedSHunt::HasTrack(int kind, bool changingOnly) const {
  const TLimitTrack* track = tracks_.Get(kind);
  return track && track->HasPoints(changingOnly);
}

bool TSwitchedSHunt::IsInService() const {
  // Closed is not enough: the terminal bus must exist and be connected. GetStatusByte alone tells
  // only the shunt's own switch.
  return status_ == 1 && GetBus() && GetBus()->IsConnected();
}

bool TSwitchedSHunt::IsOnline(int view) const {
  // View 1 asks for the stored base case. Without one, and for every other view, the present state
  // answers.
  if (view == 1 && baseCase_) return baseCase_->Online;
  return IsInService();
}

bool TSwitchedSHunt::IsControlling() const { return SwitchedShuntIsControllingMode(controlMode_); }

// registerMode decides whether the single-controller rule follows. The rule itself passes false
// when it sets the losing shunts to Fixed.
void TSwitchedSHunt::SetControlMode(std::uint8_t mode, bool registerMode) {
  PutControlMode(mode);
  if (registerMode && SwitchedShuntIsControllingMode(mode)) ApplySingleControllerRule(*this);
}

std::uint8_t TSwitchedSHunt::NextControlMode(std::uint8_t mode) {
  // Steps through the modes by their numeric value and wraps: Bus Shunt, or any higher value, goes
  // back to Fixed. The order of the mode constants is therefore part of the behaviour.
  return mode >= KySSModeBusShunt ? KySSModeFixed : static_cast<std::uint8_t>(mode + 1);
}

std::string TSwitchedSHunt::ControlModeText(std::uint8_t mode) {
  switch (mode) {
    case KySSModeFixed: return "Fixed";
    case KySSModeDiscrete: return "Discrete";
    case KySSModeContinuous: return "Continuous";
    case KySSModeBusShunt: return "Bus Shunt";
    default: return {};
  }
}

// Keeps the pointer and the bus's list of regulating devices in step. The old bus is released
// before the new one is set, so the shunt is registered at one bus at most; null leaves it
// registered nowhere.
void TSwitchedSHunt::SetRegBus(TBus* bus) {
  if (regBus_) regBus_->UnregisterRegulator(this);
  regBus_ = bus;
  if (regBus_) regBus_->RegisterRegulator(this);
}

// ---------------------------------------------------------------------------------------
// Values

double TSwitchedSHunt::GetActualMvar() const {
  if (status_ != 1) return 0;
  // The output of a shunt goes with the square of the voltage: nominal 0.20 at 1.05 per unit gives
  // 0.2205. Without a bus the voltage counts as 1.0, so the nominal value comes back.
  const double v = GetBus() ? GetBus()->GetVoltPU() : 1.0;
  return v * v * nominalMvar_;
}

double TSwitchedSHunt::GetActualMW() const {
  if (status_ != 1) return 0;
  const double v = GetBus() ? GetBus()->GetVoltPU() : 1.0;
  return v * v * nominalMW_;
}

// Kind 1 is MW, 2 is Mvar and any other value MVA. View 1 is the base case, 2 the difference from
// it and any other value the present. Without a stored base case, views 1 and 2 both give the
// present values.
double TSwitchedSHunt::GetPower(int kind, bool nominal, int view) const {
  auto present = [&](bool mw) -> double {
    if (nominal) return mw ? nominalMW_ : nominalMvar_;
    // The DC approximation has no reactive flow, so actual Mvar is 0 there. The nominal value is a
    // property of the shunt and was returned above.
    if (!mw && TPowerSystem::UseDCApprox()) return 0;
    return mw ? GetActualMW() : GetActualMvar();
  };
  auto baseCase = [&](bool mw) -> double {
    if (!baseCase_) return present(mw);
    if (nominal) return mw ? baseCase_->NominalMW : baseCase_->NominalMvar;
    if (!mw && TPowerSystem::UseDCApprox()) return 0;
    return mw ? baseCase_->ActualMW : baseCase_->ActualMvar;
  };
  auto of = [&](bool mw) -> double {
    if (view == 1) return baseCase(mw);
    if (view == 2) return baseCase_ ? present(mw) - baseCase(mw) : present(mw);
    return present(mw);
  };
  switch (kind) {
    case 1: return of(true);
    case 2: return of(false);
    default: {
      auto mva = [&](int v) {
        const double mw = v == 1 ? baseCase(true) : present(true);
        const double mvar = v == 1 ? baseCase(false) : present(false);
        return std::sqrt(mw * mw + mvar * mvar);
      };
      if (view == 1) return mva(1);
      // The difference of two magnitudes, not the magnitude of the differences. Present 3 MW and 4
      // Mvar is 5 MVA, base 0 MW and 4 Mvar is 4 MVA: the result is 1, where the component
      // differences would give 3.
      if (view == 2 && baseCase_) return mva(0) - mva(1);
      return mva(0);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Blocks

void TSwitchedSHunt::SetBlocks(const std::vector<TSwitchedShuntBlock>& blocks) {
  NoteRestorableWrite();
  // All slots are cleared first so that no old block stays behind a shorter new list. Blocks
  // beyond the tenth are dropped.
  blocks_ = {};
  blockCount_ = static_cast<int>(std::min<std::size_t>(blocks.size(), KySSMaxBlocks));
  for (int k = 0; k < blockCount_; ++k) blocks_[k] = blocks[k];
}

std::vector<TSwitchedShuntBlock> TSwitchedSHunt::GetBlocks() const {
  return {blocks_.begin(), blocks_.begin() + blockCount_};
}

// Puts negative blocks before the others and tells the log when it had to. Steps of 10, -5, 20,
// -15 become -5, -15, 10, 20: the partition is stable, so the order within each sign, which is the
// switching order, is kept. Returns true only when it moved something.
bool TSwitchedSHunt::SortBlocks() {
  bool outOfOrder = false;
  for (int k = 0; k + 1 < blockCount_; ++k)
    if (blocks_[k].MvarPerStep > 0 && blocks_[k + 1].MvarPerStep < 0) outOfOrder = true;
  if (!outOfOrder) return false;
  NoteRestorableWrite();
  std::stable_partition(blocks_.begin(), blocks_.begin() + blockCount_,
                        [](const TSwitchedShuntBlock& b) { return b.MvarPerStep < 0; });
  const int style = getBusIdentifierStyle();
  LogShuntLine(UTF8ToWide("Warning: For " + whoAmI(style, 0) +
                          ": Mvar blocks re-ordered so negative blocks come before positive "
                          "blocks."));
  return true;
}

// k counts from 1, unlike the indexes used elsewhere in this class; callers with an index pass
// index + 1. A k outside the blocks in use does nothing.
void TSwitchedSHunt::DeleteBlock(int k) {
  if (k < 1 || k > KySSMaxBlocks || k > blockCount_) return;
  NoteRestorableWrite();
  for (int j = k - 1; j + 1 < KySSMaxBlocks; ++j) blocks_[j] = blocks_[j + 1];
  blocks_[KySSMaxBlocks - 1] = {};
  --blockCount_;
  // The limit flags described the range with the deleted block, so they are taken back and the
  // control finds the limits anew.
  atHigh_ = atLow_ = false;
}

void TSwitchedSHunt::MergeEqualBlocks(bool adjacentOnly) {
  NoteRestorableWrite();
  if (adjacentOnly) {
    // Runs from the end so that a deletion shifts only blocks already visited. Three adjacent
    // blocks of 10 with 1, 2 and 3 steps become first 1 and 5 steps, then one block of 6.
    for (int k = blockCount_ - 1; k >= 1; --k) {
      if (blocks_[k].MvarPerStep != blocks_[k - 1].MvarPerStep) continue;
      blocks_[k - 1].Steps = static_cast<std::int16_t>(blocks_[k - 1].Steps + blocks_[k].Steps);
      DeleteBlock(k + 1);
    }
    return;
  }
  // Here equal blocks need not be neighbours, and the first one keeps its place. Steps 2x10, 1x20,
  // 3x10 become 5x10, 1x20; with adjacentOnly the same list stays as it is.
  for (int i = 0; i < blockCount_; ++i)
    for (int j = blockCount_ - 1; j > i; --j) {
      if (blocks_[j].MvarPerStep != blocks_[i].MvarPerStep) continue;
      blocks_[i].Steps = static_cast<std::int16_t>(blocks_[i].Steps + blocks_[j].Steps);
      DeleteBlock(j + 1);
    }
}

void TSwitchedSHunt::SetContinuousRange(float minimum, float maximum) {
  Put(continuousMin_, minimum);
  Put(continuousMax_, maximum);
}

// ---------------------------------------------------------------------------------------
// Control steps

double TSwitchedSHunt::GetMaxMvar(bool withContinuous) const {
  double total = 0;
  for (int k = 0; k < blockCount_; ++k)
    if (blocks_[k].MvarPerStep > 0) total += blocks_[k].Steps * static_cast<double>(blocks_[k].MvarPerStep);
  if (useContinuous_ || withContinuous) total += continuousMax_;
  return total;
}

double TSwitchedSHunt::GetMinMvar(bool withContinuous) const {
  double total = 0;
  for (int k = 0; k < blockCount_; ++k)
    if (blocks_[k].MvarPerStep < 0) total += blocks_[k].Steps * static_cast<double>(blocks_[k].MvarPerStep);
  if (useContinuous_ || withContinuous) total += continuousMin_;
  return total;
}

TSwitchedSHunt::TAvailableMvar TSwitchedSHunt::GetAvailableMvar() const {
  // Both numbers are distances from the present nominal value and are normally not negative. With
  // a range of -0.2 to 0.5 and nominal 0.1, Up is 0.4 and Down is 0.3.
  return {GetMaxMvar(false) - nominalMvar_, nominalMvar_ - GetMinMvar(false)};
}

// The smallest nominal change worth making, in per unit like the nominal value. A discrete shunt
// takes a tenth of its smallest step, so one step always counts as a change as long as the floor
// below allows it; the others take half a percent of the nominal.
double TSwitchedSHunt::GetTolerance() const {
  double t = 0.005 * std::fabs(nominalMvar_);
  if (controlMode_ == KySSModeDiscrete) {
    if (blockCount_ > 0 && blocks_[0].MvarPerStep != 0) t = std::fabs(blocks_[0].MvarPerStep) / 10;
    for (int k = 1; k < blockCount_; ++k)
      if (blocks_[k].MvarPerStep != 0) t = std::min(t, std::fabs(blocks_[k].MvarPerStep) / 10.0);
  }
  if (useContinuous_) {
    if (continuousMin_ != 0) t = std::min(t, std::fabs(continuousMin_) / 10.0);
    if (continuousMax_ != 0) t = std::min(t, std::fabs(continuousMax_) / 10.0);
  }
  // Held between 0.0001 and 0.01, then raised to the solution's convergence tolerance. A Fixed
  // shunt at 0.5 gives 0.0025; at 3.0 the 0.015 is cut to 0.01.
  if (t > 0.01)
    t = 0.01;
  else if (t < 0.0001)
    t = 0.0001;
  return std::max(t, static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)));
}

// Switches steps in block order towards the target and leaves the last total in s and the one
// before in p, so the target lies between them if the blocks reach that far. With 3 steps of 10
// and target 24, s is 30 and p is 20. Blocks of the other sign add nothing.
void TSwitchedSHunt::WalkSteps(double target, bool inclusive, double& s, double& p) const {
  s = p = 0;
  auto done = [&] {
    // Decides what an exact hit does. For target 20 in steps of 10, inclusive stops with s at 20
    // and p at 10; otherwise one more step is taken and s is 30 with p at 20.
    return inclusive ? std::fabs(s) >= std::fabs(target) : std::fabs(s) > std::fabs(target);
  };
  for (int k = 0; k < blockCount_; ++k) {
    const double step = blocks_[k].MvarPerStep;
    const bool sameSign = (target > 0 && step > 0) || (target < 0 && step < 0);
    for (int n = 0; n < blocks_[k].Steps; ++n) {
      if (done()) return;
      p = s;
      if (sameSign) s += step;
    }
  }
}

// Lets the continuous element fill the gap between the switched total and the wanted value, as far
// as it reaches. Total 20, wanted 24 and a maximum of 3 give 23. When the element is off or either
// of its ends is 0, the total is returned unchanged.
double TSwitchedSHunt::ClampToContinuous(double total, double wanted) const {
  if (!useContinuous_ || continuousMin_ == 0 || continuousMax_ == 0) return total;
  if (wanted > total) return std::min(wanted, total + continuousMax_);
  if (wanted < total) return std::max(wanted, total + continuousMin_);
  return total;
}

std::array<double, 2>* TSwitchedSHunt::TotalsEntry(TShuntTotals* busTotals) const {
  const TBus* bus = GetBus();
  if (!busTotals || !bus) return nullptr;
  // The bus's table index counts from 1 and the totals from 0. An index outside the totals gives
  // null, which the setters take as nothing to update.
  const std::int32_t index = bus->GetTableIndex() - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= busTotals->size()) return nullptr;
  return &(*busTotals)[static_cast<std::size_t>(index)];
}

// Gives the case's totals and, through keep, whether the case wants them kept up to date. A shunt
// without a case gets null and false.
TShuntTotals* TSwitchedSHunt::CaseTotals(bool& keep) const {
  TPowerSystem* ownerCase = GetCase();
  keep = ownerCase && ownerCase->GetKeepShuntTotals();
  return ownerCase ? &ownerCase->SwitchedShuntTotals() : nullptr;
}

void TSwitchedSHunt::SetNominalMvar(float value, TShuntTotals* busTotals, bool keepTotals) {
  if (keepTotals && status_ == 1)
    if (std::array<double, 2>* entry = TotalsEntry(busTotals))
      (*entry)[1] += static_cast<double>(value) - nominalMvar_;
  Put(nominalMvar_, value);
}

void TSwitchedSHunt::SetNominalMW(float value, TShuntTotals* busTotals, bool keepTotals) {
  if (keepTotals && status_ == 1)
    if (std::array<double, 2>* entry = TotalsEntry(busTotals))
      (*entry)[0] += static_cast<double>(value) - nominalMW_;
  Put(nominalMW_, value);
}

// Same step on the case's own totals. The longer overload is for callers that hold totals of their
// own.
TSwitchedSHunt::TControlStep TSwitchedSHunt::ApplyControlStep(bool force, double deltaQ,
                                                              double lowDelta,
                                                              double highDelta, bool useBand) {
  bool keep = false;
  TShuntTotals* totals = CaseTotals(keep);
  return ApplyControlStep(force, totals, keep, deltaQ, lowDelta, highDelta, useBand);
}

// One move of the control: the wanted change is cut to the available range, fitted to the blocks
// for a discrete shunt, and written if it exceeds the tolerance. Only closed shunts in a
// controlling mode move. The result tells whether a change was made and how large.
TSwitchedSHunt::TControlStep TSwitchedSHunt::ApplyControlStep(bool force,
                                                              TShuntTotals* busTotals,
                                                              bool keepTotals, double deltaQ,
                                                              double lowDelta,
                                                              double highDelta, bool useBand) {
  TControlStep result;
  if (status_ != 1 || !IsControlling()) return result;
  const bool discrete = controlMode_ == KySSModeDiscrete;
  const bool fullCapacity = discrete && fullCapacitySwitch_;
  // A full-capacity shunt moves once. The latch is set at the end of a successful move and blocks
  // later ones until ClearRegulationState or a new read clears it.
  if (fullCapacity && fullCapacityOperated_) return result;
  const double nominal = nominalMvar_;
  double target = nominal + deltaQ;
  const TAvailableMvar available = GetAvailableMvar();
  // Beyond the range the target is the limit. A full-capacity shunt goes to the limit for any wish
  // in that direction: at 0 with 0.5 available, a wish of 0.1 gives 0.5.
  if (deltaQ > available.Up || (fullCapacity && target > nominal)) target = nominal + available.Up;
  if (deltaQ < -available.Down || (fullCapacity && target < nominal))
    target = nominal - available.Down;
  const double tolerance = GetTolerance();
  // force lets a small wish through to the choice of step. For a discrete shunt that switches by
  // steps, the chosen total is tested against the tolerance again, so force alone does not report
  // a change there.
  bool change = std::fabs(target - nominal) > tolerance || force;
  if (discrete && change && !fullCapacitySwitch_) {
    double s = 0;
    double p = 0;
    WalkSteps(target, false, s, p);
    // Takes whichever of the two totals around the target is nearer: for target 24 between 20 and
    // 30 it is 20. At equal distance p wins, which is the total with fewer steps switched.
    const bool sCloser = std::fabs(s - target) < std::fabs(p - target);
    double chosen = sCloser ? s : p;
    // The band is given as changes from the nominal value. When the nearer total falls outside it,
    // the other is taken if it lies inside or comes closer to an edge. Target 24 and a band of 22
    // to 32: 20 is nearer but too low, 30 is inside, so 30 is chosen.
    if (useBand) {
      const double lo = nominal + lowDelta;
      const double hi = nominal + highDelta;
      const double a = chosen;
      const double b = sCloser ? p : s;
      const bool bInside = b > lo && b < hi;
      if (a < lo) {
        if (bInside || std::fabs(b - lo) < std::fabs(a - lo) || std::fabs(b - hi) < std::fabs(a - lo))
          chosen = b;
      } else if (a > hi) {
        if (bInside || std::fabs(b - hi) < std::fabs(a - hi) || std::fabs(b - lo) < std::fabs(a - hi))
          chosen = b;
      }
    }
    target = ClampToContinuous(chosen, target);
    change = std::fabs(target - nominal) > tolerance;
  }
  if (!change) return result;
  result.Applied = true;
  result.Change = target - nominal;
  SetNominalMvar(static_cast<float>(target), busTotals, keepTotals);
  // Set only after the change was written, so an attempt that changed nothing does not use up the
  // one operation.
  if (fullCapacity) fullCapacityOperated_ = true;
  return result;
}

TSwitchedSHunt::TControlStep TSwitchedSHunt::ApplyControlStep(bool force, double change) {
  // Low and high change equal the wanted one and the band is off, so a discrete shunt simply goes
  // to the nearest total.
  return ApplyControlStep(force, change, change, change, false);
}

// Fits the present nominal value to a total the blocks can make. With nearest, the closer of the
// two totals around it is taken, and an exact hit stays because the walk is inclusive.
double TSwitchedSHunt::RoundToBlocks(bool nearest) const {
  double s = 0;
  double p = 0;
  WalkSteps(nominalMvar_, true, s, p);
  if (nearest) return std::fabs(p - nominalMvar_) < std::fabs(s - nominalMvar_) ? p : s;
  const double low = std::min(s, p);
  const double high = std::max(s, p);
  // Otherwise the lower total holds while the nominal is within 5 percent of it, and beyond that
  // the higher one is taken. Between 20 and 30, a nominal of 20.5 goes to 20 and 24 goes to 30.
  // With a lower total of 0 anything above it goes up.
  return std::fabs(nominalMvar_ - low) > 0.05 * std::fabs(low) ? high : low;
}

bool TSwitchedSHunt::SnapDiscreteNominal(TShuntTotals* busTotals, bool keepTotals) {
  if (controlMode_ != KySSModeDiscrete) return false;
  SetNominalMvar(static_cast<float>(RoundToBlocks(false)), busTotals, keepTotals);
  return true;
}

bool TSwitchedSHunt::SnapDiscreteNominal() {
  bool keep = false;
  TShuntTotals* totals = CaseTotals(keep);
  return SnapDiscreteNominal(totals, keep);
}

// Tells in which block, counted from 0, and at which step, counted from 1, the nominal value is
// reached. With 3 steps of 10 and nominal 25, the third step is the first to reach it: {0, 3}. A
// nominal of 0, or one beyond the blocks, gives the default position.
TSwitchedSHunt::TBlockPosition TSwitchedSHunt::GetBlockPosition() const {
  const double wanted = std::fabs(nominalMvar_);
  double total = 0;
  for (int k = 0; k < blockCount_; ++k) {
    const double step = blocks_[k].MvarPerStep;
    const bool sameSign = (nominalMvar_ > 0 && step > 0) || (nominalMvar_ < 0 && step < 0);
    if (!sameSign) continue;
    for (int n = 1; n <= blocks_[k].Steps; ++n) {
      total += std::fabs(step);
      // The small allowance covers sums of single-precision steps, which may fall just short of
      // the nominal value and would otherwise be counted one step too high.
      if (total >= wanted - 1e-6) return {k, n};
    }
  }
  return {};
}

// Every total that can be reached by switching in block order, sorted, with 0 for nothing
// switched. Blocks of 2 x -5 and 2 x 10 give -10, -5, 0, 10, 20. The two signs are summed apart,
// so no setting mixes them.
std::vector<double> TSwitchedSHunt::GetBlockSettings() const {
  std::vector<double> settings{0.0};
  double up = 0;
  double down = 0;
  for (int k = 0; k < blockCount_; ++k) {
    const double step = blocks_[k].MvarPerStep;
    if (step == 0) continue;
    for (int n = 0; n < blocks_[k].Steps; ++n) settings.push_back(step > 0 ? (up += step) : (down += step));
  }
  std::sort(settings.begin(), settings.end());
  return settings;
}

// Moves a Fixed shunt by hand to the next setting; the controlling modes are left to the control.
// False when there is no further setting in that direction.
bool TSwitchedSHunt::StepBlock(bool up) {
  if (controlMode_ != KySSModeFixed) return false;
  const double nominal = nominalMvar_;
  const double tolerance = GetTolerance();
  const std::vector<double> settings = GetBlockSettings();
  double next = nominal;
  if (up) {
    // The tolerance keeps the present setting from being found as the next one when the nominal
    // differs from it only by rounding. From 12 with settings 0, 10, 20, up gives 20 and the
    // reversed search below gives 10.
    const auto it = std::find_if(settings.begin(), settings.end(),
                                 [&](double s) { return s - nominal > tolerance; });
    if (it == settings.end()) return false;
    next = *it;
  } else {
    const auto it = std::find_if(settings.rbegin(), settings.rend(),
                                 [&](double s) { return nominal - s > tolerance; });
    if (it == settings.rend()) return false;
    next = *it;
  }
  bool keep = false;
  TShuntTotals* totals = CaseTotals(keep);
  SetNominalMvar(static_cast<float>(next), totals, keep);
  return true;
}

// Answers two questions apart: whether the shunt qualifies for the inner power flow loop at all,
// and whether it still regulates there. It must be closed, continuous, regulate the voltage of its
// own bus and have a range to move in; reaching a limit ends the active part only.
TSwitchedSHunt::TInnerLoopState TSwitchedSHunt::IsContinuousInnerLoop() const {
  TInnerLoopState state;
  state.Eligible = status_ == 1 && controlMode_ == KySSModeContinuous &&
                   regulates_ == KySSRegulatesVolt && TTesSolutionOptions::getSSContPFInnerLoop() &&
                   GetBus() == regBus_ && GetMinMvar(false) < GetMaxMvar(false);
  state.StillActive = !atHigh_ && !atLow_;
  return state;
}

// Marks a shunt of the inner loop as held at a limit when the voltage still asks for more than the
// range has left. True means a flag was set in this call; once one is set, later calls return
// false at the first test. The flags are only set here, not cleared.
bool TSwitchedSHunt::UpdateLimitFlags() {
  const TInnerLoopState state = IsContinuousInnerLoop();
  if (!state.Eligible || !state.StillActive || !regBus_) return false;
  const TAvailableMvar available = GetAvailableMvar();
  // The desired value is drawn into the band, and min and max keep the clamp defined when VHigh
  // and VLow are the wrong way round, since std::clamp needs its lower bound first.
  const double desired = std::clamp<double>(desired_[0], std::min(vLow_, vHigh_),
                                            std::max(vLow_, vHigh_));
  const double v = regBus_->GetVoltPU();
  // Voltage 1.00, desired 1.02 and nothing left upwards: the shunt is at its high limit. Had it
  // been too high instead, the same nominal value would not be a limit, because it could still
  // move down.
  if (desired > v && available.Up < 1e-7) {
    Put(atHigh_, true);
    return true;
  }
  if (desired < v && available.Down < 1e-7) {
    Put(atLow_, true);
    return true;
  }
  return false;
}

// The discrete counterpart, with more conditions: the shunt's own innerPFLoop_ flag, the area's
// switched-shunt control and the option to check shunts must all be on. A bus without an area is
// refused.
bool TSwitchedSHunt::IsDiscreteInnerLoop() const {
  if (status_ != 1 || controlMode_ != KySSModeDiscrete || regulates_ != KySSRegulatesVolt)
    return false;
  const TBus* bus = GetBus();
  const TArea* area = bus ? bus->GetArea() : nullptr;
  if (!area || area->GetAutoSS() == 0 || bus != regBus_) return false;
  return GetMinMvar(false) < GetMaxMvar(false) && TTesSolutionOptions::getChkShunts() &&
         TTesSolutionOptions::getSSContPFInnerLoop() && innerPFLoop_;
}

// Checks that a shunt set to control generator Mvar has a generator to control. Other regulated
// kinds pass at once. False means no suitable generator, or no bus to look at.
bool TSwitchedSHunt::CheckRegulatedGenerators(bool warn) const {
  if (regulates_ != KySSRegulatesGenMvar) return true;
  const TBus* regulated = regBus_ ? regBus_ : GetBus();
  if (!regulated) return false;
  for (const TKyObject* device : regulated->RegulatingDevices()) {
    // The bus's regulating devices include shunts as well, which register through SetRegBus, so
    // everything that is not a generator is skipped. For a wind shunt the generator must also have
    // a wind control mode.
    const auto* gen = dynamic_cast<const TGen*>(device);
    if (gen && gen->GetRegBus() == regulated &&
        (!wind_ || gen->GetWindControlMode() != KyGenWindNone))
      return true;
  }
  if (warn) {
    const int style = getBusIdentifierStyle();
    // The names are keys into the log texts, numbered by the pieces between the inserted bus and
    // shunt names; they must match the stored keys letter for letter.
    const std::string first = "KYS_Log_WarningSwitchedshuntissettocontrolthenetgeneratorM";
    const std::string second = "KYS_Log_butthisbusdoesnothaveanygeneratorsregulatingitNosw";
    WideString line = GetLogText("Globals", first + ":1");
    line += UTF8ToWide(whoAmI(style, 0));
    line += GetLogText("Globals", first + ":2");
    line += GetLogText("Globals", first + ":3");
    LogShuntLine(line);
    line = UTF8ToWide(std::string(9, ' ') + regulated->whoAmI(style, 0));
    line += GetLogText("Globals", second + ":1");
    line += GetLogText("Globals", second + ":2");
    LogShuntLine(line);
  }
  return false;
}

double TSwitchedSHunt::GetRegulatedValue() const { return GetRegulatedValueOf(0); }

double TSwitchedSHunt::GetRegulatedValueOf(int view) const {
  // A shunt without a regulated bus regulates its terminal bus. With neither there is no value and
  // the result is 0.
  const TBus* regulated = regBus_ ? regBus_ : GetBus();
  if (!regulated) return 0;
  if (regulates_ == KySSRegulatesVolt)
    return view == 0 ? regulated->GetVoltPU() : regulated->GetVoltPUOf(view);
  // For the kinds other than voltage the value is reactive power: the sum over the generators that
  // regulate the bus.
  double total = 0;
  for (const TKyObject* device : regulated->RegulatingDevices())
    if (const auto* gen = dynamic_cast<const TGen*>(device))
      total += view == 0 ? gen->GetMvar(false) : gen->GetMvarOf(view);
  // With the wind flag the controlling shunts at the terminal bus count too, this one included if
  // it controls, so the band applies to generators and shunts together.
  if (wind_ && GetBus())
    for (const TSwitchedSHunt* s : GetBus()->SwitchedShunts())
      if (s && s->IsControlling())
        total += view == 0 ? s->GetActualMvar() : s->GetPower(2, false, view);
  return total;
}

double TSwitchedSHunt::GetDeviationOf(int view) const {
  // The difference view compares the two deviations.
  if (view == 2 && baseCase_) return GetDeviationOf(0) - GetDeviationOf(1);
  const double value = GetRegulatedValueOf(view);
  // The sign tells the side and the size is measured from the nearer limit. For a band of 0.98 to
  // 1.02, 1.03 gives 0.01, 0.97 gives -0.01 and anything inside gives 0.
  if (value > vHigh_) return value - vHigh_;
  if (value < vLow_) return value - vLow_;
  return 0;
}

// Tells the case that some shunt may hold counters or marks that are not zero. The setters call it
// only for values other than zero, as writing a zero leaves nothing to be cleared later.
void TSwitchedSHunt::NoteControlCounters() const {
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->NoteControlCounters();
}

void TSwitchedSHunt::SetLastChange(double value) {
  lastChange_ = value;
  if (value != 0) NoteControlCounters();
}

void TSwitchedSHunt::SetRegulationMark(bool value) {
  regulationMark_ = value;
  if (value) NoteControlCounters();
}

void TSwitchedSHunt::SetOscillationCount(std::uint8_t value) {
  Put(oscillationCount_, value);
  if (value != 0) NoteControlCounters();
}

// Counts moves that exactly undo the one before. With a limit of 3, changes of 10, -10, 10, -10
// count 1, 2, 3 and the third reversal sets the shunt to Fixed. Any other change starts again at
// 0. lastChange_ is only read here, so the caller must store each change with SetLastChange after
// this check.
void TSwitchedSHunt::CheckOscillation(double change) {
  if (change == 0 || change != -lastChange_) {
    Put(oscillationCount_, std::uint8_t{0});
    return;
  }
  NoteRestorableWrite();
  ++oscillationCount_;
  NoteControlCounters();
  if (oscillationCount_ < gOscillationLimit) return;
  const std::string key = "KYS_Log_Controlofappearstobeoscillatingandwillbesetoffcont";
  WideString text = GetLogText("Globals", key + ":1");
  text += UTF8ToWide(whoAmI(getBusIdentifierStyle(), 0));
  text += GetLogText("Globals", key + ":2");
  LogShuntLine(text);
  SetControlMode(KySSModeFixed, true);
}

// ---------------------------------------------------------------------------------------
// Identification and base change

std::string TSwitchedSHunt::GetReportLine(bool shortForm) const {
  // Stored values are per unit; multiplying by the display base gives MW and Mvar.
  const double base = GetDisplaySBase();
  std::string id = GetID();
  while (IDCharCount(id) < 2) id += ' ';
  const double mw = GetActualMW() * base;
  const double mvar = GetActualMvar() * base;
  std::string line = " SWITCHED SHUNT " + id + std::string(8, ' ') +
                     FormatRealWithDecimalsDot(8, 2, mw);
  if (!shortForm) {
    char state = ' ';
    // Only a closed continuous shunt shows a state: H at its high limit, L at its low limit, R
    // while it still regulates. The others keep the blank so the columns stay aligned.
    if (status_ == 1 && controlMode_ == KySSModeContinuous)
      state = atHigh_ ? 'H' : (atLow_ ? 'L' : 'R');
    line += FormatRealWithDecimalsDot(8, 2, mvar);
    line += state;
    line += FormatRealWithDecimalsDot(7, 1, std::sqrt(mw * mw + mvar * mvar));
  }
  if (status_ != 1) line += " (OPEN)";
  return line;
}

// Moves the shunt to the bus that stands for its group. False when it is already there or has no
// bus. With remember, the old bus, ID and mode are stored before anything changes, so that
// RestoreOriginalBus can undo the move.
bool TSwitchedSHunt::MoveToConsolidatedBus(bool remember) {
  TBus* bus = GetBus();
  if (!bus) return false;
  TBus* target = bus->GetRepresentativeBus();
  if (!target || target == bus) return false;
  if (remember) {
    SetOriginalBus(bus);
    SetOriginalID(GetID());
    SetSavedState(controlMode_);
  }
  TSwitchedShuntList(*bus).RemoveShunt(this);
  TSwitchedShuntList targetList(*target);
  // The newcomer gives way: if the target already has a controlling shunt, this one becomes Fixed
  // before it joins. Otherwise the single-controller rule in AddShunt would switch off the one
  // that was there.
  if (IsControlling() && targetList.FirstControlling()) PutControlMode(KySSModeFixed);
  // The ID is made unique before the shunt enters the list, or it would clash with itself.
  SetIDText(targetList.UniqueID(GetID()));
  SetBus(target);
  targetList.AddShunt(this);
  if (regBus_) {
    if (remember) SetOriginalRegBus(regBus_);
    // The regulated bus may have been merged too, so regulation follows to its representative bus.
    SetRegBus(regBus_->GetRepresentativeBus());
  }
  return true;
}

// Undoes MoveToConsolidatedBus. It does nothing when no original bus is stored.
bool TSwitchedSHunt::RestoreOriginalBus() {
  TBus* original = GetOriginalBus();
  TBus* bus = GetBus();
  if (!original || original == bus) return false;
  if (bus) {
    auto& chain = bus->SwitchedShuntList();
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
  }
  TSwitchedShuntList originalList(*original);
  SetIDText(originalList.UniqueID(GetOriginalID()));
  SetBus(original);
  original->SwitchedShuntList().push_back(this);
  // The saved mode is set after the shunt is back on its bus, because the single-controller rule
  // looks at the shunts of GetBus().
  SetControlMode(GetSavedState(), true);
  if (GetOriginalRegBus()) SetRegBus(GetOriginalRegBus());
  // Clearing the stored bus marks the move as undone, so a second call returns false.
  SetOriginalBus(nullptr);
  return true;
}

// Keeps the physical size when the MVA base changes: 0.5 on a base of 100 is 50 Mvar, and on 200
// it becomes 0.25. A base of 0 or less is ignored, which also avoids the division by zero.
void TSwitchedSHunt::RescaleToBase(double oldBase, double newBase) {
  if (oldBase <= 0 || newBase <= 0) return;
  const double f = oldBase / newBase;
  auto scale = [f](float& value) { value = static_cast<float>(value * f); };
  scale(continuousMin_);
  scale(continuousMax_);
  scale(nominalMvar_);
  scale(nominalMW_);
  for (int k = 0; k < blockCount_; ++k) scale(blocks_[k].MvarPerStep);
  // The band and desired values are on the MVA base only when they are Mvar. Voltage limits are
  // per unit of the voltage and must not be scaled.
  if (regulates_ == KySSRegulatesGenMvar) {
    scale(desired_[0]);
    scale(desired_[1]);
    scale(vHigh_);
    scale(vLow_);
  }
}

// ---------------------------------------------------------------------------------------
// Case stream

namespace {

// The first closed shunt of the bus in Discrete or Continuous mode.
const TSwitchedSHunt* ControllingShuntOfBus(const TBus& bus) {
  for (const TSwitchedSHunt* s : bus.SwitchedShunts())
    if (s && s->GetStatusByte() == 1 && s->IsControlling()) return s;
  return nullptr;
}

}  // namespace

// The shunt whose record stands for the bus in a version with one record a bus: the controlling
// one, else the first in the list, else null. The mode, band and regulated bus of the record come
// from it.
const TSwitchedSHunt* SwitchedShuntRecordOfBus(const TBus& bus) {
  if (const TSwitchedSHunt* controlling = ControllingShuntOfBus(bus)) return controlling;
  return bus.SwitchedShunts().empty() ? nullptr : bus.SwitchedShunts().front();
}

namespace {

// Halving is exact in binary, so this gives the same single as the middle computed in the
// constructor and in ReadRecord, and the test for a lost desired value can compare with !=.
float MiddleOfBand(const TSwitchedSHunt& s) { return (s.GetVHigh() + s.GetVLow()) / 2; }

}  // namespace

// One row for each thing a version can lose: the version that first holds it, its name, a test
// whether a shunt would lose it, and the value it has after reading. ReadRecord applies the last
// part for every row newer than the record, in list order, so test and replacement must agree.
const std::vector<TSwitchedShuntVersionLoss>& SwitchedShuntVersionLosses() {
  static const std::vector<TSwitchedShuntVersionLoss> losses = {
      {KySSVersionIDAndMW, "The IDs other than 1", [](const TSwitchedSHunt& s) { return TrimCopy(s.GetID()) != "1"; },
       [](TSwitchedSHunt& s) { s.SetIDText(" 1"); }},
      // A closed shunt's nominal MW is written in its bus's shunt conductance (NativeCaseBlocks).
      {KySSVersionIDAndMW, "The nominal MW out of service",
       [](const TSwitchedSHunt& s) { return s.GetStatusByte() != 1 && s.GetNominalMW() != 0; },
       [](TSwitchedSHunt& s) { s.SetNominalMW(0); }},
      {KySSVersionRegulates, "The regulated kinds other than voltage",
       [](const TSwitchedSHunt& s) { return s.GetRegulates() != KySSRegulatesVolt; },
       [](TSwitchedSHunt& s) { s.SetRegulates(KySSRegulatesVolt); }},
      {KySSVersionAreaZone, "The areas and zones other than their buses'",
       [](const TSwitchedSHunt& s) {
         return s.GetBus() && (s.GetAreaNum() != s.GetBus()->GetAreaNum() || s.GetZoneNum() != s.GetBus()->GetZoneNum());
       },
       [](TSwitchedSHunt& s) {
         // During ReadRecord the shunt usually has no bus yet, so this gives 0; ReadIntoCase then
         // replaces 0 with the numbers of the bus.
         s.SetAreaNum(s.GetBus() ? s.GetBus()->GetAreaNum() : 0);
         s.SetZoneNum(s.GetBus() ? s.GetBus()->GetZoneNum() : 0);
       }},
      {KySSVersionFlags, "The desired values other than the band's middle, the continuous elements and control flags",
       [](const TSwitchedSHunt& s) {
         return s.GetFullCapacitySwitch() || s.GetUseContinuousElement() || s.GetUseVdesiredHigh() ||
                s.GetAtHighLimit() || s.GetAtLowLimit() || s.GetContinuousMin() != 0 || s.GetContinuousMax() != 0 ||
                s.GetDesiredValue(0) != MiddleOfBand(s) || s.GetDesiredValue(1) != MiddleOfBand(s);
       },
       [](TSwitchedSHunt& s) {
         s.SetFullCapacitySwitch(false);
         s.SetUseContinuousElement(false);
         s.SetUseVdesiredHigh(false);
         s.SetAtHighLimit(false);
         s.SetAtLowLimit(false);
         s.SetContinuousRange(0, 0);
         // The middle is taken from the band, so this must run after VHigh and VLow were read. The
         // row for the desired high value comes later and copies desired value 0, which gives the
         // same result.
         s.SetDesiredValue(0, MiddleOfBand(s));
         s.SetDesiredValue(1, MiddleOfBand(s));
       }},
      {KySSVersionRegulationState, "The regulation states",
       [](const TSwitchedSHunt& s) {
         return s.GetSensitivity() != 0 || s.GetOscillationCount() != 0 || s.GetLastChange() != 0;
       },
       [](TSwitchedSHunt& s) {
         s.SetSensitivity(0);
         s.SetOscillationCount(0);
         s.SetLastChange(0);
       }},
      {KySSVersionDesiredHigh, "The desired high values other than the desired values",
       [](const TSwitchedSHunt& s) { return s.GetDesiredValue(1) != s.GetDesiredValue(0); },
       [](TSwitchedSHunt& s) { s.SetDesiredValue(1, s.GetDesiredValue(0)); }},
      {KySSVersionRemotePercent, "The remote regulation percentages other than 100",
       [](const TSwitchedSHunt& s) { return s.GetRemotePercent() != 100.0F; },
       [](TSwitchedSHunt& s) { s.SetRemotePercent(100.0F); }},
      {KySSVersionSecondFlags, "The inner-loop and wind flags",
       [](const TSwitchedSHunt& s) { return s.GetInnerPFLoop() || s.GetWind(); },
       [](TSwitchedSHunt& s) {
         s.SetInnerPFLoop(false);
         s.SetWind(false);
       }},
  };
  return losses;
}

// Before version 48 one record stands for all shunts of the bus: the controlling shunt C
// (first closed Discrete or Continuous) with the other closed shunts' nominal Mvar S added
// as a one-step block; without C one block of S. False when the merged blocks would exceed
// the 10 a record can hold.
bool SwitchedShuntMergedForOldVersion(const TSwitchedSHunt& shunt, TSwitchedShuntOldVersionValues& values) {
  values.Status = shunt.GetStatusByte();
  values.NominalMvar = shunt.GetNominalMvar();
  values.Blocks = shunt.GetBlocks();
  const TBus* bus = shunt.GetBus();
  // A shunt alone on its bus, or without one, needs no merging and keeps its own status, nominal
  // Mvar and blocks, even when open.
  if (!bus || bus->SwitchedShunts().size() < 2) return true;
  const TSwitchedSHunt* controlling = ControllingShuntOfBus(*bus);
  float others = 0;
  for (const TSwitchedSHunt* s : bus->SwitchedShunts())
    if (s && s != controlling && s->GetStatusByte() == 1) others += s->GetNominalMvar();
  if (!controlling) {
    // Without a controlling shunt the record is closed only if the sum is not 0. Closed shunts of
    // 0.2 and 0.3 give status 1, nominal 0.5 and one block of one step of 0.5.
    values.Status = others != 0 ? 1 : 0;
    values.NominalMvar = others;
    values.Blocks = {TSwitchedShuntBlock{1, others}};
    return true;
  }
  values.Status = controlling->GetStatusByte();
  values.NominalMvar = controlling->GetNominalMvar();
  values.Blocks = controlling->GetBlocks();
  if (others == 0) return true;
  // The sum of the others needs a block of its own, so a controlling shunt that already has all 10
  // leaves no place for it.
  if (values.Blocks.size() >= static_cast<std::size_t>(KySSMaxBlocks)) return false;
  values.NominalMvar += others;
  // The new block goes after the negative ones and before the rest, which keeps negative blocks
  // first whatever its own sign. Controlling blocks of 2 x -5 and 3 x 10 with others of 20 become
  // 2 x -5, 1 x 20, 3 x 10.
  auto at = std::find_if(values.Blocks.begin(), values.Blocks.end(),
                         [](const TSwitchedShuntBlock& b) { return b.MvarPerStep >= 0; });
  values.Blocks.insert(at, TSwitchedShuntBlock{1, others});
  return true;
}

namespace {

// Why the shunt cannot be written in the version; empty when it can.
std::string WriteRefusal(const TSwitchedSHunt& shunt, int version) {
  TSwitchedShuntOldVersionValues values;
  if (version < KySSVersionRegulates && !SwitchedShuntMergedForOldVersion(shunt, values))
    return "the bus's shunts merged would need more than 10 blocks";
  if (version >= KySSVersionAreaZone && version < KySSVersionAreaZone32 &&
      (!SwitchedShuntFitsInt16(shunt.GetAreaNum()) || !SwitchedShuntFitsInt16(shunt.GetZoneNum())))
    return "area or zone number " +
           std::to_string(std::max(shunt.GetAreaNum(), shunt.GetZoneNum())) + " does not fit";
  return {};
}

}  // namespace

bool TSwitchedSHunt::WriteRecord(TKyStream& stream, int version, std::string* errorText) const {
  if (const std::string reason = WriteRefusal(*this, version); !reason.empty()) {
    SwitchedShuntSetError(errorText, "Switched shunt " + whoAmI(1, 0) + " cannot be saved in a version " +
                            std::to_string(version) + " file: " + reason);
    return false;
  }
  TSwitchedShuntOldVersionValues values{status_, nominalMvar_, GetBlocks()};
  // The result needs no test because WriteRefusal has already ruled out the one failing case. Only
  // status, nominal Mvar and blocks are merged; the mode, band, ID and the rest come from this
  // shunt.
  if (version < KySSVersionRegulates) SwitchedShuntMergedForOldVersion(*this, values);

  // The record is built in memory and handed over in one write, so a GE record that cannot be
  // written leaves no half record in the stream.
  std::vector<std::uint8_t> out;
  // Copies the bytes as they lie in memory, so the type of the argument fixes the width in the
  // file. That is why the calls cast to an explicit integer type where the source type is not
  // certain.
  auto put = [&out](const auto& value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(value));
  };
  auto putByte = [&out](unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); };

  put(static_cast<std::int32_t>(GetBusNumber()));
  if (version >= KySSVersionIDAndMW) {
    // Converted before it is cut, since the two places are Windows-1252 characters and one of them
    // may take several bytes in UTF-8. A shorter ID is filled with zero bytes: \"1\" is written as
    // 1, '1', 0.
    std::string id = Utf8ToWindows1252(GetID());
    if (id.size() > 2) id.resize(2);
    putByte(static_cast<unsigned>(id.size()));
    for (std::size_t k = 0; k < 2; ++k)
      putByte(k < id.size() ? static_cast<unsigned char>(id[k]) : 0U);
    put(nominalMW_);
  } else {
    putByte('1');
  }
  put(static_cast<std::int32_t>(regBus_ ? regBus_->GetBusNum() : 0));
  putByte(controlMode_);
  put(vHigh_);
  put(vLow_);
  put(values.NominalMvar);
  putByte(static_cast<unsigned>(values.Blocks.size()));
  for (const TSwitchedShuntBlock& b : values.Blocks) {
    put(b.Steps);
    put(b.MvarPerStep);
  }
  putByte(values.Status);
  if (version >= KySSVersionReserved) put(static_cast<std::uint16_t>(0));
  if (version >= KySSVersionRegulates) putByte(regulates_);
  if (version >= KySSVersionAreaZone) {
    if (version >= KySSVersionAreaZone32) {
      put(static_cast<std::int32_t>(GetAreaNum()));
      put(static_cast<std::int32_t>(GetZoneNum()));
    } else {
      put(static_cast<std::int16_t>(GetAreaNum()));
      put(static_cast<std::int16_t>(GetZoneNum()));
    }
  }
  if (version >= KySSVersionFlags) {
    // The bits must match the masks in ReadRecord; 0x04 is not written. The two GE bits also
    // announce the records that follow later, so they are set only in versions that write those
    // records.
    unsigned flags = 0;
    if (fullCapacitySwitch_) flags |= 0x01U;
    if (useContinuous_) flags |= 0x02U;
    if (useVdesiredHigh_) flags |= 0x08U;
    if (atHigh_) flags |= 0x10U;
    if (atLow_) flags |= 0x20U;
    if (version >= KySSVersionGERecords && geSwitchedShunt_) flags |= 0x40U;
    if (version >= KySSVersionGERecords && geShunt_) flags |= 0x80U;
    putByte(flags);
    put(continuousMin_);
    put(continuousMax_);
    put(desired_[0]);
    if (version >= KySSVersionDesiredHigh) put(desired_[1]);
  }
  if (version >= KySSVersionRemotePercent) put(remotePercent_);
  if (version >= KySSVersionRegulationState) {
    put(sensitivity_);
    putByte(oscillationCount_);
    put(lastChange_);
  }
  if (version >= KySSVersionGERecords && version >= KySSVersionFlags && (geSwitchedShunt_ || geShunt_)) {
    // The GE records have a writer of their own that needs a stream. They go through a memory
    // stream and are appended, switched shunt first, then shunt, in the order the reader expects.
    TKyMemoryStream buffer;
    TElementRecordWriter w(buffer, errorText, "Switched shunt record");
    std::string reason;
    if ((geSwitchedShunt_ && !geSwitchedShunt_->Write(w, version, &reason)) ||
        (geShunt_ && !geShunt_->Write(w, version, &reason)))
      return w.Fail(reason);
    out.insert(out.end(), buffer.Memory(), buffer.Memory() + buffer.Size());
  }
  if (version >= KySSVersionSecondFlags)
    putByte((innerPFLoop_ ? 0x01U : 0U) | (wind_ ? 0x02U : 0U));
  if (!stream.WriteExact(out.data(), out.size())) {
    SwitchedShuntSetError(errorText, "The stream did not take the switched shunt record");
    return false;
  }
  return true;
}

bool TSwitchedSHunt::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // What the version cannot hold is refused before the element part goes out.
  if (const std::string reason = WriteRefusal(*this, version); !reason.empty()) {
    SwitchedShuntSetError(errorText, "Switched shunt " + whoAmI(1, 0) + " cannot be saved in a version " +
                            std::to_string(version) + " file: " + reason);
    return false;
  }
  // The order in the stream is element part, record, labels, the same as ReadRecord and
  // ReadIntoCase read it.
  if (version >= KySSVersionElementPart && !TPSElement::SaveToStream(stream, version, errorText))
    return false;
  if (!WriteRecord(stream, version, errorText)) return false;
  return WriteLabels(stream, version, errorText);
}

// Reads into this object and stops at the first failure, with the fields up to there already
// replaced. The bus numbers go back to the caller, because the shunt does not know here which case
// they belong to.
bool TSwitchedSHunt::ReadRecord(TKyStream& stream, int version, std::int32_t& busNumber,
                                std::int32_t& regBusNumber, std::string* errorText) {
  NoteRestorableWrite();
  if (version >= KySSVersionElementPart && !ReadBaseRecord(stream, version, errorText))
    return false;
  TSwitchedShuntRecordReader r(stream, errorText);
  pendingRecheck_ = false;
  // Versions before the ID and MW fields have neither, so both get their defaults first and are
  // overwritten only when the record holds them.
  nominalMW_ = 0;
  SetIDText(" 1");
  if (!r.Get(busNumber, "its bus number")) return false;
  if (version >= KySSVersionIDAndMW) {
    std::uint8_t length = 0;
    char chars[2] = {0, 0};
    if (!r.Get(length, "its ID") || !r.Get(chars, "its ID") || !r.Get(nominalMW_, "its MW"))
      return false;
    // The length byte comes from the file, so it is limited to the two characters that were read;
    // a length of 5 still gives 2.
    SetIDText(Windows1252ToUtf8(std::string(chars, std::min<std::size_t>(length, 2))));
  } else {
    std::uint8_t ignored = 0;
    if (!r.Get(ignored, "its ID")) return false;
  }
  std::uint8_t count = 0;
  // The mode is read into a local and passed through PutControlMode to keep the count of
  // continuous shunts right. It starts as the present mode, so a failed read changes nothing.
  std::uint8_t mode = controlMode_;
  const bool readMode = r.Get(regBusNumber, "its regulated bus") && r.Get(mode, "its control mode");
  PutControlMode(mode);
  if (!readMode || !r.Get(vHigh_, "its band") || !r.Get(vLow_, "its band") ||
      !r.GetState(nominalMvar_, "its nominal Mvar") || !r.Get(count, "its block count"))
    return false;
  // Tested before the loop, since the blocks go into an array of fixed size.
  if (count > KySSMaxBlocks)
    return r.Fail("the block count " + std::to_string(count) + " exceeds " +
                  std::to_string(KySSMaxBlocks));
  blocks_ = {};
  blockCount_ = 0;
  for (int k = 0; k < count; ++k) {
    TSwitchedShuntBlock b;
    if (!r.Get(b.Steps, "its blocks") || !r.Get(b.MvarPerStep, "its blocks")) return false;
    // Blocks without steps are dropped and the rest move up, so the count in memory can be lower
    // than in the file: steps of 2, 0 and 3 give two blocks. All blocks are still read, or the
    // fields after them would be taken from the wrong place.
    if (b.Steps != 0) blocks_[blockCount_++] = b;
  }
  if (!r.Get(status_, "its status")) return false;
  if (version >= KySSVersionReserved) {
    std::uint16_t reserved = 0;
    if (!r.Get(reserved, "its reserved bytes")) return false;
  }
  oscillationCount_ = 0;
  lastChange_ = 0;
  regulates_ = KySSRegulatesVolt;
  if (version >= KySSVersionRegulates && !r.Get(regulates_, "its regulated kind")) return false;
  if (version >= KySSVersionAreaZone) {
    if (version >= KySSVersionAreaZone32) {
      std::int32_t a = 0;
      std::int32_t z = 0;
      if (!r.Get(a, "its area") || !r.Get(z, "its zone")) return false;
      SetAreaNum(a);
      SetZoneNum(z);
    } else {
      std::int16_t a = 0;
      std::int16_t z = 0;
      if (!r.Get(a, "its area") || !r.Get(z, "its zone")) return false;
      SetAreaNum(a);
      SetZoneNum(z);
    }
  }
  // Stays 0 for versions without the flags byte, which also keeps the test for GE records below
  // from finding any.
  std::uint8_t flags = 0;
  const float middle = (vHigh_ + vLow_) * 0.5F;
  if (version >= KySSVersionFlags) {
    if (!r.Get(flags, "its flags") || !r.Get(continuousMin_, "its continuous element") ||
        !r.Get(continuousMax_, "its continuous element") ||
        !r.Get(desired_[0], "its desired value"))
      return false;
    fullCapacitySwitch_ = (flags & 0x01U) != 0;
    useContinuous_ = (flags & 0x02U) != 0;
    useVdesiredHigh_ = (flags & 0x08U) != 0;
    atHigh_ = (flags & 0x10U) != 0;
    atLow_ = (flags & 0x20U) != 0;
    // A desired value outside the band is replaced by the middle. A band of 0.98 to 1.02 with
    // desired 0 gives 1.00.
    if (desired_[0] > vHigh_ || desired_[0] < vLow_) desired_[0] = middle;
    // Versions that have the flags but not yet a desired high value use the one value for both.
    desired_[1] = desired_[0];
    if (version >= KySSVersionDesiredHigh && !r.Get(desired_[1], "its desired high value"))
      return false;
  }
  if (version >= KySSVersionRemotePercent && !r.Get(remotePercent_, "its remote percentage"))
    return false;
  if (version >= KySSVersionRegulationState &&
      (!r.GetState(sensitivity_, "its sensitivity") || !r.Get(oscillationCount_, "its oscillation count") ||
       !r.GetState(lastChange_, "its last change")))
    return false;
  geSwitchedShunt_.reset();
  geShunt_.reset();
  if (version >= KySSVersionGERecords && (flags & 0xC0U)) {
    // The GE reader writes its reason here and not to errorText, so that r.Fail can pass it on
    // with the same start as the other errors of this record.
    std::string reason;
    TElementRecordReader ge(r.Stream(), &reason, "GE record");
    if ((flags & 0x40U) && !(geSwitchedShunt_ = ReadGERecord<TGESwitchedShunt>(ge, version))) return r.Fail(reason);
    if ((flags & 0x80U) && !(geShunt_ = ReadGERecord<TGEShunt>(ge, version))) return r.Fail(reason);
  }
  innerPFLoop_ = wind_ = false;
  if (version >= KySSVersionSecondFlags) {
    std::uint8_t second = 0;
    if (!r.Get(second, "its second flags")) return false;
    innerPFLoop_ = (second & 0x01U) != 0;
    wind_ = (second & 0x02U) != 0;
  }
  // What the record has no place for takes the values of an older record (a new shunt's:
  // the whole requirement of a remote percentage, the band's middle as the desired value).
  for (const TSwitchedShuntVersionLoss& loss : SwitchedShuntVersionLosses())
    if (version < loss.Since) loss.TakeReadValues(*this);
  // The latch and the recheck mark belong to a running solution and are not in the record, so a
  // shunt that was read can operate again.
  fullCapacityOperated_ = false;
  recheck_ = false;
  return true;
}

// Gives a shunt without a bus, owned by the caller, or null when the record cannot be read. The
// two numbers are zeroed first, so after an early failure they hold 0 and not what the caller had
// in them.
std::unique_ptr<TSwitchedSHunt> TSwitchedSHunt::CreateFromStream(TKyStream& stream, int version,
                                                                 std::int32_t& busNumber,
                                                                 std::int32_t& regBusNumber,
                                                                 std::string* errorText) {
  std::unique_ptr<TSwitchedSHunt> shunt(new TSwitchedSHunt());
  busNumber = regBusNumber = 0;
  if (!shunt->ReadRecord(stream, version, busNumber, regBusNumber, errorText)) return nullptr;
  shunt->InitExtraData();
  return shunt;
}

// Reads record and labels and puts the shunt in the case. The result is the new shunt, or the
// existing one that took over the data; null when reading failed.
TSwitchedSHunt* TSwitchedSHunt::ReadIntoCase(TKyStream& stream, int version,
                                             TPowerSystem& ownerCase, std::string* errorText) {
  std::int32_t busNumber = 0;
  std::int32_t regNumber = 0;
  std::unique_ptr<TSwitchedSHunt> shunt =
      CreateFromStream(stream, version, busNumber, regNumber, errorText);
  if (!shunt) return nullptr;
  // (Its counters were read before it had a bus in the case.)
  ownerCase.NoteControlCounters();
  // The labels follow the record in the stream, so they are read before the bus is looked up and
  // the stream stands at the next record whatever happens to this shunt.
  if (!shunt->ReadLabels(stream, version, &ownerCase, errorText)) {
    DiscardShunt(std::move(shunt), ownerCase);
    return nullptr;
  }
  TBus* bus = ownerCase.GetBusByNumber(busNumber);
  TBus* regBus = regNumber != 0 ? ownerCase.GetBusByNumber(regNumber) : nullptr;
  // With no such bus in the case the shunt is still returned, by raw pointer and in no bus's list;
  // its regulated bus may be null.
  if (!bus) {
    shunt->SetRegBus(regBus);
    return shunt.release();
  }
  // 0 stands for no number of its own, as after reading a version without area and zone; the bus's
  // number fills it.
  if (shunt->GetAreaNum() == 0) shunt->SetAreaNum(bus->GetAreaNum());
  if (shunt->GetZoneNum() == 0) shunt->SetZoneNum(bus->GetZoneNum());
  TSwitchedShuntList list(*bus);
  int index = -1;
  // A shunt with the same ID on this bus is updated in place, so pointers to it stay valid. The
  // one just read, with the labels it brought, is then discarded.
  if (TSwitchedSHunt* existing = list.FindByID(shunt->GetID(), index)) {
    existing->AssignData(*shunt);
    existing->SetRegBus(regBus ? regBus : bus);
    DiscardShunt(std::move(shunt), ownerCase);
    return existing;
  }
  // The bus must be set before AddShunt, because the single-controller rule there works on
  // GetBus().
  shunt->SetBus(bus);
  shunt->SetRegBus(regBus ? regBus : bus);
  TSwitchedSHunt* result = shunt.release();
  list.AddShunt(result);
  return result;
}

// Copies through the native record, so the copy holds what the current file version holds. The
// target bus is found by number, and a shunt there with the same ID is overwritten as in
// ReadIntoCase.
TSwitchedSHunt* TSwitchedSHunt::CopyViaStream(TPowerSystem& targetCase,
                                              std::string* errorText) const {
  TKyMemoryStream stream;
  if (!SaveToStream(stream, KyCaseFileVersion, errorText)) return nullptr;
  // The stream stands at its end after saving and must go back to the start before reading.
  stream.SetPosition(0);
  return ReadIntoCase(stream, KyCaseFileVersion, targetCase, errorText);
}

// ---------------------------------------------------------------------------------------
// The bus's list

int TSwitchedShuntList::Count() const { return static_cast<int>(bus_.SwitchedShunts().size()); }

// Gives the position in the list from 0, or -1 for null. The rule runs after the shunt has joined:
// a closed controlling newcomer sets the other closed shunts to Fixed, except bus shunts. A caller
// that wants the old controller to stay must change the newcomer's mode first.
int TSwitchedShuntList::AddShunt(TSwitchedSHunt* shunt) {
  if (!shunt) return -1;
  auto& chain = bus_.SwitchedShuntList();
  chain.push_back(shunt);
  ApplySingleControllerRule(*shunt);
  return static_cast<int>(chain.size()) - 1;
}

// Takes the shunt out of the list without deleting it. Its bus pointer is not changed here, so the
// caller must set it, as MoveToConsolidatedBus does.
bool TSwitchedShuntList::RemoveShunt(TSwitchedSHunt* shunt) {
  auto& chain = bus_.SwitchedShuntList();
  const auto it = std::find(chain.begin(), chain.end(), shunt);
  if (!shunt || it == chain.end()) return false;
  ApplySingleControllerRule(*shunt);
  chain.erase(it);
  return true;
}

TSwitchedSHunt* TSwitchedShuntList::GetItem(int index) const {
  const auto& chain = bus_.SwitchedShunts();
  if (index < 0 || index >= static_cast<int>(chain.size())) return nullptr;
  return chain[static_cast<std::size_t>(index)];
}

// index is set in every case: the position from 0 when the shunt is found, otherwise -1.
TSwitchedSHunt* TSwitchedShuntList::FindByID(std::string_view id, int& index) const {
  TSwitchedSHunt* shunt = bus_.FindSwitchedShunt(id);
  const auto& chain = bus_.SwitchedShunts();
  index = shunt ? static_cast<int>(std::find(chain.begin(), chain.end(), shunt) - chain.begin()) : -1;
  return shunt;
}

// Looks at the mode only, so an open shunt in a controlling mode counts here;
// ControllingShuntOfBus also asks that it is closed.
TSwitchedSHunt* TSwitchedShuntList::FirstControlling() const {
  for (TSwitchedSHunt* s : bus_.SwitchedShunts())
    if (s && s->IsControlling()) return s;
  return nullptr;
}

std::string TSwitchedShuntList::UniqueID(std::string_view id) const {
  return bus_.GetUniqueSwitchedShuntID(id);
}

void TSwitchedShuntList::FreeAll() { bus_.FreeSwitchedShunts(); }

}  // namespace ky
