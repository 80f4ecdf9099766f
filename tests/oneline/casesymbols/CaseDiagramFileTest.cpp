// A whole case diagram in the binary diagram file: every case bus, device and AC branch
// class in one file, read back equal, and the format indexes at which classes and flags
// change what is written.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Buses 1 and 2 with a generator, a load and a line between them.
class CaseDiagramFile : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    casesymbols_test::AddBuses(ps_, buses_, 2);
    TGen* gen = ps_.GetGen(ps_.InsertGen(new TGen("1", buses_[0], 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.02F, 0.2F, 0.5F)));
    BusAddGen(*buses_[0], gen);
    buses_[1]->AddLoad(new TBusLoad("1", 1, buses_[1], 1, 1, 0.10F, 0.05F, 0, 0, 0, 0, 1, 1), false);
    auto* line = new TTRLine(buses_[0], buses_[1], "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(line));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // One object of every class, at distinct places and with distinct keys and codes.
  void AddOneOfEach(TNWin& w) {
    TNWin* p = &w;
    w.AddObject(std::make_unique<TBusObject>(p, KyObjectModeIdle, 1, 1.0, 2.0, 0.5, 4.0, std::int16_t{2},
                                             std::int16_t{1}, std::uint8_t{0}));
    auto busField = std::make_unique<TBusAnaObject>(p, 3.0, 4.0, 1, -2, 8, 2, 0.01F);
    busField->ConstantLoadPF = true;
    w.AddObject(std::move(busField));
    w.AddObject(std::make_unique<TGenObject>(p, KyObjectModeIdle, 1, "1", 5.0, 6.0, 1.0, 1.5, std::int16_t{1},
                                             std::int16_t{2}));
    w.AddObject(std::make_unique<TLoadObject>(p, KyObjectModeIdle, 2, "1", 7.0, 8.0, 1.0, 1.5, std::int16_t{1},
                                              std::int16_t{3}));
    w.AddObject(std::make_unique<TSwitchedShuntObject>(p, KyObjectModeIdle, 2, "S", 9.0, 10.0, 1.0, 1.5,
                                                       std::int16_t{1}, std::int16_t{4}));
    w.AddObject(std::make_unique<TGenAnaObject>(p, 11.0, 12.0, 1, "1", 4, 8, 2, 0.05F));
    auto loadField = std::make_unique<TLoadAnaObject>(p, 13.0, 14.0, 2, "1", 0, 8, 2, 0.01F);
    loadField->ConstantLoadPF = true;
    w.AddObject(std::move(loadField));
    w.AddObject(std::make_unique<TShuntAnaObject>(p, 15.0, 16.0, 2, "S", 0, 7, 1, 0.0F));
    w.AddObject(std::make_unique<TACTransmissionLineObject>(p, 17.0, 18.0, 1, 2, "1"));
    w.AddObject(std::make_unique<TTransformerObject>(p, 19.0, 20.0, 2, 1, "T"));
    w.AddObject(std::make_unique<TSeriesCapacitorObject>(p, 21.0, 22.0, 1, 2, "C"));
    w.AddObject(std::make_unique<TCBObject>(p, KyObjectModeIdle, 23.0, 24.0, 1.0, 1, "1", 2, 1));
    w.AddObject(std::make_unique<TLineAnaObject>(p, 25.0, 26.0, 2, 1, "1", 8, 8, 1, 0.5F));
    w.AddObject(std::make_unique<TTransAnaObject>(p, 27.0, 28.0, 1, 2, "T", 1, 8, 3, 0.25F));
    w.AddObject(std::make_unique<TSeriesCapAnaObject>(p, 29.0, 30.0, 1, 2, "C", 1, 8, 4));
  }

  // The class name and text form of every object of the window, in list order.
  static std::vector<std::string> Described(TNWin& w) {
    std::vector<std::string> lines;
    w.Objects().ForEach([&](TScreenObject* o) {
      lines.push_back(o->Class().ClassName());
      o->WriteText(lines);
    });
    return lines;
  }

  TPowerSystem ps_{"Diagram file"};
  TBus* buses_[2] = {};
  std::unique_ptr<TCaseWindow> window_;
};

// The bytes of the object's record at the format index (empty when the index has no code
// for its class).
std::vector<std::uint8_t> RecordBytes(TNWin& window, TScreenObject& object, int formatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteObjectRecord(writer, object, formatIndex);
  std::vector<std::uint8_t> bytes = stream.Bytes();
  bytes.resize(static_cast<std::size_t>(stream.Position()));
  return bytes;
}

TEST_F(CaseDiagramFile, EveryClassInOneDiagramReadsBackEqual) {
  AddOneOfEach(*window_);
  // Linked, with the unit suffixes their links give them, as a drawn diagram holds them.
  window_->Objects().ForEach([](TScreenObject* o) {
    o->LinkObject();
    if (auto* field = dynamic_cast<TKyAnalogGenericObject*>(o)) field->UpdateUnitSuffix();
  });
  TKyMemoryStream file;
  std::string error;
  ASSERT_TRUE(window_->SaveToFile("", KyOnelineCurrentFormatIndex, 0, &file, &error)) << error;
  file.SetSize(file.Position());

  TCaseWindow readBack(&ps_);
  file.SetPosition(0);
  ASSERT_TRUE(readBack.LoadFromFile("", false, &file, &error)) << error;
  const std::vector<std::string> written = Described(*window_);
  const std::vector<std::string> read = Described(readBack);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], written[i]) << "line " << i;

  // Written again, every object gives the bytes it was read from.
  std::vector<TScreenObject*> first;
  std::vector<TScreenObject*> second;
  window_->Objects().ForEach([&](TScreenObject* o) { first.push_back(o); });
  readBack.Objects().ForEach([&](TScreenObject* o) { second.push_back(o); });
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(RecordBytes(readBack, *second[i], KyOnelineCurrentFormatIndex),
              RecordBytes(*window_, *first[i], KyOnelineCurrentFormatIndex))
        << first[i]->Class().ClassName();
}

TEST_F(CaseDiagramFile, ClassesAreLeftOutBeforeTheirFirstFormatIndex) {
  TNWin* w = window_.get();
  TGenAnaObject gen(w, 0, 0, 1, "1", 0, 8, 2, 0.0F);
  TLoadAnaObject load(w, 0, 0, 2, "1", 0, 8, 2, 0.0F);
  TShuntAnaObject shunt(w, 0, 0, 2, "S", 0, 8, 2, 0.0F);
  TSeriesCapAnaObject capacitorField(w, 0, 0, 1, 2, "C", 0, 8, 2);
  TSeriesCapacitorObject capacitor(w, 0, 0, 1, 2, "C");
  struct Case {
    TScreenObject* object;
    int firstIndex;
    std::int16_t code;
  };
  const Case cases[] = {{&gen, 14, 10113},
                        {&load, 14, 10114},
                        {&shunt, 14, 10115},
                        {&capacitorField, 3, 10216},
                        {&capacitor, 3, 10215}};
  for (const Case& c : cases) {
    EXPECT_TRUE(RecordBytes(*w, *c.object, c.firstIndex - 1).empty()) << c.code;
    const std::vector<std::uint8_t> bytes = RecordBytes(*w, *c.object, c.firstIndex);
    ASSERT_GE(bytes.size(), 2U) << c.code;
    std::int16_t code = 0;
    std::memcpy(&code, bytes.data(), sizeof code);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(CaseDiagramFile, ConstantPowerFactorFlagFoldsIntoTheStoredCode) {
  // The stored code of a bus field of code -2 with the flag: +256 up to format index 14,
  // +5000 from 15 on; the flag off leaves -2.
  const std::pair<int, std::int16_t> cases[] = {{14, 254}, {15, 4998}, {KyOnelineCurrentFormatIndex, 4998}};
  for (const auto& [index, stored] : cases) {
    TBusAnaObject field(window_.get(), 0, 0, 1, -2, 8, 2, 0.0F);
    const std::vector<std::uint8_t> plain = RecordBytes(*window_, field, index);
    // The code's place: where a record of another code (no byte in common with -2) differs.
    field.ANATYPE = 7;
    const std::vector<std::uint8_t> other = RecordBytes(*window_, field, index);
    ASSERT_EQ(plain.size(), other.size());
    std::size_t at = 0;
    while (at < plain.size() && plain[at] == other[at]) ++at;
    ASSERT_LT(at + 1, plain.size()) << index;
    field.ANATYPE = -2;
    field.ConstantLoadPF = true;
    const std::vector<std::uint8_t> flagged = RecordBytes(*window_, field, index);
    ASSERT_EQ(flagged.size(), plain.size());
    std::int16_t code = 0;
    std::memcpy(&code, plain.data() + at, sizeof code);
    EXPECT_EQ(code, -2) << index;
    std::memcpy(&code, flagged.data() + at, sizeof code);
    EXPECT_EQ(code, stored) << index;
    // The flag changes nothing else.
    for (std::size_t i = 0; i < plain.size(); ++i)
      if (i != at && i != at + 1) {
        EXPECT_EQ(flagged[i], plain[i]) << index << " byte " << i;
      }
  }
}

}  // namespace
}  // namespace ky
