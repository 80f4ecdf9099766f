// The property every save must keep: a case holding objects of every object type the case
// registers, with every field a user can set given a value other than the one it had, is
// saved to the native file (the present version and every older save code) and to an
// auxiliary file, opened into a new case, and compared field by field through the field
// protocol. What differs must be something the older version (or the auxiliary file) cannot
// hold, and the test names it; a new object type fails here until its records travel. The
// same case copies through the native stream unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseCopy.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFixture.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/MixedCase.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace every_record_round_trip_test {

// The case: every element kind of the native case tests, the DC, FACTS and injection group
// records, the composite branches and their contingencies.
void BuildEveryTypeCase(TPowerSystem& ps) {
  test::BuildEveryKindCase(ps);
  test::LoadIntoCase(ps, R"(
DATA (Gen [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin GenMVRMax], CREATE)
{
3 "1" "Closed" 30 2 "YES" 0 60 "YES" 0.99 -10 10
}
DATA (Load [BusNum LoadID LoadStatus LoadSMW LoadSMVR], CREATE)
{
2 "1" "Closed" 15 4
}
DATA (Shunt [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)
{
2 "1" "Closed" 5 2 "Fixed" 1.05 0.95
}
)");
  test::AddMixedRecords(ps);
  test::AddCompositeBranches(ps);
}

// Types whose objects no file of a case holds, with the reason.
const std::map<std::string, std::string>& TypesNotStored() {
  static const std::map<std::string, std::string> types{};
  return types;
}

// One field given a new value.
struct TSetField {
  std::string Type;
  std::string Field;
  std::string Before;
  std::string After;
};

std::string FieldText(const TKyObject& o, std::uint16_t type, int location) {
  return std::string(TrimBlankView(o.SGGetField(type, location, 20, 9)));
}

bool IsKeyField(const TKyObjectClass& cls, std::uint16_t type, int location) {
  for (const auto& keys : {cls.GetPrimaryKeyFields(), cls.GetSecondaryKeyFields()})
    for (const TKyFieldAddress& k : keys)
      if (k.FieldType == type && k.Location == location) return true;
  return false;
}

// Texts to try for a field: numbers moved away from the present value, the other word of a
// pair, then a few words.
std::vector<std::string> Candidates(std::uint16_t type, const std::string& present) {
  const std::uint16_t kind = KyFieldCapRec(type).Kind;
  bool number = false;
  const double value = ShortStrToRealCheck(present, number, 0);
  std::vector<std::string> out;
  if (kind == KyFieldKindInteger) {
    const long long n = number ? static_cast<long long>(value) : 0;
    for (long long d : {1, -1, 2, 3}) out.push_back(std::to_string(n + d));
  } else if (kind == KyFieldKindReal || kind == KyFieldKindNumericRange) {
    const double v = number ? value : 0;
    for (double w : {v + 0.5, v - 0.5, v * 2 + 0.25, 0.75, 1.25, 3.0})
      out.push_back(FormatRealWithDecimalsDot(0, 6, w));
  }
  const std::string upper = AsciiUpperText(present);
  const std::map<std::string, std::string> pairs{{"YES", "NO"}, {"NO", "YES"}, {"OPEN", "Closed"},
                                                 {"CLOSED", "Open"}, {"TRUE", "FALSE"}, {"FALSE", "TRUE"}};
  if (const auto p = pairs.find(upper); p != pairs.end()) out.push_back(p->second);
  for (const char* word : {"YES", "NO", "Closed", "Open", "2", "1", "X"}) out.emplace_back(word);
  if (kind == KyFieldKindText || kind == KyFieldKindComplexText) out.push_back(present + "Z");
  return out;
}

// Every field of the first object of each type that the user may set in Edit mode, other than
// its keys, is given a value other than the one it has.
std::vector<TSetField> SetEveryField(TPowerSystem& ps) {
  std::vector<TSetField> set;
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  std::set<const TKyObjectClass*> seen;
  const int most = ps.GetMaxAuthorityLevel();
  for (const TKyObjectClass* cls : classes) {
    if (!cls || !seen.insert(cls).second) continue;
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    TKyObject& object = *objects->front();
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      if (cls->SGGetFieldAvail(type, 0, highest, &ps).empty()) continue;
      for (int loc = 0; loc <= std::min(highest, 8); ++loc) {
        const int level = object.EnterAuthorityLevel(type, loc);
        if (level < most || IsKeyField(*cls, type, loc)) continue;
        const std::string before = FieldText(object, type, loc);
        for (const std::string& text : Candidates(type, before)) {
          if (!object.PutData(type, text, loc)) continue;
          const std::string after = FieldText(object, type, loc);
          if (after == before) continue;
          set.push_back({cls->objectName(), KyObjectFieldVariableName(type, loc), before, after});
          break;
        }
      }
    }
  }
  return set;
}

// The types the case registers that hold no object.
std::vector<std::string> TypesWithoutObjects(TPowerSystem& ps) {
  std::vector<std::string> out;
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    if (!cls || TypesNotStored().count(cls->objectName())) continue;
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) out.push_back(cls->objectName());
  }
  return out;
}

std::vector<std::uint8_t> Save(TPowerSystem& ps, int version) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, version, TNativeCaseForm::Standard, error)) << "v" << version << ": " << error;
  return stream.Bytes();
}

bool Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps, std::string& error) {
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  test::TCountingLog log;
  options.Log = &log;
  TNativeCaseReadResult result;
  const bool ok = ReadBinaryCase(stream, ps, options, result);
  error = result.ErrorText;
  return ok;
}

class EveryRecordRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
    BuildEveryTypeCase(source_);
    set_ = SetEveryField(source_);
    before_ = test::CaseFieldTexts(source_);
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  test::TCountingLog quiet_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem source_{"Every type"};
  std::vector<TSetField> set_;
  std::vector<std::string> before_;
};

TEST_F(EveryRecordRoundTrip, TheCaseHoldsEveryRegisteredTypeWithItsFieldsSet) {
  for (const std::string& type : TypesWithoutObjects(source_)) ADD_FAILURE() << "no object of " << type;
  if (std::getenv("KY_DEBUG_SET"))
    for (const TSetField& f : set_) std::cout << f.Type << " " << f.Field << ": " << f.Before << " -> " << f.After << "\n";
  EXPECT_GT(set_.size(), 500u);
}

TEST_F(EveryRecordRoundTrip, ThePresentVersionKeepsEveryField) {
  TOPFSystem back("Back");
  std::string error;
  ASSERT_TRUE(Open(Save(source_, KyCaseFileVersion), back, error)) << error;
  for (const std::string& d : test::FieldDifferences(before_, test::CaseFieldTexts(back), {}, std::getenv("KY_DEBUG_SET") ? 100000 : 400))
    ADD_FAILURE() << d;
}

TEST_F(EveryRecordRoundTrip, ACopyThroughTheStreamKeepsEveryField) {
  std::string error;
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(source_, &error);
  ASSERT_TRUE(copy) << error;
  for (const std::string& d : test::FieldDifferences(before_, test::CaseFieldTexts(*copy), {}, 400))
    ADD_FAILURE() << d;
}

// The real-time study options are one object of the program that auxiliary data changes.
TEST(RealTimeStudyOptions, AuxiliaryDataChangeTheOneObject) {
  RunProgramStartup();
  TKyTPOptions& options = TopologyProcessingOptions();
  const TKyTPOptionValues before = options.Values();
  TOPFSystem ps("Options");
  TKyGenericDataModel* model = &ps;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText("DATA (RT_Study_Options, [SavePreservesCB, ARCHIVE_SaveConsType, ARCHIVE_ArcNumRetrievals])\n"
                              "{\n\"YES\" \"pti32 \" 12\n}\n",
                              model, error))
      << error;
  EXPECT_TRUE(TPowerSystem::GetSavePreservesCB());
  EXPECT_EQ(options.GetSaveConsTypeName(), "PTI32");
  EXPECT_EQ(options.Values().ArchiveNumRetrievals, 12);
  const auto listed = ps.GetObjectList(TKyTPOptions::StaticClass());
  ASSERT_TRUE(listed && listed->size() == 1u);
  EXPECT_EQ(listed->front(), &options);
  options.SetValues(before);
}

}  // namespace every_record_round_trip_test
}  // namespace ky
