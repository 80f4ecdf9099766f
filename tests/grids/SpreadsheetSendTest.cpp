// Sending to a spreadsheet: unique sheet names, the typed-name rules, the remembered target
// that is reused without asking, and the written workbook read back from its zip parts (a
// text column keeps "007", a number column holds numbers).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KyRegistry.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace spreadsheet_send_test {

using namespace grid_edit_support;

// One part of a zip file, inflated; empty when the archive has no such part.
std::string ZipPart(const std::filesystem::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Zip numbers are little-endian: bytes 34 12 (hex) read as 0x1234. The casts to unsigned char
  // matter where char is signed, since a byte above 0x7F would otherwise spread its sign into the
  // higher bits.
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[at]) |
                                                                      static_cast<unsigned char>(zip[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The directory's end record stands at the tail of a zip file, so the search runs backwards. It
  // holds the entry count at offset 10 and the start of the directory at offset 16.
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return {};
  std::size_t at = u32(end + 16);
  for (std::uint32_t i = 0, n = u16(end + 10); i < n && at + 46 <= zip.size(); ++i) {
    // Method and sizes come from the directory entry, because a writer that streams may leave the
    // sizes in the local header at zero and put them after the data.
    const std::uint32_t method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
    const std::uint32_t nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    const std::uint32_t local = u32(at + 42);
    if (zip.compare(at + 46, nameLength, name) == 0 && nameLength == name.size()) {
      // The local header has 30 fixed bytes and its own name and extra lengths; its extra field
      // may differ from the directory's, so both lengths are read again here. For
      // "xl/workbook.xml" (15 characters) without an extra field the data starts at local + 45.
      const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
      if (method == 0) return zip.substr(data, size);
      std::string out(size, '\0');
      z_stream z{};
      // Negative window bits select raw deflate, which is what zip parts hold; with a positive
      // value zlib would expect its own header and reject the data.
      inflateInit2(&z, -15);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
      z.avail_in = packed;
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = size;
      inflate(&z, Z_FINISH);
      inflateEnd(&z);
      return out;
    }
    // An entry is 46 fixed bytes followed by name, extra field and comment, so all three lengths
    // are needed to reach the next one.
    at += 46 + nameLength + extra + comment;
  }
  return {};
}

TEST(SpreadsheetSheetNameTest, UniqueNamesAndTypedNames) {
  const std::vector<std::string> buses{"Buses", "Buses1"};
  const std::vector<std::string> results{"Result1"};
  const std::string base35(35, 'x');
  const std::vector<std::string> cut{std::string(31, 'x')};
  EXPECT_EQ(MakeUniqueSheetName("Buses", 31, &buses), "Buses2");
  // An empty base becomes "Result" and gets a number even when nothing is taken, as the next case
  // shows, while a free "Buses" would need none.
  EXPECT_EQ(MakeUniqueSheetName("", 31, &results), "Result2");
  EXPECT_EQ(MakeUniqueSheetName("", 31, nullptr), "Result1");
  EXPECT_EQ(MakeUniqueSheetName(base35, 31, nullptr), std::string(31, 'x'));
  // The number has to fit within the limit: the 31 characters are taken, so the last x gives way
  // to the 1.
  EXPECT_EQ(MakeUniqueSheetName(base35, 31, &cut), std::string(30, 'x') + "1");
  // Code 1 is an empty name, 2 one that is too long and 3 one with a forbidden character; 0
  // accepts the name. The last entry shows that letters outside ASCII are accepted.
  const struct {
    std::string name;
    int code;
  } typed[] = {{std::string(31, 'a'), 0}, {std::string(32, 'a'), 2}, {"", 1}, {"a/b", 3}, {"a[1]", 3},
               {"a:b", 3}, {"\xC3\xA9t\xC3\xA9", 0}};
  for (const auto& t : typed) EXPECT_EQ(ValidateSheetName(t.name), t.code) << t.name;
}

class SpreadsheetSendTest : public ::testing::Test {
 protected:
  SpreadsheetSendTest() {
    // The session is shared by the whole process, so books and remembered targets of an earlier
    // test are dropped before the folder is set. Members are initialized before this body runs, so
    // the folder's path is ready.
    KySpreadsheetSession().Clear();
    KySpreadsheetSession().SetFolder(folder_.string());
  }
  ~SpreadsheetSendTest() override {
    // The session lets go of its books and of the folder before the folder is removed. The
    // installed front end is a member and is still there while this body runs.
    KySpreadsheetSession().Clear();
    KySpreadsheetSession().SetFolder({});
    std::filesystem::remove_all(folder_);
  }

  grid_test_support::TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  std::filesystem::path folder_ = test::UniqueTempPath("sheets");
};

TEST_F(SpreadsheetSendTest, ATextColumnKeepsLeadingZerosAndNumbersStayNumbers) {
  TEditModel model;
  model.Add(7, "007", 1.25);
  TEditGrid grid(&model, {kNumber, kName, kVolt});
  grid.AfterConstruction();
  grid.RefreshData();
  // The mask has one entry per column, true for text: only the name column is marked, so "007"
  // stays text while 7 and 1.25 go out as numbers.
  EXPECT_EQ(grid.GetCopyColumnMask(false, true), (std::vector<bool>{false, true, false}));
  ASSERT_EQ(grid.SendToSpreadsheet(0, false, 2, false, false), 1);
  ASSERT_EQ(installed_.frontEnd.opened.size(), 1U);
  const std::filesystem::path book = installed_.frontEnd.opened[0];
  const std::string workbook = ZipPart(book, "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"EditRecord\""), std::string::npos) << workbook;
  EXPECT_NE(ZipPart(book, "xl/sharedStrings.xml").find(">007<"), std::string::npos);
  const std::string sheet = ZipPart(book, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<v>1.25</v>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<v>7</v>"), std::string::npos) << sheet;
}

TEST_F(SpreadsheetSendTest, ARememberedSheetIsOverriddenWithoutAskingOnlyForItsBase) {
  TKySpreadsheetSession& session = KySpreadsheetSession();
  std::string error;
  // Each send in this test carries its own number, so a cell's value tells which send wrote it.
  ASSERT_TRUE(session.Send(0, "A\r\n1\r\n", {}, "Buses", error)) << error;
  // The second send asks: the (headless) dialog's start is a new workbook.
  ASSERT_TRUE(session.Send(0, "A\r\n2\r\n", {}, "Buses", error)) << error;
  ASSERT_EQ(session.Books().size(), 2U);
  // Remember the first workbook and its sheet.
  session.Remembered(0) = {session.Books()[0].Path, "Buses", false};
  ASSERT_TRUE(session.Send(0, "A\r\n3\r\n", {}, "Buses", error)) << error;
  ASSERT_EQ(session.Books()[0].Sheets.size(), 1U);
  EXPECT_EQ(session.Books()[0].Sheets[0].Cells[1][0], "3");
  // Another base is not the remembered sheet's: asked, and the answer (the remembered
  // workbook, a new sheet) adds a sheet in front.
  ASSERT_TRUE(session.Send(0, "A\r\n4\r\n", {}, "Gens", error)) << error;
  ASSERT_EQ(session.Books()[0].Sheets.size(), 2U);
  EXPECT_EQ(session.Books()[0].Sheets[0].Name, "Gens");
  // The checks above read the session's own list; this one reads the file, which must hold both
  // sheets after the rewrite.
  const std::string workbook = ZipPart(session.Books()[0].Path, "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"Gens\""), std::string::npos);
  EXPECT_NE(workbook.find("name=\"Buses\""), std::string::npos);
}

// The second kind without a Calc that accepts the connection: the sheet goes to a workbook
// file as the first kind's does, and the message log says why and how to start a Calc.
TEST_F(SpreadsheetSendTest, WithoutACalcTheSheetGoesToAWorkbookFileAndTheLogSaysSo) {
  // The connection is written to a settings file in the test folder, so the settings in use
  // elsewhere stay untouched.
  SetKyRegistryFilePath((test::TestFolder() / "settings.conf").string());
  // The process id in the pipe name makes it unlikely that any running Calc listens there, which
  // the fallback to a file depends on.
  const std::string connection = "pipe,name=ky_nobody_" + std::to_string(::getpid()) + ";urp;";
  KyRegistry().WriteString(std::string(KyRegistryRootKey) + "Environment", "CalcConnection", connection);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  std::string error;
  const bool sent = KySpreadsheetSession().Send(1, "A\r\n1\r\n", {}, "Buses", error);
  // The log is a local object, so the earlier sink must be back before it goes out of scope. Both
  // restores come before the first ASSERT, which would leave the function on failure and skip
  // them.
  SetKyLogSink(previous);
  SetKyRegistryFilePath((test::TestFolder() / "none.conf").string());
  ASSERT_TRUE(sent) << error;
  ASSERT_EQ(installed_.frontEnd.opened.size(), 1U);
  const std::string book = installed_.frontEnd.opened[0];
  EXPECT_NE(ZipPart(book, "xl/workbook.xml").find("name=\"Buses\""), std::string::npos);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("No Calc is running that accepts the connection \"" + connection + "\""), std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[0].find("soffice --accept=\"" + connection + "\""), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(book), std::string::npos) << log.lines[0];
}

}  // namespace spreadsheet_send_test
}  // namespace ky
