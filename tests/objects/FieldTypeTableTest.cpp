#include "objects/FieldTypeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"

namespace ky {
namespace field_type_table_test {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class KiloUnits {
 public:
  explicit KiloUnits(int value) : saved_(KiloOrMega()) { SetKiloOrMega(value); }
  ~KiloUnits() { SetKiloOrMega(saved_); }
  KiloUnits(const KiloUnits&) = delete;
  KiloUnits& operator=(const KiloUnits&) = delete;

 private:
  int saved_;
};

TEST(FieldTypeTable, EveryNameResolvesToItsNumberInAnyCaseAndNoneRepeats) {
  InitFieldTypeNameIndex();
  std::set<std::string> seen;
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const std::string_view name = KyFieldCapTable[ft].VariableName;
    ASSERT_FALSE(name.empty()) << ft;
    EXPECT_TRUE(seen.insert(Lower(name)).second) << "repeated name " << name;
    if (ft == 0) continue;
    for (const std::string& variant : {std::string(name), Lower(name), Upper(name)}) {
      const auto found = FindFieldTypeByVariableName(variant);
      ASSERT_TRUE(found.has_value()) << variant;
      EXPECT_EQ(*found, ft) << variant;
    }
  }
}

TEST(FieldTypeTable, NameLookUpEdgeCases) {
  struct Case {
    const char* text;
    int expected;  // -1: not found
  };
  const Case cases[] = {
      {"None", -1},        // row 0 is not in the index
      {"none", -1},
      {"", -1},
      {"BUSPUVOLT", 3},
      {"buspuvolt", 3},
      {"BusPUVolt", 3},
      {"TP Active", 1605},  // in the index although a field variable cannot name it
      {"tp active", 1605},
      {"TP", -1},
      {"ShiftDelay/Advance", 2159},
      {" BusNum", -1},      // callers trim
      {"BusNum ", -1},
      {"KyBusNum", -1},     // the "Ky" prefix is the parser's business
      {"BusNu", -1},
      {"BusNumX", -1},
      {"SetGenMWToMinWhenOpenedFromOneline", 3335},
      {"3WXFNum", 2728},
      {"tSVemax", 2724},
  };
  for (const Case& c : cases) {
    const auto found = FindFieldTypeByVariableName(c.text);
    if (c.expected < 0) {
      EXPECT_FALSE(found.has_value()) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(found.has_value()) << '"' << c.text << '"';
      EXPECT_EQ(*found, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST(FieldTypeTable, LookUpsFromManyThreadsBuildTheIndexOnce) {
  // Under CTest each test runs in a process of its own, so racing threads build the index.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int ft = 1 + t; ft <= KyMaxFieldType(); ft += 8) {
        const auto found = FindFieldTypeByVariableName(KyFieldCapTable[ft].VariableName);
        if (!found || *found != ft) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(FieldTypeTable, SizeAndRowAccess) {
  EXPECT_EQ(KyMaxFieldType(), 3341);
  EXPECT_EQ(KyFieldCapRec(3341).VariableName, "TSOResultsMemoryLimitMB");
  // Outside the table: row 0, never a read past the array.
  for (int ft : {-1, 3342, 65535}) {
    EXPECT_EQ(&KyFieldCapRec(ft), &KyFieldCapTable[0]) << ft;
  }
}

TEST(FieldTypeTable, KindCountsAndKindRangeEnds) {
  std::array<int, 5> counts{};
  for (const TSGFieldCapRec& row : KyFieldCapTable) {
    ASSERT_LE(row.Kind, 4);
    ++counts[row.Kind];
  }
  // (FreqModel and OPF_MWPerSegment hold reals: they are real fields.)
  EXPECT_EQ(counts[KyFieldKindReal], 1708);
  EXPECT_EQ(counts[KyFieldKindInteger], 416);
  EXPECT_EQ(counts[KyFieldKindText], 1212);
  EXPECT_EQ(counts[KyFieldKindComplexText], 5);
  EXPECT_EQ(counts[KyFieldKindNumericRange], 1);

  struct Case {
    int fieldType;
    std::uint16_t kind;
  };
  const Case cases[] = {
      {2, 2},    {21, 2},   {33, 1},   {34, 2},   {35, 2},   {36, 1},   {37, 2},   {40, 0},
      {563, 3},  {1056, 0}, {1057, 3}, {1059, 3}, {1060, 0}, {1288, 4}, {3031, 3}, {3284, 1},
      {3285, 0}, {2409, 2}, {2410, 2}, {2411, 2}, {2412, 2}, {2852, 0}, {2894, 2}, {3314, 2},
      {3318, 0}, {3335, 2}, {1, 1},    {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KyFieldCapTable[c.fieldType].Kind, c.kind) << c.fieldType;
}

TEST(FieldTypeTable, TellingRows) {
  struct Case {
    int fieldType;
    const char* caption;
    std::uint16_t kind;
    const char* unit;
    const char* name;
  };
  const Case cases[] = {
      {0, "None", 0, "", "None"},
      {1, "Number", 1, "", "BusNum"},
      {3, "PU Volt", 0, "pu", "BusPUVolt"},
      {12, "Load ppp", 0, "ppp", "BusLoadMW"},
      {29, "ppp Marg. Cost", 0, "$$$/ppph", "BusMCMW"},
      {233, "ID1", 2, "", "SOID1"},
      {351, "Cust Float", 0, "", "CustomSingle"},
      {436, "Cust Expr", 0, "", "CustomExpression"},
      {505, "Selected?", 2, "", "Selected"},
      {563, "G+jB", 3, "", "YBus"},
      {865, "Labels (All)", 2, "", "AllLabels"},
      {867, "Label", 2, "", "Label"},
      {1115, "Memo", 2, "", "ObjectMemo"},
      {1176, "Cust String", 2, "", "CustomString"},
      {1288, "Nominal kV Range", 4, "", "BGNominalkvRange"},
      {1436, "Calc Field", 0, "", "BGCalcField"},
      {1526, "Geographic Latitude", 0, "", "Latitude"},
      {1605, "TP Active", 2, "", "TP Active"},
      {2255, "Supplemental Data Classification", 2, "", "SDClassification"},
      {2256, "Supplemental Data Name", 2, "", "SDName"},
      {2488, "Custom Integer", 1, "", "CustomInteger"},
      {3074, "In Diff. Flows Base Case?", 2, "", "ContainedInDiffFlowsBC"},
      {3335, "Set Gen MW to min when closed from oneline", 2, "", "SetGenMWToMinWhenOpenedFromOneline"},
      // Rows whose names were ours to choose, by the pattern of their groups.
      {2410, "SEBDDSolType", 2, "", "SEBDDSolType"},
      {2848, "From End Amps", 0, "Amps", "TSACLineFromA"},
      {2852, "To End Amps", 0, "Amps", "TSACLineToA"},
      {2894, "Save To End Amps?", 2, "", "TSSaveACLineToA"},
      {3314, "Save Zone Total ppp Interchange?", 2, "", "TSSaveZoneIntP"},
      {3316, "Total ppp Interchange", 0, "ppp", "TSAreaIntP"},
      {3318, "Zone Total ppp Interchange", 0, "ppp", "TSZoneIntP"},
  };
  for (const Case& c : cases) {
    const TSGFieldCapRec& row = KyFieldCapTable[c.fieldType];
    EXPECT_EQ(row.Caption, c.caption) << c.fieldType;
    EXPECT_EQ(row.Kind, c.kind) << c.fieldType;
    EXPECT_EQ(row.Unit, c.unit) << c.fieldType;
    EXPECT_EQ(row.VariableName, c.name) << c.fieldType;
  }
  // The SEBDD group's captions all begin with "SEBDD".
  for (int ft = 2408; ft <= 2411; ++ft) {
    EXPECT_TRUE(KyFieldCapTable[ft].Caption.starts_with("SEBDD")) << ft;
  }
}

TEST(FieldTypeTable, UnitsCaptionsAndSecrets) {
  const std::set<std::string_view> units{
      "ppp",     "pu",      "qqq",      "%",       "$$$/ppph", "kV",      "sss",     "Deg",
      "Seconds", "$$$/hr",  "$$$/h",    "PU",      "Amps",     "deg",     "$$$",     "Ohms",
      "Minutes", "KV",      "Hz",       "$$$/qqqh", "s",       "pf",      "Sec",     "Rad",
      "MVA",     "$$$/MWh", "Deg.",     "units/sec", "rad",    "pu/sec",  "pppp",    "ppp*D",
      "pixels",  "p.u.",    "min",      "kAmps",   "Miles",    "MW/Second", "MW",    "Hz/Second",
      "Henries"};
  ASSERT_EQ(units.size(), 41u);
  int withUnit = 0;
  std::set<int> secret;
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const TSGFieldCapRec& row = KyFieldCapTable[ft];
    EXPECT_FALSE(row.Caption.empty()) << ft;
    if (!row.Unit.empty()) {
      ++withUnit;
      EXPECT_TRUE(units.count(row.Unit)) << ft << " " << row.Unit;
    }
    if (row.Secret) secret.insert(ft);
  }
  EXPECT_GT(withUnit, 300);
  EXPECT_EQ(secret, (std::set<int>{1538, 1650, 1720, 3232, 3234}));
}

TEST(FieldTypeTable, CaptionExpandsPowerUnitsAndCurrency) {
  {
    KiloUnits mega(0);
    EXPECT_EQ(FieldTypeCaption(12), u"Load MW");
    EXPECT_EQ(ExpandCaptionPlaceholders(UTF8ToWide(KyFieldCapTable[12].Unit)), u"MW");
    EXPECT_EQ(FieldTypeCaption(29), u"MW Marg. Cost");
    EXPECT_EQ(ExpandCaptionPlaceholders(UTF8ToWide(KyFieldCapTable[29].Unit)), u"$/MWh");
    EXPECT_EQ(FieldTypeCaption(3), u"PU Volt");
    // The caption of the last row names MW literally; only placeholders change.
    EXPECT_EQ(FieldTypeCaption(3335), u"Set Gen MW to min when closed from oneline");
  }
  {
    KiloUnits kilo(1);
    EXPECT_EQ(FieldTypeCaption(12), u"Load kW");
    EXPECT_EQ(ExpandCaptionPlaceholders(UTF8ToWide(KyFieldCapTable[12].Unit)), u"kW");
    EXPECT_EQ(FieldTypeCaption(3317), u"Total kvar Interchange");
    EXPECT_EQ(FieldTypeCaption(3335), u"Set Gen MW to min when closed from oneline");
  }
  EXPECT_EQ(FieldTypeCaption(-5), u"None");
}

TEST(FieldTypeTable, SortByVariableNameIsOrdinalThenByLocation) {
  // 2 "BusName" < 1 "BusNum"; equal names order by location.
  EXPECT_LT(KySortFieldsByVariableName(2, 0, 1, 0), 0);
  EXPECT_GT(KySortFieldsByVariableName(1, 0, 2, 0), 0);
  EXPECT_EQ(KySortFieldsByVariableName(351, 3, 351, 3), 0);
  EXPECT_LT(KySortFieldsByVariableName(351, 2, 351, 10), 0);
  EXPECT_GT(KySortFieldsByVariableName(351, 10, 351, 2), 0);
  // Case-sensitive: "ReactivePowerModel" (769) comes before "qvStepSize" (506), which a
  // comparison without regard to case would put first.
  EXPECT_LT(KySortFieldsByVariableName(769, 0, 506, 0), 0);

  std::vector<std::pair<std::uint16_t, int>> fields{{506, 0}, {351, 2}, {769, 0}, {351, 1}, {1, 0}, {2, 0}};
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
    return KySortFieldsByVariableName(a.first, a.second, b.first, b.second) < 0;
  });
  const std::vector<std::pair<std::uint16_t, int>> expected{{2, 0}, {1, 0}, {351, 1}, {351, 2}, {769, 0}, {506, 0}};
  EXPECT_EQ(fields, expected);
}

}  // namespace field_type_table_test
}  // namespace ky
