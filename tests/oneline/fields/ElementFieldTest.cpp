// The element field base: its record by format index, the folded label field, the step per
// mouse click in per unit of the system base, choosing the field by variable name, the
// sizing options and the bounds of ANATYPE.
#include <gtest/gtest.h>

#include "FieldsTestSupport.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/SupplementalData.h"
#include "oneline/fields/ElementField.h"

namespace ky::fields_test {

namespace {

// A field of supplemental data records; SteppedTypes allow increments.
class TSteppedField : public TKyAnalogGenericObject {
 public:
  using TKyAnalogGenericObject::TKyAnalogGenericObject;
  // ANATYPE holds 100 plus the field type. Latitude alone allows a step, so switching to any other
  // field shows what happens to a step that is no longer allowed.
  bool AllowsIncrement() const override { return ANATYPE == 100 + KyFieldTypeLatitude; }
  // Variable names such as "Latitude" and "Longitude" are looked up among the fields of this
  // class.
  const TKyObjectClass* GetLinkObjectClass() const override { return &TKySupplementalData::StaticClass(); }
};

// The last argument is the step per click; 0 leaves the spin arrows off until a record or a put
// sets one.
TKyAnalogGenericObject NewField(TNWin& window) { return TKyAnalogGenericObject(&window, 10, 20, "", 6, 2, 0); }

}  // namespace

TEST(ElementFieldTest, RecordsCarryOptionsFromIndex29AndTheLocationFrom15) {
  auto window = NewWindow();
  TKyAnalogGenericObject field(window.get(), 10, 20, "", 6, 2, 0.25f);
  field.ANATYPE = 100 + 185;
  field.BUSLOC = 3;
  field.NumericFieldIgnoreDynamicSizing = field.NumericFieldAlwaysShowValue = true;
  field.NumericFieldIgnoreDynamicOpenSizing = true;
  struct Case {
    int formatIndex;
    bool options;
    int busloc;
  };
  // Each index sits at a border: 14 has no location, so it reads as 0; 28 has the location but no
  // options; 29 has both, as the current format does.
  for (const Case c : {Case{14, false, 0}, Case{28, false, 3}, Case{29, true, 3}, Case{KyOnelineCurrentFormatIndex, true, 3}}) {
    SCOPED_TRACE(c.formatIndex);
    auto back = NewField(*window);
    back.NumericFieldAlwaysShowValue = true;  // reading sets every option
    ASSERT_TRUE(RoundTrip(field, c.formatIndex, back));
    EXPECT_EQ(back.ANATYPE, 285);
    EXPECT_FLOAT_EQ(back.IncrementValue, 0.25f);
    // The arrows follow from the step of 0.25 that was read, as the source field never sets them
    // itself.
    EXPECT_TRUE(back.ShowSpin);
    EXPECT_EQ(back.BUSLOC, c.busloc);
    EXPECT_EQ(back.NumericFieldIgnoreDynamicSizing, c.options);
    EXPECT_EQ(back.NumericFieldAlwaysShowValue, c.options);
    EXPECT_EQ(back.NumericFieldIgnoreDynamicOpenSizing, c.options);
    EXPECT_DOUBLE_EQ(back.PieSize, 1.0);
  }
  // The suffix becomes the unit of the field ("%" for field 185).
  auto back = NewField(*window);
  ASSERT_TRUE(RoundTrip(field, KyOnelineCurrentFormatIndex, back));
  EXPECT_EQ(back.Text, "%");
  std::vector<std::string> lines;
  back.WriteText(lines);
  // The size is unsigned, so taking 2 from a shorter list would wrap around to a huge index.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], OnelineTextLine("ANATYPE", "285"));
  EXPECT_EQ(lines.back(), OnelineTextLine("BUSLOC", "3"));
}

TEST(ElementFieldTest, ThePrimaryLabelFieldReadsAsAllLabels) {
  auto window = NewWindow();
  TKyAnalogGenericObject field(window.get(), 0, 0, "", 6, 2, 0);
  // Code 964 is field type 864 and comes back as 965, type 865: the two label fields are folded
  // into one on the way through the record.
  field.ANATYPE = 964;
  auto back = NewField(*window);
  ASSERT_TRUE(RoundTrip(field, KyOnelineCurrentFormatIndex, back));
  EXPECT_EQ(back.ANATYPE, 965);
}

TEST(ElementFieldTest, OnlyFieldTypesOfTheTableCountAsFields) {
  auto window = NewWindow();
  auto field = NewField(*window);
  struct Case {
    int anaType;
    int fieldType;
  };
  // Codes from 101 up to 100 plus the highest type count as fields. The cases take both ends of
  // the range, one step past the top, and a negative code.
  for (const Case c : {Case{99, 0}, Case{100, 0}, Case{285, 185}, Case{100 + KyMaxFieldType(), KyMaxFieldType()},
                       Case{101 + KyMaxFieldType(), 0}, Case{-5, 0}}) {
    SCOPED_TRACE(c.anaType);
    field.ANATYPE = static_cast<std::int16_t>(c.anaType);
    field.BUSLOC = 2;
    // The outputs start at 99, a value no case expects, so a call that leaves one untouched is
    // noticed.
    std::uint16_t type = 99;
    int location = 99;
    field.GetSGFieldTypeAndBusloc(type, location);
    EXPECT_EQ(type, c.fieldType);
    // A code outside the range gives location 0 as well. Code 100 is the exception: it has field
    // type 0 but keeps its location of 2.
    EXPECT_EQ(location, c.fieldType == 0 && c.anaType != 100 ? 0 : 2);
    bool flag = false;
    int decoded = 99;
    field.DecodeAnaType(c.anaType, flag, location, decoded);
    EXPECT_EQ(decoded, c.fieldType);
    field.Text = "kept";
    field.UpdateUnitSuffix();  // never reads past the table
    // Only codes up to 100 must leave the text alone; above that the unit of the field may replace
    // it, so nothing is expected there.
    if (c.anaType <= 100) {
      EXPECT_EQ(field.Text, "kept");
    }
  }
}

TEST(ElementFieldTest, TheStepIsStoredPerUnitAndSwitchesTheSpinArrows) {
  // The numbers below rest on this base: a put of 5 is stored as 5 / 100 = 0.05 and shown again as
  // 5.00.
  ASSERT_DOUBLE_EQ(GetDisplaySBase(), 100.0);
  auto window = NewWindow();
  TSteppedField field(window.get(), 0, 0, "", 6, 2, 0);
  field.ANATYPE = 100 + KyFieldTypeLatitude;
  ASSERT_TRUE(field.PutData(KyFieldTypeIncrementValue, "5"));
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.05f);
  EXPECT_TRUE(field.ShowSpin);
  EXPECT_EQ(TrimBlank(field.SGGetField(KyFieldTypeIncrementValue, 0, 0, 2)), "5.00");
  // Text that is not a number leaves the step as it was. It is not read as 0, which would switch
  // the arrows off.
  field.PutData(KyFieldTypeIncrementValue, "many");
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.05f);
  field.PutData(KyFieldTypeIncrementValue, "0");
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.0f);
  EXPECT_FALSE(field.ShowSpin);

  // A field without increments refuses the step in dialogs and ignores it in puts.
  field.ANATYPE = 100 + 185;
  std::string reason;
  // A result of 0 means refused, with the reason filled in. PutData, further down, drops the same
  // value without a message.
  EXPECT_EQ(field.CheckValidity(0, KyFieldTypeIncrementValue, 0, reason), 0);
  EXPECT_EQ(reason, "Field type does not allow Delta per Mouse Click");
  field.PutData(KyFieldTypeIncrementValue, "5");
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.0f);
}

TEST(ElementFieldTest, ChoosingAFieldWithoutIncrementsZeroesTheStep) {
  auto window = NewWindow();
  TSteppedField field(window.get(), 0, 0, "", 6, 2, 0);
  field.ANATYPE = 100 + KyFieldTypeLatitude;
  field.SetStep(0.5f);
  // The put changes the field type first and then the step: Longitude does not allow increments,
  // so the 0.5 is cleared and the arrows go with it.
  ASSERT_TRUE(field.PutData(KyFieldTypeVariableName, "Longitude"));
  EXPECT_EQ(field.ANATYPE, 100 + KyFieldTypeLongitude);
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.0f);
  EXPECT_FALSE(field.ShowSpin);
  EXPECT_EQ(field.SGGetField(KyFieldTypeVariableName, 0, 0, 0), "Longitude");
  // A name the record class does not know changes nothing and still counts as handled.
  EXPECT_TRUE(field.PutData(KyFieldTypeVariableName, "NoSuchField"));
  EXPECT_EQ(field.ANATYPE, 100 + KyFieldTypeLongitude);
  // Choosing a field that allows increments keeps the step.
  field.SetStep(0.5f);
  field.PutData(KyFieldTypeVariableName, "Latitude");
  // SetStep itself does not ask whether the field allows a step, so 0.5 could be set while
  // Longitude was chosen. Only the choice of a field clears it, and Latitude does not.
  EXPECT_FLOAT_EQ(field.IncrementValue, 0.5f);
}

TEST(ElementFieldTest, TheSizingOptionsArePutShownAndToggled) {
  auto window = NewWindow();
  auto field = NewField(*window);
  const std::uint16_t types[] = {KyFieldTypeNumericFieldIgnoreDynamicSizing, KyFieldTypeNumericFieldAlwaysShowValue,
                                 KyFieldTypeNumericFieldIgnoreDynamicOpenSizing};
  // Both arrays must keep the same order, as the loop pairs a field type with its member by index.
  bool* members[] = {&field.NumericFieldIgnoreDynamicSizing, &field.NumericFieldAlwaysShowValue,
                     &field.NumericFieldIgnoreDynamicOpenSizing};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(types[i]);
    ASSERT_TRUE(field.PutData(types[i], "YES"));
    EXPECT_TRUE(*members[i]);
    EXPECT_EQ(field.SGGetField(types[i], 0, 0, 0), "YES");
    bool ask = false;
    std::u16string yes, no;
    ASSERT_TRUE(field.Toggle(types[i], 0, false, false, ask, yes, no, ""));
    EXPECT_FALSE(*members[i]);
    // The "NO " has a trailing blank, which makes it as long as "YES"; a comparison with "NO"
    // would fail.
    EXPECT_EQ(field.SGGetField(types[i], 0, 0, 0), "NO ");
  }
}

}  // namespace ky::fields_test
