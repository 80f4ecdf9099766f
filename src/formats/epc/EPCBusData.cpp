// The "bus data" section: one record per bus (number, name, kV, type, voltages, area, zone,
// EPC voltage checking limits, dates, project, level, owner and, from version 15 on, the
// isolation status, the geographic position and the island).
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCContext.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

struct TBusType {
  std::int16_t Type = KyBusTypeLoad;
  bool VarLimitsIgnored = false;
  bool FlaggedForDelete = false;
};

TBusType MapEPCBusType(std::int32_t ty) {
  switch (ty) {
    case 0: return {KyBusTypeSlack, false, false};
    case 2: return {KyBusTypeGenerator, false, false};
    case -2: return {KyBusTypeGenerator, true, false};
    case -4: return {KyBusTypeLoad, false, true};
    default: return {KyBusTypeLoad, false, false};
  }
}

std::int32_t EPCBusType(const TBus& bus, const TEPCBusTypes* types) {
  std::int16_t code = bus.GetBusTypeCode();
  if (types)
    if (const auto it = types->find(&bus); it != types->end()) code = it->second;
  switch (code) {
    case KyBusTypeSlack: return 0;
    case KyBusTypeLoad: return 1;
    case KyBusTypeGenerator: return bus.GetGEMarker() ? -2 : 2;
    case KyBusTypeDisconnected:
      if (bus.IsVoltageControlled()) return bus.GetGEMarker() ? -2 : 2;
      return 1;
    default: return code;
  }
}

void ReadBusRecord(TEPCReadContext& c, const TEPCRecord& r, std::int32_t number) {
  const bool withIsland = c.Options.Version >= KyEPCVersion15;
  const std::string name = c.Text(r, 1, 255);
  const double kv = c.Real(r, 2, 0);
  const TBusType type = MapEPCBusType(c.Int(r, 4, 1));
  double vsched = c.Real(r, 5, 1);
  if (vsched == 0) vsched = 1;
  const double volt = c.Real(r, 6, 1);
  const double angle = c.Real(r, 7, 0);
  const std::int32_t area = c.NonNegativeInt(r, 8, 1);
  const std::int32_t zone = c.NonNegativeInt(r, 9, 1);
  const double vmax = c.Real(r, 10, 1.1);
  const double vmin = c.Real(r, 11, 0.9);
  const std::string dateIn = c.Text(r, 12, 8);
  const std::string dateOut = c.Text(r, 13, 8);
  const std::int32_t pid = c.Int(r, 14, 0);
  const std::int32_t level = c.Int(r, 15, 0);
  const std::int32_t owner = c.NonNegativeInt(r, 16, 1);
  const std::int32_t status = withIsland ? c.Int(r, 17, 0) : 0;
  const double latitude = withIsland ? c.Real(r, 18, 0) : 0;
  const double longitude = withIsland ? c.Real(r, 19, 0) : 0;
  const std::int32_t island = withIsland ? c.Int(r, 20, 0) : 0;

  if (c.Options.FilterOn && !c.MeetsFilter(area, zone, owner)) return;
  // Bus numbers begin at 1: another number is an error of the record.
  if (number < 1) throw std::runtime_error("bus numbers begin at 1");

  TBus* bus = c.Case.GetBusByNumber(number);
  const bool existed = bus != nullptr;
  if (bus) {
    bus->SetName(std::string(TrimBlankView(name)));
    if (area > 0 && area != bus->GetAreaNum()) c.Case.SetBusArea(bus, area, true, false, "");
    if (zone > 0 && zone != bus->GetZoneNum()) c.Case.SetBusZone(bus, zone, true, "");
    bus->SetBusType(type.Type);
    if (volt > 0.0001) bus->SetVoltPolar(volt, angle * kDegree);
    bus->SetNomVolt(static_cast<float>(kv));
    bus->SetShuntGValue(0);
    bus->SetShuntBValue(0);
  } else {
    if (c.Case.BusCount() >= KyMaxBuses) {
      c.BusTableFull = true;
      c.FailLine = r.Line;
      return;
    }
    bus = new TBus(&c.Case, name.empty() ? std::to_string(number) : name, number, area > 0 ? area : 1,
                   zone > 0 ? zone : 1, type.Type, volt, angle, static_cast<float>(kv), 0, 0);
    c.Case.InsertBus(bus, true);
    bus = c.Case.GetBusByNumber(number);
    if (!bus) throw std::runtime_error("the bus could not be added");
  }
  if (type.Type == KyBusTypeSlack) c.Case.AddSlackBus(bus);
  bus->SetGEMarker(type.VarLimitsIgnored);
  if (owner >= 0 && owner <= 32767) bus->SetOwnerNumber(static_cast<std::int16_t>(owner));
  if (latitude != 0 || longitude != 0) {
    bus->SetLatitude(latitude);
    bus->SetLongitude(longitude);
  }
  TGEBus& ge = bus->EnsureGEBus();
  ge.VSched = static_cast<float>(vsched);
  ge.Level = level;
  ge.ProjectID = pid;
  ge.SetDateIn(dateIn);
  ge.SetDateOut(dateOut);
  ge.VoltCheckMin = static_cast<float>(vmin);
  ge.VoltCheckMax = static_cast<float>(vmax);
  // The bus's own limits are those the file gives (an EPC bus has no emergency limits).
  KeepBusVoltageLimits(*bus, vmax, vmin, vmax, vmin);
  ge.IsolationStatus = status;
  ge.IslandNumber = island;
  ge.FlaggedForDelete = type.FlaggedForDelete;
  if (c.Options.Append) {
    ge.ModificationStatus = existed ? KyGEModified : KyGECreated;
    bus->SetExternal(true);
  }
}

}  // namespace

void ReadEPCBusData(TEPCReadContext& c, std::string& keyword) {
  keyword.clear();
  while (!c.Abort && !c.BusTableFull) {
    const TEPCRecord r = c.Next(false);
    if (r.Tokens.empty()) return;
    if (r.IsComment()) continue;
    const std::optional<std::int32_t> lead = EPCInt(r[0]);
    if (!lead && BeginsLikeNumberText(r[0])) {
      c.StopAtNumber(r, 0);
      return;
    }
    if (!lead || r.Count() < 3) {
      keyword = EPCKeywordFromTokens(r.Tokens);
      return;
    }
    const std::int32_t number = *lead;
    try {
      ReadBusRecord(c, r, number);
    } catch (const std::exception&) {
      if (c.Options.NoPrompt) continue;
      const std::u16string text = TEPCReadContext::Text("KYS_Msg_ErrorreadingDataforBusIgnoredDoyouwishtoabort:1") +
                                  UTF8ToWide(std::to_string(number)) +
                                  TEPCReadContext::Text("KYS_Msg_ErrorreadingDataforBusIgnoredDoyouwishtoabort:2");
      if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes) {
        c.Abort = true;
        c.FailLine = r.Line;
      }
    }
  }
}

// ---- Writing ----

const TGen* TEPCWriteContext::FirstUnitRegulating(const TBus& bus) const {
  if (!unitsRegulating_) {
    unitsRegulating_.emplace();
    for (const TGen* gen : Case.Gens())
      if (gen->GetRegBus()) unitsRegulating_->try_emplace(gen->GetRegBus(), gen);
  }
  const auto found = unitsRegulating_->find(&bus);
  return found == unitsRegulating_->end() ? nullptr : found->second;
}

double EPCScheduledVoltage(const TEPCWriteContext& c, const TBus& bus) {
  // The set point of a unit that regulates the bus (the readers give it to the units from
  // here): one in service, else one of the bus's own, else any (a unit out of service that
  // regulates a remote bus reads its set point from that bus); else the GE record's, else the
  // bus's voltage.
  const TGEBus* ge = bus.GetGEBus();
  double scheduled = ge ? ge->VSched : bus.GetVoltPU();
  std::vector<TGen*> regulating = bus.GetRegulatingGens();
  if (regulating.empty())
    for (TGen* gen : bus.Generators())
      if (gen->GetRegBus() == &bus) regulating.push_back(gen);
  if (!regulating.empty()) return regulating.front()->GetVoltSetpoint();
  if (const TGen* remote = c.FirstUnitRegulating(bus)) return remote->GetVoltSetpoint();
  return scheduled;
}

void WriteEPCBusRecords(TEPCWriteContext& c, const std::vector<TBus*>& buses, const TEPCBusTypes* types) {
  c.Line("bus data  [" + EPCI(static_cast<std::int64_t>(buses.size()), 0) +
         "]             ty  vsched   volt     angle    ar zone  vmax   vmin   date_in date_out pid L own");
  const bool withIsland = c.Options.Version >= KyEPCVersion15;
  for (const TBus* bus : buses) {
    const TGEBus* ge = bus->GetGEBus();
    std::string line = EPCI(bus->GetBusNum(), 8) + " " + c.QuotedName(bus->GetName()) + " " +
                       EPCF(bus->GetNomVolt(), 6, 2) + "  :  " + EPCI(EPCBusType(*bus, types), 1) + " ";
    const double scheduled = EPCScheduledVoltage(c, *bus);
    line += ge ? EPCF(scheduled, 7, 5) : EPCF(scheduled, 8, 6);
    line += " " + EPCD(bus->GetVoltPU(), 8, 6) + " " + EPCDegrees(bus->GetAngleRad(), 9, 5);
    line += " " + EPCI(bus->GetAreaNum(), 3) + " " + EPCI(bus->GetZoneNum(), 4);
    line += " " + EPCF(ge ? ge->VoltCheckMax : bus->GetVoltLimitHigh(), 6, 4);
    line += " " + EPCF(ge ? ge->VoltCheckMin : bus->GetVoltLimitLow(), 6, 4);
    line += " " + EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8);
    line += " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->Level : 0, 1) + " " +
            EPCI(bus->GetOwnerNum(), 3);
    if (withIsland) {
      line += " " + EPCI(ge ? ge->IsolationStatus : 0, 1) + " ";
      line += EPCF(bus->HasValidLatitude() ? bus->GetLatitude() : 0, 8, 5) + " ";
      line += EPCF(bus->HasValidLongitude() ? bus->GetLongitude() : 0, 8, 5) + " ";
      line += EPCI(ge ? ge->IslandNumber : 0, 2);
    }
    c.Line(line);
  }
  // The record holds one pair of limits, which the reader gives every limit column of the bus:
  // a bus's own limits of another column (a RAW bus's emergency limits) are lost.
  std::size_t otherColumns = 0;
  for (const TBus* bus : buses) {
    if (bus->GetGEBus() || !bus->GetUseOwnLimits() || !bus->HasOwnVoltLimitsHigh() || !bus->HasOwnVoltLimitsLow())
      continue;
    for (int column = 2; column <= 4; ++column)
      if (bus->GetOwnVoltLimitHigh(column) != bus->GetOwnVoltLimitHigh(1) ||
          bus->GetOwnVoltLimitLow(column) != bus->GetOwnVoltLimitLow(1)) {
        ++otherColumns;
        break;
      }
  }
  EPCCountedLine(c, otherColumns, "the voltage limits of ", " bus", " buses",
                 " in columns other than the first (a RAW bus's emergency limits) were not written (the bus record "
                 "holds one pair, read back in every column)");
}

namespace {

// The types of the disconnected buses as the fully closed network gives them: every open
// branch closed and the islands determined, so that each island has its slack bus (a
// disconnected bus may become one, or join an energised island). The case is put back at
// once; the other buses and every voltage are written as the case holds them.
TEPCBusTypes ClosedNetworkTypes(TPowerSystem& ps) {
  std::vector<TBus*> disconnected;
  for (TBus* bus : ps.Buses())
    if (bus->GetBusTypeCode() == KyBusTypeDisconnected) disconnected.push_back(bus);
  TEPCBusTypes types;
  if (disconnected.empty()) return types;
  struct TPutBack {
    TPowerSystem& Case;
    TSystemState State;
    explicit TPutBack(TPowerSystem& owner) : Case(owner), State(owner, false) { State.Capture(false, false); }
    ~TPutBack() {
      // The closed network's islands go first (their slack buses take back their types),
      // then the snapshot puts back every status and value.
      Case.ClearIslands();
      State.Restore(false, false, false);
      Case.FreeSolutionStructures(false, false);
      Case.SetTopologyChanged(true);
    }
    TPutBack(const TPutBack&) = delete;
    TPutBack& operator=(const TPutBack&) = delete;
  } putBack(ps);
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    if (!branch->IsClosed()) branch->SetStatus(KyBranchStatusClosed);
  ps.FreeSolutionStructures(false, false);
  ps.DetermineIslands(true, true);
  for (const TBus* bus : disconnected) types[bus] = bus->GetBusTypeCode();
  return types;
}

}  // namespace

void WriteEPCBusData(TEPCWriteContext& c) {
  const TEPCBusTypes types = ClosedNetworkTypes(c.Case);
  std::vector<TBus*> buses;
  for (TBus* bus : c.Case.Buses()) {
    if (c.Options.FilterActive && !bus->MeetsFilter(nullptr, true)) continue;
    if (c.Options.Subset > 0 && !bus->IsExternal()) continue;
    // A plain multi-section line is written as one line: its intermediate buses are not.
    if (EPCIsPlainMSLineBus(*bus)) continue;
    buses.push_back(bus);
  }
  WriteEPCBusRecords(c, buses, &types);
}

}  // namespace ky
