/*
 * Checks how the default style of a dialog class is turned into text, kept by class name, saved in
 * the registry and applied to a form. A style has three optional parts, written as
 * mode:switch:alpha:width:height:left:top with -1 in the fields of a part that is not stored. The
 * list tests go from the setters through Save to Load on a registry in memory. The tests that
 * touch process-wide state, such as FormDefaultStyles() and FreeFloatingWindows, put it back to
 * empty or false before they end.
 */
#include "ui/FormDefaultStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KyRegistry.h"
#include "ui/MessageSink.h"

namespace ky {
namespace form_default_styles_test {

using Style = TRootDialogNonKyFormDefaultStyle;

// A part is left out by its argument: mode 0, a negative switch or a width that is not positive.
// Without a switch the alpha argument is ignored.
Style MakeStyle(int mode, int on, int alpha, int width = -1, int height = -1, int left = 0,
                int top = 0) {
  Style style;
  if (mode > 0) {
    style.HasWindowMode = true;
    style.WindowMode = static_cast<std::uint8_t>(mode);
  }
  if (on >= 0) {
    style.HasTransparency = true;
    style.TransparencyOn = on > 0;
    style.AlphaValue = static_cast<std::uint8_t>(alpha);
  }
  if (width > 0) {
    style.HasPlacement = true;
    style.Width = width;
    style.Height = height;
    style.Left = left;
    style.Top = top;
  }
  return style;
}

TEST(FormDefaultStyle, StoredTextsAreReadPartByPart) {
  struct Case {
    const char* text;
    Style expected;
  };
  // Each part is judged alone, so a bad field costs its own part and the others survive: "x:0:100"
  // loses the mode but keeps the transparency. An alpha of 300 is the exception, as it is replaced
  // by 128 instead of dropping the part. Placement needs all seven fields and a positive width.
  // Blanks before a number are accepted, blanks after it are not.
  const std::vector<Case> cases = {
      {"3", MakeStyle(3, -1, 0)},
      {"-1:1:300", MakeStyle(0, 1, 128)},  // alpha out of range
      {"2:-1:-1:400:300:10:20", MakeStyle(2, -1, 0, 400, 300, 10, 20)},
      {"2:-1:-1:0:300:10:20", MakeStyle(2, -1, 0)},  // width 0: no placement
      {"1: 1: 50: 400: 300: -10: -20", MakeStyle(1, 1, 50, 400, 300, -10, -20)},
      {"1:0:255", MakeStyle(1, 0, 255)},
      {"x:0:100", MakeStyle(0, 0, 100)},    // unreadable mode only
      {"0:-1:5", MakeStyle(0, -1, 0)},      // mode 0; switch -1 stores no transparency
      {"4:1:-1", MakeStyle(0, -1, 0)},      // mode 4; alpha -1 stores no transparency
      {"-1:-5:10", MakeStyle(0, -1, 0)},    // negative switch
      {"-1:abc:10", MakeStyle(0, -1, 0)},   // unreadable switch
      {"-1:1", MakeStyle(0, -1, 0)},        // alpha missing
      {"-1:-1:-1:400:300:10", MakeStyle(0, -1, 0)},  // six fields: no placement
      {"-1:-1:-1:400:3x0:10:20", MakeStyle(0, -1, 0)},
      {"-1:-1:-1:-1:-1:-1:-1", MakeStyle(0, -1, 0)},
      {"", MakeStyle(0, -1, 0)},
      {"3 ", MakeStyle(0, -1, 0)},  // trailing blank: not a number
  };
  for (const Case& c : cases) {
    const Style parsed = Style::FromText(c.text);
    EXPECT_EQ(parsed, c.expected) << c.text << " -> " << parsed.ToText();
  }
}

TEST(FormDefaultStyle, TextMarksPartsThatAreNotStored) {
  EXPECT_EQ(MakeStyle(2, -1, 0, 400, 300, 10, 20).ToText(), "2:-1:-1:400:300:10:20");
  EXPECT_EQ(MakeStyle(0, 1, 204).ToText(), "-1:1:204:-1:-1:-1:-1");
  EXPECT_EQ(Style().ToText(), "-1:-1:-1:-1:-1:-1:-1");
  // Left is -5 here: a negative position is a real value and must survive the round trip, so it
  // cannot mark a missing placement.
  const Style full = MakeStyle(3, 0, 17, 640, 480, -5, 7);
  EXPECT_EQ(Style::FromText(full.ToText()), full);
}

TEST(FormDefaultStyleList, ClassesAreFoundWithoutCaseAndSavedUnderFormSettings) {
  TKyRegistry registry;  // memory only
  const std::string key = std::string(KyRegistryRootKey) + "Form Settings";
  // Neither planted value belongs to a class in the list, so Save has to delete both for the name
  // check below to hold.
  registry.WriteString(key, "TfrmStale", "3");
  registry.WriteInteger(key, "TfrmNotText", 3);

  TRootDialogNonKyFormDefaultStyleList list;
  // The three spellings of this class share one entry, and the first spelling is the name written
  // to the registry.
  list.SetClassWindowMode("TfrmBus", 2);
  list.SetClassWindowMode("TFRMBUS", 7);  // not a mode: ignored
  list.StoreClassPlacement("tfrmbus", 400, 300, 10, 20);
  list.SetClassTransparency("TfrmAlpha", true, 200);
  // Stops the test on null, since the next line dereferences the result.
  ASSERT_NE(list.Find("TFRMBUS"), nullptr);
  EXPECT_EQ(list.Find("TfrmBus")->ToText(), "2:-1:-1:400:300:10:20");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Find("TfrmNone"), nullptr);

  EXPECT_EQ(list.Save(registry, KyRegistryRootKey), "");
  EXPECT_EQ(registry.GetValueNames(key), (std::vector<std::string>{"TfrmAlpha", "TfrmBus"}));
  EXPECT_EQ(registry.ReadString(key, "TfrmBus", ""), "2:-1:-1:400:300:10:20");
  EXPECT_EQ(registry.ReadString(key, "TfrmAlpha", ""), "-1:1:200:-1:-1:-1:-1");

  // Loading replaces the list; a value that is not a text is left out.
  registry.WriteInteger(key, "TfrmNotText", 3);
  TRootDialogNonKyFormDefaultStyleList loaded;
  loaded.SetClassWindowMode("TfrmGone", 1);
  // The root is a literal without a closing separator here, and Load still finds what Save wrote
  // under KyRegistryRootKey.
  loaded.Load(registry, "Software\\Korvantine\\Nim-X Ridorud 14");
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_NE(loaded.Find("TfrmAlpha"), nullptr);
  EXPECT_EQ(loaded.Find("TfrmGone"), nullptr);
  EXPECT_EQ(loaded.Find("TfrmNotText"), nullptr);
  EXPECT_EQ(*loaded.Find("tfrmbus"), *list.Find("TfrmBus"));

  // Classes whose every part was removed are not written.
  loaded.RemoveAllTransparency();
  EXPECT_EQ(loaded.Save(registry, KyRegistryRootKey), "");
  EXPECT_EQ(registry.GetValueNames(key), std::vector<std::string>{"TfrmBus"});
}

TEST(FormDefaultStyleList, RemovingTransparencyAsksTheFrontEndFirst) {
  TRootDialogNonKyFormDefaultStyleList list;
  list.SetClassTransparency("TfrmA", true, 100);
  list.SetClassWindowMode("TfrmA", 1);
  bool stillStoredWhenAsked = false;
  int calls = 0;
  // The handler reads the list while RemoveAllTransparency is running, so it must be called before
  // any part is removed and with the entries still reachable.
  list.SetRemoveAllTransparencyHandler([&] {
    ++calls;
    stillStoredWhenAsked = list.Find("TfrmA") && list.Find("TfrmA")->HasTransparency;
  });
  list.RemoveAllTransparency();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(stillStoredWhenAsked);
  // The entry itself stays because its window mode is still stored, so Find does not return null
  // here.
  EXPECT_FALSE(list.Find("TfrmA")->HasTransparency);
  EXPECT_TRUE(list.Find("TfrmA")->HasWindowMode);
  // Clearing the list runs the same handler, which brings the count to 2.
  list.ClearAll();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(list.Count(), 0);
}

TEST(FormDefaultStyleList, ResetForgetsEverythingAndTellsTheUser) {
  FormDefaultStyles().SetClassWindowMode("TfrmReset", 3);
  ResetFormSettings(false);
  EXPECT_EQ(FormDefaultStyles().Count(), 0);
  // The first reset emptied the list, so it needs an entry again for the second one to remove.
  FormDefaultStyles().SetClassWindowMode("TfrmReset", 3);
  // Makes sure that the text read below comes from the reset and not from an earlier test.
  GeneralMessageList().Clear();
  ResetFormSettings(true);  // no front end: nothing shown, the text is still kept
  EXPECT_EQ(FormDefaultStyles().Count(), 0);
  // Passing true also empties the list, so the text does not stay behind for later tests.
  const std::string text = GeneralMessageList().GetLastMessage(true);
  // Finding the text at position 0 makes this a check of the beginning; whatever follows "For
  // presently" is not compared.
  EXPECT_EQ(text.rfind("All dialog default settings (position, size, container/floating mode, "
                       "etc...)  have been reset to the factory defaults.\r\nFor presently",
                       0),
            0u)
      << text;
}

TEST(FormDefaultStyleRules, FormsAreKeptOnTheScreen) {
  const TKyRect desktop{0, 0, 1920, 1080};
  struct Case {
    TKyRect form, expected;
  };
  // Rectangles are left, top, width, height. At least half of the form must stay inside the right
  // and bottom edges: 1800 + 200 passes 1920, so left becomes 1920 - 200 = 1720. With height 301
  // the half is 150, which gives top 1080 - 150 = 930. The left and top edges win over this: for
  // width 4000 the result 1920 - 2000 = -80 is raised to 0.
  const std::vector<Case> cases = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},
      {{1800, 100, 400, 300}, {1720, 100, 400, 300}},  // more than half beyond the right edge
      {{1720, 100, 400, 300}, {1720, 100, 400, 300}},  // exactly half: stays
      {{-50, -20, 400, 300}, {0, 0, 400, 300}},
      {{10, 2000, 401, 301}, {10, 930, 401, 301}},     // integer halves
      {{5000, 5000, 4000, 4000}, {0, 0, 4000, 4000}},  // larger than the area: top-left
  };
  for (const Case& c : cases) EXPECT_EQ(KeepRectOnScreen(c.form, desktop), c.expected);
  // The limits are the area's own corner, 200 and 300, not zero.
  EXPECT_EQ(KeepRectOnScreen({0, 0, 100, 100}, {200, 300, 800, 600}), (TKyRect{200, 300, 100, 100}));
}

TEST(FormDefaultStyleRules, StoredPlacementFollowsTheFrame) {
  const Style stored = MakeStyle(0, -1, 0, 400, 300, 10, 20);
  const TKyRect designed{50, 60, 692, 466};
  TKyRect rect = designed;
  EXPECT_TRUE(ApplyStoredPlacement(&stored, TKyFormBorder::Sizeable, rect));
  EXPECT_EQ(rect, (TKyRect{10, 20, 400, 300}));
  // Each call writes into rect, so it is set back before the next frame is tried.
  rect = designed;
  EXPECT_TRUE(ApplyStoredPlacement(&stored, TKyFormBorder::FixedSize, rect));
  EXPECT_EQ(rect, (TKyRect{10, 20, 692, 466}));  // a fixed frame keeps its size
  rect = designed;
  // True means that a placement is stored, not that the rectangle changed: a form without a frame
  // gets true and keeps its designed place.
  EXPECT_TRUE(ApplyStoredPlacement(&stored, TKyFormBorder::None, rect));
  EXPECT_EQ(rect, designed);
  const Style modeOnly = MakeStyle(2, -1, 0);
  EXPECT_FALSE(ApplyStoredPlacement(&modeOnly, TKyFormBorder::Sizeable, rect));
  EXPECT_FALSE(ApplyStoredPlacement(nullptr, TKyFormBorder::Sizeable, rect));
  EXPECT_EQ(rect, designed);
}

TEST(FormDefaultStyleRules, TransparencyValues) {
  // Switching transparency on at 255, fully opaque, would show no effect, so 204 (80 percent) is
  // used instead. Any other value tried here is kept.
  EXPECT_EQ(TransparencyAlphaFor(true, 255), 204);
  EXPECT_EQ(TransparencyAlphaFor(true, 100), 100);
  EXPECT_EQ(TransparencyAlphaFor(false, 255), 255);
  EXPECT_EQ(TransparencyPercentText(204), "80");
  EXPECT_EQ(TransparencyPercentText(255), "100");
  EXPECT_EQ(TransparencyPercentText(0), "0");

  struct Case {
    const char* answer;
    std::optional<std::uint8_t> alpha;
  };
  // The alpha is percent * 255 / 100, rounded: 12.5 gives 31.875 and so 32. Blank or unreadable
  // text gives no value at all, which callers must tell apart from "0", a valid alpha of 0.
  const std::vector<Case> cases = {
      {"50", 128},  // 127.5 rounded
      {" 80 ", 204}, {"0", 0}, {"100", 255}, {"12.5", 32},
      {"150", 255}, {"-5", 0},  // limited to 0..100 percent
      {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"5x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AlphaFromPercentText(c.answer), c.alpha) << c.answer;
}

TEST(FormDefaultStyleRules, WhoTakesWindowModesAndTransparency) {
  // The default state passes both rules. Each copy below changes one flag, so a refusal can come
  // from that flag alone.
  TKyFormModeState state;
  EXPECT_TRUE(UsesClassStyle(state));
  EXPECT_TRUE(CanBeTransparent(state));

  TKyFormModeState sub = state;
  sub.IsSubDialog = true;
  EXPECT_FALSE(UsesClassStyle(sub));
  TKyFormModeState modal = state;
  modal.ShownModally = true;
  EXPECT_FALSE(UsesClassStyle(modal));
  EXPECT_FALSE(CanBeTransparent(modal));
  TKyFormModeState own = state;
  own.TakesPartInWindowModes = false;
  EXPECT_FALSE(UsesClassStyle(own));
  TKyFormModeState above = state;
  above.PopupParentIsOtherForm = true;
  EXPECT_FALSE(UsesClassStyle(above));
  TKyFormModeState inside = state;
  inside.IsContainerChild = true;
  // A container child loses transparency but still takes its class style; a modal form above loses
  // both.
  EXPECT_FALSE(CanBeTransparent(inside));
  EXPECT_TRUE(UsesClassStyle(inside));

  // This flag is process-wide and overrides a state that passed before. It is set back at once,
  // and a failed EXPECT does not skip that line.
  FreeFloatingWindows = true;
  EXPECT_FALSE(UsesClassStyle(state));
  FreeFloatingWindows = false;

  EXPECT_EQ(WindowModeCaption(1), "Free-Floating on Top");
  EXPECT_EQ(WindowModeCaption(2), "Free-Floating");
  EXPECT_EQ(WindowModeCaption(3), "In Container Window");
  EXPECT_EQ(WindowModeCaption(0), "");
}

}  // namespace form_default_styles_test
}  // namespace ky
