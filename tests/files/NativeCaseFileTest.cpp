// The native case file as a whole: a case with every element kind saved and opened back,
// the older versions, the block registry, the header, and the reader's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "files/NativeCaseFixture.h"
#include "case/TopologyOptions.h"
#include "foundation/KyStream.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/MixedCase.h"
#include "network/groups/BusHub.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "objects/CaseRecordFakes.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Subsystem.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace native_case_file_test {

using test::BuildEveryKindCase;
using test::CaseFieldTexts;
using test::FieldDifferences;

std::vector<std::uint8_t> Save(TPowerSystem& ps, int version,
                               TNativeCaseForm form = TNativeCaseForm::Standard) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, version, form, error)) << "v" << version << ": " << error;
  return stream.Bytes();
}

// Reads the bytes into the case; the result says how it ended.
TNativeCaseReadResult Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps,
                           IKyLogSink* log = nullptr,
                           std::optional<TNativeCaseForm> form = std::nullopt) {
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ExpectedForm = form;
  options.ApplySettings = false;
  options.Log = log;
  TNativeCaseReadResult result;
  ReadBinaryCase(stream, ps, options, result);
  return result;
}

// The blocks of a file: the header bytes, then (id, payload) in file order.
struct TFileBlocks {
  std::vector<std::uint8_t> Header;
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> Blocks;

  static TFileBlocks Parse(const std::vector<std::uint8_t>& bytes, std::size_t headerSize) {
    TFileBlocks f;
    f.Header.assign(bytes.begin(), bytes.begin() + static_cast<long>(headerSize));
    std::size_t at = headerSize;
    for (;;) {
      std::int32_t id = 0;
      std::int64_t length = 0;
      std::memcpy(&id, bytes.data() + at, 4);
      std::memcpy(&length, bytes.data() + at + 4, 8);
      at += 12;
      if (id == 0) break;
      f.Blocks.emplace_back(id, std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                                          bytes.begin() + static_cast<long>(at + length)));
      at += static_cast<std::size_t>(length);
    }
    return f;
  }
  std::vector<std::uint8_t> Bytes() const {
    TRecordBytesOut out;
    out.Append(Header);
    for (const auto& [id, payload] : Blocks) {
      out.Put(id);
      out.Put(static_cast<std::int64_t>(payload.size()));
      out.Append(payload);
    }
    out.Put(std::int32_t{0});
    out.Put(std::int64_t{0});
    return out.bytes;
  }
  std::vector<std::uint8_t>* Find(std::int32_t id) {
    for (auto& [blockId, payload] : Blocks)
      if (blockId == id) return &payload;
    return nullptr;
  }

 private:
  struct TRecordBytesOut {
    std::vector<std::uint8_t> bytes;
    template <class T>
    void Put(const T& v) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
      bytes.insert(bytes.end(), p, p + sizeof v);
    }
    void Append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  };
};

// Header size of a standard file of the case: signature, version, two texts, time, lines.
std::size_t HeaderSize(const TPowerSystem& ps, TNativeCaseForm form = TNativeCaseForm::Standard) {
  std::size_t size = 4 + 4 + 2 + ps.GetCreatorVersion().size() + 2 + ps.GetBuildDateText().size() + 8 + 4;
  for (const std::string& line : ps.Description()) size += 2 + line.size();
  if (form == TNativeCaseForm::Edition) size += 4;
  return size;
}

class NativeCaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildEveryKindCase(source_); }
  TOPFSystem source_{"Source"};
};

TEST_F(NativeCaseFileTest, EveryElementKindOpensBackEqualFieldForField) {
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  TOPFSystem back("Back");
  test::TRecordingLog log;
  const TNativeCaseReadResult result = Open(bytes, back, &log);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(result.Warnings, 0);
  for (const std::string& line : log.lines) ADD_FAILURE() << line;

  EXPECT_EQ(back.BusCount(), 6);
  EXPECT_EQ(back.GenCount(), 3);
  EXPECT_EQ(back.CountLoads(), 4);
  EXPECT_EQ(back.CountSwitchedShunts(), 2);
  EXPECT_EQ(back.BranchCount(), 6);
  EXPECT_EQ(back.AreaCount(), 3);
  EXPECT_EQ(back.ZoneCount(), 2);
  EXPECT_EQ(back.SuperAreaCount(), 1);
  EXPECT_EQ(back.XFCorrections().Count(), 3);
  EXPECT_EQ(back.GetAreaByNumber(1)->StudyTransactionCount(), 2);
  EXPECT_EQ(back.LimitSetCount(), 2);
  EXPECT_EQ(back.Substations().Count(), 1);
  EXPECT_EQ(back.Substations().GetSubstation(0)->MemberCount(), 2);
  EXPECT_EQ(back.Owners().Count(), 2);
  EXPECT_EQ(back.BusHubs().Count(), 1);
  EXPECT_EQ(back.InterfaceCount(), source_.InterfaceCount());
  EXPECT_EQ(back.NomogramCount(), 1);
  EXPECT_EQ(back.DirectionCount(), 1);
  ASSERT_EQ(back.MWTransactions().size(), 2u);
  EXPECT_EQ(back.MWTransactions()[1]->GetWheelCount(), 1);
  EXPECT_EQ(back.Description(), source_.Description());
  EXPECT_EQ(back.GetSysFreqModel(), 1);
  EXPECT_EQ(back.GetLastModifiedTime(), source_.GetLastModifiedTime());
  ASSERT_NE(back.LabelManager(), nullptr);
  EXPECT_EQ(back.FindObjectByLabel("NORTH_ONE", &TBus::StaticClass()), back.GetBusByNumber(1));
  EXPECT_EQ(back.SlackBuses().size(), 1u);

  const std::vector<std::string> before = CaseFieldTexts(source_);
  const std::vector<std::string> after = CaseFieldTexts(back);
  EXPECT_GT(before.size(), 1000u);
  for (const std::string& d : FieldDifferences(before, after, test::kTransformerControlState))
    ADD_FAILURE() << d;
}

// Each save code of the save dispatcher writes its version; what is read back is what the
// version holds: written again in that version it gives the same bytes, and the element
// kinds and their keys are all there. The case saved is one as a reader makes it (values a
// record leaves out take their reader's defaults), so that the bytes can match.
TEST_F(NativeCaseFileTest, EverySaveVersionKeepsWhatItHolds) {
  struct Row {
    int code;
    int version;
    std::string busName;  // of bus 5, renamed below
  };
  ASSERT_TRUE(source_.GetBusByNumber(5)->PutData(test::Field("BusName"), "East Terminal"));
  TOPFSystem base("Base");
  ASSERT_EQ(Open(Save(source_, KyCaseFileVersion), base).Code, KyCaseReadOK);
  const Row rows[] = {
      {10, 11, "East Ter"},       {13, 26, "East Ter"},       {14, 37, "East Ter"},
      {15, 42, "East Ter"},       {23, 61, "East Terminal"},  {25, 103, "East Terminal"},
      {27, 134, "East Terminal"}, {33, 165, "East Terminal"}, {38, 196, "East Terminal"},
      {44, 230, "East Terminal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("save code " + std::to_string(row.code));
    const std::vector<std::uint8_t> bytes = Save(base, row.version);
    TOPFSystem back("Back");
    const TNativeCaseReadResult result = Open(bytes, back);
    ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
    EXPECT_EQ(result.Version, row.version);
    EXPECT_EQ(Save(back, row.version), bytes);

    EXPECT_EQ(back.BusCount(), source_.BusCount());
    EXPECT_EQ(back.GenCount(), source_.GenCount());
    EXPECT_EQ(back.CountLoads(), source_.CountLoads());
    EXPECT_EQ(back.CountSwitchedShunts(), source_.CountSwitchedShunts());
    EXPECT_EQ(back.BranchCount(), source_.BranchCount());
    EXPECT_EQ(back.AreaCount(), source_.AreaCount());
    EXPECT_EQ(back.ZoneCount(), source_.ZoneCount());
    EXPECT_EQ(back.SuperAreaCount(), source_.SuperAreaCount());
    EXPECT_EQ(back.GetAreaByNumber(2)->StudyTransactionCount(), 1);
    ASSERT_EQ(back.Schedules().Count(), 2);
    EXPECT_EQ(back.Schedules().Item(0)->Points()[1]->GetTime(), 43200.5L);
    EXPECT_EQ(back.SupplementalData().Count(), row.version >= 170 ? 2 : 0);
    for (const TTRLine* line = source_.FirstBranch(); line; line = line->NextBranch())
      EXPECT_NE(FindConnectedBranch(back.GetBusByNumber(line->GetFromBus()->GetBusNum()),
                                    back.GetBusByNumber(line->GetToBus()->GetBusNum()),
                                    line->GetCircuit()),
                nullptr);
    EXPECT_EQ(back.GetBusByNumber(5)->GetName(), row.busName);

    // Before 146 a table is numbered by a byte and has no name: table 300 is written under
    // the lowest free number, the transformer follows it, and the case saved keeps 300.
    const bool wide = row.version >= 146;
    std::vector<int> numbers;
    for (int i = 0; i < back.XFCorrections().Count(); ++i)
      numbers.push_back(back.XFCorrections().Get(i)->GetNumber());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, wide ? 300 : 3}));
    const TTRLine* xf = FindConnectedBranch(back.GetBusByNumber(1), back.GetBusByNumber(5), "T");
    ASSERT_NE(xf, nullptr);
    ASSERT_NE(xf->XFData()->GetCorrectionTable(), nullptr);
    EXPECT_EQ(xf->XFData()->GetCorrectionTable()->GetName(), wide ? "Top" : "New Table");
    EXPECT_EQ(xf->XFData()->GetCorrectionTableNumber(), wide ? 300 : 3);
    EXPECT_EQ(base.XFCorrections().Get(2)->GetNumber(), 300);
  }
}

// Files before version 149 hold one label namespace for all object types: a text that a
// bus and a generator share is written with each one's type in front, and the case keeps
// its own texts. Newer files hold the texts as they are.
TEST_F(NativeCaseFileTest, OlderVersionsPrefixLabelsSharedAcrossTypes) {
  TBus* bus = source_.GetBusByNumber(2);
  TGen* gen = source_.GetGenByBusAndID(6, "1");
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(gen, nullptr);
  source_.LabelManager()->AddLabel("SHARED", bus, false);
  source_.LabelManager()->AddLabel("SHARED", gen, false);
  const std::string busPrefixed = bus->objectName() + "_SHARED";
  const std::string genPrefixed = gen->objectName() + "_SHARED";
  for (const int version : {145, KyCaseFileVersion}) {
    TOPFSystem back("Back");
    ASSERT_EQ(Open(Save(source_, version), back).Code, KyCaseReadOK) << version;
    const bool prefixed = version < 149;
    EXPECT_EQ(back.FindObjectByLabel(prefixed ? busPrefixed : "SHARED", &TBus::StaticClass()),
              back.GetBusByNumber(2))
        << version;
    EXPECT_EQ(back.FindObjectByLabel(prefixed ? genPrefixed : "SHARED", &TGen::StaticClass()),
              back.GetGenByBusAndID(6, "1"))
        << version;
    // A label no other object shares keeps its text.
    EXPECT_EQ(back.FindObjectByLabel("NORTH_ONE", &TBus::StaticClass()), back.GetBusByNumber(1)) << version;
    EXPECT_EQ(source_.LabelManager()->GetLabels(bus), std::vector<std::string>{"SHARED"}) << version;
    EXPECT_EQ(source_.LabelManager()->GetLabels(gen), std::vector<std::string>{"SHARED"}) << version;
  }
}

// Tables numbered 128 or more take the lowest free numbers from the last table to the first.
TEST(NativeCaseTables, OldVersionsRenumberHighTablesAndKeepTheCaseAsItWas) {
  TOPFSystem ps("Tables");
  const std::vector<float> positions{0.9F, 1.1F};
  const std::vector<float> factors{1.2F, 0.9F};
  for (int number : {1, 200, 300}) {
    auto table = std::make_unique<TXFCorrection>(&ps, "T" + std::to_string(number), number);
    table->SetPoints(&positions, &factors);
    ASSERT_NE(ps.XFCorrections().Add(std::move(table)), nullptr);
  }
  TOPFSystem back("Back");
  ASSERT_EQ(Open(Save(ps, 145), back).Code, KyCaseReadOK);
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < back.XFCorrections().Count(); ++i)
    numbers.push_back(back.XFCorrections().Get(i)->GetNumber());
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
  // 300 became 2 and 200 became 3: the points say which was which.
  EXPECT_FLOAT_EQ(back.XFCorrections().FindByNumber(2)->GetPointFactor(1).value_or(0), 1.2F);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ps.XFCorrections().Get(i)->GetNumber(), std::vector<int>({1, 200, 300})[i]);
}

TEST_F(NativeCaseFileTest, BlocksAreWrittenInRegistryOrderWithEmptyPlacesKept) {
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  TFileBlocks file = TFileBlocks::Parse(bytes, HeaderSize(source_));
  std::vector<std::int32_t> ids;
  for (const auto& [id, payload] : file.Blocks) ids.push_back(id);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // Later owners' blocks are there, empty.
  ASSERT_NE(file.Find(native_case_block::Plots), nullptr);
  EXPECT_TRUE(file.Find(native_case_block::Plots)->empty());
  EXPECT_TRUE(file.Find(native_case_block::OPFState)->empty());
  // A block of a version after the file's is not written.
  const TFileBlocks old = TFileBlocks::Parse(Save(source_, 134), HeaderSize(source_));
  bool hasHints = false;
  for (const auto& [id, payload] : old.Blocks) hasHints = hasHints || id == native_case_block::HintValues;
  EXPECT_FALSE(hasHints);

  // A block no reader knows is skipped by its length.
  file.Blocks.emplace_back(7777, std::vector<std::uint8_t>{1, 2, 3, 4, 5});
  TOPFSystem back("Back");
  const TNativeCaseReadResult result = Open(file.Bytes(), back);
  EXPECT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(back.BusCount(), 6);
}

TEST_F(NativeCaseFileTest, ALaterSubsystemFillsItsPlace) {
  RegisterNativeCaseFileBlocks();
  // The place as registered, put back at the end.
  struct TRestore {
    TNativeCaseBlock saved;
    ~TRestore() { RegisterNativeCaseBlock(saved); }
  } restore;
  for (const TNativeCaseBlock& b : NativeCaseBlocks())
    if (b.Id == native_case_block::Plots) restore.saved = b;
  ASSERT_EQ(restore.saved.Id, native_case_block::Plots);
  std::vector<std::uint8_t> stored;
  TNativeCaseBlock plots;
  plots.Id = native_case_block::Plots;
  plots.Name = "plots";
  plots.FirstVersion = 220;
  plots.Write = [](TNativeCaseWriteContext& c) {
    const std::uint8_t data[] = {9, 8, 7};
    return c.Stream.WriteExact(data, sizeof data);
  };
  plots.Read = [&stored](TNativeCaseReadContext& c) {
    stored.resize(static_cast<std::size_t>(c.Stream.Remaining()));
    return c.Stream.ReadExact(stored.data(), stored.size());
  };
  RegisterNativeCaseBlock(plots);
  TOPFSystem back("Back");
  ASSERT_EQ(Open(Save(source_, 230), back).Code, KyCaseReadOK);
  EXPECT_EQ(stored, (std::vector<std::uint8_t>{9, 8, 7}));
  stored.clear();
  TOPFSystem older("Older");
  ASSERT_EQ(Open(Save(source_, 219), older).Code, KyCaseReadOK);
  EXPECT_TRUE(stored.empty());

  // A reader that leaves bytes of its block unread ends the read.
  plots.Read = [](TNativeCaseReadContext&) { return true; };
  RegisterNativeCaseBlock(plots);
  TOPFSystem third("Third");
  const TNativeCaseReadResult result = Open(Save(source_, 230), third);
  EXPECT_EQ(result.Code, KyCaseReadFailed);
  EXPECT_NE(result.ErrorText.find("plots"), std::string::npos);
}

// The codes a read ends with, one row per refusal.
TEST_F(NativeCaseFileTest, RefusalsGiveTheirCodes) {
  const std::vector<std::uint8_t> standard = Save(source_, KyCaseFileVersion);
  const std::vector<std::uint8_t> edition = Save(source_, KyCaseFileVersion, TNativeCaseForm::Edition);
  auto patched = [](std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
  };
  // The bus block: its count is the payload's first 4 bytes.
  TFileBlocks file = TFileBlocks::Parse(standard, HeaderSize(source_));
  std::vector<std::uint8_t>* buses = file.Find(native_case_block::Buses);
  ASSERT_NE(buses, nullptr);
  const std::int32_t tooMany = KyMaxBuses + 1;
  std::memcpy(buses->data(), &tooMany, 4);
  const std::vector<std::uint8_t> manyBuses = file.Bytes();
  const std::vector<std::uint8_t> withUsers = patched(edition, HeaderSize(source_, TNativeCaseForm::Edition) - 4, 3);

  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<TNativeCaseForm> form;
    int code;
  };
  const Row rows[] = {
      {"newer version", patched(standard, 4, KyCaseFileVersion + 1), std::nullopt, KyCaseReadNewerVersion},
      {"version 0", patched(standard, 4, 0), std::nullopt, KyCaseReadFailed},
      {"too many buses", manyBuses, std::nullopt, KyCaseReadTooManyBuses},
      {"edition form opened as standard", edition, TNativeCaseForm::Standard, KyCaseReadEditionForm},
      {"standard form opened as edition", standard, TNativeCaseForm::Edition, KyCaseReadStandardForm},
      {"user record of an unknown version", withUsers, TNativeCaseForm::Edition, KyCaseReadFailed},
      {"not a case file", {'D', 'A', 'T', 'A', ' ', '(', 'B', 'u', 's'}, std::nullopt, KyCaseReadFailed},
      {"empty", {}, std::nullopt, KyCaseReadFailed},
      {"no end block", std::vector<std::uint8_t>(standard.begin(), standard.end() - 12), std::nullopt,
       KyCaseReadFailed},
  };
  for (const Row& row : rows) {
    TOPFSystem back("Back");
    const TNativeCaseReadResult result = Open(row.bytes, back, nullptr, row.form);
    EXPECT_EQ(result.Code, row.code) << row.what << ": " << result.ErrorText;
    EXPECT_FALSE(result.ErrorText.empty()) << row.what;
  }
  // The edition's form opened as such.
  TOPFSystem back("Back");
  const TNativeCaseReadResult read = Open(edition, back, nullptr, TNativeCaseForm::Edition);
  EXPECT_EQ(read.Code, KyCaseReadOK) << read.ErrorText;
  EXPECT_EQ(back.BusCount(), 6);
}

// Records whose buses or areas the file lacks are logged and left out; reading goes on.
TEST_F(NativeCaseFileTest, RecordsWithoutTheirBusesAreLeftOutAndLogged) {
  // The buses and areas of a case without bus 6 and area 3, in the file of the full case.
  TOPFSystem smaller("Smaller");
  BuildEveryKindCase(smaller);
  TFileBlocks file = TFileBlocks::Parse(Save(source_, KyCaseFileVersion), HeaderSize(source_));
  {
    TOPFSystem partial("Partial");
    test::LoadIntoCase(partial, R"(
DATA (Area, [AreaNum AreaName], CREATE)
{
1 "North"
2 "South"
}
DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum], CREATE)
{
1 "North 1" 138 1 1
2 "North 2" 138 1 1
3 "South 3" 69 2 5
4 "South 4" 69 2 5
5 "East 5" 345 2 1
}
)");
    TFileBlocks small = TFileBlocks::Parse(Save(partial, KyCaseFileVersion), HeaderSize(partial));
    *file.Find(native_case_block::Buses) = *small.Find(native_case_block::Buses);
    *file.Find(native_case_block::Areas) = *small.Find(native_case_block::Areas);
  }
  const test::TProgramCaptions captions;
  TOPFSystem back("Back");
  test::TRecordingLog log;
  const TNativeCaseReadResult result = Open(file.Bytes(), back, &log);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(back.BusCount(), 5);
  EXPECT_EQ(back.GenCount(), 2);               // the unit at bus 6 is left out
  EXPECT_EQ(back.CountLoads(), 3);             // the load at bus 6
  EXPECT_EQ(back.CountSwitchedShunts(), 1);    // the shunt at bus 6
  EXPECT_EQ(back.BranchCount(), 5);            // the line 5-6
  EXPECT_EQ(back.GetAreaByNumber(1)->StudyTransactionCount(), 1);  // T1 to area 3
  // The MW transaction from area 3, and the wheeling through area 3 of the other.
  ASSERT_EQ(back.MWTransactions().size(), 1u);
  EXPECT_EQ(back.MWTransactions()[0]->GetWheelCount(), 0);
  EXPECT_EQ(result.Warnings, 7);
  EXPECT_EQ(log.lines.size(), 7u);
  EXPECT_EQ(log.Count("bus 6"), 3);  // unit, load, shunt
  EXPECT_TRUE(log.Has("Line from bus     5 to bus     6 has at least one bus that does not exist"));
  EXPECT_TRUE(log.Has("area 3 is not in the case"));
}

TEST_F(NativeCaseFileTest, TheReaderSetsAndClearsUnitsAtVarLimit) {
  TGen* fixed = source_.GetGenByBusAndID(6, "1");
  fixed->SetMvarMax(0.05F);
  fixed->SetMvarMin(0.05F);  // no reactive range: at its limit
  TGen* free = source_.GetGenByBusAndID(5, "A");
  free->SetAtVarLimit(true);  // inside its range
  TOPFSystem back("Back");
  ASSERT_EQ(Open(Save(source_, KyCaseFileVersion), back).Code, KyCaseReadOK);
  EXPECT_TRUE(back.GetGenByBusAndID(6, "1")->GetAtVarLimit());
  EXPECT_FALSE(back.GetGenByBusAndID(5, "A")->GetAtVarLimit());
}

// Which half of a study transaction pair the file keeps.
TEST(NativeCaseStudyPairs, TheStoredHalfFollowsOPFControlThenTheImportingNumber) {
  struct Row {
    bool firstOnOPF;   // area 1
    bool secondOnOPF;  // area 7
    bool storesOneToSeven;
  };
  const Row rows[] = {{false, false, true},  // importing 7 > 1
                      {false, true, true},   // imports into OPF from an area that is not
                      {true, false, false},  // its mirror imports into OPF
                      {true, true, true}};
  for (const Row& row : rows) {
    TOPFSystem ps("Pairs");
    TArea* one = ps.AddArea(nullptr, 1, 0.01, 0, nullptr, 0, "One");
    TArea* seven = ps.AddArea(nullptr, 7, 0.01, 0, nullptr, 0, "Seven");
    if (row.firstOnOPF) one->SetAGCStatus(KyAGCOPF);
    if (row.secondOnOPF) seven->SetAGCStatus(KyAGCOPF);
    TStudyTrans* oneToSeven = one->AddStudyTransaction(seven, "X", 0.5, false);
    ASSERT_NE(oneToSeven, nullptr);
    EXPECT_EQ(IsStoredHalfOfStudyPair(*oneToSeven), row.storesOneToSeven)
        << row.firstOnOPF << row.secondOnOPF;
    EXPECT_NE(IsStoredHalfOfStudyPair(*oneToSeven->GetMirror()), row.storesOneToSeven);
  }
}

TEST_F(NativeCaseFileTest, HeadersAreReadAndBrowsedWithoutTheCase) {
  const std::filesystem::path folder = test::UniqueTempPath("headers");
  std::filesystem::create_directories(folder);
  std::string error;
  source_.Description() = {"Case B"};
  ASSERT_TRUE(WriteBinaryCaseFile((folder / "b.kyb").string(), source_, 230, TNativeCaseForm::Standard, error)) << error;
  source_.Description() = {"Case A", "line 2"};
  ASSERT_TRUE(WriteBinaryCaseFile((folder / "a.KYB").string(), source_, 134, TNativeCaseForm::Standard, error)) << error;
  // What a file cannot keep is said once, before it is written: the older version has no
  // place for the supplemental records; the present one keeps them and says nothing.
  for (const auto& [version, said] : std::vector<std::pair<int, std::string>>{
           {134, "The case file " + (folder / "old.kyb").string() +
                     " leaves out what it cannot hold: 2 supplemental data records."},
           {230, ""}}) {
    test::TRecordingLog saved;
    ASSERT_TRUE(WriteBinaryCaseFile((folder / "old.kyb").string(), source_, version, TNativeCaseForm::Standard,
                                    error, &saved))
        << error;
    EXPECT_EQ(saved.lines, said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said}) << version;
  }
  std::filesystem::remove(folder / "old.kyb");
  std::ofstream((folder / "c.kyb").string()) << "not a case";
  std::ofstream((folder / "d.aux").string()) << "DATA";

  std::vector<std::string> lines;
  EXPECT_TRUE(ReadCaseDescription((folder / "a.KYB").string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"Case A", "line 2"}));
  EXPECT_FALSE(ReadCaseDescription((folder / "c.kyb").string(), lines));
  EXPECT_FALSE(ReadCaseDescription((folder / "missing.kyb").string(), lines));

  test::TRecordingLog log;
  BrowseCaseFileHeaders(folder.string(), &log);
  const std::string stars(77, '*');
  const std::vector<std::string> expected{
      stars, "CASE HEADER: " + (folder / "a.KYB").string(), stars, "Case A", "line 2", "",
      stars, "CASE HEADER: " + (folder / "b.kyb").string(), stars, "Case B", ""};
  EXPECT_EQ(log.lines, expected);
  std::filesystem::remove_all(folder);
}

// The case's settings travel with it and are taken only when the caller takes them.
TEST_F(NativeCaseFileTest, CaseSettingsAreTakenOnlyWithTheCase) {
  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setSBase(50, message)) << message;
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  ASSERT_TRUE(TTesSolutionOptions::setSBase(100, message));

  TOPFSystem kept("Kept");
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(stream, kept, options, result)) << result.ErrorText;
  EXPECT_EQ(TTesSolutionOptions::getSBase(), 100.0F);
  ApplyPendingSettings(result);
  EXPECT_EQ(TTesSolutionOptions::getSBase(), 50.0F);
  ASSERT_TRUE(TTesSolutionOptions::setSBase(100, message));
}

// The real-time study options are the program's: a file carries them and a read takes them
// only with the case; an older file that stored none leaves them as they are.
TEST_F(NativeCaseFileTest, TheRealTimeStudyOptionsTravelLikeTheCaseSettings) {
  TKyTPOptions& options = TopologyProcessingOptions();
  const TKyTPOptionValues before = options.Values();
  TKyTPOptionValues saved = before;
  saved.RTOpenDeadBranches = false;
  saved.SavePreservesCB = true;
  saved.PopulationRunTPAfterRetrieval = true;
  saved.ArchiveNumRetrievals = 25;
  saved.ArchiveSaveConsType = 0;
  saved.ArchiveFileNameConsCase = "cons.case.kyb";
  saved.Reserved = -7;
  options.SetValues(saved);
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  options.Reset();
  EXPECT_FALSE(TPowerSystem::GetSavePreservesCB());

  TOPFSystem back("Back");
  TNativeCaseReadResult result = Open(bytes, back);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(options.Values(), TKyTPOptionValues{});
  ApplyPendingSettings(result);
  EXPECT_EQ(options.Values(), saved);
  EXPECT_TRUE(TPowerSystem::GetSavePreservesCB());
  EXPECT_EQ(options.GetSaveConsTypeName(), "KYB");
  EXPECT_EQ(options.GetConsCaseBaseName(), "cons");

  // A block without payload (a file that stored no options) keeps them.
  TFileBlocks file = TFileBlocks::Parse(bytes, HeaderSize(source_));
  file.Find(native_case_block::TopologyOptions)->clear();
  options.Reset();
  TOPFSystem older("Older");
  result = Open(file.Bytes(), older);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  ApplyPendingSettings(result);
  EXPECT_EQ(options.Values(), TKyTPOptionValues{});
  options.SetValues(before);
}


// Reading a record with custom values widens the program's custom field descriptions; a
// read that then fails puts them back as they were.
// Supplemental records name the program's classifications: a classification of the file
// that the program lacks stays with its case until the whole case was read and is kept, so a
// damaged file leaves the program's list as it was.
TEST_F(NativeCaseFileTest, AFilesClassificationsWaitForTheWholeCase) {
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  TKySupplementalClassificationList& program = KySupplementalClassifications();
  int index = 0;
  ASSERT_TRUE(program.Remove(program.Find("Plant", index)));
  const int listed = program.Count();

  TFileBlocks file = TFileBlocks::Parse(bytes, HeaderSize(source_));
  file.Find(native_case_block::SupplementalData)->pop_back();
  {
    TOPFSystem damaged("Damaged");
    const TNativeCaseReadResult refused = Open(file.Bytes(), damaged);
    EXPECT_EQ(refused.Code, KyCaseReadFailed);
    EXPECT_NE(refused.ErrorText.find("supplemental data"), std::string::npos) << refused.ErrorText;
  }
  EXPECT_EQ(program.Find("Plant", index), nullptr);

  TOPFSystem back("Back");
  TNativeCaseReadResult result = Open(bytes, back);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(program.Count(), listed);
  EXPECT_EQ(back.HeldClassificationCount(), 1);
  const TKySupplementalData* unitA = back.FindSupplementalData("plant", "unit a");
  ASSERT_NE(unitA, nullptr);
  ASSERT_NE(unitA->GetClassification(), nullptr);
  EXPECT_EQ(unitA->GetClassificationName(), "Plant");
  EXPECT_DOUBLE_EQ(unitA->GetLatitude(), 35.5);
  EXPECT_EQ(unitA->GetDatum(), "WGS84");
  EXPECT_EQ(unitA->GetMemo(), "first unit");
  ApplyPendingSettings(result);
  const TKySupplementalClassification* plant = program.Find("Plant", index);
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(unitA->GetClassification(), plant);
  EXPECT_EQ(back.HeldClassificationCount(), 0);

  // A name the program gains before the case is kept: the case's records go to that one.
  ASSERT_TRUE(program.Remove(plant));
  EXPECT_EQ(back.SupplementalData().Count(), 0);
  TOPFSystem third("Third");
  result = Open(bytes, third);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  const TKySupplementalClassification* gained = program.FindOrAdd("PLANT");
  ApplyPendingSettings(result);
  EXPECT_EQ(program.Count(), listed + 1);
  EXPECT_EQ(third.HeldClassificationCount(), 0);
  ASSERT_EQ(third.SupplementalData().Count(), 2);
  for (const auto& record : third.SupplementalData().Items()) EXPECT_EQ(record->GetClassification(), gained);
}

// The user-defined displays go with the case; the program takes them only once the whole case
// was read and is kept. Without the data grids they are passed over with a warning.
TEST_F(NativeCaseFileTest, UserDefinedDisplaysWaitForTheWholeCase) {
  test::TFakeLayoutFactory factory;
  struct TRestore {
    IKyGridLayoutFactory* former;
    ~TRestore() {
      KyUserDefinedDisplays().ClearUserDefinedDisplays();
      SetKyGridLayoutFactory(former);
    }
  } restore{SetKyGridLayoutFactory(&factory)};
  TKyStringGridUserDefinedContainer& displays = KyUserDefinedDisplays();
  ASSERT_NE(displays.AddUserDefinedDisplay("Heavy lines", &TTRLine::StaticClass(), nullptr), nullptr);
  dynamic_cast<test::TFakeLayout&>(*displays.GetUserDefined(0)).zoom = 150;
  const std::vector<std::uint8_t> bytes = Save(source_, KyCaseFileVersion);
  displays.ClearUserDefinedDisplays();

  TFileBlocks file = TFileBlocks::Parse(bytes, HeaderSize(source_));
  file.Find(native_case_block::UserDefinedDisplays)->pop_back();
  TOPFSystem damaged("Damaged");
  const TNativeCaseReadResult refused = Open(file.Bytes(), damaged);
  EXPECT_EQ(refused.Code, KyCaseReadFailed);
  EXPECT_NE(refused.ErrorText.find("user-defined displays"), std::string::npos) << refused.ErrorText;

  TOPFSystem back("Back");
  TNativeCaseReadResult result = Open(bytes, back);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(displays.UserDefinedCount(), 0);
  ApplyPendingSettings(result);
  ASSERT_EQ(displays.UserDefinedCount(), 1);
  const auto& read = dynamic_cast<test::TFakeLayout&>(*displays.GetUserDefined(0));
  EXPECT_EQ(read.LayoutName(), "Heavy lines");
  EXPECT_EQ(read.RecordClass(), &TTRLine::StaticClass());
  EXPECT_EQ(read.zoom, 150);

  SetKyGridLayoutFactory(nullptr);
  displays.ClearUserDefinedDisplays();
  TOPFSystem plain("Plain");
  test::TRecordingLog log;
  result = Open(bytes, plain, &log);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(result.Warnings, 1);
  EXPECT_TRUE(log.Has("User-defined displays stored with the case are left out (1)"));
  EXPECT_EQ(plain.BusCount(), 6);
}

TEST(NativeCaseDescriptions, AFailedReadLeavesTheCustomFieldDescriptions) {
  TOPFSystem source("Source");
  test::BuildEveryKindCase(source);
  auto descriptions = [] {
    TKyMemoryStream out;
    KyCustomFieldDescriptionList().WriteToStream(out, KyCaseFileVersion);
    return out.Bytes();
  };
  const std::vector<std::uint8_t> before = descriptions();
  // A bus with a custom value far beyond the described ones; the file cut short after the
  // buses. Then the program's descriptions as they were before the value.
  ASSERT_TRUE(source.GetBusByNumber(2)->SetCustomReal(40, 2.5));
  const std::vector<std::uint8_t> whole = Save(source, KyCaseFileVersion);
  TFileBlocks cut = TFileBlocks::Parse(whole, HeaderSize(source));
  while (cut.Blocks.back().first != native_case_block::Buses) cut.Blocks.pop_back();
  std::vector<std::uint8_t> damaged = cut.Bytes();
  damaged.resize(damaged.size() - 12);  // without its end block
  {
    TKyMemoryStream earlier(before);
    std::string error;
    ASSERT_TRUE(KyCustomFieldDescriptionList().ReadFromStream(
        earlier, KyCaseFileVersion, false,
        [&source](std::string_view name) { return source.FindObjectClass(name, false); }, error))
        << error;
    ASSERT_EQ(descriptions(), before);
  }

  TOPFSystem failed("Failed");
  EXPECT_EQ(Open(damaged, failed).Code, KyCaseReadFailed);
  EXPECT_EQ(descriptions(), before);
  // The whole file read widens them (the reader of records does so as it goes).
  TOPFSystem read("Read");
  EXPECT_EQ(Open(whole, read).Code, KyCaseReadOK);
  EXPECT_NE(descriptions(), before);
}

// DC lines, multi-terminal DC records, FACTS devices and injection groups with their element
// sets: a case read back equals the case saved, but for what their records do not keep;
// before element sets had their block, each group comes back with an empty set of its name.
TEST(NativeCaseDCAndGroups, RecordsOpenBackAsSaved) {
  // Unlinked points are saved only when the environment options ask for it.
  struct TSaveUnlinked {
    bool saved = TTesEnvironmentOptions::getSaveUnlinked();
    TSaveUnlinked() { TTesEnvironmentOptions::setSaveUnlinked(true); }
    ~TSaveUnlinked() { TTesEnvironmentOptions::setSaveUnlinked(saved); }
  } saveUnlinked;
  TOPFSystem source("Mixed");
  test::BuildMixedNetwork(source);
  test::AddMixedRecords(source);
  TSubsystem* set = source.GetInjectionGroup(1)->GetElementSet();
  ASSERT_NE(set, nullptr);
  set->AddElement(KySubsystemArea, 2, 100, 300);
  set->AddElement(KySubsystemBus, 3, 0, 0);
  // The owners the elements name, as any case read has them.
  source.Owners().LinkOwnedElements(false);

  const std::vector<std::uint8_t> bytes = Save(source, KyCaseFileVersion);
  TOPFSystem back("Back");
  test::TRecordingLog log;
  const TNativeCaseReadResult result = Open(bytes, back, &log);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  EXPECT_EQ(back.DCLineCount(), 2);
  EXPECT_EQ(back.MTDCCount(), 1);
  EXPECT_EQ(back.FactsDevices().size(), 1u);
  ASSERT_EQ(back.InjectionGroupCount(), 2);
  // The read validates the groups: the point naming no device is named, once, and nothing else.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "Injection group \"Outer\": the participation point \"GEN\" 9 \"7\" 1 \"SPECIFIED\" \"NO\" names "
            "nothing the case holds.");
  // The points come back; the unlinked one with its line but without a factor (its record
  // keeps none).
  for (int g = 0; g < 2; ++g) {
    std::vector<std::string> points[2] = {test::PointTexts(*source.GetInjectionGroup(g)),
                                          test::PointTexts(*back.GetInjectionGroup(g))};
    for (auto& texts : points)
      std::erase_if(texts, [](const std::string& p) { return p.starts_with("GEN UNLINKED|7|"); });
    EXPECT_EQ(points[1], points[0]);
  }
  const TPartPoint* unlinked = back.GetInjectionGroup(1)->Point(4);
  ASSERT_NE(unlinked, nullptr);
  EXPECT_EQ(unlinked->GetType(), KyPointUnlinkedGen);
  EXPECT_EQ(unlinked->GetText(4), "7");
  const TSubsystem* backSet = back.GetInjectionGroup(1)->GetElementSet();
  ASSERT_NE(backSet, nullptr);
  EXPECT_EQ(backSet->Areas().size(), 1u);
  EXPECT_EQ(backSet->Buses().size(), 1u);
  // Not kept by their records: a group's PV settings, the unlinked point's factor; converter
  // angles are single-precision.
  std::vector<std::string> notKept = {"PVMonGrpVarReserve", "PVMonGrpGenMW", "MTDCConvAngMxMn",
                                      "PPntParFac", "PPntUseFixedParFac"};
  notKept.insert(notKept.end(), test::kTransformerControlState.begin(), test::kTransformerControlState.end());
  for (const std::string& d :
       test::FieldDifferences(test::CaseFieldTexts(source), test::CaseFieldTexts(back), notKept))
    ADD_FAILURE() << d;

  TOPFSystem old("Old");
  ASSERT_EQ(Open(Save(source, 26), old).Code, KyCaseReadOK);
  EXPECT_EQ(old.DCLineCount(), 2);
  ASSERT_EQ(old.InjectionGroupCount(), 2);
  ASSERT_NE(old.GetInjectionGroup(1)->GetElementSet(), nullptr);
  EXPECT_EQ(old.GetInjectionGroup(1)->GetElementSet()->GetName(), "Outer");
  EXPECT_TRUE(old.GetInjectionGroup(1)->GetElementSet()->Areas().empty());
}

// A read names the groups that hold themselves (through their groups) once, without the
// warning of the group points it links.
TEST(NativeCaseDCAndGroups, ReadingNamesCircularGroupsOnce) {
  TOPFSystem source("Circular");
  test::BuildMixedNetwork(source);
  test::AddMixedRecords(source);
  TInjectionGroup* inner = source.FindInjectionGroupByName("Inner");
  TInjectionGroup* outer = source.FindInjectionGroupByName("Outer");
  ASSERT_TRUE(inner && outer);
  inner->AddOrUpdatePoint(outer, KyPointGroup, true, KyPFSpecified, 1);
  TOPFSystem back("Back");
  test::TRecordingLog log;
  ASSERT_EQ(Open(Save(source, KyCaseFileVersion), back, &log).Code, KyCaseReadOK);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Injection group \"Inner\" holds itself through its groups.",
                                                 "Injection group \"Outer\" holds itself through its groups."}));
  EXPECT_TRUE(back.FindInjectionGroupByName("Inner")->IsCircular());
}

}  // namespace native_case_file_test
}  // namespace ky
