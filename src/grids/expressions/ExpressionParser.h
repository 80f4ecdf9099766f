// The expression layer: compiles a user formula over named variables into a reusable
// handle and evaluates it for given variable values.
//
// The formula syntax (docs/EXPRESSIONS.md states it for users): numbers with '.' as the
// decimal separator, texts in double quotes, the variables the caller defines, the
// constant Pi, the operators (lowest binding first) or / ||, and / &&, not / !,
// comparisons (= == <> != < > <= >=, giving 1 or 0), + -, * / mod, unary + -, and ^
// (right-associative), brackets and function calls. Names of variables, functions and
// operators ignore letter case; "=" always compares. Texts take part only in comparisons
// with other texts.
//
// Value slots are given per call, so one compiled formula may be evaluated from several
// threads at once. Numeric formulas run through muparser; formulas that compare texts run
// through the layer's own evaluator. Both give the same numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

enum class TKyExpressionKind : std::uint8_t { Number, Text };

// A variable the formula may use: its name and kind; the formula reads the value at Slot
// of the number or text values of each evaluation.
struct TKyExpressionVariable {
  std::string Name;
  TKyExpressionKind Kind = TKyExpressionKind::Number;
  int Slot = 0;
};

// Error codes of a compilation (0: none).
enum TKyExpressionErrorCode : int {
  KyExprOk = 0,
  KyExprSyntax = 1,            // a token where it cannot stand
  KyExprUnknownName = 2,       // no variable, constant or function of that name
  KyExprArgumentCount = 3,     // no form of the function takes that many arguments
  KyExprTypeMismatch = 4,      // a text where a number is needed, or the reverse
  KyExprMissingBracket = 5,    // "(" without ")"
  KyExprUnexpectedEnd = 6,     // the formula ends in the middle of an expression
  KyExprUnterminatedText = 7,  // a text without its closing quote
  KyExprBadNumber = 8,         // a number that does not read
  KyExprTextResult = 9,        // the formula gives a text, not a number
  KyExprBadCharacter = 10,     // a character that is no part of the syntax
  KyExprTooComplex = 11,       // too long, or nested too deeply
  KyExprBadVariable = 12,      // a variable definition that cannot be made
};

struct TKyExpressionError {
  int Code = KyExprOk;
  std::string Message;
  // 1-based character position of the offending token in the formula; 0 when none.
  int Position = 0;
};

// The result of one evaluation. Ok is false when a function failed (raised an error);
// the value is then 0. A NaN or infinite result is passed on as it is.
struct TKyExpressionResult {
  double Value = 0;
  bool Ok = true;
};

// The longest formula, the deepest nesting of brackets, signs and calls, and the longest
// chain of operations (1 + 2 + ... counts one per operator) the layer compiles.
inline constexpr std::size_t KyMaxFormulaLength = 65536;
inline constexpr int KyMaxFormulaDepth = 256;
inline constexpr int KyMaxFormulaChain = 2048;

class TKyCompiledFormula {
 public:
  virtual ~TKyCompiledFormula() = default;
  // The values of the variables by slot; a slot beyond a span reads 0 or an empty text.
  virtual TKyExpressionResult Evaluate(std::span<const double> numbers,
                                       std::span<const std::string> texts) const = 0;
  // True when the formula runs through muparser.
  virtual bool UsesMuParser() const = 0;
};

struct TKyCompileOptions {
  // Use the layer's own evaluator even for numeric formulas.
  bool OwnEvaluatorOnly = false;
};

// Compiles the formula; null with the error filled when it does not compile.
std::unique_ptr<TKyCompiledFormula> KyCompileFormula(std::string_view formula,
                                                     std::span<const TKyExpressionVariable> variables,
                                                     TKyExpressionError& error,
                                                     const TKyCompileOptions& options = {});

// ---- Functions ----

// A function that formulas may call. Its arguments are numbers; Integer rounds each to
// the nearest whole number before the call. A function may raise an exception: the
// evaluation then fails (TKyExpressionResult::Ok false).
struct TKyExpressionFunction {
  std::string Name;
  int MinArguments = 0;
  int MaxArguments = 0;  // -1: any number
  // Values of the omitted trailing arguments from MinArguments on (a default of 1 for the
  // first optional argument ...).
  std::vector<double> Defaults;
  bool IntegerArguments = false;
  // False for functions whose result changes from call to call (random numbers).
  bool Pure = true;
  std::function<double(const double* arguments, int count)> Callback;
};

// Defines a function for every later compilation. Functions of one name are forms of it,
// told apart by their argument counts; a new form with the argument range of an existing
// one replaces it. Thread-safe.
void KyDefineExpressionFunction(TKyExpressionFunction function);
// True when a function of that name (any case) is defined.
bool KyExpressionFunctionDefined(std::string_view name);

// The functions that formulas may call besides the layer's own (Abs, Sin, Cos, Tan, Exp,
// Log, Int, Round, IIf): the aggregates average, min and max over any number of arguments
// (0 without arguments), Sign, Sqrt, Rnd (Rnd(x = 1) below x, Rnd(a, b) a whole number
// from a to b), Ln, Exp2, Log2, Exp10, Log10, ASin, ACos, ATn, Sec, Csc, Cot, SinH, CosH,
// TanH, CotH, SecH, CscH, ASinH, ACosH, ATanH, ACotH, ASecH, ACscH. Registered once; later
// calls do nothing.
void RegisterParserFunctions();
// Restarts the random numbers of Rnd from the seed.
void SeedExpressionRandom(std::uint64_t seed);

}  // namespace ky
