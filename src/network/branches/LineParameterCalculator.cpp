#include "network/branches/LineParameterCalculator.h"

#include <cmath>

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

ILineParameterCalculator*& Installed() {
  static ILineParameterCalculator* calculator = nullptr;
  return calculator;
}

constexpr double kMilesToKm = 1.609344;

std::u16string Specified(const std::u16string& text) { return text == u"None Specified" ? std::u16string() : text; }

}  // namespace

ILineParameterCalculator& LineParameterCalculator() {
  ILineParameterCalculator* c = Installed();
  return c ? *c : NullCalculator();
}

ILineParameterCalculator* SetLineParameterCalculator(ILineParameterCalculator* calculator) {
  ILineParameterCalculator* before = Installed();
  Installed() = calculator;
  return before;
}

std::optional<TCheckedLineParameters> CheckLineParameterResult(const TLineParameterResult& result, int lengthUnit,
                                                               std::string& error) {
  for (const double v : {result.R, result.X, result.B, result.G, result.Length})
    if (!std::isfinite(v)) {
      error = "the calculator answered a value that is not a number";
      return std::nullopt;
    }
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
  if (result.LengthUnit == lengthUnit)
    checked.Length = result.Length;
  else if (lengthUnit == 0 && result.LengthUnit == 1)
    checked.Length = result.Length / kMilesToKm;
  else if (lengthUnit == 1 && result.LengthUnit == 0)
    checked.Length = result.Length * kMilesToKm;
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

}  // namespace ky
