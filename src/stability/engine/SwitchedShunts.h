// The switched shunts of the engine's network: each an admittance at its bus that events
// open and close during a run. The bus's shunt admittance in the stream already holds the
// shunts closed at the start; switching one changes the bus's switched-shunt change by the
// shunt's admittance, which the network adds to the bus's diagonal beside its fixed shunt.
//
// Record of the stream's switched shunt section (code 260, after the loads): the object
// header (enabled: closed at the start), int32 bus number, the ID as a text (uint16 length,
// bytes), then G and B on the system base (two singles), the admittance it has when closed.
#pragma once

#include <cstdint>
#include <string>

#include "stability/engine/EngineObject.h"

namespace ky {

class TTxBusObject;

class TTxSwitchedShuntObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;

  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  std::string ObjectText(int style, int width) const override;

  // Closes (true) or opens the shunt: its bus gains or loses the shunt's admittance and the
  // network matrix is marked changed. False when the shunt already was so.
  bool Switch(bool closed);
  // Back to the state it started the run in.
  void Reset() { Switch(ClosedAtStart); }

  std::int32_t BusNumberRead = 0;
  std::string Id;
  TTxBusObject* Bus = nullptr;
  double G = 0.0;
  double B = 0.0;
  bool ClosedAtStart = false;
};

}  // namespace ky
