/*
 * Pins the three texts by which each element and group type is known: type name, display name and
 * explorer path. The first test reads them from the static class objects through one table of
 * rows, and the second asks live objects, where an inherited answer would show up as a wrong name.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/InjectionGroup.h"
#include "network/branches/LineShunts.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"

namespace ky {
namespace element_names_test {

// The object type name, display name and model-explorer path of every element and group
// type: files, scripts and the explorer rely on these texts as they stand.
TEST(ElementNamesTest, EveryTypeAnswersItsThreeNames) {
  // Type name and display name often differ, as in "Gen" and "Generator", so both are spelled out
  // for each row. Among the group types only TSuperArea sits under "Network"; the others are under
  // "Aggregations".
  const struct {
    const TKyObjectClass* cls;
    const char* name;
    const char* pretty;
    const char* path;
  } rows[] = {
      {&TBus::StaticClass(), "Bus", "Bus", "Network"},
      {&TGen::StaticClass(), "Gen", "Generator", "Network"},
      {&TBusLoad::StaticClass(), "Load", "Load", "Network"},
      {&TSwitchedSHunt::StaticClass(), "Shunt", "Shunt", "Network"},
      {&TGenVarLim::StaticClass(), "ReactiveCapability", "Reactive Capability", "Network"},
      {&TTRLine::StaticClass(), "Branch", "Branch", "Network"},
      {&TXFormer::StaticClass(), "Transformer", "Transformer", "Network"},
      {&TXFCorrection::StaticClass(), "XFCorrection", "Transformer Correction", "Network"},
      {&TLineShunts::StaticClass(), "LineShunt", "Line Shunt", "Network"},
      {&TArea::StaticClass(), "Area", "Area", "Aggregations"},
      {&TZone::StaticClass(), "Zone", "Zone", "Aggregations"},
      {&TSubstation::StaticClass(), "Substation", "Substation", "Aggregations"},
      {&TSuperArea::StaticClass(), "SuperArea", "Super Area", "Network"},
      {&TOwnerObject::StaticClass(), "Owner", "Owner", "Aggregations"},
      {&TInjectionGroup::StaticClass(), "InjectionGroup", "Injection Group", "Aggregations"},
      {&TStudyTrans::StaticClass(), "StudyMWTransactions", "Study MW Transactions",
       "Aggregations"},
  };
  for (const auto& row : rows) {
    // The trace uses ClassName because objectName is itself under test and could not be relied on
    // to identify a failing row.
    SCOPED_TRACE(row.cls->ClassName());
    EXPECT_EQ(row.cls->objectName(), row.name);
    // Display name and path are wide strings, so they are converted to UTF-8 before being compared
    // with the plain literals.
    EXPECT_EQ(WideToUTF8(row.cls->objectNamePretty()), row.pretty);
    EXPECT_EQ(WideToUTF8(row.cls->objectPathPretty()), row.path);
  }
}

// An object answers the names of its own type, not those of a base.
TEST(ElementNamesTest, ObjectsAnswerTheirOwnTypeName) {
  // Neither object needs a case around it, since the name depends only on the type.
  TInjectionGroup group("North", nullptr);
  EXPECT_EQ(group.objectName(), "InjectionGroup");
  TOwnerObject owner(nullptr, "Own", 1);
  EXPECT_EQ(owner.objectName(), "Owner");
}

}  // namespace element_names_test
}  // namespace ky
