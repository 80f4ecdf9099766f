// Graphic objects: their record on both sides of every version threshold, orientation
// changes, and resizing through the handles.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GraphicObject.h"
#include "oneline/Picture.h"
#include "oneline/Shapes.h"
#include "oneline/TextBox.h"

namespace ky::graphic_test {

using namespace ky::oneline_test;

std::unique_ptr<TGraphicObject> ReadGraphic(TNWin& window, const std::vector<std::uint8_t>& bytes,
                                            bool& ok) {
  auto object = std::make_unique<TGraphicObject>(&window, KyObjectModeIdle, 0, 0, 0, 0, 0, 1, 5);
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  ok = object->ReadRecord(reader) && reader.Remaining() == 0;
  return object;
}

TEST(GraphicObjectTest, RecordsReadRightOnBothSidesOfEveryThreshold) {
  struct TCase {
    std::int32_t Code;
    TBytes Tail;
    double Height, Width;
    int Orientation, Style, StackLevel;
    std::string Classification, Name;
  };
  const std::vector<TCase> cases = {
      // Sizes as 32-bit reals, a point of orientation 8, 16-bit style, no stack level yet.
      {35744, TBytes().F32(2.5f).F32(4).I16(8).F32(7).F32(9).I16(3), 2.5, 4, 8, 3, -1, "", ""},
      {39096, TBytes().F32(2.5f).F32(4).I16(0).I16(3).I16(1), 2.5, 4, 2, 3, 1, "", ""},
      {39097, TBytes().F32(2.5f).F32(4).I16(1).I8(3).I16(1), 2.5, 4, 1, 3, 1, "", ""},
      {39131, TBytes().F32(2.5f).F32(4).I16(5).I8(0).I16(0), 2.5, 4, 5, 0, 0, "", ""},
      {39132, TBytes().F64(2.25).F64(4.125).I16(5).I8(0).I16(0), 2.25, 4.125, 5, 0, 0, "", ""},
      {39710, TBytes().F64(2.25).F64(4.125).I16(6).I8(0).I16(-1), 2.25, 4.125, 6, 0, -1, "", ""},
      {39711, TBytes().F64(2.25).F64(4.125).I16(6).I8(0).I16(-1).I8(3).Str(" Area ").Str("North"),
       2.25, 4.125, 6, 0, -1, "Area", "North"},
  };
  auto window = NewWindow();
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> bytes = PokePartDated(*window, c.Code);
    bytes.insert(bytes.end(), c.Tail.Data().begin(), c.Tail.Data().end());
    bool ok = false;
    auto g = ReadGraphic(*window, bytes, ok);
    ASSERT_TRUE(ok) << c.Code;
    EXPECT_EQ(g->Height, c.Height) << c.Code;
    EXPECT_EQ(g->Width, c.Width) << c.Code;
    EXPECT_EQ(g->Orientation, c.Orientation) << c.Code;
    EXPECT_EQ(g->Style, c.Style) << c.Code;
    EXPECT_EQ(g->StackLevel, c.StackLevel) << c.Code;
    EXPECT_EQ(g->LinkClassification, c.Classification) << c.Code;
    EXPECT_EQ(g->LinkName, c.Name) << c.Code;
    if (c.Orientation == 8) {
      EXPECT_EQ(g->SecondY, 9) << c.Code;
    }
    // Written at the newest format and read back, the object is the same.
    const std::vector<std::uint8_t> newest = RecordBytes(*g, KyOnelineCurrentFormatIndex);
    auto again = ReadGraphic(*window, newest, ok);
    ASSERT_TRUE(ok) << c.Code;
    EXPECT_EQ(RecordBytes(*again, KyOnelineCurrentFormatIndex), newest) << c.Code;
  }
  // A cut record fails.
  std::vector<std::uint8_t> bytes = PokePartDated(*window, 39132);
  bytes.push_back(0);
  bool ok = true;
  ReadGraphic(*window, bytes, ok);
  EXPECT_FALSE(ok);
}

TEST(GraphicObjectTest, OrientationKeepsLengthAndBoxFollowsIt) {
  auto window = NewWindow();
  TGraphicObject g(window.get(), KyObjectModeIdle, 0, 50, 50, 10, 20, 1, 1);
  EXPECT_EQ(g.XMIN, 50);
  EXPECT_EQ(g.XMAX, 70);
  EXPECT_EQ(g.YMIN, 45);
  g.SetOrientation(2);  // horizontal to vertical: width and height change places
  EXPECT_EQ(g.Width, 10);
  EXPECT_EQ(g.Height, 20);
  g.SetOrientation(4);  // vertical to vertical: kept
  EXPECT_EQ(g.Width, 10);
  TGraphicObject h(window.get(), KyObjectModeIdle, 0, 50, 50, 10, 20, 1, 1);
  h.SetOrientation(3);
  EXPECT_EQ(h.Width, 20);
  h.SetPokeRegion();
  EXPECT_EQ(h.XMIN, 30);
  EXPECT_EQ(h.XMAX, 50);
  // An uninterpreted code only orders the box.
  h.Orientation = 7;
  h.XMIN = 80;
  h.XMAX = 10;
  h.SetPokeRegion();
  EXPECT_EQ(h.XMIN, 10);
  EXPECT_EQ(h.XMAX, 80);
}

TEST(GraphicObjectTest, DraggingTheLeftHandlePastTheRightEdgeTurnsTheObject) {
  auto window = NewWindow();  // one world unit a pixel; world y 50 is pixel 50
  auto* g = window->AddObject(
      std::make_unique<TGraphicObject>(window.get(), KyObjectModeIdle, 0, 50, 50, 10, 20, 1, 3));
  g->MouseDown(TKyMouseButton::Left, 0, 30, 50);  // on the middle-left handle
  g->ActiveHandle = 2;
  bool redraw = false;
  g->MouseDrag(0, 60, 50, redraw);  // 10 px past the right edge
  EXPECT_TRUE(redraw);
  EXPECT_EQ(g->Orientation, 1);
  EXPECT_EQ(g->ActiveHandle, 7);
  EXPECT_EQ(g->Width, 10);
  EXPECT_EQ(g->XMIN, 50);
  EXPECT_EQ(g->XMAX, 60);
  EXPECT_TRUE(window->Modified);
  // Released tiny, it grows to 1/500 of the view.
  g->Height = 0.01;
  g->MouseUp(TKyMouseButton::Left, 0, 60, 50);
  EXPECT_DOUBLE_EQ(g->Height, 0.2);
}

TEST(GraphicObjectTest, OtherTypesFieldsAreNotOfferedUnlessADescendantDeclaresThem) {
  RegisterOnelineObjectClasses();
  const TKyObjectClass& rectangle = TRectangleObject::StaticClass();
  const TKyObjectClass& picture = TImageObject::StaticClass();
  const TKyObjectClass& box = TTextBoxObject::StaticClass();
  struct Case {
    const TKyObjectClass* Class;
    std::uint16_t FieldType;
    bool Offered;
  } const cases[] = {
      {&rectangle, KyFieldTypeSOSize, true},          {&rectangle, KyFieldTypeSDName, true},
      {&rectangle, 233, false},                       {&rectangle, KyFieldTypeSOPrefix, false},
      {&rectangle, KyFieldTypeTextObjectFullText, false}, {&rectangle, 1697, false},
      {&rectangle, 1658, false},                      {&picture, 1697, true},
      {&picture, 1706, true},                         {&picture, 233, false},
      {&box, KyFieldTypeTextObjectFullText, true},    {&box, 1697, false},
  };
  for (const Case& c : cases) {
    int highest = 0;
    EXPECT_EQ(!c.Class->SGGetFieldAvail(c.FieldType, 0, highest, nullptr).empty(), c.Offered)
        << c.Class->objectName() << " field " << c.FieldType;
  }
  // Background drawing has a path caption of its own.
  EXPECT_EQ(rectangle.objectPathPretty(), u"Background");
  // A text box takes its lines as its full text, "<>" for a line break, and files carry it.
  auto window = NewWindow();
  TTextBoxObject text(window.get(), KyObjectModeIdle, 0, 0);
  ASSERT_TRUE(text.PutData(KyFieldTypeTextObjectFullText, "first<>second"));
  EXPECT_EQ(text.SGGetField(KyFieldTypeTextObjectFullText, 0, 0, 0), "first<>second");
  TSGFieldList fields;
  box.addFileFormatFields(fields);
  EXPECT_GE(fields.IndexOfField(KyFieldTypeTextObjectFullText, 0), 0);
}

}  // namespace ky::graphic_test
