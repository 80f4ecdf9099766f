// The public cases solved against their independent reference solutions (the shared data
// beside the checkout, cases/ and reference/): every bus within the row's tolerance of the
// reference, with generator reactive limits ignored and, where the final sets of limited
// units agree, enforced. The cases come through the case readers; the rows of a reader that
// the program does not have yet are disabled with that reason.
//
// Each row solves with the simplifications the reference's notes list: every unit holds its
// own bus, tap, shunt and interchange controls are off, loads are constant power.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "case/YBus.h"
#include "files/AuxFileLoader.h"
#include "formats/epc/EPCDevices.h"
#include "formats/epc/EPCFormat.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"
#include "network/branches/LineShunts.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/CaseChecks.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestJson.h"

namespace ky {
namespace power_flow_fidelity_test {

// ---- The reference files (read by the tests' JSON reader) ----

using test::TJson;
using test::TJsonReader;

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// ---- The rows ----

enum class TSource { CF, RAW, Aux };

struct TRow {
  const char* Name;
  TSource Source;
  // The case file below cases/ (the example case for Aux) and the reference's name.
  const char* File;
  const char* Reference;
  // Voltage magnitude (pu) and angle (degrees).
  double MagnitudeTolerance;
  double AngleTolerance;
  // Why the row cannot run yet (empty when it runs).
  const char* Waiting;
  // With reactive limits: why the buses that end at a limit here differ from those of the
  // reference (the two programs' limit strategies differ); the voltages are then not
  // compared, but the final limit state here must be a consistent one.
  const char* LimitsOnDiffer;
  // What the row does to the data to follow the reference's conventions.
  const char* DataChanges;
  // A RAW case written in this revision and read back before it is solved (0: as read);
  // 170, 150 and 140: written as an EPC file of that version and read back.
  int RoundTrip = 0;
};

void PrintTo(const TRow& row, std::ostream* out) {
  *out << row.Name;
  if (row.RoundTrip) *out << "_written_as_" << row.RoundTrip;
}

// The reference turns the constant-current and constant-admittance parts of the loads into
// constant power at the bus voltage stored in the file.
constexpr const char* kLoadsAtStoredVoltage =
    "load current and admittance parts made constant power at the bus voltage stored in the file";
constexpr const char* kNone = "";

// The reference tool divides the from-end charging of a transformer branch by the square of
// its ratio; the branch model here keeps it undivided. These rows move the charging of such
// branches into line shunts of the reference's convention. The reference read no phase
// shift from this file (every branch of its solution has a shift of 0, the phase shifter
// 196-2040 of -11.4 degrees included), so the row solves without phase shifts too.
constexpr const char* kTransformerCharging =
    "transformer charging at the from end divided by the ratio squared; phase shifts of 0";
// The branch model keeps a series resistance of at least 1e-7 pu; the reference takes a
// resistance of 0 as it stands. On the 64 branches of ieee300cdf without resistance, some
// carrying over 1000 MW, the floor adds 0.009 MW of losses, which the slack picks up and
// which turn every angle by up to 6e-4 degrees. This row also takes the floor out of the
// admittances of those branches (in the built Y-bus, which the solution then uses).
constexpr const char* kTransformerChargingAndNoResistance =
    "transformer charging at the from end divided by the ratio squared; phase shifts of 0; "
    "branches without resistance solved with none (the model's floor of 1e-7 pu taken out of the Y-bus)";

// The same floor taken out where the file's transformers come without charging (RAW).
constexpr const char* kNoResistance =
    "branches without resistance solved with none (the model's floor of 1e-7 pu taken out of the Y-bus)";
// The reference moves its slack to another unit when the slack unit reaches its limit.
constexpr const char* kSlackMovesToBus2 = "reference moves its slack to bus 2 when bus 1 reaches its limit";

const TRow kRows[] = {
    {"ieee14cdf", TSource::CF, "cdf/ieee14cdf.txt", "ieee14cdf", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 2 when bus 1 reaches its limit", kNone},
    {"ieee30cdf", TSource::CF, "cdf/ieee30cdf.txt", "ieee30cdf", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 5 when bus 1 reaches its limit", kNone},
    {"ieee57cdf", TSource::CF, "cdf/ieee57cdf.txt", "ieee57cdf", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 3 when bus 1 reaches its limit", kNone},
    {"ieee118cdf", TSource::CF, "cdf/ieee118cdf.txt", "ieee118cdf", 1e-6, 1e-4, kNone, kNone, kNone},
    {"ieee300cdf", TSource::CF, "cdf/ieee300cdf.txt", "ieee300cdf", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 84 when bus 7049 reaches its limit", kTransformerChargingAndNoResistance},
    {"ieee14_example_aux", TSource::Aux, "examples/ieee14.aux", "ieee14cdf", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 2 when bus 1 reaches its limit", kNone},
    {"ieee14_v32_andes", TSource::RAW, "raw/ieee14_v32_andes.raw", "ieee14_v32_andes", 1e-6, 1e-4, kNone, kNone, kNone},
    {"ieee118_v33_gridpack", TSource::RAW, "raw/ieee118_v33_gridpack.raw", "ieee118_v33_gridpack", 1e-6, 1e-4, kNone,
     kNone, kNone},
    {"kundur_v32_andes", TSource::RAW, "raw/kundur_v32_andes.raw", "kundur_v32_andes", 1e-6, 1e-4, kNone, kNone, kNone},
    {"wecc240_v32", TSource::RAW, "raw/wecc240_v32.raw", "wecc240_v32", 1e-6, 1e-4, kNone, kNone,
     kLoadsAtStoredVoltage},
    {"mp_case9", TSource::RAW, "raw/mp_case9_v33.raw", "mp_case9_v33", 1e-6, 1e-4, kNone, kNone, kNone},
    {"mp_case14", TSource::RAW, "raw/mp_case14_v33.raw", "mp_case14_v33", 1e-6, 1e-4, kNone, kSlackMovesToBus2, kNone},
    {"mp_case_ieee30", TSource::RAW, "raw/mp_case_ieee30_v33.raw", "mp_case_ieee30_v33", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 5 when bus 1 reaches its limit", kNone},
    {"mp_case39", TSource::RAW, "raw/mp_case39_v33.raw", "mp_case39_v33", 1e-6, 1e-4, kNone, kNone, kNone},
    {"mp_case57", TSource::RAW, "raw/mp_case57_v33.raw", "mp_case57_v33", 1e-6, 1e-4, kNone, kNone, kNone},
    {"mp_case118", TSource::RAW, "raw/mp_case118_v33.raw", "mp_case118_v33", 1e-6, 1e-4, kNone, kNone, kNone},
    {"mp_case300", TSource::RAW, "raw/mp_case300_v33.raw", "mp_case300_v33", 1e-6, 1e-4, kNone,
     "reference moves its slack to bus 84 when bus 7049 reaches its limit", kNoResistance},
    {"mp_case2383wp", TSource::RAW, "raw/mp_case2383wp_v33.raw", "mp_case2383wp_v33", 1e-6, 1e-4, kNone,
     "the reference never releases a unit from its limit: 157 of its 266 limited buses end at a limit with the "
     "voltage on the side that releases them (bus 29 at its minimum of 0 Mvar at 0.996 pu, set point 1.0); this "
     "program releases them and ends with 247 (bus 42 at its minimum at 1.002 pu only here)",
     kNone},
    {"mp_case_ACTIVSg2000", TSource::RAW, "raw/mp_case_ACTIVSg2000_v33.raw", "mp_case_ACTIVSg2000_v33", 1e-6, 1e-4,
     kNone,
     "the reference never releases a unit from its limit: 49 of its 195 limited buses end at a limit with the "
     "voltage on the side that releases them; this program releases them and ends with 164",
     kNone},
    {"mp_case9241pegase", TSource::RAW, "raw/mp_case9241pegase_v33.raw", "mp_case9241pegase_v33", 1e-6, 1e-4, kNone,
     "the reference never releases a unit from its limit: its only limited buses beyond the 198 of this program, "
     "4210 and 6753, end at a limit with the voltage on the side that releases them",
     kNoResistance},
    {"mp_case13659pegase", TSource::RAW, "raw/mp_case13659pegase_v33.raw", "mp_case13659pegase_v33", 1e-6, 1e-4,
     kNone, kNone, kNoResistance},
    {"mp_case_ACTIVSg10k", TSource::RAW, "raw/mp_case_ACTIVSg10k_v33.raw", "mp_case_ACTIVSg10k_v33", 1e-6, 1e-4,
     kNone,
     "the reference never releases a unit from its limit: 469 of its 1105 limited buses end at a limit with the "
     "voltage on the side that releases them; this program releases them and ends with 826",
     kNone},
};

// The RAW cases written in the revisions the writer knows and read back solve to their
// references as the cases read from the samples do. The record forms give impedances 5
// decimals, so a row allows 1e-5 pu and 1e-3 degrees, more where the sample's impedances
// have more decimals than that (the rounding moves the flows); the large cases go through
// one revision of each record layout family.
struct TRoundTripTolerance {
  const char* Name;
  double Magnitude;
  double Angle;
};
constexpr TRoundTripTolerance kFinerThanTheRecords[] = {
    {"wecc240_v32", 1e-5, 2e-3},
    {"mp_case9241pegase", 5e-5, 5e-3},
    {"mp_case13659pegase", 1e-4, 0.1},
    {"mp_case_ACTIVSg10k", 1e-4, 2e-2},
};

// Through an EPC file the cases solve within 1e-6 pu and 1e-4 degree, except where the
// samples hold values with more decimals than the EPC records (taps 4, impedances 5 on the
// transformer's base).
constexpr TRoundTripTolerance kFinerThanTheEPCRecords[] = {
    {"ieee14_v32_andes", 3e-5, 4e-4},    {"wecc240_v32", 5e-5, 2e-3},         {"mp_case2383wp", 1e-6, 2e-4},
    {"mp_case9241pegase", 6e-5, 4e-3},   {"mp_case13659pegase", 1e-4, 0.1},  {"mp_case_ACTIVSg10k", 2e-4, 2e-2},
};

std::vector<TRow> Rows() {
  std::vector<TRow> rows(std::begin(kRows), std::end(kRows));
  for (const TRow& row : kRows) {
    if (row.Source != TSource::RAW) continue;
    const std::string name = row.Name;
    const bool large = name.find("2383") != std::string::npos || name.find("2000") != std::string::npos ||
                       name.find("pegase") != std::string::npos || name.find("10k") != std::string::npos;
    const std::vector<int> revisions =
        large ? std::vector<int>{23, 27, 32} : std::vector<int>{23, 24, 25, 26, 27, 29, 30, 31, 32};
    for (const int revision : revisions) {
      TRow trip = row;
      trip.MagnitudeTolerance = 1e-5;
      trip.AngleTolerance = 1e-3;
      for (const TRoundTripTolerance& t : kFinerThanTheRecords)
        if (name == t.Name) {
          trip.MagnitudeTolerance = t.Magnitude;
          trip.AngleTolerance = t.Angle;
        }
      trip.RoundTrip = revision;
      rows.push_back(trip);
    }
    // Through an EPC file: every version for the small cases, version 17 for the large.
    const std::vector<int> versions = large ? std::vector<int>{170} : std::vector<int>{170, 150, 140};
    for (const int version : versions) {
      TRow trip = row;
      trip.RoundTrip = version;
      for (const TRoundTripTolerance& t : kFinerThanTheEPCRecords)
        if (name == t.Name) {
          trip.MagnitudeTolerance = t.Magnitude;
          trip.AngleTolerance = t.Angle;
        }
      rows.push_back(trip);
    }
  }
  return rows;
}

// The transformer branches that carry charging get it as line shunts: the from end's half
// divided by the square of the ratio, the to end's half as it is.
void MoveTransformerCharging(TPowerSystem& ps) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const double tap = b->GetTap();
    if (b->GetB() == 0 || tap == 1.0) continue;
    const double half = b->GetB() / 2;
    b->LineShunts().push_back(std::make_unique<TLineShunts>(b, 0.0F, static_cast<float>(half / (tap * tap)), true, 1, "1"));
    b->LineShunts().push_back(std::make_unique<TLineShunts>(b, 0.0F, static_cast<float>(half), false, 1, "1"));
    b->SetB(0);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetPhase() != 0) b->SetPhase(0);
  ps.FreeSolutionStructures(false, false);
}

// Every load's current part at the stored voltage V and its admittance part at V squared
// join its constant-power part.
void LoadsAtStoredVoltage(TPowerSystem& ps) {
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    const double v = bus->GetVoltPU();
    for (TBusLoad* load : bus->Loads())
      load->SetParts(static_cast<float>(load->GetSMW() + load->GetIMW() * v + load->GetZMW() * v * v),
                     static_cast<float>(load->GetSMvar() + load->GetIMvar() * v + load->GetZMvar() * v * v), 0, 0, 0, 0);
  }
}

// Buses joined by a zero-impedance branch (R and X below 2e-6 times the MVA base) form one
// group here, whose units share the regulation of its representative bus; the reference
// regulates every unit's own bus (mp_case2383wp's 30 to 29 of X 0.0001 pu). The groups are
// built and taken apart before the solve, which then keeps them apart.
void UnitsRegulateTheirOwnBuses(TPowerSystem& ps) {
  ps.BuildZBRGroups();
  for (TBus* bus : ps.Buses()) {
    bus->SetZBRHead(bus);
    bus->ClearZBRMembers();
  }
}

// A unit whose reactive limits coincide holds its reactive output here and regulates
// nothing; without reactive limits the reference holds its set point like any other unit.
// For the run without limits every such unit gets a range it never reaches.
void UnitsWithoutRangeRegulate(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens())
    if (gen->GetMvarMax() == gen->GetMvarMin()) {
      gen->SetMvarMax(9999.0F);
      gen->SetMvarMin(-9999.0F);
      gen->SetAtVarLimit(false);
    }
}

// The reference models no remote regulation: every unit holds its own terminal at its set
// point.
void UnitsHoldTheirTerminals(TPowerSystem& ps) {
  for (TGen* gen : ps.Gens())
    if (gen->GetRegBus() != gen->GetBus()) gen->SetRegBus(gen->GetBus());
}

// Builds the Y-bus and gives every closed branch whose resistance is the model's floor the
// admittance of no resistance at all.
void TakeOutResistanceFloor(TPowerSystem& ps) {
  TYBus* y = ps.BuildYBus(true);
  ASSERT_NE(y, nullptr);
  auto add = [y](int row, int column, std::complex<double> value) {
    for (TYBusEntry* e : y->Entries(row))
      if (e->Column == column) {
        e->G += value.real();
        e->B += value.imag();
        return;
      }
    ADD_FAILURE() << "no Y-bus entry " << row << ", " << column;
  };
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed() || std::fabs(b->GetR()) > 1.5 * KyBranchMinR || b->GetPhase() != 0) continue;
    const std::complex<double> d =
        1.0 / std::complex<double>(0, b->GetX()) - 1.0 / std::complex<double>(b->GetR(), b->GetX());
    const double t = b->GetTap();
    const int f = b->GetFromBus()->GetTableIndex();
    const int to = b->GetToBus()->GetTableIndex();
    add(f, f, d / (t * t));
    add(to, to, d);
    add(f, to, -d / t);
    add(to, f, -d / t);
  }
}

class PowerFlowFidelityTest : public test::IEEECaseTest, public ::testing::WithParamInterface<TRow> {
 protected:
  void SetUp() override {
    test::IEEECaseTest::SetUp();
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/reference"));
    const TRow& row = GetParam();
    // A reference is read once a process: the cases written in several formats share it,
    // and under the sanitizers a suite runs in one process.
    static std::map<std::string, std::shared_ptr<const TJson>> read;
    std::shared_ptr<const TJson>& kept = read[row.Reference];
    if (!kept) {
      std::ifstream in(SharedData() + "/reference/" + row.Reference + ".json");
      ASSERT_TRUE(in) << row.Reference;
      std::stringstream text;
      text << in.rdbuf();
      kept = std::make_shared<const TJson>(TJsonReader(text.str()).Read());
    }
    reference_ = kept;
  }

  void Read(TPowerSystem& ps) {
    const TRow& row = GetParam();
    std::string error;
    if (row.Source == TSource::Aux) {
      RegisterAuxFileServices();
      TKyGenericDataModel* model = &ps;
      ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/" + row.File, model, KyAuxFileKindAux, &log_, error))
          << error;
      return;
    }
    int warnings = 0;
    if (row.Source == TSource::RAW) {
      if (row.RoundTrip >= KyEPCVersion14) {
        TOPFSystem original("Original");
        ASSERT_TRUE(
            ReadPTIRawCaseFile(SharedData() + "/cases/" + row.File, nullptr, 0, original, &log_, warnings, error))
            << error;
        RegisterEPCDeviceSections();
        std::ostringstream text;
        TEPCWriteOptions options;
        options.Version = row.RoundTrip;
        options.Log = &log_;
        WriteEPCFile(text, original, options);
        TFileStringList lines;
        ASSERT_TRUE(lines.LoadFromText(text.str(), "written.epc"));
        TEPCReadOptions read;
        read.Version = row.RoundTrip;
        // Units of a narrow reactive range keep their voltage control (no deadband).
        read.VarLimitDeadband = -1;
        read.Log = &log_;
        TEPCReadResult result;
        ASSERT_TRUE(ReadEPCFile(lines, ps, read, result)) << result.ErrorText;
      } else if (row.RoundTrip) {
        TOPFSystem original("Original");
        ASSERT_TRUE(
            ReadPTIRawCaseFile(SharedData() + "/cases/" + row.File, nullptr, 0, original, &log_, warnings, error))
            << error;
        TRawWriteOptions options;
        options.Revision = row.RoundTrip;
        std::ostringstream text;
        WritePTIRawFile(text, original, options);
        TFileStringList lines;
        ASSERT_TRUE(lines.LoadFromText(text.str(), "written.raw"));
        TRawReadOptions read;
        read.Revision = row.RoundTrip;
        read.Log = &log_;
        TRawReadResult result;
        ASSERT_TRUE(ReadPTIRawFile(lines, ps, read, result)) << result.ErrorText;
      } else {
        ASSERT_TRUE(ReadPTIRawCaseFile(SharedData() + "/cases/" + row.File, nullptr, 0, ps, &log_, warnings, error))
            << error;
      }
      if (row.DataChanges == kLoadsAtStoredVoltage) LoadsAtStoredVoltage(ps);
      UnitsHoldTheirTerminals(ps);
      return;
    }
    ASSERT_TRUE(ReadIEEECaseFile(SharedData() + "/cases/" + row.File, nullptr, ps, &log_, warnings, error)) << error;
    if (row.DataChanges == kTransformerCharging || row.DataChanges == kTransformerChargingAndNoResistance)
      MoveTransformerCharging(ps);
  }

  // Solves with the reference's simplifications; answers the buses whose units ended at a
  // reactive limit.
  std::set<int> Solve(TPowerSystem& ps, bool limits) {
    TSolutionOptionsScope scope;
    TTesSolutionDefaults& o = scope.Values();
    o.ChkAreaInt = false;
    o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    o.DisableGenMVRCheck = !limits;
    o.ConvergenceTol = 1e-9L;
    o.MaxItr = {50, 40};
    bool changed = false;
    if (!limits) UnitsWithoutRangeRegulate(ps);
    UnitsRegulateTheirOwnBuses(ps);
    if (GetParam().DataChanges == kTransformerChargingAndNoResistance || GetParam().DataChanges == kNoResistance)
      TakeOutResistanceFloor(ps);
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
    std::set<int> limited;
    for (const TGen* gen : ps.Gens())
      if (gen->IsOnline(false) && gen->GetAtVarLimit()) limited.insert(gen->GetBus()->GetBusNum());
    return limited;
  }

  std::set<int> ReferenceLimited() const {
    std::map<int, int> before;
    for (const TJson& bus : (*reference_)["runs"]["qlim_off"]["buses"].Items())
      before[static_cast<int>(bus["bus"].Number())] = static_cast<int>(bus["type"].Number());
    std::set<int> limited;
    for (const TJson& bus : (*reference_)["runs"]["qlim_on"]["buses"].Items()) {
      const int number = static_cast<int>(bus["bus"].Number());
      if ((before[number] == 2 || before[number] == 3) && static_cast<int>(bus["type"].Number()) == 1)
        limited.insert(number);
    }
    return limited;
  }

  void Compare(const TPowerSystem& ps, const char* run) {
    const TRow& row = GetParam();
    const std::vector<TJson>& buses = (*reference_)["runs"][run]["buses"].Items();
    ASSERT_EQ(static_cast<int>(buses.size()), ps.BusCount());
    double worstV = 0;
    double worstA = 0;
    for (const TJson& expected : buses) {
      const int number = static_cast<int>(expected["bus"].Number());
      const TBus* bus = ps.GetBusByNumber(number);
      ASSERT_NE(bus, nullptr) << number;
      const double dv = std::fabs(bus->GetVoltPU() - expected["vm"].Number());
      const double da = std::fabs(bus->GetAngleRad() * 180 / std::numbers::pi - expected["va"].Number());
      worstV = std::max(worstV, dv);
      worstA = std::max(worstA, da);
      EXPECT_LE(dv, row.MagnitudeTolerance) << "bus " << number;
      EXPECT_LE(da, row.AngleTolerance) << "bus " << number;
    }
    RecordProperty(std::string(run) + "_worst_pu", std::to_string(worstV));
    RecordProperty(std::string(run) + "_worst_degrees", std::to_string(worstA));
  }

  // Every unit that holds its voltage stays within its reactive limits, and every unit at
  // a limit has its voltage on the side that keeps it there (at its maximum not above its
  // set point, at its minimum not below it).
  static void ExpectConsistentLimits(TPowerSystem& ps) {
    for (int slot = 1; slot <= ps.BusCount(); ++slot) {
      TBus* bus = ps.GetBus(slot);
      if (!bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack) continue;
      double max = 0;
      double min = 0;
      if (bus->GetGenVarRange(max, min) < 1e-4) continue;
      bool any = false;
      bool atLimit = false;
      for (const TGen* gen : bus->Generators())
        if (gen->IsOnline(false) && gen->GetAVR()) {
          any = true;
          atLimit = atLimit || gen->GetAtVarLimit();
        }
      if (!any) continue;
      const double q = bus->GetGenMvar(false);
      const double v = bus->GetVoltPU();
      const double set = bus->GetGenVoltSetpoint();
      if (!atLimit) {
        EXPECT_TRUE(q <= max + 1e-4 && q >= min - 1e-4) << "bus " << bus->GetBusNum() << " holds its voltage with " << q << " pu outside [" << min << ", " << max << "]";
      } else {
        EXPECT_FALSE((q >= max - 1e-5 && v > set + 1e-6) || (q <= min + 1e-5 && v < set - 1e-6))
            << "bus " << bus->GetBusNum() << " stays at a limit that its voltage releases";
      }
    }
  }

  std::shared_ptr<const TJson> reference_;
};

TEST_P(PowerFlowFidelityTest, SolvesToItsReference) {
  const TRow& row = GetParam();
  if (*row.Waiting) GTEST_SKIP() << row.Waiting;
  {
    TOPFSystem ps("Reactive limits off");
    Read(ps);
    Solve(ps, false);
    Compare(ps, "qlim_off");
  }
  TOPFSystem ps("Reactive limits on");
  Read(ps);
  const std::set<int> limited = Solve(ps, true);
  const std::set<int> expected = ReferenceLimited();
  if (limited != expected) {
    EXPECT_TRUE(*row.LimitsOnDiffer) << "the limited units differ from the reference's and the row does not say why";
    ExpectConsistentLimits(ps);
    return;
  }
  EXPECT_FALSE(*row.LimitsOnDiffer) << "the limited units agree with the reference now: compare them";
  Compare(ps, "qlim_on");
}

// The case as read passes the checks before Run mode without an error.
TEST_P(PowerFlowFidelityTest, EntersRunModeWithoutValidationErrors) {
  const TRow& row = GetParam();
  if (*row.Waiting) GTEST_SKIP() << row.Waiting;
  TOPFSystem ps("Validated");
  Read(ps);
  int errors = -1;
  int warnings = -1;
  ValidateCase(ps, errors, warnings, true);
  EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Shared, PowerFlowFidelityTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& row) {
                           return std::string(row.param.Name) +
                                  (row.param.RoundTrip ? "_written_as_" + std::to_string(row.param.RoundTrip) : "");
                         });

}  // namespace power_flow_fidelity_test
}  // namespace ky
