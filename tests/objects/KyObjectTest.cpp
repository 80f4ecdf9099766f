/*
 * Exercises the object base class through a small generator type: how a class describes its
 * fields, how values become text and come back, who may write them, how keys identify an object,
 * and what happens at destruction. Most tests build a fresh generator and run a table of rows
 * through one method, often reading the result back with another, so writing and reading check
 * each other. Some tables share one object across rows, so their row order matters. Helper classes
 * stand in for filters, displays, subscribers, formats and controls, and record what they are told
 * for the test to inspect.
 */
#include "objects/KyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <sys/mman.h>

#include "foundation/LocaleSettings.h"
#include "objects/KyObjectText.h"
#include "objects/SecretFieldAccess.h"
#include "objects/KyObjectTestTypes.h"

namespace ky::test {
namespace ky_object_test {

const TKyObjectClass& Gen() { return TTestGen::ClassInfo(); }
const TKyObjectClass& Root() { return TKyObject::StaticClass(); }

// Reduces a field list to plain addresses in list order, so comparing against an expected vector
// checks the order and the count as well as the content.
std::vector<TKyFieldAddress> Addresses(const TSGFieldList& list) {
  std::vector<TKyFieldAddress> a;
  for (const auto& f : list) a.push_back(f.Address());
  return a;
}

// ---- Class-level description ----

TEST(KyObjectClass, ListsItsFieldsWithoutAnInstanceAndInheritsSelected) {
  TSGFieldList list;
  AddAllAvailableFields(Gen(), list);
  // CustomSingle appears once for each of its locations 0 to 2, which makes twelve addresses from
  // ten field types. Selected is the entry inherited from the root, as the root's own list below
  // shows.
  const std::vector<TKyFieldAddress> expected = {
      {FtBusNum, 0},       {FtBusName, 0},      {FtAreaNum, 0},      {FtGenID, 0},
      {FtGenMW, 0},        {FtGenMWMax, 0},     {FtGenAGCAble, 0},   {FtCustomSingle, 0},
      {FtCustomSingle, 1}, {FtCustomSingle, 2}, {FtSelected, 0},     {FtExpPassword, 0}};
  EXPECT_EQ(Addresses(list), expected);

  TSGFieldList root;
  AddAllAvailableFields(Root(), root);
  EXPECT_EQ(Addresses(root), (std::vector<TKyFieldAddress>{{FtSelected, 0}}));

  // A custom expression defined for the type is offered too, by the list's answer.
  TExpressionsInstalled expressions;
  // The expressions are installed only after the two lists above were built, so those stay free of
  // FtCustomExpression. The generator then offers it at location 0, while the root still answers
  // -1, meaning not found.
  TSGFieldList withExpr;
  AddAllAvailableFields(Gen(), withExpr);
  EXPECT_NE(withExpr.IndexOfField(FtCustomExpression, 0), -1);
  TSGFieldList rootWithExpr;
  AddAllAvailableFields(Root(), rootWithExpr);
  EXPECT_EQ(rootWithExpr.IndexOfField(FtCustomExpression, 0), -1);
}

TEST(KyObjectClass, NamesInheritanceKeysAndCreation) {
  EXPECT_EQ(Root().objectName(), "KyObject");
  EXPECT_EQ(Gen().objectName(), "TestGen");
  EXPECT_EQ(Gen().objectNamePretty(), u"TestGen");
  EXPECT_TRUE(Gen().InheritsFrom(Root()));
  EXPECT_FALSE(Root().InheritsFrom(Gen()));
  EXPECT_TRUE(Root().IsRootClass());
  EXPECT_EQ(Gen().GetPrimaryKeyFields(), (std::vector<TKyFieldAddress>{{FtBusNum, 0}, {FtGenID, 0}}));
  EXPECT_TRUE(Root().GetPrimaryKeyFields().empty());
  EXPECT_FALSE(Gen().GetExtraKeyFieldList().has_value());
  EXPECT_TRUE(Root().NotifyDisplaysOnDestroy());

  auto g = MakeGen();
  g->SetSelected(true);
  // CreateCopy hands back a new owned object of the same class. The generator made here has bus
  // number 5, so the 0 read from the copy further down is the value of a newly built object.
  std::unique_ptr<TKyObject> copy = Gen().CreateCopy(*g);
  ASSERT_NE(copy, nullptr);
  // Class objects are compared by address: a type has one description object, and instances refer
  // to it.
  EXPECT_EQ(&copy->Class(), &Gen());
  EXPECT_TRUE(copy->GetSelected());
  EXPECT_EQ(static_cast<TTestGen&>(*copy).busNum, 0);  // only Selected is copied here
}

TEST(KyObjectClass, CaptionsHeadersAndDescriptions) {
  TCaptionsLoaded captions;
  ASSERT_TRUE(captions.Ok());
  // Starts at a value no call should leave behind, so the 0 expected below proves that the call
  // wrote its output.
  int highest = -5;
  // Selected comes from the caption file, under KyObject, for every type.
  EXPECT_EQ(Gen().SGGetFieldAvail(FtSelected, 0, highest, nullptr), u"Selected?");
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(Gen().SGGetColHeader(FtSelected, 0, nullptr), u"Selected");
  EXPECT_NE(Gen().sgGetFieldDescription(FtSelected, 0).find(u"selected"), std::u16string::npos);
  // Fields without caption entries use the field-type table with its units expanded.
  EXPECT_EQ(Gen().SGGetFieldAvail(FtGenMW, 0, highest, nullptr), u"MW");
  EXPECT_EQ(Gen().SGGetFieldAvail(FtCustomSingle, 0, highest, nullptr), u"Cust Float");
  // The highest location, not the number of locations: CustomSingle has three, numbered 0 to 2.
  EXPECT_EQ(highest, 2);
  // Location 0 has the bare caption; later locations append a colon and their number.
  EXPECT_EQ(Gen().SGGetFieldAvail(FtCustomSingle, 1, highest, nullptr), u"Cust Float:1");
  EXPECT_EQ(Gen().SGGetColHeader(FtGenMWMax, 0, nullptr), u"MW Max");
  EXPECT_EQ(Gen().sgGetFieldDescription(FtGenMW, 0), u"MW");
  EXPECT_EQ(Gen().sgGetFieldDescription(0, 0), u"");
  // Not offered: empty caption, highest 0.
  EXPECT_EQ(Gen().SGGetFieldAvail(FtLabel, 0, highest, nullptr), u"");
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(Root().SGGetFieldAvail(FtGenMW, 0, highest, nullptr), u"");
  // Custom expressions: caption and header from the expression list.
  TExpressionsInstalled expressions;
  EXPECT_EQ(Gen().SGGetFieldAvail(FtCustomExpression, 0, highest, nullptr), u"Twice MW");
  EXPECT_EQ(Gen().SGGetColHeader(FtCustomExpression, 0, nullptr), u"Cust Expr 1");
  // Locations count from 0 but the texts count from 1, so location 2 is described as expression 3,
  // just as location 0 has the header Cust Expr 1.
  EXPECT_EQ(Gen().sgGetFieldDescription(FtCustomExpression, 2),
            u"Value of custom expression 3 defined for this object type");
}

TEST(KyObjectClass, FieldFromHeaderAndCaptionObjects) {
  std::uint16_t ft = 0;
  int loc = -1;
  // The header is matched without regard to case or surrounding blanks: "  mw max " finds the
  // field whose header is "MW Max".
  EXPECT_TRUE(Gen().FieldTypeFromHeader(u"  mw max ", ft, nullptr, loc));
  EXPECT_EQ(ft, FtGenMWMax);
  EXPECT_EQ(loc, 0);
  // The suffix after the colon comes back as the location, the reverse of how captions are built
  // for locations above 0.
  EXPECT_TRUE(Gen().FieldTypeFromHeader(u"cust float:2", ft, nullptr, loc));
  EXPECT_EQ(ft, FtCustomSingle);
  EXPECT_EQ(loc, 2);
  EXPECT_FALSE(Gen().FieldTypeFromHeader(u"Nothing like it", ft, nullptr, loc));

  // The list starts with an entry that must disappear: filling replaces the content instead of
  // appending, otherwise the size would be 13.
  TKyFieldCaptionList list{{u"stale", std::nullopt}};
  Gen().FillFieldCaptionObjects(nullptr, list);
  // One entry for each address the class offers without installed expressions, the same twelve as
  // in the field list test.
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[0].Caption, u"NUMBER");
  ASSERT_TRUE(list[0].Field.has_value());
  EXPECT_EQ(list[0].Field->FieldType, FtBusNum);
  EXPECT_EQ(list[0].Field->Width, -1000);
  EXPECT_EQ(list[0].Field->Decimals, -1000);
}

// ---- Values ----

TEST(KyObjectValues, FieldTextsWithWidthAndDecimals) {
  TExpressionsInstalled expressions;
  auto g = MakeGen();
  g->password = "hunter2";
  struct Case {
    std::uint16_t ft;
    int loc;
    int width;
    int decimals;
    std::string text;
  };
  // A width of 0 means no padding. Numbers are padded on the left and texts on the right, so 5 in
  // width 4 is "   5" but the identifier is "1   ". Zero decimals round 12.5 to "13". Yes/no
  // fields keep their three characters whatever the width: Selected with width 10 is still "NO ".
  // The stub expression answers value/width/decimals, so "25/8/2" shows that both format arguments
  // reach it.
  const Case cases[] = {
      {FtGenMW, 0, 8, 2, "   12.50"},   {FtGenMW, 0, 0, 0, "13"},
      {FtBusNum, 0, 4, 0, "   5"},      {FtBusNum, 0, 0, 0, "5"},
      {FtGenID, 0, 4, 0, "1   "},       {FtBusName, 0, 0, 0, "North"},
      {FtGenAGCAble, 0, 0, 0, "NO "},   {FtSelected, 0, 10, 4, "NO "},
      {FtCustomSingle, 2, 6, 3, " 1.250"}, {FtCustomSingle, 1, 0, 1, "0.0"},
      {FtCustomSingle, 7, 0, 1, "0.0"},  // any location allowed
      {FtCustomExpression, 0, 8, 2, "25/8/2"},
      {FtCustomExpression, 1, 8, 2, ""},
      {FtLabel, 0, 5, 0, ""},            // not offered
      {FtGenMW, -1, 5, 0, ""},           // negative location
      {FtExpPassword, 0, 0, 0, std::string(KySecretFieldMask)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g->SGGetField(c.ft, c.loc, static_cast<std::uint8_t>(c.width),
                            static_cast<std::uint8_t>(c.decimals)),
              c.text)
        << c.ft << ":" << c.loc;
  // Width 6 with one decimal: "12.5" takes four characters, so two blanks go in front.
  EXPECT_EQ(g->SGGetFieldExtended(FtGenMW, 0, 6, 1), "  12.5");
  EXPECT_EQ(g->SGGetFieldExtended(FtExpPassword, 0, 20, 0), KySecretFieldMask);
  // The one clear read of a secret; an empty secret stays empty (nothing to hide).
  EXPECT_EQ(KyReadSecretFieldText(*g, FtExpPassword, 0), "hunter2");
  g->password.clear();
  EXPECT_EQ(g->SGGetField(FtExpPassword, 0, 0, 0), "");
}

TEST(KyObjectValues, NumericValuesAndValidity) {
  TExpressionsInstalled expressions;
  auto g = MakeGen();
  struct Case {
    std::uint16_t ft;
    int loc;
    bool valid;
    double value;
  };
  // Validity says whether the field has a number at all: identifier and yes/no fields answer 0
  // with false. Expression 0 is twice the MW value, 2 × 12.5 = 25; location 3 has no expression
  // and is invalid.
  const Case cases[] = {
      {FtGenMW, 0, true, 12.5},  {FtBusNum, 0, true, 5},     {FtCustomSingle, 2, true, 1.25},
      {FtGenID, 0, false, 0},    {FtGenAGCAble, 0, false, 0}, {FtSelected, 0, false, 0},
      {FtLabel, 0, false, 0},    {FtCustomExpression, 0, true, 25},
      {FtCustomExpression, 3, false, 0},
  };
  for (const Case& c : cases) {
    // Preset to the opposite of the expected answer, so a call that never writes its output
    // parameter fails the check.
    bool valid = !c.valid;
    EXPECT_DOUBLE_EQ(static_cast<double>(g->SGGetValue(c.ft, c.loc, 0, valid)), c.value) << c.ft;
    EXPECT_EQ(valid, c.valid) << c.ft;
  }
}

TEST(KyObjectValues, PutDataReadsTextsByKind) {
  auto g = MakeGen();
  struct Case {
    std::uint16_t ft;
    int loc;
    std::string text;
    bool handled;
    std::string after;  // SGGetField(ft, loc, 0, 2) afterwards
  };
  // The rows run in order on one generator and build on each other: "abc" leaves the 7.25 of the
  // row before, and "4x" leaves 42. The handled flag means the field accepts input, not that the
  // value changed, so both return true. A refused field returns false and keeps its text.
  const Case cases[] = {
      {FtGenMW, 0, " 7.25 ", true, "7.25"},
      {FtGenMW, 0, "abc", true, "7.25"},  // not a number: the value stays
      {FtBusNum, 0, "42", true, "42"},
      {FtBusNum, 0, "4x", true, "42"},
      {FtBusName, 0, "South", true, "South"},
      {FtGenAGCAble, 0, "  yes", true, "YES"},
      {FtGenAGCAble, 0, "Closed", true, "YES"},
      {FtGenAGCAble, 0, "0", true, "NO "},
      {FtSelected, 0, "  true", true, "YES"},
      {FtSelected, 0, "", true, "NO "},
      {FtCustomSingle, 9, "3.5", true, "3.50"},
      {FtGenMWMax, 0, "5", false, "100.00"},  // read-only
      {FtLabel, 0, "x", false, ""},           // not offered
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g->PutData(c.ft, c.text, c.loc), c.handled) << c.ft << " " << c.text;
    EXPECT_EQ(g->SGGetField(c.ft, c.loc, 0, 2), c.after) << c.ft << " " << c.text;
  }
  // The root offers only Selected, so it refuses field type 1, the bus number, and accepts its own
  // flag. "T" is enough to set it.
  TKyObject root;
  EXPECT_FALSE(root.PutData(1, "5"));
  EXPECT_TRUE(root.PutData(FtSelected, "T"));
  EXPECT_TRUE(root.GetSelected());

  // A secret written back as its own mask keeps the secret; any other text replaces it.
  g->password = "s3cret";
  EXPECT_TRUE(g->PutData(FtExpPassword, std::string(KySecretFieldMask)));
  EXPECT_EQ(g->password, "s3cret");
  EXPECT_TRUE(g->PutData(FtExpPassword, "new"));
  EXPECT_EQ(g->password, "new");
}

TEST(KyObjectValues, RealTextsUseTheDotWhateverTheLocale) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // The settings are in force for the rest of the test. Under them the dot separates thousands, so
  // a reader that simply followed the locale would take "1.500" as 1500.
  const TScopedFormatSettings scoped(comma);
  auto g = MakeGen();
  EXPECT_EQ(g->SGGetField(FtGenMW, 0, 0, 3), "12.500");
  // One generator takes all four rows in order, so the last row expects the -300 written by the
  // row before it.
  const std::pair<std::string, double> cases[] = {
      {"1.500", 1.5},  // as written to a file: not read as 1500
      {" 2,5 ", 2.5},  // a person's entry in the locale's form
      {"-3e2", -300},
      {"x", -300},  // not a number: unchanged
  };
  for (const auto& [text, value] : cases) {
    EXPECT_TRUE(g->PutData(FtGenMW, text));
    EXPECT_DOUBLE_EQ(g->mw, value) << text;
  }
}

TEST(KyObjectValues, ToggleFollowsTheForceFlags) {
  struct Case {
    bool before;
    bool forceOn;
    bool forceOff;
    bool after;
  };
  // All eight combinations of the old value and the two flags. Without flags the value flips; one
  // flag alone forces its own state. With both flags set the value stays as it was: true stays
  // true and false stays false.
  const Case cases[] = {
      {false, false, false, true}, {true, false, false, false}, {false, true, false, true},
      {true, true, false, true},   {true, false, true, false},  {false, false, true, false},
      {true, true, true, true},    {false, true, true, false},
  };
  // The same table runs against a flag of the derived type and the flag inherited from the root.
  // Both flags get the same starting value, and the check reads the one that was toggled.
  for (std::uint16_t ft : {FtGenAGCAble, FtSelected}) {
    for (const Case& c : cases) {
      auto g = MakeGen();
      g->agc = c.before;
      g->SetSelected(c.before);
      // Starts as true so that the expected false proves that Toggle cleared it.
      bool ask = true;
      std::u16string yes, no;
      EXPECT_TRUE(g->Toggle(ft, 0, c.forceOn, c.forceOff, ask, yes, no, ""));
      EXPECT_EQ(ft == FtSelected ? g->GetSelected() : g->agc, c.after)
          << ft << " " << c.before << c.forceOn << c.forceOff;
      EXPECT_FALSE(ask);
      EXPECT_EQ(yes, u"&Yes");
      EXPECT_EQ(no, u"&No");
    }
  }
  auto g = MakeGen();
  bool ask = true;
  std::u16string yes, no;
  // A numeric field cannot be toggled: the call returns false and leaves the value, yet it still
  // clears the ask flag.
  EXPECT_FALSE(g->Toggle(FtGenMW, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(ask);
  EXPECT_DOUBLE_EQ(g->mw, 12.5);
}

// ---- Authority levels and lists of values ----

TEST(KyObjectAuthority, LevelsPerField) {
  auto g = MakeGen();
  // Key fields need little authority to be excluded, since a caller's minimum is compared with
  // these levels: 10 for the key, 1000 for an ordinary field, 10000 for Selected. Read-only fields
  // and fields the type does not offer both answer -1. A location of 50 changes nothing for
  // CustomSingle.
  EXPECT_EQ(g->EnterAuthorityLevel(FtBusNum, 0), 10);
  EXPECT_EQ(g->EnterAuthorityLevel(FtGenMW, 0), 1000);
  EXPECT_EQ(g->EnterAuthorityLevel(FtGenMWMax, 0), -1);
  EXPECT_EQ(g->EnterAuthorityLevel(FtSelected, 0), 10000);
  EXPECT_EQ(g->EnterAuthorityLevel(FtLabel, 0), -1);
  EXPECT_EQ(g->EnterAuthorityLevel(FtCustomSingle, 50), 1000);
}

TEST(KyObjectAuthority, PutDataFromListsAllowsAndRefuses) {
  TSGFieldList list;
  for (std::uint16_t ft : {FtBusNum, FtGenID, FtGenMW, FtGenMWMax, FtSelected}) list.AddField(ft, 0);
  // Fields and values are paired by position, so a column of type 0 still uses up its value:
  // "ignored" belongs to it and is written nowhere.
  list.AddField(0, 0);  // placeholder column
  const std::vector<std::string> values = {"9", "Z", "1.5", "77", "YES", "ignored"};
  struct Case {
    int minimumLevel;
    bool allowKeys;
    bool written;
    int busNum;
    double mw;
    bool selected;
  };
  // A field is written when its level reaches the caller's minimum. At 1000, GenMW (1000) and
  // Selected (10000) pass while the keys (10) do not; at 5000 only Selected is left; at 20000
  // nothing is written and the call returns false. Allowing keys lets them through despite their
  // low level.
  const Case cases[] = {
      {1000, false, true, 5, 1.5, true},    // keys refused, ordinary and Selected written
      {1000, true, true, 9, 1.5, true},     // keys allowed
      {100, false, true, 5, 1.5, true},     // Edit mode caller: level 100
      {5000, false, true, 5, 12.5, true},   // only the always-editable Selected
      {20000, false, false, 5, 12.5, false},
  };
  for (const Case& c : cases) {
    auto g = MakeGen();
    EXPECT_EQ(TKyObject::PutDataFromLists(*g, list, values, nullptr, c.minimumLevel, c.allowKeys,
                                          nullptr),
              c.written)
        << c.minimumLevel;
    EXPECT_EQ(g->busNum, c.busNum) << c.minimumLevel;
    // The untouched identifier is stored with a trailing blank, "1 ", although key texts show it
    // as '1'.
    EXPECT_EQ(g->id, c.allowKeys ? "Z" : "1 ") << c.minimumLevel;
    EXPECT_DOUBLE_EQ(g->mw, c.mw) << c.minimumLevel;
    EXPECT_DOUBLE_EQ(g->mwMax, 100);  // level -1: never written
    EXPECT_EQ(g->GetSelected(), c.selected) << c.minimumLevel;
  }
  // Fewer values than fields: the missing columns are skipped, not read past the end.
  auto g = MakeGen();
  // Three values meet six fields: bus number, identifier and MW consume them, and 2.5 lands in the
  // third.
  EXPECT_TRUE(TKyObject::PutDataFromListsAll(*g, list, {"1", "A", "2.5"}, 1000));
  EXPECT_DOUBLE_EQ(g->mw, 2.5);
}

TEST(KyObjectAuthority, OrderVectorAppliesExtraFieldsFirstAndClearsKeys) {
  TSGFieldList list;
  list.AddField(FtBusNum, 0);
  list.AddField(FtLabel, 0);
  list.AddField(FtGenMW, 0);
  list.AddField(FtAreaNum, 0);
  list.AddField(FtGenID, 0);
  struct Case {
    int mode;
    std::vector<std::uint16_t> types;
  };
  // Mode 0 clears only Label, which the type does not offer. Mode 1 also clears the primary key
  // BusNum, but spares GenID. Mode 2 clears both primary keys and leaves Label in place. Mode 3
  // clears the keys and Label. A cleared entry becomes type 0 and is not removed, so the columns
  // stay aligned with their values.
  const Case cases[] = {
      {0, {FtBusNum, 0, FtGenMW, FtAreaNum, FtGenID}},
      {1, {0, 0, FtGenMW, FtAreaNum, FtGenID}},  // GenID is also a secondary key: kept
      {2, {0, FtLabel, FtGenMW, FtAreaNum, 0}},
      {3, {0, 0, FtGenMW, FtAreaNum, 0}},
  };
  for (const Case& c : cases) {
    // The mapping changes the list it is given, so each mode works on its own copy of the original
    // five fields.
    TSGFieldList l = list;
    const auto order = TKyObject::MapFieldListToExtraFields(Gen(), l, c.mode);
    ASSERT_EQ(l.Count(), 5) << c.mode;
    std::vector<std::uint16_t> types;
    for (const auto& f : l) types.push_back(f.FieldType);
    EXPECT_EQ(types, c.types) << c.mode;
    ASSERT_TRUE(order.has_value());
    // After a leading 0 come the five list positions in the order they are applied: AreaNum at
    // position 3 moves to the front, and 0, 1, 2 and 4 keep their relative order. The vector is
    // the same in every mode, because clearing entries does not move them.
    EXPECT_EQ(*order, (std::vector<int>{0, 3, 0, 1, 2, 4})) << c.mode;
  }
  // The root class has no extra fields: no order vector.
  TSGFieldList r = list;
  EXPECT_FALSE(TKyObject::MapFieldListToExtraFields(Root(), r, 0).has_value());
}

// ---- Key texts ----

TEST(KyObjectKeys, IdentifierAndTaggedTexts) {
  TTestModel model;
  auto g = MakeGen();
  // The primary key is bus number and identifier, the secondary key bus name and identifier.
  // GetIdentifierText uses the primary values, while GetKeyText below uses the secondary ones and
  // so starts with 'North'.
  EXPECT_EQ(g->GetIdentifierText(), "TestGen '5' '1'");
  EXPECT_EQ(g->BuildTaggedKeyText(false), "<KEY1>5</KEY1><KEY2>1</KEY2>");
  EXPECT_EQ(g->GetTaggedKeyTextWithName(), "TestGen<KEY1>5</KEY1><KEY2>1</KEY2>");
  EXPECT_EQ(g->GetTaggedSecondaryKeyTextWithName(), "TestGen<KEY1>North</KEY1><KEY2>1</KEY2>");
  EXPECT_EQ(g->GetKeyText(), "TestGen 'North' '1'");
  EXPECT_EQ(g->whoAmI(0, 0), "<KEY1>5</KEY1><KEY2>1</KEY2>");
  // This form puts a blank between type name and tags, which GetTaggedKeyTextWithName above does
  // not.
  EXPECT_EQ(g->GetDescription(1, true), "TestGen <KEY1>5</KEY1><KEY2>1</KEY2>");
  EXPECT_EQ(g->DescribeForMessage(true, 1), g->GetDescription(1, true));
  EXPECT_EQ(g->GetIdentifierTextDroppingExtraKeys(-1), "TestGen '5' '1'");
  // The label identifier needs both a model and a label in it: it is empty without a model, and
  // still empty with a model whose label is blank. Once present, the type name is written in
  // capitals.
  EXPECT_EQ(g->GetLabelIdentifier(), "");
  g->model = &model;
  EXPECT_EQ(g->GetLabelIdentifier(), "");
  model.label = "North1";
  EXPECT_EQ(g->GetLabelIdentifier(), "TESTGEN 'North1'");
}

TEST(KyObjectKeys, RoundTripThroughIdentifierAndTaggedTexts) {
  // Identifiers that strain the quoting: a quote inside, nothing but quotes, and a blank that must
  // not split the value in two.
  const std::string ids[] = {"1", "O'Brien", "''", "a b"};
  for (const std::string& id : ids) {
    auto g = MakeGen();
    g->id = id;
    const std::string identifier = g->GetIdentifierText();
    // Two independent routes must meet: converting the tagged text has to give the same identifier
    // text as building it directly from the object.
    EXPECT_EQ(KyTaggedKeyTextToIdentifier(g->GetTaggedKeyTextWithName()), identifier) << id;
    const TKyIdentifierParts parts = KyParseIdentifierText(identifier);
    ASSERT_TRUE(parts.Ok) << identifier;
    EXPECT_EQ(parts.TypeName, "TestGen");
    EXPECT_EQ(parts.KeyValues, (std::vector<std::string>{"5", id})) << identifier;
  }
  auto g = MakeGen();
  g->id = "O'Brien";
  EXPECT_EQ(g->GetIdentifierText(), "TestGen '5' 'O''Brien'");
}

TEST(KyObjectKeys, TaggedKeyTextToIdentifier) {
  // Keys are read from KEY1 upwards until one is missing or not closed. So an unclosed KEY2 is
  // dropped, and a text that has only KEY2 yields just the type name. Blanks around the name and
  // the values are trimmed.
  const std::pair<std::string, std::string> cases[] = {
      {"Gen <KEY1>3</KEY1><KEY2>1</KEY2>", "Gen '3' '1'"},
      {"Gen <KEY1>3</KEY1><KEY2>1", "Gen '3'"},
      {"  Gen<KEY1> 3 </KEY1>", "Gen '3'"},
      {"Gen <KEY2>3</KEY2>", "Gen"},
      {"Bus", "Bus"},
  };
  for (const auto& [tagged, identifier] : cases)
    EXPECT_EQ(KyTaggedKeyTextToIdentifier(tagged), identifier) << tagged;
  // Parsing refuses an unclosed quote, a value without quotes after a good one, and an empty text.
  const std::string bad[] = {"Gen '3", "Gen '3' x", ""};
  for (const std::string& text : bad) EXPECT_FALSE(KyParseIdentifierText(text).Ok) << text;
}

TEST(KyObjectKeys, CompactDescriptionKeepsOtherCharactersIntact) {
  auto g = MakeGen();
  // In UTF-8 the second byte of "à" is A0, which is also the last byte of the no-break space C2
  // A0. Blanks therefore have to be removed as whole characters; dropping single A0 bytes would
  // damage the letter. The result keeps "à" and "x" and loses both blanks.
  g->id = "\xC3\xA0 \xC2\xA0x";  // "à", a blank, a no-break space, "x"
  EXPECT_EQ(g->GetCompactDescription(1, true),
            "TestGen<KEY1>5</KEY1><KEY2>\xC3\xA0x</KEY2>");
  EXPECT_EQ(g->GetCompactStyle4Description(), g->GetCompactDescription(4, true));
}

// Style-1 descriptions that are integers order objects of one type.
class TNumbered : public TKyObject {
 public:
  explicit TNumbered(std::string d) : d_(std::move(d)) {}
  static const TKyObjectClass& ClassInfo() {
    // Built once on first use and shared by every instance, so the class keeps one address for its
    // whole life.
    static const TKyObjectClass cls(TKyObjectClassSpec{"TNumbered", &TKyObject::StaticClass(), {}, {}, {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  // Returns the stored text whatever arguments it gets, which lets a test choose the exact
  // description that CompareTo sees.
  std::string whoAmI(int, int) const override { return d_; }

 private:
  std::string d_;
};

TEST(KyObjectKeys, CompareTo) {
  // The blanks around the numbers do not matter, and 2 comes before 10 as an integer; as trimmed
  // texts, "10" would come first.
  TNumbered a(" 2"), b("10 "), c("x");
  TKyObject root;
  EXPECT_EQ(a.CompareTo(b), -1);
  EXPECT_EQ(b.CompareTo(a), 1);
  EXPECT_EQ(a.CompareTo(a), 0);
  EXPECT_EQ(a.CompareTo(c), 0);  // not an integer: equal
  // Objects of different types are ordered by type name, so the missing number in the root's
  // description plays no part.
  EXPECT_EQ(root.CompareTo(a), -1);  // "KyObject" < "Numbered"
  EXPECT_EQ(a.CompareTo(root), 1);
}

// ---- Value references ----

TEST(KyObjectReferences, AtAndAmpersand) {
  TTestModel model;
  model.expressions["MyExpr"] = "E";
  model.expressions["a:b"] = "AB";
  auto g = MakeGen();
  struct Case {
    bool withModel;
    std::string text;
    std::string result;
  };
  // A field reference reads @name:location:width:decimals, and its result is trimmed: width 6
  // still gives "12.5". An expression reference reads &name:width:decimals, with 16 and 8 when
  // they are left out. A reference that cannot be resolved comes back as it was written. A secret
  // field expands to its mask, so a reference cannot copy the clear text into another field.
  const Case cases[] = {
      {false, "@BusName", "North"},  // not padded to the default width 32
      {false, "@GenMW:0:6:1", "12.5"},
      {false, "@GenMW", "12.5000000000000000"},
      {false, "@Nonsense", "@Nonsense"},
      {false, "@Label", "@Label"},  // not offered by the type
      {false, "@ExpPassword:0:0:0", std::string(KySecretFieldMask)},
      {false, "&MyExpr:8:2", "&MyExpr:8:2"},  // no model: unchanged
      {true, "&MyExpr:8:2", "E/8/2"},
      {true, "&MyExpr", "E/16/8"},
      {true, "&a:b", "AB/16/8"},      // one ':' only: the whole rest is the name
      {true, "&a:b:x:2", "&a:b:x:2"},  // width not a number: name "a:b:x:2", unknown
      {true, "&Unknown:8:2", "&Unknown:8:2"},
      {true, "plain", "plain"},
      {true, "", ""},
  };
  g->password = "pw";
  for (const Case& c : cases) {
    // The model is switched for each row, since expression references are looked up in it while
    // field references work without one.
    g->model = c.withModel ? &model : nullptr;
    EXPECT_EQ(TKyObject::ExpandValueReference(*g, c.text), c.result) << c.text;
  }
  // Applied through the list: the reference is expanded before PutData.
  g->model = &model;
  TSGFieldList list;
  list.AddField(FtBusName, 0);
  EXPECT_TRUE(TKyObject::PutDataFromListsAll(*g, list, {"&MyExpr:3:1"}, 1000));
  EXPECT_EQ(g->name, "E/3/1");
  TSGFieldList keys;
  keys.AddField(FtGenID, 0);
  // Depends on the step before: the name already holds "E/3/1", and that is what the reference
  // reads. Keys must be allowed here because the target field is part of the primary key.
  EXPECT_TRUE(TKyObject::PutDataFromLists(*g, keys, {"@BusName"}, nullptr, 1000, true, nullptr));
  EXPECT_EQ(g->id, "E/3/1");
}

// ---- Field variables ----

TEST(KyObjectFieldVariable, VariableNames) {
  // Location 0 is left out of the name; any other location follows a colon, as in
  // "CustomSingle:2".
  EXPECT_EQ(KyObjectFieldVariableName(505, 0), "Selected");
  EXPECT_EQ(KyObjectFieldVariableName(351, 2), "CustomSingle:2");
  EXPECT_EQ(KyObjectFieldVariableName(1, 0), "BusNum");
}

TEST(KyObjectFieldVariable, ParseExamples) {
  struct Case {
    const TKyObjectClass* cls;
    std::string text;
    bool ok;
    std::uint16_t ft;
    int loc;
    int width;
    int decimals;
  };
  // A width or decimals of -1 means not given. Parts may be separated by colons or blanks, and the
  // first unreadable part ends the reading: "GenMW:0:y:3" loses its decimals as well, while
  // "GenMW:0:8:x" keeps the width 8. A bad or negative location falls back to 0 and drops what
  // follows. "Selected:5" is accepted but has field type 0, so a caller has to look at the type as
  // well as at Ok.
  const Case cases[] = {
      {&Gen(), "BusNum", true, FtBusNum, 0, -1, -1},
      {&Gen(), "KyBusNum", true, FtBusNum, 0, -1, -1},
      {&Gen(), "kybusnum", true, FtBusNum, 0, -1, -1},
      {&Gen(), "  busnum  ", true, FtBusNum, 0, -1, -1},
      {&Gen(), "Ky", false, 0, 0, -1, -1},
      {&Gen(), "Nonsense", false, 0, 0, -1, -1},
      {&Gen(), "", false, 0, 0, -1, -1},
      {&Gen(), "Label", false, 0, 0, 0, 0},  // known name the type does not offer
      {&Gen(), "CustomSingle:3:10:2", true, FtCustomSingle, 3, 10, 2},  // any location
      {&Gen(), "CustomSingle : 1", true, FtCustomSingle, 1, -1, -1},
      {&Gen(), "CustomSingle 2 8", true, FtCustomSingle, 2, 8, -1},
      {&Gen(), "GenMW:0:8:x", true, FtGenMW, 0, 8, -1},
      {&Gen(), "GenMW:0:y:3", true, FtGenMW, 0, -1, -1},
      {&Gen(), "Selected:5", true, 0, 0, -1, -1},  // above the highest location: skipped
      {&Root(), "BusNum:x", true, FtBusNum, 0, -1, -1},
      {&Root(), "BusNum:x:5:5", true, FtBusNum, 0, -1, -1},
      {&Root(), "GenMW:2:8:3", true, FtGenMW, 2, 8, 3},  // the root accepts every name
      {&Root(), "GenMW:-2:8:3", true, FtGenMW, 0, -1, -1},
  };
  for (const Case& c : cases) {
    const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(*c.cls, c.text);
    EXPECT_EQ(v.Ok, c.ok) << c.text;
    EXPECT_EQ(v.FieldType, c.ft) << c.text;
    EXPECT_EQ(v.Location, c.loc) << c.text;
    EXPECT_EQ(v.Width, c.width) << c.text;
    EXPECT_EQ(v.Decimals, c.decimals) << c.text;
  }
  // This variant keeps the location from the text but reports no width, although the text gives 5.
  const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(Gen(), "CustomSingle:1:5:5");
  EXPECT_TRUE(v.Ok);
  EXPECT_EQ(v.Location, 1);
  EXPECT_EQ(v.Width, -1);
}

// ---- Filters ----

class TTestFilter : public TKyObject, public IKyAdvancedFilter {
 public:
  bool PrefilterByAreaZone() const override { return prefilter; }
  // The cast is unchecked, so this filter must only meet objects derived from TTestGen. It records
  // the flag to show that the caller passed it on.
  bool Test(const TKyObject& o, bool flag) const override {
    lastFlag = flag;
    return static_cast<const TTestGen&>(o).mw > 10;
  }
  bool prefilter = false;
  mutable bool lastFlag = false;
};

// A generator that always lies outside the chosen area, which separates the effect of the
// area/zone filter from that of the value test.
class TOutsideAreaGen : public TTestGen {
 public:
  bool MeetsAreaZoneFilter() const override { return false; }
};

TEST(KyObjectFilter, AdvancedFilterOtherObjectOrNone) {
  auto g = MakeGen();
  auto other = MakeGen();
  TOutsideAreaGen outside;
  outside.mw = 50;
  TTestFilter filter;
  EXPECT_TRUE(g->MeetsFilter(&filter, true));
  EXPECT_TRUE(filter.lastFlag);
  // With 50 MW the object passes the filter's own test, and without prefiltering its area is not
  // considered. Turning prefilter on makes the same object fail.
  EXPECT_TRUE(outside.MeetsFilter(&filter, false));
  filter.prefilter = true;
  EXPECT_FALSE(outside.MeetsFilter(&filter, false));
  g->mw = 1;
  EXPECT_FALSE(g->MeetsFilter(&filter, false));
  // Another object: only the object itself.
  EXPECT_TRUE(g->MeetsFilter(g.get(), false));
  EXPECT_FALSE(g->MeetsFilter(other.get(), false));
  // No filter: the area/zone filter.
  EXPECT_TRUE(g->MeetsFilter(nullptr, false));
  EXPECT_FALSE(outside.MeetsFilter(nullptr, false));
  // Without a filter, the third argument decides whether the area/zone filter applies: false lets
  // the outside object pass, true rejects it.
  EXPECT_TRUE(ObjectMeetsFilter(outside, nullptr, false, false));
  EXPECT_FALSE(ObjectMeetsFilter(outside, nullptr, true, false));
}

// ---- Life cycle, displays, interfaces ----

class TTestDisplay : public IKyLinkedDisplay, public IKyFormattingSource {
 public:
  // Registers with the object at construction. There is no matching removal at destruction, so the
  // object has to be destroyed, or the display removed from it, before the display goes away.
  explicit TTestDisplay(TKyObject* linked = nullptr) : linked_(linked) {
    if (linked_) linked_->AddLinkedDisplay(this);
  }
  void MarkElementLost() override { elementLost = true; }
  void SetLinkedObject(TKyObject* object) override {
    // During the object's destruction this calls back into it and shortens the list of displays
    // being told, so the object's loop must cope with entries vanishing. Two linked displays in
    // the test below check that neither is passed over.
    if (linked_) linked_->RemoveLinkedDisplay(this);  // unlinks itself while told
    linked_ = object;
  }
  bool FormatAttribute(TKyFormatAttribute a, const TKyObject&, int& value) const override {
    // For any other attribute the caller's value is left untouched, so the next source in the list
    // can still answer.
    if (a != attribute) return false;
    value = answer;
    return true;
  }
  TKyObject* Linked() const { return linked_; }
  bool elementLost = false;
  TKyFormatAttribute attribute = TKyFormatAttribute::Color;
  int answer = 0;

 private:
  TKyObject* linked_;
};

// Records each notification in order, so a test can count them and compare the pointers received.
class TTestSubscriber : public IReferenceNotificationSubscriber {
 public:
  void ElementFreed(TKyPersistentObject* controller) override { freed.push_back(controller); }
  std::vector<TKyPersistentObject*> freed;
};

TEST(KyObjectLifeCycle, DestroyingLeavesDisplaysWithoutElementAndTellsModelAndSubscribers) {
  TTestModel model;
  TTestSubscriber subscriber;
  auto g = MakeGen();
  g->model = &model;
  TTestDisplay a(g.get()), b(g.get());
  g->Subscribe(&subscriber);
  // The second subscription of the same subscriber must add nothing: one notification is expected
  // after the object is gone.
  g->Subscribe(&subscriber);
  // Kept because the owner is empty after the reset; from then on it serves only for comparison
  // with the recorded pointers.
  TKyObject* address = g.get();
  g.reset();
  EXPECT_TRUE(a.elementLost);
  EXPECT_TRUE(b.elementLost);
  EXPECT_EQ(a.Linked(), nullptr);
  EXPECT_EQ(b.Linked(), nullptr);
  EXPECT_EQ(model.deleted, std::vector<TKyObject*>{address});
  ASSERT_EQ(subscriber.freed.size(), 1u);
  EXPECT_EQ(subscriber.freed[0], static_cast<TKyPersistentObject*>(address));

  // A model that does not ask to be told is not told.
  model.notify = false;
  auto h = MakeGen();
  h->model = &model;
  h.reset();
  EXPECT_EQ(model.deleted.size(), 1u);
}

TEST(KyObjectLifeCycle, LockIsMadeOnFirstUse) {
  TKyObject o;
  EXPECT_FALSE(o.HasLock());
  IKyObjectLock* lock = &o;
  // This wait already takes the lock, and the acquire below nests on top of it. That is why two
  // releases follow: one for each time it was taken.
  EXPECT_TRUE(lock->LockWait(0));
  EXPECT_TRUE(o.HasLock());
  lock->LockAcquire();  // recursive on the same thread
  lock->LockRelease();
  lock->LockRelease();
}

class TTestFormats : public IKyConditionalFormatList {
 public:
  void AddApplicableFormats(std::vector<IKyFormattingSource*>& list, const TKyObject&,
                            std::uint16_t, int) const override {
    // Adds the one configured source without looking at the object or field. The pointer is
    // borrowed, so it must be set before a rebuild and outlive the list built from it.
    list.push_back(format);
  }
  IKyFormattingSource* format = nullptr;
};

TEST(KyObjectLifeCycle, ConditionalFormatsFromAttachedDisplaysAndModel) {
  TTestModel model;
  TTestFormats formats;
  TTestDisplay attached, conditional;
  attached.attribute = TKyFormatAttribute::Thickness;
  attached.answer = 3;
  conditional.attribute = TKyFormatAttribute::Thickness;
  conditional.answer = 9;
  formats.format = &conditional;
  auto g = MakeGen();
  // An unlikely start value tells the two failures apart: with no list, Thickness leaves the 7
  // alone, while FillColor also returns false but sets -1.
  int value = 7;
  EXPECT_FALSE(g->ConditionalFormatAttribute(TKyFormatAttribute::Thickness, value));
  EXPECT_EQ(value, 7);  // no list: answer unset
  EXPECT_FALSE(g->ConditionalFormatAttribute(TKyFormatAttribute::FillColor, value));
  EXPECT_EQ(value, -1);

  g->model = &model;
  model.formats = &formats;
  g->AddAttachedDisplay(&attached);
  // Collects the sources into one list, the attached display ahead of the model's format. Both
  // answer for Thickness, with 3 and 9, so the 3 below shows which one was asked first.
  g->RebuildConditionalFormats(true);
  ASSERT_NE(g->ApplicableFormats(), nullptr);
  EXPECT_EQ(g->ApplicableFormats()->size(), 2u);
  EXPECT_TRUE(g->ConditionalFormatAttribute(TKyFormatAttribute::Thickness, value));
  EXPECT_EQ(value, 3);  // the first in list order wins
  EXPECT_FALSE(g->ConditionalFormatAttribute(TKyFormatAttribute::Size, value));
  // Rebuilding with false empties the list but keeps it, while FreeConditionalFormats removes it,
  // after which the accessor answers null.
  g->RebuildConditionalFormats(false);
  EXPECT_TRUE(g->ApplicableFormats()->empty());
  g->FreeConditionalFormats();
  EXPECT_EQ(g->ApplicableFormats(), nullptr);
  g->FreeAttachedLists();
  EXPECT_EQ(g->AttachedDisplays(), nullptr);
}

TEST(KyObjectLifeCycle, XmlText) {
  TKyObject o;
  std::vector<std::string> lines;
  // The blanks around the version are trimmed, so " 14 " is written as 14. The root object has no
  // content of its own and gives only an opening and a closing line.
  o.WriteXML(lines, " 14 ", "", true, "1.0", "UTF-8");
  EXPECT_EQ(lines, (std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                             "<VERSION>14</VERSION>", "<KyObject>",
                                             "</KyObject>"}));
}

TEST(KyObjectLifeCycle, ModelModeAndNeutralAnswers) {
  TTestModel model;
  model.mode = 2;
  auto g = MakeGen();
  // Without a model the mode is 0; afterwards the generator passes on the model's own value.
  EXPECT_EQ(g->GetModelMode(), 0);
  g->model = &model;
  EXPECT_EQ(g->GetModelMode(), 2);
  // Filled beforehand so that the check below proves that a valid field clears the reason.
  std::string reason = "x";
  EXPECT_EQ(g->CheckValidity(0, FtGenMW, 0, reason), 1);
  EXPECT_EQ(reason, "");
  const auto pos = g->GetGeographicPosition(0, nullptr);
  EXPECT_FALSE(pos.Found);
  EXPECT_EQ(pos.SecondFlag, 1);
  // GenMW is the one required field: a list that holds it is complete, and an empty list reports
  // exactly that name as missing.
  EXPECT_TRUE(TKyObject::HasRequiredFields(Gen(), [] {
    TSGFieldList l;
    l.AddField(FtGenMW, 0);
    return l;
  }()));
  std::vector<std::string> missing;
  TKyObject::ListMissingRequiredFields(Gen(), TSGFieldList(), missing);
  EXPECT_EQ(missing, std::vector<std::string>{"GenMW"});
}


// Refuses one field with a reason and accepts the others, so the same object can drive a control
// both ways.
class TRefusingGen : public TTestGen {
 public:
  int CheckValidity(int, std::uint16_t ft, int, std::string& reason) const override {
    reason = ft == FtGenMW ? "Generator is out of service" : "";
    return ft == FtGenMW ? 0 : 1;
  }
};

class TTestControl : public IKyValidityControl {
 public:
  void SetEnabled(bool e) override { enabled = e; }
  void SetHint(const std::string& h) override { hint = h; }
  void SetShowHint(bool s) override { showHint = s; }
  bool enabled = false;
  std::string hint = "old";
  bool showHint = true;
};

TEST(KyObjectDialogs, ControlsFollowTheFieldValidity) {
  TRefusingGen g;
  TTestControl label, edit;
  // One validity answer is applied to both controls: each is disabled and shows the reason as its
  // hint.
  TKyObject::EnableControlPairByValidity(g, label, edit, 0, FtGenMW, 0);
  for (const TTestControl* c : {&label, &edit}) {
    EXPECT_FALSE(c->enabled);
    EXPECT_EQ(c->hint, "Generator is out of service");
    EXPECT_TRUE(c->showHint);
  }
  // Reuses a control that was just disabled, so all three properties have to turn around: enabled,
  // an empty hint, and no hint shown.
  TKyObject::EnableControlByValidity(g, edit, 0, FtBusName, 0);
  EXPECT_TRUE(edit.enabled);
  EXPECT_EQ(edit.hint, "");
  EXPECT_FALSE(edit.showHint);
}


// Two pages whose addresses differ only above the lowest 32 bits; unmapped at the end.
class THighAddressPages {
 public:
  THighAddressPages() {
    // Candidate addresses, tried in turn until both pages can be placed. The second page lies 1 <<
    // 32 bytes above the first, which leaves the low 32 bits of the two addresses equal.
    const std::uintptr_t bases[] = {0x7e0000000000u, 0x6e0000000000u, 0x5e0000000000u};
    for (std::uintptr_t base : bases) {
      a_ = Map(base);
      b_ = a_ ? Map(base + (std::uintptr_t{1} << 32)) : nullptr;
      if (a_ && b_) return;
      // Gives back a first page whose partner could not be placed, so that the next attempt starts
      // with nothing mapped. If all attempts fail, both pointers stay null.
      Unmap();
    }
  }
  ~THighAddressPages() { Unmap(); }
  void* A() const { return a_; }
  void* B() const { return b_; }

 private:
  static void* Map(std::uintptr_t at) {
    // MAP_FIXED_NOREPLACE makes the call fail when the range is in use, where plain MAP_FIXED
    // would replace whatever is mapped there.
    void* p = mmap(reinterpret_cast<void*>(at), 65536, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // A kernel that does not know the flag takes the address as a mere hint and may map elsewhere.
    // Such a mapping is useless for this test and is released at once.
    if (p != reinterpret_cast<void*>(at)) {
      munmap(p, 65536);
      return nullptr;
    }
    return p;
  }
  void Unmap() {
    if (a_) munmap(a_, 65536);
    if (b_) munmap(b_, 65536);
    // Clearing the pointers allows repeated calls: the constructor may already have unmapped
    // before the destructor does.
    a_ = b_ = nullptr;
  }
  void* a_ = nullptr;
  void* b_ = nullptr;
};

TEST(KyObjectAddresses, ObjectsAndDisplaysCompareByTheirFullAddress) {
  THighAddressPages pages;
  if (!pages.A()) GTEST_SKIP() << "no address space for the test pages";
  // Confirms the premise: if the low halves differed, a comparison of truncated addresses would
  // pass the checks below as well.
  ASSERT_EQ(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pages.A())),
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pages.B())));
  // Placement new puts the objects into the mapped pages, so nothing deletes them. They must be
  // destroyed by hand before the pages are unmapped at the end of the test.
  auto* x = new (pages.A()) TTestGen();
  auto* y = new (pages.B()) TTestGen();
  EXPECT_TRUE(x->MeetsFilter(x, false));
  EXPECT_FALSE(x->MeetsFilter(y, false));
  EXPECT_FALSE(y->MeetsFilter(x, false));
  // Displays at such addresses are two entries, and removing one keeps the other.
  auto* d1 = new (static_cast<char*>(pages.A()) + 4096) TTestDisplay();
  auto* d2 = new (static_cast<char*>(pages.B()) + 4096) TTestDisplay();
  x->AddLinkedDisplay(d1);
  x->AddLinkedDisplay(d2);
  ASSERT_NE(x->LinkedDisplays(), nullptr);
  EXPECT_EQ(x->LinkedDisplays()->size(), 2u);
  x->RemoveLinkedDisplay(d1);
  ASSERT_EQ(x->LinkedDisplays()->size(), 1u);
  EXPECT_EQ(x->LinkedDisplays()->front(), d2);
  // The generators go first, while the displays still exist, because destruction tells the linked
  // displays. Only d2 is still linked and learns of it; d1 was removed and hears nothing.
  x->~TTestGen();
  y->~TTestGen();
  EXPECT_TRUE(d2->elementLost);
  EXPECT_FALSE(d1->elementLost);
  d1->~TTestDisplay();
  d2->~TTestDisplay();
}


// TestGen with two extra key fields after the primary ones: AreaNum, then BusName.
class TExtraKeyClass : public TTestGenClass {
 public:
  TExtraKeyClass() : TTestGenClass(TKyObjectClassSpec{"TExtraKeyGen", &TTestGen::ClassInfo(), {}, {}, {}}) {}
  // The order of this list sets the key numbers: the two primary keys come first, so AreaNum
  // becomes KEY3 and BusName KEY4.
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    TSGFieldList l;
    l.AddField(FtAreaNum, 0);
    l.AddField(FtBusName, 0);
    return l;
  }
};

class TExtraKeyGen : public TTestGen {
 public:
  static const TKyObjectClass& ClassInfo() {
    static const TExtraKeyClass cls;
    return cls;
  }
  // Key texts take their fields from the class returned here, so this override is what brings the
  // extra keys into an otherwise ordinary generator.
  const TKyObjectClass& Class() const override { return ClassInfo(); }
};

TEST(KyObjectKeys, ExtraKeyFieldsFollowThePrimaryOnes) {
  TExtraKeyGen g;
  g.busNum = 5;
  g.id = "1";
  g.area = 3;
  g.name = "North";
  EXPECT_EQ(g.GetIdentifierText(), "ExtraKeyGen '5' '1' '3' 'North'");
  EXPECT_EQ(g.GetIdentifierTextDroppingExtraKeys(0), "ExtraKeyGen '5' '1' '3' 'North'");
  // The argument is the number of extra keys to drop, counted from the end: 1 removes the name and
  // keeps the area. A number beyond the two available, or -1, drops both, but the primary keys
  // always remain in the text.
  EXPECT_EQ(g.GetIdentifierTextDroppingExtraKeys(1), "ExtraKeyGen '5' '1' '3'");
  EXPECT_EQ(g.GetIdentifierTextDroppingExtraKeys(5), "ExtraKeyGen '5' '1'");
  EXPECT_EQ(g.GetIdentifierTextDroppingExtraKeys(-1), "ExtraKeyGen '5' '1'");
  EXPECT_EQ(g.BuildTaggedKeyText(false),
            "<KEY1>5</KEY1><KEY2>1</KEY2><KEY3>3</KEY3><KEY4>North</KEY4>");
  EXPECT_EQ(KyTaggedKeyTextToIdentifier(g.GetTaggedKeyTextWithName()), g.GetIdentifierText());
  // The inherited primary keys and fields; mode 2 clears the extra keys too.
  EXPECT_EQ(g.Class().GetPrimaryKeyFields().size(), 2u);
  TSGFieldList l;
  for (std::uint16_t ft : {FtBusNum, FtAreaNum, FtGenMW, FtBusName}) l.AddField(ft, 0);
  TKyObject::MapFieldListToExtraFields(g.Class(), l, 2);
  std::vector<std::uint16_t> types;
  for (const auto& f : l) types.push_back(f.FieldType);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{0, 0, FtGenMW, 0}));
}

}  // namespace ky_object_test
}  // namespace ky::test

// Only the quote character in use is doubled: inside double quotes, the single quotes around x
// stay as they are.
TEST(KyObjectText, QuotesDoubleTheQuoteCharacterInside) {
  EXPECT_EQ(ky::KyQuoteText("O'Hara", '\''), "'O''Hara'");
  EXPECT_EQ(ky::KyQuoteText("say \"hi\" 'x'", '"'), "\"say \"\"hi\"\" 'x'\"");
  EXPECT_EQ(ky::KyQuoteText("", '"'), "\"\"");
  // Key values use single quotes: two quotes inside become four, and the enclosing pair makes six.
  EXPECT_EQ(ky::KyQuoteKeyValue("''"), "''''''");
}
