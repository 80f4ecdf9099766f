/*
 * Copies a branch pie's settings into the values its options dialog shows, and writes edited
 * values back. LinePieDialogValues reads the pie and, when it is linked, the branch's bus names,
 * rating and loading. ApplyLinePieDialogValues parses the key texts and refuses bad ones before it
 * touches the pie, then records undo, and only after that writes. Ratings are per unit in the
 * branch and in display units in the dialog, so both directions use GetDisplaySBase.
 */
#include "oneline/casepies/LinePieDialogValues.h"

#include <cmath>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

int ValueKindOf(const TLinePieChartObject& pie) {
  const TPowerSystem* system = pie.Window ? CaseOfSymbolWindow(pie) : nullptr;
  // A pie without a window or a case counts as showing present values, which leaves its value
  // boxes editable.
  return system ? system->GetModelMode() : KyModelModePresent;
}

}  // namespace

TLinePieDialogValues LinePieDialogValues(const TLinePieChartObject& pie) {
  TLinePieDialogValues v;
  v.NearBus = std::to_string(pie.NearBus);
  v.FarBus = std::to_string(pie.FarBus);
  v.Circuit = pie.Circuit;
  if (const TTRLine* branch = pie.LinkedBranch()) {
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    // The near end is found by bus number. When the from bus is missing or has another number, the
    // to bus is taken as near.
    const bool nearIsFrom = from && from->GetBusNum() == pie.NearBus;
    const TBus* nearBus = nearIsFrom ? from : to;
    const TBus* farBus = nearIsFrom ? to : from;
    v.NearName = nearBus ? nearBus->GetName() : "";
    v.FarName = farBus ? farBus->GetName() : "";
    v.RatingVisible = true;
    // A per-unit rating of 1.5 on a display base of 100 is shown as 150.00.
    v.Rating = TrimBlank(FormatRealWithDecimalsDot(8, 2, GetDisplaySBase() * branch->GetRatingMVA(branch->GetLimitRatingIndex())));
    v.Percent = FormatRealWithDecimalsDot(7, 1, std::fabs(pie.ComputeLoadingFraction() * 100));
  }
  v.Size = TrimBlank(FormatRealWithDecimalsDot(8, 2, pie.Size));
  v.Anchored = pie.Anchored;
  v.IgnoreDynamicSizing = pie.NumericFieldIgnoreDynamicSizing;
  v.IgnoreDynamicOpenSizing = pie.NumericFieldIgnoreDynamicOpenSizing;
  v.AlwaysShowValue = pie.NumericFieldAlwaysShowValue;
  // The default style is 255, so it needs its own case; MW, style 1, becomes item 2.
  v.StyleItem = pie.PieStyle == KyPieStyleDefault ? 0 : pie.PieStyle + 1;
  v.KeysReadOnly = pie.Window && !pie.Window->IsEditMode();
  v.ValuesReadOnly = ValueKindOf(pie) != KyModelModePresent;
  return v;
}

bool ApplyLinePieDialogValues(TLinePieChartObject& pie, const TLinePieDialogValues& v) {
  // A box that holds no whole number counts as 0 and is refused with the others.
  const std::int32_t nearBus = WholeTextToInt(TrimBlank(v.NearBus)).value_or(0);
  const std::int32_t farBus = WholeTextToInt(TrimBlank(v.FarBus)).value_or(0);
  // The cut comes before the checks and the comparison with the pie's circuit, so "123" is judged
  // and stored as "12".
  const std::string circuit = v.Circuit.substr(0, 2);
  if (nearBus == 0 || farBus == 0 || TrimBlank(circuit).empty()) {
    KyMessageDlg(GetMsgText("PowerOb2", "KYS_Msg_Errorbothbusnumbersandthecircuitnumbermustbe"), KyDlgError, KyBtnOK,
                 0, KyResultOK, false);
    return false;
  }
  // Must be worked out before the keys are overwritten below.
  const bool keysKept = nearBus == pie.NearBus && farBus == pie.FarBus && circuit == pie.Circuit;
  const bool baseCase = ValueKindOf(pie) == 1;
  // One undo step for a branch pie; the records restore only their own class, so a pie of
  // another kind (a multi-section line's) cannot be undone and empties the stack instead.
  using P = TLinePieChartObject;
  const TCasePieUndoGroup group(pie.Window);
  // The undo records are made before the first write, while the fields still hold their old
  // values.
  if (&pie.Class() == &P::StaticClass())
    RecordCasePieUndo(pie, &P::NearBus, &P::FarBus, &P::Circuit, &P::Size, &P::NumericFieldIgnoreDynamicSizing,
                      &P::NumericFieldIgnoreDynamicOpenSizing, &P::NumericFieldAlwaysShowValue, &P::PieStyle);
  else if (pie.Window)
    pie.Window->ClearUndo();
  if (!baseCase) {
    const std::optional<double> size = WholeTextToReal(TrimBlank(v.Size));
    // A size that is no number or not positive leaves the old size in place.
    if (size && *size > 0) pie.Size = static_cast<float>(*size);
    TTRLine* branch = pie.LinkedBranch();
    const std::optional<double> rating = WholeTextToReal(TrimBlank(v.Rating));
    // The branch is still the one linked under the old keys. If the keys changed, the rating in
    // the box belongs to a branch the pie is leaving, so it is not written. The base test protects
    // the division: 150 on a base of 100 is stored as 1.5.
    if (branch && v.RatingVisible && !v.ValuesReadOnly && keysKept && rating && GetDisplaySBase() > 0)
      branch->SetRatingMVA(branch->GetLimitRatingIndex(), *rating / GetDisplaySBase());
  }
  pie.NearBus = nearBus;
  pie.FarBus = farBus;
  pie.Circuit = circuit;
  pie.NumericFieldIgnoreDynamicSizing = v.IgnoreDynamicSizing;
  pie.NumericFieldIgnoreDynamicOpenSizing = v.IgnoreDynamicOpenSizing;
  pie.NumericFieldAlwaysShowValue = v.AlwaysShowValue;
  // Items 1 to 6 become styles 0 to 5, so item 4 gives Amp/MVA; anything outside that range falls
  // back to the window's style.
  pie.PieStyle = v.StyleItem <= 0 || v.StyleItem > 6 ? KyPieStyleDefault : static_cast<std::uint8_t>(v.StyleItem - 1);
  pie.Anchored = v.Anchored;
  return true;
}

}  // namespace ky
