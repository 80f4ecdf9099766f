/*
 * Checks saved display views from capture to use: their records in several formats, their effect
 * on a window, their menu, their text block and their editable fields. TSaveViewList owns the
 * views; Save and Load pass them through memory streams, and ApplyView drives an ISavedViewWindow.
 * TFakeWindow stands in for that window, keeping a small position and zoom state plus a log of
 * calls, so tests can check both the outcome and the order of steps. Contour fields also need a
 * contour type provider, which the last test registers globally and removes again at its end.
 */
#include "oneline/options/SavedViews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/OnelineRecord.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "oneline/options/OptionsTestSupport.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

using test::TBytes;
using test::TLinesLog;

// A window that records what a view does to it.
class TFakeWindow : public ISavedViewWindow {
 public:
  double ZoomFactor() const override { return zoom; }
  double VisibleLeft() const override { return left; }
  double VisibleTop() const override { return top; }
  // The visible size is fixed at 40 by 20 whatever the zoom, which keeps the centre arithmetic in
  // CenterOn simple.
  double VisibleWidth() const override { return 40; }
  double VisibleHeight() const override { return 20; }
  void ZoomByFactor(double factor) override {
    // The factor scales the visible extent, so it divides the zoom: going from 1.0 to 1.5 takes a
    // factor of two thirds.
    zoom /= factor;
    calls.push_back("zoom");
  }
  void ScrollTopLeftTo(double x, double y) override {
    left = x;
    top = y;
    calls.push_back("topleft");
  }
  void CenterOn(double x, double y) override {
    // Half the visible size is taken off to the left and added at the top, because y grows
    // upwards. Centring on (100, 50) gives left 80 and top 60.
    left = x - 20;
    top = y + 10;
    calls.push_back("centre");
  }
  bool Is3DActive() const override { return in3D; }
  bool Show3DView() override {
    // The request is logged even when it is refused, so a test can tell a failed attempt from none
    // at all.
    in3D = supports3D;
    calls.push_back("3d");
    return in3D;
  }
  void Show2DView() override {
    in3D = false;
    calls.push_back("2d");
  }
  void SetCamera(double, double, double, double, double) override { calls.push_back("camera"); }
  bool ApplyOptionSet(const std::string& name) override {
    calls.push_back("options " + name);
    return true;
  }
  std::vector<std::string> LayerNames() const override { return {"Base", "Labels"}; }
  void SetLayerVisible(const std::string& name, bool visible) override {
    calls.push_back(name + (visible ? " shown" : " hidden"));
  }
  void ContourOff() override { calls.push_back("contour off"); }
  bool ChooseContour(std::int32_t, std::int16_t, std::int32_t) override {
    calls.push_back("contour");
    return true;
  }
  void Refresh() override { calls.push_back("refresh"); }
  void DisplayChanged() override { calls.push_back("changed"); }

  // Zoom is a fraction here, while a view stores percent: 1.0 corresponds to a ZoomLevel of 100.
  double zoom = 1.0;
  double left = 0, top = 0;
  bool in3D = false;
  bool supports3D = true;
  std::vector<std::string> calls;
};


// The window may be null for format 92, as the tests below use it; the older formats are given
// one, since they store a centre in place of the corner.
std::vector<std::uint8_t> Save(const TSaveViewList& list, int formatIndex, const ISavedViewWindow* window) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  list.SaveToStream(writer, formatIndex, window);
  return stream.Bytes();
}

// Saving takes the format index itself, but loading needs the version looked up from it, so both
// sides must be given the same index.
bool Load(TSaveViewList& list, const std::vector<std::uint8_t>& bytes, int formatIndex,
          const ISavedViewWindow* window) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  return list.LoadFromStream(reader, OnelineVersionByIndex(formatIndex), window);
}

// Add takes the name, the zoom, then Y before X, so this view has X 10.25 and Y -20.5. The
// reference points into the list and is valid only while the view stays there.
TSaveViewListElem& FullView(TSaveViewList& list) {
  TSaveViewListElem& v = *list.Add("North", 150, -20.5, 10.25);
  v.SaveContourInfo = true;
  v.DialogSaved = true;
  v.ContourObjectType = 5010;
  v.ContourFieldType = 7;
  v.ContourLocation = 2;
  v.SaveDisplayOptionsLink = true;
  v.OptionSetName = "Night";
  v.HiddenLayers = {"Labels"};
  return v;
}

TEST(SavedViews, CurrentRecordMatchesTheTableByteForByte) {
  TSaveViewList list;
  FullView(list);
  TBytes expected;
  expected.I32(1).U8(0).F64(10.25).F64(-20.5).F64(150).Text("North");
  // Blocks are written only when the flag byte announces them, here contour, option set name and
  // hidden layers. Bit 16 stands for the layer count and names; the views below that switch hidden
  // layers off lack both the bit and the block.
  expected.U8(1 | 2 | 4 | 8 | 16 | 32).U8(0).I32(5010).I16(7).I32(2).Text("Night").I32(1).Text("Labels");
  EXPECT_EQ(Save(list, 92, nullptr), expected.b);
}

TEST(SavedViews, RecordsOfEachFormatReadBack) {
  TFakeWindow window;
  window.zoom = 2.0;
  // The indexes lie on both sides of two changes: 27 predates the flags and their blocks, while 31
  // and 46 predate the contour object type, which appears from 47 on.
  for (int index : {27, 31, 46, 55, 92}) {
    SCOPED_TRACE(index);
    TSaveViewList list;
    FullView(list);
    const std::vector<std::uint8_t> bytes = Save(list, index, &window);
    // The oldest forms store the centre without touching the view.
    EXPECT_EQ(list.GetItem(0)->X, 10.25);
    TSaveViewList back;
    ASSERT_TRUE(Load(back, bytes, index, &window));
    ASSERT_EQ(back.Count(), 1);
    const TSaveViewListElem& v = *back.GetItem(0);
    EXPECT_EQ(v.Name, "North");
    // A small tolerance is allowed because the older forms turn the corner into a centre and back.
    EXPECT_NEAR(v.X, 10.25, 1e-4);
    EXPECT_NEAR(v.Y, -20.5, 1e-4);
    EXPECT_EQ(v.ZoomLevel, 150);
    EXPECT_TRUE(v.TopLeft);
    EXPECT_TRUE(v.SaveDisplayInfo);
    EXPECT_TRUE(v.SaveHiddenLayers);
    if (index < 28) {
      // Nothing but place and name: the defaults of a new view, every layer shown.
      EXPECT_FALSE(v.SaveContourInfo);
      EXPECT_FALSE(v.SaveDisplayOptionsLink);
      EXPECT_TRUE(v.HiddenLayers.empty());
      continue;
    }
    EXPECT_TRUE(v.DialogSaved);
    // A record without the object type must leave 0, and must not shift the contour field and
    // location that follow it.
    EXPECT_EQ(v.ContourObjectType, index < 47 ? 0 : 5010);
    EXPECT_EQ(v.ContourFieldType, 7);
    EXPECT_EQ(v.ContourLocation, 2);
    EXPECT_EQ(v.OptionSetName, "Night");
    EXPECT_EQ(v.HiddenLayers, std::vector<std::string>{"Labels"});
  }
}

// The sign of the stored zoom tells whether a camera block follows: the camera view's zoom 1 is
// written as -1. A flat view must therefore be written with a positive zoom, and its -80 becomes
// 80.
TEST(SavedViews, ThreeDimensionalViewsCarryTheirBlockAndNegativeZoom) {
  TSaveViewList list;
  TSaveViewListElem& camera = *list.Add("Camera", 1, 2, 3);
  camera.Set3DCamera(50, 0.5, -0.25);
  camera.Spare[1] = 9;
  camera.SaveHiddenLayers = false;
  TSaveViewListElem& flat = *list.Add("Flat", -80, 0, 0);
  flat.SaveHiddenLayers = false;
  const std::vector<std::uint8_t> bytes = Save(list, 92, nullptr);
  TBytes expected;
  expected.I32(2).U8(0);
  expected.F64(3).F64(2).F64(-1).Text("Camera").U8(1 | 32).U8(0);
  // The camera block holds the three values given to Set3DCamera and then the three spare numbers,
  // of which the middle one was set to 9. The flat view has no such block.
  expected.U8(0).F64(50).F64(0.5).F64(-0.25).F64(0).F64(9).F64(0);
  expected.F64(0).F64(0).F64(80).Text("Flat").U8(1 | 32).U8(0);
  EXPECT_EQ(bytes, expected.b);
  TSaveViewList back;
  ASSERT_TRUE(Load(back, bytes, 92, nullptr));
  // Names are found regardless of case.
  EXPECT_EQ(back.FindByName("camera")->Pitch, -0.25);
  EXPECT_EQ(back.FindByName("camera")->ZoomLevel, 1);
  EXPECT_EQ(back.FindByName("FLAT")->ZoomLevel, 80);
  EXPECT_FALSE(back.FindByName("Flat")->Has3DData());
}

TEST(SavedViews, DamagedRecordsLeaveTheListAsItWas) {
  TSaveViewList list;
  FullView(list);
  list.Add("South", 100, 0, 0);
  const std::vector<std::uint8_t> bytes = Save(list, 92, nullptr);
  // The cuts break the view count, the second coordinate (which ends at byte 21), and the last
  // view. In the third case the first view is complete, but it must not reach the target either.
  for (std::size_t cut : {std::size_t{2}, std::size_t{20}, bytes.size() - 1}) {
    TSaveViewList target;
    target.Add("Kept", 100, 0, 0);
    EXPECT_FALSE(Load(target, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut), 92, nullptr)) << cut;
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetItem(0)->Name, "Kept");
  }
  TBytes huge;
  // A layer count of 2147483647 cannot fit in the remaining bytes, and the otherwise readable view
  // A is not added.
  huge.I32(1).U8(0).F64(0).F64(0).F64(100).Text("A").U8(16).U8(0).I32(0x7FFFFFFF);
  TSaveViewList target;
  EXPECT_FALSE(Load(target, huge.b, 92, nullptr));
  EXPECT_EQ(target.Count(), 0);
}

TEST(SavedViews, ApplyingKeepsItsOrderAndAZeroZoomDividesByNothing) {
  TSaveViewList list;
  TSaveViewListElem& v = FullView(list);
  TFakeWindow window;
  ApplyView(v, window);
  // The whole sequence is compared, so a moved, added or missing step fails. Both layers get a
  // call, the visible one too, so a layer hidden earlier comes back.
  const std::vector<std::string> order = {"2d", "zoom", "topleft", "options Night", "Base shown", "Labels hidden",
                                          "contour", "refresh", "changed"};
  EXPECT_EQ(window.calls, order);
  // The view asks for 150 percent and the window starts at 1.0.
  EXPECT_DOUBLE_EQ(window.zoom, 1.5);
  EXPECT_EQ(window.left, 10.25);

  // Zero and negative levels skip the zoom step, but the view is still placed, centred here
  // because TopLeft is off.
  for (double zoom : {0.0, -5.0}) {
    TFakeWindow w;
    TSaveViewListElem still;
    still.ZoomLevel = zoom;
    still.TopLeft = false;
    still.X = 100;
    still.Y = 50;
    ApplyView(still, w);
    EXPECT_EQ(w.zoom, 1.0) << zoom;
    EXPECT_EQ(w.left, 80) << zoom;
    EXPECT_EQ(w.calls, (std::vector<std::string>{"2d", "centre", "refresh", "changed"})) << zoom;
  }

  // A camera view on a machine without three-dimensional drawing stays flat.
  TFakeWindow flat;
  flat.supports3D = false;
  TSaveViewListElem camera;
  camera.ZoomLevel = 100;
  camera.Set3DCamera(1, 0, 0);
  ApplyView(camera, flat);
  // The 3D request comes first; once it is refused, the view goes on with the flat zoom and no
  // camera call.
  EXPECT_EQ(flat.calls[0], "3d");
  EXPECT_EQ(flat.calls[1], "zoom");
}

TEST(SavedViews, MenusOfTenAndElevenViews) {
  TSaveViewList list;
  // FillMenu writes this flag on return. It starts as true so that the empty list visibly clears
  // it.
  bool enabled = true;
  std::vector<TViewMenuItem> items = list.FillMenu("Search", enabled);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Caption, "None");
  EXPECT_FALSE(items[0].Enabled);
  EXPECT_FALSE(enabled);
  for (int i = 0; i < 10; ++i) list.Add("V" + std::to_string(i), 100, 0, 0);
  items = list.FillMenu("Search", enabled);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(items[0].Caption, "1 V0");
  EXPECT_EQ(items[9].Caption, "10 V9");
  EXPECT_EQ(items[9].Tag, 9);
  list.Add("V10", 100, 0, 0);
  items = list.FillMenu("Search", enabled);
  // Beyond ten views the menu has a search entry, a separator, ten views and an ellipsis: 1 + 1 +
  // 10 + 1 = 13. The tag is the view's zero-based index, and the two commands carry -1 to keep
  // them apart from view 0.
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[0].Caption, "Search");
  EXPECT_EQ(items[0].Tag, -1);
  EXPECT_TRUE(items[1].Separator);
  EXPECT_EQ(items[2].Tag, 0);
  EXPECT_EQ(items[11].Caption, "10 V9");
  EXPECT_EQ(items[12].Caption, "...");
  EXPECT_EQ(items[12].Tag, -1);
}

TEST(SavedViews, CurrentDisplayViewIsCapturedAppliedAndGone) {
  TSaveViewList list;
  TFakeWindow window;
  window.zoom = 0.5;
  window.left = 7;
  window.top = 8;
  // The reference is to the list's own element, so it must not be used after the removal below.
  const TSaveViewListElem& captured = *list.AddCurrentDisplayView(window);
  // The window's 0.5 is stored as 50 percent, and applying it to the second window turns it back
  // into 0.5.
  EXPECT_EQ(captured.ZoomLevel, 50);
  EXPECT_EQ(captured.X, 7);
  EXPECT_FALSE(captured.SaveHiddenLayers);
  EXPECT_NE(list.FindByName("this_view_is_applied_to_the_current_display"), nullptr);
  TFakeWindow other;
  list.ApplyAndRemoveCurrentDisplayView(other);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_DOUBLE_EQ(other.zoom, 0.5);
  EXPECT_EQ(other.top, 8);
  EXPECT_EQ(other.calls.back(), "changed");
}

TEST(SavedViews, HiddenLayerBlockWritesAndReads) {
  TSaveViewListElem view;
  // The second name contains quotes itself, and must still take a single line between the tags.
  view.HiddenLayers = {"Labels", "Fill \"A\""};
  // The argument is the indent of the tags in spaces; the names stand two further in.
  const std::vector<std::string> lines = view.WriteSubData(2);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  <SUBDATA ScreenLayer>");
  EXPECT_EQ(lines[2], "    \"Labels\"");
  EXPECT_EQ(lines[4], "  </SUBDATA>");

  TSaveViewListElem back;
  TLinesLog log;
  // Text from // onwards is a comment, so the fourth line gives just Roads. Reading stops at the
  // closing tag and After is not taken. Of the four lines before it, three names result, and one
  // message is logged.
  back.ReadSubData({"\"Labels\"", "LABELS", "  \"Unclosed // note", "Roads // the roads", "</SUBDATA>", "After"}, ' ',
                   &log);
  EXPECT_EQ(back.HiddenLayers.size(), 3u);
  EXPECT_EQ(back.HiddenLayers[0], "Labels");
  EXPECT_EQ(back.HiddenLayers[2], "Roads");
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

// Contour types of a diagram with one coded type whose elements offer one real field.
class TFakeContourTypes : public ISavedViewContourTypes {
 public:
  // Codes other than 5040 have no caption, which is why the view shows an empty ObjectType after
  // "Text" is accepted.
  std::string Caption(std::int32_t code) const override { return code == 5040 ? "Area Symbol" : ""; }
  std::int32_t CodeOfCaption(std::string_view caption) const override {
    // Case and surrounding blanks are ignored, so " area symbol " is recognised.
    if (UpperTrim(caption) == "AREA SYMBOL") return 5040;
    return UpperTrim(caption) == "TEXT" ? KyContourCodeOther : 0;
  }
  const TKyObjectClass* ElementClass(std::int32_t code) const override {
    // The class is built once, on first use, and lives until the program ends, so the pointer
    // handed out stays valid.
    static const TKyObjectClass element([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TContourElement";
      spec.Parent = &TKyObject::StaticClass();
      TKyFieldDef volt;
      volt.FieldType = 3;  // BusPUVolt
      volt.ValueType = TKyFieldValueType::Real;
      volt.HighestLocation = 2;
      spec.Fields.push_back(volt);
      return spec;
    }());
    // Without an element class there are no fields to choose from, so a contour field is refused
    // for other codes.
    return code == 5040 ? &element : nullptr;
  }
};

TEST(SavedViews, FieldsTakeTheirTextsAndRefuseWhatTheyCannotHold) {
  // Registration keeps a pointer for the whole program, so the object is static and the pointer is
  // withdrawn at the end of the test.
  static const TFakeContourTypes types;
  SetSavedViewContourTypes(&types);
  TSaveViewList list;
  TSaveViewListElem& view = *list.Add("North", 100, 5, 7);
  // The result is dereferenced unchecked, so the names used here must exist in the field table.
  const auto field = [](const char* variable) { return *FindFieldTypeByVariableName(variable); };
  struct TRow {
    const char* Variable;
    const char* Text;
    bool Accepted;
    const char* Shown;  // SGGetField at width 0 and 3 decimals afterwards
  };
  // One view goes through the rows in order, so a row depends on those before it. A refused text
  // leaves the old value, as with "twelve", and 1e400 is refused because it exceeds the range of a
  // double. At the end, "Text" blocks a new contour field but keeps the old one, whereas the
  // unknown "Nothing" sets the type to 0, and the next attempt leaves the field empty.
  const TRow rows[] = {
      {"SOX", "12.5", true, "12.500"},
      {"SOX", "twelve", false, "12.500"},
      {"SOY", "-3", true, "-3.000"},
      {"ViewZoomLevel", "250", true, "250.000"},
      {"SOZ", "1e400", false, "0.000"},
      {"ViewRotationAngle", "90", true, "90.000"},
      {"ViewPitchAngle", "-45", true, "-45.000"},
      {"ViewName", "South", false, "North"},
      {"ViewSaveDisplayInfo", "NO", true, "NO "},
      {"ViewSaveContourInfo", "YES", true, "YES"},
      {"ViewSaveDisplayOptionsLink", "yes", true, "YES"},
      {"ViewSaveHiddenLayers", "YES", true, "YES"},
      {"OOName", "Planning", true, "Planning"},
      // The contour field needs its type first; without one it is cleared.
      {"VariableName", "BusPUVolt:1", false, ""},
      {"ObjectType", " area symbol ", true, "Area Symbol"},
      {"VariableName", "BusPUVolt:1", true, "BusPUVolt:1"},
      {"VariableName", "NoSuchField", false, "BusPUVolt:1"},
      {"ObjectType", "Text", true, ""},
      {"VariableName", "BusPUVolt", false, "BusPUVolt:1"},
      {"ObjectType", "Nothing", true, ""},
      {"VariableName", "BusPUVolt", false, ""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Variable) + " = " + row.Text);
    EXPECT_EQ(view.PutData(field(row.Variable), row.Text), row.Accepted);
    EXPECT_EQ(view.SGGetField(field(row.Variable), 0, 0, 3), row.Shown);
  }
  // The angle is entered and shown in degrees but stored in radians, so 90 becomes half of pi.
  EXPECT_DOUBLE_EQ(view.Rotation, 3.14159265358979323846 / 2);
  EXPECT_EQ(view.ContourObjectType, 0);
  EXPECT_EQ(view.EnterAuthorityLevel(field("ViewName"), 0), KyAuthorityNever);
  EXPECT_EQ(view.EnterAuthorityLevel(field("ViewPitchAngle"), 0), KyAuthorityEditable);
  // The four flags toggle; a forced value sets them.
  bool ask = true;
  std::u16string yes, no;
  // The rows left this flag at YES, so toggling turns it off.
  EXPECT_TRUE(view.Toggle(field("ViewSaveHiddenLayers"), 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(view.SaveHiddenLayers);
  EXPECT_TRUE(view.Toggle(field("ViewSaveDisplayInfo"), 0, true, false, ask, yes, no, ""));
  EXPECT_TRUE(view.SaveDisplayInfo);
  // A field that is not a flag is refused.
  EXPECT_FALSE(view.Toggle(field("SOX"), 0, false, false, ask, yes, no, ""));
  // ObjectType is read before the other fields of a record.
  const TSGFieldList first = TSaveViewListElem::StaticClass().NewExtraFieldList();
  // The type must come before the contour field when a record is read, because that field is
  // refused while no type is set.
  EXPECT_EQ(first.IndexOfField(field("ObjectType"), 0), 0);
  EXPECT_EQ(TSaveViewListElem::StaticClass().objectName(), "View");
  SetSavedViewContourTypes(nullptr);
}

}  // namespace
}  // namespace ky
