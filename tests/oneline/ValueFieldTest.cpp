// Value fields: the value text with prefix and suffix, the record's digits sign and prefix
// block, the spin arrows and which arrow the pointer is over.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/ValueField.h"

namespace ky::value_field_test {

using namespace ky::oneline_test;

// The constructor takes the suffix as the field's text, then the digits and the decimals. Digits
// is the full width of the number, decimals and point included.
TEST(ValueFieldTest, ValueTextPadsTheNumberAndAddsTheSuffix) {
  auto window = NewWindow();
  TAnalogObject field(window.get(), KyObjectModeIdle, 0, 0, "MW", 8, 2);
  field.Value = 3.14159f;
  // With 2 decimals 3.14159 becomes "3.14", four characters, so four blanks fill the width of 8.
  // One more blank separates the suffix.
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "    3.14 MW");
  field.Prefix = "P=";
  EXPECT_EQ(field.GetDisplayText(), "P=    3.14 MW");
  // Switching the suffix off also drops the blank before it, so the text ends with the number.
  field.IncludeSuffix = false;
  EXPECT_EQ(field.GetDisplayText(), "P=    3.14");

  TKySupplementalDataFieldObject data(window.get(), KyObjectModeIdle, 0, 0, "", 6, 1);
  // Without a field to show, the text is five question marks, neither padded nor cut to the 6
  // digits asked for.
  EXPECT_EQ(data.GetDisplayText(), "?????");
}

// The record has no flag of its own for the suffix: a negative digits value means that the suffix
// is off. Reader and writer must agree on this, or a width would come back negative.
TEST(ValueFieldTest, RecordsKeepTheSuffixSwitchInTheDigitsSign) {
  auto window = NewWindow();
  TAnalogObject field(window.get(), KyObjectModeIdle, 10, 20, "MW", 6, 2);
  field.IncludeSuffix = false;
  field.Prefix = "P=";
  const std::vector<std::uint8_t> bytes = RecordBytes(field, KyOnelineCurrentFormatIndex);
  // Digits stored negated, then the decimals and the prefix block at the end.
  const TBytes tail = TBytes().I16(-6).I16(2).I8(1).I32(2).I8('P').I8('=');
  // The size is checked first because stepping back from the end of a shorter record would leave
  // the vector.
  ASSERT_GE(bytes.size(), tail.Data().size());
  // Comparing from the end keeps the test independent of the fields that come before these 11
  // bytes.
  EXPECT_TRUE(std::equal(tail.Data().begin(), tail.Data().end(), bytes.end() - static_cast<long>(tail.Data().size())));
  // Starts as true, so a read that never reports success fails the test.
  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodeValueField, bytes, &failed);
  ASSERT_FALSE(failed);
  auto* back = dynamic_cast<TAnalogObject*>(read.get());
  // The stored -6 is split again on reading: 6 becomes the width and the sign clears
  // IncludeSuffix.
  EXPECT_EQ(back->Digits, 6);
  EXPECT_FALSE(back->IncludeSuffix);
  EXPECT_EQ(back->Prefix, "P=");
  // Format 26 has no prefix block.
  auto old = ReadObject(*window, KyOnelineCodeValueField, RecordBytes(field, 26), &failed);
  ASSERT_FALSE(failed);
  // The written field still holds "P=", so the empty prefix shows that format 26 does not carry
  // it.
  EXPECT_EQ(dynamic_cast<TAnalogObject*>(old.get())->Prefix, "");
}

// Draw comes before the hit tests, which take their points from the arrow column's bounds as they
// stand after drawing.
TEST(ValueFieldTest, SpinArrowsSplitTheirColumnAtTheMiddle) {
  auto window = NewWindow();
  TSpinAnalogObject field(window.get(), KyObjectModeIdle, 10, 90, "MW", 5, 1);
  field.FontSize = 200;  // 18 px
  field.ShowSpin = true;
  TKyRecordingCanvas canvas;
  field.Draw(canvas, false);
  // The number, two arrow boxes, two triangles and the suffix behind the arrows.
  ASSERT_EQ(canvas.Calls.size(), 6u);
  // The value was not set, so 0 is shown with 1 decimal, padded to 5 characters.
  EXPECT_EQ(canvas.Calls[0].Text, "  0.0");
  EXPECT_EQ(canvas.Calls[5].Text, "MW");
  EXPECT_EQ(field.Text, "MW");  // the suffix is back after drawing
  // The column must have a width, so that the x halfway between its sides lies inside it.
  ASSERT_LT(field.SpinLeft, field.SpinRight);
  const double x = (field.SpinLeft + field.SpinRight) / 2;
  // A point exactly at the middle height counts as the down arrow. ContainsPoint also notes which
  // arrow was hit, and CanPoke, which takes no point, answers for the last point tested.
  EXPECT_TRUE(field.ContainsPoint(x, (field.SpinBottom + field.SpinTop) / 2));
  EXPECT_TRUE(field.OverDownArrow);
  EXPECT_FALSE(field.OverUpArrow);
  EXPECT_FALSE(field.CanPoke());
  // World y grows upward, so one unit below SpinTop is still in the upper half.
  field.ContainsPoint(x, field.SpinTop - 1);
  EXPECT_TRUE(field.OverUpArrow);
  // This point is over the number, left of the arrows. Testing it ends the arrow hit, so the field
  // can be poked again.
  field.ContainsPoint(field.X + 1, field.SpinTop - 1);
  EXPECT_TRUE(field.CanPoke());
}

TEST(ValueFieldTest, FieldsReadAndSetTheNumberFormatAndKeepOldValuesOnBadInput) {
  auto window = NewWindow();
  auto* field = window->AddObject(std::make_unique<TAnalogObject>(window.get(), KyObjectModeIdle, 0, 0, "MW", 8, 2));
  EXPECT_EQ(field->SGGetField(KyFieldTypeNumericFieldSuffix, 0, 0, 0), "MW");
  // The third argument is a least width here: 4 right-aligns "8" behind three blanks, while 0 in
  // the other calls adds none.
  EXPECT_EQ(field->SGGetField(KyFieldTypeNumericFieldDigits, 0, 4, 0), "   8");
  EXPECT_EQ(field->SGGetField(KyFieldTypeSOIncludeSuffix, 0, 0, 0), "YES");
  // The full text of a value field is not one of its fields.
  EXPECT_EQ(field->SGGetField(KyFieldTypeTextObjectFullText, 0, 0, 0), "");
  struct Case {
    std::uint16_t FieldType;
    const char* Value;
    std::int16_t Digits, Decimals;
  } const cases[] = {
      {KyFieldTypeNumericFieldDigits, "10", 10, 2},
      {KyFieldTypeNumericFieldDigits, "ten", 10, 2},
      {KyFieldTypeNumericFieldDigits, "4.5", 10, 2},
      {KyFieldTypeNumericFieldDigitsROD, "3", 10, 3},
      {KyFieldTypeNumericFieldDigitsROD, "", 10, 3},
  };
  // The cases run in order on one field, so each row gives the state left by all rows up to it.
  // "ten" and "4.5" keep the 10 of the first row: a fraction is refused, not cut to 4. The empty
  // text likewise keeps the 3 decimals.
  for (const Case& c : cases) {
    field->PutData(c.FieldType, c.Value);
    EXPECT_EQ(field->Digits, c.Digits) << c.Value;
    EXPECT_EQ(field->Decimals, c.Decimals) << c.Value;
  }
  ASSERT_TRUE(field->PutData(KyFieldTypeSOPrefix, "P="));
  EXPECT_EQ(field->Prefix, "P=");
  EXPECT_TRUE(field->PutData(KyFieldTypeSOPrefix, ""));  // a blank prefix is allowed
  EXPECT_EQ(field->Prefix, "");
  ASSERT_TRUE(field->PutData(KyFieldTypeSOIncludeSuffix, "NO"));
  EXPECT_FALSE(field->IncludeSuffix);
  // The answer is padded to the three characters of "YES".
  EXPECT_EQ(field->SGGetField(KyFieldTypeSOIncludeSuffix, 0, 0, 0), "NO ");
  // Files carry the prefix, not the full text.
  TSGFieldList fields;
  TAnalogObject::StaticClass().addFileFormatFields(fields);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeSOPrefix, 0), 0);
  // A negative index means that the field is not in the list. A plain text object does list its
  // full text, so the value field has to leave it out.
  EXPECT_LT(fields.IndexOfField(KyFieldTypeTextObjectFullText, 0), 0);
}

TEST(ValueFieldTest, SupplementalDataFieldsShowTheNamedFieldOfTheirRecord) {
  TPlantSupplementalData plant;
  TKySupplementalData* north = plant.North;
  // A null record would make the link check below pass for a field that found nothing.
  ASSERT_NE(north, nullptr);
  auto window = NewWindow(&plant.Model);
  auto* field = window->AddObject(
      std::make_unique<TKySupplementalDataFieldObject>(window.get(), KyObjectModeIdle, 0, 0, "", 8, 0));
  EXPECT_EQ(field->GetDisplayText(), "?????");
  ASSERT_TRUE(field->PutData(KyFieldTypeVariableName, "SDName"));
  // The name is resolved to a field type, which decides what is shown; reading the field turns it
  // back into the name.
  EXPECT_EQ(field->FieldType, KyFieldTypeSDName);
  EXPECT_EQ(field->SGGetField(KyFieldTypeVariableName, 0, 0, 0), "SDName");
  // A name that is no field of supplemental data changes nothing.
  EXPECT_FALSE(field->PutData(KyFieldTypeVariableName, "NoSuchField"));
  EXPECT_EQ(field->FieldType, KyFieldTypeSDName);
  ASSERT_TRUE(field->PutData(KyFieldTypeSDClassification, "Plant"));
  // KyFieldTypeSDName has two roles here: as FieldType it selects what is shown, and as a key it
  // selects, with the classification, the record to link.
  ASSERT_TRUE(field->PutData(KyFieldTypeSDName, "North"));
  EXPECT_EQ(field->GetLinkedObject(), north);
  // Text values are not padded: "North" stays at five characters although the field has 8 digits.
  EXPECT_EQ(field->GetDisplayText(), "North");
  // Classification and name are the keys of the field.
  TSGFieldList fields;
  TKySupplementalDataFieldObject::StaticClass().addFileFormatFields(fields);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeSDClassification, 0), 0);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeSDName, 0), 0);
  EXPECT_EQ(field->EnterAuthorityLevel(KyFieldTypeSDName, 0), KyAuthorityKeyField);
}

}  // namespace ky::value_field_test
