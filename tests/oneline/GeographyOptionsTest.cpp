// The geography display options of a window read and set through the field protocol.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/GeographyOptions.h"

namespace ky::geography_options_test {

using namespace ky::oneline_test;

constexpr std::uint16_t kMapProjection = 1759;
constexpr std::uint16_t kShowLonLat = 1760;

TEST(GeographyOptionsTest, ProjectionNamesSelectByNameAndUnknownNamesChangeNothing) {
  auto window = NewWindow();
  auto options = std::make_unique<TGeographyFormOptions>(window.get());
  EXPECT_EQ(options->SGGetField(kMapProjection, 0, 0, 0), "x,y");
  std::string reason;
  EXPECT_EQ(options->CheckValidity(0, kShowLonLat, 0, reason), 0);
  EXPECT_EQ(reason, "No map projection in use");

  EXPECT_TRUE(options->PutData(kMapProjection, " mercator "));
  EXPECT_EQ(options->MapProjection, 2);
  EXPECT_TRUE(options->PutData(kMapProjection, "Lambert"));
  EXPECT_EQ(options->MapProjection, 2);
  EXPECT_TRUE(options->PutData(kShowLonLat, "no"));
  EXPECT_EQ(options->SGGetField(kShowLonLat, 0, 0, 0), "NO ");
  EXPECT_EQ(options->CheckValidity(0, kShowLonLat, 0, reason), 1);

  // A record read from a file reaches its window and the object goes.
  TGeographyFormOptions::CheckAfterAuxRead(options);
  EXPECT_EQ(options, nullptr);
  EXPECT_EQ(window->MapProjection, 2);
  EXPECT_FALSE(window->ShowLonLat);
}

}  // namespace ky::geography_options_test
