// Geographic data views (option sets, building a view of the 14-bus case, the metrics and
// maps of style attributes, the style dialog's rules and the styles' auxiliary file),
// selection by criteria, the unused bus numbers, object palettes and unlinked display
// objects.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "support/TestLogSinks.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/geography/DBaseTable.h"
#include "objects/ExportFormats.h"
#include "files/ExportFormatsAux.h"
#include "files/CustomAuxFileData.h"
#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "objects/ValueMap.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineRecord.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/CriteriaElementHooks.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/geography/GeoDataViewBuild.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/geography/GeoDataViewStyleEditing.h"
#include "oneline/geography/ObjectPalette.h"
#include "oneline/geography/SelectionByCriteria.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/geography/Borders.h"
#include "oneline/geography/KmlExport.h"
#include "oneline/geography/ShapeFile.h"
#include "oneline/geography/ShapeGrid.h"
#include "oneline/geography/ShapeTransfer.h"
#include "oneline/GroupObject.h"
#include "oneline/Shapes.h"
#include "oneline/geography/ShapefileExport.h"
#include "oneline/geography/UnlinkedObjects.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/io/GeoDataViewStyleCaseList.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "support/Ieee14Case.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "foundation/Geometry.h"
#include "objects/KyObjectText.h"
#include "oneline/Polyline.h"
#include "objects/SGFieldList.h"
#include "objects/ColorMap.h"
#include "objects/SupplementalData.h"
#include "oneline/GraphicObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

std::uint16_t Field(const char* name) { return FindFieldTypeByVariableName(name).value_or(0); }

class GeographyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterGeoDataViewObjectClasses();
    RegisterCaseOnelineRecords();
    RegisterGeoDataViewOptionsCaseServices();
    RegisterGeoDataViewStyleCaseServices();
    RegisterCriteriaElementHooks();
    ClearGeoDataViewOptionSets();
    KyGeoDataViewStyles().Clear();
  }
  void TearDown() override {
    KyPaletteOptions() = TPaletteOptions{};
    window_.reset();
    ClearGeoDataViewOptionSets();
    KyGeoDataViewStyles().Clear();
  }
  void OpenWindow() { window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, ps_.get()); }
  void AddBus(int number, float kV) {
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, kV, 0, 0),
                   false);
  }
  void AddLine(int from, int to) {
    auto* branch = new TTRLine(ps_->GetBusByNumber(from), ps_->GetBusByNumber(to), "1", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    ASSERT_TRUE(ps_->InsertBranch(branch));
  }
  TBusObject* PlaceBus(std::int32_t number, double x, double y) {
    auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, number, x, y, 1, 20, 1, 1, 0);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    symbol->SetPokeRegion();
    return symbol;
  }
  // Eight buses in a ring 1-2-...-8-1 with a chord 1-5; buses 1 and 2 in substation 10.
  void EightBuses() {
    ps_ = std::make_unique<TOPFSystem>("Eight buses");
    for (int n = 1; n <= 8; ++n) AddBus(n, 138);
    for (int n = 1; n <= 8; ++n) AddLine(n, n % 8 + 1);
    AddLine(1, 5);
    OpenWindow();
  }
  static std::vector<std::string> Texts(const TPaletteList& list) {
    std::vector<std::string> out;
    for (const TPaletteEntry& e : list) out.push_back(e.Text.substr(0, e.Text.find(' ')));
    return out;
  }

  std::unique_ptr<TOPFSystem> ps_ = std::make_unique<TOPFSystem>("Geography");
  std::unique_ptr<TKyForm> window_;
};

// ---- Option sets ----

TEST_F(GeographyTest, OptionSetsAreFoundTrimmedRenamedOnlyToFreeNamesAndTheLastIsKept) {
  TGeoDataViewOptionsList list;
  TGeoDataViewOptions* only = list.Add(std::make_unique<TGeoDataViewOptions>("Default", ps_.get()));
  EXPECT_EQ(list.DeleteOptions(only), nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.FindByName(" default "), only);
  EXPECT_FALSE(list.IsNameFree("   "));
  TGeoDataViewOptions* second = list.Add(std::make_unique<TGeoDataViewOptions>("Second", ps_.get()));
  TGeoDataViewOptions* third = list.Add(std::make_unique<TGeoDataViewOptions>("Third", ps_.get()));
  EXPECT_FALSE(list.Rename("Third", "SECOND"));
  EXPECT_FALSE(list.Rename("Nothing", "Fourth"));
  EXPECT_TRUE(list.Rename("Third", " Fourth"));
  EXPECT_EQ(third->Name, " Fourth");
  EXPECT_EQ(list.DeleteOptions(third), second);
  list.Add(std::make_unique<TGeoDataViewOptions>("Third", ps_.get()));
  EXPECT_EQ(list.DeleteOptions(list.Get(0)), second);
  EXPECT_EQ(list.Get(0), second);
  // The current set is made when there is none, and an index past the end takes the first.
  ClearGeoDataViewOptionSets();
  // A grid's edit of a set's name renames it only to a free name.
  TGeoDataViewOptions& shown = CurrentGeoDataViewOptions(ps_.get());
  KyGeoDataViewOptionSets().Add(std::make_unique<TGeoDataViewOptions>("Other", ps_.get()));
  for (const char* refused : {"  ", "other", "OTHER "}) {
    shown.PutData(KyFieldTypeOOName, refused);
    EXPECT_EQ(shown.Name, "Default") << refused;
  }
  EXPECT_TRUE(shown.PutData(KyFieldTypeOOName, "Coast"));
  EXPECT_EQ(shown.Name, "Coast");
  EXPECT_EQ(KyGeoDataViewOptionSets().FindByName("coast"), &shown);
  ClearGeoDataViewOptionSets();
  EXPECT_EQ(CurrentGeoDataViewOptions(ps_.get()).Name, "Default");
  KyCurrentGeoDataViewOptionsIndex() = 5;
  EXPECT_EQ(&CurrentGeoDataViewOptions(ps_.get()), KyGeoDataViewOptionSets().Get(0));

  // Deleted as a record of the case (a grid's or a script's delete): the last set stays, and
  // the current set moves to the one before a deleted current set.
  TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
  EXPECT_FALSE(ps_->DeleteObject(sets.Get(0)));
  TGeoDataViewOptions* north = sets.Add(std::make_unique<TGeoDataViewOptions>("North", ps_.get()));
  TGeoDataViewOptions* south = sets.Add(std::make_unique<TGeoDataViewOptions>("South", ps_.get()));
  KyCurrentGeoDataViewOptionsIndex() = 2;
  EXPECT_TRUE(ps_->DeleteObject(south));
  EXPECT_EQ(&CurrentGeoDataViewOptions(ps_.get()), north);
  EXPECT_TRUE(ps_->DeleteObject(sets.Get(0)));
  EXPECT_EQ(&CurrentGeoDataViewOptions(ps_.get()), north);
  EXPECT_EQ(sets.Count(), 1);
  ClearGeoDataViewOptionSets();
}

TEST_F(GeographyTest, ASetReadBackKeepsEveryMemberAndItsStylesReplaceSharedOnesOfTheirName) {
  TGeoDataViewOptionsList list;
  auto* set = list.Add(std::make_unique<TGeoDataViewOptions>("Views", ps_.get()));
  set->MapProjection = 2;
  set->Reserved1 = 7;
  set->ReservedFlag1 = false;
  set->ReservedFlag2 = true;
  set->Reserved5 = 12;
  set->ReservedText = "Lines";
  set->TemplateOption = 1;
  set->TemplateFileName = "map.kyd";
  auto own = std::make_unique<TGeoDataViewStyle>("Bus_Style", ps_.get(), &TBus::StaticClass());
  own->Width = 42;
  set->Styles->Add(std::move(own));
  auto shared = std::make_unique<TGeoDataViewStyle>("Bus_Style", ps_.get(), &TBus::StaticClass());
  shared->Width = 3;
  KyGeoDataViewStyles().Add(std::move(shared));

  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  list.WriteToStream(writer, 230);
  ASSERT_FALSE(writer.Failed());
  stream.SetPosition(0);
  TGeoDataViewOptionsList read;
  TOnelineReader reader(stream);
  ASSERT_TRUE(read.ReadFromStream(reader, 230, ps_.get())) << reader.ErrorText();
  ASSERT_EQ(read.Count(), 1);
  const TGeoDataViewOptions& back = *read.Get(0);
  EXPECT_EQ(back.Name, "Views");
  EXPECT_EQ(back.MapProjection, 2);
  EXPECT_EQ(back.Reserved1, 7);
  EXPECT_FALSE(back.ReservedFlag1);
  EXPECT_TRUE(back.ReservedFlag2);
  EXPECT_EQ(back.Reserved5, 12);
  EXPECT_EQ(back.ReservedText, "Lines");
  EXPECT_TRUE(back.UsesTemplate());
  EXPECT_EQ(back.TemplateFileName, "map.kyd");
  EXPECT_EQ(back.Styles, nullptr);
  ASSERT_EQ(KyGeoDataViewStyles().Count(), 1);
  EXPECT_FLOAT_EQ(KyGeoDataViewStyles().GetItem(0)->Width, 42);

  // A damaged list (a count it cannot hold) leaves the list as it was.
  TKyMemoryStream damaged;
  TOnelineWriter bad(damaged);
  bad.Word(0);
  bad.Int32(0);
  bad.Int32(1000);
  damaged.SetPosition(0);
  TOnelineReader badReader(damaged);
  EXPECT_FALSE(read.ReadFromStream(badReader, 230, ps_.get()));
  EXPECT_EQ(read.Count(), 1);
}

// ---- Building a view ----

TEST_F(GeographyTest, TheDirectViewOfIeee14PlacesOneObjectPerPlacedBusAtItsProjectedPoint) {
  std::unique_ptr<TOPFSystem> ieee = test::ReadIeee14(0);
  TKyGenericDataModel* model = ieee.get();
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_TEST_DATA_DIR) + "/geography/ieee14_coordinates.aux", model,
                          KyAuxFileKindAux, nullptr, error))
      << error;
  TKyForm window(std::array<float, 4>{0, 1000, 0, 1000}, ieee.get());
  TGeoDataViewOptions& options = CurrentGeoDataViewOptions(ieee.get());
  options.MapProjection = 2;
  window.MapProjection = options.MapProjection;
  std::vector<TKyObject*> records(ieee->Buses().begin(), ieee->Buses().end());
  const std::vector<std::uint16_t> fields{Field("BusNomVolt")};
  const std::vector<int> locations{0};
  TGeoDataViewStyle* style = options.FindStyleForSelection(records, fields, locations);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->ObjectClass, &TBus::StaticClass());
  EXPECT_EQ(AddGeoDataViewObjects(window, records, fields, locations, style), 13);
  std::vector<const TGDVBusObject*> placed;
  window.Objects().ForEach([&](TScreenObject* o) {
    if (auto* gdv = dynamic_cast<const TGDVBusObject*>(o)) placed.push_back(gdv);
  });
  ASSERT_EQ(placed.size(), 13u);
  const TGDVBusObject& first = *placed.front();
  EXPECT_EQ(first.GetLinkedObject(), ieee->GetBusByNumber(1));
  EXPECT_NEAR(first.X, -48223.45, 0.01);
  EXPECT_NEAR(first.Y, 16863.70, 0.01);
  EXPECT_EQ(first.GetGeoDataViewStyle(), style);
  for (const TGDVBusObject* o : placed) EXPECT_NE(o->GetLinkedObject(), ieee->GetBusByNumber(14));
  // No field or no record places nothing.
  EXPECT_EQ(AddGeoDataViewObjects(window, records, {}, {}, style), 0);
  EXPECT_EQ(options.FindStyleForSelection({}, fields, locations), nullptr);
  EXPECT_TRUE(CanHaveGeographicPosition(TBus::StaticClass()));
  EXPECT_FALSE(CanHaveGeographicPosition(TGeoDataViewOptions::StaticClass()));
  EXPECT_EQ(NextGeoDataViewOnelineName("ieee14", [](const std::string& n) { return n == "GEODATAFORM_ieee14_1"; }),
            "GEODATAFORM_ieee14_2");
}

// ---- Metrics and maps of style attributes ----

TEST_F(GeographyTest, MetricsShowTheirDecimalsByMagnitude) {
  struct Case {
    double Min, Max;
    int Decimals;
  };
  for (const Case c : {Case{250, 300, 2}, Case{5, 300, 4}, Case{25, 300, 3}, Case{-250, -300, 2}}) {
    TGeoFieldMetrics m;
    m.Min = c.Min;
    m.Max = c.Max;
    EXPECT_EQ(MetricDecimals(m), c.Decimals) << c.Min << " " << c.Max;
  }
  EXPECT_EQ(FormatMetric(250, 2), "   250.00");
}

TEST_F(GeographyTest, ANewAreaMapSpansTheRecordsExtentAndOtherMapsTheirFixedPoints) {
  // Ten buses over a square of 100 by 100 (no projection: longitude and latitude as they are).
  std::vector<TKyObject*> records;
  std::vector<const TKyObject*> positions;
  for (int n = 1; n <= 10; ++n) {
    AddBus(n, static_cast<float>(n * 10));
    TBus* bus = ps_->GetBusByNumber(n);
    bus->SetLatitude(-50 + (n - 1) * 100.0 / 9);
    bus->SetLongitude((n - 1) * 100.0 / 9);
    records.push_back(bus);
    positions.push_back(bus);
  }
  const TGeoFieldMetrics metrics = ComputeFieldMetrics(records, Field("BusNomVolt"), 0);
  EXPECT_EQ(metrics.Count, 10);
  EXPECT_DOUBLE_EQ(metrics.Min, 10);
  EXPECT_DOUBLE_EQ(metrics.Max, 100);
  EXPECT_DOUBLE_EQ(metrics.Average, 55);
  const double area = TGeoDataViewStyle::ComputeDefaultArea(3, positions).Area;
  std::unique_ptr<TValueMap> map = NewAttributeValueMap(KyGeoAttrArea, metrics, area);
  ASSERT_EQ(map->Count(), 3);
  EXPECT_NEAR(map->GetPoint(0)->MapValue, 1.5, 1e-5);
  EXPECT_NEAR(map->GetPoint(1)->MapValue, 75, 1e-4);
  EXPECT_NEAR(map->GetPoint(2)->MapValue, 150, 1e-4);
  EXPECT_FALSE(map->AllowsNegative());
  // One placed record: the area is 100.
  EXPECT_DOUBLE_EQ(TGeoDataViewStyle::ComputeDefaultArea(3, {positions.front()}).Area, 100);
  std::unique_ptr<TValueMap> angle = NewAttributeValueMap(KyGeoAttrRotationAngle, metrics, area);
  EXPECT_FLOAT_EQ(angle->GetPoint(0)->MapValue, -90);
  EXPECT_TRUE(angle->AllowsNegative());
  EXPECT_EQ(NewAttributeValueMap(KyGeoAttrVisibility, metrics, area), nullptr);
  const TGeoBreakPoints b = BreakPointsFromMetrics(metrics);
  EXPECT_DOUBLE_EQ(b.BreakLow, 32.5);
  EXPECT_DOUBLE_EQ(b.Nominal, 55);
  EXPECT_DOUBLE_EQ(b.BreakHigh, 77.5);
  // No records: every metric is 0.
  EXPECT_EQ(ComputeFieldMetrics({}, Field("BusNomVolt"), 0).Count, 0);
}

// ---- The style dialog's rules ----

TEST_F(GeographyTest, SaveAsOverwritesDeletingTheOnlyStyleRestoresTheInitialOneAndRenameRefusesNamesInUse) {
  TGeoDataViewStyleList& list = KyGeoDataViewStyles();
  TGeoDataViewStyle* first = list.Add(std::make_unique<TGeoDataViewStyle>("First", ps_.get(), &TBus::StaticClass()));
  TGeoDataViewStyle* other = list.Add(std::make_unique<TGeoDataViewStyle>("Other", ps_.get(), &TBus::StaticClass()));
  first->Width = 10;
  TGeoDataViewStyleEditor editor(list, *first);
  EXPECT_EQ(editor.Selected(), first);
  editor.Working().Width = 77;
  EXPECT_FALSE(editor.SaveAs("  "));
  ASSERT_TRUE(editor.SaveAs(" other "));
  EXPECT_EQ(editor.Selected(), other);
  EXPECT_FLOAT_EQ(other->Width, 77);
  EXPECT_EQ(other->Name, "Other");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(editor.Rename("FIRST"), 2);
  EXPECT_EQ(editor.Rename(" "), 1);
  EXPECT_EQ(editor.Rename("OTHER"), 0);
  EXPECT_EQ(other->Name, "Other");
  // Deleting: the first remaining style; then the last one of the class brings back the
  // style the editor started with.
  editor.DeleteSelected();
  EXPECT_EQ(editor.Selected(), first);
  editor.DeleteSelected();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->Name, "First");
  EXPECT_FLOAT_EQ(list.GetItem(0)->Width, 10);
  EXPECT_EQ(editor.Selected(), list.GetItem(0));
  EXPECT_EQ(GeoDataViewLayerName("   "), "Default Layer");
  EXPECT_EQ(GeoDataViewLayerName(" Map "), "Map");
}

TEST_F(GeographyTest, StylesInAnAuxiliaryFileMatchTheGoldenFileAndReadBackEqual) {
  auto style = std::make_unique<TGeoDataViewStyle>("Bus_Volts", ps_.get(), &TBus::StaticClass(), Field("BusPUVolt"));
  style->Width = 12.5f;
  style->Shape = TGeoShape::Kite;
  style->LayerName = "Map";
  KyGeoDataViewStyles().Add(std::move(style));
  std::ostringstream written;
  std::string error;
  ASSERT_TRUE(WriteGeoDataViewStylesAux(written, *ps_, KyGeoDataViewStyles(), error)) << error;
  const std::string golden = std::string(KY_TEST_DATA_DIR) + "/geography/gdv_styles.aux";
  std::ifstream in(golden, std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written.str(), expected) << "written:\n" << written.str();

  KyGeoDataViewStyles().Clear();
  TKyGenericDataModel* model = ps_.get();
  ASSERT_TRUE(LoadAuxFile(golden, model, KyAuxFileKindAux, nullptr, error)) << error;
  std::ostringstream again;
  ASSERT_TRUE(WriteGeoDataViewStylesAux(again, *ps_, KyGeoDataViewStyles(), error)) << error;
  EXPECT_EQ(again.str(), written.str());
}

// ---- Selection by criteria ----

TEST_F(GeographyTest, CriteriaChecksRefuseBadRangesAndKeepTheSetAsItWas) {
  TDisplayObjectConditionPS set(ps_.get(), CriteriaDisplayClasses(), "Set");
  TDOCScreenObjectManagerList entries(CriteriaDisplayClasses());
  entries.Get(0)->Selected = true;
  TCriteriaDialogValues v;
  v.AllAreas = false;
  v.AreaText = "1-3, 7";
  ASSERT_TRUE(ApplyCriteriaValues(v, entries, set, true).Passed());
  EXPECT_TRUE(set.AreasRestricted);
  EXPECT_EQ(set.AreaNumbers.ToText(), "1-3,7");
  struct Refusal {
    TCriteriaDialogValues Values;
    const char* Key;
    bool Beep;
  };
  TCriteriaDialogValues badArea = v;
  badArea.AreaText = "1-x";
  TCriteriaDialogValues badZone;
  badZone.AllZones = false;
  badZone.ZoneText = "4-";
  TCriteriaDialogValues noLayer;
  noLayer.LayersRange = true;
  TCriteriaDialogValues inverted;
  inverted.AllVoltages = false;
  inverted.VoltageMax = 10;
  inverted.VoltageMin = 20;
  for (const Refusal& r : {Refusal{badArea, "KYS_Msg_InvalidAreaNumbers", true},
                           Refusal{badZone, "KYS_Msg_InvalidZoneNumbers", true},
                           Refusal{noLayer, "KYS_Msg_InvalidLayerNames", true},
                           Refusal{inverted, "KYS_Msg_MaxVoltageLessMinimum", true}}) {
    const TCriteriaCheck check = ApplyCriteriaValues(r.Values, entries, set, true);
    EXPECT_EQ(check.MessageKey, r.Key);
    EXPECT_EQ(check.Beep, r.Beep);
    EXPECT_EQ(set.AreaNumbers.ToText(), "1-3,7");
  }
  TDOCScreenObjectManagerList none(CriteriaDisplayClasses());
  EXPECT_EQ(ApplyCriteriaValues(TCriteriaDialogValues{}, none, set, true).MessageKey,
            "KYS_Msg_NoTypesOfDrawingObjectsSelected");
  EXPECT_TRUE(ApplyCriteriaValues(TCriteriaDialogValues{}, none, set, false).Passed());
  // All Voltages with 10 over 20: kept as shown, unrestricted.
  TCriteriaDialogValues allVolts;
  allVolts.VoltageMax = 10;
  allVolts.VoltageMin = 20;
  ASSERT_TRUE(ApplyCriteriaValues(allVolts, entries, set, true).Passed());
  EXPECT_FALSE(set.KVRestricted);
  EXPECT_FLOAT_EQ(set.KVRange.Min, 20);
  EXPECT_FLOAT_EQ(set.KVRange.Max, 10);
  for (const auto& [count, enabled, checked] :
       {std::tuple{11, true, true}, std::tuple{10, true, false}, std::tuple{0, false, false}}) {
    EXPECT_EQ(PresentSelectionBoxFor(count).Enabled, enabled) << count;
    EXPECT_EQ(PresentSelectionBoxFor(count).Checked, checked) << count;
  }
}

TEST_F(GeographyTest, OkSavesThePreviousSetAndANamedOneAndSelectsTheClickableObjectsThatMeetIt) {
  AddBus(1, 138);
  AddBus(2, 345);
  OpenWindow();
  const TKyClassList types = CriteriaTypesOfWindow(*window_);
  TDisplayObjectConditionList list;
  const TCriteriaSetFactory make = [this, &types](const std::string& name) {
    return std::make_unique<TDisplayObjectConditionPS>(ps_.get(), types, name);
  };
  const std::string previous = "Previous Select By Criteria Set Used";
  TDOCScreenObjectManagerList entries(types);
  ASSERT_NE(entries.ManagerFor(TBusObject::StaticClass()), nullptr);
  entries.ManagerFor(TBusObject::StaticClass())->Selected = true;
  TCriteriaDialogValues v;
  v.AllVoltages = false;
  v.VoltageMin = 100;
  v.VoltageMax = 200;
  TCriteriaCheck check;
  TDisplayObjectConditionPS* working = CommitCriteria(list, make, previous, "", v, entries, check);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(working->Name, previous);
  EXPECT_EQ(list.Count(), 1);
  v.VoltageMin = 120;
  working = CommitCriteria(list, make, previous, "Named", v, entries, check);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(working->Name, "Named");
  auto* previousSet = dynamic_cast<TDisplayObjectConditionPS*>(list.FindByName(previous));
  EXPECT_FLOAT_EQ(previousSet->KVRange.Min, 120);

  TBusObject* low = PlaceBus(1, 10, 10);
  PlaceBus(2, 50, 10);
  EXPECT_EQ(SelectObjectsByCriteria(*window_, *working, false), 1);
  EXPECT_EQ(window_->Selection().Count(), 1);
  EXPECT_EQ(window_->Selection().First()->Item, low);
  // With the present selection as filter and nothing selected, nothing is selected.
  window_->Selection().Clear();
  EXPECT_EQ(SelectObjectsByCriteria(*window_, *working, true), 0);
}

TEST_F(GeographyTest, ASpecifiedTypeWithoutFieldsTakesEveryFieldWhenMadeCurrent) {
  TDOCScreenObjectManagerList entries(CriteriaDisplayClasses());
  for (int i = 0; i < entries.Count(); ++i) {
    TDOCScreenObjectManager& entry = *entries.Get(i);
    if (!entry.UsesFieldTest()) continue;
    entry.RestrictToFields = true;
    MakeEntryCurrent(entry);
    EXPECT_FALSE(entry.RestrictToFields);
    entry.RestrictToFields = true;
    entry.FieldList.AddField(1, 0);
    MakeEntryCurrent(entry);
    EXPECT_TRUE(entry.RestrictToFields);
    return;
  }
  FAIL() << "no type with a field choice";
}

TEST_F(GeographyTest, SettingTheSelectedFieldWithoutClearingStillSetsTheSelectionsRecords) {
  for (int n = 1; n <= 3; ++n) AddBus(n, 138);
  OpenWindow();
  ps_->GetBusByNumber(3)->SetSelected(true);
  window_->Selection().Add(PlaceBus(1, 0, 0), true);
  EXPECT_EQ(SetSelectedFieldFromSelection(*ps_, *window_, true, false), 1);
  EXPECT_TRUE(ps_->GetBusByNumber(1)->GetSelected());
  EXPECT_TRUE(ps_->GetBusByNumber(3)->GetSelected());
  SetSelectedFieldFromSelection(*ps_, *window_, true, true);
  EXPECT_FALSE(ps_->GetBusByNumber(3)->GetSelected());
  EXPECT_TRUE(ps_->GetBusByNumber(1)->GetSelected());
}

TEST_F(GeographyTest, UnusedBusNumbersListTheGapsOfTheRange) {
  TIntegerRangeList unused;
  ASSERT_TRUE(UnusedBusNumbers("1-10", {1, 2, 5, 9, 40}, unused));
  EXPECT_EQ(UnusedBusNumbersReport("1-10", unused),
            "The following is a listing of bus numbers inside the range\n   1-10\nwhich are not presently used.\n"
            "3-4\n6-8\n10\n");
  ASSERT_TRUE(UnusedBusNumbers("20-25", {1, 2}, unused));
  EXPECT_EQ(unused.ToText(), "20-25");
  EXPECT_FALSE(UnusedBusNumbers("1-x", {1}, unused));
  EXPECT_FALSE(UnusedBusNumbers("  ", {1}, unused));
}

// ---- Palettes ----

TEST_F(GeographyTest, APaletteListsNeighboursTakesDropsAndFollowsDeletedSymbolsAndBuses) {
  EightBuses();
  TBusObject* one = PlaceBus(1, 0, 0);
  PlaceBus(1, 40, 0);  // a bus with two symbols is listed once
  TObjectPalette palette(*window_, *ps_, TPaletteKind::Bus);
  palette.Refresh();
  EXPECT_EQ(Texts(palette.Displayed), (std::vector<std::string>{"B1"}));
  ASSERT_EQ(palette.AllUndisplayed.size(), 7u);
  EXPECT_EQ(palette.SelectedUndisplayed, ps_->GetBusByNumber(2));
  EXPECT_EQ(Texts(palette.DisplayedNeighbors), (std::vector<std::string>{"B1"}));
  EXPECT_EQ(Texts(palette.UndisplayedNeighbors), (std::vector<std::string>{"B3"}));
  palette.SelectElement(ps_->GetBusByNumber(1));
  EXPECT_EQ(Texts(palette.UndisplayedNeighbors), (std::vector<std::string>{"B2", "B5", "B8"}));

  // A name dragged from "All Undisplayed" lands at the drop point with the defaults.
  palette.Dragged = ps_->GetBusByNumber(5);
  TScreenObject* dropped = palette.DropDragged(*window_, 300, 200, false);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetLinkedObject(), ps_->GetBusByNumber(5));
  EXPECT_NEAR(dropped->X, 300, 10);
  EXPECT_NEAR(dropped->Y, 200, 10);
  EXPECT_EQ(Texts(palette.Displayed), (std::vector<std::string>{"B1", "B5"}));
  EXPECT_EQ(palette.AllUndisplayed.size(), 6u);
  // A drag from "All Undisplayed" leaves the neighbour lists as they are.
  EXPECT_EQ(Texts(palette.UndisplayedNeighbors), (std::vector<std::string>{"B2", "B5", "B8"}));
  EXPECT_EQ(palette.History.size(), 1u);

  // Deleting a symbol moves its bus back, even with another symbol of it left.
  palette.ScreenObjectRemoved(*one);
  EXPECT_EQ(Texts(palette.Displayed), (std::vector<std::string>{"B5"}));
  EXPECT_EQ(palette.AllUndisplayed.size(), 7u);
  // Deleting the bus from the case takes it out of every list.
  ps_->DeleteBus(ps_->GetBusByNumber(8));
  for (const TPaletteList* list : {&palette.Displayed, &palette.AllUndisplayed, &palette.UndisplayedNeighbors})
    for (const TPaletteEntry& e : *list) EXPECT_NE(e.Text.substr(0, 2), "B8");
  EXPECT_EQ(palette.AllUndisplayed.size(), 6u);
}

// A drop with the dialog shown opens it; without, the symbol's dialog is applied unseen.
TEST_F(GeographyTest, ADropWithoutTheDialogAppliesItUnseen) {
  EightBuses();
  int applied = 0;
  int shown = 0;
  RegisterSymbolDialogApplier(TBusObject::StaticClass(), [&applied](TScreenObject&) { return ++applied > 0; });
  TKyInsertionHooks& hooks = KyInsertionHooks();
  const auto before = hooks.SymbolDialog;
  hooks.SymbolDialog = [&shown](TKyForm&, TScreenObject&) { return ++shown > 0; };
  TObjectPalette palette(*window_, *ps_, TPaletteKind::Bus);
  palette.Refresh();
  for (const bool showDialog : {false, true}) {
    palette.Dragged = ps_->GetBusByNumber(showDialog ? 3 : 2);
    EXPECT_NE(palette.DropDragged(*window_, 100, 100, showDialog), nullptr) << showDialog;
  }
  hooks.SymbolDialog = before;
  RegisterSymbolDialogApplier(TBusObject::StaticClass(), nullptr);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(shown, 1);
}

TEST_F(GeographyTest, PaletteAutoInsertionOptionsStartOnAndDecideWhatRunsAfterADrop) {
  const TPaletteOptions start;
  EXPECT_FALSE(start.ExcludeMSLineInternalBuses);
  EXPECT_TRUE(start.AutoInsertLinesAfterEachInsertion);
  EXPECT_TRUE(start.AutoInsertLinesGensLoadsShunts);
  struct Case {
    bool lines, all;
    std::optional<TAutoInsertCommand> runs;
    bool linesItemEnabled;
  };
  for (const Case& c : {Case{true, true, TAutoInsertCommand::All, false}, Case{false, true, TAutoInsertCommand::All, false},
                        Case{true, false, TAutoInsertCommand::Lines, true}, Case{false, false, std::nullopt, true}}) {
    TPaletteOptions options;
    options.AutoInsertLinesAfterEachInsertion = c.lines;
    options.AutoInsertLinesGensLoadsShunts = c.all;
    EXPECT_EQ(AutoInsertAfterDrop(options), c.runs) << c.lines << c.all;
    EXPECT_EQ(LinesAfterEachInsertionEnabled(options), c.linesItemEnabled) << c.lines << c.all;
  }
}

TEST_F(GeographyTest, ADroppedBusIsDrawnWithWhatTheOptionsAskAroundItAloneAsOneUndoStep) {
  // Ring 1-...-8 with chord 1-5; buses 1, 2 and 3 drawn; generators at 3 and 5.
  const auto build = [this] {
    EightBuses();
    for (int n : {3, 5}) ps_->InsertGen(new TGen("1", ps_->GetBusByNumber(n), 1, 0, 100, -50, 50, 1.0F, 0, 10));
    for (int n : {1, 2, 3}) PlaceBus(n, 100.0 * n, 0);
  };
  const auto count = [this](const TKyObjectClass& cls) {
    int n = 0;
    window_->Objects().ForEach([&](TScreenObject* o) { n += o && o->Class().InheritsFrom(cls) ? 1 : 0; });
    return n;
  };
  const auto drop = [this](int bus) {
    TObjectPalette palette(*window_, *ps_, TPaletteKind::Bus);
    palette.Refresh();
    palette.Dragged = ps_->GetBusByNumber(bus);
    TScreenObject* dropped = palette.DropDragged(*window_, 500, 300, false);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(palette.Displayed.size(), 4u);
    return dropped;
  };
  struct Case {
    bool lines, all;
    int branches, generators;
  };
  // Bus 5 joins the drawn bus 1 only: line 1-5 (and 5's generator with the combined option);
  // lines 1-2 and 2-3 and the generator at 3 stay undrawn, being outside the selection.
  for (const Case& c : {Case{true, true, 1, 1}, Case{true, false, 1, 0}, Case{false, false, 0, 0}}) {
    build();
    KyPaletteOptions().AutoInsertLinesAfterEachInsertion = c.lines;
    KyPaletteOptions().AutoInsertLinesGensLoadsShunts = c.all;
    window_->Selection().Add(window_->Objects().ItemAt(0), false);
    TScreenObject* dropped = drop(5);
    EXPECT_EQ(count(TACLineGenericObject::StaticClass()), c.branches) << c.lines << c.all;
    EXPECT_EQ(count(TGenGenericObject::StaticClass()), c.generators) << c.lines << c.all;
    if (c.branches == 0) {
      EXPECT_EQ(window_->Selection().Count(), 1) << "no run leaves the selection as it was";
    } else {
      EXPECT_TRUE(window_->Selection().FindRecord(dropped));
      EXPECT_TRUE(window_->Selection().FindRecord(window_->Objects().ItemAt(0))) << "bus 1 is connected";
      EXPECT_EQ(window_->Selection().Count(), 2) << "buses 2 and 3 are not";
    }
    window_->UndoLastGroup();
    EXPECT_EQ(window_->Objects().Count(), 3) << "the symbol and what came with it are one step";
  }
  EXPECT_FALSE(KyAutoInsertSettings().AIUseOnlySelected) << "the selection rule ends with the run";
}

TEST_F(GeographyTest, TheBusPaletteCanLeaveMultiSectionLinesInternalBusesOut) {
  // The ring's sections 1-2 and 2-3 form the line 1-3 with bus 2 inside; bus 2 is drawn.
  EightBuses();
  auto line = std::make_unique<TMSLine>(ps_.get(), nullptr, "1", "Ridge");
  line->SetFromBus(ps_->GetBusByNumber(1));
  line->SetToBus(ps_->GetBusByNumber(3));
  line->SetBus(1, ps_->GetBusByNumber(2));
  ASSERT_TRUE(ps_->AddMSLine(std::move(line))->LinkSections());
  PlaceBus(2, 0, 0);
  TObjectPalette palette(*window_, *ps_, TPaletteKind::Bus);
  const auto texts = [](const TPaletteList& list) {
    std::vector<std::string> out;
    for (const TPaletteEntry& e : list) out.push_back(e.Text);
    return out;
  };
  const std::string b3 = palette.ElementText(*ps_->GetBusByNumber(3)), b1 = palette.ElementText(*ps_->GetBusByNumber(1));
  palette.Refresh();  // off at start: bus 2 as any other
  EXPECT_FALSE(palette.ExcludesInternalBuses());
  EXPECT_EQ(Texts(palette.Displayed), (std::vector<std::string>{"B2"}));
  palette.ShowNeighbors(ps_->GetBusByNumber(1));
  EXPECT_EQ(Texts(palette.DisplayedNeighbors), (std::vector<std::string>{"B2"}));

  KyPaletteOptions().ExcludeMSLineInternalBuses = true;
  palette.Refresh();
  EXPECT_TRUE(palette.Displayed.empty());
  EXPECT_EQ(palette.AllUndisplayed.size(), 7u);
  for (const TPaletteEntry& e : palette.AllUndisplayed) EXPECT_NE(e.Element, ps_->GetBusByNumber(2));
  palette.ShowNeighbors(ps_->GetBusByNumber(1));
  EXPECT_TRUE(palette.DisplayedNeighbors.empty());
  EXPECT_EQ(texts(palette.UndisplayedNeighbors), (std::vector<std::string>{b3 + " (MSLine)", "B5 (5) 138.0", "B8 (8) 138.0"}));
  palette.ShowNeighbors(ps_->GetBusByNumber(3));
  EXPECT_EQ(texts(palette.UndisplayedNeighbors), (std::vector<std::string>{b1 + " (MSLine)", "B4 (4) 138.0"}));
  palette.ShowNeighbors(ps_->GetBusByNumber(2));
  EXPECT_TRUE(palette.UndisplayedNeighbors.empty() && palette.DisplayedNeighbors.empty());
  // The area palette never excludes.
  EXPECT_FALSE(TObjectPalette(*window_, *ps_, TPaletteKind::Area).ExcludesInternalBuses());
}

TEST_F(GeographyTest, ASubstationWithTwoSymbolsIsListedTwice) {
  EightBuses();
  TSubstation* ten = ps_->AddSubstation(nullptr, 10, "", "Ten");
  TSubstation* eleven = ps_->AddSubstation(nullptr, 11, "", "Eleven");
  ps_->SetBusSubstation(ps_->GetBusByNumber(1), ten, TPowerSystem::KyEmptiedSubstationKeep);
  ps_->SetBusSubstation(ps_->GetBusByNumber(2), eleven, TPowerSystem::KyEmptiedSubstationKeep);
  for (double x : {0.0, 50.0}) {
    auto* symbol = new TSubstationObject(window_.get(), 10, x, 0, 10, 20);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
  }
  TObjectPalette palette(*window_, *ps_, TPaletteKind::Substation);
  palette.Refresh();
  ASSERT_EQ(palette.Displayed.size(), 2u);
  EXPECT_EQ(palette.Displayed[0].Element, ten);
  EXPECT_EQ(palette.Displayed[1].Element, ten);
  ASSERT_EQ(palette.AllUndisplayed.size(), 1u);
  EXPECT_TRUE(palette.IsNeighbor(*ten, *eleven));
}

// ---- Unlinked display objects ----

TEST_F(GeographyTest, UnlinkedObjectsAreCountedAndDeletedAsOneUndoStep) {
  for (int n = 1; n <= 2; ++n) AddBus(n, 138);
  OpenWindow();
  PlaceBus(1, 0, 0);
  PlaceBus(7, 20, 0);
  PlaceBus(8, 40, 0);
  EXPECT_EQ(UnlinkedObjects(*window_, nullptr).size(), 2u);
  EXPECT_EQ(CountUnlinkedObjects(*window_, nullptr), 2);
  EXPECT_EQ(UnlinkedCountText(2), "    2");
  EXPECT_EQ(DeleteUnlinkedObjectsUndoable(*window_, nullptr), 2);
  EXPECT_EQ(window_->Objects().Count(), 1);
  window_->UndoLastGroup();
  EXPECT_EQ(window_->Objects().Count(), 3);
  EXPECT_EQ(DeleteUnlinkedObjectsUndoable(*window_, nullptr), 2);
  EXPECT_EQ(DeleteUnlinkedObjectsUndoable(*window_, nullptr), 0);
  EXPECT_FALSE(UnlinkedObjectColumns().Empty());
}

// ---- Shapefile export ----

TEST_F(GeographyTest, ExportedObjectsBecomePointsAndPolylinesWithTheirRecordsFields) {
  EightBuses();
  ps_->GetBusByNumber(2)->SetNomVolt(0);
  TBusObject* one = PlaceBus(1, 10, 20);
  TBusObject* two = PlaceBus(2, 30, 40);
  auto* line = window_->AddObject(std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0));
  line->Vertices = {{0, 0}, {5, 5}, {10, -2}};
  TSGFieldList fields;
  fields.AddField(Field("BusName"), 0);
  fields.AddField(Field("BusNomVolt"), 0);
  const std::filesystem::path dir = ky::test::TestFolder() / "shapefile_export";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "three.shp").string();
  std::string error;
  ASSERT_TRUE(ExportObjectsToShapefile({one, two, line}, fields, file, false, window_.get(), error)) << error;
  TShapeFileObject read;
  ASSERT_TRUE(ReadShapeFile(file, &read, error)) << error;
  EXPECT_EQ(read.FileLength, 50 + 14 + 14 + 52);
  EXPECT_EQ(read.ShapeType, kShapePolyLine);
  ASSERT_EQ(read.ShapeCount(), 3);
  EXPECT_EQ(read.GetShape(1)->ContentLength, 10);
  EXPECT_EQ(read.GetShape(3)->ContentLength, 48);
  EXPECT_EQ(read.GetShape(2)->X[0], 30);
  EXPECT_EQ(read.GetShape(3)->Y, (std::vector<double>{0, 5, -2}));
  EXPECT_EQ(read.Xmin, 0);
  EXPECT_EQ(read.Ymax, 40);
  const TdBaseTableObject& table = *read.Table();
  ASSERT_EQ(table.DescriptorCount(), 3);
  EXPECT_EQ(table.FieldName(1), "id field");
  EXPECT_EQ(TrimCopy(table.GetValue(1, 3)), "3");
  EXPECT_EQ(TrimCopy(table.GetValue(2, 1)), "B1");
  // A number keeps every digit; the unlinked line has no values.
  EXPECT_EQ(table.GetField(3)->FieldType, 'N');
  EXPECT_EQ(TrimCopy(table.GetValue(3, 1)), "138");
  EXPECT_EQ(TrimCopy(table.GetValue(3, 3)), "");
  ps_->GetBusByNumber(1)->SetNomVolt(138.123456789f);
  // The line first: the header takes the last object's type.
  ASSERT_TRUE(ExportObjectsToShapefile({line, one, two}, fields, file, false, window_.get(), error)) << error;
  ASSERT_TRUE(ReadShapeFile(file, &read, error)) << error;
  EXPECT_EQ(read.ShapeType, kShapePoint);
  EXPECT_EQ(read.FileLength, 130);
  ASSERT_TRUE(ExportObjectsToShapefile({one, two}, fields, file, false, window_.get(), error)) << error;
  ASSERT_TRUE(ReadShapeFile(file, &read, error)) << error;
  EXPECT_EQ(static_cast<float>(std::stod(read.Table()->GetValue(3, 1))), 138.123456789f);
  // No fields: the running identifier alone.
  ASSERT_TRUE(ExportObjectsToShapefile({one}, TSGFieldList(), file, false, window_.get(), error));
  ASSERT_TRUE(ReadShapeFile(file, &read, error));
  EXPECT_EQ(read.Table()->HeaderLength, 65);
  EXPECT_EQ(read.Table()->RecordLength, 61);
}

TEST_F(GeographyTest, AnExportInDegreesGivesBackTheProjectedPositions) {
  EightBuses();
  for (int kind : {0, 2}) {
    window_->MapProjection = static_cast<std::uint8_t>(kind);
    double x = 0;
    double y = 0;
    ASSERT_TRUE(LatLonToMapXY(x, y, kind, 35.123456789, -97.987654321));
    TBusObject* bus = PlaceBus(kind + 1, x, y);
    const std::string file = (ky::test::TestFolder() / "degrees.shp").string();
    std::string error;
    ASSERT_TRUE(ExportObjectsToShapefile({bus}, TSGFieldList(), file, true, window_.get(), error)) << error;
    TShapeFileObject read;
    ASSERT_TRUE(ReadShapeFile(file, &read, error)) << error;
    EXPECT_NEAR(read.GetShape(1)->X[0], -97.987654321, 1e-9) << kind;
    EXPECT_NEAR(read.GetShape(1)->Y[0], 35.123456789, 1e-9) << kind;
  }
  // Without a geographic projection the x/y values pass unchanged.
  window_->MapProjection = 3;
  TBusObject* plain = PlaceBus(5, 123.5, -7.25);
  const std::string file = (ky::test::TestFolder() / "plain.shp").string();
  std::string error;
  ASSERT_TRUE(ExportObjectsToShapefile({plain}, TSGFieldList(), file, true, window_.get(), error));
  TShapeFileObject read;
  ASSERT_TRUE(ReadShapeFile(file, &read, error));
  EXPECT_EQ(read.GetShape(1)->X[0], 123.5);
}

// ---- KML export ----

// The parsed document's elements by name, in document order, with their direct texts.
struct TKmlDocument {
  std::vector<std::pair<std::string, xmlNodePtr>> Elements;
  xmlDocPtr Doc = nullptr;
  ~TKmlDocument() {
    if (Doc) xmlFreeDoc(Doc);
  }
  std::vector<xmlNodePtr> All(const std::string& name) const {
    std::vector<xmlNodePtr> out;
    for (const auto& [n, node] : Elements)
      if (n == name) out.push_back(node);
    return out;
  }
  static std::string Text(xmlNodePtr node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
  }
  static std::string Child(xmlNodePtr node, const std::string& name) {
    for (xmlNodePtr c = node->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(c->name)) return Text(c);
    return {};
  }
  static std::string Id(xmlNodePtr node) {
    xmlChar* id = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
    std::string out = id ? reinterpret_cast<const char*>(id) : "";
    xmlFree(id);
    return out;
  }
};

bool ParseKml(const std::string& text, TKmlDocument& out) {
  out.Doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "kml.xml", nullptr, XML_PARSE_NONET);
  if (!out.Doc) return false;
  std::vector<xmlNodePtr> stack{xmlDocGetRootElement(out.Doc)};
  while (!stack.empty()) {
    xmlNodePtr node = stack.back();
    stack.pop_back();
    out.Elements.emplace_back(reinterpret_cast<const char*>(node->name), node);
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr c = node->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return true;
}

TEST_F(GeographyTest, KmlSharesStylesListsKeysOnceAndSnapsLinesToSubstations) {
  EightBuses();
  window_->MapProjection = 2;
  ps_->GetBusByNumber(3)->SetName("<b>&\"x\"]]>");
  TSubstation* ten = ps_->AddSubstation(nullptr, 10, "", "Ten");
  ps_->SetBusSubstation(ps_->GetBusByNumber(1), ten, TPowerSystem::KyEmptiedSubstationKeep);
  double x = 0, y = 0;
  std::vector<TBusObject*> buses;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(LatLonToMapXY(x, y, 2, 30 + n, -90 - n));
    buses.push_back(PlaceBus(n, x, y));
  }
  buses[0]->Color = 0xFF0000;
  buses[1]->Color = 0xFF0000;
  buses[2]->Color = 0x00FF00;
  AutoInsertLines(*window_);
  ASSERT_TRUE(LatLonToMapXY(x, y, 2, 25, -80));
  auto* sub = new TSubstationObject(window_.get(), 10, x, y, 10, 20);
  window_->Objects().Add(sub, false);
  sub->LinkObject();
  std::vector<TKMLExportBlock> blocks(3);
  blocks[0].ObjectClass = &TMultiLineGenericObject::StaticClass();
  blocks[1].ObjectClass = &TBusObject::StaticClass();
  blocks[1].Fields.AddField(Field("BusNum"), 0);
  blocks[1].Fields.AddField(Field("BusName"), 0);
  blocks[2].ObjectClass = &TSubstationObject::StaticClass();
  const std::vector<TKMLExportBlock> before = blocks;
  std::string text, error;
  ASSERT_TRUE(BuildOnelineKML(*window_, blocks, 2, 8, text, error)) << error;
  EXPECT_EQ(blocks[1].Fields.Count(), before[1].Fields.Count());
  TKmlDocument kml;
  ASSERT_TRUE(ParseKml(text, kml)) << text;
  // Folders: buses, substations, then the lines.
  std::vector<std::string> folders;
  for (xmlNodePtr f : kml.All("Folder")) folders.push_back(TKmlDocument::Child(f, "name"));
  EXPECT_EQ(folders, (std::vector<std::string>{"Buses", "Substations", "Transmission Lines"}));
  // Two colours of buses: two normal styles and maps, one highlight.
  std::map<std::string, int> ids;
  for (const char* kind : {"Style", "StyleMap"})
    for (xmlNodePtr node : kml.All(kind)) ++ids[TKmlDocument::Id(node)];
  EXPECT_EQ(ids["BusStyle7fFF0000"], 1);
  EXPECT_EQ(ids["BusStyle7f00FF00"], 1);
  EXPECT_EQ(ids["BusMap7fFF0000"], 1);
  EXPECT_EQ(ids["BusMap7f00FF00"], 1);
  EXPECT_EQ(ids["BusHiliteStyle"], 1);
  // The key field once; the odd name stays as it is.
  std::vector<std::string> names;
  int busNumbers = 0;
  std::string subPoint;
  for (xmlNodePtr p : kml.All("Placemark")) {
    names.push_back(TKmlDocument::Child(p, "name"));
    const std::string style = TKmlDocument::Child(p, "styleUrl");
    for (xmlNodePtr c = p->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const std::string element = reinterpret_cast<const char*>(c->name);
      if (element == "Point" && style.rfind("#SubMap", 0) == 0) subPoint = TKmlDocument::Child(c, "coordinates");
      if (element != "ExtendedData" || style.rfind("#BusMap", 0) != 0) continue;
      for (xmlNodePtr d = c->children; d; d = d->next) {
        if (d->type != XML_ELEMENT_NODE) continue;
        xmlChar* name = xmlGetProp(d, reinterpret_cast<const xmlChar*>("name"));
        busNumbers += std::string(reinterpret_cast<const char*>(name)) == "BusNum";
        xmlFree(name);
      }
    }
  }
  EXPECT_EQ(busNumbers, 3);
  EXPECT_NE(std::find(names.begin(), names.end(), "<b>&\"x\"]]> 138kV"), names.end());
  // The line from bus 1 starts at the substation's symbol; the diagram's line is unchanged.
  ASSERT_FALSE(subPoint.empty());
  bool snapped = false;
  for (xmlNodePtr line : kml.All("LineString"))
    snapped = snapped || TKmlDocument::Child(line, "coordinates").rfind(subPoint, 0) == 0;
  EXPECT_TRUE(snapped) << text;
  sub->GetCenterPoints(x, y);
  window_->Objects().ForEach([&](TScreenObject* o) {
    auto* line = dynamic_cast<TMultiLineGenericObject*>(o);
    if (!line) return;
    for (const TLinePoint& v : line->GetLineBody()->Vertices) {
      EXPECT_GT(std::abs(v.X - x) + std::abs(v.Y - y), 1e-6);
    }
  });
  // The icons follow the icon server of the settings.
  SetKyKMLIconServer("http://icons.example/ ");
  ASSERT_TRUE(BuildOnelineKML(*window_, blocks, 2, 8, text, error)) << error;
  SetKyKMLIconServer("");
  EXPECT_EQ(KyKMLIconServer(), KyKMLDefaultIconServer);
  TKmlDocument served;
  ASSERT_TRUE(ParseKml(text, served));
  ASSERT_FALSE(served.All("href").empty());
  for (xmlNodePtr href : served.All("href")) {
    xmlChar* link = xmlNodeGetContent(href);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link)).rfind("http://icons.example/mapfiles/kml/shapes/", 0), 0U);
    xmlFree(link);
  }
  // No map projection: the message and no file.
  window_->MapProjection = 3;
  const std::string file = (ky::test::TestFolder() / "none.kml").string();
  std::filesystem::remove(file);
  EXPECT_FALSE(ExportOnelineToKML(*window_, blocks, 2, 8, file, error));
  EXPECT_EQ(error, "Unable to export as a KML file.  Oneline must have a valid map projection.");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// ---- Borders ----

TEST_F(GeographyTest, BorderFilesNameTheirLinesOnwardsSkipThePoleAndRefuseCutFiles) {
  OpenWindow();
  const std::string file = std::string(KY_TEST_DATA_DIR) + "/geography/US_AL.bor";
  std::set<std::string> names = BorderLineNames(*window_);
  std::string error;
  TBorderLineOptions options;
  ASSERT_EQ(InsertBorderFile(*window_, file, KyBorderBinaryLatLon, 2, options, names, error), 2) << error;
  ASSERT_EQ(InsertBorderFile(*window_, file, KyBorderBinaryLatLon, 2, options, names, error), 2) << error;
  std::vector<std::string> made;
  std::vector<int> vertices;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* line = dynamic_cast<TLine*>(o)) {
      made.push_back(o->AuxiliaryID);
      vertices.push_back(line->VertexCount());
    }
  });
  EXPECT_EQ(made, (std::vector<std::string>{"US_AL_1", "US_AL_2", "US_AL_3", "US_AL_4"}));
  EXPECT_EQ(vertices, (std::vector<int>{8, 5, 8, 5}));
  // The pole has no place under Mercator.
  std::string bytes;
  const auto put = [&bytes](const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); };
  const std::int32_t three = 3;
  put(&three, 4);
  for (float v : {45.0f, -90.0f, 90.0f, -90.0f, 40.0f, -91.0f}) put(&v, 4);
  const std::string pole = (ky::test::TestFolder() / "pole.bor").string();
  std::ofstream(pole, std::ios::binary) << bytes;
  ASSERT_EQ(InsertBorderFile(*window_, pole, KyBorderBinaryLatLon, 2, options, names, error), 1) << error;
  int last = 0;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* line = dynamic_cast<TLine*>(o)) last = line->VertexCount();
  });
  EXPECT_EQ(last, 2);
  // A file cut anywhere inside a polyline is refused; cut between polylines it ends there.
  std::ifstream in(file, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<TBorderPolyline> polylines;
  const std::string cut = (ky::test::TestFolder() / "cut.bor").string();
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    std::ofstream(cut, std::ios::binary | std::ios::trunc) << whole.substr(0, n);
    const bool boundary = n == 0 || n == 68 || n == 112 || n == 116;
    EXPECT_EQ(ReadBorderFile(cut, KyBorderBinaryLatLon, polylines, error), boundary) << "cut at " << n;
  }
  std::string huge(4, '\xFF');
  huge[3] = 0x7F;
  std::ofstream(cut, std::ios::binary | std::ios::trunc) << huge << std::string(16, '\0');
  EXPECT_FALSE(ReadBorderFile(cut, KyBorderBinaryLatLon, polylines, error));
  EXPECT_NE(error.find("counts 2147483647 vertices"), std::string::npos) << error;
}

// ---- Shapes on the oneline ----

TEST_F(GeographyTest, ShapesBecomeNamedEllipsesLinesAndGroupsAndARepeatTakesTheNextNumbers) {
  OpenWindow();
  TShapeFileObject file;
  file.ShapeType = kShapePolyLine;
  file.Prefix = "S";
  file.Suffix = "x";
  file.IDAttribute = "Record Number";
  auto two = std::make_unique<TShapeFileShape>();
  two->ShapeType = kShapePolyLine;
  two->Parts = {0, 3};
  two->X = {0, 1, 2, 3, 4};
  two->Y = {0, 1, 0, 1, 0};
  file.AddShape(std::move(two));
  auto one = std::make_unique<TShapeFileShape>();
  one->ShapeType = kShapePolyLine;
  one->Parts = {0};
  one->X = {5, 6};
  one->Y = {5, 6};
  file.AddShape(std::move(one));
  auto skipped = std::make_unique<TShapeFileShape>();
  skipped->ShapeType = kShapePoint;
  skipped->X = {1};
  skipped->Y = {1};
  skipped->Include = false;
  file.AddShape(std::move(skipped));
  EXPECT_EQ(TransferShapesToOneline(file, *window_, nullptr), 4);
  EXPECT_EQ(TransferShapesToOneline(file, *window_, nullptr), 4);
  std::vector<std::string> groups, lines;
  std::vector<int> memberVertices;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (auto* group = dynamic_cast<TMultiplePokeObject*>(o)) {
      groups.push_back(o->AuxiliaryID);
      for (TScreenObject* m : group->Members()) memberVertices.push_back(static_cast<TLine*>(m)->VertexCount());
    } else if (dynamic_cast<TLine*>(o)) {
      lines.push_back(o->AuxiliaryID);
    }
    EXPECT_EQ(dynamic_cast<TEllipseObject*>(o), nullptr);
  });
  EXPECT_EQ(groups, (std::vector<std::string>{"S1x_1", "S1x_2"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"S2x_1", "S2x_2"}));
  EXPECT_EQ(memberVertices, (std::vector<int>{3, 2, 3, 2}));
}

TEST_F(GeographyTest, AttributesColourShapesAndNameTheirSupplementalRecords) {
  OpenWindow();
  TShapeFileObject file;
  file.ShapeType = kShapePoint;
  TdBaseFieldDescriptor load;
  load.Name = "LOAD";
  load.FieldType = 'N';
  load.Values = {"  12.5 MW", "many", "", "40"};  // one value more than shapes
  TdBaseFieldDescriptor name;
  name.Name = "TOWN";
  name.Values = {"Alder ", "Birch", ""};
  file.Table()->Fields = {load, name};
  file.Table()->RecordCount = 3;
  for (int k = 1; k <= 3; ++k) {
    auto shape = std::make_unique<TShapeFileShape>();
    shape->ShapeType = kShapePoint;
    shape->DBaseRecordIndex = k;
    shape->X = {10.0 * k};
    shape->Y = {10.0 * k};
    shape->Color = 0x111111;
    file.AddShape(std::move(shape));
  }
  TColorMap map("Loads");
  map.Clear();
  map.SetUseDirectValues(true);
  map.SetUseDiscrete(true);
  map.AddPoint(0x0000FF, 100);
  map.AddPoint(0x00FF00, 10);
  map.AddPoint(0xFF0000, 0);
  const std::uint32_t expected = map.GetColor(12.5, TKyColorLevels{0, 0, 0, 0, 0});
  ASSERT_NE(expected, 0x111111U);
  file.ColorByAttribute("load", &map, false, true);
  EXPECT_EQ(file.Shapes[0]->Color, expected) << "read up to the first blank";
  EXPECT_FALSE(file.Shapes[0]->UseFillColor);
  EXPECT_EQ(file.Shapes[1]->Color, 0x111111U) << "no number: left alone";
  EXPECT_EQ(file.Shapes[2]->Color, 0x111111U);
  file.ColorByAttribute("load", &map, true, false);
  EXPECT_TRUE(file.Shapes[0]->UseFillColor);
  EXPECT_EQ(file.Shapes[0]->FillColor, expected);
  file.ColorByAttribute("missing", &map, true, true);
  file.ColorByAttribute("load", nullptr, true, true);
  EXPECT_FALSE(file.Shapes[1]->UseFillColor);

  // Linked to the records named by the town, made in the classification; a blank name links
  // nothing.
  KySupplementalClassifications().FindOrAdd("Towns");
  file.LinkToSupplementalData = true;
  file.SupplementalClassification = "Towns";
  file.SupplementalAttribute = "TOWN";
  ASSERT_EQ(TransferShapesToOneline(file, *window_, nullptr), 3);
  std::vector<std::string> linked;
  window_->Objects().ForEach([&](TScreenObject* o) {
    const auto* record = dynamic_cast<const TKySupplementalData*>(o->GetLinkedObject());
    linked.push_back(record ? record->GetClassificationName() + ":" + record->GetName() : "-");
  });
  EXPECT_EQ(linked, (std::vector<std::string>{"Towns:Alder", "Towns:Birch", "-"}));
  EXPECT_NE(ps_->FindSupplementalData("Towns", "Birch"), nullptr);
}

// A KML export description in an auxiliary file: its blocks name the display object types by
// class (the line and transformer types share a display object name), their filters and
// fields with formats; a line of an unknown type or field is logged and left out; written
// and read into another case, the description is equal.
TEST(GeographyAuxTest, KmlDescriptionsReadAndWriteTheirBlocks) {
  RegisterShapeFileServices();
  const std::string text =
      "DATA (KMLExportFormat, [ExpDescName TotalDigits DecimalPlaces])\n{\n"
      "\"Lines\" 9 3\n"
      "   <SUBDATA DataBlock>\n"
      "   ACTransmissionLineObject \"\" \"LineMW:0:10:4, BusName:1\"\n"
      "   TransformerObject \"SELECTED\" \"\"\n"
      "   ZoneObject \"AREAZONE\" \"NoSuchField\"\n"
      "   NoSuchObject \"\" \"\"\n"
      "   </SUBDATA>\n}\n";
  TPowerSystem first("first");
  TKyGenericDataModel* model = &first;
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
  ASSERT_EQ(first.KMLExportFormats().size(), 1U);
  const TAuxFileExportFormatData& read = *first.KMLExportFormats()[0];
  EXPECT_EQ(read.TotalDigits, 9);
  EXPECT_EQ(read.DecimalPlaces, 3);
  ASSERT_EQ(read.Blocks.size(), 3U);
  EXPECT_EQ(read.Blocks[0].ObjectClass, &TACTransmissionLineObject::StaticClass());
  EXPECT_EQ(read.Blocks[1].ObjectClass, &TTransformerObject::StaticClass());
  EXPECT_EQ(read.Blocks[1].FilterKind, KyFilterKindSelected);
  EXPECT_EQ(read.Blocks[2].FilterKind, KyFilterKindFilter);
  EXPECT_EQ(read.Blocks[2].FilterName, "");
  EXPECT_TRUE(read.Blocks[2].Fields.Empty());
  ASSERT_EQ(read.Blocks[0].Fields.Count(), 2);
  EXPECT_EQ(read.Blocks[0].Fields.GetField(0)->Width, 10);
  EXPECT_EQ(read.Blocks[0].Fields.GetField(0)->Decimals, 4);
  EXPECT_EQ(read.Blocks[0].Fields.GetField(1)->Location, 1);
  EXPECT_EQ(log.lines.size(), 2U) << "the unknown field and the unknown type";

  std::ostringstream written;
  TKyObject* object = first.KMLExportFormats()[0].get();
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(written, first, error, TAuxWriteOptions{}, {object}, nullptr,
                                                   TKMLExportFormatData::StaticClass()))
      << error;
  TPowerSystem second("second");
  model = &second;
  ASSERT_TRUE(LoadAuxDataText(written.str(), model, error, nullptr)) << error;
  ASSERT_EQ(second.KMLExportFormats().size(), 1U);
  const TAuxFileExportFormatData& back = *second.KMLExportFormats()[0];
  EXPECT_EQ(back.GetName(), "Lines");
  EXPECT_EQ(back.TotalDigits, 9);
  ASSERT_EQ(back.Blocks.size(), read.Blocks.size()) << written.str();
  for (std::size_t i = 0; i < back.Blocks.size(); ++i) {
    EXPECT_EQ(back.Blocks[i].ObjectClass, read.Blocks[i].ObjectClass);
    EXPECT_EQ(back.Blocks[i].FilterKind, read.Blocks[i].FilterKind);
    EXPECT_EQ(ExportBlockFieldsText(back.Blocks[i].Fields), ExportBlockFieldsText(read.Blocks[i].Fields));
  }
}

// The shape list: a row per shape with its settings and attributes, the attribute columns
// headed by their field names; edits go to the shapes; a deleted row takes every marked
// shape (a transfer's too) out of the file with its record.
TEST(GeographyShapeGridTest, ShapesAreListedEditedAndDeletedWithTheMarkedOnes) {
  TShapeFileObject file;
  std::string error;
  ASSERT_TRUE(ReadShapeFile(std::string(KY_TEST_DATA_DIR) + "/geography/capitals.shp", &file, error)) << error;
  ASSERT_EQ(file.ShapeCount(), 3);
  TKyShapeFileShapeGrid grid(80, &file);
  grid.AfterConstruction();
  grid.SetShapeFile(&file);
  EXPECT_EQ(grid.RecordCount(), 3);
  const int nameColumn = grid.FindColumn(KyFieldTypeShapeFileField, file.Table()->IndexOfField("NAME"));
  ASSERT_GT(nameColumn, 0);
  EXPECT_EQ(grid.GetColHeader(nameColumn), u"NAME");
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, nameColumn)), "Montgomery");
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, grid.FindColumn(KyFieldTypeShapeObjectType, 0))),
            file.GetShape(1)->GetShapeTypeName());

  TShapeFileShape& first = *file.GetShape(1);
  const struct {
    std::uint16_t Field;
    const char* Text;
  } edits[] = {{1443, "NO"}, {1553, "mid"}, {485, "255"}, {485, "-5"}, {1553, "nowhere"}};
  for (const auto& e : edits) first.PutData(e.Field, e.Text);
  EXPECT_FALSE(first.Include);
  EXPECT_EQ(first.StackLevel, 0);
  EXPECT_EQ(first.Color, 255U) << "a negative colour keeps the old one";
  EXPECT_EQ(first.SGGetField(1553, 0, 0, 0), "Middle");
  EXPECT_FALSE(first.PutData(1442, "7")) << "the record number is read only";
  bool ask = false;
  std::u16string yes, no;
  first.StackLevel = 1;
  first.Toggle(1553, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(first.StackLevel, -2) << "Top steps on to Base";

  // A pasted row edits the shape of its record number; a number no shape has is not pasted.
  int pasted = 0, notPasted = 0;
  std::u16string reason;
  ASSERT_TRUE(grid.PasteData(true, pasted, notPasted,
                             {"Shape File Data", "ShapeFileRecordNumber\tSOThickness", "2\t5", "9\t6"}, reason))
      << WideToUTF8(reason);
  EXPECT_EQ(pasted, 1);
  EXPECT_EQ(file.GetShape(2)->Thickness, 5);

  file.GetShape(3)->DeleteMark = true;  // as a transfer marks it
  const int row = grid.FindRecordRow(file.GetShape(2));
  grid.SetSelection({1, row, 1, row});
  grid.ConfirmDeletes = false;
  grid.DoDelete();
  ASSERT_EQ(file.ShapeCount(), 1);
  EXPECT_EQ(file.Table()->GetRecordCount(), 1);
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, nameColumn)), "Montgomery");
}

}  // namespace
}  // namespace ky
