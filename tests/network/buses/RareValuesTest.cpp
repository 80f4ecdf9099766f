// Buses, branches and loads keep the values few of them hold (analysis results, marginal
// costs, geography, conductor texts, kept terminals, start parts, thrown-over origins, what
// consolidation keeps of a device, a branch's step-up units, direction results and limit
// tracks; a bus's own voltage limits, equipment-model data, QV settings, fault shunt data and
// violations; a branch's stored LODFs, sequence data, overload state and monitoring choices)
// in a record of their own, made on the first write of a value other than its default; every
// object keeps its memo, its subscribers, the displays showing it and its conditional formats
// the same way. An object that never had the record must answer every field of its type, take
// every entry and write its case-file record exactly as one that holds the record at its
// defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/branches/LODFData.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataObject.h"
#include "objects/KyObject.h"
#include "options/ApplicationOptions.h"
#include "options/CTGOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/Persistent.h"

namespace ky {
namespace rare_values_test {

// Counts the objects that told it they go away.
struct TCountingSubscriber : IReferenceNotificationSubscriber {
  std::vector<TKyPersistentObject*> Freed;
  void ElementFreed(TKyPersistentObject* controller) override { Freed.push_back(controller); }
};

// Two buses, a line between them and a load on the first.
struct TSmallCase {
  TOPFSystem ps{"Case"};
  TBus* bus = nullptr;
  TBus* other = nullptr;
  TTRLine* line = nullptr;
  TBusLoad* load = nullptr;

  TSmallCase() {
    bus = test::AddTestBus(ps, 1, test::TTestBus().AtVoltage(1.02, 3.0));
    other = test::AddTestBus(ps, 2);
    line = test::AddTestLine(ps, bus, other, 0.01, 0.1, 0.02);
    load = bus->AddLoad(new TBusLoad("1", 1, bus, 1, 1, 10.0F, 4.0F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  // Makes each record and puts every value in it back at its default.
  void GiveDefaultRecords() {
    bus->SetMarginalCosts(1, 2, 3);
    bus->SetMarginalCosts(0, 0, 0);
    bus->SetLatitude(10);
    bus->SetLatitude(KyBusNoLatitude);
    line->SetConductorType(u"Drake");
    line->SetConductorType(u"");
    ASSERT_TRUE(load->ThrowOverTo(*other));
    ASSERT_TRUE(load->ReturnFromThrowOver());
    load->SetOriginalBus(other);
    load->SetOriginalBus(nullptr);
    load->SetOriginalID("2");
    load->SetOriginalID("");
    line->StepUpGenerators(0).clear();
    line->ClearDirectionResults(false);
    bus->SetOwnLowLimit(1, 0.95F);
    bus->FreeOwnVoltLimitsLow();
    bus->GetViolationList();
    // The bus's record of rare values, kept by its position at the defaults.
    bus->SetPriority(4);
    bus->SetPriority(0);
    bus->SetSecondBusNum(2);
    bus->SetSecondBusNum(0);
    bus->SetDCLossMultiplier(1.5F);
    bus->SetDCLossMultiplier(1.0F);
    bus->AddFaultB(0.5);
    bus->AddFaultB(-0.5);
    bus->SetShuntRegulator(other);
    bus->SetShuntRegulator(nullptr);
    line->SetMonitorChoice(0, 1);
    line->SetMonitorChoice(0, 0);
    line->StoredLODFs().clear();
    line->GetViolationList();
    TCountingSubscriber subscriber;
    for (TKyDataObject* object : Objects()) {
      object->Subscribe(&subscriber);
      object->Unsubscribe(&subscriber);
      object->RebuildConditionalFormats(false);
      object->FreeConditionalFormats();
      object->SetMemo("note");
      object->SetMemo("");
    }
  }
  std::vector<TKyDataObject*> Objects() const { return {bus, line, load}; }
};

// Every offered field (locations 0 to 2) of the object's type.
void ForEachOfferedField(const TKyObject& object, const TPowerSystem& ps,
                         const std::function<void(std::uint16_t, int)>& visit) {
  const TKyObjectClass& cls = object.Class();
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    for (int loc = 0; loc <= highest && loc <= 2; ++loc) {
      if (cls.SGGetFieldAvail(type, loc, highest, &ps).empty()) break;
      visit(type, loc);
    }
  }
}

std::string Where(const TKyObject& object, std::uint16_t type, int loc) {
  return object.Class().objectName() + " " + KyObjectFieldVariableName(type, loc);
}

std::vector<std::uint8_t> Saved(const TKyDataObject& object) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(object.SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  return stream.Bytes();
}

class RareValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousMessages_ = ShowPutDataMessages();
    SetShowPutDataMessages(false);
  }
  void TearDown() override { SetShowPutDataMessages(previousMessages_); }

  test::TQueuedAnswerSinkScope sink_;
  bool previousMessages_ = true;
};

TEST_F(RareValuesTest, WithoutTheRecordEveryFieldReadsAndTakesEntriesAsWithItsDefaults) {
  TSmallCase without;
  TSmallCase with;
  with.GiveDefaultRecords();
  ASSERT_FALSE(without.bus->HoldsAnalysisValues());
  ASSERT_FALSE(without.bus->HoldsGeography());
  ASSERT_FALSE(without.line->HoldsRareValues());
  ASSERT_FALSE(without.load->HoldsRareValues());
  ASSERT_TRUE(with.bus->HoldsAnalysisValues());
  ASSERT_TRUE(with.bus->HoldsGeography());
  ASSERT_TRUE(with.line->HoldsRareValues());
  ASSERT_TRUE(with.load->HoldsRareValues());
  ASSERT_FALSE(without.line->HoldsAnalysisLists());
  ASSERT_TRUE(with.line->HoldsAnalysisLists());
  ASSERT_FALSE(without.bus->HoldsRareMembers());
  ASSERT_FALSE(without.line->HoldsRareMembers());
  ASSERT_TRUE(with.bus->HoldsRareMembers());
  ASSERT_TRUE(with.line->HoldsRareMembers());
  ASSERT_FALSE(without.bus->ViolationList());
  ASSERT_FALSE(without.line->ViolationList());
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_FALSE(without.Objects()[k]->HoldsAttachments());
    ASSERT_TRUE(with.Objects()[k]->HoldsAttachments());
  }

  const std::vector<TKyDataObject*> plain = without.Objects();
  const std::vector<TKyDataObject*> held = with.Objects();
  int fields = 0;
  for (std::size_t k = 0; k < plain.size(); ++k) {
    // The defaults, and the case-file record.
    ForEachOfferedField(*plain[k], without.ps, [&](std::uint16_t type, int loc) {
      ++fields;
      EXPECT_EQ(plain[k]->SGGetField(type, loc, 0, 6), held[k]->SGGetField(type, loc, 0, 6))
          << Where(*plain[k], type, loc);
    });
    EXPECT_EQ(Saved(*plain[k]), Saved(*held[k])) << plain[k]->Class().objectName();
  }
  EXPECT_GT(fields, 300);

  // An entry in every field, one after another, leaves both alike.
  for (std::size_t k = 0; k < plain.size(); ++k) {
    ForEachOfferedField(*plain[k], without.ps, [&](std::uint16_t type, int loc) {
      if (type == KyFieldObjectType) return;
      const bool a = plain[k]->PutData(type, "0.25", loc);
      const bool b = held[k]->PutData(type, "0.25", loc);
      EXPECT_EQ(a, b) << Where(*plain[k], type, loc);
      EXPECT_EQ(plain[k]->SGGetField(type, loc, 0, 6), held[k]->SGGetField(type, loc, 0, 6))
          << Where(*plain[k], type, loc);
    });
    EXPECT_EQ(Saved(*plain[k]), Saved(*held[k])) << plain[k]->Class().objectName();
  }
}

// Each moved value written through its field reads back, survives the case-file record and
// leaves an object that never had it without the record.
TEST_F(RareValuesTest, MovedValuesReadBackThroughTheirFieldsAndTheRecord) {
  struct Row {
    int object;  // 0 bus, 1 line
    const char* field;
    int location;
    const char* entered;
    const char* expected;
    bool inBusRecord;  // the bus's case-file record carries it
    bool recordSeen = true;  // a record the object tells it holds
  };
  const Row rows[] = {
      {0, "BusLossSensMW", 0, "0.125", "0.1250", false},
      {0, "BusLossSensMVR", 0, "-0.25", "-0.2500", false},
      {0, "BusMCMW", 0, "25", "25.0000", true},
      {0, "BusMWMCCongestion", 0, "2", "2.0000", true},
      {0, "BusMCMVAR", 0, "7", "7.0000", true},
      {0, "Latitude", 0, "45.5", "45.5000", true},
      {0, "Longitude", 0, "-120.25", "-120.2500", true},
      {0, "Datum", 0, "WGS84", "WGS84", true},
      {0, "BusSeqG", 1, "0.5", "0.5000", false},
      {0, "BusVoltLimLow", 2, "0.93", "0.9300", true},
      {0, "BusVoltLimHigh", 4, "1.07", "1.0700", true},
      {0, "qvBusMinVolt", 0, "0.7", "0.7000", false},
      {0, "Priority", 0, "7", "7", true, false},
      {0, "DCLossMultiplier", 0, "1.5", "1.5000", true, false},
      {0, "BusNum", 1, "2", "2", true, false},
      {1, "LineConductorType", 0, "Drake", "Drake", false},
      {1, "LineTowerConfiguration", 0, "H-frame", "H-frame", false},
      {1, "PVMonBranchMW", 0, "FROM-TO", "FROM-TO", false},
      {1, "BranchMonPTDF", 0, "TO-FROM", "TO-FROM", false},
      {1, "MonBranchQLoss", 0, "YES", "YES", false},
  };
  for (const Row& row : rows) {
    TSmallCase c;
    const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(row.field);
    ASSERT_TRUE(type) << row.field;
    TKyDataObject* object = row.object == 0 ? static_cast<TKyDataObject*>(c.bus) : c.line;
    EXPECT_NE(object->SGGetField(*type, row.location, 0, 4), row.expected) << row.field;
    EXPECT_TRUE(object->PutData(*type, row.entered, row.location)) << row.field;
    EXPECT_EQ(object->SGGetField(*type, row.location, 0, 4), row.expected) << row.field;
    EXPECT_TRUE(!row.recordSeen || (row.object == 0 ? c.bus->HoldsAnalysisValues() || c.bus->HoldsGeography() ||
                                                          c.bus->HoldsRareMembers()
                                                    : c.line->HoldsRareValues() || c.line->HoldsRareMembers()))
        << row.field;
    if (!row.inBusRecord) continue;
    // Through the record into a second case, which writes the same record again.
    TSmallCase copy;
    const std::vector<std::uint8_t> bytes = Saved(*object);
    TKyMemoryStream stream(bytes);
    std::string error;
    std::unique_ptr<TBus> read = TBus::CreateFromStream(stream, &copy.ps, KyCaseFileVersion, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->SGGetField(*type, row.location, 0, 4), row.expected) << row.field;
    EXPECT_EQ(Saved(*read), bytes) << row.field;
  }
  // A bus read from a record without such values holds no record.
  {
    TSmallCase c;
    TSmallCase copy;
    TKyMemoryStream stream(Saved(*c.bus));
    std::string error;
    std::unique_ptr<TBus> read = TBus::CreateFromStream(stream, &copy.ps, KyCaseFileVersion, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->HoldsAnalysisValues());
    EXPECT_FALSE(read->HoldsGeography());
    EXPECT_FALSE(read->HoldsRareMembers());
  }
  // Values a bus is given by the analyses, and their defaults on a bus that never had them.
  TSmallCase c;
  EXPECT_EQ(c.bus->GetLODFAngle(), 0);
  EXPECT_EQ(c.bus->GetReservePrice(3), 0);
  EXPECT_EQ(c.bus->GetLatitude(), KyBusNoLatitude);
  EXPECT_TRUE(c.bus->GetMarginalValues(1).empty());
  EXPECT_FALSE(c.bus->GetFaultLoadData());
  c.bus->SetTLR(0, 0);
  c.bus->SetGenericSens(0, 0);
  c.bus->SetReservePrice(2, 0);
  c.bus->SetFaultLoadData(0, 0, 0, 0);
  EXPECT_FALSE(c.bus->HoldsAnalysisValues()) << "a default written makes no record";
  c.bus->SetTLR(1.5F, -2.5F);
  c.bus->SetLODFAngle(0.125);
  c.bus->SetReservePrice(2, 9.0F);
  c.bus->SetVoltSens(3, 0.75F);
  c.bus->SetRefdVdQ(-0.5F);
  c.bus->SetLossSens(-0.0F, 0);
  EXPECT_EQ(c.bus->GetETLR(), 1.5F);
  EXPECT_EQ(c.bus->GetWTLR(), -2.5F);
  EXPECT_EQ(c.bus->GetLODFAngle(), 0.125);
  EXPECT_EQ(c.bus->GetReservePrice(2), 9.0F);
  EXPECT_EQ(c.bus->GetVoltSens(3), 0.75F);
  EXPECT_EQ(c.bus->GetRefdVdQ(), -0.5F);
  EXPECT_TRUE(std::signbit(c.bus->GetLossSensMW())) << "a negative zero reads back";
  // A bus's and a branch's rare members: their defaults, writes of a default that make no
  // record, and the values written.
  EXPECT_FALSE(c.bus->GetOwnLowLimits());
  EXPECT_FALSE(c.bus->GetGEBus());
  EXPECT_TRUE(c.bus->GEMotors().empty());
  EXPECT_FALSE(c.bus->GetQVResults());
  EXPECT_FALSE(c.bus->GetFaultShuntData());
  EXPECT_EQ(c.bus->ViolationCount(), 0);
  c.bus->SetGEBus(nullptr);
  c.bus->SetQVResults(nullptr);
  c.bus->SetFaultShuntData(nullptr);
  c.bus->FreeOwnVoltLimitsHigh();
  c.bus->FreeGEMotors();
  c.bus->InitSolutionData(true);
  EXPECT_FALSE(c.bus->HoldsRareMembers()) << "nothing written makes no record";
  EXPECT_EQ(c.line->GetOverheatIntegral(), 0);
  EXPECT_EQ(c.line->GetReturnTime(), -1);
  EXPECT_EQ(c.line->GetOverloadAccumulator(), 0);
  EXPECT_TRUE(std::as_const(*c.line).StoredLODFs().empty());
  EXPECT_FALSE(c.line->MatrixLODFData());
  EXPECT_FALSE(c.line->GetGEBranch());
  EXPECT_FALSE(c.line->GetSequenceData());
  c.line->SetReturnTime(-1);
  c.line->SetOverheatIntegral(0);
  c.line->SetOverloadAccumulator(0);
  c.line->SetMonitorChoice(3, 0);
  c.line->SetLossMonitor(2, false);
  c.line->SetGEBranch(nullptr);
  c.line->SetMatrixLODFData(nullptr);
  c.line->ClearStoredLODFs();
  EXPECT_FALSE(c.line->HoldsRareMembers()) << "a default written makes no record";
  c.bus->SetOwnHighLimit(2, 1.05F);
  ASSERT_TRUE(c.bus->GetOwnHighLimits());
  EXPECT_EQ(*c.bus->GetOwnHighLimits(), (std::array<float, 4>{1.1F, 1.05F, 1.1F, 1.1F}));
  EXPECT_FALSE(c.bus->GetOwnLowLimits());
  EXPECT_TRUE(c.bus->AddGEMotor("M1"));
  EXPECT_FALSE(c.bus->AddGEMotor("M1")) << "one motor an ID";
  c.bus->GetViolationList();
  EXPECT_TRUE(c.bus->ViolationList());
  c.bus->InitSolutionData(true);
  EXPECT_FALSE(c.bus->ViolationList()) << "a fresh list is none";
  c.line->SetReturnTime(12.5);
  c.line->SetOverloadAccumulator(-0.0);
  c.line->SetLossMonitor(2, true);
  c.line->SetMonitorChoice(1, 2);
  EXPECT_EQ(c.line->GetReturnTime(), 12.5);
  EXPECT_TRUE(std::signbit(c.line->GetOverloadAccumulator())) << "a negative zero reads back";
  EXPECT_TRUE(c.line->GetLossMonitor(2));
  EXPECT_FALSE(c.line->GetLossMonitor(1));
  EXPECT_EQ(c.line->GetMonitorChoice(1), 2);
  EXPECT_EQ(c.line->GetMonitorChoice(0), 0);
  // The bus's data copied to a bus of the same number in another case, and a bus without
  // them copied over it.
  {
    TSmallCase target;
    TSmallCase plain;
    target.bus->AssignData(*c.bus);
    ASSERT_TRUE(target.bus->GetOwnHighLimits());
    EXPECT_EQ(*target.bus->GetOwnHighLimits(), *c.bus->GetOwnHighLimits());
    ASSERT_EQ(target.bus->GEMotors().size(), 1u);
    EXPECT_NE(target.bus->GEMotors()[0].get(), c.bus->GEMotors()[0].get());
    target.bus->AssignData(*plain.bus);
    EXPECT_FALSE(target.bus->GetOwnHighLimits());
    EXPECT_TRUE(target.bus->GEMotors().empty());
    TSmallCase second;
    second.bus->AssignData(*plain.bus);
    EXPECT_FALSE(second.bus->HoldsRareMembers());
  }
  // Stored LODFs go through the branch's case-file record while contingencies keep them.
  {
    const int keep = TCTGOptions::getCTGStoreLODFS();
    std::string message;
    ASSERT_TRUE(TCTGOptions::setCTGStoreLODFS(2, message)) << message;
    TSmallCase lodf;
    lodf.line->StoredLODFs() = {0.5F, -0.25F};
    const std::vector<std::uint8_t> bytes = Saved(*lodf.line);
    EXPECT_NE(bytes, Saved(*c.line));
    TKyMemoryStream stream(bytes);
    std::string error;
    std::int32_t reg = 0, to = 0, from = 0;
    std::unique_ptr<TTRLine> read =
        TTRLine::CreateFromStream(stream, &lodf.ps, KyCaseFileVersion, reg, to, from, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(std::as_const(*read).StoredLODFs(), (std::vector<float>{0.5F, -0.25F}));
    TSmallCase none;
    TKyMemoryStream plainStream(Saved(*none.line));
    read = TTRLine::CreateFromStream(plainStream, &none.ps, KyCaseFileVersion, reg, to, from, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->HoldsRareMembers());
    TCTGOptions::setCTGStoreLODFS(keep, message);
  }
  // Start parts and a thrown-over origin of a load.
  EXPECT_FALSE(c.load->HasStartParts());
  c.load->SaveStartParts();
  EXPECT_TRUE(c.load->HasStartParts());
  EXPECT_EQ(c.load->GetStartPart(0), c.load->GetPart(0));
  EXPECT_EQ(c.load->GetStartPart(1), c.load->GetPart(1));
  EXPECT_EQ(c.load->GetStartMW(), static_cast<float>(c.load->GetMW(false)));
  const std::string id = c.load->GetID();
  ASSERT_TRUE(c.load->ThrowOverTo(*c.other));
  EXPECT_TRUE(c.load->IsThrownOver());
  ASSERT_TRUE(c.load->ReturnFromThrowOver());
  EXPECT_EQ(c.load->GetBus(), c.bus);
  EXPECT_EQ(c.load->GetID(), id);
}

// The object base's memo goes with the object's field and its case-file record; its
// subscribers hear of its going away; an object that never had them holds no record.
// Every value of a bus's record of rare values: read at its default without the record,
// read back as written (a -0 as -0, other buses untouched), at its default again once written
// back, and copied with the bus's data only where the bus copied it before.
TEST_F(RareValuesTest, EveryRareBusValueReadsBackAndReturnsToItsDefault) {
  TSmallCase c;
  // Links the bus only keeps (never follows here).
  alignas(8) static char linked[8];
  TKyObject* symbol = reinterpret_cast<TKyObject*>(linked);
  struct Row {
    const char* what;
    std::function<void(TBus&)> write;
    std::function<void(TBus&)> writeDefault;
    std::function<std::string(const TBus&)> read;
    std::string written;
    bool copied;  // by AssignData
  };
  const auto text = [](auto value) {
    std::ostringstream out;
    out << value;
    return out.str();
  };
  const auto signedText = [&](double value) { return (std::signbit(value) ? "-" : "+") + text(std::fabs(value)); };
  TBusHub* hub = reinterpret_cast<TBusHub*>(linked);
  TSuperbus* superbus = reinterpret_cast<TSuperbus*>(linked);
  TSubnet* subnet = reinterpret_cast<TSubnet*>(linked);
  const Row rows[] = {
      {"diagram symbol", [&](TBus& b) { b.SetDiagramSymbol(symbol); }, [](TBus& b) { b.SetDiagramSymbol(nullptr); },
       [&](const TBus& b) { return text(b.GetDiagramSymbol() == symbol) + text(b.GetDiagramSymbol() != nullptr); }, "11",
       false},
      {"hub", [&](TBus& b) { b.SetHub(hub); }, [](TBus& b) { b.SetHub(nullptr); },
       [&](const TBus& b) { return text(b.GetHub() == hub) + text(b.GetHub() != nullptr); }, "11", false},
      {"superbus", [&](TBus& b) { b.SetSuperBus(superbus); }, [](TBus& b) { b.SetSuperBus(nullptr); },
       [&](const TBus& b) { return text(b.LinkedSuperbus() == superbus) + text(b.LinkedSuperbus() != nullptr); }, "11",
       false},
      {"subnet", [&](TBus& b) { b.SetSubnet(subnet); }, [](TBus& b) { b.SetSubnet(nullptr); },
       [&](const TBus& b) { return text(b.LinkedSubnet() == subnet) + text(b.LinkedSubnet() != nullptr); }, "11", false},
      {"shunt regulator", [&](TBus& b) { b.SetShuntRegulator(c.other); }, [](TBus& b) { b.SetShuntRegulator(nullptr); },
       [&](const TBus& b) { return text(b.GetShuntRegulator() == c.other) + text(b.GetShuntRegulator() != nullptr); },
       "11", false},
      {"fault shunt", [](TBus& b) { b.AddFaultB(0.25); b.AddFaultB(0.5); }, [](TBus& b) { b.SetFaultB(0); },
       [&](const TBus& b) { return signedText(b.GetFaultB()); }, "+0.75", true},
      {"fault shunt -0", [](TBus& b) { b.SetFaultB(-0.0); }, [](TBus& b) { b.SetFaultB(0); },
       [&](const TBus& b) { return signedText(b.GetFaultB()); }, "-0", true},
      {"second bus", [](TBus& b) { b.SetSecondBusNum(2); }, [](TBus& b) { b.SetThrowOverBus(nullptr); },
       [&](const TBus& b) { return text(b.GetSecondBusNum()); }, "2", false},
      {"second bus, thrown over", [&](TBus& b) { b.SetThrowOverBus(c.other); }, [](TBus& b) { b.SetSecondBusNum(0); },
       [&](const TBus& b) { return text(b.GetSecondBusNum()); }, "2", false},
      {"priority", [](TBus& b) { b.SetPriority(-3); }, [](TBus& b) { b.SetPriority(0); },
       [&](const TBus& b) { return text(b.GetPriority()); }, "-3", false},
      {"linear mark -0", [](TBus& b) { b.SetLinearMark(-0.0F); }, [](TBus& b) { b.SetLinearMark(0); },
       [&](const TBus& b) { return signedText(b.GetLinearMark()); }, "-0", false},
      {"DC loss multiplier", [](TBus& b) { b.SetDCLossMultiplier(0.5F); }, [](TBus& b) { b.SetDCLossMultiplier(1); },
       [&](const TBus& b) { return text(b.GetDCLossMultiplier()); }, "0.5", false},
      {"geography", [](TBus& b) { b.SetLatitude(45.5); }, [](TBus& b) { b.SetLatitude(KyBusNoLatitude); },
       [&](const TBus& b) { return text(b.GetLatitude()); }, "45.5", true},
  };
  std::vector<std::string> defaults;
  for (const Row& r : rows) defaults.push_back(r.read(*c.bus));
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    const Row& r = rows[k];
    SCOPED_TRACE(r.what);
    r.write(*c.bus);
    EXPECT_EQ(r.read(*c.bus), r.written);
    EXPECT_EQ(r.read(*c.other), defaults[k]);
    for (std::size_t j = 0; j < std::size(rows); ++j) {
      if (j != k && std::string_view(rows[j].what).substr(0, 5) != std::string_view(r.what).substr(0, 5)) {
        EXPECT_EQ(rows[j].read(*c.bus), defaults[j]) << rows[j].what << " stays at its default";
      }
    }
    TSmallCase copy;
    copy.bus->AssignData(*c.bus);
    EXPECT_EQ(r.read(*copy.bus), r.copied ? r.written : defaults[k]) << "copied with the bus's data";
    r.writeDefault(*c.bus);
    EXPECT_EQ(r.read(*c.bus), defaults[k]);
    EXPECT_EQ(Saved(*c.bus), Saved(*TSmallCase().bus)) << "the case-file record at the defaults";
  }
}

TEST_F(RareValuesTest, MemoAndSubscribersOfTheObjectBase) {
  auto c = std::make_unique<TSmallCase>();
  TSmallCase plain;
  for (std::size_t k = 0; k < 3; ++k) {
    TKyDataObject* object = c->Objects()[k];
    const std::string name = object->Class().objectName();
    EXPECT_EQ(object->GetMemo(), "") << name;
    object->PutData(KyFieldTypeObjectMemo, "first", 0);
    EXPECT_EQ(object->GetMemo(), "first") << name;
    EXPECT_EQ(object->SGGetField(KyFieldTypeObjectMemo, 0, 0, 0), "first") << name;
    EXPECT_NE(Saved(*object), Saved(*plain.Objects()[k])) << name;
    object->SetMemo("");
    EXPECT_EQ(Saved(*object), Saved(*plain.Objects()[k])) << name << ": an emptied memo writes none";
    object->Unsubscribe(nullptr);
    object->FreeAttachedLists();
    object->FreeConditionalFormats();
    EXPECT_FALSE(object->HoldsAttachments()) << name << ": nothing was given";
  }
  // Through the bus's record into a second case, which writes the same record again.
  c->bus->SetMemo("line one\nline two");
  const std::vector<std::uint8_t> bytes = Saved(*c->bus);
  TKyMemoryStream stream(bytes);
  std::string error;
  std::unique_ptr<TBus> read = TBus::CreateFromStream(stream, &plain.ps, KyCaseFileVersion, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->GetMemo(), "line one\nline two");
  EXPECT_EQ(Saved(*read), bytes);

  TCountingSubscriber subscriber;
  const std::vector<TKyDataObject*> objects = c->Objects();
  for (TKyDataObject* object : objects) {
    object->Subscribe(&subscriber);
    object->Subscribe(&subscriber);
  }
  c->line->Subscribe(nullptr);
  c.reset();
  ASSERT_EQ(subscriber.Freed.size(), 3u) << "each object tells once";
  for (TKyDataObject* object : objects)
    EXPECT_EQ(std::count(subscriber.Freed.begin(), subscriber.Freed.end(), object), 1);
}

}  // namespace rare_values_test
}  // namespace ky
