// Injection groups with their points, DC lines, a multi-terminal DC record with its parts
// and a FACTS device written as auxiliary data and read into a fresh case, in both forms
// and under the three key styles: every file-format field of every record and part, and
// the points of the SUBDATA blocks, come back equal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFullPrecisionWriter.h"
#include "files/CustomAuxFileData.h"
#include "network/ElementKeyFields.h"
#include "network/MixedCase.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/KyDataObject.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace aux_groups_and_dc_round_trip_test {

// The types written, in the order a reader needs them; the labels of buses, generators and
// groups travel with them.
const TKyClassList& WrittenClasses() {
  static const TKyClassList classes{
      &TArea::StaticClass(),           &TZone::StaticClass(),       &TBus::StaticClass(),
      &TGen::StaticClass(),            &TBusLoad::StaticClass(),    &TSwitchedSHunt::StaticClass(),
      &TInjectionGroup::StaticClass(), &TDCLine::StaticClass(),     &TMultiTerminalDC::StaticClass(),
      &TFactsDevice::StaticClass()};
  return classes;
}

// The types compared: the written ones and the parts their blocks carry.
const TKyClassList& ComparedClasses() {
  static const TKyClassList classes{
      &TBus::StaticClass(),        &TGen::StaticClass(),          &TBusLoad::StaticClass(),
      &TSwitchedSHunt::StaticClass(), &TInjectionGroup::StaticClass(), &TDCLine::StaticClass(),
      &TMultiTerminalDC::StaticClass(), &TMTDCBus::StaticClass(),  &TMTDCConverter::StaticClass(),
      &TMTDCLine::StaticClass(),   &TFactsDevice::StaticClass()};
  return classes;
}

TSGFieldList FileFields(const TKyObjectClass& cls) {
  TSGFieldList fields;
  cls.addFileFormatFields(fields);
  return fields;
}

// The key style, the agreement to write unlinked points and the writer's state, for its
// lifetime.
class TWriteScope {
 public:
  explicit TWriteScope(int style)
      : style_(KeyIdentifierChoice.load()), unlinked_(SaveUnlinkedPartPointsInAux()) {
    KeyIdentifierChoice = style;
    SetSaveUnlinkedPartPointsInAux(true);
  }
  ~TWriteScope() {
    KeyIdentifierChoice = style_;
    SetSaveUnlinkedPartPointsInAux(unlinked_);
  }
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;

 private:
  int style_;
  bool unlinked_;
  TAuxFileWriteScope writing_;
};

// Every type with its file-format fields at full precision; the labels of buses, generators
// and groups travel with them.
std::string WriteCase(TPowerSystem& ps, int form) {
  return test::WriteFullPrecisionSections(ps, form, WrittenClasses(),
                                          [](const TKyObjectClass& cls, TSGFieldList& fields) {
                                            if (&cls == &TBus::StaticClass() || &cls == &TGen::StaticClass() ||
                                                &cls == &TInjectionGroup::StaticClass())
                                              fields.AddField(KyFieldTypeAllLabels, 0);
                                          });
}

class AuxGroupsAndDCRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    test::BuildMixedNetwork(source_);
    test::AddMixedRecords(source_);
  }

  TOPFSystem source_{"Source"};
  TOPFSystem target_{"Target"};
};

TEST_P(AuxGroupsAndDCRoundTrip, EveryRecordAndPartComesBackEqual) {
  const auto [form, style] = GetParam();
  std::string text;
  {
    const TWriteScope scope(style);
    text = WriteCase(source_, form);
  }
  for (const char* block : {"<SUBDATA PartPoint>", "<SUBDATA MTDCBus>", "<SUBDATA MTDCConverter>",
                            "<SUBDATA MTDCTransmissionLine>"})
    EXPECT_NE(text.find(block), std::string::npos) << block;

  test::TRecordingLog log;
  std::string error;
  TKyGenericDataModel* model = &target_;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log, {}, &result)) << error << "\n" << text;
  EXPECT_EQ(result.Refused, 0) << text;
  // The one line: Outer's unlinked point stays unlinked.
  ASSERT_EQ(log.lines.size(), 1u) << text;
  EXPECT_NE(log.lines[0].find("Outer PartPoint"), std::string::npos) << log.lines[0];

  for (const TKyObjectClass* cls : ComparedClasses()) {
    const std::vector<std::string> back = test::FileFieldTexts(target_, *cls);
    const std::vector<std::string> written = test::FileFieldTexts(source_, *cls);
    ASSERT_EQ(back.size(), written.size()) << cls->objectName();
    for (std::size_t i = 0; i < back.size(); ++i)
      EXPECT_EQ(back[i], written[i]) << cls->objectName() << " value " << i;
  }
  ASSERT_EQ(target_.InjectionGroupCount(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(test::PointTexts(*target_.GetInjectionGroup(i)),
              test::PointTexts(*source_.GetInjectionGroup(i)))
        << source_.GetInjectionGroup(i)->GetName();
  const TInjectionGroup* outer = target_.FindInjectionGroupByName("Outer");
  EXPECT_TRUE(outer->HasUnlinkedPoints());
  EXPECT_TRUE(outer->ContainsGroup(target_.FindInjectionGroupByName("Inner")));
  EXPECT_EQ(target_.DCLineCount(), 2);
  EXPECT_EQ(target_.FactsDevices().size(), 1u);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  static const char* const kStyles[] = {"Numbers", "Names", "Labels"};
  return std::string(std::get<0>(info.param) == AuxFormAuxDef ? "AUXDEF" : "AUXCSV") +
         kStyles[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(FormsAndKeys, AuxGroupsAndDCRoundTrip,
                         ::testing::Combine(::testing::Values(AuxFormAuxDef, AuxFormAuxCsv),
                                            ::testing::Values(KyKeyIdentifierPrimary,
                                                              KyKeyIdentifierSecondary,
                                                              KyKeyIdentifierLabel)),
                         CaseName);

// The whole-case writer reaches the new types through the case's lists.
TEST(AuxGroupsAndDCWholeCase, TheWholeCaseWriterWritesTheNewTypes) {
  TOPFSystem source("Source");
  test::BuildMixedNetwork(source);
  test::AddMixedRecords(source);
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, source, error, options, nullptr)) << error;
  const std::string text = out.str();
  for (const TKyObjectClass* cls : {static_cast<const TKyObjectClass*>(&TInjectionGroup::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TDCLine::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TMultiTerminalDC::StaticClass()),
                                    static_cast<const TKyObjectClass*>(&TFactsDevice::StaticClass())})
    EXPECT_NE(text.find("DATA (" + cls->objectName()), std::string::npos) << cls->objectName();
  TOPFSystem target("Target");
  TKyGenericDataModel* model = &target;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  EXPECT_EQ(target.InjectionGroupCount(), 2);
  EXPECT_EQ(target.DCLineCount(), 2);
  EXPECT_EQ(target.MTDCCount(), 1);
  EXPECT_EQ(target.GetMTDCByNumber(5)->Converters().Count(), 3);
  EXPECT_EQ(target.FactsDevices().size(), 1u);
}

}  // namespace aux_groups_and_dc_round_trip_test
}  // namespace ky
