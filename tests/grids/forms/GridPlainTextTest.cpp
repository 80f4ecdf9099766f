// Cell texts drawn from the grid's kept glyphs set the pixels Qt's text layout sets for them
// (alignment, the baseline of a line centred down a box shorter or taller than it), and the
// texts the kept glyphs cannot draw as the layout would are left to the layout.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <optional>

#include "grids/forms/KyStringGridView.h"

namespace ky {
namespace {

QImage GridPlainTextBlank() {
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The text drawn by DRAW (true where it drew) and by Qt's layout, in the font, in a blank picture each.
template <typename Draw>
bool GridPlainTextDrawBoth(const QFont& font, const QRect& box, Qt::Alignment align, const QString& text, Draw draw,
                           QImage& kept, QImage& laid) {
  kept = GridPlainTextBlank();
  laid = GridPlainTextBlank();
  bool drawn = false;
  {
    QPainter p(&kept);
    p.setFont(font);
    p.setPen(QColor(40, 60, 200));
    drawn = draw(p, box, align, text);
  }
  {
    QPainter p(&laid);
    p.setFont(font);
    p.setPen(QColor(40, 60, 200));
    p.drawText(box, align, text);
  }
  return drawn;
}

TEST(GridPlainTextTest, KeptGlyphsSetThePixelsOfQtsLayoutOrLeaveTheText) {
  struct Case {
    const char* text;
    Qt::Alignment align;
    QRect box;
    std::optional<bool> drawn;  // none: the font decides (kerned or joined pairs)
  };
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
  const Case cases[] = {
      // Right-aligned, a last glyph whose ink passes its advance is cut by the box: the font
      // decides.
      {"1.00731", right, QRect(5, 3, 70, 13), std::nullopt},
      {"-81.41", right, QRect(6, 4, 71, 14), std::nullopt},
      {"CHINO 2 1", left, QRect(2, 1, 90, 13), true},
      {"138.00", centre, QRect(3, 2, 71, 20), true},
      {"0.00", centre, QRect(3, 7, 60, 15), true},
      {"0.00", right, QRect(3, 7, 60, 15), std::nullopt},
      {"AVATAR Wolf", left, QRect(2, 2, 110, 16), std::nullopt},
      {"office fjord", right, QRect(2, 2, 110, 16), std::nullopt},
      // Descenders and an underscore in a box of the line's height: inside it, none cut.
      {"BUS_D gjpqy", left, QRect(2, 2, 110, 18), true},
      {"LAGUNA NIGUEL", left, QRect(2, 2, 40, 13), false},  // wider than the box: cut by it
      {"123", right, QRect(2, 2, 60, 6), false},            // taller than the box: cut by it
      {"\xC3\x85sgard", left, QRect(2, 2, 100, 16), false},  // not ASCII
      {"two\nlines", left, QRect(2, 2, 100, 30), false},
  };
  for (const int pixels : {12, 15}) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    TKyGridPlainText plain;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(pixels) + " pixels");
      const QString text = QString::fromUtf8(c.text);
      QImage kept;
      QImage laid;
      const bool drawn = GridPlainTextDrawBoth(
          font, c.box, c.align, text,
          [&](QPainter& p, const QRect& box, Qt::Alignment align, const QString& t) { return plain.Draw(p, box, align, t); },
          kept, laid);
      if (c.drawn) {
        EXPECT_EQ(drawn, *c.drawn);
      }
      EXPECT_TRUE(kept == (drawn ? laid : GridPlainTextBlank()));
    }
  }
}

// Texts Qt's layout cuts at the box (wider or taller than it) are drawn from the kept glyphs cut
// the same way, at each alignment and with glyphs wholly outside the box, kerned pairs at their
// kerning; the rest as above.
TEST(GridPlainTextTest, KeptGlyphsCutAtTheBoxSetThePixelsOfQtsLayout) {
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
  const struct {
    const char* text;
    Qt::Alignment align;
    QRect box;
    bool drawn;
  } cases[] = {
      {"MISSION HILLS 1", left, QRect(2, 2, 40, 13), true},
      {"SAN JUAN CAPISTRANO 345", left, QRect(7, 3, 37, 15), true},
      {"W", left, QRect(9, 3, 5, 15), true},
      {"-1234567.8901", right, QRect(30, 2, 33, 13), true},
      {"MISSION VIEJO", centre, QRect(20, 5, 31, 14), true},
      {"123", right, QRect(2, 2, 60, 6), true},           // taller than the box
      {"BUS_D gjpqy", left, QRect(2, 2, 110, 10), true},  // descenders below the box
      {"BUS_D gjpqy", left, QRect(4, 2, 30, 11), true},   // and wider than it
      {"CHINO 2 1", left, QRect(2, 1, 90, 13), true},
      {"AVATAR Wolf", left, QRect(2, 2, 110, 16), true},        // kerned pairs
      {"RAYMOND WAY TAP 1", right, QRect(3, 2, 45, 14), true},  // kerned and cut
      {"\xC3\x85sgard VALLEY", left, QRect(2, 2, 30, 16), false},  // not ASCII
  };
  for (const int pixels : {12, 15}) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    TKyGridPlainText plain;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(pixels) + " pixels");
      QImage kept;
      QImage laid;
      const bool drawn = GridPlainTextDrawBoth(
          font, c.box, c.align, QString::fromUtf8(c.text),
          [&](QPainter& p, const QRect& box, Qt::Alignment align, const QString& t) {
            return plain.DrawCutAtBox(p, box, align, t);
          },
          kept, laid);
      EXPECT_EQ(drawn, c.drawn);
      EXPECT_TRUE(kept == (drawn ? laid : GridPlainTextBlank()));
    }
  }
}

}  // namespace
}  // namespace ky
