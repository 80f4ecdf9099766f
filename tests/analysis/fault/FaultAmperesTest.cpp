// Fault currents in amperes only where the faulted bus's base kV is known: the IEEE 14-bus RAW
// case as given (69 kV at bus 4), and the same case with bus 4's BASKV 0, which the reader
// takes as 1 kV for the per-unit model but which gives no base current. The log line of a
// three-phase fault at bus 4, the fault window's current and the bus's fault current field
// in amps follow the kV, against the per-unit current times 1000 SBase / (sqrt(3) kV).
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultFormRules.h"
#include "analysis/fault/FaultSolver.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/Bus.h"

namespace ky {
namespace fault_amperes_test {

struct TKVRow {
  const char* Name;
  const char* BusFourKV;
  bool Known;
};

void PrintTo(const TKVRow& row, std::ostream* out) { *out << row.Name; }

class FaultAmperes : public fault_case_fixture::FaultCaseTest, public ::testing::WithParamInterface<TKVRow> {};

TEST_P(FaultAmperes, FollowTheFaultedBusBaseKV) {
  const TKVRow& row = GetParam();
  std::ifstream in(fault_case_fixture::Ieee14Path(), std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bus4 = "     4,'BUS4        ',  69.0000,";
  const std::size_t at = raw.find(bus4);
  ASSERT_NE(at, std::string::npos);
  raw.replace(at, bus4.size(), std::string("     4,'BUS4        ', ") + row.BusFourKV + ",");
  TOPFSystem ps("ieee14");
  ASSERT_NO_FATAL_FAILURE(ReadRaw(ps, fault_case_fixture::Ieee14Path(), &raw));
  const TBus* bus = ps.GetBusByNumber(4);
  EXPECT_EQ(bus->GetKnownNomVolt(), row.Known ? 69.0F : 0.0F);
  TFaultOptions::setFAFaultCurDisplayAmps(true);
  log_.lines.clear();
  ASSERT_EQ(Run(ps, "Fault([BUS 4], 3PB);"), "");
  const TPowerSystemSC* solver = dynamic_cast<const TPowerSystemSC*>(ps.GetFaultSolver());
  ASSERT_NE(solver, nullptr);
  const double pu = std::abs(std::complex<double>(solver->GetFaultCurrent()));
  const double amps = pu * 1000.0 * GetSBase() / (std::sqrt(3.0) * 69.0);

  std::string line;
  for (const std::string& l : log_.lines)
    if (l.find("Fault at bus 4") != std::string::npos) line = l;
  ASSERT_FALSE(line.empty());
  std::smatch m;
  const bool logged = std::regex_search(line, m, std::regex(R"(\(([0-9.]+) A\))"));
  EXPECT_EQ(logged, row.Known) << line;
  if (logged) {
    EXPECT_NEAR(std::stod(m[1]), amps, 0.1) << line;
  }

  const TFaultCurrentTexts texts = FaultCurrentTexts(*solver, true);
  if (row.Known) {
    EXPECT_NEAR(std::stod(texts.Magnitude), amps, 0.01);
  } else {
    EXPECT_EQ(texts.Magnitude, "");
  }

  bool valid = false;
  const long double field = bus->SGGetValue(busfield::FaultCurMag, 0, 0, valid);
  EXPECT_EQ(valid, row.Known);
  if (row.Known) {
    EXPECT_NEAR(static_cast<double>(field), amps, 0.01);
  }
}

const TKVRow kKVRows[] = {
    {"Given", " 69.0000", true},
    {"NotGiven", "  0.0000", false},
};

INSTANTIATE_TEST_SUITE_P(BaseKV, FaultAmperes, ::testing::ValuesIn(kKVRows),
                         [](const ::testing::TestParamInfo<TKVRow>& row) { return std::string(row.param.Name); });

}  // namespace fault_amperes_test
}  // namespace ky
