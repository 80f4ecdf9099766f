/*
 * Checks the general data list, the document list and the criteria base class through their public
 * calls. The list fixture sorts its objects by address and adds records in descending order, so
 * the same look-ups can be checked by scan and, after Sort, by position. The document tests each
 * build their own list and follow how a path or kind selects an entry and what the in/out position
 * holds afterwards.
 */
#include "objects/KyGeneralDataList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "objects/Criteria.h"
#include "objects/KyDocumentList.h"
#include "objects/TypedTestObjects.h"

namespace ky {
namespace ky_general_data_list_test {

using test::TTypedObject;

class GeneralDataListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i)
      objects.push_back(std::make_unique<TTypedObject>(test::TypedBusClass(), std::to_string(i)));
    // Items for objects 1..3 (object 0 has the lowest address after sorting, 4 the highest).
    std::sort(objects.begin(), objects.end());
    // Added from the highest address down, so positions 0, 1, 2 hold objects 3, 2, 1 until Sort
    // reverses them.
    for (int i = 3; i >= 1; --i) {
      records.push_back(std::make_unique<TKyGeneralDataListObject>(objects[static_cast<std::size_t>(i)].get()));
      list.Add(records.back().get());
    }
  }
  // Members are destroyed in reverse order: the list goes first, then the records it points to,
  // then the objects those refer to.
  std::vector<std::unique_ptr<TTypedObject>> objects;
  std::vector<std::unique_ptr<TKyGeneralDataListObject>> records;
  TKyGeneralDataList list;
};

TEST_F(GeneralDataListTest, FindByObjectSortedAndUnsorted) {
  int index = -1;
  list.SetSorted(false);
  EXPECT_EQ(list.FindByObject(objects[1].get(), index), list.GetItem(2));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.FindByObject(objects[0].get(), index), nullptr);
  EXPECT_EQ(index, 3);  // the count

  list.Sort();
  ASSERT_TRUE(list.Sorted());
  // On a miss in the sorted list, index is where the object would be inserted: 0 for object 0, 3
  // for object 4.
  struct Row {
    int object;
    bool found;
    int index;
  };
  for (const Row& r : {Row{0, false, 0}, Row{1, true, 0}, Row{2, true, 1}, Row{3, true, 2},
                       Row{4, false, 3}}) {
    SCOPED_TRACE(r.object);
    const TKyGeneralDataListObject* item =
        list.FindByObject(objects[static_cast<std::size_t>(r.object)].get(), index);
    EXPECT_EQ(item != nullptr, r.found);
    if (item) {
      EXPECT_EQ(item->GetDataObject(), objects[static_cast<std::size_t>(r.object)].get());
    }
    EXPECT_EQ(index, r.index);
  }
  // The last row left index at 3, so the 0 shows that a null search writes it too.
  EXPECT_EQ(list.FindByObject(nullptr, index), nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(list.GetItem(3), nullptr);
}

TEST_F(GeneralDataListTest, RecordsDescribeTheirObject) {
  EXPECT_EQ(list.GetItem(0)->GetDescription(1, true), objects[3]->GetDescription(1, true));
  // Sorting by address shuffles the names, so only the length of the one-digit text is known.
  EXPECT_EQ(list.GetItem(0)->GetDescription(1, false).size(), 1u);
  TKyGeneralDataListObject empty(nullptr);
  EXPECT_EQ(KyDescribeReferencedObject(&empty, 1, true), "");
}

TEST(DocumentListTest, PathsMatchWithoutRegardToCase) {
  TKyDocumentList docs;
  TKyDocumentObject* a = docs.AddOrUpdate(17, "C:/Cases/North.aux");
  docs.AddOrUpdate(0, "C:/Cases/South.kyb");
  // A path differing only in case updates the entry in place: same pointer, count still 2, but
  // kind and spelling are replaced.
  EXPECT_EQ(docs.AddOrUpdate(3, "c:/cases/NORTH.AUX"), a);
  EXPECT_EQ(docs.Count(), 2);
  EXPECT_EQ(a->GetKind(), 3);
  EXPECT_EQ(a->GetPath(), "c:/cases/NORTH.AUX");
  EXPECT_EQ(docs.FindByPath("  C:/CASES/south.kyb "), docs.GetItem(1));
  EXPECT_EQ(docs.GetItem(2), nullptr);
}

TEST(DocumentListTest, FindByKindScansFromThePosition) {
  TKyDocumentList docs;
  docs.AddOrUpdate(17, "a.aux");
  docs.AddOrUpdate(0, "b.kyb");
  docs.AddOrUpdate(17, "c.aux");
  // The start position is included in the scan: from 1 it passes b.kyb and stops at 2.
  int position = 1;
  EXPECT_EQ(docs.FindByKind(17, position), docs.GetItem(2));
  EXPECT_EQ(position, 2);
  // A start beyond the end comes back as the count, 3, while a negative one is left unchanged and
  // finds nothing, although entry 0 has kind 17.
  position = 5;
  EXPECT_EQ(docs.FindByKind(17, position), nullptr);
  EXPECT_EQ(position, 3);
  position = -1;
  EXPECT_EQ(docs.FindByKind(17, position), nullptr);
  EXPECT_EQ(position, -1);
}

TEST(DocumentListTest, FieldsAndDisplayTexts) {
  TKyDocumentList docs;
  EXPECT_FALSE(docs.NewDisplayTexts().has_value());
  TKyDocumentObject* doc = docs.AddOrUpdate(17, "x.aux");
  EXPECT_EQ(doc->SGGetField(KyFieldTypeDocDescription, 0, 0, 0),
            "Korvantine Auxiliary Data (*.aux)");
  EXPECT_TRUE(doc->PutData(KyFieldTypeDocLocalPath, "y.aux"));
  EXPECT_FALSE(doc->PutData(KyFieldTypeDocDescription, "z"));
  // PutData accepted the path above even though its entry level is never.
  EXPECT_EQ(doc->EnterAuthorityLevel(KyFieldTypeDocLocalPath, 0), KyAuthorityNever);
  EXPECT_EQ(doc->EnterAuthorityLevel(KyFieldTypeSelected, 0), KyAuthorityEditable);
  EXPECT_EQ(docs.NewDisplayTexts(),
            std::vector<std::string>{"Korvantine Auxiliary Data (*.aux): y.aux"});
}

// Accepts just the object described as "2"; other even numbers fail.
class TEvenBus : public TCriteria {
 public:
  bool MeetsCriteria(const TKyObject& object, bool) const override {
    return object.GetDescription(0, false) == "2";
  }
};

TEST(CriteriaTest, BaseAnswersNoCircularReference) {
  TEvenBus criteria;
  TTypedObject two(test::TypedBusClass(), "2");
  EXPECT_TRUE(criteria.MeetsCriteria(two, false));
  EXPECT_FALSE(criteria.CriteriaHasCircularReference());
  EXPECT_TRUE(criteria.Class().InheritsFrom(TKyObject::StaticClass()));
  // TEvenBus overrides MeetsCriteria alone, so its class name and circular reference answer come
  // from the base.
  EXPECT_EQ(criteria.objectName(), "Criteria");
}

}  // namespace ky_general_data_list_test
}  // namespace ky
