#include <gtest/gtest.h>

#include "KyDataObjectTestTypes.h"
#include "objects/BCKyObject.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyLabels.h"

namespace ky::test {
namespace bc_ky_object_test {

// A record type that copies test elements and names itself after them.
class TTestRemovedRecord : public TTestBCRecord {
 public:
  static const TBCKyDataObjectClass& ClassInfo() {
    static const TBCKyDataObjectClass cls(
        [] {
          TKyObjectClassSpec s;
          s.ClassName = "TBCTestElement";
          s.Parent = &TBCKyDataObject::StaticClass();
          return s;
        }(),
        &TestElementClass());
    return cls;
  }
  const TKyObjectClass& Class() const override { return ClassInfo(); }
};

TEST(BCKyObjectTest, CopyKeepsOnlyThePrimaryLabelAndTheLastCopy) {
  TTestDataModel model;
  TTestElement element("E1", &model);
  model.LabelManager()->SetLabels(&element, "Beta,*** Alpha", false);
  element.SetMemo("a\r\nb");
  element.SetCustomReal(1, 2.5);
  element.SetCustomText(0, "first");

  TTestBCRecord record;
  record.CopyUserData(element, model.LabelManager());
  EXPECT_EQ(record.SGGetField(867, 0, 0, 0), "Alpha");
  EXPECT_EQ(record.SGGetField(1115, 0, 0, 0), "a<>b");
  EXPECT_EQ(record.SGGetField(351, 1, 0, 2), "2.50");
  EXPECT_EQ(record.SGGetField(351, 0, 0, 2), "");

  element.SetCustomText(0, "second");
  element.ClearCustomReal(1);
  element.SetCustomInteger(0, 4);
  record.CopyUserData(element, model.LabelManager());
  EXPECT_EQ(record.SGGetField(1176, 0, 0, 0), "second");
  EXPECT_EQ(record.SGGetField(2488, 0, 0, 0), "4");
  bool valid = true;
  record.SGGetValue(351, 1, 0, valid);
  EXPECT_FALSE(valid);

  // An element without custom values leaves none; without a label manager no label.
  TTestElement bare;
  record.CopyUserData(bare, nullptr);
  EXPECT_EQ(record.CustomFields(), nullptr);
  EXPECT_EQ(record.GetLabelText(), "");
}

TEST(BCKyObjectTest, NamesAndKeysComeFromTheElementType) {
  const TBCKyObjectClass& removed = TTestRemovedRecord::ClassInfo();
  EXPECT_EQ(removed.objectName(), "Removed" + TestElementClass().objectName());
  EXPECT_EQ(removed.objectNamePretty(), u"Removed " + TestElementClass().objectNamePretty());
  EXPECT_EQ(removed.objectPathPretty(), u"Difference Flows");
  // The roots have no element type and keep their own names.
  EXPECT_EQ(TBCKyDataObject::StaticClass().objectName(), "BCKyDataObject");
}

TEST(BCKyObjectTest, FieldsOffered) {
  const TBCKyObjectClass& cls = TBCKyDataObject::StaticClass();
  int highest = -1;
  EXPECT_EQ(cls.SGGetFieldAvail(233, 0, highest, nullptr), u"Link Status");
  EXPECT_EQ(cls.SGGetColHeader(233, 0, nullptr), u"Link Status");
  EXPECT_EQ(cls.SGGetFieldAvail(867, 0, highest, nullptr), u"Label");
  EXPECT_EQ(cls.sgGetFieldDescription(867, 0),
            u"Label (only the primary label is stored with the base case)");
  EXPECT_EQ(cls.SGGetFieldAvail(1115, 0, highest, nullptr), u"Memo");
  EXPECT_FALSE(cls.SGGetFieldAvail(351, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, KyDefaultCustomFieldCount - 1);
  // Nothing else, not even the Selected flag.
  EXPECT_TRUE(cls.SGGetFieldAvail(505, 0, highest, nullptr).empty());
  EXPECT_TRUE(cls.SGGetFieldAvail(865, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, 0);

  TTestBCRecord record;
  EXPECT_EQ(record.SGGetField(233, 0, 0, 0), "valid");
  record.SetLinkStatus(1);
  EXPECT_EQ(record.SGGetField(233, 0, 0, 0), "No Element");
}

}  // namespace bc_ky_object_test
}  // namespace ky::test
