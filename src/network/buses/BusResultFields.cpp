// The bus fields that show what analyses leave on a bus or hold in tables the bus can look
// into: contingency violations, sensitivities, PV and QV monitoring, fault results, the rows
// of the network matrices and the lines of the quick power-flow report.
//
// A result that does not exist reads as not valid (an empty text), except where a field
// has an answer of its own: 0 for a missing element of the voltage sensitivity vector,
// "Not done yet" for report lines that are not built.

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/BusJacobianMatrix.h"
#include "case/YBus.h"
#include "case/SolutionData.h"
#include "foundation/SparMat.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ContingencyObjectViolList.h"
#include "network/FaultFieldValues.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/TransmissionCorridor.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

using namespace busfield;

namespace {

constexpr double kPi = 3.1415926535897932385;

// Element Index (1-based) of the vector, 0 when it is missing.
double VectorElement(const std::vector<float>& v, int index) {
  return index >= 1 && index <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(index - 1)]
                                                           : 0.0;
}

}  // namespace

// True means that the field belongs to this group and a is filled, even when the value is marked
// not valid. False leaves a untouched so that the caller can look elsewhere.
bool TBus::AnswerResultField(std::uint16_t t, int loc, int kind, TBusFieldAnswer& a) const {
  using A = TBusFieldAnswer;
  (void)kind;
  // Both helpers return true, so a case can fill the answer and leave in one statement.
  auto number = [&](double v, bool valid = true) {
    a = A::Number(v, valid);
    return true;
  };
  auto text = [&](std::string s) {
    a = A::OfText(std::move(s));
    return true;
  };
  // The model of the bus that the power flow solves (the representative under
  // consolidation).
  const TBus* solved = representative_ && representative_ != this ? representative_ : this;
  // These two flags decide which reading of the shared Q/V sensitivity is valid: by Q at a PQ bus,
  // by V at a voltage-controlled one.
  const bool pq = solved->IsConnected() && solved->IsPQ();
  const bool voltageControlled = solved->IsConnected() && solved->IsVoltageControlled();

  // The monitoring flags are recognised through BusPVFlagIndex, not by case labels, so they are
  // handled before the switch.
  if (const int index = BusPVFlagIndex(t); index >= 0)
    return text(KyBooleanToYesNo(GetPVMonitorFlag(index)));

  switch (t) {
    // ---- Contingency results ----
    case CTGViol:
      a = A::NumberWithText(ViolationCount(), true, std::to_string(ViolationCount()));
      return true;
    case CTGViolDiff: {
      // Without a violation list the count is a valid 0, unlike the worst values below, which are
      // then not valid.
      const int n = ViolationList() ? ViolationList()->CountNew() : 0;
      a = A::NumberWithText(n, true, std::to_string(n));
      return true;
    }
    // The worst of the bus's violations over all contingencies (no value without one).
    case BusMaxVoltageContingency:
    case BusMinVoltageContingency:
    case BusMaxVoltageCTGCompare:
    case BusMinVoltageCTGCompare:
    case BusMaxVoltageCTGDiff:
    case BusMinVoltageCTGDiff:
    case BusMaxdVdQContingency: {
      // The list's category is 10 for dV/dQ, 3 for the maximum and 2 for the minimum. The name
      // fields further down choose the same numbers, so both places must change together.
      const std::uint8_t category = t == BusMaxdVdQContingency ? 10
                                    : (t == BusMaxVoltageContingency || t == BusMaxVoltageCTGCompare ||
                                       t == BusMaxVoltageCTGDiff)
                                        ? 3
                                        : 2;
      double v = 0;
      bool found = false;
      if (const TContingencyObjectViolList* list = ViolationList()) {
        if (t == BusMaxVoltageCTGCompare || t == BusMinVoltageCTGCompare)
          found = list->WorstComparedValue(category, v);
        else if (t == BusMaxVoltageCTGDiff || t == BusMinVoltageCTGDiff)
          found = list->ExtremeDifference(category, v, loc != 1, loc != 0);
        else
          found = list->WorstValue(category, v);
      }
      return number(found ? v : 0, found);
    }
    case BusMaxVoltageContingencyName:
    case BusMinVoltageContingencyName:
    case BusMaxdVdQContingencyName: {
      // The name stays empty when the bus has no violation list.
      std::string name;
      if (const TContingencyObjectViolList* list = ViolationList())
        list->WorstContingencyName(
            t == BusMaxdVdQContingencyName ? 10 : (t == BusMaxVoltageContingencyName ? 3 : 2), name);
      return text(name);
    }

    // ---- Sensitivities ----
    // The base case keeps the P and Q sensitivities.
    case BusgenericSensP: {
      // Kind 1 asks for the base case's value and kind 2 for the change from it. With 0.30 now and
      // 0.25 in the base case, kind 2 gives 0.05. Without a stored base case both kinds fall back
      // to the present value.
      const TBCBus* bc = (kind == 1 || kind == 2) ? baseCase_ : nullptr;
      if (!bc) return number(GetGenericSensP());
      return number(kind == 1 ? bc->GenericSensP : GetGenericSensP() - bc->GenericSensP);
    }
    case BusgenericSensQ: {
      const TBCBus* bc = (kind == 1 || kind == 2) ? baseCase_ : nullptr;
      if (!bc) return number(GetGenericSensQV(), pq);
      // Validity follows the present bus type, also when the base case's value is shown.
      return number(kind == 1 ? bc->GenericSensQ : GetGenericSensQV() - bc->GenericSensQ, pq);
    }
    case BusGenericSensV:
      // This is the same stored number that BusgenericSensQ reads; the bus type decides which of
      // the two fields shows it as valid.
      return number(GetGenericSensQV(), voltageControlled);
    case MultBusTLRSens:
      // The location counts from 0 and VectorElement from 1, hence the added 1. Since
      // VectorElement gives 0 for a missing element, validity is passed separately.
      return number(VectorElement(Analysis().MultTLR, loc + 1),
                    loc >= 0 && loc < static_cast<int>(Analysis().MultTLR.size()));
    case ETLR:
      return number(GetETLR());
    case WTLR:
      return number(GetWTLR());
    case BusLODFAngle:
      // The stored angle is scaled by the case's LODF flow multiplier and turned from radians into
      // degrees; without a case the result is 0.
      return number(GetLODFAngle() * (case_ ? case_->GetLODFFlowMultiplier() : 0.0) * 180.0 / 3.14159265358979323846);
    case GenLODFMW:
      return number(0, false);
    case BusSensVP:
      return number(VectorElement(Analysis().VoltSens, 1));
    case BusSensVQ:
      return number(VectorElement(Analysis().VoltSens, 2));
    case BusdVdP:
      return number(VectorElement(Analysis().VoltSens, 3));
    case pvBusdVdQ:
      return number(VectorElement(Analysis().VoltSens, 4));
    case BusSensdAngledP:
      if (loc < 0 || loc > 2) return number(0, false);
      // Locations 0, 1 and 2 read positions 5, 7 and 9 here, and the Q field below reads 6, 8 and
      // 10 between them.
      return number(VectorElement(Analysis().VoltSens, 5 + 2 * loc));
    case BusSensdAngledQ:
      if (loc < 0 || loc > 2) return number(0, false);
      // The Q sensitivity at location 0 counts only at a PQ bus; locations 1 and 2 are valid
      // regardless of the bus type.
      return number(VectorElement(Analysis().VoltSens, 6 + 2 * loc), loc != 0 || pq);
    case BusTCFlowThruForward:
    case BusTCFlowThruBackward:
    case BusTCLevelForward:
    case BusTCLevelBackward: {
      // The location is the corridor's place in the case's list; 0 beyond it.
      const TTransmissionCorridor* c = case_ ? case_->Corridors().GetCorridor(loc) : nullptr;
      if (!c) return number(0);
      // The corridor keeps its shares and levels per bus, looked up by the bus's table index.
      const int index = static_cast<int>(GetTableIndex());
      switch (t) {
        case BusTCFlowThruForward: return number(c->GetForwardShare(index));
        case BusTCFlowThruBackward: return number(c->GetBackwardShare(index));
        case BusTCLevelForward: return number(c->GetForwardLevel(index));
        default: return number(c->GetBackwardLevel(index));
      }
    }

    // ---- PV and QV ----
    case PVMonBusSensVP:
      return text(KyBooleanToYesNo(pvMonBusSensVP_));
    case qvBusMinVolt:
    case qvBusMaxVolt:
    case qvBusStepSize: {
      // Not valid means that the bus has no settings of its own; SGGetFieldExtendedText then
      // supplies the option's value as text.
      if (!Rare().QVConstraints) return number(0, false);
      const TQVCurveConstraints& own = *Rare().QVConstraints;
      return number(t == qvBusMinVolt   ? own.GetMinVoltage()
                    : t == qvBusMaxVolt ? own.GetMaxVoltage()
                                        : own.GetVoltageStep());
    }

    // ---- Fault results (from the case's fault solver) ----
    case ABCPhaseV:
    case ABCPhaseAngle:
    case FltSeqV:
    case FltSeqAngle: {
      if (loc < 0 || loc > 2) return number(0, false);
      const bool phase = t == ABCPhaseV || t == ABCPhaseAngle;
      double v = 0;
      // FaultFieldValue turns the complex result that the lambda fetches into the requested part,
      // selected by its second argument. Its third argument is false for these voltages and true
      // for the current fields below. The solver counts phases and sequences from 1, the location
      // from 0.
      const bool ok = FaultFieldValue(case_, t == ABCPhaseAngle || t == FltSeqAngle, false, GetKnownNomVolt(),
                                      [&](const IKyFaultSolver& s, std::complex<double>& z) {
                                        return s.BusFaultVoltage(*this, phase, loc + 1, z);
                                      },
                                      v);
      return number(v, ok);
    }
    case ABCLoadI:
    case ABCLoadAngle: {
      if (loc < 0 || loc > 2) return number(0, false);
      double v = 0;
      const bool ok = FaultFieldValue(case_, t == ABCLoadAngle, true, GetKnownNomVolt(),
                                      [&](const IKyFaultSolver& s, std::complex<double>& z) {
                                        return s.LoadFaultCurrent(*this, nullptr, loc + 1, z);
                                      },
                                      v);
      return number(v, ok);
    }
    case FaultCurMag:
    case FaultCurAng: {
      // The fault current at the faulted bus.
      double v = 0;
      const bool ok = FaultFieldValue(case_, t == FaultCurAng, true, GetKnownNomVolt(),
                                      [&](const IKyFaultSolver& s, std::complex<double>& z) {
                                        // The total fault current belongs to one bus, so at every
                                        // other bus the field is not valid.
                                        if (s.FaultedBusOfResults() != this) return false;
                                        z = s.TotalFaultCurrent();
                                        return true;
                                      },
                                      v);
      return number(v, ok);
    }
    case FaultBusThevImp:
      return text({});
    case BusSeqG:
    case BusSeqB: {
      const std::optional<std::array<float, 4>>& seq = Analysis().SeqGB;
      if (loc < 0 || loc > 1 || !seq) return number(0, false);
      // The array holds G at 0 and 1 and B at 2 and 3, in the order that SetFaultLoadData writes.
      // BusSeqB at location 1 therefore reads element 3, the b0 value.
      const std::size_t i = static_cast<std::size_t>((t == BusSeqG ? 0 : 2) + loc);
      return number((*seq)[i]);
    }

    // ---- Network matrices (built by the power flow and fault analysis) ----
    case JacElement: {
      // Location: the column bus's position, plus 1000000 times the partial (0 dP by the
      // first variable, 1 dP by the second, 2 and 3 the second equation's); under the DC
      // approximation the element of the first solution matrix.
      const int column = loc % 1000000;
      // Location 2000005 means column 5 and partial 2.
      const int part = loc / 1000000;
      // The comparison with GetBus makes sure that this object is the one the case holds at its
      // index; otherwise another bus's row would be read.
      if (!case_ || column < 1 || column > case_->BusCount() || part > 3 || case_->GetBus(tableIndex_) != this)
        return number(0, false);
      // The DC matrix has one value per pair of buses, so the partial is ignored and parts 0 to 3
      // show the same number.
      if (TPowerSystem::UseDCApprox()) {
        TSparMat* bp = case_->GetBPMatrix();
        return bp ? number(bp->GetValue(tableIndex_, column)) : number(0, false);
      }
      const TBusJacobianMatrix* jac = case_->GetJacobian();
      if (!jac || !jac->StructureBuilt()) return number(0, false);
      const std::int32_t k = jac->FindBlock(tableIndex_, column);
      // Two buses without a common block have a true zero element, which is valid; a Jacobian that
      // is not built is not.
      if (k < 0) return number(0);
      const TJacobianBlock& b = jac->Block(k);
      // The block's members are listed in the order A, C, B, D so that the partial number can
      // serve as the index.
      const float values[] = {b.A, b.C, b.B, b.D};
      return number(values[part]);
    }
    case BPMatEle:
    case BPPMatEle: {
      // The field named BPMatEle holds the Q-V matrix (B''), BPPMatEle the P-angle matrix
      // (B'), so that each matrix grid shows the values its title names.
      if (!case_ || loc < 1 || loc > case_->BusCount() || case_->GetBus(tableIndex_) != this) return number(0, false);
      TSparMat* m = t == BPMatEle ? case_->GetBPPMatrix() : case_->GetBPMatrix();
      return m ? number(m->GetValue(tableIndex_, loc)) : number(0, false);
    }
    case YBus:
    case PosSeqMatrix:
    case NegSeqMatrix:
    case ZeroSeqMatrix:
      // These cells hold complex numbers, which FillGridColumns and BusYBusCellText produce as
      // text, so the plain field answer is empty.
      return text({});
    case JacID: {
      if (loc == 1) return text("Real Power ");
      std::string category = GetBusCatText();
      // A leading P is dropped so that the next letter names the second equation: a category "PQ"
      // leaves "Q" and gives "Reactive Power ", while "PV" gives "Voltage Magnitude ". A category
      // that then starts with neither letter is shown as it is.
      if (!category.empty() && category[0] == 'P') category.erase(0, 1);
      if (!category.empty() && category[0] == 'Q') return text("Reactive Power " + category.substr(1));
      if (!category.empty() && category[0] == 'V') return text("Voltage Magnitude " + category.substr(1));
      return text(category);
    }
    case BusInternalOrder:
    case BusFillsAdded: {
      // The bus's elimination step in the Jacobian and the blocks its ordering added to the
      // bus's row.
      const TBusJacobianMatrix* jac = case_ ? case_->GetJacobian() : nullptr;
      // The order and fill numbers come from the Jacobian's structure, so they exist once that is
      // built, whether or not its values are current.
      if (!jac || !jac->StructureBuilt() || case_->GetBus(tableIndex_) != this) return number(0, false);
      return number(t == BusInternalOrder ? jac->StepOfBus(tableIndex_) : jac->FillOfBus(tableIndex_));
    }

    // ---- Report lines ----
    case BusPout:
      return text(GetReportLine(loc, kind));
    default:
      return false;
  }
}

// Each location is one line of fixed-width columns, and the reactive and apparent power columns
// are left out under the DC approximation. Locations 0, 5 to 9 and negative ones are empty by
// design, which keeps them apart from the "Not done yet" of the remaining ones.
std::string TBus::GetReportLine(int location, int kind) const {
  const bool ac = !TPowerSystem::UseDCApprox();
  const double dsb = GetDisplaySBase();
  switch (location) {
    case 1: {
      std::string line = "BUS " + IntToStrWidth(busNum_, 6) + " " + LeftJustifyText(busName_, 12) +
                         " " + FormatRealWithDecimals(5, 1, busNomVolt_) + "   ppp";
      if (ac) line += "    qqq     sss";
      line += "   % " + FormatRealWithDecimals(6, 4, GetVoltPUOf(kind)) + " " +
              FormatRealWithDecimals(6, 2, GetVoltAngleOf(kind) * 180.0 / kPi) +
              IntToStrWidth(areaNum_, 4) + " " + (area_ ? area_->GetName() : std::string());
      // The ppp, qqq and sss in the heading are placeholders, so the finished line goes through
      // the expansion before it is returned.
      return ExpandCaptionPlaceholdersAnsi(line);
    }
    case 2:
      return "Nominal kV: " + FormatRealWithDecimals(6, 1, busNomVolt_) + "   " +
             IntToStrWidth(areaNum_, 3) + std::string(41, ' ') +
             FormatRealWithDecimals(7, 5, GetVoltEOf(kind)) + "  " +
             FormatRealWithDecimals(7, 5, GetVoltFOf(kind));
    case 3: {
      const double mw = GetShuntPower(1, false) * dsb;
      const double mvar = GetShuntPower(2, false) * dsb;
      // The line counts generation as positive, so the real power drawn by the shunt is printed
      // with its sign reversed: 0.05 on a base of 100 prints as -5.00.
      std::string line = " SHUNT [GEN = +]          " + FormatRealWithDecimals(8, 2, -mw);
      if (ac)
        line += FormatRealWithDecimals(8, 2, mvar) +
                FormatRealWithDecimals(8, 1, std::hypot(mw, mvar));
      return line;
    }
    case 4: {
      double mvar = 0;
      for (const TSwitchedSHunt* s : switchedShunts_) mvar += s->GetActualMvar();
      mvar *= dsb;
      std::string line = " TOTAL SWITCHED SHUNT         0.00" + FormatRealWithDecimals(8, 2, mvar);
      // The real part is the fixed text 0.00, so the apparent power is just the size of the Mvar
      // total.
      if (ac) line += FormatRealWithDecimals(8, 1, std::fabs(mvar));
      return line;
    }
    case 19:
      return GetMismatchReportLine();
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return {};
    default:
      return location < 0 ? std::string() : "Not done yet";
  }
}

// Recalculates this bus's mismatch as if it were a load bus and returns a line when the rest
// exceeds the convergence tolerance. Though const, it changes the bus type and the shared solution
// data for a moment, so nothing else may use them while it runs.
std::string TBus::GetMismatchReportLine() const {
  // Only while the solution structures exist.
  TPowerSystem* ps = case_;
  if (!ps || !ps->GetYBus() || !ps->HasMismatchFunction() || ps->GetBus(tableIndex_) != this || !IsConnected() ||
      !ps->GetSolutionData())
    return {};
  TSolutionData& data = ps->Solution();
  // The bus's table index is used directly as the position, so the vector must be longer than that
  // index.
  if (data.Mismatches.size() <= static_cast<std::size_t>(tableIndex_)) return {};
  // The bus as a load bus; what its generators give is added back. The solution's own
  // mismatches and their summary stay as they were.
  const auto at = static_cast<std::size_t>(tableIndex_);
  // The mismatch, the summary and the bus type are saved here and put back before the first return
  // that follows the recalculation. Any new exit in between must restore them too, or the solution
  // would keep the values of this trial.
  const TBusPQ keptMismatch = data.Mismatches[at];
  const TSolutionData::TMismatchSummary kept = data.Summary();
  auto* self = const_cast<TBus*>(this);
  const std::int16_t type = busType_;
  self->busType_ = KyBusTypeLoad;
  // The range starts and ends at this bus, so one mismatch is recalculated.
  ps->CalculateBusMismatches(1, tableIndex_, tableIndex_, false);
  self->busType_ = type;
  const TBusPQ m = data.Mismatches[at];
  data.Mismatches[at] = keptMismatch;
  data.SetSummary(kept);
  const bool ac = !TPowerSystem::UseDCApprox();
  double p = m[0];
  double q = m[1];
  // The saved type is tested, since the bus was a load bus during the calculation. A mismatch of
  // -0.80 with a generation of 0.80 comes to 0 and yields no line.
  if (type == KyBusTypeGenerator || type == KyBusTypeSlack) {
    p += GetGenMW();
    if (ac) q += GetGenMvar(true);
  }
  const double tolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
  // Compared before scaling to the display base: with a tolerance of 0.001 and a base of 100,
  // 0.0005 gives no line and 0.02 prints 2.00. The negated form also returns nothing when a value
  // is not a number.
  if (!(std::fabs(p) > tolerance || (ac && std::fabs(q) > tolerance))) return {};
  const double dsb = GetDisplaySBase();
  std::string line = " **** Mismatch ****        " + FormatRealWithDecimals(7, 2, p * dsb);
  if (ac) line += " " + FormatRealWithDecimals(7, 2, q * dsb);
  return line;
}

// True means that the field is handled here, even when the entry is ignored, for example because
// the text is no number. False passes the field on to the caller.
bool TBus::PutResultEntry(std::uint16_t t, const std::string& value, int location) {
  auto modified = [this]() {
    if (case_) case_->SetModified(true);
  };
  if (const int index = BusPVFlagIndex(t); index >= 0) {
    // The load monitoring flags have no meaning at a bus without loads, so the entry is accepted
    // but nothing is stored.
    if ((t == PVmonBusPLoad || t == PVmonBusQLoad) && loads_.empty()) return true;
    SetPVMonitorFlag(index, TextToBoolean(value));
    modified();
    return true;
  }
  switch (t) {
    case PVMonBusSensVP:
      pvMonBusSensVP_ = TextToBoolean(value);
      modified();
      return true;
    case qvBusMinVolt:
    case qvBusMaxVolt:
    case qvBusStepSize: {
      SetQVConstraintFromText(value, t == qvBusMinVolt ? 0 : (t == qvBusMaxVolt ? 1 : 2));
      // If the entry brought the settings back to the defaults, the block is dropped and the bus
      // follows the options again.
      PurgeQVConstraints();
      modified();
      return true;
    }
    case BusSeqG:
    case BusSeqB: {
      if (location < 0 || location > 1 || loads_.empty()) return true;
      const std::size_t i = static_cast<std::size_t>((t == BusSeqG ? 0 : 2) + location);
      const std::optional<std::array<float, 4>>& present = Analysis().SeqGB;
      const float current = present ? (*present)[i] : 0.0F;
      bool ok = false;
      const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, current);
      if (!ok) return true;
      if (!present) {
        // Absent data already reads as zero when edited, so entering 0 neither creates the array
        // nor marks the case modified.
        if (v == 0) return true;
        // The other three elements must start at 0, because this entry sets just one of them.
        EditAnalysis().SeqGB.emplace().fill(0.0F);
      }
      // Fetched again for writing, since present is a read-only view taken before the array may
      // have been created.
      std::optional<std::array<float, 4>>& seq = EditAnalysis().SeqGB;
      (*seq)[i] = static_cast<float>(v);
      // Four zeros are stored as no data, the same rule that SetFaultLoadData keeps, so the fields
      // turn not valid again.
      if ((*seq)[0] == 0 && (*seq)[1] == 0 && (*seq)[2] == 0 && (*seq)[3] == 0) seq.reset();
      modified();
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Matrix grids and group collection

namespace {

// These are the fields whose location names another bus as the matrix column, which the lookups
// below rely on.
bool IsMatrixField(std::uint16_t t) {
  switch (t) {
    case YBus: case PosSeqMatrix: case NegSeqMatrix: case ZeroSeqMatrix: case JacElement:
    case BPMatEle: case BPPMatEle:
      return true;
    default:
      return false;
  }
}

}  // namespace

TBus* TBus::GetFieldObjectBus(std::uint16_t fieldType, int location) const {
  if (!IsMatrixField(fieldType) || !case_) return nullptr;
  // A Jacobian location also carries the partial, which is removed first: 3000012 leads to the bus
  // at position 12.
  const int column = fieldType == JacElement ? location % 1000000 : location;
  if (column < 1 || column > case_->BusCount()) return nullptr;
  return case_->GetBus(column);
}

const TKyObjectClass* TBus::GetFieldObject(std::uint16_t fieldType, int location) const {
  if (!IsMatrixField(fieldType)) return TPSElement::GetFieldObject(fieldType, location);
  // A matrix column outside the case gives null instead of going to the base class, as other
  // fields do.
  return GetFieldObjectBus(fieldType, location) ? &TBus::StaticClass() : nullptr;
}

TKyObject* TBus::GetFieldObjectInstance(std::uint16_t fieldType, int location) const {
  return GetFieldObjectBus(fieldType, location);
}

// Visits the stored elements of the bus's row instead of asking for every column, which suits
// sparse matrices. Zero elements get no call, so the caller must prepare those cells itself. With
// blank set, the same cells are visited but receive empty text.
void TBus::FillGridColumns(
    std::uint16_t fieldType, int firstColumn, bool blank, int width, int decimals,
    const std::function<void(int column, const std::string& text)>& setCell) const {
  if (!case_ || !setCell) return;
  if (fieldType == BPMatEle || fieldType == BPPMatEle) {
    // The two matrices are crossed here in the same way as in AnswerResultField; both places must
    // agree, or a grid and its single cells would differ.
    TSparMat* m = fieldType == BPMatEle ? case_->GetBPPMatrix() : case_->GetBPMatrix();
    if (!m || case_->GetBus(tableIndex_) != this) return;
    const TSparMatLL row = m->Row(tableIndex_);
    for (TMatEle e = row.First(); e; e = e.Next()) {
      if (e.Value() == 0 || e.Col() < 1 || e.Col() > case_->BusCount()) continue;
      // Matrix columns count from 1 and are shifted by firstColumn: column 7 with firstColumn 4
      // goes to grid column 11.
      setCell(e.Col() + firstColumn, blank ? std::string() : FormatRealWithDecimalsDot(width, decimals, e.Value()));
    }
    return;
  }
  const TYBus* yBus = nullptr;
  if (fieldType == YBus) {
    yBus = case_->GetYBus();
  } else if (fieldType == PosSeqMatrix || fieldType == NegSeqMatrix || fieldType == ZeroSeqMatrix) {
    // The fault solver's sequence matrices of its last calculation.
    const IKyFaultSolver* solver = case_->GetFaultSolver();
    // The solver's sequences are 0 for positive, 1 for negative and 2 for zero.
    yBus = solver ? solver->SequenceMatrixOf(fieldType == PosSeqMatrix ? 0 : (fieldType == NegSeqMatrix ? 1 : 2)) : nullptr;
  }
  // JacElement and fields that are no matrix also end here, as no matrix was chosen for them.
  if (!yBus) return;
  const int row = yBus->IndexOf(this);
  // An index below 1 means that the bus has no row in this matrix.
  if (row < 1) return;
  auto put = [&](int column, double g, double b) {
    if (g == 0 && b == 0) return;
    setCell(column + firstColumn, blank ? std::string() : ComplexToStr(width, decimals, g, b));
  };
  for (const TYBusEntry* e : yBus->Entries(row)) put(e->Column, e->G, e->B);
}

std::string BusYBusCellText(const TBus& bus, int location, int width, int decimals, int sequence) {
  const TPowerSystem* ps = bus.GetCase();
  const IKyFaultSolver* solver = ps && sequence >= 0 ? ps->GetFaultSolver() : nullptr;
  // A negative sequence chooses the power flow's Y-bus, and 0 or more a sequence matrix of the
  // fault solver.
  const TYBus* yBus = sequence < 0 ? (ps ? ps->GetYBus() : nullptr) : (solver ? solver->SequenceMatrixOf(sequence) : nullptr);
  // The matrix is tested first: it can only be present when ps is, so the bus count may then be
  // read.
  if (!yBus || location < 1 || location > ps->BusCount()) return {};
  const int row = yBus->IndexOf(&bus);
  if (row < 1 || location > yBus->Size()) return {};
  const TYBusEntry* e = yBus->FindEntry(row, location);
  // A missing entry inside the matrix is a true zero and is written as such, while a missing
  // matrix or row gives empty text.
  return ComplexToStr(width, decimals, e ? e->G : 0.0, e ? e->B : 0.0);
}

bool TBus::AddFieldValuesToVector(std::uint16_t fieldType, int /*location*/,
                                  std::vector<double>& values) const {
  // The nominal kV range is the one field that contributes here; its value is appended, so what
  // the vector already holds stays.
  if (fieldType != BGNominalkvRange) return false;
  values.push_back(busNomVolt_);
  return true;
}

double TBus::GetBranchFlowSum(int kind, bool dc) const {
  double sum = 0;
  for (const TConnection& c : connections_) {
    TTRLine* branch = c.GetBranch();
    if (!branch) continue;
    // Kinds 1 and 2 take the stored MW of that kind, where the dc flag plays no part. Other kinds
    // compute the present flow, and the reactive part that comes with it is dropped.
    if (kind == 1 || kind == 2) {
      sum += branch->GetMWAtBusOf(kind, this);
      continue;
    }
    double p = 0;
    double q = 0;
    branch->GetFlowAtBus(this, p, false, dc, q);
    sum += p;
  }
  // DC line terminals are not among the connections, so their flows are added separately, for each
  // kind.
  for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*this, kind, dc)) sum += flow.P;
  return sum;
}

// Does nothing for a bus: the three vectors keep what the caller put in.
void TBus::CountLoadModels(std::vector<std::string>& /*classes*/, std::vector<int>& /*countsOn*/,
                           std::vector<int>& /*countsOff*/) const {}

}  // namespace ky

namespace ky {

// ---------------------------------------------------------------------------------------
// Fault sequence data of the loads and switched shunts

void TBus::SetFaultLoadData(float g2, float b2, float g0, float b0) {
  if (g2 == 0 && b2 == 0 && g0 == 0 && b0 == 0) {
    // Tests analysis_ directly, because EditAnalysis would be needless for a bus that has no
    // analysis data to clear.
    if (analysis_) analysis_->SeqGB.reset();
  } else {
    // The arguments come as G and B pairs but are stored as both G values, then both B values,
    // which is the order the BusSeqG and BusSeqB fields index.
    EditAnalysis().SeqGB = std::array<float, 4>{g2, g0, b2, b0};
  }
}

void TBus::SetFaultShuntData(const TSShuntSeqData* data) {
  // Null, or a G0 of 0 with no nonzero block, counts as no data; an empty block list passes the
  // test as well.
  const bool empty = !data || (data->G0 == 0 && std::all_of(data->BlockB0.begin(), data->BlockB0.end(),
                                                            [](float v) { return v == 0; }));
  if (empty) {
    if (rare_) rare_->SeqShunt.reset();
  } else {
    // The bus keeps its own copy, so the caller's object may change or go away afterwards.
    EditRare().SeqShunt = std::make_unique<TSShuntSeqData>(*data);
  }
}

void TBus::ScaleFaultDataToBase(double oldBase, double newBase) {
  // Written as negated comparisons so that a base that is not a number is refused along with zero
  // and negative ones.
  if (!(oldBase > 0) || !(newBase > 0)) return;
  // Per-unit admittances shrink as the base grows: 0.5 on a base of 100 becomes 0.25 on 200, the
  // same physical value. Calling this twice for one change of base would scale the data twice.
  const double down = oldBase / newBase;
  if (analysis_ && analysis_->SeqGB)
    for (float& v : *analysis_->SeqGB) v = static_cast<float>(v * down);
  if (TSShuntSeqData* shunt = rare_ ? rare_->SeqShunt.get() : nullptr) {
    shunt->G0 = static_cast<float>(shunt->G0 * down);
    for (float& v : shunt->BlockB0) v = static_cast<float>(v * down);
  }
}

}  // namespace ky
