// The case's object registry, authority levels and the look-up and creation of its
// elements, groups and tables from records of key values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "case/TransientModelClasses.h"
#include "case/TopologyGroups.h"
#include "network/groups/TieLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/KyLabels.h"
#include "objects/ModeFlags.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace power_system_objects_test {

// Answers the questions in order (No when it runs out) and counts them.
class TAnsweringSink : public test::TBoxOnlySink {
 public:
  // The text is stored before the answer is looked up, so a question beyond the scripted answers
  // is still counted in texts. With answers {KyResultYes}, the first call returns Yes and moves
  // next to 1, and a second call returns No.
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    texts.push_back(request.Text);
    if (next >= answers.size()) return KyResultNo;
    return answers[next++];
  }

  std::vector<int> answers;
  // Index into answers that runs on between questions. It has to go back to 0 whenever answers is
  // replaced: left at 1, a new list of one answer would count as used up and every question would
  // get No.
  std::size_t next = 0;
  std::vector<WideString> texts;
};

// A record whose values are the key values in order, then the extra key values, then the
// required values.
struct TRecord {
  // Holds no values itself, only positions into Values, so the two must be built together and kept
  // in step.
  TKyKeyLayout Keys;
  std::vector<std::string> Values;
};

// Numbers the columns of the three groups in one run. Keys {"1", "2"} with extra {"A"} give key
// positions 0 and 1 and extra position 2; a required value after them would be at 3.
TRecord MakeRecord(const TKyObjectClass& cls, std::uint8_t kind, std::vector<std::string> keys,
                   std::vector<std::string> extra = {}, std::vector<std::string> required = {}) {
  TRecord r;
  r.Keys.Class = &cls;
  r.Keys.LookupKind = kind;
  r.Keys.KeyCount = static_cast<int>(keys.size());
  // Shared by the three loops below and never reset, which is what makes the groups follow each
  // other without a gap or an overlap.
  int position = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) r.Keys.KeyPositions[k] = position++;
  for (std::size_t k = 0; k < extra.size(); ++k) r.Keys.ExtraKeyPositions.push_back(position++);
  for (std::size_t k = 0; k < required.size(); ++k) r.Keys.RequiredPositions.push_back(position++);
  // The loops above need the sizes of keys, so the move comes last. The values have to be appended
  // in the order in which the positions were given out: keys, extra, required.
  r.Values = std::move(keys);
  r.Values.insert(r.Values.end(), extra.begin(), extra.end());
  r.Values.insert(r.Values.end(), required.begin(), required.end());
  return r;
}

// The test framework builds a new fixture for each test, so every test has its own empty case. The
// message sink, run mode and sub-mode live outside the case and would leak from test to test,
// hence the resets before and after.
class PowerSystemObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a sink there is nobody to answer a question. Tests that need answers put their own
    // sink in, and WithoutAUserAskingTakesTheAutomationDefault depends on there being none.
    previousSink_ = SetKyMessageSink(nullptr);
    SetRunMode(false);
    SetAppSubMode(0);
  }
  // Also runs when an ASSERT_ has left the test early, so a test may switch to run mode or another
  // sub-mode without switching back itself.
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    SetRunMode(false);
    SetAppSubMode(0);
  }

  // The result of one request together with what it hands back through its reference arguments.
  // Mode goes in as the mode asked for and comes out as the mode to use for the next record.
  struct TAnswer {
    TKyObject* Object = nullptr;
    bool Created = false;
    std::string Error;
    std::uint8_t Mode = 0;
  };

  // The mode is taken by value and only the copy in the answer is changed, so successive calls
  // don't influence each other. A test of how a mode carries over from record to record has to
  // call FindOrCreateObject with its own variable.
  TAnswer Ask(const TRecord& r, std::uint8_t mode) {
    TAnswer a;
    a.Mode = mode;
    a.Object = ps_.FindOrCreateObject(r.Keys, r.Values, a.Error, a.Created, a.Mode);
    return a;
  }
  // Accepts an object that was already there as well as a new one, as Created is not looked at. A
  // failure is reported with the type and the error text, but the test goes on and gets null.
  TKyObject* Make(const TRecord& r) {
    const TAnswer a = Ask(r, KyCreateWithoutAsking);
    EXPECT_NE(a.Object, nullptr) << r.Keys.Class->objectName() << ": " << a.Error;
    return a.Object;
  }

  // Buses 1 "North" 138 kV and 2 "South" 69 kV with a generator, a load, a switched shunt
  // and a branch; areas 1 and 2, a substation, a super area, an owner, a correction table
  // and a study transaction. All made through records.
  void BuildCase() {
    const std::uint8_t P = KyLookupPrimaryKey;
    // The buses come first because the records of the generator, load, shunt and branch name them
    // by number and are refused when the bus is missing.
    auto* north = static_cast<TBus*>(Make(MakeRecord(TBus::StaticClass(), P, {"1"})));
    auto* south = static_cast<TBus*>(Make(MakeRecord(TBus::StaticClass(), P, {"2"})));
    // Names are set afterwards, since a record with a primary key gives only the number. The
    // secondary keys used in the tests, such as "North_138", are made of this name and the nominal
    // voltage.
    north->SetName("North");
    south->SetName("South");
    // North keeps the 138 kV every bus made by number gets; South is set apart, so that its
    // secondary key is "South_69".
    south->SetNomVolt(69.0F);
    Make(MakeRecord(TGen::StaticClass(), P, {"1", "1"}));
    Make(MakeRecord(TBusLoad::StaticClass(), P, {"2", "1"}));
    Make(MakeRecord(TSwitchedSHunt::StaticClass(), P, {"2", "1"}));
    Make(MakeRecord(TTRLine::StaticClass(), P, {"1", "2", "1"}));
    // Only area 2 is asked for. Area 1 is already there by now, through the buses, and the tests
    // count two areas in all.
    Make(MakeRecord(TArea::StaticClass(), P, {"2"}));
    Make(MakeRecord(TSubstation::StaticClass(), P, {"5"}));
    Make(MakeRecord(TSuperArea::StaticClass(), P, {"SA"}));
    Make(MakeRecord(TOwnerObject::StaticClass(), P, {"7"}));
    Make(MakeRecord(TXFCorrection::StaticClass(), P, {"3"}));
    // Both areas must exist before this line, as a transaction to an unknown area is refused. The
    // letter is an extra key, so it stands at position 2, after the two area numbers.
    Make(MakeRecord(TStudyTrans::StaticClass(), P, {"1", "2"}, {"A"}));
    Make(MakeRecord(TBusHub::StaticClass(), P, {"4"}));
    // Gives bus 1 a third way to be found, used by the label look-ups and by the participation
    // point that names its bus by label.
    ps_.LabelManager()->AddLabel("TopBus", north, true);
  }

  // Taken before and after a series of requests to show that none of them added anything.
  // Correction tables and study transactions are not in the sum, so a stray one of those has to be
  // caught by other checks.
  int CountAll() const {
    return ps_.BusCount() + ps_.GenCount() + ps_.CountLoads() + ps_.CountSwitchedShunts() +
           ps_.BranchCount() + ps_.AreaCount() + ps_.ZoneCount() + ps_.SubstationCount() +
           ps_.SuperAreaCount() + ps_.Owners().Count() + ps_.BusHubs().Count();
  }

  TOPFSystem ps_{"Objects"};
  // The sink that was in place before the test, kept only to be put back; the fixture doesn't own
  // it.
  IKyMessageSink* previousSink_ = nullptr;
};

// ---- Look-up by primary, secondary and label keys ----

TEST_F(PowerSystemObjectsTest, EveryTypeIsFoundByItsKeysWithoutCreating) {
  BuildCase();
  const std::uint8_t P = KyLookupPrimaryKey;
  const std::uint8_t S = KyLookupSecondaryKey;
  const std::uint8_t L = KyLookupLabel;
  TBus* north = ps_.GetBusByNumber(1);
  TBus* south = ps_.GetBusByNumber(2);
  TTRLine* branch = north->FindBranch(south, "1");
  // Only fills the index argument of the substation and super area look-ups; no row uses its
  // value.
  int index = 0;
  // Expected is worked out through the case's direct getters while the table is built, so it
  // doesn't depend on the record look-up under test.
  struct Row {
    TRecord Record;
    TKyObject* Expected;
  };
  // Besides plain keys, the rows fix the tolerated forms: blanks around a number or ID, a list of
  // labels whose first one is unknown, an area's secondary key given as a number, and a table name
  // in another letter case ("new table" for "New Table").
  const Row rows[] = {
      {MakeRecord(TBus::StaticClass(), P, {" 1 "}), north},
      {MakeRecord(TBus::StaticClass(), S, {"North_138"}), north},
      {MakeRecord(TBus::StaticClass(), L, {"TopBus"}), north},
      {MakeRecord(TBus::StaticClass(), L, {"Nobody, TopBus"}), north},
      {MakeRecord(TGen::StaticClass(), P, {"1", " 1 "}), ps_.GetGenByBusAndID(1, "1")},
      {MakeRecord(TGen::StaticClass(), S, {"North_138", "1"}), ps_.GetGenByBusAndID(1, "1")},
      {MakeRecord(TBusLoad::StaticClass(), P, {"2", "1"}), south->FindLoad("1")},
      {MakeRecord(TBusLoad::StaticClass(), S, {"South_69", "1"}), south->FindLoad("1")},
      {MakeRecord(TSwitchedSHunt::StaticClass(), P, {"2", "1"}), south->SwitchedShunts().front()},
      {MakeRecord(TSwitchedSHunt::StaticClass(), S, {"South_69", "1"}),
       south->SwitchedShunts().front()},
      {MakeRecord(TTRLine::StaticClass(), P, {"1", "2", "1"}), branch},
      {MakeRecord(TTRLine::StaticClass(), S, {"North_138", "South_69", "1"}), branch},
      {MakeRecord(TArea::StaticClass(), P, {"2"}), ps_.GetAreaByNumber(2)},
      {MakeRecord(TArea::StaticClass(), S, {"2"}), ps_.GetAreaByNumber(2)},
      {MakeRecord(TZone::StaticClass(), P, {"1"}), ps_.GetZoneByNumber(1)},
      {MakeRecord(TSubstation::StaticClass(), P, {"5"}), ps_.GetSubstationByNumber(5, index)},
      {MakeRecord(TSubstation::StaticClass(), S, {" 5 "}), ps_.GetSubstationByNumber(5, index)},
      {MakeRecord(TSuperArea::StaticClass(), P, {"SA"}), ps_.FindSuperAreaByName("SA", index)},
      {MakeRecord(TOwnerObject::StaticClass(), S, {"7"}), ps_.GetOwnerByNumber(7)},
      {MakeRecord(TXFCorrection::StaticClass(), P, {"3"}), ps_.XFCorrections().FindByNumber(3)},
      {MakeRecord(TXFCorrection::StaticClass(), S, {"new table"}),
       ps_.XFCorrections().FindByNumber(3)},
      {MakeRecord(TStudyTrans::StaticClass(), P, {"1", "2"}, {"A"}),
       ps_.FindStudyTransactionByNumbers(1, 2, "A")},
      {MakeRecord(TBusHub::StaticClass(), P, {"4"}), ps_.BusHubs().FindByNumber(4)},
  };
  const int before = CountAll();
  for (const Row& row : rows) {
    // Without this, a getter that finds nothing would make a failed look-up pass as null equal to
    // null.
    ASSERT_NE(row.Expected, nullptr) << row.Record.Keys.Class->objectName();
    // An existing object has to win even when creation is allowed. The look-up-only mode comes
    // first, so that it can't succeed on something the creating mode has just made.
    for (std::uint8_t mode : {KyCreateNever, KyCreateWithoutAsking}) {
      const TAnswer a = Ask(row.Record, mode);
      EXPECT_EQ(a.Object, row.Expected) << row.Record.Keys.Class->objectName() << " "
                                        << row.Record.Values[0] << " mode " << int(mode);
      EXPECT_FALSE(a.Created);
      EXPECT_TRUE(a.Error.empty()) << a.Error;
    }
  }
  // Comparing pointers wouldn't show an extra object made on the side; the count does.
  EXPECT_EQ(CountAll(), before);
}

TEST_F(PowerSystemObjectsTest, UnknownKeysFindNothingAndLabelsNeverCreate) {
  BuildCase();
  const int before = CountAll();
  const std::uint8_t P = KyLookupPrimaryKey;
  // Each key misses by a single part where it can: North exists but at 138 kV and not 345, bus 1
  // has generator "1" but not "9", and the branch has circuit "1" but not "2". Zero stands for no
  // owner and no hub.
  const TRecord rows[] = {
      MakeRecord(TBus::StaticClass(), KyLookupLabel, {"Unknown"}),
      MakeRecord(TBus::StaticClass(), KyLookupSecondaryKey, {"North_345"}),
      MakeRecord(TGen::StaticClass(), P, {"1", "9"}),
      MakeRecord(TTRLine::StaticClass(), P, {"1", "2", "2"}),
      MakeRecord(TArea::StaticClass(), P, {"9"}),
      MakeRecord(TXFCorrection::StaticClass(), KyLookupSecondaryKey, {"Other"}),
      MakeRecord(TOwnerObject::StaticClass(), P, {"0"}),
      MakeRecord(TBusHub::StaticClass(), P, {"0"}),
  };
  for (const TRecord& r : rows) {
    const TAnswer a = Ask(r, KyCreateNever);
    EXPECT_EQ(a.Object, nullptr) << r.Keys.Class->objectName() << " " << r.Values[0];
    // Not finding something is a normal outcome of a look-up and leaves the error text empty;
    // callers must test the object, not the text.
    EXPECT_TRUE(a.Error.empty());
  }
  EXPECT_EQ(CountAll(), before);
}

// Time-step schedules by name in any case and suffix (an empty one matches any), made when
// missing; subscriptions by their exact name.
TEST_F(PowerSystemObjectsTest, SchedulesAndSubscriptionsAreFoundByTheirKeysOrMade) {
  const std::uint8_t P = KyLookupPrimaryKey;
  // The first schedule, which the rows below are compared with. Its second key is the suffix.
  auto* day = Make(MakeRecord(TTSSchedule::StaticClass(), P, {"Day", "Num.NPER.N4"}));
  ASSERT_NE(day, nullptr);
  struct TRow {
    const char* Name;
    const char* Suffix;
    bool Same;
  };
  // The first two rows reach the existing schedule, one through the empty suffix and one through
  // blanks and letter case. The third has the right name but suffix N5 instead of N4, so it makes
  // a second schedule.
  const TRow rows[] = {{"DAY", "", true}, {" day ", "Num.NPER.N4", true}, {"Day", "Num.NPER.N5", false}};
  for (const TRow& r : rows) {
    const TAnswer a = Ask(MakeRecord(TTSSchedule::StaticClass(), P, {r.Name, r.Suffix}), KyCreateWithoutAsking);
    EXPECT_EQ(a.Object == day, r.Same) << r.Name << " " << r.Suffix;
    // A row that doesn't match must still give an object, namely a new one; the comparison above
    // alone would also accept null.
    EXPECT_NE(a.Object, nullptr);
  }
  // "Day" with N4 and "Day" with N5. A third one would mean that a matching row had made a copy.
  EXPECT_EQ(ps_.TimeSchedules().Count(), 2);
  auto* ss = Make(MakeRecord(TSchedSubscription::StaticClass(), P, {"ss1"}));
  EXPECT_EQ(Ask(MakeRecord(TSchedSubscription::StaticClass(), P, {"ss1"}), KyCreateNever).Object, ss);
  // Unlike schedule names, "SS1" and "ss1" are different subscriptions.
  EXPECT_EQ(Ask(MakeRecord(TSchedSubscription::StaticClass(), P, {"SS1"}), KyCreateNever).Object, nullptr);
}

// ---- Creation and its defaults ----

TEST_F(PowerSystemObjectsTest, NewObjectsGetTheDefaultsOfTheirType) {
  BuildCase();
  // The number 77 leaves a gap after buses 1 and 2, which matters for the number given to the
  // named bus further down.
  const TAnswer bus = Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"77"}),
                          KyCreateWithoutAsking);
  ASSERT_NE(bus.Object, nullptr);
  EXPECT_TRUE(bus.Created);
  const auto* b77 = static_cast<const TBus*>(bus.Object);
  EXPECT_EQ(b77->GetBusNum(), 77);
  EXPECT_EQ(b77->GetName(), "newbus");
  EXPECT_FLOAT_EQ(b77->GetNomVolt(), 138.0F);
  EXPECT_EQ(b77->GetAreaNum(), ps_.GetArea(1)->GetNumber());
  EXPECT_EQ(ps_.GetBusByNumber(77), b77);

  // By name: the part before the last underscore, the kV after it; the next free number.
  const TAnswer named = Ask(MakeRecord(TBus::StaticClass(), KyLookupSecondaryKey, {" Far_Away _345"}),
                            KyCreateWithoutAsking);
  // The key " Far_Away _345" splits at its last underscore, so the earlier one stays in the name,
  // and the blanks around "Far_Away" are dropped.
  ASSERT_NE(named.Object, nullptr);
  const auto* far = static_cast<const TBus*>(named.Object);
  // One above the highest number in the case, 77. The gap from 3 to 76 is not filled.
  EXPECT_EQ(far->GetBusNum(), 78);
  EXPECT_EQ(far->GetName(), "Far_Away");
  EXPECT_FLOAT_EQ(far->GetNomVolt(), 345.0F);

  const TGen* gen = ps_.GetGenByBusAndID(1, "1");
  ASSERT_NE(gen, nullptr);
  EXPECT_TRUE(gen->GetStatus());
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.0F);
  // The case's list and the bus's own list must lead to the same generator; an object entered in
  // only one of them would be missed by code that walks the other.
  EXPECT_EQ(ps_.GetBusByNumber(1)->FindGen("1"), gen);

  const TTRLine* branch = ps_.GetBusByNumber(1)->FindBranch(ps_.GetBusByNumber(2), "1");
  ASSERT_NE(branch, nullptr);
  EXPECT_FALSE(branch->IsTransformer());
  // The branch is held by both of its buses but counts once in the case.
  EXPECT_EQ(ps_.BranchCount(), 1);

  const TStudyTrans* transaction = ps_.FindStudyTransactionByNumbers(1, 2, "A");
  ASSERT_NE(transaction, nullptr);
  // The name given to a new table, and the one that the secondary-key look-up of table 3 relies
  // on.
  EXPECT_EQ(ps_.XFCorrections().FindByNumber(3)->GetName(), "New Table");
  // The two buses made in this test went into an existing area instead of bringing new ones with
  // them.
  EXPECT_EQ(ps_.AreaCount(), 2);
  EXPECT_EQ(ps_.SuperAreaCount(), 1);
}

// A whole-case file holds the element and group types, sorted by display name; points of
// curves travel in their owners' SUBDATA blocks and are not among them.
TEST_F(PowerSystemObjectsTest, AuxObjectClassesAreSortedAndHoldNoParts) {
  TKyClassList list;
  // The case is empty here: the list depends on the types the case knows, not on the objects it
  // holds.
  ps_.GetAuxObjectClasses(list);
  // An exact count, so adding a type to whole-case files or taking one out means changing this
  // number too.
  ASSERT_EQ(list.size(), 24U);
  // Starts at 1 because each entry is compared with the one before it. Equal display names are
  // allowed next to each other.
  for (std::size_t i = 1; i < list.size(); ++i)
    EXPECT_LE(list[i - 1]->objectNamePretty(), list[i]->objectNamePretty()) << i;
  EXPECT_NE(std::find(list.begin(), list.end(), &TBus::StaticClass()), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), &TGenVarLim::StaticClass()), list.end());
}

// The rows run in order on one case, and the second depends on the line made by the first.
TEST_F(PowerSystemObjectsTest, DCLineRecordsFindAndMakeTheirLines) {
  BuildCase();
  const std::uint8_t P = KyLookupPrimaryKey;
  const std::uint8_t S = KyLookupSecondaryKey;
  struct Row {
    const char* what;
    std::uint8_t kind;
    std::vector<std::string> keys;
    // Compared as a character code, so '1' and not 1; the 0 for no line can't be mistaken for a
    // circuit.
    int circuit;  // of the line answered; 0 for none
    bool created;
    const char* error;
  };
  // A blank or empty circuit is read as '1', so the first two rows mean the same line. From "2x"
  // only the first character is kept. A missing bus yields no line and nothing created, whereas
  // equal ends are refused with a text.
  const Row rows[] = {
      {"an empty circuit makes circuit 1", P, {"1", "2", " "}, '1', true, ""},
      {"and finds it again", P, {"1", "2", ""}, '1', false, ""},
      {"by bus names", S, {"North_138", "South_69", "2x"}, '2', true, ""},
      {"the same bus at both ends", P, {"1", "1", "1"}, 0, false, "Error: Can not create "},
      {"a missing bus", P, {"1", "9", "1"}, 0, false, ""},
  };
  for (const Row& r : rows) {
    const TAnswer a = Ask(MakeRecord(TDCLine::StaticClass(), r.kind, r.keys), KyCreateWithoutAsking);
    // Gives null both for no object and for an object of another type, and the next line then
    // reads either as circuit 0.
    const auto* line = dynamic_cast<const TDCLine*>(a.Object);
    EXPECT_EQ(line ? line->GetCircuitID() : 0, r.circuit) << r.what;
    EXPECT_EQ(a.Created, r.created) << r.what;
    // Finding the text at position 0 means that the error starts with it. An empty expectation is
    // met by any text, so the rows with "" don't test the message.
    EXPECT_EQ(a.Error.rfind(r.error, 0), 0u) << r.what << ": " << a.Error;
  }
  // Circuits 1 and 2 between buses 1 and 2. The row that found its line again and the two that
  // gave none add nothing.
  EXPECT_EQ(ps_.DCLineCount(), 2);
}

// The group's name travels as the extra key. The general point type takes the kind of device as
// its first key, while the generator point type leaves it out, as the type already says it.
TEST_F(PowerSystemObjectsTest, ParticipationPointRecordsNeedTheirGroupAndDevice) {
  BuildCase();
  const std::uint8_t P = KyLookupPrimaryKey;
  const std::uint8_t S = KyLookupSecondaryKey;
  struct Row {
    const char* what;
    const TKyObjectClass* cls;
    std::uint8_t kind;
    std::vector<std::string> keys;
    std::vector<std::string> extra;
    bool found;
    bool created;
    const char* error;
  };
  // The order matters: the third row makes group G with its first point, the fourth finds that
  // point through the general type with "gen" in small letters, and the last needs G to exist as a
  // device. Bus 1 has no shunt, as the case's only one is at bus 2, so that row finds nothing.
  const Row rows[] = {
      {"no group column", &TPartPoint::StaticClass(), P, {"GEN", "1", "1"}, {}, false, false,
       "The input data does not adequately define each object."},
      {"an empty group name", &TGenPartPoint::StaticClass(), P, {"1", "1"}, {" "}, false, false,
       "The input data does not adequately define each object."},
      {"a generator point makes its group", &TGenPartPoint::StaticClass(), P, {"1", "1"}, {"G"},
       true, true, ""},
      {"and is found again", &TPartPoint::StaticClass(), P, {"gen", "1", "1"}, {"G"}, true, false, ""},
      {"a load point by its kind's name", &TPartPoint::StaticClass(), P, {"Load", "2", "1"}, {"G"},
       true, true, ""},
      {"a missing device", &TPartPoint::StaticClass(), P, {"SHUNT", "1", "1"}, {"G"}, false, false, ""},
      {"a bus by its label", &TGenPartPoint::StaticClass(), S, {"TopBus", "1"}, {"H"}, true, true, ""},
      {"a group point by name", &TPartPoint::StaticClass(), P, {"INJECTIONGROUP", "", "g"}, {"H"},
       true, true, ""},
  };
  for (const Row& r : rows) {
    const TAnswer a = Ask(MakeRecord(*r.cls, r.kind, r.keys, r.extra), KyCreateWithoutAsking);
    EXPECT_EQ(a.Object != nullptr, r.found) << r.what << ": " << a.Error;
    EXPECT_EQ(a.Created, r.created) << r.what;
    // Compared in full, so an empty expectation here does mean no text: a missing device is passed
    // over silently, while a missing group name is reported.
    EXPECT_EQ(a.Error, r.error) << r.what;
  }
  const TInjectionGroup* g = ps_.FindInjectionGroupByName("G");
  const TInjectionGroup* h = ps_.FindInjectionGroupByName("H");
  ASSERT_NE(g, nullptr);
  ASSERT_NE(h, nullptr);
  // The generator and the load. The generator record that came twice was found the second time,
  // and the missing shunt left no point behind.
  EXPECT_EQ(g->PointCount(), 2);
  // Stops the test on another count, since points 0 and 1 are read next.
  ASSERT_EQ(h->PointCount(), 2);
  EXPECT_EQ(h->Point(0)->GetDevice(), ps_.GetGenByBusAndID(1, "1"));
  // One group is a member of another. The record gave its name as "g", so group names are matched
  // in any letter case, and the device is G itself.
  EXPECT_EQ(h->Point(1)->GetDevice(), g);
}

// The record's number is the last key of a DC bus and a converter but the extra key of a DC line,
// whose own keys are its two DC buses and its circuit.
TEST_F(PowerSystemObjectsTest, MultiTerminalDCRecordsMakeTheirPartsInOrder) {
  BuildCase();
  const std::uint8_t P = KyLookupPrimaryKey;
  // A DC bus makes its record first; a converter needs its record, DC bus and AC bus; a
  // DC line needs its record and both DC buses.
  struct Row {
    const char* what;
    const TKyObjectClass* cls;
    std::vector<std::string> keys;
    std::vector<std::string> extra;
    bool found;
  };
  // The order matters: DC buses 10 and 20 have to exist before the converter and the line. Each
  // failing row lacks one part only: DC bus 30, AC bus 9, or record 5. The last row finds record
  // 4, which the first one made on its way.
  const Row rows[] = {
      {"a DC bus of a new record", &TMTDCBus::StaticClass(), {"10", "4"}, {}, true},
      {"a second DC bus", &TMTDCBus::StaticClass(), {"20", "4"}, {}, true},
      {"a converter at a missing DC bus", &TMTDCConverter::StaticClass(), {"1", "30", "4"}, {}, false},
      {"a converter at a missing AC bus", &TMTDCConverter::StaticClass(), {"9", "10", "4"}, {}, false},
      {"a converter", &TMTDCConverter::StaticClass(), {"1", "10", "4"}, {}, true},
      {"a line to a missing DC bus", &TMTDCLine::StaticClass(), {"10", "30", "1"}, {"4"}, false},
      {"a line to bus -20 with an empty circuit", &TMTDCLine::StaticClass(), {"10", "-20", ""}, {"4"}, true},
      {"a line of a missing record", &TMTDCLine::StaticClass(), {"10", "20", "1"}, {"5"}, false},
      {"the record", &TMultiTerminalDC::StaticClass(), {"4"}, {}, true},
  };
  for (const Row& r : rows) {
    const TAnswer a = Ask(MakeRecord(*r.cls, P, r.keys, r.extra), KyCreateWithoutAsking);
    // Whether something was created isn't checked in the loop; the counts below show it for all
    // rows together.
    EXPECT_EQ(a.Object != nullptr, r.found) << r.what << ": " << a.Error;
  }
  // A FACTS device by its number.
  const TAnswer facts = Ask(MakeRecord(TFactsDevice::StaticClass(), P, {"12"}), KyCreateWithoutAsking);
  ASSERT_NE(facts.Object, nullptr);
  EXPECT_TRUE(facts.Created);
  // Asked for again with creation allowed, the number must lead to the same device and not to a
  // second one.
  EXPECT_EQ(Ask(MakeRecord(TFactsDevice::StaticClass(), P, {"12"}), KyCreateWithoutAsking).Object,
            facts.Object);
  EXPECT_EQ(ps_.FactsDevices().size(), 1u);

  // The line for record 5 must not have made that record: only a DC bus brings its record into
  // being.
  ASSERT_EQ(ps_.MTDCCount(), 1);
  TMultiTerminalDC* record = ps_.GetMTDCByNumber(4);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Buses().Count(), 2);
  // The two refused converters must leave nothing half made in the record.
  ASSERT_EQ(record->Converters().Count(), 1);
  // The converter is what ties DC bus 10 to AC bus 1; the DC bus record itself named no AC bus.
  EXPECT_EQ(record->FindDCBus(10)->GetACBus(), ps_.GetBusByNumber(1));
  ASSERT_EQ(record->Lines().Count(), 1);
  // The record said "-20". The sign is dropped, both to find the DC bus and in the number the line
  // reports.
  EXPECT_EQ(record->Lines().GetItem(0)->GetToBusNumber(), 20);
  // An empty circuit is stored as '1', which is why the record below, with "1" written out, finds
  // this line.
  EXPECT_EQ(record->Lines().GetItem(0)->GetCircuit(), '1');
  // Found again, not made again.
  EXPECT_FALSE(Ask(MakeRecord(TMTDCLine::StaticClass(), P, {"10", "20", "1"}, {"4"}),
                   KyCreateWithoutAsking)
                   .Created);
  EXPECT_EQ(record->Lines().Count(), 1);
}

TEST_F(PowerSystemObjectsTest, ASuperAreaNameTooLongForItsKeyIsRefused) {
  // 256 characters is one more than fits. The name is refused whole, not cut to 255, as two long
  // names could otherwise end up as the same key.
  const TAnswer a = Ask(MakeRecord(TSuperArea::StaticClass(), KyLookupPrimaryKey, {std::string(256, 'S')}),
                        KyCreateWithoutAsking);
  EXPECT_EQ(a.Object, nullptr);
  EXPECT_EQ(a.Error, "Super area name is longer than 255 characters");
  EXPECT_EQ(ps_.SuperAreaCount(), 0);
}

TEST_F(PowerSystemObjectsTest, AnEmptyCaseNumbersANamedBusOne) {
  // The key has no underscore, so all of it is the name and no voltage is given. With no bus in
  // the case, numbering starts at 1.
  const TAnswer a = Ask(MakeRecord(TBus::StaticClass(), KyLookupSecondaryKey, {"Lone"}),
                        KyCreateWithoutAsking);
  ASSERT_NE(a.Object, nullptr);
  EXPECT_EQ(static_cast<TBus*>(a.Object)->GetBusNum(), 1);
  // A bus made by name without a voltage gets 0 kV, unlike one made by number, which gets 138 kV.
  EXPECT_FLOAT_EQ(static_cast<TBus*>(a.Object)->GetNomVolt(), 0.0F);
}

TEST_F(PowerSystemObjectsTest, AnAreaByNameTakesTheNextNumber) {
  BuildCase();
  // "East" is not a number, so it is taken as a name. A secondary key such as "2" finds the area
  // by its number instead.
  const TAnswer a = Ask(MakeRecord(TArea::StaticClass(), KyLookupSecondaryKey, {"East"}),
                        KyCreateWithoutAsking);
  ASSERT_NE(a.Object, nullptr);
  // Areas 1 and 2 exist, so the new one follows the highest.
  EXPECT_EQ(static_cast<TArea*>(a.Object)->GetNumber(), 3);
  EXPECT_EQ(static_cast<TArea*>(a.Object)->GetName(), "East");
  // Zero is no area number.
  EXPECT_EQ(Ask(MakeRecord(TArea::StaticClass(), KyLookupPrimaryKey, {"0"}), KyCreateWithoutAsking)
                .Object,
            nullptr);
}

// The keys name only the generator, and nothing in them tells one point of its curve from another.
// The same record can therefore never mean an existing point and adds one each time.
TEST_F(PowerSystemObjectsTest, EveryCapabilityRecordAddsAPoint) {
  BuildCase();
  const TRecord r = MakeRecord(TGenVarLim::StaticClass(), KyLookupPrimaryKey, {"1", "1"});
  const TAnswer first = Ask(r, KyCreateWithoutAsking);
  const TAnswer second = Ask(r, KyCreateWithoutAsking);
  ASSERT_NE(first.Object, nullptr);
  ASSERT_NE(second.Object, nullptr);
  // The same keys give two different objects, so loading the same data twice doubles the curve.
  EXPECT_NE(first.Object, second.Object);
  EXPECT_TRUE(second.Created);
  EXPECT_EQ(ps_.GetGenByBusAndID(1, "1")->CapabilityPointCount(), 2);
  // Look-up only adds nothing.
  EXPECT_EQ(Ask(r, KyCreateNever).Object, nullptr);
}

TEST_F(PowerSystemObjectsTest, ATransformerRecordTurnsTheLineIntoATransformer) {
  BuildCase();
  const TRecord r = MakeRecord(TXFormer::StaticClass(), KyLookupPrimaryKey, {"1", "2", "1"});
  // Kept from before the change, to show that the same branch object becomes the transformer and
  // is not replaced.
  TTRLine* line = ps_.GetBusByNumber(1)->FindBranch(ps_.GetBusByNumber(2), "1");
  SetRunMode(true);
  // In run mode the branch isn't turned, even with creation allowed. The record is passed over
  // without an error text, so only the null object shows it.
  TAnswer a = Ask(r, KyCreateWithoutAsking);
  EXPECT_EQ(a.Object, nullptr);
  EXPECT_TRUE(a.Error.empty());
  EXPECT_FALSE(line->IsTransformer());
  SetRunMode(false);
  // The mode for look-up only doesn't hold the change back: the branch already exists, so turning
  // it into a transformer doesn't count as creating, and Created stays false.
  a = Ask(r, KyCreateNever);
  EXPECT_EQ(a.Object, line);
  EXPECT_FALSE(a.Created);
  EXPECT_TRUE(line->IsTransformer());
  EXPECT_EQ(ps_.BranchCount(), 1);
}

TEST_F(PowerSystemObjectsTest, ALineShuntNeedsItsCircuitAndID) {
  BuildCase();
  // The extra keys are the circuit and the shunt's ID. Only one is given here, so the record is
  // refused although its buses and branch exist.
  TAnswer a = Ask(MakeRecord(TLineShunts::StaticClass(), KyLookupPrimaryKey, {"1", "2", "2"}, {"1"}),
                  KyCreateWithoutAsking);
  EXPECT_EQ(a.Object, nullptr);
  EXPECT_EQ(a.Error, "The input data does not adequately define each object.");
  a = Ask(MakeRecord(TLineShunts::StaticClass(), KyLookupPrimaryKey, {"1", "2", "2"}, {"1", "1"}),
          KyCreateWithoutAsking);
  ASSERT_NE(a.Object, nullptr);
  EXPECT_TRUE(a.Created);
  // The third key says at which bus the shunt stands. Bus 2 is the second end of branch 1-2, so
  // the shunt isn't at the from end.
  EXPECT_FALSE(static_cast<TLineShunts*>(a.Object)->IsAtFromEnd());
}

// ---- Creation modes ----

TEST_F(PowerSystemObjectsTest, ModeNeverLooksUpOnly) {
  // No bus exists, so nothing can be found, and this mode must neither make one nor complain.
  const TAnswer a = Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"5"}), KyCreateNever);
  EXPECT_EQ(a.Object, nullptr);
  EXPECT_FALSE(a.Created);
  EXPECT_TRUE(a.Error.empty());
  EXPECT_EQ(ps_.BusCount(), 0);
}

// Shows which answers hold for one record and which also settle the records after it, by way of
// the mode that comes back.
TEST_F(PowerSystemObjectsTest, AskingFollowsTheAnswers) {
  TAnsweringSink sink;
  SetKyMessageSink(&sink);
  struct Row {
    int Answer;
    bool Made;
    std::uint8_t ModeAfter;
  };
  // Yes and No leave the mode at asking. The two "to all" answers replace it, with creating
  // silently or with looking up only, so the following records raise no question.
  const Row rows[] = {
      {KyResultYes, true, KyCreateAsk},
      {KyResultNo, false, KyCreateAsk},
      {KyResultYesToAll, true, KyCreateWithoutAsking},
      {KyResultNoToAll, false, KyCreateNever},
  };
  // Raised before use, so the rows ask for buses 11 to 14. With a shared number, a later row would
  // find the bus an earlier one made and ask nothing.
  int number = 10;
  for (const Row& row : rows) {
    sink.answers = {row.Answer};
    // All three parts of the sink are set anew for each row, so that the single answer is used and
    // the count of texts covers this row only.
    sink.next = 0;
    sink.texts.clear();
    const TAnswer a = Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey,
                                     {std::to_string(++number)}),
                          KyCreateAsk);
    EXPECT_EQ(a.Object != nullptr, row.Made) << row.Answer;
    EXPECT_EQ(a.Created, row.Made);
    EXPECT_EQ(a.Mode, row.ModeAfter);
    // A record the user declines comes back with a text, whereas one skipped in look-up-only mode
    // comes back without.
    EXPECT_EQ(a.Error.empty(), row.Made);
    EXPECT_EQ(sink.texts.size(), 1U);
  }
  // After No to All the rest of the run is skipped without a question.
  std::uint8_t mode = KyCreateAsk;
  sink.answers = {KyResultNoToAll};
  sink.next = 0;
  sink.texts.clear();
  // Calls the case directly because mode has to carry over from one record to the next. The first
  // bus, 30, asks and gets No to All, which sets mode to KyCreateNever; 31 and 32 are then only
  // looked up.
  for (int n = 30; n < 33; ++n) {
    std::string error;
    bool created = false;
    const TRecord r = MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {std::to_string(n)});
    EXPECT_EQ(ps_.FindOrCreateObject(r.Keys, r.Values, error, created, mode), nullptr);
  }
  EXPECT_EQ(sink.texts.size(), 1U);
  EXPECT_EQ(mode, KyCreateNever);
  // The sink is a local of this test and has to be taken out before it goes out of scope.
  SetKyMessageSink(nullptr);
}

TEST_F(PowerSystemObjectsTest, WithoutAUserAskingTakesTheAutomationDefault) {
  // With no sink to show the question, the request counts as approved. The mode changes as after
  // Yes to All, so the following records aren't asked about either.
  const TAnswer a = Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"4"}), KyCreateAsk);
  ASSERT_NE(a.Object, nullptr);
  EXPECT_TRUE(a.Created);
  EXPECT_EQ(a.Mode, KyCreateWithoutAsking);
}

TEST_F(PowerSystemObjectsTest, MissingRequiredValuesRefuseTheRecord) {
  BuildCase();
  // The empty string is the required value, at position 2 after the two keys. The keys are good,
  // so only the blank can be the reason for the refusal.
  const TAnswer a = Ask(MakeRecord(TGen::StaticClass(), KyLookupPrimaryKey, {"2", "1"}, {}, {""}),
                        KyCreateWithoutAsking);
  EXPECT_EQ(a.Object, nullptr);
  EXPECT_NE(a.Error.find("KYS_Log_Therequiredfieldscannotbeblank"), std::string::npos) << a.Error;
  EXPECT_EQ(ps_.GenCount(), 1);
  // The same record with the value filled in goes through, and the count rises from 1 to 2.
  const TAnswer b = Ask(MakeRecord(TGen::StaticClass(), KyLookupPrimaryKey, {"2", "1"}, {}, {"1"}),
                        KyCreateWithoutAsking);
  EXPECT_NE(b.Object, nullptr);
  EXPECT_EQ(ps_.GenCount(), 2);
}

// ---- Refusals ----

TEST_F(PowerSystemObjectsTest, RecordsThatNameMissingOrBadBusesCreateNothing) {
  // The buses, areas and branch of the case give each record something valid, so that it fails for
  // the one key that is wrong.
  BuildCase();
  const int before = CountAll();
  const std::uint8_t P = KyLookupPrimaryKey;
  // A device whose bus the case lacks says so, for the section that was to create it.
  const std::pair<TRecord, std::string> rows[] = {
      {MakeRecord(TBus::StaticClass(), P, {"1x"}), ""},
      {MakeRecord(TBus::StaticClass(), P, {""}), ""},
      {MakeRecord(TGen::StaticClass(), P, {"99", "1"}), "no bus \"99\" exists"},
      {MakeRecord(TBusLoad::StaticClass(), P, {"99", "1"}), "no bus \"99\" exists"},
      {MakeRecord(TSwitchedSHunt::StaticClass(), P, {"99", "1"}), "no bus \"99\" exists"},
      {MakeRecord(TTRLine::StaticClass(), P, {"1", "99", "1"}), "no bus \"99\" exists"},
      {MakeRecord(TTRLine::StaticClass(), P, {"x", "2", "1"}), "no bus \"x\" exists"},
      {MakeRecord(TStudyTrans::StaticClass(), P, {"1", "99"}, {"A"}), ""},
  };
  // "1x" is not read as 1, and as a bus record it fails without a text. As a bus of a branch, "x"
  // is reported with the key as it was written. The transaction lacks an area and not a bus, so it
  // has no text.
  for (const auto& [r, error] : rows) {
    const TAnswer a = Ask(r, KyCreateWithoutAsking);
    EXPECT_EQ(a.Object, nullptr) << r.Keys.Class->objectName() << " " << r.Values[0];
    EXPECT_EQ(a.Error, error);
    EXPECT_FALSE(a.Created);
    // Only looked up, a record says nothing of what it would have made.
    EXPECT_EQ(Ask(r, KyCreateNever).Error, "");
  }
  EXPECT_EQ(CountAll(), before);
}

TEST_F(PowerSystemObjectsTest, TheSameObjectAtBothEndsIsRefusedWithItsText) {
  BuildCase();
  // Bus 2 exists, so it is not a missing bus but the equal ends that stop the record.
  const TAnswer branch = Ask(MakeRecord(TTRLine::StaticClass(), KyLookupPrimaryKey, {"2", "2", "1"}),
                             KyCreateWithoutAsking);
  EXPECT_EQ(branch.Object, nullptr);
  // Built from the type's display name, so the test still holds when that name changes.
  const std::string prefix =
      "Error: Can not create " + WideToUTF8(TTRLine::StaticClass().objectNamePretty()) + ": ";
  EXPECT_EQ(branch.Error.rfind(prefix, 0), 0U) << branch.Error;
  EXPECT_NE(branch.Error.find(" = "), std::string::npos);
  EXPECT_EQ(ps_.BranchCount(), 1);

  const TAnswer transaction = Ask(
      MakeRecord(TStudyTrans::StaticClass(), KyLookupPrimaryKey, {"1", "1"}, {"B"}),
      KyCreateWithoutAsking);
  EXPECT_EQ(transaction.Object, nullptr);
  // Areas follow the same rule as buses; only the common start of the text is checked here.
  EXPECT_EQ(transaction.Error.rfind("Error: Can not create ", 0), 0U);
}

// A three-winding transformer record without its star bus makes the star bus (named after
// the primary bus, numbered after the run of numbers above it) and the missing windings; a
// multi-section line record makes the line between its end buses; both find what they made.
TEST_F(PowerSystemObjectsTest, CompositeBranchRecordsMakeTheirStarBusWindingsAndLines) {
  BuildCase();
  // Completes the run of numbers 1, 2, 3, and gives the transformer its third bus.
  Make(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"3"}));
  const std::uint8_t P = KyLookupPrimaryKey;
  // One value holds the three bus numbers with blanks between them, the second is the star bus,
  // empty when not known, and the third is the circuit. Here bus 1 stands at two windings, which
  // is refused.
  const TAnswer same = Ask(MakeRecord(T3WXFormer::StaticClass(), P, {"1 2 1", "", "1"}),
                           KyCreateWithoutAsking);
  EXPECT_EQ(same.Object, nullptr);
  EXPECT_EQ(same.Error.rfind("Error: Can not create 3W Transformer: ", 0), 0U) << same.Error;
  // The refusal comes before anything is added.
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);

  const TAnswer made = Ask(MakeRecord(T3WXFormer::StaticClass(), P, {"1 2 3", "", "1"}),
                           KyCreateWithoutAsking);
  auto* xf = dynamic_cast<T3WXFormer*>(made.Object);
  ASSERT_NE(xf, nullptr) << made.Error;
  EXPECT_TRUE(made.Created);
  TBus* star = xf->GetStarBus();
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->GetBusNum(), 4);  // after the run 1, 2, 3
  EXPECT_EQ(star->GetName(), "NorthSTR");
  EXPECT_TRUE(star->IsStarBus());
  // The star bus takes its voltage from the primary bus, North. South, at 69 kV, would show it if
  // another winding were used.
  EXPECT_EQ(star->GetNomVolt(), 138.0F);
  EXPECT_NE(xf->GetTertiary(), nullptr);
  // The windings made along with the star bus get a small reactance that isn't zero.
  EXPECT_FLOAT_EQ(static_cast<float>(xf->GetPrimary()->GetX()), 0.0001F);
  EXPECT_TRUE(xf->GetPendingApply());

  // Found again by the star bus and the windings, also by names.
  const TAnswer again = Ask(MakeRecord(T3WXFormer::StaticClass(), P, {"1 2 3", "4", "1"}),
                            KyCreateWithoutAsking);
  EXPECT_EQ(again.Object, xf);
  EXPECT_FALSE(again.Created);
  // Buses 1 and 2 already have names of their own. This one gets a name with a blank inside, which
  // in a list separated by blanks works only because each name is quoted; the voltages may carry
  // decimals and padding, as in 'South_ 69.00'.
  ps_.GetBusByNumber(3)->SetName("Third Bus");
  const TAnswer byName = Ask(
      MakeRecord(T3WXFormer::StaticClass(), KyLookupSecondaryKey,
                 {"'North_138.00' 'South_ 69.00' 'Third Bus_138.00'", "NorthSTR_138.00", "1"}),
      KyCreateWithoutAsking);
  EXPECT_EQ(byName.Object, xf) << byName.Error;

  // The keys are the from bus, the to bus and the circuit. The ends are given as 2 to 1, against
  // the branch below them, and the line keeps that direction.
  const TAnswer line = Ask(MakeRecord(TMSLine::StaticClass(), P, {"2", "1", "A"}),
                           KyCreateWithoutAsking);
  auto* ms = dynamic_cast<TMSLine*>(line.Object);
  ASSERT_NE(ms, nullptr) << line.Error;
  EXPECT_EQ(ms->GetFromBus()->GetBusNum(), 2);
  EXPECT_EQ(ps_.MSLineCount(), 1);
  // The ends the other way round find the same line, so its direction matters when it is made but
  // not when it is looked up.
  EXPECT_EQ(Ask(MakeRecord(TMSLine::StaticClass(), P, {"1", "2", "A"}), KyCreateWithoutAsking).Object,
            ms);
  EXPECT_EQ(Ask(MakeRecord(TMSLine::StaticClass(), P, {"1", "1", "A"}), KyCreateWithoutAsking)
                .Error.rfind("Error: Can not create Multi-Section Line: ", 0),
            0U);
}

TEST_F(PowerSystemObjectsTest, ComputedRecordsAreNotReachedByKeys) {
  // No case is built, as these types are refused by their type alone, before any key is looked at.
  struct Row {
    const TKyObjectClass* Class;
    std::string Word;
  };
  const std::string managed = " are internally managed by Korvanto.  You are not able";
  const Row rows[] = {{&TIsland::StaticClass(), "Island records" + managed},
                      {&TSubnet::StaticClass(), "Subnet records" + managed},
                      {&TSuperbus::StaticClass(), "SuperBus records" + managed},
                      {&TAreaTieLine::StaticClass(), "AreaTieLine can not be edited this way"},
                      {&TZoneTieLine::StaticClass(), "ZoneTieLine can not be edited this way"}};
  for (const Row& row : rows) {
    // Permission to create makes no difference for these types; they always answer with their
    // text.
    const TAnswer a = Ask(MakeRecord(*row.Class, KyLookupPrimaryKey, {"1"}), KyCreateWithoutAsking);
    EXPECT_EQ(a.Object, nullptr);
    // Only the start of the text is compared, so Word holds just as much as tells the types apart.
    EXPECT_EQ(a.Error.rfind(row.Word, 0), 0U) << a.Error;
  }
}

// The case's single records answer without keys and are never counted as created.
TEST_F(PowerSystemObjectsTest, TheOPFSummaryIsTheCasesOwnWhateverTheKeys) {
  // Run with no keys at all and with a key that means nothing, as the single record needs none.
  for (const std::vector<std::string>& keys : {std::vector<std::string>{}, {"anything"}}) {
    const TAnswer a = Ask(MakeRecord(TOPFSolutionSummary::StaticClass(), KyLookupPrimaryKey, keys),
                          KyCreateWithoutAsking);
    // The summary is part of the case itself, so its address is compared; the caller gets a
    // pointer that is valid as long as the case.
    EXPECT_EQ(a.Object, &ps_.OPFSummary());
    EXPECT_FALSE(a.Created);
  }
}

TEST_F(PowerSystemObjectsTest, RunModeCreatesGroupsButNoNetworkElements) {
  BuildCase();
  // Run mode comes after the case is built, as its buses and devices could not be made otherwise.
  SetRunMode(true);
  const TAnswer bus = Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"40"}),
                          KyCreateWithoutAsking);
  EXPECT_EQ(bus.Object, nullptr);
  EXPECT_NE(bus.Error.find("KYS_Log_RecordsCanNotBeCreatedInRunMode"), std::string::npos);
  // The mode comes back as look-up only, so the records after this one are looked up without
  // repeating the message.
  EXPECT_EQ(bus.Mode, KyCreateNever);
  // Existing elements are still found.
  EXPECT_EQ(Ask(MakeRecord(TBus::StaticClass(), KyLookupPrimaryKey, {"1"}), KyCreateNever).Object,
            ps_.GetBusByNumber(1));
  // A zone is a group and not a network element, so run mode doesn't stop it.
  const TAnswer zone = Ask(MakeRecord(TZone::StaticClass(), KyLookupPrimaryKey, {"8"}),
                           KyCreateWithoutAsking);
  EXPECT_NE(zone.Object, nullptr) << zone.Error;
  EXPECT_EQ(ps_.BusCount(), 2);
}

// ---- Registry and authority ----

TEST_F(PowerSystemObjectsTest, TheRegistryListsTheCaseTypesInOrderAfterTheBaseTypes) {
  // The base records, the case-wide records, then the case's own types.
  TKyClassList base;
  // A bare data model lists just the base types, which gives the part the case's own list has to
  // start with.
  TKyDataModel().GetObjectClasses(base);
  TKyClassList list;
  ps_.GetObjectClasses(list);
  // Has to come before the comparison below, which walks the whole base list and would read past
  // the end of a shorter one.
  ASSERT_GT(list.size(), base.size());
  EXPECT_TRUE(std::equal(base.begin(), base.end(), list.begin()));
  const TKyClassList leading{&TArea::StaticClass(),        &TBus::StaticClass(),
                             &TBusLoad::StaticClass(),     &TGen::StaticClass(),
                             &TSwitchedSHunt::StaticClass(), &TTRLine::StaticClass(),
                             &TXFormer::StaticClass(),     &TDCLine::StaticClass(),
                             &TSubstation::StaticClass(),  &TZone::StaticClass(),
                             &TSuperArea::StaticClass()};
  // Starts right behind the base types. Only the leading types are fixed in order here; the ones
  // after them are free to change place.
  EXPECT_TRUE(std::equal(leading.begin(), leading.end(), list.begin() + static_cast<long>(base.size())));
  // Each type once, and every one found by its name in files.
  for (const TKyObjectClass* cls : list) {
    EXPECT_EQ(std::count(list.begin(), list.end(), cls), 1) << cls->ClassName();
    // Finding the same class again also shows that no two types share a name in files, as the
    // look-up could return only one of them.
    EXPECT_EQ(ps_.FindObjectClass(cls->objectName(), false), cls) << cls->objectName();
  }
  for (const char* name : {"Bus", "Gen", "Load", "Shunt", "Branch", "Transformer", "Area"})
    EXPECT_NE(ps_.FindObjectClass(name, false), nullptr) << name;
  EXPECT_EQ(ps_.GetDefaultObjectClass(), &TBus::StaticClass());
  EXPECT_EQ(TPowerSystem::GetPrimaryObjectClasses().front(), &TBus::StaticClass());
}

TEST_F(PowerSystemObjectsTest, AuthorityLevelsFollowTheTypeAndTheMode) {
  struct Row {
    const TKyObjectClass* Class;
    int Level;
  };
  // Network elements and their parts are at 100, and groups and tables at 1000. The types at -1,
  // among them islands and subnets, have no level of their own.
  const Row rows[] = {
      {&TBus::StaticClass(), 100},         {&TGen::StaticClass(), 100},
      {&TBusLoad::StaticClass(), 100},     {&TSwitchedSHunt::StaticClass(), 100},
      {&TTRLine::StaticClass(), 100},      {&TXFormer::StaticClass(), 100},
      {&TLineShunts::StaticClass(), 100},  {&TGenVarLim::StaticClass(), 100},
      {&TDCLine::StaticClass(), 100},      {&TMultiTerminalDC::StaticClass(), 100},
      {&TMTDCBus::StaticClass(), 100},     {&TMTDCConverter::StaticClass(), 100},
      {&TMTDCLine::StaticClass(), 100},    {&TFactsDevice::StaticClass(), 100},
      {&TArea::StaticClass(), 1000},       {&TZone::StaticClass(), 1000},
      {&TSubstation::StaticClass(), 1000}, {&TSuperArea::StaticClass(), 1000},
      {&TOwnerObject::StaticClass(), 1000}, {&TXFCorrection::StaticClass(), 1000},
      {&TStudyTrans::StaticClass(), 1000}, {&TAllBid::StaticClass(), 1000},
      {&TIsland::StaticClass(), -1},       {&TSubnet::StaticClass(), -1},
      {&TBCTRLine::StaticClass(), -1},     {&TKyObject::StaticClass(), -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ps_.GetClassAuthorityLevel(*row.Class), row.Level) << row.Class->ClassName();

  // The results fit one rule: a type may be deleted when its level is at least the mode's maximum.
  // At 100 a bus passes; in run mode the maximum is 1000, so a bus fails and an area passes; at
  // 10001 the area fails too.
  EXPECT_EQ(ps_.GetMaxAuthorityLevel(), 100);
  EXPECT_TRUE(ps_.HasDeletionAuthority(TBus::StaticClass()));
  SetRunMode(true);
  EXPECT_EQ(ps_.GetMaxAuthorityLevel(), 1000);
  EXPECT_FALSE(ps_.HasDeletionAuthority(TBus::StaticClass()));
  EXPECT_TRUE(ps_.HasDeletionAuthority(TArea::StaticClass()));
  SetAppSubMode(*KyFindAppSubMode("RETRIEVE"));
  EXPECT_EQ(ps_.GetMaxAuthorityLevel(), 10001);
  EXPECT_FALSE(ps_.HasDeletionAuthority(TArea::StaticClass()));
}

// The transient-stability model classes come group by group in the fixed order, whatever
// the order the groups installed their lists in, and join the case's registry at its end.
const TKyObjectClass& ModelClass(const char* name) {
  // Static, so the classes outlive the test that made them. Each is held by its own pointer, so
  // references already handed out stay valid when the vector grows.
  static std::vector<std::unique_ptr<TKyObjectClass>> made;
  TKyObjectClassSpec spec;
  spec.ClassName = name;
  spec.Parent = &TKyObject::StaticClass();
  made.push_back(std::make_unique<TKyObjectClass>(spec));
  return *made.back();
}

TEST(TransientModelClassesTest, ComeGroupByGroupAndJoinTheRegistry) {
  // Static locals can be used in the functions below without being captured, and each class is
  // made only once however often the test runs.
  static const TKyObjectClass& machine = ModelClass("TTestMachine");
  static const TKyObjectClass& relay = ModelClass("TTestRelay");
  static const TKyObjectClass& dcLine = ModelClass("TTestDCModel");
  // Installed in the order DC line, load relay, machine, the reverse of the order expected below,
  // so that a list simply kept in order of installation would fail.
  SetTransientModelClassLister(TTSModelClassGroup::DCLine, [](std::vector<const TKyObjectClass*>& list) { list.push_back(&dcLine); });
  SetTransientModelClassLister(TTSModelClassGroup::LoadRelay, [](std::vector<const TKyObjectClass*>& list) { list.push_back(&relay); });
  SetTransientModelClassLister(TTSModelClassGroup::Machine, [](std::vector<const TKyObjectClass*>& list) { list.push_back(&machine); });
  std::vector<const TKyObjectClass*> listed;
  ListTransientModelClasses(listed);
  TOPFSystem ps("Models");
  TKyClassList registry;
  ps.GetObjectClasses(registry);
  // The listers belong to the whole program, not to this case. They are taken out before the first
  // check, so a failed ASSERT_ can't leave them in place for other tests; what they gave is
  // already stored in listed and registry.
  for (TTSModelClassGroup group : {TTSModelClassGroup::Machine, TTSModelClassGroup::LoadRelay, TTSModelClassGroup::DCLine})
    SetTransientModelClassLister(group, nullptr);
  EXPECT_EQ(listed, (std::vector<const TKyObjectClass*>{&machine, &relay, &dcLine}));
  // Makes sure there are three entries to step back over in the next line.
  ASSERT_GE(registry.size(), 3U);
  EXPECT_EQ(std::vector<const TKyObjectClass*>(registry.end() - 3, registry.end()), listed);
  std::vector<const TKyObjectClass*> none;
  // With the groups' listers set to null, listing must skip them and give an empty list.
  ListTransientModelClasses(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace power_system_objects_test
}  // namespace ky
