// GE records in files: each kind (bus, branch, study transaction, owner) survives a native
// save and reopen byte for byte at the versions where its layout changes, and GE fields
// travel through auxiliary files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/MixedCase.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/ge/GEDCRecords.h"
#include "network/ge/GEPEDRecord.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ge_records_file_test {

// Buses 1 and 2 in area 1, bus 3 in area 2, a line 1-2, a transaction from area 1 to 2 and
// owner 4, each with its GE record.
void BuildCase(TPowerSystem& ps) {
  TBus* b1 = test::AddTestBus(ps, 1);
  TBus* b2 = test::AddTestBus(ps, 2);
  test::AddTestBus(ps, 3, test::TTestBus().InArea(2));
  TGEBus& bus = b1->EnsureGEBus();
  bus.VSched = 1.02F;
  bus.Level = 3;
  bus.IsolationStatus = 1;
  bus.IslandNumber = 7;
  bus.ProjectID = 11;
  bus.SetDateIn("990101");
  bus.AddExtraOwner(5, 0.25F);
  bus.FlaggedForDelete = true;
  TTRLine* line = test::AddTestLine(ps, b1, b2, 0.01, 0.1, 0.02);
  TGEBranch& branch = line->EnsureGEBranch();
  branch.LongID.Set("LONG1");
  branch.LossFactor = 0.7F;
  branch.TapFrom = 1.05F;
  branch.HasLineData = true;
  branch.PoleType.Set("H");
  branch.Conductor[2] = "DRAKE";
  branch.LineSection[5] = 0.5F;
  TStudyTrans* t = ps.GetAreaByNumber(1)->AddStudyTransaction(ps.GetAreaByNumber(2), "A", 0.5, false);
  auto record = std::make_unique<TGETransaction>();
  record->IDFrom.Set("A");
  record->Name.Set("SALE");
  t->SetGERecord(std::move(record));
  TOwnerObject* owner = ps.FindOrAddOwner(4);
  owner->EnsureGERecord().ShortName.Set("FOUR");
  owner->EnsureGERecord().NetMWScheduled = 12.5F;
}

// The file's bytes with the save time of the header cleared.
std::vector<std::uint8_t> Save(TPowerSystem& ps, int version) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, version, TNativeCaseForm::Standard, error)) << version << ": " << error;
  std::vector<std::uint8_t> bytes = stream.Bytes();
  const std::size_t time = 4 + 4 + 2 + ps.GetCreatorVersion().size() + 2 + ps.GetBuildDateText().size();
  for (std::size_t k = time; k < time + 8 && k < bytes.size(); ++k) bytes[k] = 0;
  return bytes;
}

void Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps) {
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  EXPECT_TRUE(ReadBinaryCase(stream, ps, options, result)) << result.ErrorText;
}

TEST(GERecordsFileTest, EveryKindSurvivesASaveAndReopenAtItsVersionGates) {
  TOPFSystem source("GE");
  BuildCase(source);
  for (int version : {122, 123, 155, 156, KyCaseFileVersion}) {
    SCOPED_TRACE(version);
    // A case read from a file writes that file again.
    TOPFSystem first("First");
    Open(Save(source, version), first);
    const std::vector<std::uint8_t> bytes = Save(first, version);
    TOPFSystem copy("Copy");
    Open(bytes, copy);
    EXPECT_EQ(Save(copy, version), bytes);
    const TGEBus* bus = copy.GetBusByNumber(1)->GetGEBus();
    const TGEBranch* branch = copy.FindBranch(1, 2, "1") ? copy.FindBranch(1, 2, "1")->GetGEBranch() : nullptr;
    const TStudyTrans* t = copy.GetAreaByNumber(1)->FindStudyTransactionByKey(copy.GetAreaByNumber(2), "A");
    const TOwnerObject* owner = copy.GetOwnerByNumber(4);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(owner, nullptr);
    if (version < 123) {
      // Older files have no place for GE records.
      EXPECT_EQ(bus, nullptr);
      EXPECT_EQ(branch, nullptr);
      EXPECT_EQ(t->GetGERecord(), nullptr);
      EXPECT_EQ(owner->GetGERecord(), nullptr);
      continue;
    }
    ASSERT_NE(bus, nullptr);
    EXPECT_FLOAT_EQ(bus->VSched, 1.02F);
    EXPECT_EQ(bus->Level, 3);
    EXPECT_EQ(bus->DateIn.Text(), "990101");
    ASSERT_TRUE(bus->ExtraOwners.has_value());
    EXPECT_EQ((*bus->ExtraOwners)[0].OwnerNumber, 5);
    EXPECT_TRUE(bus->FlaggedForDelete);
    // The island fields exist from version 156 on.
    EXPECT_EQ(bus->IslandNumber, version >= 156 ? 7 : 0);
    // The voltage checking limits are not stored.
    EXPECT_EQ(bus->VoltCheckMax, 0.0F);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->LongID.Text(), "LONG1");
    EXPECT_FLOAT_EQ(branch->TapFrom, 1.05F);
    EXPECT_EQ(branch->Conductor[2], "DRAKE");
    EXPECT_FLOAT_EQ(branch->LineSection[5], 0.5F);
    ASSERT_NE(t->GetGERecord(), nullptr);
    EXPECT_EQ(t->GetGERecord()->Name.Text(), "SALE");
    ASSERT_NE(t->GetMirror()->GetGERecord(), nullptr);
    EXPECT_EQ(t->GetMirror()->GetGERecord()->IDTo.Text(), "A");
    ASSERT_NE(owner->GetGERecord(), nullptr);
    EXPECT_EQ(owner->GetGERecord()->ShortName.Text(), "FOUR");
    EXPECT_FLOAT_EQ(owner->GetGERecord()->NetMWScheduled, 12.5F);
  }
}

// A FACTS device's power electronic device record comes back from the native case file
// with everything but the section and the series current base, which the file does not
// hold.
TEST(GERecordsFileTest, APowerElectronicDeviceRecordSurvivesButItsSectionAndCurrentBase) {
  TOPFSystem source("GE");
  BuildCase(source);
  TFactsDeviceData data;
  data.Number = 9;
  data.SendingBus = 1;
  TFactsDevice* device = source.AddFactsDevice(std::make_unique<TFactsDevice>(&source, data));
  device->SetGEPED(std::make_unique<TGEPED>());
  TGEPED& ped = *device->GetGEPED();
  ped.LongID.Set("PED1");
  ped.Section = 4;
  ped.SeriesIBase = 2;
  ped.Status = 0;
  ped.EPCType = 3;
  ped.SetpointMW = 50;
  ped.ActualMvar = -5;
  ped.SeriesC = 0.25F;
  ped.MaxShuntVInternal = 1.2F;
  ped.Area = 7;
  ped.Zone = 8;
  ped.AccelFactor = 0.9F;
  ped.NormalStatus = 0;
  TOPFSystem first("First");
  Open(Save(source, KyCaseFileVersion), first);
  const std::vector<std::uint8_t> bytes = Save(first, KyCaseFileVersion);
  TOPFSystem copy("Copy");
  Open(bytes, copy);
  ASSERT_EQ(copy.FactsDevices().size(), 1U);
  const TGEPED* back = copy.FactsDevices()[0]->GetGEPED();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Section, 0);
  EXPECT_EQ(back->SeriesIBase, 0.0F);
  EXPECT_EQ(back->LongID.Text(), "PED1");
  EXPECT_EQ(back->Status, 0);
  EXPECT_EQ(back->EPCType, 3);
  EXPECT_FLOAT_EQ(back->SetpointMW, 50);
  EXPECT_FLOAT_EQ(back->ActualMvar, -5);
  EXPECT_FLOAT_EQ(back->SeriesC, 0.25F);
  EXPECT_FLOAT_EQ(back->MaxShuntVInternal, 1.2F);
  EXPECT_FLOAT_EQ(back->SeriesVBase, 1.0F);
  EXPECT_EQ(back->Area, 7);
  EXPECT_EQ(back->Zone, 8);
  EXPECT_FLOAT_EQ(back->AccelFactor, 0.9F);
  EXPECT_EQ(back->NormalStatus, 0);
  // The case read back writes the same bytes again.
  EXPECT_EQ(Save(copy, KyCaseFileVersion), bytes);
}

// The five GE records of a two-terminal DC line and those of a multi-terminal record's DC
// buses, converters and DC lines come back from the native case file; a file of version 215
// takes the line's GE bus names from its GE DC bus records.
TEST(GERecordsFileTest, DCRecordsSurviveASaveAndReopen) {
  TOPFSystem source("GE");
  test::BuildMixedNetwork(source);
  test::AddMixedRecords(source);
  TDCLine* line = source.GetDCLine(1);
  ASSERT_NE(line, nullptr);
  for (int end : {KyDCRectifier, KyDCInverter}) {
    auto bus = std::make_unique<TGEDCBus>();
    bus->Number = 10 + end;
    bus->Name.Set(end == KyDCRectifier ? "RECT" : "INV");
    line->SetGEDCBus(end, std::move(bus));
    auto converter = std::make_unique<TGEDCConverter>();
    converter->CircuitID.Set(end == KyDCRectifier ? "R" : "I");
    converter->ControlFlag = 255;
    line->SetGEConverter(end, std::move(converter));
  }
  auto dcLine = std::make_unique<TGEDCLine>();
  dcLine->SetRating(2, 1500);
  dcLine->LongID.Set("LINK");
  line->SetGEDCLine(std::move(dcLine));
  TMultiTerminalDC* record = source.MTDCRecords().GetItem(0);
  ASSERT_NE(record, nullptr);
  record->Buses().GetItem(1)->SetGERecord(std::make_unique<TGEDCBus>());
  record->Buses().GetItem(1)->GetGERecord()->Owner = 6;
  record->Converters().GetItem(2)->SetGERecord(std::make_unique<TGEDCConverter>());
  record->Converters().GetItem(2)->GetGERecord()->IRate = 3000;
  record->Lines().GetItem(0)->SetGERecord(std::make_unique<TGEDCLine>());
  record->Lines().GetItem(0)->GetGERecord()->Length = 120;
  for (int version : {215, KyCaseFileVersion}) {
    SCOPED_TRACE(version);
    TOPFSystem first("First");
    Open(Save(source, version), first);
    const std::vector<std::uint8_t> bytes = Save(first, version);
    TOPFSystem copy("Copy");
    Open(bytes, copy);
    EXPECT_EQ(Save(copy, version), bytes);
    const TDCLine* back = copy.GetDCLine(1);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetGEDCBus(KyDCInverter), nullptr);
    EXPECT_EQ(back->GetGEDCBus(KyDCInverter)->Number, 11);
    if (version == 215) {
      EXPECT_EQ(back->GetGEBusName(KyDCRectifier), "RECT");
    }
    ASSERT_NE(back->GetGEConverter(KyDCRectifier), nullptr);
    EXPECT_EQ(back->GetGEConverter(KyDCRectifier)->CircuitID.Text(), "R");
    EXPECT_EQ(back->GetGEConverter(KyDCInverter)->ControlFlag, 255);
    ASSERT_NE(back->GetGEDCLine(), nullptr);
    EXPECT_FLOAT_EQ(back->GetGEDCLine()->Rating(2), 1500.0F);
    EXPECT_EQ(back->GetGEDCLine()->LongID.Text(), "LINK");
    const TMultiTerminalDC* again = copy.MTDCRecords().GetItem(0);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Buses().GetItem(1)->GetGERecord(), nullptr);
    EXPECT_EQ(again->Buses().GetItem(1)->GetGERecord()->Owner, 6);
    EXPECT_EQ(again->Buses().GetItem(0)->GetGERecord(), nullptr);
    ASSERT_NE(again->Converters().GetItem(2)->GetGERecord(), nullptr);
    EXPECT_FLOAT_EQ(again->Converters().GetItem(2)->GetGERecord()->IRate, 3000.0F);
    ASSERT_NE(again->Lines().GetItem(0)->GetGERecord(), nullptr);
    EXPECT_FLOAT_EQ(again->Lines().GetItem(0)->GetGERecord()->Length, 120.0F);
  }
  DiscardExtraEPCData(source);
  EXPECT_EQ(line->GetGEDCLine(), nullptr);
  EXPECT_EQ(record->Lines().GetItem(0)->GetGERecord(), nullptr);
}

// More additional owners than the count byte holds: the save is refused instead of a file
// whose list reads back short.
TEST(GERecordsFileTest, MoreThan255AdditionalOwnersRefuseTheSave) {
  TOPFSystem ps("GE");
  BuildCase(ps);
  TGEBus& bus = *ps.GetBusByNumber(1)->GetGEBus();
  for (int k = 0; k < 255; ++k) bus.AddExtraOwner(10 + k, 0.1F);
  TKyMemoryStream stream;
  std::string error;
  EXPECT_FALSE(WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error));
  EXPECT_NE(error.find("256 additional GE owners (at most 255)"), std::string::npos) << error;
}

// GE fields are written to and read from auxiliary files by their variable names, whether
// "Show GE Data In Grids" is on or off (it chooses only what the grids' field lists offer);
// PutData of a field makes the record of a bus, not of an owner.
TEST(GERecordsFileTest, GEFieldsTravelThroughAuxiliaryFiles) {
  const bool shown = TTesEnvironmentOptions::getSEOShowGEDataInGrids();
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option ? "shown in grids" : "hidden in grids");
    TTesEnvironmentOptions::setSEOShowGEDataInGrids(option);
    TOPFSystem ps("GE");
    test::AddTestBus(ps, 1);
    test::AddTestBus(ps, 2);
    ps.FindOrAddOwner(4);
    const std::string text =
        "DATA (Bus, [BusNum, GELevel, GEDateIn, GEVoltCheckLim:1])\n{\n1, 4, \"990101\", 0.93\n}\n"
        "DATA (Owner, [OwnerNum, GEShortName])\n{\n4, \"FOUR\"\n}\n";
    test::TRecordingLog log;
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
    // The owner has no GE record to hold its short name: the value is passed over, and said.
    ASSERT_EQ(log.lines.size(), 1U);
    EXPECT_NE(log.lines[0].find("the DATA section of Owner gave 1 value of the read-only field GEShortName; it "
                                "was passed over, and the field keeps its value."),
              std::string::npos)
        << log.lines[0];
    const TGEBus* bus = ps.GetBusByNumber(1)->GetGEBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->Level, 4);
    EXPECT_EQ(bus->DateIn.Text(), "990101");
    EXPECT_FLOAT_EQ(bus->VoltCheckMin, 0.93F);
    EXPECT_EQ(ps.GetBusByNumber(2)->GetGEBus(), nullptr);
    EXPECT_EQ(ps.GetOwnerByNumber(4)->GetGERecord(), nullptr);

    // Written: the fields come from the record.
    std::ostringstream out;
    TAuxWriteOptions options;
    const auto buses = ps.GetObjectList(TBus::StaticClass());
    ASSERT_TRUE(buses);
    TSGFieldList fields;
    fields.AddField(1, 0);
    fields.AddField(1994, 0);
    ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, *buses, &fields, TBus::StaticClass()))
        << error;
    EXPECT_NE(out.str().find("GELevel"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"B1\" 138 1 1 \"\" 1 4\n"), std::string::npos) << out.str();
    // The grids' field lists follow the option.
    int highest = 0;
    EXPECT_EQ(TBus::StaticClass().SGGetFieldAvail(1994, 0, highest, nullptr).empty(), !option);
  }
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(shown);
}

}  // namespace ge_records_file_test
}  // namespace ky
