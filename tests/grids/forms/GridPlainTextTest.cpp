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
      QImage kept = GridPlainTextBlank();
      QImage laid = GridPlainTextBlank();
      bool drawn = false;
      {
        QPainter p(&kept);
        p.setFont(font);
        p.setPen(QColor(40, 60, 200));
        drawn = plain.Draw(p, c.box, c.align, text);
      }
      {
        QPainter p(&laid);
        p.setFont(font);
        p.setPen(QColor(40, 60, 200));
        p.drawText(c.box, c.align, text);
      }
      if (c.drawn) {
        EXPECT_EQ(drawn, *c.drawn);
      }
      EXPECT_TRUE(kept == (drawn ? laid : GridPlainTextBlank()));
    }
  }
}

}  // namespace
}  // namespace ky
