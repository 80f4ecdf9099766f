// The two-port (ABCD) form of an AC branch's pi section, in per unit, with its sending end at
// the from bus: a chain of sections is the product of their matrices in chain order. Used to
// merge the sections of a multi-section line into one branch.
#pragma once

#include <complex>

namespace ky {

class TTRLine;

struct TBranchTwoPort {
  std::complex<float> A;
  std::complex<float> B;
  std::complex<float> C;
  std::complex<float> D;
  // This section followed by Next.
  TBranchTwoPort Then(const TBranchTwoPort& next) const {
    return {A * next.A + B * next.C, A * next.B + B * next.D, C * next.A + D * next.C,
            C * next.B + D * next.D};
  }
};

// Z = R + jX; Yf and Yt half the charging plus the closed line shunts of each end; A = 1 +
// Z Yt, B = Z, C = Yf + Yt + Z Yf Yt, D = 1 + Z Yf. All zero for a null branch.
TBranchTwoPort SectionTwoPort(const TTRLine* branch);
// The two-port written back into the branch: R and X from B, the end admittances from D
// and A (a zero B leaves the shunt side alone), charging from the common susceptance and
// line shunts for the rest; the terminals' connections are added when missing.
void SetBranchFromTwoPort(TTRLine& branch, const TBranchTwoPort& twoPort);

}  // namespace ky
