// Conditional dynamic formatting: which sets format an object (list order, oneline before
// case, the case-information context, members of a group), the getters with their lookups,
// the value maps, and the blink notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "OnelineTestSupport.h"
#include "objects/SubDataLineSource.h"
#include "oneline/DynamicFormatting.h"
#include "support/TestLogSinks.h"

namespace ky::dynamic_format_test {

using namespace ky::oneline_test;

inline constexpr std::uint16_t FtValue = 3;  // BusPUVolt

// A bus record: one numeric field and the filters it meets.
class TTestBus : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TTestDFBus";
      spec.Parent = &TKyObject::StaticClass();
      TKyFieldDef field;
      field.FieldType = FtValue;
      field.ValueType = TKyFieldValueType::Real;
      field.HighestLocation = 9;
      // The location is ignored, so the field reads the same value at each location.
      field.GetReal = [](const TKyObject& o, int) { return static_cast<const TTestBus&>(o).value; };
      spec.Fields.push_back(std::move(field));
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  // The value is returned even when valid is set to false, so a caller has to look at valid first.
  // Clearing hasValue is how the tests make a lookup fail.
  long double SGGetValue(std::uint16_t fieldType, int, int, bool& valid) const override {
    valid = fieldType == FtValue && hasValue;
    return value;
  }
  // A filter is matched by its address alone. That is why the tests can use a bare TKyObject as a
  // filter and decide the outcome by putting it into meets or leaving it out.
  bool MeetsFilter(const TKyObject* filter, bool) const override { return meets.count(filter) > 0; }

  double value = 0;
  bool hasValue = true;
  std::set<const TKyObject*> meets;
};

// A bus symbol linked to a bus record.
class TTestBusSymbol : public TPokeObject {
 public:
  explicit TTestBusSymbol(TNWin* window) : TPokeObject(window, KyObjectModeIdle, 0, 0, 0) {}
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TTestDFBusSymbol";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, &TTestBus::StaticClass(), {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
};

// Counts the blink notices for the scope.
class TNoticeCounter {
 public:
  // Installing a listener hands back the previous one, which the destructor restores. The
  // installed lambda holds this, so the counter must stay where it was built for as long as it
  // listens.
  TNoticeCounter() : saved_(SetDFBlinkListener([this] { ++count; })) {}
  ~TNoticeCounter() { SetDFBlinkListener(saved_); }
  // Declared before saved_, so it is already zero when the initialisation of saved_ installs the
  // listener.
  int count = 0;

 private:
  TDFBlinkListener saved_;
};

// A set for bus symbols (and, with caseInfo, the case information grids) appended to List.
TConditionalDynamicFormatting& AddBusSet(TConditionalDynamicFormattingList& list, std::string_view name,
                                         bool caseInfo = false) {
  auto* set = static_cast<TConditionalDynamicFormatting*>(list.Add(name));
  set->ObjectType = &TTestBus::StaticClass();
  // The order matters to the tests: the symbol context is item 0 and the case information context,
  // if asked for, is item 1, and they reach it by that index.
  set->Contexts.Add()->ScreenObjectClass = &TTestBusSymbol::StaticClass();
  if (caseInfo) set->Contexts.Add()->IsCaseInfo = true;
  return *set;
}

int Attribute(const std::vector<IKyFormattingSource*>& sets, TKyFormatAttribute attribute,
              const TKyObject& object, int fallback) {
  // Asks the sets in their order and stops at the first that decides the attribute. Getting the
  // fallback back means that no set decided it, so callers pass a value that no set uses.
  for (const IKyFormattingSource* set : sets) {
    int value = 0;
    if (set->FormatAttribute(attribute, object, value)) return value;
  }
  return fallback;
}

struct TFixture {
  // The window is declared first because the symbol's constructor needs it. The bus is declared
  // before the symbol, so it is destroyed later and the symbol's link stays valid for the symbol's
  // whole life.
  TFixture() : window(NewWindow()), symbol(window.get()) { symbol.SetLinkedObjectDirect(&bus); }
  std::unique_ptr<TNWin> window;
  TTestBus bus;
  TTestBusSymbol symbol;
};

TEST(DynamicFormattingTest, TheFirstApplicableSetOfEachListDecidesAndTheOnelineListComesFirst) {
  TFixture f;
  TConditionalDynamicFormattingList oneline;
  TConditionalDynamicFormattingList caseList("TKyForm");
  TConditionalDynamicFormatting& first = AddBusSet(oneline, "First");
  first.SetLineColor(true, 0x0000FF);
  TConditionalDynamicFormatting& second = AddBusSet(oneline, "Second");
  second.SetLineColor(true, 0x00FF00);
  second.SetLineThickness(true, 5);  // only the second does the thickness: still not used
  TConditionalDynamicFormatting& caseSet = AddBusSet(caseList, "Case");
  caseSet.SetLineColor(true, 0xFF0000);
  caseSet.SetFontColor(true, 0x123456);

  std::vector<IKyFormattingSource*> sets;
  oneline.AddApplicableFormats(sets, f.symbol, 0, 0);
  caseList.AddApplicableFormats(sets, f.symbol, 0, 0);
  // Three sets fit the symbol but each list gives only its first: "First" and "Case". "Second" is
  // never collected, which is why its thickness 5 is not found below and the fallback -5 comes
  // back.
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::Color, f.symbol, -5), 0x0000FF);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::Thickness, f.symbol, -5), -5);
  // A property that only the case set does comes from it.
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, f.symbol, -5), 0x123456);
  // The font name too: a set that does not change it gives none.
  caseSet.SetFontName(true, "Courier New");
  std::string name;
  // The sets are asked directly here. Item 0 is "First", which has no font name of its own, and
  // item 1 is "Case".
  EXPECT_FALSE(sets[0]->FormatFontName(f.symbol, name));
  EXPECT_TRUE(sets[1]->FormatFontName(f.symbol, name));
  EXPECT_EQ(name, "Courier New");

  // An inactive set, a set of another type or without a matching context is passed over.
  first.SetActive(false);
  // Collecting appends to the vector, as the two calls above rely on, so it must be emptied before
  // the sets are gathered afresh.
  sets.clear();
  oneline.AddApplicableFormats(sets, f.symbol, 0, 0);
  // With "First" inactive the search goes on to "Second", and its thickness now counts.
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::Thickness, f.symbol, -5), 5);
  second.ObjectType = nullptr;
  sets.clear();
  oneline.AddApplicableFormats(sets, f.symbol, 0, 0);
  EXPECT_TRUE(sets.empty());
}

TEST(DynamicFormattingTest, FiltersFieldsAndTheCaseInformationContextChooseTheSet) {
  TFixture f;
  TConditionalDynamicFormattingList list;
  const TKyObject filter;
  TConditionalDynamicFormatting& filtered = AddBusSet(list, "Filtered", true);
  filtered.Filter = &filter;
  filtered.SetFontColor(true, 1);
  TConditionalDynamicFormatting& fields = AddBusSet(list, "Fields", true);
  // Only the case information context is restricted, to one field at location 2. The symbol
  // context at item 0 is untouched, so the set still formats symbols whatever field is meant.
  fields.Contexts.GetItem(1)->WhichFields = KyDFSpecifiedFields;
  fields.Contexts.GetItem(1)->Fields.AddField(FtValue, 2);
  fields.SetFontColor(true, 2);

  std::vector<IKyFormattingSource*> sets;
  list.CollectFor(sets, &f.symbol, &TTestBus::StaticClass(), &TTestBusSymbol::StaticClass(), 0, 0);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, f.symbol, -1), 2);  // filter not met
  // The symbol's filter test goes through its linked bus, so entering the filter there is enough
  // to let "Filtered" apply. As the earlier set in the list it then wins over "Fields".
  f.bus.meets.insert(&filter);
  sets.clear();
  list.CollectFor(sets, &f.symbol, &TTestBus::StaticClass(), &TTestBusSymbol::StaticClass(), 0, 0);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, f.symbol, -1), 1);
  // An unlinked symbol meets no filter.
  TTestBusSymbol unlinked(f.window.get());
  sets.clear();
  list.CollectFor(sets, &unlinked, &TTestBus::StaticClass(), &TTestBusSymbol::StaticClass(), 0, 0);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, unlinked, -1), 2);

  // A grid cell of the bus row: only the case-information context counts, with its fields.
  f.bus.meets.clear();
  // "Filtered" is out again because the bus no longer meets its filter, so "Fields" decides or
  // nobody does. Location 2 is listed and gives 2, location 1 of the same field is not and gives
  // the fallback -1. Field type 0 names no field, so the list is not applied and the set counts.
  const struct {
    std::uint16_t fieldType;
    int location;
    int expected;
  } cells[] = {{FtValue, 2, 2}, {FtValue, 1, -1}, {0, 0, 2}};
  for (const auto& cell : cells) {
    sets.clear();
    list.AddApplicableFormats(sets, f.bus, cell.fieldType, cell.location);
    EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, f.bus, -1), cell.expected) << cell.location;
  }
  // The symbol context that remains cannot serve a grid cell, so "Fields" drops out too and
  // nothing is collected.
  fields.Contexts.Delete(1);
  sets.clear();
  list.AddApplicableFormats(sets, f.bus, FtValue, 2);
  EXPECT_TRUE(sets.empty());
}

TEST(DynamicFormattingTest, GroupMembersCollectEverySetThatOneOfThemMeets) {
  TConditionalDynamicFormattingList list;
  const TKyObject filterA;
  const TKyObject filterB;
  TConditionalDynamicFormatting& a = AddBusSet(list, "A", true);
  a.Filter = &filterA;
  a.SetFontColor(true, 10);
  TConditionalDynamicFormatting& b = AddBusSet(list, "B", true);
  b.Filter = &filterB;
  b.SetFontColor(true, 20);
  b.SetFillColor(true, true, 30);
  TTestBus bus1, bus2, bus3;
  bus1.meets.insert(&filterA);
  bus2.meets.insert(&filterB);

  TTestBus group;  // the group's own set comes first
  std::vector<IKyFormattingSource*> sets;
  TConditionalDynamicFormatting own("Own", "TKyForm");
  own.SetFontStyles(true, 1);
  // The vector already holds a set when the members are collected. CollectForMembers must append
  // behind it, so that the group's own formatting keeps its precedence.
  sets.push_back(&own);
  // For a single object the first applicable set ends the search, but here it goes on: bus1 brings
  // in A, bus2 brings in B and bus3 adds nothing. With the group's own set that makes three.
  list.CollectForMembers(&sets, {&bus1, &bus2, &bus3}, &TTestBus::StaticClass(), nullptr, FtValue, 0);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[1], &a);
  EXPECT_EQ(sets[2], &b);
  // The own set decides only the font styles, so the font colour falls to A with 10, ahead of B
  // with 20. A has no fill colour, so that one comes from B.
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FontColor, group, -1), 10);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::FillColor, group, -1), 30);
  sets.clear();
  list.CollectForMembers(&sets, {&bus3}, &TTestBus::StaticClass(), nullptr, FtValue, 0);
  EXPECT_TRUE(sets.empty());
  list.CollectForMembers(nullptr, {&bus1}, &TTestBus::StaticClass(), nullptr, FtValue, 0);  // no crash
}

TEST(DynamicFormattingTest, AFailedLookupGivesTheFixedValueAndTheSetStillDecides) {
  TFixture f;
  TConditionalDynamicFormattingList list;
  TConditionalDynamicFormatting& set = AddBusSet(list, "Lookup", true);
  set.SetLineColor(true, 0x0000AA);
  set.SetUseLookup(TDFLookup::LineColor, true);
  set.GetLookupField(TDFLookup::LineColor) = {FtValue, 0};
  auto& map = static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::LineColor));
  // A new colour map starts out discrete, so the cases below have to switch interpolation on
  // themselves.
  EXPECT_TRUE(map.GetUseDiscrete());
  map.AddPoint("10", 0x000000);
  map.AddPoint("20", 0xC8FF64);
  // Also fits the symbol. Its colour would appear only if the set before it were passed over.
  AddBusSet(list, "Later").SetLineColor(true, 0x777777);

  const struct {
    double value;
    bool discrete;
    std::int32_t expected;
  } cases[] = {
      {5, false, 0x0000AA},    // below the lowest point: the fixed colour
      {10, false, 0x000000},   // on a point
      {15, false, 0x648032},   // halfway: 100, 127.5 -> 128, 50 (blue, green, red)
      {15, true, 0x000000},    // discrete: the point below
      {99, false, 0xC8FF64},   // above the highest point
  };
  for (const auto& c : cases) {
    f.bus.value = c.value;
    map.SetUseDiscrete(c.discrete);
    std::int32_t color = 0;
    // The getter returns true even for the value 5, where the lookup finds no point. A failed
    // lookup changes which colour is given, not whether the set decides.
    EXPECT_TRUE(set.GetLineColor(color, &f.symbol));
    EXPECT_EQ(color, c.expected) << c.value;
  }
  // An invalid field value fails the lookup; a set without lookup or object gives the fixed value.
  f.bus.hasValue = false;
  std::vector<IKyFormattingSource*> sets;
  list.CollectFor(sets, &f.symbol, &TTestBus::StaticClass(), &TTestBusSymbol::StaticClass(), 0, 0);
  EXPECT_EQ(Attribute(sets, TKyFormatAttribute::Color, f.symbol, -1), 0x0000AA);
  // A grid cell: the line colour needs a display object, the fill colour does not.
  f.bus.hasValue = true;
  f.bus.value = 10;
  std::int32_t color = 0;
  // The value 10 lies on the first point, so a lookup would give 0x000000. The bus is a record and
  // not a display object, so the line colour skips the lookup and stays at the fixed one.
  EXPECT_TRUE(set.GetLineColor(color, &f.bus));
  EXPECT_EQ(color, 0x0000AA);
  set.SetFillColor(true, true, 0x111111);
  set.SetUseLookup(TDFLookup::FillColor, true);
  set.GetLookupField(TDFLookup::FillColor) = {FtValue, 0};
  static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::FillColor)).AddPoint("0", 0x222222);
  // The value 10 is above the only point, 0, so the lookup gives that point's colour instead of
  // the fixed 0x111111, although the object is again the bare bus.
  EXPECT_TRUE(set.GetFillColor(color, &f.bus));
  EXPECT_EQ(color, 0x222222);
}

TEST(DynamicFormattingTest, IntegerMapsInterpolateAndRound) {
  TFixture f;
  TConditionalDynamicFormatting set("Thick", "TNWin");
  set.SetLineThickness(true, 1);
  set.SetUseLookup(TDFLookup::LineThickness, true);
  set.GetLookupField(TDFLookup::LineThickness) = {FtValue, 0};
  auto& map = static_cast<TDFIntegerValueMap&>(set.MakeMap(TDFLookup::LineThickness));
  // Unlike a colour map, a new integer map interpolates from the start.
  EXPECT_FALSE(map.UseDiscrete);
  map.AddPoint("100", 9);
  // The text cannot be placed among the numbers, and its 50 shows up in none of the expected
  // results, neither directly nor blended in.
  map.AddPoint("not a number", 50);
  // Added after the higher point on purpose of the lookup's order: the results below hold although
  // the points were not entered from low to high.
  map.AddPoint("0", 2);
  const struct {
    // Below the lowest point the fixed thickness 1 is used. At 50, halfway between 2 and 9, the
    // result is 5.5, rounded to 6. Above the highest point the last value, 9, is kept.
    double value;
    std::int16_t expected;
  } cases[] = {{-1, 1}, {0, 2}, {50, 6}, {100, 9}, {150, 9}};
  for (const auto& c : cases) {
    f.bus.value = c.value;
    std::int16_t thickness = 0;
    EXPECT_TRUE(set.GetLineThickness(thickness, &f.symbol));
    EXPECT_EQ(thickness, c.expected) << c.value;
  }
  // Without the Do flag the set decides nothing.
  set.DFDoThickness = false;
  std::int16_t thickness = 0;
  EXPECT_FALSE(set.GetLineThickness(thickness, &f.symbol));
}

TEST(DynamicFormattingTest, FlowColoursLookUpEachChannelOnItsOwn) {
  TFixture f;
  f.bus.value = 1;
  TConditionalDynamicFormatting set("Flows", "TNWin");
  std::int32_t primary = 0, secondary = 0;
  // A set that does not show flows returns false but still fills in its default primary colour. A
  // caller must therefore go by the return value and not by the colours.
  EXPECT_FALSE(set.GetFlowColors(primary, secondary, &f.symbol));
  EXPECT_EQ(primary, 0x00FF00);
  set.SetShowFlows(true, 1, 2);
  set.SetUseLookup(TDFLookup::SecondaryFlowColor, true);
  static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::SecondaryFlowColor)).AddPoint("0", 99);
  set.GetLookupField(TDFLookup::SecondaryFlowColor) = {FtValue, 0};
  // Only the secondary channel has a lookup. The bus value 1 lies above its single point at 0, so
  // 99 replaces the fixed 2, while the primary colour keeps its fixed 1.
  EXPECT_TRUE(set.GetFlowColors(primary, secondary, &f.symbol));
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(secondary, 99);
}

TEST(DynamicFormattingTest, NoticesFollowChangesOfActiveBlinkAndTheListOnly) {
  TConditionalDynamicFormattingList list;
  auto set = std::make_unique<TConditionalDynamicFormatting>("Blink", "TNWin");
  TNoticeCounter notices;
  // A new set is already active, so this changes nothing and gives no notice. The next call sets a
  // blink colour and interval while blinking stays off, which gives none either.
  set->SetActive(true);
  set->SetBlink(false, 1, 2);
  set->DFDoBlink = true;  // as the readers store it
  EXPECT_EQ(notices.count, 0);
  // What counts is the flag going from true to false. Line by line from here, each step that
  // changes a flag or the list adds one notice.
  set->SetBlink(false, 3, 4);
  EXPECT_EQ(notices.count, 1);
  set->SetActive(false);
  EXPECT_EQ(notices.count, 2);
  TConditionalDynamicFormatting* added = list.Append(std::move(set));
  EXPECT_EQ(notices.count, 3);
  // At this point the set is inactive and its blink flag is off. Switching each of them on below
  // gives a notice of its own, taking the count from 3 to 5.
  EXPECT_FALSE(list.AnyBlinking());
  added->SetActive(true);
  added->SetBlink(true, 0, 0);
  EXPECT_TRUE(list.AnyBlinking());
  EXPECT_EQ(notices.count, 5);
  list.Delete(0);
  EXPECT_EQ(notices.count, 6);
  list.Delete(0);  // nothing there
  EXPECT_EQ(notices.count, 6);
}

TEST(DynamicFormattingTest, CopiesDropEmptyMapsAndNamesCompareTrimmedWithoutCase) {
  TConditionalDynamicFormattingList list;
  const TKyObject filter;
  TConditionalDynamicFormatting& source = AddBusSet(list, "Voltage Low", true);
  source.Filter = &filter;
  source.SetFontName(true, "Courier");
  source.MakeMap(TDFLookup::FontColor);  // empty: dropped by the copy
  auto& map = static_cast<TDFIntegerValueMap&>(source.MakeMap(TDFLookup::FontSize));
  map.AddPoint("1", 12);
  map.UseDiscrete = true;
  source.GetLookupField(TDFLookup::FontColor) = {FtValue, 3};

  TConditionalDynamicFormatting copy("x", "TNWin");
  // The target starts under another name, so the name expected below can only have come from the
  // source.
  copy.CopyFrom(source);
  EXPECT_EQ(copy.DFName, "Voltage Low");
  EXPECT_EQ(copy.FontName, "Courier");
  // The filter is shared: the copy points to the same object as the source and does not own a
  // second one.
  EXPECT_EQ(copy.Filter, &filter);
  EXPECT_EQ(copy.Contexts.Count(), 2);
  EXPECT_EQ(copy.GetMap(TDFLookup::FontColor), nullptr);
  // The lookup field is copied even though its empty map was dropped. Writing a record behaves
  // differently and leaves out both.
  EXPECT_EQ(copy.GetLookupField(TDFLookup::FontColor).Location, 3);
  ASSERT_NE(copy.GetIntegerMap(TDFLookup::FontSize), nullptr);
  // The copy has a map object of its own, so the two sets do not share their points.
  EXPECT_NE(copy.GetIntegerMap(TDFLookup::FontSize), &map);
  EXPECT_TRUE(copy.GetIntegerMap(TDFLookup::FontSize)->UseDiscrete);
  // A map of the wrong type is refused.
  EXPECT_FALSE(copy.SetMap(TDFLookup::FontSize, NewDFLookupMap(TDFLookup::FontColor)));

  // Starting from 5 shows that the search writes the index in both outcomes: 0 for the match and
  // -1 for the miss.
  int index = 5;
  EXPECT_EQ(list.FindByName(" voltage LOW ", index), &source);
  EXPECT_EQ(index, 0);
  // Part of a name is not enough; the whole trimmed name has to agree.
  EXPECT_EQ(list.FindByName("Voltage", index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list.GetItem(1), nullptr);

  // A removed filter is forgotten; the set then formats every bus.
  std::vector<const TKyObject*> inUse;
  list.AddFiltersInUse(inUse);
  // The second call passes the same vector and must not add the filter again, so the size stays 1.
  list.AddFiltersInUse(inUse);
  EXPECT_EQ(inUse.size(), 1u);
  // Sets keep plain pointers to filters, so a list has to be told when one goes away; otherwise
  // the set would go on testing against a dead object.
  list.ForgetRemovedFilter(&filter);
  EXPECT_EQ(source.Filter, nullptr);
  EXPECT_EQ(TConditionalDynamicFormatting::StaticClass().objectName(), "DynamicFormatting");
}

// ---- The binary record ----

std::vector<std::uint8_t> Written(const TConditionalDynamicFormattingList& list, int version) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  list.WriteToStream(writer, version);
  return stream.Bytes();
}

// Reads the bytes into a fresh list; the reader must end exactly at their end.
std::unique_ptr<TConditionalDynamicFormattingList> ReadBack(const std::vector<std::uint8_t>& bytes,
                                                            int version) {
  auto list = std::make_unique<TConditionalDynamicFormattingList>();
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  list->ReadFromStream(reader, version);
  // The two checks complement each other: a reader that wants more than was written fails, and one
  // that takes less leaves bytes over. Together they show when writing and reading disagree about
  // a version's layout.
  EXPECT_FALSE(reader.Failed()) << reader.ErrorText();
  EXPECT_EQ(reader.Remaining(), 0);
  return list;
}

// A set that uses every part of the record.
TConditionalDynamicFormatting& FullSet(TConditionalDynamicFormattingList& list) {
  // The record names display classes as text, and reading turns the name back into a class. The
  // class must be registered for the form "TNWin" before a record is read, or the context would
  // come back without one.
  RegisterDFScreenObjectClass("TNWin", TTestBusSymbol::StaticClass());
  TConditionalDynamicFormatting& set = AddBusSet(list, "Full", true);
  TCDFContextObject& grid = *set.Contexts.GetItem(1);
  grid.WhichFields = KyDFSpecifiedFields;
  grid.Fields.AddField(FtValue, 4);
  grid.CommonFieldsOnly = false;
  set.SetActive(false);
  set.DFApplyToAll = false;
  set.SetLineStyle(true, 2);
  set.SetFillColor(true, false, 0);
  set.SetFontName(true, "Courier New");
  set.SetSurround(true, 4, 3, 0x0A0B0C);
  set.SetXout(true, 0x111111, 1.5f);
  set.SetBlink(true, 0x222222, 500);
  set.SetShowFlows(true, 0x333333, 0x444444);
  set.SetHideFlows(true);
  set.SetUseLookup(TDFLookup::LineColor, true);
  set.GetLookupField(TDFLookup::LineColor) = {FtValue, 7};
  auto& colors = static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::LineColor));
  colors.AddPoint("0.95", 0x0000FF);
  colors.AddPoint("1.05", 0xFF0000);
  colors.SetUseDiscrete(false);
  static_cast<TDFIntegerValueMap&>(set.MakeMap(TDFLookup::FontSize)).AddPoint("2", 14);
  static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::XoutColor)).AddPoint("1", 5);
  static_cast<TDFValueColorMap&>(set.MakeMap(TDFLookup::SecondaryFlowColor)).AddPoint("3", 6);
  set.MakeMap(TDFLookup::FillColor);  // no points: not written
  set.GetLookupField(TDFLookup::FillColor) = {FtValue, 9};
  return set;
}

TEST(DynamicFormattingRecordTest, TheNewestRecordRoundTripsEverySetPart) {
  TConditionalDynamicFormattingList list;
  FullSet(list);
  const std::vector<std::uint8_t> bytes = Written(list, 4);
  auto back = ReadBack(bytes, 4);
  ASSERT_EQ(back->Count(), 1);
  const TConditionalDynamicFormatting& set = *back->GetItem(0);
  EXPECT_EQ(set.DFName, "Full");
  EXPECT_FALSE(set.GetActive());
  EXPECT_FALSE(set.DFApplyToAll);
  EXPECT_EQ(set.ObjectType, &TTestBus::StaticClass());
  ASSERT_EQ(set.Contexts.Count(), 2);
  EXPECT_EQ(set.Contexts.GetItem(0)->ScreenObjectClass, &TTestBusSymbol::StaticClass());
  const TCDFContextObject& grid = *set.Contexts.FindCaseInfo();
  EXPECT_EQ(grid.WhichFields, KyDFSpecifiedFields);
  EXPECT_TRUE(grid.AcceptsField(FtValue, 4));
  EXPECT_FALSE(grid.CommonFieldsOnly);
  EXPECT_EQ(set.SOStyle, 2);
  // The fill colour also tells whether filling is on. The full set switches it off with colour 0,
  // which is held as -1 because 0 has no negative, and the record keeps that value.
  EXPECT_EQ(set.SOFillColor, -1);
  EXPECT_EQ(set.FontName, "Courier New");
  EXPECT_EQ(set.SurroundShape, 4);
  EXPECT_EQ(set.SurroundThickness, 3);
  // 1.5 has an exact binary form, so comparing the floats for equality is sound here.
  EXPECT_EQ(set.XoutMagnification, 1.5f);
  EXPECT_TRUE(set.DFDoBlink);
  EXPECT_EQ(set.BlinkInterval, 500);
  EXPECT_EQ(set.DFSecondaryFlowColor, 0x444444);
  EXPECT_TRUE(set.DFDoHideFlows);
  EXPECT_EQ(set.GetLookupType(TDFLookup::LineColor), KyDFLookupType);
  EXPECT_EQ(set.GetLookupField(TDFLookup::LineColor).Location, 7);
  const TDFValueColorMap* colors = set.GetColorMap(TDFLookup::LineColor);
  ASSERT_NE(colors, nullptr);
  EXPECT_FALSE(colors->GetUseDiscrete());
  ASSERT_EQ(colors->Count(), 2);
  // The points are held from the highest field value down, so 1.05 comes first although it was
  // added after 0.95.
  EXPECT_EQ(colors->Points()[0].FieldValue, "1.05");
  EXPECT_EQ(colors->Points()[0].Color(), 0xFF0000);
  ASSERT_NE(set.GetIntegerMap(TDFLookup::FontSize), nullptr);
  EXPECT_EQ(set.GetIntegerMap(TDFLookup::FontSize)->Points()[0].MapValue, 14);
  EXPECT_NE(set.GetMap(TDFLookup::XoutColor), nullptr);
  EXPECT_NE(set.GetMap(TDFLookup::SecondaryFlowColor), nullptr);
  // The empty map is left out with its lookup field.
  EXPECT_EQ(set.GetMap(TDFLookup::FillColor), nullptr);
  EXPECT_EQ(set.GetLookupField(TDFLookup::FillColor).Location, 0);
  // Written again, the record is the same.
  EXPECT_EQ(Written(*back, 4), bytes);
  // Version 0 or less: no record at all.
  EXPECT_TRUE(Written(list, 0).empty());
}

TEST(DynamicFormattingRecordTest, OlderVersionsLeaveOutTheLaterParts) {
  TConditionalDynamicFormattingList list;
  FullSet(list);
  // Version 3: the X-out bit of the flags is written but nothing of it is read.
  auto v3 = ReadBack(Written(list, 3), 3);
  const TConditionalDynamicFormatting& three = *v3->GetItem(0);
  // Lookups are present from version 3 on. The X-out and flow parts need version 4, so these come
  // back unset although the full set fills them all.
  EXPECT_NE(three.GetMap(TDFLookup::LineColor), nullptr);
  EXPECT_EQ(three.GetMap(TDFLookup::XoutColor), nullptr);
  EXPECT_EQ(three.GetMap(TDFLookup::SecondaryFlowColor), nullptr);
  EXPECT_FALSE(three.DFDoShowFlows);
  EXPECT_FALSE(three.DFDoHideFlows);
  // Versions 1 and 2: no lookups; version 1's context takes every field though it keeps a list.
  auto v2 = ReadBack(Written(list, 2), 2);
  EXPECT_EQ(v2->GetItem(0)->GetMap(TDFLookup::LineColor), nullptr);
  EXPECT_EQ(v2->GetItem(0)->Contexts.FindCaseInfo()->WhichFields, KyDFSpecifiedFields);
  auto v1 = ReadBack(Written(list, 1), 1);
  const TCDFContextObject& grid = *v1->GetItem(0)->Contexts.FindCaseInfo();
  EXPECT_EQ(grid.WhichFields, KyDFAllFields);
  EXPECT_EQ(grid.Fields.Count(), 1);
  // The kept list holds only location 4, yet location 99 passes: with every field accepted the
  // list is not consulted.
  EXPECT_TRUE(grid.AcceptsField(FtValue, 99));
}

TEST(DynamicFormattingRecordTest, ReadingTellsActiveChangesButNotBlinkAndRefusesGarbledCounts) {
  TConditionalDynamicFormattingList list;
  FullSet(list);  // inactive and blinking
  const std::vector<std::uint8_t> bytes = Written(list, 4);
  TConditionalDynamicFormatting set("Temporary", "TNWin");
  {
    TNoticeCounter notices;
    // The first four bytes are the list's count of sets. Skipping them lets a single set be read
    // from its own first byte.
    TKyMemoryStream stream(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()));
    TOnelineReader reader(stream);
    set.ReadFromStream(reader, 4);
    EXPECT_FALSE(reader.Failed());
    // The fresh set is active and not blinking, the record is the opposite in both. Only the
    // change of the active flag gives a notice; the blink flag is stored silently.
    EXPECT_EQ(notices.count, 1);
  }
  // Unknown type and display class names leave them empty.
  std::vector<std::uint8_t> renamed = bytes;
  const std::string type = TTestBus::StaticClass().objectName();
  // The first occurrence of the name is that of the set's object type. Only one letter is changed,
  // so the stored length still fits and the rest of the record reads as before.
  auto at = std::search(renamed.begin(), renamed.end(), type.begin(), type.end());
  ASSERT_NE(at, renamed.end());
  *at = 'X';
  auto unknown = ReadBack(renamed, 4);
  EXPECT_EQ(unknown->GetItem(0)->ObjectType, nullptr);

  // A count far beyond the bytes fails the reader and adds nothing.
  const struct {
    std::size_t offset;
    const char* what;
  } garbled[] = {{0, "set count"}, {4 + 2 + 4 + 3 + 2 + type.size() + 2, "context count"}};
  // The second offset is counted through the start of the record and moves with the length of the
  // type name. A change to the name of the full set or to anything written ahead of the contexts
  // means counting it again.
  for (const auto& g : garbled) {
    std::vector<std::uint8_t> bad = bytes;
    const std::int32_t huge = 0x3FFFFFFF;
    // The offset need not be aligned for a 32-bit integer, so the bytes are copied in rather than
    // assigned through a pointer.
    std::memcpy(bad.data() + g.offset, &huge, sizeof huge);
    TConditionalDynamicFormattingList target;
    TKyMemoryStream stream(bad);
    TOnelineReader reader(stream);
    target.ReadFromStream(reader, 4);
    EXPECT_TRUE(reader.Failed()) << g.what;
    // In the second case the count of sets is intact and the failure comes in the middle of a set.
    // The half-read set must not stay in the list either.
    EXPECT_EQ(target.Count(), 0) << g.what;
  }
}

// ---- The auxiliary text form ----

bool ReadBlock(TConditionalDynamicFormatting& set, std::string_view kind, const std::vector<std::string>& lines,
               test::TRecordingLog& log) {
  // The lines are the body of a block without its opening line, which is why callers drop the
  // first written line before reading back. Reading ends at the closing line and gives false if
  // there is none.
  TSubDataLineList source(lines);
  return ReadDFSubData(set, kind, source, ',', &log);
}

TEST(DynamicFormattingTextTest, FieldsReadAndWriteTheirTextForms) {
  TConditionalDynamicFormatting set("Text", "TNWin");
  const struct {
    const char* variable;
    const char* text;
    const char* shown;
  } cases[] = {
      {"SOStyle", " dashdot ", "DashDot"},       {"SOStyle", "wavy", "Solid"},
      {"SurroundShape", "round square", "Round Square"},
      {"FontStyles", "italic and bold", "BOLD ITALIC"},
      {"DFLineColorType", "LOOKUP", "Lookup"}, {"DFLineColorType", "maybe", "Lookup"},
      {"FontName", "Courier New", "Courier New"}, {"SOThickness", "x", "1"},
      {"DFApplyToAll", "NO", "YES"},            {"DFActive", "NO", "NO "},
  };
  // The cases share one set and run in order, so each meets what the earlier ones left. "wavy" is
  // put over DashDot and shows Solid: an unknown style resets the value instead of keeping it.
  for (const auto& c : cases) {
    const TKyParsedFieldVariable field = TKyObject::VariableNameToFieldType(set.Class(), c.variable);
    ASSERT_TRUE(field.Ok) << c.variable;
    // PutData returns true for unknown text as well, and for "apply to all", which stays YES
    // whatever is put. Success here does not mean that the value changed, so the shown text is
    // compared too. "NO " carries a blank that makes it as wide as "YES".
    EXPECT_TRUE(set.PutData(field.FieldType, c.text, {}, 0)) << c.variable;
    EXPECT_EQ(set.SGGetField(field.FieldType, 0, 0, 0), c.shown) << c.variable;
  }
  // The fill switch: off on 0 keeps no colour (-1), on again gives 0; a kept colour flips sign.
  const std::uint16_t useFill = TKyObject::VariableNameToFieldType(set.Class(), "SOUseFillColor").FieldType;
  set.SOFillColor = 0;
  set.PutData(useFill, "NO", {}, 0);
  EXPECT_EQ(set.SOFillColor, -1);
  set.PutData(useFill, "YES", {}, 0);
  EXPECT_EQ(set.SOFillColor, 0);
  set.SOFillColor = 255;
  set.PutData(useFill, "NO", {}, 0);
  EXPECT_EQ(set.SOFillColor, -255);
  EXPECT_TRUE(set.GetFieldFlag(TKyObject::VariableNameToFieldType(set.Class(), "SOColor").FieldType, 0));
  EXPECT_EQ(set.EnterAuthorityLevel(TKyObject::VariableNameToFieldType(set.Class(), "DFName").FieldType, 0),
            KyAuthorityNever);
  // "Apply to all" does not toggle; a lookup type flips.
  bool cycles = false;
  std::u16string yes, no;
  const std::uint16_t applyToAll = TKyObject::VariableNameToFieldType(set.Class(), "DFApplyToAll").FieldType;
  EXPECT_FALSE(set.Toggle(applyToAll, 0, false, false, cycles, yes, no, {}));
  const std::uint16_t lookupType = TKyObject::VariableNameToFieldType(set.Class(), "DFLineColorType").FieldType;
  EXPECT_TRUE(set.Toggle(lookupType, 0, false, false, cycles, yes, no, {}));
  // The table above left this type at Lookup, so the flip ends at Specify.
  EXPECT_EQ(set.GetLookupType(TDFLookup::LineColor), KyDFSpecify);
}

TEST(DynamicFormattingTextTest, ContextBlocksNeedAllOrSpecifiedForFieldContexts) {
  RegisterDFScreenObjectClass("TNWin", TTestBusSymbol::StaticClass());
  TConditionalDynamicFormatting set("Contexts", "TNWin");
  // Field names in a context are checked against the fields of this type, so it has to be set
  // before a block is read. The set that reads the text back gets it first for the same reason.
  set.ObjectType = &TTestBus::StaticClass();
  test::TRecordingLog log;
  const std::string symbol = TTestBusSymbol::StaticClass().objectName();
  // A bad line costs only itself: the block as a whole still succeeds. The unknown class is
  // refused even though "ALL" follows it, and the extra text after the symbol's name gives no
  // warning.
  EXPECT_TRUE(ReadBlock(set, "DynamicFormattingContextObject",
                        {"CaseInfo", symbol + ",ignored", "NoSuchClass,\"ALL\"", "</SUBDATA>"}, log));
  // The lone CaseInfo line is refused and its context removed; the symbol needs no fields.
  EXPECT_EQ(log.Count("KYS_Log_WarningforSUBDATAThereareonlyentriesforobjectonlin"), 1);
  EXPECT_EQ(log.Count("KYS_Log_WarningforSUBDATAThescreenobjectclasswasnotrecogni"), 1);
  ASSERT_EQ(set.Contexts.Count(), 1);
  EXPECT_EQ(set.Contexts.GetItem(0)->ScreenObjectClass, &TTestBusSymbol::StaticClass());

  // Emptied so that the counts below belong to the second block alone.
  log.Clear();
  EXPECT_TRUE(ReadBlock(set, "DynamicFormattingContextObject",
                        {"CaseInfo,\"SPECIFIED\",NotAField,BusPUVolt:2,BusAngle", "</SUBDATA>"}, log));
  ASSERT_EQ(set.Contexts.Count(), 1);  // the block replaces the contexts
  const TCDFContextObject& grid = *set.Contexts.GetItem(0);
  EXPECT_TRUE(grid.IsCaseInfo);
  EXPECT_EQ(grid.WhichFields, KyDFSpecifiedFields);
  ASSERT_EQ(grid.Fields.Count(), 1);  // BusAngle is not offered by the bus: dropped silently
  EXPECT_TRUE(grid.AcceptsField(FtValue, 2));
  EXPECT_EQ(log.Count("KYS_Log_WarningforSUBDATAThefieldisnotvalidfor"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
  // Written out and read back.
  const std::vector<std::string> written = WriteDFSubData(set, "DynamicFormattingContextObject", ',', 2);
  // Item 0 is the opening line. Body lines are indented two blanks further than the indent passed
  // in, so 2 gives four blanks. The dropped fields are not written again, only the one that was
  // accepted.
  EXPECT_EQ(written[1], "    CaseInfo,\"SPECIFIED\",BusPUVolt:2");
  TConditionalDynamicFormatting back("Back", "TNWin");
  back.ObjectType = set.ObjectType;
  std::vector<std::string> rest(written.begin() + 1, written.end());
  EXPECT_TRUE(ReadBlock(back, "DynamicFormattingContextObject", rest, log));
  EXPECT_TRUE(back.Contexts.FindCaseInfo()->AcceptsField(FtValue, 2));
  // A block cut off by the end of the file.
  EXPECT_FALSE(ReadBlock(back, "DynamicFormattingContextObject", {"CaseInfo,\"ALL\""}, log));
}

TEST(DynamicFormattingTextTest, MapBlocksWarnPerBadLineAndRoundTrip) {
  TConditionalDynamicFormatting set("Maps", "TNWin");
  set.ObjectType = &TTestBus::StaticClass();
  test::TRecordingLog log;
  // The first line has a part too many and is refused, so the next one supplies the field and the
  // NO. The comment line is skipped. "1" equals "1.0" as a number and counts as already present,
  // and "x,5" and "2,abc" are bad syntax. That makes three syntax warnings and one duplicate, and
  // leaves the points 1.0 and 0.5.
  EXPECT_TRUE(ReadBlock(set, "LineColorLookupMap",
                        {"BusPUVolt,NO,extra", "BusPUVolt:1,NO", "// FieldValue Color", "1.0,255", "1,65280",
                         "x,5", "2,abc", "0.5,16711680", "</SUBDATA>"},
                        log));
  EXPECT_EQ(log.Count("KYS_Log_WarningInthelinehasaninvalidsyntax"), 3);
  EXPECT_EQ(log.Count("KYS_Log_WarningInthefieldvaluespecifiedonlinealreadyexists"), 1);
  EXPECT_EQ(log.lines.size(), 4u);
  const TDFValueColorMap* map = set.GetColorMap(TDFLookup::LineColor);
  ASSERT_NE(map, nullptr);
  // The NO of the header line takes effect: without it a new colour map would be discrete.
  EXPECT_FALSE(map->GetUseDiscrete());
  ASSERT_EQ(map->Count(), 2);
  EXPECT_EQ(set.GetLookupField(TDFLookup::LineColor).Location, 1);

  // Integer maps, their use-discrete flag and a set's font name survive writing and reading.
  auto& sizes = static_cast<TDFIntegerValueMap&>(set.MakeMap(TDFLookup::FontSize));
  sizes.UseDiscrete = true;
  sizes.AddPoint("10", 12);
  sizes.AddPoint("20", 16);
  set.GetLookupField(TDFLookup::FontSize) = {FtValue, 0};
  std::vector<std::string> written = WriteDFSubData(set, "FontSizeLookupMap", ',', 0);
  EXPECT_EQ(written.back(), "</SUBDATA>");
  // Blanks line the values up in a column. They do no harm on the way back, since the round trip
  // below logs nothing.
  EXPECT_EQ(written[4], "  10,      12");
  TConditionalDynamicFormatting back("Back", "TNWin");
  back.ObjectType = set.ObjectType;
  log.Clear();
  for (std::string_view kind : {"LineColorLookupMap", "FontSizeLookupMap"}) {
    written = WriteDFSubData(set, kind, ',', 0);
    EXPECT_TRUE(ReadBlock(back, kind, std::vector<std::string>(written.begin() + 1, written.end()), log)) << kind;
  }
  // The message is evaluated only when the check fails, so the first line is not accessed while
  // the log is empty.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
  // Each map is set against the default of its kind: integer maps start interpolating and colour
  // maps start discrete. Neither check could pass if the flag were lost in the text.
  EXPECT_TRUE(back.GetIntegerMap(TDFLookup::FontSize)->UseDiscrete);
  EXPECT_FALSE(back.GetColorMap(TDFLookup::LineColor)->GetUseDiscrete());
  EXPECT_EQ(back.GetColorMap(TDFLookup::LineColor)->Points()[0].Color(), 255);
  // A map without points writes no block.
  set.MakeMap(TDFLookup::BlinkColor);
  EXPECT_TRUE(WriteDFSubData(set, "BlinkColorLookupMap", ',', 0).empty());
}

}  // namespace ky::dynamic_format_test
