// An option-class descriptor whose offered fields are captioned by the field-type table
// (placeholders expanded), with literal captions, headers and descriptions for a few fields.
// The tool option classes whose fields are not captioned through the caption store use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

// Literal texts of one field at one location; an empty text keeps the usual one.
struct TOptionFieldTexts {
  std::uint16_t FieldType = 0;
  int Location = 0;
  std::u16string Caption;      // SGGetFieldAvail
  std::u16string Header;       // SGGetColHeader
  std::u16string Description;  // sgGetFieldDescription
};

class TFieldTypeCaptionOptionsClass : public TApplicationOptionsClass {
 public:
  TFieldTypeCaptionOptionsClass(TApplicationOptionsClassSpec spec,
                                std::vector<TOptionFieldTexts> texts);
  ~TFieldTypeCaptionOptionsClass() override;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

 private:
  const TOptionFieldTexts* Find(std::uint16_t fieldType, int location) const;
  bool IsOwnOffered(std::uint16_t fieldType) const;

  std::vector<TOptionFieldTexts> texts_;
};

// Toggle of the tool option classes that answer False after toggling one of their own
// fields: the base toggle, then False for every field of the class (Selected keeps the
// base answer).
bool KyToggleAnsweringFalse(bool baseAnswer, const TApplicationOptions& options,
                            std::uint16_t fieldType, int location);

}  // namespace ky
