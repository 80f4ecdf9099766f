// What the rows of the OPF tableau constrain.
//
// A TKyLPConstraint names a constraint type, the constrained element, a reference element
// (the bus flow is measured from, an island's reference bus) and, for security-constrained
// rows, the contingency violation the row stands for. A TKyLPTabRow is an OPF tableau row:
// it evaluates its constraint on the case (flow, limit, tolerance and the right-hand side,
// which is the present value of the row's slack).
//
// Every MW value is per unit of the system MVA base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/opf/lp/LPTabRow.h"

namespace ky {

class TBus;
class TKyLPTableau;
class TPowerSystem;

// Constraint types (part of the tableau stream).
inline constexpr int KyOPFRowBranchMVA = 3;  // MW in DC
inline constexpr int KyOPFRowBranchMW = 4;
inline constexpr int KyOPFRowArea = 5;
inline constexpr int KyOPFRowInterface = 24;
inline constexpr int KyOPFRowSuperArea = 25;
inline constexpr int KyOPFRowRegulation = 28;
inline constexpr int KyOPFRowAreaOPR = 31;  // 31..35 area reserves, 36..40 zone reserves
inline constexpr int KyOPFRowAreaSPN = 35;
inline constexpr int KyOPFRowZoneOPR = 36;
inline constexpr int KyOPFRowZoneSPN = 40;
inline constexpr int KyOPFRowGenMax = 41;
inline constexpr int KyOPFRowGenMin = 42;
inline constexpr int KyOPFRowLoadMax = 43;
inline constexpr int KyOPFRowLoadMin = 44;
inline constexpr int KyOPFRowIsland = 57;

class TTRLine;

// The bits of a regulating transformer's OPF flags the OPF sets.
inline constexpr int KyXFOPFBitBinding = 2;
inline constexpr int KyXFOPFBitUnenforceable = 3;

// The OPF's view of a branch limit: the flow at the limiting terminal (MW in DC or with
// MWLimits, else MVA) and the limit scaled by the limit set's percentage, both per unit of
// the MVA base. False for a branch that is not monitored; Exceeded tells whether the flow
// is beyond the limit.
bool KyOPFBranchFlowAndLimit(TPowerSystem& ps, TTRLine& branch, bool dc, bool mwLimits,
                             TBus*& terminal, double& flow, double& limit, bool& exceeded);

class TInterface;
class TBusLoad;
class TPSShuntObjectWithOPFReserve;

// The room a device's reserves leave: its maximum less its MW and up reserves (Maximum), or
// its MW less its down reserve (the up reserve with a single up/down control) less its
// minimum; per unit.
double KyOPFReserveHeadroom(const TPSShuntObjectWithOPFReserve& device, double mw, double mwMax, double mwMin,
                            bool maximum);

// The room a load's reserves leave: its maximum less its MW and up reserves (Maximum), or its
// MW less its down reserve less its minimum; per unit.
double KyOPFLoadReserveHeadroom(const TBusLoad& load, bool maximum);

// The same for an interface: its MW flow and its limit scaled by the limit set's percentage;
// Lower is minus the limit when it is monitored in both directions, else -1e10. False
// without a positive limit.
bool KyOPFInterfaceFlowAndLimit(const TInterface& face, bool dc, double& flow, double& limit,
                                double& lower, bool& exceeded);

class TKyLPConstraint : public TLPConstraint {
 public:
  using TLPConstraint::TLPConstraint;

  // The description; Short leaves the object-type word out of group and device texts.
  void Describe(std::string& text) const override { text = Description(false); }
  std::string Description(bool shortForm) const;
  // The name of the contingency of the row's violation; empty for a row of the base case.
  std::string ContingencyName() const;
  void GetKey(int& kind, int& first, int& second, std::string& text,
              std::string& contingencyName) const override;
  double CoefficientThreshold(int variableKind) const override;
  // Marks the element as the OPF could not hold it (branches, interfaces, regulators,
  // reserve requirements, the units' reserve limits); balance rows mark nothing.
  void MarkUnenforceable() override;

  // The element a row description names, with the type (unchanged when the text matches
  // no pattern) and, for area rows of an island, the island bus as Reference.
  static TKyObject* ParseDescription(const std::string& text, TPowerSystem* ps,
                                     TKyObject*& reference, int& type);

  // The stored key kind of a type and back (an unknown kind reads as type 3).
  static int TypeToKeyKind(int type);
  static int KeyKindToType(int keyKind);
};

// What a row evaluation finds besides the right-hand side.
struct TKyRowEvaluation {
  double Flow = 0;
  double Limit = 0;
  double LowerLimit = 0;
  double Tolerance = 0;
  bool Enforced = false;
};

class TKyLPTabRow : public TLPTabRow {
 public:
  TKyLPTabRow(TLPTableau* tableau, bool flag1, double rightHandSide,
              std::unique_ptr<TLPConstraint> constraint);

  // "KyLPTabRow" ("LP Tableau Row"): keyed by its description, its contingency's name
  // (LPOPFCTGID, "Base Case" for a row of the base case) and its slack's position.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

  std::unique_ptr<TLPConstraint> CreateConstraint(int kind, int first, int second,
                                                  const std::string& text) override;
  std::string GetName() const override;
  double Evaluate() override {
    TKyRowEvaluation ignored;
    return Evaluate(ignored);
  }
  // The right-hand side: the value the row's slack has at the case's present state.
  double Evaluate(TKyRowEvaluation& out) const;

  TPowerSystem* GetCase() const;
  // The log text of a row at its penalty: Prefix, what is violated, then the row's value
  // (minus it for balance, reserve and limit rows) in MW or MVA, width 7 and 1 decimal.
  // Empty for a row without constraint or element.
  std::u16string ViolationText(const std::u16string& prefix) const;
  const TKyLPConstraint* OPFConstraint() const {
    return static_cast<const TKyLPConstraint*>(Constraint());
  }
  bool Flipped() const { return flipped_; }
  void SetFlipped(bool value) { flipped_ = value; }
  // The row's small ACE is being corrected (balance rows keep it for the correction run).
  bool ACECorrectionMark() const { return aceMark_; }
  void SetACECorrectionMark(bool value) { aceMark_ = value; }
  // The row's stay at its penalty was told in the log (the AC re-evaluation tells it once,
  // until the row leaves its penalty).
  bool PenaltyLogged() const { return penaltyLogged_; }
  void SetPenaltyLogged(bool value) { penaltyLogged_ = value; }

 private:
  // The small-ACE correction of a balance row's right-hand side R (see the .cpp).
  double CorrectSmallACE(double r, double tolerance) const;
  bool flipped_ = false;
  mutable bool aceMark_ = false;
  bool penaltyLogged_ = false;
};

}  // namespace ky
