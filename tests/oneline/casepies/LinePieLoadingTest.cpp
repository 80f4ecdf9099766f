// Branch loading as pies show it: the quantity of each style, the end that counts, the limit
// and the style names, on the branches of a small three-bus case.
#include <gtest/gtest.h>

#include <cmath>

#include "oneline/casepies/LinePieLoading.h"

namespace ky {
namespace {

// Bus 1 and 2 at 138 kV joined by a line, bus 2 to bus 3 (69 kV) by a transformer. The line
// carries 60 MW and 80 Mvar out of bus 1 and arrives with 58 MW and 70 Mvar; rating A of
// 200 MVA on a 100 MVA base.
TBranchLoadingSnapshot Line12() {
  TBranchLoadingSnapshot b;
  b.FromNominalKV = 138;
  b.ToNominalKV = 138;
  // Flows are per unit on the 100 MVA base: 0.6 and 0.8 combine to 1.0, which is 100 MVA or half
  // of the 2.0 limit.
  b.FromMW = 0.6;
  b.FromMvar = 0.8;
  // Negative because power leaves the branch at this end. The magnitude, about 0.909 per unit, is
  // below the 1.0 of the from end, which makes this the lower end.
  b.ToMW = -0.58;
  b.ToMvar = -0.70;
  b.FromAmps = 400;
  b.ToAmps = -390;
  b.LimitMVA = 2.0;
  b.RatingIndex = 1;
  b.HasLimitGroup = true;
  b.MaxPercentContingency = 95;
  b.FromPTDF = 0.3;
  b.ToPTDF = -0.25;
  return b;
}

TBranchLoadingSnapshot Transformer23() {
  // Starts from the line's flows and limit, so a different result for the transformer comes from
  // its type or its voltage alone.
  TBranchLoadingSnapshot b = Line12();
  b.Transformer = true;
  b.ToNominalKV = 69;
  return b;
}

TEST(LinePieLoading, EachStyleComparesItsQuantityWithTheLimit) {
  const TBranchLoadingSnapshot line = Line12();
  const TBranchLoadingSnapshot xf = Transformer23();
  // 200 MVA over 138 kV times the square root of 3 is about 836.74 A, so the line's 400 A come to
  // a fraction of about 0.478.
  const double ampRating = 2.0 * 100 / (138 * 1.732051) * 1000;
  struct Case {
    const TBranchLoadingSnapshot* Branch;
    std::uint8_t Style;
    double Fraction;
    const char* Unit;
  };
  // In the Amp/MVA style a line compares amps while a transformer compares MVA, hence 0.5 for the
  // latter. CTG turns 95 percent into 0.95 and PTDF takes 0.3 as it stands, both without the MVA
  // limit.
  const Case cases[] = {
      {&line, KyPieStyleMVA, 0.5, "MVA"},     {&line, KyPieStyleMW, 0.3, "MW"},
      {&line, KyPieStyleMvar, 0.4, "Mvar"},   {&line, KyPieStyleAmpMVA, 400 / ampRating, "Amps"},
      {&xf, KyPieStyleAmpMVA, 0.5, "MVA"},    {&line, KyPieStyleCTG, 0.95, "CTG"},
      {&line, KyPieStylePTDF, 0.3, "PTDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    EXPECT_NEAR(LinePieFraction(c.Branch, false, c.Style), c.Fraction, 1e-9);
    EXPECT_EQ(BranchPieUnitText(c.Branch, c.Style, false), c.Unit);
  }
  EXPECT_NEAR(ampRating, 836.74, 0.01);
  EXPECT_EQ(BranchPieUnitText(&line, KyPieStyleMVA, true), "kVA");
  // 255 follows the window's style, whatever that is.
  for (std::uint8_t window = 0; window <= 5; ++window)
    EXPECT_EQ(LinePieFraction(&line, false, ResolvePieStyle(KyPieStyleDefault, window)),
              LinePieFraction(&line, false, window));
  // A style of the pie's own wins over the window's.
  EXPECT_EQ(ResolvePieStyle(KyPieStyleMW, KyPieStyleCTG), KyPieStyleMW);
  EXPECT_EQ(LinePieFraction(nullptr, false, KyPieStyleMVA), 0);
}

TEST(LinePieLoading, LimitingFlowPicksTheEndTheLimitGroupMonitors) {
  TBranchLoadingSnapshot b = Line12();
  b.NearIsFrom = false;  // the pie stands at bus 2, the lighter end
  // About 0.909 / 2.0 = 0.455, the loading at bus 2.
  const double nearS = std::hypot(0.58, 0.70) / 2.0;
  EXPECT_NEAR(LinePieFraction(&b, false, KyPieStyleMVA), nearS, 1e-9);
  // With the limiting flow asked for, the higher end counts although the pie stands at the other
  // one: 1.0 / 2.0 = 0.5.
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMVA), 0.5, 1e-9);
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleAmpMVA), 400 / AmpRating(b, 2.0), 1e-9);
  b.HasLimitGroup = false;  // no group counts as Higher
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMW), 0.3, 1e-9);
  b.HasLimitGroup = true;
  b.NearIsFrom = true;
  // Lower takes the smaller magnitude of each quantity: 0.58 / 2.0 = 0.29 for MW, 0.70 / 2.0 =
  // 0.35 for Mvar and 390 A rather than 400 A.
  b.LimitingEnd = KyLimitingEndLower;
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMVA), nearS, 1e-9);
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMW), 0.29, 1e-9);
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMvar), 0.35, 1e-9);
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleAmpMVA), 390 / AmpRating(b, 2.0), 1e-9);
  b.LimitingEnd = 7;  // any other choice keeps the near end
  // The near end is bus 1 again, so 0.5 and not the 0.455 of the lower end.
  EXPECT_NEAR(LinePieFraction(&b, true, KyPieStyleMVA), 0.5, 1e-9);
}

TEST(LinePieLoading, ZeroLimitPtdfEndsAndRunModeHiding) {
  TBranchLoadingSnapshot b = Line12();
  b.LimitMVA = 0;
  // Styles 0 to 3 (MVA, MW, Mvar, Amp/MVA) divide by the limit, so a limit of zero must give 0 and
  // count as no data. CTG and PTDF do not need the limit and keep theirs.
  for (std::uint8_t style = 0; style <= 3; ++style) {
    EXPECT_EQ(LinePieFraction(&b, true, style), 0);
    EXPECT_FALSE(HasPieData(&b, style));
  }
  EXPECT_TRUE(HasPieData(&b, KyPieStyleCTG));
  EXPECT_TRUE(HasPieData(&b, KyPieStylePTDF));
  TPieRunModeOptions options;
  options.RunMode = true;
  options.OnlyWithRelevantData = true;
  // Hidden because the zero limit leaves the MVA style without data; the next check passes true
  // and the pie shows.
  EXPECT_TRUE(IsPieHiddenInRunMode(options, HasPieData(&b, KyPieStyleMVA)));
  EXPECT_FALSE(IsPieHiddenInRunMode(options, true));
  options.OnlyWithRelevantData = false;
  EXPECT_FALSE(IsPieHiddenInRunMode(options, false));
  // Switching this off hides a pie in Run mode even when it has data. Outside Run mode neither
  // option hides anything.
  options.ShowInRunMode = false;
  EXPECT_TRUE(IsPieHiddenInRunMode(options, true));
  options.RunMode = false;
  EXPECT_FALSE(IsPieHiddenInRunMode(options, false));

  // Restores the limit zeroed above before the PTDF checks.
  b = Line12();
  b.NearIsFrom = false;
  // The near end is now the to end, whose -0.25 counts by magnitude.
  EXPECT_NEAR(LinePieFraction(&b, false, KyPieStylePTDF), 0.25, 1e-12);
  // A branch that is not energized shows 0 although its PTDF values are still set.
  b.Energized = false;
  EXPECT_EQ(LinePieFraction(&b, false, KyPieStylePTDF), 0);
}

TEST(LinePieLoading, LimitLetterShowsForPowerStylesOnly) {
  TBranchLoadingSnapshot b = Line12();
  b.RatingIndex = 3;
  EXPECT_EQ(BranchPieLimitLetter(&b, KyPieStyleMW), "C");
  EXPECT_EQ(BranchPieLimitLetter(&b, KyPieStyleCTG), "");
  EXPECT_EQ(BranchPieLimitLetter(nullptr, KyPieStyleMVA), "");
}

TEST(LinePieStyles, NamesFieldsAndTheToggleCycle) {
  struct Parse {
    const char* Text;
    int Style;  // -1: no result
  };
  // Case and surrounding spaces do not matter. A bare "M", which could begin three names, goes to
  // MVA, while blank or unknown text gives no result.
  const Parse parses[] = {{"mvar", 2}, {"MVA", 0}, {"M", 0}, {"mw", 1}, {" amps ", 3}, {"ctg", 4},
                          {"ptdf", 5}, {"Default", 255}, {"x", -1}, {"  ", -1}};
  for (const Parse& p : parses) {
    SCOPED_TRACE(p.Text);
    const auto style = ParsePieStyleName(p.Text);
    EXPECT_EQ(style ? static_cast<int>(*style) : -1, p.Style);
  }
  const std::uint8_t styles[] = {0, 1, 2, 3, 4, 5, 255};
  // Each style must survive two round trips, through its field type and location and through its
  // name.
  for (std::uint8_t s : styles) {
    const TPieStyleField f = PieStyleToField(s);
    EXPECT_EQ(FieldToPieStyle(f.FieldType, f.Location), s);
    EXPECT_EQ(ParsePieStyleName(PieStyleName(s)), s);
  }
  EXPECT_EQ(PieStyleToField(9).FieldType, 490);
  EXPECT_EQ(FieldToPieStyle(139, 5), KyPieStyleMVA);
  EXPECT_EQ(FieldToPieStyle(1, 0), KyPieStyleAmpMVA);
  std::string cycle;
  std::uint8_t s = KyPieStyleMVA;
  // Six styles and Default make seven steps, ending where the cycle began. The step from PTDF goes
  // from 5 to 255 and the next one back to 0, so adding one would not do.
  for (int i = 0; i < 7; ++i) {
    s = NextPieStyle(s);
    cycle += PieStyleName(s) + " ";
  }
  EXPECT_EQ(cycle, "MW MVar Amp/MVA CTG PTDF Default MVA ");
}

}  // namespace
}  // namespace ky
