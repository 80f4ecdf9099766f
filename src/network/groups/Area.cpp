/*
 * Implements the control side of an area: its AGC status, the super area that may take control
 * from it, the islands it reaches and its share of scheduled transactions. A status requested by
 * code or text is reduced to one the area can hold, and CheckIslandSpan may later force it off and
 * restore it. That check relies on the island lists and their AGC flags being filled for all areas
 * beforehand. OPF and economic dispatch queries first settle whether the area or its super area is
 * in charge. Lookup by text, load totals and a setpoint snapshot for AGC rounds complete it.
 */
#include "network/groups/Area.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/TSResultInput.h"
#include "network/groups/AreaAGCCheck.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/NamedElementClass.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The unit name under which the log and message texts of this code are looked up, so it must match
// the text tables.
constexpr std::string_view kAreaUnit = "GlobalsGroup";

// One value shared by the whole process. Changing it does not touch tolerances that areas already
// hold.
double& MinAreaAGCTolerance() {
  static double value = 0.005;
  return value;
}

WideString AreaLogText(std::string_view key) { return GetLogText(kAreaUnit, key); }

}  // namespace

double GetMinAreaAGCTolerance() { return MinAreaAGCTolerance(); }
void SetMinAreaAGCTolerance(double value) { MinAreaAGCTolerance() = value; }

// The order matters: the defaults go in first so that the caller's values overwrite them, and the
// slack bus is set before the status, because SetAGCStatusCode turns Area Slack into Off while
// slackBus_ is null.
TArea::TArea(std::int32_t number, TPowerSystem* ownerCase, double aceTolerance,
             double interchange, TBus* slackBus, std::uint8_t agcStatus, std::string_view name)
    : TBusGroup(ownerCase, number, name) {
  InitAreaDefaults();
  slackBus_ = slackBus;
  SetAGCStatusCode(agcStatus);
  interchange_ = interchange;
  agcTolerance_ = aceTolerance;
  refKind_ = 0;
  refText_.clear();
}

TArea::~TArea() {
  BeforeDestruction();
  // Leaves the super area before the members go, so that it keeps no pointer to a destroyed area.
  if (superArea_) superArea_->RemoveArea(this);
  DeleteAllStudyTransactions(false);
}

const TKyObjectClass& TArea::Class() const { return StaticClass(); }

void TArea::InitAreaDefaults() {
  energized_ = 1;
  // Area Slack needs a slack bus; without one the status falls back to Off, the same rule
  // SetAGCStatusCode keeps.
  if (agcStatus_ == KyAGCAreaSlack && !slackBus_) agcStatus_ = KyAGCOff;
  mwTransSchedule_ = 0;
  if (agcTolerance_ < MinAreaAGCTolerance()) agcTolerance_ = MinAreaAGCTolerance();
  opfWorking_ = 0;
  lambda_ = 0;
  agcWorking_ = 0;
  solverWords_[0] = solverWords_[1] = solverWords_[7] = 0;
  reservedFlag_ = 1;
  enforceGenMWLimits_ = 2;
  autoXF_ = 1;
  autoSS_ = 1;
  edPenalty_ = 1;
  opfOptions_[OPFBranchMVA] = 1;
  opfOptions_[OPFInterfaceMW] = 1;
  opfOptions_[OPFBusVoltage] = 0;
  opfOptions_[OPFReservedA] = 0;
  opfOptions_[OPFXFTaps] = 0;
  opfOptions_[OPFXFPhase] = 0;
  opfOptions_[OPFReservedB] = 0;
  opfLoadDispatch_ = 0;
  opfDCLineMW_ = 1;
  agcAutoOff_ = 0;
  lossRatio_ = -1;
  igSlackGroup_.clear();
  igSlackFlags_ = 0x04;  // Use Constant Power Factor
  igSlackPF_ = 1.0f;
  pvcQMult_ = 1.0f;
}

const TTSResultInputClass* TArea::GetTSResultInputClass() const { return &TTSAreaResultInputClass(); }

// Copies settings and working values but not the links to other objects, which belong to the
// source's place in its own case. Assigning an area to itself does nothing.
void TArea::AssignArea(const TArea& source) {
  if (&source == this) return;
  SetNumber(source.GetNumber());
  SetName(source.GetName());
  SetSchedValue(0, source.GetSchedValue(0));
  SetSchedValue(1, source.GetSchedValue(1));
  agcStatus_ = source.agcStatus_;
  savedAGCStatus_ = source.savedAGCStatus_;
  agcAutoOff_ = source.agcAutoOff_;
  edLimitState_ = source.edLimitState_;
  interchange_ = source.interchange_;
  mwTransSchedule_ = source.mwTransSchedule_;
  agcTolerance_ = source.agcTolerance_;
  agcWorking_ = source.agcWorking_;
  opfWorking_ = source.opfWorking_;
  lambda_ = source.lambda_;
  solverWords_ = source.solverWords_;
  reservedFlag_ = source.reservedFlag_;
  enforceGenMWLimits_ = source.enforceGenMWLimits_;
  SetFilterIncluded(source.GetFilterIncluded());
  SetReportLimits(source.GetReportLimits());
  SetReportMinKV(source.GetReportMinKV());
  SetReportMaxKV(source.GetReportMaxKV());
  autoXF_ = source.autoXF_;
  autoSS_ = source.autoSS_;
  reserved_ = source.reserved_;
  reservedFlag2_ = source.reservedFlag2_;
  edPenalty_ = source.edPenalty_;
  // Entries 1 to 7 are the ones copied; entry 0 is left alone.
  for (int i = 1; i < 8; ++i) opfOptions_[static_cast<std::size_t>(i)] = source.opfOptions_[static_cast<std::size_t>(i)];
  opfDCLineMW_ = source.opfDCLineMW_;
  opfMWMC_ = source.opfMWMC_;
  opfLoadDispatch_ = source.opfLoadDispatch_;
  includeMargLosses_ = source.includeMargLosses_;
  ctgMakeUpGen_ = source.ctgMakeUpGen_;
  igSlackGroup_ = source.igSlackGroup_;
  igSlackFlags_ = source.igSlackFlags_;
  igSlackPF_ = source.igSlackPF_;
  pvcQMult_ = source.pvcQMult_;
  SetUCInclude(source.GetUCInclude());
  SetExternal(source.GetExternal());
  ClearTieLines();
  // Slack bus, study transactions, super area, islands, loss ratio, Unenforceable and the
  // marginal cost reference stay as they are.
}

// Powers are held per unit, so they scale by old over new: an interchange of 2.0 on base 100
// becomes 1.0 on base 200, still 200 MW. A base of zero or less changes nothing, which also avoids
// a division by zero.
void TArea::ChangeMVABase(double newBase, double oldBase) {
  if (newBase <= 0 || oldBase <= 0) return;
  // A pair is rescaled once, by the area of the lower number (the amount setter keeps the
  // mirror in step).
  for (const auto& t : transactions_) {
    const TArea* other = t->GetImportingArea();
    // With areas 1 and 2 holding a mirrored pair, area 1 rescales it and area 2 skips it; scaling
    // in both would apply the ratio twice. A transaction without a mirror or an importing area has
    // no partner to do it, so it is scaled here.
    if (!t->GetMirror() || !other || GetNumber() < other->GetNumber())
      t->SetScheduledMW(t->GetStoredMW() * oldBase / newBase);
  }
  interchange_ *= oldBase / newBase;
  agcTolerance_ *= oldBase / newBase;
  mwTransSchedule_ *= oldBase / newBase;
  // Lambda is a cost per unit of power, so it moves the opposite way to the powers: doubling the
  // base doubles it.
  lambda_ *= newBase / oldBase;
}

// ---------------------------------------------------------------------------------------
// AGC status

std::string TArea::AGCStatusName(int status) {
  switch (status) {
    case KyAGCPart: return "Part. AGC";
    case KyAGCED: return "ED";
    case KyAGCAreaSlack: return "Area Slack";
    case KyAGCOPF: return "OPF";
    case KyAGCIGSlack: return "IG Slack";
    default: return "Off AGC";
  }
}

// Only the leading letters decide, after trimming and upper-casing, so the names from
// AGCStatusName read back. Empty or unknown text gives no value rather than Off, which lets the
// caller tell a bad entry from a real one.
std::optional<std::uint8_t> TArea::AGCStatusFromText(std::string_view text,
                                                     bool injectionGroupSlack) {
  const std::string u = UpperTrim(text);
  if (u.empty()) return std::nullopt;
  switch (u[0]) {
    case 'A': return KyAGCAreaSlack;
    case 'E': return KyAGCED;
    case 'I':
      if (!injectionGroupSlack) return std::nullopt;
      return KyAGCIGSlack;
    case 'P': return KyAGCPart;
    // Off and OPF share their first letter: "OPF" has P second, while "Off AGC" or a lone "O"
    // means Off.
    case 'O': return u.size() > 1 && u[1] == 'P' ? KyAGCOPF : KyAGCOff;
    default: return std::nullopt;
  }
}

// Takes an int so that a code outside 0 to 5 can be recognised; such a code becomes Off, as does
// Area Slack without a slack bus. The automatic-off flag and the saved status are not touched.
void TArea::SetAGCStatusCode(int code) {
  std::uint8_t status = code >= 0 && code <= 5 ? static_cast<std::uint8_t>(code) : KyAGCOff;
  if (status == KyAGCAreaSlack && !slackBus_) status = KyAGCOff;
  agcStatus_ = status;
}

void TArea::SetAGCStatus(std::uint8_t status) { SetAGCStatusCode(status); }

// For a deliberate choice of status. Clearing the flag and saving the new status keeps the next
// CheckIslandSpan from putting back the status held before an automatic switch-off.
void TArea::EnterAGCStatus(std::uint8_t status) {
  SetAGCStatusCode(status);
  agcAutoOff_ = 0;
  savedAGCStatus_ = agcStatus_;
}

// Drops the status together with the bus, since Area Slack may not stand without one.
void TArea::RemoveSlackBus() {
  slackBus_ = nullptr;
  if (agcStatus_ == KyAGCAreaSlack) agcStatus_ = KyAGCOff;
}

// Advances through Off, Part. AGC, ED, Area Slack, IG Slack, OPF and back to Off, leaving out Area
// Slack without a slack bus and IG Slack when its injection group is not found in the case. With
// neither, ED is followed directly by OPF.
void TArea::StepAGCStatus(bool apply) {
  const bool igGroupExists = [this] {
    if (igSlackGroup_.empty() || !GetCase()) return false;
    return GetCase()->FindObjectByTaggedKey(&TInjectionGroup::StaticClass(), igSlackGroup_) !=
           nullptr;
  }();
  switch (agcStatus_) {
    case KyAGCOff: agcStatus_ = KyAGCPart; break;
    case KyAGCPart:
      agcStatus_ = KyAGCED;
      edStart_ = 1;
      break;
    case KyAGCED:
      agcStatus_ = slackBus_ ? KyAGCAreaSlack : igGroupExists ? KyAGCIGSlack : KyAGCOPF;
      break;
    case KyAGCAreaSlack: agcStatus_ = igGroupExists ? KyAGCIGSlack : KyAGCOPF; break;
    case KyAGCIGSlack: agcStatus_ = KyAGCOPF; break;
    default: agcStatus_ = KyAGCOff; break;
  }
  if (!apply) return;
  // The step replaces a status that was forced off, so the flag must be cleared before the check
  // below; otherwise that check would restore the old status over the new one.
  if (agcAutoOff_) {
    agcAutoOff_ = 0;
    savedAGCStatus_ = agcStatus_;
  }
  if (IsRunMode()) CheckIslandSpan(true);
}

int TArea::GetSuperAreaAGCStatus() const { return superArea_ ? superArea_->GetAGCStatus() : 0; }

// Returns the area or its super area, whichever controls, but only if its status is OPF; otherwise
// null. The last line uses superArea_ unchecked, so IsSelfControlled must be true for an area
// without a super area.
TPSElement* TArea::GetOPFControllingGroup() const {
  if (IsSelfControlled())
    return agcStatus_ == KyAGCOPF ? const_cast<TArea*>(this) : nullptr;
  return superArea_->GetAGCStatus() == KyAGCOPF ? superArea_ : nullptr;
}

// This and the next two queries read the area's own option, even when a super area runs the OPF.
bool TArea::OPFEnforcesBranchLimits() const {
  return HasOPFControllingGroup() && opfOptions_[OPFBranchMVA] != 0;
}
bool TArea::OPFEnforcesInterfaceLimits() const {
  return HasOPFControllingGroup() && opfOptions_[OPFInterfaceMW] != 0;
}
bool TArea::OPFEnforcesVoltageLimits() const {
  return HasOPFControllingGroup() && opfOptions_[OPFBusVoltage] != 0;
}

// Never null: a super area takes over only while its own AGC is not off, and otherwise the area
// controls itself.
TPSElement* TArea::GetControllingGroup() const {
  if (superArea_ && superArea_->GetAGCStatus() != KyAGCOff) return superArea_;
  return const_cast<TArea*>(this);
}

bool TArea::GetControllingUCInclude() const {
  if (superArea_ && superArea_->GetAGCStatus() != KyAGCOff) return superArea_->GetUCInclude();
  return GetUCInclude();
}

bool TArea::UsesOPFMarginalLosses() const {
  return agcStatus_ == KyAGCOPF && includeMargLosses_ != 0 && IsSelfControlled();
}

// An area in a super area is judged only by the super area's status and loss setting; its own ED
// status and penalty option count only when it belongs to none.
bool TArea::UsesEDLossPenalties() const {
  if (!superArea_ && agcStatus_ == KyAGCED && edPenalty_ != 0) return true;
  return superArea_ && superArea_->GetAGCStatus() == KyAGCED &&
         superArea_->GetEDIncludeLossPF();
}

// Leading spaces are dropped, so a blank name means leaving the super area. An unknown name
// creates a super area, after a question if interactive; answering No leaves the membership as it
// was.
void TArea::SetSuperAreaByName(std::string_view name, bool interactive) {
  std::string key(name);
  key.erase(0, key.find_first_not_of(' ') == std::string::npos ? key.size()
                                                                : key.find_first_not_of(' '));
  TPowerSystem* ps = GetCase();
  if (key.empty()) {
    if (superArea_) superArea_->RemoveArea(this);
  } else if (ps) {
    int index = -1;
    TSuperArea* target = ps->FindSuperAreaByName(key, index);
    if (!target) {
      bool create = true;
      if (interactive) {
        WideString text = GetMsgText(kAreaUnit, "KYS_Msg_SuperareadoesnotexistWouldyouliketocreateanewsuper:1");
        text += UTF8ToWide(key);
        text += GetMsgText(kAreaUnit, "KYS_Msg_SuperareadoesnotexistWouldyouliketocreateanewsuper:2");
        text += u"\n";
        text += GetMsgText(kAreaUnit, "KYS_Msg_SuperareadoesnotexistWouldyouliketocreateanewsuper:3");
        text += UTF8ToWide(whoAmI(3, 0));
        text += GetMsgText(kAreaUnit, "KYS_Msg_SuperareadoesnotexistWouldyouliketocreateanewsuper:4");
        create = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes,
                              false) == KyResultYes;
      }
      // The new super area starts with AGC off, so joining it does not by itself take control away
      // from the area.
      if (create) target = ps->AddSuperArea(new TSuperArea(KyAGCOff, ps, key));
    }
    if (target && target != superArea_) target->AddArea(this, true, true, -1);
  }
  if (ps) ps->IndexSuperAreas();
}

// ---------------------------------------------------------------------------------------
// Islands

void TArea::ClearIslands() {
  // islands_ and islandAGC_ are parallel lists and must be cleared together.
  islands_.clear();
  islandAGC_.clear();
  islandsKnown_ = 0;
}

// Returns a position counted from 1, the index SetIslandHasAGC expects. An island already listed
// keeps its position and flag, so adding it again for another bus is harmless.
int TArea::AddIsland(TIsland* island) {
  auto it = std::find(islands_.begin(), islands_.end(), island);
  if (it != islands_.end()) return static_cast<int>(it - islands_.begin()) + 1;
  islands_.push_back(island);
  islandAGC_.push_back(false);
  return static_cast<int>(islands_.size());
}

void TArea::SetIslandHasAGC(int index, bool flag) {
  if (index >= 1 && index <= static_cast<int>(islandAGC_.size()))
    islandAGC_[static_cast<std::size_t>(index - 1)] = flag;
  else
    islandAGC_.push_back(flag);
}

void TArea::MarkIslandsForSlackPickup() {
  for (const TBus* bus : GetBusList())
    if (TIsland* island = bus->GetIsland(); island && island->Energized && bus->IsConnected())
      island->SlackPickup = true;
}

// Searches the island lists of the other areas, not their buses, so the answer holds only once
// those lists are up to date. A null island gives false; an area outside a case gives true.
bool TArea::IslandInSingleArea(const TIsland* island) const {
  if (!island) return false;
  const TPowerSystem* ps = GetCase();
  if (!ps) return true;
  for (const TArea* other : ps->Areas()) {
    if (other == this) continue;
    const auto& list = other->islands_;
    if (std::find(list.begin(), list.end(), island) != list.end()) return false;
  }
  return true;
}

bool TArea::SharesIslandWith(const TArea* other) const {
  if (!other) return false;
  for (const TIsland* island : islands_)
    if (std::find(other->islands_.begin(), other->islands_.end(), island) !=
        other->islands_.end())
      return true;
  return false;
}

namespace {
bool checkAGCOnWrite = true;
int islandChecks = 0;
}  // namespace

bool KyCheckAGCOnWrite() { return checkAGCOnWrite; }
// Remembers the earlier setting instead of assuming it was on, so scopes can nest: the inner one
// restores off, and the outer one restores what stood before.
TKyAGCCheckOnWriteOff::TKyAGCCheckOnWriteOff() : previous_(checkAGCOnWrite) { checkAGCOnWrite = false; }
TKyAGCCheckOnWriteOff::~TKyAGCCheckOnWriteOff() { checkAGCOnWrite = previous_; }
int KyAreaIslandCheckCount() { return islandChecks; }

// Switches AGC off when at least two of the area's islands both carry its AGC flag and are shared
// with another area. With islands A and B shared and flagged and C wholly its own, the count is 2
// and AGC goes off; if B is not flagged, the count is 1 and the status stays.
void TArea::CheckIslandSpan(bool showMessage) {
  ++islandChecks;
  // Undoes an earlier automatic switch-off first, so each check starts from the chosen status and
  // control returns once the islands no longer conflict.
  if (agcAutoOff_) {
    agcAutoOff_ = 0;
    agcStatus_ = savedAGCStatus_;
  }
  if (islands_.size() <= 1) return;
  int found = 0;
  for (std::size_t i = 0; i < islands_.size() && found < 2; ++i) {
    if (IslandInSingleArea(islands_[i])) continue;
    if (i < islandAGC_.size() && islandAGC_[i]) ++found;
  }
  if (found < 2) return;
  // Must be saved before the status is set to Off below, as this is what the next check restores.
  savedAGCStatus_ = agcStatus_;
  const char* key = "KYS_Log_WarningAreaspansmultipleislandsthatcontainmultiple";
  WideString first = AreaLogText(std::string(key) + ":1");
  first += UTF8ToWide(whoAmI(3, 0));
  first += AreaLogText(std::string(key) + ":2");
  WideString second = AreaLogText(std::string(key) + ":3");
  second += AreaLogText(std::string(key) + ":4");
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(0);
  AddColoredMessageToLog(first, color, false);
  AddColoredMessageToLog(second, color, true);
  if (showMessage)
    KyMessageDlg(first + u"\n" + second, KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  agcStatus_ = KyAGCOff;
  agcAutoOff_ = 1;
}

std::string TArea::NoACEControlText(std::string_view reason) const {
  std::string text = WideToUTF8(AreaLogText("KYS_Log_NoACEControlBecause:1"));
  text += TrimCopy(GetName());
  text += WideToUTF8(AreaLogText("KYS_Log_NoACEControlBecause:2"));
  text += reason;
  return text;
}

// ---------------------------------------------------------------------------------------
// Bus group

bool TArea::RemoveBus(TBus* bus) {
  // The slack bus is released before the base class removes the bus, so slackBus_ does not go on
  // pointing to a bus outside the area.
  if (bus && bus == slackBus_) RemoveSlackBus();
  return TBusGroup::RemoveBus(bus);
}

bool TArea::MeetsFilter(const TKyObject* filter, bool flag) const {
  return !filter || TBusGroup::MeetsFilter(filter, flag);
}

// Style is 0 for a name, 1 for a number, 2 for "name (number)" and 3 for "number (name)". The
// given style is tried first, then the whole text as a number and as a name; a match there updates
// style, so the caller can reuse it for the next text.
TArea* TArea::FindByDescription(std::string_view text, int& style, const TPowerSystem* inCase) {
  if (!inCase) return nullptr;
  const std::string trimmed = TrimCopy(std::string(text));
  const std::size_t open = trimmed.find('(');
  auto byNumber = [&](std::string_view digits) {
    return inCase->GetAreaByNumber(ShortStrToIntDef(TrimCopy(std::string(digits)), 0));
  };
  TArea* area = nullptr;
  switch (style) {
    case 0: area = inCase->GetAreaByName(trimmed); break;
    case 1: area = byNumber(trimmed); break;
    case 2:
      if (open != std::string::npos) {
        const std::size_t close = trimmed.find(')');
        // For "East (12)" open is 5 and close is 8, so the two characters from position 6 give
        // "12". A missing closing bracket takes everything to the end.
        const std::size_t end =
            (close == std::string::npos || close < open) ? trimmed.size() : close;
        area = byNumber(std::string_view(trimmed).substr(open + 1, end - open - 1));
      }
      break;
    case 3:
      if (open != std::string::npos) area = byNumber(std::string_view(trimmed).substr(0, open));
      break;
    default: break;
  }
  if (area) return area;
  if ((area = byNumber(trimmed)) != nullptr) {
    style = 1;
    return area;
  }
  if ((area = inCase->GetAreaByName(trimmed)) != nullptr) {
    style = 0;
    return area;
  }
  return nullptr;
}

double TArea::GetDisconnectedLoadMW(int valueKind) {
  RefreshLoadList();
  const bool dc = TPowerSystem::UseDCApprox();
  double total = 0;
  // Counts loads whose bus has a status other than 1; a load without a bus is left out.
  for (const TBusLoad* load : LoadList())
    if (load->GetBus() && load->GetBus()->GetBusStatus() != 1)
      total += load->GetPowerOf(valueKind, 1, dc);
  return total;
}

bool TArea::HasExternalOPFTransaction() const {
  const TPSElement* own = GetOPFControllingGroup();
  for (const auto& t : transactions_) {
    // Automatic pricing on either half of a mirrored pair is enough.
    const bool priced = t->GetOPFAutoPrice() || (t->GetMirror() && t->GetMirror()->GetOPFAutoPrice());
    if (!priced) continue;
    const TArea* other = t->GetImportingArea() == this ? t->GetExportingArea() : t->GetImportingArea();
    // Two areas under the same OPF super area have the same controlling group, so a transaction
    // between them is internal. Two areas without OPF control both give null and also compare
    // equal.
    if (other && other != this && other->GetOPFControllingGroup() != own) return true;
  }
  return false;
}

// Records the setpoints of generators on AGC before the round moves them, replacing the previous
// snapshot. A generator that joins AGC later is not in it.
void TArea::BeginAGCRound() {
  agcRoundStart_.clear();
  RefreshGenList(true, false, false);
  for (const TGen* gen : GenList())
    if (gen->GetAGC()) agcRoundStart_.emplace_back(gen, gen->GetMWSetpoint());
}

// Matches by address. When the generator is not in the snapshot it returns false and leaves
// setpoint unchanged.
bool TArea::GetAGCRoundStart(const TGen* gen, float& setpoint) const {
  for (const auto& [g, mw] : agcRoundStart_)
    if (g == gen) {
      setpoint = mw;
      return true;
    }
  return false;
}

}  // namespace ky
