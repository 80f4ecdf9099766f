// A small case for the expression tests, built from auxiliary data with the program's
// expression services installed, and a byte builder for hand-made case-file fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/filters/FilterList.h"
#include "grids/expressions/ModelExpression.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace expression_test_case {

// Three buses (1.0, 1.02 and 0.98 pu at 138, 138 and 345 kV; buses 1 and 2 in area 1, bus 3
// in area 2) and one generator of 50 MW at bus 1.
inline constexpr const char* kCaseAux =
    "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt])\n{\n"
    "1 \"One\" 138 1 1 1.0\n2 \"Two\" 138 1 1 1.02\n3 \"Three\" 345 2 1 0.98\n}\n"
    "DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble "
    "GenVoltSet GenMVRMin GenMVRMax])\n{\n1 \"1\" \"Closed\" 50 0 \"YES\" 0 100 \"YES\" 1 -50 50\n}\n";

class ExpressionCaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterNetworkAuxSubDataHandlers();
    // The case's model kind, through which older filter records find their object types.
    RegisterAuxFileServices();
    RegisterFilterServices();
  }

  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    previousMessages_ = SetKyMessageSink(&messages_);
    SetRunMode(false);
    RegisterExpressionServices();
    ps_ = std::make_unique<TOPFSystem>("Expressions");
    ASSERT_TRUE(Load(kCaseAux));
    log_.lines.clear();
  }

  void TearDown() override {
    ps_.reset();
    UnregisterExpressionServices();
    SetKyMessageSink(previousMessages_);
    SetKyLogSink(previousLog_);
  }

  bool Load(const std::string& text) {
    TKyGenericDataModel* model = ps_.get();
    std::string error;
    const bool ok = LoadAuxDataText(text, model, error, &log_);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  TCustomExpressionList& Custom() { return *KyProgramCustomExpressions(); }
  TCustomExpressionObjectList& Model() { return *ModelExpressionsOf(*ps_); }
  TBus* Bus(int number) { return ps_->GetBusByNumber(number); }
  std::string Text(const TKyObject& o, std::uint16_t field, int location = 0, int decimals = 4) {
    return TrimCopy(o.SGGetField(field, location, 10, static_cast<std::uint8_t>(decimals)));
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  test::TQueuedAnswerSink messages_;
  std::unique_ptr<TOPFSystem> ps_;

 private:
  IKyLogSink* previousLog_ = nullptr;
  IKyMessageSink* previousMessages_ = nullptr;
};

// Little-endian bytes of a hand-built case-file fixture.
struct TBytes {
  std::vector<std::uint8_t> Data;
  template <class T>
  TBytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    Data.insert(Data.end(), p, p + sizeof(T));
    return *this;
  }
  TBytes& I32(std::int32_t v) { return Put(v); }
  TBytes& I16(std::int16_t v) { return Put(v); }
  TBytes& Byte(std::uint8_t v) { return Put(v); }
  TBytes& F32(float v) { return Put(v); }
  TBytes& Text16(const std::string& s) {
    I16(static_cast<std::int16_t>(s.size()));
    Data.insert(Data.end(), s.begin(), s.end());
    return *this;
  }
  TBytes& Text32(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    Data.insert(Data.end(), s.begin(), s.end());
    return *this;
  }
};

}  // namespace expression_test_case
}  // namespace ky
