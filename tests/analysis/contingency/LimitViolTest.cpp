// Limit violation records: record lines read back into equal records in every kind, key
// style and optional part (also under a comma locale), the parser's refusals, the binary
// stream, display units and the chain queries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace limit_viol_test {

// A record line split as a SUBDATA reader does: blanks separate, double quotes group.
std::vector<std::string> Tokens(const std::string& line) {
  return StringClass::SplitQuoted(line, " ", '"');
}

// The first token is the kind word, and an empty text stands in when the line has no tokens, so
// tokens[0] is not read from an empty list. The quoted key stays one token: BMVA "5 6 1 6 TOFROM"
// 100 120 gives four. An accepted record is linked at the tail of the given chain; a refusal
// returns null with the reason in error.
TLimitViol* Parse(TPowerSystem& ps, const std::string& line, TLimitViolChain& chain, std::string& error) {
  const std::vector<std::string> tokens = Tokens(line);
  return TLimitViol::ParseRecord(ps, tokens, tokens.empty() ? "" : tokens[0], chain.Tail(), error);
}

class LimitViolTest : public ::testing::Test {
 protected:
  // A record of the kind on an element of the fixture that fits it.
  TLimitViol* Make(TLimitViolChain& chain, std::uint8_t kind, std::int8_t direction, bool toEnd) {
    // Bus 4 serves every kind that is neither a branch nor an interface kind. The measuring end
    // stays null unless the kind is a branch kind.
    TKyObject* element = c_.Bus(4);
    TBus* at = nullptr;
    if (lv_kind::IsBranch(kind)) {
      element = c_.l56;
      at = toEnd ? c_.l56->GetToBus() : c_.l56->GetFromBus();
    } else if (lv_kind::IsInterface(kind)) {
      element = c_.tie;
    }
    // Direction is forced to 0 off branches, so callers may pass any. 123.25 and 100.5 are exact
    // in binary and fit the five decimals of a record line, so a round trip loses nothing to
    // rounding.
    return new TLimitViol(&c_.ps, element, at, lv_kind::IsBranch(kind) ? direction : 0, kind, 123.25F,
                          100.5F, chain.Tail());
  }
  // Elements and buses are compared as pointers: the record read back must refer to the same
  // objects of the case, not to equal ones. The checks do not stop at the first difference, so one
  // failure lists all the fields that differ.
  static void ExpectSame(const TLimitViol& a, const TLimitViol& b, const std::string& what) {
    EXPECT_EQ(a.Kind, b.Kind) << what;
    EXPECT_EQ(a.Element, b.Element) << what;
    EXPECT_EQ(a.ViolBus, b.ViolBus) << what;
    EXPECT_EQ(a.Direction, b.Direction) << what;
    EXPECT_FLOAT_EQ(a.Value, b.Value) << what;
    EXPECT_FLOAT_EQ(a.Limit, b.Limit) << what;
    EXPECT_EQ(a.HasPTDF(), b.HasPTDF()) << what;
    EXPECT_EQ(a.HasBaseCaseValue(), b.HasBaseCaseValue()) << what;
    EXPECT_EQ(a.IsChange(), b.IsChange()) << what;
    EXPECT_FLOAT_EQ(a.PTDF, b.PTDF) << what;
    EXPECT_FLOAT_EQ(a.OTDF, b.OTDF) << what;
    EXPECT_FLOAT_EQ(a.BaseCaseValue, b.BaseCaseValue) << what;
  }
  void RoundTripEverything() {
    struct TExtras {
      bool ptdf, base, change;
    };
    // Six of the eight combinations. A change without a base-case value is left out because the
    // record line carries the change word behind the base value, so that pair would not read back.
    const TExtras extras[] = {{false, false, false}, {true, false, false}, {false, true, false},
                              {false, true, true}, {true, true, false}, {true, true, true}};
    int checked = 0;
    // Walks all 16 kinds in the three key styles. Make ignores the direction for buses and
    // interfaces, so for those kinds both direction passes test the same record.
    for (std::uint8_t kind = 0; kind <= 15; ++kind)
      for (int style = 0; style <= 2; ++style)
        for (std::int8_t direction : {std::int8_t{1}, std::int8_t{-1}})
          for (const TExtras& x : extras) {
            TLimitViolChain chain;
            // The label form of a branch names no measuring end: it reads back as the from bus.
            TLimitViol* r = Make(chain, kind, direction, style != 2);
            r->SetFlag(TLimitViol::kHasPTDF, x.ptdf);
            r->SetFlag(TLimitViol::kHasBaseCaseValue, x.base);
            r->SetFlag(TLimitViol::kIsChange, x.change);
            // When an extra is off its fields keep their initial values. ExpectSame compares them
            // all the same, so the parser must leave them at those values too.
            if (x.ptdf) r->PTDF = 12.5F, r->OTDF = -3.25F;
            if (x.base) r->BaseCaseValue = 98.125F;
            const std::string line = r->GetRecordLine(style);
            // A comma would show that the numbers were written with the locale's decimal sign.
            // This matters in the run under the comma locale.
            EXPECT_EQ(line.find(','), std::string::npos) << line;
            std::string error;
            TLimitViolChain read;
            TLimitViol* back = Parse(c_.ps, line, read, error);
            // Fatal, since the next lines use the record. It leaves only this helper, not the test
            // that called it.
            ASSERT_TRUE(back) << line << ": " << error;
            EXPECT_EQ(error, "");
            ExpectSame(*r, *back, line);
            ++checked;
          }
    // 16 kinds, 3 styles, 2 directions and 6 sets of extras make 576 lines. The count catches a
    // loop that was shortened by mistake.
    EXPECT_EQ(checked, 16 * 3 * 2 * 6);
  }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
};

TEST_F(LimitViolTest, RecordLinesReadBackIntoEqualRecords) { RoundTripEverything(); }

TEST_F(LimitViolTest, RecordLinesUseADotAndReadBackUnderACommaLocale) {
  // Both signs are swapped, the harder case: a reader that followed the locale would take the dot
  // in 100.50000 for a thousands sign.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // Kept in a named local to the end of the test, so the round trip and the hand-typed line below
  // both run under these settings.
  const TScopedFormatSettings scoped(comma);
  RoundTripEverything();
  // A person's entry in the locale's form still reads.
  TLimitViolChain chain;
  std::string error;
  TLimitViol* r = Parse(c_.ps, "VLOW 4 0,95 0,93", chain, error);
  ASSERT_TRUE(r) << error;
  EXPECT_FLOAT_EQ(r->Limit, 0.95F);
}

TEST_F(LimitViolTest, TheRecordLineHasTheWrittenForm) {
  TLimitViolChain chain;
  TLimitViol* r = Make(chain, lv_kind::BranchMVA, -1, true);
  // The key reads from bus, to bus, circuit, measuring bus, direction. The limit is written before
  // the value, the reverse of the constructor's order, so 100.5 comes first.
  EXPECT_EQ(r->GetRecordLine(0), "BMVA \"5 6 1 6 TOFROM\"  100.50000  123.25000");
  // Names hold the nominal voltage and stand in single quotes, because the whole key is already
  // inside double quotes.
  EXPECT_EQ(r->GetRecordLine(1), "BMVA \"'Five_230.00' 'Six_230.00' 1 'Six_230.00' TOFROM\"  100.50000  123.25000");
  r->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  r->BaseCaseValue = 99;
  // Positions carry the meaning: without sensitivities two "none" words hold their places so that
  // the base-case value stays third. The last word tells LIMIT from CHANGE.
  EXPECT_EQ(r->GetRecordLine(2), "BMVA \"'L56'  TOFROM\"  100.50000  123.25000 none none 99.00000 LIMIT");
  TLimitViol* v = Make(chain, lv_kind::VoltLow, 0, false);
  EXPECT_EQ(v->GetRecordLine(2), "VLOW \"BusFour\"  100.50000  123.25000");
  TLimitViol* i = Make(chain, lv_kind::InterfaceInactive, 0, false);
  // One flag covers both sensitivities, so the OTDF that was not set here is written as 0.0000.
  i->SetFlag(TLimitViol::kHasPTDF, true);
  i->PTDF = 5;
  EXPECT_EQ(i->GetRecordLine(0), "INTER_NA \"Tie 'A'\"  100.50000  123.25000   5.0000   0.0000");
}

TEST_F(LimitViolTest, TheParserReadsTheKindsAndFlagsItIsGiven) {
  struct TRow {
    const char* line;
    std::uint8_t kind;
    bool change;
    bool ptdf;
    bool base;
  };
  // The rows fix how little counts as an option. The CHANGE_ prefix alone does not make a change;
  // the closing word CHANGE behind a base value does. In "none 1.04" the number stands in the OTDF
  // place, so it is no base value. One sensitivity alone is ignored, but with a second word
  // present, even the unreadable "x", the sensitivities count as given.
  const TRow rows[] = {
      {"VLOW 4 0.95 0.93", lv_kind::VoltLow, false, false, false},
      {"CHANGE_VHIGH 4 1.05 1.07", lv_kind::VoltHigh, false, false, false},
      {"CHANGE_VHIGH 4 1.05 1.07 none none 1.04 CHANGE", lv_kind::VoltHigh, true, false, true},
      {"vhigh 4 1.05 1.07 none 1.04", lv_kind::VoltHigh, false, false, false},
      {"VHIGH 4 1.05 1.07 2.5", lv_kind::VoltHigh, false, false, false},
      {"VHIGH 4 1.05 1.07 2.5 x", lv_kind::VoltHigh, false, true, false},
      {"DISCONNECTED_NA Four_230 0 0", lv_kind::DisconnectedInactive, false, false, false},
      {"NEG_DVDQ_NA BusFour 0 -3", lv_kind::NegDVDQInactive, false, false, false},
  };
  for (const TRow& row : rows) {
    TLimitViolChain chain;
    std::string error;
    TLimitViol* r = Parse(c_.ps, row.line, chain, error);
    ASSERT_TRUE(r) << row.line << ": " << error;
    EXPECT_EQ(r->Kind, row.kind) << row.line;
    // The rows name the bus by number, by name with voltage and by label; all of them must find
    // the same bus object.
    EXPECT_EQ(r->Element, c_.Bus(4)) << row.line;
    EXPECT_EQ(r->IsChange(), row.change) << row.line;
    EXPECT_EQ(r->HasPTDF(), row.ptdf) << row.line;
    EXPECT_EQ(r->HasBaseCaseValue(), row.base) << row.line;
  }
  TLimitViolChain chain;
  std::string error;
  TLimitViol* r = Parse(c_.ps, "VLOW 4 0.95 0.93", chain, error);
  EXPECT_FLOAT_EQ(r->Limit, 0.95F);
  EXPECT_FLOAT_EQ(r->Value, 0.93F);
  // A line without optional parts must leave every flag bit clear, also those the table above does
  // not ask about.
  EXPECT_EQ(r->Flags, 0);
  // Buses given in reverse order find the branch; the direction word is negated.
  r = Parse(c_.ps, "BAMP \"6 5 1 6 FROMTO\" 100 120", chain, error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->Element, c_.l56);
  EXPECT_EQ(r->ViolBus, c_.Bus(6));
  // FROMTO as typed runs from 6 to 5. The stored branch runs from 5 to 6, so the same flow is
  // to-from for it, which is -1. The measuring end is named by bus and stays 6.
  EXPECT_EQ(r->Direction, -1);
  EXPECT_EQ(chain.Count(), 2);
}

TEST_F(LimitViolTest, TheParserRefusesWithTheReasonAndMakesNoRecord) {
  struct TRow {
    const char* line;
    const char* error;
  };
  // Each row has one fault, so its message shows which check caught it. The texts are compared
  // whole; rewording a message in the parser means changing it here. The bare label 'L56' is
  // refused for lack of a direction word, while the identifier further down, which has one, is
  // accepted.
  const TRow rows[] = {
      {"VLOW 4 0.95", "Not enough parameters included; the line must be {VLOW \"object desc\" limit value }"},
      {"VLOWER 4 0.95 0.9", "VLOWER is not a valid violation type"},
      {"VLOW 99 0.95 0.9", "Bus \"99\" could not be found"},
      {"VLOW 4 x 0.9", "Invalid limit specified: x"},
      {"VLOW 4 0.95 y", "Invalid value specified: y"},
      {"BMVA \"'L56'\" 100 120", "The branch description must be of the form \"frombus tobus ckt violationbus\""},
      {"BMVA \"5 99 1 5\" 100 120", "To bus \"99\" of the branch could not be found"},
      {"BMVA \"5 6 9 5\" 100 120", "Branch \"5 6 9 5\" could not be found"},
      {"BMVA \"5 6 1 77\" 100 120", "Violating end \"77\" of the branch could not be found"},
      {"NOMOGRAM \"N1\" 100 120", "Nomogram segment \"N1\" could not be found"},
      {"INTER \"Nowhere\" 100 120", "Interface \"Nowhere\" could not be found"},
  };
  for (const TRow& row : rows) {
    TLimitViolChain chain;
    std::string error;
    EXPECT_EQ(Parse(c_.ps, row.line, chain, error), nullptr) << row.line;
    EXPECT_EQ(error, row.error) << row.line;
    // A record is linked into the chain as it is constructed, so the parser has to finish its
    // checks first; otherwise a refused line would leave a half-read record behind.
    EXPECT_TRUE(chain.Empty()) << row.line;
  }
  // The identifier text of auxiliary files: the kind, a blank, the key.
  std::uint8_t kind = 0;
  TKyObject* element = nullptr;
  TBus* bus = nullptr;
  std::int8_t direction = 0;
  bool change = false;
  // An empty return means success. Here the CHANGE_ prefix alone sets the change flag, unlike in a
  // record line. The label names no measuring end, so the from bus is taken.
  EXPECT_EQ(TLimitViol::ParseIDText(c_.ps, "CHANGE_BMVA \"'L56' TOFROM\"", kind, element, bus, direction, change), "");
  EXPECT_EQ(element, c_.l56);
  EXPECT_EQ(bus, c_.l56->GetFromBus());
  EXPECT_EQ(direction, -1);
  EXPECT_TRUE(change);
}

TEST_F(LimitViolTest, PowersAreShownInTheDisplayUnitAndStoredAsGiven) {
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  TLimitViolChain chain;
  for (std::uint8_t kind = 0; kind <= 15; ++kind) {
    TLimitViol* r = Make(chain, kind, 1, false);
    r->SetValue(1.5F);
    // The kinds whose values are powers: 1.5 is shown as 1500 for them and as 1.5 for the others.
    // A new power kind belongs in this list.
    const bool scaled = kind == 0 || kind == 4 || kind == 5 || kind == 9;
    EXPECT_DOUBLE_EQ(r->GetValue(), scaled ? 1500.0 : 1.5) << int(kind);
    // The record line writes the stored number and not the displayed one, so a saved file does not
    // depend on the unit chosen at the time.
    EXPECT_NE(r->GetRecordLine(0).find("1.50000"), std::string::npos) << int(kind);
  }
  // The unit is set through the class and belongs to no object of this test, so it is put back for
  // the tests that follow.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
}

TEST_F(LimitViolTest, TheStreamKeepsRecordsAndLeavesOutWhatTheVersionCannotHold) {
  TLimitViolChain chain;
  TLimitViol* b = Make(chain, lv_kind::BranchAmp, -1, true);
  b->SetFlag(TLimitViol::kHasPTDF, true);  // PTDF exactly 0: not written, flag kept
  // Only the OTDF is nonzero, so the stream cannot rely on the PTDF value to tell whether
  // sensitivities are present.
  b->OTDF = 7.5F;
  // The older version has no place for this record: 163 reads back two records and 164 three.
  Make(chain, lv_kind::Disconnected, 0, false);
  TLimitViol* i = Make(chain, lv_kind::Interface, 0, false);
  i->BaseCaseValue = 90;
  i->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  // Last in the chain on purpose. It is dropped in both versions, so the interface record is the
  // last one read.
  new TLimitViol(&c_.ps, nullptr, nullptr, 0, lv_kind::VoltLow, 0.9F, 0.95F, chain.Tail());  // no element
  for (int version : {163, 164}) {
    TKyMemoryStream stream;
    chain.SaveToStream(stream, version);
    stream.SetPosition(0);
    TLimitViolChain back;
    std::string error;
    ASSERT_TRUE(back.LoadFromStream(stream, &c_.ps, &error)) << error;
    // The reader must take exactly the bytes that were written; anything stored behind the chain
    // would otherwise be read from the wrong place.
    EXPECT_EQ(stream.Remaining(), 0);
    const std::vector<TLimitViol*> read = back.Items();
    ASSERT_EQ(read.size(), version == 163 ? 2U : 3U);
    // Only the first and last records are compared, because the middle one exists in version 164
    // alone.
    ExpectSame(*b, *read[0], "branch");
    EXPECT_FLOAT_EQ(read[0]->PTDF, 0);
    ExpectSame(*i, *read.back(), "interface");
    // The override was not set before saving; a loaded record comes back with 2, the value
    // SetMonitorOverride(true, true) gives.
    EXPECT_EQ(read.back()->MonitorOverride, 2);
    // Cut anywhere: refused, never a crash.
    for (std::int64_t cut = 0; cut < stream.Size(); ++cut) {
      std::vector<std::uint8_t> bytes(stream.Bytes().begin(), stream.Bytes().begin() + cut);
      TKyMemoryStream damaged(bytes);
      TLimitViolChain none;
      EXPECT_FALSE(none.LoadFromStream(damaged, &c_.ps, &error)) << cut;
    }
  }
}

TEST_F(LimitViolTest, ChainQueriesFindTheWorstAndCountTheNew) {
  TLimitViolChain chain;
  // Replaces the numbers from Make by writing the fields directly, so no display unit comes in
  // between.
  auto add = [&](std::uint8_t kind, float value, float limit) {
    TLimitViol* r = Make(chain, kind, 1, false);
    r->Value = value;
    r->Limit = limit;
    return r;
  };
  TLimitViol* amp = add(lv_kind::BranchAmp, 130, 100);
  add(lv_kind::BranchMVA, 120, 100);
  TLimitViol* low = add(lv_kind::VoltLow, 0.90F, 0.95F);
  add(lv_kind::VoltLow, 0.92F, 0.95F);
  add(lv_kind::Disconnected, 0, 0);
  add(lv_kind::BranchMVAInactive, 200, 100);
  TLimitViol* head = chain.Head();
  // 130 percent in amperes beats 120 percent in MVA. The inactive record at 200 percent does not
  // compete, and asking for its own kind finds nothing.
  EXPECT_EQ(head->FindWorstOfKind(lv_kind::BranchMVA), amp);  // MVA and amps count together
  // For low voltage the worst is the one furthest below its limit: 0.05 under for 0.90 against
  // 0.03 for 0.92.
  EXPECT_EQ(head->FindWorstOfKind(lv_kind::VoltLow), low);
  EXPECT_EQ(head->FindWorstOfKind(lv_kind::Disconnected), nullptr);
  EXPECT_EQ(head->FindWorstOfKind(lv_kind::BranchMVAInactive), nullptr);
  double worst = 0;
  // The number is set even when the answer is false: -10000 when the chain has no such record, -1
  // for an inactive kind. Callers have to look at the return value first.
  EXPECT_FALSE(head->GetWorstAll(lv_kind::Interface, worst));
  EXPECT_DOUBLE_EQ(worst, -10000);
  EXPECT_FALSE(head->GetWorstAll(lv_kind::BranchMVAInactive, worst));
  EXPECT_DOUBLE_EQ(worst, -1);
  EXPECT_TRUE(head->GetWorstNew(lv_kind::BranchMVA, worst));
  // The worst is a percentage for branches: 130 / 100. The record has no partner yet, so it still
  // counts as new.
  EXPECT_DOUBLE_EQ(worst, 130);
  EXPECT_TRUE(head->GetWorstAll(lv_kind::VoltLow, worst));
  EXPECT_NEAR(worst, 0.03, 1e-6);  // limit - value in compare mode
  // A partner counts by the change against it.
  TLimitViolChain other;
  TLimitViol* partner = Make(other, lv_kind::BranchAmp, 1, false);
  partner->Value = 110;
  partner->Limit = 100;
  amp->ComparePartner = partner;
  EXPECT_TRUE(head->GetWorstCompared(lv_kind::BranchAmp, worst));
  // 130 percent against the partner's 110 percent leaves 20.
  EXPECT_NEAR(worst, 20, 1e-4);
  // Six records less the paired one and the inactive one. The screening record is added only
  // afterwards, so it does not enter this count.
  EXPECT_EQ(head->CountNew(), 4);  // the paired and the inactive record are not new
  // A screening record in the chain owns its sensitivities until it hands them over.
  auto* dc = new TDCCALimitViol(&c_.ps, c_.l56, nullptr, 1, lv_kind::BranchMVA, 101, 100, chain.Tail());
  dc->Sensitivities = std::make_unique<TKyDVector>(3);
  // Moving out of a unique_ptr leaves it null, so the vector has one owner at any time and is
  // freed once.
  std::unique_ptr<TKyDVector> taken = std::move(dc->Sensitivities);
  EXPECT_EQ(dc->Sensitivities, nullptr);
  // Copies drop the change flag and the pairing.
  amp->SetFlag(TLimitViol::kIsChange, true);
  TLimitViolChain copy;
  // CopyChain returns the first of the new records and Adopt puts them under the local chain. The
  // partner link is not copied, so the copy does not depend on the other chain staying alive.
  copy.Adopt(head->CopyChain());
  EXPECT_EQ(copy.Count(), chain.Count());
  EXPECT_FALSE(copy.Head()->IsChange());
  EXPECT_EQ(copy.Head()->ComparePartner, nullptr);
  EXPECT_TRUE(TLimitViol::SameElement(*copy.Head(), *amp));
}

TEST_F(LimitViolTest, TheBaseCaseRuleDropsOrAddsChangeViolations) {
  struct TRow {
    int mode;
    bool neverLess, alwaysMore, violating, baseViolated;
    double change;
    bool violatingAfter, changeFlag;
  };
  // Read with the thresholds set in the loop: 5 for growth over the base case, 2 for never less,
  // 10 for always more. A change of 4 is dropped and 6 is kept in mode 2. In the fifth row a
  // violation that mode 1 would report is dropped since 1 is below 2. In the last two, 12 adds a
  // violation and 8 does not.
  const TRow rows[] = {
      {1, false, false, true, true, 0, true, false},      // report base-case violations
      {0, false, false, true, true, 50, false, false},    // ignore them
      {2, false, false, true, true, 4, false, false},     // grew less than the threshold
      {2, false, false, true, true, 6, true, false},      // grew enough
      {1, true, false, true, false, 1, false, false},     // never less than 2
      {1, false, true, false, false, 12, true, true},     // always more than 10
      {1, false, true, false, false, 8, false, false},
  };
  for (const TRow& row : rows) {
    TBaseCaseRule rule;
    rule.Mode = row.mode;
    rule.NeverLess = row.neverLess;
    rule.AlwaysMore = row.alwaysMore;
    rule.BaseCaseThreshold = 5;
    rule.NeverLessThreshold = 2;
    rule.AlwaysMoreThreshold = 10;
    // The change flag starts true although most rows expect false, so the rule has to clear it and
    // cannot just leave it.
    bool violating = row.violating, change = true;
    TLimitViol::ApplyBaseCaseRule(violating, rule, 1.0, row.baseViolated, row.change, change);
    EXPECT_EQ(violating, row.violatingAfter) << row.mode << " " << row.change;
    EXPECT_EQ(change, row.changeFlag) << row.mode << " " << row.change;
  }
  TLimitViolChain chain;
  TLimitViol* r = Make(chain, lv_kind::VoltHigh, 0, false);
  r->Value = 1.2F;
  r->BaseCaseValue = 1.0F;
  r->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  TBaseCaseRule rule;
  rule.AlwaysMore = true;
  rule.AlwaysMoreThreshold = 10;
  bool violating = false;
  // The value rose from 1.0 to 1.2, which is 20 percent against a threshold of 10. The violation
  // starts as false, so only the always-more rule can turn it on, and the record itself is marked
  // as a change.
  r->CheckBaseCaseChange(violating, rule, 100.0, false);
  EXPECT_TRUE(violating);
  EXPECT_TRUE(r->IsChange());
}

TEST_F(LimitViolTest, ReadableTextsReadBack) {
  struct TRow {
    std::uint8_t kind;
    TKyObject* element;
    TBus* at;
    std::int8_t direction;
    const char* text;
  };
  // With direction -1 the buses are printed in flow order, 6 before 5, while "at" still names the
  // measuring end. Trailing blanks belong to the text and are compared.
  const TRow rows[] = {
      {lv_kind::BranchMVA, c_.l56, c_.Bus(6), 1, "Five (5) -> Six (6) CKT 1 at 6"},
      {lv_kind::BranchAmp, c_.l56, c_.Bus(5), -1, "Six (6) -> Five (5) CKT 1 at 5"},
      {lv_kind::Interface, c_.tie, nullptr, 0, "Tie 'A'     "},
      {lv_kind::VoltLow, c_.Bus(4), nullptr, 0, "Four (4) "},
  };
  for (const TRow& row : rows) {
    const std::string text = TLimitViol::GetReadableElementText(row.kind, row.element, row.at, row.direction);
    EXPECT_EQ(text, row.text);
    // Fresh outputs for each row, so a result left from the row before cannot pass for a match.
    TKyObject* element = nullptr;
    TBus* at = nullptr;
    std::int8_t direction = 0;
    TLimitViol::FindElementByReadableText(row.kind, text, c_.ps, element, at, direction);
    EXPECT_EQ(element, row.element) << text;
    EXPECT_EQ(at, row.at) << text;
    EXPECT_EQ(direction, row.direction) << text;
  }
  TLimitViolChain chain;
  EXPECT_EQ(Make(chain, lv_kind::BranchMVA, 1, false)->GetNomKVText(), "230.0");
  // A fast-monitoring entry whose run flag differs from its initial one overrides.
  TLimitViol* r = Make(chain, lv_kind::VoltLow, 0, false);
  r->SetMonitorOverride(true, true);
  EXPECT_EQ(r->MonitorOverride, 2);
  r->SetMonitorOverride(true, false);
  EXPECT_EQ(r->MonitorOverride, 1);
  r->SetMonitorOverride(false, true);
  EXPECT_EQ(r->MonitorOverride, 0);
}

TEST_F(LimitViolTest, LongDescriptionsAndPresentValues) {
  TLimitViolChain chain;
  TLimitViol* b = Make(chain, lv_kind::BranchMVA, 1, true);
  const std::string d = c_.l56->GetDescription(2, false);
  // 123.25 is shown as 123.3, so a tie is rounded up where printf would give the even 123.2. The
  // percent is 123.25 / 100.5 = 122.6. The base-case value is printed as 0.0 even though none was
  // recorded.
  EXPECT_EQ(b->GetLongDescription(2, false), d + "    MVA:   123.3   LIMIT:   100.5   %: 122.6   Base Case Value:     0.0");
  const std::string all = b->GetLongDescription(2, true);
  int limits = 0;
  // Counts every label that starts with LIM. The search resumes one character after each hit, so
  // it moves on and ends at npos.
  for (std::size_t at = all.find("LIM"); at != std::string::npos; at = all.find("LIM", at + 1)) ++limits;
  EXPECT_EQ(limits, 9);
  EXPECT_NE(all.find("   LIMH:"), std::string::npos) << all;
  TLimitViol* v = Make(chain, lv_kind::VoltLow, 0, false);
  v->Value = 0.9F;
  v->Limit = 0.95F;
  v->BaseCaseValue = 0.92F;
  // The flag adds the word CHANGE to the text. The base value is printed without its own flag
  // being set.
  v->SetFlag(TLimitViol::kIsChange, true);
  EXPECT_EQ(v->GetLongDescription(2, false), c_.Bus(4)->GetDescription(2, false) +
                                                 "   LOW V CHANGE    VOLT:    0.9000   LIMIT:  0.9500   Base Case Value:  0.9200");
  // The present value is read from the bus as it is now, not from the 0.9 stored in the record.
  // For dV/dQ the answer is 0.
  EXPECT_DOUBLE_EQ(v->GetPresentValue(false), c_.Bus(4)->GetVoltPU());
  EXPECT_EQ(Make(chain, lv_kind::DVDQ, 0, false)->GetPresentValue(false), 0.0);
  EXPECT_EQ(v->GetAreaText(), c_.Bus(4)->GetArea()->GetName());
  // A branch gives the areas of both ends, from bus first, joined by a dash.
  EXPECT_EQ(b->GetAreaText(), c_.Bus(5)->GetArea()->GetName() + "-" + c_.Bus(6)->GetArea()->GetName());
}

TEST_F(LimitViolTest, CategoryTextsReadBackForBranchesBusesAndInterfaces) {
  for (std::uint8_t kind : {0, 1, 2, 3, 4, 10, 12}) {
    TLimitViolChain chain;
    const TLimitViol* r = Make(chain, kind, 1, false);
    // 99 is outside the kinds 0 to 15, so a parser that reports success without setting the kind
    // fails the comparison.
    std::uint8_t back = 99;
    EXPECT_TRUE(TLimitViol::ParseCategoryText(TLimitViol::GetCategoryText(r->Element, kind), back)) << int(kind);
    EXPECT_EQ(back, kind);
  }
  std::uint8_t kind = 0;
  // Upper and lower case do not matter. The two refused texts below show that an element word
  // without a quantity, or an element type that has no violations, matches no kind.
  EXPECT_TRUE(TLimitViol::ParseCategoryText("disconnected bus", kind));
  EXPECT_EQ(kind, 14);
  EXPECT_FALSE(TLimitViol::ParseCategoryText("Branch", kind));
  EXPECT_FALSE(TLimitViol::ParseCategoryText("Generator MW", kind));
}

}  // namespace limit_viol_test
}  // namespace ky
