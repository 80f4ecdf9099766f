// Text objects: the shown text, rotated corners and hits, the minimum font sizes of the
// screen and of pictures, and the record across its version thresholds.
#include <gtest/gtest.h>

#include <algorithm>

#include "OnelineTestSupport.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Shapes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/TextObject.h"

namespace ky::text_test {

using namespace ky::oneline_test;

TEST(TextObjectTest, ShownTextMarksEmptyAndBlankTexts) {
  auto window = NewWindow();
  TTextObject empty(window.get(), KyObjectModeIdle, 0, 0, "");
  EXPECT_EQ(empty.GetDisplayText(), "?");
  TTextObject blank(window.get(), KyObjectModeIdle, 0, 0, "   ");
  EXPECT_EQ(blank.GetDisplayText(), "{no text}");
  blank.Mode = KyOnelineRunMode;
  EXPECT_EQ(blank.GetDisplayText(), "");
}

TEST(TextObjectTest, RotatedTextsKeepTheirCornersAndAreHitInside) {
  auto window = NewWindow();  // one unit a pixel
  window->SetXMax(10);        // a tenth of a unit a pixel in x
  window->SetYMax(10);
  TTextObject text(window.get(), KyObjectModeIdle, 5, 5, "abcd");
  text.FontSize = 200;
  text.SetRotation(90);
  TKyRecordingCanvas canvas;
  text.Draw(canvas, false);
  ASSERT_TRUE(text.Corners);
  const TIntPoint extent = canvas.TextExtent("abcd");
  const double w = extent.X * window->XUnitsPerPixel();
  const double h = extent.Y * window->YUnitsPerPixel();
  const std::array<double, 8>& c = *text.Corners;
  EXPECT_NEAR(c[2], 5 + h, 1e-9);  // bottom-left at (x + h, y)
  EXPECT_NEAR(c[3], 5, 1e-9);
  EXPECT_NEAR(c[6], 5, 1e-9);  // top-right at (x, y + w)
  EXPECT_NEAR(c[7], 5 + w, 1e-9);
  EXPECT_EQ(canvas.Calls.back().Font.Escapement, 900);
  EXPECT_TRUE(text.ContainsPoint(5 + h / 2, 5 + w / 2));
  EXPECT_FALSE(text.ContainsPoint(5 - h / 2, 5 + w / 2));
  // Back to 0: no corners.
  text.SetRotation(0);
  EXPECT_FALSE(text.Corners);
}

TEST(TextObjectTest, SmallTextsShowInPicturesButNotOnScreen) {
  auto window = NewWindow();  // one unit a pixel
  TTextObject text(window.get(), KyObjectModeIdle, 10, 90, "small");
  text.FontSize = 30;  // 2.7 units: 3 px, below the screen minimum 3.5, above the copy minimum 2
  TKyRecordingCanvas screen;
  text.Draw(screen, false);
  EXPECT_TRUE(screen.Calls.empty());
  window->DrawingPicture = true;
  TKyRecordingCanvas picture;
  text.Draw(picture, false);
  ASSERT_EQ(picture.Calls.size(), 1u);
  EXPECT_EQ(picture.Calls[0].Text, "small");
  EXPECT_EQ(picture.Calls[0].Points[0], (TIntPoint{10, 10}));
}

TEST(TextObjectTest, BlinkingTextsKeepTheirFillBehindTheBlinkColour) {
  auto window = NewWindow();
  window->PaintingBlinkColors = true;
  TTextObject text(window.get(), KyObjectModeIdle, 10, 90, "alarm");
  text.FontSize = 100;
  text.FillColor = 0xFFFF00;
  text.Blinking = true;
  TKyRecordingCanvas canvas;
  text.Draw(canvas, false);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  EXPECT_EQ(canvas.Calls[0].Font.Color, text.BlinkColor);
  EXPECT_EQ(canvas.Calls[0].Brush, (TKyBrush{0xFFFF00, false}));
}

TEST(TextObjectTest, RecordsScaleOldSizesAndStoreTextsByTheirDate) {
  auto window = NewWindow();
  window->LegacyFontScale = 1.5;
  // 38000: ANSI short text, stack code, size 12, no rotation yet, font flags 0.
  std::vector<std::uint8_t> bytes = PokePartDated(*window, 38000);
  const TBytes tail = TBytes().I16(2).I8(2).I8('H').I8(0xE9).I16(1).I16(12).I8(0);
  bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodeText, bytes, &failed);
  ASSERT_FALSE(failed);
  auto* text = dynamic_cast<TTextObject*>(read.get());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->FontSize, 18);
  EXPECT_EQ(text->Text, "H\xC3\xA9");
  EXPECT_EQ(text->StackLevel, -1);

  // Written before 39845 the text is Windows-1252, from then on UTF-8.
  auto contains = [](const std::vector<std::uint8_t>& hay, const std::vector<std::uint8_t>& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
  };
  text->Rotation = 45;
  const std::vector<std::uint8_t> ansi = RecordBytes(*text, 84);
  const std::vector<std::uint8_t> utf8 = RecordBytes(*text, 85);
  EXPECT_TRUE(contains(ansi, {2, 0, 2, 'H', 0xE9}));
  EXPECT_TRUE(contains(utf8, {3, 0, 0, 0, 'H', 0xC3, 0xA9}));
  for (int index : {84, 85, 92}) {
    auto again = ReadObject(*window, KyOnelineCodeText, RecordBytes(*text, index), &failed);
    ASSERT_FALSE(failed) << index;
    auto* t = dynamic_cast<TTextObject*>(again.get());
    EXPECT_EQ(t->Text, text->Text) << index;
    EXPECT_EQ(t->Rotation, 45) << index;
    EXPECT_EQ(t->FontSize, 18) << index;
  }
}

TEST(TextObjectTest, FieldsCarryTheTextAndItsRotation) {
  auto window = NewWindow();
  auto* text = window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, 0, 0, ""));
  // An empty text reads empty (not its "?" mark), so that files read back what they wrote.
  EXPECT_EQ(text->SGGetField(KyFieldTypeTextObjectFullText, 0, 0, 0), "");
  ASSERT_TRUE(text->PutData(KyFieldTypeTextObjectFullText, "Bus 7 area"));
  EXPECT_EQ(text->Text, "Bus 7 area");
  EXPECT_TRUE(text->PutData(KyFieldTypeTextObjectFullText, ""));
  EXPECT_EQ(text->SGGetField(KyFieldTypeTextObjectFullText, 0, 0, 0), "Bus 7 area");
  EXPECT_TRUE(text->PutData(KyFieldTypeTextObjectRotationAngle, "90"));
  EXPECT_EQ(text->Rotation, 90);
  // Files write the text after the screen object's fields.
  TSGFieldList fields;
  TTextObject::StaticClass().addFileFormatFields(fields);
  ASSERT_GT(fields.Count(), 0);
  EXPECT_EQ(fields.GetField(fields.Count() - 1)->FieldType, KyFieldTypeTextObjectFullText);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeTextObjectRotationAngle, 0), 0);
}

TEST(TextObjectTest, TextsAndShapesLinkToSupplementalDataByClassificationAndName) {
  TPlantSupplementalData plant;
  TKySupplementalData* north = plant.North;
  ASSERT_NE(north, nullptr);
  auto window = NewWindow(&plant.Model);
  auto* text = window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, 0, 0, "x"));
  auto* box = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 0, 0, 5, 5, 1, 5));
  for (TScreenObject* o : {static_cast<TScreenObject*>(text), static_cast<TScreenObject*>(box)}) {
    ASSERT_TRUE(o->PutData(KyFieldTypeSDClassification, " plant "));
    EXPECT_EQ(o->GetLinkedObject(), nullptr);  // no name yet
    ASSERT_TRUE(o->PutData(KyFieldTypeSDName, "NORTH "));
    EXPECT_EQ(o->GetLinkedObject(), north);
    EXPECT_EQ(o->SGGetField(KyFieldTypeSDName, 0, 0, 0), "NORTH");
    // A name no record has, or a blank one, unlinks.
    o->PutData(KyFieldTypeSDName, "South");
    EXPECT_EQ(o->GetLinkedObject(), nullptr);
    o->PutData(KyFieldTypeSDName, "North");
    EXPECT_EQ(o->GetLinkedObject(), north);
    o->PutData(KyFieldTypeSDName, "  ");
    EXPECT_EQ(o->GetLinkedObject(), nullptr);
    // While the window does not relink, the link waits for the next relink.
    window->RelinkEnabled = false;
    o->PutData(KyFieldTypeSDName, "North");
    EXPECT_EQ(o->GetLinkedObject(), nullptr);
    EXPECT_TRUE(o->LinkObject());
    window->RelinkEnabled = true;
  }
  // Background objects are never "unlinked" objects, linked to supplemental data or not.
  box->PutData(KyFieldTypeSDName, "South");
  EXPECT_EQ(window->DeleteUnlinkedObjects(nullptr), 0);
  EXPECT_EQ(window->Objects().Count(), 2);
}

// A text whose box is set by hand (one world unit a pixel), top-left at the position.
void PlaceBox(TTextObject& text, double w, double h) {
  text.XMIN = text.X;
  text.XMAX = text.X + w;
  text.YMAX = text.Y;
  text.YMIN = text.Y - h;
}

TEST(TextObjectTest, HandlesFollowTheClassesOfTheSides) {
  auto window = NewWindow();
  struct Case {
    double W, H;
    std::int16_t Columns, Rows;
    std::size_t Squares;
    bool Anchor;
    std::vector<int> Grabbable;
  } const cases[] = {
      {60, 20, 3, 3, 8, true, {1, 5, 7, 8}},
      {60, 8, 3, 2, 6, true, {1, 5, 8}},  // the handles shrink to 5 pixels
      {8, 60, 2, 3, 6, true, {1, 7, 8}},
      {60, 3, 3, 1, 3, false, {7}},
      {3, 60, 1, 3, 3, false, {5}},
      {3, 3, 1, 1, 1, false, {}},
  };
  for (const Case& c : cases) {
    TTextObject text(window.get(), KyObjectModeIdle, 20, 80, "x");
    PlaceBox(text, c.W, c.H);
    const std::vector<TOnelineHandleSquare> squares = text.DrawSelectionHandles(false, 7);
    EXPECT_EQ(text.HandleColumns, c.Columns) << c.W << " x " << c.H;
    EXPECT_EQ(text.HandleRows, c.Rows) << c.W << " x " << c.H;
    ASSERT_EQ(squares.size(), c.Squares) << c.W << " x " << c.H;
    EXPECT_EQ(squares.back().Round, c.Anchor) << c.W << " x " << c.H;
    // Each handle is grabbed at its own point only.
    const std::pair<int, std::array<double, 2>> points[] = {{1, {text.XMIN, text.YMAX}},
                                                            {5, {text.X + c.W / 2, text.YMIN}},
                                                            {7, {text.XMAX, text.Y - c.H / 2}},
                                                            {8, {text.XMAX, text.YMIN}}};
    for (const auto& [handle, at] : points) {
      const bool wanted = std::find(c.Grabbable.begin(), c.Grabbable.end(), handle) != c.Grabbable.end();
      const int found = text.FindTextHandleAt(window->XToPixel(at[0]), window->YToPixel(at[1]));
      EXPECT_EQ(found == handle, wanted) << c.W << " x " << c.H << " handle " << handle << " found " << found;
    }
  }
  // The anchor rotates: its cursor says so; a text that cannot be resized has no handles to grab.
  TTextObject text(window.get(), KyObjectModeIdle, 20, 80, "x");
  PlaceBox(text, 60, 20);
  text.DrawSelectionHandles(false, 7);
  TOnelineCursor cursor = TOnelineCursor::Default;
  EXPECT_EQ(text.FindTextHandleAt(window->XToPixel(20), window->YToPixel(80), &cursor), 1);
  EXPECT_EQ(cursor, TOnelineCursor::Rotate);
  text.Resizable = false;
  EXPECT_EQ(text.FindTextHandleAt(window->XToPixel(20), window->YToPixel(80)), 0);
}

TEST(TextObjectTest, ScaleHandlesResizeTheFontAlongTheTextsAxes) {
  auto window = NewWindow();
  struct Case {
    std::int16_t Rotation;
    int Handle;
    double ToX, ToY;  // where the pointer goes, world units
    std::uint16_t FontSize;
  } const cases[] = {
      {0, 8, 80, 40, 40},   // twice as wide and twice as high
      {0, 8, 65, 60, 20},   // 1.5 wide, as high as it was: the corner keeps the size
      {0, 5, 35, 50, 30},   // 1.5 as high
      {0, 7, 50, 70, 20},   // as wide as it was
      {0, 7, 35, 70, 10},   // half as wide
      {90, 7, 30, 140, 40},  // turned upward: the width runs up the screen
  };
  for (const Case& c : cases) {
    TTextObject text(window.get(), KyObjectModeIdle, 20, 80, "x");
    text.FontSize = 20;
    if (c.Rotation == 0) {
      PlaceBox(text, 30, 20);
    } else {
      text.Rotation = c.Rotation;  // 30 wide, 20 high, turned about the anchor
      text.Corners = std::array<double, 8>{20, 80, 40, 80, 40, 110, 20, 110};
    }
    text.DrawSelectionHandles(false, 7);
    text.ActiveHandle = static_cast<std::int16_t>(c.Handle);
    text.Mode = KyObjectModeDragging;
    bool redraw = false;
    text.MouseDrag(0, window->XToPixel(c.ToX), window->YToPixel(c.ToY), redraw);
    EXPECT_EQ(text.FontSize, c.FontSize) << "handle " << c.Handle << " to " << c.ToX << ", " << c.ToY;
  }
}

}  // namespace ky::text_test
