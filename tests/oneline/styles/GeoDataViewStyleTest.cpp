/*
 * Checks how a geographic data view style turns an element's field values into size, colour, line
 * look, rotation and visibility, and how styles survive storage as binary records, subdata text
 * and single fields. A fake element answers values by field and location, so a test sets a value
 * and then asks the style for the result. Value maps with text keys sit between the field value
 * and the drawn quantity. The record tests write and read at one version number and expect no byte
 * to be left over. The list tests cover unique names, lookups and merging, and one registers a
 * data model class first because the list resolves stored type names through it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/ColorMap.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObject.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace geo_style_test {

// Both numbers are entries of the field table: the naming test looks up kFieldA's variable name,
// and the record test expects it to come back where a number beyond the table becomes 0. kFieldB
// only has to differ from kFieldA, so that the list makes a second style for the same class.
constexpr std::uint16_t kFieldA = 2;
constexpr std::uint16_t kFieldB = 3;

// An element that answers the values it is given, at a position.
class TFakeElement : public TKyObject {
 public:
  // A field and location without an entry answers valid as false and the value 0, so a style can
  // tell a missing value from a stored zero.
  long double SGGetValue(std::uint16_t fieldType, int location, int, bool& valid) const override {
    const auto it = values.find({fieldType, location});
    valid = it != values.end();
    return valid ? it->second : 0;
  }
  TGeographicPosition GetGeographicPosition(int, const TKyObject*) const override { return position; }
  // The filter is compared by address alone. A test decides the outcome by pointing passes at the
  // filter object; until then any filter that is not null refuses the element.
  bool MeetsFilter(const TKyObject* filter, bool) const override { return filter == passes; }

  std::map<std::pair<int, int>, double> values;
  TGeographicPosition position;
  const TKyObject* passes = nullptr;
};

// The map is constructed with false and so refuses negative values. A refused point fails the
// running test here, which keeps a mistyped table from passing for a lookup error later.
std::unique_ptr<TValueMap> Map(std::initializer_list<std::pair<const char*, float>> points) {
  auto map = std::make_unique<TValueMap>(false);
  for (const auto& [key, value] : points) EXPECT_TRUE(map->AddPoint(key, value));
  return map;
}

TEST(ValueMapTest, LookupsFollowTheKeys) {
  TValueMap empty;
  EXPECT_FALSE(empty.Lookup(1).has_value());
  // The points are given out of order on purpose: the lookups below hold only if the map sorts
  // them by the number in the key.
  auto map = Map({{"10", 100}, {"0", 0}, {"20", 150}});
  struct Case {
    double x;
    bool discrete;
    std::optional<double> expected;
  };
  // Between keys the result is interpolated: 15 lies halfway from 10 to 20 and gives 100 + 0.5 *
  // 50 = 125. Below the first key there is no result at all, while above the last key its value
  // holds. A discrete map takes the value of the last key not above x, so 19.9 still gives 100.
  const std::vector<Case> cases = {{-1, false, std::nullopt}, {0, false, 0},  {5, false, 50},
                                   {15, false, 125},          {99, false, 150}, {5, true, 0},
                                   {19.9, true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    map->UseDiscrete = c.discrete;
    const std::optional<double> got = map->Lookup(c.x);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-9);
    }
  }
  // A key equal as a number (or as text without case and blanks) replaces the point.
  EXPECT_TRUE(map->AddPoint("10.0000001", 7));
  EXPECT_EQ(map->Count(), 3);
  EXPECT_FALSE(map->AddPoint("ten", 1));
  EXPECT_FALSE(map->AddPoint("30", -1));  // negative values refused by this map
  // Constructed with true, the map takes negative values. Halfway between -2 and 3 lies 0.5, an
  // exact tie, which is what brings out the rounding rule.
  TIntegerValueMap signedMap(true);
  EXPECT_TRUE(signedMap.AddPoint("0", -2));
  EXPECT_TRUE(signedMap.AddPoint("1", 3));
  EXPECT_EQ(signedMap.LookupInteger(0.5), 0);  // 0.5 rounds to the even neighbour
}

// The last two constructor arguments are the locations of the first and second total area values.
// The map gives each value from 1 to 10 back unchanged, so in the size test the area equals the
// looked-up field value.
std::unique_ptr<TGeoDataViewStyle> AreaStyle(TGeoShape shape, float ratio) {
  auto style = std::make_unique<TGeoDataViewStyle>("s", nullptr, &TKyObject::StaticClass(), kFieldA, 0, 1);
  style->Shape = shape;
  style->SizeWidthRatio = ratio;
  style->TotalArea.UseField = true;
  style->TotalArea.Map = Map({{"1", 1}, {"10", 10}});
  return style;
}

TEST(GeoDataViewStyleTest, SizeComesFromTheTotalArea) {
  TFakeElement element;
  element.values[{kFieldA, 0}] = 3;
  element.values[{kFieldA, 1}] = -1;
  const auto kite = AreaStyle(TGeoShape::Kite, 0.5f);
  TGeoSize size = kite->GetSize(&element);
  // The fraction is the second value's share of both magnitudes: |-1| / (|3| + |-1|) = 0.25.
  EXPECT_DOUBLE_EQ(size.KiteFraction, 0.25);
  // Height is width times ratio and the two multiply to the area, so the width is the root of area
  // / ratio. Here sqrt(4 / 0.5) is about 2.83 and the height about 1.41, which multiply back to 4.
  EXPECT_NEAR(size.Width, std::sqrt(4 / 0.5), 1e-6);  // the area looked up at |3| + |-1|
  EXPECT_NEAR(size.Height, size.Width * 0.5, 1e-6);

  // Not a kite: the second value takes no part and the fraction is 0.
  size = AreaStyle(TGeoShape::Rectangle, 0.5f)->GetSize(&element);
  EXPECT_DOUBLE_EQ(size.KiteFraction, 0);
  EXPECT_NEAR(size.Width, std::sqrt(3 / 0.5), 1e-6);

  // Below the first key the symbol has no size.
  element.values[{kFieldA, 0}] = 0.5;
  size = AreaStyle(TGeoShape::Rectangle, 0.5f)->GetSize(&element);
  EXPECT_EQ(size.Width, 0);
  EXPECT_EQ(size.Height, 0);

  // A zero ratio gives no size rather than an infinite width.
  element.values[{kFieldA, 0}] = 5;
  size = AreaStyle(TGeoShape::Rectangle, 0)->GetSize(&element);
  EXPECT_EQ(size.Width, 0);
  EXPECT_TRUE(std::isfinite(size.Height));

  // Without the field the fixed width applies.
  auto fixed = AreaStyle(TGeoShape::Rectangle, 0.25f);
  fixed->TotalArea.UseField = false;
  fixed->Width = 8;
  // The height follows from the ratio, 8 * 0.25 = 2. The kite fraction is 0.5 here although the
  // shape is a rectangle, whereas a rectangle sized by its field gets 0, so the fraction does not
  // tell the shape.
  size = fixed->GetSize(&element);
  EXPECT_EQ(size.Width, 8);
  EXPECT_EQ(size.Height, 2);
  EXPECT_EQ(size.KiteFraction, 0.5);
}

TEST(GeoDataViewStyleTest, ColoursThicknessAndSelection) {
  TGeoDataViewStyle style("s", nullptr, &TKyObject::StaticClass(), kFieldA, 0, 0);
  TFakeElement element;
  element.values[{kFieldA, 0}] = 80;
  style.NormalColor = 0x112233;
  style.BorderColor = 0x445566;
  // The two fill getters differ when there is no element: the first answers -1, the same as with
  // filling switched off, and the second falls back to the normal colour.
  EXPECT_EQ(style.GetFillColor(nullptr), -1);
  EXPECT_EQ(style.GetSecondFillColor(nullptr), 0x112233);
  EXPECT_EQ(style.GetFillColor(&element), 0x112233);  // no map yet
  style.Fill.Map = std::make_unique<TColorMap>("m");
  // With the points cleared, the one added next is the only one left, so the element's 80 takes
  // its colour although the point stands at 0.
  style.Fill.Map->ClearPoints();
  style.Fill.Map->AddPointRGB(0, 0, 0, 255);
  EXPECT_EQ(style.GetFillColor(&element), 0xFF0000);  // blue in the high byte
  style.UseFill = false;
  EXPECT_EQ(style.GetFillColor(&element), -1);
  EXPECT_EQ(style.GetSecondFillColor(&element), -1);

  EXPECT_EQ(style.GetLineColor(&element, nullptr), 0x445566);
  EXPECT_EQ(style.GetLineThickness(&element, nullptr), 1);  // the geographic border default
  style.LineThickness.UseField = true;
  style.LineThickness.Map = std::make_unique<TIntegerValueMap>(true);
  style.LineThickness.Map->AddPoint("0", 0);
  style.LineThickness.Map->AddPoint("100", 5);
  // 80 on the way from 0 to 100 gives 0.8 * 5 = 4.
  EXPECT_EQ(style.GetLineThickness(&element, nullptr), 4);
  // Selection is read from the display object, not from the element that supplies the values, and
  // it counts only once CanBeSelected is on. It then takes the place of both the mapped thickness
  // 4 and the border colour.
  TFakeElement display;
  display.SetSelected(true);
  EXPECT_EQ(style.GetLineThickness(&element, &display), 4);  // not selectable
  style.CanBeSelected = true;
  EXPECT_EQ(style.GetLineThickness(&element, &display), 1);
  EXPECT_EQ(style.GetLineColor(&element, &display), 0x008000);
}

TEST(GeoDataViewStyleTest, RotationAndVisibility) {
  TGeoDataViewStyle style("s", nullptr, &TKyObject::StaticClass(), kFieldA, 0, 0);
  TFakeElement element;
  element.values[{kFieldA, 0}] = 0;
  style.RotationAngle = 30;
  EXPECT_EQ(style.GetRotationAngle(&element, 10, {true, 2}), 30);
  // With a rate of 0 the fixed angle 30 was the answer and the passed 10 played no part. With a
  // rate, the passed angle is carried on: a false flag returns it as it is, a true one adds 2 *
  // 0.5 = 1 full turn of 2 pi, giving about 16.28.
  style.RotationRate = 0.5f;
  EXPECT_EQ(style.GetRotationAngle(&element, 10, {false, 2}), 10);
  EXPECT_NEAR(style.GetRotationAngle(&element, 10, {true, 2}), 10 + 2 * 0.5 * 2 * 3.14159265358979, 1e-9);

  // Edit mode shows every element whatever the visibility says.
  style.Visibility = TGeoVisibility::Field;
  EXPECT_TRUE(style.IsVisible(&element, false));
  EXPECT_FALSE(style.IsVisible(&element, true));
  // The field hides an element only at 0. The value -0.1 shows that neither the sign matters nor
  // is the number rounded to a whole one first.
  element.values[{kFieldA, 0}] = -0.1;
  EXPECT_TRUE(style.IsVisible(&element, true));
  TFakeElement filter;
  style.Visibility = TGeoVisibility::Filter;
  EXPECT_TRUE(style.IsVisible(&element, true));  // no filter
  style.Filter = &filter;
  EXPECT_FALSE(style.IsVisible(&element, true));
  element.passes = &filter;
  EXPECT_TRUE(style.IsVisible(&element, true));
  // The style merely points at its filter and does not own it, so whoever destroys a filter has to
  // announce it here. Otherwise the next visibility check would follow a dangling pointer.
  style.ClearFilterIfDeleted(&filter);
  EXPECT_EQ(style.Filter, nullptr);
}

TEST(GeoDataViewStyleTest, DefaultAreaFromTheExtent) {
  // The elements list holds bare pointers, so this vector keeps the objects alive. Because each is
  // allocated on its own, the addresses stay good while the vector grows.
  std::vector<std::unique_ptr<TFakeElement>> owned;
  std::vector<const TKyObject*> elements;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 1}, {5, 0.5}}) {
    owned.push_back(std::make_unique<TFakeElement>());
    owned.back()->position = {true, 0, 1, x, y};
    elements.push_back(owned.back().get());
  }
  owned.push_back(std::make_unique<TFakeElement>());  // no position: not counted
  elements.push_back(owned.back().get());
  const auto area = TGeoDataViewStyle::ComputeDefaultArea(0, elements);
  // The extent is 10 by 1 and the 1 is raised to 5. Then 15% of the 50 is shared among the three
  // placed elements, 2.5 each; counting the one without a position would give 1.875.
  EXPECT_NEAR(area.Area, 10 * 5 * 0.15 / 3, 1e-9);  // the short side raised to half the long
  EXPECT_NEAR(area.Half, area.Area / 2, 1e-12);
  EXPECT_NEAR(area.Hundredth, area.Area / 100, 1e-12);
  // A single element spans no extent, so the fixed area 100 is used instead of a computed 0.
  EXPECT_EQ(TGeoDataViewStyle::ComputeDefaultArea(0, {elements[0]}).Area, 100);

  TGeoDataViewStyle style("s", nullptr, &TKyObject::StaticClass());
  double w = 0, h = 0;
  EXPECT_TRUE(style.ComputeDefaultSize(0, &elements, w, h));
  EXPECT_NEAR(w * h, area.Area, 1e-9);
  // No width and height can make up the area at a ratio of 0. The call answers false and also
  // clears w, which still held the width of the call before.
  style.SizeWidthRatio = 0;
  EXPECT_FALSE(style.ComputeDefaultSize(0, &elements, w, h));
  EXPECT_EQ(w, 0);
}

// Sets fields to values meant to stand out from those of a new style. A field given its default
// here would hide a reader or writer that drops it, so a field added to the record needs a
// distinct value in this function.
std::unique_ptr<TGeoDataViewStyle> ChangedStyle() {
  auto s = std::make_unique<TGeoDataViewStyle>("Geo", nullptr, &TKyObject::StaticClass(), kFieldA, 1, 2);
  s->Shape = TGeoShape::Kite;
  s->Width = 3;
  s->UseFill = false;
  s->DataText = TGeoDataText::NumberName;
  s->CanBeSelected = true;
  s->SelectedBorderColor = 0x0000FF;
  s->RotationAngle = 45;
  s->RotationRate = 2;
  s->Immobile = true;
  s->AnimationInterval = 250;
  s->FontName = "Serif";
  s->FontStyles = 3;
  s->LayerName = "Top";
  s->StackLevel = 1;
  s->Visibility = TGeoVisibility::Field;
  s->TotalArea.Map = Map({{"1", 2}, {"5", 9}});
  s->TotalArea.UseField = true;
  s->Fill.Map = std::make_unique<TColorMap>();
  s->Fill.Map->LoadPreDefined(3);
  s->Fill.Map->SetBrightness(0.25f);
  s->Fill.Contours = {1, 2, 3, 4, 5};
  s->Fill.UseAbsValue = true;
  s->SecondFill.Map = std::make_unique<TColorMap>();
  s->SecondFill.Map->LoadPreDefined(1);
  s->LineThickness.Map = std::make_unique<TIntegerValueMap>(true);
  s->LineThickness.Map->AddPoint("0", 2);
  return s;
}

// Writer and reader are told the same version. The record is read into a fresh style, so whatever
// that version does not store shows up as the default and not as the source's value.
std::unique_ptr<TGeoDataViewStyle> RoundTrip(const TGeoDataViewStyle& style, int version) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  style.WriteStyleRecord(writer, version);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  auto read = std::make_unique<TGeoDataViewStyle>("", nullptr, &TKyObject::StaticClass());
  read->ReadStyleRecord(reader, version);
  EXPECT_FALSE(reader.Failed()) << reader.ErrorText();
  EXPECT_EQ(reader.Remaining(), 0);  // reader and writer agree on the layout
  return read;
}

TEST(GeoDataViewStyleRecordTest, VersionsGateTheFields) {
  const auto source = ChangedStyle();
  // Supplies the expected value of the fields a version leaves out, so that the test follows a
  // changed default.
  const TGeoDataViewStyle factory("f", nullptr, nullptr);
  struct Case {
    int version;
    bool animation, font, visibility, rotationRate;
  };
  // 180 and 181 are neighbours, as are 193 and 194, which pins the first version with the
  // animation interval and the first with the font, layer and stack level. For visibility and
  // rotation rate the rows show only that they are absent at 181 and present at 193.
  for (const Case& c : std::vector<Case>{{180, false, false, false, false},
                                         {181, true, false, false, false},
                                         {193, true, false, true, true},
                                         {194, true, true, true, true}}) {
    SCOPED_TRACE(c.version);
    const auto read = RoundTrip(*source, c.version);
    EXPECT_EQ(read->Name, "Geo");
    EXPECT_EQ(read->Shape, TGeoShape::Kite);
    EXPECT_FALSE(read->UseFill);
    EXPECT_EQ(read->DataText, TGeoDataText::NumberName);
    EXPECT_EQ(read->SelectedBorderColor, 0x0000FF);
    EXPECT_EQ(read->RotationAngle, 45);
    ASSERT_TRUE(read->TotalArea.Map);
    EXPECT_EQ(read->TotalArea.Map->Count(), 2);
    EXPECT_TRUE(read->TotalArea.UseField);
    EXPECT_EQ(read->TotalArea.Field, (TGeoFieldRef{kFieldA, 1}));
    ASSERT_TRUE(read->Fill.Map);
    EXPECT_EQ(read->Fill.Map->GetName(), source->Fill.Map->GetName());
    EXPECT_EQ(read->Fill.Map->Points().size(), source->Fill.Map->Points().size());
    EXPECT_FLOAT_EQ(read->Fill.Map->GetBrightness(), 0.25f);
    EXPECT_EQ(read->Fill.Contours[4], 5);
    EXPECT_TRUE(read->Fill.UseAbsValue);
    EXPECT_EQ(read->AnimationInterval, c.animation ? 250 : factory.AnimationInterval);
    EXPECT_EQ(read->FontName, c.font ? "Serif" : factory.FontName);
    EXPECT_EQ(read->LayerName, c.font ? "Top" : "Default Layer");
    EXPECT_EQ(read->StackLevel, c.font ? 1 : 0);
    EXPECT_EQ(read->Visibility, c.visibility ? TGeoVisibility::Field : TGeoVisibility::All);
    EXPECT_EQ(read->SecondFill.Map != nullptr, c.visibility);
    EXPECT_EQ(read->SecondTotalArea, c.visibility ? (TGeoFieldRef{kFieldA, 2}) : TGeoFieldRef{});
    EXPECT_EQ(read->RotationRate, c.rotationRate ? 2 : 0);
    EXPECT_EQ(read->Immobile, c.rotationRate);
    EXPECT_EQ(read->LineThickness.Map != nullptr, c.rotationRate);
  }
  // A copy is not bound to a record version: the font and the line thickness map, which older
  // records leave out, are both carried over. Only the name is new.
  const auto copy = TGeoDataViewStyle::CreateCopy("Copy", *source);
  EXPECT_EQ(copy->Name, "Copy");
  EXPECT_EQ(copy->FontName, "Serif");
  EXPECT_EQ(copy->LineThickness.Map->Count(), 1);
}

TEST(GeoDataViewStyleRecordTest, GarbledNumbersAreBoundedOrRefused) {
  auto source = ChangedStyle();
  source->TotalArea.Field.FieldType = 4000;  // beyond the field table
  source->Visibility = static_cast<TGeoVisibility>(7);
  // The version matters: a record of 181 does not store the visibility, so it would come back as
  // All whatever the source held and the check would prove nothing.
  const auto read = RoundTrip(*source, 194);
  EXPECT_EQ(read->TotalArea.Field.FieldType, 0);
  EXPECT_EQ(read->Visibility, TGeoVisibility::All);

  // A value map whose count exceeds the bytes left fails the reader.
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  writer.Byte(0);
  writer.Byte(0);
  // The stream ends right after this count. The reader has to hold it against the bytes left
  // before making room for a million points.
  writer.Int32(1000000);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  TValueMap map;
  map.ReadFromStream(reader);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(map.Count(), 0);
}

TEST(GeoDataViewStyleSubDataTest, ValueMapBlocksRoundTripAndWarn) {
  TGeoDataViewStyle style("s", nullptr, &TKyObject::StaticClass());
  style.TotalArea.Map = Map({{"1", 2.5f}, {"10", 4}});
  const auto lines = style.WriteValueMapSubData(TGeoValueMapKind::TotalArea, ',', 2);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  <SUBDATA TotalAreaValueMap>");
  EXPECT_EQ(lines[1], "    // FieldValue TotalArea");
  EXPECT_EQ(lines[2], "    1,     2.5");
  EXPECT_EQ(lines[4], "  </SUBDATA>");

  test::TRecordingLog log;
  TGeoDataViewStyle back("b", nullptr, &TKyObject::StaticClass());
  back.TotalArea.Map = Map({{"99", 1}});  // emptied by the block
  // Reading starts behind the opening tag, so that line is cut off. The heading comment stays in
  // the block and has to be skipped without a log entry, which the empty log confirms.
  const std::vector<std::string> block(lines.begin() + 1, lines.end());
  TSubDataLineList source(block);
  EXPECT_TRUE(back.ReadValueMapSubData(TGeoValueMapKind::TotalArea, source, ',', &log));
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(back.TotalArea.Map->Count(), 2);
  EXPECT_FLOAT_EQ(back.TotalArea.Map->GetPoint(0)->MapValue, 2.5f);
  // Values no fixed count of decimals holds come back exactly.
  style.RotationRateMap.Map = Map({{"1", 0.1234567f}, {"2", 1.0e-5f}});
  const auto fineLines = style.WriteValueMapSubData(TGeoValueMapKind::RotationRate, ',', 0);
  const std::vector<std::string> fineBlock(fineLines.begin() + 1, fineLines.end());
  TSubDataLineList fineSource(fineBlock);
  EXPECT_TRUE(back.ReadValueMapSubData(TGeoValueMapKind::RotationRate, fineSource, ',', &log));
  ASSERT_EQ(back.RotationRateMap.Map->Count(), 2);
  // Compared exactly, without the tolerance of EXPECT_FLOAT_EQ, because the text must carry enough
  // digits to give the very same float again, even when written with the argument 0 for decimals.
  EXPECT_EQ(back.RotationRateMap.Map->GetPoint(0)->MapValue, 0.1234567f);
  EXPECT_EQ(back.RotationRateMap.Map->GetPoint(1)->MapValue, 1.0e-5f);

  // A refused line is logged and skipped while the lines after it are still read, and the call as
  // a whole answers false. The pair 5, -1 is taken, since a line thickness may be negative, unlike
  // the total area below.
  const std::vector<std::string> bad = {"1, 2, 3", "x, 4", "5, -1", "2, 1.5", "3, 7", "</SUBDATA>", "4, 4"};
  TSubDataLineList badSource(bad);
  EXPECT_FALSE(back.ReadValueMapSubData(TGeoValueMapKind::LineThickness, badSource, ',', &log));
  EXPECT_EQ(log.lines.size(), 3u);  // three items, no number, not an integer
  EXPECT_EQ(log.Count("LineThicknessValueMap"), 3);
  ASSERT_TRUE(back.LineThickness.Map);
  EXPECT_EQ(back.LineThickness.Map->Count(), 2);  // 5 -> -1 and 3 -> 7; reading stopped at the end line

  log.Clear();
  const std::vector<std::string> negativeLines = {"5, -1", "</SUBDATA>"};
  TSubDataLineList negative(negativeLines);
  back.ReadValueMapSubData(TGeoValueMapKind::TotalArea, negative, ',', &log);
  EXPECT_EQ(back.TotalArea.Map->Count(), 0);  // the total area takes no negative value
  EXPECT_EQ(log.Count("TotalAreaValueMap"), 1);

  // A value that is no number refuses its line; it never passes for 0.
  log.Clear();
  // The item 1e starts like a number but its exponent is unfinished. It is refused as a whole, not
  // read as 1, so just the pair 5, 3 remains.
  const std::vector<std::string> garbledLines = {"5, 3", "6, wide", "7, 1e", "</SUBDATA>"};
  TSubDataLineList garbled(garbledLines);
  EXPECT_FALSE(back.ReadValueMapSubData(TGeoValueMapKind::RotationRate, garbled, ',', &log));
  ASSERT_TRUE(back.RotationRateMap.Map);
  EXPECT_EQ(back.RotationRateMap.Map->Count(), 1);
  EXPECT_EQ(log.Count("RotationRateValueMap"), 2);
}

TEST(GeoDataViewStyleListTest, NamesAndLookups) {
  const TKyObjectClass& cls = TKyObject::StaticClass();
  TGeoDataViewStyleList list;
  int index = -1;
  // With false the call only searches, and the empty list answers null. With true it adds a style
  // when none matches; the same class, field and locations then find that style again, while
  // another field makes a second one.
  EXPECT_EQ(list.FindOrCreateFor(&cls, nullptr, false, index, kFieldA, 0, 0), nullptr);
  TGeoDataViewStyle* first = list.FindOrCreateFor(&cls, nullptr, true, index, kFieldA, 0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, 0);
  // The fill field is in use from the start, so its variable name completes the name.
  const std::string expected = cls.objectName() + "_" + std::string(KyFieldCapRec(kFieldA).VariableName);
  EXPECT_EQ(first->Name, expected);
  EXPECT_EQ(list.FindOrCreateFor(&cls, nullptr, true, index, kFieldA, 0, 0), first);
  TGeoDataViewStyle* second = list.FindOrCreateFor(&cls, nullptr, true, index, kFieldB, 0, 0);
  EXPECT_EQ(index, 1);
  EXPECT_NE(second, first);

  EXPECT_EQ(list.MakeUniqueName("Geo"), "Geo");
  EXPECT_TRUE(list.Rename(second, "  Geo  "));
  EXPECT_EQ(second->Name, "Geo");
  // The comparison ignores case, so Geo already occupies the name, but the answer keeps the
  // spelling asked for and appends the number.
  EXPECT_EQ(list.MakeUniqueName("geo"), "geo1");
  EXPECT_FALSE(list.Rename(first, "GEO"));   // another style of the class has it
  EXPECT_FALSE(list.Rename(first, "   "));   // blank
  EXPECT_FALSE(list.Rename(nullptr, "x"));
  EXPECT_TRUE(list.Rename(second, "geo"));   // its own name in other case
  EXPECT_EQ(list.FindByName("GEO"), second);
  EXPECT_EQ(list.FindByNameAndClass(" geo ", &cls), second);
  list.NumberStyles();
  EXPECT_EQ(second->ListIndex, 1);
}

// An element type that offers one field, the load's MW, at locations 0 to 2.
const TKyObjectClass& LoadLikeClass() {
  // Styles refer to their class by address and the tests compare that address, so every call has
  // to return the same object, and it has to outlive the styles.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TGeoStyleTestLoad";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef mw;
    mw.FieldType = KyFieldLoadMW;
    mw.ValueType = TKyFieldValueType::Real;
    mw.HighestLocation = 2;
    mw.GetReal = [](const TKyObject&, int) { return 1.0; };
    spec.Fields.push_back(std::move(mw));
    return spec;
  }());
  return cls;
}

// An unknown name is reported as a failure here, but the field number is returned all the same and
// the calling test goes on with it.
std::uint16_t GeoField(std::string_view name) {
  const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), name);
  EXPECT_TRUE(v.Ok) << name;
  return v.FieldType;
}

TEST(GeoDataViewStyleFieldTest, TextFormsOfTheFields) {
  // The bare variable name stands for location 0, and other locations follow after a colon. The
  // class offers 0 to 2, so the form with :2 is kept and the one with :3 leaves the field empty.
  const std::string loadMW = KyObjectFieldVariableName(KyFieldLoadMW, 0);
  struct Case {
    const char* field;
    int location;
    std::string text;
    std::string shown;  // SGGetField afterwards (width 0, 1 decimal)
  };
  // Words are matched without regard to case or leading blanks, and a beginning such as "ro" is
  // enough. For SOData the order of the words counts, whereas font styles come back in a fixed
  // order. In "1,250.5" the comma separates thousands.
  const std::vector<Case> cases = {
      {"SOStyle", 0, " ellipse", "Ellipse"},
      {"SOStyle", 0, "KITE", "Kite"},
      {"SOStyle", 0, "ro", "Rounded Rectangle"},
      {"SOStyle", 0, "square", "Rectangle"},  // no shape: unchanged
      {"SOLevel", 0, "background", "Background"},
      {"SOLevel", 0, "Base", "Base"},
      {"SOLevel", 0, "up", "Middle"},
      {"Visibility", 0, "filter", "Filter"},
      {"Visibility", 0, "FIELD", "Field"},
      {"SOData", 0, "NUMBER", "Number"},
      {"SOData", 0, "none", "None"},
      {"SOData", 0, "NONE", "None"},
      {"SOData", 0, "name and number", "Name/Number"},
      {"SOData", 0, "number, name", "Number/Name"},
      {"SOData", 0, "label", "Name"},  // no known word: unchanged
      {"FontStyles", 0, "italic, BOLD", "Bold,Italic"},
      {"FontStyles", 0, "", ""},
      {"SOColor", 1, "-5", "-5"},  // negative colours are taken here
      {"SOColor", 0, "x", "0"},
      {"SOThickness", 1, "4", "4"},
      {"SOFillColor", 0, "255", "255"},
      {"SizeWidthRatio", 0, "1,250.5", "1250.5"},
      {"SizeWidthRatio", 0, "wide", "0.5"},
      {"VariableName", 3, loadMW, loadMW},
      {"VariableName", 5, loadMW + ":2", loadMW + ":2"},
      {"VariableName", 0, "BusPUVolt", ""},  // the class does not offer it
      {"VariableName", 1, loadMW + ":3", ""},  // nor at that location
      {"VariableNameColor", 2, loadMW, loadMW},
      {"ContourValue", 5, "7", "0.0"},  // changes only an existing map
      {"ColorMapUseDiscrete", 1, "YES", "NO "},
      {"ColorMapName", 1, "no such map", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + ":" + std::to_string(c.location) + " <- '" + c.text + "'");
    // Each case starts from a new style, so a text that is not understood shows the default:
    // "wide" leaves the ratio at 0.5 and "square" leaves the rectangle.
    TGeoDataViewStyle style("s", nullptr, &LoadLikeClass());
    const std::uint16_t field = GeoField(c.field);
    // PutData answers true even for texts that change nothing, so the answer does not tell whether
    // a value was taken. Only reading the field back does.
    EXPECT_TRUE(style.PutData(field, c.text, c.location));
    EXPECT_EQ(style.SGGetField(field, c.location, 0, 1), c.shown);
  }
}

TEST(GeoDataViewStyleFieldTest, KeysOfferedFieldsAndMapSettings) {
  const TKyObjectClass& cls = TGeoDataViewStyle::StaticClass();
  EXPECT_EQ(cls.objectName(), "GeoDataViewStyle");
  EXPECT_EQ(cls.GetPrimaryKeyFields(),
            (std::vector<TKyFieldAddress>{{GeoField("ObjectType"), 0}, {GeoField("SOSName"), 0}}));
  int highest = 0;
  // The base style's own fields are not offered; the ones it shares by meaning are.
  for (const char* name : {"SOSName", "SOThickness", "SOColor", "SOFillColor", "FontColor", "ContourValue"})
    EXPECT_FALSE(cls.SGGetFieldAvail(GeoField(name), 0, highest, nullptr).empty()) << name;
  for (const char* name : {"LoadMW", "SOSBorderWidth", "SOSBackgroundColorMethod", "SOSShowHeader"})
    EXPECT_TRUE(cls.SGGetFieldAvail(GeoField(name), 0, highest, nullptr).empty()) << name;
  struct Locations {
    const char* field;
    int highest;
  };
  // One field covers several settings through its location. ContourValue goes up to 14 because
  // three colour maps with five contours each need 15 locations; the colour map settings
  // themselves need only 0 to 2.
  for (const Locations& l : {Locations{"SOThickness", 1}, Locations{"SOColor", 1}, Locations{"VariableName", 5},
                             Locations{"UseVariableName", 3}, Locations{"ColorMapReverseColors", 2},
                             Locations{"ContourValue", 14}, Locations{"SOStyle", 0}}) {
    cls.SGGetFieldAvail(GeoField(l.field), 0, highest, nullptr);
    EXPECT_EQ(highest, l.highest) << l.field;
  }
  const TSGFieldList extra = cls.NewExtraFieldList();
  ASSERT_EQ(extra.Count(), 3);
  EXPECT_EQ(extra.GetField(2)->FieldType, GeoField("ColorMapName"));
  EXPECT_EQ(extra.GetField(2)->Location, 2);
  ASSERT_EQ(cls.GetSubDataClasses().size(), 4u);
  EXPECT_EQ(cls.GetSubDataClasses()[0]->objectName(), "TotalAreaValueMap");

  TGeoDataViewStyle style("s", nullptr, &LoadLikeClass());
  EXPECT_EQ(style.EnterAuthorityLevel(GeoField("SOSName"), 0), KyAuthorityNever);
  EXPECT_EQ(style.EnterAuthorityLevel(GeoField("ObjectType"), 0), KyAuthorityEditable);
  EXPECT_EQ(style.SGGetField(GeoField("ObjectType"), 0, 0, 0), "GeoStyleTestLoad");
  EXPECT_TRUE(style.GetFieldFlag(GeoField("SOFillColor"), 0));
  bool valid = false;
  style.Width = 3.5f;
  EXPECT_EQ(style.SGGetValue(GeoField("SOWidth"), 0, 0, valid), 3.5L);
  EXPECT_TRUE(valid);

  // A predefined map by name; its settings and contours then follow, location 0 of a block
  // addressing the last value stored.
  const std::string mapName(PreDefinedColorMapNames()[1]);
  // The map has to be set before its settings: on a style without one, the discrete flag and the
  // contour values are accepted but change nothing. Location 1 is the fill, so the line stays
  // without a map.
  EXPECT_TRUE(style.PutData(GeoField("ColorMapName"), mapName, 1));
  ASSERT_TRUE(style.Fill.Map);
  EXPECT_EQ(style.SGGetField(GeoField("ColorMapName"), 1, 0, 0), mapName);
  EXPECT_FALSE(style.Line.Map);
  style.PutData(GeoField("ColorMapUseDiscrete"), "YES", 1);
  style.PutData(GeoField("ColorMapBrightness"), "0.25", 1);
  // The location divided by 5 picks the colour map, and the remainder counts back from the last
  // contour. 5 is map 1 with remainder 0, so index 4 becomes 7; 9 is map 1 with remainder 4, so
  // index 0 becomes 9. The 25, 50 and 75 between them are left alone.
  style.PutData(GeoField("ContourValue"), "7", 5);
  style.PutData(GeoField("ContourValue"), "9", 9);
  style.PutData(GeoField("ContourUseAbsValue"), "YES", 1);
  EXPECT_TRUE(style.Fill.Map->GetUseDiscrete());
  EXPECT_FLOAT_EQ(style.Fill.Map->GetBrightness(), 0.25f);
  EXPECT_EQ(style.Fill.Contours, (std::array<float, 5>{9, 25, 50, 75, 7}));
  EXPECT_TRUE(style.Fill.UseAbsValue);
  EXPECT_FALSE(style.Line.UseAbsValue);

  bool ask = false;
  std::u16string yes, no;
  // The location picks the use flag to invert. Here 3 is the total area, which goes from off to
  // on; for the colour field below, 1 is the fill, which a new style has on and which therefore
  // goes off.
  EXPECT_TRUE(style.Toggle(GeoField("UseVariableName"), 3, false, false, ask, yes, no, {}));
  EXPECT_TRUE(style.TotalArea.UseField);
  EXPECT_TRUE(style.Toggle(GeoField("UseVariableNameColor"), 1, false, false, ask, yes, no, {}));
  EXPECT_FALSE(style.Fill.UseField);
}

TEST(GeoDataViewStyleListTest, ListRecordDropsUnknownTypesAndMergesByNameAndType) {
  // The model-less look-up knows the test's element type only.
  RegisterDataModelClass({"TGeoStyleTestModel", [](TKyClassList& l) { l.push_back(&LoadLikeClass()); }});
  const auto listBytes = [](const std::vector<std::pair<std::string, const TKyObjectClass*>>& styles, int version) {
    TGeoDataViewStyleList list;
    for (const auto& [name, cls] : styles) {
      auto style = std::make_unique<TGeoDataViewStyle>(name, nullptr, cls);
      style->Width = 7;
      list.Add(std::move(style));
    }
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    list.WriteToStream(writer, version);
    return stream.Bytes();
  };
  struct Case {
    int version;
    bool keepExisting;
    float presentWidth;  // of the style already held
  };
  // The stored "Loads" meets the held " loads ", since names are matched without case and outer
  // blanks. Keeping existing styles leaves the width at 3, replacing takes the stored 7. Both
  // settings still append "New", which the list does not hold yet.
  for (const Case& c : {Case{180, true, 3}, Case{194, true, 3}, Case{194, false, 7}}) {
    SCOPED_TRACE(std::to_string(c.version) + (c.keepExisting ? " keep" : " replace"));
    const std::vector<std::uint8_t> bytes =
        listBytes({{"Loads", &LoadLikeClass()}, {"Other", &TKyObject::StaticClass()}, {"New", &LoadLikeClass()}},
                  c.version);
    TGeoDataViewStyleList list;
    TGeoDataViewStyle* present = list.Add(std::make_unique<TGeoDataViewStyle>(" loads ", nullptr, &LoadLikeClass()));
    present->Width = 3;
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    list.ReadFromStream(reader, nullptr, c.keepExisting, c.version);
    EXPECT_FALSE(reader.Failed()) << reader.ErrorText();
    // This also shows that the record of the dropped "Other" was read through to its end; stopping
    // inside it would have garbled "New", which follows it.
    EXPECT_EQ(reader.Remaining(), 0);
    ASSERT_EQ(list.Count(), 2);  // "Other" names a type no model knows
    EXPECT_EQ(list.GetItem(0), present);  // replaced in place, never freed
    EXPECT_FLOAT_EQ(present->Width, c.presentWidth);
    EXPECT_EQ(list.GetItem(1)->Name, "New");
    EXPECT_EQ(list.GetItem(1)->ObjectClass, &LoadLikeClass());
  }
  // A count beyond the bytes left fails the read instead of allocating.
  std::vector<std::uint8_t> garbled = listBytes({}, 194);
  // An empty list writes just its head, so with these two bytes changed the count claims styles
  // that no bytes follow.
  garbled[7] = 0x7F;
  garbled[8] = 0x7F;
  TKyMemoryStream stream(garbled);
  TOnelineReader reader(stream);
  TGeoDataViewStyleList list;
  list.ReadFromStream(reader, nullptr, false, 194);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(list.Count(), 0);
  UnregisterDataModelClass("TGeoStyleTestModel");
}

}  // namespace geo_style_test
}  // namespace ky
