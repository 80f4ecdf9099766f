// The versioned record of screen and poke objects: version codes, hand-made records of the
// oldest and newest format, the record's length at both sides of every version threshold,
// reading back, layers named by zoom range in old records, and damaged records.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"

namespace ky::record_test {

using namespace ky::oneline_test;

TEST(OnelineVersionTest, VersionByIndexMatchesTheTableOfDays) {
  const std::int32_t codes[] = {
      36798, 36978, 37306, 37306, 37306, 38158, 38192, 38222, 38222, 38269, 38271, 38272, 38289,
      38290, 38332, 38347, 38464, 38527, 38530, 38557, 38569, 38571, 38575, 38602, 38649, 38725,
      38740, 38749, 38772, 38775, 38785, 38876, 38890, 38895, 38896, 38903, 38953, 38990, 39011,
      39012, 39019, 39048, 39051, 39053, 39062, 39066, 39074, 39075, 39077, 39079, 39088, 39096,
      39097, 39100, 39101, 39119, 39132, 39137, 39139, 39145, 39147, 39170, 39190, 39254, 39262,
      39295, 39310, 39320, 39324, 39327, 39340, 39367, 39388, 39473, 39502, 39515, 39528, 39533,
      39542, 39568, 39575, 39675, 39711, 39725, 39817, 39845, 40004, 40005, 40037, 40074, 40364,
      40395, 40543};
  ASSERT_EQ(std::size(codes), 93u);
  for (int i = 0; i < 93; ++i) EXPECT_EQ(OnelineVersionByIndex(i), codes[i]) << "index " << i;
  for (int i : {93, 150, -1, -92}) EXPECT_EQ(OnelineVersionByIndex(i), 40543) << "index " << i;
  EXPECT_EQ(OnelineVersionFromDate(2004, 12, 2), 39062);
}

// A box as a fixture: at (10, 20), box 10..30 by 5..20, colour 255, device 4, no fill.
TPokeObject* FixtureBox(TNWin& window) {
  TPokeObject* box = AddBox(window, 10, 5, 30, 20);
  box->Color = 255;
  box->DeviceNumber = 4;
  return box;
}

TEST(ScreenObjectRecordTest, NewestRecordMatchesItsHandMadeBytes) {
  auto window = NewWindow();
  TPokeObject* box = FixtureBox(*window);
  TBytes expected;
  expected.F32(10).F32(20).I16(1).I32(255).I16(1).I32(40543).F64(10).F64(20);  // items 1-7
  expected.I8(0).F64(0).F64(9999);                                            // view flags, zoom
  expected.I32(1).I16(0).I8(0).I8(0);        // one layer, colour flags, not anchored
  expected.I32(0).Str("1").I32(-1);          // format names, auxiliary ID, shapefile record
  expected.I8(5).I32(4).F64(10).F64(30).F64(5).F64(20).I8(0);  // device and box, no fill
  EXPECT_EQ(RecordBytes(*box, 92), expected.Data());

  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodePokeObject, expected.Data(), &failed);
  ASSERT_FALSE(failed);
  auto* poke = dynamic_cast<TPokeObject*>(read.get());
  ASSERT_TRUE(poke);
  EXPECT_EQ(poke->FillColor, -1);
  EXPECT_EQ(poke->SGGetField(544, 0, 0, 0), "NO ");
  EXPECT_EQ(RecordBytes(*poke, 92), expected.Data());
}

TEST(ScreenObjectRecordTest, OldestRecordCarriesEveryPokeItemWithoutFlags) {
  auto window = NewWindow();
  TPokeObject* box = FixtureBox(*window);
  TBytes expected;
  expected.F32(10).F32(20).I16(1).I32(255).I16(1).I32(36798);
  expected.I8(0).I8(0);                                   // no zoom range, not anchored
  expected.I32(4).F32(10).F32(30).F32(5).F32(20).I32(-1);  // device, box and fill: no flags
  EXPECT_EQ(RecordBytes(*box, 0), expected.Data());

  auto read = ReadObject(*window, KyOnelineCodePokeObject, expected.Data());
  auto* poke = dynamic_cast<TPokeObject*>(read.get());
  ASSERT_TRUE(poke);
  EXPECT_EQ(poke->DeviceNumber, 4);
  EXPECT_EQ(poke->XMAX, 30);
  EXPECT_EQ(poke->SecondColor, 255);  // old records give every colour the one colour
  EXPECT_EQ(poke->FontColor, 255);
  EXPECT_EQ(poke->GetLayer(0), window->DefaultLayer());
}

// Every item of the common record set: two colours, zoom range, fixed zoom, two layers, an
// anchor, an auxiliary ID and a shapefile record.
struct TFullFixture {
  TPokeObject* Anchor;
  TPokeObject* Box;
};

TFullFixture FullFixture(TNWin& window) {
  window.DBaseTables().push_back(std::make_unique<TOnelineDBaseTable>("roads"));
  TScreenLayer* upper = window.FindLayer("Upper", true);
  TPokeObject* anchor = AddBox(window, 0, 0, 1, 1);
  TPokeObject* box = FixtureBox(window);
  box->X = 12.5;
  box->Y = -3.25;
  box->Thickness = 3;
  box->Color = 0x112233;
  box->SecondColor = 0x445566;
  box->FontColor = 0x778899;
  box->PenStyle = 2;
  box->MinZoom = 0.5;
  box->MaxZoom = 4;
  box->StayOnScreen = true;
  box->FixedZoom = true;
  box->FixedZoomValue = 2;
  box->Layers.push_back(upper);
  box->AttachToAnchor(anchor, true);
  box->AuxiliaryID = "7";
  box->ShapeFileRecordNumber = 5;
  box->ShapeFileTable = window.DBaseTables().front().get();
  return {anchor, box};
}

// The record grows exactly where the version thresholds put new items.
TEST(ScreenObjectRecordTest, RecordLengthChangesAtEveryThreshold) {
  struct TCase {
    int Index;
    std::size_t Screen;  // the common record
    std::size_t Poke;    // with the poke object's record
  };
  const TCase cases[] = {
      {0, 30, 54},   {1, 30, 51},   {20, 30, 51},  {21, 31, 52},  {22, 31, 52},  {23, 31, 53},
      {24, 35, 57},  {25, 43, 65},  {26, 48, 70},  {34, 48, 70},  {35, 53, 75},  {55, 53, 75},
      {56, 81, 119}, {57, 87, 125}, {58, 87, 125}, {59, 95, 133}, {69, 95, 133}, {70, 98, 136},
      {72, 98, 136}, {73, 100, 138}, {84, 100, 138}, {85, 100, 138}, {90, 100, 138}, {92, 100, 138},
  };
  auto window = NewWindow();
  TFullFixture f = FullFixture(*window);
  for (const TCase& c : cases) {
    EXPECT_EQ(RecordBytes(*f.Box, c.Index).size(), c.Poke) << "index " << c.Index;
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    f.Box->TScreenObject::WriteToStream(writer, c.Index);
    EXPECT_EQ(stream.Bytes().size(), c.Screen) << "index " << c.Index;
  }
}

// Every index reads back to the same record, and the newest keeps every value.
TEST(ScreenObjectRecordTest, EveryFormatReadsBackToTheSameRecord) {
  auto window = NewWindow();
  TFullFixture f = FullFixture(*window);
  for (int index = 0; index <= 92; ++index) {
    const std::vector<std::uint8_t> bytes = RecordBytes(*f.Box, index);
    bool failed = true;
    auto read = ReadObject(*window, KyOnelineCodePokeObject, bytes, &failed);
    ASSERT_FALSE(failed) << "index " << index;
    ASSERT_TRUE(read) << "index " << index;
    EXPECT_EQ(read->VersionCode, OnelineVersionByIndex(index));
    // Anchors are written as positions in the list: the read object finds its anchor the
    // same way once the list is numbered.
    read->AttachToAnchor(f.Anchor, true);
    EXPECT_EQ(RecordBytes(*read, index), bytes) << "index " << index;
  }
  const std::vector<std::uint8_t> newest = RecordBytes(*f.Box, 92);
  auto read = ReadObject(*window, KyOnelineCodePokeObject, newest);
  auto* box = dynamic_cast<TPokeObject*>(read.get());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->X, 12.5);
  EXPECT_EQ(box->Y, -3.25);
  EXPECT_EQ(box->Thickness, 3);
  EXPECT_EQ(box->PenStyle, 2);
  EXPECT_EQ(box->SecondColor, 0x445566);
  EXPECT_EQ(box->FontColor, 0x778899);
  EXPECT_EQ(box->MinZoom, 0.5);
  EXPECT_EQ(box->MaxZoom, 4);
  EXPECT_TRUE(box->StayOnScreen);
  EXPECT_EQ(box->FixedZoomValue, 2);
  ASSERT_EQ(box->Layers.size(), 2u);
  EXPECT_EQ(box->Layers[1]->Name, "Upper");
  EXPECT_TRUE(box->IsAnchored());
  EXPECT_EQ(box->PendingAnchorIndex1, 0);
  EXPECT_EQ(box->PendingAnchorIndex2, -1);
  EXPECT_EQ(box->AuxiliaryID, "7");
  EXPECT_EQ(box->ShapeFileTable, window->DBaseTables().front().get());
}

// An old record names its layer by zoom range: a range no layer has makes "Layer n", which
// the next object of that range joins.
TEST(ScreenObjectRecordTest, OldZoomRangeMakesOneLayerForAllItsObjects) {
  auto window = NewWindow();
  TBytes record;
  record.F32(1).F32(2).I16(1).I32(0).I16(1).I32(38569);
  record.I8(1).F32(0.5F).F32(2).I8(0);
  auto first = ReadObject(*window, KyOnelineCodeScreenObject, record.Data());
  auto second = ReadObject(*window, KyOnelineCodeScreenObject, record.Data());
  ASSERT_TRUE(first && second);
  ASSERT_EQ(window->Layers().Count(), 2);
  const TScreenLayer* made = window->Layers().Item(1);
  EXPECT_EQ(made->Name, "Layer 1");
  EXPECT_TRUE(made->UseZoomRange);
  EXPECT_EQ(made->LowZoom, 0.5);
  EXPECT_EQ(made->HighZoom, 2);
  EXPECT_EQ(first->GetLayer(0), made);
  EXPECT_EQ(second->GetLayer(0), made);
}

// A geographic data view saved in a format whose readers expect a style index after the
// flag: the writer leaves the flag off, so the record reads back whole.
class TGeoView : public TPokeObject {
 public:
  using TPokeObject::TPokeObject;
  bool IsGeoDataView() const override { return true; }
  std::string GetGeoDataViewStyleName() const override { return "Counties"; }
  void SetGeoDataViewStyleName(const std::string& name) override { StyleRead = name; }
  std::string StyleRead;
};

TEST(ScreenObjectRecordTest, GeographicStyleTravelsOnlyWhereItsNameFollows) {
  auto window = NewWindow();
  TGeoView view(window.get(), KyObjectModeIdle, 0, 1, 1);
  for (int index : {85, 87, 88, 92}) {
    const std::vector<std::uint8_t> bytes = RecordBytes(view, index);
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    TGeoView read(window.get(), 0, 0, 0, 0);
    ASSERT_TRUE(read.ReadRecord(reader)) << "index " << index;
    EXPECT_EQ(stream.Position(), stream.Size()) << "index " << index;
    EXPECT_EQ(read.StyleRead, index >= 88 ? "Counties" : "") << "index " << index;
  }
}

// Every cut of a record, and counts the stream cannot hold, fail without reading past it.
TEST(ScreenObjectRecordTest, DamagedRecordsFailCleanly) {
  auto window = NewWindow();
  TFullFixture f = FullFixture(*window);
  const std::vector<std::uint8_t> whole = RecordBytes(*f.Box, 92);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    bool failed = false;
    auto read = ReadObject(*window, KyOnelineCodePokeObject,
                           std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)),
                           &failed);
    EXPECT_TRUE(failed && !read) << "cut at " << n;
  }
  // A layer count of two thousand million after the first items.
  TBytes huge;
  huge.F32(1).F32(2).I16(1).I32(0).I16(1).I32(40543).F64(1).F64(2).I8(0).F64(0).F64(1).I32(0x7FFFFFFF);
  bool failed = false;
  EXPECT_FALSE(ReadObject(*window, KyOnelineCodeScreenObject, huge.Data(), &failed));
  EXPECT_TRUE(failed);
  // A code nobody registered.
  EXPECT_FALSE(ReadObject(*window, 12345, whole, &failed));
  EXPECT_TRUE(failed);
}

}  // namespace ky::record_test
