// Geographic data view objects: every member links by its keys and takes them back from its
// record, a load keyed by bus and ID and a generator model keyed by its type text are found
// again after their records are read, the style's
// fixed size and toggled colours, the format index from which the members have codes, and
// the object type names with the former names files still carry.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/TestModelRecords.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyGenericDataModel.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/GroupSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

class GeoDataViewObject : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterGeoDataViewObjectClasses();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "Lakes");
    ps_.AddZone(nullptr, 4, true, "Hills");
    for (int n : {5, 6})
      bus_[n - 5] = ps_.GetBus(ps_.InsertBus(
          new TBus(&ps_, "B" + std::to_string(n), n, 1, 4, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    gen_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus_[0], 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F)));
    BusAddGen(*bus_[0], gen_);
    // A machine model and an exciter, so that the look-up goes past the first list.
    gen_->AddModel(TGENROUMachineModel::StaticClass().Create(&ps_, true, gen_));
    gen_->AddModel(test::TestModelClass<TTSGenericExciter>("EXGEO", 2901).Create(&ps_, true, gen_));
    exciter_ = gen_->GetTSModels()->Exciters.GetItem(0);
    bus_[0]->AddLoad(new TBusLoad("1", 1, bus_[0], 1, 1, 0.1F, 0.0F, 0, 0, 0, 0, 1, 1), false);
    load2_ = bus_[0]->AddLoad(new TBusLoad("2", 1, bus_[0], 1, 1, 0.2F, 0.0F, 0, 0, 0, 0, 1, 1), false);
    const std::array<float, 10> mvar{0.1F};
    const std::array<std::int16_t, 10> steps{1};
    shunt_ = new TSwitchedSHunt(bus_[1], nullptr, 1, KySSModeDiscrete, 1, 1.06F, 1.04F, 0.0F, mvar, steps, true, "S",
                                KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
    bus_[1]->SwitchedShuntList().push_back(shunt_);
    line_ = new TTRLine(bus_[0], bus_[1], "7", 1, KyBranchDeviceLine);
    line_->SetX(0.1);
    ps_.InsertBranch(line_);
    ps_.SetBusSubstationByNumber(bus_[0], 3, false, 0, "S3", "Ridge");
    ps_.AddSuperArea(new TSuperArea(&ps_, "West"));
    ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Wind", &ps_));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex, std::int16_t& code,
                                           std::string* bytes = nullptr) {
    return groupsymbols_test::RoundTrip(*window_, object, formatIndex, code, bytes);
  }
  // A load object of the style, written and read back at index 92 (the style travels by name).
  std::unique_ptr<TScreenObject> LoadReadBackWithStyle(TGeoDataViewStyle* style) {
    TGDVLoadObject load(window_.get(), 5, 0, "2", 10, 20, 3, 4);
    load.SetGeoDataViewStyle(style);
    std::int16_t code = 0;
    return RoundTrip(load, 92, code);
  }

  TPowerSystem ps_{"geography"};
  TBus* bus_[2] = {};
  TGen* gen_ = nullptr;
  TTSGenericObject* exciter_ = nullptr;
  TBusLoad* load2_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(GeoDataViewObject, EveryMemberLinksAndTakesItsKeysBack) {
  struct Case {
    std::function<std::unique_ptr<TGDVGenericObject>(TNWin*)> make;
    std::function<const TKyObject*()> record;
  };
  auto make = [](auto tag, std::int32_t key, std::int32_t second, const char* text) {
    using T = typename decltype(tag)::type;
    return [=](TNWin* w) -> std::unique_ptr<TGDVGenericObject> {
      return std::make_unique<T>(w, key, second, text, 0.0, 0.0, 1.0, 1.0);
    };
  };
  int index = 0;
  const TSuperArea* west = ps_.FindSuperAreaByName("West", index);
  const Case cases[] = {
      {make(std::type_identity<TGDVAreaObject>{}, 1, 0, ""), [&] { return ps_.GetAreaByNumber(1); }},
      {make(std::type_identity<TGDVBusObject>{}, 6, 0, ""), [&] { return bus_[1]; }},
      {make(std::type_identity<TGDVGenObject>{}, 5, 0, "1"), [&] { return gen_; }},
      {make(std::type_identity<TGDVInjectionGroupObject>{}, 0, 0, " Wind "),
       [&] { return ps_.FindInjectionGroupByName("Wind"); }},
      {make(std::type_identity<TGDVLoadObject>{}, 5, 0, "2"), [&] { return load2_; }},
      {make(std::type_identity<TGDVSubstationObject>{}, 3, 0, ""),
       [&] { return ps_.GetSubstationByNumber(3, index); }},
      {make(std::type_identity<TGDVSuperAreaObject>{}, 0, 0, "west"), [&] { return west; }},
      {make(std::type_identity<TGDVSwitchedShuntObject>{}, 6, 0, "S"), [&] { return shunt_; }},
      {make(std::type_identity<TGDVTRLineSymbolObject>{}, 6, 5, "7"), [&] { return line_; }},
      {make(std::type_identity<TGDVZoneObject>{}, 4, 0, ""), [&] { return ps_.GetZoneByNumber(4); }},
      {[](TNWin* w) -> std::unique_ptr<TGDVGenericObject> {
         auto model = std::make_unique<TGDVTSGenObject>(w, 5, 0, "1", 0.0, 0.0, 1.0, 1.0);
         model->ModelType = " exciter_exgeo ";
         return model;
       },
       [&] { return exciter_; }},
  };
  for (const Case& c : cases) {
    auto object = c.make(window_.get());
    SCOPED_TRACE(object->Class().ClassName());
    ASSERT_TRUE(object->LinkObject());
    EXPECT_EQ(object->GetLinkedObject(), c.record());
    EXPECT_TRUE(c.record()->Class().InheritsFrom(*object->RecordClass()));
    // The keys come back from the record as it names itself.
    object->UpdateKeysFromRecord();
    ASSERT_TRUE(object->LinkObject());
    EXPECT_FALSE(object->GetShapeText().empty());
  }
  // Refreshed keys: the super area's own spelling and list position, the branch's own
  // orientation.
  TGDVSuperAreaObject superArea(window_.get(), 9, 0, "west", 0, 0, 1, 1);
  superArea.LinkObject();
  EXPECT_EQ(superArea.DeviceNumber, index);
  superArea.UpdateKeysFromRecord();
  EXPECT_EQ(superArea.KeyText, "West");
  TGDVTRLineSymbolObject branch(window_.get(), 6, 5, "7", 0, 0, 1, 1);
  ASSERT_TRUE(branch.LinkObject());
  branch.UpdateKeysFromRecord();
  EXPECT_EQ(branch.DeviceNumber, 5);
  EXPECT_EQ(branch.SecondKey, 6);
  // A generator model takes back its generator's keys and its own type text.
  TGDVTSGenObject model(window_.get(), 0, 0, "", 0, 0, 1, 1);
  model.SetLinkedObject(exciter_);
  model.UpdateKeysFromRecord();
  EXPECT_EQ(model.DeviceNumber, 5);
  EXPECT_EQ(model.KeyText, "1");
  EXPECT_EQ(model.ModelType, exciter_->objectName());
  ASSERT_TRUE(model.LinkObject());
  EXPECT_EQ(model.GetLinkedObject(), exciter_);
  // A type the generator has no model of, or a generator that is not there, links nothing.
  model.ModelType = "Exciter_NONE";
  EXPECT_FALSE(model.LinkObject());
  model.ModelType = exciter_->objectName();
  model.KeyText = "2";
  EXPECT_FALSE(model.LinkObject());
  // Keys that name nothing leave the object unlinked and without a text.
  TGDVLoadObject missing(window_.get(), 5, 0, "9", 0, 0, 1, 1);
  EXPECT_FALSE(missing.LinkObject());
  EXPECT_EQ(missing.GetShapeText(), "");
}

TEST_F(GeoDataViewObject, KeyFieldsAnswerFromTheKeysAndTheRecord) {
  TGDVTRLineSymbolObject branch(window_.get(), 6, 5, "7", 0, 0, 1, 1);
  TGDVLoadObject load(window_.get(), 5, 0, "2", 0, 0, 1, 1);
  TGDVAreaObject area(window_.get(), 1, 0, "", 0, 0, 1, 1);
  TGDVLoadObject missing(window_.get(), 5, 0, "9", 0, 0, 1, 1);
  TGDVTSGenObject model(window_.get(), 5, 0, "1", 0, 0, 1, 1);
  model.ModelType = exciter_->objectName();
  for (TGDVGenericObject* object : std::initializer_list<TGDVGenericObject*>{&branch, &load, &area, &model})
    ASSERT_TRUE(object->LinkObject());
  EXPECT_FALSE(missing.LinkObject());
  struct Case {
    TGDVGenericObject* object;
    std::uint16_t field;
    int location;
    std::string text;
  };
  const Case cases[] = {
      {&branch, 1, 0, "6"},   {&branch, 1, 1, "5"},  {&branch, 1, 2, "0"},   {&branch, 118, 0, "7"},
      {&load, 1, 0, "5"},     {&load, 70, 0, "2"},   {&area, 33, 0, "1"},    {&area, 34, 0, ps_.GetAreaByNumber(1)->SGGetField(34, 0, 0, 0)},
      {&load, 980, 0, bus_[0]->SGGetField(980, 0, 0, 0)}, {&missing, 980, 0, ""}, {&missing, 70, 0, "9"},
      {&model, 469, 0, exciter_->objectName()}, {&model, 91, 0, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object->Class().ClassName()) + " " + std::to_string(c.field) + "@" +
                 std::to_string(c.location));
    EXPECT_EQ(c.object->SGGetField(c.field, c.location, 0, 0), c.text);
  }
  EXPECT_FALSE(ps_.GetAreaByNumber(1)->SGGetField(34, 0, 0, 0).empty());
  bool valid = false;
  EXPECT_EQ(branch.SGGetValue(1, 1, 0, valid), 5);
  EXPECT_TRUE(valid);
  // The style's name, and the record's own description.
  TGeoDataViewStyle style("Loads", &ps_, &TBusLoad::StaticClass());
  load.SetGeoDataViewStyle(&style);
  EXPECT_EQ(load.SGGetField(KyFieldTypeGeoDataViewStyleName, 0, 0, 0), "Loads");
  EXPECT_EQ(load.whoAmI(2, 0), load2_->whoAmI(2, 0));
  EXPECT_EQ(missing.whoAmI(2, 0), "");
}

TEST(GeoDataViewObjectFields, FieldsTheStyleDecidesAreNotOffered) {
  int highest = 0;
  // Nor are they among the fields the objects' files carry.
  TSGFieldList fileFields;
  TGDVBusObject::StaticClass().addFileFormatFields(fileFields);
  ASSERT_GT(fileFields.Count(), 0);
  for (std::uint16_t field : {229, 489, 1442, 1487, 1787, 1837}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(TGDVBusObject::StaticClass().SGGetFieldAvail(field, 0, highest, nullptr).empty());
    EXPECT_LT(fileFields.IndexOfField(field, 0), 0);
  }
  // The linked shape offers the shape file record; the objects of a view do not.
  EXPECT_FALSE(TLinkedShapeTextObject::StaticClass().SGGetFieldAvail(1442, 0, highest, nullptr).empty());
  EXPECT_FALSE(TGDVBusObject::StaticClass().SGGetFieldAvail(2170, 0, highest, nullptr).empty());
}

// The object type names put "Geo" before the record's display name; the names files written
// before carry (the class name without its "T") still find the classes.
TEST_F(GeoDataViewObject, TypeNamesPutGeoBeforeTheDisplayNameAndFormerNamesStillFindTheClass) {
  struct TRow {
    const TKyObjectClass& Class;
    const char* Name;
    const char* Former;
  };
  const TRow rows[] = {
      {TGDVAreaObject::StaticClass(), "GeoDisplayArea", "GDVAreaObject"},
      {TGDVBusObject::StaticClass(), "GeoDisplayBus", "GDVBusObject"},
      {TGDVGenObject::StaticClass(), "GeoDisplayGen", "GDVGenObject"},
      {TGDVInjectionGroupObject::StaticClass(), "GeoDisplayInjectionGroup", "GDVInjectionGroupObject"},
      {TGDVLoadObject::StaticClass(), "GeoDisplayLoad", "GDVLoadObject"},
      {TGDVSubstationObject::StaticClass(), "GeoDisplaySubstation", "GDVSubstationObject"},
      {TGDVSuperAreaObject::StaticClass(), "GeoDisplaySuperArea", "GDVSuperAreaObject"},
      {TGDVSwitchedShuntObject::StaticClass(), "GeoDisplayShunt", "GDVSwitchedShuntObject"},
      {TGDVTRLineSymbolObject::StaticClass(), "GeoDisplayBranch", "GDVTRLineSymbolObject"},
      {TGDVZoneObject::StaticClass(), "GeoDisplayZone", "GDVZoneObject"},
      {TGDVTSBusShuntObject::StaticClass(), "GeoGDVTSBusShuntObject", "GDVTSBusShuntObject"},
      {TGDVGenericObject::StaticClass(), "GeoGDVGenericObject", "GDVGenericObject"},
  };
  TKyClassList classes;
  for (const TRow& row : rows) classes.push_back(&row.Class);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Class.objectName(), row.Name);
    EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(classes, row.Name, false), &row.Class);
    EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(classes, std::string(" ") + row.Former, false), &row.Class);
    EXPECT_EQ(PresentObjectName(AsciiLowerText(row.Former)), row.Name);
  }
  // The case diagram's display model takes a former name too.
  EXPECT_EQ(window_->GetFormDataModel()->FindObjectClass("GDVLoadObject", false), &TGDVLoadObject::StaticClass());
  EXPECT_EQ(TGDVTSGenObject::StaticClass().objectName(), "GeoDisplay" + TTSGenObject::StaticClass().objectName());
  EXPECT_EQ(PresentObjectName("GDVTSGenObject"), TGDVTSGenObject::StaticClass().objectName());
  // Other names are left as they are; an unknown one finds nothing.
  EXPECT_EQ(PresentObjectName("DisplayArea"), "DisplayArea");
  EXPECT_EQ(TKyGenericDataModel::FindObjectClassByName(classes, "GDVNoSuchObject", false), nullptr);
}

TEST_F(GeoDataViewObject, ALoadIsFoundAgainAfterItsRecordIsRead) {
  TGDVLoadObject load(window_.get(), 5, 0, "2", 10, 20, 3, 4);
  for (int index : {84, 85, 92}) {
    SCOPED_TRACE(index);
    std::int16_t code = 0;
    auto read = RoundTrip(load, index, code);
    // Index 84 does not know the members' codes.
    if (index < 85) {
      EXPECT_NE(code, 10440);
      continue;
    }
    EXPECT_EQ(code, 10440);
    ASSERT_NE(read, nullptr);
    auto* back = dynamic_cast<TGDVLoadObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->KeyText, "2");
    ASSERT_TRUE(back->LinkObject());
    EXPECT_EQ(back->GetLinkedObject(), load2_);
  }
}

TEST_F(GeoDataViewObject, AGeneratorModelIsFoundAgainAfterItsRecordIsRead) {
  TGDVTSGenObject model(window_.get(), 5, 0, "1", 10, 20, 3, 4);
  model.ModelType = exciter_->objectName();
  std::int16_t code = 0;
  auto read = RoundTrip(model, 92, code);
  EXPECT_EQ(code, 10475);
  auto* back = dynamic_cast<TGDVTSGenObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ModelType, model.ModelType);
  ASSERT_TRUE(back->LinkObject());
  EXPECT_EQ(back->GetLinkedObject(), exciter_);
  // A type text that is no model name fails the read.
  for (const std::string& garbled : {std::string("Exciter\xff\xfe"), std::string("Exciter\x01"),
                                     std::string(300, 'E')}) {
    model.ModelType = garbled;
    EXPECT_EQ(RoundTrip(model, 92, code), nullptr) << garbled.size();
  }
}

TEST_F(GeoDataViewObject, TheStyleTravelsByNameAndIsFoundInTheCaseStyles) {
  TGeoDataViewStyleList styles;
  styles.Add(std::make_unique<TGeoDataViewStyle>("Buses", &ps_, &TBus::StaticClass()));
  TGeoDataViewStyle* first = styles.Add(std::make_unique<TGeoDataViewStyle>("Plain", &ps_, &TBusLoad::StaticClass()));
  TGeoDataViewStyle* loads = styles.Add(std::make_unique<TGeoDataViewStyle>("Loads", &ps_, &TBusLoad::StaticClass()));
  auto read = LoadReadBackWithStyle(loads);
  auto* back = dynamic_cast<TGDVLoadObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetGeoDataViewStyle(), nullptr);
  EXPECT_EQ(back->GetGeoDataViewStyleName(), "Loads");
  // Written again before it is resolved, the name is kept.
  std::int16_t code = 0;
  auto again = RoundTrip(*back, 92, code);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetGeoDataViewStyleName(), "Loads");
  back->ResolveGeoDataViewStyle(styles);
  EXPECT_EQ(back->GetGeoDataViewStyle(), loads);
  // A name the case does not have gives the first style of the record class.
  back->SetGeoDataViewStyleName("Gone");
  back->ResolveGeoDataViewStyle(styles);
  EXPECT_EQ(back->GetGeoDataViewStyle(), first);
  // Once resolved, resolving again keeps the style.
  back->SetGeoDataViewStyle(loads);
  back->ResolveGeoDataViewStyle(styles);
  EXPECT_EQ(back->GetGeoDataViewStyle(), loads);
  // A name read over a style replaces it; styles without one of the class keep the name held.
  back->SetGeoDataViewStyleName("Plain");
  EXPECT_EQ(back->GetGeoDataViewStyle(), nullptr);
  EXPECT_EQ(back->GetGeoDataViewStyleName(), "Plain");
  back->ResolveGeoDataViewStyle(TGeoDataViewStyleList());
  EXPECT_EQ(back->GetGeoDataViewStyleName(), "Plain");
  back->ResolveGeoDataViewStyle(styles);
  EXPECT_EQ(back->GetGeoDataViewStyle(), first);
  // An object without a style is written without one.
  auto bare = LoadReadBackWithStyle(nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetGeoDataViewStyleName(), "");
}

// The case's styles: a read object takes the style its file named once it links, and the
// style name field takes only a style of the object's record class.
TEST_F(GeoDataViewObject, TheCaseStylesAreFoundOnLinkingAndThroughTheStyleNameField) {
  TGeoDataViewStyleList& styles = KyGeoDataViewStyles();
  styles.Clear();
  TGeoDataViewStyle* buses = styles.Add(std::make_unique<TGeoDataViewStyle>("Heavy", &ps_, &TBus::StaticClass()));
  TGeoDataViewStyle* loads = styles.Add(std::make_unique<TGeoDataViewStyle>("Loads", &ps_, &TBusLoad::StaticClass()));
  TGeoDataViewStyle* heavy = styles.Add(std::make_unique<TGeoDataViewStyle>("Heavy", &ps_, &TBusLoad::StaticClass()));
  auto read = LoadReadBackWithStyle(heavy);
  auto* back = dynamic_cast<TGDVLoadObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetGeoDataViewStyle(), nullptr);
  ASSERT_TRUE(back->LinkObject());
  EXPECT_EQ(back->GetGeoDataViewStyle(), heavy);

  int highest = 0;
  const std::uint16_t field = KyFieldTypeGeoDataViewStyleName;
  EXPECT_FALSE(TGDVBusObject::StaticClass().SGGetFieldAvail(field, 0, highest, nullptr).empty());
  EXPECT_EQ(back->EnterAuthorityLevel(field, 0), KyAuthorityEditable);
  const struct {
    const char* Text;
    TGeoDataViewStyle* Expected;
  } writes[] = {{" loads ", loads}, {"Gone", loads}, {"Heavy", heavy}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.Text);
    EXPECT_FALSE(back->PutData(field, w.Text, 0));  // answers false whether taken or not
    EXPECT_EQ(back->GetGeoDataViewStyle(), w.Expected);
    EXPECT_EQ(back->SGGetField(field, 0, 0, 0), w.Expected->GetName());
  }
  TGDVBusObject bus(window_.get(), 5, 0, "", 0, 0, 1, 1);
  bus.PutData(field, "Heavy", 0);
  EXPECT_EQ(bus.GetGeoDataViewStyle(), buses);
  styles.Clear();
}

TEST_F(GeoDataViewObject, TheStyleHidesRecordsInRunModeByItsField) {
  TGeoDataViewStyle style("Loads", &ps_, &TBusLoad::StaticClass());
  style.Visibility = TGeoVisibility::Field;
  TGDVLoadObject load(window_.get(), 5, 0, "2", 0, 0, 1, 1);
  load.LinkObject();
  ASSERT_TRUE(load.IsInView());
  load.SetGeoDataViewStyle(&style);
  struct Case {
    std::uint16_t field;  // the load's MW (0.2) or Mvar (0)
    int mode;
    bool shown;
  };
  const Case cases[] = {{71, KyOnelineRunMode, true}, {72, KyOnelineRunMode, false}, {72, KyObjectModeIdle, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    style.VisibilityField = {c.field, 0};
    window_->SetMode(c.mode);
    EXPECT_EQ(load.IsInView(), c.shown);
  }
  // Unlinked objects are not hidden by the rule.
  window_->SetMode(KyOnelineRunMode);
  TGDVLoadObject missing(window_.get(), 5, 0, "9", 0, 0, 1, 1);
  missing.SetGeoDataViewStyle(&style);
  EXPECT_TRUE(missing.IsInView());
}

// Records the dialogs asked for and the window's repaints; answers as told, and may open the
// branch it is shown.
class TDialogUi : public IKyCaseObjectUi, public IKyOnelineWindowObserver {
 public:
  using IKyOnelineWindowObserver::PopupObjectMenu;
  bool ShowRunModeDialog(TNWin& /*window*/, TKyObject& record, const std::string& page) override {
    Record = &record;
    Page = page;
    if (auto* branch = dynamic_cast<TTRLine*>(&record); branch && OpenBranch) branch->SetStatus(KyBranchStatusOpen);
    return Answer;
  }
  void RepaintRequested(TNWin& /*window*/) override { ++Repaints; }
  void ShowGeoDataViewOptions(TNWin& /*window*/, TScreenObject& symbol) override {
    ++OptionsShown;
    OptionsSymbol = &symbol;
  }
  const TScreenObject* OptionsSymbol = nullptr;
  void PopupObjectMenu(TNWin& /*window*/, const TScreenObject& object, const std::vector<TKyCaseMenuItem>& /*items*/,
                       int /*px*/, int /*py*/) override {
    MenuObject = &object;
  }
  const TScreenObject* MenuObject = nullptr;
  int OptionsShown = 0;
  bool Answer = false;
  bool OpenBranch = false;
  TKyObject* Record = nullptr;
  std::string Page;
  int Repaints = 0;
};

TEST_F(GeoDataViewObject, RunModeDialogsOpenOnTheRecordAndAnswerByKind) {
  TDialogUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  window_->AddObserver(&ui);
  TGDVAreaObject area(window_.get(), 1, 0, "", 0, 0, 1, 1);
  TGDVLoadObject load(window_.get(), 5, 0, "2", 0, 0, 1, 1);
  TGDVSubstationObject noSubstation(window_.get(), 99, 0, "", 0, 0, 1, 1);
  TGDVZoneObject noZone(window_.get(), 99, 0, "", 0, 0, 1, 1);
  TGDVTSGenObject model(window_.get(), 5, 0, "1", 0, 0, 1, 1);
  model.ModelType = exciter_->objectName();
  for (TGDVGenericObject* object : std::initializer_list<TGDVGenericObject*>{&area, &load, &model})
    ASSERT_TRUE(object->LinkObject());
  struct Case {
    TGDVGenericObject* object;
    bool answer;            // what the dialog answers
    bool expected;          // what the object answers
    const TKyObject* shown; // the record the dialog is asked for
    int repaints;
  };
  const Case cases[] = {
      {&area, false, true, ps_.GetAreaByNumber(1), 0},  // shown without waiting
      {&load, false, false, load2_, 1},                  // waits: its answer, then a repaint
      {&load, true, true, load2_, 1},
      {&model, true, true, gen_, 1},                     // the model's generator
      {&noSubstation, false, true, nullptr, 0},          // unlinked: a substation still says yes
      {&noZone, true, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object->Class().ClassName());
    ui.Answer = c.answer;
    ui.Record = nullptr;
    ui.Repaints = 0;
    EXPECT_EQ(c.object->ShowRunModeDialog(), c.expected);
    EXPECT_EQ(ui.Record, c.shown);
    EXPECT_EQ(ui.Repaints, c.repaints);
  }
  // The generator's dialog shows the model; the others open on their first page.
  load.ShowRunModeDialog();
  EXPECT_EQ(ui.Page, "");
  model.ShowRunModeDialog();
  EXPECT_EQ(ui.Page, exciter_->objectName());

  // A branch repaints the window only when its dialog changed the status.
  TGDVTRLineSymbolObject branch(window_.get(), 6, 5, "7", 0, 0, 1, 1);
  ASSERT_TRUE(branch.LinkObject());
  ui.Repaints = 0;
  ui.Answer = true;
  EXPECT_TRUE(branch.ShowRunModeDialog());
  EXPECT_EQ(ui.Repaints, 0);
  ui.OpenBranch = true;
  ui.Answer = false;
  EXPECT_FALSE(branch.ShowRunModeDialog());
  EXPECT_EQ(ui.Repaints, 1);
  window_->RemoveObserver(&ui);
  SetCaseObjectUi(before);
}

// The Run-mode menu names the record's type before its information item and offers the
// view's options only with a style; the members carry the view's pretty name and path, and
// a style puts its objects on its layer, made when the window lacks it.
TEST_F(GeoDataViewObject, MenuNamesAndLayerComeFromTheRecordAndTheStyle) {
  TDialogUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TGDVAreaObject area(window_.get(), 1, 0, "", 0, 0, 1, 1);
  ASSERT_TRUE(area.LinkObject());
  std::vector<TKyCaseMenuItem> items = area.MenuItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Caption, u"Area " + GetPmiText("PowerObj", "KYS_PMI_InformationDialog"));
  items[0].Action();
  EXPECT_EQ(ui.Record, ps_.GetAreaByNumber(1));
  // The right press shows the menu as the symbol's: its items run only while it is shown.
  area.RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  EXPECT_EQ(ui.MenuObject, &area);

  TGeoDataViewStyle style("Lakes view", &ps_, &TArea::StaticClass());
  style.LayerName = "Geography";
  ASSERT_EQ(window_->FindLayer("Geography", false), nullptr);
  area.SetGeoDataViewStyle(&style);
  TScreenLayer* layer = window_->FindLayer("Geography", false);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(area.IsOnLayer(layer));
  items = area.MenuItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].CaptionKey, "KYS_PMI_ViewGeographicDataViewOptions");
  items[1].Action();
  EXPECT_EQ(ui.OptionsShown, 1);
  EXPECT_EQ(ui.OptionsSymbol, &area);
  // Unlinked, only the options.
  TGDVAreaObject unlinked(window_.get(), 99, 0, "", 0, 0, 1, 1);
  EXPECT_FALSE(unlinked.LinkObject());
  unlinked.SetGeoDataViewStyle(&style);
  items = unlinked.MenuItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].CaptionKey, "KYS_PMI_ViewGeographicDataViewOptions");
  // A style of another layer moves the object there at its next drawing.
  style.LayerName = "Second";
  area.ApplyStyle();
  EXPECT_TRUE(area.IsOnLayer(window_->FindLayer("Second", false)));
  EXPECT_FALSE(area.IsOnLayer(layer));
  SetCaseObjectUi(before);

  EXPECT_EQ(TGDVAreaObject::StaticClass().objectNamePretty(),
            u"Geographic Display " + TArea::StaticClass().objectNamePretty());
  EXPECT_EQ(TGDVTSGenObject::StaticClass().objectNamePretty(),
            u"Geographic Display " + TTSGenObject::StaticClass().objectNamePretty());
  EXPECT_EQ(TGDVLoadObject::StaticClass().objectPathPretty(), u"Geographic Data View");
}

TEST_F(GeoDataViewObject, StyleGivesFixedSizeAndTogglesOnRunClicks) {
  TGeoDataViewStyle style("Loads", &ps_, &TBusLoad::StaticClass());
  style.Width = 8;
  style.SizeWidthRatio = 0.5F;
  style.BorderColor = 0x0000FF;
  style.BorderWidth = 2;
  style.CanBeSelected = true;
  style.SelectedBorderColor = 0x00FF00;
  style.SelectedBorderThickness = 5;
  style.Dashed = 2;
  style.FontName = "Courier New";
  style.FontStyles = 1;
  style.FontColor = 0x123456;
  style.StackLevel = KyStackLevelBackground;
  TGDVLoadObject load(window_.get(), 5, 0, "2", 10, 20, 3, 4);
  load.LinkObject();
  load.SetGeoDataViewStyle(&style);
  EXPECT_EQ(load.StackLevel, KyStackLevelBackground);
  load.PieFraction = 0.2;
  EXPECT_TRUE(load.ApplyStyle());
  EXPECT_EQ(load.PenStyle, 2);
  EXPECT_EQ(load.FontName, "Courier New");
  EXPECT_EQ(load.FontStyle, 1);
  EXPECT_EQ(load.GetFontColor(), 0x123456);
  // A style that names no font leaves the object's own.
  style.FontName.clear();
  load.ApplyStyle();
  EXPECT_EQ(load.FontName, "Courier New");
  EXPECT_DOUBLE_EQ(load.GetScaledWidth(), 8);
  EXPECT_DOUBLE_EQ(load.GetScaledHeight(), 4);
  EXPECT_DOUBLE_EQ(load.GetPieFraction(), 0.5);
  EXPECT_EQ(load.Color, 0x0000FF);
  EXPECT_EQ(load.Thickness, 2);

  window_->SetMode(KyOnelineRunMode);
  load.MouseDown(TKyMouseButton::Left, 0, 0, 0);
  EXPECT_TRUE(load.GetGeoDataViewToggleState());
  EXPECT_EQ(load.Color, 0x00FF00);
  EXPECT_EQ(load.Thickness, 5);
  load.MouseDown(TKyMouseButton::Left, 0, 0, 0);
  EXPECT_FALSE(load.GetGeoDataViewToggleState());
  EXPECT_EQ(load.Color, 0x0000FF);
  EXPECT_EQ(load.Thickness, 2);

  // A style that does not toggle leaves the state alone.
  style.CanBeSelected = false;
  load.MouseDown(TKyMouseButton::Left, 0, 0, 0);
  EXPECT_FALSE(load.GetGeoDataViewToggleState());
}

TEST(GeoDataViewObjectWithoutCase, StaysUnlinkedAndTheProgramGoesOn) {
  RegisterCaseBoundSymbolClasses();
  TCaseWindow window(nullptr);
  test::TQueuedAnswerSinkScope user;
  TGDVAreaObject area(&window, 1, 0, "", 0, 0, 1, 1);
  EXPECT_FALSE(area.LinkObject());
  TAreaAnaObject field(&window, 0, 0, 1, 0, 6, 2, 0.0F);
  EXPECT_FALSE(field.LinkObject());
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "????");
  // The missing case was told, not ended on.
  EXPECT_FALSE(user.sink.boxes.empty());
}

}  // namespace
}  // namespace ky
