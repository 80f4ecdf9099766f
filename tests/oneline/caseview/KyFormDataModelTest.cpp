// The case diagram's display model: its types, authority and the display auxiliary file.
#include "oneline/caseview/KyFormDataModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "objects/BasicObj.h"
#include "objects/ModeFlags.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/io/DisplayAuxFile.h"

namespace ky::caseview_test {
namespace {

std::map<std::string, int> Counts(const TNWin& window) {
  std::map<std::string, int> counts;
  window.Objects().ForEach([&](TScreenObject* o) { ++counts[o->Class().ClassName()]; });
  return counts;
}

TEST(KyFormDataModel, CaseTypesAreListedAndGetTheirAuthority) {
  RegisterTestCaseBus();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TKyFormDataModel& model = *form->GetFormDataModel();
  TKyClassList classes;
  model.GetObjectClasses(classes);
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TTestCaseBus::StaticClass()), classes.end());
  EXPECT_EQ(model.GetClassAuthorityLevel(TTestCaseBus::StaticClass()), 10000);
  EXPECT_EQ(model.GetClassAuthorityLevel(TBusGenericObject::StaticClass()), -1);
  SetAppSubMode(0);
  EXPECT_EQ(model.GetMaxAuthorityLevel(), 1000);
  SetAppSubMode(8);  // the real-time submode
  EXPECT_EQ(model.GetMaxAuthorityLevel(), 10001);
  SetAppSubMode(0);

  form->Objects().Add(new TTestCaseBus(form.get(), 2, 10, 10), false);
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 1, 1, 2, 2, 1, 1), false);
  form->Objects().Add(new TTestCaseBus(form.get(), 1, 20, 10), false);
  const auto list = model.GetFilteredObjectList(TTestCaseBus::StaticClass(), 0, nullptr);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 2U);
}

TEST(KyFormDataModel, DisplayFileOfAnEmptyWindowIsNotWritten) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  const auto path = std::filesystem::path(::testing::TempDir()) / ("empty_display_" + std::to_string(::getpid()) + ".axd");
  std::filesystem::remove(path);
  std::string error;
  EXPECT_FALSE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(KyFormDataModel, DisplayFileReadsBackIntoAnEmptyWindow) {
  RegisterTestCaseBus();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 5, 6, 2, 3, 1, 1), false);
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 15, 16, 2, 3, 1, 1), false);
  form->Objects().Add(new TTextObject(form.get(), KyObjectModeIdle, 30, 40, "North"), false);
  const auto path = std::filesystem::path(::testing::TempDir()) / ("display_" + std::to_string(::getpid()) + ".axd");
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("DATA ("), std::string::npos);
  // Only the selection: an empty selection writes no object section.
  std::ostringstream selected;
  EXPECT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(selected, true, error));
  EXPECT_EQ(selected.str().find("DATA ("), std::string::npos);

  auto back = NewForm(system.get());
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), *back, KyCreateWithoutAsking));
  EXPECT_EQ(Counts(*back), Counts(*form));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ky::caseview_test
