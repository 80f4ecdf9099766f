/*
 * Turns the text of a formula into an object that can be evaluated many times. Tokenize cuts the
 * text into tokens, Parser builds a type-checked tree from them, and KyCompileFormula hands that
 * tree to one of two back ends. MuFormula writes it out again for muparser; OwnFormula flattens it
 * into postfix code and serves formulas with texts as well as those muparser does not take.
 * Parsing and later calls share one registry of functions guarded by a reader/writer lock, and
 * compiled formulas keep plain pointers into it. The first error found ends the compilation and is
 * reported with its code, message and mostly a 1-based position.
 */
#include "grids/expressions/ExpressionParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <shared_mutex>

#include "foundation/StringClass.h"
#include "grids/expressions/FormulaLibrary.h"

namespace ky {

namespace {

// ---------------------------------------------------------------------------------------
// Function registry

struct FunctionRegistry {
  // Guards Store and Forms. Parsing and name queries take it shared, a definition takes it
  // exclusively. It is not held while a formula runs: an entry in Store does not change once
  // added, so a formula can go on using its pointer.
  std::shared_mutex Mutex;
  // Every function ever defined; compiled formulas point into it, so nothing is freed.
  std::deque<TKyExpressionFunction> Store;
  // Upper-cased name -> its forms.
  std::map<std::string, std::vector<const TKyExpressionFunction*>> Forms;
};

std::string Upper(std::string_view text) { return AsciiUpperText(text); }

// Adds a function, or replaces the form with the same argument range. Replacing only redirects the
// pointer in Forms; the earlier entry stays in Store, so formulas compiled before keep calling it.
// The caller must hold the mutex exclusively, except while the registry is still being built.
void DefineInto(FunctionRegistry& registry, TKyExpressionFunction function) {
  // The key has to be made before the function is moved into Store, which may leave Name empty.
  const std::string key = Upper(function.Name);
  registry.Store.push_back(std::move(function));
  // A deque does not move its elements on push_back, so this address stays valid as more functions
  // arrive. A vector would break every compiled formula when it grew.
  const TKyExpressionFunction* added = &registry.Store.back();
  auto& forms = registry.Forms[key];
  for (auto& form : forms)
    if (form->MinArguments == added->MinArguments && form->MaxArguments == added->MaxArguments) {
      form = added;
      return;
    }
  // A different range is a further form under the same name. Forms are searched in the order of
  // their definition, so where ranges overlap the earlier one wins.
  forms.push_back(added);
}

// Wraps a one-argument function. The argument count is checked during parsing, so the callback can
// read a[0] without looking at the count.
TKyExpressionFunction Simple(std::string name, double (*f)(double)) {
  TKyExpressionFunction fn;
  fn.Name = std::move(name);
  fn.MinArguments = 1;
  fn.MaxArguments = 1;
  fn.Callback = [f](const double* a, int) { return f(a[0]); };
  return fn;
}

// The layer's own functions, present from the first use.
FunctionRegistry& ExpressionParserRegistry() {
  // Built once, under the language's guard for local statics, so filling it needs no lock. The
  // object is never deleted, which lets formulas that live until program exit still reach their
  // functions.
  static FunctionRegistry* registry = [] {
    auto* r = new FunctionRegistry;
    DefineInto(*r, Simple("Abs", [](double x) { return std::fabs(x); }));
    DefineInto(*r, Simple("Sin", [](double x) { return std::sin(x); }));
    DefineInto(*r, Simple("Cos", [](double x) { return std::cos(x); }));
    DefineInto(*r, Simple("Tan", [](double x) { return std::tan(x); }));
    DefineInto(*r, Simple("Exp", [](double x) { return std::exp(x); }));
    DefineInto(*r, Simple("Log", [](double x) { return std::log(x); }));
    // Rounds towards minus infinity rather than cutting off the decimals: Int(-2.5) is -3.
    DefineInto(*r, Simple("Int", [](double x) { return std::floor(x); }));
    // Halves go away from zero: Round(2.5) is 3 and Round(-2.5) is -3.
    DefineInto(*r, Simple("Round", [](double x) { return std::round(x); }));
    TKyExpressionFunction iif;
    iif.Name = "IIf";
    iif.MinArguments = 3;
    iif.MaxArguments = 3;
    // This only picks between values already computed. Both branches are evaluated first, so the
    // branch not chosen still runs its functions, and an exception there still fails the formula.
    iif.Callback = [](const double* a, int) { return a[0] != 0 ? a[1] : a[2]; };
    DefineInto(*r, std::move(iif));
    return r;
  }();
  return *registry;
}

// The form of the function that takes Count arguments; null when none does.
const TKyExpressionFunction* FindForm(const std::vector<const TKyExpressionFunction*>& forms,
                                      int count) {
  // A negative MaxArguments means no upper limit. The count is what the formula wrote, before
  // defaults are added, so a form with defaults must accept the shorter call through its own
  // range.
  for (const TKyExpressionFunction* f : forms)
    if (count >= f->MinArguments && (f->MaxArguments < 0 || count <= f->MaxArguments)) return f;
  return nullptr;
}

// Calls a function with its arguments completed by the defaults and rounded when integer.
double CallFunction(const TKyExpressionFunction& f, const double* arguments, int count) {
  // Defaults are not handled here: ParseCall has already put them into the tree, so count includes
  // them. The arguments are passed on untouched unless the function wants integers.
  if (!f.IntegerArguments) return f.Callback(arguments, count);
  std::array<double, 16> small{};
  std::vector<double> large;
  double* rounded = small.data();
  // Up to 16 arguments are rounded in a buffer on the stack; only longer calls allocate. The
  // caller's array is left unchanged. With count 0 the loop does nothing, so a null arguments
  // pointer is not read.
  if (count > static_cast<int>(small.size())) {
    large.resize(static_cast<std::size_t>(count));
    rounded = large.data();
  }
  for (int i = 0; i < count; ++i) rounded[i] = std::round(arguments[i]);
  return f.Callback(rounded, count);
}

// ---------------------------------------------------------------------------------------
// Tokens

enum class Tok : std::uint8_t { Number, Text, Name, Op, LParen, RParen, Comma, End };

struct Token {
  Tok Kind = Tok::End;
  std::string Text;  // name as written, operator, or the text's value
  double Value = 0;
  int Position = 0;  // 1-based
};

// Names are plain ASCII whatever the locale. Any other letter outside quotes ends up as an
// unexpected character.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the formula into tokens and closes the list with an End token. It returns false at the
// first bad piece, with error filled in. Only spelling is checked here; whether the tokens make
// sense together is left to the parser.
bool Tokenize(std::string_view s, std::vector<Token>& tokens, TKyExpressionError& error) {
  std::size_t i = 0;
  auto fail = [&](int code, std::string message, std::size_t at) {
    error.Code = code;
    error.Message = std::move(message);
    error.Position = static_cast<int>(at) + 1;
    return false;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    Token t;
    t.Position = static_cast<int>(i) + 1;
    // A point starts a number only when a digit follows, so ".5" is read as 0.5 while a lone "."
    // is an unexpected character. A sign is not part of the number; it becomes an operator token.
    if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      std::size_t j = i;
      while (j < s.size() && IsDigit(s[j])) ++j;
      if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && IsDigit(s[j])) ++j;
      }
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        // The exponent is taken only if at least one digit follows. In "2e+" the number ends after
        // "2", and the "e" then fails the check for a letter directly behind a number.
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && IsDigit(s[k])) {
          while (k < s.size() && IsDigit(s[k])) ++k;
          j = k;
        }
      }
      std::string number(s.substr(i, j - i));
      if (number.front() == '.') number.insert(number.begin(), '0');
      double value = 0;
      // The conversion ignores the locale, so the decimal separator is always a point. A value too
      // large for a double, such as 1e999, comes back with an error code and is rejected.
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return fail(KyExprBadNumber, "Invalid number \"" + std::string(s.substr(i, j - i)) + "\"", i);
      // A name may not touch a number: "2x" is an error and not a hidden multiplication. The
      // message quotes the number with the first offending character.
      if (j < s.size() && IsNameChar(s[j]))
        return fail(KyExprBadNumber, "Invalid number \"" + std::string(s.substr(i, j - i + 1)) + "\"", i);
      t.Kind = Tok::Number;
      t.Value = value;
      i = j;
    } else if (IsNameStart(c)) {
      std::size_t j = i;
      while (j < s.size() && IsNameChar(s[j])) ++j;
      t.Kind = Tok::Name;
      t.Text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '"') {
      // Two quotes in a row inside a text stand for one quote: "a""b" in the formula gives a"b. An
      // unclosed text is reported at its opening quote, as the end of the formula would not show
      // which text is meant.
      std::size_t j = i + 1;
      std::string text;
      bool closed = false;
      while (j < s.size()) {
        if (s[j] == '"') {
          if (j + 1 < s.size() && s[j + 1] == '"') {
            text += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        text += s[j++];
      }
      if (!closed) return fail(KyExprUnterminatedText, "Text without closing quote", i);
      t.Kind = Tok::Text;
      t.Text = std::move(text);
      i = j;
    } else if (c == '(') {
      t.Kind = Tok::LParen;
      ++i;
    } else if (c == ')') {
      t.Kind = Tok::RParen;
      ++i;
    } else if (c == ',') {
      t.Kind = Tok::Comma;
      ++i;
    } else {
      // Two-character operators are tried first, otherwise "<=" would be read as "<" and "=". The
      // pair "=<" is deliberately split into "=" and "<"; the parser then finds "<" where it needs
      // an operand and reports it. A single "&" or "|" is no operator.
      static constexpr std::array<std::string_view, 8> twoChar = {"==", "<>", "!=", "<=",
                                                                  ">=", "&&", "||", "=<"};
      std::string_view op;
      for (std::string_view candidate : twoChar)
        if (s.substr(i, 2) == candidate) op = candidate;
      if (op == "=<") op = {};
      if (op.empty() && std::string_view("+-*/^=<>!").find(c) != std::string_view::npos)
        op = s.substr(i, 1);
      if (op.empty())
        return fail(KyExprBadCharacter, std::string("Unexpected character \"") + c + "\"", i);
      t.Kind = Tok::Op;
      t.Text = std::string(op);
      i += op.size();
    }
    tokens.push_back(std::move(t));
  }
  // The parser relies on this last token: it can look ahead without testing for the end of the
  // vector, and errors about a missing rest point just behind the text.
  Token end;
  end.Kind = Tok::End;
  end.Position = static_cast<int>(s.size()) + 1;
  tokens.push_back(end);
  return true;
}

// ---------------------------------------------------------------------------------------
// Syntax tree

enum class Op : std::uint8_t {
  Number, Text, NumVar, TextVar, Neg, Not, Call,
  Add, Sub, Mul, Div, Pow, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or,
};

// Depends on the order of the enumerators: Eq, Ne, Lt, Gt, Le and Ge must stay together, with Eq
// first and Ge last.
bool IsComparison(Op op) { return op >= Op::Eq && op <= Op::Ge; }

// One operation or operand, owning its children. Kind decides which fields count: Value for a
// number, Text for a literal, Slot for a variable, Function and Args for a call, Args alone for
// operators. Position is where the token stands in the formula.
struct Node {
  Op Kind = Op::Number;
  double Value = 0;
  std::string Text;
  int Slot = 0;
  int Position = 0;
  int Depth = 1;  // of the tree below and with this node
  const TKyExpressionFunction* Function = nullptr;
  std::vector<std::unique_ptr<Node>> Args;
  // Only literals and text variables are texts. No operation yields one, and comparing two texts
  // already gives a number, so looking at the node itself is enough.
  bool IsText() const { return Kind == Op::Text || Kind == Op::TextVar; }
};
using NodePtr = std::unique_ptr<Node>;

// A recursive descent parser with one method per precedence level, from loosest to tightest: or,
// and, not, comparison, plus and minus, multiplication with division and mod, sign, power,
// operand. Each method returns a null node after a failure, and its caller must pass that on at
// once. Tokens, variables and error are held by reference or span and must outlive the parser.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::span<const TKyExpressionVariable> variables,
         TKyExpressionError& error)
      : tokens_(tokens), variables_(variables), error_(error) {}

  NodePtr ParseAll() {
    NodePtr node = ParseOr();
    if (!node) return nullptr;
    // ParseOr stops at the first token it cannot use. Anything but End here means the formula goes
    // on after a complete expression, as in "1 2" or "1)".
    if (Peek().Kind == Tok::RParen) return Fail(KyExprSyntax, "Unexpected \")\"", Peek());
    if (Peek().Kind != Tok::End) return Fail(KyExprSyntax, "Unexpected " + Describe(Peek()), Peek());
    if (node->IsText()) return Fail(KyExprTextResult, "The formula gives a text, not a number", tokens_.front());
    return node;
  }

 private:
  // No bounds check is needed: End is not consumed by any rule, so pos_ cannot move past it.
  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() { return tokens_[pos_++]; }

  static std::string Describe(const Token& t) {
    switch (t.Kind) {
      case Tok::Number: return "number";
      case Tok::Text: return "text";
      case Tok::Name: return "\"" + t.Text + "\"";
      case Tok::Op: return "\"" + t.Text + "\"";
      case Tok::LParen: return "\"(\"";
      case Tok::RParen: return "\")\"";
      case Tok::Comma: return "\",\"";
      case Tok::End: return "end of formula";
    }
    return {};
  }

  // Keeps the first error, since a later one would only be a consequence of it. The null result
  // lets callers fail and return in one statement.
  NodePtr Fail(int code, std::string message, const Token& at) {
    if (error_.Code == KyExprOk) {
      error_.Code = code;
      error_.Message = std::move(message);
      error_.Position = at.Position;
    }
    return nullptr;
  }

  // Word operators match in any case. The word passed in must already be upper case, and a quoted
  // "and" does not match because it is a Text token.
  bool IsWord(const Token& t, std::string_view upperWord) const {
    return t.Kind == Tok::Name && Upper(t.Text) == upperWord;
  }
  bool IsOp(const Token& t, std::string_view op) const { return t.Kind == Tok::Op && t.Text == op; }

  NodePtr Make(Op kind, const Token& at) {
    auto n = std::make_unique<Node>();
    n->Kind = kind;
    n->Position = at.Position;
    return n;
  }

  // Puts the children under the node; null when the tree grows too deep.
  NodePtr Attach(NodePtr node, const Token& at) {
    // Depth has to be limited apart from nesting: a long chain like 1+2+3+... is parsed by a loop,
    // yet each operator puts the tree one level deeper (1+2+3 has depth 3). AnyText, Emit, Write
    // and the destruction of the tree all recurse along that depth.
    for (const NodePtr& a : node->Args) node->Depth = std::max(node->Depth, a->Depth + 1);
    if (node->Depth > KyMaxFormulaChain)
      return Fail(KyExprTooComplex, "The formula has too many operations in a row", at);
    return node;
  }

  // Joins two operands after checking their types. A comparison needs two numbers or two texts;
  // any other operator needs two numbers. Later steps rely on this and look only at the left side
  // to recognise a text comparison.
  NodePtr Binary(Op kind, const Token& at, NodePtr left, NodePtr right) {
    const bool comparison = IsComparison(kind);
    if (comparison ? left->IsText() != right->IsText() : (left->IsText() || right->IsText()))
      return Fail(KyExprTypeMismatch, "Text and number cannot be combined with " + Describe(at), at);
    NodePtr n = Make(kind, at);
    n->Args.push_back(std::move(left));
    n->Args.push_back(std::move(right));
    return Attach(std::move(n), at);
  }

  // Counts one level of parser recursion for as long as it lives, so every early return gives the
  // level back.
  struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
  };
  // Call it after the guard has counted the current level. A pair of brackets costs two levels,
  // one in ParsePrimary and one in ParseOr: "((1))" reaches 5, counting the outermost ParseOr.
  bool TooDeep() {
    if (depth_ <= KyMaxFormulaDepth) return false;
    Fail(KyExprTooComplex, "The formula is nested too deeply", Peek());
    return true;
  }

  NodePtr ParseOr() {
    DepthGuard guard(depth_);
    if (TooDeep()) return nullptr;
    NodePtr left = ParseAnd();
    while (left && (IsWord(Peek(), "OR") || IsOp(Peek(), "||"))) {
      const Token& at = Next();
      NodePtr right = ParseAnd();
      if (!right) return nullptr;
      left = Binary(Op::Or, at, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr ParseAnd() {
    NodePtr left = ParseNot();
    while (left && (IsWord(Peek(), "AND") || IsOp(Peek(), "&&"))) {
      const Token& at = Next();
      NodePtr right = ParseNot();
      if (!right) return nullptr;
      left = Binary(Op::And, at, std::move(left), std::move(right));
    }
    return left;
  }

  // Binds looser than a comparison, also when written "!": "not a = b" means not (a = b). Inside
  // arithmetic it needs brackets, because the tighter levels do not lead back here: "2 + !a" is an
  // error, "2 + (!a)" is not.
  NodePtr ParseNot() {
    if (IsWord(Peek(), "NOT") || IsOp(Peek(), "!")) {
      DepthGuard guard(depth_);
      if (TooDeep()) return nullptr;
      const Token& at = Next();
      NodePtr operand = ParseNot();
      if (!operand) return nullptr;
      if (operand->IsText()) return Fail(KyExprTypeMismatch, "\"not\" needs a number", at);
      NodePtr n = Make(Op::Not, at);
      n->Args.push_back(std::move(operand));
      return Attach(std::move(n), at);
    }
    return ParseComparison();
  }

  // Comparisons chain from the left on the 1 or 0 of the one before: 3 > 2 > 1 becomes (3 > 2) >
  // 1, then 1 > 1, which is 0.
  NodePtr ParseComparison() {
    NodePtr left = ParseAdditive();
    while (left) {
      const Token& t = Peek();
      if (t.Kind != Tok::Op) break;
      Op kind;
      if (t.Text == "=" || t.Text == "==") kind = Op::Eq;
      else if (t.Text == "<>" || t.Text == "!=") kind = Op::Ne;
      else if (t.Text == "<") kind = Op::Lt;
      else if (t.Text == ">") kind = Op::Gt;
      else if (t.Text == "<=") kind = Op::Le;
      else if (t.Text == ">=") kind = Op::Ge;
      else break;
      const Token& at = Next();
      NodePtr right = ParseAdditive();
      if (!right) return nullptr;
      left = Binary(kind, at, std::move(left), std::move(right));
    }
    return left;
  }

  // The loop makes the operators group from the left: 10-4-3 is (10-4)-3 = 3. Recursing for the
  // right side instead would give 9.
  NodePtr ParseAdditive() {
    NodePtr left = ParseMultiplicative();
    while (left && (IsOp(Peek(), "+") || IsOp(Peek(), "-"))) {
      const Token& at = Next();
      NodePtr right = ParseMultiplicative();
      if (!right) return nullptr;
      left = Binary(at.Text == "+" ? Op::Add : Op::Sub, at, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr ParseMultiplicative() {
    NodePtr left = ParseUnary();
    while (left && (IsOp(Peek(), "*") || IsOp(Peek(), "/") || IsWord(Peek(), "MOD"))) {
      const Token& at = Next();
      NodePtr right = ParseUnary();
      if (!right) return nullptr;
      // MOD is the only operator of this level spelled as a word, so the token kind is enough to
      // tell it apart.
      const Op kind = at.Kind == Tok::Name ? Op::Mod : (at.Text == "*" ? Op::Mul : Op::Div);
      left = Binary(kind, at, std::move(left), std::move(right));
    }
    return left;
  }

  // A sign takes in a following power: -2^2 is -(2^2) = -4. Repeated signs recurse, hence the
  // guard. A plus leaves no node behind, but its operand must still be a number.
  NodePtr ParseUnary() {
    if (IsOp(Peek(), "-") || IsOp(Peek(), "+")) {
      DepthGuard guard(depth_);
      if (TooDeep()) return nullptr;
      const Token& at = Next();
      NodePtr operand = ParseUnary();
      if (!operand) return nullptr;
      if (operand->IsText()) return Fail(KyExprTypeMismatch, "A sign needs a number", at);
      if (at.Text == "+") return operand;
      NodePtr n = Make(Op::Neg, at);
      n->Args.push_back(std::move(operand));
      return Attach(std::move(n), at);
    }
    return ParsePower();
  }

  // The exponent goes through ParseUnary, which comes back here, so powers group from the right:
  // 2^3^2 is 2^(3^2) = 512.
  NodePtr ParsePower() {
    NodePtr base = ParsePrimary();
    if (base && IsOp(Peek(), "^")) {
      DepthGuard guard(depth_);
      if (TooDeep()) return nullptr;
      const Token& at = Next();
      NodePtr exponent = ParseUnary();  // right-associative; 2^-1 allowed
      if (!exponent) return nullptr;
      return Binary(Op::Pow, at, std::move(base), std::move(exponent));
    }
    return base;
  }

  NodePtr ParsePrimary() {
    const Token& t = Peek();
    switch (t.Kind) {
      case Tok::Number: {
        Next();
        NodePtr n = Make(Op::Number, t);
        n->Value = t.Value;
        return n;
      }
      case Tok::Text: {
        Next();
        NodePtr n = Make(Op::Text, t);
        n->Text = t.Text;
        return n;
      }
      case Tok::LParen: {
        DepthGuard guard(depth_);
        if (TooDeep()) return nullptr;
        Next();
        NodePtr inner = ParseOr();
        if (!inner) return nullptr;
        if (Peek().Kind != Tok::RParen) {
          // A bracket still open at the end is reported at the opening bracket, which is the place
          // the user has to look for.
          if (Peek().Kind == Tok::End) return Fail(KyExprMissingBracket, "Missing \")\"", t);
          return Fail(KyExprSyntax, "Unexpected " + Describe(Peek()), Peek());
        }
        Next();
        return inner;
      }
      case Tok::Name:
        return ParseName();
      case Tok::End:
        return Fail(KyExprUnexpectedEnd, "Unexpected end of formula", t);
      default:
        return Fail(KyExprSyntax, "Unexpected " + Describe(t), t);
    }
  }

  // The order of the tests sets which meaning wins: operator words first, then a function if "("
  // follows, then a variable, then PI. So a variable named like a function stays usable without a
  // bracket, and a variable called "pi" hides the constant.
  NodePtr ParseName() {
    const Token& t = Next();
    const std::string upper = Upper(t.Text);
    if (upper == "AND" || upper == "OR" || upper == "NOT" || upper == "MOD")
      return Fail(KyExprSyntax, "Unexpected \"" + t.Text + "\"", t);
    if (Peek().Kind == Tok::LParen) return ParseCall(t, upper);
    for (const TKyExpressionVariable& v : variables_)
      if (Upper(v.Name) == upper) {
        NodePtr n = Make(v.Kind == TKyExpressionKind::Text ? Op::TextVar : Op::NumVar, t);
        n->Slot = v.Slot;
        return n;
      }
    if (upper == "PI") {
      NodePtr n = Make(Op::Number, t);
      n->Value = std::numbers::pi;
      return n;
    }
    return Fail(KyExprUnknownName, "Unknown name \"" + t.Text + "\"", t);
  }

  // Reads the arguments, finds the form for their number and fills in the defaults. Empty brackets
  // give no arguments; a trailing comma fails because ParseOr then meets ")".
  NodePtr ParseCall(const Token& name, const std::string& upper) {
    DepthGuard guard(depth_);
    if (TooDeep()) return nullptr;
    const Token& open = Next();
    std::vector<NodePtr> args;
    if (Peek().Kind != Tok::RParen) {
      while (true) {
        NodePtr arg = ParseOr();
        if (!arg) return nullptr;
        if (arg->IsText()) return Fail(KyExprTypeMismatch, "A function argument must be a number", tokens_[pos_ - 1]);
        args.push_back(std::move(arg));
        if (Peek().Kind == Tok::Comma) {
          Next();
          continue;
        }
        if (Peek().Kind == Tok::RParen) break;
        if (Peek().Kind == Tok::End) return Fail(KyExprMissingBracket, "Missing \")\"", open);
        return Fail(KyExprSyntax, "Unexpected " + Describe(Peek()), Peek());
      }
    }
    Next();  // ")"
    const TKyExpressionFunction* form = nullptr;
    bool known = false;
    {
      // The lock covers only the lookup. The form found may be used after it is released, since
      // entries in Store are neither changed nor freed.
      FunctionRegistry& registry = ExpressionParserRegistry();
      std::shared_lock lock(registry.Mutex);
      auto it = registry.Forms.find(upper);
      if (it != registry.Forms.end()) {
        known = true;
        form = FindForm(it->second, static_cast<int>(args.size()));
      }
    }
    if (!known) return Fail(KyExprUnknownName, "Unknown function \"" + name.Text + "\"", name);
    if (!form)
      return Fail(KyExprArgumentCount,
                  "Wrong number of arguments for \"" + name.Text + "\": " + std::to_string(args.size()),
                  name);
    // Omitted arguments take their defaults.
    const std::size_t withDefaults =
        static_cast<std::size_t>(form->MinArguments) + form->Defaults.size();
    // With MinArguments 1 and defaults {10, 20}, a call with two arguments has k = 2 and adds
    // Defaults[1], which is 20. As the defaults become ordinary nodes, both evaluators see a
    // complete argument list.
    for (std::size_t k = args.size(); k < withDefaults; ++k) {
      NodePtr d = Make(Op::Number, name);
      d->Value = form->Defaults[k - static_cast<std::size_t>(form->MinArguments)];
      args.push_back(std::move(d));
    }
    NodePtr n = Make(Op::Call, name);
    n->Function = form;
    n->Args = std::move(args);
    return Attach(std::move(n), name);
  }

  const std::vector<Token>& tokens_;
  std::span<const TKyExpressionVariable> variables_;
  TKyExpressionError& error_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// Tells whether a text occurs anywhere, even inside a comparison that gives a number. Such a
// formula is not offered to muparser.
bool AnyText(const Node& n) {
  if (n.IsText()) return true;
  for (const NodePtr& a : n.Args)
    if (AnyText(*a)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Arithmetic shared by both evaluators

double ApplyBinary(Op op, double a, double b) {
  // Truth values are numbers: anything other than 0 counts as true, and results are 1 or 0. Both
  // operands are computed before the call, so And and Or do not skip their right side. Mod takes
  // the sign of the left operand: -7 mod 3 is -1.
  switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    case Op::Pow: return std::pow(a, b);
    case Op::Mod: return std::fmod(a, b);
    case Op::Eq: return a == b ? 1 : 0;
    case Op::Ne: return a != b ? 1 : 0;
    case Op::Lt: return a < b ? 1 : 0;
    case Op::Gt: return a > b ? 1 : 0;
    case Op::Le: return a <= b ? 1 : 0;
    case Op::Ge: return a >= b ? 1 : 0;
    case Op::And: return (a != 0 && b != 0) ? 1 : 0;
    case Op::Or: return (a != 0 || b != 0) ? 1 : 0;
    default: return 0;
  }
}

// Compares character by character with regard to case and without a locale: "Z" comes before "a",
// and "10" before "9".
double CompareTexts(Op op, const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  switch (op) {
    case Op::Eq: return c == 0 ? 1 : 0;
    case Op::Ne: return c != 0 ? 1 : 0;
    case Op::Lt: return c < 0 ? 1 : 0;
    case Op::Gt: return c > 0 ? 1 : 0;
    case Op::Le: return c <= 0 ? 1 : 0;
    case Op::Ge: return c >= 0 ? 1 : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------
// The own evaluator: the tree flattened into postfix code over a value stack.

struct Instr {
  Op Kind = Op::Number;
  double Value = 0;
  int Slot = 0;
  // The number of arguments for a call. In a text comparison it holds the comparison's Op as an
  // integer, since Kind is then Op::Text.
  int Count = 0;
  const TKyExpressionFunction* Function = nullptr;
  // Text comparisons: each side a literal (Slot < 0, text in LeftText/RightText) or a slot.
  std::string LeftText;
  std::string RightText;
  int LeftSlot = -1;
  int RightSlot = -1;
};

// Runs the formula as postfix code: 2+3*4 is stored as 2, 3, 4, Mul, Add. It copies all it needs
// from the tree, which may be destroyed afterwards. Evaluation changes nothing in the object, so
// it needs no lock.
class OwnFormula final : public TKyCompiledFormula {
 public:
  explicit OwnFormula(const Node& root) {
    int depth = 0;
    Emit(root, depth);
  }

  TKyExpressionResult Evaluate(std::span<const double> numbers,
                               std::span<const std::string> texts) const override {
    std::array<double, 64> small{};
    std::vector<double> large;
    double* stack = small.data();
    // The stack size was worked out when the code was emitted, so pushes are not checked one by
    // one. Up to 64 values need no allocation.
    if (maxStack_ > static_cast<int>(small.size())) {
      large.resize(static_cast<std::size_t>(maxStack_));
      stack = large.data();
    }
    int top = 0;
    static const std::string kEmpty;
    // Slots beyond the values supplied are not an error: a missing text reads as empty, a missing
    // number as 0.
    auto text = [&](int slot, const std::string& literal) -> const std::string& {
      if (slot < 0) return literal;
      return static_cast<std::size_t>(slot) < texts.size() ? texts[static_cast<std::size_t>(slot)] : kEmpty;
    };
    try {
      for (const Instr& in : code_) {
        switch (in.Kind) {
          case Op::Number:
            stack[top++] = in.Value;
            break;
          case Op::NumVar:
            stack[top++] = static_cast<std::size_t>(in.Slot) < numbers.size()
                               ? numbers[static_cast<std::size_t>(in.Slot)]
                               : 0.0;
            break;
          case Op::Neg:
            stack[top - 1] = -stack[top - 1];
            break;
          case Op::Not:
            stack[top - 1] = stack[top - 1] == 0 ? 1 : 0;
            break;
          case Op::Text:  // a text comparison
            stack[top++] = CompareTexts(static_cast<Op>(in.Count), text(in.LeftSlot, in.LeftText),
                                        text(in.RightSlot, in.RightText));
            break;
          case Op::Call: {
            // The arguments lie next to each other in call order, so they are passed in place and
            // the result overwrites the first of them. With no arguments this turns into a plain
            // push.
            top -= in.Count;
            stack[top] = CallFunction(*in.Function, stack + top, in.Count);
            ++top;
            break;
          }
          default:
            --top;
            stack[top - 1] = ApplyBinary(in.Kind, stack[top - 1], stack[top]);
            break;
        }
      }
    } catch (...) {
      // An exception, for instance one thrown by a function, gives a failed result instead of
      // leaving Evaluate. Infinite or undefined numbers do not throw and are returned as values.
      return {0, false};
    }
    return {top > 0 ? stack[top - 1] : 0.0, true};
  }

  bool UsesMuParser() const override { return false; }

 private:
  // Appends an instruction and follows the stack height; change is what the instruction adds or
  // removes. For IIf(x, 1, 2+3) the height rises to 4, drops to 3 with Add and to 1 with the call,
  // so maxStack_ becomes 5, one more than the peak.
  void Push(Instr in, int& depth, int change) {
    depth += change;
    maxStack_ = std::max(maxStack_, depth + 1);
    code_.push_back(std::move(in));
  }

  // Writes the operands before their operator. Every subtree leaves exactly one value on the
  // stack, which the height count and Evaluate depend on.
  void Emit(const Node& n, int& depth) {
    Instr in;
    in.Kind = n.Kind;
    switch (n.Kind) {
      case Op::Number:
        in.Value = n.Value;
        Push(std::move(in), depth, 1);
        return;
      case Op::NumVar:
        in.Slot = n.Slot;
        Push(std::move(in), depth, 1);
        return;
      case Op::Neg:
      case Op::Not:
        Emit(*n.Args[0], depth);
        Push(std::move(in), depth, 0);
        return;
      case Op::Call:
        for (const NodePtr& a : n.Args) Emit(*a, depth);
        in.Function = n.Function;
        in.Count = static_cast<int>(n.Args.size());
        Push(std::move(in), depth, 1 - in.Count);
        return;
      default:
        break;
    }
    // A text comparison becomes a single instruction that carries both sides, because the stack
    // holds numbers only. Checking the left side is enough, as Binary has ensured that both sides
    // have the same type.
    if (IsComparison(n.Kind) && n.Args[0]->IsText()) {
      const Node& l = *n.Args[0];
      const Node& r = *n.Args[1];
      in.Kind = Op::Text;
      in.Count = static_cast<int>(n.Kind);
      if (l.Kind == Op::TextVar) in.LeftSlot = l.Slot; else in.LeftText = l.Text;
      if (r.Kind == Op::TextVar) in.RightSlot = r.Slot; else in.RightText = r.Text;
      Push(std::move(in), depth, 1);
      return;
    }
    Emit(*n.Args[0], depth);
    Emit(*n.Args[1], depth);
    Push(std::move(in), depth, -1);
  }

  std::vector<Instr> code_;
  int maxStack_ = 1;
};

// ---------------------------------------------------------------------------------------
// The muparser back end: the tree written out fully bracketed in muparser's syntax.

struct CallSite {
  // Passed to muparser as user data, one for each call in the formula, so that a general callback
  // knows which function to run.
  const TKyExpressionFunction* Function = nullptr;
  int Count = 0;
};

// A function without arguments has a callback type of its own in muparser, with no argument array
// to pass on.
double CallSite0(void* data) {
  const auto* site = static_cast<const CallSite*>(data);
  return CallFunction(*site->Function, nullptr, 0);
}

double CallSiteN(void* data, const double* arguments, int count) {
  const auto* site = static_cast<const CallSite*>(data);
  return CallFunction(*site->Function, arguments, count);
}

// Same rule as Op::Not in the other evaluator, and MuMod likewise matches Op::Mod, so a formula
// does not change its result with the back end.
double MuNot(double x) { return x == 0 ? 1 : 0; }
double MuMod(double a, double b) { return std::fmod(a, b); }

// Gives the shortest text that reads back as the same double, with a point as separator in any
// locale. The buffer is larger than the longest such text.
std::string NumberText(double value) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  (void)ec;
  return std::string(buffer.data(), end);
}

// Owns one muparser handle together with the variables and call data that the handle points to.
// Build must succeed before Evaluate is used. Copying is ruled out because a copy would release
// the same handle and leave it pointing at the other object's variables.
class MuFormula final : public TKyCompiledFormula {
 public:
  explicit MuFormula(const TFormulaFunctions& mu) : mu_(mu), parser_(mu.mupCreate(muBASETYPE_FLOAT)) {}
  ~MuFormula() override {
    if (parser_) mu_.mupRelease(parser_);
  }
  MuFormula(const MuFormula&) = delete;
  MuFormula& operator=(const MuFormula&) = delete;

  // False when muparser does not take the formula (the caller falls back). The library
  // keeps the failure of any of these calls until it is asked.
  bool Build(const Node& root) {
    if (!parser_) return false;
    mu_.mupDefineFun1(parser_, "kynot", MuNot, true);
    mu_.mupDefineFun2(parser_, "kymod", MuMod, true);
    std::string text;
    Write(root, text);
    // Must come after Write: muparser keeps the address of each slot, and Write makes slots_ grow,
    // which can move its elements. For the same reason slots_ may not change its size later.
    for (std::size_t k = 0; k < slots_.size(); ++k)
      mu_.mupDefineVar(parser_, ("v" + std::to_string(usedSlots_[k])).c_str(), &slots_[k]);
    mu_.mupSetExpr(parser_, text.c_str());
    mu_.mupGetExprVarNum(parser_);  // builds the byte code without calling any function
    return !mu_.mupError(parser_);
  }

  TKyExpressionResult Evaluate(std::span<const double> numbers,
                               std::span<const std::string>) const override {
    // The values go in through the shared slots_, and the handle itself has state, so filling the
    // slots, evaluating and asking for the error form one step. Simultaneous calls on the same
    // formula wait for each other.
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < slots_.size(); ++k) {
      const auto slot = static_cast<std::size_t>(usedSlots_[k]);
      slots_[k] = slot < numbers.size() ? numbers[slot] : 0.0;
    }
    const double value = mu_.mupEval(parser_);
    if (mu_.mupError(parser_)) return {0, false};
    return {value, true};
  }

  bool UsesMuParser() const override { return true; }

 private:
  // Appends the text of a subtree and collects its variables and calls on the way. With x in slot
  // 4, "-x mod 3" becomes kymod((-v4),(3)). The brackets keep the tree's grouping whatever
  // precedence muparser gives its operators.
  void Write(const Node& n, std::string& out) {
    switch (n.Kind) {
      case Op::Number:
        // The brackets matter for negative values, which a default argument may bring in right
        // behind an operator.
        out += '(';
        out += NumberText(n.Value);
        out += ')';
        return;
      case Op::NumVar: {
        // A variable used several times gets a single slot. usedSlots_ and slots_ grow together:
        // entry k of one names the source of entry k of the other.
        if (std::find(usedSlots_.begin(), usedSlots_.end(), n.Slot) == usedSlots_.end()) {
          usedSlots_.push_back(n.Slot);
          slots_.push_back(0);
        }
        out += "v" + std::to_string(n.Slot);
        return;
      }
      case Op::Neg:
        out += "(-";
        Write(*n.Args[0], out);
        out += ')';
        return;
      case Op::Not:
        out += "kynot(";
        Write(*n.Args[0], out);
        out += ')';
        return;
      case Op::Mod:
        out += "kymod(";
        Write(*n.Args[0], out);
        out += ',';
        Write(*n.Args[1], out);
        out += ')';
        return;
      case Op::Call: {
        // Each call gets its own name, even when the same function is called twice. In f(g(x)) the
        // outer call is f0 and the inner one f1, which works only because the site is stored
        // before the arguments are written.
        const std::string name = "f" + std::to_string(sites_.size());
        // Allocated separately so that the address given to muparser stays the same while sites_
        // grows.
        auto site = std::make_unique<CallSite>();
        site->Function = n.Function;
        site->Count = static_cast<int>(n.Args.size());
        // No function is folded at compile time: it may fail or vary from call to call.
        if (site->Count == 0)
          mu_.mupDefineFunUserData0(parser_, name.c_str(), CallSite0, site.get(), false);
        else
          mu_.mupDefineMultFunUserData(parser_, name.c_str(), CallSiteN, site.get(), false);
        sites_.push_back(std::move(site));
        out += name;
        out += '(';
        for (std::size_t k = 0; k < n.Args.size(); ++k) {
          if (k) out += ',';
          Write(*n.Args[k], out);
        }
        out += ')';
        return;
      }
      default:
        break;
    }
    static constexpr std::array<std::pair<Op, std::string_view>, 13> ops = {{
        {Op::Add, "+"}, {Op::Sub, "-"}, {Op::Mul, "*"}, {Op::Div, "/"}, {Op::Pow, "^"},
        {Op::Eq, "=="}, {Op::Ne, "!="}, {Op::Lt, "<"}, {Op::Gt, ">"}, {Op::Le, "<="},
        {Op::Ge, ">="}, {Op::And, "&&"}, {Op::Or, "||"},
    }};
    out += '(';
    Write(*n.Args[0], out);
    for (const auto& [kind, text] : ops)
      if (kind == n.Kind) out += text;
    Write(*n.Args[1], out);
    out += ')';
  }

  mutable std::mutex mutex_;
  const TFormulaFunctions& mu_;
  muParserHandle_t parser_;
  // Mutable because Evaluate is const yet has to store the variable values here; mutex_ guards
  // them.
  mutable std::vector<double> slots_;
  std::vector<int> usedSlots_;
  std::vector<std::unique_ptr<CallSite>> sites_;
};

}  // namespace

// Returns null with error filled in when the formula cannot be compiled. The result does not refer
// to the formula text, the variables or the tokens, but it does keep pointers to registered
// functions, and MuFormula also a reference to the library's function table.
std::unique_ptr<TKyCompiledFormula> KyCompileFormula(std::string_view formula,
                                                     std::span<const TKyExpressionVariable> variables,
                                                     TKyExpressionError& error,
                                                     const TKyCompileOptions& options) {
  // Parser::Fail records an error only while the code is KyExprOk, so a leftover from an earlier
  // call would hide the new one.
  error = {};
  // Checked before any other work, which bounds the number of tokens as well.
  if (formula.size() > KyMaxFormulaLength) {
    error.Code = KyExprTooComplex;
    error.Message = "The formula is longer than " + std::to_string(KyMaxFormulaLength) + " characters";
    error.Position = static_cast<int>(KyMaxFormulaLength) + 1;
    return nullptr;
  }
  for (const TKyExpressionVariable& v : variables) {
    // A name has to be one that Tokenize can produce as a single Name token, otherwise no formula
    // could refer to it. A negative slot is refused because OwnFormula uses it to mark a literal
    // text.
    const bool nameOk = !v.Name.empty() && IsNameStart(v.Name.front()) &&
                        std::all_of(v.Name.begin(), v.Name.end(), IsNameChar);
    if (!nameOk || v.Slot < 0) {
      error.Code = KyExprBadVariable;
      error.Message = "Invalid variable \"" + v.Name + "\"";
      return nullptr;
    }
  }
  std::vector<Token> tokens;
  if (!Tokenize(formula, tokens, error)) return nullptr;
  Parser parser(tokens, variables, error);
  NodePtr root = parser.ParseAll();
  if (!root) return nullptr;
  // Muparser gets the formula only if the caller allows it, no text occurs and the library is
  // available. If Build fails, the half-built object is dropped and the same tree goes to
  // OwnFormula, so the caller sees no error.
  if (!options.OwnEvaluatorOnly && !AnyText(*root)) {
    if (const TFormulaFunctions* functions = FormulaFunctions()) {
      auto mu = std::make_unique<MuFormula>(*functions);
      if (mu->Build(*root)) return mu;
    }
  }
  return std::make_unique<OwnFormula>(*root);
}

// Takes effect for formulas compiled afterwards; those already compiled keep the form they were
// bound to. The exclusive lock waits for lookups in progress.
void KyDefineExpressionFunction(TKyExpressionFunction function) {
  FunctionRegistry& registry = ExpressionParserRegistry();
  std::unique_lock lock(registry.Mutex);
  DefineInto(registry, std::move(function));
}

// True if the name has at least one form, in any case of letters and whatever its number of
// arguments. The constant PI and operator words are not in the registry and do not count.
bool KyExpressionFunctionDefined(std::string_view name) {
  FunctionRegistry& registry = ExpressionParserRegistry();
  std::shared_lock lock(registry.Mutex);
  return registry.Forms.count(Upper(name)) != 0;
}

}  // namespace ky
