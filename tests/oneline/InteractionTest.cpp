// Mouse and key rules of the diagram window, fed by plain events: which object a click picks,
// rubber bands (square, centred, zero-size), Shift clicks, key pans that double on repeat and
// keys ignored while an editor has the focus.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "OnelineTestSupport.h"
#include "oneline/Canvas.h"
#include "oneline/DocumentLink.h"
#include "oneline/HitIndex.h"
#include "oneline/Interaction.h"
#include "oneline/Painting.h"
#include "oneline/Polyline.h"
#include "oneline/SelectionGroup.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/WindowRecords.h"

namespace ky::interaction_test {

using namespace ky::oneline_test;

// A box (world units) that may claim hit priority as bus symbols do.
class TPickBox : public TPokeObject {
 public:
  TPickBox(TNWin* window, double xMin, double yMin, double xMax, double yMax, bool bus)
      : TPokeObject(window, KyObjectModeIdle, 0, xMin, yMax), Bus(bus) {
    XMIN = xMin;
    YMIN = yMin;
    XMAX = xMax;
    YMAX = yMax;
  }
  bool IsBusSymbol() const override { return Bus; }
  bool Bus;
};

TPickBox* Add(TNWin& window, double x1, double y1, double x2, double y2, bool bus = false,
              int level = KyStackLevelMiddle) {
  auto* box = window.AddObject(std::make_unique<TPickBox>(&window, x1, y1, x2, y2, bus));
  box->StackLevel = static_cast<std::int16_t>(level);
  return box;
}

void Click(TOnelineInteraction& input, int px, int py, std::uint32_t shift = 0) {
  input.MouseDown(TKyMouseButton::Left, shift, px, py);
  input.MouseUp(TKyMouseButton::Left, shift, px, py);
}

std::vector<TScreenObject*> Selected(const TNWin& window) {
  std::vector<TScreenObject*> list;
  window.Selection().ForEach([&](TScreenObject* o) { list.push_back(o); });
  return list;
}

TEST(InteractionTest, AClickPicksTheObjectDrawnLastWithBusSymbolsFirst) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  TPickBox* bus1 = Add(*window, 10, 10, 50, 50, true);
  TPickBox* bus2 = Add(*window, 30, 30, 70, 70, true);
  Add(*window, 0, 0, 80, 80);  // a text-like object over both, drawn last
  TKyRecordingCanvas canvas;
  PaintOnelineWindow(*window, canvas, {});
  TOnelineInteraction input(*window);
  window->ClickAllUnderCursor = false;
  EXPECT_EQ(input.HitTest(40, 60), bus2);
  Click(input, 40, 60);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{bus2});
  // Equal numbers (nothing painted since the objects were made): the earlier one wins.
  window->Objects().ForEach([](TScreenObject* o) { o->DrawSequence = 0; });
  EXPECT_EQ(input.HitTest(40, 60), bus1);

  // Every object under the cursor is visited from the top level down, last to first: the
  // one left selected is the first in the list of the lowest level.
  window->Selection().Clear();
  window->ClickAllUnderCursor = true;
  window->UseStackLevels = true;
  TPickBox* base = Add(*window, 0, 0, 90, 90, false, KyStackLevelBase);
  Click(input, 40, 60);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{base});
}

TEST(InteractionTest, BandsAreSquaredCentredAndAZeroBandZoomsByHalf) {
  auto window = NewWindow();
  TPickBox* inside = Add(*window, 42, 42, 44, 44);
  Add(*window, 80, 80, 90, 90);
  TPickBox* old = Add(*window, 0, 0, 2, 2);
  window->Selection().Add(old, true);
  TOnelineInteraction input(*window);
  const std::uint32_t ctrlShift = KyCtrlKey | KyShiftKey;
  input.MouseDown(TKyMouseButton::Left, ctrlShift, 50, 50);
  ASSERT_TRUE(input.Band().Active);
  EXPECT_EQ(input.Band().Kind, 2);
  input.MouseMove(ctrlShift, 60, 55, true);
  const TIntRect r = input.Band().Rect();
  EXPECT_EQ((std::array<int, 4>{r.Left, r.Top, r.Right, r.Bottom}), (std::array<int, 4>{40, 40, 60, 60}));
  input.MouseUp(TKyMouseButton::Left, ctrlShift, 60, 55);
  EXPECT_FALSE(input.Band().Active);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{inside});

  // Ctrl+Alt in Edit mode: a zoom band; of zero size it zooms in by 0.5 about the press.
  input.MouseDown(TKyMouseButton::Left, KyCtrlKey | KyAltKey, 20, 30);
  EXPECT_EQ(input.Band().Kind, 0);
  input.MouseUp(TKyMouseButton::Left, KyCtrlKey | KyAltKey, 20, 30);
  EXPECT_DOUBLE_EQ(window->Zoom, 2.0);
  EXPECT_NEAR(window->ViewCenterX(), 20, 1e-9);
  EXPECT_NEAR(window->ViewCenterY(), 70, 1e-9);
  EXPECT_NEAR(window->XMax() - window->XMin(), 50, 1e-9);
}

TEST(InteractionTest, ASelectingBandTakesObjectsByTheProgramRegionShapeAndMode) {
  // A band centred on pixel (50, 50) reaching (70, 70): the square 30..70 and the circle of
  // radius 20 inside it. Pixel (px, py) is world (px, 100 - py).
  auto window = NewWindow();
  TPickBox* centre = Add(*window, 48, 48, 52, 52);
  TPickBox* corner = Add(*window, 31, 66, 34, 69);    // in the square's corner, off the circle
  TPickBox* straddle = Add(*window, 65, 48, 75, 52);  // across the circle's right edge
  using TSet = std::vector<TScreenObject*>;
  struct TCase {
    int Shape;
    bool Inside;
    TSet Expected;
  };
  const TCase cases[] = {
      {2, true, {centre}},
      {2, false, {centre, straddle}},
      {0, true, {centre, corner}},
      {0, false, {centre, corner, straddle}},
  };
  const std::uint32_t ctrlShift = KyCtrlKey | KyShiftKey;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.Shape << " inside " << c.Inside);
    KyRegionSelection() = {c.Shape, c.Inside};
    TOnelineInteraction input(*window);
    input.MouseDown(TKyMouseButton::Left, ctrlShift, 50, 50);
    EXPECT_EQ(input.Band().Ellipse, c.Shape == 2);
    input.MouseMove(ctrlShift, 70, 70, true);
    input.MouseUp(TKyMouseButton::Left, ctrlShift, 70, 70);
    EXPECT_EQ(Selected(*window), c.Expected);
  }
  KyRegionSelection() = {};
  // A band of one pixel row still has an inside: the ellipse reaches half a pixel.
  const TOnelineEllipse flat(TIntRect{10, 20, 30, 20});
  EXPECT_TRUE(flat.Encloses(TIntRect{15, 20, 25, 20}));
  EXPECT_FALSE(flat.Touches(TIntRect{15, 21, 25, 22}));
}

TEST(InteractionTest, ADragOnEmptySpacePansTheViewAndInTheOverviewInsetAtItsScale) {
  auto window = NewWindow();  // one world unit a pixel
  double now = 10;
  window->SetClock([&] { return now; });
  TThumbNailView& view = window->ThumbnailView();
  view.Show = true;
  view.Left = 75, view.Top = 0, view.Right = 100, view.Bottom = 25;
  view.Size = 0.25F;
  view.ZoomOut = 2;  // an inset pixel covers 2 / 0.25 = 8 of the view's
  TOnelineInteraction input(*window);
  struct TCase {
    int PressX, PressY, MoveX;
    double Pan;  // the view's left edge moves by this
  };
  for (const TCase& c : {TCase{80, 10, 81, -8}, TCase{40, 40, 50, -10}, TCase{80, 10, 82, -16}}) {
    const double left = window->XMin();
    input.MouseDown(TKyMouseButton::Left, 0, c.PressX, c.PressY);
    input.MouseMove(0, c.MoveX, c.PressY, true);  // too soon: nothing yet
    EXPECT_DOUBLE_EQ(window->XMin(), left);
    now += 0.5;
    input.MouseMove(0, c.MoveX + (c.MoveX - c.PressX), c.PressY, true);
    EXPECT_DOUBLE_EQ(window->XMin() - left, c.Pan) << c.PressX << "," << c.PressY;
    input.MouseUp(TKyMouseButton::Left, 0, c.MoveX, c.PressY);
    now += 1;
  }
}

TEST(InteractionTest, TheCursorReadOutGivesLongitudeAndLatitudeUnderAMapProjection) {
  auto window = NewWindow();  // pixel (0, 100) is world (0, 0)
  window->ShowCursorReadout = true;
  TPickBox* origin = Add(*window, 0, -1, 1, 0);           // its point is (0, 0)
  TPickBox* far = Add(*window, 1e9, 1e9 - 1, 1e9 + 1, 1e9);  // off the conic's sphere
  struct TCase {
    std::uint8_t Projection;
    bool LonLat;
    TScreenObject* Selected;
    std::string Expected;
  };
  const TCase cases[] = {
      {2, true, origin, "Lon = 0.00000 Lat = 0.00000 Selected object Lon = 0.00000 Lat = 0.00000"},
      {2, false, origin, "X = 0.00 Y = 0.00 Selected object X = 0.00 Y = 0.00"},
      {3, true, origin, "X = 0.00 Y = 0.00 Selected object X = 0.00 Y = 0.00"},
      {0, true, far, " Selected object Lon = ??? Lat = ???"},
  };
  TOnelineInteraction input(*window);
  for (const TCase& c : cases) {
    window->MapProjection = c.Projection;
    window->ShowLonLat = c.LonLat;
    window->Selection().SelectOnly(c.Selected);
    input.MouseMove(0, 0, 100);
    const std::string& text = input.StatusText();
    // The conic's pointer part depends on its constants: only its form is asked.
    if (c.Projection == 0) {
      const std::string pointer = text.substr(0, text.find(" Selected object"));
      EXPECT_TRUE(pointer.starts_with("Lon = ") && pointer.find("???") == std::string::npos) << text;
      EXPECT_TRUE(text.ends_with(c.Expected)) << text;
    } else
      EXPECT_EQ(text, c.Expected);
  }
}

TEST(InteractionTest, ShiftClicksSelectOnPressAndDeselectOnRelease) {
  auto window = NewWindow();
  TPickBox* a = Add(*window, 10, 10, 20, 20);
  TPickBox* b = Add(*window, 60, 60, 70, 70);
  window->ClickAllUnderCursor = false;
  TOnelineInteraction input(*window);
  Click(input, 15, 85);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{a});
  input.MouseDown(TKyMouseButton::Left, KyShiftKey, 65, 35);
  EXPECT_EQ(Selected(*window), (std::vector<TScreenObject*>{a, b}));
  input.MouseUp(TKyMouseButton::Left, KyShiftKey, 65, 35);
  EXPECT_EQ(Selected(*window), (std::vector<TScreenObject*>{a, b}));
  input.MouseDown(TKyMouseButton::Left, KyShiftKey, 15, 85);
  EXPECT_EQ(Selected(*window), (std::vector<TScreenObject*>{a, b}));
  input.MouseUp(TKyMouseButton::Left, KyShiftKey, 15, 85);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{b});
  // A plain click on empty space clears the selection.
  Click(input, 95, 5);
  EXPECT_TRUE(Selected(*window).empty());
}

TEST(InteractionTest, RepeatedKeysDoubleTheirStepsAndAFocusedEditorTakesThem) {
  auto window = NewWindow();  // view 0..100 both ways, zoom 1
  double now = 10;
  window->SetClock([&] { return now; });
  TOnelineInteraction input(*window);
  struct TCase {
    TOnelineKey Key;
    double FirstStep, SecondStep;  // the view's top moves by these
  };
  for (const TCase& c : {TCase{TOnelineKey::PageUp, 25, 50},
                         // 2s / zoom, doubled again by the pan while keys repeat: 4 x 2.
                         TCase{TOnelineKey::Up, 2, 8}}) {
    const double top = window->YMax();
    EXPECT_TRUE(input.KeyDown(c.Key, 0));
    EXPECT_NEAR(window->YMax() - top, c.FirstStep, 1e-9);
    now += 0.1;
    EXPECT_TRUE(input.KeyDown(c.Key, 0));
    EXPECT_NEAR(window->YMax() - top, c.FirstStep + c.SecondStep, 1e-9);
    now += 1;
  }
  // Ctrl+Page Up zooms in by 15 %.
  EXPECT_TRUE(input.KeyDown(TOnelineKey::PageUp, KyCtrlKey));
  EXPECT_NEAR(window->Zoom, 1 / 0.85, 1e-12);

  const double top = window->YMax();
  input.ChildHasFocus = true;
  EXPECT_FALSE(input.KeyDown(TOnelineKey::PageUp, 0));
  EXPECT_EQ(window->YMax(), top);
}

TEST(InteractionTest, ShiftArrowsMoveTheSelectionByTheGridAndEscapeClearsIt) {
  auto window = NewWindow();
  TPickBox* a = Add(*window, 10, 10, 20, 20);
  window->GridX = 2;
  window->GridY = 3;
  window->Selection().Add(a, true);
  TOnelineInteraction input(*window);
  input.KeyDown(TOnelineKey::Right, KyShiftKey);
  input.KeyDown(TOnelineKey::PageUp, KyShiftKey);
  EXPECT_DOUBLE_EQ(a->XMIN, 12);
  EXPECT_DOUBLE_EQ(a->YMIN, 25);
  input.KeyUp(TOnelineKey::Escape, 0);
  EXPECT_TRUE(window->Selection().IsEmpty());
}

TEST(InteractionTest, AReleaseDropsOnlyThePressOwnUndoGroup) {
  auto window = NewWindow();
  TPickBox* a = Add(*window, 10, 10, 20, 20);
  TPickBox* b = Add(*window, 60, 60, 70, 70);
  window->ClickAllUnderCursor = false;
  window->Selection().Add(b, true);
  window->DeleteSelection(true);
  ASSERT_EQ(window->UndoStack().EntryCount(), 1);
  TOnelineInteraction input(*window);
  // A press on a free object records its move; the release drops that group again.
  Click(input, 15, 85);
  EXPECT_EQ(window->UndoStack().EntryCount(), 1);
  // An anchored object records nothing: the delete before stays undoable.
  a->Anchored = true;
  Click(input, 15, 85);
  EXPECT_EQ(window->UndoStack().EntryCount(), 1);
  window->UndoLastGroup();
  EXPECT_EQ(window->Objects().Count(), 2);
}

// A vertex grabbed by the hover and dragged leaves one undo step that puts it back, whether
// the press selects (a click on the line) or acts on the selection straight away.
TEST(InteractionTest, AVertexDragIsOneUndoStep) {
  for (const bool clickSelects : {true, false}) {
    SCOPED_TRACE(clickSelects ? "click selects" : "press acts on the selection");
    auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
    window->ClientWidth = 100;
    window->ClientHeight = 100;
    auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 10, 50));
    for (const double x : {10.0, 50.0, 90.0}) line->AddPoint(x, 50);
    line->SetPokeRegion();
    window->Selection().Add(line, true);
    line->HandlesDrawn = true;
    window->ClickSelects = clickSelects;
    TOnelineInteraction input(*window);
    input.MouseMove(0, 50, 50, false, false);
    input.MouseDown(TKyMouseButton::Left, 0, 50, 50);
    input.MouseMove(0, 50, 30, true, false);
    input.MouseUp(TKyMouseButton::Left, 0, 50, 30);
    EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{10, 50}, {50, 70}, {90, 50}}));
    ASSERT_EQ(window->UndoStack().EntryCount(), 1);
    window->UndoLastGroup();
    EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{10, 50}, {50, 50}, {90, 50}}));
    EXPECT_EQ(window->Objects().Count(), 1);
  }
}

// Records the cursors the window asks for.
class TCursorObserver : public IKyOnelineWindowObserver {
 public:
  void SetCursor(TNWin&, TOnelineCursor cursor) override { cursors.push_back(cursor); }
  std::vector<TOnelineCursor> cursors;
};

TEST(InteractionTest, HoveringOverTheHandlesOfTheSelectedTextShowsTheirCursor) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  auto* text = window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, 20, 80, "x"));
  text->XMIN = 20;
  text->XMAX = 80;
  text->YMAX = 80;
  text->YMIN = 60;
  window->Selection().Add(text, true);
  text->DrawSelectionHandles(false, 7);
  TCursorObserver observer;
  window->AddObserver(&observer);
  TOnelineInteraction interaction(*window);

  interaction.MouseMove(0, window->XToPixel(20), window->YToPixel(80));  // the round anchor handle
  ASSERT_FALSE(observer.cursors.empty());
  EXPECT_EQ(observer.cursors.back(), TOnelineCursor::Rotate);
  EXPECT_EQ(text->ActiveHandle, 1);
  interaction.MouseMove(0, window->XToPixel(50), window->YToPixel(70));  // inside, off the handles
  EXPECT_EQ(observer.cursors.back(), TOnelineCursor::Default);

  window->RemoveObserver(&observer);
}

// The cursor over each kind's handle of the one selected object (line vertices show the cross).
TEST(InteractionTest, HoveringOverTheSelectedObjectsHandleShowsItsKindsCursor) {
  struct TCase {
    const char* Kind;
    TOnelineCursor Cursor;
  };
  for (const TCase& c : {TCase{"rectangle corner", TOnelineCursor::SizeNWSE}, TCase{"line vertex", TOnelineCursor::Cross}}) {
    SCOPED_TRACE(c.Kind);
    auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
    TScreenObject* object = nullptr;
    int hx = 0, hy = 0;
    if (c.Cursor == TOnelineCursor::Cross) {
      auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
      line->Vertices = {{10, 50}, {50, 50}, {90, 20}};
      line->SetPokeRegion();
      object = line;
      hx = 51, hy = 49;
    } else {
      auto* rect = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 40, 40, 20, 20, 1, 5));
      rect->DrawSelectionHandles(false, 7);
      object = rect;
      hx = window->XToPixel(rect->XMIN) - 2, hy = window->YToPixel(rect->YMAX) - 2;
    }
    window->Selection().Add(object, true);
    object->HandlesDrawn = true;
    TCursorObserver observer;
    window->AddObserver(&observer);
    TOnelineInteraction input(*window);
    input.MouseMove(0, hx, hy);
    ASSERT_FALSE(observer.cursors.empty());
    EXPECT_EQ(observer.cursors.back(), c.Cursor);
    EXPECT_EQ(window->ScreenCursor, c.Cursor);
    input.MouseMove(0, 5, 95);  // off the object
    EXPECT_EQ(observer.cursors.back(), TOnelineCursor::Default);
    window->RemoveObserver(&observer);
  }
}

// A press on the outer half of a corner handle, where no object lies under it, still grabs the
// handle the cursor shows: the drag sizes the selected rectangle instead of clearing the selection.
TEST(InteractionTest, APressOnAHandlesOuterHalfGrabsTheHandle) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  window->ClickAllUnderCursor = false;
  auto* rect = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 40, 40, 20, 20, 1, 5));
  rect->FillColor = 0xC0C0C0;  // filled: only its box can be hit
  window->Selection().Add(rect, true);
  rect->DrawSelectionHandles(false, 7);
  const double left = rect->XMIN, top = rect->YMAX, right = rect->XMAX, bottom = rect->YMIN;
  const int px = window->XToPixel(left) - 2, py = window->YToPixel(top) - 2;
  TOnelineInteraction input(*window);
  ASSERT_EQ(input.HitTest(px, py), nullptr);
  input.MouseMove(0, px, py);
  input.MouseDown(TKyMouseButton::Left, 0, px, py);
  input.MouseMove(0, px - 10, py - 10, true, false);
  input.MouseUp(TKyMouseButton::Left, 0, px - 10, py - 10);
  EXPECT_EQ(Selected(*window), (std::vector<TScreenObject*>{rect}));
  // Sized about its centre (orientation 5): the corner follows the drag, the opposite one
  // mirrors it.
  EXPECT_NEAR(rect->XMIN, left - 10, 1e-9);
  EXPECT_NEAR(rect->YMAX, top + 10, 1e-9);
  EXPECT_NEAR(rect->XMAX, right + 10, 1e-9);
  EXPECT_NEAR(rect->YMIN, bottom - 10, 1e-9);
  // Off the handles the default cursor is back and a press there clears the selection.
  input.MouseMove(0, 5, 95);
  Click(input, 5, 95);
  EXPECT_TRUE(window->Selection().IsEmpty());
}

TEST(InteractionTest, InRunModeTheObjectUnderTheCursorChoosesTheCursor) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  auto* link = window->AddObject(std::make_unique<THTMLLinkObject>(window.get(), KyObjectModeIdle, 10, 90));
  link->XMIN = 10;
  link->XMAX = 40;
  link->YMAX = 90;
  link->YMIN = 80;
  window->Mode = KyOnelineRunMode;
  TCursorObserver observer;
  window->AddObserver(&observer);
  TOnelineInteraction interaction(*window);
  interaction.MouseMove(0, window->XToPixel(20), window->YToPixel(85));
  ASSERT_FALSE(observer.cursors.empty());
  EXPECT_EQ(observer.cursors.back(), TOnelineCursor::HandPoint);
  interaction.MouseMove(0, window->XToPixel(70), window->YToPixel(30));
  EXPECT_EQ(observer.cursors.back(), TOnelineCursor::Default);
  window->RemoveObserver(&observer);
}

// A box that counts the repeats it gets by their code.
class TRepeatBox : public TPokeObject {
 public:
  TRepeatBox(TNWin* window, double x1, double y1, double x2, double y2) : TPokeObject(window, KyObjectModeIdle, 0, x1, y2) {
    XMIN = x1;
    YMIN = y1;
    XMAX = x2;
    YMAX = y2;
  }
  void DragTick(int code, std::uint32_t, int, int) override { codes.push_back(code); }
  std::vector<int> codes;
};

TEST(InteractionTest, AHeldButtonRepeatsAfterSevenTenthsOfASecondOnTheObjectsUnderTheCursor) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  double now = 100;
  window->SetClock([&now] { return now; });
  auto* lower = window->AddObject(std::make_unique<TRepeatBox>(window.get(), 10, 10, 50, 50));
  auto* upper = window->AddObject(std::make_unique<TRepeatBox>(window.get(), 20, 20, 40, 40));
  TOnelineInteraction interaction(*window);
  const int px = window->XToPixel(30), py = window->YToPixel(30);
  // Press on empty space so that nothing is selected, then hold over both boxes.
  interaction.MouseDown(TKyMouseButton::Left, 0, window->XToPixel(90), window->YToPixel(90));
  ASSERT_TRUE(window->Selection().IsEmpty());
  now += 0.5;
  EXPECT_FALSE(interaction.MouseHoldRepeat(0, px, py, true));
  now += 0.3;
  EXPECT_FALSE(interaction.MouseHoldRepeat(0, px, py, false));  // outside the drawing area
  window->ClickAllUnderCursor = false;
  EXPECT_TRUE(interaction.MouseHoldRepeat(0, px, py, true));
  EXPECT_EQ(lower->codes, (std::vector<int>{2}));  // the first in list order only
  EXPECT_TRUE(upper->codes.empty());
  window->ClickAllUnderCursor = true;
  EXPECT_TRUE(interaction.MouseHoldRepeat(0, px, py, true));
  EXPECT_EQ(upper->codes, (std::vector<int>{2}));
  interaction.MouseUp(TKyMouseButton::Left, 0, window->XToPixel(90), window->YToPixel(90));
  now += 1;
  EXPECT_FALSE(interaction.MouseHoldRepeat(0, px, py, true));

  // With a selection the selection gets the right button's repeat.
  interaction.MouseDown(TKyMouseButton::Right, 0, px, py);
  window->Selection().Clear();
  window->Selection().Add(upper, true);
  now += 0.8;
  upper->codes.clear();
  lower->codes.clear();
  EXPECT_TRUE(interaction.MouseHoldRepeat(0, px, py, true));
  EXPECT_EQ(upper->codes, (std::vector<int>{4}));
  EXPECT_TRUE(lower->codes.empty());
}

// A box with a hint that shows a record.
class THintBox : public TRepeatBox {
 public:
  THintBox(TNWin* window, TKyObject* record) : TRepeatBox(window, 10, 10, 50, 50) { LinkedObject = record; }
  bool HasHint() const override { return true; }
  std::string GetHintText() const override { return "Bus 7"; }
};

TEST(InteractionTest, TheHintNamesTheObjectUnderTheCursorOnceAndGoesOffIt) {
  auto window = NewWindow();  // pixel (px, py) is world (px, 100 - py)
  TKyObject record;
  auto* box = window->AddObject(std::make_unique<THintBox>(window.get(), &record));
  TCountingObserver observer;
  window->AddObserver(&observer);
  TOnelineInteraction interaction(*window);
  const int px = window->XToPixel(30), py = window->YToPixel(30);
  interaction.MouseMove(0, px, py);
  EXPECT_EQ(interaction.ShowHintAtCursor(false, px, py), box);
  ASSERT_EQ(observer.hints.size(), 1u);
  EXPECT_NE(observer.hints[0].find(u"Bus 7"), std::u16string::npos);
  interaction.ShowHintAtCursor(false, px, py);  // the same object: no second hint
  EXPECT_EQ(observer.hints.size(), 1u);
  box->Mode = KyObjectModeDragging;
  interaction.ShowHintAtCursor(true, px, py);  // a hint showing: it goes and is forgotten
  ASSERT_EQ(observer.hints.size(), 2u);
  EXPECT_TRUE(observer.hints[1].empty());
  interaction.ShowHintAtCursor(false, px, py);  // found again, but it is being dragged
  EXPECT_EQ(observer.hints.size(), 2u);
  box->Mode = KyObjectModeIdle;
  interaction.MouseMove(0, window->XToPixel(90), window->YToPixel(90));
  EXPECT_EQ(interaction.ShowHintAtCursor(false, px, py), nullptr);
  EXPECT_TRUE(observer.hints.back().empty());
  window->RemoveObserver(&observer);
}

// A box that shows a hint of its own on its left half (as a line does at its end marker).
class TSpotHintBox : public TRepeatBox {
 public:
  explicit TSpotHintBox(TNWin* window) : TRepeatBox(window, 10, 10, 50, 50) {}
  bool GoTo(double x, double, int px, int py) override {
    if (x >= 30) return false;
    Window->ShowHintAt(u"spot", px, py);
    return true;
  }
};

// An object with a hint of its own for the spot comes before the hints of the objects under
// the cursor, also of objects above it; elsewhere the usual hint shows.
TEST(InteractionTest, AnObjectsOwnHintForTheSpotComesFirst) {
  auto window = NewWindow();
  TKyObject record;
  auto* spot = window->AddObject(std::make_unique<TSpotHintBox>(window.get()));
  auto* box = window->AddObject(std::make_unique<THintBox>(window.get(), &record));
  TCountingObserver observer;
  window->AddObserver(&observer);
  TOnelineInteraction interaction(*window);
  int px = window->XToPixel(20), py = window->YToPixel(30);
  interaction.MouseMove(0, px, py);
  EXPECT_EQ(interaction.ShowHintAtCursor(false, px, py), spot);
  ASSERT_EQ(observer.hints.size(), 1u);
  EXPECT_EQ(observer.hints[0], u"spot");
  px = window->XToPixel(40);
  interaction.MouseMove(0, px, py);
  EXPECT_EQ(interaction.ShowHintAtCursor(false, px, py), box);
  ASSERT_EQ(observer.hints.size(), 2u);
  EXPECT_NE(observer.hints[1].find(u"Bus 7"), std::u16string::npos);
  window->RemoveObserver(&observer);
}

TEST(InteractionTest, TheHintTimingComesFromTheHintSettingsWithinSaneBounds) {
  struct TCase {
    TOnelineHintTiming Settings, Taken;
  };
  const TCase cases[] = {
      {{300, 6000, 200}, {300, 6000, 200}},
      {{-20, 0, -1}, {0, 500, 0}},
      {{0, -7, 0}, {0, 500, 0}},
  };
  auto values = [](const TOnelineHintTiming& t) { return std::array<int, 3>{t.ShowDelayMs, t.HideDelayMs, t.MaxWidth}; };
  for (const TCase& c : cases) EXPECT_EQ(values(OnelineHintTiming(&c.Settings)), values(c.Taken));
  EXPECT_EQ(values(OnelineHintTiming(nullptr)), (std::array<int, 3>{500, 500, 0}));
}

// A line drawn click by click: each press adds the rubber band's end (snapped, along the axis
// with Shift), a repeated point or a press outside the client area adds nothing, and the
// double click ends it: with one vertex the line goes and no undo entry stays; with more it
// stays as one undoable insertion. Enter ends it with a last vertex at the cursor; Escape, or
// an undo, drops the line being drawn, and Escape without one changes nothing.
TEST(InteractionTest, ALineDrawnClickByClickEndsAtTheDoubleClick) {
  struct TPress {
    int Px, Py;
    std::uint32_t Shift;
  };
  enum TEnd { Double, Escape, Enter, Undo };
  struct TCase {
    const char* Name;
    std::vector<TPress> Presses;
    TEnd End;
    std::vector<TLinePoint> Kept;  // empty: the line is gone
  };
  const TCase cases[] = {
      {"one vertex", {{10, 90, 0}}, Double, {}},
      {"the same point twice", {{10, 90, 0}, {10, 90, 0}}, Double, {}},
      {"two vertices", {{10, 90, 0}, {50, 60, 0}}, Double, {{10, 10}, {50, 40}}},
      {"Shift keeps the larger offset", {{10, 90, 0}, {50, 80, KyShiftKey}, {45, 30, KyShiftKey}},
       Double, {{10, 10}, {50, 10}, {50, 70}}},
      {"snapped to the grid", {{11, 89, 0}, {49, 61, 0}}, Double, {{10, 10}, {50, 40}}},
      {"outside the client area", {{10, 90, 0}, {150, 90, 0}}, Double, {}},
      {"Escape", {{10, 90, 0}, {50, 60, 0}}, Escape, {}},
      {"undo", {{10, 90, 0}, {50, 60, 0}}, Undo, {}},
      {"Enter", {{10, 90, 0}, {50, 60, 0}}, Enter, {{10, 10}, {50, 40}, {80, 40}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto window = NewWindow();
    window->ClientWidth = 100;
    window->ClientHeight = 100;
    window->SnapToGrid = std::string(c.Name) == "snapped to the grid";
    window->GridX = window->GridY = 10;
    TOnelineInteraction input(*window);
    auto made = std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0);
    TLine* line = made.get();
    window->BeginVertexDrawing(std::move(made));
    EXPECT_EQ(window->ObjectBeingDrawn(), line);
    for (const TPress& p : c.Presses) {
      input.MouseMove(p.Shift, p.Px, p.Py);
      Click(input, p.Px, p.Py, p.Shift);
    }
    if (c.End == Escape) {
      EXPECT_TRUE(input.KeyDown(TOnelineKey::Escape, 0));
    } else if (c.End == Undo) {
      window->UndoLastGroup();
    } else if (c.End == Enter) {
      input.MouseMove(0, 80, 60);
      EXPECT_TRUE(input.KeyDown(TOnelineKey::Enter, 0));
    } else {
      input.DoubleClick(0, c.Presses.back().Px, c.Presses.back().Py);
      input.MouseUp(TKyMouseButton::Left, 0, c.Presses.back().Px, c.Presses.back().Py);
    }
    EXPECT_EQ(window->ObjectBeingDrawn(), nullptr);
    EXPECT_TRUE(window->ClickSelects);
    if (c.Kept.empty()) {
      EXPECT_EQ(window->Objects().Count(), 0);
      EXPECT_TRUE(window->Selection().IsEmpty());
      EXPECT_TRUE(window->UndoStack().IsEmpty());
      continue;
    }
    ASSERT_EQ(window->Objects().Count(), 1);
    EXPECT_EQ(line->Vertices, c.Kept);
    EXPECT_EQ(line->Mode, KyObjectModeIdle);
    EXPECT_FALSE(line->DrawingInProgress);
    EXPECT_EQ(window->UndoStack().TopGroupSize(), window->UndoStack().EntryCount());
    window->UndoLastGroup();
    EXPECT_EQ(window->Objects().Count(), 0);
  }
  // Escape with nothing being drawn leaves the diagram as it is.
  auto window = NewWindow();
  TPickBox* box = Add(*window, 10, 10, 20, 20);
  window->Selection().Add(box, true);
  TOnelineInteraction input(*window);
  input.KeyDown(TOnelineKey::Escape, 0);
  EXPECT_EQ(window->Objects().Count(), 1);
  EXPECT_EQ(Selected(*window), std::vector<TScreenObject*>{box});
}

// A drag while drawing lays a vertex at the pointer's (unsnapped) point on each move, except
// within 0.15 s of the last press: a press held still and then dragged draws freehand.
TEST(InteractionTest, ADragWhileDrawingAddsVerticesOnlyPastTheClickDelay) {
  const struct {
    double DragAfter;  // seconds after the press
    std::vector<TLinePoint> Kept;
  } cases[] = {
      {0.10, {{10, 10}, {60, 60}}},
      {0.15, {{10, 10}, {60, 60}}},
      {0.16, {{10, 10}, {31, 21}, {42, 33}, {60, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DragAfter);
    auto window = NewWindow();
    window->ClientWidth = 100;
    window->ClientHeight = 100;
    window->SnapToGrid = true;
    window->GridX = window->GridY = 10;
    double now = 0;  // the press at 0: the times after it are exact
    window->SetClock([&now] { return now; });
    TOnelineInteraction input(*window);
    auto made = std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0);
    TLine* line = made.get();
    window->BeginVertexDrawing(std::move(made));
    input.MouseMove(0, 10, 90);
    input.MouseDown(TKyMouseButton::Left, 0, 10, 90);
    now += c.DragAfter;
    for (const auto& [px, py] : {std::pair{31, 79}, std::pair{42, 67}, std::pair{42, 67}})
      input.MouseMove(0, px, py, true);
    input.MouseUp(TKyMouseButton::Left, 0, 42, 67);
    now += 1;
    input.MouseMove(0, 60, 40);
    Click(input, 60, 40);
    input.DoubleClick(0, 60, 40);
    EXPECT_EQ(line->Vertices, c.Kept);
  }
}

// The hit index answers what a walk of the whole list answers, at every pixel of a crowded
// diagram of every kind of bound (boxes, shapes widened by their pick tolerance, rotated texts
// hit anywhere), with and without stack levels, and again after objects moved, thickened,
// turned, went to the front and were deleted without a repaint between.
TEST(InteractionTest, TheHitIndexAnswersAsAWalkOfTheWholeList) {
  struct TThreshold {
    ~TThreshold() { TOnelineHitIndex::SetThreshold(TOnelineHitIndex::DefaultThreshold); }
  } restore;
  for (const bool levels : {false, true}) {
    SCOPED_TRACE(levels ? "stack levels" : "no stack levels");
    auto window = NewWindow();
    window->UseStackLevels = levels;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
      seed = seed * 1664525U + 1013904223U;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    std::vector<TScreenObject*> made;
    std::vector<TTextObject*> texts;
    std::vector<TGraphicObject*> shapes;
    for (int i = 0; i < 1500; ++i) {
      const double x = next(100), y = next(100), w = 1 + next(8), h = 1 + next(8);
      TScreenObject* o = nullptr;
      switch (i % 6) {
        case 0:
          o = Add(*window, x, y, x + w, y + h, next(4) == 0);
          break;
        case 1: {
          auto* r = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, x, y, h, w,
                                                                         static_cast<std::int16_t>(1 + next(3)), 5));
          r->FillColor = next(2) == 0 ? 0x00C0FF : -1;
          shapes.push_back(r);
          o = r;
          break;
        }
        case 2: {
          auto* e = window->AddObject(std::make_unique<TEllipseObject>(window.get(), KyObjectModeIdle, x, y, h, w, 1, 5));
          e->FillColor = next(2) == 0 ? 0xFF00 : -1;
          shapes.push_back(e);
          o = e;
          break;
        }
        case 3: {
          auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0x404040));
          line->Vertices = {{x, y}, {x + w, y + h}, {x + 2 * w, y}};
          line->SetPokeRegion();
          o = line;
          break;
        }
        default: {
          auto* t = window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, x, y, "Bus"));
          if (next(5) == 0) t->SetRotation(30);
          texts.push_back(t);
          o = t;
          break;
        }
      }
      o->StackLevel = static_cast<std::int16_t>(KyStackLevelBase + next(4));
      o->DrawSequence = next(3);
      made.push_back(o);
    }
    // Long lines, whose boxes cover too many of the grid's cells (and few of a coarser grid's).
    for (int i = 0; i < 20; ++i) {
      auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0x404040));
      const double x = next(40), y = next(40);
      line->Vertices = {{x, y}, {x + 30 + next(30), y + 30 + next(30)}};
      line->SetPokeRegion();
      line->StackLevel = static_cast<std::int16_t>(KyStackLevelBase + next(4));
      line->DrawSequence = next(3);
      made.push_back(line);
    }
    TKyRecordingCanvas canvas;
    PaintOnelineWindow(*window, canvas, {});
    TOnelineInteraction input(*window);
    auto compare = [&](const char* when) {
      SCOPED_TRACE(when);
      int hits = 0;
      for (int px = -3; px <= 103; ++px)
        for (int py = -3; py <= 103; ++py) {
          TOnelineHitIndex::SetThreshold(0);
          TScreenObject* indexed = input.HitTest(px, py);
          TOnelineHitIndex::SetThreshold(INT_MAX);
          TScreenObject* walked = input.HitTest(px, py);
          ASSERT_EQ(indexed, walked) << px << ", " << py;
          hits += walked ? 1 : 0;
        }
      EXPECT_GT(hits, 5000);
    };
    compare("as painted");
    // The index asks few objects at a point.
    TOnelineHitIndex::SetThreshold(0);
    EXPECT_LT(window->HitIndex().Candidates(*window, 50, 50).size(), made.size() / 10);

    for (int k = 0; k < 150; ++k) made[static_cast<std::size_t>(next(1500))]->MoveBy(next(30) - 15, next(30) - 15);
    for (TGraphicObject* s : shapes)
      if (next(10) == 0) s->Thickness = 30;
    for (TTextObject* t : texts)
      if (next(10) == 0) t->SetRotation(t->IsRotated() ? 0 : 45);
    for (int k = 0; k < 50; ++k) window->Objects().BringToFront(made[static_cast<std::size_t>(next(1500))]);
    for (int k = 0; k < 100; ++k) {
      const std::size_t at = static_cast<std::size_t>(next(static_cast<int>(made.size())));
      if (!made[at]) continue;
      window->DeleteObject(made[at], true, false);
      std::erase(texts, made[at]);
      std::erase(shapes, made[at]);
      made[at] = nullptr;
    }
    std::erase(made, nullptr);
    compare("after the changes");
  }
}

}  // namespace ky::interaction_test
