/*
 * Decides whether captions and supplemental data entries can be accepted. The caption check only
 * returns a row and leaves reporting to its caller, while the two supplemental data functions show
 * their own warnings and reach the stored data only once the names pass.
 */
#include "grids/CaptionAndSupplementalRules.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

void Warn(std::string_view section, std::string_view key) {
  KyMessageDlg(GetMsgText(section, key), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

std::optional<int> KyDuplicateCaptionRow(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<std::string> seen;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::string caption(TrimBlankView(rows[k].first));
    // The header caption counts only when the field caption is blank. With the rows ("Cost", "")
    // and ("", " cost "), both reduce to COST and the result is 2.
    if (caption.empty()) caption = std::string(TrimBlankView(rows[k].second));
    if (caption.empty()) continue;
    const std::string upper = AsciiUpperText(caption);
    for (const std::string& earlier : seen)
      if (earlier == upper) return static_cast<int>(k) + 1;
    seen.push_back(upper);
  }
  return std::nullopt;
}

TKySupplementalClassification* KyNewSupplementalClassification(std::string_view name) {
  const std::string_view trimmed = TrimBlankView(name);
  if (trimmed.empty()) {
    Warn("SupplementalDataForm", "KYS_Msg_ClassificationnamecannotbeblankNewclassificationno");
    return nullptr;
  }
  return KySupplementalClassifications().FindOrAdd(trimmed);
}

TKySupplementalData* KySaveSupplementalData(TKyDataModel& model, std::string_view classification,
                                           std::string_view name) {
  const bool noClass = TrimBlankView(classification).empty();
  const bool noName = TrimBlankView(name).empty();
  if (noClass) Warn("SupplementalDataForm", "KYS_Msg_ClassificationcannotbeblankSupplementaldatanotsave");
  if (noName) Warn("SupplementalDataForm", "KYS_Msg_NamecannotbeblankSupplementaldatanotsaved");
  if (noClass || noName) return nullptr;
  // The classification is trimmed as in KyNewSupplementalClassification, so both lead to the same
  // entry.
  return model.SupplementalData().FindOrAdd(TrimBlankView(classification), name);
}

}  // namespace ky
