// What the engine's stabilizers share, the models that are read and not simulated, and the
// factory and class list of the family.
#include <cmath>
#include <string>
#include <utility>

#include "stability/engine/ExciterModels.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/StabilizerModels.h"

namespace ky {

// Reads a stabilizer's record into two flat lists, runs its transfer-function blocks on the
// integrator's state vector, and creates models by id. ReadRecord fills the lists and calls Build,
// with Next and NextInteger handing the values out in read order. At initialisation
// StartInitialize empties the list of started blocks and StartBlock adds to it; BlockDerivatives
// and StateValue then walk that list. The transducer helpers serve single states outside the
// blocks.
TTxPolyIntegrationObject TxStabilizerBlock(const char* name) {
  bool ok = false;
  // The lead-lag call with both times 0, so the block passes its input through with gain 1. It has
  // no owner until StartBlock sets one.
  return TTxPolyIntegrationObject::CreateFirstOrder(name, nullptr, 1, 1, 0, 1, 0, ok);
}

TTxPolyIntegrationObject TxStabilizerLeadLag(const char* name, const TTxIObject* owner, double lead, double lag) {
  bool ok = false;
  // A zero lag with a nonzero lead would leave 1 + lead s, a numerator of higher degree than its
  // denominator. Lead 0.5 with lag 0 therefore becomes plain 1.
  return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, 1, 1, lag == 0.0 ? 0.0 : lead, 1, lag, ok);
}

// A stabilizer's class answers as an exciter's (id, name, named states) but for its family.
TTxClassInfo TxStabilizerClassInfo(std::int16_t id, const char* name, std::vector<std::string> states) {
  TTxClassInfo info = TxExciterInfo(id, name, std::move(states));
  info.FamilyName = "Gen Stabilizer";
  return info;
}

// ---- TTxStabilizerModel ----

bool TTxStabilizerModel::ReadRecord(TTxReader& reader, int version) {
  TTxGenericStabilizerModel::ReadRecord(reader, version);
  // Emptying the lists and rewinding both cursors lets the same model be read again without
  // keeping old values.
  integers_.clear();
  values_.clear();
  next_ = nextInteger_ = 0;
  // Up to version 180 each non-empty part is preceded by its count, which must be the model's.
  const auto count = [&](int expected, const char* what) {
    // An empty part has no count at all: a model with 0 integers and 7 singles finds one count, 7,
    // at version 180 and none at 181.
    if (version > 180 || expected == 0) return;
    const std::int32_t n = reader.I32(what);
    // Ok is tested first so that a count that could not be read is not also reported as a
    // mismatch.
    if (reader.Ok() && n != expected)
      reader.Fail(ModelName() + " record carries " + std::to_string(n) + " " + what + ", the model reads " +
                  std::to_string(expected));
  };
  count(IntegerCount(), "integer parameters");
  for (int k = 0; k < IntegerCount() && reader.Ok(); ++k)
    integers_.push_back(reader.I32("an integer parameter of a stabilizer"));
  count(SingleCount(), "parameters");
  for (int k = 0; k < SingleCount() && reader.Ok(); ++k) values_.push_back(reader.Single("a parameter of a stabilizer"));
  // Build must not run on partly filled lists, because Next would silently supply 0 for the
  // missing values.
  if (reader.Failed()) return false;
  Build();
  return true;
}

// The order of calls is the record's layout: an added, dropped or swapped call shifts what later
// calls receive.
float TTxStabilizerModel::Next() { return next_ < values_.size() ? values_[next_++] : 0.0F; }

std::int32_t TTxStabilizerModel::NextInteger() {
  return nextInteger_ < integers_.size() ? integers_[nextInteger_++] : 0;
}

double TTxStabilizerModel::SensedVoltage() const {
  if (gen_ == nullptr) return 0.0;
  // A compensator takes precedence over the exciter, whatever the exciter's state.
  if (const TTxGenericCompensatorModel* c = gen_->Compensator()) return c->CompensatedVoltage(gen_->TerminalVoltagePhasor());
  TTxGenericExciterModel* exciter = gen_->ExciterModel();
  if (exciter != nullptr && exciter->IsActive() && exciter->HasIntegrator() && exciter->GivesFieldVoltage())
    return exciter->SensedVoltage();
  return gen_->TerminalVoltage();
}

bool TTxStabilizerModel::StartInitialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, true);
  // Cleared before the attach-only return, so an attached model has no started blocks and a
  // repeated initialisation does not list a block twice.
  outputs_.clear();
  if (attachOnly) return false;
  RegisterOwnStates();
  return true;
}

// Keeps one entry per number in argument order, null included, so positions stay matched: {0, 12}
// gives the terminal bus, then bus 12.
void TTxStabilizerModel::ResolveRemoteBuses(std::initializer_list<std::int32_t> numbers) {
  remoteBuses_.clear();
  for (const std::int32_t number : numbers) {
    TTxBusObject* bus = OwnerBus();
    if (number != 0) bus = PowerSystem() != nullptr ? PowerSystem()->BusByNumber(number) : nullptr;
    remoteBuses_.push_back(bus);
  }
}

void TTxStabilizerModel::StartBlock(TTxPolyIntegrationObject& block, int k, double input, double y) {
  block.BlockOwner = this;
  block.BlockIntegrator = integrator_;
  block.FirstBlockState = first_ + k;
  double u = input;
  // InitializeBlock can change u, so BlockInput is taken from it afterwards and not from the input
  // argument.
  block.InitializeBlock(u, integrator_->StateVector(), true, y);
  block.BlockInput = u;
  // Here j counts from 1 while k counts from 0. With k = 3, degree 1 and order 2, only j = 2 is
  // marked, at first_ + 4.
  for (int j = block.DenDegree + 1; j <= block.BlockOrder; ++j) integrator_->MarkAlgebraic(first_ + k + j - 1);
  // Stores the block's address, so the block must stay in place while it is listed. With k = 3 and
  // order 2 the output state is 4.
  outputs_.emplace_back(&block, k + block.BlockOrder - 1);
}

void TTxStabilizerModel::BlockDerivatives(TKyDVector& dx) const {
  for (const auto& [block, k] : outputs_) block->WriteDerivatives(dx);
}

void TTxStabilizerModel::StartTransducer(int k, double value, double inverseT) {
  SetState(k, value);
  // Without the mark the state would freeze at its starting value, since a reciprocal of 0 makes
  // its derivative 0.
  if (inverseT == 0.0 && Started()) integrator_->MarkAlgebraic(first_ + k);
}

void TTxStabilizerModel::UpdateTransducer(int k, double input) {
  // A state with a real time constant is left alone here; it moves only through its derivative.
  if (IsAlgebraicState(k)) SetState(k, input);
}

void TTxStabilizerModel::TransducerDerivative(TKyDVector& dx, int k, double input, double inverseT) const {
  // First-order lag: input 1.2, state 1.0 and reciprocal 20 (0.05 s) give a derivative of 4.
  PutDerivative(dx, k, (input - State(k)) * inverseT);
}

// Started comes first because it guards the integrator pointer against null.
bool TTxStabilizerModel::IsAlgebraicState(int k) const { return Started() && integrator_->IsAlgebraic(first_ + k); }

double TTxStabilizerModel::Limit(const char* text, double max, double min, double value) const {
  // Reporting a clamping adds to the integrator's list; the model itself does not change.
  return const_cast<TTxStabilizerModel*>(this)->LimitValue(text, value, min, max);
}

double TTxStabilizerModel::StateValue(int index, bool& valid) const {
  for (const auto& [block, k] : outputs_)
    if (k == index) {
      valid = false;
      return block->BlockOutput();
    }
  return TTxGenericStabilizerModel::StateValue(index, valid);
}

// ---- Read, not simulated ----

template <std::int16_t Id>
const TTxClassInfo& TTxDigitalStabilizer<Id>::Class() {
  // Each id has its own static, built on the first call, so its address can be kept, as the class
  // list does.
  static const TTxClassInfo info = TxStabilizerClassInfo(Id, Id == 4080 ? "PTIST1" : "PTIST3", {});
  return info;
}

// Class is defined in this source file, so other files link to these two instantiations; a further
// id would need its own line.
template class TTxDigitalStabilizer<4080>;
template class TTxDigitalStabilizer<4090>;

// ---- Factory ----

std::unique_ptr<TTxDynamicGenObject> MakeStabilizerModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  switch (id) {
    // The family base can be made here but has no entry in the class list below.
    case 4000: return std::make_unique<TTxGenericStabilizerModel>(ps, gen);
    case 4010: return std::make_unique<TTxIEEESTStabilizer>(ps, gen);
    case 4020: return std::make_unique<TTxIEE2STStabilizer>(ps, gen);
    case 4030: return std::make_unique<TTxPSS2AStabilizer>(ps, gen);
    case 4031: return std::make_unique<TTxPSS2BStabilizer>(ps, gen);
    case 4040: return std::make_unique<TTxPSSSBStabilizer>(ps, gen);
    case 4050: return std::make_unique<TTxSTAB1Stabilizer>(ps, gen);
    case 4055: return std::make_unique<TTxSTAB2AStabilizer>(ps, gen);
    case 4060: return std::make_unique<TTxSTAB3Stabilizer>(ps, gen);
    case 4065: return std::make_unique<TTxSTAB4Stabilizer>(ps, gen);
    case 4070: return std::make_unique<TTxWSCCSTStabilizer>(ps, gen);
    case 4080: return std::make_unique<TTxPTIST1Stabilizer>(ps, gen);
    case 4090: return std::make_unique<TTxPTIST3Stabilizer>(ps, gen);
    case 4100: return std::make_unique<TTxST2CUTStabilizer>(ps, gen);
    case 4110: return std::make_unique<TTxSTBSVCStabilizer>(ps, gen);
    case 4300: return std::make_unique<TTxBPASPStabilizer>(ps, gen);
    case 4310: return std::make_unique<TTxBPASSStabilizer>(ps, gen);
    case 4320: return std::make_unique<TTxBPASFStabilizer>(ps, gen);
    case 4330: return std::make_unique<TTxBPASGStabilizer>(ps, gen);
    case 4340: return std::make_unique<TTxBPASHStabilizer>(ps, gen);
    case 4350: return std::make_unique<TTxBPASHPlusStabilizer>(ps, gen);
    case 4360: return std::make_unique<TTxBPASIStabilizer>(ps, gen);
    // Callers must be ready for null.
    default: return nullptr;
  }
}

// A new model needs an entry here as well as a factory case. The names are lookup text and can
// differ from the C++ type, as TTxBPA_SP_Stabilizer does from TTxBPASPStabilizer.
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxStabilizerModelClasses() {
  static const std::vector<std::pair<const char*, const TTxClassInfo*>> classes = {
      {"TTxIEEESTStabilizer", &TTxIEEESTStabilizer::Class()}, {"TTxIEE2STStabilizer", &TTxIEE2STStabilizer::Class()},
      {"TTxPSS2AStabilizer", &TTxPSS2AStabilizer::Class()},   {"TTxPSS2BStabilizer", &TTxPSS2BStabilizer::Class()},
      {"TTxPSSSBStabilizer", &TTxPSSSBStabilizer::Class()},   {"TTxSTAB1Stabilizer", &TTxSTAB1Stabilizer::Class()},
      {"TTxSTAB2AStabilizer", &TTxSTAB2AStabilizer::Class()}, {"TTxSTAB3Stabilizer", &TTxSTAB3Stabilizer::Class()},
      {"TTxSTAB4Stabilizer", &TTxSTAB4Stabilizer::Class()},   {"TTxWSCCSTStabilizer", &TTxWSCCSTStabilizer::Class()},
      {"TTxPTIST1Stabilizer", &TTxPTIST1Stabilizer::Class()}, {"TTxPTIST3Stabilizer", &TTxPTIST3Stabilizer::Class()},
      {"TTxST2CUTStabilizer", &TTxST2CUTStabilizer::Class()}, {"TTxSTBSVCStabilizer", &TTxSTBSVCStabilizer::Class()},
      {"TTxBPA_SP_Stabilizer", &TTxBPASPStabilizer::Class()}, {"TTxBPA_SS_Stabilizer", &TTxBPASSStabilizer::Class()},
      {"TTxBPA_SF_Stabilizer", &TTxBPASFStabilizer::Class()}, {"TTxBPA_SG_Stabilizer", &TTxBPASGStabilizer::Class()},
      {"TTxBPA_SH_Stabilizer", &TTxBPASHStabilizer::Class()},
      {"TTxBPA_SHPLUS_Stabilizer", &TTxBPASHPlusStabilizer::Class()},
      {"TTxBPA_SI_Stabilizer", &TTxBPASIStabilizer::Class()}};
  return classes;
}

}  // namespace ky
