// The bus's own QV curve settings and the fictitious generator a QV curve places at it.
#include <string>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "objects/KyObjectText.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/Gen.h"
#include "options/QVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

// The purge runs first, so a bus whose settings have come to equal the defaults loses its block
// and answers null. The block belongs to rare_ and a later purge can free it, so don't keep the
// pointer across calls.
const TQVCurveConstraints* TBus::GetQVConstraints() {
  PurgeQVConstraints();
  return rare_ ? rare_->QVConstraints.get() : nullptr;
}

const TQVCurveConstraints* TBus::GetQVConstraintValues(float& minVolt, float& maxVolt,
                                                       float& step) {
  // One lookup decides all three values, so they come either from the bus's block or from the
  // options, never a mix. A null result tells the caller that the options were used.
  const TQVCurveConstraints* own = GetQVConstraints();
  minVolt = own ? own->GetMinVoltage() : TQVOptions::getqvMinVolt();
  maxVolt = own ? own->GetMaxVoltage() : TQVOptions::getqvMaxVolt();
  step = own ? own->GetVoltageStep() : TQVOptions::getqvStepSize();
  return own;
}

void TBus::SetQVConstraint(int kind, double value) {
  std::unique_ptr<TQVCurveConstraints>& own = EditRare().QVConstraints;
  if (!own) own = std::make_unique<TQVCurveConstraints>();
  switch (kind) {
    case 0: own->SetMinVoltage(value); break;
    case 1: own->SetMaxVoltage(value); break;
    case 2: own->SetVoltageStep(value); break;
    default: break;
  }
}

void TBus::SetQVConstraintFromText(std::string_view text, int kind) {
  const std::string trimmed = TrimCopy(text);
  // Blank text puts one value back to its option. Without a block the options already apply, so
  // none is created.
  if (trimmed.empty()) {
    TQVCurveConstraints* own = rare_ ? rare_->QVConstraints.get() : nullptr;
    if (!own) return;
    switch (kind) {
      case 0: own->SetMinVoltage(TQVOptions::getqvMinVolt()); break;
      case 1: own->SetMaxVoltage(TQVOptions::getqvMaxVolt()); break;
      case 2: own->SetVoltageStep(TQVOptions::getqvStepSize()); break;
      default: break;
    }
    return;
  }
  // Text that is not a number as a whole leaves the settings unchanged.
  if (const std::optional<double> value = WholeTextToReal(trimmed)) SetQVConstraint(kind, *value);
}

void TBus::PurgeQVConstraints() {
  if (rare_ && rare_->QVConstraints && rare_->QVConstraints->IsDefault()) FreeQVConstraints();
}

std::string TBus::SGGetFieldExtendedText(std::uint16_t fieldType, int location,
                                         std::uint8_t width, std::uint8_t decimals,
                                         int reserved) const {
  const bool qv = fieldType == busfield::qvBusMinVolt || fieldType == busfield::qvBusMaxVolt ||
                  fieldType == busfield::qvBusStepSize;
  // A bus without a block shows the option's value at location 0, where AnswerResultField reports
  // no valid number.
  if (!qv || Rare().QVConstraints || location != 0)
    return TPSElement::SGGetFieldExtendedText(fieldType, location, width, decimals, reserved);
  const double value = fieldType == busfield::qvBusMinVolt   ? TQVOptions::getqvMinVolt()
                       : fieldType == busfield::qvBusMaxVolt ? TQVOptions::getqvMaxVolt()
                                                              : TQVOptions::getqvStepSize();
  return FormatRealWithDecimalsDot(width, decimals, value);
}

TGen* TBus::AddQVFictitiousGen() {
  std::string id;
  // Takes the first free number as id: with "1" and "2" in use the generator becomes "3".
  for (int n = 1;; ++n) {
    id = std::to_string(n);
    if (!FindGen(id)) break;
  }
  // The fallback keeps the divisor positive. With a base of 100 the reactive limits become -99.999
  // and 99.999.
  const float base = GetSBase() > 0 ? GetSBase() : 100.0F;
  auto* gen = new TGen(id, this, this, 1, 0.0F, 0.0F, -9999.9F / base, 9999.9F / base,
                       static_cast<float>(GetVoltPU()), 0.0F, 0.0F);
  // The insertion comes before AddGen and SetBusType, so a refused generator leaves the bus's list
  // and type untouched.
  if (case_ && case_->InsertGen(gen) == 0) return nullptr;  // the table freed it
  AddGen(gen);
  SetBusType(KyBusTypeGenerator);
  return gen;
}

}  // namespace ky
