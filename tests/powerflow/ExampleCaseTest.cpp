/*
 * Loads the bundled 14-bus case anew for every test and checks what the power flow code derives
 * from it: Y-bus, Jacobians, their text exports and the refined voltage model. The expected values
 * come from another route than the code under test, such as summing branch admittances by hand,
 * finite differences, parsing the exported text back or comparing with golden files. Matrices are
 * addressed by a bus's table index, which counts from 1 and need not equal its bus number. A test
 * that reads a matrix from the case first makes the call that builds it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <complex>
#include <string>

#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/MatrixText.h"
#include "powerflow/RefineVoltageModel.h"
#include "network/branches/XFormer.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "foundation/NumberFormat.h"
#include "support/TestTempPath.h"
#include "powerflow/PowerFlowTestCases.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace example_case_test {

using Cx = std::complex<double>;

// The bundled IEEE 14-bus example as the auxiliary file reader gives it.
class ExampleCaseTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a case that was only
  // partly loaded.
  void SetUp() override {
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                            KyAuxFileKindAux, &log_, error))
        << error;
    // Later tests write 14 as a literal, so the size is pinned down here.
    ASSERT_EQ(ps_.BusCount(), 14);
  }
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
};

TEST_F(ExampleCaseTest, YBusEqualsTheOneOfItsBranchData) {
  const int n = ps_.BusCount();
  // Row and column 0 stay unused, which lets the 1-based table indices address the matrix
  // directly.
  std::vector<std::vector<Cx>> expected(static_cast<std::size_t>(n) + 1, std::vector<Cx>(static_cast<std::size_t>(n) + 1));
  for (int i = 1; i <= n; ++i)
    expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = Cx(ps_.GetBus(i)->GetShuntG(), ps_.GetBus(i)->GetShuntB());
  int branches = 0;
  for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch(), ++branches) {
    const auto f = static_cast<std::size_t>(b->GetFromBus()->GetTableIndex());
    const auto t = static_cast<std::size_t>(b->GetToBus()->GetTableIndex());
    // The series admittance is the inverse of the impedance R + jX.
    const Cx y = 1.0 / Cx(b->GetR(), b->GetX());
    const double tap = b->GetTap();
    const Cx charging(0, b->GetB() / 2);
    // The tap sits on the from side: its square divides the from diagonal, the plain tap divides
    // both off-diagonals, and the to diagonal sees none of it. A tap of 0.5 gives 4y, 2y and y.
    // Half the charging goes to each end untouched by the tap. Adding instead of assigning lets
    // all branches at a bus contribute.
    expected[f][f] += y / (tap * tap) + charging;
    expected[t][t] += y + charging;
    expected[f][t] -= y / tap;
    expected[t][f] -= y / tap;
  }
  EXPECT_EQ(branches, 20);
  const TYBus* y = ps_.BuildYBus(true);
  ASSERT_TRUE(y);
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());
  // One diagonal entry per bus and two off-diagonals per branch, 54 in all. Parallel branches
  // would share positions and break this count.
  EXPECT_EQ(y->EntryCount(), 14 + 2 * 20);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k) {
      const TYBusEntry* e = y->FindEntry(i, k);
      // A position without an entry counts as zero, so a branch missing from the Y-bus shows up as
      // a difference.
      const Cx got = e ? Cx(e->G, e->B) : Cx();
      const Cx& want = expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
      // The bound is absolute near zero and relative for large entries: 1e-9 where nothing is
      // expected, 1e-8 for a magnitude of 9.
      EXPECT_NEAR(std::abs(got - want), 0.0, 1e-9 * (1 + std::abs(want))) << i << "," << k;
    }
}

TEST_F(ExampleCaseTest, JacobiansAreTheDerivativesOfTheMismatchesAtTheStoredSolution) {
  ps_.DetermineIslands(true, true);
  ASSERT_TRUE(ps_.BuildJacobianStructure());
  BuildJacobian(ps_);
  // Each comparison has to follow its own build; the flag is false for the rectangular form and
  // true for the polar one.
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, false), 0);
  BuildPolarJacobian(ps_, false);
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, true), 0);
  // The stored voltages are the published solution, rounded: the real-power mismatches are
  // small, and so is the reactive one at bus 9, which holds the case's only fixed shunt.
  CalculateBusMismatches(KyMethodPolarNR, 1, 14, false, ps_);
  const TSolutionData& data = ps_.Solution();
  for (int i = 1; i <= 14; ++i) EXPECT_LT(std::fabs(data.Mismatches[static_cast<std::size_t>(i)][0]), 0.004) << i;
  // The mismatches are indexed by table position, so bus number 9 is translated first.
  const int bus9 = ps_.GetBusByNumber(9)->GetTableIndex();
  EXPECT_FLOAT_EQ(ps_.GetBusByNumber(9)->GetShuntB(), 0.19F);
  EXPECT_LT(std::fabs(data.Mismatches[static_cast<std::size_t>(bus9)][1]), 0.01);
}

// The entries of a MATLAB ("Jac(r,c)=v;") or ASCII ("r c v") Jacobian text, by position.
std::map<std::pair<int, int>, double> JacobianEntries(const std::string& text, bool matlab) {
  std::map<std::pair<int, int>, double> entries;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    int r = 0, c = 0;
    double v = 0;
    // Only lines that yield all three numbers are kept, so headings such as "Jac = sparse(28);"
    // drop out. "Jac(3,17)=-2.5;" is stored as -2.5 at {3, 17}; if a position came twice, the
    // later value would win.
    if (matlab ? std::sscanf(line.c_str(), "Jac(%d,%d)=%lf;", &r, &c, &v) == 3
               : std::sscanf(line.c_str(), "%d %d %lf", &r, &c, &v) == 3)
      entries[{r, c}] = v;
  }
  return entries;
}

TEST_F(ExampleCaseTest, MatrixTextsHoldTheYBusAndTheJacobian) {
  const std::string ybus = YBusMatlabText(ps_, true);
  // Read after the text is made, since nothing else in this test builds the Y-bus.
  const std::int64_t entries = ps_.GetYBus()->EntryCount();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(ybus.rfind("j = sqrt(-1);\nYbus = sparse(14);\n", 0), 0u);
  std::istringstream ylines(ybus);
  int yCount = 0, vCount = 0;
  for (std::string line; std::getline(ylines, line);) {
    yCount += line.rfind("Ybus(", 0) == 0;
    vCount += line.rfind("V(", 0) == 0;
  }
  EXPECT_EQ(yCount, entries);
  EXPECT_EQ(vCount, 14);

  // The MATLAB text is the Jacobian's values above 5e-6; the ASCII list adds the main slack's
  // two unit rows and the smaller values down to 5e-7.
  const std::string idFile = test::UniqueTempPath("jacid.txt").string();
  std::ostringstream matlab, ascii;
  std::string error;
  ASSERT_TRUE(WriteJacobianText(matlab, idFile, ps_, KyJacobianRectangular, KyMatrixTextMatlab, error)) << error;
  // Taken after the first write, the call that builds the Jacobian in this test.
  const test::Dense dense = test::DenseOf(ps_.Jacobian());
  ASSERT_TRUE(WriteJacobianText(ascii, "", ps_, KyJacobianRectangular, KyMatrixTextAscii, error)) << error;
  EXPECT_EQ(matlab.str().rfind("Jac = sparse(28);\n", 0), 0u);
  const auto m = JacobianEntries(matlab.str(), true);
  const auto a = JacobianEntries(ascii.str(), false);
  int nonZero = 0;
  const int n = 14;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c)
      for (int e = 0; e < 2; ++e)
        for (int v = 0; v < 2; ++v) {
          // The dense matrix interleaves the two rows and columns of each bus, counted from 0,
          // while the text puts all first ones before all second ones, counted from 1. With r = 3,
          // c = 4, e = 1, v = 0 the value at [5][6] belongs to the text position (17, 4).
          const double value = dense[static_cast<std::size_t>(2 * (r - 1) + e)][static_cast<std::size_t>(2 * (c - 1) + v)];
          const std::pair<int, int> at{r + e * n, c + v * n};
          if (std::abs(value) > 5e-6) {
            ++nonZero;
            ASSERT_EQ(m.count(at), 1u) << at.first << "," << at.second;
            EXPECT_NEAR(m.at(at), value, 1e-5);
            EXPECT_NEAR(a.at(at), value, 1e-6);
          } else {
            EXPECT_EQ(m.count(at), 0u);
          }
        }
  // Equal sizes also rule out text entries at positions beyond the 28 by 28 scanned above.
  EXPECT_EQ(static_cast<int>(m.size()), nonZero);
  const int slack = ps_.GetYBus()->IndexOf(ps_.GetMainSlackBus());
  EXPECT_EQ(ascii.str().rfind(IntToStrWidth(slack, 5) + " " + IntToStrWidth(slack, 5) + " 1.000000\n", 0), 0u);
  // The bus table: two heading lines and one line per bus.
  std::ifstream id(idFile);
  int idLines = 0;
  for (std::string line; std::getline(id, line);) ++idLines;
  EXPECT_EQ(idLines, 2 + n);
  std::filesystem::remove(idFile);
}

TEST_F(ExampleCaseTest, RefiningTheModelFixesNarrowLTCsAndTakesNarrowUnitsOffAVR) {
  // 4-7 and 4-9 become LTCs with a band of exactly 0.5, 5-6 a Mvar-controlled transformer.
  std::vector<TTRLine*> transformers;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    if (b->XFData()) transformers.push_back(b);
  ASSERT_EQ(transformers.size(), 3u);
  for (std::size_t k = 0; k < transformers.size(); ++k) {
    // The order of the branch list decides the roles: the first two transformers become LTCs, the
    // third is Mvar-controlled.
    transformers[k]->SetXFType(k < 2 ? KyXFTypeLTC : KyXFTypeMvar);
    // Both limits and their difference are exact in binary, so the band equals the 0.5f limit
    // without rounding, and the test shows that a band equal to the limit counts as narrow.
    transformers[k]->XFData()->SetRegMin(0.75f);
    transformers[k]->XFData()->SetRegMax(1.25f);
  }
  // One unit out of service: neither changed nor counted.
  TGen* idle = ps_.GetGen(2);
  idle->SetStatus(0);
  std::string message;
  // With both lists empty nothing is selected, so the call reports no change.
  EXPECT_FALSE(RefineVoltageModel(ps_, {}, {}, true, true, true, 0.5f, 0.5f, 1e6f, false, message));
  EXPECT_TRUE(RefineVoltageModel(ps_, {ps_.GetArea(1)}, {}, true, false, true, 0.5f, 0.5f, 1e6f,
                                 false, message));
  EXPECT_EQ(transformers[0]->GetXFType(), KyXFTypeFixed);
  EXPECT_EQ(transformers[1]->GetXFType(), KyXFTypeFixed);
  // Its band is just as narrow, but it keeps its type in a call whose second flag is false.
  EXPECT_EQ(transformers[2]->GetXFType(), KyXFTypeMvar);
  int onAVR = 0;
  for (int i = 1; i <= ps_.GenCount(); ++i) onAVR += ps_.GetGen(i)->GetAVR();
  // The one unit left on AVR is the idle one, as the next check confirms.
  EXPECT_EQ(onAVR, 1);
  EXPECT_TRUE(idle->GetAVR());
  EXPECT_NE(message.find("2"), std::string::npos) << message;
  EXPECT_NE(message.find("4"), std::string::npos) << message;
  // Nothing left to do.
  EXPECT_FALSE(RefineVoltageModel(ps_, {ps_.GetArea(1)}, {}, true, false, true, 0.5f, 0.5f, 1e6f,
                                  false, message));
}

// The Y-bus script of the example with and without voltages is the golden file's text, and
// read back it holds every entry of the Y-bus (to its four decimals) and every voltage.
TEST_F(ExampleCaseTest, YBusScriptIsTheGoldenTextAndReadsBackToTheYBus) {
  // The pointer must stay valid through both passes, because the entries parsed from each text are
  // looked up in it.
  const TYBus* y = ps_.BuildYBus(true);
  ASSERT_TRUE(y);
  for (const bool voltages : {true, false}) {
    const std::string text = YBusMatlabText(ps_, voltages);
    const std::string goldenName =
        std::string(KY_TEST_DATA_DIR) + (voltages ? "/powerflow/ieee14_ybus.m" : "/powerflow/ieee14_ybus_novolt.m");
    // KY_UPDATE_GOLDEN=1 writes the golden files anew (look at the difference before committing).
    if (std::getenv("KY_UPDATE_GOLDEN")) std::ofstream(goldenName, std::ios::binary) << text;
    // The stream that updates the file is a temporary, closed at the end of its statement, so the
    // whole new text is there to read.
    std::ifstream golden(goldenName);
    ASSERT_TRUE(golden) << "the golden file is missing";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(text, expected.str()) << voltages;
    std::istringstream lines(text);
    int entries = 0, volts = 0;
    for (std::string line; std::getline(lines, line);) {
      int i = 0, k = 0;
      double a = 0, b = 0;
      // The spacing in the pattern matters: no blank is accepted before the plus sign. Heading
      // lines match neither pattern and are passed over.
      if (std::sscanf(line.c_str(), "Ybus(%d,%d) = %lf+ j*(%lf);", &i, &k, &a, &b) == 4) {
        ++entries;
        const TYBusEntry* e = y->FindEntry(i, k);
        ASSERT_TRUE(e) << line;
        // Half a unit of the fourth decimal: 1.23456 printed as 1.2346 is off by 4e-5.
        EXPECT_NEAR(a, e->G, 5e-5) << line;
        EXPECT_NEAR(b, e->B, 5e-5) << line;
      } else if (std::sscanf(line.c_str(), "V(%d) = %lf + j*(%lf);", &i, &a, &b) == 3) {
        ++volts;
        EXPECT_NEAR(a, ps_.GetBus(i)->GetBusE(), 5e-7) << line;
        EXPECT_NEAR(b, ps_.GetBus(i)->GetBusF(), 5e-7) << line;
      }
    }
    // The counts catch lines that failed to parse, which the loop would skip silently.
    EXPECT_EQ(entries, y->EntryCount());
    EXPECT_EQ(volts, voltages ? 14 : 0);
  }
}

// The DC B matrix of a case with two angle-controlled phase shifters has a row for each; an
// empty ID file name writes no bus table; a file that cannot be written is a failure.
TEST_F(ExampleCaseTest, JacobianFilesOfTheBMatrixAndTheirFailures) {
  for (const int to : {7, 9})
    test::AddControlledTransformer(ps_, ps_.GetBusByNumber(4), ps_.GetBusByNumber(to), KyXFTypePhase, nullptr, -30,
                                   30, 0.1, 0.3, 1.0, 0.0, 0.2, "2");
  // Built after the shifters are added, so that it includes them.
  ASSERT_TRUE(ps_.BuildYBus(true));
  const std::filesystem::path dir = test::UniqueTempPath("jacobian");
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(SaveJacobianTextFile(ps_, (dir / "b.m").string(), "", KyJacobianDCBMatrix, KyMatrixTextMatlab, error)) << error;
  std::ifstream file(dir / "b.m");
  std::string first;
  std::getline(file, first);
  // 14 buses plus one row for each of the two phase shifters.
  EXPECT_EQ(first, "Jac = sparse(16);");
  // The distance to the end iterator counts the directory's entries; one means that only b.m was
  // written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // The subdirectory "none" is never created, so the file cannot be opened.
  EXPECT_FALSE(SaveJacobianTextFile(ps_, (dir / "none" / "b.m").string(), "", KyJacobianPolar, KyMatrixTextAscii, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(SaveYBusTextFile(ps_, nullptr, (dir / "none" / "y.m").string(), true, error));
  std::filesystem::remove_all(dir);
}


}  // namespace example_case_test
}  // namespace ky
