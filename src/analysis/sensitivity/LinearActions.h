// The linear form of a contingency's actions, for the screening that estimates a
// contingency without solving it: the AC branches whose status the contingency changes (for
// the outage and closure distribution factors), the buses it cuts off from every slack bus,
// and the MW injection changes its device actions and the lost buses cause, with their
// make-up by the areas' participating generators (or by the action's own make-up sources).
// The case is left unchanged: the linear statuses are kept here, not on the elements.
//
// Handled: branches, interfaces (their branch elements, when they have no contingent ones)
// and three-winding transformers (their windings) OPEN and CLOSE, buses OPEN, generators and
// loads at a bus (OPEN, CLOSE, MOVE, CHANGE, SET), injection groups (CHANGE, SET), two-terminal
// DC lines (OPEN, CLOSE, CHANGE, SET: the MW they carry moves between their terminals) and
// phase shifters in phase control (CHANGE, SET: a pair of injections at their ends). An
// amount given by a model expression takes the expression's present value (the action is
// left out when it has none). Other kinds have no linear effect here.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ky {

class TPowerSystem;
class TCTGRecNaked;
class TCtgRec;
class TTRLine;
class TBus;
class TGen;

struct TLinearContingency {
  // The branches the actions open or close, in action order, each once.
  std::vector<TTRLine*> SwitchedBranches;
  // The buses cut off from every slack bus, and the branches that go with them.
  std::vector<TBus*> IsolatedBuses;
  std::vector<TTRLine*> StatusChangedBranches;
  // The MW added at each bus (per unit, by bus table slot), make-up included.
  std::vector<double> InjectionChange;
  // Load and generation lost at the isolated buses (per unit).
  double LoadMW = 0;
  double GenMW = 0;
  // Isolated buses or injection changes.
  bool HasEffect = false;
};

// What the linear form of every contingency of a run reads of the case's topology, gathered
// once: the buses' energized marks, the branches at each bus and their statuses, and for each
// branch end whether the buses on that end's side still reach a slack bus when that branch
// alone opens (false only past a bridge of the closed network, or in an island without a
// slack). The case's topology (statuses, terminals, bus types) must stay as it was when built.
class TLinearTopology {
 public:
  // Without Bridges the end marks are left out (HasBridges false).
  void Build(TPowerSystem& ps, bool bridges = true);
  bool Built() const { return built_; }
  bool HasBridges() const { return !keepsSlack_.empty(); }

  std::size_t Slot(const TBus* bus) const;
  // The branch's position in the case's branch list (-1 for a branch outside it).
  int Number(const TTRLine* branch) const;
  const std::vector<std::uint8_t>& Energized() const { return energized_; }
  const std::vector<std::uint8_t>& Closed() const { return closed_; }
  const std::vector<TTRLine*>& BranchesAt(const TBus* bus) const { return branchesAt_[Slot(bus)]; }
  // End 0 is the from bus, 1 the to bus.
  bool EndKeepsSlack(int branch, int end) const {
    return keepsSlack_[2 * static_cast<std::size_t>(branch) + static_cast<std::size_t>(end)] != 0;
  }

 private:
  void FindBridges(TPowerSystem& ps);

  bool built_ = false;
  std::vector<std::uint8_t> energized_;
  std::vector<std::uint8_t> closed_;
  std::vector<std::vector<TTRLine*>> branchesAt_;
  std::vector<TTRLine*> branches_;
  std::unordered_map<const TTRLine*, int> number_;
  std::vector<std::uint8_t> keepsSlack_;
};

// Builds the linear form of the record's actions in force (with the case's global actions).
// A contingency record keeps the model (its switched branches, lost buses, status-changed
// branches, lost MW and islanding state; its injection-change flows are freed). With a
// TopologyKey (a signature of the case's topology, LinearCaseCode) a record found before not
// to isolate buses under the same key skips the search for lost buses; 0 always searches.
// Topology, when given and built, is the run's gathered topology of the case (else it is
// gathered for this record alone).
void BuildLinearActions(TPowerSystem& ps, TCTGRecNaked& record, TLinearContingency& out, double topologyKey = 0,
                        const TLinearTopology* topology = nullptr);
// The same for a container that keeps nothing (always searching for lost buses).
void BuildLinearActions(TPowerSystem& ps, const TCTGRecNaked& container, TLinearContingency& out);

// The record's linear model: its switched branches (none: 0 and null; an absent branch -1),
// the flow change of its injection changes on entry Index of the monitoring list used (0
// without one or outside it).
int SwitchedBranchCount(const TCtgRec& record);
TTRLine* SwitchedBranch(const TCtgRec& record, int index);
int SwitchedBranchIndex(const TCtgRec& record, const TTRLine* branch);
double InjectionChangeFlow(const TCtgRec& record, int index);
void FreeInjectionChangeFlows(TCtgRec& record);
// Every bus the record cuts off gets voltage magnitude and angle 0.
void MarkIsolatedBusesDead(TCtgRec& record);

// Whether an action of the status is in force with its criteria met now.
bool LinearActionInForce(std::uint8_t status, bool criteriaMet);

// Fills List with the AC branches that the container's actions in force would switch: branches
// opened while closed or closed while open, the closed branches of an opened energized bus,
// the switched branch elements of interfaces without contingent elements and the switched
// windings of three-winding transformers; each once, in action order. No linear energized
// test (the monitoring set-up of a linear run uses it).
void CollectOpenedBranches(const TCTGRecNaked& container, std::vector<TTRLine*>& list, TPowerSystem& ps);

}  // namespace ky
