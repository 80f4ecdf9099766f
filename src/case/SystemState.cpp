// State snapshots of a case (see SystemState.h).
#include "case/SystemState.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <unordered_set>

#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "network/branches/StatusJournal.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// 0 without an island; island key + 1 for an energised island, its negative otherwise.
std::int32_t IslandSignature(const TBus* bus) {
  const TIsland* island = bus->GetIsland();
  if (!island) return 0;
  return island->Energized ? island->IslandKey + 1 : -(island->IslandKey + 1);
}

std::atomic<std::uint64_t> gLastRestoreSerial{0};

constexpr float kMinLDCX = 0.0001F;

float AtLeastLDC(float x) { return std::fabs(x) < kMinLDCX ? (x < 0 ? -kMinLDCX : kMinLDCX) : x; }

// Loads and switched shunts can be deleted through their bus without the case hearing of
// it: a record is used only while its device is still in its bus's list.
bool Held(const TSystemState::TLoadState& s) {
  const auto& loads = s.Bus->Loads();
  return std::find(loads.begin(), loads.end(), s.Load) != loads.end();
}

bool Held(const TSystemState::TSwitchedShuntState& s) {
  const auto& shunts = s.Bus->SwitchedShunts();
  return std::find(shunts.begin(), shunts.end(), s.Shunt) != shunts.end();
}

// Whether each device of Written has a record (Records, made at the first call that needs it:
// device to its index in States) and is still held by the bus of that record.
template <class TDevice, class TState>
bool EachWrittenHeld(const std::vector<TDevice*>& written, const std::vector<TState>& states,
                     TDevice* TState::*device, std::unordered_map<const TDevice*, std::size_t>& records) {
  if (written.empty()) return true;
  if (records.empty())
    for (std::size_t k = 0; k < states.size(); ++k) records.emplace(states[k].*device, k);
  for (const TDevice* d : written) {
    const auto it = records.find(d);
    if (it == records.end() || !Held(states[it->second])) return false;
  }
  return true;
}

}  // namespace

// =======================================================================================
// Construction

TSystemState::TSystemState(TPowerSystem& ownerCase, bool keepMWTransactions)
    : case_(ownerCase), keepMWTransactions_(keepMWTransactions) {
  minVoltSLoad_ = TTesSolutionOptions::getMinVoltSLoad();
  minVoltILoad_ = TTesSolutionOptions::getMinVoltILoad();
  // (Every record array is sized first and its records made once in place, each then
  // given its element.)
  auto visitBus = [this](TBus* bus, TBusState& s) {
    s.Bus = bus;
    for (TBusLoad* load : bus->Loads()) {
      TLoadState& l = loads_.emplace_back();
      l.Load = load;
      l.Bus = bus;
    }
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      TSwitchedShuntState& w = shunts_.emplace_back();
      w.Shunt = shunt;
      w.Bus = bus;
    }
  };
  // The branches are taken from the case's array of its list: its size is known at once, and
  // each branch is named without reading the one before it.
  const std::vector<TTRLine*>& branches = case_.BranchesInListOrder();
  // The load and shunt records are sized by a count first, so that each is made once in
  // place rather than moved at every growth of its array.
  std::size_t loadCount = 0;
  std::size_t shuntCount = 0;
  for (const std::vector<TBus*>* table : {&case_.Buses(), &case_.RemovedBuses()})
    for (const TBus* bus : *table) {
      loadCount += bus->Loads().size();
      shuntCount += bus->SwitchedShunts().size();
    }
  loads_.reserve(loadCount);
  shunts_.reserve(shuntCount);
  const std::vector<TBus*>& buses = case_.Buses();
  const std::vector<TBus*>& removedBuses = case_.RemovedBuses();
  const std::vector<TGen*>& gens = case_.Gens();
  buses_.resize(buses.size());
  removedBuses_.resize(removedBuses.size());
  for (std::size_t k = 0; k < buses.size(); ++k) visitBus(buses[k], buses_[k]);
  for (std::size_t k = 0; k < removedBuses.size(); ++k) visitBus(removedBuses[k], removedBuses_[k]);
  gens_.resize(gens.size());
  for (std::size_t k = 0; k < gens.size(); ++k) gens_[k].Gen = gens[k];
  lines_.resize(branches.size());
  for (std::size_t k = 0; k < lines_.size(); ++k) lines_[k].Branch = branches[k];
  for (TTRLine* b = case_.FirstRemovedBranch(1); b; b = b->NextBranch()) {
    removedLines_.push_back({});
    removedLines_.back().Branch = b;
  }
  for (TArea* area : case_.Areas()) {
    areas_.push_back({});
    areas_.back().Area = area;
  }
  for (int k = 0; k < case_.SuperAreaCount(); ++k) {
    superAreas_.push_back({});
    superAreas_.back().SuperArea = case_.GetSuperArea(k);
  }
  for (TDCLine* line : case_.DCLines()) {
    dcLines_.push_back({});
    dcLines_.back().Line = line;
  }
  for (int k = 0; k < case_.MTDCCount(); ++k) {
    TMultiTerminalDC* record = case_.MTDCRecords().GetItem(k);
    if (!record) continue;
    TMultiTerminalDCState state;
    state.Record = record;
    for (int c = 0; c < record->Converters().Count(); ++c) {
      state.Converters.push_back({});
      state.Converters.back().Converter = record->Converters().GetItem(c);
    }
    mtdc_.push_back(std::move(state));
  }
  for (int k = 0; k < case_.LimitSetCount(); ++k) {
    limitSets_.push_back({});
    limitSets_.back().Set = case_.GetLimitSetByIndex(k);
  }
  for (TArea* area : case_.Areas())
    for (TStudyTrans* t : area->StudyTransactions())
      studyTrans_.push_back({t, t->GetEnabled() ? t->GetScheduledMW() : 0.0, t->GetEnabled()});
}

TSystemState::~TSystemState() = default;

// =======================================================================================
// Capture

void TSystemState::CaptureBus(TBusState& s) {
  const TBus* bus = s.Bus;
  s.IslandSignature = IslandSignature(bus);
  s.VoltPU = bus->GetVoltPU();
  s.Angle = bus->GetAngleRad();
  s.MarginalCosts = -1;
  if (bus->HoldsAnalysisValues()) {
    s.MarginalCosts = static_cast<std::int32_t>(marginalCosts_.size());
    marginalCosts_.push_back({bus->GetMCMW(), bus->GetMCMvar(), bus->GetMCVolt()});
  }
  s.BusType = bus->GetBusType();
  s.Status = bus->GetBusStatus();
  s.Flags = bus->GetFlags1();
  s.RegSlave = bus->GetRegSlave();
}

void TSystemState::Capture(bool refreshFirst, bool useConsolidatedSettings) {
  restoreSerial_ = gLastRestoreSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  refilledYBus_ = 0;
  groupsBuilt_ = false;
  formedIslands_.Clear();
  if (refreshFirst) case_.UpdateLossFractions();
  minVoltSLoad_ = TTesSolutionOptions::getMinVoltSLoad();
  minVoltILoad_ = TTesSolutionOptions::getMinVoltILoad();
  marginalCosts_.clear();
  for (TBusState& s : buses_) CaptureBus(s);
  for (TBusState& s : removedBuses_) CaptureBus(s);
  rectPartsTaken_ = false;
  const bool consolidated = case_.GetConsolidationState() != 0;
  for (TSwitchedShuntState& s : shunts_) {
    if (!Held(s)) continue;
    const TSwitchedSHunt* shunt = s.Shunt;
    // Consolidation leaves the shunts' modes alone, so the present mode is the one the
    // shunt had before it.
    s.ControlMode = shunt->GetControlMode();
    s.Status = shunt->GetStatusByte();
    // (Into the list the state already holds, which a capture made again reuses.)
    const std::span<const TSwitchedShuntBlock> blocks = shunt->Blocks();
    s.Blocks.assign(blocks.begin(), blocks.end());
    s.VHigh = shunt->GetVHigh();
    s.VLow = shunt->GetVLow();
    s.ContinuousMin = shunt->GetContinuousMin();
    s.ContinuousMax = shunt->GetContinuousMax();
    s.Desired = {shunt->GetDesiredValue(0), shunt->GetDesiredValue(1)};
    s.UseContinuous = shunt->GetUseContinuousElement();
    s.InnerPFLoop = shunt->GetInnerPFLoop();
    s.FullCapacitySwitch = shunt->GetFullCapacitySwitch();
    s.UseVdesiredHigh = shunt->GetUseVdesiredHigh();
    s.Regulates = shunt->GetRegulates();
    s.Wind = shunt->GetWind();
    s.NominalMvar = shunt->GetNominalMvar();
    s.NominalMW = shunt->GetNominalMW();
  }
  for (TLoadState& s : loads_) {
    if (!Held(s)) continue;
    const TBusLoad* load = s.Load;
    s.Status = load->GetLoadStatus();
    for (int k = 0; k < 6; ++k) s.Parts[static_cast<std::size_t>(k)] = load->GetPart(k);
    s.MWScale = load->GetOwnMWScale();
    s.MvarScale = load->GetOwnMvarScale();
    s.AGC = load->GetAGC();
    s.MWMax = load->GetMWMax();
    s.MWMin = load->GetMWMin();
    s.ThrownOver = load->IsThrownOver();
  }
  for (TGenState& s : gens_) {
    const TGen* gen = s.Gen;
    s.Status = gen->GetGenStatus();
    s.MW = gen->GetGenMW();
    s.Mvar = gen->GetMvar();
    s.MWMax = gen->GetMWMax();
    s.MWMin = gen->GetMWMin();
    s.VoltSet = gen->GetVoltSetpoint();
    s.AGC = gen->GetAGC();
    s.AVR = gen->GetAVR();
    s.SecondAVR = gen->GetSecondAVR();
    s.MvarMax = gen->GetMvarMax();
    s.MvarMin = gen->GetMvarMin();
    s.Curve.clear();
    s.HasCurve = false;
    if (const TGenVarLimList* curve = gen->GetCapabilityCurve(); curve && curve->Count() > 0) {
      s.HasCurve = true;
      for (int k = 0; k < curve->Count(); ++k) {
        const TGenVarLim* p = curve->GetItem(k);
        s.Curve.push_back({p->GetMW(), p->GetMvarMax(), p->GetMvarMin()});
      }
    }
    s.UseCapCurve = gen->GetUseCapCurve();
    s.ParFac = gen->GetParFac(0);
    s.LDCX = gen->GetLDCX();
    s.LDCUse = gen->GetLDCUse();
    s.RegBus = gen->GetRegBus();
    if (useConsolidatedSettings && consolidated) {
      if (TBus* original = case_.PreConsolidationRegBus(gen)) s.RegBus = original;
    }
    s.LossSensitivity = gen->GetLossSensitivity();
  }
  lineFlows_.clear();
  lineXFs_.clear();
  // When any branch of the case's list holds a flow (a flow of -0 too, so that a restore
  // writes it back as it was), every branch of the list has its flows, at its own place, and
  // a restore writes them back by index; when none does (a case just read), none is kept.
  const bool flowsHeld = std::any_of(lines_.begin(), lines_.end(), [](const TLineState& s) {
    const std::array<double, 4>& flows = s.Branch->StoredFlowsValue();
    return std::any_of(flows.begin(), flows.end(),
                       [](double f) { return std::bit_cast<std::uint64_t>(f) != 0; });
  });
  if (flowsHeld) lineFlows_.reserve(lines_.size());
  auto captureLine = [this, flowsHeld](TLineState& s, bool full) {
    const TTRLine* b = s.Branch;
    s.Status = b->GetStatusByte();
    s.Tap = static_cast<float>(b->GetTap());
    s.Phase = static_cast<float>(b->GetPhase());
    s.Flows = kNoRecord;
    if (full && flowsHeld) {
      s.Flows = static_cast<std::uint32_t>(lineFlows_.size());
      lineFlows_.push_back(b->StoredFlowsValue());
    }
    s.NotBypassed = b->GetNotBypassed();
    s.StateFlags = b->GetStateFlags();
    s.X = static_cast<float>(b->GetX());
    s.EnteredX = static_cast<float>(b->GetEnteredX());
    const TXFormer* xf = b->XFData();
    s.XF = kNoRecord;
    if (xf) {
      TXFState x;
      x.XFAuto = xf->GetAutoControl();
      x.RegMin = xf->GetRegMin();
      x.RegMax = xf->GetRegMax();
      x.XLDC = xf->GetXLDC();
      x.UseLDC = xf->GetUseLDC();
      if (full) {
        x.RLDC = xf->GetRLDC();
        x.RegTargetType = xf->GetRegTargetType();
      }
      s.XF = static_cast<std::uint32_t>(lineXFs_.size());
      lineXFs_.push_back(x);
    }
  };
  for (TLineState& s : lines_) captureLine(s, true);
  for (TLineState& s : removedLines_) captureLine(s, false);
  for (TAreaState& s : areas_) {
    s.UnspecifiedInterchange = s.Area->GetUnspecifiedInterchange();
    s.AGCTolerance = s.Area->GetAGCTolerance();
    s.MWTransactionSchedule = s.Area->GetMWTransactionSchedule();
    s.AGCStatus = s.Area->GetAGCStatus();
    s.LossRatio = s.Area->GetLossRatio();
  }
  for (TSuperAreaState& s : superAreas_) {
    s.AGCStatus = s.SuperArea->GetAGCStatus();
    s.AGCTolerance = s.SuperArea->GetAGCTolerance();
    s.LossRatio = s.SuperArea->GetLossRatio();
  }
  for (TDCLineState& s : dcLines_) {
    const TDCLine* line = s.Line;
    s.Mode = line->GetMode();
    s.SignedSetpoint = line->GetSignedSetpoint();
    s.SetpointMag = static_cast<float>(line->GetSetpointMag());
    s.SetpointAtRectifier = line->GetSetpointAtRectifier();
    s.ScheduledVoltage = line->GetScheduledVoltage();
    s.Resistance = line->GetResistance();
    s.CompoundingResistance = line->GetCompoundingResistance();
    s.Taps = {line->GetTap(0), line->GetTap(1)};
    s.Alpha = line->GetAlpha();
    s.Gamma = line->GetGamma();
    s.Status = line->GetStatusByte();
    s.Flows = line->GetFlows();
  }
  for (TMultiTerminalDCState& s : mtdc_) {
    s.ControlBusNumber = s.Record->GetControlBusNumber(false);
    s.Mode = s.Record->GetMode();
    s.Status = s.Record->GetStatusValue();
    for (TMTDCConverterState& c : s.Converters) {
      c.Setpoint = c.Converter->GetSetpoint(true);
      c.WorkingSetpoint = c.Converter->GetSetpoint(false);
      c.AngleMax = c.Converter->GetAngleMax();
      c.AngleMin = c.Converter->GetAngleMin();
      c.Tap = c.Converter->GetTap();
      c.Status = c.Converter->GetStatusValue();
      c.P = c.Converter->GetP();
      c.Q = c.Converter->GetQ();
    }
  }
  for (TLimitSetState& s : limitSets_) {
    s.LineRateSet = {s.Set->GetLineRateSet(0), s.Set->GetLineRateSet(1)};
    s.InterfaceRateSet = {s.Set->GetInterfaceRateSet(0), s.Set->GetInterfaceRateSet(1)};
    s.BusLowRateSet = s.Set->GetBusLowRateSet();
    s.BusHighRateSet = s.Set->GetBusHighRateSet();
    s.CtgBusLowRateSet = s.Set->GetCtgBusLowRateSet();
    s.CtgBusHighRateSet = s.Set->GetCtgBusHighRateSet();
  }
  CaptureSolutionOptionTexts(optionFields_, optionTexts_);
  for (TStudyTransState& s : studyTrans_) {
    s.ScheduledMW = s.Transaction->GetStoredMW();
    s.Enabled = s.Transaction->GetEnabled();
  }
  if (keepMWTransactions_) {
    mwTransactions_.clear();
    for (const auto& t : case_.MWTransactions()) {
      auto copy = std::make_unique<TMWTransaction>(&case_, t->GetFirstArea(), t->GetSecondArea(),
                                                   t->GetMW());
      copy->Assign(*t);
      mwTransactions_.push_back(std::move(copy));
    }
  }
  for (TIsland* island = case_.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized) island->SaveLossFraction();
  captured_ = true;
}

// =======================================================================================
// Restore

void TSystemState::TakeRectParts() {
  if (rectPartsTaken_) return;
  rectParts_.clear();
  rectParts_.reserve(buses_.size() + removedBuses_.size());
  for (auto* chain : {&buses_, &removedBuses_})
    for (const TBusState& s : *chain) rectParts_.push_back({s.VoltPU * std::cos(s.Angle), s.VoltPU * std::sin(s.Angle)});
  rectPartsTaken_ = true;
}

void TSystemState::RestoreBus(const TBusState& s, const std::array<double, 2>& parts, bool consolidatedChain,
                              bool& islandsChanged) const {
  TBus* bus = s.Bus;
  if (!islandsChanged) {
    const TIsland* island = bus->GetIsland();
    if (island) {
      const std::int32_t key = island->IslandKey + 1;
      islandsChanged = !(s.IslandSignature == key || s.IslandSignature == -key) ||
                       (s.IslandSignature > 0) != island->Energized;
    } else {
      islandsChanged = consolidatedChain ? s.IslandSignature == 0 : s.IslandSignature != 0;
    }
  }
  // (What SetVoltPolar(VoltPU, Angle) leaves on the bus.)
  bus->SetHeldVoltage({parts[0], parts[1], s.VoltPU, s.Angle, false});
  // (Only an analysis that prices the buses moves their marginal costs: most restores find
  // them as captured.)
  double mw = 0, mvar = 0, volt = 0;
  if (s.MarginalCosts >= 0) {
    const std::array<double, 3>& costs = marginalCosts_[static_cast<std::size_t>(s.MarginalCosts)];
    mw = costs[0];
    mvar = costs[1];
    volt = costs[2];
  }
  if (bus->GetMCMW() != mw || bus->GetMCMvar() != mvar || bus->GetMCVolt() != volt)
    bus->SetMarginalCosts(mw, mvar, volt);
  bus->SetBusType(s.BusType);
  bus->SetBusStatus(s.Status);
  bus->SetRegSlave(s.RegSlave);
  if (s.RegSlave) NoteRegulatedBus(case_, bus);
  bus->SetFlags1(s.Flags);
  if (!consolidatedChain) bus->SetFrequencyDeviation(0);
}

bool TSystemState::OnlyMarkedBranchesWritten() const {
  return case_.RestoreMarksOwner() == restoreSerial_ && !case_.EveryObjectWritten() &&
         case_.GetConsolidationState() == 0 && removedLines_.empty() && !case_.FirstRemovedBranch(1);
}

void TSystemState::RestoreLines(bool statusesOnly, bool markedOnly) {
  static constexpr std::array<double, 4> kNoFlows{};
  auto restore = [this, statusesOnly](const TLineState& s, bool full) {
    TTRLine* b = s.Branch;
    if (!statusesOnly) b->ClearRestoreMark();
    if (b->GetStatusByte() != s.Status) {
      b->SetStatus(s.Status);
      JournalStatusChange(*b);
    }
    if (statusesOnly) return;
    b->SetTap(s.Tap);
    b->SetPhase(s.Phase);
    if (full) b->PutStoredFlows(s.Flows == kNoRecord ? kNoFlows : lineFlows_[s.Flows]);
    if (TXFormer* xf = b->XFData(); xf && s.XF != kNoRecord) {
      const TXFState& x = lineXFs_[s.XF];
      xf->SetReversalCount(0);
      xf->SetXFAuto(x.XFAuto);
      xf->SetRegMin(x.RegMin);
      xf->SetRegMax(x.RegMax);
      xf->SetXLDC(AtLeastLDC(x.XLDC));
      xf->SetUseLDC(x.UseLDC);
      if (full) {
        xf->SetRLDC(x.RLDC);
        xf->SetRegTargetType(x.RegTargetType);
      }
    }
    b->SetNotBypassed(s.NotBypassed);
    b->SetStateFlags(s.StateFlags);
    if (b->IsSeriesCap()) {
      b->SetX(s.X);
      b->SetEnteredX(s.EnteredX);
    }
  };
  // Each branch would wait on its own lines, one branch after another: the walk asks for those
  // it writes a few records on (hints only).
  auto walk = [&restore](const std::vector<TLineState>& states, bool full) {
    for (std::size_t k = 0; k < states.size(); ++k) {
      if (k + TTRLine::kPrefetchXFDataAhead < states.size())
        states[k + TTRLine::kPrefetchXFDataAhead].Branch->PrefetchRestoredState();
      restore(states[k], full);
    }
  };
  if (statusesOnly || !markedOnly) {
    walk(lines_, true);
    walk(removedLines_, false);
    if (!statusesOnly) case_.ClearWrittenBranches();
    return;
  }
  // Every solution writes every branch's flows: those go back by index; the rest only on the
  // branches written since the last restore (the case's list; one added since keeps its
  // values).
  if (lineBranches_.empty()) {
    lineBranches_.reserve(lines_.size());
    for (const TLineState& s : lines_) lineBranches_.push_back(s.Branch);
  }
  if (lineFlows_.empty())
    for (TTRLine* b : lineBranches_) b->PutStoredFlows(kNoFlows);
  else
    for (std::size_t k = 0; k < lineBranches_.size(); ++k) lineBranches_[k]->PutStoredFlows(lineFlows_[k]);
  if (lineRecords_.empty())
    for (std::size_t k = 0; k < lines_.size(); ++k) lineRecords_.emplace(lines_[k].Branch, k);
  for (TTRLine* b : case_.WrittenBranches()) {
    if (const auto it = lineRecords_.find(b); it != lineRecords_.end()) restore(lines_[it->second], true);
    b->ClearRestoreMark();
  }
  case_.ClearWrittenBranches();
}

// After the generators: loads and online AGC units take their present MW as reference, a
// bus with generators and type 0 becomes a generator bus, and each bus keeps at most one
// closed regulating switched shunt (the first).
void TSystemState::ApplyReferenceValues(bool markedOnly, bool shuntsMarkedOnly) const {
  const bool dc = TPowerSystem::UseDCApprox();
  if (markedOnly) {
    for (TBusLoad* load : case_.WrittenLoads()) load->SetReferenceMW(static_cast<float>(load->GetMW(dc)));
  }
  // The first closed regulating shunt of the bus keeps its mode, every later one becomes
  // Fixed. Applied again to a bus that kept it, it changes nothing; on a bus where only some
  // shunts were put back to their records it gives what it gives on all the records, since
  // the first closed regulating shunt of the records is never made Fixed.
  auto oneRegulatingShunt = [](const TBus* bus) {
    bool regulating = false;
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      if (shunt->GetStatusByte() != 1) continue;
      const std::uint8_t mode = shunt->GetControlMode();
      if (mode != KySSModeDiscrete && mode != KySSModeContinuous) continue;
      if (regulating) shunt->SetControlMode(KySSModeFixed, false);
      regulating = true;
    }
  };
  if (shuntsMarkedOnly)
    for (const TSwitchedSHunt* shunt : case_.WrittenShunts()) oneRegulatingShunt(shunts_[shuntRecords_.at(shunt)].Bus);
  for (TBus* bus : case_.Buses()) {
    if (!markedOnly)
      for (TBusLoad* load : bus->Loads()) {
        load->SetReferenceMW(static_cast<float>(load->GetMW(dc)));
        load->ClearRestoreMark();
      }
    for (TGen* gen : bus->Generators())
      if (gen->IsOnline(false) && gen->GetAGC()) gen->SetReferenceMW(gen->GetGenMW());
    if (!bus->Generators().empty() && bus->GetBusType() == KyBusTypeLoad)
      bus->SetBusType(KyBusTypeGenerator);
    if (shuntsMarkedOnly) continue;
    oneRegulatingShunt(bus);
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunt->ClearRestoreMark();
  }
  if (!shuntsMarkedOnly)
    for (TBus* bus : case_.RemovedBuses())
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunt->ClearRestoreMark();
}

void TSystemState::RestoreShunt(const TSwitchedShuntState& s) const {
  TSwitchedSHunt* shunt = s.Shunt;
  shunt->SetStatus(s.Status);
  shunt->SetControlMode(s.ControlMode, false);
  shunt->SetBlocks(s.Blocks);
  shunt->SetVHigh(s.VHigh);
  shunt->SetVLow(s.VLow);
  shunt->SetContinuousRange(s.ContinuousMin, s.ContinuousMax);
  shunt->SetDesiredValue(0, s.Desired[0]);
  shunt->SetDesiredValue(1, s.Desired[1]);
  shunt->SetUseContinuousElement(s.UseContinuous);
  shunt->SetInnerPFLoop(s.InnerPFLoop);
  shunt->SetFullCapacitySwitch(s.FullCapacitySwitch);
  shunt->SetUseVdesiredHigh(s.UseVdesiredHigh);
  shunt->SetRegulates(s.Regulates);
  shunt->SetWind(s.Wind);
  shunt->SetNominalMvar(s.NominalMvar);
  shunt->SetNominalMW(s.NominalMW);
  // What the last solution left on the shunt starts afresh.
  shunt->SetOscillationCount(0);
  shunt->SetAtHighLimit(false);
  shunt->SetAtLowLimit(false);
}

bool TSystemState::OnlyMarkedShuntsWritten() {
  // As for the loads: a shunt added, deleted or moved changed a chain, which marks every one.
  return MarksCountFromLastRestore() &&
         EachWrittenHeld(case_.WrittenShunts(), shunts_, &TSwitchedShuntState::Shunt, shuntRecords_);
}

void TSystemState::RestoreLoad(const TLoadState& s) const {
  TBusLoad* load = s.Load;
  load->SetStatus(s.Status);
  for (int k = 0; k < 6; ++k) load->SetPart(k, s.Parts[static_cast<std::size_t>(k)]);
  load->SetOwnMWScale(s.MWScale);
  load->SetOwnMvarScale(s.MvarScale);
  load->SetAGC(s.AGC);
  load->SetMWMax(s.MWMax);
  load->SetMWMin(s.MWMin);
  load->ClearRestoreMark();
}

bool TSystemState::MarksCountFromLastRestore() const {
  // The marks count from this capture's last restore, on a case whose buses are all its own
  // (no consolidation moved devices between chains).
  return case_.RestoreMarksOwner() == restoreSerial_ && !case_.EveryObjectWritten() &&
         case_.GetConsolidationState() == 0 && case_.RemovedBuses().empty();
}

bool TSystemState::OnlyMarkedLoadsWritten() {
  return MarksCountFromLastRestore() &&
         EachWrittenHeld(case_.WrittenLoads(), loads_, &TLoadState::Load, loadRecords_);
}

std::vector<double> TSystemState::LoadMWInputs() const {
  std::vector<double> inputs{TTesSolutionOptions::getMinVoltSLoad(), TTesSolutionOptions::getMinVoltILoad(),
                             TTesSimulationOptions::getCaseLoadMult()};
  inputs.reserve(inputs.size() + case_.Areas().size() + case_.Zones().size());
  for (const TArea* area : case_.Areas()) inputs.push_back(area->GetSchedValue(0));
  for (const TZone* zone : case_.Zones()) inputs.push_back(zone->GetSchedValue(0));
  return inputs;
}

void TSystemState::RestoreStudyTransactions() {
  // Sides without a record were made after the snapshot: each goes with its mirror.
  std::vector<std::tuple<TArea*, std::string, TArea*>> added;
  for (TArea* area : case_.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) {
      if (const TStudyTransState* s = FindStudyTransState(t)) {
        t->SetScheduledMW(s->ScheduledMW);
        t->SetEnabled(s->Enabled);
      } else {
        added.emplace_back(area, t->GetID(), t->GetImportingArea() == area ? t->GetExportingArea()
                                                                          : t->GetImportingArea());
      }
    }
  for (auto& [area, id, other] : added) {
    if (!other) continue;
    area->DeleteStudyTransaction(id, other);
  }
  // The records of deleted sides must not be found again.
  std::unordered_set<const TStudyTrans*> present;
  for (TArea* area : case_.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) present.insert(t);
  std::erase_if(studyTrans_, [&present](const TStudyTransState& s) {
    return present.find(s.Transaction) == present.end();
  });
}

void TSystemState::RestoreMWTransactions() {
  case_.FreeTransactions();
  // The copies are newest first; adding puts each at the head, so add the oldest first.
  for (auto it = mwTransactions_.rbegin(); it != mwTransactions_.rend(); ++it) {
    auto copy = std::make_unique<TMWTransaction>(&case_, (*it)->GetFirstArea(),
                                                 (*it)->GetSecondArea(), (*it)->GetMW());
    copy->Assign(**it);
    case_.AddMWTransaction(std::move(copy));
  }
}

void TSystemState::Restore(bool restoreContingencyOptions, bool rebuildJacobian,
                           bool refreshGroupsAfter) {
  RestoreImpl(restoreContingencyOptions, rebuildJacobian, refreshGroupsAfter, true);
}

void TSystemState::RestoreForContingency() { RestoreImpl(false, false, false, false); }

void TSystemState::RestoreImpl(bool restoreContingencyOptions, bool rebuildJacobian,
                               bool refreshGroupsAfter, bool withOptions) {
  // A snapshot never captured holds no values: writing its empty records would put zeros
  // into the case.
  if (!captured_) return;
  if (restoreContingencyOptions) case_.CTGSet().RestoreOverriddenOptions();
  if (withOptions) {
    std::string ignored;
    TTesSolutionOptions::setMinVoltSLoad(minVoltSLoad_, ignored);
    TTesSolutionOptions::setMinVoltILoad(minVoltILoad_, ignored);
  }

  // While the case's marks name every load written since this capture's last restore, only
  // those are put back (a load changes only by its own writers, which mark it, or by a
  // change of its chain, which marks every load). The restore's own writes mark nothing.
  const bool markedLoadsOnly = OnlyMarkedLoadsWritten();
  // The branches likewise (their flows aside, which every solution writes).
  const bool markedBranchesOnly = OnlyMarkedBranchesWritten();
  // The switched shunts likewise.
  const bool markedShuntsOnly = OnlyMarkedShuntsWritten();
  case_.PauseRestoreMarks(true);

  // Loads thrown over to another bus since the capture go back to their own buses (only
  // live loads are looked at: a recorded one may have been freed).
  // (The sets of recorded loads are made only when a load asks for them: thrown-over and
  // analysis-added loads are rare.)
  std::unordered_set<const TBusLoad*> recordedLoads;
  bool recordedMade = false;
  auto recorded = [&](const TBusLoad* load, bool thrownOverToo) {
    if (!recordedMade) {
      recordedLoads.clear();
      for (const TLoadState& s : loads_)
        if (thrownOverToo || !s.ThrownOver) recordedLoads.insert(s.Load);
      recordedMade = true;
    }
    return recordedLoads.count(load) != 0;
  };
  auto returnThrownOver = [&recorded](const std::vector<TBus*>& buses) {
    std::vector<TBusLoad*> thrown;
    for (TBus* bus : buses)
      for (TBusLoad* load : bus->Loads())
        if (load->IsThrownOver() && recorded(load, false)) thrown.push_back(load);
    for (TBusLoad* load : thrown) load->ReturnFromThrowOver();
  };
  if (!markedLoadsOnly && TBusLoad::AnyEverThrownOver()) {
    returnThrownOver(case_.Buses());
    returnThrownOver(case_.RemovedBuses());
  }

  // Buses; then the loads an analysis added that the snapshot does not hold.
  recordedMade = false;
  bool islandsChanged = false;
  // (Adding a load changes its bus's chain: with only marked loads written none was added.)
  const bool anyAdded = !markedLoadsOnly && TBusLoad::AnyEverAddedByAnalysis();
  auto restoreChain = [&](const std::vector<TBusState>& chain, std::size_t partsFrom, bool consolidatedChain) {
    for (std::size_t k = 0; k < chain.size(); ++k) {
      const TBusState& s = chain[k];
      RestoreBus(s, rectParts_[partsFrom + k], consolidatedChain, islandsChanged);
      if (!anyAdded) continue;
      std::vector<TBusLoad*> added;
      for (TBusLoad* load : s.Bus->Loads())
        if (load->GetAddedByAnalysis() && !recorded(load, true)) added.push_back(load);
      for (TBusLoad* load : added) s.Bus->DeleteLoad(load);
    }
  };
  TakeRectParts();
  restoreChain(buses_, 0, false);
  restoreChain(removedBuses_, buses_.size(), true);

  if (markedShuntsOnly) {
    for (TSwitchedSHunt* shunt : case_.WrittenShunts()) {
      RestoreShunt(shunts_[shuntRecords_.at(shunt)]);
      shunt->ClearRestoreMark();
    }
  } else {
    for (const TSwitchedShuntState& s : shunts_)
      if (Held(s)) RestoreShunt(s);
  }
  if (markedLoadsOnly) {
    for (const TBusLoad* load : case_.WrittenLoads()) RestoreLoad(loads_[loadRecords_.at(load)]);
  } else {
    for (const TLoadState& s : loads_)
      if (Held(s)) RestoreLoad(s);
  }
  const bool consolidated = case_.GetConsolidationState() != 0;
  for (const TGenState& s : gens_) {
    TGen* gen = s.Gen;
    gen->SetMvarMax(s.MvarMax);
    gen->SetMvarMin(s.MvarMin);
    gen->ClearCapabilityCurve();
    for (const TCurvePoint& p : s.Curve) gen->AddCapabilityPoint(p.MvarMax, p.MvarMin, p.MW);
    gen->SetUseCapCurve(s.UseCapCurve);
    gen->SetParFac(0, s.ParFac);
    gen->SetStatus(s.Status);
    gen->SetMW(s.MW);
    gen->SetMWMax(s.MWMax);
    gen->SetMWMin(s.MWMin);
    gen->SetMvar(s.Mvar);
    // SetMW re-derived the reactive limits from the curve at the restored MW.
    gen->SetVoltSetpoint(s.VoltSet);
    gen->SetAGC(s.AGC);
    gen->SetAVR(s.AVR);
    gen->SetSecondAVR(s.SecondAVR);
    // What the last solution left on the unit starts afresh.
    gen->SetAtVarLimit(false);
    gen->SetVarLimitOscillationCount(0);
    gen->SetLDCX(AtLeastLDC(s.LDCX));
    gen->SetLDCUse(s.LDCUse);
    TBus* regBus = s.RegBus;
    if (regBus && consolidated) regBus = regBus->GetRepresentativeBus();
    if (gen->GetRegBus() != regBus) gen->SetRegBus(regBus);
    gen->SetLossSensitivity(s.LossSensitivity);
    // The unit's place at a reactive limit follows from the output and voltages just put
    // back, so the restored case holds the limits of the solution it was captured from,
    // whatever the solutions since then left on the unit.
    if (gen->GetBus() && gen->GetBus()->GetBusType() != KyBusTypeSlack) gen->CheckVarLimit();
  }
  // A load's reference MW follows from its own values, its bus's voltage and status (all as
  // at the last restore for a load not written since) and the inputs LoadMWInputs lists.
  std::vector<double> loadMWInputs = LoadMWInputs();
  ApplyReferenceValues(markedLoadsOnly && !TPowerSystem::UseDCApprox() && loadMWInputs == loadMWInputs_,
                       markedShuntsOnly);
  loadMWInputs_ = std::move(loadMWInputs);
  case_.ResetRestoreMarks(restoreSerial_);
  case_.PauseRestoreMarks(false);
  // Groups, DC records and limit sets the case deleted since the capture are skipped.
  const std::unordered_set<const void*> present = PresentGroupsAndRecords();
  auto held = [&present](const void* p) { return present.find(p) != present.end(); };
  for (const TAreaState& s : areas_) {
    if (!held(s.Area)) continue;
    s.Area->SetUnspecifiedInterchange(s.UnspecifiedInterchange);
    s.Area->SetAGCTolerance(s.AGCTolerance);
    s.Area->SetMWTransactionSchedule(s.MWTransactionSchedule);
    s.Area->SetAGCStatus(s.AGCStatus);
    s.Area->SetLossRatio(s.LossRatio);
  }
  for (const TSuperAreaState& s : superAreas_) {
    if (!held(s.SuperArea)) continue;
    s.SuperArea->SetAGCStatus(s.AGCStatus);
    s.SuperArea->SetAGCTolerance(s.AGCTolerance);
    s.SuperArea->SetLossRatio(s.LossRatio);
  }
  for (const TDCLineState& s : dcLines_) {
    if (!held(s.Line)) continue;
    TDCLine* line = s.Line;
    line->SetMode(s.Mode);
    line->SetSetpointMag(s.SetpointMag);
    line->SetSetpointAtRectifier(s.SetpointAtRectifier);
    line->SetScheduledVoltage(s.ScheduledVoltage);
    line->SetResistance(s.Resistance);
    line->SetCompoundingResistance(s.CompoundingResistance);
    line->SetTap(0, s.Taps[0]);
    line->SetTap(1, s.Taps[1]);
    line->SetAlpha(s.Alpha);
    line->SetGamma(s.Gamma);
    line->SetStatus(s.Status);
    line->SetFlows(s.Flows);
  }
  for (const TMultiTerminalDCState& s : mtdc_) {
    if (!held(s.Record)) continue;
    s.Record->SetControlBusNumber(s.ControlBusNumber);
    s.Record->SetModeValue(s.Mode);
    s.Record->SetStatusValue(s.Status);
    for (const TMTDCConverterState& c : s.Converters) {
      c.Converter->SetSetpoint(c.Setpoint);
      c.Converter->SetWorkingSetpoint(c.WorkingSetpoint);
      c.Converter->SetAngleMax(c.AngleMax);
      c.Converter->SetAngleMin(c.AngleMin);
      c.Converter->SetTap(c.Tap);
      c.Converter->SetStatusValue(c.Status);
      c.Converter->SetPQ(c.P, c.Q);
      // A converter whose setpoint draws power from the AC side is a rectifier.
      if (c.Setpoint > 0) c.Converter->SetType(KyMTDCRectifier);
      else if (c.Setpoint < 0) c.Converter->SetType(KyMTDCInverter);
    }
  }
  for (const TLimitSetState& s : limitSets_) {
    if (!held(s.Set)) continue;
    s.Set->SetLineRateSet(0, s.LineRateSet[0]);
    s.Set->SetLineRateSet(1, s.LineRateSet[1]);
    s.Set->SetInterfaceRateSet(0, s.InterfaceRateSet[0]);
    s.Set->SetInterfaceRateSet(1, s.InterfaceRateSet[1]);
    s.Set->SetBusRateSets(s.BusLowRateSet, s.BusHighRateSet);
    s.Set->SetCtgBusRateSets(s.CtgBusLowRateSet, s.CtgBusHighRateSet);
  }
  if (withOptions) RestoreSolutionOptions();
  // (The restore's own writes mark no branch.)
  case_.PauseRestoreMarks(true);
  RestoreLines(false, markedBranchesOnly);
  case_.PauseRestoreMarks(false);

  if (const TBusJacobianMatrix* jac = case_.GetJacobian(); jac && (jac->Factored() || jac->FactorPending()))
    case_.Jacobian().SetState(false, false, 0);
  if (TYBus* y = case_.GetYBus()) {
    if (y->Serial() == refilledYBus_ && y->FillCount() == refilledAtFill_)
      y->RefillWrittenRows(case_);
    else
      y->Refill(case_);
    refilledYBus_ = y->Serial();
    refilledAtFill_ = y->FillCount();
  }
  RestoreStudyTransactions();
  if (keepMWTransactions_) RestoreMWTransactions();
  // The zero-impedance groups and the node ranks follow from the state just put back: when this
  // snapshot's last restore built them, nothing has built or cleared them since and no
  // zero-impedance branch has another status, they are this state's already.
  const bool groupsHeld = groupsBuilt_ && groupsBuiltAt_ == case_.ZBRGroupChanges() &&
                          groupsSBase_ == GetSBase() && case_.ZBRStatusUnchanged();
  case_.BuildRemoteRegulation(false, !groupsHeld);
  groupsBuilt_ = true;
  groupsBuiltAt_ = case_.ZBRGroupChanges();
  groupsSBase_ = GetSBase();
  // The islands formed at an earlier restore serve while no device chain and no area or zone
  // assignment changed since (each restore between found only marked loads written).
  if (!markedLoadsOnly) formedIslands_.LoadsHeld = false;
  if (islandsChanged) case_.DetermineIslands(true, true, &formedIslands_);
  for (TIsland* island = case_.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized) island->RestoreLossFraction();
  if (refreshGroupsAfter) case_.UpdateLossFractions();
  if (rebuildJacobian && !TPowerSystem::UseDCApprox()) case_.RefreshJacobian();
}

std::unordered_set<const void*> TSystemState::PresentGroupsAndRecords() const {
  std::unordered_set<const void*> present;
  for (const TArea* area : case_.Areas()) present.insert(area);
  for (int k = 0; k < case_.SuperAreaCount(); ++k) present.insert(case_.GetSuperArea(k));
  for (const TDCLine* line : case_.DCLines()) present.insert(line);
  for (int k = 0; k < case_.MTDCCount(); ++k) present.insert(case_.MTDCRecords().GetItem(k));
  for (int k = 0; k < case_.LimitSetCount(); ++k) present.insert(case_.GetLimitSetByIndex(k));
  return present;
}

void TSystemState::RestoreStatuses() {
  if (!captured_) return;
  for (const TBusState& s : buses_) s.Bus->SetBusStatus(s.Status);
  for (const TBusState& s : removedBuses_) s.Bus->SetBusStatus(s.Status);
  for (const TSwitchedShuntState& s : shunts_)
    if (Held(s)) s.Shunt->SetStatus(s.Status);
  for (const TLoadState& s : loads_)
    if (Held(s)) s.Load->SetStatus(s.Status);
  for (const TGenState& s : gens_) s.Gen->SetStatus(s.Status);
  const std::unordered_set<const void*> present = PresentGroupsAndRecords();
  auto held = [&present](const void* p) { return present.find(p) != present.end(); };
  for (const TDCLineState& s : dcLines_)
    if (held(s.Line)) s.Line->SetMode(s.Mode);
  for (const TMultiTerminalDCState& s : mtdc_) {
    if (!held(s.Record)) continue;
    s.Record->SetModeValue(s.Mode);
    s.Record->SetStatusValue(s.Status);
    for (const TMTDCConverterState& c : s.Converters) c.Converter->SetStatusValue(c.Status);
  }
  RestoreLines(true, false);
}

void TSystemState::RestoreControlFlags() {
  if (!captured_) return;
  for (const TGenState& s : gens_) s.Gen->SetAGC(s.AGC);
  for (const TLineState& s : lines_)
    if (TXFormer* xf = s.Branch->XFData(); xf && s.XF != kNoRecord) xf->SetXFAuto(lineXFs_[s.XF].XFAuto);
  RestoreSolutionOptions();
}

void TSystemState::RestoreSolutionOptions() {
  if (!captured_) return;
  RestoreSolutionOptionTexts(optionFields_, optionTexts_);
}

void TSystemState::RestoreOptions() {
  if (!captured_) return;
  case_.CTGSet().RestoreOverriddenOptions();
  std::string ignored;
  TTesSolutionOptions::setMinVoltSLoad(minVoltSLoad_, ignored);
  TTesSolutionOptions::setMinVoltILoad(minVoltILoad_, ignored);
  RestoreSolutionOptions();
}

bool TSystemState::RestoresEveryLossFraction() const {
  if (!captured_) return false;
  std::unordered_set<const void*> held;
  for (const TAreaState& s : areas_) held.insert(s.Area);
  for (const TSuperAreaState& s : superAreas_) held.insert(s.SuperArea);
  for (const TArea* area : case_.Areas())
    if (held.find(area) == held.end()) return false;
  for (int k = 0; k < case_.SuperAreaCount(); ++k)
    if (held.find(case_.GetSuperArea(k)) == held.end()) return false;
  return true;
}

const TSystemState::TStudyTransState* TSystemState::FindStudyTransState(
    const TStudyTrans* transaction) const {
  for (const TStudyTransState& s : studyTrans_)
    if (s.Transaction == transaction) return &s;
  return nullptr;
}

// =======================================================================================
// OPF generator states

TOPFGenState::TOPFGenState(TGen* gen, bool captureNow) : gen_(gen) {
  if (captureNow) Capture();
}

void TOPFGenState::Capture() {
  mwMax_ = gen_->GetMWMax();
  mwMin_ = gen_->GetMWMin();
  hasOffer_ = gen_->GetReserveOffer() != nullptr;
  if (!hasOffer_) return;
  for (int k = 0; k < 3; ++k) {
    reserveAvailable_[static_cast<std::size_t>(k)] = gen_->GetReserveAvailable(k);
    reservePrice_[static_cast<std::size_t>(k)] = gen_->GetReservePrice(k);
    reserveMax_[static_cast<std::size_t>(k)] = gen_->GetReserveMax(k);
  }
}

void TOPFGenState::Restore() const {
  gen_->SetMWMax(mwMax_);
  gen_->SetMWMin(mwMin_);
  if (!hasOffer_) return;
  for (int k = 0; k < 3; ++k) {
    gen_->SetReserveAvailable(k, reserveAvailable_[static_cast<std::size_t>(k)]);
    gen_->SetReservePrice(k, reservePrice_[static_cast<std::size_t>(k)]);
    gen_->SetReserveMax(k, reserveMax_[static_cast<std::size_t>(k)]);
  }
}

void TOPFSystemState::Capture() {
  gens_.clear();
  for (TGen* gen : case_.Gens()) gens_.emplace_back(gen, true);
}

void TOPFSystemState::Restore() const {
  for (const TOPFGenState& s : gens_) s.Restore();
}

bool TSystemState::NamesElement(const TKyObject* element) const {
  if (!namedMade_) {
    const auto add = [this](const TKyObject* e) {
      if (e != nullptr) named_.insert(e);
    };
    for (const auto* list : {&buses_, &removedBuses_})
      for (const TBusState& r : *list) add(r.Bus);
    for (const TSwitchedShuntState& r : shunts_) add(r.Shunt);
    for (const TLoadState& r : loads_) add(r.Load);
    for (const TGenState& r : gens_) add(r.Gen);
    for (const auto* list : {&lines_, &removedLines_})
      for (const TLineState& r : *list) add(r.Branch);
    for (const TAreaState& r : areas_) add(r.Area);
    for (const TSuperAreaState& r : superAreas_) add(r.SuperArea);
    for (const TDCLineState& r : dcLines_) add(r.Line);
    for (const TMultiTerminalDCState& r : mtdc_) {
      add(r.Record);
      for (const TMTDCConverterState& c : r.Converters) add(c.Converter);
    }
    for (const TLimitSetState& r : limitSets_) add(r.Set);
    for (const TStudyTransState& r : studyTrans_) add(r.Transaction);
    namedMade_ = true;
  }
  return named_.count(element) != 0;
}

}  // namespace ky
