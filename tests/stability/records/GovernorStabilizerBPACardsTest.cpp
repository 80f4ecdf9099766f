// The BPA card governors and stabilizers: every class through its cards and back, the written
// cards against goldens laid out by the card columns, the MW fields on the generator's base,
// the letter factories, the card edge cases of the families, the class lists, and the faults
// the cards must refuse (a field of no number, MW values for a generator without a base).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/GenModelRecordTest.h"
#include "stability/records/GovernorRecords.h"
#include "stability/records/StabilizerRecords.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace governor_stabilizer_bpa_cards_test {

// Drives each card class in two directions: records made here are turned into card lines by
// WriteBPACards, and card lines are turned into records by the letter factories. Made records
// belong to the test through a unique_ptr, while factory records live in the generator's governor
// or stabilizer list, so a pointer from a factory must not be used once that list is cleared. The
// generator's MVA base is shared state that both directions convert MW fields with, so a test that
// changes it has to set it before the read or write concerned. Goldens are built by placing text
// at 1-based card columns and are compared as whole strings.
class GovernorStabilizerBPACardsTest : public test::TGenModelRecordTest<TTSGenModelFamily::Governor, TTSGovernorList> {
 protected:
  void SetUp() override {
    TGenModelRecordTest::SetUp();
    // On a base of 100 a stored 1.0 stands on a card as 100.0, which is the figure in the MW
    // columns of the goldens. The base class's SetUp has to come first, because it provides the
    // generator and registers the model classes.
    gen_->SetMVABase(100.0F);
  }
  TTSGovernorList& Governors() { return gen_->TSModels().Governors; }
  TTSStabilizerList& Stabilizers() { return gen_->TSModels().Stabilizers; }
  std::unique_ptr<TTSGenericObject> MakeType(const std::string& type) {
    // The type must name a registered class, as the looked-up pointer is dereferenced at once.
    return Make(*ps_.FindTSModelClassByName(nullptr, type));
  }
  static std::vector<std::string> Cards(const TTSGenericObject& record) {
    std::vector<std::string> lines;
    const int written = dynamic_cast<const TTSGenObject&>(record).WriteBPACards(lines);
    // The vector starts empty, so the returned count has to equal the number of lines in it.
    EXPECT_EQ(written, static_cast<int>(lines.size()));
    return lines;
  }
  // Reads written cards back through the letter factories (the generator's lists cleared).
  TTSGenericObject* ReadCards(const std::vector<std::string>& lines) {
    std::string error;
    TTSGenericObject* r = nullptr;
    // A card that was not written reads as an empty string, so a one-line record such as GG can go
    // through a factory that takes two cards.
    const auto at = [&](std::size_t k) { return k < lines.size() ? lines[k] : std::string(); };
    // The first line must exist and have at least two characters: its first two columns alone
    // decide which factory is called.
    const char c1 = lines[0][0];
    const char c2 = lines[0][1];
    if (c1 == 'G' && (c2 == 'I' || c2 == 'J' || c2 == 'K')) {
      Governors().Clear();
      const bool gi = c2 == 'I';
      r = CreateBPAGATBGovernorByCode(ps_, *gen_, c2, at(0), gi ? at(1) : "", at(gi ? 2 : 1), at(gi ? 3 : 2), error);
    } else if (c1 == 'G') {
      Governors().Clear();
      // The turbine is chosen by the second column of the second card: a GS card followed by "TB"
      // passes 'B' and gives BPA_GSTB. A governor of one card passes a blank.
      r = CreateBPAGovernorByCode(ps_, *gen_, c2, lines.size() > 1 ? lines[1][1] : ' ', at(0), at(1), error);
    } else if (c2 == 'H') {
      Stabilizers().Clear();
      // The presence of a second line is what tells BPA_SHPLUS from BPA_SH, since both begin with
      // an SH card.
      r = CreateBPASHStabilizer(ps_, *gen_, lines.size() > 1, at(0), at(1), error);
    } else if (c2 == 'I') {
      Stabilizers().Clear();
      r = CreateBPASIStabilizer(ps_, *gen_, at(0), at(1), error);
    } else {
      Stabilizers().Clear();
      r = CreateBPAStabilizerByCode(ps_, *gen_, c2, at(0), error);
    }
    EXPECT_EQ(error, "");
    return r;
  }
  // An 80-column card: the type, the key columns of the test generator, the fields placed.
  static std::string Card(const std::string& type, const std::vector<std::pair<int, std::string>>& fields,
                          std::size_t length = 80) {
    // Three columns of type and thirteen of key text fill columns 1 to 16, so the first data field
    // begins in column 17.
    std::string c = LeftJustifyText(type, 3) + "B1      138.1";
    // Padding comes before the fields are placed, because replace throws when its start lies
    // beyond the end of the string. The length also fixes the trailing blanks, which count when a
    // golden is compared.
    c.resize(length, ' ');
    // Starts are card columns counted from 1, so column 17 is index 16. The text overwrites as
    // many characters as it has and leaves the rest of the field blank.
    for (const auto& [start, text] : fields) c.replace(static_cast<std::size_t>(start - 1), text.size(), text);
    return c;
  }
};

std::vector<const TTSModelClass*> BPAClasses() {
  std::vector<const TTSModelClass*> all;
  ListGovernorClasses(all);
  ListStabilizerClasses(all);
  std::vector<const TTSModelClass*> bpa;
  // Searching backwards from position 0 can match only at the front, so this keeps the names that
  // begin with BPA_, in list order: governors first, then stabilizers.
  for (const TTSModelClass* cls : all)
    if (cls->ModelType().rfind("BPA_", 0) == 0) bpa.push_back(cls);
  return bpa;
}

// The fields of the record's cards that carry parameters, with the parameter they carry.
std::vector<std::pair<TBPACardUse, int>> CarriedFields(const TTSGenericObject& record) {
  std::vector<TBPACard> cards;
  if (const auto* g = dynamic_cast<const TBPAGenericGovernor*>(&record)) cards = g->BPACards(false);
  if (const auto* s = dynamic_cast<const TBPAStabilizerCards*>(&record)) cards = s->BPACards();
  std::vector<std::pair<TBPACardUse, int>> fields;
  // Parameter indices start at 1, so a use with 0 or less carries none and is left out. A record
  // of neither card kind yields an empty list.
  for (const TBPACard& c : cards)
    for (const TBPACardUse& u : c.Uses)
      if (u.Parameter > 0) fields.emplace_back(u, u.Parameter);
  return fields;
}

// Every class, with values of its own in every parameter, written as its cards and read back
// into a record made by its letter factory: the same values to the precision of each field
// (MW fields through the generator's base of 100 both ways).
TEST_F(GovernorStabilizerBPACardsTest, EveryClassReadsBackItsCards) {
  const std::vector<const TTSModelClass*> classes = BPAClasses();
  // Ten governors and seven stabilizers. A new BPA class changes this count and also needs a row
  // in ClassListsAndDescriptors.
  ASSERT_EQ(classes.size(), 17U);
  for (const TTSModelClass* cls : classes) {
    SCOPED_TRACE(cls->ModelType());
    std::unique_ptr<TTSGenericObject> record = Make(*cls);
    const int n = cls->NumberOfAllParameters();
    // One slot more than there are parameters, because the indices run from 1; slot 0 stays
    // unused.
    std::vector<bool> carried(static_cast<std::size_t>(n) + 1, false);
    for (const auto& [use, k] : CarriedFields(*record)) {
      carried[static_cast<std::size_t>(k)] = true;
      const int w = use.Field.Width;
      // Gives neighbouring parameters different values between 0.1 and 8.9, so that two swapped
      // fields show up: k = 1 gives 3.8, k = 2 gives 7.5, k = 3 gives 2.3.
      double v = ((k * 37) % 89) / 10.0 + 0.1;
      // A single column holds one digit and no point, so the value is 1, 2 or 3: k = 4 gives 2.
      if (w == 1) v = k % 3 + 1;
      // Two columns hold a point and one digit, so the value runs from .1 to .9: k = 8 gives .9.
      if (w == 2) v = (k % 9 + 1) / 10.0;
      // A sign takes a column of its own, so negative values go only to fields of four or more: k
      // = 3 becomes -2.3, which just fits in four. MW fields stay positive.
      if (w >= 4 && !use.MW && k % 3 == 0) v = -v;
      record->SetParameterValue(k, v);
    }
    // GW's Tw/2 leaves on its TW card; every other parameter rides on a card.
    for (int k = 1; k <= n; ++k) EXPECT_TRUE(carried[static_cast<std::size_t>(k)]) << k;
    const std::vector<std::string> lines = Cards(*record);
    ASSERT_FALSE(lines.empty());
    // Reading clears the generator's list, but the record being compared is held by this test and
    // not by the list, so it survives.
    TTSGenericObject* back = ReadCards(lines);
    ASSERT_NE(back, nullptr);
    // Classes are compared by address: the letters on the cards must lead back to the very same
    // class descriptor, not just to one with equal parameters.
    EXPECT_EQ(&back->ModelClass(), cls);
    for (int k = 1; k <= n; ++k) EXPECT_NEAR(back->GetParameterValue(k), record->GetParameterValue(k), 1e-6) << k;
  }
}

// The cards of records with their defaults (and of GI with values of its own), laid out by the
// card tables: G card fields 17-22 (MW), 23-27, 28-32 ...; GS card 17-22, 23-28 (MW), 29-33 ...
// 49-54, 55-60, 61-66; turbine field n at 12 + 5n, field 13 at 77; the GI, GI+ and GA columns;
// S card 17-20, 21-23, 24-27, 28-30, 31-34, 35-38 ... 63-66, 67-68; SI 17-20, 21-25 ... 80.
TEST_F(GovernorStabilizerBPACardsTest, CardsMatchTheirGoldens) {
  // Values are set by parameter index over the record's defaults; an empty list writes the
  // defaults alone. Lines hold the full cards, trailing blanks included.
  struct TRow {
    const char* Type;
    std::vector<std::pair<int, double>> Values;
    std::vector<std::string> Lines;
  };
  // Numbers stand left-justified without a leading zero, so 0.05 in a field of five is ".05  ".
  // The last argument of Card is the written length: GG's last field starts in column 53 and is
  // five wide, which gives 57. Parameter order is not card order: for GI, parameter 3 opens the GI
  // card in column 17, while parameter 1 stands in column 33 and parameter 2 on the GI+ card.
  const std::vector<TRow> rows = {
      {"BPA_GG",
       {},
       {Card("GG", {{17, "100.0 "}, {23, ".05  "}, {38, ".5   "}, {48, "1.0  "}, {53, ".5   "}}, 57)}},
      {"BPA_GH",
       {},
       {Card("GH", {{17, "100.0 "}, {23, ".05  "}, {28, ".5   "}, {33, ".05  "}, {38, "5.0  "}, {43, ".5   "},
                    {48, ".2   "}, {53, ".3   "}, {58, ".3   "}},
             68)}},
      {"BPA_GWTW", {}, {Card("GW", {{17, "100.0 "}, {29, ".05  "}}, 48), Card("TW", {{22, "-2.0 "}, {32, ".5   "}}, 36)}},
      {"BPA_GSTA",
       {},
       {Card("GS", {{17, "100.0 "}, {29, ".05  "}, {44, ".5   "}, {49, ".1    "}, {55, "1.0   "}}, 66),
        Card("TA", {{17, ".2   "}, {22, "1.0  "}}, 26)}},
      {"BPA_GSTB",
       {},
       {Card("GS", {{17, "100.0 "}, {29, ".05  "}, {44, ".5   "}, {49, ".1    "}, {55, "1.0   "}}, 66),
        Card("TB", {{17, ".2   "}, {22, ".33  "}, {32, "10.0 "}, {37, ".67  "}, {77, "1.0 "}}, 80)}},
      {"BPA_GSTC",
       {},
       {Card("GS", {{17, "100.0 "}, {29, ".05  "}, {44, ".5   "}, {49, ".1    "}, {55, "1.0   "}}, 66),
        Card("TC", {{17, ".2   "}, {37, ".33  "}, {47, "10.0 "}, {52, ".67  "}}, 71)}},
      {"BPA_GIGATB",
       {{1, 1}, {2, 2}, {3, 0.5}, {4, 0.02}, {5, 20}, {6, 1.5}, {14, 0.25}, {15, 3}, {23, -1}, {24, 0.3}, {37, -0.5}},
       {Card("GI", {{17, ".5   "}, {22, ".02   "}, {28, "20.0 "}, {33, "1"}, {34, "1.5  "}, {75, ".25  "}}, 79),
        Card("GI+", {{17, "2"}, {18, "3.0  "}, {58, "-1.0 "}}, 62), Card("GA", {{23, ".3  "}, {75, "-.5 "}}, 78),
        Card("TB", {{17, ".2   "}, {22, ".33  "}, {32, "10.0 "}, {37, ".67  "}, {77, "1.0 "}}, 80)}},
      {"BPA_GLTB",
       {{1, 1}, {2, 20}, {3, 0.02}, {4, 0.1}, {10, 1}},
       {Card("GL", {{17, "100.0 "}, {23, "20.0 "}, {28, ".02  "}, {33, ".1   "}, {63, "1.0  "}}, 72),
        Card("TB", {{17, ".2   "}, {22, ".33  "}, {32, "10.0 "}, {37, ".67  "}, {77, "1.0 "}}, 80)}},
      // GJ and GK take no defaults before their TB card: their cards are blank to the last field.
      {"BPA_GJGATB",
       {{1, 3}, {2, 0.5}, {28, 0.25}},
       {Card("GJ", {{17, ".5   "}, {33, "3"}}, 79), Card("GA", {{75, ".25 "}}, 78),
        Card("TB", {{17, ".2   "}, {22, ".33  "}, {32, "10.0 "}, {37, ".67  "}, {77, "1.0 "}}, 80)}},
      {"BPA_GKGATB",
       {{1, 1}, {2, 2}, {3, 0.5}},
       {Card("GK", {{17, ".5   "}, {28, "1"}, {38, "2"}}, 79), Card("GA", {}, 78),
        Card("TB", {{17, ".2   "}, {22, ".33  "}, {32, "10.0 "}, {37, ".67  "}, {77, "1.0 "}}, 80)}},
      {"BPA_SP",
       {},
       {Card("SP", {{24, "20.0"}, {31, "10.0"}, {35, ".066"}, {39, ".484"}, {59, ".1  "}, {63, ".1  "}}, 68)}},
      {"BPA_SG",
       {},
       {Card("SG", {{24, "20.0"}, {31, "10.0"}, {35, ".066"}, {39, ".484"}, {59, ".1  "}, {63, ".1  "}}, 68)}},
      {"BPA_SH",
       {{1, 5}, {2, 0.5}, {3, 1}, {4, 2}, {5, 1}, {6, 0.5}, {7, 0.2}, {8, 0.1}, {9, 2}, {10, 0.1}, {11, -0.1}, {12, 1}},
       {Card("SH", {{17, "5.0  "}, {22, ".5   "}, {27, "1.0  "}, {32, "2.0  "}, {37, "1.0  "}, {42, ".5   "},
                    {47, ".2   "}, {52, ".1   "}, {57, "2.0  "}, {62, ".1   "}, {67, "-.1  "}, {72, "1.0  "}},
             76)}},
      {"BPA_SHPLUS", {{1, 0.5}, {11, 1}, {19, 3}}, {Card("SH", {{22, ".5   "}}, 71), Card("SH+", {{17, "1.0  "}, {57, "3"}}, 57)}},
      {"BPA_SI",
       {},
       {Card("SI", {{17, ".02 "}, {21, "5.0  "}, {26, "5.0  "}, {31, "4.0  "}, {36, "1.5   "}, {42, ".02 "},
                    {46, "1.0  "}, {51, "5.0  "}, {56, "5.0  "}, {61, "1.0 "}, {65, ".5   "}, {70, ".1   "},
                    {75, ".1   "}}),
        Card("SI+", {{17, "4.0  "}, {22, ".3   "}, {27, ".03  "}, {32, ".3   "}, {37, ".03  "}, {42, "1.0  "},
                     {47, "1.0  "}, {52, ".1    "}, {58, "-.1   "}},
             63)}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Type);
    std::unique_ptr<TTSGenericObject> record = MakeType(row.Type);
    for (const auto& [k, v] : row.Values) record->SetParameterValue(k, v);
    // Comparing the whole vectors checks the number of cards, their order, each length and the
    // blanks between fields at once.
    EXPECT_EQ(Cards(*record), row.Lines);
  }
}

// The edge cases of the governor and stabilizer cards, one row each.
TEST_F(GovernorStabilizerBPACardsTest, CardEdgeCases) {
  std::string error;
  const auto governor = [&](char letter, char turbine, const std::string& card, const std::string& second = "") {
    // Without the clear, the factory would rewrite a record of the same class left by an earlier
    // row instead of starting a new one from zeros.
    Governors().Clear();
    TBPAGenericGovernor* g = CreateBPAGovernorByCode(ps_, *gen_, letter, turbine, card, second, error);
    EXPECT_EQ(error, "");
    return g;
  };
  {
    SCOPED_TRACE("GG: 500. MW on a base of 500 is Pmax 1, written back as 500.0");
    // The base has to be in place before the read and stay until the write, since both convert
    // with it. On the fixture's base of 100 the same card would store 5.
    gen_->SetMVABase(500.0F);
    TBPAGenericGovernor* gg = governor('G', ' ', Card("GG", {{17, " 500. "}}));
    ASSERT_NE(gg, nullptr);
    EXPECT_NEAR(gg->GetParameterValue(1), 1.0, 1e-6);
    EXPECT_EQ(TSCardColumns(Cards(*gg)[0], 17, 6), "500.0 ");
    // The generator is shared by the blocks of this test, so the base goes back to 100 for those
    // that follow.
    gen_->SetMVABase(100.0F);
  }
  {
    SCOPED_TRACE("GH: 1000 in columns 28-32 is Tg 1");
    // Text without a decimal point takes the decimals implied by its field, three here: 1000 is
    // read as 1.000.
    TBPAGenericGovernor* gh = governor('H', ' ', Card("GH", {{28, " 1000"}}));
    ASSERT_NE(gh, nullptr);
    EXPECT_NEAR(gh->GetParameterValue(3), 1.0, 1e-6);
  }
  {
    SCOPED_TRACE("GS with a TB card: fields 3, 6, 9-12 ignored, Lambda from 77-80 with 2 decimals");
    // The 9.9 values mark the turbine fields GSTB does not use. Field n starts at 12 + 5n, so
    // columns 27, 42, 57, 62, 67 and 72 are fields 3, 6, 9, 10, 11 and 12; a 9.9 among the
    // parameters would mean one of them had been read.
    std::string tb = Card("TB", {{17, ".3"}, {22, ".4"}, {27, "9.9"}, {32, "8."}, {37, ".5"}, {42, "9.9"},
                                 {47, ".1"}, {52, ".2"}, {57, "9.9"}, {62, "9.9"}, {67, "9.9"}, {72, "9.9"}, {77, " 125"}});
    TBPAGenericGovernor* gs = governor('S', 'B', Card("GS", {{17, "100."}}), tb);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->ModelType(), "BPA_GSTB");
    // The GS card fills parameters 1 to 9, so the turbine values begin at 10, packed without gaps:
    // field 4 (the 8) is parameter 12, and field 13 (125 read as 1.25) is parameter 16.
    const double expected[] = {0.3, 0.4, 8, 0.5, 0.1, 0.2, 1.25};
    for (int k = 10; k <= 16; ++k) EXPECT_NEAR(gs->GetParameterValue(k), expected[k - 10], 1e-6) << k;
    for (const int f : {3, 6, 9, 10, 11, 12}) EXPECT_TRUE(gs->IsTurbineCardFieldUnused(f)) << f;
    EXPECT_FALSE(gs->IsTurbineCardFieldUnused(13));
  }
  {
    SCOPED_TRACE("GW: two lines, TW with -2 in 22-26 and Tw/2 in 32-36");
    std::unique_ptr<TTSGenericObject> gw = MakeType("BPA_GWTW");
    gw->SetParameterValue(7, 1.25);
    const std::vector<std::string> lines = Cards(*gw);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].substr(0, 3), "GW ");
    EXPECT_EQ(lines[1].substr(0, 3), "TW ");
    EXPECT_EQ(TrimBlankView(TSCardColumns(lines[1], 22, 5)), "-2.0");
    EXPECT_EQ(TrimBlankView(TSCardColumns(lines[1], 32, 5)), "1.25");
    // The turbine text is the card without its 16 key columns, hence the substring from index 16.
    EXPECT_EQ(dynamic_cast<TBPAGenericGovernor&>(*gw).BPATurbineCardText(), lines[1].substr(16));
    // Made from its GW card alone, GW keeps field 7 as its Tw/2.
    TBPAGenericGovernor* fromCard = governor('W', ' ', Card("GW", {{49, "  2.5 "}}));
    EXPECT_NEAR(fromCard->GetParameterValue(7), 2.5, 1e-6);
  }
  {
    SCOPED_TRACE("GK: 1 in column 28 and 2 in column 38 are ControlSelect 1 and ControlMode 2");
    Governors().Clear();
    TBPAGenericGovernor* gk =
        CreateBPAGATBGovernorByCode(ps_, *gen_, 'K', Card("GK", {{28, "1"}, {38, "2"}}), "", "", "", error);
    ASSERT_NE(gk, nullptr);
    EXPECT_EQ(gk->GetParameterValue(1), 1);
    EXPECT_EQ(gk->GetParameterValue(2), 2);
  }
  {
    SCOPED_TRACE("GI without a GA card: the 14 GA values stay, the TB card is read");
    Governors().Clear();
    // The factory takes the cards in the order GI, GI+, GA, TB, and an empty string stands for a
    // card that is absent.
    TBPAGenericGovernor* gi = CreateBPAGATBGovernorByCode(ps_, *gen_, 'I', Card("GI", {{17, ".5"}}),
                                                          Card("GI+", {{17, "1"}}), "", Card("TB", {{17, ".7"}}), error);
    ASSERT_NE(gi, nullptr);
    for (int k = 24; k <= 37; ++k) EXPECT_EQ(gi->GetParameterValue(k), 0) << k;
    // Parameters 24 to 37 belong to GA and 38 is the first of TB, so this value shows that the
    // missing GA card did not shift the TB values.
    EXPECT_NEAR(gi->GetParameterValue(38), 0.7, 1e-6);
    EXPECT_EQ(gi->GetParameterValue(2), 1);
    std::vector<std::string> lines;
    // All four cards are written although only three were read: the GA card goes out with blank
    // fields, which keeps TB the fourth line, where the reading side looks for it.
    EXPECT_EQ(gi->WriteBPACards(lines), 4);
    EXPECT_EQ(lines[0][68], ' ');
    EXPECT_EQ(TSCardColumns(lines[2], 17, 6), std::string(6, ' '));
  }
  {
    SCOPED_TRACE("GL: 25000 in 17-22 on a base of 250 is Pe 1; its TB card is read with it");
    gen_->SetMVABase(250.0F);
    // The field implies two decimals, so 25000 is 250.00 MW, and 250 on a base of 250 is 1.
    TBPAGenericGovernor* gl = governor('L', 'B', Card("GL", {{17, " 25000"}}), Card("TB", {{77, "1.5"}}));
    ASSERT_NE(gl, nullptr);
    EXPECT_NEAR(gl->GetParameterValue(1), 1.0, 1e-6);
    EXPECT_NEAR(gl->GetParameterValue(18), 1.5, 1e-6);
    // Parameters 1 to 11 come from the GL card and 12 to 18 from the TB card, which is why field
    // 13 of TB was found at 18.
    EXPECT_EQ(gl->LastGovernorCardParameter(), 11);
    gen_->SetMVABase(100.0F);
  }
  {
    SCOPED_TRACE("SS: field 5 \"1000\" and \"10.\" both give Tq 10");
    // Without a point the two implied decimals apply, and 1000 becomes 10.00; a point in the text
    // overrides them.
    for (const char* text : {"1000", "10. "}) {
      TBPAStabilizerCards* ss = CreateBPAStabilizerByCode(ps_, *gen_, 'S', Card("SS", {{31, text}}), error);
      ASSERT_NE(ss, nullptr);
      EXPECT_NEAR(ss->GetParameterValue(5), 10.0, 1e-6) << text;
    }
  }
  {
    SCOPED_TRACE("SP: a second card for the generator overwrites its record");
    // The SS rows above leave their record in this list, which would spoil the counts below.
    Stabilizers().Clear();
    TBPAStabilizerCards* first = CreateBPAStabilizerByCode(ps_, *gen_, 'P', Card("SP", {{17, "1.5"}}), error);
    TBPAStabilizerCards* second = CreateBPAStabilizerByCode(ps_, *gen_, 'P', Card("SP", {{17, "2.5"}}), error);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Stabilizers().GetCount(), 1);
    EXPECT_NEAR(second->GetParameterValue(1), 2.5, 1e-6);
    // SH is not made by this factory but by CreateBPASHStabilizer, which also has to be told
    // whether a plus card follows. The refused letter leaves the list as it was.
    EXPECT_EQ(CreateBPAStabilizerByCode(ps_, *gen_, 'H', Card("SH", {}), error), nullptr);
    EXPECT_EQ(Stabilizers().GetCount(), 1);
  }
  {
    SCOPED_TRACE("SH+: 19 values back, its SH card blank in 17-21 and 72-76");
    std::unique_ptr<TTSGenericObject> shp = MakeType("BPA_SHPLUS");
    // Parameter 19 fills a single column, so it gets the digit 3; the others run from 0.2 to 1.9.
    for (int k = 1; k <= 19; ++k) shp->SetParameterValue(k, k == 19 ? 3 : k / 10.0 + 0.1);
    const std::vector<std::string> lines = Cards(*shp);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(TSCardColumns(lines[0], 17, 5), "     ");
    EXPECT_LE(lines[0].size(), 71U);
    auto& cards = dynamic_cast<TBPAStabilizerCards&>(*shp);
    // These questions count card fields, not parameters. The SH+ record leaves fields 1 and 12 of
    // the SH card empty, so its parameter 1 stands in field 2, at column 22. Field 12 begins in
    // column 72, which is why the card ends by 71.
    EXPECT_TRUE(cards.IsBPACardFieldUnused(1));
    EXPECT_TRUE(cards.IsBPACardFieldUnused(12));
    EXPECT_FALSE(cards.IsBPACardFieldUnused(2));
    EXPECT_EQ(cards.BPACardField(12).Start, 72);
  }
  {
    SCOPED_TRACE("SI with INP 1 writes 1 in column 80");
    std::unique_ptr<TTSGenericObject> si = MakeType("BPA_SI");
    si->SetParameterValue(1, 1);
    // Index 79 is column 80, and a remainder of exactly "1" also shows that the card ends there.
    EXPECT_EQ(Cards(*si)[0].substr(79), "1");
  }
}

// Cards carry the values as stored: with the display-base option on, the cards are the same
// as with it off (the grid shows Pmax on the system base).
TEST_F(GovernorStabilizerBPACardsTest, CardsAreTheSameWhateverTheDisplayBase) {
  // On this base the 0.75 set below is 150 MW in the first field of the three governors; SP has no
  // MW field and is the plain case.
  gen_->SetMVABase(200.0F);
  for (const char* type : {"BPA_GG", "BPA_GSTC", "BPA_GLTB", "BPA_SP"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<TTSGenericObject> r = MakeType(type);
    r->SetParameterValue(1, 0.75);
    ps_.TSSolution().Options().MVABaseForInputDisplay = 0;
    const std::vector<std::string> off = Cards(*r);
    ps_.TSSolution().Options().MVABaseForInputDisplay = 1;
    // The same record is written twice with nothing but the option changed, so a difference could
    // come only from the option.
    EXPECT_EQ(Cards(*r), off);
  }
  ps_.TSSolution().Options().MVABaseForInputDisplay = 0;
}

// The letter factories: the classes of the letters, none for others; a record made from its
// cards starts from zeros; a second card set rewrites the record.
TEST_F(GovernorStabilizerBPACardsTest, LetterFactories) {
  std::string error;
  struct TRow {
    char Letter;
    char Turbine;
    const char* Type;  // null: none
  };
  const std::vector<TRow> rows = {{'G', ' ', "BPA_GG"},   {'H', ' ', "BPA_GH"},   {'L', 'B', "BPA_GLTB"},
                                  {'W', 'W', "BPA_GWTW"}, {'S', 'A', "BPA_GSTA"}, {'S', 'B', "BPA_GSTB"},
                                  {'S', 'C', "BPA_GSTC"}, {'S', 'D', nullptr},    {'X', ' ', nullptr},
                                  {'I', ' ', nullptr},    {'J', ' ', nullptr}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(1, row.Letter) + row.Turbine);
    Governors().Clear();
    TBPAGenericGovernor* g = CreateBPAGovernorByCode(ps_, *gen_, row.Letter, row.Turbine, "", "", error);
    // A null record and a null type both become an empty string, so one comparison covers the
    // letters that make a record and those that do not.
    EXPECT_EQ(g ? g->ModelType() : std::string(), row.Type ? row.Type : "");
    // A refused letter must leave nothing behind in the generator's list.
    EXPECT_EQ(Governors().GetCount(), row.Type ? 1 : 0);
    if (g) {
      EXPECT_EQ(g->GetParameterValue(1), 0);  // not its default
    }
  }
  for (const auto& [letter, type] : std::vector<std::pair<char, const char*>>{
           {'I', "BPA_GIGATB"}, {'J', "BPA_GJGATB"}, {'K', "BPA_GKGATB"}, {'G', nullptr}, {'L', nullptr}}) {
    Governors().Clear();
    TBPAGenericGovernor* g = CreateBPAGATBGovernorByCode(ps_, *gen_, letter, "", "", "", "", error);
    EXPECT_EQ(g ? g->ModelType() : std::string(), type ? type : "") << letter;
  }
  Governors().Clear();
  TBPAGenericGovernor* first = CreateBPAGovernorByCode(ps_, *gen_, 'G', ' ', Card("GG", {{17, "50."}}), "", error);
  // The list is deliberately not cleared between the two calls: the same pointer and 80 MW on a
  // base of 100, stored as 0.8, show that the record was rewritten in place.
  TBPAGenericGovernor* again = CreateBPAGovernorByCode(ps_, *gen_, 'G', ' ', Card("GG", {{17, "80."}}), "", error);
  EXPECT_EQ(first, again);
  EXPECT_NEAR(first->GetParameterValue(1), 0.8, 1e-6);
  for (const auto& [letter, type] : std::vector<std::pair<char, const char*>>{
           {'F', "BPA_SF"}, {'G', "BPA_SG"}, {'P', "BPA_SP"}, {'S', "BPA_SS"}, {'I', nullptr}, {'Q', nullptr}}) {
    Stabilizers().Clear();
    TBPAStabilizerCards* s = CreateBPAStabilizerByCode(ps_, *gen_, letter, "", error);
    EXPECT_EQ(s ? s->ModelType() : std::string(), type ? type : "") << letter;
  }
  Stabilizers().Clear();
  EXPECT_EQ(CreateBPASHStabilizer(ps_, *gen_, false, "", "", error)->ModelType(), "BPA_SH");
  EXPECT_EQ(CreateBPASHStabilizer(ps_, *gen_, true, "", "", error)->ModelType(), "BPA_SHPLUS");
  TBPAStabilizerCards* si = CreateBPASIStabilizer(ps_, *gen_, "", "", error);
  EXPECT_EQ(si->ModelType(), "BPA_SI");
  EXPECT_EQ(si->GetParameterValue(3), 0);  // not its default 5
  // SH, SH+ and SI are different classes, so none replaces another and the generator holds all
  // three.
  EXPECT_EQ(Stabilizers().GetCount(), 3);
}

// What the cards refuse: a field that holds no number (nothing of that card is set); MW values
// for a generator without an MVA base, read or written.
TEST_F(GovernorStabilizerBPACardsTest, CardsRefuseWhatTheyCannotCarry) {
  struct TRow {
    const char* Type;
    std::string Card;
    const char* Error;
  };
  const std::vector<TRow> rows = {
      {"BPA_GH", Card("GH", {{17, "100."}, {23, ".05x"}}), "the GH card's columns 23-27 hold \".05x\", which is no number"},
      {"BPA_SP", Card("SP", {{17, "1.5"}, {67, "ab"}}), "the SP card's columns 67-68 hold \"ab\", which is no number"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Type);
    std::unique_ptr<TTSGenericObject> r = MakeType(row.Type);
    // In the SP row the 1.5 for parameter 1 stands ahead of the bad field, so a reader that stored
    // values while still parsing would change it before failing.
    const double before = r->GetParameterValue(1);
    std::string error;
    // The character after "BPA_" tells the families apart, G for governors and S for stabilizers;
    // each has a ReadBPACard of its own, so the cast has to follow it.
    const bool ok = row.Type[4] == 'G' ? dynamic_cast<TBPAGenericGovernor&>(*r).ReadBPACard(row.Card, "", error)
                                       : dynamic_cast<TBPAStabilizerCards&>(*r).ReadBPACard(row.Card, "", error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, row.Error);
    EXPECT_EQ(r->GetParameterValue(1), before);
  }
  // MW fields are converted to and from the generator's base, and a base of zero leaves nothing to
  // divide by.
  gen_->SetMVABase(0.0F);
  std::unique_ptr<TTSGenericObject> gg = MakeType("BPA_GG");
  std::string error;
  EXPECT_FALSE(dynamic_cast<TBPAGenericGovernor&>(*gg).ReadBPACard(Card("GG", {{17, "100."}}), "", error));
  EXPECT_NE(error.find("no MVA base"), std::string::npos) << error;
  EXPECT_EQ(gg->GetParameterValue(1), 1);
  test::TRecordingLog log;
  // WriteBPACards has no error argument, so its reason can be seen only in the log.
  IKyLogSink* previous = SetKyLogSink(&log);
  std::vector<std::string> lines;
  EXPECT_EQ(dynamic_cast<const TTSGenObject&>(*gg).WriteBPACards(lines), 0);
  EXPECT_TRUE(lines.empty());
  // A stabilizer has no MW field: its card is written whatever the base.
  EXPECT_EQ(dynamic_cast<const TTSGenObject&>(*MakeType("BPA_SP")).WriteBPACards(lines), 1);
  // The recording sink is a local object, so the previous sink must be put back before this test
  // returns.
  SetKyLogSink(previous);
  EXPECT_TRUE(log.Has("no MVA base"));
}

// The class lists: the BPA governors close the governor list in their order; the records answer their support and bases.
TEST_F(GovernorStabilizerBPACardsTest, ClassListsAndDescriptors) {
  std::string names;
  std::vector<const TTSModelClass*> governors;
  ListGovernorClasses(governors);
    // Takes the last ten names, so the BPA governors must stay at the end of the list and in this
    // order, which is also that of their ids, 3900 to 3946. The subtraction is unsigned and needs
    // a list of at least ten.
    for (std::size_t k = governors.size() - 10; k < governors.size(); ++k) names += governors[k]->ModelType() + " ";
  EXPECT_EQ(names,
            "BPA_GG BPA_GH BPA_GWTW BPA_GSTA BPA_GSTB BPA_GSTC BPA_GLTB BPA_GJGATB BPA_GKGATB BPA_GIGATB ");
  struct TRow {
    const char* Type;
    int Id;
    int Singles;
    int Integers;
    bool Fully;
  };
  // The integer and single counts add up to the indices the card tests use: GI has 2 + 42 = 44,
  // with 1 to 23 on GI and GI+, 24 to 37 on GA and 38 to 44 on TB.
  const std::vector<TRow> rows = {
      {"BPA_GG", 3900, 8, 0, true},       {"BPA_GH", 3910, 10, 0, true},      {"BPA_GWTW", 3930, 7, 0, true},
      {"BPA_GSTA", 3932, 11, 0, true},    {"BPA_GSTB", 3934, 16, 0, true},    {"BPA_GSTC", 3936, 17, 0, true},
      {"BPA_GLTB", 3940, 18, 0, true},    {"BPA_GJGATB", 3942, 34, 1, true},  {"BPA_GKGATB", 3944, 34, 2, true},
      {"BPA_GIGATB", 3946, 42, 2, true},  {"BPA_SP", 4300, 14, 0, true},      {"BPA_SS", 4310, 14, 0, true},
      {"BPA_SF", 4320, 14, 0, true},      {"BPA_SG", 4330, 14, 0, true},      {"BPA_SH", 4340, 12, 0, false},
      {"BPA_SHPLUS", 4350, 19, 0, false}, {"BPA_SI", 4360, 22, 1, true}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass* cls = ps_.FindTSModelClassByName(nullptr, row.Type);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->KyModelID(), row.Id);
    EXPECT_EQ(cls->NumberOfSingleParameters(), row.Singles);
    EXPECT_EQ(cls->NumberOfIntegerParameters(), row.Integers);
    EXPECT_EQ(cls->FullySupported(), row.Fully);
    // The engine class name is built from the type, so BPA_GG must answer TTxBPA_GG_Governor.
    EXPECT_EQ(cls->TxDynamicModelObjectClass(), "TTx" + std::string(row.Type) + (row.Type[4] == 'G' ? "_Governor" : "_Stabilizer"));
  }
  // This shared base also carries the BPA_ prefix, so offering it in the class lists would raise
  // the count of 17 in EveryClassReadsBackItsCards.
  EXPECT_EQ(TBPAGenericStabilizer::StaticClass().ModelType(), "BPA_GenericStabilizer");
  EXPECT_EQ(TBPAGenericStabilizer::StaticClass().KyModelID(), 4000);
  EXPECT_EQ(TBPASHGenericStabilizer::StaticClass().ModelType(), "Generic");
  EXPECT_EQ(TBPAGSGenericGovernor::StaticClass().KyModelID(), 3000);
  // The records of the S family share one parameter list; SI's T13 has its own header.
  std::unique_ptr<TTSGenericObject> sf = MakeType("BPA_SF");
  std::unique_ptr<TTSGenericObject> sg = MakeType("BPA_SG");
  // Neither record has had a value set, so this compares the defaults of the two classes.
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(sf->GetParameterValue(k), sg->GetParameterValue(k)) << k;
}

}  // namespace governor_stabilizer_bpa_cards_test
}  // namespace ky
