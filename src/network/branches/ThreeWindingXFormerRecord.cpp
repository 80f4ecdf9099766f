// The three-winding transformer's record in the native case file: the element part (from
// version 137), the terminal and star bus numbers, the circuit of the windings, the pair
// impedances, taps and nominal voltages, the magnetizing admittance (from 141), the
// transformer's circuit (from 109) and its three MVA bases (from 156); then the labels. The
// windings are the case's branches from each terminal to the star bus.
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementRecordReader.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr int kVersionPendingTaps = 232;

void ThreeWindingXFormerRecordPutCircuit(TElementRecordWriter& w, const std::string& circuit) {
  w.PutFixedText(Utf8ToWindows1252(circuit).substr(0, 2), 2);
}

}  // namespace

std::unique_ptr<T3WXFormer> T3WXFormer::CreateFromStream(TKyStream& stream, int version,
                                                         TPowerSystem& ownerCase,
                                                         std::string* errorText) {
  auto xf = std::make_unique<T3WXFormer>(nullptr, nullptr, nullptr, "", T3WXFormerData{});
  TElementRecordReader in(stream, errorText, "Three-winding transformer record");
  if (version >= Ky3WVersionElement && !xf->ReadBaseRecord(stream, version, errorText))
    return nullptr;
  std::int32_t numbers[4] = {};
  std::string windingCircuit;
  T3WXFormerData d;
  float* const singles[] = {&d.R12, &d.X12, &d.R23, &d.X23, &d.R31, &d.X31,
                            &d.PrimaryTap, &d.VariableTap, &d.SecondaryTap, &d.TertiaryTap,
                            &d.NominalKV1, &d.NominalKV2, &d.NominalKV3};
  if (!in.Get(numbers[0], "primary bus number") || !in.Get(numbers[1], "secondary bus number") ||
      !in.Get(numbers[2], "tertiary bus number") || !in.Get(numbers[3], "star bus number") ||
      !in.GetShortString(windingCircuit, 2, "winding circuit"))
    return nullptr;
  in.SetSubject("Three-winding transformer record of buses " + std::to_string(numbers[0]) + ", " +
                std::to_string(numbers[1]) + ", " + std::to_string(numbers[2]));
  for (float* value : singles)
    if (!in.Get(*value, "pair data")) return nullptr;
  if (version >= Ky3WVersionMagnetizing &&
      (!in.Get(d.MagnetizingG, "magnetizing G") || !in.Get(d.MagnetizingB, "magnetizing B")))
    return nullptr;
  std::string circuit;
  if (version >= Ky3WVersionCircuit && !in.GetShortString(circuit, 2, "circuit")) return nullptr;
  // Older files carry no bases: the pair data are on the system base, 100 MVA.
  float bases[3] = {100, 100, 100};
  if (version >= Ky3WVersionMVABases)
    for (float& base : bases)
      if (!in.Get(base, "MVA bases")) return nullptr;

  // A branch that already is a winding of another transformer is not taken again.
  TTRLine* windings[3] = {};
  for (int k = 0; k < 3; ++k) {
    if (numbers[k] == 0 || numbers[3] == 0) continue;
    TTRLine* branch = ownerCase.FindBranch(numbers[k], numbers[3], windingCircuit);
    if (branch && !branch->GetThreeWindingXF()) windings[k] = branch;
  }
  xf->data_ = d;
  xf->SetWinding(0, windings[0]);
  xf->SetWinding(1, windings[1]);
  xf->SetWinding(2, windings[2]);
  if (version >= Ky3WVersionCircuit) {
    xf->circuit_ = circuit;
  } else {
    for (const TTRLine* w : windings)
      if (w) {
        xf->circuit_ = w->GetCircuit();
        break;
      }
  }
  // Older files may hold a variable tap the primary winding no longer has: the winding's tap
  // stands. From kVersionPendingTaps the taps are kept as written, so a tap entered but not
  // yet applied to the windings survives the file.
  if (xf->primary_ && version < kVersionPendingTaps) xf->WindingTapChanged(xf->primary_);
  xf->mvaBase12_ = bases[0];
  xf->mvaBase31_ = bases[1];
  xf->mvaBase23_ = bases[2];
  return xf;
}

bool T3WXFormer::ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                              T3WXFormer** kept, std::string* errorText) {
  if (kept) *kept = nullptr;
  std::unique_ptr<T3WXFormer> xf = CreateFromStream(stream, version, ownerCase, errorText);
  if (!xf) return false;
  TLabelTrailer labels(stream, version);
  {
    T3WXFormer scratch(nullptr, nullptr, nullptr, "", T3WXFormerData{});
    if (!labels.Check(scratch, errorText)) return false;
  }
  if (!xf->primary_ || !xf->secondary_) {
    if (errorText)
      *errorText = "Three-winding transformer " + xf->whoAmI(1, 0) +
                   " has no primary or secondary winding in the case; it is left out";
    return true;
  }
  int p = 0, s = 0, t = 0;
  std::string circuit;
  xf->GetKeys(p, s, t, circuit);
  if (ownerCase.Find3WXFormer(p, s, t, circuit, xf.get()))
    xf->SetCircuit(ownerCase.UniqueThreeWindingCircuit(p, s, t, circuit, xf.get()));
  if (TBus* star = xf->GetStarBus()) star->SetStarBus(true);
  xf->CopyOwnersToWindings(0, true, true);
  xf->RefreshFromWindings(version);
  T3WXFormer* added = ownerCase.AddThreeWindingXF(std::move(xf));
  labels.ApplyTo(*added, &ownerCase, errorText);
  if (kept) *kept = added;
  return true;
}

bool T3WXFormer::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Three-winding transformer record of " + whoAmI(1, 0);
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, subject);
  if (version >= Ky3WVersionElement && !TPSElement::SaveToStream(buffer, version, errorText))
    return false;
  for (int k = 0; k < 3; ++k) {
    const TBus* bus = GetTerminalBus(k);
    w.Put(static_cast<std::int32_t>(bus ? bus->GetBusNum() : 0));
  }
  const TBus* star = GetStarBus();
  w.Put(static_cast<std::int32_t>(star ? star->GetBusNum() : 0));
  std::string windingCircuit = " 1";
  for (const TTRLine* winding : {primary_, secondary_, tertiary_})
    if (winding) {
      windingCircuit = winding->GetCircuit();
      break;
    }
  ThreeWindingXFormerRecordPutCircuit(w, windingCircuit);
  const T3WXFormerData& d = data_;
  for (const float value : {d.R12, d.X12, d.R23, d.X23, d.R31, d.X31, d.PrimaryTap, d.VariableTap,
                            d.SecondaryTap, d.TertiaryTap, d.NominalKV1, d.NominalKV2, d.NominalKV3})
    w.Put(value);
  if (version >= Ky3WVersionMagnetizing) {
    w.Put(d.MagnetizingG);
    w.Put(d.MagnetizingB);
  }
  if (version >= Ky3WVersionCircuit) ThreeWindingXFormerRecordPutCircuit(w, circuit_);
  if (version >= Ky3WVersionMVABases) {
    w.Put(mvaBase12_);
    w.Put(mvaBase31_);
    w.Put(mvaBase23_);
  }
  if (!WriteLabels(buffer, version, errorText)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

T3WXFormer* T3WXFormer::CopyToCase(TPowerSystem& otherCase) const {
  TKyMemoryStream stream;
  if (!SaveToStream(stream, Ky3WCopyVersion, nullptr)) return nullptr;
  stream.SetPosition(0);
  T3WXFormer* copy = nullptr;
  if (!ReadIntoCase(stream, Ky3WCopyVersion, otherCase, &copy, nullptr)) return nullptr;
  return copy;
}

}  // namespace ky
