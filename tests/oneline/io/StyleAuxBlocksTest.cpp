/*
 * Checks that the blocks a style writes can be read back unchanged. Two styles are filled with
 * data, and the class of each names its blocks; the handler found for a block writes it from the
 * filled style, reads it into a fresh one and writes that again. The handlers have to be
 * registered before the first lookup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/CustomAuxFileData.h"
#include "objects/SubDataLineSource.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/io/StyleAuxBlocks.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "objects/ValueMap.h"

namespace ky {
namespace {

// Each block a style type names has a handler, and what it writes reads back the same into a
// fresh style.
TEST(StyleAuxBlocksTest, EveryBlockOfTheStylesRoundTripsThroughItsHandler) {
  RegisterStyleAuxSubDataHandlers();
  TScreenObjectStyle plain("Pies", false);
  plain.ColorMap().AddScalarPoint(0x00FF00, 3.0f, 50.0f);
  plain.ColorMap().FinishPoints();
  TGeoDataViewStyle geo("Geo", nullptr, &TKyObject::StaticClass());
  for (const TGeoValueMapKind kind : {TGeoValueMapKind::TotalArea, TGeoValueMapKind::RotationRate,
                                      TGeoValueMapKind::RotationAngle, TGeoValueMapKind::LineThickness}) {
    // The form a block has after its opening tag: comma-separated pairs, then the closing tag.
    std::vector<std::string> lines = {"1, 2", "10, 4", "</SUBDATA>"};
    TSubDataLineList source(lines);
    geo.ReadValueMapSubData(kind, source, ',', nullptr);
  }

  struct Case {
    // Borrowed from the locals above; fresh is owned and takes the blocks of its class one after
    // another.
    TKyObject* owner;
    std::unique_ptr<TKyObject> fresh;
    std::size_t blocks;
  };
  std::vector<Case> cases;
  // The unique_ptr makes a case move-only, so the cases are pushed singly instead of copied from
  // an initializer list.
  cases.push_back({&plain, std::make_unique<TScreenObjectStyle>("Back", false), 1});
  cases.push_back({&geo, std::make_unique<TGeoDataViewStyle>("Back", nullptr, &TKyObject::StaticClass()), 4});
  for (Case& c : cases) {
    SCOPED_TRACE(c.owner->objectName());
    const std::vector<const TKyObjectClass*> blocks = c.owner->Class().GetSubDataClasses();
    ASSERT_EQ(blocks.size(), c.blocks);
    for (const TKyObjectClass* block : blocks) {
      SCOPED_TRACE(block->objectName());
      const TAuxSubDataHandler* handler = FindAuxSubDataHandler(c.owner->Class(), *block);
      ASSERT_NE(handler, nullptr);
      const std::vector<std::string> written = handler->Write(*c.owner, ',', 2);
      ASSERT_GE(written.size(), 3u);
      EXPECT_EQ(written.front(), "  <SUBDATA " + block->objectName() + ">");
      // Reading starts after the opening tag, so that line is left out.
      const std::vector<std::string> body(written.begin() + 1, written.end());
      TSubDataLineList source(body);
      EXPECT_TRUE(handler->Read(*c.fresh, source, ',', nullptr));
      EXPECT_EQ(handler->Write(*c.fresh, ',', 2), written);
    }
  }
  // The geographic style keeps no percentage colour map of its own in auxiliary files.
  EXPECT_EQ(FindAuxSubDataHandler(TGeoDataViewStyle::StaticClass(), TScreenObjectStyle::ColorMapSubDataClass()),
            nullptr);
}

}  // namespace
}  // namespace ky
