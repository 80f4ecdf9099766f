/*
 * Keeps a list of areas that are controlled together, each with a participation factor, and
 * answers for the group by summing or combining what the member areas report. Membership has two
 * sides, the entry in the list and the area's own pointer to its super area, and AddArea,
 * RemoveArea and ClearAreas keep them in step when linking is asked for. The AGC status can be
 * forced off when the members' generation spans several islands. The native record is read and
 * written field by field under version tests, so ReadRecord and WriteRecord must change together,
 * and areas must be in the case before either reader runs.
 */
#include "network/groups/SuperArea.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/ElementRecordReader.h"
#include "network/buses/GenBid.h"
#include "network/NamedElementClass.h"
#include "network/SubDataLineSource.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "objects/SGFieldList.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kSuperAreaUnit = "GlobalsGroup";
constexpr const char* kMemberTypeName = "SuperAreaArea";

}  // namespace

TSuperArea::TSuperArea(TPowerSystem* ownerCase, std::string_view name)
    : TSuperArea(0, ownerCase, name) {}

// The reserve object is made here and lives as long as the super area, which is why copying,
// reading and writing use it without a null test.
TSuperArea::TSuperArea(std::uint8_t agcStatus, TPowerSystem* ownerCase, std::string_view name)
    : case_(ownerCase), reserve_(std::make_unique<TOPFReserveMarketConstraint>()) {
  SetName(name);
  SetAGCStatus(agcStatus);
}

TSuperArea::~TSuperArea() {
  BeforeDestruction();
  // Only areas that point back to this object are released. A copy filled by AssignSuperArea lists
  // areas that still belong to another super area, and those links must survive the copy.
  for (const TSuperAreaArea& m : members_)
    if (m.Area && m.Area->GetSuperArea() == this) m.Area->SetSuperArea(nullptr);
}

const TKyObjectClass& TSuperArea::Class() const { return StaticClass(); }

std::string TSuperArea::whoAmI(int, int) const { return name_; }

// The name in memory may have up to 255 characters, more than the native record holds; WriteRecord
// shortens it there and logs a warning.
void TSuperArea::SetName(std::string_view name) { name_ = LeadingCharacters(name, 255); }

// ---------------------------------------------------------------------------------------
// Copies

void TSuperArea::CopySettings(const TSuperArea& source, bool withReference) {
  name_ = source.name_;
  useAreaFactors_ = source.useAreaFactors_;
  reserved_[0] = source.reserved_[0];
  reserved_[1] = source.reserved_[1];
  opfLambda_ = source.opfLambda_;
  edLambda_ = source.edLambda_;
  edIncludeLossPF_ = source.edIncludeLossPF_;
  unenforceable_ = source.unenforceable_;
  opfMargLoss_ = source.opfMargLoss_;
  scale_ = source.scale_;
  timeDomainSelected_ = source.timeDomainSelected_;
  agcTolerance_ = source.agcTolerance_;
  agcStatus_ = source.agcStatus_;
  // AssignSuperArea asks for this part and AssignSuperAreaData leaves it out, so a data-only copy
  // keeps the target's own reference, memo and reserve settings.
  if (withReference) {
    refType_ = source.refType_;
    refString_ = source.refString_;
    SetMemo(source.GetMemo());
    reserve_->Assign(this, *source.reserve_);
  }
}

void TSuperArea::AssignSuperArea(const TSuperArea& source) {
  if (&source == this) return;
  // Neither moved nor linked: the copy lists the same area objects, while each area goes on
  // pointing to the super area it had. Members already in this list stay.
  for (const TSuperAreaArea& m : source.members_)
    AddArea(m.Area, false, false, m.ParticipationFactor);
  CopySettings(source, true);
  TPSElement::AssignData(source);
}

void TSuperArea::AssignSuperAreaData(const TSuperArea& source) {
  if (&source == this) return;
  // The source's areas may belong to another case, so each is looked up by number in this object's
  // case and linked here. A number this case lacks gives null, which AddArea ignores.
  for (const TSuperAreaArea& m : source.members_) {
    if (!m.Area || !case_) continue;
    AddArea(case_->GetAreaByNumber(m.Area->GetNumber()), false, true, m.ParticipationFactor);
  }
  CopySettings(source, false);
  TPSElement::AssignData(source);
}

// ---------------------------------------------------------------------------------------
// AGC status

std::string TSuperArea::GetAGCStatusName() const { return TArea::AGCStatusName(agcStatus_); }

// Steps through off, participation factor, ED and OPF and back to off; a status outside these also
// goes to off.
void TSuperArea::StepAGCStatus(bool checkIslands) {
  switch (agcStatus_) {
    case KyAGCOff: agcStatus_ = KyAGCPart; break;
    case KyAGCPart: agcStatus_ = KyAGCED; break;
    case KyAGCED: agcStatus_ = KyAGCOPF; break;
    default: agcStatus_ = KyAGCOff; break;
  }
  if (checkIslands && IsRunMode()) CheckIslandSpan(false);
}

void TSuperArea::CheckIslandSpan(bool showMessage) {
  // An earlier automatic switch-off is undone first, so the test below works on the status that
  // was set before it. If the conflict is gone, that status simply stays restored.
  if (agcAutoOff_) {
    agcAutoOff_ = false;
    agcStatus_ = savedAGCStatus_;
  }
  // A conflict: the members' AGC generation lies in two or more islands that are not
  // wholly inside one area.
  std::vector<const TIsland*> agcIslands;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    const auto& islands = m.Area->GetIslands();
    const auto& flags = m.Area->GetIslandAGCFlags();
    for (std::size_t i = 0; i < islands.size(); ++i) {
      // An island without a matching flag entry counts as having no AGC generation, which also
      // keeps the index inside the shorter list.
      if (i >= flags.size() || !flags[i] || m.Area->IslandInSingleArea(islands[i])) continue;
      // Several members can share an island, so each is listed once. Two areas with AGC generation
      // in the same island give one entry and no conflict; in two different islands they give two.
      if (std::find(agcIslands.begin(), agcIslands.end(), islands[i]) == agcIslands.end())
        agcIslands.push_back(islands[i]);
    }
  }
  // With the status already off there is nothing to save, and the automatic flag stays clear so
  // that a later call does not restore anything.
  if (agcIslands.size() < 2 || agcStatus_ == KyAGCOff) return;
  // Saved before it is overwritten, because the next call restores the status from here.
  savedAGCStatus_ = agcStatus_;
  agcStatus_ = KyAGCOff;
  agcAutoOff_ = true;
  WideString first = GetLogText(kSuperAreaUnit, "KYS_Log_WarningSuperAreaControlforsuperareasettoNoSuperAre:1");
  first += UTF8ToWide(name_);
  first += GetLogText(kSuperAreaUnit, "KYS_Log_WarningSuperAreaControlforsuperareasettoNoSuperAre:2");
  const WideString second =
      GetLogText(kSuperAreaUnit, "KYS_Log_TheAreaControlsettingfortheareasinthesuperareawill");
  const std::int32_t color = TTesSolutionOptions::getLogColorLogging(0);
  AddColoredMessageToLog(first, color, false);
  AddColoredMessageToLog(second, color, true);
  // The log gets the warning either way; the dialog is for callers that ask for it, which
  // StepAGCStatus does not.
  if (showMessage)
    KyMessageDlg(first + u"\n" + second, KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

// ---------------------------------------------------------------------------------------
// Membership

void TSuperArea::AddArea(TArea* area, bool moveFromOld, bool link, double factor) {
  if (!area) return;
  // Negative means that no earlier factor is known, since 0 is a valid factor.
  double remembered = -1;
  if (TSuperArea* old = area->GetSuperArea(); old && old != this) {
    // The factor has to be read before RemoveArea, which erases the entry that m points to.
    if (const TSuperAreaArea* m = old->FindMember(area)) remembered = m->ParticipationFactor;
    if (moveFromOld) old->RemoveArea(area);
  }
  // An area already in the list is not added again and keeps the factor it has.
  if (IndexOfArea(area) < 0) {
    TSuperAreaArea member;
    member.Area = area;
    // A given factor of 0 or more wins, then the one from the old super area, then 1. With -1
    // given and 0.5 remembered the member gets 0.5; with nothing remembered it gets 1.
    member.ParticipationFactor =
        static_cast<float>(factor >= 0 ? factor : remembered >= 0 ? remembered : 1.0);
    members_.push_back(member);
  }
  // Done even when the area was already listed, so a member added earlier without a link can be
  // linked by a second call.
  if (link) area->SetSuperArea(this);
}

bool TSuperArea::RemoveArea(TArea* area) {
  const int index = IndexOfArea(area);
  // A null area also ends here, because IndexOfArea answers -1 for it.
  if (index < 0) return false;
  // The area may be linked to another super area while it is listed here; that link is left alone.
  if (area->GetSuperArea() == this) area->SetSuperArea(nullptr);
  members_.erase(members_.begin() + index);
  return true;
}

void TSuperArea::ClearAreas(bool unlink) {
  // Works from the back, so entries without an area can be popped and each pass shortens the list.
  // Without unlink the entries go but the areas keep their pointers.
  if (unlink)
    while (!members_.empty()) {
      if (members_.back().Area)
        RemoveArea(members_.back().Area);
      else
        members_.pop_back();
    }
  members_.clear();
}

void TSuperArea::SortAreas() {
  // The sort is stable, so members with equal numbers keep their present order.
  std::stable_sort(members_.begin(), members_.end(),
                   [](const TSuperAreaArea& a, const TSuperAreaArea& b) {
                     // A member without an area sorts first (a strict order for the sort).
                     const std::int32_t na = a.Area ? a.Area->GetNumber() : 0;
                     const std::int32_t nb = b.Area ? b.Area->GetNumber() : 0;
                     return na < nb;
                   });
}

int TSuperArea::IndexOfArea(const TArea* area) const {
  // Without this test a null argument would match a member entry that has no area.
  if (!area) return -1;
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i].Area == area) return static_cast<int>(i);
  return -1;
}

TArea* TSuperArea::GetArea(int index) const {
  if (index < 0 || index >= GetAreaCount()) return nullptr;
  return members_[static_cast<std::size_t>(index)].Area;
}

double TSuperArea::GetAreaPartFactor(int index) const {
  if (index < 0 || index >= GetAreaCount()) return 0;
  return members_[static_cast<std::size_t>(index)].ParticipationFactor;
}

// The pointer leads into the member vector, so it is good only until members are added, removed or
// sorted.
TSuperAreaArea* TSuperArea::GetMember(int index) {
  if (index < 0 || index >= GetAreaCount()) return nullptr;
  return &members_[static_cast<std::size_t>(index)];
}

TSuperAreaArea* TSuperArea::FindMember(const TArea* area) { return GetMember(IndexOfArea(area)); }

// Only the counts are compared, which relies on AddArea not listing an area twice. Without a case
// the answer is false.
bool TSuperArea::ContainsAllAreas() const {
  return case_ && GetAreaCount() == case_->AreaCount();
}

std::vector<TArea*> TSuperArea::Areas() const {
  std::vector<TArea*> list;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) list.push_back(m.Area);
  return list;
}

void TSuperArea::MarkIslandsForSlackPickup() {
  for (TArea* area : Areas()) area->MarkIslandsForSlackPickup();
}

// The list is a member rebuilt on each call, so a reference from an earlier call shows the new
// content. Islands shared by several members appear once, in the order first met.
const std::vector<TIsland*>& TSuperArea::GetIslands() {
  islands_.clear();
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    for (TIsland* island : m.Area->GetIslands())
      if (std::find(islands_.begin(), islands_.end(), island) == islands_.end())
        islands_.push_back(island);
  }
  return islands_;
}

// ---------------------------------------------------------------------------------------
// Totals

double TSuperArea::GetScheduledInterchange() const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetTotalScheduledInterchange();
  return sum;
}

double TSuperArea::GetTotalLoad(int kind) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetTotalLoad(kind, true);
  return sum;
}

double TSuperArea::GetTotalGen(int kind) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetTotalGen(kind, true);
  return sum;
}

double TSuperArea::GetTotalShunt(int kind, bool dc) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetShuntTotal(kind, dc);
  return sum;
}

double TSuperArea::GetBranchLosses(int kind, bool dc) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetLosses(kind, dc);
  return sum;
}

double TSuperArea::GetBalanceLosses(int kind, bool dc) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetInterchangeBalance(kind, dc);
  return sum;
}

double TSuperArea::GetInterchange(int kind, bool dc) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetNetInjection(kind, dc);
  return sum;
}

namespace {

// Sums a member value; none when one of them fails or is not a number.
template <class F>
std::optional<double> SumOrNone(const std::vector<TSuperAreaArea>& members, F value) {
  // One failing value discards the whole sum: 10, not-a-number and 5 give none rather than 15. An
  // infinite value counts as a failure too, while a list without areas gives 0.
  try {
    double sum = 0;
    for (const TSuperAreaArea& m : members) {
      if (!m.Area) continue;
      const double v = value(*m.Area);
      if (!std::isfinite(v)) return std::nullopt;
      sum += v;
    }
    return sum;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<double> TSuperArea::GetInjectionACE(bool dc) const {
  return SumOrNone(members_, [dc](const TArea& a) { return a.GetInjectionACE(nullptr, dc); });
}

std::optional<double> TSuperArea::GetTieFlowACE(bool dc) const {
  return SumOrNone(members_, [dc](const TArea& a) { return a.GetTieFlowACE(nullptr, dc); });
}

bool TSuperArea::AnyAGCGenOutsideMWLimits(bool onlineOnly) const {
  for (const TSuperAreaArea& m : members_)
    if (m.Area && m.Area->AnyAGCGenOutsideMWLimits(onlineOnly)) return true;
  return false;
}

double TSuperArea::GetGenLimitSum(bool max, bool agcOnly, bool onlineOnly) const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetGenMWLimitTotal(max, agcOnly, false, onlineOnly);
  return sum;
}

bool TSuperArea::HasEnergizedMembers(int kind) const {
  for (const TSuperAreaArea& m : members_)
    if (m.Area && m.Area->HasEnergizedDevices(kind)) return true;
  return false;
}

bool TSuperArea::HasEnergizedMembersOf(int valueKind, int kind) const {
  (void)valueKind;
  return HasEnergizedMembers(kind);
}

TSuperArea::TRangeSum TSuperArea::GetAGCRange() const {
  TRangeSum sum;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    const TBusGroup::TAGCRange r = m.Area->GetGenAGCRangeFor(true);
    sum.Up += r.Up;
    sum.Down += r.Down;
    // One member with AGC is enough to clear NoAGC, and one flagged member is enough to set the
    // limits flag; later members cannot turn either back.
    if (!r.NoAGC) sum.NoAGC = false;
    if (r.AnyFlagged) sum.AnyLimitsEnforced = true;
  }
  return sum;
}

TSuperArea::TRangeSum TSuperArea::GetParticipationRange() const {
  TRangeSum sum;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    // Same combination as in GetAGCRange, but the members' figures come from GetGenAGCRange
    // instead of GetGenAGCRangeFor.
    const TBusGroup::TAGCRange r = m.Area->GetGenAGCRange(true);
    sum.Up += r.Up;
    sum.Down += r.Down;
    if (!r.NoAGC) sum.NoAGC = false;
    if (r.AnyFlagged) sum.AnyLimitsEnforced = true;
  }
  return sum;
}

bool TSuperArea::HasExternalOPFTransaction() const {
  for (const TSuperAreaArea& m : members_)
    if (m.Area && m.Area->HasExternalOPFTransaction()) return true;
  return false;
}

TIsland* TSuperArea::GetCommonIsland(TBus** slackBus) const {
  TIsland* common = nullptr;
  TBus* slack = nullptr;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    const TBusGroup::TGenIsland g = m.Area->GetGenIslandEx();
    // Members without online generation have no say: islands 1, none and 1 still give island 1.
    if (g.NoOnlineGen) continue;
    // A member whose generation lies in no single island, or in another island than the members
    // before it, means there is no common island. The loop must stop here: with common back at
    // null, the next member would otherwise be taken as the first one.
    if (!g.Island || (common && g.Island != common)) {
      common = nullptr;
      slack = nullptr;
      break;
    }
    common = g.Island;
    slack = g.SlackBus;
  }
  // The slack bus comes from the last member that had online generation and is null whenever no
  // common island is found. Callers that do not need it pass null.
  if (slackBus) *slackBus = slack;
  return common;
}

int TSuperArea::GetFieldTypeKind(std::uint16_t fieldType) const {
  return TBusGroup::GroupFieldTypeKind(fieldType, 0);
}

int CompareSuperAreaMembers(const TSuperAreaArea* a, const TSuperAreaArea* b) {
  // A missing entry or area compares as equal to anything, so its position is left to the caller's
  // sort.
  if (!a || !b || !a->Area || !b->Area) return 0;
  const std::int32_t na = a->Area->GetNumber();
  const std::int32_t nb = b->Area->GetNumber();
  return na < nb ? -1 : na > nb ? 1 : 0;
}

double TSuperArea::GetAGCWorkingSum() const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetAGCWorkingValue();
  return sum;
}

double TSuperArea::GetReservedValue2Sum() const {
  double sum = 0;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) sum += m.Area->GetReservedValue(2);
  return sum;
}

// ---------------------------------------------------------------------------------------
// Control

void TSuperArea::UpdateLossRatio(bool dcApprox) {
  // The DC approximation yields no losses to learn from, so the ratio of the last AC solution is
  // kept.
  if (dcApprox) return;
  const double losses = GetBalanceLosses(1, false);
  const double load = GetTotalLoad(1);
  const double interchange = GetScheduledInterchange();
  // Load is the preferred base: losses of 30 on a load of 1000 give 0.03. Scheduled interchange
  // stands in when there is no load, and 0 avoids dividing by zero when both are missing.
  if (load > 0)
    lossRatio_ = losses / load;
  else if (interchange != 0)
    lossRatio_ = losses / interchange;
  else
    lossRatio_ = 0;
}

double TSuperArea::GetGenerationTarget(bool estimateLosses, bool dcApprox) const {
  const double load = GetTotalLoad(1);
  const double shunt = GetTotalShunt(1, dcApprox);
  const double interchange = GetScheduledInterchange();
  // Estimates losses from the stored ratio instead of the present flows. Load 1000, ratio 0.03,
  // shunt 10 and interchange 50 give 1030 + 10 + 50 = 1090; without a ratio the losses are left
  // out, giving 1060.
  if (estimateLosses && !dcApprox) {
    double loadTerm = load;
    if (HasLossRatio())
      loadTerm = load > 0 ? load * (1 + lossRatio_) : load + std::abs(interchange) * lossRatio_;
    return loadTerm + shunt + interchange;
  }
  double target = load + shunt + interchange;
  // The present losses are added only for the AC solution; under the DC approximation the target
  // is load, shunt and interchange alone.
  if (!dcApprox) target += GetBalanceLosses(1, false);
  return target;
}

void TSuperArea::UpdateScaleFromAreas() {
  int set = 0;
  int count = 0;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    ++count;
    if (m.Area->GetScale()) ++set;
  }
  // A mixed group, for example two of three areas set, matches neither branch and leaves the flag
  // as it was.
  if (count == 0 || set == 0)
    scale_ = false;
  else if (set == count)
    scale_ = true;
}

void TSuperArea::RescaleForSBase(double newBase, double oldBase) {
  // A base of zero or less would divide by zero or flip signs, so such a call changes nothing.
  if (newBase <= 0 || oldBase <= 0) return;
  // The tolerance is a power in per unit and the lambda a cost per unit of power, so they scale in
  // opposite ways. Going from base 100 to 200 turns a tolerance of 0.1 into 0.05 and doubles the
  // lambda.
  agcTolerance_ *= oldBase / newBase;
  edLambda_ *= newBase / oldBase;
}

void TSuperArea::SetMemberEDStatus(std::uint8_t code) {
  for (const TSuperAreaArea& m : members_)
    if (m.Area) m.Area->SetEDLimitState(code);
}

// ---------------------------------------------------------------------------------------
// SUBDATA block

std::vector<std::string> TSuperArea::WriteSubData(int indent, char delimiter) const {
  // A negative indent is raised to 0 first, since converting it to an unsigned size would ask for
  // an enormous string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + kMemberTypeName + ">");
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    // Factors are written with 4 decimals, so finer digits are lost in this text form; the reader
    // trims the padding that the width of 8 adds.
    lines.push_back(pad + "  " + std::to_string(m.Area->GetNumber()) + delimiter +
                    FormatRealWithDecimalsDot(8, 4, m.ParticipationFactor));
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TSuperArea::ReadSubData(IKyLogSink* log, TSubDataLineSource& source, char delimiter) {
  // The block replaces the membership: the old members are unlinked before the first line is read,
  // and they do not come back if the block turns out to be damaged.
  ClearAreas(true);
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(StaticClass(), line, delimiter);
    // A faulty line is logged and skipped, so the remaining lines still count.
    if (!values || values->size() < 2) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInSuperAreasubdatathelinedoesnothaveenoughp",
                            name_, kMemberTypeName, line);
      continue;
    }
    std::int32_t number = 0;
    double factor = 0;
    if (!StringClass::TryValToInt(TrimCopy((*values)[0]), number) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[1]), factor)) {
      LogSubDataLineWarning(log, "KYS_Log_WarningInSuperAreasubdatathelinehasaninvalidsyntax",
                            name_, kMemberTypeName, line);
      continue;
    }
    // Without a case the lines are still consumed up to the end line, which leaves the source at
    // the right place for whatever follows the block.
    if (!case_) continue;
    // An unknown number is passed over without a message. A known area is taken out of its old
    // super area, so it ends up in one list only.
    if (TArea* area = case_->GetAreaByNumber(number))
      AddArea(area, true, true, factor);
  }
  // The input ended before the closing line; members read up to then are kept.
  return false;
}

// ---------------------------------------------------------------------------------------
// Native record

std::unique_ptr<TSuperArea> TSuperArea::CreateFromStream(TKyStream& stream, int version,
                                                         TPowerSystem* ownerCase,
                                                         std::string* errorText) {
  auto superArea = std::make_unique<TSuperArea>(KyAGCOff, ownerCase, "");
  // A failed read discards the half-filled object. No area has been linked to it by then, because
  // ReadRecord adds members only after its last read has succeeded.
  if (!superArea->ReadRecord(stream, version, errorText)) return nullptr;
  return superArea;
}

bool TSuperArea::ReadRecord(TKyStream& stream, int version, std::string* errorText) {
  // Most fields are held in locals until everything has been read. The base record, memo, reserve
  // data and labels go straight into the object, so a failed read can leave those changed.
  TElementRecordReader in(stream, errorText, "Super area record");
  if (version >= KySuperAreaVersionElement && !ReadBaseRecord(stream, version, errorText))
    return false;
  std::uint8_t nameBytes[KySuperAreaRecordNameLength + 1] = {};
  if (!in.GetBytes(nameBytes, sizeof nameBytes, "name")) return false;
  // The field has a fixed size, a length byte followed by 20 name bytes. The length is capped, so
  // a damaged length byte of 200 still reads only those 20.
  const std::size_t nameLength = std::min<std::size_t>(nameBytes[0], KySuperAreaRecordNameLength);
  const std::string name =
      Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(nameBytes + 1), nameLength));
  in.SetSubject("Super area record of " + name);
  std::uint8_t status = 0;
  float reserved1 = 1;
  float reserved2 = 1;
  std::int16_t count = 0;
  if (!in.Get(status, "AGC status") || !in.Get(reserved1, "reserved values") ||
      !in.Get(reserved2, "reserved values") || !in.Get(count, "member count"))
    return false;
  const bool withFactors = version >= KySuperAreaVersionFactors;
  if (count < 0) return in.Fail("the member count (" + std::to_string(count) + ") is negative");
  // A member takes 2 bytes for the number plus 4 for the factor when the version has factors: 10
  // members need 60 bytes, or 20 without.
  if (!in.Room(count, withFactors ? 6 : 2, "member count")) return false;
  std::vector<std::pair<std::int16_t, double>> found;
  for (int i = 0; i < count; ++i) {
    std::int16_t number = 0;
    float factor = -1;
    if (!in.Get(number, "member list")) return false;
    if (withFactors && !in.Get(factor, "member list")) return false;
    // Versions without factors pass -1, which makes AddArea use the factor from the old super area
    // or else 1.
    found.emplace_back(number, withFactors ? factor : -1.0);
  }
  if (!in.Skip(1, "record")) return false;
  // Older versions lack the flag and are read as having loss penalties on.
  bool edLossPF = true;
  if (version >= KySuperAreaVersionLossPenalty) {
    std::uint8_t flag = 0;
    if (!in.Skip(2, "ED loss-penalty flag") || !in.Get(flag, "ED loss-penalty flag")) return false;
    edLossPF = flag != 0;
  }
  float opfLambda = 0;
  std::uint8_t flags = 0;
  if (version >= KySuperAreaVersionOPF) {
    if (!in.GetState(opfLambda, "OPF lambda") || !in.Get(flags, "flags")) return false;
    // Bit 2 announces 16 bytes that are not kept but must be passed over, or every later field
    // would be read from the wrong place. WriteRecord leaves this bit clear.
    if ((flags & 2) && !in.Skip(16, "marginal-cost statistics")) return false;
    // The text follows in this one version only, hence the test for equality; elsewhere bit 8 has
    // no memo behind it.
    if (version == KySuperAreaVersionMemo && (flags & 8)) {
      std::string memo;
      if (!in.GetText16(memo, "memo")) return false;
      SetMemo(memo);
    }
  }
  float tolerance = -1;
  if (version >= KySuperAreaVersionElement && !in.Get(tolerance, "AGC tolerance")) return false;
  std::uint8_t refType = 0;
  std::string refString;
  if (version >= KySuperAreaVersionReference) {
    // The reference is stored twice in a row. The first copy is used and the second read only to
    // move past it.
    std::uint8_t again = 0;
    std::string ignored;
    if (!in.Get(refType, "reference type") || !in.GetText16(refString, "reference string") ||
        !in.Get(again, "reference type") || !in.GetText16(ignored, "reference string"))
      return false;
  }
  // Three layouts: a full reserve record in newer versions, a flag and a bid chain per reserve
  // kind in older ones, and nothing before that.
  if (version >= KySuperAreaVersionReserveRecord) {
    if (!reserve_->ReadFromStream(stream, version, this, errorText)) return false;
  } else if (version >= KySuperAreaVersionLegacyReserve) {
    std::uint8_t enforce = 0;
    if (!in.Get(enforce, "regulating reserve") ||
        !TGenBid::ReadChain(stream, this, reserve_->RegulatingCurve, version, errorText))
      return false;
    reserve_->EnforceRegulating = enforce != 0;
    if (version >= KySuperAreaVersionLegacyReserveOperating) {
      if (!in.Get(enforce, "operating reserve") ||
          !TGenBid::ReadChain(stream, this, reserve_->OperatingCurve, version, errorText))
        return false;
      reserve_->EnforceOperating = enforce != 0;
    }
  }
  std::uint8_t extension = 0;
  if (!in.Get(extension, "extension count")) return false;
  // The extension's first byte gives its length in bytes. Fields are taken off in order, 1 byte
  // for the flag and 4 for the loss ratio, and what remains is skipped: 5 leaves 0, and 7 leaves 2
  // to skip. With a length of 1 the loss ratio stays at -1.
  int n = extension;
  bool useAreaFactors = false;
  double lossRatio = -1;
  if (n >= 1) {
    std::uint8_t value = 0;
    if (!in.Get(value, "extension")) return false;
    useAreaFactors = value != 0;
    --n;
  }
  if (n >= 4) {
    float value = 0;
    if (!in.Get(value, "extension")) return false;
    lossRatio = value;
    n -= 4;
  }
  if (!in.Skip(n, "extension")) return false;
  if (!ReadLabels(stream, version, case_, errorText)) return false;

  // The whole record is read: now the super area and its members change.
  SetName(name);
  SetAGCStatus(status);
  reserved_[0] = reserved1;
  reserved_[1] = reserved2;
  edIncludeLossPF_ = edLossPF;
  opfLambda_ = opfLambda;
  // The flags byte is a sum of bits: 21 is 16 + 4 + 1, so unenforceable, marginal loss and UC
  // inclusion are on and there is no memo.
  unenforceable_ = (flags & 1) != 0;
  opfMargLoss_ = (flags & 4) != 0;
  // Versions from before this bit existed are read as included.
  ucInclude_ = version < KySuperAreaVersionUCInclude || (flags & 16) != 0;
  // Types run from 0 to 3; a larger value is read as 0.
  refType_ = refType <= 3 ? refType : 0;
  refString_ = refString;
  useAreaFactors_ = useAreaFactors;
  lossRatio_ = lossRatio;
  scale_ = false;
  for (const auto& [number, factor] : found)
    if (TArea* area = case_ ? case_->GetAreaByNumber(number) : nullptr)
      AddArea(area, true, true, factor);
  if (version >= KySuperAreaVersionElement) {
    agcTolerance_ = tolerance;
  } else {
    // Older records carry no tolerance, so the largest of the members' tolerances is used, 0.1 for
    // members with 0.05 and 0.1. This has to come after the members are added.
    double largest = 0;
    for (const TSuperAreaArea& m : members_)
      if (m.Area) largest = std::max(largest, m.Area->GetAGCTolerance());
    agcTolerance_ = largest;
  }
  return true;
}

bool TSuperArea::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The record and its labels are completed in memory, so a failure in either leaves the caller's
  // stream untouched.
  TKyMemoryStream buffer;
  if (!WriteRecord(buffer, version, errorText)) return false;
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, "Super area record of " + name_);
}

bool TSuperArea::WriteRecord(TKyStream& out, int version, std::string* errorText) const {
  TElementRecordWriter w(out, errorText, "Super area record of " + name_);

  // The base class is named outright because a plain SaveToStream call would come back to this
  // class and, through WriteRecord, recurse without end.
  if (version >= KySuperAreaVersionElement && !TPSElement::SaveToStream(out, version, errorText))
    return false;
  // Converted before it is measured, because the limit counts bytes of the one-byte encoding;
  // cutting the UTF-8 form could split a character.
  std::string name = Utf8ToWindows1252(name_);
  if (name.size() > KySuperAreaRecordNameLength) {
    // The record keeps 20 characters of the name, the super area's key: say so rather than
    // let the name change unnoticed.
    name.resize(KySuperAreaRecordNameLength);
    AddMessageToLog(UTF8ToWide("Warning: the name of super area \"" + name_ +
                               "\" is longer than a case file keeps; it is saved as \"" +
                               Windows1252ToUtf8(name) + "\"."),
                    true);
  }
  w.PutFixedText(name, KySuperAreaRecordNameLength);
  w.PutByte(agcStatus_);
  w.Put(reserved_[0]);
  w.Put(reserved_[1]);
  // Members without an area have no number to write, so they are filtered out first and the count
  // matches the entries that follow.
  std::vector<const TSuperAreaArea*> written;
  for (const TSuperAreaArea& m : members_)
    if (m.Area) written.push_back(&m);
  // The count is a signed 16-bit value, 32767 at most.
  if (written.size() > 0x7FFF) return w.Fail("it has more members than the record holds");
  w.Put(static_cast<std::int16_t>(written.size()));
  for (const TSuperAreaArea* m : written) {
    // Refused rather than cut to 16 bits: 40000 would be stored as -25536 and name another area on
    // reading.
    if (m->Area->GetNumber() < INT16_MIN || m->Area->GetNumber() > INT16_MAX)
      return w.Fail("the number of member area " + std::to_string(m->Area->GetNumber()) +
                  " does not fit the record");
    w.Put(static_cast<std::int16_t>(m->Area->GetNumber()));
    if (version >= KySuperAreaVersionFactors) w.Put(m->ParticipationFactor);
  }
  // Filler that ReadRecord skips; the 16-bit zero before the loss-penalty flag is skipped there
  // too.
  w.PutByte(0);
  if (version >= KySuperAreaVersionLossPenalty) {
    w.Put(static_cast<std::uint16_t>(0));
    w.PutByte(edIncludeLossPF_ ? 1 : 0);
  }
  if (version >= KySuperAreaVersionOPF) {
    w.Put(opfLambda_);
    unsigned flags = 0;
    if (unenforceable_) flags |= 1;
    if (opfMargLoss_) flags |= 4;
    // The same condition sets the bit and writes the text, since the reader expects a memo exactly
    // when the bit is set in this version.
    const bool memo = version == KySuperAreaVersionMemo && !GetMemo().empty();
    if (memo) flags |= 8;
    if (version >= KySuperAreaVersionUCInclude && ucInclude_) flags |= 16;
    w.PutByte(flags);
    if (memo && !w.PutText16(GetMemo()))
      return w.Fail("the memo is too long for this file version");
  }
  if (version >= KySuperAreaVersionElement) w.Put(static_cast<float>(agcTolerance_));
  if (version >= KySuperAreaVersionReference) {
    // Versions up to this one get type 0 in place of anything above 2, so type 3 is written as 0
    // there.
    const unsigned type = version <= KySuperAreaVersionRefKindMapped && refType_ > 2 ? 0 : refType_;
    for (int k = 0; k < 2; ++k) {
      w.PutByte(type);
      if (!w.PutText16(refString_)) return w.Fail("the reference string is too long");
    }
  }
  if (version >= KySuperAreaVersionReserveRecord) {
    if (!reserve_->SaveToStream(out, version))
      return w.Fail("the reserve data could not be written");
  } else if (version >= KySuperAreaVersionLegacyReserve) {
    w.PutByte(reserve_->EnforceRegulating ? 1 : 0);
    if (!TGenBid::WriteChain(reserve_->RegulatingCurve, out, version, errorText)) return false;
    if (version >= KySuperAreaVersionLegacyReserveOperating) {
      w.PutByte(reserve_->EnforceOperating ? 1 : 0);
      if (!TGenBid::WriteChain(reserve_->OperatingCurve, out, version, errorText)) return false;
    }
  }
  // The length of the extension, 1 byte for the flag and 4 for the loss ratio. A field added after
  // these must raise it, or the reader would take the extra bytes for the start of the labels.
  w.PutByte(5);
  w.PutByte(useAreaFactors_ ? 1 : 0);
  w.Put(static_cast<float>(lossRatio_));
  return true;
}

}  // namespace ky
