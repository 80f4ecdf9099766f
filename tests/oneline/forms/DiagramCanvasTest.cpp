// The painter-backed diagram canvas on the offscreen surface: pictures draw only their
// visible source pixels, rotated text stays inside its corners, and a sample diagram is
// rendered (saved as a picture when KY_FORM_IMAGES names a folder).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "oneline/DashedDrawing.h"
#include "oneline/DocumentLink.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Picture.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextBox.h"
#include "oneline/ValueField.h"
#include "oneline/forms/QtCanvas.h"

namespace ky::diagram_canvas_test {

using namespace ky::oneline_test;

bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

TEST(DiagramCanvasTest, APictureCutOnTheLeftDrawsOnlyItsVisibleColumns) {
  auto window = NewWindow();  // 100 x 100 pixels, one unit a pixel
  // Columns 0-49 green, 50-99 red, 100-199 blue.
  TKyImage picture{200, 10, std::vector<std::int32_t>(2000)};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 200; ++x) picture.Pixels[static_cast<std::size_t>(y * 200 + x)] = x < 50 ? 0x00FF00 : x < 100 ? 0x0000FF : 0xFF0000;
  TKyOffscreenCanvas surface(100, 100);
  StretchDrawVisible(&surface.Canvas(), window.get(), picture, -25, 75, 40, 60);
  const QImage& image = surface.Finish();
  EXPECT_EQ(image.pixelColor(10, 50), QColor(255, 0, 0));  // source 60
  EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));  // source 150
  EXPECT_EQ(image.pixelColor(74, 50), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(image, 75, 50));
  for (int x = 0; x < 100; ++x) EXPECT_NE(image.pixelColor(x, 50), QColor(0, 255, 0)) << x;
}

TEST(DiagramCanvasTest, EmbeddedPicturesDecodeThroughTheInstalledDecoder) {
  InstallQtImageDecoder();
  QImage source(4, 2, QImage::Format_RGB32);
  source.fill(QColor(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  source.save(&buffer, "PNG");
  auto window = NewWindow();
  TImageObject picture(window.get(), KyObjectModeIdle, 0, 100);
  picture.SetPicture(std::vector<std::uint8_t>(png.begin(), png.end()), TImageObject::Bitmap);
  EXPECT_EQ(picture.Pixels.Width, 4);
  EXPECT_EQ(picture.Pixels.At(3, 1), 0x0000FF);
  EXPECT_DOUBLE_EQ(picture.Width, 4);
  picture.SetPicture({1, 2, 3}, TImageObject::Bitmap);  // no picture: no pixels
  EXPECT_EQ(picture.Pixels.Width, 0);
  SetKyImageDecoder(nullptr);
}

TEST(DiagramCanvasTest, RotatedTextStaysInsideItsCorners) {
  auto window = NewWindow();
  TTextObject text(window.get(), KyObjectModeIdle, 30, 80, "Rotated");
  text.FontSize = 180;  // about 16 px
  text.SetRotation(30);
  TKyOffscreenCanvas surface(100, 100);
  text.Draw(surface.Canvas(), false);
  const QImage& image = surface.Finish();
  ASSERT_TRUE(text.Corners);
  std::vector<TIntPoint> corners;
  for (int i = 0; i < 4; ++i)
    corners.push_back({window->XToPixel((*text.Corners)[static_cast<std::size_t>(2 * i)]),
                       window->YToPixel((*text.Corners)[static_cast<std::size_t>(2 * i + 1)])});
  // Grown by a pixel for rounding.
  const double cx = (corners[0].X + corners[2].X) / 2.0, cy = (corners[0].Y + corners[2].Y) / 2.0;
  for (TIntPoint& p : corners) {
    p.X += p.X < cx ? -1 : 1;
    p.Y += p.Y < cy ? -1 : 1;
  }
  const TKyRegion inside(corners);
  int ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (IsWhite(image, x, y)) continue;
      ++ink;
      EXPECT_TRUE(inside.ContainsPoint(x, y)) << x << "," << y;
    }
  EXPECT_GT(ink, 20);
}

// Circles and pies come from kept pictures where the painter sets plain pixels: each drawn
// twice (the second from the picture, elsewhere and partly off the surface) must set the
// pixels the painter sets drawing it there.
TEST(DiagramCanvasTest, KeptCirclesAndPiesSetThePixelsOfDrawnOnes) {
  struct TCase {
    TKyPen Pen;
    TKyBrush Brush;
    int Radius;
  };
  const TCase cases[] = {
      {{0x000000, 1, KyPenSolid, false}, {0x00C0FF, false}, 6},
      {{0x800000, 3, KyPenSolid, false}, {0xFFFFFF, true}, 9},
      {{0x008000, 2, KyPenDash, false}, {0x0000FF, false}, 14},
      {{0x000000, 1, KyPenClear, false}, {0xFF00FF, false}, 4},
  };
  const TIntPoint places[] = {{30, 30}, {93, 71}, {2, 118}};
  for (const TCase& c : cases) {
    TKyOffscreenCanvas kept(120, 120);
    QImage drawn(120, 120, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
      QPainter painter(&drawn);
      TKyQtCanvas direct(painter);
      for (const TIntPoint& p : places) {
        const TIntRect box{p.X - c.Radius, p.Y - c.Radius, p.X + c.Radius, p.Y + c.Radius};
        for (TKyCanvas* canvas : {&kept.Canvas(), static_cast<TKyCanvas*>(&direct)}) {
          canvas->SetPen(c.Pen);
          canvas->SetBrush(c.Brush);
          if (canvas == &direct) {
            // The painter's own drawing, as the canvas would draw it without a kept picture.
            const QRect r(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1));
            painter.drawEllipse(r);
            painter.setBrush(QColor(255, 0, 0));
            painter.drawPie(r, 16 * 30, 16 * 100);
          } else {
            canvas->Ellipse(box);
            canvas->SetBrush({0x0000FF, false});
            const QRect r(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1));
            // The start and end points at 30 and 130 degrees on the circle.
            const double cx = r.left() + r.width() / 2.0, cy = r.top() + r.height() / 2.0;
            auto at = [&](double degrees) {
              const double a = degrees * std::numbers::pi / 180;
              return TIntPoint{static_cast<int>(std::lround(cx + 100 * std::cos(a))),
                               static_cast<int>(std::lround(cy - 100 * std::sin(a)))};
            };
            canvas->Pie(box, at(30), at(130));
          }
        }
      }
    }
    const QImage& picture = kept.Finish();
    int differing = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) differing += picture.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << "radius " << c.Radius << ", pen width " << c.Pen.Width;
  }
}

// Texts drawn again come from the pixels kept for them where the painter sets plain pixels:
// each text drawn three times (the painter's, then kept, then from what was kept, partly off
// the picture on each side and on a painter moved by whole pixels) must set the pixels the
// painter's own text drawing sets there, its box filled or not.
TEST(DiagramCanvasTest, KeptTextsSetThePixelsOfDrawnOnes) {
  struct TCase {
    TKyFont Font;
    TKyBrush Brush;
    QPoint Moved;
  };
  const TCase cases[] = {
      {{"Arial", 13, 0, 0x000000, 0}, {0xFFFFFF, true}, {0, 0}},
      {{"Arial", 9, 1, 0x0000C0, 0}, {0x00FFFF, false}, {7, -3}},
      {{"Arial", 21, 2, 0x208000, 0}, {0xFFFFFF, true}, {-5, 4}},
  };
  const std::string texts[] = {"123.4 MW", "Bus 7 (Tiger) j", "\xC3\x85sa -0.05 Mvar", "  "};
  const TIntPoint places[] = {{4, 6}, {-9, 70}, {150, -5}, {60, 112}};
  for (const TCase& c : cases) {
    QImage kept(180, 120, QImage::Format_RGB32), drawn(180, 120, QImage::Format_RGB32);
    kept.fill(Qt::white);
    drawn.fill(Qt::white);
    {
      QPainter onKept(&kept), onDrawn(&drawn);
      for (QPainter* p : {&onKept, &onDrawn}) {
        p->setRenderHint(QPainter::TextAntialiasing, false);
        p->translate(c.Moved);
      }
      TKyQtCanvas canvas(onKept);
      canvas.SetFont(c.Font);
      canvas.SetBrush(c.Brush);
      onDrawn.setFont(TKyQtCanvas::ToQFont(c.Font));
      onDrawn.setPen(TKyQtCanvas::ToQColor(c.Font.Color));
      const QFontMetrics metrics(onDrawn.font());
      for (int time = 0; time < 3; ++time)
        for (std::size_t k = 0; k < std::size(texts); ++k) {
          const TIntPoint at = places[(k + static_cast<std::size_t>(time)) % std::size(places)];
          const TIntPoint place{at.X + 3 * time, at.Y + 11 * time};
          canvas.TextOut(place.X, place.Y, texts[k]);
          const QString text = QString::fromStdString(texts[k]);
          if (!c.Brush.Clear)
            onDrawn.fillRect(QRect(place.X, place.Y, metrics.horizontalAdvance(text), metrics.height()),
                             TKyQtCanvas::ToQColor(c.Brush.Color));
          onDrawn.drawText(place.X, place.Y + metrics.ascent(), text);
        }
    }
    int differing = 0;
    for (int y = 0; y < kept.height(); ++y)
      for (int x = 0; x < kept.width(); ++x) differing += kept.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << "font height " << c.Font.Height;
  }
}

// The canvas leaves the painter's font alone when its font is set again, unless something
// else set the painter's font meanwhile.
TEST(DiagramCanvasTest, ACanvasFontSetAgainReplacesAFontThePainterGotMeanwhile) {
  QImage image(20, 20, QImage::Format_RGB32);
  QPainter painter(&image);
  TKyQtCanvas canvas(painter);
  const TKyFont font{"Arial", 13, 0, 0, 0};
  canvas.SetFont(font);
  painter.save();
  painter.restore();
  canvas.SetFont(font);
  EXPECT_EQ(painter.font().pixelSize(), 13);
  QFont other = painter.font();
  other.setPixelSize(30);
  painter.setFont(other);
  canvas.SetFont(font);
  EXPECT_EQ(painter.font().pixelSize(), 13);
}

TEST(DiagramCanvasTest, ASampleDiagramRenders) {
  RegisterOnelineObjectClasses();
  auto window = std::make_unique<TNWin>(std::array<float, 4>{0, 400, 0, 300}, nullptr);
  window->SetDrawWidth(400);
  window->SetDrawHeight(300);
  window->SetYPixelOffset(300);
  window->SetXMax(400);
  window->SetYMax(300);
  window->Mode = KyOnelineRunMode;

  TKyOffscreenCanvas surface(400, 300);
  TKyCanvas& canvas = surface.Canvas();

  TLine line(window.get(), KyOnelineRunMode, 0, 3, 0x000080);
  for (const TLinePoint& p : {TLinePoint{20, 260}, {200, 260}, {200, 180}, {380, 180}}) line.AddPoint(p.X, p.Y);
  line.Mode = KyOnelineRunMode;
  line.SetFlowSymbols(KyFlowArrow, 40, 12, 0x008000);
  line.FlowEndSize = 12;
  line.ArrowFillColor = 0x00C000;
  line.MinimumSymbolPixels = 6;
  line.Draw(canvas, false);

  TLine dashed(window.get(), KyOnelineRunMode, 0, 3, 0x0000C0);
  dashed.PenStyle = KyPenDash;
  dashed.AddPoint(20, 140);
  dashed.AddPoint(380, 140);
  dashed.Mode = KyOnelineRunMode;
  dashed.Draw(canvas, false);

  TRectangleObject rect(window.get(), KyOnelineRunMode, 60, 80, 60, 80, 2, 5);
  rect.FillColor = 0xE0F0FF;
  rect.Draw(canvas, false);
  TEllipseObject ellipse(window.get(), KyOnelineRunMode, 170, 80, 60, 80, 2, 5);
  ellipse.Color = 0x800000;
  ellipse.Draw(canvas, false);
  TArcObject arc(window.get(), KyOnelineRunMode, 270, 80, 60, 60, 2, 5, std::numbers::pi_v<float> / 4,
                 3 * std::numbers::pi_v<float> / 4);
  arc.FillColor = 0xC0FFC0;
  arc.Draw(canvas, false);

  TTextObject title(window.get(), KyOnelineRunMode, 20, 295, "Background graphics");
  title.FontSize = 160;
  title.Draw(canvas, false);
  TSpinAnalogObject field(window.get(), KyOnelineRunMode, 230, 295, "MW", 7, 2);
  field.Value = 123.456f;
  field.FontSize = 160;
  field.ShowSpin = true;
  field.Draw(canvas, false);
  TTextBoxObject box(window.get(), KyOnelineRunMode, 300, 130);
  box.Width = 90;
  box.Height = 40;
  box.Thickness = 1;
  box.FontSize = 110;
  box.Lines = {"Text box", "two lines", "cut line"};
  box.Draw(canvas, false);
  THTMLLinkObject link(window.get(), KyOnelineRunMode, 20, 40);
  link.Text = "Open the report";
  link.FontSize = 140;
  link.FontStyle = KyFontUnderline;
  link.Draw(canvas, false);
  // A line leaving the view on both sides shows its two end markers.
  TLine leaving(window.get(), KyOnelineRunMode, 0, 2, 0x800080);
  leaving.AddPoint(-60, 20);
  leaving.AddPoint(460, 60);
  leaving.Mode = KyOnelineRunMode;
  leaving.CreateLinkSymbol();
  leaving.Draw(canvas, false);
  leaving.DrawLinkSymbol(canvas, false);

  const QImage& image = surface.Finish();
  EXPECT_FALSE(IsWhite(image, 10, 300 - 26));  // the start marker's triangle, inside the left edge
  EXPECT_FALSE(IsWhite(image, 110, 40));  // the line's first segment (pixel y 40)
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/DiagramCanvas.png");
}

}  // namespace ky::diagram_canvas_test
