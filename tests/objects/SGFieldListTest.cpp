/*
 * Exercises field lists from their basic operations up to the texts, captions and variables built
 * on them. Variable names and values are parsed into lists, the lists are applied to objects or
 * written out again as delimited lines, and captions are turned back into field addresses. Most
 * tests work on TTestGen, while small local classes add duplicate captions, a restricted field and
 * failing calls. Two process-wide flags, for restricted fields and for unknown-value messages, are
 * switched off during certain calls and must be on again afterwards, even after an exception.
 */
#include "objects/SGFieldList.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/KyVector.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectTestTypes.h"
#include "objects/Variable.h"

namespace ky::test {
namespace sg_field_list_test {

const TKyObjectClass& Gen() { return TTestGen::ClassInfo(); }

// Two fields with the same caption ("MW"): LoadMW (71) and GenMW (93).
class TDup : public TKyObject {
 public:
  static const TKyObjectClass& ClassInfo() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec s{"TDup", &TKyObject::StaticClass(), {}, {}, {}};
      // The fields are added as 93 and then 71 on purpose. The caption tests find 71 as the first
      // match and 93 as the last, so field numbers decide the order and not the order of adding.
      s.Fields.push_back(KyRealField(93, &TDup::a));
      s.Fields.push_back(KyRealField(71, &TDup::b));
      return s;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  double a = 0;
  double b = 0;
};

TEST(SGFieldList, AddInsertFindRemove) {
  TSGFieldList l;
  // An entry added without a format has width -1000, whereas AddFieldWithFormat keeps the numbers
  // it is given.
  EXPECT_EQ(l.AddField(1, 0)->Width, -1000);
  l.AddFieldWithFormat(2, 0, 8, -3);
  l.AddField(1, 1);
  l.AddField(1, 0);
  l.InsertField(99, 5, 0);  // past the end: appended
  l.InsertField(0, 6, 0);
  // The list is now, as type and location: (6,0), (1,0), (2,0), (1,1), (1,0), (5,0). Duplicates
  // are allowed, and searches answer the first match.
  ASSERT_EQ(l.Count(), 6);
  EXPECT_EQ(l.GetField(0)->FieldType, 6);
  EXPECT_EQ(l.GetField(5)->FieldType, 5);
  // An index outside the list, at either end, answers null, so callers have to check.
  EXPECT_EQ(l.GetField(6), nullptr);
  EXPECT_EQ(l.GetField(-1), nullptr);
  EXPECT_EQ(l.GetField(2)->Decimals, -3);
  EXPECT_EQ(l.IndexOfField(1, 1), 3);
  EXPECT_EQ(l.IndexOfField(1, 7), -1);
  EXPECT_EQ(l.IndexOfFieldType(1), 1);
  l.RemoveField(1, 0);  // both entries
  EXPECT_EQ(l.Count(), 4);
  // Left are (6,0), (2,0), (1,1) and (5,0): RemoveField compares the location too, so (1,1)
  // stayed. RemoveFieldType below ignores the location and takes it out.
  EXPECT_EQ(l.IndexOfFieldType(1), 2);
  l.RemoveFieldType(1);
  EXPECT_EQ(l.IndexOfFieldType(1), -1);
  EXPECT_EQ(l.Count(), 3);
}

TEST(SGFieldListTexts, ParseDelimitedValues) {
  struct Case {
    std::string text;
    // No value at all means that the text held no items, which differs from a list with one empty
    // item.
    std::optional<std::vector<std::string>> items;
  };
  // In the first case the empty item between the commas is dropped and everything from the two
  // slashes on is ignored. In the second the comma inside quotes does not split, and a doubled
  // quote stands for one.
  const Case cases[] = {
      {"a,,c // d,e", std::vector<std::string>{"a", "c"}},
      {" \"x, \"\"y\"\"\" , b", std::vector<std::string>{"x, \"y\"", "b"}},
      {"\"\",\"", std::vector<std::string>{"", "\""}},  // empty after unquoting: kept
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto items = KyParseDelimitedValues(Gen(), c.text, ',');
    EXPECT_EQ(items, c.items) << c.text;
  }
}

TEST(SGFieldListTexts, HeaderOfVariableNamesWithPlaceholders) {
  std::optional<TSGFieldList> list;
  std::vector<std::string> errors;
  // An unknown name still takes a place as an all-zero entry, so that later columns stay lined up
  // with their values. The empty item between the commas takes no place and reports no error,
  // hence four entries.
  KyFieldListFromVariableNames(Gen(), "BusNum, Nonsense ,,GenMW:0:8:2,Label", ',', list, &errors);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->Count(), 4);
  // A name without a format gets width and decimals -1 here, not the -1000 of AddField.
  const TSGFieldTypeBusLoc expected[] = {{1, 0, -1, -1}, {0, 0, 0, 0}, {93, 0, 8, 2}, {0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const TSGFieldTypeBusLoc* f = list->GetField(i);
    EXPECT_EQ(f->FieldType, expected[i].FieldType) << i;
    EXPECT_EQ(f->Location, expected[i].Location) << i;
    EXPECT_EQ(f->Width, expected[i].Width) << i;
    EXPECT_EQ(f->Decimals, expected[i].Decimals) << i;
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Variable name 'Nonsense' is not defined for TestGen objects.",
                        "Variable name 'Label' is not defined for TestGen objects."}));
  // Without an error list the placeholders still keep the positions.
  std::optional<TSGFieldList> quiet;
  KyFieldListFromVariableNames(Gen(), "Nonsense;BusName", ';', quiet, nullptr);
  ASSERT_EQ(quiet->Count(), 2);
  EXPECT_EQ(quiet->GetField(1)->FieldType, 2);
}

TEST(SGFieldListTexts, FieldListFromTextAndSetFieldsFromText) {
  TSGFieldList list;
  std::vector<std::string> values;
  KyFieldListFromText(Gen(), list, values, "BusName, Foo, GenMW:0:8:2, AreaNum",
                      "\"South, upper\", 1, 3.5", ',');
  // Unlike the header above, this drops what it cannot pair: Foo goes together with its value 1,
  // and AreaNum has no value left. The format 8:2 is dropped as well, so GenMW has the width
  // -1000.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetField(1)->FieldType, 93);
  EXPECT_EQ(list.GetField(1)->Width, -1000);
  EXPECT_EQ(values, (std::vector<std::string>{"South, upper", "3.5"}));

  auto g = MakeGen();
  // Unknown names do not stop the rest: South and 3.5 are still stored, and the names are gathered
  // into one message at the end.
  EXPECT_EQ(KySetFieldsFromText(*g, "BusName,Foo,GenMW,Bar", "South,1,3.5,2", ','),
            "The following unknown variable names were found: Foo, Bar");
  EXPECT_EQ(g->name, "South");
  EXPECT_DOUBLE_EQ(g->mw, 3.5);
  EXPECT_TRUE(TKyObject::EnableUnknownValueMessages());
  // A blank value text changes nothing and is not reported as an error.
  EXPECT_EQ(KySetFieldsFromText(*g, "GenMW", "  ", ','), "");
  EXPECT_DOUBLE_EQ(g->mw, 3.5);
}

TEST(SGFieldListTexts, ObjectFieldsToList) {
  auto g = MakeGen();
  g->password = "pw";
  TSGFieldList list;
  std::vector<std::string> values;
  KyAddObjectFieldsToList(*g, list, values);
  // Twelve entries: the eight plain fields of TTestGen, the custom field at locations 0, 1 and 2,
  // and the inherited Selected field.
  ASSERT_EQ(list.Count(), 12);
  ASSERT_EQ(values.size(), 12u);
  // Numbers are written with twelve decimals, so a value is not rounded to its display format.
  EXPECT_EQ(values[list.IndexOfField(93, 0)], "12.500000000000");
  EXPECT_EQ(values[list.IndexOfField(1, 0)], "5");
  EXPECT_EQ(values[list.IndexOfField(91, 0)], "1");
  // A secret field gives asterisks in place of its text, so the password does not reach the list.
  EXPECT_EQ(values[list.IndexOfField(1720, 0)], "********");
}

TEST(SGFieldListTexts, WrapVariableNames) {
  TSGFieldList list;
  for (std::uint16_t ft : {1, 91, 93, 2, 33}) list.AddField(ft, 0);
  list.AddField(351, 2);
  const std::vector<std::string> leading = {"A"};
  struct Case {
    int maxWidth;
    const std::vector<std::string>* leading;
    std::vector<std::string> lines;
  };
  // The separator at a line's end is not counted: "A,BusNum,GenID,GenMW" has exactly 20 characters
  // and its comma is the 21st. Width -1 means no wrapping. Width 0 puts each name on its own line,
  // since a line takes at least one name. Later lines are indented by 2.
  const Case cases[] = {
      {20, &leading, {"A,BusNum,GenID,GenMW,", "  BusName,AreaNum,", "  CustomSingle:2"}},
      {-1, &leading, {"A,BusNum,GenID,GenMW,BusName,AreaNum,CustomSingle:2"}},
      {-1, nullptr, {"BusNum,GenID,GenMW,BusName,AreaNum,CustomSingle:2"}},
      {0, nullptr, {"BusNum,", "  GenID,", "  GenMW,", "  BusName,", "  AreaNum,", "  CustomSingle:2"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KyWrapFieldVariableNames(Gen(), list, ',', c.maxWidth, 2, c.leading), c.lines)
        << c.maxWidth;
  // With no fields the leading item stands alone, without a separator after it.
  EXPECT_EQ(KyWrapFieldVariableNames(Gen(), TSGFieldList(), ',', 20, 2, &leading),
            std::vector<std::string>{"A"});
}

TEST(SGFieldListTexts, JoinAndQuoteFieldValues) {
  auto g = MakeGen();
  struct Case {
    const char* what;
    std::vector<TSGFieldTypeBusLoc> fields;
    std::vector<std::string> leading;
    std::string name;
    bool pad;
    bool trim;
    std::string line;
  };
  // Decimals of -3 mean up to three with trailing zeros dropped, so 12.5 stays "12.5", and padding
  // fills it with blanks on the right to width 8. Text is quoted in any case, but in trim mode
  // only where needed, as for a comma. A zero field type writes an empty quoted item to hold its
  // column.
  const Case cases[] = {
      {"zeros dropped", {{93, 0, 8, -3}}, {}, "N", false, false, "12.5"},
      {"zeros dropped, padded", {{93, 0, 8, -3}}, {}, "N", true, false, "12.5    "},
      {"format kept", {{93, 0, 8, 3}}, {}, "N", false, false, "  12.500"},
      {"defaults", {{93, 0}}, {}, "N", false, false, "12.50"},
      {"integer, zeros dropped", {{1, 0, 4, -1}}, {}, "N", false, false, "5"},
      {"text always quoted", {{2, 0, 0, 0}}, {}, "North", false, false, "\"North\""},
      {"text in trim mode", {{2, 0, 0, 0}}, {}, "North", false, true, "North"},
      {"comma quoted", {{2, 0, 0, 0}}, {}, "a,b", false, true, "\"a,b\""},
      {"quotes doubled", {{2, 0, 0, 0}}, {}, "say \"hi\"", false, false, "\"say \"\"hi\"\"\""},
      {"empty text", {{2, 0, 0, 0}}, {}, "", false, false, "\"\""},
      {"empty text, trim", {{2, 0, 0, 0}}, {}, "", false, true, ""},
      {"leading items", {{1, 0, 0, 0}}, {"Gen", "x,y", " "}, "N", false, false, "Gen,\"x,y\",\" \",5"},
      {"leading items, trim", {{1, 0, 0, 0}}, {" Gen ", " "}, "N", false, true, "Gen,,5"},
      {"placeholder", {{0, 0, 0, 0}, {1, 0, 0, 0}}, {}, "N", false, false, "\"\",5"},
      {"secret", {{1720, 0, 0, 0}}, {}, "N", false, true, "********"},
  };
  g->password = "pw";
  for (const Case& c : cases) {
    g->name = c.name;
    TSGFieldList list;
    for (const auto& f : c.fields) list.AddFieldWithFormat(f.FieldType, f.Location, f.Width, f.Decimals);
    // The 0 and 2 are the format for entries that have none of their own, which is why 12.5 comes
    // out as "12.50" in the "defaults" case.
    EXPECT_EQ(KyJoinFieldValues(*g, list, ',', 0, 2, c.leading.empty() ? nullptr : &c.leading,
                                c.pad, c.trim),
              c.line)
        << c.what;
  }
}

TEST(SGFieldListCaptions, CaptionListsAndComboTexts) {
  TKyFieldCaptionList list;
  // The mask has one bit for each field kind, so only the two integer fields are listed. The
  // argument true attaches a field address to each entry; the call with false below leaves it
  // empty.
  KyFillFieldCaptionList(Gen(), list, 1u << KyFieldKindInteger, true, nullptr);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Caption, u"Number");
  EXPECT_EQ(list[1].Caption, u"Area Number");
  ASSERT_TRUE(list[1].Field.has_value());
  EXPECT_EQ(list[1].Field->FieldType, 33);
  TKyFieldCaptionList noObjects;
  KyFillFieldCaptionList(Gen(), noObjects, KyAllFieldKinds, false, nullptr);
  EXPECT_EQ(noObjects.size(), 12u);
  EXPECT_FALSE(noObjects[0].Field.has_value());

  const TKyObjectClass& dup = TDup::ClassInfo();
  // With false a caption that occurs twice is shown once; with true both are kept. "Selected?"
  // comes from the parent class, as TDup defines only the two MW fields.
  EXPECT_EQ(KyFillFieldComboBox(dup, false, nullptr), (std::vector<std::u16string>{u"MW", u"Selected?"}));
  EXPECT_EQ(KyFillFieldComboBox(dup, true, nullptr),
            (std::vector<std::u16string>{u"MW", u"MW", u"Selected?"}));
  EXPECT_EQ(KyFillFieldComboBoxSorted(Gen(), false, nullptr, KyAllFieldKinds).front(), u"AGC Able");

  // The last match wins by caption; the first one by combo text.
  EXPECT_EQ(KyFieldTypeFromCaption(dup, u" mw ", nullptr), (TKyFieldAddress{93, 0}));
  // A blank caption gives the address {0, 0}, whereas the combo functions below answer -999 when
  // nothing is found.
  EXPECT_EQ(KyFieldTypeFromCaption(dup, u"  ", nullptr), (TKyFieldAddress{0, 0}));
  EXPECT_EQ(KyFieldTypeFromCaption(Gen(), u"cust float:2", nullptr), (TKyFieldAddress{351, 2}));
  EXPECT_EQ(KyFieldTypeOfComboText(dup, u"MW", nullptr), 71);
  // Combo texts have to match exactly, while the caption search above ignores case and surrounding
  // blanks.
  EXPECT_EQ(KyFieldTypeOfComboText(dup, u"mw", nullptr), -999);
  EXPECT_EQ(KyFieldTypeOfComboText(dup, u"", nullptr), -999);
  EXPECT_EQ(KyLocationOfComboText(Gen(), u"Cust Float:1", nullptr), 1);
  EXPECT_EQ(KyLocationOfComboText(Gen(), u"", nullptr), -999);
}

// A class whose field description fails part way, and records the restricted-fields flag.
class TThrowingClass : public TKyObjectClass {
 public:
  TThrowingClass() : TKyObjectClass(TKyObjectClassSpec{"TThrowing", &TKyObject::StaticClass(), {}, {}, {}}) {}
  std::u16string SGGetFieldAvail(std::uint16_t ft, int loc, int& highest,
                                 const IKyObjectDataModel* model) const override {
    // Relies on field type 1 being asked before 200, where the exception ends the walk.
    if (ft == 1) sawRestricted = KyOfferRestrictedFields();
    if (ft == 200) throw std::runtime_error("broken");
    return TKyObjectClass::SGGetFieldAvail(ft, loc, highest, model);
  }
  // Mutable because SGGetFieldAvail is const. It starts as true, so only a query made while the
  // flag is off can turn it to false.
  mutable bool sawRestricted = true;
};

// A type with one restricted field (GenMW) next to an ordinary one (BusNum).
class TRestricted : public TKyObject {
 public:
  static const TKyObjectClass& ClassInfo() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec s{"TRestricted", &TKyObject::StaticClass(), {}, {}, {}};
      s.Fields.push_back(KyRealField(93, &TRestricted::mw));
      // Marks the entry just added, so this line must directly follow the push of GenMW.
      s.Fields.back().Restricted = true;
      s.Fields.push_back(KyIntegerField(1, &TRestricted::num));
      s.Fields.push_back(KyIntegerField(33, &TRestricted::small));
      return s;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  double mw = 0;
  int num = 0;
  // One byte wide on purpose, so that integers outside 0 to 255 do not fit.
  std::uint8_t small = 7;
};

TEST(SGFieldListFlags, RestrictedFieldsAreLeftOutOfCaptionLists) {
  TKyFieldCaptionList list;
  KyFillFieldCaptionList(TRestricted::ClassInfo(), list, KyAllFieldKinds, false, nullptr);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Caption, u"Number");
  EXPECT_EQ(list[1].Caption, u"Area Number");
  EXPECT_TRUE(KyOfferRestrictedFields());
  TSGFieldList fields;
  AddAllAvailableFields(TRestricted::ClassInfo(), fields);
  // The restricted field is missing only from the caption list; AddAllAvailableFields still
  // includes it.
  EXPECT_NE(fields.IndexOfField(93, 0), -1);
}

TEST(SGFieldListValues, IntegerOutsideTheMemberRangeKeepsTheValue) {
  TRestricted r;
  // The cases share one object and their order matters: 255 is stored first, then 300 and -1 must
  // leave it in place, and 0 shows that a fitting value still gets through. PutData answers true
  // even for the values it does not store.
  const std::pair<std::string, int> cases[] = {{"255", 255}, {"300", 255}, {"-1", 255}, {"0", 0}};
  for (const auto& [text, after] : cases) {
    EXPECT_TRUE(r.PutData(33, text));
    EXPECT_EQ(r.small, after) << text;
  }
  EXPECT_TRUE(r.PutData(1, "-5"));
  EXPECT_EQ(r.num, -5);
}

TEST(SGFieldListFlags, FlagsAreRestoredWhenTheGuardedCallFails) {
  TThrowingClass cls;
  TKyFieldCaptionList list;
  EXPECT_THROW(KyFillFieldCaptionList(cls, list, KyAllFieldKinds, false, nullptr), std::runtime_error);
  // False proves that the flag was really off during the failed call, so the check after it tests
  // a restored flag and not one that was never touched.
  EXPECT_FALSE(cls.sawRestricted);
  EXPECT_TRUE(KyOfferRestrictedFields());

  auto g = MakeGen();
  class TThrowingGen : public TTestGen {
   protected:
    // Stands in for a failing store operation and checks on the way that unknown-value messages
    // are switched off while fields are being set.
    bool PutDataText(std::uint16_t, const std::string&, const std::string&, int) override {
      EXPECT_FALSE(TKyObject::EnableUnknownValueMessages());
      throw std::runtime_error("broken");
    }
  } bad;
  EXPECT_THROW(KySetFieldsFromText(bad, "GenMW", "1", ','), std::runtime_error);
  EXPECT_TRUE(TKyObject::EnableUnknownValueMessages());
}

TEST(SGFieldListVariables, FieldValuesAndDescriptions) {
  // Declared before the generator so that it is destroyed after it, since the generator points to
  // this model.
  TTestModel model;
  model.expressions["MyExpr"] = "E";
  auto g = MakeGen();
  g->model = &model;
  const TVariable mw(93, 0), name(2, 0), label(867, 0);
  // The name selects the model expression, and the field number decides the kind of result: 93
  // gives a number and 2 a text.
  const TVariableObject expr(nullptr, 93, 0, u"MyExpr"), exprText(nullptr, 2, 0, u"MyExpr");
  TKyDVector numbers;
  std::vector<std::string> texts;
  // The null entry is skipped but keeps its position. Numbers count from 1 and texts from 0, so
  // expr, the fourth entry, is numbers.Get(4), and exprText, the fifth, is texts[4].
  EXPECT_TRUE(GetFieldValues(*g, {&mw, &name, nullptr, &expr, &exprText}, numbers, texts));
  EXPECT_DOUBLE_EQ(numbers.Get(1), 12.5);
  EXPECT_DOUBLE_EQ(numbers.Get(4), 4.5);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[1], "North     ");
  EXPECT_EQ(texts[4], "E/10/16");
  // An invalid numeric value makes the answer False; text kinds are always valid.
  const TVariableObject unknown(nullptr, 93, 0, u"Nope");
  EXPECT_FALSE(GetFieldValues(*g, {&unknown}, numbers, texts));
  EXPECT_TRUE(GetFieldValues(*g, {&label}, numbers, texts));

  EXPECT_EQ(TVariableObject(nullptr, 93, 0, u"  X ").Describe(), u"X");
  EXPECT_EQ(TVariableObject(nullptr, 93, 0, u"  ").Describe(), u"ERROR: in Object");
  // With an object and no expression name, the text is built from the type, its primary key values
  // and the field caption.
  EXPECT_EQ(TVariableObject(g.get(), 93, 0, u"").Describe(),
            u"TestGen <KEY1>5</KEY1><KEY2>1</KEY2> : MW");
}

}  // namespace sg_field_list_test
}  // namespace ky::test
