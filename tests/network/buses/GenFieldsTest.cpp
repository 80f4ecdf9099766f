#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/GenBid.h"
#include "network/OneGenCase.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace gen_fields_test {

constexpr std::uint16_t kGenMW = 93, kGenParFac = 99, kGenIOB = 104, kGenCostModel = 114,
                        kGenLPMW = 254, kCTGMakeUpGen = 809, kGenStatus = 92, kGenBidMW = 116,
                        kGenVoltSet = 100, kGenCostCurvePoints = 251;

using GenFieldsTest = test::OneGenCaseTest;

// Every file field of generators, loads and switched shunts has a column header and a
// caption a user can read: where the caption store has no text, the field table's caption
// stands in, never the store's key.
TEST(DeviceFieldTextsTest, EveryFileFieldHasAReadableHeader) {
  test::TProgramCaptions captions;
  const TKyObjectClass* classes[] = {&TGen::StaticClass(), &TBusLoad::StaticClass(), &TSwitchedSHunt::StaticClass()};
  for (const TKyObjectClass* cls : classes) {
    TSGFieldList list;
    cls->addFileFormatFields(list);
    ASSERT_GT(list.Items().size(), 5U) << cls->objectName();
    for (const TSGFieldTypeBusLoc& f : list.Items()) {
      const std::u16string header = cls->SGGetColHeader(f.FieldType, f.Location, nullptr);
      EXPECT_NE(header.rfind(u"HDR::", 0), 0U) << cls->objectName() << " field " << f.FieldType;
    }
  }
}

// Toggling with both forced only asks whether a field toggles (a grid asks so for every cell
// it paints): no field of the generator changes, whatever it answers.
TEST_F(GenFieldsTest, AskingWhetherAFieldTogglesChangesNoField) {
  const auto texts = [this] {
    std::vector<std::string> all;
    for (int ft = 1; ft <= KyMaxFieldType(); ++ft) all.push_back(gen_->SGGetField(static_cast<std::uint16_t>(ft), 0, 8, 4));
    return all;
  };
  const std::vector<std::string> before = texts();
  int toggles = 0;
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    bool ask = false;
    std::u16string on, off;
    if (gen_->Toggle(static_cast<std::uint16_t>(ft), 0, true, true, ask, on, off, "YES")) ++toggles;
  }
  EXPECT_GT(toggles, 10);
  const std::vector<std::string> after = texts();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "field " << i + 1;
}

TEST_F(GenFieldsTest, MWEntryIsStoredPerUnit) {
  const double base = GetDisplaySBase();
  ASSERT_TRUE(gen_->PutData(kGenMW, "50"));
  EXPECT_NEAR(gen_->GetGenMW(), 50 / base, 1e-6);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenMW, 0, 0, valid)), 50, 1e-4);
}

TEST_F(GenFieldsTest, SecondParticipationFactorAndMakeUp) {
  for (const char* text : {"same", "", "-3"}) {
    gen_->SetParFac(1, 2);
    ASSERT_TRUE(gen_->PutData(kGenParFac, text, 1));
    EXPECT_EQ(gen_->GetParFac(1), -1.0F) << text;
    EXPECT_EQ(gen_->SGGetField(kGenParFac, 1, 0, 0), "same");
  }
  ASSERT_TRUE(gen_->PutData(kCTGMakeUpGen, "NO"));
  EXPECT_EQ(gen_->SGGetField(kCTGMakeUpGen, 0, 8, 2), "");
  ASSERT_TRUE(gen_->PutData(kCTGMakeUpGen, "50", 1));
  EXPECT_NEAR(gen_->GetCTGMakeUpGen(), 1.0, 1e-6);
}

TEST_F(GenFieldsTest, TogglesOfMultiStateFields) {
  bool ask = false;
  std::u16string on, off;
  gen_->SetLPMW(2);
  ASSERT_TRUE(gen_->Toggle(kGenLPMW, 0, false, false, ask, on, off, ""));
  EXPECT_EQ(gen_->GetLPMW(), 0);
  EXPECT_TRUE(ask);
  gen_->SetCostModel(KyGenCostNone);
  ASSERT_TRUE(gen_->Toggle(kGenCostModel, 0, false, false, ask, on, off, ""));
  EXPECT_EQ(gen_->GetCostModel(), KyGenCostCubic);
  EXPECT_EQ(on, u"Cubic");
}

TEST_F(GenFieldsTest, ApplicabilityByCostModel) {
  std::string reason;
  gen_->SetCostModel(KyGenCostPiecewiseLinear);
  EXPECT_EQ(gen_->CheckValidity(0, kGenIOB, 0, reason), -1);
  EXPECT_EQ(reason, "Cost for generator is modeled using a piece-wise linear cost function");
  EXPECT_EQ(gen_->CheckValidity(0, kGenBidMW, 0, reason), 1);
  gen_->SetStatus(0);
  EXPECT_EQ(gen_->CheckValidity(0, kGenIOB, 0, reason), 0);
  EXPECT_EQ(reason, "Generator is not in-service");
}

TEST_F(GenFieldsTest, RefusedEntriesKeepTheValue) {
  EXPECT_FALSE(gen_->PutData(kGenVoltSet, "-1"));
  EXPECT_FLOAT_EQ(gen_->GetVoltSetpoint(), 1.0F);
  gen_->SetCostModel(KyGenCostPiecewiseLinear);
  const int before = std::stoi(gen_->SGGetField(kGenCostCurvePoints, 0, 0, 0));
  EXPECT_FALSE(gen_->PutData(kGenCostCurvePoints, "0"));
  EXPECT_EQ(std::stoi(gen_->SGGetField(kGenCostCurvePoints, 0, 0, 0)), before);
}

TEST_F(GenFieldsTest, BidCaptionsAndDisplayedTextsRoundTrip) {
  int highest = 0;
  EXPECT_FALSE(TGen::StaticClass().SGGetFieldAvail(kGenBidMW, 50, highest, nullptr).empty());
  EXPECT_EQ(highest, 50);
  for (std::uint16_t t : {kGenMW, kGenStatus, kGenCostModel, kGenLPMW, kGenVoltSet,
                          std::uint16_t(101), std::uint16_t(2984)}) {
    const std::string before = gen_->SGGetField(t, 0, 12, 6);
    ASSERT_TRUE(gen_->PutData(t, before)) << t;
    EXPECT_EQ(gen_->SGGetField(t, 0, 12, 6), before) << t;
  }
}


// One row per field: an entry at a location, whether it is taken, and the text shown after
// it. Every row also checks that writing the shown text back changes nothing.
TEST_F(GenFieldsTest, EntryTableOfFurtherFields) {
  struct Row {
    std::uint16_t Field;
    int Location;
    const char* Entry;
    bool Taken;
    const char* Shown;  // at width 0, 2 decimals; null: not compared
  } rows[] = {
      {336, 0, "YES", true, "YES"},          // PVMonGenMW
      {337, 0, "1", true, "YES"},            // PVMonGenMVR
      {338, 0, "no", true, "NO "},           // PVMonGenMVRReserve
      {1012, 0, "Y", true, "YES"},           // GenOPFFastStart
      {1036, 0, "T", true, "YES"},           // TimeDomainSelected
      {866, 0, "Coal", true, nullptr},       // GenFuelType
      {1117, 0, "", true, nullptr},          // GenUnitType
      {1388, 0, "4", true, "4.00"},          // GenUCMinUpTime (makes the record)
      {1392, 0, "YES", true, "YES"},         // GenUCNeverRun
      {1392, 0, "", false, "YES"},           // empty: refused
      {1235, 0, "150", true, "150.00"},      // GenMWOrgMax sets GenMWMax
      {2673, 2, "0.5", true, "0.50"},        // GenSeqR zero sequence: a fault record
      {2673, 0, "0.04", true, "0.04"},       // GenSeqR positive sequence: the internal R
      {2674, 0, "0.3", true, "0.30"},        // GenSeqX positive sequence: the internal X
      {2672, 0, "NO", true, "NO "},          // GenNeutralGrounded
      {304, 0, "abc", false, nullptr},       // OwnerNum: no number, nothing selected
      {311, 0, "50", false, "100.00"},       // OwnPercent of the default owner
      {100, 0, "0", false, "1.00"},          // GenVoltSet not positive
      {305, 0, "Some name", false, nullptr}, // OwnerName without an owner object
      {101, 0, "YES", true, "YES"},          // GenAGCAble
      {101, 1, "AGC OFF", false, "AGC ON"},  // location 1 shows the state: not entered
      {298, 1, "2", false, "3"},             // GenRegNum:1 shows the group head, not entered
      {298, 0, "2", true, "2"},              // GenRegNum: the regulated bus
      {251, 0, "3", true, "3"},              // GenCostCurvePoints of a cubic unit: a curve
  };
  TBus* other = ps_.GetBus(ps_.InsertBus(
      new TBus(&ps_, "B2", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  TBus* head = ps_.GetBus(ps_.InsertBus(
      new TBus(&ps_, "B3", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  bus_->SetRegHeadBus(head);
  other->SetRegHeadBus(head);
  gen_->SetCostModel(KyGenCostCubic);
  for (const Row& r : rows) {
    EXPECT_EQ(gen_->PutData(r.Field, r.Entry, r.Location), r.Taken) << r.Field;
    const std::string shown = gen_->SGGetField(r.Field, r.Location, 0, 2);
    if (r.Shown) {
      EXPECT_EQ(shown, r.Shown) << r.Field;
    }
    if (!shown.empty() && gen_->EnterAuthorityLevel(r.Field, r.Location) >= 0) {
      gen_->PutData(r.Field, shown, r.Location);
      EXPECT_EQ(gen_->SGGetField(r.Field, r.Location, 0, 2), shown) << r.Field;
    }
  }
  EXPECT_NEAR(gen_->GetMWMax(), 1.5, 1e-6);
  ASSERT_NE(gen_->GetFaultRecord(), nullptr);
  EXPECT_EQ(gen_->GetFaultRecord()->SeqR[2], 0.5);
  // The positive sequence is the machine impedance the files keep (GenZR, GenZX).
  EXPECT_FLOAT_EQ(gen_->GetImpedanceValue(0), 0.04F);
  EXPECT_FLOAT_EQ(gen_->GetImpedanceValue(1), 0.3F);
  EXPECT_EQ(gen_->SGGetField(473, 0, 0, 2), "0.04");
  EXPECT_EQ(gen_->GetFuelType(), TGen::FuelTypeFromText("Coal"));
  EXPECT_TRUE(gen_->GetUCFlag(2));
  EXPECT_EQ(gen_->GetCostModel(), KyGenCostPiecewiseLinear);
}

TEST_F(GenFieldsTest, FaultRecordLivesOnlyWhileItDiffersFromTheDefaults) {
  constexpr std::uint16_t kGenSeqX = 2674, kGenNeutralToGroundR = 2675;
  bool valid = true;
  gen_->SGGetValue(kGenSeqX, 1, 0, valid);
  EXPECT_FALSE(valid);  // no record
  ASSERT_TRUE(gen_->PutData(kGenSeqX, "1", 1));  // GenZX is 1: still the defaults
  EXPECT_EQ(gen_->GetFaultRecord(), nullptr);
  ASSERT_TRUE(gen_->PutData(kGenNeutralToGroundR, "0.2"));
  ASSERT_NE(gen_->GetFaultRecord(), nullptr);
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenSeqX, 1, 0, valid)), 1.0, 1e-12);
  EXPECT_TRUE(valid);
  ASSERT_TRUE(gen_->PutData(kGenNeutralToGroundR, "0"));
  EXPECT_EQ(gen_->GetFaultRecord(), nullptr);
}

TEST_F(GenFieldsTest, OwnerFieldsByLocation) {
  ps_.FindOrAddOwner(7);
  ps_.FindOrAddOwner(9);
  int highest = 0;
  const std::u16string fourth = TGen::StaticClass().SGGetFieldAvail(304, 3, highest, nullptr);
  EXPECT_EQ(highest, 3);
  ASSERT_GE(fourth.size(), 2u);
  EXPECT_EQ(fourth.substr(fourth.size() - 2), u" 4");
  ASSERT_TRUE(gen_->PutData(304, "7", 0));
  ASSERT_TRUE(gen_->PutData(304, "9", 1));
  EXPECT_EQ(gen_->SGGetField(304, 0, 0, 0), "7");
  EXPECT_EQ(gen_->SGGetField(304, 1, 0, 0), "9");
  EXPECT_EQ(gen_->SGGetField(304, 2, 0, 0), "");
  ASSERT_TRUE(gen_->PutData(311, "40", 1));
  EXPECT_EQ(gen_->SGGetField(311, 1, 0, 1), "40.0");
  EXPECT_EQ(gen_->EnterAuthorityLevel(305, 0), KyAuthorityNever);
}

TEST_F(GenFieldsTest, ValueKindsFollowTheBaseCaseRecord) {
  const double base = GetDisplaySBase();
  TBCGen record;
  record.Online = false;
  record.MW = 0.2F;
  record.MvarMax = 0.7F;
  bool valid = false;
  // Without a record every kind is the present value.
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenMW, 0, 1, valid)), 0.5 * base, 1e-4);
  gen_->SetBaseCaseRecord(&record);
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenMW, 0, 1, valid)), 0.2 * base, 1e-4);
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenMW, 0, 2, valid)), 0.3 * base, 1e-4);
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(98, 0, 1, valid)), 0.7 * base, 1e-4);
  std::string reason;
  EXPECT_EQ(gen_->CheckValidity(1, kGenMW, 0, reason), 0);
  EXPECT_EQ(reason, "Generator is not in-service");
  EXPECT_EQ(gen_->CheckValidity(0, kGenMW, 0, reason), 1);
  gen_->SetBaseCaseRecord(nullptr);
}

TEST_F(GenFieldsTest, ResultFieldsWithoutResults) {
  bool valid = false;
  // Rotor angle and field voltage fall back to the terminal bus; speed to 0.
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(2184, 1, 0, valid)), bus_->GetAngleRad(),
              1e-12);
  EXPECT_TRUE(valid);
  EXPECT_EQ(static_cast<double>(gen_->SGGetValue(2185, 0, 0, valid)), 0.0);
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(2707, 0, 0, valid)), bus_->GetVoltPU(),
              1e-12);
  // Without a market power analysis the unit's value in any column is 0.
  EXPECT_EQ(static_cast<double>(gen_->SGGetValue(2906, 3, 0, valid)), 0.0);  // MarketPowerAnaValue
  // Results the case does not hold.
  EXPECT_EQ(gen_->SGGetField(438, 1, 8, 2), "");  // ABCPhaseI
  EXPECT_EQ(gen_->SGGetField(885, 1, 8, 2), "");  // GenInternalVolt
  EXPECT_EQ(gen_->SGGetField(1617, 3, 8, 2), "");  // PVTrackLimits
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(256, 0, 0, valid)), 0.0, 1e-9);  // LPDeltaMW
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(255, 0, 0, valid)),
              0.5 * GetDisplaySBase(), 1e-4);  // LPOrgMW: the present MW
  EXPECT_EQ(static_cast<double>(gen_->SGGetValue(472, 0, 0, valid)), 0.0);  // GenLODFMW
  EXPECT_EQ(gen_->SGGetField(1417, 0, 0, 0), "");  // OPFGenFastStartStatus
  gen_->SetOPFStateBit(KyGenOPFBitStatusAfter, true);
  EXPECT_EQ(gen_->SGGetField(1417, 0, 0, 0), "Set on by OPF");
  // The report line's state: "R" while the unit regulates, "N" off AVR.
  const std::size_t state = std::string(" GENERATOR ").size() + 2 + 13 + 8 + 8;
  EXPECT_EQ(gen_->SGGetField(361, 0, 0, 0).at(state), gen_->RegulatesVoltage() ? 'R' : ' ');
  ASSERT_TRUE(gen_->RegulatesVoltage());
  gen_->SetAVR(false);
  EXPECT_EQ(gen_->SGGetField(361, 0, 0, 0).at(state), 'N');
  gen_->SetAVR(true);
  // Field 6 (BusAngle) is answered but not offered.
  int highest = 0;
  EXPECT_TRUE(TGen::StaticClass().SGGetFieldAvail(6, 0, highest, nullptr).empty());
}

TEST_F(GenFieldsTest, CapabilityCurveAndUnitCommitmentToggles) {
  ASSERT_TRUE(gen_->PutData(810, "YES"));
  EXPECT_EQ(gen_->CapabilityPointCount(), 2);
  bool ask = false;
  std::u16string on, off;
  ASSERT_TRUE(gen_->Toggle(1391, 0, false, false, ask, on, off, ""));  // GenUCMustRun
  EXPECT_TRUE(gen_->GetUCFlag(1));
  TBCGen record;
  gen_->SetBaseCaseRecord(&record);
  ps_.SetModelMode(2, false);
  // The difference view: present and base flags (the record keeps no unit-commitment data).
  EXPECT_EQ(gen_->SGGetField(1391, 0, 0, 0), "YES|NO ");
  ps_.SetModelMode(0, false);
  gen_->SetBaseCaseRecord(nullptr);
  std::string reason;
  EXPECT_EQ(gen_->CheckValidity(0, 1394, 0, reason), 0);
  EXPECT_EQ(reason, "Unit commitment is not enabled for the generator's area");
}


TEST_F(GenFieldsTest, OpeningTheUnitAtTheSlackBusChangesTheStructure) {
  bus_->SetBusType(KyBusTypeSlack);
  ps_.SetTopologyChanged(false);
  ASSERT_TRUE(gen_->PutData(kGenStatus, "Closed"));
  EXPECT_FALSE(ps_.GetTopologyChanged());
  ASSERT_TRUE(gen_->PutData(kGenStatus, "Open"));
  EXPECT_EQ(gen_->GetGenStatus(), 0);
  EXPECT_TRUE(ps_.GetTopologyChanged());
}

// Grids ask the location kind and the blank acceptance through the object root.
TEST_F(GenFieldsTest, LocationKindAndBlankEntriesThroughTheRoot) {
  const TKyObject& object = *gen_;
  const struct {
    std::uint16_t Field;
    int Location;
    int Kind;
    bool Blank;
  } rows[] = {
      {kGenBidMW, 0, 2, false},      {117, 7, 2, false},          // GenBidMWHR
      {kGenParFac, 1, -1, true},     {kGenParFac, 0, -1, false},
      {kCTGMakeUpGen, 0, -1, true},  {kCTGMakeUpGen, 1, -1, true},
      {kGenMW, 0, -1, false},        {505, 0, -1, false},         // Selected
  };
  for (const auto& row : rows) {
    EXPECT_EQ(object.FieldLocationKind(row.Field), row.Kind) << row.Field;
    EXPECT_EQ(object.AcceptsBlankEntry(row.Field, row.Location), row.Blank)
        << row.Field << ":" << row.Location;
  }
}

// The limit marks of a unit with MW limits 0..2 pu and Mvar limits -1..1 pu.
TEST_F(GenFieldsTest, LimitMarksThroughTheRoot) {
  constexpr std::uint16_t kMWMin = 94, kMWMax = 95, kMVRMin = 97, kMVRMax = 98, kICost = 109;
  const TKyObject& object = *gen_;
  const struct {
    float MW, Mvar;
    bool MWMin, MWMax, MVRMin, MVRMax, ICost;
  } rows[] = {
      {0.5F, 0.0F, false, false, false, false, false},
      {0.0F, 0.0F, true, false, false, false, true},
      {2.0F, 1.0F, false, true, false, true, true},
      {2.5F, -1.2F, false, true, true, false, true},
      {-0.1F, -1.0F, true, false, true, false, true},
  };
  for (const auto& row : rows) {
    gen_->SetMW(row.MW);
    gen_->SetMvar(row.Mvar);
    EXPECT_EQ(object.IsFieldAtLimit(kMWMin, 0), row.MWMin) << row.MW;
    EXPECT_EQ(object.IsFieldAtLimit(kMWMax, 0), row.MWMax) << row.MW;
    EXPECT_EQ(object.IsFieldAtLimit(kMVRMin, 0), row.MVRMin) << row.Mvar;
    EXPECT_EQ(object.IsFieldAtLimit(kMVRMax, 0), row.MVRMax) << row.Mvar;
    EXPECT_EQ(object.IsFieldAtLimit(kICost, 0), row.ICost) << row.MW;
    EXPECT_FALSE(object.IsFieldAtLimit(kGenMW, 0));
  }
}

// Two units with bid curves at fuel cost 2; each row enters 3 on the first unit, then on
// the second, with the answers given to whatever question comes.
class GenFuelCostQuestionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = SetKyMessageSink(&sink_);
    previousMessages_ = ShowPutDataMessages();
    SetShowPutDataMessages(true);
  }
  void TearDown() override {
    SetShowPutDataMessages(previousMessages_);
    SetKyMessageSink(previousSink_);
  }
  // A unit at fuel cost 2 with a one-point bid curve priced 10 (and no curve when asked).
  static TGen* AddUnit(TPowerSystem& ps, TBus* bus, const char* id, bool withCurve) {
    TGen* gen = ps.GetGen(ps.InsertGen(new TGen(id, bus, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*bus, gen);
    gen->SetFuelCost(false, 2);
    if (withCurve) {
      TGenBid::SetNthMW(gen, gen->BidCurve(), 0.5, 1);
      TGenBid::SetNthPrice(gen->BidCurve(), 1, 10);
    }
    return gen;
  }
  static double Price(const TGen* gen) {
    return static_cast<double>(gen->GetBidCurve()->GetStoredPrice());
  }

  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  bool previousMessages_ = true;
};

TEST_F(GenFuelCostQuestionTest, AnswersAcrossTwoUnits) {
  using A = TKyFuelCostRescaleAnswer;
  const struct {
    const char* Name;
    int First, Second;  // answers to the first and (when asked) the second question
    std::size_t Questions;
    double Price1, Price2;
    A Memory;
  } rows[] = {
      {"Yes", KyResultYes, KyResultNo, 2, 15, 10, A::Ask},
      {"No", KyResultNo, KyResultYes, 2, 10, 15, A::Ask},
      {"Yes to All", KyResultYesToAll, KyResultNo, 1, 15, 15, A::YesToAll},
      {"No to All", KyResultNoToAll, KyResultYes, 1, 10, 10, A::NoToAll},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps{"Fuel"};
    ASSERT_EQ(ps.GetFuelCostRescaleAnswer(), A::Ask);
    TBus* bus = ps.GetBus(ps.InsertBus(
        new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    TGen* first = AddUnit(ps, bus, "1", true);
    TGen* second = AddUnit(ps, bus, "2", true);
    sink_.boxes.clear();
    sink_.answers = {row.First, row.Second};
    ASSERT_TRUE(first->PutData(107, "3"));
    ASSERT_TRUE(second->PutData(107, "3"));
    EXPECT_EQ(sink_.boxes.size(), row.Questions);
    EXPECT_FLOAT_EQ(first->GetFuelCost(), 3.0F);
    EXPECT_FLOAT_EQ(second->GetFuelCost(), 3.0F);
    EXPECT_NEAR(Price(first), row.Price1, 1e-4);
    EXPECT_NEAR(Price(second), row.Price2, 1e-4);
    EXPECT_EQ(ps.GetFuelCostRescaleAnswer(), row.Memory);
    ASSERT_FALSE(sink_.boxes.empty());
    EXPECT_EQ(sink_.boxes[0].Buttons, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll);
    EXPECT_NE(sink_.boxes[0].Text.find(u"\n\n"), WideString::npos);
  }
}

TEST_F(GenFuelCostQuestionTest, NoQuestionWithoutCurveUserOrMessages) {
  TOPFSystem ps{"Fuel"};
  TBus* bus = ps.GetBus(ps.InsertBus(
      new TBus(&ps, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  TGen* plain = AddUnit(ps, bus, "1", false);
  TGen* priced = AddUnit(ps, bus, "2", true);
  // No curve: nothing to rescale, nothing asked.
  ASSERT_TRUE(plain->PutData(107, "3"));
  EXPECT_TRUE(sink_.boxes.empty());
  // A change within 0.001 is no change: nothing asked, nothing rescaled.
  ASSERT_TRUE(priced->PutData(107, "2.0005"));
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_NEAR(Price(priced), 10, 1e-4);
  // Without a user the curves follow and nothing is remembered.
  SetKyMessageSink(nullptr);
  ASSERT_TRUE(priced->PutData(107, "4"));
  EXPECT_NEAR(Price(priced), 20, 1e-4);
  EXPECT_EQ(ps.GetFuelCostRescaleAnswer(), TKyFuelCostRescaleAnswer::Ask);
  SetKyMessageSink(&sink_);
  // Batch entry (messages off) rescales even after No to All.
  ps.SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer::NoToAll);
  SetShowPutDataMessages(false);
  ASSERT_TRUE(priced->PutData(107, "2"));
  EXPECT_NEAR(Price(priced), 10, 1e-4);
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace gen_fields_test
}  // namespace ky
