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
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/DisplayOptionSets.h"
#include "support/TestLogSinks.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

// Tallies the window's objects by class name. Two windows with equal tallies hold the same number
// of each class, but places, sizes and texts may still differ.
std::map<std::string, int> Counts(const TNWin& window) {
  std::map<std::string, int> counts;
  window.Objects().ForEach([&](TScreenObject* o) { ++counts[o->Class().ClassName()]; });
  return counts;
}

TEST(KyFormDataModel, CaseTypesAreListedAndGetTheirAuthority) {
  // The test bus class has to be registered before the model is asked for its classes, or the list
  // would not hold it.
  RegisterTestCaseBus();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TKyFormDataModel& model = *form->GetFormDataModel();
  TKyClassList classes;
  model.GetObjectClasses(classes);
  // Classes are compared by the address of their descriptor, not by name.
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TTestCaseBus::StaticClass()), classes.end());
  // This level lies between the two maxima checked below: above the 1000 of submode 0 and under
  // the 10001 of the real-time submode.
  EXPECT_EQ(model.GetClassAuthorityLevel(TTestCaseBus::StaticClass()), 10000);
  EXPECT_EQ(model.GetClassAuthorityLevel(TBusGenericObject::StaticClass()), -1);
  // The submode belongs to the program and not to the window. It is set here so that the result
  // does not depend on an earlier test, and set back to 0 at the end; the checks between are
  // EXPECTs, so a failing one does not skip that.
  SetAppSubMode(0);
  EXPECT_EQ(model.GetMaxAuthorityLevel(), 1000);
  SetAppSubMode(8);  // the real-time submode
  EXPECT_EQ(model.GetMaxAuthorityLevel(), 10001);
  SetAppSubMode(0);

  form->Objects().Add(new TTestCaseBus(form.get(), 2, 10, 10), false);
  // The rectangle stands between the two buses so that the filter has something to pass over:
  // three objects, two of them in the list.
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 1, 1, 2, 2, 1, 1), false);
  form->Objects().Add(new TTestCaseBus(form.get(), 1, 20, 10), false);
  const auto list = model.GetFilteredObjectList(TTestCaseBus::StaticClass(), 0, nullptr);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 2U);
}

TEST(KyFormDataModel, DisplayFileOfAnEmptyWindowIsNotWritten) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  // The process number in the name keeps test processes that run side by side off each other's
  // file.
  const auto path = ky::test::TestFolder() / ("empty_display_" + std::to_string(::getpid()) + ".axd");
  // A file left by an earlier run would make the last check fail; removing one that does not exist
  // is no error.
  std::filesystem::remove(path);
  std::string error;
  EXPECT_FALSE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(KyFormDataModel, DisplayFileReadsBackIntoAnEmptyWindow) {
  RegisterTestCaseBus();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  // Two rectangles and one text, so the comparison at the end covers a count above one as well as
  // two classes.
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 5, 6, 2, 3, 1, 1), false);
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 15, 16, 2, 3, 1, 1), false);
  form->Objects().Add(new TTextObject(form.get(), KyObjectModeIdle, 30, 40, "North"), false);
  const auto path = ky::test::TestFolder() / ("display_" + std::to_string(::getpid()) + ".axd");
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("DATA ("), std::string::npos);
  // Only the selection: an empty selection writes no object section, only the options.
  std::ostringstream selected;
  // An empty selection still succeeds, unlike the empty window in the test above, which returns
  // false.
  EXPECT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(selected, true, error));
  EXPECT_EQ(selected.str().find("DATA (Rectangle"), std::string::npos) << selected.str();
  EXPECT_EQ(selected.str().find("DATA (Text"), std::string::npos) << selected.str();
  EXPECT_NE(selected.str().find("DATA (KyFormOptions"), std::string::npos) << selected.str();

  auto back = NewForm(system.get());
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), *back, KyCreateWithoutAsking));
  // The second window started empty, so equal counts mean that each object was read once and none
  // was lost or doubled.
  EXPECT_EQ(Counts(*back), Counts(*form));
  std::filesystem::remove(path);
}

// The file carries the window's display options under the current display's name: a window
// reading it takes them over, and neither the writer's nor the reader's case keeps that set.
TEST(KyFormDataModel, DisplayFileCarriesTheCurrentDisplayOptions) {
  // The option sets are shared by the whole program. The count and the lookups by name below hold
  // only when no earlier test's set is left, and the reset at the end does the same for later
  // tests.
  ResetDisplayOptionSets();
  RegisterDisplaySetObjectTypes();
  auto system = SmallCase();
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Mine"));
  auto form = NewForm(system.get());
  // Both colours are set so that the loaded window can show where its values came from: a new
  // window's background is 0xFFFFFF, as checked before the load.
  form->BackgroundColor = 0x123456;
  form->GridColor = 0x00FF00;
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 5, 6, 2, 3, 1, 1), false);
  std::ostringstream text;
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(text, false, error)) << error;
  EXPECT_NE(text.str().find("\"THESE_OPTIONS_ARE_APPLIED_TO_THE_CURRENT_DISPLAY\""), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"Mine\""), std::string::npos) << text.str();
  // Still the one set "Mine": writing did not leave the current display's set in the list.
  ASSERT_EQ(KyDisplayOptionSets().Count(), 1);

  const auto path = ky::test::TestFolder() / ("options_" + std::to_string(::getpid()) + ".axd");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the load opens the file.
  std::ofstream(path) << text.str();
  auto back = NewForm(system.get());
  ASSERT_EQ(back->BackgroundColor, 0xFFFFFF);
  test::TRecordingLog log;
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), *back, KyCreateWithoutAsking, &log));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_EQ(back->BackgroundColor, 0x123456);
  EXPECT_EQ(back->GridColor, 0x00FF00);
  // The reader applied this set to its window without keeping it, while "Mine" from the same file
  // stays in the list.
  EXPECT_EQ(KyDisplayOptionSets().FindByName(KyCurrentDisplayOptionsName), nullptr);
  EXPECT_NE(KyDisplayOptionSets().FindByName("Mine"), nullptr);
  EXPECT_EQ(Counts(*back), Counts(*form));
  std::filesystem::remove(path);
  ResetDisplayOptionSets();
}

}  // namespace
}  // namespace ky::caseview_test
