// TOPFReserveMarketConstraint: the reserve requirements that the optimal power flow
// enforces for a bus group or super area (three requirement curves, four enforce flags, the
// spinning share of contingency reserve, the start values of the requirement variables and
// the marginal prices written back after a run), with the reserve amounts, costs, benefits
// and shortfalls of a group computed from the reserve offers of its generators and loads.
//
// Amounts are per unit of the system MVA base; costs are currency per hour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ky {

class TBusGroup;
class TGenBid;
class TKyObject;
class TKyStream;
class TPowerSystem;

// Constraint codes shared with the OPF: 31-35 for areas, 36-40 for zones (operating,
// regulating up, regulating down, contingency, spinning percentage).
inline constexpr int KyReserveCodeAreaOperating = 31;
inline constexpr int KyReserveCodeZoneOperating = 36;

class TOPFReserveMarketConstraint {
 public:
  TOPFReserveMarketConstraint() = default;
  ~TOPFReserveMarketConstraint();
  TOPFReserveMarketConstraint(const TOPFReserveMarketConstraint&) = delete;
  TOPFReserveMarketConstraint& operator=(const TOPFReserveMarketConstraint&) = delete;

  float OperatingRequirement = 0;
  float RegUpRequirement = 0;
  float RegDownRequirement = 0;
  float ContingencyRequirement = 0;
  float SpinPercentRequirement = 0;
  float OperatingPrice = 0;
  float RegUpPrice = 0;
  float RegDownPrice = 0;
  float ContingencyPrice = 0;
  float SpinPercentPrice = 0;
  bool EnforceOperating = false;
  bool EnforceRegulating = false;
  bool EnforceContingency = false;
  bool EnforceSpinPercent = false;
  // Requirement curves (price by MW), owned.
  TGenBid* OperatingCurve = nullptr;
  TGenBid* RegulatingCurve = nullptr;
  TGenBid* ContingencyCurve = nullptr;
  float SpinFraction = 0.4F;
  float StoredLimit = 1000.0F;
  // The prices of the group's five reserve rows in the last OPF (0 when reserves were off).
  std::array<float, 5> OPFRowPrices{};
  // The OPF's marks of the last run: unenforceable (0-4) and binding (5-9) by reserve
  // (operating, regulating up, regulating down, contingency, spinning percent).
  std::array<std::uint8_t, 10> RunFlags{};
  bool GetOPFUnenforceable(int reserve) const { return Flag(reserve) && RunFlags[static_cast<std::size_t>(reserve)] != 0; }
  void SetOPFUnenforceable(int reserve, bool value) {
    if (Flag(reserve)) RunFlags[static_cast<std::size_t>(reserve)] = value ? 1 : 0;
  }
  bool GetOPFBinding(int reserve) const { return Flag(reserve) && RunFlags[static_cast<std::size_t>(reserve) + 5] != 0; }
  void SetOPFBinding(int reserve, bool value) {
    if (Flag(reserve)) RunFlags[static_cast<std::size_t>(reserve) + 5] = value ? 1 : 0;
  }

  // Back to the defaults (the curves freed).
  void Reset();
  // The record of the version (189 and later). The reader resets first; false with the
  // reason when the record ends early.
  bool ReadFromStream(TKyStream& stream, int version, TKyObject* owner,
                      std::string* errorText);
  bool SaveToStream(TKyStream& stream, int version) const;
  // The older form kept in the group record for versions 182 to 188: the enforce flag of
  // the operating reserve and the operating curve.
  bool ReadLegacy(TKyStream& stream, TKyObject* owner, std::string* errorText);
  bool SaveLegacy(TKyStream& stream) const;
  // Copies requirements, prices, flags and the spinning share; the curves become copies
  // owned by Owner. StoredLimit and RunFlags are not copied.
  void Assign(TKyObject* owner, const TOPFReserveMarketConstraint& source);

  // Reserve amounts of the group's devices whose kind is available: Max the offered maxima,
  // else the cleared MW. Refresh refreshes the group's lists (all generators, all loads).
  static double GetRegUpReserveGen(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetRegUpReserveLoad(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetRegDownReserveGen(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetRegDownReserveLoad(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetSpinReserveGen(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetSpinReserveLoad(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetSuppReserveGen(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetSuppReserveLoad(TBusGroup& group, int valueKind, bool max, bool refresh);
  static double GetContingencyReserveGen(TBusGroup& group, int valueKind, bool max,
                                         bool refresh);
  static double GetContingencyReserveLoad(TBusGroup& group, int valueKind, bool max,
                                          bool refresh);
  static double GetOperatingReserveGen(TBusGroup& group, int valueKind, bool max,
                                       bool refresh);
  static double GetOperatingReserveLoad(TBusGroup& group, int valueKind, bool max,
                                        bool refresh);

  // Costs: cleared MW times the system MVA base times the device's price of the kind.
  // Reserve kind: 0 regulating up, 1 regulating down, 2 spinning, 3 supplemental,
  // 4 contingency (2 + 3), 5 operating (0 + 2 + 3).
  static double GetReserveCostGen(TBusGroup& group, int reserveKind, int valueKind,
                                  bool refresh);
  static double GetReserveCostLoad(TBusGroup& group, int reserveKind, int valueKind,
                                   bool refresh);

  // Area under the requirement curve up to the group's total cleared reserve; 0 without a
  // curve or with the enforce flag off.
  double GetOperatingBenefit(TBusGroup& group, int valueKind) const;
  double GetRegUpBenefit(TBusGroup& group, int valueKind) const;
  double GetRegDownBenefit(TBusGroup& group, int valueKind) const;
  double GetContingencyBenefit(TBusGroup& group, int valueKind) const;

  // Shortfalls for the OPF (present values, cleared MW, lists refreshed).
  double GetOperatingShortfall(TBusGroup& group) const;
  double GetRegUpShortfall(TBusGroup& group) const;
  double GetRegDownShortfall(TBusGroup& group) const;
  double GetContingencyShortfall(TBusGroup& group) const;
  // SpinFraction x supplemental - (1 - SpinFraction) x spinning, at least 0.
  double GetSpinPercentShortfall(TBusGroup& group) const;
  // By constraint code (31-40); any other code 0.
  double GetReserveShortfall(TBusGroup& group, int code) const;
  // The spinning-percentage rule on given totals (at least 0; not-a-number counts 0).
  static double SpinPercentShortfall(double spinFraction, double spinning,
                                     double supplemental);
  // The group's present spinning and supplemental reserve (generators and loads).
  static double SpinningTotal(TBusGroup& group);
  static double SupplementalTotal(TBusGroup& group);

 private:
  static bool Flag(int reserve) { return reserve >= 0 && reserve < 5; }
};

// Marginal cost reference of areas and super areas: 0 existing, 1 load, 2 injection group,
// 3 bus.
std::string MargCostReferenceText(int kind);
// The first character of the trimmed, upper-cased text: B 3, E 0, I 2, L 1; anything else
// leaves the kind unchanged.
void ParseMargCostReference(const std::string& text, int& kind);
// Checks the reference text a user enters for the reference kind. Not interactive: the
// trimmed text is taken. Interactive: the text must name an injection group or a bus of the
// case (looked up in the order the kind suggests; a bus is kept by its description); when
// it names the other kind the user is asked whether the kind should follow (no answer
// available means No), and when it names nothing a warning is shown. An accepted text,
// trimmed, becomes Name and the answer is true; a rejected one leaves Name (and the kind)
// unchanged.
bool ResolveMargCostReference(TPowerSystem* ownerCase, const std::string& text, int& kind,
                              std::string& name, bool interactive);

}  // namespace ky
