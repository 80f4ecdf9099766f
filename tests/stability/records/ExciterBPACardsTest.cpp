// The BPA card exciter records: every E and F class through its cards and back, the written
// cards of their defaults against goldens laid out by the card columns, the implied decimals
// of a field without a decimal point, the letter factories, the card edge cases of the
// families, and the faults the cards once had (display-base values on the cards, an ID cut
// to one column, a field of no number read as 0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/GenTSModels.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/GenModelRecordTest.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSRecordParts.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace exciter_bpa_cards_test {

class ExciterBPACardsTest : public test::TGenModelRecordTest<TTSGenModelFamily::Exciter, TTSExciterList> {
 protected:
  TTSExciterList& Exciters() { return gen_->TSModels().Exciters; }
  static TBPAGenericExciter& BPA(TTSGenericObject& record) { return dynamic_cast<TBPAGenericExciter&>(record); }
  std::vector<std::string> Cards(const TTSGenericObject& record) {
    std::vector<std::string> lines;
    const int written = dynamic_cast<const TTSGenObject&>(record).WriteBPACards(lines);
    EXPECT_EQ(written, static_cast<int>(lines.size()));
    return lines;
  }
  // Reads the written cards through the letter factories into the generator's list.
  TBPAGenericExciter* ReadCards(const std::vector<std::string>& lines) {
    std::string error;
    const char letter = lines[0][1];
    TBPAGenericExciter* r = lines[0][0] == 'E' ? CreateBPAExciterByCode(ps_, *gen_, letter, lines[0], error)
                                               : CreateBPAFExciterByCode(ps_, *gen_, letter, lines[0], error);
    EXPECT_EQ(error, "");
    if (r && lines.size() > 1) {
      r->ReadBPAContinuationCard(lines[1], error);
      EXPECT_EQ(error, "");
    }
    return r;
  }
};

std::vector<const TTSModelClass*> BPAClasses() {
  std::vector<const TTSModelClass*> all;
  ListExciterClasses(all);
  std::vector<const TTSModelClass*> bpa;
  for (const TTSModelClass* cls : all)
    if (cls->ModelType().rfind("BPA_", 0) == 0) bpa.push_back(cls);
  return bpa;
}

// The columns of the card fields (start, width), as the card tables give them.
struct TColumns {
  int Start;
  int Width;
};
const std::vector<TColumns> kECard = {{17, 4}, {21, 5}, {26, 4}, {30, 4}, {34, 4}, {38, 4}, {42, 4}, {46, 4},
                                      {50, 4}, {54, 5}, {59, 4}, {63, 4}, {67, 4}, {71, 4}, {76, 4}};
const std::vector<TColumns> kAFirst = {{17, 5}, {22, 5}, {27, 5}, {32, 5}, {37, 5}, {42, 5}, {47, 5},
                                       {52, 5}, {57, 5}, {62, 5}, {67, 5}, {72, 5}, {77, 4}};
const std::vector<TColumns> kASecond = {{17, 5}, {22, 5}, {27, 5}, {32, 5}, {37, 5}, {42, 5},
                                        {47, 5}, {52, 5}, {57, 5}, {62, 5}, {67, 5}, {72, 5}};
const std::vector<TColumns> kBFirst = {{17, 4}, {21, 4}, {25, 5}, {30, 5}, {35, 3}, {38, 5}, {43, 5},
                                       {48, 5}, {53, 5}, {58, 5}, {63, 5}, {68, 5}, {73, 4}, {77, 4}};
const std::vector<TColumns> kBSecond = {{17, 5}, {22, 5}, {27, 4}, {31, 4}, {35, 4}, {39, 4}, {43, 5}, {48, 5},
                                        {53, 4}, {57, 4}, {61, 4}, {65, 4}, {69, 4}, {73, 4}, {77, 4}};

// Every class, with values of its own, written as its cards and read back into a record made
// by the letter factory: the same values to the precision of each field.
TEST_F(ExciterBPACardsTest, EveryClassReadsBackItsCards) {
  const std::vector<const TTSModelClass*> classes = BPAClasses();
  ASSERT_EQ(classes.size(), 30U);
  for (const TTSModelClass* cls : classes) {
    SCOPED_TRACE(cls->ModelType());
    std::unique_ptr<TTSGenericObject> record = Make(*cls);
    const int n = cls->NumberOfSingleParameters();
    // One decimal and at most one integer digit fit every field; the one field of 3 columns
    // (layout B's F5) takes no minus sign beside them.
    const bool layoutB = cls->ModelType()[4] == 'F' && cls->ModelType()[5] >= 'M';
    for (int k = 1; k <= n; ++k) {
      const double v = ((k * 37) % 89) / 10.0 + 0.1;
      record->SetParameterValue(k, k % 3 == 0 && !(layoutB && k == 5) ? -v : v);
    }
    const std::vector<std::string> lines = Cards(*record);
    ASSERT_EQ(lines.size(), cls->ModelType()[4] == 'E' ? 1U : 2U);
    EXPECT_EQ(lines[0].substr(0, 3), cls->ModelType().substr(4, 2) + " ");
    if (lines.size() == 2) {
      EXPECT_EQ(lines[1].substr(0, 3), "FZ ");
    }
    Exciters().Clear();
    TBPAGenericExciter* back = ReadCards(lines);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(&back->ModelClass(), cls);
    for (int k = 1; k <= n; ++k) EXPECT_FLOAT_EQ(back->GetParameterValue(k), record->GetParameterValue(k)) << k;
  }
}

// The cards of a new record: the fixed columns, blank unused fields, no leading zero before
// the point, trailing zeros of the fraction blanked (the goldens are laid out by the columns
// of the card tables: E fields 17-20, 21-25, 26-29 ..., layout A at 5n + 12, layout B as its
// table gives).
TEST_F(ExciterBPACardsTest, DefaultCardsMatchTheirGoldens) {
  struct TRow {
    const char* Type;
    std::vector<std::string> Lines;
  };
  const std::vector<TRow> rows = {
      // EA: field 10 (54-58) blank, EFDMAX 3.7 in field 11 (59-62).
      {"BPA_EA", {"EA B1      138.1    40.0 .1  .1  -1.0.1  .5  .08 .33      3.7 .05 .7           "}},
      // EG: fields 1 and 5-9 blank.
      {"BPA_EG", {"EG B1      138.1    40.0 .1  .1                           3.7 .05 .7           "}},
      // FA: F4, F5 blank; FZ 3 and 7-12 blank.
      {"BPA_FA",
       {"FA B1      138.1                                   40.0 .1   1.0  -1.0 .1   .5  ",
        "FZ B1      138.1.33  .08       3.7  .05  .7                                 "}},
      // FM: every field of both cards used (F5 of three columns).
      {"BPA_FM",
       {"FM B1      138.1             20.0 1.02.0  1.0            2.0  .03  .1   1.0 1.0 ",
        "FZ B1      138.18.0  -8.0 10.0.5  1.0 .6  .8   .6   20.0-20..2  .35     2.2 4.0 "}},
      // FU: F14, Z3-8 and Z12-15 blank.
      {"BPA_FU",
       {"FU B1      138.1             1.0  1.01.0  10.0 1.0  1.0  50.0 .04  .03  1.0     ",
        "FZ B1      138.15.0  -5.0                           5.0 -5.0.05                 "}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Type);
    std::unique_ptr<TTSGenericObject> record = Make(*ps_.FindTSModelClassByName(nullptr, row.Type));
    EXPECT_EQ(Cards(*record), row.Lines);
  }
  // Every class: a field its card marks unused is blank, a used field reads back its default.
  for (const TTSModelClass* cls : BPAClasses()) {
    SCOPED_TRACE(cls->ModelType());
    std::unique_ptr<TTSGenericObject> record = Make(*cls);
    TBPAGenericExciter& bpa = BPA(*record);
    const std::vector<std::string> lines = Cards(*record);
    const bool e = cls->ModelType()[4] == 'E';
    const bool b = !e && cls->ModelType()[5] >= 'M';
    const std::vector<TColumns>& first = e ? kECard : (b ? kBFirst : kAFirst);
    for (std::size_t f = 0; f < first.size(); ++f)
      if (bpa.IsBPACardFieldUnused(static_cast<int>(f) + 1)) {
        EXPECT_EQ(TrimBlankView(TSCardColumns(lines[0], first[f].Start, first[f].Width)), "") << f + 1;
      }
    if (!e) {
      const std::vector<TColumns>& second = b ? kBSecond : kASecond;
      for (std::size_t f = 0; f < second.size(); ++f)
        if (bpa.IsBPAContinuationFieldUnused(static_cast<int>(f) + 1)) {
          EXPECT_EQ(TrimBlankView(TSCardColumns(lines[1], second[f].Start, second[f].Width)), "") << f + 1;
        }
    }
    std::unique_ptr<TTSGenericObject> back = Make(*cls);
    for (int k = 1; k <= cls->NumberOfSingleParameters(); ++k) back->SetParameterValue(k, 0.0);
    std::string error;
    ASSERT_TRUE(BPA(*back).ReadBPAExciterCard(lines[0], error)) << error;
    if (!e) BPA(*back).ReadBPAContinuationCard(lines[1], error);
    for (int k = 1; k <= cls->NumberOfSingleParameters(); ++k)
      EXPECT_NEAR(back->GetParameterValue(k), record->GetParameterValue(k), 1e-6) << k;
  }
}

// A field without a decimal point holds its number in units of its implied decimals; with a
// point it reads as written.
TEST_F(ExciterBPACardsTest, ImpliedDecimalsApplyOnlyWithoutAPoint) {
  struct TRow {
    const char* Type;
    int Start;
    int Width;
    const char* Field;
    int Index;
    double Value;
  };
  const std::vector<TRow> rows = {
      {"BPA_EA", 26, 4, "  15", 3, 0.15},      // E field 3, 2 implied decimals
      {"BPA_EA", 26, 4, "1.5 ", 3, 1.5},       //
      {"BPA_EA", 21, 5, " 4000", 2, 40.0},     // E field 2, 2 implied decimals
      {"BPA_EA", 59, 4, "3700", 10, 3.7},      // E field 11, 3 implied decimals
      {"BPA_FA", 17, 5, "12345", 1, 1.2345},   // layout A F1, 4 implied decimals
      {"BPA_FA", 52, 5, "  400", 6, 4.0},      // layout A F8, 2 implied decimals
      {"BPA_FM", 35, 3, "  5", 5, 5.0},        // layout B F5, no implied decimals
      {"BPA_FM", 77, 4, " 125", 14, 1.25},     // layout B F14, 2 implied decimals
      {"BPA_FM", 17, 4, "    ", 1, 0.0},       // a blank field is 0
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Type) + " \"" + row.Field + "\"");
    std::unique_ptr<TTSGenericObject> record = Make(*ps_.FindTSModelClassByName(nullptr, row.Type));
    std::string card = std::string(row.Type).substr(4, 2) + " B1      138.1";
    card.resize(80, ' ');
    card.replace(static_cast<std::size_t>(row.Start - 1), static_cast<std::size_t>(row.Width), row.Field);
    std::string error;
    ASSERT_TRUE(BPA(*record).ReadBPAExciterCard(card, error)) << error;
    EXPECT_NEAR(record->GetParameterValue(row.Index), row.Value, 1e-6);
  }
}

// The edge cases of the E and F cards, one row each.
TEST_F(ExciterBPACardsTest, CardEdgeCases) {
  const auto make = [&](const char* type) { return Make(*ps_.FindTSModelClassByName(nullptr, type)); };
  const auto card = [](const char* head, const std::vector<std::pair<int, std::string>>& fields) {
    std::string c = std::string(head) + " B1      138.1";
    c.resize(80, ' ');
    for (const auto& [start, text] : fields) c.replace(static_cast<std::size_t>(start - 1), text.size(), text);
    return c;
  };
  std::string error;
  {
    SCOPED_TRACE("EA with defaults: field 10 blank, EFDMAX in field 11");
    const std::vector<std::string> lines = Cards(*make("BPA_EA"));
    EXPECT_EQ(TSCardColumns(lines[0], 54, 5), "     ");
    EXPECT_EQ(TSCardColumns(lines[0], 59, 4), "3.7 ");
  }
  {
    SCOPED_TRACE("EG: fields 5-9 blank, EFDMIN read from field 10");
    std::unique_ptr<TTSGenericObject> eg = make("BPA_EG");
    for (int f = 5; f <= 9; ++f) EXPECT_TRUE(BPA(*eg).IsBPACardFieldUnused(f)) << f;
    EXPECT_FALSE(BPA(*eg).IsBPACardFieldUnused(10));
    ASSERT_TRUE(BPA(*eg).ReadBPAExciterCard(card("EG", {{34, "9999"}, {54, "-1.25"}}), error));
    EXPECT_FLOAT_EQ(eg->GetParameterValue(4), -1.25F);
  }
  {
    SCOPED_TRACE("EK: a number in field 1 is ignored");
    std::unique_ptr<TTSGenericObject> ek = make("BPA_EK");
    ASSERT_TRUE(BPA(*ek).ReadBPAExciterCard(card("EK", {{17, "1234"}, {21, "50.0"}}), error));
    EXPECT_FLOAT_EQ(ek->GetParameterValue(1), 50.0F);
    EXPECT_FLOAT_EQ(ek->GetParameterValue(2), 0.0F);
  }
  {
    SCOPED_TRACE("E types take no continuation card");
    for (const char* type : {"BPA_EA", "BPA_ED", "BPA_EK"}) {
      std::unique_ptr<TTSGenericObject> e = make(type);
      EXPECT_FALSE(BPA(*e).ReadBPAContinuationCard(card("FZ", {{17, "1.00"}, {22, "2.00"}}), error));
      EXPECT_FLOAT_EQ(e->GetParameterValue(1), make(type)->GetParameterValue(1));
    }
  }
  {
    SCOPED_TRACE("EB: Tf 0 unchecked, Tf 1 the bare step check, Ta 0 of 0 refused");
    std::unique_ptr<TTSGenericObject> eb = make("BPA_EB");
    std::string message;
    EXPECT_EQ(Check(*eb, 13, 0.001, 0.01, message), KyTSCheckInRange);
    EXPECT_NE(Check(*eb, 14, 0.001, 0.01, message), KyTSCheckInRange);
    EXPECT_NE(Check(*eb, 3, 0.0, 0.01, message), KyTSCheckInRange);
    EXPECT_NE(message.find("(0 not allowed)"), std::string::npos) << message;
  }
  {
    SCOPED_TRACE("FA with defaults: F4, F5, Z3, Z7-12 blank, two cards");
    std::unique_ptr<TTSGenericObject> fa = make("BPA_FA");
    std::vector<std::string> lines;
    EXPECT_EQ(dynamic_cast<const TTSGenObject&>(*fa).WriteBPACards(lines), 2);
    EXPECT_EQ(TSCardColumns(lines[0], 32, 10), std::string(10, ' '));
    EXPECT_EQ(TSCardColumns(lines[1], 27, 5), std::string(5, ' '));
    EXPECT_EQ(TrimBlankView(TSCardColumns(lines[1], 47, 30)), "");
  }
  {
    SCOPED_TRACE("FA: a number in FZ field 3 is ignored, field 4 becomes E1");
    std::unique_ptr<TTSGenericObject> fa = make("BPA_FA");
    EXPECT_TRUE(BPA(*fa).ReadBPAContinuationCard(card("FZ", {{27, "9.000"}, {32, "4.200"}}), error));
    EXPECT_FLOAT_EQ(fa->GetParameterValue(14), 4.2F);
    EXPECT_FLOAT_EQ(fa->GetParameterValue(12), 0.0F);
  }
  {
    SCOPED_TRACE("FG: its only FZ parameter is Kc in field 7");
    std::unique_ptr<TTSGenericObject> fg = make("BPA_FG");
    for (int f = 1; f <= 12; ++f) EXPECT_EQ(BPA(*fg).IsBPAContinuationFieldUnused(f), f != 7) << f;
    EXPECT_TRUE(BPA(*fg).ReadBPAContinuationCard(card("FZ", {{47, ".0700"}}), error));
    EXPECT_FLOAT_EQ(fg->GetParameterValue(12), 0.07F);
  }
  {
    SCOPED_TRACE("FU: FZ fields 1, 2, 9, 10 and 11 into parameters 14-18");
    std::unique_ptr<TTSGenericObject> fu = make("BPA_FU");
    EXPECT_TRUE(BPA(*fu).ReadBPAContinuationCard(
        card("FZ", {{17, "6.000"}, {22, "-6.00"}, {39, "9.99"}, {53, "7.00"}, {57, "-7.0"}, {61, ".250"}}), error));
    const double expected[] = {6, -6, 7, -7, 0.25};
    for (int k = 14; k <= 18; ++k) EXPECT_NEAR(fu->GetParameterValue(k), expected[k - 14], 1e-6) << k;
  }
  {
    SCOPED_TRACE("FM: T1 and T3 unchecked, T5 the bare step check");
    std::unique_ptr<TTSGenericObject> fm = make("BPA_FM");
    std::string message;
    EXPECT_EQ(Check(*fm, 6, 0.001, 0.01, message), KyTSCheckInRange);
    EXPECT_EQ(Check(*fm, 8, 0.001, 0.01, message), KyTSCheckInRange);
    EXPECT_NE(Check(*fm, 18, 0.001, 0.01, message), KyTSCheckInRange);
    int highest = 0;
    EXPECT_EQ(fm->ModelClass().HasParameter(*FindFieldTypeByVariableName("TSKl"), 0, highest), 0);
    EXPECT_EQ(fm->ModelClass().HasParameter(*FindFieldTypeByVariableName("TSKl"), 1, highest), 27);
  }
}

// Cards carry the values as stored: with the display-base option on, a card reads and writes
// the same numbers as with it off (FA's Xc once went through the display base, FM's did not);
// only the grid shows FA's Xc on the system base.
TEST_F(ExciterBPACardsTest, CardsCarryStoredValuesWhateverTheDisplayBase) {
  gen_->SetMVABase(200.0F);
  for (const std::uint8_t option : {std::uint8_t{0}, std::uint8_t{1}}) {
    ps_.TSSolution().Options().MVABaseForInputDisplay = option;
    for (const char* type : {"BPA_FA", "BPA_FM"}) {
      SCOPED_TRACE(std::string(type) + " option " + std::to_string(option));
      std::unique_ptr<TTSGenericObject> r = Make(*ps_.FindTSModelClassByName(nullptr, type));
      std::string c = std::string(type).substr(4, 2) + " B1      138.1";
      c.resize(80, ' ');
      c.replace(type[5] == 'A' ? 21 : 20, 4, ".200");
      std::string error;
      ASSERT_TRUE(BPA(*r).ReadBPAExciterCard(c, error)) << error;
      EXPECT_FLOAT_EQ(r->GetParameterValue(2), 0.2F);
      const double shown = r->GetParameterValueOnDisplayBase(2);
      EXPECT_NEAR(shown, option == 1 && type[5] == 'A' ? 0.1 : 0.2, 1e-6);
      std::vector<std::string> lines;
      dynamic_cast<const TTSGenObject&>(*r).WriteBPACards(lines);
      EXPECT_EQ(TrimBlankView(TSCardColumns(lines[0], type[5] == 'A' ? 22 : 21, type[5] == 'A' ? 5 : 4)), ".2");
    }
  }
}

// The letter factories: a card for a generator that has the record rewrites it; unknown
// letters give none; the E record starts from zeros, the F record from its defaults.
TEST_F(ExciterBPACardsTest, LetterFactories) {
  std::string error;
  const std::string ea = "EA B1      138.1.020 50.0";
  TBPAGenericExciter* first = CreateBPAExciterByCode(ps_, *gen_, 'A', ea, error);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetParameterValue(2), 50.0F);
  EXPECT_FLOAT_EQ(first->GetParameterValue(12), 0.0F);  // not its default 0.7
  TBPAGenericExciter* again = CreateBPAExciterByCode(ps_, *gen_, 'A', "EA B1      138.1.030 60.0", error);
  EXPECT_EQ(again, first);
  EXPECT_FLOAT_EQ(first->GetParameterValue(2), 60.0F);
  EXPECT_EQ(Exciters().GetCount(), 1);
  struct TRow {
    char Letter;
    const char* E;
    const char* F;
  };
  const std::vector<TRow> rows = {{'I', nullptr, nullptr}, {'H', nullptr, "BPA_FH"}, {'K', "BPA_EK", "BPA_FK"},
                                  {'L', nullptr, "BPA_FL"}, {'M', nullptr, "BPA_FM"}, {'V', nullptr, "BPA_FV"},
                                  {'W', nullptr, nullptr}, {'J', "BPA_EJ", "BPA_FJ"}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(1, row.Letter));
    TBPAGenericExciter* e = CreateBPAExciterByCode(ps_, *gen_, row.Letter, "", error);
    TBPAGenericExciter* f = CreateBPAFExciterByCode(ps_, *gen_, row.Letter, "", error);
    EXPECT_EQ(e ? e->ModelType() : std::string(), row.E ? row.E : "");
    EXPECT_EQ(f ? f->ModelType() : std::string(), row.F ? row.F : "");
  }
  // An F record made from its card alone keeps the defaults of the FZ card.
  Exciters().Clear();
  TBPAGenericExciter* fa = CreateBPAFExciterByCode(ps_, *gen_, 'A', "FA B1      138.1", error);
  ASSERT_NE(fa, nullptr);
  EXPECT_FLOAT_EQ(fa->GetParameterValue(16), 0.7F);
}

// Faults once found on the cards: an ID of two characters was cut to one column (another
// generator's key); a field holding no number was read as 0.
TEST_F(ExciterBPACardsTest, CardsRefuseWhatTheyCannotCarry) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  gen_->SetID("12");
  std::unique_ptr<TTSGenericObject> ea = Make(TBPAAExciter::StaticClass());
  std::vector<std::string> lines;
  EXPECT_EQ(dynamic_cast<const TTSGenObject&>(*ea).WriteBPACards(lines), 0);
  EXPECT_TRUE(lines.empty());
  SetKyLogSink(previous);
  EXPECT_TRUE(log.Has("does not fit the card's one column")) << (log.lines.empty() ? "" : log.lines[0]);

  struct TRow {
    const char* Type;
    bool Continuation;
    const char* Card;
    const char* Error;
  };
  const std::vector<TRow> rows = {
      {"BPA_EA", false, "EA B1      138.1.020 5x.0", "the EA card's columns 21-25 hold \"5x.0\", which is no number"},
      {"BPA_FA", true, "FZ B1      138.1.3300 abc", "the FZ card's columns 22-26 hold \"abc\", which is no number"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Card);
    std::unique_ptr<TTSGenericObject> r = Make(*ps_.FindTSModelClassByName(nullptr, row.Type));
    const double before = r->GetParameterValue(1);
    std::string error;
    const bool ok = row.Continuation ? BPA(*r).ReadBPAContinuationCard(row.Card, error)
                                     : BPA(*r).ReadBPAExciterCard(row.Card, error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, row.Error);
    EXPECT_EQ(r->GetParameterValue(1), before);
    EXPECT_EQ(r->GetParameterValue(12), Make(*ps_.FindTSModelClassByName(nullptr, row.Type))->GetParameterValue(12));
  }
}

}  // namespace exciter_bpa_cards_test
}  // namespace ky
