/*
 * Presents a bus's own shunt G and B as a temporary element, so that a transfer can move part of
 * them. ForBus copies both values when it builds the wrapper and keeps a raw pointer to the bus,
 * which must outlive the wrapper. MoveToBus reaches the case through that bus and passes the
 * wrapper itself to the power system, which does the actual move.
 */
#include "network/buses/BusShuntWrapper.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"

namespace ky {

std::string TBusShuntWrapperClass::objectName() const { return "BusShunt"; }

std::u16string TBusShuntWrapperClass::objectNamePretty() const {
  std::u16string name = GetObjectNameCaption(objectName());
  return name.empty() ? std::u16string(u"Bus Shunt") : name;
}

const TBusShuntWrapperClass& TBusShuntWrapper::StaticClass() {
  static const TBusShuntWrapperClass cls(
      TKyObjectClassSpec{"TBusShuntWrapper", &TPSElement::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TBusShuntWrapper::Class() const { return StaticClass(); }

TBusShuntWrapper::TBusShuntWrapper(TBus* bus, float g, float b) : bus_(bus), g_(g), b_(b) {}

std::unique_ptr<TBusShuntWrapper> TBusShuntWrapper::ForBus(TBus* bus) {
  if (!bus || (bus->GetShuntG() == 0 && bus->GetShuntB() == 0)) return nullptr;
  return std::make_unique<TBusShuntWrapper>(bus, bus->GetShuntG(), bus->GetShuntB());
}

IKyObjectDataModel* TBusShuntWrapper::GetDataModel() const {
  return bus_ ? bus_->GetDataModel() : nullptr;
}

std::string TBusShuntWrapper::whoAmI(int /*style*/, int width) const {
  std::string text = objectName();
  if (bus_) text += " " + bus_->whoAmI(2, width);
  return text;
}

void TBusShuntWrapper::MoveToBus(TKyObject* /*origin*/, TKyObject* destination, int option,
                                 double percent) {
  auto* target = dynamic_cast<TBus*>(destination);
  TPowerSystem* ps = bus_ ? bus_->GetCase() : nullptr;
  // A bus outside a case, or a destination that is not a bus, ends the move silently: the caller
  // gets no result to test.
  if (!ps || !target) return;
  ps->MoveBusShuntPercent(target, *this, static_cast<float>(percent), option != 0);
}

}  // namespace ky
