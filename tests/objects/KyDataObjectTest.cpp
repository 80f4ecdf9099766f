/*
 * Drives a test element through reading, writing and streaming of its custom reals, integers,
 * texts, memo and labels, and compares texts, validity flags and exact record bytes. Values go in
 * through the setters or as text through PutData, and come back through typed getters, SGGetField
 * and SGGetValue. A linked base-case record and the mode decide whether an answer is the present
 * value, the base value or their difference. The stream tests build the expected bytes by hand for
 * each case-file version and check both directions against them. The custom field descriptions are
 * shared between tests and can grow during writing and reading, so the fixture resets them after
 * each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "KyDataObjectTestTypes.h"
#include "KyObjectTestTypes.h"
#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"

namespace ky::test {
namespace ky_data_object_test {

// These numbers go in as the field type of PutData, SGGetField and the class queries; the separate
// location argument, counted from 0, picks one value among those of a type.
constexpr std::uint16_t FtReal = 351;
constexpr std::uint16_t FtText = 1176;
constexpr std::uint16_t FtInt = 2488;
constexpr std::uint16_t FtMemo = 1115;
constexpr std::uint16_t FtAllLabels = 865;
constexpr std::uint16_t FtPrimaryLabel = 867;
constexpr std::uint16_t FtCalc = 1436;
constexpr std::uint16_t FtInBaseCase = 3074;

// Drops the descriptions that the tests gave the test types.
class DataObjectTest : public ::testing::Test {
 protected:
  // Writing or reading at a high location raises the count kept in this shared list. FieldRules
  // expects the default count, so entries left by an earlier test would make its result depend on
  // the test order.
  void TearDown() override { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  // As a member it lives from before the test body until after TearDown.
  TCaptionsLoaded captions_;
};

// ---- Custom values by mode -----------------------------------------------------------

TEST_F(DataObjectTest, CustomValuesByModeWithAndWithoutBaseCaseRecord) {
  // An empty present or base means that the value is never set. The value column is compared even
  // where valid is false, so an invalid read must also return 0.
  struct Row {
    int mode;
    bool withRecord;
    std::optional<int> present;
    std::optional<int> base;
    bool valid;
    int value;
  };
  // With present 5 and base 3, mode 0 gives 5, mode 1 gives 3 and mode 2 gives 5 - 3 = 2. Without
  // a linked record the modes 1 and 2 fall back to 5, but with a record whose value is unset they
  // answer invalid instead.
  const Row rows[] = {
      {0, true, 5, 3, true, 5},              // present value
      {2, false, 5, std::nullopt, true, 5},  // no record: difference mode shows present
      {1, false, 5, std::nullopt, true, 5},  // no record: base-case mode shows present
      {2, true, 5, 3, true, 2},              // present minus base
      {1, true, 5, 3, true, 3},              // base-case value
      {1, true, 5, std::nullopt, false, 0},
      {2, true, 5, std::nullopt, false, 0},  // base not valid: no difference
      {2, true, std::nullopt, 3, false, 0},  // present not valid
      {0, false, std::nullopt, std::nullopt, false, 0},
      {3, true, 5, 3, true, 0},  // any other mode: 0, valid
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " record " << r.withRecord);
    TTestElement element;
    TTestElement previous;
    if (r.present) {
      element.SetCustomReal(1, *r.present);
      element.SetCustomInteger(1, *r.present);
    }
    if (r.base) {
      previous.SetCustomReal(1, *r.base);
      previous.SetCustomInteger(1, *r.base);
    }
    TTestBCRecord record;
    // The record is filled in every row, and assigning baseCase below is what makes the element
    // use it. A row without a base value therefore still has a record, just one without that
    // value.
    record.CopyUserData(previous, nullptr);
    if (r.withRecord) element.baseCase = &record;

    // Starts as the opposite of the expected flag, so a getter that leaves it untouched fails the
    // check.
    bool valid = !r.valid;
    EXPECT_DOUBLE_EQ(element.GetCustomReal(1, valid, r.mode), r.value);
    EXPECT_EQ(valid, r.valid);
    valid = !r.valid;
    EXPECT_EQ(element.GetCustomInteger(1, valid, r.mode), r.value);
    EXPECT_EQ(valid, r.valid);
    // The protocol answers the requested mode the same way (integers as reals).
    valid = !r.valid;
    EXPECT_EQ(static_cast<double>(element.SGGetValue(FtInt, 1, r.mode, valid)), r.value);
    EXPECT_EQ(valid, r.valid);
  }
}

TEST_F(DataObjectTest, FieldTextsFollowTheModelMode) {
  // SGGetField has no mode parameter and follows model.mode, so the test switches the model
  // between reads. SGGetValue, in the test above, takes the mode as an argument.
  TTestDataModel model;
  TTestElement element("E1", &model);
  element.SetCustomReal(0, 5);
  element.SetCustomInteger(0, 9);
  element.SetCustomText(0, "abc");
  element.SetMemo("one\r\ntwo");

  // The trailing blank belongs to the answer and gives it the same three characters as YES.
  EXPECT_EQ(element.SGGetField(FtInBaseCase, 0, 0, 0), "NO ");
  model.mode = 2;  // no record: present values unchanged
  EXPECT_EQ(element.SGGetField(FtReal, 0, 0, 2), "5.00");
  EXPECT_EQ(element.SGGetField(FtText, 0, 0, 0), "abc");

  TTestElement previous;
  previous.SetCustomReal(0, 3);
  previous.SetCustomInteger(0, 4);
  previous.SetCustomText(0, " ABC ");
  previous.SetMemo("one\r\nthree");
  TTestBCRecord record;
  record.CopyUserData(previous, nullptr);
  // The element holds a plain pointer to the record, so the record has to stay alive while fields
  // are read.
  element.baseCase = &record;

  struct Row {
    int mode;
    std::uint16_t fieldType;
    std::string expected;
  };
  // In mode 2 numbers are subtracted, as in 5.00 - 3.00 = 2.00 and 9 - 4 = 5. Texts that differ
  // are joined as present|base, while texts that count as equal show the present one alone.
  const Row rows[] = {
      {0, FtReal, "5.00"},      {1, FtReal, "3.00"},       {2, FtReal, "2.00"},
      {0, FtInt, "9"},          {1, FtInt, "4"},           {2, FtInt, "5"},
      {1, FtText, " ABC "},     {2, FtText, "abc"},  // equal after upper-casing and trimming
      {0, FtMemo, "one<>two"},  {1, FtMemo, "one<>three"}, {2, FtMemo, "one<>two|one<>three"},
      {2, FtInBaseCase, "YES"},
  };
  for (const Row& r : rows) {
    model.mode = r.mode;
    EXPECT_EQ(element.SGGetField(r.fieldType, 0, 0, 2), r.expected)
        << "mode " << r.mode << " field " << r.fieldType;
  }
  // CopyUserData has to run again for the record to take up the new text; the element still points
  // to the same record.
  previous.SetCustomText(0, "xyz");
  record.CopyUserData(previous, nullptr);
  model.mode = 2;
  EXPECT_EQ(element.SGGetField(FtText, 0, 0, 0), "abc|xyz");
}

// ---- Writing fields ---------------------------------------------------------------------

TEST_F(DataObjectTest, WritingCustomValues) {
  // Both separators are exchanged, so a '.' in the input could be read as a thousand separator.
  // The row with 2.5 pins down that it is still taken as the decimal point.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // Reals are read back with one decimal, so an untouched 4 shows as 4.0 and a cleared value as an
  // empty text. That tells a skipped entry from a clearing one.
  struct Row {
    std::uint16_t fieldType;
    int location;
    std::string text;
    bool commaLocale;
    std::string expected;  // field text afterwards (value 4 set before at the location)
    bool message;
  };
  const Row rows[] = {
      {FtReal, 2, "n/a", false, "", false},  // clears
      {FtReal, 0, "", false, "", false},     // clears
      {FtReal, 0, "  N ", false, "", false},
      {FtReal, 0, "1,5", false, "4.0", true},  // not a number with '.': skipped
      {FtReal, 0, "1,5", true, "1.5", false},  // the user's separator
      {FtReal, 0, "2.5", true, "2.5", false},  // files write '.'
      {FtReal, 0, "1,234.5", false, "1234.5", false},
      {FtReal, 0, "abc", false, "4.0", true},
      {FtInt, 1, "n/a", false, "", false},
      {FtInt, 1, " 12 ", false, "12", false},
      {FtInt, 1, "1.5", false, "4", true},
      {FtInt, 1, "x", false, "4", true},
      {FtText, 3, "  some text ", false, "some text", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The settings stay in force until the end of the loop pass, also while the field is read
    // back. The expected 1.5 thus shows that field texts use '.' even under comma settings.
    std::optional<TScopedFormatSettings> locale;
    if (r.commaLocale) locale.emplace(comma);
    TRecordingSink sink;
    TTestElement element;
    // All three kinds start with 4, so whichever field the row writes has an earlier value to
    // keep, replace or lose.
    element.SetCustomReal(r.location, 4);
    element.SetCustomInteger(r.location, 4);
    element.SetCustomText(r.location, "4");
    // True means that the field was handled, not that a value was stored: rows whose text is
    // skipped with a message return true as well.
    EXPECT_TRUE(element.PutData(r.fieldType, r.text, r.location));
    EXPECT_EQ(element.SGGetField(r.fieldType, r.location, 0, 1), r.expected);
    // Must be an ASSERT, because the code below reads the first message and would go past the end
    // of an empty list.
    ASSERT_EQ(sink.texts.size(), r.message ? 1u : 0u);
    if (r.message) {
      // The message quotes the trimmed text and names the kind of number that was expected.
      std::string expected = "Invalid custom ";
      expected += r.fieldType == FtReal ? "floating point number" : "integer";
      expected += " \"";
      expected += TrimCopy(r.text);
      expected += "\". Entry skipped.";
      EXPECT_EQ(sink.texts[0], expected);
    }
  }
}

TEST_F(DataObjectTest, ValueMessagesCanBeSwitchedOff) {
  TRecordingSink sink;
  TTestElement element;
  {
    // The switch works through the lifetime of this object, so the write has to happen inside the
    // block.
    TKyUnknownValueMessagesOff off;
    EXPECT_TRUE(element.PutData(FtReal, "abc", 0));
  }
  EXPECT_TRUE(sink.texts.empty());
  // A skipped text does not even create the custom value storage of a fresh element.
  EXPECT_FALSE(element.CustomFields());
}

TEST_F(DataObjectTest, WritingBeyondTheDescribedCountGrowsTheDescription) {
  // Files name custom values beyond the described count (5 here): the names parse.
  for (const char* name : {"CustomSingle:7", "CustomInteger:6", "CustomString:30"}) {
    const TKyParsedFieldVariable parsed = TKyObject::ParseFieldVariable(TestElementClass(), name);
    EXPECT_TRUE(parsed.Ok) << name;
    // CustomInteger:6 has to give more than 5, so the number in the name is not lowered by one on
    // the way to a location.
    EXPECT_GT(parsed.Location, 5) << name;
  }
  TTestElement element;
  EXPECT_TRUE(element.PutData(FtReal, "1", 7));
  EXPECT_TRUE(element.PutData(FtInt, "n/a", 6));  // a clear tells the count too
  const TCustomFieldTypeDescriptionList& list = KyCustomFieldDescriptionList();
  const TCustomFieldTypeDescription* reals = list.FindTypeDescription(&TestElementClass(), FtReal);
  const TCustomFieldTypeDescription* ints = list.FindTypeDescription(&TestElementClass(), FtInt);
  // The pointers are null when no description exists, and the checks below dereference them.
  ASSERT_TRUE(reals && ints);
  // Locations count from 0, so writing at 7 needs a count of 8 and clearing at 6 a count of 7.
  EXPECT_EQ(reals->Count(), 8);
  EXPECT_EQ(ints->Count(), 7);
}

TEST_F(DataObjectTest, LocationsOutsideTheLimitAreRefused) {
  TTestElement element;
  // With locations counted from 0, the limit itself already lies outside.
  EXPECT_FALSE(element.PutData(FtReal, "1", KyMaxCustomValueCount));
  EXPECT_FALSE(element.PutData(FtText, "x", -1));
  EXPECT_FALSE(element.SetCustomInteger(KyMaxCustomValueCount, 1));
  // A refused write leaves no empty storage behind, which would otherwise turn up as custom values
  // in a saved record.
  EXPECT_FALSE(element.CustomFields());
  // Reading outside is never an error.
  bool valid = true;
  element.GetCustomReal(50, valid, 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(element.SGGetField(FtText, 99, 0, 0), "");
}

TEST_F(DataObjectTest, MemoLineBreaksRoundTrip) {
  TTestElement element;
  // In the one-line field text <> stands for a line break. Writing trims the outer blanks and
  // turns each <> into CR LF, so a memo holding a bare LF changes to CR LF once its field text is
  // written back.
  element.SetMemo("line1\r\nline2");
  EXPECT_EQ(element.SGGetField(FtMemo, 0, 0, 0), "line1<>line2");
  TTestElement other;
  // The caller is not told that the memo was handled.
  EXPECT_FALSE(other.PutData(FtMemo, "  line1<>line2 ", 0));
  EXPECT_EQ(other.GetMemo(), "line1\r\nline2");
  // A bare LF is shown like CR LF.
  other.SetMemo("a\nb");
  EXPECT_EQ(other.SGGetField(FtMemo, 0, 0, 0), "a<>b");
}

TEST_F(DataObjectTest, LabelsThroughTheModel) {
  TTestDataModel model;
  TTestElement element("E1", &model);
  // The mark *** makes D the primary label. The full list puts it first and without the mark, and
  // keeps the quotes around B,C because that label contains the separator.
  EXPECT_TRUE(element.PutData(FtAllLabels, "A,'B,C',*** D", 0));
  EXPECT_EQ(element.SGGetField(FtPrimaryLabel, 0, 0, 0), "D");
  EXPECT_EQ(element.SGGetField(FtAllLabels, 0, 0, 0), "D,A,'B,C'");
  // Without a model: nothing to hold labels, still handled.
  TTestElement loose;
  EXPECT_TRUE(loose.PutData(FtAllLabels, "X", 0));
  EXPECT_EQ(loose.SGGetField(FtAllLabels, 0, 0, 0), "");
  EXPECT_EQ(loose.SGGetField(FtPrimaryLabel, 0, 0, 0), "");
}

TEST_F(DataObjectTest, FieldRules) {
  TTestElement element;
  struct Row {
    std::uint16_t fieldType;
    int level;
    bool freeText;
  };
  // The five free-text rows are the fields that other tests write through PutData; the three
  // remaining ones are just read.
  const Row rows[] = {{FtReal, 1000, true},      {FtText, 1000, true},       {FtInt, 1000, true},
                      {FtMemo, 1000, true},      {FtAllLabels, 1000, true},  {FtCalc, -1, false},
                      {FtInBaseCase, -1, false}, {FtPrimaryLabel, -1, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(element.EnterAuthorityLevel(r.fieldType, 0), r.level) << r.fieldType;
    EXPECT_EQ(element.IsFreeTextField(r.fieldType, 0), r.freeText) << r.fieldType;
  }
  EXPECT_TRUE(element.GetFieldFlag(FtCalc, 0));
  EXPECT_FALSE(element.GetFieldFlag(FtReal, 0));

  const TKyObjectClass& cls = element.Class();
  EXPECT_TRUE(cls.AllowsAnyLocation(FtReal));
  EXPECT_FALSE(cls.AllowsAnyLocation(FtMemo));
  // An output of the query, started at -1 so that an answer which does not set it is noticed. It
  // receives the last location, one less than the count.
  int highest = -1;
  EXPECT_FALSE(cls.SGGetFieldAvail(FtReal, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, KyDefaultCustomFieldCount - 1);
  EXPECT_EQ(cls.SGGetFieldAvail(FtMemo, 0, highest, nullptr), u"Memo");
  EXPECT_EQ(cls.SGGetFieldAvail(FtAllLabels, 0, highest, nullptr), u"Labels (All)");

  // A type that keeps no labels does not offer the label fields.
  static const TTestElementClass noLabels("TNoLabelElement", false, false);
  EXPECT_TRUE(noLabels.SGGetFieldAvail(FtAllLabels, 0, highest, nullptr).empty());
  EXPECT_TRUE(noLabels.SGGetFieldAvail(FtPrimaryLabel, 0, highest, nullptr).empty());
  EXPECT_FALSE(noLabels.SGGetFieldAvail(FtInBaseCase, 0, highest, nullptr).empty());
}

TEST_F(DataObjectTest, AssignCopiesCustomValuesOnly) {
  TTestElement source;
  source.SetCustomReal(2, 1.5);
  source.SetCustomText(0, "t");
  source.SetMemo("memo");
  TTestElement target;
  // The source has no integers, so this value must be gone afterwards: Assign replaces the custom
  // values as a whole and does not merge them. The memo stays out of the copy.
  target.SetCustomInteger(0, 3);
  target.Assign(source);
  bool valid = false;
  EXPECT_DOUBLE_EQ(target.GetCustomReal(2, valid, 0), 1.5);
  EXPECT_EQ(target.GetCustomText(0), "t");
  target.GetCustomInteger(0, valid, 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(target.GetMemo(), "");
  // A source without custom values changes nothing.
  TTestElement empty;
  target.Assign(empty);
  EXPECT_EQ(target.GetCustomText(0), "t");
}

// ---- Calculated fields --------------------------------------------------------------------

class TFakeCalcField : public IKyBGCalculatedField {
 public:
  TFakeCalcField(const TKyObjectClass* cls, std::u16string caption)
      : cls_(cls), caption_(std::move(caption)) {}
  const TKyObjectClass* GetObjectClass() const override { return cls_; }
  std::u16string GetCaption() const override { return caption_; }
  // Puts both arguments into the text, so the test can see that SGGetField hands on its width and
  // decimals: 8 and 3 give v8/3.
  std::string GetText(const TKyObject&, int width, int decimals) const override {
    std::string text = "v";
    text += std::to_string(width);
    text += '/';
    text += std::to_string(decimals);
    return text;
  }
  bool GetValue(const TKyObject&, double& value) const override {
    value = 7;
    return true;
  }

 private:
  // Not owned; the class object has to outlive the field.
  const TKyObjectClass* cls_;
  std::u16string caption_;
};

// A list that the test can extend and edit while it is installed, since fields is public and Count
// follows the vector.
class TFakeCalcList : public IKyBGCalculatedFieldList {
 public:
  int Count() const override { return static_cast<int>(fields.size()); }
  // Answers null outside 0 to Count() - 1. The pointer leads into the vector, so adding a field
  // can make it invalid.
  const IKyBGCalculatedField* Items(int i) const override {
    return i >= 0 && i < Count() ? &fields[static_cast<std::size_t>(i)] : nullptr;
  }
  std::vector<TFakeCalcField> fields;
};

TEST_F(DataObjectTest, CalculatedFieldCaptionsAndValues) {
  TFakeCalcList list;
  // The list is a local object installed globally, so the former one must be put back before the
  // test ends. The checks here are EXPECTs, because a failing ASSERT would return before that last
  // line.
  IKyBGCalculatedFieldList* previous = SetKyBGCalculatedFieldList(&list);
  const TKyObjectClass& cls = TestElementClass();
  int highest = -1;
  // No fields: one stand-in caption.
  EXPECT_EQ(cls.SGGetFieldAvail(FtCalc, 0, highest, nullptr), u"Calculated Field");
  EXPECT_EQ(highest, 0);

  // Adding i to the character 0 works for single digits, so the loop ends at F9 and the eleventh
  // field is added separately as F10.
  for (char16_t i = 0; i < 10; ++i)
    list.fields.emplace_back(&cls, std::u16string{u'F', char16_t(u'0' + i)});
  // Location 1 now belongs to another class. It answers empty but keeps its place, so F2 remains
  // at location 2 and the highest location stays 9.
  list.fields[1] = TFakeCalcField(&TKyObject::StaticClass(), u"Other");
  const std::u16string prefix = u"Calculated Field\\" + cls.objectNamePretty();
  EXPECT_EQ(cls.SGGetFieldAvail(FtCalc, 0, highest, nullptr), prefix + u" : F0");
  EXPECT_EQ(highest, 9);
  EXPECT_TRUE(cls.SGGetFieldAvail(FtCalc, 1, highest, nullptr).empty());  // another type's
  EXPECT_TRUE(cls.SGGetFieldAvail(FtCalc, 10, highest, nullptr).empty());
  EXPECT_EQ(cls.SGGetColHeader(FtCalc, 2, nullptr), u"F2");
  // The eleventh field changes the caption from the form with a colon to one with a further
  // backslash level; with ten fields the colon form still applies.
  list.fields.emplace_back(&cls, u"F10");  // 11 fields
  EXPECT_EQ(cls.SGGetFieldAvail(FtCalc, 0, highest, nullptr), prefix + u"\\F0");

  TTestElement element;
  EXPECT_EQ(element.SGGetField(FtCalc, 0, 8, 3), "v8/3");
  EXPECT_EQ(element.SGGetField(FtCalc, 20, 8, 3), "");
  bool valid = false;
  EXPECT_EQ(static_cast<double>(element.SGGetValue(FtCalc, 0, 0, valid)), 7.0);
  EXPECT_TRUE(valid);
  SetKyBGCalculatedFieldList(previous);
}

// ---- Presence marks -----------------------------------------------------------------------

TEST_F(DataObjectTest, PresenceMarksStopWhenEverythingIsMarked) {
  // Two reals, one text and the memo are open at the start. The empty integer list has nothing to
  // mark, so it does not hold back a true result.
  std::vector<bool> reals(2, false), ints, texts(1, false);
  bool memo = false;

  TTestElement bare;  // no custom values, no memo: nothing changes
  EXPECT_FALSE(KyNoteCustomFieldPresence(bare, reals, ints, memo, texts));
  EXPECT_EQ(reals, std::vector<bool>(2, false));
  EXPECT_FALSE(memo);

  TTestElement a;
  a.SetCustomReal(0, 1);
  a.SetMemo("m");
  EXPECT_FALSE(KyNoteCustomFieldPresence(a, reals, ints, memo, texts));  // real 1, text 0 open
  EXPECT_TRUE(memo);
  EXPECT_TRUE(reals[0]);

  // Closes the two open marks, real 1 and text 0. Text 1 is empty, so the text marks must keep
  // their size of one.
  TTestElement b;
  b.SetCustomReal(1, 2);
  b.SetCustomText(0, "x");
  b.SetCustomText(1, "");  // an empty text is no value
  EXPECT_TRUE(KyNoteCustomFieldPresence(b, reals, ints, memo, texts));
  EXPECT_EQ(texts, std::vector<bool>(1, true));

  TTestElement c;  // a value beyond the marks grows them
  // Integer 2 stretches the marks to three entries with 0 and 1 open, so the answer returns to
  // false although everything was marked before.
  c.SetCustomInteger(2, 5);
  EXPECT_FALSE(KyNoteCustomFieldPresence(c, reals, ints, memo, texts));
  EXPECT_EQ(ints, (std::vector<bool>{false, false, true}));
}

// ---- The user-data record by case-file version ------------------------------------------------

// The object every version row writes: a memo, reals 0 and 2 (1 unset), two texts (the
// second empty) and integer 1 (0 unset).
void FillSample(TTestElement& e) {
  e.SetMemo("Hi\r\nthere");
  e.SetCustomReal(0, 1.5);
  // Setting and then clearing leaves a slot without a value, which the record has to carry as a 0
  // byte between two valid reals.
  e.SetCustomReal(1, 9);
  e.ClearCustomReal(1);
  e.SetCustomReal(2, -2.25);
  e.SetCustomText(0, "abc");
  e.SetCustomText(1, "");
  e.SetCustomInteger(0, 1);
  e.ClearCustomInteger(0);
  e.SetCustomInteger(1, -3);
}

// The bytes of the sample as the record layout gives them for the version.
std::vector<std::uint8_t> SampleFixture(int v) {
  const std::string memo = "Hi\r\nthere";
  TBytes b;
  // Reals take four bytes before version 132 and eight from then on. The samples 1.5 and -2.25 are
  // exact in both sizes, so no rounding disturbs the byte comparison.
  auto real = [&](double x) -> TBytes& {
    return v < 132 ? b.F32(static_cast<float>(x)) : b.F64(x);
  };
  // Each kind starts with a one-byte count. A real or integer then has a valid byte, followed by
  // its value if that byte is 1; a text has no valid byte, just a length and its characters. Three
  // reals thus give 3, 1, 1.5, 0, 1, -2.25.
  auto block = [&] {
    b.U8(3).U8(1);
    real(1.5).U8(0).U8(1);
    real(-2.25);
    b.U8(2).Str16("abc").Str16("");
    if (v >= 178) b.U8(2).U8(0).U8(1).I32(-3);
  };
  // From version 68 one flags byte opens the record, 1 for the memo plus 2 for custom values, here
  // 3. Older records instead put a presence byte before real 0 and, from 65 on, another before the
  // memo.
  if (v >= 68) {
    b.U8(3).Str16(memo);  // flags: memo, custom values
    if (v >= 74)
      block();
    else
      b.U8(1).F32(1.5f);  // custom real 0 only
  } else {
    b.U8(1).F32(1.5f);
    if (v >= 65) b.U8(1).Str16(memo);
  }
  return b.Data();
}

// Runs both writers on one stream. The fixtures hold a single record, so for a given version one
// writer must produce it and the other must add nothing.
std::vector<std::uint8_t> WriteBoth(const TKyDataObject& e, int version) {
  TKyMemoryStream s;
  std::string error;
  EXPECT_TRUE(e.WriteOldUserData(s, version, &error)) << error;
  EXPECT_TRUE(e.SaveToStream(s, version, &error)) << error;
  return s.Bytes();
}

TEST_F(DataObjectTest, UserDataRecordForEveryVersionThreshold) {
  // Pairs such as 67 and 68 stand on both sides of a layout change; 169 is where the record moves
  // from the old user-data methods to the stream methods.
  const int versions[] = {0, 64, 65, 67, 68, 73, 74, 131, 132, 168, 169, 177, 178, 200};
  TTestElement sample;
  FillSample(sample);
  for (int v : versions) {
    SCOPED_TRACE(::testing::Message() << "version " << v);
    const std::vector<std::uint8_t> expected = SampleFixture(v);
    EXPECT_EQ(WriteBoth(sample, v), expected);

    // Read back from the fixture: the whole record is consumed and writes the same bytes.
    TKyMemoryStream in(expected);
    TTestElement back;
    std::string error;
    ASSERT_TRUE(back.ReadOldUserData(in, v, &error)) << error;
    ASSERT_TRUE(back.CreateFromStream(in, v, &error)) << error;
    EXPECT_EQ(in.Remaining(), 0);
    // Before version 74 the record keeps real 0 as the sole custom value, so the reread object has
    // less than the sample but must still write identical bytes.
    EXPECT_EQ(WriteBoth(back, v), expected);
    EXPECT_EQ(back.GetMemo(), v >= 65 ? "Hi\r\nthere" : "");
    bool valid = false;
    EXPECT_FLOAT_EQ(static_cast<float>(back.GetCustomReal(0, valid, 0)), 1.5f);
  }
}

TEST_F(DataObjectTest, UserDataRecordOfAnEmptyObject) {
  struct Row {
    int version;
    std::vector<std::uint8_t> bytes;
  };
  // Version 60 has one presence byte for real 0, version 66 a second one for the memo, and from 68
  // on a single flags byte of 0 is enough.
  const Row rows[] = {
      {60, {0}}, {66, {0, 0}}, {70, {0}}, {100, {0}}, {169, {0}},
  };
  TTestElement empty;
  for (const Row& r : rows) EXPECT_EQ(WriteBoth(empty, r.version), r.bytes) << r.version;
  // Custom values that exist but are all cleared still mark the record (versions 74 on).
  TTestElement cleared;
  cleared.SetCustomReal(0, 1);
  cleared.ClearCustomReal(0);
  // The bytes are the custom value flag 2, one real, its valid byte 0 and no texts. Version 178
  // adds a zero integer count.
  EXPECT_EQ(WriteBoth(cleared, 169), (std::vector<std::uint8_t>{2, 1, 0, 0}));
  EXPECT_EQ(WriteBoth(cleared, 178), (std::vector<std::uint8_t>{2, 1, 0, 0, 0}));
  EXPECT_EQ(WriteBoth(cleared, 70), (std::vector<std::uint8_t>{0}));  // real 0 not valid
}

TEST_F(DataObjectTest, ReadingTellsTheDescriptionsTheCounts) {
  // Flags 2, then seven reals with a 0 valid byte each, no texts and no integers. The count alone
  // must raise the description to 7, although no value is set.
  const std::vector<std::uint8_t> bytes =
      TBytes().U8(2).U8(7).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).Data();
  TKyMemoryStream in(bytes);
  TTestElement e;
  std::string error;
  ASSERT_TRUE(e.CreateFromStream(in, 200, &error)) << error;
  const TCustomFieldTypeDescription* d =
      KyCustomFieldDescriptionList().FindTypeDescription(&TestElementClass(), FtReal);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Count(), 7);
}

TEST_F(DataObjectTest, ReadersRefuseShortAndDamagedRecords) {
  TTestElement sample;
  FillSample(sample);
  // One version for each layout: separate presence bytes, flags with real 0, the full block, and
  // the block with integers.
  for (int v : {66, 70, 100, 178}) {
    const std::vector<std::uint8_t> full = SampleFixture(v);
    // Tries each proper prefix, from no bytes at all up to one byte short, so a cut inside a
    // count, a length or a value is covered.
    for (std::size_t n = 0; n < full.size(); ++n) {
      TKyMemoryStream in(
          std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
      TTestElement e;
      std::string error;
      // From version 169 on CreateFromStream reads the record, before that ReadOldUserData; the
      // reader without a record in that version would have no reason to fail.
      const bool ok =
          v >= 169 ? e.CreateFromStream(in, v, &error) : e.ReadOldUserData(in, v, &error);
      EXPECT_FALSE(ok) << "version " << v << " cut at " << n;
      EXPECT_FALSE(error.empty());
    }
  }
  // A memo length beyond the bytes that remain.
  TKyMemoryStream in(TBytes().U8(1).U16(65535).U8('x').Data());
  TTestElement e;
  std::string error;
  EXPECT_FALSE(e.CreateFromStream(in, 200, &error));
  EXPECT_EQ(e.GetMemo(), "");
}

TEST_F(DataObjectTest, SavesThatCannotHoldTheValuesAreRefused) {
  // Setting location 255 makes 256 values, one more than a one-byte count can hold; memo and text
  // lengths are limited by their 16-bit prefix.
  struct Row {
    const char* what;
    int version;
    std::function<void(TTestElement&)> fill;
    std::string reasonPart;
  };
  const Row rows[] = {
      {"256 reals", 200, [](TTestElement& e) { e.SetCustomReal(255, 1); }, "255"},
      {"256 texts", 200, [](TTestElement& e) { e.SetCustomText(255, "x"); }, "255"},
      {"256 integers", 178, [](TTestElement& e) { e.SetCustomInteger(255, 1); }, "255"},
      {"long memo", 200, [](TTestElement& e) { e.SetMemo(std::string(65536, 'm')); }, "65535"},
      {"long memo, old version", 100, [](TTestElement& e) { e.SetMemo(std::string(70000, 'm')); },
       "65535"},
      {"long text", 100, [](TTestElement& e) { e.SetCustomText(0, std::string(65536, 't')); },
       "65535"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TTestElement e;
    r.fill(e);
    TKyMemoryStream s;
    std::string error;
    const bool ok = r.version >= 169 ? e.SaveToStream(s, r.version, &error)
                                     : e.WriteOldUserData(s, r.version, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.Size(), 0) << "nothing of the record is written";
    // The message must name the object as well as the limit, so that a user can find the value
    // that blocks the save.
    EXPECT_NE(error.find("TestElement E1"), std::string::npos) << error;
    EXPECT_NE(error.find(r.reasonPart), std::string::npos) << error;
  }
  // Integers are not in records before version 178: 256 of them do not stop the save.
  TTestElement ints;
  ints.SetCustomInteger(300, 1);
  TKyMemoryStream s;
  EXPECT_TRUE(ints.SaveToStream(s, 177, nullptr));
  // The longest memo that fits is written.
  TTestElement fits;
  fits.SetMemo(std::string(65535, 'm'));
  EXPECT_TRUE(fits.SaveToStream(s, 200, nullptr));
}

TEST_F(DataObjectTest, TrailingUnsetValuesBeyondTheByteCountAreLeftOut) {
  TTestElement e;
  e.SetCustomReal(0, 2);
  e.SetCustomReal(299, 1);
  // Leaves 300 slots, too many for a one-byte count, but those after real 0 are unset. Dropping
  // them brings the count down to 1, and the save succeeds.
  e.ClearCustomReal(299);
  TKyMemoryStream s;
  std::string error;
  ASSERT_TRUE(e.SaveToStream(s, 200, &error)) << error;
  EXPECT_EQ(s.Bytes(), TBytes().U8(2).U8(1).U8(1).F64(2).U8(0).U8(0).Data());
}

// ---- Labels record ------------------------------------------------------------------------------

TEST_F(DataObjectTest, LabelsRecordByVersionAndType) {
  static const TTestElementClass network("TNetElement", true, true);
  static const TTestElementClass noLabels("TPlainElement", false, false);
  struct Row {
    const TKyObjectClass* cls;
    int version;
    bool written;
  };
  // The network type has labels in its record from version 42, the ordinary test type from 117,
  // and a type without labels in neither of its versions.
  const Row rows[] = {
      {&TestElementClass(), 116, false},
      {&TestElementClass(), 117, true},
      {&network, 41, false},
      {&network, 42, true},
      {&network, 116, true},
      {&noLabels, 117, false},
      {&noLabels, 200, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.cls->ClassName() << " " << r.version);
    TTestDataModel model;
    TTestElement e("E1", &model);
    e.cls = r.cls;
    // The primary label is given last but written first. The record keeps its *** mark, while
    // GetLabel answers A,B without it.
    model.LabelManager()->SetLabels(&e, "B,*** A", false);
    TKyMemoryStream s;
    ASSERT_TRUE(e.WriteLabels(s, r.version, nullptr));
    const std::vector<std::uint8_t> expected =
        r.written ? TBytes().Str32("*** A,B").Data() : std::vector<std::uint8_t>{};
    EXPECT_EQ(s.Bytes(), expected);

    // A fresh model holds no labels yet, so what is read back can come from the record alone.
    // Where nothing is written, the reader has to succeed on an empty stream.
    TTestDataModel other;
    TTestElement back("E1", &other);
    back.cls = r.cls;
    TKyMemoryStream in(expected);
    ASSERT_TRUE(back.ReadLabels(in, r.version, &other, nullptr));
    EXPECT_EQ(back.GetLabel(), r.written ? "A,B" : "");
  }
  // Without a label manager the record holds an empty text.
  TTestElement loose;
  TKyMemoryStream s;
  ASSERT_TRUE(loose.WriteLabels(s, 200, nullptr));
  EXPECT_EQ(s.Bytes(), TBytes().I32(0).Data());
}

TEST_F(DataObjectTest, LabelsRecordLengthIsBounded) {
  // One byte follows each length, so the negative, the slightly too long and the largest 32-bit
  // value must all be refused with a message.
  for (std::int32_t length : {-1, 5, 0x7fffffff}) {
    TKyMemoryStream in(TBytes().I32(length).U8('A').Data());
    TTestDataModel model;
    TTestElement e("E1", &model);
    std::string error;
    EXPECT_FALSE(e.ReadLabels(in, 200, &model, &error)) << length;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace ky_data_object_test
}  // namespace ky::test
