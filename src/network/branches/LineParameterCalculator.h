// The outside line-parameter calculator: a separate program that computes a line's per-unit
// R, X, B, G and its ratings from its conductor type, tower configuration, length and
// voltage. The program reaches it only through this interface; until a calculator is
// installed the null one answers that none is available. What a calculator answers is
// checked before it reaches a branch.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TTRLine;

struct TLineParameterRequest {
  std::u16string ConductorType, TowerConfiguration;
  double Length = 0;   // in LengthUnit
  int LengthUnit = 0;  // 0 miles, 1 kilometres
  double KV = 0;       // negative: a new line, the voltage may be changed
  double PowerBase = 100;
  std::array<float, 8> RatingsMVA{};  // as shown (display power unit)
};

struct TLineParameterResult {
  std::u16string ConductorType, TowerConfiguration;
  double Length = 0;
  int LengthUnit = 0;
  double R = 0, X = 0, B = 0, G = 0;  // per unit
  std::vector<double> Ratings;        // element i is rating A + i
};

class ILineParameterCalculator {
 public:
  virtual ~ILineParameterCalculator() = default;
  virtual bool Available() const = 0;
  // The results, or none with the reason in Error.
  virtual std::optional<TLineParameterResult> Calculate(const TLineParameterRequest& request, std::string& error) = 0;
};

// The installed calculator (the null one when none is installed).
ILineParameterCalculator& LineParameterCalculator();
// Installs a calculator (not owned; null: the null one) and answers the one before.
ILineParameterCalculator* SetLineParameterCalculator(ILineParameterCalculator* calculator);

// A calculator's results made fit for a branch: the length in the unit asked for (None
// when the calculator used a unit it does not name), all eight ratings, "None Specified"
// texts cleared.
struct TCheckedLineParameters {
  double R = 0, X = 0, B = 0, G = 0;
  std::optional<double> Length;
  std::optional<std::array<float, 8>> Ratings;
  std::u16string ConductorType, TowerConfiguration;
};
// Refuses (none, the reason in Error) values that are not finite, a series impedance of 0,
// a negative length or rating and more than eight ratings.
std::optional<TCheckedLineParameters> CheckLineParameterResult(const TLineParameterResult& result, int lengthUnit,
                                                               std::string& error);

}  // namespace ky
