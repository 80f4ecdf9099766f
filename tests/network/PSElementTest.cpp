#include "network/PSElement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/InjectionGroup.h"
#include "network/TSResultInput.h"

namespace ky {
namespace ps_element_test {

// An element with nothing but the base part.
class PlainElement : public TPSElement {
 public:
  bool Read(TKyStream& stream, int version, std::string* error) {
    return ReadBaseRecord(stream, version, error);
  }
};

std::unique_ptr<TBus> NewBus(int number = 1) {
  return std::make_unique<TBus>(nullptr, "B", number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
}

TEST(PSElementRecordTest, BaseRecordByVersion) {
  struct Case {
    int version;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {14, {}},                                 // nothing before version 15
      {15, {0x00}},                             // older user data: no custom value
      {65, {0x00, 0x00}},                       // ... and no memo
      {126, {0x00}},                            // flags byte; no formatting names yet
      {127, {0x00, 0x00, 0x00, 0x00, 0x00}},    // formatting count 0
      {168, {0x00, 0x00, 0x00, 0x00, 0x00}},
      {169, {0x00, 0x00, 0x00, 0x00, 0x00}},    // user-data block
      {230, {0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    PlainElement element;
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(element.SaveToStream(stream, c.version, &error)) << error;
    EXPECT_EQ(stream.Bytes(), c.expected) << c.version;
    stream.SetPosition(0);
    PlainElement read;
    EXPECT_TRUE(read.Read(stream, c.version, &error)) << error;
    EXPECT_EQ(stream.Remaining(), 0);
  }
  PlainElement memo;
  memo.SetMemo("Hi");
  TKyMemoryStream stream;
  ASSERT_TRUE(memo.SaveToStream(stream, 230, nullptr));
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{1, 2, 0, 'H', 'i', 0, 0, 0, 0}));
}

TEST(PSElementRecordTest, FormattingNamesAreReadAndDropped) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 'A',
                                           0x01, 0x00, 'B',  0x02, 0x00, 'C',  'D',  0x7E};
  TKyMemoryStream stream(bytes);
  PlainElement element;
  std::string error;
  ASSERT_TRUE(element.Read(stream, 230, &error)) << error;
  EXPECT_EQ(stream.Remaining(), 1);  // the byte after the record is left alone
  EXPECT_EQ(element.AttachedDisplays(), nullptr);

  struct Damaged {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Damaged damaged[] = {
      {"count beyond the record", {0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 'A'}},
      {"negative count", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"name beyond the record", {0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 'A'}},
      {"count cut short", {0x00, 0x01, 0x00}},
  };
  for (const Damaged& d : damaged) {
    TKyMemoryStream s(d.bytes);
    PlainElement e;
    error.clear();
    EXPECT_FALSE(e.Read(s, 230, &error)) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
  }
}

// A formatting set as the element sees it: an object of the set class that names itself by
// its name field, or another formatting source (an attached display object).
class FormattingSet : public TKyObject, public IKyFormattingSource {
 public:
  explicit FormattingSet(std::string name, bool isSet = true) : name_(std::move(name)), isSet_(isSet) {}
  static const TKyObjectClass& SetClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TConditionalDynamicFormatting";
      spec.Parent = &TKyObject::StaticClass();
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return isSet_ ? SetClass() : TKyObject::StaticClass(); }
  bool FormatAttribute(TKyFormatAttribute, const TKyObject&, int&) const override { return false; }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int, std::uint8_t, std::uint8_t, int) const override {
    return fieldType == 1586 ? name_ : std::string();
  }

 private:
  std::string name_;
  bool isSet_;
};

class FormattedElement : public PlainElement {
 public:
  void GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t, int) const override {
    list.insert(list.end(), sources.begin(), sources.end());
  }
  std::vector<IKyFormattingSource*> sources;
};

TEST(PSElementRecordTest, FormattingNamesOfTheApplicableSetsAreWritten) {
  FormattingSet low("Low"), display("Shown", false), high("Hi");
  FormattedElement element;
  element.sources = {&low, &display, &high};
  element.RebuildConditionalFormats(true);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(element.SaveToStream(stream, 230, &error)) << error;
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 'L', 'o', 'w',
                                                       0x02, 0x00, 'H', 'i'}));
  stream.SetPosition(0);
  PlainElement read;
  ASSERT_TRUE(read.Read(stream, 230, &error)) << error;
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(read.ApplicableFormats(), nullptr);  // names are read, not applied
}

TEST(PSElementFieldTest, ResultSavingFlags) {
  auto bus = NewBus();
  // "No" on a bus without a result input object makes none.
  EXPECT_TRUE(bus->PutData(KyFieldTypeTSSaveBusVPU, "No"));
  EXPECT_EQ(bus->TSResultInput(), nullptr);
  EXPECT_EQ(bus->SGGetField(KyFieldTypeTSSaveBusVPU, 0, 0, 0), "NO ");
  // A forced-off toggle leaves it without one.
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(bus->Toggle(KyFieldTypeTSSaveBusVPU, 0, false, true, ask, yes, no, ""));
  EXPECT_EQ(bus->TSResultInput(), nullptr);
  // "Yes" makes one and sets the flag.
  EXPECT_TRUE(bus->PutData(KyFieldTypeTSSaveBusVPU, " yes"));
  ASSERT_NE(bus->TSResultInput(), nullptr);
  EXPECT_EQ(bus->SGGetField(KyFieldTypeTSSaveBusVPU, 0, 0, 0), "YES");
  EXPECT_TRUE(bus->Toggle(KyFieldTypeTSSaveBusVPU, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(bus->SGGetField(KyFieldTypeTSSaveBusVPU, 0, 0, 0), "NO ");

  EXPECT_EQ(bus->EnterAuthorityLevel(KyFieldTypeTSSaveBusVPU, 0), 1000);
  EXPECT_EQ(bus->EnterAuthorityLevel(KyFieldTypeTSSaveGenDelta, 0), KyAuthorityNever);
  int highest = -1;
  EXPECT_FALSE(bus->Class().SGGetFieldAvail(KyFieldTypeTSSaveBusVPU, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, 0);
  EXPECT_TRUE(bus->Class().SGGetFieldAvail(KyFieldTypeTSSaveGenDelta, 0, highest, nullptr).empty());

  // TSSaveAll overrides the other flags without changing them.
  std::string reason;
  EXPECT_EQ(bus->CheckValidity(0, KyFieldTypeTSSaveBusVPU, 0, reason), 1);
  EXPECT_TRUE(bus->PutData(KyFieldTypeTSSaveAll, "YES"));
  EXPECT_EQ(bus->SGGetField(KyFieldTypeTSSaveAll, 0, 0, 0), "YES");
  EXPECT_EQ(bus->SGGetField(KyFieldTypeTSSaveBusVPU, 0, 0, 0), "NO ");
  EXPECT_EQ(bus->CheckValidity(0, KyFieldTypeTSSaveBusVPU, 0, reason), 255);
  EXPECT_EQ(reason, WideToUTF8(bus->Class().SGGetColHeader(KyFieldTypeTSSaveAll, 0, nullptr)) +
                        " = YES");
  EXPECT_EQ(bus->CheckValidity(0, KyFieldTypeTSSaveAll, 0, reason), 1);
}

TEST(PSElementFieldTest, PutDataLinkedHandsOnToTheLink) {
  auto source = NewBus(1);
  auto copy = NewBus(2);
  EXPECT_EQ(copy->PutDataLinked(true, 2, 0, "Renamed", ""), 0);  // no link: nothing
  EXPECT_EQ(copy->GetName(), "B");
  copy->SetFirstCopyLink(source.get());
  source->SetSecondCopyLink(copy.get());
  EXPECT_EQ(copy->PutDataLinked(true, 2, 0, "Renamed", ""), 1);
  EXPECT_EQ(source->GetName(), "Renamed");
  EXPECT_EQ(source->PutDataLinked(true, 2, 0, "X", ""), 0);  // the source has no first link
  EXPECT_EQ(source->PutDataLinked(false, 2, 0, "Copy", ""), 1);
  EXPECT_EQ(copy->GetName(), "Copy");
}

TEST(PSElementLifecycleTest, DestroyedElementLeavesItsGroups) {
  TInjectionGroup first("First", nullptr);
  TInjectionGroup second("Second", nullptr);
  auto bus = NewBus();
  TPartPoint* p1 = first.AddOrUpdatePoint(bus.get(), KyPointGen, true, KyPFSpecified, 1);
  second.AddOrUpdatePoint(bus.get(), KyPointGen, true, KyPFSpecified, 1);
  auto other = NewBus(2);
  first.AddOrUpdatePoint(other.get(), KyPointLoad, true, KyPFSpecified, 1);
  EXPECT_EQ(bus->PartPointReferences().size(), 2U);
  EXPECT_TRUE(bus->MeetsFilter(&first, false));
  EXPECT_FALSE(other->MeetsFilter(&second, false));

  bus.reset();
  EXPECT_EQ(first.PointCount(), 1);
  EXPECT_EQ(first.Point(0)->GetDevice(), other.get());
  EXPECT_EQ(second.PointCount(), 0);
  // The point went with its device (compared by address only: it is freed).
  EXPECT_TRUE(std::none_of(first.Points().begin(), first.Points().end(),
                           [p1](const auto& point) { return point.get() == p1; }));
}

TEST(PSElementLifecycleTest, ElementQuestionsDefaults) {
  PlainElement element;
  EXPECT_EQ(element.GetExtraOMCost(), 0.0);
  EXPECT_EQ(element.GetCostMultiplier(), 1.0);
  EXPECT_FALSE(element.IsSwitchableDevice());
  EXPECT_TRUE(element.IsInService());
  EXPECT_EQ(element.GetTSResultInputClass(), nullptr);
  EXPECT_EQ(TPSElement::StaticClass().objectPathPretty(), u"Network");
  auto bus = NewBus();
  bus->SetBusStatus(0);
  EXPECT_FALSE(bus->IsInService());
}

}  // namespace ps_element_test
}  // namespace ky
