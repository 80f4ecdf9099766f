/*
 * Stack options are followed from their defaults, through a display file, into a window and on to
 * a scene. The first test checks the default list alone. The second registers the record types,
 * loads a small file into a form, and then applies the form's kept settings to a scene that
 * already holds the defaults. That order matters, since the kept settings have to replace what the
 * scene started with.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "case/OPFSystem.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/CylinderOptions.h"
#include "contour/scene/OnelineStacks.h"
#include "contour/scene/SceneTestSupport.h"
#include "objects/FieldTypeTable.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/io/DisplayAuxFile.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky::oneline_stacks_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

TEST(OnelineStacksTest, TheDefaultStacksCarryTheirColouredSlices) {
  T3DCylinderObjectOptionList list;
  FillDefaultCylinderOptions(list);
  ASSERT_EQ(list.Count(), 6);
  // The lookup ignores letter case and surrounding blanks, so " gen " finds the stack that the
  // file below calls "Gen".
  T3DCylinderObjectOption* gen = list.FindOptionByName(" gen ");
  ASSERT_NE(gen, nullptr);
  ASSERT_EQ(gen->SliceCount(), 4);
  EXPECT_EQ(gen->GetSlice(0)->FieldType, *FindFieldTypeByVariableName("GenMW"));
  EXPECT_EQ(gen->GetSlice(0)->Color, 0x0000FF);
  EXPECT_EQ(gen->GetSlice(3)->Color, 0x00FFFF);
  EXPECT_EQ(list.FindOptionByName("SuperArea")->SliceCount(), 4);
  EXPECT_EQ(list.FindOptionByName("Substation")->SliceCount(), 5);
  EXPECT_TRUE(gen->Enabled);
  EXPECT_EQ(gen->Alpha, 255);
  EXPECT_FLOAT_EQ(gen->HeightScalar, 1.0F);
}

// A display file's stacks and slices go into the window's stacks (a slice past the end pads
// the stack with empty positions; a stack the window does not have is not made) and travel
// with the window's 3D settings into its next scene.
TEST(OnelineStacksTest, ADisplayFileReadsTheWindowsStacksBack) {
  // The Stack and StackSlice records must be known before the file is loaded, because the reader
  // finds them by name.
  RegisterThreeDStackRecords();
  TOPFSystem system("Stacks");
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, &system);
  const std::filesystem::path file = ky::test::TestFolder() / "stacks.axd";
  {
    // The stream lives in its own block so that the file is flushed and closed before it is read
    // back.
    std::ofstream out(file);
    out << "DATA (Stack, [ObjectType Enabled SOTransparency SOScalar], AUXDEF)\n{\n"
           "\"Gen\" \"YES\" 40 0.5\n\"Nowhere\" \"YES\" 0 1\n}\n"
           "DATA (StackSlice, [ObjectType Priority Enabled VariableName SOColor], AUXDEF)\n{\n"
           "\"Gen\" 6 \"YES\" \"BusPUVolt\" 255\n\"Gen\" abc \"YES\" \"GenMW\" 1\n}\n";
  }
  test::TRecordingLog log;
  LoadDisplayAuxFile(file.string(), form, KyCreateWithoutAsking, &log);
  // The stack the window does not have and the priority that is no number are reported.
  EXPECT_EQ(log.Count("Could not find Stack 'Nowhere'"), 1);
  EXPECT_GE(log.Count("Priority: \"abc\" is not a number"), 1);
  T3DCylinderObjectOption* gen = WindowStackOptions(form).FindOptionByName("Gen");
  ASSERT_NE(gen, nullptr);
  EXPECT_TRUE(gen->Enabled);
  EXPECT_EQ(gen->Alpha, TransparencyToAlpha(40));
  EXPECT_FLOAT_EQ(gen->HeightScalar, 0.5F);
  // Priorities count from zero. The default slices fill positions 0 to 3, the file puts one at 6,
  // and positions 4 and 5 are padded with null, which makes 7. Code that walks the slices must
  // therefore expect null entries. The slice with priority abc adds none.
  ASSERT_EQ(gen->SliceCount(), 7);
  EXPECT_EQ(gen->GetSlice(4), nullptr);
  EXPECT_EQ(gen->GetSlice(5), nullptr);
  ASSERT_NE(gen->GetSlice(6), nullptr);
  EXPECT_EQ(gen->GetSlice(6)->FieldType, *FindFieldTypeByVariableName("BusPUVolt"));
  EXPECT_EQ(gen->GetSlice(6)->Color, 255);
  EXPECT_EQ(WindowStackOptions(form).FindOptionByName("Nowhere"), nullptr);
  EXPECT_EQ(WindowStackOptions(form).Count(), 6);

  ASSERT_TRUE(form.ThreeDView.Options.Has(16601));
  TRecordingDevice device;
  TTestOneline scene(&device);
  // The scene starts with the default four slices for this stack, so the 7 slices and the colour
  // at position 6 can only have come from the window.
  FillDefaultCylinderOptions(scene.CylinderOptions);
  ApplyKeptThreeDSettings(scene, form);
  T3DCylinderObjectOption* shown = scene.CylinderOptions.FindOptionByName("Gen");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Enabled);
  EXPECT_EQ(shown->SliceCount(), 7);
  EXPECT_EQ(shown->GetSlice(6)->Color, 255);
  std::filesystem::remove(file);
}

}  // namespace ky::oneline_stacks_test
