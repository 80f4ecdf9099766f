// Geographic data view objects: every member links by its keys and takes them back from its
// record, a load keyed by bus and ID is found again after its record is read, the style's
// fixed size and toggled colours, and the format index from which the members have codes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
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
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/GroupSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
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

  TPowerSystem ps_{"geography"};
  TBus* bus_[2] = {};
  TGen* gen_ = nullptr;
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
  };
  for (const Case& c : cases) {
    auto object = c.make(window_.get());
    SCOPED_TRACE(object->Class().ClassName());
    ASSERT_TRUE(object->LinkObject());
    EXPECT_EQ(object->GetLinkedObject(), c.record());
    EXPECT_EQ(object->RecordClass(), &c.record()->Class());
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
  // Keys that name nothing leave the object unlinked and without a text.
  TGDVLoadObject missing(window_.get(), 5, 0, "9", 0, 0, 1, 1);
  EXPECT_FALSE(missing.LinkObject());
  EXPECT_EQ(missing.GetShapeText(), "");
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

TEST_F(GeoDataViewObject, StyleGivesFixedSizeAndTogglesOnRunClicks) {
  TGeoDataViewStyle style("Loads", &ps_, &TBusLoad::StaticClass());
  style.Width = 8;
  style.SizeWidthRatio = 0.5F;
  style.BorderColor = 0x0000FF;
  style.BorderWidth = 2;
  style.CanBeSelected = true;
  style.SelectedBorderColor = 0x00FF00;
  style.SelectedBorderThickness = 5;
  TGDVLoadObject load(window_.get(), 5, 0, "2", 10, 20, 3, 4);
  load.LinkObject();
  load.SetGeoDataViewStyle(&style);
  load.PieFraction = 0.2;
  EXPECT_TRUE(load.ApplyStyle());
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
