// The PV result files: the report in its four forms against golden files, and the SUBDATA
// blocks of a scenario written and read back equal (also under a decimal-comma locale),
// with the refusals of lines that name the wrong objects.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVResults.h"
#include "analysis/pv/PVTestCases.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/LocaleSettings.h"
#include "objects/SubDataLineSource.h"

namespace ky {
namespace pv_files_test {

// Opened in binary so that line endings are compared byte for byte. A file that cannot be opened
// yields an empty string, so the comparison fails and prints the produced report instead of
// stopping here.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/analysis/pv/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A study of the two-bus case: the base case with three points (bus 2 voltage and the
// unit's MW tracked), the first newly critical, and a contingency with two points, critical.
class PVFiles : public ::testing::Test {
 protected:
  // Runs once before the first test of the fixture, so the registration is shared by the tests and
  // not repeated in SetUp.
  static void SetUpTestSuite() { RegisterPVObjectTypes(); }
  void SetUp() override {
    // The previous sink is kept because quiet_ is a member and dies with the fixture; TearDown
    // must put the old one back before that.
    savedLog_ = SetKyLogSink(&quiet_);
    // The case takes ownership of the record here, so the raw pointer the tests compare against is
    // fetched from the set afterwards.
    c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Open line", &c_.ps));
    ctgRecord_ = c_.ps.CTGSet().Records().front().get();
    // The order matters: the voltage becomes result 0 and the MW result 1, and Fill writes to
    // those positions by index.
    set_.AddMonitoredElement(c_.Bus2, 3, 0);
    set_.AddMonitoredElement(c_.Gen, 93, 0);
    base_ = set_.AddScenario(nullptr);
    ctg_ = set_.AddScenario(ctgRecord_);
    Fill(*base_, {0, 20, 40}, {0.98, 0.95, 0.0004}, {10, 30, 123.4});
    Fill(*ctg_, {0, 20}, {0.97, 0.9}, {10, 30});
    // One entry per point, with an empty string where nothing became critical, so the text belongs
    // to the point at shift 20.
    base_->NewlyCritical()->assign({"", "Open line (Reached Nose)", ""});
    ctg_->SetCriticalInfo(KyPVReachedNose, nullptr, "", 0, 0, nullptr);
    // Called after Fill because it takes the maximum from the last point, which must already
    // exist.
    ctg_->SetMaxShiftFromLastPoint();
  }
  void TearDown() override { SetKyLogSink(savedLog_); }
  // Expects volts and mw to be at least as long as shifts, since both are indexed by the shift's
  // position. The result objects must be created before values can be appended to them.
  static void Fill(TKyPVResultListContainer& c, const std::vector<float>& shifts, const std::vector<double>& volts,
                   const std::vector<double>& mw) {
    c.CreateResultObjects();
    for (std::size_t i = 0; i < shifts.size(); ++i) {
      // The second argument comes out as the import column. Scaling it by 0.99 keeps it distinct
      // from the export, so swapped columns would show: shift 20 gives export 20 and import 19.8.
      c.AppendPoint(shifts[i], shifts[i] * 0.99F, shifts[i]);
      static_cast<TKyPVResultObject*>(c.ResultAt(0))->AppendValue(volts[i]);
      static_cast<TKyPVResultObject*>(c.ResultAt(1))->AppendValue(mw[i]);
      // A null entry per point keeps this list as long as the point list; tests later fill single
      // positions by index.
      c.InadequatePerPoint().emplace_back();
    }
  }
  // Blank-delimited with an indent of 2: the opening tag is written after two blanks and the lines
  // inside the block after three.
  std::vector<std::string> Block(const TKyPVResultListContainer& c, const char* type) {
    return WritePVSubData(c, type, ' ', 2);
  }
  // Reads the block's lines after the opening line into a fresh container of the scenario.
  bool ReadBack(TKyPVResultListContainer& into, const std::vector<std::string>& lines, const char* type,
                IKyLogSink* log = nullptr) {
    // The reader starts after the opening tag, so that line is dropped. The block must not be
    // empty, because begin() + 1 would then be past the end.
    std::vector<std::string> body(lines.begin() + 1, lines.end());
    TSubDataLineList source(body);
    return ReadPVSubData(into, type, source, ' ', log);
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  // Must stay declared before set_, whose initializer takes the address of this case; members are
  // destroyed in reverse order, so the set also goes first.
  pv_test_cases::TTwoBus c_;
  TCtgRec* ctgRecord_ = nullptr;
  TKyPVResultListContainerSet set_{&c_.ps, 5};
  TKyPVResultListContainer* base_ = nullptr;
  TKyPVResultListContainer* ctg_ = nullptr;
};

// One report form: the golden file's name and the three format flags that produce it.
struct TFormRow {
  const char* File;
  bool Transposed;
  bool Comma;
  bool SingleHeader;
};

TEST_F(PVFiles, TheReportInItsFourFormsMatchesTheGoldenFiles) {
  const TFormRow rows[] = {
      {"report_rows.csv", false, true, false},
      {"report_rows_single_header.csv", false, true, true},
      {"report_columns.csv", true, true, false},
      {"report_rows_fixed.txt", false, false, false},
      {"report_columns_fixed.txt", true, false, false},
  };
  for (const TFormRow& r : rows) {
    TPVReportFormat f;
    f.Transposed = r.Transposed;
    f.CommaSeparated = r.Comma;
    f.SingleHeader = r.SingleHeader;
    f.CellWidth = 24;
    const std::string text = pv_test_cases::Joined(WritePVResults(set_, f));
    // The whole produced text is printed on a mismatch, so it can be compared with the golden file
    // directly.
    EXPECT_EQ(text, Golden(r.File)) << r.File << ":\n" << text;
  }
  // A scenario without points: its title and header only; nothing with a single header;
  // the titles alone when transposed.
  TKyPVResultListContainerSet empty(&c_.ps, 5);
  empty.AddScenario(ctgRecord_)->CreateResultObjects();
  TPVReportFormat f;
  EXPECT_EQ(WritePVResults(empty, f), (std::vector<std::string>{"**Scenario** \"Open line\"", "\"Nominal\",\"Export\", \"Import\""}));
  f.SingleHeader = true;
  EXPECT_EQ(WritePVResults(empty, f).size(), 1U);  // the single header line
  f.SingleHeader = false;
  f.Transposed = true;
  EXPECT_EQ(WritePVResults(empty, f), (std::vector<std::string>{"**Scenario** \"Open line\"", "", "\"Nominal\"",
                                                                "\"Export\"", "\"Import\"", ""}));
}

TEST_F(PVFiles, ResultObjectsAndViolationsGoThroughSubDataAndBack) {
  // The new object is not kept here: it is attached through the list tail passed last. Both
  // violations miss their limit by 0.05, one below and one above.
  new TLimitViol(&c_.ps, c_.Bus2, c_.Bus2, 0, lv_kind::VoltLow, 0.9F, 0.95F, ctg_->Violations().Tail());
  new TLimitViol(&c_.ps, c_.Bus2, c_.Bus2, 0, lv_kind::VoltHigh, 1.1F, 1.05F, ctg_->Violations().Tail());
  // The violations were added to the list directly, so the scenario's totals are brought up to
  // date before it is written.
  ctg_->RecountViolations();
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  for (const bool decimalComma : {false, true}) {
    // Held by pointer so that the comma settings apply in the second pass only. It lives to the
    // end of the pass, so writing, reading and rewriting all happen under the same settings.
    std::unique_ptr<TScopedFormatSettings> scoped;
    if (decimalComma) scoped = std::make_unique<TScopedFormatSettings>(comma);
    const std::vector<std::string> objects = Block(*ctg_, KyPVSubResultObject);
    const std::vector<std::string> violations = Block(*ctg_, KyPVSubLimitViol);
    EXPECT_EQ(objects.front(), "  <SUBDATA KyPVResultObject>");
    // Shifts take nine columns with three decimals, and this block leaves a blank at the end of
    // the line. The line is compared exactly, so that blank counts.
    EXPECT_EQ(objects[1], "   INDNOM    0.000   20.000 ");
    // The block is blank-delimited, so a comma could only come from a number written with the
    // locale's decimal separator.
    for (const std::string& l : objects) EXPECT_EQ(l.find(','), std::string::npos) << l;
    TKyPVResultListContainerSet other(&c_.ps, 5);
    TKyPVResultListContainer* back = other.AddScenario(ctgRecord_);
    ASSERT_TRUE(ReadBack(*back, objects, KyPVSubResultObject));
    ASSERT_TRUE(ReadBack(*back, violations, KyPVSubLimitViol));
    // Equality is checked on the rewritten text, which covers each written part without comparing
    // the containers member by member.
    EXPECT_EQ(Block(*back, KyPVSubResultObject), objects);
    EXPECT_EQ(Block(*back, KyPVSubLimitViol), violations);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_NEAR(static_cast<TKyPVResultObject*>(back->ResultAt(0))->Values()[1], 0.9, 1e-7);
    EXPECT_EQ(back->ViolationCount(), 2);
    ASSERT_NE(back->WorstViolation(), nullptr);
    // Of the two violations read back, the low voltage of 0.9 is expected as the worst, not the
    // high one of 1.1.
    EXPECT_FLOAT_EQ(back->WorstViolation()->Value, 0.9F);
  }
}

TEST_F(PVFiles, AScenarioAsSpreadsheetCells) {
  const auto rows = PVSpreadsheetRows(*ctg_);
  // A header row and one row per point, so rows[2] is the point at shift 20: import 20 * 0.99 =
  // 19.8, voltage 0.9 in scientific form, and 30 MW fixed with five decimals.
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Nominal", "Export", "Import", "2 (B2_138.0) PU Volt", "1 (B1_138.0) #1 MW"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"20.00000", "20.00000", "19.80000", "9.000000E-1", "30.00000"}));
}

TEST_F(PVFiles, ValuesBelowTenAreScientificAndFlowsFixed) {
  const std::vector<std::string> lines = Block(*base_, KyPVSubResultObject);
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[4], "   " + c_.Bus2->GetIdentifierText() + "?f=BusPUVolt&v=9.800000E-1 9.500000E-1 4.000000E-4");
  // The first value is exactly 10 and already fixed, so the scientific form applies strictly below
  // ten.
  EXPECT_NE(lines[5].find("&v=10.00000 30.00000 123.40000"), std::string::npos) << lines[5];
}

TEST_F(PVFiles, InadequateVoltagesRoundTripAndBadBlocksAreDiscarded) {
  TKyPVInadequateBusRecord r;
  r.Bus = c_.Bus2;
  r.Voltage = 0.85F;
  r.Nominal = 20;
  // The list holds its own copy of r, so r can be changed and reused for the next point. Nominal
  // repeats the shift of the point at that index: 20 at index 1, 40 at index 2.
  base_->InadequatePerPoint()[1] = std::make_unique<TKyPVInadequateList>(1, r);
  r.Voltage = 0.0004F;
  r.Nominal = 40;
  base_->InadequatePerPoint()[2] = std::make_unique<TKyPVInadequateList>(1, r);
  const std::vector<std::string> lines = Block(*base_, KyPVSubInadequate);
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[3], "   INDNOM    0.000   20.000   40.000");
  // One row per bus with one entry per point. Unlike in the result object block, 0.85 stays fixed
  // here, while 0.0004 turns scientific, since five decimals would leave it only two digits.
  EXPECT_EQ(lines[4], "   \"" + c_.Bus2->GetIdentifierText() + "\" \"\"   0.85000 4.000000E-4");
  TKyPVResultListContainerSet other(&c_.ps, 5);
  TKyPVResultListContainer* back = other.AddScenario(nullptr);
  ASSERT_TRUE(ReadBack(*back, lines, KyPVSubInadequate));
  ASSERT_EQ(back->InadequatePerPoint().size(), 3U);
  // The point was null when written and comes back as an empty list. Both are written as the same
  // placeholder, so the rewritten block below still matches.
  EXPECT_TRUE(back->InadequatePerPoint()[0]->empty());  // two double quotes: adequate there
  EXPECT_EQ(Block(*back, KyPVSubInadequate), lines);
  // With no inadequate voltage at any point the result has no lines at all, not even the opening
  // tag.
  EXPECT_TRUE(Block(*ctg_, KyPVSubInadequate).empty());
  // Written with the bus names as keys, the block resolves them on reading.
  const std::vector<std::string> byName = WritePVSubData(*base_, KyPVSubInadequate, ' ', 2, 1);
  EXPECT_NE(byName[4].find(c_.Bus2->GetKeyText()), std::string::npos) << byName[4];
  TKyPVResultListContainer* named = other.AddScenario(nullptr);
  ASSERT_TRUE(ReadBack(*named, byName, KyPVSubInadequate));
  ASSERT_EQ(named->InadequatePerPoint().size(), 3U);
  ASSERT_EQ(named->InadequatePerPoint()[1]->size(), 1U);
  EXPECT_EQ((*named->InadequatePerPoint()[1])[0].Bus, c_.Bus2);

  struct TBadRow {
    const char* Name;
    std::vector<std::string> Body;
    const char* FirstLog;
  };
  const std::string bus = "\"" + c_.Bus2->GetIdentifierText() + "\"";
  // The bodies have no opening tag, so they go straight to the reader and not through ReadBack.
  // With two shifts in INDNOM, each bus row needs exactly two voltages.
  const TBadRow bad[] = {
      {"NotIndnom", {"LEVELS 0 20", bus + " 0.9 0.8", "</SUBDATA>"}, "Error in transfer levels format"},
      {"ShortLine", {"INDNOM 0 20", bus + " 0.9", "</SUBDATA>"}, "Incorrect number of voltages"},
      {"NotABus", {"INDNOM 0 20", "\"Gen 1 '1'\" 0.9 0.8", "</SUBDATA>"}, "Bus Gen 1 '1' cannot be found"},
      {"NotANumber", {"INDNOM 0 20", bus + " 0.9 x", "</SUBDATA>"}, "Incorrect voltage entry"},
  };
  for (const TBadRow& row : bad) {
    test::TRecordingLog log;
    TKyPVResultListContainer* into = other.AddScenario(nullptr);
    TSubDataLineList source(row.Body);
    // A discarded block still returns true. The refusal shows only in the container left empty and
    // in two log lines, first the specific cause, then the general notice naming the scenario.
    EXPECT_TRUE(ReadPVSubData(*into, KyPVSubInadequate, source, ' ', &log)) << row.Name;
    EXPECT_TRUE(into->InadequatePerPoint().empty()) << row.Name;
    // Asserted, not expected, because the next checks index into the log lines.
    ASSERT_EQ(log.lines.size(), 2U) << row.Name;
    EXPECT_NE(log.lines[0].find(row.FirstLog), std::string::npos) << row.Name << ": " << log.lines[0];
    EXPECT_EQ(log.lines[1], "Inadequate voltages will not be read for scenario base case") << row.Name;
  }
}

TEST_F(PVFiles, ResultObjectLinesThatNameTheWrongObjectsAreRefused) {
  const std::vector<std::string> body = {
      "INDNOM 0 20",
      // No such field.
      c_.Gen->GetIdentifierText() + "?f=NotAFieldOfAnything&v=1 2",
      // No such bus.
      "BUS 99?f=BusPUVolt&v=1 2",
      // Without values only the object and the field are resolved: no result object.
      c_.Bus2->GetIdentifierText() + "?f=BusPUVolt",
      c_.Gen->GetIdentifierText() + "?f=GenMW&v=5 x 6",
      // An area tracks nothing.
      "AREA 1?f=AreaName&v=1",
      "</SUBDATA>",
  };
  TKyPVResultListContainerSet other(&c_.ps, 5);
  TKyPVResultListContainer* back = other.AddScenario(nullptr);
  TSubDataLineList source(body);
  // Unlike the inadequate voltages, a bad line here is skipped alone and the rest of the block is
  // still read. A null log is accepted.
  ASSERT_TRUE(ReadPVSubData(*back, KyPVSubResultObject, source, ' ', nullptr));
  ASSERT_EQ(back->Count(), 1);
  const auto* r = static_cast<const TKyPVResultObject*>(back->ResultAt(0));
  EXPECT_EQ(r->GetMonitoredObject(), c_.Gen);
  // The entry "x" is dropped and its neighbours kept, so "5 x 6" gives two values.
  EXPECT_EQ(r->Values(), (std::vector<double>{5, 6}));
  // Reading a quantity back tracks it on its element again.
  EXPECT_EQ(c_.Gen->SGGetField(336, 0, 0, 0).substr(0, 1), "Y");
  EXPECT_EQ(back->PointCount(), 2);
}

// A scenario that holds no point and reached no critical state is no record of the file: a
// study whose run failed before its first level writes no section at all, and a study's other
// scenarios are written without it.
TEST_F(PVFiles, AScenarioWithoutPointsOrACriticalStateIsNoRecord) {
  TKyPVResultListContainerSet empty{&c_.ps, 5};
  empty.AddScenario(nullptr);
  EXPECT_TRUE(WritePVAuxResults(empty, ',').empty());
  set_.AddScenario(nullptr);
  const std::vector<std::string> written = WritePVAuxResults(set_, ',');
  // set_ now holds two base case scenarios, one with points and one without. A count of 1 shows
  // that only the one with points was written.
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const std::string& line) { return line.find("\"BASE CASE\"") != std::string::npos; }),
            1);
}

TEST_F(PVFiles, TheAuxSectionOfAStudyReadsBackEqual) {
  // Replaces the critical state from SetUp, giving both buses and both mismatches a value. The
  // inadequate shift goes on the base case instead, so the two records fill different columns.
  ctg_->SetCriticalInfo(KyPVRTSinkMaxed, c_.Bus2, "Reached Nose", 1.25F, -0.5F, c_.ps.GetBusByNumber(1));
  base_->SetInadequateShift(0.2F);
  base_->SetInadequateShiftBus(c_.Bus2);
  base_->SetInadequateShiftVoltage(0.85F);
  new TLimitViol(&c_.ps, c_.Bus2, c_.Bus2, 0, lv_kind::VoltLow, 0.9F, 0.95F, ctg_->Violations().Tail());
  ctg_->RecountViolations();
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  for (const bool decimalComma : {false, true}) {
    std::unique_ptr<TScopedFormatSettings> scoped;
    if (decimalComma) scoped = std::make_unique<TScopedFormatSettings>(comma);
    // With the decimal-comma settings this makes four combinations. The hardest is comma with
    // comma, where a localized number would split into two fields.
    for (const char delimiter : {' ', ','}) {
      const std::vector<std::string> written = WritePVAuxResults(set_, delimiter);
      ASSERT_GE(written.size(), 4U);
      // Blank-delimited records say so: a comma in the field list alone makes a section
      // comma-separated.
      EXPECT_EQ(written[0],
                std::string("DATA (KyPVResultListContainer, [PVContingency,PVQVSecondaryObject,PVResultMaxExport,"
                            "PVResultMaxImport,PVResultMaxShift,PVResultCriticalReason,PVCurveCriticalPBus,"
                            "PVResultCriticalMWMism,PVCurveCriticalQBus,PVResultCriticalMVRMism,PVResultNominalShift,"
                            "PVResultWorstVolt:1,PVResultWorstVoltBus:1]") +
                    (delimiter == ' ' ? ", AUXDEF)" : ")"));
      // Read into a set of its own, the case's study untouched.
      TKyPVResultListContainerSet back(&c_.ps, 5);
      test::TRecordingLog log;
      EXPECT_EQ(ReadPVAuxResults(written, back, &log), 2);
      // Reading back what was just written must log nothing, so each logged line is reported as a
      // failure of its own.
      for (const std::string& line : log.lines) ADD_FAILURE() << line;
      EXPECT_EQ(FindPVCalculator(c_.ps), nullptr);
      EXPECT_EQ(WritePVAuxResults(back, delimiter), written) << "delimiter '" << delimiter << "'";
      ASSERT_EQ(back.Count(), 2);
      EXPECT_EQ(back.Container(1)->Contingency(), ctgRecord_);
      // The displayed reason joins the caption of the critical code and the extra text with " - ".
      EXPECT_EQ(back.Container(1)->Critical()->ReasonText(), "RT Sink Maxed - Reached Nose");
      EXPECT_EQ(back.Container(1)->Critical()->QBus, c_.ps.GetBusByNumber(1));
      EXPECT_FLOAT_EQ(back.Container(0)->InadequateShift(), 0.2F);
    }
  }
}

TEST_F(PVFiles, FieldsThatNameABusRefuseOtherObjects) {
  TKyPVResultListContainer& c = *ctg_;
  const std::string gen = c_.Gen->GetIdentifierText();
  // The return value tells whether the field and location are handled, not whether the text named
  // a usable bus: a generator is answered with true and the bus stays null.
  EXPECT_TRUE(PutPVResultField(c, 1570, 0, gen));
  EXPECT_EQ(c.Critical()->PBus, nullptr);
  EXPECT_TRUE(PutPVResultField(c, 1570, 0, c_.Bus2->GetIdentifierText()));
  EXPECT_EQ(c.Critical()->PBus, c_.Bus2);
  EXPECT_TRUE(PutPVResultField(c, 931, 1, gen));
  EXPECT_EQ(c.InadequateShiftBus(), nullptr);
  // A bare key is taken as a bus's.
  EXPECT_TRUE(PutPVResultField(c, 931, 1, "2"));
  EXPECT_EQ(c.InadequateShiftBus(), c_.Bus2);
  // A bus that cannot be found clears the field; Bus2, set just above, is not kept.
  EXPECT_TRUE(PutPVResultField(c, 931, 1, "BUS 99"));
  EXPECT_EQ(c.InadequateShiftBus(), nullptr);
  // Location 0 of this field is not handled, so the call returns false even though "2" was
  // accepted at location 1.
  EXPECT_FALSE(PutPVResultField(c, 931, 0, "2"));
  // Text that is not a number leaves the shift at KyPVUnset, which is shown as an empty string and
  // not as a number.
  EXPECT_TRUE(PutPVResultField(c, 925, 0, "x"));
  EXPECT_EQ(c.InadequateShift(), KyPVUnset);
  EXPECT_EQ(PVResultFieldText(c, 925, 0), "");
  EXPECT_EQ(PVResultFieldText(c, 909, 0), "YES");
  // The negative answer is padded with a blank to the three characters of "YES".
  EXPECT_EQ(PVResultFieldText(*base_, 909, 0), "NO ");
  // The two fields name the same scenario in different case, capitals here and lower case in the
  // next, so neither text can stand in for the other.
  EXPECT_EQ(PVResultFieldText(*base_, 1555, 0), "BASE CASE");
  EXPECT_EQ(PVResultFieldText(*base_, 907, 0), "base case");
}

}  // namespace pv_files_test
}  // namespace ky
