// Display object conditions: finding them by name, field restrictions of their set types,
// deleting one that a window uses, and selecting a window's objects for an export.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DisplayObjectCondition.h"

namespace ky::condition_test {

using namespace ky::oneline_test;

// A field: it shows a field of a record (format kind 17).
class TTestFieldBox : public TPokeObject {
 public:
  // The local static is built on the first call and then returned by reference each time, so the
  // class has one address and can be compared by pointer.
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TTestFieldBox";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds | (1u << KyFormatVariableName), nullptr, {}});
    return cls;
  }
};

// A condition that meets the objects whose colour is its value.
class TColourCondition : public TDisplayObjectCondition {
 public:
  TColourCondition(std::string_view name, std::int32_t colour)
      : TDisplayObjectCondition(nullptr, {&TTestFieldBox::StaticClass(), &TPokeObject::StaticClass()}, name),
        Colour(colour) {}
  // A match needs the exact colour. While OnlyVisible is set the object's layer must be shown as
  // well, so an object of the right colour on a hidden layer is refused.
  bool ScreenObjectMeetsCondition(const TScreenObject& object) const override {
    return object.Color == Colour && (!OnlyVisible || object.IsLayerShown());
  }
  std::int32_t Colour;
};

TEST(DisplayObjectConditionTest, NamesCompareTrimmedWithoutCase) {
  TDisplayObjectConditionList list;
  list.Add(std::make_unique<TColourCondition>("Set1", 0));
  TDisplayObjectCondition* second = list.Add(std::make_unique<TColourCondition>("Other", 0));
  EXPECT_EQ(list.FindByName(" set1 ")->Name, "Set1");
  EXPECT_EQ(list.FindByName("set"), nullptr);
  EXPECT_EQ(CompareConditionsByName(*second, *list.Item(0)), -1);
  // The first call returns the index the condition held, 1, since "Set1" sits at 0. The repeat
  // finds nothing and returns -1.
  EXPECT_EQ(list.Remove(second), 1);
  EXPECT_EQ(list.Remove(second), -1);
  // A new condition selects only visible objects, nothing chosen, nothing restricted.
  const TDisplayObjectCondition& fresh = *list.Item(0);
  EXPECT_TRUE(fresh.OnlyVisible);
  EXPECT_FALSE(fresh.AllExceptCriteria);
  EXPECT_EQ(fresh.Managers.Count(), 2);
  // The result 1 means the first manager's type name sorts after the second's, so this list is not
  // kept in name order.
  EXPECT_EQ(CompareManagersByTypeName(*fresh.Managers.Get(0), *fresh.Managers.Get(1)), 1);
  EXPECT_FALSE(fresh.Managers.AnySelected());
  EXPECT_EQ(fresh.SGGetField(KyFieldTypeDOCOnlyVisible, 0, 0, 0), "YES");
  EXPECT_EQ(fresh.EnterAuthorityLevel(KyFieldTypeDOCName, 0), KyAuthorityNever);
}

TEST(DisplayObjectConditionTest, ARestrictionWithoutFieldsAcceptsNoField) {
  TDOCScreenObjectManager manager(TPokeObject::StaticClass());
  EXPECT_EQ(manager.objectName(), "SelectByCriteriaSetType");
  // While RestrictToFields is off the empty list does not matter. Once it is on, the pair of field
  // type and location must be listed: adding location 1 still leaves location 0 refused.
  EXPECT_TRUE(manager.AcceptsField(KyFieldTypeSOColor, 0));
  manager.RestrictToFields = true;
  EXPECT_FALSE(manager.AcceptsField(KyFieldTypeSOColor, 0));
  manager.FieldList.AddField(KyFieldTypeSOColor, 1);
  EXPECT_FALSE(manager.AcceptsField(KyFieldTypeSOColor, 0));
  EXPECT_TRUE(manager.AcceptsField(KyFieldTypeSOColor, 1));
}

TEST(DisplayObjectConditionTest, ADeletedConditionIsDroppedByItsWindowsBeforeItIsFreed) {
  auto window = NewWindow();
  TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  TDisplayObjectCondition* condition = list.Add(std::make_unique<TColourCondition>("Red", 255));
  window->DisplayFilter = condition;
  window->HighlightCondition = condition;
  bool seenAlive = false;
  // The callback captures locals by reference, and the list is not owned by this test. The
  // listener must therefore be removed before the test returns, or a later deletion would write to
  // a dead variable.
  const int id = list.AddDeletionListener([&](TDisplayObjectCondition& deleted) {
    seenAlive = list.BeingDeleted() == &deleted && deleted.Name == "Red";
  });
  list.Delete(condition);
  list.RemoveDeletionListener(id);
  EXPECT_TRUE(seenAlive);
  EXPECT_EQ(window->DisplayFilter, nullptr);
  EXPECT_EQ(window->HighlightCondition, nullptr);
  EXPECT_EQ(list.FindByName("Red"), nullptr);
}

TEST(DisplayObjectConditionTest, SelectingTakesGroupMembersAndTheFirstSelectedSetTypesFields) {
  auto window = NewWindow();
  TPokeObject* red = AddBox(*window, 0, 0, 1, 1);
  red->Color = 255;
  AddBox(*window, 2, 2, 3, 3);
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  // The group has the wanted colour too, yet the expected result holds only red and member: a
  // group contributes its members and is not selected itself.
  group->Color = 255;
  auto* member = new TPokeObject(window.get(), KyObjectModeIdle, 0, 5, 5);
  member->Color = 255;
  group->AddMember(member, true);
  window->AddObject(std::move(group));
  TColourCondition condition("Red", 255);
  TDOCScreenObjectManager* fieldBoxes = condition.Managers.ManagerFor(TTestFieldBox::StaticClass());
  TDOCScreenObjectManager* boxes = condition.Managers.ManagerFor(TPokeObject::StaticClass());
  ASSERT_TRUE(fieldBoxes->UsesFieldTest());
  ASSERT_FALSE(boxes->UsesFieldTest());
  condition.Managers.ResetAll(true);
  fieldBoxes->Selected = true;
  boxes->Selected = true;
  fieldBoxes->FieldList.AddField(KyFieldTypeSOColor, 0);
  fieldBoxes->FieldList.AddField(KyFieldTypeSOX, 0);
  std::vector<TScreenObject*> objects;
  TSGFieldList fields;
  // The same two containers are passed to each call. The field count going from 2 to 0 on the
  // second call shows that old fields are replaced, not added to.
  SelectObjects(window.get(), objects, fields, condition);
  EXPECT_EQ(objects, (std::vector<TScreenObject*>{red, member}));
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields.GetField(1)->FieldType, KyFieldTypeSOX);
  // The first selected set type decides alone: boxes test no fields.
  fieldBoxes->Selected = false;
  SelectObjects(window.get(), objects, fields, condition);
  EXPECT_EQ(fields.Count(), 0);
  // Not restricting: every field the class offers.
  fieldBoxes->Selected = true;
  fieldBoxes->RestrictToFields = false;
  SelectObjects(window.get(), objects, fields, condition);
  // A lower bound lets the class gain fields without breaking the test.
  EXPECT_GT(fields.Count(), 40);
  EXPECT_GE(fields.IndexOfField(655, 0), 0);
}

TEST(DisplayObjectConditionTest, TheDisplayFilterTestsWithTheOnlyVisibleSwitchHeldOff) {
  auto window = NewWindow();
  TPokeObject* hidden = AddBox(*window, 0, 0, 1, 1);
  hidden->Color = 255;
  hidden->SetLayer(0, window->FindLayer("Off", true));
  window->FindLayer("Off", false)->Shown = false;
  TColourCondition condition("Red", 255);
  window->DisplayFilter = &condition;
  window->DisplayFilterOn = true;
  window->HighlightCondition = &condition;
  window->HighlightOn = true;
  window->ApplyDisplayFilters();
  // With OnlyVisible on, the condition would refuse this object because its layer is off, and the
  // filter would hide it. It stays unhidden because the filter tests the colour 255 alone. For the
  // highlight the hidden layer does count, so the same condition leaves the object without one.
  EXPECT_FALSE(hidden->HiddenByFilter);
  EXPECT_FALSE(hidden->HighlightedByCondition);
  // The switch belongs to the condition, not to the filter, so it has to be back on afterwards or
  // other uses of the condition would take in hidden objects.
  EXPECT_TRUE(condition.OnlyVisible);
  // The condition is declared after the window and so is destroyed first. Clearing both pointers
  // keeps the window from holding dangling ones while it is torn down.
  window->DisplayFilter = nullptr;
  window->HighlightCondition = nullptr;
}

}  // namespace ky::condition_test
