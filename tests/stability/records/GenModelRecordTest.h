// The fixture of the record tests of a generator model family: records of the family made on
// the one-generator case's generator, written as framed records of the native file, read
// back through the family's case-file reader, and their parameters checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSGenericObject.h"

namespace ky::test {

template <TTSGenModelFamily Family, class List>
class TGenModelRecordTest : public OneGenCaseTest {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) { return cls.Create(&ps_, true, gen_); }
  static Bytes Written(const TTSGenericObject& record, int version) {
    TKyMemoryStream out;
    EXPECT_TRUE(record.WriteModelRecord(out, version));
    return Bytes(out.Memory(), out.Memory() + out.Size());
  }
  bool ReadList(const Bytes& bytes, int version, int count, List& list, std::string& error) {
    TKyMemoryStream in(bytes);
    return GetTSModelReader(Family)(in, version, count, ps_, *gen_, list, error);
  }
  // The check of a parameter of a record at a time step.
  static int Check(TTSGenericObject& record, int index, double value, double step, std::string& message,
                   bool autoCorrect = false) {
    int sub = 0;
    const std::uint16_t field = record.ModelClass().ParameterByIndex(index, false, sub);
    bool notZero = false;
    return record.ParameterCheck(index, field, sub, value, step, autoCorrect, notZero, message);
  }
};

}  // namespace ky::test
