// The colour key window offscreen: the drawn bar and labels, the picture at another scale,
// closing, and staying inside its owner window. With KY_RENDER_DIR set the key is written
// there as a picture.
#include "objects/forms/ColorKeyForm.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>

#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace color_key_form_test {

// "Blue=low, Red=High" on minimum, nominal and maximum.
std::unique_ptr<TColorMap> VoltageMap() {
  auto map = std::make_unique<TColorMap>();
  map->LoadPreDefined(0);
  return map;
}

// Within a few steps of the colour (neighbouring bar lines blend a little).
bool Near(const QColor& got, const QColor& want) {
  return std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()) <= 24;
}

bool HasDarkPixel(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y).lightness() < 80) return true;
  return false;
}

TEST(ColorKeyForm, DrawsTheBarAndLabelsAndItsPictureAtAnotherScale) {
  TColorKeyForm key(nullptr, nullptr);
  key.resize(140, 200);
  key.SetKeyData(*VoltageMap(), QStringLiteral("PU Volt"), {0.9, 0.95, 1.0, 1.05, 1.1}, QStringLiteral("pu"), 8, 2, 1,
                 false);
  key.show();
  QApplication::processEvents();
  EXPECT_EQ(key.windowTitle(), QStringLiteral("PU Volt"));
  const QImage& bitmap = key.Bitmap();
  ASSERT_EQ(bitmap.size(), QSize(140, 200));
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
    bitmap.save(QString::fromStdString((std::filesystem::path(folder) / "color_key.png").string()));
  // Red at the top of the bar, blue at its bottom, white outside; labels right of the bar.
  const auto barRows = [](const QImage& image, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) != QColor(Qt::white)) {
        if (first < 0) first = y;
        last = y;
      }
    return std::pair<int, int>(first, last);
  };
  const auto [topY, bottomY] = barRows(bitmap, 40);
  ASSERT_GT(topY, 5);
  ASSERT_GT(bottomY, 150);
  EXPECT_TRUE(Near(bitmap.pixelColor(40, topY + 1), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(bitmap.pixelColor(40, bottomY - 1), QColor(0, 0, 255)));
  EXPECT_EQ(bitmap.pixelColor(3, 100), QColor(Qt::white));
  EXPECT_TRUE(HasDarkPixel(bitmap, QRect(82, 2, 50, 30))) << "the top label";
  EXPECT_TRUE(HasDarkPixel(bitmap, QRect(82, 170, 50, 28))) << "the bottom label";
  // The window's picture at scale 2 carries the key drawn afresh at that scale.
  const QImage twice = key.DrawKey(2);
  EXPECT_EQ(twice.size(), QSize(280, 400));
  const int twiceTop = barRows(twice, 80).first;
  EXPECT_GT(twiceTop, 2 * topY - 4) << "margins doubled";
  EXPECT_TRUE(Near(twice.pixelColor(80, twiceTop + 2), QColor(255, 0, 0)));
  const QImage form = key.GetFormImage(2);
  EXPECT_EQ(form.width(), 280);
  EXPECT_GT(form.height(), 400);
  EXPECT_TRUE(Near(form.pixelColor(80, form.height() - 400 + twiceTop + 2), QColor(255, 0, 0)));
}

TEST(ColorKeyForm, ClosingHidesItAndTellsTheOwner) {
  TColorKeyForm key(nullptr, nullptr);
  key.SetKeyData(*VoltageMap(), QStringLiteral("Key"), {0.9, 0.95, 1.0, 1.05, 1.1}, QString(), 8, 2, 1, false);
  int closed = 0;
  key.OnKeyClose = [&closed] { ++closed; };
  key.ShowKeyWindow(key.ShowKeyOption());
  ASSERT_TRUE(key.isVisible());
  key.close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(key.ShowKeyOption());
  EXPECT_FALSE(key.isVisible());
  // The owner hiding it leaves the option; Escape counts as the user closing it.
  key.ShowKey = true;
  key.ShowKeyWindow(true);
  key.ShowKeyWindow(false);
  EXPECT_TRUE(key.ShowKeyOption());
  EXPECT_EQ(closed, 1);
  key.ShowKeyWindow(true);
  QTest::keyClick(&key, Qt::Key_Escape);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(key.ShowKeyOption());
  EXPECT_FALSE(key.isVisible());
}

TEST(ColorKeyForm, StaysInsideItsOwnerWhichRemembersWhereItWas) {
  QWidget owner;
  owner.resize(400, 300);
  owner.move(100, 100);
  owner.show();
  TColorKeyForm key(&owner, &owner);
  key.resize(140, 200);
  key.SetKeyData(*VoltageMap(), QStringLiteral("Key"), {0.9, 0.95, 1.0, 1.05, 1.1}, QString(), 8, 2, 1, false);
  key.show();
  QApplication::processEvents();
  const QPoint origin = owner.mapToGlobal(QPoint(0, 0));
  const int extraWidth = key.frameGeometry().width() - key.width();
  const int extraHeight = key.frameGeometry().height() - key.height();
  // Dragged partly out past the right and bottom edges: moved back inside.
  key.move(origin + QPoint(350, 250));
  QApplication::processEvents();
  EXPECT_EQ(key.pos() - origin, QPoint(400 - extraWidth - 140, 300 - extraHeight - 200));
  // Past the left and top: at 0.
  key.move(origin + QPoint(-30, -20));
  QApplication::processEvents();
  EXPECT_EQ(key.pos() - origin, QPoint(0, 0));
  key.move(origin + QPoint(20, 30));
  QApplication::processEvents();
  EXPECT_EQ(owner.property("kyColorKeyBounds").toRect(), QRect(20, 30, 140, 200));
  // Shown again, it comes back where the owner remembers it.
  key.hide();
  key.move(origin + QPoint(90, 90));
  owner.setProperty("kyColorKeyBounds", QRect(40, 50, 140, 200));
  key.show();
  QApplication::processEvents();
  EXPECT_EQ(key.pos() - origin, QPoint(40, 50));
}

}  // namespace color_key_form_test
}  // namespace ky
