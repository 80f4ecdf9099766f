// Value fields: the value text with prefix and suffix, the record's digits sign and prefix
// block, the spin arrows and which arrow the pointer is over.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/ValueField.h"

namespace ky::value_field_test {

using namespace ky::oneline_test;

TEST(ValueFieldTest, ValueTextPadsTheNumberAndAddsTheSuffix) {
  auto window = NewWindow();
  TAnalogObject field(window.get(), KyObjectModeIdle, 0, 0, "MW", 8, 2);
  field.Value = 3.14159f;
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "    3.14 MW");
  field.Prefix = "P=";
  EXPECT_EQ(field.GetDisplayText(), "P=    3.14 MW");
  field.IncludeSuffix = false;
  EXPECT_EQ(field.GetDisplayText(), "P=    3.14");

  TKySupplementalDataFieldObject data(window.get(), KyObjectModeIdle, 0, 0, "", 6, 1);
  EXPECT_EQ(data.GetDisplayText(), "?????");
}

TEST(ValueFieldTest, RecordsKeepTheSuffixSwitchInTheDigitsSign) {
  auto window = NewWindow();
  TAnalogObject field(window.get(), KyObjectModeIdle, 10, 20, "MW", 6, 2);
  field.IncludeSuffix = false;
  field.Prefix = "P=";
  const std::vector<std::uint8_t> bytes = RecordBytes(field, KyOnelineCurrentFormatIndex);
  // Digits stored negated, then the decimals and the prefix block at the end.
  const TBytes tail = TBytes().I16(-6).I16(2).I8(1).I32(2).I8('P').I8('=');
  ASSERT_GE(bytes.size(), tail.Data().size());
  EXPECT_TRUE(std::equal(tail.Data().begin(), tail.Data().end(), bytes.end() - static_cast<long>(tail.Data().size())));
  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodeValueField, bytes, &failed);
  ASSERT_FALSE(failed);
  auto* back = dynamic_cast<TAnalogObject*>(read.get());
  EXPECT_EQ(back->Digits, 6);
  EXPECT_FALSE(back->IncludeSuffix);
  EXPECT_EQ(back->Prefix, "P=");
  // Format 26 has no prefix block.
  auto old = ReadObject(*window, KyOnelineCodeValueField, RecordBytes(field, 26), &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<TAnalogObject*>(old.get())->Prefix, "");
}

TEST(ValueFieldTest, SpinArrowsSplitTheirColumnAtTheMiddle) {
  auto window = NewWindow();
  TSpinAnalogObject field(window.get(), KyObjectModeIdle, 10, 90, "MW", 5, 1);
  field.FontSize = 200;  // 18 px
  field.ShowSpin = true;
  TKyRecordingCanvas canvas;
  field.Draw(canvas, false);
  // The number, two arrow boxes, two triangles and the suffix behind the arrows.
  ASSERT_EQ(canvas.Calls.size(), 6u);
  EXPECT_EQ(canvas.Calls[0].Text, "  0.0");
  EXPECT_EQ(canvas.Calls[5].Text, "MW");
  EXPECT_EQ(field.Text, "MW");  // the suffix is back after drawing
  ASSERT_LT(field.SpinLeft, field.SpinRight);
  const double x = (field.SpinLeft + field.SpinRight) / 2;
  EXPECT_TRUE(field.ContainsPoint(x, (field.SpinBottom + field.SpinTop) / 2));
  EXPECT_TRUE(field.OverDownArrow);
  EXPECT_FALSE(field.OverUpArrow);
  EXPECT_FALSE(field.CanPoke());
  field.ContainsPoint(x, field.SpinTop - 1);
  EXPECT_TRUE(field.OverUpArrow);
  field.ContainsPoint(field.X + 1, field.SpinTop - 1);
  EXPECT_TRUE(field.CanPoke());
}

}  // namespace ky::value_field_test
