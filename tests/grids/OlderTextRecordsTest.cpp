// The older text records of display filters, bus substations and super areas written and
// read back, refusals of bad files, and the filter settings section of an auxiliary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/OlderTextRecords.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "support/TestTempPath.h"

namespace ky::case_grid_test {
namespace {

// Gives each test a directory of its own for the files it writes. It is created once the base case
// is set up and removed before that case is torn down.
class OlderTextRecordsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(dir_, ec);
    CaseGridTest::TearDown();
  }
  std::string File(const char* name) const { return (dir_ / name).string(); }
  // Returns the whole file in one string. A file that is missing or empty gives an empty string,
  // so a search in it fails and shows the problem.
  static std::string Read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // GoogleTest builds a new fixture object for each test, so this initializer runs again and tests
  // do not share files.
  std::filesystem::path dir_ = test::UniqueTempPath("older_text");
};

TEST_F(OlderTextRecordsTest, TheFilterSettingsSectionStartsWithItsBanner) {
  // One excluded area is needed for a NO to appear in the output.
  ps_->GetAreaByNumber(2)->SetFilterIncluded(false);
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WriteFilterSettingsSection(*ps_, out, error)) << error;
  const std::string rule = "//" + std::string(80, '-');
  const std::string text = out.str();
  // rfind with position 0 looks only at the start of the text, so this demands that the banner
  // comes first and not merely somewhere.
  EXPECT_EQ(text.rfind(rule + "\n// THE FOLLOWING SECTION AREA/ZONE/OWNER FILTER SETTINGS\n" + rule + "\nDATA (Area,", 0),
            0U)
      << text;
  const std::size_t area = text.find("DATA (Area, [AreaNum AreaName BGDisplayFilter]");
  // The search includes the closing brace and blank line of the section before, so it also checks
  // that the area section was ended properly.
  const std::size_t zone = text.find("}\n\nDATA (Zone, [ZoneNum ZoneName BGDisplayFilter]");
  EXPECT_NE(area, std::string::npos) << text;
  EXPECT_NE(zone, std::string::npos) << text;
  EXPECT_LT(area, zone);
  // The area's name is also 2. The search text leaves off the closing quote, so more characters
  // may follow NO.
  EXPECT_NE(text.find("2 \"2\" \"NO"), std::string::npos) << text;
}

TEST_F(OlderTextRecordsTest, EachKindWrittenAndReadBackGivesTheSameGroups) {
  // Display filters.
  ps_->GetAreaByNumber(2)->SetFilterIncluded(false);
  ps_->GetZoneByNumber(3)->SetFilterIncluded(false);
  std::string error;
  // The return value is the number of records written, areas and zones together. Reading the same
  // file back must give the same count.
  EXPECT_EQ(OpenTextFileForOutput(File("filters.txt"), *ps_, 0, KyAskOverwriteAppendCancel, KyOlderTextDisplayFilters,
                                  error),
            5)
      << error;
  EXPECT_NE(Read(File("filters.txt")).find("<HEADER>\nDISPLAY FILTERS\n</HEADER>\n<DATA>\nAREA '"), std::string::npos);
  // Everything is included again before the read, so the two exclusions checked afterwards can
  // only come from the file. Area 1 shows that the others are not excluded along with them.
  for (TArea* a : ps_->Areas()) a->SetFilterIncluded(true);
  for (TZone* z : ps_->Zones()) z->SetFilterIncluded(true);
  EXPECT_EQ(ReadOlderTextRecords(File("filters.txt"), *ps_, KyOlderTextDisplayFilters, error), 5) << error;
  EXPECT_FALSE(ps_->GetAreaByNumber(2)->GetFilterIncluded());
  EXPECT_TRUE(ps_->GetAreaByNumber(1)->GetFilterIncluded());
  EXPECT_FALSE(ps_->GetZoneByNumber(3)->GetFilterIncluded());

  // Super areas.
  TSuperArea* sa = ps_->AddSuperArea(new TSuperArea(ps_.get(), "West"));
  ASSERT_NE(sa, nullptr);
  sa->AddArea(ps_->GetAreaByNumber(1));
  sa->AddArea(ps_->GetAreaByNumber(2));
  EXPECT_EQ(OpenTextFileForOutput(File("sa.txt"), *ps_, 0, KyAskOverwriteAppendCancel, KyOlderTextSuperAreas, error), 1);
  // The original is not used after this point. The one checked below was made by the reader and is
  // found by its name.
  ps_->DeleteAllSuperAreas();
  EXPECT_EQ(ReadOlderTextRecords(File("sa.txt"), *ps_, KyOlderTextSuperAreas, error), 1) << error;
  int index = 0;
  TSuperArea* back = ps_->FindSuperAreaByName("West", index);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAreaCount(), 2);

  // Bus substation links.
  ps_->SetBusSubstationByNumber(Bus(1), 10, false, 0, "S10", "Ten");
  // Only buses 1 and 4 get a substation, hence the count of 2 below and the check that bus 2 still
  // has none.
  ps_->SetBusSubstationByNumber(Bus(4), 20, false, 0, "S20", "Twenty");
  EXPECT_EQ(OpenTextFileForOutput(File("subs.txt"), *ps_, 0, KyAskOverwriteAppendCancel, KyOlderTextBusSubstations,
                                  error),
            2);
  // Read into a fresh copy of the case.
  ps_ = std::make_unique<TOPFSystem>("Fresh");
  // The links refer to buses by number, so the new case must hold its buses before the file is
  // read. It has no substations of these names, so numbers, names and IDs must come from the file.
  ASSERT_TRUE(Load(kSmallCase));
  EXPECT_EQ(ReadOlderTextRecords(File("subs.txt"), *ps_, KyOlderTextBusSubstations, error), 2) << error;
  ASSERT_NE(Bus(1)->GetSubstation(), nullptr);
  EXPECT_EQ(Bus(1)->GetSubstation()->GetNumber(), 10);
  EXPECT_EQ(Bus(1)->GetSubstation()->GetName(), "Ten");
  EXPECT_EQ(Bus(4)->GetSubstation()->GetSubID(), "S20");
  EXPECT_EQ(Bus(2)->GetSubstation(), nullptr);
}

// Directions by number and by name, every kind of end, read back into a case without them and
// through the auxiliary file loader, which edits the directions of the same names.
TEST_F(OlderTextRecordsTest, DirectionRecordsWrittenByNumberOrByNameReadBackEqual) {
  TSuperArea* sa = ps_->AddSuperArea(new TSuperArea(ps_.get(), "Pool"));
  sa->AddArea(ps_->GetAreaByNumber(1));
  TInjectionGroup* ig = ps_->GetInjectionGroup(ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Units", ps_.get())));
  // The two ends of a direction. A null end stands for the slack, written as TO SLACK.
  struct TEnds {
    TKyObject* source;
    TKyObject* sink;
  };
  // Together the four pairs cover area, zone, bus, super area, injection group and slack. The
  // pointers stay usable throughout, because only the directions are freed between steps, not the
  // objects at their ends.
  const std::vector<TEnds> ends{{ps_->GetAreaByNumber(1), nullptr},
                                {ps_->GetZoneByNumber(3), ps_->GetAreaByNumber(2)},
                                {Bus(4), sa},
                                {ig, Bus(2)}};
  // One name contains quotes and others the word "to", so the reader must not take part of a name
  // for syntax.
  const char* names[] = {"North to Slack", "Zone 3 to South", "Bus four 'x'", "Units to Two"};
  // Rebuilds the same four directions from nothing. Index i gives number 7 * i, include for even i
  // and sense i % 3, so direction 2 has number 14, is included and has sense 2. The constructor
  // takes the sink before the source.
  auto make = [&] {
    ps_->FreeDirections();
    for (std::size_t i = 0; i < ends.size(); ++i) {
      TDirection* d = ps_->AddDirection(std::make_unique<TDirection>(names[i], ps_.get(), i % 2 == 0, ends[i].sink,
                                                                     ends[i].source, static_cast<int>(7 * i)));
      d->SetSense(static_cast<std::uint8_t>(i % 3));
    }
  };
  // Compares ends by pointer, so the reader must find the very objects of this case and not equal
  // copies. The ASSERT leaves only this lambda, not the test.
  auto same = [&] {
    ASSERT_EQ(ps_->DirectionCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const TDirection* d = ps_->GetDirection(i);
      EXPECT_EQ(d->GetName(), names[i]);
      EXPECT_EQ(d->GetNumber(), 7 * i);
      EXPECT_EQ(d->GetSource(), ends[static_cast<std::size_t>(i)].source);
      EXPECT_EQ(d->GetSink(), ends[static_cast<std::size_t>(i)].sink);
      EXPECT_EQ(d->GetInclude(), i % 2 == 0);
      EXPECT_EQ(d->GetSense(), i % 3);
    }
  };
  // The value goes straight to the writer: 0 identifies objects by number, 1 by name.
  for (const int by : {0, 1}) {
    SCOPED_TRACE(by == 0 ? "by number" : "by name");
    make();
    std::string error;
    const std::string file = File(by == 0 ? "dir0.txt" : "dir1.txt");
    EXPECT_EQ(OpenTextFileForOutput(file, *ps_, by, KyAskOverwriteAppendCancel, KyOlderTextDirections, error), 4) << error;
    EXPECT_NE(Read(file).find(by == 0 ? "<DATA>\nBY NUMBER\nDIRECTION   0  North to Slack\n  FROM AREA 1\n  TO SLACK\n1  FROM-TO\n"
                                      : "<DATA>\nBY NAME\nDIRECTION   0  North to Slack\n  FROM AREA '"),
              std::string::npos)
        << Read(file);
    // With no directions left, the four found by same() must all have been created from the file.
    ps_->FreeDirections();
    EXPECT_EQ(ReadOlderTextRecords(file, *ps_, KyOlderTextDirections, error), 4) << error;
    same();
    // Through the loader: the same names are edited, none added.
    ps_->GetDirection(0)->SetNumber(99);
    // Direction 0 now has number 99, so same() passes only if the loader put the number back to 0.
    // Its count of 4 shows that the existing directions were edited and not doubled.
    InstallOlderTextRecordReader();
    TKyGenericDataModel* model = ps_.get();
    EXPECT_TRUE(LoadAuxFile(file, model, KyOlderTextDirections, nullptr, error)) << error;
    same();
  }
}

// The groups of the case, each with its points in order: kind, device, factor, factor kind
// and fixed flag.
std::string GroupsText(const TPowerSystem& ps) {
  // Seventeen significant digits are enough to tell any two doubles apart, so equal texts mean
  // equal factors. Groups and points are listed in stored order, which makes a changed order show
  // up as well.
  std::ostringstream text;
  text.precision(17);
  for (const auto& group : ps.InjectionGroups()) {
    text << group->GetName() << ":";
    for (const auto& point : group->Points())
      text << " [" << int(point->GetType()) << " " << point->GetDevice()->GetDescription(0, true) << " "
           << point->GetFactor() << " " << int(point->GetKind()) << (point->GetFixed() ? " fixed" : " auto") << "]";
    text << "\n";
  }
  return text.str();
}

TEST_F(OlderTextRecordsTest, InjectionGroupsWrittenByNumberOrByNameReadBackEqual) {
  // "O'Neil" holds "Zeta", which the file writes after it; factors keep every digit.
  auto later = std::make_unique<TInjectionGroup>("Zeta", ps_.get());
  later->AddOrUpdatePoint(ps_->GetBusByNumber(2)->FindLoad("1"), KyPointLoad, false, KyPFLoadMW, 20);
  later->AddOrUpdatePoint(ps_->GetBusByNumber(3)->FindSwitchedShunt("1"), KyPointShunt, true, KyPFMaxShuntInc,
                          1.0 / 3.0);
  // A 69 kV bus: its name_kV text holds a blank before the voltage.
  later->AddOrUpdatePoint(ps_->GetBusByNumber(5)->FindLoad("1"), KyPointLoad, true, KyPFSpecified, 4);
  // Zeta has to be in the case before the next group is built, since a point holds a pointer to
  // its device.
  TInjectionGroup* nested = ps_->GetInjectionGroup(ps_->AddInjectionGroup(std::move(later)));
  auto first = std::make_unique<TInjectionGroup>("O'Neil", ps_.get());
  // 0.1 + 0.2 is not the double 0.3: with 17 digits it prints as 0.30000000000000004. A writer
  // that rounds would change the factor and fail the comparison.
  first->AddOrUpdatePoint(ps_->GetBusByNumber(1)->FindGen("1"), KyPointGen, true, KyPFSpecified, 0.1 + 0.2);
  first->AddOrUpdatePoint(nested, KyPointGroup, false, KyPFSpecified, 2);
  ps_->AddInjectionGroup(std::move(first));
  // A group without points still has to be written and read back, and it counts as the third
  // record.
  ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("Empty", ps_.get()));
  const std::string before = GroupsText(*ps_);
  // Makes sure the reference text really holds the group and its first point, so that two empty
  // texts cannot pass as equal.
  ASSERT_NE(before.find("O'Neil: [0"), std::string::npos) << before;

  // The second pass writes the groups that the first pass read in, not those built above, so a
  // loss in the first file would also show in the second.
  for (const int by : {0, 1}) {
    const std::string file = File(by == 0 ? "groups_by_number.txt" : "groups_by_name.txt");
    std::string error;
    ASSERT_EQ(OpenTextFileForOutput(file, *ps_, by, KyAskOverwriteAppendCancel, KyOlderTextInjectionGroups, error), 3)
        << error;
    const std::string text = Read(file);
    EXPECT_EQ(text.rfind("<HEADER>\nINJECTION GROUPS\n</HEADER>\n<DATA>\n", 0), 0U) << text;
    // A quote inside a quoted name is doubled.
    EXPECT_NE(text.find("INJECTIONGROUP 'O''Neil'\n"), std::string::npos) << text;
    // By number the bus is just 1; by name it is the name and voltage joined, One_138.00. The
    // generator's own ID follows in both forms.
    EXPECT_NE(text.find(by == 0 ? "  GEN 1 '1' " : "  GEN 'One_138.00' '1' "), std::string::npos) << text;
    // The nested group was added with false and a factor of 2, which the file shows as YES and 2.
    // Its own record comes later, so the reader has to resolve the name after it has seen all
    // groups.
    EXPECT_NE(text.find("  INJECTIONGROUP 'Zeta' 2 'SPECIFIED' YES\n"), std::string::npos) << text;

    // Into a case without groups: the same groups. The header names the kind, so a file
    // handed over as another kind still reads as groups.
    ps_->FreeInjectionGroups();
    InstallOlderTextRecordReader();
    TKyGenericDataModel* model = ps_.get();
    EXPECT_TRUE(LoadAuxFile(file, model, KyOlderTextDisplayFilters, nullptr, error)) << error;
    EXPECT_EQ(GroupsText(*ps_), before) << Read(file);

    // Into the case that has them: nothing doubles.
    EXPECT_EQ(ReadOlderTextRecords(file, *ps_, KyOlderTextInjectionGroups, error), 3) << error;
    // Points are updated in place: a second set of points or groups would make the text longer
    // than before.
    EXPECT_EQ(GroupsText(*ps_), before);
  }

  // A file without records reads none and leaves the case unmodified.
  std::ofstream(File("no_groups.txt")) << "<HEADER>\nINJECTION GROUPS\n</HEADER>\n<DATA>\n</DATA>\n";
  ps_->SetModified(false);
  std::string error;
  // 0 means the file was valid but held no records, as opposed to -1 for a file that is refused.
  EXPECT_EQ(ReadOlderTextRecords(File("no_groups.txt"), *ps_, KyOlderTextInjectionGroups, error), 0) << error;
  EXPECT_FALSE(ps_->GetModified());
}

TEST_F(OlderTextRecordsTest, ABadFileIsRefusedWithItsLineAndChangesNothing) {
  // A text to be refused, the kind it is read as, and a part of the message that must come back.
  struct TCase {
    int Kind;
    const char* Text;
    const char* Line;
  };
  const TCase cases[] = {
      {KyOlderTextDisplayFilters, "AREA '1' 0\nAREA 'Nowhere' 0\n", "line 2"},
      {KyOlderTextDisplayFilters, "AREA '1' 0\nZONE '1' maybe\n", "line 2"},
      {KyOlderTextBusSubstations, "NUMBER NUMBER\n    1  x 'A' 'B'\n", "line 2"},
      {KyOlderTextSuperAreas, "SUPERAREA 'S'  0   0     0\n  CONTAINS\n  AREA '1'\n", "no END"},
      {KyOlderTextSuperAreas, "SUPERAREA 'S'  0   0     0\nSUPERAREA 'T'  0   0     0\n  CONTAINS\n  END\n", "line 2"},
      {KyOlderTextDirections, "BY NUMBER\nDIRECTION   1  X\n  FROM AREA 9\n  TO SLACK\n1  BOTH\n", "line 3"},
      {KyOlderTextDirections, "BY NUMBER\nDIRECTION   1  X\n  FROM AREA 1\n  TO SLACK\n1  SIDEWAYS\n", "line 5"},
      {KyOlderTextDirections, "BY NUMBER\nDIRECTION   1  X\n  FROM AREA 1\n", "not complete"},
      {KyOlderTextDirections, "BY SIZE\n", "line 1"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  GEN 1 '9' 1 'SPECIFIED' NO\n  END\n", "line 2"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  GEN 1 '1' 1,5 'SPECIFIED' NO\n  END\n", "line 2"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  LOAD 2 '1' 1 'MAX LOAD' NO\n  END\n", "line 2"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  INJECTIONGROUP 'H' 1 'SPECIFIED' NO\n  END\n",
       "line 2"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  INJECTIONGROUP 'g' 1 'SPECIFIED' NO\n  END\n",
       "line 2"},
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  SHUNT 3 '1' 1 'SPECIFIED' NO\n", "no END"},
      {KyOlderTextInjectionGroups, "GEN 1 '1' 1 'SPECIFIED' NO\n", "line 1"},
      // A garbled number is refused naming its field.
      {KyOlderTextInjectionGroups, "INJECTIONGROUP 'G'\n  GEN 1 '1' 1x 'SPECIFIED' NO\n  END\n",
       "line 2: INJECTIONGROUP point record, factor: \"1x\" is not a number"},
      {KyOlderTextDirections, "BY NUMBER\nDIRECTION   1x  X\n  FROM AREA 1\n  TO SLACK\n1  BOTH\n",
       "line 2: DIRECTION record, number: \"1x\" is not a number"},
      {KyOlderTextDirections, "BY NUMBER\nDIRECTION   1  X\n  FROM AREA 1\n  TO BUS 2.5\n1  BOTH\n",
       "line 4: DIRECTION record, sink number: \"2.5\" is not a number"},
      {KyOlderTextBusSubstations, "NUMBER NUMBER\n    1  x 'A' 'B'\n",
       "line 2: bus substation record, substation number: \"x\" is not a number"},
      {KyOlderTextBusSubstations, "NUMBER NUMBER\n    1  10 'A' 'B'\n   4y  20 'C' 'D'\n",
       "line 3: bus substation record, bus number: \"4y\" is not a number"},
  };
  for (const TCase& c : cases) {
    {
      // The stream lives in its own block, so the text is flushed and the file closed before it is
      // read. Opening it again replaces the text of the previous case.
      std::ofstream out(File("bad.txt"));
      out << c.Text;
    }
    // Remembers the filter of the first area, which a partly applied display filter file could
    // have switched off.
    const bool shown = ps_->Areas().front()->GetFilterIncluded();
    std::string error;
    EXPECT_EQ(ReadOlderTextRecords(File("bad.txt"), *ps_, c.Kind, error), -1) << c.Text;
    EXPECT_NE(error.find(c.Line), std::string::npos) << error;
    EXPECT_EQ(ps_->Areas().front()->GetFilterIncluded(), shown);
    // The case starts with no super areas, directions, groups or link for bus 1. As it is shared
    // by all entries, something left behind by one would also fail the entries after it.
    EXPECT_EQ(ps_->SuperAreaCount(), 0);
    EXPECT_EQ(ps_->DirectionCount(), 0);
    EXPECT_EQ(ps_->InjectionGroupCount(), 0);
    EXPECT_EQ(Bus(1)->GetSubstation(), nullptr);
  }
}

}  // namespace
}  // namespace ky::case_grid_test
