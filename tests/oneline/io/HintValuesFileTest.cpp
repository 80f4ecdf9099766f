// The program's hint definitions through the native case file.
#include <gtest/gtest.h>

#include <sstream>

#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "objects/FieldTypeTable.h"
#include "files/CustomAuxFileData.h"
#include "oneline/io/HintDefinitionTypes.h"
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

// Auxiliary files name a definition by the pretty name of its display class and carry its
// items as a "HintObject" block that adds to its items; what is written reads back the same.
TEST(HintValuesFileTest, AuxiliaryRecordsReachTheDefinitionsByTheirClassName) {
  test::RegisterScriptServices();
  RegisterHintDefinitionObjectType();
  THintValues& values = KyHintValues();
  values.ResetAllToDefaults();
  THintOptionObject& load = *values.FindByClass(hint_class::Load);
  load.GetHints().FreeAll();  // the block adds to the items there
  const std::uint16_t angle = FindFieldTypeByVariableName("BusAngle").value_or(0);
  ASSERT_NE(angle, 0);
  TPowerSystem ps("case");
  TKyGenericDataModel* model = &ps;
  std::string error;
  TAuxLoadResult result;
  const std::string text = "DATA (HintDefValues, [SOClass, ElementID], AUXDEF)\n{\n\" " + load.PrettyName() +
                           " \" NO\n<SUBDATA HintObject>\n\"BusAngle@5@1@0@Angle =\"\n</SUBDATA>\n"
                           "\"No such display\" YES\n}\n";
  // A record of no display class names no definition: the load fails on it once the
  // section is read.
  EXPECT_FALSE(LoadAuxDataText(text, model, error, nullptr, {}, &result));
  EXPECT_NE(error.find("Could not find HintDefValues 'No such display' (line 7)"), std::string::npos) << error;
  EXPECT_EQ(result.Records, 1);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_FALSE(load.GetShowObjectID());
  ASSERT_EQ(load.GetHints().Count(), 1);
  EXPECT_EQ(load.GetHints().GetItem(0)->FieldType, angle);
  EXPECT_EQ(load.GetHints().GetItem(0)->Prefix, "Angle =");

  // Every definition is listed; the written records read back into the same definitions.
  const std::optional<std::vector<TKyObject*>> listed = ps.GetObjectList(HintDefinitionClass());
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(static_cast<int>(listed->size()), values.Count());
  std::ostringstream out;
  const TKyClassList classes = {&HintDefinitionClass()};
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, {}, &classes)) << error;
  const std::vector<std::string> written = load.WriteSubData(2);
  load.GetHints().FreeAll();
  load.GetHints().ShowObjectID = true;
  ASSERT_TRUE(LoadAuxDataText(out.str(), model, error, nullptr, {}, &result)) << error;
  EXPECT_FALSE(load.GetShowObjectID());
  EXPECT_EQ(load.WriteSubData(2), written);
  // Toggling the identifier line flips it and reports no change.
  TKyObject& object = HintDefinitionObject(load);
  bool ask = true;
  std::u16string yes, no;
  EXPECT_FALSE(object.Toggle(1712, 0, false, false, ask, yes, no, {}));
  EXPECT_TRUE(load.GetShowObjectID());
  values.ResetAllToDefaults();
}

}  // namespace
}  // namespace ky
