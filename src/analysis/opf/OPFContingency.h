// Post-contingency rows of the OPF: the violations a contingency analysis left (a branch
// beyond its limit after a contingency) become rows over the controls whose coefficients are
// the branch's flow sensitivities after the contingency, from the outage distribution factors
// of the branches the contingency opens (DC).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ky {

class TCtgRec;
class TKyLPControlArray;
class TKyObject;
class TPowerSystem;

// One post-contingency violation the OPF may take into its tableau.
struct TKyOPFCTGViolation {
  TCtgRec* Contingency = nullptr;
  std::string ContingencyName;
  // The violated branch; null when the violation named no element of the case.
  TKyObject* Element = nullptr;
  // The post-contingency limit (per unit, scaled).
  double Limit = 0;
  bool Skip = false;
  bool InTableau = false;
  int RowNumber = 0;
};

// The branch violations of the contingency records' last solutions, one per branch and
// contingency (records' own order); a violation whose branch is not in the case keeps no
// element.
std::vector<std::unique_ptr<TKyOPFCTGViolation>> KyOPFContingencyViolations(TPowerSystem& ps);

// The row of a violation in DC: every control's coefficient (the branch's flow sensitivity
// plus each opened branch's, times its outage factor) and the post-contingency flow, both
// measured in the direction the flow takes after the contingency. False without a branch, a
// contingency or a DC matrix, or when the outage splits the system.
bool KyOPFContingentRowDC(TKyLPControlArray& controls, TPowerSystem& ps, const TKyOPFCTGViolation& v,
                          double& flow, bool& reversed);

}  // namespace ky
