// Format kinds of objects, the fonts of a selection, the format painter and the choices of
// the Paste Format dialog.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/FormatCopy.h"

namespace ky::formats_test {

using namespace ky::oneline_test;

TEST(FormatKindsTest, SettersKeepTheirLimitsAndRecordUndo) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  box->SetFormatInteger(0, KyFormatThickness);
  // A thickness of 0 never reaches the field, which stays at 1, while 6 below is stored as given.
  EXPECT_EQ(box->Thickness, 1);
  box->SetFormatInteger(6, KyFormatThickness);
  EXPECT_EQ(box->Thickness, 6);
  auto* shape = window->AddObject(std::make_unique<TTestShape>(window.get(), 0, 0));
  shape->Shape = 1;
  // The count is taken after the box's setters and the shape's insertion, so the difference
  // checked below comes only from the three style calls.
  const int entries = window->UndoStack().EntryCount();
  // Styles above 15 and styles outside the class's mask are refused but recorded.
  for (int style : {16, 2, 3}) shape->SetFormatInteger(style, KyFormatShapeStyle);
  // The accepted style stands last in the list, so the shape ends at 3 whatever the calls before
  // it left.
  EXPECT_EQ(shape->Shape, 3);
  EXPECT_EQ(window->UndoStack().EntryCount(), entries + 3);
  // Kinds of other classes: answered, the value untouched; unsupported kinds: not answered.
  std::int32_t value = -5;
  EXPECT_FALSE(box->GetFormatInteger(KyFormatShapeStyle, value));
  // The return value only says that the kind is answered. A plain screen object returns true for a
  // fill colour and still leaves the output alone, so a caller has to preset the variable; -5
  // makes any write visible.
  EXPECT_TRUE(window->AddObject(std::make_unique<TScreenObject>(window.get(), 1, 0, 0))->GetFormatInteger(KyFormatFillColor, value));
  EXPECT_EQ(value, -5);
  bool flag = true;
  EXPECT_FALSE(box->GetFormatBoolean(KyFormatStayOnScreen, flag));
  EXPECT_TRUE(flag);
}

// Gives every object the colour 0x123456.
class TColourSource : public IKyFormattingSource {
 public:
  // Returning false leaves the value untouched and the object falls back on its own setting. That
  // is why the thickness below stays 1 while the colours change.
  bool FormatAttribute(TKyFormatAttribute attribute, const TKyObject&, int& value) const override {
    if (attribute != TKyFormatAttribute::Color) return false;
    value = 0x123456;
    return true;
  }
};

// A record symbol with hints that shows no record.
class THintedBox : public TPokeObject {
 public:
  THintedBox(TNWin* window) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {}
  // A hint together with an invalid link is the case under test: the link description must then be
  // "unlinked" and not the hint text.
  bool HasHint() const override { return true; }
  bool HasValidLink() const override { return false; }
  std::string GetHintText() const override { return "Bus 5"; }
};

TEST(FormatKindsTest, ConditionalFormatsColourObjectsInRunModeOnly) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  box->Color = 1;
  box->SecondColor = 2;
  TColourSource source;
  // The box keeps this pointer and asks the source at each BeginDynamicFormat. The source is a
  // local destroyed before the window, so it has to be detached before the test ends.
  box->AddAttachedDisplay(&source);
  // Outside run mode the attached source has no effect, and the box shows its own colour 1.
  box->BeginDynamicFormat();
  EXPECT_EQ(box->GetDisplayColor(), 1);
  window->SetMode(KyOnelineRunMode);
  box->BeginDynamicFormat();
  EXPECT_EQ(box->GetDisplayColor(), 0x123456);
  // The source answers for Color alone, and that one answer replaces both the first and the second
  // colour.
  EXPECT_EQ(box->GetDisplaySecondColor(), 0x123456);
  EXPECT_EQ(box->GetDisplayThickness(), 1);
  // The formatted colours only overlay the display. Ending the format brings back the stored
  // second colour 2, which was never overwritten.
  box->EndDynamicFormat();
  EXPECT_EQ(box->GetDisplaySecondColor(), 2);
  box->RemoveAttachedDisplay(&source);
  auto* hinted = window->AddObject(std::make_unique<THintedBox>(window.get()));
  EXPECT_EQ(hinted->GetLinkDescription(), "unlinked");
  EXPECT_EQ(box->GetLinkDescription(), "");
}

TEST(FormatKindsTest, FontSizesCompareInPixelsAndInPointsRoundedToEven) {
  EXPECT_EQ(PixelsToPoints(16), 12);
  EXPECT_EQ(PointsToPixels(12), 16);
  // 13 px is 9.75 pt and 14 px 10.5 pt: both 10.
  EXPECT_EQ(PixelsToPoints(13), 10);
  // 14 * 0.75 is 10.5, and the half goes to the even neighbour 10; rounding halves up would give
  // 11 and make the two sizes differ in points.
  EXPECT_EQ(PixelsToPoints(14), 10);
  auto window = NewWindow();
  auto* a = window->AddObject(std::make_unique<TTestText>(window.get(), 0, 0));
  auto* b = window->AddObject(std::make_unique<TTestText>(window.get(), 0, 0));
  a->Height = 13;
  b->Height = 14;
  window->Selection().Add(a, true);
  window->Selection().Add(b, true);
  std::int16_t height = 0;
  int points = 0;
  // Both flags start as the opposite of the expected answer, so the call must set each of them for
  // the checks to pass.
  bool samePoints = false;
  bool samePixels = true;
  ASSERT_TRUE(window->Selection().CommonFontSize(height, points, samePoints, samePixels));
  EXPECT_FALSE(samePixels);
  EXPECT_TRUE(samePoints);
  EXPECT_EQ(points, 10);
}

// Two texts as the source of a copied format.
struct TPainterFixture {
  TPainterFixture() : Window(NewWindow()) {
    A = Window->AddObject(std::make_unique<TTestText>(Window.get(), 0, 0));
    B = Window->AddObject(std::make_unique<TTestText>(Window.get(), 0, 0));
    Window->Selection().Add(A, true);
    Window->Selection().Add(B, true);
  }
  // The window takes ownership of both texts, so A and B are plain pointers that hold only while
  // the fixture lives.
  std::unique_ptr<TNWin> Window;
  TTestText* A;
  TTestText* B;
};

TEST(FormatPainterTest, OnlyValuesAllSourcesShareAreCopied) {
  TPainterFixture f;
  f.A->Color = 255;
  f.B->Color = 0x00FF00;
  f.A->Thickness = f.B->Thickness = 3;
  f.A->Style = KyFontItalic | KyFontBold;
  f.B->Style = KyFontItalic;
  TFormatCopyContainer copied;
  ASSERT_TRUE(copied.CopyFrom(f.Window->Selection()));
  EXPECT_FALSE(copied.Holds(KyFormatColor));
  EXPECT_TRUE(copied.Holds(KyFormatThickness));
  // Styles are compared bit by bit, so the kind is held although the two styles differ as a whole.
  EXPECT_TRUE(copied.Holds(KyFormatFontStyle));
  // The mask marks the bits on which the sources agree, set or clear: italic is on in both,
  // underline and strikeout are off in both, and bold differs, so it is left out.
  EXPECT_EQ(copied.FontStyleEqual(), KyFontItalic | KyFontUnderline | KyFontStrikeout);
  // The dialog shows "Line Color" disabled and unchecked.
  TPasteFormatChoices choices(copied.HeldKinds());
  // The index is the position in the dialog's list, not the number of the format kind; the caption
  // check guards against a reordered list.
  const TPasteFormatBox& colour = choices.Boxes()[2];
  EXPECT_EQ(colour.Caption, u"Line Color");
  EXPECT_FALSE(colour.Enabled);
  EXPECT_FALSE(colour.Checked);

  // Pasting the styles sets italic, clears nothing else that differed: bold stays as it was.
  auto target = NewWindow();
  auto* bold = target->AddObject(std::make_unique<TTestText>(target.get(), 0, 0));
  auto* plain = target->AddObject(std::make_unique<TTestText>(target.get(), 0, 0));
  bold->Style = KyFontBold | KyFontUnderline;
  target->Selection().Add(bold, true);
  target->Selection().Add(plain, true);
  ASSERT_TRUE(copied.PasteTo(target->Selection(), 1u << KyFormatFontStyle));
  // Underline is cleared because both sources agree on having it off, italic is set because both
  // have it, and bold is not touched.
  EXPECT_EQ(bold->Style, KyFontBold | KyFontItalic);
  EXPECT_EQ(plain->Style, KyFontItalic);
  // The copied thickness of 3 is held too, but the mask names only the font style, so it is not
  // applied.
  EXPECT_EQ(bold->Thickness, 1);
}

TEST(FormatPainterTest, AMaskWithoutHeldKindsAppliesNothingAndDoesNotRepaint) {
  TPainterFixture f;
  f.A->Thickness = f.B->Thickness = 4;
  f.A->Color = 1;
  f.B->Color = 2;
  f.Window->CopyFormat();
  ASSERT_TRUE(f.Window->FormatCopied());
  auto target = NewWindow();
  TPokeObject* box = AddBox(*target, 0, 0, 1, 1);
  target->Selection().Add(box, true);
  TCountingObserver observer;
  // The observer joins after the box has been added and selected, so it counts repaints from the
  // pastes alone.
  target->AddObserver(&observer);
  // The sources' colours differ, so colour is not held and the mask selects nothing to apply.
  EXPECT_FALSE(target->PasteFormatMasked(1u << KyFormatColor));
  EXPECT_EQ(observer.repaints, 0);
  EXPECT_EQ(box->Thickness, 1);
  EXPECT_TRUE(target->PasteFormatMasked(1u << KyFormatThickness));
  EXPECT_EQ(observer.repaints, 1);
  EXPECT_EQ(box->Thickness, 4);
  // The paste is one undo group.
  EXPECT_EQ(target->UndoStack().TopGroupSize(), 1);
  // The observer is destroyed before the window it is registered with, so it must be removed
  // first.
  target->RemoveObserver(&observer);
  // The copied format is the program's: other tests start without one.
  KyCopiedFormat().Reset();
}

TEST(PasteFormatChoicesTest, TheFontBoxFollowsItsFiveBoxes) {
  // Held: thickness, font name, size and styles.
  TPasteFormatChoices choices((1u << 4) | 1u | 2u | 4u);
  EXPECT_TRUE(choices.FontEnabled());
  // Only the enabled boxes count: the disabled ones among the five stay unchecked without turning
  // the state gray.
  EXPECT_EQ(choices.FontState(), TPasteFormatChoices::Checked);
  EXPECT_EQ(choices.Mask(), (1u << 4) | 7u);
  const std::size_t fontSize = 7;
  ASSERT_EQ(choices.Boxes()[fontSize].Caption, u"Font Size");
  choices.SetChecked(fontSize, false);
  EXPECT_EQ(choices.FontState(), TPasteFormatChoices::Grayed);
  // Font size is bit 1 of the mask although its box has index 7, so clearing it turns 7 into 5.
  EXPECT_EQ(choices.Mask(), (1u << 4) | 5u);
  // A click on the grayed box checks every enabled font box; the next click, from the checked
  // state, clears them all and leaves thickness alone.
  choices.ClickFont();
  EXPECT_EQ(choices.FontState(), TPasteFormatChoices::Checked);
  EXPECT_EQ(choices.Mask(), (1u << 4) | 7u);
  choices.ClickFont();
  EXPECT_EQ(choices.Mask(), 1u << 4);
  // A disabled box stays unchecked whatever happens.
  choices.SelectAll(true);
  EXPECT_FALSE(choices.Boxes()[9].Checked);  // "Font Color"
  EXPECT_EQ(choices.Mask(), (1u << 4) | 7u);
  choices.SelectAll(false);
  EXPECT_EQ(choices.Mask(), 0u);
  EXPECT_EQ(TPasteFormatChoices(0).FontEnabled(), false);
}

}  // namespace ky::formats_test
