// The QV tool's option entries (see QVOptionEntries.h).
#include "analysis/pv/forms/QVOptionEntries.h"

#include <algorithm>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "options/QVOptions.h"

namespace ky {

namespace {

std::string QVOptionEntriesMsg(const char* key) { return WideToUTF8(GetMsgText("QVCurves", key)); }

// Commas become points; the number of the trimmed text, none when it does not read whole.
std::optional<double> ReadEntry(std::string& text) {
  // The change is made in the caller's string, so the entry itself shows the point afterwards:
  // "0,05" becomes "0.05". The trimming works on a copy, so blanks around the number stay in the
  // entry.
  std::replace(text.begin(), text.end(), ',', '.');
  return WholeTextToReal(TrimCopy(text));
}

}  // namespace

// Builds the entries from the stored options. The numbers come back in the form's own text shape,
// four decimals with a point, so a step of 0.01 reads "0.0100". HasMonitoring has no option behind
// it and keeps its default of true.
TQVOptionEntries QVOptionEntriesFromOptions() {
  using O = TQVOptions;
  TQVOptionEntries e;
  e.Step = TrimCopy(FormatRealWithDecimalsDot(7, 4, O::getqvStepSize()));
  e.MinVolt = TrimCopy(FormatRealWithDecimalsDot(7, 4, O::getqvMinVolt()));
  e.MaxVolt = TrimCopy(FormatRealWithDecimalsDot(7, 4, O::getqvMaxVolt()));
  e.SaveToFile = O::getqvSave();
  e.OutputFile = O::getQVOutputFileName();
  e.AutoID = O::IsAutoIDRequested();
  e.LimitGroup = O::getqvAutoIDLimGroup();
  e.AutoIDBusV = O::getqvAutoIDBusV();
  e.AutoIDdVdQ = O::getqvAutoIDdVdQ();
  e.Plot = O::getqvPlot();
  e.DoCTGs = O::getqvDoCTGs();
  e.SkipBaseCase = O::getQVSkipBaseCase();
  e.MakeSolvable = O::getQVMakeSolvable();
  e.UseInitialVAsVMax = O::getQVUseInitialVAsVMax();
  e.PlotQAsQSync = O::getQVPlotQAsQSync();
  for (int k = 0; k < 5; ++k) {
    // One index space serves both arrays: flags sit at the even numbers 0 to 8 and filters at the
    // odd numbers 1 to 9. For k = 2 that is flag 4 and filter 5. The storing loop below and
    // TQVRun::StartLimitTracking use the same numbering, so the three must change together.
    e.TrackFlags[static_cast<std::size_t>(k)] = O::getQVTrackLimitsFlag(2 * k);
    e.TrackFilters[static_cast<std::size_t>(k)] = O::getQVTrackLimitsFilter(2 * k + 1);
  }
  return e;
}

bool ValidateAndStoreQVOptions(TQVOptionEntries& e, const TPowerSystem* ps, std::string& errorText) {
  using O = TQVOptions;
  const std::optional<double> step = ReadEntry(e.Step);
  if (!step) {
    errorText = QVOptionEntriesMsg("KYS_Msg_TheStepSizeMustBeEnteredAsANumber");
    return false;
  }
  // The comparison is in single precision and slightly below the 0.0001 named in the message, so a
  // typed 0.0001 passes whatever its rounding, while 0.00009, zero and negative steps are refused.
  // The passes of a run advance by this step and need it above zero.
  if (static_cast<float>(*step) < 9.9e-5F) {
    errorText = QVOptionEntriesMsg("KYS_Msg_TheStepSizeMustBeGreaterThanOrEqual") + FormatRealWithDecimals(6, 4, 0.0001) + ".";
    return false;
  }
  const std::optional<double> minV = ReadEntry(e.MinVolt);
  if (!minV) {
    errorText = QVOptionEntriesMsg("KYS_Msg_TheMinimumVoltageMustBeEnteredAsANum");
    return false;
  }
  const std::optional<double> maxV = ReadEntry(e.MaxVolt);
  if (!maxV) {
    errorText = QVOptionEntriesMsg("KYS_Msg_TheMaximumVoltageMustBeEnteredAsANum");
    return false;
  }
  // A blank file name turns saving off instead of refusing the entries, and the name already in
  // the options is then left alone.
  const std::string outFile = e.SaveToFile ? TrimCopy(e.OutputFile) : std::string();
  const bool save = e.SaveToFile && !outFile.empty();
  if (e.AutoID) {
    if (TrimCopy(e.LimitGroup).empty()) {
      errorText = QVOptionEntriesMsg("KYS_Msg_YouMustSelectALimitGroupFromWhich");
      return false;
    }
    if (ps && !ps->FindLimitSetByName(TrimCopy(e.LimitGroup))) {
      errorText = QVOptionEntriesMsg("KYS_Msg_TheLimitGroupYouHaveSpecifiedForAuto");
      return false;
    }
    if (e.AutoIDBusV == 0 && e.AutoIDdVdQ == 0) {
      errorText = QVOptionEntriesMsg("KYS_Msg_YouMustSpecifyANonZeroIntegerFor:1") + QVOptionEntriesMsg("KYS_Msg_YouMustSpecifyANonZeroIntegerFor:2");
      return false;
    }
  } else {
    // With the automatic identification off, both counts are cleared in the caller's entries and
    // reach the options as zeros. The stored limit group keeps its former value.
    e.AutoIDBusV = 0;
    e.AutoIDdVdQ = 0;
  }

  // ValidateOptions judges the options as stored, so the new limits have to be in place before it
  // is asked. The old pair is kept here to put back when a setter or that check refuses.
  const float oldMin = O::getqvMinVolt();
  const float oldMax = O::getqvMaxVolt();
  if (!O::setqvMinVolt(*minV, errorText) || !O::setqvMaxVolt(*maxV, errorText)) {
    // The restoring calls report into a text of their own, so the reason for the refusal survives
    // in errorText.
    std::string ignored;
    O::setqvMinVolt(oldMin, ignored);
    O::setqvMaxVolt(oldMax, ignored);
    return false;
  }
  if (!TQVOptions().ValidateOptions(errorText)) {
    std::string ignored;
    O::setqvMinVolt(oldMin, ignored);
    O::setqvMaxVolt(oldMax, ignored);
    return false;
  }
  if (!O::setqvStepSize(*step, errorText)) return false;
  if (!outFile.empty() && !O::setQVOutputFileName(outFile, errorText)) return false;
  O::setqvAutoIDBusV(e.AutoIDBusV);
  O::setqvAutoIDdVdQ(e.AutoIDdVdQ);
  if (e.AutoID) O::setqvAutoIDLimGroup(TrimCopy(e.LimitGroup));
  O::setqvSave(save);
  O::setqvPlot(e.Plot);
  O::setqvDoCTGs(e.DoCTGs);
  O::setQVSkipBaseCase(e.SkipBaseCase);
  O::setQVMakeSolvable(e.MakeSolvable);
  O::setQVUseInitialVAsVMax(e.UseInitialVAsVMax);
  O::setQVPlotQAsQSync(e.PlotQAsQSync);
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    O::setQVTrackLimitsFlag(2 * k, e.HasMonitoring && e.TrackFlags[i]);
    O::setQVTrackLimitsFilter(2 * k + 1, e.HasMonitoring ? e.TrackFilters[i] : std::string());
  }
  return true;
}

}  // namespace ky
