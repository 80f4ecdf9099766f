// Contour types: defaults of the base and of the power-system kinds, the field protocol's
// refusals and enumerations, the element value with its exclusions, the class codes and old
// numeric codes, the power-unit rescaling, the stored tagged records of the list and the
// reconciling of their filters with the program's filter list.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "contour/ContourTypeList.h"
#include "contour/ps/ContourTypePS.h"
#include "contour/ContourTestSupport.h"
#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "network/buses/Bus.h"
#include "oneline/symbols/LineSymbols.h"
#include "options/EnvironmentOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace contour_type_test {

using contour_test::SampleTypes;

// Has to run before Display() or PS() looks up a name. Each test that needs the classes calls it,
// so a test can run alone, and the registrations are repeated within one process.
void RegisterDisplayClasses() {
  RegisterCaseOnelineRecords();
  RegisterCaseBoundSymbolClasses();
  RegisterAreaZoneSymbolClasses();
  RegisterSubsystemSymbolClasses();
  RegisterSubstationSymbolClasses();
  RegisterInterfaceObjectClasses();
  RegisterPSContourTypes();
}

// Finds a class by its registered name, which lets the tests name symbol classes without including
// each header.
const TKyObjectClass* Display(const char* name) { return FindCaseOnelineClass(name); }

// Makes a type at location 0 with the defaults of its class and field. Field 0 leaves the key
// unfinished, for a record to complete.
std::unique_ptr<TContourTypeInfo> PS(const char* display, std::uint16_t field) {
  return PSContourTypeClass().MakeType(Display(display), 0, field);
}

// One type passes through the whole test, so a step starts from the values the steps before it
// left behind.
TEST(ContourTypeTest, BaseDefaultsAndTheFieldProtocol) {
  const std::unique_ptr<TContourTypeInfo> t = SampleTypes().MakeType(&TPokeObject::StaticClass(), 0, 3);
  EXPECT_TRUE(t->DrawColorKey);
  EXPECT_TRUE(t->UseDynamicInfluenceRegion);
  EXPECT_EQ(t->DynamicInfluenceRegionPoints, 60);
  EXPECT_EQ(t->Resolution, 1050);
  EXPECT_EQ(t->InfluenceRegion, 25);
  EXPECT_EQ(t->DataPointsPerLine, 15);
  EXPECT_EQ(t->ColorMapName, "Blue=low, Red=High");
  EXPECT_EQ(t->Values, (std::array<float, 5>{-10000, -5000, 0, 5000, 10000}));

  // The rows run in order on the same type, and a refused entry is expected to show the value
  // already there: 77 and 0 leave the influence region at 25, then 76 is taken. The points per
  // line keep the low byte of what is entered: 300 - 256 = 44.
  const struct {
    std::uint16_t field;
    const char* text;
    // Reads the field when the row is checked, not when the table is built, and turns the
    // different field types into one that can be compared.
    std::function<double()> value;
    double expected;
  } puts[] = {
      {KyFieldContourInfluenceRegion, "77", [&] { return t->InfluenceRegion; }, 25},
      {KyFieldContourInfluenceRegion, "0", [&] { return t->InfluenceRegion; }, 25},
      {KyFieldContourInfluenceRegion, "76", [&] { return t->InfluenceRegion; }, 76},
      {KyFieldContourResolution, "99", [&] { return t->Resolution; }, 1050},
      {KyFieldContourResolution, "2000", [&] { return t->Resolution; }, 2000},
      {KyFieldTypeColorMapBrightness, "1.5", [&] { return t->Brightness; }, 0},
      {KyFieldContourDataPointsPerLine, "300", [&] { return t->DataPointsPerLine; }, 44},
      {KyFieldContourFadeToValue, "break high", [&] { return t->FadeToValue; }, 75},
      {KyFieldContourFadeToValue, "Break", [&] { return t->FadeToValue; }, 75},
      {KyFieldContourFadeToValue, "minimum", [&] { return t->FadeToValue; }, 0},
      {KyFieldContourFadeToValue, "Max", [&] { return t->FadeToValue; }, 100},
      {KyFieldContourValueInterpretation, "percentile", [&] { return t->ValueInterpretation; }, 3},
      {KyFieldContourValueInterpretation, "x", [&] { return t->ValueInterpretation; }, 3},
  };
  for (const auto& p : puts) {
    // PutData returns true for refused entries as well, so a refusal can be seen only in the
    // field's value.
    EXPECT_TRUE(t->PutData(p.field, p.text, "", 0)) << p.field << " " << p.text;
    EXPECT_EQ(p.value(), p.expected) << p.field << " " << p.text;
  }
  for (const auto& [fade, text] : std::vector<std::pair<float, std::string>>{{75, "Break High"}, {0, "Minimum"}, {100, "Maximum"}}) {
    t->FadeToValue = fade;
    EXPECT_EQ(t->SGGetField(KyFieldContourFadeToValue, 0, 0, 0), text);
  }
  EXPECT_EQ(t->SGGetField(KyFieldContourIgnoreValues, 3, 0, 0), "");
  // The object type is part of the key by which a list finds its types, so it is not open to
  // entry.
  EXPECT_EQ(t->EnterAuthorityLevel(KyFieldContourObjectType, 0), KyAuthorityNever);
  // The enumerations cycle and name the value that follows.
  std::vector<std::u16string> names;
  // Three steps make a full round: average to density, to closest, and back to the average it
  // began with.
  for (int i = 0; i < 3; ++i) {
    bool ask = false;
    std::u16string yes, no;
    t->Toggle(KyFieldContourKindOfValue, 0, false, false, ask, yes, no, "");
    names.push_back(yes);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Density", u"Closest", u"Average"}));
  EXPECT_EQ(t->KindOfValue, KyContourAverage);
  // Labels of the interpretations that carry their own unit.
  t->ColorKeyLabel = "kV";
  // The "percentile" row above left the interpretation at 3, so the label is "pct" and the "kV"
  // just set is passed over.
  EXPECT_EQ(t->GetColorKeyLabel(false), u"pct");
}

TEST(ContourTypeTest, ElementValuesLeaveOutZerosAndTheIgnoredEnds) {
  const std::unique_ptr<TContourTypeInfo> t = SampleTypes().MakeType(&TPokeObject::StaticClass(), 0, 3);
  TColorMap map;
  map.LoadPreDefined(0);
  t->Values = {0, 25, 50, 75, 100};
  float v = 0;
  // The first two values lie on either side of the zero tolerance: 5e-11 counts as zero, while
  // -2e-10, twice 1e-10 in size, does not.
  contour_test::TSampleRecord tiny(5e-11), small(-2e-10), high(120), missing(1);
  missing.Missing = true;
  t->IgnoreZero = true;
  EXPECT_FALSE(t->GetElementValue(&tiny, map, v));
  EXPECT_TRUE(t->GetElementValue(&small, map, v));
  t->IgnoreZero = false;
  // Going past the maximum of 100 does not exclude 120 by itself; it drops out once IgnoreAbove is
  // set.
  EXPECT_TRUE(t->GetElementValue(&high, map, v));
  t->IgnoreAbove = true;
  EXPECT_FALSE(t->GetElementValue(&high, map, v));
  // The missing record hands back 0 with valid false. IgnoreZero is off by now, so it is the valid
  // flag that keeps this 0 from becoming a sample.
  EXPECT_FALSE(t->GetElementValue(&missing, map, v));
  EXPECT_FALSE(t->GetElementValue(nullptr, map, v));
  t->UseAbsValue = true;
  contour_test::TSampleRecord negative(-40);
  // IgnoreAbove is still on, but the magnitude 40 is below 100, so the sample is kept and v
  // receives it without its sign.
  EXPECT_TRUE(t->GetElementValue(&negative, map, v));
  EXPECT_EQ(v, 40.0F);
}

TEST(ContourTypeTest, PowerSystemKindsTakeTheirFieldsDefaults) {
  RegisterDisplayClasses();
  const std::unique_ptr<TContourTypeInfo> volts = PS("TBusObject", 3);
  EXPECT_EQ(volts->Values, (std::array<float, 5>{0.9F, 0.95F, 1, 1.05F, 1.1F}));
  EXPECT_EQ(volts->DecimalPlaces, 3);
  EXPECT_EQ(volts->EditIncrement, 0.001F);
  const std::unique_ptr<TContourTypeInfo> load = PS("TBusObject", 12);
  EXPECT_EQ(load->KindOfValue, KyContourDensity);
  // The outer breaks coincide with the ends, which the order check accepts because equal
  // neighbours are in order.
  EXPECT_EQ(load->Values, (std::array<float, 5>{0, 0, 1, 2, 2}));
  EXPECT_EQ(load->FadeToValue, 0);
  const std::unique_ptr<TContourTypeInfo> ptdf = PS("TInterfaceObject", 191);
  EXPECT_EQ(ptdf->ColorMapName, "Weather Radar. Nominal to High");
  EXPECT_EQ(ptdf->BeginFadePercent, 30);
  EXPECT_EQ(PS("TAreaObject", 330)->Values, (std::array<float, 5>{-20, -5, 0, 5, 20}));
  // Generators keep the base defaults whatever their field.
  EXPECT_EQ(PS("TGenObject", 3)->Values, (std::array<float, 5>{-10000, -5000, 0, 5000, 10000}));

  // Class codes and the old numeric codes of older files.
  const TPSContourTypeClass& c = PSContourTypeClass();
  EXPECT_EQ(c.ClassToCode(Display("TGenObject")), 5050);
  // Load symbols have no code of their own here: they get 10, and 10 converts back to no class, so
  // the code alone cannot restore them.
  EXPECT_EQ(c.ClassToCode(Display("TLoadObject")), 10);
  EXPECT_EQ(c.CodeToClass(10), nullptr);
  const TKyObjectClass* cls = nullptr;
  // Both results are reused by the calls below, so each call has to overwrite what the last one
  // left.
  std::uint16_t field = 0;
  c.CodeToClassAndField(1150, cls, field);
  EXPECT_EQ(cls, Display("TBusObject"));
  EXPECT_EQ(field, 316);
  c.CodeToClassAndField(4050, cls, field);
  EXPECT_EQ(cls, Display("TAreaObject"));
  EXPECT_EQ(field, 316);
  // A code can name a class without naming a field. The field still held 316 from the call before,
  // so the 0 shows that it is written even then.
  c.CodeToClassAndField(1005, cls, field);
  EXPECT_EQ(cls, Display("TBusObject"));
  EXPECT_EQ(field, 0);
  EXPECT_EQ(c.ClassAndFieldToCode(Display("TBusObject"), 3), 1000);
  EXPECT_EQ(c.ClassAndFieldToCode(Display("TBusObject"), 436), 1250);
  // No old numeric code covers this pair, and -1 says so.
  EXPECT_EQ(c.ClassAndFieldToCode(Display("TGenObject"), 3), -1);
  EXPECT_EQ(c.ClassOfObjectTypeText("displaybranch"), &TACLineGenericObject::StaticClass());

  // Power units: a load contour follows kilowatts and back; a voltage contour stays.
  const int before = PowerUnitMultiplier();
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  // Changing the option does not reach existing types; each one has to be told to rescale itself.
  load->AdjustForPowerUnits();
  volts->AdjustForPowerUnits();
  // The option goes back before the checks, yet the load type still shows 2 x 1000 = 2000, with
  // three more edit digits (7 + 3 = 10). It keeps its scaled numbers until AdjustForPowerUnits is
  // called again below.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  EXPECT_EQ(load->Values[4], 2000.0F);
  EXPECT_EQ(load->EditDigits, 10);
  EXPECT_EQ(volts->Values[4], 1.1F);
  load->AdjustForPowerUnits();
  EXPECT_EQ(load->Values[4], 2.0F);
  EXPECT_EQ(load->EditDigits, 7);
  EXPECT_EQ(PowerUnitMultiplier(), before);
}

// ---- The stored list ----

std::vector<std::uint8_t> RecordOf(const TContourTypeInfo& type, int caseVersion) {
  // Writes one bare record, without the list around it, so that its bytes can be compared. The
  // case version decides which tags may be written.
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  TContourTypeInfoList::WriteRecord(type, writer, caseVersion);
  return stream.Bytes();
}

TEST(ContourTypeTest, RecordsHoldOnlyWhatDiffersFromTheKeysDefaults) {
  RegisterDisplayClasses();
  // Nothing differs from the defaults, so just the key is stored. A tag takes one byte and its
  // length four: 1 + 4 + 2 for the field, 1 + 4 + 4 for the location and 1 for the end make 17
  // bytes.
  const std::unique_ptr<TContourTypeInfo> plain = PS("TBusObject", 3);
  // Tags 1 and 2 and the end byte.
  EXPECT_EQ(RecordOf(*plain, 230),
            (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 3, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  plain->ColorKeyScalar = 2;
  // The scalar is stored from version 152 on. Version 151 leaves it out although it differs; 152
  // adds 1 + 4 + 4 = 9 bytes.
  EXPECT_EQ(RecordOf(*plain, 151).size(), 17u);
  EXPECT_EQ(RecordOf(*plain, 152).size(), 17u + 9u);

  TContourTypeInfoList list(PSContourTypeClass());
  // With true as its last argument, Find adds a type that is not there yet. The list owns the
  // type, and the pointer stays good while more types are added.
  TContourTypeInfo* bus = list.Find(Display("TBusObject"), 3, 0, true);
  bus->InfluenceRegion = 40;
  bus->ColorKeyTitle = "Volts";
  list.Find(Display("TAreaObject"), 330, 0, true);
  list.Find(Display("TBusObject"), 1005, 0, true);  // an unknown field reads back
  EXPECT_EQ(list.Count(), 3);
  // The same key gives the same object back instead of a second entry.
  EXPECT_EQ(list.Find(Display("TBusObject"), 3, 0, true), bus);
  EXPECT_EQ(list.Count(), 3);
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  list.SaveToStream(writer, 230);
  // Writing leaves the position at the end, so the stream has to be rewound before it is read.
  stream.SetPosition(0);
  TKyRecordReader reader(stream);
  TContourTypeInfoList back(PSContourTypeClass());
  back.LoadFromStream(reader, nullptr);
  ASSERT_FALSE(reader.Failed()) << reader.ErrorText();
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Item(0)->InfluenceRegion, 40);
  EXPECT_EQ(back.Item(0)->ColorKeyTitle, "Volts");
  // The break values equalled the defaults and were not in the record; 1.1 comes from the defaults
  // of the key that was read.
  EXPECT_EQ(back.Item(0)->Values[4], 1.1F);
  EXPECT_EQ(back.Item(1)->ObjectClass(), Display("TAreaObject"));
}

TEST(ContourTypeTest, OnlyTwentyTypesAreStoredAndTheLossIsLogged) {
  RegisterDisplayClasses();
  TContourTypeInfoList list(PSContourTypeClass());
  // Each field number makes a new key, so the list holds 25 types, five more than are stored.
  for (std::uint16_t f = 1; f <= 25; ++f) list.Find(Display("TBusObject"), f, 0, true);
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream);
  list.SaveToStream(writer, 230);
  stream.SetPosition(0);
  TKyRecordReader reader(stream);
  TContourTypeInfoList back(PSContourTypeClass());
  back.LoadFromStream(reader, nullptr);
  EXPECT_EQ(back.Count(), 20);
  // The first twenty in list order survive, so field 21 is the first one lost. The last argument
  // must be false: with true, Find would add the type and hide the loss.
  EXPECT_EQ(back.Find(Display("TBusObject"), 21, 0, false), nullptr);
}

TEST(ContourTypeTest, OddTagsAndLengthsAreReadWithinTheirBounds) {
  RegisterDisplayClasses();
  // Field 0 leaves the key open, so the field number has to come from tag 1 of the record.
  const std::unique_ptr<TContourTypeInfo> t = PS("TBusObject", 0);
  TKyMemoryStream stream;
  TKyRecordWriter w(stream);
  w.Byte(1), w.Int32(2), w.Word(3);
  w.Byte(2), w.Int32(4), w.Int32(0);
  // The value is the first byte, 50. The length of 6 covers five further bytes, which the reader
  // has to skip to land on the next tag.
  w.Byte(70), w.Int32(6), w.Byte(50), w.Bytes("\x01\x02\x03\x04\x05", 5);  // longer than a byte
  // The length alone carries the reader past a tag it does not know.
  w.Byte(99), w.Int32(3), w.Bytes("abc", 3);                                // unknown
  w.Byte(0);
  // Still unread at the end, when Remaining() is 1: the reader stops at the end byte and does not
  // run into whatever follows the record.
  w.Byte(0xEE);  // after the record
  stream.SetPosition(0);
  TKyRecordReader r(stream);
  TContourTypeInfoList::ReadRecord(*t, r, nullptr);
  ASSERT_FALSE(r.Failed()) << r.ErrorText();
  EXPECT_EQ(t->FieldType(), 3);
  // The defaults have to be applied once the key is complete and before the later tags are stored,
  // otherwise they would overwrite the 50 checked below.
  EXPECT_EQ(t->Values[0], 0.9F);  // the defaults of the completed key
  EXPECT_EQ(t->InfluenceRegion, 50);
  EXPECT_EQ(stream.Remaining(), 1);
  // A length past the stream fails the reader.
  TKyMemoryStream cut;
  TKyRecordWriter cw(cut);
  // The tag announces 1000 bytes and none follow.
  cw.Byte(99), cw.Int32(1000);
  cut.SetPosition(0);
  TKyRecordReader cr(cut);
  TContourTypeInfoList::ReadRecord(*t, cr, nullptr);
  EXPECT_TRUE(cr.Failed());
}

TEST(ContourTypeTest, AStoredFilterOfAnotherFiltersNameBecomesItsContourCopy) {
  RegisterDisplayClasses();
  TOPFSystem system("Filters");
  TFilterList& filters = KyFilterList();
  // The filter list is shared by the whole program, so the count is kept to check that the test
  // leaves no filter behind.
  const std::size_t before = static_cast<std::size_t>(filters.Count());
  auto own = std::make_unique<TFilter>(&TBus::StaticClass(), "Contour Test High");
  TFilter* stored = filters.Add(std::move(own));
  // Makes the stored filter differ from the later one of the same name, which keeps its default
  // logic. Without a difference there would be no reason for a contour copy.
  stored->SetLogic(1);
  const std::unique_ptr<TContourTypeInfo> t = PS("TBusObject", 3);
  t->Filter = stored;
  // Taken while the filter still exists; from here on the bytes stand in for it.
  const std::vector<std::uint8_t> bytes = RecordOf(*t, 230);
  // Another filter of the name now stands in the list.
  filters.RemoveFilter(stored);
  TFilter* other = filters.Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Contour Test High"));
  // Each call reads the same bytes into a fresh type. The filter it returns outlives that type
  // because it belongs to the filter list.
  const auto read = [&] {
    TKyMemoryStream stream(bytes);
    TKyRecordReader r(stream);
    const std::unique_ptr<TContourTypeInfo> back = PS("TBusObject", 0);
    TContourTypeInfoList::ReadRecord(*back, r, &system);
    EXPECT_FALSE(r.Failed()) << r.ErrorText();
    return back->Filter;
  };
  TFilter* first = read();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->GetName(), "Contour Test High (contour)");
  EXPECT_EQ(read(), first);  // the "(contour)" filter is reused
  // Both filters are taken out again, the copy that reading added as well as the one added here.
  filters.RemoveFilter(first);
  filters.RemoveFilter(other);
  EXPECT_EQ(static_cast<std::size_t>(filters.Count()), before);
}

// A diagram's contour types travel through its display file as "Contour" records: what differs
// from a key's defaults comes back into a fresh window's list, and a record naming no
// contourable field is refused.
TEST(ContourTypeTest, TypesTravelThroughTheDisplayFile) {
  RegisterDisplayClasses();
  TOPFSystem system("Display");
  // Captures the system by reference, so the system has to be declared before the forms and
  // outlive them.
  const auto newForm = [&system] {
    auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, &system);
    form->SetDrawWidth(100);
    form->SetDrawHeight(100);
    return form;
  };
  auto form = newForm();
  ASSERT_NE(form->Contour(), nullptr);
  // A display file holds a diagram with objects.
  form->Objects().Add(new TBusObject(form.get(), KyObjectModeIdle, 1, 50, 50, 0.6, 3, 1, 1, 0), false);
  TContourTypeInfoList& types = form->Contour()->TypeInfos;
  TContourTypeInfo* volts = types.Find(Display("TBusObject"), 3, 0, true);
  // All but the middle value differ from this key's defaults of 0.9, 0.95, 1, 1.05 and 1.1, so
  // defaults filled in on reading cannot pass for values that travelled.
  volts->Values = {0.92F, 0.96F, 1.0F, 1.04F, 1.08F};
  volts->InfluenceRegion = 40;
  volts->KindOfValue = KyContourClosest;
  types.Find(Display("TAreaObject"), 330, 0, true)->ReverseColors = true;

  const std::filesystem::path path = ky::test::TestFolder() / "contour_types.axd";
  std::string error;
  ASSERT_TRUE(form->GetFormDataModel()->WriteDisplayAuxFile(path.string(), false, error)) << error;
  std::string text;
  {
    // The block closes the file before it is loaded again below.
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(text.find("DATA (Contour"), std::string::npos) << text;
  // The break values are singles: written as stored, not as their double expansion.
  EXPECT_NE(text.find(" 0.92 0.96 1 1.04 1.08 "), std::string::npos) << text;

  // (The bus symbol finds no bus in this empty case; the contour types are read all the same.)
  auto back = newForm();
  LoadDisplayAuxFile(path.string(), *back, KyCreateWithoutAsking);
  TContourTypeInfoList& read = back->Contour()->TypeInfos;
  // Looks without adding, so a type that did not come back shows as null and not as a new one with
  // defaults.
  const TContourTypeInfo* v = read.Find(Display("TBusObject"), 3, 0, false);
  ASSERT_NE(v, nullptr);
  // Exact equality is meant: the short decimal text of a single, such as 0.92, reads back as the
  // same single.
  EXPECT_EQ(v->Values, volts->Values);
  EXPECT_EQ(v->InfluenceRegion, 40);
  EXPECT_EQ(v->KindOfValue, KyContourClosest);
  const TContourTypeInfo* a = read.Find(Display("TAreaObject"), 330, 0, false);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->ReverseColors);

  // An object type that no contourable symbol has is refused; the list keeps what it had.
  const std::filesystem::path bad = ky::test::TestFolder() / "contour_bad.axd";
  {
    // Leaving the block flushes and closes the file; the loader would otherwise find it
    // incomplete.
    std::ofstream out(bad);
    out << "DATA (Contour, [ObjectType, VariableName, ContourInfluenceRegion])\n{\n\"Nothing\" \"BusPUVolt\" 30\n}\n";
  }
  // Loads into the form that already holds the types read above, so both an added type and a
  // changed one would show.
  const int before = read.Count();
  LoadDisplayAuxFile(bad.string(), *back, KyCreateWithoutAsking);
  EXPECT_EQ(read.Count(), before);
  // The refused row carries 30. Had it been applied to the bus type by mistake, the 40 would be
  // gone while the count stayed the same.
  EXPECT_EQ(read.Find(Display("TBusObject"), 3, 0, false)->InfluenceRegion, 40);
}

}  // namespace contour_type_test
}  // namespace ky
