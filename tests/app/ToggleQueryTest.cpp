// Asking a record whether a field toggles (both forces set, as a grid asks each toggle cell it
// draws) changes nothing: not the field, not the case's modified mark. Walked over every field
// of one record of every type a case with one of each kind of record lists; a real toggle of a
// table of those fields marks the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "network/MixedCase.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"

namespace ky {
namespace toggle_query_test {

TEST(ToggleQueryTest, AskingWhetherAFieldTogglesChangesNothingAndARealToggleMarksTheCase) {
  RunProgramStartup();
  test::TProgramCaptions captions;
  TOPFSystem ps("toggles");
  test::BuildMixedNetwork(ps);
  test::AddMixedRecords(ps);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(4), 0.1)->SetIsTransformer(true);
  auto* interface = ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "One"));
  interface->AddElement(KyIntElemGen, ps.Gens().front(), nullptr, false, false, 1.0F);
  // Fields whose real toggle must mark the case, one or two a kind of record.
  const std::set<std::pair<std::string, std::string>> marking = {
      {"Bus", "BusScale"},          {"Gen", "GenAGCAble"},       {"Gen", "GenFuelType"},
      {"Load", "LoadStatus"},       {"Shunt", "SSStatus"},       {"Branch", "LineStatus"},
      {"Area", "BGDisplayFilter"},  {"Zone", "BGReportLimits"},  {"InjectionGroup", "PVMonGrpGenMW"},
      {"Interface", "IntMonDir:1"}, {"DCTransmissionLine", "DCLLPControl"}, {"LimitSet", "LSLineRateSet"},
      {"MTDCRecord", "MTDCStatus"}, {"PartPoint", "PPntUseFixedParFac"}};
  TKyClassList classes = ps.RegisteredClasses();
  for (const TKyObjectClass* related : ps.GetAllRelatedClasses()) classes.push_back(related);
  std::set<const TKyObjectClass*> walked;
  std::vector<std::string> changed;
  std::set<std::pair<std::string, std::string>> toggledForReal;
  int asked = 0;
  for (const TKyObjectClass* cls : classes) {
    if (!cls || !walked.insert(cls).second) continue;
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    TKyObject& record = *objects->front();
    for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
      const auto type = static_cast<std::uint16_t>(ft);
      int highest = 0;
      for (int loc = 0; loc <= highest && loc < 2; ++loc) {
        if (cls->SGGetFieldAvail(type, loc, highest, &ps).empty()) break;
        const std::string var = KyObjectFieldVariableName(type, loc);
        const std::string before = record.SGGetField(type, loc, 20, 6);
        ps.SetModified(false);
        bool ask = false;
        std::u16string yes, no;
        if (!record.Toggle(type, loc, true, true, ask, yes, no, "")) continue;
        ++asked;
        if (ps.GetModified()) changed.push_back(cls->objectName() + " " + var + " marks the case");
        if (record.SGGetField(type, loc, 20, 6) != before)
          changed.push_back(cls->objectName() + " " + var + " changes its value");
        if (!marking.contains({cls->objectName(), var})) continue;
        toggledForReal.insert({cls->objectName(), var});
        record.Toggle(type, loc, false, false, ask, yes, no, "");
        EXPECT_TRUE(ps.GetModified()) << cls->objectName() << " " << var;
        EXPECT_NE(record.SGGetField(type, loc, 20, 6), before) << cls->objectName() << " " << var;
      }
    }
  }
  EXPECT_GT(asked, 500);
  EXPECT_TRUE(changed.empty()) << changed.size() << " fields, the first: " << changed.front();
  EXPECT_EQ(toggledForReal, marking);
}

}  // namespace toggle_query_test
}  // namespace ky
