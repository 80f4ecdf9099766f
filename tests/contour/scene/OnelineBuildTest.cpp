/*
 * Small diagrams are converted into recorded 3D scenes, and the tests check what each diagram
 * symbol turns into. Each build test puts symbols into a TKyForm, runs BuildFromOneline on a
 * TTestOneline that draws to a TRecordingDevice, then compares the scene's objects with the
 * diagram symbols they came from. The raw symbol pointers are kept so that a test can read them
 * after the build or receive clicks through them. The build probe and the log sink are shared by
 * the whole process, so the test that sets them puts them back before it checks anything. The
 * field lookup is also tested directly on a case that has been read, without a build.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "case/OPFSystem.h"
#include "contour/scene/OnelineShapes.h"
#include "network/buses/Gen.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/DocumentLink.h"
#include "oneline/Picture.h"
#include "oneline/TextObject.h"
#include "foundation/FontStyles.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/fields/RecordField.h"
#include "network/groups/Area.h"
#include "foundation/NumberFormat.h"
#include "support/Ieee14Case.h"
#include "contour/scene/OnelineBuild.h"
#include "contour/scene/OnelineSymbols.h"
#include "contour/scene/SceneTestSupport.h"
#include "foundation/StringClass.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "ui/LogSink.h"

namespace ky::oneline_build_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

// A window over 100 x 100 units; the build is given the aspect 0.75 (a window whose Y is not
// drawn to scale), which stretches each object's Y for the time of its conversion.
class TLines : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool) override { Lines.push_back(WideToUTF8(text)); }
  // Both ways of adding a line end in Lines, so a test can count log lines without knowing which
  // one the build uses.
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { AddLine(text, false); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  std::vector<std::string> Lines;
};

struct TSquashedWindow {
  TSquashedWindow() : form(std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, &system)) {
    form->SetDrawWidth(100);
    form->SetDrawHeight(100);
  }
  // The form takes the address of this system, so the system must stay declared first: members are
  // constructed in declaration order and destroyed in reverse, which lets the system outlive the
  // form.
  TOPFSystem system{"Build"};
  std::unique_ptr<TKyForm> form;
};

TEST(OnelineBuildTest, AspectScalesEachObjectOnlyWhileItIsConvertedEvenWhenOneFails) {
  TSquashedWindow w;
  auto* first = new TBusObject(w.form.get(), KyObjectModeIdle, 1, 10, 100, 0.6, 4, 1, 1, 0);
  auto* second = new TBusObject(w.form.get(), KyObjectModeIdle, 2, 50, 40, 0.6, 4, 1, 1, 0);
  w.form->Objects().Add(first, false);
  w.form->Objects().Add(second, false);
  // A window drawn to scale takes its Y as it is.
  EXPECT_DOUBLE_EQ(OnelineAspectFactor(*w.form), 1.0);

  std::vector<double> seen;
  // The probe sees each object during its conversion, while its Y is stretched. It notes the Y
  // before it throws, so the failing object is recorded too, and the second entry shows that the
  // build went on after the failure.
  SetOnelineBuildProbe([&seen, first](TScreenObject& object) {
    seen.push_back(object.Y);
    if (&object == first) throw std::runtime_error("no font for the test");
  });
  TLines log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TRecordingDevice device;
  TTestOneline scene(&device);
  const int made = BuildFromOneline(scene, *w.form, false, false, 0.75);
  // Probe and sink refer to locals of this test, and a failing ASSERT below returns at once. Both
  // are therefore put back before the first check, or later tests would call into objects that are
  // gone.
  SetOnelineBuildProbe({});
  SetKyLogSink(previous);

  ASSERT_EQ(seen.size(), 2U);
  // With the aspect 0.75 the Y of 100 is seen as 75 and the Y of 40 as 30.
  EXPECT_DOUBLE_EQ(seen[0], 75);
  EXPECT_DOUBLE_EQ(seen[1], 30);
  // Both are back where the diagram had them; the failed one gave no 3D object.
  EXPECT_DOUBLE_EQ(first->Y, 100);
  EXPECT_DOUBLE_EQ(second->Y, 40);
  // The count covers finished 3D objects only: two symbols went in and one threw, which leaves 1
  // and a single log line.
  EXPECT_EQ(made, 1);
  ASSERT_EQ(log.Lines.size(), 1U);
  EXPECT_NE(log.Lines[0].find("1 diagram object: no font for the test"), std::string::npos) << log.Lines[0];
  // The camera stands over the view's centre, Y stretched as the objects.
  EXPECT_DOUBLE_EQ(scene.CameraX, (w.form->XMin() + w.form->XMax()) / 2);
  EXPECT_DOUBLE_EQ(scene.CameraY, (w.form->GetViewYMin() + w.form->YMax()) / 2 * 0.75);
}

TEST(OnelineBuildTest, AnEmptyWindowGivesNoObjectsAndKeepsItsClipping) {
  TSquashedWindow w;
  TRecordingDevice device;
  TTestOneline scene(&device);
  // The far plane gets a known value first, so the check after the build can tell an untouched
  // plane from one fitted to an empty extent.
  scene.FarPlane = 10000;
  EXPECT_EQ(BuildFromOneline(scene, *w.form, false, false), 0);
  EXPECT_TRUE(scene.Objects().empty());
  EXPECT_FLOAT_EQ(scene.FarPlane, 10000);
  std::array<double, 4> extent{};
  // With no objects there is no extent to report, and the result says so; a caller must test it
  // before using the four numbers.
  EXPECT_FALSE(OnelineObjectsExtent(*w.form, extent));
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

TEST(OnelineBuildTest, SeriesCapacitorsTransformersAndDCLinesGiveTheirLines) {
  TSquashedWindow w;
  auto* capacitor = new TSeriesCapacitorObject(w.form.get(), 10, 10, 1, 2, "1");
  auto* transformer = new TTransformerObject(w.form.get(), 10, 30, 1, 3, "1");
  auto* dc = new TDCLineObject(w.form.get(), 10, 50, 1, 4, "1");
  // The list names the base type because the three pointers have different types, from which no
  // common element type could be deduced.
  for (TTransmissionLineGenericObject* symbol :
       std::initializer_list<TTransmissionLineGenericObject*>{capacitor, transformer, dc}) {
    ASSERT_NE(symbol->GetLineBody(), nullptr);
    // Each line body runs level from X 10 to X 60 at its symbol's own Y (10, 30 or 50), so the Y
    // of a 3D line later tells which symbol it came from.
    symbol->GetLineBody()->AddPoint(10, symbol->Y);
    symbol->GetLineBody()->AddPoint(60, symbol->Y);
    w.form->Objects().Add(symbol, false);
  }
  TRecordingDevice device;
  TTestOneline scene(&device);
  // Three symbols give six 3D objects, so a symbol may be split into several. The loop below
  // requires every one of them to be a two-point transmission line that ends at X 60.
  EXPECT_EQ(BuildFromOneline(scene, *w.form, false, false, 1.0), 2 + 3 + 1);
  int marked = 0;
  for (const auto& object : scene.Objects()) {
    auto* line = dynamic_cast<T3DTransmissionLineObject*>(object.get());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Points.size(), 2U);
    EXPECT_DOUBLE_EQ(line->Points[1]->X, 60);
    EXPECT_EQ(line->ArrowStyle, 1);
    EXPECT_FLOAT_EQ(line->ArrowSpacing, 4);
    // Just one of the six lines is flow marked, and its Y of 50 shows that it belongs to the DC
    // line.
    if (line->IsFlowMarked()) {
      ++marked;
      EXPECT_DOUBLE_EQ(line->Points[0]->Y, 50);
    }
  }
  EXPECT_EQ(marked, 1);
}

TEST(OnelineBuildTest, AFieldShowsTheElementAtItsIndexAndItsUnit) {
  const std::unique_ptr<TOPFSystem> read = test::ReadIeee14(0);
  TOPFSystem& system = *read;
  // Index 4 is counted from zero, so the case needs at least five generators before the checks
  // below may read it.
  ASSERT_GT(system.Gens().size(), 4U);
  TKyObject* given = system.Buses().front();
  // Owner kind 1 with index 4: the case's generator 4, whatever element the build passed.
  EXPECT_EQ(FieldElementAt(&system, 1, 4, "", given), system.Gens()[4]);
  EXPECT_EQ(FieldElementAt(&system, 0, 2, "", given), system.Buses()[2]);
  // The given element comes back when the lookup does not apply: for generator index 0, for owner
  // kind 2, and for index 500, which lies past the end of the generators.
  EXPECT_EQ(FieldElementAt(&system, 1, 0, "", given), given);
  EXPECT_EQ(FieldElementAt(&system, 2, 5, "", given), given);
  EXPECT_EQ(FieldElementAt(&system, 1, 500, "", given), given);
  // The text: the value, one blank and the unit.
  const std::u16string text = ElementFieldText(*system.Gens()[4], KyFieldGenMW, 0, 6, 2);
  // The expected value is trimmed before the unit is added, so any padding from the field width of
  // 6 must not appear in the text.
  EXPECT_EQ(text, UTF8ToWide(TrimBlank(system.Gens()[4]->SGGetField(KyFieldGenMW, 0, 6, 2))) + u" MW");
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

TEST(OnelineBuildTest, PicturesBecomeTexturesAndTheBuildShowsEveryDetail) {
  TSquashedWindow w;
  // The detail starts at 2 so that the 0 found after the build must have been set by the build
  // itself. It changes the window's own setting and does not put it back.
  w.form->Display.DisplayDetail = 2;
  auto* picture = new TImageObject(w.form.get(), KyObjectModeIdle, 20, 80);
  picture->Pixels.Width = 2;
  picture->Pixels.Height = 1;
  // The lowest byte of a pixel is red: 0x0000FF must come out as the bytes 255, 0, 0 and 0x00FF00
  // as 0, 255, 0.
  picture->Pixels.Pixels = {0x0000FF, 0x00FF00};
  picture->XMAX = 30;
  picture->YMIN = 70;
  w.form->Objects().Add(picture, false);
  TRecordingDevice device;
  TTestOneline scene(&device);
  EXPECT_EQ(BuildFromOneline(scene, *w.form, false, false, 1.0), 1);
  EXPECT_EQ(w.form->Display.DisplayDetail, 0);
  ASSERT_EQ(scene.Objects().size(), 1U);
  auto* texture = dynamic_cast<T3DImageTexture*>(scene.Objects().front().get());
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->Graphic, nullptr);
  EXPECT_EQ(texture->Graphic->Width, 2);
  // The first pixel red, the second green, as the diagram's picture holds them.
  EXPECT_EQ(texture->Graphic->Rgb, (std::vector<std::uint8_t>{255, 0, 0, 0, 255, 0}));
  EXPECT_EQ(texture->TextureId, 7U);
  // The texture is anchored at the picture's smallest X and largest Y, not at its centre.
  EXPECT_DOUBLE_EQ(texture->X, picture->XMIN);
  EXPECT_DOUBLE_EQ(texture->Y, picture->YMAX);
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

TEST(OnelineBuildTest, AGeographicSymbolStandsCentredOnItsPosition) {
  TSquashedWindow w;
  auto* symbol = new TGDVGenericObject(w.form.get(), 1, 0, "", 50, 40, 4, 10);
  w.form->Objects().Add(symbol, false);
  TRecordingDevice device;
  TTestOneline scene(&device);
  EXPECT_EQ(BuildFromOneline(scene, *w.form, false, false, 1.0), 1);
  auto* made = dynamic_cast<T3DGDVGenericObject*>(scene.Objects().front().get());
  ASSERT_NE(made, nullptr);
  const double width = symbol->XMAX - symbol->XMIN, depth = symbol->YMAX - symbol->YMIN;
  // Without a real width the centring check below would also hold for a symbol placed directly on
  // its position.
  EXPECT_GT(width, 0);
  // The 3D symbol is placed by its lower corner, so half the width and half the depth are taken
  // off the position (50, 40). A width of 4, for example, would give an X of 48.
  EXPECT_DOUBLE_EQ(made->X, 50 - width / 2);
  EXPECT_DOUBLE_EQ(made->Y, 40 - depth / 2);
  EXPECT_FLOAT_EQ(made->TextWidth, static_cast<float>(width * 0.6));
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

// A bus symbol that notes the clicks it gets.
class TClickedBus : public TBusObject {
 public:
  using TBusObject::TBusObject;
  void MouseDown(TKyMouseButton button, std::uint32_t, int px, int py) override {
    Clicks.push_back(button == TKyMouseButton::Left ? "left" : "other");
    Pixel = {px, py};
  }
  // Right clicks arrive through a method of their own, so they are noted apart from MouseDown and
  // leave Pixel as it was.
  void RightButtonDown(TKyMouseButton, std::uint32_t, int, int) override { Clicks.push_back("right"); }
  std::vector<std::string> Clicks;
  std::pair<int, int> Pixel;
};

TEST(OnelineBuildTest, AClickOnA3DSymbolReachesItsDiagramSymbol) {
  TSquashedWindow w;
  auto* bus = new TClickedBus(w.form.get(), KyObjectModeIdle, 1, 30, 60, 0.6, 4, 1, 1, 0);
  w.form->Objects().Add(bus, false);
  TRecordingDevice device;
  TTestOneline scene(&device);
  ASSERT_EQ(BuildFromOneline(scene, *w.form, false, false, 1.0), 1);
  T3DScreenObject& made = *scene.Objects().front();
  // The three calls differ only in their second argument. The symbol notes one left and one right
  // click, in that order, so one of the calls passes nothing on.
  made.MouseDown(0, 1, 0, 5, 5);
  made.MouseDown(0, 2, 0, 5, 5);
  made.MouseDown(0, 3, 0, 5, 5);
  EXPECT_EQ(bus->Clicks, (std::vector<std::string>{"left", "right"}));
  // The diagram symbol receives the pixel of its own position (30, 60), not the 5, 5 given to the
  // 3D object.
  EXPECT_EQ(bus->Pixel, std::make_pair(w.form->XToPixel(30), w.form->YToPixel(60)));
  EXPECT_NE(w.form->Selection().FindRecord(bus), nullptr);
  // Although several clicks arrived, the symbol is selected once, without a duplicate record.
  EXPECT_EQ(w.form->Selection().Count(), 1);
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

// A plain text carries its face, style bits and border into its 3D text, and is its linked
// object; a link text keeps the scene's font, draws no border and links to nothing.
TEST(OnelineBuildTest, APlainTextTakesItsFontAndBorderALinkTextDoesNot) {
  TSquashedWindow w;
  auto* plain = new TTextObject(w.form.get(), KyObjectModeIdle, 10, 20, "Plain");
  plain->FontName = "Courier New";
  plain->FontStyle = KyFontBold | KyFontItalic | KyFontUnderline;
  plain->Thickness = 3;
  plain->SetColor(0x0000FF);
  plain->XMIN = 10;
  plain->XMAX = 30;
  auto* link = new THTMLLinkObject(w.form.get(), KyObjectModeIdle, 10, 50);
  // The link gets the same face, bold bit and thickness as the plain text, so the differences
  // below come from the kind of object and not from its settings.
  link->FontName = "Courier New";
  link->FontStyle = KyFontBold;
  link->Thickness = 3;
  link->XMIN = 10;
  link->XMAX = 30;
  w.form->Objects().Add(plain, false);
  w.form->Objects().Add(link, false);
  TRecordingDevice device;
  TTestOneline scene(&device);
  ASSERT_EQ(BuildFromOneline(scene, *w.form, false, false), 2);
  // The two results are told apart by position alone: the scene holds them in the order in which
  // the diagram got them.
  const auto* first = dynamic_cast<const T3DTextObject*>(scene.Objects()[0].get());
  const auto* second = dynamic_cast<const T3DTextObject*>(scene.Objects()[1].get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Font.FaceName, u"Courier New");
  // The style bits are split into separate font members: bold becomes the weight 700, italic and
  // underline become flags of 1.
  EXPECT_EQ(first->Font.Weight, 700);
  EXPECT_EQ(first->Font.Italic, 1);
  EXPECT_EQ(first->Font.Underline, 1);
  EXPECT_EQ(first->BorderWidth, 3);
  EXPECT_EQ(first->BorderColor, 0x0000FFU);
  EXPECT_NE(second->Font.FaceName, u"Courier New");
  EXPECT_EQ(second->BorderWidth, 0);
  EXPECT_EQ(first->LinkedObject, plain);
  EXPECT_EQ(second->LinkedObject, nullptr);
  EXPECT_EQ(second->Text, UTF8ToWide(link->FieldTextPlusSuffixText()));
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

// An area's 3D label is the case area's name, its number three wide, or both, as the shape's
// caption kind says, without the prefix the diagram writes in front.
TEST(OnelineBuildTest, AnAreaShapeIsLabelledByItsCaptionKindWithoutTheDiagramsPrefix) {
  const std::unique_ptr<TOPFSystem> read = test::ReadIeee14(0);
  ASSERT_FALSE(read->Areas().empty());
  const TArea& area = *read->Areas().front();
  // The form is made by hand here because it must work on the case that was read; TSquashedWindow
  // brings its own system without areas.
  auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, read.get());
  form->SetDrawWidth(100);
  form->SetDrawHeight(100);
  auto* shape = new TAreaObject(form.get(), area.GetNumber(), 40, 40, 10, 20);
  form->Objects().Add(shape, false);
  // The shape knows its area only by number until it is linked, and the expected labels come from
  // that area, so the link has to succeed first.
  ASSERT_TRUE(shape->LinkObject());
  // The prefix is given and switched on, so a label that took over the diagram's caption would
  // start with "Region " and fail.
  shape->PrefixText = "Region ";
  shape->ShowTypePrefix = true;
  const std::string name(TrimBlankView(area.GetName()));
  const std::string number = IntToStrWidth(area.GetNumber(), 3);
  for (const auto& [kind, label] : {std::pair<int, std::string>{0, name}, {1, number}, {2, name + " (" + number + ")"}}) {
    SCOPED_TRACE(kind);
    shape->CaptionKind = static_cast<std::uint8_t>(kind);
    // Each caption kind gets a fresh device and scene, so the front object is the one just built,
    // while the same shape is reused with only its caption kind changed.
    TRecordingDevice device;
    TTestOneline scene(&device);
    ASSERT_EQ(BuildFromOneline(scene, *form, false, false, 1.0), 1);
    auto* made = dynamic_cast<T3DAreaZoneObject*>(scene.Objects().front().get());
    ASSERT_NE(made, nullptr);
    made->Prepare();
    EXPECT_EQ(made->Label, UTF8ToWide(label));
  }
}

}  // namespace ky::oneline_build_test

namespace ky::oneline_build_test {

// A field bound to the diagram's own data shows its text every frame in the box the diagram
// gives it (not measured, even when narrow) and keeps clicks to itself.
TEST(OnelineBuildTest, AFieldOfTheDiagramsDataShowsItsOwnTextInItsBox) {
  TSquashedWindow w;
  auto* field = new TKyFormGenericFieldObject(w.form.get(), 10, 20, "", 8, 1, 0);
  field->XMIN = 10;
  // The box is only 0.05 wide, far too narrow for a text. A build that measured the text would
  // widen it, which the checks on BoxWidth and on the field's XMAX would show.
  field->XMAX = 10.05;
  w.form->Objects().Add(field, false);
  TRecordingDevice device;
  TTestOneline scene(&device);
  ASSERT_EQ(BuildFromOneline(scene, *w.form, false, false, 1.0), 1);
  auto* made = dynamic_cast<T3DPowerAnaObject*>(scene.Objects().front().get());
  ASSERT_NE(made, nullptr);
  // A tolerance is needed because 10.05 - 10 is not exactly 0.05 in floating point.
  EXPECT_NEAR(made->BoxWidth, 0.05, 1e-9);
  EXPECT_DOUBLE_EQ(field->XMAX, 10.05);
  std::u16string text;
  made->GetText(text);
  EXPECT_EQ(text, UTF8ToWide(field->FieldTextPlusSuffixText()));
  made->MouseDown(0, 1, 0, 5, 5);
  // The selection stays empty after the click, unlike with a bus symbol, whose click selects it in
  // the diagram.
  EXPECT_EQ(w.form->Selection().Count(), 0);
}

}  // namespace ky::oneline_build_test
