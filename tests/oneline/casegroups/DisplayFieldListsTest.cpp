// The field lists of the case diagram's kinds of objects, without an object: which fields a
// kind may show, which it commonly uses and the captions it gives them (the formatting
// dialogs list them by kind).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "foundation/StringClass.h"
#include "objects/SGFieldList.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/fields/RecordField.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// The class records come typed as the general TKyObjectClass, while the field list queries used
// here belong to TScreenObjectClass. The cast is unchecked, so pass it nothing but the class of a
// screen object; a record's class such as TBus has to be queried directly.
const TScreenObjectClass& Screen(const TKyObjectClass& cls) { return static_cast<const TScreenObjectClass&>(cls); }

// Reduces a list to its type and location pairs, so that two lists can be compared with one
// EXPECT_EQ. Vectors compare element by element, so a difference in order fails as surely as a
// missing field.
std::vector<TKyFieldAddress> Addresses(const TSGFieldList& list) {
  std::vector<TKyFieldAddress> out;
  for (const TSGFieldTypeBusLoc& f : list) out.push_back(f.Address());
  return out;
}

// The listed fields with their captions, "type:location=caption".
std::vector<std::string> Listed(const TScreenObjectClass& cls, bool common) {
  // Starts empty, and the answer of the allowed query is not looked at, so a kind that offers
  // nothing simply yields an empty result.
  TSGFieldList list;
  if (common)
    cls.GetListOfCommonlyUsedFieldTypes(list);
  else
    cls.GetListOfFieldTypeBusLocsAllowed(list, nullptr);
  std::vector<std::string> out;
  // The caption is asked of the same class with a null object, as the lists are. For the line pie,
  // type 139 at location 1 becomes "139:1=MW".
  for (const TSGFieldTypeBusLoc& f : list)
    out.push_back(std::to_string(f.FieldType) + ":" + std::to_string(f.Location) + "=" +
                  WideToUTF8(cls.GetFieldAvailForLinkObjectClass(f.FieldType, f.Location, nullptr)));
  return out;
}

class DisplayFieldListsTest : public ::testing::Test {
 protected:
  // No test reads this member: it is here for what its construction and destruction do. GoogleTest
  // builds a new fixture for each test, so it is in place before a test body starts and goes after
  // it ends.
  const test::TProgramCaptions captions_;
};

// Each kind of symbol and field bound to a record goes by its own name, not its record's.
TEST_F(DisplayFieldListsTest, KindsGoByTheirOwnNames) {
  const struct {
    const TKyObjectClass& Class;
    const char* Name;
  } rows[] = {
      {TBusObject::StaticClass(), "Bus"},
      {TTransformerObject::StaticClass(), "Transformer"},
      {TBusAnaObject::StaticClass(), "Field (Bus)"},
      {TGenAnaObject::StaticClass(), "Field (Generator)"},
      {TLineAnaObject::StaticClass(), "Field (Transmission Line)"},
      {TTransAnaObject::StaticClass(), "Field (Transformer)"},
      {TSeriesCapAnaObject::StaticClass(), "Field (Series Capacitor)"},
      {TAreaAnaObject::StaticClass(), "Field (Area)"},
      {TSuperAreaAnaObject::StaticClass(), "Field (Super Area)"},
      {TSubstationAnaObject::StaticClass(), "Field (Substation)"},
      {TInterfacePieObject::StaticClass(), "Pie Chart (Interface)"},
  };
  // The right side is a plain C string, compared by content with the converted UTF-8 name. The
  // class name is printed on failure, since the loop would otherwise not tell which row was wrong.
  for (const auto& row : rows) EXPECT_EQ(WideToUTF8(row.Class.objectNamePretty()), row.Name) << row.Class.ClassName();
}

// Kinds with lists of their own: the same list commonly used and allowed, by their captions.
TEST_F(DisplayFieldListsTest, KindsWithTheirOwnListsNameTheirFields) {
  // These two captions are read from the field type table, so the rows below fix just the
  // "Transformer " put in front of them and keep passing if the table's wording changes.
  const std::string tap = WideToUTF8(FieldTypeCaption(154));
  const std::string phase = WideToUTF8(FieldTypeCaption(384));
  // Fields holds the expected entries in the form that Listed builds, in the order in which the
  // kind must give them.
  const struct {
    const char* Name;
    const TKyObjectClass& Class;
    std::vector<std::string> Fields;
  } kinds[] = {
      {"line pie", TLinePieChartObject::StaticClass(),
       {"490:0=Default", "139:0=MVA", "139:1=MW", "139:2=MVar", "145:0=Amp/MVA", "402:0=CTG", "442:0=PTDF"}},
      {"line gauge", TLineGaugeObject::StaticClass(),
       {"490:0=Default", "139:0=MVA", "139:1=MW", "139:2=MVar", "145:0=Amp/MVA", "402:0=CTG", "442:0=PTDF"}},
      {"interface pie", TInterfacePieObject::StaticClass(), {"490:0=Default", "139:0=MW", "402:0=CTG", "442:0=PTDF"}},
      {"transformer field", TTransAnaObject::StaticClass(),
       {"124:0=" + WideToUTF8(FieldTypeCaption(124)), "125:0=" + WideToUTF8(FieldTypeCaption(125)),
        "384:0=Transformer " + phase, "154:0=Transformer " + tap}},
      {"series capacitor field", TSeriesCapAnaObject::StaticClass(),
       {"503:0=Bypassed/NotBypassed", "504:0=Capacitor Value"}},
      {"window field", TKyFormGenericFieldObject::StaticClass(),
       {"1269:0=Animation Rate", "223:0=Mouse X", "224:0=Mouse Y", "223:1=Screen Center X", "224:1=Screen Center Y ",
        "1485:0=Zoom Percentage", "1697:0=File Name", "1697:1=Path\\File Name"}},
      {"flow arrow", TLineFlowObject::StaticClass(), {}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Name);
    // One expected list serves both queries. For the flow arrow this means that both must leave
    // the list empty.
    EXPECT_EQ(Listed(Screen(k.Class), false), k.Fields);
    EXPECT_EQ(Listed(Screen(k.Class), true), k.Fields);
  }
  // Another field of a pie is named by the style it falls to.
  EXPECT_EQ(Screen(TLinePieChartObject::StaticClass()).GetFieldAvailForLinkObjectClass(1, 0, nullptr), u"Amp/MVA");
  EXPECT_EQ(Screen(TKyFormGenericFieldObject::StaticClass()).GetFieldAvailForLinkObjectClass(1, 0, nullptr), u"");
}

// The element pie charts offer their kind's fields, with their records' captions.
TEST_F(DisplayFieldListsTest, ElementPiesOfferTheirKindsFields) {
  // The chart's class is looked up by element kind; the loop below then holds its captions against
  // those of TBus, the record class of that kind.
  const TScreenObjectClass& bus = Screen(TCaseElementPie::ClassOfKind(TElementPieChartGaugeObject::TKind::Bus));
  TSGFieldList allowed;
  ASSERT_TRUE(bus.GetListOfFieldTypeBusLocsAllowed(allowed, nullptr));
  std::vector<std::string> names;
  for (const TSGFieldTypeBusLoc& f : allowed) {
    // Names are collected instead of numbers, so the expected list further down can be read
    // without knowing the type codes.
    names.push_back(KyObjectFieldVariableName(f.FieldType, f.Location));
    // The record's caption query takes this extra argument; its value is not used afterwards.
    int highest = 0;
    EXPECT_EQ(bus.GetFieldAvailForLinkObjectClass(f.FieldType, f.Location, nullptr),
              TBus::StaticClass().SGGetFieldAvail(f.FieldType, f.Location, highest, nullptr));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"BusGenMW", "BusGenMVR", "BusSS", "BusPUVolt", "BusAngle", "BusMCMW"}));
  TSGFieldList common;
  bus.GetListOfCommonlyUsedFieldTypes(common);
  EXPECT_EQ(Addresses(common), Addresses(allowed));
}

// A field of a record shows any field of it that has a caption; the group fields add their
// flows to another group (the area its cost too), and the line field its own common fields.
TEST_F(DisplayFieldListsTest, RecordFieldsShowTheirRecordsFieldsAndTheGroupFieldsTheirOwn) {
  // The expected list is gathered straight from the record class, without going through the field
  // kind under test.
  TSGFieldList busFields;
  AddAllAvailableFields(TBus::StaticClass(), busFields);
  TSGFieldList allowed;
  ASSERT_TRUE(Screen(TBusAnaObject::StaticClass()).GetListOfFieldTypeBusLocsAllowed(allowed, nullptr));
  EXPECT_EQ(Addresses(allowed), Addresses(busFields));
  // Guards the comparison above, which would also pass if both lists were empty.
  ASSERT_GT(allowed.Count(), 20);

  // A symbol shows no field.
  EXPECT_FALSE(Screen(TBusObject::StaticClass()).GetListOfFieldTypeBusLocsAllowed(allowed, nullptr));
  // The list still held the bus fields from the query before, so a count of zero shows that the
  // refusing call also empties what it is given.
  EXPECT_EQ(allowed.Count(), 0);

  const TScreenObjectClass& area = Screen(TAreaAnaObject::StaticClass());
  ASSERT_TRUE(area.GetListOfFieldTypeBusLocsAllowed(allowed, nullptr));
  ASSERT_GE(allowed.Count(), 4);
  // Despite the variable's name, the first entry is the area's cost; the other three are the flows
  // to another area.
  const std::vector<TKyFieldAddress> flows{{385, 0}, {412, 0}, {413, 0}, {414, 0}};
  // A negative index means that the field is not in the list; the loop that builds the expected
  // list relies on the same rule.
  for (const TKyFieldAddress& f : flows) EXPECT_GE(allowed.IndexOfField(f.FieldType, f.Location), 0) << f.FieldType;
  EXPECT_EQ(area.GetFieldAvailForLinkObjectClass(385, 0, nullptr), u"Total Cost ($)");
  EXPECT_EQ(area.GetFieldAvailForLinkObjectClass(412, 0, nullptr), u"MW Flow to Other Area");
  EXPECT_EQ(area.GetFieldAvailForLinkObjectClass(414, 0, nullptr), u"Sched. Flow to Other Area");
  TSGFieldList common, areaCommon;
  area.GetListOfCommonlyUsedFieldTypes(common);
  TArea::StaticClass().GetListOfCommonlyUsedFieldTypes(areaCommon);
  // The expected order is the area record's own common fields first, then the four extras in the
  // order above, leaving out those already present. If the record listed 412 itself, just 385, 413
  // and 414 would be appended, so a field listed twice fails the test.
  std::vector<TKyFieldAddress> expected = Addresses(areaCommon);
  for (const TKyFieldAddress& f : flows)
    if (areaCommon.IndexOfField(f.FieldType, f.Location) < 0) expected.push_back(f);
  EXPECT_EQ(Addresses(common), expected);

  // The zone field is checked more loosely than the area: one of its flows must be among the
  // common fields, with a caption that says zone instead of area.
  const TScreenObjectClass& zone = Screen(TZoneAnaObject::StaticClass());
  zone.GetListOfCommonlyUsedFieldTypes(common);
  ASSERT_GE(common.Count(), 2);
  EXPECT_GE(common.IndexOfField(413, 0), 0);
  EXPECT_EQ(zone.GetFieldAvailForLinkObjectClass(413, 0, nullptr), u"Mvar Flow to Other Zone");

  const TScreenObjectClass& line = Screen(TLineAnaObject::StaticClass());
  line.GetListOfCommonlyUsedFieldTypes(common);
  // The order is part of the check and is not numeric: 132 leads and 129 comes last.
  EXPECT_EQ(Addresses(common), (std::vector<TKyFieldAddress>{
                                   {132, 0}, {133, 0}, {134, 0}, {136, 0}, {130, 0}, {131, 0}, {129, 0}}));
  ASSERT_TRUE(line.GetListOfFieldTypeBusLocsAllowed(allowed, nullptr));
  // The common list has seven entries by now, so the allowed one needs at least eight: the line
  // field's short list must not limit what it may show.
  EXPECT_GT(allowed.Count(), common.Count());
}

}  // namespace
}  // namespace ky
