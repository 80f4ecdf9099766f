// The "transformer data" section: one record per transformer, two-winding (a branch with
// transformer data) or three-winding (an internal star bus, three winding branches and the
// transformer that ties them); the tap check of every regulating transformer afterwards.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/BranchMerge.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/ge/GEDeviceRecords.h"
#include "objects/FieldTypeTable.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Converts transformer records to branches and back, between the record's own MVA and kV bases and
// the case's system base. ReadXFRecord parses a record, fills in defaults and rescales it; an
// internal bus number of 1 or more then leads to ReadThreeWinding, anything else to a single
// branch, and both use SetControl and FillGE. Work that needs the whole section, such as shared
// star buses, bus connections and tap limits, waits until the last record has been read. The
// writers invert the reader's formulas, so a change to a tap, ratio or impedance conversion needs
// its counterpart on the other side.
constexpr double kEPCTransformerDataDegree = 3.14159265358979323846 / 180;

// Holds one record's values as read. ReadXFRecord then changes them in place: zeros become
// defaults and impedances move to the system base, so what a member means depends on how far the
// record has been processed.
struct TXFRecord {
  std::int32_t From = -1, To = -1;
  double KVp = -1, KVs = -1;
  std::string Circuit = "1";
  std::string LongID;
  std::int32_t Status = 1, Type = 1, Reg = 0, Table = 0, Internal = -1;
  std::string InternalName;
  std::int32_t Tertiary = 0;
  std::string TertiaryName;
  double KVt = 1;
  double TBase = 0;
  // Impedances of the winding pairs: primary to secondary, primary to tertiary and tertiary to
  // secondary. Each pair has its own MVA base: TBase, BasePt and BaseTs.
  double PsR = 0, PsX = 0, PtR = 0, PtX = 0, TsR = 0, TsX = 0;
  double Vp = 0, Vs = 0, Vt = 0;
  double Phase = 0, MagG = 0, MagB = 0;
  // The first four ratings come from fields 36 to 39, the last four from fields 54 to 57.
  std::array<double, 8> Ratings{};
  double ALoss = 0, TapMax = 1.1, TapMin = 0.9, RegMax = 1.1, RegMin = 0.9, Step = 0, Tap = 0;
  double Fp = 1, Fs = 1, Ft = 1;
  std::string DateIn, DateOut;
  std::int32_t Project = 0, Normal = 0;
  // The first four owners go to the branch, the last four to the GE record as extra owners.
  std::array<std::pair<std::int32_t, double>, 8> Owners{};
  std::int32_t Ohms = 0;
  double BasePt = 0, BaseTs = 0, PhaseS = 0, PhaseT = 0;
  std::array<double, 3> RatingsS{}, RatingsT{};
  double ALossS = 0, ALossT = 0;
  std::int32_t ImpedanceUnits = 0, AdmittanceUnits = 0, TapUnits = 0;
  double CompR = 0, CompX = 0;
};

// Maps field positions to members without converting units. Field 8 is the colon before the
// status, and the names and voltages of the regulated and internal buses are partly left unread
// because the numbers identify them.
TXFRecord ParseXF(const TEPCReadContext& c, const TEPCRecord& r) {
  TXFRecord x;
  x.From = r[0] == "!" ? -1 : c.Int(r, 0, -1);
  x.KVp = c.Real(r, 2, -1);
  x.To = c.Int(r, 3, -1);
  x.KVs = c.Real(r, 5, -1);
  const std::string circuit = c.Text(r, 6, 2);
  // "!" stands for a circuit that was not given, which becomes circuit "1".
  x.Circuit = circuit == "!" || circuit == "! " ? "1" : circuit;
  x.LongID = c.Text(r, 7, 8);
  if (!x.LongID.empty() && x.LongID[0] == '!') x.LongID = std::string(8, ' ');
  x.Status = c.Int(r, 9, 1);
  x.Type = c.Int(r, 10, 1);
  // A blank regulated bus defaults to the primary bus, so From has to be parsed before this line.
  x.Reg = c.Int(r, 11, x.From);
  x.Table = c.Int(r, 14, 0);
  // The default of -1 marks a two-winding transformer; ReadXFRecord takes the three-winding path
  // from 1 upwards.
  x.Internal = c.Int(r, 15, -1);
  x.InternalName = c.Text(r, 16, 255);
  x.Tertiary = c.Int(r, 18, 0);
  x.TertiaryName = c.Text(r, 19, 255);
  x.KVt = c.Real(r, 20, 1.0);
  x.TBase = c.Real(r, 23, 0);
  x.PsR = c.Real(r, 24, 0);
  x.PsX = c.Real(r, 25, 0);
  x.PtR = c.Real(r, 26, 0);
  x.PtX = c.Real(r, 27, 0);
  x.TsR = c.Real(r, 28, 0);
  x.TsX = c.Real(r, 29, 0);
  x.Vp = c.Real(r, 30, 0);
  x.Vs = c.Real(r, 31, 0);
  x.Vt = c.Real(r, 32, 0);
  x.Phase = c.Real(r, 33, 0);
  x.MagG = c.Real(r, 34, 0);
  x.MagB = c.Real(r, 35, 0);
  for (int k = 0; k < 4; ++k) x.Ratings[static_cast<std::size_t>(k)] = c.Real(r, 36 + k, 0);
  x.ALoss = c.Real(r, 40, 0);
  x.TapMax = c.Real(r, 41, 1.1);
  x.TapMin = c.Real(r, 42, 0.9);
  x.RegMax = c.Real(r, 43, 1.1);
  x.RegMin = c.Real(r, 44, 0.9);
  x.Step = c.Real(r, 45, 0);
  x.Tap = c.Real(r, 46, 0);
  x.Fp = c.Real(r, 47, 1.0);
  x.Fs = c.Real(r, 48, 1.0);
  x.Ft = c.Real(r, 49, 1.0);
  x.DateIn = c.Text(r, 50, 8);
  x.DateOut = c.Text(r, 51, 8);
  x.Project = c.Int(r, 52, 0);
  x.Normal = c.Int(r, 53, 0);
  for (int k = 0; k < 4; ++k) x.Ratings[static_cast<std::size_t>(4 + k)] = c.Real(r, 54 + k, 0);
  // Eight pairs fill fields 58 to 73, which puts the ohms flag at 74.
  for (int k = 0; k < 8; ++k)
    x.Owners[static_cast<std::size_t>(k)] = {c.Int(r, 58 + 2 * k, 0), c.Real(r, 59 + 2 * k, 0)};
  x.Ohms = c.Int(r, 74, 0);
  // Fields 75 to 91 exist from version 15 on. For earlier versions the two extra bases stay 0, and
  // ReadXFRecord replaces them with TBase.
  if (c.Options.Version >= KyEPCVersion15) {
    x.BasePt = c.Real(r, 75, 0);
    x.BaseTs = c.Real(r, 76, 0);
    x.PhaseS = c.Real(r, 77, 0);
    x.PhaseT = c.Real(r, 78, 0);
    for (std::size_t k = 0; k < 3; ++k) {
      // A blank secondary or tertiary rating takes the primary's rating of the same index; a
      // written 0 stays 0.
      x.RatingsS[k] = c.Real(r, 79 + static_cast<int>(k), x.Ratings[k]);
      x.RatingsT[k] = c.Real(r, 82 + static_cast<int>(k), x.Ratings[k]);
    }
    x.ALossS = c.Real(r, 85, 0);
    x.ALossT = c.Real(r, 86, 0);
    x.ImpedanceUnits = c.Int(r, 87, 0);
    x.AdmittanceUnits = c.Int(r, 88, 0);
    x.TapUnits = c.Int(r, 89, 0);
    x.CompR = c.Real(r, 90, 0);
    x.CompX = c.Real(r, 91, 0);
  } else {
    // The record holds one set of ratings, the secondary's and tertiary's as a blank field
    // of a later version gives them.
    for (std::size_t k = 0; k < 3; ++k) x.RatingsS[k] = x.RatingsT[k] = x.Ratings[k];
  }
  return x;
}

void LogLTC(const TEPCReadContext& c, const std::u16string& text) {
  EPCLogLine(c.Options.Log, text, TTesSolutionOptions::getLogColorLogging(2));
}

std::string EPCTransformerDataWidth5(std::int32_t n) { return IntToStrWidth(n, 5); }

// Per section: the three-winding state.
struct TXFSection {
  // Keeps the message about star equivalents to one per section, however many three-winding
  // records follow.
  bool Announced = false;
  // Transformers put on a star bus that was already in use, for ReplaceSharedStars. The case owns
  // them; these are plain pointers.
  std::vector<T3WXFormer*> SharedStars;
};

}  // namespace

// Makes or updates one transformer branch (an existing branch of the circuit between the
// two buses is taken over); null when a bus does not exist.
TTRLine* CreateEPCTransformerWinding(TEPCReadContext& c, std::int32_t from, std::int32_t to,
                                     const std::string& circuit, std::int32_t status,
                                     const std::array<double, 8>& ratings, double lossFactor, double phase,
                                     double tap, double x, double r, bool* created) {
  TBranchValues values;
  values.R = r;
  c.Notes.NoteBranchResistance(values.R, "transformer " + std::to_string(from) + " - " + std::to_string(to) + " circuit " +
                                             std::string(TrimBlankView(circuit)));
  values.X = x;
  values.B = 0;
  values.TapRatio = tap;
  values.PhaseDeg = phase;
  values.Status = status == 0 ? 0 : 1;
  // Ratings are kept per unit of the system base: 250 MVA on a base of 100 is stored as 2.5.
  for (std::size_t k = 0; k < 8; ++k) values.Ratings[k] = static_cast<float>(ratings[k] / c.SBase);
  TTRLine* branch = AddOrUpdateBranch(c.Case, true, from, to, circuit, values, -1, c.Options.Log, created);
  if (!branch) return nullptr;
  branch->SetLength(1.0);
  // A loss factor above 0.5 puts the metered end at the to bus. ALoss applies the same threshold
  // when writing.
  branch->SetMeteredAtFrom(!(lossFactor > 0.5));
  branch->SetIsTransformer(true);
  return branch;
}

namespace {

void AddOwners(const TEPCReadContext& c, TTRLine& branch, const TXFRecord& x) {
  // In append mode the branch may already have owners. Clearing them first makes the record
  // replace the old shares instead of adding to them.
  if (c.Options.Append) branch.FreeOwnerList();
  bool any = false;
  // Fractions become percentages here (0.5 becomes 50). The same owner may appear in more than one
  // pair, so duplicates are merged after the loop.
  for (std::size_t k = 0; k < 4; ++k)
    if (x.Owners[k].first != 0 &&
        AddBranchOwner(branch, x.Owners[k].first, static_cast<float>(x.Owners[k].second * 100)))
      any = true;
  if (any) MergeDuplicateOwners(branch, false);
}

// Steps 17 to 21 on the primary's transformer data; the limits and the step as converted.
void SetControl(TEPCReadContext& c, TTRLine& branch, const TXFRecord& x, double tapMax, double tapMin, double step,
                double fixedFrom, double fixedTo, double nomFrom, double nomTo) {
  // Marks the branch as a transformer before asking for its transformer data, on which everything
  // below works.
  branch.SetIsTransformer(true);
  TXFormer* xf = branch.XFData();
  if (!xf) return;
  const std::int32_t t = x.Type;
  // Types 12, 13 and 14 control like 2, 3 and 4; FillGE records the added ten so that TypeCode can
  // restore it. Any other type is fixed.
  std::int16_t type = KyXFTypeFixed;
  if (t == 4 || t == 14) type = KyXFTypePhase;
  else if (t == 2 || t == 12) type = KyXFTypeLTC;
  else if (t == 3 || t == 13) type = KyXFTypeMvar;
  branch.SetXFType(type);
  xf->SetTapMin(static_cast<float>(tapMin));
  xf->SetTapMax(static_cast<float>(tapMax));
  // Regulation limits of Mvar and phase control are powers and are divided by the system base. A
  // fixed transformer's type does not tell the unit, so the span decides: 0.9 to 1.1 stays as it
  // is, while -50 to 50 on a base of 100 becomes -0.5 to 0.5.
  const bool perUnit =
      type == KyXFTypeMvar || type == KyXFTypePhase || (type == KyXFTypeFixed && std::fabs(x.RegMax - x.RegMin) > 2);
  xf->SetRegMin(static_cast<float>(perUnit ? x.RegMin / c.SBase : x.RegMin));
  xf->SetRegMax(static_cast<float>(perUnit ? x.RegMax / c.SBase : x.RegMax));
  // The step is stored without its sign. Control flag 1, set below for a positive step, keeps the
  // sign, and the writers negate the step when the flag is off.
  xf->SetTapStep(static_cast<float>(std::fabs(step)));
  const TBus* from = branch.GetFromBus();
  const TBus* to = branch.GetToBus();
  if (x.Reg == -1)
    xf->InitSensitivity(0, 0, 0);
  else
    xf->InitSensitivity(x.Reg, from ? from->GetBusNum() : 0, to ? to->GetBusNum() : 0);
  TBus* regulated = x.Reg > 0 ? c.Case.GetBusByNumber(x.Reg) : nullptr;
  xf->SetRegBus(regulated);
  xf->SetControlFlag(1, step > 0);
  // A regulated bus that is disconnected or out of service switches automatic control off whatever
  // the type, and the log says so.
  if (regulated && (regulated->GetBusType() == KyBusTypeDisconnected || regulated->GetBusStatus() == 0)) {
    xf->SetXFAuto(0);
    LogLTC(c, TEPCReadContext::Text("KYS_Log_TransformerfromtocontrollingdisconnectedbusTransfo:1") +
                  UTF8ToWide(EPCTransformerDataWidth5(x.From)) +
                  TEPCReadContext::Text("KYS_Log_TransformerfromtocontrollingdisconnectedbusTransfo:2") +
                  UTF8ToWide(EPCTransformerDataWidth5(x.To)) +
                  TEPCReadContext::Text("KYS_Log_TransformerfromtocontrollingdisconnectedbusTransfo:3") +
                  UTF8ToWide(EPCTransformerDataWidth5(x.Reg)) +
                  TEPCReadContext::Text("KYS_Log_TransformerfromtocontrollingdisconnectedbusTransfo:4"));
  } else {
    // An LTC needs a regulated bus to be automatic. Mvar and phase control are switched on without
    // one.
    const bool on = (regulated && type == KyXFTypeLTC) || type == KyXFTypeMvar || type == KyXFTypePhase;
    xf->SetXFAuto(on ? 1 : 0);
  }
  xf->SetCorrectionTable(x.Table, nullptr);
  AddOwners(c, branch, x);
  xf->SetMVABase(static_cast<float>(x.TBase));
  // The fixed taps and nominal voltages are already part of the branch's ratio. They are stored as
  // well because WriteTwoWinding needs them to separate the variable tap again.
  xf->SetFixedTapFrom(static_cast<float>(fixedFrom));
  xf->SetFixedTapTo(static_cast<float>(fixedTo));
  xf->SetNominalKVFrom(static_cast<float>(nomFrom));
  xf->SetNominalKVTo(static_cast<float>(nomTo));
}

// Builds a new GE record and puts it in place of whatever the transformer had, so nothing of an
// older record survives an append. The step passed in is the converted one; its sign matters here.
void FillGE(const TEPCReadContext& c, TXFormer& xf, const TXFRecord& x, double step, bool created, bool twoWinding) {
  auto ge = std::make_unique<TGEXF>();
  ge->SetDateIn(x.DateIn);
  ge->SetDateOut(x.DateOut);
  ge->ProjectID = x.Project;
  ge->FlaggedForDelete = x.Status == -4;
  if (c.Options.Append) ge->ModificationStatus = created ? KyGECreated : KyGEModified;
  // Extra owners keep their share as a fraction, unlike the first four, which AddOwners stores as
  // percentages.
  for (std::size_t k = 4; k < 8; ++k)
    if (x.Owners[k].first != 0) ge->AddExtraOwner(x.Owners[k].first, static_cast<float>(x.Owners[k].second));
  ge->LongID.Set(x.LongID);
  ge->OhmicDataFlag = static_cast<std::uint8_t>(x.Ohms & 0xFF);
  ge->LossFactor = static_cast<float>(x.ALoss);
  ge->NormalStatus = static_cast<std::uint8_t>(x.Normal & 0xFF);
  ge->StepNotNegative = step >= 0;
  ge->TypePlusTen = x.Type > 9;
  // A two-winding branch has no other place for the impedances of the pairs with a tertiary, so
  // they are kept here for writing. A three-winding transformer holds them in its own data.
  if (twoWinding && (x.PtR != 0 || x.PtX != 0 || x.TsR != 0 || x.TsX != 0))
    ge->SetWindingImpedances(static_cast<float>(x.PtR), static_cast<float>(x.PtX), static_cast<float>(x.TsR),
                             static_cast<float>(x.TsX));
  ge->LossFactorSecondary = static_cast<float>(x.ALossS);
  ge->LossFactorTertiary = static_cast<float>(x.ALossT);
  ge->ImpedanceUnits = x.ImpedanceUnits;
  ge->AdmittanceUnits = x.AdmittanceUnits;
  ge->TapUnits = x.TapUnits;
  ge->CompensatingR = static_cast<float>(x.CompR);
  ge->CompensatingX = static_cast<float>(x.CompX);
  xf.SetGEXF(std::move(ge));
}

// Rounds to four decimals, for example 1.12688 to 1.1269. ReadThreeWinding applies it to winding
// ratios, and WriteEPCTransformerData uses it to find the ratios that will change on reading.
double Round4(double v) { return std::nearbyint(v * 10000) / 10000; }

// Makes a bus with the area, zone, voltage, angle and nominal kV of another bus; the angle is
// converted from radians to the degrees the constructor takes. Returns null if no bus with the
// number is in the case afterwards.
TBus* MakeBus(TEPCReadContext& c, std::int32_t number, const std::string& name, const TBus& like, bool star) {
  auto* bus = new TBus(&c.Case, std::string(TrimBlankView(name)), number, like.GetAreaNum(), like.GetZoneNum(),
                       KyBusTypeLoad, like.GetVoltPU(), like.GetAngleRad() / kEPCTransformerDataDegree, like.GetNomVolt(), 0, 0);
  bus->SetStarBus(star);
  // A bus of the file: its scheduled voltage is its voltage.
  bus->EnsureGEBus().VSched = static_cast<float>(like.GetVoltPU());
  if (c.Options.Append) bus->SetExternal(true);
  // A failed insertion is accepted if the number exists anyway. The bus is looked up again so that
  // the caller works with the one the case holds.
  if (c.Case.InsertBus(bus, true) == 0 && !c.Case.GetBusByNumber(number)) return nullptr;
  return c.Case.GetBusByNumber(number);
}

// Builds the star equivalent: a winding from each terminal bus to the internal bus, tied together
// by a T3WXFormer. It relies on ReadXFRecord having replaced zero taps, bases and voltages and
// having put the impedances on the system base.
void ReadThreeWinding(TEPCReadContext& c, TXFRecord& x, TBus& fromBus, TXFSection& section) {
  if (!section.Announced) {
    c.Log(TEPCReadContext::Text("KYS_Log_Buildingtwowindingequivalenttransformerrepresentat"));
    section.Announced = true;
  }
  T3WXFormer* existing = nullptr;
  if (c.Options.Append) {
    // A negative tertiary number means there is none, for which the search uses 0.
    existing = c.Case.Find3WXFormer(x.From, x.To, x.Tertiary < 0 ? 0 : x.Tertiary, x.Circuit);
    if (existing && existing->GetStarBus() && existing->GetStarBus()->GetBusNum() != x.Internal) {
      c.Log(UTF8ToWide("Warning: While appending, a three-winding transformer record " + existing->GetDescription(1, false) +
                       " was found in the existing case with a different internal bus number than specified in the "
                       "EPC file. The internal bus number in the exisitng case will be used."));
      // The star bus of the existing transformer wins, so that the windings below are found and
      // updated instead of being built a second time on another bus.
      x.Internal = existing->GetStarBus()->GetBusNum();
    }
  }
  const TBus* toBus = c.Case.GetBusByNumber(x.To);
  // A record whose primary or secondary winding cannot be made is dropped whole: the case
  // never holds a three-winding transformer without them.
  if (!toBus) {
    c.LogRed(UTF8ToWide("Three-winding transformer " + std::to_string(x.From) + " - " + std::to_string(x.To) + " - " +
                        std::to_string(x.Tertiary) + " circuit " + x.Circuit +
                        " dropped: its secondary bus does not exist (line " + std::to_string(c.FailLine) + ")."));
    return;
  }
  // Tested before a star bus is made: in a full case the missing tertiary bus could not be added
  // and the record would stop halfway.
  if (x.Tertiary > 0 && !c.Case.GetBusByNumber(x.Tertiary) && c.Case.BusCount() >= KyMaxBuses) return;
  const double kp = x.Vp / x.KVp;
  // The variable tap, fixed tap and voltage ratio multiply. A tap of 1.02, a fixed tap of 1.05 and
  // 242 kV on a 230 kV bus give 1.1269. A tap of 0 leaves the fixed tap alone.
  const double ratio = x.Tap != 0 ? Round4(x.Tap * x.Fp * kp) : x.Fp;
  // The limits and the step take the same factor as the ratio, so that CheckTaps compares like
  // with like.
  const double tapMax = x.TapMax != 0 ? x.TapMax * x.Fp * kp : 0;
  const double tapMin = x.TapMin != 0 ? x.TapMin * x.Fp * kp : 0;
  const double step = x.Step != 0 ? x.Step * x.Fp * kp : 0;
  TBus* star = c.Case.GetBusByNumber(x.Internal);
  bool shared = false;
  if (star) {
    // Has to be read before the next line marks the bus as a star. A bus that was a star already
    // belongs to another transformer, unless this record updates an existing one.
    shared = star->IsStarBus() && !existing;
    star->SetStarBus(true);
  } else {
    star = MakeBus(c, x.Internal, x.InternalName, fromBus, true);
    if (!star) return;
  }
  // A missing tertiary bus is made as an ordinary bus with the primary bus's values, whereas a
  // missing secondary bus has already ended the record.
  if (x.Tertiary > 0 && !c.Case.GetBusByNumber(x.Tertiary))
    if (!MakeBus(c, x.Tertiary, x.TertiaryName, fromBus, false)) return;
  T3WXFormerData data;
  // The pairs are numbered by winding: 12 is primary to secondary, 23 secondary to tertiary and 31
  // tertiary to primary.
  data.R12 = static_cast<float>(x.PsR);
  data.X12 = static_cast<float>(x.PsX);
  data.R23 = static_cast<float>(x.TsR);
  data.X23 = static_cast<float>(x.TsX);
  data.R31 = static_cast<float>(x.PtR);
  data.X31 = static_cast<float>(x.PtX);
  // The windings take the star impedances of the pair values as the transformer holds them,
  // so that applying its data again (or a file that gives both) changes none.
  const T3WWindingImpedances wind = T3WXFormer::WindingImpedances(data);
  // Index 0 is the primary, 1 the secondary and 2 the tertiary.
  const double rp = wind.R[0], xp = wind.X[0];
  const double rs = wind.R[1], xs = wind.X[1];
  const double rt = wind.R[2], xt = wind.X[2];
  bool created = false;
  // The terminal bus is the from end and the star bus the to end. The writers rely on this when
  // they take a winding's terminal from its from bus.
  TTRLine* primary = CreateEPCTransformerWinding(c, x.From, x.Internal, x.Circuit, x.Status, x.Ratings, x.ALoss,
                                                 x.Phase, ratio, xp, rp, &created);
  // The record gives these windings three ratings; the remaining five are 0.
  std::array<double, 8> ratingsS{x.RatingsS[0], x.RatingsS[1], x.RatingsS[2], 0, 0, 0, 0, 0};
  bool made = false;
  // The secondary has just its fixed tap and voltage ratio; the variable tap is in the primary's
  // ratio.
  TTRLine* secondary = CreateEPCTransformerWinding(c, x.To, x.Internal, x.Circuit, x.Status, ratingsS, x.ALossS,
                                                   x.PhaseS, Round4(x.Fs * x.Vs / x.KVs), xs, rs, &made);
  // Automatic control belongs to the primary, so a new winding has it switched off. A winding that
  // was already in the case keeps its setting.
  if (secondary && made && secondary->XFData()) secondary->XFData()->SetXFAuto(0);
  TTRLine* tertiary = nullptr;
  if (x.Tertiary > 0) {
    std::array<double, 8> ratingsT{x.RatingsT[0], x.RatingsT[1], x.RatingsT[2], 0, 0, 0, 0, 0};
    tertiary = CreateEPCTransformerWinding(c, x.Tertiary, x.Internal, x.Circuit, x.Status, ratingsT, x.ALossT,
                                           x.PhaseT, Round4(x.Ft * x.Vt / x.KVt), xt, rt, &made);
    if (tertiary && made && tertiary->XFData()) tertiary->XFData()->SetXFAuto(0);
  }
  // The tertiary may be null from here on; the other two may not.
  if (!primary || !secondary) return;
  // The variable tap times the fixed primary tap (and the kV ratio) is the primary's ratio.
  data.VariableTap = static_cast<float>(x.Tap != 0 ? x.Tap : 1.0);
  data.PrimaryTap = static_cast<float>(x.Fp);
  data.SecondaryTap = static_cast<float>(x.Fs);
  data.TertiaryTap = static_cast<float>(x.Ft);
  data.NominalKV1 = static_cast<float>(x.Vp);
  data.NominalKV2 = static_cast<float>(x.Vs);
  data.NominalKV3 = static_cast<float>(x.Vt);
  // Magnetizing admittance moves from the transformer's base to the system base: 0.002 on 250 MVA
  // becomes 0.005 on 100 MVA.
  data.MagnetizingG = static_cast<float>(x.MagG * x.TBase / c.SBase);
  data.MagnetizingB = static_cast<float>(x.MagB * x.TBase / c.SBase);
  T3WXFormer* transformer = existing;
  // An existing transformer is given the new windings and data in place. A new one is handed over
  // to the case, which owns it from then on.
  if (existing) {
    existing->SetData(primary, secondary, tertiary, x.Circuit, data);
  } else {
    transformer = c.Case.AddThreeWindingXF(std::make_unique<T3WXFormer>(primary, secondary, tertiary, x.Circuit, data));
  }
  if (!transformer) return;
  // Index 0 is the base of the primary-secondary pair, 1 of the secondary-tertiary pair and 2 of
  // the primary-tertiary pair. WriteThreeWinding reads them in this order.
  transformer->SetMVABase(0, static_cast<float>(x.TBase));
  transformer->SetMVABase(1, static_cast<float>(x.BaseTs));
  transformer->SetMVABase(2, static_cast<float>(x.BasePt));
  if (shared) section.SharedStars.push_back(transformer);
  SetControl(c, *primary, x, tapMax, tapMin, step, x.Fp, x.Fs, x.Vp, x.Vs);
  // The admittance is split evenly over the windings, so 0.006 on three windings gives 0.002 each.
  // WriteThreeWinding adds the shares up again.
  if (x.MagG != 0 || x.MagB != 0) {
    const double g = data.MagnetizingG;
    const double b = data.MagnetizingB;
    const int count = tertiary ? 3 : 2;
    primary->SetMagnetizingAdmittance(g / count, b / count);
    secondary->SetMagnetizingAdmittance(g / count, b / count);
    if (tertiary) tertiary->SetMagnetizingAdmittance(g / count, b / count);
  }
  // The primary is left out because SetControl has already given it its owners; adding them again
  // would double the shares.
  for (TTRLine* winding : {secondary, tertiary})
    if (winding) AddOwners(c, *winding, x);
  // The GE record goes on the primary, where WriteThreeWinding looks for it.
  if (primary->XFData()) FillGE(c, *primary->XFData(), x, step, created, false);
}

// Completes one parsed record and decides what it becomes. The steps depend on each other: the
// filter needs the buses, the bases must be complete before the impedances are scaled, and both
// precede the choice between two and three windings.
void ReadXFRecord(TEPCReadContext& c, const TEPCRecord& r, TXFSection& section) {
  TXFRecord x = ParseXF(c, r);
  if (x.Status == -4) {
    c.Log(UTF8ToWide("Transformer from bus " + std::to_string(x.From) + " to bus " + std::to_string(x.To) + " circuit " +
                     x.Circuit) +
          u" has a status of -4.  Status will be defaulted to in-service (=1), but the \"EPC File\\" +
          FieldTypeCaption(gefield::fGEFlaggedForDelete) + u"\" field has been set to YES.");
  } else if (x.Status < 0 || x.Status > 2) {
    c.LogRed(UTF8ToWide("Transformer from bus " + std::to_string(x.From) + " to bus " + std::to_string(x.To) +
                        " circuit " + x.Circuit) +
             TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:1") + u"\r\n" +
             TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:2"));
  }
  // Anything but 0 counts as in service, including a status that was logged as out of range.
  const std::int32_t statusUsed = x.Status == 0 ? 0 : 1;
  std::vector<std::int32_t> owners;
  for (const auto& [number, fraction] : x.Owners)
    if (number > 0) owners.push_back(number);
  if (x.Ohms == 1) {
    const std::string text = WideToUTF8(TEPCReadContext::Text("KYS_LOG_TRANSFORMEROHMSFLAG"));
    c.LogRed(UTF8ToWide(text + " " + std::to_string(x.From) + " " + std::to_string(x.To) + " " +
                        std::to_string(x.Tertiary) + " " + x.Circuit));
  }
  TBus* from = c.Case.GetBusByNumber(x.From);
  TBus* to = c.Case.GetBusByNumber(x.To);
  TBus* tert = x.Tertiary > 0 ? c.Case.GetBusByNumber(x.Tertiary) : nullptr;
  // With tie lines included, one terminal that passes is enough. Otherwise both the primary and
  // secondary must pass, and the tertiary too if its bus exists. A primary or secondary bus that
  // is not in the case counts as not passing.
  if (c.Options.FilterOn) {
    auto passes = [&](const TBus* bus) {
      return bus && c.MeetsListFilter(bus->GetAreaNum(), bus->GetZoneNum(), owners);
    };
    const bool keep = c.Options.IncludeTieLines ? (passes(from) || passes(to) || passes(tert))
                                                : (passes(from) && passes(to) && (!tert || passes(tert)));
    if (!keep) return;
  }
  if (x.Type == 0) x.Type = 1;
  if (x.Fp == 0) x.Fp = 1;
  if (x.Fs == 0) x.Fs = 1;
  if (x.Ft == 0) x.Ft = 1;
  // TBase is completed first since the other two bases fall back on it. None of the three is 0
  // afterwards, as long as the system base is not, which the divisions below need.
  if (x.TBase == 0) x.TBase = c.SBase;
  if (x.BasePt == 0) x.BasePt = x.TBase;
  if (x.BaseTs == 0) x.BaseTs = x.TBase;
  // A blank nominal voltage is taken from the terminal bus; without the bus it stays 0.
  if (x.Vp == 0 && from) x.Vp = from->GetNomVolt();
  if (x.Vs == 0 && to) x.Vs = to->GetNomVolt();
  if (x.Vt == 0 && tert) x.Vt = tert->GetNomVolt();
  // Impedances move to the system base: 0.1 on 250 MVA becomes 0.04 on 100 MVA.
  x.PsR *= c.SBase / x.TBase;
  x.PsX *= c.SBase / x.TBase;
  x.PtR *= c.SBase / x.BasePt;
  x.PtX *= c.SBase / x.BasePt;
  x.TsR *= c.SBase / x.BaseTs;
  x.TsX *= c.SBase / x.BaseTs;
  // An LTC with no bus to regulate becomes a fixed transformer. Type 12 is not changed here;
  // SetControl leaves its automatic control off when it has no regulated bus.
  if (x.Reg < 1 && x.Type == 2) x.Type = 1;
  x.Status = x.Status == -4 ? -4 : statusUsed;
  const std::int32_t status = statusUsed;
  // The primary bus is required here because new star and tertiary buses copy its values. The
  // record's line number is kept for the message about a dropped record.
  if (x.Internal >= 1) {
    if (!from) return;
    c.FailLine = r.Line;
    TXFRecord y = x;
    y.Status = status;
    ReadThreeWinding(c, y, *from, section);
    return;
  }
  // Ratios of nominal voltage to the record's bus voltage, with the fixed secondary tap included
  // in ks.
  const double ks = x.Fs * x.Vs / x.KVs;
  const double kp = x.Vp / x.KVp;
  // A zero voltage shows up as an infinite or undefined ratio. Throwing here stops the record
  // before a branch is made or changed.
  if (!std::isfinite(ks) || !std::isfinite(kp) || ks == 0) throw std::runtime_error("no base voltage");
  // Unlike in a three-winding transformer, the variable and fixed taps add: 1.05 with a fixed tap
  // of 1.025 gives 1.075 when both voltage ratios are 1. WriteTwoWinding solves this for the tap.
  const double ratio = x.Tap != 0 ? ((x.Tap + x.Fp - 1) * kp) / ks : 0;
  bool created = false;
  // The impedance is scaled by the square of the secondary's ratio: with ks at 1.05, a reactance
  // of 0.1 becomes 0.11025. The writer divides by the same square.
  TTRLine* branch = CreateEPCTransformerWinding(c, x.From, x.To, x.Circuit, status, x.Ratings, x.ALoss, x.Phase, ratio,
                                                x.PsX * ks * ks, x.PsR * ks * ks, &created);
  const bool phase = x.Type == 4 || x.Type == 14;
  const bool noKV = x.KVp == 0 || x.KVs == 0;
  // A phase shifter's limits are angles and stay as read; tap limits go through the same formula
  // as the ratio.
  const double tapMax = phase || noKV ? x.TapMax : ((x.TapMax + x.Fp - 1) * kp) / ks;
  const double tapMin = phase || noKV ? x.TapMin : ((x.TapMin + x.Fp - 1) * kp) / ks;
  // A step is a difference between two taps, so the fixed tap's offset drops out and just the
  // voltage ratios apply.
  const double step = phase ? x.Step : (x.Step != 0 ? x.Step * kp / ks : 0);
  if (!branch) return;
  SetControl(c, *branch, x, tapMax, tapMin, step, x.Fp, x.Fs, x.Vp, x.Vs);
  if (x.MagG != 0 || x.MagB != 0)
    branch->SetMagnetizingAdmittance(x.MagG * x.TBase / c.SBase, x.MagB * x.TBase / c.SBase);
  if (branch->XFData()) FillGE(c, *branch->XFData(), x, step, created, true);
}

// Three-winding transformers whose star bus another one holds get a star bus of their own.
void ReplaceSharedStars(TEPCReadContext& c, const TXFSection& section) {
  // Runs after the section has been read, so that a number picked here cannot collide with an
  // internal bus that a later record would bring.
  for (T3WXFormer* transformer : section.SharedStars) {
    TBus* star = transformer->GetStarBus();
    TTRLine* primary = transformer->GetPrimary();
    if (!star || !primary || !primary->GetFromBus()) continue;
    const std::int32_t old = star->GetBusNum();
    // Takes the first free number above the shared one: for star 5001 with 5002 in use, 5003. The
    // 64-bit counter can pass the largest bus number without overflowing.
    std::int64_t next = static_cast<std::int64_t>(old) + 1;
    while (next <= INT32_MAX && c.Case.GetBusByNumber(static_cast<std::int32_t>(next))) ++next;
    // With no number left or the case full, the transformer stays on the shared star bus.
    if (next > INT32_MAX || c.Case.BusCount() >= KyMaxBuses) continue;
    // The name is the first five characters of the primary bus's name followed by STR, so
    // NORTHFIELD gives NORTHSTR.
    const std::string name = EPCFit(primary->GetFromBus()->GetName().substr(0, 5) + "STR", 8);
    TBus* fresh = MakeBus(c, static_cast<std::int32_t>(next), name, *star, true);
    if (!fresh) continue;
    if (!transformer->ChangeStarBus(fresh, transformer->GetCircuit(), false)) continue;
    c.Log(TEPCReadContext::Text("KYS_Log_SameStarBusUsedMultipleTimes:1") +
          UTF8ToWide(transformer->GetIdentifierText()) + TEPCReadContext::Text("KYS_Log_SameStarBusUsedMultipleTimes:2") +
          UTF8ToWide(std::to_string(old)) + TEPCReadContext::Text("KYS_Log_SameStarBusUsedMultipleTimes:3") +
          UTF8ToWide(std::to_string(next)));
  }
}

// Goes over every branch of the case, so in append mode transformers that were there before the
// file are checked too. One whose tap lies outside its limits is logged and loses automatic
// control; the tap itself stays.
void CheckTaps(const TEPCReadContext& c) {
  for (TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch()) {
    TXFormer* xf = b->XFData();
    if (!xf || xf->GetXFAuto() == 0) continue;
    // A phase shifter's tap limits and step are angles in degrees, not ratios.
    if (b->GetXFType() == KyXFTypePhase) continue;
    const double tap = b->GetTap();
    const char* what = nullptr;
    // Half a step of tolerance allows for rounding to a tap position: a maximum of 1.1 with a step
    // of 0.00625 accepts ratios up to 1.103125.
    if (tap > xf->GetTapMax() + xf->GetTapStep() / 2.0)
      what = " has a tap ratio that is larger than the maximum tap.  XFAuto Control Mode set to NO.";
    else if (tap < xf->GetTapMin() - xf->GetTapStep() / 2.0)
      what = " has a tap ratio that is smaller than the minimum tap.  XFAuto Control Mode set to NO.";
    if (!what) continue;
    LogLTC(c, UTF8ToWide("Warning: Transformer " + b->GetDescription(2, false) + what));
    xf->SetXFAuto(0);
  }
}

}  // namespace

void ReadEPCTransformerData(TEPCReadContext& c, std::string& keyword) {
  TXFSection section;
  // The rest of a record that cannot be processed is dropped.
  ReadEPCRecords(c, keyword, true, 8, true, [&](const TEPCRecord& r) { ReadXFRecord(c, r, section); });
  // Comes before the bus connections are rebuilt, because it moves windings to other buses.
  // CheckTaps goes last, when the branches are final.
  ReplaceSharedStars(c, section);
  c.Case.ClearBusConnections();
  c.Case.CreateBusConnections();
  if (c.Case.ThreeWindingXFCount() > 1) c.Case.SortThreeWindingXFs();
  CheckTaps(c);
}

// ---- Writing ----

namespace {

// Fills three fields, number, name and nominal kV, which the reader's positions count on.
std::string BusEntry(const TEPCWriteContext& c, const TBus& bus, int width) {
  return EPCI(bus.GetBusNum(), width) + " " + c.QuotedName(bus.GetName()) + " " + EPCF(bus.GetNomVolt(), 6, 2);
}

// Fills the same three fields for a bus that is not there. In the place of the internal bus, its
// -1 is what makes the reader see a two-winding record.
std::string EmptyEntry() { return EPCI(-1, 9) + " \"" + std::string(8, ' ') + "\" " + EPCF(0, 6, 2); }

// A phase shifter without automatic control is written as fixed, while LTC and Mvar types keep
// their code either way. The ten goes on last: an Mvar type that was read as 13 is written as 13.
int TypeCode(const TXFormer& xf) {
  int code = 1;
  switch (xf.GetXFType()) {
    case KyXFTypePhase: code = xf.GetXFAuto() == 1 ? 4 : 1; break;
    case KyXFTypeLTC: code = 2; break;
    case KyXFTypeMvar: code = 3; break;
    default: code = 1; break;
  }
  if (const TGEXF* ge = xf.GetGEXF(); ge && ge->TypePlusTen) code += 10;
  return code;
}

// The stored factor may no longer fit the metered end, which can change after reading. It is then
// mirrored: 0.3 on a branch metered at the to end goes out as 0.7, so that the reader finds the
// same end.
double ALoss(const TTRLine& b, const TGEXF* ge) {
  if (!ge) return b.GetMeteredAtFrom() ? 0.0 : 1.0;
  double aloss = ge->LossFactor;
  if ((b.GetMeteredAtFrom() && aloss > 0.5) || (!b.GetMeteredAtFrom() && aloss < 0.5)) aloss = 1 - aloss;
  return aloss;
}

// Covers fields 50 to 57 and ends the record's second line.
std::string DatesAndRatingsEH(const TTRLine& b, const TGEXF* ge) {
  std::string text = EPCI(ge ? ge->DateInNumber() : 400101, 8) + " " + EPCI(ge ? ge->DateOutNumber() : 391231, 8) +
                     " " + EPCI(ge ? ge->ProjectID : 0, 3) + " " + EPCI(ge ? ge->NormalStatus : 1, 1);
  for (std::size_t k = 4; k < 8; ++k) text += " " + EPCS(b.GetRatings()[k], 7, 1);
  return text + " /";
}

// Covers fields 58 to 74: four branch owners, whose percentages become fractions again, four extra
// owners, and a closing 0 for the ohms flag, as the impedances are written per unit.
std::string OwnersLine(const TTRLine& b, const TGEXF* ge) {
  std::string text;
  const int count = GetOwnerCount(b);
  for (int k = 1; k <= 4; ++k) {
    // The first owner is asked for even when the branch lists none.
    const bool has = k <= std::max(count, 1);
    const std::int32_t number = has ? GetBranchOwnerNumber(b, k) : 0;
    const double fraction = has && number != 0 ? GetBranchOwnerPercent(b, k) / 100.0 : 0.0;
    text += " " + EPCI(number, 3) + " " + EPCF(fraction, 5, 3);
  }
  int extra = 0;
  if (ge && ge->ExtraOwners)
    for (const TGEOwnerShare& share : *ge->ExtraOwners) {
      text += " " + EPCI(share.OwnerNumber, 3) + " " + EPCF(share.Fraction, 5, 3);
      ++extra;
    }
  // Zero pairs keep the field after the owners in its place.
  for (; extra < 4; ++extra) text += " " + EPCI(0, 3) + " " + EPCF(0, 5, 3);
  return text + " " + EPCI(0, 2);
}

// Covers fields 85 to 91, the end of a version 15 record, with zeros when there is no GE record.
// The two callers differ in the decimals of the last two values.
std::string GETail(const TGEXF* ge, int compensatingDecimals) {
  return " " + EPCF(ge ? ge->LossFactorSecondary : 0.0, 5, 3) + " " + EPCF(ge ? ge->LossFactorTertiary : 0.0, 5, 3) +
         " " + EPCI(ge ? ge->ImpedanceUnits : 0, 2) + " " + EPCI(ge ? ge->AdmittanceUnits : 0, 2) + " " +
         EPCI(ge ? ge->TapUnits : 0, 2) + " " + EPCF(ge ? ge->CompensatingR : 0.0, 7, compensatingDecimals) + " " +
         EPCF(ge ? ge->CompensatingX : 0.0, 7, compensatingDecimals);
}

// Inverse of the two-winding path of ReadXFRecord. The caller has checked that the transformer
// data and both buses exist.
void WriteTwoWinding(TEPCWriteContext& c, const TTRLine& b) {
  const TXFormer& xf = *b.XFData();
  const TGEXF* ge = xf.GetGEXF();
  const TBus& from = *b.GetFromBus();
  const TBus& to = *b.GetToBus();
  const double base = xf.GetMVABase() > 0 ? xf.GetMVABase() : c.SBase;
  // ks is the reader's factor, but kp is the inverse of the reader's, bus voltage over nominal
  // voltage. That is why the formulas below multiply by both. A zero voltage gives a neutral 1.
  const double ks = to.GetNomVolt() != 0 ? xf.GetFixedTapTo() * xf.GetNominalKVTo() / to.GetNomVolt() : 1.0;
  const double kp = xf.GetNominalKVFrom() != 0 ? from.GetNomVolt() / xf.GetNominalKVFrom() : 1.0;
  const bool phase = xf.GetXFType() == KyXFTypePhase;
  const bool perUnit = xf.GetXFType() == KyXFTypeMvar || phase;
  // Impedances return to the transformer's base and lose the squared secondary ratio: 0.04 on 100
  // MVA is 0.1 on 250 MVA when ks is 1.
  std::string line = BusEntry(c, from, 8) + " " + BusEntry(c, to, 8) + " \"" + EPCFit(b.GetCircuit(), 2) + "\" \"" +
                     (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " + EPCI(b.IsClosed() ? 1 : 0, 2) + " " +
                     EPCI(TypeCode(xf), 2) + " " + (xf.GetRegBus() ? BusEntry(c, *xf.GetRegBus(), 9) : EmptyEntry()) +
                     " " + EPCI(xf.GetCorrectionTableNumber(), 3) + " " + EmptyEntry() + " " + EmptyEntry() + " " +
                     EPCI(to.GetAreaNum(), 3) + " " + EPCI(to.GetZoneNum(), 4) + " " + EPCF(base, 6, 1) + " " +
                     EPCF(b.GetR() * base / c.SBase / (ks * ks), 7, 5) + " " +
                     EPCF(b.GetX() * base / c.SBase / (ks * ks), 7, 5);
  // The winding-pair values go back on the transformer's MVA base, on which the record reads
  // them (its fourth line gives no other base).
  for (std::size_t k = 0; k < 4; ++k) {
    const double v = ge && ge->WindingImpedances && k < ge->WindingImpedances->size()
                         ? (*ge->WindingImpedances)[k] * base / c.SBase
                         : 0.0;
    line += " " + EPCF(v, 7, 5);
  }
  c.Line(line + " /");
  // Line charging and line shunts are added to the magnetizing admittance, since the record has a
  // single place for them; WriteEPCTransformerData counts the transformers concerned.
  const double g = c.SBase *
                   (b.GetG() + GetFromLineShuntG(b) + GetToLineShuntG(b) + xf.GetMagnetizingG()) / base;
  const double bm = c.SBase *
                    (b.GetB() + GetFromLineShuntB(b) + GetToLineShuntB(b) + xf.GetMagnetizingB()) / base;
  std::string second = EPCF(xf.GetNominalKVFrom(), 6, 2) + " " + EPCF(xf.GetNominalKVTo(), 6, 2) + " " + EPCF(0, 6, 2) +
                       " " + EPCF(b.GetPhase(), 8, 4) + " " + EPCF(g, 7, 5) + " " + EPCF(bm, 7, 5);
  for (std::size_t k = 0; k < 4; ++k) second += " " + EPCS(b.GetRatings()[k], 5, 1);
  const double fixedFrom = xf.GetFixedTapFrom();
  // Solves the reader's tap formula for the tap: a ratio of 1.075 with a fixed tap of 1.025 and
  // equal voltages gives 1.05. Angles of a phase shifter pass unchanged.
  const auto tapOut = [&](double t) { return phase ? t : ks * t * kp + 1 - fixedFrom; };
  // A step takes no offset. Its sign comes from control flag 1, which SetControl set for a
  // positive step.
  double step = phase ? xf.GetTapStep() : ks * xf.GetTapStep() * kp;
  if (!xf.GetControlFlag(1)) step = -step;
  second += " " + EPCF(ALoss(b, ge), 5, 3) + " " + EPCF(tapOut(xf.GetTapMax()), 6, 4) + " " +
            EPCF(tapOut(xf.GetTapMin()), 6, 4) + " " + EPCF(xf.GetRegMax() * (perUnit ? c.SBase : 1.0), 6, 4) + " " +
            EPCF(xf.GetRegMin() * (perUnit ? c.SBase : 1.0), 6, 4) + " " + EPCF(step, 7, 5) + " " +
            EPCF(ks * b.GetTap() * kp + 1 - fixedFrom, 6, 4) + " " + EPCF(fixedFrom, 6, 4) + " " +
            EPCF(xf.GetFixedTapTo(), 6, 4) + " " + EPCF(1.0, 6, 4) + " " + DatesAndRatingsEH(b, ge);
  c.Line(second);
  const bool fourth = c.Options.Version >= KyEPCVersion15;
  // The closing slash announces another line, so it is written just when the fourth one follows.
  c.Line(OwnersLine(b, ge) + (fourth ? " /" : ""));
  if (!fourth) return;
  std::string last;
  // Ten zeros for fields 75 to 84. The two zero bases are read as the transformer's own base.
  for (int k = 0; k < 4; ++k) last += " " + EPCF(0, 6, 1);
  for (int k = 0; k < 2; ++k) last += " " + EPCF(0, 6, 4);
  for (int k = 0; k < 4; ++k) last += " " + EPCF(0, 6, 1);
  c.Line(last + GETail(ge, 1));
}

// Inverse of ReadThreeWinding. WriteEPCTransformerRecords makes sure that the primary has its data
// and buses and that the secondary has a terminal bus; the tertiary may be null.
void WriteThreeWinding(TEPCWriteContext& c, const T3WXFormer& t) {
  const TTRLine& p = *t.GetPrimary();
  const TTRLine* s = t.GetSecondary();
  const TTRLine* u = t.GetTertiary();
  const TXFormer& xf = *p.XFData();
  const TGEXF* ge = xf.GetGEXF();
  const T3WXFormerData& d = t.Data();
  const TBus& primaryBus = *p.GetFromBus();
  const double kp = d.NominalKV1 != 0 ? primaryBus.GetNomVolt() / d.NominalKV1 : 1.0;
  const double fp = d.PrimaryTap != 0 ? d.PrimaryTap : 1.0;
  const bool phase = xf.GetXFType() == KyXFTypePhase;
  const bool perUnit = xf.GetXFType() == KyXFTypeMvar || phase;
  // The second and third bases are those of the secondary-tertiary and tertiary-primary pairs, and
  // each pair of impedances below is written on its own base.
  const double b0 = t.GetMVABase(0), b23 = t.GetMVABase(1), b31 = t.GetMVABase(2);
  std::string line = BusEntry(c, primaryBus, 8) + " " + BusEntry(c, *s->GetFromBus(), 8) + " \"" +
                     EPCFit(p.GetCircuit(), 2) + "\" \"" + (ge ? ge->LongID.Text() : std::string(8, ' ')) + "\" : " +
                     EPCI(p.IsClosed() ? 1 : 0, 2) + " " + EPCI(TypeCode(xf), 2) + " " +
                     (xf.GetRegBus() ? BusEntry(c, *xf.GetRegBus(), 9) : EmptyEntry()) + " " +
                     EPCI(xf.GetCorrectionTableNumber(), 3) + " " + BusEntry(c, *p.GetToBus(), 8) + " " +
                     (u && u->GetFromBus() ? BusEntry(c, *u->GetFromBus(), 8) : EmptyEntry()) + " " +
                     EPCI(s->GetFromBus()->GetAreaNum(), 4) + " " + EPCI(s->GetFromBus()->GetZoneNum(), 4) + " " +
                     EPCF(b0, 6, 1) + " " + EPCF(d.R12 * b0 / c.SBase, 7, 5) + " " + EPCF(d.X12 * b0 / c.SBase, 7, 5) +
                     " " + EPCF(d.R31 * b31 / c.SBase, 7, 5) + " " + EPCF(d.X31 * b31 / c.SBase, 7, 5) + " " +
                     EPCF(d.R23 * b23 / c.SBase, 7, 5) + " " + EPCF(d.X23 * b23 / c.SBase, 7, 5) + " ";
  c.Line(line + " /");
  const double pBase = xf.GetMVABase() > 0 ? xf.GetMVABase() : c.SBase;
  double g = 0, bm = 0;
  // Adds up the shares that the reader spread over the windings, so the total survives a round
  // trip with two or three windings.
  for (const TTRLine* w : {&p, s, u})
    if (w && w->XFData()) {
      g += w->XFData()->GetMagnetizingG();
      bm += w->XFData()->GetMagnetizingB();
    }
  std::string second = " " + EPCF(d.NominalKV1, 6, 2) + " " + EPCF(d.NominalKV2, 6, 2) + " " + EPCF(d.NominalKV3, 6, 2) +
                       " " + EPCF(p.GetPhase(), 8, 4) + " " + EPCF(c.SBase * g / pBase, 7, 5) + " " +
                       EPCF(c.SBase * bm / pBase, 7, 5);
  for (std::size_t k = 0; k < 4; ++k) second += " " + EPCS(p.GetRatings()[k], 5, 1);
  // The taps multiply in this kind of transformer, so the fixed tap is divided out: 1.071 with a
  // fixed tap of 1.05 gives 1.02 at equal voltages.
  const auto tapOut = [&](double v) { return phase ? v : kp * v / fp; };
  double step = phase ? xf.GetTapStep() : kp * xf.GetTapStep() / fp;
  if (!xf.GetControlFlag(1)) step = -step;
  second += " " + EPCF(ALoss(p, ge), 5, 3) + " " + EPCF(tapOut(xf.GetTapMax()), 6, 4) + " " +
            EPCF(tapOut(xf.GetTapMin()), 6, 4) + " " + EPCF(xf.GetRegMax() * (perUnit ? c.SBase : 1.0), 6, 4) + " " +
            EPCF(xf.GetRegMin() * (perUnit ? c.SBase : 1.0), 6, 4) + " " + EPCF(step, 7, 5) + " " +
            EPCF(kp * p.GetTap() / fp, 6, 4) + " " + EPCF(fp, 6, 4) + " " + EPCF(d.SecondaryTap, 6, 4) + " " +
            EPCF(d.TertiaryTap, 6, 4) + " " + DatesAndRatingsEH(p, ge);
  c.Line(second);
  const bool fourth = c.Options.Version >= KyEPCVersion15;
  c.Line(OwnersLine(p, ge) + (fourth ? " /" : ""));
  if (!fourth) return;
  // The tertiary-primary base comes first, matching fields 75 and 76 of the reader.
  std::string last = " " + EPCF(b31, 6, 1) + " " + EPCF(b23, 6, 1) + " " + EPCF(s->GetPhase(), 6, 1) + " " +
                     EPCF(u ? u->GetPhase() : 0.0, 6, 1);
  for (std::size_t k = 0; k < 3; ++k) last += " " + EPCS(s->GetRatings()[k], 6, 1);
  for (std::size_t k = 0; k < 3; ++k) last += " " + EPCF(u ? u->GetRatings()[k] * c.SBase : 0.0, 6, 1);
  c.Line(last + GETail(ge, 4));
}

}  // namespace

// Expects a three-winding transformer to be represented by its primary branch. A secondary or
// tertiary in the list writes nothing, so that no transformer is written twice.
void WriteEPCTransformerRecords(TEPCWriteContext& c, const std::vector<TTRLine*>& branches) {
  c.Line("transformer data  [" + EPCI(static_cast<std::int64_t>(branches.size()), 4) + "]" + std::string(31, ' ') +
         "ck   long_id_    st ty --no---    reg_name          zt         int                           tert        "
         "       ar zone  tbase   ps_r    ps_x    pt_r    pt_x    ts_r    ts_x");
  for (const TTRLine* b : branches) {
    if (!b->XFData() || !b->GetFromBus() || !b->GetToBus()) continue;
    if (const T3WXFormer* t = b->GetThreeWindingXF()) {
      if (c.Options.FilterActive && !t->MeetsFilter(nullptr, true)) continue;
      if (t->GetPrimary() == b && t->GetSecondary() && t->GetSecondary()->GetFromBus()) WriteThreeWinding(c, *t);
      continue;
    }
    WriteTwoWinding(c, *b);
  }
}

// Collects the branches, writes them, and then reports what the records could not hold. The counts
// use the same lists as the writing, so they cover transformers that passed the filters.
void WriteEPCTransformerData(TEPCWriteContext& c) {
  std::vector<TTRLine*> branches;
  std::vector<const T3WXFormer*> marked;
  for (TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsTransformer() || b->GetMSLine() || !b->GetFromBus() || !b->GetToBus()) continue;
    if (c.Options.FilterActive && !b->MeetsFilter(nullptr, true)) continue;
    if (!b->IsInExternalSystem(c.Options.Subset)) continue;
    const T3WXFormer* t = b->GetThreeWindingXF();
    if (!t) {
      branches.push_back(b);
      continue;
    }
    if (c.Options.FilterActive && !t->MeetsFilter(nullptr, true)) continue;
    // Whichever winding comes up first stands for the whole transformer: the primary goes into the
    // list once and later windings are passed over.
    if (std::find(marked.begin(), marked.end(), t) != marked.end() || !t->GetPrimary()) continue;
    marked.push_back(t);
    branches.push_back(t->GetPrimary());
  }
  WriteEPCTransformerRecords(c, branches);
  // A three-winding record holds the tap control of its primary only: the secondary and
  // tertiary windings are read with the control a new transformer has.
  int controlled = 0;
  for (const T3WXFormer* t : marked) {
    bool own = false;
    for (const TTRLine* w : {t->GetSecondary(), t->GetTertiary()}) {
      const TXFormer* xf = w ? w->XFData() : nullptr;
      if (!xf) continue;
      // Anything that differs from a new transformer's settings would be lost. The defaults are
      // cast to float because the comparison would otherwise fail on precision alone.
      own = own || xf->GetXFAuto() != KyXFAutoNo || xf->GetTapMin() != static_cast<float>(KyXFDefaultTapMin) ||
            xf->GetTapMax() != static_cast<float>(KyXFDefaultTapMax) ||
            xf->GetRegMin() != static_cast<float>(KyXFDefaultRegMin) ||
            xf->GetRegMax() != static_cast<float>(KyXFDefaultRegMax) ||
            xf->GetTapStep() != static_cast<float>(KyXFDefaultTapStep);
    }
    if (own) ++controlled;
  }
  // Before version 15 a record holds the primary's ratings only.
  int rated = 0;
  if (c.Options.Version < KyEPCVersion15)
    for (const T3WXFormer* t : marked) {
      bool own = false;
      for (const TTRLine* w : {t->GetSecondary(), t->GetTertiary()})
        for (std::size_t k = 0; w && k < 3; ++k) own = own || w->GetRatings()[k] != t->GetPrimary()->GetRatings()[k];
      if (own) ++rated;
    }
  // A three-winding record's winding ratios are read to 4 decimals.
  int rounded = 0;
  // Compares as float, the precision of the stored ratio. A ratio of 1.05123 is counted, while
  // 1.0512 is not.
  for (const T3WXFormer* t : marked)
    for (const TTRLine* w : {t->GetPrimary(), t->GetSecondary(), t->GetTertiary()})
      if (w && w->GetTap() != 0 && static_cast<float>(Round4(w->GetTap())) != static_cast<float>(w->GetTap()))
        ++rounded;
  // A record of type 2 (an LTC) without a regulated bus is read as a fixed transformer.
  int unregulated = 0;
  // Just code 2 is counted, since the reader turns that type into a fixed one when it has no
  // regulated bus.
  for (const TTRLine* b : branches)
    if (const TXFormer* xf = b->XFData(); xf && !xf->GetRegBus() && TypeCode(*xf) == 2) ++unregulated;
  // A two-winding record holds no shunt admittance but its magnetizing admittance.
  int shunted = 0;
  for (const TTRLine* b : branches)
    if (b->XFData() && !b->GetThreeWindingXF() &&
        (b->GetG() != 0 || b->GetB() != 0 || GetFromLineShuntG(*b) != 0 || GetFromLineShuntB(*b) != 0 ||
         GetToLineShuntG(*b) != 0 || GetToLineShuntB(*b) != 0))
      ++shunted;
  const auto counted = [&](int n, const std::string& before, const char* one, const char* many, const char* rest) {
    EPCCountedLine(c, static_cast<std::size_t>(n), before, one, many, rest);
  };
  counted(rated, "the ratings of the secondary and tertiary windings of ", " three-winding transformer were",
          " three-winding transformers were", " not written (the version holds the primary's only)");
  counted(shunted, "the line charging and line shunts of ", " transformer were", " transformers were",
          " written in the magnetizing admittance (the transformer record holds no other shunt admittance)");
  counted(unregulated, "", " LTC transformer without a regulated bus was",
          " LTC transformers without a regulated bus were",
          " written as type 2, which is read as a fixed transformer (the format's LTC names the bus it regulates)");
  counted(rounded, "", " winding of a three-winding transformer has", " windings of three-winding transformers have",
          " a ratio of more than 4 decimals, read back rounded to 4 (the record's winding ratios are read to 4 "
          "decimals)");
  counted(controlled, "the tap limits and control of the secondary and tertiary windings of ",
          " three-winding transformer were", " three-winding transformers were",
          " not written (the record holds the primary's only)");
}

// ---- The extra EPC data file ----

std::function<void()> ReadExtraEPCXFRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision) {
  // Reads the fields strictly in order; a field added or left out here shifts all that follow.
  const std::int32_t from = f.Int(0);
  const std::int32_t to = f.Int(0);
  const std::string circuit = f.Circuit();
  // A second number for the far end, tried when no branch of this circuit runs between the first
  // two buses.
  const std::int32_t otherTo = f.Int(0);
  f.Skip(1);
  auto ge = std::make_shared<TGEXF>();
  f.Dates(*ge);
  ge->ProjectID = f.Int(0);
  ge->LongID.Set(f.Quoted().substr(0, 8));
  ge->OhmicDataFlag = static_cast<std::uint8_t>(f.Int(0) & 0xFF);
  ge->LossFactor = static_cast<float>(f.Real(1));
  ge->NormalStatus = static_cast<std::uint8_t>(f.Int(1) & 0xFF);
  // Transformer values the case keeps itself (two more after a "Revision" line).
  f.Skip(revision > 0 ? 11 : 9);
  ge->StepNotNegative = (f.Int(1) & 0xFF) != 0;
  std::array<double, 5> ratings{};
  for (double& rating : ratings) rating = f.Real(0);
  f.Owners(*ge, 4);
  TTRLine* branch = ps.FindBranch(from, to, circuit);
  if (!branch) branch = ps.FindBranch(from, otherTo, circuit);
  // Tested after the last field, so that a record without a matching transformer is consumed in
  // full.
  if (!branch || !branch->XFData()) return {};
  // The work is put off until the caller runs the function, and the branch must still exist by
  // then. The shared record is copied, because the transformer takes sole ownership of its own.
  return [branch, ge, ratings] {
    branch->XFData()->SetGEXF(std::make_unique<TGEXF>(*ge));
    SetMissingEPCRatings(*branch, ratings);
  };
}

}  // namespace ky
