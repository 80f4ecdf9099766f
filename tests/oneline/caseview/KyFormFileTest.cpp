// The case diagram's file: the settings record read back by the diagram reader, saving in
// every offered format, identification lists and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <map>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "oneline/CustomColors.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/PieChartOptionsSource.h"
#include "oneline/io/OnelineWindowExtras.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/SavedViews.h"
#include "oneline/options/WindowBlockReaders.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "support/TestTempPath.h"

namespace ky::caseview_test {
namespace {

class KyFormFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestCaseBus();
    // A folder of each test's own: the tests may run side by side.
    dir_ = ky::test::TestFolder() /
           (std::string("kyform_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    system_ = SmallCase();
  }
  void TearDown() override {
    std::filesystem::permissions(dir_, std::filesystem::perms::all, std::filesystem::perm_options::replace);
    std::filesystem::remove_all(dir_);
  }
  // A window with two bus symbols, a rectangle and a text, and settings off their defaults.
  std::unique_ptr<TKyForm> Filled() {
    auto form = NewForm(system_.get());
    form->Objects().Add(new TTestCaseBus(form.get(), 1, 10, 20), false);
    form->Objects().Add(new TTestCaseBus(form.get(), 3, 40, 20), false);
    form->Objects().Add(new TRectangleObject(form.get(), KyObjectModeIdle, 50, 50, 5, 8, 1, 1), false);
    form->Objects().Add(new TTextObject(form.get(), KyObjectModeIdle, 30, 60, "North"), false);
    form->BackgroundColor = 0x00C0FFEE & 0xFFFFFF;
    form->GridX = 2.0F;
    form->GridY = 0.5F;
    form->DefaultFontName = "Serif";
    form->GenAngleChange = 12;
    form->Options.SetInt16(1090, 2);
    form->ContourWindow = {11, 22, 33, 44};
    form->Options.SetInt32(6424, 77);  // block X
    form->Options.SetText(7003, "kept text");
    form->Memo = "memo";
    form->Folder = dir_.string() + "/";
    form->FileName = u"north.kyd";
    return form;
  }
  static std::map<std::string, int> ClassCounts(const TKyForm& form) {
    std::map<std::string, int> counts;
    form.Objects().ForEach([&](TScreenObject* o) { ++counts[o->Class().ClassName()]; });
    return counts;
  }
  std::filesystem::path dir_;
  std::unique_ptr<TOPFSystem> system_;
};

TEST_F(KyFormFileTest, EveryOfferedFormatReadsBackThroughTheDiagramReader) {
  const std::pair<int, int> pairs[] = {{92, 230}, {89, 196}, {80, 165}, {62, 134}, {30, 103},
                                       {15, 61},  {4, 42},   {2, 37},   {1, 26},   {0, 11}};
  for (const auto& [format, caseVersion] : pairs) {
    SCOPED_TRACE("format " + std::to_string(format));
    auto form = Filled();
    const auto before = ClassCounts(*form);
    ASSERT_EQ(form->SaveOneline(format, caseVersion, false), 1);
    EXPECT_EQ(ClassCounts(*form), before);
    EXPECT_EQ(form->FileVersionCode, OnelineVersionByIndex(format));
    auto back = NewForm(system_.get());
    std::string error;
    ASSERT_TRUE(back->OpenOnelineFile((dir_ / "north.kyd").string(), false, &error)) << error;
    EXPECT_EQ(ClassCounts(*back), before);
    EXPECT_EQ(back->RecordVersion, OnelineVersionByIndex(format));
    std::vector<std::pair<std::int32_t, std::pair<double, double>>> keys, backKeys;
    const auto collect = [](const TKyForm& w, auto& out) {
      w.Objects().ForEach([&](TScreenObject* o) {
        if (auto* bus = dynamic_cast<TTestCaseBus*>(o)) out.push_back({bus->DeviceNumber, {bus->X, bus->Y}});
      });
    };
    collect(*form, keys);
    collect(*back, backKeys);
    ASSERT_EQ(backKeys.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(backKeys[i].first, keys[i].first);
      EXPECT_NEAR(backKeys[i].second.first, keys[i].second.first, 1e-4);
      EXPECT_NEAR(backKeys[i].second.second, keys[i].second.second, 1e-4);
    }
    EXPECT_EQ(back->BackgroundColor & 0xFFFFFF, form->BackgroundColor & 0xFFFFFF);
    EXPECT_EQ(back->DefaultFontName, "Serif");
    EXPECT_EQ(back->FlowQuantity(), 2);
    EXPECT_EQ(back->GenAngleChange, 12);
    if (format > 1) {
      EXPECT_FLOAT_EQ(back->GridX, 2.0F);
      EXPECT_FLOAT_EQ(back->GridY, 0.5F);
      EXPECT_EQ(back->ContourWindow, form->ContourWindow);
    }
    if (format > 15) {
      EXPECT_EQ(back->Memo, "memo");
    }
    if (format > 59) {
      EXPECT_EQ(back->Options.Int32(6424), 77);
      EXPECT_EQ(back->Options.Text(7003), "kept text");
    }
  }
}

// A rectangle that counts as a geographic data view.
class TGeoBox : public TRectangleObject {
 public:
  explicit TGeoBox(TNWin* window) : TRectangleObject(window, KyObjectModeIdle, 5, 5, 2, 2, 1, 1) {}
  bool IsGeoDataView() const override { return true; }
};

// The case's geographic data view styles go with the diagrams that show geographic data
// views only: reading another diagram leaves the case's styles as they are.
TEST_F(KyFormFileTest, GeographicStylesGoOnlyWithDiagramsThatShowThem) {
  InstallWindowBlockReaders();
  TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
  styles.Clear();
  TGeoDataViewStyle* style =
      styles.Add(std::make_unique<TGeoDataViewStyle>("Buses", system_.get(), &TBus::StaticClass()));
  for (const bool shows : {false, true}) {
    SCOPED_TRACE(shows);
    auto form = NewForm(system_.get());
    if (shows) form->Objects().Add(new TGeoBox(form.get()), false);
    style->Width = 7;
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    form->WriteWindowSettings(writer, 1, 92);
    ASSERT_FALSE(writer.Failed());
    style->Width = 3;
    stream.SetPosition(2);
    TOnelineReader reader(stream);
    auto back = NewForm(system_.get());
    ASSERT_TRUE(back->ReadWindowSettings(reader, true)) << reader.ErrorText();
    ASSERT_EQ(styles.Count(), 1);
    EXPECT_FLOAT_EQ(style->Width, shows ? 7 : 3);
  }
  styles.Clear();
}

// The saved views are written as the window has them: a view deleted after the file was
// read does not come back from the bytes the file brought.
TEST_F(KyFormFileTest, SavedViewsAreWrittenAsTheWindowHasThem) {
  InstallWindowBlockReaders();
  auto form = Filled();
  form->SavedViews = std::make_shared<TSaveViewList>();
  form->SavedViews->Add("West", 200, 20, 10);
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  const std::string path = (dir_ / "north.kyd").string();
  std::string error;
  auto back = NewForm(system_.get());
  ASSERT_TRUE(back->OpenOnelineFile(path, false, &error)) << error;
  ASSERT_TRUE(back->SavedViews);
  ASSERT_EQ(back->SavedViews->Count(), 1);
  back->SavedViews->Remove(back->SavedViews->GetItem(0));
  back->FileName = u"north.kyd";
  ASSERT_EQ(back->SaveOneline(92, 230, false), 1);
  auto again = NewForm(system_.get());
  ASSERT_TRUE(again->OpenOnelineFile(path, false, &error)) << error;
  EXPECT_TRUE(!again->SavedViews || again->SavedViews->Count() == 0);
}

// An object drawn from a shapefile keeps its dBase table and record through the file: the
// settings record names the tables the objects use, and only those.
TEST_F(KyFormFileTest, ShapefileTablesOfObjectsSurviveTheFile) {
  auto form = Filled();
  form->FindOrAddDBaseTable("unused.dbf");
  auto* parcel = new TRectangleObject(form.get(), KyObjectModeIdle, 70, 70, 5, 8, 1, 1);
  parcel->ShapeFileTable = form->FindOrAddDBaseTable("parcels.dbf");
  parcel->ShapeFileRecordNumber = 4;
  form->Objects().Add(parcel, false);
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  std::string error;
  auto back = NewForm(system_.get());
  ASSERT_TRUE(back->OpenOnelineFile((dir_ / "north.kyd").string(), false, &error)) << error;
  ASSERT_EQ(back->DBaseTables().size(), 1u);
  EXPECT_EQ(back->DBaseTables().front()->Name, "parcels.dbf");
  const TScreenObject* read = nullptr;
  back->Objects().ForEach([&](TScreenObject* o) {
    if (o->ShapeFileTable) read = o;
  });
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ShapeFileTable, back->DBaseTables().front().get());
  EXPECT_EQ(read->ShapeFileRecordNumber, 4);
}

// Earlier builds of this program wrote one 0 byte where the settings record names the dBase
// tables (an int16 count); a diagram they saved opens as the same window.
TEST_F(KyFormFileTest, DiagramsOfEarlierBuildsOpenAsTheSameWindow) {
  const auto settings = [](TKyForm& form) {
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    form.WriteWindowSettings(writer, 1, 92);
    EXPECT_FALSE(writer.Failed());
    return stream.Bytes();
  };
  auto form = Filled();
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  const std::vector<std::uint8_t> record = settings(*form);
  // The count's place: where the record of a window with one table first differs.
  auto withTable = Filled();
  auto* parcel = new TRectangleObject(withTable.get(), KyObjectModeIdle, 70, 70, 5, 8, 1, 1);
  parcel->ShapeFileTable = withTable->FindOrAddDBaseTable("parcels.dbf");
  withTable->Objects().Add(parcel, false);
  const std::vector<std::uint8_t> tabled = settings(*withTable);
  const auto at = static_cast<std::size_t>(
      std::mismatch(record.begin(), record.end(), tabled.begin(), tabled.end()).first - record.begin());
  ASSERT_LT(at + 1, record.size());
  ASSERT_EQ(record[at], 0);
  ASSERT_EQ(record[at + 1], 0);

  std::ifstream in(dir_ / "north.kyd", std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto found = std::search(file.begin(), file.end(), record.begin(), record.end());
  ASSERT_NE(found, file.end()) << "the saved file holds the settings record";
  file.erase(found + static_cast<long>(at));
  {
    std::ofstream out(dir_ / "earlier.kyd", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  std::string error;
  auto present = NewForm(system_.get());
  ASSERT_TRUE(present->OpenOnelineFile((dir_ / "north.kyd").string(), false, &error)) << error;
  auto earlier = NewForm(system_.get());
  ASSERT_TRUE(earlier->OpenOnelineFile((dir_ / "earlier.kyd").string(), false, &error)) << error;
  EXPECT_TRUE(earlier->DBaseTables().empty());
  EXPECT_EQ(earlier->Objects().Count(), present->Objects().Count());
  EXPECT_GT(earlier->Objects().Count(), 0);
  EXPECT_EQ(settings(*earlier), settings(*present));
}

TEST_F(KyFormFileTest, AbsentFlowQuantityKeepsTheReadersDefaultAndSmallSpacingIsBounded) {
  auto form = Filled();
  form->Options.SetInt16(1090, 0);
  form->GridX = 0.05F;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  form->WriteWindowSettings(writer, 1, 92);
  ASSERT_FALSE(writer.Failed());
  const auto& bytes = stream.Bytes();
  // code, 0, 0, 0, colour, 0, version, omit byte, case version, flags (0: no extras) ...
  std::int16_t flags = 0;
  std::memcpy(&flags, bytes.data() + 27, 2);
  ASSERT_EQ(flags, 0);
  std::int16_t gridX = 0;
  std::memcpy(&gridX, bytes.data() + 29 + 4, 2);  // after font size, 1 and snap
  EXPECT_EQ(gridX, 1000);
  // Read back over a window whose flow quantity is 3: the record holds no tag 1090.
  auto back = NewForm(system_.get());
  back->Options.SetInt16(1090, 3);
  stream.SetPosition(2);
  TOnelineReader reader(stream);
  ASSERT_TRUE(back->ReadWindowSettings(reader, true)) << reader.ErrorText();
  EXPECT_EQ(back->FlowQuantity(), 3);
  EXPECT_EQ(back->ContourWindow, form->ContourWindow);
}

// The settings record against a fixture built from its layout: the fields before the tagged
// list byte for byte, then the tags in their order with the widths their numbers give, and
// the values the window set. The sub-records of other owners (the extras, the pie chart
// options, the formatting list, the saved views) are their writers' bytes.
class TRecordFixture {
 public:
  void I8(std::uint8_t v) { bytes.push_back(v); }
  void I16(std::int16_t v) { Raw(&v, 2); }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  void Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  template <class F>
  void Record(F&& write) {
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    write(writer);
    Raw(stream.Bytes().data(), stream.Bytes().size());
  }
  std::vector<std::uint8_t> bytes;
};

// One tag of the list and its value bytes.
struct TTagValue {
  std::int16_t Code;
  std::vector<std::uint8_t> Value;
};

// Walks the tagged list from At to its closing 0 by the widths the tag numbers give (the
// variable records checked against their writers' bytes by the caller); false when the list
// runs past the end.
bool WalkTags(const std::vector<std::uint8_t>& bytes, std::size_t at, std::vector<TTagValue>& tags,
              const std::map<std::int16_t, std::vector<std::uint8_t>>& records) {
  const auto i16 = [&](std::size_t p) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + p, 2);
    return v;
  };
  while (at + 2 <= bytes.size()) {
    const std::int16_t code = i16(at);
    at += 2;
    if (code == 0) return true;
    std::size_t width = 0;
    if (const auto record = records.find(code); record != records.end()) {
      width = record->second.size();
    } else if (code == 17000 || (code >= 7000 && code < 7100)) {
      if (at + 2 > bytes.size()) return false;
      width = 2 + static_cast<std::size_t>(i16(at));
    } else if (code == 17201) {
      width = 8;
    } else if (code >= 6000 && code < 6100) {
      width = 4;
    } else if (code >= 6200 && code < 6300) {
      width = 2;
    } else if (code >= 6400 && code < 6500) {
      width = 4;
    } else if (code >= 6600 && code < 6900) {
      width = 1;
    } else {
      // The 10xx and 11xx tags by the table.
      static const std::map<std::int16_t, std::size_t> widths{
          {1000, 4}, {1005, 4}, {1010, 4}, {1015, 4}, {1018, 4}, {1020, 4}, {1030, 4}, {1035, 4}, {1040, 4},
          {1050, 2}, {1060, 1}, {1090, 2}, {1100, 4}, {1110, 2}, {1120, 1}, {1130, 4}, {1140, 4}};
      const auto known = widths.find(code);
      if (known == widths.end()) return false;
      width = known->second;
    }
    if (at + width > bytes.size()) return false;
    tags.push_back({code, std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                                    bytes.begin() + static_cast<long>(at + width))});
    at += width;
  }
  return false;
}

std::vector<std::int16_t> Range(std::int16_t first, std::int16_t last) {
  std::vector<std::int16_t> codes;
  for (std::int16_t c = first; c <= last; ++c) codes.push_back(c);
  return codes;
}

// The tags a window with a generator angle change, no flow quantity, views, its default pie
// chart styles and an animation rate other than 0.15 writes, at format 92 or 58, in the
// order of the table (the custom colours only while the program holds any).
std::vector<std::int16_t> ExpectedTags(int f, bool customColours) {
  std::vector<std::int16_t> codes;
  const auto add = [&](std::initializer_list<std::int16_t> list) { codes.insert(codes.end(), list); };
  const auto addRange = [&](std::int16_t a, std::int16_t b) {
    const auto r = Range(a, b);
    codes.insert(codes.end(), r.begin(), r.end());
  };
  add({6404, 6606, 6006, 6608, 6609, 6610, 1050, 6603, 6621, 6622, 1100, 6425, 1110, 1120, 6801, 6008});
  addRange(6009, 6016);
  add({6804, 6406, 6407, 6408, 6409, 6411, 6412, 6413, 6414});
  addRange(6805, 6808);
  addRange(6814, 6817);
  add({6611, 6612, 6618, 6619, 6809});
  addRange(6810, 6813);
  add({6827});
  addRange(6415, 6418);
  addRange(6430, 6433);
  addRange(6648, 6651);
  if (f > 83) add({6828});
  add({6831, 6620, 6645, 6439, 6440, 6829, 6830, 6027, 6656, 6410, 6818, 17201, 6419, 6420, 6421, 6422, 6017,
       6623, 6624, 6655, 6625, 6820, 6626, 6627});
  if (f > 59)
    add({6823, 6824, 6424, 7003, 7004, 7005, 7006, 7008, 6202, 6020, 6021, 6426, 7007, 7009, 7010, 7011, 7012,
         6203, 6022, 6023, 6825, 6631, 6632, 6633, 6634, 6427});
  if (f > 62) add({6635});
  add({6802, 6605, 1150});
  if (customColours) add({1200});
  // The animation rate (6000) is left out at its default, 0.15, which the window has here.
  add({6647, 6400, 6401, 6403, 6429, 6434, 6652, 6646, 6026, 6600, 6601, 6800, 6001, 6002, 6025,
       6826, 6602, 6402, 6803, 6819, 6653, 6003, 6004, 6604, 6200, 6201, 6405, 6607, 6007, 6435, 6436, 6437, 6438,
       6654, 17000, 6821, 6644, 6822, 6629, 6628});
  if (f > 59) add({6630});
  if (f > 61) addRange(6636, 6643);
  if (f > 71) add({6428, 6024});
  add({3900});
  if (f >= 66) add({3901});
  return codes;
}

TEST_F(KyFormFileTest, SettingsRecordEqualsTheFixtureOfItsLayout) {
  struct TSetsReset {
    ~TSetsReset() {
      ResetDisplayOptionSets();
      ProgramCustomColors().Clear();
    }
  } reset;
  for (const int f : {92, 58}) {
    SCOPED_TRACE(f);
    ResetDisplayOptionSets();
    // The program's custom colours go with the record at 92 (a count byte and each colour);
    // at 58 the program holds none and the tag is absent.
    ProgramCustomColors().Clear();
    if (f == 92) ProgramCustomColors().AddColor(0x123456);
    KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Planning"));
    auto form = Filled();
    form->Options.SetInt16(1090, 0);
    form->GridX = 0.05F;
    form->SavedViews = std::make_shared<TSaveViewList>();
    form->SavedViews->Add("West", 200, 20, 10);
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    form->WriteWindowSettings(writer, 1, f);
    ASSERT_FALSE(writer.Failed());
    const std::vector<std::uint8_t>& bytes = stream.Bytes();

    TRecordFixture x;
    x.I16(10105);
    x.I32(0);
    x.I32(0);
    x.I16(0);
    x.I32(form->BackgroundColor);
    x.I16(0);
    x.I32(OnelineVersionByIndex(f));
    if (f >= 89) x.I8(0);
    x.I32(form->SaveCaseVersion);
    if (f >= 89) x.I16(static_cast<std::int16_t>(GetOnelineExtrasFlags() | 0x100));
    x.Record([&](TOnelineWriter& w) {
      std::string error;
      WriteOnelineWindowExtras(w.Stream(), form->SaveCaseVersion, form.get(), error);
      if (f >= 77) KyDisplayOptionSets().SaveToStream(w, form->SaveCaseVersion);
    });
    x.I16(static_cast<std::int16_t>(form->DefaultFontSize));
    x.I8(1);
    x.I8(form->SnapToGrid ? 1 : 0);
    x.I16(1000);  // 0.05 taken as 0.1
    x.I16(200);   // 0.5
    x.I16(768);
    x.I8(form->DefaultFontStyle);
    x.I8(5);
    x.Raw("Serif", 5);
    for (int i = 0; i < 26; ++i) x.I8(0);
    x.I32(form->DefaultFontColor);
    x.F64(form->StoredZoom);
    x.F64(form->StoredLeft);
    x.F64(form->StoredTop);
    x.I16(99);
    x.I32(form->KeptRecordValue);
    x.I16(form->Display.ShowAnimatedFlows);
    x.F32(form->Display.Density);
    x.F32(form->Display.Size);
    x.I8(form->Display.FlowParameter);
    x.I8(form->Display.Animate);
    x.I8(form->Display.SizeByFlow);
    x.F32(form->Display.MaxFlow);
    x.I8(1);
    x.I32(f >= 75 || form->Display.UseFillColors ? form->Display.MWFillColor : -1);
    x.I16(form->Display.SymbolKind);
    x.I8(form->Display.VoltsInKV);
    x.I8(form->LinePieChartStyle);
    x.I8(form->LineGaugeStyle);
    x.I8(form->Display.DisplayDetail);
    x.I8(0);  // the contour options
    x.Record([](TOnelineWriter& w) { TPieChartOptionsPS().SaveToStream(w, 4); });
    if (f >= 59) {
      x.I8(1);
      x.Record([](TOnelineWriter& w) { TConditionalDynamicFormattingList().WriteToStream(w, 4); });
    }
    if (f >= 73) x.I16(0);  // the names of the dBase tables: none
    ASSERT_GE(bytes.size(), x.bytes.size());
    ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(x.bytes.size())), x.bytes);

    TRecordFixture views;
    views.Record([&](TOnelineWriter& w) { form->SavedViews->SaveToStream(w, f, nullptr); });
    std::vector<TTagValue> tags;
    TRecordFixture styles;
    styles.I8(1);
    styles.Record([&](TOnelineWriter& w) { form->PieGaugeStyles.WriteToStream(w, f, form->SaveCaseVersion); });
    ASSERT_GT(form->PieGaugeStyles.Count(), 0);
    // The identification lists with their tags, as the renumbering lists write them.
    const auto listBytes = [&](bool groups) {
      TRecordFixture list;
      list.Record([&](TOnelineWriter& w) { form->WriteIdentificationList(w, groups); });
      return std::vector<std::uint8_t>(list.bytes.begin() + 2, list.bytes.end());
    };
    const std::vector<std::uint8_t> buses = listBytes(false), groups = listBytes(true);
    const bool walked = WalkTags(bytes, x.bytes.size(), tags,
                                 {{1150, views.bytes}, {1200, {1, 0x56, 0x34, 0x12, 0}}, {6635, styles.bytes},
                                  {3900, buses}, {3901, groups}});
    std::vector<std::int16_t> codes;
    std::map<std::int16_t, std::vector<std::uint8_t>> values;
    for (const TTagValue& tag : tags) {
      codes.push_back(tag.Code);
      values[tag.Code] = tag.Value;
    }
    std::string walkedCodes;
    for (const std::int16_t code : codes) walkedCodes += std::to_string(code) + " ";
    ASSERT_TRUE(walked) << walkedCodes;
    std::string expectedCodes;
    for (const std::int16_t code : ExpectedTags(f, f == 92)) expectedCodes += std::to_string(code) + " ";
    EXPECT_EQ(walkedCodes, expectedCodes);
    const auto int32Of = [&](std::int16_t code) {
      std::int32_t v = 0;
      if (values[code].size() == 4) std::memcpy(&v, values[code].data(), 4);
      return v;
    };
    EXPECT_EQ(values[1150], views.bytes);
    if (f == 92) {
      EXPECT_EQ(values[1200], (std::vector<std::uint8_t>{1, 0x56, 0x34, 0x12, 0}));
    }
    if (f > 62) {
      EXPECT_EQ(values[6635], styles.bytes);
    }
    EXPECT_EQ(values[1110], (std::vector<std::uint8_t>{12, 0}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(int32Of(static_cast<std::int16_t>(6435 + i)), form->ContourWindow[i]);
    EXPECT_EQ(values[17000], (std::vector<std::uint8_t>{4, 0, 'm', 'e', 'm', 'o'}));
    if (f > 59) {
      EXPECT_EQ(int32Of(6424), 77);
      EXPECT_EQ(values[7003], (std::vector<std::uint8_t>{9, 0, 'k', 'e', 'p', 't', ' ', 't', 'e', 'x', 't'}));
    }
  }
}

TEST_F(KyFormFileTest, SavingEdgeCases) {
  TRecordingSink sink;
  auto empty = NewForm(system_.get());
  empty->Folder = dir_.string() + "/";
  empty->FileName = u"empty.kyd";
  EXPECT_EQ(empty->SaveOneline(92, 230, false), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.kyd"));
  ASSERT_EQ(sink.Texts.size(), 1U);

  // Autosave writes beside the file and keeps the window's name.
  auto form = Filled();
  form->BuildKeyIndex();
  ASSERT_EQ(form->SaveOneline(92, 230, true), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "autosave_north.kyd"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "north.kyd"));
  EXPECT_EQ(form->GetFileName(), u"north.kyd");
  EXPECT_TRUE(form->HasKeyIndex());

  // A read-only file is not touched.
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  const auto size = std::filesystem::file_size(dir_ / "north.kyd");
  std::filesystem::permissions(dir_ / "north.kyd", std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  form->Objects().Add(new TTextObject(form.get(), KyObjectModeIdle, 1, 1, "more"), false);
  EXPECT_EQ(form->SaveOneline(92, 230, false), 0);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "north.kyd"), size);
  EXPECT_TRUE(form->HasKeyIndex());
  std::filesystem::permissions(dir_ / "north.kyd", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);

  // A write that fails (the name is a folder) leaves what was there and the window as it was.
  std::filesystem::create_directories(dir_ / "busy.kyd" / "inside");
  form->FileName = u"busy.kyd";
  const auto counts = ClassCounts(*form);
  EXPECT_EQ(form->SaveOneline(30, 103, false), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "busy.kyd" / "inside"));
  EXPECT_EQ(ClassCounts(*form), counts);
  EXPECT_TRUE(form->HasKeyIndex());
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The saved views are written as the window has them now: a view removed after the file was
// read stays removed, also when it was the last one.
TEST_F(KyFormFileTest, SavedViewsRemovedFromAReadWindowStayRemoved) {
  InstallWindowBlockReaders();
  auto form = Filled();
  form->SavedViews = std::make_shared<TSaveViewList>();
  form->SavedViews->Add("West", 2.0, 20.0, 10.0);
  form->SavedViews->Add("East", 1.0, 20.0, 90.0);
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  const auto reopened = [this] {
    auto back = NewForm(system_.get());
    std::string error;
    EXPECT_TRUE(back->OpenOnelineFile((dir_ / "north.kyd").string(), false, &error)) << error;
    return back;
  };
  for (const char* removed : {"West", "East"}) {
    auto back = reopened();
    ASSERT_TRUE(back->SavedViews);
    back->SavedViews->Remove(back->SavedViews->FindByName(removed));
    const int left = back->SavedViews->Count();
    back->Folder = form->Folder;
    back->FileName = form->FileName;
    ASSERT_EQ(back->SaveOneline(92, 230, false), 1);
    auto again = reopened();
    EXPECT_EQ(again->SavedViews ? again->SavedViews->Count() : 0, left) << removed;
    EXPECT_TRUE(!again->SavedViews || !again->SavedViews->FindByName(removed)) << removed;
  }
  for (TKyWindowBlock block : {TKyWindowBlock::PieChartOptions, TKyWindowBlock::SavedViews})
    SetWindowBlockReader(block, nullptr);
  SetPieChartOptionsLookup(nullptr);
}

// The window's pie chart values pass through its parsed pie chart options: a diagram read
// back writes the very bytes it read (older formats with their legacy values too), and what
// is changed on the options is what the next file holds.
TEST_F(KyFormFileTest, PieChartValuesRoundTripThroughTheParsedOptions) {
  InstallWindowBlockReaders();
  const auto bytesOf = [this](const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto saveAs = [this](TKyForm& form, const char16_t* name, int format) {
    form.Folder = dir_.string() + "/";
    form.FileName = name;
    return form.SaveOneline(format, 230, false);
  };
  const auto open = [this](const char* name) {
    auto form = NewForm(system_.get());
    std::string error;
    EXPECT_TRUE(form->OpenOnelineFile((dir_ / name).string(), false, &error)) << error;
    return form;
  };
  for (const int format : {92, 52, 49}) {
    SCOPED_TRACE(format);
    auto form = Filled();
    form->BackgroundColor |= 0x02000000;  // as a read window holds it
    form->LinePieChartStyle = 2;
    form->LineGaugeStyle = 4;
    form->LineOnlyMonitored = true;
    TKyWindowOptions& o = form->Options;
    o.SetSingle(1000, -0.0F);
    o.SetSingle(1005, 0.75F);
    o.SetInt32(1015, 0x00AA00);
    o.SetInt32(1018, 0x123456);
    o.SetSingle(1040, 70.25F);
    o.SetByte(1060, 3);
    o.SetSingle(6006, 33.3F);
    o.SetByte(6610, 0);
    o.SetByte(6622, 2);  // a flag byte other than 1
    o.SetByte(6820, 2);
    ASSERT_EQ(saveAs(*form, u"a.kyd", format), 1);
    auto back = open("a.kyd");
    ASSERT_NE(back->PieChartOptions, nullptr);
    ASSERT_EQ(saveAs(*back, u"b.kyd", format), 1);
    EXPECT_EQ(bytesOf("b.kyd"), bytesOf("a.kyd"));

    back->PieChartOptions->LinePieStyle = 1;
    back->PieChartOptions->GaugesInPercent = false;
    back->PieChartOptions->LineOnlyMonitored = false;
    ASSERT_EQ(saveAs(*back, u"c.kyd", format), 1);
    auto changed = open("c.kyd");
    EXPECT_EQ(changed->LinePieChartStyle, 1);
    EXPECT_FALSE(changed->LineOnlyMonitored);
    ASSERT_NE(changed->PieChartOptions, nullptr);
    EXPECT_FALSE(changed->PieChartOptions->GaugesInPercent);
    EXPECT_EQ(changed->PieChartOptions->InterfacePieStyle, 2);
  }
  for (TKyWindowBlock block : {TKyWindowBlock::PieChartOptions, TKyWindowBlock::SavedViews, TKyWindowBlock::Filter})
    SetWindowBlockReader(block, nullptr);
  SetPieChartOptionsLookup(nullptr);
  SetPieOptionsExchange({});
}

// A new window has no parsed pie chart options: its file carries the options' defaults, so
// the pies it shows in Run mode are still shown after the file is read back.
TEST_F(KyFormFileTest, ANewWindowsPieChartDefaultsSurviveItsFile) {
  InstallWindowBlockReaders();
  const TPieChartOptionsPS defaults;
  for (const int format : {92, 58}) {
    SCOPED_TRACE(format);
    auto form = Filled();
    ASSERT_EQ(form->PieChartOptions, nullptr);
    form->FileName = u"new.kyd";
    ASSERT_EQ(form->SaveOneline(format, 230, false), 1);
    auto back = NewForm(system_.get());
    std::string error;
    ASSERT_TRUE(back->OpenOnelineFile((dir_ / "new.kyd").string(), false, &error)) << error;
    ASSERT_NE(back->PieChartOptions, nullptr);
    EXPECT_TRUE(back->PieChartOptions->ShowInRunMode);
    EXPECT_EQ(back->PieChartOptions->BackgroundColor, defaults.BackgroundColor);
    EXPECT_EQ(back->PieChartOptions->RelativeFontSize, defaults.RelativeFontSize);
  }
  for (TKyWindowBlock block :
       {TKyWindowBlock::PieChartOptions, TKyWindowBlock::SavedViews, TKyWindowBlock::GeoViewStyles})
    SetWindowBlockReader(block, nullptr);
  SetPieChartOptionsLookup(nullptr);
  SetPieOptionsExchange({});
}

// Display settings copied to a diagram read from a file reach that diagram's next file: its
// pie chart values come from its parsed options, which take the copied ones.
TEST_F(KyFormFileTest, CopiedPieChartSettingsAreWhatTheTargetWrites) {
  InstallWindowBlockReaders();
  const auto reopen = [this](TKyForm& form, const char16_t* name) {
    form.Folder = dir_.string() + "/";
    form.FileName = name;
    EXPECT_EQ(form.SaveOneline(92, 230, false), 1);
    auto back = NewForm(system_.get());
    std::string error;
    EXPECT_TRUE(back->OpenOnelineFile((dir_ / WideToUTF8(name)).string(), false, &error)) << error;
    return back;
  };
  auto base = Filled();
  base->LinePieChartStyle = 2;
  auto target = reopen(*base, u"target.kyd");
  ASSERT_NE(target->PieChartOptions, nullptr);
  target->PieChartOptions->ShowInRunMode = false;  // its own run-mode switch, which a copy leaves

  for (const bool sourceHasOptions : {true, false}) {
    SCOPED_TRACE(sourceHasOptions);
    auto source = Filled();
    source->LinePieChartStyle = 1;
    source->LineGaugeStyle = 4;
    source->LineOnlyMonitored = true;
    if (sourceHasOptions) {
      source->PieChartOptions = std::make_shared<TPieChartOptionsPS>();
      source->PieChartOptions->LinePieStyle = 1;
      source->PieChartOptions->LineGaugeStyle = 4;
      source->PieChartOptions->LineOnlyMonitored = true;
      source->PieChartOptions->GaugesInPercent = true;
    }
    source->CopyDisplaySettingsTo(*target);
    auto written = reopen(*target, u"copied.kyd");
    EXPECT_EQ(written->LinePieChartStyle, 1);
    EXPECT_EQ(written->LineGaugeStyle, 4);
    EXPECT_TRUE(written->LineOnlyMonitored);
    ASSERT_NE(written->PieChartOptions, nullptr);
    EXPECT_TRUE(written->PieChartOptions->GaugesInPercent) << "copied, then kept";
    EXPECT_FALSE(written->PieChartOptions->ShowInRunMode);
    target = std::move(written);
  }
  for (TKyWindowBlock block : {TKyWindowBlock::PieChartOptions, TKyWindowBlock::SavedViews, TKyWindowBlock::Filter})
    SetWindowBlockReader(block, nullptr);
  SetPieChartOptionsLookup(nullptr);
  SetPieOptionsExchange({});
}

TEST_F(KyFormFileTest, LongInterfaceNamesRaiseFormatOne) {
  TRecordingSink sink;
  for (const auto& [name, expected, messages] :
       {std::tuple{std::string(25, 'x'), 2, 1U}, std::tuple{std::string(24, 'x'), 1, 0U}}) {
    sink.Texts.clear();
    auto form = Filled();
    form->InterfaceNames = [n = name](const TKyForm&) { return std::vector<std::string>{"short", n}; };
    ASSERT_EQ(form->SaveOneline(1, 26, false), 1);
    EXPECT_EQ(form->FileVersionCode, OnelineVersionByIndex(expected));
    EXPECT_EQ(sink.Texts.size(), messages);
  }
}

TEST_F(KyFormFileTest, ConversionsRunAroundTheWriteAndLeaveNoStaleReferences) {
  // A conversion of the test bus class into rectangles below format 15 and back after.
  int down = 0, up = 0;
  FormatConversions().push_back({15,
                                 [&](TKyForm& w) {
                                   ++down;
                                   std::vector<TScreenObject*> old;
                                   w.Objects().ForEach([&](TScreenObject* o) {
                                     if (dynamic_cast<TTestCaseBus*>(o)) old.push_back(o);
                                   });
                                   for (TScreenObject* o : old)
                                     w.ReplaceConvertedObject(
                                         o, std::make_unique<TRectangleObject>(&w, KyObjectModeIdle, o->X, o->Y, 2,
                                                                               20, 1, 1));
                                 },
                                 [&](TKyForm&) { ++up; }});
  auto form = Filled();
  TScreenObject* first = form->Objects().First()->Item;
  form->Selection().Add(first, true);
  form->AddFoundObject(first);
  ASSERT_EQ(form->SaveOneline(14, 61, false), 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(up, 1);
  EXPECT_EQ(form->Selection().Count(), 0);
  EXPECT_TRUE(form->FoundObjects().empty());
  EXPECT_TRUE(form->UndoStack().IsEmpty());
  ASSERT_EQ(form->SaveOneline(15, 61, false), 1);
  EXPECT_EQ(down, 1);
  FormatConversions().pop_back();
}

// Bytes of a saved file with the record at the offset patched.
std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(KyFormFileTest, DamagedFilesFailAndLeaveTheWindowAsItWas) {
  auto form = Filled();
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  const std::vector<char> good = FileBytes(dir_ / "north.kyd");
  // The settings record starts after the 8 header bytes; its font name length byte stands
  // after code(2) 0(4) 0(4) 0(2) colour(4) 0(2) version(4) omit(1) case version(4) flags(2)
  // font size(2) 1 snap grid(4) 768(2) style(1).
  const std::size_t fontLength = 8 + 27 + 2 + 2 + 2 + 4 + 2 + 1;
  ASSERT_EQ(good[fontLength], 5);  // "Serif"
  // The tag list ends with "0" before the text record; the old drawing table goes in
  // front of the end tag: find the end by the last int16 0 before the first object record.
  struct Case {
    const char* What;
    std::vector<char> Bytes;
  };
  std::vector<Case> cases;
  {
    auto bytes = good;
    bytes[fontLength] = static_cast<char>(200);
    cases.push_back({"font length 200", bytes});
  }
  cases.push_back({"cut inside the record", std::vector<char>(good.begin(), good.begin() + 60)});
  cases.push_back({"cut after the header", std::vector<char>(good.begin(), good.begin() + 9)});
  // A record of the old drawing table without its end, and with a huge count.
  const auto withTable = [&](std::vector<std::int16_t> words) {
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    for (std::int16_t w : KyOnelineFileHeader) writer.Int16(w);
    form->WriteWindowSettings(writer, 1, 92);
    std::vector<char> bytes(stream.Bytes().begin(), stream.Bytes().begin() + stream.Position());
    bytes.resize(bytes.size() - 2);  // drop the end tag
    const std::int16_t tag = 1250;
    bytes.insert(bytes.end(), reinterpret_cast<const char*>(&tag), reinterpret_cast<const char*>(&tag) + 2);
    for (std::int16_t w : words)
      bytes.insert(bytes.end(), reinterpret_cast<const char*>(&w), reinterpret_cast<const char*>(&w) + 2);
    return bytes;
  };
  cases.push_back({"old table without end", withTable({7, 1, 0, 0, 0, 0, 0, 0, 0, 0})});
  cases.push_back({"old table with a huge count", withTable({7, 32000, 1, 2})});
  cases.push_back({"old table with a negative count", withTable({7, -5})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteBytes(dir_ / "bad.kyd", c.Bytes);
    auto target = Filled();
    target->BackgroundColor = 0x123456;
    const auto counts = ClassCounts(*target);
    std::string error;
    EXPECT_FALSE(target->OpenOnelineFile((dir_ / "bad.kyd").string(), false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ClassCounts(*target), counts);
    EXPECT_EQ(target->BackgroundColor, 0x123456);
    EXPECT_EQ(target->DefaultFontName, "Serif");
  }
  // The old table with its end is read and dropped.
  WriteBytes(dir_ / "table.kyd", [&] {
    auto bytes = withTable({7, 1, 1, 2, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0});
    return bytes;
  }());
  auto reader = NewForm(system_.get());
  std::string error;
  EXPECT_TRUE(reader->OpenOnelineFile((dir_ / "table.kyd").string(), false, &error)) << error;
}

TEST_F(KyFormFileTest, DisplayOptionSetsOfTheFileAreMergedOnlyByAnOpenThatSucceeds) {
  ResetDisplayOptionSets();
  KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Night"));
  auto form = Filled();
  ASSERT_EQ(form->SaveOneline(92, 230, false), 1);
  ResetDisplayOptionSets();
  const std::vector<char> good = FileBytes(dir_ / "north.kyd");
  // Cut inside the last object record: the settings record with the sets reads, the file does not.
  WriteBytes(dir_ / "bad.kyd", std::vector<char>(good.begin(), good.end() - 3));
  auto target = NewForm(system_.get());
  std::string error;
  EXPECT_FALSE(target->OpenOnelineFile((dir_ / "bad.kyd").string(), false, &error));
  EXPECT_EQ(KyDisplayOptionSets().FindByName("Night"), nullptr);
  EXPECT_TRUE(target->OpenOnelineFile((dir_ / "north.kyd").string(), false, &error)) << error;
  EXPECT_NE(KyDisplayOptionSets().FindByName("Night"), nullptr);
  EXPECT_EQ(KyDisplayOptionSets().Count(), 1);
  ResetDisplayOptionSets();
}

}  // namespace
}  // namespace ky::caseview_test
