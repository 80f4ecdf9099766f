// What the writers of foreign case formats need of a multi-terminal DC record around their
// own work: an inverter as voltage-control converter and DC buses numbered 1 to n for the
// PTI RAW writer (undone afterwards), a renumbering of the DC buses across all records for
// the GE EPC writer, the DC buses of the converters after a GE EPC read, and the modes kept
// while an interface scales the converters.
#include <algorithm>
#include <set>

#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "ui/LogSink.h"

namespace ky {

// Prepares the DC buses and voltage control of a record for a foreign writer and puts them back
// afterwards. PrepareForPTIWrite and RenumberDCBuses fill renumbering_ and set the bus numbers,
// then have the line ends follow through ApplyRenumbering; the two Restore methods run the same
// map backwards and drop it. The map and ptiSwap_ are the only memory of the old state, so a
// restore must come before the next preparation replaces them. A number absent from the map stays
// as it is. AssignConverterDCBuses stands apart and derives each converter's DC bus from the
// lines.
void TMultiTerminalDC::ApplyRenumbering(bool toNew) {
  if (!renumbering_) return;
  auto map = [&](std::int32_t number) {
    const std::optional<std::int32_t> mapped =
        toNew ? renumbering_->NewFromOriginal(number) : renumbering_->OriginalFromNew(number);
    return static_cast<std::int16_t>(mapped ? *mapped : number);
  };
  for (const auto& line : lines_)
    line->SetEnds(map(line->GetFromBusNumber()), map(line->GetToBusNumber()));
  // On the way forward the callers have already renumbered the buses while filling the map, so the
  // buses are set only on the way back.
  if (!toNew)
    for (const auto& bus : buses_) bus->SetNumber(map(bus->GetNumber()));
}

void TMultiTerminalDC::PrepareForPTIWrite() {
  ptiSwap_.reset();
  TMTDCConverter* rectifier =
      IsActive() && enteredControlBus_ ? converters_.FindByACBus(enteredControlBus_) : nullptr;
  if (rectifier && rectifier->GetType() == KyMTDCRectifier) {
    TMTDCConverter* inverter = nullptr;
    // The first closed inverter on an energized AC bus, in list order, takes over. Without one the
    // rectifier keeps the control and nothing is swapped.
    for (const auto& c : converters_)
      if (c->GetType() == KyMTDCInverter && c->IsACBusEnergized() && c->IsClosed()) {
        inverter = c.get();
        break;
      }
    if (inverter) {
      AddMessageToLog(UTF8ToWide("  " + objectName() + " " + std::to_string(number_) +
                                 " has a voltage-controlling converter at the rectifier at " +
                                 rectifier->DescribeACBus(true) + "."),
                      false);
      AddMessageToLog(
          u"    In PTI RAW files, voltage-controlling converters can not be rectifiers.  ", false);
      AddMessageToLog(UTF8ToWide("    The inverter at " + inverter->DescribeACBus(true) +
                                 " will written as the voltage-controlling converter instead."),
                      false);
      ptiSwap_ = std::make_unique<TMessWithMTDCForPTI>();
      ptiSwap_->Rectifier = rectifier;
      // Both setpoints are saved before the calls below overwrite them.
      ptiSwap_->RectifierSetpoint = static_cast<float>(rectifier->GetSetpoint(true));
      ptiSwap_->Inverter = inverter;
      ptiSwap_->InverterSetpoint = static_cast<float>(inverter->GetSetpoint(true));
      inverter->SetEnteredSetpoint(inverter->GetScheduledVoltage());
      // The rectifier now needs an order instead of a voltage: 2 kA at 500 kV becomes 1000 in
      // power mode (MW), otherwise 2000 (A).
      rectifier->SetEnteredSetpoint(rectifier->GetDCCurrent() *
                                    (mode_ == KyMTDCModePower ? rectifier->GetScheduledVoltage()
                                                              : 1000.0));
      enteredControlBus_ = inverter->GetACBus();
    }
  }

  // The writer needs DC buses 1 to n.
  std::set<int> numbers;
  for (const auto& bus : buses_) numbers.insert(bus->GetNumber());
  const int n = buses_.Count();
  // The set drops duplicates, so n distinct whole numbers from 1 to n leave no gap. Buses 1, 2, 4
  // fail because the largest is not 3.
  const bool oneToN = static_cast<int>(numbers.size()) == n &&
                      (numbers.empty() || (*numbers.begin() == 1 && *numbers.rbegin() == n));
  if (oneToN) return;
  renumbering_ = std::make_unique<TCrossRefList>();
  int next = 1;
  for (const auto& bus : buses_) {
    // The pair must be added before SetNumber, while the bus still gives its old number.
    renumbering_->Add(bus->GetNumber(), next);
    bus->SetNumber(static_cast<std::int16_t>(next));
    if (TMTDCConverter* c = bus->GetACBus() ? converters_.FindByACBus(bus->GetACBus()) : nullptr)
      c->SetDCBusNumber(next);
    ++next;
  }
  ApplyRenumbering(true);
}

void TMultiTerminalDC::RestoreAfterPTIWrite() {
  if (renumbering_) {
    ApplyRenumbering(false);
    renumbering_.reset();
  }
  if (ptiSwap_) {
    ptiSwap_->Rectifier->SetEnteredSetpoint(ptiSwap_->RectifierSetpoint);
    ptiSwap_->Inverter->SetEnteredSetpoint(ptiSwap_->InverterSetpoint);
    enteredControlBus_ = ptiSwap_->Rectifier->GetACBus();
    ptiSwap_.reset();
  }
}

void TMultiTerminalDC::RenumberDCBuses(const std::vector<std::int32_t>& numbers) {
  renumbering_ = std::make_unique<TCrossRefList>();
  std::size_t k = 0;
  for (const auto& bus : buses_) {
    // With fewer numbers than buses, the remaining buses and the line ends at them keep their
    // numbers.
    if (k >= numbers.size()) break;
    renumbering_->Add(bus->GetNumber(), numbers[k]);
    bus->SetNumber(static_cast<std::int16_t>(numbers[k]));
    ++k;
  }
  ApplyRenumbering(true);
}

void TMultiTerminalDC::RestoreDCBusNumbers() {
  if (!renumbering_) return;
  ApplyRenumbering(false);
  renumbering_.reset();
}

void TMultiTerminalDC::AssignConverterDCBuses() {
  // A converter that no line reaches ends with 0.
  for (const auto& c : converters_) c->SetDCBusNumber(0);
  auto converterAt = [&](const TMTDCBus* bus) {
    return bus->GetACBus() ? converters_.FindByACBus(bus->GetACBus()) : nullptr;
  };
  for (const auto& line : lines_) {
    const TMTDCBus* from = line->GetFromBus();
    const TMTDCBus* to = line->GetToBus();
    if (!from || !to) continue;
    // A converter reaches the far bus of a near-zero link unless the GE data tie it to its
    // own bus.
    auto assign = [&](const TMTDCBus* near, const TMTDCBus* far) {
      TMTDCConverter* c = converterAt(near);
      if (!c) return;
      // With flag 0, 0.005 ohm gives the far bus and 0.05 ohm the near one.
      const bool reachesFar = line->GetGEFlag() == 0 && line->GetR() <= 0.01;
      c->SetDCBusNumber(reachesFar ? far->GetNumber() : near->GetNumber());
    };
    if (from->GetACBus() && !to->GetACBus()) {
      assign(from, to);
    } else if (to->GetACBus() && !from->GetACBus()) {
      assign(to, from);
    } else {
      // Both ends have an AC bus here, or neither has and nothing is set. With several lines at a
      // converter, the last one decides.
      if (TMTDCConverter* c = converterAt(from)) c->SetDCBusNumber(from->GetNumber());
      if (TMTDCConverter* c = converterAt(to)) c->SetDCBusNumber(to->GetNumber());
    }
  }
}

}  // namespace ky
