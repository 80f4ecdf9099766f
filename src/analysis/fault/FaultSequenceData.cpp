/*
 * Takes a snapshot of the fault sequence data held by a case's elements, puts it back, and moves
 * the data in and out of auxiliary files. The snapshot is keyed by element pointer, so it fits
 * only the case it was taken from, and only while those elements live. A load takes the snapshot,
 * clears the case through the fault solver, reads the file, and falls back on the snapshot if
 * reading fails. A save gathers the elements that have data, builds the whole text in memory, and
 * touches the target only after the last section has succeeded.
 */
#include "analysis/fault/FaultSequenceData.h"

#include <sstream>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "network/buses/SwitchedShunt.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"

namespace ky {

// Only elements with data of their own get an entry. Restore reads a missing entry as "had none",
// so nothing is recorded for the others.
TFaultSequenceDataCopy::TFaultSequenceDataCopy(const TPowerSystem& ps) {
  for (TBus* bus : ps.Buses()) {
    if (const auto& d = bus->GetFaultLoadData()) loads_[bus] = *d;
    if (const TSShuntSeqData* d = bus->GetFaultShuntData()) shunts_[bus] = *d;
    for (TGen* gen : bus->Generators())
      if (const TGenSC* r = gen->GetFaultRecord()) gens_[gen] = *r;
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (const TTRLineSequenceData* d = b->GetSequenceData()) branches_[b] = *d;
  if (const TSCMutualImpList* list = ps.MutualImpedanceList())
    for (int k = 0; k < list->Count(); ++k) mutuals_.emplace_back(*list->GetItem(k));
}

// Walks the case rather than the maps, so that elements which gained data after the copy was taken
// lose it again.
void TFaultSequenceDataCopy::Restore(TPowerSystem& ps) const {
  for (TBus* bus : ps.Buses()) {
    const auto load = loads_.find(bus);
    // The array holds G2, G0, B2, B0, while the setter takes G and B in pairs, hence the index
    // order 0, 2, 1, 3. MakeLoadRecord in the solver reads the array the same way.
    if (load != loads_.end())
      bus->SetFaultLoadData(load->second[0], load->second[2], load->second[1], load->second[3]);
    else
      bus->SetFaultLoadData(0, 0, 0, 0);
    const auto shunt = shunts_.find(bus);
    bus->SetFaultShuntData(shunt != shunts_.end() ? &shunt->second : nullptr);
    for (TGen* gen : bus->Generators()) {
      const auto g = gens_.find(gen);
      if (g != gens_.end())
        gen->SetFaultRecord(g->second);
      else
        gen->ClearFaultRecord();
    }
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const auto d = branches_.find(b);
    // A branch without an entry is given its estimate, the same call ClearAllRecords makes.
    b->SetSequenceData(d != branches_.end() ? d->second : b->EstimatedSequenceData());
  }
  TSCMutualImpList& list = ps.MutualImpedances();
  list.Clear();
  // Each coupling is copied again, so the snapshot stays intact after a restore. Passing false
  // leaves the list unsorted and keeps the copied order.
  for (const TMutualImpSC& m : mutuals_) list.Add(std::make_unique<TMutualImpSC>(m), false);
}

bool LoadFaultSequenceDataAux(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                              IKyLogSink* log) {
  // Must come before ClearAllRecords, which wipes the data on the elements and not just the
  // solver's records.
  const TFaultSequenceDataCopy kept(ps);
  GetOrCreateFaultSolver(ps).ClearAllRecords();
  TKyGenericDataModel* model = &ps;
  if (LoadAuxDataFile(fileName, model, errorText, log)) return true;
  // Brings back the data on the elements and the couplings. The solver's own records stay cleared
  // until CreateDefaultRecords builds them from that data.
  kept.Restore(ps);
  return false;
}

namespace {

// The fields of the type by their variable names (names the type lacks are left out).
TSGFieldList Fields(const TKyObjectClass& cls, std::initializer_list<const char*> names) {
  TSGFieldList list;
  for (const char* name : names) {
    // A name such as GenSeqR:1 yields a field type and a location, and both are needed to tell it
    // from GenSeqR.
    const TKyParsedFieldVariable f = TKyObject::VariableNameToFieldType(cls, name);
    if (f.Ok) list.AddField(f.FieldType, f.Location);
  }
  return list;
}

}  // namespace

bool SaveFaultSequenceDataAux(TPowerSystem& ps, const std::string& fileName, std::string& errorText) {
  std::vector<TKyObject*> gens;
  std::vector<TKyObject*> branches;
  std::vector<TKyObject*> buses;
  std::vector<TKyObject*> couplings;
  std::vector<TKyObject*> shunts;
  for (TBus* bus : ps.Buses()) {
    if (bus->GetFaultLoadData()) buses.push_back(bus);
    // The bus keeps them for all its switched shunts; the first one carries them.
    if (bus->GetFaultShuntData() && bus->HasSwitchedShunts()) shunts.push_back(bus->SwitchedShunts().front());
    for (TGen* gen : bus->Generators())
      if (gen->GetFaultRecord()) gens.push_back(gen);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetSequenceData()) branches.push_back(b);
  if (const TSCMutualImpList* list = ps.MutualImpedanceList())
    for (int k = 0; k < list->Count(); ++k) couplings.push_back(list->GetItem(k));
  // Sections collect here first, so a section that fails leaves an existing target file as it was.
  std::ostringstream out;
  TAuxWriteOptions options;
  options.WithSubData = false;
  const TSGFieldList genFields = Fields(TGen::StaticClass(), {"BusNum", "GenID", "GenSeqR", "GenSeqR:1", "GenSeqR:2",
                                                              "GenSeqX", "GenSeqX:1", "GenSeqX:2", "GenNeutralToGroundR",
                                                              "GenNeutralToGroundX", "GenNeutralGrounded"});
  const TSGFieldList branchFields =
      Fields(TTRLine::StaticClass(), {"BusNum", "BusNum:1", "LineCircuit", "BranchSeqR", "BranchSeqX", "BranchSeqC",
                                      "BranchSeqG", "BranchSeqG:1", "BranchSeqB", "BranchSeqB:1", "XFConfiguration",
                                      "XFGroundPathR", "XFGroundPathR:1", "XFGroundPathX", "XFGroundPathX:1",
                                      "FAOpenInZeroSequence"});
  const TSGFieldList busFields = Fields(TBus::StaticClass(), {"BusNum", "BusSeqG", "BusSeqG:1", "BusSeqB", "BusSeqB:1"});
  // The eight block fields match the eight entries of the solver's block array. The row names the
  // first switched shunt, though the values belong to the bus.
  const TSGFieldList shuntFields =
      Fields(TSwitchedSHunt::StaticClass(), {"BusNum", "ShuntID", "SSSeqBlockMvarPerStep", "SSSeqBlockMvarPerStep:1",
                                             "SSSeqBlockMvarPerStep:2", "SSSeqBlockMvarPerStep:3",
                                             "SSSeqBlockMvarPerStep:4", "SSSeqBlockMvarPerStep:5",
                                             "SSSeqBlockMvarPerStep:6", "SSSeqBlockMvarPerStep:7"});
  // The first six fields identify the two coupled branches, three for each. The impedance and the
  // four range values follow.
  const TSGFieldList mutualFields =
      Fields(TMutualImpSC::StaticClass(), {"BusNum", "BusNum:1", "LineCircuit", "BusNum:2", "BusNum:3", "LineCircuit:1",
                                           "LineR", "LineX", "CustomSingle", "CustomSingle:1", "CustomSingle:2",
                                           "CustomSingle:3"});
  // Elements are only updated; couplings are made.
  TAuxWriteOptions create = options;
  // Loading empties the coupling list first, so a coupling row would find no object to update and
  // has to be allowed to create one.
  create.CreateMode = KyCreateWithoutAsking;
  // The && chain stops at the first section that fails, so no later section runs after errorText
  // has been set.
  const bool ok =
      TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, gens, &genFields, TGen::StaticClass()) &&
      TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, branches, &branchFields,
                                           TTRLine::StaticClass()) &&
      TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, buses, &busFields, TBus::StaticClass()) &&
      TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, shunts, &shuntFields,
                                           TSwitchedSHunt::StaticClass()) &&
      TCustomAuxFileData::WriteDataSection(out, ps, errorText, create, couplings, &mutualFields,
                                           TMutualImpSC::StaticClass());
  if (!ok) return false;
  return WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
