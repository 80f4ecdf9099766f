// The older sequence-data files on the IEEE 14-bus case: every kind of record written, read
// back tagged or plain and in the auxiliary form gives the faults the same currents; a line
// that cannot be used is refused naming the file, the line and the field, and the data stay
// as they were.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fault/FaultCaseFixture.h"
#include "analysis/fault/FaultSequenceData.h"
#include "analysis/fault/OlderSequenceData.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/records/MutualImpedance.h"
#include "support/GarbledFields.h"
#include "support/TestTempPath.h"

namespace ky {
namespace older_sequence_data_test {

using fault_case_fixture::C;

// Both tests watch the case through two snapshots: the tagged text from Written(false), which
// shows the stored data, and the list from Currents(), which shows what the fault calculation
// makes of them. Comparing both before and after a load tells whether the load changed anything.
class OlderSequenceDataTest : public fault_case_fixture::FaultCaseTest {
 protected:
  void SetUp() override {
    FaultCaseTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ReadRaw(ps_, fault_case_fixture::Ieee14Path()));
    folder_ = test::UniqueTempPath("older_sequence");
    std::filesystem::create_directories(folder_);
    SetProfile(KyProfileFlatClassic, true, true, KyShuntNormal);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    FaultCaseTest::TearDown();
  }

  // Data of every kind that differs from the defaults, a switched shunt at bus 9 carrying
  // its own.
  void GiveEveryKindOfData() {
    // The values set here are also search text for the second test, which looks for strings such
    // as "GEN 1 '1' 0.0012" and "LOAD 4 0.125 -0.25 0.0625" in the written records. Changing a
    // number here means changing its needle there.
    TGen* gen = ps_.GetGenByBusAndID(1, "1");
    ASSERT_NE(gen, nullptr);
    TGenSC g = TGenSC::DefaultsOf(*gen);
    g.SeqR = {0.0012, 0.0031, 0.0017};
    g.SeqX = {0.21, 0.23, 0.09};
    g.NeutralR = 0.011;
    g.NeutralX = 0.047;
    gen->SetFaultRecord(g);
    // The second generator gets the same impedances but an ungrounded neutral.
    g.NeutralGrounded = false;
    ps_.GetGenByBusAndID(2, "1")->SetFaultRecord(g);
    ps_.GetBusByNumber(4)->SetFaultLoadData(0.125F, -0.25F, 0.0625F, -0.5F);
    TTRLine* line = ps_.FindBranch(1, 2, "1");
    TTRLineSequenceData d = line->EstimatedSequenceData();
    d.R0 = 0.0493;
    // Written out this is 0.300000000001, so it needs twelve decimals; a writer that rounds to
    // fewer would give 0.3.
    d.X0 = 0.3 + 1e-12;
    d.B0 = 0.041;
    d.GFrom = 0.002;
    d.BTo = 0.013;
    line->SetSequenceData(d);
    TTRLine* transformer = ps_.FindBranch(4, 7, "1");
    ASSERT_NE(transformer, nullptr);
    d = transformer->EstimatedSequenceData();
    d.Configuration = 6;
    d.GroundRFrom = 0.01;
    d.GroundXTo = 0.02;
    d.OpenInZeroSequence = true;
    transformer->SetSequenceData(d);
    TBus* bus9 = ps_.GetBusByNumber(9);
    const std::array<float, 10> mvar{0.1F, 0.05F};
    const std::array<std::int16_t, 10> steps{1, 2};
    // The reader refuses shunt data for a bus without a switched shunt, as the bus 2 line in the
    // second test shows, so the device has to exist for the record to be read back.
    TSwitchedShuntList(*bus9).AddShunt(new TSwitchedSHunt(bus9, bus9, 1, KySSModeFixed, 2, 1.1F, 0.9F, 0.0F, mvar,
                                                          steps, false, "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F));
    TSShuntSeqData s;
    s.G0 = 0.003F;
    s.BlockB0 = {0.09F, 0.04F};
    s.BlockCount = 2;
    bus9->SetFaultShuntData(&s);
    ps_.MutualImpedances().Add(
        std::make_unique<TMutualImpSC>(1, 2, "1", 1, 5, "1", 0.0125F, 0.1F, 0.0F, 1.0F, 0.25F, 0.75F), true);
  }

  // The fault currents of a single line-to-ground and a double line-to-ground fault at
  // every bus.
  std::vector<C> Currents() {
    // Two entries per bus in bus order, SLG before DLG, so the 14 buses give 28 values and entry
    // 17 is the DLG fault at the ninth bus. Lists from different calls can therefore be compared
    // entry by entry.
    std::vector<C> out;
    for (const TBus* bus : ps_.Buses())
      for (const char* type : {"SLG", "DLG"}) {
        EXPECT_EQ(Run(ps_, "Fault([BUS " + std::to_string(bus->GetBusNum()) + "], " + type + ");"), "");
        out.emplace_back(FaultSolverOf(ps_)->GetFaultCurrent());
      }
    FaultSolverOf(ps_)->ClearFault();
    return out;
  }

  std::string Written(bool plain) const {
    std::ostringstream out;
    WriteOlderSequenceData(ps_, out, plain);
    return out.str();
  }

  // Binary mode keeps each newline a single character on every platform. The temporary stream
  // closes at the end of its statement, so the text is on disk before the path is returned; a file
  // of the same name is replaced.
  std::string File(const std::string& name, const std::string& text) const {
    const std::string file = (folder_ / name).string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  TOPFSystem ps_{"ieee14"};
  std::filesystem::path folder_;
};

TEST_F(OlderSequenceDataTest, EveryRecordReadBackGivesTheFaultsTheSameCurrents) {
  ASSERT_NO_FATAL_FAILURE(GiveEveryKindOfData());
  const std::vector<C> currents = Currents();
  const std::string tagged = Written(false);
  std::ostringstream counted;
  EXPECT_EQ(WriteOlderSequenceData(ps_, counted, true), 7);
  // The records in the tagged form, plain, and appended to a file saved before.
  const std::string saved = (folder_ / "saved.aux").string();
  std::string error;
  ASSERT_EQ(SaveOlderSequenceDataFile(ps_, saved, error), TOlderSequenceSave::Written) << error;
  // The file exists by now, so saving asks a question; the answer No appends. The file then holds
  // every record twice, and loading it must still give the original data, so a repeated record may
  // not add to the first.
  messages_.answers = {KyResultNo};
  ASSERT_EQ(SaveOlderSequenceDataFile(ps_, saved, error), TOlderSequenceSave::Written) << error;
  // Cancelling must be reported as its own outcome, neither written nor failed.
  messages_.answers = {KyResultCancel};
  ASSERT_EQ(SaveOlderSequenceDataFile(ps_, saved, error), TOlderSequenceSave::Cancelled);
  const std::string plain = File("plain.txt", Written(true));
  for (const std::string& file : {saved, plain}) {
    SCOPED_TRACE(file);
    GetOrCreateFaultSolver(ps_).ClearAllRecords();
    // Proves that clearing the records changes the currents; otherwise a load that did nothing
    // could pass the comparisons below.
    ASSERT_NE(Currents(), currents);
    ASSERT_TRUE(LoadOlderSequenceDataFile(ps_, file, error, nullptr)) << error;
    EXPECT_EQ(Written(false), tagged);
    EXPECT_EQ(Currents(), currents);
  }
  // The data in the auxiliary form read as the older form's file (the shunt's zero-sequence
  // conductance has no place there).
  TSShuntSeqData s = *ps_.GetBusByNumber(9)->GetFaultShuntData();
  s.G0 = 0;
  ps_.GetBusByNumber(9)->SetFaultShuntData(&s);
  // A new reference is needed because the conductance was part of the currents taken at the start.
  const std::vector<C> withoutG0 = Currents();
  const std::string aux = (folder_ / "modern.aux").string();
  ASSERT_TRUE(SaveFaultSequenceDataAux(ps_, aux, error)) << error;
  GetOrCreateFaultSolver(ps_).ClearAllRecords();
  ASSERT_TRUE(LoadOlderSequenceDataFile(ps_, aux, error, nullptr)) << error;
  const std::vector<C> read = Currents();
  // The size is asserted first because the loop indexes both lists. Here the currents need only
  // agree within 1e-5, while the older form above must reproduce them exactly.
  ASSERT_EQ(read.size(), withoutG0.size());
  for (std::size_t k = 0; k < read.size(); ++k) EXPECT_NEAR(std::abs(read[k] - withoutG0[k]), 0, 1e-5) << k;
}

TEST_F(OlderSequenceDataTest, ALineThatCannotBeUsedIsRefusedAndTheDataStay) {
  ASSERT_NO_FATAL_FAILURE(GiveEveryKindOfData());
  const std::string sample = Written(false);
  const std::vector<C> currents = Currents();
  std::string error;
  // A garbled number in each field kind names its file, line, record and field.
  struct TField {
    // Needle finds the record, Field is the text in it to be replaced, and Named is what the error
    // message must contain.
    const char* Needle;
    const char* Field;
    const char* Named;
  };
  const TField fields[] = {{"GEN 1 '1'", "1", "bus"},
                           {"GEN 1 '1' 0.0012", "0.0012", "R+"},
                           {"LOAD 4 0.125 -0.25 0.0625", "0.0625", "G0"},
                           {"0 0 0 0 0 6 0.01", " 6 ", "configuration"},
                           {"6 0.01", "0.01", "Rgfrom"},
                           {"SSHUNT 9 0.003 2 0.09 0.04", "0.04", "B0(2)"},
                           {"0.25 0.75", "0.75", "end 2"}};
  for (const TField& f : fields)
    for (const std::string& garbage : test::GarbledNumbers()) {
      SCOPED_TRACE(std::string(f.Named) + " " + garbage);
      int line = 0;
      // The configuration is matched as " 6 " with its blanks, so the garbage gets them back to
      // stay a separate field. The call also sets line to the number the message must give.
      std::string text = test::GarbleField(sample, f.Needle, f.Field, std::string(f.Field) == " 6 " ? " " + garbage + " " : garbage, line);
      const std::string file = File("garbled.aux", text);
      EXPECT_FALSE(LoadOlderSequenceDataFile(ps_, file, error, nullptr));
      EXPECT_NE(error.find(file + ", line " + std::to_string(line) + ": "), std::string::npos) << error;
      EXPECT_NE(error.find(f.Named), std::string::npos) << error;
      EXPECT_EQ(Written(false), sample);
    }
  // Lines that name what the case does not have, counts that do not fit, other records.
  const struct {
    // Two examples: "SSHUNT 9 0 2 1" announces two blocks but gives one, so it has 4 fields where
    // 5 are needed; 1e39 is a valid number but beyond single precision, which ends near 3.4e38.
    const char* Line;
    const char* Why;
  } lines[] = {
      {"GEN 99 '1' 0 0 0 0 0 0 0 0 YES", "no bus 99"},
      {"GEN 1 '7' 0 0 0 0 0 0 0 0 YES", "no generator '7'"},
      {"GEN 1 '1' 0 0 0 0 0 0 0 0 MAYBE", "neither YES nor NO"},
      {"LOAD 4 1 2 3", "holds 4 fields where 5 are read"},
      {"LOAD 4 1 2 3 1e39", "out of range"},
      {"BRANCH 1 3 '1' 0 0 0 0 0 0 0 0 0 0 0 0 NO", "no branch 1 - 3"},
      {"SSHUNT 9 0 9 1 2 3 4 5 6 7 8 9", "is not 0 to 8"},
      {"SSHUNT 9 0 2 1", "holds 4 fields where 5 are read"},
      {"SSHUNT 2 0 1 0.5", "bus 2 has no switched shunt"},
      {"MUTIMP 1 2 '1' 3 14 '1' 0 0 0 1 0 1", "no branch 3 - 14"},
      {"GEN 1 '1 0 0", "not closed"},
      {"ZONE 1 0", "no sequence data record"},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.Line);
    const std::string file = File("bad.aux", "<HEADER>\nSEQUENCE DATA\n</HEADER>\n<DATA>\nLOAD 5 0 0 1 1\n" +
                                                 std::string(l.Line) + "\n</DATA>\n");
    EXPECT_FALSE(LoadOlderSequenceDataFile(ps_, file, error, nullptr));
    EXPECT_NE(error.find(file + ", line 6: "), std::string::npos) << error;
    EXPECT_NE(error.find(l.Why), std::string::npos) << error;
    EXPECT_EQ(Written(false), sample);
  }
  // Well formed but with another header, so the refusal has to come from the kind of data and not
  // from a record.
  const std::string other = File("other.aux", "<HEADER>\nINTERFACE RECORDS\n</HEADER>\n<DATA>\n</DATA>\n");
  EXPECT_FALSE(LoadOlderSequenceDataFile(ps_, other, error, nullptr));
  EXPECT_NE(error.find("not sequence data"), std::string::npos) << error;
  EXPECT_EQ(Currents(), currents);
}

}  // namespace older_sequence_data_test
}  // namespace ky
