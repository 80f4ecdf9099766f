// The program's hint definitions through the native case file.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "objects/FieldTypeTable.h"
#include "oneline/io/HintValuesFile.h"
#include "oneline/styles/HintValues.h"
#include "support/ScriptTestServices.h"

namespace ky {
namespace {

TEST(HintValuesFileTest, TheCaseFileKeepsTheHintDefinitionsFromItsVersion) {
  test::RegisterScriptServices();
  RegisterHintValuesFileServices();
  THintValues& values = KyHintValues();
  const std::uint16_t angle = FindFieldTypeByVariableName("BusAngle").value_or(0);
  for (int version : {230, 150}) {
    SCOPED_TRACE(version);
    values.ResetAllToDefaults();
    values.HintType = 6;
    values.FindByClass(hint_class::Load)->GetHints().AddHint(angle, 0, 5, 1, false, "Ä =");
    TPowerSystem written("written");
    std::string error;
    TKyMemoryStream stream;
    ASSERT_TRUE(WriteBinaryCase(stream, written, version, TNativeCaseForm::Standard, error)) << error;
    values.ClearAll();
    values.HintType = 1;
    stream.SetPosition(0);
    TPowerSystem read("read");
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(stream, read, {}, result)) << result.ErrorText;
    const THintObjectList& load = values.FindByClass(hint_class::Load)->GetHints();
    if (version >= 151) {
      EXPECT_EQ(values.HintType, 6);
      ASSERT_EQ(load.Count(), 3);
      EXPECT_EQ(load.GetItem(2)->Prefix, "Ä =");
    } else {  // older files keep no hint definitions
      EXPECT_EQ(values.HintType, 1);
      EXPECT_EQ(load.Count(), 0);
    }
  }
  values.ResetAllToDefaults();
  values.HintType = 2;
}

}  // namespace
}  // namespace ky
