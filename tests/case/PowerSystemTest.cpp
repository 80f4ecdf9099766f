/*
 * Checks how a case stores and finds its buses and generators, along with the script state, ID
 * normalising, queue and per-case tool tables around it. Most tests run on a fixture that makes a
 * new empty case and whose helpers build an element, hand it to the case and read it back from the
 * slot it was given. Table slots count from 1 and are kept in key order, so an insertion can shift
 * later elements; 0 stands for no slot. Tests that change process-wide state, such as the message
 * handler, script state or DC option, save the old value first and put it back at the end.
 */
#include "case/PowerSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/FastQueue.h"
#include "case/LODFChoice.h"
#include "case/MatrixSaveFileNames.h"
#include "case/ProposedGenChange.h"
#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/ScriptRunner.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace power_system_test {

// Raised by the destructors of the two counted classes below. They are process-wide because a
// destroyed element can no longer be asked anything.
int gDestroyedBuses = 0;
int gDestroyedGens = 0;

// The override on the destructor builds only while the TBus destructor is virtual, and that is
// what lets a delete through a TBus pointer reach the counter.
class CountedBus : public TBus {
 public:
  using TBus::TBus;
  ~CountedBus() override { ++gDestroyedBuses; }
};

class CountedGen : public TGen {
 public:
  using TGen::TGen;
  ~CountedGen() override { ++gDestroyedGens; }
};

class PowerSystemTest : public ::testing::Test {
 protected:
  // Only builds the bus. It knows its case from the constructor but has no place in the table
  // until InsertBus takes it, so tests that need the raw result of an insertion call this
  // directly.
  TBus* NewBus(int number, const std::string& name, float kV = 138.0F) {
    return new TBus(&ps_, name, number, 1, 1, KyBusTypeLoad, 1.0, 0.0, kV, 0, 0);
  }
  // The slot is turned into a pointer at once because it is good only until the next insertion in
  // front of it, while the pointer keeps naming the same bus.
  TBus* AddBus(int number, const std::string& name, float kV = 138.0F) {
    const int slot = ps_.InsertBus(NewBus(number, name, kV), false);
    return ps_.GetBus(slot);
  }
  // Generators made here start with MW limits of 0 and 100, which the save and restore test
  // expects to get back.
  TGen* AddGen(TBus* bus, const std::string& id) {
    auto* gen = new TGen(id, bus, 1, 0, 100, -50, 50, 1.0F, 0, 10);
    return ps_.GetGen(ps_.InsertGen(gen));
  }
  // Lists numbers in table order without sorting them, so a comparison with the result also checks
  // the order of the table.
  std::vector<int> BusNumbers() const {
    std::vector<int> numbers;
    for (const TBus* bus : ps_.Buses()) numbers.push_back(bus->GetBusNum());
    return numbers;
  }
  // Keeps the order of the list passed in. Callers that expect several buses of one name sort the
  // result first, since the order among equal names is not part of what they check.
  std::vector<int> Slots(const std::vector<TBus*>& buses) const {
    std::vector<int> slots;
    for (const TBus* bus : buses) slots.push_back(bus->GetTableIndex());
    return slots;
  }

  TOPFSystem ps_{"Simulation"};
};

// ---- Lifetime and model mode ----

TEST_F(PowerSystemTest, NewCaseIsEmptyAndDestructionFreesEveryElement) {
  EXPECT_EQ(ps_.GetModelName(), "Simulation");
  EXPECT_EQ(ps_.BusCount(), 0);
  EXPECT_EQ(ps_.GenCount(), 0);
  EXPECT_EQ(ps_.GetModelMode(), KyModelModePresent);
  EXPECT_EQ(ps_.GetCreatorVersion(), "14");
  EXPECT_FALSE(ps_.GetBuildDateText().empty());
  EXPECT_EQ(ps_.GetOnelineFormClass(), "TKyForm");
  // Slot 0 is never a bus and slot 1 is just past the end of an empty table; both must answer
  // null.
  EXPECT_EQ(ps_.GetBus(0), nullptr);
  EXPECT_EQ(ps_.GetBus(1), nullptr);
  EXPECT_EQ(ps_.GetGen(1), nullptr);

  // Resetting here keeps the counts right when the test is repeated in one process.
  gDestroyedBuses = 0;
  gDestroyedGens = 0;
  {
    // A name of 300 characters is cut to 255.
    auto other = std::make_unique<TOPFSystem>(std::string(300, 'x'));
    EXPECT_EQ(other->GetModelName().size(), 255U);
    for (int n = 1; n <= 3; ++n) {
      auto* bus = new CountedBus(other.get(), "B", n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0);
      ASSERT_GT(other->InsertBus(bus, false), 0);
      ASSERT_GT(other->InsertGen(new CountedGen("1", bus, 1, 0, 1, 0, 0, 1, 0, 0)), 0);
    }
    // With the list switched on, each bus is reachable from both the table and the list when the
    // case is destroyed. A count of exactly 3 afterwards shows that each bus is still deleted
    // once.
    other->SetNameListsEnabled(true);
    ASSERT_NE(other->GetSortedBusNameList(), nullptr);
  }
  EXPECT_EQ(gDestroyedBuses, 3);
  EXPECT_EQ(gDestroyedGens, 3);
}

struct MessageRecord {
  std::uint32_t Message;
  std::intptr_t WParam;
  std::intptr_t LParam;
};
// The handler is a plain function with no context argument, so what it receives has to go into a
// global.
std::vector<MessageRecord> gMessages;
void RecordMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  gMessages.push_back({message, wParam, lParam});
}

TEST_F(PowerSystemTest, ModelModeStoresModesAndNotifiesOnlyOnChange) {
  // Installing a handler returns the one it replaces, which the last line of the test puts back.
  const auto previous = SetMainWindowMessageHandler(&RecordMessage);
  struct Step {
    int Mode;
    bool Notify;
    int Stored;
    int Messages;  // messages sent by this step
  };
  // The rows form a sequence, each starting from the mode the previous one stored. Asking for 3
  // while 2 is stored changes the mode to 0 and sends one message; the last row then asks for 0,
  // finds it already stored and sends none.
  const Step steps[] = {
      {0, true, 0, 0},  // the present mode: nothing, even when asked to notify
      {1, true, 1, 1},  // base case
      {1, true, 1, 0},
      {2, false, 2, 0},  // difference, silently
      {3, true, 0, 1},   // 3 means the present case
      {0, true, 0, 0},
  };
  for (const Step& step : steps) {
    // Emptied for each step so that the size below counts that step's messages alone.
    gMessages.clear();
    ps_.SetModelMode(step.Mode, step.Notify);
    EXPECT_EQ(ps_.GetModelMode(), step.Stored) << "mode " << step.Mode;
    ASSERT_EQ(static_cast<int>(gMessages.size()), step.Messages) << "mode " << step.Mode;
    for (const MessageRecord& m : gMessages) {
      EXPECT_EQ(m.Message, KyMsgRefreshAllDisplays);
      EXPECT_EQ(m.WParam, 0);
      EXPECT_EQ(m.LParam, 1);
    }
  }

  // The DC approximation lives in the solution options and refreshes with lParam 0.
  const bool oldDC = TPowerSystem::UseDCApprox();
  // The option is read through static functions and outlives the case, so the test flips whatever
  // value it finds and later sets it back instead of assuming a default.
  gMessages.clear();
  ps_.SetUseDCApprox(!oldDC, true);
  EXPECT_EQ(TPowerSystem::UseDCApprox(), !oldDC);
  EXPECT_EQ(TTesSolutionOptions::getDCPFMode(), !oldDC);
  ASSERT_EQ(gMessages.size(), 1U);
  EXPECT_EQ(gMessages[0].LParam, 0);
  // Restores the option without notifying, so the message count must stay at 1 even though the
  // value changes.
  ps_.SetUseDCApprox(oldDC, false);
  EXPECT_EQ(gMessages.size(), 1U);
  SetMainWindowMessageHandler(previous);
}

TEST(PowerSystemScriptState, AbortIsRequestedOnlyForTheRunningKindFromTheScriptWindow) {
  struct Row {
    int RunMode, ActionKind, AbortState, AskedKind;
    bool Expected;
  };
  // The first row is the base and the others vary it. In run mode 1 the answer is true only with
  // abort state 4 and the asked kind equal to the running one. Under automation the kind is
  // ignored, so asking for 8 while 7 runs is true, but abort state 3 still gives false.
  const Row rows[] = {
      {1, 7, 4, 7, true}, {1, 7, 4, 8, false}, {0, 7, 4, 7, false},
      {2, 7, 4, 7, false}, {1, 7, 3, 7, false},
      // An automation client's cancel stops whatever analysis its call runs.
      {KyScriptRunAutomation, 7, 4, 8, true}, {KyScriptRunAutomation, 7, 3, 7, false},
  };
  // Script state is shared by the whole process, so all three values are saved before the rows
  // overwrite them.
  const std::uint8_t savedMode = GetScriptRunMode();
  const std::uint8_t savedKind = GetScriptActionKind();
  const std::uint8_t savedAbort = GetScriptAbortState();
  for (const Row& r : rows) {
    SetScriptRunMode(static_cast<std::uint8_t>(r.RunMode));
    SetScriptActionKind(static_cast<std::uint8_t>(r.ActionKind));
    SetScriptAbortState(static_cast<std::uint8_t>(r.AbortState));
    EXPECT_EQ(TPowerSystem::IsScriptAbortRequested(r.AskedKind), r.Expected)
        << r.RunMode << " " << r.ActionKind << " " << r.AbortState << " " << r.AskedKind;
  }
  SetScriptRunMode(savedMode);
  SetScriptActionKind(savedKind);
  SetScriptAbortState(savedAbort);
}

// ---- Bus table ----

TEST_F(PowerSystemTest, BusesInsertedOutOfOrderEndSortedWithTheirSlots) {
  for (int n : {50, 10, 30, -5, 40, 0, 20}) AddBus(n, std::string("B").append(std::to_string(n)));
  // A bus numbered 0 keeps its place in number order too (it is never found by number).
  EXPECT_EQ(BusNumbers(), (std::vector<int>{-5, 0, 10, 20, 30, 40, 50}));
  // Each bus stores its own slot, so an insertion in the middle has to renumber the buses it
  // pushes back. A stale slot would show up here.
  for (int slot = 1; slot <= ps_.BusCount(); ++slot) {
    EXPECT_EQ(ps_.GetBus(slot)->GetTableIndex(), slot);
    EXPECT_EQ(ps_.GetBus(slot)->GetCase(), &ps_);
  }

  // A bus of a number already present goes in front of it.
  TBus* first30 = ps_.GetBusByNumber(30);
  // The table holds -5, 0, 10, 20, 30, so 30 sits in slot 5. The new bus takes slot 5 and the old
  // one moves to 6.
  const int slot = ps_.InsertBus(NewBus(30, "Second30"), false);
  EXPECT_EQ(slot, 5);
  EXPECT_EQ(ps_.GetBus(6), first30);
  EXPECT_EQ(first30->GetTableIndex(), 6);

  struct Row {
    int Number;
    bool Found;
  };
  // Covers both ends and a middle bus, the stored but unfindable 0, a gap at 15, and numbers just
  // outside each end.
  for (const Row& r : {Row{-5, true}, Row{10, true}, Row{50, true}, Row{0, false},
                       Row{15, false}, Row{-6, false}, Row{51, false}}) {
    const TBus* bus = ps_.GetBusByNumber(r.Number);
    EXPECT_EQ(bus != nullptr, r.Found) << r.Number;
    if (bus) {
      EXPECT_EQ(bus->GetBusNum(), r.Number);
    }
  }
  // Inserting null adds nothing and returns 0, the same answer as a refused insertion.
  EXPECT_EQ(ps_.InsertBus(nullptr, false), 0);
}

std::int64_t gNumberReads = 0;
// Stands in for the function the case uses to read bus numbers. It returns the real number, so the
// search takes its normal path while each read is counted.
int CountingBusNumber(const TBus* bus) {
  ++gNumberReads;
  return bus ? bus->GetBusNum() : 0;
}

TEST_F(PowerSystemTest, FullBusTableFindsByBinarySearchAndRefusesTheNextBus) {
  // Even numbers in rising order put each bus at the end, in slot n, and leave the odd numbers as
  // gaps for failed searches.
  for (int n = 1; n <= KyMaxBuses; ++n) ASSERT_EQ(AddBus(n * 2, "B")->GetTableIndex(), n);
  ASSERT_EQ(ps_.BusCount(), KyMaxBuses);

  // Number look-ups read O(log n) bus numbers.
  const auto previous = GetBusNumberFunction();
  SetBusNumberFunction(&CountingBusNumber);
  // Tries the first, a middle and the last bus, then a gap and a number past the end. Halving
  // 100000 slots takes about 17 steps, so a limit of 40 allows two reads a step, while a scan
  // would far exceed it.
  for (int number : {2, 77778, 200000, 3, 200002}) {
    gNumberReads = 0;
    const TBus* bus = ps_.GetBusByNumber(number);
    EXPECT_EQ(bus != nullptr, number % 2 == 0 && number <= 200000) << number;
    EXPECT_LE(gNumberReads, 40) << number;
  }
  SetBusNumberFunction(previous);

  // Emptied first so that the last message can only come from the refused insertion.
  GeneralMessageList().Clear();
  // Number 1 would belong in front of every other bus. Slot 1 still holding bus 2 shows that the
  // refusal comes before anything is shifted.
  EXPECT_EQ(ps_.InsertBus(NewBus(1, "Extra"), false), 0);
  EXPECT_EQ(ps_.BusCount(), KyMaxBuses);
  EXPECT_EQ(ps_.GetBus(1)->GetBusNum(), 2);
  EXPECT_EQ(GeneralMessageList().GetLastMessage(false),
            "Maximum Number of Buses Reached for this Version");
  EXPECT_EQ(ps_.BusNumberDigits(), 6);
}

TEST_F(PowerSystemTest, BusNumberDigitsFollowTheHighestNumber) {
  // An empty case has no highest number and answers 6.
  EXPECT_EQ(ps_.BusNumberDigits(), 6);
  struct Row {
    int Highest, Digits;
  };
  // The buses pile up in one case, so the rows must rise for each new bus to be the highest. A
  // minus sign is not counted, so -3 gives 1, and the last row is the largest 32-bit int.
  const Row rows[] = {{-3, 1},      {9, 1},         {10, 2},         {99999, 5},
                      {100000, 6},  {999999, 6},    {1000000, 7},    {999999999, 9},
                      {1000000000, 10}, {2147483647, 10}};
  for (const Row& r : rows) {
    AddBus(r.Highest, "B");
    EXPECT_EQ(ps_.BusNumberDigits(), r.Digits) << r.Highest;
  }
}

// Name look-ups give the same answers with and without the sorted name list of bulk
// updates.
class PowerSystemNameTest : public PowerSystemTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The names are chosen to collide: three buses are ALPHA once trimmed and compared without case,
  // and bus 5 has the number of another bus in its name. Bus 1234 is added before bus 6 but sorts
  // after it, so bus 6 ends in slot 6 and 1234 in slot 7.
  void SetUp() override {
    AddBus(1, "ALPHA", 138.05F);
    AddBus(2, "Beta", 69);
    AddBus(3, "  alpha ", 139);
    AddBus(4, "GAMMA", 0);
    AddBus(5, "Kent (1234)", 12);
    AddBus(1234, "Delta", 345);
    AddBus(6, "ALPHA", 69);
    // Switched on after the buses are added, so the list has to be built from a table that is
    // already filled.
    ps_.SetNameListsEnabled(GetParam());
  }
};

TEST_P(PowerSystemNameTest, FindsBusesByNameAndNameKV) {
  EXPECT_EQ(ps_.GetSortedBusNameList() != nullptr, GetParam());

  EXPECT_EQ(ps_.FindBusIndexByName("beta"), 2);
  EXPECT_EQ(ps_.FindBusIndexByName(" BETA  "), 2);
  EXPECT_EQ(ps_.FindBusIndexByName("Omega"), 0);
  EXPECT_EQ(ps_.FindBusIndexByName("   "), 0);
  EXPECT_EQ(ps_.FindBusIndexByName(""), 0);
  const TBus* alpha = ps_.GetBusByName("Alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(NormalizeDeviceID(""), "");  // keeps the helpers honest on empty text
  EXPECT_EQ(ps_.GetBusByName("x"), nullptr);
  // With the sorted list, any of the three ALPHA buses is a valid answer, so the exact bus is
  // checked only for the scan.
  if (!GetParam()) {
    EXPECT_EQ(alpha->GetBusNum(), 1);  // the lowest slot when scanning
  }

  struct Row {
    const char* Text;
    int Number;  // 0: none
  };
  // The tolerance is relative: 138.05 differs from 138 by about 0.04 %, but 139 differs from 140
  // by about 0.7 % and is no match. When the part after the underscore is missing or not a number,
  // the name alone decides, as in Beta_x.
  const Row rows[] = {
      {"ALPHA_138", 1},   // 138.05 is within 0.1 %
      {"alpha_139", 3},   // names compare trimmed without regard to case
      {"ALPHA_69", 6},    {"ALPHA_140", 0}, {"GAMMA_0", 4},  // 0 kV: by name
      {"GAMMA_5", 0},     // a 0 kV bus matches only kV 0
      {"Beta_", 2},       {"Beta_x", 2},    {"Beta", 2},     {" Beta _ 69 ", 2},
      {"Beta_70", 0},     {"Nobody_69", 0}, {"", 0},
  };
  // The pointer and the number look-up must agree on every text, with 0 as the number for no bus.
  for (const Row& r : rows) {
    const TBus* bus = ps_.GetBusByNameKV(r.Text);
    EXPECT_EQ(bus ? bus->GetBusNum() : 0, r.Number) << r.Text;
    EXPECT_EQ(ps_.GetBusNumberByNameKV(r.Text), r.Number) << r.Text;
  }
  // With MatchCase the trimmed names must also be equal with case.
  EXPECT_EQ(ps_.GetBusByNameAndKV("ALPHA", true, 139), nullptr);
  EXPECT_EQ(ps_.GetBusByNameAndKV(" alpha", true, 139)->GetBusNum(), 3);
  EXPECT_EQ(ps_.GetBusByNameAndKV("alpha", false, 139)->GetBusNum(), 3);
  EXPECT_EQ(ps_.GetBusByNameAndKV("ALPHA", true, 138)->GetBusNum(), 1);
}

TEST_P(PowerSystemNameTest, ListsEveryBusOfAName) {
  std::vector<TBus*> list;
  ps_.GetBusesByName("alpha", list);
  // Sorted because the scan and the name list may return equal names in different orders.
  std::vector<int> slots = Slots(list);
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int>{1, 3, 6}));

  // Cleared before each look-up so that the expectation sees the result of one call only.
  list.clear();
  ps_.GetBusesByNameAndKV("ALPHA", list, 138);
  EXPECT_EQ(Slots(list), (std::vector<int>{1}));
  list.clear();
  ps_.GetBusesByNameKV("ALPHA_69", list);
  EXPECT_EQ(Slots(list), (std::vector<int>{6}));
  list.clear();
  // Without a kV after the underscore the voltage is not compared, so all three ALPHA buses are
  // listed.
  ps_.GetBusesByNameKV("ALPHA_", list);
  EXPECT_EQ(list.size(), 3U);
  list.clear();
  // One percent of 138 is 1.38, so 139 is inside the tolerance and 69 is far outside it.
  ps_.GetBusesByNameAndKVTolerance("alpha", list, 0.01, 138);  // 1 %: 138.05 and 139
  slots = Slots(list);
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(slots, (std::vector<int>{1, 3}));
  list.clear();
  ps_.GetBusesByName("  ", list);
  ps_.GetBusesByName("Nobody", list);
  EXPECT_TRUE(list.empty());
}

TEST_P(PowerSystemNameTest, FindsBusesFromText) {
  struct Row {
    const char* Text;
    int Number;
  };
  // An unknown number, parentheses around something other than a number, a lone parenthesis, blank
  // text and a number with trailing letters must all end in no bus, not in a partial match.
  const Row rows[] = {
      {"2", 2},
      {" 1234 ", 1234},
      {"Beta", 2},
      {"Kent (1234)", 5},      // a bus has that whole text as its name
      {"Rome ( 1234 )", 1234}, // otherwise the number in the parentheses
      {"Rome (99)", 0},        {"99", 0},  {"Rome (x)", 0}, {"(", 0}, {"   ", 0}, {"", 0},
      {"7x", 0},
  };
  for (const Row& r : rows) {
    const TBus* bus = ps_.GetBusFromText(r.Text);
    EXPECT_EQ(bus ? bus->GetBusNum() : 0, r.Number) << "'" << r.Text << "'";
  }
}

// Runs each name test twice, with false for the table scan and true for the sorted list.
INSTANTIATE_TEST_SUITE_P(ScanAndSortedList, PowerSystemNameTest, ::testing::Bool());

TEST_F(PowerSystemTest, SortedNameListFollowsInsertsAndRenamesDuringABulkUpdate) {
  AddBus(1, "North");
  AddBus(2, "South");
  EXPECT_EQ(ps_.GetSortedBusNameList(), nullptr);  // only during a bulk update

  // Starting the bulk update builds the list from the two buses already in the table; later
  // insertions and renames have to keep it current.
  ps_.BeginClassLoad(TBus::StaticClass());
  ASSERT_NE(ps_.GetSortedBusNameList(), nullptr);
  EXPECT_EQ(ps_.GetSortedBusNameList()->size(), 2U);
  TBus* east = AddBus(3, "East");
  EXPECT_EQ(ps_.GetBusByName("east"), east);
  // The rename must go through the case, because the bus has to move within the list. Otherwise a
  // search by the new name would look in the wrong place.
  ps_.RenameBus(east, "West");
  EXPECT_EQ(ps_.GetBusByName("East"), nullptr);
  EXPECT_EQ(ps_.GetBusByName("west"), east);
  // Preset to -1 so that the 0 below must have been written by the call. Positions in this list
  // count from 0, unlike table slots.
  int insertAt = -1;
  EXPECT_EQ(ps_.FindInSortedBusNameList("Middle", insertAt), -1);
  EXPECT_EQ(insertAt, 0);  // MIDDLE < NORTH < SOUTH < WEST
  // Two buses of one name: removing one keeps the other.
  TBus* west2 = AddBus(4, "WEST");
  // Removal has to pick the bus itself and not just a matching name, since West and WEST compare
  // equal.
  ps_.RemoveFromSortedBusNameList(east);
  const std::vector<TBus*>& list = *ps_.GetSortedBusNameList();
  EXPECT_EQ(std::count(list.begin(), list.end(), east), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), west2), 1);
  ps_.AddToSortedBusNameList(east);
  EXPECT_EQ(ps_.GetSortedBusNameList()->size(), 4U);
  ps_.EndClassLoad(TBus::StaticClass(), nullptr);
  EXPECT_EQ(ps_.GetSortedBusNameList(), nullptr);
  // The list is gone, so the scan decides: east is in slot 3 and the second WEST in slot 4.
  EXPECT_EQ(ps_.GetBusByName("West"), east);  // table scan: the lowest slot
}

TEST_F(PowerSystemTest, SortsRenumbersAndIndexesBusesByName) {
  TBus* a = AddBus(10, "Charlie");
  TBus* b = AddBus(20, "alpha", 138);
  TBus* c = AddBus(30, "ALPHA", 69);
  TBus* d = AddBus(40, "Bravo");
  // The result tells whether anything had to move, so a table already in order gives false.
  EXPECT_FALSE(ps_.SortBusesByNumber());
  // Changing the number directly leaves the bus in slot 1, where the table is out of order until
  // the sort moves it to slot 4.
  a->SetBusNum(50);
  EXPECT_TRUE(ps_.SortBusesByNumber());
  EXPECT_EQ(BusNumbers(), (std::vector<int>{20, 30, 40, 50}));
  EXPECT_EQ(a->GetTableIndex(), 4);
  EXPECT_EQ(ps_.GetBusByNumber(50), a);

  std::vector<int> index;
  // Fills a vector of table slots in name order. Positions in it count from 0, and first and last
  // below are such positions, not slots.
  ps_.BuildBusNameIndex(index);
  // Slots: 1 alpha(20), 2 ALPHA(30), 3 Bravo(40), 4 Charlie(50).
  EXPECT_EQ(index, (std::vector<int>{1, 2, 3, 4}));
  int first = 0, last = 0;
  EXPECT_EQ(ps_.FindBusInNameIndex("Alpha", 0, false, first, last, index)->GetName().size(), 5U);
  ps_.FindBusInNameIndex("Alpha", 0, false, first, last, index);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  // The 2 limits the comparison to the first two characters, so BRX finds Bravo by BR.
  EXPECT_EQ(ps_.FindBusInNameIndex("BRX", 2, false, first, last, index), d);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(ps_.FindBusInNameIndex("Zulu", 0, true, first, last, index), nullptr);
  EXPECT_EQ(first, -1);

  // Gives out numbers from 1 in name order and leaves the table sorted by them. ALPHA at 69 kV
  // becomes 1 and alpha at 138 kV becomes 2, then Bravo 3 and Charlie 4.
  ps_.RenumberBusesByName();
  // Equal names by ascending nominal kV.
  EXPECT_EQ(c->GetBusNum(), 1);
  EXPECT_EQ(b->GetBusNum(), 2);
  EXPECT_EQ(d->GetBusNum(), 3);
  EXPECT_EQ(a->GetBusNum(), 4);
  EXPECT_EQ(ps_.GetBus(1), c);
  EXPECT_EQ(ps_.GetBusByNumber(4), a);
}

// ---- Generator table ----

TEST_F(PowerSystemTest, GeneratorsAreKeptInBusAndIDOrderAndFoundByNormalisedID) {
  TBus* b5 = AddBus(5, "Five");
  TBus* b7 = AddBus(7, "Seven");
  TBus* b3 = AddBus(3, "Three");
  TGen* g5x = AddGen(b5, " 1");
  TGen* g7 = AddGen(b7, "2");
  TGen* g3 = AddGen(b3, "1a");
  TGen* g5b = AddGen(b5, "B");
  TGen* g5long = AddGen(b5, "9ZZ");  // cut to "9Z"
  EXPECT_EQ(g5long->GetID(), "9Z");
  // Order is by bus number, then by normalised ID with digits before letters: 3 with 1A, then 5
  // with 1, 9Z and B, then 7 with 2.
  const std::vector<TGen*> expected{g3, g5x, g5long, g5b, g7};
  EXPECT_EQ(ps_.Gens(), expected);

  struct Row {
    int Bus;
    const char* ID;
    const TGen* Found;
    int InsertAt;  // with wantInsertPosition when not found
  };
  // For IDs not found, the last column is the slot a new generator would take. On bus 5, "0" goes
  // before "1" at slot 2, "5" falls between "1" and "9Z" at slot 3, and "C" follows "B" at slot 5.
  // Bus 8 comes after everything, at one past the count.
  const Row rows[] = {
      {5, "1", g5x, 0},     {5, "1 ", g5x, 0},    {3, "1A", g3, 0},  {3, "1a", g3, 0},
      {5, "9ZZZ", g5long, 0}, {5, "b", g5b, 0},   {7, " 2 ", g7, 0},
      {5, "0", nullptr, 2}, {5, "5", nullptr, 3}, {5, "C", nullptr, 5},
      {6, "1", nullptr, 5}, {1, "1", nullptr, 1}, {8, "1", nullptr, 6},
      {0, "1", nullptr, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ps_.GetGenByBusAndID(r.Bus, r.ID), r.Found) << r.Bus << " '" << r.ID << "'";
    if (!r.Found) {
      EXPECT_EQ(ps_.FindGenIndex(r.Bus, r.ID, true), r.InsertAt) << r.Bus << r.ID;
    }
  }
  // An empty ID finds some generator of the bus.
  const TGen* any = ps_.GetGenByBusAndID(5, "  ");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->GetBus(), b5);
  EXPECT_EQ(ps_.GetGenByBusAndID(6, ""), nullptr);
  EXPECT_EQ(ps_.GetGenIndex(g5b), 4);
  EXPECT_EQ(ps_.GetGenIndex(nullptr), 0);

  EXPECT_EQ(ps_.FindGenIndexByBusNameAndID(" five", "b"), 4);
  EXPECT_EQ(ps_.FindGenIndexByBusNameAndID("FIVE", ""), 2);
  EXPECT_EQ(ps_.FindGenIndexByBusNameAndID("Five", "Q"), 0);
  EXPECT_EQ(ps_.FindGenIndexByBusNameAndID("Nine", "1"), 0);

  // A generator moved to another bus leaves the table out of order until it is sorted.
  EXPECT_FALSE(ps_.SortGenerators());
  // Moving the generator changes its key but not its slot. The sort then puts it behind the three
  // units of bus 5, in slot 4.
  g3->SetBus(b7);
  EXPECT_TRUE(ps_.SortGenerators());
  EXPECT_EQ(ps_.GetGen(5), g7);
  EXPECT_EQ(ps_.GetGen(4), g3);  // "1A" before "2"
}

TEST_F(PowerSystemTest, EmptyGeneratorTableAnswersNothing) {
  // The flag decides what a miss returns: 0 without it, or the insert position with it, which is
  // slot 1 in an empty table.
  EXPECT_EQ(ps_.FindGenIndex(5, "1", false), 0);
  EXPECT_EQ(ps_.FindGenIndex(5, "1", true), 1);
  EXPECT_EQ(ps_.GetGenByBusAndID(5, ""), nullptr);
  EXPECT_FALSE(ps_.SortGenerators());
  EXPECT_FALSE(ps_.AnyGenMWLimitsSaved());
  EXPECT_EQ(ps_.InsertGen(nullptr), 0);
}

TEST_F(PowerSystemTest, FullGeneratorTableRefusesTheNextGenerator) {
  std::vector<TBus*> buses;
  for (int n = 1; n <= 1000; ++n) buses.push_back(AddBus(n, "B"));
  // 100 units per bus, inserted in key order.
  for (int i = 0; i < KyMaxGenerators; ++i) {
    // Turns the running index into a bus and a two-digit ID: 1234 gives ID 34 on the bus at index
    // 12, number 13. Keys therefore rise with the index, each unit goes at the end, and the slot
    // must be one more than the index.
    const int k = i % 100;
    const std::string id{static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
    ASSERT_EQ(ps_.InsertGen(new TGen(id, buses[static_cast<std::size_t>(i / 100)], 1, 0, 1, 0,
                                     0, 1, 0, 0)),
              i + 1);
  }
  ASSERT_EQ(ps_.GenCount(), KyMaxGenerators);
  EXPECT_FALSE(ps_.SortGenerators());
  GeneralMessageList().Clear();
  EXPECT_EQ(ps_.InsertGen(new TGen("Z", buses[0], 1, 0, 1, 0, 0, 1, 0, 0)), 0);
  EXPECT_EQ(ps_.GenCount(), KyMaxGenerators);
  EXPECT_EQ(GeneralMessageList().GetLastMessage(false),
            "Maximum Number of Generators Reached for this Version");
  EXPECT_EQ(ps_.GetGenByBusAndID(1000, "99")->GetBusNumber(), 1000);
  EXPECT_EQ(ps_.GetGenByBusAndID(1000, "Z"), nullptr);
}

TEST_F(PowerSystemTest, SavesAndRestoresGeneratorAGCAndMWLimits) {
  TBus* b1 = AddBus(1, "One");
  TBus* b2 = AddBus(2, "Two");
  b2->SetAreaNum(2);
  TGen* g1 = AddGen(b1, "1");
  TGen* g2 = AddGen(b2, "1");
  TGen* g3 = AddGen(b2, "2");
  // A generator has an area of its own, and the type filter below goes by that one and not by the
  // area of its bus.
  g3->SetAreaNum(1);  // counted in area 1 although its bus is in area 2
  g1->SetUnitType(4);
  g2->SetUnitType(4);
  g3->SetUnitType(4);

  g1->SetAGC(true);
  // Saved while only g1 is on. This must come before the bulk changes, as the later restore
  // returns to exactly this state.
  ps_.SaveGenAGCFlags();
  ps_.SetGenAGCByType(1, 4, true);  // area 1: g1 and g3
  EXPECT_TRUE(g3->GetAGC());
  EXPECT_FALSE(g2->GetAGC());
  ps_.SetGenAGCByType(0, 4, true);  // every area
  EXPECT_TRUE(g2->GetAGC());
  ps_.SetGenAGCByType(0, 5, false);  // no unit of type 5
  EXPECT_TRUE(g2->GetAGC());
  ps_.RestoreGenAGCFlags();
  // Still on after the restore, which shows that saved values are written back and the flags are
  // not simply cleared.
  EXPECT_TRUE(g1->GetAGC());
  EXPECT_FALSE(g2->GetAGC());
  EXPECT_FALSE(g3->GetAGC());

  // Copies the present limits into the saved ones. AnyGenMWLimitsSaved reports a difference
  // between the two, so it answers false until a limit is changed.
  ps_.SetGenSavedMWLimits(true);
  EXPECT_FALSE(ps_.AnyGenMWLimitsSaved());  // saved equal present
  g2->SetMWMax(5);
  g2->SetMWMin(1);
  EXPECT_TRUE(ps_.AnyGenMWLimitsSaved());
  ps_.RestoreGenMWLimits();
  EXPECT_FLOAT_EQ(g2->GetMWMax(), 100);
  EXPECT_FLOAT_EQ(g2->GetMWMin(), 0);
  EXPECT_FALSE(ps_.AnyGenMWLimitsSaved());
}

TEST(PowerSystemHelpers, NormalizesDeviceIDs) {
  struct Row {
    const char* In;
    const char* Out;
  };
  // The text is cut to two characters before it is trimmed and put in upper case: " ab" becomes "
  // a" and then "A", not "AB".
  for (const Row& r : {Row{" 1", "1"}, Row{"1 ", "1"}, Row{"1a", "1A"}, Row{"abc", "AB"},
                       Row{" ab", "A"}, Row{"", ""}, Row{"  ", ""}})
    EXPECT_EQ(NormalizeDeviceID(r.In), r.Out) << "'" << r.In << "'";
}

TEST(PowerSystemHelpers, FastQueueIsFirstInFirstOut) {
  int a = 1, b = 2, c = 3;
  TFastQueue<int> queue;
  EXPECT_EQ(queue.Pop(), nullptr);
  queue.Push(&a);
  queue.Push(&b);
  EXPECT_EQ(queue.Pop(), &a);
  // Pushed after a Pop so that the order is checked across mixed calls: b must still come out
  // before c.
  queue.Push(&c);
  // Peek leaves the element in place, so the count is still 2.
  EXPECT_EQ(queue.Peek(), &b);
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue.Pop(), &b);
  EXPECT_EQ(queue.Pop(), &c);
  EXPECT_TRUE(queue.IsEmpty());
  queue.Push(&a);
  // The queue holds plain pointers, here to local variables, so clearing must drop them without
  // deleting what they point to.
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
}

// What the tools keep with a case belongs to that case: a second case open beside it starts
// from nothing, and a case made after the first one went (perhaps at its address) too.
TEST(PowerSystemToolTables, EachCaseKeepsItsOwnToolChoices) {
  auto first = std::make_unique<TPowerSystem>("First");
  SetCaseTLRFlowgates(*first, {"Path 15"});
  SetCaseTLRChoice(*first, TCaseTLRChoice{1, 1, 5, "7"});
  MatrixSaveFileNames(*first).YBus = "/kept/YBus.m";
  // Preparing creates an empty change for this case. The Find call used later only looks one up
  // and gives null where none was prepared.
  EXPECT_EQ(PrepareProposedGenChange(*first).Count(), 0);
  // Expects a case with no trace of the choices made for the first one.
  const auto fresh = [](const TPowerSystem& ps) {
    EXPECT_TRUE(CaseTLRFlowgates(ps).empty());
    EXPECT_EQ(CaseTLRChoice(ps).TransactorText, "");
    EXPECT_NE(MatrixSaveFileNames(ps).YBus, "/kept/YBus.m");
    EXPECT_EQ(FindProposedGenChange(ps), nullptr);
  };
  const TPowerSystem beside("Beside");
  fresh(beside);
  // Read again after the second case was queried, to show that those look-ups did not disturb the
  // first case's entries.
  EXPECT_EQ(CaseTLRFlowgates(*first), std::vector<std::string>{"Path 15"});
  EXPECT_EQ(CaseTLRChoice(*first).TransactorText, "7");
  EXPECT_EQ(MatrixSaveFileNames(*first).YBus, "/kept/YBus.m");
  EXPECT_NE(FindProposedGenChange(*first), nullptr);
  // The first case must go before the next one is made, since only then can the new case get the
  // same address.
  first.reset();
  const auto later = std::make_unique<TPowerSystem>("Later");
  fresh(*later);
}

}  // namespace power_system_test
}  // namespace ky
