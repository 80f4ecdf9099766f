// The DC sections of an EPC file and the DC equipment built from them after the whole file:
// two-terminal lines by their converters' modes, refused pairs with their log lines, free
// circuits, blocked lines, and multi-terminal records with one voltage-controlling converter
// and a DC bus of its own for each converter.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/epc/EPCCaseFixture.h"
#include "network/MixedCase.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"

namespace ky {
namespace epc_dc_building_test {

class EPCDCBuildingTest : public test::EPCCaseFixture {
 protected:
  struct TConverter {
    int ACBus = 101;
    int DCBus = 1;
    int Type = 1;
    int Mode = 1;
    double IOrder = 0;
    double VOrder = 0;
    double POrder = 0;
    int Status = 1;
    double Alpha = 0;
  };

  static std::string DCBus(int number) {
    return std::to_string(number) + " \"DC" + std::to_string(number) + "\" 500 : 1 1 1 500 500\n";
  }
  static std::string DCLine(int from, int to) {
    return std::to_string(from) + " \"DC" + std::to_string(from) + "\" 500 " + std::to_string(to) + " \"DC" +
           std::to_string(to) + "\" 500 \"1\" \"\" : 1 1 1 10.0 0 0\n";
  }
  // A converter record with every position up to the tap step.
  static std::string Converter(const TConverter& v) {
    std::vector<std::string> t(52, "0");
    t[0] = std::to_string(v.ACBus);
    t[1] = "\"AC\"";
    t[2] = "500";
    t[3] = std::to_string(v.DCBus);
    t[4] = "\"DC\"";
    t[5] = "500";
    t[6] = "\"1\"";
    t[7] = "\"\"";
    t[8] = ":";
    t[9] = std::to_string(v.Status);
    t[10] = std::to_string(v.Type);
    t[11] = std::to_string(v.Mode);
    t[12] = "2";
    t[26] = std::to_string(v.IOrder);
    t[27] = std::to_string(v.VOrder);
    t[25] = std::to_string(v.POrder);
    t[32] = "230";
    t[33] = "230";
    t[34] = std::to_string(v.Alpha);
    t[35] = "5";
    t[36] = "90";
    t[41] = "6.2";
    t[47] = "1";
    t[49] = "0.9";
    t[50] = "1.1";
    t[51] = "0.00625";
    std::string line;
    for (std::size_t k = 0; k < t.size(); ++k) line += t[k] + (k == 20 || k == 40 ? " /\n" : " ");
    return line + "\n";
  }
  static std::string File(const std::vector<int>& dcBuses, const std::vector<std::array<int, 2>>& lines,
                          const std::vector<TConverter>& converters) {
    std::string text = "bus data [3]\n101 \"A\" 230 : 0\n102 \"B\" 230 : 1\n103 \"C\" 230 : 1\ndc bus data\n";
    for (int b : dcBuses) text += DCBus(b);
    text += "dc line data\n";
    for (const auto& l : lines) text += DCLine(l[0], l[1]);
    text += "dc converter data\n";
    for (const TConverter& v : converters) text += Converter(v);
    return text;
  }
};

// The pairs of modes: 1 with 3 controls the current from the rectifier with the inverter's
// voltage; 2 with 2 is no pair (its log lines, no line); two rectifiers make no line.
TEST_F(EPCDCBuildingTest, TwoTerminalLinesByTheirConvertersModes) {
  struct TCase {
    const char* What;
    TConverter Rectifier;
    TConverter Inverter;
    bool Built;
    std::vector<std::string> Logged;
  };
  const TCase cases[] = {
      {"current", {101, 1, 1, 1, 1000, 0}, {102, 2, 2, 3, 0, 500}, true, {}},
      {"power pair not known", {101, 1, 1, 2, 0, 0, 100}, {102, 2, 2, 2, 0, 0, 100}, false,
       {"For two-terminal DC lines a rectifier in mode 2", "DC line from   101 to   102 deleted"}},
      {"two rectifiers", {101, 1, 1, 1, 1000, 0}, {102, 2, 1, 3, 0, 500}, false,
       {"DC buses     1 and     2 must have one rectifier"}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    log_.Clear();
    TOPFSystem ps("EPC");
    ASSERT_EQ(ReadEPC(File({1, 2}, {{1, 2}}, {t.Rectifier, t.Inverter}), ps), "");
    ASSERT_EQ(ps.DCLineCount(), t.Built ? 1 : 0);
    for (const std::string& text : t.Logged) EXPECT_TRUE(log_.Has(text)) << text;
    if (!t.Built) continue;
    const TDCLine* line = ps.GetDCLine(1);
    EXPECT_EQ(line->GetRectifierBus(), ps.GetBusByNumber(101));
    EXPECT_EQ(line->GetMode(), KyDCLineModeCurrent);
    EXPECT_DOUBLE_EQ(line->GetSetpointMag(), 1000);
    EXPECT_TRUE(line->GetSetpointAtRectifier());
    EXPECT_DOUBLE_EQ(line->GetScheduledVoltage(), 500);
    EXPECT_DOUBLE_EQ(line->GetCompoundingResistance(), 0);
    EXPECT_EQ(line->GetCircuitID(), '1');
    ASSERT_NE(line->GetGEConverter(KyDCRectifier), nullptr);
    ASSERT_NE(line->GetGEDCBus(KyDCInverter), nullptr);
    EXPECT_EQ(line->GetGEDCBus(KyDCInverter)->Number, 2);
    ASSERT_NE(line->GetGEDCLine(), nullptr);
  }
}

// A second line between the same AC buses takes circuit "2"; a converter out of service
// blocks its line, whose alpha stays as read, in radians.
TEST_F(EPCDCBuildingTest, FreeCircuitsAndBlockedLines) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2, 3, 4}, {{1, 2}, {3, 4}},
                         {{101, 1, 1, 1, 1000, 0, 0, 1, 15}, {102, 2, 2, 3, 0, 500},
                          {101, 3, 1, 1, 1000, 0, 0, 0, 15}, {102, 4, 2, 3, 0, 500}}),
                    ps),
            "");
  ASSERT_EQ(ps.DCLineCount(), 2);
  EXPECT_EQ(ps.GetDCLine(1)->GetCircuitID(), '1');
  const TDCLine* blocked = ps.GetDCLine(2);
  EXPECT_EQ(blocked->GetCircuitID(), '2');
  EXPECT_EQ(blocked->GetMode(), KyDCLineModeBlocked);
  EXPECT_NEAR(blocked->GetAlpha(), 15 * std::numbers::pi / 180, 1e-6);
}

// A converter's status outside 0 and 1 is logged and read as in service: -4 flags its GE
// record for deletion, another is logged with the default text trimmed.
TEST_F(EPCDCBuildingTest, ConverterStatusesOutsideZeroAndOne) {
  struct TCase {
    int Status;
    bool Flagged;
    const char* Logged;
  };
  const TCase cases[] = {
      {-4, true, "Converter at bus 101 circuit 1 has a status of -4.  Status will be defaulted to in-service (=1)"},
      {7, false, "Converter at bus 101 circuit 1 has a status outside 0 and 1.\r\nStatus will be defaulted"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Status);
    log_.Clear();
    TOPFSystem ps("EPC");
    ASSERT_EQ(ReadEPC(File({1, 2}, {{1, 2}}, {{101, 1, 1, 1, 1000, 0, 0, t.Status}, {102, 2, 2, 3, 0, 500}}), ps), "");
    ASSERT_EQ(ps.DCLineCount(), 1);
    EXPECT_EQ(ps.GetDCLine(1)->GetMode(), KyDCLineModeCurrent);
    ASSERT_NE(ps.GetDCLine(1)->GetGEConverter(KyDCRectifier), nullptr);
    EXPECT_EQ(ps.GetDCLine(1)->GetGEConverter(KyDCRectifier)->FlaggedForDelete, t.Flagged);
    EXPECT_TRUE(log_.Has(t.Logged)) << t.Logged;
  }
}

// A chain of three DC buses with converters in modes 1, 1, 1: the first takes voltage
// control (with the red warning), the record controls the current from its AC bus.
// Converters sharing a DC bus each get a DC bus of their own joined by a 0.01 ohm line.
TEST_F(EPCDCBuildingTest, MultiTerminalRecords) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2, 3}, {{1, 2}, {2, 3}},
                         {{101, 1, 1, 1, 1000}, {102, 2, 1, 1, 500}, {103, 3, 2, 1, 800}}),
                    ps),
            "");
  ASSERT_EQ(ps.MTDCCount(), 1);
  const TMultiTerminalDC* record = ps.MTDCRecords().GetItem(0);
  EXPECT_TRUE(log_.Has("must have one voltage-controlling converter"));
  EXPECT_EQ(record->GetMode(), KyMTDCModeCurrent);
  EXPECT_EQ(record->GetControlBus(true), ps.GetBusByNumber(101));
  EXPECT_EQ(record->Converters().Count(), 3);
  EXPECT_EQ(record->Buses().Count(), 3);

  TOPFSystem shared("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2}, {{1, 2}}, {{101, 1, 1, 3, 0, 500}, {102, 2, 2, 1, 1000}, {103, 2, 2, 1, 800}}),
                    shared),
            "");
  ASSERT_EQ(shared.MTDCCount(), 1);
  const TMultiTerminalDC* split = shared.MTDCRecords().GetItem(0);
  ASSERT_EQ(split->Buses().Count(), 4);
  ASSERT_EQ(split->Lines().Count(), 3);
  EXPECT_EQ(split->Buses().GetItem(2)->GetName(), "DC3");
  EXPECT_NEAR(split->Lines().GetItem(1)->GetR(), 0.01, 1e-6);
}

// Two-terminal lines under current and power control with the setpoint at either end write
// and read back with the same control, DC data and GE records; a second write is the same.
TEST_F(EPCDCBuildingTest, TwoTerminalLinesWriteAndReadBack) {
  struct TCase {
    const char* What;
    TConverter Rectifier;
    TConverter Inverter;
  };
  const TCase cases[] = {
      {"current at the rectifier", {101, 1, 1, 1, 1000}, {102, 2, 2, 3, 0, 500}},
      {"power at the rectifier", {101, 1, 1, 2, 0, 0, 400}, {102, 2, 2, 3, 0, 500}},
      {"current at the inverter", {101, 1, 1, 0}, {102, 2, 2, 4, 900, 495}},
      {"power at the inverter", {101, 1, 1, 0}, {102, 2, 2, 5, 0, 495, 350}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    TOPFSystem first("EPC");
    ASSERT_EQ(ReadEPC(File({1, 2}, {{1, 2}}, {t.Rectifier, t.Inverter}), first), "");
    ASSERT_EQ(first.DCLineCount(), 1);
    const std::string text = WriteEPC(first);
    TOPFSystem back("EPC");
    ASSERT_EQ(ReadEPC(text, back), "");
    ASSERT_EQ(back.DCLineCount(), 1) << text;
    const TDCLine* a = first.GetDCLine(1);
    const TDCLine* b = back.GetDCLine(1);
    EXPECT_EQ(b->GetMode(), a->GetMode());
    EXPECT_NEAR(b->GetSetpointMag(), a->GetSetpointMag(), 0.05);
    EXPECT_EQ(b->GetSetpointAtRectifier(), a->GetSetpointAtRectifier());
    EXPECT_NEAR(b->GetScheduledVoltage(), a->GetScheduledVoltage(), 0.05);
    EXPECT_NEAR(b->GetCompoundingResistance(), a->GetCompoundingResistance(), 1e-4);
    EXPECT_NEAR(b->GetResistance(), a->GetResistance(), 1e-4);
    EXPECT_EQ(b->GetCircuitID(), a->GetCircuitID());
    EXPECT_EQ(b->GetRectifierBus()->GetBusNum(), 101);
    ASSERT_NE(b->GetGEDCBus(KyDCInverter), nullptr);
    EXPECT_EQ(b->GetGEDCBus(KyDCInverter)->Number, 2);
    EXPECT_EQ(b->GetGEBusName(KyDCRectifier), "DC1");
    ASSERT_NE(b->GetGEConverter(KyDCRectifier), nullptr);
    EXPECT_EQ(b->GetGEConverter(KyDCRectifier)->CircuitID.Text(), "1");
    EXPECT_EQ(WriteEPC(back), text);
  }
}

// A chosen DC record exports the case's three DC sections as the whole-case write has them.
TEST_F(EPCDCBuildingTest, AChosenDCLineExportsTheDCSections) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2}, {{1, 2}}, {{101, 1, 1, 1, 1000}, {102, 2, 2, 3, 0, 500}}), ps), "");
  ASSERT_EQ(ps.DCLineCount(), 1);
  const std::string whole = WriteEPC(ps);
  const std::size_t first = whole.find("dc bus data");
  const std::size_t after = whole.find("z table data");
  ASSERT_LT(first, after);
  std::ostringstream out;
  WriteEPCSelectedRecords(out, ps, TDCLine::StaticClass(), {ps.GetDCLine(1)}, KyEPCVersion17, false);
  EXPECT_EQ(out.str(), whole.substr(first, after - first));
}

// A multi-terminal record writes its DC buses, lines and converters (the control converter
// in mode 3, the others in the record's order mode) and reads back the same; with two
// converters in power the modes are 5 and 0; a converter without GE record has fg -1.
TEST_F(EPCDCBuildingTest, MultiTerminalRecordsWriteAndReadBack) {
  TOPFSystem first("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2, 3}, {{1, 2}, {2, 3}},
                         {{101, 1, 1, 3, 0, 500}, {102, 2, 1, 2, 0, 0, 300}, {103, 3, 2, 2, 0, 0, 250}}),
                    first),
            "");
  ASSERT_EQ(first.MTDCCount(), 1);
  const std::string text = WriteEPC(first);
  EXPECT_NE(text.find("dc bus data  [ 3]"), std::string::npos) << text;
  EXPECT_NE(text.find("dc line data  [ 2]"), std::string::npos);
  EXPECT_NE(text.find("dc converter data  [ 3]"), std::string::npos);
  TOPFSystem back("EPC");
  ASSERT_EQ(ReadEPC(text, back), "");
  ASSERT_EQ(back.MTDCCount(), 1) << text;
  const TMultiTerminalDC* a = first.MTDCRecords().GetItem(0);
  const TMultiTerminalDC* b = back.MTDCRecords().GetItem(0);
  EXPECT_EQ(b->GetMode(), a->GetMode());
  EXPECT_EQ(b->GetMode(), KyMTDCModePower);
  EXPECT_EQ(b->GetControlBus(true), back.GetBusByNumber(101));
  ASSERT_EQ(b->Converters().Count(), 3);
  ASSERT_EQ(b->Buses().Count(), 3);
  ASSERT_EQ(b->Lines().Count(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b->Converters().GetItem(i)->GetSetpoint(true), a->Converters().GetItem(i)->GetSetpoint(true), 0.05);
    ASSERT_NE(b->Converters().GetItem(i)->GetGERecord(), nullptr);
  }
  EXPECT_NEAR(b->Lines().GetItem(1)->GetR(), a->Lines().GetItem(1)->GetR(), 1e-4);
  ASSERT_NE(b->Buses().GetItem(0)->GetGERecord(), nullptr);
  EXPECT_EQ(b->Buses().GetItem(0)->GetGERecord()->Number, 1);
  EXPECT_EQ(WriteEPC(back), text);

  // Two converters in power on a record of three DC buses.
  TOPFSystem two("EPC");
  ASSERT_EQ(ReadEPC(File({1, 2, 3}, {{1, 2}, {2, 3}}, {{101, 1, 1, 3, 0, 500}, {102, 2, 2, 2, 0, 0, 300}}), two), "");
  ASSERT_EQ(two.MTDCCount(), 1);
  two.MTDCRecords().GetItem(0)->Converters().GetItem(1)->SetGERecord(nullptr);
  const std::string twoText = WriteEPC(two);
  EXPECT_NE(twoText.find("\"  :   1  1  5  2  0"), std::string::npos) << twoText;
  EXPECT_NE(twoText.find("\"  :   1  2  0  2 -1      -1 \""), std::string::npos) << twoText;
}

// Two-terminal sides take the smallest numbers the multi-terminal DC buses leave; when two
// multi-terminal DC buses share a number, those are numbered after all others for the write
// and get their own numbers back afterwards.
TEST_F(EPCDCBuildingTest, DCBusNumbersOfTheWrite) {
  TOPFSystem ps("EPC");
  test::BuildMixedNetwork(ps);
  test::AddMixedRecords(ps);
  ASSERT_EQ(ps.DCLineCount(), 2);
  WriteEPC(ps);
  EXPECT_EQ(ps.GetDCLine(1)->GetGEBusNumber(KyDCRectifier), 4);
  EXPECT_EQ(ps.GetDCLine(2)->GetGEBusNumber(KyDCInverter), 7);

  TMultiTerminalDC* second = ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, 0, 2));
  for (std::int16_t number : {1, 2})
    second->AddBus(std::make_unique<TMTDCBus>(second, number, nullptr, 1, 1, "S" + std::to_string(number), 0, 1, 1,
                                              500.0, 500.0));
  second->AddLine(std::make_unique<TMTDCLine>(second, 1, 2, '1', 1.0, 0.0, 1));
  const std::string text = WriteEPC(ps);
  EXPECT_EQ(ps.GetDCLine(1)->GetGEBusNumber(KyDCRectifier), 1);
  // Records renumbered from 5 in the file: the first 5 to 7, the second 8 and 9.
  EXPECT_NE(text.find("\n       9 \"S2"), std::string::npos) << text;
  EXPECT_NE(text.find("\n      8 \"S1      \" 500.00       9 \"S2"), std::string::npos);
  EXPECT_EQ(ps.MTDCRecords().GetItem(0)->Buses().GetItem(0)->GetNumber(), 1);
  EXPECT_EQ(second->Buses().GetItem(1)->GetNumber(), 2);
  EXPECT_EQ(second->Lines().GetItem(0)->GetToBusNumber(), 2);

  // A side that keeps the number of its GE record (6) leaves a gap: the renumbered buses take
  // the free numbers 4, 5, 7, 8, 9, none of them 6 again.
  auto ge = std::make_unique<TGEDCBus>();
  ge->Number = 6;
  ps.GetDCLine(1)->SetGEDCBus(KyDCRectifier, std::move(ge));
  const std::string gapText = WriteEPC(ps);
  EXPECT_EQ(ps.GetDCLine(1)->GetGEBusNumber(KyDCInverter), 1);
  EXPECT_EQ(ps.GetDCLine(2)->GetGEBusNumber(KyDCInverter), 3);
  EXPECT_NE(gapText.find("\n      8 \"S1      \" 500.00       9 \"S2"), std::string::npos) << gapText;
  EXPECT_NE(gapText.find("\n       4 \"DC1         \""), std::string::npos) << gapText;
  EXPECT_NE(gapText.find("\n       7 \"DC3         \""), std::string::npos) << gapText;
  EXPECT_EQ(second->Buses().GetItem(0)->GetNumber(), 1);
}

// Without DC the bus and converter sections are written empty and the line section not at
// all.
TEST_F(EPCDCBuildingTest, ACaseWithoutDC) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [1]\n1 \"A\" 230 : 0\n", ps), "");
  const std::string text = WriteEPC(ps);
  EXPECT_NE(text.find("\ndc bus data  [ 0]"), std::string::npos);
  EXPECT_NE(text.find("\ndc converter data  [ 0]"), std::string::npos);
  EXPECT_EQ(text.find("dc line data"), std::string::npos);
}

}  // namespace epc_dc_building_test
}  // namespace ky
