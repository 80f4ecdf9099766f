// The grids of the advanced filters and of their conditions over the small case: which
// filters they list, deleting through the filter list, editing cells, the kind prefixes of
// condition values, and Insert / Show Dialog through the hooks.
#include <gtest/gtest.h>

#include "grids/CaseGridTestSupport.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterGrids.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace filter_grids_test {

using namespace case_grid_test;

// A class no case knows.
const TKyObjectClass& StrangeClass() {
  // A function-local static is built once, so each call returns the same object and its address
  // can serve as the identity of the class.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TStrangeThing";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

class FilterGridsTest : public CaseGridTest {
 protected:
  // The filter list and the hooks are shared by the whole program rather than owned by the
  // fixture. The list is emptied so that a test counts only its own filters, and the hooks are
  // kept for TearDown.
  void SetUp() override {
    CaseGridTest::SetUp();
    KyFilterList().Clear();
    savedHooks_ = KyFilterGridHooks();
  }
  void TearDown() override {
    // The tests install hooks that capture their local variables by reference. Those are gone once
    // the test body returns, so the hooks must be put back here.
    KyFilterGridHooks() = savedHooks_;
    KyFilterList().Clear();
    CaseGridTest::TearDown();
  }

  // Each text line becomes one condition, numbered from 1. The list takes ownership of the filter,
  // and the returned pointer is valid only until that filter is deleted or the list is cleared.
  TFilter* AddFilter(const TKyObjectClass& cls, const std::string& name, const std::vector<std::string>& lines) {
    auto filter = std::make_unique<TFilter>(&cls, name);
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(TCondition::CreateFromSubDataLine(*filter, static_cast<int>(i) + 1, name, &log_, ' ', lines[i]), nullptr);
    return KyFilterList().Add(std::move(filter));
  }

  static int Column(const TKyStringGrid& grid, std::string_view variable, int location = 0) {
    // The variable name must be a known field, since the lookup result is dereferenced without a
    // check.
    return grid.FindColumn(*FindFieldTypeByVariableName(variable), location);
  }

  // Types a text into a cell and commits it with Enter.
  static void Type(TKyStringGrid& grid, int col, int row, const std::string& text) {
    grid.SetCurrentCell(col, row);
    grid.GridSetEditText(col, row, text);
    int key = 13;
    grid.GridKeyDown(key, 0);
    // The text is sent a second time after Enter, so the tests see the state after both calls, and
    // the repeat must not spoil the committed value.
    grid.GridSetEditText(col, row, text);
  }

  TKyFilterGridHooks savedHooks_;
};

TEST_F(FilterGridsTest, FiltersOfClassesOutsideTheCaseAreNotListed) {
  AddFilter(TBus::StaticClass(), "High", {"BusNomVolt > 100", "BusNum < 3"});
  AddFilter(StrangeClass(), "Odd", {"_UseAnotherFilter meets Other"});
  auto filters = Make<TKyFilterListGrid>(ps_.get());
  // Only High is listed: the case has no objects of the strange class, and the odd filter's
  // condition is missing from the condition grid too, leaving the two of High. Records start at
  // row 1.
  ASSERT_EQ(filters->RecordCount(), 1);
  EXPECT_EQ(filters->GetRecord(1), KyFilterList().FindByName(&TBus::StaticClass(), "High"));
  EXPECT_EQ(filters->HelpContext, 2006);
  auto conditions = Make<TKyFilterConditionListGrid>(ps_.get());
  EXPECT_EQ(conditions->RecordCount(), 2);
}

TEST_F(FilterGridsTest, DeletingAFilterRowRemovesItThroughTheListWhichTellsTheHolders) {
  AddFilter(TBus::StaticClass(), "High", {"BusNomVolt > 100"});
  TFilter* low = AddFilter(TBus::StaticClass(), "Low", {"BusNomVolt < 100"});
  std::vector<std::string> told;
  // The listener copies the name while it is being told, because the filter itself does not
  // survive the deletion. It refers to the local vector told, so it is removed by its id before
  // the test ends.
  const int id = KyFilterList().AddDeletionListener([&](const TFilter& f) { told.push_back(f.GetName()); });
  auto grid = Make<TKyFilterListGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 2);
  std::vector<TKyObject*> rows{low};
  // Supplies the Yes for the confirmation that deleting asks for.
  answers_.answers = {KyResultYes};
  EXPECT_TRUE(grid->DeleteRecords(rows));
  KyFilterList().RemoveDeletionListener(id);
  EXPECT_EQ(told, (std::vector<std::string>{"Low"}));
  EXPECT_EQ(KyFilterList().Count(), 1);
  // The grid has to be refreshed before its record count follows the shortened list.
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 1);
  // A condition row leaves its filter.
  auto conditions = Make<TKyFilterConditionListGrid>(ps_.get());
  // Low is gone, so the first condition row is the only condition of High. Deleting it leaves the
  // filter in the list with no conditions.
  std::vector<TKyObject*> conditionRows{conditions->GetRecord(1)};
  answers_.answers = {KyResultYes};
  EXPECT_TRUE(conditions->DeleteRecords(conditionRows));
  EXPECT_EQ(KyFilterList().Filter(0)->ConditionCount(), 0);
}

TEST_F(FilterGridsTest, CellsEditTheLogicAndTheEnabledFlag) {
  TFilter* high = AddFilter(TBus::StaticClass(), "High", {"BusNomVolt > 100"});
  auto grid = Make<TKyFilterListGrid>(ps_.get());
  Type(*grid, Column(*grid, "FilterLogic"), 1, "NOR");
  EXPECT_EQ(high->GetLogic(), KyFilterLogicNOR);
  const int enabled = Column(*grid, "Enabled");
  // Makes sure that the column was found and is a field column before a cell in it is edited.
  ASSERT_GE(enabled, 1);
  EXPECT_EQ(high->EnterAuthorityLevel(KyFieldEnabled, 0), KyAuthorityEditable);
  EXPECT_TRUE(grid->IsCellEditable(enabled, 1));
  Type(*grid, enabled, 1, "NO");
  EXPECT_FALSE(high->GetEnabled());
}

TEST_F(FilterGridsTest, TheConditionGridShowsBothBetweenValuesWithKindPrefixes) {
  TFilter* filter = AddFilter(TBus::StaticClass(), "Band", {"BusNomVolt between 60 200"});
  // The upper bound of 200 is replaced by a reference to a field, so one row shows a plain
  // constant and a prefixed value side by side.
  filter->Condition(0)->SetValueFromText(1, "<Field>BusNomVolt");
  auto grid = Make<TKyFilterConditionListGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 1);
  // Location 0 and location 1 of the same field are separate columns. The grid formats the
  // constant with two decimals.
  EXPECT_EQ(grid->GetCellText(1, Column(*grid, "ConditionValue", 0)), "60.00");
  EXPECT_EQ(grid->GetCellText(1, Column(*grid, "ConditionValue", 1)), "<Field>BusNomVolt");
  // The name is trimmed because only its text matters here, not blanks around it in the cell.
  EXPECT_EQ(TrimCopy(grid->GetCellText(1, Column(*grid, "FilterName"))), "Band");
}

TEST_F(FilterGridsTest, InsertAndShowDialogOpenTheFilterDialogForTheRightClass) {
  TFilter* high = AddFilter(TBus::StaticClass(), "High", {"BusNomVolt > 100"});
  std::vector<std::pair<const TKyObjectClass*, TFilter*>> opened;
  const TKyObjectClass* chosen = nullptr;
  // The hook reads chosen at the time of the call, so the test can change the answer between two
  // inserts. Null means that the user cancelled the choice, and the dialog must then not open.
  KyFilterGridHooks().ChooseObjectType = [&](TKyGenericDataModel*) { return chosen; };
  KyFilterGridHooks().EditFilter = [&](TKyGenericDataModel*, const TKyObjectClass& cls, TFilter* f) {
    opened.emplace_back(&cls, f);
  };
  auto grid = Make<TKyFilterListGrid>(ps_.get());
  grid->DoInsert();
  EXPECT_TRUE(opened.empty()) << "cancelled type choice";
  chosen = &TBus::StaticClass();
  // Insert in the filter grid asks for a class and passes a null filter, meaning a new one. Show
  // Dialog passes the filter of the current row.
  grid->DoInsert();
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  auto conditions = Make<TKyFilterConditionListGrid>(ps_.get());
  conditions->SetCurrentCell(1, 1);
  // Insert in the condition grid needs no class choice: it opens the filter that owns the current
  // condition, so the third entry is High again and not null.
  conditions->DoInsert();
  using TOpened = std::vector<std::pair<const TKyObjectClass*, TFilter*>>;
  EXPECT_EQ(opened, (TOpened{{&TBus::StaticClass(), nullptr}, {&TBus::StaticClass(), high}, {&TBus::StaticClass(), high}}));
}

}  // namespace filter_grids_test
}  // namespace ky

namespace ky {
namespace filter_grids_test {

TEST_F(FilterGridsTest, ARecordGridsAdvancedFilterAndSortOpenTheFilterDialog) {
  std::vector<bool> asked;
  // One hook serves both menu items, and the flag tells a sort from a filter.
  KyFilterGridHooks().EditGridFilter = [&](TKyStringGrid& grid, bool sort) {
    EXPECT_EQ(grid.GetRecordClass(), &TBus::StaticClass());
    asked.push_back(sort);
  };
  auto grid = Make<TKyDataModelStringGrid>(80, nullptr, &TBus::StaticClass(), nullptr, ps_.get());
  for (const char* key : {"KYS_PMI_AdvancedFilter", "KYS_PMI_AdvancedSort"}) {
    TKyMenuItem* item = grid->LocalMenu().Find(key);
    ASSERT_NE(item, nullptr) << key;
    // The command is checked before it is called, since a menu item could be present with nothing
    // attached to it.
    ASSERT_TRUE(item->Command) << key;
    item->Command();
  }
  // The order follows the keys of the loop: the filter item gives false and the sort item true,
  // one call each.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

}  // namespace filter_grids_test
}  // namespace ky
