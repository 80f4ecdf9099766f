// Writing the engine's state for the case side and restoring the switching state of
// generators, loads and lines from a saved one.
#include "foundation/KyStream.h"
#include "stability/engine/Network.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

// Switches generators, loads and lines found by bus number and id, and writes the engine's state
// to a stream. A device that is not found is silently ignored. Switching a generator or a line
// marks the network matrix as changed, while switching a load does not. The writers that start at
// the solution object call into the power system, which passes the stream on to its buses and
// network, so the order of the calls is the layout of the data.
void TTxPowerSystem::SetGenEnabled(std::int32_t busNumber, const std::string& id, bool enabled) {
  TTxGenObject* gen = FindGenerator(busNumber, id);
  if (gen == nullptr) return;
  gen->SetEnabled(enabled);
  // Its Norton admittance is part of the network matrix.
  MarkMatrixChanged();
}

void TTxPowerSystem::SetLoadEnabled(std::int32_t busNumber, const std::string& id, bool enabled) {
  TTxLoadObject* load = FindLoad(busNumber, id);
  if (load != nullptr) load->SetEnabled(enabled);
}

void TTxPowerSystem::SetLineState(std::int32_t from, std::int32_t to, const std::string& circuit,
                                  std::int32_t value1, std::int32_t value2, const TComplex& faultAdmittance,
                                  bool faultFlag, bool enabled) {
  TTxACLineObject* line = FindACLine(from, to, circuit);
  if (line == nullptr) return;
  line->SetEnabled(enabled);
  line->SavedValues = {value1, value2};
  line->FaultY = faultAdmittance;
  line->Faulted = faultFlag;
  MarkMatrixChanged();
}

void TTxPowerSystem::WriteStateRecord(TKyStream& stream) const {
  const bool started = Solution != nullptr && Solution->MinMaxStarted;
  // The two low bits are set in every record and 4 is added once MinMaxStarted is true, so the
  // value is 3 before and 7 after. With no solution object it is 3.
  stream.WriteValue(static_cast<std::uint16_t>(1 | 2 | (started ? 4 : 0)));
  Buses.WriteVoltageExtremes(stream);
  Generators.WriteExtremes(stream);
}

void TTxPowerSystem::WriteBusAndNetworkState(TKyStream& stream, int) const {
  Buses.WriteVoltages(stream);
  Network->WriteMatrix(stream);
}

void TTxSolutionObject::WriteNetworkState(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(version));
  powerSystem_->WriteBusAndNetworkState(stream, version);
}

void TTxSolutionObject::WriteYBusDisplay(TKyStream& stream) const {
  const TTxPowerSystem& ps = *powerSystem_;
  stream.WriteValue(std::int32_t{0});
  stream.WriteValue(static_cast<std::int32_t>(ps.BusCount()));
  const std::uint8_t unused[16] = {};
  for (int i = 1; i <= ps.BusCount(); ++i) {
    stream.WriteValue(ps.BusByIndex(i)->Number);
    stream.WriteExact(unused, sizeof unused);
  }
  if (ps.Network) {
    ps.Network->WriteMatrix(stream);
  } else {
    // With no network, an integer 0 and a byte 0 take the place of the matrix after the bus list.
    stream.WriteValue(std::int32_t{0});
    stream.WriteValue(std::uint8_t{0});
  }
}

}  // namespace ky
