#include "objects/FieldChooserTree.h"

#include <gtest/gtest.h>

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectTestTypes.h"

namespace ky {
namespace field_chooser_tree_test {

using namespace ky::test;

// The test generator type with category captions: "Power\MW", "Power\Limits\Max MW", a
// caption holding a doubled backslash, and Area as an extra key field.
class TCategoryClass : public TTestGenClass {
 public:
  TCategoryClass(std::string name, bool withSecondaryKeys)
      : TTestGenClass(TKyObjectClassSpec{std::move(name), &TTestGen::ClassInfo(), {}, {}, {}}),
        withSecondary_(withSecondaryKeys) {}
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highest,
                                 const IKyObjectDataModel* model) const override {
    highest = 0;
    switch (fieldType) {
      case FtGenMW:
        return u"Power\\MW";
      case FtGenMWMax:
        return u"Power\\Limits\\Max MW";
      case FtBusName:
        return u"Name\\\\Label";
      case FtAreaNum:
        return u"Area";
      case FtCustomSingle:
        return {};
      default:
        return TTestGenClass::SGGetFieldAvail(fieldType, location, highest, model);
    }
  }
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override {
    return withSecondary_ ? TTestGenClass::GetSecondaryKeyFields() : std::vector<TKyFieldAddress>{};
  }
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    TSGFieldList list;
    list.AddField(FtAreaNum, 0);
    return list;
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int) const override {
    return fieldType == FtGenMW ? u"  The generator's present output.  " : u"";
  }

 private:
  bool withSecondary_;
};

std::vector<std::u16string> Names(const TTreeNodeDataObjectList& list) {
  std::vector<std::u16string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetItem(i)->Text());
  return names;
}

TSGFieldNodeObject* Child(const TTreeNodeDataObjectList& list, std::u16string_view name) {
  return static_cast<TSGFieldNodeObject*>(list.FindByText(name));
}

class FieldChooserTreeTest : public ::testing::Test {
 protected:
  TCaptionsLoaded captions;
  TCategoryClass cls{"TCategoryGen", true};
};

// Plain fields first, then the category groups, then the key groups; a doubled backslash
// does not split; in a key group a caption holding "\" stays one node.
TEST_F(FieldChooserTreeTest, CategoriesAndKeyGroups) {
  TSGFieldNodeObjectList list;
  BuildFieldTree(list, cls, KyAllFieldKinds, nullptr);
  const std::vector<std::u16string> top = Names(list);
  ASSERT_GE(top.size(), 5U);
  EXPECT_EQ(top[top.size() - 4], u"Power");
  EXPECT_EQ((std::vector<std::u16string>(top.end() - 3, top.end())),
            (std::vector<std::u16string>{u"Key Fields", u"Required Fields", u"Secondary Key Fields"}));
  TSGFieldNodeObject* name = Child(list, u"Name\\Label");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->FieldType, FtBusName);
  EXPECT_EQ(name->SortOrder(), -1000);  // it holds a backslash, yet stands alone

  TSGFieldNodeObject* power = Child(list, u"Power");
  EXPECT_EQ(Names(*power->Children()), (std::vector<std::u16string>{u"Limits", u"MW"}));
  EXPECT_TRUE(power->HasRequiredBelow);  // MW is required
  EXPECT_EQ(Child(*Child(*power->Children(), u"Limits")->Children(), u"Max MW")->FieldType, FtGenMWMax);

  // The extra key (Area) joins both key groups; the secondary group holds the name caption
  // as one node.
  TSGFieldNodeObject* keys = Child(list, u"Key Fields");
  EXPECT_EQ(keys->PrimaryKeyIndex, 1);
  EXPECT_EQ(keys->Children()->Count(), 3);
  EXPECT_NE(Child(*keys->Children(), u"Area"), nullptr);
  TSGFieldNodeObject* secondary = Child(list, u"Secondary Key Fields");
  EXPECT_NE(Child(*secondary->Children(), u"Name\\Label"), nullptr);
  EXPECT_NE(Child(*secondary->Children(), u"Area"), nullptr);
  EXPECT_EQ(Child(*Child(list, u"Required Fields")->Children(), u"Power\\MW")->RequiredIndex, 0);

  // Without secondary keys there is no secondary group and the extra key joins the primary
  // group only.
  TCategoryClass plain("TPlainGen", false);
  TSGFieldNodeObjectList plainList;
  BuildFieldTree(plainList, plain, KyAllFieldKinds, nullptr);
  EXPECT_EQ(Child(plainList, u"Secondary Key Fields"), nullptr);
  EXPECT_EQ(Child(plainList, u"Key Fields")->Children()->Count(), 3);

  // Only the real fields.
  TSGFieldNodeObjectList reals;
  BuildFieldTree(reals, cls, 1 << KyFieldKindReal, nullptr);
  EXPECT_EQ(Child(reals, u"Name\\Label"), nullptr);
  EXPECT_NE(Child(reals, u"Power"), nullptr);
}

// Search by caption and, with variable names shown, by variable name; wrapping after the
// selected node.
TEST_F(FieldChooserTreeTest, SearchByCaptionAndVariableName) {
  TSGFieldNodeObjectList list;
  BuildFieldTree(list, cls, KyAllFieldKinds, nullptr);
  std::vector<TTreeNodeDataObject*> flat;
  list.Flatten(flat);
  auto textAt = [&flat](int i) { return flat[static_cast<std::size_t>(i)]->Text(); };
  const int maxMW = FindFieldNode(flat, -1, u"max", false);
  ASSERT_GE(maxMW, 0);
  EXPECT_EQ(textAt(maxMW), u"Max MW");
  const int mw = FindFieldNode(flat, -1, u"mw", false);
  EXPECT_EQ(textAt(mw), u"MW");
  EXPECT_EQ(FindFieldNode(flat, mw, u"mw", false), mw);  // the only match: found last
  const int power = FindFieldNode(flat, -1, u"power*", false);
  EXPECT_EQ(textAt(power), u"Power");
  EXPECT_EQ(textAt(FindFieldNode(flat, power, u"power*", false)), u"Power\\MW");  // required group
  EXPECT_EQ(FindFieldNode(flat, -1, u"GenMWMax", false), -1);
  EXPECT_EQ(FindFieldNode(flat, -1, u"*|GenMWMax", true), maxMW);
  EXPECT_EQ(FindFieldNode(flat, -1, u"  ", true), -1);
}

// Marks of used fields, the fields of a group once each, colours and hints.
TEST_F(FieldChooserTreeTest, MarksGroupFieldsColoursAndHints) {
  TSGFieldNodeObjectList list;
  BuildFieldTree(list, cls, KyAllFieldKinds, nullptr);
  TSGFieldList used;
  used.AddField(FtGenMW, 0);
  MarkFieldNodes(list, &used, 0, 0, false);
  TSGFieldNodeObject* power = Child(list, u"Power");
  EXPECT_FALSE(Child(*power->Children(), u"MW")->HasObjects());
  EXPECT_TRUE(power->HasObjects());
  TSGFieldList fields;
  CollectGroupFields(*power, fields, true);
  ASSERT_EQ(fields.Count(), 1);  // MW is used: only Max MW
  EXPECT_EQ(fields.GetField(0)->FieldType, FtGenMWMax);
  MarkFieldNodes(list, nullptr, FtGenMW, 0, true);
  CollectGroupFields(*power, fields, false);
  EXPECT_EQ(fields.Count(), 2);  // MW joins, Max MW stays once

  const TKyColor window = 0xFFFFFF;
  const TKyColor highlight = 0x800000;
  const TKyKeyFieldColors& c = KeyFieldColors();
  EXPECT_EQ(c.Key, 0x99FFFFu);        // yellow lightened by 0.6
  EXPECT_EQ(c.Required, 0xBFFFBFu);   // lime lightened by 0.75
  TSGFieldNodeObject* keys = Child(list, u"Key Fields");
  EXPECT_EQ(FieldNodeBackground(*keys, false, highlight, window), c.Key);
  EXPECT_EQ(FieldNodeBackground(*Child(*power->Children(), u"MW"), true, highlight, window),
            c.SelectedRequired);
  // A group holding a required field: the colour blended into the background, per channel
  // toward zero: 255 + (191 - 255) * 75 / 256 = 237, 255 + (255 - 255) * 75 / 256 = 255.
  EXPECT_EQ(FieldNodeBackground(*power, false, highlight, window), 0xEDFFEDu);
  // Lightening keeps hue and saturation: a dark colour lightens by its HSL lightness, not
  // channel by channel; a negative fraction darkens.
  struct Row {
    TKyColor color;
    double fraction;
    TKyColor lightened;
  };
  for (const Row& row : {Row{0x008000, 0.75, 0xA0FFA0}, Row{0x808080, 0.25, 0xA0A0A0}, Row{0x00FFFF, 2.0, 0xFFFFFF},
                         Row{0xFFFFFF, -0.25, 0xBFBFBF}, Row{0x123456, -1.0, 0x000000}})
    EXPECT_EQ(LightenColor(row.color, row.fraction), row.lightened) << std::hex << row.color << " " << row.fraction;
  std::vector<TTreeNodeDataObject*> flat;
  list.Flatten(flat);
  for (TTreeNodeDataObject* node : flat) {
    auto* field = static_cast<TSGFieldNodeObject*>(node);
    if (field->FieldType == FtGenAGCAble) {  // neither key nor required
      EXPECT_EQ(FieldNodeBackground(*field, true, highlight, window), highlight);
    }
  }
  EXPECT_TRUE(IsKeyGroup(keys));
  EXPECT_FALSE(IsKeyGroup(power));

  EXPECT_EQ(FieldNodeHintText(cls, *Child(*power->Children(), u"MW")),
            u"The generator's present output.");
  EXPECT_EQ(FieldNodeHintText(cls, *power), u"");
  EXPECT_EQ(Child(*power->Children(), u"MW")->GetImageIndex(), 1);
  EXPECT_EQ(Child(list, u"Name\\Label")->GetImageIndex(), 3);
  EXPECT_EQ(power->GetImageIndex(), 0);
}

}  // namespace field_chooser_tree_test
}  // namespace ky
