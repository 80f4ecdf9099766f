// A case that holds one of each record of injection groups, DC transmission and FACTS
// devices, for the tests that write it to files and read it back: six buses with their
// devices; groups "Inner" and "Outer" (Outer holds a generator, a load, a switched shunt,
// Inner and an unlinked generator); DC lines in power and current mode; a multi-terminal DC
// record of three DC buses, converters and lines; a FACTS device.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyLabels.h"

namespace ky::test {

// Buses 1 to 6 ("One" to "Six", 1 to 3 in area 1, 4 to 6 in area 2, 230 kV), generators at
// buses 1, 3 and 5, loads at buses 2 and 4, a switched shunt at bus 2.
inline void BuildMixedNetwork(TPowerSystem& ps) {
  static const char* const kNames[] = {"One", "Two", "Three", "Four", "Five", "Six"};
  for (int n = 1; n <= 6; ++n) {
    TBus* bus = AddTestBus(ps, n, TTestBus().Named(kNames[n - 1]).InArea(n <= 3 ? 1 : 2));
    bus->SetNomVolt(230.0F);
  }
  for (int n : {1, 3, 5}) AddTestGen(ps, ps.GetBusByNumber(n), "1", 0.5F);
  for (int n : {2, 4}) {
    TBus* bus = ps.GetBusByNumber(n);
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), 0, 0.75F, 0.25F, 0, 0, 0, 0, 1.0F, 1.0F),
                 false);
  }
  TBus* two = ps.GetBusByNumber(2);
  std::array<float, 10> blocks{};
  std::array<std::int16_t, 10> steps{};
  blocks[0] = 0.5F;
  steps[0] = 2;
  TSwitchedShuntList(*two).AddShunt(new TSwitchedSHunt(two, two, 1, 0, 1, 0.0F, 0.0F, 0.25F, blocks,
                                                       steps, false, "1", 0, 0.0F, 0.0F, 0.0F));
}

// The records of the case on the network of BuildMixedNetwork.
inline void AddMixedRecords(TPowerSystem& ps) {
  TBus* b[7] = {nullptr};
  for (int n = 1; n <= 6; ++n) b[n] = ps.GetBusByNumber(n);

  // Injection groups.
  auto* inner = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("Inner", &ps)));
  auto* outer = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("Outer", &ps)));
  inner->AddOrUpdatePoint(ps.GetGenByBusAndID(3, "1"), KyPointGen, false, KyPFSpecified, 2);
  outer->AddOrUpdatePoint(ps.GetGenByBusAndID(1, "1"), KyPointGen, true, KyPFSpecified, 1.5);
  outer->AddOrUpdatePoint(ps.GetLoadByBusAndID(2, "1"), KyPointLoad, false, KyPFLoadMW, 0);
  outer->AddOrUpdatePoint(ps.GetSwitchedShuntByBusAndID(2, "1"), KyPointShunt, true, KyPFSpecified, 0.5);
  outer->AddOrUpdatePoint(inner, KyPointGroup, true, KyPFSpecified, 1);
  TPartPoint* unlinked = outer->AddOrUpdatePoint(nullptr, KyPointUnlinkedGen, true, KyPFSpecified, 1);
  unlinked->SetText(0, "\"GEN\" 9 \"7\" 1 \"SPECIFIED\" \"NO\"");
  unlinked->SetText(1, "    9");
  unlinked->SetText(2, "9");
  unlinked->SetText(3, "9");
  unlinked->SetText(4, "7");
  outer->SetPVVarReserve(1);
  outer->SetPVMonitor(KyPVMonGenMW, true);
  ps.CheckInjectionGroups();

  // DC lines: a power order at the rectifier, a current order.
  for (int k = 0; k < 2; ++k) {
    auto* line = new TDCLine(b[k == 0 ? 1 : 3], k == 0 ? '1' : '2', b[k == 0 ? 2 : 4]);
    line->SetName(k == 0 ? "North link" : "South link");
    line->SetMode(k == 0 ? KyDCLineModePower : KyDCLineModeCurrent);
    line->SetSignedSetpoint(k == 0 ? 100 : 1500);
    line->SetSetpointAtRectifier(k == 0);
    line->SetResistance(k == 0 ? 10 : 7.5);
    line->SetScheduledVoltage(500);
    line->SetMargin(0.15);
    line->SetCompoundingResistance(k == 0 ? 0 : 2.5);
    for (int end : {KyDCRectifier, KyDCInverter}) {
      line->SetBridges(end, 2);
      line->SetCommutatingReactance(end, 6.25);
      line->SetBaseAC(end, 230);
      line->SetRatio(end, 0.5);
      line->SetTapMax(end, 1.125);
      line->SetTapMin(end, 0.875);
      line->SetTap(end, 1.0);
      line->SetTapStep(end, 0.00625);
      line->SetAngleMax(end, 90);
    }
    line->SetAngleMin(KyDCRectifier, 5);
    line->SetAngleMin(KyDCInverter, 17.5);
    line->SetMaxSetpoint(k == 0 ? 150 : 0);
    line->SetLPControl(k == 0);
    ps.AddDCLine(line, true);
  }

  // A multi-terminal DC record: DC buses 1 to 3 at AC buses 4 to 6, converters there (two
  // rectifiers, an inverter holding the voltage at bus 6), DC lines 1-2, 2-3, 1-3.
  auto* record = ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 400, 0, 6, KyMTDCModePower, 5));
  record->SetName("Ring");
  for (int k = 1; k <= 3; ++k) {
    auto* bus = record->AddBus(std::make_unique<TMTDCBus>(record, static_cast<std::int16_t>(k), b[3 + k],
                                                          k == 3 ? 2 : 1, 1, "DC" + std::to_string(k), 0,
                                                          0.25 * k, 1, 500.0 - k, 1.0));
    (void)bus;
    TMTDCConverterData d;
    d.ACBus = b[3 + k];
    d.Bridges = 2;
    d.AngleMax = 90;
    d.AngleMin = 5;
    d.Rc = 0.125;
    d.Xc = 6.25;
    d.BaseAC = 230;
    d.Ratio = 0.5;
    d.Tap = 1;
    d.FixedACTap = 1;
    d.TapMax = 1.125;
    d.TapMin = 0.875;
    d.TapStep = 0.00625;
    d.Setpoint = k == 3 ? 500 : 100.0 * k;
    d.ScheduledVoltage = 500;
    d.ParticipationFactor = k;
    d.Margin = k == 3 ? 0 : 0.125;
    d.MaxCurrent = 3000;
    d.Type = k == 3 ? KyMTDCInverter : KyMTDCRectifier;
    TMTDCConverter* converter = record->AddConverter(std::make_unique<TMTDCConverter>(record, d));
    converter->SetAngle((10.0 + k) * 3.14159265358979323846 / 180.0);
    converter->SetDCCurrent(0.25 * k);
    converter->SetPQ(0.5 * k, 0.125 * k);
  }
  for (const std::array<int, 2>& ends : {std::array<int, 2>{1, 2}, {2, 3}, {1, 3}})
    record->AddLine(std::make_unique<TMTDCLine>(record, static_cast<std::int16_t>(ends[0]),
                                                static_cast<std::int16_t>(ends[1]), '1',
                                                2.5 * ends[1], 0.5, 1));

  // A FACTS device from bus 1 to bus 2.
  TFactsDeviceData facts;
  facts.Number = 7;
  facts.SendingBus = 1;
  facts.TerminalBus = 2;
  facts.Mode = 1;
  facts.TerminalMW = 40;
  facts.TerminalMvar = 5;
  facts.VoltageSetpoint = 1.0F;
  facts.ShuntCurrentMax = 1.5F;
  facts.TransferMWMax = 120;
  facts.TerminalVoltageMin = 0.9F;
  facts.TerminalVoltageMax = 1.1F;
  facts.SeriesVoltageMax = 0.25F;
  facts.SeriesCurrentMax = 2;
  facts.SeriesReactance = 0.0625F;
  facts.Owner = 1;
  facts.Constant1 = 0.5F;
  facts.Constant2 = 0.25F;
  ps.AddFactsDevice(std::make_unique<TFactsDevice>(&ps, facts));

  // Labels of a generator and of a bus, for the label key style.
  if (TKyLabelObjectManager* labels = ps.LabelManager()) {
    labels->AddLabel("GenOne", ps.GetGenByBusAndID(1, "1"), true);
    labels->AddLabel("BusTwo", b[2], true);
  }
}

// Every file-format field of every object of the type the case lists, as text, in list
// order; the fields in Skip are left out.
inline std::vector<std::string> FileFieldTexts(TPowerSystem& ps, const TKyObjectClass& cls,
                                               const std::vector<std::uint16_t>& skip = {}) {
  std::vector<std::string> texts;
  TSGFieldList fields;
  cls.addFileFormatFields(fields);
  const auto objects = ps.GetObjectList(cls);
  if (!objects) return texts;
  for (const TKyObject* o : *objects)
    for (const TSGFieldTypeBusLoc& f : fields)
      if (std::find(skip.begin(), skip.end(), f.FieldType) == skip.end())
        texts.push_back(KyObjectFieldVariableName(f.FieldType, f.Location) + "=" +
                        o->SGGetField(f.FieldType, f.Location, 20, 9));
  return texts;
}

// A group's points as sorted descriptions: type, the device's key, factor, kind, fixed.
inline std::vector<std::string> PointTexts(const TInjectionGroup& group) {
  std::vector<std::string> texts;
  for (const auto& point : group.Points()) {
    const std::string key = point->GetDevice() ? point->GetDevice()->GetDescription(1, true)
                                               : point->GetText(4);
    texts.push_back(PartPointTypeText(point->GetType()) + "|" + key + "|" +
                    point->SGGetField(KyFieldPPntParFac, 0, 12, 4) + "|" +
                    PartPointKindText(point->GetKind()) + "|" + (point->GetFixed() ? "fixed" : ""));
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace ky::test
