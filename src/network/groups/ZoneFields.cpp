// The fields a zone adds to the bus group's: the areas its buses lie in, its name and its
// DC loss multiplier, the validity answer of an empty zone, and its descriptor with the
// key and file-format fields.
#include "case/PowerSystem.h"
#include "objects/PutDataRefusals.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusGroupFields.h"
#include "network/ElementFieldRow.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace groupfield;

// The descriptor is a function-local static, so it is built on the first call and shared
// afterwards. Asking TBusGroup::StaticClass() for the parent inside the lambda makes sure the
// parent descriptor exists first.
const TPSElementClass& TZone::StaticClass() {
  static const TGroupElementClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TZone";
        spec.Parent = &TBusGroup::StaticClass();
        // The two editable rows are the ones PutDataText below stores itself.
        spec.Fields = {ElementFieldRow(fAreaNum, 0, KyAuthorityNever),
                       ElementFieldRow(fAreaName, 0, KyAuthorityNever),
                       ElementFieldRow(fZoneNum, 0, KyAuthorityNever),
                       ElementFieldRow(fZoneName, 0, KyAuthorityEditable),
                       ElementFieldRow(fDCLossMultiplier, 0, KyAuthorityEditable)};
        return spec;
      }(),
      "Zone", u"Zone", u"Aggregations", TKyElementKeyKind::Zone,
      {{fBGName, 0}, {fBGNum, 0}, {fBGLoadMW, 0}, {fBGLoadMVR, 0}, {fBGGenMW, 0},
       {fBGGenMVR, 0}, {fBGShuntMW, 0}, {fBGShuntMVR, 0}, {fBGLossMW, 0}, {fBGLossMVR, 0},
       {fSchedValue, 0}});
  return cls;
}

bool TZone::AnswerGroupField(std::uint16_t t, int loc, int kind, TGroupFieldAnswer& a) const {
  switch (t) {
    // The buses of one zone can lie in several areas, so the answer is a joined text rather than
    // one number. The names are passed a double quote, the numbers none.
    case fAreaNum: a = TGroupFieldAnswer::TextOnly(GetMemberAreasText(1, ", ", "")); return true;
    case fAreaName: a = TGroupFieldAnswer::TextOnly(GetMemberAreasText(0, ", ", "\"")); return true;
    default: return TBusGroup::AnswerGroupField(t, loc, kind, a);
  }
}

bool TZone::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                        int loc) {
  if (t == fZoneName) {
    const std::string name = TrimCopy(value);
    // The length is measured after trimming, so surrounding blanks do not count towards the 255
    // bytes. A refused name leaves the old one in place.
    if (name.size() > 255) return false;  // kept whole or not at all
    SetName(name);
    GroupMarkModified(GetCase());
    return true;
  }
  if (t == fDCLossMultiplier) {
    const auto v = GroupShownNumber(value, GetDCLossMultiplier());
    if (!v) return false;
    // Both bounds are exclusive: 0 and 2 are refused, 1.5 is taken. The negated form also refuses
    // a NaN, for which both comparisons are false.
    if (!(*v > 0 && *v < 2)) {
      // The refusal is noted even when messages are turned off; only the dialog depends on
      // ShowPutDataMessages.
      NoteKyValueRefusal("DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
      if (ShowPutDataMessages())
        KyMessageDlg(u"DC Loss Estimate Multiplier must be greater than 0 and smaller than 2",
                     KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      return false;
    }
    if (*v != GetDCLossMultiplier()) SetDCLossMultiplier(static_cast<float>(*v));
    GroupMarkModified(GetCase());
    return true;
  }
  return TBusGroup::PutDataText(t, value, extraText, loc);
}

int TZone::CheckValidity(int mode, std::uint16_t t, int loc, std::string& reason) const {
  // An empty zone gets this answer whatever the field or mode, before the group's own checks are
  // asked.
  if (!HasMembers()) {
    reason = "Zone is empty. It has no buses inside.";
    return -1;
  }
  return TBusGroup::CheckValidity(mode, t, loc, reason);
}

}  // namespace ky
