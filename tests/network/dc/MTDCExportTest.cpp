// What foreign-format writers and readers need of multi-terminal DC records: the PTI
// voltage-control swap and DC bus numbers 1 to n (undone afterwards), renumbering from a
// start, the DC buses of converters after a GE read and the saved modes.
#include <gtest/gtest.h>

#include "network/dc/DCTestCase.h"

namespace ky {
namespace mtdc_export_test {

using test::AddConverter;
using test::AddDCBus;
using test::AddDCLink;
using test::AddRecord;
using test::ConverterData;

class MTDCExportTest : public test::DCCaseTest {
 protected:
  // DC buses numbered as given (in list order) at AC buses 1, 2, 3; converters at the first
  // two, the second holding the voltage; lines first-second and second-third.
  TMultiTerminalDC* Record(std::initializer_list<int> numbers, char controlType) {
    std::vector<int> n(numbers);
    for (int acNumber = 1; acNumber <= static_cast<int>(n.size()); ++acNumber)
      if (!ps_.GetBusByNumber(acNumber)) Bus(acNumber);
    TMultiTerminalDC* record = AddRecord(ps_, KyMTDCModePower, 2);
    for (std::size_t k = 0; k < n.size(); ++k)
      AddDCBus(*record, n[k], ps_.GetBusByNumber(static_cast<int>(k) + 1));
    rectifier_ = AddConverter(*record, ConverterData(ps_.GetBusByNumber(1), KyMTDCRectifier, 800));
    TMTDCConverterData control = ConverterData(ps_.GetBusByNumber(2), controlType, 500);
    control.ScheduledVoltage = 500;
    inverter_ = AddConverter(*record, control);
    AddDCLink(*record, n[0], n[1], 10);
    AddDCLink(*record, n[1], n[2], 10);
    return record;
  }

  static std::vector<int> Numbers(const TMultiTerminalDC& record) {
    std::vector<int> numbers;
    for (const auto& bus : record.Buses()) numbers.push_back(bus->GetNumber());
    for (const auto& line : record.Lines()) {
      numbers.push_back(line->GetFromBusNumber());
      numbers.push_back(line->GetToBusNumber());
    }
    return numbers;
  }
};

TEST_F(MTDCExportTest, PTIWriteNumbersTheBusesOneToNAndGivesThemBack) {
  struct Row {
    std::initializer_list<int> numbers;
    std::vector<int> written;  // buses, then line ends
    bool renumbered;
  };
  const Row rows[] = {{{7, 3, 12}, {1, 2, 3, 1, 2, 2, 3}, true},
                      {{2, 3, 1}, {2, 3, 1, 2, 3, 3, 1}, false}};
  int number = 1;
  for (const Row& row : rows) {
    while (ps_.MTDCCount() > 0) ps_.DeleteMTDC(ps_.MTDCRecords().GetItem(0));
    TMultiTerminalDC* record = Record(row.numbers, KyMTDCInverter);
    record->SetNumber(static_cast<std::int16_t>(number++));
    const std::vector<int> before = Numbers(*record);
    record->PrepareForPTIWrite();
    EXPECT_EQ(Numbers(*record), row.written);
    EXPECT_EQ(record->GetRenumbering() != nullptr, row.renumbered);
    EXPECT_EQ(record->GetPTISwap(), nullptr);  // an inverter holds the voltage already
    EXPECT_EQ(rectifier_->GetDCBusNumber(), row.renumbered ? 1 : 0);
    record->RestoreAfterPTIWrite();
    EXPECT_EQ(Numbers(*record), before);
    EXPECT_EQ(record->GetRenumbering(), nullptr);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(MTDCExportTest, RectifierHoldingTheVoltageIsSwappedAndRestored) {
  TMultiTerminalDC* record = Record({1, 2, 3}, KyMTDCRectifier);
  // The rectifier at bus 2 holds the voltage; the inverter is the converter at bus 1.
  TMTDCConverter* controlRectifier = inverter_;
  TMTDCConverter* inverter = rectifier_;
  inverter->SetType(KyMTDCInverter);
  inverter->SetScheduledVoltage(480);
  controlRectifier->SetDCCurrent(1.6);
  record->PrepareForPTIWrite();
  ASSERT_NE(record->GetPTISwap(), nullptr);
  EXPECT_EQ(record->GetControlBus(true), inverter->GetACBus());
  EXPECT_EQ(record->GetControlBus(false), controlRectifier->GetACBus());
  EXPECT_DOUBLE_EQ(inverter->GetSetpoint(true), 480);
  EXPECT_NEAR(controlRectifier->GetSetpoint(true), 1.6 * 500, 1e-3);
  EXPECT_EQ(log_.lines.size(), 3U);
  EXPECT_TRUE(log_.Has("MTDCRecord 1 has a voltage-controlling converter at the rectifier at Bus"));
  record->RestoreAfterPTIWrite();
  EXPECT_EQ(record->GetPTISwap(), nullptr);
  EXPECT_EQ(record->GetControlBus(true), controlRectifier->GetACBus());
  EXPECT_DOUBLE_EQ(inverter->GetSetpoint(true), 800);
  EXPECT_DOUBLE_EQ(controlRectifier->GetSetpoint(true), 500);

  // Without a usable inverter the rectifier stays in control.
  inverter->GetACBus()->SetVoltPolar(0, 0);
  record->PrepareForPTIWrite();
  EXPECT_EQ(record->GetPTISwap(), nullptr);
  EXPECT_EQ(record->GetControlBus(true), controlRectifier->GetACBus());
  record->RestoreAfterPTIWrite();
}

TEST_F(MTDCExportTest, RenumberingAndBack) {
  TMultiTerminalDC* record = Record({7, 3, 12}, KyMTDCInverter);
  record->RenumberDCBuses({5, 6, 8});
  EXPECT_EQ(Numbers(*record), (std::vector<int>{5, 6, 8, 5, 6, 6, 8}));
  record->RestoreDCBusNumbers();
  EXPECT_EQ(Numbers(*record), (std::vector<int>{7, 3, 12, 7, 3, 3, 12}));
  record->RestoreDCBusNumbers();  // without a list nothing changes
  EXPECT_EQ(Numbers(*record), (std::vector<int>{7, 3, 12, 7, 3, 3, 12}));

  record->SetModeValue(KyMTDCModeCurrent);
  ps_.MTDCRecords().SaveModes();
  EXPECT_EQ(record->GetSavedMode(), KyMTDCModeCurrent);
}

TEST_F(MTDCExportTest, ConvertersTakeTheirDCBusesAfterAGERead) {
  // A converter at DC bus 1 (with AC bus) linked to DC bus 5 (without).
  TBus* ac = Bus(1);
  TMultiTerminalDC* record = AddRecord(ps_, KyMTDCModePower, 1);
  AddDCBus(*record, 1, ac);
  AddDCBus(*record, 5, nullptr);
  TMTDCConverter* converter =
      AddConverter(*record, ConverterData(ps_.GetBusByNumber(1), KyMTDCRectifier, 100));
  TMTDCLine* link = AddDCLink(*record, 1, 5, 0.005);
  struct Row {
    double ohms;
    std::uint8_t geFlag;
    int expected;
  };
  for (const Row row : {Row{0.005, 0, 5}, Row{0.005, 1, 1}, Row{0.02, 0, 1}}) {
    link->SetR(row.ohms);
    link->SetGEFlag(row.geFlag);
    record->AssignConverterDCBuses();
    EXPECT_EQ(converter->GetDCBusNumber(), row.expected) << row.ohms << int(row.geFlag);
  }
}

}  // namespace mtdc_export_test
}  // namespace ky
