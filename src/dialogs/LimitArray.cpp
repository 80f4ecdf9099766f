/*
 * Converts eight limits between stored singles and grid texts: LimitTexts multiplies by the scale
 * and ReadLimitTexts divides by it, so both calls need the same scale.
 */
#include "dialogs/LimitArray.h"

#include "dialogs/ObjectDialogKit.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"

namespace ky {

std::u16string LimitRowLabel(int row, std::string_view unitSuffix) {
  std::u16string label = GetBmcText("BranchLimGrid", "Limit") + UTF8ToWide(KyIndexToLetter(row + 1, 8));
  if (!unitSuffix.empty()) label += u" (" + UTF8ToWide(unitSuffix) + u")";
  return ExpandCaptionPlaceholders(label);
}

TLimitTexts LimitTexts(const TLimitArray& limits, double scale) {
  TLimitTexts texts;
  for (std::size_t i = 0; i < limits.size(); ++i) texts[i] = EntryText(10, 3, limits[i] * scale);
  return texts;
}

TLimitReading ReadLimitTexts(const TLimitTexts& texts, double scale, std::string_view unitSuffix) {
  TLimitReading reading;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::optional<double> value = ReadEntryNumber(texts[i]);
    if (value && scale != 0.0) {
      // With scale 100, "150" becomes the single 150 and is stored as 1.5. A scale of 0 takes the
      // other branch, so nothing is divided by zero and the row is reported as invalid.
      reading.Limits[i] = static_cast<float>(static_cast<float>(*value) / scale);
    } else {
      reading.Limits[i] = 0.0F;
      reading.Error = u"Invalid " + LimitRowLabel(static_cast<int>(i), unitSuffix) + u" specified: " +
                      UTF8ToWide(texts[i]);
    }
  }
  return reading;
}

}  // namespace ky
