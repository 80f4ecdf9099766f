// Display auxiliary files of a case diagram: the case-bound objects written by the window
// and read back into an empty window, by number and by name; and the links a changed bus
// takes from the diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/BusNumberSwap.h"
#include "network/branches/TRLine.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "foundation/KyStream.h"
#include "network/groups/Zone.h"
#include "oneline/OnelineRecord.h"
#include "network/PSElement.h"
#include "objects/BasicObj.h"
#include "objects/KyDataObject.h"
#include "objects/KeyIdentifierChoiceScope.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "oneline/OpenWindows.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/Polyline.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/SelectionGroup.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/WindowBlockReaders.h"
#include "support/Ieee14Case.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Per object: its type, identifier and position.
using TObjectList = std::multimap<std::string, std::pair<double, double>>;

TObjectList ObjectsOf(const TNWin& window) {
  TObjectList list;
  window.Objects().ForEach(
      [&](TScreenObject* o) { list.emplace(o->Class().ClassName() + " " + o->GetIdentifierText(), std::pair{o->X, o->Y}); });
  return list;
}

class CaseDisplayFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    RegisterAreaZoneSymbolClasses();
    RegisterSubstationSymbolClasses();
    casepies_test::AddTwoBusLine(ps_, {"North", "South"});
    ps_.InsertGen(new TGen("1", ps_.GetBusByNumber(1), 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.2F, 0.5F));
    window_ = std::make_unique<TCaseWindow>(&ps_);
    path_ = ky::test::TestFolder() / ("case_display_" + std::to_string(::getpid()) + ".axd");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // A new object of the class from its maker, keyed by the values of its primary key fields.
  void Add(const char* className, const std::vector<std::string>& keys, double x, double y) {
    const TKyObjectClass* cls = FindCaseOnelineClass(className);
    ASSERT_NE(cls, nullptr) << className;
    const TDrawnDisplayMaker* maker = CaseDisplayMakerOf(*cls);
    ASSERT_NE(maker, nullptr) << className;
    std::unique_ptr<TScreenObject> object = (*maker)(*window_);
    const std::vector<TKyFieldAddress> fields = cls->GetPrimaryKeyFields();
    ASSERT_GE(fields.size(), keys.size()) << className;
    for (std::size_t i = 0; i < keys.size(); ++i)
      ASSERT_TRUE(object->PutData(fields[i].FieldType, keys[i], fields[i].Location)) << className << " key " << i;
    Place(std::move(object), x, y);
  }
  void Place(std::unique_ptr<TScreenObject> object, double x, double y) {
    object->X = x;
    object->Y = y;
    window_->AddObject(std::move(object))->LinkObject();
  }

  // Every bus a symbol and a field, every load and generator a symbol, every branch a symbol, a
  // field and a pie, keyed by the case's elements.
  void AddWholeCase(TPowerSystem& ps) {
    const auto keysOf = [](const TKyObject& element) {
      std::vector<std::string> keys;
      for (const TKyFieldAddress& key : element.Class().GetPrimaryKeyFields())
        keys.push_back(TrimCopy(element.SGGetField(key.FieldType, key.Location, 0, 0)));
      return keys;
    };
    double x = 0;
    for (TBus* bus : ps.Buses()) {
      Add("TBusObject", keysOf(*bus), x += 20, 10);
      Add("TBusAnaObject", keysOf(*bus), x, 14);
      for (TBusLoad* load : bus->Loads()) Add("TLoadObject", keysOf(*load), x, 30);
    }
    for (TGen* gen : ps.Gens()) Add("TGenObject", keysOf(*gen), x += 20, 40);
    for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
      const std::vector<std::string> keys = keysOf(*branch);
      Add(branch->IsTransformer() ? "TTransformerObject" : "TACTransmissionLineObject", keys, 0, 0);
      Add("TLineAnaObject", keys, x += 20, 60);
      Add("TLinePieChartObject", keys, x, 64);
    }
  }

  void AddSmallDiagram() {
    Add("TBusObject", {"1"}, 10, 10);
    Add("TBusObject", {"2"}, 50, 10);
    Add("TACTransmissionLineObject", {"1", "2", "1"}, 0, 0);  // placed by its points (none here)
    Add("TLineAnaObject", {"1", "2", "1"}, 30, 14);
    Add("TLinePieChartObject", {"1", "2", "1"}, 30, 20);
    Add("TBusAnaObject", {"2"}, 52, 14);
    Add("TGenObject", {"1", "1"}, 10, 30);
    Add("TGenAnaObject", {"1", "1"}, 14, 30);
    Place(std::make_unique<TAreaObject>(window_.get(), 1, 0.0, 0.0, 5.0, 10.0), 80, 80);
  }

  // Writes the window's display file with the key kind and reads it into a new window.
  // Each object is written once, in the section of its own type, and every record finds or
  // makes its object.
  std::unique_ptr<TCaseWindow> WriteAndReadBack(int keyKind) {
    std::string error;
    {
      TKeyIdentifierChoiceScope scope(keyKind);
      EXPECT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path_.string(), false, error)) << error;
    }
    std::ifstream in(path_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("DATA (ScreenObject"), std::string::npos) << text;
    // Each type has one section (two with label keys: the labelled objects first).
    std::map<std::string, int> sections;
    for (std::size_t at = text.find("DATA ("); at != std::string::npos; at = text.find("DATA (", at + 1))
      ++sections[text.substr(at, text.find(',', at) - at)];
    for (const auto& [header, count] : sections) EXPECT_LE(count, keyKind == KyKeyIdentifierLabel ? 2 : 1) << header;
    auto back = std::make_unique<TCaseWindow>(&ps_);
    test::TRecordingLog log;
    EXPECT_TRUE(LoadDisplayAuxFile(path_.string(), *back, KyCreateWithoutAsking, &log));
    EXPECT_FALSE(log.Has("Could not")) << log.lines.front();
    return back;
  }

  TPowerSystem ps_{"Display"};
  std::unique_ptr<TCaseWindow> window_;
  std::filesystem::path path_;
};

// Display files written before group fields were typed as fields ("Display...Field") typed
// them like their symbols ("DisplayArea"): such a record, which carries a field's columns,
// reads back as the field it was, and a symbol's record stays a symbol.
TEST_F(CaseDisplayFile, GroupFieldsTypedLikeTheirSymbolsReadBackAsFields) {
  RegisterGroupFieldClasses();
  RegisterOwnerSubstationFieldClasses();
  const char* const classes[] = {"TAreaAnaObject", "TZoneAnaObject", "TSubstationAnaObject"};
  for (const char* className : classes) {
    SCOPED_TRACE(className);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    Place(std::make_unique<TAreaObject>(window_.get(), 1, 0.0, 0.0, 5.0, 10.0), 80, 80);
    Add(className, {"1"}, 30, 40);
    const TObjectList written = ObjectsOf(*window_);
    std::string error;
    ASSERT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path_.string(), false, error)) << error;
    std::string text;
    {
      std::ifstream in(path_);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The older writer's typing: the field's section under its symbol's type name.
    const std::string fieldType = FindCaseOnelineClass(className)->objectName();
    const std::string symbolType = fieldType.substr(0, fieldType.size() - std::string("Field").size());
    const std::size_t at = text.find("DATA (" + fieldType + ",");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at + 6, fieldType.size(), symbolType);
    {
      std::ofstream out(path_);
      out << text;
    }
    auto back = std::make_unique<TCaseWindow>(&ps_);
    ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *back, KyCreateWithoutAsking));
    EXPECT_EQ(ObjectsOf(*back), written) << text;
  }
}

TEST_F(CaseDisplayFile, ObjectsReadBackWithTheirKeysAndPlaces) {
  AddSmallDiagram();
  const TObjectList written = ObjectsOf(*window_);
  ASSERT_EQ(written.size(), 9U);
  for (const int keyKind : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary}) {
    SCOPED_TRACE(keyKind);
    const auto back = WriteAndReadBack(keyKind);
    EXPECT_EQ(ObjectsOf(*back), written);
  }
}

// The window's geography settings travel in a section of their own: a reader's window
// takes them (every pair of projection and read-out), and a record naming no known
// projection leaves the reader's projection as it was.
TEST_F(CaseDisplayFile, GeographySettingsTravelWithTheDisplay) {
  AddSmallDiagram();
  for (const auto& [projection, lonLat, text] :
       {std::tuple{2, false, "\"Mercator\" \"NO \""}, std::tuple{0, true, "\"Simple Conic\" \"YES\""}}) {
    SCOPED_TRACE(text);
    window_->MapProjection = static_cast<std::uint8_t>(projection);
    window_->ShowLonLat = lonLat;
    const auto back = WriteAndReadBack(KyKeyIdentifierPrimary);
    EXPECT_EQ(back->MapProjection, projection);
    EXPECT_EQ(back->ShowLonLat, lonLat);
    std::ifstream in(path_);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("DATA (GeographyDisplayOptions, [MapProjection ShowLonLat], AUXDEF)\n{\n" +
                        std::string(text) + "\n}\n"),
              std::string::npos)
        << file;
  }
  auto reader = std::make_unique<TCaseWindow>(&ps_);
  reader->MapProjection = 1;
  {
    std::ofstream out(path_);
    out << "DATA (GeographyDisplayOptions, [MapProjection ShowLonLat])\n{\n\"Lambert\" \"NO\"\n}\n";
  }
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *reader, KyCreateWithoutAsking));
  EXPECT_EQ(reader->MapProjection, 1);
  EXPECT_FALSE(reader->ShowLonLat);
  // Each record reaches the window before the next is read: an unknown projection after a
  // known one keeps the one read.
  {
    std::ofstream out(path_);
    out << "DATA (GeographyDisplayOptions, [MapProjection ShowLonLat])\n{\n\"Mercator\" \"NO\"\n"
           "\"Lambert\" \"YES\"\n}\n";
  }
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *reader, KyCreateWithoutAsking));
  EXPECT_EQ(reader->MapProjection, 2);
  EXPECT_TRUE(reader->ShowLonLat);
}

// A record that creates its object gives it the starting values of its kind before the
// record's own fields: group symbols are light blue boxes, geographic data views 150 by 100,
// a transformer draws its symbol on the first segment; a field of the record wins.
TEST_F(CaseDisplayFile, CreatedObjectsStartWithTheirKindsValues) {
  struct Row {
    const char* ClassName;
    const char* KeyFields;
    const char* KeyValues;
    double Width, Height;
    std::int32_t Fill;  // -2: not checked
  };
  RegisterGeoDataViewObjectClasses();
  std::string file;
  const std::vector<Row> rows{{"TAreaObject", "AreaNum", "1", 10, 5, 16763080},
                              {"TSubstationObject", "SubNum", "1", 10, 10, 16763080},
                              {"TGDVBusObject", "BusNum", "1", 150, 100, -2},
                              {"TTransformerObject", "BusNum BusNum:1 LineCircuit", "1 2 \"1\"", -1, -1, -2},
                              {"TKyCaseInformationTextBoxObject", "SOAuxiliaryID", "\"7\"", -1, -1, -2},
                              {"TOnelinePokeObject", "SOAuxiliaryID", "\"7\"", -1, -1, -2}};
  for (const Row& row : rows) {
    const TKyObjectClass* cls = FindCaseOnelineClass(row.ClassName);
    ASSERT_NE(cls, nullptr) << row.ClassName;
    file += "DATA (" + cls->objectName() + ", [" + row.KeyFields + "])\n{\n" + row.KeyValues + "\n}\n";
  }
  // The record's own width wins over the starting one.
  file += "DATA (" + FindCaseOnelineClass("TZoneObject")->objectName() + ", [ZoneNum SOWidth])\n{\n1 33\n}\n";
  {
    std::ofstream out(path_);
    out << file;
  }
  test::TRecordingLog log;
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *window_, KyCreateWithoutAsking, &log)) << file;
  std::map<std::string, TScreenObject*> made;
  window_->Objects().ForEach([&](TScreenObject* o) { made[o->Class().ClassName()] = o; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ClassName);
    ASSERT_TRUE(made.count(row.ClassName)) << file;
    TScreenObject* object = made[row.ClassName];
    if (row.Width >= 0) {
      auto* shape = dynamic_cast<TGraphicObject*>(object);
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->Width, row.Width);
      EXPECT_EQ(shape->Height, row.Height);
      if (row.Fill != -2) {
        EXPECT_EQ(shape->FillColor, row.Fill);
        EXPECT_EQ(shape->Thickness, 1);
      }
    }
  }
  // The memo box shows the case description without its field name line; a link says so.
  EXPECT_EQ(made["TKyCaseInformationTextBoxObject"]->SGGetField(1662, 0, 0, 0), "NO ");
  EXPECT_EQ(made["TKyCaseInformationTextBoxObject"]->SGGetField(KyFieldTypeVariableName, 0, 0, 0), "CaseDescription");
  EXPECT_EQ(made["TOnelinePokeObject"]->SGGetField(KyFieldTypeTextObjectFullText, 0, 0, 0), "Oneline Link");
  auto* transformer = dynamic_cast<TACLineSeriesGenericObject*>(made["TTransformerObject"]);
  ASSERT_NE(transformer, nullptr);
  EXPECT_EQ(transformer->SymbolSegment, 1);
  ASSERT_TRUE(made.count("TZoneObject"));
  EXPECT_EQ(dynamic_cast<TGraphicObject&>(*made["TZoneObject"]).Width, 33);
  EXPECT_EQ(dynamic_cast<TGraphicObject&>(*made["TZoneObject"]).Height, 5);
}

// A super area or injection group gauge read into an empty diagram shows its group's name
// as its text, by number keys and by name keys alike; a gauge naming a group the case lacks
// is made all the same, with the name it was given, and stands for nothing.
TEST_F(CaseDisplayFile, GroupGaugesReadBackWithTheirGroupsNames) {
  RegisterCaseElementPieClasses();
  TSuperArea* pool = ps_.AddSuperArea(new TSuperArea(&ps_, "East Pool"));
  TInjectionGroup* peakers =
      ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Peakers", &ps_)));
  Add("TSuperAreaPieChartGaugeObject", {"East Pool"}, 20, 20);
  Add("TInjectionGroupPieChartGaugeObject", {"Peakers"}, 40, 20);
  const auto gauges = [](const TNWin& window) {
    std::map<std::string, std::pair<std::string, const TKyObject*>> list;
    window.Objects().ForEach([&](TScreenObject* o) {
      if (const auto* pie = dynamic_cast<const TCaseElementPie*>(o))
        list[o->Class().ClassName() + " #" + TrimCopy(o->SGGetField(KyFieldTypeSOAuxiliaryID, 0, 0, 0))] = {
            pie->Text, o->GetLinkedObject()};
    });
    return list;
  };
  using TGauges = std::map<std::string, std::pair<std::string, const TKyObject*>>;
  const TGauges expected{{"TInjectionGroupPieChartGaugeObject #1", {"Peakers", peakers}},
                         {"TSuperAreaPieChartGaugeObject #1", {"East Pool", pool}}};
  ASSERT_EQ(gauges(*window_), expected);
  for (const int keyKind : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary}) {
    SCOPED_TRACE(keyKind);
    EXPECT_EQ(gauges(*WriteAndReadBack(keyKind)), expected);
  }
  {
    std::ofstream out(path_);
    out << "DATA (DisplaySuperAreaPie, [SAName SOAuxiliaryID SOX SOY])\n{\n"
           "\"  West Pool \" \"2\" 5 5\n"
           "}\n"
           "DATA (DisplayInjectionGroupPie, [InjGrpName SOAuxiliaryID SOX SOY])\n{\n"
           "\"Base Units\" \"2\" 6 6\n"
           "\"Peakers\" \"3\" 7 7\n"
           "}\n";
  }
  auto reader = std::make_unique<TCaseWindow>(&ps_);
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *reader, KyCreateWithoutAsking));
  EXPECT_EQ(gauges(*reader), (TGauges{{"TInjectionGroupPieChartGaugeObject #2", {"Base Units", nullptr}},
                                      {"TInjectionGroupPieChartGaugeObject #3", {"Peakers", peakers}},
                                      {"TSuperAreaPieChartGaugeObject #2", {"West Pool", nullptr}}}));
}

// The group symbols and geographic views of a super area or injection group read from a
// display file stand for the group their record names.
TEST_F(CaseDisplayFile, GroupSymbolsReadBackLinkedByTheirGroupsNames) {
  TSuperArea* pool = ps_.AddSuperArea(new TSuperArea(&ps_, "East Pool"));
  TInjectionGroup* peakers =
      ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Peakers", &ps_)));
  RegisterSubsystemSymbolClasses();
  RegisterGeoDataViewObjectClasses();
  std::string file;
  const std::vector<std::pair<const char*, const TKyObject*>> symbols{{"TSuperAreaObject", pool},
                                                                      {"TInjectionGroupObject", peakers},
                                                                      {"TGDVSuperAreaObject", pool},
                                                                      {"TGDVInjectionGroupObject", peakers}};
  for (const auto& [className, group] : symbols) {
    const TKyObjectClass* cls = FindCaseOnelineClass(className);
    ASSERT_NE(cls, nullptr) << className;
    file += "DATA (" + cls->objectName() + ", [" + (group == pool ? "SAName" : "InjGrpName") + "])\n{\n\"" +
            (group == pool ? "East Pool" : "Peakers") + "\"\n}\n";
  }
  {
    std::ofstream out(path_);
    out << file;
  }
  auto reader = std::make_unique<TCaseWindow>(&ps_);
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *reader, KyCreateWithoutAsking)) << file;
  std::map<std::string, const TKyObject*> linked;
  reader->Objects().ForEach([&](TScreenObject* o) { linked[o->Class().ClassName()] = o->GetLinkedObject(); });
  for (const auto& [className, group] : symbols) {
    ASSERT_TRUE(linked.count(className)) << className << "\n" << file;
    EXPECT_EQ(linked[className], group) << className;
  }
}

// Area and zone symbols by number or by their group's name: area 0 stands for no area and
// is made, zone 0 is not; a name the case lacks and a number that is none make nothing.
TEST_F(CaseDisplayFile, AreaAndZoneSymbolsByNumberOrName) {
  const TBus& north = *ps_.GetBusByNumber(1);
  ASSERT_TRUE(north.GetArea() && north.GetZone());
  const std::string area = north.GetArea()->GetName(), zone = north.GetZone()->GetName();
  const int areaNumber = north.GetArea()->GetNumber(), zoneNumber = north.GetZone()->GetNumber();
  struct Row {
    const char* Type;
    const char* Key;
    std::string Value;
    std::string Made;  // the identifier, empty: nothing made
    bool Linked;
  };
  const std::string a = std::to_string(areaNumber), z = std::to_string(zoneNumber);
  for (const Row& row : {Row{"DisplayArea", "AreaNum", a, "DisplayArea '" + a + "' '1'", true},
                         Row{"DisplayArea", "AreaNum", "0", "DisplayArea '0' '1'", false},
                         Row{"DisplayArea", "AreaNum", "x1", "", false},
                         Row{"DisplayArea", "AreaName", area, "DisplayArea '" + a + "' '1'", true},
                         Row{"DisplayArea", "AreaName", "", "DisplayArea '0' '1'", false},
                         Row{"DisplayArea", "AreaName", "Nowhere", "", false},
                         Row{"DisplayZone", "ZoneNum", z, "DisplayZone '" + z + "' '1'", true},
                         Row{"DisplayZone", "ZoneNum", "0", "", false},
                         Row{"DisplayZone", "ZoneName", zone, "DisplayZone '" + z + "' '1'", true},
                         Row{"DisplayZone", "ZoneName", "Nowhere", "", false}}) {
    SCOPED_TRACE(std::string(row.Key) + " " + row.Value);
    {
      std::ofstream out(path_);
      out << "DATA (" << row.Type << ", [" << row.Key << "])\n{\n\"" << row.Value << "\"\n}\n";
    }
    TCaseWindow reader(&ps_);
    LoadDisplayAuxFile(path_.string(), reader, KyCreateWithoutAsking);
    std::vector<std::string> made;
    reader.Objects().ForEach([&](TScreenObject* o) {
      made.push_back(o->GetIdentifierText());
      EXPECT_EQ(o->GetLinkedObject() != nullptr, row.Linked);
    });
    EXPECT_EQ(made, row.Made.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.Made});
  }
}

TEST_F(CaseDisplayFile, ReadingTheFileAgainFindsTheObjects) {
  AddSmallDiagram();
  const auto back = WriteAndReadBack(KyKeyIdentifierPrimary);
  // Read a second time into the same window: every record finds its object.
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *back, KyCreateWithoutAsking));
  EXPECT_EQ(ObjectsOf(*back), ObjectsOf(*window_));
}

TEST_F(CaseDisplayFile, RecordsFindTheirBusByNumberOrByName) {
  {
    // A refused record refuses itself only: the records and sections after it are read.
    std::ofstream out(path_);
    out << "DATA (DisplayBus, [BusNum SOX SOY])\n{\n"
           "x1 5 5\n"  // not a number: no object
           "0 6 6\n"   // no bus 0: not made
           "1 7 7\n"
           "}\n"
           "DATA (DisplayBus, [BusName_NomVolt SOX SOY])\n{\n"
           "\"South_138.00\" 50 10\n"
           "\"Nowhere_138.00\" 20 20\n"  // a bus the case lacks: number 0, not made
           "\"South\" 30 30\n"           // no voltage: not a name key
           "\"South_138.00\" 52 12\n"    // the same symbol again: found, moved
           "}\n"
           "DATA (DisplayGen, [BusName_NomVolt GenID SOX SOY])\n{\n"
           "\"North_138.00\" \"1\" 10 30\n"
           "\"Nowhere_138.00\" \"1\" 10 40\n"
           "}\n";
  }
  test::TRecordingLog log;
  EXPECT_FALSE(LoadDisplayAuxFile(path_.string(), *window_, KyCreateWithoutAsking, &log));
  EXPECT_TRUE(log.Has("x1")) << log.lines.front();
  EXPECT_EQ(ObjectsOf(*window_), (TObjectList{{"TBusObject DisplayBus '1' '1'", {7, 7}},
                                              {"TBusObject DisplayBus '2' '1'", {52, 12}},
                                              {"TGenObject DisplayGen '1' '1' '1'", {10, 30}}}));
}

// Records keyed by label find the element by its own label, or a branch or device by the
// labels of its buses followed by the circuit or ID; a label naming nothing gives no object.
TEST_F(CaseDisplayFile, RecordsFindTheirElementByLabelOrByTheirBusesLabels) {
  ps_.CreateLabelManager();
  TKyLabelObjectManager& labels = *ps_.LabelManager();
  labels.AddLabel("N1", ps_.GetBusByNumber(1), true);
  labels.AddLabel("S' 2", ps_.GetBusByNumber(2), true);
  auto* gen = new TGen("2", ps_.GetBusByNumber(1), 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.2F, 0.5F);
  ps_.InsertGen(gen);
  ps_.GetBusByNumber(1)->GeneratorChain().push_back(gen);
  labels.AddLabel("G-A", gen, true);
  {
    std::ofstream out(path_);
    out << "DATA (DisplayBus, [Label SOX SOY])\n{\n"
           "\"N1\" 10 10\n"
           "\"Nobody\" 1 1\n"
           "}\n"
           "DATA (DisplayTransmissionLine, [Label SOX SOY])\n{\n"
           // The branch has no label: its buses' labels name it (single quotes group words, a
           // doubled quote inside stands for one).
           "\"'N1' 'S'' 2' '1'\" 20 0\n"
           "\"'N1' 'S'' 2' '9'\" 20 5\n"  // no such circuit
           "\"'N1' 'Nobody' '1'\" 20 6\n"
           "}\n"
           "DATA (DisplayGen, [Label SOX SOY])\n{\n"
           "\"G-A\" 10 30\n"
           "\"N1 2 // the same generator by its bus\" 12 32\n"
           "\"N1 7\" 12 40\n"
           "}\n";
  }
  test::TRecordingLog log;
  LoadDisplayAuxFile(path_.string(), *window_, KyCreateWithoutAsking, &log);
  EXPECT_EQ(ObjectsOf(*window_), (TObjectList{{"TBusObject DisplayBus '1' '1'", {10, 10}},
                                              {"TACTransmissionLineObject DisplayTransmissionLine '1' '2' '1' '1'", {0, 0}},
                                              {"TGenObject DisplayGen '1' '2' '1'", {12, 32}}}));
}

// A multi-section line named by its buses' labels in either order: the symbol runs from the
// line's from bus to its to bus.
TEST_F(CaseDisplayFile, AMultiSectionLineByItsBusesLabelsRunsFromItsFromBus) {
  auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Ridge");
  line->SetFromBus(ps_.GetBusByNumber(1));
  line->SetToBus(ps_.GetBusByNumber(2));
  ASSERT_TRUE(ps_.AddMSLine(std::move(line))->LinkSections());
  ps_.CreateLabelManager();
  ps_.LabelManager()->AddLabel("N1", ps_.GetBusByNumber(1), true);
  ps_.LabelManager()->AddLabel("S2", ps_.GetBusByNumber(2), true);
  {
    std::ofstream out(path_);
    out << "DATA (DisplayMultiSectionLine, [Label SOAuxiliaryID])\n{\n"
           "\"S2 N1 1\" \"1\"\n"
           "\"N1 S2 1\" \"2\"\n"
           "}\n";
  }
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), *window_, KyCreateWithoutAsking));
  EXPECT_EQ(ObjectsOf(*window_), (TObjectList{{"TMSLineObject DisplayMultiSectionLine '1' '2' '1' '1'", {0, 0}},
                                              {"TMSLineObject DisplayMultiSectionLine '1' '2' '1' '2'", {0, 0}}}));
}

// With label keys the symbols whose element has a label are written by it, in a section of
// their own before the others, and read back through it.
TEST_F(CaseDisplayFile, LabelledSymbolsAreWrittenFirstByTheirLabelsAndReadBack) {
  ps_.CreateLabelManager();
  ps_.LabelManager()->AddLabel("N1", ps_.GetBusByNumber(1), true);
  AddSmallDiagram();
  const auto back = WriteAndReadBack(KyKeyIdentifierLabel);
  EXPECT_EQ(ObjectsOf(*back), ObjectsOf(*window_));
  std::ifstream in(path_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t byLabel = text.find("DATA (DisplayBus, [Label");
  const std::size_t byNumber = text.find("DATA (DisplayBus, [BusNum");
  ASSERT_NE(byLabel, std::string::npos) << text;
  ASSERT_NE(byNumber, std::string::npos) << text;
  EXPECT_LT(byLabel, byNumber);
  EXPECT_NE(text.find("\"N1\"", byLabel), std::string::npos);
}

// The display file of a small diagram, byte for byte: layers, the current display's option
// set, the pie chart styles with their colour map, the drawn types, the case-bound types by
// identifier (a line with its vertices), and the view of the present display last. Numbers
// are written exactly (they read back unchanged). The blocks are there even when nothing
// was read before.
TEST_F(CaseDisplayFile, WritesTheHandCheckedFile) {
  Add("TBusObject", {"2"}, 50, 10);
  Add("TBusObject", {"1"}, 10, 10);
  Add("TGenObject", {"1", "1"}, 10, 30);
  {
    std::unique_ptr<TScreenObject> line = (*CaseDisplayMakerOf(*FindCaseOnelineClass("TACTransmissionLineObject")))(*window_);
    auto* body = dynamic_cast<TMultiLineGenericObject&>(*line).GetLineBody();
    body->AddPoint(10, 10);
    body->AddPoint(50, 10.5);
    for (const auto& [field, value] : {std::pair{0, "1"}, {1, "2"}, {2, "1"}}) {
      const TKyFieldAddress key = line->Class().GetPrimaryKeyFields()[static_cast<std::size_t>(field)];
      ASSERT_TRUE(line->PutData(key.FieldType, value, key.Location));
    }
    Place(std::move(line), 10, 10);
  }
  for (const auto& [cls, maker] : DrawnDisplayClasses())
    if (cls->ClassName() == "TTextObject") {
      std::unique_ptr<TScreenObject> text = maker(*window_);
      ASSERT_TRUE(text->PutData(KyFieldTypeTextObjectFullText, "North end", 0));
      Place(std::move(text), 5, 40);
    }
  std::string error;
  ASSERT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path_.string(), false, error)) << error;
  std::ifstream in(path_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream goldenFile(std::string(KY_TEST_DATA_DIR) + "/oneline/case_display.axd");
  const std::string golden((std::istreambuf_iterator<char>(goldenFile)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

// Per object: its type, display number, position and the element it stands for by the
// element's names (its secondary key texts), or "unlinked".
std::multiset<std::string> LinksOf(const TNWin& window) {
  std::multiset<std::string> links;
  window.Objects().ForEach([&](TScreenObject* o) {
    std::string text = o->Class().ClassName() + " #" + o->SGGetField(KyFieldTypeSOAuxiliaryID, 0, 0, 0) + " at " +
                       std::to_string(o->X) + "," + std::to_string(o->Y) + ":";
    const TKyObject* element = o->GetLinkedObject();
    if (!element) text += " unlinked";
    for (const TKyFieldAddress& key : element ? element->Class().GetSecondaryKeyFields() : std::vector<TKyFieldAddress>{})
      text += " " + element->SGGetField(key.FieldType, key.Location, 0, 0);
    links.insert(text);
  });
  return links;
}

// A display file keeps only whether an object is anchored; read back, an anchored field
// looks its anchor up again by its own rule, the symbol of its element, wherever it stands.
TEST_F(CaseDisplayFile, AnAnchoredFieldFindsItsElementsSymbolAgain) {
  AddSmallDiagram();
  const auto find = [](const TNWin& window, const std::string& className) {
    TScreenObject* found = nullptr;
    window.Objects().ForEach([&](TScreenObject* o) {
      if (!found && o->Class().ClassName() == className) found = o;
    });
    return found;
  };
  struct Row {
    const char* Field;
    const char* Symbol;
  };
  const Row rows[] = {{"TBusAnaObject", "TBusObject"}, {"TGenAnaObject", "TGenObject"}};
  for (const Row& row : rows) {
    TScreenObject* field = find(*window_, row.Field);
    TScreenObject* symbol = find(*window_, row.Symbol);
    ASSERT_NE(field, nullptr) << row.Field;
    ASSERT_NE(symbol, nullptr) << row.Symbol;
    field->AttachToAnchor(symbol, true);
    field->X += 300;  // far from every symbol
    field->Y += 300;
  }
  const auto back = WriteAndReadBack(KyKeyIdentifierPrimary);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Field);
    const TScreenObject* read = find(*back, row.Field);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsAnchored());
    const TScreenObject* anchor = read->GetAnchorObject();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->Class().ClassName(), row.Symbol);
    EXPECT_EQ(static_cast<const TPokeObject*>(anchor)->DeviceNumber,
              static_cast<const TPokeObject*>(read)->DeviceNumber);
  }
}

// A diagram of a whole case written by names and read into an empty diagram of a copy whose
// buses were all renumbered: every object comes back, linked to the element of the same
// names.
TEST_F(CaseDisplayFile, NameKeysRelinkEveryObjectOnARenumberedCase) {
  const auto original = test::ReadIeee14(0);
  const auto renumbered = test::ReadIeee14(1000);
  ASSERT_NE(renumbered->GetBusByNumber(1014), nullptr);
  window_ = std::make_unique<TCaseWindow>(original.get());
  AddWholeCase(*original);
  const std::multiset<std::string> written = LinksOf(*window_);
  ASSERT_EQ(std::count_if(written.begin(), written.end(), [](const std::string& t) { return t.ends_with("unlinked"); }), 0);
  {
    const TKeyIdentifierChoiceScope scope(KyKeyIdentifierSecondary);
    std::string error;
    ASSERT_TRUE(window_->GetFormDataModel()->WriteDisplayAuxFile(path_.string(), false, error)) << error;
  }
  std::ifstream in(path_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Every record is keyed by names alone: no numbers, and no record without its first name.
  EXPECT_EQ(text.find("BusNum"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n\"\" "), std::string::npos) << text;
  TCaseWindow back(renumbered.get());
  test::TRecordingLog log;
  ASSERT_TRUE(LoadDisplayAuxFile(path_.string(), back, KyCreateWithoutAsking, &log)) << log.lines.front();
  EXPECT_EQ(LinksOf(back), written);
}

// A diagram file of a whole case opened on a copy whose buses were all renumbered, with
// name and kV linking: Yes (and automation, which asks nothing) relinks every symbol, field
// and pie to the element of the same names; No keeps the numbers, which name no bus there.
TEST_F(CaseDisplayFile, ADiagramFileOfAWholeCaseRelinksByNameOnARenumberedCopy) {
  const auto original = test::ReadIeee14(0);
  const auto renumbered = test::ReadIeee14(1000);
  window_ = std::make_unique<TCaseWindow>(original.get());
  AddWholeCase(*original);
  const std::multiset<std::string> written = LinksOf(*window_);
  const auto dir = ky::test::TestFolder() / ("case_relink_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  window_->Folder = dir.string() + "/";
  window_->FileName = u"ieee14.kyd";
  ASSERT_EQ(window_->SaveOneline(92, 230, false), 1);
  struct Row {
    const char* What;
    bool User;
    int Answer;
    bool Relinked;
  };
  for (const Row& row : {Row{"Yes", true, KyResultYes, true}, Row{"No", true, KyResultNo, false},
                         Row{"automation", false, 0, true}}) {
    SCOPED_TRACE(row.What);
    test::TQueuedAnswerSink sink;
    sink.answers = {row.Answer};
    IKyMessageSink* previous = SetKyMessageSink(row.User ? &sink : nullptr);
    TCaseWindow back(renumbered.get());
    std::string error;
    const bool opened = back.OpenOnelineFile((dir / "ieee14.kyd").string(), true, &error);
    SetKyMessageSink(previous);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(sink.boxes.size(), row.User ? 1U : 0U);
    const std::multiset<std::string> links = LinksOf(back);
    if (row.Relinked) {
      std::vector<std::string> missing;
      std::set_difference(written.begin(), written.end(), links.begin(), links.end(), std::back_inserter(missing));
      EXPECT_TRUE(missing.empty()) << missing.size() << " not back, the first: " << missing.front();
      EXPECT_EQ(links.size(), written.size());
    } else {
      EXPECT_EQ(links.size(), written.size());
      EXPECT_TRUE(std::all_of(links.begin(), links.end(), [](const std::string& t) { return t.ends_with("unlinked"); }));
    }
  }
  std::filesystem::remove_all(dir);
}

// A renumbering list applied to a case diagram changes every bus number its objects keep,
// each in its place: symbols, fields and pies, a line symbol's two ends, a three-winding
// symbol's three buses; an area symbol keeps its area number.
TEST_F(CaseDisplayFile, RenumberingChangesEveryBusNumberTheObjectsKeep) {
  AddSmallDiagram();
  const TKyObjectClass* cls = FindCaseOnelineClass("T3WXformerObject");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<TScreenObject> made = (*CaseDisplayMakerOf(*cls))(*window_);
  auto* threeWinding = dynamic_cast<T3WXformerObject*>(made.get());
  ASSERT_NE(threeWinding, nullptr);
  threeWinding->DeviceNumber = 1;
  threeWinding->Key1 = 2;
  threeWinding->Key2 = 7;
  window_->AddObject(std::move(made));
  TBusNumberSwapList list;
  for (const auto& [present, next] : {std::pair{1, 101}, std::pair{2, 102}, std::pair{7, 107}})
    list.Add(std::make_unique<TBusNumberSwap>(present, next, "", "", 138.0F, true));
  EXPECT_GT(list.RelinkOneline(*window_, false, nullptr), 0);
  std::multiset<std::string> numbers;
  window_->Objects().ForEach([&](TScreenObject* o) {
    std::string text = o->Class().ClassName();
    if (auto* t = dynamic_cast<T3WXformerGenericObject*>(o))
      text += " " + std::to_string(t->DeviceNumber) + " " + std::to_string(t->Key1) + " " + std::to_string(t->Key2);
    else if (auto* b = dynamic_cast<TBranchObject*>(o))
      text += " " + std::to_string(b->FromBus) + " " + std::to_string(b->ToBus);
    else if (auto* l = dynamic_cast<TLineAnaGenericObject*>(o))
      text += " " + std::to_string(l->NearBus) + " " + std::to_string(l->FarBus);
    else
      text += " " + std::to_string(static_cast<TPokeObject*>(o)->DeviceNumber);
    numbers.insert(text);
  });
  EXPECT_EQ(numbers, (std::multiset<std::string>{"T3WXformerObject 101 102 107", "TACTransmissionLineObject 101 102",
                                                 "TAreaObject 1", "TBusAnaObject 102", "TBusObject 101",
                                                 "TBusObject 102", "TGenAnaObject 101", "TGenObject 101",
                                                 "TLineAnaObject 101 102", "TLinePieChartObject 101 102"}));
}

// The symbols and fields whose keys name a bus lose their link when the bus changes; the
// others keep theirs.
// Geographic data view members written by number or by names read back linked to the same
// bus, generator and branch.
TEST_F(CaseDisplayFile, GeographicViewMembersReadBackLinked) {
  RegisterGeoDataViewObjectClasses();
  Add("TGDVBusObject", {"2"}, 10, 10);
  Add("TGDVGenObject", {"1", "1"}, 20, 10);
  Add("TGDVTRLineSymbolObject", {"1", "2", "1"}, 30, 10);
  const std::multiset<std::string> written = LinksOf(*window_);
  ASSERT_EQ(std::count_if(written.begin(), written.end(), [](const std::string& t) { return t.ends_with("unlinked"); }), 0)
      << *written.begin();
  for (const int keyKind : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary}) {
    SCOPED_TRACE(keyKind);
    EXPECT_EQ(LinksOf(*WriteAndReadBack(keyKind)), written);
  }
}

using CaseDiagramBus = CaseDisplayFile;
TEST_F(CaseDiagramBus, UnlinkingABusReachesEverySymbolAndFieldAtIt) {
  struct Row {
    int Bus;
    int Unlinked;
    std::multiset<std::string> StillLinked;
  };
  for (const Row& row : {Row{1, 6, {"TAreaObject", "TBusAnaObject", "TBusObject"}},
                         Row{2, 5, {"TAreaObject", "TBusObject", "TGenAnaObject", "TGenObject"}},
                         Row{9, 0, {"TACTransmissionLineObject", "TAreaObject", "TBusAnaObject", "TBusObject", "TBusObject",
                                    "TGenAnaObject", "TGenObject", "TLineAnaObject", "TLinePieChartObject"}}}) {
    SCOPED_TRACE(row.Bus);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    AddSmallDiagram();
    EXPECT_EQ(window_->UnlinkSymbolsOfBus(row.Bus), row.Unlinked);
    std::multiset<std::string> linked;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (o->GetLinkedObject()) linked.insert(o->Class().ClassName());
    });
    EXPECT_EQ(linked, row.StillLinked);
  }
  // Every open case diagram unlinks its own.
  window_ = std::make_unique<TCaseWindow>(&ps_);
  AddSmallDiagram();
  EXPECT_EQ(UnlinkSymbolsOfBusEverywhere(1), 0) << "not open";
  RegisterOpenOnelineWindow(*window_, [] {});
  EXPECT_EQ(UnlinkSymbolsOfBusEverywhere(1), 6);
  UnregisterOpenOnelineWindow(*window_);
}

// A group holds a linked element when one of its element symbols is linked; an area
// symbol, a field or an unlinked symbol is none.
TEST_F(CaseDiagramBus, AGroupHoldsALinkedElementOnlyThroughALinkedElementSymbol) {
  AddSmallDiagram();
  window_->UnlinkSymbolsOfBus(2);
  std::map<std::string, std::vector<TScreenObject*>> byClass;
  window_->Objects().ForEach([&](TScreenObject* o) { byClass[o->Class().ClassName()].push_back(o); });
  struct Row {
    std::vector<std::string> Members;
    bool Linked;
  };
  for (const Row& row : {Row{{}, false}, Row{{"TAreaObject", "TBusAnaObject", "TACTransmissionLineObject"}, false},
                         Row{{"TAreaObject", "TGenObject"}, true}, Row{{"TBusObject"}, true}}) {
    TGroup group(window_.get());
    group.NotifyMainWindow = false;
    for (const std::string& name : row.Members) group.Add(byClass.at(name).front(), true);
    EXPECT_EQ(window_->HasLinkedElement(group), row.Linked) << (row.Members.empty() ? "" : row.Members.back());
    group.Clear();
  }
}

// Deleting a selection with its records: the elements of its element symbols go from the
// case (devices and branches before their buses), the symbols and the other selected objects
// go from the diagram, and what stood for a deleted element elsewhere is unlinked. Deleting
// the objects only keeps the case as it was.
TEST_F(CaseDiagramBus, DeletingSymbolsWithTheirRecordsDeletesTheElements) {
  struct Row {
    std::vector<std::string> Selected;
    int Answer;  // 0 objects and records, 1 objects only
    int Buses, Branches, Gens;
    std::multiset<std::string> Left;  // the diagram afterwards, "*" after a linked object
  };
  const std::multiset<std::string> all{"TACTransmissionLineObject*", "TAreaObject*", "TBusAnaObject*", "TBusObject*",
                                       "TBusObject*", "TGenAnaObject*", "TGenObject*", "TLineAnaObject*",
                                       "TLinePieChartObject*"};
  for (const Row& row : {
           Row{{"TGenObject", "TGenAnaObject"}, 0, 2, 1, 0,
               {"TACTransmissionLineObject*", "TAreaObject*", "TBusAnaObject*", "TBusObject*", "TBusObject*",
                "TLineAnaObject*", "TLinePieChartObject*"}},
           // Bus 2 takes its line along: the line's symbol, field and pie stay unlinked.
           Row{{"TBusObject:2"}, 0, 1, 0, 1,
               {"TACTransmissionLineObject", "TAreaObject*", "TBusAnaObject", "TBusObject*", "TGenAnaObject*",
                "TGenObject*", "TLineAnaObject", "TLinePieChartObject"}},
           // The generator goes before its bus; the area symbol is no element symbol.
           Row{{"TBusObject:1", "TGenObject", "TAreaObject"}, 0, 1, 0, 0,
               {"TACTransmissionLineObject", "TBusAnaObject*", "TBusObject*", "TGenAnaObject", "TLineAnaObject",
                "TLinePieChartObject"}},
           Row{{"TACTransmissionLineObject"}, 1, 2, 1, 1,
               {"TAreaObject*", "TBusAnaObject*", "TBusObject*", "TBusObject*", "TGenAnaObject*", "TGenObject*",
                "TLineAnaObject*", "TLinePieChartObject*"}},
       }) {
    SCOPED_TRACE(row.Selected.front() + " answer " + std::to_string(row.Answer));
    TPowerSystem ps("Deleting");
    casepies_test::AddTwoBusLine(ps, {"North", "South"});
    ps.InsertGen(new TGen("1", ps.GetBusByNumber(1), 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.2F, 0.5F));
    window_ = std::make_unique<TCaseWindow>(&ps);
    AddSmallDiagram();
    const auto onDiagram = [&] {
      std::multiset<std::string> list;
      window_->Objects().ForEach(
          [&](TScreenObject* o) { list.insert(o->Class().ClassName() + (o->GetLinkedObject() ? "*" : "")); });
      return list;
    };
    ASSERT_EQ(onDiagram(), all);
    window_->Objects().ForEach([&](TScreenObject* o) {
      for (const std::string& name : row.Selected) {
        const std::size_t colon = name.find(':');
        if (o->Class().ClassName() == name.substr(0, colon) &&
            (colon == std::string::npos || o->SGGetField(1, 0, 0, 0).find(name.substr(colon + 1)) != std::string::npos))
          window_->Selection().Add(o, true);
      }
    });
    ASSERT_EQ(window_->Selection().Count(), static_cast<int>(row.Selected.size()));
    OnelineAlwaysDeleteObjectsOnly() = false;
    int asked = 0;
    SetOnelineDeleteQuestion([&]() -> std::optional<int> {
      ++asked;
      return row.Answer;
    });
    window_->DeleteSelection(true);
    SetOnelineDeleteQuestion(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ((ps.GetBusByNumber(1) ? 1 : 0) + (ps.GetBusByNumber(2) ? 1 : 0), row.Buses);
    EXPECT_EQ(ps.BranchCount(), row.Branches);
    EXPECT_EQ(ps.GenCount(), row.Gens);
    EXPECT_EQ(onDiagram(), row.Left);
    window_.reset();
  }
}

// A symbol deleted from the diagram is no more listed by its element (so that line ends
// never find it among their bus's symbols); undoing the delete lists and links it again.
TEST_F(CaseDiagramBus, ARemovedSymbolLeavesItsElementsListUntilUndone) {
  AddSmallDiagram();
  TBus* north = ps_.GetBusByNumber(1);
  TScreenObject* symbol = nullptr;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (o->Class().ClassName() == "TBusObject" && o->GetLinkedObject() == north) symbol = o;
  });
  ASSERT_NE(symbol, nullptr);
  const auto listed = [&] {
    const auto* displays = north->LinkedDisplays();
    return displays && std::find(displays->begin(), displays->end(), static_cast<IKyLinkedDisplay*>(symbol)) !=
                           displays->end();
  };
  ASSERT_TRUE(listed());
  window_->Selection().Add(symbol, true);
  OnelineAlwaysDeleteObjectsOnly() = false;
  SetOnelineDeleteQuestion([]() -> std::optional<int> { return 1; });
  window_->DeleteSelection(true);
  SetOnelineDeleteQuestion(nullptr);
  EXPECT_EQ(ps_.GetBusByNumber(1), north);
  EXPECT_FALSE(listed());
  window_->UndoLastGroup();
  ASSERT_NE(window_->Objects().FindRecord(symbol), nullptr);
  EXPECT_EQ(symbol->GetLinkedObject(), north);
  EXPECT_TRUE(listed());
}

// A multi-section line symbol deleted with its record: the user says whether its sections
// go too; the question is not put for a selection that holds no such symbol.
TEST_F(CaseDiagramBus, AMultiSectionLinesSectionsGoOnlyWhenTheUserSaysSo) {
  const test::TProgramCaptions captions;
  for (const int answer : {KyResultYes, KyResultNo}) {
    SCOPED_TRACE(answer);
    TPowerSystem ps("Sections");
    casepies_test::AddTwoBusLine(ps, {"North", "South"});
    auto line = std::make_unique<TMSLine>(&ps, nullptr, "1", "Ridge");
    line->SetFromBus(ps.GetBusByNumber(1));
    line->SetToBus(ps.GetBusByNumber(2));
    ASSERT_TRUE(ps.AddMSLine(std::move(line))->LinkSections());
    window_ = std::make_unique<TCaseWindow>(&ps);
    Add("TMSLineObject", {"1", "2", "1"}, 0, 0);
    Add("TBusObject", {"1"}, 10, 10);
    ASSERT_NE(window_->Objects().First()->Item->GetLinkedObject(), nullptr);
    window_->Selection().Add(window_->Objects().First()->Item, true);
    test::TQueuedAnswerSinkScope user;
    user.sink.answers = {answer};
    OnelineAlwaysDeleteObjectsOnly() = false;
    SetOnelineDeleteQuestion([]() -> std::optional<int> { return 0; });
    window_->DeleteSelection(true);
    ASSERT_EQ(user.sink.boxes.size(), 1U);
    EXPECT_NE(user.sink.boxes[0].Text.find(u"lines contained in multi-section lines?"), std::u16string::npos);
    EXPECT_EQ(ps.FindMSLine(1, 2, "1"), nullptr);
    EXPECT_EQ(ps.BranchCount(), answer == KyResultYes ? 0 : 1);
    // A bus symbol alone asks nothing more.
    window_->Selection().Add(window_->Objects().First()->Item, true);
    window_->DeleteSelection(true);
    SetOnelineDeleteQuestion(nullptr);
    EXPECT_EQ(user.sink.boxes.size(), 1U);
    EXPECT_EQ(ps.GetBusByNumber(1), nullptr);
    window_.reset();
  }
}

// Copied symbols carry their records in the case's own record form: the buses with their
// areas and zones first, then the devices after their bus number and ID, and the branches;
// breakers, fields and graphics add none. Without bus symbols the devices go with bus 0.
TEST_F(CaseDiagramBus, CopiedSymbolsCarryTheirRecords) {
  AddSmallDiagram();
  std::map<std::string, TScreenObject*> byClass;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (!byClass.count(o->Class().ClassName())) byClass[o->Class().ClassName()] = o;
  });
  TBus* north = ps_.GetBusByNumber(1);
  TGen* gen = dynamic_cast<TGen*>(byClass.at("TGenObject")->GetLinkedObject());
  TTRLine* line = dynamic_cast<TTRLine*>(byClass.at("TACTransmissionLineObject")->GetLinkedObject());
  ASSERT_EQ(byClass.at("TBusObject")->GetLinkedObject(), north);
  ASSERT_TRUE(gen && line);
  for (const bool withBus : {true, false}) {
    SCOPED_TRACE(withBus);
    TGroup group(window_.get());
    group.NotifyMainWindow = false;
    for (const char* name : {"TACTransmissionLineObject", "TGenAnaObject", "TGenObject", "TAreaObject"})
      group.Add(byClass.at(name), true);
    if (withBus) group.Add(byClass.at("TBusObject"), true);
    TKyMemoryStream copied;
    std::string error;
    ASSERT_TRUE(window_->WriteCopiedRecords(group, copied, &error)) << error;
    TKyMemoryStream expected;
    TOnelineWriter w(expected);
    w.Int32(withBus ? 1 : 0);
    if (withBus) {
      w.Int16(15000);
      ASSERT_TRUE(north->SaveToStream(expected, KyCaseFileVersion, nullptr));
      if (north->GetArea()) {
        w.Int16(15005);
        ASSERT_TRUE(north->GetArea()->SaveToStream(expected, KyCaseFileVersion, nullptr));
      }
      if (north->GetZone()) {
        w.Int16(15010);
        ASSERT_TRUE(north->GetZone()->SaveToStream(expected, KyCaseFileVersion, nullptr));
      }
    }
    w.Int16(15100);
    ASSERT_TRUE(line->SaveToStream(expected, KyCaseFileVersion, nullptr));
    w.Int16(15060);
    w.Int32(withBus ? 1 : 0);
    w.FixedShortString("1", 2);
    ASSERT_TRUE(gen->SaveToStream(expected, KyCaseFileVersion, nullptr));
    w.Int16(0);
    EXPECT_EQ(copied.Bytes(), expected.Bytes());
    group.Clear();
    if (!withBus) continue;
    // The bus record is the case's: it reads back as the bus.
    copied.SetPosition(6);
    TPowerSystem other("Paste");
    const std::unique_ptr<TBus> back = TBus::CreateFromStream(copied, &other, KyCaseFileVersion, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetBusNum(), 1);
    EXPECT_EQ(back->GetName(), "North");
  }
}

// A copy puts its records on the clipboard beside the objects; a record that cannot be
// written (a bus memo longer than a case file holds) leaves an empty list there, not a part
// of a record, and the log says why.
TEST_F(CaseDiagramBus, ACopyWhoseRecordsCannotBeWrittenCarriesNone) {
  AddSmallDiagram();
  TScreenObject* busSymbol = nullptr;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (!busSymbol && o->Class().ClassName() == "TBusObject") busSymbol = o;
  });
  ASSERT_NE(busSymbol, nullptr);
  auto* bus = dynamic_cast<TBus*>(busSymbol->GetLinkedObject());
  ASSERT_NE(bus, nullptr);
  TKyMemoryStream none;
  {
    TOnelineWriter w(none);
    w.Int32(0);
    w.Int16(0);
  }
  for (const bool tooLong : {false, true}) {
    SCOPED_TRACE(tooLong);
    bus->SetMemo(std::string(tooLong ? KyMaxStreamTextLength + 1 : 10, 'm'));
    TGroup group(window_.get());
    group.NotifyMainWindow = false;
    group.Add(busSymbol, true);
    TKyMemoryStream direct;
    const bool written = window_->WriteCopiedRecords(group, direct);
    EXPECT_EQ(written, !tooLong);
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    window_->CopyToClipboard(group, true);
    SetKyLogSink(previous);
    ASSERT_NE(OnelineClipboard().Extras, nullptr);
    EXPECT_EQ(OnelineClipboard().Extras->Bytes(), tooLong ? none.Bytes() : direct.Bytes());
    EXPECT_EQ(log.Has("were not copied"), tooLong);
    group.Clear();
  }
  bus->SetMemo({});
}

// Redrawing the symbols at a bus reaches every symbol and field whose keys name it, but the
// one excepted.
TEST_F(CaseDiagramBus, RedrawingABusReachesItsSymbolsAndFields) {
  AddSmallDiagram();
  TScreenObject* first = window_->Objects().First()->Item;
  EXPECT_EQ(window_->RedrawSymbolsOfBus(1, nullptr), 6);
  EXPECT_EQ(window_->RedrawSymbolsOfBus(1, first), 5);
  EXPECT_EQ(window_->RedrawSymbolsOfBus(2, nullptr), 5);
  EXPECT_EQ(window_->RedrawSymbolsOfBus(9, nullptr), 0);
}

// The text form of an object names it by the case diagram's word for its exact class; a
// class without one keeps the plain window's word or the word given.
TEST_F(CaseDisplayFile, TextFormsNameTheCaseClassesByTheirWords) {
  for (const auto& [className, word] :
       {std::pair{"TBusObject", "BUSOBJECT"}, {"TGenObject", "GENOBJECT"}, {"TCBObject", "CBOBJECT"},
        {"TACTransmissionLineObject", "ACLINEOBJECT"}, {"TLinePieChartObject", "LINEPIECHARTOBJECT"},
        {"TTransformerObject", "TRANSFORMEROBJECT"}, {"TBusAnaObject", "BUSANAOBJECT"},
        {"TMSLineObject", "GIVEN"}}) {
    SCOPED_TRACE(className);
    const TKyObjectClass* cls = FindCaseOnelineClass(className);
    ASSERT_NE(cls, nullptr);
    const std::unique_ptr<TScreenObject> object = (*CaseDisplayMakerOf(*cls))(*window_);
    std::vector<std::string> lines;
    TKyForm::WriteObjectText(lines, *object, "GIVEN");
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.front(), word);
    EXPECT_EQ(lines.back(), "ENDOBJECT");
  }
  for (const auto& [cls, maker] : DrawnDisplayClasses())
    if (cls->ClassName() == "TTextObject") {
      std::vector<std::string> lines;
      TKyForm::WriteObjectText(lines, *maker(*window_), "GIVEN");
      EXPECT_EQ(lines.front(), "TEXTOBJECT");
    }
}

// A case diagram holding one object of every registered case-bound type, saved in each
// offered (format, case version) pair and opened again through the diagram reader.
TEST(CaseOnelineFormats, EveryCaseBoundTypeKeepsItsKeysAndPlaceInEveryOfferedFormat) {
  InstallWindowBlockReaders();
  RegisterCaseBoundSymbolClasses();
  RegisterCasePieClasses();
  RegisterCaseElementPieClasses();
  RegisterMSLinePieClass();
  RegisterAreaZoneSymbolClasses();
  RegisterSubstationSymbolClasses();
  RegisterSubsystemSymbolClasses();
  RegisterInterfaceObjectClasses();
  RegisterGroupFieldClasses();
  RegisterOwnerSubstationFieldClasses();
  RegisterGeoDataViewObjectClasses();
  TPowerSystem ps{"Formats"};
  casepies_test::AddTwoBusLine(ps, {"North", "South"});
  auto* gen = new TGen("1", ps.GetBusByNumber(1), 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.2F, 0.5F);
  ps.InsertGen(gen);
  ps.GetBusByNumber(1)->GeneratorChain().push_back(gen);

  const std::filesystem::path dir =
      ky::test::TestFolder() / ("case_formats_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::pair<int, int> pairs[] = {{92, 230}, {89, 196}, {80, 165}, {62, 134}, {30, 103},
                                       {15, 61},  {4, 42},   {2, 37},   {1, 26},   {0, 11}};
  std::vector<std::string> made;
  std::set<std::string> lostBefore;
  for (const auto& [format, caseVersion] : pairs) {
    SCOPED_TRACE("format " + std::to_string(format));
    TCaseWindow window(&ps);
    window.Folder = dir.string() + "/";
    window.FileName = u"all.kyd";
    // One object of each type, keyed to the case's elements where its keys are theirs.
    double x = 0;
    for (const std::string& name : KyFormDisplayClassNames()) {
      const TKyObjectClass* cls = FindCaseOnelineClass(name);
      const TDrawnDisplayMaker* maker = cls ? CaseDisplayMakerOf(*cls) : nullptr;
      if (!maker) continue;
      std::unique_ptr<TScreenObject> object = (*maker)(window);
      if (!object) continue;
      const std::vector<TKyFieldAddress> keys = cls->GetPrimaryKeyFields();
      const std::vector<std::string> values =
          keys.size() == 3 ? std::vector<std::string>{"1", "2", "1"} : std::vector<std::string>{"1", "1"};
      for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
        object->PutData(keys[i].FieldType, values[i], keys[i].Location);
      // A three-winding symbol keyed by three buses the case does not join (it stays unlinked).
      if (auto* threeWinding = dynamic_cast<T3WXformerObject*>(object.get())) {
        threeWinding->DeviceNumber = 1;
        threeWinding->Key1 = 2;
        threeWinding->Key2 = 7;
      }
      object->X = x;
      object->Y = 2 * x;
      x += 10;
      window.AddObject(std::move(object))->LinkObject();
      if (format == 92) made.push_back(name);
    }
    const TObjectList written = ObjectsOf(window);
    ASSERT_EQ(window.SaveOneline(format, caseVersion, false), 1);
    // The conversions an older format needs are undone after the write.
    EXPECT_EQ(ObjectsOf(window), written);
    TCaseWindow back(&ps);
    std::string error;
    ASSERT_TRUE(back.OpenOnelineFile((dir / "all.kyd").string(), false, &error)) << error;
    // Every object read back is one written, with its keys and place (the older formats
    // after their upgrades); the types a format holds are all there, and a newer format holds
    // every type an older one does.
    const TObjectList read = ObjectsOf(back);
    std::set<std::string> lost;
    std::string gained;
    for (const auto& [key, place] : written)
      if (!read.count(key)) lost.insert(key);
    // Places within the precision of the format (single reals before format 56).
    const auto near = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
      return std::abs(a.first - b.first) < 1e-4 && std::abs(a.second - b.second) < 1e-4;
    };
    for (const auto& [key, place] : read) {
      const auto [first, last] = written.equal_range(key);
      if (std::none_of(first, last, [&, place = place](const auto& w) { return near(w.second, place); }))
        gained += key + " at " + std::to_string(place.first) + " " + std::to_string(place.second) + "; ";
    }
    EXPECT_EQ(gained, "");
    if (format == 92) {
      EXPECT_TRUE(lost.empty()) << *lost.begin();
    }
    for (const std::string& key : lostBefore) EXPECT_TRUE(lost.count(key)) << key << " came back at an older format";
    lostBefore = lost;
    EXPECT_LT(lost.size(), written.size());
  }
  EXPECT_GE(made.size(), 40U);
  EXPECT_NE(std::find(made.begin(), made.end(), "T3WXformerObject"), made.end());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ky
