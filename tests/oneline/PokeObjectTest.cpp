// Poke objects: hit testing with the one-pixel tolerance, the layout of selection handles,
// handles under the mouse, dragging an immobilized object, segments through the box, and the
// fields the object offers.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"

namespace ky::poke_test {

using namespace ky::oneline_test;

TEST(PokeObjectTest, ANewObjectContainsItsOwnPointWithinOnePixel) {
  auto window = NewWindow();
  // At this scale the one-pixel tolerance is worth two world units on each axis.
  window->SetXMax(200);  // two world units per pixel
  TPokeObject* poke = window->AddObject(std::make_unique<TPokeObject>(window.get(), 1, 0, 40, 40));
  EXPECT_EQ(poke->XMIN, 40);
  EXPECT_EQ(poke->YMAX, 40);
  EXPECT_TRUE(poke->ContainsPoint(40, 40));
  // 42 and 38 both lie exactly two units from 40, so the limit itself still counts as a hit; 42.5
  // is half a unit beyond it.
  EXPECT_TRUE(poke->ContainsPoint(42, 38));
  EXPECT_FALSE(poke->ContainsPoint(42.5, 40));
  poke->Mode = KyOnelineRunMode;  // not clickable in Run mode
  EXPECT_FALSE(poke->ContainsPoint(40, 40));
}

TEST(PokeObjectTest, HandlesShrinkToFitAndLayOutByWidth) {
  struct TCase {
    double Width;
    int Columns;
    int HandleSize;
  };
  // The height stays at 50, so there are three rows throughout and only the columns vary. A handle
  // size of 7 is asked for each time, but the widths 4 and 8 get handles of 5.
  for (const TCase c : {TCase{4, 1, 5}, {8, 2, 5}, {14, 3, 7}, {40, 3, 7}}) {
    auto window = NewWindow();
    TPokeObject* box = AddBox(*window, 10, 10, 10 + c.Width, 60);
    const std::vector<TOnelineHandleSquare> squares = box->DrawSelectionHandles(false, 7);
    EXPECT_EQ(box->HandleColumns, c.Columns) << c.Width;
    EXPECT_EQ(box->HandleRows, 3) << c.Width;
    // Three columns by three rows would be nine, but the centre stays free, which leaves 8. With
    // one or two columns nothing is left out: 3 or 6.
    EXPECT_EQ(squares.size(), static_cast<std::size_t>(c.Columns == 3 ? 8 : 3 * c.Columns)) << c.Width;
    EXPECT_EQ(squares.front().Rect.Right - squares.front().Rect.Left, c.HandleSize) << c.Width;
    EXPECT_TRUE(box->HandlesDrawn);
  }
}

TEST(PokeObjectTest, HandlesUnderTheMouseAndNoneInTheCentre) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 20, 20, 60, 60);  // pixels 20..60 by 40..80
  box->DrawSelectionHandles(false, 7);
  struct TCase {
    int X, Y, Handle;
    TOnelineCursor Cursor;
  };
  // Handles are numbered down each column from the top left, skipping the centre. A 7-pixel square
  // centred on the corner (20, 40) reaches from 17 to 23, so (17, 37) is its outermost hit.
  const TCase cases[] = {
      {17, 37, 1, TOnelineCursor::SizeNWSE},  {20, 80, 3, TOnelineCursor::SizeNESW},
      {60, 40, 6, TOnelineCursor::SizeNESW},
      {62, 82, 8, TOnelineCursor::SizeNWSE},  {18, 60, 2, TOnelineCursor::SizeWE},
      {40, 80, 5, TOnelineCursor::SizeNS},    {40, 60, 0, TOnelineCursor::Default},
  };
  for (const TCase& c : cases) {
    TOnelineCursor cursor = TOnelineCursor::Default;
    EXPECT_EQ(box->FindHandleAt(c.X, c.Y, &cursor), c.Handle) << c.X << "," << c.Y;
    EXPECT_EQ(cursor, c.Cursor) << c.X << "," << c.Y;
    // A miss has to clear the handle too: the last case expects 0 straight after a hit on 5.
    EXPECT_EQ(box->ActiveHandle, c.Handle);
  }
  box->Resizable = false;
  EXPECT_EQ(box->FindHandleAt(17, 37), 0);
}

TEST(PokeObjectTest, AnImmobilizedObjectStaysAndSaysWhy) {
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  TPokeObject* box = AddBox(*window, 10, 10, 20, 20);
  box->Immobilized = true;
  box->MouseDown(TKyMouseButton::Left, 0, 15, 85);
  // The press starts a drag even on an immobilized object; the refusal comes only in MouseDrag.
  EXPECT_EQ(box->Mode, KyObjectModeDragging);
  // Starts as true so that the check below proves MouseDrag wrote false.
  bool redraw = true;
  box->MouseDrag(0, 45, 55, redraw);
  EXPECT_FALSE(redraw);
  EXPECT_EQ(box->XMIN, 10);
  ASSERT_EQ(observer.hints.size(), 1u);
  EXPECT_NE(observer.hints[0].find(u"Immobilized"), std::u16string::npos);

  box->Immobilized = false;
  // The shift still counts from the press: pixel (15, 85) to (45, 55) is 30 units right and up, so
  // XMIN goes from 10 to 40 and YMAX from 20 to 50.
  box->MouseDrag(0, 45, 55, redraw);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(box->XMIN, 40);
  EXPECT_EQ(box->YMAX, 50);
  box->MouseUp(TKyMouseButton::Left, 0, 45, 55);
  EXPECT_EQ(box->Mode, KyObjectModeIdle);
  // The observer is declared after the window and is destroyed first, so the window must let go of
  // its pointer here.
  window->RemoveObserver(&observer);
}

TEST(PokeObjectTest, SegmentsThroughTheBox) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 10, 10);
  double x = 0, y = 0;
  bool oneEnd = false;
  // Through both sides with scalars 0 to 30: the crossings give 10 and 20, the point of 15.
  EXPECT_TRUE(box->IntersectSegment(-10, 5, 0, 20, 5, 30, x, y, oneEnd));
  EXPECT_FALSE(oneEnd);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 5);
  // This segment starts inside and crosses only the side at x = 10. With one crossing there is
  // nothing to average, and the crossing itself is returned.
  EXPECT_TRUE(box->IntersectSegment(5, 5, 1, 20, 5, 1, x, y, oneEnd));
  EXPECT_TRUE(oneEnd);
  EXPECT_DOUBLE_EQ(x, 10);
  // From x = 11 onwards the segment stays right of the box, although its y range overlaps it.
  EXPECT_FALSE(box->IntersectSegment(11, -5, 0, 20, 5, 1, x, y, oneEnd));
}

TEST(PokeObjectTest, FieldChangesEmptyTheUndoStack) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 10, 10);
  box->SetFormatInteger(4, KyFormatColor);
  // Without an entry on the stack here, finding it empty after PutData would prove nothing.
  ASSERT_FALSE(window->UndoStack().IsEmpty());
  EXPECT_EQ(box->SGGetField(233, 0, 0, 0), "");
  EXPECT_TRUE(box->PutData(486, "255"));
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  EXPECT_EQ(box->SGGetField(544, 0, 0, 0), "YES");
  EXPECT_TRUE(box->PutData(486, "red"));
  EXPECT_EQ(box->FillColor, 255);
  EXPECT_TRUE(box->PutData(1224, "Yes"));
  EXPECT_TRUE(box->Immobilized);
  // Field 233 can be read, as above, but no authority level allows entering it.
  EXPECT_EQ(box->EnterAuthorityLevel(233, 0), KyAuthorityNever);
}

}  // namespace ky::poke_test
