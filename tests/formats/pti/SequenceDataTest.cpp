// PTI sequence data files: revisions 24, 27 and 30 written and read back, the record rules
// of the format (mutual couplings against the case's orientation, transformer connection
// codes, the neutral in the zero sequence, branches left open), and damaged files, which
// read or fail with file and line and leave the case's sequence data as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "case/OPFSystem.h"
#include "support/GarbledFields.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "foundation/FileStringList.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/records/MutualImpedance.h"

namespace ky {
namespace sequence_data_test {

// The revision 30 sample with a second circuit 101 - 102 and a branch 103 - 101.
std::string CaseText() {
  std::string text = test::kRevision30;
  const std::string branch = "101,-102,'1',0.01,0.1,0.02,100,110,120,0,0,0,0.01,1,10.0,1,1.0\n";
  text.replace(text.find(branch), branch.size(),
               branch + "101,102,'2',0.02,0.2,0.0\n103,101,'1',0.03,0.3,0.0\n");
  return text;
}

class SequenceDataTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(CaseText(), "case.raw"));
    TRawReadOptions options;
    options.Revision = 30;
    options.Log = &log_;
    options.LoadTransactionOption = 2;
    TRawReadResult result;
    ASSERT_TRUE(ReadPTIRawFile(lines, ps_, options, result)) << result.ErrorText;
  }
  bool Read(const std::string& text, int revision, bool openBranches = false) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(text, "case.seq"));
    return ReadPTISequenceData(lines, ps_, revision, error_, &log_, [openBranches] { return openBranches; });
  }
  std::string Write(int revision) {
    std::ostringstream out;
    EXPECT_TRUE(WritePTISequenceData(out, ps_, true, revision, error_)) << error_;
    return out.str();
  }
  TTRLine* Branch(int from, int to, const char* circuit) const { return ps_.FindBranch(from, to, circuit); }
  TGen* Gen(int bus) const { return ps_.GetGenByBusAndID(bus, "1"); }

  // Sequence data on every kind of element.
  void EnterData() {
    TGenSC g = TGenSC::DefaultsOf(*Gen(101));
    g.SeqR[1] = 0.02;
    g.SeqX[1] = 0.2;
    g.SeqR[2] = 0.01;
    g.SeqX[2] = 0.1;
    Gen(101)->SetFaultRecord(g);
    TTRLineSequenceData line;
    line.R0 = 0.03;
    line.X0 = 0.3;
    line.B0 = 0.04;
    line.GFrom = 0.001;
    line.BFrom = 0.002;
    line.GTo = 0.003;
    line.BTo = 0.004;
    Branch(101, 102, "1")->SetSequenceData(line);
    TTRLineSequenceData xf;
    xf.Configuration = 6;
    xf.R0 = 0.001;
    xf.X0 = 0.15;
    xf.GroundRFrom = 0.01;
    xf.GroundXFrom = 0.02;
    Branch(102, 103, "T1")->SetSequenceData(xf);
    ps_.GetBusByNumber(102)->SetFaultLoadData(0.1F, 0.2F, 0.3F, 0.4F);
    TSShuntSeqData shunt;
    shunt.BlockCount = 2;
    shunt.BlockB0 = {0.5F, -0.25F};
    ps_.GetBusByNumber(103)->SetFaultShuntData(&shunt);
    ps_.MutualImpedances().Add(
        std::make_unique<TMutualImpSC>(101, 102, "1", 101, 102, "2", 0.005F, 0.05F, 0.0F, 1.0F, 0.25F, 0.75F), true);
  }

  TOPFSystem ps_{"RAW"};
  std::string error_;
};

TEST_F(SequenceDataTest, EveryRevisionWritesAndReadsBack) {
  for (const int revision : {24, 27, 30}) {
    SCOPED_TRACE(revision);
    EnterData();
    const std::string text = Write(revision);
    GetOrCreateFaultSolver(ps_).ClearAllRecords();
    ASSERT_EQ(Gen(101)->GetFaultRecord(), nullptr);
    ASSERT_TRUE(Read(text, revision)) << error_;
    const TGenSC* g = Gen(101)->GetFaultRecord();
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->SeqR[1], 0.02, 1e-9);
    EXPECT_NEAR(g->SeqX[1], 0.2, 1e-9);
    EXPECT_NEAR(g->SeqR[2], 0.01, 1e-9);
    EXPECT_NEAR(g->SeqX[2], 0.1, 1e-9);
    const TTRLineSequenceData* line = Branch(101, 102, "1")->GetSequenceData();
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->X0, 0.3, 1e-9);
    EXPECT_NEAR(line->B0, 0.04, 1e-9);
    EXPECT_NEAR(line->BTo, 0.004, 1e-9);
    const TTRLineSequenceData* xf = Branch(102, 103, "T1")->GetSequenceData();
    ASSERT_NE(xf, nullptr);
    EXPECT_EQ(xf->Configuration, 6);
    if (revision >= 27) {
      EXPECT_NEAR(xf->X0, 0.15, 1e-9);
      EXPECT_NEAR(xf->GroundXFrom, 0.02, 1e-9);
    }
    ASSERT_TRUE(ps_.GetBusByNumber(102)->GetFaultLoadData());
    EXPECT_FLOAT_EQ((*ps_.GetBusByNumber(102)->GetFaultLoadData())[3], 0.4F);
    ASSERT_NE(ps_.GetBusByNumber(103)->GetFaultShuntData(), nullptr);
    EXPECT_EQ(ps_.GetBusByNumber(103)->GetFaultShuntData()->BlockCount, 2);
    EXPECT_FLOAT_EQ(ps_.GetBusByNumber(103)->GetFaultShuntData()->BlockB0[1], -0.25F);
    ASSERT_EQ(ps_.MutualImpedances().Count(), 1);
    EXPECT_FLOAT_EQ(ps_.MutualImpedances().GetItem(0)->Range2End, 0.75F);
    // Written again, the file is the same.
    EXPECT_EQ(Write(revision), text);
    GetOrCreateFaultSolver(ps_).ClearAllRecords();
  }
}

// The forms of revision 24 (blanks, bare identifiers, no section comments, transformers
// in the branch section too) and of 30 (commas, quoted identifiers, comments).
TEST_F(SequenceDataTest, RecordFormsOfTheRevisions) {
  EnterData();
  const std::string r24 = Write(24);
  EXPECT_NE(r24.find("\r\n   101  1      0.02000      0.20000\r\n"), std::string::npos) << r24;
  EXPECT_NE(r24.find("\r\n   102    103 T1     0.00100"), std::string::npos) << r24;
  EXPECT_NE(r24.find("\r\n    102    103 T1 1 2\r\n"), std::string::npos) << r24;
  EXPECT_EQ(r24.find('/'), std::string::npos);
  const std::string r30 = Write(30);
  EXPECT_NE(r30.find("\r\n   101,'1 ',     0.02000,     0.20000\r\n"), std::string::npos) << r30;
  EXPECT_NE(r30.find("\r\n   102,   103,     0,'T1',  2,    0.01000,    0.02000,    0.00100,    0.15000,"
                     "    0.00000,    0.00000\r\n"),
            std::string::npos)
      << r30;
  EXPECT_NE(r30.find("0  / END OF ZERO SEQ. SWITCHED SHUNT DATA\r\n"), std::string::npos);
  EXPECT_EQ(r30.find("T1', 0.00100"), std::string::npos);  // no transformer in the branch section
}

// The neutral joins the zero sequence three times; a negative sequence of 0 repeats the
// machine's own impedance.
TEST_F(SequenceDataTest, MachineRecordsWrittenFromTheNeutralAndTheInternalImpedance) {
  TGenSC g;
  g.SeqR = {0, 0, 0.05};
  g.SeqX = {0, 0, 0.1};
  g.NeutralR = 0.1;
  Gen(101)->SetFaultRecord(g);
  Gen(101)->SetImpedanceValue(0, 0.004F);
  const std::string text = Write(30);
  EXPECT_NE(text.find("   101,'1 ',     0.35000,     0.10000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("BEGIN NEGATIVE SEQ. MACHINE DATA\r\n   101,'1 ',     0.00400,     1.00000\r\n"),
            std::string::npos)
      << text;
}

struct TRecordCase {
  const char* Name;
  int Revision;
  // The records of each section after the change code (9 sections; "" none).
  std::vector<std::string> Sections;
};

std::string SeqFile(const std::vector<std::string>& sections) {
  std::string text = "0\n";
  for (const std::string& s : sections) text += s + (s.empty() ? "" : "\n") + "0\n";
  return text;
}

// A mutual record whose first branch the case holds as J - I: R and X negated, its stretch
// (0.2, 0.7) kept as (0.3, 0.8); the second branch in the case's direction keeps (0.1, 0.4).
TEST_F(SequenceDataTest, MutualRecordsFollowTheCasesOrientation) {
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "101,103,'1',101,102,'2',0.01,0.02,0.2,0.7,0.1,0.4", "", ""}), 30))
      << error_;
  ASSERT_EQ(ps_.MutualImpedances().Count(), 1);
  const TMutualImpSC& m = *ps_.MutualImpedances().GetItem(0);
  EXPECT_EQ(m.Line1From, 103);
  EXPECT_EQ(m.Line1To, 101);
  EXPECT_FLOAT_EQ(m.R, -0.01F);
  EXPECT_FLOAT_EQ(m.X, -0.02F);
  EXPECT_NEAR(m.Range1Start, 0.3, 1e-6);
  EXPECT_NEAR(m.Range1End, 0.8, 1e-6);
  EXPECT_NEAR(m.Range2Start, 0.1, 1e-6);
  EXPECT_NEAR(m.Range2End, 0.4, 1e-6);
}

// Connection code 2 gives configuration 6 for a transformer held as I - J and 7 for one
// held as J - I; written back, the first is I, J with code 2 and the second J, I with 3.
// Configurations 9 and 10 read back as they were written (code 5 each way).
TEST_F(SequenceDataTest, TransformerCodesByOrientation) {
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "", "102,103,0,'T1',2,0,0,0.0,0.1", ""}), 30)) << error_;
  EXPECT_EQ(Branch(102, 103, "T1")->GetSequenceData()->Configuration, 6);
  EXPECT_NE(Write(30).find("   102,   103,     0,'T1',  2,"), std::string::npos);
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "", "103,102,0,'T1',2,0,0,0.0,0.1", ""}), 30)) << error_;
  EXPECT_EQ(Branch(102, 103, "T1")->GetSequenceData()->Configuration, 7);
  EXPECT_NE(Write(30).find("   102,   103,     0,'T1',  3,"), std::string::npos);
  for (const int configuration : {9, 10, 3, 13, 14, 15}) {
    SCOPED_TRACE(configuration);
    TTRLineSequenceData d;
    d.Configuration = configuration;
    d.X0 = 0.1;
    Branch(102, 103, "T1")->SetSequenceData(d);
    const std::string text = Write(30);
    ASSERT_TRUE(Read(text, 30)) << error_;
    EXPECT_EQ(Branch(102, 103, "T1")->GetSequenceData()->Configuration, configuration) << text;
  }
}

// Every winding connection, with a ground path at each end, reads back as the same
// zero-sequence network (revision 30; revision 27 for the connections its codes carry); a
// record that runs against the branch puts each ground path at its winding's end.
TEST_F(SequenceDataTest, EveryConnectionReadsBackAsTheSameZeroSequenceNetworkWithEachEndsGroundPath) {
  TTRLine* xf = Branch(102, 103, "T1");
  TFaultProfile solved;
  solved.Profile = KyProfileSolvedPF;
  const auto terms = [&] {
    TBranchTerms t{};
    TPowerSystemSC::MakeLineRecord(*xf)->AddZeroSeqAdmittance(t, solved, false);
    return std::array<std::complex<double>, 4>{t.Yff, t.Yft, t.Ytf, t.Ytt};
  };
  for (const int revision : {27, 30}) {
    for (int configuration = 0; configuration < 16; ++configuration) {
      // No connection code carries these: they are written as none or another.
      if (configuration == 11 || configuration == 12 || (configuration == 15 && revision < 30)) continue;
      SCOPED_TRACE("revision " + std::to_string(revision) + ", configuration " + std::to_string(configuration));
      TTRLineSequenceData d;
      d.Configuration = configuration;
      d.R0 = 0.001;
      d.X0 = 0.15;
      d.GroundRFrom = 0.01;
      d.GroundXFrom = 0.02;
      d.GroundRTo = 0.03;
      d.GroundXTo = 0.04;
      xf->SetSequenceData(d);
      const auto before = terms();
      const std::string text = Write(revision);
      GetOrCreateFaultSolver(ps_).ClearAllRecords();
      ASSERT_TRUE(Read(text, revision)) << error_;
      ASSERT_NE(xf->GetSequenceData(), nullptr);
      // (The connections without a zero-sequence path all come back as "Wye - Wye".)
      const bool carried = configuration == 3 || configuration == 6 || configuration == 7 || configuration >= 9;
      EXPECT_EQ(xf->GetSequenceData()->Configuration, carried ? configuration : 0) << text;
      const auto after = terms();
      for (std::size_t k = 0; k < 4; ++k)
        EXPECT_LT(std::abs(after[k] - before[k]), 1e-9 * std::max(1.0, std::abs(before[k]))) << k << "\n" << text;
    }
  }
  // Code 8 read against the branch: RG is winding I's, the branch's to end; code 3 (the
  // grounded winding J, here the from end) takes RG there.
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "", "103,102,0,'T1',8,0.01,0.02,0.001,0.15,0.03,0.04", ""}), 30))
      << error_;
  EXPECT_EQ(xf->GetSequenceData()->Configuration, 15);
  EXPECT_NEAR(xf->GetSequenceData()->GroundXTo, 0.02, 1e-9);
  EXPECT_NEAR(xf->GetSequenceData()->GroundXFrom, 0.04, 1e-9);
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "", "103,102,0,'T1',3,0.01,0.02,0.001,0.15", ""}), 27)) << error_;
  EXPECT_EQ(xf->GetSequenceData()->Configuration, 6);
  EXPECT_NEAR(xf->GetSequenceData()->GroundXFrom, 0.02, 1e-9);
  EXPECT_EQ(xf->GetSequenceData()->GroundXTo, 0.0);
}

// A three-winding record with code 1 makes winding 1 "Shunt Gwye - Gwye" (10) and windings
// 2 and 3 "Gwye - Gwye" (3), and is written back with code 1; code 0 leaves each winding at
// the connection its phase shift implies.
TEST_F(SequenceDataTest, ThreeWindingTransformerCodes) {
  TOPFSystem ps("Three windings");
  TFileStringList raw;
  ASSERT_TRUE(raw.LoadFromText(test::kCompositeBranches30, "case.raw"));
  TRawReadOptions options;
  options.Revision = 30;
  options.Log = &log_;
  TRawReadResult result;
  ASSERT_TRUE(ReadPTIRawFile(raw, ps, options, result)) << result.ErrorText;
  const T3WXFormer* t = ps.GetThreeWindingXF(0);
  ASSERT_NE(t, nullptr);
  const auto read = [&](const std::string& record) {
    TFileStringList lines;
    EXPECT_TRUE(lines.LoadFromText(SeqFile({"", "", "", "", "", "", "", record, ""}), "case.seq"));
    return ReadPTISequenceData(lines, ps, 30, error_, &log_, [] { return false; });
  };
  ASSERT_TRUE(read("20,30,10,'A',1,0.01,0.02,0.1,0.2,0.3,0.4,0.5,0.6")) << error_;
  EXPECT_EQ(t->GetWinding(0)->GetSequenceData()->Configuration, 10);
  EXPECT_EQ(t->GetWinding(1)->GetSequenceData()->Configuration, 3);
  EXPECT_EQ(t->GetWinding(2)->GetSequenceData()->Configuration, 3);
  EXPECT_NEAR(t->GetWinding(2)->GetSequenceData()->X0, 0.6, 1e-9);
  std::ostringstream out;
  ASSERT_TRUE(WritePTISequenceData(out, ps, true, 30, error_));
  EXPECT_NE(out.str().find("    10,    20,    30,'A ',  1,    0.01000,    0.02000,    0.10000,    0.20000,    0.30000,"
                           "    0.40000,    0.50000,    0.60000\r\n"),
            std::string::npos)
      << out.str();
  ASSERT_TRUE(read("10,20,30,'A',0,0,0,0.1,0.2,0.3,0.4,0.5,0.6")) << error_;
  for (int w = 0; w < 3; ++w) {
    const TTRLine* b = t->GetWinding(w);
    const int expected = std::fabs(std::fabs(b->GetPhase()) - 30) < 0.5 ? (b->GetPhase() >= 0 ? 7 : 6) : 0;
    EXPECT_EQ(b->GetSequenceData()->Configuration, expected) << w;
  }
}

// Revision 24: a transformer record of six fields fails the whole read; codes (1, 1) give
// configuration 0.
TEST_F(SequenceDataTest, Revision24TransformerRecords) {
  EnterData();
  EXPECT_FALSE(Read(SeqFile({"", "", "", "", "", "", "", "102 103 T1 1 1 9", ""}), 24));
  EXPECT_EQ(error_, "case.seq, line 9: Newer version of seq file - aborting read");
  // The read failed: the data are as before.
  ASSERT_NE(Branch(102, 103, "T1")->GetSequenceData(), nullptr);
  EXPECT_EQ(Branch(102, 103, "T1")->GetSequenceData()->Configuration, 6);
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "", "", "102 103 T1 1 1", ""}), 24)) << error_;
  ASSERT_NE(Branch(102, 103, "T1")->GetSequenceData(), nullptr);
  EXPECT_EQ(Branch(102, 103, "T1")->GetSequenceData()->Configuration, 0);
}

// Answering Yes leaves every branch the file does not list open in the zero sequence.
TEST_F(SequenceDataTest, BranchesWithoutRecordsOpenWhenAsked) {
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "101,102,'1',0.1,0.3,0.0,0,0,0,0", "", "", ""}), 30, true))
      << error_;
  EXPECT_FALSE(Branch(101, 102, "1")->GetSequenceData()->OpenInZeroSequence);
  for (const auto& [from, to, circuit] : {std::tuple{101, 102, "2"}, std::tuple{102, 103, "T1"}}) {
    const TTRLineSequenceData* d = Branch(from, to, circuit)->GetSequenceData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->OpenInZeroSequence);
  }
  ASSERT_TRUE(Read(SeqFile({"", "", "", "", "", "101,102,'1',0.1,0.3,0.0,0,0,0,0", "", "", ""}), 30, false));
  EXPECT_EQ(Branch(101, 102, "2")->GetSequenceData(), nullptr);
}

// Damaged copies of a written file (fixed seed) read or fail with the file and the line;
// a failed read leaves the sequence data as they were.
TEST_F(SequenceDataTest, DamagedFilesReadOrFailWithFileAndLine) {
  EnterData();
  const std::string good = Write(30);
  std::mt19937 random(51);
  const std::string noise = "0123456789,.'/ -x\n";
  for (int copy = 0; copy < 400; ++copy) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text.erase(at, 1 + random() % 20); break;
        case 1: text.insert(at, 1, noise[random() % noise.size()]); break;
        default: text[at] = noise[random() % noise.size()]; break;
      }
    }
    const std::string before = Write(30);
    if (!Read(text, 30)) {
      EXPECT_EQ(error_.rfind("case.seq, line ", 0), 0U) << error_;
      EXPECT_EQ(Write(30), before);
    }
    GetOrCreateFaultSolver(ps_).ClearAllRecords();
    EnterData();
  }
}

// A field that must be a number and is not one fails the read, for every kind of record:
// the error names the file, the line, the record kind and the field; the sequence data stay.
TEST_F(SequenceDataTest, AFieldThatIsNoNumberFailsTheReadNamingIt) {
  struct TRow {
    int Section;
    const char* Record;
    const char* Field;
    const char* Kind;
    const char* FieldName;
  };
  const TRow rows[] = {
      {0, "101,'1',0.01,0.1", "0.1", "machine sequence record", "field 4"},
      {3, "101,0.5,0.2", "0.5", "load sequence record", "field 2"},
      {5, "101,102,'2',0.02,0.2,0.0,0,0,0,0", "0.02", "branch sequence record", "field 4"},
      {6, "101,103,'1',101,102,'2',0.01,0.02,0.2,0.7,0.1,0.4", "0.7", "mutual sequence record", "field 10"},
      {7, "102,103,0,'T1',2,0,0,0.0,0.1", "0.1", "transformer sequence record", "field 9"},
      {8, "103,0.5", "0.5", "switched shunt sequence record", "field 2"},
      {0, "101,'1',0.01,0.1", "101", "machine sequence record", "field 1"},
  };
  const std::string before = Write(30);
  int kind = 0;
  for (const TRow& row : rows) {
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    std::vector<std::string> sections(9);
    sections[static_cast<std::size_t>(row.Section)] = row.Record;
    int line = 0;
    const std::string text = test::GarbleField(SeqFile(sections), row.Record, row.Field, garbage, line);
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read(text, 30));
    test::ExpectNamesTheField(error_, "case.seq", line, row.Kind, row.FieldName);
    EXPECT_EQ(Write(30), before);
  }
}

}  // namespace sequence_data_test
}  // namespace ky
