// Bus hubs: names, the list's searches, weights and the injection pattern of each
// weighting kind, the fields, and the hub section of the case file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/BusHub.h"

namespace ky {
namespace bus_hub_test {

using test::AddTestBus;
using test::AddTestGen;
using test::TTestBus;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

constexpr std::uint16_t kHubNum = 1872;
constexpr std::uint16_t kHubName = 1873;
constexpr std::uint16_t kHubWeight = 2094;
constexpr std::uint16_t kHubPTDFType = 2098;

class BusHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n)
      AddTestBus(ps_, n, TTestBus().OfType(n == 4 ? KyBusTypeSlack : KyBusTypeLoad));
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusHub* Hub(int number, const std::vector<int>& buses, std::uint8_t type = KyHubEqual) {
    TBusHub* hub = ps_.BusHubs().FindOrAdd(number, "Hub " + std::to_string(number), false);
    for (int b : buses) hub->AddMember(Bus(b));
    hub->SetPTDFType(type);
    return hub;
  }
  std::vector<double> Pattern(const TBusHub& hub, bool asSink, bool* allZero = nullptr) {
    std::vector<double> injections(4, 0.0);
    const bool zero = hub.AddInjectionPattern(asSink, injections, hub.GetTotalWeight());
    if (allZero) *allZero = zero;
    return injections;
  }

  TOPFSystem ps_{"Hubs"};
};

TEST_F(BusHubTest, NamesAndTheListsSearches) {
  TBusHubList& hubs = ps_.BusHubs();
  EXPECT_EQ(hubs.NextFreeNumber(), 1);
  TBusHub* blank = hubs.FindOrAdd(7, "  ", false);
  EXPECT_EQ(blank->GetName(), "7");
  hubs.FindOrAdd(3, "Northern1", false);
  hubs.FindOrAdd(5, "Northern2", false);
  EXPECT_EQ(hubs.NextFreeNumber(), 8);
  EXPECT_EQ(hubs.IndexOfNumber(0), -1);
  EXPECT_EQ(hubs.IndexOfNumber(-5), -1);
  EXPECT_EQ(hubs.IndexOfNumber(5), 1);
  struct Row {
    const char* name;
    int index;
  };
  // The exact name first; then the first 8 characters (leading blanks off, any case).
  for (const Row& r : {Row{"Northern2", 1}, Row{"  northern2 ", 1}, Row{"NORTHERN", 0},
                       Row{"northern9", 0}, Row{"7", 2}, Row{"Southern", -1}})
    EXPECT_EQ(hubs.IndexOfName(r.name), r.index) << r.name;
  // Every number of a long sorted list, and of the same list unsorted.
  TBusHubList many(&ps_);
  for (int n = 100; n >= 1; --n) many.InsertSorted(std::make_unique<TBusHub>(&ps_, "", 2 * n));
  for (bool sorted : {true, false}) {
    many.SetSorted(sorted);
    for (int n = 1; n <= 100; ++n) {
      EXPECT_EQ(many.IndexOfNumber(2 * n), n - 1);
      EXPECT_EQ(many.IndexOfNumber(2 * n + 1), -1);
    }
  }
  // Deleting keeps hubs that still have buses.
  hubs.FindByNumber(3)->AddMember(Bus(1));
  hubs.DeleteHubs(nullptr);
  ASSERT_EQ(hubs.Count(), 1);
  EXPECT_EQ(hubs.GetHub(0)->GetNumber(), 3);
}

TEST_F(BusHubTest, InjectionPatternOfEachWeightingKind) {
  TGen* a = AddTestGen(ps_, Bus(1), "1", 0.5F);
  TGen* b = AddTestGen(ps_, Bus(2), "1", 0.5F);
  a->SetParFac(0, 1.0F);
  b->SetParFac(0, 3.0F);
  b->SetAGC(false);
  a->SetAGC(true);
  Bus(3)->AddLoad(new TBusLoad("1", 1, Bus(3), 1, 0, 0.5F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  Bus(2)->AddLoad(new TBusLoad("1", 1, Bus(2), 1, 0, -1.5F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  TBusHub* hub = Hub(1, {1, 2, 3, 4});
  hub->SetGenWeights({0, 2, 0, 5});
  hub->SetLoadWeights({1, 0, 1, 0});
  struct Row {
    std::uint8_t type;
    std::vector<double> injections;  // by bus slot; the slack bus (4) never injects
  };
  const Row rows[] = {
      {KyHubAllGens, {0.25, 0.75, 0, 0}},
      {KyHubAGCGens, {1, 0, 0, 0}},
      {KyHubLoad, {0, 0.75, 0.25, 0}},
      {KyHubEqual, {0.25, 0.25, 0.25, 0}},
      {KyHubWeights, {1.0 / 9, 2.0 / 9, 1.0 / 9, 0}},
  };
  for (const Row& r : rows) {
    hub->SetPTDFType(r.type);
    const std::vector<double> source = Pattern(*hub, false);
    const std::vector<double> sink = Pattern(*hub, true);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(source[k], r.injections[k], 1e-6) << int(r.type) << " " << k;
      EXPECT_NEAR(sink[k], -r.injections[k], 1e-6) << int(r.type) << " " << k;
    }
  }
  EXPECT_DOUBLE_EQ(hub->GetWeightTotal(0), 7);
  EXPECT_DOUBLE_EQ(hub->GetWeightTotal(1), 2);
  EXPECT_DOUBLE_EQ(hub->GetWeightTotal(2), 9);
  EXPECT_DOUBLE_EQ(hub->GetWeightTotal(3), 0);
  EXPECT_EQ(hub->SGGetField(kHubWeight, 2, 0, 1), "9.0");
  // A member leaving takes its weights with it.
  hub->RemoveBus(Bus(2));
  EXPECT_EQ(hub->GetGenWeights(), (std::vector<float>{0, 0, 5}));
  EXPECT_EQ(hub->GetLoadWeights(), (std::vector<float>{1, 1, 0}));
  EXPECT_EQ(Bus(2)->GetHub(), nullptr);
  // A bus joining another hub leaves this one with its weights.
  Hub(2, {3});
  EXPECT_EQ(hub->BusCount(), 2);
  EXPECT_EQ(hub->GetGenWeights(), (std::vector<float>{0, 5}));
  EXPECT_EQ(Bus(3)->GetHub(), ps_.BusHubs().FindByNumber(2));
}

TEST_F(BusHubTest, HubsThatInjectNothing) {
  bool allZero = false;
  // Explicit weights without weight vectors.
  Pattern(*Hub(1, {1, 2}, KyHubWeights), false, &allZero);
  EXPECT_TRUE(allZero);
  // Only slack buses.
  const std::vector<double> slack = Pattern(*Hub(2, {4}, KyHubEqual), false, &allZero);
  EXPECT_TRUE(allZero);
  EXPECT_EQ(slack, (std::vector<double>(4, 0.0)));
  EXPECT_TRUE(ps_.BusHubs().FindByNumber(2)->HasSlackBus());
  Pattern(*Hub(3, {3}, KyHubEqual), false, &allZero);
  EXPECT_FALSE(allZero);
}

TEST_F(BusHubTest, FieldsAndWrites) {
  TBusHub* hub = Hub(4, {1});
  struct Row {
    const char* text;
    std::uint8_t type;
  };
  hub->SetPTDFType(KyHubEqual);
  for (const Row& r : {Row{"just AGCable", KyHubAGCGens}, Row{"x", KyHubAGCGens},
                       Row{"", KyHubAGCGens}, Row{"total", KyHubWeights}, Row{"load", KyHubLoad}}) {
    ps_.SetModified(false);
    EXPECT_TRUE(hub->PutData(kHubPTDFType, r.text)) << r.text;
    EXPECT_EQ(hub->GetPTDFType(), r.type) << r.text;
    EXPECT_TRUE(ps_.GetModified());
  }
  EXPECT_EQ(hub->SGGetField(kHubPTDFType, 0, 0, 0), "Load Real Power");
  EXPECT_TRUE(hub->PutData(kHubName, "Hub Four"));
  EXPECT_EQ(hub->SGGetField(kHubName, 0, 0, 0), "Hub Four");
  EXPECT_FALSE(hub->PutData(kHubNum, "9"));
  EXPECT_EQ(Bus(1)->SGGetField(kHubNum, 0, 0, 0), "4");
  EXPECT_EQ(Bus(2)->SGGetField(kHubNum, 0, 0, 0), "");
  // The owner fields of subsystems are not offered; the weight captions are the hub's.
  const TKyObjectClass& cls = TBusHub::StaticClass();
  int highest = 0;
  EXPECT_TRUE(cls.SGGetFieldAvail(304, 0, highest, nullptr).empty());
  EXPECT_TRUE(cls.SGGetFieldAvail(305, 0, highest, nullptr).empty());
  EXPECT_EQ(cls.SGGetFieldAvail(kHubWeight, 1, highest, nullptr), u"Total Load Weight");
  EXPECT_EQ(cls.objectName(), "Bus Hub");
  EXPECT_EQ(cls.GetPrimaryKeyFields(), (std::vector<TKyFieldAddress>{{kHubNum, 0}}));
  EXPECT_EQ(cls.GetSubDataClasses(), (std::vector<const TKyObjectClass*>{&TBus::StaticClass()}));
}

// ---- The hub section ----

std::vector<std::uint8_t> Section(int v, const std::vector<int>& members, bool weights) {
  TRecordBytes b;
  b.I32(1).U8(0).U8(0);
  b.Append(EmptyElementPart(v));
  if (v < 158)
    b.I16(9);
  else
    b.I32(9);
  b.I16(5).Text("Plant");
  b.U8(1 | (weights ? 2 : 0)).U8(KyHubWeights);
  b.I32(static_cast<std::int32_t>(members.size()));
  for (int m : members) b.I32(m);
  if (weights) {
    b.I32(static_cast<std::int32_t>(members.size()));
    for (std::size_t k = 0; k < members.size(); ++k) b.F32(static_cast<float>(k + 1));
  }
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

TEST_F(BusHubTest, SectionMatchesTheHandBuiltBytesAndReadsBack) {
  TBusHub* hub = Hub(9, {1, 3}, KyHubWeights);
  hub->SetName("Plant");
  hub->SetGenWeights({1, 2});
  for (int v : {157, 158, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(ps_.BusHubs().SaveToStream(out, v, &error)) << error;
    EXPECT_EQ(out.Bytes(), Section(v, {1, 3}, true));
    TOPFSystem target("Target");
    for (int n = 1; n <= 3; ++n) AddTestBus(target, n);
    TKyMemoryStream in(out.Bytes());
    ASSERT_TRUE(target.BusHubs().ReadFromStream(in, v, &error)) << error;
    EXPECT_EQ(in.Position(), in.Size());
    ASSERT_EQ(target.BusHubs().Count(), 1);
    const TBusHub* back = target.BusHubs().GetHub(0);
    EXPECT_EQ(back->GetNumber(), 9);
    EXPECT_EQ(back->GetName(), "Plant");
    EXPECT_EQ(back->GetPTDFType(), KyHubWeights);
    EXPECT_EQ(back->GetGenWeights(), (std::vector<float>{1, 2}));
    EXPECT_FALSE(back->HasLoadWeights());
    EXPECT_EQ(target.GetBusByNumber(3)->GetHub(), back);
  }
  // Before version 158 the number is 16 bits: a larger one is refused.
  hub->SetNumber(40000);
  TKyMemoryStream out;
  std::string error;
  EXPECT_FALSE(ps_.BusHubs().SaveToStream(out, 157, &error));
  EXPECT_NE(error.find("hub number"), std::string::npos);
  EXPECT_EQ(out.Size(), 0);
}

TEST_F(BusHubTest, AnUnknownBusTakesItsWeightAndADamagedSectionChangesNothing) {
  TKyMemoryStream in(Section(KyCaseFileVersion, {1, 77, 3}, true));
  std::string error;
  ASSERT_TRUE(ps_.BusHubs().ReadFromStream(in, KyCaseFileVersion, &error)) << error;
  const TBusHub* hub = ps_.BusHubs().GetHub(0);
  ASSERT_EQ(hub->BusCount(), 2);
  EXPECT_EQ(hub->GetGenWeights(), (std::vector<float>{1, 3}));

  const std::vector<std::uint8_t> full = Section(KyCaseFileVersion, {1, 2}, true);
  for (std::size_t size = 0; size < full.size(); ++size) {
    TOPFSystem target("Cut");
    AddTestBus(target, 1);
    TKyMemoryStream cut(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(target.BusHubs().ReadFromStream(cut, KyCaseFileVersion, &error)) << size;
    EXPECT_EQ(target.BusHubs().Count(), 0);
    EXPECT_EQ(target.GetBusByNumber(1)->GetHub(), nullptr);
  }
  // A member count beyond the bytes left is refused before anything is made.
  std::vector<std::uint8_t> damaged = full;
  const std::size_t countAt = 6 + EmptyElementPart(KyCaseFileVersion).size() + 4 + 7 + 2;
  damaged[countAt + 3] = 0x7F;
  TKyMemoryStream bad(damaged);
  EXPECT_FALSE(TOPFSystem("Bad").BusHubs().ReadFromStream(bad, KyCaseFileVersion, &error));
  EXPECT_NE(error.find("member count"), std::string::npos) << error;
}

}  // namespace bus_hub_test
}  // namespace ky
