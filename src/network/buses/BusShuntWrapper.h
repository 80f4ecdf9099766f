// The bus's own fixed shunt as an element of its own for the time of an equipment transfer:
// the origin bus lists it among its devices, and moving it moves a percentage of the bus's
// shunt G and B to the destination bus.
#pragma once

#include <memory>
#include <string>

#include "network/PSElement.h"

namespace ky {

class TBus;

// The descriptor of the wrapper type ("BusShunt").
class TBusShuntWrapperClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
};

class TBusShuntWrapper : public TPSElement {
 public:
  // G and B per unit (the bus's nominal shunt values).
  TBusShuntWrapper(TBus* bus, float g, float b);
  // A wrapper of the bus's shunt; null without a bus or when its G and B are both 0.
  static std::unique_ptr<TBusShuntWrapper> ForBus(TBus* bus);

  static const TBusShuntWrapperClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TBus* GetBus() const { return bus_; }
  float GetG() const { return g_; }
  float GetB() const { return b_; }

  IKyObjectDataModel* GetDataModel() const override;
  // "BusShunt" and the bus's identifier; "BusShunt" without a bus.
  std::string whoAmI(int style, int width) const override;
  bool CanMovePartially() const override { return true; }
  // Moves Percent of the origin bus's shunt to the destination bus.
  void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent) override;

 private:
  TBus* bus_;
  float g_;
  float b_;
};

}  // namespace ky
