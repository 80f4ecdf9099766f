// The OPF state record of the native case file (see OPFStateRecord.h).
#include "analysis/opf/OPFStateRecord.h"

#include <cstdint>
#include <memory>
#include <optional>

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
  std::uint8_t flags = kDispatch | kKeyLists | kCaches | kPricedRows;
  if (candidates) flags |= kCandidates;
  if (fileVersion > 87) flags |= kSecondCost;
  bool ok = stream.WriteValue(flags) && stream.WriteValue(std::uint8_t{0}) && stream.WriteValue<std::int32_t>(version) &&
            WriteString16(ps.OPFSummary().Status, stream);
  // The control array (an empty one when the case holds none).
  if (ok) {
    if (state && state->Controls) {
      ok = state->Controls->SaveToStream(stream, version, 0, false);
    } else {
      TKyLPOPFControlArray none(1, &ps);
      ok = none.SaveToStream(stream, version, 0, false);
    }
  }
  // No priced rows and no bus records without the tableau.
  ok = ok && TKyIVector().SaveToStream(stream, true) && stream.WriteValue<std::int32_t>(0);
  // The stored dispatch.
  for (const TGen* gen : ps.Gens()) {
    if (!ok) break;
    if (gen->GetLPOrgMW() == 0 && gen->GetLPOrgCost(true) == 0 && gen->GetLPOrgCost(false) == 0) continue;
    ok = WriteDeviceKey(stream, *gen) && stream.WriteValue(gen->GetLPOrgMW()) && stream.WriteValue(gen->GetLPOrgCost(true)) &&
         (!(flags & kSecondCost) || stream.WriteValue(gen->GetLPOrgCost(false)));
  }
  ok = ok && stream.WriteValue<std::int32_t>(0);
  for (TBus* bus : ps.Buses())
    for (const TBusLoad* load : bus->LoadChain()) {
      if (!ok) break;
      if (load->GetLPOrgMW() == 0 && load->GetLPOrgCost() == 0) continue;
      ok = WriteDeviceKey(stream, *load) && stream.WriteValue(load->GetLPOrgMW()) && stream.WriteValue(load->GetLPOrgCost());
    }
  // Loads ended; no regulator angles are kept apart from the controls.
  ok = ok && stream.WriteValue<std::int32_t>(0) && stream.WriteValue<std::int32_t>(0);
  // The key lists: the control keys, the bus data keys, the must-include list.
  if (ok) {
    TLPVariableKeyList keys(&ps, state && state->Controls ? state->Controls.get() : nullptr);
    keys.SaveToStream(stream, version);
    ps.BusDataKeys().WriteToStream(stream);
    TSCOPFMustIncludeList empty;
    ok = (state ? state->MustInclude : empty).SaveToStream(stream);
  }
  if (ok && candidates) ok = KyOPFSaveContingencyViolations(state->SCOPF.Candidates, stream);
  // No sensitivity caches are kept with the branches.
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
  ps.OPFSummary().Status = status;
  auto controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
  std::string why;
  if (!controls->LoadFromStream(stream, version, &ps, &why)) return Fail(errorText, "the OPF controls: " + why);
  if (flags & kTableau) return Fail(errorText, "the OPF state record holds a tableau, which this program does not read");
  if (controls->Count() > 0) state.Controls = std::move(controls);
  std::optional<TKyIVector> priced;
  if (flags & kPricedRows) {
    priced = TKyIVector::CreateFromStream(false, stream, false);
    if (!priced) return Fail(errorText, "the priced rows end early");
  }
  // Bus records: the vectors are per row of the tableau, which is not kept; read past them.
  for (;;) {
    std::int32_t index = 0, number = 0;
    std::uint8_t busFlags = 0;
    if (!stream.ReadValue(index)) return Fail(errorText, "the bus records end early");
    if (index == 0) break;
    if (!stream.ReadValue(number) || !stream.ReadValue(busFlags)) return Fail(errorText, "the bus records end early");
    const auto skip = [&](bool single, bool counted) {
      if (!counted) {  // one single per priced row
        const std::int64_t bytes = 4LL * (priced ? priced->Count() : 0);
        if (bytes > stream.Remaining()) return false;
        stream.SetPosition(stream.Position() + bytes);
        return true;
      }
      return single ? TKySVector::CreateFromStream(false, stream, false).has_value()
                    : TKyDVector::CreateFromStream(false, stream, false).has_value();
    };
    const bool newForm = (flags & kPricedRows) != 0;
    if (((busFlags & 1) && !skip(true, !newForm)) || ((busFlags & 2) && !skip(newForm, true)) ||
        ((busFlags & 4) && !skip(true, !newForm)))
      return Fail(errorText, "the bus records end early");
  }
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
      if (TGen* gen = bus ? bus->FindGen(id) : nullptr) {
        gen->SetLPOrgMW(mw);
        gen->SetLPOrgCost(true, cost);
        gen->SetLPOrgCost(false, cost2);
      }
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
      if (TBusLoad* load = bus ? bus->FindLoad(id) : nullptr) {
        load->SetLPOrgMW(mw);
        load->SetLPOrgCost(cost);
      }
    }
    for (;;) {  // regulator angles: read past (the controls keep theirs)
      std::int32_t from = 0, to = 0;
      std::string circuit;
      float angle = 0;
      if (!stream.ReadValue(from)) return Fail(errorText, "the dispatch records end early");
      if (from == 0) break;
      if (!stream.ReadValue(to) || !ReadString16(stream, circuit) || !stream.ReadValue(angle))
        return Fail(errorText, "the dispatch records end early");
    }
  }
  if (flags & kKeyLists) {
    if (!TLPVariableKeyList::CreateFromStream(stream, version, &ps, &why)) return Fail(errorText, "the control keys: " + why);
    if (!ps.BusDataKeys().ReadFromStream(stream, &why)) return Fail(errorText, "the bus data keys: " + why);
    if (!state.MustInclude.LoadFromStream(stream, &why)) return Fail(errorText, "the must-include list: " + why);
  }
  if (flags & kCandidates) {
    if (!KyOPFLoadContingencyViolations(ps, stream, state.SCOPF.Candidates, &why))
      return Fail(errorText, "the contingency violations: " + why);
    std::vector<TCtgRec*> contingencies;
    if (ps.HasCTGSet())
      for (const auto& record : ps.CTGSet().Records()) contingencies.push_back(record.get());
    KyOPFRelinkContingencies(state.SCOPF.Candidates, contingencies);
    // A candidate whose stored place names no contingency finds its contingency by name.
    for (auto& v : state.SCOPF.Candidates)
      if (!v->Contingency && !v->ContingencyName.empty() && ps.HasCTGSet())
        v->Contingency = ps.CTGSet().FindByName(v->ContingencyName);
    // No tableau comes with the case: no candidate has a row.
    for (auto& v : state.SCOPF.Candidates) {
      v->RowNumber = 0;
      v->InTableau = false;
    }
  }
  if (flags & kCaches) {
    for (;;) {
      std::int32_t from = 0, to = 0;
      std::string circuit;
      std::uint8_t cacheFlags = 0;
      if (!stream.ReadValue(from)) return Fail(errorText, "the sensitivity caches end early");
      if (from == 0) break;
      if (!stream.ReadValue(to) || !ReadString16(stream, circuit) || !stream.ReadValue(cacheFlags))
        return Fail(errorText, "the sensitivity caches end early");
      for (const std::uint8_t bit : {std::uint8_t{1}, std::uint8_t{2}})
        if ((cacheFlags & bit) && !TKySVector::CreateFromStream(false, stream, false))
          return Fail(errorText, "the sensitivity caches end early");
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
