/*
 * Compiles formulas against a fixed set of variables and checks their values, error codes and
 * error positions. The fixture's tests run twice, once with the evaluator left to the compiler's
 * choice and once with the own evaluator forced, and both runs must meet the same expectations.
 * Most tests go through a helper that compiles and evaluates in one step; those about errors,
 * reuse or threads call the compiler themselves. Defined functions and the random seed are shared
 * by the formulas, so they carry over from one compilation to the next. A last test outside the
 * fixture checks which evaluator is chosen by default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

#include "grids/expressions/ExpressionParser.h"

namespace ky {
namespace expression_parser_test {

// The last value is the variable's slot, and numbers and texts share one numbering. x3 is slot 2,
// so a vector of texts needs two unused entries before the text of x3.
const std::vector<TKyExpressionVariable> kVariables = {
    {"x1", TKyExpressionKind::Number, 0}, {"x2", TKyExpressionKind::Number, 1},
    {"x3", TKyExpressionKind::Text, 2},   {"x4", TKyExpressionKind::Text, 3},
};

// The parameter is true to force the own evaluator. With false the compiler chooses, so formulas
// with texts still run on the own evaluator there.
class ExpressionParserTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { RegisterParserFunctions(); }

  TKyCompileOptions Options() const {
    TKyCompileOptions o;
    o.OwnEvaluatorOnly = GetParam();
    return o;
  }

  // A formula that does not compile is reported as a test failure and gives a result with Ok
  // false, so the calling test goes on without using a null formula.
  TKyExpressionResult Run(const std::string& formula, std::vector<double> numbers = {2, 3},
                          std::vector<std::string> texts = {"", "", "abc", "ABC"}) {
    TKyExpressionError error;
    auto compiled = KyCompileFormula(formula, kVariables, error, Options());
    EXPECT_TRUE(compiled) << formula << ": " << error.Message;
    if (!compiled) return {0, false};
    return compiled->Evaluate(numbers, texts);
  }
};

// Every numeric case runs through muparser and through the own evaluator alike.
TEST_P(ExpressionParserTest, FormulasGiveTheirHandResults) {
  struct Case {
    const char* Formula;
    double Expected;
  };
  // Several rows fix precedence: "2^3^2" groups from the right as 2^9 = 512, "-2^2" applies the
  // power before the sign, and "not x1 = 3" negates the whole comparison. "-7 MOD 3" keeps the
  // sign of the dividend, and average, min and max without arguments give 0.
  const Case cases[] = {
      {"average()", 0},        {"average(1,2,6)", 3},    {"min()", 0},
      {"max()", 0},            {"min(3, 1, 2)", 1},      {"max(3, 1, 2)", 3},
      {"Exp2(3)", 8},          {"Log10(1000)", 3},       {"Exp10(-1)", 0.1},
      {"Log2(8)", 3},          {"Sqrt(16)", 4},          {"SQRT(X1 * 8)", 4},
      {"sign(-3) + SIGN(0)", -1}, {"Ln(1)", 0},          {"ATn(1)*4", 3.14159265358979323846},
      {"Sec(0) + Csc(Pi/2) + Cot(Pi/4)", 3}, {"SinH(0) + CosH(0) + TanH(0)", 1},
      {"ASinH(SinH(0.5))", 0.5}, {"ACosH(CosH(2))", 2},  {"ATanH(TanH(0.3))", 0.3},
      {"ACotH(1/TanH(0.7))", 0.7}, {"ASecH(SecH(0.4))", 0.4}, {"ACscH(CscH(1.5))", 1.5},
      {"CotH(1)*TanH(1) + SecH(1)*CosH(1) + CscH(1)*SinH(1)", 3},
      {"ASin(1)*2 - ACos(-1)", 0},
      {"x1 = 2", 1},           {"x1 == 3", 0},           {"x1 <> 2", 0},
      {"x1 != 3", 1},          {"x1 < x2 and x2 < 4", 1}, {"x1 > x2 or x2 >= 3", 1},
      {"not x1 = 3", 1},       {"!(x1 <= 2)", 0},        {"7 mod 3", 1},
      {"-7 MOD 3", -1},        {"2^3^2", 512},           {"-2^2", -4},
      {"2^-1", 0.5},           {"(1 + 2) * 3 - 4 / 8", 8.5}, {"1e3 + .5", 1000.5},
      {"IIf(x1 > 1, 10, 20)", 10}, {"Int(-1.5) + Round(2.5) + Abs(-1)", 2},
      {"x1 && 0 || 1", 1},
  };
  for (const Case& c : cases) {
    const TKyExpressionResult r = Run(c.Formula);
    EXPECT_TRUE(r.Ok) << c.Formula;
    // The round trips through inverse functions are not exact in floating point, hence a tolerance
    // in place of equality.
    EXPECT_NEAR(r.Value, c.Expected, 1e-12) << c.Formula;
  }
}

// The order of the arguments matters because comparisons with NaN are false. The results fit a min
// that keeps its running value only while that is less than the next argument, and a max that
// changes only for a greater one: min(1, NaN) is NaN, min(NaN, 1) is 1.
TEST_P(ExpressionParserTest, NaNArgumentsFollowTheRunningValueRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(Run("min(1, x1)", {nan}).Value));
  EXPECT_EQ(Run("min(x1, 1)", {nan}).Value, 1);
  EXPECT_EQ(Run("max(1, x1)", {nan}).Value, 1);
  EXPECT_TRUE(std::isnan(Run("Log10(-1)").Value));
}

// In muParser a plain "=" normally assigns. Here it must compare: with x1 at 5 the result is 0,
// where an assignment would give 2 and overwrite the slot.
TEST_P(ExpressionParserTest, ComparisonLeavesTheVariableAlone) {
  TKyExpressionError error;
  auto compiled = KyCompileFormula("x1 = 2", kVariables, error, Options());
  ASSERT_TRUE(compiled);
  const std::vector<double> numbers = {5, 0};
  EXPECT_EQ(compiled->Evaluate(numbers, {}).Value, 0);
  EXPECT_EQ(numbers[0], 5);
}

TEST_P(ExpressionParserTest, TextVariablesCompareWithTexts) {
  EXPECT_EQ(Run("x3 = \"abc\"").Value, 1);
  EXPECT_EQ(Run("x3 = x4").Value, 0);
  EXPECT_EQ(Run("x3 <> x4 and x1 = 2").Value, 1);
  // A doubled quote inside a text stands for one quote, so the literal equals say "hi".
  EXPECT_EQ(Run("\"say \"\"hi\"\"\" = x3", {2}, {"", "", "say \"hi\""}).Value, 1);
  // Texts compare with regard to case, unlike function names, and capitals sort before small
  // letters: "ABC" is less than "abc".
  EXPECT_EQ(Run("x4 < x3").Value, 1);
  // A text slot that was not given reads empty.
  EXPECT_EQ(Run("x4 = \"\"", {2}, {}).Value, 1);
}

TEST_P(ExpressionParserTest, SyntaxErrorsGiveCodeMessageAndPosition) {
  struct Case {
    const char* Formula;
    int Code;
    int Position;
  };
  // Positions count from 1. An unexpected end lies one past the last character, so "1 +" gives 4
  // and an empty formula 1. An unclosed bracket is reported where it opens, and a type mismatch at
  // the operator.
  const Case cases[] = {
      {"1 +", KyExprUnexpectedEnd, 4},
      {"(1 + 2", KyExprMissingBracket, 1},
      {"1 + 2)", KyExprSyntax, 6},
      {"x9 + 1", KyExprUnknownName, 1},
      {"1 + nosuch(2)", KyExprUnknownName, 5},
      {"Sqrt(1, 2)", KyExprArgumentCount, 1},
      {"Rnd(1, 2, 3)", KyExprArgumentCount, 1},
      {"x3 + 1", KyExprTypeMismatch, 4},
      {"x3 = 1", KyExprTypeMismatch, 4},
      {"x3", KyExprTextResult, 1},
      {"\"abc", KyExprUnterminatedText, 1},
      {"2 # 3", KyExprBadCharacter, 3},
      {"12abc", KyExprBadNumber, 1},
      {"1 2", KyExprSyntax, 3},
      {"", KyExprUnexpectedEnd, 1},
      {"and 1", KyExprSyntax, 1},
  };
  for (const Case& c : cases) {
    TKyExpressionError error;
    EXPECT_FALSE(KyCompileFormula(c.Formula, kVariables, error, Options())) << c.Formula;
    EXPECT_EQ(error.Code, c.Code) << c.Formula;
    EXPECT_EQ(error.Position, c.Position) << c.Formula;
    EXPECT_FALSE(error.Message.empty()) << c.Formula;
  }
}

TEST_P(ExpressionParserTest, HostileFormulasAreRefused) {
  TKyExpressionError error;
  // The size bound must win over the missing brackets, since the code expected is not
  // KyExprMissingBracket. The next formula is balanced, so its depth alone has it refused.
  EXPECT_FALSE(KyCompileFormula(std::string(100000, '('), kVariables, error, Options()));
  EXPECT_EQ(error.Code, KyExprTooComplex);
  EXPECT_FALSE(KyCompileFormula(std::string(2000, '(') + "1" + std::string(2000, ')'), kVariables,
                                error, Options()));
  EXPECT_EQ(error.Code, KyExprTooComplex);
  std::string longSum = "1";
  for (int i = 0; i < 20000; ++i) longSum += "+1";
  EXPECT_FALSE(KyCompileFormula(longSum, kVariables, error, Options()));
  EXPECT_EQ(error.Code, KyExprTooComplex);
  // A long but flat formula within the bound compiles.
  std::string sum = "0";
  for (int i = 0; i < 2000; ++i) sum += "+x1";
  auto compiled = KyCompileFormula(sum, kVariables, error, Options());
  ASSERT_TRUE(compiled) << error.Message;
  EXPECT_EQ(compiled->Evaluate(std::vector<double>{1}, {}).Value, 2000);
}

TEST_P(ExpressionParserTest, CompiledFormulasStayIndependent) {
  TKyExpressionError error;
  auto a = KyCompileFormula("x1 * 10", kVariables, error, Options());
  auto b = KyCompileFormula("x1 + 1", kVariables, error, Options());
  ASSERT_TRUE(a && b);
  // The calls alternate so that values left over from one formula would show in the other.
  EXPECT_EQ(a->Evaluate(std::vector<double>{2}, {}).Value, 20);
  EXPECT_EQ(b->Evaluate(std::vector<double>{7}, {}).Value, 8);
  EXPECT_EQ(a->Evaluate(std::vector<double>{3}, {}).Value, 30);
}

TEST_P(ExpressionParserTest, ThreadsEvaluateOneFormulaWithTheirOwnValues) {
  TKyExpressionError error;
  auto f = KyCompileFormula("x1 * 2 + x2", kVariables, error, Options());
  ASSERT_TRUE(f);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  // Each thread counts into its own element of wrong, so no lock is needed, and the counts are
  // read after the joins. t is captured by value because the loop changes it. The values are small
  // whole numbers, so exact comparison holds: t = 3 and i = 1999 must give 2005.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::vector<double> values = {static_cast<double>(t), static_cast<double>(i)};
        if (f->Evaluate(values, {}).Value != 2.0 * t + i) ++wrong[static_cast<size_t>(t)];
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_P(ExpressionParserTest, AThrowingFunctionGivesAFailedEvaluation) {
  TKyExpressionFunction boom;
  boom.Name = "Boom";
  boom.MinArguments = 1;
  boom.MaxArguments = 1;
  // Throws for a positive argument and returns 7 otherwise. The exception must not leave Evaluate
  // but come back as Ok false, and a later call with 0 must still give 1 + 7 = 8.
  boom.Callback = [](const double* a, int) -> double {
    if (a[0] > 0) throw std::runtime_error("boom");
    return 7;
  };
  KyDefineExpressionFunction(boom);
  const TKyExpressionResult bad = Run("1 + boom(x1)", {1});
  EXPECT_FALSE(bad.Ok);
  const TKyExpressionResult good = Run("1 + BOOM(x1)", {0});
  EXPECT_TRUE(good.Ok);
  EXPECT_EQ(good.Value, 8);
}

// Run compiles anew on each call, so an equal sequence after reseeding shows that the generator's
// state lies outside the compiled formula.
TEST_P(ExpressionParserTest, SeededRandomNumbersRepeatAndStayInRange) {
  SeedExpressionRandom(42);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(Run("Rnd()").Value);
  SeedExpressionRandom(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Run("rnd()").Value, first[static_cast<size_t>(i)]);
  for (double v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
  std::set<double> dice;
  // Two arguments give whole numbers with both ends included. With 300 draws the chance that a
  // fair die misses a face is negligible.
  for (int i = 0; i < 300; ++i) {
    const double v = Run("Rnd(1, 6)").Value;
    EXPECT_EQ(v, std::floor(v));
    dice.insert(v);
  }
  EXPECT_EQ(dice, (std::set<double>{1, 2, 3, 4, 5, 6}));
  for (int i = 0; i < 50; ++i) {
    // One argument gives a range from 0 up to but excluding it, here x2 = 3.
    const double v = Run("Rnd(x2)").Value;
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExpressionParserTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Own" : "MuParser"; });

TEST(ExpressionParserBackendTest, NumericFormulasUseMuParserAndTextOnesTheOwnEvaluator) {
  // This test has no fixture whose SetUp would register the functions, so it does so itself.
  RegisterParserFunctions();
  TKyExpressionError error;
  auto numeric = KyCompileFormula("x1 + Sqrt(x2)", kVariables, error);
  auto text = KyCompileFormula("x3 = \"a\"", kVariables, error);
  ASSERT_TRUE(numeric && text);
  EXPECT_TRUE(numeric->UsesMuParser());
  EXPECT_FALSE(text->UsesMuParser());
}

}  // namespace expression_parser_test
}  // namespace ky
