// The views of a case diagram as object type "View": written to the display file with one
// that describes the present display, read back into a fresh window field for field.
#include "oneline/caseview/SavedViewType.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "files/CustomAuxFileData.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Shapes.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/caseview/DisplaySetTypes.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

// An area symbol whose contours are bus fields.
const TKyObjectClass& TestAreaClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TAreaObject";
        spec.Parent = &TScreenObject::StaticClass();
        return spec;
      }(),
      [] {
        TScreenObjectClassSpec screen;
        screen.LinkClass = &TBus::StaticClass();
        return screen;
      }());
  return cls;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SavedViewType, ViewsTravelThroughTheDisplayFileAndTheCurrentDisplayIsApplied) {
  RegisterTestCaseBus();
  RegisterCaseOnelineClass(TestAreaClass(), [](TOnelineReader&, TNWin&) { return std::unique_ptr<TScreenObject>(); });
  RegisterSavedViewType();
  ASSERT_EQ(ContourDisplayClass(5040), &TestAreaClass());
  auto system = SmallCase();
  auto form = NewForm(system.get());
  form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 5, 6, 2, 3, 1, 1), false);
  form->SavedViews = std::make_shared<TSaveViewList>();
  TSaveViewListElem& flat = *form->SavedViews->Add("Flat, \"quoted\"", 250, -12.125, 0.1);
  flat.SaveContourInfo = true;
  flat.ContourObjectType = 5040;
  flat.ContourFieldType = 3;
  flat.ContourLocation = 0;
  flat.SaveDisplayOptionsLink = true;
  flat.OptionSetName = "Planning";
  flat.HiddenLayers = {"Labels", "Flows and more"};
  TSaveViewListElem& camera = *form->SavedViews->Add("Camera", 100, 3, 4);
  camera.Set3DCamera(7.5, 0.3, -0.7);
  camera.SaveDisplayInfo = false;
  camera.SaveHiddenLayers = false;
  const double left = form->XMin(), top = form->YMax();

  const auto path = ky::test::TestFolder() / ("views_" + std::to_string(::getpid()) + ".axd");
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  const std::string text = FileText(path);
  EXPECT_NE(text.find("DATA (View,"), std::string::npos) << text;
  EXPECT_NE(text.find(KyCurrentDisplayViewName), std::string::npos);
  EXPECT_NE(text.find("<SUBDATA ScreenLayer>"), std::string::npos);
  // The transient view of the present display is gone from the list again.
  EXPECT_EQ(form->SavedViews->Count(), 2);
  // ... also when a view of the list bears its name: that view stays.
  TSaveViewListElem* namesake = form->SavedViews->Add(KyCurrentDisplayViewName, 100, 0, 0);
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string() + ".2", false, error)) << error;
  ASSERT_EQ(form->SavedViews->Count(), 3);
  EXPECT_EQ(form->SavedViews->GetItem(2), namesake);
  form->SavedViews->Remove(namesake);
  std::filesystem::remove(path.string() + ".2");

  auto back = NewForm(system.get());
  back->ScrollTopLeftTo(false, 40, 60);
  ASSERT_TRUE(LoadDisplayAuxFile(path.string(), *back, KyCreateWithoutAsking));
  ASSERT_TRUE(back->SavedViews);
  ASSERT_EQ(back->SavedViews->Count(), 2);
  for (const char* name : {"Flat, \"quoted\"", "Camera"}) {
    SCOPED_TRACE(name);
    const TSaveViewListElem* a = form->SavedViews->FindByName(name);
    const TSaveViewListElem* b = back->SavedViews->FindByName(name);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->X, a->X);
    EXPECT_EQ(b->Y, a->Y);
    EXPECT_EQ(b->ZoomLevel, a->ZoomLevel);
    EXPECT_DOUBLE_EQ(b->Z, a->Z);
    EXPECT_DOUBLE_EQ(b->Rotation, a->Rotation);
    EXPECT_DOUBLE_EQ(b->Pitch, a->Pitch);
    EXPECT_EQ(b->SaveDisplayInfo, a->SaveDisplayInfo);
    EXPECT_EQ(b->SaveContourInfo, a->SaveContourInfo);
    EXPECT_EQ(b->ContourObjectType, a->ContourObjectType);
    EXPECT_EQ(b->ContourFieldType, a->ContourFieldType);
    EXPECT_EQ(b->ContourLocation, a->ContourLocation);
    EXPECT_EQ(b->SaveDisplayOptionsLink, a->SaveDisplayOptionsLink);
    EXPECT_EQ(b->OptionSetName, a->OptionSetName);
    EXPECT_EQ(b->SaveHiddenLayers, a->SaveHiddenLayers);
    EXPECT_EQ(b->HiddenLayers, a->HiddenLayers);
  }
  // The file's present display moved the fresh window and left no view behind.
  EXPECT_FALSE(back->SavedViews->FindByName(KyCurrentDisplayViewName));
  EXPECT_DOUBLE_EQ(back->XMin(), left);
  EXPECT_DOUBLE_EQ(back->YMax(), top);

  // The grids and scripts see the views as objects of the window.
  const auto listed = back->GetFormDataModel()->GetFilteredObjectList(TSaveViewListElem::StaticClass(), 0, nullptr);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->size(), 2U);
  std::filesystem::remove(path);
}

// A view record refused for a number that is none leaves no view behind, the one of the
// present display included (the window stays where it is); the good records are read.
TEST(SavedViewType, ARefusedViewRecordLeavesNoView) {
  RegisterTestCaseBus();
  RegisterSavedViewType();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  form->ScrollTopLeftTo(false, 40, 60);
  const double left = form->XMin(), top = form->YMax();
  const std::string text = std::string("DATA (View, [ViewName, SOX, SOY, ViewZoomLevel])\n{\n") +
                           "\"Evening\", 1.5, 2.5, 200\n\"Bad\", abc, 2, 100\n\"" +
                           std::string(KyCurrentDisplayViewName) + "\", 7, xyz, 100\n}\n";
  TKyGenericDataModel* model = form->GetFormDataModel();
  std::string error;
  EXPECT_FALSE(LoadAuxDataText(text, model, error, nullptr, {}, nullptr));
  EXPECT_NE(error.find("SOX"), std::string::npos) << error;
  ASSERT_TRUE(form->SavedViews);
  ASSERT_EQ(form->SavedViews->Count(), 1);
  EXPECT_EQ(form->SavedViews->GetItem(0)->Name, "Evening");
  EXPECT_EQ(form->SavedViews->GetItem(0)->X, 1.5);
  EXPECT_DOUBLE_EQ(form->XMin(), left);
  EXPECT_DOUBLE_EQ(form->YMax(), top);
}

// The view of the current display is made without asking whatever the section's creation
// mode, also written in lower case, then applied and removed; other views follow the mode
// (a question per new view when asked, none made when never).
TEST(SavedViewType, TheCurrentDisplaysViewIsMadeWithoutAsking) {
  RegisterTestCaseBus();
  RegisterSavedViewType();
  auto system = SmallCase();
  std::string lower(KyCurrentDisplayViewName);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string text = "DATA (View, [ViewName, SOX, SOY, ViewZoomLevel])\n{\n\"" + lower +
                           "\", 70, 30, 100\n\"Evening\", 1.5, 2.5, 200\n}\n";
  struct TCase {
    std::uint8_t Mode;
    int Answer;
    int Questions;
    int Views;
  };
  for (const TCase& c : {TCase{KyCreateAsk, KyResultNo, 1, 0}, TCase{KyCreateAsk, KyResultYes, 1, 1},
                         TCase{KyCreateNever, KyResultYes, 0, 0}, TCase{KyCreateWithoutAsking, KyResultNo, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.Mode) * 10 + (c.Answer == KyResultYes));
    auto form = NewForm(system.get());
    const double left = form->XMin();
    test::TQueuedAnswerSinkScope user;
    user.sink.answers = {c.Answer};
    TAuxLoadOptions options;
    options.DefaultCreateMode = c.Mode;
    TKyGenericDataModel* model = form->GetFormDataModel();
    std::string error;
    LoadAuxDataText(text, model, error, nullptr, options, nullptr);
    EXPECT_EQ(static_cast<int>(user.sink.boxes.size()), c.Questions);
    ASSERT_TRUE(form->SavedViews);
    EXPECT_FALSE(form->SavedViews->FindByName(KyCurrentDisplayViewName));
    EXPECT_EQ(form->SavedViews->Count(), c.Views);
    EXPECT_NE(form->XMin(), left);
  }
}

// The views file of the dialog: layers, option sets and the views, without the present display.
TEST(SavedViewType, ViewsFileCarriesTheSetsTheViewsName) {
  RegisterTestCaseBus();
  RegisterDisplaySetObjectTypes();
  RegisterSavedViewType();
  auto system = SmallCase();
  auto form = NewForm(system.get());
  form->SavedViews = std::make_shared<TSaveViewList>();
  TSaveViewListElem& view = *form->SavedViews->Add("Evening", 100, 1, 2);
  view.SaveDisplayOptionsLink = true;
  view.OptionSetName = "Planning";
  KyDisplayOptionSets().Clear();
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Planning"));
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteSavedViewsAuxData(out, error)) << error;
  const std::string text = out.str();
  const std::size_t layers = text.find("DATA (ScreenLayer,"), sets = text.find("DATA (KyFormOptions,"),
                    views = text.find("DATA (View,");
  EXPECT_NE(layers, std::string::npos) << text;
  EXPECT_NE(sets, std::string::npos) << text;
  EXPECT_NE(views, std::string::npos) << text;
  EXPECT_LT(layers, sets);
  EXPECT_LT(sets, views);
  EXPECT_EQ(text.find(KyCurrentDisplayViewName), std::string::npos);
  KyDisplayOptionSets().Clear();
}

}  // namespace
}  // namespace ky::caseview_test
