// The case's geographic data view styles through the native case file, auxiliary files and
// the filter list.
#include "oneline/io/GeoDataViewStyleCaseList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "objects/ValueMap.h"
#include "support/ScriptTestServices.h"

namespace ky {
namespace {

class GeoDataViewStyleCaseList : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterScriptServices();
    RegisterGeoDataViewStyleCaseServices();
    KyGeoDataViewStyles().Clear();
  }
  void TearDown() override { KyGeoDataViewStyles().Clear(); }

  // A bus style with a total-area map and an area style.
  static void FillStyles(TPowerSystem& ps) {
    TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
    TGeoDataViewStyle* buses = styles.Add(std::make_unique<TGeoDataViewStyle>("Load size", &ps, &TBus::StaticClass()));
    buses->Width = 7.5f;
    buses->TotalArea.Map = std::make_unique<TValueMap>(false);
    buses->TotalArea.Map->AddPoint("10", 4.0f);
    buses->TotalArea.UseField = true;
    styles.Add(std::make_unique<TGeoDataViewStyle>("Areas", &ps, &TArea::StaticClass()))->Shape = TGeoShape::Kite;
  }

  static bool WriteCase(TKyMemoryStream& stream, int version) {
    TPowerSystem written("written");
    std::string error;
    const bool ok = WriteBinaryCase(stream, written, version, TNativeCaseForm::Standard, error);
    EXPECT_TRUE(ok) << error;
    stream.SetPosition(0);
    return ok;
  }
};

TEST_F(GeoDataViewStyleCaseList, TheCaseFileKeepsTheStylesFromItsVersion) {
  for (int version : {230, 193, 192}) {
    SCOPED_TRACE(version);
    TPowerSystem source("source");
    FillStyles(source);
    TKyMemoryStream stream;
    ASSERT_TRUE(WriteCase(stream, version));
    // A style of the same name and type already held takes the file's settings in place.
    KyGeoDataViewStyles().Clear();
    TPowerSystem read("read");
    TGeoDataViewStyle* held =
        KyGeoDataViewStyles().Add(std::make_unique<TGeoDataViewStyle>("load SIZE", &read, &TBus::StaticClass()));
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(stream, read, {}, result)) << result.ErrorText;
    const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
    if (version < 193) {  // older files keep no styles
      ASSERT_EQ(styles.Count(), 1);
      EXPECT_EQ(held->Width, 0.0f);
      continue;
    }
    ASSERT_EQ(styles.Count(), 2);
    EXPECT_EQ(styles.GetItem(0), held);
    EXPECT_EQ(held->Width, 7.5f);
    ASSERT_NE(held->TotalArea.Map, nullptr);
    EXPECT_EQ(held->TotalArea.Map->Count(), 1);
    EXPECT_TRUE(held->TotalArea.UseField);
    const TGeoDataViewStyle* areas = styles.GetItem(1);
    EXPECT_EQ(areas->GetName(), "Areas");
    EXPECT_EQ(areas->ObjectClass, &TArea::StaticClass());
    EXPECT_EQ(areas->Shape, TGeoShape::Kite);
    EXPECT_EQ(areas->Model, &read);
  }
}

TEST_F(GeoDataViewStyleCaseList, ACaseWithoutStylesAndACaseCopyLeaveTheListAsItIs) {
  // No styles: the block holds the flag alone, and reading it keeps what the list holds.
  TKyMemoryStream empty;
  ASSERT_TRUE(WriteCase(empty, 230));
  TPowerSystem other("other");
  FillStyles(other);
  TPowerSystem read("read");
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(empty, read, {}, result)) << result.ErrorText;
  EXPECT_EQ(KyGeoDataViewStyles().Count(), 2);

  // Read without taking the settings, the styles wait until the caller takes them.
  TKyMemoryStream full;
  ASSERT_TRUE(WriteCase(full, 230));
  KyGeoDataViewStyles().Clear();
  TPowerSystem copy("copy");
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult pending;
  ASSERT_TRUE(ReadBinaryCase(full, copy, options, pending)) << pending.ErrorText;
  EXPECT_EQ(KyGeoDataViewStyles().Count(), 0);
  ApplyPendingSettings(pending);
  EXPECT_EQ(KyGeoDataViewStyles().Count(), 2);
}

// A damaged block fails the read and leaves the held styles as they were: a count beyond
// the bytes, a record cut short, bytes after the list.
TEST_F(GeoDataViewStyleCaseList, ADamagedBlockFailsTheReadAndLeavesTheStyles) {
  const auto& blocks = NativeCaseBlocks();
  const auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [](const TNativeCaseBlock& b) { return b.Id == native_case_block::GeoDataViewStyles; });
  ASSERT_NE(block, blocks.end());
  TPowerSystem ps("case");
  FillStyles(ps);
  // The block of the two styles, whole.
  TKyMemoryStream whole;
  {
    TOnelineWriter writer(whole);
    writer.Byte(1);
    KyGeoDataViewStyles().WriteToStream(writer, 230);
  }
  KyGeoDataViewStyles().GetItem(0)->Width = 2.0f;
  TKyMemoryStream huge;
  {
    TOnelineWriter writer(huge);
    writer.Byte(1);
    writer.Int16(0);
    writer.Int32(0);
    writer.Byte(4);
    writer.Int32(100000000);
  }
  const std::vector<std::uint8_t> tooMany = huge.Bytes();
  std::vector<std::uint8_t> cut = whole.Bytes();
  cut.resize(cut.size() - 5);
  std::vector<std::uint8_t> longer = whole.Bytes();
  longer.push_back(0);
  for (const std::vector<std::uint8_t>& damaged : {tooMany, cut, longer}) {
    TKyMemoryViewStream view(damaged.data(), damaged.size());
    TNativeCaseReadContext context(view, ps, 230, nullptr);
    EXPECT_FALSE(block->Read(context));
    EXPECT_FALSE(context.ErrorText.empty());
    for (auto& action : context.SuccessActions()) action();
    ASSERT_EQ(KyGeoDataViewStyles().Count(), 2);
    EXPECT_EQ(KyGeoDataViewStyles().GetItem(0)->Width, 2.0f);
  }
}

TEST_F(GeoDataViewStyleCaseList, AuxiliaryRecordsFindOrMakeTheStyleOfTheirTypeAndName) {
  TPowerSystem ps("case");
  TKyGenericDataModel* model = &ps;
  std::string error;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText("DATA (GeoDataViewStyle, [ObjectType, SOSName, SOWidth, SOStyle], AUXDEF)\n{\n"
                              "Bus \"Big buses\" 12 Ellipse\n"
                              "Area \"Big buses\" 3 Kite\n"
                              "}\n",
                              model, error, nullptr, {}, &result))
      << error;
  EXPECT_EQ(result.Created, 2);
  // The name is found trimmed and without regard to case (a later section: one section
  // names each style once).
  ASSERT_TRUE(LoadAuxDataText("DATA (GeoDataViewStyle, [ObjectType, SOSName, SOWidth, SOStyle], AUXDEF)\n{\n"
                              "Bus \" BIG BUSES \" 14 Ellipse\n}\n",
                              model, error, nullptr, {}, &result))
      << error;
  // A type that is none, and a blank name, name no style: the load fails on them.
  TAuxLoadResult refused;
  EXPECT_FALSE(LoadAuxDataText("DATA (GeoDataViewStyle, [ObjectType, SOSName, SOWidth, SOStyle], AUXDEF)\n{\n"
                               "NoSuchType \"Other\" 1 Ellipse\n"
                               "Bus \"  \" 1 Ellipse\n"
                               "}\n",
                               model, error, nullptr, {}, &refused));
  EXPECT_EQ(refused.Refused, 2);
  const TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
  ASSERT_EQ(styles.Count(), 2);
  const TGeoDataViewStyle* buses = styles.FindByNameAndClass("Big buses", &TBus::StaticClass());
  ASSERT_NE(buses, nullptr);
  EXPECT_EQ(buses->Width, 14.0f);  // the later record found the first style
  EXPECT_EQ(buses->Shape, TGeoShape::Ellipse);
  EXPECT_EQ(buses->Model, &ps);
  EXPECT_EQ(styles.FindByNameAndClass("Big buses", &TArea::StaticClass())->Shape, TGeoShape::Kite);
  // Grids list the case's styles.
  const std::optional<std::vector<TKyObject*>> listed = ps.GetObjectList(TGeoDataViewStyle::StaticClass());
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->size(), 2u);
}

TEST_F(GeoDataViewStyleCaseList, ADeletedFilterIsForgottenByTheStyles) {
  TPowerSystem ps("case");
  FillStyles(ps);
  TFilter* filter = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Heavy"));
  TGeoDataViewStyle* buses = KyGeoDataViewStyles().GetItem(0);
  buses->Filter = filter;
  buses->FilterName = "Heavy";
  buses->Visibility = TGeoVisibility::Filter;
  KyFilterList().RemoveFilter(filter);
  EXPECT_EQ(buses->Filter, nullptr);
}

}  // namespace
}  // namespace ky
