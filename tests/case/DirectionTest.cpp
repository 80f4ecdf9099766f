// Transfer directions: their ends and fields, their native record, the case's list, and the
// case's seller and buyer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case/Direction.h"
#include "case/DirectionEditing.h"
#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/groups/SuperArea.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "objects/KyObjectText.h"
#include "options/ATCOptions.h"
#include "support/TestCaptions.h"

namespace ky::test {
namespace direction_test {

using namespace interfacefield;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// Adds two helpers to the interface case: one puts a direction into the case's list, the other
// sends a direction through its native record and back.
class DirectionTest : public InterfaceCaseTest {
 protected:
  TDirection* Make(const std::string& name, TKyObject* source, TKyObject* sink, int number = 1) {
    // The constructor takes the sink before the source, the reverse of this helper's parameters.
    // Mixing them up would turn each direction around.
    return ps_.AddDirection(std::make_unique<TDirection>(name, &ps_, true, sink, source, number));
  }
  // Writes and reads against the same case, so the ends of the copy resolve to the same objects
  // and can be compared by pointer. The copy belongs to the caller. The written bytes are handed
  // out only when asked for.
  std::unique_ptr<TDirection> RoundTrip(const TDirection& d, std::vector<std::uint8_t>* bytes = nullptr) {
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(d.SaveToStream(out, 230, &error)) << error;
    if (bytes) *bytes = out.Bytes();
    TKyMemoryStream in(out.Bytes());
    std::unique_ptr<TDirection> back = TDirection::CreateFromStream(in, &ps_, 230, &error);
    // A fatal ASSERT cannot be used in a function that returns a value, so on failure the test
    // goes on and the caller receives null.
    EXPECT_NE(back, nullptr) << error;
    return back;
  }
};

TEST_F(DirectionTest, EndsFieldsAndTheSlack) {
  // A null end stands for the slack.
  TDirection* d = Make("North to slack", Area(1), nullptr, 4);
  for (const std::uint16_t field : {fDirSink, fDirSinkNum, fDirSinkName})
    EXPECT_EQ(d->SGGetField(field, 0, 0, 0), "Slack");
  EXPECT_EQ(d->SGGetField(fDirSourceNum, 0, 0, 0), Area(1)->whoAmI(3, 0));
  EXPECT_EQ(d->SGGetField(fDirInclude, 0, 0, 0), "YES");
  // Ends are picked by number: 1 is the source and 2 is the sink.
  EXPECT_EQ(d->GetEndKind(2), KyDirFileKindSlack);
  EXPECT_EQ(d->GetEndNumberText(2), "0");
  EXPECT_EQ(d->GetEndKind(1), KyDirFileKindArea);
  EXPECT_EQ(d->whoAmI(3, 0), "4 (North to slack)");
  // Ends are entered as a type name and a key or label; " slack " is the slack.
  EXPECT_TRUE(d->PutData(fDirSink, d->SGGetField(fDirSource, 0, 0, 0), 0));
  EXPECT_EQ(d->GetSink(), Area(1));
  EXPECT_TRUE(d->PutData(fDirSource, " slack ", 0));
  EXPECT_EQ(d->GetSource(), nullptr);
  // Text that is not a number is accepted without an error, and the old number 4 stays.
  EXPECT_TRUE(d->PutData(fDirNum, "x", 0));
  EXPECT_EQ(d->GetNumber(), 4);
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(d->Toggle(fDirInclude, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(d->GetInclude());
  // The ends identify a direction and so count as key fields, while the name is merely editable.
  EXPECT_EQ(d->EnterAuthorityLevel(fDirSource, 0), KyAuthorityKeyField);
  EXPECT_EQ(d->EnterAuthorityLevel(fDirName, 0), KyAuthorityEditable);
}

TEST_F(DirectionTest, NativeRecords) {
  // An area to the slack: kind 1 with its number, kind 4 with 0.
  TDirection* d = Make("A", Area(2), nullptr, 9);
  d->SetSense(2);
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<TDirection> back = RoundTrip(*d, &bytes);
  // The expected record is put together by hand, so a change of field order or width shows up even
  // if writer and reader still agree with each other. The 5 near the end is include (1) plus sense
  // 2 shifted up one bit (4).
  TRecordBytes expected;
  expected.Append(EmptyElementPart(230)).I32(9).U16(1).Text("A");
  expected.U8(1).I32(2).U8(4).I32(0).U8(5).Append(EmptyLabels(230));
  EXPECT_EQ(bytes, expected.Bytes());
  EXPECT_EQ(back->GetSource(), Area(2));
  EXPECT_EQ(back->GetSink(), nullptr);
  EXPECT_TRUE(back->GetInclude());
  EXPECT_EQ(back->GetSense(), 2);
  // A bus and an injection group (by name), a super area by name; an end of another kind
  // is written without a number and reads back as the slack.
  auto* super = new TSuperArea(&ps_, "Pool");
  ps_.AddSuperArea(super);
  for (const std::pair<TKyObject*, TKyObject*>& ends :
       {std::pair<TKyObject*, TKyObject*>{B(3), group_}, {super, gen_}}) {
    TDirection* e = Make("E", ends.first, ends.second);
    std::unique_ptr<TDirection> copy = RoundTrip(*e);
    EXPECT_EQ(copy->GetSource(), ends.first);
    EXPECT_EQ(copy->GetSink(), ends.second == gen_ ? nullptr : ends.second);
  }
  // The last byte: include in bit 0, the sense above it.
  TRecordBytes three;
  three.Append(EmptyElementPart(230)).I32(1).U16(1).Text("B");
  // The sink has kind 0, which no number follows, so the flag byte comes right after it. Its value
  // 3 is include (1) plus sense 1 shifted up one bit (2).
  three.U8(4).I32(0).U8(0).U8(3).Append(EmptyLabels(230));
  TKyMemoryStream in(three.Bytes());
  std::string error;
  std::unique_ptr<TDirection> b = TDirection::CreateFromStream(in, &ps_, 230, &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_TRUE(b->GetInclude());
  EXPECT_EQ(b->GetSense(), 1);
  // Damaged.
  const std::vector<std::uint8_t> cut(three.Bytes().begin(), three.Bytes().end() - 6);
  TKyMemoryStream shortStream(cut);
  // With the last six bytes gone the reader must return null and not a partly filled direction.
  EXPECT_EQ(TDirection::CreateFromStream(shortStream, &ps_, 230, &error), nullptr);
}

TEST_F(DirectionTest, TheCaseList) {
  TDirection* first = Make("One", Area(1), Area(2), 3);
  Make("Two", Area(2), Area(3), 7);
  // The same two ends (either order) replace the direction.
  TDirection* again = Make("Again", Area(2), Area(1), 1);
  EXPECT_EQ(ps_.DirectionCount(), 2);
  int index = 0;
  EXPECT_EQ(ps_.FindDirectionByName("Again", index), again);
  // The replaced direction leaves its place and the new one goes to the end, so "Two" is now at 0
  // and "Again" at 1.
  EXPECT_EQ(index, 1);
  // Names are matched with regard to case. On a miss the index is set to the count, here 2, and
  // not to -1.
  EXPECT_EQ(ps_.FindDirectionByName("again", index), nullptr);
  EXPECT_EQ(index, 2);
  // "Two" runs from area 2 to area 3 and is still found with its ends given the other way round.
  EXPECT_EQ(ps_.FindDirectionByEnds(Area(3), Area(2))->GetName(), "Two");
  EXPECT_EQ(ps_.MaxDirectionNumber(), 7);
  (void)first;
  // A zone that goes leaves its directions; the other end stays.
  TDirection* zone = Make("Zone", Zone(13), Area(1));
  // Only the references are dropped here; the zone itself is not deleted. The end that named it
  // becomes null, which is the slack.
  ps_.RemoveInterfaceReferencesTo(Zone(13));
  EXPECT_EQ(zone->GetSource(), nullptr);
  EXPECT_EQ(zone->GetSink(), Area(1));
  EXPECT_TRUE(ps_.DeleteDirection(zone));
  EXPECT_FALSE(ps_.DeleteDirection(zone));
}

// Automatic insertion of area pairs, then the dialog's saving: a name the case has edits that
// direction; an empty name and equal ends are refused.
TEST_F(DirectionTest, AutomaticInsertionAndSavingByName) {
  TProgramCaptions captions;
  EXPECT_EQ(AutoInsertDirections(ps_, 3, true, 10, 5, false), 3);
  // Three areas give three pairs, each taken once with the lower number as the source, so 1 to 2
  // appears but 2 to 1 does not.
  const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  ASSERT_EQ(ps_.DirectionCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TDirection* d = ps_.GetDirection(i);
    EXPECT_EQ(d->GetSource(), Area(pairs[i][0]));
    EXPECT_EQ(d->GetSink(), Area(pairs[i][1]));
    // Numbering starts at 10 and goes up by 5, giving 10, 15 and 20.
    EXPECT_EQ(d->GetNumber(), 10 + 5 * i);
    EXPECT_EQ(d->GetName(), TrimCopy(Area(pairs[i][0])->GetName()) + " to " + TrimCopy(Area(pairs[i][1])->GetName()));
    EXPECT_TRUE(d->GetInclude());
  }
  const std::string name = ps_.GetDirection(1)->GetName();
  std::string message;
  TDirection* edited = SaveDirection(ps_, name, " 42", Area(3), nullptr, false, message);
  // The direction is edited in place: it is the same object at the same position, and the count
  // stays at 3. The leading space in " 42" does no harm.
  EXPECT_EQ(edited, ps_.GetDirection(1));
  EXPECT_EQ(ps_.DirectionCount(), 3);
  EXPECT_EQ(edited->GetNumber(), 42);
  EXPECT_EQ(edited->GetSource(), Area(3));
  EXPECT_EQ(edited->GetSink(), nullptr);
  EXPECT_FALSE(edited->GetInclude());
  // The case has no direction named "New", so one is added. Unreadable number text gives 0 here,
  // unlike the number field of an existing direction, which keeps its value.
  EXPECT_EQ(SaveDirection(ps_, "New", "x", Zone(11), Area(2), true, message)->GetNumber(), 0);
  EXPECT_EQ(ps_.DirectionCount(), 4);
  struct TRefusal {
    std::string name;
    TKyObject* source;
    TKyObject* sink;
    std::string message;
  };
  // Two null ends both mean the slack and are therefore refused as equal, just like the same area
  // given twice.
  for (const TRefusal& r : std::vector<TRefusal>{{"", Area(1), Area(2), "You must give the direction a name."},
                                                 {"Same", Area(1), Area(1), "The source and sink must be different."},
                                                 {"Both slack", nullptr, nullptr, "The source and sink must be different."}}) {
    EXPECT_EQ(SaveDirection(ps_, r.name, "1", r.source, r.sink, true, message), nullptr);
    EXPECT_EQ(message, r.message);
  }
  EXPECT_EQ(ps_.DirectionCount(), 4);
}

// Objects that leave the case leave every interface element and direction end naming them;
// the rest stays.
TEST_F(DirectionTest, ObjectsThatLeaveTheCaseLeaveInterfacesAndDirections) {
  TArea* area7 = ps_.AddArea(nullptr, 7, 0, 0, nullptr, 0, "Seven");
  TArea* area8 = ps_.AddArea(nullptr, 8, 0, 0, nullptr, 0, "Eight");
  TZone* zone17 = ps_.AddZone(nullptr, 17, false, "Seventeen");
  TZone* zone18 = ps_.AddZone(nullptr, 18, false, "Eighteen");
  TSuperArea* super = ps_.AddSuperArea(new TSuperArea(&ps_, "North"));
  TInterface* i = Add("Everything");
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, false, 1.0F);
  // The departing objects appear as the first object of an element in some places and as the
  // second in others, so both positions are covered.
  i->AddElement(KyIntElemArea, area7, Area(1), false, false, 1.0F);
  i->AddElement(KyIntElemArea, Area(1), area8, false, false, 1.0F);
  i->AddElement(KyIntElemZone, zone17, Zone(11), false, false, 1.0F);
  i->AddElement(KyIntElemZone, Zone(11), zone18, false, false, 1.0F);
  i->AddElement(KyIntElemDCLine, dc_, nullptr, false, false, 1.0F);
  i->AddElement(KyIntElemInjGroup, group_, nullptr, false, false, 1.0F);
  struct Row {
    const char* Name;
    TKyObject* Object;
    std::function<bool()> Delete;
  };
  // The rows run in this order, and it matters. Area 7 and zone 17 are already gone when the empty
  // areas and zones are swept, so each sweep removes just one element and the running count stays
  // right.
  const Row rows[] = {
      {"DeleteArea", area7, [&] { return ps_.DeleteArea(area7); }},
      {"DeleteEmptyAreas", area8, [&] { return ps_.DeleteEmptyAreas(); }},
      {"DeleteZone", zone17, [&] { return ps_.DeleteZone(zone17); }},
      {"DeleteEmptyZones", zone18, [&] { return ps_.DeleteEmptyZones(); }},
      {"DeleteSuperArea", super, [&] { return ps_.DeleteSuperArea(super); }},
      {"DeleteDCLine", dc_, [&] { return ps_.DeleteDCLine(dc_, 0); }},
      {"DeleteInjectionGroup", group_, [&] {
         int index = 0;
         return ps_.DeleteInjectionGroup(group_, index);
       }},
  };
  int n = 0;
  // Each direction is named after its row so it can be found again after the deletion. The sources
  // all differ, because a second direction between the same two ends would replace the first.
  for (const Row& r : rows) Make(r.Name, r.Object, Area(1), ++n);
  int elements = i->ElementCount();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // The super area is the end of a direction only and is not in the interface, so its deletion
    // must leave the element count alone.
    const bool inInterface = r.Object != super;
    ASSERT_TRUE(r.Delete());
    if (inInterface) --elements;
    EXPECT_EQ(i->ElementCount(), elements);
    int index = 0;
    const TDirection* d = ps_.FindDirectionByName(r.Name, index);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSource(), nullptr);
    EXPECT_EQ(d->GetSink(), Area(1));
  }
  // Seven elements were added and six of the seven deletions take one away, which leaves the
  // branch.
  ASSERT_EQ(i->ElementCount(), 1);
  EXPECT_EQ(i->GetElement(0)->GetElement(), l12_);
}

TEST_F(DirectionTest, SellerAndBuyer) {
  TTransactionDistributionFactor factor(&ps_);
  TDirection* d = Make("D", B(3), Area(2));
  // The source becomes the seller and the sink the buyer.
  factor.SetFromDirection(*d);
  EXPECT_EQ(factor.GetSeller(), B(3));
  EXPECT_EQ(factor.GetSellerKind(), KyTransferKindBus);
  // The meaning of the index depends on the kind: for a bus it is the object index, for an area
  // the area number.
  EXPECT_EQ(factor.GetSellerIndex(), B(3)->GetObjectIndex());
  EXPECT_EQ(factor.GetBuyerKind(), KyTransferKindArea);
  EXPECT_EQ(factor.GetBuyerIndex(), 2);
  // Setting an end also writes its text to the static ATC options, with the seller at 0 and the
  // buyer at 1. Choosing the slack as buyer empties that text again.
  EXPECT_EQ(TATCOptions::getATCTransactor(0), B(3)->GetTaggedKeyTextWithName());
  factor.SetBuyer(nullptr);
  EXPECT_EQ(factor.GetBuyerKind(), KyTransferKindSlack);
  EXPECT_EQ(TATCOptions::getATCTransactor(1), "");
  // Zones are looked up by number, not by position: 2 finds nothing although the case has zones,
  // while 12 finds zone 12.
  EXPECT_EQ(TTransactionDistributionFactor::GetObjectByKind(&ps_, 2, KyTransferKindZone), nullptr);
  EXPECT_EQ(TTransactionDistributionFactor::GetObjectByKind(&ps_, 12, KyTransferKindZone), Zone(12));
  EXPECT_EQ(TTransactionDistributionFactor::GetObjectByKind(&ps_, -1, KyTransferKindArea), nullptr);
  EXPECT_EQ(TransferEndIndex(&ps_, group_), 0);
}

}  // namespace direction_test
}  // namespace ky::test
