// Substations: creation rules, the number-ordered list with its bisection, free numbers and
// missing numbers, the fields and their writes, the main area, ties and connections, the
// position that buses and branches fall back to, and the native record of each version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/ProposedGenChange.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "objects/KyObject.h"
#include "options/ApplicationOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace substation_test {

using test::AddTestBus;
using test::AddTestLine;
using test::TTestBus;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// Field numbers handed to PutData, SGGetField, SGGetValue and SGGetFieldAvail. One number can
// cover several values, told apart by a location argument: kGenLineCorrectRange gives the increase
// range at location 1 and the decrease range at 2.
constexpr std::uint16_t kSubNum = 453;
constexpr std::uint16_t kSubName = 454;
constexpr std::uint16_t kAreaNum = 33;
constexpr std::uint16_t kLatitude = 1526;
constexpr std::uint16_t kLongitude = 1527;
constexpr std::uint16_t kLatitudeString = 1528;
constexpr std::uint16_t kUTMMGRS = 1546;
constexpr std::uint16_t kGenLineCorrectRange = 2484;

// A list of new substations of the numbers, in the order given (the list sorts them).
std::unique_ptr<TSubstationList> ListOf(const std::vector<int>& numbers) {
  // The numbers should be distinct, because Add answers nullptr for a number that is already taken
  // and the list would come out shorter than the input.
  auto list = std::make_unique<TSubstationList>();
  for (int n : numbers) list->Add(new TSubstation(n, nullptr, "", ""));
  return list;
}

std::vector<int> NumbersOf(const TSubstationList& list) {
  std::vector<int> numbers;
  for (int i = 0; i < list.Count(); ++i) numbers.push_back(list.GetSubstation(i)->GetNumber());
  return numbers;
}

// Swaps in a sink that records message boxes, so a test can count them. TearDown runs before the
// members are destroyed, so the global pointer is put back while sink_ still exists.
class SubstationTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyMessageSink(&sink_); }
  void TearDown() override { SetKyMessageSink(previous_); }

  // The buses must already be in ps_, as the looked-up pointers are passed on unchecked. They join
  // in the order given, but the member list puts the latest in front, so {1, 2} is listed as 2, 1.
  TSubstation* Sub(int number, const std::vector<int>& buses) {
    TSubstation* sub = ps_.AddSubstation(nullptr, number, "", "");
    for (int b : buses) ps_.SetBusSubstation(ps_.GetBusByNumber(b), sub, 0);
    return sub;
  }

  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"Substations"};
};

// ---- Creation and names ----

TEST_F(SubstationTest, CreationNamesByNumberAndIdByName) {
  // The third argument is the ID and the fourth the name. A name of blanks counts as none and
  // becomes the bare number, and an empty ID then takes over the name, so both read "7".
  const TSubstation plain(7, nullptr, "", "  ");
  EXPECT_EQ(plain.GetName(), "7");
  EXPECT_EQ(plain.GetSubID(), "7");
  EXPECT_FALSE(plain.HasPosition());
  EXPECT_EQ(TSubstation::DefaultSubstationName(7), "Sub7");
  const TSubstation named(7, nullptr, "", "Plant");
  EXPECT_EQ(named.GetSubID(), "Plant");
  EXPECT_FALSE(named.HasDefaultName());
  // Only the name is compared with the default of the number; the ID "X" plays no part.
  EXPECT_TRUE(TSubstation(7, nullptr, "X", "Sub7").HasDefaultName());
  // The case's bus entry names a new substation after its number its own way.
  AddTestBus(ps_, 1);
  // Number 4 does not exist yet, so this call creates it. The name comes out as "Sub4", where the
  // constructor alone would give "4".
  EXPECT_EQ(ps_.SetBusSubstationByNumber(ps_.GetBusByNumber(1), 4, false, 0, "", "")->GetName(),
            "Sub4");
}

// ---- The list ----

TEST(SubstationListTest, FindIndexByNumber) {
  // The index is -1 when the number is absent. insertAt is the place where the number is, or where
  // it would have to go.
  struct Row {
    std::vector<int> numbers;
    bool sorted;
    int number;
    int index;
    int insertAt;
  };
  // In {10, 20, 30} the number 25 belongs after 20, so its place is 2. The two unsorted rows keep
  // the order of adding: 20 is found at 2, and the absent 25 is placed at the end, 3.
  const Row rows[] = {
      {{10, 20, 30}, true, 25, -1, 2}, {{10, 20, 30}, true, 5, -1, 0},
      {{10, 20, 30}, true, 35, -1, 3}, {{10, 20, 30}, true, 20, 1, 1},
      {{10, 20, 30}, true, 10, 0, 0},  {{10, 20, 30}, true, 30, 2, 2},
      {{10}, true, 5, -1, 0},          {{10}, true, 15, -1, 1},
      {{}, true, 5, -1, 0},            {{30, 10, 20}, false, 20, 2, 2},
      {{30, 10, 20}, false, 25, -1, 3},
  };
  for (const Row& r : rows) {
    TSubstationList list;
    // Must come before the adds, as a list marked sorted would put 30, 10, 20 in number order and
    // the unsorted rows would no longer test a list out of order.
    list.SetSorted(r.sorted);
    for (int n : r.numbers) list.Add(new TSubstation(n, nullptr, "", ""));
    // No row expects -7, so a search that leaves insertAt unwritten fails the check.
    int insertAt = -7;
    EXPECT_EQ(list.FindIndexByNumber(r.number, insertAt), r.index) << r.number;
    EXPECT_EQ(insertAt, r.insertAt) << r.number;
  }
  // Every number of a long list is found, and every gap answers its place.
  TSubstationList list;
  // The numbers are 3, 6 up to 300, so 3n sits at n - 1 and 3n + 1 falls in the gap behind it, at
  // n. For n = 100 the number 301 lies past the last entry and its place is 100, the count.
  for (int n = 1; n <= 100; ++n) list.Add(new TSubstation(3 * n, nullptr, "", ""));
  for (int n = 1; n <= 100; ++n) {
    int insertAt = 0;
    EXPECT_EQ(list.FindIndexByNumber(3 * n, insertAt), n - 1);
    EXPECT_EQ(list.FindIndexByNumber(3 * n + 1, insertAt), -1);
    EXPECT_EQ(insertAt, n);
  }
}

TEST(SubstationListTest, FirstFreeNumberAndMissingNumbers) {
  // The free number is the lowest one from 1 upward that is not taken. Zero and negative entries
  // do not use one up: {0, 5} gives 1 and {-4, 1, 2} gives 3.
  struct Row {
    std::vector<int> numbers;
    int free;
  };
  for (const Row& r : {Row{{1, 2, 3}, 4}, Row{{2, 3}, 1}, Row{{1, 3}, 2}, Row{{}, 1},
                       Row{{0, 5}, 1}, Row{{-4, 1, 2}, 3}})
    EXPECT_EQ(ListOf(r.numbers)->FirstFreeNumber(), r.free);

  // Number 0 stands for "not numbered yet". It receives the first free number, 1, while 2 and 5
  // stay as they are.
  auto list = ListOf({0, 2, 5});
  list->AssignMissingNumbers();
  EXPECT_EQ(NumbersOf(*list), (std::vector<int>{1, 2, 5}));
}

TEST(SubstationListTest, AddRefusesATakenNumberAndSortingCountsChanges) {
  auto list = ListOf({20, 10});
  EXPECT_EQ(NumbersOf(*list), (std::vector<int>{10, 20}));
  // Building the list may have counted changes already, so the later checks compare with this
  // value and not with zero.
  const int changes = list->GetChangeCount();
  // It lives on the stack, so a refusing Add must neither keep the pointer nor delete the object.
  TSubstation duplicate(10, nullptr, "", "Other");
  EXPECT_EQ(list->Add(&duplicate), nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetChangeCount(), changes);
  // A renumbered entry is out of order until the list is sorted again.
  list->GetSubstation(0)->SetNumber(30);
  // SetNumber on the entry does not move it, which leaves 30, 20. EnsureSorted reorders them and
  // counts one change; a second call finds the list in order and counts nothing.
  EXPECT_FALSE(list->IsSorted());
  list->EnsureSorted();
  EXPECT_EQ(NumbersOf(*list), (std::vector<int>{20, 30}));
  EXPECT_EQ(list->GetChangeCount(), changes + 1);
  list->EnsureSorted();
  EXPECT_EQ(list->GetChangeCount(), changes + 1);
  // Neighbours, and the searches by name and ID (case ignored, blanks kept).
  EXPECT_EQ(list->GetNext(0), list->GetSubstation(1));
  // Both neighbour calls take an index and answer nullptr beyond the ends. GetPrevious also
  // accepts the count itself, here 2, and answers the last entry.
  EXPECT_EQ(list->GetNext(1), nullptr);
  EXPECT_EQ(list->GetPrevious(0), nullptr);
  EXPECT_EQ(list->GetPrevious(2), list->GetSubstation(1));
  list->GetSubstation(0)->SetName("North");
  EXPECT_EQ(list->FindByName("NORTH"), list->GetSubstation(0));
  EXPECT_EQ(list->FindByName(" North"), nullptr);
}

// ---- Fields ----

TEST_F(SubstationTest, NumberWritesAreCheckedAndKeepTheListInOrder) {
  for (int n : {1, 2, 3}) AddTestBus(ps_, n);
  TSubstation* s5 = Sub(5, {1});
  Sub(9, {2});
  // Clears what the set-up did to the flag, so the check after the refused writes reflects those
  // writes alone.
  ps_.SetModified(false);
  {
    // Refused whether or not the user is told.
    TShowPutDataMessagesOff quiet;
    EXPECT_FALSE(s5->PutData(kSubNum, "0"));
  }
  EXPECT_FALSE(s5->PutData(kSubNum, "-3"));
  EXPECT_FALSE(s5->PutData(kSubNum, "9"));  // taken
  // Three writes were refused but only two boxes appeared, since the write of "0" ran inside the
  // quiet scope. That scope silences the message and does not let the value through.
  EXPECT_EQ(sink_.boxes.size(), 2u);
  EXPECT_EQ(s5->GetNumber(), 5);
  EXPECT_FALSE(ps_.GetModified());
  EXPECT_TRUE(s5->PutData(kSubNum, "12"));
  std::vector<int> numbers;
  for (int i = 0; i < ps_.SubstationCount(); ++i) numbers.push_back(ps_.GetSubstation(i)->GetNumber());
  // Going from 5 to 12 moves the substation behind 9. Unlike a bare SetNumber, the field write
  // leaves the case's list in order, which the search by number below depends on.
  EXPECT_EQ(numbers, (std::vector<int>{9, 12}));
  int index = 0;
  EXPECT_EQ(ps_.GetSubstationByNumber(12, index), s5);
  // The substation's own writes mark the case modified.
  EXPECT_TRUE(ps_.GetModified());
  ps_.SetModified(false);
  // Outer blanks are trimmed before the name is stored. The write of blanks alone further down is
  // accepted as well, yet it keeps the old name.
  EXPECT_TRUE(s5->PutData(kSubName, "  Plant "));
  EXPECT_EQ(s5->GetName(), "Plant");
  EXPECT_TRUE(ps_.GetModified());
  EXPECT_TRUE(s5->PutData(kSubName, "  "));
  EXPECT_EQ(s5->GetName(), "Plant");
  EXPECT_EQ(ps_.FindSubstationByName("plant"), s5);
}

TEST_F(SubstationTest, PositionFieldsAndGridZone) {
  TSubstation* sub = Sub(1, {});
  struct Row {
    std::uint16_t field;
    const char* text;
    double latitude;
    double longitude;
    const char* utm;
  };
  // Latitude 100 and longitude 200 are the unknown values, and the zone is empty unless both are
  // known. The text 45:30:00S is -(45 + 30/60) = -45.5, in band G from -48 to -40. Zones are 6
  // degrees wide: -180 starts zone 1, while 180 would compute as 61 and is held at 60.
  const Row rows[] = {
      {kLatitudeString, "45:30:00S", -45.5, 200, ""},
      {kLongitude, "180", -45.5, 180, "60G"},
      {kLatitude, "85", 85, 180, ""},         // above the last latitude band
      {kLatitude, "95", 100, 180, ""},        // outside +-90 reads as unknown
      {kLatitude, "84", 84, 180, "60X"},      // X spans 72 to 84 inclusive
      {kLatitude, "83.9", 83.9, 180, "60X"},
      {kLongitude, "-180", 83.9, -180, "1X"},
      {kLatitude, "", 100, -180, ""},          // a blank makes it unknown
      {kLatitudeString, "nonsense", 100, -180, ""},
  };
  // All rows write to the same substation, so each one expects what the rows before it left
  // behind. Reordering them or adding one in the middle changes the later expectations.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    sub->PutData(r.field, r.text);
    EXPECT_DOUBLE_EQ(sub->GetLatitude(), r.latitude);
    EXPECT_DOUBLE_EQ(sub->GetLongitude(), r.longitude);
    EXPECT_EQ(sub->SGGetField(kUTMMGRS, 0, 0, 0), r.utm);
  }
  // Unknown values show no value and an empty text.
  bool valid = true;
  // The last row left the latitude unknown, which is the state these checks need.
  sub->SGGetValue(kLatitude, 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(sub->SGGetField(kLatitude, 0, 8, 3), "");
}

TEST_F(SubstationTest, MainAreaIsTheMostNamedMetFirst) {
  AddTestBus(ps_, 1, TTestBus().InArea(1));
  AddTestBus(ps_, 2, TTestBus().InArea(5));
  AddTestBus(ps_, 3, TTestBus().InArea(5));
  AddTestBus(ps_, 4, TTestBus().InArea(1));
  AddTestBus(ps_, 5, TTestBus().InArea(5));
  struct Row {
    std::vector<int> joinOrder;
    int area;
  };
  // The member list holds the latest member first.
  const Row rows[] = {{{3, 4, 2, 1}, 1}, {{4, 3, 1, 2}, 5}, {{1, 2, 3}, 5}};
  int number = 1;
  // The first row is listed as 1, 2, 4, 3 with areas 1, 5, 1, 5: a tie, won by area 1 because it
  // is met first. The second is listed as 2, 1, 3, 4 and ties the other way, giving 5. The third
  // has areas 5, 5, 1, a plain majority. The rows share buses, so each substation is checked
  // before the next one takes them over.
  for (const Row& r : rows) {
    TSubstation* sub = Sub(number++, r.joinOrder);
    ASSERT_NE(sub->GetMainArea(), nullptr);
    EXPECT_EQ(sub->GetMainArea()->GetNumber(), r.area);
    EXPECT_EQ(sub->SGGetField(kAreaNum, 0, 0, 0), std::to_string(r.area));
  }
  // Without members there is no main area and its field is blank. The validity check also answers
  // -1 and explains why through the reason argument.
  TSubstation* empty = Sub(number, {});
  EXPECT_EQ(empty->GetMainArea(), nullptr);
  EXPECT_EQ(empty->SGGetField(kAreaNum, 0, 0, 0), "");
  std::string reason;
  EXPECT_EQ(empty->CheckValidity(0, kSubName, 0, reason), -1);
  EXPECT_EQ(reason, "Substation is empty. It has no buses inside.");
}

TEST_F(SubstationTest, FieldsItDoesNotOfferAndTheLineCorrectionCaptions) {
  const TKyObjectClass& cls = TSubstation::StaticClass();
  // SGGetFieldAvail writes the highest location of a field here. An empty caption means that the
  // field is not offered.
  int highest = 0;
  for (std::uint16_t t : {38, 39, 46, 47, 51, 52, 57, 241, 244, 245, 406})
    EXPECT_TRUE(cls.SGGetFieldAvail(t, 0, highest, nullptr).empty()) << t;
  EXPECT_FALSE(cls.SGGetFieldAvail(kSubNum, 0, highest, nullptr).empty());
  EXPECT_EQ(cls.SGGetFieldAvail(kGenLineCorrectRange, 1, highest, nullptr),
            u"Line Correction\\Gen Increase Range");
  EXPECT_EQ(highest, 2);
  EXPECT_EQ(cls.SGGetColHeader(kGenLineCorrectRange, 2, nullptr), u"Gen Decrease Range");
  EXPECT_EQ(cls.GetPrimaryKeyFields(), (std::vector<TKyFieldAddress>{{kSubNum, 0}}));
  EXPECT_EQ(cls.GetSecondaryKeyFields(), (std::vector<TKyFieldAddress>{{kSubName, 0}}));
}

TEST_F(SubstationTest, LineCorrectionRangesOfTheOnlineUnits) {
  AddTestBus(ps_, 1);
  AddTestBus(ps_, 2);
  TSubstation* sub = Sub(1, {1, 2});
  TGen* a = test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 0.4F);  // limits 0 .. 1
  test::AddTestGen(ps_, ps_.GetBusByNumber(2), "1", 0.5F, 0);          // offline
  // Raising the minimum from 0 to 0.1 makes the decrease range, (0.4 - 0.1) * 100 = 30, differ
  // from the whole output of 40, so a range that ignored the minimum would show.
  a->SetMWMin(0.1F);
  // Turns the per-unit figures into MW: the increase range is (1 - 0.4) * 100 = 60. The tolerance
  // below allows for outputs and limits given as float.
  const double sb = 100;
  EXPECT_NEAR(sub->GetGenIncreaseRange(), 0.6 * sb, 1e-4);
  EXPECT_NEAR(sub->GetGenDecreaseRange(), 0.3 * sb, 1e-4);
  EXPECT_EQ(sub->SGGetField(kGenLineCorrectRange, 1, 0, 1), "60.0");
  EXPECT_EQ(sub->SGGetField(kGenLineCorrectRange, 2, 0, 1), "30.0");
  // The overload correction's proposed change counts as output; the offline unit's does not.
  TProposedGenChange& proposed = PrepareProposedGenChange(ps_);
  // The output counts as 0.4 + 0.2 = 0.6, so the increase field drops to (1 - 0.6) * 100 = 40 and
  // the decrease field rises to (0.6 - 0.1) * 100 = 50. Counting the offline unit's 0.3 would
  // break all three checks.
  proposed.Add(a, 0.2);
  proposed.Add(ps_.GetGenByBusAndID(2, "1"), 0.3);
  EXPECT_NEAR(sub->GetGenMWWithCorrection(), 0.6 * sb, 1e-4);
  EXPECT_EQ(sub->SGGetField(kGenLineCorrectRange, 1, 0, 1), "40.0");
  EXPECT_EQ(sub->SGGetField(kGenLineCorrectRange, 2, 0, 1), "50.0");
}

// ---- Ties, connections and positions ----

TEST_F(SubstationTest, TiesAndConnectionsReachOtherSubstations) {
  // The buses form a chain 1-2-3-4. Buses 1 and 2 go into a, bus 3 into b, and bus 4 stays in no
  // substation.
  for (int n : {1, 2, 3, 4}) AddTestBus(ps_, n);
  TTRLine* internal = AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
  TTRLine* tie = AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.1);
  TTRLine* outside = AddTestLine(ps_, ps_.GetBusByNumber(3), ps_.GetBusByNumber(4), 0.1);
  TSubstation* a = Sub(1, {1, 2});
  TSubstation* b = Sub(2, {3});
  a->BuildTieLines(false);
  ASSERT_EQ(a->TieLines().size(), 1u);
  EXPECT_EQ(a->TieLines().front()->GetObject(), tie);
  EXPECT_EQ(a->GetFarGroup(*a->TieLines().front()), b);
  EXPECT_TRUE(a->IsConnectedTo(b));
  EXPECT_TRUE(a->IsConnectedTo(ps_.GetBusByNumber(3)));
  // Connected means joined directly to something outside: bus 4 is reached only by way of bus 3,
  // bus 1 is a member, and a substation is not connected to itself.
  EXPECT_FALSE(a->IsConnectedTo(ps_.GetBusByNumber(4)));
  EXPECT_FALSE(a->IsConnectedTo(ps_.GetBusByNumber(1)));
  EXPECT_FALSE(a->IsConnectedTo(a));
  EXPECT_EQ(a->GetConnectingElements(b, KyConnectionACBranch), (std::vector<TPSElement*>{tie}));
  // A bus asks a substation for the elements that join it to the substation's buses.
  EXPECT_EQ(ps_.GetBusByNumber(3)->GetConnectedElements(a, KyConnectionACBranch),
            (std::vector<TPSElement*>{tie}));
  EXPECT_EQ(ps_.GetBusByNumber(2)->GetConnectedElements(ps_.GetBusByNumber(1), KyConnectionACBranch),
            (std::vector<TPSElement*>{internal}));
  (void)outside;
}

TEST_F(SubstationTest, BusesAndBranchesFallBackToTheSubstationsOwnPosition) {
  AddTestBus(ps_, 1);
  AddTestBus(ps_, 2);
  TTRLine* line = AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
  TSubstation* sub = Sub(1, {1, 2});
  ps_.GetBusByNumber(2)->SetLatitude(30);
  ps_.GetBusByNumber(2)->SetLongitude(-90);
  sub->SetLatitude(40);
  sub->SetLongitude(-100);
  // For a bus, location 0 shows its own latitude only, while location 1 falls back to the
  // substation. For the branch below, the location picks the end instead: 0 is the from bus and 1
  // the to bus.
  const TBus* b1 = ps_.GetBusByNumber(1);
  EXPECT_EQ(b1->SGGetField(kLatitude, 1, 0, 1), "40.0");
  EXPECT_EQ(b1->SGGetField(kLatitude, 0, 0, 1), "");
  // The branch's from bus has none: its substation's; the to bus its own.
  EXPECT_EQ(line->SGGetField(kLatitude, 0, 0, 1), "40.0");
  EXPECT_EQ(line->SGGetField(kLongitude, 1, 0, 1), "-90.0");
  bool valid = false;
  EXPECT_DOUBLE_EQ(static_cast<double>(line->SGGetValue(kLongitude, 0, 0, valid)), -100.0);
  EXPECT_TRUE(valid);
  // Without its own position the substation averages its buses'.
  sub->SetLatitude(100);
  // Bus 1 has no position and is left out of the average, so the result is bus 2's latitude of 30.
  EXPECT_EQ(sub->GetCentroidPosition(0, nullptr).Y, 30);
}

// ---- Native record ----

struct TFixture {
  std::string name = "Plant";
  int number = 7;
  std::string id = "P7";
  // Bus numbers in the order they are written. A number without a bus in the reading case is
  // allowed and is skipped.
  std::vector<int> members{1, 2};
  double latitude = 45.5;
  double longitude = -120.25;
  std::string datum = "WGS84";
  // The memo of version 64's flags (the element part carries the memo of other versions).
  std::string memo;
};

TRecordBytes& Text16(TRecordBytes& b, const std::string& text) {
  // Texts are stored as a signed 16-bit length followed by the characters, which is why a damaged
  // length can read as negative.
  b.I16(static_cast<std::int16_t>(text.size()));
  return b.Text(text);
}

// The record after the group part (EmptyElementPart unless given: from version 182 the bus
// group's reserve data follows the element part).
std::vector<std::uint8_t> Record(const TFixture& f, int v,
                                 std::vector<std::uint8_t> groupPart = {}) {
  TRecordBytes b;
  b.Append(groupPart.empty() ? EmptyElementPart(v) : groupPart);
  Text16(b, f.name).I32(f.number);
  Text16(b, f.id);
  if (v >= 64) {
    // The flags byte exists from version 64 on, and bit 1 for a memo is used here in version 64
    // alone. From 124 on, bits 2 and 4 are set whatever the fixture holds and 8 only with a datum,
    // so the default fixture gives 2 + 4 + 8 = 14.
    unsigned flags = v == 64 && !f.memo.empty() ? 1 : 0;
    if (v >= 124) flags |= 2 | 4 | (f.datum.empty() ? 0 : 8);
    b.U8(flags);
    if (flags & 1) Text16(b, f.memo);
  }
  for (int n : f.members) b.I32(n);
  // The member numbers carry no count; -1 ends them.
  b.I32(-1);
  if (v >= 124) {
    // The position and datum follow the members, although the flags that announce them come
    // before.
    b.F64(f.latitude).F64(f.longitude);
    if (!f.datum.empty()) Text16(b, f.datum);
  }
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

// Gives ps_ and a second case, other_, the same buses 1 to 3, so records and copies can find their
// members by number in either. Read always reads into other_, so successive reads in one test meet
// what the earlier ones left there.
class SubstationRecordTest : public SubstationTest {
 protected:
  void SetUp() override {
    SubstationTest::SetUp();
    for (int n : {1, 2, 3}) {
      AddTestBus(ps_, n);
      AddTestBus(other_, n);
    }
  }
  // On success it also checks that the record was used up to its last byte, since leftover bytes
  // would put whatever follows in a stream out of step. Failure comes back as nullptr, with the
  // text in error if the caller asked for it.
  TSubstation* Read(const std::vector<std::uint8_t>& bytes, int v, std::string* error = nullptr) {
    TKyMemoryStream s(bytes);
    std::string text;
    TSubstation* sub = TSubstation::ReadSubstation(s, v, other_, error ? error : &text);
    if (sub) {
      EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size()));
    }
    return sub;
  }
  TOPFSystem other_{"Copy"};
};

TEST_F(SubstationRecordTest, EachVersionMatchesTheHandBuiltBytesAndReadsBack) {
  const TFixture f;
  TSubstation* sub = ps_.AddSubstation(nullptr, f.number, f.id, f.name);
  // Joined last to first, the members are listed 1, 2.
  ps_.SetBusSubstation(ps_.GetBusByNumber(2), sub, 0);
  ps_.SetBusSubstation(ps_.GetBusByNumber(1), sub, 0);
  sub->SetLatitude(f.latitude);
  sub->SetLongitude(f.longitude);
  sub->SetDatum(f.datum);
  // The versions sit on both sides of each change in layout: 64 brings the flags byte and 124 the
  // position and datum.
  for (int v : {63, 64, 65, 123, 124, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(sub->SaveToStream(out, v, &error)) << error;
    TKyMemoryStream groupPart;
    // The group part is taken from the substation's own writer, so the comparison proves only the
    // bytes after it, which Record builds by hand.
    ASSERT_TRUE(sub->SaveGroupPart(groupPart, v, nullptr));
    const std::vector<std::uint8_t> expected = Record(f, v, groupPart.Bytes());
    EXPECT_EQ(out.Bytes(), expected);
    // Each version needs a fresh case, because a second record with number 7 would merge into the
    // first.
    TOPFSystem target("Target");
    for (int n : {1, 2}) AddTestBus(target, n);
    TKyMemoryStream in(expected);
    TSubstation* back = TSubstation::ReadSubstation(in, v, target, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetName(), f.name);
    EXPECT_EQ(back->GetSubID(), f.id);
    EXPECT_EQ(back->GetNumber(), f.number);
    // Reading keeps the written order 1, 2, even though joining buses one by one puts the latest
    // in front.
    EXPECT_EQ(back->GetBusList(), (std::vector<TBus*>{target.GetBusByNumber(1), target.GetBusByNumber(2)}));
    EXPECT_EQ(target.GetBusByNumber(1)->GetSubstation(), back);
    EXPECT_EQ(back->HasPosition(), v >= 124);
    EXPECT_EQ(back->GetDatum(), v >= 124 ? f.datum : "");
    // What was read writes the same record again.
    TKyMemoryStream again;
    ASSERT_TRUE(back->SaveToStream(again, v, &error));
    EXPECT_EQ(again.Bytes(), expected);
  }
}

TEST_F(SubstationRecordTest, Version64CarriesAMemoInItsFlags) {
  TFixture f;
  f.memo = "note";
  // The memo sets the flags byte to 1, so its length and text stand between that byte and the
  // member numbers.
  TSubstation* sub = Read(Record(f, 64), 64);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMemo(), "note");
}

TEST_F(SubstationRecordTest, DuplicatesMergeAndUnknownBusesAreSkipped) {
  TFixture f;
  f.members = {1, 99};
  // Bus 99 does not exist in other_, yet the record is still read and only bus 1 joins.
  ASSERT_NE(Read(Record(f, 124), 124), nullptr);
  f.name = "Second";
  f.members = {2};
  // This record has the same number, 7, as the first. The substation already there keeps its name
  // and gains bus 2, so the two members are buses 1 and 2.
  TSubstation* merged = Read(Record(f, 124), 124);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(other_.SubstationCount(), 1);
  EXPECT_EQ(merged->GetName(), "Plant");
  EXPECT_EQ(merged->MemberCount(), 2);
  EXPECT_EQ(other_.GetBusByNumber(2)->GetSubstation(), merged);
}

TEST_F(SubstationRecordTest, MembersReadBeforeTheirBusesJoinOnceTheBusesExist) {
  TOPFSystem target("Early");
  AddTestBus(target, 1);
  TFixture f;
  // Only bus 1 exists at this point, so 2 and 9 are remembered as pending.
  f.members = {1, 2, 9};
  TKyMemoryStream in(Record(f, 124));
  std::string error;
  TSubstation* sub = TSubstation::ReadSubstation(in, 124, target, &error);
  ASSERT_NE(sub, nullptr) << error;
  EXPECT_EQ(sub->MemberCount(), 1);
  AddTestBus(target, 2);
  // Call this once the buses are in: it joins bus 2 and drops the number 9, so adding bus 9
  // afterwards no longer has any effect.
  target.Substations().LinkPendingBuses();
  EXPECT_EQ(sub->MemberCount(), 2);
  EXPECT_EQ(target.GetBusByNumber(2)->GetSubstation(), sub);
  // The numbers of buses still missing then are forgotten.
  AddTestBus(target, 9);
  target.Substations().LinkPendingBuses();
  EXPECT_EQ(sub->MemberCount(), 2);
}

TEST_F(SubstationRecordTest, ACutOrDamagedRecordIsAnErrorAndTheCaseStaysAsItWas) {
  const std::vector<std::uint8_t> full = Record(TFixture{}, 124);
  // Tries every shorter length, from no bytes at all to one byte missing, so the cut falls inside
  // each part of the record in turn.
  for (std::size_t size = 0; size < full.size(); ++size) {
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    EXPECT_EQ(Read(cut, 124, &error), nullptr) << size;
    EXPECT_FALSE(error.empty());
  }
  std::vector<std::uint8_t> damaged = full;
  // The offset is the high byte of the name's 16-bit length. Length 5 becomes 0x8005, which reads
  // as -32763.
  damaged[EmptyElementPart(124).size() + 1] = 0x80;  // a negative name length
  std::string error;
  EXPECT_EQ(Read(damaged, 124, &error), nullptr);
  EXPECT_NE(error.find("name"), std::string::npos);
  // All the failed reads went into the same case, so this covers every cut, including those after
  // the member numbers: no substation stays behind and bus 1 belongs to none.
  EXPECT_EQ(other_.SubstationCount(), 0);
  EXPECT_EQ(other_.GetBusByNumber(1)->GetSubstation(), nullptr);
}

TEST_F(SubstationRecordTest, MissingNumbersAreGivenAfterReadingAndCopiesTravelByRecord) {
  TFixture f;
  f.number = 0;
  f.members = {3};
  TSubstation* unnumbered = Read(Record(f, 124), 124);
  ASSERT_NE(unnumbered, nullptr);
  // ID and name are the same as in the first record, yet the two do not merge, because their
  // numbers differ.
  f.number = 1;
  f.members = {1};
  Read(Record(f, 124), 124);
  // Numbers are given only after all records are read. Done earlier, the first substation would
  // take 1 and the second record would then merge into it. Now 1 is taken and it gets 2, which
  // leaves the list as 2, 1 and makes the sort below necessary.
  other_.Substations().AssignMissingNumbers();
  other_.Substations().EnsureSorted();
  EXPECT_EQ(unnumbered->GetNumber(), 2);
  TSubstation* copy = unnumbered->CopyToCase(ps_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNumber(), 2);
  // The copy finds its members by bus number, so it holds the bus 3 of ps_ and not the one in
  // other_.
  EXPECT_EQ(copy->GetBusList(), (std::vector<TBus*>{ps_.GetBusByNumber(3)}));
  EXPECT_DOUBLE_EQ(copy->GetLongitude(), f.longitude);
}

}  // namespace substation_test
}  // namespace ky

namespace ky {
namespace substation_test {

TEST_F(SubstationTest, DisplayListAndMemberSymbolsForLinkingDiagrams) {
  for (int n : {1, 2}) AddTestBus(ps_, n);
  TSubstation* sub = Sub(7, {1, 2});
  // There is no list until CreateDisplayList is called, so readers must expect nullptr.
  EXPECT_EQ(sub->DisplayList(), nullptr);
  // Two records stand in for the diagram symbols.
  TKyObject& own = *Sub(8, {});
  TKyObject& symbol = *Sub(9, {});
  sub->CreateDisplayList().push_back(&symbol);
  // A second request keeps the list.
  EXPECT_EQ(sub->CreateDisplayList().size(), 1u);
  // This drops the list but not the objects in it: symbol still belongs to ps_ and is used again
  // below.
  sub->FreeDisplayList();
  EXPECT_EQ(sub->DisplayList(), nullptr);

  // A bus with its own symbol keeps it; the others take the substation's.
  ps_.GetBusByNumber(1)->SetDiagramSymbol(&own);
  sub->SetMemberSymbols(&symbol);
  EXPECT_EQ(ps_.GetBusByNumber(1)->GetDiagramSymbol(), &own);
  EXPECT_EQ(ps_.GetBusByNumber(2)->GetDiagramSymbol(), &symbol);
}

}  // namespace substation_test
}  // namespace ky
