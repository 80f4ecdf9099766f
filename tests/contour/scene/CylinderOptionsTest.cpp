/*
 * Checks how stacks of coloured slices are set up for kinds of objects, computed for a scene
 * object and stored. Prepare on a graph object takes the first option in the scene's list whose
 * predicate accepts the object and fills its Stack from the values of the linked element. The same
 * options can be edited as text through PutData and read back through SGGetField. In the binary
 * record they are matched by name, not by predicate. A slice's priority is its position, so gaps
 * are kept as null slices both in memory and through the record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "oneline/OnelineRecord.h"
#include "contour/scene/SceneTestSupport.h"

namespace ky::cylinder_options_test {

using scene_test::TTestOneline;

constexpr std::uint16_t kMW = 93, kMvar = 96;

class TElement : public TKyObject {
 public:
  // Any type other than kMW yields -30, even an unsupported one, so a caller has to look at valid
  // before using the number.
  long double SGGetValue(std::uint16_t fieldType, int, int, bool& valid) const override {
    valid = fieldType == kMW || fieldType == kMvar;
    return fieldType == kMW ? 120 : -30;
  }
};

// This and the next class add no behaviour; they exist as separate dynamic types so that a
// predicate can tell them apart.
class TGenBox : public T3DGraphObject {
 public:
  using T3DGraphObject::T3DGraphObject;
};
class TLoadBox : public T3DGraphObject {
 public:
  using T3DGraphObject::T3DGraphObject;
};

// The name is a parameter so that a reader can register the same kind under another spelling.
T3DObjectKind GenKind(const std::string& name = "Gen") {
  return {name, nullptr, [](const T3DGraphObject& g) { return dynamic_cast<const TGenBox*>(&g) != nullptr; }};
}
// Accepts every object, which leaves the order in the list as the only thing that decides between
// two such options.
T3DObjectKind AnyKind(const std::string& name) {
  return {name, nullptr, [](const T3DGraphObject&) { return true; }};
}

TEST(CylinderOptionsTest, PositiveValuesBecomeScaledSlices) {
  TTestOneline scene(nullptr);
  TElement element;
  T3DCylinderObjectOption& o = *scene.CylinderOptions.AddOption(GenKind());
  o.HeightScalar = 0.01F;
  o.AddSlice(true, kMW, 0xFF, 0);
  o.AddSlice(true, kMvar, 0xFF00, 0);
  TGenBox gen(&scene, 0, &element, 0, 0, 0, 0, 0, 0, {}, 1, 1, 0, 1);
  gen.Prepare();
  ASSERT_TRUE(gen.Stack);
  // The element gives 120 and -30. The first is scaled to 120 * 0.01 = 1.2; the negative one gets
  // no entry at all, so the height equals the single value left.
  ASSERT_EQ(gen.Stack->Values.size(), 1U);
  EXPECT_FLOAT_EQ(gen.Stack->Values[0], 1.2F);
  EXPECT_FLOAT_EQ(gen.Height, 1.2F);
  // Without a linked element the stack is empty; a disabled option clears it.
  TGenBox lonely(&scene, 0, nullptr, 0, 0, 0, 0, 0, 0, {}, 1, 1, 0, 1);
  lonely.Prepare();
  EXPECT_TRUE(lonely.Stack->Values.empty());
  o.Enabled = false;
  // Prepare has to run again, since changing the option does not touch values already computed.
  // The Stack object itself remains and only its values go.
  gen.Prepare();
  EXPECT_TRUE(gen.Stack->Values.empty());
}

TEST(CylinderOptionsTest, OnlyTheFirstMatchingOptionApplies) {
  TTestOneline scene(nullptr);
  TElement element;
  scene.CylinderOptions.AddOption(AnyKind("First"))->AddSlice(true, kMW, 1, 0);
  T3DCylinderObjectOption* second = scene.CylinderOptions.AddOption(AnyKind("Second"));
  second->AddSlice(true, kMW, 2, 0);
  second->AddSlice(true, kMW, 3, 0);
  TLoadBox load(&scene, 0, &element, 0, 0, 0, 0, 0, 0, {}, 1, 1, 0, 1);
  load.Prepare();
  // The second option matches too; had its slices been merged in, the colours 2 and 3 would appear
  // here.
  EXPECT_EQ(load.Stack->Colors, std::vector<std::int32_t>{1});
  // The lookup ignores letter case and surrounding blanks.
  EXPECT_EQ(scene.CylinderOptions.FindOptionByName(" second "), second);
}

TEST(CylinderOptionsTest, TransparencyAndTheFieldsOfStacksAndSlices) {
  T3DCylinderObjectOption o(GenKind());
  ASSERT_TRUE(o.PutData(KyStackFieldTransparency, "40"));
  // Alpha is the opposite of transparency on a scale of 255: 40 % gives 255 * 0.6 = 153, and 153
  // reads back as 40.
  EXPECT_EQ(o.Alpha, 153);
  EXPECT_EQ(o.SGGetField(KyStackFieldTransparency, 0, 0, 0), "40");
  // Negative and non-numeric texts keep the value; above 100 % is clamped to alpha 0.
  o.PutData(KyStackFieldTransparency, "-5");
  o.PutData(KyStackFieldScalar, "abc");
  EXPECT_EQ(o.Alpha, 153);
  EXPECT_FLOAT_EQ(o.HeightScalar, 1);
  o.PutData(KyStackFieldTransparency, "250");
  EXPECT_EQ(o.Alpha, 0);
  o.PutData(KyStackFieldEnabled, "no");
  EXPECT_FALSE(o.Enabled);
  // The text carries a trailing blank, which a comparison has to include.
  EXPECT_EQ(o.SGGetField(KyStackFieldEnabled, 0, 0, 0), "NO ");

  // A slice at priority 3 of a stack of one pads two empty positions.
  o.AddSlice(true, kMW, 5, 0);
  bool created = false;
  // Priorities count from zero. With one slice at 0, asking for 3 leaves 1 and 2 empty and makes
  // the count 4, so users of GetSlice must expect null.
  T3DCylinderSlice* s = o.GetOrCreateSlice(3, created);
  EXPECT_TRUE(created);
  EXPECT_EQ(o.SliceCount(), 4);
  EXPECT_EQ(o.GetSlice(1), nullptr);
  EXPECT_EQ(o.GetSlice(2), nullptr);
  EXPECT_EQ(s->SGGetField(KyStackFieldPriority, 0, 0, 0), "3");
  // The slice answers with the name of the option that holds it.
  EXPECT_EQ(s->SGGetField(KyStackFieldObjectType, 0, 0, 0), "Gen");
  s->PutData(KyStackFieldColor, "255");
  // A text that is not a number leaves the colour at 255.
  s->PutData(KyStackFieldColor, "red");
  EXPECT_EQ(s->Color, 255);
  EXPECT_TRUE(s->GetFieldFlag(KyStackFieldColor, 0));
  // Two positions remain, so position 3, where s stood, is gone and the pointer is not used again.
  o.SetSliceCount(1, 2);
  EXPECT_EQ(o.SliceCount(), 2);
  // The file names of the two object types and their fields in file order.
  EXPECT_EQ(o.objectName(), "Stack");
  EXPECT_EQ(T3DCylinderSlice::ClassInfo().objectName(), "StackSlice");
  TSGFieldList fields;
  T3DCylinderSlice::ClassInfo().addFileFormatFields(fields);
  ASSERT_EQ(fields.Count(), 5);
  EXPECT_EQ(fields.Items()[1].FieldType, KyStackFieldPriority);
}

std::vector<std::uint8_t> WriteList(const T3DCylinderObjectOptionList& list, int formatIndex) {
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  list.WriteToStream(writer, formatIndex);
  return stream.Bytes();
}

TEST(CylinderOptionsTest, TheStreamRecordRoundTripsWithEmptyPositions) {
  T3DCylinderObjectOptionList list;
  T3DCylinderObjectOption* o = list.AddOption(GenKind());
  o->HeightScalar = 0.5F;
  o->Alpha = 100;
  o->AddSlice(true, kMW, 0xFF, 0);
  // Disabled and with field type 0, this slice comes back as an empty position. The next one is
  // disabled too but has a field type, so it comes back as a slice with Enabled off.
  o->AddSlice(false, 0, 0, 0);
  o->AddSlice(false, kMvar, 0xFF00, 2);
  const std::vector<std::uint8_t> bytes = WriteList(list, KyOnelineCurrentFormatIndex);

  T3DCylinderObjectOptionList read;
  T3DCylinderObjectOption* target = read.AddOption(GenKind("GEN"));
  // Reading must replace what the option already holds: the count afterwards is 3, not 4. The
  // spelling "GEN" also shows that names match without regard to case.
  target->AddSlice(true, 7, 7, 0);
  TKyMemoryStream in(bytes);
  TKyRecordReader reader(in);
  ASSERT_TRUE(read.ReadFromStream(reader, KyOnelineCurrentVersionCode));
  EXPECT_FLOAT_EQ(target->HeightScalar, 0.5F);
  EXPECT_EQ(target->Alpha, 100);
  ASSERT_EQ(target->SliceCount(), 3);
  EXPECT_EQ(target->GetSlice(1), nullptr);
  EXPECT_EQ(target->GetSlice(2)->FieldLocation, 2);
  EXPECT_FALSE(target->GetSlice(2)->Enabled);
}

TEST(CylinderOptionsTest, OutOfRangeFieldTypesReadAsNoneAndUnknownNamesAreDropped) {
  T3DCylinderObjectOptionList list;
  list.AddOption(GenKind())->AddSlice(true, kMW, 1, 0);
  list.AddOption(AnyKind("Other"))->AddSlice(true, kMW, 1, 0);
  std::vector<std::uint8_t> bytes = WriteList(list, KyOnelineCurrentFormatIndex);
  // The first slice's field type sits after count, name, enabled, scalar, alpha, slice count
  // and the presence and enabled bytes.
  const std::size_t at = 4 + 2 + 3 + 1 + 4 + 1 + 4 + 1 + 1;
  const std::int32_t big = 5000;
  // The sum is 21. The name takes 2 bytes of length and 3 characters, so a longer kind name would
  // move the offset. Copying bytes avoids a 32-bit store at an unaligned address.
  std::memcpy(bytes.data() + at, &big, 4);
  T3DCylinderObjectOptionList read;
  T3DCylinderObjectOption* gen = read.AddOption(GenKind());
  TKyMemoryStream in(bytes);
  TKyRecordReader reader(in);
  // A field type out of range does not fail the read; only that slice's type becomes 0.
  ASSERT_TRUE(read.ReadFromStream(reader, KyOnelineCurrentVersionCode));
  EXPECT_EQ(gen->GetSlice(0)->FieldType, 0);
  EXPECT_EQ(read.Count(), 1);
  // A count past the bytes left is refused, not trusted.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 10);
  // The 10 bytes hold the count of 2, the first name (2 + 3) and its enabled byte, and end before
  // the scalar.
  TKyMemoryStream short_(cut);
  TKyRecordReader shortReader(short_);
  EXPECT_FALSE(read.ReadFromStream(shortReader, KyOnelineCurrentVersionCode));
}

}  // namespace ky::cylinder_options_test
