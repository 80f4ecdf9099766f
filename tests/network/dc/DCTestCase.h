// Small cases for the DC tests: energized islands, a two-terminal DC line with the data of
// a 1000 MW, 500 kV scheme, and multi-terminal DC records built part by part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Island.h"
#include "network/CaseBuilder.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::test {

// A DC line added to the case (its ties registered): rectifier and inverter with the same
// converter data: 2 bridges, Xc 6.2 ohm, Rc 0.1 ohm, 230 kV, ratio 1, taps 0.9 to 1.1 in steps
// of 0.00625 at 1.0; alpha 5 to 90 degrees, gamma 17.5 to 90; R 10 ohm, 500 kV scheduled,
// margin 0.15; SetpointMW ordered at the rectifier.
inline TDCLine* AddTestDCLine(TPowerSystem& ps, TBus* rectifier, TBus* inverter, char id = '1',
                              double setpointMW = 1000) {
  auto* line = new TDCLine(rectifier, id, inverter);
  line->SetMode(KyDCLineModePower);
  line->SetSignedSetpoint(setpointMW);
  line->SetResistance(10);
  line->SetScheduledVoltage(500);
  line->SetMargin(0.15);
  for (int end : {KyDCRectifier, KyDCInverter}) {
    line->SetBridges(end, 2);
    line->SetCommutatingReactance(end, 6.2);
    line->SetCommutatingResistance(end, 0.1);
    line->SetBaseAC(end, 230);
    line->SetRatio(end, 1);
    line->SetTapMax(end, 1.1);
    line->SetTapMin(end, 0.9);
    line->SetTap(end, 1.0);
    line->SetTapStep(end, 0.00625);
    line->SetAngleMax(end, 90);
  }
  line->SetAngleMin(KyDCRectifier, 5);
  line->SetAngleMin(KyDCInverter, 17.5);
  EXPECT_GT(ps.AddDCLine(line, true), 0);
  return line;
}

// A case whose buses lie in one energized island; the log is recorded while it lives.
class DCCaseTest : public ::testing::Test {
 protected:
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previousLog_); }

  // A 230 kV bus in the energized island (area and zone as given).
  TBus* Bus(int number, int area = 1, int zone = 1) {
    TBus* bus = AddTestBus(ps_, number, TTestBus().InArea(area).InZone(zone));
    bus->SetNomVolt(230.0F);
    bus->SetIsland(&island_);
    return bus;
  }

  // A DC line of the case with the data of AddTestDCLine.
  TDCLine* Line(TBus* rectifier, TBus* inverter, char id = '1') {
    return AddTestDCLine(ps_, rectifier, inverter, id);
  }

  // Rectifier at bus 1 ordering 1000 MW (or 1000 A), inverter at bus 2 holding 500 kV (the
  // control bus), one 10 ohm line between DC buses 1 and 2.
  TMultiTerminalDC* TwoTerminalRecord(std::uint8_t mode = KyMTDCModePower);
  // The same with DC bus 2 in area 2 ("Two"), flows updated and the tie lists remade: the
  // inverter and the DC line tie areas 1 and 2.
  TMultiTerminalDC* RecordAcrossAreas();

  TMTDCConverter* rectifier_ = nullptr;
  TMTDCConverter* inverter_ = nullptr;
  // The island outlives the case, whose buses refer to it.
  TIsland island_{&ps_, 0, nullptr, 0, true, 1};
  TOPFSystem ps_{"DC"};
  TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

// Converter data of the multi-terminal tests: 2 bridges, Xc 6.2 ohm, no Rc, 230 kV,
// ratio 1, taps 0.9 to 1.1 at 1.0 in steps of 0.00625, angles 5 to 90 degrees.
inline TMTDCConverterData ConverterData(TBus* acBus, char type, double setpoint) {
  TMTDCConverterData d;
  d.ACBus = acBus;
  d.Bridges = 2;
  d.AngleMax = 90;
  d.AngleMin = 5;
  d.Xc = 6.2;
  d.BaseAC = 230;
  d.Ratio = 1;
  d.Tap = 1;
  d.FixedACTap = 1;
  d.TapMax = 1.1;
  d.TapMin = 0.9;
  d.TapStep = 0.00625;
  d.Setpoint = setpoint;
  d.Type = type;
  return d;
}

// A record of the case, numbered 1, closed, in the mode, with its control bus.
inline TMultiTerminalDC* AddRecord(TPowerSystem& ps, std::uint8_t mode, int controlBus,
                                   int number = 1) {
  return ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, controlBus, mode,
                                                        static_cast<std::int16_t>(number)));
}

inline TMTDCBus* AddDCBus(TMultiTerminalDC& record, int number, TBus* acBus, int area = 1,
                          int zone = 1) {
  return record.AddBus(std::make_unique<TMTDCBus>(&record, static_cast<std::int16_t>(number),
                                                  acBus, area, zone, "DC", 0, 0, 1, 0, 1));
}

inline TMTDCConverter* AddConverter(TMultiTerminalDC& record, const TMTDCConverterData& d) {
  return record.AddConverter(std::make_unique<TMTDCConverter>(&record, d));
}

inline TMTDCLine* AddDCLink(TMultiTerminalDC& record, int from, int to, double ohms,
                            char circuit = '1') {
  return record.AddLine(std::make_unique<TMTDCLine>(&record, static_cast<std::int16_t>(from),
                                                    static_cast<std::int16_t>(to), circuit, ohms,
                                                    0, 1));
}

inline TMultiTerminalDC* DCCaseTest::TwoTerminalRecord(std::uint8_t mode) {
  TBus* b1 = Bus(1);
  TBus* b2 = Bus(2);
  TMultiTerminalDC* record = AddRecord(ps_, mode, 2);
  AddDCBus(*record, 1, b1);
  AddDCBus(*record, 2, b2);
  rectifier_ = AddConverter(*record, ConverterData(b1, KyMTDCRectifier, 1000));
  TMTDCConverterData inverter = ConverterData(b2, KyMTDCInverter, 500);
  inverter.ScheduledVoltage = 500;
  inverter_ = AddConverter(*record, inverter);
  AddDCLink(*record, 1, 2, 10);
  return record;
}

inline TMultiTerminalDC* DCCaseTest::RecordAcrossAreas() {
  TMultiTerminalDC* record = TwoTerminalRecord();
  record->FindDCBus(2)->SetAreaNum(2);
  ps_.AddArea(nullptr, 2, 0.01, 0, nullptr, 0, "Two");
  record->UpdateFlows();
  ps_.InvalidateGroupTieLists();
  return record;
}

}  // namespace ky::test
