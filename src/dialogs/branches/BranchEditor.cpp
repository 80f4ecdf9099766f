/*
 * Moves a branch's data between the case and the texts of its dialog. LoadBranchEntries formats an
 * existing branch, or the starting values of a new one, and records the shown texts in a
 * TLoadedTexts. SaveBranchEntries finds the branches of the shown and the entered key, reads and
 * checks the entries against those recorded texts, asks whether to add or move when the key has
 * changed, and only then writes through the Write helpers. Entries left unedited on an existing
 * branch take the stored value, so display rounding does not reach the case. The control names
 * used when loading and when saving must therefore agree.
 */
#include "dialogs/branches/BranchEditor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kUnit = "LinDOpt";
// Branch lengths are stored in miles and converted only at the dialog: a stored 10 shows as
// 16.09344 in kilometres.
constexpr double kMilesToKm = 1.609344;

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// A length as the up-down edit shows it: up to five decimals, trailing zeros dropped.
std::string LengthText(double value) {
  std::string text = TrimBlank(FormatRealWithDecimals(0, 5, value));
  // Zeros are stripped only behind a decimal separator, otherwise a whole number such as 100 would
  // shrink to 1. For example, 12.50000 becomes 12.5, and 3.00000 first becomes "3." and then 3.
  // Both separators are tested because the text may carry either.
  if (text.find_first_of(".,") != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && (text.back() == '.' || text.back() == ',')) text.pop_back();
  }
  return text;
}

// Takes the snapshot that the save compares against. The names built here ("Limit0" to "Limit7",
// "Owner1Number" to "Owner4Percent") are built again in ReadValues; a name that differs between
// the two would make its entry count as edited every time.
void Remember(TLoadedTexts& loaded, const TBranchEntries& e) {
  loaded.Clear();
  RememberBranchParameterTexts(loaded, e);
  loaded.Remember("magG", e.MagG);
  loaded.Remember("magB", e.MagB);
  loaded.Remember("rseLength", e.Length);
  for (int i = 0; i < 8; ++i) loaded.Remember("Limit" + std::to_string(i), e.Limits[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 4; ++i) {
    loaded.Remember("Owner" + std::to_string(i + 1) + "Number", e.OwnerNumber[static_cast<std::size_t>(i)]);
    loaded.Remember("Owner" + std::to_string(i + 1) + "Percent", e.OwnerPercent[static_cast<std::size_t>(i)]);
  }
}

bool IsWinding(const TTRLine* branch) { return branch && branch->GetThreeWindingXF(); }

// Fills the transformer part of the entries in one of two ways: from the branch's transformer
// record, or, without a record, from defaults that are ready in case the user turns the branch
// into a transformer. The second way also serves a null branch.
void LoadTransformerData(const TTRLine* branch, TBranchEntries& e) {
  const TXFormer* xf = branch ? branch->XFData() : nullptr;
  if (xf) {
    TXFWorkingData& w = e.XF;
    w.TargetType = xf->GetRegTargetType();
    w.TapMin = xf->GetTapMin();
    w.TapMax = xf->GetTapMax();
    w.Step = xf->GetTapStep();
    w.RegMin = xf->GetRegMin();
    w.RegMax = xf->GetRegMax();
    w.TableNumber = xf->GetCorrectionTableNumber();
    w.FixedTapFrom = xf->GetFixedTapFrom();
    w.FixedTapTo = xf->GetFixedTapTo();
    w.NominalKVFrom = xf->GetNominalKVFrom();
    w.NominalKVTo = xf->GetNominalKVTo();
    w.MVABase = xf->GetMVABase();
    // A bus number of 0 stands for no regulated bus; WriteTransformerData turns it back into a
    // null pointer.
    w.RegBus = xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0;
    w.ControlType = static_cast<std::int16_t>(std::abs(branch->GetXFType()));
    w.XLDC = xf->GetXLDC();
    w.RLDC = xf->GetRLDC();
    w.UseLDC = xf->GetUseLDC();
    // Control type 4 is phase shift control. It shows the record's automatic setting as a value of
    // its own, while the other types reduce it to on or off. WriteTransformerData picks the source
    // by the same flag.
    e.PhaseShifterAutoShown = w.ControlType == 4;
    e.PhaseShifterAuto = e.PhaseShifterAutoShown ? xf->GetXFAuto() : 0;
    e.AutoControl = !e.PhaseShifterAutoShown && xf->GetXFAuto() == 1;
    e.Tap = EntryText(7, 5, branch->GetTap());
    e.Phase = EntryText(6, 1, branch->GetPhase());
    e.MagG = EntryText(9, 6, xf->GetMagnetizingG());
    e.MagB = EntryText(9, 6, xf->GetMagnetizingB());
    return;
  }
  e.Tap = branch ? EntryText(7, 5, branch->GetTap()) : EntryText(5, 3, 1.0);
  e.Phase = EntryText(6, 1, branch ? branch->GetPhase() : 0.0);
  // A default-constructed TXFWorkingData supplies the starting limits and step, so these defaults
  // are kept in that type alone.
  const TXFWorkingData factory;
  e.XF.ControlType = factory.ControlType;
  e.XF.TargetType = factory.TargetType;
  e.XF.TapMin = factory.TapMin;
  e.XF.TapMax = factory.TapMax;
  e.XF.Step = factory.Step;
  e.XF.RegMin = factory.RegMin;
  e.XF.RegMax = factory.RegMax;
  e.XF.TableNumber = 0;
  e.XF.XLDC = factory.XLDC;
  e.XF.RLDC = 0;
  e.XF.UseLDC = false;
  // A branch that becomes a transformer takes the bases a new transformer record gets, so
  // that no base conversion divides by zero.
  e.XF.FixedTapFrom = e.XF.FixedTapTo = 1;
  if (branch) {
    e.XF.NominalKVFrom = static_cast<float>(branch->GetFromBus()->GetNomVolt());
    e.XF.NominalKVTo = static_cast<float>(branch->GetToBus()->GetNomVolt());
    e.XF.RegBus = branch->GetFromBus()->GetBusNum();
  }
  e.XF.MVABase = GetSBase();
  e.AutoControl = false;
  e.PhaseShifterAutoShown = false;
  e.PhaseShifterAuto = 0;
  e.MagG = e.MagB = EntryText(9, 6, 0.0);
}

std::string AreaText(const TBus* bus) {
  if (!bus || !bus->GetArea()) return {};
  return bus->GetArea()->whoAmI(2, 0);
}

std::string GroupText(const TBusGroup* group) { return group ? group->whoAmI(2, 0) : std::string(); }

// The fault page's values as the branch's zero-sequence data (ground paths at the from and
// at the to end).
TTRLineSequenceData FaultData(const TBranchEntries& e, const std::array<double, kFaultEdits>& v) {
  TTRLineSequenceData d;
  // Only a transformer has a winding configuration. A negative one, such as -1 for no selection,
  // is raised to 0.
  d.Configuration = e.IsTransformer ? std::max(0, e.Configuration) : 0;
  d.OpenInZeroSequence = e.OpenInZero;
  d.R0 = v[kR0];
  d.X0 = v[kX0];
  d.B0 = v[kC0];
  d.GFrom = v[kFromG];
  d.BFrom = v[kFromB];
  d.GTo = v[kToG];
  d.BTo = v[kToB];
  d.GroundRFrom = v[kGroundR];
  d.GroundXFrom = v[kGroundX];
  d.GroundRTo = v[kGroundR2];
  d.GroundXTo = v[kGroundX2];
  return d;
}

// The inverse of FaultData. The order of this list must match the k... indexes used there, or a
// value would come back in another field after a load and a save.
std::array<std::string, kFaultEdits> FaultTexts(const TTRLineSequenceData& d) {
  const double values[kFaultEdits] = {d.R0, d.X0, d.B0, d.GFrom, d.BFrom, d.GTo, d.BTo,
                                      d.GroundRFrom, d.GroundXFrom, d.GroundRTo, d.GroundXTo};
  std::array<std::string, kFaultEdits> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = EntryText(9, 6, values[i]);
  return texts;
}

}  // namespace

// Records the six main parameters without clearing the rest, so they can be taken as shown again
// while the other remembered texts stay.
void RememberBranchParameterTexts(TLoadedTexts& loaded, const TBranchEntries& e) {
  loaded.Remember("ER", e.R);
  loaded.Remember("EX", e.X);
  loaded.Remember("EC", e.B);
  loaded.Remember("EG", e.G);
  loaded.Remember("ETaprat", e.Tap);
  loaded.Remember("EPhase", e.Phase);
}

// The result is laid out by end: elements 0 to 2 are area, zone and substation of the from bus, 3
// to 5 those of the to bus. A null bus leaves its three texts empty, whereas a bus without a
// substation gets a caption saying so.
std::array<std::string, 6> AreaZoneSubstationTexts(const TBus* fromBus, const TBus* toBus) {
  std::array<std::string, 6> texts;
  const TBus* buses[2] = {fromBus, toBus};
  for (std::size_t end = 0; end < 2; ++end) {
    const TBus* bus = buses[end];
    if (!bus) continue;
    texts[end * 3] = GroupText(bus->GetArea());
    texts[end * 3 + 1] = GroupText(bus->GetZone());
    texts[end * 3 + 2] = bus->GetSubstation()
                             ? GroupText(bus->GetSubstation())
                             : WideToUTF8(GetMsgText("LinDOptCaptions", "KYS_Cap_NotAssignedToSubstation"));
  }
  return texts;
}

// The key follows the branch's own orientation, which may be the reverse of what the user typed
// until SaveBranchEntries has swapped the ends.
TBranchKey KeyOfBranch(const TTRLine& branch) {
  return {branch.GetFromBus()->GetBusNum(), branch.GetToBus()->GetBusNum(), branch.GetCircuit()};
}

TTRLine* FindBranchOfKey(const TPowerSystem& ps, const TBranchKey& key) {
  // Bus numbers of 0 or less name no bus, for instance in a dialog opened for a new branch, and
  // are answered without a search.
  if (key.From <= 0 || key.To <= 0) return nullptr;
  return ps.FindBranch(key.From, key.To, key.Circuit);
}

// Types other than 2, 3 and 4 share the caption for no automatic control.
std::u16string ControlTypeCaption(int controlType, std::string_view unit) {
  const char* key = controlType == 2   ? "KYS_Cap_VoltageRegulationAVR"
                    : controlType == 3 ? "KYS_Cap_ReactivePowerControl"
                    : controlType == 4 ? "KYS_Cap_PhaseShiftControl"
                                       : "KYS_Cap_NoAutomaticControl";
  return GetMsgText(unit, key);
}

std::array<std::string, kFaultEdits> DefaultFaultTexts(const TTRLine* branch) {
  // Without a branch there is nothing to estimate from, so default-constructed sequence data are
  // shown.
  return FaultTexts(branch ? branch->EstimatedSequenceData() : TTRLineSequenceData{});
}

namespace {

// The owner rows of a branch: its shares, the first row 100 % of no owner when it has none.
void LoadBranchOwners(const TTRLine& branch, TBranchEntries& e) {
  e.DefaultOwner = HasDefaultOwner(branch);
  for (int n = 1; n <= 4; ++n) {
    const TBranchOwnerShare share = GetBranchOwnerShare(branch, n);
    const auto i = static_cast<std::size_t>(n - 1);
    // Row 1 is also filled when its share is not Found but still carries a number. Other rows need
    // a share that was found; they otherwise show 0 % with an empty number.
    if (share.Found || (n == 1 && share.Number > 0)) {
      e.OwnerNumber[i] = std::to_string(share.Number);
      e.OwnerName[i] = share.Name;
      e.OwnerPercent[i] = EntryText(0, 1, share.Percent);
    } else {
      e.OwnerPercent[i] = EntryText(0, 1, n == 1 ? 100.0 : 0.0);
    }
  }
}

TLimitArray RatingsOf(const TTRLine& branch) {
  TLimitArray ratings{};
  for (std::size_t i = 0; i < 8; ++i) ratings[i] = branch.GetRatings()[i];
  return ratings;
}

}  // namespace

// A null branch means a new one between newFrom and newTo, either of which may be 0 or unknown.
// The bus pointers are then null and the texts that depend on them stay empty. A template is used
// only for a new branch.
TBranchEntries LoadBranchEntries(const TPowerSystem& ps, const TTRLine* branch, int newFrom, int newTo,
                                 TLoadedTexts& loaded, const TTRLine* templateBranch) {
  TBranchEntries e;
  e.LengthInKm = TTesEnvironmentOptions::getMeasurementUnits() == 1;
  const double lengthFactor = e.LengthInKm ? kMilesToKm : 1.0;
  const double sBase = GetDisplaySBase();
  const TBus* fromBus = branch ? branch->GetFromBus() : ps.GetBusByNumber(newFrom);
  const TBus* toBus = branch ? branch->GetToBus() : ps.GetBusByNumber(newTo);
  if (branch) {
    e.FromBus = std::to_string(fromBus->GetBusNum());
    e.ToBus = std::to_string(toBus->GetBusNum());
    e.Circuit = branch->GetCircuit();
    e.Status = branch->IsOpen() ? 0 : 1;
    e.R = EntryText(9, 5, branch->GetR());
    e.X = EntryText(9, 5, branch->GetX());
    e.B = EntryText(9, 5, branch->GetB());
    e.G = EntryText(9, 5, branch->GetG());
    e.Length = LengthText(branch->GetLength() * lengthFactor);
    e.Limits = LimitTexts(RatingsOf(*branch), sBase);
    e.FromEndMetered = branch->GetMeteredAtFrom();
    e.SeriesStatus = branch->GetNotBypassed() ? 1 : 0;
    e.IsTransformer = branch->IsTransformer();
    e.IsSeriesCapacitor = branch->IsSeriesCap();
    LoadBranchOwners(*branch, e);
    for (const auto& shunt : branch->LineShunts())
      e.LineShunts.push_back({shunt->GetID(), shunt->IsAtFromEnd(), shunt->GetStatus(), shunt->GetG(), shunt->GetB()});
    e.MagnetizingReadOnly = IsWinding(branch);
  } else {
    e.FromBus = newFrom > 0 ? std::to_string(newFrom) : std::string();
    e.ToBus = newTo > 0 ? std::to_string(newTo) : std::string();
    // Circuit identifiers are two characters wide and right-justified; SaveBranchEntries brings
    // the typed text into the same form before it searches.
    e.Circuit = " 1";
    e.R = e.B = e.G = EntryText(9, 5, 0.0);
    e.X.clear();  // a new branch starts with an empty reactance
    e.Length = "0";
    e.Limits = LimitTexts(TLimitArray{}, 1.0);
    for (int n = 0; n < 4; ++n) e.OwnerPercent[static_cast<std::size_t>(n)] = EntryText(0, 1, n == 0 ? 100.0 : 0.0);
    // A new branch starts with the owner of its from bus at 100 %, unless a template below
    // supplies owner rows.
    if (fromBus && fromBus->GetOwnerNum() > 0) {
      e.OwnerNumber[0] = std::to_string(fromBus->GetOwnerNum());
      if (fromBus->GetOwner()) e.OwnerName[0] = fromBus->GetOwner()->GetName();
    }
    // A copy of the branch beside it: its template's values, which the new branch is written
    // with unless the user changes them (a new branch writes every entry).
    if (templateBranch) {
      e.R = EntryText(9, 5, templateBranch->GetR());
      e.X = EntryText(9, 5, templateBranch->GetX());
      e.B = EntryText(9, 5, templateBranch->GetB());
      e.G = EntryText(9, 5, templateBranch->GetG());
      e.Length = LengthText(templateBranch->GetLength() * lengthFactor);
      e.Limits = LimitTexts(RatingsOf(*templateBranch), sBase);
      e.FromEndMetered = templateBranch->GetMeteredAtFrom();
      // Runs after the from bus's owner was entered, so the template's shares replace the rows
      // they fill.
      LoadBranchOwners(*templateBranch, e);
    }
  }
  e.FromName = fromBus ? fromBus->GetName() : std::string();
  e.ToName = toBus ? toBus->GetName() : std::string();
  e.FromKV = fromBus ? EntryText(0, 1, fromBus->GetNomVolt()) : std::string();
  e.ToKV = toBus ? EntryText(0, 1, toBus->GetNomVolt()) : std::string();
  e.FromArea = AreaText(fromBus);
  e.ToArea = AreaText(toBus);
  e.AreaZoneSub = AreaZoneSubstationTexts(fromBus, toBus);
  LoadTransformerData(branch, e);
  // LoadTransformerData can take the regulated bus only from a branch, so for a new one the from
  // bus is filled in here.
  if (!branch && fromBus) e.XF.RegBus = newFrom;

  // The fault page: the branch's zero-sequence data, else the estimate the fault analysis
  // takes for it (a new branch: zeros).
  if (branch && branch->GetSequenceData()) {
    const TTRLineSequenceData& d = *branch->GetSequenceData();
    e.Fault = FaultTexts(d);
    e.OpenInZero = d.OpenInZeroSequence;
    // Relies on IsTransformer having been set above; for a plain line the configuration shows as
    // 0.
    e.Configuration = e.IsTransformer ? d.Configuration : 0;
    // WriteFaultValues uses this flag to tell an estimate that is merely displayed from data
    // belonging to the branch.
    e.FaultDefaultsShown = false;
  } else {
    e.Fault = DefaultFaultTexts(branch);
    e.Configuration = branch && e.IsTransformer ? branch->EstimatedSequenceData().Configuration : 0;
    e.FaultDefaultsShown = true;
  }
  // Must come last: it copies the texts as they stand, and an entry changed afterwards would look
  // like an edit by the user.
  Remember(loaded, e);
  return e;
}

namespace {

// The entries read into numbers before anything is written.
struct TReadEntries {
  // ReadValues fills these except for X, which SaveBranchEntries reads first and puts in
  // afterwards. Tap starts at 1, the neutral ratio.
  double R = 0, X = 0, B = 0, G = 0, MagG = 0, MagB = 0, Tap = 1, Phase = 0, LengthMiles = 0;
  TBranchRatings Ratings{};
  std::array<bool, 8> RatingEdited{};
  bool REdited = false, XEdited = false, BEdited = false, GEdited = false, LengthEdited = false;
  bool TapEdited = false, PhaseEdited = false, MagEdited = false, OwnersEdited = false;
  std::array<double, kFaultEdits> Fault{};
  int OwnerCount = 0;
  std::array<int, 4> OwnerNumber{};
  std::array<float, 4> OwnerPercent{};
};

// Decides whether an entry has to be read and keeps the first error met. With all set, every entry
// counts as edited, which is how a new branch gets its values.
class TEntryReader {
 public:
  TEntryReader(const TLoadedTexts& loaded, bool all) : loaded_(loaded), all_(all) {}
  bool Edited(std::string_view control, std::string_view text) const { return all_ || loaded_.Edited(control, text); }
  // An edited text: empty gives the default; a text that is no number is refused.
  bool Number(std::string_view control, std::string_view caption, std::string_view text, double def, double& out) {
    // A cleared field is valid and means the default, for example 0 for the resistance and 1 for
    // the turns ratio.
    if (TrimBlankView(text).empty()) {
      out = def;
      return true;
    }
    if (const auto value = ReadEntryNumber(text)) {
      out = *value;
      return true;
    }
    // Later errors do not replace the first, so the user is told about the earliest bad entry this
    // reader met.
    if (error_.empty()) error_ = InvalidFieldText(kUnit, UTF8ToWide(caption));
    (void)control;
    return false;
  }
  const std::u16string& Error() const { return error_; }

 private:
  const TLoadedTexts& loaded_;
  bool all_;
  std::u16string error_;
};

// Reads the entries into r and changes nothing in the case. present is the branch whose stored
// values stand in for unedited entries; it is null for a new branch. False means that at least one
// entry was refused, and error then holds one message.
bool ReadValues(const TBranchEntries& e, const TLoadedTexts& loaded, bool isNew, const TTRLine* present,
                TReadEntries& r, std::u16string& error) {
  TEntryReader reader(loaded, isNew);
  bool ok = true;
  auto number = [&](const char* control, const char* caption, const std::string& text, double def, double current,
                    double& out, bool& edited) {
    edited = reader.Edited(control, text);
    if (!edited) {
      // The stored value is taken, not the shown text: a resistance of 0.0123456 shown as 0.01235
      // stays 0.0123456 until the user changes the text.
      out = current;
      return;
    }
    // The reader is called on the left of the &&, so it still runs after an earlier failure and
    // the remaining entries get read.
    ok = reader.Number(control, caption, text, def, out) && ok;
  };
  number("ER", "Series Resistance (R)", e.R, 0, present ? present->GetR() : 0, r.R, r.REdited);
  number("EC", "Shunt Charging (B)", e.B, 0, present ? present->GetB() : 0, r.B, r.BEdited);
  number("EG", "Shunt Conductance (G)", e.G, 0, present ? present->GetG() : 0, r.G, r.GEdited);
  const TXFormer* xf = present ? present->XFData() : nullptr;
  bool magG = false, magB = false;
  number("magG", "Magnetizing Conductance", e.MagG, 0, xf ? xf->GetMagnetizingG() : 0, r.MagG, magG);
  number("magB", "Magnetizing Susceptance", e.MagB, 0, xf ? xf->GetMagnetizingB() : 0, r.MagB, magB);
  // The two magnetizing values are written by one call, so an edit of either marks both; the
  // unedited one holds its stored value.
  r.MagEdited = magG || magB;
  number("ETaprat", "Off-nominal Turns Ratio", e.Tap, 1, present ? present->GetTap() : 1, r.Tap, r.TapEdited);
  number("EPhase", "Phase Shift (degrees)", e.Phase, 0, present ? present->GetPhase() : 0, r.Phase, r.PhaseEdited);
  double length = 0;
  number("rseLength", "Length", e.Length, 0, present ? present->GetLength() : 0, length, r.LengthEdited);
  // Only an edited length is in the units shown. An unedited one came from the branch and is in
  // miles already, so dividing it would shrink it on each save.
  r.LengthMiles = r.LengthEdited && e.LengthInKm ? length / kMilesToKm : length;
  if (ok && r.LengthMiles < 0) {
    ok = false;
    if (error.empty()) error = InvalidFieldText(kUnit, u"Length");
  }
  // Ratings: an edited row that is no number is refused with the grid's text.
  const double sBase = GetDisplaySBase();
  for (std::size_t i = 0; i < 8; ++i) {
    r.RatingEdited[i] = reader.Edited("Limit" + std::to_string(i), e.Limits[i]);
    r.Ratings[i] = present ? present->GetRatings()[i] : 0.0F;
    if (!r.RatingEdited[i]) continue;
    // The row is read on its own, with "0" in the seven others, so an error can only come from
    // this row and unedited rows are not checked.
    TLimitTexts one;
    one[i] = e.Limits[i];
    for (std::size_t k = 0; k < 8; ++k)
      if (k != i) one[k] = "0";
    const TLimitReading reading = ReadLimitTexts(one, sBase, "");
    // A blank row is not refused; it takes whatever the reading yields for it.
    if (!reading.Error.empty() && !TrimBlankView(e.Limits[i]).empty()) {
      ok = false;
      if (error.empty()) error = reading.Error;
    }
    r.Ratings[i] = reading.Limits[i];
  }
  // The zero-sequence entries are read whether edited or not, because WriteFaultValues judges them
  // as a whole against the estimate. A blank one counts as 0.
  for (std::size_t i = 0; i < e.Fault.size(); ++i) {
    double v = 0;
    ok = reader.Number("Fault", "Zero Sequence", e.Fault[i], 0, v) && ok;
    r.Fault[i] = v;
  }
  // Owners: a contiguous run from owner 1; an empty number ends it.
  for (int n = 0; n < 4; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const std::string number_ = "Owner" + std::to_string(n + 1) + "Number";
    const std::string percent = "Owner" + std::to_string(n + 1) + "Percent";
    r.OwnersEdited = r.OwnersEdited || reader.Edited(number_, e.OwnerNumber[i]) || reader.Edited(percent, e.OwnerPercent[i]);
  }
  for (int n = 0; n < 4; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (n > 0 && TrimBlankView(e.OwnerNumber[i]).empty()) break;
    // Only row 1 can get here with a blank number. It reads as owner 0, meaning no owner, and
    // WriteOwners skips it.
    const std::optional<int> owner = TrimBlankView(e.OwnerNumber[i]).empty() ? std::optional<int>(0)
                                                                           : ReadEntryInteger(e.OwnerNumber[i]);
    double pct = 0;
    const bool pctOk = reader.Number("OwnerPercent", "Percent", e.OwnerPercent[i], 0, pct);
    if (!owner || *owner < 0 || !pctOk || pct < 0 || pct > 100) {
      // With an edit somewhere in the rows, a percentage of 120 or a negative owner number refuses
      // the save. Without one it merely ends the run, since the owners are not going to be written
      // to an existing branch.
      if (r.OwnersEdited) {
        ok = false;
        if (error.empty()) error = InvalidFieldText(kUnit, u"Owner " + UTF8ToWide(std::to_string(n + 1)));
      }
      break;
    }
    r.OwnerNumber[i] = *owner;
    r.OwnerPercent[i] = static_cast<float>(pct);
    r.OwnerCount = n + 1;
  }
  // The length, rating and owner errors were stored directly and take precedence; the reader's own
  // message is used when there is none of those.
  if (error.empty()) error = reader.Error();
  return ok;
}

// Data equal to the estimate leave the branch without data of its own (the estimate still
// shown leaves it as it is); what a calculation left in its working records stays with its
// results.
void WriteFaultValues(TTRLine& branch, const TBranchEntries& e, const std::array<double, kFaultEdits>& fault) {
  // The user saw the estimate and the branch still has no data of its own, so nothing is stored
  // and the branch keeps following its estimate.
  if (e.FaultDefaultsShown && !branch.GetSequenceData()) return;
  const TTRLineSequenceData d = FaultData(e, fault);
  const TTRLineSequenceData estimate = branch.EstimatedSequenceData();
  // Values that show as the estimate's (to the six decimals shown) are the estimate.
  const bool shownAsEstimate = FaultTexts(d) == FaultTexts(estimate) && d.Configuration == estimate.Configuration &&
                               !d.OpenInZeroSequence;
  branch.SetSequenceData(shownAsEstimate ? estimate : d);
}

}  // namespace

// Writes the fault page alone. Unlike the full save it refuses nothing: a text that is no number
// becomes 0. It does not check the view with DialogWritesCase, so that is up to the caller.
void SaveBranchFaultEntries(TTRLine& branch, const TBranchEntries& entries) {
  std::array<double, kFaultEdits> fault{};
  for (std::size_t i = 0; i < fault.size(); ++i) fault[i] = ReadEntryNumberDef(entries.Fault[i], 0.0);
  WriteFaultValues(branch, entries, fault);
}

namespace {

void WriteTransformerData(TPowerSystem& ps, TTRLine& branch, const TBranchEntries& e, const TReadEntries& r) {
  // Has to come before XFData is asked for, because the flag decides whether the branch is a
  // transformer. Without a record there is nowhere to put the remaining values and the function
  // ends.
  branch.SetIsTransformer(e.IsTransformer);
  TXFormer* xf = branch.XFData();
  if (!xf) return;
  const TXFWorkingData& w = e.XF;
  branch.SetXFType(w.ControlType);
  // An unknown bus number ends up as no regulated bus, just as 0 does.
  xf->SetRegBus(w.RegBus > 0 ? ps.GetBusByNumber(w.RegBus) : nullptr);
  xf->SetXFAuto(static_cast<std::uint8_t>(e.PhaseShifterAutoShown ? e.PhaseShifterAuto : (e.AutoControl ? 1 : 0)));
  xf->SetRegTargetType(w.TargetType);
  xf->SetTapMin(w.TapMin);
  xf->SetTapMax(w.TapMax);
  xf->SetTapStep(w.Step);
  xf->SetRegMin(w.RegMin);
  xf->SetRegMax(w.RegMax);
  // Bases of 0 would make every later base conversion divide by zero: they keep the record's.
  if (w.FixedTapFrom > 0) xf->SetFixedTapFrom(w.FixedTapFrom);
  if (w.FixedTapTo > 0) xf->SetFixedTapTo(w.FixedTapTo);
  if (w.NominalKVFrom > 0) xf->SetNominalKVFrom(w.NominalKVFrom);
  if (w.NominalKVTo > 0) xf->SetNominalKVTo(w.NominalKVTo);
  if (w.MVABase > 0) xf->SetMVABase(w.MVABase);
  if (r.MagEdited) xf->SetMagnetizing(static_cast<float>(r.MagG), static_cast<float>(r.MagB));
  xf->SetXLDC(w.XLDC);
  xf->SetRLDC(w.RLDC);
  xf->SetUseLDC(w.UseLDC);
  // The table pointer and its number are set together. If no table has the entered number, both
  // are cleared, so the record never gets a number without its table.
  TXFCorrection* table = w.TableNumber > 0 ? ps.XFCorrections().FindByNumber(w.TableNumber) : nullptr;
  xf->SetCorrectionTable(table ? w.TableNumber : 0, table);
}

// Replaces the whole owner list. Membership is updated with false while the old list still exists
// and with true once the new one is complete; freeing the list first would leave the first call
// without the owners it has to deal with.
void WriteOwners(TPowerSystem& ps, TTRLine& branch, const TReadEntries& r) {
  UpdateOwnerMembership(branch, false);
  branch.FreeOwnerList();
  for (int n = 0; n < r.OwnerCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (r.OwnerNumber[i] > 0) AddBranchOwner(branch, r.OwnerNumber[i], r.OwnerPercent[i]);
  }
  // Runs after every row was added, since the user may enter the same owner in more than one row.
  MergeDuplicateOwners(branch, true);
  DropDefaultOwnerList(branch);
  UpdateOwnerMembership(branch, true);
  (void)ps;
}

void WriteLineShunts(TTRLine& branch, const std::vector<TLineShuntCopy>& copies) {
  // The comparison goes by position and by exact value. It leaves the existing shunt objects
  // untouched when nothing changed; any difference, even in order alone, rebuilds the whole set.
  bool same = copies.size() == branch.LineShunts().size();
  for (std::size_t i = 0; same && i < copies.size(); ++i) {
    const TLineShunts& s = *branch.LineShunts()[i];
    const TLineShuntCopy& c = copies[i];
    same = s.GetID() == c.ID && s.IsAtFromEnd() == c.AtFromEnd && s.GetStatus() == c.Status && s.GetG() == c.G &&
           s.GetB() == c.B;
  }
  if (same) return;
  RemoveLineShunts(branch, true, true);
  // B is passed before G here, the reverse of the order in which LoadBranchEntries fills the copy.
  for (const TLineShuntCopy& c : copies) SetLineShunt(branch, c.ID, c.AtFromEnd, c.Status, c.B, c.G);
}

// Writes everything except owners and line shunts. Unedited entries are written too, but r already
// holds their stored values. The caller must have swapped, inserted or moved the branch
// beforehand.
void WriteParameters(TPowerSystem& ps, TTRLine& branch, const TBranchEntries& e, const TReadEntries& r) {
  const bool bypassed = !branch.GetNotBypassed();
  branch.SetElectricalData(r.Ratings, static_cast<std::uint8_t>(e.Status), r.R, r.X, r.B, r.Tap, r.Phase);
  (void)bypassed;
  if (r.LengthEdited) branch.SetLength(r.LengthMiles);
  branch.SetG(r.G);
  branch.SetNotBypassed(e.SeriesStatus != 0);
  branch.SetMeteredAtFrom(e.FromEndMetered);
  branch.SetIsSeriesCap(e.IsSeriesCapacitor);
  WriteTransformerData(ps, branch, e, r);
  // Follows the electrical and transformer data, so the estimate it compares with is that of the
  // branch as just written.
  WriteFaultValues(branch, e, r.Fault);
  // Comes last because the three-winding transformer takes its values from its windings, which
  // have to be up to date by then.
  if (T3WXFormer* xf3 = branch.GetThreeWindingXF()) xf3->UpdateFromWindings();
}

// The buses of the other windings of the branch's three-winding transformer.
bool JoinsAnotherWinding(const TTRLine& branch, const TBus* bus) {
  const T3WXFormer* xf = branch.GetThreeWindingXF();
  if (!xf) return false;
  for (int i = 0; i < 3; ++i) {
    const TTRLine* w = xf->GetWinding(i);
    // The branch itself is left out: keeping one of its own terminals is no conflict.
    if (!w || w == &branch) continue;
    if (w->GetFromBus() == bus || w->GetToBus() == bus) return true;
  }
  return false;
}

}  // namespace

// Two lookups steer the save: found is the branch of the entered key, present the one the dialog
// shows. If found exists it is edited; if only present exists the user chooses between add and
// move; if neither exists a new branch is made. Every return before the writing starts leaves the
// case as it was, and Accepted stays false unless the view is read-only.
TBranchSaveResult SaveBranchEntries(TPowerSystem& ps, const TBranchKey& shown, const TBranchEntries& entries,
                                    const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TBranchSaveResult result;
  result.Shown = shown;
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;  // the base case and difference views write nothing
    return result;
  }
  const std::optional<int> from = ReadEntryInteger(entries.FromBus);
  const std::optional<int> to = ReadEntryInteger(entries.ToBus);
  if (!from || !to) {
    port.ShowMessage(Msg("KYS_Msg_AtLeastOneBusNumberNotValid"));
    return result;
  }
  // A typed "1" becomes " 1", the form in which circuits are stored; without this the search would
  // miss the existing branch.
  const std::string circuit = RightJustifyText(TrimBlank(entries.Circuit), 2);
  const TBranchKey key{*from, *to, circuit};
  TTRLine* found = FindBranchOfKey(ps, key);
  TTRLine* present = FindBranchOfKey(ps, shown);
  // The entered key belongs to another branch than the one shown. For example, the dialog shows 1
  // to 2 and the user enters 1 to 3, which already exists: saving would overwrite a branch the
  // user was not looking at.
  if (found && present && found != present) {
    port.ShowMessage(Msg("KYS_Msg_CannotChangeBusNumberCirc"));
    return result;
  }
  // The reactance first: it has no default.
  const bool isNew = !found && !present;
  const TTRLine* valuesOf = found ? found : present;
  double x = valuesOf ? valuesOf->GetX() : 0;
  const bool xEdited = isNew || loaded.Edited("EX", entries.X);
  if (xEdited) {
    const std::optional<double> value = ReadEntryNumber(entries.X);
    if (!value) {
      // The sentence about inserting a new line is put in front only when the entered key names no
      // branch yet.
      std::u16string text = found ? std::u16string() : Msg("KYS_Msg_InsertingNewTransLine");
      text += Msg("KYS_Msg_NoSeriesReactanceSpecifiedEnter:1") + u"\r\n\r\n" +
              Msg("KYS_Msg_NoSeriesReactanceSpecifiedEnter:2");
      port.ShowMessage(text);
      // Tells the dialog to put the cursor into the reactance field.
      result.FocusX = true;
      return result;
    }
    x = *value;
  }
  TReadEntries r;
  std::u16string error;
  // A branch made anew or moved takes every entry; an edited one only what was changed.
  if (!ReadValues(entries, loaded, isNew, valuesOf, r, error)) {
    port.ShowMessage(error);
    return result;
  }
  r.X = x;
  // Add is also the value when no question is asked, including when the branch was found, so the
  // tests below always combine it with found.
  TKeyChoice choice = TKeyChoice::Add;
  if (!found && present)
    choice = port.ChooseAddOrMove(Msg("KYS_Msg_ChangedKeyOfExistingLine"), u"Add a New Line", u"Move Existing Line");
  if (choice == TKeyChoice::Cancel) return result;
  TBus* fromBus = ps.GetBusByNumber(*from);
  TBus* toBus = ps.GetBusByNumber(*to);
  // The buses need checking only for a key without a branch; a found branch already proves that
  // both exist.
  if (!found) {
    if (!fromBus || !toBus || fromBus == toBus) {
      port.ShowMessage(Msg(*from == *to ? "KYS_Msg_TFBusNumbersCannotBeSame" : "KYS_Msg_AtLeastOneBusNumberNotValid"));
      return result;
    }
    // A three-winding transformer needs distinct terminals, so a winding may not be moved onto a
    // bus that another of its windings uses.
    if (choice == TKeyChoice::Move && IsWinding(present) &&
        (JoinsAnotherWinding(*present, fromBus) || JoinsAnotherWinding(*present, toBus))) {
      port.ShowMessage(Msg("KYS_Msg_3XfrTerminalsCannotBeSame"));
      return result;
    }
  }
  if (choice == TKeyChoice::Add && !found) {
    // A new branch takes every entry, whatever its texts were when loaded.
    TReadEntries all;
    std::u16string unused;
    TLoadedTexts none;
    ReadValues(entries, none, true, nullptr, all, unused);
    all.X = x;
    r = all;
  }

  // The search also finds a branch entered from its other end. Entering 2 to 1 for a stored 1 to 2
  // gives true here.
  const bool reversed = found && found->GetFromBus()->GetBusNum() == *to && found->GetToBus()->GetBusNum() == *from;
  // Applies only when the dialog was not already showing a branch of the case. If the orientation
  // already fits, the case is not touched and not marked as modified.
  if (found && !present && entries.LinkOnly) {
    // Only the symbol changes: the branch keeps its data and takes the entered orientation.
    if (reversed) {
      ps.FreeSolutionStructures(true, true);
      ps.SetModified(true);
      found->SwapEnds();
    }
    result.Accepted = result.Applied = true;
    result.Shown = KeyOfBranch(*found);
    return result;
  }

  // Everything is read and checked: write.
  ps.FreeSolutionStructures(true, true);
  ps.SetModified(true);
  TTRLine* target = nullptr;
  if (found) {
    target = found;
    // Must precede WriteParameters: the metered end, the ground paths and the line shunts are
    // entered by from and to end and would otherwise land at the opposite ends.
    if (reversed) found->SwapEnds();
  } else if (choice == TKeyChoice::Add) {
    auto* branch = new TTRLine(fromBus, toBus, circuit, static_cast<std::uint8_t>(entries.Status), 0);
    // A failed insertion ends the save with Accepted still false and nothing written to the
    // branch.
    if (!ps.InsertBranch(branch)) return result;
    ps.SetTopologyChanged(true);
    target = branch;
  } else {
    // A move re-keys the existing record instead of making a new one, so data the dialog does not
    // handle stay with the branch.
    ps.ChangeBranchTerminals(present, fromBus, nullptr, false, false, circuit, toBus);
    target = present;
  }
  WriteParameters(ps, *target, entries, r);
  // Shares are shown with one decimal, so unedited owners are left alone: a share of 33.333 shows
  // as 33.3 and would lose digits. One edited row rewrites all rows from their texts.
  if (r.OwnersEdited || (!found && choice == TKeyChoice::Add)) WriteOwners(ps, *target, r);
  WriteLineShunts(*target, entries.LineShunts);
  target->GetFromBus()->SetDeviceChangedMark(true);
  target->GetToBus()->SetDeviceChangedMark(true);
  result.Accepted = result.Applied = true;
  // The key is taken from the written branch, so the dialog goes on with the new key after an add,
  // a move or a swap.
  result.Shown = KeyOfBranch(*target);
  return result;
}

}  // namespace ky
