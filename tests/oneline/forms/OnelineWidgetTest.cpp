// The diagram window on screen, offscreen: pixel probes of the paint order (stack levels
// around the grid, deferred buckets, the grid's line period), the exported bitmap against
// the screen, and mouse and keys driven through the widget.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMenu>
#include <QTimer>
#include <QSlider>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/TextBox.h"
#include "oneline/forms/ManagedWindows.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/Painting.h"
#include "ui/forms/JpegOptions.h"
#include "ui/forms/UpDownEdit.h"
#include "oneline/WindowRecords.h"
#include "oneline/styles/HintValues.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky::oneline_widget_test {

using namespace ky::oneline_test;

// Shows diagram windows in an offscreen widget, reads back single pixels, and sends mouse and key
// events through that widget. Most tests fill a window with plain coloured boxes, wrap it in a 100
// x 100 widget and turn world positions into pixels with the window's own conversion. The window
// is created before its widget in each test, so the widget goes first. Settings, viewers and the
// active form are shared by the whole program, and the tests that change them put them back at
// their end.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kGrid = 0x404040;

// A filled rectangle centred on (x, y), width w and height h (world units).
TRectangleObject* AddFilled(TNWin& window, double x, double y, double w, double h, std::int32_t fill,
                            int level = KyStackLevelMiddle, int pass = 0) {
  // The constructor takes the height before the width, the other way round from this helper's
  // parameters.
  auto* rect = window.AddObject(std::make_unique<TRectangleObject>(&window, KyObjectModeIdle, x, y, h, w, 1, 5));
  // Fill and outline share one colour, so a probe near the edge of a box reads the same as one in
  // its middle.
  rect->FillColor = fill;
  rect->Color = fill;
  rect->StackLevel = static_cast<std::int16_t>(level);
  rect->PaintPass = static_cast<std::uint8_t>(pass);
  return rect;
}

// Uses the canvas's own conversion, so probes compare with what painting produces. Red sits in the
// lowest byte: 0x0000FF becomes the QColor (255, 0, 0).
QColor Colour(std::int32_t c) { return TKyQtCanvas::ToQColor(c); }

// Lets events run until the condition holds (false after thirty seconds).
template <class F>
bool WaitFor(F&& done) {
  return QTest::qWaitFor(done, 30000);  // generous: a loaded machine may be slow
}

// A shown 100 x 100 widget over the window: one world unit a pixel, world (0, 0) at the
// bottom-left corner.
struct TShownWidget {
  explicit TShownWidget(TNWin& window) : widget(window) {
    widget.resize(100, 100);
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
  }
  // One fixed pixel format lets a grab be compared as a whole with rendered bitmaps and with
  // images read from files.
  QImage Grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  TOnelineWidget widget;
};

TEST(OnelineWidgetTest, PaintOrderPutsTheGridBetweenBaseAndBackgroundAndBucketsLast) {
  auto window = NewWindow();
  window->ShowGrid = true;
  window->GridColor = kGrid;
  window->GridX = window->GridY = 10;
  window->UseStackLevels = true;
  AddFilled(*window, 30, 80, 16, 10, kRed, KyStackLevelBase);
  AddFilled(*window, 70, 80, 16, 10, kBlue, KyStackLevelBackground);
  // Same level: bucket 4 listed first, bucket 3, then a plain object; they overlap at x 50.
  AddFilled(*window, 50, 30, 40, 20, kBlue, KyStackLevelMiddle, 4);
  AddFilled(*window, 40, 30, 40, 20, kGreen, KyStackLevelMiddle, 3);
  // The three boxes span x 30 to 70 (bucket 4), 20 to 60 (bucket 3) and 15 to 55 (plain). Listed
  // in the reverse of the expected paint order, they would show the plain one on top if the list
  // order decided.
  AddFilled(*window, 35, 30, 40, 20, kRed);
  TShownWidget shown(*window);
  const QImage image = shown.Grab();
  const int gridX30 = window->XToPixel(30), gridX70 = window->XToPixel(70);
  // Both upper boxes reach from y 75 to 85 and have a vertical grid line through their centre.
  // Height 82 is off the horizontal lines at multiples of 10, so a grid pixel there belongs to a
  // vertical line.
  const int row = window->YToPixel(82);
  EXPECT_EQ(image.pixelColor(gridX30, row), Colour(kGrid));  // the grid covers the Base box
  EXPECT_EQ(image.pixelColor(gridX70, row), Colour(kBlue));  // and lies under Background
  const int y = window->YToPixel(33);
  EXPECT_EQ(image.pixelColor(window->XToPixel(19), y), Colour(kRed));    // the plain one alone
  EXPECT_EQ(image.pixelColor(window->XToPixel(25), y), Colour(kGreen));  // bucket 3 over it
  EXPECT_EQ(image.pixelColor(window->XToPixel(45), y), Colour(kBlue));   // bucket 4 over both

  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/OnelineWidget.png");
}

TEST(OnelineWidgetTest, AUnitGridAtOneUnitAPixelDrawsEveryThirdLineAndTheBitmapIsTheScreen) {
  auto window = NewWindow();
  window->ShowGrid = true;
  window->GridColor = kGrid;
  window->GridX = window->GridY = 1;
  window->WindowText = "Area";
  AddFilled(*window, 50, 50, 20, 20, kGreen);
  TShownWidget shown(*window);
  const QImage screen = shown.Grab();
  // The box ends at y 60 and starts at x 40, so this row holds nothing but grid and background
  // over the scanned pixels. On a horizontal grid line every pixel would match.
  const int row = window->YToPixel(60.5);
  std::vector<int> lines;
  for (int x = 0; x < 30; ++x)
    if (screen.pixelColor(x, row) == Colour(kGrid)) lines.push_back(x);
  std::vector<int> expected;
  // At one pixel a unit the lines expected are those at 2, 5, 8 and so on up to 29, ten in the
  // scanned range.
  for (double wx = 2; wx < 30; wx += 3) expected.push_back(window->XToPixel(wx));
  EXPECT_EQ(lines, expected);

  EXPECT_EQ(shown.widget.RenderToBitmap().convertToFormat(QImage::Format_RGB32), screen);
  const std::string file = test::UniqueTempPath("oneline_view.png").string();
  std::string error;
  ASSERT_TRUE(shown.widget.SaveAsImage(file, error)) << error;
  // PNG keeps each pixel exactly, so the saved file can be compared with the screen without a
  // tolerance.
  EXPECT_EQ(QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32), screen);
}

// Picks the objects of one colour.
class TFillCondition : public IKyOnelineCondition {
 public:
  explicit TFillCondition(std::int32_t fill) : Fill(fill) {}
  // Compares the outline colour, which AddFilled sets equal to the fill.
  bool ObjectMeets(const TScreenObject& object, bool /*ignoreOnlyVisible*/) const override {
    return object.Color == Fill;
  }
  std::int32_t Fill;
};

TEST(OnelineWidgetTest, TheHighlightOverlayFadesWhatItsConditionLeavesOutOnScreenAndInPictures) {
  auto window = NewWindow();
  AddFilled(*window, 30, 50, 20, 20, kRed);
  AddFilled(*window, 70, 50, 20, 20, kBlue);
  const TFillCondition redOnes(kRed);
  window->HighlightCondition = &redOnes;
  window->HighlightOn = true;
  TShownWidget shown(*window);
  // Blue over the white window colour at the weight 255 - 180 = 75: red and green each move
  // 75 * 255 / 256 = 74 toward white; the highlighted red stays as it is.
  const QColor faded(74, 74, 255);
  const int y = window->YToPixel(50);
  // The same probes run on the screen grab and on the rendered bitmap, so the overlay has to be
  // part of both.
  for (const QImage& picture : {shown.Grab(), shown.widget.RenderToBitmap().convertToFormat(QImage::Format_RGB32)}) {
    EXPECT_EQ(picture.pixelColor(window->XToPixel(30), y), Colour(kRed));
    EXPECT_EQ(picture.pixelColor(window->XToPixel(70), y), faded);
    EXPECT_EQ(picture.pixelColor(window->XToPixel(50), y), QColor(Qt::white));
  }
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) shown.Grab().save(QString::fromUtf8(folder) + "/OnelineHighlight.png");
  // The condition stays set while the switch goes off, which shows that the switch alone ends the
  // fading.
  window->HighlightOn = false;
  EXPECT_EQ(shown.Grab().pixelColor(window->XToPixel(70), y), Colour(kBlue));
  // The condition is a local object that is destroyed before the window, so the window must let go
  // of it first.
  window->HighlightCondition = nullptr;
}

// A flight's target marker: its corner brackets stand on the corners of the square about the
// target, its cross on the target; it stays over the view until the next press.
TEST(OnelineWidgetTest, AFlightsTargetMarkerIsPaintedOverTheViewUntilTheNextPress) {
  auto window = NewWindow();
  TShownWidget shown(*window);
  // Takes a new grab on each call, so a probe inside a wait sees the latest painting.
  const auto red = [&shown](int px, int py) { return shown.Grab().pixelColor(px, py) == Colour(kRed); };
  shown.widget.DrawFlightTarget(*window, 50, 50, 16, kRed);
  // The fourth corner, 50 + 16 = 66 both ways, doubles as the sign that the marker has been
  // painted; the other three and the centre are probed after it.
  ASSERT_TRUE(WaitFor([&] { return red(window->XToPixel(66), window->YToPixel(66)); }));
  for (const auto& [x, y] : {std::pair{34, 34}, {66, 34}, {34, 66}, {50, 50}})
    EXPECT_TRUE(red(window->XToPixel(x), window->YToPixel(y))) << x << " " << y;
  EXPECT_FALSE(red(window->XToPixel(60), window->YToPixel(60)));  // inside the circle, off the cross
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) shown.Grab().save(QString::fromUtf8(folder) + "/FlightMarker.png");
  // The press falls far from the marker: it need not hit the marker to clear it.
  QTest::mouseClick(&shown.widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(WaitFor([&] { return !red(window->XToPixel(66), window->YToPixel(66)); }));

  // A flight asked to show its target ends centred on it with the marker there.
  window->FlyTo(0, true, window->ViewCenterX(), window->ViewCenterY(), 20, 70, kRed);
  // No wait is needed here: the view is at its target when the call returns.
  EXPECT_DOUBLE_EQ(window->ViewCenterX(), 20);
  EXPECT_DOUBLE_EQ(window->ViewCenterY(), 70);
  // Its radius is a hundredth of the view: red within two pixels of the target.
  ASSERT_TRUE(WaitFor([&] {
    const QImage image = shown.Grab();
    // The view is 100 units wide, so the radius is one pixel and the marker is too small for an
    // exact probe. Searching the 5 x 5 pixels around the target allows for rounding.
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (image.pixelColor(window->XToPixel(20) + dx, window->YToPixel(70) + dy) == Colour(kRed)) return true;
    return false;
  }));
}

TEST(OnelineWidgetTest, TheViewGoesOntoTheClipboardAsAnSvgDrawingAndTheScreenBitmap) {
  auto window = NewWindow();
  AddFilled(*window, 50, 50, 20, 20, kRed);
  TShownWidget shown(*window);
  // Starts from an empty clipboard, so that what is found below was put there by this copy.
  QGuiApplication::clipboard()->clear();
  std::string error;
  ASSERT_TRUE(shown.widget.CopyPictureToClipboard(error)) << error;
  EXPECT_FALSE(window->MetafileToClipboard);  // only while copying
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(content, nullptr);
  EXPECT_FALSE(content->hasFormat(QStringLiteral("application/pdf")));
  const QString svg = QString::fromUtf8(content->data(QStringLiteral("image/svg+xml")));
  EXPECT_TRUE(svg.contains(QStringLiteral("<svg"))) << svg.left(200).toStdString();
  // SVG writes its colours with red first, so the box's 0x0000FF has to appear as #ff0000.
  EXPECT_TRUE(svg.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive)) << svg.toStdString();
  const QImage copied = qvariant_cast<QImage>(content->imageData());
  const QImage screen = shown.widget.RenderToBitmap();
  ASSERT_EQ(copied.size(), screen.size());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), screen.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(copied.pixelColor(50, 50), Colour(kRed));
}

TEST(OnelineWidgetTest, AGroupGoesOntoTheClipboardAloneAsAPictureOfItsBounds) {
  auto window = NewWindow();
  TRectangleObject* red = AddFilled(*window, 30, 50, 20, 20, kRed);
  AddFilled(*window, 40, 50, 20, 20, kBlue);  // overlaps the red one, not in the group
  TShownWidget shown(*window);
  TGroup group(window.get());
  std::string error;
  // A group without members is refused.
  EXPECT_FALSE(shown.widget.CopyGroupPictureToClipboard(group, error));
  group.Add(red, true);
  TIntRect bounds;
  // The bounds are in pixels, with right and bottom just outside the picture, so its size is the
  // plain difference of the edges.
  ASSERT_TRUE(group.GetBounds(true, bounds, false));
  ASSERT_TRUE(shown.widget.CopyGroupPictureToClipboard(group, error)) << error;
  const QMimeData* content = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->data(QStringLiteral("image/svg+xml")).contains("<svg"));
  const QImage copied = qvariant_cast<QImage>(content->imageData());
  ASSERT_EQ(copied.size(), QSize(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top));
  // The red square sits where it sits within the bounds, and nothing else is drawn.
  EXPECT_EQ(copied.pixelColor(window->XToPixel(30) - bounds.Left, window->YToPixel(50) - bounds.Top), Colour(kRed));
  // The blue box spans x 30 to 50 and covers the red one, 20 to 40, in its right half. Drawing the
  // objects behind the bounds instead of the group alone would leave blue pixels here.
  int blue = 0;
  for (int y = 0; y < copied.height(); ++y)
    for (int x = 0; x < copied.width(); ++x) blue += copied.pixelColor(x, y) == Colour(kBlue);
  EXPECT_EQ(blue, 0);
  // The screen still shows both.
  EXPECT_EQ(shown.widget.RenderToBitmap().pixelColor(window->XToPixel(48), window->YToPixel(50)), Colour(kBlue));
  // The window's own copy of objects puts the same picture there.
  QGuiApplication::clipboard()->clear();
  // This copy starts from the window rather than the widget, and the shown widget is what gives it
  // a picture to put there.
  window->CopyToClipboard(group, false);
  const QMimeData* again = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(qvariant_cast<QImage>(again->imageData()).size(), copied.size());
}

TEST(OnelineWidgetTest, TheViewSavesAsAOnePagePdfOfItsSizeAndAMissingFolderIsReported) {
  auto window = NewWindow();
  AddFilled(*window, 50, 50, 20, 20, kRed);
  TShownWidget shown(*window);
  const std::string file = test::UniqueTempPath("oneline_view.pdf").string();
  std::string error;
  ASSERT_TRUE(shown.widget.SaveAsImage(file, error)) << error;
  QFile saved(QString::fromStdString(file));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // One page, of the view's 100 x 100 pixels in points.
  const QString text = QString::fromLatin1(bytes);
  // The word boundary keeps the /Pages entry of the page tree out of the count.
  EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page\\b")), 1);
  const QRegularExpressionMatch box =
      QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]").match(text);
  ASSERT_TRUE(box.hasMatch());
  // One pixel becomes one point, so the page measures 100 by 100.
  EXPECT_DOUBLE_EQ(box.captured(1).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(box.captured(2).toDouble(), 100.0);
  // The same QFile is opened again after the second save, which works only once it is closed.
  saved.close();
  std::filesystem::remove(file);
  // The view is drawn as shapes; the overview inset, a picture on screen, comes as one image.
  const QRegularExpression image("/Subtype\\s*/Image\\b");
  EXPECT_EQ(text.count(image), 0);
  window->ThumbnailView().Show = true;
  window->ThumbnailView().Size = 0.25F;
  ASSERT_TRUE(shown.widget.SaveAsImage(file, error)) << error;
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(saved.readAll()).count(image), 1);
  saved.close();
  std::filesystem::remove(file);
  window->ThumbnailView().Show = false;

  // The folder is never created, so the save has to fail with a message and leave no file behind.
  const std::string nowhere = test::UniqueTempPath("no_folder").string() + "/view.pdf";
  EXPECT_FALSE(shown.widget.SaveAsImage(nowhere, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(OnelineWidgetTest, TheOverviewInsetShowsTheWholeViewAtItsCornerOnScreenAndInPictures) {
  auto window = NewWindow();
  AddFilled(*window, 50, 50, 20, 20, kRed);
  TThumbNailView& view = window->ThumbnailView();
  view.Show = true;
  view.Location = 4;  // bottom-right: pixels 75..99
  // A quarter of 100 pixels makes the inset 25 pixels wide and high.
  view.Size = 0.25F;
  view.ZoomOut = 1;
  view.SameBackground = false;
  view.Background = kGreen;
  view.BorderWidth = 1;
  TShownWidget shown(*window);
  for (const QImage& picture : {shown.Grab(), shown.widget.RenderToBitmap().convertToFormat(QImage::Format_RGB32)}) {
    EXPECT_EQ(picture.pixelColor(50, 50), Colour(kRed));       // the view itself
    // The box from 40 to 60 shrinks to 10 to 15 within the inset, which is 85 to 90 on the screen,
    // and 87 lies inside that.
    EXPECT_EQ(picture.pixelColor(87, 87), Colour(kRed));       // the box at a quarter size
    EXPECT_EQ(picture.pixelColor(80, 92), Colour(kGreen));     // the inset's own background
    EXPECT_EQ(picture.pixelColor(74, 87), QColor(Qt::black));  // its border, outside it
    EXPECT_EQ(picture.pixelColor(72, 87), QColor(Qt::white));
  }
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) shown.Grab().save(QString::fromUtf8(folder) + "/OnelineOverview.png");
  // The inset shows the view at another scale, and painting it must leave the window's own range
  // as it was.
  EXPECT_DOUBLE_EQ(window->XMin(), 0);
  EXPECT_DOUBLE_EQ(window->XMax(), 100);
}

TEST(OnelineWidgetTest, JpegSettingsAreAskedForUntilTheUserChoosesToAlwaysUseThem) {
  auto window = NewWindow();
  AddFilled(*window, 50, 50, 20, 20, kRed);
  TShownWidget shown(*window);
  // The choices belong to the whole program; an earlier "always use" would keep the dialog from
  // opening in the first round.
  OnelineImageChoices() = {};
  int asked = 0;
  // Answers the options dialog when it comes up: quality 55, twice the resolution, always.
  auto answer = [&asked] {
    // The dialog runs its own event loop inside the save call, so the answer has to be queued
    // before that call and fires once the dialog is up.
    QTimer::singleShot(0, [&asked] {
      auto* options = qobject_cast<TfrmJpegOptions*>(QApplication::activeModalWidget());
      // In the second round no dialog opens; the timer then finds none and leaves the count alone.
      if (!options) return;
      ++asked;
      options->trkbarQuality()->setValue(55);
      options->eResolutionScalar()->SetValue(2);
      options->AlwaysUse()->setChecked(true);
      options->btnOK()->click();
    });
  };
  for (int round = 0; round < 2; ++round) {
    const std::string file = test::UniqueTempPath("oneline_view.jpg").string();
    answer();
    std::string error;
    ASSERT_TRUE(shown.widget.SaveAsJpegWithDialog(file, error)) << error;
    // The factor 2 chosen in the first round doubles the 100 x 100 view, and the second round has
    // to apply it again without asking.
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(200, 200));
    std::filesystem::remove(file);
    QApplication::processEvents();  // a second answer finds no dialog
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(OnelineImageChoices().JpegQuality, 55);
  EXPECT_DOUBLE_EQ(OnelineImageChoices().JpegFactor, 2.0);
  EXPECT_TRUE(OnelineImageChoices().AlwaysUseJpegSettings);
  OnelineImageChoices() = {};
}

TEST(OnelineWidgetTest, ARightPressOnASelectionOfSeveralShowsTheSelectionMenuAndRunsItsChoice) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TRectangleObject* left = AddFilled(*window, 30, 50, 20, 20, kRed);
  TRectangleObject* right = AddFilled(*window, 70, 50, 20, 20, kBlue);
  TShownWidget shown(*window);
  window->Selection().Add(left, true);
  window->Selection().Add(right, true);
  ASSERT_FALSE(window->FormatCopied());
  QStringList shown_items;
  // Starts as true, so the check below also fails if the menu has no paste item.
  bool pasteEnabled = true;
  // The menu holds the program inside the mouse press until it closes, so the code that works it
  // is queued beforehand.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* copy = nullptr;
    for (QAction* action : menu->actions()) {
      shown_items << action->text();
      // Items are recognised by the command number in their data, which does not depend on the
      // caption.
      if (action->data().toInt() == TNWin::CmdCopyFormat) copy = action;
      if (action->data().toInt() == TNWin::CmdPasteFormat) pasteEnabled = action->isEnabled();
    }
    if (!copy) {
      // Without this the menu would stay open and the mouse press would never return, leaving the
      // test hanging.
      menu->close();
      return;
    }
    menu->setActiveAction(copy);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  double now = 100;
  // The window's time now comes from a local variable that the test moves by hand. The clock
  // refers to that variable, so it is taken out again at the end.
  window->SetClock([&now] { return now; });
  const QPoint at(window->XToPixel(30), window->YToPixel(50));
  QTest::mousePress(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  // The menu took the release: long after, the button does not count as held.
  now += 5;
  // Five units on, a button still taken for held would make this call repeat the press.
  EXPECT_FALSE(shown.widget.Interaction().MouseHoldRepeat(0, at.x(), at.y(), true));
  QTest::mouseRelease(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  EXPECT_FALSE(shown_items.isEmpty());
  EXPECT_FALSE(shown_items.contains(QString()));  // every item has its caption
  EXPECT_FALSE(pasteEnabled);                     // nothing copied yet
  EXPECT_FALSE(window->FormatCopied());           // the choice waits for the press to end
  EXPECT_TRUE(WaitFor([&] { return window->FormatCopied(); }));
  // A right press on one of several selected objects keeps the whole selection.
  EXPECT_EQ(window->Selection().Count(), 2);
  window->SetClock(nullptr);
}

TEST(OnelineWidgetTest, ARightPressOnATextBoxEditsItInPlaceAndLeavingTheEditorKeepsTheLines) {
  auto window = NewWindow();
  auto* box = window->AddObject(std::make_unique<TTextBoxObject>(window.get(), KyObjectModeIdle, 10, 90));
  box->Width = 70;
  box->Height = 40;
  box->Thickness = 2;
  box->FillColor = 0x00FFFF;
  box->FontColor = kBlue;
  box->FontSize = 100;  // 9 px lines
  box->Lines = {"first", "second"};
  TShownWidget shown(*window);
  const QPoint at(window->XToPixel(40), window->YToPixel(70));
  QTest::mousePress(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  QPlainTextEdit* editor = shown.widget.InPlaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->isReadOnly());
  const TIntRect r = box->EditorRect();
  // A QRect built from two points includes both of them, while the editor rectangle's right and
  // bottom lie just outside, hence the minus one.
  EXPECT_EQ(editor->geometry(), QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
  EXPECT_EQ(editor->toPlainText(), "first\nsecond");
  // The cursor stands before the first line, so the typed "new " ends up in front of "first".
  EXPECT_EQ(editor->textCursor().position(), 0);
  EXPECT_EQ(editor->palette().color(QPalette::Base), Colour(0x00FFFF));
  EXPECT_EQ(editor->palette().color(QPalette::Text), Colour(kBlue));
  EXPECT_EQ(editor->font().pixelSize(), 9);
  QTest::keyClicks(editor, "new ");
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    shown.widget.grab().save(QString::fromUtf8(folder) + "/TextBoxInPlaceEditor.png");
  // Sent straight to the editor, so the test does not depend on the platform moving the focus
  // between windows.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(editor, &out);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_EQ(box->Lines, (std::vector<std::string>{"new first", "second"}));
  EXPECT_EQ(window->InPlaceEditor(), nullptr);
  // The box going away while edited closes the editor without touching it again.
  box->RightButtonDown(TKyMouseButton::Right, 0, at.x(), at.y());
  ASSERT_TRUE(editor->isVisible());
  // The box leaves the selection and the object list before it is deleted, so neither keeps a
  // pointer to it. Taking it from the list does not delete it, which is why the test does.
  window->Selection().Remove(box, false);
  window->Objects().Remove(box, false);
  delete box;
  // The editor is hidden, not destroyed, when its box goes, so this pointer is still good.
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(shown.widget.EditedBox(), nullptr);
}

TEST(OnelineWidgetTest, AGroupFromAShapefileOffersItsDialogAndItsShapefileRecordOnARightPress) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  auto group = std::make_unique<TMultiplePokeObject>(window.get(), KyObjectModeIdle, 0, 0);
  auto member = std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 30, 50, 20, 20, 1, 5);
  member->FillColor = kRed;
  // The member is released only after the group has accepted it. If the assertion fails, the
  // unique pointer still owns the rectangle and frees it.
  ASSERT_TRUE(group->AddMember(member.get(), false));
  member.release();
  group->SetPokeRegion();
  TMultiplePokeObject* shapes = window->AddObject(std::move(group));
  // Ties the group to a shapefile table, which is what brings the shapefile item into its menu.
  shapes->ShapeFileTable = window->FindOrAddDBaseTable("roads.dbf");
  std::vector<const TScreenObject*> viewed;
  // Notes the current object of the window at each call. The viewer is installed for the whole
  // program and refers to a local list, so it is removed at the end.
  SetOnelineShapefileRecordViewer([&viewed](TNWin& w) { viewed.push_back(w.Selection().Current()); });
  window->RunMenuCommand(TNWin::CmdShowShapefileFields);  // nothing current: no viewer
  EXPECT_TRUE(viewed.empty());

  TShownWidget shown(*window);
  QStringList items;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* record = nullptr;
    for (QAction* action : menu->actions()) {
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
      // A separator carries no command, so it is left out before the data is compared.
      if (!action->isSeparator() && action->data().toInt() == TNWin::CmdShowShapefileFields) record = action;
    }
    if (!record) {
      menu->close();
      return;
    }
    menu->setActiveAction(record);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at(window->XToPixel(30), window->YToPixel(50));
  QTest::mousePress(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(&shown.widget, Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ(items, (QStringList{"Open Dialog...", "-", "Show Shapefile Fields..."}));
  // The chosen command runs after the press has ended, so the viewer's call has to be waited for.
  EXPECT_TRUE(WaitFor([&] { return !viewed.empty(); }));
  // The press hit the red member, but the current object is the group that holds it.
  EXPECT_EQ(viewed, (std::vector<const TScreenObject*>{shapes}));
  SetOnelineShapefileRecordViewer(nullptr);
}

TEST(OnelineWidgetTest, TheCursorsTheWindowAsksForAreShown) {
  auto window = NewWindow();
  TShownWidget shown(*window);
  // The default comes last, so the arrow has to replace another shape and cannot be left over from
  // the start.
  for (const auto& [asked, shape] : {std::pair{TOnelineCursor::HandPoint, Qt::PointingHandCursor},
                                     std::pair{TOnelineCursor::SizeNWSE, Qt::SizeFDiagCursor},
                                     std::pair{TOnelineCursor::Default, Qt::ArrowCursor}}) {
    window->SetCursor(asked);
    EXPECT_EQ(shown.widget.cursor().shape(), shape);
  }
}

// A press on an embedded case oneline makes it the active one; one on its parent gives the
// parent back.
TEST(OnelineWidgetTest, APressOnAnEmbeddedCaseOnelineMakesItTheActiveOne) {
  TKyForm outer({0, 100, 0, 100}, nullptr);
  TKyForm inner({0, 100, 0, 100}, nullptr);
  inner.EmbedInto(&outer);
  // Makes the outer form active first, so that the press on the inner one has something to change.
  SetActiveOnelineForm(&outer);
  TShownWidget outerShown(outer);
  TShownWidget innerShown(inner);
  QTest::mouseClick(&innerShown.widget, Qt::LeftButton, Qt::NoModifier, {50, 50});
  EXPECT_EQ(GetActiveOnelineForm(), &inner);
  QTest::mouseClick(&outerShown.widget, Qt::LeftButton, Qt::NoModifier, {50, 50});
  EXPECT_EQ(GetActiveOnelineForm(), &outer);
  // The active form is kept as a pointer for the whole program, and both forms are local to this
  // test.
  SetActiveOnelineForm(nullptr);
}

TEST(OnelineWidgetTest, MouseAndKeysReachTheWindowUnlessAnEditorHasTheFocus) {
  auto window = NewWindow();
  TRectangleObject* under = AddFilled(*window, 50, 50, 40, 40, kRed);
  TRectangleObject* over = AddFilled(*window, 50, 50, 20, 20, kBlue);
  // With this off, a click picks the topmost object alone, so the selection holds one entry.
  window->ClickAllUnderCursor = false;
  TShownWidget shown(*window);
  shown.widget.repaint();
  const QPoint centre(window->XToPixel(50), window->YToPixel(50));
  QTest::mouseClick(&shown.widget, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_EQ(window->Selection().Count(), 1);
  EXPECT_EQ(window->Selection().First()->Item, over);
  // The lower box spans x 30 to 70 and the upper one 40 to 60, so x 32 hits the lower box alone.
  QTest::mouseClick(&shown.widget, Qt::LeftButton, Qt::NoModifier, {window->XToPixel(32), window->YToPixel(50)});
  EXPECT_EQ(window->Selection().First()->Item, under);

  // Ctrl+Shift drag: a square band centred on the press.
  QTest::mousePress(&shown.widget, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, {50, 50});
  // Built by hand because QTest's mouse move takes no modifiers. A move has no button of its own;
  // the held left button goes in as the button state.
  QMouseEvent move(QEvent::MouseMove, QPointF(55, 52), QPointF(55, 52), Qt::NoButton, Qt::LeftButton,
                   Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&shown.widget, &move);
  const TIntRect band = shown.widget.Interaction().Band().Rect();
  // The pointer moved 5 across and 2 down. The larger distance sets half the side, so the band
  // runs from 45 to 55 in both directions.
  EXPECT_EQ((std::array<int, 4>{band.Left, band.Top, band.Right, band.Bottom}), (std::array<int, 4>{45, 45, 55, 55}));
  QTest::mouseRelease(&shown.widget, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, {55, 52});
  EXPECT_FALSE(shown.widget.Interaction().Band().Active);

  const double top = window->YMax();
  QTest::keyClick(&shown.widget, Qt::Key_PageUp);
  // A page step is a quarter of the view's height of 100 units.
  EXPECT_NEAR(window->YMax() - top, 25, 1e-9);
  auto* editor = new QLineEdit(&shown.widget);
  editor->show();
  editor->setFocus();
  // The key goes to the widget itself although the line edit has the focus. The widget has to
  // leave it alone, so the view stays at the 25 units moved before.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::sendEvent(&shown.widget, &press);
  EXPECT_NEAR(window->YMax() - top, 25, 1e-9);
}

TEST(OnelineWidgetTest, TheHintHangsLeftOfThePointWrapsAtTheSettingsWidthAndHidesOnTime) {
  auto window = NewWindow();
  TShownWidget shown(*window);
  THintValues& settings = KyHintValues();
  // The program's settings are put back however the test ends.
  struct TKept {
    THintValues& Settings;
    std::int32_t HideDelay, MaxWidth;
    ~TKept() {
      Settings.HideHintDelay = HideDelay;
      Settings.MaxHintWidth = MaxWidth;
    }
  } kept{settings, settings.HideHintDelay, settings.MaxHintWidth};
  // A short delay keeps the wait for the hint to vanish short.
  settings.HideHintDelay = 150;
  settings.MaxHintWidth = 120;
  window->ShowHintAt(u"Bus 7 (Seven) 138 kV\r\nMW 104.25 Mvar 33.10 and a long tail of words to wrap", 90, 40);
  // The hint is the widget's tool-tip window.
  const QWidget* hint = nullptr;
  for (const QLabel* label : shown.widget.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->windowFlags().testFlag(Qt::ToolTip)) hint = label;
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  const QRect box = hint->frameGeometry();
  const QPoint point = shown.widget.mapToGlobal(QPoint(90, 40));
  // QRect's right is its last column inside, so one more is the edge that has to meet the point.
  EXPECT_EQ(box.right() + 1, point.x());
  EXPECT_EQ(box.top(), point.y());
  EXPECT_LE(box.width(), 120);
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    const_cast<QWidget*>(hint)->grab().save(QString::fromUtf8(folder) + "/OnelineHint.png");
  EXPECT_TRUE(WaitFor([&] { return !hint->isVisible(); }));

  // A form that is no longer active drops its hint at once.
  window->ShowHintAt(u"Gen 3", 50, 50);
  // The same label is used again for the second hint, so the pointer found above still serves.
  EXPECT_TRUE(hint->isVisible());
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&shown.widget, &deactivate);
  EXPECT_FALSE(hint->isVisible());
}

TEST(OnelineWidgetTest, AManagedFormFollowsItsWorldBoxAndIsReleasedAsItWas) {
  auto window = NewWindow();
  // Together with the 200 x 200 widget this keeps one world unit a pixel, so the form's pixels can
  // be read as world units.
  window->SetXMax(200);
  window->SetYMax(200);
  TOnelineWidget widget(*window);
  widget.resize(200, 200);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  auto* form = new QWidget;
  form->resize(40, 20);
  form->move(widget.mapToGlobal(QPoint(100, 50)));
  AttachManagedForm(widget, *window, widget.ManagedWindows(), form);
  ASSERT_EQ(widget.ManagedWindows().Count(), 1);
  EXPECT_EQ(form->parentWidget(), &widget);
  // The form was placed in screen coordinates; as a child it keeps that place, now counted from
  // the widget's corner.
  EXPECT_EQ(form->geometry(), QRect(100, 50, 40, 20));
  window->ZoomBy(true, true, 0.5, true);
  // Halving the range doubles the scale about the centre pixel (100, 100). The left edge at 100
  // stays, the top goes from 50 to 100 - 2 * 50 = 0, and 40 x 20 becomes 80 x 40.
  EXPECT_EQ(form->geometry(), QRect(100, 0, 80, 40));
  // Entries count from 0, so with one form index 1 is past the end and gives null.
  EXPECT_EQ(widget.ManagedWindows().At(1), nullptr);
  DetachManagedForm(widget.ManagedWindows(), form);
  EXPECT_EQ(widget.ManagedWindows().Count(), 0);
  // Without a parent the form is no longer deleted with the widget, so the test deletes it itself.
  EXPECT_EQ(form->parentWidget(), nullptr);
  delete form;
}

}  // namespace ky::oneline_widget_test
