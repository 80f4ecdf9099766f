// The record field and the window field: linking by key text and variable name, the
// subscription to the linked record when records come, go and are switched, and the window
// field's kinds, names and toggles.
#include <gtest/gtest.h>

#include "FieldsTestSupport.h"
#include "foundation/StringClass.h"
#include "objects/SupplementalData.h"
#include "oneline/fields/RecordField.h"

namespace ky::fields_test {

namespace {

// Each test builds a window, adds records where it needs them, and drives fields through
// LinkObject, PutData or Toggle before reading back their texts and links. The state these tests
// share with the code under test is a record's subscriber list: linking puts the field on it, and
// switching records or freeing the field takes it off. The window field tests need no records,
// since their values come from the window itself.
bool Subscribed(TKyObject& record) { return !record.Publisher().Subscribers().empty(); }

}  // namespace

TEST(RecordFieldTest, ADeletedRecordShowsQuestionMarksAndARecreatedOneRelinks) {
  TPlantSupplementalData data;
  data.North->SetLatitude(45.5);
  auto window = NewWindow(&data.Model);
  // The key text is taken while the record still exists; the field later finds the recreated
  // record by text, not by pointer.
  const std::string key = data.North->GetTaggedKeyTextWithName();
  TKyAnalogDataObject field(window.get(), 0, 0, 8, 2, "Latitude", key);
  ASSERT_TRUE(field.LinkObject());
  EXPECT_EQ(field.LinkedObject, data.North);
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "45.50");
  EXPECT_TRUE(Subscribed(*data.North));

  ASSERT_TRUE(data.Model.SupplementalData().Remove(data.North));
  EXPECT_EQ(field.LinkedObject, nullptr);
  EXPECT_EQ(field.SubscribedRecord(), nullptr);
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "?????");

  // The same type and name give the new record the same key, so the text the field kept still
  // matches. The link comes back through the LinkObject call below.
  TKySupplementalData* again = data.Model.SupplementalData().FindOrAdd("Plant", "North");
  again->SetLatitude(12);
  ASSERT_TRUE(field.LinkObject());
  EXPECT_EQ(field.LinkedObject, again);
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "12.00");
}

TEST(RecordFieldTest, SwitchingRecordsLeavesTheOldSubscriptionInEveryFreeingOrder) {
  // A field freed first must take itself off the record's list. Records removed first must clear
  // the field's pointer, or the field's own end would reach for a record that is gone.
  for (const bool fieldFirst : {true, false}) {
    SCOPED_TRACE(fieldFirst);
    TPlantSupplementalData data;
    TKySupplementalData* a = data.North;
    TKySupplementalData* b = data.Model.SupplementalData().FindOrAdd("Plant", "South");
    auto window = NewWindow(&data.Model);
    auto field = std::make_unique<TKyAnalogDataObject>(window.get(), 0, 0, 8, 2, "Latitude",
                                                       a->GetTaggedKeyTextWithName());
    // Linking again does not subscribe twice; switching leaves A.
    field->LinkObject();
    field->LinkObject();
    EXPECT_EQ(a->Publisher().Subscribers().size(), 1u);
    // The put takes the plain key text and relinks at once, without a LinkObject call; ObjectText
    // then holds the tagged form with the name.
    ASSERT_TRUE(field->PutData(KyFieldTypeFieldWhoAmI, b->GetKeyText()));
    ASSERT_EQ(field->LinkedObject, b);
    EXPECT_TRUE(a->Publisher().Subscribers().empty());
    EXPECT_EQ(b->Publisher().Subscribers().size(), 1u);
    EXPECT_EQ(field->ObjectText, b->GetTaggedKeyTextWithName());
    // Back to A by its key text.
    field->ObjectText = a->GetTaggedKeyTextWithName();
    field->LinkObject();
    EXPECT_TRUE(b->Publisher().Subscribers().empty());
    EXPECT_EQ(a->Publisher().Subscribers().size(), 1u);
    if (fieldFirst) {
      field.reset();
      EXPECT_TRUE(a->Publisher().Subscribers().empty());
      data.Model.SupplementalData().Remove(a);
      data.Model.SupplementalData().Remove(b);
    } else {
      // The field is linked to A here, so B goes first as a record it has already left, and
      // removing A then has to end the live subscription.
      data.Model.SupplementalData().Remove(b);
      data.Model.SupplementalData().Remove(a);
      EXPECT_EQ(field->SubscribedRecord(), nullptr);
      field.reset();
    }
  }
}

TEST(RecordFieldTest, PutsOfUnknownRecordsAndFieldsChangeNothing) {
  TPlantSupplementalData data;
  auto window = NewWindow(&data.Model);
  TKyAnalogDataObject field(window.get(), 0, 0, 8, 2, "Latitude", data.North->GetTaggedKeyTextWithName());
  field.LinkObject();
  // True does not mean that the value was taken: an unknown record or variable also returns true
  // and leaves the old link and text in place.
  EXPECT_TRUE(field.PutData(KyFieldTypeFieldWhoAmI, "Plant 'Nowhere'"));
  EXPECT_EQ(field.LinkedObject, data.North);
  EXPECT_TRUE(field.PutData(KyFieldTypeVariableName, "NoSuchVariable"));
  EXPECT_EQ(field.VariableText, "Latitude");
  ASSERT_TRUE(field.PutData(KyFieldTypeVariableName, "Longitude"));
  EXPECT_EQ(field.VariableText, "Longitude");
  EXPECT_EQ(field.FieldType, KyFieldTypeLongitude);
  // A record written and read keeps both texts and links by them.
  TKyAnalogDataObject back(window.get(), 0, 0, 0, 0, "", "");
  ASSERT_TRUE(RoundTrip(field, KyOnelineCurrentFormatIndex, back));
  EXPECT_EQ(back.ObjectText, field.ObjectText);
  EXPECT_EQ(back.VariableText, "Longitude");
  // Reading restores only the texts. The link stays null until LinkObject looks the record up.
  EXPECT_EQ(back.LinkedObject, nullptr);
  EXPECT_TRUE(back.LinkObject());
  EXPECT_EQ(back.LinkedObject, data.North);
}

TEST(RecordFieldTest, TheWindowFieldTogglesThroughItsEightKinds) {
  auto window = NewWindow();
  TKyFormGenericFieldObject field(window.get(), 0, 0, "", 8, 1, 0);
  bool ask = false;
  std::u16string yes, no;
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(field.Toggle(KyFieldTypeVariableName, 0, false, false, ask, yes, no, ""));
    seen.push_back(field.ANATYPE);
  }
  // The field starts at kind 0, so eight toggles give 1 to 7 and then wrap to 0, whose name is
  // "Animation Rate".
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(field.SGGetField(KyFieldTypeVariableName, 0, 0, 0), "Animation Rate");
  // Forced on puts the caller's text; forced on and off puts nothing.
  field.Toggle(KyFieldTypeVariableName, 0, true, false, ask, yes, no, "zoom");
  EXPECT_EQ(field.ANATYPE, 5);
  // "file" alone would select kind 6, so a kind still at 5 shows that the text was ignored.
  field.Toggle(KyFieldTypeVariableName, 0, true, true, ask, yes, no, "file");
  EXPECT_EQ(field.ANATYPE, 5);
  // The zoom factor is shown as a percentage with one decimal: 2 becomes 200.0.
  window->SetZoom(false, false, 2, false);
  EXPECT_EQ(TrimBlank(field.FieldTextPlusSuffixText()), "200.0");
}

TEST(RecordFieldTest, WindowFieldNamesAreReadByTheirLettersAndLength) {
  struct Case {
    const char* text;
    int kind;
  };
  // Case and outer blanks do not matter, but the inner blanks do: "ScreenCenter Y" fails, and so
  // does a name without its final letter. The -1 is this test's own mark for no match.
  for (const Case& c : {Case{"  screen center y ", 4}, Case{"Screen Center", -1}, Case{"ScreenCenter Y", -1},
                        Case{"mouse x", 1}, Case{"Path\\File Name", 7}, Case{"file", 6}, Case{"", -1}}) {
    SCOPED_TRACE(c.text);
    std::uint16_t type = 0;
    int location = 0;
    const bool found = TKyFormGenericFieldObject::FindFieldOfText(c.text, type, location);
    EXPECT_EQ(found ? TKyFormGenericFieldObject::KindOf(type, location) : -1, c.kind);
  }
  auto window = NewWindow();
  TKyFormGenericFieldObject field(window.get(), 0, 0, "", 8, 1, 0);
  EXPECT_TRUE(field.PutData(KyFieldTypeVariableName, " screen center y "));
  EXPECT_EQ(field.ANATYPE, 4);
  EXPECT_TRUE(field.PutData(KyFieldTypeVariableName, "screen centery"));
  EXPECT_EQ(field.ANATYPE, 4);
  std::uint16_t type = 0;
  int location = 0;
  // A kind is handed out as a field type plus a location, the same pair KindOf turns back into a
  // kind; kind 4 gives location 1.
  field.GetSGFieldTypeAndBusloc(type, location);
  EXPECT_EQ(type, KyFieldTypeSOY);
  EXPECT_EQ(location, 1);
}

}  // namespace ky::fields_test
