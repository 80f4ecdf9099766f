/*
 * Builds one table that pairs the name of each engine model class with the address of its class
 * information, then hands every row to the case side's registry. The table is made on the first
 * request and kept, so registration and other readers walk the same rows. The machine,
 * compensator, load and DC line rows are written out here, while exciters, governors and
 * stabilizers come from lists their own families supply. A class absent from the table is not
 * registered by this walk.
 */
#include "stability/run/TSEngineClassRegistry.h"

#include "stability/engine/Branches.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/InductionMachines.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/SVCModels.h"
#include "stability/engine/SaliencyMachines.h"
#include "stability/engine/StabilizerModels.h"
#include "stability/records/TSEngineClasses.h"

namespace ky {

namespace {

// Translates the engine's class information into the case side's record: the counts are copied as
// they stand now, while state names are asked for later through a callback.
void Register(const char* caseSideName, const TTxClassInfo& engine) {
  TTxModelClassInfo info;
  info.StateCount = engine.NumberOfStates;
  // The lambda holds a reference to the class information itself, so that object must outlive the
  // registration; a temporary passed here would leave the callback dangling.
  info.StateName = [&engine](int index) { return engine.StateNameAt(index); };
  info.OtherOutputCount = engine.NumberOfOtherOutputs;
  RegisterTxModelClass(caseSideName, std::move(info));
}

}  // namespace

const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxEngineModelClasses() {
  // Initialised once, on the first call; later calls return the same vector, so references to it
  // stay valid. The rows keep bare name pointers, which is why the names must be string literals
  // or text that lives as long.
  static const std::vector<std::pair<const char*, const TTxClassInfo*>> classes = [] {
    std::vector<std::pair<const char*, const TTxClassInfo*>> all = {
      // Machines.
      {"TTxGENCLSMachineModel", &TTxGENCLSMachineModel::Class()},
      {"TTxGENSALMachineModel", &TTxGENSALMachineModel::Class()},
      {"TTxGENSAEMachineModel", &TTxGENSAEMachineModel::Class()},
      {"TTxGENROUMachineModel", &TTxGENROUMachineModel::Class()},
      {"TTxGENROEMachineModel", &TTxGENROEMachineModel::Class()},
      // Machines with saliency in their network equivalent.
      {"TTxGENTRAMachineModel", &TTxGENTRAMachineModel::Class()},
      {"TTxGenTPFMachineModel", &TTxGenTPFMachineModel::Class()},
      {"TTxBPA_MMG2MachineModel", &TTxBPA_MMG2MachineModel::Class()},
      {"TTxBPA_MMG3MachineModel", &TTxBPA_MMG3MachineModel::Class()},
      {"TTxBPA_MMG4MachineModel", &TTxBPA_MMG4MachineModel::Class()},
      {"TTxBPA_MMG5MachineModel", &TTxBPA_MMG5MachineModel::Class()},
      {"TTxBPA_MMG6MachineModel", &TTxBPA_MMG6MachineModel::Class()},
      // Induction machines (stator admittance only).
      {"TTxCIMTR1Model", &TTxCIMTR1Model::Class()},
      {"TTxCIMTR2Model", &TTxCIMTR2Model::Class()},
      {"TTxCIMTR3Model", &TTxCIMTR3Model::Class()},
      {"TTxCIMTR4Model", &TTxCIMTR4Model::Class()},
      {"TTxMotor1Model", &TTxMotor1Model::Class()},
      // Static var compensators.
      {"TTxCSVGN1SVC", &TTxCSVGN1SVC::Class()},
      {"TTxCSVGN3SVC", &TTxCSVGN3SVC::Class()},
      {"TTxCSVGN4SVC", &TTxCSVGN4SVC::Class()},
      {"TTxCSVGN5SVC", &TTxCSVGN5SVC::Class()},
      {"TTxCSVGN6SVC", &TTxCSVGN6SVC::Class()},
      {"TTxBPASVC", &TTxBPASVC::Class()},
      // Further generator models (parameters only, no states).
      {"TTxGenOther_Comp", &TTxGenOther_Comp::Class()},
      {"TTxGenOther_CompCC", &TTxGenOther_CompCC::Class()},
      {"TTxGenOther_IEEEVC", &TTxGenOther_IEEEVC::Class()},
      {"TTxGenOther_REMCMP", &TTxGenOther_REMCMP::Class()},
      {"TTxGenOther_MNLEX1", &TTxGenOther_MNLEX1::Class()},
      {"TTxGenOther_MNLEX2", &TTxGenOther_MNLEX2::Class()},
      {"TTxGenOther_MNLEX3", &TTxGenOther_MNLEX3::Class()},
      {"TTxGenOther_MAXEX1", &TTxGenOther_MAXEX1::Class()},
      {"TTxGenOther_MAXEX2", &TTxGenOther_MAXEX2::Class()},
      // Load models with states.
      {"TTxEXTLLoadModel", &TTxEXTLLoadModel::Class()},
      // Induction motor load models.
      {"TTxCIM5LoadModel", &TTxCIM5LoadModel::Class()},
      {"TTxCIM6LoadModel", &TTxCIM6LoadModel::Class()},
      {"TTxCIMWLoadModel", &TTxCIMWLoadModel::Class()},
      {"TTxGEMotorWLoadModel", &TTxGEMotorWLoadModel::Class()},
      {"TTxBPAInductionMotorModelI", &TTxBPAInductionMotorModelI::Class()},
      {"TTxBPAInductionMotorModelL", &TTxBPAInductionMotorModelL::Class()},
      // DC line models.
      {"TTxDCLine_BPAD", &TTxDCLine_BPAD::Class()},
    };
    // The three families are appended after the rows above, so their classes need no row here;
    // adding one in both places would register its name twice.
    for (const auto& entry : TxExciterModelClasses()) all.push_back(entry);
    for (const auto& entry : TxGovernorModelClasses()) all.push_back(entry);
    for (const auto& entry : TxStabilizerModelClasses()) all.push_back(entry);
    return all;
  }();
  return classes;
}

void RegisterTxEngineModelClasses() {
  // The table holds pointers, and each is dereferenced without a test, so no row may carry a null
  // class.
  for (const auto& [name, info] : TxEngineModelClasses()) Register(name, *info);
}

}  // namespace ky
