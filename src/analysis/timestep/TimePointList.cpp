// The case's time point list: points in time order, unions, binding counts and times.
#include "analysis/timestep/TimePointList.h"

#include <algorithm>
#include <cmath>

#include "analysis/timestep/TieFlowMatching.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kTimePointListSection = "TimeDomainOPF";
constexpr int kDefaultHomeArea = 147;

void ReportTimeTaken(double time) {
  std::u16string text = GetMsgText(kTimePointListSection, "KYS_Msg_TimePointAlreadyExists:1");
  text += UTF8ToWide(ShortDateText(time) + "  " + LongTimeText(time));
  text += GetMsgText(kTimePointListSection, "KYS_Msg_TimePointAlreadyExists:2");
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  return UpperTrim(a) == UpperTrim(b);
}

// The per-point list of a union kind.
const TKyCompactDataList& PointList(const TKyOPFTimePoint& p, TKyTimePointUnion which) {
  // A union kind without a case of its own falls through to BindingBuses, so a new kind needs a
  // case here or it would show the binding buses.
  switch (which) {
    case TKyTimePointUnion::Loads: return p.Loads;
    case TKyTimePointUnion::GenMW: return p.GenOutputs;
    case TKyTimePointUnion::GenMaxMW: return p.GenMaxMW;
    case TKyTimePointUnion::LineStatus: return p.BranchStatuses;
    case TKyTimePointUnion::TieFlows: return p.TieFlows;
    case TKyTimePointUnion::AreaLoads: return p.AreaLoads;
    case TKyTimePointUnion::ZoneLoads: return p.ZoneLoads;
    case TKyTimePointUnion::StoredGenMW: return p.StoredGenMW;
    case TKyTimePointUnion::StoredGenMvar: return p.StoredGenMvar;
    case TKyTimePointUnion::StoredShuntMvar: return p.StoredShuntMvar;
    case TKyTimePointUnion::StoredTaps: return p.StoredTaps;
    case TKyTimePointUnion::StoredPhases: return p.StoredPhases;
    case TKyTimePointUnion::BusLMP: return p.BusMarginalCosts;
    case TKyTimePointUnion::BindingBranches: return p.BindingBranches;
    case TKyTimePointUnion::BindingInterfaces: return p.BindingInterfaces;
    default: return p.BindingBuses;
  }
}

// Adds the objects of List (with their second objects) to the union, each once.
void MergeInto(TKyCompactDataList& unionList, const TKyCompactDataList& list) {
  // The union serves as a list of columns: entries are added with the value 0 and just the objects
  // count. If two points pair the same object with different second objects, the first one met
  // stays.
  for (int i = 0; i < list.Count(); ++i) {
    TKyObject* object = list.ObjectAt(i);
    int at = 0;
    if (unionList.Find(object, at)) continue;
    if (TKyObject* second = list.SecondObjectAt(i))
      unionList.AddWithSecondObject(object, second, true, 0, false, 0);
    else
      unionList.AddSingle(object, true, 0);
  }
}

}  // namespace

// Makes the list on first use and hands it to the case. Code that must not create one asks the
// case directly and has to expect null, as DeleteAllTimePoints does.
TKyOPFTimePointList& KyCaseTimePoints(TPowerSystem& ps) {
  if (!ps.TimePointList()) ps.SetTimePointList(std::make_shared<TKyOPFTimePointList>(&ps));
  return *ps.TimePointList();
}

// ---------------------------------------------------------------------------------------
// Life and defaults

TKyOPFTimePointList::TKyOPFTimePointList(TPowerSystem* ps) : case_(ps) { ResetListDefaults(); }

// What a unit priced at its marginal cost kept aside.
struct TKyOPFTimePointList::THydroKept {
  TGen* Gen = nullptr;
  // Owned by this record from the moment HydroMarginalPricing takes the curve off the unit until
  // RestoreHydroPricing puts it back.
  TGenBid* Bids = nullptr;
  std::uint8_t CostModel = 0;
  float IO[4] = {};
  float VariableOM = 0;
  float FuelCost = 0;
  float ExtraFuelCost = 0;
  // Frees a curve that was never given back. RestoreHydroPricing sets Bids to null before it
  // erases the record, otherwise the unit would be left with a freed curve.
  ~THydroKept() { TGenBid::FreeGenBidList(Bids); }
};

TKyOPFTimePointList::~TKyOPFTimePointList() {
  // Every tracked object still has this list as a subscriber and would notify a destroyed list if
  // it were freed later.
  for (TKyObject* object : tracked_) object->Unsubscribe(this);
}

namespace {

bool IsHydroFuel(const TGen& gen) { return gen.GetFuelType() == 3 || gen.GetFuelType() == 4; }

// A null area stands for all areas and accepts even a unit without a bus; with an area given, such
// a unit is left out.
bool InArea(const TGen& gen, const TArea* area) {
  return !area || (gen.GetBus() && gen.GetBus()->GetArea() == area);
}

}  // namespace

void TKyOPFTimePointList::HydroBidLimits(TArea* area, double price, double factor) {
  if (!case_) return;
  for (TGen* gen : case_->Gens()) {
    if (!InArea(*gen, area) || !gen->IsOnline(false) || !IsHydroFuel(*gen)) continue;
    // Only units running above the limit are touched. With a factor of 0.9 and a maximum of 100
    // MW, a unit at 90 is skipped and one at 95 gets the new curve.
    if (gen->GetMW(false) <= factor * gen->GetMWMax()) continue;
    gen->SetAGC(true);
    // The present curve is freed, not kept aside, so RestoreHydroPricing cannot bring it back
    // unless HydroMarginalPricing had already stored the unit's earlier one.
    TGenBid::FreeGenBidList(gen->BidCurve());
    // The upper step is made first because the lower one is constructed with a pointer to it. For
    // a minimum of 10 MW, a limit of 90 MW and a price of 50, the curve has -50 at 10 MW and 50 at
    // 90 MW.
    auto* high = new TGenBid(gen, static_cast<float>(factor * gen->GetMWMax()), static_cast<float>(price), nullptr);
    gen->BidCurve() = new TGenBid(gen, gen->GetMWMin(), static_cast<float>(-price), high);
    TGenBid::LinkBack(gen->BidCurve());
  }
}

void TKyOPFTimePointList::HydroMarginalPricing(TArea* area, double up, double down) {
  if (!case_) return;
  for (TGen* gen : case_->Gens()) {
    if (!InArea(*gen, area) || !IsHydroFuel(*gen)) continue;
    // A unit is stored only the first time. On a repeated call its curve and costs are already the
    // derived ones, and storing them again would lose the originals.
    const bool kept = std::any_of(hydroKept_.begin(), hydroKept_.end(),
                                  [gen](const std::unique_ptr<THydroKept>& k) { return k->Gen == gen; });
    if (!kept) {
      auto k = std::make_unique<THydroKept>();
      k->Gen = gen;
      k->Bids = gen->BidCurve();
      // The curve now belongs to the record. The unit's pointer is cleared so that building the
      // new curve below cannot touch the kept one.
      gen->BidCurve() = nullptr;
      k->CostModel = gen->GetCostModel();
      for (int i = 0; i < 4; ++i) k->IO[i] = gen->GetIOCoefficient(i);
      k->VariableOM = gen->GetVariableOM();
      k->FuelCost = gen->GetFuelCost();
      k->ExtraFuelCost = gen->GetExtraFuelCost();
      hydroKept_.push_back(std::move(k));
      // Tracking makes ElementFreed drop the record when the unit is deleted, so that no restore
      // reaches a dead generator.
      Track(gen);
    }
    // A unit without a bus is priced at 0. With a cost of 30 and 0.1 for both up and down, the
    // curve is built from 33 and 27.
    const double lambda = gen->GetBus() ? gen->GetBus()->GetMCMW() : 0.0;
    gen->BuildBidCurveFromParameters(false, 10, 1000, 90, lambda * (1 + up), lambda * (1 - down), gen->GetMW(false));
    // The marginal cost goes into coefficient 1, and the higher coefficients, the variable cost
    // and the fuel price are set so that they do not alter it. Coefficient 0 stays as it was.
    gen->SetIOCoefficient(1, static_cast<float>(lambda));
    gen->SetIOCoefficient(2, 0);
    gen->SetIOCoefficient(3, 0);
    gen->SetVariableOM(0);
    gen->SetFuelCost(false, 1);
  }
}

void TKyOPFTimePointList::RestoreHydroPricing(TArea* area) {
  for (auto it = hydroKept_.begin(); it != hydroKept_.end();) {
    THydroKept& k = **it;
    // Units outside the area stay priced at marginal cost and keep their record for a later call.
    if (!InArea(*k.Gen, area)) {
      ++it;
      continue;
    }
    // The derived curve has to be freed before the pointer is overwritten, as nothing else holds
    // it.
    TGenBid::FreeGenBidList(k.Gen->BidCurve());
    k.Gen->BidCurve() = k.Bids;
    k.Bids = nullptr;
    k.Gen->SetCostModel(k.CostModel);
    for (int i = 0; i < 4; ++i) k.Gen->SetIOCoefficient(i, k.IO[i]);
    k.Gen->SetVariableOM(k.VariableOM);
    k.Gen->SetFuelCost(false, k.FuelCost);
    k.Gen->SetExtraFuelCost(k.ExtraFuelCost);
    // Erasing gives the next record, which is why the iterator is advanced only in the branch
    // above.
    it = hydroKept_.erase(it);
  }
}

TKyLPSEControls& TKyOPFTimePointList::FlowControls() {
  if (!flowControls_) flowControls_ = std::make_unique<TKyLPSEControls>(case_);
  return *flowControls_;
}

TKyLPSETableau& TKyOPFTimePointList::FlowTableau() {
  // The tableau is built on the address of the controls, so FlowControls() is called here to make
  // them first if needed.
  if (!flowTableau_) flowTableau_ = std::make_unique<TKyLPSETableau>(1000, &FlowControls(), case_);
  return *flowTableau_;
}

void TKyOPFTimePointList::ClearFlowControls() {
  // The tableau's rows go before the controls they were built on, the same order as in
  // ElementFreed. Objects not yet made are not created just to be cleared.
  if (flowTableau_) flowTableau_->ResetRows();
  if (flowControls_) flowControls_->Clear();
}

void TKyOPFTimePointList::CaptureReferenceState() {
  if (!case_) return;
  // Replaces any reference state taken before; there is one at a time.
  referenceState_ = std::make_unique<TSystemState>(*case_, true);
  referenceState_->Capture(true, false);
}

bool TKyOPFTimePointList::RestoreReferenceState() {
  if (!referenceState_) return false;
  referenceState_->Restore(false, true, true);
  // The case no longer carries the data of a time point, so the applied time is forgotten. The
  // state itself is kept and can be restored again until ForgetReferenceState or the next capture.
  AppliedTime.reset();
  return true;
}

void TKyOPFTimePointList::ForgetReferenceState() { referenceState_.reset(); }

// Captured once, on the first call; later calls return that same state even if the case has
// changed since. The case is dereferenced without a check, so the list must have one.
TOPFSystemState& TKyOPFTimePointList::GenOPFState() {
  if (!genOPFState_) {
    genOPFState_ = std::make_unique<TOPFSystemState>(*case_);
    genOPFState_->Capture();
  }
  return *genOPFState_;
}

bool TKyOPFTimePointList::MayRunPointScripts() {
  if (!ScriptsNeedConfirmation) return true;
  // Asked once: the answer stands for the rest of the time data read from that file.
  if (!ScriptsAsked) {
    ScriptsAsked = true;
    const std::u16string text = u"The time points of \"" + UTF8ToWide(ScriptsFile) +
                                u"\" carry script commands that run whenever a point is solved. Run them?";
    // Only a Yes confirms; any other answer counts as a refusal and is remembered like one. The
    // log line sits inside this block, so it is written once and not for each point.
    ScriptsConfirmed =
        KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, true) == KyResultYes;
    if (!ScriptsConfirmed)
      AddMessageToLog(u"The script commands of the time points are not run: they were not confirmed.", false);
  }
  return ScriptsConfirmed;
}

void TKyOPFTimePointList::Track(TKyObject* object) {
  // Each object is subscribed once however many lists hold it, which matches the single
  // Unsubscribe in the destructor. Null is ignored, so callers can pass a missing second object.
  if (!object || std::find(tracked_.begin(), tracked_.end(), object) != tracked_.end()) return;
  tracked_.push_back(object);
  object->Subscribe(this);
}

void TKyOPFTimePointList::TrackPoint(const TKyOPFTimePoint& p) {
  for (int k = 0; k < KyTimePointUnionCount; ++k) {
    const TKyCompactDataList& list = PointList(p, static_cast<TKyTimePointUnion>(k));
    for (int i = 0; i < list.Count(); ++i) {
      Track(list.ObjectAt(i));
      Track(list.SecondObjectAt(i));
    }
  }
  // These two lists belong to no union kind, so the loop above does not reach them.
  for (const TKyCompactDataList* list : {&p.UnconstrainedGenMW, &p.FinalGenMW})
    for (int i = 0; i < list->Count(); ++i) Track(list->ObjectAt(i));
}

void TKyOPFTimePointList::ElementFreed(TKyPersistentObject* controller) {
  const auto it = std::find_if(tracked_.begin(), tracked_.end(), [controller](TKyObject* o) {
    // The notice carries a base class pointer. Casting each tracked object to that base makes the
    // addresses comparable, and the stored TKyObject pointer is then the one to look for in the
    // lists.
    return static_cast<TKyPersistentObject*>(o) == controller;
  });
  if (it == tracked_.end()) return;
  TKyObject* gone = *it;
  // Removed first so that the destructor does not unsubscribe from an object that no longer
  // exists.
  tracked_.erase(it);
  // Found by address only: the object is half destroyed.
  for (const auto& p : points_) {
    // A per-point list that holds objects has to be named here, otherwise its entries would keep
    // pointing at the freed object.
    for (TKyCompactDataList* list :
         {&p->Loads, &p->GenOutputs, &p->GenMaxMW, &p->BranchStatuses, &p->TieFlows,
          &p->StoredGenMW, &p->StoredGenMvar, &p->StoredShuntMvar, &p->StoredTaps,
          &p->StoredPhases, &p->AreaLoads, &p->ZoneLoads, &p->UnconstrainedGenMW, &p->FinalGenMW,
          &p->BusMarginalCosts, &p->BindingBranches, &p->BindingInterfaces, &p->BindingBuses})
      list->RemoveReferencesTo(gone);
    // The action itself stays in the point, with no object.
    for (const auto& action : p->Actions)
      if (action->Object == gone) action->Object = nullptr;
  }
  for (TKyCompactDataList& u : unions_) u.RemoveReferencesTo(gone);
  TieFlowElements.RemoveReferencesTo(gone);
  hydroKept_.erase(std::remove_if(hydroKept_.begin(), hydroKept_.end(),
                                  [gone](const std::unique_ptr<THydroKept>& k) {
                                    // The unit frees its own curve; the kept one goes here.
                                    return static_cast<TKyObject*>(k->Gen) == gone;
                                  }),
                   hydroKept_.end());
  if (flowControls_) {
    // The rows are reset before controls are taken from under them.
    if (flowTableau_) flowTableau_->ResetRows();
    flowControls_->RemoveIf([gone](const TLPVariable& v) { return v.Element() == gone; });
  }
  if (static_cast<TKyObject*>(HomeArea) == gone) HomeArea = nullptr;
  // Later objects move up one place, which shifts the columns that CustomResultCell works out from
  // the definition.
  for (TKyCustomResultDefinition& d : CustomResults)
    d.Objects.erase(std::remove(d.Objects.begin(), d.Objects.end(), gone), d.Objects.end());
}

// Runs from the constructor and from ClearAllTimePoints. It empties the unions as well as setting
// options, but leaves the points, the description, the reference state and the stored hydro
// pricing alone.
void TKyOPFTimePointList::ResetListDefaults() {
  StepContinuous = true;
  StepApplyAndSolve = true;
  ApplyDataMask = 0x03;
  modified_ = false;
  TimeScale = 60;
  LastStepDuration = 0;
  AutoSaveDefaultTSB = false;
  // Null when the case has no area of that number, or when there is no case; Track accepts that.
  HomeArea = case_ ? case_->GetAreaByNumber(kDefaultHomeArea) : nullptr;
  BuildDateText = GetBuildDateText();
  VersionText = KyTimeStepVersionText();
  Track(HomeArea);
  SolveUnconstrainedCase = true;
  for (TKyCompactDataList& u : unions_) u.FreeItems();
  TieFlowElements.FreeItems();
  TieBreakPointCount = 0;
  TieMWPerBreakPoint = 0;
  Reserved = 0;
  BindingContingencyNames.clear();
  StoreTieGenMW = StoreGenShuntMvar = StoreLTCTaps = StorePhaseShifterAngles = false;
  TieMatchMaxIterations = 5000;
  AreaZoneScaling = 0;
  ReactiveScaling = 0;
  PresentIndex = FirstIndex = NextIndex = 1;
  // The run indexes count from 1, so an empty list gets 0 here, which TimePointAt answers with
  // null. With points present, the run reaches to the last one.
  LastIndex = Count();
  RunState = 0;
  SaveBindingConstraints = true;
  SaveUnconstrainedGenMW = SaveFinalGenMW = SaveFinalBusLMP = false;
  IntermediatePointCount = 0;
  PriceHydroAtMarginalCost = 0;
  ResetHydroPriceEachStep = true;
  ZeroHomeAreaLoad = HomeAreaTransactionsZeroACE = false;
  EnableAreaInterchange = true;
  AutoContourAction = 0;
  // The lower-case groups are placeholders that ContourFileName fills in; the capitals stay as
  // they are.
  ContourFileFormat = "CONTOURmmddyyyyHRhh";
  SaveFilterIndex = 1;
  PreScriptPosition = PostScriptPosition = 1;
  for (TKyCustomResultDefinition& d : CustomResults) d = {};
  ResultsGroupBy = ResultsIdentifyBy = 0;
  CustomResultsVersion = 5;
}

void TKyOPFTimePointList::ClearAllTimePoints() {
  // The points go before the defaults are set, because ResetListDefaults takes LastIndex from
  // Count(). In the other order it would keep the old number.
  points_.clear();
  AppliedTime.reset();
  FreeUnions(false);
  TieFlowElements.FreeItems();
  ResetListDefaults();
}

void TKyOPFTimePointList::DeleteAllTimePoints(TPowerSystem& ps, bool withSchedules) {
  if (TKyOPFTimePointList* list = ps.TimePointList()) {
    // The message is put together before the clearing so that it can state how many points there
    // were.
    std::u16string text = GetLogText(kTimePointListSection, "KYS_Log_DeletingExistingTimePoints:1");
    text += UTF8ToWide(std::to_string(list->Count()));
    text += GetLogText(kTimePointListSection, "KYS_Log_DeletingExistingTimePoints:2");
    AddMessageToLog(text, false);
    list->ClearAllTimePoints();
    list->ClearFlowControls();
    // Cleared separately because ResetListDefaults does not touch it. The list object itself stays
    // with the case.
    list->Description.clear();
  }
  // Reached even when the case has no time point list, so the schedules can be cleared on their
  // own.
  if (!withSchedules) return;
  ps.SchedSubscriptions().ClearAll();
  ps.TimeSchedules().Clear();
}

// ---------------------------------------------------------------------------------------
// Points

TKyOPFTimePoint* TKyOPFTimePointList::TimePointAt(int index) const {
  // Indexes run from 1 to Count(). Others, 0 included, give null, and the functions that read a
  // point's time rely on that.
  if (index < 1 || index > Count()) return nullptr;
  return points_[static_cast<std::size_t>(index - 1)].get();
}

TKyOPFTimePoint* TKyOPFTimePointList::FindTimePoint(double tolerance, double time,
                                                    int& index) const {
  index = 0;
  if (points_.empty()) return nullptr;
  // The binary search needs the points in time order, which the inserting and moving functions
  // keep. It stops at the first point not earlier than the time less the tolerance.
  const auto it = std::lower_bound(points_.begin(), points_.end(), time,
                                   [tolerance](const auto& p, double t) {
                                     return p->TimeStamp < t - tolerance;
                                   });
  // This index counts from 0, unlike that of TimePointAt, and is the place to insert when nothing
  // matches. With points at 1.0, 2.0 and 3.0, a search for 2.5 gives null and index 2, just before
  // 3.0.
  index = static_cast<int>(it - points_.begin());
  if (it != points_.end() && std::fabs((*it)->TimeStamp - time) <= tolerance) return it->get();
  return nullptr;
}

TKyOPFTimePoint* TKyOPFTimePointList::AddTimePoint(double time, bool& added) {
  added = false;
  int index = 0;
  if (TKyOPFTimePoint* existing = FindTimePoint(KyTimeMatchTolerance, time, index)) {
    // The caller gets the existing point together with a message to the user; InsertTimePoint is
    // the silent counterpart for pasted rows.
    ReportTimeTaken(time);
    return existing;
  }
  // A run that reached the end of the list goes on reaching it: with 5 points, a LastIndex of 5
  // becomes 6, while 3 stays 3. The test has to come before the insertion, which changes Count().
  if (LastIndex == Count()) ++LastIndex;
  auto point = std::make_unique<TKyOPFTimePoint>(this, time);
  TKyOPFTimePoint* raw = point.get();
  points_.insert(points_.begin() + index, std::move(point));
  modified_ = true;
  added = true;
  return raw;
}

// LastIndex is not adjusted here, so a caller that wants the run to include the new point sets it,
// as KyPasteTimePoint does.
TKyOPFTimePoint* TKyOPFTimePointList::InsertTimePoint(double time) {
  int index = 0;
  if (TKyOPFTimePoint* existing = FindTimePoint(KyTimeMatchTolerance, time, index)) return existing;
  auto point = std::make_unique<TKyOPFTimePoint>(this, time);
  TKyOPFTimePoint* raw = point.get();
  points_.insert(points_.begin() + index, std::move(point));
  modified_ = true;
  return raw;
}

std::string KyTimeStepVersionText() { return "14.0"; }

bool TKyOPFTimePointList::MoveTimePoint(TKyOPFTimePoint* point, int presentIndex, double newTime) {
  int index = 0;
  // The point being moved is still in the list, so a new time within the tolerance of its own time
  // is also reported as taken.
  if (FindTimePoint(KyTimeMatchTolerance, newTime, index)) {
    ReportTimeTaken(newTime);
    return false;
  }
  // Here presentIndex counts from 0, unlike the member PresentIndex. It must belong to the point
  // given, so a stale index moves nothing.
  if (presentIndex < 0 || presentIndex >= Count() ||
      points_[static_cast<std::size_t>(presentIndex)].get() != point)
    return false;
  std::unique_ptr<TKyOPFTimePoint> moved = std::move(points_[static_cast<std::size_t>(presentIndex)]);
  points_.erase(points_.begin() + presentIndex);
  // The place was found with the point still in the list, so taking it out from ahead of that
  // place shifts it by one. Moving the first of 1, 2, 3, 4 to 3.5 finds place 3, which becomes 2
  // and gives 2, 3, 3.5, 4.
  if (index > presentIndex) --index;
  moved->TimeStamp = newTime;
  points_.insert(points_.begin() + std::min(index, Count()), std::move(moved));
  modified_ = true;
  return true;
}

void TKyOPFTimePointList::ClampIndexes() {
  // The indexes are only ever lowered, and an empty list brings both to 0. PresentIndex is not
  // adjusted.
  NextIndex = std::min(NextIndex, Count());
  LastIndex = std::min(LastIndex, Count());
}

bool TKyOPFTimePointList::RemoveTimePoint(TKyOPFTimePoint* point, bool rebuild) {
  const auto it = std::find_if(points_.begin(), points_.end(),
                               [point](const auto& p) { return p.get() == point; });
  const bool removed = it != points_.end();
  if (removed) {
    // This destroys the point, so the pointer passed in must not be used after a result of true.
    // Without the rebuild, the unions go on showing objects that only this point held.
    points_.erase(it);
    modified_ = true;
    if (rebuild) RebuildInputUnions();
  }
  ClampIndexes();
  return removed;
}

void TKyOPFTimePointList::ClearPointLists(TKyOPFTimePoint& p, const bool (&lists)[12],
                                          bool rebuild) {
  // The order of this table gives the flags their meaning, and KyDeleteTimePointRow sets its flags
  // by these positions. Changing the order means changing both.
  TKyCompactDataList* const targets[12] = {
      &p.Loads,      &p.GenOutputs, &p.GenMaxMW,      &p.BranchStatuses,
      &p.AreaLoads,  &p.ZoneLoads,  &p.TieFlows,      &p.StoredGenMW,
      &p.StoredGenMvar, &p.StoredShuntMvar, &p.StoredTaps, &p.StoredPhases};
  for (int k = 0; k < 12; ++k)
    if (lists[k]) targets[k]->FreeItems();
  if (rebuild) RebuildInputUnions();
  modified_ = true;
}

void TKyOPFTimePointList::ClearAllPointResults(const bool (&kinds)[KyCustomResultKinds]) {
  for (const auto& p : points_) p->ClearResultVectors(kinds);
}

void TKyOPFTimePointList::ClearPointResults(bool withBinding) {
  // Needs one true for each kind. If KyCustomResultKinds grew, the values not written here would
  // be false and the new kinds would keep their results.
  static constexpr bool kAll[KyCustomResultKinds] = {true, true, true, true, true,
                                                     true, true, true, true, true};
  for (const auto& p : points_) {
    p->ClearResults();
    p->ClearResultVectors(kAll);
  }
  if (withBinding) {
    for (const TKyTimePointUnion u : {TKyTimePointUnion::BindingBranches,
                                      TKyTimePointUnion::BindingInterfaces,
                                      TKyTimePointUnion::BindingBuses})
      unions_[static_cast<int>(u)].FreeItems();
    BindingContingencyNames.clear();
  }
}

void TKyOPFTimePointList::FreeUnions(bool clearResults) {
  for (TKyCompactDataList& u : unions_) u.FreeItems();
  BindingContingencyNames.clear();
  // False is enough, as the binding unions and the contingency names have just been emptied above.
  if (clearResults) ClearPointResults(false);
}

void TKyOPFTimePointList::ResetRunMarks(bool all) {
  for (const auto& p : points_)
    if (all || !p->Skip) {
      p->Processed = false;
      p->SolvedState = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Unions

void TKyOPFTimePointList::RebuildInputUnions() {
  // The points' lists are sorted before they are merged and searched.
  for (const auto& p : points_) p->SortInputLists();
  for (int k = 0; k <= static_cast<int>(TKyTimePointUnion::BusLMP); ++k) {
    // Each union is built afresh and then swapped in, so an object that no point holds any more
    // loses its column.
    TKyCompactDataList fresh;
    for (const auto& p : points_) MergeInto(fresh, PointList(*p, static_cast<TKyTimePointUnion>(k)));
    unions_[k] = std::move(fresh);
  }
  for (const auto& p : points_) TrackPoint(*p);
  // Comes last because it replaces part of what was just merged: with SaveFinalBusLMP on, the
  // BusLMP union over all points gives way to the one from the first point that has values.
  RebuildResultUnions();
}

void TKyOPFTimePointList::RebuildResultUnions() {
  for (const auto& p : points_) p->SortResultLists();
  // A stored-value union from the first point whose list has entries.
  auto fromFirst = [this](TKyTimePointUnion which) {
    // One point stands for all, so an object stored only in later points gets no column. If no
    // point has entries, the union ends up empty.
    TKyCompactDataList fresh;
    for (const auto& p : points_)
      if (PointList(*p, which).Count() > 0) {
        MergeInto(fresh, PointList(*p, which));
        break;
      }
    unions_[static_cast<int>(which)] = std::move(fresh);
  };
  if (StoreTieGenMW) fromFirst(TKyTimePointUnion::StoredGenMW);
  if (StoreGenShuntMvar) {
    fromFirst(TKyTimePointUnion::StoredGenMvar);
    fromFirst(TKyTimePointUnion::StoredShuntMvar);
  }
  if (StoreLTCTaps) fromFirst(TKyTimePointUnion::StoredTaps);
  if (StorePhaseShifterAngles) fromFirst(TKyTimePointUnion::StoredPhases);
  // With the option off, the binding unions and contingency names keep what they had.
  if (SaveBindingConstraints) {
    BindingContingencyNames.clear();
    for (const TKyTimePointUnion u : {TKyTimePointUnion::BindingBranches,
                                      TKyTimePointUnion::BindingInterfaces,
                                      TKyTimePointUnion::BindingBuses}) {
      TKyCompactDataList fresh;
      for (const auto& p : points_) MergeInto(fresh, PointList(*p, u));
      unions_[static_cast<int>(u)] = std::move(fresh);
    }
    for (const auto& p : points_) p->AddBindingCtgNames(BindingContingencyNames);
  }
  if (SaveFinalBusLMP) fromFirst(TKyTimePointUnion::BusLMP);
  // Result lists can bring in objects that the input lists did not have; those already tracked are
  // skipped by Track.
  for (const auto& p : points_) TrackPoint(*p);
}

int TKyOPFTimePointList::CountBindingOccurrences(const TKyObject* element,
                                                 const std::string* contingency,
                                                 bool firstOnly) const {
  // Anything that is not a line is looked for among the binding interfaces.
  const bool branch = dynamic_cast<const TTRLine*>(element) != nullptr;
  int count = 0;
  for (const auto& p : points_) {
    const TKyCompactDataList& list = branch ? p->BindingBranches : p->BindingInterfaces;
    for (int i = 0; i < list.Count(); ++i) {
      // The cast is not checked, so both binding lists have to hold records of this type.
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(list.Item(i));
      if (e->Object != element) continue;
      if (contingency && !SameTextNoCase(e->Text, *contingency)) continue;
      ++count;
      // Leaves only the loop over this point's entries, so firstOnly counts points instead of
      // entries. An element binding under two contingencies in one point and under one in another
      // gives 3 without it and 2 with it.
      if (firstOnly) break;
    }
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Times

double TKyOPFTimePointList::PresentPointTime() const {
  // 0 is the answer when the index addresses no point; the next two functions do the same.
  const TKyOPFTimePoint* p = TimePointAt(PresentIndex);
  return p ? p->TimeStamp : 0;
}

double TKyOPFTimePointList::NextPointTime() const {
  const TKyOPFTimePoint* p = TimePointAt(NextIndex);
  return p ? p->TimeStamp : 0;
}

double TKyOPFTimePointList::EndPointTime() const {
  const TKyOPFTimePoint* p = TimePointAt(LastIndex);
  return p ? p->TimeStamp : 0;
}

double TKyOPFTimePointList::SimulatedTime(bool end, double now) const {
  if (points_.empty()) return 0;
  if (end) return EndPointTime();
  // This is the case of a run on its way to the next point: the clock starts at the point before
  // NextIndex and advances with the real time since the step began.
  if (PresentIndex < NextIndex && NextIndex <= LastIndex) {
    const TKyOPFTimePoint* before = TimePointAt(NextIndex - 1);
    // TimeScale is the number of real seconds that make one simulated hour. At 60 the factor is
    // 60, so 30 real seconds advance the clock by 30 minutes. A scale of 0 or less stops the clock
    // at the earlier point.
    const double scale = TimeScale > 0 ? 3600.0 / TimeScale : 0.0;
    return (before ? before->TimeStamp : 0) + (now - StepStartTime) * scale;
  }
  if (PresentIndex == NextIndex) return PresentPointTime();
  return 0;
}

std::string TKyOPFTimePointList::ContourFileName(int hour, double time) const {
  const std::optional<TDateTimeParts> p = DecodeDateTime(time);
  std::string text = ContourFileFormat;
  // A time that cannot be decoded gives the pattern back unfilled.
  if (!p) return text;
  auto two = [](int value) {
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
  };
  // The four-letter year has to come before the two-letter one, which would otherwise fill "yyyy"
  // with the short year twice. Minutes use "uu" because "mm" is the month, and the hour is the
  // argument, not the one in the time. For hour 7 on 5 March 2024 the default pattern gives
  // CONTOUR03052024HR07.
  const std::pair<const char*, std::string> parts[] = {
      {"yyyy", std::to_string(p->Year)}, {"yy", two(p->Year % 100)}, {"mm", two(p->Month)},
      {"dd", two(p->Day)},  {"hh", two(hour)}, {"uu", two(p->Minute)},
      {"ss", two(p->Second)}};
  for (const auto& [pattern, value] : parts) {
    const std::string key(pattern);
    // The search goes on behind the inserted value, so a placeholder that occurs more than once is
    // filled each time.
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Custom results

int TKyOPFTimePointList::CustomResultColumn(int column,
                                            const TKyCustomResultDefinition& definition) const {
  const int n = static_cast<int>(definition.Objects.size());
  const int m = static_cast<int>(definition.FieldTypes.size());
  // Definitions are laid out object by object, with an object's fields side by side. Only grouping
  // 1, which shows a field for all objects before the next field, needs converting.
  if (ResultsGroupBy != 1 || n == 0 || m == 0) return column;
  // With 3 objects and 2 fields, shown column 2 is the second object's first field and becomes 3;
  // shown column 4 is the first object's second field and becomes 2.
  return (column - 1) / n + ((column - 1) % n) * m + 1;
}

bool TKyOPFTimePointList::CustomResultCell(int column, const TKyCustomResultDefinition& definition,
                                           TKyObject*& object, int& fieldType,
                                           int& location) const {
  object = nullptr;
  const int n = static_cast<int>(definition.Objects.size());
  const int m = static_cast<int>(definition.FieldTypes.size());
  if (n == 0 || m == 0) return false;
  const int c = CustomResultColumn(column, definition);
  if (c < 1 || c > n * m) return false;
  // Column 3 with 2 fields gives object 1 and field 0, both counted from 0.
  object = definition.Objects[static_cast<std::size_t>((c - 1) / m)];
  const auto f = static_cast<std::size_t>((c - 1) % m);
  // Only the low 16 bits are the field type that callers get.
  fieldType = definition.FieldTypes[f] & 0xFFFF;
  // The locations may be fewer than the fields; a field without one gets 0.
  location = f < definition.FieldLocations.size() ? definition.FieldLocations[f] : 0;
  return true;
}

int TKyOPFTimePointList::FieldPosition(int fieldType, const std::vector<int>& fields) {
  const auto it = std::find(fields.begin(), fields.end(), fieldType);
  // Positions count from 1, which leaves 0 free to mean that the field is not among them.
  return it == fields.end() ? 0 : static_cast<int>(it - fields.begin()) + 1;
}

}  // namespace ky
