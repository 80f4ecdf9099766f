// The fuzz findings of the diagram and geography readers (tests/data/fuzz/<target>/), each
// read as its fuzz target reads it, into a case oneline of the fuzz targets' rich case. Under
// the sanitizers (ctest -L readers) the undefined behaviour a finding once showed fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "contour/ps/ContourTypePS.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/KyStream.h"
#include "oneline/GroupObject.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/io/DisplayAuxFile.h"
#include "options/ApplicationOptions.h"
#include "support/FuzzFindings.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace oneline_fuzz_replay_test {

const std::array<float, 4> kExtent{0, 100, 0, 100};

void Register() {
  RegisterAllOptionClasses();
  RegisterAuxFileServices();
  RegisterCaseBoundSymbolClasses();
  RegisterCaseOnelineRecords();
  RegisterDisplayAuxSubDataHandlers();
  // As the program's start-up: the case contour types (a case oneline has contour options,
  // which its window settings record holds) and the branch pies.
  RegisterPSContourTypes();
  RegisterCasePieClasses();
}

// The rich case of the fuzz targets (fuzz/data/rich_case.aux).
std::unique_ptr<TOPFSystem> RichCase() {
  const std::string text = test::ReadFuzzFinding(KY_TEST_DATA_DIR "/../../fuzz/data/rich_case.aux");
  EXPECT_FALSE(text.empty());
  auto ps = std::make_unique<TOPFSystem>("Rich");
  TKyGenericDataModel* model = ps.get();
  std::string error;
  test::TCountingLog log;
  EXPECT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  return ps;
}

std::unique_ptr<TKyForm> Oneline(TOPFSystem& ps) {
  auto form = std::make_unique<TKyForm>(kExtent, &ps);
  form->ClientWidth = 800;
  form->ClientHeight = 600;
  form->UpdateDrawingArea();
  return form;
}

using TReplay = std::function<void(const std::string& path)>;

// The readers by the fuzz target whose findings they replay.
const std::map<std::string, TReplay>& Replays() {
  static const std::map<std::string, TReplay> replays = {
      {"oneline",
       [](const std::string& path) {
         std::unique_ptr<TOPFSystem> ps = RichCase();
         const std::string bytes = test::ReadFuzzFinding(path);
         TKyMemoryViewStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
         std::string error;
         Oneline(*ps)->OpenFile("input.kyd", &stream, &error);
       }},
      {"axd",
       [](const std::string& path) {
         std::unique_ptr<TOPFSystem> ps = RichCase();
         test::TCountingLog log;
         for (const std::uint8_t createMode : {KyCreateWithoutAsking, KyCreateNever})
           LoadDisplayAuxFile(path, *Oneline(*ps), createMode, &log);
       }},
  };
  return replays;
}

struct TFinding {
  std::string Target;
  std::string Path;
};
void PrintTo(const TFinding& finding, std::ostream* out) { *out << finding.Path; }

std::vector<TFinding> Findings() {
  std::vector<TFinding> findings;
  for (const auto& [target, replay] : Replays())
    for (const std::string& path : test::FuzzFindingFiles(target)) findings.push_back({target, path});
  return findings;
}

class OnelineFuzzReplayTest : public ::testing::TestWithParam<TFinding> {
 protected:
  void SetUp() override { Register(); }
};

TEST_P(OnelineFuzzReplayTest, ReadsWithoutHarm) { Replays().at(GetParam().Target)(GetParam().Path); }

INSTANTIATE_TEST_SUITE_P(Findings, OnelineFuzzReplayTest, ::testing::ValuesIn(Findings()),
                         [](const ::testing::TestParamInfo<TFinding>& row) {
                           return row.param.Target + "_" + test::FuzzFindingTestName(row.param.Path);
                         });

// A group whose members are all bus symbols answers InheritsFromClass for the bus class (the
// format dialogs go by that), yet it is no bus symbol: the symbol searches pass it over.
TEST(OnelineFuzzFindingsTest, AGroupOfBusSymbolsIsNoBusSymbolToTheSearches) {
  Register();
  TOPFSystem ps("Groups");
  std::unique_ptr<TKyForm> form = Oneline(ps);
  auto group = std::make_unique<TMultiplePokeObject>(form.get(), KyObjectModeIdle, 10, 10);
  group->AddMember(new TBusObject(form.get(), KyObjectModeIdle, 1, 10, 10, 0.5, 4, 1, 0, 0), true);
  TScreenObject* held = form->AddObject(std::move(group));
  ASSERT_TRUE(held->InheritsFromClass(TBusGenericObject::StaticClass()));
  const std::vector<TScreenObject*> candidates{held};
  double distance = 0;
  EXPECT_EQ(form->FindBusSymbolNear(1, &candidates, 10, 10, distance), nullptr);
}

// A breaker anchored to its line and then grouped, whose later record moves it: the move
// rebuilds the anchors' lists, and the grouped breaker stays in its line's list, so that the
// line's end lets it go (it once kept a pointer to the freed line). Every object that has an
// anchor, at any depth, is in that anchor's list.
TEST(OnelineFuzzFindingsTest, AGroupedBreakerStaysKnownToItsLineWhenARecordMovesIt) {
  Register();
  std::unique_ptr<TOPFSystem> ps = RichCase();
  std::unique_ptr<TKyForm> form = Oneline(*ps);
  test::TCountingLog log;
  EXPECT_TRUE(LoadDisplayAuxFile(KY_TEST_DATA_DIR "/oneline/grouped-anchored-breaker-moved.axd", *form,
                                 KyCreateWithoutAsking, &log));
  int groupedAndAnchored = 0;
  ForEachObjectAndMember(form->Objects(), [&](TScreenObject* o) {
    TScreenObject* anchor = o->GetAnchorObject();
    if (!anchor) return;
    if (o->GroupOwner) ++groupedAndAnchored;
    const std::vector<TScreenObject*>& followers = anchor->GetAnchoredList();
    EXPECT_NE(std::find(followers.begin(), followers.end(), o), followers.end()) << o->Class().objectName();
  });
  EXPECT_EQ(groupedAndAnchored, 1);
}

// A circuit breaker record whose from-bus number is the one negative number without a
// positive counterpart (the sign marks a breaker at the to-end) refuses the oneline, naming
// the number read.
TEST(OnelineFuzzFindingsTest, ABreakerFromBusNumberThatCannotBeNegatedIsRefused) {
  Register();
  std::unique_ptr<TOPFSystem> ps = RichCase();
  const std::string bytes = test::ReadFuzzFinding(KY_TEST_DATA_DIR "/fuzz/oneline/oneline-breaker-from-bus-intmin.kyd");
  ASSERT_FALSE(bytes.empty());
  TKyMemoryViewStream stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::string error;
  EXPECT_FALSE(Oneline(*ps)->OpenFile("input.kyd", &stream, &error));
  EXPECT_NE(error.find("from-bus number -2147483648 names no bus"), std::string::npos) << error;
}

}  // namespace oneline_fuzz_replay_test
}  // namespace ky
