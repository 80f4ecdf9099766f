#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/ColorMap.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace geo_style_test {

constexpr std::uint16_t kFieldA = 2;
constexpr std::uint16_t kFieldB = 3;

// An element that answers the values it is given, at a position.
class TFakeElement : public TKyObject {
 public:
  long double SGGetValue(std::uint16_t fieldType, int location, int, bool& valid) const override {
    const auto it = values.find({fieldType, location});
    valid = it != values.end();
    return valid ? it->second : 0;
  }
  TGeographicPosition GetGeographicPosition(int, const TKyObject*) const override { return position; }
  bool MeetsFilter(const TKyObject* filter, bool) const override { return filter == passes; }

  std::map<std::pair<int, int>, double> values;
  TGeographicPosition position;
  const TKyObject* passes = nullptr;
};

std::unique_ptr<TValueMap> Map(std::initializer_list<std::pair<const char*, float>> points) {
  auto map = std::make_unique<TValueMap>(false);
  for (const auto& [key, value] : points) EXPECT_TRUE(map->AddPoint(key, value));
  return map;
}

TEST(ValueMapTest, LookupsFollowTheKeys) {
  TValueMap empty;
  EXPECT_FALSE(empty.Lookup(1).has_value());
  auto map = Map({{"10", 100}, {"0", 0}, {"20", 150}});
  struct Case {
    double x;
    bool discrete;
    std::optional<double> expected;
  };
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
  TIntegerMap signedMap(true);
  EXPECT_TRUE(signedMap.AddPoint("0", -2));
  EXPECT_TRUE(signedMap.AddPoint("1", 3));
  EXPECT_EQ(signedMap.LookupInteger(0.5), 1);  // 0.5 rounds away from zero
}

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
  EXPECT_DOUBLE_EQ(size.KiteFraction, 0.25);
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
  EXPECT_EQ(style.GetFillColor(nullptr), -1);
  EXPECT_EQ(style.GetSecondFillColor(nullptr), 0x112233);
  EXPECT_EQ(style.GetFillColor(&element), 0x112233);  // no map yet
  style.Fill.Map = std::make_unique<TColorMap>("m");
  style.Fill.Map->ClearPoints();
  style.Fill.Map->AddPointRGB(0, 0, 0, 255);
  EXPECT_EQ(style.GetFillColor(&element), 0xFF0000);  // blue in the high byte
  style.UseFill = false;
  EXPECT_EQ(style.GetFillColor(&element), -1);
  EXPECT_EQ(style.GetSecondFillColor(&element), -1);

  EXPECT_EQ(style.GetLineColor(&element, nullptr), 0x445566);
  EXPECT_EQ(style.GetLineThickness(&element, nullptr), 1);  // the geographic border default
  style.LineThickness.UseField = true;
  style.LineThickness.Map = std::make_unique<TIntegerMap>(true);
  style.LineThickness.Map->AddPoint("0", 0);
  style.LineThickness.Map->AddPoint("100", 5);
  EXPECT_EQ(style.GetLineThickness(&element, nullptr), 4);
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
  style.RotationRate = 0.5f;
  EXPECT_EQ(style.GetRotationAngle(&element, 10, {false, 2}), 10);
  EXPECT_NEAR(style.GetRotationAngle(&element, 10, {true, 2}), 10 + 2 * 0.5 * 2 * 3.14159265358979, 1e-9);

  // Edit mode shows every element whatever the visibility says.
  style.Visibility = TGeoVisibility::Field;
  EXPECT_TRUE(style.IsVisible(&element, false));
  EXPECT_FALSE(style.IsVisible(&element, true));
  element.values[{kFieldA, 0}] = -0.1;
  EXPECT_TRUE(style.IsVisible(&element, true));
  TFakeElement filter;
  style.Visibility = TGeoVisibility::Filter;
  EXPECT_TRUE(style.IsVisible(&element, true));  // no filter
  style.Filter = &filter;
  EXPECT_FALSE(style.IsVisible(&element, true));
  element.passes = &filter;
  EXPECT_TRUE(style.IsVisible(&element, true));
  style.ClearFilterIfDeleted(&filter);
  EXPECT_EQ(style.Filter, nullptr);
}

TEST(GeoDataViewStyleTest, DefaultAreaFromTheExtent) {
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
  EXPECT_NEAR(area.Area, 10 * 5 * 0.15 / 3, 1e-9);  // the short side raised to half the long
  EXPECT_NEAR(area.Half, area.Area / 2, 1e-12);
  EXPECT_NEAR(area.Hundredth, area.Area / 100, 1e-12);
  EXPECT_EQ(TGeoDataViewStyle::ComputeDefaultArea(0, {elements[0]}).Area, 100);

  TGeoDataViewStyle style("s", nullptr, &TKyObject::StaticClass());
  double w = 0, h = 0;
  EXPECT_TRUE(style.ComputeDefaultSize(0, &elements, w, h));
  EXPECT_NEAR(w * h, area.Area, 1e-9);
  style.SizeWidthRatio = 0;
  EXPECT_FALSE(style.ComputeDefaultSize(0, &elements, w, h));
  EXPECT_EQ(w, 0);
}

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
  s->LineThickness.Map = std::make_unique<TIntegerMap>(true);
  s->LineThickness.Map->AddPoint("0", 2);
  return s;
}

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
  const TGeoDataViewStyle factory("f", nullptr, nullptr);
  struct Case {
    int version;
    bool animation, font, visibility, rotationRate;
  };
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
  const auto copy = TGeoDataViewStyle::CreateCopy("Copy", *source);
  EXPECT_EQ(copy->Name, "Copy");
  EXPECT_EQ(copy->FontName, "Serif");
  EXPECT_EQ(copy->LineThickness.Map->Count(), 1);
}

TEST(GeoDataViewStyleRecordTest, GarbledNumbersAreBoundedOrRefused) {
  auto source = ChangedStyle();
  source->TotalArea.Field.FieldType = 4000;  // beyond the field table
  source->Visibility = static_cast<TGeoVisibility>(7);
  const auto read = RoundTrip(*source, 194);
  EXPECT_EQ(read->TotalArea.Field.FieldType, 0);
  EXPECT_EQ(read->Visibility, TGeoVisibility::All);

  // A value map whose count exceeds the bytes left fails the reader.
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  writer.Byte(0);
  writer.Byte(0);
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
  EXPECT_EQ(lines[2], "    1,   2.500");
  EXPECT_EQ(lines[4], "  </SUBDATA>");

  test::TRecordingLog log;
  TGeoDataViewStyle back("b", nullptr, &TKyObject::StaticClass());
  back.TotalArea.Map = Map({{"99", 1}});  // emptied by the block
  const std::vector<std::string> block(lines.begin() + 1, lines.end());
  TSubDataLineList source(block);
  back.ReadValueMapSubData(TGeoValueMapKind::TotalArea, source, ',', &log);
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(back.TotalArea.Map->Count(), 2);
  EXPECT_FLOAT_EQ(back.TotalArea.Map->Point(0)->Value, 2.5f);

  const std::vector<std::string> bad = {"1, 2, 3", "x, 4", "5, -1", "2, 1.5", "3, 7", "</SUBDATA>", "4, 4"};
  TSubDataLineList badSource(bad);
  back.ReadValueMapSubData(TGeoValueMapKind::LineThickness, badSource, ',', &log);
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
}

TEST(GeoDataViewStyleListTest, NamesAndLookups) {
  const TKyObjectClass& cls = TKyObject::StaticClass();
  TGeoDataViewStyleList list;
  int index = -1;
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

}  // namespace geo_style_test
}  // namespace ky
