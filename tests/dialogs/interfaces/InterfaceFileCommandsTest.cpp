// The interface grid's file commands on the WECC case: the NERC book read from CSV and from
// an .xlsx workbook, the delete question, the refused and missing files, the book written
// and read back, and interface records in the older text format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "../DialogTestSupport.h"
#include "dialogs/interfaces/InterfaceFileCommands.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "foundation/StringClass.h"
#include "grids/OlderTextRecords.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "oneline/OpenWindows.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/caseview/KyForm.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/ProgressWindow.h"

namespace ky {
namespace {

// Runs the commands that read and write interface files and checks the case, the messages and the
// files they leave. Each test starts with one plain interface, numbered 99 and holding one branch,
// writes its input to temporary files and scripts the answers to the questions it expects. Round
// trips read the written file into a second copy of the case, so objects are compared by name or
// text and not by pointer. Loads return the number of interfaces read, or -1 when cancelled or
// refused; only a refusal leaves a message.
class InterfaceFileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOlderTextRecordReader();
    ASSERT_TRUE(test::ReadWecc240(ps_));
    existing_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 99, "Existing"));
    existing_->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  }
  void TearDown() override {
    // Paths of files that were never created are listed too; removing them merely fails, and the
    // result is ignored.
    for (const std::string& p : paths_) std::remove(p.c_str());
    // An answer left over means that an expected question was not asked.
    EXPECT_TRUE(port_.script.empty());
  }
  // The path is listed before it is handed out, so TearDown removes the file even when the test
  // stops early. The name's ending matters, because the commands choose or refuse a format by it.
  // The result is a copy, since a reference into paths_ could become invalid when the vector
  // grows.
  std::string Path(const std::string& name) {
    paths_.push_back(test::UniqueTempPath(name).string());
    return paths_.back();
  }
  // Two flowgates between areas, as the book writes them.
  std::string BookCSV() {
    // The area names come from the case itself, so the rows refer to areas that exist. They are
    // trimmed because the element field joins them with single blanks.
    const std::string a = std::string(TrimBlankView(ps_.GetArea(1)->GetName()));
    const std::string b = std::string(TrimBlankView(ps_.GetArea(2)->GetName()));
    const std::string c = std::string(TrimBlankView(ps_.GetArea(3)->GetName()));
    const std::string path = Path("book.csv");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is returned. Each row fills the ID, the description in the fifth column
    // and the monitored element in the eighth.
    std::ofstream(path, std::ios::binary)
        << "ID,Control Areas,Security Coord.,Trans. Provider,Description,No of Elem.,Type of Flowgate,"
           "Monitored Element,Contingent Element,O/C,Rationale for Flowgate\n"
        << "501,,,,GATE ONE,,,CA " << a << " " << b << ",,,\n"
        << "502,,,,GATE TWO,,,CA " << b << " " << c << ",,,\n";
    return path;
  }

  // Binary mode keeps the line ends exactly as given in the text.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The branch at the position in the case's branch chain.
  TTRLine* Branch(int position) const {
    // Stops at the last branch when the chain is shorter than the position asked for, and gives
    // null only if the case has no branch.
    TTRLine* b = ps_.FirstBranch();
    for (int k = 0; k < position && b && b->NextBranch(); ++k) b = b->NextBranch();
    return b;
  }
  // Returns null when no bus has a load.
  TBusLoad* FirstLoad() const {
    for (TBus* bus : ps_.Buses())
      if (bus && !bus->Loads().empty()) return bus->Loads()[0];
    return nullptr;
  }
  // Reads the bytes unchanged; a file that cannot be opened gives an empty text.
  static std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  test::TScriptedPort port_;
  // Owned by the case. After a Yes to the delete question the interface is gone, so tests must
  // then look it up by name and not follow this pointer.
  TInterface* existing_ = nullptr;
  std::vector<std::string> paths_;
};

// Answering No keeps the existing interface, so 1 + 2 gives 3, while the return value counts only
// the two read.
TEST_F(InterfaceFileCommandsTest, NoToTheDeleteQuestionAddsToThePresentInterfaces) {
  port_.script.push_back({"The case has 1 interfaces", 0});
  EXPECT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  EXPECT_EQ(ps_.InterfaceCount(), 3);
  // The same object must still be there, not a new interface with the same name.
  EXPECT_EQ(ps_.FindInterfaceByName("Existing"), existing_);
  const TInterface* one = ps_.FindInterfaceByNumber(501);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->ElementCount(), 1);
  // The CA entry in the monitored element column becomes an area element.
  EXPECT_EQ(one->GetElement(0)->GetElementType(), KyIntElemArea);
  EXPECT_TRUE(port_.messages.empty());
}

// A symbol drawn for a flowgate before the book is read shows it afterwards; a symbol of a
// deleted interface shows nothing.
TEST_F(InterfaceFileCommandsTest, OpenOnelinesShowTheFlowgatesRead) {
  TKyForm window({0, 100, 0, 100}, &ps_);
  // The load is given only the case and not the window; registering is how this test makes the
  // window known as open.
  RegisterOpenOnelineWindow(window, {});
  auto* gate = window.AddObject(std::make_unique<TInterfaceObject>(&window, 10.0, 10.0, "GATE ONE"));
  auto* existing = window.AddObject(std::make_unique<TInterfaceObject>(&window, 20.0, 10.0, "Existing"));
  gate->LinkName = "GATE ONE";
  existing->LinkName = "Existing";
  // Linking looks for the name in the case: GATE ONE is not there yet and gives null, while
  // Existing is found.
  gate->LinkObject();
  existing->LinkObject();
  ASSERT_EQ(gate->GetLinkedObject(), nullptr);
  ASSERT_EQ(existing->GetLinkedObject(), existing_);
  port_.script.push_back({"The case has 1 interfaces", 1});
  EXPECT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  // The window is a local, so its registration has to end before the window is destroyed.
  UnregisterOpenOnelineWindow(window);
  ASSERT_NE(ps_.FindInterfaceByName("GATE ONE"), nullptr);
  // The test does not call LinkObject again; the load itself must have linked the symbol.
  EXPECT_EQ(gate->GetLinkedObject(), ps_.FindInterfaceByName("GATE ONE"));
  // The link must be null, because the interface it pointed to was deleted by the Yes.
  EXPECT_EQ(existing->GetLinkedObject(), nullptr);
}

// The question speaks of 1 interface although the nomogram's segment interfaces are in the case's
// list as well: only plain ones are counted and deleted. With two segments, for example, the final
// count would be 2 + 2 = 4.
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

// Reads the CSV, writes a workbook, reads that into a second case and compares the two.
TEST_F(InterfaceFileCommandsTest, TheWorkbookWrittenReadsBackAsTheCSVRead) {
  // Yes removes the existing interface, so both cases end with exactly the two flowgates and can
  // be compared index by index.
  port_.script.push_back({"Delete them", 1});
  ASSERT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  const std::string book = Path("book.xlsx");
  ASSERT_TRUE(SendNERCBook(ps_, book, port_)) << (port_.messages.empty() ? "" : port_.messages[0]);

  TPowerSystem other{"wecc"};
  ASSERT_TRUE(test::ReadWecc240(other));
  // No answer is scripted for this read: the second case has no interfaces that could be deleted.
  EXPECT_EQ(LoadNERCBook(other, book, port_), 2);
  ASSERT_EQ(other.InterfaceCount(), 2);
  for (int k = 0; k < 2; ++k) {
    const TInterface* a = ps_.GetInterfaceByIndex(k);
    const TInterface* b = other.GetInterfaceByIndex(k);
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetNumber(), b->GetNumber());
    ASSERT_EQ(b->ElementCount(), a->ElementCount());
    // The elements belong to different cases, so their pointers differ by nature; their
    // descriptions are compared instead.
    EXPECT_EQ(b->GetElement(0)->GetElement()->whoAmI(4, 0), a->GetElement(0)->GetElement()->whoAmI(4, 0));
  }
}

// What a progress window shows, step by step, while it is open.
struct TRecordedProgress {
  std::vector<std::string> Opened;  // caption | message | maximum
  std::vector<std::string> Messages;
  std::vector<int> Positions;
  // Windows alive at the moment: the constructor adds one and the destructor takes one away, so 0
  // after a command means its window is gone.
  int Open = 0;
};

// Writes to a record held by the test, because the window is destroyed before the test can look at
// it. The record must outlive the window.
class TRecordingProgressWindow : public IKyProgressWindow {
 public:
  explicit TRecordingProgressWindow(TRecordedProgress& record) : record_(record) { ++record_.Open; }
  ~TRecordingProgressWindow() override { --record_.Open; }
  void SetMessage(const WideString& text) override { record_.Messages.push_back(WideToUTF8(text)); }
  void SetPosition(int position, int) override { record_.Positions.push_back(position); }

 private:
  TRecordedProgress& record_;
};

// The book's commands show their progress in a window that is gone when they end: the read
// opens on a tenth and the reader moves it to the end; the write counts the interfaces.
TEST_F(InterfaceFileCommandsTest, TheBooksReadAndWriteShowTheirProgress) {
  TRecordedProgress record;
  // The lambda refers to the local record, so the hook may stay installed only as long as this
  // test runs; the previous one is kept to be put back at the end.
  const TKyProgressWindowHook previous = SetKyProgressWindowHook(
      [&record](const WideString& caption, const WideString& message, int maximum) -> std::unique_ptr<IKyProgressWindow> {
        record.Opened.push_back(WideToUTF8(caption) + " | " + WideToUTF8(message) + " | " + std::to_string(maximum));
        return std::make_unique<TRecordingProgressWindow>(record);
      });
  port_.script.push_back({"Delete them", 1});
  EXPECT_EQ(LoadNERCBook(ps_, BookCSV(), port_), 2);
  const std::vector<std::string> opened{"Opening NERC Flowgate Excel File | Opening the Excel File | 100"};
  // Comparing the whole list also shows that only one window was opened.
  EXPECT_EQ(record.Opened, opened);
  EXPECT_EQ(record.Messages, std::vector<std::string>{"Reading data into Korvanto"});
  ASSERT_GE(record.Positions.size(), 3U);
  EXPECT_EQ(record.Positions[0], 0);
  // A tenth of the maximum of 100.
  EXPECT_EQ(record.Positions[1], 10);
  // The position may stand still but must not go back.
  EXPECT_TRUE(std::is_sorted(record.Positions.begin(), record.Positions.end()));
  EXPECT_EQ(record.Positions.back(), 100);
  EXPECT_EQ(record.Open, 0);

  // Assigned in place, so the hook's reference stays valid while the lists and the count start
  // again.
  record = {};
  ASSERT_TRUE(SendNERCBook(ps_, Path("book.xlsx"), port_));
  // The maximum of 2 is the number of interfaces left: the Yes above removed the existing one and
  // the book added two.
  EXPECT_EQ(record.Opened, std::vector<std::string>{"Writing NERC Flowgate Excel File | Writing the Excel File | 2"});
  ASSERT_FALSE(record.Positions.empty());
  EXPECT_EQ(record.Positions.back(), 2);
  EXPECT_EQ(record.Open, 0);
  SetKyProgressWindowHook(previous);
}

// The result -1 stands for a cancelled dialog as well as for a failure; the presence of a message
// tells them apart.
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
    // Tells whether the delete question comes before the failure. A missing file and an .xls file
    // are refused without asking, while the bad row is found only after the question, so that case
    // needs a scripted answer.
    bool Asks;
  } cases[] = {{Path("missing.csv"), "was not found", false},
               {older, ".xlsx workbook", false},
               {bad, "bad.csv", true}};
  for (const auto& c : cases) {
    port_.messages.clear();
    // No is answered, so the count of 1 below shows that the failed read added nothing to the
    // interface that was kept.
    if (c.Asks) port_.script.push_back({"Delete them", 0});
    EXPECT_EQ(LoadNERCBook(ps_, c.File, port_), -1) << c.File;
    ASSERT_EQ(port_.messages.size(), 1U) << c.File;
    EXPECT_NE(port_.messages[0].find(c.Expect), std::string::npos) << port_.messages[0];
    EXPECT_EQ(ps_.InterfaceCount(), 1);
  }
}

// Every kind of element, weights and limits that no short decimal text holds, a name with a
// quote, and a nomogram whose segment interfaces stay out of the file.
TEST_F(InterfaceFileCommandsTest, OlderFormatRecordsReadBackExactlyWithMarkersUnlessInf) {
  TInterface* mixed = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 7, "Mixed"));
  mixed->SetLimit(1, 12.345678);
  mixed->SetLimit(2, 1.0 / 3.0);
  // Limit 8 is the last one a record can hold. As 3 to 7 are not set here, the file must still
  // keep their places for this value to return as limit 8.
  mixed->SetLimit(8, 1e-9);
  mixed->AddElement(KyIntElemBranch, Branch(5), nullptr, true, false, 0.1F);
  mixed->AddElement(KyIntElemArea, ps_.GetArea(1), ps_.GetArea(2), false, false, 0.5F);
  mixed->AddElement(KyIntElemZone, ps_.Zones()[0], nullptr, false, false, 1.0F);
  mixed->AddElement(KyIntElemGen, ps_.Gens()[0], nullptr, false, false, -1.0F / 3.0F);
  mixed->AddElement(KyIntElemLoad, FirstLoad(), nullptr, false, false, 2.5F);
  // An interface as an element of another: it has to be found again by name in the case that reads
  // the file.
  mixed->AddElement(KyIntElemInterface, existing_, nullptr, false, false, 1.0F);
  ps_.AddInterface(std::make_unique<TInterface>(&ps_, 8, "O'Brien path"))
      ->AddElement(KyIntElemBranchOpen, Branch(9), nullptr, false, true, 1.0F);
  test::AddSegmentedNomogram(ps_, ps_.FirstBranch());
  // Existing, Mixed and O'Brien path. The nomogram's segment interfaces come on top in the case's
  // count, which the next line makes sure of.
  const int plain = 3;
  ASSERT_GT(ps_.InterfaceCount(), plain);

  // A cancelled save returns 0, a cancelled load -1; neither leaves a message.
  EXPECT_EQ(SaveInterfacesOlderFormat(ps_, "", false, port_), 0) << "a cancelled file dialog";
  EXPECT_EQ(LoadInterfacesOlderFormat(ps_, "", port_), -1);
  EXPECT_TRUE(port_.messages.empty());

  // The file ending decides about the markers, and .inf counts in capitals too. ByName is paired
  // with both marker settings, so all four combinations are read back.
  const struct {
    const char* Name;
    bool ByName;
    bool Markers;
  } cases[] = {{"records.inf", false, false}, {"records.INF", true, false}, {"records.txt", true, true},
               {"records.aux", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Path(c.Name);
    test::TRecordingLog log;
    // The sink is a local of this pass, so the previous one is put back right after the save and
    // before log is destroyed.
    IKyLogSink* previous = SetKyLogSink(&log);
    EXPECT_EQ(SaveInterfacesOlderFormat(ps_, file, c.ByName, port_), plain);
    SetKyLogSink(previous);
    EXPECT_TRUE(log.Has("Saved interface records to file " + file + ".")) << log.lines.size();
    const std::string text = Text(file);
    for (const char* marker : {"<HEADER>", "</HEADER>", "<DATA>", "</DATA>"})
      EXPECT_EQ(text.find(marker) != std::string::npos, c.Markers) << marker << "\n" << text;
    // A single quote inside the name is written twice, since single quotes also enclose the name.
    EXPECT_NE(text.find("INTERFACE 8 'O''Brien path' 0 0"), std::string::npos) << text;

    // A fresh case holds none of the three names, so every record is added and none replaces an
    // interface.
    TPowerSystem other{"wecc"};
    ASSERT_TRUE(test::ReadWecc240(other));
    ASSERT_EQ(LoadInterfacesOlderFormat(other, file, port_), plain) << (port_.messages.empty() ? text : port_.messages[0]);
    ASSERT_EQ(other.InterfaceCount(), plain);
    for (const auto& i : ps_.Interfaces()) {
      // Segment interfaces are not in the file, so looking for them in the second case would fail.
      if (dynamic_cast<const TNomogramInterface*>(i.get())) continue;
      // Found by name, because the segment interfaces in the first case's list can shift the
      // indexes.
      const TInterface* read = other.FindInterfaceByName(i->GetName());
      ASSERT_NE(read, nullptr) << i->GetName();
      EXPECT_EQ(read->GetNumber(), i->GetNumber());
      EXPECT_EQ(read->Limits(), i->Limits()) << i->GetName();
      ASSERT_EQ(read->ElementCount(), i->ElementCount()) << i->GetName();
      for (int k = 0; k < i->ElementCount(); ++k) {
        const TInterfaceElement* a = i->GetElement(k);
        const TInterfaceElement* b = read->GetElement(k);
        SCOPED_TRACE(k);
        ASSERT_EQ(b->GetElementType(), a->GetElementType());
        // Compared with == and not within a tolerance: the text must carry enough digits to give
        // back the same float, even for 0.1 or -1/3.
        EXPECT_EQ(b->GetWeight(), a->GetWeight());
        EXPECT_EQ(b->GetMeasureFarEnd(), a->GetMeasureFarEnd());
        EXPECT_EQ(b->GetDirection(), a->GetDirection());
        if (a->GetElementType() == KyIntElemInterface)
          EXPECT_EQ(b->GetNestedInterface()->GetName(), a->GetNestedInterface()->GetName());
        else
          EXPECT_EQ(b->GetElement()->whoAmI(4, 0), a->GetElement()->whoAmI(4, 0));
        // A missing second group counts as an empty text, so one missing on one side only is a
        // difference, while missing on both sides is equal.
        EXPECT_EQ(b->GetOtherGroup() ? b->GetOtherGroup()->whoAmI(4, 0) : "",
                  a->GetOtherGroup() ? a->GetOtherGroup()->whoAmI(4, 0) : "");
      }
    }
  }
  EXPECT_TRUE(port_.messages.empty());
}

// A record of a name the case has is replaced, numbers taken or 0 give the largest + 1, an
// element the case lacks stays unlinked, and an element may name a later record.
TEST_F(InterfaceFileCommandsTest, OlderFormatRecordsReplaceRenumberAndLinkLater) {
  // The numbers follow from the order of the records. Fresh has 0 and gets 99 + 1 = 100. Later
  // asks for 99, which Existing still holds at that point, and gets 100 + 1 = 101. Only the third
  // record moves Existing to 5. Its lower-case end closes the record as well.
  const std::string file = Write("update.inf",
                                 "INTERFACE 0 'Fresh' 100\n"
                                 "  \"INTERFACE 'Later'\" 0.25\n"
                                 "END\n"
                                 "INTERFACE 99 'Later' 1\n"
                                 "  \"BRANCH 999991 999992 1\" NO\n"
                                 "END\n"
                                 "// a comment\n"
                                 "INTERFACE 5 'Existing' 2\n"
                                 "end\n");
  // Replaced interfaces are counted along with new ones: two added and one replaced give 3.
  EXPECT_EQ(LoadInterfacesOlderFormat(ps_, file, port_), 3) << (port_.messages.empty() ? "" : port_.messages[0]);
  const TInterface* fresh = ps_.FindInterfaceByName("Fresh");
  const TInterface* later = ps_.FindInterfaceByName("Later");
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(fresh->GetNumber(), 100);
  EXPECT_EQ(later->GetNumber(), 101);
  // The file's limit is divided by the system base and kept as a float; with a base of 100, for
  // example, 100 becomes 1.0.
  EXPECT_EQ(fresh->GetLimit(1), static_cast<float>(100.0 / GetSBase()));
  ASSERT_EQ(fresh->ElementCount(), 1);
  // Later comes after Fresh in the file, so this link can be made only once the later record is
  // known.
  EXPECT_EQ(fresh->GetElement(0)->GetNestedInterface(), later);
  EXPECT_EQ(fresh->GetElement(0)->GetWeight(), 0.25F);
  ASSERT_EQ(later->ElementCount(), 1);
  // No branch joins 999991 and 999992, yet the element is kept and the load does not fail.
  EXPECT_EQ(later->GetElement(0)->GetElementType(), KyIntElemUnlinked);
  // The interface object is kept and only its contents are replaced, so pointers to it stay valid.
  EXPECT_EQ(ps_.FindInterfaceByName("Existing"), existing_);
  EXPECT_EQ(existing_->GetNumber(), 5);
  // The record lists no elements, so the branch added in SetUp is gone.
  EXPECT_EQ(existing_->ElementCount(), 0);
  EXPECT_EQ(existing_->GetLimit(1), static_cast<float>(2.0 / GetSBase()));
}

// A load is all or nothing: one garbled record keeps the valid ones before it out of the case too.
TEST_F(InterfaceFileCommandsTest, OlderFormatRefusesGarbledRecordsNamingLineAndFieldAndChangesNothing) {
  // The name is taken from a real segment interface, for the case where a record would replace
  // one.
  const std::string segment =
      test::AddSegmentedNomogram(ps_, ps_.FirstBranch(), "Nomo")->SegmentInterfaces().at(0)->GetName();
  const std::string good = "INTERFACE 3 'Good' 10\n  \"BRANCH 1 2 1\"\nEND\n";
  const struct {
    std::string Text;
    // Counted from 1. For a record without END it is the line where the record begins: the file
    // that ends early has five lines, but 4 is reported.
    int Line;
    const char* Expect;
  } cases[] = {
      {"INTERFACE x7 'A' 1\nEND\n", 1, "number: \"x7\" is not a number"},
      {"INTERFACE 7.5 'A' 1\nEND\n", 1, "number: \"7.5\" is not a number"},
      {good + "INTERFACE 7 'A' 1 2x\nEND\n", 4, "limit B: \"2x\" is not a number"},
      {"INTERFACE 7 'A' 1e999\nEND\n", 1, "limit A"},
      {"INTERFACE 7 'A' nan\nEND\n", 1, "limit A"},
      {"INTERFACE 7 'A' 1 2 3 4 5 6 7 8 9\nEND\n", 1, "more than 8 limits"},
      {"INTERFACE 7 'A 1\nEND\n", 1, "not closed"},
      {"INTERFACE 7 '' 1\nEND\n", 1, "name is empty"},
      {"FLOWGATE 7 'A' 1\nEND\n", 1, "expected INTERFACE"},
      {"INTERFACE 7 'A'\n  \"BRANCH 1 2 1\" NO 0,5\nEND\n", 2, "weight: \"0,5\" is not a number"},
      {"INTERFACE 7 'A'\n  \"AREA 1 2\" x\nEND\n", 2, "weight: \"x\" is not a number"},
      {"INTERFACE 7 'A'\n  \"AREA 1 2\" inf\nEND\n", 2, "weight: \"inf\" is not a number"},
      {"INTERFACE 7 17\nEND\n", 1, "name in single quotes"},
      {"INTERFACE 7 'A'\n  \"BRANCH 1 2 1\" MAYBE\nEND\n", 2, "far end \"MAYBE\""},
      {"INTERFACE 7 'A'\n  \"BRANCH 1 2 1\" NO 1 2\nEND\n", 2, "more fields"},
      {"INTERFACE 7 'A'\n  BRANCH 1 2 1\nEND\n", 2, "in double quotes"},
      {"INTERFACE 7 'A'\n  \"BRANCH 1 2 1\nEND\n", 2, "double quote is not closed"},
      {"INTERFACE 7 'A'\n  \"WIRE 1 2\"\nEND\n", 2, "no element type"},
      {good + "INTERFACE 7 'A'\n  \"BRANCH 1 2 1\"\n", 4, "has no END"},
      {"INTERFACE 7 '" + segment + "' 1\nEND\n", 1, "belongs to a nomogram"},
  };
  // Taken after the nomogram was added, so its segment interfaces are included.
  const int before = ps_.InterfaceCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    port_.messages.clear();
    const std::string file = Write("bad.inf", c.Text);
    EXPECT_EQ(LoadInterfacesOlderFormat(ps_, file, port_), -1);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(file + ", line " + std::to_string(c.Line) + ": "), std::string::npos)
        << port_.messages[0];
    EXPECT_NE(port_.messages[0].find(c.Expect), std::string::npos) << port_.messages[0];
    EXPECT_EQ(ps_.InterfaceCount(), before);
    // Good stands before the error in two of the texts, so finding it would mean that records were
    // added before the whole file was checked.
    EXPECT_EQ(ps_.FindInterfaceByName("Good"), nullptr);
    // The existing interface still has the one branch from SetUp.
    EXPECT_EQ(existing_->ElementCount(), 1);
  }
  port_.messages.clear();
  // Path only makes up a name here; no file is written, so the load cannot open it.
  EXPECT_EQ(LoadInterfacesOlderFormat(ps_, Path("missing.inf"), port_), -1);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("missing.inf"), std::string::npos) << port_.messages[0];
}

}  // namespace
}  // namespace ky
