// The three-winding transformer: the star conversion between its pair data and its windings,
// the windings and the star bus, its identification, filters and linked objects.
#include "network/branches/ThreeWindingXFormer.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectHooks.h"

namespace ky {

namespace {

bool ThreeWindingXFormerIsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

// A null object never passes, so callers may hand over a missing bus, group or winding unchecked;
// a null filter accepts any object that exists.
bool ThreeWindingXFormerPasses(const TKyObject* object, const TKyObject* filter) {
  return object && (!filter || object->MeetsFilter(filter, true));
}

// The ratio of a winding's nominal kV to its terminal bus's; 1 when either is not known (a
// transformer without nominal kV, or a bus without one, keeps the plain tap ratio).
double KVRatio(double windingKV, const TBus* terminal) {
  const double busKV = terminal ? terminal->GetNomVolt() : 0.0;
  // A 242 kV winding on a 220 kV bus gives 1.1. Requiring both values above zero also rules out a
  // division by zero.
  return windingKV > 0 && busKV > 0 ? windingKV / busKV : 1.0;
}

// Makes the two-character circuit form: blanks are trimmed, the text is cut to two characters and
// then padded on the left, so "1" becomes " 1" and "ABC" becomes "AB".
std::string RightJustified(std::string_view circuit) {
  std::string text = TrimCopy(circuit).substr(0, 2);
  while (text.size() < 2) text.insert(text.begin(), ' ');
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::string T3WXFormerClass::objectName() const { return "3WXFormer"; }

std::u16string T3WXFormerClass::objectNamePretty() const {
  std::u16string caption = GetObjectNameCaption(objectName());
  return caption.empty() ? std::u16string(u"3W Transformer") : caption;
}

bool T3WXFormerClass::IsNetworkElement() const { return true; }

bool T3WXFormerClass::UsesAreaZoneFilter() const { return true; }

void T3WXFormerClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  AddCompositeBranchRelatedClasses(classes);
}

bool T3WXFormerClass::HasRelatedClasses() const { return true; }

// ---------------------------------------------------------------------------------------
// Update hold

T3WUpdateHold::T3WUpdateHold(TPowerSystem* ownerCase) : case_(ownerCase) {
  // With no case there is nothing to count. case_ stays null, so the destructor does nothing
  // either.
  if (!case_) return;
  const std::uint8_t counter = case_->GetThreeWindingUpdateCounter();
  wasFree_ = counter == 0;
  // The count stops at 255 instead of wrapping to 0, since 0 would read as "no hold" to
  // WindingImpedanceChanged and RefreshMagnetizingTotals. Holds may nest, because each one adds to
  // the count rather than setting a flag.
  case_->SetThreeWindingUpdateCounter(static_cast<std::uint8_t>(counter == 255 ? 255 : counter + 1));
}

T3WUpdateHold::~T3WUpdateHold() {
  if (!case_) return;
  const std::uint8_t counter = case_->GetThreeWindingUpdateCounter();
  if (counter > 0) case_->SetThreeWindingUpdateCounter(static_cast<std::uint8_t>(counter - 1));
}

// ---------------------------------------------------------------------------------------
// Construction

T3WXFormer::T3WXFormer(TTRLine* primary, TTRLine* secondary, TTRLine* tertiary,
                       std::string_view circuit, const T3WXFormerData& data) {
  SetData(primary, secondary, tertiary, circuit, data);
}

// The windings are not deleted, only unlinked. A winding that already points to another
// transformer keeps that link. BeforeDestruction runs first, while the windings are still
// attached.
T3WXFormer::~T3WXFormer() {
  BeforeDestruction();
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (w && w->GetThreeWindingXF() == this) w->SetThreeWindingXF(nullptr);
}

// Stores the pair data and links the windings, but does not write impedances or taps to them;
// ApplyToWindings does that. The windings must be set before SetCircuit, which passes the circuit
// on to them.
void T3WXFormer::SetData(TTRLine* primary, TTRLine* secondary, TTRLine* tertiary,
                         std::string_view circuit, const T3WXFormerData& data) {
  data_ = data;
  primary_ = primary;
  secondary_ = secondary;
  tertiary_ = tertiary;
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (w) w->SetThreeWindingXF(this);
  SetCircuit(circuit);
  mvaBase12_ = mvaBase31_ = mvaBase23_ = 100;
}

// The transformer holds no case pointer; the case is reached through the first winding that has a
// from bus. Without such a winding the result is null, and callers must be ready for that.
TPowerSystem* T3WXFormer::GetCase() const {
  for (const TTRLine* w : {primary_, secondary_, tertiary_})
    if (w && w->GetFromBus()) return w->GetFromBus()->GetCase();
  return nullptr;
}

IKyObjectDataModel* T3WXFormer::GetDataModel() const { return GetCase(); }

void T3WXFormer::MarkModified() const {
  if (TPowerSystem* ps = GetCase()) ps->SetModified(true);
}

// ---------------------------------------------------------------------------------------
// Windings and buses

TTRLine* T3WXFormer::GetWinding(int index) const {
  switch (index) {
    case 0: return primary_;
    case 1: return secondary_;
    case 2: return tertiary_;
    default: return nullptr;
  }
}

// An index outside 0 to 2 is ignored, and a null winding empties the slot.
void T3WXFormer::SetWinding(int index, TTRLine* winding) {
  TTRLine** slot = index == 0 ? &primary_ : index == 1 ? &secondary_ : index == 2 ? &tertiary_ : nullptr;
  if (!slot) return;
  // The outgoing winding loses its link only if it still points here and is not simply being set
  // again. Otherwise a link made elsewhere would be wiped out.
  if (*slot && *slot != winding && (*slot)->GetThreeWindingXF() == this)
    (*slot)->SetThreeWindingXF(nullptr);
  *slot = winding;
  if (winding) winding->SetThreeWindingXF(this);
}

int T3WXFormer::IndexOfWinding(const TTRLine* branch) const {
  // Without this test a null branch would match the first empty slot and return a valid index.
  if (!branch) return -1;
  for (int k = 0; k < 3; ++k)
    if (GetWinding(k) == branch) return k;
  return -1;
}

// Relies on the orientation used throughout: a winding's from end is its terminal bus and its to
// end is the star bus.
TBus* T3WXFormer::GetTerminalBus(int index) const {
  const TTRLine* w = GetWinding(index);
  return w ? w->GetFromBus() : nullptr;
}

TBus* T3WXFormer::GetStarBus() const {
  for (const TTRLine* w : {primary_, secondary_, tertiary_})
    if (w && w->GetFromBus()) return w->GetToBus();
  return nullptr;
}

// A blank circuit is ignored, so the old one stays. Otherwise the two-character form goes to the
// transformer and its windings together, which keeps their circuits equal.
void T3WXFormer::SetCircuit(std::string_view circuit) {
  if (TrimCopy(circuit).empty()) return;
  circuit_ = RightJustified(circuit);
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (w) w->SetCircuit(circuit_);
}

// A missing winding or terminal bus is reported as bus number 0, for instance for a transformer
// without a tertiary.
void T3WXFormer::GetKeys(int& primary, int& secondary, int& tertiary, std::string& circuit) const {
  auto number = [this](int k) {
    const TBus* bus = GetTerminalBus(k);
    return bus ? bus->GetBusNum() : 0;
  };
  primary = number(0);
  secondary = number(1);
  tertiary = number(2);
  circuit = circuit_;
}

// Pair order is 0 for 1-2, 1 for 2-3 and 2 for 3-1, as in GetPairValue, PairR and PairX. An
// unknown pair gives 0 here, whereas those three fall back to pair 1-2.
float T3WXFormer::GetMVABase(int pair) const {
  return pair == 0 ? mvaBase12_ : pair == 1 ? mvaBase23_ : pair == 2 ? mvaBase31_ : 0.0F;
}

void T3WXFormer::SetMVABase(int pair, float value) {
  if (pair == 0) mvaBase12_ = value;
  else if (pair == 1) mvaBase23_ = value;
  else if (pair == 2) mvaBase31_ = value;
}

float T3WXFormer::GetPairValue(bool r, int pair) const {
  if (pair == 1) return r ? data_.R23 : data_.X23;
  if (pair == 2) return r ? data_.R31 : data_.X31;
  return r ? data_.R12 : data_.X12;
}

// Hands out the stored value itself, so a caller can write through it. The windings do not follow
// until ApplyPairR or ApplyToWindings is called.
float& T3WXFormer::PairR(int location) {
  return location == 1 ? data_.R23 : location == 2 ? data_.R31 : data_.R12;
}

float& T3WXFormer::PairX(int location) {
  return location == 1 ? data_.X23 : location == 2 ? data_.X31 : data_.X12;
}

// ---------------------------------------------------------------------------------------
// Conversions

T3WWindingImpedances T3WXFormer::WindingImpedances(const T3WXFormerData& d) {
  // Star conversion: a winding's value is half of the two pairs it belongs to less the pair it
  // does not. With R12 = 0.10, R31 = 0.12 and R23 = 0.08 the windings get 0.07, 0.03 and 0.05, and
  // adding two of them gives back their pair. A result is negative when one pair exceeds the sum
  // of the other two, and it is not clipped. The casts make the sums run in double precision.
  T3WWindingImpedances w;
  w.R = {(static_cast<double>(d.R12) + d.R31 - d.R23) / 2, (static_cast<double>(d.R12) + d.R23 - d.R31) / 2,
         (static_cast<double>(d.R31) + d.R23 - d.R12) / 2};
  w.X = {(static_cast<double>(d.X12) + d.X31 - d.X23) / 2, (static_cast<double>(d.X12) + d.X23 - d.X31) / 2,
         (static_cast<double>(d.X31) + d.X23 - d.X12) / 2};
  w.MagnetizingG = d.MagnetizingG / 3.0;
  w.MagnetizingB = d.MagnetizingB / 3.0;
  return w;
}

// Gives the values one winding should carry according to the pair data, without changing anything.
// An index other than 0 or 1 is treated as the tertiary, for the impedance as well as the tap.
T3WWindingValues T3WXFormer::GetWindingValues(int index) const {
  const T3WXFormerData& d = data_;
  const double n = WindingCount();
  const T3WWindingImpedances w = WindingImpedances(d);
  T3WWindingValues v;
  v.MagnetizingG = d.MagnetizingG / n;
  v.MagnetizingB = d.MagnetizingB / n;
  const TBus* terminal = GetTerminalBus(index);
  const std::size_t k = index == 0 ? 0 : index == 1 ? 1 : 2;
  v.R = w.R[k];
  v.X = w.X[k];
  switch (index) {
    // Only the primary has a variable tap on top of its fixed one. With VariableTap 1.05,
    // PrimaryTap 1.0 and a 242 kV winding on a 220 kV bus, the line tap is 1.05 * 1.0 * 1.1 =
    // 1.155. WindingTapChanged undoes this same product, so the two must be changed together.
    case 0: v.Tap = static_cast<double>(d.VariableTap) * d.PrimaryTap * KVRatio(d.NominalKV1, terminal); break;
    case 1: v.Tap = d.SecondaryTap * KVRatio(d.NominalKV2, terminal); break;
    default: v.Tap = d.TertiaryTap * KVRatio(d.NominalKV3, terminal); break;
  }
  // A tap left at zero in the data counts as nominal, so no winding is given a tap of 0.
  if (v.Tap == 0) v.Tap = 1;
  return v;
}

// Pushes the pair data down to the windings; UpdateFromWindings is the opposite direction. Missing
// windings are skipped, and phase, ratings and status are handed back as the windings already have
// them.
void T3WXFormer::ApplyToWindings() {
  TPowerSystem* ps = GetCase();
  // Every value comes from the pair data as they are now: the winding setters below would
  // otherwise rewrite them between one winding and the next.
  const T3WUpdateHold hold(ps);
  T3WWindingValues values[3];
  for (int k = 0; k < 3; ++k) values[k] = GetWindingValues(k);
  TYBus* yBus = ps ? ps->GetYBus() : nullptr;
  for (int k = 0; k < 3; ++k) {
    TTRLine* w = GetWinding(k);
    if (!w) continue;
    const T3WWindingValues& v = values[k];
    // Must come before the XFData() call below, which is dereferenced without the null test that
    // the other methods here make.
    w->SetIsTransformer(true);
    // When the case has a YBus, the change goes through it so that the matrix and the winding move
    // together. Without one, only the winding's own data are set.
    if (yBus)
      w->ChangeLineParameters(yBus, true, false, v.Tap, w->GetPhase(), v.R, v.X, 0, 0, 1.0);
    else
      w->SetElectricalData(w->GetRatings(), w->GetStatusByte(), v.R, v.X, 0, v.Tap, w->GetPhase());
    w->XFData()->SetMagnetizing(yBus, yBus != nullptr, static_cast<float>(v.MagnetizingG),
                                static_cast<float>(v.MagnetizingB));
    w->SetThreeWindingXF(this);
  }
  // A transformer with no circuit yet takes that of its first existing winding, or "0" if it has
  // none. SetCircuit then gives the same circuit to the other windings.
  if (TrimCopy(circuit_).empty()) {
    std::string circuit = "0";
    for (const TTRLine* w : {primary_, secondary_, tertiary_})
      if (w) {
        circuit = w->GetCircuit();
        break;
      }
    SetCircuit(circuit);
  }
}

void T3WXFormer::UpdateFromWindings() {
  if (!primary_ || !secondary_ || !tertiary_) return;
  const double r1 = primary_->GetR(), r2 = secondary_->GetR(), r3 = tertiary_->GetR();
  const double x1 = primary_->GetX(), x2 = secondary_->GetX(), x3 = tertiary_->GetX();
  data_.R12 = static_cast<float>(r1 + r2);
  data_.R31 = static_cast<float>(r1 + r3);
  data_.R23 = static_cast<float>(r2 + r3);
  data_.X12 = static_cast<float>(x1 + x2);
  data_.X31 = static_cast<float>(x1 + x3);
  data_.X23 = static_cast<float>(x2 + x3);
  // The totals are plain sums over the windings, so unequal shares are accepted here. A winding
  // without transformer data adds nothing.
  double g = 0;
  double b = 0;
  for (const TTRLine* w : {primary_, secondary_, tertiary_})
    if (const TXFormer* xf = w->XFData()) {
      g += xf->GetMagnetizingG();
      b += xf->GetMagnetizingB();
    }
  data_.MagnetizingG = static_cast<float>(g);
  data_.MagnetizingB = static_cast<float>(b);
}

// Pushes only the resistances, after a pair value was changed through PairR. One pair affects all
// three windings: raising R12 from 0.10 to 0.14, with R31 = 0.12 and R23 = 0.08, moves them from
// 0.07, 0.03, 0.05 to 0.09, 0.05, 0.03.
void T3WXFormer::ApplyPairR() {
  TPowerSystem* ps = GetCase();
  // Winding values are worked out anew on each pass, so the pair data must stand still during the
  // loop. If R12 were rebuilt after the first winding, it would become 0.09 + 0.03 = 0.12 instead
  // of 0.14, and the remaining windings would follow the wrong value.
  const T3WUpdateHold hold(ps);
  TYBus* yBus = ps ? ps->GetYBus() : nullptr;
  for (int k = 0; k < 3; ++k)
    if (TTRLine* w = GetWinding(k)) w->ChangeRInYBus(yBus, GetWindingValues(k).R);
}

// The counterpart of ApplyPairR for reactance, with the same need for the hold while the windings
// are half updated.
void T3WXFormer::ApplyPairX() {
  TPowerSystem* ps = GetCase();
  const T3WUpdateHold hold(ps);
  TYBus* yBus = ps ? ps->GetYBus() : nullptr;
  for (int k = 0; k < 3; ++k)
    if (TTRLine* w = GetWinding(k)) w->ChangeXInYBus(yBus, GetWindingValues(k).X);
}

void T3WXFormer::WindingImpedanceChanged() {
  const TPowerSystem* ps = GetCase();
  // A held case means this class is itself writing the windings, or another holder is, and the
  // pair data are the source. Reading them back now would mix new and old windings. Without a case
  // no hold can exist, and the update goes ahead.
  if (ps && ps->GetThreeWindingUpdateCounter() != 0) return;
  UpdateFromWindings();
}

// Carries a winding's new tap back into the data by dividing out the kV ratio. A branch that is
// not one of the windings is ignored.
void T3WXFormer::WindingTapChanged(const TTRLine* winding) {
  const int k = IndexOfWinding(winding);
  if (k < 0) return;
  const double tap = winding->GetTap();
  const TBus* terminal = winding->GetFromBus();
  switch (k) {
    case 0:
      // A primary change is booked on the variable tap and the fixed PrimaryTap stays: a line tap
      // of 1.155 with ratio 1.1 and PrimaryTap 1.0 gives 1.05. A zero PrimaryTap would divide by
      // zero, so VariableTap is then left alone.
      if (data_.PrimaryTap != 0)
        data_.VariableTap = static_cast<float>(tap / KVRatio(data_.NominalKV1, terminal) / data_.PrimaryTap);
      break;
    case 1: data_.SecondaryTap = static_cast<float>(tap / KVRatio(data_.NominalKV2, terminal)); break;
    default: data_.TertiaryTap = static_cast<float>(tap / KVRatio(data_.NominalKV3, terminal)); break;
  }
}

// Sums the shunt values only, leaving R and X untouched. Unlike UpdateFromWindings it also works
// with a winding missing, and it stands back while a hold is active.
void T3WXFormer::RefreshMagnetizingTotals() {
  const TPowerSystem* ps = GetCase();
  if (ps && ps->GetThreeWindingUpdateCounter() != 0) return;
  double g = 0;
  double b = 0;
  for (const TTRLine* w : {primary_, secondary_, tertiary_})
    if (const TXFormer* xf = w ? w->XFData() : nullptr) {
      g += xf->GetMagnetizingG();
      b += xf->GetMagnetizingB();
    }
  data_.MagnetizingG = static_cast<float>(g);
  data_.MagnetizingB = static_cast<float>(b);
}

void T3WXFormer::SetMagnetizingG(double value) {
  TPowerSystem* ps = GetCase();
  // Keeps RefreshMagnetizingTotals from replacing the new total with a sum of some new and some
  // old shares.
  const T3WUpdateHold hold(ps);
  data_.MagnetizingG = static_cast<float>(value);
  const float share = static_cast<float>(value / WindingCount());
  TYBus* yBus = ps ? ps->GetYBus() : nullptr;
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (TXFormer* xf = w ? w->XFData() : nullptr)
      xf->SetMagnetizing(yBus, yBus != nullptr, share, xf->GetMagnetizingB());
}

// Mirrors SetMagnetizingG: B is split equally and each winding keeps its G.
void T3WXFormer::SetMagnetizingB(double value) {
  TPowerSystem* ps = GetCase();
  const T3WUpdateHold hold(ps);
  data_.MagnetizingB = static_cast<float>(value);
  const float share = static_cast<float>(value / WindingCount());
  TYBus* yBus = ps ? ps->GetYBus() : nullptr;
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (TXFormer* xf = w ? w->XFData() : nullptr)
      xf->SetMagnetizing(yBus, yBus != nullptr, xf->GetMagnetizingG(), share);
}

// ---------------------------------------------------------------------------------------
// Case operations

T3WXFormer* T3WXFormer::FindInCase(TPowerSystem& otherCase) const {
  // The match in the other case rests on the terminal bus numbers and the circuit alone. The star
  // bus plays no part, so its number may differ between the cases.
  int p = 0, s = 0, t = 0;
  std::string circuit;
  GetKeys(p, s, t, circuit);
  return otherCase.Find3WXFormer(p, s, t, circuit);
}

// Moves the star end of the windings to another bus and may change the circuit too. The tests that
// can refuse come before the first change, so a false result leaves the transformer as it was.
bool T3WXFormer::ChangeStarBus(TBus* bus, std::string_view circuit, bool /*deleteOld*/) {
  TPowerSystem* ps = GetCase();
  if (!ps || !bus) return false;
  TBus* star = GetStarBus();
  // The new star may not be one of the terminals, or that winding would begin and end on the same
  // bus. Passing the present star bus is allowed and serves to change only the circuit.
  if (bus != star) {
    for (int k = 0; k < 3; ++k) {
      const TBus* terminal = GetTerminalBus(k);
      if (terminal && terminal->GetBusNum() == bus->GetBusNum()) return false;
    }
  }
  // A search for a clash is needed only if the circuit really differs, because the terminal buses,
  // which make up the rest of the key, do not change here.
  if (UpperTrim(circuit) != UpperTrim(circuit_)) {
    int p = 0, s = 0, t = 0;
    std::string ignored;
    GetKeys(p, s, t, ignored);
    if (ps->Find3WXFormer(p, s, t, circuit, this)) return false;
  }
  SetCircuit(circuit);
  for (TTRLine* w : {primary_, secondary_, tertiary_}) {
    if (!w) continue;
    // The winding is unlinked while its ends are moved and linked again afterwards, so during the
    // move it does not appear as part of a three-winding transformer. Its from bus is passed
    // unchanged.
    w->SetThreeWindingXF(nullptr);
    ps->MoveBranchEnds(w, w->GetFromBus(), bus, circuit_);
    w->SetThreeWindingXF(this);
  }
  bus->SetStarBus(true);
  MarkModified();
  return true;
}

// Per-unit impedance grows with the base and admittance shrinks. Going from 100 to 200 MVA turns X
// = 0.10 into 0.20 and G = 0.02 into 0.01. Only the pair data are rescaled; the windings are not
// written here. A base of zero or less is ignored.
void T3WXFormer::ChangeMVABase(double oldBase, double newBase) {
  if (oldBase <= 0 || newBase <= 0) return;
  const double up = newBase / oldBase;
  for (float* z : {&data_.R12, &data_.X12, &data_.R23, &data_.X23, &data_.R31, &data_.X31})
    *z = static_cast<float>(*z * up);
  data_.MagnetizingG = static_cast<float>(data_.MagnetizingG / up);
  data_.MagnetizingB = static_cast<float>(data_.MagnetizingB / up);
}

// Every existing winding gets the status, even after one has reported a change. The result is true
// if at least one of them did.
bool T3WXFormer::ChangeWindingStatus(TYBus* yBus, bool updateYBus, std::uint8_t newStatus) {
  bool changed = false;
  for (TTRLine* w : {primary_, secondary_, tertiary_})
    if (w && w->ChangeLineStatus(yBus, updateYBus, newStatus, false) != 0) changed = true;
  return changed;
}

// The primary's ownership is the source for the other two windings. A shareIndex below 1 copies
// shares 1 to 4, otherwise just the one given.
void T3WXFormer::CopyOwnersToWindings(int shareIndex, bool copyOwners, bool copyPercent) {
  if (!primary_) return;
  const int first = shareIndex < 1 ? 1 : shareIndex;
  const int last = shareIndex < 1 ? 4 : shareIndex;
  for (int k = first; k <= last; ++k) {
    const std::int32_t owner = GetBranchOwnerNumber(*primary_, k);
    const float percent = GetBranchOwnerPercent(*primary_, k);
    for (TTRLine* w : {secondary_, tertiary_}) {
      if (!w) continue;
      if (copyOwners) SetBranchOwner(*w, k, owner);
      // The percent is copied only for a share with a real owner number, and after the owner
      // itself has been written.
      if (copyPercent && owner > 0) SetBranchOwnerPercent(*w, k, percent);
    }
  }
  // A winding left wholly with its from bus's owner keeps no list of its own.
  for (TTRLine* w : {secondary_, tertiary_})
    if (w) DropDefaultOwnerList(*w);
}

bool T3WXFormer::AnyBusExternal() const {
  for (const TTRLine* w : {primary_, secondary_, tertiary_}) {
    if (!w) continue;
    // Both ends count, so an external star bus alone is enough for a true result.
    if ((w->GetFromBus() && w->GetFromBus()->IsExternal()) ||
        (w->GetToBus() && w->GetToBus()->IsExternal()))
      return true;
  }
  return false;
}

// Once any bus of the transformer is external, the star bus must be too. The result is true only
// if a flag was actually changed, so a second call returns false.
bool T3WXFormer::PullStarBusExternal() {
  if (!AnyBusExternal()) return false;
  bool changed = false;
  for (const TTRLine* w : {primary_, secondary_, tertiary_}) {
    TBus* to = w ? w->GetToBus() : nullptr;
    if (to && !to->IsExternal()) {
      to->SetExternal(true);
      changed = true;
    }
  }
  return changed;
}

// Mode 0 accepts everything. In other modes the primary and secondary must both exist and qualify,
// while a missing tertiary does not stand in the way.
bool T3WXFormer::IsInExternalSystem(int mode) const {
  if (mode == 0) return true;
  if (!primary_ || !secondary_) return false;
  if (!primary_->IsInExternalSystem(mode) || !secondary_->IsInExternalSystem(mode)) return false;
  return !tertiary_ || tertiary_->IsInExternalSystem(mode);
}

void T3WXFormer::RefreshFromWindings(int version) {
  if (version > Ky3WVersionWindingSetters) return;
  for (TTRLine* w : {primary_, secondary_, tertiary_}) {
    if (!w) continue;
    // Writing each value back to itself is done for the setters' effects, not for the number. No
    // hold is taken here, so a setter that reports to this transformer can update the pair data.
    w->SetR(w->GetR());
    w->SetX(w->GetX());
    w->SetTap(w->GetTap());
  }
}

// ---------------------------------------------------------------------------------------
// Identification

std::string T3WXFormer::whoAmI(int style, int width) const {
  const TPowerSystem* ps = GetCase();
  const bool consolidated = ps && ps->GetConsolidationState() != 0;
  auto text = [&](const TTRLine* w) -> std::string {
    // While the case is consolidated, the bus saved on the winding is named where there is one, so
    // the text shows the original terminal rather than the one it was merged into.
    const TBus* bus = w ? (consolidated && w->GetSavedFromBus() ? w->GetSavedFromBus() : w->GetFromBus())
                        : nullptr;
    // A negative width is used by its size alone. A winding without a bus appears as "0 (0)",
    // which keeps the PRI, SEC and TER positions in place.
    return bus ? bus->whoAmI(style, width < 0 ? -width : width) : std::string("0 (0)");
  };
  return "PRI " + text(primary_) + " SEC " + text(secondary_) + " TER " + text(tertiary_) +
         " CKT " + TrimCopy(circuit_);
}

std::string T3WXFormer::GetLabelKeyText() const {
  // The primary bus supplies the label manager and the first label. If either is lacking, the
  // result is empty, meaning that no label key can be formed.
  const TBus* first = GetTerminalBus(0);
  TKyLabelObjectManager* labels = first ? first->GetLabelManager() : nullptr;
  if (!labels) return {};
  std::string text = labels->GetLabelText(first, '\'', false);
  if (text.empty()) return {};
  for (int k = 1; k <= 2; ++k) {
    const TBus* bus = GetTerminalBus(k);
    // An absent winding leaves an empty quoted label, so the circuit stays in fourth place.
    if (!GetWinding(k)) {
      text += " ''";
      continue;
    }
    const std::string label = bus ? labels->GetLabelText(bus, '\'', false) : std::string();
    if (label.empty()) return text;
    text += " " + label;
  }
  return text + " " + TrimCopy(circuit_);
}

// Orders by the primary, secondary and tertiary bus numbers, then the circuit, then the star bus.
// Terminals 1, 2, 3 come before 1, 2, 5 whatever their circuits are. A missing bus counts as 0.
int T3WXFormer::Compare(const T3WXFormer& a, const T3WXFormer& b) {
  for (int k = 0; k < 3; ++k) {
    const TBus* x = a.GetTerminalBus(k);
    const TBus* y = b.GetTerminalBus(k);
    const int nx = x ? x->GetBusNum() : 0;
    const int ny = y ? y->GetBusNum() : 0;
    if (nx != ny) return nx < ny ? -1 : 1;
  }
  const int c = UpperTrim(a.circuit_).compare(UpperTrim(b.circuit_));
  if (c != 0) return c < 0 ? -1 : 1;
  // The star bus only breaks a tie between transformers with equal terminals and circuit, so 0 is
  // returned only if it matches as well.
  const TBus* sa = a.GetStarBus();
  const TBus* sb = b.GetStarBus();
  const int na = sa ? sa->GetBusNum() : 0;
  const int nb = sb ? sb->GetBusNum() : 0;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

int T3WXFormer::CompareTo(const TKyObject& other) const {
  const auto* o = dynamic_cast<const T3WXFormer*>(&other);
  if (!o) return TPSElement::CompareTo(other);
  return Compare(*this, *o);
}

// ---------------------------------------------------------------------------------------
// Filters and linked objects

bool T3WXFormer::MeetsAreaZoneFilter() const {
  auto meets = [](const TBus* bus) { return bus && bus->MeetsAreaZoneFilter(); };
  // Two rules are possible. With BranchAreaZoneEitherEnd set, one passing bus at any end is
  // enough, and missing windings are skipped. Otherwise all three windings must exist and both
  // ends of each must pass.
  if (BranchAreaZoneEitherEnd) {
    for (const TTRLine* w : {primary_, secondary_, tertiary_})
      if (w && (meets(w->GetFromBus()) || meets(w->GetToBus()))) return true;
    return false;
  }
  if (!primary_ || !secondary_ || !tertiary_) return false;
  for (const TTRLine* w : {primary_, secondary_, tertiary_})
    if (!meets(w->GetFromBus()) || !meets(w->GetToBus())) return false;
  return true;
}

bool T3WXFormer::MeetsFilter(const TKyObject* filter, bool flag) const {
  // An advanced filter goes straight to the base class. Other objects are tested by what they are:
  // bus-like ones against the buses, owners and lines against the windings.
  if (filter && !dynamic_cast<const IKyAdvancedFilter*>(filter)) {
    const TKyObjectClass& cls = filter->Class();
    static constexpr std::string_view kByBus[] = {
        "TBus",     "TSubstation",    "TSuperbus",       "TArea",   "TZone",           "TGen",
        "TBusLoad", "TSwitchedSHunt", "TInjectionGroup", "TDCLine", "TMultiTerminalDC"};
    for (std::string_view name : kByBus) {
      if (!ThreeWindingXFormerIsOfClassNamed(cls, name)) continue;
      for (int k = 0; k < 3; ++k) {
        const TBus* bus = GetTerminalBus(k);
        if (bus && bus->MeetsFilter(filter, flag)) return true;
      }
      // The star bus is asked last, after the terminals, so an object that touches only the star
      // bus still lets the transformer through.
      const TBus* star = primary_ ? primary_->GetToBus() : nullptr;
      return star && star->MeetsFilter(filter, flag);
    }
    if (ThreeWindingXFormerIsOfClassNamed(cls, "TOwnerObject") || ThreeWindingXFormerIsOfClassNamed(cls, "TTRLine")) {
      for (const TTRLine* w : {primary_, secondary_, tertiary_})
        if (w && w->MeetsFilter(filter, flag)) return true;
      return false;
    }
  }
  return TPSElement::MeetsFilter(filter, flag);
}

int T3WXFormer::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                        std::vector<TKyObject*>& objects) const {
  // The list is emptied first, so results do not add up over calls. A class that no branch below
  // knows leaves it empty and returns 0.
  objects.clear();
  auto held = [&objects](const TKyObject* object) {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  };
  auto add = [&](TKyObject* object) {
    if (ThreeWindingXFormerPasses(object, filter)) objects.push_back(object);
  };
  TBus* star = GetStarBus();
  if (ThreeWindingXFormerIsOfClassNamed(cls, "TTRLine")) {
    for (TTRLine* w : {primary_, secondary_, tertiary_}) add(w);
  } else if (ThreeWindingXFormerIsOfClassNamed(cls, "TOwnerObject")) {
    for (const TTRLine* w : {primary_, secondary_, tertiary_}) {
      // A sole share kept as a number links no owner object.
      if (!w || !w->MadeOwnerList()) continue;
      // The same owner may hold shares in several windings, so the list is searched before adding
      // to it.
      for (const TDeviceOwner& share : w->MadeOwnerList()->Entries())
        if (share.Owner && !held(share.Owner)) add(share.Owner);
    }
  } else if (ThreeWindingXFormerIsOfClassNamed(cls, "TBus")) {
    for (int k = 0; k < 3; ++k) add(GetTerminalBus(k));
    add(star);
  } else if (ThreeWindingXFormerIsOfClassNamed(cls, "TSubstation") || ThreeWindingXFormerIsOfClassNamed(cls, "TArea") ||
             ThreeWindingXFormerIsOfClassNamed(cls, "TZone") || ThreeWindingXFormerIsOfClassNamed(cls, "TSuperbus")) {
    // Superbuses follow a different comparison below: each winding's group is held against that of
    // its own star end, not against the group met before it.
    const bool superbus = ThreeWindingXFormerIsOfClassNamed(cls, "TSuperbus");
    auto groupOf = [&cls](const TBus* bus) -> TKyObject* {
      if (!bus) return nullptr;
      if (ThreeWindingXFormerIsOfClassNamed(cls, "TSuperbus")) return bus->GetSuperBus();
      if (ThreeWindingXFormerIsOfClassNamed(cls, "TSubstation")) return bus->GetSubstation();
      if (ThreeWindingXFormerIsOfClassNamed(cls, "TArea")) return bus->GetArea();
      return bus->GetZone();
    };
    TKyObject* first = groupOf(GetTerminalBus(0));
    add(first);
    TKyObject* starGroup = groupOf(primary_ ? primary_->GetToBus() : star);
    if (starGroup != first) add(starGroup);
    // For areas, zones and substations this starts as the star bus's group, and each winding is
    // then compared with the one before. With primary and star in area 1, secondary in 2 and
    // tertiary in 1, the list becomes 1, 2: the tertiary differs from the secondary, but held()
    // finds area 1 already there.
    TKyObject* previous = superbus ? nullptr : (starGroup != first ? starGroup : first);
    for (int k = 1; k <= 2; ++k) {
      const TTRLine* w = GetWinding(k);
      if (!w) continue;
      TKyObject* group = groupOf(w->GetFromBus());
      const TKyObject* reference = superbus ? groupOf(w->GetToBus()) : previous;
      if (group != reference && !held(group)) add(group);
      if (!superbus) previous = group;
    }
  } else if (ThreeWindingXFormerIsOfClassNamed(cls, "TGen") || ThreeWindingXFormerIsOfClassNamed(cls, "TBusLoad") ||
             ThreeWindingXFormerIsOfClassNamed(cls, "TSwitchedSHunt") || ThreeWindingXFormerIsOfClassNamed(cls, "TInjectionGroup")) {
    // One count runs through the calls for all the buses, and the list is cut to that count at the
    // end.
    int n = 0;
    for (int k = 0; k < 3; ++k)
      if (const TBus* bus = GetTerminalBus(k)) bus->AddLinkedObjectsOfClass(cls, filter, n, objects);
    if (star) star->AddLinkedObjectsOfClass(cls, filter, n, objects);
    objects.resize(static_cast<std::size_t>(n));
  } else if (ThreeWindingXFormerIsOfClassNamed(cls, "TDCLine") || ThreeWindingXFormerIsOfClassNamed(cls, "TMultiTerminalDC")) {
    int n = 0;
    // For DC lines only the terminal buses are asked; the star bus is left out, unlike in the
    // branch above.
    for (int k = 0; k < 3; ++k)
      if (const TBus* bus = GetTerminalBus(k)) bus->AddLinkedObjectsOfClass(cls, filter, n, objects);
    objects.resize(static_cast<std::size_t>(n));
  }
  return static_cast<int>(objects.size());
}

// Can be const because only the buses are changed. The star bus is set once for each winding that
// reaches it, with the same value every time.
void T3WXFormer::SetAreaZoneShown(bool shown) const {
  for (const TTRLine* w : {primary_, secondary_, tertiary_}) {
    if (!w) continue;
    if (w->GetFromBus()) w->GetFromBus()->SetAreaZoneShown(shown);
    if (w->GetToBus()) w->GetToBus()->SetAreaZoneShown(shown);
  }
}

}  // namespace ky
