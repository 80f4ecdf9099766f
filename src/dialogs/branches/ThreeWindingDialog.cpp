/*
 * Turns a three-winding transformer into dialog texts and back, and builds its equivalent of up to
 * three two-winding branches meeting at a star bus. Load3WDialogTexts makes the texts and
 * Remember3WDialogTexts records them; that record must exist before an apply, since it decides
 * which entries count as edited. Apply3WEntries writes the edited entries to an existing
 * transformer, while Set3WEquivalents reads all electrical entries, after its checks and a
 * confirmation, and creates the buses and branches still needed. Index 0, 1, 2 means primary,
 * secondary, tertiary for terminals, but the pairs 1-2, 2-3, 3-1 for R and X.
 */
#include "dialogs/branches/ThreeWindingDialog.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

constexpr const char* kThreeWindingDialogUnit = "XF3Winding";

std::u16string ThreeWindingDialogMsg(std::string_view key) { return GetMsgText(kThreeWindingDialogUnit, key); }

// Keys of the remembered texts. Loading, the edit test and the apply must use the same key for an
// entry, or its text would be compared with that of another one.
constexpr std::array<const char*, 3> kBusNum{"PriNumEdit", "SecNumEdit", "TerNumEdit"};
constexpr std::array<const char*, 3> kNomKV{"PriNomKV", "SecNomKV", "TerNomKV"};
constexpr std::array<const char*, 3> kFixedTap{"PriFTap", "SecFTap", "TerFTap"};
constexpr std::array<const char*, 3> kPairR{"PriR", "SecR", "TerR"};
constexpr std::array<const char*, 3> kPairX{"PriX", "SecX", "TerX"};

// Used to compare circuit IDs without regard to case or outer blanks. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
std::string Upper(std::string_view text) {
  std::string s = TrimBlank(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A blank entry becomes circuit 1, right-justified to two characters, which matches the " 1" that
// a new transformer's ID entry starts with.
std::string CircuitOf(std::string_view text) {
  const std::string id = TrimBlank(text);
  return RightJustifyText(id.empty() ? std::string("1") : id, 2);
}

// A tap entry: default 1, and 0 becomes 1.
double TapOf(std::string_view text) {
  const double v = ReadEntryNumberDef(text, 1.0);
  return v == 0 ? 1.0 : v;
}

// Text that is no whole number gives 0, which the callers treat as no bus given.
int BusNumberOf(std::string_view text) { return ReadEntryInteger(TrimBlank(text)).value_or(0); }

// The lowest-kV bus among secondary, primary and tertiary, in that order of preference.
TBus* ReferenceBus(TBus* primary, TBus* secondary, TBus* tertiary) {
  // The strict comparisons keep the earlier choice on a tie: with 138, 69 and 69 kV the secondary
  // wins over the tertiary. Only the tertiary may be null.
  TBus* ref = secondary;
  if (primary->GetNomVolt() < ref->GetNomVolt()) ref = primary;
  if (tertiary && tertiary->GetNomVolt() < ref->GetNomVolt()) ref = tertiary;
  return ref;
}

// The new bus takes area, zone and voltage from the reference bus, so it starts near a plausible
// solution. Its name is at most five characters of the reference name plus the suffix:
// "NORTHFIELD" with "TER" gives "NORTHTER". Null means the insertion was refused.
TBus* NewBusLike(TPowerSystem& ps, const TBus& ref, int number, std::string_view suffix, float nomKV) {
  const std::string name = ref.GetName().substr(0, 5) + std::string(suffix);
  auto* bus = new TBus(&ps, name, number, ref.GetAreaNum(), ref.GetZoneNum(), 0, ref.GetVoltPU(),
                       ref.GetAngleRad() * 180.0 / 3.14159265358979323846, nomKV, 0.0F, 0.0F);
  if (ps.InsertBus(bus, true) == 0) return nullptr;  // InsertBus freed it
  return bus;
}

// The winding from Terminal to Star: the transformer's, a branch of the case with these
// ends and circuit, or a new one.
TTRLine* WindingFor(TPowerSystem& ps, const T3WXFormer& xf, int index, TBus& terminal, TBus& star,
                    const std::string& circuit, std::uint8_t status, bool& created) {
  created = false;
  // The transformer's own winding comes first, so a repeated run reuses it instead of adding a
  // parallel branch.
  if (TTRLine* w = xf.GetWinding(index)) return w;
  if (TTRLine* w = ps.FindBranch(terminal.GetBusNum(), star.GetBusNum(), circuit)) return w;
  auto* w = new TTRLine(&terminal, &star, circuit, status, KyBranchDeviceTransformer);
  if (!ps.InsertBranch(w)) return nullptr;
  created = true;
  return w;
}

}  // namespace

T3WDialogTexts Load3WDialogTexts(const T3WXFormer* xf) {
  T3WDialogTexts t;
  // Without a transformer the entries get starting values: taps 1, everything else 0.
  if (!xf) {
    t.ID = " 1";
    for (std::size_t k = 0; k < 3; ++k) {
      t.BusNum[k] = EntryText(5, 0, 0);
      t.NomKV[k] = EntryText(6, 2, 0);
      t.FixedTap[k] = EntryText(7, 4, 1);
      t.Pairs.R[k] = t.Pairs.X[k] = EntryText(7, 5, 0);
    }
    t.LTC = EntryText(7, 4, 1);
    t.StarNum = EntryText(5, 0, 0);
    t.StarVolt = EntryText(6, 2, 0);
    t.StarAngle = EntryText(7, 2, 0);
    t.MagG = t.MagB = EntryText(9, 6, 0);
    return t;
  }
  const T3WXFormerData& d = xf->Data();
  const std::array<float, 3> kv{d.NominalKV1, d.NominalKV2, d.NominalKV3};
  const std::array<float, 3> taps{d.PrimaryTap, d.SecondaryTap, d.TertiaryTap};
  // The status shown is that of the primary winding alone; a transformer without one shows as
  // open.
  t.Status = xf->GetPrimary() && xf->GetPrimary()->IsClosed();
  for (std::size_t k = 0; k < 3; ++k) {
    const TBus* terminal = xf->GetTerminalBus(static_cast<int>(k));
    t.BusNum[k] = EntryText(5, 0, terminal ? terminal->GetBusNum() : 0);
    // An absent terminal shows 0 kV even if the data holds a nominal voltage for it.
    t.NomKV[k] = EntryText(6, 2, terminal ? kv[k] : 0.0F);
    t.FixedTap[k] = EntryText(7, 4, taps[k]);
    t.Pairs.R[k] = EntryText(7, 5, xf->GetPairValue(true, static_cast<int>(k)));
    t.Pairs.X[k] = EntryText(7, 5, xf->GetPairValue(false, static_cast<int>(k)));
  }
  t.LTC = EntryText(7, 4, d.VariableTap);
  const TBus* star = xf->GetStarBus();
  t.StarNum = EntryText(5, 0, star ? star->GetBusNum() : 0);
  t.StarVolt = EntryText(6, 2, star ? star->GetVoltPU() : 0.0);
  t.StarAngle = EntryText(7, 2, star ? star->GetAngleRad() * 180.0 / 3.14159265358979323846 : 0.0);
  t.ID = xf->GetCircuit();
  t.MagG = EntryText(9, 6, d.MagnetizingG);
  t.MagB = EntryText(9, 6, d.MagnetizingB);
  return t;
}

void Remember3WDialogTexts(const T3WDialogTexts& t, TLoadedTexts& loaded) {
  // Clearing first keeps texts of a previously shown transformer out of later edit tests. The star
  // voltage and angle are not remembered because they are shown only; the status is compared
  // separately through loadedStatus.
  loaded.Clear();
  for (std::size_t k = 0; k < 3; ++k) {
    loaded.Remember(kBusNum[k], t.BusNum[k]);
    loaded.Remember(kNomKV[k], t.NomKV[k]);
    loaded.Remember(kFixedTap[k], t.FixedTap[k]);
    loaded.Remember(kPairR[k], t.Pairs.R[k]);
    loaded.Remember(kPairX[k], t.Pairs.X[k]);
  }
  loaded.Remember("PriLTC", t.LTC);
  loaded.Remember("StarNumEdit", t.StarNum);
  loaded.Remember("IDEdit", t.ID);
  loaded.Remember("magG", t.MagG);
  loaded.Remember("magB", t.MagB);
}

bool Any3WEntryEdited(const T3WDialogTexts& t, const TLoadedTexts& loaded, bool loadedStatus) {
  if (t.Status != loadedStatus) return true;
  for (std::size_t k = 0; k < 3; ++k)
    if (loaded.Edited(kBusNum[k], t.BusNum[k]) || loaded.Edited(kNomKV[k], t.NomKV[k]) ||
        loaded.Edited(kFixedTap[k], t.FixedTap[k]) || loaded.Edited(kPairR[k], t.Pairs.R[k]) ||
        loaded.Edited(kPairX[k], t.Pairs.X[k]))
      return true;
  return loaded.Edited("PriLTC", t.LTC) || loaded.Edited("StarNumEdit", t.StarNum) ||
         loaded.Edited("IDEdit", t.ID) || loaded.Edited("magG", t.MagG) || loaded.Edited("magB", t.MagB);
}

// Works on a copy of the data and replaces only edited fields, so an untouched value keeps its
// full precision: a stored tap of 1.02537 shows as 1.0254 and stays 1.02537. Bus numbers, the star
// number and the ID count as edits but are not written here.
bool Apply3WEntries(TPowerSystem& ps, T3WXFormer& xf, const T3WDialogTexts& t, const TLoadedTexts& loaded,
                    bool loadedStatus) {
  if (!DialogWritesCase(ps) || !Any3WEntryEdited(t, loaded, loadedStatus)) return false;
  const T3WPairs pairs = Read3WPairs(t.Pairs);
  T3WXFormerData d = xf.Data();
  // These arrays point into the local copy, in the index order of the texts, so nothing reaches
  // the transformer before the copy is stored back.
  std::array<float*, 3> pairR{&d.R12, &d.R23, &d.R31}, pairX{&d.X12, &d.X23, &d.X31};
  std::array<float*, 3> taps{&d.PrimaryTap, &d.SecondaryTap, &d.TertiaryTap};
  std::array<float*, 3> kv{&d.NominalKV1, &d.NominalKV2, &d.NominalKV3};
  for (std::size_t k = 0; k < 3; ++k) {
    if (loaded.Edited(kPairR[k], t.Pairs.R[k])) *pairR[k] = static_cast<float>(pairs.R[k]);
    if (loaded.Edited(kPairX[k], t.Pairs.X[k])) *pairX[k] = static_cast<float>(pairs.X[k]);
    if (loaded.Edited(kFixedTap[k], t.FixedTap[k])) *taps[k] = static_cast<float>(TapOf(t.FixedTap[k]));
    const TBus* terminal = xf.GetTerminalBus(static_cast<int>(k));
    if (terminal && loaded.Edited(kNomKV[k], t.NomKV[k])) {
      // A zero, negative or unreadable voltage falls back to the terminal bus's nominal voltage.
      const double v = ReadEntryNumberDef(t.NomKV[k], 0.0);
      *kv[k] = v > 0 ? static_cast<float>(v) : terminal->GetNomVolt();
    }
  }
  if (loaded.Edited("PriLTC", t.LTC)) d.VariableTap = static_cast<float>(TapOf(t.LTC));
  const bool gEdited = loaded.Edited("magG", t.MagG);
  const bool bEdited = loaded.Edited("magB", t.MagB);
  // An unedited total is passed on from the stored data, because both totals are set again below
  // whether edited or not.
  const double g = gEdited ? ReadEntryNumberDef(t.MagG, 0.0) : d.MagnetizingG;
  const double b = bEdited ? ReadEntryNumberDef(t.MagB, 0.0) : d.MagnetizingB;
  xf.MutableData() = d;
  {
    // The hold lasts to the end of this block, so the status, the winding values and both
    // magnetizing totals change under one hold, which ends before the bus connections are rebuilt.
    const T3WUpdateHold hold(&ps);
    // Only a changed status is sent out. The shown status reflects just the primary, so sending it
    // regardless would override windings switched individually.
    if (t.Status != loadedStatus)
      xf.ChangeWindingStatus(ps.GetYBus(), false, t.Status ? KyBranchStatusClosed : KyBranchStatusOpen);
    xf.ApplyToWindings();
    // The totals are shared over the windings present, so none of them is lost without a
    // tertiary winding.
    xf.SetMagnetizingG(g);
    xf.SetMagnetizingB(b);
  }
  if (xf.GetPrimary()) xf.CopyOwnersToWindings(0, true, true);
  ps.CreateBusConnections();
  ps.SetModified(true);
  ps.MarkCaseModified();
  return true;
}

// Without a transformer or a primary winding the default values are returned. A primary without
// transformer data gives only its limits and phase.
TInsert3WXFValues Insert3WXFValuesOf(const T3WXFormer* xf) {
  TInsert3WXFValues v;
  const TTRLine* w = xf ? xf->GetPrimary() : nullptr;
  if (!w) return v;
  v.Limits = w->GetRatings();
  v.Phase = w->GetPhase();
  if (const TXFormer* x = w->XFData()) {
    const TBus* bus = w->GetFromBus();
    const T3WXFormerData& d = xf->Data();
    // The winding stores tap limits and step on the bus's voltage base, including the fixed tap;
    // dividing by f takes both out. With nominal 220 kV on a 200 kV bus and fixed tap 1, f is 1.1
    // and a stored maximum of 1.21 shows as 1.1. Set3WEquivalents multiplies by the same factor.
    const double kv = bus && bus->GetNomVolt() > 0 && d.NominalKV1 > 0 ? d.NominalKV1 / bus->GetNomVolt() : 1.0;
    const double f = d.PrimaryTap != 0 ? d.PrimaryTap * kv : 1.0;
    const int type = w->GetXFType();
    // Types 2 to 4 are kept and give index 1 to 3; any other type gives 0 for both.
    v.ControlType = type >= 2 && type <= 4 ? type : 0;
    v.ControlIndex = v.ControlType > 0 ? v.ControlType - 1 : 0;
    v.TapMin = x->GetTapMin() / f;
    v.TapMax = x->GetTapMax() / f;
    v.Step = x->GetTapStep() / f;
    v.RegMin = x->GetRegMin();
    v.RegMax = x->GetRegMax();
    v.RegBus = x->GetRegBus();
  }
  return v;
}

// Returns the first gap above the number: with 100 given and 101 and 102 in use, 103. The number
// is not reserved, so the bus must be inserted before asking again.
int FirstFreeBusNumberAbove(const TPowerSystem& ps, int number) {
  int n = number + 1;
  while (ps.GetBusByNumber(n)) ++n;
  return n;
}

// Creates the equivalent when shown is null, otherwise updates it. A refused or declined request
// returns shown unchanged; a clash with an existing transformer returns that one. After the
// confirmation the order matters: tertiary bus, transformer data, star bus, windings, then the
// values spread over them.
T3WXFormer* Set3WEquivalents(TPowerSystem& ps, T3WXFormer* shown, const T3WDialogTexts& t,
                             const TLoadedTexts& loaded, bool loadedStatus, const TInsert3WXFValues& control,
                             IObjectDialogPort& port) {
  if (!DialogWritesCase(ps)) return shown;
  // Every check first: nothing is created before the request is known to go through.
  TBus* primary = ps.GetBusByNumber(BusNumberOf(t.BusNum[0]));
  TBus* secondary = ps.GetBusByNumber(BusNumberOf(t.BusNum[1]));
  if (!primary || !secondary) {
    port.ShowMessage(ThreeWindingDialogMsg("KYS_Msg_CannotinsertwindingXFwithoutatleastavalidPrimaryan"));
    return shown;
  }
  // Zero means no tertiary winding is wanted, whereas a nonzero number of no bus means a tertiary
  // bus has to be created below.
  const int tertiaryNumber = BusNumberOf(t.BusNum[2]);
  TBus* tertiary = tertiaryNumber != 0 ? ps.GetBusByNumber(tertiaryNumber) : nullptr;
  if (primary == secondary || (tertiary && (tertiary == primary || tertiary == secondary))) {
    port.ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_3XfrTerminalsCannotBeSame"));
    return shown;
  }
  const int starNumber = BusNumberOf(t.StarNum);
  TBus* typedStar = starNumber != 0 ? ps.GetBusByNumber(starNumber) : nullptr;
  if (typedStar && (typedStar == primary || typedStar == secondary || typedStar == tertiary)) {
    port.ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_3XfrTerminalsCannotBeSame"));
    return shown;
  }
  const std::string circuit = CircuitOf(t.ID);
  // The search is skipped when the tertiary bus has yet to be created, since no existing
  // transformer can be connected to it.
  if (!shown && (tertiaryNumber == 0 || tertiary)) {
    const int p = primary->GetBusNum(), s = secondary->GetBusNum(), k = tertiary ? tertiaryNumber : 0;
    T3WXFormer* same = ps.Find3WXFormer(p, s, k, circuit);
    // When no tertiary is given, a match counts only if it has no tertiary either.
    if (same && (k != 0 || !same->GetTertiary())) {
      port.ShowMessage(ThreeWindingDialogMsg("KYS_Msg_TransformerwithsamebusnumbersandIDalreadyexists"));
      return same;
    }
    for (const auto& other : ps.ThreeWindingXFs()) {
      int op = 0, os = 0, ot = 0;
      std::string oc;
      other->GetKeys(op, os, ot, oc);
      // Sorting makes the comparison independent of which bus is the primary: 10, 20, 30 equals
      // 30, 10, 20. Such a transformer conflicts if its circuit is blank and its star bus is
      // absent or has the entered number.
      std::array<int, 3> a{op, os, ot}, b{p, s, k};
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      const TBus* otherStar = other->GetStarBus();
      if (a == b && TrimBlank(oc).empty() && (!otherStar || otherStar->GetBusNum() == starNumber)) {
        port.ShowMessage(ThreeWindingDialogMsg("KYS_Msg_Transformerstarbusidconflicting"));
        return other.get();
      }
    }
  }
  // Between 0 and 2 buses will be added: a missing tertiary and a missing star. Testing the limit
  // here avoids stopping halfway through the writing.
  const int newBuses = (tertiaryNumber != 0 && !tertiary ? 1 : 0) + (typedStar ? 0 : 1);
  if (ps.BusCount() + newBuses > KyMaxBuses) {
    port.ShowMessage(ThreeWindingDialogMsg("KYS_Msg_CannotinsertwindingXFwithoutatleastavalidPrimaryan"));
    return shown;
  }
  if (!port.Confirm(ThreeWindingDialogMsg("KYS_Msg_Saveanychangestowindingtransformerinformationandse:1") + u"\r\n" +
                    ThreeWindingDialogMsg("KYS_Msg_Saveanychangestowindingtransformerinformationandse:2")))
    return shown;
  bool rename = false;
  // Declining the rename does not cancel the request; the transformer keeps its old circuit, and
  // any new windings use that one too.
  if (shown && Upper(t.ID) != Upper(shown->GetCircuit())) rename = port.Confirm(ThreeWindingDialogMsg("KYS_Msg_MoveID"));

  // Writing.
  if (shown) Apply3WEntries(ps, *shown, t, loaded, loadedStatus);
  TBus* ref = ReferenceBus(primary, secondary, tertiary);
  if (tertiaryNumber != 0 && !tertiary) {
    const double kv = ReadEntryNumberDef(t.NomKV[2], 0.0);
    // The new tertiary gets the first free number above the reference bus, not the entered number.
    tertiary = NewBusLike(ps, *ref, FirstFreeBusNumberAbove(ps, ref->GetBusNum()), "TER",
                          kv > 0 ? static_cast<float>(kv) : ref->GetNomVolt());
    if (!tertiary) return shown;
  }
  const std::array<TBus*, 3> terminals{primary, secondary, tertiary};
  const T3WPairs pairs = Read3WPairs(t.Pairs);
  T3WXFormerData d;
  d.R12 = static_cast<float>(pairs.R[0]);
  d.R23 = static_cast<float>(pairs.R[1]);
  d.R31 = static_cast<float>(pairs.R[2]);
  d.X12 = static_cast<float>(pairs.X[0]);
  d.X23 = static_cast<float>(pairs.X[1]);
  d.X31 = static_cast<float>(pairs.X[2]);
  d.PrimaryTap = static_cast<float>(TapOf(t.FixedTap[0]));
  d.SecondaryTap = static_cast<float>(TapOf(t.FixedTap[1]));
  d.TertiaryTap = static_cast<float>(TapOf(t.FixedTap[2]));
  d.VariableTap = static_cast<float>(TapOf(t.LTC));
  std::array<float*, 3> kv{&d.NominalKV1, &d.NominalKV2, &d.NominalKV3};
  for (std::size_t k = 0; k < 3; ++k) {
    // An entry of 0 takes the terminal's nominal voltage; without a terminal it stays 0.
    const double v = ReadEntryNumberDef(t.NomKV[k], 0.0);
    *kv[k] = v != 0 ? static_cast<float>(v) : terminals[k] ? terminals[k]->GetNomVolt() : 0.0F;
  }
  const double magG = ReadEntryNumberDef(t.MagG, 0.0);
  const double magB = ReadEntryNumberDef(t.MagB, 0.0);
  d.MagnetizingG = static_cast<float>(magG);
  d.MagnetizingB = static_cast<float>(magB);

  T3WXFormer* xf = shown;
  if (xf) {
    if (rename) xf->SetCircuit(circuit);
    xf->MutableData() = d;
  } else {
    // The transformer is added without terminals; the winding loop below connects it.
    xf = ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(nullptr, nullptr, nullptr, circuit, d));
  }
  const std::string& xfCircuit = xf->GetCircuit();

  TBus* star = typedStar;
  if (!star) {
    // An entered but unused star number is kept. Otherwise the search runs after the tertiary was
    // inserted, so the two cannot collide: with reference bus 100 and free numbers above it, the
    // tertiary becomes 101 and the star 102.
    const int number = starNumber != 0 ? starNumber : FirstFreeBusNumberAbove(ps, ref->GetBusNum());
    star = NewBusLike(ps, *ref, number, "STR", ref->GetNomVolt());
    if (!star) return xf;
  }
  // The old star bus loses its mark and the transformer moves to the new star before the windings
  // are looked up by their star end.
  if (TBus* old = xf->GetStarBus(); old && old != star) {
    old->SetStarBus(false);
    xf->ChangeStarBus(star, xfCircuit, false);
  }
  star->SetStarBus(true);

  const std::uint8_t status = t.Status ? KyBranchStatusClosed : KyBranchStatusOpen;
  // Converts the control's tap values to the winding's base, the reverse of the division in
  // Insert3WXFValuesOf.
  const double f = d.PrimaryTap * (primary->GetNomVolt() > 0 ? d.NominalKV1 / primary->GetNomVolt() : 1.0F);
  TBus* regulated = control.RegBus ? control.RegBus : primary;
  for (int k = 0; k < 3; ++k) {
    TBus* terminal = terminals[static_cast<std::size_t>(k)];
    if (!terminal) continue;
    bool created = false;
    TTRLine* w = WindingFor(ps, *xf, k, *terminal, *star, xfCircuit, status, created);
    if (!w) continue;
    xf->SetWinding(k, w);
    w->SetIsTransformer(true);
    // Limits, status and phase are set on the primary and secondary only, with the phase shift on
    // the primary. An existing tertiary winding keeps its own; a new one got its status when
    // created.
    if (k < 2) {
      w->SetRatings(control.Limits);
      w->SetStatus(status);
      w->SetPhase(k == 0 ? control.Phase : 0.0);
    }
    const bool primaryWinding = k == 0;
    const std::int16_t type = primaryWinding ? static_cast<std::int16_t>(control.ControlType) : std::int16_t{0};
    // Only the primary carries the automatic control. The other windings get uncontrolled
    // transformer data if they have none, and existing data of theirs is left as it is.
    if (!w->XFData()) {
      if (primaryWinding)
        w->SetXFData(std::make_unique<TXFormer>(type, w, regulated, control.TapMin * f, control.TapMax * f,
                                                control.RegMin, control.RegMax, control.Step * f, 0.0F, 0.0F));
      else
        w->SetXFData(std::make_unique<TXFormer>(0, w, nullptr, 0.51, 1.5, 0.9, 1.1, 0.00625, 0.0F, 0.0F));
    } else if (primaryWinding) {
      TXFormer& x = *w->XFData();
      w->SetXFType(type);
      x.SetTapMin(static_cast<float>(control.TapMin * f));
      x.SetTapMax(static_cast<float>(control.TapMax * f));
      x.SetTapStep(static_cast<float>(control.Step * f));
      x.SetRegMin(static_cast<float>(control.RegMin));
      x.SetRegMax(static_cast<float>(control.RegMax));
      x.SetRegBus(regulated);
    }
  }
  {
    const T3WUpdateHold hold(&ps);
    // Needs the windings attached by the loop above, since it spreads the transformer's values
    // over them.
    xf->ApplyToWindings();
    xf->SetMagnetizingG(magG);
    xf->SetMagnetizingB(magB);
  }
  // Without a tertiary bus there is no branch to carry the third leg of the star, so its impedance
  // is represented as a shunt at the star bus. TertiaryStarShunt may give none, and then the
  // star's shunt stays as it is.
  if (!tertiary) {
    const T3WStarWindings windings = StarWindings(pairs);
    if (const std::optional<TShuntChange> shunt = TertiaryStarShunt(windings.R[2], windings.X[2])) {
      TYBus* yBus = ps.GetYBus();
      // The admittance matrix may not exist; the second argument asks for its update only when it
      // does.
      star->SetShuntG(yBus, yBus != nullptr, static_cast<float>(star->GetShuntG() + shunt->G));
      star->SetShuntB(yBus, yBus != nullptr, static_cast<float>(star->GetShuntB() + shunt->B));
    }
  }
  xf->CopyOwnersToWindings(0, true, true);
  // The list holds the transformers through smart pointers, so sorting moves the pointers and xf
  // stays valid for the return.
  ps.SortThreeWindingXFs();
  ps.CreateBusConnections();
  ps.SetModified(true);
  ps.MarkCaseModified();
  return xf;
}

// Switches the windings directly, without the other entries. The case is marked modified only when
// the status change reports success, and the result tells the caller the same.
bool Set3WWindingStatus(TPowerSystem& ps, T3WXFormer& xf, bool closed) {
  if (!DialogWritesCase(ps)) return false;
  if (!xf.ChangeWindingStatus(ps.GetYBus(), false, closed ? KyBranchStatusClosed : KyBranchStatusOpen)) return false;
  ps.SetModified(true);
  ps.MarkCaseModified();
  return true;
}

}  // namespace ky
