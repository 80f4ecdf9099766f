// EMS network model files: a model of two stations and three voltage levels with every
// record kind, its conversion, and each warning of a broken pointer word for word.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "support/TestTempPath.h"

#include "formats/DamagedText.h"
#include "support/GarbledFields.h"
#include "formats/ems/EMSModel.h"
#include "formats/ems/EMSModelFixture.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/branches/XFCorrection.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"

namespace ky {
namespace ems_model_test {

using test::EMSModelLines;
using test::EMSModelText;

// The model with the line that starts with Start replaced.
std::string Broken(const std::string& start, const std::string& line) {
  // Works on its own copy of the fixture, so a row of a test table starts from the unbroken model.
  std::vector<std::string> lines = EMSModelLines();
  for (std::string& l : lines)
    if (l.rfind(start, 0) == 0) {
      // The first line that matches is the one replaced. The prefix needs its closing comma where
      // numbers share a first digit: "ZBR,1" would also fit ZBR,10 to ZBR,12, and "ZBR,1," fits
      // record 1 alone.
      l = line;
      return EMSModelText(lines);
    }
  // ADD_FAILURE marks the test as failed but does not end it, so the function still has to return
  // a text. A start that no longer fits the fixture is thus reported by name.
  ADD_FAILURE() << "no line " << start;
  return {};
}

// Keeps process-wide state from leaking between tests: the two solution options are saved before a
// test and put back after it, and the custom field names a read adds are removed. Read and Node
// are the shortcuts the tests use to run a read and to find its buses.
class EMSModelTest : public test::IPFCaseTest {
 protected:
  void SetUp() override {
    IPFCaseTest::SetUp();
    // Both options are saved before consolidation is switched off below; saved later, the value
    // put back would be the test's own false.
    consolidation_ = TTesSolutionOptions::getSEOUseConsolidation();
    allocation_ = TTesSolutionOptions::getSEORemoteRegVarAlloc();
    // Starts from off, so that finding consolidation on after a read shows that the read switched
    // it on.
    TTesSolutionOptions::setSEOUseConsolidation(false);
  }
  void TearDown() override {
    // The program's custom field names the read gave.
    for (int i = 0; i < KyCustomFieldDescriptionList().Count(); ++i)
      if (TCustomFieldDescription* entry = KyCustomFieldDescriptionList().Entry(i); entry && !entry->IsDefault())
        entry->RemoveKindDescription(KyCustomFieldKindIndex(KyFieldTypeCustomString));
    // The setter needs a string for its message; the text is not looked at here.
    std::string message;
    TTesSolutionOptions::setSEOUseConsolidation(consolidation_);
    TTesSolutionOptions::setSEORemoteRegVarAlloc(allocation_, message);
    IPFCaseTest::TearDown();
  }
  // The text is passed in memory, and "model.csv" is the name that errors and warnings then show.
  // The warning count is dropped because the tests look for the warning texts in log_.
  bool Read(const std::string& text, TPowerSystem& ps, std::string& error) {
    int warnings = 0;
    return ReadEMSModelFile("model.csv", &text, ps, &log_, warnings, error);
  }
  // Looks a bus up by its first custom text, where the read puts the node's own name. The bus name
  // is longer: node N1 is called ALPHA_500_N1. The result is null when no bus has the name.
  static TBus* Node(TPowerSystem& ps, const std::string& name) {
    for (TBus* bus : ps.Buses())
      if (bus->GetCustomText(0) == name) return bus;
    return nullptr;
  }

 private:
  bool consolidation_ = false;
  int allocation_ = 0;
};

// Tests the split into columns on its own, without building a case. A kind in small letters counts
// as well: the nd and ND lines both land in the ND list.
TEST_F(EMSModelTest, ColumnsQuotesAndFlags) {
  ems::TModel model;
  TFileStringList lines;
  lines.LoadFromText("nd,5,'A,B',3,2,0\nND,6, 'A,B',3,2,0\nMONGRP,1,'x', T\nMONGRP,2,'y',t\nMONGRP,3,'it''s',T\n# a comment\n", "m.csv");
  std::string error;
  ASSERT_TRUE(model.Load(lines, &log_, error)) << error;
  const auto& nodes = model.List(ems::TKind::ND);
  ASSERT_EQ(nodes.size(), 2U);
  EXPECT_EQ(nodes[0].Text(2), "A,B");
  // Columns count from 0, and column 0 is the kind. The quoted comma does not split, so 'A,B' is
  // column 2 and the closing 0 is column 5.
  EXPECT_EQ(nodes[0].Int(5), 0);
  EXPECT_EQ(nodes[1].Text(2), "'A");  // a blank before the quote: the comma splits
  // Here column 3 holds the second half of the split name, B', which Int gives as 0.
  EXPECT_EQ(nodes[1].Int(3), 0);
  const auto& groups = model.List(ems::TKind::MONGRP);
  // A flag is set by an exact capital T: a blank before it or a small t leaves it false. The unit
  // record of the fixture relies on this with its flags " T", "t" and "T".
  EXPECT_FALSE(groups[0].Flag(3));
  EXPECT_FALSE(groups[1].Flag(3));
  EXPECT_TRUE(groups[2].Flag(3));
  // Two quotes in a row inside a quoted text stand for one.
  EXPECT_EQ(groups[2].Text(2), "it's");
}

TEST_F(EMSModelTest, TheModelBecomesTheCase) {
  TOPFSystem ps("EMS");
  std::string error;
  ASSERT_TRUE(Read(EMSModelText(EMSModelLines()), ps, error)) << error;
  TBus* n1 = Node(ps, "N1");
  TBus* n2 = Node(ps, "N2");
  TBus* n3 = Node(ps, "N3");
  TBus* n4 = Node(ps, "N4");
  TBus* n5 = Node(ps, "A,B");
  // The test goes on to dereference these pointers, so it must stop here if a node is missing.
  ASSERT_TRUE(n1 && n2 && n3 && n4 && n5);
  // The name joins station, nominal voltage and node: ND 1 points to KV 1, which leads to station
  // ALPHA and the 500 of VL 1.
  EXPECT_EQ(n1->GetName(), "ALPHA_500_N1");
  // Lists the circuits between two buses, with a T after those of transformers, so "1T " is a
  // transformer on circuit 1. The text also serves as the failure message. Connections without a
  // branch are skipped.
  const auto circuits = [&](TBus* a, TBus* b) {
    std::string text;
    for (const TConnection& c : a->Connections())
      if (c.GetBranch() && c.FarBus == b) text += c.GetBranch()->GetCircuit() + (c.GetBranch()->GetStoredDeviceType() == KyBranchDeviceTransformer ? "T" : "") + " ";
    return text;
  };
  std::string run = circuits(n1, n2);
  EXPECT_NE(run.find("1T "), std::string::npos) << run;
  // Transformer T1 and breaker B1 both join N1 and N2, so the circuit name has to tell them apart.
  EXPECT_EQ(n1->FindBranch(n2, "5")->GetStoredDeviceType(), KyBranchDeviceBreaker) << run;
  // A missing circuit leaves a dash in its place, so a failure shows which one is absent. The
  // twelve ZBR records take 1 to 9 and go on with A, B and C.
  std::string twelve;
  for (const char* id : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"}) twelve += n4->FindBranch(n5, id) ? id : "-";
  EXPECT_EQ(twelve, "123456789ABC");
  // The name in the CBTYP record decides the device: 'Disc' makes B2 a disconnector, while
  // 'cb-sf6' makes B1 a breaker.
  EXPECT_EQ(n3->FindBranch(n4, "")->GetStoredDeviceType(), KyBranchDeviceDisconnector);
  const TGen* unit = n3->Generators().front();
  // Powers are per unit on 100 MVA. The three AREA values add up to 20, so area 1 is cut from 100
  // to 80, or 0.8; the two transactions of 10 and 20 to area 2 then move 0.3 from one to the
  // other. The Mvar maximum lies between the curve points 60 at 0 MW and 50 at 100 MW: 60 - 0.8 *
  // 10 = 52, or 0.52. N2 has 0 for its own MNL and therefore takes the one of its KV.
  const struct {
    const char* what;
    double actual;
    double expected;
  } cases[] = {
      {"area 1 takes what the sum leaves", ps.GetAreaByNumber(1)->GetUnspecifiedInterchange(), 0.8 - 0.3},
      {"area 2", ps.GetAreaByNumber(2)->GetUnspecifiedInterchange(), -0.3 + 0.3},
      {"area 3", ps.GetAreaByNumber(3)->GetUnspecifiedInterchange(), -0.5},
      {"a bus through its own MNL", static_cast<double>(n1->GetLimitGroup()), 5},
      {"a bus through its KV's MNL", static_cast<double>(n2->GetLimitGroup()), 8},
      {"' T' is not out of service", static_cast<double>(unit->GetStatus()), 1},
      {"'t' is not 'not on AGC'", static_cast<double>(unit->GetAGC()), 1},
      {"'T' is 'not on AVR'", static_cast<double>(unit->GetAVR()), 0},
      {"the first interface is numbered 0", static_cast<double>(ps.FindInterfaceByName("IF1")->GetNumber()), 0},
      {"its limit", ps.FindInterfaceByName("IF1")->GetLimit(1), 3.0},
      {"segments become elements", static_cast<double>(ps.FindInterfaceByName("IF1")->Elements().size()), 3},
      {"consolidation is on", static_cast<double>(TTesSolutionOptions::getSEOUseConsolidation()), 1},
      {"the load's injection group point", static_cast<double>(ps.InjectionGroups().size()), 2},
      {"the unit's capability curve", static_cast<double>(unit->CapabilityPointCount()), 2},
      {"its Mvar maximum at 80 MW", unit->GetMvarMax(), 0.52},
      {"one correction table for the tap and the phase-shifter tables of TAB 1", static_cast<double>(ps.XFCorrections().Count()), 1},
      {"the transformer's table", static_cast<double>(n1->FindBranch(n2, "1")->XFData()->GetCorrectionTableNumber()), 1},
      {"a normally open disconnector", static_cast<double>(n3->FindBranch(n4, "")->GetNormallyOpen()), 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-6) << c.what;
  // Areas 1 and 2 have two transactions, so the second is stored under the name "2".
  EXPECT_NE(ps.GetAreaByNumber(1)->FindStudyTransaction(ps.GetAreaByNumber(2), "2"), nullptr);
  EXPECT_TRUE(Logged("  Warning: TR record from 3 to 3 ignored."));
  const TCustomFieldDescription* branches = KyCustomFieldDescriptionList().FindEntry(&TTRLine::StaticClass(), false);
  // An assertion rather than an expectation, since the next line dereferences the entry.
  ASSERT_NE(branches, nullptr);
  EXPECT_EQ(branches->KindDescription(KyCustomFieldKindIndex(KyFieldTypeCustomString))->GetName(1), u"EMS CBTyp");
}

// Each pointer that names no record is logged word for word; the element is still made.
TEST_F(EMSModelTest, EachBrokenPointerIsLoggedWordForWord) {
  // Each row swaps the record that begins with start for line and expects warning. A column whose
  // name ends in +1 holds one less than the record it names, so 98 in XF 1 is reported as 99. The
  // 2147483647 rows need that sum in a type wider than 32 bits to print 2147483648. Where a
  // pointer is reached through others, the warning names the whole path: ND 3 has no MNL, so the
  // search goes on to KV 2 and from there to CO 1. The last row is a zero divisor, not a pointer.
  const struct {
    const char* start;
    const char* line;
    const char* warning;
  } cases[] = {
      {"ZBR,1,", "ZBR,1,4,5,1,1,F,99,2,'Z1'", "  Warning: For ZBR record 1, P__LINE_ZBR = 99, which is an invalid LINE record."},
      {"ZBR,1,", "ZBR,1,4,5,99,1,F,1,2,'Z1'", "  Warning: For ZBR record 1, I__ZBR2_ZBR = 99, which is an invalid ZBR2 record."},
      {"ZBR,1,", "ZBR,1,4,5,1,1,F,1,99,'Z1'", "  Warning: For ZBR record 1, Z__ZBR2_ZBR = 99, which is an invalid ZBR2 record."},
      {"ZBR,1,", "ZBR,1,4,5,1,99,F,1,2,'Z1'", "  Warning: For ZBR record 1, P__ZBLIM_ZBR = 99, which is an invalid ZBLIM record."},
      {"ZBLIM,1", "ZBLIM,1,50,60,70,99", "  Warning: For ZBLIM record 1, I__MNL_ZBLIM = 99, which is an invalid MNL record."},
      {"LN,1,", "LN,1,1,2,1,2,1,1,10,0.1,F,99,'S1'", "  Warning: For LN record 1, P__LINE_LN = 99, which is an invalid LINE record."},
      {"LN,1,", "LN,1,1,2,99,2,1,1,10,0.1,F,1,'S1'", "  Warning: For LN record 1, I__LN2_LN = 99, which is an invalid LN2 record."},
      {"LN,1,", "LN,1,1,2,1,99,1,1,10,0.1,F,1,'S1'", "  Warning: For LN record 1, Z__LN2_LN = 99, which is an invalid LN2 record."},
      {"LN,1,", "LN,1,1,2,1,2,99,1,10,0.1,F,1,'S1'", "  Warning: For LN record 1, P__LNLIM_LN+1 = 100, which is an invalid LNLIM record."},
      {"LN,1,", "LN,1,1,2,1,2,2147483647,1,10,0.1,F,1,'S1'",
       "  Warning: For LN record 1, P__LNLIM_LN+1 = 2147483648, which is an invalid LNLIM record."},
      {"LNLIM,2", "LNLIM,2,200,220,240,99", "  Warning: For LNLIM record 2, I__MNL_LNLIM = 99, which is an invalid MNL record."},
      {"CB,1,", "CB,1,'B1',x,1,2,F,F,0,0,99", "  Warning: For CB record 1, P__CBTYP_CB = 99, which is an invalid CBTYP record."},
      {"XF,1,", "XF,1,'T1',x,1,2,1,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,99,2",
       "  Warning: For XF record 1, I__XF2_XF = 99, which is an invalid XF2 record."},
      {"XF,1,", "XF,1,'T1',x,1,2,1,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,1,99",
       "  Warning: For XF record 1, Z__XF2_XF = 99, which is an invalid XF2 record."},
      {"XF,1,", "XF,1,'T1',x,1,2,98,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,1,2",
       "  Warning: For XF record 1, P__XFLIM_XF+1 = 99, which is an invalid XFLIM record."},
      {"XF,1,", "XF,1,'T1',x,1,2,2147483647,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,1,2",
       "  Warning: For XF record 1, P__XFLIM_XF+1 = 2147483648, which is an invalid XFLIM record."},
      {"XF,1,", "XF,1,'T1',x,1,2,1,99,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,2,x,20,1,1,2",
       "  Warning: For XF record 1, REG__ND_XF = 99, which is an invalid ND record."},
      {"XF,1,", "XF,1,'T1',x,1,2,1,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,1,1,0,F,99,x,20,1,1,2",
       "  Warning: For XF record 1, Z__TAPTY_XF = 99, which is an invalid TAPTY record."},
      {"XF,1,", "XF,1,'T1',x,1,2,1,0,F,1.0,0.01,0.1,5,0,0,0.00625,x,500,500,99,1,0,F,2,x,20,1,1,2",
       "  Warning: For XF record 1, I__TAPTY_XF = 99, which is an invalid TAPTY record."},
      {"TAPTY,1", "TAPTY,1,1,17,33,0.00625,0,99,0", "  Warning: For TAPTY record 1, IMP__TAB_TAPTY = 99, which is an invalid TAB record."},
      {"XF,2,", "XF,2,'T2',x,3,5,0,4,F,1.0,0.01,0.1,5,0,0,0.00625,x,230,13.8,0,1,99,T,0,x,0,1,0,0",
       "  Warning: For XF record 2, I__PS_XF = 99, which is an invalid PS record."},
      {"PS,1", "PS,1,5,99,100,10,T,x,-30,30", "  Warning: For PS record 1, I__TAPTY_PS = 99, which is an invalid TAPTY record."},
      {"TAPTY,2", "TAPTY,2,1,17,33,1.5,99,0,0", "  Warning: For TAPTY record 2, I__TAB_TAPTY = 99, which is an invalid TAB record."},
      {"INTRFC,1", "INTRFC,1,'IF1',0,0,0,99,300", "  Warning: For INTRFC record 1, I__MNL_INTRFC = 99, which is an invalid MNL record."},
      {"LNSEG,1", "LNSEG,1,99,T", "  Warning: In INTRFC record 1, for LNSEG record 1, I__LN2_SEG = 99, which is an invalid LN2 record."},
      {"LN2,1,", "LN2,1,x,99,T,50,5",
       "  Warning: In INTRFC record 1, for LNSEG record 1, for LN2 record 1, I__LN_LN2 = 99, which is an invalid LN record."},
      {"XFSEG,1", "XFSEG,1,99,T", "  Warning: In INTRFC record 1, for XFSEG record 1, I__XF2_SEG = 99, which is an invalid XF2 record."},
      {"XF2,1,", "XF2,1,x,99,T,10,1",
       "  Warning: In INTRFC record 1, for XFSEG record 1, for XF2 record 1, I__XF_XF2 = 99, which is an invalid XF record."},
      {"ZBRSEG,1", "ZBRSEG,1,99,F", "  Warning: In INTRFC record 1, for ZBRSEG record 1, I__ZBR2_SEG = 99, which is an invalid ZBR2 record."},
      {"ZBR2,1,", "ZBR2,1,x,99,T,0,0",
       "  Warning: In INTRFC record 1, for ZBRSEG record 1, for ZBR2 record 1, I__ZBR_ZBR2 = 99, which is an invalid ZBR record."},
      {"ND,1,", "ND,1,'N1',1,1,99", "  Warning: For ND record 1, I__MNL_ND = 99, which is an invalid MNL record."},
      {"KV,2,", "KV,2,'k',1,2,99", "  Warning: For ND record 3, for KV record 2, I__MNL_KV  = 99, which is an invalid MNL record."},
      {"CO,1,", "CO,1,'C1',99", "  Warning: For ND record 3, for KV record 2, for CO record 1, I__MNL_CO = 99, which is an invalid MNL record."},
      {"CP,1,", "CP,1,'CP1',4,99,30,F,0,0,T", "  Warning: For CP record 1, REG__ND_CP = 99, which is an invalid ND record."},
      {"UN,1,", "UN,1,'U1',x,1,3,F,F,F,-50,10,0,50,80,100,1.01,0,99,1.5",
       "  Warning: For UN record 1, REG__ND_UN = 99, which is an invalid ND record."},
      {"LDAREA,2", "LDAREA,2,'LA2',x,99", "  Warning: For LDAREA record 2, H__LDAREA_LDAREA = 99, which is an invalid LDAREA record."},
      {"LD,1,", "LD,1,'L1',3,F,40,10,x,0.5,x,99", "  Warning: For LD record 1, I__LDAREA_LD = 99, which is an invalid LDAREA record."},
      {"XF,2,", "XF,2,'T2',x,3,5,0,4,F,1.0,0.01,0.1,5,0,0,0.00625,x,230,13.8,0,0,1,T,0,x,0,1,0,0",
       "  Warning: For XF record 2, the tap divisor is 0; the tap ratio stays 1."},
  };
  for (const auto& c : cases) {
    TOPFSystem ps("EMS");
    std::string error;
    // Without this, a warning logged for an earlier row could satisfy the check of a later one.
    log_.Clear();
    // A broken pointer is a warning and not an error, so the read must still succeed, with the
    // five buses in place.
    ASSERT_TRUE(Read(Broken(c.start, c.line), ps, error)) << error;
    EXPECT_TRUE(Logged(c.warning)) << c.warning;
    EXPECT_EQ(ps.BusCount(), 5) << c.warning;
  }
}

// A gap in the numbers of a kind would shift every later pointer: records are found by their
// numbers, and the gap is reported with its line.
TEST_F(EMSModelTest, AGapInTheNumbersIsReportedAndShiftsNothing) {
  std::vector<std::string> lines = EMSModelLines();
  for (std::string& line : lines)
    if (line.rfind("CBTYP,1,", 0) == 0) line = "CBTYP,7,'spare'";
  // The CBTYP records now stand in the order 7, 2, 1, with record 1 after the breakers that use
  // it. A lookup by position would give B1 the type 'spare'; a lookup by number still finds
  // 'cb-sf6'.
  lines.push_back("CBTYP,1,'cb-sf6'");
  // Areas 1, 2 and 7: a transaction names area 7 by its number.
  for (std::string& line : lines)
    if (line.rfind("AREA,3,", 0) == 0) line = "AREA,7,'A3',-50";
  lines.push_back("TR,4,7,1,10");
  TOPFSystem ps("EMS");
  std::string error;
  ASSERT_TRUE(Read(EMSModelText(lines), ps, error)) << error;
  // The expected text stops before the line number, so records added to the fixture do not upset
  // it.
  EXPECT_TRUE(Logged("  Warning: CBTYP record 7 (model.csv, line "));
  ASSERT_NE(ps.GetAreaByNumber(7), nullptr);
  // The name "1" counts transactions between the two areas and is not the TR number: record 4 is
  // the first from area 7 to area 1.
  EXPECT_NE(ps.GetAreaByNumber(7)->FindStudyTransaction(ps.GetAreaByNumber(1), "1"), nullptr);
  // The devices are the same as in the model without the gap, which shows that no CBTYP pointer
  // was shifted.
  EXPECT_EQ(Node(ps, "N3")->FindBranch(Node(ps, "N4"), "")->GetStoredDeviceType(), KyBranchDeviceDisconnector);
  EXPECT_EQ(Node(ps, "N1")->FindBranch(Node(ps, "N2"), "5")->GetStoredDeviceType(), KyBranchDeviceBreaker);
}

// An interface number that is not an integer stops the read with the file and line: the
// open keeps the case that was open. Damaged copies read or fail that way, never crash.
TEST_F(EMSModelTest, BadInputFailsWithTheFileAndLine) {
  TOPFSystem ps("EMS");
  std::string error;
  EXPECT_FALSE(Read(Broken("INTRFC,2", "INTRFC,2,'IF2',one,1,1,0,100"), ps, error));
  // rfind with position 0 tests for a prefix: the error has to begin with the file and line.
  EXPECT_EQ(error.rfind("model.csv, line ", 0), 0U) << error;
  EXPECT_EQ(ps.BusCount(), 0);
  const std::string sample = EMSModelText(EMSModelLines());
  // The fixed seed starts the engine in the same state on each run, and the copies draw from it in
  // turn, so they differ from one another.
  std::mt19937 random(63);
  for (int copy = 0; copy < 300; ++copy) {
    TOPFSystem damaged("EMS");
    log_.Clear();
    // A damaged copy may still be readable, so success is accepted; just a failure is checked for
    // its file and line.
    if (!Read(test::DamageText(sample, random), damaged, error)) {
      EXPECT_EQ(error.rfind("model.csv, line ", 0), 0U) << error;
    }
  }
}

// A column that must hold a number and holds anything else fails the read, naming the file,
// the line, the record kind and the column: one row per kind of record that carries numbers.
TEST_F(EMSModelTest, AColumnThatIsNoNumberFailsTheRead) {
  // Line is the whole record as the fixture writes it, and must be changed along with it. Field is
  // the value to spoil and Column its place counted from 0: in the VLIM row, the kind is column 0,
  // the number column 1 and 1.2 column 5.
  const struct {
    const char* Line;
    const char* Field;
    const char* Record;
    const char* Column;
  } rows[] = {
      {"VLIM,1,'V1',1.1,0.9,1.2,0.8", "1.2", "VLIM record", "column 5"},
      {"BS,1,1.02,0,-5", "1.02", "BS record", "column 2"},
      {"LN,1,1,2,1,2,1,1,10,0.1,F,1,'S1'", "0.1", "LN record", "column 9"},
      {"UN,1,'U1',x,1,3, T,t,T,-50,10,0,50,80,100,1.01,1,0,1.5", "1.01", "UN record", "column 15"},
      {"LD,1,'L1',3,F,40,10,x,0.5,x,2", "40", "LD record", "column 5"},
      {"TAPTY,1,1,17,33,0.00625,0,1,0", "17", "TAPTY record", "column 3"},
      {"ND,3,'N3',2,1,0", "3", "ND record", "column 1"},
  };
  int kind = 0;
  for (const auto& row : rows) {
    // The rows take the garbled numbers in turn and start over when the list runs out, so
    // different kinds of garbage are tried without a row for each pairing.
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    // GarbleField sets this to the line it changed, and the check below compares the error with
    // it.
    int line = 0;
    const std::string text = test::GarbleField(EMSModelText(EMSModelLines()), row.Line, row.Field, garbage, line);
    SCOPED_TRACE(row.Line);
    TOPFSystem ps("EMS");
    std::string error;
    EXPECT_FALSE(Read(text, ps, error));
    test::ExpectNamesTheField(error, "model.csv", line, row.Record, row.Column);
  }
}

// Tap positions at the ends of the integer range: the tap limits are worked out without an
// integer overflow (run under the undefined-behaviour sanitizer).
TEST_F(EMSModelTest, TapPositionsAtTheIntegerRangeReadWithoutOverflow) {
  // In the new TAPTY 1, column 4 minus column 3 is 2147483647 + 1 = 2147483648, one more than a
  // 32-bit int holds; in TAPTY 2 it is 2147483649. Such an overflow is undefined in C++ and can
  // pass unnoticed in a plain run, hence the sanitizer.
  std::vector<std::string> lines = EMSModelLines();
  for (std::string& line : lines) {
    if (line.rfind("TAPTY,1,", 0) == 0) line = "TAPTY,1,-2147483647,-1,2147483647,0.00625,0,1,0";
    if (line.rfind("TAPTY,2,", 0) == 0) line = "TAPTY,2,2147483647,-2,2147483647,1.5,1,0,0";
  }
  TOPFSystem ps("EMS");
  std::string error;
  ASSERT_TRUE(Read(EMSModelText(lines), ps, error)) << error;
  EXPECT_EQ(ps.BusCount(), 5);
}

// The open dispatcher reads type 47 into a new case; a model that cannot be read keeps the
// case that is open.
TEST_F(EMSModelTest, TheDispatcherOpensModelsAndAFailedOpenKeepsTheCase) {
  // The formats are registered first, so that the dispatcher can find the reader for the file
  // type.
  RegisterForeignCaseFormats();
  const std::string path = test::UniqueTempPath("model.csv").string();
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before the open below reads it.
  std::ofstream(path, std::ios::binary) << EMSModelText(EMSModelLines());
  TCaseOpenRequest request;
  request.FileName = path;
  request.FileType = KyFileTypeEMS;
  request.Log = &log_;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  EXPECT_EQ(GetPowerSystem()->BusCount(), 5);
  // Overwrites the same file with a model whose interface number is x, so the same request now
  // fails.
  std::ofstream(path, std::ios::binary) << Broken("INTRFC,1", "INTRFC,x,'IF1',0,0,0,1,300");
  TCaseOpenResult failed;
  EXPECT_FALSE(OpenCaseDispatch(request, failed));
  // The path is a different temporary one for each run, so the check looks for the line part
  // alone.
  EXPECT_NE(failed.ErrorText.find(", line "), std::string::npos) << failed.ErrorText;
  // Compares the pointers: the current case must be the very object the first open made, not an
  // equal copy.
  EXPECT_EQ(GetPowerSystem(), result.Case);
  std::remove(path.c_str());
}

}  // namespace ems_model_test
}  // namespace ky
