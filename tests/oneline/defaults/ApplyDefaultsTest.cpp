// New diagram objects drawn with the set of their kind and level.
#include <gtest/gtest.h>

#include "oneline/GraphicObject.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {
namespace {

// Draws symbols, shapes and text with the default drawing sets and reads the outcome from the
// objects' own members. The sets live in one store that outlasts a test, so it is reset on both
// sides of each test and a changed colour cannot reach the next one. A set is found by kind and
// then by level or index, and ApplyTo writes it into the object; ApplyDefaults works out the kind
// from the object itself.
class ApplyDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDefaultDrawingValues(); }
  void TearDown() override { ResetDefaultDrawingValues(); }
  std::unique_ptr<TNWin> window_ = oneline_test::NewWindow();
};

TEST_F(ApplyDefaultsTest, ASymbolTakesTheSetOfItsLevel) {
  TDDObjectOptionList& bus = KyDefaultDrawingValues().GetList(TDDKind::Bus);
  bus.FindOption(100)->Color = 255;
  TGraphicObject symbol(window_.get(), KyObjectModeIdle, 0, 50, 50, 1, 1, 3, 2);
  // Level 138 has no set of its own and is served by the one keyed 100, so the 255 put there must
  // reach the symbol.
  bus.OptionForLevel(138)->ApplyTo(symbol);
  EXPECT_EQ(symbol.Color, 255);
  EXPECT_EQ(symbol.SecondColor, 255);
  EXPECT_EQ(symbol.Thickness, 1);
  EXPECT_EQ(symbol.FillColor, 0);
  EXPECT_EQ(symbol.Direction, 1) << "turned to the set's orientation";
  EXPECT_EQ(symbol.Orientation, 1);
  EXPECT_DOUBLE_EQ(symbol.GetScaledWidth(), 5) << "a bar of orientation Right is long along X";
  EXPECT_FLOAT_EQ(static_cast<float>(symbol.GetScaledHeight()), 0.2f);

  // A load set has no fill: the symbol's stays.
  TGraphicObject load(window_.get(), KyObjectModeIdle, 0, 50, 50, 1, 1, 1, 1);
  // A value of its own, so that an overwritten fill would show.
  load.FillColor = 77;
  KyDefaultDrawingValues().GetList(TDDKind::Load).GetOption(0)->ApplyTo(load);
  EXPECT_EQ(load.FillColor, 77);
  EXPECT_DOUBLE_EQ(load.GetSize(), 10);
  EXPECT_DOUBLE_EQ(load.GetWidth(), 3.75);
}

TEST_F(ApplyDefaultsTest, ABusBarTakesItsSizeAlongTheSetsOrientation) {
  struct Case {
    const char* orientation;
    std::int16_t code;
    double width;
    double height;
  };
  TDDBaseOption& set = *KyDefaultDrawingValues().GetList(TDDKind::Bus).FindOption(100);
  for (const Case& c : {Case{"Right", 1, 5, 0.2}, Case{"Up", 2, 0.2, 5}, Case{"Left", 3, 5, 0.2},
                        Case{"Down", 4, 0.2, 5}}) {
    // Starting once along X and once along Y proves that the sides are exchanged only when needed:
    // "Up" from 1 ends at 0.2 by 5, and so does "Up" from 2.
    for (std::int16_t from : {std::int16_t{1}, std::int16_t{2}}) {
      SCOPED_TRACE(std::string(c.orientation) + " from " + std::to_string(from));
      set.PutData(KyDDFieldOrientation, c.orientation, 0);
      TGraphicObject bar(window_.get(), KyObjectModeIdle, 0, 0, 0, 1, 3, 1, from);
      set.ApplyTo(bar);
      EXPECT_EQ(bar.Orientation, c.code);
      EXPECT_NEAR(bar.GetScaledWidth(), c.width, 1e-6);
      EXPECT_NEAR(bar.GetScaledHeight(), c.height, 1e-6);
      // The long side is 5 in each case, whether it lies along X or Y.
      EXPECT_DOUBLE_EQ(bar.GetExtentAlong(), 5);
    }
  }
}

TEST_F(ApplyDefaultsTest, TextTakesTheFontSizeOnlyWhenAsked) {
  TTextObject text(window_.get(), KyObjectModeIdle, 0, 0, "x");
  text.FontSize = 9;
  text.Color = 5;
  TDDBaseOption& background = *KyDefaultDrawingValues().GetList(TDDKind::Background).GetOption(0);
  background.FontSize = 24;
  background.ApplyTo(text);
  EXPECT_EQ(text.FontSize, 9) << "the store's font size is used";
  // The switch is read when a set is applied, so the same set now changes the size. The set holds
  // points, the text object pixels.
  UseDefaultFontSize = false;
  background.ApplyTo(text);
  EXPECT_EQ(text.FontSize, PointsToPixels(24));
  EXPECT_EQ(text.Color, 5) << "text takes nothing else";
}

TEST_F(ApplyDefaultsTest, ShapesAndTextTakeTheBackgroundKind) {
  TEllipseObject ellipse(window_.get(), KyObjectModeIdle, 0, 0, 1, 1, 1, 1);
  TTextObject text(window_.get(), KyObjectModeIdle, 0, 0, "x");
  EXPECT_EQ(TDefaultDrawingValues::DefaultDrawClassOf(ellipse), "TLine");
  EXPECT_EQ(TDefaultDrawingValues::DefaultDrawClassOf(text), "TLine");
  TDDBaseOption& background = *KyDefaultDrawingValues().GetList(TDDKind::Background).GetOption(0);
  background.Color = 4242;
  background.FillColor = 99;
  // Only the object and a level are passed; the Background set is reached through the object's
  // class.
  KyDefaultDrawingValues().ApplyDefaults(ellipse, 0);
  EXPECT_EQ(ellipse.Color, 4242);
  EXPECT_EQ(ellipse.FillColor, 99);
}

}  // namespace
}  // namespace ky
