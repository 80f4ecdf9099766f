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

void Register(const char* caseSideName, const TTxClassInfo& engine) {
  TTxModelClassInfo info;
  info.StateCount = engine.NumberOfStates;
  info.StateName = [&engine](int index) { return engine.StateNameAt(index); };
  info.OtherOutputCount = engine.NumberOfOtherOutputs;
  RegisterTxModelClass(caseSideName, std::move(info));
}

}  // namespace

void RegisterTxEngineModelClasses() {
  // Machines.
  Register("TTxGENCLSMachineModel", TTxGENCLSMachineModel::Class());
  Register("TTxGENSALMachineModel", TTxGENSALMachineModel::Class());
  Register("TTxGENSAEMachineModel", TTxGENSAEMachineModel::Class());
  Register("TTxGENROUMachineModel", TTxGENROUMachineModel::Class());
  Register("TTxGENROEMachineModel", TTxGENROEMachineModel::Class());
  // Machines with saliency in their network equivalent.
  Register("TTxGENTRAMachineModel", TTxGENTRAMachineModel::Class());
  Register("TTxGenTPFMachineModel", TTxGenTPFMachineModel::Class());
  Register("TTxBPA_MMG2MachineModel", TTxBPA_MMG2MachineModel::Class());
  Register("TTxBPA_MMG3MachineModel", TTxBPA_MMG3MachineModel::Class());
  Register("TTxBPA_MMG4MachineModel", TTxBPA_MMG4MachineModel::Class());
  Register("TTxBPA_MMG5MachineModel", TTxBPA_MMG5MachineModel::Class());
  Register("TTxBPA_MMG6MachineModel", TTxBPA_MMG6MachineModel::Class());
  // Induction machines (stator admittance only).
  Register("TTxCIMTR1Model", TTxCIMTR1Model::Class());
  Register("TTxCIMTR2Model", TTxCIMTR2Model::Class());
  Register("TTxCIMTR3Model", TTxCIMTR3Model::Class());
  Register("TTxCIMTR4Model", TTxCIMTR4Model::Class());
  Register("TTxMotor1Model", TTxMotor1Model::Class());
  // Static var compensators.
  Register("TTxCSVGN1SVC", TTxCSVGN1SVC::Class());
  Register("TTxCSVGN3SVC", TTxCSVGN3SVC::Class());
  Register("TTxCSVGN4SVC", TTxCSVGN4SVC::Class());
  Register("TTxCSVGN5SVC", TTxCSVGN5SVC::Class());
  Register("TTxCSVGN6SVC", TTxCSVGN6SVC::Class());
  Register("TTxBPASVC", TTxBPASVC::Class());
  // Further generator models (parameters only, no states).
  Register("TTxGenOther_Comp", TTxGenOther_Comp::Class());
  Register("TTxGenOther_CompCC", TTxGenOther_CompCC::Class());
  Register("TTxGenOther_IEEEVC", TTxGenOther_IEEEVC::Class());
  Register("TTxGenOther_REMCMP", TTxGenOther_REMCMP::Class());
  Register("TTxGenOther_MNLEX1", TTxGenOther_MNLEX1::Class());
  Register("TTxGenOther_MNLEX2", TTxGenOther_MNLEX2::Class());
  Register("TTxGenOther_MNLEX3", TTxGenOther_MNLEX3::Class());
  Register("TTxGenOther_MAXEX1", TTxGenOther_MAXEX1::Class());
  Register("TTxGenOther_MAXEX2", TTxGenOther_MAXEX2::Class());
  // Load models with states.
  Register("TTxEXTLLoadModel", TTxEXTLLoadModel::Class());
  // Induction motor load models.
  Register("TTxCIM5LoadModel", TTxCIM5LoadModel::Class());
  Register("TTxCIM6LoadModel", TTxCIM6LoadModel::Class());
  Register("TTxCIMWLoadModel", TTxCIMWLoadModel::Class());
  Register("TTxGEMotorWLoadModel", TTxGEMotorWLoadModel::Class());
  Register("TTxBPAInductionMotorModelI", TTxBPAInductionMotorModelI::Class());
  Register("TTxBPAInductionMotorModelL", TTxBPAInductionMotorModelL::Class());
  // DC line models.
  Register("TTxDCLine_BPAD", TTxDCLine_BPAD::Class());
  // Exciters.
  for (const auto& [name, info] : TxExciterModelClasses()) Register(name, *info);
  // Governors.
  for (const auto& [name, info] : TxGovernorModelClasses()) Register(name, *info);
  // Stabilizers.
  for (const auto& [name, info] : TxStabilizerModelClasses()) Register(name, *info);
}

}  // namespace ky
