// The case's transient-stability plots over the four-machine case with its dynamics and the
// bus 8 fault of the reference runs: the series fill from a real run's store, the axis object,
// symbol thinning, default names, what a series accepts, and the round trips through the
// case file's block and auxiliary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/KyStream.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/buses/Gen.h"
#include "stability/plots/TSPlotChoosers.h"
#include "stability/plots/TSPlots.h"
#include "objects/FieldTypeTable.h"
#include "plots/PlotModel.h"
#include "foundation/StringClass.h"
#include <tuple>
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSSolution.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "stability/run/TSStudy.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
constexpr std::uint16_t kDelta = 2184;  // TSGenDelta
constexpr std::uint16_t kSpeed = 2185;  // TSGenW
constexpr std::uint16_t kBusV = 2229;   // TSBusVPU

std::string Header(std::uint16_t field) { return WideToUTF8(FieldTypeCaption(field)); }

class TSPlotsTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    RegisterTSPlots();
    const std::string data = KY_SHARED_DATA_DIR;
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(data + "/cases/raw/kundur_v32_andes.raw", nullptr, 0, Ps, &log_, warnings, error))
        << error;
    TDYRReadResult result;
    ReadDYRCaseFile(data + "/cases/dyr/kundur_full_andes.dyr", false, Ps, KyDYRVersion, result);
    ASSERT_FALSE(result.Aborted) << result.ErrorText;
    list_ = TSPlotList(Ps.TSSolution());
    ASSERT_NE(list_, nullptr);
  }
  // The reference fault, run for 1.5 s with a step of 5 ms; generators 1 to 3 store their
  // angle and speed, every bus its voltage.
  void Run() {
    TTSSolution& solution = Ps.TSSolution();
    solution.Options().EndTime = SecondsToMinuteMicros(1.5);
    solution.Options().TimeStep = 5000;
    ASSERT_NE(solution.Events().FindOrAddByText(Ps, "1.0", "Bus 8", "FAULT 3PB IMPEDANCE 0 0.0001"), nullptr);
    ASSERT_NE(solution.Events().FindOrAddByText(Ps, "1.1", "Bus 8", "CLEARFAULT"), nullptr);
    for (TGen* gen : Ps.Gens())
      if (gen->GetBus()->GetBusNum() != 4)
        for (std::uint16_t field : {KyFieldTypeTSSaveGenDelta, std::uint16_t{2232}}) gen->SetResultSavingFlag(field, true);
    for (TBus* bus : Ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
    std::string error;
    ASSERT_TRUE(RunTransientStabilityStudy(solution, -1, {}, error)) << error;
    ASSERT_NE(solution.Results(), nullptr);
  }
  TGen* Gen(int bus) { return Ps.GetGenByBusAndID(bus, "1"); }
  // The store's column of the element's field.
  std::vector<double> Column(const TKyObject* element, std::uint16_t field) {
    const TTSResults& store = *Ps.TSSolution().Results();
    for (int c = 1; c <= store.ColumnCount(); ++c)
      if (store.ColumnElement(c) == element && store.ColumnField(c) == field) return store.ColumnValues(c);
    return {};
  }
  static std::vector<double> Ys(const std::vector<TKyPlotDataPoint>& points) {
    std::vector<double> y;
    for (const auto& p : points) y.push_back(p.Y);
    return y;
  }

  TOPFSystem Ps{"Kundur"};
  TKyTSPlotList* list_ = nullptr;
};

TEST_F(TSPlotsTest, SeriesFillFromTheStoreOfARealRun) {
  Run();
  const TTSResults& store = *Ps.TSSolution().Results();
  TKyPlotSeries* stored = list_->GetSeries("Angles", "1", 0, kDelta, Gen(1), "1");
  TKyPlotSeries* notStored = list_->GetSeries("Angles", "1", 0, kDelta, Gen(4), "1");
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(notStored, nullptr);
  const TTSPlotFamily& family = KyTSPlotFamily();
  const std::vector<TKyPlotDataPoint> points = family.SeriesPoints(*stored, false);
  ASSERT_EQ(static_cast<int>(points.size()), store.TimePointCount());
  EXPECT_EQ(Ys(points), Column(Gen(1), kDelta));
  EXPECT_EQ(points[5].X, store.TimePoint(6)->TimeSeconds());
  // The unit that stores nothing draws nothing; the caption names the field and the unit.
  EXPECT_TRUE(family.SeriesPoints(*notStored, false).empty());
  EXPECT_EQ(stored->GetCaption("_"), "Gen Delta_" + Gen(1)->GetIdentifierText());

  // A line with a symbol every 5 and phase 2: the symbols at points 2, 7, 12 ..., the line at all.
  stored->Style = 1;
  stored->SymbolEvery = 5;
  stored->SymbolOffset = 2;
  const std::vector<TKyPlotDataPoint> symbols = family.SeriesPoints(*stored, true);
  ASSERT_GE(symbols.size(), 3U);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(symbols[k].X, store.TimePoint(2 + 5 * static_cast<int>(k))->TimeSeconds());
  EXPECT_EQ(family.SeriesPoints(*stored, false).size(), points.size());

  // Over the voltage of bus 8 instead of time; clearing the axis object returns to time.
  TKySubPlot* sub = stored->AxisGroup()->SubPlot();
  sub->HorizontalObject = Ps.GetBusByNumber(8);
  sub->HorizontalField = kBusV;
  EXPECT_EQ(family.HorizontalFieldCaption(*sub), "Bus V pu");
  const std::vector<TKyPlotDataPoint> overVoltage = family.SeriesPoints(*stored, false);
  const std::vector<double> voltage = Column(Ps.GetBusByNumber(8), kBusV);
  ASSERT_EQ(overVoltage.size(), voltage.size());
  for (std::size_t i = 0; i < voltage.size(); ++i) EXPECT_EQ(overVoltage[i].X, voltage[i]);
  sub->ClearHorizontalField();
  EXPECT_EQ(family.SeriesPoints(*stored, false)[5].X, store.TimePoint(6)->TimeSeconds());
  EXPECT_EQ(family.HorizontalFieldCaption(*sub), "Time In Seconds");
}

TEST_F(TSPlotsTest, APlottedFieldIsStoredWithoutTheElementsFlag) {
  // Unit 4 saves nothing; plotting its speed stores it for the run, its selection stays.
  TKyPlotSeries* series = list_->GetSeries("Speeds", "1", 0, kSpeed, Gen(4), "1");
  ASSERT_NE(series, nullptr);
  Run();
  EXPECT_EQ(Gen(4)->TSResultInput(), nullptr);
  EXPECT_FALSE(Column(Gen(4), kSpeed).empty());
  EXPECT_TRUE(Column(Gen(4), kDelta).empty());
  EXPECT_EQ(KyTSPlotFamily().SeriesPoints(*series, false).size(), Column(Gen(4), kSpeed).size());
}

TEST_F(TSPlotsTest, AfterTheStoreGoesSeriesDrawFromTheNewOneOrNothing) {
  Run();
  TKyPlotSeries* series = list_->GetSeries("Speeds", "1", 0, kSpeed, Gen(2), "1");
  ASSERT_NE(series, nullptr);
  const TTSPlotFamily& family = KyTSPlotFamily();
  const fs::path file = ky::test::TestFolder() / "ts_plots_run.kyz";
  std::string error;
  ASSERT_TRUE(Ps.TSSolution().Results()->SaveToFile(file.string(), error)) << error;
  const std::vector<double> before = Ys(family.SeriesPoints(*series, false));
  ASSERT_FALSE(before.empty());
  // Cleared, freed, or replaced by a results file: the series reads the store there is now.
  Ps.TSSolution().Results()->Clear();
  EXPECT_TRUE(family.SeriesPoints(*series, false).empty());
  Ps.TSSolution().ReleaseResults();
  EXPECT_TRUE(family.SeriesPoints(*series, false).empty());
  ASSERT_NE(TTSResults::LoadFromFile(file.string(), &Ps, &Ps.TSSolution(), error), nullptr) << error;
  Ps.TSSolution().SetResults(TTSResults::LoadFromFile(file.string(), &Ps, &Ps.TSSolution(), error));
  EXPECT_EQ(Ys(family.SeriesPoints(*series, false)), before);
}

TEST_F(TSPlotsTest, DefaultNamesAndTheFieldsASeriesTakes) {
  TKyObject* gen1 = Gen(1);
  TKyObject* gen2 = Gen(2);
  TKyObject* bus = Ps.GetBusByNumber(8);
  struct Row {
    std::vector<TKyObject*> objects;
    std::vector<std::uint16_t> fields;
    std::string name;
  };
  const Row rows[] = {{{gen1, gen2}, {kDelta, kSpeed}, "Gen_Gen Delta,Gen W"},
                      {{gen1}, {kDelta}, "Gen_Gen Delta"},
                      {{bus}, {kBusV, 2230, 2231}, "Bus"},
                      {{}, {}, "Initial Plot"}};
  for (const Row& r : rows) EXPECT_EQ(TSDefaultPlotName(r.objects, r.fields), r.name);
  const TTSPlotFamily& family = KyTSPlotFamily();
  EXPECT_TRUE(family.AcceptsSeries(gen1, kDelta, 0));
  EXPECT_TRUE(family.AcceptsSeries(gen1, 2251, 3));  // a machine state of the generator
  EXPECT_FALSE(family.AcceptsSeries(gen1, kBusV, 0));
  EXPECT_FALSE(family.AcceptsSeries(&Ps.TSSolution(), kDelta, 0));
  EXPECT_FALSE(family.AcceptsSeries(nullptr, kDelta, 0));
  // A second plot of the same name gets " 2".
  list_->AddPlot(TSDefaultPlotName({gen1}, {kDelta}));
  EXPECT_EQ(list_->UniqueName(TSDefaultPlotName({gen1}, {kDelta})), "Gen_Gen Delta 2");
  // BPA groups and the search of series.
  TKyPlotSeries* grouped = AddBPAGroupSeries(*list_, 3, gen2, 0, kSpeed);
  ASSERT_NE(grouped, nullptr);
  EXPECT_EQ(grouped->GetPlot()->Name, "BPA Group 3");
  EXPECT_EQ(grouped->AxisGroup()->Number, 3);
  EXPECT_EQ(AddBPAGroupSeries(*list_, 3, gen2, 0, kSpeed), grouped);
  EXPECT_EQ(AddBPAGroupSeries(*list_, 3, gen2, 0, kBusV), nullptr);
  int index = 7;
  EXPECT_EQ(FindTSPlotSeries(*list_, nullptr, gen2, index, 0, kSpeed), grouped);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindTSPlotSeries(*list_, nullptr, gen1, index, 0, kSpeed), nullptr);
  EXPECT_EQ(index, -1);
  // The object types of files and grids.
  EXPECT_EQ(grouped->GetPlot()->objectName(), "TSPlot");
  EXPECT_EQ(grouped->GetSubPlot()->objectName(), "TSSubPlot");
  EXPECT_EQ(grouped->AxisGroup()->objectName(), "TSPlotVertAxisGroup");
  EXPECT_EQ(grouped->objectName(), "TSPlotSeries");
}

// The definitions as the file writes them: one line per series with its place and look.
std::string Describe(const TKyTSPlotList& list) {
  std::ostringstream out;
  std::vector<TKyPlotSeries*> series;
  list.CollectAllSeries(series);
  for (const TKyPlotSeries* s : series)
    out << s->AxisGroup()->SubPlot()->Plot()->Name << '|' << s->AxisGroup()->SubPlot()->Number << '|' << s->AxisGroup()->Number << '|'
        << (s->Object ? s->Object->GetIdentifierText() : "") << '|' << s->FieldType << '|' << int{s->Style} << '|'
        << s->Color << '|' << s->SymbolEvery << '\n';
  for (const auto& plot : list.Plots())
    for (const auto& sub : plot->SubPlots())
      out << plot->Name << " axis " << (sub->HorizontalObject ? sub->HorizontalObject->GetIdentifierText() : "")
          << ' ' << sub->HorizontalField << '\n';
  return out.str();
}

TEST_F(TSPlotsTest, DefinitionsRoundTripThroughTheCaseBlockAndAuxiliaryFiles) {
  list_->GetSeries("Angles", "1", 0, kDelta, Gen(1), "1");
  TKyPlotSeries* s = list_->GetSeries("Angles", "1", 0, kDelta, Gen(3), "2");
  s->SymbolEvery = 4;
  s->Style = 0;
  list_->GetSeries("Angles", "2", 0, kBusV, Ps.GetBusByNumber(7), "1");
  TKySubPlot* sub = list_->FindSubPlot("Angles", "2");
  sub->HorizontalObject = Ps.GetBusByNumber(8);
  sub->HorizontalField = kBusV;
  const std::string expected = Describe(*list_);

  // The case file's section carries the block and reads it back.
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(Ps.TSSolution().WriteTSOptions(stream, 230, error)) << error;
  stream.SetPosition(0);
  ASSERT_TRUE(Ps.TSSolution().ReadTSOptions(stream, 230, error)) << error;
  list_ = TSPlotList(Ps.TSSolution());
  EXPECT_EQ(Describe(*list_), expected);

  // Auxiliary files: written, the list emptied, read back.
  const fs::path file = ky::test::TestFolder() / "ts_plots.aux";
  {
    std::ofstream out(file);
    ASSERT_TRUE(WriteTSPlotDefinitionsAux(out, Ps, error)) << error;
  }
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* type : {"TSPlot", "TSSubPlot", "TSPlotVertAxisGroup", "TSPlotSeries"})
    EXPECT_NE(text.find(std::string("DATA (") + type + ","), std::string::npos) << type << "\n" << text;
  EXPECT_EQ(text.rfind("//----", 0), 0U);
  std::vector<TKyPlotRelatedObject*> plots;
  for (const auto& plot : list_->Plots()) plots.push_back(plot.get());
  list_->DeletePlotObjects(plots);
  ASSERT_EQ(list_->Count(), 0);
  // The open plot windows are built again once, at the end of the file's four sections.
  struct TRebuilds final : IKyPlotDisplays {
    void ClosePlotDisplays(TKyPlot*) override {}
    void RebuildPlotDisplays(TKyPlot* plot) override { rebuilt.push_back(plot); }
    void RefreshSubPlotCharts(TKySubPlot*) override {}
    std::vector<TKyPlot*> rebuilt;
  } windows;
  list_->SetDisplays(&windows);
  TKyGenericDataModel* model = &Ps;
  ASSERT_TRUE(LoadAuxFile(file.string(), model, KyAuxFileKindAux, nullptr, error)) << error << "\n" << text;
  list_->SetDisplays(nullptr);
  EXPECT_EQ(windows.rebuilt, std::vector<TKyPlot*>{nullptr});
  EXPECT_EQ(Describe(*list_), expected) << text;

  // A file of a version before the plot block carries no plots; one of the first version with
  // it does.
  for (const int version : {218, 219}) {
    TKyMemoryStream older;
    ASSERT_TRUE(Ps.TSSolution().WriteTSOptions(older, version, error)) << error;
    older.SetPosition(0);
    ASSERT_TRUE(Ps.TSSolution().ReadTSOptions(older, version, error)) << version << ": " << error;
    const TKyTSPlotList* back = TSPlotList(Ps.TSSolution());
    EXPECT_EQ(back ? back->Count() : 0, version < 219 ? 0 : 1) << version;
    if (version < 219) {
      // The plots come back for the next row from the file of the present version.
      stream.SetPosition(0);
      ASSERT_TRUE(Ps.TSSolution().ReadTSOptions(stream, 230, error)) << error;
    }
  }
}

TEST_F(TSPlotsTest, ADeletedElementLeavesNoSeries) {
  TGen* gen = Gen(2);
  list_->GetSeries("Angles", "1", 0, kDelta, gen, "1");
  list_->GetSeries("Angles", "1", 0, kDelta, Gen(1), "1");
  TKySubPlot* sub = list_->FindSubPlot("Angles", "1");
  sub->HorizontalObject = gen;
  sub->HorizontalField = kDelta;
  Ps.TSSolution().ElementDeleted(gen);
  std::vector<TKyPlotSeries*> series;
  list_->CollectAllSeries(series);
  ASSERT_EQ(series.size(), 1U);
  EXPECT_EQ(series[0]->Object, Gen(1));
  EXPECT_EQ(sub->HorizontalObject, nullptr);
}

// The designer's horizontal-axis commands: the object chooser over the five element kinds
// with the axis object preselected, the variable chooser over the sorted headers of the
// result fields the kind saves (no state fields), and a variable asked for before an object.
TEST_F(TSPlotsTest, TheAxisChoosersSetTheAxisObjectThenItsVariable) {
  list_->GetSeries("Angles", "1", 0, kDelta, Gen(1), "1");
  TKySubPlot* sub = list_->FindSubPlot("Angles", "1");
  ASSERT_NE(sub, nullptr);
  const TTSPlotFamily& family = KyTSPlotFamily();
  test::TQueuedAnswerSinkScope boxes;

  // Without a front end nobody is asked and nothing changes.
  EXPECT_FALSE(family.ChooseAxisObject(*sub));
  EXPECT_EQ(sub->HorizontalObject, nullptr);
  // A variable before an object: the user is told what is missing.
  EXPECT_FALSE(family.ChooseAxisVariable(*sub));
  ASSERT_EQ(boxes.sink.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(boxes.sink.boxes[0].Text).rfind("You must first specify ", 0), 0U);
  EXPECT_EQ(boxes.sink.boxes[0].DialogType, KyDlgInformation);

  std::vector<const TKyObjectClass*> chooserClasses;
  TKyObject* preselected = Gen(2);
  SetTSChooseObjectHook([&](TPowerSystem&, const std::vector<const TKyObjectClass*>& classes, TKyObject*& object) {
    chooserClasses = classes;
    preselected = object;
    object = Ps.GetBusByNumber(8);
    return true;
  });
  std::vector<std::string> offered;
  std::string pick = Header(kBusV);
  SetTSChooseAxisVariableHook([&](const std::vector<std::string>& choices) {
    offered = choices;
    const auto at = std::find(choices.begin(), choices.end(), pick);
    return at == choices.end() ? -1 : static_cast<int>(at - choices.begin());
  });
  sub->HorizontalField = kDelta;
  sub->HorizontalLocation = 3;
  EXPECT_TRUE(family.ChooseAxisObject(*sub));
  EXPECT_EQ(preselected, nullptr);
  EXPECT_EQ(chooserClasses, (std::vector<const TKyObjectClass*>{&TGen::StaticClass(), &TBus::StaticClass(),
                                                                &TBusLoad::StaticClass(), &TTRLine::StaticClass(),
                                                                &TDCLine::StaticClass()}));
  EXPECT_EQ(sub->HorizontalObject, Ps.GetBusByNumber(8));
  EXPECT_EQ(sub->HorizontalField, kDelta);  // the field and location stay until chosen
  EXPECT_EQ(sub->HorizontalLocation, 3);

  EXPECT_TRUE(family.ChooseAxisVariable(*sub));
  EXPECT_EQ(sub->HorizontalField, kBusV);
  EXPECT_EQ(sub->HorizontalLocation, 0);
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
  EXPECT_EQ(offered.size(), Ps.GetBusByNumber(8)->GetTSResultInputClass()->ResultFieldsOfKind().size());

  // A generator's fields: its angle, not its machine states; no choice leaves the axis.
  sub->HorizontalObject = Gen(1);
  pick = "none of them";
  EXPECT_FALSE(family.ChooseAxisVariable(*sub));
  EXPECT_EQ(sub->HorizontalField, kBusV);
  EXPECT_NE(std::find(offered.begin(), offered.end(), Header(kDelta)), offered.end());
  EXPECT_EQ(std::find(offered.begin(), offered.end(), Header(2251)), offered.end());
  SetTSChooseObjectHook({});
  SetTSChooseAxisVariableHook({});
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

// The designer page's choosers: every type's fields by caption with its default among them,
// a caption found again whatever its case and blanks, the buttons a choice enables, and
// the additions of each mode.
TEST_F(TSPlotsTest, TheChoosersOfferEachTypesResultFieldsAndAddByMode) {
  for (const TKyObjectClass* cls : TSPlotDeviceTypes()) {
    std::uint16_t primary = 0;
    const std::vector<TTSPlotChooserField> fields = TSPlotChooserFields(*cls, primary);
    ASSERT_FALSE(fields.empty()) << WideToUTF8(cls->objectNamePretty());
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(),
                               [](const auto& a, const auto& b) { return a.Caption < b.Caption; }));
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [primary](const auto& f) { return f.Field == primary; }));
    for (const TTSPlotChooserField& f : fields) {
      // A caption two fields share finds the first; the found one carries the same caption.
      const std::uint16_t found = TSFieldFromCaption("  " + AsciiUpperText(f.Caption) + " ");
      EXPECT_EQ(WideToUTF8(FieldTypeCaption(found)), f.Caption);
    }
  }
  EXPECT_EQ(TSFieldFromCaption("no field is called so"), 0);
  EXPECT_EQ(TSFieldFromCaption("   "), 0);

  struct Row {
    int Objects, Fields;
    bool Single, Grouped;
    TTSAddToPlotButtons Want;
  };
  const Row rows[] = {{0, 3, true, true, {false, false, false}},  // fields count only with objects
                      {1, 1, true, true, {true, false, false}},
                      {2, 1, true, true, {true, false, true}},
                      {1, 2, true, true, {true, true, false}},
                      {2, 2, false, true, {false, true, true}},
                      {2, 2, true, false, {true, false, false}}};
  for (const Row& r : rows) {
    const TTSAddToPlotButtons got = TSAddToPlotButtons(r.Objects, r.Fields, r.Single, r.Grouped);
    EXPECT_EQ(std::tuple(got.Add, got.GroupFields, got.GroupObjects),
              std::tuple(r.Want.Add, r.Want.GroupFields, r.Want.GroupObjects))
        << r.Objects << " " << r.Fields;
  }

  std::vector<TKyObject*> gens = {Gen(1), Gen(2)};
  // Grouped by object: one axis group per generator; a field buses only offer is left out.
  TKyVertAxisGroup* group = TSAddToPlot(*list_, nullptr, gens, {kDelta, kBusV}, 2);
  ASSERT_NE(group, nullptr);
  TKyPlot* plot = group->SubPlot()->Plot();
  ASSERT_EQ(plot->SubPlots()[0]->AxisGroups().size(), 2U);
  for (const auto& g : plot->SubPlots()[0]->AxisGroups()) EXPECT_EQ(g->SeriesCount(), 1);
  // Plain into the current axis group: the speed joins, the angle already there does not.
  EXPECT_EQ(TSAddToPlot(*list_, group, {Gen(1)}, {kDelta, kSpeed}, 0), group);
  EXPECT_EQ(group->SeriesCount(), 2);
  EXPECT_EQ(TSAddToPlot(*list_, group, {Gen(1)}, {kDelta}, 0), nullptr);
  // Grouped by field without a current object: a new plot, one axis group per field.
  TKyVertAxisGroup* byField = TSAddToPlot(*list_, nullptr, gens, {kDelta, kSpeed}, 1);
  ASSERT_NE(byField, nullptr);
  EXPECT_NE(byField->SubPlot()->Plot(), plot);
  EXPECT_EQ(byField->SubPlot()->AxisGroups().size(), 2U);
  EXPECT_EQ(byField->SeriesCount(), 2);
  EXPECT_EQ(TSAddToPlot(*list_, nullptr, {}, {kDelta}, 0), nullptr);
}

}  // namespace
}  // namespace ky
