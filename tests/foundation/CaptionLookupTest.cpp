/*
 * Checks that caption lookups find texts by section and key, expand their placeholders and fall
 * back to a kind prefix plus the key when no text is found. The fixture gives each of its tests an
 * empty store, which the test fills through Put before it calls the lookup functions. Results also
 * depend on two settings outside the store, the caption language and the kilo or mega mode.
 * Lookups read both at the time of the call, so a test can change them and query the same entries
 * again. The fixture saves and restores store, language and mode, because other tests share them.
 */
#include "foundation/CaptionLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/CaptionList.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/LocaleSettings.h"

using namespace ky;

namespace caption_lookup_test {

// Installs an empty caption store of its own, English texts and mega units, and puts
// back what was there before.
class CaptionLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetCaptionStore takes ownership of the new list and hands back the one it replaces, so
    // saved_ keeps the earlier store alive for the length of the test. The two settings below must
    // likewise be read before they are overwritten.
    saved_ = SetCaptionStore(std::make_unique<TKyCaptionList>());
    savedLanguage_ = CaptionFileSettings().CaptionLanguage;
    savedUnits_ = KiloOrMega();
    CaptionFileSettings().CaptionLanguage = 1;
    SetKiloOrMega(0);
  }
  void TearDown() override {
    // The test's own store comes back as the ignored return value and is destroyed here with its
    // entries, so references obtained from Put must not be used after this point.
    SetCaptionStore(std::move(saved_));
    CaptionFileSettings().CaptionLanguage = savedLanguage_;
    SetKiloOrMega(savedUnits_);
  }

  // Dereferences the installed store without a check, so a test that has swapped in nullptr must
  // put a store back before calling this or Put.
  TKyCaptionList& Store() { return *CaptionStore(); }

  // Builds an entry, hands it to the list and returns a reference, through which the caller can
  // fill Text2 and Text3. TEntry has to be named by the caller, since it cannot be deduced from
  // the arguments. Leaving out the last argument gives an entry with an empty translated form.
  template <class TEntry, class TList>
  TEntry& Put(TList& list, const std::string& section, const std::string& key,
              std::u16string english, std::u16string translated = {}) {
    auto entry = std::make_unique<TEntry>();
    entry->SetSection(section);
    entry->SetKey(key);
    entry->Text1 = std::move(english);
    entry->Text1Translated = std::move(translated);
    // Taken before the move below, because the unique_ptr is null once the list owns the entry.
    TEntry& ref = *entry;
    EXPECT_TRUE(list.Add(std::move(entry)));
    return ref;
  }

 private:
  std::unique_ptr<TKyCaptionList> saved_;
  int savedLanguage_ = 1;
  int savedUnits_ = 0;
};

struct TFallbackCase {
  const char* name;
  // Held as a function rather than as a finished text, so that one row can be evaluated several
  // times against whatever store is installed at that moment.
  std::function<std::u16string()> lookup;
  std::u16string expected;
};

// Field kinds join section and key with an underscore, filter kinds with a slash, while message
// kinds and the explorer kinds show the key alone. The log row keeps its blanks: they are ignored
// when matching, but the fall-back repeats the key exactly as passed. In the last row ppp and $$$
// survive, so expansion applies to found texts and not to fall-backs.
const TFallbackCase kFallbacks[] = {
    {"msg", [] { return GetMsgText("BasicKyFunctions", "KYS_Msg_Abc"); }, u"MSG::KYS_Msg_Abc"},
    {"log", [] { return GetLogText("CTGAna", " KYS_Log_x "); }, u"LOG:: KYS_Log_x "},
    {"pmi", [] { return GetPmiText("CTGAna", "KYS_PMI_x"); }, u"PMI::KYS_PMI_x"},
    {"bmc", [] { return GetBmcText("CTGAna", "KYS_BMC_x"); }, u"BMC::KYS_BMC_x"},
    {"field caption", [] { return GetFieldCaption("Bus", "BusNum"); }, u"FLD::Bus_BusNum"},
    {"field header", [] { return GetFieldHeader("Bus", "BusNum"); }, u"HDR::Bus_BusNum"},
    {"field description", [] { return GetFieldDescription("Bus", "BusNum"); }, u"DSC::Bus_BusNum"},
    {"display caption", [] { return GetDisplayFieldCaption("BusDisplay", "Size"); }, u"DFL::BusDisplay_Size"},
    {"display header", [] { return GetDisplayFieldHeader("BusDisplay", "Size"); }, u"DHD::BusDisplay_Size"},
    {"display description", [] { return GetDisplayFieldDescription("BusDisplay", "Size"); }, u"DDS::BusDisplay_Size"},
    {"explorer field", [] { return GetModelExplorerFieldCaption("Buses"); }, u"MEX_FLD::Buses"},
    {"explorer tab", [] { return GetModelExplorerTabCaption("Buses"); }, u"MEX_TAB::Buses"},
    {"advanced filter", [] { return GetAdvancedFilterLinkCaption("AdvFilter", "Bus"); }, u"FILADV_EXP::AdvFilter/Bus"},
    {"device filter", [] { return GetDeviceFilterLinkCaption("DevFilter", "Gen"); }, u"FILDEV_EXP::DevFilter/Gen"},
    {"placeholders stay in a fall-back", [] { return GetMsgText("Unit", "KYS_Msg_ppp$$$"); }, u"MSG::KYS_Msg_ppp$$$"},
};


TEST_F(CaptionLookup, MissingTextsGiveTheirKindPrefixAndTheKeyAsGiven) {
  for (const auto& c : kFallbacks) EXPECT_EQ(c.lookup(), c.expected) << c.name;
  // Without any store the same texts come back.
  auto store = SetCaptionStore(nullptr);
  for (const auto& c : kFallbacks) EXPECT_EQ(c.lookup(), c.expected) << c.name << " (no store)";
  // Has to happen before the Put below, which works on the installed store.
  SetCaptionStore(std::move(store));
  // An entry with an empty text falls back as well.
  Put<TKyMSGCaption>(Store().MSGList, "BasicKyFunctions", "KYS_Msg_Abc", u"");
  EXPECT_EQ(GetMsgText("BasicKyFunctions", "KYS_Msg_Abc"), u"MSG::KYS_Msg_Abc");
}

// The first four entries share section and key but sit in different lists with different texts, so
// a lookup that read the wrong list would be noticed. For fields, Text1 is the caption, Text2 the
// header and Text3 the description.
TEST_F(CaptionLookup, EachLookupReadsItsListAndTextNumber) {
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "K", u"msg");
  Put<TKyLOGCaption>(Store().LOGList, "Unit", "K", u"log");
  Put<TKyPMICaption>(Store().PMIList, "Unit", "K", u"pmi");
  Put<TKyBMCCaption>(Store().BMCList, "Unit", "K", u"bmc");
  auto& var = Put<TKyVARCaption>(Store().VARList, "Bus", "BusNum", u"Number");
  var.Text2 = u"Num";
  var.Text3 = u"Number of the bus";
  auto& dis = Put<TKyDISCaption>(Store().DISList, "BusDisplay", "Size", u"Size");
  dis.Text2 = u"Sz";
  dis.Text3 = u"Size of the symbol";
  // The explorer lookups take just the key and supply this section name themselves, so an entry
  // filed under another section would not be found by them.
  auto& mex = Put<TKyMEXCaption>(Store().MEXList, "ModelExplorerGUINodes", "Buses", u"Buses");
  mex.Text2 = u"Bus tab";

  EXPECT_EQ(GetMsgText("Unit", "K"), u"msg");
  EXPECT_EQ(GetLogText("Unit", "K"), u"log");
  EXPECT_EQ(GetPmiText("Unit", "K"), u"pmi");
  EXPECT_EQ(GetBmcText("Unit", "K"), u"bmc");
  EXPECT_EQ(GetFieldCaption("Bus", "BusNum"), u"Number");
  EXPECT_EQ(GetFieldHeader("Bus", "BusNum"), u"Num");
  EXPECT_EQ(GetFieldDescription("Bus", "BusNum"), u"Number of the bus");
  EXPECT_EQ(GetDisplayFieldCaption("BusDisplay", "Size"), u"Size");
  EXPECT_EQ(GetDisplayFieldHeader("BusDisplay", "Size"), u"Sz");
  EXPECT_EQ(GetDisplayFieldDescription("BusDisplay", "Size"), u"Size of the symbol");
  EXPECT_EQ(GetModelExplorerFieldCaption("Buses"), u"Buses");
  EXPECT_EQ(GetModelExplorerTabCaption("Buses"), u"Bus tab");
  // Object fields are not display fields.
  EXPECT_EQ(GetDisplayFieldCaption("Bus", "BusNum"), u"DFL::Bus_BusNum");
  // Case and surrounding blanks of section and key do not matter.
  EXPECT_EQ(GetLogText(" unit\t", " k "), u"log");
  EXPECT_EQ(GetFieldHeader("BUS", "busnum"), u"Num");
}

TEST_F(CaptionLookup, PiecesAreFetchedOneByOneAndJoinedAroundValues) {
  const std::string key = "KYS_Log_Errordelimiterwasexpectedbutwasfound";
  Put<TKyLOGCaption>(Store().LOGList, "ZidoZiri", key + ":1", u"Error: ");
  Put<TKyLOGCaption>(Store().LOGList, "ZidoZiri", key + ":2", u" was expected but ");
  Put<TKyLOGCaption>(Store().LOGList, "ZidoZiri", key + ":3", u" was found");
  // The suffixes :1 to :3 are an ordinary part of the key, and the lookup does no joining of its
  // own. The caller puts the values between the pieces, here a quoted comma after piece 1 and a
  // quoted semicolon after piece 2.
  const std::u16string line = GetLogText("ZidoZiri", key + ":1") + u"','" +
                              GetLogText("ZidoZiri", key + ":2") + u"';'" +
                              GetLogText("ZidoZiri", key + ":3");
  EXPECT_EQ(line, u"Error: ',' was expected but ';' was found");
  // The base key itself is no entry, and a missing piece shows its own key.
  EXPECT_EQ(GetLogText("ZidoZiri", key), u"LOG::" + std::u16string(key.begin(), key.end()));
  // Building the string from the key's iterators widens it one char at a time, which gives correct
  // UTF-16 because the key is plain ASCII.
  EXPECT_EQ(GetLogText("ZidoZiri", key + ":4"), u"LOG::" + std::u16string(key.begin(), key.end()) + u":4");
}

TEST_F(CaptionLookup, PlaceholdersBecomeTheUnitsOfTheChosenModeAndTheCurrency) {
  TFormatSettings euro;
  euro.CurrencyString = "\xE2\x82\xAC";  // the euro sign, UTF-8
  TScopedFormatSettings scoped(euro);
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "KYS_Msg_Load", u"Load (ppp)");
  // PPP and pp must come through unchanged: a placeholder is matched in lower case and needs all
  // three letters.
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "KYS_Msg_All", u"ppp/qqq/sss in $$$, not PPP or pp");
  auto& var = Put<TKyVARCaption>(Store().VARList, "Gen", "GenMvar", u"Mvar");
  var.Text2 = u"qqq";

  // Mode 1 selects the kilo units. Mode 2 is expected to give the same mega units as mode 0, so a
  // value other than 0 does not by itself mean kilo.
  const struct {
    int kiloOrMega;
    std::u16string load, all, header;
  } modes[] = {
      {0, u"Load (MW)", u"MW/Mvar/MVA in \u20AC, not PPP or pp", u"Mvar"},
      {1, u"Load (kW)", u"kW/kvar/kVA in \u20AC, not PPP or pp", u"kvar"},
      {2, u"Load (MW)", u"MW/Mvar/MVA in \u20AC, not PPP or pp", u"Mvar"},
  };
  for (const auto& m : modes) {
    // The entries were stored once, before the loop. That each pass yields other units shows that
    // the list keeps the raw placeholders and that expansion happens on each lookup.
    SetKiloOrMega(m.kiloOrMega);
    EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_Load"), m.load) << m.kiloOrMega;
    EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_All"), m.all) << m.kiloOrMega;
    EXPECT_EQ(GetFieldHeader("Gen", "GenMvar"), m.header) << m.kiloOrMega;
  }
}

TEST(CaptionPlaceholders, ReplacementIsPlainCaseSensitiveAndInOrder) {
  // This test runs without the fixture, so it must save the mode itself and put it back at the
  // end. It needs no store, since it calls the expansion directly.
  const int saved = KiloOrMega();
  TScopedFormatSettings scoped(TFormatSettings{});  // currency "$"
  // Matching runs from left to right without overlap: in seven p's the first six make two matches,
  // giving MWMW, and the seventh stays. In $$$$ the first three become one $, and the remaining $
  // is kept, giving $$.
  const struct {
    int kiloOrMega;
    std::u16string text, expected;
  } cases[] = {
      {0, u"", u""},
      {0, u"pppp", u"MWp"},
      {0, u"ppppppp", u"MWMWp"},
      {0, u"$$$$", u"$$"},   // the currency text is not matched again
      {0, u"Ppp qQq sSs", u"Ppp qQq sSs"},
      {0, u"sssqqqppp", u"MVAMvarMW"},
      {1, u"sssqqqppp", u"kVAkvarkW"},
  };
  for (const auto& c : cases) {
    SetKiloOrMega(c.kiloOrMega);
    EXPECT_EQ(ExpandCaptionPlaceholders(c.text), c.expected);
  }
  SetKiloOrMega(1);
  EXPECT_EQ(RealPowerUnitText() + ReactivePowerUnitText() + ApparentPowerUnitText(), u"kWkvarkVA");
  SetKiloOrMega(0);
  EXPECT_EQ(RealPowerUnitText() + ReactivePowerUnitText() + ApparentPowerUnitText(), u"MWMvarMVA");
  SetKiloOrMega(saved);
}

TEST_F(CaptionLookup, TranslatedFormsServeOtherLanguagesWithEnglishStandingIn) {
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "KYS_Msg_A", u"English A", u"Deutsch A");
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "KYS_Msg_B", u"English B", u"");
  Put<TKyMSGCaption>(Store().MSGList, "Unit", "KYS_Msg_C", u"", u"Deutsch C");
  EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_A"), u"English A");
  EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_C"), u"MSG::KYS_Msg_C");  // English form empty
  CaptionFileSettings().CaptionLanguage = 2;
  EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_A"), u"Deutsch A");
  EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_B"), u"English B");
  EXPECT_EQ(GetMsgText("Unit", "KYS_Msg_C"), u"Deutsch C");
}

TEST_F(CaptionLookup, FilterLinkCaptionsTakeThePrefixOfTheirObjectType) {
  // Advanced filter captions come from Text1 and device filter captions from Text2 of the same
  // entry.
  auto& bus = Put<TKyCOPCaption>(Store().COPList, "AdvFilter", "Bus", u"in area (ppp)", u"im Gebiet");
  bus.Text2 = u"devices at bus";
  auto& gen = Put<TKyCOPCaption>(Store().COPList, "AdvFilter", "Gen", u"online");
  gen.Text2 = u"devices";
  // Prefixes are entries of the same list, filed under the section PREFIX with the object type as
  // key. Text1 goes before advanced captions and Text2 before device captions, so "Bus: " and "in
  // area (ppp)" give "Bus: in area (MW)" in mega mode.
  auto& prefix = Put<TKyCOPCaption>(Store().COPList, "PREFIX", "Bus", u"Bus: ", u"");
  prefix.Text2 = u"Bus device: ";

  EXPECT_EQ(GetAdvancedFilterLinkCaption("AdvFilter", "Bus"), u"Bus: in area (MW)");
  EXPECT_EQ(GetDeviceFilterLinkCaption("advfilter", "BUS"), u"Bus device: devices at bus");
  EXPECT_EQ(GetAdvancedFilterLinkCaption("AdvFilter", "Gen"), u"online");  // no prefix entry
  // A prefix alone does not make a caption.
  EXPECT_EQ(GetAdvancedFilterLinkCaption("Other", "Bus"), u"FILADV_EXP::Other/Bus");
  // In another language the prefix has no English stand-in.
  CaptionFileSettings().CaptionLanguage = 2;
  EXPECT_EQ(GetAdvancedFilterLinkCaption("AdvFilter", "Bus"), u"im Gebiet");
}

TEST_F(CaptionLookup, NameAndPathCaptionsAreAlwaysEmpty) {
  // With a matching section and key present, the four lookups still return an empty string, and
  // not a prefixed fall-back either.
  Put<TKyMSGCaption>(Store().MSGList, "Bus", "Bus", u"Bus");
  EXPECT_TRUE(GetObjectNameCaption("Bus").empty());
  EXPECT_TRUE(GetDisplayObjectNameCaption("Bus").empty());
  EXPECT_TRUE(GetObjectPathCaption("Bus").empty());
  EXPECT_TRUE(GetDisplayObjectPathCaption("Bus").empty());
}
}  // namespace caption_lookup_test
