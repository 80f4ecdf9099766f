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
  KySupplementalClassifications().Clear();
  KySupplementalClassifications().FindOrAdd("Plant");
  TKyDataModel model;
  TKySupplementalData* north = model.SupplementalData().FindOrAdd("Plant", "North");
  ASSERT_NE(north, nullptr);
  auto window = NewWindow(&model);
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
  window.reset();
  KySupplementalClassifications().Clear();
}

}  // namespace ky::text_test
