// Screen layers: when a layer is drawn, the layer list's record and framing, names, the field
// protocol and the layer menu.
#include <gtest/gtest.h>

#include "../support/TestMessageSinks.h"
#include "OnelineTestSupport.h"

namespace ky::layer_test {

using namespace ky::oneline_test;

TEST(ScreenLayerTest, VisibilityFollowsShownZoomRangeAndAnimationLevel) {
  auto window = NewWindow();
  TScreenLayer layer("Zoomed", true, true, true, 0.5, 2, window.get(), false);
  struct TCase {
    double Zoom;
    bool Visible;
  };
  // The zoom range includes its low end and excludes its high end: with 0.5 to 2, zoom 0.5 shows
  // the layer and 2.0 no longer does. Two layers whose ranges meet at 2 therefore don't both show
  // there.
  for (const TCase c : {TCase{0.49, false}, {0.5, true}, {1.999, true}, {2.0, false}})
    EXPECT_EQ(layer.IsVisibleAtZoom(c.Zoom), c.Visible) << c.Zoom;
  layer.UseZoomRange = false;
  EXPECT_TRUE(layer.IsVisibleAtZoom(50));
  // A level on the layer is checked against the window's own: at 2 the layer is hidden until the
  // window's level is 2 as well, even though no zoom range applies any more.
  layer.AnimationLevel = 2;
  EXPECT_FALSE(layer.IsVisibleAtZoom(1));
  window->AnimationLevel = 2;
  EXPECT_TRUE(layer.IsVisibleAtZoom(1));
  // Cleared last, while zoom and animation level both pass, so the refusal can come only from this
  // flag.
  layer.Shown = false;
  EXPECT_FALSE(layer.IsVisibleAtZoom(1));
}

// Writes the list alone into a fresh stream, so an offset into the result counts from the list's
// own first byte.
std::vector<std::uint8_t> ListBytes(const TScreenLayerList& list, int formatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  list.WriteLayerList(writer, formatIndex);
  return stream.Bytes();
}

TEST(ScreenLayerTest, ListStartsWithTheCountOrItsComplementAndCode) {
  auto window = NewWindow();
  window->FindLayer("Roads", true);
  const std::vector<std::uint8_t> old = ListBytes(window->Layers(), 44);
  const std::vector<std::uint8_t> newer = ListBytes(window->Layers(), 45);
  auto int32At = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // The default layer and Roads make a count of 2. Format 45 writes ~2, which is -3, and then its
  // version code; a count can't be negative, so the sign of the first number tells the two
  // framings apart.
  EXPECT_EQ(int32At(old, 0), 2);
  EXPECT_EQ(int32At(newer, 0), ~2);
  EXPECT_EQ(int32At(newer, 4), 39066);
}

// What a layer keeps through the file depends on the format: the flags from 56 on, the
// description from 90 on.
TEST(ScreenLayerTest, LayersReadBackAsTheFormatKeepsThem) {
  struct TCase {
    int Index;
    bool KeepsFlags;
    bool KeepsDescription;
  };
  // 44 and 45 lie on either side of the change of framing; 56 and 90 are the first formats that
  // keep the flags and the description.
  for (const TCase c : {TCase{44, false, false}, {45, false, false}, {56, true, false}, {90, true, true}}) {
    auto window = NewWindow();
    TScreenLayer* roads = window->FindLayer("Roads", true);
    // Each value set here differs from what a new layer holds, so an item the format leaves out
    // shows up below as the new layer's value: selectable, no reassignment flag, level -1 and an
    // empty description.
    roads->UseZoomRange = true;
    roads->LowZoom = 0.25;
    roads->HighZoom = 8;
    roads->SelectableInEditMode = false;
    roads->NoReassignToDefault = true;
    roads->AnimationLevel = 3;
    // The literal is split because a hex escape takes every hex digit that follows: joined up, the
    // "e" of "en" would become part of \x9F.
    roads->Description = "Fahrstra\xC3\x9F" "en";
    const std::vector<std::uint8_t> bytes = ListBytes(window->Layers(), c.Index);

    auto target = NewWindow();
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    ASSERT_TRUE(target->Layers().ReadLayerList(reader, target.get())) << c.Index;
    ASSERT_EQ(target->Layers().Count(), 2) << c.Index;  // the repeated "Default Layer" is dropped
    const TScreenLayer* read = target->Layers().Item(1);
    EXPECT_EQ(read->Name, "Roads");
    // The zoom range has no gate and comes back from format 44 too. 0.25 and 8 are exact in float
    // and double alike, so plain equality holds whichever width is stored.
    EXPECT_TRUE(read->UseZoomRange);
    EXPECT_EQ(read->LowZoom, 0.25);
    EXPECT_EQ(read->HighZoom, 8);
    EXPECT_EQ(read->SelectableInEditMode, !c.KeepsFlags) << c.Index;
    EXPECT_EQ(read->NoReassignToDefault, c.KeepsFlags) << c.Index;
    EXPECT_EQ(read->AnimationLevel, c.KeepsFlags ? 3 : -1) << c.Index;
    EXPECT_EQ(read->Description, c.KeepsDescription ? roads->Description : "") << c.Index;
    // Ending exactly at the end of the stream shows that reader and writer agree on the gates; an
    // item known to only one of them would shift everything after it.
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST(ScreenLayerTest, DamagedListsFailCleanly) {
  auto window = NewWindow();
  window->FindLayer("Roads", true);
  const std::vector<std::uint8_t> whole = ListBytes(window->Layers(), 92);
  // Tries every proper prefix, the empty one included, and stops short of the full length, which
  // would read. Each cut gets a new window, so layers from a partly read list can't affect the
  // next.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    auto target = NewWindow();
    TKyMemoryStream stream(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    TOnelineReader reader(stream);
    EXPECT_FALSE(target->Layers().ReadLayerList(reader, target.get())) << "cut at " << n;
  }
  TBytes huge;
  // ~0x7FFFFFFF is the lowest 32-bit integer, and its complement claims 2147483647 layers. No
  // layer follows, so the read has to fail on the count or on the missing data.
  huge.I32(~0x7FFFFFFF).I32(40543);
  TKyMemoryStream stream(huge.Data());
  TOnelineReader reader(stream);
  EXPECT_FALSE(window->Layers().ReadLayerList(reader, window.get()));
}

TEST(ScreenLayerTest, FieldChangesKeepNamesUniqueAndTheDefaultLayerFixed) {
  auto window = NewWindow();
  TScreenLayer* roads = window->FindLayer("Roads", true);
  window->FindLayer("Rivers", true);
  constexpr std::uint16_t kSLName = 1186, kSOZoomHigh = 225, kSLShown = 1187;

  test::TQueuedAnswerSink sink;
  IKyMessageSink* saved = SetKyMessageSink(&sink);
  // Trimmed and compared without case, the name is already that of Rivers. PutData still returns
  // true, so its result does not tell whether the value was taken; the unchanged name and the one
  // box do.
  EXPECT_TRUE(roads->PutData(kSLName, "  rivers "));
  EXPECT_EQ(roads->Name, "Roads");
  EXPECT_EQ(sink.boxes.size(), 1u);
  {
    TKyPutDataErrorsOff quiet;  // files and scripts apply values without boxes
    EXPECT_TRUE(roads->PutData(kSLName, "RIVERS"));
  }
  EXPECT_EQ(sink.boxes.size(), 1u);
  // The sink is a local object, so the previous one goes back before the test leaves it behind.
  SetKyMessageSink(saved);
  EXPECT_TRUE(roads->PutData(kSLName, " Streets "));
  EXPECT_EQ(roads->Name, "Streets");

  // 0.07 has no exact binary form, so equality after the refused text also shows that the old
  // value was left alone and not converted to a percentage and back.
  roads->HighZoom = 0.07;
  EXPECT_TRUE(roads->PutData(kSOZoomHigh, "lots"));
  EXPECT_EQ(roads->HighZoom, 0.07);
  // The field is entered and shown as a percentage but stored as a factor: "250" becomes 2.5, and
  // 2.5 reads back as "250.0" with one decimal.
  EXPECT_TRUE(roads->PutData(kSOZoomHigh, "250"));
  EXPECT_EQ(roads->HighZoom, 2.5);

  TScreenLayer* fixed = window->DefaultLayer();
  // The default layer answers false to a change, unlike the refused name above, which returned
  // true.
  EXPECT_FALSE(fixed->PutData(kSOZoomHigh, "5"));
  EXPECT_FALSE(fixed->PutData(kSLShown, "NO"));
  EXPECT_TRUE(fixed->Shown);
  EXPECT_EQ(fixed->EnterAuthorityLevel(kSLName, 0), KyAuthorityNever);
  std::string reason;
  EXPECT_EQ(fixed->CheckValidity(0, kSLName, 0, reason), 0);
  EXPECT_EQ(reason, "Default Layer can not be modified");
  EXPECT_EQ(roads->SGGetField(kSOZoomHigh, 0, 0, 1), "250.0");
}

// The window's layer look-ups match names as the layer list keeps them apart (trimmed,
// without regard to case), so none of them finds or makes a second layer of a name.
TEST(ScreenLayerTest, TheWindowsLayerLookUpsMatchAsTheListDoes) {
  auto window = NewWindow();
  TScreenLayer* roads = window->FindLayer("Roads", true);
  ASSERT_NE(roads, nullptr);
  const int count = window->Layers().Count();
  for (const char* name : {"Roads", "roads", " ROADS ", "Roads  "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(window->FindLayer(name, false), roads);
    EXPECT_EQ(window->FindLayer(name, true), roads);
    EXPECT_EQ(window->LayerByNameOrDefault(name), roads);
    EXPECT_EQ(window->Layers().FindLayerByName(name), roads);
  }
  EXPECT_EQ(window->Layers().Count(), count);
  // A name of blanks trims to nothing, so no layer is made even when making one is asked for.
  EXPECT_EQ(window->FindLayer("   ", true), nullptr);
  EXPECT_EQ(window->LayerByNameOrDefault("Rivers"), window->DefaultLayer());
  EXPECT_EQ(window->Layers().Count(), count);
}

TEST(ScreenLayerTest, HidingALayerClearsTheSelection) {
  auto window = NewWindow();
  TScreenLayer* roads = window->FindLayer("Roads", true);
  TPokeObject* box = AddBox(*window, 0, 0, 10, 10);
  box->Layers = {roads};
  window->Selection().Add(box, true);
  // Setting the layer to shown leaves the selection alone; only hiding it clears the selected box.
  EXPECT_TRUE(roads->PutData(1187, "YES"));
  EXPECT_EQ(window->Selection().Count(), 1);
  EXPECT_TRUE(roads->PutData(1187, "NO"));
  EXPECT_EQ(window->Selection().Count(), 0);
}

// An object names its main layer; a name the window lacks makes the layer.
TEST(ScreenLayerTest, ObjectsNameTheirMainLayer) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 10, 10);
  box->SetFormatInteger(2, KyFormatThickness);
  EXPECT_TRUE(box->PutData(1186, " Roads "));
  // The undo stack has room for 50 entries, yet naming the layer this way, and making it, records
  // none.
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  ASSERT_EQ(window->Layers().Count(), 2);
  EXPECT_EQ(box->GetLayer(0), window->Layers().Item(1));
  EXPECT_TRUE(box->PutData(1186, "ROADS"));
  EXPECT_EQ(window->Layers().Count(), 2);
  // The object reports the layer's own spelling, "Roads", not the "ROADS" entered last.
  EXPECT_EQ(box->SGGetField(1186, 0, 0, 0), "Roads");
  EXPECT_EQ(box->SGGetField(1187, 0, 0, 0), "YES");
}

TEST(ScreenLayerTest, MenuOfMoreThanTenLayersAddsSearchAndMore) {
  auto window = NewWindow();
  bool enabled = false;
  EXPECT_EQ(FillLayerMenu(window->Layers(), enabled).size(), 1u);
  EXPECT_FALSE(enabled);
  // Ten layers and the default one make eleven, one more than the menu lists. Its 13 items are the
  // search entry, a separator, ten layers and the "..." entry.
  for (int i = 1; i <= 10; ++i) window->FindLayer("L" + std::to_string(i), true);
  const std::vector<TOnelineMenuItem> items = FillLayerMenu(window->Layers(), enabled);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[0].CaptionKey, "KYS_PMI_SearchLayer");
  EXPECT_TRUE(items[1].Separator);
  EXPECT_EQ(items[2].Caption, u"1 Default Layer");
  EXPECT_FALSE(items[2].Enabled);
  EXPECT_EQ(items[11].Caption, u"10 L9");
  // Captions count from 1 and tags from 0: the tenth layer listed is L9, at position 9 of the
  // list. The "..." entry stands for no layer and carries -1.
  EXPECT_EQ(items[11].Tag, 9);
  EXPECT_EQ(items[12].Caption, u"...");
  EXPECT_EQ(items[12].Tag, -1);
}

}  // namespace ky::layer_test
