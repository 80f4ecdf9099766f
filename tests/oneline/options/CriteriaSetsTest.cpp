/*
 * Exercises criteria sets, which decide which symbols of a oneline window count as chosen, by
 * type, area, zone, voltage, layer and visibility. The fixture links symbols of made-up display
 * classes to small fake elements and replaces the global element hooks, so that a set learns the
 * location, buses and area number of an element from this code. Tests then put a set into a state,
 * ask it about symbols, or send it through its three outside forms: single fields, binary records
 * and SUBDATA text lines. Classes are cached for the whole process and the hooks are global, so
 * the order of first use and the restoring of the hooks both matter.
 */
#include "oneline/options/CriteriaSets.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FormerObjectNames.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenLayer.h"
#include "oneline/options/OptionsTestSupport.h"
#include "support/TestCaptions.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

using test::TBytes;
using test::TLinesLog;

// Case elements of the tests.
struct TFakeBus : TKyObject {
  TFakeBus(int a, int z, double k) : area(a), zone(z), kv(k) {}
  // The three values that the fixture's Location hook hands to the criteria.
  int area, zone;
  double kv;
};
// Borrows its two end buses. It has no location of its own, so criteria reach it only through the
// buses that the Buses hook returns.
struct TFakeBranch : TKyObject {
  TFakeBranch(const TFakeBus* f, const TFakeBus* t) : from(f), to(t) {}
  const TFakeBus* from;
  const TFakeBus* to;
};
// Stands for an area, and in places for an element of the wrong kind: the Location and Buses hooks
// both answer nullopt for it.
struct TFakeArea : TKyObject {
  explicit TFakeArea(int n) : number(n) {}
  int number;
};

// A display class of the given name, optionally derived from another; a field class shows
// a single field and so offers a choice of fields.
const TKyObjectClass& DisplayClass(const std::string& name, const TKyObjectClass* parent = nullptr,
                                   bool field = false) {
  // One class object per name, kept until the process ends because symbols and sets hold on to its
  // address. Parent and field count only on the first call for a name; later calls return the
  // stored class and ignore them. A class that needs either must therefore be made with them
  // before anyone asks for it by name alone.
  static std::map<std::string, std::unique_ptr<TScreenObjectClass>> classes;
  auto& slot = classes[name];
  if (!slot) {
    TKyObjectClassSpec spec;
    spec.ClassName = name;
    spec.Parent = parent ? parent : &TPokeObject::StaticClass();
    // The variable-name format bit is what makes a class a field class here; the other classes get
    // the common kinds alone.
    const std::uint32_t kinds = KyScreenObjectFormatKinds | (field ? 1u << KyFormatVariableName : 0u);
    slot = std::make_unique<TScreenObjectClass>(spec, TScreenObjectClassSpec{kinds, nullptr, {}});
  }
  return *slot;
}


// The values stand in the text in this order.
bool InOrder(const WideString& text, const std::vector<std::string>& values) {
  // Each search starts behind the end of the previous match, so one piece of text cannot serve two
  // values. For {"Area", "Nowhere", "\"Nowhere\" // 3"} the text must hold the bare name first and
  // the whole line again after it. An empty list is met by any text.
  std::size_t at = 0;
  for (const std::string& v : values) {
    const std::size_t found = text.find(UTF8ToWide(v), at);
    if (found == WideString::npos) return false;
    at = found + UTF8ToWide(v).size();
  }
  return true;
}

// A poke object whose class is chosen at run time, so one C++ type can play a bus, a branch, an
// area or a text. It keeps a reference to the class, which must outlive it; the cache in
// DisplayClass sees to that.
class TSymbol : public TPokeObject {
 public:
  TSymbol(TNWin* window, const TKyObjectClass& cls, TKyObject* element)
      : TPokeObject(window, KyObjectModeIdle, 0, 0, 0), cls_(cls) {
    // Null is allowed and makes a symbol that is linked to no element.
    LinkedObject = element;
  }
  const TKyObjectClass& Class() const override { return cls_; }

 private:
  const TKyObjectClass& cls_;
};

// Sets up the window, the list of types a set may choose from, and the hooks. The hooks are one
// global object, so the fixture saves them before its first change and puts them back in the
// destructor; a test may therefore replace a hook freely without disturbing the next one.
class CriteriaSetsTest : public ::testing::Test {
 protected:
  CriteriaSetsTest() : window_(std::array<float, 4>{0, 100, 0, 100}, nullptr) {
    RegisterOnelineObjectClasses();
    saved_ = KyCriteriaElementHooks();
    TCriteriaElementHooks& h = KyCriteriaElementHooks();
    // Answers for buses alone. With nullopt for a branch or an area, the set has to go by the
    // other hooks.
    h.Location = [](const TKyObject& o) -> std::optional<TCriteriaElementLocation> {
      if (const auto* b = dynamic_cast<const TFakeBus*>(&o)) return TCriteriaElementLocation{b->area, b->zone, b->kv};
      return std::nullopt;
    };
    // Gives both ends of a branch. The tie runs from area 1, zone 10, 69 kV to area 2, zone 20,
    // 138 kV, so it can meet a criterion through either end.
    h.Buses = [](const TKyObject& o, TCriteriaGroupKind) -> std::optional<std::vector<const TKyObject*>> {
      if (const auto* br = dynamic_cast<const TFakeBranch*>(&o)) return std::vector<const TKyObject*>{br->from, br->to};
      return std::nullopt;
    };
    h.AreaNumber = [](const TKyObject& o) -> std::optional<std::int32_t> {
      if (const auto* a = dynamic_cast<const TFakeArea*>(&o)) return a->number;
      return std::nullopt;
    };
    // These names are not in alphabetical order, and the last test relies on that.
    for (const char* n : {"TBusObject", "TTransformerObject", "TAreaObject", "TTextObject", "TMSLineAnaObject"})
      classes_.push_back(&DisplayClass(n));
    // Must be the first request for this name, since only the first one can make it a field class.
    // The tests later ask for it by name alone.
    classes_.push_back(&DisplayClass("TLineAnaObject", nullptr, true));
    // The model has areas but no zones. The names are picked for edge cases: area 5 is called
    // "12", which looks like a number, and the name of area 7 has blanks around it.
    h.AreasOrZones = [](TKyGenericDataModel*, bool zones)
        -> std::optional<std::vector<std::pair<std::int32_t, std::string>>> {
      if (zones) return std::nullopt;
      return std::vector<std::pair<std::int32_t, std::string>>{{5, "12"}, {7, " West "}, {12345, "Far"}};
    };
    classes_.push_back(&TMultiplePokeObject::StaticClass());
  }
  ~CriteriaSetsTest() override { KyCriteriaElementHooks() = saved_; }

  // The window takes ownership; the pointer returned is borrowed and lives as long as the window
  // keeps the object.
  TSymbol* Add(const char* cls, TKyObject* element) {
    return static_cast<TSymbol*>(window_.AddObject(std::make_unique<TSymbol>(&window_, DisplayClass(cls), element)));
  }
  // Selects every type, so that a symbol of a listed class is never turned down for its type and a
  // test sees the effect of the one restriction it adds.
  std::unique_ptr<TDisplayObjectConditionPS> NewSet(const char* name = "S") {
    auto set = std::make_unique<TDisplayObjectConditionPS>(nullptr, classes_, name);
    for (int i = 0; i < set->Managers.Count(); ++i) set->Managers.Get(i)->Selected = true;
    return set;
  }

  TNWin window_;
  TKyClassList classes_;
  TCriteriaElementHooks saved_;
  // 68.9 and 69 lie just below and exactly on the voltage limit used in the tests, which shows
  // whether the limit itself belongs to the range.
  TFakeBus low_{1, 10, 68.9}, mid_{1, 10, 69}, high_{2, 20, 138};
  TFakeBranch tie_{&mid_, &high_};
  TFakeArea area1_{1}, area2_{2};
};

// Asks one set about seven symbols under each restriction. An unlinked bus fails once a voltage,
// area or zone is asked for, while a text, which has no element by nature, is not held to them.
TEST_F(CriteriaSetsTest, ElementsMeetAreaZoneAndVoltageRestrictions) {
  auto set = NewSet();
  TSymbol* busLow = Add("TBusObject", &low_);
  TSymbol* busMid = Add("TBusObject", &mid_);
  TSymbol* busHigh = Add("TBusObject", &high_);
  TSymbol* tie = Add("TTransformerObject", &tie_);
  TSymbol* areaTwo = Add("TAreaObject", &area2_);
  TSymbol* unlinked = Add("TBusObject", nullptr);
  TSymbol* text = Add("TTextObject", nullptr);
  struct TCase {
    const char* what;
    // Applied to a set that was just reset and has all its types selected.
    std::function<void(TDisplayObjectConditionPS&)> set;
    std::array<bool, 7> meets;  // low, mid, high, tie, area 2, unlinked bus, text
  };
  const TCase cases[] = {
      {"nothing restricted", [](auto&) {}, {true, true, true, true, true, true, true}},
      {"69 kV and above",
       [](auto& s) {
         s.KVRestricted = true;
         // The lower limit counts as inside: 69 meets and 68.9 does not. The tie meets as both its
         // ends are at 69 or more.
         s.KVRange = TMaxMin(69, 9999);
       },
       {false, true, true, true, true, false, true}},
      {"exactly 69 kV",
       [](auto& s) {
         s.KVRestricted = true;
         // With equal limits both ends of the range must be inclusive for 69 to meet. The tie
         // still does, through its 69 kV end, though its other end is at 138.
         s.KVRange = TMaxMin(69, 69);
       },
       {false, true, false, true, true, false, true}},
      {"area 2",
       [](auto& s) {
         s.AreasRestricted = true;
         s.AreaNumbers.AddRange(2, 2, true);
       },
       {false, false, true, true, true, false, true}},
      {"area restricted to an empty list",
       [](auto& s) { s.AreasRestricted = true; },
       {false, false, false, false, true, true, true}},
      {"zone 10",
       [](auto& s) {
         s.ZonesRestricted = true;
         // The tie meets through its end in zone 10, and the area symbol is not held to a zone
         // restriction.
         s.ZoneNumbers.AddRange(10, 10, true);
       },
       {true, true, false, true, true, false, true}},
      {"all except area 2",
       [](auto& s) {
         s.AreasRestricted = true;
         s.AreaNumbers.AddRange(2, 2, true);
         // Turns the whole answer round, not just the area test: each of the seven results is the
         // opposite of those in the "area 2" row, so the text, which met there, fails here.
         s.AllExceptCriteria = true;
       },
       {true, true, false, false, false, true, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one set, so each begins with a reset to keep the restrictions of the row
    // before out of it; the types are then selected again.
    set->Reset(nullptr);
    for (int i = 0; i < set->Managers.Count(); ++i) set->Managers.Get(i)->Selected = true;
    c.set(*set);
    const TSymbol* objects[] = {busLow, busMid, busHigh, tie, areaTwo, unlinked, text};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(set->MeetsDisplayObject(*objects[i]), c.meets[i]) << i;
  }
}

TEST_F(CriteriaSetsTest, TypesGroupsLayersAndVisibility) {
  auto set = NewSet();
  TSymbol* bus = Add("TBusObject", &high_);
  // A subclass of a selected type has no entry of its own.
  DisplayClass("TSpecialBusObject", &DisplayClass("TBusObject"));
  // Its class is not in classes_, so the set has no manager for it, although its parent's type is
  // selected. Type selection goes by the exact class and not by inheritance.
  TSymbol* derived = Add("TSpecialBusObject", &high_);
  ASSERT_TRUE(derived->Class().InheritsFrom(DisplayClass("TBusObject")));
  EXPECT_FALSE(set->MeetsDisplayObject(*derived));
  set->AllExceptCriteria = true;
  EXPECT_TRUE(set->MeetsDisplayObject(*derived));  // every visible object of an unselected type
  set->AllExceptCriteria = false;

  // A group meets when a member does; the group itself is not tested.
  auto group = std::make_unique<TMultiplePokeObject>(&window_, KyObjectModeIdle, 0, 0);
  // The member is linked to the 68.9 kV bus, so a range of 60 to 70 lets the group meet through
  // it.
  auto* inside = new TSymbol(&window_, DisplayClass("TBusObject"), &low_);
  ASSERT_TRUE(group->AddMember(inside, false));
  auto* groupPtr = window_.AddObject(std::move(group));
  set->KVRestricted = true;
  set->KVRange = TMaxMin(60, 70);
  EXPECT_TRUE(set->MeetsDisplayObject(*groupPtr));
  // Now the member at 68.9 is outside and takes the group with it, while the lone bus at 138 is
  // inside. This range stays in force for the layer checks below.
  set->KVRange = TMaxMin(100, 200);
  EXPECT_FALSE(set->MeetsDisplayObject(*groupPtr));
  EXPECT_TRUE(set->MeetsDisplayObject(*bus));

  // A hidden layer: the object does not meet while only visible objects count.
  TScreenLayer* hidden = window_.Layers().Add(TScreenLayer::NewPlain("Hidden", &window_));
  hidden->Shown = false;
  bus->SetLayer(0, hidden);
  EXPECT_FALSE(set->MeetsDisplayObject(*bus));
  // Called this way the test leaves the layer's visibility out, so the same bus on the same hidden
  // layer meets.
  EXPECT_TRUE(set->ObjectMeets(*bus, true));
  set->LayersRestricted = true;
  // Layer names compare without regard to case: "hidden" matches the layer "Hidden".
  set->AddLayerName("hidden");
  EXPECT_TRUE(set->ObjectMeets(*bus, true));
  // The bus at 138 kV is still within 100 to 200, so the failure can only come from the layer
  // list.
  set->LayerNames = {"Other"};
  EXPECT_FALSE(set->ObjectMeets(*bus, true));

  // A multi-section line field of another element: no group criteria, so with only a kV
  // restriction it fails; a branch symbol of another element fails as well.
  TSymbol* msField = Add("TMSLineAnaObject", &area1_);
  TSymbol* wrongBranch = Add("TTransformerObject", &area1_);
  // Takes the layer list out of play, leaving the voltage as the only restriction for the next
  // check.
  set->LayersRestricted = false;
  EXPECT_FALSE(set->MeetsDisplayObject(*msField));
  set->KVRestricted = false;
  EXPECT_TRUE(set->MeetsDisplayObject(*msField));
  // Fails even with no restriction left: a branch type needs an element that the Buses hook knows
  // as a branch, and an area is none.
  EXPECT_FALSE(set->MeetsDisplayObject(*wrongBranch));
}

// Drives the set through its text fields. The "use all" fields say the opposite of the Restricted
// flags: YES means not restricted.
TEST_F(CriteriaSetsTest, FieldsToggleAndDropAnInvertedRange) {
  auto set = NewSet();
  std::string text;
  ASSERT_TRUE(set->GetField(KyFieldTypeDOCMaxkV, text));
  EXPECT_EQ(text, "9999.00");
  ASSERT_TRUE(set->GetField(KyFieldTypeDOCUseAllAreas, text));
  EXPECT_EQ(text, "YES");
  EXPECT_TRUE(set->PutData(KyFieldTypeDOCUseAllAreas, "no"));
  EXPECT_TRUE(set->AreasRestricted);
  EXPECT_TRUE(set->PutData(KyFieldTypeDOCUseAllZones, "maybe"));  // not a yes: restricted
  EXPECT_TRUE(set->ZonesRestricted);
  EXPECT_FALSE(set->PutData(KyFieldTypeDOCMinkV, "x"));  // no number: refused, the value kept
  EXPECT_EQ(set->KVRange.Min, 0);
  // A file takes a voltage no fixed count of decimals holds and gives it back exactly.
  ASSERT_TRUE(set->PutData(KyFieldTypeDOCMaxkV, "0.125"));
  // The last argument is the number of decimals; the round-trip value asks for as many as the
  // number needs. The field comes back padded, hence the trim before comparing.
  const std::string written =
      set->SGGetField(KyFieldTypeDOCMaxkV, 0, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
  EXPECT_EQ(TrimBlank(written), "0.125");
  ASSERT_TRUE(set->PutData(KyFieldTypeDOCMaxkV, "138.0001"));
  ASSERT_TRUE(set->PutData(KyFieldTypeDOCMaxkV, set->SGGetField(KyFieldTypeDOCMaxkV, 0, 0,
                                                                   static_cast<std::uint8_t>(KyRoundTripDecimals))));
  // Compared for exact equality as a float: the value went out as text and in again and must not
  // have moved by a single bit.
  EXPECT_EQ(set->KVRange.Max, 138.0001f);
  // With the last argument false the state flips: areas were restricted and now are not. With it
  // true the middle argument is the new "use all" value, so true leaves them unrestricted and
  // false restricts them again.
  EXPECT_TRUE(set->Toggle(KyFieldTypeDOCUseAllAreas, false, false));
  EXPECT_FALSE(set->AreasRestricted);
  EXPECT_TRUE(set->Toggle(KyFieldTypeDOCUseAllAreas, true, true));
  EXPECT_FALSE(set->AreasRestricted);
  EXPECT_TRUE(set->Toggle(KyFieldTypeDOCUseAllAreas, false, true));
  EXPECT_TRUE(set->AreasRestricted);
  EXPECT_EQ(set->EnterAuthorityLevel(KyFieldTypeDOCUseAllLayers), 1000);
  EXPECT_EQ(set->EnterAuthorityLevel(KyFieldTypeDOCName), -1);

  set->PutData(KyFieldTypeDOCUseAllkV, "NO");
  set->PutData(KyFieldTypeDOCMinkV, "200");
  set->PutData(KyFieldTypeDOCMaxkV, "100");
  // Fields arrive one at a time, so a minimum of 200 over a maximum of 100 is accepted for the
  // moment. The range is judged here, once all are in; being inverted, it is dropped together with
  // its restriction and goes back to 0 to 9999.
  set->AfterDataChanged();
  EXPECT_FALSE(set->KVRestricted);
  EXPECT_EQ(set->KVRange.Min, 0);
  EXPECT_EQ(set->KVRange.Max, 9999);
}

// Pins the binary record byte by byte, then loads a list built around it. Any change of order,
// width or flag bits shows up in the first comparison.
TEST_F(CriteriaSetsTest, RecordMatchesTheTableAndListsReplaceByName) {
  auto set = NewSet("North");
  for (int i = 0; i < set->Managers.Count(); ++i) set->Managers.Get(i)->Selected = false;
  set->AreasRestricted = true;
  // One range, not three numbers, so the record holds a count of 1 followed by 3 and 5.
  set->AreaNumbers.AddRange(3, 5, true);
  set->LayersRestricted = true;
  set->AddLayerName("b");
  set->AddLayerName("A");
  set->KVRestricted = true;
  set->KVRange = TMaxMin(10, 20);
  TDOCScreenObjectManager* bus = set->Managers.ManagerFor(DisplayClass("TBusObject"));
  bus->Selected = true;
  bus->RestrictToFields = true;
  bus->FieldList.AddField(7, 2);
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  set->SaveToStream(writer);
  TBytes e;
  // Four flag bits for the four settings that are on: areas, layers, voltage and visible objects
  // only, the last being on by default. Zones are not restricted and leave no block in the record.
  // The layer names come out sorted although "b" was added first.
  e.Text("North").U8(0x01 | 0x04 | 0x08 | 0x20).I32(1).I32(3).I32(5).I32(2).Text("A").Text("b");
  // The maximum stands before the minimum. Only selected types are written, here one, and its 0x08
  // announces a field list: one entry, field 7 with parameter 2.
  e.F32(20).F32(10).I32(1).Text(DisplayClass("TBusObject").objectName().c_str()).U8(0x08).I32(1).I16(7).I32(2);
  EXPECT_EQ(stream.Bytes(), e.b);

  // A list naming "north" again replaces that set's criteria; entry flag 0x04 reads as ALL.
  TDisplayObjectConditionList list;
  list.Add(NewSet("NORTH "));
  // Kept to show that loading refills the set already in the list. Callers holding its address
  // must still find it there.
  TDisplayObjectCondition* kept = list.Item(0);
  TBytes file;
  file.I32(2).Raw(e.b.data(), e.b.size());
  // An unknown type is skipped, but its field list has to be read through first, or the area entry
  // behind it would be read from the wrong place.
  file.Text(" South ").U8(0).I32(2).Text("NoSuchType").U8(0x08).I32(1).I16(1).I32(0);
  file.Text(DisplayClass("TAreaObject").objectName().c_str()).U8(0x04);
  const auto make = [this](const std::string& name) {
    return std::make_unique<TDisplayObjectConditionPS>(nullptr, classes_, name);
  };
  TKyMemoryStream in(file.b);
  TOnelineReader reader(in);
  ASSERT_TRUE(LoadCriteriaSetsFromStream(reader, list, nullptr, make));
  ASSERT_EQ(list.Count(), 2);
  auto* north = dynamic_cast<TDisplayObjectConditionPS*>(list.Item(0));
  ASSERT_EQ(north, kept);
  EXPECT_TRUE(north->AreasRestricted);
  // 4 was never named on its own; finding it shows that 3 to 5 was read as a range.
  EXPECT_TRUE(north->AreaNumbers.IndexOfValue(4) >= 0);
  EXPECT_TRUE(north->OnlyVisible);
  EXPECT_EQ(north->LayerNames, (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(north->KVRange.Min, 10);
  // The set had every type selected before the load, so a count of 1 shows that the record
  // replaces the selection and does not add to it.
  EXPECT_EQ(north->Managers.SelectedCount(), 1);
  EXPECT_TRUE(north->Managers.ManagerFor(DisplayClass("TBusObject"))->AcceptsField(7, 2));
  auto* south = dynamic_cast<TDisplayObjectConditionPS*>(list.FindByName("south"));
  ASSERT_TRUE(south);
  EXPECT_FALSE(south->OnlyVisible);
  const TDOCScreenObjectManager* area = south->Managers.ManagerFor(DisplayClass("TAreaObject"));
  EXPECT_TRUE(area->Selected);
  EXPECT_FALSE(area->RestrictToFields);

  // Damaged lists change nothing.
  for (std::size_t cut : {std::size_t{5}, file.b.size() - 1}) {
    // The first cut ends one byte after the count. The second lacks only the last byte, so the
    // first set is complete, yet it must not reach the list either: a list loads whole or not at
    // all.
    TKyMemoryStream part(std::vector<std::uint8_t>(file.b.begin(), file.b.begin() + cut));
    TOnelineReader partReader(part);
    TDisplayObjectConditionList fresh;
    EXPECT_FALSE(LoadCriteriaSetsFromStream(partReader, fresh, nullptr, make)) << cut;
    EXPECT_EQ(fresh.Count(), 0);
  }
}

TEST_F(CriteriaSetsTest, ExportDescriptionsTakeOneTypeAndEveryObjectField) {
  TShapeFileExportDescription description(nullptr, classes_, "Export");
  EXPECT_STREQ(description.SetObjectName(), "ShapefileExportDescription");
  EXPECT_EQ(description.PreviousConditionName(), "Previous Shape File Export Description Used");
  EXPECT_TRUE(description.SingleTypeOnly());
  const TDOCScreenObjectManager* entry = description.Managers.Get(0);
  EXPECT_TRUE(entry->RestrictToFields);
  EXPECT_FALSE(entry->TestByFieldKind);
  // A reset must keep the restriction to fields, which belongs to this kind of set and is not a
  // choice to be cleared.
  description.Reset(nullptr);
  EXPECT_TRUE(description.Managers.Get(0)->RestrictToFields);
  TDisplayObjectConditionPS plain(nullptr, classes_, "Plain");
  EXPECT_FALSE(plain.Managers.Get(0)->RestrictToFields);
  EXPECT_EQ(plain.PreviousConditionName(), "Previous Select By Criteria Set Used");
  // Without captions the types take their own pretty names and sit with the diagrams.
  EXPECT_EQ(description.Class().objectNamePretty(), u"Shapefile Export Description");
  EXPECT_EQ(plain.Class().objectNamePretty(), u"Select By Criteria Set");
  EXPECT_EQ(plain.Class().objectPathPretty(), u"Onelines");
}

// Read for a record, a type line whose filter does not exist stops the block, saying which
// line and filter: the type would otherwise be chosen whole. A filter that exists, or none,
// is taken; read without a refusal the line is warned of as before.
TEST_F(CriteriaSetsTest, ATypeLineWhoseFilterDoesNotExistStopsTheBlockForARecord) {
  const std::string bus = DisplayClass("TBusObject").objectName();
  const std::string field = DisplayClass("TLineAnaObject").objectName();
  // Static so that the hook, a lambda without captures, can name it and its address stays valid
  // after the test.
  static TFakeArea known(1);
  KyCriteriaElementHooks().FindFilter = [](const TKyObjectClass&, const std::string& name) -> TKyObject* {
    return name == "Known" ? &known : nullptr;
  };
  struct TRow {
    std::string line;
    std::string refusal;  // empty: the line is taken
  };
  const TRow rows[] = {
      {bus + " \"Known\"", ""},
      {bus + " \"\"", ""},
      {bus, ""},
      {field + " \"Known\" ALL", ""},
      {bus + " \"NoSuch\"", "the filter \"NoSuch\" of " + bus + " objects does not exist"},
      {field + " \"NoSuch\" ALL", "the filter \"NoSuch\" of " + field + " objects does not exist"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.line);
    auto set = NewSet();
    std::string refusal;
    // Passing a refusal string selects the strict reading: the result is false exactly for the
    // rows that expect a refusal.
    EXPECT_EQ(set->ReadSubData("SelectByCriteriaSetType", {row.line, "</SUBDATA>"}, ' ', nullptr, &refusal),
              row.refusal.empty());
    if (row.refusal.empty()) {
      EXPECT_TRUE(refusal.empty()) << refusal;
      // All types were selected before; reading the block leaves only the one it names.
      EXPECT_EQ(set->Managers.SelectedCount(), 1);
      continue;
    }
    EXPECT_NE(refusal.find("\"" + row.line + "\": " + row.refusal), std::string::npos) << refusal;
    auto logged = NewSet();
    TLinesLog log;
    // The same line without a refusal string is read to the end and reported as one warning in the
    // log.
    EXPECT_TRUE(logged->ReadSubData("SelectByCriteriaSetType", {row.line, "</SUBDATA>"}, ' ', &log));
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(CriteriaSetsTest, SubDataLinesWarnWithTheirValuesInOrder) {
  test::TProgramCaptions captions;
  const std::string bus = DisplayClass("TBusObject").objectName();
  const std::string field = DisplayClass("TLineAnaObject").objectName();
  struct TCase {
    const char* block;
    std::string line;
    std::vector<std::string> values;  // empty: no warning
  };
  const TCase cases[] = {
      {"Area", "\"Nowhere\" // 3", {"Area", "Nowhere", "\"Nowhere\" // 3"}},
      {"Area", "12", {}},
      {"Zone", "\"North\"", {"Zone"}},
      {"ScreenLayer", "\"Unclosed", {"ScreenLayer", "\"Unclosed"}},
      {"SelectByCriteriaSetType", "TNoSuch", {"SelectByCriteriaSetType", "TNoSuch", "SelectByCriteriaSet"}},
      {"SelectByCriteriaSetType", field + " \"MyFilter\" ALL", {"SelectByCriteriaSetType", "MyFilter", field}},
      {"SelectByCriteriaSetType", field + " \"\" SOME", {"SelectByCriteriaSetType", field + " \"\" SOME", field}},
      {"SelectByCriteriaSetType", field + " \"\" SPECIFIED NoSuchVar", {"SelectByCriteriaSetType", "NoSuchVar", field}},
      {"SelectByCriteriaSetType", field + " \"\"", {"SelectByCriteriaSetType", "2", field, field + " \"\""}},
      {"SelectByCriteriaSetType", bus + " \"\" extra", {"SelectByCriteriaSetType", bus + " \"\" extra", bus, "3"}},
      {"SelectByCriteriaSetType", field + " \"\" NONE", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto set = NewSet();
    TLinesLog log;
    // The line after the closing tag must not be read. In most blocks it would name something
    // unknown and add a warning, which the exact count below would catch.
    ASSERT_TRUE(set->ReadSubData(c.block, {c.line, "</SUBDATA>", "after the block"}, ' ', &log));
    const std::size_t expected = c.values.empty() ? 0 : 1;
    // Has to stop the test on failure, as the next step reads the first log line.
    ASSERT_EQ(log.lines.size(), expected);
    if (expected) {
      EXPECT_TRUE(InOrder(log.lines[0], c.values));
    }
  }
  // "12" is no area number, but the name of area 5; NONE counts every field.
  auto set = NewSet();
  // The lines end without a closing tag, which also ends the block. "West" finds area 7 although
  // the model's name for it has blanks around it.
  set->ReadSubData("Area", {"12", "\"West\""}, ' ', nullptr);
  EXPECT_TRUE(set->AreasRestricted);
  EXPECT_GE(set->AreaNumbers.IndexOfValue(5), 0);
  EXPECT_GE(set->AreaNumbers.IndexOfValue(7), 0);
  set->ReadSubData("Zone", {"1"}, ' ', nullptr);
  EXPECT_FALSE(set->ZonesRestricted);  // the model has no zones
  set->ReadSubData("SelectByCriteriaSetType", {field + " \"\" NONE"}, ' ', nullptr);
  const TDOCScreenObjectManager* entry = set->Managers.ManagerFor(DisplayClass("TLineAnaObject"));
  EXPECT_TRUE(entry->Selected);
  EXPECT_FALSE(entry->RestrictToFields);
  EXPECT_EQ(set->Managers.SelectedCount(), 1);
  // A block name the set does not know is reported by the result, unlike a bad line inside a known
  // block.
  EXPECT_FALSE(set->ReadSubData("Owner", {}, ' ', nullptr));

  // An export description takes one type: a second line is refused with the line logged.
  TShapeFileExportDescription description(nullptr, classes_, "E");
  TLinesLog log;
  // The first line is taken; the second, even though it names the same type, is one too many and
  // gives two log lines, the warning and then the refused line after a blank.
  description.ReadSubData("SelectByCriteriaSetType", {bus, bus}, ' ', &log);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(InOrder(log.lines[0], {"SelectByCriteriaSetType", "ShapefileExportDescription"}));
  EXPECT_EQ(log.lines[1], UTF8ToWide(" " + bus));
}

// A display type renamed since a file was written is found under its former name, in a
// saved list as in a SUBDATA line.
TEST_F(CriteriaSetsTest, AFormerTypeNameSelectsThePresentType) {
  const TKyObjectClass& text = DisplayClass("TTextObject");
  RegisterFormerObjectName("FormerTextType", text.objectName());
  const auto make = [this](const std::string& name) {
    return std::make_unique<TDisplayObjectConditionPS>(nullptr, classes_, name);
  };
  TBytes file;
  // Written in lower case with blanks around it: a former name is matched as loosely as a present
  // one.
  file.I32(1).Text("Old").U8(0).I32(1).Text(" formertexttype ").U8(0x04);
  TKyMemoryStream in(file.b);
  TOnelineReader reader(in);
  TDisplayObjectConditionList list;
  ASSERT_TRUE(LoadCriteriaSetsFromStream(reader, list, nullptr, make));
  ASSERT_EQ(list.Count(), 1);
  const auto* read = dynamic_cast<TDisplayObjectConditionPS*>(list.Item(0));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Managers.SelectedCount(), 1);
  EXPECT_TRUE(read->Managers.ManagerFor(text)->Selected);

  auto set = NewSet();
  TLinesLog log;
  ASSERT_TRUE(set->ReadSubData("SelectByCriteriaSetType", {"FormerTextType", "</SUBDATA>"}, ' ', &log));
  EXPECT_TRUE(log.lines.empty()) << (log.lines.empty() ? "" : WideToUTF8(log.lines[0]));
  EXPECT_EQ(set->Managers.SelectedCount(), 1);
  EXPECT_TRUE(set->Managers.ManagerFor(text)->Selected);
}

// Checks the exact text of the blocks, then reads them into a second set with the same separator
// they were written with.
TEST_F(CriteriaSetsTest, SubDataBlocksReadBackWhatTheyWrite) {
  auto set = NewSet();
  for (int i = 0; i < set->Managers.Count(); ++i) set->Managers.Get(i)->Selected = false;
  TDOCScreenObjectManager* entry = set->Managers.ManagerFor(DisplayClass("TLineAnaObject"));
  entry->Selected = true;
  set->Managers.ManagerFor(DisplayClass("TAreaObject"))->Selected = true;
  set->AreasRestricted = true;
  set->AreaNumbers.AddRange(7, 7, true);
  set->LayersRestricted = true;
  set->AddLayerName("Roads");
  const std::vector<std::string> area = set->WriteSubData("Area", ' ', 3);
  ASSERT_EQ(area.size(), 3u);
  EXPECT_EQ(area[0], "   <SUBDATA Area>");
  // The area goes out by its trimmed name, with the number behind it as a remark. Lines are
  // indented two further than the tag, so 3 becomes 5.
  EXPECT_EQ(area[1], "     \"West\" // 7");
  EXPECT_EQ(area[2], "   </SUBDATA>");
  const std::vector<std::string> types = set->WriteSubData("SelectByCriteriaSetType", ',', 0);
  // Opening tag, two types and closing tag. The plain type needs only its name; the field type
  // also carries an empty filter and the word for all fields.
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[1], "  " + DisplayClass("TAreaObject").objectName());
  EXPECT_EQ(types[2], "  " + DisplayClass("TLineAnaObject").objectName() + ",\"\",\"ALL\"");
  // Without a zone restriction there is no block at all, not even an empty pair of tags.
  EXPECT_TRUE(set->WriteSubData("Zone", ' ', 0).empty());

  auto back = NewSet("Back");
  for (const char* block : {"SelectByCriteriaSetType", "Area", "ScreenLayer"}) {
    std::vector<std::string> lines = set->WriteSubData(block, ',', 0);
    ASSERT_FALSE(lines.empty()) << block;
    // ReadSubData expects the lines after the opening tag, so that one is taken off; the closing
    // tag stays.
    lines.erase(lines.begin());
    EXPECT_TRUE(back->ReadSubData(block, lines, ',', nullptr)) << block;
  }
  EXPECT_EQ(back->Managers.SelectedCount(), 2);
  EXPECT_GE(back->AreaNumbers.IndexOfValue(7), 0);
  EXPECT_EQ(back->AreaNumbers.Count(), 1);
  EXPECT_EQ(back->LayerNames, std::vector<std::string>{"Roads"});
  // A model that is no case writes no area lines; the flag still says restricted.
  KyCriteriaElementHooks().AreasOrZones = nullptr;
  EXPECT_TRUE(set->WriteSubData("Area", ' ', 0).empty());
  std::string text;
  set->GetField(KyFieldTypeDOCUseAllAreas, text);
  // Padded to the width of "YES", so the blank is part of the value.
  EXPECT_EQ(text, "NO ");
}

// A type that shows the elements of a linked class lists only the fields that class offers,
// whether a file names them or a binary record holds their numbers.
TEST_F(CriteriaSetsTest, SpecifiedFieldsAreThoseTheLinkedClassOffers) {
  // Its linked class is that of the criteria sets themselves, so the fields on offer are theirs,
  // the minimum voltage among them.
  static const TScreenObjectClass linked(
      TKyObjectClassSpec{"TLinkedFieldObject", &TPokeObject::StaticClass(), {}, {}, {}},
      TScreenObjectClassSpec{KyScreenObjectFormatKinds | (1u << KyFormatVariableName),
                             &TDisplayObjectConditionPS::StaticClass(), {}});
  const std::uint16_t notOffered = 7;
  int highest = 0;
  // Guards the example: if the linked class came to offer this field, the checks below would prove
  // nothing.
  ASSERT_TRUE(TDisplayObjectConditionPS::StaticClass().SGGetFieldAvail(notOffered, 0, highest, nullptr).empty());
  const std::string name = linked.objectName();

  TDisplayObjectConditionPS fromFile(nullptr, TKyClassList{&linked}, "F");
  TLinesLog log;
  ASSERT_TRUE(fromFile.ReadSubData(
      "SelectByCriteriaSetType",
      {name + " \"\" SPECIFIED DOCMinkV " + KyObjectFieldVariableName(notOffered, 0), "</SUBDATA>"}, ' ', &log));
  const TDOCScreenObjectManager* entry = fromFile.Managers.Get(0);
  EXPECT_TRUE(entry->RestrictToFields);
  ASSERT_EQ(entry->FieldList.Count(), 1);
  EXPECT_TRUE(entry->AcceptsField(KyFieldTypeDOCMinkV, 0));
  // One warning, for the field that is not offered; the other is kept.
  EXPECT_EQ(log.lines.size(), 1u);

  TBytes record;
  // One type with a list of two fields, the first offered and the second not.
  record.U8(0).I32(1).Text(name.c_str()).U8(0x08).I32(2).I16(KyFieldTypeDOCMinkV).I32(0).I16(notOffered).I32(0);
  TKyMemoryStream in(record.b);
  TOnelineReader reader(in);
  TDisplayObjectConditionPS fromRecord(nullptr, TKyClassList{&linked}, "R");
  fromRecord.LoadFromStream(reader);
  // A field that is not offered is left out quietly; it does not make the record count as damaged.
  ASSERT_FALSE(reader.Failed());
  entry = fromRecord.Managers.Get(0);
  ASSERT_EQ(entry->FieldList.Count(), 1);
  EXPECT_TRUE(entry->AcceptsField(KyFieldTypeDOCMinkV, 0));
  EXPECT_FALSE(entry->AcceptsField(notOffered, 0));
}

TEST_F(CriteriaSetsTest, TypesAreWrittenInNameOrderAndTheSetKeepsThatOrder) {
  auto set = NewSet();
  std::vector<std::string> before;
  for (int i = 0; i < set->Managers.Count(); ++i) before.push_back(set->Managers.Get(i)->ObjectClass->objectName());
  std::vector<std::string> sorted = before;
  // The expected order ignores case, as the comparison is made on the upper-case names.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  ASSERT_NE(before, sorted) << "the fixture's types must start out of order";
  const std::vector<std::string> lines = set->WriteSubData("SelectByCriteriaSetType", ' ', 0);
  // Two lines more than there are types, for the opening and the closing tag.
  ASSERT_EQ(lines.size(), sorted.size() + 2);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Tests the start of the line only, since a field type has more text after its name; i + 1
    // steps over the opening tag.
    EXPECT_EQ(lines[i + 1].rfind("  " + sorted[i], 0), 0u) << lines[i + 1];
    // Writing reorders the managers inside the set, so an index taken before a write may mean
    // another type afterwards.
    EXPECT_EQ(set->Managers.Get(static_cast<int>(i))->ObjectClass->objectName(), sorted[i]);
  }
}

}  // namespace
}  // namespace ky
