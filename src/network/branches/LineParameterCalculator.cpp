/*
 * Holds the one installed calculator, checks what a calculator answers, and implements the
 * built-in calculator. A request to the built-in one goes through the conductor table and the
 * tower text parser, then becomes constants per mile, and last per-unit values scaled by length
 * and impedance base. The parser turns distances into feet, because the table's radii are in feet
 * or converted to them and the logarithms need both in one unit. Until a calculator is installed,
 * callers get a null object that refuses each request with a reason. The installed pointer is
 * shared state without a lock.
 */
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/BuiltInLineParameterCalculator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "foundation/StringClass.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

class TNullLineParameterCalculator final : public ILineParameterCalculator {
 public:
  bool Available() const override { return false; }
  std::optional<TLineParameterResult> Calculate(const TLineParameterRequest&, std::string& error) override {
    error = "no line parameter calculator is installed";
    return std::nullopt;
  }
};

TNullLineParameterCalculator& NullCalculator() {
  static TNullLineParameterCalculator calculator;
  return calculator;
}

// Returns the pointer itself by reference, so that the setter can assign through it. As a static
// inside a function it is ready even when another file's static initialisation installs a
// calculator.
ILineParameterCalculator*& Installed() {
  static ILineParameterCalculator* calculator = nullptr;
  return calculator;
}

constexpr double kMilesToKm = 1.609344;

// The comparison is exact: the same words in another case or with an extra blank are kept as a
// real name.
std::u16string Specified(const std::u16string& text) { return text == u"None Specified" ? std::u16string() : text; }

}  // namespace

ILineParameterCalculator& LineParameterCalculator() {
  ILineParameterCalculator* c = Installed();
  return c ? *c : NullCalculator();
}

// The caller keeps the object alive for as long as it is installed. The pointer returned can be
// passed back in later to restore the earlier state; null means that the null calculator was in
// use.
ILineParameterCalculator* SetLineParameterCalculator(ILineParameterCalculator* calculator) {
  ILineParameterCalculator* before = Installed();
  Installed() = calculator;
  return before;
}

std::optional<TCheckedLineParameters> CheckLineParameterResult(const TLineParameterResult& result, int lengthUnit,
                                                               std::string& error) {
  // This test comes first because NaN compares false with everything and would slip through the
  // checks for zero and negative values below.
  for (const double v : {result.R, result.X, result.B, result.G, result.Length})
    if (!std::isfinite(v)) {
      error = "the calculator answered a value that is not a number";
      return std::nullopt;
    }
  // Refused only when both parts are 0; a line with R = 0 and a nonzero X passes.
  if (result.R == 0 && result.X == 0) {
    error = "the calculator answered a series impedance of 0";
    return std::nullopt;
  }
  if (result.Length < 0) {
    error = "the calculator answered a negative length";
    return std::nullopt;
  }
  if (result.Ratings.size() > 8) {
    error = "the calculator answered more than eight ratings";
    return std::nullopt;
  }
  TCheckedLineParameters checked;
  checked.R = result.R;
  checked.X = result.X;
  checked.B = result.B;
  checked.G = result.G;
  // Equal unit codes copy the length as it is; otherwise only the pairs of 0 and 1 convert. A
  // result of 10 miles asked for in kilometres gives 16.09344, and any other pair leaves Length
  // empty while the rest of the result still counts.
  if (result.LengthUnit == lengthUnit)
    checked.Length = result.Length;
  else if (lengthUnit == 0 && result.LengthUnit == 1)
    checked.Length = result.Length / kMilesToKm;
  else if (lengthUnit == 1 && result.LengthUnit == 0)
    checked.Length = result.Length * kMilesToKm;
  // No ratings at all leaves the optional empty, which differs from eight zeros. With one to seven
  // ratings the remaining slots are 0: three answered ratings fill slots 0 to 2 and leave 3 to 7
  // at 0.
  if (!result.Ratings.empty()) {
    std::array<float, 8> ratings{};
    for (std::size_t i = 0; i < result.Ratings.size(); ++i) {
      const double r = result.Ratings[i];
      if (!std::isfinite(r) || r < 0) {
        error = "the calculator answered a rating that is not a non-negative number";
        return std::nullopt;
      }
      ratings[i] = static_cast<float>(r);
    }
    checked.Ratings = ratings;
  }
  checked.ConductorType = Specified(result.ConductorType);
  checked.TowerConfiguration = Specified(result.TowerConfiguration);
  return checked;
}

// ---- The built-in calculator ----
namespace {

constexpr double kLineParameterMileMetres = 1609.344;
constexpr double kLineParameterFootMetres = 0.3048;
constexpr double kLineParameterEpsilon0 = 8.8541878128e-12;  // F/m
constexpr double kLineParameterMilesPerKm = 1 / 1.609344;

// Typical values of the common ACSR sizes: AC resistance at 60 Hz and 50 C, geometric mean
// radius, outside diameter and ampacity (75 C conductor, 25 C air, 2 ft/s wind).
const std::vector<TConductorData> kLineParameterConductors = {
    {"Partridge", 0.3792, 0.0217, 0.642, 460},  // 266.8 kcmil 26/7
    {"Linnet", 0.2850, 0.0243, 0.721, 530},     // 336.4 kcmil 26/7
    {"Hawk", 0.2120, 0.0289, 0.858, 660},       // 477 kcmil 26/7
    {"Dove", 0.1780, 0.0314, 0.927, 730},       // 556.5 kcmil 26/7
    {"Grosbeak", 0.1560, 0.0335, 0.990, 790},   // 636 kcmil 26/7
    {"Drake", 0.1284, 0.0375, 1.108, 900},      // 795 kcmil 26/7
    {"Rail", 0.1088, 0.0386, 1.165, 1000},      // 954 kcmil 45/7
    {"Cardinal", 0.1090, 0.0403, 1.196, 1010},  // 954 kcmil 54/7
    {"Bittern", 0.0835, 0.0444, 1.345, 1200},   // 1272 kcmil 45/7
    {"Falcon", 0.0680, 0.0520, 1.545, 1380},    // 1590 kcmil 54/19
    {"Bluebird", 0.0515, 0.0588, 1.762, 1610},  // 2156 kcmil 84/19
};

// Blanks are dropped everywhere, also inside the text, so " Dra ke" becomes "drake". A character
// outside ASCII becomes "?", which no name in the table contains, so it cannot match by accident.
std::string LineParameterFolded(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text)
    if (c != u' ' && c != u'\t') out += static_cast<char>(c < 128 ? std::tolower(static_cast<int>(c)) : '?');
  return out;
}

std::string LineParameterFoldedName(const char* name) { return LineParameterFolded(UTF8ToWide(name)); }

// Separators in a row produce no empty token, so "25, 25  50" gives three tokens. The last token
// has no separator behind it and is added after the loop.
std::vector<std::string> LineParameterTokens(std::u16string_view text) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char16_t c : text) {
    if (c == u' ' || c == u',' || c == u'\t') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(c < 128 ? std::tolower(static_cast<int>(c)) : '?');
    }
  }
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

// The whole token must be a number: "25ft" stops at "f" and is refused, so a unit has to stand
// apart from its distance. The decimal sign is a point whatever the locale.
std::optional<double> LineParameterNumber(const std::string& token) {
  double value = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The radius of a bundle whose sub-conductors have radius r (a geometric mean radius or the
// outside radius) at spacing s, the sub-conductors on a circle.
double LineParameterBundleRadius(double r, int n, double s) {
  // Both r and s are in feet. Two sub-conductors of radius 0.0375 at 1.5 give sqrt(0.05625), about
  // 0.237. A count of 1 takes the default case and ignores the spacing, which is 0 then.
  switch (n) {
    case 2: return std::sqrt(r * s);
    case 3: return std::cbrt(r * s * s);
    case 4: return 1.09050773266 * std::pow(r * s * s * s, 0.25);
    default: return r;
  }
}

}  // namespace

const std::vector<TConductorData>& ConductorTable() { return kLineParameterConductors; }

// Blanks are gone before the prefix is tested, so "ACSR Drake" is seen as "acsrdrake" and cut to
// "drake". The pointer returned leads into the constant table and is not to be freed.
const TConductorData* FindConductor(std::u16string_view name) {
  std::string key = LineParameterFolded(name);
  if (key.rfind("acsr", 0) == 0) key.erase(0, 4);
  for (const TConductorData& c : kLineParameterConductors)
    if (LineParameterFoldedName(c.Name) == key) return &c;
  return nullptr;
}

// Reads from left to right: numbers up to the first token that is none, then an optional unit,
// then an optional bundle. The index i must end exactly behind the last token, which is how
// leftover words are noticed.
std::optional<TTowerSpacing> ParseTowerConfiguration(std::u16string_view text, std::string& error) {
  const std::vector<std::string> tokens = LineParameterTokens(text);
  std::vector<double> distances;
  std::size_t i = 0;
  for (; i < tokens.size(); ++i) {
    const auto v = LineParameterNumber(tokens[i]);
    if (!v) break;
    distances.push_back(*v);
  }
  double unit = 1;  // feet per entered unit
  if (i < tokens.size() && (tokens[i] == "ft" || tokens[i] == "m")) {
    // For metres the factor is about 3.2808, so "7.6 m" becomes 24.93 feet. The same factor
    // applies to the bundle spacing further on, which is why the unit comes before the word
    // "bundle".
    if (tokens[i] == "m") unit = 1 / kLineParameterFootMetres;
    ++i;
  }
  TTowerSpacing spacing;
  if (i < tokens.size() && tokens[i] == "bundle") {
    // Both lookups test the index first, so a text that ends right after "bundle" yields no value
    // and gets the error below.
    const auto n = i + 1 < tokens.size() ? LineParameterNumber(tokens[i + 1]) : std::nullopt;
    const auto s = i + 2 < tokens.size() ? LineParameterNumber(tokens[i + 2]) : std::nullopt;
    // The count is compared as a real number before it is cast to int, so 2.5 is refused instead
    // of being cut to 2.
    if (!n || !s || (*n != 2 && *n != 3 && *n != 4) || *s <= 0) {
      error = "the bundle of tower configuration \"" + WideToUTF8(text) +
              "\" needs 2, 3 or 4 sub-conductors and a spacing above 0";
      return std::nullopt;
    }
    spacing.Bundle = static_cast<int>(*n);
    spacing.BundleSpacing = *s * unit;
    i += 3;
  }
  // Two distances are refused because they leave the third phase pair open.
  const bool counted = distances.size() == 1 || distances.size() == 3;
  if (i != tokens.size() || !counted ||
      std::any_of(distances.begin(), distances.end(), [](double d) { return d <= 0; })) {
    error = "tower configuration \"" + WideToUTF8(text) +
            "\" gives no phase spacing (one or three distances above 0, in feet or followed by \"m\", "
            "then optionally \"bundle\", the count and the spacing)";
    return std::nullopt;
  }
  // A single distance serves all three phase pairs; the count check above guarantees that the
  // positions used here exist.
  spacing.Dab = distances[0] * unit;
  spacing.Dbc = distances[distances.size() == 3 ? 1 : 0] * unit;
  spacing.Dca = distances[distances.size() == 3 ? 2 : 0] * unit;
  return spacing;
}

// The phases count as one equivalent spacing, the cube root of the three distances: "25 25 50"
// gives about 31.5 feet. With Drake and no bundle, X is then about 0.817 ohm per mile and B about
// 5.17e-6 siemens per mile at 60 Hz.
TLineConstants LineConstantsPerMile(const TConductorData& conductor, const TTowerSpacing& spacing,
                                    double frequencyHz) {
  const double gmd = std::cbrt(spacing.Dab * spacing.Dbc * spacing.Dca);
  const double gmr = LineParameterBundleRadius(conductor.GMRFeet, spacing.Bundle, spacing.BundleSpacing);
  // Dividing by 24 halves the diameter and turns inches into feet: 1.108 becomes 0.0462. B needs
  // this outside radius, while X uses the geometric mean radius.
  const double radius = LineParameterBundleRadius(conductor.DiameterInches / 24.0, spacing.Bundle, spacing.BundleSpacing);
  const double omega = 2 * std::numbers::pi * frequencyHz;
  TLineConstants c;
  // The sub-conductors are in parallel, so two of them halve the resistance.
  c.R = conductor.ResistanceOhmPerMile / spacing.Bundle;
  c.X = omega * 2e-7 * std::log(gmd / gmr) * kLineParameterMileMetres;
  c.B = omega * 2 * std::numbers::pi * kLineParameterEpsilon0 / std::log(gmd / radius) * kLineParameterMileMetres;
  return c;
}

std::optional<TLineParameterResult> TBuiltInLineParameterCalculator::Calculate(const TLineParameterRequest& request,
                                                                             std::string& error) {
  const TConductorData* conductor = FindConductor(request.ConductorType);
  if (!conductor) {
    error = "conductor type \"" + WideToUTF8(request.ConductorType) + "\" is not in the conductor table";
    return std::nullopt;
  }
  const auto spacing = ParseTowerConfiguration(request.TowerConfiguration, error);
  if (!spacing) return std::nullopt;
  // A negative voltage marks a new line in the request, so only its size counts here.
  const double kv = std::fabs(request.KV);
  // The conditions are written as negated "greater than" tests so that NaN is refused too.
  if (!(kv > 0) || !(request.PowerBase > 0) || !(request.Length > 0) ||
      (request.LengthUnit != 0 && request.LengthUnit != 1)) {
    error = "a line needs a voltage, a power base, a length above 0 and a length in miles or kilometres";
    return std::nullopt;
  }
  const TLineConstants c = LineConstantsPerMile(*conductor, *spacing);
  const double miles = request.LengthUnit == 1 ? request.Length * kLineParameterMilesPerKm : request.Length;
  // Kilovolts squared over MVA gives ohms: 138 kV on a base of 100 gives 190.44. Series values in
  // ohms are divided by it, the shunt value in siemens is multiplied.
  const double zBase = kv * kv / request.PowerBase;
  TLineParameterResult result;
  result.ConductorType = request.ConductorType;
  result.TowerConfiguration = request.TowerConfiguration;
  result.Length = request.Length;
  result.LengthUnit = request.LengthUnit;
  result.R = c.R * miles / zBase;
  result.X = c.X * miles / zBase;
  result.B = c.B * miles * zBase;
  result.G = 0;
  // Rating A becomes the bundle's thermal rating in the display power unit; the others stay.
  result.Ratings.assign(request.RatingsMVA.begin(), request.RatingsMVA.end());
  // The assign above has already made eight elements, so element 0 exists. One Drake per phase at
  // 138 kV gives 1.732 * 138 * 900 / 1000, about 215 MVA, before the display unit factor.
  result.Ratings[0] = std::sqrt(3.0) * kv * conductor->AmpacityAmps * spacing->Bundle / 1000 * PowerUnitMultiplier();
  return result;
}

// The static object lasts until the program ends, which suits the setter, as that does not take
// ownership. Calling this again installs the same object.
void InstallBuiltInLineParameterCalculator() {
  static TBuiltInLineParameterCalculator calculator;
  SetLineParameterCalculator(&calculator);
}

}  // namespace ky
