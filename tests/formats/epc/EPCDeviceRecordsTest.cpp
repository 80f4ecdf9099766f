// The GE records of the device sections beyond the EPC file: a case read from EPC saves and
// reopens byte for byte at the native versions where the records change, writes the same
// EPC file again, and carries its GE fields and motors through auxiliary files; damaged
// copies read or fail with the file and line; a full generator table fails the read.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "formats/DamagedText.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/epc/EPCDeviceSample.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/branches/LineShunts.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEMotor.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace epc_device_records_test {

class EPCDeviceRecordsTest : public test::EPCCaseFixture {
 protected:
  // The file's bytes with the save time of the header cleared.
  static std::vector<std::uint8_t> Save(TPowerSystem& ps, int version, std::string* error = nullptr) {
    TKyMemoryStream stream;
    std::string reason;
    const bool ok = WriteBinaryCase(stream, ps, version, TNativeCaseForm::Standard, reason);
    if (error) {
      *error = reason;
      return {};
    }
    EXPECT_TRUE(ok) << version << ": " << reason;
    std::vector<std::uint8_t> bytes = stream.Bytes();
    const std::size_t time = 4 + 4 + 2 + ps.GetCreatorVersion().size() + 2 + ps.GetBuildDateText().size();
    for (std::size_t k = time; k < time + 8 && k < bytes.size(); ++k) bytes[k] = 0;
    return bytes;
  }
  static void Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps) {
    TKyMemoryStream stream(bytes);
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    EXPECT_TRUE(ReadBinaryCase(stream, ps, options, result)) << result.ErrorText;
  }
};

TEST_F(EPCDeviceRecordsTest, TheSampleReadsEverySection) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, ps), "");
  const TGen* gen = ps.GetGenByBusAndID(1, "G");
  ASSERT_NE(gen, nullptr);
  ASSERT_NE(gen->GetGEGen(), nullptr);
  EXPECT_EQ(gen->GetGEGen()->TerminalBusName, "TERM");
  ASSERT_TRUE(gen->GetGEGen()->ExtraOwners.has_value());
  EXPECT_EQ((*gen->GetGEGen()->ExtraOwners)[0].OwnerNumber, 6);
  ASSERT_NE(ps.GetBusByNumber(2)->FindLoadWithID("L"), nullptr);
  EXPECT_EQ(ps.GetBusByNumber(2)->FindLoadWithID("L")->GetGELoad()->LongID.Text(), "LOAD2");
  ASSERT_NE(ps.GetBusByNumber(3)->FindSwitchedShunt("b "), nullptr);
  EXPECT_EQ(ps.GetBusByNumber(3)->FindSwitchedShunt("b ")->GetGEShunt()->LongID.Text(), "BSHUNT");
  ASSERT_NE(ps.GetBusByNumber(2)->FindSwitchedShunt("S"), nullptr);
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(2)->FindSwitchedShunt("S")->GetGESwitchedShunt()->TotalSusceptanceMax, 0.5F);
  const TTRLine* line = ps.FindBranch(1, 2, "1");
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->LineShunts().size(), 1U);
  EXPECT_EQ(line->LineShunts()[0]->GetGEShunt()->RegBusName, "TWO");
  ASSERT_TRUE(line->GetGEBranch()->HasLineData);
  EXPECT_EQ(line->GetGEBranch()->Conductor[3], "OHGW");
  EXPECT_FLOAT_EQ(line->GetGEBranch()->Ampacity[3], 500.0F);
  // A line shunt's GE fields: the branch does not take them, its GE record does.
  TLineShunts& shunt = *ps.FindBranch(1, 2, "1")->LineShunts()[0];
  EXPECT_TRUE(shunt.PutData(2017, "9"));
  EXPECT_EQ(shunt.GetGEShunt()->RegBus, 9);
  EXPECT_EQ(shunt.SGGetField(2017, 0, 0, 0), "9");
  EXPECT_EQ(shunt.EnterAuthorityLevel(2017, 0), 1000);
  const TGEXF* xf = ps.FindBranch(1, 3, "T")->XFData()->GetGEXF();
  ASSERT_NE(xf, nullptr);
  EXPECT_TRUE(xf->TypePlusTen);
  EXPECT_FALSE(xf->StepNotNegative);
  ASSERT_TRUE(xf->WindingImpedances.has_value());
  EXPECT_EQ(xf->TapUnits, 2);
  EXPECT_EQ(ps.ThreeWindingXFCount(), 1);
  ASSERT_EQ(ps.GetBusByNumber(1)->GEMotors().size(), 2U);
  const TGEMotor& m1 = *ps.GetBusByNumber(1)->GEMotors()[0];
  EXPECT_EQ(m1.MotorType.Text(), "IND");
  EXPECT_EQ(m1.Flag, 2);
  EXPECT_FLOAT_EQ(m1.Values[TGEMotor::kBase], 20.0F);
  EXPECT_FLOAT_EQ(m1.Values[TGEMotor::kLoadA0 + 4], 0.0F);
  EXPECT_EQ(m1.General.ProjectID, 9);
  EXPECT_TRUE(ps.GetBusByNumber(1)->GEMotors()[1]->General.FlaggedForDelete);
  EXPECT_EQ(ps.GetBusByNumber(1)->GEMotors()[1]->Status, 252);
  EXPECT_EQ(m1.whoAmI(1, 0), ps.GetBusByNumber(1)->whoAmI(1, 0) + " #m1");

  // The EPC file written reads back to the same device sections; version 15 cuts names to 8.
  const std::string text = WriteEPC(ps);
  auto devices = [](const std::string& file) {
    return file.substr(file.find("transformer data"), file.find("area data") - file.find("transformer data")) +
           file.substr(file.find("motor data"), file.find("qtable data") - file.find("motor data"));
  };
  EXPECT_NE(text.find("motor data  [    2]"), std::string::npos);
  EXPECT_NE(text.find("line   data  [    1]"), std::string::npos);
  TOPFSystem again("Again");
  ASSERT_EQ(ReadEPC(text, again), "");
  EXPECT_EQ(devices(WriteEPC(again)), devices(text));
  EXPECT_NE(WriteEPC(ps, KyEPCVersion15).find("\"ONE     \" 138.00 \"m1\""), std::string::npos);
}

// The case's three-winding transformers come out of the read in the order of their primary,
// secondary and tertiary bus numbers and then their circuit, whatever the file's order: a
// copy of the sample's transformer with circuit "2" (and a star bus of its own) written after
// it comes first.
TEST_F(EPCDeviceRecordsTest, ThreeWindingTransformersAreSortedByTheirBusesAndCircuit) {
  std::string file = test::kEPCDeviceSample;
  const std::size_t at = file.find("\"3\" \"THREEW\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t begin = file.rfind('\n', at) + 1;
  const std::size_t end = file.find('\n', at) + 1;
  std::string copy = file.substr(begin, end - begin);
  copy.replace(copy.find("\"3\" \"THREEW\""), 12, "\"2\" \"THREEV\"");
  copy.replace(copy.find("9001 \"STAR\""), 11, "9002 \"STAR2\"");
  file.insert(end, copy);
  file.replace(file.find("transformer data [2]"), 20, "transformer data [3]");
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(file, ps), "");
  ASSERT_EQ(ps.ThreeWindingXFCount(), 2);
  EXPECT_EQ(TrimCopy(ps.ThreeWindingXFs()[0]->GetCircuit()), "2");
  EXPECT_EQ(TrimCopy(ps.ThreeWindingXFs()[1]->GetCircuit()), "3");
}

TEST_F(EPCDeviceRecordsTest, RecordsSurviveANativeSaveAtTheirVersionGates) {
  TOPFSystem source("EPC");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, source), "");
  for (int version : {122, 123, 124, 125, 137, 138, 155, 156, 174, 175, KyCaseFileVersion}) {
    SCOPED_TRACE(version);
    TOPFSystem first("First");
    Open(Save(source, version), first);
    const std::vector<std::uint8_t> bytes = Save(first, version);
    TOPFSystem copy("Copy");
    Open(bytes, copy);
    EXPECT_EQ(Save(copy, version), bytes);
    const TGen* gen = copy.GetGenByBusAndID(1, "G");
    const TBusLoad* load = copy.GetBusByNumber(2)->FindLoadWithID("L");
    const TSwitchedSHunt* svd = copy.GetBusByNumber(2)->FindSwitchedShunt("S");
    const TTRLine* line = copy.FindBranch(1, 2, "1");
    const TXFormer* xf = copy.FindBranch(1, 3, "T")->XFData();
    ASSERT_TRUE(gen && load && svd && line && xf);
    if (version < 123) {
      EXPECT_EQ(gen->GetGEGen(), nullptr);
      EXPECT_EQ(load->GetGELoad(), nullptr);
      EXPECT_TRUE(copy.GetBusByNumber(1)->GEMotors().empty());
      continue;
    }
    ASSERT_NE(gen->GetGEGen(), nullptr);
    EXPECT_EQ(gen->GetGEGen()->HighBusName, "HIGH");
    EXPECT_EQ(gen->GetGEGen()->AirTemperature, version >= 175 ? 25 : 0);
    EXPECT_FLOAT_EQ(gen->GetGEGen()->RealPowerMax2, version >= 156 ? 90.0F : 0.0F);
    EXPECT_EQ(gen->GetGEGen()->AGCFlag, 1);
    ASSERT_NE(load->GetGELoad(), nullptr);
    EXPECT_EQ(load->GetGELoad()->NormalStatus, 1);
    ASSERT_NE(svd->GetGESwitchedShunt(), nullptr);
    EXPECT_FLOAT_EQ(svd->GetGESwitchedShunt()->TotalSusceptanceMin, -0.2F);
    ASSERT_NE(copy.GetBusByNumber(3)->FindSwitchedShunt("b ")->GetGEShunt(), nullptr);
    ASSERT_EQ(line->LineShunts().size(), 1U);
    // A line shunt's record has its place from version 138 on.
    if (version >= 138) {
      ASSERT_NE(line->LineShunts()[0]->GetGEShunt(), nullptr);
      EXPECT_EQ(line->LineShunts()[0]->GetGEShunt()->RegBus, 2);
    } else {
      EXPECT_EQ(line->LineShunts()[0]->GetGEShunt(), nullptr);
    }
    ASSERT_NE(xf->GetGEXF(), nullptr);
    EXPECT_EQ(xf->GetGEXF()->TypePlusTen, version >= 125);
    EXPECT_EQ(xf->GetGEXF()->WindingImpedances.has_value(), version >= 125);
    EXPECT_EQ(xf->GetGEXF()->TapUnits, version >= 156 ? 2 : 0);
    EXPECT_FLOAT_EQ(xf->GetGEXF()->CompensatingX, version >= 156 ? 0.2F : 0.0F);
    ASSERT_EQ(copy.GetBusByNumber(1)->GEMotors().size(), 2U);
    EXPECT_EQ(copy.GetBusByNumber(1)->GEMotors()[0]->MotorType.Text(), "IND");
    EXPECT_EQ(copy.GetBusByNumber(1)->GEMotors()[0]->Bus, copy.GetBusByNumber(1));
    EXPECT_TRUE(line->GetGEBranch()->HasLineData);
  }
}

// More motors than the count byte holds: the save is refused and nothing is written.
TEST_F(EPCDeviceRecordsTest, MoreThan255MotorsAtABusRefuseTheSave) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, ps), "");
  TBus* bus = ps.GetBusByNumber(1);
  while (bus->GEMotors().size() < 256) bus->GEMotorList().push_back(std::make_unique<TGEMotor>(bus, "x"));
  std::string error;
  Save(ps, KyCaseFileVersion, &error);
  EXPECT_NE(error.find("256 GE motors (at most 255)"), std::string::npos) << error;
}

TEST_F(EPCDeviceRecordsTest, GEFieldsAndMotorsTravelThroughAuxiliaryFiles) {
  const bool shown = TTesEnvironmentOptions::getSEOShowGEDataInGrids();
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(true);
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, ps), "");
  // "m3" and "M3" are one motor (the later section changes it); motors are made from their keys.
  const std::string text =
      "DATA (Gen, [BusNum, GenID, GERealPowerFactor, GEBus:1])\n{\n1, \"G\", 0.4, 17\n}\n"
      "DATA (Load, [BusNum, LoadID, GENormStatus])\n{\n2, \"L\", 0\n}\n"
      "DATA (Shunt, [BusNum, ShuntID, GETotalSusceptance:1, GEOriginalMode])\n{\n2, \"S\", -0.7, 2\n}\n"
      "DATA (Transformer, [BusNum, BusNum:1, LineCircuit, GEXFUnits:1, GECompensatingRX:1])\n{\n1, 3, \"T\", 5, 0.7\n}\n"
      "DATA (GEMotor, [BusNum, GECircuitID, GEMotorBase, GEMotorLoadParameter:2])\n{\n2, \"m3\", 50, 0.3\n}\n"
      "DATA (GEMotor, [BusNum, GECircuitID, GEMotorBase, GEMotorLoadParameter:2])\n{\n2, \"M3\", 60, 0.4\n}\n";
  TKyGenericDataModel* model = &ps;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
  EXPECT_FLOAT_EQ(ps.GetGenByBusAndID(1, "G")->GetGEGen()->RealPowerFactor, 0.4F);
  EXPECT_EQ(ps.GetGenByBusAndID(1, "G")->GetGEGen()->TerminalBus, 17);
  EXPECT_EQ(ps.GetBusByNumber(2)->FindLoadWithID("L")->GetGELoad()->NormalStatus, 0);
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(2)->FindSwitchedShunt("S")->GetGESwitchedShunt()->TotalSusceptanceMin, -0.7F);
  // A line shunt's GE fields: the branch does not take them, its GE record does.
  TLineShunts& shunt = *ps.FindBranch(1, 2, "1")->LineShunts()[0];
  EXPECT_TRUE(shunt.PutData(2017, "9"));
  EXPECT_EQ(shunt.GetGEShunt()->RegBus, 9);
  EXPECT_EQ(shunt.SGGetField(2017, 0, 0, 0), "9");
  EXPECT_EQ(shunt.EnterAuthorityLevel(2017, 0), 1000);
  const TGEXF* xf = ps.FindBranch(1, 3, "T")->XFData()->GetGEXF();
  EXPECT_EQ(xf->ImpedanceUnits, 5);
  EXPECT_FLOAT_EQ(xf->CompensatingX, 0.7F);
  ASSERT_EQ(ps.GetBusByNumber(2)->GEMotors().size(), 1U);
  const TGEMotor& motor = *ps.GetBusByNumber(2)->GEMotors()[0];
  EXPECT_EQ(AsciiUpperText(motor.ID.Text()), "M3");
  EXPECT_FLOAT_EQ(motor.Values[TGEMotor::kBase], 60.0F);
  EXPECT_FLOAT_EQ(motor.Values[TGEMotor::kLoadA0 + 2], 0.4F);

  // Written and read into a copy: the same values.
  std::ostringstream out;
  TAuxWriteOptions options;
  const auto motors = ps.GetObjectList(TGEMotor::StaticClass());
  ASSERT_TRUE(motors);
  EXPECT_EQ(motors->size(), 3U);
  TSGFieldList fields;
  for (std::uint16_t t : {1, 2052, 2095, 2028}) fields.AddField(t, 0);
  fields.AddField(2043, 2);
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, *motors, &fields,
                                                   TGEMotor::StaticClass()))
      << error;
  TOPFSystem copy("Copy");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, copy), "");
  TKyGenericDataModel* copyModel = &copy;
  ASSERT_TRUE(LoadAuxDataText(out.str(), copyModel, error, &log_)) << error << "\n" << out.str();
  ASSERT_EQ(copy.GetBusByNumber(2)->GEMotors().size(), 1U);
  EXPECT_FLOAT_EQ(copy.GetBusByNumber(2)->GEMotors()[0]->Values[TGEMotor::kLoadA0 + 2], 0.4F);
  EXPECT_EQ(copy.GetBusByNumber(1)->GEMotors()[0]->Area, 1);
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(shown);
}

TEST_F(EPCDeviceRecordsTest, MotorRecordsTheirDefaultsAndKeywords) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [1]\n1 \"ONE\" 138.0 : 1\nINDUCTION   motor Data [2]\n1 \"ONE\" 138.0 \"m1\"\n"
                    "1 \"ONE\" 138.0 \"M1\" \"LONG\" 1 0 0 0 0 \"T\" 5\n",
                    ps),
            "");
  ASSERT_EQ(ps.GetBusByNumber(1)->GEMotors().size(), 1U);
  const TGEMotor& motor = *ps.GetBusByNumber(1)->GEMotors()[0];
  EXPECT_EQ(motor.General.LongID.Text(), "LONG");
  EXPECT_FLOAT_EQ(motor.Values[TGEMotor::kBase], 5.0F);
  // A motor of a record with only four tokens, or made from its keys, has the defaults.
  ASSERT_EQ(ReadEPC("motor data [1]\n1 \"ONE\" 138.0 \"m2\"\n", ps), "");
  const TGEMotor& fresh = *ps.GetBusByNumber(1)->GEMotors()[1];
  EXPECT_EQ(fresh.Status, 1);
  EXPECT_FLOAT_EQ(fresh.Values[TGEMotor::kBase], 1.0F);
  EXPECT_EQ(fresh.General.DateIn.Text(), "400101");
  EXPECT_EQ(fresh.General.DateOut.Text(), "391231");
  EXPECT_TRUE(ps.GetBusByNumber(1)->AddGEMotor("m3"));
  EXPECT_FALSE(ps.GetBusByNumber(1)->AddGEMotor("m3 "));
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(1)->GEMotors()[2]->Values[TGEMotor::kBase], 100.0F);
  EXPECT_NE(WriteEPC(ps).find("400101   391231   0 1"), std::string::npos);
}

TEST_F(EPCDeviceRecordsTest, DamagedCopiesReadOrFailWithTheFileAndLine) {
  const std::string sample = test::kEPCDeviceSample;
  std::mt19937 random(61);
  for (int copy = 0; copy < 1000; ++copy) {
    const std::string text = test::DamageText(sample, random);
    TOPFSystem ps("EPC");
    messages_.answers.assign(4, KyResultYes);
    const std::string error = ReadEPC(text, ps);
    log_.Clear();
    if (!error.empty()) {
      EXPECT_EQ(error.rfind("case.epc, line ", 0), 0U) << error << "\n" << text;
    }
  }
}

// The 100001st generator fails the read with its message and line; an append that fails
// so leaves the case as it was.
TEST_F(EPCDeviceRecordsTest, AFullGeneratorTableFailsTheRead) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(test::kEPCDeviceSample, ps), "");
  TBus* bus = ps.GetBusByNumber(2);
  for (int k = ps.GenCount(); k < KyMaxGenerators; ++k) {
    auto* gen = new TGen(std::to_string(k % 1000), bus, 1, 0, 1, -1, 1, 1, 0, 0);
    ps.InsertGen(gen);
  }
  ASSERT_EQ(ps.GenCount(), KyMaxGenerators);
  const std::vector<std::uint8_t> before = Save(ps, KyCaseFileVersion);
  std::string error;
  const std::string more = "generator data [1]\n3 \"THREE\" 69.0 \"N\" \"\" : 1\nend\n";
  TEPCReadOptions options;
  options.Log = &log_;
  EXPECT_FALSE(AppendEPCCaseFile("more.epc", &more, options, ps, error));
  EXPECT_EQ(error, "more.epc, line 2: Maximum number of generators reached - Increase MXGen");
  EXPECT_EQ(Save(ps, KyCaseFileVersion), before);
}

}  // namespace epc_device_records_test
}  // namespace ky
