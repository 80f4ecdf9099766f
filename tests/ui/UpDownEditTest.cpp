/*
 * Steps, writes, types into and reformats the long and real up-down edit cores, and checks the
 * value, the text and the handler calls that follow. Each test gives a frame a FakeEdit, acts on
 * either of the two, then reads both: the frame writes its text into the edit and reads typed text
 * back from it. The fixture puts the format settings in place before a test body builds its frame,
 * since parsing and formatting depend on the separators. Table-driven tests build a new edit and
 * frame for each row, so no state carries over.
 */
#include "ui/UpDownEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/LocaleSettings.h"

namespace ky {
namespace up_down_edit_test {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// The edit beside the spin buttons, as a plain record.
struct FakeEdit : IKyUpDownAssociate {
  std::string text;
  bool modified = false;
  bool readOnly = true;  // the frame must clear it
  bool enabled = true;
  int changeEvents = 0;

  // Imitates the user: the text and the modified flag change but the frame is not called, so it
  // finds the new text only when it next reads the edit.
  void Type(const std::string& t) {
    text = t;
    modified = true;
  }
  std::string Text() const override { return text; }
  // Text written by the program clears the flag, unlike Type, so a frame can tell its own text
  // from typed text. No change event is counted here; only NotifyChange counts one.
  void SetText(const std::string& t) override {
    text = t;
    modified = false;
  }
  bool Modified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  void NotifyChange() override { ++changeEvents; }
  bool ReadOnly() const override { return readOnly; }
  void SetReadOnly(bool r) override { readOnly = r; }
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool e) override { enabled = e; }
};

// English separators unless a test says otherwise.
struct UpDownEditTest : ::testing::Test {
  // Declared before the edit and built before the test body runs, so a frame made in a test
  // already formats with these separators.
  TScopedFormatSettings locale{TFormatSettings{}};
  FakeEdit edit;
};

// The long frame starts limited to 0..100, while the real one starts with both bounds at 0, which
// means no limit. FakeEdit starts read-only, so the cleared flag must come from attaching it.
TEST_F(UpDownEditTest, FramesStartWithTheirDefaults) {
  FakeEdit longEdit;
  TKyLongUpDownEditCore longFrame(longEdit);
  EXPECT_EQ(longEdit.text, "0");
  EXPECT_FALSE(longEdit.readOnly);
  EXPECT_EQ(longFrame.MinValue(), 0);
  EXPECT_EQ(longFrame.MaxValue(), 100);
  EXPECT_FALSE(longFrame.Modified());

  TKyRealUpDownEditCore realFrame(edit);
  EXPECT_EQ(edit.text, "0.00");
  EXPECT_EQ(realFrame.MinValue(), 0.0);
  EXPECT_EQ(realFrame.MaxValue(), 0.0);
  EXPECT_EQ(realFrame.Decimals(), 2);
  EXPECT_EQ(realFrame.Digits(), 15);
  EXPECT_EQ(edit.changeEvents, 0);  // attaching the edit raises no change event
}

// One step: the sign of delta gives the way and increment the size. The direction is what
// OnChangingEx must receive, not a description of how the value moved.
struct RealStepCase {
  const char* name;
  double min, max, increment;
  bool wrap;
  double start;
  int delta;
  double expected;
  TUpDownDirection direction;
};

// Bounds of 0 and 0 mean no limit, and wrap then has no effect. A wrap lands on the opposite bound
// and does not carry the excess over: 9 + 3 = 12 is past 10 and gives 0. Without wrap the same
// step stops on 10. updNone does not prove that the value stood still: the unbounded step from 0
// to -1 reports it too.
TEST_F(UpDownEditTest, RealStepsHonourRangeAndWrap) {
  using D = TUpDownDirection;
  const RealStepCase cases[] = {
      {"unbounded down from 0", 0, 0, 1, false, 0, -1, -1, D::updNone},
      {"unbounded up", 0, 0, 1, false, 0, +1, 1, D::updUp},
      {"unbounded ignores wrap", 0, 0, 2.5, true, -1, -1, -3.5, D::updNone},
      {"wrap up from max", 0, 10, 1, true, 10, +1, 0, D::updNone},
      {"wrap down from min", 0, 10, 1, true, 0, -1, 10, D::updNone},
      {"no wrap stays at max", 0, 10, 1, false, 10, +1, 10, D::updNone},
      {"no wrap stays at min", 0, 10, 1, false, 0, -1, 0, D::updNone},
      {"overshoot wraps to min", 0, 10, 3, true, 9, +1, 0, D::updNone},
      {"overshoot wraps to max", 0, 10, 3, true, 1, -1, 10, D::updNone},
      {"overshoot without wrap stops on max", 0, 10, 3, false, 9, +1, 10, D::updNone},
      {"inside the range", 0, 10, 0.5, true, 4, +1, 4.5, D::updUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEdit e;
    TKyRealUpDownEditCore frame(e);
    frame.SetMinValue(c.min);
    frame.SetMaxValue(c.max);
    frame.SetIncrement(c.increment);
    frame.SetWrap(c.wrap);
    // Written after the bounds, because a changed bound can pull the value of a real frame.
    frame.SetValue(c.start);
    std::vector<TUpDownDirection> directions;
    std::vector<TUDBtnType> clicks;
    // Attached after the set-up, so both vectors hold calls from the step alone.
    frame.OnChangingEx = [&](auto&, bool&, double, TUpDownDirection d) { directions.push_back(d); };
    frame.OnSpinClick = [&](auto&, TUDBtnType b) { clicks.push_back(b); };
    // A step that ends where it began, such as 10 with no wrap, still returns true and still calls
    // each handler once.
    EXPECT_TRUE(frame.SpinStep(c.delta));
    EXPECT_EQ(frame.Value(), c.expected);
    ASSERT_EQ(directions.size(), 1u);
    EXPECT_EQ(directions[0], c.direction);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], c.delta < 0 ? TUDBtnType::btPrev : TUDBtnType::btNext);
  }
}

// The default range has no limit, so the step goes below zero. The text is written with two
// decimals and the edit gets exactly one change event.
TEST_F(UpDownEditTest, RealStepShowsTheValueAndRaisesTheEditChange) {
  TKyRealUpDownEditCore frame(edit);
  const int before = edit.changeEvents;
  frame.SpinStep(-1);
  EXPECT_EQ(edit.text, "-1.00");
  EXPECT_EQ(edit.changeEvents, before + 1);
}

struct LongStepCase {
  const char* name;
  int32_t min, max, increment;
  bool wrap;
  int32_t start;
  int delta;
  int32_t expected;
};

// With equal bounds the limits are those of int32_t. A sum may not fit: 2000000000 + 2000000000 =
// 4000000000 is above 2147483647, so the result must be kMax32 and not a negative number. With
// wrap, passing one end gives the other end. In the full bounded range the bounds are the limits
// of the type, which leaves no spare value beyond them to compare with.
TEST_F(UpDownEditTest, LongStepsNeverOverflow) {
  const LongStepCase cases[] = {
      {"unbounded top stays", 0, 0, 1, false, kMax32, +1, kMax32},
      {"unbounded top wraps", 0, 0, 1, true, kMax32, +1, kMin32},
      {"unbounded bottom stays", 0, 0, 1, false, kMin32, -1, kMin32},
      {"unbounded bottom wraps", 0, 0, 1, true, kMin32, -1, kMax32},
      {"huge increment stops at top", 0, 0, 2000000000, false, 2000000000, +1, kMax32},
      {"huge increment stops at bottom", 0, 0, 2000000000, false, -2000000000, -1, kMin32},
      {"huge increment wraps past the bottom", 0, 0, 2000000000, true, -2000000000, -1, kMax32},
      {"full bounded range", kMin32, kMax32, 1, false, kMax32, +1, kMax32},
      {"wrap 10 to 0", 0, 10, 1, true, 10, +1, 0},
      {"wrap 0 to 10", 0, 10, 1, true, 0, -1, 10},
      {"increment sets the step", 0, 100, 5, false, 20, -1, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEdit e;
    TKyLongUpDownEditCore frame(e);
    frame.SetMinValue(c.min);
    frame.SetMaxValue(c.max);
    frame.SetIncrement(c.increment);
    frame.SetWrap(c.wrap);
    frame.SetValue(c.start);
    // Stops the test if the start value was limited or refused, since the step would then begin
    // elsewhere and the row would prove nothing.
    ASSERT_EQ(frame.Value(), c.start);
    EXPECT_TRUE(frame.SpinStep(c.delta));
    EXPECT_EQ(frame.Value(), c.expected);
    EXPECT_EQ(e.text, std::to_string(c.expected));
  }
}

// Handlers get the pending value as an int32_t, so kMax32 + 1 must reach them as kMax32.
TEST_F(UpDownEditTest, LongPendingStepIsSaturatedForTheHandlers) {
  TKyLongUpDownEditCore frame(edit);
  frame.SetMinValue(0);
  frame.SetMaxValue(0);
  frame.SetValue(kMax32);
  int32_t seen = 0;
  // Starts as updUp so that the updNone expected below can only come from the handler.
  TUpDownDirection direction = TUpDownDirection::updUp;
  frame.OnChangingEx = [&](auto&, bool&, int32_t v, TUpDownDirection d) {
    seen = v;
    direction = d;
  };
  frame.SpinStep(+1);
  EXPECT_EQ(seen, kMax32);
  EXPECT_EQ(direction, TUpDownDirection::updNone);
  EXPECT_EQ(frame.UpDown().Delta(), 1);
}

// A handler that clears allow stops the step before the value moves: SpinStep returns false and
// OnClick is not called.
TEST_F(UpDownEditTest, RefusedStepChangesNothing) {
  TKyRealUpDownEditCore frame(edit);
  frame.SetValue(3);
  int clicks = 0;
  frame.OnChanging = [](auto&, bool& allow) { allow = false; };
  frame.OnClick = [&](auto&) { ++clicks; };
  EXPECT_FALSE(frame.SpinStep(+1));
  EXPECT_EQ(frame.Value(), 3.0);
  EXPECT_EQ(clicks, 0);
}

// Writing a long value goes through OnChanging and can be refused, but only if the value would
// change: of the three writes of 7, the first is refused, the second accepted and the third not
// asked about. Writing a real value does not ask.
TEST_F(UpDownEditTest, LongValueWriteAsksOnChangingButRealDoesNot) {
  FakeEdit longEdit;
  TKyLongUpDownEditCore longFrame(longEdit);
  TKyRealUpDownEditCore realFrame(edit);
  int longAsks = 0, realAsks = 0;
  longFrame.OnChanging = [&](auto&, bool& allow) {
    ++longAsks;
    allow = longAsks > 1;  // the first write is refused
  };
  realFrame.OnChanging = [&](auto&, bool&) { ++realAsks; };
  longFrame.SetValue(7);
  EXPECT_EQ(longFrame.Value(), 0);
  longFrame.SetValue(7);
  EXPECT_EQ(longFrame.Value(), 7);
  longFrame.SetValue(7);  // unchanged: not asked again
  EXPECT_EQ(longAsks, 2);
  longFrame.SetValue(500);  // limited to the range
  EXPECT_EQ(longFrame.Value(), 100);
  realFrame.SetValue(7);
  EXPECT_EQ(realAsks, 0);
}

// Raising Min to 5 lifts the value from 2 to 5 and rewrites the text at once. Lowering Max to 3,
// below Min, drags Min down to 3 as well, so the range never ends up reversed here.
TEST_F(UpDownEditTest, RealBoundsPullTheValueAndEachOther) {
  TKyRealUpDownEditCore frame(edit);
  frame.SetMaxValue(10);
  frame.SetValue(2);
  frame.SetMinValue(5);
  EXPECT_EQ(frame.Value(), 5.0);
  EXPECT_EQ(edit.text, "5.00");
  frame.SetMaxValue(3);
  EXPECT_EQ(frame.MinValue(), 3.0);
  EXPECT_EQ(frame.MaxValue(), 3.0);
}

// Unlike the real frame, the long one does not adjust the other bound, so Min 0 with Max -5 can
// stand. Once both are 0 the whole int32_t range is open, and even kMin32 is accepted.
TEST_F(UpDownEditTest, LongBoundsAreStoredAsGivenAndFullRangeWhenEqual) {
  TKyLongUpDownEditCore frame(edit);
  frame.SetValue(50);
  frame.SetMaxValue(-5);  // below Min: Min is left alone
  EXPECT_EQ(frame.MinValue(), 0);
  EXPECT_EQ(frame.MaxValue(), -5);
  frame.SetMinValue(0);
  frame.SetMaxValue(0);
  frame.SetValue(kMin32);
  EXPECT_EQ(frame.Value(), kMin32);
}

struct TypedCase {
  const char* name;
  char decimal, thousand;
  double min, max;
  const char* typed;
  double expected;
  const char* shownOnExit;
};

// The whole text must be a number, or the last value stays: "12kV" leaves 7.5 and does not give
// 12. Thousand separators are dropped wherever they stand, so "2.5" with a point as thousand
// separator reads as 25. Leaving the edit shows the value with two decimals and no thousand
// separators.
TEST_F(UpDownEditTest, TypedTextIsReadInTheProgramsLocale) {
  const TypedCase cases[] = {
      {"thousands comma", '.', ',', 0, 0, "1,234.5", 1234.5, "1234.50"},
      {"blanks around", '.', ',', 0, 0, "  12.25 ", 12.25, "12.25"},
      {"negative", '.', ',', 0, 0, "-3", -3, "-3.00"},
      {"letters keep the value", '.', ',', 0, 0, "abc", 7.5, "7.50"},
      {"empty keeps the value", '.', ',', 0, 0, "   ", 7.5, "7.50"},
      {"number and letters", '.', ',', 0, 0, "12kV", 7.5, "7.50"},
      {"european", ',', '.', 0, 0, "1.234,5", 1234.5, "1234,50"},
      {"point is no decimal in european", ',', '.', 0, 0, "2.5", 25, "25,00"},
      {"limited to the range", '.', ',', 0, 10, "50", 10, "10.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings fs;
    fs.DecimalSeparator = c.decimal;
    fs.ThousandSeparator = c.thousand;
    TScopedFormatSettings scoped(fs);
    FakeEdit e;
    TKyRealUpDownEditCore frame(e);
    frame.SetMaxValue(c.max);
    frame.SetMinValue(c.min);
    // 7.5 is what the rows with unreadable text expect back. The limited row starts from 5, which
    // differs from both the typed 50 and the expected 10.
    frame.SetValue(c.max == 0 ? 7.5 : 5);
    frame.SetModified(false);
    e.Type(c.typed);
    // Asking for the value is what parses the typed text; it must not rewrite the text under the
    // user's cursor.
    EXPECT_EQ(frame.Value(), c.expected);
    EXPECT_EQ(e.text, c.typed);  // the text stays as typed until the edit is left
    frame.EditExit();
    EXPECT_EQ(e.text, c.shownOnExit);
  }
}

TEST_F(UpDownEditTest, LongTypedTextDropsThousandsAndKeepsValueOnGarbage) {
  TKyLongUpDownEditCore frame(edit);
  // The default maximum of 100 would limit the typed 1234.
  frame.SetMaxValue(100000);
  frame.SetValue(42);
  edit.Type("1,234");
  EXPECT_EQ(frame.Value(), 1234);
  // A fraction is no long value, so the frame keeps 1234, the last typed value it accepted, and
  // not the 42 set by the program.
  edit.Type("12.5");
  EXPECT_EQ(frame.Value(), 1234);
  edit.Type("x");
  frame.EditExit();
  EXPECT_EQ(edit.text, "1234");
  edit.Type("999999");
  frame.EditExit();
  EXPECT_EQ(edit.text, "100000");
  frame.UpDown().SetThousands(true);
  EXPECT_EQ(edit.text, "100,000");
}

TEST_F(UpDownEditTest, DecimalsAndDigitsReformatAtOnce) {
  TKyRealUpDownEditCore frame(edit);
  frame.SetValue(2.5);
  EXPECT_EQ(edit.text, "2.50");
  frame.SetDecimals(3);
  EXPECT_EQ(edit.text, "2.500");
  EXPECT_EQ(frame.Text(), "2.500");
  frame.SetValue(1.23456);
  frame.SetDigits(3);
  EXPECT_EQ(edit.text, "1.230");
  frame.SetDecimals(0);
  EXPECT_EQ(edit.text, "1");
}

struct StateCase {
  const char* name;
  std::vector<std::pair<char, bool>> actions;  // 'R' ReadOnly, 'E' Enabled
  bool editEnabled, editReadOnly, buttonsEnabled;
};

// Read-only takes precedence over disabled: disabling a read-only frame leaves its edit enabled.
// The buttons work only while the frame is enabled and not read-only. Clearing read-only on a
// disabled frame must therefore bring back neither the edit nor the buttons.
TEST_F(UpDownEditTest, ReadOnlyAndDisabledDifferForEditAndButtons) {
  const StateCase cases[] = {
      {"plain", {}, true, false, true},
      {"read-only", {{'R', true}}, true, true, false},
      {"disabled", {{'E', false}}, false, false, false},
      {"read-only then disabled keeps the edit", {{'R', true}, {'E', false}}, true, true, false},
      {"re-enabling a read-only frame keeps buttons off",
       {{'R', true}, {'E', false}, {'E', true}}, true, true, false},
      {"read-only cleared while disabled", {{'E', false}, {'R', true}, {'R', false}}, false, false,
       false},
      {"read-only cleared", {{'R', true}, {'R', false}}, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEdit e;
    TKyRealUpDownEditCore frame(e);
    for (auto [what, on] : c.actions) {
      if (what == 'R')
        frame.SetReadOnly(on);
      else
        frame.SetEnabled(on);
    }
    EXPECT_EQ(e.enabled, c.editEnabled);
    EXPECT_EQ(frame.ReadOnly(), c.editReadOnly);
    EXPECT_EQ(frame.UpDown().Enabled(), c.buttonsEnabled);
    // Both ways of stepping follow the state of the buttons, so the arrow keys cannot change a
    // read-only value.
    EXPECT_EQ(frame.SpinStep(+1), c.buttonsEnabled);
    EXPECT_EQ(frame.ArrowKeyStep(+1), c.buttonsEnabled);
  }
}

TEST_F(UpDownEditTest, ArrowKeysStepOnlyWhenSet) {
  TKyLongUpDownEditCore frame(edit);
  EXPECT_TRUE(frame.ArrowKeyStep(+1));
  EXPECT_EQ(frame.Value(), 1);
  frame.SetArrowKeys(false);
  EXPECT_FALSE(frame.ArrowKeyStep(+1));
  EXPECT_EQ(frame.Value(), 1);
}

// Modified compares the present value with a remembered one; the edit's own flag does not decide.
// SetModified(false) remembers 4, so a step to 5 counts as modified and going back to 4 does not.
TEST_F(UpDownEditTest, ModifiedFollowsTheRememberedValue) {
  TKyRealUpDownEditCore frame(edit);
  frame.SetValue(4);
  frame.SetModified(false);
  EXPECT_FALSE(frame.Modified());
  frame.SpinStep(+1);
  EXPECT_TRUE(frame.Modified());
  frame.SetValue(4);
  EXPECT_FALSE(frame.Modified());
  edit.Type("4.00");  // typing the same value changes nothing
  EXPECT_FALSE(frame.Modified());
  edit.Type("4.5");
  EXPECT_TRUE(frame.Modified());
  frame.SetModified(false);
  // Forces the state on although the value still equals the remembered 4.5.
  frame.SetModified(true);
  EXPECT_TRUE(frame.Modified());
}

}  // namespace up_down_edit_test
}  // namespace ky
