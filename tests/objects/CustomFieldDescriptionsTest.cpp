#include "objects/CustomFieldDescriptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/TypedTestObjects.h"

namespace ky {
namespace custom_field_descriptions_test {

const TKyObjectClass* Bus() { return &test::TypedBusClass(); }
const TKyObjectClass* Gen() { return &test::TypedGenClass(); }

constexpr std::uint16_t kFloat = KyFieldTypeCustomSingle;
constexpr std::uint16_t kString = KyFieldTypeCustomString;
constexpr std::uint16_t kInteger = KyFieldTypeCustomInteger;

// The data-object caption of a kind (the caption store's, else the field-type table's), a
// blank and the number.
std::u16string Numbered(std::uint16_t kind, int n) {
  std::u16string caption =
      GetFieldCaption("KyDataObject", std::string(KyFieldCapRec(kind).VariableName));
  if (caption.rfind(u"FLD::", 0) == 0) caption = FieldTypeCaption(kind);
  return caption + u" " + UTF8ToWide(std::to_string(n));
}

const TKyObjectClass* ResolveTestType(std::string_view name) {
  if (name == "Bus") return Bus();
  if (name == "Gen") return Gen();
  return nullptr;
}

TEST(CustomFieldDescriptionsTest, DefaultEntryDescribesFiveFieldsOfEachKind) {
  TCustomFieldTypeDescriptionList list;
  ASSERT_EQ(list.Count(), 1);
  ASSERT_NE(list.DefaultEntry(), nullptr);
  for (std::uint16_t kind : {kFloat, kString, kInteger}) {
    SCOPED_TRACE(kind);
    int highest = 0;
    EXPECT_EQ(list.GetFieldCaption(Bus(), kind, 2, true, highest), Numbered(kind, 3));
    EXPECT_EQ(highest, 4);
    EXPECT_EQ(list.GetColumnHeader(Gen(), kind, 0), Numbered(kind, 1));
    EXPECT_EQ(list.FindTypeDescription(Bus(), kind), nullptr);  // exact entry only
    EXPECT_EQ(list.FindTypeDescription(nullptr, kind)->Count(), 5);
  }
  int highest = 0;
  EXPECT_EQ(list.GetFieldCaption(Bus(), kFloat, 5, false, highest), u"");  // past the count
}

TEST(CustomFieldDescriptionsTest, CountsArePerTypeAndKind) {
  TCustomFieldTypeDescriptionList list;
  TCustomFieldTypeDescription* busFloat = list.GetOrCreateTypeDescription(Bus(), kFloat);
  ASSERT_NE(busFloat, nullptr);
  EXPECT_EQ(busFloat->Count(), 5);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindTypeDescription(Bus(), kString), nullptr);
  EXPECT_EQ(list.GetOrCreateTypeDescription(Bus(), kFloat), busFloat);
  EXPECT_EQ(list.GetOrCreateTypeDescription(Bus(), 999), nullptr);  // not a kind

  ASSERT_TRUE(busFloat->PutData(KyFieldTypeCustomMaxOfType, "8"));
  EXPECT_EQ(busFloat->Count(), 8);
  EXPECT_TRUE(busFloat->PutData(KyFieldTypeCustomMaxOfType, "many"));  // accepted, ignored
  EXPECT_EQ(busFloat->Count(), 8);
  bool valid = false;
  EXPECT_EQ(busFloat->SGGetValue(KyFieldTypeCustomMaxOfType, 0, 0, valid), 8);
  EXPECT_TRUE(valid);

  int highest = 0;
  busFloat->SetName(6, u"Rating");
  EXPECT_EQ(list.GetFieldCaption(Bus(), kFloat, 6, false, highest), u"Rating");
  EXPECT_EQ(highest, 7);
  // The type lacks the string kind: the default's captions and count.
  EXPECT_EQ(list.GetFieldCaption(Bus(), kString, 1, false, highest), Numbered(kString, 2));
  EXPECT_EQ(highest, 4);

  std::vector<TCustomFieldTypeDescription*> all;
  list.ListTypeDescriptions(all);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_TRUE(list.RemoveTypeDescription(busFloat));
  EXPECT_EQ(list.Count(), 1);  // the entry went with its last kind description
  EXPECT_FALSE(list.RemoveTypeDescription(list.FindTypeDescription(nullptr, kFloat)));
}

TEST(CustomFieldDescriptionsTest, LookupCacheFollowsAddedAndRemovedEntries) {
  TCustomFieldTypeDescriptionList list;
  EXPECT_EQ(list.FindEntry(Gen(), false), nullptr);  // caches "no entry" for Gen
  TCustomFieldDescription* gen = list.GetOrCreateEntry(Gen());
  EXPECT_EQ(list.FindEntry(Gen(), false), gen);
  list.RemoveTypedEntries();
  EXPECT_EQ(list.FindEntry(Gen(), false), nullptr);
  EXPECT_EQ(list.FindEntry(Gen(), true), list.DefaultEntry());
}

struct NamesCase {
  const char* name;
  const char* headers;  // present headers
  const char* names;    // the names written
  bool accepted;
};

TEST(CustomFieldDescriptionsTest, RepeatedDisplayNamesAreRefused) {
  const std::vector<NamesCase> cases = {
      {"distinct", "", "A,B", true},
      {"repeat", "", "A,B,A", false},
      {"repeat in another case", "", "Load,LOAD", false},
      {"blank name takes its header's place", ",A", "A,,B", false},
      {"header beyond the new names", ",,b", "A,B", false},
      {"blank names may repeat", "", "A,,,B", true},
      {"names beyond the count are ignored", "", "A,B,C,D,E,A", true},
      {"empty text clears", "", "", true},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomFieldTypeDescriptionList list;
    TCustomFieldTypeDescription* d = list.GetOrCreateTypeDescription(Bus(), kFloat);
    ASSERT_TRUE(d->SetHeadersFromListText(c.headers));
    d->SetName(0, u"Old");
    EXPECT_EQ(d->PutData(KyFieldTypeCustomFieldCaption, c.names), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(d->Names(), std::vector<std::u16string>{u"Old"});
    }
  }

  // Headers are tested only where the name is blank.
  TCustomFieldTypeDescriptionList list;
  TCustomFieldTypeDescription* d = list.GetOrCreateTypeDescription(Bus(), kFloat);
  ASSERT_TRUE(d->SetNamesFromListText("X,,Y"));
  EXPECT_FALSE(d->PutData(KyFieldTypeCustomHeaderCaption, "H,x"));
  EXPECT_TRUE(d->PutData(KyFieldTypeCustomHeaderCaption, "X,Z,W"));
  EXPECT_EQ(d->GetNameOrHeader(1), u"Z");
  EXPECT_EQ(d->GetHeaderOrName(2), u"W");

  // The same name is fine in another kind or type.
  EXPECT_TRUE(list.GetOrCreateTypeDescription(Bus(), kString)->SetNamesFromListText("X"));
  EXPECT_TRUE(list.GetOrCreateTypeDescription(Gen(), kFloat)->SetNamesFromListText("X"));
}

TEST(CustomFieldDescriptionsTest, DefaultEntryCannotBeChanged) {
  TCustomFieldTypeDescriptionList list;
  TCustomFieldTypeDescription* d = list.FindTypeDescription(nullptr, kFloat);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->PutData(KyFieldTypeCustomFieldCaption, "A,B"));
  EXPECT_FALSE(d->PutData(KyFieldTypeCustomHeaderCaption, "A,B"));
  EXPECT_EQ(d->EnterAuthorityLevel(KyFieldTypeCustomFieldCaption, 0), KyAuthorityNever);
  std::string reason;
  EXPECT_EQ(d->CheckValidity(0, KyFieldTypeCustomHeaderCaption, 0, reason), -1);
  EXPECT_EQ(reason, "This entry represents the default which can not be changed.");
  EXPECT_EQ(d->SGGetField(KyFieldTypeObjectType, 0, 0, 0), "Default");
  EXPECT_EQ(d->SGGetField(KyFieldTypeCustomType, 0, 0, 0), "Floating Point");
  EXPECT_EQ(d->SGGetField(KyFieldTypeCustomFieldCaption, 0, 0, 0),
            WideToUTF8(Numbered(kFloat, 0)).substr(0, WideToUTF8(Numbered(kFloat, 0)).size() - 1) + "X");
  EXPECT_TRUE(d->IsFreeTextField(KyFieldTypeCustomFieldCaption, 0));
}

struct ListTextCase {
  std::vector<std::string> items;
  std::string text;
};

TEST(CustomFieldDescriptionsTest, NameListTextsJoinAndSplit) {
  const std::vector<ListTextCase> cases = {
      {{"A", "B"}, "A,B"},
      {{"A", "B,C", "O'Neil, Jr"}, "A,'B,C','O''Neil, Jr'"},
      {{"", "", "A"}, ",,A"},
      {{"A", "", "B"}, "A,,B"},
      {{"O'Neil", "X"}, "O'Neil,X"},
  };
  for (const ListTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KyJoinSeparatorList(c.items), c.text);
    EXPECT_EQ(KySplitSeparatorList(c.text, 10), c.items);
  }
  EXPECT_EQ(KyJoinSeparatorList({"A", "", ""}), "A");  // trailing commas go
  EXPECT_EQ(KySplitSeparatorList(",,A", 1), std::vector<std::string>{""});
  EXPECT_EQ(KySplitSeparatorList(" A , B ,C", 2), (std::vector<std::string>{"A", "B"}));

  TCustomFieldTypeDescriptionList list;
  TCustomFieldTypeDescription* d = list.GetOrCreateTypeDescription(Gen(), kString);
  ASSERT_TRUE(d->PutData(KyFieldTypeCustomFieldCaption, "'Owner, first',Notes"));
  EXPECT_EQ(d->GetName(0), u"Owner, first");
  EXPECT_EQ(d->SGGetField(KyFieldTypeCustomFieldCaption, 0, 0, 0), "'Owner, first',Notes");
}

struct EnsureCase {
  const char* name;
  bool ownFloat;    // Gen has its own floating-point description first
  bool ownString;   // Gen has an entry, with only the string kind
  int minimum;
  int expectedGenFloat;  // 0: Gen still has no floating-point description
};

TEST(CustomFieldDescriptionsTest, EnsureCountGivesTheTypeItsOwnCount) {
  const std::vector<EnsureCase> cases = {
      {"no entry, more than the default", false, false, 7, 7},
      {"no entry, within the default", false, false, 5, 0},
      {"own description grows", true, false, 8, 8},
      {"own description never shrinks", true, false, 2, 5},
      {"entry without the kind", false, true, 7, 7},
  };
  for (const EnsureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomFieldTypeDescriptionList list;
    if (c.ownFloat) list.GetOrCreateTypeDescription(Gen(), kFloat);
    if (c.ownString) list.GetOrCreateTypeDescription(Gen(), kString);
    list.EnsureCount(Gen(), kFloat, c.minimum);
    const TCustomFieldTypeDescription* d = list.FindTypeDescription(Gen(), kFloat);
    EXPECT_EQ(d ? d->Count() : 0, c.expectedGenFloat);
    EXPECT_EQ(list.FindTypeDescription(nullptr, kFloat)->Count(), 5);
    int highest = 0;
    list.GetFieldCaption(Gen(), kFloat, 0, false, highest);
    EXPECT_GE(highest + 1, c.minimum);
  }
}

TEST(CustomFieldDescriptionsTest, StreamRoundTripAndMerge) {
  TCustomFieldTypeDescriptionList list;
  TCustomFieldTypeDescription* d = list.GetOrCreateTypeDescription(Bus(), kInteger);
  d->SetCount(6);
  ASSERT_TRUE(d->SetNamesFromListText("Zone,'A, b',Ünï"));
  ASSERT_TRUE(d->SetHeadersFromListText(",,,H4"));
  TKyMemoryStream stream;
  ASSERT_TRUE(list.WriteToStream(stream, 150));

  TCustomFieldTypeDescriptionList read;
  read.GetOrCreateTypeDescription(Gen(), kFloat);  // dropped: the read replaces
  stream.SetPosition(0);
  std::string error;
  ASSERT_TRUE(read.ReadFromStream(stream, 150, false, ResolveTestType, error)) << error;
  EXPECT_EQ(read.Count(), 2);
  EXPECT_EQ(read.FindEntry(Gen(), false), nullptr);
  const TCustomFieldTypeDescription* r = read.FindTypeDescription(Bus(), kInteger);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count(), 6);
  EXPECT_EQ(r->Names(), d->Names());
  EXPECT_EQ(r->Headers(), d->Headers());
  EXPECT_EQ(read.FindTypeDescription(nullptr, kString)->Count(), 5);

  // Merging keeps present entries and adds only types not described yet.
  TCustomFieldTypeDescriptionList merged;
  merged.GetOrCreateTypeDescription(Gen(), kFloat)->SetCount(9);
  stream.SetPosition(0);
  ASSERT_TRUE(merged.ReadFromStream(stream, 150, true, ResolveTestType, error)) << error;
  EXPECT_EQ(merged.Count(), 3);
  EXPECT_EQ(merged.FindTypeDescription(Gen(), kFloat)->Count(), 9);
  EXPECT_NE(merged.FindTypeDescription(Bus(), kInteger), nullptr);
}

// One entry for the bus type whose flags also announce a kind this program does not know.
void WriteEntryWithUnknownKind(TKyStream& s) {
  s.WriteValue<std::int32_t>(1);
  s.WriteValue<std::int16_t>(3);
  s.WriteExact("Bus", 3);
  s.WriteValue<std::uint8_t>(0b1001);
  for (std::int16_t kind : {std::int16_t{351}, std::int16_t{4000}}) {
    s.WriteValue(kind);
    s.WriteValue<std::int32_t>(7);
    s.WriteValue<std::int32_t>(1);
    s.WriteValue<std::int32_t>(2);
    s.WriteExact("Hi", 2);
    s.WriteValue<std::int32_t>(0);
  }
}

TEST(CustomFieldDescriptionsTest, StreamReaderSkipsUnknownKindsAndRefusesDamage) {
  TKyMemoryStream stream;
  WriteEntryWithUnknownKind(stream);
  std::string error;
  {
    TCustomFieldTypeDescriptionList list;
    stream.SetPosition(0);
    ASSERT_TRUE(list.ReadFromStream(stream, 150, false, ResolveTestType, error)) << error;
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(list.FindTypeDescription(Bus(), kFloat)->Count(), 7);
    EXPECT_EQ(list.FindTypeDescription(Bus(), kFloat)->GetName(0), u"Hi");
    EXPECT_NE(list.DefaultEntry(), nullptr);  // the file brought none: made anew
  }
  // Cut short at every length, and with impossible counts: refused, never a crash.
  const std::int64_t size = stream.Size();
  std::vector<char> bytes(static_cast<std::size_t>(size));
  stream.SetPosition(0);
  stream.ReadExact(bytes.data(), bytes.size());
  for (std::int64_t cut = 0; cut < size; ++cut) {
    TKyMemoryStream part;
    part.WriteExact(bytes.data(), static_cast<std::size_t>(cut));
    part.SetPosition(0);
    TCustomFieldTypeDescriptionList list;
    EXPECT_FALSE(list.ReadFromStream(part, 150, false, ResolveTestType, error)) << cut;
    EXPECT_NE(list.DefaultEntry(), nullptr);
  }
  for (std::size_t at : {std::size_t{0}, std::size_t{16}}) {  // entry count; name count
    std::vector<char> damaged = bytes;
    const std::int32_t huge = 0x7FFFFFF0;
    std::memcpy(damaged.data() + at, &huge, 4);
    TKyMemoryStream part;
    part.WriteExact(damaged.data(), damaged.size());
    part.SetPosition(0);
    TCustomFieldTypeDescriptionList list;
    EXPECT_FALSE(list.ReadFromStream(part, 150, false, ResolveTestType, error)) << at;
  }
}

TEST(CustomFieldDescriptionsTest, EntryFieldsAddressKindsByLocation) {
  TCustomFieldTypeDescriptionList list;
  TCustomFieldDescription* gen = list.GetOrCreateEntry(Gen());
  EXPECT_EQ(gen->SGGetField(KyFieldTypeCustomMaxOfType, 2, 0, 0), "");
  ASSERT_TRUE(gen->PutData(KyFieldTypeCustomMaxOfType, "3", 2));  // made on demand
  ASSERT_TRUE(gen->PutData(KyFieldTypeCustomFieldCaption, "P,Q", 2));
  EXPECT_FALSE(gen->PutData(KyFieldTypeCustomFieldCaption, "P,p", 2));
  EXPECT_EQ(list.FindTypeDescription(Gen(), kInteger)->Count(), 3);
  EXPECT_EQ(gen->SGGetField(KyFieldTypeCustomFieldCaption, 2, 0, 0), "P,Q");
  int highest = 0;
  const std::u16string caption =
      gen->Class().SGGetFieldAvail(KyFieldTypeCustomMaxOfType, 1, highest, nullptr);
  EXPECT_EQ(caption.rfind(u"String : ", 0), 0u);
  EXPECT_EQ(highest, 2);
  EXPECT_TRUE(list.GetFieldCaption(Gen(), kInteger, 1, true, highest).ends_with(u"\\Integer : Q"));
  EXPECT_EQ(list.GetFieldCaption(Gen(), kInteger, 1, false, highest), u"Q");
}

TEST(CustomFieldDescriptionsTest, FileFieldsListOnlyUsedCustomFields) {
  TCustomFieldTypeDescriptionList list;
  test::TTypedObject a(test::TypedGenClass(), "1");
  test::TTypedObject b(test::TypedGenClass(), "2");
  const std::vector<const TKyObject*> objects{&a, &b};
  auto usage = [&](const TKyObject& o) {
    TKyCustomFieldUsage u;
    if (&o == &a) {
      u.FloatIndices = {3};
      u.StringIndices = {0};
    } else {
      u.FloatIndices = {1};
      u.IntegerIndices = {6};  // beyond the described count: still written
      u.HasMemo = true;
    }
    return u;
  };
  TSGFieldList fields;
  AddFileFormatFieldsWithCustomFields(list, test::TypedGenClass(), fields, objects, usage);
  std::vector<std::pair<std::uint16_t, int>> got;
  for (int i = 0; i < fields.Count(); ++i)
    if (fields.GetField(i)->FieldType == kFloat || fields.GetField(i)->FieldType == kInteger ||
        fields.GetField(i)->FieldType == kString || fields.GetField(i)->FieldType == 1115)
      got.emplace_back(fields.GetField(i)->FieldType, fields.GetField(i)->Location);
  const std::vector<std::pair<std::uint16_t, int>> expected{
      {kFloat, 1}, {kFloat, 3}, {kInteger, 6}, {kString, 0}, {std::uint16_t{1115}, 0}};
  EXPECT_EQ(got, expected);
  const int first = fields.IndexOfField(kFloat, 1);
  EXPECT_EQ(fields.GetField(first)->Width, 12);
  EXPECT_EQ(fields.GetField(first)->Decimals, 6);
}

}  // namespace custom_field_descriptions_test
}  // namespace ky
