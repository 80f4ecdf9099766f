/*
 * Checks the caption lists, the loader of binary caption files in several format versions, the
 * translation file settings and the caption compiler. Many tests assemble a file byte by byte,
 * write it to a folder of their own, load it into the fixture's store and look entries up by
 * section and key. Look-ups ignore letter case and outer blanks, and a key repeated within one
 * list keeps its first entry. Tests of failed loads fill the store beforehand, to tell a store
 * that was emptied from one left alone. Some tests also need the compiler program and the built
 * caption file in KY_BIN_DIR.
 */
#include "foundation/CaptionList.h"
#include "support/TestTempPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <thread>
#include <vector>


using namespace ky;
namespace fs = std::filesystem;

namespace caption_list_test {

// The number an accepted file starts with; the refusal test uses 1302008 as a wrong one.
constexpr std::int32_t kMagic = 1302007;

// Builds caption files byte by byte, little-endian, as the format lays them out.
class TCaptionBytes {
 public:
  // The bytes are copied as they lie in memory, so the little-endian layout holds on a
  // little-endian machine. Each call returns the object, so fields are chained in file order.
  TCaptionBytes& I32(std::int32_t v) { return Raw(&v, 4); }
  TCaptionBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  // A 16-bit byte count and then the bytes, with no end mark: "Bus" becomes 03 00 42 75 73. Texts
  // must stay below 65536 bytes, or the count wraps.
  TCaptionBytes& Short(const std::string& s) {
    const auto n = static_cast<std::uint16_t>(s.size());
    Raw(&n, 2);
    return Raw(s.data(), s.size());
  }
  // The 32-bit count is in bytes, not characters: a euro sign counts as 3.
  TCaptionBytes& Long(const std::string& utf8) {
    I32(static_cast<std::int32_t>(utf8.size()));
    return Raw(utf8.data(), utf8.size());
  }
  // Section, key, then the texts as long texts.
  TCaptionBytes& Entry(const std::string& section, const std::string& key,
                       const std::vector<std::string>& texts) {
    // The number of texts is not written. The reader knows it from the version, the block and the
    // content kind, so a test must pass exactly as many as that combination has.
    Short(section).Short(key);
    for (const auto& t : texts) Long(t);
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  TCaptionBytes& Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

// A version 7 file with English texts only and one entry in each of the nine blocks.
TCaptionBytes Version7EnglishFile() {
  TCaptionBytes f;
  // Content kind 2 means first language only, so a single language name follows it. From version 2
  // on the tests write the kind as one byte.
  f.I32(kMagic).I32(7).U8(2).Short("English");
  // No mark names a block; its place alone tells which list it fills, so the order of these nine
  // lines matters. Each block starts with its entry count.
  f.I32(1).Entry("Bus", "BusNum", {"Bus Number", "Number", "Number of the bus (ppp)"});  // VAR
  f.I32(1).Entry("CTGAna", "KYS_Log_Started", {"Started"});                           // LOG
  // The literal is split before the "e" because a hex escape would otherwise take that letter as
  // one more digit.
  f.I32(1).Entry("CTGAna", "KYS_Msg_Gr\xC3\xB6\xC3\x9F" "e", {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"});  // MSG
  f.I32(1).Entry("CTGAna", "KYS_PMI_Copy", {"Copy"});                                 // PMI
  f.I32(1).Entry("CTGAna", "KYS_BMC_OK", {"OK"});                                     // BMC
  f.I32(1).Entry("ModelExplorerGUINodes", "Buses", {"Buses", "Bus tab"});             // MEX
  f.I32(1).Entry("BusDisplay", "Size", {"Size", "Sz", "Size of the symbol"});         // DIS
  f.I32(1).Entry("AdvFilter", "Bus", {"Bus filter", "Bus device filter"});            // COP
  f.I32(1).Entry("DOPSection", "Gen", {"Gen 1", "Gen 2"});                            // DOP
  return f;
}

class CaptionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart when several run at once.
    dir_ = ky::test::TestFolder() /
           ("ky_caption_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream closes on return, so the file is complete when the caller gets its path. Writing
  // again under the same name replaces the old content.
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "caps.bin") {
    const std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  TCaptionFileLoadResult Load(const TCaptionBytes& file) { return LoadCaptionFile(Write(file.Bytes()), store_); }
  // Puts one entry in the store that no test file contains. A count of 0 afterwards means the load
  // emptied the store, a count of 1 that it left it alone.
  void Prefill() {
    auto e = std::make_unique<TKyMSGCaption>();
    e->SetSection("Old");
    e->SetKey("Old");
    store_.MSGList.Add(std::move(e));
  }

  fs::path dir_;
  // The test framework builds a new fixture for each test, so every test starts with an empty
  // store.
  TKyCaptionList store_;
};


TEST(CaptionEntry, KeyPartsAreTrimmedAndUpperCasedAndJoinedByControlCharacters) {
  EXPECT_EQ(NormalizeCaptionKeyPart(" \tCirListBoxUnit \r\n"), "CIRLISTBOXUNIT");
  EXPECT_EQ(NormalizeCaptionKeyPart("KYS_Msg_x:1"), "KYS_MSG_X:1");
  TKyVARCaption e;
  e.SetSection(" Bus ");
  e.SetKey("busNum");
  // Control characters 1 and 2 mark where section and key begin, so "AB" with "C" and "A" with
  // "BC" do not give one hash key. The literals are split because "B" would be read as a hex
  // digit.
  EXPECT_EQ(e.GetHashKey(), std::string("\x01" "BUS" "\x02" "BUSNUM"));
  // A one-text entry ignores its second and third texts.
  TKyLOGCaption one;
  one.SetText(2, false, u"lost");
  EXPECT_TRUE(one.GetText2().empty());
  e.SetText(3, true, u"desc");
  EXPECT_EQ(e.GetText3Translated(), u"desc");
}

TEST(CaptionEntry, ListFindsWithoutRegardToCaseAndBlanksAndRefusesADuplicate) {
  TKyLOGCaptionList list;
  auto first = std::make_unique<TKyLOGCaption>();
  first->SetSection("CIRLISTBOXUNIT");
  first->SetKey("KYS_Log_A");
  first->Text1 = u"first";
  EXPECT_TRUE(list.Add(std::move(first)));
  auto second = std::make_unique<TKyLOGCaption>();
  second->SetSection("cirlistboxunit");
  second->SetKey(" kys_log_a ");
  second->Text1 = u"second";
  // Section and key differ from the first entry only in case and blanks, so the addition is
  // refused and the list keeps the first text.
  EXPECT_FALSE(list.Add(std::move(second)));
  EXPECT_EQ(list.Count(), 1);
  const TKyLOGCaption* found = list.Find(" CirListBoxUnit ", "KYS_Log_A");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Text1, u"first");
  EXPECT_EQ(list.Find("CirListBoxUnit", "KYS_Log_B"), nullptr);
  EXPECT_EQ(list.BucketCount(), 512u);
}

TEST_F(CaptionFile, Version1HoldsTheVarBlockOnlyWithA32BitContentKind) {
  TCaptionBytes f;
  // The value is 257, whose low byte 1 means both languages, so two language names follow. Version
  // 1 stores the kind in four bytes; reading one would shift everything after it.
  f.I32(kMagic).I32(1).I32(0x0100 | 1);  // only the low byte of the content kind counts
  f.Short("English").Short("Deutsch");
  f.I32(2);
  // The three texts of the first language come first, then the three translations in the same
  // order.
  f.Entry(" Bus ", "busnum", {"Number", "Num", "Bus number", "Nummer", "Nr", "Busnummer"});
  // An empty text still takes its four bytes of length 0; leaving it out would make the next field
  // pass for a text.
  f.Entry("Gen", "GenMW", {"MW", "", "", "", "", ""});
  const auto r = Load(f);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(r.Version, 1);
  EXPECT_FALSE(r.SingleForm);
  // The counts are listed in an order of their own, not that of the blocks, and the VAR list
  // appears as "Case".
  EXPECT_EQ(r.Message,
            "2 Case, 0 Display, 0 COP, 0 DOP, 0 LOG, 0 MSG, 0 PMI, 0 BMC, 0 MEX, caption(s) added. ");
  EXPECT_EQ(store_.ContentKind, 1);
  EXPECT_EQ(store_.FirstLanguage, "English");
  EXPECT_EQ(store_.SecondLanguage, "Deutsch");
  const TKyVARCaption* e = store_.VARList.Find("BUS", "BusNum");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Section(), "BUS");
  EXPECT_EQ(e->Text1, u"Number");
  EXPECT_EQ(e->Text2, u"Num");
  EXPECT_EQ(e->Text3, u"Bus number");
  EXPECT_EQ(e->Text1Translated, u"Nummer");
  EXPECT_EQ(e->Text2Translated, u"Nr");
  EXPECT_EQ(e->Text3Translated, u"Busnummer");
}

TEST_F(CaptionFile, Version7FillsAllNineListsAndDecodesUtf8) {
  const auto r = Load(Version7EnglishFile());
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(r.Version, 7);
  EXPECT_TRUE(r.SingleForm);
  EXPECT_EQ(r.Message,
            "1 Case, 1 Display, 1 COP, 1 DOP, 1 LOG, 1 MSG, 1 PMI, 1 BMC, 1 MEX, caption(s) added. ");
  EXPECT_EQ(store_.ContentKind, 2);
  EXPECT_EQ(store_.SecondLanguage, "");
  EXPECT_EQ(store_.VARList.Find("Bus", "BusNum")->Text3, u"Number of the bus (ppp)");
  EXPECT_EQ(store_.LOGList.Find("CTGAna", "KYS_Log_Started")->Text1, u"Started");
  // Non-ASCII bytes of the key are kept as they are (only a-z are upper-cased).
  EXPECT_EQ(store_.MSGList.Find("ctgana", "KYS_MSG_GR\xC3\xB6\xC3\x9F" "E")->Text1, u"Gr\u00F6\u00DFe \u20AC");
  EXPECT_EQ(store_.PMIList.Find("CTGAna", "KYS_PMI_Copy")->Text1, u"Copy");
  EXPECT_EQ(store_.BMCList.Find("CTGAna", "KYS_BMC_OK")->Text1, u"OK");
  EXPECT_EQ(store_.MEXList.Find("ModelExplorerGUINodes", "Buses")->Text2, u"Bus tab");
  EXPECT_EQ(store_.DISList.Find("BusDisplay", "Size")->Text2, u"Sz");
  EXPECT_EQ(store_.COPList.Find("AdvFilter", "Bus")->Text2, u"Bus device filter");
  EXPECT_EQ(store_.DOPList.Find("DOPSection", "Gen")->Text2, u"Gen 2");
  // A file of one language leaves the translated texts empty; the first language is not copied
  // into them.
  EXPECT_TRUE(store_.VARList.Find("Bus", "BusNum")->Text1Translated.empty());
  EXPECT_EQ(store_.TotalCount(), 9);
}

TEST_F(CaptionFile, Version6FilterLinkEntriesHaveOneTextAndTranslatedOnlyFilesNoEnglish) {
  TCaptionBytes f;
  f.I32(kMagic).I32(6).U8(3).Short("Deutsch");  // translated forms only: no first language
  // Empty blocks still write their count of 0, since a block is known only by its place.
  f.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);  // VAR LOG MSG PMI BMC MEX
  f.I32(1).Entry("Bus", "Size", {"Gr\xC3\xB6\xC3\x9F" "e", "Gr", "Symbolgr"});  // DIS
  // Version 7 has two texts here. Reading two in version 6 would take the count of the next block
  // for a text length.
  f.I32(1).Entry("AdvFilter", "Bus", {"Busfilter"});                           // COP: one text
  f.I32(1).Entry("DOPSection", "Gen", {"Generator"});                          // DOP: one text
  const auto r = Load(f);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_TRUE(r.SingleForm);
  EXPECT_EQ(store_.ContentKind, 3);
  EXPECT_EQ(store_.SecondLanguage, "Deutsch");
  const TKyDISCaption* dis = store_.DISList.Find("Bus", "Size");
  ASSERT_NE(dis, nullptr);
  // With content kind 3 the texts go to the translated fields and the first-language fields stay
  // empty.
  EXPECT_TRUE(dis->Text1.empty());
  EXPECT_EQ(dis->Text1Translated, u"Gr\u00F6\u00DFe");
  EXPECT_EQ(dis->Text3Translated, u"Symbolgr");
  const TKyCOPCaption* cop = store_.COPList.Find("AdvFilter", "Bus");
  ASSERT_NE(cop, nullptr);
  EXPECT_EQ(cop->Text1Translated, u"Busfilter");
  EXPECT_TRUE(cop->Text2Translated.empty());
  ASSERT_NE(store_.DOPList.Find("DOPSection", "Gen"), nullptr);
  EXPECT_EQ(store_.DOPList.Find("DOPSection", "Gen")->Text1Translated, u"Generator");
}

TEST_F(CaptionFile, DuplicateKeysInOneBlockKeepTheFirstEntry) {
  TCaptionBytes f;
  // A version 2 file ends after its third block, so the six lists without a block stay empty and
  // the load still succeeds.
  f.I32(kMagic).I32(2).U8(2).Short("English");
  f.I32(0);  // VAR
  f.I32(1).Entry("CirListBoxUnit", "KYS_Log_A", {"log text"});  // same key, other kind
  // The count covers the entries as written, the repeat included; the list and the message then
  // report 2.
  f.I32(3);
  f.Entry("CirListBoxUnit", "KYS_Log_A", {"first"});
  f.Entry(" cirlistboxunit ", "kys_log_a ", {"second"});
  f.Entry("CirListBoxUnit", "KYS_Log_B", {"other"});
  const auto r = Load(f);
  ASSERT_TRUE(r.Ok) << r.Message;
  // Repeats are judged within one list: the LOG entry of the same section and key neither blocks
  // the MSG entry nor replaces it.
  EXPECT_EQ(store_.MSGList.Count(), 2);
  EXPECT_EQ(store_.MSGList.Find("CIRLISTBOXUNIT", "KYS_LOG_A")->Text1, u"first");
  EXPECT_EQ(store_.LOGList.Find("CIRLISTBOXUNIT", "KYS_LOG_A")->Text1, u"log text");
  EXPECT_EQ(r.Message,
            "0 Case, 0 Display, 0 COP, 0 DOP, 1 LOG, 2 MSG, 0 PMI, 0 BMC, 0 MEX, caption(s) added. ");
}

// Two keys of one hash are two entries; a repeat of either, however far down, is dropped.
TEST_F(CaptionFile, KeysOfTheSameHashAreKeptApartAndTheirRepeatsDropped) {
  // These two keys hash alike in section "Unit".
  TCaptionBytes f;
  f.I32(kMagic).I32(2).U8(2).Short("English");
  f.I32(0);  // VAR
  f.I32(0);  // LOG
  // Six entries with three different keys. The two of equal hash stand apart with another between
  // them, and their repeats come after both, so a check that compared only hashes, or only the
  // newest entry, would give a wrong count.
  f.I32(6);
  f.Entry("Unit", "KYS_MSG_29608", {"b first"});
  f.Entry("Unit", "KYS_Msg_Other", {"other"});
  f.Entry("Unit", "KYS_MSG_5746", {"a first"});
  f.Entry("unit", "kys_msg_29608", {"b second"});
  f.Entry("Unit", "KYS_MSG_5746", {"a second"});
  f.Entry(" UNIT", "KYS_MSG_29608 ", {"b third"});
  const auto r = Load(f);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(store_.MSGList.Count(), 3);
  ASSERT_NE(store_.MSGList.Find("Unit", "KYS_MSG_5746"), nullptr);
  ASSERT_NE(store_.MSGList.Find("Unit", "KYS_MSG_29608"), nullptr);
  EXPECT_EQ(store_.MSGList.Find("Unit", "KYS_MSG_5746")->Text1, u"a first");
  EXPECT_EQ(store_.MSGList.Find("Unit", "KYS_MSG_29608")->Text1, u"b first");
  EXPECT_EQ(store_.MSGList.Find("Unit", "KYS_Msg_Other")->Text1, u"other");
}

// A loaded list answers from the bytes it read: the file gone, a key it holds is found with
// its texts, an entry added under that key is refused, and the count is the file's.
TEST_F(CaptionFile, AListAnswersFromTheFileItReadWhateverIsAskedFirst) {
  TCaptionBytes f;
  // Content kind 1 holds both languages, so each one-text entry below carries a text and its
  // translation.
  f.I32(kMagic).I32(2).U8(1).Short("English").Short("Deutsch");
  f.I32(0);  // VAR
  f.I32(0);  // LOG
  f.I32(3);
  f.Entry("CirListBoxUnit", "KYS_Msg_A", {"first", "erste"});
  f.Entry(" cirlistboxunit ", "kys_msg_a ", {"second", "zweite"});
  f.Entry("CirListBoxUnit", "KYS_Msg_B", {"other", ""});
  ASSERT_TRUE(Load(f).Ok);
  // With the folder gone, nothing asked below can be answered by reading the file again.
  fs::remove_all(dir_);

  auto late = std::make_unique<TKyMSGCaption>();
  late->SetSection("CIRLISTBOXUNIT");
  late->SetKey("KYS_MSG_A");
  late->Text1 = u"late";
  // The addition is the first thing asked of the list, before any look-up, and must already see
  // the entries that were read.
  EXPECT_FALSE(store_.MSGList.Add(std::move(late)));
  EXPECT_EQ(store_.MSGList.Count(), 2);
  const TKyMSGCaption* a = store_.MSGList.Find("cirlistboxunit", "kys_msg_a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text1, u"first");
  EXPECT_EQ(a->Text1Translated, u"erste");
  // A second look-up in another spelling gives the same object, not a second copy.
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_A"), a);
  EXPECT_EQ(store_.MSGList.Count(), 2);
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_B")->Text1, u"other");
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_C"), nullptr);

  // Clearing must also drop the bytes read from the file, or the look-up below would still find
  // its entry.
  store_.ClearAll();
  EXPECT_EQ(store_.MSGList.Count(), 0);
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_B"), nullptr);
}

// Every entry of the built file, visited in one store, is found in another under its
// lower-cased section and key, by several threads at once, as one entry with the same texts.
TEST_F(CaptionFile, EveryEntryOfTheBuiltFileIsFoundOnceFromSeveralThreads) {
  const std::string file = std::string(KY_BIN_DIR) + "/KyLang_EN.BIN";
  TKyCaptionList visited;
  // One store is only visited and the other only searched, so the first look-ups in the second
  // store come from the threads.
  ASSERT_TRUE(LoadCaptionFile(file, visited).Ok);
  ASSERT_TRUE(LoadCaptionFile(file, store_).Ok);
  const TKyGeneralEntryCaptionList* lists[][2] = {
      {&visited.VARList, &store_.VARList}, {&visited.DISList, &store_.DISList},
      {&visited.COPList, &store_.COPList}, {&visited.DOPList, &store_.DOPList},
      {&visited.LOGList, &store_.LOGList}, {&visited.MSGList, &store_.MSGList},
      {&visited.PMIList, &store_.PMIList}, {&visited.BMCList, &store_.BMCList},
      {&visited.MEXList, &store_.MEXList}};
  std::size_t total = 0;
  for (const auto& pair : lists) {
    std::vector<const TKyGeneralEntryCaption*> entries;
    // The count is taken before and after the visit, because visiting must not change it.
    const int count = pair[0]->Count();
    pair[0]->ForEach([&](const IKyHashKey& item) {
      entries.push_back(static_cast<const TKyGeneralEntryCaption*>(&item));
    });
    ASSERT_EQ(static_cast<int>(entries.size()), count);
    EXPECT_EQ(pair[0]->Count(), count);
    total += entries.size();
    // Each thread fills its own vector, so no lock is needed. All four exist before the first
    // thread starts, so the references to them stay valid.
    std::vector<std::vector<const TKyGeneralEntryCaption*>> found(4);
    std::vector<std::thread> threads;
    for (auto& mine : found) {
      threads.emplace_back([&entries, &mine, list = pair[1]] {
        for (const TKyGeneralEntryCaption* e : entries) {
          std::string section = e->Section(), key = e->Key();
          // The cast is needed because tolower is undefined for negative values, which bytes above
          // 127 give where char is signed.
          for (char& c : section) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          mine.push_back(list->Find(section, key));
        }
      });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const TKyGeneralEntryCaption* e = found[0][i];
      ASSERT_NE(e, nullptr) << entries[i]->Section() << " " << entries[i]->Key();
      // The four threads must get the same address; differing ones would mean that an entry was
      // made more than once.
      for (const auto& other : found) EXPECT_EQ(other[i], e);
      EXPECT_EQ(e->GetHashKey(), entries[i]->GetHashKey());
      for (int number = 1; number <= 3; ++number)
        for (const bool translated : {false, true})
          EXPECT_EQ(e->GetText(number, translated), entries[i]->GetText(number, translated));
    }
    EXPECT_EQ(pair[1]->Count(), count);
  }
  EXPECT_EQ(static_cast<int>(total), store_.TotalCount());
  // Keeps the test from passing on a nearly empty file, where the comparisons above would have
  // little to compare.
  EXPECT_GT(total, 5000u);
}

TEST_F(CaptionFile, RefusedFilesGiveTheirMessageAndLeaveTheStoreEmpty) {
  const auto header = [](std::int32_t magic, std::int32_t version) {
    TCaptionBytes f;
    f.I32(magic).I32(version);
    return f;
  };
  TCaptionBytes badKind = header(kMagic, 7);
  badKind.U8(9).I32(0);
  TCaptionBytes hugeCount = header(kMagic, 7);
  // The count claims 2147483647 entries and no byte follows, so it has to be refused by comparing
  // it with what is left of the file.
  hugeCount.U8(2).Short("English").I32(0x7FFFFFFF);
  TCaptionBytes negativeCount = header(kMagic, 7);
  negativeCount.U8(2).Short("English").I32(-1);
  TCaptionBytes hugeText = header(kMagic, 2);
  // 0x7FFFFFF0 is the 2147483632 the message names. The two zero lengths after it complete the
  // three texts of a VAR entry, so the first length is the only error.
  hugeText.U8(2).Short("English").I32(1).Short("S").Short("K").I32(0x7FFFFFF0).I32(0).I32(0);
  TCaptionBytes negativeText = header(kMagic, 1);
  negativeText.I32(2).Short("English").I32(1).Short("S").Short("K").I32(-5).I32(0).I32(0);
  TCaptionBytes longShortText = header(kMagic, 1);
  // The two bytes FF FF are a key length of 65535, while only the 20 bytes added below follow.
  longShortText.I32(2).Short("English").I32(1).Short("S").U8(0xFF).U8(0xFF);
  for (int i = 0; i < 5; ++i) longShortText.I32(0);

  const std::string wrongMagic = "ERROR: File does not contain valid captions for Korvanto!";
  const std::string damaged = "ERROR: The caption file is damaged or truncated: ";
  const struct {
    const char* name;
    TCaptionBytes file;
    // The version the result reports: it stays 0 when the magic number is wrong, but a newer
    // version is reported as read.
    int version;
    std::string message;  // exact, or the start of the message
  } cases[] = {
      {"wrong magic", header(1302008, 7), 0, wrongMagic},
      {"version above 7", header(kMagic, 8), 8, "File written with a newer version. Contact Korvantine Corp."},
      {"version 0", header(kMagic, 0), 0, damaged + "unknown version 0"},
      {"unknown content kind", badKind, 7, damaged + "unknown content kind 9"},
      {"count larger than the file", hugeCount, 7, damaged + "the entry count of the VAR block (2147483647)"},
      {"negative count", negativeCount, 7, damaged + "the entry count of the VAR block (-1)"},
      {"text longer than the file", hugeText, 2, damaged + "text 1 of the VAR block, entry 1 is 2147483632 bytes"},
      {"negative text length", negativeText, 1, damaged + "text 1 of the VAR block, entry 1 has a negative length"},
      {"key longer than the file", longShortText, 1, damaged + "the key of the VAR block, entry 1 is 65535 bytes"},
  };
  for (const auto& c : cases) {
    // Filled anew in each round, so the count of 0 below shows that this very refusal emptied the
    // store.
    Prefill();
    const auto r = Load(c.file);
    EXPECT_FALSE(r.Ok) << c.name;
    EXPECT_EQ(r.Version, c.version) << c.name;
    EXPECT_EQ(r.Message.substr(0, c.message.size()), c.message) << c.name << ": " << r.Message;
    EXPECT_EQ(store_.TotalCount(), 0) << c.name;
  }
}

TEST_F(CaptionFile, EveryTruncationOfAValidFileIsRefusedWithoutReadingPastTheData) {
  const std::vector<std::uint8_t> full = Version7EnglishFile().Bytes();
  for (std::size_t n = 0; n < full.size(); ++n) {
    Prefill();
    // The first n bytes of the file. The last block ends with the file's last byte, so no shorter
    // piece is complete.
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    const auto r = LoadCaptionFile(Write(cut), store_);
    ASSERT_FALSE(r.Ok) << n << " bytes";
    ASSERT_FALSE(r.Message.empty()) << n << " bytes";
    ASSERT_EQ(store_.TotalCount(), 0) << n << " bytes";
    // Below four bytes there is no whole magic number, so only a non-empty message is required.
    // From four on the number is right and the cut must be reported as damage.
    if (n >= 4) {
      ASSERT_EQ(r.Message.rfind("ERROR: The caption file is damaged or truncated: ", 0), 0u) << r.Message;
    }
  }
  // The uncut file must load, which shows that the refusals above came from the cuts alone.
  EXPECT_TRUE(LoadCaptionFile(Write(full), store_).Ok);
}

TEST_F(CaptionFile, AMissingFileChangesNothing) {
  Prefill();
  const auto r = LoadCaptionFile((dir_ / "none.bin").string(), store_);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Version, 0);
  // Unlike a refused file, a missing one gives no message and leaves the store as it was, so a
  // caller has to look at Ok.
  EXPECT_TRUE(r.Message.empty());
  EXPECT_EQ(store_.TotalCount(), 1);
  // A folder of that name is no caption file either.
  fs::create_directories(dir_ / "folder.bin");
  EXPECT_FALSE(LoadCaptionFile((dir_ / "folder.bin").string(), store_).Ok);
  EXPECT_EQ(store_.TotalCount(), 1);
}

TEST_F(CaptionFile, StartUpSettingsAndTheChecksOfTheTranslationFiles) {
  // The settings are one object shared by the whole program, so a copy is kept and put back at the
  // end for the tests that follow.
  const TCaptionFileSettings saved = CaptionFileSettings();
  InitTranslationFiles();
  TCaptionFileSettings& s = CaptionFileSettings();
  // The folder of the running program: this test's own.
  ASSERT_FALSE(s.CaptionFolder.empty());
  EXPECT_EQ(s.CaptionFolder.back(), '/');
  // Compares the folders themselves, since one folder can be spelled in several ways. The slash at
  // the end lets file names be joined on directly.
  EXPECT_TRUE(fs::equivalent(s.CaptionFolder, KY_BIN_DIR));
  EXPECT_EQ(s.DefaultCaptionFile, s.CaptionFolder + "KyLang_EN.BIN");
  EXPECT_EQ(s.CaptionLanguage, 1);

  const std::string programFolder = s.CaptionFolder;
  SetCaptionFolder((dir_ / "missing").string());
  // A folder that does not exist is ignored and the former one stays in force.
  EXPECT_EQ(s.CaptionFolder, programFolder);
  SetCaptionFolder(dir_.string());
  EXPECT_EQ(s.CaptionFolder, dir_.string() + "/");

  const std::string existing = Write(Version7EnglishFile().Bytes());
  const std::string missing = (dir_ / "missing.bin").string();
  // The default file is checked first, then the sib file, then the binary: with all three missing,
  // the message names the default. Empty secondary names mean that none is set, which is no error.
  const struct {
    std::string defaultFile, sibFile, binaryFile;
    bool ok;
    std::string message;
  } cases[] = {
      {existing, "", "", true, ""},
      {missing, missing, missing, false, "The default translation binary file does not exist."},
      {existing, missing, existing, false, "The secondary translation sib file does not exist."},
      {existing, existing, missing, false, "The secondary translation binary file does not exist."},
  };
  for (const auto& c : cases) {
    s.DefaultCaptionFile = c.defaultFile;
    s.SecondaryCaptionTextFile = c.sibFile;
    s.SecondaryCaptionBinaryFile = c.binaryFile;
    std::string message;
    EXPECT_EQ(CheckTranslationFiles(message), c.ok) << c.message;
    EXPECT_EQ(message, c.message);
  }
  s = saved;
}

// The caption compiler's output loads back with the same texts.
TEST_F(CaptionFile, CompiledSourcesLoadBackWithTheirTexts) {
  const std::string source = (dir_ / "src.txt").string();
  {
    std::ofstream out(source, std::ios::binary);
    // The source mixes what the compiler has to accept: a byte order mark, both kinds of line end,
    // comments, blanks inside a header and a kind in small letters.
    out << "\xEF\xBB\xBF# comment\r\n"
           "[MSG  CirListBoxUnit ]\r\n"
           "KYS_Msg_Quote = \"Say \\\"hi\\\"\\tnow\\n\"  # trailing comment\n"
           "KYS_Msg_Pieces:1 = \"  blanks kept  \"\n"
           "\n"
           "[VAR Bus]\n"
           "BusNum = \"Number\", \"Num\", \"Bus number (ppp) \xE2\x82\xAC\"\n"
           "BusName = \"Name\"\n"
           "[cop PREFIX]\n"
           "Bus = \"Bus: \", \"Bus device: \"\n";
  }
  const std::string output = (dir_ / "KyLang_EN.BIN").string();
  // The paths are quoted so that a folder name with a blank stays one argument.
  const std::string command =
      std::string("\"") + KY_BIN_DIR + "/captionc\" -o \"" + output + "\" \"" + source + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << "captionc must be built: " << command;

  const auto r = LoadCaptionFile(output, store_);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(r.Version, 7);
  EXPECT_EQ(store_.TotalCount(), 5);
  // The source file holds a backslash before each inner quote, and \t and \n as two characters
  // each; the compiler turns them into the single characters expected here.
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_Quote")->Text1, u"Say \"hi\"\tnow\n");
  EXPECT_EQ(store_.MSGList.Find("CirListBoxUnit", "KYS_Msg_Pieces:1")->Text1, u"  blanks kept  ");
  const TKyVARCaption* num = store_.VARList.Find("Bus", "BusNum");
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->Text2, u"Num");
  EXPECT_EQ(num->Text3, u"Bus number (ppp) \u20AC");
  EXPECT_EQ(store_.VARList.Find("Bus", "BusName")->Text1, u"Name");
  // An entry may give fewer texts than its kind has; the rest are stored as empty.
  EXPECT_TRUE(store_.VARList.Find("Bus", "BusName")->Text3.empty());
  EXPECT_EQ(store_.COPList.Find("PREFIX", "Bus")->Text2, u"Bus device: ");
}

TEST_F(CaptionFile, TheCompilerRefusesFaultySourcesAndWritesNothing) {
  // Each source has one fault. In the invalid UTF-8 case C3 announces a second byte, but 28 is an
  // opening bracket and cannot continue a character. The duplicate stands under two headers that
  // name the same section.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"entry before a header", "KYS_Msg_A = \"a\"\n"},
      {"unknown kind", "[XYZ Unit]\nKYS_Msg_A = \"a\"\n"},
      {"header without section", "[MSG]\nKYS_Msg_A = \"a\"\n"},
      {"unclosed text", "[MSG Unit]\nKYS_Msg_A = \"a\n"},
      {"unquoted text", "[MSG Unit]\nKYS_Msg_A = a\n"},
      {"too many texts", "[LOG Unit]\nKYS_Log_A = \"a\", \"b\"\n"},
      {"duplicate by case and blanks", "[MSG Unit]\nKYS_Msg_A = \"a\"\n[MSG  unit ]\n kys_msg_a = \"b\"\n"},
      {"invalid UTF-8", "[MSG Unit]\nKYS_Msg_A = \"\xC3\x28\"\n"},
      {"unknown escape", "[MSG Unit]\nKYS_Msg_A = \"\\q\"\n"},
  };
  const std::string output = (dir_ / "out.bin").string();
  for (const auto& c : cases) {
    const std::string source = (dir_ / "bad.txt").string();
    std::ofstream(source, std::ios::binary) << c.text;
    const std::string command = std::string("\"") + KY_BIN_DIR + "/captionc\" -o \"" + output +
                                "\" \"" + source + "\" > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << c.name;
    // All cases share one output name and none may create it, so a file written by any round would
    // be noticed here.
    EXPECT_FALSE(fs::exists(output)) << c.name;
  }
}

// The caption file built from resources/captions holds the texts of the start-up report.
TEST_F(CaptionFile, TheBuiltCaptionFileLoads) {
  const auto r = LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", store_);
  ASSERT_TRUE(r.Ok) << "the ky_captions target must be built: " << r.Message;
  EXPECT_EQ(r.Version, 7);
  // The ":1" belongs to the key: it is the first piece of a text kept in several entries.
  EXPECT_NE(store_.LOGList.Find("KyMain", "KYS_Log_Captionfileversionloaded:1"), nullptr);
}
}  // namespace caption_list_test
