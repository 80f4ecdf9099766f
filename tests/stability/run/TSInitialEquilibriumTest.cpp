// Every model type the engine runs, enumerated from its class registry, on a one-machine case
// (an infinite bus, a line, the unit and a load at the other bus): a record of the type with
// its defaults (on a GENROU machine with a simplified exciter where the type needs them; a
// load's models on the load) either starts in equilibrium or the run refuses to start, naming
// the model and why. In equilibrium the run's own first evaluation gives every state of the
// unit's and the load's models a derivative below 1e-8 per second, and 0.2 s of the run
// moves no state by more than 1e-7; a run refused has an error on the record of the type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/SolveWithoutControls.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSGenModelEditing.h"
#include "stability/run/TSDCLineModelEditing.h"
#include "stability/run/TSLoadModelEditing.h"
#include "stability/run/TSRunSetup.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_initial_equilibrium_test {

// An infinite bus (1), a line to the unit's bus (2) and a load there; the unit sends 120 MW
// and 30 Mvar into the line on its 200 MVA base.
const char* const kOneMachineRaw = R"raw(0, 100, 33, 0, 0, 60  / one machine against an infinite bus
one machine
against an infinite bus
     1, 'INF         ',       230, 3,    1,    1, 1,           1,           0,  1.1,  0.9,  1.1,  0.9
     2, 'UNIT        ',       230, 2,    1,    1, 1,        1.02,          10,  1.1,  0.9,  1.1,  0.9
0 / END OF BUS DATA, BEGIN LOAD DATA
     2,  1, 1,    1,    1,        60,        20, 0, 0, 0, 0, 1, 1, 0
0 / END OF LOAD DATA, BEGIN FIXED SHUNT DATA
0 / END OF FIXED SHUNT DATA, BEGIN GENERATOR DATA
     1,  1,         0,         0,       999,      -999,        1, 0,    1000, 0, 0.01, 0, 0, 1, 1, 100,       999,      -999, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1
     2,  1,       180,        50,       300,      -300,     1.02, 0,     200, 0.003, 0.25, 0, 0, 1, 1, 100,   300,         0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1
0 / END OF GENERATOR DATA, BEGIN BRANCH DATA
     1,      2, 1,    0.004,     0.08,     0.02,     500,     500,     500, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1
0 / END OF BRANCH DATA, BEGIN TRANSFORMER DATA
0 / END OF TRANSFORMER DATA, BEGIN AREA DATA
0 / END OF AREA DATA, BEGIN TWO-TERMINAL DC DATA
@DC@0 / END OF TWO-TERMINAL DC DATA, BEGIN VOLTAGE SOURCE CONVERTER DATA
0 / END OF VOLTAGE SOURCE CONVERTER DATA, BEGIN IMPEDANCE CORRECTION DATA
0 / END OF IMPEDANCE CORRECTION DATA, BEGIN MULTI-TERMINAL DC DATA
0 / END OF MULTI-TERMINAL DC DATA, BEGIN MULTI-SECTION LINE DATA
0 / END OF MULTI-SECTION LINE DATA, BEGIN ZONE DATA
0 / END OF ZONE DATA, BEGIN INTER-AREA TRANSFER DATA
0 / END OF INTER-AREA TRANSFER DATA, BEGIN OWNER DATA
0 / END OF OWNER DATA, BEGIN FACTS CONTROL DEVICE DATA
0 / END OF FACTS CONTROL DEVICE DATA, BEGIN SWITCHED SHUNT DATA
0 / END OF SWITCHED SHUNT DATA, BEGIN GNE DEVICE DATA
0 / END OF GNE DEVICE DATA, BEGIN INDUCTION MACHINE DATA
0 / END OF INDUCTION MACHINE DATA
Q
)raw";

// The two-terminal DC line a DC line model runs on: 20 MW from the unit's bus to the infinite
// bus.
const char* const kDCLine = R"raw('DC 1        ', 1,     5.0000,      20.00,     500.00,       0.00,     0.0000,    0.00000,I,       0.00,   0,0.00000
     2,  2, 30.00,  5.00,  0.0000, 10.0000,  230.0, 1.00000, 1.00000, 1.50000, 0.50000, 0.00625,     0,     0,     0, 1, 0.00000
     1,  2, 30.00,  5.00,  0.0000, 10.0000,  230.0, 1.00000, 1.00000, 1.50000, 0.50000, 0.00625,     0,     0,     0, 1, 0.00000
)raw";

// The case-side record types of an engine class: those naming it, else (the records found by
// id only) the exciter class of its id.
std::vector<const TTSModelClass*> RecordTypesOf(const char* engineClass, const TTxClassInfo& info) {
  std::vector<const TTSModelClass*> types;
  for (const TTSModelClass* cls : ListTSModelClasses())
    if (cls->Info().EngineClass == engineClass) types.push_back(cls);
  if (types.empty())
    if (const TTSModelClass* cls = ExciterClassOfId(info.ModelID); cls != nullptr && cls->Info().ModelId == info.ModelID)
      types.push_back(cls);
  return types;
}

// What a record of the type does at the start.
struct TOutcome {
  bool Refused = false;
  std::string Why;                 // the refusal's first error on the record
  double LargestDerivative = 0.0;  // over the states of the unit's and the load's models
  double LargestMove = 0.0;        // over 0.2 s of the run
  std::string Worst;               // the state with the largest derivative
  bool Runs = false;               // the type's engine model holds states in the run
};

class TSInitialEquilibriumTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    RegisterTxEngineModelClasses();
    std::string text = kOneMachineRaw;
    const std::size_t at = text.find("@DC@");
    raw_ = (test::TestFolder() / "one_machine.raw").string();
    std::ofstream(raw_) << std::string(text).replace(at, 4, "");
    dcRaw_ = (test::TestFolder() / "one_machine_dc.raw").string();
    std::ofstream(dcRaw_) << text.replace(at, 4, kDCLine);
  }

  // The one-machine case with a record of the type (and what it needs), solved, validated and
  // started.
  TOutcome Start(const TTSModelClass& type, const TTxClassInfo& engineClass, std::string& failure) {
    const bool svc = engineClass.FamilyName == "Gen SVC";
    TOutcome out;
    TOPFSystem ps("one machine");
    int warnings = 0;
    std::string error;
    const bool dcModel = type.Info().Attachment == TTSAttachment::DCLine;
    if (!ReadPTIRawCaseFile(dcModel ? dcRaw_ : raw_, nullptr, 0, ps, &log_, warnings, error)) {
      failure = "the case: " + error;
      return out;
    }
    TGen* unit = ps.GetGenByBusAndID(2, "1");
    TBusLoad* load = ps.GetBusByNumber(2)->Loads().front();
    TTSGenModelFamily family = TTSGenModelFamily::Machine;
    const bool loadModel = type.Info().Attachment == TTSAttachment::Load;
    TTSGenericObject* record = nullptr;
    TTSGenericObject* ignored = nullptr;
    // A record of the class with its defaults, the unit's active model of its family.
    const auto insert = [&](TTSGenModelFamily f, const TTSModelClass& cls, TTSGenericObject*& target) {
      std::unique_ptr<TTSGenericObject> r = cls.Create(&ps, true, unit);
      target = r.get();
      if (!r || !unit->TSModels().Of(f).AddModel(r, false)) return false;
      TSSetGenModelActive(*unit, *target, true);
      return true;
    };
    const auto named = [&ps](TTSGenModelFamily f, const char* name) {
      return ps.FindTSModelClassByName(&TSGenFamilyBaseClass(f), name);
    };
    std::unique_ptr<TTSGenericObject> made = type.Create(&ps, true, unit);
    if (!made) {
      failure = "no record of the type is made";
      return out;
    }
    if (!loadModel && !dcModel && !TTSGenModelFamilyOf(*made, family)) {
      failure = "the record belongs to no generator family";
      return out;
    }
    made.reset();
    if ((loadModel || dcModel || family != TTSGenModelFamily::Machine) &&
        !insert(TTSGenModelFamily::Machine, *named(TTSGenModelFamily::Machine, "GENROU"), ignored)) {
      failure = "no GENROU machine";
      return out;
    }
    if ((family == TTSGenModelFamily::Stabilizer || family == TTSGenModelFamily::Other) &&
        !insert(TTSGenModelFamily::Exciter, *named(TTSGenModelFamily::Exciter, "SEXS_PTI"), ignored)) {
      failure = "no exciter";
      return out;
    }
    TDCLine* line = dcModel && ps.DCLineCount() > 0 ? ps.DCLines().front() : nullptr;
    if (dcModel) {
      if (line == nullptr || TSInsertDCLineModel(ps, *line, type.ModelType(), record) == TTSInsertOutcome::Refused ||
          record == nullptr) {
        failure = "the DC line takes no record of the type";
        return out;
      }
      record->SetActive(true);
    } else if (loadModel) {
      if (TSInsertLoadModel(ps, load, TTSLoadModelKind::Characteristic, type.ModelType(), record) ==
              TTSInsertOutcome::Refused ||
          record == nullptr) {
        failure = "the load takes no record of the type";
        return out;
      }
      TSSetLoadModelActive(*record, true);
    } else if (!insert(family, type, record)) {
      failure = "the unit takes no record of the type";
      return out;
    }
    // A static var compensator gives reactive power alone.
    if (svc) unit->SetMW(0.0);
    if (!test::SolveWithoutControls(ps)) {
      failure = "the power flow";
      return out;
    }
    TTSOptionValues& options = ps.TSSolution().Options();
    options.InfiniteBusModeling = 1;
    // The load as the power flow gives it (constant power), so that a motor taking the
    // constant-power share has one.
    options.DefaultLoadModel = 1;
    options.TimeStep = 1000;
    options.UseCyclesForTimeStep = false;
    options.ConvergenceTol = 1e-6F;
    // The types this version does not fully support start too (a warning names them).
    options.ValidationAllowUnSupportedModel = 1;

    TTSRunSetup setup(ps.TSSolution());
    out.Refused = !setup.Validate(false, false);
    for (const auto& row : ps.TSSolution().Errors())
      if (row->GetObject() == record || row->GetObject() == unit || row->GetObject() == load ||
          (line != nullptr && row->GetObject() == line)) {
        out.Why = row->GetMessage();
        break;
      }
    if (out.Refused && out.Why.empty() && !ps.TSSolution().Errors().empty())
      out.Why = "(not on the record) " + ps.TSSolution().Errors().front()->GetMessage();

    // The run's own start: its first evaluation, then 0.2 s.
    TTxSolutionObject engine(nullptr);
    if (!test::StartEngineFromCase(ps, engine)) {
      failure = "the engine did not start";
      return out;
    }
    TTxIntegrationObject& in = engine.Integrator();
    in.ComputeOutputDerivatives(true);
    std::vector<int> states;
    for (int i = 1; i <= in.StateCount(); ++i) {
      const auto* owner = dynamic_cast<const TTxDynamicModelObject*>(in.StateOwner(i));
      if (owner == nullptr || !owner->IsActive()) continue;
      states.push_back(i);
      if (owner->ModelID() == engineClass.ModelID) out.Runs = true;
      if (in.IsAlgebraic(i)) continue;
      const double d = std::fabs(in.OutputDerivative(i));
      if (d > out.LargestDerivative) {
        out.LargestDerivative = d;
        out.Worst = owner->ModelName() + " " + owner->ClassInfo().StateNameAt(i - owner->FirstStateIndex());
      }
    }
    std::vector<double> start;
    for (int i : states) start.push_back(in.GetState(i));
    engine.RunToTime(true, TimeFromSeconds(0.2), 0);
    for (std::size_t k = 0; k < states.size(); ++k)
      out.LargestMove = std::max(out.LargestMove, std::fabs(in.GetState(states[k]) - start[k]));
    return out;
  }

  std::string raw_, dcRaw_;
};

// The types whose defaults cannot start at this unit's operating point, and the words of the
// refusal: a machine without a source of its own, a motor whose circuit cannot draw its share
// of the load, a limit the start lies outside, a parameter that makes the start impossible, a
// time constant of 0 the step checks refuse. Every other type starts in equilibrium.
const std::map<std::string, std::string>& ExpectedRefusals() {
  static const std::map<std::string, std::string> refusals = {
      {"CIM5", "CIM5LoadModel cannot start in equilibrium: at no slip does its circuit draw its share of the load, "
               "60.000 MW and 20.000 Mvar"},
      {"CIM6", "CIM6LoadModel cannot start in equilibrium: at no slip does its circuit draw its share of the load, "
               "60.000 MW and 20.000 Mvar"},
      {"CIMW", "CIMWLoadModel cannot start in equilibrium: at no slip does its circuit draw its share of the load, "
               "60.000 MW and 20.000 Mvar"},
      {"CIMTR1", "CIMTR1 cannot start in equilibrium: at its bus's power-flow voltage it gives 0 MW"},
      {"CIMTR2", "Parameter Tp must be 2 times the time step"},
      {"CIMTR3", "Parameter Tp must be 2 times the time step"},
      {"CIMTR4", "Parameter Tp must be 2 times the time step"},
      {"MOTOR1", "Motor1 cannot start in equilibrium: at its bus's power-flow voltage it gives -150.6 MW"},
      {"CSVGN1", "CSVGN1 cannot start in equilibrium: its state Regulator1 moves at the start from -0.2117"},
      {"CSVGN3", "CSVGN3 cannot start in equilibrium: its state Regulator1 moves at the start from -0.2117"},
      {"CSVGN4", "CSVGN4 cannot start in equilibrium: its state Regulator1 moves at the start from -0.2117"},
      {"EXAC6A", "EXAC6A cannot give the machine's initial field voltage of 2.0467 pu: it needs Va = -1048.9300"},
      {"ESST2A", "ESST2A cannot give the machine's initial field voltage of 2.0467 pu: it needs Vr = 1.6862"},
      {"TGOV5", "Parameter Cb must be 2 times the time step"},
      {"HYGOV4", "HYGOV4 cannot start in equilibrium: its gate's velocity is held within Uc = 0.2000 to Uo = "},
      {"BPA_GLTB", "BPA_GLTB cannot start in equilibrium: its valve starts at 0.9000 pu, outside its limits 0.0000 to 0.0000"},
      {"BPA_GJGATB", "BPA_GJGATB cannot start in equilibrium: its state PGV moves at the start from 0.9 to 0"},
      {"BPA_GKGATB", "BPA_GKGATB cannot start in equilibrium: its state PGV moves at the start from 0.9 to 0"},
      {"BPA_GIGATB", "BPA_GIGATB cannot start in equilibrium: its state PGV moves at the start from 0.9 to 0"},
      {"BPA_SH", "Parameter Td must be 2 times the time step"},
      {"BPA_SHPLUS", "Parameter Td1 must be 2 times the time step"},
  };
  return refusals;
}

TEST_F(TSInitialEquilibriumTest, EveryModelTypeOfTheRegistryStartsInEquilibriumOrTheRunRefusesIt) {
  int types = 0, equilibrium = 0, refused = 0;
  for (const auto& [engineClass, info] : TxEngineModelClasses()) {
    const std::vector<const TTSModelClass*> records = RecordTypesOf(engineClass, *info);
    EXPECT_FALSE(records.empty()) << engineClass << " has no record type";
    for (const TTSModelClass* type : records) {
      SCOPED_TRACE(type->ModelType() + " (" + engineClass + ")");
      std::string failure;
      const TOutcome o = Start(*type, *info, failure);
      ASSERT_TRUE(failure.empty()) << failure;
      ++types;
      const auto expected = ExpectedRefusals().find(type->ModelType());
      EXPECT_EQ(o.Refused, expected != ExpectedRefusals().end()) << o.Why;
      if (o.Refused) {
        ++refused;
        // On the record of the type, its unit or its load, naming why.
        if (expected != ExpectedRefusals().end()) {
          EXPECT_EQ(o.Why.rfind(expected->second, 0), 0U) << o.Why;
        }
        continue;
      }
      ++equilibrium;
      EXPECT_TRUE(o.Runs || info->NumberOfStates == 0);
      EXPECT_LT(o.LargestDerivative, 1e-8) << o.Worst;
      EXPECT_LT(o.LargestMove, 1e-7);
    }
  }
  EXPECT_EQ(refused, static_cast<int>(ExpectedRefusals().size()));
  std::printf("%d model types: %d start in equilibrium, %d refuse the run\n", types, equilibrium, refused);
}

// The same walk on the IEEE 300-bus case with its dynamic data: each type in place of the
// model of its family of unit 10035 (250 MW and 161 Mvar on 410 MVA, with GENROU, IEEET1 and
// TGOV1; a load's types on the load at bus 222), the case's other 179 models around it.
TEST_F(TSInitialEquilibriumTest, EveryModelTypeOfTheRegistryOnTheIEEE300CaseStartsInEquilibriumOrIsRefused) {
  const std::string data = KY_SHARED_DATA_DIR;
  ASSERT_TRUE(test::SharedDataFile(data + "/cases/dyr/ieee300_dyn_cmld_v3.dyr"));
  TOPFSystem ps("ieee300");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(data + "/cases/raw/ieee300_modified_noHVDC_v30.raw", nullptr, 0, ps, &log_, warnings,
                                 error))
      << error;
  TDYRReadResult dyr;
  ASSERT_TRUE(ReadDYRCaseFile(data + "/cases/dyr/ieee300_dyn_cmld_v3.dyr", true, ps, KyDYRVersion, dyr)) << dyr.ErrorText;
  ASSERT_TRUE(test::SolveWithoutControls(ps));
  TTSOptionValues& options = ps.TSSolution().Options();
  options.TimeStep = 1000;
  options.UseCyclesForTimeStep = false;
  options.ConvergenceTol = 1e-6F;
  options.ValidationAllowUnSupportedModel = 1;
  TGen* unit = ps.GetGenByBusAndID(10035, "1");
  ASSERT_NE(unit, nullptr);
  TBusLoad* load = ps.GetBusByNumber(222)->Loads().front();
  {
    TTSRunSetup setup(ps.TSSolution());
    ASSERT_TRUE(setup.Validate(false, false));
  }
  int types = 0, equilibrium = 0, refused = 0;
  for (const auto& [engineClass, info] : TxEngineModelClasses())
    for (const TTSModelClass* type : RecordTypesOf(engineClass, *info)) {
      SCOPED_TRACE(type->ModelType() + " (" + engineClass + ")");
      if (type->Info().Attachment == TTSAttachment::DCLine) continue;
      ++types;
      const bool loadModel = type->Info().Attachment == TTSAttachment::Load;
      std::unique_ptr<TTSGenericObject> made = type->Create(&ps, true, loadModel ? static_cast<TKyObject*>(load) : unit);
      ASSERT_NE(made, nullptr);
      TTSGenModelFamily family = TTSGenModelFamily::Machine;
      ASSERT_TRUE(loadModel || TTSGenModelFamilyOf(*made, family));
      TTSGenericObjectList* list = loadModel ? TSLoadModelListOf(ps, load, TTSLoadModelKind::Characteristic)
                                             : &unit->TSModels().Of(family);
      ASSERT_NE(list, nullptr);
      TTSGenericObject* before = list->GetActiveModel();
      // The case's own record of the type, else the new one.
      TTSGenericObject* own = list->FindByModelType(type->ModelType());
      TTSGenericObject* record = own != nullptr ? own : made.get();
      if (own == nullptr) {
        ASSERT_TRUE(list->AddModel(made, false));
      }
      if (loadModel) TSSetLoadModelActive(*record, true);
      else TSSetGenModelActive(*unit, *record, true);

      bool refusedHere = false;
      std::string why;
      {
        TTSRunSetup setup(ps.TSSolution());
        refusedHere = !setup.Validate(false, false);
        for (const auto& row : ps.TSSolution().Errors())
          if (row->GetObject() == record || row->GetObject() == unit || row->GetObject() == load) why = row->GetMessage();
      }
      // The types refused on the one-machine case, and the compensators, whose susceptance
      // gives none of this unit's 250 MW.
      const bool expected = ExpectedRefusals().count(type->ModelType()) > 0 || info->FamilyName == "Gen SVC";
      EXPECT_EQ(refusedHere, expected) << why;
      if (refusedHere) {
        ++refused;
        EXPECT_TRUE(why.find("cannot") != std::string::npos || why.rfind("Parameter", 0) == 0) << why;
      } else {
        ++equilibrium;
        TTxSolutionObject engine(nullptr);
        ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
        TTxIntegrationObject& in = engine.Integrator();
        in.ComputeOutputDerivatives(true);
        double largest = 0.0;
        for (int i = 1; i <= in.StateCount(); ++i) {
          const auto* owner = dynamic_cast<const TTxDynamicModelObject*>(in.StateOwner(i));
          if (owner == nullptr || !owner->IsActive() || in.IsAlgebraic(i)) continue;
          largest = std::max(largest, std::fabs(in.OutputDerivative(i)));
        }
        EXPECT_LT(largest, 1e-8);
      }
      // The unit and the load as the case gave them.
      if (own == nullptr) {
        ASSERT_TRUE(list->RemoveModel(record));
      }
      if (before != nullptr) {
        if (loadModel) TSSetLoadModelActive(*before, true);
        else TSSetGenModelActive(*unit, *before, true);
      }
    }
  std::printf("IEEE 300: %d model types: %d start in equilibrium, %d refuse the run\n", types, equilibrium, refused);
}

}  // namespace ts_initial_equilibrium_test
}  // namespace ky
