// What the case grid tests share: a small case read from auxiliary data with the grid
// services and the case grids' layouts installed, a user whose answers the test queues
// (boxes and one-line inputs), and hooks that record what the grids open.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseGridPS.h"
#include "grids/GridTestSupport.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"

namespace ky::case_grid_test {

// Boxes and one-line inputs answered from queues (an empty input queue cancels).
class TAnswerSink : public test::TQueuedAnswerSink {
 public:
  std::optional<std::string> InputQuery(const WideString& caption, const WideString& prompt,
                                        const std::string&) override {
    prompts.push_back(WideToUTF8(caption) + " / " + WideToUTF8(prompt));
    if (inputs.empty()) return std::nullopt;
    std::string text = inputs.front();
    inputs.pop_front();
    return text;
  }
  std::deque<std::string> inputs;
  std::vector<std::string> prompts;
};

// Five buses in two areas and three zones, a generator at bus 1, loads at buses 2 and 5, a
// switched shunt at bus 3 and branches 1-2, 2-3, 3-4, 4-5 and 1-5.
inline constexpr const char* kSmallCase =
    "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum])\n{\n"
    "1 \"One\" 138 1 1\n2 \"Two\" 138 1 1\n3 \"Three\" 138 1 2\n4 \"Four\" 69 2 2\n5 \"Five\" 69 2 3\n}\n"
    "DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin "
    "GenMVRMax])\n{\n1 \"1\" \"Closed\" 50 0 \"YES\" 0 100 \"YES\" 1 -50 50\n}\n"
    "DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n"
    "2 \"1\" \"Closed\" 20 5\n5 \"1\" \"Closed\" 10 2\n}\n"
    "DATA (Shunt, [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow])\n{\n"
    "3 \"1\" \"Closed\" 10 3 \"Fixed\" 1.05 0.95\n}\n"
    "DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2])\n{\n"
    "1 2 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n2 3 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n"
    "3 4 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n4 5 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n"
    "1 5 \"1\" \"Closed\" 0.01 0.1 0 100 100 100\n}\n";

// What the grids opened through their hooks.
struct THookLog {
  std::vector<TKyCaseDialogRequest> Dialogs;
  std::vector<int> QuickListBuses;
  std::vector<int> BusViews;
  std::vector<std::string> SubstationViews;
  std::vector<std::pair<int, std::u16string>> Curves;
  int DialogResult = KyResultCancel;
};

class CaseGridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterNetworkAuxSubDataHandlers();
  }

  void SetUp() override {
    RegisterCaseGridLayouts();
    previousLog_ = SetKyLogSink(&log_);
    previousMessages_ = SetKyMessageSink(&answers_);
    SetRunMode(false);
    savedHooks_ = KyCaseGridHooks();
    TKyCaseGridHooks& hooks = KyCaseGridHooks();
    hooks.ShowDialog = [this](const TKyCaseDialogRequest& r) {
      hooks_.Dialogs.push_back(r);
      return hooks_.DialogResult;
    };
    hooks.ShowBusInQuickList = [this](TPowerSystem&, TBus& bus) { hooks_.QuickListBuses.push_back(bus.GetBusNum()); };
    hooks.OpenBusViewOneline = [this](TPowerSystem&, TBus& bus) { hooks_.BusViews.push_back(bus.GetBusNum()); };
    hooks.OpenSubstationViewOneline = [this](TPowerSystem&, TKyObject& o) {
      hooks_.SubstationViews.push_back(o.GetDescription(0, true));
    };
    hooks.ShowGenCurve = [this](TPowerSystem&, TGen&, int kind, const std::u16string& caption) {
      hooks_.Curves.emplace_back(kind, caption);
    };
    ps_ = std::make_unique<TOPFSystem>("Grids");
    ASSERT_TRUE(Load(kSmallCase));
  }

  void TearDown() override {
    ps_.reset();
    KyCaseGridHooks() = savedHooks_;
    SetRunMode(false);
    SetKyMessageSink(previousMessages_);
    SetKyLogSink(previousLog_);
  }

  bool Load(const std::string& text) {
    TKyGenericDataModel* model = ps_.get();
    std::string error;
    const std::size_t before = log_.lines.size();
    const bool ok = LoadAuxDataText(text, model, error, &log_);
    EXPECT_TRUE(ok) << error;
    // A fixture whose records are refused would test an empty case.
    for (std::size_t i = before; i < log_.lines.size(); ++i) {
      const std::string& line = log_.lines[i];
      if (line.find("cannot create") != std::string::npos || line.find("Could not") != std::string::npos) {
        ADD_FAILURE() << line;
        return false;
      }
    }
    return ok;
  }

  // A grid made whole and loaded.
  template <class TGrid, class... TArgs>
  std::unique_ptr<TGrid> Make(TArgs&&... args) {
    auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
    grid->AfterConstruction();
    grid->RefreshDisplay();
    return grid;
  }

  // The variable names of the layout's columns after the fixed first one ("Name:1" for
  // location 1).
  static std::vector<std::string> ColumnNames(const TKyStringGridCust& layout);

  TBus* Bus(int number) const { return ps_->GetBusByNumber(number); }

  grid_test_support::TGridEnvironment environment_;
  test::TRecordingLog log_;
  TAnswerSink answers_;
  THookLog hooks_;
  std::unique_ptr<TOPFSystem> ps_;

 private:
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousMessages_ = nullptr;
  TKyCaseGridHooks savedHooks_;
};

inline std::vector<std::string> CaseGridTest::ColumnNames(const TKyStringGridCust& layout) {
  std::vector<std::string> names;
  for (int c = 1; c < layout.ColumnCount(); ++c) {
    const std::string name = KyObjectFieldVariableName(layout.GetColumnFieldType(c), layout.GetColumnLocation(c));
    names.push_back(name);
  }
  return names;
}

}  // namespace ky::case_grid_test
