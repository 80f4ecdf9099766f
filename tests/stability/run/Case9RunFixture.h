// The shared nine-bus pair (RAW case and DYR dynamics) read into a case for the run tests,
// with the events of a bolted fault at bus 8 cleared by opening branch 8-9. The DYR machine
// data are per unit of 500, 250 and 100 MVA while the RAW file gives 100 MVA for all three
// units (on which unit 2's exciter cannot give its field voltage, and a run refuses to
// start): the runs read a copy of the RAW file with the DYR's bases.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/DyrFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/MultiTerminalDC.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"
#include "support/TestTempPath.h"

namespace ky::test {

class Case9RunFixture : public RawCaseFixture {
 protected:
  void SetUp() override {
    RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_NO_FATAL_FAILURE(ReadCase9(Ps));
  }

  // A step of 4 ms: the machines' smallest time constant is 0.03 s, and 0.1 s, 0.18 s and
  // 1 s are whole numbers of steps.
  static constexpr std::int32_t kStepMicros = 4000;

  // The RAW file of the case with each unit's MVA base (field 9 of its generator record) set,
  // in the test's folder.
  static std::string WithMachineBases(const std::vector<std::string>& bases) {
    std::ifstream in(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw");
    std::stringstream out;
    std::string line;
    bool generators = false;
    std::size_t unit = 0;
    while (std::getline(in, line)) {
      if (line.find("END OF GENERATOR DATA") != std::string::npos) generators = false;
      if (generators && unit < bases.size()) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        fields[8] = " " + bases[unit++];
        line.clear();
        for (std::size_t k = 0; k < fields.size(); ++k) line += (k ? "," : "") + fields[k];
      }
      if (line.find("BEGIN GENERATOR DATA") != std::string::npos) generators = true;
      out << line << '\n';
    }
    const std::string name = TestFolder().string() + "/case9_machine_bases.raw";
    std::ofstream(name) << out.str();
    return name;
  }

  // The case with the DYR's machine bases, or with the RAW file's (100 MVA each).
  void ReadCase9(TPowerSystem& ps, bool dynamicDataBases = true) {
    const std::string data = KY_SHARED_DATA_DIR;
    int warnings = 0;
    std::string error;
    const std::string raw =
        dynamicDataBases ? WithMachineBases({"500", "250", "100"}) : data + "/cases/raw/mp_case9_v33.raw";
    ASSERT_TRUE(ReadPTIRawCaseFile(raw, nullptr, 0, ps, &log_, warnings, error)) << error;
    const std::string dyr = data + "/cases/dyr/wscc9.dyr";
    ASSERT_TRUE(SharedDataFile(dyr));
    TDYRReadResult result;
    ReadDYRCaseFile(dyr, false, ps, KyDYRVersion, result);
    ASSERT_FALSE(result.Aborted) << dyr << ": " << result.ErrorText;
    ps.TSSolution().Options().TimeStep = kStepMicros;
  }

  // The case's generators, buses with their loads, branches, and multi-terminal DC records
  // with their converters.
  static std::vector<const TKyObject*> CaseElements(TPowerSystem& ps) {
    std::vector<const TKyObject*> elements;
    for (TGen* g : ps.Gens()) elements.push_back(g);
    for (TBus* b : ps.Buses()) {
      elements.push_back(b);
      for (TBusLoad* l : b->Loads()) elements.push_back(l);
    }
    for (TTRLine* b = ps.FirstBranch(); b != nullptr; b = b->NextBranch()) elements.push_back(b);
    for (int k = 0; k < ps.MTDCCount(); ++k) {
      elements.push_back(ps.MTDCRecords().GetItem(k));
      for (const auto& c : ps.MTDCRecords().GetItem(k)->Converters()) elements.push_back(c.get());
    }
    return elements;
  }

  TTRLine* Branch(int from, int to) const {
    for (TTRLine* b = Ps.FirstBranch(); b != nullptr; b = b->NextBranch())
      if (b->GetFromBus()->GetBusNum() == from && b->GetToBus()->GetBusNum() == to) return b;
    return nullptr;
  }

  void AddEvent(TKyObject* element, const char* text, double seconds) {
    TTSEventAct act;
    std::string warning;
    ASSERT_TRUE(ParseTSEventText(text, &element->Class(), warning, act)) << text << ": " << warning;
    auto event = std::make_unique<TTSEventObject>(&Ps.TSSolution().Events(), act.SubOption, act.SubCode, act.Action,
                                                  element, seconds);
    for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
    ASSERT_TRUE(Ps.TSSolution().Events().InsertSorted(event)) << text;
  }

  // A bolted fault at bus 8 at 0.1 s, cleared at 0.18 s by opening branch 8-9.
  void AddFaultAtBus8() {
    TTRLine* line = Branch(8, 9);
    if (line == nullptr) line = Branch(9, 8);
    ASSERT_NE(line, nullptr);
    AddEvent(Ps.GetBusByNumber(8), "FAULT 3PB SOLID", 0.1);
    AddEvent(Ps.GetBusByNumber(8), "CLEARFAULT", 0.18);
    AddEvent(line, "OPEN BOTH", 0.18);
  }

  TOPFSystem Ps{"Case9"};
};

}  // namespace ky::test
