// The generic case window's settings record with real pie chart options and saved views
// blocks: the window owns the parsed objects and writes the blocks back unchanged; the
// element fields of the window take their warning and limit look from those options.
#include <gtest/gtest.h>

#include "oneline/Canvas.h"
#include "oneline/fields/FieldsTestSupport.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/SavedViews.h"
#include "oneline/options/WindowBlockReaders.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky::window_blocks_test {
namespace {

using Bytes = oneline_test::TBytes;
using symbols_test::NewCaseWindow;

constexpr std::int32_t kWarningColor = 0x00AAFF;
constexpr std::int32_t kLimitColor = 0x0000CC;

// Blocks whose owners are elsewhere stand in as an int32 count and that many bytes.
void InstallStandInReaders() {
  for (TKyWindowBlock block : {TKyWindowBlock::Filter, TKyWindowBlock::Contour})
    SetWindowBlockReader(block, [](TOnelineReader& reader, TKyFormGeneric&, std::int32_t, std::int32_t, std::int16_t) {
      const std::int32_t n = reader.Int32();
      if (!reader.CheckCount(n, 1, "stand-in block bytes")) return;
      for (std::int32_t i = 0; i < n; ++i) reader.Byte();
    });
}

void StandIn(Bytes& b, int n) {
  b.I32(n);
  for (int i = 1; i <= n; ++i) b.I8(static_cast<std::uint8_t>(i));
}

void SetWarningLimit(TPieChartOptions& options) {
  options.SetLegacyWarningLimit(kWarningColor, kLimitColor, 80.0F, 1.5F, 100.0F, 2.0F);
}

std::vector<std::uint8_t> PieBlock() {
  TPieChartOptionsPS options;
  SetWarningLimit(options);
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  options.SaveToStream(writer, 4);
  return stream.Bytes();
}

std::vector<std::uint8_t> ViewsBlock() {
  TSaveViewList views;
  views.Add("North", 2.0, 40.0, 10.0);
  views.Add("Depot", 0.5, 5.0, 6.0);
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  views.SaveToStream(writer, KyOnelineCurrentFormatIndex, nullptr);
  return stream.Bytes();
}

// A full (not compact) record of the present version, after its code.
std::vector<std::uint8_t> HandBuiltRecord(const std::vector<std::uint8_t>& pie,
                                          const std::vector<std::uint8_t>& views,
                                          const std::vector<std::uint8_t>& moreTags = {}) {
  Bytes b;
  b.I32(0).I32(0).I16(0).I32(0x00C0FFEE).I16(0).I32(KyOnelineCurrentVersionCode);
  b.I8(0).I32(3).I16(1);
  StandIn(b, 3);  // filter block
  b.I16(-13).I8(1).I8(1).I16(100).I16(50).I16(768).I8(2);
  const std::string font = "Arial";
  b.I8(static_cast<std::uint8_t>(font.size()));
  for (std::size_t i = 0; i < 31; ++i) b.I8(i < font.size() ? static_cast<std::uint8_t>(font[i]) : 0);
  b.I32(0x0000FF).F64(1.0).F64(10.0).F64(90.0).I16(99).I32(77);
  b.I16(1).F32(20.0F).F32(30.0F).I8(1).I8(0).I8(0).F32(6.0F).I8(0).I32(0x00FF00).I16(3);
  b.I8(1).I8(2).I8(4).I8(1);
  StandIn(b, 5);  // contour options
  for (std::uint8_t c : pie) b.I8(c);
  b.I8(0).I32(0);  // window byte, no formatting sets
  b.I16(0);        // no dBase table names
  b.I16(1150);
  for (std::uint8_t c : views) b.I8(c);
  for (std::uint8_t c : moreTags) b.I8(c);
  b.I16(0);
  return b.Data();
}

bool ReadSettings(TKyFormGeneric& window, const std::vector<std::uint8_t>& bytes, std::string& error) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  const bool answer = window.ReadWindowSettings(reader, true);
  error = reader.ErrorText();
  return answer && !reader.Failed() && stream.Remaining() == 0;
}

std::vector<std::uint8_t> WrittenSettings(TKyFormGeneric& window, int formatIndex = KyOnelineCurrentFormatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteWindowSettings(writer, 1, formatIndex);
  std::vector<std::uint8_t> bytes = stream.Bytes();
  bytes.erase(bytes.begin(), bytes.begin() + 2);  // the record's code
  return bytes;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class WindowBlockReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindowBlockReaders();
    InstallStandInReaders();
  }
  void TearDown() override {
    for (TKyWindowBlock block : {TKyWindowBlock::Filter, TKyWindowBlock::Contour, TKyWindowBlock::PieChartOptions,
                                 TKyWindowBlock::SavedViews, TKyWindowBlock::GeoViewStyles})
      SetWindowBlockReader(block, nullptr);
    SetPieChartOptionsLookup(nullptr);
    SetPieOptionsExchange({});
  }
};

TEST_F(WindowBlockReaders, TheWindowOwnsThePiesAndViewsAndWritesTheirBlocksBackByteForByte) {
  const std::vector<std::uint8_t> pie = PieBlock(), views = ViewsBlock();
  auto window = NewCaseWindow();
  std::string error;
  ASSERT_TRUE(ReadSettings(*window, HandBuiltRecord(pie, views), error)) << error;

  ASSERT_NE(window->PieChartOptions, nullptr);
  EXPECT_EQ(window->PieChartOptions->GetWarningColor(), kWarningColor);
  EXPECT_EQ(window->PieChartOptions->GetLimitColor(), kLimitColor);
  ASSERT_NE(window->SavedViews, nullptr);
  ASSERT_EQ(window->SavedViews->Count(), 2);
  const TSaveViewListElem* north = window->SavedViews->FindByName("north");
  ASSERT_NE(north, nullptr);
  EXPECT_DOUBLE_EQ(north->ZoomLevel, 2.0);
  EXPECT_DOUBLE_EQ(north->X, 10.0);
  EXPECT_DOUBLE_EQ(north->Y, 40.0);
  EXPECT_EQ(window->PieChartOptionsBlock.Bytes, AsText(pie));
  EXPECT_EQ(window->SavedViewsBlock.Bytes, AsText(views));

  // Written and read again, the blocks and their objects come back the same.
  const std::vector<std::uint8_t> written = WrittenSettings(*window);
  auto copy = NewCaseWindow();
  ASSERT_TRUE(ReadSettings(*copy, written, error)) << error;
  EXPECT_EQ(copy->PieChartOptionsBlock.Bytes, AsText(pie));
  EXPECT_EQ(copy->SavedViewsBlock.Bytes, AsText(views));
  ASSERT_NE(copy->SavedViews, nullptr);
  EXPECT_EQ(copy->SavedViews->Count(), 2);
  EXPECT_EQ(WrittenSettings(*copy), written);
}

class TStylesWindow : public symbols_test::TFakeCaseWindow {
 public:
  TGeoDataViewStyleList* GeoViewStyleList() override { return &Styles; }
  TGeoDataViewStyleList Styles;
};

// A record's geographic data view styles (code 6654) are read for the case version it names
// (its filter block count): into the window's list when it has one, where a style of a name
// and type the list holds takes the values read in place, else read and only kept; the
// bytes go back unchanged, and a damaged list stops the read and leaves the list alone.
TEST_F(WindowBlockReaders, GeographicStylesReachTheWindowsListOrAreKept) {
  const TKyObjectClass& type = symbols_test::TFakeRecord::StaticClass();
  RegisterDataModelClass({"TWindowStylesTestModel", [&type](TKyClassList& l) { l.push_back(&type); }});
  TGeoDataViewStyleList file;
  for (const char* name : {"Loads", "New"}) file.Add(std::make_unique<TGeoDataViewStyle>(name, nullptr, &type))->Width = 7;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  writer.Int16(6654);
  writer.Byte(1);
  file.WriteToStream(writer, 3);  // the hand-built record's filter block count
  const std::vector<std::uint8_t> tags = stream.Bytes();
  const std::vector<std::uint8_t> record = HandBuiltRecord(PieBlock(), ViewsBlock(), tags);
  const std::string listBytes(tags.begin() + 3, tags.end());

  auto plain = NewCaseWindow();
  std::string error;
  ASSERT_TRUE(ReadSettings(*plain, record, error)) << error;
  EXPECT_EQ(plain->GeoViewStylesBlock.Bytes, listBytes);
  auto copy = NewCaseWindow();
  ASSERT_TRUE(ReadSettings(*copy, WrittenSettings(*plain), error)) << error;
  EXPECT_EQ(copy->GeoViewStylesBlock.Bytes, listBytes);

  TStylesWindow window;
  TGeoDataViewStyle* present = window.Styles.Add(std::make_unique<TGeoDataViewStyle>(" loads ", nullptr, &type));
  present->Width = 3;
  ASSERT_TRUE(ReadSettings(window, record, error)) << error;
  ASSERT_EQ(window.Styles.Count(), 2);
  EXPECT_EQ(window.Styles.GetItem(0), present);
  EXPECT_FLOAT_EQ(present->Width, 7);
  EXPECT_EQ(window.Styles.GetItem(1)->Name, "New");
  EXPECT_EQ(window.GeoViewStylesBlock.Bytes, listBytes);

  std::vector<std::uint8_t> damaged = record;
  // The list's head (two reserved values and the count) alone, its count far too large.
  damaged.resize(damaged.size() - 2 - listBytes.size() + 10);
  damaged.back() = 0x7F;
  TStylesWindow untouched;
  untouched.Styles.Add(std::make_unique<TGeoDataViewStyle>("Kept", nullptr, &type));
  EXPECT_FALSE(ReadSettings(untouched, damaged, error));
  ASSERT_EQ(untouched.Styles.Count(), 1);
  EXPECT_EQ(untouched.Styles.GetItem(0)->Name, "Kept");
  UnregisterDataModelClass("TWindowStylesTestModel");
}

// The record's pie chart styles and flag and the tagged pie chart values reach the parsed
// options; records before 2005-01-09 take the normal values from the further values, those
// before 2004-12-28 (without the options' own block) also the warning and limit points.
TEST_F(WindowBlockReaders, TheWindowsPieValuesReachTheParsedOptionsAndComeBackWhenWritten) {
  struct TCase {
    int Year, Month, Day;
    bool NormalFromFurther, PointsFromValues;
  };
  const TPieChartOptionsPS factory;
  const TKyKeptBlock standIn{true, std::string("\x01\0\0\0\x07", 5)};
  for (const TCase& c : {TCase{2008, 11, 26, false, false}, TCase{2005, 1, 6, true, false},
                         TCase{2004, 12, 19, true, true}}) {
    const std::int32_t version = OnelineVersionFromDate(c.Year, c.Month, c.Day);
    SCOPED_TRACE(version);
    auto source = NewCaseWindow();
    source->ContourOptionsBlock = standIn;
    source->PieChartOptionsBlock = {true, AsText(PieBlock())};
    source->LinePieChartStyle = 2;
    source->LineGaugeStyle = 4;
    source->LineOnlyMonitored = true;
    TKyWindowOptions& o = source->Options;
    o.SetSingle(1040, 70.0F);
    o.SetSingle(1005, 0.75F);
    o.SetInt32(1018, 0x123456);
    o.SetSingle(6018, 60.0F);
    o.SetSingle(6019, 1.25F);
    o.SetInt32(6423, 0x654321);
    o.SetSingle(1000, 85.0F);
    o.SetSingle(1010, 1.75F);
    o.SetSingle(1020, 95.0F);
    o.SetSingle(1030, 2.5F);
    o.SetInt32(1015, 0x00AA00);
    o.SetInt32(1035, 0x0000AA);
    o.SetByte(6622, 1);
    o.SetByte(6610, 0);
    o.SetByte(6820, 2);

    auto window = NewCaseWindow();
    std::string error;
    ASSERT_TRUE(ReadSettings(*window, WrittenSettings(*source, OnelineFormatIndexOfVersion(version)), error)) << error;
    ASSERT_NE(window->PieChartOptions, nullptr);
    const TPieChartOptions& p = *window->PieChartOptions;
    EXPECT_EQ(p.LinePieStyle, 2);
    EXPECT_EQ(p.LineGaugeStyle, 4);
    EXPECT_TRUE(p.LineOnlyMonitored);
    EXPECT_TRUE(p.GaugesInPercent);
    EXPECT_FALSE(p.ShowInRunMode);
    EXPECT_EQ(p.InterfacePieStyle, 2);
    EXPECT_FLOAT_EQ(p.LineFurtherPercent, 70.0F);
    EXPECT_EQ(p.WarningColor, 0x00AA00);
    EXPECT_EQ(p.GetLineNormalColor(), c.NormalFromFurther ? 0x123456 : factory.GetLineNormalColor());
    EXPECT_FLOAT_EQ(p.GetLineNormalSize(), c.NormalFromFurther ? 0.75F : factory.GetLineNormalSize());
    // The interface entry takes its own further values unless it borrows the line entry's.
    const bool ownInterface = !p.GetSettings(KyPieKindInterface, 1)->IsLinked();
    EXPECT_FLOAT_EQ(p.GetInterfaceNormalPercent(), !c.NormalFromFurther ? factory.GetInterfaceNormalPercent()
                                                   : ownInterface        ? 60.0F
                                                                         : 70.0F);
    EXPECT_EQ(p.GetInterfaceNormalColor(), !c.NormalFromFurther ? factory.GetInterfaceNormalColor()
                                           : ownInterface        ? 0x654321
                                                                 : 0x123456);
    EXPECT_EQ(p.GetWarningColor(), c.PointsFromValues ? 0x00AA00 : kWarningColor);
    EXPECT_EQ(p.GetLimitColor(), c.PointsFromValues ? 0x0000AA : kLimitColor);
    EXPECT_FLOAT_EQ(p.GetWarningSize(), c.PointsFromValues ? 1.75F : 1.5F);
  }

  // What is changed on the options is what the window writes.
  auto window = NewCaseWindow();
  window->ContourOptionsBlock = standIn;
  window->PieChartOptionsBlock = {true, AsText(PieBlock())};
  window->PieChartOptions = std::make_shared<TPieChartOptionsPS>();
  window->PieChartOptions->LinePieStyle = 1;
  window->PieChartOptions->LineOnlyMonitored = true;
  window->PieChartOptions->GaugesInPercent = true;
  window->PieChartOptions->InterfaceFurtherPercent = 55.0F;
  auto back = NewCaseWindow();
  std::string error;
  ASSERT_TRUE(ReadSettings(*back, WrittenSettings(*window), error)) << error;
  EXPECT_EQ(back->LinePieChartStyle, 1);
  EXPECT_TRUE(back->LineOnlyMonitored);
  ASSERT_NE(back->PieChartOptions, nullptr);
  EXPECT_TRUE(back->PieChartOptions->GaugesInPercent);
  EXPECT_FLOAT_EQ(back->PieChartOptions->InterfaceFurtherPercent, 55.0F);
  // A window read back writes what it read.
  const std::vector<std::uint8_t> once = WrittenSettings(*back);
  auto again = NewCaseWindow();
  ASSERT_TRUE(ReadSettings(*again, once, error)) << error;
  EXPECT_EQ(WrittenSettings(*again), once);
}

TEST_F(WindowBlockReaders, ADamagedBlockStopsTheReadAndKeepsTheWindowsObjects) {
  std::vector<std::uint8_t> views = ViewsBlock();
  views[0] = 0xFF;  // the view count turns huge
  views[1] = 0xFF;
  views[2] = 0xFF;
  views[3] = 0x7F;
  auto window = NewCaseWindow();
  auto kept = std::make_shared<TSaveViewList>();
  kept->Add("Kept", 1.0, 0.0, 0.0);
  window->SavedViews = kept;
  std::string error;
  EXPECT_FALSE(ReadSettings(*window, HandBuiltRecord(PieBlock(), views), error));
  EXPECT_NE(error.find("saved views"), std::string::npos) << error;
  EXPECT_EQ(window->SavedViews, kept);
}

TEST_F(WindowBlockReaders, APieInTheWarningBandTakesTheWindowOptionsColourAndSize) {
  auto window = NewCaseWindow();
  window->Mode = KyOnelineRunMode;
  fields_test::TPercentPie pie(window.get(), 50, 50, 40);
  const auto draw = [&](double percent) {
    pie.Percent = percent;
    TKyRecordingCanvas canvas;
    pie.Draw(canvas, false);
    const auto ellipses = fields_test::CallsOf(canvas, TKyCanvasCall::Ellipse);
    const auto slices = fields_test::CallsOf(canvas, TKyCanvasCall::Pie);
    EXPECT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(slices.size(), 1u);
    return std::pair{ellipses.empty() ? -1 : ellipses[0].Points[1].X - ellipses[0].Points[0].X,
                     slices.empty() ? -1 : slices[0].Brush.Color};
  };
  // Without options of its own the window's pies know no warning band.
  const auto [normalWidth, normalFill] = draw(0.5);
  EXPECT_EQ(draw(0.9).first, normalWidth);

  auto options = std::make_shared<TPieChartOptionsPS>();
  SetWarningLimit(*options);
  window->PieChartOptions = options;
  EXPECT_EQ(draw(0.5), std::pair(normalWidth, normalFill));
  const auto [warningWidth, warningFill] = draw(0.9);
  EXPECT_EQ(warningFill, kWarningColor);
  EXPECT_NEAR(warningWidth, 1.5 * normalWidth, 1.0);
  EXPECT_EQ(pie.DynamicSizingState, 1);
  const auto [limitWidth, limitFill] = draw(1.0);
  EXPECT_EQ(limitFill, kLimitColor);
  EXPECT_NEAR(limitWidth, 2.0 * normalWidth, 1.0);
}

}  // namespace
}  // namespace ky::window_blocks_test
