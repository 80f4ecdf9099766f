// The GE motors of a bus.
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/ge/GEMotor.h"

namespace ky {

bool TBus::AddGEMotor(std::string_view id) {
  // The ID is cut to two characters before blanks are trimmed for the comparison, so "A" and "A "
  // count as the same ID. The motor keeps the cut text with its blanks.
  const std::string cut(id.substr(0, std::min<std::size_t>(2, id.size())));
  const std::string key(TrimBlankView(cut));
  for (const auto& motor : GEMotors())
    if (TrimBlankView(motor->ID.Text()) == key) return false;
  EditRare().GEMotors.push_back(std::make_unique<TGEMotor>(this, cut));
  return true;
}

TGEMotor* TBus::FindGEMotor(std::string_view id) const {
  // Returns the first match; the bus keeps ownership of it.
  const std::string key = AsciiUpperText(TrimBlankView(id.substr(0, std::min<std::size_t>(2, id.size()))));
  for (const auto& motor : GEMotors())
    if (AsciiUpperText(TrimBlankView(motor->ID.Text())) == key) return motor.get();
  return nullptr;
}

void TBus::FreeGEMotors() {
  if (rare_) rare_->GEMotors.clear();
}

}  // namespace ky
