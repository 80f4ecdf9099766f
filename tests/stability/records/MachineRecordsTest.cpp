// The machine model records: framed binary records by case version against hand-built
// bytes, the readers of a generator's lists, the range checks, the class-level answers and
// the machine cards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace machine_records_test {

using Bytes = std::vector<std::uint8_t>;

using TBytes = test::TTxStreamBuilder;

// The framed record: id, size (16-bit before 230), body.
Bytes Framed(std::uint16_t id, int version, const Bytes& body) { return test::FramedRecord(id, version, body); }

Bytes Written(const TTSGenericObject& record, int version) {
  TKyMemoryStream s;
  std::string error;
  EXPECT_TRUE(record.WriteModelRecord(s, version, &error)) << error;
  return Bytes(s.Memory(), s.Memory() + s.Size());
}

class MachineRecordsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
    gen_->SetMVABase(100);
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) {
    return cls.Create(&ps_, true, gen_);
  }
  // Reads Count framed machine records into a fresh list; false with the reason.
  bool ReadList(const Bytes& bytes, int version, int count, TTSMachineModelList& list,
                std::string& error) {
    TKyMemoryStream s(bytes);
    return ReadMachineModelList(s, version, count, ps_, *gen_, list, error) && s.Position() == s.Size();
  }
};

// The GENCLS record with its defaults, built from the record layout: common header (active),
// bus number and ID, from 181 the device flags (singles only) and the counts 0 and 6, the
// reserved word, H D Rcomp Xcomp Xdp Ra, from 187 the card factor and code.
TEST_F(MachineRecordsTest, GenclsRecordMatchesHandBuiltBytesAtEveryVersion) {
  const std::unique_ptr<TTSGenericObject> record = Make(TGENCLSMachineModel::StaticClass());
  for (const int version : {180, 181, 186, 187, 229, 230}) {
    SCOPED_TRACE(version);
    TBytes body;
    body.Put(std::uint16_t{1}).Put(std::int32_t{1}).Text16("1");
    if (version >= 181) body.Put(std::uint16_t{4}).Put(std::int32_t{0}).Put(std::int32_t{6});
    body.Put(std::int32_t{0}).Single(3.0F).Single(0.0F).Single(0.0F).Single(0.0F).Single(0.2F).Single(0.0F);
    if (version >= 187) body.Put(0.9F).Text16("  ");
    const Bytes expected = Framed(1005, version, body.Bytes);
    EXPECT_EQ(Written(*record, version), expected);
    EXPECT_EQ(record->TxStreamRecordSize(version), static_cast<std::int64_t>(body.Bytes.size()));

    TTSMachineModelList list;
    std::string error;
    ASSERT_TRUE(ReadList(expected, version, 1, list, error)) << error;
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Written(*list.GetItem(0), version), expected);
    const auto& values = static_cast<const TGENCLSMachineModel*>(list.GetItem(0))->Values();
    // Versions before the card fields read none and apply no defaults.
    EXPECT_EQ(values.MCardFactor, version >= 187 ? 0.9F : 0.0F);
    EXPECT_EQ(values.MCardCode, version >= 187 ? "  " : "");
  }
}

// Every machine class writes, reads back and writes the same bytes; values that are not
// defaults survive.
// The classes of the id table: those offered, and GENSDO, which is read but not offered.
std::vector<const TTSModelClass*> MachineClassesOfTheIdTable() {
  std::vector<const TTSModelClass*> classes;
  ListMachineModelClasses(classes);
  classes.push_back(&TGENSDOMachineModel::StaticClass());
  return classes;
}

TEST_F(MachineRecordsTest, EveryMachineClassRoundTripsAtEveryVersion) {
  const std::vector<const TTSModelClass*> classes = MachineClassesOfTheIdTable();
  ASSERT_FALSE(classes.empty());
  for (const TTSModelClass* cls : classes) {
    const std::unique_ptr<TTSGenericObject> record = Make(*cls);
    ASSERT_NE(record, nullptr) << cls->ModelType();
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.125 * i + 0.01);
    record->SetActive(false);
    for (const int version : {180, 181, 186, 187, 229, 230}) {
      SCOPED_TRACE(cls->ModelType() + " " + std::to_string(version));
      const Bytes bytes = Written(*record, version);
      TTSMachineModelList list;
      std::string error;
      ASSERT_TRUE(ReadList(bytes, version, 1, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      const TTSGenericObject& back = *list.GetItem(0);
      EXPECT_EQ(&back.Class(), cls);
      EXPECT_FALSE(back.IsActive());
      for (int i = 1; i <= cls->NumberOfAllParameters(); ++i)
        EXPECT_EQ(back.GetParameterValue(i), record->GetParameterValue(i)) << i;
      EXPECT_EQ(Written(back, version), bytes);
    }
  }
}

TEST_F(MachineRecordsTest, GentpfWritesXqppBeforeAccelAndId1014IsGensae) {
  const std::unique_ptr<TTSGenericObject> tpf = Make(TGENTPFMachineModel::StaticClass());
  auto& v = static_cast<TGENTPFMachineModel&>(*tpf).Values();
  v.XqppTPF = 0.125F;
  v.Accel = 0.75F;
  const Bytes bytes = Written(*tpf, 230);
  // The last four singles are Xqpp, Accel (GENTPF has no GENCC part).
  float tail[2];
  std::memcpy(tail, bytes.data() + bytes.size() - 8, 8);
  EXPECT_EQ(tail[0], 0.125F);
  EXPECT_EQ(tail[1], 0.75F);

  const Bytes sae = Written(*Make(TGENSAEMachineModel::StaticClass()), 230);
  EXPECT_EQ(sae[0] | (sae[1] << 8), 1014);
  TTSMachineModelList list;
  std::string error;
  ASSERT_TRUE(ReadList(sae, 230, 1, list, error)) << error;
  EXPECT_EQ(list.GetItem(0)->ModelType(), "GENSAE");
}

// An unknown id is skipped by its size; the records around it are read.
TEST_F(MachineRecordsTest, UnknownIdIsSkippedBetweenKnownRecords) {
  Bytes bytes = Written(*Make(TGENCLSMachineModel::StaticClass()), 230);
  const Bytes unknown = Framed(1234, 230, Bytes{1, 0, 9, 9, 9});
  bytes.insert(bytes.end(), unknown.begin(), unknown.end());
  const Bytes rou = Written(*Make(TGENROUMachineModel::StaticClass()), 230);
  bytes.insert(bytes.end(), rou.begin(), rou.end());
  TTSMachineModelList list;
  std::string error;
  test::TRecordingLog log;
  IKyLogSink* const former = SetThreadLogSink(&log);
  const bool read = ReadList(bytes, 230, 3, list, error);
  SetThreadLogSink(former);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0)->ModelType(), "GENCLS");
  EXPECT_EQ(list.GetItem(1)->ModelType(), "GENROU");
  EXPECT_EQ(log.Count("Unknown machine model found with Model ID  1234.  Please contact Korvantine for assistance."), 1)
      << (log.lines.empty() ? "" : log.lines[0]);
}

// Damaged blocks: cut at every byte, a size larger than the bytes left, a size that does
// not match what the record reads. Each is refused and the generator keeps its records.
TEST_F(MachineRecordsTest, DamagedBlocksAreRefusedAndChangeNothing) {
  gen_->AddModel(Make(TGENROUMachineModel::StaticClass()));
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(gen_->WriteModelRecords(out, 230, &error)) << error;
  const Bytes block(out.Memory(), out.Memory() + out.Size());

  TGen other("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  other.AddModel(Make(TGENCLSMachineModel::StaticClass()));
  for (std::size_t cut = 0; cut < block.size(); ++cut) {
    TKyMemoryStream in(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut)));
    error.clear();
    EXPECT_FALSE(other.ReadModelRecords(in, 230, ps_, &error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    ASSERT_EQ(other.TSModels().Machines.GetCount(), 1) << cut;
    EXPECT_EQ(other.TSModels().Machines.GetItem(0)->ModelType(), "GENCLS") << cut;
  }

  // The record's size field sits after the four counts and the 16-bit id.
  struct TSizeCase {
    const char* Name;
    std::int64_t Delta;
  };
  for (const TSizeCase& c : {TSizeCase{"huge", 1'000'000'000}, TSizeCase{"negative", -2'000'000'000},
                             TSizeCase{"one more", 1}, TSizeCase{"one less", -1}}) {
    SCOPED_TRACE(c.Name);
    Bytes damaged = block;
    std::int32_t size = 0;
    std::memcpy(&size, damaged.data() + 6, 4);
    size = static_cast<std::int32_t>(size + c.Delta);
    std::memcpy(damaged.data() + 6, &size, 4);
    if (c.Delta == 1) damaged.push_back(0);  // the byte the size claims is there
    TKyMemoryStream in(damaged);
    EXPECT_FALSE(other.ReadModelRecords(in, 230, ps_, &error));
    EXPECT_EQ(other.TSModels().Machines.GetItem(0)->ModelType(), "GENCLS");
  }
}

// ---- Range checks ----

struct TRangeCase {
  const char* Name;
  double Value;
  double TimeStep;
  int Multiple;
  bool ZeroAllowed;
  bool AutoCorrect;
  bool HasLower;
  bool HasUpper;
  double Lower;
  double Upper;
  bool LowerUsual;
  int Result;
  const char* Message;  // the whole message, or its start when it ends with '*'
  double ValueAfter;
};

TEST_F(MachineRecordsTest, CheckParameterRangeCases) {
  const TRangeCase cases[] = {
      {"zero, 4 time steps", 0, 0.005, 4, false, false, false, false, 0, 0, false, 1,
       "Parameter H must be 4 times the time step (0 not allowed)", 0},
      {"zero, 4 time steps, corrected", 0, 0.005, 4, false, true, false, false, 0, 0, false, 3,
       "Parameter H must be 4 times the time step (0 not allowed); auto-corrected to *", 0.02},
      {"zero, upper bound 0, nothing to correct to", 0, 0, 0, false, true, false, true, 0, 0, false, 1,
       "Parameter H must be < *", 0},
      {"zero with no requirement is an error, never corrected", 0, 0, 0, false, true, false, false, 0,
       0, false, 1, "Parameter H must be  (0 not allowed)", 0},
      {"zero allowed", 0, 0, 0, true, false, true, true, 1, 2, false, 0, "", 0},
      {"within the lower tolerance", 0.9999995, 0, 0, true, false, true, false, 1, 0, false, 0, "",
       0.9999995},
      {"just above the upper bound", 1.0000001, 0, 0, true, false, false, true, 0, 1, false, 1,
       "Parameter H must be  < *", 1.0000001},
      {"usual lower bound, zero nearer", 0.1, 0, 0, true, true, true, false, 0.5, 0, true, 3,
       "Parameter H is usually > *; autocorrected to *", 0},
      {"below the lower and above the upper: lower only", 1.5, 0, 0, true, false, true, true, 2, 1,
       false, 1, "Parameter H must be  > *", 1.5},
      {"usual lower bound, not corrected", 0.1, 0, 0, false, false, true, false, 0.5, 0, true, 2,
       "Parameter H is usually > *", 0.1},
  };
  const std::unique_ptr<TTSGenericObject> record = Make(TGENCLSMachineModel::StaticClass());
  for (const TRangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    record->SetParameterValue(1, c.Value);
    bool notZero = false;
    std::string message;
    const int result = record->CheckParameterRange(
        1, 1816, 0, c.Value, c.TimeStep, static_cast<std::uint8_t>(c.Multiple), c.ZeroAllowed,
        c.AutoCorrect, c.HasLower, c.HasUpper, c.Lower, c.Upper, notZero, message, c.LowerUsual,
        false);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(notZero, !c.ZeroAllowed);
    const std::string pattern = c.Message;
    if (!pattern.empty() && pattern.back() == '*') {
      // Pieces between the stars appear in order.
      std::size_t at = 0;
      std::size_t from = 0;
      while (from < pattern.size()) {
        const std::size_t star = pattern.find('*', from);
        const std::string piece = pattern.substr(from, star - from);
        const std::size_t found = message.find(piece, at);
        EXPECT_NE(found, std::string::npos) << message << " lacks " << piece;
        if (found == std::string::npos) break;
        if (from == 0) {
          EXPECT_EQ(found, 0U) << message;
        }
        at = found + piece.size();
        from = star == std::string::npos ? pattern.size() : star + 1;
      }
    } else {
      EXPECT_EQ(message, pattern);
    }
    EXPECT_NEAR(record->GetParameterValue(1), c.ValueAfter, 1e-7);
  }
}

// Tdop of the GENSAL line: a lower bound of two time steps replaces a smaller one and is an
// error; otherwise a short Tdop is a warning.
TEST_F(MachineRecordsTest, TimeConstantChecksFollowTheTimeStep) {
  const std::unique_ptr<TTSGenericObject> record = Make(TGENROUMachineModel::StaticClass());
  const TTSModelClass& cls = TGENROUMachineModel::StaticClass();
  int tdop = 0;
  for (int i = 1; i <= cls.NumberOfAllParameters(); ++i)
    if (cls.ParameterName(i) == "Tdop") tdop = i;
  ASSERT_GT(tdop, 0);
  int sub = 0;
  const std::uint16_t field = cls.ParameterByIndex(tdop, false, sub);
  struct TCase {
    double Value;
    double Step;
    int Result;
  };
  for (const TCase& c : {TCase{0.35, 0.2, 1}, TCase{0.1, 0.01, 2}, TCase{5, 0.01, 0}}) {
    bool notZero = false;
    std::string message;
    EXPECT_EQ(record->ParameterCheck(tdop, field, sub, c.Value, c.Step, false, notZero, message), c.Result)
        << c.Value << " " << c.Step << ": " << message;
  }
}

// ---- Class-level answers ----

TEST_F(MachineRecordsTest, ClassesAnswerWithoutRecords) {
  const std::vector<const TTSModelClass*> classes = MachineClassesOfTheIdTable();
  for (const TTSModelClass* cls : classes) {
    SCOPED_TRACE(cls->ModelType());
    EXPECT_EQ(cls->objectName(), "MachineModel_" + cls->ModelType());
    EXPECT_EQ(MachineModelClassOfId(cls->KyModelID()), cls);
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) {
      int sub = -1;
      const std::uint16_t field = cls->ParameterByIndex(i, false, sub);
      EXPECT_NE(field, 0) << i;
      int count = 0;
      // The map goes both ways, for the records that keep their own fields too.
      EXPECT_EQ(cls->HasParameter(field, sub, count), i) << i;
      EXPECT_GE(count, sub) << i;
    }
  }
  int count = 0;
  EXPECT_EQ(TGENTRAMachineModel::StaticClass().HasParameter(
                TGENTRAMachineModel::StaticClass().ParameterByIndex(2, false, count), 1, count),
            0);
  const auto catalogue = BuildModelCatalogue(classes);
  ASSERT_EQ(catalogue.size(), classes.size());
  EXPECT_EQ(&catalogue.front()->ModelClass(), classes.front());
}

// ---- Machine cards ----

TEST_F(MachineRecordsTest, MachineCardsReadAndWrite) {
  // MC card: EMWS 1500 (columns 17-22) and MVA 100 (29-32); Ra 0.0020 and Xdp 0.3000 with
  // implied decimals (33-36, 37-41).
  const std::string mc = std::string("MC") + " " + "B1      " + " 138" + "1" + "  1500" + "      " +
                         " 100" + "  20" + " 3000";
  auto record = Make(TGENCLSMachineModel::StaticClass());
  auto& gencls = static_cast<TGENCLSMachineModel&>(*record);
  std::string error;
  ASSERT_TRUE(gencls.ReadBPAMachineCard(mc, false, error)) << error;
  EXPECT_FLOAT_EQ(gencls.Values().H, 15.0F);
  EXPECT_FLOAT_EQ(gencls.Values().Ra, 0.002F);
  EXPECT_FLOAT_EQ(gencls.Values().Xdp, 0.3F);
  // On a generator of 200 MVA the card's values are doubled and H halved.
  gen_->SetMVABase(200);
  ASSERT_TRUE(gencls.ReadBPAMachineCard(mc, false, error)) << error;
  EXPECT_FLOAT_EQ(gencls.Values().H, 7.5F);
  EXPECT_FLOAT_EQ(gencls.Values().Ra, 0.004F);
  EXPECT_FLOAT_EQ(gencls.Values().Xdp, 0.6F);
  // A card MVA of 0 gives no ratio: refused, nothing read.
  std::string zero = mc;
  zero.replace(28, 4, "   0");
  EXPECT_FALSE(gencls.ReadBPAMachineCard(zero, false, error));
  EXPECT_NE(error.find("MVA base"), std::string::npos) << error;
  EXPECT_FLOAT_EQ(gencls.Values().H, 7.5F);

  // Written cards read back equal to the card's precision.
  gen_->SetMVABase(100);
  auto rou = Make(TGENROUMachineModel::StaticClass());
  auto& machine = static_cast<TGENCLSMachineModel&>(*rou);
  std::vector<std::string> lines;
  ASSERT_EQ(machine.WriteBPACards(lines), 2);
  auto back = Make(TGENROUMachineModel::StaticClass());
  auto& read = static_cast<TGENCLSMachineModel&>(*back);
  for (int i = 1; i <= rou->ModelClass().NumberOfAllParameters(); ++i) read.SetParameterValue(i, 0);
  ASSERT_TRUE(read.ReadBPAMCard(lines[0], error)) << error;
  ASSERT_TRUE(read.ReadBPAMachineCard(lines[1], false, error)) << error;
  const auto& a = machine.Values();
  const auto& b = read.Values();
  for (const auto& [x, y] : {std::pair{a.H, b.H}, {a.Xd, b.Xd}, {a.Xq, b.Xq}, {a.Xdp, b.Xdp},
                             {a.Xqp, b.Xqp}, {a.Xdpp, b.Xdpp}, {a.Tdop, b.Tdop}, {a.Tdopp, b.Tdopp},
                             {a.Tqopp, b.Tqopp}, {a.Xl, b.Xl}, {a.Tqop, b.Tqop}})
    EXPECT_NEAR(x, y, 0.01);
}

// The MF card's implied decimals, and cards whose number fields hold no number: refused as
// a whole, naming the card and its columns, the record unchanged.
TEST_F(MachineRecordsTest, MachineCardFieldsWithoutADecimalPointOrNumber) {
  gen_->SetMVABase(200);
  auto rou = Make(TGENROUMachineModel::StaticClass());
  auto& machine = static_cast<TGENCLSMachineModel&>(*rou);
  // MF card on 100 MVA for a 200 MVA unit (r = 2): Xdp "  250" in 37-41 is 0.025 x r.
  std::string mf = std::string("MF") + " " + "B1      " + " 138" + "1" + "  1500" + "      " + " 100" + "    " +
                   "  250";
  mf.resize(80, ' ');
  std::string error;
  ASSERT_TRUE(machine.ReadBPAMachineCard(mf, false, error)) << error;
  EXPECT_FLOAT_EQ(machine.Values().Xdp, 0.05F);
  EXPECT_FLOAT_EQ(machine.Values().H, 7.5F);
  // A decimal point in the field: read as written.
  std::string written = mf;
  written.replace(36, 5, " .250");
  ASSERT_TRUE(machine.ReadBPAMachineCard(written, false, error)) << error;
  EXPECT_FLOAT_EQ(machine.Values().Xdp, 0.5F);

  struct TCase {
    const char* Card;
    int Start;
    int Width;
    const char* Columns;
  };
  std::string m = "M  B1       1381  100 090     AB      1800 1800 300 500";
  for (const TCase& c : {TCase{"MF", 37, 5, "columns 37-41"}, TCase{"MF", 17, 6, "columns 17-22"},
                         TCase{"MF", 78, 3, "columns 78-80"}, TCase{"M", 38, 5, "columns 38-42"},
                         TCase{"M", 23, 3, "columns 23-25"}}) {
    SCOPED_TRACE(std::string(c.Card) + " " + c.Columns);
    std::string card = std::string(c.Card) == "M" ? m : written;
    card.replace(static_cast<std::size_t>(c.Start - 1), static_cast<std::size_t>(c.Width),
                 std::string(static_cast<std::size_t>(c.Width - 2), ' ') + "1x");
    const TTSSynchValues before = machine.Values();
    error.clear();
    const bool read = std::string(c.Card) == "M" ? machine.ReadBPAMCard(card, error)
                                                 : machine.ReadBPAMachineCard(card, false, error);
    EXPECT_FALSE(read);
    EXPECT_NE(error.find("the " + std::string(c.Card) + " card's " + c.Columns + " hold \"1x\""), std::string::npos)
        << error;
    EXPECT_EQ(machine.Values().H, before.H);
    EXPECT_EQ(machine.Values().Xdp, before.Xdp);
    EXPECT_EQ(machine.Values().Xdpp, before.Xdpp);
    EXPECT_EQ(machine.Values().MCardFactor, before.MCardFactor);
  }
  // The GENCLS MC card checks its own fields.
  auto cls = Make(TGENCLSMachineModel::StaticClass());
  std::string mc = written;
  mc.replace(0, 2, "MC");
  mc.replace(32, 4, "  ?1");
  EXPECT_FALSE(static_cast<TGENCLSMachineModel&>(*cls).ReadBPAMachineCard(mc, false, error));
  EXPECT_NE(error.find("the MC card's columns 33-36"), std::string::npos) << error;
}

// GENTRA keeps H and D in its parameters (3 and 4): the grid shows and enters them there;
// only sub-index 0 of TSTdo is a parameter.
TEST_F(MachineRecordsTest, GentraGridFieldsAreItsParameters) {
  auto tra = Make(TGENTRAMachineModel::StaticClass());
  tra->SetParameterValue(3, 4.25);
  bool valid = false;
  EXPECT_EQ(static_cast<double>(tra->SGGetValue(1816, 0, 0, valid)), 4.25);
  EXPECT_TRUE(valid);
  EXPECT_EQ(static_cast<const TTSGenericSynchMachineModel&>(*tra).GetInertia(), 4.25);
  ASSERT_TRUE(tra->PutData(1817, "0.5", "", 0));
  EXPECT_EQ(tra->GetParameterValue(4), 0.5);
  const TTSModelClass& cls = TGENTRAMachineModel::StaticClass();
  int sub = -1;
  const std::uint16_t tdo = cls.ParameterByIndex(2, false, sub);
  EXPECT_EQ(sub, 0);
  int count = 0;
  EXPECT_EQ(cls.HasParameter(tdo, 0, count), 2);
  EXPECT_EQ(cls.HasParameter(tdo, 1, count), 0);
}

// A GE record of GENROU with 14 values leaves out Ra, Rcomp and Xcomp: Ra takes the
// generator's ZR with a note, the compensation 0 without one.
TEST_F(MachineRecordsTest, GeGenrouRecordWithFourteenValues) {
  gen_->SetImpedanceValue(0, 0.0025F);
  auto rou = Make(TGENROUMachineModel::StaticClass());
  auto& machine = static_cast<TGENCLSMachineModel&>(*rou);
  machine.Values().Rcomp = 0.5F;
  machine.Values().Xcomp = 0.75F;
  const TTSModelClass& cls = rou->ModelClass();
  EXPECT_EQ(cls.GEDYD_MinParameters(), 14);
  struct TCase {
    int Position;
    const char* Note;
  };
  for (const TCase& c : {TCase{15, " [Ra=0.0025 (gen's ZR)]"}, TCase{16, ""}, TCase{17, ""}})
    EXPECT_EQ(rou->GEDYD_SetMissingParameterDefault(c.Position), c.Note) << c.Position;
  EXPECT_FLOAT_EQ(machine.Values().Ra, 0.0025F);
  EXPECT_EQ(machine.Values().Rcomp, 0.0F);
  EXPECT_EQ(machine.Values().Xcomp, 0.0F);
}

}  // namespace machine_records_test
}  // namespace ky
