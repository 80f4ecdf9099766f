// The linear contingency run: the monitoring set-ups before a run and the screening of each
// contingency into the contingency's own violation records.
//
// Two monitoring structures serve the two linear screenings:
//   - PrepareDCFastMonitoring builds the case's DC fast monitoring (the monitored branches
//     and interfaces of contingency analysis plus every branch a contingency switches, each
//     numbered by its LODF index) for ScreenContingencyDC, which records TDCCALimitViol
//     violations in MW with the sensitivity row of each violated branch, can keep the outage
//     factors between runs (the contingency option to store them, under a key of the
//     monitored branches and the case) and can leave the post-contingency angles in the
//     case;
//   - BuildLODFMonitoredLines builds the contingency set's LODF monitored-line list for
//     ScreenContingencyFast, which checks the case's fast-monitoring lists with the
//     contingency options' measure (MW, MVA or amps) and the strict limit rule.
// A contingency's monitoring exceptions switch its monitored entries on or off while it is
// screened ("Use": on top of the case's monitoring, "Only": nothing else monitored,
// "Ignore": not applied); the violations go to the record (TCtgRec::TakeViolations), which
// counts them into the set's total.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearActions.h"
#include "case/contingency/LimitViol.h"

namespace ky {

class TCTGSet;
class TFastMonitoring;
class TFastMonLine;
class TCtgRec;
class TPowerSystem;
class TTRLine;

// Sets up the case's DC fast monitoring for a run of the application Kind (4 contingency
// analysis) over the set's contingencies to run. Outside SingleMode the stored outage
// factors are kept only while the contingency option asks for them and neither the
// monitored branches nor the case changed since they were computed.
void PrepareDCFastMonitoring(TPowerSystem& ps, TCTGSet& set, int kind, bool singleMode);

// Replaces the set's LODF monitored-line list: the monitored branches of contingency
// analysis (KyDCMonDirect), the branches of its monitored interfaces (KyDCMonInterface) and
// the branches the contingencies to run switch (KyDCMonContingency); every branch's LODF index
// is its entry's position (-1 without one).
void BuildLODFMonitoredLines(TPowerSystem& ps, TCTGSet& set);

// A signature of what the outage factors depend on: the branches' statuses, reactances and
// terminals and the buses.
double LinearCaseCode(TPowerSystem& ps);

class TLinearContingencyScreening {
 public:
  explicit TLinearContingencyScreening(TPowerSystem& ps) : ps_(ps) {}

  // Screens the record on the case's DC fast monitoring (PrepareDCFastMonitoring first).
  // Refactor: the DC matrix is filled and factored first (then cleared). UpdateAngles: the
  // bus angles become the post-contingency DC angles (isolated buses dead), and a skipped
  // record is screened too. False when nothing was screened (skipped, no monitoring, or a
  // factor could not be computed).
  bool ScreenContingencyDC(TCtgRec& record, bool& refactor, bool updateAngles);
  // Screens the record on the case's fast monitoring with the LODF monitored-line list
  // (BuildLODFMonitoredLines first).
  bool ScreenContingencyFast(TCtgRec& record, bool& refactor);

  // With the DC screening an element the optimal power flow lists as a contingent
  // constraint of the record is reported also when its flow is within 1.0002 of its limit.
  std::function<bool(const TCtgRec&, const TKyObject&)> ListedNearLimit;

  // Outage factor vectors computed (not taken from the stored ones) so far.
  int ComputedFactorVectors() const { return computed_; }
  // The linear form of the last record screened.
  const TLinearContingency& LastActions() const { return actions_; }

 private:
  bool EnsureFactored(bool& refactor);
  // The record's linear form and the angles of its injection changes.
  bool ApplyLinearForm(TCtgRec& record, bool& refactor);
  // The flow change of the injection changes on the branch (whatever its status).
  double InjectionFlow(const TTRLine& branch);
  // The flows the switched branches carry, or would carry closed, after the injection changes.
  std::vector<double> SwitchedFlows();
  // The record keeps the injection changes' flow on each of the lines (0 where not monitored).
  void KeepInjectionFlows(TCtgRec& record, const std::vector<TTRLine*>& lines,
                          const std::function<bool(std::size_t)>& monitored);

  TPowerSystem& ps_;
  TLODFCalculator calc_;
  TDCSensitivitySolver solver_;
  bool ready_ = false;
  bool phaseShifters_ = false;
  int computed_ = 0;
  TLinearContingency actions_;
  std::vector<double> injectionAngles_;
  double topologyKey_ = 0;
  TLinearTopology topology_;
  // The flow terms of the monitored lines on the factored matrix, gathered once per run.
  const std::vector<TDCSensitivitySolver::TFlowTerm>& FlowTerms(const std::vector<TTRLine*>& lines);
  std::vector<TTRLine*> termLines_;
  std::vector<TDCSensitivitySolver::TFlowTerm> terms_;
  // What the fast screening reads of each fast-monitored line, gathered once per run: its
  // position in the monitored-line list (-1 outside it), status and DC reactance.
  struct TLineFacts {
    std::int32_t Index = -1;
    bool Closed = false;
    double Reactance = 0;
  };
  const std::vector<TLineFacts>& LineFacts(const TFastMonitoring& monitoring, const std::vector<TTRLine*>& lines);
  std::vector<TTRLine*> factLines_;
  std::vector<const TFastMonLine*> factEntries_;
  std::vector<TLineFacts> facts_;
};

}  // namespace ky
