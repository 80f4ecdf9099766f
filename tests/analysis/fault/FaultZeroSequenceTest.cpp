// The zero-sequence network of the IEEE 30-bus case's branches against sequence networks
// built and inverted here from what the branch fields show: a branch without sequence data
// shows the estimate the calculation uses, and every winding connection written through the
// auxiliary file's fields, with a ground path at each end, is the network calculated.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultSolver.h"
#include "files/CustomAuxFileData.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyObject.h"

namespace ky {
namespace fault_zero_sequence_test {

using fault_case_fixture::C;
using fault_case_fixture::Inverse;
using TMatrix = std::vector<std::vector<C>>;

// The winding connections by the text a field shows, from side first.
const std::array<const char*, 16> kConnections = {
    "Wye - Wye",        "Gwye - Wye",         "Wye - Gwye",         "Gwye - Gwye",
    "Wye - Delta",      "Delta - Wye",        "Gwye - Delta",       "Delta - Gwye",
    "Delta - Delta",    "Gwye - Gwye Shunt",  "Shunt Gwye - Gwye",  "Gwye - Wye Shunt",
    "Shunt Wye - Gwye", "Gwye - Delta Shunt", "Shunt Delta - Gwye", "Shunt Gwye - Gwye Shunt"};

int ConnectionOfText(const std::string& text) {
  for (std::size_t k = 0; k < kConnections.size(); ++k)
    if (text == kConnections[k]) return static_cast<int>(k);
  ADD_FAILURE() << "no winding connection shows as \"" << text << "\"";
  return 0;
}

C Reciprocal(C z) { return z == C(0) ? C(0) : 1.0 / z; }

// The zero-sequence two-port of a transformer: a grounded wye faces a delta or another
// grounded wye through the series impedance Z, and through Z plus three times its ground path
// when that winding's neutral is grounded through it; a "Shunt" winding connects its bus to
// ground through its ground path. The from winding stands behind the ideal transformer of
// turns ratio c, so everything at the from bus is seen through it: its admittances divided by
// c squared, the coupling by c.
struct TTwoPort {
  C Yff, Ytt, Yft;
};
TTwoPort ZeroSequenceTwoPort(int connection, C z, C groundFrom, C groundTo, double c = 1) {
  const C y = 1.0 / z;
  TTwoPort p;
  switch (connection) {
    case 3: p = {y, y, -y}; break;
    case 6: p = {1.0 / (z + 3.0 * groundFrom), 0, 0}; break;
    case 7: p = {0, 1.0 / (z + 3.0 * groundTo), 0}; break;
    case 9: p = {y, y + Reciprocal(3.0 * groundTo), -y}; break;
    case 10: p = {y + Reciprocal(3.0 * groundFrom), y, -y}; break;
    case 11: p = {0, Reciprocal(groundTo), 0}; break;
    case 12: p = {Reciprocal(groundFrom), 0, 0}; break;
    case 13: p = {y, Reciprocal(groundTo), 0}; break;
    case 14: p = {Reciprocal(groundFrom), y, 0}; break;
    case 15: p = {y + Reciprocal(groundFrom), y + Reciprocal(groundTo), -y}; break;
    default: p = {}; break;
  }
  return {p.Yff / (c * c), p.Ytt, p.Yft / c};
}

class FaultZeroSequenceTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ieee30_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, file));
    // Flat, turns ratio 1, no charging, no shunts: the networks are the series impedances.
    SetProfile(KyProfileFlatClassic, true, true, KyShuntAllSeqZero);
  }

  std::string Text(const TKyObject& object, const std::string& variable) const {
    const TKyParsedFieldVariable f = TKyObject::VariableNameToFieldType(object.Class(), variable);
    EXPECT_TRUE(f.Ok) << variable;
    return object.SGGetField(f.FieldType, f.Location, 0, 0, 0);
  }
  double Value(const TKyObject& object, const std::string& variable) const {
    const TKyParsedFieldVariable f = TKyObject::VariableNameToFieldType(object.Class(), variable);
    EXPECT_TRUE(f.Ok) << variable;
    bool valid = false;
    const double v = static_cast<double>(object.SGGetValue(f.FieldType, f.Location, 0, valid));
    EXPECT_TRUE(valid) << variable << " of " << object.GetDescription(0, true);
    return v;
  }
  std::size_t Slot(const TBus* bus) const { return static_cast<std::size_t>(bus->GetTableIndex() - 1); }

  // The positive (and negative) sequence matrix: series branches and the machines' source
  // impedances; the zero sequence matrix: what each branch's fields show and the machines'
  // grounded source impedances. Unless the profile sets them to 1, transformers have their
  // turns ratio (the phase shift left out in every sequence).
  TMatrix Network(bool zero) const {
    const std::size_t n = static_cast<std::size_t>(ps_.BusCount());
    TMatrix y(n, std::vector<C>(n));
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsClosed()) continue;
      const std::size_t f = Slot(b->GetFromBus());
      const std::size_t t = Slot(b->GetToBus());
      const double c = b->IsTransformer() && !ratioOne_ && b->GetTap() != 0 ? b->GetTap() : 1.0;
      TTwoPort p;
      if (!zero) {
        const C ys = 1.0 / C(b->GetR(), b->GetX());
        p = {ys / (c * c), ys, -ys / c};
      } else if (!b->IsTransformer()) {
        const C ys = 1.0 / C(Value(*b, "BranchSeqR"), Value(*b, "BranchSeqX"));
        p = {ys, ys, -ys};
      } else {
        // (The calculation keeps a transformer's impedance off zero.)
        const double r = Value(*b, "BranchSeqR");
        const double x = Value(*b, "BranchSeqX");
        const C z(std::fabs(r) < 1e-7 ? 1e-7 : r, std::fabs(x) < 1e-5 ? 1e-5 : x);
        p = ZeroSequenceTwoPort(ConnectionOfText(Text(*b, "XFConfiguration")), z,
                                C(Value(*b, "XFGroundPathR"), Value(*b, "XFGroundPathX")),
                                C(Value(*b, "XFGroundPathR:1"), Value(*b, "XFGroundPathX:1")), c);
      }
      y[f][f] += p.Yff;
      y[t][t] += p.Ytt;
      y[f][t] += p.Yft;
      y[t][f] += p.Yft;
    }
    for (const TBus* bus : ps_.Buses())
      for (const TGen* gen : bus->Generators())
        if (gen->IsOnline(false))
          y[Slot(bus)][Slot(bus)] += 1.0 / C(gen->GetImpedanceValue(0), gen->GetImpedanceValue(1));
    return y;
  }

  // Every bus's bolted single line-to-ground fault current by the calculation and by the
  // networks built here (3 / (Z1 + Z2 + Z0) at 1 per unit before the fault).
  void ExpectFaultsAsTheFieldsShow(const std::vector<int>& buses, double tolerance = 1e-5) {
    const TMatrix z1 = Inverse(Network(false));
    const TMatrix z0 = Inverse(Network(true));
    std::vector<C> expected;
    double largest = 0;
    for (const int number : buses) {
      const std::size_t k = Slot(ps_.GetBusByNumber(number));
      expected.push_back(3.0 / (2.0 * z1[k][k] + z0[k][k]));
      largest = std::max(largest, std::abs(expected.back()));
    }
    for (std::size_t i = 0; i < buses.size(); ++i) {
      ASSERT_EQ(Run(ps_, "Fault([BUS " + std::to_string(buses[i]) + "], SLG);"), "");
      const C current(FaultSolverOf(ps_)->GetFaultCurrent());
      EXPECT_LT(std::abs(current - expected[i]), tolerance * largest)
          << "bus " << buses[i] << ": " << current << " against " << expected[i];
    }
  }

  TOPFSystem ps_{"ieee30"};
  bool ratioOne_ = true;
};

// Without sequence data every branch shows the estimate: a line 2.5 times its impedance, a
// transformer its own impedance and the connection its phase shift implies (a shift of 30
// degrees one way or the other a delta on one side).
TEST_F(FaultZeroSequenceTest, ABranchWithoutSequenceDataShowsTheNetworkCalculated) {
  ps_.FindBranch(6, 9, "1")->SetPhase(30);
  ps_.FindBranch(6, 10, "1")->SetPhase(-30);
  EXPECT_EQ(Text(*ps_.FindBranch(6, 9, "1"), "XFConfiguration"), "Delta - Gwye");
  EXPECT_EQ(Text(*ps_.FindBranch(6, 10, "1"), "XFConfiguration"), "Gwye - Delta");
  EXPECT_EQ(Text(*ps_.FindBranch(4, 12, "1"), "XFConfiguration"), "Wye - Wye");
  std::vector<int> all;
  for (const TBus* bus : ps_.Buses()) all.push_back(bus->GetBusNum());
  ExpectFaultsAsTheFieldsShow(all);
}

// Each connection written with the ground paths of both ends (and once more with the other
// values as the fields showed them) reads back as written and is the network calculated.
TEST_F(FaultZeroSequenceTest, EveryWindingConnectionWrittenIsTheOneCalculatedWithTheGroundPathOfEachEnd) {
  TTRLine* xf = ps_.FindBranch(4, 12, "1");
  ASSERT_NE(xf, nullptr);
  // Grounded at bus 9 by its estimate, the side beyond 4 - 12 has a zero-sequence path to
  // ground whatever 4 - 12's connection.
  ps_.FindBranch(6, 9, "1")->SetPhase(30);
  const std::string key = std::to_string(xf->GetFromBus()->GetBusNum()) + " " +
                          std::to_string(xf->GetToBus()->GetBusNum()) + " \"" + xf->GetCircuit() + "\" ";
  for (int connection = 0; connection < 16; ++connection) {
    for (const bool withShownValues : {false, true}) {
      SCOPED_TRACE(std::string(kConnections[static_cast<std::size_t>(connection)]) +
                   (withShownValues ? ", the other values as shown" : ""));
      GetOrCreateFaultSolver(ps_).ClearAllRecords();
      std::string fields = "BusNum BusNum:1 LineCircuit XFConfiguration";
      std::string values = key + "\"" + kConnections[static_cast<std::size_t>(connection)] + "\"";
      if (withShownValues) {
        for (const char* variable : {"BranchSeqR", "BranchSeqX", "BranchSeqC"}) {
          std::ostringstream shown;
          shown.precision(10);
          shown << Value(*xf, variable);
          fields += std::string(" ") + variable;
          values += " " + shown.str();
        }
      }
      fields += " XFGroundPathR XFGroundPathX XFGroundPathR:1 XFGroundPathX:1";
      values += " 0.01 0.05 0.02 0.07";
      const std::string text = "DATA (Branch, [" + fields + "])\n{\n" + values + "\n}\n";
      TKyGenericDataModel* model = &ps_;
      std::string error;
      ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
      EXPECT_EQ(Text(*xf, "XFConfiguration"), kConnections[static_cast<std::size_t>(connection)]);
      EXPECT_NEAR(Value(*xf, "XFGroundPathX"), 0.05, 1e-6);
      EXPECT_NEAR(Value(*xf, "XFGroundPathX:1"), 0.07, 1e-6);
      ExpectFaultsAsTheFieldsShow({4, 12, 6});
    }
  }
}

// Every connection the sequence data take (the program's own table of connection texts, which
// every reader's codes map onto), with a ground path at each end and a turns ratio of 1.05 at
// the from end: the fault at either end of the transformer and one bus beyond each is the
// network built here, the ground path at the from end seen through the ratio as the winding is.
TEST_F(FaultZeroSequenceTest, EveryConnectionWithAnOffNominalTapIsTheNetworkBuiltByHand) {
  TTRLine* xf = ps_.FindBranch(4, 12, "1");
  ASSERT_NE(xf, nullptr);
  ASSERT_EQ(xf->GetFromBus()->GetBusNum(), 4);
  xf->SetTap(1.05);
  ps_.FindBranch(6, 9, "1")->SetPhase(30);
  SetProfile(KyProfileFlatClassic, false, true, KyShuntAllSeqZero);
  ratioOne_ = false;
  std::vector<std::string> connections;
  for (int code = 0;; ++code) {
    const std::string text = TTRLineSC::ConfigurationText(code);
    if (std::find(connections.begin(), connections.end(), text) != connections.end()) break;
    connections.push_back(text);
  }
  EXPECT_EQ(connections.size(), kConnections.size());
  for (const std::string& connection : connections) {
    SCOPED_TRACE(connection);
    GetOrCreateFaultSolver(ps_).ClearAllRecords();
    const std::string text =
        "DATA (Branch, [BusNum BusNum:1 LineCircuit XFConfiguration XFGroundPathR XFGroundPathX XFGroundPathR:1 "
        "XFGroundPathX:1])\n{\n4 12 \"1\" \"" + connection + "\" 0.01 0.05 0.02 0.07\n}\n";
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
    ASSERT_EQ(Text(*xf, "XFConfiguration"), connection);
    // Bus 6 is one bus beyond the from end, 14 one beyond the to end.
    ExpectFaultsAsTheFieldsShow({4, 12, 6, 14}, 1e-6);
  }
}

// Every connection code of the PTI sequence reader's table, read from a transformer record
// in the branch's orientation and against it (the ground paths going to the ends the code
// gives them), with the tap of 1.05: the faults are the network the fields then show.
TEST_F(FaultZeroSequenceTest, EveryPTIConnectionCodeReadWithAnOffNominalTapIsTheNetworkBuiltByHand) {
  TTRLine* xf = ps_.FindBranch(4, 12, "1");
  ASSERT_NE(xf, nullptr);
  xf->SetTap(1.05);
  ps_.FindBranch(6, 9, "1")->SetPhase(30);
  SetProfile(KyProfileFlatClassic, false, true, KyShuntAllSeqZero);
  ratioOne_ = false;
  int read = 0;
  for (const TPTITransformerConnection& c : PTITransformerConnections()) {
    for (const bool against : {false, true}) {
      SCOPED_TRACE("code " + std::to_string(c.Code) + (against ? ", record 12 - 4" : ", record 4 - 12"));
      GetOrCreateFaultSolver(ps_).ClearAllRecords();
      // I, J, K, circuit, code, RG, XG, R0, X0, RG2, XG2 (revision 30); the other sections empty.
      const std::string record = std::string(against ? "12,4" : "4,12") + ",0,'1'," + std::to_string(c.Code) +
                                 ",0.01,0.05,0.002,0.2,0.02,0.07";
      std::string text = "0\n";
      for (int section = 0; section < 9; ++section) text += (section == 7 ? record + "\n" : std::string()) + "0\n";
      TFileStringList lines;
      ASSERT_TRUE(lines.LoadFromText(text, "case.seq"));
      std::string error;
      ASSERT_TRUE(ReadPTISequenceData(lines, ps_, 30, error, &log_, [] { return false; })) << error;
      ASSERT_EQ(Text(*xf, "XFConfiguration"), kConnections[static_cast<std::size_t>(against ? c.Reversed : c.Configuration)]);
      ExpectFaultsAsTheFieldsShow({4, 12, 6, 14}, 1e-6);
      ++read;
    }
  }
  EXPECT_EQ(read, 2 * static_cast<int>(PTITransformerConnections().size()));
}

}  // namespace fault_zero_sequence_test
}  // namespace ky
