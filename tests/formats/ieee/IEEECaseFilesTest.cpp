/*
 * Tests IEEE Common Format cases as files: how a name leads to the file and its form, pointer
 * files, a text given in place of a file, saving, and the open and save dispatchers. Each test
 * puts its files into its own temporary folder with Put and reads them back through Open or the
 * dispatcher. Results are mostly compared as dumps with the 14-bus case read directly. Comparisons
 * that include the token form leave out bus zones and upper-case the names, because that form does
 * not keep them.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "foundation/KyStream.h"
#include "objects/KyDataModelHolder.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ieee_case_files_test {

namespace fs = std::filesystem;

class IEEECaseFilesTest : public test::IEEECaseTest {
 protected:
  void SetUp() override {
    IEEECaseTest::SetUp();
    // The folder must exist before Put is called, since an output stream creates a file but no
    // folder.
    fs::create_directories(folder_);
    ieee14_ = test::FileText(test::CdfPath("ieee14cdf.txt"));
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // keep the base TearDown from restoring the process-wide state.
    fs::remove_all(folder_, ignored);
    IEEECaseTest::TearDown();
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  bool Open(const std::string& name, TPowerSystem& ps, std::string& error) const {
    int warnings = 0;
    // The null second argument means that the text comes from the file; a pointer to a string
    // there takes its place.
    return ReadIEEECaseFile(PathOf(name), nullptr, ps, nullptr, warnings, error);
  }

  fs::path folder_ = test::UniqueTempPath("cf_files");
  std::string ieee14_;
};

// The extension chooses the form: .kyc files hold tokens, any other fixed columns; a name
// with neither extension that names no file gets .cf.
TEST_F(IEEECaseFilesTest, TheExtensionChoosesTheForm) {
  TOPFSystem fixed("Fixed");
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee14cdf", fixed));
  const std::string expected = test::DumpCase(fixed, {true, false});
  Put("tokens.kyc", test::FreeTokenText(fixed));
  Put("columns.cf", ieee14_);
  Put("published.txt", ieee14_);
  // There is no file called "columns", so that row reads columns.cf. The name published.txt
  // belongs to an existing file, so it is used as it is and read as fixed columns.
  for (const char* name : {"tokens.kyc", "columns.cf", "columns", "published.txt"}) {
    SCOPED_TRACE(name);
    TOPFSystem ps("Opened");
    std::string error;
    ASSERT_TRUE(Open(name, ps, error)) << error;
    EXPECT_EQ(test::DumpCase(ps, {true, false}), expected);
  }
  TOPFSystem ps("Opened");
  std::string error;
  EXPECT_FALSE(Open("missing.txt", ps, error));
  // For a name on no file the error gives the name tried last, with .txt replaced by .cf.
  EXPECT_NE(error.find("missing.cf"), std::string::npos) << error;
  EXPECT_TRUE(log_.Has("Reading IEEE Common Format case"));
  EXPECT_TRUE(log_.Has("Reading bus data"));
}

TEST_F(IEEECaseFilesTest, APointerFileNamesTheFileToRead) {
  Put("case.cf", ieee14_);
  // The relative name is found beside the pointer file, as the tests do not make the folder the
  // current one.
  Put("pointer.cf", "PFFORMAT 20 case.cf\n");
  // The keyword may be in lower case and the name quoted. The form follows the file named: case.cf
  // is read as columns although the pointer ends in .kyc.
  Put("quoted.kyc", "pfformat 20 \"" + PathOf("case.cf") + "\"\n");
  for (const char* name : {"pointer.cf", "quoted.kyc"}) {
    SCOPED_TRACE(name);
    TOPFSystem ps("Opened");
    std::string error;
    ASSERT_TRUE(Open(name, ps, error)) << error;
    EXPECT_EQ(ps.BusCount(), 14);
  }
  Put("format.cf", "PFFORMAT 21 case.cf\n");
  Put("nofile.cf", "PFFORMAT 20\n");
  Put("twice.cf", "PFFORMAT 20 pointer.cf\n");
  struct Case {
    const char* name;
    std::string error;
  };
  const Case refused[] = {
      {"format.cf", PathOf("format.cf") + ", line 1: the pointer file names format 21,"},
      {"nofile.cf", PathOf("nofile.cf") + ", line 1: the pointer file names no file"},
      {"twice.cf", PathOf("pointer.cf") + ", line 1: the file that a pointer file names is"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    TOPFSystem ps("Opened");
    std::string error;
    EXPECT_FALSE(Open(c.name, ps, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST_F(IEEECaseFilesTest, AGivenTextIsReadInPlaceOfTheFile) {
  TOPFSystem ps("Opened");
  int warnings = 0;
  std::string error;
  // No file memory.cf is ever written, so all 14 buses must come from the string; the name still
  // ends in .cf, for fixed columns.
  ASSERT_TRUE(ReadIEEECaseFile(PathOf("memory.cf"), &ieee14_, ps, nullptr, warnings, error))
      << error;
  EXPECT_EQ(ps.BusCount(), 14);
}

TEST_F(IEEECaseFilesTest, SavingReplacesTheFileOnlyWhenWritten) {
  TOPFSystem written("Written");
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee57cdf", written));
  Put("saved.cf", "AN OLDER FILE\n");
  std::string error;
  ASSERT_TRUE(WriteIEEECaseFile(PathOf("saved.cf"), 0, written, error)) << error;
  TOPFSystem read("Read");
  ASSERT_TRUE(Open("saved.cf", read, error)) << error;
  EXPECT_EQ(read.BusCount(), 57);
  // No temporary file may remain beside the saved one after a successful save.
  EXPECT_FALSE(fs::exists(PathOf("saved.cf.tmp")));

  // A number the layout cannot hold: the file stays as it was.
  written.GetBusByNumber(57)->SetBusNum(100057);
  const std::string kept = test::FileText(PathOf("saved.cf"));
  EXPECT_FALSE(WriteIEEECaseFile(PathOf("saved.cf"), 0, written, error));
  EXPECT_EQ(test::FileText(PathOf("saved.cf")), kept);
  // Here the case itself can be written, as it was just read from such a file, so the refusal
  // comes from the folder that does not exist.
  EXPECT_FALSE(WriteIEEECaseFile(PathOf("no/such/folder/x.cf"), 0, read, error));
  EXPECT_FALSE(error.empty());
}

// Through the open and save dispatchers: types 9 and 11 open (a file, or a stream's text),
// type 9 saves; the case the open makes replaces the one in the slot.
TEST_F(IEEECaseFilesTest, TheDispatchersOpenAndSaveTheFormat) {
  // The dispatchers find the format through this registration, so it has to come before the first
  // open.
  RegisterForeignCaseFormats();
  Put("case.cf", ieee14_);
  Put("published.txt", ieee14_);  // any extension, when the type is given
  TOPFSystem fixed("Fixed");
  ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee14cdf", fixed));
  Put("tokens.kyc", test::FreeTokenText(fixed));
  const std::string expected = test::DumpCase(fixed, {true, false});
  TKyMemoryStream memory(std::vector<std::uint8_t>(ieee14_.begin(), ieee14_.end()));
  struct Row {
    std::uint8_t type;
    const char* file;
    TKyStream* stream;
  };
  // The last row has no file behind its name, so its text can come only from the stream. Type 11
  // goes with the token form and type 9 with fixed columns.
  for (const Row& row : {Row{9, "case.cf", nullptr}, Row{9, "published.txt", nullptr}, Row{11, "tokens.kyc", nullptr},
                         Row{9, "memory.cf", &memory}}) {
    SCOPED_TRACE(row.file);
    TCaseOpenRequest request;
    request.FileName = PathOf(row.file);
    request.FileType = row.type;
    request.Stream = row.stream;
    TCaseOpenResult result;
    ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
    // The opened case must be the one in the slot; each row replaces the case of the row before.
    EXPECT_EQ(GetPowerSystem(), result.Case);
    EXPECT_EQ(test::DumpCase(*result.Case, {true, false}), expected);
  }
  std::uint8_t type = 9;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, PathOf("saved.cf"), *GetPowerSystem(), &error)) << error;
  TOPFSystem back("Back");
  ASSERT_TRUE(Open("saved.cf", back, error)) << error;
  EXPECT_EQ(back.BusCount(), 14);
  // The case in the slot outlives the test unless it is freed, and later tests in the process
  // would find it there.
  FreeModelAt(KyFullCaseSlot);
}

}  // namespace ieee_case_files_test
}  // namespace ky
