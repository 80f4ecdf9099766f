// Owners: the linking of owned elements (buses, loads, generator and branch shares), the
// owner list's searches, taking a bus over, the native record of each version, and the
// SUBDATA blocks of auxiliary files with their warnings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/ElementKeyFields.h"
#include "network/RecordBytes.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/SubDataLineSource.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace owner_test {

using test::AddTestBus;
using test::AddTestGen;
using test::AddTestLine;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// The tests give elements owner numbers or share entries first and then call Link, which makes the
// missing owners and fills each owner's device lists. Checks on owners before that call would see
// an incomplete list.
class OwnerTest : public ::testing::Test {
 protected:
  // Adds the bus on first use and otherwise just changes its owner number. No owner object is made
  // or updated until the owners are linked.
  TBus* Bus(int number, int owner) {
    TBus* bus = ps_.GetBusByNumber(number);
    if (!bus) bus = AddTestBus(ps_, number);
    bus->SetOwnerNumber(static_cast<std::int16_t>(owner));
    return bus;
  }
  // The load starts without an owner of its own and so follows its bus until SetOwnerNum gives it
  // one.
  TBusLoad* Load(TBus* bus, const std::string& id) {
    auto* load = new TBusLoad(id, 1, bus, bus->GetAreaNum(), 0, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F);
    return bus->AddLoad(load, false);
  }
  TOwnersList& Owners() { return ps_.Owners(); }
  // The false keeps owners that have no elements; true would remove them, as the test on empty
  // owners shows.
  void Link() { Owners().LinkOwnedElements(false); }
  // The numbers come in the list's own order, so comparing them also checks the sorting. GetOwner
  // counts from 0, while an owner's GetBus, GetLoad and GetGen count from 1.
  std::vector<int> OwnerNumbers() {
    std::vector<int> numbers;
    for (int i = 0; i < Owners().Count(); ++i) numbers.push_back(Owners().GetOwner(i)->GetNumber());
    return numbers;
  }
  // A missing list and an empty one both give an empty result, which the tests take as default
  // ownership.
  static std::vector<std::pair<int, float>> Shares(const TDeviceOwnerList* list) {
    std::vector<std::pair<int, float>> shares;
    if (list)
      for (const TDeviceOwner& s : list->Entries()) shares.emplace_back(s.Number, s.Percent);
    return shares;
  }

  TOPFSystem ps_{"Owners"};
};

// ---- Linking ----

TEST_F(OwnerTest, BusesNameTheirOwnersAndOwnerZeroIsNone) {
  TBus* b1 = Bus(1, 5);
  TBus* b2 = Bus(2, 2);
  TBus* b3 = Bus(3, 5);
  TBus* b4 = Bus(4, 0);
  Link();
  // Linking made the owners from the bus numbers alone: 5 appears once although two buses name it,
  // and the 0 of bus 4 makes none.
  EXPECT_EQ(OwnerNumbers(), (std::vector<int>{2, 5}));
  TOwnerObject* two = Owners().FindOwner(2);
  TOwnerObject* five = Owners().FindOwner(5);
  EXPECT_EQ(two->BusCount(), 1);
  EXPECT_EQ(five->BusCount(), 2);
  EXPECT_EQ(five->GetBus(1), b1);
  EXPECT_EQ(five->GetBus(2), b3);
  // An owner made by linking has no given name and takes its number as one.
  EXPECT_EQ(five->GetName(), "5");
  EXPECT_EQ(b2->GetOwner(), two);
  EXPECT_EQ(b4->GetOwner(), nullptr);
  EXPECT_EQ(Owners().FindOwner(0), nullptr);
  // Number 0 means no owner, so even the call that adds missing owners gives null for it and
  // leaves the count at 2.
  EXPECT_EQ(Owners().FindOrAddOwner(0, "none", false), nullptr);
  EXPECT_EQ(Owners().Count(), 2);
}

TEST_F(OwnerTest, LoadsFollowingTheirBusAreInNoLoadList) {
  TBus* bus = Bus(1, 1);
  TBusLoad* follows = Load(bus, "1");
  TBusLoad* sameNumber = Load(bus, "2");
  TBusLoad* other = Load(bus, "3");
  // This load names the same owner as its bus, which linking treats as following the bus.
  sameNumber->SetOwnerNum(1);
  other->SetOwnerNum(7);
  Link();
  EXPECT_EQ(sameNumber->GetOwnerNum(), 0);  // reset to follow the bus
  // The owner of a following load is found through its bus, although no owner lists the load, as
  // the loop below checks.
  EXPECT_EQ(follows->GetOwner(), Owners().FindOwner(1));
  for (int i = 0; i < Owners().Count(); ++i) {
    const TOwnerObject* owner = Owners().GetOwner(i);
    EXPECT_FALSE(owner->HasDevice(follows));
    EXPECT_FALSE(owner->HasDevice(sameNumber));
  }
  TOwnerObject* seven = Owners().FindOwner(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->LoadCount(), 1);
  EXPECT_EQ(seven->GetLoad(1), other);
  EXPECT_EQ(other->GetOwner(), seven);
}

// Linking adds up shares of the same owner, drops owner 0 and scales the rest to 100. The rows
// check both the generator's own list and which owners list the generator.
TEST_F(OwnerTest, GeneratorSharesAreMergedAndNormalised) {
  struct Row {
    const char* what;
    int busOwner;
    std::vector<std::pair<int, float>> shares;
    // A sole share that belongs to the bus's owner says no more than default ownership, so linking
    // removes the list altogether.
    std::vector<std::pair<int, float>> linked;  // empty: default ownership
    std::vector<int> listedBy;
  };
  // Shares of 30 and 20 total 50, so they are doubled to 60 and 40. When the total is 0 there is
  // nothing to scale by and the owners split evenly at 50 each.
  const Row rows[] = {
      {"one owner twice", 1, {{3, 60}, {3, 60}}, {{3, 100}}, {3}},
      {"the bus's owner twice", 3, {{3, 60}, {3, 60}}, {}, {3}},
      {"scaled to 100", 1, {{4, 30}, {5, 20}}, {{4, 60}, {5, 40}}, {4, 5}},
      {"zero total", 1, {{4, 0}, {5, 0}}, {{4, 50}, {5, 50}}, {4, 5}},
      {"owner 0 dropped", 1, {{0, 50}, {6, 50}}, {{6, 100}}, {6}},
      {"a zero share", 1, {{4, 100}, {5, 0}}, {{4, 100}, {5, 0}}, {4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row gets its own case, so owners made by one row cannot show up in the next.
    TOPFSystem ps("Shares");
    TBus* bus = AddTestBus(ps, 1);
    bus->SetOwnerNumber(static_cast<std::int16_t>(r.busOwner));
    TGen* gen = AddTestGen(ps, bus, "1", 0.5F);
    // The owners do not exist yet, so each share carries a null owner and its number; linking
    // finds or makes the owner by that number.
    for (const auto& [owner, percent] : r.shares)
      gen->EnsureOwnerList().Add(nullptr, -1, percent, owner);
    ps.Owners().LinkOwnedElements(false);
    std::vector<std::pair<int, float>> linked = Shares(gen->GetOwnerList());
    // Scaling works in floating point, so the shares are rounded to three decimals before the
    // exact comparison.
    for (auto& share : linked) share.second = std::round(share.second * 1000) / 1000;
    EXPECT_EQ(linked, r.linked);
    EXPECT_EQ(gen->HasDefaultOwner(), r.linked.empty());
    std::vector<int> listedBy;
    for (int i = 0; i < ps.Owners().Count(); ++i)
      if (ps.Owners().GetOwner(i)->HasDevice(gen)) {
        listedBy.push_back(ps.Owners().GetOwner(i)->GetNumber());
        EXPECT_EQ(ps.Owners().GetOwner(i)->GenCount(), 1);  // listed once, however many shares
      }
    // An owner with a zero share stays in the generator's list but does not list the generator, as
    // owner 5 in the last row. The bus's owner, 1 in most rows, lists nothing once the shares name
    // others.
    EXPECT_EQ(listedBy, r.listedBy);
  }
}

TEST_F(OwnerTest, OwnedFractionsWeighTheOwnersTotals) {
  TBus* b1 = Bus(1, 4);
  TBus* b2 = Bus(2, 8);
  TGen* own = AddTestGen(ps_, b1, "1", 0.5F);
  TGen* shared = AddTestGen(ps_, b2, "1", 1.0F);
  shared->EnsureOwnerList().Add(nullptr, -1, 25, 4);
  shared->EnsureOwnerList().Add(nullptr, -1, 75, 8);
  TTRLine* line = AddTestLine(ps_, b1, b2, 0.1);
  Link();
  TOwnerObject* four = Owners().FindOwner(4);
  TOwnerObject* eight = Owners().FindOwner(8);
  // Owner 4 has the first unit through its bus and the second through its 25 percent share; both
  // count as devices, in that order.
  ASSERT_EQ(four->GenCount(), 2);
  EXPECT_EQ(four->GetGen(1), own);
  EXPECT_DOUBLE_EQ(four->GetGenOwnedFraction(1), 1.0);
  EXPECT_DOUBLE_EQ(four->GetGenOwnedFraction(2), 0.25);
  EXPECT_DOUBLE_EQ(eight->GetGenOwnedFraction(1), 0.75);
  // The totals weigh each unit by the owner's share.
  EXPECT_NEAR(four->GetGenOf(1, 0), 0.5 + 0.25, 1e-9);
  // The count of units is weighted as well: one whole unit and a quarter of another make 1.25.
  EXPECT_NEAR(four->GetNumGens(0), 1.25, 1e-9);
  // A default-owned branch belongs wholly to its from bus's owner.
  EXPECT_TRUE(four->HasDevice(line));
  // Bus 1 is the from end and has owner 4, so the owner of the to bus, 8, gets no part of the
  // line.
  EXPECT_DOUBLE_EQ(four->GetBranchOwnedFraction(1), 1.0);
  EXPECT_FALSE(eight->HasDevice(line));
}

TEST_F(OwnerTest, BranchSharesListTheBranchWithEachOwner) {
  TBus* b1 = Bus(1, 1);
  TBus* b2 = Bus(2, 2);
  TTRLine* line = AddTestLine(ps_, b1, b2, 0.1);
  // Shares of 10 and 30 total 40, so linking scales them to 25 and 75.
  line->EnsureOwnerList().Add(nullptr, -1, 10, 2);
  line->EnsureOwnerList().Add(nullptr, -1, 30, 9);
  Link();
  EXPECT_EQ(Shares(line->OwnerList()), (std::vector<std::pair<int, float>>{{2, 25}, {9, 75}}));
  // Explicit shares replace the default, so the owner of the from bus no longer has the branch.
  EXPECT_FALSE(Owners().FindOwner(1)->HasDevice(line));
  EXPECT_TRUE(Owners().FindOwner(2)->HasDevice(line));
  EXPECT_TRUE(Owners().FindOwner(9)->HasDevice(line));
  EXPECT_DOUBLE_EQ(Owners().FindOwner(9)->GetBranchOwnedFraction(1), 0.75);
}

TEST_F(OwnerTest, EmptyOwnersGoWhenAskedAndTheHookIsTold) {
  Bus(1, 3);
  // Owner 8 owns nothing, which makes it the one that linking with true removes.
  Owners().FindOrAddOwner(8, "Idle", false);
  int told = 0;
  // Setting the hook returns the one in place before, which is put back at the end. The lambda
  // holds a reference to a local counter and must not stay installed after the test returns.
  const TKyOwnerLinksHook previous =
      SetOwnerLinksChangedHook([&told](TPowerSystem&) { ++told; });
  ps_.SetOwnersChanged(true);
  Owners().LinkOwnedElements(false);
  EXPECT_EQ(OwnerNumbers(), (std::vector<int>{3, 8}));
  // Linking clears the case's flag that the owners have changed.
  EXPECT_FALSE(ps_.GetOwnersChanged());
  Owners().LinkOwnedElements(true);
  EXPECT_EQ(OwnerNumbers(), (std::vector<int>{3}));
  // The hook ran once for each of the two link calls, whether or not owners were removed.
  EXPECT_EQ(told, 2);
  SetOwnerLinksChangedHook(previous);
}

TEST_F(OwnerTest, TakingABusMovesItsFollowingLoads) {
  TBus* bus = Bus(1, 2);
  TBusLoad* follows = Load(bus, "1");
  TBusLoad* elsewhere = Load(bus, "2");
  elsewhere->SetOwnerNum(5);
  Link();
  TOwnerObject* nine = Owners().FindOrAddOwner(9, "Nine", false);
  // The lists are changed at once, without another Link. The former owner stays in the list with
  // no buses left.
  nine->TakeBus(bus);
  EXPECT_EQ(bus->GetOwnerNum(), 9);
  EXPECT_EQ(Owners().FindOwner(2)->BusCount(), 0);
  EXPECT_TRUE(nine->HasDevice(bus));
  // Taking a bus lists its following loads with the new owner, whereas linking leaves such loads
  // out of the load lists.
  EXPECT_TRUE(nine->HasDevice(follows));
  // A load that names its own owner, here 5, does not move with the bus.
  EXPECT_FALSE(nine->HasDevice(elsewhere));
  EXPECT_EQ(follows->GetOwner(), nine);
}

// A branch given one owner's whole share keeps no list for it, and answers, saves and links
// as the branch holding that share's list does: whoever writes the share, and after its from
// bus changes owner (the share stays with its owner; a default branch follows the bus).
TEST(OwnerSoleShareTest, OneWholeShareAnswersAsItsListWhateverWritesItAndTheBusDoesLater) {
  using TWrite = std::function<void(TTRLine&, TTRLine& other)>;
  struct Row {
    const char* what;
    // Owner 3 is also the default owner at the time of writing, so those rows look the same as no
    // share until the bus changes hands. Owner 7 differs from the default at once.
    int number;  // of the share written; the from bus's owner is 3
    TWrite write;
    // Some ways of writing do leave a list on the branch. What the branch answers must be the same
    // either way.
    bool listMade;
  };
  // The share is written as the fraction 1.0; with the last argument true the reader's shares are
  // scaled, so it ends as 100 percent. The rows passing false give the percent directly.
  const std::vector<std::pair<std::int32_t, float>> whole{{3, 1.0F}};
  const Row rows[] = {
      {"a reader's share, normalised", 3,
       [&](TTRLine& b, TTRLine&) { AddBranchOwners(b, whole, true); }, false},
      {"a reader's percent", 3,
       [](TTRLine& b, TTRLine&) { AddBranchOwners(b, std::vector<std::pair<std::int32_t, float>>{{3, 100}}, false); },
       false},
      {"a reader's two shares of one owner", 3,
       [](TTRLine& b, TTRLine&) {
         // 40 and 60 of the same owner merge into one whole share, so no list is kept here either.
         AddBranchOwners(b, std::vector<std::pair<std::int32_t, float>>{{3, 40}, {3, 60}}, true);
       },
       false},
      {"a reader's share of another owner", 7,
       [](TTRLine& b, TTRLine&) { AddBranchOwners(b, std::vector<std::pair<std::int32_t, float>>{{7, 1}}, true); },
       false},
      {"shares added one at a time", 3, [](TTRLine& b, TTRLine&) { AddBranchOwner(b, 3, 100); }, true},
      {"the owner field", 3, [](TTRLine& b, TTRLine&) { SetBranchOwner(b, 1, 3); }, true},
      {"a copy of a branch keeping its share", 3,
       [&](TTRLine& b, TTRLine& other) {
         // The share is written on the other branch first and reaches this one through AssignData
         // alone.
         AddBranchOwners(other, whole, true);
         b.AssignData(other);
       },
       false},
      {"the native record", 3,
       [&](TTRLine& b, TTRLine& other) {
         // The share goes out in the other branch's record, is read back into a temporary branch
         // and is then assigned, so saving, reading and copying must all keep it.
         AddBranchOwners(other, whole, true);
         TKyMemoryStream out;
         std::string error;
         ASSERT_TRUE(other.SaveToStream(out, KyCaseFileVersion, &error)) << error;
         TKyMemoryStream in(out.Bytes());
         std::int32_t reg = 0, to = 0, from = 0;
         std::unique_ptr<TTRLine> read = TTRLine::CreateFromStream(in, b.GetFromBus()->GetCase(), KyCaseFileVersion,
                                                                   reg, to, from, &error);
         ASSERT_TRUE(read) << error;
         b.AssignData(*read);
       },
       false},
  };
  // What a reader of the branch sees: its shares, the owner fields of a grid, each owner's
  // fraction and the native record.
  const auto answers = [](const TTRLine& b, TPowerSystem& ps) {
    // The answers become one string so that branches in two separate cases can be compared. An
    // owner pointer is reduced to whether it is null, since addresses differ between the cases.
    std::ostringstream text;
    text << HasDefaultOwner(b) << " " << GetOwnerCount(b);
    // Positions past the branch's single owner are asked for as well, so the answers for an absent
    // owner must also agree.
    for (int n = 1; n <= 4; ++n) {
      const TBranchOwnerShare share = GetBranchOwnerShare(b, n);
      text << " | " << share.Found << " " << share.Number << " " << share.Percent << " " << share.Name << " "
           << GetBranchOwnerNumber(b, n) << " " << GetBranchOwnerPercent(b, n) << " " << (GetBranchOwner(b, n) != nullptr);
    }
    for (int i = 0; i < ps.Owners().Count(); ++i)
      text << " " << GetBranchOwnerFraction(b, ps.Owners().GetOwner(i)) << (ps.Owners().GetOwner(i)->HasDevice(&b) ? "+" : "-");
    // The saved bytes are part of the answers: a branch without a list must write the same record
    // as one with it.
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(b.SaveToStream(out, KyCaseFileVersion, &error)) << error;
    // Each byte is turned into an int because a stream would print it as a character.
    for (std::uint8_t byte : out.Bytes()) text << ' ' << static_cast<int>(byte);
    return text.str();
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The branch written by the row, and the same branch holding the share's list as made
    // element by element.
    TOPFSystem ps("Sole"), oracle("List");
    TTRLine* branch = nullptr;
    TTRLine* listed = nullptr;
    TTRLine* other = nullptr;
    // Both cases are built by the same steps, so any difference in the answers comes from how the
    // share is stored. Each pair holds a case and the address of the pointer that receives its
    // line.
    for (auto [c, line] : {std::pair{&ps, &branch}, std::pair{&oracle, &listed}}) {
      TBus* from = AddTestBus(*c, 1);
      TBus* to = AddTestBus(*c, 2);
      from->SetOwnerNumber(3);
      to->SetOwnerNumber(7);
      *line = AddTestLine(*c, from, to, 0.1);
      other = AddTestLine(*c, from, AddTestBus(*c, 9), 0.1);
    }
    // After the loop this pointer refers to the second case's line. It is fetched again from the
    // first case, through the sole connection of bus 9, because the row writes into that case.
    other = ps.GetBusByNumber(9)->Connections().front().GetBranch();
    r.write(*branch, *other);
    // The reference branch gets its list directly, with one entry of 100 percent for the row's
    // owner.
    listed->EnsureOwnerList().Add(nullptr, -1, 100, r.number);
    // MadeOwnerList looks without making a list. EnsureOwnerList would make one and spoil the
    // check.
    EXPECT_EQ(branch->MadeOwnerList() != nullptr, r.listMade);
    EXPECT_EQ(answers(*branch, ps), answers(*listed, oracle)) << "as written";
    // The from bus changes owner, then is taken over, then the owners are linked.
    for (TPowerSystem* c : {static_cast<TPowerSystem*>(&ps), static_cast<TPowerSystem*>(&oracle)})
      c->GetBusByNumber(1)->SetOwnerNumber(5);
    // The from bus now has owner 5. A share mistaken for default ownership would answer 5 here
    // instead of 3 or 7.
    EXPECT_EQ(GetBranchOwnerNumber(*branch, 1), r.number) << "the share stays with its owner";
    EXPECT_EQ(answers(*branch, ps), answers(*listed, oracle)) << "the bus's owner changed";
    for (TPowerSystem* c : {static_cast<TPowerSystem*>(&ps), static_cast<TPowerSystem*>(&oracle)}) {
      c->Owners().LinkOwnedElements(false);
      // Owner 3 takes the bus from owner 5. In the rows with a share of 3 the bus and the branch
      // then have the same owner again, which must not make the two branches differ.
      c->Owners().FindOrAddOwner(3, "Three", false)->TakeBus(c->GetBusByNumber(1));
    }
    EXPECT_EQ(answers(*branch, ps), answers(*listed, oracle)) << "linked, the bus taken back";
  }
  // A branch with no share follows its bus.
  TOPFSystem ps("Default");
  TTRLine* line = AddTestLine(ps, AddTestBus(ps, 1), AddTestBus(ps, 2), 0.1);
  ps.GetBusByNumber(1)->SetOwnerNumber(5);
  EXPECT_TRUE(HasDefaultOwner(*line));
  // Without a share the answer is read from the from bus at the time of asking, so the new owner
  // shows without linking.
  EXPECT_EQ(GetBranchOwnerNumber(*line, 1), 5);
}

// ---- The list ----

TEST_F(OwnerTest, ListSearchesAndNumbers) {
  // The owners are added as 7, 1, 2, and the list keeps them in ascending number.
  for (const auto& [number, name] : std::vector<std::pair<int, std::string>>{
           {7, "ABC"}, {1, "Utility Holding"}, {2, "  "}})
    Owners().FindOrAddOwner(number, name, false);
  EXPECT_EQ(OwnerNumbers(), (std::vector<int>{1, 2, 7}));
  // The next number is one above the largest, 7; the gap at 3 is not filled.
  EXPECT_EQ(Owners().NextFreeOwnerNumber(), 8);
  EXPECT_EQ(Owners().GetOwner(1)->GetName(), "2");  // blank: named by the number
  struct Row {
    const char* name;
    int index;
  };
  // Names match without regard to case and with a leading or a few trailing blanks, but ten
  // characters with the trailing blanks no longer match. A part of a name finds nothing, and an
  // owner with a blank name is found by its number.
  for (const Row& r : {Row{" abc", 2}, Row{"ABC   ", 2}, Row{"abc       ", -1},
                       Row{"utility holding", 0}, Row{"utility", -1}, Row{"2", 1}})
    EXPECT_EQ(Owners().IndexOfOwnerName(r.name), r.index) << r.name;
  // A present owner takes a name only when asked or when its own is blank.
  Owners().FindOrAddOwner(7, "Other", false);
  EXPECT_EQ(Owners().GetOwnerName(7), "ABC");
  Owners().FindOrAddOwner(7, "Other", true);
  EXPECT_EQ(Owners().GetOwnerName(7), "Other");
  EXPECT_EQ(Owners().GetOwnerName(4), "");
  // Owner numbers are saved in 16 unsigned bits, and 70000 is beyond their largest value, 65535.
  // It is refused with null, while 40000 is accepted in the record tests.
  EXPECT_EQ(Owners().FindOrAddOwner(70000, "", false), nullptr);
}

// ---- Native record ----

struct TRecordFixture {
  int number = 40000;  // above the signed 16-bit range
  std::string name = "Northwestern";
  // Set to false because a record without the flag reads back as shown, so a lost flag would be
  // noticed.
  bool shown = false;
};

// Builds the expected bytes by hand, apart from the writer under test. The layout changes at three
// versions: 58 replaces the fixed name field, 92 puts the element part in front, and 98 adds the
// flag byte.
std::vector<std::uint8_t> OwnerRecord(const TRecordFixture& f, int v, bool geRecord = false) {
  TRecordBytes b;
  if (v >= 92) b.Append(EmptyElementPart(v));
  // The number is written as 16 unsigned bits, so 40000 fits although it exceeds the signed limit
  // of 32767.
  b.U16(static_cast<std::uint16_t>(f.number));
  if (v < 58) {
    const std::string cut = f.name.substr(0, 8);
    // The old name field is a length byte and eight characters, padded with zeros. "Northwestern"
    // is cut to "Northwes" with length 8; a name of three letters would have length 3 and five
    // zero bytes.
    b.U8(static_cast<unsigned>(cut.size()));
    for (std::size_t k = 0; k < 8; ++k) b.U8(k < cut.size() ? static_cast<unsigned char>(cut[k]) : 0U);
  } else {
    b.I16(static_cast<std::int16_t>(f.name.size())).Text(f.name);
  }
  // Bit 1 is the shown flag and bit 2 announces a GE owner record. That record is not appended
  // here, so setting the bit makes a record that ends too early.
  if (v >= 98) b.U8((f.shown ? 1 : 0) | (geRecord ? 2 : 0));
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

TEST_F(OwnerTest, RecordOfEachVersionMatchesTheHandBuiltBytesAndReadsBack) {
  const TRecordFixture f;
  TOwnerObject* owner = Owners().FindOrAddOwner(f.number, f.name, false);
  owner->SetShown(f.shown);
  // The pairs 57/58, 91/92 and 97/98 lie on either side of the layout changes in OwnerRecord.
  for (int v : {57, 58, 91, 92, 97, 98, 122, 123, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(owner->SaveToStream(out, v, &error)) << error;
    EXPECT_EQ(out.Bytes(), OwnerRecord(f, v));
    // The record is read into an empty case, so the owner found there can come from the bytes
    // alone.
    TOPFSystem target("Target");
    TKyMemoryStream in(out.Bytes());
    TOwnerObject* back = nullptr;
    ASSERT_TRUE(target.Owners().ReadOwner(in, v, &back, &error)) << error;
    ASSERT_NE(back, nullptr);
    // The reader must stop exactly at the end; a byte too few or too many would shift whatever
    // follows in a case file.
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_EQ(back->GetNumber(), f.number);
    EXPECT_EQ(back->GetName(), v < 58 ? "Northwes" : f.name);
    // Records before 98 have no flag byte, so the owner comes back as shown although it was saved
    // as hidden.
    EXPECT_EQ(back->GetShown(), v < 98 ? true : f.shown);
  }
}

TEST_F(OwnerTest, DamagedRecordsAreRefusedAndOwnerZeroIsPassedOver) {
  const std::vector<std::uint8_t> full = OwnerRecord(TRecordFixture{}, 123);
  // The record is cut at every length from 0 up to one byte short, so each field is caught ending
  // too early. Each refusal must also give an error text.
  for (std::size_t size = 0; size < full.size(); ++size) {
    TKyMemoryStream in(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    std::string error;
    EXPECT_FALSE(Owners().ReadOwner(in, 123, nullptr, &error)) << size;
    EXPECT_FALSE(error.empty());
  }
  // A record that announces its GE owner record but ends before it is refused.
  {
    TKyMemoryStream in(OwnerRecord(TRecordFixture{}, 123, true));
    std::string error;
    EXPECT_FALSE(Owners().ReadOwner(in, 123, nullptr, &error));
    EXPECT_NE(error.find("GE owner"), std::string::npos) << error;
  }
  // None of the refused records left a half-read owner in the list.
  EXPECT_EQ(Owners().Count(), 0);
  TRecordFixture zero;
  zero.number = 0;
  TKyMemoryStream in(OwnerRecord(zero, 123));
  // Starts as a non-null value that is never followed, so the null checked below must have been
  // written by ReadOwner.
  TOwnerObject* kept = reinterpret_cast<TOwnerObject*>(1);
  // A record of owner 0 is read successfully but makes no owner, so reading a file can go on after
  // it.
  EXPECT_TRUE(Owners().ReadOwner(in, 123, &kept, nullptr));
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(Owners().Count(), 0);
}

// ---- SUBDATA blocks ----

class OwnerSubDataTest : public OwnerTest {
 protected:
  // Owner 1 has all the buses, and the load, generator and line follow them by default. Owner 3 is
  // added with nothing, so whatever it has later came from the lines a test reads.
  void SetUp() override {
    ps_.CreateLabelManager();
    for (int n : {1, 2, 7, 12}) Bus(n, 1);
    load_ = Load(ps_.GetBusByNumber(2), "1");
    gen_ = AddTestGen(ps_, ps_.GetBusByNumber(2), "1", 0.5F);
    line_ = AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
    Link();
    owner_ = Owners().FindOrAddOwner(3, "Three", false);
  }
  // Takes the lines by value and adds the closing line itself, so tests give just the data lines.
  // A test for an unclosed block has to build its own source.
  bool Read(const TKyObjectClass& cls, std::vector<std::string> lines, bool fromList = false) {
    lines.push_back("</SUBDATA>");
    if (fromList) return owner_->ReadSubDataFromList(cls, lines, ' ', &log_);
    TSubDataLineList source(lines);
    return owner_->ReadSubData(cls, source, ' ', &log_);
  }

  TBusLoad* load_ = nullptr;
  TGen* gen_ = nullptr;
  TTRLine* line_ = nullptr;
  TOwnerObject* owner_ = nullptr;
  test::TRecordingLog log_;
};

TEST_F(OwnerSubDataTest, EachUnfoundElementLogsItsKeyAndReadingGoesOn) {
  struct Row {
    const TKyObjectClass* block;
    std::string line;
    const char* key;
  };
  // The number of items decides how a line is read. For a load one item is a label, and two are a
  // bus and an id. Generators and branches carry a percent at the end: "nolabel 50" is a label, "2
  // 9 50" a bus and id, "1 7 1 50" two buses and a circuit. A lone "x" fits neither form of a
  // generator line.
  const Row rows[] = {
      {&TBus::StaticClass(), "99", "KYS_Log_WarningInownerbusnumberorlabelcouldnotbefound"},
      {&TBusLoad::StaticClass(), "nolabel", "KYS_Log_WarningInownerloadlabeledcouldnotbefound"},
      {&TBusLoad::StaticClass(), "99 1", "KYS_Log_WarningInownerbusforloadcouldnotbefound"},
      {&TBusLoad::StaticClass(), "2 9", "KYS_Log_WarningInownerloadcouldnotbefound"},
      {&TGen::StaticClass(), "nolabel 50", "KYS_Log_WarningInownergenlabeledcouldnotbefound"},
      {&TGen::StaticClass(), "99 1 50", "KYS_Log_WarningInownerbusforgencouldnotbefound"},
      {&TGen::StaticClass(), "2 9 50", "KYS_Log_WarningInownergencouldnotbefound"},
      {&TGen::StaticClass(), "x", "KYS_Log_WarningInownerthelinehastoomanyentries"},
      {&TTRLine::StaticClass(), "nolabel 50", "KYS_Log_WarningInownerlinelabeledcouldnotbefound"},
      {&TTRLine::StaticClass(), "1 99 1 50", "KYS_Log_WarningInowneroneofthebusesforlinecouldnotbefound"},
      {&TTRLine::StaticClass(), "1 7 1 50", "KYS_Log_WarningInownerlinecktcouldnotbefound"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    // Cleared for each row, so the count of one below proves that the bad line gave exactly one
    // warning and the good line none.
    log_.lines.clear();
    // The bad line, then a good one that still takes effect.
    std::vector<std::string> lines{r.line};
    if (r.block == &TBus::StaticClass()) lines.push_back("12");
    // An element that is not found is a warning and not a failure, so the read still returns true.
    EXPECT_TRUE(Read(*r.block, lines));
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(r.key), std::string::npos) << log_.lines[0];
    EXPECT_NE(log_.lines[0].find("Three"), std::string::npos);
  }
  // Bus 12 stood on the line after the unknown bus 99, so reading did go on.
  EXPECT_EQ(ps_.GetBusByNumber(12)->GetOwnerNum(), 3);
  // A Load line whose items are all empty.
  log_.lines.clear();
  const std::vector<std::string> emptyItems{", ,", "</SUBDATA>"};
  TSubDataLineList empty(emptyItems);
  EXPECT_TRUE(owner_->ReadSubData(TBusLoad::StaticClass(), empty, ',', &log_));
  EXPECT_TRUE(log_.Has("KYS_Log_WarningInownerthelinehastoomanyentries"));
  // A block that ends without its closing line is refused; another class is not read.
  const std::vector<std::string> unclosed{"12"};
  TSubDataLineList open(unclosed);
  EXPECT_FALSE(owner_->ReadSubData(TBus::StaticClass(), open, ' ', &log_));
  // The block is closed properly; it is refused because an owner holds no elements of this class.
  EXPECT_FALSE(Read(TOwnerObject::StaticClass(), {}));
}

TEST_F(OwnerSubDataTest, GeneratorLinesAppendSharesThatLinkingNormalises) {
  // A percentage that is no number gives a share of 0 and a warning.
  EXPECT_TRUE(Read(TGen::StaticClass(), {"2 1 lots"}));
  EXPECT_TRUE(log_.Has("KYS_Log_WarningInownergenthefractionisnotanumber"));
  // Owner 3 at 60 twice: one share of 100 after linking.
  TOPFSystem ps("Twice");
  TBus* bus = AddTestBus(ps, 2);
  TGen* gen = AddTestGen(ps, bus, "1", 0.5F);
  TOwnerObject* three = ps.Owners().FindOrAddOwner(3, "", false);
  // Each pass reads a block of its own and appends 60 percent for the same owner, 120 in total.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<std::string> lines{"2 1 60", "</SUBDATA>"};
    TSubDataLineList source(lines);
    // The log may be null when the caller does not want warnings.
    EXPECT_TRUE(three->ReadSubData(TGen::StaticClass(), source, ' ', nullptr));
  }
  // There is no link call in this test: by the time the reads have returned, the two shares are
  // already merged and scaled to 100.
  EXPECT_EQ(Shares(gen->GetOwnerList()), (std::vector<std::pair<int, float>>{{3, 100}}));
  EXPECT_TRUE(three->HasDevice(gen));
}

TEST_F(OwnerSubDataTest, ALabelFromAListWinsOverABusNumber) {
  // "12" is now both the label of bus 7 and the number of another bus. Which one is meant depends
  // on where the line comes from.
  ps_.LabelManager()->AddLabel("12", ps_.GetBusByNumber(7), true);
  EXPECT_TRUE(Read(TBus::StaticClass(), {"12"}));
  // Read as from a file, the number wins: bus 12 changes owner and the labelled bus 7 keeps owner
  // 1.
  EXPECT_EQ(ps_.GetBusByNumber(12)->GetOwnerNum(), 3);
  EXPECT_EQ(ps_.GetBusByNumber(7)->GetOwnerNum(), 1);
  TOwnerObject* four = Owners().FindOrAddOwner(4, "", false);
  std::vector<std::string> lines{"12", "</SUBDATA>"};
  EXPECT_TRUE(four->ReadSubDataFromList(TBus::StaticClass(), lines, ' ', nullptr));
  // Read from a list, the label wins: the same text now gives bus 7 to owner 4 and leaves bus 12
  // alone.
  EXPECT_EQ(ps_.GetBusByNumber(7)->GetOwnerNum(), 4);
  EXPECT_EQ(ps_.GetBusByNumber(12)->GetOwnerNum(), 3);
  // The key form of a list never looks at labels; that of a file does.
  ps_.LabelManager()->AddLabel("Second", ps_.GetBusByNumber(2), true);
  std::vector<std::string> byLabel{"Second 1", "</SUBDATA>"};
  test::TRecordingLog log;
  // With two items the list reader takes the first as a bus number, so the label "Second" is not
  // found and a warning is logged.
  EXPECT_TRUE(four->ReadSubDataFromList(TBusLoad::StaticClass(), byLabel, ' ', &log));
  EXPECT_TRUE(log.Has("KYS_Log_WarningInownerbusforloadcouldnotbefound"));
  TSubDataLineList fromFile(byLabel);
  // The file reader resolves the same label to bus 2 and so finds load 1 there.
  EXPECT_TRUE(four->ReadSubData(TBusLoad::StaticClass(), fromFile, ' ', nullptr));
  EXPECT_EQ(load_->GetOwner(), four);
}

TEST_F(OwnerSubDataTest, WrittenBlocksNameTheElementsInTheChosenStyle) {
  ps_.GetBusByNumber(2)->SetOwnerNumber(4);
  // The load names an owner other than its bus's, so linking keeps it as owner 3's own device.
  load_->SetOwnerNum(3);
  gen_->EnsureOwnerList().Add(nullptr, -1, 25, 3);
  gen_->EnsureOwnerList().Add(nullptr, -1, 75, 4);
  Link();
  TOwnerObject* four = Owners().FindOwner(4);
  // The quotes inside the label have to be doubled in the written text, since the label itself
  // stands in quotes.
  ps_.LabelManager()->AddLabel("Gen \"A\"", gen_, true);
  // The style is a global setting that other tests share, so it is saved here and restored after
  // the loop.
  const int saved = KeyIdentifierChoice.load();
  struct Row {
    int style;
    std::vector<std::string> genBlock;
  };
  // The styles name the same unit by bus number and id, by the bus's name and voltage with the id,
  // or by one label that replaces both. The percent is owner 4's share, 75, in each.
  const Row rows[] = {
      {KyKeyIdentifierPrimary, {"   <SUBDATA Gen>", "     2,1, 75.0", "   </SUBDATA>"}},
      {KyKeyIdentifierSecondary, {"   <SUBDATA Gen>", "     \"B2_138.00\",1, 75.0", "   </SUBDATA>"}},
      {KyKeyIdentifierLabel, {"   <SUBDATA Gen>", "     \"Gen \"\"A\"\"\", 75.0", "   </SUBDATA>"}},
  };
  for (const Row& r : rows) {
    KeyIdentifierChoice.store(r.style);
    TAuxFileWriteScope writing;
    // The last argument is the indent: three blanks before the tags and two more before the data
    // lines. With 0, as further down, the tags start at the margin.
    EXPECT_EQ(four->WriteSubData(TGen::StaticClass(), ',', 3), r.genBlock) << r.style;
  }
  KeyIdentifierChoice.store(saved);
  // Owner 4 owns bus 2 but the load there names owner 3: no Load line for owner 4.
  EXPECT_TRUE(four->WriteSubData(TBusLoad::StaticClass(), ' ', 3).empty());
  // The load is written under the owner it names, with bus number and id parted by the requested
  // blank.
  EXPECT_EQ(owner_->WriteSubData(TBusLoad::StaticClass(), ' ', 3),
            (std::vector<std::string>{"   <SUBDATA Load>", "     2 1", "   </SUBDATA>"}));
  // A default-owned unit is its bus's owner's at 100 percent; a block without lines is
  // not written.
  TGen* other = AddTestGen(ps_, ps_.GetBusByNumber(7), "1", 0.1F);
  // Links again so that owner 1 lists the unit just added; writing goes through the owner's device
  // lists.
  Link();
  EXPECT_EQ(Owners().FindOwner(1)->WriteSubData(TGen::StaticClass(), ' ', 0),
            (std::vector<std::string>{"<SUBDATA Gen>", "  7 1 100.0", "</SUBDATA>"}));
  // The line belongs to owner 1 through its from bus, so owner 3 has no branch and gets an empty
  // result, without even the opening and closing tags.
  EXPECT_TRUE(owner_->WriteSubData(TTRLine::StaticClass(), ' ', 3).empty());
  (void)other;
}

}  // namespace owner_test
}  // namespace ky
