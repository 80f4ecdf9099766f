#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "powerflow/MatrixText.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky {
namespace matrix_text_test {

// The value of the Jacobian's (row, col) entry in the ASCII list; NaN when it has none.
double AsciiEntry(const std::string& text, int row, int col) {
  std::istringstream lines(text);
  int r = 0;
  int c = 0;
  double value = 0;
  while (lines >> r >> c >> value)
    if (r == row && c == col) return value;
  return std::nan("");
}

// Buses 2 and 3 hang on the slack bus 1 and are joined by a line so weak that the entries
// between them are 4e-6 at the flat start: the script leaves them out, the list keeps them.
TEST(MatrixText, AnEntryOf4e6IsLeftOutOfTheScriptAndKeptInTheList) {
  TOPFSystem ps{"Weak"};
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  test::AddTestBus(ps, 3);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(3), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 250000.0);
  ps.BuildYBus(true);
  std::string error;
  std::ostringstream script;
  std::ostringstream list;
  ASSERT_TRUE(WriteJacobianText(script, "", ps, KyJacobianPolar, KyMatrixTextMatlab, error)) << error;
  ASSERT_TRUE(WriteJacobianText(list, "", ps, KyJacobianPolar, KyMatrixTextAscii, error)) << error;
  EXPECT_NE(script.str().find("Jac(2,2)="), std::string::npos) << script.str();
  EXPECT_EQ(script.str().find("Jac(2,3)="), std::string::npos) << script.str();
  EXPECT_NEAR(std::abs(AsciiEntry(list.str(), 2, 3)), 4e-6, 1e-6) << list.str();
  EXPECT_NEAR(AsciiEntry(list.str(), 2, 2), 10.0, 1e-3) << list.str();
}

// The save dialog's Jacobian name follows the file type: the file name is cut at its first
// dot, and a dot in a folder's name is no extension.
TEST(MatrixText, TheJacobianNameTakesTheTypesExtensionInItsFileNameOnly) {
  const struct {
    const char* name;
    int type;
    const char* expected;
  } rows[] = {
      {"Jacobian.M", 1, "Jacobian.TXT"},
      {"Jacobian", 0, "Jacobian.M"},
      {"/home/a.b/work/Jacobian.TXT", 0, "/home/a.b/work/Jacobian.M"},
      {"/home/a.b/work/Jacobian", 1, "/home/a.b/work/Jacobian.TXT"},
      {"C:\\cases.2027\\Jac.old.M", 1, "C:\\cases.2027\\Jac.TXT"},
  };
  for (const auto& row : rows) EXPECT_EQ(JacobianFileNameForType(row.name, row.type), row.expected) << row.name;
}

}  // namespace matrix_text_test
}  // namespace ky
