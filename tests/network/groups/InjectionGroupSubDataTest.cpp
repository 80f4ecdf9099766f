// The "PartPoint" SUBDATA block of injection groups: rows by key style, the reader's line
// rule, unlinked points and their texts, linking them again later, and points by key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace injection_group_subdata_test {

// The key style of written files and the agreement to write unlinked points, for its
// lifetime.
class TWriteSettings {
 public:
  // The initialisers read the old settings before the body changes them. In the other order the
  // destructor would restore the new values.
  TWriteSettings(int style, bool unlinked)
      : style_(KeyIdentifierChoice.load()), unlinked_(SaveUnlinkedPartPointsInAux()) {
    KeyIdentifierChoice = style;
    SetSaveUnlinkedPartPointsInAux(unlinked);
  }
  // Nested objects unwind correctly because locals are destroyed in reverse order: the later one
  // puts back what the earlier one had set, and the earlier one then puts back the values from
  // before both.
  ~TWriteSettings() {
    KeyIdentifierChoice = style_;
    SetSaveUnlinkedPartPointsInAux(unlinked_);
  }
  // A copy would restore the settings a second time, at the end of its own lifetime, so copying is
  // ruled out.
  TWriteSettings(const TWriteSettings&) = delete;
  TWriteSettings& operator=(const TWriteSettings&) = delete;

 private:
  int style_;
  bool unlinked_;
};

class InjectionGroupSubDataTest : public test::GroupCaseTest {
 protected:
  // Reads the lines (the closing line added) into the group's block.
  bool Read(TInjectionGroup& group, std::vector<std::string> lines, char delimiter = ' ') {
    // The lines are taken by value, so the closing line is added to a copy and the caller's list
    // stays as it was. What the reader reports gathers in log_, which is not cleared between
    // calls.
    lines.push_back("</SUBDATA>");
    TSubDataLineList source(lines);
    return group.ReadSubData(TPartPoint::StaticClass(), source, delimiter, &log_);
  }
  // The block's value lines (without the opening and closing lines), trimmed.
  static std::vector<std::string> Rows(const TInjectionGroup& group, char delimiter) {
    // The 3 is the indent that the opening and closing lines are checked for. The block must not
    // be empty, since front() and back() need a line.
    std::vector<std::string> lines = group.WriteSubData(TPartPoint::StaticClass(), delimiter, 3);
    EXPECT_EQ(lines.front(), "   <SUBDATA PartPoint>");
    EXPECT_EQ(lines.back(), "   </SUBDATA>");
    std::vector<std::string> rows;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) rows.push_back(TrimCopy(lines[i]));
    return rows;
  }

  test::TRecordingLog log_;
};

TEST_F(InjectionGroupSubDataTest, BlocksReadBackInEveryKeyStyleAndDelimiter) {
  TGen* gen = Gen(1, "1", 0.5F);
  TBusLoad* load = Load(2, "1", 0.5F, 0.1F);
  TSwitchedSHunt* shunt = Shunt(3, "1", 0.2F);
  // The comma and the quotes in the name make both delimiters depend on correct quoting: the name
  // also contains a space, so it would fall apart under either one.
  TInjectionGroup* inner = Group("Inner, \"quoted\"");
  TInjectionGroup* top = Group("Top");
  Point(top, gen, KyPointGen, 2.5);
  Point(top, load, KyPointLoad, 3);
  // This point's kind is not KyPFSpecified, so its factor of 0 is left out of the comparison below
  // and only type, kind and fixed flag have to survive.
  top->AddOrUpdatePoint(shunt, KyPointShunt, false, KyPFMaxShuntMvar, 0);
  Point(top, inner, KyPointGroup, 4);
  // The generator has a label of its own, while the load can only be named through its bus's label
  // and its ID. Label style therefore has to write both forms.
  ps_.LabelManager()->AddLabel("GenLabel", gen, true);
  ps_.LabelManager()->AddLabel("Bus2Label", Bus(2), true);
  for (const int style : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary, KyKeyIdentifierLabel}) {
    for (const char delimiter : {' ', ','}) {
      SCOPED_TRACE(std::to_string(style) + delimiter);
      std::vector<std::string> rows;
      {
        // The inner block ends the settings before the rows are read, so the reader works under
        // the former key style and has to cope with the rows as they are.
        const TWriteSettings settings(style, false);
        rows = Rows(*top, delimiter);
      }
      ASSERT_EQ(rows.size(), 4u);
      TInjectionGroup* copy = Group("Copy");
      ASSERT_TRUE(Read(*copy, rows, delimiter));
      EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
      ASSERT_EQ(copy->PointCount(), 4);
      for (int i = 0; i < 4; ++i) {
        // Labelled devices come after the others in label style.
        const TPartPoint* back = copy->Point(i);
        // The original is looked up by device and not by index, because label style changes the
        // order of the rows.
        const int from = top->FindPointIndex(back->GetDevice());
        ASSERT_GE(from, 0) << i;
        const TPartPoint* original = top->Point(from);
        EXPECT_EQ(back->GetType(), original->GetType()) << i;
        EXPECT_EQ(back->GetKind(), original->GetKind()) << i;
        EXPECT_EQ(back->GetFixed(), original->GetFixed()) << i;
        if (original->GetKind() == KyPFSpecified) {
          EXPECT_EQ(back->GetFactor(), original->GetFactor()) << i;
        }
      }
      int index = 0;
      ps_.DeleteInjectionGroup(copy, index);
    }
  }
  // The rows' forms: a group point carries an empty quoted bus number and the group's name
  // as its ID; a labelled generator in label style its label and no ID.
  const TWriteSettings primary(KyKeyIdentifierPrimary, false);
  const std::vector<std::string> rows = Rows(*top, ' ');
  EXPECT_EQ(rows[3].rfind("\"INJECTIONGROUP\"", 0), 0u) << rows[3];
  // Quotes inside a quoted text are doubled, so the name ending in "quoted" closes with three
  // quotes in a row.
  EXPECT_NE(rows[3].find("\"\" \"Inner, \"\"quoted\"\"\""), std::string::npos) << rows[3];
  const TWriteSettings labels(KyKeyIdentifierLabel, false);
  const std::vector<std::string> labelled = Rows(*top, ',');
  // The shunt and the nested group have no label and take rows 0 and 1. The labelled generator and
  // the load on the labelled bus follow as rows 2 and 3.
  EXPECT_EQ(labelled[2].rfind("\"GEN\",\"GenLabel\",", 0), 0u) << labelled[2];
  EXPECT_EQ(labelled[3].rfind("\"LOAD\",\"Bus2Label\",\"1 \",", 0), 0u) << labelled[3];
}

TEST_F(InjectionGroupSubDataTest, AMissingDeviceLeavesAnUnlinkedPointWithItsTexts) {
  TBus* alpha = test::AddTestBus(ps_, 101, test::TTestBus().Named("Alpha"));
  alpha->SetNomVolt(138);
  // Bus 101 has a generator with ID 2, but the first line asks for ID 1. That covers a bus that is
  // found with a device that is not.
  Gen(101, "2", 0.5F);
  TInjectionGroup* group = Group("G");
  Point(group, Gen(2, "1", 0.5F), KyPointGen, 1);
  struct Row {
    const char* line;
    std::uint8_t type;
    // The texts are bus number, bus name, name with nominal voltage, and ID. With bus 101 found
    // they come from the bus. For an unknown bus the key from the line stands in for both names,
    // and the number is 0 if the key is not numeric. A group has only its name, as text 4.
    const char* texts[4];  // texts 1 to 4
  };
  const Row rows[] = {
      {"GEN 101 1 2 SPECIFIED NO", KyPointUnlinkedGen, {"  101", "Alpha", "Alpha_138.00", "1"}},
      {"LOAD 77 4 1 SPECIFIED NO", KyPointUnlinkedLoad, {"   77", "77", "77", "4"}},
      {"SHUNT NoBus 1 1 SPECIFIED NO", KyPointUnlinkedShunt, {"    0", "NOBUS", "NOBUS", "1"}},
      {"INJECTIONGROUP \"\" Later 1 SPECIFIED NO", KyPointUnlinkedGroup, {"", "", "", "LATER"}},
  };
  std::vector<std::string> lines;
  for (const Row& row : rows) lines.push_back(row.line);
  ASSERT_TRUE(Read(*group, lines));
  // The block replaced the former point.
  ASSERT_EQ(group->PointCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const TPartPoint* point = group->Point(i);
    EXPECT_EQ(point->GetType(), rows[i].type) << i;
    EXPECT_EQ(point->GetText(0), rows[i].line) << i;
    // Both sides are trimmed and put in upper case, so neither padding nor letter case decides the
    // result.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(UpperTrim(point->GetText(k + 1)), UpperTrim(rows[i].texts[k])) << i << k;
    EXPECT_DOUBLE_EQ(point->GetFactor(), i == 0 ? 2 : 1) << i;
  }
  // A line whose device is missing still gives a point and a successful read, but each one is also
  // reported.
  EXPECT_EQ(log_.lines.size(), 4u);
  // The case's list of group problems names each point that names nothing.
  std::vector<std::string> problems;
  ps_.LogInjectionGroupProblems(problems);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[1], "Injection group \"G\": the participation point LOAD 77 4 1 SPECIFIED NO names nothing the case holds.");
}

TEST_F(InjectionGroupSubDataTest, BadLinesAreReportedAndSkipped) {
  TInjectionGroup* group = Group("G");
  Gen(1, "1", 0.5F);
  // The three bad lines have an unknown type, too few values, and an unlinked type that a line may
  // not name itself. None of them ends the read, so the good line after them still gives a point.
  ASSERT_TRUE(Read(*group, {"BRANCH 1 1 1 SPECIFIED NO", "GEN 1", "\"GEN UNLINKED\" 1 1 1 SPECIFIED NO",
                            "GEN 1 1 1 SPECIFIED NO"}));
  EXPECT_EQ(group->PointCount(), 1);
  EXPECT_EQ(log_.lines.size(), 3u);
  // The end of the input inside the block, and another class.
  std::vector<std::string> open{"GEN 1 1 1 SPECIFIED NO"};
  // This source has no closing line, so the input runs out inside the block and the read fails.
  TSubDataLineList source(open);
  EXPECT_FALSE(group->ReadSubData(TPartPoint::StaticClass(), source, ' ', nullptr));
  EXPECT_FALSE(group->ReadSubData(TGen::StaticClass(), source, ' ', nullptr));
  EXPECT_TRUE(group->WriteSubData(TGen::StaticClass(), ' ', 0).empty());
}

TEST_F(InjectionGroupSubDataTest, UnlinkedPointsLinkWhenTheirDeviceComesInEitherDelimiter) {
  TInjectionGroup* group = Group("G");
  // The spaces after the commas are not part of the values. Bus 1 has no generator 7 yet, so the
  // points of both groups start out unlinked.
  ASSERT_TRUE(Read(*group, {"\"GEN\", 1, \"7\", 2.5, \"SPECIFIED\", \"NO\""}, ','));
  ASSERT_TRUE(Read(*Group("H"), {"GEN 1 7 1.5 SPECIFIED NO"}, ' '));
  TInjectionGroup* h = ps_.FindInjectionGroupByName("H");
  ASSERT_EQ(group->Point(0)->GetType(), KyPointUnlinkedGen);
  // Another device class as the new object links nothing.
  TBusLoad* load = Load(1, "7", 0.1F, 0);
  // The load has the same bus and ID as the missing generator, so only the device class keeps the
  // point from linking to it.
  group->RelinkUnlinkedPoints(load);
  EXPECT_EQ(group->Point(0)->GetType(), KyPointUnlinkedGen);
  TGen* gen = Gen(1, "7", 0.5F);
  EXPECT_FALSE(ps_.RelinkUnlinkedPartPoints(gen));
  for (TInjectionGroup* g : {group, h}) {
    const TPartPoint* point = g->Point(0);
    EXPECT_EQ(point->GetType(), KyPointGen) << g->GetName();
    EXPECT_EQ(point->GetDevice(), gen) << g->GetName();
    EXPECT_EQ(point->GetText(0).empty(), false);  // the texts stay
  }
  EXPECT_DOUBLE_EQ(group->Point(0)->GetFactor(), 2.5);
  // The generator holds one reference for each point linked to it, here one from each group.
  EXPECT_EQ(gen->PartPointReferences().size(), 2u);
}

TEST_F(InjectionGroupSubDataTest, PointsByKeyAndDevicesByKey) {
  TGen* gen = Gen(2, "1", 0.5F);
  TInjectionGroup* inner = Group("Inner");
  TInjectionGroup* group = Group("G");
  Point(group, gen, KyPointGen, 1);
  Point(group, inner, KyPointGroup, 1);
  ASSERT_TRUE(Read(*Group("U"), {"LOAD 3 L 1 SPECIFIED NO"}));
  const TInjectionGroup* u = ps_.FindInjectionGroupByName("U");
  struct Row {
    const TInjectionGroup* group;
    std::uint8_t type;
    int bus;
    const char* key;
    int expected;  // point index, -1 for none
  };
  // The rows show that the key is trimmed (" 1 ") and compared without letter case ("inner", "l"),
  // that the type must match, and that an unlinked point is found by the bus and ID from its line.
  for (const Row& r : {Row{group, KyPointGen, 2, " 1 ", 0}, Row{group, KyPointGen, 3, "1", -1},
                       Row{group, KyPointGroup, 0, "inner", 1}, Row{group, KyPointLoad, 2, "1", -1},
                       Row{u, KyPointUnlinkedLoad, 3, "l", 0}}) {
    const TPartPoint* found = r.group->FindPointByKey(r.type, r.bus, r.key);
    EXPECT_EQ(found, r.expected < 0 ? nullptr : r.group->Point(r.expected)) << r.key;
  }
  // A device by a bus label, and only the candidate when one is given.
  ps_.LabelManager()->AddLabel("Two", Bus(2), true);
  // The label names only the bus, and the ID then picks the generator on it.
  TPointResolution r = group->ResolvePointDevice(KyPointGen, "Two", nullptr, "1");
  EXPECT_EQ(r.Device, gen);
  EXPECT_FALSE(r.Unlinked);
  // Generator 1 at bus 2 exists, but the load given as candidate is the only device considered. It
  // is of the wrong class, so the result is unlinked.
  r = group->ResolvePointDevice(KyPointGen, "2", Load(2, "1", 0.1F, 0), "1");
  EXPECT_TRUE(r.Unlinked);
  EXPECT_EQ(r.Type, KyPointUnlinkedGen);
  // For a group the bus key is empty and the ID is the group's name. A failed search also gives a
  // message for the caller to report.
  r = group->ResolvePointDevice(KyPointGroup, "", nullptr, "nobody");
  EXPECT_EQ(r.Type, KyPointUnlinkedGroup);
  EXPECT_FALSE(r.Message.empty());
}

}  // namespace injection_group_subdata_test
}  // namespace ky
