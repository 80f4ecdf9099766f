/*
 * Converts a line between values per unit of length and per-unit values of the whole line, and
 * stores line shunts either in a dialog's list or directly in the case. The two conversions are
 * inverses of each other and share the bases' impedance and admittance. Both shunt saves use the
 * same check of values and ID, and they finish their checks before they write, so a refusal leaves
 * the list or the case unchanged.
 */
#include "dialogs/branches/LineCalculators.h"

#include <cmath>
#include <complex>

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {
using TComplex = std::complex<double>;
constexpr double kLineCalculatorsMilesToKm = 1.609344;
}  // namespace

std::optional<TPerUnitLine> PerLengthToPerUnit(const TLineBases& bases, const TPerLengthValues& v, double length) {
  if (!bases.Valid() || !(length > 0)) return std::nullopt;
  const double zBase = bases.Impedance();
  const double yBase = bases.Admittance();
  TPerUnitLine pu;
  // With both shunt terms 0 the division z / y below has no meaning, so such a line takes the
  // plain product of value and length instead.
  if (v.GMicro != 0 || v.BMicro != 0) {
    const TComplex z(v.R, v.X);
    const TComplex y = TComplex(v.GMicro, v.BMicro) * 1e-6;
    // The characteristic impedance sqrt(z / y) and the propagation constant times length sqrt(z *
    // y) * length give the pi equivalent: the series branch is zc * sinh(gl), and the total shunt
    // of both legs is (2 / zc) * tanh(gl / 2).
    const TComplex zc = std::sqrt(z / y);
    const TComplex gl = std::sqrt(z * y) * length;
    const TComplex zPi = zc * std::sinh(gl);
    const TComplex yPi = (2.0 / zc) * std::tanh(gl / 2.0);
    pu.R = zPi.real() / zBase;
    pu.X = zPi.imag() / zBase;
    pu.B = yPi.imag() / yBase;
    pu.G = yPi.real() / yBase;
  } else {
    pu.R = v.R * length / zBase;
    pu.X = v.X * length / zBase;
    pu.B = v.BMicro * length / yBase / 1e6;
    pu.G = v.GMicro * length / yBase / 1e6;
  }
  return pu;
}

std::optional<TPerLengthValues> PerUnitToPerLength(const TLineBases& bases, const TPerUnitLine& pu, double length) {
  if (!bases.Valid() || !(length > 0)) return std::nullopt;
  const double zBase = bases.Impedance();
  const double yBase = bases.Admittance();
  TPerLengthValues v;
  if (pu.G != 0 || pu.B != 0) {
    const TComplex zPi(pu.R, pu.X);
    const TComplex yPi(pu.G, pu.B);
    // For the pi equivalent cosh(gl) = 1 + Z * Y / 2. The product Z * Y is the same in per unit as
    // in ohms and mhos, because the admittance base is the reciprocal of the impedance base, so no
    // base is needed here.
    const TComplex gl = std::acosh(1.0 + zPi * yPi / 2.0);
    const TComplex sinhGl = std::sinh(gl);
    // A zero sinh, as with no series impedance, leaves zc undefined, and no result is given.
    if (std::abs(sinhGl) == 0) return std::nullopt;
    // Inverts Z = zc * sinh(gl) and brings zc to ohms; gamma * zc and gamma / zc then give the
    // series and shunt terms per unit of length.
    const TComplex zc = zPi / sinhGl * zBase;
    const TComplex gamma = gl / length;
    const TComplex z = gamma * zc;
    const TComplex y = gamma / zc;
    v.R = z.real();
    v.X = z.imag();
    v.GMicro = y.real() * 1e6;
    v.BMicro = y.imag() * 1e6;
  } else {
    v.R = pu.R / length * zBase;
    v.X = pu.X / length * zBase;
    v.BMicro = pu.B / length * yBase * 1e6;
    v.GMicro = pu.G / length * yBase * 1e6;
  }
  return v;
}

double AmpsToMVA(double amps, double kV) { return amps * std::sqrt(3.0) * kV / 1000.0; }

double MVAToAmps(double mva, double kV) {
  if (kV == 0) return 0;
  return mva * 1000.0 / (std::sqrt(3.0) * kV);
}

void ConvertLengthUnit(TPerLengthValues& values, double& length, bool toKm) {
  // The factor x is the count of new length units in one old unit. Dividing the per-length values
  // and multiplying the length by it keeps their products: 0.5 ohms over 10 miles becomes about
  // 0.3107 ohms over 16.09344 km, still 5 ohms.
  const double x = toKm ? kLineCalculatorsMilesToKm : 1 / kLineCalculatorsMilesToKm;
  values.R /= x;
  values.X /= x;
  values.BMicro /= x;
  values.GMicro /= x;
  length *= x;
}

int CalculatorDecimals(double value) {
  // The logarithm of 0 is not finite, hence the special case. For 123.4 the ceiling is 3, which
  // leaves 3 decimals; for 0.05 it is -1, which gives 7.
  const int digits = value == 0 ? 1 : static_cast<int>(std::ceil(std::log10(std::fabs(value))));
  return std::max(0, 6 - digits);
}

std::string ProposeLineShuntID(const std::vector<TLineShuntCopy>& copies, bool atFromEnd) {
  // The loop ends because the list is finite: with "1" and "3" taken at this end it returns "2".
  for (int d = 1;; ++d) {
    const std::string id = std::to_string(d);
    bool taken = false;
    for (const TLineShuntCopy& c : copies) taken = taken || (c.AtFromEnd == atFromEnd && TrimBlank(c.ID) == id);
    if (!taken) return id;
  }
}

namespace {

// A shunt needs a conductance or a susceptance, then an ID: the message of the first missing
// (empty: both given), and the entry that should take the focus.
std::u16string LineShuntValueError(float g, float b, const std::string& id, std::string& focus) {
  if (g == 0 && b == 0) {
    focus = "g";
    return GetMsgText("LinShOpt", "KYS_Msg_Youmustspecifyaconductanceandorasusceptancevalue");
  }
  if (id.empty()) {
    focus = "IDnum";
    return GetMsgText("LinShOpt", "KYS_Msg_YoumustspecifyanIDforthelineshunt");
  }
  return {};
}

}  // namespace

std::u16string SaveLineShuntCopy(std::vector<TLineShuntCopy>& copies, int& index, const TLineShuntTexts& texts) {
  const auto g = static_cast<float>(ReadEntryNumberDef(texts.G, 0));
  const auto b = static_cast<float>(ReadEntryNumberDef(texts.B, 0));
  // The ID is trimmed and cut to two characters before it is checked or stored, so "123" is
  // handled as "12".
  const std::string id = TrimBlank(texts.ID).substr(0, 2);
  std::string focus;
  if (std::u16string refused = LineShuntValueError(g, b, id, focus); !refused.empty()) return refused;
  if (index >= 0 && index < static_cast<int>(copies.size())) {
    TLineShuntCopy& c = copies[static_cast<std::size_t>(index)];
    c = {id, texts.AtFromEnd, texts.Status, g, b};
    return {};
  }
  // Only the pair of end and ID has to be unique for a new copy; the same ID may stand at the
  // other end.
  for (const TLineShuntCopy& c : copies)
    if (c.AtFromEnd == texts.AtFromEnd && TrimBlank(c.ID) == id)
      return GetMsgText("LinShOpt", "KYS_Msg_AlineshuntwiththisIDandBusLocationalreadyexistsont");
  copies.push_back({id, texts.AtFromEnd, texts.Status, g, b});
  // Index now points at the new copy, so the next save with it overwrites that copy instead of
  // adding another.
  index = static_cast<int>(copies.size()) - 1;
  return {};
}

std::u16string SaveLineShuntToCase(TPowerSystem& ps, TLineShunts*& edited, const TLineShuntCaseTexts& texts,
                                   std::string& focus) {
  // The base-case and difference views write nothing; OK just closes.
  if (!DialogWritesCase(ps)) return {};
  const TLineShuntTexts& t = texts.Shunt;
  const auto g = static_cast<float>(ReadEntryNumberDef(t.G, 0));
  const auto b = static_cast<float>(ReadEntryNumberDef(t.B, 0));
  // An edited shunt supplies its own ID and end, so the texts for these two are ignored.
  const std::string id = edited ? edited->GetID() : TrimBlank(t.ID).substr(0, 2);
  const bool atFromEnd = edited ? edited->IsAtFromEnd() : t.AtFromEnd;
  if (std::u16string refused = LineShuntValueError(g, b, id, focus); !refused.empty()) return refused;
  TTRLine* branch = edited ? edited->GetBranch() : nullptr;
  if (!branch) {
    // A bus text that is no integer counts as 0, and the lookup is then skipped and ends in the
    // message for a missing line.
    const int from = ReadEntryInteger(TrimBlank(texts.From)).value_or(0);
    const int to = ReadEntryInteger(TrimBlank(texts.To)).value_or(0);
    if (from > 0 && to > 0) branch = ps.FindBranch(from, to, TrimBlank(texts.Circuit));
  }
  if (!branch) {
    focus = "EfBusNum";
    return GetMsgText("LinShOpt", "KYS_Msg_Thetransmissionlineyouspecifieddoesnotexists");
  }
  if (!edited && FindLineShunt(*branch, id, atFromEnd)) {
    focus = "IDnum";
    return GetMsgText("LinShOpt", "KYS_Msg_AlineshuntwiththisIDandBusLocationalreadyexistsont");
  }
  // The Y-bus follows the branch's terms: it is rebuilt.
  ps.FreeSolutionStructures(false, false);
  ps.SetModified(true);
  // Here the susceptance goes before the conductance. The returned shunt becomes the edited one,
  // so a second save updates it and skips the duplicate check.
  edited = SetLineShunt(*branch, id, atFromEnd, t.Status, b, g);
  return {};
}

}  // namespace ky
