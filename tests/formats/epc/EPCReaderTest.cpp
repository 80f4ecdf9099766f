// The EPC reader: the line syntax, the header sections, the filter and the records of the
// bus, branch, area, zone, z table, qtable, owner and transaction sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "case/OPFSystem.h"
#include "formats/epc/EPCCaseFixture.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/epc/EPCContext.h"
#include "foundation/KyStream.h"
#include "objects/KyDataModelHolder.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"

namespace ky {
namespace epc_reader_test {

class EPCReaderTest : public test::EPCCaseFixture {};

constexpr const char* kTwoBuses = "bus data [2]\n1 \"A\" 138.0 : 1\n2 \"B\" 138.0 : 1\n";

TEST_F(EPCReaderTest, LinesSplitAtBlanksKeepQuotedTextAndStopAtTheSlash) {
  bool stop = false;
  EXPECT_EQ(SplitEPCLine("1 \"A B\" 2 / 3", stop), (std::vector<std::string>{"1", "\"A B\"", "2"}));
  EXPECT_TRUE(stop);
  EXPECT_EQ(SplitEPCLine("\tbus   data  [  5]  ty", stop), (std::vector<std::string>{"bus", "data", "[", "5]", "ty"}));
  EXPECT_FALSE(stop);
  EXPECT_EQ(EPCKeywordFromTokens({"BUS", "Data", "[5]", "ty"}), "BUS Data");
}

// Title, pre-title comments and comments go into the description with their marker lines;
// the solution parameters set the options (the tolerance taken from MVA to per unit).
TEST_F(EPCReaderTest, HeaderSectionsFillTheDescriptionAndTheOptions) {
  TOPFSystem ps("EPC");
  const std::string longLine(100, 'L');
  ASSERT_EQ(ReadEPC("# made by hand\n"
                    "title\n"
                    "first title line\n"
                    "# not a title line\n" +
                        longLine +
                        "\n"
                        "!\n"
                        "comments\n"
                        "a comment\n"
                        "!\n"
                        "solution parameters\n"
                        "toler 1.0 newton tolerance\n"
                        "sbase 100.0\n"
                        "jump\n"
                        "gcd 1\n"
                        "ped 0\n"
                        "!\n" +
                        kTwoBuses,
                    ps),
            "");
  EXPECT_EQ(ps.Description(), (std::vector<std::string>{"first title line", std::string(80, 'L'),
                                                         "[pre-title comments]", "# made by hand", "[comments]",
                                                         "a comment"}));
  EXPECT_EQ(ps.GetTitleLineCount(), 2);
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 0.01, 1e-12);
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getEPCJumperThreshold()), 0.00029, 1e-12);
  EXPECT_FALSE(TTesSolutionOptions::getEPCGcdEnabled());
  TTesSolutionOptions::setEPCGcdEnabled(true);
  EXPECT_EQ(ps.BusCount(), 2);

  // Written back, the description is split again at its marker lines.
  const std::string text = WriteEPC(ps);
  EXPECT_EQ(text.rfind("# made by hand\ntitle\nfirst title line\n" + std::string(80, 'L') + "\n!\ncomments\na comment\n!\n"
                       "solution parameters\n",
                       0),
            0U)
      << text;
  EXPECT_NE(text.find("\ntoler   1.0000    newton tolerance\n"), std::string::npos) << text;

  // A blank value keeps the default (above); one that is no number stops the read.
  TOPFSystem other("EPC");
  EXPECT_EQ(ReadEPC(std::string("solution parameters\njump x\n!\n") + kTwoBuses, other),
            "case.epc, line 2: solution parameters record, field 2: \"x\" is not a number.");
}

// Sections the reader does not know are passed over with their records; a header in
// capitals with more blanks selects its section; the header's count is not trusted.
TEST_F(EPCReaderTest, UnknownSectionsArePassedOverAndCountsAreNotTrusted) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("unknown stuff [2]\n1 2 3\n4 \"x\" 5\nBUS   DATA [5]\n1 \"A\" 138.0 : 1\n2 \"B\" 138.0 : 1\n"
                    "end\n3 \"C\" 138.0 : 1\n",
                    ps),
            "");
  EXPECT_EQ(ps.BusCount(), 2);
}

TEST_F(EPCReaderTest, BusRecordsTakeTheirDefaultsTypesAndVersionColumns) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [5]\n"
                    "1 \"A\" 138.0\n"
                    "2 \"B\" 138.0 : -4\n"
                    "3 \"C\" 138.0 : -2 1.02 1.01 -5.0 2 3 1.05 0.95 990101 991231 7 2 4 1 45.5 -100.25 9\n"
                    "4 \"D\" 138.0 : 0\n"
                    // Connected and with units, so that the types stand after the read.
                    "branch data [3]\n"
                    "1 \"A\" 138.0 2 \"B\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n"
                    "2 \"B\" 138.0 3 \"C\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n"
                    "3 \"C\" 138.0 4 \"D\" 138.0 \"1\" 1 \"\" : 1 0 0.1 0\n"
                    "generator data [2]\n"
                    "3 \"C\" 138.0 \"1\" \"\" : 1\n"
                    "4 \"D\" 138.0 \"1\" \"\" : 1\n",
                    ps),
            "");
  const TBus* a = ps.GetBusByNumber(1);
  EXPECT_EQ(a->GetBusTypeCode(), KyBusTypeLoad);
  EXPECT_DOUBLE_EQ(a->GetVoltPU(), 1.0);
  EXPECT_EQ(a->GetAreaNum(), 1);
  EXPECT_EQ(a->GetZoneNum(), 1);
  EXPECT_EQ(a->GetOwnerNum(), 1);
  ASSERT_NE(a->GetGEBus(), nullptr);
  EXPECT_FLOAT_EQ(a->GetGEBus()->VSched, 1.0F);
  EXPECT_FLOAT_EQ(a->GetGEBus()->VoltCheckMax, 1.1F);
  EXPECT_FLOAT_EQ(a->GetGEBus()->VoltCheckMin, 0.9F);
  EXPECT_EQ(a->GetGEBus()->DateIn.Text(), "400101");
  EXPECT_EQ(a->GetGEBus()->DateOut.Text(), "391231");
  EXPECT_EQ(ps.GetBusByNumber(2)->SGGetField(3229, 0, 0, 0), "YES");
  const TBus* c = ps.GetBusByNumber(3);
  EXPECT_EQ(c->GetBusTypeCode(), KyBusTypeGenerator);
  EXPECT_TRUE(c->GetGEMarker());
  EXPECT_EQ(c->GetAreaNum(), 2);
  EXPECT_EQ(c->GetZoneNum(), 3);
  EXPECT_EQ(c->GetOwnerNum(), 4);
  EXPECT_DOUBLE_EQ(c->GetLatitude(), 45.5);
  EXPECT_EQ(c->GetGEBus()->IslandNumber, 9);
  EXPECT_EQ(c->GetGEBus()->Level, 2);
  EXPECT_EQ(ps.GetBusByNumber(4)->GetBusTypeCode(), KyBusTypeSlack);
  // Written back: the slack bus as 0, the var-limited generator bus as -2.
  const std::string text = WriteEPC(ps);
  EXPECT_NE(text.find("\"D           \" 138.00  :  0 "), std::string::npos) << text;
  EXPECT_NE(text.find("\"C           \" 138.00  :  -2 "), std::string::npos) << text;

  // Read as version 14, the columns from the isolation status on are not read.
  TOPFSystem old("EPC");
  TEPCReadOptions options;
  options.Version = KyEPCVersion14;
  ASSERT_EQ(ReadEPC("bus data [1]\n3 \"C\" 138.0 : -2 1.02 1.01 -5.0 2 3 1.05 0.95 990101 991231 7 2 4 1 45.5 -100.25 9\n",
                    old, options),
            "");
  EXPECT_EQ(old.GetBusByNumber(3)->GetGEBus()->IslandNumber, 0);
}

// A bus's vmax and vmin are its own voltage limits (they were once kept only in its GE
// record, the bus taking the limit group's 1.1 and 0.9); limits equal to the group's, or a
// pair of zeros, leave the bus on its group's.
TEST_F(EPCReaderTest, ABusKeepsTheVoltageLimitsTheFileGives) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [3]\n1 \"A\" 138.0 : 1 1.0 1.0 0.0 1 1 1.06 0.94\n"
                    "2 \"B\" 138.0 : 1 1.0 1.0 0.0 1 1 1.1 0.9\n3 \"C\" 138.0 : 1 1.0 1.0 0.0 1 1 0 0\n",
                    ps),
            "");
  const TBus* a = ps.GetBusByNumber(1);
  EXPECT_FLOAT_EQ(a->GetVoltLimitHigh(), 1.06F);
  EXPECT_FLOAT_EQ(a->GetVoltLimitLow(), 0.94F);
  EXPECT_FLOAT_EQ(a->GetCtgVoltLimitHigh(), 1.06F);
  EXPECT_FLOAT_EQ(a->GetGEBus()->VoltCheckMax, 1.06F);
  for (const int number : {2, 3}) {
    const TBus* bus = ps.GetBusByNumber(number);
    EXPECT_FALSE(bus->GetUseOwnLimits()) << number;
    EXPECT_FLOAT_EQ(bus->GetVoltLimitHigh(), 1.1F) << number;
    EXPECT_FLOAT_EQ(bus->GetVoltLimitLow(), 0.9F) << number;
  }
}

// What the case holds otherwise than the file gives it is said once a kind: the swing bus
// takes its unit's set point, the unit out of service keeps its MW and Mvar, a branch without
// resistance holds 1e-7 pu.
TEST_F(EPCReaderTest, ValuesChangedOnReadingAreSaidOnceAKind) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [2]\n1 \"A\" 138.0 : 0 1.05 1.0 0.0 1 1\n2 \"B\" 138.0 : 2 1.0 1.0 0.0 1 1\n"
                    "generator data [2]\n"
                    "1 \"A\" 138.0 \"1\" \"\" : 1 1 \"A\" 138.0 0.5 0.5 1 1 50 100 0 7 50 -50\n"
                    "2 \"B\" 138.0 \"1\" \"\" : 0 2 \"B\" 138.0 0.5 0.5 1 1 40 100 0 6 50 -50\n"
                    "branch data [1]\n1 \"A\" 138.0 2 \"B\" 138.0 \"1\" 1 \"\" : 1 0.0 0.2 0.03\n",
                    ps),
            "");
  const TGen* off = ps.GetGenByBusAndID(2, "1");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->GetGenStatus(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(off->GetMW(true)), 0.4F);
  EXPECT_FLOAT_EQ(off->GetMvar(), 0.06F);
  for (const char* said : {"1 slack buses take the voltage set point of their unit",
                           "1 units are out of service: they keep the MW and Mvar the file gives",
                           "1 branch records give a series resistance below 1e-7 pu"})
    EXPECT_EQ(log_.Count(said), 1) << said;
}

TEST_F(EPCReaderTest, TheFilterKeepsRecordsOfListedAreasZonesOrOwners) {
  TOPFSystem ps("EPC");
  TEPCReadOptions options;
  options.FilterOn = true;
  options.HasZoneFilter = true;
  options.ZoneFilter = {5};
  ASSERT_EQ(ReadEPC("bus data [2]\n1 \"A\" 138.0 : 1 1 1 0 1 5\n2 \"B\" 138.0 : 1 1 1 0 1 6\n"
                    "owner data [1]\n3 \"THREE\"\n",
                    ps, options),
            "");
  EXPECT_NE(ps.GetBusByNumber(1), nullptr);
  EXPECT_EQ(ps.GetBusByNumber(2), nullptr);
  // Only a zone list: every owner record is left out.
  EXPECT_EQ(ps.GetOwnerByNumber(3), nullptr);
}

// The example record of a line: values, ratings per unit, metering, owner, GE record.
TEST_F(EPCReaderTest, BranchRecordsTakeValuesOwnersAndTheirGERecord) {
  const std::string record =
      "branch data [1]\n"
      "1 \"A\" 138 2 \"B\" 138 \"1\" 1 \"L1\" : 1 0.01 0.1 0.02 100 110 120 130 0.3 12.5 /\n"
      "5 6 0 0 0 400101 391231 7 1 0 0 0 0 0 3 1.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(std::string(kTwoBuses) + record + "0\n", ps), "");
  const TTRLine* line = ps.FindBranch(1, 2, "1");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsClosed());
  EXPECT_NEAR(line->GetR(), 0.01, 1e-8);
  EXPECT_NEAR(line->GetX(), 0.1, 1e-8);
  EXPECT_NEAR(line->GetB(), 0.02, 1e-8);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(line->GetRatings()[k], 1.0 + 0.1 * static_cast<double>(k), 1e-6);
  EXPECT_FLOAT_EQ(line->GetLength(), 12.5F);
  EXPECT_TRUE(line->GetMeteredAtFrom());
  EXPECT_FALSE(line->IsTransformer());
  EXPECT_EQ(GetBranchOwnerNumber(*line, 1), 3);
  EXPECT_FLOAT_EQ(GetBranchOwnerPercent(*line, 1), 100.0F);
  ASSERT_NE(line->GetGEBranch(), nullptr);
  EXPECT_FLOAT_EQ(line->GetGEBranch()->LossFactor, 0.3F);
  EXPECT_EQ(line->GetGEBranch()->ProjectID, 7);
  EXPECT_EQ(line->GetGEBranch()->LongID.Text(), "L1");

  // In ohms at 138 kV: R and X divided by 190.44, B multiplied by 190.44e-6.
  TOPFSystem ohms("EPC");
  ASSERT_EQ(ReadEPC(std::string(kTwoBuses) + record + "1\n", ohms), "");
  const TTRLine* o = ohms.FindBranch(1, 2, "1");
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->GetR(), 0.01 / 190.44, 1e-10);
  EXPECT_NEAR(o->GetX(), 0.1 / 190.44, 1e-9);
  EXPECT_NEAR(o->GetB(), 0.02 * 190.44e-6, 1e-11);
}

// Statuses 2 (bypassed), -4 (flagged for delete) and 5 (out of range), each with its log
// line; duplicate circuits become unique with "1A", "1B".
TEST_F(EPCReaderTest, BranchStatusesAndDuplicateCircuits) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(std::string(kTwoBuses) +
                        "branch data [6]\n"
                        "1 \"A\" 138 2 \"B\" 138 \"2\" 1 \"\" : 2 0.0 -0.05 0.0 /\n0\n"
                        "1 \"A\" 138 2 \"B\" 138 \"3\" 1 \"\" : 2 0.0 0.05 0.0 /\n0\n"
                        "1 \"A\" 138 2 \"B\" 138 \"4\" 1 \"\" : -4 0.0 0.05 0.0 /\n0\n"
                        "1 \"A\" 138 2 \"B\" 138 \"5\" 1 \"\" : 5 0.0 0.05 0.0 /\n0\n"
                        "1 \"A\" 138 2 \"B\" 138 \"1\" 1 \"\" : 1 0.0 0.05 0.0 /\n0\n"
                        "1 \"A\" 138 2 \"B\" 138 \" 1\" 1 \"\" : 1 0.0 0.06 0.0 /\n0\n"
                        "2 \"B\" 138 1 \"A\" 138 \"1\" 1 \"\" : 1 0.0 0.07 0.0 /\n0\n",
                    ps),
            "");
  const TTRLine* cap = ps.FindBranch(1, 2, "2");
  EXPECT_TRUE(cap->IsSeriesCap());
  EXPECT_FALSE(cap->GetNotBypassed());
  const TTRLine* bypassed = ps.FindBranch(1, 2, "3");
  EXPECT_TRUE(bypassed->IsSeriesCap());
  EXPECT_FALSE(bypassed->GetNotBypassed());
  EXPECT_TRUE(log_.Has("does not appear to be a series capacitor"));
  const TTRLine* flagged = ps.FindBranch(1, 2, "4");
  EXPECT_TRUE(flagged->IsClosed());
  EXPECT_TRUE(flagged->GetGEBranch()->FlaggedForDelete);
  EXPECT_TRUE(log_.Has("has a status of -4.  Status will be defaulted to in-service (=1), but the \"EPC File\\"));
  EXPECT_TRUE(ps.FindBranch(1, 2, "5")->IsClosed());
  std::vector<std::string> circuits;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) circuits.push_back(b->GetCircuit());
  std::sort(circuits.begin(), circuits.end());
  EXPECT_EQ(circuits, (std::vector<std::string>{"1", "1A", "1B", "2", "3", "4", "5"}));
  EXPECT_TRUE(log_.Has("   Changing one of the circuit IDs to \"1A\""));
  EXPECT_TRUE(log_.Has("   Changing one of the circuit IDs to \"1B\""));
}

TEST_F(EPCReaderTest, AreasZonesTablesAndCurves) {
  TOPFSystem ps("EPC");
  std::string ztable = "z table data [1]\n1 1";
  for (int k = 0; k < 15; ++k) ztable += " " + std::to_string(-30 + 4 * k) + ".0 " + std::to_string(1.0 + 0.01 * k);
  ASSERT_EQ(ReadEPC("bus data [2]\n101 \"A\" 138.0 : 2\n102 \"B\" 138.0 : 1\n"
                    "area data [2]\n5 \"North\" 101 250.0 10.0\n6 \"South\" 999 0.0 0.0\n"
                    "zone data [2]\n1 \"First\"\n7\n" +
                        ztable +
                        "\nz table data [1]\n2 1 -30 1.2 0 1.0 30 1.2 0 0 0 0\n",
                    ps),
            "");
  const TArea* north = ps.GetAreaByNumber(5);
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->GetName(), "North");
  EXPECT_EQ(north->GetSlackBus(), ps.GetBusByNumber(101));
  EXPECT_EQ(north->GetAGCStatus(), KyAGCAreaSlack);
  EXPECT_NEAR(north->GetUnspecifiedInterchange(), 2.5, 1e-12);
  EXPECT_NEAR(north->GetACETolerance(), 0.1, 1e-12);
  EXPECT_EQ(ps.GetAreaByNumber(6)->GetSlackBus(), nullptr);
  EXPECT_EQ(ps.GetAreaByNumber(6)->GetAGCStatus(), KyAGCOff);
  EXPECT_EQ(ps.GetZoneByNumber(1)->GetName(), "First");
  // "7" alone is no zone record: it ends the section.
  EXPECT_EQ(ps.GetZoneByNumber(7), nullptr);
  EXPECT_EQ(ps.XFCorrections().FindByNumber(2)->PointCount(), 3);
  // Fifteen points are written as eleven, and the case keeps the eleven.
  TXFCorrection* table = ps.XFCorrections().FindByNumber(1);
  ASSERT_EQ(table->PointCount(), 15);
  const std::string text = WriteEPC(ps);
  EXPECT_EQ(table->PointCount(), 11);
  EXPECT_NE(text.find("\n     2   1   -30.000 1.200    0.000 1.000   30.000 1.200    1.000 1.000"), std::string::npos)
      << text;
}

TEST_F(EPCReaderTest, QTablePointsComeInPerUnitAndTheWriterFormReadsBack) {
  SetBase(100);
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [1]\n1 \"A\" 138.0 : 2\n", ps), "");
  TBus* bus = ps.GetBusByNumber(1);
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 1, -1, 1, 1, 0, 0)));
  BusAddGen(*bus, gen);
  ASSERT_EQ(ReadEPC("qtable data [1]\n1 \"A\" 138.0 \"1\" 100 50 -30 200 40 -20\n", ps), "");
  ASSERT_EQ(gen->CapabilityPointCount(), 2);
  const TGenVarLim* first = gen->GetCapabilityCurve()->GetItem(0);
  EXPECT_FLOAT_EQ(first->GetMW(), 1.0F);
  EXPECT_FLOAT_EQ(first->GetMvarMax(), 0.5F);
  EXPECT_FLOAT_EQ(first->GetMvarMin(), -0.3F);
  // The record the writer makes (a ":" after the ID) reads back the same curve.
  const std::string text = WriteEPC(ps);
  const std::size_t at = text.find("qtable data");
  ASSERT_NE(at, std::string::npos);
  gen->ClearCapabilityCurve();
  ASSERT_EQ(ReadEPC(text.substr(at), ps), "");
  EXPECT_EQ(gen->CapabilityPointCount(), 2);
}

TEST_F(EPCReaderTest, OwnersAndTransactions) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [2]\n1 \"A\" 138.0 : 1 1 1 0 1\n2 \"B\" 138.0 : 1 1 1 0 2\n"
                    "area data [2]\n1 \"ONE\" 0 0 0\n2 \"TWO\" 0 0 0\n"
                    "owner data [3]\n5 \"FIVE\" \"ABCDE\" : 1.5 2.5 3.5 4.5 2\n0 \"NONE\"\n70000 \"BIG\"\n"
                    "transaction data [3]\n1 \" 1\" \"a \" 2 \"1 \" \"a \" : 0 100.0 0.0 \"ok\" 1 3 \"T ONE\"\n"
                    "1 \"AB\" \"a\" 2 \"\" \"a\" : 0 10.0\n1 \"X\" \"b\" 2 \"\" \"a\" : 0 10.0\n",
                    ps),
            "");
  const TOwnerObject* owner = ps.GetOwnerByNumber(5);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->GetName(), "FIVE");
  ASSERT_NE(owner->GetGERecord(), nullptr);
  EXPECT_EQ(owner->GetGERecord()->ShortName.Text(), "ABCD");
  EXPECT_FLOAT_EQ(owner->GetGERecord()->NetMvarScheduled, 4.5F);
  EXPECT_EQ(ps.GetOwnerByNumber(0), nullptr);
  EXPECT_TRUE(log_.Has("70000"));
  const TArea* one = ps.GetAreaByNumber(1);
  const TStudyTrans* t = one->FindStudyTransactionByKey(ps.GetAreaByNumber(2), "1");
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->GetStoredMW(), 1.0, 1e-12);
  EXPECT_NEAR(one->GetUnspecifiedInterchange(), -1.1, 1e-12);
  EXPECT_EQ(t->GetGERecord()->Name.Text(), "T ONE");
  EXPECT_EQ(t->GetMirror()->GetGERecord()->IDFrom.Text(), "1 ");
  EXPECT_NE(one->FindStudyTransactionByKey(ps.GetAreaByNumber(2), "A"), nullptr);
  // A record of another element type than area is left out.
  EXPECT_EQ(one->FindStudyTransactionByKey(ps.GetAreaByNumber(2), "X"), nullptr);
}

// The dispatcher opens every EPC file type; a read takes the load presets once and puts the
// defaults back; a failed open keeps the present case.
TEST_F(EPCReaderTest, TheDispatcherOpensEPCTypesAndTakesThePresetsOnce) {
  RegisterForeignCaseFormats();
  const std::string text = std::string(kTwoBuses) + "end\n";
  for (std::uint8_t type : {8, 30, 31, 32, 46}) {
    SetEPCLoadPresets({5.0F, 1, true});
    TKyMemoryStream memory(std::vector<std::uint8_t>(text.begin(), text.end()));
    TCaseOpenRequest request;
    request.FileName = "case.epc";
    request.FileType = type;
    request.Stream = &memory;
    request.Log = &log_;
    TCaseOpenResult result;
    ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
    EXPECT_EQ(result.Case->BusCount(), 2);
    EXPECT_FLOAT_EQ(TakeEPCLoadPresets().VarLimitDeadband, 2.0F);
  }
  TPowerSystem* present = GetPowerSystem();
  const std::string bad = "bus data [1]\n-1 \"BAD\" 138.0 : 1\n";
  TKyMemoryStream memory(std::vector<std::uint8_t>(bad.begin(), bad.end()));
  TCaseOpenRequest request;
  request.FileName = "bad.epc";
  request.FileType = 8;
  request.Stream = &memory;
  request.Log = &log_;
  messages_.answers.assign(1, KyResultYes);
  TCaseOpenResult result;
  EXPECT_FALSE(OpenCaseDispatch(request, result));
  EXPECT_EQ(result.ErrorText, "bad.epc, line 2: the read was aborted");
  EXPECT_EQ(GetPowerSystem(), present);
  EXPECT_EQ(present->BusCount(), 2);
  FreeModelAt(KyFullCaseSlot);
}

}  // namespace epc_reader_test
}  // namespace ky
