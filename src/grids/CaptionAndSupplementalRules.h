// What the custom field caption dialog and the supplemental data dialog accept before they
// save: captions of one description must differ (ignoring case), and a supplemental data
// record or classification needs a name that is not blank. The dialogs show the warnings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

class TKyDataModel;
class TKySupplementalClassification;
class TKySupplementalData;

// The rows of a caption table: field caption and header caption. A row's caption is its
// trimmed field caption, else its trimmed header caption; blank rows are skipped. The
// 1-based row whose caption equals, ignoring case, one of an earlier row; none when all
// differ.
std::optional<int> KyDuplicateCaptionRow(const std::vector<std::pair<std::string, std::string>>& rows);

// "New..." of the supplemental data dialog: a name blank after trimming is refused with the
// warning; otherwise the classification of that name (found or made).
TKySupplementalClassification* KyNewSupplementalClassification(std::string_view name);

// OK / Save of the supplemental data dialog: a blank classification and a blank name each
// give their warning (both may); otherwise the record of the classification and name, found
// or made. Null when refused.
TKySupplementalData* KySaveSupplementalData(TKyDataModel& model, std::string_view classification,
                                           std::string_view name);

}  // namespace ky
