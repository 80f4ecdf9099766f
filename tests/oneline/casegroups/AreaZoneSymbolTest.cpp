// The linked shape symbols of areas, zones and super areas: records at old and new format
// indices, the SOData and SOStyle inputs, the text fit, the shape texts and key fields, and
// the fields a symbol puts beside itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "grids/CaseGridPS.h"
#include "network/groups/Zone.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Exercises the symbols that stand for areas, zones and super areas on a case diagram, with some
// checks on their substation, owner and other group relatives. The fixture holds a small case and
// a window on it; a symbol keeps only a number or a name, and LinkObject finds the record through
// the window's case. Shape texts, added fields and menus depend on that link, so the tests make it
// first, and unlinked symbols are tried as the counterexample. RoundTrip sends a symbol through a
// stream at a chosen format index. The menu and dialog tests replace program-wide handlers and
// must put the earlier ones back before their locals go.
class AreaZoneSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterAreaZoneSymbolClasses();
    ps_.InsertBus(new TBus(&ps_, "North", 5, 1, 3, KyBusTypeLoad, 1.02, 10.0, 138.0F, 0, 0), true);
    // The blanks around the name are deliberate: the shape text test expects "Lakes" without them.
    ps_.AddArea(nullptr, 7, 0, 0, nullptr, 0, "  Lakes ");
    ps_.AddSuperArea(new TSuperArea(&ps_, "West"));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Writes at the format index and reads back through the window; null when the read fails
  // or leaves bytes.
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex, std::int16_t& code) {
    // Returns the symbol read back and hands out the class code that was stored. The code is set
    // even when the result is null.
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    window_->WriteObjectRecord(writer, object, formatIndex);
    stream.SetPosition(0);
    TOnelineReader reader(stream);
    // The code stands ahead of the record and is read here, because CreateObjectFromStream takes
    // it as an argument and goes on from the bytes after it.
    code = reader.Int16();
    bool cont = true;
    auto read = window_->CreateObjectFromStream(reader, code, cont);
    // Leftover bytes count as a failure too: they mean that reading took less than writing put
    // down at this index, which would shift whatever record came next.
    if (reader.Failed() || stream.Remaining() != 0) return nullptr;
    return read;
  }

  // Declared before the window so that it is destroyed after it, as members go in reverse order
  // and the window is built on this case.
  TPowerSystem ps_{"groups"};
  std::unique_ptr<TCaseWindow> window_;
};

TEST(LinkedShapeInputs, CaptionKindAndShapeTexts) {
  struct Case {
    const char* text;
    int kind;
  };
  // Both words, in any letter case, give 2; "Name" alone gives 0 and "number" alone 1. The digits
  // 0 and 2 stand for themselves, while 7, an unknown word and an empty text give -1, which means
  // no kind.
  for (const Case& c : {Case{"Number/Name", 2}, Case{"NAME and NUmber", 2}, Case{"Name", 0}, Case{"number", 1},
                        Case{"2", 2}, Case{"0", 0}, Case{"xyz", -1}, Case{"", -1}, Case{"7", -1}})
    EXPECT_EQ(CaptionKindOfText(c.text), c.kind) << c.text;
  struct Shape {
    const char* text;
    std::uint8_t shape;
  };
  // "ELx" shows that the beginning of a shape's name is enough. Unlike the caption kind there is
  // no answer for "unknown": "9" and an empty text fall back to 0, the rectangle.
  for (const Shape& s : {Shape{"1", 1}, Shape{"ellipse", 1}, Shape{"ELx", 1}, Shape{"4", 4}, Shape{"RoundedRect", 4},
                         Shape{"Rectangle", 0}, Shape{"9", 0}, Shape{"", 0}})
    EXPECT_EQ(ShapeOfText(s.text), s.shape) << s.text;
  EXPECT_STREQ(ShapeName(4), "RoundedRect");
  // Shape 3 has no name to write, so the result is an empty string and not a null pointer.
  EXPECT_STREQ(ShapeName(3), "");
}

TEST(LinkedShapeInputs, TextFitsWithinEllipseShare) {
  EXPECT_EQ(AllowedTextWidth(KyShapeRectangle, 1, 100), 100);
  // An ellipse or pie lets text use 94 percent of the scaled width: 0.5 * 100 * 0.94 = 47 for the
  // pie below. The rectangle and the rounded rectangle allow all of it.
  EXPECT_EQ(AllowedTextWidth(KyShapeEllipse, 1, 100), 94);
  EXPECT_EQ(AllowedTextWidth(KyShapePie, 0.5, 100), 47);
  EXPECT_EQ(AllowedTextWidth(KyShapeRoundedRect, 0.5, 100), 50);
}

TEST_F(AreaZoneSymbol, RecordsReadBackEqualAtOldAndNewIndices) {
  // Each property is given a distinct value here, so the comparisons after reading do not rest on
  // a constructor's defaults.
  TSuperAreaObject superArea(window_.get(), "West", 1, 2, 3, 4);
  superArea.CaptionKind = 1;
  superArea.FontName = "Courier";
  superArea.FontStyle = KyFontBold;
  superArea.FontSize = 17;
  superArea.FontColor = 0x123456;
  superArea.Style = KyShapeSubstationLayout;
  // The indices sit on both sides of the changes checked below: 35 and 36 for the font colour, 53
  // and 54 for the shape. Those up to 36 are written with the combined symbol, those from 53 on
  // with the super area's own.
  for (int index : {0, 1, 5, 35, 36, 53, 54, 81, 82, 92}) {
    SCOPED_TRACE(index);
    std::int16_t code = 0;
    // Formats before the per-kind codes hold the combined symbol.
    auto combined = TAreaZoneObject::CombinedFrom(superArea);
    // The cast gives both branches one reference type, TScreenObject&, which the conditional needs
    // to pick between two different symbol classes.
    auto read = RoundTrip(index >= 40 ? static_cast<TScreenObject&>(superArea) : *combined, index, code);
    ASSERT_NE(read, nullptr);
    auto* back = dynamic_cast<TLinkedShapeTextObject*>(read.get());
    ASSERT_NE(back, nullptr);
    // A super area is linked by its name, so the combined symbol has to carry the kind as well as
    // the name to be told from a numbered area or zone.
    EXPECT_EQ(back->LinkKind, KyLinkKindName);
    EXPECT_EQ(back->LinkName, "West");
    EXPECT_EQ(back->CaptionKind, 1);
    EXPECT_EQ(back->FontName, "Courier");
    EXPECT_EQ(back->FontStyle, KyFontBold);
    EXPECT_EQ(back->FontSize, 17);
    // The shape is in this record up to index 53 only, the font colour up to 35.
    if (index <= 53) {
      // Past index 53 the style is not compared, as this record no longer holds it and the value
      // read back says nothing about the writer.
      EXPECT_EQ(back->Style, KyShapeSubstationLayout);
    }
    if (index <= 35) {
      EXPECT_EQ(back->FontColor, 0x123456);
    }
    // The stored code shows which class was written: 10175 for the combined symbol below index 40,
    // 10280 for the super area symbol from there on.
    EXPECT_EQ(code, index >= 40 ? 10280 : 10175);
    // A combined symbol read back becomes the super area symbol again.
    auto split = TAreaZoneObject::SplitFrom(*dynamic_cast<TAreaZoneObject*>(back));
    // The super area symbol is itself a TAreaZoneObject, so the cast holds at all the indices, and
    // SplitFrom has to give a super area from either class.
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->IsSuperArea());
    EXPECT_EQ(split->LinkName, "West");
  }
}

TEST_F(AreaZoneSymbol, SubstationLayoutShapeIsStoredAs255) {
  TAreaObject area(window_.get(), 7, 0, 0, 1, 1);
  area.Style = KyShapeSubstationLayout;
  TKyMemoryStream withLayout;
  TOnelineWriter w1(withLayout);
  // 53 is the last index at which the shape is still part of this record.
  area.WriteToStream(w1, 53);
  // The same symbol is written again with nothing but the style changed, so the two streams can be
  // compared byte by byte.
  area.Style = KyShapeEllipse;
  TKyMemoryStream withEllipse;
  TOnelineWriter w2(withEllipse);
  area.WriteToStream(w2, 53);
  // The loop below indexes both streams by the length of the first, so unequal sizes have to stop
  // the test here.
  ASSERT_EQ(withLayout.Size(), withEllipse.Size());
  const auto a = withLayout.Bytes();
  const auto b = withEllipse.Bytes();
  // The graphic record keeps the style as it is; the shape record stores 255 for it.
  int stored255 = 0;
  // Counts the places where one stream has 255 and the other the ellipse's number. Just one is
  // expected; a second would mean that the graphic record had changed the style as well.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == 255 && b[i] == KyShapeEllipse) ++stored255;
  EXPECT_EQ(stored255, 1);
}

TEST_F(AreaZoneSymbol, ShapeTextsByCaptionKindPrefixAndLink) {
  TAreaObject area(window_.get(), 7, 0, 0, 1, 1);
  ASSERT_TRUE(area.LinkObject());
  area.CaptionKind = 2;
  // The name loses its blanks and the number is padded to three characters, so area 7 reads "(
  // 7)".
  EXPECT_EQ(area.GetShapeText(), "Lakes (  7)");
  area.CaptionKind = 1;
  EXPECT_EQ(area.GetShapeText(), "  7");
  area.CaptionKind = 2;
  area.PrefixText = "My ";
  area.ShowTypePrefix = true;
  // The order is the symbol's own prefix, then the word for its type, then the caption.
  EXPECT_EQ(area.GetShapeText(), "My Area Lakes (  7)");

  TAreaObject missing(window_.get(), 99, 0, 0, 1, 1);
  missing.PrefixText = "My ";
  EXPECT_FALSE(missing.LinkObject());
  // A symbol without a record shows the question marks alone, without its prefix.
  EXPECT_EQ(missing.GetShapeText(), "????");

  // The blanks in the symbol's name do not keep it from finding "West", and they are not shown.
  TSuperAreaObject superArea(window_.get(), " West ", 0, 0, 1, 1);
  ASSERT_TRUE(superArea.LinkObject());
  // A super area has no number, so the three caption kinds all give its name.
  for (int kind : {0, 1, 2}) {
    superArea.CaptionKind = static_cast<std::uint8_t>(kind);
    EXPECT_EQ(superArea.GetShapeText(), "West");
  }

  TZoneObject zone(window_.get(), 3, 0, 0, 1, 1);
  // The fixture adds no zone by itself; zone 3 comes with the bus, which was made with that zone
  // number.
  ASSERT_TRUE(zone.LinkObject());
  zone.CaptionKind = 1;
  zone.ShowTypePrefix = true;
  // Two of the three blanks belong to the padded number "  3", one follows the type word.
  EXPECT_EQ(zone.GetShapeText(), "Zone   3");

  // The combined symbol links by its kind.
  TAreaZoneObject combined(window_.get(), 3, 0, 0, 1, 1, KyLinkKindZone);
  EXPECT_TRUE(combined.LinkObject());
  // The combined symbol is linked to a zone here, so it must not answer as an area.
  EXPECT_TRUE(zone.IsZone() && area.IsArea() && superArea.IsSuperArea() && !combined.IsArea());
  EXPECT_EQ(area.GetSymbolHelpContext(), 107);
  EXPECT_DOUBLE_EQ(area.GetTextHeightFraction(), 0.5);

  // Descriptions: the kind, then the record's own; nothing unlinked.
  EXPECT_EQ(area.whoAmI(2, 0), "AREA OBJ " + ps_.GetAreaByNumber(7)->whoAmI(2, 0));
  EXPECT_EQ(combined.whoAmI(1, 0), "ZONE OBJ " + combined.GetLinkedObject()->whoAmI(1, 0));
  EXPECT_EQ(superArea.whoAmI(0, 0), "SUPER AREA OBJ " + superArea.GetLinkedObject()->whoAmI(0, 0));
  EXPECT_EQ(missing.whoAmI(2, 0), "");
}

TEST_F(AreaZoneSymbol, FieldsOfTheSymbols) {
  TAreaObject area(window_.get(), 7, 0, 0, 1, 1);
  // The text is taken in any letter case and given back in its one standard spelling.
  EXPECT_TRUE(area.PutDataText(KyFieldTypeSOData, "number/name", "", 0));
  EXPECT_EQ(area.CaptionKind, 2);
  EXPECT_EQ(area.SGGetFieldText(KyFieldTypeSOData, 0, 0, 0, 0), "Number/Name");
  // An empty text is accepted as a call but names no kind, so the caption stays at 2.
  EXPECT_TRUE(area.PutDataText(KyFieldTypeSOData, "", "", 0));
  EXPECT_EQ(area.CaptionKind, 2);
  area.PutDataText(KyFieldTypeSOStyle, "Ellipse", "", 0);
  EXPECT_EQ(area.SGGetFieldText(KyFieldTypeSOStyle, 0, 0, 0, 0), "Ellipse");
  area.PutDataText(KyFieldTypeSOShowTypePrefix, "YES", "", 0);
  EXPECT_EQ(area.SGGetFieldText(KyFieldTypeSOShowTypePrefix, 0, 0, 0, 0), "YES");
  EXPECT_EQ(area.SGGetFieldText(KyFieldTypeSOID1, 0, 3, 0, 0), "  7");

  // 0 is an area number; a negative one is refused, as is a zone number of 0.
  area.PutDataText(KyFieldTypeAreaNum, "0", "", 0);
  EXPECT_EQ(area.DeviceNumber, 0);
  area.PutDataText(KyFieldTypeAreaNum, "-4", "", 0);
  EXPECT_EQ(area.DeviceNumber, 0);
  TZoneObject zone(window_.get(), 3, 0, 0, 1, 1);
  // The result is true although the number stays 3: it tells that the field belongs to this
  // symbol, not that the value was taken.
  EXPECT_TRUE(zone.PutDataText(KyFieldTypeZoneNum, "0", "", 0));
  EXPECT_EQ(zone.DeviceNumber, 3);
  zone.PutDataText(KyFieldTypeZoneNum, "8", "", 0);
  EXPECT_EQ(zone.DeviceNumber, 8);

  TSuperAreaObject superArea(window_.get(), "West", 0, 0, 1, 1);
  // The name is trimmed on the way in. No super area "East" is set up in the fixture, so naming
  // one does not depend on finding it.
  superArea.PutDataText(KyFieldTypeSAName, "  East ", "", 0);
  EXPECT_EQ(superArea.SGGetFieldText(KyFieldTypeSAName, 0, 0, 0, 0), "East");
  // The general identifier field gives a super area's name, where an area gives its padded number.
  EXPECT_EQ(superArea.SGGetFieldText(KyFieldTypeSOID1, 0, 0, 0, 0), "East");
}

TEST_F(AreaZoneSymbol, CopyKeepsTheShapeState) {
  TZoneObject zone(window_.get(), 3, 0, 0, 1, 1);
  zone.PrefixText = "Z:";
  zone.CaptionKind = 2;
  zone.ShowTypePrefix = true;
  zone.RotationAngle = 0.5F;
  auto copy = zone.CreateCopy();
  // CreateCopy hands back a base pointer; the cast shows that the copy is a zone symbol again.
  auto* back = dynamic_cast<TZoneObject*>(copy.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PrefixText, "Z:");
  EXPECT_EQ(back->CaptionKind, 2);
  EXPECT_TRUE(back->ShowTypePrefix);
  EXPECT_FLOAT_EQ(back->RotationAngle, 0.5F);
}

TEST_F(AreaZoneSymbol, AddedFieldsStandInRowsOnBothSides) {
  ResetDefaultDrawingValues();
  // With this off, the spacing of added fields comes from the default drawing values for areas,
  // set to 12 points on the next line. With it on, the window's font decides, as checked further
  // down.
  UseDefaultFontSize = false;
  KyDefaultDrawingValues().GetList(TDDKind::Area).OptionForLevel(0)->FontSize = 12;
  TDDAnaTypeList list;
  // The positions are out of order on purpose: the fields are expected in the order of the
  // entries, not sorted by position.
  for (std::int16_t position : {1, 5, 3, 8, 0}) {
    TDDAnaType entry;
    entry.FieldType = 1;
    entry.Position = position;
    entry.Prefix = u"Load ";
    list.SetPosition(entry);
  }
  TAreaObject area(window_.get(), 7, 100, 50, 10, 20);
  ASSERT_TRUE(area.LinkObject());
  const auto fields = area.AddGroupFields(list, false);
  ASSERT_EQ(fields.size(), 5u);
  // Rows 1.5 font heights apart (12 points), from 2.75 of them above the centre.
  const double b = PointsToPixels(12) / 14.54 * 1.5;
  double cx = 0, cy = 0;
  area.GetCenterPoints(cx, cy);
  const double top = cy + 2.75 * b;
  // The places follow from the positions: 1 to 4 run down the left side and 5 to 8 down the right,
  // each row 1.5 * b lower. Position 3 is two rows down, at top - 3 * b; position 8 is three rows
  // down, at top - 4.5 * b. Since X is the left edge and cx the centre, 100 + 2 * (cx - 100) is
  // the right edge.
  struct Place {
    double x, y;
  };
  const Place places[] = {{100 - 3 * b, top},
                          {100 + 2 * (cx - 100), top},
                          {100 - 3 * b, top - 3 * b},
                          {100 + 2 * (cx - 100), top - 4.5 * b},
                          {100 + 2 * (cx - 100), top - 4.5 * b}};  // no position: the one before
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(fields[i]->X, places[i].x, 1e-9);
    EXPECT_NEAR(fields[i]->Y, places[i].y, 1e-9);
    // Each field is of the area's own field class and linked to the same record as the symbol. The
    // symbol is its anchor, which the substation part below uses to find the fields again.
    const auto* field = dynamic_cast<const TAreaAnaObject*>(fields[i]);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->DeviceNumber, 7);
    EXPECT_EQ(field->GetLinkedObject(), ps_.GetAreaByNumber(7));
    EXPECT_EQ(field->GetAnchorObject(), &area);
    EXPECT_EQ(field->GetPrefixText(), "Load ");
  }
  // While new text takes the default font, the rows follow the window's font.
  UseDefaultFontSize = true;
  const auto windowFont = area.AddGroupFields(list, false);
  ASSERT_FALSE(windowFont.empty());
  // The same offset of 2.75 rows, with the window's font size standing where the converted 12
  // points stood before.
  EXPECT_NEAR(windowFont[0]->Y, cy + 2.75 * 1.5 * window_->DefaultFontSize / 14.54, 1e-9);
  // A super area symbol puts fields of its super area, by name.
  TSuperAreaObject west(window_.get(), "West", 0, 0, 10, 20);
  ASSERT_TRUE(west.LinkObject());
  const auto named = west.AddGroupFields(list, false);
  ASSERT_EQ(named.size(), 5u);
  ASSERT_NE(dynamic_cast<const TSuperAreaAnaObject*>(named[0]), nullptr);
  // Both links must reach the same record; the symbol's name was all that the field had to go by.
  EXPECT_EQ(named[0]->GetLinkedObject(), west.GetLinkedObject());
  // A substation symbol places fields of its substation, by number, the same way.
  ps_.SetBusSubstationByNumber(ps_.GetBusByNumber(5), 3, false, 0, "S3", "Ridge");
  // Bus 5 has just been put into substation 3, which gives this symbol a record to link to.
  TSubstationObject ridge(window_.get(), 3, 40, 30, 10, 20);
  ASSERT_TRUE(ridge.LinkObject());
  // AddFields is called through the base class here, as for the area symbol further down. It
  // returns no list, so the new fields are looked for among the window's objects.
  TBasicPwrflowObject& ridgeSymbol = ridge;
  const int objectsBefore = window_->Objects().Count();
  ridgeSymbol.AddFields(list, false);
  ASSERT_EQ(window_->Objects().Count(), objectsBefore + 5);
  double sx = 0, sy = 0;
  ridge.GetCenterPoints(sx, sy);
  int placed = 0;
  window_->Objects().ForEach([&](TScreenObject* o) {
    const auto* field = dynamic_cast<const TSubstationAnaObject*>(o);
    // Skips the symbols, and any field that stands beside something else.
    if (!field || field->GetAnchorObject() != &ridge) return;
    EXPECT_EQ(field->GetLinkedObject(), ridge.GetLinkedObject());
    // The first field found is the entry at position 1, so it is expected at the left, in the top
    // row. The others are checked for their link alone.
    if (placed++ == 0) {
      EXPECT_NEAR(field->X, 40 - 3 * 1.5 * window_->DefaultFontSize / 14.54, 1e-9);
      EXPECT_NEAR(field->Y, sy + 2.75 * 1.5 * window_->DefaultFontSize / 14.54, 1e-9);
    }
  });
  // The checks above run inside the visit, so without this count they would pass if no field were
  // found.
  EXPECT_EQ(placed, 5);
  // Nothing for an unlinked symbol or an empty list.
  TAreaObject missing(window_.get(), 99, 0, 0, 10, 20);
  EXPECT_FALSE(missing.LinkObject());
  EXPECT_TRUE(missing.AddGroupFields(list, false).empty());
  EXPECT_TRUE(area.AddGroupFields(TDDAnaTypeList(), false).empty());
  // Through the symbols' own operation the newer symbols add their fields, the combined none.
  auto countFields = [this] {
    int n = 0;
    window_->Objects().ForEach([&](TScreenObject* o) { n += dynamic_cast<TKyAnalogGenericObject*>(o) ? 1 : 0; });
    return n;
  };
  // Fields of the earlier steps may still be in the window, so the checks compare with this count
  // and not with zero.
  const int before = countFields();
  TBasicPwrflowObject& asSymbol = area;
  asSymbol.AddFields(list, false);
  EXPECT_EQ(countFields(), before + 5);
  TAreaZoneObject combined(window_.get(), 7, 0, 0, 10, 20, KyLinkKindArea);
  ASSERT_TRUE(combined.LinkObject());
  static_cast<TBasicPwrflowObject&>(combined).AddFields(list, false);
  EXPECT_EQ(countFields(), before + 5);
  // The default drawing values belong to the whole program; the 12 point font must not carry over
  // into later tests.
  ResetDefaultDrawingValues();
}

// An inserted field takes the entry's step per click and shows its spin arrows only with a
// step; a super area field has no step at all.
TEST_F(AreaZoneSymbol, AddedFieldsShowSpinArrowsOnlyWithAStep) {
  // The fixture's bus may have brought zone 3 with it, so it is added only when missing.
  if (!ps_.GetZoneByNumber(3)) ps_.AddZone(nullptr, 3, true, "Hills");
  TAreaObject area(window_.get(), 7, 0, 0, 10, 20);
  TZoneObject zone(window_.get(), 3, 0, 0, 10, 20);
  TSuperAreaObject west(window_.get(), "West", 0, 0, 10, 20);
  struct Case {
    TAreaZoneObject* symbol;
    float step;
    bool arrows;
  };
  // Areas and zones are tried with and without a step. The super area gets a step of 0.5 and must
  // still show no arrows.
  const Case cases[] = {{&area, 0.25F, true}, {&area, 0, false}, {&zone, 0.5F, true},
                        {&zone, 0, false},    {&west, 0.5F, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol->objectName() + " " + std::to_string(c.step));
    ASSERT_TRUE(c.symbol->LinkObject());
    TDDAnaTypeList list;
    TDDAnaType entry;
    entry.FieldType = 1;
    entry.DeltaPerClick = c.step;
    list.SetPosition(entry);
    const auto fields = c.symbol->AddGroupFields(list, false);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->ShowSpin, c.arrows);
    // The step is copied where arrows show and is 0 elsewhere, so the super area's 0.5 is dropped
    // and not merely hidden.
    EXPECT_FLOAT_EQ(fields[0]->IncrementValue, c.arrows ? c.step : 0.0F);
  }
}

// Records what the menus of the symbols ask of the front end.
class TMenuUi : public IKyCaseObjectUi {
 public:
  bool ShowRunModeDialog(TNWin& /*window*/, TKyObject& record, const std::string& /*page*/) override {
    Shown.push_back(&record);
    return true;
  }
  void ShowGroupSupplyCurve(TNWin& /*window*/, TKyObject& group) override { Shown.push_back(&group); }
  // Notes the symbol's group and not the symbol, so that dialog, supply curve and palette can all
  // be compared with the linked record.
  void ShowGroupPalette(TNWin& /*window*/, TScreenObject& symbol) override { Shown.push_back(symbol.GetLinkedObject()); }
  void AddCommonMenuItems(TNWin& /*window*/, TKyObject* element, const std::string& kindKey, bool /*allowAddFields*/,
                          int mode, std::vector<TKyCaseMenuItem>& items) override {
    // The item has the caption key it was given and no action. It makes the kind's own key, such
    // as "KYS_PMI_Area", show up as the last one in each expected list.
    items.push_back({"common", kindKey, nullptr});
    CommonElement = element;
    CommonMode = mode;
  }
  void PopupObjectMenu(TNWin& /*window*/, const TScreenObject& object, const std::vector<TKyCaseMenuItem>& /*items*/,
                       int /*px*/, int /*py*/) override {
    MenuObject = &object;
  }
  std::vector<const TKyObject*> Shown;
  const TScreenObject* MenuObject = nullptr;
  const TKyObject* CommonElement = nullptr;
  int CommonMode = -1;
};

TEST_F(AreaZoneSymbol, MenusByKindAndModeActOnTheLinkedGroup) {
  if (!ps_.GetZoneByNumber(3)) ps_.AddZone(nullptr, 3, true, "Hills");
  TMenuUi ui;
  // The handler in use is kept and set again at the end, because ui is a local and must not stay
  // installed after the test returns.
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TAreaObject area(window_.get(), 7, 0, 0, 10, 20);
  TZoneObject zone(window_.get(), 3, 0, 0, 10, 20);
  TSuperAreaObject west(window_.get(), "West", 0, 0, 10, 20);
  for (TAreaZoneObject* symbol : std::vector<TAreaZoneObject*>{&area, &zone, &west}) ASSERT_TRUE(symbol->LinkObject());
  struct Case {
    TAreaZoneObject* symbol;
    bool run;
    std::vector<std::string> keys;
  };
  // In run mode areas and super areas offer a supply curve and zones do not. In edit mode areas
  // and zones offer a palette and the insertion of connected groups, while a super area keeps just
  // the information item and the common one.
  const Case cases[] = {
      {&area, true, {"KYS_PMI_InformationDialog", "KYS_PMI_AreaSupplyCurve", "KYS_PMI_Area"}},
      {&zone, true, {"KYS_PMI_InformationDialog", "KYS_PMI_Zone"}},
      {&west, true, {"KYS_PMI_InformationDialog", "KYS_PMI_AreaSupplyCurve", "KYS_PMI_SuperArea"}},
      {&area, false, {"KYS_PMI_InformationDialog", "KYS_PMI_AreaPalette", "KYS_PMI_InsertConnectedAreas", "KYS_PMI_Area"}},
      {&zone, false, {"KYS_PMI_InformationDialog", "KYS_PMI_ZonePalette", "KYS_PMI_InsertConnectedZones", "KYS_PMI_Zone"}},
      {&west, false, {"KYS_PMI_InformationDialog", "KYS_PMI_SuperArea"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol->Class().ClassName() + (c.run ? " run" : " edit"));
    // The mode has to be set before MenuItems is called, since the list is built for the mode the
    // window is in.
    window_->SetMode(c.run ? KyOnelineRunMode : KyObjectModeIdle);
    const std::vector<TKyCaseMenuItem> items = c.symbol->MenuItems();
    std::vector<std::string> keys;
    for (const TKyCaseMenuItem& item : items) keys.push_back(item.CaptionKey);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(ui.CommonElement, c.symbol->GetLinkedObject());
    // The information item, and the supply curve or palette, open on the symbol's group.
    ui.Shown.clear();
    items[0].Action();
    // With two items the second is the common one, which has no action to run. With three or four
    // it is the supply curve or the palette.
    if (items.size() > 2) items[1].Action();
    // Expects the linked record once for a menu of two items and twice for a longer one.
    EXPECT_EQ(ui.Shown, std::vector<const TKyObject*>(items.size() > 2 ? 2 : 1, c.symbol->GetLinkedObject()));
    // The right press shows the menu as the symbol's: its items run only while it is shown.
    ui.MenuObject = nullptr;
    c.symbol->RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
    EXPECT_EQ(ui.MenuObject, c.symbol);
  }
  // Unlinked, the items open nothing.
  TZoneObject missing(window_.get(), 99, 0, 0, 10, 20);
  EXPECT_FALSE(missing.LinkObject());
  ui.Shown.clear();
  // The common item has no action, so each one is tested before it is run.
  for (const TKyCaseMenuItem& item : missing.MenuItems())
    if (item.Action) item.Action();
  EXPECT_TRUE(ui.Shown.empty());
  window_->SetMode(KyObjectModeIdle);
  SetCaseObjectUi(before);
}

// The information dialogs of the groups' records are the case's dialogs of their kinds.
TEST_F(AreaZoneSymbol, GroupRecordsOpenTheirCaseDialogs) {
  if (!ps_.GetZoneByNumber(3)) ps_.AddZone(nullptr, 3, true, "Hills");
  std::vector<std::string> asked;
  // Kept so it can be put back at the end: the replacement holds a reference to the local list and
  // must not be called after the test.
  auto hook = KyCaseGridHooks().ShowDialog;
  KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& request) {
    asked.push_back(request.Dialog);
    return 1;
  };
  TAreaObject area(window_.get(), 7, 0, 0, 10, 20);
  TZoneObject zone(window_.get(), 3, 0, 0, 10, 20);
  TSuperAreaObject west(window_.get(), "West", 0, 0, 10, 20);
  for (TAreaZoneObject* symbol : std::vector<TAreaZoneObject*>{&area, &zone, &west}) {
    ASSERT_TRUE(symbol->LinkObject());
    symbol->ShowRunModeDialog();
  }
  // The three names follow the order of the loop above, so each kind must ask for its own dialog,
  // and just once.
  EXPECT_EQ(asked, (std::vector<std::string>{"Area Dialog", "Zone Information", "Super Area Information"}));
  KyCaseGridHooks().ShowDialog = hook;
}

// The group symbols go by "Display" and their record type's name (as display auxiliary
// files and the explorer name them) and by the record type's pretty name.
TEST_F(AreaZoneSymbol, GroupSymbolsGoByTheirDisplayTypeNames) {
  // The fixture registers the area and zone classes; the owner, bus hub, injection group and
  // substation rows need these two as well.
  RegisterSubsystemSymbolClasses();
  RegisterSubstationSymbolClasses();
  // The former names are the ones files written before these names carry.
  const struct {
    const TKyObjectClass& cls;
    const char* name;
    const char16_t* pretty;
    const char* former;
  } cases[] = {
      {TAreaObject::StaticClass(), "DisplayArea", u"Area", "AreaObject"},
      {TZoneObject::StaticClass(), "DisplayZone", u"Zone", "ZoneObject"},
      {TSuperAreaObject::StaticClass(), "DisplaySuperArea", u"Super Area", "SuperAreaObject"},
      {TKyOwnerObject::StaticClass(), "DisplayOwner", u"Owner", "KyOwnerObject"},
      {TKyBusHubObject::StaticClass(), "DisplayBusHub", u"BusHub", "KyBusHubObject"},
      {TInjectionGroupObject::StaticClass(), "DisplayInjectionGroup", u"Injection Group", "InjectionGroupObject"},
      {TSubstationObject::StaticClass(), "DisplaySubstation", u"Substation", "SubstationObject"},
  };
  // All seven classes go into one list first, so that each former name has to pick its own class
  // from among the others.
  TKyClassList classes;
  for (const auto& c : cases) classes.push_back(&c.cls);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cls.objectName(), c.name);
    EXPECT_EQ(c.cls.objectNamePretty(), c.pretty);
    EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(classes, c.former, false), &c.cls);
  }
  // The case diagram's display model finds them by that name, and by the former one.
  EXPECT_EQ(window_->GetFormDataModel()->FindObjectClass("areaobject", false), &TAreaObject::StaticClass());
  EXPECT_EQ(window_->GetFormDataModel()->FindObjectClass("DisplayArea", false), &TAreaObject::StaticClass());
  EXPECT_EQ(window_->GetFormDataModel()->FindObjectClass("displaysubstation", false), &TSubstationObject::StaticClass());
  // So do the formatting sets that name a screen type.
  RegisterDFScreenObjectClass("TKyForm", TAreaObject::StaticClass());
  // The class is registered once, for this form type, and has to be found by its present and its
  // former name.
  for (const char* name : {"DisplayArea", "AreaObject"})
    EXPECT_EQ(FindScreenObjectClassOfType(name, nullptr, "TKyForm"), &TAreaObject::StaticClass()) << name;
}

}  // namespace
}  // namespace ky
