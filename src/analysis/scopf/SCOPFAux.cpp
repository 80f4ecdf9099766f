// The security-constrained OPF's auxiliary files (see SCOPFAux.h).
#include "analysis/scopf/SCOPFAux.h"

#include <algorithm>
#include <sstream>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "case/CTGSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/records/BusDataKey.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "options/OPFOptions.h"

namespace ky {
namespace {

// Null is refused here, so callers can hand over the result of a failed dynamic_cast without
// testing it. The search is linear and the first-seen order is kept until InCaseOrder sorts the
// list.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The interfaces and injection groups the actions of a list name.
void CollectNamed(const TCTGElementList& actions, TSCOPFAuxReferences& refs) {
  // Each action has two object slots, and either may hold a group or an interface, so both slots
  // are tried against both types. An empty slot or an object of another type casts to null and
  // AddOnce drops it.
  for (const auto& action : actions.All()) {
    if (!action) continue;
    for (TKyObject* object : {action->TheObject, action->SecondObject}) {
      AddOnce(refs.InjectionGroups, dynamic_cast<TInjectionGroup*>(object));
      AddOnce(refs.Interfaces, dynamic_cast<TInterface*>(object));
    }
  }
}

// Keeps the list in the order of the case's list.
template <class T>
void InCaseOrder(std::vector<T*>& list, const std::vector<std::unique_ptr<T>>& order) {
  // Walks the case's list and picks out the members of the given list, so the result follows the
  // case whatever order the actions named things in. With a case order of A, B, C, a list holding
  // C, A becomes A, C. An item that the case's list does not hold is dropped.
  std::vector<T*> sorted;
  for (const auto& item : order)
    if (std::find(list.begin(), list.end(), item.get()) != list.end()) sorted.push_back(item.get());
  list = std::move(sorted);
}

}  // namespace

// Gathers in three steps: the global actions, the actions of each contingency, then the groups
// that are elements of the interfaces found so far. The interfaces must be complete before that
// third step, or groups reached only through a late one would be missed. A case without a
// contingency set gives two empty lists.
TSCOPFAuxReferences SCOPFAuxReferences(TPowerSystem& ps) {
  TSCOPFAuxReferences refs;
  if (!ps.HasCTGSet()) return refs;
  TCTGSet& set = ps.CTGSet();
  CollectNamed(set.GlobalActions().Actions(), refs);
  for (const auto& record : set.Records())
    if (record) CollectNamed(record->Actions(), refs);
  // Injection groups inside the named interfaces.
  for (TInterface* face : refs.Interfaces)
    for (const auto& element : face->Elements())
      if (element) AddOnce(refs.InjectionGroups, dynamic_cast<TInjectionGroup*>(element->GetElement()));
  // Sorting waits until both lists are complete, because InCaseOrder replaces the whole list and
  // later additions would land at the end, out of order.
  InCaseOrder(refs.Interfaces, ps.Interfaces());
  InCaseOrder(refs.InjectionGroups, ps.InjectionGroups());
  return refs;
}

TSCOPFAuxOffer SCOPFAuxOffer(TPowerSystem& ps) {
  TSCOPFAuxOffer offer;
  const TSCOPFAuxReferences refs = SCOPFAuxReferences(ps);
  offer.OfferInterfaces = !refs.Interfaces.empty();
  offer.OfferInjectionGroups = !refs.InjectionGroups.empty();
  offer.OfferUnlinkedActions = GetSaveUnlinkedActions();
  // What can be offered starts out chosen. A case whose actions name no interface gets both the
  // offer and the choice as false.
  offer.Choices.Interfaces = offer.OfferInterfaces;
  offer.Choices.InjectionGroups = offer.OfferInjectionGroups;
  offer.Choices.UnlinkedActions = offer.OfferUnlinkedActions;
  // Only a starting value taken from the program's setting. WriteSCOPFAux applies whatever the
  // choice has become by then for the length of the contingency write.
  offer.Choices.InactiveViolations = GetSaveInactiveViolations();
  offer.Choices.BusKeysByName = KeyIdentifierChoice.load() == KyKeyIdentifierSecondary;
  return offer;
}

// The sections go out in order of dependence: injection groups, then the interfaces that may
// contain them, then the contingencies whose actions can name both, and last the options,
// candidates and LP. The first failing section ends the write with false, and what was already
// sent to the stream stays there.
bool WriteSCOPFAux(TPowerSystem& ps, std::ostream& out, const TSCOPFAuxChoices& choices, std::string& errorText) {
  const TAuxWriteOptions options;
  // Copies the pointers into a list of the base type the writer takes; ownership stays with the
  // case. The class is passed separately, so a section can be asked for even when its list is
  // empty. No field list is given, unlike the helper in WriteOPFOptionsAndResults.
  const auto section = [&](const auto& objects, const TKyObjectClass& cls) {
    std::vector<TKyObject*> list(objects.begin(), objects.end());
    return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, list, nullptr, cls);
  };
  const TSCOPFAuxReferences refs = SCOPFAuxReferences(ps);
  // The emptiness test must come before front(), which is undefined on an empty vector. The same
  // holds for the interfaces below and for the tableau rows.
  if (choices.InjectionGroups && !refs.InjectionGroups.empty() &&
      !section(refs.InjectionGroups, refs.InjectionGroups.front()->Class()))
    return false;
  if (choices.Interfaces && !refs.Interfaces.empty() && !section(refs.Interfaces, refs.Interfaces.front()->Class()))
    return false;
  if (choices.LimitMonitoring &&
      !WriteOptionObjectsToAux(out, ps, "Limit_Monitoring_Options", "THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS",
                               errorText))
    return false;
  if (choices.SolutionOptions &&
      !WriteOptionObjectsToAux(out, ps, "Tes_Solution_Options", "THE FOLLOWING ARE THE POWER FLOW SOLUTION OPTIONS",
                               errorText))
    return false;
  if (choices.Contingencies) {
    // The contingency options come with the contingencies; the limit monitoring went first.
    if (!WriteOptionObjectsToAux(out, ps, "Ctg_Options", "THE FOLLOWING ARE THE CONTINGENCY ANALYSIS OPTIONS",
                                 errorText))
      return false;
    TCTGAuxWriteChoices contingencies;
    // The options section was just written above; leaving this on would ask the contingency writer
    // for the options as well.
    contingencies.Options = false;
    contingencies.Results = choices.ContingencyResults;
    // The results' inactive violations as chosen here; the program's setting is left as it was.
    const bool savedInactive = GetSaveInactiveViolations();
    SetSaveInactiveViolations(choices.InactiveViolations);
    // The result is held instead of being returned at once, so that the program's setting is put
    // back after a failed write too.
    const bool written = WriteContingencyAux(ps, out, contingencies, errorText);
    SetSaveInactiveViolations(savedInactive);
    if (!written) return false;
  }
  if (!WriteOptionObjectsToAux(out, ps, "OPF_Options", "THE FOLLOWING ARE THE SCOPF OPTIONS.", errorText))
    return false;
  const TKyOPFCaseState& state = KyOPFCaseState(ps);
  std::vector<TKyObject*> candidates;
  for (const auto& v : state.SCOPF.Candidates) candidates.push_back(v.get());
  if (!section(candidates, TKyOPFCTGViolation::StaticClass())) return false;
  // The LP the run ended with: its variables and rows.
  if (const TKyLPOPFTableau* tableau = state.Tableau.get()) {
    std::vector<TKyObject*> variables;
    if (const TLPVariables* list = tableau->Variables())
      for (int i = 1; i <= list->Count(); ++i) variables.push_back(list->Get(i));
    std::vector<TKyObject*> rows;
    for (int i = 1; i <= tableau->RowCount(); ++i) rows.push_back(tableau->GetRow(i));
    if (!section(variables, TLPVariable::StaticClass())) return false;
    if (!rows.empty() && !section(rows, rows.front()->Class())) return false;
  }
  return true;
}

// The text is built in memory first, and the file is touched only when every section succeeded, so
// a failed section cannot leave a half-written file behind.
bool WriteSCOPFAuxFile(TPowerSystem& ps, const std::string& fileName, const TSCOPFAuxChoices& choices,
                       std::string& errorText) {
  std::ostringstream out;
  return WriteSCOPFAux(ps, out, choices, errorText) && WriteFileSafely(fileName, out.str(), errorText);
}

namespace {

// A field list of variable names, each with an optional ":location".
TSGFieldList FieldsOf(std::initializer_list<const char*> names) {
  // A name that the field table does not know is skipped without an error, so a misspelt one shows
  // up only as a missing column.
  TSGFieldList fields;
  for (std::string_view name : names) {
    int location = 0;
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
      // Reads exactly one digit after the colon. For "BusNum:1" the colon is at position 6, the
      // character '1' gives location 1, and the name is cut to "BusNum". A name without a colon
      // keeps location 0.
      location = name[colon + 1] - '0';
      name = name.substr(0, colon);
    }
    if (const auto type = FindFieldTypeByVariableName(name)) fields.AddField(*type, location);
  }
  return fields;
}

}  // namespace

// Writes a fixed set of columns for each kind of object, in contrast to WriteSCOPFAux, which
// passes no field list. One list variable is refilled for each section, so it must be cleared or
// assigned before the next kind goes in.
bool WriteOPFOptionsAndResults(TPowerSystem& ps, std::ostream& out, bool limitMonitoring, std::string& errorText) {
  const TAuxWriteOptions options;
  const auto section = [&](const std::vector<TKyObject*>& list, const TKyObjectClass& cls,
                           std::initializer_list<const char*> names) {
    const TSGFieldList fields = FieldsOf(names);
    return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, list, &fields, cls);
  };
  TCustomAuxFileData::WriteBanner(out, "THE FOLLOWING THE OPF OPTIONS AND RESULTS.");
  if (limitMonitoring &&
      !WriteOptionObjectsToAux(out, ps, "Limit_Monitoring_Options", "THE FOLLOWING ARE THE LIMIT MONITORING SETTINGS",
                               errorText))
    return false;
  if (!WriteOptionObjectsToAux(out, ps, "OPF_Options", "THE FOLLOWING ARE THE OPF OPTIONS", errorText)) return false;
  std::vector<TKyObject*> list;
  for (int k = 0; k < ps.SuperAreaCount(); ++k)
    if (TSuperArea* superArea = ps.GetSuperArea(k)) list.push_back(superArea);
  if (!section(list, TSuperArea::StaticClass(),
               {"SAName", "BGAGC", "BGLambdaAvg", "BGLambdaSD", "BGLambdaMin", "BGLambdaMax"}))
    return false;
  list.assign(ps.Areas().begin(), ps.Areas().end());
  if (!section(list, TArea::StaticClass(),
               {"AreaNum", "AreaName", "BGAGC", "OPFAreaXFPS", "OPFAreaLineLim", "OPFAreaInterfaceLim", "BGLambdaAvg",
                "BGLambdaSD", "BGLambdaMin", "BGLambdaMax"}))
    return false;
  list.assign(ps.Buses().begin(), ps.Buses().end());
  if (!section(list, TBus::StaticClass(),
               {"BusNum", "BusName", "BusMCMW", "BusMWMCEnergy", "BusMWMCCongestion", "BusMWMCLosses", "BusMCMVAR"}))
    return false;
  list.clear();
  // Branches are reached through their chain of NextBranch pointers, which ends at null.
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) list.push_back(branch);
  if (!section(list, TTRLine::StaticClass(),
               {"BusNum", "BusNum:1", "LineCircuit", "LineMonEle", "LineLimMVA", "LineMCMVA",
                "LPOPFDeviceConstraintStatus"}))
    return false;
  list.clear();
  for (const auto& face : ps.Interfaces())
    if (face && &face->Class() == &TInterface::StaticClass()) list.push_back(face.get());
  if (!section(list, TInterface::StaticClass(),
               {"FGName", "IntMonEle", "FGMW", "FGLim", "IntMWMC", "LPOPFDeviceConstraintStatus"}))
    return false;
  list.assign(ps.Gens().begin(), ps.Gens().end());
  if (!section(list, TGen::StaticClass(),
               {"BusNum", "GenID", "GenAGCAble", "GenMW", "GenLPOrgMW", "GenLPDeltaMW", "GenLPOrgCost", "GenLPDeltaCost",
                "GenProdCost", "GenMWMin", "GenMWMax"}))
    return false;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, {&ps.OPFSummary()}, nullptr,
                                              TOPFSolutionSummary::StaticClass());
}

bool WriteOPFOptionsAndResultsFile(TPowerSystem& ps, const std::string& fileName, bool limitMonitoring,
                                   std::string& errorText) {
  std::ostringstream out;
  return WriteOPFOptionsAndResults(ps, out, limitMonitoring, errorText) &&
         WriteFileSafely(fileName, out.str(), errorText);
}

bool WriteOPFSolutionSummaryFile(TPowerSystem& ps, const std::string& fileName, std::string& errorText) {
  std::ostringstream out;
  return TCustomAuxFileData::WriteDataSection(out, ps, errorText, TAuxWriteOptions(), {&ps.OPFSummary()}, nullptr,
                                              TOPFSolutionSummary::StaticClass()) &&
         WriteFileSafely(fileName, out.str(), errorText);
}

// Runs in a fixed order: a trial read, removal of the old contingencies and tableau, new controls
// and an empty run to load into, the real read, then matching the loaded candidates to the new
// tableau.
bool LoadSCOPFAuxFile(TPowerSystem& ps, const std::string& fileName, IKyLogSink* log, std::string& errorText) {
  TKyGenericDataModel* model = &ps;
  // A read of every section's frame that applies nothing: a file that cannot be read or is
  // malformed changes nothing.
  {
    const TKyClassList none;
    TAuxLoadOptions trial;
    trial.SectionKinds = AuxSectionData;
    trial.Classes = &none;
    // The last exit that leaves the case as it was; from here on the old contingencies, controls
    // and tableau are discarded.
    if (!LoadAuxDataFile(fileName, model, errorText, nullptr, trial)) return false;
  }
  // The contingencies go (their candidates with them), and with them the old tableau.
  if (ps.HasCTGSet()) {
    std::vector<TCtgRec*> records;
    // The pointers are copied out first, so that deleting a contingency cannot disturb the list
    // being walked.
    for (const auto& record : ps.CTGSet().Records()) records.push_back(record.get());
    for (TCtgRec* record : records) DeleteContingency(ps, record);
    ps.CTGSet().Clear();
  }
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  run.Candidates.Current = nullptr;
  // The tableau goes before the controls, because it was built on a pointer to them.
  state.Tableau.reset();
  // The old controls are needed to give the units their own curves back, so this comes before they
  // are replaced. Otherwise the new controls would be built from whatever curves the old ones had
  // left on the units.
  if (state.Controls) KyOPFRestoreGenBids(ps, *state.Controls);
  state.Controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
  state.Controls->Build(true);
  state.Tableau = std::make_unique<TKyLPOPFTableau>(TOPFOptions::getOPF_MaxLPIterations(), state.Controls.get(), &ps);
  // The controls keep the cost segments they were built with; the units get their own curves
  // back at once (the case may be saved before any pass runs).
  KyOPFRestoreGenBids(ps, *state.Controls);
  state.Tableau->RebuildKeyList();
  // The file's stored control sensitivities are listed by the keys of these controls.
  run.TakeControlKeys(std::make_unique<TKyLPVariableKeyList>(&ps, state.Controls.get()));
  ps.BusDataKeys().FillFromCaseBuses(true);
  model = &ps;
  // The file's LP variables and rows are those of the run it was saved after: the new tableau
  // keeps its own.
  TKyClassList classes = ps.RegisteredClasses();
  // Works on a copy of the registered classes, so leaving these three out affects this read only.
  std::erase_if(classes, [](const TKyObjectClass* cls) {
    return cls == &TLPVariable::StaticClass() || cls == &TLPTabRow::StaticClass() ||
           cls == &TKyLPTabRow::StaticClass();
  });
  TAuxLoadOptions load;
  load.Classes = &classes;
  // A failure is not returned at once: the old state is already gone, so the candidates that did
  // load are still brought into line with the new tableau below.
  const bool loaded = LoadAuxDataFile(fileName, model, errorText, log, load);
  // Rows the new tableau does not hold are no rows of the candidates.
  for (auto& v : run.Candidates)
    if (v->RowNumber > state.Tableau->RowCount() || v->RowNumber < 0) {
      // Row numbers run from 1 to the row count. If the new tableau has 12 rows, a candidate saved
      // with row 40 is reset to 0 and marked as outside the tableau, while one with row 12 keeps
      // its number.
      v->RowNumber = 0;
      v->InTableau = false;
    }
  state.Tableau->RebuildColumns();
  KyOPFRebuildContingencyViolations(ps, run.Candidates, false);
  return loaded;
}

}  // namespace ky
