#include "objects/KyDataModelHolder.h"
#include "objects/ObjectClassNameIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ky {
namespace ky_data_model_holder_test {

TKyObjectClassSpec Spec(const char* className) {
  TKyObjectClassSpec s;
  s.ClassName = className;
  return s;
}

// Two kinds of model that both know a type called "Plot": the first registered answers.
const TKyObjectClass& FirstPlot() {
  static const TKyObjectClass cls(Spec("TPlot"));
  return cls;
}
const TKyObjectClass& SecondPlot() {
  static const TKyObjectClass cls(Spec("TPlot"));
  return cls;
}
const TKyObjectClass& Area() {
  static const TKyObjectClass cls(Spec("TArea"));
  return cls;
}

class DataModelHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataModelClass({"TTestDiagramModel", [](TKyClassList& l) { l.push_back(&FirstPlot()); }});
    RegisterDataModelClass({"TTestCaseModel", [](TKyClassList& l) {
                              l.push_back(&SecondPlot());
                              l.push_back(&Area());
                            }});
  }
  void TearDown() override {
    UnregisterDataModelClass("TTestDiagramModel");
    UnregisterDataModelClass("TTestCaseModel");
  }
};

TEST_F(DataModelHolderTest, AsksTheKindsInRegistrationOrder) {
  EXPECT_EQ(FindObjectClassInModels("plot", false), &FirstPlot());
  EXPECT_EQ(FindObjectClassInModels("  AREA ", false), &Area());
  EXPECT_EQ(FindObjectClassInModels("Bus", false), nullptr);
}

TEST_F(DataModelHolderTest, FindsTheTypeNamedFirstInAText) {
  struct Row {
    const char* Text;
    const TKyObjectClass* Expected;
  };
  const Row rows[] = {
      {"Area 5 'East'", &Area()},
      {"\"Area\" 5", &Area()},
      {"  area", &Area()},
      {"", nullptr},
      {"   ", nullptr},
      {"Unknown 1", nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(FindObjectClassFromText(r.Text), r.Expected) << r.Text;
}

// The index answers as the walk does: the first kind's type of a name, in any case and
// without surrounding blanks.
TEST_F(DataModelHolderTest, TheClassNameIndexAnswersAsTheWalk) {
  const TKyObjectClassNameIndex index;
  for (const char* name : {"TPlot", "tplot", "  TAREA ", "TBus", ""}) {
    EXPECT_EQ(index.Find(name), FindObjectClassByClassName(name)) << name;
  }
  EXPECT_EQ(index.Find("tplot"), &FirstPlot());
  EXPECT_EQ(index.Find(" tarea"), &Area());
}

TEST_F(DataModelHolderTest, ReRegisteringAKindKeepsItsPlace) {
  RegisterDataModelClass({"ttestdiagrammodel", [](TKyClassList&) {}});
  const std::vector<std::string> names = RegisteredDataModelClassNames();
  ASSERT_GE(names.size(), 2u);
  // The diagram model no longer lists Plot, so the case model answers.
  EXPECT_EQ(FindObjectClassInModels("Plot", false), &SecondPlot());
}

// A model that tells when it is freed and which objects it was told about.
class TCountedModel : public TKyGenericDataModel {
 public:
  TCountedModel(int& freed, int& told) : freed_(freed), told_(told) {}
  ~TCountedModel() override { ++freed_; }
  void ObjectDeleted(TKyObject* object) override {
    ++told_;
    TKyGenericDataModel::ObjectDeleted(object);
  }

 private:
  int& freed_;
  int& told_;
};

TEST(DataModelListTest, OwnsTheModelsInItsSlots) {
  int freed = 0, told = 0;
  {
    TKyDataModelList list;
    auto first = std::make_unique<TCountedModel>(freed, told);
    TKyGenericDataModel* raw = first.get();
    ASSERT_TRUE(list.SetModel(std::move(first), 0));
    EXPECT_EQ(list.GetModel(0), raw);
    EXPECT_EQ(list.GetModel(128), raw);  // slots are taken modulo 128

    // Storing the model already in the slot neither frees it nor leaves it dangling.
    EXPECT_TRUE(list.SetModel(std::unique_ptr<TKyGenericDataModel>(raw), 0));
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(list.GetModel(0), raw);

    // A slot the list does not have leaves the model with the caller.
    std::unique_ptr<TKyGenericDataModel> extra = std::make_unique<TCountedModel>(freed, told);
    EXPECT_FALSE(list.SetModel(std::move(extra), 5));
    EXPECT_NE(extra, nullptr);
    extra.reset();
    EXPECT_EQ(freed, 1);

    // Replacing frees the old model.
    ASSERT_TRUE(list.SetModel(std::make_unique<TCountedModel>(freed, told), 0));
    EXPECT_EQ(freed, 2);
    ASSERT_TRUE(list.SetModel(std::make_unique<TCountedModel>(freed, told), 1));
    list.GetModel(1)->SetNotify(false);
    list.ClassificationDeleted(nullptr);
    EXPECT_EQ(told, 1);  // slot 1 has its notify flag off
  }
  EXPECT_EQ(freed, 4);  // the list frees what is left in it
}

TEST(DataModelListTest, CurrentModelFallsBackToTheFullCase) {
  int freed = 0, told = 0;
  ASSERT_TRUE(SetModelAt(std::make_unique<TCountedModel>(freed, told), 0));
  SetCurrentModelIndex(1);
  EXPECT_EQ(GetModelAtCurrentIndex(), nullptr);
  TKyCurrentDataModel none = GetCurrentDataModel(false);
  EXPECT_EQ(none.Model, nullptr);
  EXPECT_EQ(none.Index, 1);
  TKyCurrentDataModel fallBack = GetCurrentDataModel(true);
  EXPECT_EQ(fallBack.Model, GetModelAt(0));
  EXPECT_EQ(fallBack.Index, 0);
  SetCurrentModelIndex(0);
  FreeModelAt(0);
  EXPECT_EQ(freed, 1);
}

TEST(DataModelListTest, ConsolidatedFileNameFollowsTheCurrentModel) {
  int freed = 0, told = 0;
  struct Row {
    std::uint8_t Current;
    bool Full, Consolidated;
    const char* Name;
    const char* Expected;
  };
  const Row rows[] = {
      {1, true, true, "case.aux", "case_Consolidated.aux"},
      {1, true, true, "case_Consolidated.aux", "case_Consolidated.aux"},
      {1, true, true, "dir.v2/case", "dir.v2/case_Consolidated"},
      {1, true, false, "case.aux", "case.aux"},
      {0, true, true, "case_Consolidated.aux", "case.aux"},
      {0, true, false, "a_Consolidated_Consolidated.aux", "a.aux"},
      {0, false, false, "case_Consolidated.aux", "case_Consolidated.aux"},
  };
  for (const Row& r : rows) {
    FreeModelAt(0);
    FreeModelAt(1);
    if (r.Full) SetModelAt(std::make_unique<TCountedModel>(freed, told), 0);
    if (r.Consolidated) SetModelAt(std::make_unique<TCountedModel>(freed, told), 1);
    SetCurrentModelIndex(r.Current);
    EXPECT_EQ(ConsolidatedFileName(r.Name), r.Expected) << r.Name;
  }
  FreeModelAt(0);
  FreeModelAt(1);
  SetCurrentModelIndex(0);
}

// The end of a process whose list still holds a model. Objects of the process made after
// the list go before it; a model freed after them would reach them gone (the open case
// reaches its object types and the list of live models). The child runs this test alone
// in a fresh process, so the list is made first.
bool gMadeLaterGone = false;
struct TMadeLater {
  ~TMadeLater() { gMadeLaterGone = true; }
};
class TModelReachingMadeLater : public TKyGenericDataModel {
 public:
  ~TModelReachingMadeLater() override {
    if (gMadeLaterGone) std::_Exit(3);
  }
};

[[noreturn]] void EndTheProcessWithAModelInTheList() {
  static_cast<void>(KyDataModels());
  static TMadeLater madeLater;
  static_cast<void>(madeLater);
  SetModelAt(std::make_unique<TModelReachingMadeLater>(), KyFullCaseSlot);
  std::exit(0);
}

TEST(DataModelListTest, AModelLeftInTheProcessListReachesNothingFreedAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EndTheProcessWithAModelInTheList(), ::testing::ExitedWithCode(0), "");
}

}  // namespace ky_data_model_holder_test
}  // namespace ky
