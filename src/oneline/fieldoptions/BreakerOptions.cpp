/*
 * Turns a breaker symbol into plain dialog values and writes the edited values back. One shape
 * table drives the texts, the stored codes and the rules for which controls a shape offers.
 * Reading resolves the linked branch's status and the window's default shape. Writing first checks
 * the bus numbers, then records undo, changes the key and looks, relinks the symbol, and only then
 * touches anchoring and branch status.
 */
#include "oneline/fieldoptions/BreakerOptions.h"

#include <array>

#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/fieldoptions/FieldOptionTables.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

struct TBreakerOptionsShape {
  const char* Text;
  int Code;
};

// The index in this table is the dialog's item number, so reordering rows changes what an item
// means. The codes have gaps: item 5 is code 6, not 5. Row 0 must stay "Use Default", because the
// lookups fall back to it and the enabling rules test for item 0.
constexpr std::array<TBreakerOptionsShape, KyBreakerShapeItemCount> kBreakerOptionsShapes{{
    {"Use Default", 3},
    {"Rectangle", 0},
    {"Ellipse", 1},
    {"Triangle", 2},
    {"Rounded Rectangle", 4},
    {"Diamond", 6},
    {"Switchgear", 7},
    {"Earthing Switch", 8},
    {"Pole Top Switch", 10},
    {"Auto Pole Top Switch", 11},
}};

bool BreakerOptionsIsSwitch(int code) { return code == 7 || code == 8 || code == 10 || code == 11; }

}  // namespace

const char* BreakerShapeItemText(int item) {
  return item >= 0 && item < KyBreakerShapeItemCount ? kBreakerOptionsShapes[static_cast<std::size_t>(item)].Text : "";
}

int BreakerShapeCodeOfItem(int item) {
  return item >= 0 && item < KyBreakerShapeItemCount ? kBreakerOptionsShapes[static_cast<std::size_t>(item)].Code : 3;
}

int BreakerShapeItemOfCode(int code) {
  // The mask drops the top bit before the search: 0x87 becomes 7, which is item 6, "Switchgear".
  const int shape = code & 0x7F;
  for (int item = 0; item < KyBreakerShapeItemCount; ++item)
    if (kBreakerOptionsShapes[static_cast<std::size_t>(item)].Code == shape) return item;
  return 0;
}

bool BreakerOrientationEnabled(int item, int defaultShape) {
  // Item 0 has no shape of its own, so the default shape decides. With a default of 2 (triangle),
  // "Use Default" enables the orientation.
  const int code = item == 0 ? defaultShape : BreakerShapeCodeOfItem(item);
  return code == 2 || BreakerOptionsIsSwitch(code);
}

bool BreakerThicknessEnabled(int item, int defaultShape) {
  return BreakerOptionsIsSwitch(item == 0 ? defaultShape : BreakerShapeCodeOfItem(item));
}

TBreakerDialogValues BreakerDialogValues(const TCBObject& breaker) {
  TBreakerDialogValues v;
  v.FromBus = std::to_string(breaker.FromBus);
  v.ToBus = std::to_string(breaker.ToBus);
  v.Circuit = TrimBlank(breaker.Circuit);
  v.StatusShown = breaker.GetLinkedObject() != nullptr;
  v.Closed = breaker.IsInService();
  v.Thickness = breaker.Thickness;
  v.Anchored = breaker.IsAnchored();
  // Stored orientations 1 to 4 become items 0 to 3; any other value shows as item 0.
  v.OrientationItem = breaker.Orientation >= 1 && breaker.Orientation <= 4 ? breaker.Orientation - 1 : 0;
  v.ShapeItem = BreakerShapeItemOfCode(breaker.Style);
  const auto* window = dynamic_cast<const TKyFormGeneric*>(breaker.Window);
  v.DefaultShape = window ? window->DefaultBreakerShape : 0;
  v.Size = breaker.Width;
  return v;
}

bool ApplyBreakerDialogValues(TCBObject& breaker, const TBreakerDialogValues& v) {
  const auto from = FieldDialogInteger(v.FromBus);
  const auto to = FieldDialogInteger(v.ToBus);
  if (!from || !to || *from <= 0 || *to <= 0) return false;
  // Pads or cuts the circuit to exactly two characters, so "1" is stored as "1" and a blank.
  const std::string circuit = (v.Circuit + "  ").substr(0, 2);
  // Compared before the fields are overwritten below; afterwards the old key is gone and the test
  // would always hold.
  const bool keyKept = *from == breaker.FromBus && *to == breaker.ToBus && TrimBlank(circuit) == TrimBlank(breaker.Circuit);
  using B = TCBObject;
  const TCasePieUndoGroup group(breaker.Window);
  RecordCasePieUndo(breaker, &B::FromBus, &B::ToBus);
  RecordCasePieUndo(breaker, &B::Circuit);
  RecordCasePieUndo(breaker, &B::Width, &B::Height);
  RecordCasePieUndo(breaker, &B::Orientation);
  RecordCasePieUndo(breaker, &B::Style);
  breaker.FromBus = *from;
  breaker.ToBus = *to;
  breaker.Circuit = circuit;
  // A size of zero or less keeps the present width and height.
  if (v.Size > 0) {
    breaker.Width = v.Size;
    breaker.Height = v.Size;
  }
  breaker.Style = static_cast<std::uint8_t>(BreakerShapeCodeOfItem(v.ShapeItem));
  breaker.Orientation = static_cast<std::int16_t>(v.OrientationItem + 1);
  if (v.Thickness >= 1 && v.Thickness <= 32) breaker.Thickness = static_cast<std::int16_t>(v.Thickness);
  // Relinks after the key is written, so that the anchoring and the branch lookup below work with
  // the new key.
  breaker.LinkObject();
  if (v.Anchored && !breaker.IsAnchored()) breaker.SetAnchorFromList();
  if (!v.Anchored && breaker.IsAnchored()) breaker.AttachToAnchor(nullptr, true);
  auto* branch = dynamic_cast<TTRLine*>(breaker.GetLinkedObject());
  // With a changed key the shown status belonged to the former branch, so it is not applied to the
  // newly linked one.
  if (v.StatusShown && keyKept && branch && v.Closed != breaker.IsInService())
    SendBranchStatusEvent(*branch, breaker.IsInService());
  breaker.SetPokeRegion();
  return true;
}

}  // namespace ky
