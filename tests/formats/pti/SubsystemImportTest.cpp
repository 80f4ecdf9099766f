// PTI subsystem files made into injection groups: the selection lines (OR), JOIN blocks
// (AND), participation values shared among a bus's units or loads, the equivalent load
// "99", the errors that skip a subsystem or end the reading, names, and damaged files.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "ui/MessageSink.h"

namespace ky {
namespace subsystem_import_test {

// Areas 1 to 3: bus 1 (138 kV, a unit of 100 MVA and a load of 10 MW), 2 (345 kV, a load of
// 20 MW), 30 (138 kV, a unit and a load of 5 MW) in area 1; 3 (138 kV, a unit of 50 MVA)
// and 10 (138 kV, two units) in area 2; 20 (138 kV, nothing) in area 3.
const char* const kCase = R"(0, 100.00
TITLE
TITLE
1,'ONE', 138.0,3, 0.0, 0.0, 1, 1,1.0, 0.0, 1
2,'TWO', 345.0,1, 0.0, 0.0, 1, 1,1.0, 0.0, 1
3,'THREE', 138.0,2, 0.0, 0.0, 2, 1,1.0, 0.0, 1
10,'TEN', 138.0,2, 0.0, 0.0, 2, 1,1.0, 0.0, 1
20,'TWENTY', 138.0,1, 0.0, 0.0, 3, 1,1.0, 0.0, 1
30,'THIRTY', 138.0,2, 0.0, 0.0, 1, 1,1.0, 0.0, 1
0 / END OF BUS DATA, BEGIN LOAD DATA
1,'1',1,1,1,10.0,0.0
2,'1',1,1,1,20.0,0.0
30,'1',1,1,1,5.0,0.0
0 / END OF LOAD DATA, BEGIN GENERATOR DATA
1,'1',50.0,0.0,100.0,-100.0,1.0,0,100.0
3,'1',20.0,0.0,100.0,-100.0,1.0,0,50.0
10,'1',20.0,0.0,100.0,-100.0,1.0,0,60.0
10,'2',20.0,0.0,100.0,-100.0,1.0,0,70.0
30,'1',20.0,0.0,100.0,-100.0,1.0,0,80.0
0 / END OF GENERATOR DATA, BEGIN BRANCH DATA
1,2,'1',0.0,0.1,0.0
2,3,'1',0.0,0.1,0.0
3,10,'1',0.0,0.1,0.0
10,20,'1',0.0,0.1,0.0
20,30,'1',0.0,0.1,0.0
0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA
0 / END OF TRANSFORMER DATA, BEGIN AREA DATA
1,1,0.0,10.0,'A1'
2,3,0.0,10.0,'A2'
3,0,0.0,10.0,'A3'
0 / END OF AREA DATA
0
0
0
0
0
0
0
0
0
0
)";

class SubsystemImportTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(kCase, "case.raw"));
    TRawReadOptions options;
    options.Revision = 30;
    options.Log = &log_;
    options.LoadTransactionOption = 2;
    TRawReadResult result;
    ASSERT_TRUE(ReadPTIRawFile(lines, ps_, options, result)) << result.ErrorText;
  }
  void TearDown() override {
    SetSubsystemOptionsQuestion(nullptr);
    test::RawCaseFixture::TearDown();
  }
  void Import(const std::string& text) {
    TFileStringList lines;
    ASSERT_TRUE(lines.LoadFromText(text, "case.sub"));
    std::string error;
    ASSERT_TRUE(ImportPTISubsystemFile(lines, ps_, error, &log_)) << error;
  }
  // The group's points as "G bus id" / "L bus id" with their factors.
  std::map<std::string, double> Points(const std::string& name) const {
    std::map<std::string, double> points;
    const TInjectionGroup* group = ps_.FindInjectionGroupByName(name);
    if (!group) return {{"no group", 0}};
    for (const auto& p : group->Points()) {
      std::string key;
      if (const auto* gen = dynamic_cast<const TGen*>(p->GetDevice()))
        key = "G " + std::to_string(gen->GetBus()->GetBusNum()) + " " + std::string(TrimBlankView(gen->GetID()));
      else if (const auto* load = dynamic_cast<const TBusLoad*>(p->GetDevice()))
        key = "L " + std::to_string(load->GetBus()->GetBusNum()) + " " + std::string(TrimBlankView(load->GetID()));
      points[key] = p->GetFactor();
    }
    return points;
  }

  TOPFSystem ps_{"RAW"};
};

// The same points with factors equal to 1e-4.
void ExpectPoints(const std::map<std::string, double>& actual, const std::map<std::string, double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [key, factor] : expected) {
    ASSERT_EQ(actual.count(key), 1U) << key;
    EXPECT_NEAR(actual.at(key), factor, 1e-4) << key;
  }
}

struct TCase {
  const char* Name;
  const char* File;
  const char* Group;
  std::map<std::string, double> Points;
};

// The selections: a group of the units of areas 1 and 2 (factor the MVA base) and the loads
// of their buses without units (factor the MW); a JOIN block (area 1 and 100 to 200 kV) OR a
// bus; participation shared among a bus's units; a subsystem without any selection.
TEST_F(SubsystemImportTest, SelectionsMakeTheirGroups) {
  const std::vector<TCase> cases = {
      {"areas", "SUBSYSTEM North\nAREA 1\nAREA 2\nEND\nEND\n", "North",
       {{"G 1 1", 100}, {"L 2 1", 20}, {"G 3 1", 50}, {"G 10 1", 60}, {"G 10 2", 70}, {"G 30 1", 80}}},
      {"join", "SUBSYSTEM 'J K'\nJOIN\nAREA 1\nKVRANGE 100 200\nEND\nBUS 3\nEND\n", "J K",
       {{"G 1 1", 100}, {"G 3 1", 50}, {"G 30 1", 80}}},
      {"zones and buses", "SYSTEM Z\nZONE 1\nBUSES 3 10\nEND\n", "Z",
       {{"G 1 1", 100}, {"L 2 1", 20}, {"G 3 1", 50}, {"G 10 1", 60}, {"G 10 2", 70}, {"G 30 1", 80}}},
      {"participation", "SUBSYSTEM P\nPARTICIPATE\nBUS 10 50\nBUS 2 7\nEND\nEND\n", "P",
       {{"G 10 1", 25}, {"G 10 2", 25}, {"L 2 1", 7}}},
      {"participation within a selection", "SUBSYSTEM Q\nAREA 2\nPARTICIPATE\nBUS 2 7\nBUS 3 9\nEND\nEND\n", "Q",
       {{"G 3 1", 9}}},
      {"nothing selected", "SUBSYSTEM E\nEND\n", "E", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Import(c.File);
    ExpectPoints(Points(c.Group), c.Points);
  }
  EXPECT_EQ(log_.Count("Bus 2 is not in the subsystem the other lines define"), 1);
}

// At a bus with both load and generation the question decides (once per subsystem unless
// the same options hold for all); a bus with neither gets the equivalent load "99" that
// takes the whole value when asked for.
TEST_F(SubsystemImportTest, TheOptionsDecideAtBusesWithBothOrNeither) {
  std::vector<std::string> asked;
  SetSubsystemOptionsQuestion([&](const std::string& name, TSubsystemImportOptions& o) {
    asked.push_back(name);
    o.AssignToGeneration = false;
    o.AddEquivalentLoad = true;
  });
  Import("SUBSYSTEM A\nPARTICIPATE\nBUS 1 40\nBUS 20 12\nEND\nEND\nSUBSYSTEM B\nAREA 1\nEND\n");
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "B"}));
  ExpectPoints(Points("A"), {{"L 1 1", 40}, {"L 20 99", 12}});
  const TBusLoad* equivalent = ps_.GetBusByNumber(20)->FindLoad("99");
  ASSERT_NE(equivalent, nullptr);
  EXPECT_EQ(equivalent->GetLoadStatus(), 1);
  EXPECT_EQ(equivalent->GetSMW(), 0);
  ExpectPoints(Points("B"), {{"L 1 1", 10}, {"L 2 1", 20}, {"L 30 1", 5}});
  // Participation values are specified, load points without them follow the load's MW; all
  // are fixed.
  for (const auto& [group, kind] : {std::pair{"A", KyPFSpecified}, std::pair{"B", KyPFLoadMW}})
    for (const auto& point : ps_.FindInjectionGroupByName(group)->Points()) {
      EXPECT_EQ(point->GetKind(), kind) << group;
      EXPECT_TRUE(point->GetFixed()) << group;
    }
  // The same options for all: asked once.
  asked.clear();
  SetSubsystemOptionsQuestion([&](const std::string& name, TSubsystemImportOptions& o) {
    asked.push_back(name);
    o.SameForAll = true;
  });
  Import("SUBSYSTEM C\nAREA 1\nEND\nSUBSYSTEM D\nAREA 1\nEND\n");
  EXPECT_EQ(asked, (std::vector<std::string>{"C"}));
}

// In automation mode no question is asked: the defaults apply (generation; no equivalent
// load).
TEST_F(SubsystemImportTest, InAutomationModeTheDefaultsApply) {
  bool asked = false;
  SetSubsystemOptionsQuestion([&](const std::string&, TSubsystemImportOptions&) { asked = true; });
  RemotixServerMode = true;
  Import("SUBSYSTEM A\nPARTICIPATE\nBUS 1 40\nBUS 20 12\nEND\nEND\n");
  RemotixServerMode = false;
  EXPECT_FALSE(asked);
  ExpectPoints(Points("A"), {{"G 1 1", 40}});
  EXPECT_EQ(ps_.GetBusByNumber(20)->FindLoad("99"), nullptr);
}

// Lines that skip their subsystem (logged with its name), lines that are only ignored, and
// blocks that end the reading.
TEST_F(SubsystemImportTest, ErrorsSkipTheSubsystemOrEndTheReading) {
  Import("SUBSYSTEM Bad\nAREAS 5 3\nEND\nSUBSYSTEM Good\nBUS 999\nAREA 2\nFOO 1\nEND\n");
  EXPECT_EQ(Points("Bad"), (std::map<std::string, double>{{"no group", 0}}));
  EXPECT_EQ(log_.Count("Error reading subsystem >>Bad<<: For AREAS 5 3, 3 is less than 5; the subsystem is skipped."), 1);
  EXPECT_EQ(log_.Count(">>Good<<: Bus 999 is not in the case; the line is ignored."), 1);
  EXPECT_EQ(log_.Count(">>Good<<: FOO is not a keyword of subsystem files"), 1);
  EXPECT_EQ(Points("Good").size(), 3U);
  // A file that ends inside a block, and a JOIN inside a JOIN: no group, "missing END".
  Import("SUBSYSTEM Open\nAREA 1\n");
  Import("SUBSYSTEM Nested\nJOIN\nJOIN\nEND\nEND\nEND\nSUBSYSTEM After\nAREA 1\nEND\n");
  EXPECT_EQ(ps_.FindInjectionGroupByName("Open"), nullptr);
  EXPECT_EQ(ps_.FindInjectionGroupByName("Nested"), nullptr);
  EXPECT_EQ(ps_.FindInjectionGroupByName("After"), nullptr);
  EXPECT_EQ(log_.Count("An END line is missing"), 2);
  // A top-level END ends the reading.
  Import("END\nSUBSYSTEM Late\nEND\n");
  EXPECT_EQ(ps_.FindInjectionGroupByName("Late"), nullptr);
}

// A name given twice refills its group; UNNAMED1 and a missing name take the next free
// UNNAMED number.
TEST_F(SubsystemImportTest, NamesRefillOrTakeTheNextFreeNumber) {
  Import("SUBSYSTEM North\nAREA 1\nEND\nSUBSYSTEM North\nAREA 2\nEND\n");
  EXPECT_EQ(Points("North").count("G 3 1"), 1U);
  EXPECT_EQ(Points("North").count("G 1 1"), 0U);
  Import("SUBSYSTEM\nAREA 1\nEND\nSUBSYSTEM unnamed1\nAREA 2\nEND\nSUBSYSTEM\nAREA 3\nEND\n");
  EXPECT_NE(ps_.FindInjectionGroupByName("UNNAMED1"), nullptr);
  EXPECT_NE(ps_.FindInjectionGroupByName("UNNAMED2"), nullptr);
  EXPECT_NE(ps_.FindInjectionGroupByName("UNNAMED3"), nullptr);
}

// Damaged copies (fixed seed) never crash and make groups only from whole subsystems.
TEST_F(SubsystemImportTest, DamagedFilesNeverCrash) {
  const std::string good =
      "SUBSYSTEM North\nAREA 1\nJOIN\nAREA 2\nKVRANGE 100 200\nEND\nEND\nSUBSYSTEM 'P Q'\nPARTICIPATE\nBUS 10 50\n"
      "BUS 'TEN     138.0' 5\nEND\nEND\nEND\n";
  std::mt19937 random(51);
  const std::string noise = "0123456789 '/\nAEJNDUSBPRTKV";
  for (int copy = 0; copy < 400; ++copy) {
    std::string text = good;
    for (int e = 0; e < 1 + static_cast<int>(random() % 4); ++e) {
      const std::size_t at = random() % text.size();
      if (random() % 2)
        text.erase(at, 1 + random() % 10);
      else
        text.insert(at, 1, noise[random() % noise.size()]);
      if (text.empty()) text = "\n";
    }
    Import(text);
  }
  SUCCEED();
}

}  // namespace subsystem_import_test
}  // namespace ky
