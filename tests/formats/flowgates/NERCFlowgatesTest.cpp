// The NERC book of flowgates: read from CSV and .xlsx alike, element texts in both layouts,
// buses of one name told apart by kV, three-winding contingencies, the keep question, a bad
// ID, and the workbook written and read back.
#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <cstdio>
#include <fstream>

#include "formats/flowgates/Flowgates.h"
#include "formats/flowgates/XlsxSheets.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "support/TestTempPath.h"

namespace ky {
namespace nerc_flowgates_test {

// ALPHA and BETA at 138 and 345 kV, GAMMA at 345 kV, a three-winding transformer P-S-T
// (windings to the star bus STAR, circuit "T1"), areas AREA1 and AREA2.
std::string Deck() {
  std::string deck;
  const auto bus = [&](const char* name, const char* kV, const char* zone) {
    // Each field stands with its start column. The kV texts are four wide, padded on the left, and
    // fill columns 15 to 18 right before the zone at 19.
    deck += test::Card({{1, "B "}, {7, name}, {15, kV}, {19, zone}}) + "\n";
  };
  const auto branch = [&](const char* type, const char* a, const char* kVa, const char* b, const char* kVb) {
    deck += test::Card({{1, type}, {7, a}, {15, kVa}, {20, b}, {28, kVb}, {32, "1"}, {45, "01000"}}) + "\n";
  };
  bus("ALPHA", " 138", "Z1");
  bus("BETA", " 138", "Z1");
  bus("ALPHA", " 345", "Z1");
  bus("BETA", " 345", "Z2");
  bus("GAMMA", " 345", "Z2");
  bus("P", " 345", "Z2");
  bus("S", " 138", "Z2");
  bus("T", "13.8", "Z2");
  bus("STAR", " 1.0", "Z2");
  // ALPHA and BETA are joined twice, at 138 and at 345 kV, both as circuit 1, so only the kV in an
  // element text can tell the two lines apart.
  branch("L", "ALPHA", " 138", "BETA", " 138");
  branch("L", "ALPHA", " 345", "BETA", " 345");
  branch("L", "BETA", " 345", "GAMMA", " 345");
  // The windings start as three plain branches to STAR; Build ties them into one transformer
  // afterwards.
  branch("T", "P", " 345", "STAR", " 1.0");
  branch("T", "S", " 138", "STAR", " 1.0");
  branch("T", "T", "13.8", "STAR", " 1.0");
  // Z1 makes up AREA1 and Z2 makes up AREA2. ALPHA at 345 kV lies in Z1 and BETA at 345 kV in Z2,
  // so their line joins the two areas of the area pair in the book.
  deck += test::Card({{1, "A"}, {4, "AREA1"}, {35, "Z1"}}) + "\n" + test::Card({{1, "A"}, {4, "AREA2"}, {35, "Z2"}}) + "\n";
  return deck;
}

// A line of the book; the ID, the description and the element columns.
std::vector<std::string> Row(const std::string& id, const std::string& name, const std::string& monitored,
                             const std::string& contingent = "", const std::string& openClose = "") {
  // Eleven cells, counted from 0: the ID in 0, the name in 4, the monitored element in 7, the
  // contingent one in 8 and the open or close mark in 9.
  return {id, "", "", "", name, "", "", monitored, contingent, openClose, ""};
}

std::string CSV(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    // Every cell is quoted, so commas and the padding blanks of element texts stay inside their
    // cell. Quotes within a cell are not doubled, so the rows given here must hold none. The
    // parentheses around the quoted part make it a std::string before the separator, a plain char
    // pointer, is added.
    for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "," : "") + ("\"" + row[c] + "\"");
    text += "\n";
  }
  return text;
}

void WriteBook(const std::string& path, const std::string& sheetName, const std::vector<std::vector<std::string>>& rows) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
  // Empty cells are left out of the workbook altogether, so its reader has to restore the gaps by
  // column to match the CSV, where they stand as empty quotes.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c].c_str(), nullptr);
  // ASSERT leaves only this helper, which must return void for it; the calling test goes on and
  // meets the failure again when it reads the book.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Every interface with its elements, one text.
std::string Dump(TPowerSystem& ps) {
  std::string text;
  for (int i = 0; i < ps.InterfaceCount(); ++i) {
    const TInterface* f = ps.GetInterfaceByIndex(i);
    text += std::to_string(f->GetNumber()) + " " + f->GetName() + ":";
    // Elements are written as type, name and direction, never as pointers, so the texts of two
    // cases built separately can be compared.
    for (const auto& e : f->Elements())
      text += " " + std::to_string(e->GetElementType()) + "/" + e->GetElement()->whoAmI(4, 0) + "/" +
              std::to_string(e->GetDirection());
    text += "\n";
  }
  return text;
}

class NERCFlowgatesTest : public test::IPFCaseTest {
 protected:
  void SetUp() override {
    IPFCaseTest::SetUp();
    Build(ps_);
  }
  void TearDown() override {
    for (const std::string& path : paths_) std::remove(path.c_str());
    IPFCaseTest::TearDown();
  }
  void Build(TPowerSystem& ps) {
    // The deck comes first, because the windings below are looked up among its buses and branches.
    test::ReadDeck(Deck(), ps, &log_);
    TBus* star = ps.GetBusByNameAndKV("STAR", true, 1.0);
    TTRLine* w[3] = {ps.GetBusByNameAndKV("P", true, 345)->FindBranch(star, ""),
                     ps.GetBusByNameAndKV("S", true, 138)->FindBranch(star, ""),
                     ps.GetBusByNameAndKV("T", true, 13.8)->FindBranch(star, "")};
    ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "T1", T3WXFormerData{}));
    // The new name has 12 characters, more than the 8 columns a bus name has on a card (7 to 14),
    // so it is given after the deck is read. Only the wide layout has room for it.
    ps.RenameBus(ps.GetBusByNameAndKV("GAMMA", true, 345), "LONGNAMEBUS1");
  }
  std::string Path(const std::string& name) {
    // The path is noted as soon as it is handed out, so TearDown removes the file even when the
    // test stops early.
    paths_.push_back(test::UniqueTempPath(name).string());
    return paths_.back();
  }
  std::string ReadCSV(const std::vector<std::vector<std::string>>& rows, TPowerSystem& ps, TNERCReadResult& result,
                      const TFlowgateKeepQuestion& keep = [](const std::string&) { return 1; }) {
    const std::string path = Path("book.csv");
    std::ofstream(path, std::ios::binary) << CSV(rows);
    // EXPECT is used since ASSERT cannot stand in a function that returns a value; after a failed
    // read the dump is still returned.
    EXPECT_TRUE(ReadNERCFlowgatesFromCSV(path, ps, &log_, result, keep)) << result.ErrorText;
    return Dump(ps);
  }

  // Names and kVs in their columns: narrow names of 8 and kVs of 4, wide ones of 12 and 6.
  static std::string Part(std::string name, std::string kV, bool wide) {
    name.resize(wide ? 12 : 8, ' ');
    // The kV must not be longer than its column: the subtraction is unsigned and would wrap
    // around. Part("T", "13.8", false) gives T, seven blanks and 13.8, 12 characters in all.
    kV.insert(0, (wide ? 6 : 4) - kV.size(), ' ');
    return name + kV;
  }
  static std::vector<std::vector<std::string>> Book() {
    const std::string narrow = Part("ALPHA", "345", false) + " " + Part("BETA", "345", false) + " 1";
    const std::string winding =
        Part("P", "345", false) + " " + Part("S", "138", false) + " " + Part("T", "13.8", false) + " T1";
    const std::string wide = Part("LONGNAMEBUS1", "345", true) + " " + Part("BETA", "345", true) + " 1";
    // The sizes confirm the layouts: two narrow parts of 12, two blanks and a circuit of 1 make
    // 27; three such parts, three blanks and T1 make 41; two wide parts of 18 with two blanks and
    // a circuit make 39.
    EXPECT_EQ(narrow.size(), 27U);
    EXPECT_EQ(winding.size(), 41U);
    EXPECT_EQ(wide.size(), 39U);
    // The second row with ID 17 has no name and carries on the first: its area pair becomes the
    // last element of GATE.
    return {NERCBookHeaders(), Row("17", "GATE", narrow, winding), Row("17", "", "CA AREA1 AREA2"),
            Row("20", "WIDE", wide, Part("ALPHA", "138", false) + " " + Part("BETA", "138", false) + " 1", "C")};
  }

  TOPFSystem ps_{"NERC"};
  std::vector<std::string> paths_;
};

TEST_F(NERCFlowgatesTest, CSVAndWorkbookGiveTheSameInterfaces) {
  TNERCReadResult result;
  const std::string fromCSV = ReadCSV(Book(), ps_, result);
  // Three rows below the headers make two interfaces, since both rows of ID 17 belong to GATE.
  EXPECT_EQ(result.Added, 2);
  // The workbook needs a case of its own: read into ps_, its names would meet those from the CSV
  // and get a suffix, and the dumps would differ.
  TOPFSystem other("NERC");
  Build(other);
  const std::string book = Path("book.xlsx");
  WriteBook(book, "Sheet1", Book());
  ASSERT_TRUE(ReadNERCFlowgatesFromWorkbook(book, other, &log_, result, [](const std::string&) { return 1; })) << result.ErrorText;
  EXPECT_EQ(Dump(other), fromCSV);
  const TInterface* gate = ps_.FindInterfaceByName("GATE");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->GetNumber(), 17);
  EXPECT_TRUE(gate->GetReadFromFlowgateFile());
  // The 345 kV branch of two buses named alike, all three windings, the area pair.
  ASSERT_EQ(gate->Elements().size(), 5U) << fromCSV;
  EXPECT_EQ(gate->Elements()[0]->GetElement(),
            ps_.GetBusByNameAndKV("ALPHA", true, 345)->FindBranch(ps_.GetBusByNameAndKV("BETA", true, 345), "1"));
  // The single contingent text names the transformer by its three buses and yields one element for
  // each winding. Its mark cell is empty and the type is open; the row of WIDE has C there and
  // gets the close type.
  for (int w = 1; w <= 3; ++w) EXPECT_EQ(gate->Elements()[static_cast<std::size_t>(w)]->GetElementType(), KyIntElemBranchOpen);
  EXPECT_EQ(gate->Elements()[4]->GetElementType(), KyIntElemArea);
  const TInterface* wide = ps_.FindInterfaceByName("WIDE");
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(wide->Elements().size(), 2U);
  EXPECT_FALSE(wide->Elements()[0]->GetDirection());  // the text names the to bus first
  EXPECT_EQ(wide->Elements()[1]->GetElementType(), KyIntElemBranchClose);
}

TEST_F(NERCFlowgatesTest, TheWorkbookWrittenReadsBackEqual) {
  TNERCReadResult result;
  const std::string before = ReadCSV(Book(), ps_, result);
  const std::string book = Path("written.xlsx");
  std::string error;
  ASSERT_TRUE(WriteNERCFlowgatesToWorkbook(book, ps_, error)) << error;
  std::vector<TXlsxSheet> sheets;
  // The raw cells are checked first, so a wrong sheet name or header shows here and not as a
  // failed read further down.
  ASSERT_TRUE(ReadXlsxSheets(book, sheets, error)) << error;
  ASSERT_EQ(sheets.size(), 1U);
  EXPECT_EQ(sheets[0].Name, "FLOWGATES");
  EXPECT_EQ(sheets[0].Rows.front(), NERCBookHeaders());
  TOPFSystem again("NERC");
  Build(again);
  ASSERT_TRUE(ReadNERCFlowgatesFromWorkbook(book, again, &log_, result, [](const std::string&) { return 1; })) << result.ErrorText;
  // Equal dumps cover number, name, element order, type and direction; whatever Dump leaves out is
  // not compared.
  EXPECT_EQ(Dump(again), before);
}

TEST_F(NERCFlowgatesTest, MissingElementsAskAndEmptyInterfacesGo) {
  // This interface is in the case before the read and has no elements. The read is expected to
  // remove it as well, not just the empty ones from the book.
  ps_.AddInterface(std::make_unique<TInterface>(&ps_, 5, "EMPTY BEFORE"));
  std::vector<std::vector<std::string>> rows = Book();
  // NOBUS is not in the deck. The text is padded by hand to the narrow layout: 8 characters of
  // name, then 4 of kV.
  rows.push_back(Row("30", "NOTHING", "NOBUS    345 BETA     345 1"));
  std::vector<std::string> asked;
  TNERCReadResult result;
  ReadCSV(rows, ps_, result, [&](const std::string& errors) {
    asked.push_back(errors);
    // With 1 the read goes on and succeeds, but NOTHING has lost its only element and is dropped
    // as empty.
    return 1;
  });
  ASSERT_EQ(asked.size(), 1U) << asked[0];
  EXPECT_EQ(asked[0], "Branch \"NOBUS    345 BETA     345 1\" Not Found.");
  EXPECT_EQ(ps_.FindInterfaceByName("NOTHING"), nullptr);
  EXPECT_EQ(ps_.FindInterfaceByName("EMPTY BEFORE"), nullptr);
  EXPECT_TRUE(Logged("Interface with no elements NOT read in."));
  // A name the case holds gets " #" and the ID.
  ReadCSV(Book(), ps_, result);
  EXPECT_NE(ps_.FindInterfaceByName("GATE #17"), nullptr);
}

TEST_F(NERCFlowgatesTest, BadInputNamesTheRowAndChangesNothing) {
  std::vector<std::vector<std::string>> rows = Book();
  rows.push_back(Row("3x", "BAD", "ALPHA    345 BETA     345 1"));
  const std::string path = Path("bad.csv");
  std::ofstream(path, std::ios::binary) << CSV(rows);
  TNERCReadResult result;
  EXPECT_FALSE(ReadNERCFlowgatesFromCSV(path, ps_, &log_, result));
  // Rows are counted from 1 with the headers included: headers 1, the rows of Book 2 to 4, the bad
  // ID 5.
  EXPECT_NE(result.ErrorText.find("bad.csv, row 5"), std::string::npos) << result.ErrorText;
  // The good rows ahead of the bad one must not have reached the case either.
  EXPECT_EQ(ps_.InterfaceCount(), 0);
  // Two worksheets, neither named Flowgates: nothing is read.
  const std::string book = Path("two.xlsx");
  lxw_workbook* workbook = workbook_new(book.c_str());
  // A lone sheet called Sheet1 is read in the first test; with two sheets there is no telling
  // which one to take.
  workbook_add_worksheet(workbook, "One");
  workbook_add_worksheet(workbook, "Two");
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  EXPECT_FALSE(ReadNERCFlowgatesFromWorkbook(book, ps_, &log_, result));
  EXPECT_EQ(ps_.InterfaceCount(), 0);
  // A file that is no workbook fails with its name.
  EXPECT_FALSE(ReadNERCFlowgatesFromWorkbook(path, ps_, &log_, result));
  EXPECT_EQ(result.ErrorText.rfind(path, 0), 0U) << result.ErrorText;
  // A small workbook whose few cells stand in the last column would take rows of 16384
  // cells each: it is refused as too large instead.
  const std::string far = Path("far.xlsx");
  workbook = workbook_new(far.c_str());
  // The sheet bears the expected name, so a refusal cannot be put down to a sheet that was not
  // found.
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Flowgates");
  // Column 16383, counted from 0, is the last one. 200 rows of 16384 cells would come to 3,276,800
  // cells for 200 short texts.
  for (lxw_row_t row = 0; row < 200; ++row) worksheet_write_string(sheet, row, 16383, "x", nullptr);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  std::vector<TXlsxSheet> sheets;
  std::string error;
  // The sheet reader is asked directly first, because its error gives the reason; the flowgate
  // reader must then refuse the same book.
  EXPECT_FALSE(ReadXlsxSheets(far, sheets, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_FALSE(ReadNERCFlowgatesFromWorkbook(far, ps_, &log_, result));
  EXPECT_EQ(ps_.InterfaceCount(), 0);
}

}  // namespace nerc_flowgates_test
}  // namespace ky
