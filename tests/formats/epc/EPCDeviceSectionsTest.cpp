// The device sections of EPC files: transformers (two- and three-winding), generators, loads,
// shunts and svds read from hand-made records, and written back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "formats/epc/EPCCaseFixture.h"
#include "network/branches/LineShunts.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {
namespace epc_device_sections_test {

// Builds small EPC texts from literal records, reads each into a new case and checks the resulting
// elements, often writing the case out and reading it a second time. Buses supplies the bus
// section, XF a transformer line with chosen tokens replaced, and Read joins reading with the
// check that no error came back. Device pointers in the tests belong to the case Read returned, so
// that case must stay in scope while they are used. The inherited log_ gathers messages over all
// the reads of one test, so exact counts there cover every earlier read too.
class EPCDeviceSectionsTest : public test::EPCCaseFixture {
 protected:
  // Bus records of the numbers (138 kV, area 1, zone 1, scheduled voltage VSched).
  static std::string Buses(const std::vector<int>& numbers, double vsched = 1.0) {
    // The count in brackets comes from the vector, so header and records cannot disagree:
    // Buses({1, 2}) starts with "bus data [2]" and its first record is 1 "B1" 138.0 : 1 1.000000
    // 1.0 0 1 1.
    std::string text = "bus data [" + std::to_string(numbers.size()) + "]\n";
    for (int n : numbers)
      text += std::to_string(n) + " \"B" + std::to_string(n) + "\" 138.0 : 1 " + std::to_string(vsched) + " 1.0 0 1 1\n";
    return text;
  }
  // A transformer record: the 50 leading positions with defaults, some replaced.
  static std::string XF(const std::map<int, std::string>& values) {
    // Positions count from 0 and the ":" takes position 8. The tests lean on these: 6 circuit, 10
    // type, 11 regulated bus, 15 internal bus, 18 tertiary bus, 23 tbase, 24 to 29 the pair
    // impedances, 30 to 32 rated kV, 34 and 35 G and B, 41 to 44 tap and regulation limits, 45
    // step, 46 tap. Inserting or removing a token shifts the meaning of every key in the cases
    // below.
    std::vector<std::string> t = {"1", "\"B1\"", "138.0", "2", "\"B2\"", "138.0", "\"1\"", "\"\"", ":", "1", "1",
                                  "-1", "\"\"", "0", "0", "-1", "\"\"", "0", "0", "\"\"", "0", "1", "1", "100",
                                  "0.001", "0.1", "0", "0", "0", "0", "138", "138", "0", "0", "0", "0", "100", "100",
                                  "0", "0", "0", "1.1", "0.9", "1.1", "0.9", "0.00625", "1.0", "1", "1", "1"};
    // The index is not range checked, so a key must lie between 0 and 49. String values need their
    // own quotes, as in {6, "\"2\""}.
    for (const auto& [position, value] : values) t[static_cast<std::size_t>(position)] = value;
    std::string line;
    for (const std::string& token : t) line += token + " ";
    return line + "\n";
  }
  // The error check is an EXPECT, so after a failed read the test goes on with whatever the case
  // then holds; callers assert on an element before they dereference it where that matters.
  std::unique_ptr<TOPFSystem> Read(const std::string& text, TEPCReadOptions options = {}) {
    auto ps = std::make_unique<TOPFSystem>("EPC");
    EXPECT_EQ(ReadEPC(text, *ps, options), "");
    return ps;
  }
  // Only the version differs from the default options, so two reads of one text can be compared by
  // version alone.
  static TEPCReadOptions Version(int version) {
    TEPCReadOptions options;
    options.Version = version;
    return options;
  }
};

// ---- Fields that files write in more than one form ----

// An identifier or a bus name is a token in double quotes or bare, with or without a trailing
// blank; each form gives the same element.
TEST_F(EPCDeviceSectionsTest, IdentifiersReadAlikeQuotedOrBare) {
  // Counts the forms that were really tried, three identifiers and two names, so the final check
  // of 5 fails if a loop is shortened.
  int checked = 0;
  // The blank of the third form sits inside the quotes and so is part of the token; the lookups by
  // "1" below must still find the element.
  for (const char* id : {"\"1\"", "1", "\"1 \""}) {
    SCOPED_TRACE(id);
    const std::string gen = std::string("1 \"B1\" 138.0 ") + id + " \"\" : 1 1 \"B1\" 138.0 0.5 0.5 1 1 50 100 0 7 5";
    const std::string load = std::string("2 \"B2\" 138.0 ") + id + " \"\" : 1 10 5";
    const std::string branch = std::string("1 \"B1\" 138.0 2 \"B2\" 138.0 ") + id + " 1 \"\" : 1 0.01 0.2 0.03";
    auto ps = Read(Buses({1, 2}) + "generator data [1]\n" + gen + "\nload data [1]\n" + load +
                   "\nbranch data [1]\n" + branch + "\n");
    EXPECT_NE(ps->GetGenByBusAndID(1, "1"), nullptr);
    // Fatal, because the next two checks dereference bus 2.
    ASSERT_NE(ps->GetBusByNumber(2), nullptr);
    EXPECT_NE(ps->GetBusByNumber(2)->FindLoad("1"), nullptr);
    EXPECT_NE(ps->GetBusByNumber(1)->FindBranch(ps->GetBusByNumber(2), "1"), nullptr);
    ++checked;
  }
  // A bus name bare or quoted.
  for (const char* name : {"\"B1\"", "B1"}) {
    auto ps = Read(std::string("bus data [1]\n1 ") + name + " 138.0 : 1 1.0 1.0 0 1 1\n");
    ASSERT_NE(ps->GetBusByNumber(1), nullptr) << name;
    EXPECT_EQ(ps->GetBusByNumber(1)->GetName(), "B1") << name;
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

// ---- Two-winding transformers ----

struct TXFCase {
  const char* Name;
  // Replacements for XF by token position; every token not named keeps its default.
  std::map<int, std::string> Values;
  // The expected values: Ratio is the tap after rated voltages are taken in, R and X are per unit
  // on the system base.
  double Ratio;
  double R;
  double X;
};

TEST_F(EPCDeviceSectionsTest, TransformerRatiosAndImpedancesConvert) {
  // The winding rated 132 kV on a 138 kV bus, in per unit of the bus: about 0.95652. The ratio
  // becomes 1 / ks = 1.04545 and the impedances scale with ks squared, 0.91493, so X goes from 0.1
  // to 0.091493. With tbase 50 the factor is 100 / 50 = 2 instead.
  const double ks = 132.0 / 138.0;
  const TXFCase cases[] = {
      {"tap 0 gives ratio 1", {{46, "0"}}, 1.0, 0.001, 0.1},
      {"tap 1.025 at rated voltages", {{46, "1.025"}}, 1.025, 0.001, 0.1},
      {"132 kV rated on a 138 kV bus", {{31, "132"}}, 1.0 / ks, 0.001 * ks * ks, 0.1 * ks * ks},
      {"tbase 50 doubles the impedances", {{23, "50"}}, 1.0, 0.002, 0.2},
      {"rated voltages 0 take the buses' kV", {{30, "0"}, {31, "0"}, {46, "1.05"}}, 1.05, 0.001, 0.1},
  };
  for (const TXFCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto ps = Read(Buses({1, 2}) + "transformer data [1]\n" + XF(c.Values));
    const TTRLine* b = ps->FindBranch(1, 2, "1");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsTransformer());
    EXPECT_NEAR(b->GetTap(), c.Ratio, 1e-6);
    EXPECT_NEAR(b->GetR(), c.R, 1e-7);
    EXPECT_NEAR(b->GetX(), c.X, 1e-7);
    // Stays 1.0 in the 132 kV row too: the off-nominal rating is carried by the ratio and the
    // impedances, and counting it here as well would apply it twice.
    EXPECT_NEAR(b->XFData()->GetFixedTapTo(), 1.0, 1e-7);
    EXPECT_DOUBLE_EQ(b->GetLength(), 1.0);
  }
}

TEST_F(EPCDeviceSectionsTest, TransformerControlsTypesAndStepsReadAndWriteBack) {
  // Type 12 with a regulated bus is an LTC and goes back as 12.
  auto ltc = Read(Buses({1, 2}) + "transformer data [1]\n" + XF({{10, "12"}, {11, "2"}}));
  // Points into the case held by ltc. The variable is reused for later cases, each of which is a
  // named local and so outlives the checks on it.
  const TXFormer* xf = ltc->FindBranch(1, 2, "1")->XFData();
  EXPECT_EQ(xf->GetXFType(), KyXFTypeLTC);
  EXPECT_EQ(xf->GetXFAuto(), 1);
  // Types 2 and 12 both give an LTC, so this flag is what lets the writer put 12 back rather than
  // 2.
  EXPECT_TRUE(xf->GetGEXF()->TypePlusTen);
  EXPECT_NE(WriteEPC(*ltc).find(" :  1 12         2 \"B2"), std::string::npos) << WriteEPC(*ltc);

  // Type 2 without a regulated bus is a fixed transformer.
  auto fixed = Read(Buses({1, 2}) + "transformer data [1]\n" + XF({{10, "2"}, {11, "0"}}));
  // The control type alone does not make an LTC: the same type 2 with regulated bus 0 comes in as
  // fixed, with automatic control off.
  EXPECT_EQ(fixed->FindBranch(1, 2, "1")->XFData()->GetXFType(), KyXFTypeFixed);
  EXPECT_EQ(fixed->FindBranch(1, 2, "1")->XFData()->GetXFAuto(), 0);

  // Type 4: taps in degrees as read, regulation in MW to per unit, automatic control on.
  auto phase =
      Read(Buses({1, 2}) + "transformer data [1]\n" +
           XF({{10, "4"}, {11, "2"}, {41, "30"}, {42, "-30"}, {43, "100"}, {44, "-100"}, {45, "1"}}));
  xf = phase->FindBranch(1, 2, "1")->XFData();
  EXPECT_EQ(xf->GetXFType(), KyXFTypePhase);
  EXPECT_FLOAT_EQ(xf->GetTapMax(), 30.0F);
  EXPECT_FLOAT_EQ(xf->GetTapMin(), -30.0F);
  // 100 MW over the 100 MVA base is 1.0, while the angle limits above keep their 30 and -30
  // degrees.
  EXPECT_FLOAT_EQ(xf->GetRegMax(), 1.0F);
  EXPECT_FLOAT_EQ(xf->GetRegMin(), -1.0F);
  EXPECT_EQ(xf->GetXFAuto(), 1);

  // A negative step regulates the to side and is written back negative.
  auto toSide = Read(Buses({1, 2}) + "transformer data [1]\n" + XF({{10, "2"}, {11, "2"}, {45, "-0.00625"}}));
  xf = toSide->FindBranch(1, 2, "1")->XFData();
  // The step is stored as a magnitude. Its sign survives only in the control flag and in
  // StepNotNegative, and the minus in the written text depends on that.
  EXPECT_FLOAT_EQ(xf->GetTapStep(), 0.00625F);
  EXPECT_FALSE(xf->GetControlFlag(1));
  EXPECT_FALSE(xf->GetGEXF()->StepNotNegative);
  EXPECT_NE(WriteEPC(*toSide).find(" -0.00625 "), std::string::npos);

  // A fixed transformer with a wide regulation range keeps it in per unit.
  auto wide = Read(Buses({1, 2}) + "transformer data [1]\n" + XF({{43, "105"}, {44, "95"}}));
  // 105 divided by the 100 MVA base.
  EXPECT_FLOAT_EQ(wide->FindBranch(1, 2, "1")->XFData()->GetRegMax(), 1.05F);
}

TEST_F(EPCDeviceSectionsTest, TapsOutsideTheirRangeTurnAutomaticControlOff) {
  // Ratio 1.1 over 1.05 + step / 2; ratio 1.05 + 0.4 step within.
  const std::string records = XF({{10, "2"}, {11, "2"}, {41, "1.05"}, {42, "0.95"}, {46, "1.1"}}) +
                              XF({{6, "\"2\""}, {10, "2"}, {11, "2"}, {41, "1.05"}, {42, "0.95"}, {46, "1.0525"}});
  // The default step of 0.00625 allows a ratio up to 1.05 + 0.003125 = 1.053125. Circuit 1 at 1.1
  // is beyond it and loses control; circuit 2 at 1.0525 is within and keeps it.
  auto ps = Read(Buses({1, 2}) + "transformer data [2]\n" + records);
  EXPECT_EQ(ps->FindBranch(1, 2, "1")->XFData()->GetXFAuto(), 0);
  EXPECT_EQ(ps->FindBranch(1, 2, "2")->XFData()->GetXFAuto(), 1);
  EXPECT_EQ(log_.Count("has a tap ratio that is larger than the maximum tap.  XFAuto Control Mode set to NO."), 1);
  // A phase shifter's tap limits are angles, which no ratio is checked against: one whose
  // range lies below 1 degree keeps its control.
  auto phase = Read(Buses({1, 2}) + "transformer data [1]\n" +
                    XF({{10, "4"}, {11, "2"}, {41, "0"}, {42, "-15"}, {45, "0.3"}, {46, "1.0"}}));
  // Treated as a ratio limit, the maximum of 0 plus half of 0.3 would be 0.15, and the ratio 1.0
  // would switch the control off.
  EXPECT_EQ(phase->FindBranch(1, 2, "1")->XFData()->GetXFAuto(), 1);
}

TEST_F(EPCDeviceSectionsTest, TransformerRecordTakesOverABranchOfItsCircuit) {
  // Both records name buses 1 and 2 and circuit "1", so the second must turn the existing branch
  // into a transformer instead of adding a parallel one.
  auto ps = Read(Buses({1, 2}) + "branch data [1]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0.01 0.2 0.03\n" +
                       "transformer data [1]\n" + XF({{46, "1.02"}}));
  int branches = 0;
  // Walks the case's whole branch list, since a lookup by key would find one branch and hide a
  // second with the same key.
  for (const TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) ++branches;
  EXPECT_EQ(branches, 1);
  EXPECT_TRUE(ps->FindBranch(1, 2, "1")->IsTransformer());
  EXPECT_NEAR(ps->FindBranch(1, 2, "1")->GetTap(), 1.02, 1e-6);
}

// ---- Three-winding transformers ----

TEST_F(EPCDeviceSectionsTest, ThreeWindingRecordsBuildTheStarModel) {
  // ps 0.1, pt 0.2, ts 0.15 on the system base; internal bus 9001 made; G and B shared by
  // three windings.
  const std::string record = XF({{15, "9001"}, {16, "\"STAR\""}, {18, "3"}, {19, "\"B3\""}, {20, "138.0"},
                                 {24, "0"}, {25, "0.1"}, {27, "0.2"}, {29, "0.15"}, {32, "138"}, {34, "0.003"},
                                 {35, "0.03"}, {46, "0"}});
  auto ps = Read(Buses({1, 2, 3}) + "transformer data [1]\n" + record);
  ASSERT_EQ(ps->ThreeWindingXFCount(), 1);
  const T3WXFormer* t = ps->GetThreeWindingXF(0);
  const TBus* star = ps->GetBusByNumber(9001);
  // Fatal because the checks below read the star bus, which no bus record declared.
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->IsStarBus());
  EXPECT_EQ(star->GetName(), "STAR");
  // Each winding is half of its two pair values less the third: primary (0.1 + 0.2 - 0.15) / 2 =
  // 0.075, secondary (0.1 + 0.15 - 0.2) / 2 = 0.025, tertiary (0.2 + 0.15 - 0.1) / 2 = 0.125.
  EXPECT_NEAR(t->GetPrimary()->GetX(), 0.075, 1e-7);
  EXPECT_NEAR(t->GetSecondary()->GetX(), 0.025, 1e-7);
  ASSERT_NE(t->GetTertiary(), nullptr);
  EXPECT_NEAR(t->GetTertiary()->GetX(), 0.125, 1e-7);
  for (const TTRLine* w : {t->GetPrimary(), t->GetSecondary(), t->GetTertiary()}) {
    // The star bus is the to end of all three windings, so code that walks them can rely on the
    // direction.
    EXPECT_EQ(w->GetToBus(), star);
    EXPECT_EQ(w->GetCircuit(), "1");
    // B of 0.03 split over three windings.
    EXPECT_NEAR(w->XFData()->GetMagnetizingB(), 0.01, 1e-7);
  }
  // Written back as one record of the pair values.
  const std::string text = WriteEPC(*ps);
  EXPECT_NE(text.find("transformer data  [   1]"), std::string::npos);
  // The writer adds the windings up in pairs again: 0.075 + 0.025 = 0.1, 0.075 + 0.125 = 0.2 and
  // 0.025 + 0.125 = 0.15, each after its resistance of 0.
  EXPECT_NE(text.find(" 0.00000 0.10000 0.00000 0.20000 0.00000 0.15000  /"), std::string::npos) << text;
  auto again = Read(text);
  ASSERT_EQ(again->ThreeWindingXFCount(), 1);
  EXPECT_NEAR(again->GetThreeWindingXF(0)->GetTertiary()->GetX(), 0.125, 1e-6);
  EXPECT_NEAR(again->GetThreeWindingXF(0)->GetPrimary()->XFData()->GetMagnetizingB(), 0.01, 1e-6);
}

TEST_F(EPCDeviceSectionsTest, ThreeWindingWithoutTertiaryAndSharedStarBuses) {
  // No tertiary: the magnetizing admittance is halved between primary and secondary.
  auto two = Read(Buses({1, 2}) + "transformer data [1]\n" +
                        XF({{15, "9001"}, {25, "0.1"}, {27, "0.2"}, {29, "0.15"}, {35, "0.03"}}));
  ASSERT_EQ(two->ThreeWindingXFCount(), 1);
  EXPECT_EQ(two->GetThreeWindingXF(0)->GetTertiary(), nullptr);
  // 0.03 / 2 = 0.015, where a tertiary would have made it 0.03 / 3.
  EXPECT_NEAR(two->GetThreeWindingXF(0)->GetPrimary()->XFData()->GetMagnetizingB(), 0.015, 1e-7);
  EXPECT_NEAR(two->GetThreeWindingXF(0)->GetSecondary()->XFData()->GetMagnetizingB(), 0.015, 1e-7);

  // Two records with the internal bus 500, which exists: the second gets 501 ("B3STR").
  auto shared = Read(Buses({1, 2, 3, 4, 500}) + "transformer data [2]\n" + XF({{15, "500"}}) +
                           XF({{0, "3"}, {1, "\"B3\""}, {3, "4"}, {4, "\"B4\""}, {15, "500"}}));
  // Two transformers may not share a star bus. The first keeps bus 500 although it was declared as
  // an ordinary bus; the second moves to the next number, with a name built from its primary bus
  // B3.
  ASSERT_EQ(shared->ThreeWindingXFCount(), 2);
  const TBus* fresh = shared->GetBusByNumber(501);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), "B3STR");
  EXPECT_TRUE(fresh->IsStarBus());
  EXPECT_NE(shared->FindBranch(3, 501, "1"), nullptr);
  EXPECT_TRUE(log_.Has("501"));

  // A secondary bus that does not exist: the record is dropped whole.
  auto missing = Read(Buses({1}) + "transformer data [1]\n" + XF({{15, "9001"}}));
  EXPECT_EQ(missing->ThreeWindingXFCount(), 0);
  // No winding of the dropped record may stay behind as a lone branch, even though its primary bus
  // exists.
  EXPECT_EQ(missing->FirstBranch(), nullptr);
}

// ---- Generators ----

TEST_F(EPCDeviceSectionsTest, GeneratorRecordsAndTheirDefaults) {
  // 35 tokens: only the first line.
  const std::string first =
      "1 \"B1\" 138.0 \"1\" \"\" : 1 1 \"B1\" 138.0 0.5 0.5 1 1 50 100 0 7 5 10 100 0 0 0 0.2 1 \"\" 0 1 \"\" 0 400101 "
      "391231 0 1";
  auto ps = Read(Buses({1, 2}) + "generator data [1]\n" + first + "\n");
  const TGen* g = ps->GetGenByBusAndID(1, "1");
  ASSERT_NE(g, nullptr);
  // The sharing factor 0.5 is held as a percentage.
  EXPECT_FLOAT_EQ(g->GetRMPCT(), 50.0F);
  // The record's limits are crossed, qmax 5 and qmin 10. Both end at 5 Mvar, 0.05 per unit, and
  // the output of 7 Mvar is brought to the same value.
  EXPECT_FLOAT_EQ(g->GetMvarMax(), 0.05F);
  EXPECT_FLOAT_EQ(g->GetMvarMin(), 0.05F);
  EXPECT_FLOAT_EQ(g->GetMvar(), 0.05F);
  ASSERT_NE(g->GetGEGen(), nullptr);
  EXPECT_EQ(g->GetGEGen()->DispatchFlag, 1);
  // The record ends before this field, so 15 is the reader's default, as are the dispatch and
  // governor flags around it.
  EXPECT_EQ(g->GetGEGen()->AirTemperature, 15);
  EXPECT_EQ(g->GetGEGen()->GovernorFlag, 0);
  EXPECT_FALSE(g->GetGEGen()->ExtraOwners.has_value());
  EXPECT_EQ(g->GetOwnerNumber(1), 1);

  // A bus of EPC type -2 ignores the limits; a scheduled voltage below 0.01 becomes 1.0.
  auto marked = Read("bus data [1]\n1 \"B1\" 138.0 : -2 0.005 1.0 0 1 1\n" + std::string("generator data [1]\n") +
                           first + "\n");
  g = marked->GetGenByBusAndID(1, "1");
  // 9999 Mvar on the 100 MVA base stands for no limit and replaces the crossed 5 and 10 of the
  // same generator record.
  EXPECT_FLOAT_EQ(g->GetMvarMax(), 99.99F);
  EXPECT_FLOAT_EQ(g->GetMvarMin(), -99.99F);
  EXPECT_FLOAT_EQ(g->GetVoltSetpoint(), 1.0F);
  EXPECT_TRUE(log_.Has("    1"));

  // Version 14 does not read the capability curve flag; 15 does.
  const std::string both = first +
                           " /\n0 0 0  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0  0 0 1 0 15 0 1 77\n";
  // The case is a temporary here. It lives until the end of the full expression, so the chained
  // pointers are valid only inside this one statement.
  EXPECT_FALSE(Read(Buses({1}) + "generator data [1]\n" + both, Version(KyEPCVersion14))
                   ->GetGenByBusAndID(1, "1")
                   ->GetUseCapCurve());
  auto v15 = Read(Buses({1}) + "generator data [1]\n" + both, Version(KyEPCVersion15));
  EXPECT_TRUE(v15->GetGenByBusAndID(1, "1")->GetUseCapCurve());
  // Stays at 77 as read, not 0.77: this field is not turned into per unit.
  EXPECT_FLOAT_EQ(v15->GetGenByBusAndID(1, "1")->GetGEGen()->RealPowerMax2, 77.0F);
}

TEST_F(EPCDeviceSectionsTest, GeneratorStatusesDuplicatesAndWriting) {
  // %S is a mark that the lambda below replaces with the status; nothing here goes through printf.
  const std::string gen = " \"\" : %S 1 \"B1\" 138.0 0 1 1 1 10 100 0 12.3 50 -50 100\n";
  auto record = [&](const char* id, const char* status) {
    std::string text = "1 \"B1\" 138.0 \"" + std::string(id) + "\"" + gen;
    // Replaces the first %S only. If the mark were missing, find would return npos and replace
    // would throw std::out_of_range.
    text.replace(text.find("%S"), 2, status);
    return text;
  };
  auto ps = Read(Buses({1}) + "generator data [3]\n" + record("1", "-4") + record(" 1", "1") + record("2", "5"));
  // " 1" with a leading blank is the same ID as "1", so three records give two generators and one
  // duplicate message.
  EXPECT_EQ(ps->GenCount(), 2);
  EXPECT_EQ(log_.Count("Multiple generators found at bus 1 with the same ID of"), 1);
  EXPECT_FALSE(ps->GetGenByBusAndID(1, "1")->GetGEGen()->FlaggedForDelete);
  // A status of 5 is stored as plain in service.
  EXPECT_EQ(ps->GetGenByBusAndID(1, "2")->GetGenStatus(), 1);
  // Without AVR, in service at a connected bus: written with qmax = qmin = qgen.
  TGen* g = ps->GetGenByBusAndID(1, "1");
  g->SetAVR(false);
  g->SetStatus(1);
  // The pinned limits apply to a generator that is in service at a connected bus, so both statuses
  // are set explicitly before writing.
  ps->GetBusByNumber(1)->SetBusStatus(1);
  const std::string text = WriteEPC(*ps);
  // The columns are qgen, qmax and qmin: the limits of 50 and -50 read above give way to the
  // output of 12.3.
  EXPECT_NE(text.find("  12.30   12.3   12.3 "), std::string::npos) << text;
}

TEST_F(EPCDeviceSectionsTest, NarrowReactiveRangesTurnVoltageControlOff) {
  const std::string lines = "branch data [2]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n"
                            "2 \"B2\" 138.0 3 \"B3\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n";
  const std::string gens = "generator data [3]\n"
                           "1 \"B1\" 138.0 \"1\" \"\" : 1 1 \"\" 0 0 0 1 1 10 100 0 0 1 0 100\n"
                           "1 \"B1\" 138.0 \"2\" \"\" : 1 1 \"\" 0 0 0 1 1 10 100 0 0 1 0 100\n"
                           "2 \"B2\" 138.0 \"1\" \"\" : 0 2 \"\" 0 0 0 1 1 10 100 0 0 5 0 100\n";
  // The two generators at bus 1 span 0 to 1 Mvar each, 2 Mvar together, and both lose voltage
  // control. The one at bus 2 spans 0 to 5 Mvar, is out of service, and keeps it.
  auto ps = Read(Buses({1, 2, 3}) + lines + gens);
  EXPECT_FALSE(ps->GetGenByBusAndID(1, "1")->GetAVR());
  EXPECT_FALSE(ps->GetGenByBusAndID(1, "2")->GetAVR());
  EXPECT_TRUE(ps->GetGenByBusAndID(2, "1")->GetAVR());
  EXPECT_TRUE(log_.Has("2.000"));
}

// ---- Loads ----

TEST_F(EPCDeviceSectionsTest, LoadIDsThatDifferOnlyByCaseGetIDsOfTheirOwn) {
  struct TCase {
    const char* First;
    const char* Second;
    // The ID expected on the second load; the first one is the load already there when the clash
    // is found.
    const char* Stored;
  };
  const TCase cases[] = {{"ab", "AB", "AC"}, {"AB", "ab", "aA"}, {"A", "a", "aA"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.First) + "/" + c.Second);
    auto ps = Read(Buses({1}) + "load data [2]\n1 \"B1\" 138.0 \"" + c.First + "\" \"\" : 1 10 5\n" +
                         "1 \"B1\" 138.0 \"" + c.Second + "\" \"\" : 1 20 5\n");
    // Fatal, as the next lines index the second load.
    ASSERT_EQ(ps->GetBusByNumber(1)->Loads().size(), 2U);
    EXPECT_EQ(ps->GetBusByNumber(1)->Loads()[1]->GetID(), c.Stored);
    // 20 MW over 100 MVA. The second record must keep its own values under the new ID and not be
    // merged into the first load.
    EXPECT_FLOAT_EQ(ps->GetBusByNumber(1)->Loads()[1]->GetSMW(), 0.2F);
  }
}

TEST_F(EPCDeviceSectionsTest, LoadsDefaultsByNameAndScaledWriting) {
  auto ps = Read(Buses({1}) + "load data [2]\n1 \"B1\" 138.0 \"1\" \"\" : 1 10 5 0 0 0 0\n" +
                       "! \"b1\" 138.1 \"2\" \"\" : 1 1 1\n! \"b1\" 139 \"3\" \"\" : 1 1 1\n");
  const TBus* bus = ps->GetBusByNumber(1);
  // The "!" in place of a bus number makes the reader look the bus up by name and kV. "b1" matches
  // B1 regardless of case, and 138.1 is near enough to 138, but 139 is not, so load "3" finds no
  // bus and is left out.
  ASSERT_EQ(bus->Loads().size(), 2U);
  const TBusLoad* load = bus->FindLoadWithID("1");
  EXPECT_EQ(load->GetAreaNum(), 1);
  // The record stops before its zone, and the bus's zone 1 is not taken in its place.
  EXPECT_EQ(load->GetZoneNum(), 0);
  EXPECT_EQ(load->GetGELoad()->DateIn.Text(), "400101");
  // 10 MW at a MW scale of 1.1: written as their product, 11.000001 (the single nearest to
  // 0.1 x 1.1 in per unit, with the digits that give it back), read back with scale 1.
  bus->Loads()[0]->SetValues(1, 0.1F, 0.05F, 0, 0, 0, 0, 1.1F, 1.0F);
  const std::string text = WriteEPC(*ps);
  EXPECT_NE(text.find("  11.000001 "), std::string::npos) << text;
  auto again = Read(text);
  // Compared exactly, not within a tolerance: the product is formed in double and rounded once to
  // single, and the written digits must give back that very number.
  EXPECT_EQ(again->GetBusByNumber(1)->FindLoadWithID("1")->GetSMW(),
            static_cast<float>(static_cast<double>(0.1F) * static_cast<double>(1.1F)));
}

// ---- Shunts and svds ----

TEST_F(EPCDeviceSectionsTest, BusFixedShuntsComeBackAsBusShuntModeShunts) {
  auto ps = Read(Buses({1, 2}));
  ps->GetBusByNumber(1)->SetShuntGValue(0.01F);
  ps->GetBusByNumber(1)->SetShuntBValue(0.25F);
  const std::string text = WriteEPC(*ps);
  EXPECT_NE(text.find("shunt data  [   1]"), std::string::npos);
  // The record carries the ID "b ", no far bus (0 with blank names), and the values in per unit,
  // so 0.25 is written as 0.25000 and not as 25 Mvar.
  EXPECT_NE(text.find("\"b \"        0 \"            \"   0.00 \"  \"  0 \"        \"  :  1   1    1  0.01000  0.25000"),
            std::string::npos)
      << text;
  auto again = Read(text);
  const TSwitchedSHunt* s = again->GetBusByNumber(1)->FindSwitchedShunt("b ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetControlMode(), KySSModeBusShunt);
  EXPECT_EQ(s->GetBlockCount(), 1);
  // The whole fixed susceptance becomes a single block, which is why the block and the nominal
  // value agree.
  EXPECT_FLOAT_EQ(s->GetBlock(0).MvarPerStep, 0.25F);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 0.25F);
  EXPECT_FLOAT_EQ(s->GetNominalMW(), 0.01F);
  // The record holds no voltage limits, so these are the reader's wide defaults.
  EXPECT_FLOAT_EQ(s->GetVHigh(), 1.5F);
  EXPECT_FLOAT_EQ(s->GetVLow(), 0.51F);
  // A bus without a fixed shunt must not gain an empty one.
  EXPECT_EQ(again->GetBusByNumber(2)->SwitchedShunts().size(), 0U);
}

TEST_F(EPCDeviceSectionsTest, LineShuntIDsByEndAndPlace) {
  auto ps = Read(Buses({1, 2}) + "branch data [1]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n");
  TTRLine* b = ps->FindBranch(1, 2, "1");
  // Ten shunts at the from end, enough to run past the digits 1 to 9, followed by one at the to
  // end.
  for (int k = 0; k < 10; ++k) b->LineShunts().push_back(std::make_unique<TLineShunts>(b, 0.0F, 0.01F, true, 1, ""));
  b->LineShunts().push_back(std::make_unique<TLineShunts>(b, 0.0F, 0.02F, false, 1, ""));
  EXPECT_EQ(GetLineShuntEPCID(*b, *b->LineShunts()[0]), "f1");
  EXPECT_EQ(GetLineShuntEPCID(*b, *b->LineShunts()[1]), "f2");
  // Index 9 is the tenth shunt at its end, where the one-character place goes on from 9 to A.
  EXPECT_EQ(GetLineShuntEPCID(*b, *b->LineShunts()[9]), "fA");
  // Places are counted for each end apart, and the single shunt at the to end gets a blank instead
  // of a digit.
  EXPECT_EQ(GetLineShuntEPCID(*b, *b->LineShunts()[10]), "t ");
  // Read back: each at its end; a record "f1" from the branch's to bus sits at the to end.
  auto again = Read(WriteEPC(*ps));
  const TTRLine* c = again->FindBranch(1, 2, "1");
  ASSERT_EQ(c->LineShunts().size(), 11U);
  EXPECT_FALSE(c->LineShunts()[10]->IsAtFromEnd());
  // The record starts from bus 2, so its "f" means the end at bus 2, which is the to end of the
  // branch 1-2.
  auto reversed = Read(Buses({1, 2}) + "branch data [1]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n" +
                             "shunt data [1]\n2 \"B2\" 138.0 \"f1\" 1 \"B1\" 138.0 \"1\" 1 \"\" : 1 1 1 0 0.05\n");
  ASSERT_EQ(reversed->FindBranch(1, 2, "1")->LineShunts().size(), 1U);
  EXPECT_FALSE(reversed->FindBranch(1, 2, "1")->LineShunts()[0]->IsAtFromEnd());
}

TEST_F(EPCDeviceSectionsTest, SvdTypesMapToControlModesAndBack) {
  struct TCase {
    int Type;
    std::uint8_t Mode;
    bool Continuous;
    bool FullCapacity;
    // The type the writer gives back. It equals the type read except for 5, which comes back as 4.
    int Written;
  };
  // Types 1, 3, 4 and 5 share control mode 1, so the writer tells them apart by the two flags:
  // continuous is 1, full capacity is 3, neither is 4. Losing a flag would change the written
  // type.
  const TCase cases[] = {{0, 0, false, false, 0}, {1, 1, true, false, 1}, {2, 2, true, false, 2},
                         {3, 1, false, true, 3},  {4, 1, false, false, 4}, {5, 1, false, false, 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    auto ps = Read(Buses({1, 2}, 1.03) + "branch data [1]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n" +
                   "svd data [1]\n1 \"B1\" 138.0 \"1\" \"\" : 1 " + std::to_string(c.Type) +
                         " 0 \"\" 0 1 1 0 0.5 0 0 0.02 0 0.5 400101 391231 0 1 0 0 0 0 0 0 0 0 /\n 2 0.25 0 0.5 1 -0.1\n");
    const TSwitchedSHunt* s = ps->GetBusByNumber(1)->FindSwitchedShunt("1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetControlMode(), c.Mode);
    EXPECT_EQ(s->GetUseContinuousElement(), c.Continuous);
    EXPECT_EQ(s->GetFullCapacitySwitch(), c.FullCapacity);
    // The limits are the bus's scheduled voltage plus and minus the record's 0.02: 1.03 + 0.02 =
    // 1.05 and 1.03 - 0.02 = 1.01.
    EXPECT_FLOAT_EQ(s->GetVHigh(), 1.05F);
    EXPECT_FLOAT_EQ(s->GetVLow(), 1.01F);
    // The last line holds three pairs of steps and size: 2 of 0.25, 0 of 0.5 and 1 of -0.1. The
    // pair with no steps gives no block, and the negative block is placed first although it was
    // read last.
    ASSERT_EQ(s->GetBlockCount(), 2);
    EXPECT_FLOAT_EQ(s->GetBlock(0).MvarPerStep, -0.1F);
    const std::string text = WriteEPC(*ps);
    EXPECT_NE(text.find(" :  1  " + std::to_string(c.Written) + " "), std::string::npos) << text;
    // The band reads back to the same limits.
    auto again = Read(text);
    const TSwitchedSHunt* back = again->GetBusByNumber(1)->FindSwitchedShunt("1");
    ASSERT_NE(back, nullptr);
    // Exact equality: a band rounded on writing would let the limits drift with each save.
    EXPECT_EQ(back->GetVHigh(), s->GetVHigh());
    EXPECT_EQ(back->GetVLow(), s->GetVLow());
  }
}

TEST_F(EPCDeviceSectionsTest, SvdBlocksBeyondTenAreDroppedWithALogLine) {
  std::string blocks;
  // Twelve pairs of one step of 0.1 each, two more than a switched shunt can hold.
  for (int k = 0; k < 12; ++k) blocks += " 1 0.1";
  auto ps = Read(Buses({1}) + "svd data [1]\n1 \"B1\" 138.0 \"1\" \"\" : 1 1 0 \"\" 0 1 1 0 0.5 0 0 0.02 0 0.5 "
                                    "400101 391231 0 1 0 0 0 0 0 0 0 0 /\n" +
                       blocks + "\n");
  EXPECT_EQ(ps->GetBusByNumber(1)->FindSwitchedShunt("1")->GetBlockCount(), KySSMaxBlocks);
  EXPECT_TRUE(log_.Has("2 block(s) beyond the first 10 dropped"));
}

// Physical line data find their branch by section and circuit (an empty circuit: any).
TEST_F(EPCDeviceSectionsTest, LineDataRecordsFindTheirBranchBySection) {
  const std::string branches =
      "branch data [3]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n"
      "1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" 3 \"\" : 1 0 0.1 0\n"
      "1 \"B1\" 138.0 2 \"B2\" 138.0 \"2\" 2 \"\" : 1 0 0.1 0\n";
  // The first record stops after the circuit and is matched to section 1. The second has a
  // trailing blank in its circuit, and the third leaves the circuit empty and is found by section
  // 2 alone.
  auto ps = Read(Buses({1, 2}) + branches +
                 "line data [3]\n1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\"\n"
                 "1 \"B1\" 138.0 2 \"B2\" 138.0 \"1 \" 3 \"\" 1 \"POLE\"\n"
                 "1 \"B1\" 138.0 2 \"B2\" 138.0 \"\" 2 \"\" 1 \"ANY\"\n");
  std::map<int, const TGEBranch*> bySection;
  // The section works as a key because the three branches have sections 1, 3 and 2, without a
  // repeat.
  for (const TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) bySection[b->GetSectionNumber()] = b->GetGEBranch();
  // operator[] on the map adds a null pointer for a section that is not there, so the number of
  // entries is checked before the lookups below.
  ASSERT_EQ(bySection.size(), 3U);
  EXPECT_TRUE(bySection[1]->HasLineData);
  EXPECT_EQ(bySection[1]->PoleType.Text(), "");
  EXPECT_EQ(bySection[1]->WireStation[0], 0);
  EXPECT_EQ(bySection[3]->PoleType.Text(), "POLE");
  EXPECT_EQ(bySection[2]->PoleType.Text(), "ANY");
  // Written with the writer's ":" and the section the branch record gets (1 outside a
  // multi-section line): read back, the record finds its branch again.
  auto again = Read(WriteEPC(*ps));
  const TTRLine* second = again->FindBranch(1, 2, "2");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetGEBranch()->HasLineData);
  // Trimmed because text fields may come back from the file with the padding of their column.
  EXPECT_EQ(TrimBlankView(second->GetGEBranch()->PoleType.Text()), "ANY");
  // A branch whose record has no line data writes none.
  ps->FirstBranch()->GetGEBranch()->HasLineData = false;
  EXPECT_NE(WriteEPC(*ps).find("line   data  [    2]"), std::string::npos);
}

// Appended records update the devices of their keys (Modified) or make new ones (Created).
TEST_F(EPCDeviceSectionsTest, AppendedRecordsNoteWhatTheyDid) {
  auto ps = Read(Buses({1, 2}) + "generator data [1]\n1 \"B1\" 138.0 \"1\" \"\" : 1\n" +
                 "load data [1]\n2 \"B2\" 138.0 \"1\" \"\" : 1 10 5\n");
  TEPCReadOptions options;
  options.Append = true;
  options.NoPrompt = true;
  // Calls ReadEPC directly because Read would start a new case, while appending has to work on the
  // elements already in this one.
  ASSERT_EQ(ReadEPC("generator data [2]\n1 \"B1\" 138.0 \"1\" \"\" : 1 1 \"\" 0 0 0 1 1 20\n"
                    "1 \"B1\" 138.0 \"2\" \"\" : 1\n"
                    "load data [2]\n2 \"B2\" 138.0 \"1\" \"\" : 1 30 5\n2 \"B2\" 138.0 \"2\" \"\" : 1 1 1\n",
                    *ps, options),
            "");
  EXPECT_EQ(ps->GenCount(), 2);
  EXPECT_EQ(ps->GetGenByBusAndID(1, "1")->GetGEGen()->ModificationStatus, KyGEModified);
  // 20 MW over 100 MVA, from the appended record.
  EXPECT_FLOAT_EQ(ps->GetGenByBusAndID(1, "1")->GetMW(true), 0.2F);
  EXPECT_EQ(ps->GetGenByBusAndID(1, "2")->GetGEGen()->ModificationStatus, KyGECreated);
  // An appended record that meets a generator already in the case is an update, not a duplicate.
  EXPECT_EQ(log_.Count("Multiple generators"), 0);
  const TBus* bus = ps->GetBusByNumber(2);
  ASSERT_EQ(bus->Loads().size(), 2U);
  // 30 MW replaces the 10 MW read before; adding them would give 0.4.
  EXPECT_FLOAT_EQ(bus->FindLoadWithID("1")->GetSMW(), 0.3F);
  EXPECT_EQ(bus->FindLoadWithID("1")->GetGELoad()->ModificationStatus, KyGEModified);
  EXPECT_EQ(bus->FindLoadWithID("2")->GetGELoad()->ModificationStatus, KyGECreated);
}

}  // namespace epc_device_sections_test
}  // namespace ky
