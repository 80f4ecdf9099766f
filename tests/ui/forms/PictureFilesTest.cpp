// Pictures as SVG drawings and picture files written whole: what a painter draws becomes
// shapes with their pens and brushes, text as text, pixmaps as embedded images, clips as clip
// paths; a picture that cannot be written leaves the old file.
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/PictureFiles.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

class PictureFilesTest : public testing::FormsTest {};

TEST_F(PictureFilesTest, DrawingsKeepShapesTextsImagesAndClips) {
  TKySvgPicture svg(QSize(200, 100));
  {
    QPainter painter(&svg);
    painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::DashLine));
    painter.drawLine(QPointF(10, 10), QPointF(110, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255, 128));
    painter.translate(50, 20);
    painter.drawRect(QRectF(0, 0, 30, 20));
    painter.resetTransform();
    QFont font("Sans");
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 80), "Flow < 5 & \"up\"");
    painter.setClipRect(QRect(0, 0, 40, 40));
    QPixmap dot(4, 4);
    dot.fill(Qt::green);
    painter.drawPixmap(QPoint(5, 5), dot);
  }
  const std::string text = svg.Text().toStdString();
  struct TRow {
    const char* what;
    const char* expected;
  };
  for (const TRow& row : {
           TRow{"the view box", "viewBox=\"0 0 200 100\""},
           TRow{"a dashed line in its colour and width", "stroke=\"#ff0000\" stroke-width=\"2\" stroke-dasharray=\"8 4\""},
           TRow{"a translated rectangle at its place", "M50 20L80 20L80 40L50 40"},
           TRow{"a half transparent fill", "fill=\"#0000ff\" fill-opacity=\"0.50196"},
           TRow{"no stroke for no pen", "stroke=\"none\""},
           TRow{"the text escaped", ">Flow &lt; 5 &amp; &quot;up&quot;</text>"},
           TRow{"the text's font", "font-size=\"12\" font-weight=\"bold\""},
           TRow{"the clip", "<rect x=\"0\" y=\"0\" width=\"40\" height=\"40\"/></clipPath>"},
           TRow{"the pixmap inside the clip", "clip-path=\"url(#clip1)\"><image x=\"5\" y=\"5\" width=\"4\" height=\"4\""},
           TRow{"the pixmap as PNG", "href=\"data:image/png;base64,"},
       }) {
    EXPECT_NE(text.find(row.expected), std::string::npos) << row.what << "\n" << text;
  }
  EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
}

// Characters XML does not allow in a document leave the text; the rest stays as it is. Qt
// may hand one drawn string over in several text items, so the texts of all the drawing's
// text elements are read together.
TEST_F(PictureFilesTest, TextKeepsOnlyTheCharactersADocumentMayHold) {
  TKySvgPicture svg(QSize(100, 40));
  {
    QPainter painter(&svg);
    painter.drawText(QPointF(5, 20), QString::fromUtf16(u"G\x01" u"en\uFFFE 3\uFFFF \u00B0C"));
  }
  const QString document = svg.Text();
  QString texts;
  const QRegularExpression element(QStringLiteral("<text[^>]*>([^<]*)</text>"));
  for (const QRegularExpressionMatch& m : element.globalMatch(document)) texts += m.captured(1);
  EXPECT_EQ(texts.toStdString(), QString::fromUtf16(u"Gen 3 \u00B0C").toStdString()) << document.toStdString();
  for (const char16_t dropped : {u'\x01', u'\uFFFE', u'\uFFFF'})
    EXPECT_FALSE(document.contains(QChar(dropped))) << static_cast<int>(dropped);
}

TEST_F(PictureFilesTest, APictureThatCannotBeMadeLeavesTheOldFile) {
  const std::string kept = (dir_ / "kept.bmp").string();
  std::ofstream(kept) << "old";
  std::string error;
  EXPECT_FALSE(WriteImageFile(kept, QImage(), "BMP", -1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fs::file_size(kept), 3U);
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(WriteImageFile(kept, image, "BMP", -1, error)) << error;
  EXPECT_GT(fs::file_size(kept), 3U);
  const std::string drawing = (dir_ / "missing" / "d.svg").string();
  EXPECT_FALSE(WriteSvgPicture(drawing, QSize(10, 10), [](QPainter& p) { p.drawLine(0, 0, 9, 9); }, error));
  EXPECT_FALSE(fs::exists(drawing));
}

TEST_F(PictureFilesTest, ThePictureFormatFollowsTheNamesExtensionAndIsElsePng) {
  struct TRow {
    const char* name;
    const char* format;
  };
  for (const TRow& row : {TRow{"a.jpg", "JPG"}, TRow{"a.JPEG", "JPG"}, TRow{"a.Bmp", "BMP"}, TRow{"a.png", "PNG"},
                          TRow{"a.tif", "PNG"}, TRow{"/data/jpg", "PNG"}}) {
    EXPECT_STREQ(ImageFormatOfName(QString::fromLatin1(row.name)), row.format) << row.name;
  }
}

}  // namespace
}  // namespace ky
