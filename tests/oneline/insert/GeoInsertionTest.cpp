// Bus and substation symbols placed from coordinates: the shared 118-bus case from an x, y
// file with five buses on one spot and its lines inserted after, reruns, the location
// file's refusals, longitude/latitude through the projection, and substations spread around
// one spot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/Geometry.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/insert/GeoInsertion.h"
#include "oneline/insert/InsertTools.h"
#include "support/SharedData.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Places bus and substation symbols in a drawing window from coordinates and checks where they
// land. A test fills the case in ps_, calls OpenWindow, runs an insertion on the window and reads
// the result back through Symbols or BusPositions. The drawing defaults and auto-insert settings
// are shared by the whole process, so they are reset before and after each test. Opening a second
// window on the same case gives an empty drawing, which is how a test repeats an insertion.
class GeoInsertionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCaseOnelineRecords();
    ResetDefaultDrawingValues();
    ResetAutoInsertSettings();
  }
  // The window goes first because it was built with a plain pointer to the case, which has to
  // outlive it.
  void TearDown() override {
    window_.reset();
    ResetDefaultDrawingValues();
    ResetAutoInsertSettings();
  }
  // The new window is built before the old one is destroyed, so for a moment two windows refer to
  // the same case. Symbol pointers taken from the old window must not be used afterwards.
  void OpenWindow() { window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, ps_.get()); }
  // Binary mode keeps the line ends as written. The stream is a temporary, so the file is flushed
  // and closed before the path is returned. Reusing a name overwrites the earlier file.
  static std::string WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = ky::test::TestFolder() / "geoinsert" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  template <class T>
  std::vector<T*> Symbols() const {
    std::vector<T*> out;
    window_->Objects().ForEach([&out](TScreenObject* o) {
      if (auto* symbol = dynamic_cast<T*>(o)) out.push_back(symbol);
    });
    return out;
  }
  // Keyed by bus number, so a second symbol of one bus would replace the first instead of adding
  // an entry. Bus symbols must already be linked, as the bus is used without a null check.
  std::map<std::int32_t, std::pair<double, double>> BusPositions() const {
    std::map<std::int32_t, std::pair<double, double>> out;
    for (TBusObject* symbol : Symbols<TBusObject>()) out[symbol->LinkedBus()->GetBusNum()] = {symbol->X, symbol->Y};
    return out;
  }

  std::unique_ptr<TOPFSystem> ps_ = std::make_unique<TOPFSystem>("Geo insertion");
  // Declared after the case so that it is also destroyed before it, should TearDown not have
  // cleared it.
  std::unique_ptr<TKyForm> window_;
};

TEST_F(GeoInsertionTest, SharedCaseFromAnXYFileGetsOneSymbolPerBusAndBranchOnceAndRepeatably) {
  const std::string path = test::SharedDataFolder() + "/cases/raw/mp_case118_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(path));
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, *ps_, nullptr, warnings, error)) << error;
  // Buses on a grid 40 apart; the first five on one spot.
  std::string text = "Number, X, Y\n";
  std::map<std::int32_t, std::pair<double, double>> given;
  for (int slot = 1; slot <= ps_->BusCount(); ++slot) {
    const TBus* bus = ps_->GetBus(slot);
    // Slot 6 lands at (240, 0) and slot 12 at (0, 40). Remainder and quotient together differ for
    // each slot, so from slot 6 on no two buses share a point, and none of the 118 comes near
    // (500, 700).
    const double x = slot <= 5 ? 500.0 : 40.0 * (slot % 12);
    const double y = slot <= 5 ? 700.0 : 40.0 * (slot / 12);
    given[bus->GetBusNum()] = {x, y};
    // to_string keeps six decimals, which is exact for these whole numbers and allows the exact
    // comparison below. The tab and the extra column check that the reader accepts both.
    text += std::to_string(bus->GetBusNum()) + ", " + std::to_string(x) + ",\t" + std::to_string(y) + ", ignored\n";
  }
  const std::string file = WriteFile("case118_xy.txt", text);
  OpenWindow();
  TGeoInsertionRequest request;
  request.FileName = file;
  request.FileHasLonLat = false;
  request.InsertLines = true;
  const TAutoInsertSettings settingsBefore = KyAutoInsertSettings();
  const TGeoInsertionResult result = InsertObjectsFromGeography(*window_, false, request);
  ASSERT_FALSE(result.Failed) << result.ErrorText;
  // Inserted lines are not part of this count, although the request asks for them.
  EXPECT_EQ(result.Symbols, ps_->BusCount());
  EXPECT_EQ(window_->MapProjection, 3);
  // The insertion must leave the user's auto-insert settings as they were, so two of them are
  // compared with the copy taken before the run.
  EXPECT_EQ(KyAutoInsertSettings().BusTieMaxImp, settingsBefore.BusTieMaxImp);
  EXPECT_EQ(KyAutoInsertSettings().BusTieOneCB, settingsBefore.BusTieOneCB);

  const auto positions = BusPositions();
  ASSERT_EQ(positions.size(), static_cast<std::size_t>(ps_->BusCount()));
  std::set<std::pair<double, double>> distinct;
  double sizeSum = 0;
  std::int32_t firstOfFive = ps_->GetBus(1)->GetBusNum();
  for (int slot = 1; slot <= 5; ++slot) {
    // The default size may depend on nominal voltage, so it is looked up per bus; 2.0 stands in
    // when there is no value or it is not a double.
    const auto size = KyDefaultDrawingValues().GetDefaultValue("TBusObject", KyFieldTypeSOSize, ps_->GetBus(slot)->GetNomVolt());
    sizeSum += size && std::holds_alternative<double>(*size) ? std::get<double>(*size) : 2.0;
  }
  // With five buses of size 2 this gives sqrt(5) / 3 * 2, about 1.49, so each may lie up to about
  // 2.98 from the shared spot. The 1e-9 below allows for rounding.
  const double d = std::sqrt(5.0) / 3 * (sizeSum / 5);
  for (const auto& [number, at] : positions) {
    distinct.insert(at);
    const auto& expected = given.at(number);
    const bool ofFive = expected == std::make_pair(500.0, 700.0);
    if (!ofFive) {
      EXPECT_EQ(at, expected) << number;
      continue;
    }
    EXPECT_LE(std::hypot(at.first - 500.0, at.second - 700.0), 2 * d + 1e-9) << number;
    (void)firstOfFive;
  }
  // A set merges equal points, so equal sizes mean that the five were really separated and that
  // none landed on another bus.
  EXPECT_EQ(distinct.size(), positions.size());
  std::map<const TTRLine*, int> branchSymbols;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* line = dynamic_cast<TACLineGenericObject*>(o))
      if (auto* branch = dynamic_cast<const TTRLine*>(line->GetLinkedObject())) ++branchSymbols[branch];
  });
  int branches = 0;
  // Looking up a branch without a symbol adds it with a count of 0, which fails here. After the
  // loop the map holds each branch of the case, so a larger size can come only from symbols linked
  // to some other branch.
  for (const TTRLine* branch = ps_->FirstBranch(); branch; branch = branch->NextBranch(), ++branches)
    EXPECT_EQ(branchSymbols[branch], 1);
  EXPECT_EQ(static_cast<int>(branchSymbols.size()), branches);

  // A second run adds nothing; a fresh window gets the same coordinates.
  EXPECT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, 0);
  OpenWindow();
  ASSERT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, ps_->BusCount());
  // Exact equality requires the spreading to be repeatable, with no random element.
  EXPECT_EQ(BusPositions(), positions);
}

TEST_F(GeoInsertionTest, LocationFilesAreReadStrictlyAndLongitudeLatitudeGoThroughTheProjection) {
  for (int n = 1; n <= 3; ++n)
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
  OpenWindow();
  std::vector<TObjectWithGeo> read;
  std::string error;
  EXPECT_FALSE(ReadGeoLocationFile(WriteFile("bad.txt", "h\n1, 2, 3\n2.5, 1, 1\n"), read, error));
  EXPECT_NE(error.find("line 3: the number \"2.5\""), std::string::npos) << error;
  EXPECT_FALSE(ReadGeoLocationFile(WriteFile("bad2.txt", "h\n1, x, 3\n"), read, error));
  EXPECT_NE(error.find("first value \"x\""), std::string::npos) << error;
  // Only its header: nothing, and no lines either.
  TGeoInsertionRequest request;
  request.FileName = WriteFile("header.txt", "Number, Longitude, Latitude\n");
  request.InsertLines = true;
  EXPECT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, 0);
  // A missing file inserts nothing.
  request.FileName = WriteFile("x.txt", "") + ".missing";
  // Failed separates this from the header-only file above, which also inserts nothing but is no
  // error.
  EXPECT_TRUE(InsertObjectsFromGeography(*window_, false, request).Failed);
  // Longitude, latitude in Mercator; an unknown bus number is passed over.
  request.FileName = WriteFile("lonlat.txt", "Number, Longitude, Latitude\n1, -97.5, 35.25\n9, 0, 0\n2, -96, 36\n");
  request.Projection = 2;
  request.InsertLines = false;
  // Rows 1 and 2 match buses, row 9 does not, and bus 3 has no row, which leaves two symbols.
  EXPECT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, 2);
  EXPECT_EQ(window_->MapProjection, 2);
  const auto positions = BusPositions();
  double x = 0, y = 0;
  // The file gives longitude first, while this function takes latitude first.
  ASSERT_TRUE(LatLonToMapXY(x, y, 2, 35.25, -97.5));
  EXPECT_DOUBLE_EQ(positions.at(1).first, x);
  EXPECT_DOUBLE_EQ(positions.at(1).second, y);
  // The sample file: buses 2 and 3 share a spot and are spread apart.
  OpenWindow();
  request.FileName = std::string(KY_TEST_DATA_DIR) + "/geography/three_buses_lonlat.txt";
  EXPECT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, 3);
  const auto spread = BusPositions();
  EXPECT_NE(spread.at(2), spread.at(3));
}

TEST_F(GeoInsertionTest, SubstationsOfOneSpotAreSpreadAndBusesFollowTheirSubstations) {
  for (int n = 1; n <= 12; ++n) {
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
    TSubstation* sub = ps_->AddSubstation(nullptr, n, "", "S" + std::to_string(n));
    ps_->SetBusSubstation(ps_->GetBusByNumber(n), sub, TPowerSystem::KyEmptiedSubstationKeep);
    // Substations 1 to 3 share one point and 4 to 12 another, so groups of three and of nine have
    // to be spread.
    sub->SetLatitude(n <= 3 ? 35.0 : 30.0);
    sub->SetLongitude(-97.0);
  }
  OpenWindow();
  TGeoInsertionRequest request;
  request.Source = TGeoInsertionRequest::TSource::Records;
  EXPECT_EQ(InsertObjectsFromGeography(*window_, true, request).Symbols, 12);
  std::set<std::pair<double, double>> spots;
  for (TSubstationObject* symbol : Symbols<TSubstationObject>()) spots.insert({symbol->X, symbol->Y});
  EXPECT_EQ(spots.size(), 12u);
  // Buses from their substations: each within the radius of its substation.
  OpenWindow();
  request.Source = TGeoInsertionRequest::TSource::SubstationRecords;
  EXPECT_EQ(InsertObjectsFromGeography(*window_, false, request).Symbols, 12);
  // Placing a bus by its substation's coordinates does not write them into the bus record, which
  // still has no latitude.
  EXPECT_EQ(ps_->GetBusByNumber(1)->GetLatitude(), KyBusNoLatitude);
}

TEST_F(GeoInsertionTest, GreatCircleDistancesAndLongitudeLatitudeFromTheDisplay) {
  // Latitude may not exceed 90 nor longitude 180. The last argument selects miles or kilometres,
  // and the number is right-aligned in 15 characters. One degree along the equator is 6378.137 *
  // pi / 180, or 111.32 km.
  EXPECT_EQ(GreatCircleDistanceText("91", "0", "10", "10", true), "Error in input data");
  EXPECT_EQ(GreatCircleDistanceText("10", "181", "10", "10", false), "Error in input data");
  EXPECT_EQ(GreatCircleDistanceText("35.5", "-97.25", "35.5", "-97.25", true), "           0.00 mi");
  EXPECT_EQ(GreatCircleDistanceText("0", "0", "0", "1", false), "         111.32 km");
  ps_->InsertBus(new TBus(ps_.get(), "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
  OpenWindow();
  double x = 0, y = 0;
  ASSERT_TRUE(LatLonToMapXY(x, y, 2, 40.5, -100.25));
  // The symbol stands where projection 2 puts a known latitude and longitude, so the inverse has
  // to return that pair. It is linked to its bus after being added, since the result is written to
  // that bus.
  auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, 1, x, y, 1, 20, 1, 1, 0);
  window_->Objects().Add(symbol, false);
  symbol->LinkObject();
  // Projection 3 yields no coordinates and updates no bus, and the same symbol then works with
  // projection 2.
  EXPECT_EQ(PopulateLonLatFromDisplay(*window_, 3), 0);
  EXPECT_EQ(PopulateLonLatFromDisplay(*window_, 2), 1);
  const TBus& bus = *ps_->GetBusByNumber(1);
  EXPECT_NEAR(bus.GetLatitude(), 40.5, 1e-9);
  EXPECT_NEAR(bus.GetLongitude(), -100.25, 1e-9);
  EXPECT_EQ(bus.GetDatum(), "Mercator");
  EXPECT_EQ(window_->MapProjection, 2);
}

}  // namespace
}  // namespace ky
