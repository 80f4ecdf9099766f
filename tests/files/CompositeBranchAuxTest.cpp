// Three-winding transformers and multi-section lines in auxiliary files: a section of
// transformer records applies the pair data to the windings once, at its end, as single
// writes would; both types come back through a file in each key style and form (the line's
// metered end is not among its file fields).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "files/CustomAuxFileData.h"
#include "network/YBusCompare.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace composite_branch_aux_test {

// Buses 1 (138 kV), 2 (69 kV), 3 (13.8 kV), star bus 4 and the line buses 10, 11, 12, 5;
// the windings 1-4, 2-4, 3-4 and the sections 10-11, 11-12, 12-5, each circuit "1"; every
// bus labelled "L" + number.
void BuildNetwork(TPowerSystem& ps) {
  ps.CreateLabelManager();
  const int numbers[] = {1, 2, 3, 4, 5, 10, 11, 12};
  const float kV[] = {138, 69, 13.8F, 138, 345, 345, 345, 345};
  for (int k = 0; k < 8; ++k) {
    auto* bus = new TBus(&ps, "Bus " + std::to_string(numbers[k]), numbers[k], 1, 1,
                         KyBusTypeLoad, 1.0, 0.0, kV[k], 0, 0);
    ps.InsertBus(bus, true);
    ps.LabelManager()->AddLabel("L" + std::to_string(numbers[k]), ps.GetBusByNumber(numbers[k]), true);
  }
  for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {10, 11}, {11, 12}, {12, 5}}) {
    auto* branch = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
    branch->SetX(0.05);
    ps.InsertBranch(branch);
  }
}

T3WXFormerData PairData() {
  T3WXFormerData d;
  d.R12 = 0.02F;
  d.R23 = 0.03F;
  d.R31 = 0.04F;
  d.X12 = 0.1F;
  d.X23 = 0.12F;
  d.X31 = 0.14F;
  d.VariableTap = 1.05F;
  d.SecondaryTap = 0.975F;
  d.NominalKV1 = 138;
  d.NominalKV2 = 69;
  d.NominalKV3 = 13.8F;
  d.MagnetizingB = 0.03F;
  return d;
}

T3WXFormer* AddTransformer(TPowerSystem& ps) {
  TTRLine* w[3];
  for (int k = 0; k < 3; ++k) w[k] = ps.FindBranch(k + 1, 4, "1");
  T3WXFormer* xf = ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "1", PairData()));
  xf->ApplyToWindings();
  return xf;
}

TMSLine* AddLine(TPowerSystem& ps) {
  auto line = std::make_unique<TMSLine>(&ps, nullptr, "1", "Ridge, \"A\"");
  line->SetFromBus(ps.GetBusByNumber(10));
  line->SetToBus(ps.GetBusByNumber(5));
  line->SetBus(1, ps.GetBusByNumber(11));
  line->SetBus(2, ps.GetBusByNumber(12));
  line->SetForbidMixedStatuses(false);
  TMSLine* added = ps.AddMSLine(std::move(line));
  EXPECT_TRUE(added->LinkSections());
  return added;
}

std::vector<double> WindingValues(TPowerSystem& ps) {
  std::vector<double> values;
  for (int k = 1; k <= 3; ++k) {
    const TTRLine* w = ps.FindBranch(k, 4, "1");
    values.insert(values.end(), {w->GetR(), w->GetX(), w->GetTap(), w->XFData() ? w->XFData()->GetMagnetizingB() : -1.0});
  }
  return values;
}

TEST(CompositeBranchAuxTest, ASectionAppliesThePairDataOnceAtItsEndAsSingleWritesWould) {
  TOPFSystem single("Single");
  BuildNetwork(single);
  T3WXFormer* one = AddTransformer(single);
  for (const auto& [field, location, text] :
       std::vector<std::tuple<std::uint16_t, int, const char*>>{
           {550, 0, "0.05"}, {550, 1, "0.01"}, {551, 2, "0.2"}, {551, 0, "0.09"}})
    ASSERT_TRUE(one->PutData(field, text, location));

  TOPFSystem bulk("Bulk");
  BuildNetwork(bulk);
  T3WXFormer* two = AddTransformer(bulk);
  TYBus* yBus = bulk.BuildYBus();
  const std::string text = R"(DATA (3WXFormer, [BusName_NomVolt:4, BusNum3W:3, LineCircuit, R3W, R3W:1, X3W:2, X3W])
{
"1 2 3", 4, "1", 0.05, 0.01, 0.2, 0.09
}
)";
  std::string error;
  test::TRecordingLog log;
  TKyGenericDataModel* model = &bulk;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  for (const std::string& line : log.lines) ADD_FAILURE() << line;
  EXPECT_EQ(bulk.GetThreeWindingUpdateCounter(), 0);
  EXPECT_EQ(WindingValues(bulk), WindingValues(single));
  EXPECT_EQ(two->Data().R12, one->Data().R12);
  EXPECT_LT(test::YBusDifferenceToRebuild(bulk, *yBus), 1e-12);
}

// The buses (number and name) and the branches (ends, circuit, winding or not) of a case.
std::vector<std::string> Network(TPowerSystem& ps) {
  std::vector<std::string> items;
  for (const TBus* bus : ps.Buses()) items.push_back(std::to_string(bus->GetBusNum()) + " " + bus->GetName());
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    items.push_back(std::to_string(b->GetFromBus()->GetBusNum()) + "-" + std::to_string(b->GetToBus()->GetBusNum()) +
                    " '" + b->GetCircuit() + "'" + (b->GetThreeWindingXF() ? " winding" : ""));
  return items;
}

// A transformer record that is refused leaves the case as it was, whatever its creation made
// or found before the refusal: a star bus that is a terminal bus is refused before anything
// is made (its winding would start and end there), and a record refused for a value that is
// no number takes back only what it made, never a star bus or windings the case had.
TEST(CompositeBranchAuxTest, ARefusedTransformerRecordLeavesEveryBusAndBranchOfTheCase) {
  const std::string finding = test::ReadFileText(KY_TEST_DATA_DIR "/fuzz/aux_data/aux-3wx-star-is-winding-bus.aux");
  ASSERT_NE(finding.find("\"1 2 3\" 3 \"Star\""), std::string::npos);
  const auto withStar = [&finding](const std::string& star, const std::string& last) {
    std::string text = finding;
    text.replace(text.find("\"1 2 3\" 3 "), 10, "\"1 2 3\" " + star + " ");
    text.replace(text.rfind(" x"), 2, " " + last);
    return text;
  };
  struct Row {
    const char* What;
    std::string Text;
    const char* Refusal;
  };
  const Row rows[] = {
      {"the tertiary bus named as the star bus", finding, "Can not create"},
      {"the primary bus named as the star bus, every value a number", withStar("1", "0.1"), "Can not create"},
      {"a bus of the case named as the star bus", withStar("5", "x"), "X3W:2"},
      {"the star bus the windings of the case end at", withStar("4", "x"), "X3W:2"},
      {"a star bus the case does not have", withStar("40", "x"), "X3W:2"},
  };
  const std::filesystem::path folder = test::UniqueTempPath("refused3wx");
  std::filesystem::create_directories(folder);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    TOPFSystem ps("Refused");
    BuildNetwork(ps);
    const std::vector<std::string> before = Network(ps);
    const std::string file = (folder / "refused.aux").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << row.Text;
    std::string error;
    test::TRecordingLog log;
    TKyGenericDataModel* model = &ps;
    EXPECT_FALSE(LoadAuxDataFile(file, model, error, &log));
    EXPECT_NE(error.find(row.Refusal), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(Network(ps), before);
    EXPECT_TRUE(ps.ThreeWindingXFs().empty());
  }
}

// What a case holds of its transformer and line, as text.
std::vector<std::string> Facts(TPowerSystem& ps) {
  std::vector<std::string> facts;
  for (const auto& xf : ps.ThreeWindingXFs()) {
    for (std::uint16_t field : {545, 547, 550, 551, 552, 1679, 1680})
      for (int loc = 0; loc <= (field == 545 || field == 552 ? 3 : field >= 1679 ? 0 : 2); ++loc)
        facts.push_back(std::to_string(field) + ":" + std::to_string(loc) + "=" +
                        xf->SGGetField(field, loc, 0, 5));
    facts.push_back("circuit=" + xf->GetCircuit());
  }
  for (const TMSLine* line = ps.FirstMSLine(); line; line = line->NextMSLine()) {
    for (std::uint16_t field : {1, 174, 175, 315, 1237, 1747})
      facts.push_back(std::to_string(field) + "=" + line->SGGetField(field, field == 1 ? 2 : 0, 0, 0));
    for (int i = 1; i <= line->GetSectionCount(); ++i)
      facts.push_back("section " + std::to_string(i) + (line->GetSection(i) &&
                                                         line->GetSection(i)->GetMSLine() == line
                                                     ? " linked"
                                                     : " not linked"));
  }
  return facts;
}

class CompositeBranchRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override { saved_ = KeyIdentifierChoice.load(); }
  void TearDown() override { KeyIdentifierChoice.store(saved_); }
  int saved_ = 0;
};

TEST_P(CompositeBranchRoundTrip, BothTypesComeBackInEveryKeyStyle) {
  const auto [style, form] = GetParam();
  TOPFSystem source("Source");
  BuildNetwork(source);
  AddTransformer(source);
  AddLine(source);
  KeyIdentifierChoice.store(style);
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  options.DefaultWidth = 24;
  options.DefaultDecimals = 15;
  for (const TKyObjectClass* cls : {static_cast<const TKyObjectClass*>(&TBus::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TTRLine::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&T3WXFormer::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TMSLine::StaticClass())}) {
    const auto objects = source.GetObjectList(*cls);
    ASSERT_TRUE(objects && !objects->empty()) << cls->objectName();
    ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, source, error, options, *objects, nullptr, *cls))
        << error;
  }
  const std::string text = out.str();
  ASSERT_NE(text.find("<SUBDATA Bus>"), std::string::npos) << text;

  // The target holds the network with its labels (a label names a bus only in a case that
  // knows it), but neither the transformer nor the line.
  TOPFSystem target("Target");
  BuildNetwork(target);
  ASSERT_EQ(target.ThreeWindingXFCount(), 0);
  test::TRecordingLog log;
  TKyGenericDataModel* model = &target;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error << "\n" << text;
  for (const std::string& line : log.lines) ADD_FAILURE() << line << "\n" << text;
  ASSERT_EQ(target.ThreeWindingXFCount(), 1) << text;
  ASSERT_EQ(target.MSLineCount(), 1) << text;
  EXPECT_EQ(Facts(target), Facts(source)) << text;
  EXPECT_EQ(WindingValues(target), WindingValues(source)) << text;
}

INSTANTIATE_TEST_SUITE_P(
    KeyStylesAndForms, CompositeBranchRoundTrip,
    ::testing::Combine(::testing::Values(KyKeyIdentifierPrimary, KyKeyIdentifierSecondary,
                                         KyKeyIdentifierLabel),
                       ::testing::Values(AuxFormAuxDef, AuxFormAuxCsv)));

}  // namespace composite_branch_aux_test
}  // namespace ky
