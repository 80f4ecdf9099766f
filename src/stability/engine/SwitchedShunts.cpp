/*
 * Reads a switched shunt, ties it to its bus and switches it, with the enabled flag as the record
 * of whether its admittance is currently counted as closed.
 */
#include "stability/engine/SwitchedShunts.h"

#include "stability/engine/Buses.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

const TTxClassInfo& TTxSwitchedShuntObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdSwitchedShunt, "TXSwitchedShuntObject", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxSwitchedShuntObject::ReadRecord(TTxReader& reader, int version) {
  TTxGenericObject::ReadRecord(reader, version);
  BusNumberRead = reader.I32("a switched shunt bus number");
  Id = reader.Text16("a switched shunt id").substr(0, 2);
  G = reader.Single("a switched shunt G");
  B = reader.Single("a switched shunt B");
  if (reader.Failed()) return false;
  // Must follow the base class's ReadRecord, which reads the enabled flag; Reset later returns to
  // this value.
  ClosedAtStart = GetEnabled();
  Bus = PowerSystem() != nullptr ? PowerSystem()->BusByNumber(BusNumberRead) : nullptr;
  return true;
}

std::string TTxSwitchedShuntObject::ObjectText(int style, int width) const {
  return (Bus != nullptr ? Bus->ObjectText(style, width) : std::to_string(BusNumberRead)) + " #" + Trimmed(Id);
}

bool TTxSwitchedShuntObject::Switch(bool closed) {
  // Keeps a repeated call from counting the admittance twice. For a shunt closed at the start with
  // B = 0.5, opening adds -0.5 to the bus's change and closing again brings it back to 0.
  if (closed == GetEnabled()) return false;
  SetEnabled(closed);
  if (Bus != nullptr) {
    const double sign = closed ? 1.0 : -1.0;
    Bus->SwitchedShuntChange = ComplexAddParts(Bus->SwitchedShuntChange, sign * G, sign * B);
  }
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  return true;
}

}  // namespace ky
