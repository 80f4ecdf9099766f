// The OPF state record of the native case file (see OPFStateRecord.h).
#include "analysis/opf/OPFStateRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "case/CTGSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/TaggedRecordStream.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/records/BusDataKey.h"
#include "options/OPFOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::uint8_t kTableau = 0x01, kCandidates = 0x02, kDispatch = 0x04, kKeyLists = 0x08, kCaches = 0x10,
                       kPricedRows = 0x20, kSecondCost = 0x40;

bool Fail(std::string* errorText, const std::string& why) {
  if (errorText) *errorText = why;
  return false;
}

// A branch key: from-bus number, to-bus number, circuit.
bool WriteBranchKey(TKyStream& stream, const TTRLine& branch) {
  return stream.WriteValue<std::int32_t>(branch.GetFromBus()->GetBusNum()) &&
         stream.WriteValue<std::int32_t>(branch.GetToBus()->GetBusNum()) && WriteString16(branch.GetCircuit(), stream);
}

// A unit or load record: bus number, ID, then the values.
template <typename Device>
bool WriteDeviceKey(TKyStream& stream, const Device& device) {
  return stream.WriteValue<std::int32_t>(device.GetBus()->GetBusNum()) && WriteString16(device.GetID(), stream);
}

}  // namespace

int KyOPFStateRecordVersion(int fileVersion) {
  if (fileVersion >= 190) return 6;
  if (fileVersion >= 165) return 5;
  if (fileVersion >= 118) return 4;
  return 3;
}

bool KyOPFWriteStateRecord(TKyStream& stream, TPowerSystem& ps, int fileVersion) {
  auto* state = dynamic_cast<TKyOPFCaseState*>(ps.OPFState().get());
  const int version = KyOPFStateRecordVersion(fileVersion);
  const bool candidates = state && !state->SCOPF.Candidates.empty();
  const TKyLPOPFTableau* tableau = state && state->Controls ? state->Tableau.get() : nullptr;
  std::uint8_t flags = kDispatch | kKeyLists | kCaches | kPricedRows;
  if (tableau) flags |= kTableau;
  if (candidates) flags |= kCandidates;
  if (fileVersion > 87) flags |= kSecondCost;
  bool ok = stream.WriteValue(flags) && stream.WriteValue(std::uint8_t{0}) && stream.WriteValue<std::int32_t>(version) &&
            WriteString16(ps.OPFSummary().Status, stream);
  // The control array (an empty one when the case holds none), with the rows' slacks when the
  // tableau follows: its columns are the array's variables.
  if (ok) {
    if (state && state->Controls) {
      ok = state->Controls->SaveToStream(stream, version, 0, tableau != nullptr);
    } else {
      TKyLPOPFControlArray none(1, &ps);
      ok = none.SaveToStream(stream, version, 0, false);
    }
  }
  if (ok && tableau) tableau->SaveToStream(stream, version, false);
  // The rows whose price is not 0, and per bus its values of those rows.
  TKyIVector priced;
  for (int i = 1; tableau && i <= tableau->RowCount(); ++i)
    if (tableau->GetRow(i)->MarginalCost() != 0) priced.Add(i);
  ok = ok && priced.SaveToStream(stream, true);
  for (TBus* bus : ps.Buses()) {
    if (!ok) break;
    const std::vector<float>& mw = bus->GetMarginalValues(0);
    const std::vector<float>& mvar = bus->GetMarginalValues(1);
    const std::vector<float>& sensitivities = bus->GetMarginalValues(2);
    if (mw.empty() && sensitivities.empty()) continue;
    const auto perPricedRow = [&](const std::vector<float>& values) {
      for (int k = 1; ok && k <= priced.Count(); ++k) {
        const auto at = static_cast<std::size_t>(priced.Get(k) - 1);
        ok = stream.WriteValue(at < values.size() ? values[at] : 0.0F);
      }
    };
    const std::uint8_t busFlags = static_cast<std::uint8_t>((mw.empty() ? 0 : 1) | (sensitivities.empty() ? 0 : 2) |
                                                            (mvar.empty() ? 0 : 4));
    ok = stream.WriteValue<std::int32_t>(bus->GetTableIndex()) && stream.WriteValue<std::int32_t>(bus->GetBusNum()) &&
         stream.WriteValue(busFlags);
    if (busFlags & 1) perPricedRow(mw);
    if (ok && (busFlags & 2)) {
      TKySVector vector;
      for (const float v : sensitivities) vector.Add(v);
      ok = vector.SaveToStream(stream, true);
    }
    if (busFlags & 4) perPricedRow(mvar);
  }
  ok = ok && stream.WriteValue<std::int32_t>(0);
  // The stored dispatch.
  for (const TGen* gen : ps.Gens()) {
    if (!ok) break;
    if (gen->GetLPOrgMW() == 0 && gen->GetLPOrgCost(true) == 0 && gen->GetLPOrgCost(false) == 0) continue;
    ok = WriteDeviceKey(stream, *gen) && stream.WriteValue(gen->GetLPOrgMW()) && stream.WriteValue(gen->GetLPOrgCost(true)) &&
         (!(flags & kSecondCost) || stream.WriteValue(gen->GetLPOrgCost(false)));
  }
  ok = ok && stream.WriteValue<std::int32_t>(0);
  for (TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->Loads()) {
      if (!ok) break;
      if (load->GetLPOrgMW() == 0 && load->GetLPOrgCost() == 0) continue;
      ok = WriteDeviceKey(stream, *load) && stream.WriteValue(load->GetLPOrgMW()) && stream.WriteValue(load->GetLPOrgCost());
    }
  // Loads ended; the phase shifters' angles as the controls found them.
  ok = ok && stream.WriteValue<std::int32_t>(0);
  for (TTRLine* branch = ps.FirstBranch(); ok && branch; branch = branch->NextBranch()) {
    const TXFormer* xf = branch->XFData();
    if (!xf || xf->GetLPInitialPhase() == 0 || !branch->GetFromBus() || !branch->GetToBus()) continue;
    ok = WriteBranchKey(stream, *branch) && stream.WriteValue(xf->GetLPInitialPhase());
  }
  ok = ok && stream.WriteValue<std::int32_t>(0);
  // The key lists: the control keys, the bus data keys, the must-include list.
  // The control keys are those the candidates' stored control sensitivities are listed by
  // (the present controls' when the run keeps none).
  if (ok) {
    if (state && state->SCOPF.ControlKeys) {
      state->SCOPF.ControlKeys->SaveToStream(stream, version);
    } else {
      TLPVariableKeyList keys(&ps, state && state->Controls ? state->Controls.get() : nullptr);
      keys.SaveToStream(stream, version);
    }
    ps.BusDataKeys().WriteToStream(stream);
    TSCOPFMustIncludeList empty;
    ok = (state ? state->MustInclude : empty).SaveToStream(stream);
  }
  if (ok && candidates) ok = KyOPFSaveContingencyViolations(state->SCOPF.Candidates, stream);
  // The branches' sensitivity caches: to every bus (by table index) and, when taken on the
  // present controls, to every control (by position).
  if (ok && state) {
    const TKySCOPFSensitivityCache& cache = state->SCOPF.Sensitivities;
    const bool controlCaches = state->Controls && cache.Controls == state->Controls.get();
    std::vector<const TTRLine*> branches;
    for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
      if (branch->GetFromBus() && branch->GetToBus() &&
          (cache.BusSense.count(branch) || (controlCaches && cache.ControlSense.count(branch))))
        branches.push_back(branch);
    const auto writeCache = [&](const std::vector<double>& values) {
      TKySVector vector;
      for (const double v : values) vector.Add(static_cast<float>(v));
      return vector.SaveToStream(stream, true);
    };
    for (const TTRLine* branch : branches) {
      if (!ok) break;
      const auto bus = cache.BusSense.find(branch);
      const auto control = controlCaches ? cache.ControlSense.find(branch) : cache.ControlSense.end();
      const std::uint8_t cacheFlags = static_cast<std::uint8_t>((bus != cache.BusSense.end() ? 1 : 0) |
                                                                (control != cache.ControlSense.end() ? 2 : 0));
      ok = WriteBranchKey(stream, *branch) && stream.WriteValue(cacheFlags) &&
           (bus == cache.BusSense.end() || writeCache(bus->second)) &&
           (control == cache.ControlSense.end() || writeCache(control->second));
    }
  }
  ok = ok && stream.WriteValue<std::int32_t>(0);
  return ok;
}

bool KyOPFReadStateRecord(TKyStream& stream, TPowerSystem& ps, int fileVersion, std::string* errorText) {
  (void)fileVersion;
  std::uint8_t flags = 0, reserved = 0;
  std::int32_t version = 0;
  std::string status;
  if (!stream.ReadValue(flags) || !stream.ReadValue(reserved) || !stream.ReadValue(version) ||
      !ReadString16(stream, status))
    return Fail(errorText, "the OPF state record ends early");
  if (version < 0 || version > KyLPStreamVersion) return Fail(errorText, "the OPF state record has an unknown version");
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  // Every part is read into its own store first; the case takes them over only once the
  // whole record is read, so that a record refused on the way changes nothing.
  auto controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
  std::string why;
  if (!controls->LoadFromStream(stream, version, &ps, &why)) return Fail(errorText, "the OPF controls: " + why);
  // The tableau's columns are the controls just read (with the rows' slacks).
  std::unique_ptr<TKyLPOPFTableau> tableau;
  if (flags & kTableau) {
    tableau = TKyLPOPFTableau::CreateFromStream(stream, controls.get(), &ps, &why);
    if (!tableau) return Fail(errorText, "the OPF tableau: " + why);
  }
  std::optional<TKyIVector> priced;
  if (flags & kPricedRows) {
    priced = TKyIVector::CreateFromStream(false, stream, false);
    if (!priced) return Fail(errorText, "the priced rows end early");
  }
  // The contribution vectors are as long as the tableau has rows; without a tableau they
  // belong to no row and are read past.
  const int rows = tableau ? tableau->RowCount() : 0;
  const bool newForm = (flags & kPricedRows) != 0;
  // Bus records: the per-row values of the bus at that table position when its number
  // matches, else of the bus with that number (a later record of a bus replaces an earlier
  // one); a record of neither is read past. New-form contributions stay as (row, value) pairs
  // until the case takes the record over.
  struct TBusValues {
    std::array<std::vector<float>, 3> Values;
    std::array<std::vector<std::pair<int, float>>, 2> Priced;
    std::array<bool, 3> Present{};
  };
  std::map<TBus*, TBusValues> busValues;
  for (;;) {
    std::int32_t index = 0, number = 0;
    std::uint8_t busFlags = 0;
    if (!stream.ReadValue(index)) return Fail(errorText, "the bus records end early");
    if (index == 0) break;
    if (!stream.ReadValue(number) || !stream.ReadValue(busFlags)) return Fail(errorText, "the bus records end early");
    TBus* bus = index > 0 && static_cast<std::size_t>(index) <= ps.Buses().size() &&
                        ps.Buses()[static_cast<std::size_t>(index - 1)]->GetBusNum() == number
                    ? ps.Buses()[static_cast<std::size_t>(index - 1)]
                    : ps.GetBusByNumber(number);
    TBusValues record;
    // A contribution vector (kind 0 MW, 1 Mvar): one single per priced row (new form) or
    // doubles with count.
    const auto contributions = [&](int kind) {
      const auto k = static_cast<std::size_t>(kind);
      if (newForm) {
        const int count = priced ? priced->Count() : 0;
        if (4LL * count > stream.Remaining()) return false;
        for (int j = 1; j <= count; ++j) {
          float value = 0;
          if (!stream.ReadValue(value)) return false;
          if (const int row = priced->Get(j); row >= 1 && row <= rows) record.Priced[k].emplace_back(row, value);
        }
        record.Present[k] = tableau != nullptr;
        return true;
      }
      const std::optional<TKyDVector> values = TKyDVector::CreateFromStream(false, stream, false);
      if (!values) return false;
      for (int j = 1; j <= values->Count(); ++j) record.Values[k].push_back(static_cast<float>(values->Get(j)));
      record.Present[k] = true;
      return true;
    };
    const auto sensitivities = [&]() {
      std::vector<float>& out = record.Values[2];
      if (newForm) {
        const std::optional<TKySVector> values = TKySVector::CreateFromStream(false, stream, false);
        if (!values) return false;
        for (int j = 1; j <= values->Count(); ++j) out.push_back(values->Get(j));
      } else {
        const std::optional<TKyDVector> values = TKyDVector::CreateFromStream(false, stream, false);
        if (!values) return false;
        for (int j = 1; j <= values->Count(); ++j) out.push_back(static_cast<float>(values->Get(j)));
      }
      record.Present[2] = true;
      return true;
    };
    if (((busFlags & 1) && !contributions(0)) || ((busFlags & 2) && !sensitivities()) ||
        ((busFlags & 4) && !contributions(1)))
      return Fail(errorText, "the bus records end early");
    if (bus) busValues[bus] = std::move(record);
  }
  std::vector<std::pair<TTRLine*, float>> angles;
  struct TDispatch {
    void* Element;
    float MW, Cost, SecondCost;
  };
  std::vector<TDispatch> units, loads;
  if (flags & kDispatch) {
    const bool second = (flags & kSecondCost) != 0;
    for (;;) {
      std::int32_t number = 0;
      std::string id;
      float mw = 0, cost = 0, cost2 = 0;
      if (!stream.ReadValue(number)) return Fail(errorText, "the dispatch records end early");
      if (number == 0) break;
      if (!ReadString16(stream, id) || !stream.ReadValue(mw) || !stream.ReadValue(cost) ||
          (second && !stream.ReadValue(cost2)))
        return Fail(errorText, "the dispatch records end early");
      const TBus* bus = ps.GetBusByNumber(number);
      if (TGen* gen = bus ? bus->FindGen(id) : nullptr) units.push_back({gen, mw, cost, cost2});
    }
    for (;;) {
      std::int32_t number = 0;
      std::string id;
      float mw = 0, cost = 0;
      if (!stream.ReadValue(number)) return Fail(errorText, "the dispatch records end early");
      if (number == 0) break;
      if (!ReadString16(stream, id) || !stream.ReadValue(mw) || !stream.ReadValue(cost))
        return Fail(errorText, "the dispatch records end early");
      const TBus* bus = ps.GetBusByNumber(number);
      if (TBusLoad* load = bus ? bus->FindLoad(id) : nullptr) loads.push_back({load, mw, cost, 0});
    }
    for (;;) {  // the phase shifters' angles as their controls found them
      std::int32_t from = 0, to = 0;
      std::string circuit;
      float angle = 0;
      if (!stream.ReadValue(from)) return Fail(errorText, "the dispatch records end early");
      if (from == 0) break;
      if (!stream.ReadValue(to) || !ReadString16(stream, circuit) || !stream.ReadValue(angle))
        return Fail(errorText, "the dispatch records end early");
      TTRLine* branch = ps.FindBranch(from, to, circuit);
      if (branch && branch->XFData()) angles.emplace_back(branch, angle);
    }
  }
  std::unique_ptr<TLPVariableKeyList> controlKeys;
  TBusDataKeyList busKeys(ps);
  TSCOPFMustIncludeList mustInclude;
  if (flags & kKeyLists) {
    controlKeys = TLPVariableKeyList::CreateFromStream(stream, version, &ps, &why);
    if (!controlKeys) return Fail(errorText, "the control keys: " + why);
    if (!busKeys.ReadFromStream(stream, &why)) return Fail(errorText, "the bus data keys: " + why);
    if (!mustInclude.LoadFromStream(stream, &why)) return Fail(errorText, "the must-include list: " + why);
  }
  TKyLPOPFCTGViolList candidates;
  if (flags & kCandidates) {
    if (!KyOPFLoadContingencyViolations(ps, stream, candidates, &why))
      return Fail(errorText, "the contingency violations: " + why);
    std::vector<TCtgRec*> contingencies;
    if (ps.HasCTGSet())
      for (const auto& record : ps.CTGSet().Records()) contingencies.push_back(record.get());
    KyOPFRelinkContingencies(candidates, contingencies);
    // A candidate whose stored place names no contingency finds its contingency by name.
    for (auto& v : candidates)
      if (!v->Contingency && !v->ContingencyName.empty() && ps.HasCTGSet())
        v->Contingency = ps.CTGSet().FindByName(v->ContingencyName);
  }
  // The branches' caches (bus, control); those of a branch the case lacks are read past.
  std::map<const TTRLine*, std::vector<double>> busCaches, controlCaches;
  if (flags & kCaches) {
    for (;;) {
      std::int32_t from = 0, to = 0;
      std::string circuit;
      std::uint8_t cacheFlags = 0;
      if (!stream.ReadValue(from)) return Fail(errorText, "the sensitivity caches end early");
      if (from == 0) break;
      if (!stream.ReadValue(to) || !ReadString16(stream, circuit) || !stream.ReadValue(cacheFlags))
        return Fail(errorText, "the sensitivity caches end early");
      const TTRLine* branch = ps.FindBranch(from, to, circuit);
      for (const std::uint8_t bit : {std::uint8_t{1}, std::uint8_t{2}}) {
        if (!(cacheFlags & bit)) continue;
        const std::optional<TKySVector> values = TKySVector::CreateFromStream(false, stream, false);
        if (!values) return Fail(errorText, "the sensitivity caches end early");
        if (!branch) continue;
        std::vector<double>& out = (bit == 1 ? busCaches : controlCaches)[branch];
        out.clear();
        for (int j = 1; j <= values->Count(); ++j) out.push_back(values->Get(j));
      }
    }
  }

  // The record is whole: the case takes it over.
  ps.OPFSummary().Status = status;
  for (const TDispatch& d : units) {
    auto* gen = static_cast<TGen*>(d.Element);
    gen->SetLPOrgMW(d.MW);
    gen->SetLPOrgCost(true, d.Cost);
    gen->SetLPOrgCost(false, d.SecondCost);
  }
  for (const TDispatch& d : loads) {
    auto* load = static_cast<TBusLoad*>(d.Element);
    load->SetLPOrgMW(d.MW);
    load->SetLPOrgCost(d.Cost);
  }
  if (flags & kKeyLists) {
    ps.BusDataKeys().TakeKeys(busKeys);
    state.MustInclude = std::move(mustInclude);
  }
  if (flags & kCandidates) {
    // The list is replaced: the candidate examined last goes.
    state.SCOPF.Candidates.Current = nullptr;
    static_cast<std::vector<std::unique_ptr<TKyOPFCTGViolation>>&>(state.SCOPF.Candidates) = std::move(candidates);
  }
  if (controls->Count() > 0 || tableau) {
    state.Tableau.reset();
    state.Controls = std::move(controls);
    state.Tableau = std::move(tableau);
  }
  ps.SetLPTableauRowCount(state.Tableau ? state.Tableau->RowCount() : 0);
  for (auto& [bus, record] : busValues)
    for (std::size_t kind = 0; kind <= 2; ++kind) {
      if (!record.Present[kind]) continue;
      std::vector<float>& values = record.Values[kind];
      if (kind < 2 && newForm) {
        values.assign(static_cast<std::size_t>(rows), 0.0F);
        for (const auto& [row, value] : record.Priced[kind]) values[static_cast<std::size_t>(row - 1)] = value;
      }
      bus->SetMarginalValues(static_cast<int>(kind), std::move(values));
    }
  for (const auto& [branch, angle] : angles) branch->XFData()->SetLPInitialPhase(angle);
  // The candidates' stored control sensitivities are listed by the keys read.
  if (controlKeys) state.SCOPF.ControlKeys = controlKeys->Count() > 0 ? TKyLPVariableKeyList::CopyOf(&ps, *controlKeys) : nullptr;
  if (flags & kCaches) {
    TKySCOPFSensitivityCache& cache = state.SCOPF.Sensitivities;
    KyOPFFreeSensitivityCaches(cache, true, true);
    for (auto& [branch, values] : busCaches) cache.BusSense[branch] = std::move(values);
    // Control caches hold one value per control of the array read; longer ones belong to
    // another array and are dropped.
    const int count = state.Controls ? state.Controls->Count() : 0;
    bool fit = state.Controls != nullptr;
    for (const auto& [branch, values] : controlCaches) fit = fit && static_cast<int>(values.size()) <= count;
    if (fit && !controlCaches.empty()) {
      cache.Controls = state.Controls.get();
      for (auto& [branch, values] : controlCaches) {
        cache.ControlCount = std::max(cache.ControlCount, static_cast<int>(values.size()));
        cache.ControlSense[branch] = std::move(values);
      }
    }
  }
  // A candidate with a row becomes the violation of that row (a row of its element that no
  // other candidate took); without such a row it waits for one again.
  for (auto& v : state.SCOPF.Candidates) {
    TLPTabRow* row = v->RowNumber > 0 && state.Tableau ? state.Tableau->GetRow(v->RowNumber) : nullptr;
    TLPConstraint* constraint = row ? row->Constraint() : nullptr;
    if (constraint && v->Element && constraint->Element() == v->Element && !constraint->ContingencyViolation()) {
      constraint->SetContingencyViolation(v.get());
      v->InTableau = true;
    } else {
      v->RowNumber = 0;
      v->InTableau = false;
    }
  }
  return true;
}

void RegisterOPFFileServices() {
  static const bool registered = [] {
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::OPFSolutionState;
    block.Name = "OPF state record";
    block.FirstVersion = 67;
    block.Write = [](TNativeCaseWriteContext& c) {
      if (!TOPFOptions::getOPFSaveTableauInKYB() || !dynamic_cast<TKyOPFCaseState*>(c.Case.OPFState().get())) return true;
      return KyOPFWriteStateRecord(c.Stream, c.Case, c.Version);
    };
    block.Read = [](TNativeCaseReadContext& c) {
      if (c.Stream.Remaining() == 0) return true;
      if (c.Log) c.Log->AddLine(GetLogText("OPFState", "KYS_Log_ReadingOPFSCOPFSolutionResults"), false);
      return KyOPFReadStateRecord(c.Stream, c.Case, c.Version, &c.ErrorText);
    };
    RegisterNativeCaseBlock(std::move(block));
    return true;
  }();
  (void)registered;
}

}  // namespace ky
