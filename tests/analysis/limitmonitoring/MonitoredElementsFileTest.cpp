// The monitored elements file: it makes exactly the elements it names monitored, refuses
// garbled lines with one counted log line per kind, leaves the case alone when it cannot be
// read, and a file listing a state's monitored elements gives that state back as the
// settings file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "analysis/contingency/LimitMonitoringAux.h"
#include "analysis/limitmonitoring/MonitoredElementsFile.h"
#include "case/FastMonitoring.h"
#include "grids/CaseGridTestSupport.h"
#include "network/branches/TRLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Subsystem.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/BasicObj.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace monitored_elements_file_test {

using namespace case_grid_test;

class MonitoredElementsFileTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "North South"));
    ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 2, "East"));
    ASSERT_EQ(ps_->Interfaces().size(), 2U);
  }

  std::string File(const char* name, const std::string& text) const {
    const std::string file = (ky::test::TestFolder() / name).string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // Every bus, branch and interface with its signed limit group, by identifier.
  std::map<std::string, int> Groups() const {
    std::map<std::string, int> groups;
    for (TBus* bus : ps_->Buses()) groups.emplace(bus->GetIdentifierText(), bus->GetLimitGroup());
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) groups.emplace(b->GetIdentifierText(), b->GetLimitGroup());
    for (const auto& i : ps_->Interfaces()) groups.emplace(i->GetIdentifierText(), i->GetLimitGroup());
    for (const auto& n : ps_->Nomograms()) groups.emplace(n->GetIdentifierText(), n->GetLimitGroup());
    return groups;
  }

  // The identifiers of the monitored elements.
  std::vector<std::string> Monitored() const {
    std::vector<std::string> names;
    for (const auto& [name, group] : Groups())
      if (group > 0) names.push_back(name);
    return names;
  }

  std::string LogText() const {
    std::string text;
    for (const std::string& line : log_.lines) text += line + "\n";
    return text;
  }

  TInterface& Interface(const std::string& name) const {
    for (const auto& i : ps_->Interfaces())
      if (i->GetName() == name) return *i;
    throw std::invalid_argument(name);
  }

  test::TProgramCaptions captions_;
};

TEST_F(MonitoredElementsFileTest, TheFileMakesExactlyTheNamedElementsMonitored) {
  ps_->FastMonitoring().ClearMonitorFlags();
  ASSERT_TRUE(Monitored().empty());
  ASSERT_TRUE(Bus(4)->SetLimitGroup(0));
  Interface("East").SetLimitGroup(0);
  const std::map<std::string, int> before = Groups();
  // Types in any case, quoted or bare key values, names for numbers, repeats, blanks and
  // comments.
  const std::string file = File("named.mon",
                                "// summer peak\r\n\r\n  Bus 3\nBRANCH 1 2 '1'\nbranch 3 4 \"1\"\nBus 'Four'\n"
                                "Interface 'North South'\nBus 3\n   // end\n");
  const TMonitoredElementsResult result = LoadMonitoredElementsFile(file, *ps_, true);
  EXPECT_TRUE(result.Read);
  EXPECT_EQ(result.Elements, 5);
  EXPECT_EQ(result.Refused, 0);
  EXPECT_EQ(Monitored(), (std::vector<std::string>{"Branch '1' '2' '1'", "Branch '3' '4' '1'", "Bus '3'", "Bus '4'",
                                                   "Interface 'North South'"}))
      << LogText();
  // The groups keep their numbers; one without a group gets the first.
  for (const auto& [name, group] : Groups())
    EXPECT_EQ(std::abs(group), before.at(name) == 0 && group != 0 ? 1 : std::abs(before.at(name))) << name;
  EXPECT_TRUE(answers_.boxes.empty());

  // Without overwrite the elements monitored before stay monitored.
  const std::string more = File("more.mon", "Bus 5\n");
  EXPECT_TRUE(LoadMonitoredElementsFile(more, *ps_).Read);
  EXPECT_EQ(Monitored().size(), 6U);
}

TEST_F(MonitoredElementsFileTest, GarbledLinesAreRefusedOneCountedLogLinePerKind) {
  ps_->FastMonitoring().ClearMonitorFlags();
  const std::string file = File("garbled.mon", "Bus 1\n" + std::string(5000, 'x') + "\nBus 'Two\nGen 1 '1'\n"
                                                "Bus 99\nBus 77\nArea 1\nLimitSet 'Default'\nBranch 1 2 '1'\n");
  const TMonitoredElementsResult result = LoadMonitoredElementsFile(file, *ps_, true);
  EXPECT_TRUE(result.Read);
  EXPECT_EQ(result.Elements, 2);
  EXPECT_EQ(result.Refused, 7);
  EXPECT_EQ(Monitored(), (std::vector<std::string>{"Branch '1' '2' '1'", "Bus '1'"}));
  const std::string log = LogText();
  // A kind refused once is told in full, naming the file; one refused more often is one
  // line with its count and lines, below the line naming the file.
  for (const std::string& expected : std::vector<std::string>
       {file + ", line 2 is longer than 4096 characters\n", file + ", line 3: \"Bus 'Two\" is no object identifier\n",
        "3 monitored elements file lines that name no bus, branch, interface or nomogram: line 4 (Gen), line 7 "
        "(Area), "
        "line 8 (LimitSet)\n",
        "2 monitored elements file lines that name no element of the case: line 5 (Bus 99), line 6 (Bus 77)\n",
        "7 lines refused"})
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  EXPECT_NE(log.find("Reading monitored elements file " + file), std::string::npos) << log;
  EXPECT_EQ(log_.lines.size(), 6U) << log;
}

// A SUBSYSTEM line monitors the buses of the injection group's set (its areas within their
// voltage ranges and its listed buses) and every branch at them; an unknown set is refused.
TEST_F(MonitoredElementsFileTest, ASubsystemLineMonitorsTheBusesOfTheSetAndTheirBranches) {
  ps_->FastMonitoring().ClearMonitorFlags();
  auto owned = std::make_unique<TInjectionGroup>("North Sources", ps_.get());
  TInjectionGroup* group = owned.get();
  ps_->AddInjectionGroup(std::move(owned));
  TArea* area = Bus(1)->GetArea();
  ASSERT_NE(area, nullptr);
  auto set = std::make_unique<TSubsystem>(ps_.get(), group, "North Sources", 1);
  set->AddElement(KySubsystemArea, area->GetNumber(), 0, 100000);
  set->AddElement(KySubsystemBus, 4, 0, 100000);
  group->SetElementSet(std::move(set));
  // What the set covers, found here from the case itself.
  std::vector<std::string> expected;
  const auto inSet = [&](const TBus* bus) { return bus->GetArea() == area || bus == Bus(4); };
  for (TBus* bus : ps_->Buses())
    if (inSet(bus)) expected.push_back(bus->GetIdentifierText());
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
    if (inSet(b->GetFromBus()) || inSet(b->GetToBus())) expected.push_back(b->GetIdentifierText());
  std::sort(expected.begin(), expected.end());
  ASSERT_LT(expected.size(), Groups().size());

  const std::string file = File("sets.mon", "subsystem 'north sources'\nSYSTEM Elsewhere\nSUBSYSTEM\n");
  const TMonitoredElementsResult result = LoadMonitoredElementsFile(file, *ps_, true);
  EXPECT_TRUE(result.Read);
  EXPECT_EQ(result.Subsystems, 1);
  EXPECT_EQ(result.Refused, 2);
  EXPECT_EQ(Monitored(), expected) << LogText();
  EXPECT_NE(LogText().find("line 2: \"Elsewhere\" names no subsystem of the case"), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("line 3: \"SUBSYSTEM\" is no object identifier"), std::string::npos) << LogText();
}

TEST_F(MonitoredElementsFileTest, AFileThatCannotBeReadChangesNothing) {
  const std::string folder = (ky::test::TestFolder() / "mon_folder").string();
  std::filesystem::create_directories(folder);
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {folder + "/missing.mon", "The file you specified ("},
      {folder, "is a folder"},
      {File("binary.mon", std::string(4096, '\0')), "binary.mon"},
      {File("other.mon", "DATA (Bus, [BusNum])\n{\n1\n}\n"), "no line names a bus, branch, interface or nomogram"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::map<std::string, int> before = Groups();
    answers_.boxes.clear();
    EXPECT_FALSE(LoadMonitoredElementsFile(c.file, *ps_, true).Read);
    EXPECT_EQ(Groups(), before);
    ASSERT_EQ(answers_.boxes.size(), 1U);
    EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find(c.message), std::string::npos)
        << WideToUTF8(answers_.boxes[0].Text);
  }
}

TEST_F(MonitoredElementsFileTest, TheSettingsFileAndTheListOfMonitoredElementsGiveTheStateBack) {
  TLimitSet* summer = ps_->AddDefaultLimitSet("Summer");
  const auto group = static_cast<std::int16_t>(summer->GetNumber());
  ps_->FastMonitoring().ClearMonitorFlags();
  ASSERT_TRUE(Bus(2)->SetLimitGroup(group));
  ASSERT_TRUE(Bus(5)->SetLimitGroup(1));
  ps_->FirstBranch()->NextBranch()->SetLimitGroup(group);
  Interface("East").SetLimitGroup(1);
  const std::map<std::string, int> state = Groups();

  std::string error;
  const std::string settings = File("state.aux", "");
  ASSERT_TRUE(WriteLimitMonitoringSettingsFile(*ps_, settings, KyKeyIdentifierPrimary, error)) << error;
  std::string list = "// the monitored elements of the state\n";
  for (const std::string& name : Monitored()) list += name + "\n";
  const std::string mon = File("state.mon", list);

  const auto monitorEverything = [this] {
    for (TBus* bus : ps_->Buses())
      ASSERT_TRUE(bus->SetLimitGroup(static_cast<std::int16_t>(std::abs(bus->GetLimitGroup()))));
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      b->SetLimitGroup(static_cast<std::int16_t>(std::abs(b->GetLimitGroup())));
    for (const auto& i : ps_->Interfaces()) i->SetLimitGroup(static_cast<std::int16_t>(std::abs(i->GetLimitGroup())));
  };
  monitorEverything();
  ASSERT_NE(Groups(), state);
  TKyGenericDataModel* model = ps_.get();
  ASSERT_TRUE(LoadAuxFile(settings, model, KyAuxFileKindAux, nullptr, error)) << error;
  EXPECT_EQ(Groups(), state);

  monitorEverything();
  ASSERT_TRUE(LoadMonitoredElementsFile(mon, *ps_, true).Read) << LogText();
  EXPECT_EQ(Groups(), state);
}

// The case's monitoring saved as a monitored elements file reads back the same, nomograms
// included: every element the file names (a nomogram once, not its segments) is monitored
// again with its own group, every other one is not, after the monitoring was scrambled. A
// file that cannot be written answers the reason and leaves the old file as it was.
TEST_F(MonitoredElementsFileTest, ASavedFileReadsBackTheSameMonitoringNomogramsIncluded) {
  TLimitSet* summer = ps_->AddDefaultLimitSet("Summer");
  const auto group = static_cast<std::int16_t>(summer->GetNumber());
  for (const char* name : {"Tie West", "Tie East"}) {
    TNomogram* n = ps_->AddNomogram(std::make_unique<TNomogram>(name, ps_.get()));
    n->InterfaceA().AddElement(KyIntElemBranch, ps_->FirstBranch(), nullptr, false, true, 1.0F);
    n->InterfaceB().AddElement(KyIntElemBranch, ps_->FirstBranch()->NextBranch(), nullptr, false, true, 1.0F);
    for (const auto& [a, b] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.5}, std::pair{1.5, 0.0}}) n->AddBreakPoint(a, b);
    n->BuildSegmentInterfaces();
  }
  ASSERT_EQ(ps_->Interfaces().size(), 6U);
  ps_->FastMonitoring().ClearMonitorFlags();
  ASSERT_TRUE(Bus(2)->SetLimitGroup(group));
  ASSERT_TRUE(Bus(5)->SetLimitGroup(1));
  ps_->FirstBranch()->NextBranch()->SetLimitGroup(group);
  Interface("North South").SetLimitGroup(1);
  ASSERT_TRUE(ps_->FindNomogramByName("Tie West")->SetLimitGroup(group));
  ASSERT_TRUE(ps_->FindNomogramByName("Tie East")->SetLimitGroup(-1));
  const std::map<std::string, int> state = Groups();

  const std::string file = test::UniqueTempPath("saved.mon").string();
  std::string error;
  ASSERT_EQ(SaveMonitoredElementsFile(file, *ps_, error), 5) << error;
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("//")) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Bus '2'", "Bus '5'", ps_->FirstBranch()->NextBranch()->GetIdentifierText(),
                                             "Interface 'North South'", "Nomogram 'Tie West'"}));

  // Everything that has a group monitored, the nomogram named in the file not; then the
  // file read over that.
  const auto monitored = [](std::int16_t g) { return static_cast<std::int16_t>(std::abs(g)); };
  for (TBus* bus : ps_->Buses()) bus->SetLimitGroup(monitored(bus->GetLimitGroup()));
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) b->SetLimitGroup(monitored(b->GetLimitGroup()));
  for (const auto& n : ps_->Nomograms()) n->SetLimitGroup(monitored(n->GetLimitGroup()));
  for (const auto& i : ps_->Interfaces()) i->SetLimitGroup(monitored(i->GetLimitGroup()));
  ps_->FindNomogramByName("Tie West")->SetLimitGroup(static_cast<std::int16_t>(-group));
  ASSERT_NE(Groups(), state);
  const TMonitoredElementsResult read = LoadMonitoredElementsFile(file, *ps_, true);
  ASSERT_TRUE(read.Read) << LogText();
  EXPECT_EQ(read.Elements, 5);
  EXPECT_EQ(read.Refused, 0);
  EXPECT_EQ(Groups(), state);
  // The monitored nomogram's segments follow it.
  for (TNomogramInterface* segment : ps_->FindNomogramByName("Tie West")->SegmentInterfaces())
    EXPECT_EQ(segment->GetLimitGroup(), group);

  // Not written: the reason, and the file as it was.
  const std::string before = [&] {
    std::ifstream again(file);
    return std::string(std::istreambuf_iterator<char>(again), {});
  }();
  EXPECT_EQ(SaveMonitoredElementsFile((std::filesystem::path(file) / "inside").string(), *ps_, error), -1);
  EXPECT_FALSE(error.empty());
  std::ifstream again(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
}

}  // namespace monitored_elements_file_test
}  // namespace ky
