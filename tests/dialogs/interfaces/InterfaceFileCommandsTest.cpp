// The interface grid's file commands on the WECC case: the NERC book read from CSV and from
// an .xlsx workbook, the delete question, the refused and missing files, and the book
// written and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "../DialogTestSupport.h"
#include "dialogs/interfaces/InterfaceFileCommands.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

class InterfaceFileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    existing_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 99, "Existing"));
    existing_->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  }
  void TearDown() override {
    for (const std::string& p : paths_) std::remove(p.c_str());
    EXPECT_TRUE(port_.script.empty());
  }
  std::string Path(const std::string& name) {
    paths_.push_back(test::UniqueTempPath(name).string());
    return paths_.back();
  }
  // Two flowgates between areas, as the book writes them.
  std::string BookCSV() {
    const std::string a = std::string(TrimBlankView(ps_.GetArea(1)->GetName()));
    const std::string b = std::string(TrimBlankView(ps_.GetArea(2)->GetName()));
    const std::string c = std::string(TrimBlankView(ps_.GetArea(3)->GetName()));
    const std::string path = Path("book.csv");
    std::ofstream(path, std::ios::binary)
        << "ID,Control Areas,Security Coord.,Trans. Provider,Description,No of Elem.,Type of Flowgate,"
           "Monitored Element,Contingent Element,O/C,Rationale for Flowgate\n"
        << "501,,,,GATE ONE,,,CA " << a << " " << b << ",,,\n"
        << "502,,,,GATE TWO,,,CA " << b << " " << c << ",,,\n";
    return path;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  test::TScriptedPort port_;
  TInterface* existing_ = nullptr;
  std::vector<std::string> paths_;
};

TEST_F(InterfaceFileCommandsTest, NoToTheDeleteQuestionAddsToThePresentInterfaces) {
  port_.script.push_back({"The case has 1 interfaces", 0});
  EXPECT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  EXPECT_EQ(ps_.InterfaceCount(), 3);
  EXPECT_EQ(ps_.FindInterfaceByName("Existing"), existing_);
  const TInterface* one = ps_.FindInterfaceByNumber(501);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->ElementCount(), 1);
  EXPECT_EQ(one->GetElement(0)->GetElementType(), KyIntElemArea);
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(InterfaceFileCommandsTest, YesDeletesThePlainInterfacesButNotTheNomograms) {
  TNomogram* n = test::AddSegmentedNomogram(ps_, ps_.FirstBranch());
  const std::size_t segments = n->SegmentInterfaces().size();
  ASSERT_GT(segments, 0U);
  port_.script.push_back({"The case has 1 interfaces", 1});
  EXPECT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  EXPECT_EQ(ps_.FindInterfaceByName("Existing"), nullptr);
  EXPECT_EQ(n->SegmentInterfaces().size(), segments);
  EXPECT_EQ(ps_.InterfaceCount(), static_cast<int>(2 + segments));
}

TEST_F(InterfaceFileCommandsTest, TheWorkbookWrittenReadsBackAsTheCSVRead) {
  port_.script.push_back({"Delete them", 1});
  ASSERT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  const std::string book = Path("book.xlsx");
  ASSERT_TRUE(SendNERCBook(ps_, book, port_)) << (port_.messages.empty() ? "" : port_.messages[0]);

  TPowerSystem other{"wecc"};
  ASSERT_TRUE(test::ReadWecc240(other));
  EXPECT_EQ(LoadNERCBook(other, book, port_), 2);
  ASSERT_EQ(other.InterfaceCount(), 2);
  for (int k = 0; k < 2; ++k) {
    const TInterface* a = ps_.GetInterfaceByIndex(k);
    const TInterface* b = other.GetInterfaceByIndex(k);
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetNumber(), b->GetNumber());
    ASSERT_EQ(b->ElementCount(), a->ElementCount());
    EXPECT_EQ(b->GetElement(0)->GetElement()->whoAmI(4, 0), a->GetElement(0)->GetElement()->whoAmI(4, 0));
  }
}

TEST_F(InterfaceFileCommandsTest, MissingRefusedAndFailedFilesSayWhyAndReadNothing) {
  EXPECT_EQ(LoadNERCBook(ps_, "", port_), -1) << "a cancelled file dialog";
  EXPECT_TRUE(port_.messages.empty());

  const std::string older = Path("book.xls");
  std::ofstream(older) << "not read";
  const std::string bad = Path("bad.csv");
  std::ofstream(bad) << "ID,Control Areas\nx1,,\n";
  const struct {
    std::string File;
    const char* Expect;
    bool Asks;
  } cases[] = {{Path("missing.csv"), "was not found", false},
               {older, ".xlsx workbook", false},
               {bad, "bad.csv", true}};
  for (const auto& c : cases) {
    port_.messages.clear();
    if (c.Asks) port_.script.push_back({"Delete them", 0});
    EXPECT_EQ(LoadNERCBook(ps_, c.File, port_), -1) << c.File;
    ASSERT_EQ(port_.messages.size(), 1U) << c.File;
    EXPECT_NE(port_.messages[0].find(c.Expect), std::string::npos) << port_.messages[0];
    EXPECT_EQ(ps_.InterfaceCount(), 1);
  }
}

}  // namespace
}  // namespace ky
