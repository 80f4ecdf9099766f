// Default field positions: the text form by name table, and the settings.
#include <gtest/gtest.h>

#include "foundation/KyRegistry.h"
#include "foundation/LocaleSettings.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {
namespace {

// Turns default field positions into text joined by '@' and back, and keeps lists of them in the
// settings. The field's name is looked up in a table chosen by the caller, so one field type can
// read differently under two tables. Parsing fills an entry only when the whole text is accepted.
// This helper sets the type and the digits and leaves the other members at their defaults, which
// the expected texts rely on.
TDDAnaType Entry(int fieldType, int digits, int decimals) {
  TDDAnaType e;
  e.FieldType = static_cast<std::int16_t>(fieldType);
  e.TotalDigits = digits;
  e.Decimals = decimals;
  return e;
}

TEST(DDAnaTypeTest, TextFormJoinsSevenPartsAndEndsWithTheEmptyPrefix) {
  EXPECT_EQ(DDFieldPositionToText(Entry(0, 4, 0), KyDDTableGenerator), "Gen MW@4@0@0@0@1@");
  TDDAnaType field = Entry(105, 6, 2);
  field.Location = 2;
  field.Prefix = u"V=";
  field.IncludeSuffix = false;
  // A location other than 0 follows the name after a colon. The last three parts are the delta per
  // click, the suffix flag and the prefix.
  EXPECT_EQ(DDFieldPositionToText(field, KyDDTableBus), "BusNomVolt:2@6@2@0@0@0@V=");
  // A type that the table does not know is written as "none".
  EXPECT_EQ(DDFieldPositionToText(Entry(99, 1, 1), KyDDTableBus), "none@1@1@0@0@1@");
}

TEST(DDAnaTypeTest, ParsingByTable) {
  struct Row {
    int Table;
    const char* Text;
    bool Accepted;
    int FieldType;
    int Location;
    const char16_t* Prefix;
  };
  // Accepted names ignore case, and a bare number such as "105" stands for the field type itself.
  // Refused are too few parts, more than seven, unknown names and parts that are not numbers. The
  // prefix is the last part, so "a@b" cannot be one: it makes eight parts.
  const Row rows[] = {
      {KyDDTableGenerator, "Gen Set Volt@4@0@0@0@1@", true, 4, 0, u""},
      {KyDDTableGenerator, "gen mw@4@0@0@0@1@", true, 0, 0, u""},
      {KyDDTableGenerator, "Gen MW@4@0@0@0@1@kW ", true, 0, 0, u"kW "},
      {KyDDTableZone, "Gen Mvar@4@0@0@0@1@", true, 5, 0, u""},
      {KyDDTableBus, "105@4@0@0@0@1@", true, 105, 0, u""},
      {KyDDTableBus, "BusNomVolt:2@4@0@0@0@1@", true, 105, 2, u""},
      {KyDDTableBus, "Name@4@0@0", false, 0, 0, u""},
      {KyDDTableBus, "Name@4@0@0@0@1@@x", false, 0, 0, u""},
      {KyDDTableBus, "Name@4@0@0@0@1@a@b", false, 0, 0, u""},
      {KyDDTableBus, "NoSuchField@4@0@0@0@1@", false, 0, 0, u""},
      {KyDDTableBus, "Name@four@0@0@0@1@", false, 0, 0, u""},
      {KyDDTableBus, "Name@4@0@0@x@1@", false, 0, 0, u""},
      {KyDDTableBus, "BusNomVolt:x@4@0@0@0@1@", false, 0, 0, u""},
  };
  for (const Row& row : rows) {
    // The values 77 and 9 appear in no row, so a partly written entry would show after a refusal.
    TDDAnaType entry = Entry(77, 9, 9);
    entry.Position = 3;
    EXPECT_EQ(DDFieldPositionFromText(row.Text, row.Table, entry), row.Accepted) << row.Text;
    if (!row.Accepted) {
      EXPECT_EQ(entry.FieldType, 77) << "a refused text leaves the entry: " << row.Text;
      continue;
    }
    EXPECT_EQ(entry.FieldType, row.FieldType) << row.Text;
    EXPECT_EQ(entry.Location, row.Location) << row.Text;
    EXPECT_EQ(entry.Prefix, row.Prefix) << row.Text;
    EXPECT_EQ(entry.Position, 3) << "the position is the caller's";
  }
}

TEST(DDAnaTypeTest, ShortTextsShowTheSuffixAndTheDeltaReadsWhateverTheLocale) {
  TDDAnaType entry = Entry(0, 1, 1);
  // Both members start opposite to what the five-part text must leave, so the parser has to set
  // them itself.
  entry.IncludeSuffix = false;
  entry.Prefix = u"old";
  ASSERT_TRUE(DDFieldPositionFromText("Gen MW@4@1@0@0.5", KyDDTableGenerator, entry));
  EXPECT_TRUE(entry.IncludeSuffix) << "a five-part text predates the flag";
  EXPECT_TRUE(entry.Prefix.empty());
  // The sixth part is the suffix flag, which counts even when no prefix follows.
  ASSERT_TRUE(DDFieldPositionFromText("Gen MW@4@1@0@0.5@0", KyDDTableGenerator, entry));
  EXPECT_FALSE(entry.IncludeSuffix);

  TFormatSettings& locale = LocaleFormatSettings();
  const char before = locale.DecimalSeparator;
  // The format settings are shared by the whole program. All conversions run while the comma is
  // set and their results are kept, so the old separator is back before an ASSERT can leave the
  // test.
  locale.DecimalSeparator = ',';
  entry.DeltaPerClick = 0.25f;
  const std::string text = DDFieldPositionToText(entry, KyDDTableGenerator);
  TDDAnaType back;
  const bool read = DDFieldPositionFromText(text, KyDDTableGenerator, back);
  TDDAnaType typed;
  const bool typedRead = DDFieldPositionFromText("Gen MW@4@1@0@0,5@1@", KyDDTableGenerator, typed);
  locale.DecimalSeparator = before;
  EXPECT_EQ(text, "Gen MW@4@1@0@0.25@0@") << "files always use '.'";
  ASSERT_TRUE(read);
  // 0.25 and 0.5 are exact in binary, so plain equality holds.
  EXPECT_EQ(back.DeltaPerClick, 0.25f);
  ASSERT_TRUE(typedRead) << "a person's entry may use the locale's separator";
  EXPECT_EQ(typed.DeltaPerClick, 0.5f);
}

TEST(DDAnaTypeTest, MultiSectionLineNamesDifferBetweenFilesAndSettings) {
  TDDAnaTypeList list;
  TDDAnaType mvar = Entry(2, 6, 1);
  mvar.Position = 4;
  list.SetPosition(mvar);
  // Field type 2 is "Mvar Flow" under the multi-section line table, but the settings below write
  // the same type as "MVA Flow" under the line table. Reading must use the table that wrote the
  // text.
  EXPECT_EQ(DDFieldPositionToText(mvar, KyDDTableMSLine).substr(0, 10), "Mvar Flow@");
  TDDAnaType back;
  ASSERT_TRUE(DDFieldPositionFromText("Mvar Flow@6@1@0@0@1@", KyDDTableMSLine, back));
  EXPECT_EQ(back.FieldType, 2);

  TKyRegistry registry;
  list.SaveToRegistry(registry, "Opt", KyDDTableLineXFMR);
  // The value's name is "NPos" followed by the entry's position, here 4.
  EXPECT_EQ(registry.ReadString("Opt", "NPos4", ""), "MVA Flow@6@1@0@0@1@");
  TDDAnaTypeList read;
  read.LoadFromRegistry(registry, "Opt", 10, KyDDTableLineXFMR);
  EXPECT_EQ(read, list);
}

TEST(DDAnaTypeTest, SettingsReadTheOlderNameAndSkipWhatDoesNotParse) {
  TKyRegistry registry;
  // Position 1 exists only under the older name "Pos1" and is still read; position 2 has both
  // names, with different fields to tell them apart.
  registry.WriteString("Opt", "Pos1", "Name@6@2@0@0@1@");
  registry.WriteString("Opt", "Pos2", "Name@6@2@0@0@1@");
  registry.WriteString("Opt", "NPos2", "Angle@5@1@0@0@1@");
  registry.WriteString("Opt", "NPos3", "garbled");
  registry.WriteInteger("Opt", "NPos5", 12);
  registry.WriteString("Opt", "NPos9", "Name@6@2@0@0@1@");
  TDDAnaTypeList list;
  // An entry that is in none of the settings; it must be gone after loading.
  list.SetPosition(Entry(4, 1, 1));
  list.LoadFromRegistry(registry, "Opt", 8, KyDDTableBus);
  ASSERT_EQ(list.Count(), 2) << "cleared first; beyond the kind's positions nothing is read";
  EXPECT_EQ(list.FindByPosition(1)->FieldType, -2);
  EXPECT_EQ(list.FindByPosition(2)->FieldType, 12) << "the newer name wins";
  EXPECT_EQ(list.FindByPosition(3), nullptr);
  EXPECT_EQ(list.FindByPosition(5), nullptr) << "a value of the wrong type is skipped";
}

TEST(DDAnaTypeTest, ListKeepsOneEntryPerPosition) {
  TDDAnaTypeList list;
  TDDAnaType a = Entry(0, 4, 0);
  a.Position = 3;
  TDDAnaType b = Entry(1, 4, 0);
  b.Position = 4;
  list.SetPosition(a);
  list.SetPosition(b);
  // The changed entry has position 3 again, so it replaces the first item and the order stays as
  // it was.
  a.FieldType = 2;
  list.SetPosition(a);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0).FieldType, 2) << "overwritten in place";
  // No entry has position 7, and the list stays as it is.
  list.RemovePosition(7);
  list.RemovePosition(3);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0).Position, 4);
}

}  // namespace
}  // namespace ky
