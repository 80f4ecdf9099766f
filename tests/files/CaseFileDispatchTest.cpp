// The open and save dispatchers: the native types of every version and form and the
// auxiliary file, their refusals, and the present case kept when an open fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFixture.h"
#include "foundation/KyStream.h"
#include "network/PSElement.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "objects/KyDataModelHolder.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace case_file_dispatch_test {

namespace fs = std::filesystem;

class CaseFileDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("dispatch");
    fs::create_directories(folder_);
    // The present case: one bus.
    auto present = std::make_unique<TOPFSystem>("Present");
    test::LoadIntoCase(*present, "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum], CREATE)\n{\n7 \"Seven\" 13.8 1 1\n}\n");
    present_ = present.get();
    SetModelAt(std::move(present), KyFullCaseSlot);
    test::BuildEveryKindCase(source_);
  }
  void TearDown() override {
    FreeModelAt(KyFullCaseSlot);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Saves the source as the type; the dispatcher's type after the save.
  std::uint8_t Saved(std::uint8_t type, const std::string& name) {
    std::string error;
    EXPECT_TRUE(SaveCaseFile(type, Path(name), source_, &error)) << error;
    return type;
  }
  TCaseOpenResult Opened(std::uint8_t type, const std::string& name, IKyLogSink* log = nullptr) {
    TCaseOpenRequest request;
    request.FileName = Path(name);
    request.FileType = type;
    request.Log = log;
    TCaseOpenResult result;
    OpenCaseDispatch(request, result);
    return result;
  }

  fs::path folder_;
  TPowerSystem* present_ = nullptr;
  TOPFSystem source_{"Source"};
};

TEST_F(CaseFileDispatchTest, AFailedOpenKeepsThePresentCase) {
  const test::TProgramCaptions captions;
  Saved(0, "good.kyb");
  Saved(28, "good.kyo");
  std::ofstream(Path("damaged.kyb"), std::ios::binary) << "KYB\x1a\xe6\0\0\0garbage";
  {
    TKyMemoryStream newer;
    ASSERT_TRUE(newer.LoadFromFile(Path("good.kyb")));
    newer.Memory()[4] = static_cast<std::uint8_t>(KyCaseFileVersion + 1);
    ASSERT_TRUE(newer.SaveToFile(Path("newer.kyb")));
  }
  struct Row {
    std::uint8_t type;
    const char* file;
    int code;
    const char* text;  // a piece of the text the user is shown
  };
  const Row rows[] = {
      {0, "missing.kyb", KyCaseReadFailed, "could not be read"},
      {0, "damaged.kyb", KyCaseReadFailed, "could not be read"},
      {0, "newer.kyb", KyCaseReadNewerVersion, "newer version"},
      {0, "good.kyo", KyCaseReadEditionForm, "Nim form"},
      {44, "good.kyo", KyCaseReadEditionForm, "Nim form"},
      {28, "good.kyb", KyCaseReadStandardForm, "standard form"},
      {17, "missing.aux", KyCaseReadFailed, "could not be read"},
      {2, "good.kyb", KyCaseReadFailed, "could not be read"},  // no PTI reader yet
  };
  std::set<std::u16string> texts;
  for (const Row& row : rows) {
    const TCaseOpenResult result = Opened(row.type, row.file);
    EXPECT_EQ(result.Code, row.code) << row.file << " as " << int(row.type) << ": " << result.ErrorText;
    EXPECT_EQ(result.Case, nullptr);
    EXPECT_FALSE(result.ErrorText.empty());
    EXPECT_EQ(GetPowerSystem(), present_) << row.file;
    EXPECT_EQ(present_->BusCount(), 1);
    const std::string text = WideToUTF8(CaseReadResultText(result.Code));
    EXPECT_NE(text.find(row.text), std::string::npos) << text;
    texts.insert(CaseReadResultText(result.Code));
  }
  EXPECT_EQ(texts.size(), 4u);
  EXPECT_EQ(WideToUTF8(CaseReadResultText(KyCaseReadTooManyBuses)).substr(0, 4), "The ");
  EXPECT_NE(WideToUTF8(CaseReadResultText(KyCaseReadTooManyBuses)).find("100000"), std::string::npos);

  // A good file replaces the present case.
  test::TRecordingLog log;
  const TCaseOpenResult result = Opened(0, "good.kyb", &log);
  ASSERT_EQ(result.Code, KyCaseReadOK) << result.ErrorText;
  ASSERT_NE(result.Case, nullptr);
  EXPECT_EQ(GetPowerSystem(), result.Case);
  EXPECT_EQ(result.Case->GetModelName(), "Simulation");
  EXPECT_EQ(result.Case->BusCount(), 6);
  EXPECT_TRUE(log.Has("Case load completed with no errors."));
}

// Each save type writes its version in its form; the dispatcher reads each back.
TEST_F(CaseFileDispatchTest, SaveTypesWriteTheirVersionsAndForms) {
  struct Row {
    std::uint8_t type;
    std::optional<std::uint8_t> chosen;  // the answer to the version question (type 43)
    std::uint8_t typeAfter;
    int version;
    TNativeCaseForm form;
  };
  const Row rows[] = {
      {0, std::nullopt, 0, KyCaseFileVersion, TNativeCaseForm::Standard},
      {10, std::nullopt, 10, 11, TNativeCaseForm::Standard},
      {27, std::nullopt, 27, 134, TNativeCaseForm::Standard},
      {44, std::nullopt, 44, 230, TNativeCaseForm::Standard},
      {43, std::nullopt, 43, KyCaseFileVersion, TNativeCaseForm::Standard},
      {43, std::uint8_t{27}, 27, 134, TNativeCaseForm::Standard},
      {43, std::uint8_t{2}, 43, KyCaseFileVersion, TNativeCaseForm::Standard},  // not a version: ignored
      {28, std::nullopt, 28, KyCaseFileVersion, TNativeCaseForm::Edition},
      {29, std::nullopt, 29, 134, TNativeCaseForm::Edition},
      {45, std::nullopt, 45, 230, TNativeCaseForm::Edition},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("type " + std::to_string(row.type));
    const std::optional<std::uint8_t> answer = row.chosen;
    SetBinaryVersionChooser(answer ? TBinaryVersionChooser([answer] { return answer; })
                                   : TBinaryVersionChooser());
    const std::string name = "case" + std::to_string(row.type) + ".case";
    EXPECT_EQ(Saved(row.type, name), row.typeAfter);
    TOPFSystem back("Back");
    TNativeCaseReadResult read;
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    ASSERT_TRUE(ReadBinaryCaseFile(Path(name), back, options, read)) << read.ErrorText;
    EXPECT_EQ(read.Version, row.version);
    EXPECT_EQ(read.Form, row.form);
    EXPECT_EQ(back.BusCount(), 6);
    const TCaseOpenResult opened = Opened(row.typeAfter, name);
    EXPECT_EQ(opened.Code, KyCaseReadOK) << opened.ErrorText;
  }
  SetBinaryVersionChooser({});
  // The version question offers the ten older standard versions, newest first.
  EXPECT_EQ(BinaryVersionChoices(),
            (std::vector<std::uint8_t>{44, 38, 33, 27, 25, 23, 15, 14, 13, 10}));
}

TEST_F(CaseFileDispatchTest, AuxiliaryFilesSaveAndOpenAsCases) {
  for (std::uint8_t type : {std::uint8_t{17}, std::uint8_t{41}, std::uint8_t{42}}) {
    const std::string name = "case" + std::to_string(type) + ".aux";
    EXPECT_EQ(Saved(type, name), type);
    const TCaseOpenResult opened = Opened(17, name);
    ASSERT_EQ(opened.Code, KyCaseReadOK) << opened.ErrorText;
    EXPECT_EQ(opened.Case->BusCount(), 6);
    EXPECT_EQ(opened.Case->GenCount(), 3);
    EXPECT_EQ(opened.Case->BranchCount(), 6);
  }
}

// A save that fails midway (a zone number the chosen version cannot hold, after the
// blocks before it were written) leaves the earlier file as it was, and says why.
TEST_F(CaseFileDispatchTest, AFailedSaveKeepsTheFileAndReportsItself) {
  Saved(0, "case.kyb");
  TKyMemoryStream before;
  ASSERT_TRUE(before.LoadFromFile(Path("case.kyb")));
  ASSERT_NE(source_.AddZone(nullptr, 10001, false, "Far"), nullptr);

  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  test::TRecordingLog log;
  std::uint8_t type = 38;
  std::string error;
  EXPECT_FALSE(SaveCaseFile(type, Path("case.kyb"), source_, &error, &log));
  EXPECT_NE(error.find("zone number"), std::string::npos) << error;
  EXPECT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(log.Has("zone number"));
  // A format nobody writes yet.
  type = 8;
  EXPECT_FALSE(SaveCaseFile(type, Path("case.epc"), source_, &error, &log));
  EXPECT_NE(error.find("GE EPC"), std::string::npos) << error;
  SetKyMessageSink(previous);

  TKyMemoryStream after;
  ASSERT_TRUE(after.LoadFromFile(Path("case.kyb")));
  EXPECT_EQ(after.Bytes(), before.Bytes());
  EXPECT_FALSE(fs::exists(Path("case.epc")));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1);
}

// The case's settings come with it when it opens, after the reset the caller asks for; a
// failed open changes none.
TEST_F(CaseFileDispatchTest, TheCaseSettingsComeWithTheCase) {
  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setSBase(50, message));
  Saved(0, "fifty.kyb");
  ASSERT_TRUE(TTesSolutionOptions::setSBase(80, message));
  std::ofstream(Path("damaged.kyb"), std::ios::binary) << "KYB\x1a\xe6";
  EXPECT_EQ(Opened(0, "damaged.kyb").Code, KyCaseReadFailed);
  EXPECT_EQ(TTesSolutionOptions::getSBase(), 80.0F);

  TCaseOpenRequest request;
  request.FileName = Path("fifty.kyb");
  request.ResetOptions = true;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  EXPECT_EQ(TTesSolutionOptions::getSBase(), 50.0F);
  ASSERT_TRUE(TTesSolutionOptions::setSBase(100, message));
}

// The curves of generators and study transactions, the line shunts of branches, the areas'
// slack buses and the buses' limit sets, as the whole-case auxiliary file and a native file
// appended into a new case carry them: a curve comes back with its own points (none where it
// had none), a line shunt comes back, a reference to a record written later holds.
using TCurves = std::vector<std::string>;
TCurves CurvesOf(TPowerSystem& ps) {
  TCurves curves;
  auto points = [](TGenBid* head) {
    std::string text;
    for (const TGenBid* p = head; p; p = p->Next())
      text += " " + std::to_string(p->GetMW()) + "@" + std::to_string(p->GetStoredPrice());
    return text;
  };
  for (TGen* gen : ps.Gens()) curves.push_back("gen " + gen->whoAmI(0, 0) + ":" + points(gen->BidCurve()));
  for (TArea* area : ps.Areas())
    for (TStudyTrans* t : area->StudyTransactions()) {
      curves.push_back("transaction " + t->whoAmI(0, 0) + ":" + points(t->BidCurve()));
      if (t->GetMirror()) curves.push_back("mirror " + t->whoAmI(0, 0) + ":" + points(t->GetMirror()->BidCurve()));
    }
  for (TTRLine* branch : ps.BranchesInListOrder())
    for (const auto& shunt : branch->LineShunts()) curves.push_back("line shunt " + shunt->whoAmI(0, 0));
  // What names a record of a later section: an area's slack bus, a bus's limit set.
  for (TArea* area : ps.Areas())
    curves.push_back("area " + area->whoAmI(0, 0) + " slack " + area->SGGetField(test::Field("BusSlack"), 0, 0, 0));
  for (TBus* bus : ps.Buses())
    curves.push_back("bus " + bus->whoAmI(0, 0) + " limits " + bus->SGGetField(test::Field("LSName"), 0, 0, 0));
  return curves;
}

TEST_F(CaseFileDispatchTest, CurvesAndLineShuntsComeBackAsTheyWere) {
  TStudyTrans* sale = source_.GetAreaByNumber(1)->FindStudyTransaction(source_.GetAreaByNumber(3), "T1");
  ASSERT_NE(sale, nullptr);
  for (const auto& [location, mw, price] : {std::tuple{0, "10", "5"}, std::tuple{1, "20", "7.5"}, std::tuple{2, "30", "9"}}) {
    ASSERT_TRUE(sale->PutData(test::Field("GenBidMW"), mw, location));
    ASSERT_TRUE(sale->PutData(test::Field("GenBidMWHR"), price, location));
  }
  TTRLine* line = FindConnectedBranch(source_.GetBusByNumber(1), source_.GetBusByNumber(2), "1");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(SetLineShunt(*line, "s1", true, 1, 0.125F, 0.0F), nullptr);
  ASSERT_TRUE(source_.GetAreaByNumber(1)->PutData(test::Field("BusSlack"), "2"));
  const TCurves before = CurvesOf(source_);
  ASSERT_NE(std::find(before.begin(), before.end(), "area North slack 2"), before.end());
  ASSERT_GE(before.size(), 8u);

  Saved(17, "case.aux");
  const TCaseOpenResult opened = Opened(17, "case.aux");
  ASSERT_EQ(opened.Code, KyCaseReadOK) << opened.ErrorText;
  EXPECT_EQ(CurvesOf(*opened.Case), before) << "the auxiliary file";

  Saved(0, "case.kyb");
  TOPFSystem appended("Appended");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(AppendCaseDispatch(Path("case.kyb"), 0, appended, nullptr, warnings, error)) << error;
  EXPECT_EQ(CurvesOf(appended), before) << "the appended native file";
}

TEST_F(CaseFileDispatchTest, OtherFormatsPlugInByTheirTypes) {
  int calls = 0;
  RegisterCaseFileReader({9}, [&calls](const std::string&, TKyStream*, std::uint8_t type,
                                       TPowerSystem& ownerCase, IKyLogSink*, int& warnings,
                                       std::string&) {
    ++calls;
    EXPECT_EQ(type, 9);
    test::LoadIntoCase(ownerCase, "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum], CREATE)\n{\n1 \"One\" 69 1 1\n2 \"Two\" 69 1 1\n}\n");
    warnings = 1;
    return true;
  });
  test::TRecordingLog log;
  const test::TProgramCaptions captions;
  const TCaseOpenResult result = Opened(9, "any.cf", &log);
  ASSERT_EQ(result.Code, KyCaseReadOK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetPowerSystem()->BusCount(), 2);
  EXPECT_TRUE(log.Has("Case load incomplete due to errors"));
}

}  // namespace case_file_dispatch_test
}  // namespace ky
