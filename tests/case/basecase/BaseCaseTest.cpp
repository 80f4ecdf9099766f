// The stored base case: relinking a snapshot to a modified case by primary keys, secondary
// keys and labels (the link statuses of every kind), what a relink leaves on elements new to
// the case, and the life of the snapshot beside the cases it was linked to.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"
#include "network/BCKeptValues.h"
#include "network/dc/DCLine.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"

namespace ky {
namespace base_case_test {

// Two versions of a small case. The modified one renumbers Alpha (1 -> 11), renames Beta,
// gives the 2-3 transformer circuit 2, turns the 3-4 transformer into a plain line, keeps
// Alpha's unit, gives Beta's load ID 2, drops Gamma's label and renames area 1 (its old name
// goes to a new area 2); substation 7 and owner 5 keep their numbers under other names, the
// super area, injection group and interface their names.
void Build(TPowerSystem& ps, bool modified) {
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, modified ? "Renamed" : "North");
  if (modified) ps.AddArea(nullptr, 2, 0, 0, nullptr, 0, "North");
  ps.AddZone(nullptr, 1, false, "Z1");
  struct B {
    int Number;
    const char* Name;
    float KV;
  };
  const B buses[] = {{modified ? 11 : 1, "Alpha", 138}, {2, modified ? "Beta2" : "Beta", 138},
                     {3, "Gamma", 69}, {4, "Delta", 69}};
  for (const B& b : buses)
    ps.InsertBus(new TBus(&ps, b.Name, b.Number, 1, 1, KyBusTypeLoad, 1.0, 0.0, b.KV, 0, 0), true);
  const int alpha = modified ? 11 : 1;
  auto line = [&ps](int a, int b, const char* circuit, bool transformer) {
    auto* l = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), circuit, 1, KyBranchDeviceLine);
    l->SetX(0.1);
    if (transformer) l->SetTap(1.05);
    EXPECT_TRUE(ps.InsertBranch(l));
    return l;
  };
  line(alpha, 2, "1", false);
  line(2, 3, modified ? "2" : "1", true);
  line(3, 4, "1", !modified);
  TBus* a = ps.GetBusByNumber(alpha);
  BusAddGen(*a, ps.GetGen(ps.InsertGen(new TGen("1", a, 1, 0, 100, -50, 50, 1.0F, 0, 0.5F))));
  TBus* beta = ps.GetBusByNumber(2);
  beta->AddLoad(new TBusLoad(modified ? "2" : "1", 1, beta, 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  ps.AddSubstation(nullptr, 7, "S7", modified ? "Other" : "Seven");
  ps.FindOrAddOwner(5)->SetName(modified ? "Owner B" : "Owner A");
  ps.AddSuperArea(new TSuperArea(&ps, "SA"));
  ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("IG", &ps));
  ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "IF"));
  ps.CreateLabelManager();
  ps.LabelManager()->AddLabel("B2", beta, true);
  if (!modified) ps.LabelManager()->AddLabel("G3", ps.GetBusByNumber(3), true);
}

class BaseCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Build(original_, false);
    Build(modified_, true);
  }
  void TearDown() override { ClearBaseCase(nullptr, false); }

  TOPFSystem original_{"Original"};
  TOPFSystem modified_{"Modified"};
};

TEST_F(BaseCaseTest, RelinkMatrixByKeyKind) {
  TPSBaseCase* bc = SetPresentAsBaseCase(original_);
  ASSERT_EQ(bc->UnlinkedCount(), 0);
  bc->LinkToCase(modified_);
  struct Row {
    std::uint8_t Key;
    // Buses 1..4; loads; generators; branches 1-2, 2-3, 3-4; transformers 2-3, 3-4; area.
    std::array<const char*, 4> Buses;
    const char* Load;
    const char* Gen;
    std::array<const char*, 3> Branches;
    std::array<const char*, 2> XFormers;
    int AreaLinkedTo;
  };
  const Row rows[] = {
      {KyBaseCaseKeyPrimary,
       {"No Bus", "valid", "valid", "valid"},
       "No Load with ID",
       "No Bus",
       {"No From Bus", "No Branch with ID", "valid"},
       {"No Branch with ID", "No XFMR on Branch"},
       1},
      {KyBaseCaseKeySecondary,
       {"valid", "No Bus", "valid", "valid"},
       "No Bus",
       "valid",
       {"No To Bus", "No From Bus", "valid"},
       {"No From Bus", "No XFMR on Branch"},
       2},
      {KyBaseCaseKeyLabel,
       {"No Label", "valid", "No Label", "No Label"},
       "No Label",
       "No Label",
       {"No Label", "No Label", "No Label"},
       {"No Label", "No Label"},
       1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.Key));
    ASSERT_TRUE(SetBaseCaseKeyKind(modified_, r.Key));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bc->Buses()[i]->GetLinkStatusText(), r.Buses[i]) << i;
    EXPECT_EQ(bc->Loads()[0].Rec->GetLinkStatusText(), r.Load);
    EXPECT_EQ(bc->Gens()[0].Rec->GetLinkStatusText(), r.Gen);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(bc->Branches()[i].Rec->GetLinkStatusText(), r.Branches[i]) << i;
    EXPECT_EQ(bc->Branches()[1].XFormer->GetLinkStatusText(), r.XFormers[0]);
    EXPECT_EQ(bc->Branches()[2].XFormer->GetLinkStatusText(), r.XFormers[1]);
    EXPECT_EQ(modified_.GetAreaByNumber(r.AreaLinkedTo)->GetBaseCaseRecord(), bc->Areas()[0].get());
    // Substations and owners match by number, the others by name, whatever the key kind.
    EXPECT_EQ(bc->Substations()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->Owners()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->SuperAreas()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->InjectionGroups()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->Interfaces()[0].Record->GetLinkStatusText(), "valid");
  }
  // Elements the snapshot has no record of show present values in Base mode.
  const TBusLoad* load = modified_.GetLoadByBusAndID(2, "2");
  EXPECT_EQ(load->GetBaseCaseRecord(), nullptr);
  EXPECT_DOUBLE_EQ(load->GetPowerOf(1, 1, false), load->GetPowerOf(0, 1, false));
}

TEST_F(BaseCaseTest, ChoosingTheStoredKeyKindDoesNotRelink) {
  TPSBaseCase* bc = SetPresentAsBaseCase(original_);
  bc->LinkToCase(modified_);
  ASSERT_EQ(bc->Buses()[0]->GetLinkStatusText(), "No Bus");
  ASSERT_EQ(modified_.GetBusByNumber(2)->GetBaseCaseRecord(), bc->Buses()[1].get());
  // A relink would set Beta's record again; choosing the stored kind leaves it alone.
  modified_.GetBusByNumber(2)->SetBaseCaseRecord(nullptr);
  EXPECT_TRUE(SetBaseCaseKeyKind(modified_, KyBaseCaseKeyPrimary));
  EXPECT_EQ(modified_.GetBusByNumber(2)->GetBaseCaseRecord(), nullptr);
  EXPECT_TRUE(SetBaseCaseKeyKind(modified_, KyBaseCaseKeySecondary));
  EXPECT_EQ(bc->Buses()[0]->GetLinkStatusText(), "valid");
}

TEST_F(BaseCaseTest, SnapshotOutlivesItsCasesAndLeavesNoReferences) {
  auto scratch = std::make_unique<TOPFSystem>("Scratch");
  Build(*scratch, false);
  TPSBaseCase* bc = SetPresentAsBaseCase(*scratch);
  scratch->SetModelMode(KyModelModeDifference, false);
  // The case goes: the snapshot forgets it and stays.
  scratch.reset();
  ASSERT_EQ(GetBaseCase(), bc);
  EXPECT_EQ(bc->Case(), nullptr);
  // Relinked to another case and then cleared: no element keeps a record.
  ASSERT_TRUE(SetDifferenceFlowMode(original_, KyModelModeBaseCase, false));
  EXPECT_EQ(bc->UnlinkedCount(), 0);
  EXPECT_NE(original_.GetBusByNumber(1)->GetBaseCaseRecord(), nullptr);
  ClearBaseCase(&original_, false);
  EXPECT_EQ(original_.GetModelMode(), KyModelModePresent);
  for (TBus* bus : original_.Buses()) EXPECT_EQ(bus->GetBaseCaseRecord(), nullptr);
  for (TTRLine* b = original_.FirstBranch(); b; b = b->NextBranch()) {
    EXPECT_EQ(b->GetBaseCaseRecord(), nullptr);
    if (b->XFData()) {
      EXPECT_EQ(b->XFData()->GetBCRecord(), nullptr);
    }
  }
  EXPECT_EQ(original_.GetAreaByNumber(1)->GetBaseCaseRecord(), nullptr);
  // A change of the system MVA base frees a stored base case.
  SetPresentAsBaseCase(original_);
  ASSERT_TRUE(original_.ChangeSystemMVABase(200));
  EXPECT_EQ(GetBaseCase(), nullptr);
  EXPECT_EQ(original_.GetBusByNumber(1)->GetBaseCaseRecord(), nullptr);
  ASSERT_TRUE(original_.ChangeSystemMVABase(100));
}

TEST_F(BaseCaseTest, EmptyCaseSnapshotLeavesLaterElementsPresent) {
  TOPFSystem empty("Empty");
  TPSBaseCase* bc = SetPresentAsBaseCase(empty);
  EXPECT_TRUE(bc->Buses().empty());
  Build(empty, false);
  ASSERT_TRUE(SetDifferenceFlowMode(empty, KyModelModeDifference, false));
  const TGen* gen = empty.Gens().front();
  EXPECT_EQ(gen->GetBaseCaseRecord(), nullptr);
  EXPECT_DOUBLE_EQ(gen->GetMWOf(1), gen->GetMWOf(0));
  EXPECT_DOUBLE_EQ(gen->GetMWOf(2), gen->GetMWOf(0));
}

TEST_F(BaseCaseTest, StudyTransactionsAnswerByModeAndIgnoreWritesOfShownBaseValues) {
  TArea* north = original_.GetAreaByNumber(1);
  TArea* south = original_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "South");
  TStudyTrans* t = north->AddStudyTransaction(south, "1", 0.5, false);
  ASSERT_NE(t, nullptr);
  SetPresentAsBaseCase(original_);
  ASSERT_NE(t->GetBaseCaseRecord(), nullptr);
  t->SetScheduledMW(0.8);
  const std::uint16_t sched = *FindFieldTypeByVariableName("MWTRSched");
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(t->SGGetValue(sched, 0, 1, valid)), 50.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(t->SGGetValue(sched, 0, 2, valid)), 30.0, 1e-9);
  // A text shown in Difference mode, written back, changes nothing.
  original_.SetModelMode(KyModelModeDifference, false);
  const std::string shown = t->SGGetField(sched, 0, 0, 4);
  t->PutData(sched, shown, "", 0);
  original_.SetModelMode(KyModelModePresent, false);
  EXPECT_NEAR(static_cast<double>(t->SGGetValue(sched, 0, 0, valid)), 80.0, 1e-9);
  // Relinked to another case the transactions lose their records.
  GetBaseCase()->LinkToCase(modified_);
  EXPECT_EQ(t->GetBaseCaseRecord(), nullptr);
}

// The records' own fields, as grids and auxiliary output read them.
TEST(BaseCaseRecordFieldsTest, StoredValuesAsTheRecordsAnswerThem) {
  TOPFSystem ps("Fields");
  ps.AddZone(nullptr, 1, false, "Z1");
  ps.InsertBus(new TBus(&ps, "Gen  ", 1, 1, 1, KyBusTypeLoad, 1.01, 0.1, 13.8F, 0.02F, 0.1F), true);
  ps.InsertBus(new TBus(&ps, "Far", 2, 1, 1, KyBusTypeLoad, 0.98, -0.2, 13.8F, 0, 0), true);
  auto* line = new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
  line->SetX(0.1);
  line->SetRatings({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(ps.InsertBranch(line));
  auto* dc = new TDCLine(ps.GetBusByNumber(1), '1', ps.GetBusByNumber(2));
  dc->SetMode(KyDCLineModePower);
  dc->SetSetpointMag(50);
  dc->SetSetpointAtRectifier(false);
  ps.AddDCLine(dc, false);
  ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "IF", std::array<float, 8>{1, 2, 3, 4, 5, 6, 7, 8.5F}));
  TPSBaseCase* bc = SetPresentAsBaseCase(ps);
  dc->SetMode(KyDCLineModeCurrent);
  TPSBaseCase* current = SetPresentAsBaseCase(ps);
  (void)bc;
  auto field = [](const char* name) { return *FindFieldTypeByVariableName(name); };
  const TBCKyObject& zone = *current->Zones()[0];
  struct Row {
    const TBCKyObject* Record;
    const char* Variable;
    int Location;
    std::string Text;
  };
  const std::vector<Row> rows = {
      {current->Buses()[0].get(), "BusName_NomVolt", 0, "Gen_ 13.80"},
      {current->Branches()[0].Rec.get(), "LineAMVA", 3, "400.00"},
      {current->DCLines()[0].Rec.get(), "DCLSetPoint", 0, "50.00"},
      {&zone, "BGShuntMW", 2, "2.04"},  // G times the squared voltage
      {&zone, "BGShuntMW", 4, ""},
      {current->Interfaces()[0].Record.get(), "FGLimA", 7, "850.00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Variable) + ":" + std::to_string(r.Location));
    EXPECT_EQ(TrimCopy(r.Record->SGGetField(field(r.Variable), r.Location, 0, 2)), r.Text);
  }
  // In power mode with the setpoint at the inverter the stored setpoint is negative.
  SetPresentAsBaseCase(ps);
  dc->SetMode(KyDCLineModePower);
  TPSBaseCase* power = SetPresentAsBaseCase(ps);
  EXPECT_EQ(TrimCopy(power->DCLines()[0].Rec->SGGetField(field("DCLSetPoint"), 0, 0, 2)), "-50.00");
  // The average angle in degrees is the stored radians times 180/pi.
  const double rad = std::stod(power->Zones()[0]->SGGetField(field("BGMAvgVoltRad"), 0, 0, 8));
  const double deg = std::stod(power->Zones()[0]->SGGetField(field("BGAvgVoltDeg"), 0, 0, 8));
  EXPECT_NEAR(deg, rad * 180.0 / M_PI, 1e-6);
  EXPECT_NE(rad, 0.0);
  // The process-wide base case goes with the case, so that later tests start without one.
  ClearBaseCase(nullptr, false);
}

}  // namespace base_case_test
}  // namespace ky
