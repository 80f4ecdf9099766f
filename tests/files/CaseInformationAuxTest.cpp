// The case information object: its totals follow the display mode while its counts do not,
// the case description travels in its SUBDATA block, and its SQL statements run in SQLite.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/basecase/BaseCase.h"
#include "case/tools/CaseInformation.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "network/buses/Gen.h"
#include "objects/KyObjectText.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace case_information_aux_test {

// Each test gets its own case, loaded afresh from the 14-bus example, so a changed unit or
// description never reaches the next test. The totals test reads numbers by field number and
// location through Value. The other two fill in the description, turn it into text, and hand that
// text to a second case or an in-memory database, comparing what arrives there. The constants
// below are the field numbers; the location is passed separately and narrows what a field covers.
constexpr std::uint16_t kBusNum = 1, kGenMW = 93, kLoadMW = 71, kBranchNum = 1502;

class CaseInformationAuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a half-loaded
    // case.
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux,
                            nullptr, error))
        << error;
  }
  TKyCaseInformation& info() { return ps_.CaseInformation(); }
  // An invalid field is reported by its number but doesn't stop the test, so the later checks
  // still run.
  double Value(std::uint16_t field, int location = 0) {
    bool valid = false;
    const double v = static_cast<double>(info().SGGetValue(field, location, 0, valid));
    EXPECT_TRUE(valid) << field;
    return v;
  }

  // Declared before the case, so the captions are built first and outlive it.
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(CaseInformationAuxTest, TotalsFollowTheDisplayModeAndCountsDoNot) {
  EXPECT_EQ(Value(kBusNum), 14);
  EXPECT_EQ(Value(kBranchNum), 20);
  EXPECT_EQ(Value(kBranchNum, 5), 0);  // breakers only
  EXPECT_EQ(Value(kLoadMW, 1), 0);     // no load with negative MW
  EXPECT_NEAR(Value(kLoadMW), 259.0, 1e-3);
  // The base must be taken before the unit changes, since the later difference is measured against
  // this state.
  SetPresentAsBaseCase(ps_);
  const double gen = Value(kGenMW);
  TGen* unit = ps_.Gens().front();
  unit->SetMW(unit->GetGenMW() + 0.1F);  // +10 MW
  // Mode 2 shows present minus base, (gen + 10) - gen = 10; mode 1 then shows the base's gen, and
  // mode 0 the present gen + 10.
  ASSERT_TRUE(SetDifferenceFlowMode(ps_, 2, false));
  EXPECT_NEAR(Value(kGenMW), 10.0, 1e-3);
  // A difference of the counts would be 0 here, as both states have 14 buses.
  EXPECT_EQ(Value(kBusNum), 14);
  EXPECT_EQ(Value(kBranchNum), 20);
  ASSERT_TRUE(SetDifferenceFlowMode(ps_, 1, false));
  EXPECT_NEAR(Value(kGenMW), gen, 1e-3);
  SetDifferenceFlowMode(ps_, 0, false);
  EXPECT_NEAR(Value(kGenMW), gen + 10.0, 1e-3);
  ClearBaseCase(&ps_, false);
}

TEST_F(CaseInformationAuxTest, TheDescriptionTravelsWithoutBlankLinesAndOuterBlanks) {
  *info().GetCaseDescription() = {"  First line  ", "", "Third \"quoted\" line"};
  // In memory the description keeps its outer blanks and its empty line, which shows up as two
  // separators in a row.
  EXPECT_EQ(info().GetCaseDescriptionText("\r\n"), "  First line  \r\n\r\nThird \"quoted\" line");
  std::ostringstream out;
  std::string error;
  const std::vector<TKyObject*> objects{&info()};
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps_, error, TAuxWriteOptions{}, objects, nullptr,
                                                   TKyCaseInformation::StaticClass()))
      << error;
  EXPECT_NE(out.str().find("//Case Description"), std::string::npos) << out.str();
  TOPFSystem other("Other");
  TKyGenericDataModel* model = &other;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(out.str(), model, error, &log)) << error << out.str();
  // Three lines come back as two, so the expected value is spelled out instead of being compared
  // with the source.
  EXPECT_EQ(*other.CaseInformation().GetCaseDescription(),
            (std::vector<std::string>{"First line", "Third \"quoted\" line"}));
}

TEST_F(CaseInformationAuxTest, TheSqlStatementsRunInSqliteAndReadBack) {
  *info().GetCaseDescription() = {"Summer peak", "O'Hare's \"ties\"", "third"};
  // The apostrophes in the model name and in the second line would end an SQL literal early unless
  // the statements escape them.
  const std::vector<std::string> statements = info().GetSQLInsert("IEEE 'fourteen'");
  // One row for the case plus one for each of the three description lines.
  ASSERT_EQ(statements.size(), 4u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  char* message = nullptr;
  const std::string schema =
      "CREATE TABLE KyCaseInformation (Model TEXT, Buses INT, Areas INT, Zones INT, LossMW REAL, LossMvar REAL, "
      "LoadMW REAL, LoadMvar REAL, ShuntMvar REAL, GenMW REAL, GenMvar REAL, Path TEXT, Islands INT, Gens INT, "
      "Loads INT, Shunts INT, Branches INT, DCLines INT);"
      "CREATE TABLE KyCaseHeader (Model TEXT, Line INT, Text TEXT);";
  ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
  for (const std::string& s : statements)
    EXPECT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, &message), SQLITE_OK) << s << ": " << message;
  std::vector<std::string> rows;
  // Without captures the lambda converts to SQLite's C callback, so the rows arrive through the
  // void pointer; returning nonzero would abort the query.
  auto collect = [](void* target, int columns, char** values, char**) {
    std::string row;
    for (int k = 0; k < columns; ++k) row += std::string(k ? "|" : "") + (values[k] ? values[k] : "");
    static_cast<std::vector<std::string>*>(target)->push_back(row);
    return 0;
  };
  // Both queries append to the same list, header lines first, and a failed query would show up as
  // missing rows.
  sqlite3_exec(db, "SELECT Model, Line, Text FROM KyCaseHeader ORDER BY Line", collect, &rows, nullptr);
  sqlite3_exec(db, "SELECT Model, Buses, Branches FROM KyCaseInformation", collect, &rows, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"IEEE 'fourteen'|0|Summer peak", "IEEE 'fourteen'|1|O'Hare's \"ties\"",
                                            "IEEE 'fourteen'|2|third", "IEEE 'fourteen'|14|20"}));
}

}  // namespace case_information_aux_test
}  // namespace ky
