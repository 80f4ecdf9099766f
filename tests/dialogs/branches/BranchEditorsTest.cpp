// The branch dialogs' editors: the limit texts, correction table points, control type
// defaults, the per-unit impedance calculator against an independent computation, the
// transformer base checks, line shunt IDs, the outside calculator's results, and the branch
// save's key outcomes on the 14-bus case.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/LimitArray.h"
#include "dialogs/branches/BranchEditor.h"
#include "dialogs/branches/LineCalculators.h"
#include "dialogs/branches/TransformerEditors.h"
#include "analysis/fault/FaultSolver.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace branch_editors_test {

class BranchEditorsTest : public ::testing::Test {
 protected:
  // Lives as long as the test, since messages are compared word for word.
  test::TProgramCaptions captions_;
};

// LimitTexts multiplies the stored limits by the base it is given and ReadLimitTexts divides by it
// again, so the same base must go to both.
TEST_F(BranchEditorsTest, LimitTextsNameTheLastInvalidRowAndRoundTripToThreeDecimals) {
  TLimitTexts texts = LimitTexts(TLimitArray{}, 1);
  texts[3] = "";
  TLimitReading r = ReadLimitTexts(texts, 1, "");
  EXPECT_EQ(r.Limits[3], 0.0F);
  // Index 3 is limit D. The message quotes the refused text after the colon, and here that text is
  // empty.
  EXPECT_EQ(WideToUTF8(r.Error), "Invalid Limit D specified: ");
  texts = LimitTexts(TLimitArray{}, 1);
  texts[1] = "x";
  texts[5] = "y";
  // Rows B and F are both bad, but only F, the later one, is reported; a unit that is not empty
  // stands in brackets after the letter.
  EXPECT_EQ(WideToUTF8(ReadLimitTexts(texts, 1, "Amps").Error), "Invalid Limit F (Amps) specified: y");
  const TLimitArray stored{1.234567F, 0.5F, 2, 0, 0, 0, 0, 12.3456789F};
  r = ReadLimitTexts(LimitTexts(stored, 100), 100, "");
  EXPECT_TRUE(r.Error.empty());
  // 1.234567 times 100 is 123.4567, shown as 123.457 and read back as 1.23457, so digits past the
  // third decimal of the shown value are lost.
  EXPECT_FLOAT_EQ(r.Limits[0], 1.23457F);  // 123.457 shown
  EXPECT_FLOAT_EQ(r.Limits[7], 12.34568F);
  // Right-justified to ten characters, three of them blanks here.
  EXPECT_EQ(LimitTexts(stored, 100)[0], "   123.457");
}

TEST_F(BranchEditorsTest, CorrectionPointsAreStoredAscendingWithoutZeroFactors) {
  // The first two cases show each factor moving with its value when the points are sorted. In the
  // third, the zero factor and the empty value are dropped, and of the two points at 1.0 the first
  // one stays, with factor 1 and not 5.
  struct TCase {
    std::vector<TCorrectionPointTexts> columns;
    std::vector<float> values, factors;
  } cases[] = {
      {{{"1.1", "1.2"}, {"0.9", "0.8"}, {"1.0", "1"}}, {0.9F, 1.0F, 1.1F}, {0.8F, 1, 1.2F}},
      {{{"-10", "1"}, {"-30", "2"}}, {-30, -10}, {2, 1}},
      {{{"0.9", "0"}, {"1.0", "1"}, {"", "3"}, {"1.0", "5"}}, {1.0F}, {1}},
  };
  for (const TCase& t : cases) {
    std::vector<float> v, f;
    CorrectionPointsFromTexts(t.columns, v, f);
    EXPECT_EQ(v, t.values);
    EXPECT_EQ(f, t.factors);
  }
  // Values near 1, as tap ratios are, get five decimals, and values as large as angles get three.
  EXPECT_EQ(CorrectionValueDecimals({0.9F, 1.1F}), 5);
  EXPECT_EQ(CorrectionValueDecimals({-30, 30}), 3);
}

TEST_F(BranchEditorsTest, ANewTableJoinsTheCaseOnlyWithTwoPointsAndAFreeNumber) {
  TOPFSystem ps("tables");
  struct TCase {
    const char* what;
    std::vector<TCorrectionPointTexts> columns;
    std::string number;
    // The cases run in this order on one system: the third is refused because the second has taken
    // number 3.
    bool added;
  } cases[] = {
      {"one point", {{"1.0", "1"}}, "3", false},
      {"two points", {{"1.1", "1.2"}, {"0.9", "0.8"}}, "3", true},
      {"number taken", {{"1.1", "1.2"}, {"0.9", "0.8"}}, "3", false},
  };
  for (const TCase& t : cases) {
    std::unique_ptr<TXFCorrection> owned = std::make_unique<TXFCorrection>(&ps, "New Table", 0);
    // A plain pointer kept beside the owner, because the store may empty the owner.
    TXFCorrection* table = owned.get();
    const int before = ps.XFCorrections().Count();
    const TCorrectionStoreResult r = StoreCorrectionTable(ps, table, owned, t.columns, "Mine", t.number);
    EXPECT_EQ(ps.XFCorrections().Count(), before + (t.added ? 1 : 0)) << t.what;
    EXPECT_EQ(r.Kept.empty(), t.added) << t.what;  // a table left out is said, never silently dropped
    // Ownership passes to the case only when the table is added; after a refusal the caller still
    // holds it.
    EXPECT_EQ(owned == nullptr, t.added) << t.what;
  }
  // Number 3 is in use but 1 is free, so the proposal is 1 and not the highest number plus one.
  EXPECT_EQ(NewCorrectionTableNumber(ps, 0), 1);
  EXPECT_EQ(ps.XFCorrections().FindByNumber(3)->PointCount(), 2);
}

TEST_F(BranchEditorsTest, AChangeOfControlTypeWritesItsDefaults) {
  // The two texts are the present ratio and the present angle. Type 3 carries on with the angle
  // and type 1 with the ratio, so a change of type never shows one as the other.
  const auto phase = ControlTypeDefaults(3, "1.02500", "  -5.0");
  ASSERT_TRUE(phase);
  EXPECT_EQ(phase->TapRatio, "  -5.0");
  EXPECT_EQ(std::vector<std::string>({phase->TapMin, phase->TapMax, phase->StepSize, phase->RegLow, phase->RegHigh}),
            std::vector<std::string>({"-30.0000", "30.0000", "2.00000", "-10.0000", "10.0000"}));
  const auto avr = ControlTypeDefaults(1, "1.02500", "  -5.0");
  ASSERT_TRUE(avr);
  EXPECT_EQ(avr->TapRatio, "1.02500");
  EXPECT_EQ(std::vector<std::string>({avr->TapMin, avr->TapMax, avr->StepSize, avr->RegLow, avr->RegHigh}),
            std::vector<std::string>({"0.9000", "1.1000", "0.00625", "0.9900", "1.0100"}));
  // Type 0 has no defaults to write, so the result is empty.
  EXPECT_FALSE(ControlTypeDefaults(0, "", ""));
}

TEST_F(BranchEditorsTest, ControlOptionTextsReadBackIntoTheTransformerData) {
  // The item is the position in the dialog's choice and differs from the stored type: types 2, 3
  // and 4 are items 1, 2 and 3. On the display base of 100 the stored -0.1 stands for -10 and
  // -0.25 for -25.
  struct TCase {
    std::int16_t type;
    int item;
    float regMin;  // as stored: reactive and real power ranges per unit of the display base
  } cases[] = {{2, 1, 0.98F}, {3, 2, -0.1F}, {4, 3, -0.25F}, {0, 0, 0.99F}};
  for (const TCase& t : cases) {
    TXFWorkingData xf;
    xf.ControlType = t.type;
    xf.RegMin = t.regMin;
    xf.RegBus = 7;
    TControlOptionTexts texts = ControlOptionTextsOf(xf, "1.0250", "-5.0", 100);
    EXPECT_EQ(texts.Item, t.item);
    texts.RegBusNum = "9";
    // The texts are read into fresh data, so whatever is found there came from the texts and not
    // from xf.
    TXFWorkingData back;
    // Starting values that differ from the expected ones show which of the two the reader wrote.
    std::string tap = "1", phase = "0";
    ReadControlOptionTexts(texts, 100, back, tap, phase);
    EXPECT_EQ(back.ControlType, t.type);
    // Without a control type there is no range or regulated bus to compare.
    if (t.item == 0) continue;
    EXPECT_NEAR(back.RegMin, t.regMin, 1e-4) << t.type;
    EXPECT_EQ(back.RegBus, t.item == 2 ? 0 : 9) << t.type;  // reactive power control reads no regulated bus
    EXPECT_EQ(t.item == 3 ? phase : tap, t.item == 3 ? "-5.0" : "1.0250");
  }
}

// The pi equivalent from the line's ABCD constants: B = Zc sinh(γl), Y/2 = (A − 1) / B.
std::complex<double> IndependentSeries(std::complex<double> z, std::complex<double> y, double l) {
  // zc is the characteristic impedance and g the propagation constant times the length; the
  // exponentials spell out sinh. The division needs a shunt admittance other than zero, so the
  // line without shunts is checked apart from this.
  const std::complex<double> zc = std::sqrt(z / y), g = std::sqrt(z * y) * l;
  return zc * (std::exp(g) - std::exp(-g)) / 2.0;
}
// Returns the shunt of the whole line, both ends together, hence the factor 2. Here a is cosh(g),
// the constant A, and the series impedance serves as B.
std::complex<double> IndependentShunt(std::complex<double> z, std::complex<double> y, double l) {
  const std::complex<double> g = std::sqrt(z * y) * l;
  const std::complex<double> a = (std::exp(g) + std::exp(-g)) / 2.0;
  return 2.0 * (a - 1.0) / IndependentSeries(z, y, l);
}

TEST_F(BranchEditorsTest, PerUnitCalculatorIsLinearWithoutShuntsAndExactWithThem) {
  // The impedance base is 138 squared over 100, or 190.44 ohms. Ten units of length at 0.1 ohm
  // make 1 ohm, which is 0.005251 per unit.
  const TLineBases bases{100, 138};
  const auto shortLine = PerLengthToPerUnit(bases, {0.1, 0.8, 0, 0}, 10);
  ASSERT_TRUE(shortLine);
  EXPECT_NEAR(shortLine->R, 1 / 190.44, 1e-12);
  EXPECT_NEAR(shortLine->R, 0.005251, 5e-7);
  EXPECT_EQ(shortLine->B, 0);
  for (const double length : {10.0, 200.0, 600.0}) {
    const TPerLengthValues v{0.1, 0.8, 5.3, 0.01};
    const auto pu = PerLengthToPerUnit(bases, v, length);
    ASSERT_TRUE(pu);
    // Shunt values are entered in millionths, so they are scaled before they meet the ohms.
    const std::complex<double> z(v.R, v.X), y(v.GMicro * 1e-6, v.BMicro * 1e-6);
    const std::complex<double> zs = IndependentSeries(z, y, length) / bases.Impedance();
    const std::complex<double> ys = IndependentShunt(z, y, length) / bases.Admittance();
    // The tolerance is relative to the size of the whole complex value, so a small real part
    // beside a large imaginary one is not held to more digits than the sum carries.
    EXPECT_NEAR(pu->R, zs.real(), 1e-9 * std::abs(zs)) << length;
    EXPECT_NEAR(pu->X, zs.imag(), 1e-9 * std::abs(zs)) << length;
    EXPECT_NEAR(pu->B, ys.imag(), 1e-9 * std::abs(ys)) << length;
    EXPECT_NEAR(pu->G, ys.real(), 1e-9 * std::abs(ys)) << length;
    // On a long line the exact result must leave the linear one in a known direction: for a line
    // of small losses the series part shrinks by sin(t)/t and the shunt part grows by
    // tan(t/2)/(t/2), with t the electrical angle.
    if (length > 500) {
      EXPECT_LT(pu->X, v.X * length / bases.Impedance());
      EXPECT_GT(pu->B, v.BMicro * 1e-6 * length / bases.Admittance());
    }
    // The way back must undo the long-line correction too, not just the change of base.
    const auto back = PerUnitToPerLength(bases, *pu, length);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->R, v.R, 1e-7);
    EXPECT_NEAR(back->X, v.X, 1e-7);
    EXPECT_NEAR(back->BMicro, v.BMicro, 1e-6);
  }
  // A base of zero gives no result instead of a division by zero, whichever of the two bases it
  // is.
  EXPECT_FALSE(PerLengthToPerUnit({100, 0}, {0.1, 0.8, 0, 0}, 10));  // a bus of 0 kV
  EXPECT_FALSE(PerLengthToPerUnit({0, 138}, {0.1, 0.8, 0, 0}, 10));
  // The root of 3 times 138 kV times 100 A is 23.902 MVA.
  EXPECT_NEAR(AmpsToMVA(100, 138), 23.902, 5e-4);
  EXPECT_NEAR(MVAToAmps(AmpsToMVA(100, 138), 138), 100, 1e-9);
  TPerLengthValues perMile{1.609344, 3.218688, 1.609344, 0};
  double length = 10;
  // Values per mile are divided by 1.609344 while the length is multiplied by it, so the line's
  // total impedance stays the same.
  ConvertLengthUnit(perMile, length, true);
  EXPECT_NEAR(perMile.R, 1, 1e-12);
  EXPECT_NEAR(perMile.X, 2, 1e-12);
  EXPECT_NEAR(length, 16.09344, 1e-9);
  EXPECT_EQ(CalculatorDecimals(0), 5);
  EXPECT_EQ(CalculatorDecimals(138), 3);
}

TEST_F(BranchEditorsTest, TransformerBaseTextsAreCheckedInOrderAndBasesNeverDivideByZero) {
  // Each field starts out valid, so a message can only come from the field a case spoils.
  TXFBaseTexts good;
  for (auto& t : good) t = "1";
  struct TCase {
    int field;
    const char* text;
    bool phaseShifter;
    const char* message;
  } cases[] = {
      {kBaseMVA, "0", false, "MVA Base: must be greater than zero."},
      {kBaseX, "abc", false, "Invalid X specified."},
      {kBaseTap, "phase angle", true, ""},
      {kBaseTap, "phase angle", false, "Invalid Current Tap Ratio specified."},
      {kBaseNomKVTo, "-1", false, "Nominal kV To Bus must be greater than zero."},
  };
  for (const TCase& t : cases) {
    TXFBaseTexts texts = good;
    texts[static_cast<std::size_t>(t.field)] = t.text;
    // With both fields bad the message still names X, so X is checked before the MVA base; a new
    // check must keep its place in that order.
    if (t.field == kBaseX) texts[kBaseMVA] = "0";  // the first failure ends the check
    EXPECT_EQ(WideToUTF8(CheckXFBaseTexts(texts, t.phaseShifter)), t.message) << t.text;
  }
  // Nominal voltages, bases and bus voltages of zero leave impedances, admittances and taps as
  // they are.
  const TXFBases zero{1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(XFImpedanceFactor(zero, 100), 1);
  EXPECT_EQ(XFAdmittanceFactor(zero, 100), 1);
  EXPECT_EQ(XFTapToTransformerBase(zero, false, 1.05), 1.05);
  EXPECT_EQ(XFTapToSystemBase(zero, false, 1.05), 1.05);
  const TXFBases b{1.02, 0.98, 230, 115, 50, 230, 115};
  // The voltages match, so what remains is 0.98 squared times 100/50, or 1.9208; the other tap,
  // 1.02, does not enter.
  EXPECT_NEAR(XFImpedanceFactor(b, 100), 0.98 * 0.98 * 2, 1e-12);
  // Changing to the transformer's base and back must return the same number, both for a ratio and,
  // with the flag set, for a small amount such as a tap step.
  EXPECT_NEAR(XFTapToSystemBase(b, false, XFTapToTransformerBase(b, false, 1.0375)), 1.0375, 1e-12);
  EXPECT_NEAR(XFTapToSystemBase(b, true, XFTapToTransformerBase(b, true, 0.00625)), 0.00625, 1e-12);
}

TEST_F(BranchEditorsTest, LineShuntIDsAndRefusals) {
  // The second member is the end of the line. IDs are counted per end: 1 and 2 are taken at one
  // end, so 3 is proposed there, while the other end has only 1 and gets 2.
  std::vector<TLineShuntCopy> copies = {{"1", true, 1, 0, 0.1F}, {"2", true, 1, 0, 0.1F}, {"1", false, 1, 0, 0.1F}};
  EXPECT_EQ(ProposeLineShuntID(copies, true), "3");
  EXPECT_EQ(ProposeLineShuntID(copies, false), "2");
  EXPECT_EQ(ProposeLineShuntID({}, true), "1");
  // An index of -1 means a new shunt. A refusal leaves the list alone, and a successful save sets
  // the index to the new place.
  int index = -1;
  // The ID is missing here as well, but the values are checked first and a zero counts as no
  // value.
  EXPECT_EQ(WideToUTF8(SaveLineShuntCopy(copies, index, {"", "0", "", true, 1})),
            "You must specify a conductance and/or a susceptance value.");
  EXPECT_EQ(WideToUTF8(SaveLineShuntCopy(copies, index, {"", "0.1", "", true, 1})),
            "You must specify an ID for the line shunt.");
  // ID 2 is taken at this end and refused; the same ID at the other end is accepted below.
  EXPECT_FALSE(SaveLineShuntCopy(copies, index, {"2", "0.1", "", true, 1}).empty());
  EXPECT_EQ(copies.size(), 3U);
  EXPECT_TRUE(SaveLineShuntCopy(copies, index, {"2", "0.1", "0.2", false, 0}).empty());
  EXPECT_EQ(index, 3);
  EXPECT_FLOAT_EQ(copies[3].B, 0.2F);
}

TEST_F(BranchEditorsTest, CalculatorResultsAreCheckedAndFillAllEightRatings) {
  TLineParameterResult r;
  r.Length = 5;
  // Unit 1 is kilometres and the result is asked for in unit 0, miles: 5 / 1.609344 is 3.10686.
  r.LengthUnit = 1;
  r.R = 0.01;
  r.X = 0.1;
  r.Ratings = {1, 2, 3, 4, 5, 6, 7, 8};
  // This text stands for no conductor and comes back empty.
  r.ConductorType = u"None Specified";
  std::string error;
  auto checked = CheckLineParameterResult(r, 0, error);
  ASSERT_TRUE(checked) << error;
  EXPECT_NEAR(*checked->Length, 3.10686, 1e-5);
  ASSERT_TRUE(checked->Ratings);
  EXPECT_EQ((*checked->Ratings)[7], 8.0F);  // H too
  EXPECT_TRUE(checked->ConductorType.empty());
  // An unknown unit costs only the length; the other results are still accepted.
  r.LengthUnit = 7;
  EXPECT_FALSE(CheckLineParameterResult(r, 0, error)->Length);
  // Each change alone must refuse the whole result: a reactance that is no number, an impedance of
  // zero, a negative rating, more than eight ratings, a negative length.
  for (auto spoil : std::vector<std::function<void(TLineParameterResult&)>>{
           [](TLineParameterResult& x) { x.X = std::nan(""); }, [](TLineParameterResult& x) { x.R = x.X = 0; },
           [](TLineParameterResult& x) { x.Ratings[2] = -1; }, [](TLineParameterResult& x) { x.Ratings.resize(9); },
           [](TLineParameterResult& x) { x.Length = -1; }}) {
    TLineParameterResult bad = r;
    spoil(bad);
    // Cleared so that the text found afterwards belongs to this refusal and not to the one before.
    error.clear();
    EXPECT_FALSE(CheckLineParameterResult(bad, 0, error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(LineParameterCalculator().Available());
}

// ---- The branch save on the 14-bus case ----

class BranchSaveTest : public BranchEditorsTest {
 protected:
  // Each test reads a case of its own, so edits do not carry over from one test to the next.
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // Also fills loaded_ with the texts as first shown. A save compares the entries with them to
  // find what was edited, so the entries and loaded_ must come from the same call.
  TBranchEntries Load(const TBranchKey& key) {
    return LoadBranchEntries(ps_, FindBranchOfKey(ps_, key), 0, 0, loaded_);
  }
  TOPFSystem ps_{"ieee14"};
  TLoadedTexts loaded_;
  // Its script stays empty, so any question asked through it fails the test.
  test::TScriptedPort port_;
};

TEST_F(BranchSaveTest, KeyOutcomes) {
  const TBranchKey line{1, 2, "1"};
  // Only a key that names no existing branch raises the add or move question. Equal buses and an
  // unknown bus number are found after that question, while a text that is no number and another
  // branch's key are refused without one.
  struct TCase {
    const char* what;
    std::string from, to, circuit;
    std::vector<test::TScriptedAnswer> script;
    bool accepted;
    int branchesAdded;
    const char* message;  // part of the one message shown, "" for none
  } cases[] = {
      {"same key edits", "1", "2", "1", {}, true, 0, ""},
      {"reversed ends edit and swap", "2", "1", "1", {}, true, 0, ""},
      {"a free circuit: add", "1", "2", "7", {{"existing line", 0}}, true, 1, ""},
      {"a free circuit: move", "1", "2", "7", {{"existing line", 1}}, true, 0, ""},
      {"a free circuit: cancel", "1", "2", "7", {{"existing line", 2}}, false, 0, ""},
      {"another branch's key", "1", "5", "1", {}, false, 0, "name another existing branch"},
      {"equal buses", "3", "3", "1", {{"existing line", 0}}, false, 0, "cannot be the same"},
      {"unknown bus", "1", "99", "1", {{"existing line", 0}}, false, 0, "names no bus"},
      {"no number", "1", "x", "1", {}, false, 0, "names no bus"},
  };
  for (const TCase& t : cases) {
    // A system per case, since an added or moved branch would change what the later keys mean.
    TOPFSystem ps("ieee14");
    ASSERT_TRUE(test::ReadIeee14(ps));
    TLoadedTexts loaded;
    TBranchEntries e = LoadBranchEntries(ps, FindBranchOfKey(ps, line), 0, 0, loaded);
    e.FromBus = t.from;
    e.ToBus = t.to;
    e.Circuit = t.circuit;
    // Every case also edits the resistance: an accepted save must bring it along to the resulting
    // branch, and a refused one must drop it.
    e.R = "0.02";
    test::TScriptedPort port;
    port.script.assign(t.script.begin(), t.script.end());
    const int count = ps.BranchCount();
    const std::string before = test::BranchAux(ps);
    const TBranchSaveResult r = SaveBranchEntries(ps, line, e, loaded, port);
    EXPECT_EQ(r.Accepted, t.accepted) << t.what;
    // An answer left over means that an expected question was never asked.
    EXPECT_TRUE(port.script.empty()) << t.what;
    EXPECT_EQ(ps.BranchCount(), count + t.branchesAdded) << t.what;
    EXPECT_EQ(port.messages.size(), std::string(t.message).empty() ? 0U : 1U) << t.what;
    if (!port.messages.empty()) {
      EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
    }
    if (!t.accepted) {
      EXPECT_EQ(test::BranchAux(ps), before) << t.what;  // a refused save changes nothing
      EXPECT_FALSE(ps.GetModified()) << t.what;
      continue;
    }
    // Circuits are kept right-justified in two characters, so "7" is looked up as " 7".
    TTRLine* b = FindBranchOfKey(ps, {std::stoi(t.from), std::stoi(t.to), RightJustifyText(t.circuit, 2)});
    ASSERT_NE(b, nullptr) << t.what;
    EXPECT_FLOAT_EQ(static_cast<float>(b->GetR()), 0.02F) << t.what;  // Move keeps the other edits
    // For the reversed ends this shows a real swap: the branch now starts at bus 2.
    EXPECT_EQ(b->GetFromBus()->GetBusNum(), std::stoi(t.from)) << t.what;
    EXPECT_EQ(r.Shown, KeyOfBranch(*b)) << t.what;
  }
}

TEST_F(BranchSaveTest, OnlyTheEditedTextsAreWrittenAndTheBaseCaseViewWritesNothing) {
  TBranchEntries e = Load({1, 2, "1"});
  const std::string before = test::BranchAux(ps_);
  // Saving entries nobody touched is accepted and must leave the records alone.
  ASSERT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
  EXPECT_EQ(test::ChangedLines(before, test::BranchAux(ps_)), std::vector<std::string>{});
  e.X = "0.1";
  // In the base case view the save is accepted but writes nothing; that is why Applied is asked
  // for later and not just Accepted.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
  EXPECT_EQ(test::BranchAux(ps_), before);
  ps_.SetModelMode(KyModelModePresent, false);
  // The same entries still hold the edited reactance, which is written now that the present case
  // is back.
  EXPECT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Applied);
  EXPECT_EQ(test::ChangedLines(before, test::BranchAux(ps_)).size(), 2U);  // one record, old and new
  EXPECT_FLOAT_EQ(static_cast<float>(FindBranchOfKey(ps_, {1, 2, "1"})->GetX()), 0.1F);
}

TEST_F(BranchSaveTest, AnEntryThatIsNoNumberIsRefusedBeforeAnythingIsWritten) {
  struct TCase {
    // Lambdas that capture nothing convert to this plain function pointer.
    void (*spoil)(TBranchEntries&);
    const char* message;
  } cases[] = {
      {[](TBranchEntries& e) { e.R = "abc"; }, "Invalid Series Resistance (R) specified."},
      {[](TBranchEntries& e) { e.Length = "ten"; }, "Invalid Length specified."},
      {[](TBranchEntries& e) { e.Limits[2] = "x"; }, "Invalid Limit C specified: x"},
      {[](TBranchEntries& e) { e.Fault[kToB] = "?"; }, "Invalid Zero Sequence specified."},
  };
  const std::string before = test::BranchAux(ps_);
  for (const TCase& t : cases) {
    // Loaded anew for each case, so the text spoiled before is gone and only one entry is bad.
    TBranchEntries e = Load({1, 2, "1"});
    e.X = "0.3";  // a good entry that must not be written either
    t.spoil(e);
    port_.messages.clear();
    EXPECT_FALSE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted) << t.message;
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_EQ(port_.messages[0], t.message);
    EXPECT_EQ(test::BranchAux(ps_), before);
    EXPECT_FALSE(ps_.GetModified());
  }
}

TEST_F(BranchSaveTest, SavingEveryBranchUnchangedChangesNoRecord) {
  const std::string before = test::BranchAux(ps_);
  // The keys are gathered before the first save, so the walk along the branches does not depend on
  // what a save does to them.
  std::vector<TBranchKey> keys;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) keys.push_back(KeyOfBranch(*b));
  for (const TBranchKey& key : keys) {
    const TBranchEntries e = Load(key);
    EXPECT_TRUE(SaveBranchEntries(ps_, key, e, loaded_, port_).Accepted) << key.From << "-" << key.To;
  }
  EXPECT_EQ(test::ChangedLines(before, test::BranchAux(ps_)), std::vector<std::string>{});
}

TEST_F(BranchSaveTest, ANewBranchStartsWithAnEmptyReactanceAndNeedsOne) {
  // With no branch to load from, the entries are the defaults of a new one.
  TBranchEntries e = LoadBranchEntries(ps_, nullptr, 0, 0, loaded_);
  EXPECT_EQ(e.Circuit, " 1");
  EXPECT_TRUE(e.X.empty());
  EXPECT_EQ(e.Status, 1);
  EXPECT_TRUE(e.FromEndMetered);
  e.FromBus = "3";
  e.ToBus = "13";
  const int count = ps_.BranchCount();
  // The empty key tells the save to insert instead of edit. The missing reactance is refused, and
  // FocusX lets the dialog put the cursor there.
  TBranchSaveResult r = SaveBranchEntries(ps_, {}, e, loaded_, port_);
  EXPECT_FALSE(r.Accepted);
  EXPECT_TRUE(r.FocusX);
  ASSERT_EQ(port_.messages.size(), 1U);
  // A result of 0 means that the message begins with these words.
  EXPECT_EQ(port_.messages[0].rfind("Inserting a new", 0), 0U);
  EXPECT_FALSE(ps_.GetModified());
  e.X = "0.2";
  // The corrected entries can be saved again as they are; the refusal has used up nothing.
  r = SaveBranchEntries(ps_, {}, e, loaded_, port_);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(ps_.BranchCount(), count + 1);
  EXPECT_EQ(r.Shown, (TBranchKey{3, 13, " 1"}));
}

TEST_F(BranchSaveTest, OwnersAreWrittenAsAContiguousRun) {
  // The run ends at the first empty number: "1", "", "3", "4" keeps one owner, and "1", "3", "",
  // "4" keeps two. The cases edit the same branch in turn, so the owner count also has to grow
  // again.
  struct TCase {
    std::array<std::string, 4> numbers;
    int owners;
  } cases[] = {{{"1", "", "3", "4"}, 1}, {{"1", "3", "", "4"}, 2}, {{"1", "3", "4", "5"}, 4}};
  for (const TCase& t : cases) {
    TBranchEntries e = Load({1, 2, "1"});
    e.OwnerNumber = t.numbers;
    e.OwnerPercent = {"40", "20", "20", "20"};
    ASSERT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
    const TTRLine& line = *FindBranchOfKey(ps_, {1, 2, "1"});
    // A count of 0 is taken as the single owner a branch has at the least.
    EXPECT_EQ(std::max(1, GetOwnerCount(line)), t.owners) << t.numbers[1];
    EXPECT_EQ(GetBranchOwnerNumber(line, 1), 1);
  }
  // A share that is no number is refused and nothing changes.
  TBranchEntries e = Load({1, 2, "1"});
  e.OwnerPercent[0] = "lots";
  const std::string before = test::BranchAux(ps_);
  EXPECT_FALSE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
  EXPECT_EQ(test::BranchAux(ps_), before);
  // The messages were not cleared, so a count of one also shows that the accepted saves above said
  // nothing.
  ASSERT_EQ(port_.messages.size(), 1U);
}

TEST_F(BranchSaveTest, LengthsOwnersSequenceDataAndTables) {
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  // Lengths are stored in miles, so 10 is shown as 16.09344 once the units are kilometres.
  line->SetLength(10);
  {
    std::string message;
    ASSERT_TRUE(TTesEnvironmentOptions::setMeasurementUnits(1, message));
    TBranchEntries km = Load({1, 2, "1"});
    EXPECT_EQ(km.Length, "16.09344");
    EXPECT_TRUE(km.LengthInKm);
    // The unit is a setting of the whole program; left on kilometres it would change the lengths
    // loaded from here on.
    ASSERT_TRUE(TTesEnvironmentOptions::setMeasurementUnits(0, message));
  }
  TBranchEntries e = Load({1, 2, "1"});
  // Without data of its own the page shows the estimate the fault analysis takes.
  EXPECT_EQ(e.Fault[kR0], EntryText(9, 6, 2.5 * line->GetR()));
  // The estimate takes the line's own susceptance unchanged, while its resistance is multiplied by
  // 2.5.
  EXPECT_EQ(e.Fault[kC0], EntryText(9, 6, line->GetB()));
  EXPECT_TRUE(e.FaultDefaultsShown);
  // The branch keeps data of its own only while the page is off the estimate; a fault
  // calculation made afterwards takes them.
  e.FaultDefaultsShown = false;
  e.Fault[kToB] = "0.5";
  ASSERT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
  // Saving a page off the estimate gives the branch sequence data of its own.
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_DOUBLE_EQ(line->GetSequenceData()->BTo, 0.5);
  GetOrCreateFaultSolver(ps_).CreateDefaultRecords();
  ASSERT_NE(FaultSolverOf(ps_)->FindLineSC(line), nullptr);
  EXPECT_FLOAT_EQ(FaultSolverOf(ps_)->FindLineSC(line)->B0To, 0.5F);
  FaultSolverOf(ps_)->RemoveDefaultRecords();
  e = Load({1, 2, "1"});
  EXPECT_FALSE(e.FaultDefaultsShown);
  EXPECT_EQ(e.Fault[kToB], EntryText(9, 6, 0.5));
  // Only this one text differed, so the page now equals the estimate again. The flag is still
  // false, which shows that the save compares the texts before it drops the branch's data.
  e.Fault[kToB] = DefaultFaultTexts(line)[kToB];
  ASSERT_TRUE(SaveBranchEntries(ps_, {1, 2, "1"}, e, loaded_, port_).Accepted);
  EXPECT_EQ(line->GetSequenceData(), nullptr);
  // A transformer naming a correction table the case lacks ends with none.
  TTRLine* xf = nullptr;
  for (TTRLine* b = ps_.FirstBranch(); b && !xf; b = b->NextBranch())
    if (b->IsTransformer()) xf = b;
  ASSERT_NE(xf, nullptr);
  const TBranchKey xfKey = KeyOfBranch(*xf);
  e = Load(xfKey);
  EXPECT_EQ(e.Fault[kR0], EntryText(9, 6, xf->GetR()));  // unchanged for a transformer
  e.XF.TableNumber = 7;
  ASSERT_TRUE(SaveBranchEntries(ps_, xfKey, e, loaded_, port_).Accepted);
  EXPECT_EQ(xf->XFData()->GetCorrectionTableNumber(), 0);
  // None of these edits changes the key, so no save had a reason to ask anything.
  EXPECT_TRUE(port_.asked.empty());
}

}  // namespace branch_editors_test
}  // namespace ky
