// The OPF solution summary (see OPFSolutionSummary.h).
#include "case/OPFSolutionSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"

namespace ky {

namespace {

namespace field {
// A field is one of these ids plus a 0-based location that picks the array element, so Cost with
// location 2 reads CostFunction[2]. Single values answer to location 0 only.
inline constexpr std::uint16_t DateTime = 1325;
inline constexpr std::uint16_t Time = 1326;
inline constexpr std::uint16_t Status = 1327;
inline constexpr std::uint16_t Iterations = 1328;
inline constexpr std::uint16_t Buses = 1329;
inline constexpr std::uint16_t Cost = 1330;
inline constexpr std::uint16_t Initial = 1331;
inline constexpr std::uint16_t Binding = 1332;
inline constexpr std::uint16_t Unenforceable = 1333;
inline constexpr std::uint16_t Sum = 1334;
inline constexpr std::uint16_t MC = 1335;
inline constexpr std::uint16_t BusMC = 1336;
inline constexpr std::uint16_t PSChanges = 1568;
}  // namespace field

// "mm/dd/yyyy, hh:mm:ss.zzz" (always with these separators: the text feeds files too).
std::string DateTimeText(double value) {
  // A value that does not decode gives an empty text, which callers pass on as a blank field.
  const auto parts = DecodeDateTime(value);
  if (!parts) return std::string();
  // The usual text takes 24 characters and a terminator; snprintf cuts anything longer at the
  // buffer's end.
  char text[40];
  std::snprintf(text, sizeof(text), "%02d/%02d/%04d, %02d:%02d:%02d.%03d", parts->Month, parts->Day,
                parts->Year, parts->Hour, parts->Minute, parts->Second, parts->Millisecond);
  return text;
}

// Bounds-checked read shared by the array fields. N comes from the array itself, so with four
// elements locations 0 to 3 succeed, while -1 or 4 returns false and leaves out untouched.
template <std::size_t N, class T>
bool At(const std::array<T, N>& values, int location, double& out) {
  if (location < 0 || location >= static_cast<int>(N)) return false;
  out = static_cast<double>(values[static_cast<std::size_t>(location)]);
  return true;
}

}  // namespace

// The list is built once, on the first call, and its order is the order in which files get the
// fields: 36 pairs, from DateTime 0 to PSChanges 0. Moving an entry moves that field in the file.
// The loop bounds must agree with the highest locations given in StaticClass.
const std::vector<std::pair<std::uint16_t, int>>& TOPFSolutionSummary::FileFields() {
  static const std::vector<std::pair<std::uint16_t, int>> fields = [] {
    std::vector<std::pair<std::uint16_t, int>> f{{field::DateTime, 0}, {field::DateTime, 1},
                                                 {field::Time, 0},     {field::Status, 0},
                                                 {field::Iterations, 0}};
    for (int k = 0; k < 4; ++k) f.emplace_back(field::Cost, k);
    f.emplace_back(field::Buses, 0);
    for (int k = 0; k < 4; ++k) f.emplace_back(field::BusMC, k);
    for (int k = 0; k < 4; ++k) f.emplace_back(field::Initial, k);
    for (int k = 0; k < 3; ++k) f.emplace_back(field::Binding, k);
    for (int k = 0; k < 6; ++k) f.emplace_back(field::Unenforceable, k);
    for (int k = 0; k < 6; ++k) f.emplace_back(field::Sum, k);
    for (int k = 0; k < 2; ++k) f.emplace_back(field::MC, k);
    f.emplace_back(field::PSChanges, 0);
    return f;
  }();
  return fields;
}

namespace {

// Files write the summary's fields in their own order.
class TOPFSolutionSummaryClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  void addFileFormatFields(TSGFieldList& list) const override {
    // A field already in the list keeps its place and is not added twice; the missing ones follow
    // in FileFields order.
    for (const auto& [type, location] : TOPFSolutionSummary::FileFields())
      if (list.IndexOfField(type, location) < 0) list.AddField(type, location);
  }
};

}  // namespace

const TKyObjectClass& TOPFSolutionSummary::StaticClass() {
  static const TOPFSolutionSummaryClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TOPFSolutionSummary";
    // Each pair holds a field and its highest location, not its count: Cost 3 means locations 0 to
    // 3. Together the rows cover the same 36 fields as FileFields, so a resized array needs a
    // change in both places and in the loops there.
    const std::pair<std::uint16_t, int> highest[] = {
        {field::DateTime, 1}, {field::Time, 0},    {field::Status, 0}, {field::Iterations, 0},
        {field::Buses, 0},    {field::Cost, 3},    {field::Initial, 3}, {field::Binding, 2},
        {field::Unenforceable, 5}, {field::Sum, 5}, {field::MC, 1},    {field::BusMC, 3},
        {field::PSChanges, 0}};
    for (const auto& [type, high] : highest) spec.Fields.push_back(ElementFieldRow(type, high, KyAuthorityNever));
    return spec;
  }(), "OPFSolutionSummary", u"OPF Solution Summary", u"Options");
  return cls;
}

const TKyObjectClass& TOPFSolutionSummary::Class() const { return StaticClass(); }

IKyObjectDataModel* TOPFSolutionSummary::GetDataModel() const { return case_; }

// Resets part of the summary. CostFunction[0], the even slots of Sums, InitialViolations, the
// status, the times and the bus count keep their values, so a caller that needs those cleared must
// do it separately.
void TOPFSolutionSummary::ClearFinalValues() {
  CostFunction[1] = CostFunction[2] = CostFunction[3] = 0;
  BindingLines = {};
  UnenforceableViol = {};
  Sums[1] = Sums[3] = Sums[5] = 0;
  MarginalCosts = {};
  BusMC = {};
  FurtherCounters = {};
  FastStartTurnedOn = FastStartTurnedOff = 0;
}

// Stores the maximum, minimum, mean and standard deviation, in that order, as BusMC locations 0 to
// 3. The deviation divides by the full count, not by one less: 10, 20 and 30 give 30, 10, 20 and
// about 8.16.
void TOPFSolutionSummary::SetBusMCStatistics(const std::vector<double>& marginalCosts) {
  BusMC = {};
  NumberOfBuses = static_cast<std::int32_t>(marginalCosts.size());
  // Without values the statistics stay zero and the count is 0; going on would dereference the end
  // iterator and divide by zero.
  if (marginalCosts.empty()) return;
  const auto [lo, hi] = std::minmax_element(marginalCosts.begin(), marginalCosts.end());
  double sum = 0;
  for (double v : marginalCosts) sum += v;
  const double mean = sum / static_cast<double>(marginalCosts.size());
  // The deviation needs the finished mean, hence a second pass. Sums are kept in double and
  // narrowed to float only when stored.
  double squares = 0;
  for (double v : marginalCosts) squares += (v - mean) * (v - mean);
  BusMC = {static_cast<float>(*hi), static_cast<float>(*lo), static_cast<float>(mean),
           static_cast<float>(std::sqrt(squares / static_cast<double>(marginalCosts.size())))};
}

// Turns a field and location into text. Array fields go through At, which fills value before the
// formatter reads it; a location out of range gives an empty text, and an id not listed here goes
// to the base class.
std::string TOPFSolutionSummary::SGGetFieldText(std::uint16_t fieldType, int location,
                                                std::uint8_t width, std::uint8_t decimals,
                                                int reserved) const {
  double value = 0;
  // Counts pass through double so that At can serve integer and real arrays alike; a 32-bit count
  // survives the trip unchanged.
  auto integer = [width](double v) { return IntToStrWidth(static_cast<std::int32_t>(v), width); };
  auto real = [width, decimals](double v) { return FormatRealWithDecimalsDot(width, decimals, v); };
  switch (fieldType) {
    case field::DateTime:
      return At(SolutionDateTime, location, value) ? DateTimeText(value) : std::string();
    case field::Time: return location == 0 ? real(SolutionTime) : std::string();
    case field::Status: return location == 0 ? Status : std::string();
    case field::Iterations: return location == 0 ? integer(Iterations) : std::string();
    case field::PSChanges: return location == 0 ? integer(PhaseShifterLimitChanges) : std::string();
    case field::Buses: return location == 0 ? integer(NumberOfBuses) : std::string();
    case field::Cost: return At(CostFunction, location, value) ? real(value) : std::string();
    case field::Initial: return At(InitialViolations, location, value) ? integer(value) : std::string();
    case field::Binding: return At(BindingLines, location, value) ? integer(value) : std::string();
    case field::Unenforceable: return At(UnenforceableViol, location, value) ? integer(value) : std::string();
    case field::Sum: return At(Sums, location, value) ? real(value) : std::string();
    case field::MC: return At(MarginalCosts, location, value) ? real(value) : std::string();
    case field::BusMC: return At(BusMC, location, value) ? real(value) : std::string();
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

}  // namespace ky
