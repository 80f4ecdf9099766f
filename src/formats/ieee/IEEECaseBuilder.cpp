// Building the case from the parsed records of an IEEE Common Format file (the second step
// of reading).
//
// Values are converted to per unit of the case's MVA base. Opening a file makes the
// file's base the case's; appending keeps the case's base and converts the file's per-unit
// impedances and admittances to it, so the elements the case holds keep their values.
//
// The checks that can refuse the file (the capacity of the bus, generator, area and zone
// tables) run over the whole file before the case is touched.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "formats/BranchMerge.h"
#include "formats/CaseFormats.h"
#include "formats/ieee/IEEECaseSteps.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"

namespace ky::ieee {

namespace {

// The MW limits every generator the file makes or updates gets, per unit.
constexpr float kGenMWMax = 100;
constexpr float kGenMWMin = -100;
// The nominal kV of a bus whose base kV is 0.
constexpr float kDefaultNominalKV = 138;
// The highest circuit a repeated branch may be moved to.
constexpr int kMaxCircuit = 99;

// The bus type a new bus gets: type 1 (held Mvar) becomes a load bus.
int NewBusType(const TBusRecord& r) { return r.Type == 1 ? KyBusTypeLoad : r.Type; }

// Whether the record puts generator "1" at the bus: a bus of type 2 or 3 (an existing
// bus's own type when appending; type 4, a disconnected bus, has none). A bus already in the case whose record gives a type
// below 2 carries no generation in the file: its generator keeps its values.
bool TakesGenerator(const TBusRecord& r, const TBus* existing) {
  const auto generatorType = [](int type) {
    return type == KyBusTypeGenerator || type == KyBusTypeSlack;
  };
  if (!existing) return generatorType(NewBusType(r));
  return generatorType(existing->GetBusType()) && generatorType(r.Type);
}

class TBuilder {
 public:
  TBuilder(const TParsedCase& parsed, TPowerSystem& ownerCase, const TIEEEReadOptions& options,
           TIEEEReadResult& result)
      : parsed_(parsed), case_(ownerCase), options_(options), result_(result) {}

  // The capacity checks over the whole file; false with the reason.
  bool CheckCapacities() {
    std::set<std::int32_t> newAreas;
    std::set<std::int32_t> newZones;
    int newBuses = 0;
    int newGens = 0;
    auto full = [&](int line, std::string_view kindKey, int capacity) {
      result_.ErrorText = AtLine(parsed_.FileName, line) +
                          LogPieces("KYS_Log_IEEETableFull",
                                    {LogText(kindKey), std::to_string(capacity)});
      return false;
    };
    auto addArea = [&](std::int32_t number) {
      if (number > 0 && !case_.GetAreaByNumber(number)) newAreas.insert(number);
      return case_.AreaCount() + static_cast<int>(newAreas.size()) <= options_.MaxAreas;
    };
    auto addZone = [&](std::int32_t number) {
      if (number > 0 && !case_.GetZoneByNumber(number)) newZones.insert(number);
      return case_.ZoneCount() + static_cast<int>(newZones.size()) <= options_.MaxZones;
    };
    for (const TSection& section : parsed_.Sections) {
      for (const TBusRecord& r : section.Buses) {
        const TBus* existing = options_.FindExisting ? case_.GetBusByNumber(r.Number) : nullptr;
        if (!existing) {
          if (case_.BusCount() + ++newBuses > options_.MaxBuses)
            return full(r.Line, "KYS_Log_IEEEBuses", options_.MaxBuses);
          if (!addArea(r.Area)) return full(r.Line, "KYS_Log_IEEEAreas", options_.MaxAreas);
          if (!addZone(r.Zone)) return full(r.Line, "KYS_Log_IEEEZones", options_.MaxZones);
        }
        if (TakesGenerator(r, existing) && !(existing && existing->FindGen("1")) &&
            case_.GenCount() + ++newGens > options_.MaxGenerators)
          return full(r.Line, "KYS_Log_IEEEGenerators", options_.MaxGenerators);
      }
      for (const TLossZoneRecord& r : section.LossZones)
        if (!addZone(r.Number)) return full(r.Line, "KYS_Log_IEEEZones", options_.MaxZones);
      for (const TInterchangeRecord& r : section.Interchanges)
        if (!addArea(r.Area)) return full(r.Line, "KYS_Log_IEEEAreas", options_.MaxAreas);
    }
    return true;
  }

  void Build() {
    const double present = GetSBase();
    const double fileBase = parsed_.MVABase > 0 ? parsed_.MVABase : present;
    if (options_.FindExisting) {
      base_ = present;
    } else {
      std::string message;
      TTesSolutionOptions::setSBase(fileBase, message);
      base_ = GetSBase();
    }
    zScale_ = base_ / fileBase;
    yScale_ = fileBase / base_;
    case_.SetTopologyChanged(true);

    std::vector<std::string>& description = case_.Description();
    for (const TDescriptionLine& line : parsed_.Description) {
      const auto at = std::min<std::size_t>(static_cast<std::size_t>(line.Position),
                                            description.size());
      description.insert(description.begin() + static_cast<std::ptrdiff_t>(at), line.Text);
    }

    for (const TSection& section : parsed_.Sections) {
      switch (section.Kind) {
        case TSectionKind::Bus:
          for (const TBusRecord& r : section.Buses) AddBus(r);
          break;
        case TSectionKind::Branch:
          for (const TBranchRecord& r : section.Branches) AddBranch(r);
          case_.CreateBusConnections();
          break;
        case TSectionKind::LossZone:
          for (const TLossZoneRecord& r : section.LossZones)
            case_.AddZone(nullptr, r.Number, true, r.Name);
          break;
        case TSectionKind::Interchange:
          for (const TInterchangeRecord& r : section.Interchanges) AddInterchange(r);
          case_.IndexAreas();
          break;
        case TSectionKind::TieLine:
          for (const TTieLineRecord& r : section.TieLines) AddTieLine(r);
          break;
      }
    }
    // Buses join the areas and zones of their numbers (made when missing) only now, so that
    // the areas the interchange data describe are made from those records.
    case_.RelinkBusAreas(true);
    case_.RelinkBusZones(true);
    case_.RebuildGroupBusLists();
    case_.RelinkAreasAndZones(true, true, true);
    if (options_.FindExisting) case_.SetModified(true);
    if (repeatedCircuits_ > 0)
      LogLine(options_.Log, firstRepeatedCircuit_ +
                                LogPieces("KYS_Log_IEEECircuitsRepeated", {std::to_string(repeatedCircuits_)}));
    notes_.Write(options_.Log, parsed_.FileName);
    // A note, not a record refused: the buses are read with the default voltage.
    if (zeroKVBuses_ > 0)
      LogLine(options_.Log, AtLine(parsed_.FileName, firstZeroKVLine_) +
                                LogPieces("KYS_Log_IEEEBaseKVZero", {std::to_string(zeroKVBuses_),
                                                                     std::to_string(static_cast<int>(kDefaultNominalKV))}));
  }

 private:
  void Warn(int line, const std::string& text) {
    LogLine(options_.Log, AtLine(parsed_.FileName, line) + text);
    ++result_.Warnings;
  }

  void AddBus(const TBusRecord& r) {
    TBus* existing = options_.FindExisting ? case_.GetBusByNumber(r.Number) : nullptr;
    TBus* bus = existing;
    if (!bus) {
      const int type = NewBusType(r);
      const double kv = r.BaseKV == 0 ? kDefaultNominalKV : r.BaseKV;
      if (r.BaseKV == 0 && zeroKVBuses_++ == 0) firstZeroKVLine_ = r.Line;
      bus = case_.GetBus(case_.InsertBus(
          new TBus(&case_, r.Name, r.Number, r.Area, r.Zone, static_cast<std::int16_t>(type),
                   r.Volt, r.AngleDeg, static_cast<float>(kv),
                   static_cast<float>(r.ShuntG * yScale_), static_cast<float>(r.ShuntB * yScale_)),
          false));
      if (r.BaseKV == 0) bus->SetNomVoltDefaulted();
      if (type == KyBusTypeSlack) case_.AddSlackBus(bus);
      if (type == KyBusTypeDisconnected) bus->SetDisconnectedState();
    }
    if (r.LoadMW != 0 || r.LoadMvar != 0) {
      const auto mw = static_cast<float>(r.LoadMW / base_);
      const auto mvar = static_cast<float>(r.LoadMvar / base_);
      if (TBusLoad* load = options_.FindExisting ? bus->FindLoadWithID("1") : nullptr)
        load->SetValues(1, mw, mvar, 0, 0, 0, 0, 1, 1);
      else
        bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 0, mw, mvar, 0, 0, 0, 0, 1, 1),
                     true);
    }
    if (!TakesGenerator(r, existing)) return;
    const auto mw = static_cast<float>(r.GenMW / base_);
    const auto mvar = static_cast<float>(r.GenMvar / base_);
    const auto maxMvar = static_cast<float>(r.MaxMvar / base_);
    const auto minMvar = static_cast<float>(r.MinMvar / base_);
    const auto volt = static_cast<float>(r.DesiredVolt);
    if (bus->GetBusType() == KyBusTypeSlack && volt > 0 && std::fabs(bus->GetVoltPU() - volt) > 1e-6)
      notes_.Note(KyNoteSlackVoltage, "line " + std::to_string(r.Line));
    TGen* gen = existing ? bus->FindGen("1") : nullptr;
    if (gen) {
      gen->SetStatus(1);
      gen->SetMW(mw);
      gen->SetMvar(mvar);
      gen->SetVoltSetpoint(volt);
      gen->SetMvarMax(maxMvar);
      gen->SetMvarMin(minMvar);
      gen->SetMWMax(kGenMWMax);
      gen->SetMWMin(kGenMWMin);
    } else {
      gen = case_.GetGen(case_.InsertGen(
          new TGen("1", bus, 1, kGenMWMin, kGenMWMax, minMvar, maxMvar, volt, mvar, mw)));
      BusAddGen(*bus, gen);
    }
    if (bus->GetBusType() == KyBusTypeSlack)
      gen->SetAGC(true);
    else
      gen->CheckVarLimit();
  }

  // A circuit that an earlier record of the file gave the same two buses moves to the next
  // free number (two branches of one key could not be told apart).
  int UniqueCircuit(const TBranchRecord& r) {
    const auto key = [&](int circuit) {
      return std::make_tuple(std::min(r.From, r.To), std::max(r.From, r.To), circuit);
    };
    int circuit = r.Circuit;
    while (usedCircuits_.count(key(circuit)) && circuit < kMaxCircuit) ++circuit;
    // The published files give parallel branches no circuit of their own: the branch takes
    // the next free one, which is no record refused; the read says so in one counted line.
    if (circuit != r.Circuit && repeatedCircuits_++ == 0)
      firstRepeatedCircuit_ = AtLine(parsed_.FileName, r.Line) +
                              LogPieces("KYS_Log_IEEECircuitRepeated",
                                        {std::to_string(r.Circuit), std::to_string(r.From),
                                         std::to_string(r.To), std::to_string(circuit)});
    usedCircuits_.insert(key(circuit));
    return circuit;
  }

  void AddBranch(const TBranchRecord& r) {
    const int circuit = UniqueCircuit(r);
    TBranchValues values;
    values.R = r.R * zScale_;
    notes_.NoteBranchResistance(values.R, "line " + std::to_string(r.Line));
    values.X = r.X * zScale_;
    values.B = r.B * yScale_;
    values.TapRatio = r.TapRatio;
    values.PhaseDeg = r.PhaseDeg;
    for (std::size_t i = 0; i < r.Ratings.size(); ++i)
      values.Ratings[i] = static_cast<float>(r.Ratings[i] / base_);
    values.Status = r.Status;
    TTRLine* branch = AddOrUpdateBranch(case_, options_.FindExisting, r.From, r.To,
                                        LongIntToStrWidth(circuit, 2), values, -1, options_.Log, nullptr,
                                        AtLine(parsed_.FileName, r.Line));
    if (!branch) {
      ++result_.Warnings;
      return;
    }
    branch->SetMeteredAtFrom(true);
    const int type = std::abs(r.Type);
    if (type >= KyXFTypeLTC) {
      const std::int32_t control = r.ControlBus == 0 ? r.From : r.ControlBus;
      // Mvar and MW limits are given in Mvar and MW, voltage limits in per unit.
      const double unit = type == KyXFTypeLTC ? 1.0 : base_;
      branch->SetXFData(std::make_unique<TXFormer>(
          static_cast<std::int16_t>(r.Type), branch, case_.GetBusByNumber(control), r.MinTap,
          r.MaxTap, r.MinLimit / unit, r.MaxLimit / unit, r.Step, 0.0F, 0.0F));
    } else if (branch->GetTap() != 1 || branch->GetPhase() != 0) {
      branch->SetXFData(std::make_unique<TXFormer>(
          static_cast<std::int16_t>(r.Type), branch, case_.GetBusByNumber(r.ControlBus),
          r.MinTap, r.MaxTap, r.MinLimit, r.MaxLimit, r.Step, 0.0F, 0.0F));
    } else {
      branch->SetXFData(nullptr);
    }
  }

  void AddInterchange(const TInterchangeRecord& r) {
    TBus* slack = case_.GetBusByNumber(r.SlackBus);
    const std::uint8_t control = slack ? KyAGCAreaSlack : KyAGCOff;
    const std::string name(TrimBlankView(r.Name));
    TArea* area = case_.GetAreaByNumber(r.Area);
    if (!area) {
      area = case_.AddArea(nullptr, r.Area, r.ToleranceMW / base_, r.ExportMW / base_, slack,
                           control, name.empty() ? std::to_string(r.Area) : name);
    } else if (options_.FindExisting) {
      if (!name.empty()) area->SetName(name);
      area->SetSlackBus(slack);
      area->SetAGCStatus(control);
    }
    if (area && options_.FindExisting) area->SetExternal(true);
  }

  void AddTieLine(const TTieLineRecord& r) {
    TBus* metered = case_.GetBusByNumber(r.MeteredBus);
    TBus* other = case_.GetBusByNumber(r.OtherBus);
    TTRLine* branch = metered && other ? metered->FindBranch(other, r.Circuit) : nullptr;
    if (!branch) {
      Warn(r.Line, LogText("KYS_Log_IEEETieLineNotFound"));
      return;
    }
    if (branch->GetFromBus() != metered) branch->SetMeteredAtFrom(false);
  }

  const TParsedCase& parsed_;
  TPowerSystem& case_;
  const TIEEEReadOptions& options_;
  TIEEEReadResult& result_;
  double base_ = 100;
  double zScale_ = 1;
  double yScale_ = 1;
  std::set<std::tuple<std::int32_t, std::int32_t, int>> usedCircuits_;
  TReadValueNotes notes_;
  // The branches read with another circuit than their record's, and the line of the first.
  int repeatedCircuits_ = 0;
  std::string firstRepeatedCircuit_;
  // The new buses of base kV 0, and the file line of the first.
  int zeroKVBuses_ = 0;
  int firstZeroKVLine_ = 0;
};

}  // namespace

bool BuildCase(const TParsedCase& parsed, TPowerSystem& ownerCase,
               const TIEEEReadOptions& options, TIEEEReadResult& result) {
  TBuilder builder(parsed, ownerCase, options, result);
  if (!builder.CheckCapacities()) return false;
  for (const std::string& warning : parsed.Warnings) LogLine(options.Log, warning);
  result.Warnings += static_cast<int>(parsed.Warnings.size());
  builder.Build();
  return true;
}

}  // namespace ky::ieee

namespace ky {

bool ReadIEEECommonFormatCase(TFileStringList& lines, TPowerSystem& ownerCase,
                              std::string& lastLine, const TIEEEReadOptions& options,
                              TIEEEReadResult& result) {
  result = TIEEEReadResult{};
  ieee::TParsedCase parsed;
  if (!ieee::ParseCase(lines, options.FreeFormat, options.LogProgress, options.Log, parsed,
                       lastLine, result.ErrorText))
    return false;
  result.MVABase = parsed.MVABase;
  return ieee::BuildCase(parsed, ownerCase, options, result);
}

}  // namespace ky
