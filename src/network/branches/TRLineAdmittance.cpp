// The admittance model of an AC branch: the effective impedance after bypass and impedance
// correction, the pi model with an off-nominal complex tap on the from side (also for a
// branch open at one end), the DC approximation, the derivatives of the terms by tap and
// phase, and the in-place updates of the four Y-bus entries the branch touches.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/StatusJournal.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// phase_ is kept in degrees while std::cos and std::sin take radians, so each use of the phase
// goes through this factor.
constexpr double kDegToRad = std::numbers::pi / 180.0;

// W and C of 1 - 1/(A + jV): the share of the series admittance seen through a series
// element whose far end is closed by a shunt.
void OneEndFactors(double a, double v, double& w, double& c) {
  // With d = a*a + v*v, 1/(a + jv) is (a - jv)/d, so the real part of the result is (d - a)/d and
  // the imaginary part is v/d. With no shunt at the far end a = 1 and v = 0, which gives w = 0 and
  // c = 0: a series element that ends in nothing draws no current.
  const double d = a * a + v * v;
  w = (v * v + a * (a - 1.0)) / d;
  c = v / d;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Effective impedance

double TTRLine::GetCorrectionFactor(int mode, double scale) const {
  // The factor stays 1 for a branch without transformer data or without a table. That holds for
  // mode 3 too, so a caller's scale has an effect only where a correction table is assigned.
  double k = 1.0;
  const TXFCorrection* table = xfData_ ? xfData_->GetCorrectionTable() : nullptr;
  if (table != nullptr) {
    switch (mode) {
      case 0:
        // Mode 0 follows the running solution: the table is skipped only when the ignore option is
        // set and the case is using the DC approximation at the moment. Mode 1 reads the table
        // regardless of both, and mode 2 falls to the default and leaves the factor at 1.
        if (!(TTesSolutionOptions::getDCIgnoreXFImpedanceCorrection() &&
              TPowerSystem::UseDCApprox()))
          k = table->GetFactor(phase_, tap_);
        break;
      case 1:
        k = table->GetFactor(phase_, tap_);
        break;
      case 3:
        k = scale;
        break;
      default:
        break;
    }
  }
  // A zero factor would wipe out both r and x and make the later division by r*r + x*x fail, so
  // zero counts as no correction.
  return k == 0 ? 1.0 : k;
}

void TTRLine::GetEffectiveImpedance(double& r, double& x, double scale, bool addStepUp,
                                    int mode) const {
  if (notBypassed_) {
    const double k = GetCorrectionFactor(mode, scale);
    r = k * static_cast<double>(r_);
    x = k * static_cast<double>(x_);
  } else {
    // A bypassed branch keeps a small fixed impedance in place of its own, so it still has a
    // series admittance and its Y-bus entries stay in use. The correction factor is not applied to
    // it.
    r = KyBranchMinR;
    x = KyBranchMinX;
  }
  if (!addStepUp) return;
  // The step-up transformers of the generators modelled behind the branch's ends.
  double stepR = 0;
  double stepX = 0;
  GetStepUpImpedance(stepR, stepX);
  r += stepR;
  x += stepX;
}

// Uses mode 0, so the answer can change with the global DC settings even when nothing on the
// branch has changed.
double TTRLine::GetEffectiveR(bool addStepUp) const {
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, addStepUp, 0);
  return r;
}

double TTRLine::GetEffectiveX(bool addStepUp) const {
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, addStepUp, 0);
  return x;
}

// ---------------------------------------------------------------------------------------
// Pi model

void TTRLine::GetLineShuntSums(bool fromEnd, double& g, double& b) const {
  // The sums are reset here, so earlier contents of g and b are lost. Empty slots and shunts that
  // are not closed contribute nothing.
  g = 0;
  b = 0;
  for (const auto& shunt : lineShunts_) {
    if (shunt && shunt->IsClosed() && shunt->IsAtFromEnd() == fromEnd) {
      g += shunt->GetG();
      b += shunt->GetB();
    }
  }
}

// Adds the branch's contribution to t, so with clear false several branches can be summed into one
// set of terms. Statuses 2 and 3 mean open at one end; any other value, including open, is
// computed as closed. A caller that may hold an open branch has to use zero terms instead, as
// ChangeLineStatus does.
void TTRLine::GetPiModelTerms(std::uint8_t endStatus, TPiModelTerms& t, bool clear,
                              bool seriesOnly, bool addStepUp, bool useScale, double scale) {
  if (clear) t = TPiModelTerms{};
  // A zero tap would divide by zero below. The repair is stored in the branch itself, which is why
  // this method is not const.
  if (tap_ == 0) SetTap(1.0);

  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, useScale ? scale : 1.0, addStepUp, useScale ? 3 : 0);
  const double tap = tap_;
  const double phi = static_cast<double>(phase_) * kDegToRad;
  const double m = r * r + x * x;
  const double g = r / m;
  const double b = -x / m;
  const double t2 = tap * tap;

  // With one end open no current passes between the buses, so the mutual terms stay as they were.
  // Otherwise they are -y*e^(j*phi)/tap for from-to and -y*e^(-j*phi)/tap for to-from, which
  // differ as soon as the phase is not zero. For r = 0, x = 0.1, tap 1.05 and no phase shift, both
  // Bft and Btf gain 9.524, while Btt gets -10 and Bff -10/1.1025 = -9.070 from the series part.
  if (endStatus != 2 && endStatus != 3) {
    const double c = phi == 0 ? 1.0 : std::cos(phi);
    const double s = phi == 0 ? 0.0 : std::sin(phi);
    t.Gft -= (r * c + x * s) / (m * tap);
    t.Bft -= (r * s - x * c) / (m * tap);
    t.Gtf -= (r * c - x * s) / (m * tap);
    t.Btf -= -(r * s + x * c) / (m * tap);
  }

  // The tap sits on the from side, so only the from diagonal is divided by its square. The phase
  // shift has magnitude 1 and cancels out of both diagonals.
  if (seriesOnly) {
    t.Gtt += g;
    t.Btt += b;
    t.Gff += g / t2;
    t.Bff += b / t2;
    return;
  }

  double lsFromG = 0;
  double lsFromB = 0;
  double lsToG = 0;
  double lsToB = 0;
  GetLineShuntSums(true, lsFromG, lsFromB);
  GetLineShuntSums(false, lsToG, lsToB);
  // Bypassing removes the branch's own charging along with its impedance, but the line shunts and
  // the magnetizing admittance are still counted.
  const double halfG = notBypassed_ ? g_ / 2.0 : 0.0;
  const double halfB = notBypassed_ ? b_ / 2.0 : 0.0;
  const double magG = xfData_ ? static_cast<double>(xfData_->GetMagnetizingG()) : 0.0;
  const double magB = xfData_ ? static_cast<double>(xfData_->GetMagnetizingB()) : 0.0;
  const double gp = r / m;
  const double xp = x / m;

  switch (endStatus) {
    case 2: {
      // From end connected, to end open: the series element ends in the to-end shunt.
      const double gs = lsToG + halfG + magG / 2.0;
      const double bs = lsToB + halfB + magB / 2.0;
      double w = 0;
      double c = 0;
      // The arguments are the real and imaginary parts of 1 + Z*Ysh. Multiplying the series
      // admittance gp - j*xp by w + jc then gives Ysh/(1 + Z*Ysh), the to-end shunt as seen
      // through the series impedance, and dividing by t2 refers it to the from bus.
      OneEndFactors(gs * r - bs * x + 1.0, bs * r + gs * x, w, c);
      t.Gff += lsFromG + halfG + magG + (w * gp + c * xp) / t2;
      t.Bff += lsFromB + halfB + magB + (c * gp - w * xp) / t2;
      break;
    }
    case 3: {
      // To end connected, from end open: the from-end shunt is referred through the tap.
      const double gs = lsFromG + halfG + magG;
      const double bs = lsFromB + halfB + magB;
      double w = 0;
      double c = 0;
      // Seen from the to side, a shunt on the from side appears multiplied by the tap squared, so
      // t2 enters Z*Ysh here. The result is already on the to side and needs no further division.
      OneEndFactors(t2 * (gs * r - bs * x) + 1.0, t2 * (bs * r + gs * x), w, c);
      t.Gtt += lsToG + halfG + magG / 2.0 + w * gp + c * xp;
      t.Btt += lsToB + halfB + magB / 2.0 + c * gp - w * xp;
      break;
    }
    default:
      t.Gtt += g + halfG + lsToG;
      t.Btt += b + halfB + lsToB;
      t.Gff += g / t2 + halfG + lsFromG + magG;
      t.Bff += b / t2 + halfB + lsFromB + magB;
      break;
  }
}

TTRLine::TPiModelTerms TTRLine::GetPiModelTerms(std::uint8_t endStatus) {
  TPiModelTerms t;
  GetPiModelTerms(endStatus, t, true, false, false, false, 1.0);
  return t;
}

// Returns false and leaves the outputs untouched when the bus is null or not a terminal of this
// branch. On success gii and bii are the diagonal share at the given bus, and gij and bij the
// entry in its row towards the other bus.
bool TTRLine::GetTermsSeenFromBus(std::uint8_t endStatus, const TBus* bus, double& gii,
                                  double& bii, double& gij, double& bij, TBus*& other) {
  if (bus == nullptr || (bus != fromBus_ && bus != toBus_)) return false;
  const TPiModelTerms t = GetPiModelTerms(endStatus);
  if (bus == fromBus_) {
    gii = t.Gff;
    bii = t.Bff;
    gij = t.Gft;
    bij = t.Bft;
    other = toBus_;
  } else {
    gii = t.Gtt;
    bii = t.Btt;
    gij = t.Gtf;
    bij = t.Btf;
    other = fromBus_;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Y-bus updates

void TTRLine::RemoveFromYBus(TYBus* yBus, bool update) { ShiftDiagonalTerms(yBus, update, -1.0); }

// The terms are computed from the branch's present values. To change a parameter with this pair,
// remove before the change and add after it; removing afterwards would subtract the new terms and
// leave the old ones behind. Mutual entries are not touched.
void TTRLine::AddToYBus(TYBus* yBus, bool update) { ShiftDiagonalTerms(yBus, update, 1.0); }

void TTRLine::ShiftDiagonalTerms(TYBus* yBus, bool update, double sign) {
  if (!update || IsOpen() || yBus == nullptr) return;
  // Both diagonals are checked before either is written, so a terminal without a place in the
  // matrix cannot leave half an update.
  if (yBus->DiagonalOf(fromBus_) == nullptr || yBus->DiagonalOf(toBus_) == nullptr) return;
  const TPiModelTerms t = GetPiModelTerms(GetStatusByte());
  yBus->AddToDiagonal(fromBus_, sign * t.Gff, sign * t.Bff);
  yBus->AddToDiagonal(toBus_, sign * t.Gtt, sign * t.Btt);
}

namespace {

// The four entries of a closed (or partly closed) branch in a built Y-bus, through the
// entries the branch keeps (a missing pair is made); false when the Y-bus is missing, the
// branch is open or a terminal has no place in the matrix.
bool LocateEntries(TYBus* yBus, TTRLine& line, TYBusBranchEntries& e) {
  if (yBus == nullptr || line.IsOpen()) return false;
  return LocateBranchEntries(*yBus, line, true, e);
}

}  // namespace

// Takes the old contribution out, runs the change and puts the new contribution in, so other
// branches sharing the same entries keep their part. Changing x from 0.1 to 0.2 with r = 0 and tap
// 1 removes -10 from each diagonal B and adds -5. The change itself runs even when the matrix
// cannot be updated.
template <typename Change>
void TTRLine::UpdateInYBus(TYBus* yBus, Change change) {
  TYBusBranchEntries e;
  const bool update = LocateEntries(yBus, *this, e);
  if (update) AddBranchTerms(e, GetPiModelTerms(GetStatusByte()), -1.0);
  change();
  if (update) AddBranchTerms(e, GetPiModelTerms(GetStatusByte()), 1.0);
}

// Must run after the new tap or phase is set, since it reads the new impedance from the branch;
// the old one has to be passed in. Nothing is logged when both r and x moved by less than 1e-5.
void TTRLine::LogImpedanceCorrection(double oldR, double oldX) {
  const double newR = GetEffectiveR(false);
  const double newX = GetEffectiveX(false);
  if (std::fabs(newR - oldR) < 1e-5 && std::fabs(newX - oldX) < 1e-5) return;
  std::int32_t color = 0;
  if (xfType_ == KyXFTypeLTC || xfType_ == KyXFTypeMvar)
    color = TTesSolutionOptions::getLogColorLogging(2);
  else if (xfType_ == KyXFTypePhase)
    color = TTesSolutionOptions::getLogColorLogging(3);
  const std::string key1 = "KYS_Log_Changingimpedancefortransformerduetoimpedancecorre";
  std::string line1 = WideToUTF8(GetLogText("YBus", key1 + ":1")) + GetDescription(2, false) +
                      WideToUTF8(GetLogText("YBus", key1 + ":2"));
  std::string line2 = WideToUTF8(GetLogText("YBus", "KYS_Log_FromTo:1")) +
                      FormatRealWithDecimals(8, 5, oldR) + "+j" +
                      FormatRealWithDecimals(8, 5, oldX) +
                      WideToUTF8(GetLogText("YBus", "KYS_Log_FromTo:2")) +
                      FormatRealWithDecimals(8, 5, newR) + "+j" +
                      FormatRealWithDecimals(8, 5, newX);
  AddColoredMessageToLog(line1, color, false);
  AddColoredMessageToLog(line2, color, false);
}

void TTRLine::ChangeTapInYBus(TYBus* yBus, double value) {
  // The old impedance has to be read before UpdateInYBus, because setting the tap can select
  // another factor from the correction table.
  const bool logIt = xfData_ && xfData_->GetCorrectionTable() && value != tap_;
  const double oldR = logIt ? GetEffectiveR(false) : 0;
  const double oldX = logIt ? GetEffectiveX(false) : 0;
  UpdateInYBus(yBus, [&] { SetTap(value); });
  if (logIt) LogImpedanceCorrection(oldR, oldX);
}

void TTRLine::ChangePhaseInYBus(TYBus* yBus, double value) {
  // The phase is compared in single precision, as it is stored. A double such as 30.1 differs from
  // its float counterpart and would otherwise look like a change each time.
  const bool logIt = xfData_ && xfData_->GetCorrectionTable() &&
                     static_cast<float>(value) != phase_;
  const double oldR = logIt ? GetEffectiveR(false) : 0;
  const double oldX = logIt ? GetEffectiveX(false) : 0;
  UpdateInYBus(yBus, [&] { SetPhase(value); });
  if (logIt) LogImpedanceCorrection(oldR, oldX);
}

void TTRLine::ChangeRInYBus(TYBus* yBus, double value) {
  UpdateInYBus(yBus, [&] { SetR(value); });
}

void TTRLine::ChangeXInYBus(TYBus* yBus, double value) {
  UpdateInYBus(yBus, [&] { SetX(value); });
}

void TTRLine::ChangeBInYBus(TYBus* yBus, double value) {
  UpdateInYBus(yBus, [&] { SetB(value); });
}

void TTRLine::ChangeGInYBus(TYBus* yBus, double value) {
  UpdateInYBus(yBus, [&] { SetG(value); });
}

void TTRLine::ChangeBypassInYBus(TYBus* yBus, bool notBypassed) {
  UpdateInYBus(yBus, [&] { SetNotBypassed(notBypassed); });
}

// The case is taken from whichever terminal exists. A number that is zero, negative or not found
// gives a null table, but the number is still passed on to the transformer data.
void TTRLine::ChangeCorrectionTable(TYBus* yBus, std::int32_t number) {
  if (!xfData_) return;
  TPowerSystem* owner = fromBus_ ? fromBus_->GetCase() : (toBus_ ? toBus_->GetCase() : nullptr);
  TXFCorrection* table =
      number > 0 && owner ? owner->XFCorrections().FindByNumber(number) : nullptr;
  UpdateInYBus(yBus, [&] { xfData_->SetCorrectionTable(number, table); });
}

// Sets every parameter between one removal and one addition, so the matrix is written twice
// instead of twice per parameter. With useScale the new terms take the caller's factor in place of
// the table lookup, and no impedance message is logged.
void TTRLine::ChangeLineParameters(TYBus* yBus, bool notBypassed, bool useScale, double tap,
                                   double phase, double r, double x, double b, double g,
                                   double scale) {
  const bool logIt = !useScale && xfData_ && xfData_->GetCorrectionTable() &&
                     (tap != tap_ || static_cast<float>(phase) != phase_);
  const double oldR = logIt ? GetEffectiveR(false) : 0;
  const double oldX = logIt ? GetEffectiveX(false) : 0;
  TYBusBranchEntries e;
  const bool update = LocateEntries(yBus, *this, e);
  if (update) AddBranchTerms(e, GetPiModelTerms(GetStatusByte()), -1.0);
  SetTap(tap);
  SetPhase(phase);
  SetNotBypassed(notBypassed);
  SetR(r);
  SetX(x);
  SetB(b);
  SetG(g);
  // The same entries found before the change are reused, since none of the setters above moves the
  // branch to other buses.
  if (update) {
    TPiModelTerms t;
    GetPiModelTerms(GetStatusByte(), t, true, false, false, useScale, scale);
    AddBranchTerms(e, t, 1.0);
  }
  if (logIt) LogImpedanceCorrection(oldR, oldX);
}

// Returns 1 when the status was changed, and 0 when it already had the new value or the matrix
// entries could not be found. Inside a superbus the status is still switched, but the matrix is
// left alone.
int TTRLine::ChangeLineStatus(TYBus* yBus, bool updateYBus, std::uint8_t newStatus,
                              bool sectionOnly) {
  if (insideSuperbus_) updateYBus = false;
  // A section of a line whose sections open and close together hands the change to the
  // line, which changes every section (each marked as coming from the line).
  if (!sectionOnly && GetMSLine() && GetMSLine()->GetForbidMixedStatuses()) {
    const bool changed = GetMSLine()->SetSectionStatuses(yBus, newStatus, updateYBus);
    if (changed && updateYBus && yBus && newStatus == KyBranchStatusClosed)
      GetMSLine()->UpdateDummyBusStates();
    return changed ? 1 : 0;
  }
  if (newStatus == GetStatusByte()) return 0;

  // Find the entries first: a missing entry leaves everything as it was.
  TYBusBranchEntries e;
  const bool update = updateYBus && yBus != nullptr;
  if (update) {
    // Unlike the parameter changes, this passes false, so a missing pair of entries is reported as
    // an error instead of being made.
    if (!LocateBranchEntries(*yBus, *this, false, e)) {
      const std::string key = "KYS_Msg_InChangeLineStatusConnectionnotinYbusError";
      ShowErrorMessage(WideToUTF8(GetMsgText("Globals", key + ":1")) + GetDescription(2, false) +
                           WideToUTF8(GetMsgText("Globals", key + ":2")),
                       "", false, 0, false);
      return 0;
    }
  }

  SetStateFlag(KyBranchStateStatusSwitched, true);
  // The old terms must be taken while the old status is still set. The new ones need no status
  // change first, because the end status is passed as an argument; open is replaced by zero terms
  // at either side.
  const TPiModelTerms oldTerms =
      IsOpen() ? TPiModelTerms{} : GetPiModelTerms(GetStatusByte());
  const TPiModelTerms newTerms =
      newStatus == KyBranchStatusOpen ? TPiModelTerms{} : GetPiModelTerms(newStatus);

  // When one end is dead, it takes over the voltage of the live end, shifted by the transformer's
  // phase so that no artificial angle difference appears across the branch. With the to bus at
  // 1.02 pu and 10 degrees and a phase of 30 degrees, the from bus starts at 1.02 pu and 40
  // degrees.
  if (newStatus == KyBranchStatusClosed && fromBus_ && toBus_) {
    const double phi = static_cast<double>(phase_) * kDegToRad;
    if (!fromBus_->IsConnected() && toBus_->IsConnected())
      fromBus_->SetVoltPolar(toBus_->GetVoltPU(), toBus_->GetAngleRad() + phi);
    else if (!toBus_->IsConnected() && fromBus_->IsConnected())
      toBus_->SetVoltPolar(fromBus_->GetVoltPU(), fromBus_->GetAngleRad() - phi);
    if (fromBus_->IsConnected() && toBus_->IsConnected()) {
      // Between two connected buses a voltage near zero is no usable starting point, so it is
      // replaced by 1.0 pu at angle zero.
      if (fromBus_->GetVoltPU() < 0.001) fromBus_->SetVoltPolar(1.0, 0.0);
      if (toBus_->GetVoltPU() < 0.001) toBus_->SetVoltPolar(1.0, 0.0);
    }
  }

  // Only the difference is written, straight into the entries, so the change and the two written
  // rows are noted here as well. Closing adds the full new terms because the old ones are zero;
  // opening subtracts the old terms.
  if (update) {
    NoteYBusEntriesChanged();
    yBus->NoteRowWritten(e.From->Column);
    yBus->NoteRowWritten(e.To->Column);
    e.ToFrom->G += newTerms.Gtf - oldTerms.Gtf;
    e.ToFrom->B += newTerms.Btf - oldTerms.Btf;
    e.FromTo->G += newTerms.Gft - oldTerms.Gft;
    e.FromTo->B += newTerms.Bft - oldTerms.Bft;
    e.To->G += newTerms.Gtt - oldTerms.Gtt;
    e.To->B += newTerms.Btt - oldTerms.Btt;
    e.From->G += newTerms.Gff - oldTerms.Gff;
    e.From->B += newTerms.Bff - oldTerms.Bff;
    if (fromBus_ && fromBus_->GetArea() && fromBus_->GetCase()) yBus->SetNetworkChanged(true);
  }
  const bool statusChanges = GetStatusByte() != newStatus;
  SetStatus(newStatus);
  if (statusChanges) JournalStatusChange(*this);
  // The next solution smooths the angles across the branch (or its path) from it.
  SetStatusChangedMark(true);
  // Start values estimated for the previous topology no longer fit, so they are marked as not
  // estimated and the case is told that its topology changed.
  if (fromBus_ && fromBus_->GetCase()) {
    fromBus_->GetCase()->SetStartValuesEstimated(false);
    fromBus_->GetCase()->SetTopologyChanged(true);
  }
  return 1;
}

// The argument is true when the branch's own impedance is in use and false when it is bypassed.
// The switched and changed marks are set only on the way into bypass; the matrix is updated in
// both directions.
int TTRLine::ChangeBypassStatus(TYBus* yBus, bool notBypassed) {
  if (notBypassed == notBypassed_) return 0;
  if (!notBypassed) {
    SetStateFlag(KyBranchStateBypassSwitched, true);
    SetBypassChangedMark(true);
    if (fromBus_ && fromBus_->GetCase()) fromBus_->GetCase()->SetStartValuesEstimated(false);
  }
  if (yBus && fromBus_ && fromBus_->GetArea() && fromBus_->GetCase())
    yBus->SetNetworkChanged(true);
  ChangeBypassInYBus(yBus, notBypassed);
  return 1;
}

// ---------------------------------------------------------------------------------------
// DC approximation

double TTRLine::GetDCReactance() const {
  double r = 0;
  double x = 0;
  // The option alone picks the mode here, without asking whether the case is in DC mode, since a
  // DC value is wanted in any event.
  GetEffectiveImpedance(r, x, 1.0, false,
                        TTesSolutionOptions::getDCIgnoreXFImpedanceCorrection() ? 2 : 1);
  double result = TTesSolutionOptions::getDCPFModelType() != 0 ? (r * r + x * x) / x : x;
  if (phase_ != 0 && !TTesSolutionOptions::getDCIgnorePhaseShifterCosineTerm()) {
    double c = std::cos(static_cast<double>(phase_) * kDegToRad);
    // Near 90 degrees the cosine goes to zero and callers divide by the result, so its size is
    // held at 0.01 or more with the sign kept.
    if (std::fabs(c) < 0.01) c = c < 0 ? -0.01 : 0.01;
    result *= c;
  }
  return result;
}

// Kinds 0 and 2 work from the AC impedance and leave out the phase cosine; other kinds invert
// GetDCReactance. For r = 0.03 and x = 0.1, kind 0 gives 9.174 and kind 2 gives 0.248 + 9.174 -
// 1.101 = 8.321.
double TTRLine::GetDCSusceptance(int kind) const {
  if (kind != 0 && kind != 2) return 1.0 / GetDCReactance();
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, false, 0);
  const double m = r * r + x * x;
  if (kind == 0) return x / m;
  const double gs = r / m;
  const double bs = x / m;
  return 0.3 * gs * gs / bs + bs - 0.4 * gs;
}

void TTRLine::GetDCAdmittancePair(double& a, double& b) const {
  const double x = GetDCReactance();
  a = -1.0 / x;
  b = 1.0 / x;
}

// ---------------------------------------------------------------------------------------
// Derivatives

TTRLine::TPiModelTerms TTRLine::GetTapDerivativeTerms() const {
  const double r = GetEffectiveR(false);
  const double x = GetEffectiveX(false);
  const double m = r * r + x * x;
  const double t = tap_ == 0 ? 1.0 : static_cast<double>(tap_);
  const double phi = static_cast<double>(phase_) * kDegToRad;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  TPiModelTerms d;
  d.Gtf = (r * c - x * s) / (m * t * t);
  d.Btf = -(r * s + x * c) / (m * t * t);
  d.Gft = (r * c + x * s) / (m * t * t);
  d.Bft = (r * s - x * c) / (m * t * t);
  d.Gff = -2.0 * r / (m * t * t * t);
  d.Bff = 2.0 * x / (m * t * t * t);
  return d;
}

// The derivatives are per radian; multiply by kDegToRad for a change per degree. Neither diagonal
// depends on the phase, so just the mutual terms are set.
TTRLine::TPiModelTerms TTRLine::GetPhaseDerivativeTerms() const {
  const double r = GetEffectiveR(false);
  const double x = GetEffectiveX(false);
  const double m = r * r + x * x;
  const double t = tap_ == 0 ? 1.0 : static_cast<double>(tap_);
  const double phi = static_cast<double>(phase_) * kDegToRad;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  TPiModelTerms d;
  d.Gtf = (r * s + x * c) / (m * t);
  d.Btf = (r * c - x * s) / (m * t);
  d.Gft = (r * s - x * c) / (m * t);
  d.Bft = -(r * c + x * s) / (m * t);
  return d;
}

// Gives the change of the flow into the branch at each end per unit of tap, or per radian of
// phase, with both bus voltages held fixed. Without both terminals the default result is returned.
TTRLine::TFlowDerivatives TTRLine::GetFlowDerivatives(bool tap) const {
  TFlowDerivatives out;
  if (fromBus_ == nullptr || toBus_ == nullptr) return out;
  const TPiModelTerms d = tap ? GetTapDerivativeTerms() : GetPhaseDerivativeTerms();
  const double ef = fromBus_->GetBusE();
  const double ff = fromBus_->GetBusF();
  const double et = toBus_->GetBusE();
  const double ft = toBus_->GetBusF();
  // dI = dYii Vi + dYij Vj; dS = Vi conj(dI).
  auto flow = [](double gii, double bii, double gij, double bij, double ei, double fi,
                 double ej, double fj, float& p, float& q) {
    const double ir = gii * ei - bii * fi + gij * ej - bij * fj;
    const double ii = gii * fi + bii * ei + gij * fj + bij * ej;
    p = static_cast<float>(ei * ir + fi * ii);
    q = static_cast<float>(fi * ir - ei * ii);
  };
  flow(d.Gff, d.Bff, d.Gft, d.Bft, ef, ff, et, ft, out.PFrom, out.QFrom);
  // The to end uses the same formula with the two buses exchanged, so its own voltage comes first.
  flow(d.Gtt, d.Btt, d.Gtf, d.Btf, et, ft, ef, ff, out.PTo, out.QTo);
  return out;
}

namespace {

// Count is the number of entries ever written, not the number held; once it passes the array size,
// new entries overwrite the oldest.
struct TStatusJournal {
  std::uint64_t Count = 0;
  TStatusJournalEntry Entries[kStatusJournalSize];
};

// Each thread has its own journal, so no lock is needed, but a status change made on one thread is
// invisible to readers on another.
TStatusJournal& ThreadStatusJournal() {
  thread_local TStatusJournal journal;
  return journal;
}

}  // namespace

void JournalStatusChange(const TTRLine& branch) {
  TStatusJournal& journal = ThreadStatusJournal();
  // The slot is the serial modulo the size: with a size of 4, serial 5 lands in slot 1 and
  // replaces serial 1. The entry refers to the branch by address and does not keep it alive.
  journal.Entries[journal.Count % kStatusJournalSize] = {&branch, branch.GetListNumber()};
  ++journal.Count;
}

std::uint64_t StatusJournalCount() { return ThreadStatusJournal().Count; }

// The newest serial is StatusJournalCount() - 1. The caller must check that the serial lies within
// the last kStatusJournalSize entries, since an older one silently returns the newer entry that
// took its slot.
const TStatusJournalEntry& StatusJournalEntry(std::uint64_t serial) {
  return ThreadStatusJournal().Entries[serial % kStatusJournalSize];
}

}  // namespace ky
