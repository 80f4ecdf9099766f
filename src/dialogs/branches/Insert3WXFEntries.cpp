/*
 * Carries a transformer's control values from the winding to the dialog's texts and back.
 * Insert3WXFShownValues picks the values to open with, Insert3WXFTextsOf formats them, and
 * ReadInsert3WXFEntries parses the edited texts and resolves the bus number against the case. The
 * caller passes the display power scale to each step and has to use the same one for showing and
 * reading.
 */
#include "dialogs/branches/Insert3WXFEntries.h"

#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/ThreeWindingDialog.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"

namespace ky {

TInsert3WXFValues Insert3WXFShownValues(const T3WXFormer* xf, double scale) {
  const TTRLine* primary = xf ? xf->GetPrimary() : nullptr;
  if (primary && primary->XFData()) return Insert3WXFValuesOf(xf);
  TInsert3WXFValues v;
  // The limit is stored without the display scale, so 1000 is divided by it: a scale of 100 stores
  // 10. A scale of 0 or below counts as 1, which keeps the division defined.
  v.Limits[0] = static_cast<float>(1000.0 / (scale > 0 ? scale : 1.0));
  return v;
}

TInsert3WXFTexts Insert3WXFTextsOf(const TInsert3WXFValues& v, double scale) {
  TInsert3WXFTexts t;
  t.ControlIndex = v.ControlIndex;
  t.TapMax = FormatRealWithDecimals(6, 4, v.TapMax);
  t.TapMin = FormatRealWithDecimals(6, 4, v.TapMin);
  t.Step = FormatRealWithDecimals(7, 5, v.Step);
  // Control types above 2 regulate a power, so a limit of 0.5 shows as 50 at scale 100; a voltage
  // limit stays in per unit.
  const double regScale = v.ControlType > 2 ? scale : 1.0;
  t.RegMax = FormatRealWithDecimals(6, 4, v.RegMax * regScale);
  t.RegMin = FormatRealWithDecimals(6, 4, v.RegMin * regScale);
  t.Phase = FormatRealWithDecimals(6, 2, v.Phase);
  t.RegBus = FormatRealWithDecimals(5, 0, v.RegBus ? v.RegBus->GetBusNum() : 0);
  t.Limits = LimitTexts(v.Limits, scale);
  return t;
}

TInsert3WXFValues ReadInsert3WXFEntries(const TPowerSystem& ps, const TInsert3WXFTexts& texts, double scale,
                                       IObjectDialogPort& port) {
  TInsert3WXFValues v = ReadInsert3WXFTexts(texts, scale);
  const int number = static_cast<int>(ReadEntryNumberDef(texts.RegBus, 0));
  v.RegBus = ps.GetBusByNumber(number);
  // The message only informs: the values are returned either way, with the bus left null.
  if (!v.RegBus && v.ControlIndex > 0) {
    const char* key = "KYS_Msg_RegulatedbusnumbernotfoundsettingtoPrimarybus";
    port.ShowMessage(GetMsgText("Inst3WXF", std::string(key) + ":1") + UTF8ToWide(std::to_string(number)) +
                     GetMsgText("Inst3WXF", std::string(key) + ":2"));
  }
  return v;
}

}  // namespace ky
