// The bus view option sets: the two presets, the record of the native case file at its
// versions, the case file's block, and the six SUBDATA blocks of auxiliary files.
#include "oneline/busview/BusViewTestCase.h"

#include <sstream>

#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"

namespace ky {
namespace busview_option_sets_test {

using test::BusViewTestCase;

// Checks that a bus view option set comes through each of its stored forms unchanged: the
// versioned record, the block of a native case file and the SUBDATA text of an auxiliary file.
// Entries flattens a set into one string per entry, in place order, so two sets compare with a
// single equality. That string leaves out Prefix, so tests that care about the prefix check it on
// its own. The sets from KyBusViewOptionSets() are shared by the whole program, which is why the
// file tests reset them between writing and reading: what is found afterwards can then only come
// from the read.
class OptionSetsTest : public BusViewTestCase {
 protected:
  void SetUp() override {
    BusViewTestCase::SetUp();
    RegisterBusViewOptionSetTypes();
  }
  // Every entry of a set as "place position code location digits decimals delta suffix".
  static std::vector<std::string> Entries(const TBusViewFormOptions& set) {
    std::vector<std::string> out;
    // The step is a float put through std::to_string, so it shows six decimals. "5 2 104 0 6 2
    // 0.000000 S" is place 5, position 2, code 104, location 0, six digits, two decimals, no step,
    // suffix shown.
    for (int p = 0; p < KyBusViewPlaceCount; ++p)
      for (const TDDAnaType& e : set.List(static_cast<TBusViewPlace>(p)).Items())
        out.push_back(std::to_string(p) + " " + std::to_string(e.Position) + " " + std::to_string(e.FieldType) + " " +
                      std::to_string(e.Location) + " " + std::to_string(e.TotalDigits) + " " + std::to_string(e.Decimals) +
                      " " + std::to_string(e.DeltaPerClick) + (e.IncludeSuffix ? " S" : " -"));
    return out;
  }
};

TEST_F(OptionSetsTest, ThePresets) {
  TBusViewFormOptions set("x");
  // The preset has to give exactly the list below even though the set already holds an entry when
  // it is applied.
  set.List(TBusViewPlace::Bus).SetPosition(TDDAnaType{});
  set.SetSystemStateDefaults();
  EXPECT_EQ(Entries(set), (std::vector<std::string>{
                              "0 0 0 0 6 2 0.000000 S", "0 1 104 0 6 2 0.000000 S", "0 2 12 0 6 2 0.000000 S",
                              "0 3 10 0 6 2 0.000000 S", "1 1 0 0 6 1 0.000000 S", "1 2 1 0 6 1 0.000000 S",
                              "2 1 0 0 6 1 0.000000 S", "2 2 1 0 6 1 0.000000 S", "3 2 0 0 6 1 0.000000 S",
                              "4 0 0 0 6 1 0.000000 S", "4 1 1 0 6 1 0.000000 S", "4 2 2 0 6 1 0.000000 S",
                              "5 0 -1 0 3 1 0.000000 S", "5 1 0 0 6 2 0.000000 S", "5 2 104 0 6 2 0.000000 S"}));
  // Applied over the first preset without clearing anything by hand. The four bus entries must go
  // although this preset puts none there, and code 226 appears three times at place 4, told apart
  // by its location 0, 1 or 2.
  set.SetInputDataDefaults();
  EXPECT_EQ(set.List(TBusViewPlace::Bus).Count(), 0);
  EXPECT_EQ(Entries(set), (std::vector<std::string>{
                              "1 1 195 0 6 1 0.000000 S", "1 2 194 0 6 1 0.000000 S", "2 1 0 0 6 1 0.000000 S",
                              "2 2 1 0 6 1 0.000000 S", "3 1 383 0 6 1 0.000000 S", "3 2 384 0 6 1 0.000000 S",
                              "4 0 220 0 7 5 0.000000 S", "4 1 221 0 7 5 0.000000 S", "4 2 1003 0 7 5 0.000000 S",
                              "4 3 222 0 7 5 0.000000 S", "4 4 226 0 6 2 0.000000 S", "4 5 226 1 6 2 0.000000 S",
                              "4 6 226 2 6 2 0.000000 S", "5 0 -1 0 3 1 0.000000 S", "5 1 105 0 6 2 0.000000 S"}));
}

TEST_F(OptionSetsTest, RecordsOfTheirVersions) {
  TBusViewFormOptions set("Voltages");
  set.SetSystemStateDefaults();
  // An entry with values unlike the preset's, so a field lost or swapped in the record shows. No
  // place of the preset reaches position 6, so this adds an entry instead of replacing one.
  TDDAnaType tapped{};
  tapped.FieldType = 126;
  tapped.Location = 3;
  tapped.TotalDigits = 8;
  tapped.Decimals = 3;
  // 0.5 is exact in binary, so the value read back can be compared for equality.
  tapped.DeltaPerClick = 0.5F;
  tapped.Position = 6;
  tapped.IncludeSuffix = false;
  tapped.Prefix = u"not stored";
  set.List(TBusViewPlace::Line).SetPosition(tapped);
  // A generator entry at position 3: the generator has positions 0 to 2.
  TDDAnaType beyond{};
  beyond.Position = 3;
  // The size check below counts what the set holds, and the set read back must lack position 3. So
  // the entry has to be refused either here or on reading; a writer that skipped it would fail the
  // size check.
  set.List(TBusViewPlace::Gen).SetPosition(beyond);
  for (const int version : {103, 104}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(set.SaveToStream(stream, version, &error)) << error;
    // Name, then per entry 20 bytes (and the flags byte from 104), and six list ends.
    const std::size_t entries = Entries(set).size();
    // The 8 is the length of "Voltages", so another set name changes the sum. The preset gives 15
    // entries and the tapped one makes 16: 10 + 16 * 20 + 12 = 342 bytes at version 103, and 10 +
    // 16 * 21 + 12 = 358 at 104.
    EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(2 + 8 + entries * (version >= 104 ? 21 : 20) + 6 * 2));
    stream.SetPosition(0);
    std::unique_ptr<TBusViewFormOptions> read = TBusViewFormOptions::CreateFromStream(stream, version, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->GetName(), "Voltages");
    EXPECT_EQ(read->List(TBusViewPlace::Gen).FindByPosition(3), nullptr);
    const TDDAnaType* back = read->List(TBusViewPlace::Line).FindByPosition(6);
    // Stops here when the entry is missing, since the checks below go through the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FieldType, 126);
    EXPECT_EQ(back->Location, 3);
    EXPECT_EQ(back->DeltaPerClick, 0.5F);
    EXPECT_TRUE(back->Prefix.empty());
    // Records before 104 keep no flag: their entries show the suffix.
    EXPECT_EQ(back->IncludeSuffix, version < 104);
    // Cut anywhere, the record is refused with its reason.
    for (const std::int64_t cut : {std::int64_t{1}, std::int64_t{12}, stream.Size() - 1}) {
      // The three cuts fall in different parts: 1 byte ends inside the 2 bytes before the name, 12
      // bytes end 2 bytes into the first entry (2 + 8 are the name), and one byte short ends
      // inside the last list end.
      std::vector<std::uint8_t> bytes(stream.Bytes().begin(), stream.Bytes().begin() + cut);
      TKyMemoryStream shorter(bytes);
      // Emptied before each read, so that the text found below was written by this refusal and not
      // by the one before.
      error.clear();
      EXPECT_EQ(TBusViewFormOptions::CreateFromStream(shorter, version, error), nullptr) << cut;
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(OptionSetsTest, TheCaseFileKeepsTheSetsAndNamesAreFoundWithoutCaseOrBlanks) {
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Flows"))->SetSystemStateDefaults();
  KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Limits"))->SetInputDataDefaults();
  EXPECT_EQ(KyBusViewOptionSets().FindByName("  fLoWs "), KyBusViewOptionSets().GetItem(0));
  // The whole name has to match; a beginning of it finds nothing.
  EXPECT_EQ(KyBusViewOptionSets().FindByName("Flow"), nullptr);
  // Taken as text before the reset, because the set itself does not outlive it.
  const std::vector<std::string> flows = Entries(*KyBusViewOptionSets().GetItem(0));
  Bus(1);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(stream, *ps_, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  // Without this the sets added above would still be listed, and the checks below could pass with
  // nothing read.
  ResetBusViewOptionSets();
  stream.SetPosition(0);
  TOPFSystem read("read");
  TNativeCaseReadOptions options;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(stream, read, options, result)) << result.ErrorText;
  ASSERT_EQ(KyBusViewOptionSets().Count(), 2);
  EXPECT_EQ(KyBusViewOptionSets().GetItem(1)->GetName(), "Limits");
  EXPECT_EQ(Entries(*KyBusViewOptionSets().GetItem(0)), flows);
  // Files before version 82 hold no sets.
  EXPECT_TRUE(std::any_of(NativeCaseBlocks().begin(), NativeCaseBlocks().end(), [](const TNativeCaseBlock& b) {
    // Looks the version up in the table of blocks instead of writing a file of an older version.
    return b.Id == native_case_block::BusViewOptionSets && b.FirstVersion == 82;
  }));
}

TEST_F(OptionSetsTest, TheSixBlocksTravelThroughAnAuxiliaryFile) {
  TBusViewFormOptions* set = KyBusViewOptionSets().Add(std::make_unique<TBusViewFormOptions>("Every Place"));
  // This preset has entries at all six places, so each SUBDATA block has lines to write. The input
  // data preset leaves the bus place empty.
  set->SetSystemStateDefaults();
  set->List(TBusViewPlace::Line).SetPosition(set->List(TBusViewPlace::Line).Items().front());
  // A copy of the entry at position 0, given a prefix and moved to 7. The original stays where it
  // is, so the set gains an entry.
  TDDAnaType prefixed = *set->List(TBusViewPlace::Bus).FindByPosition(0);
  prefixed.Prefix = u"V=";
  prefixed.Position = 7;
  set->List(TBusViewPlace::Bus).SetPosition(prefixed);
  const std::vector<std::string> written = Entries(*set);
  std::ostringstream out;
  std::string error;
  const TKyClassList classes{&TBusViewFormOptions::StaticClass()};
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, *ps_, error, {}, &classes)) << error;
  const std::string text = out.str();
  for (const char* block : {"BusViewBusField", "BusViewGenField", "BusViewLoadField", "BusViewShuntField",
                            "BusViewLineField", "BusViewFarBusField"})
    EXPECT_NE(text.find(std::string("<SUBDATA ") + block + ">"), std::string::npos) << block;
  // Into a fresh case: the set is made by its name with every entry and the prefix.
  ResetBusViewOptionSets();
  TOPFSystem fresh("fresh");
  TKyGenericDataModel* model = &fresh;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr, {}, nullptr)) << error;
  ASSERT_EQ(KyBusViewOptionSets().Count(), 1);
  const TBusViewFormOptions& read = *KyBusViewOptionSets().GetItem(0);
  EXPECT_EQ(read.GetName(), "Every Place");
  EXPECT_EQ(Entries(read), written);
  // Compared separately because the strings from Entries do not show the prefix.
  EXPECT_EQ(read.List(TBusViewPlace::Bus).FindByPosition(7)->Prefix, u"V=");

  // A generator line at position 7, or one that does not convert, is passed over.
  TBusViewFormOptions lines("lines");
  // Position 7 is past the generator's last, 2; "x" is no number; "not a field" names no field.
  // The line at position 2 is taken, and "</SUBDATA>" ends the block, so the good line for
  // position 0 after it is not read. One entry is left.
  lines.ReadSubData(TBusViewPlace::Gen, {"  7, \"Gen MW@6@1@0@0@1\"", "  x, \"Gen MW\"", "  1, \"not a field\"",
                                         "  2, \"Gen MVAR@6@1@0@0@1\"", "</SUBDATA>", "  0, \"Gen MW@6@1@0@0@1\""},
                     ',');
  ASSERT_EQ(lines.List(TBusViewPlace::Gen).Count(), 1);
  EXPECT_EQ(lines.List(TBusViewPlace::Gen).GetItem(0).Position, 2);
  EXPECT_EQ(lines.List(TBusViewPlace::Gen).GetItem(0).FieldType, 1);
}

}  // namespace busview_option_sets_test
}  // namespace ky
