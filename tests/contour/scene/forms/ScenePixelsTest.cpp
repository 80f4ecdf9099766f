/*
 * Draws small scenes in the fixture's window and checks the picture by its pixels: colours, picked
 * objects and built glyphs. A test places objects in world coordinates, has the window render or
 * the scene pick, and gets the pixel to look at from Project, so no screen position is written
 * down for an object. The fixture builds a new scene and window for each test, so object indexes
 * and glyph counts start afresh. The export test needs no drawing and checks only how a file name
 * and a format are settled.
 */
#include <QDir>
#include <cmath>

#include "contour/scene/forms/SceneGLTestSupport.h"
#include "support/TestTempPath.h"

namespace ky::scene_pixels_test {

using scene_gl_test::SceneGLTest;

class ScenePixels : public SceneGLTest {};

class TStackBox : public T3DGraphObject {
 public:
  using T3DGraphObject::T3DGraphObject;
  // A stack shape other than the default lets the object draw its Stack, which the test fills with
  // a cylinder.
  int GetStackShape() const override { return 1; }
  // The stack stands where the object is (the subclasses place it so).
  void DrawBody() override {
    // The move comes first because the base class then draws relative to the moved origin.
    Device().Translate(X, Y, Z);
    T3DGraphObject::DrawBody();
  }
};

// Allows five steps per channel: 250 in all three passes, 249 in one of them fails.
bool NearWhite(const QColor& c) { return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250; }

TEST_F(ScenePixels, ABoxATextAndAStackDrawWhereTheyProject) {
  TOGLScene& s = *scene_;
  s.SkyEnabled = false;
  s.CameraX = 0, s.CameraY = 0, s.CameraZ = 10;
  // The corner (-2, -1) and the size 2 by 2 put the centre at (-1, 0), the point sampled below.
  s.AddObject(std::make_unique<T3DRectangleObject>(&s, 0, nullptr, -2, -1, 0, 255, 0, 0, TRotation{}, 2, 2, true, 0, 0));
  auto text = std::make_unique<T3DTextObject>(&s, 0, nullptr, -3, 3, 0, 0, 0, 0, TRotation{}, 1, u"Bus 1", false, 0);
  text->BoxWidth = 3;
  s.AddObject(std::move(text));
  auto stack = std::make_unique<TStackBox>(&s, 0, nullptr, 3, -2, 0, 0, 0, 0, TRotation{}, 1, 1, 0, 1);
  stack->Stack = std::make_unique<T3DCylinderObject>();
  stack->Stack->Values = {1, 2};
  // Both segments have one colour, so the sample need not know which of them it hits.
  stack->Stack->Colors = {0x00FF00, 0x00FF00};
  s.AddObject(std::move(stack));
  // Shading would change the colours, and the comparisons with pure red and green below are exact.
  s.LightingEnabled = false;
  widget_->RenderNow();
  const QImage& frame = widget_->Frame();
  // The frame is measured in device pixels: a window of 200 by 150 at ratio 2 gives 400 by 300.
  const qreal dpr = widget_->devicePixelRatioF();
  ASSERT_EQ(frame.width(), qRound(200 * dpr));
  ASSERT_EQ(frame.height(), qRound(150 * dpr));
  EXPECT_EQ(At(Project(-1, 0, 0)), QColor(255, 0, 0));
  EXPECT_TRUE(NearWhite(At(Project(2, 3, 0)))) << At(Project(2, 3, 0)).name().toStdString();
  EXPECT_TRUE(NearWhite(At(QPoint(2, 2))));
  // The text's glyphs darken its box; the stack's side towards the camera shows its colour.
  int dark = 0;
  // World y grows upwards and pixel y downwards, so the corner with y 3 is the top left and the
  // one with y 2 the bottom right.
  const QPoint a = Project(-3, 3, 0), b = Project(0, 2, 0);
  for (int y = a.y(); y < b.y(); ++y)
    for (int x = a.x(); x < b.x(); ++x)
      if (frame.pixelColor(x, y).lightness() < 128) ++dark;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(At(Project(2, -2, 1.5)), QColor(0, 255, 0));
  QDir().mkpath(QString::fromStdString(ky::test::TestFolder().string()) + QStringLiteral("/scene"));
  frame.save(QString::fromStdString(ky::test::TestFolder().string()) +
             (dpr > 1.5 ? QStringLiteral("/scene/pixels_dpr2.png") : QStringLiteral("/scene/pixels.png")));
}

TEST_F(ScenePixels, PickingFindsEachObjectAndNothingOnTheBackground) {
  TOGLScene& s = *scene_;
  // The rectangles start at x -4.5, -1.5 and 1.5 and are 2 wide, which leaves gaps of 1.
  for (int k = 0; k < 3; ++k)
    s.AddObject(std::make_unique<T3DRectangleObject>(&s, 0, nullptr, -4.5 + 3 * k, -1, 0, 200, 0, 0, TRotation{}, 2, 2,
                                                     true, 0, 0));
  // A fourth lies above the third's left half: there the nearer one is picked.
  s.AddObject(std::make_unique<T3DRectangleObject>(&s, 0, nullptr, 0.5, -1, 1, 0, 0, 200, TRotation{}, 2, 2, true, 0, 0));
  // Starting from -1 shows that Pick itself writes the part number 0.
  int part = -1;
  for (int k = 0; k < 3; ++k) {
    // The samples are at x -3.5, -0.5 and 3; the third is moved by 0.5 from its centre to stay
    // clear of the fourth rectangle, which ends at 2.5.
    const QPoint p = Project(-3.5 + 3 * k + (k == 2 ? 0.5 : 0), 0, 0);
    EXPECT_EQ(s.Pick(p.x(), p.y(), part), s.Objects()[static_cast<std::size_t>(k)].get()) << k;
    EXPECT_EQ(part, 0);
  }
  const QPoint background = Project(0, 4, 0);
  EXPECT_EQ(s.Pick(background.x(), background.y(), part), nullptr);
  // x 2 lies in both the third rectangle (1.5 to 3.5) and the fourth (0.5 to 2.5).
  const QPoint overlap = Project(2.0, 0, 0);
  EXPECT_EQ(s.Pick(overlap.x(), overlap.y(), part), s.Objects()[3].get());
  EXPECT_FALSE(s.PickPass);
}

TEST_F(ScenePixels, OneDisplayListPerCharacterAndFont) {
  TOGLScene& s = *scene_;
  auto* text = static_cast<T3DTextObject*>(
      s.AddObject(std::make_unique<T3DTextObject>(&s, 0, nullptr, 0, 0, 0, 0, 0, 0, TRotation{}, 1, u"abba", false, 0)));
  text->BoxWidth = 2;
  widget_->RenderNow();
  // The four letters of "abba" are two different characters, and drawing them again builds nothing
  // new.
  EXPECT_EQ(s.Tracker().BuiltGlyphCount(), 2);
  widget_->RenderNow();
  EXPECT_EQ(s.Tracker().BuiltGlyphCount(), 2);
  // The real advances replace the 10 of a glyph not built yet.
  EXPECT_LT(s.MeasureTextWidth(u"ab", text->Font), 5);
  auto* italic = static_cast<T3DTextObject*>(
      s.AddObject(std::make_unique<T3DTextObject>(&s, 0, nullptr, 0, 2, 0, 0, 0, 0, TRotation{}, 1, u"abba", false, 0)));
  italic->BoxWidth = 2;
  // The same two letters in another font need lists of their own, so the count goes from 2 to 4.
  italic->Font.Italic = 1;
  widget_->RenderNow();
  EXPECT_EQ(s.Tracker().BuiltGlyphCount(), 4);
}

TEST_F(ScenePixels, ExportNamesAndFormats) {
  int format = -1;
  // A name without an extension gets the one of the chosen filter, and the format follows it.
  EXPECT_EQ(TOGLSceneWidget::ExportFileName(QStringLiteral("/data/scene"), 1, format), QStringLiteral("/data/scene.jpg"));
  EXPECT_EQ(format, 1);
  EXPECT_EQ(TOGLSceneWidget::ExportFileName(QStringLiteral("/data/scene"), 0, format), QStringLiteral("/data/scene.bmp"));
  EXPECT_EQ(format, 0);
  // The extension test is exact: an upper-case ".BMP" with the JPEG filter is a JPEG.
  TOGLSceneWidget::ExportFileName(QStringLiteral("/data/scene.BMP"), 1, format);
  EXPECT_EQ(format, 1);
  TOGLSceneWidget::ExportFileName(QStringLiteral("/data/scene.bmp"), 1, format);
  // An exact ".bmp" in the name wins over the JPEG filter.
  EXPECT_EQ(format, 0);
}

}  // namespace ky::scene_pixels_test
