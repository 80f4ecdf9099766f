/*
 * Gives a nomogram segment its own identity and narrows what can be edited, leaving the rest of
 * its behaviour to TInterface. Reads of the name and number fields at location 1 are answered from
 * nomogram_ and segment_; other reads go on to the base class. Edits meet a filter on the field
 * type first, and the base class sees just those that pass. The nomogram pointer may be null, and
 * the identity fields then read as having no value.
 */
#include "network/interfaces/NomogramInterface.h"

#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"
#include "network/interfaces/Nomogram.h"
#include "objects/KyDataObject.h"

namespace ky {

using namespace interfacefield;

namespace {

// Differs from the ordinary interface class in its key fields alone.
class TNomogramInterfaceClass : public TInterfaceClass {
 public:
  using TInterfaceClass::TInterfaceClass;
  // Segments of one nomogram share its name, so the key needs the segment number as well to tell
  // them apart.
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override {
    return {{fFGName, 1}, {fIntNum, 1}};
  }
};

// Fields a user may still change on a segment interface.
bool IsEditable(std::uint16_t fieldType) {
  // EnterAuthorityLevel and PutDataText both use this test, so the authority reported for a field
  // and the edit accepted for it agree. Toggle is narrower and takes the selection flag alone.
  return fieldType == KyFieldTypeCustomSingle || fieldType == KyFieldTypeCustomExpression ||
         fieldType == KyFieldTypeSelected;
}

}  // namespace

TNomogramInterface::TNomogramInterface(TPowerSystem* ownerCase, std::int32_t number,
                                       std::string_view name, const std::array<float, 8>& limits,
                                       TNomogram* nomogram, std::int16_t segment)
    : TInterface(ownerCase, number, name, limits), nomogram_(nomogram), segment_(segment) {}

const TInterfaceClass& TNomogramInterface::StaticClass() {
  // Built on the first call and kept for the life of the program. Asking for the parent's
  // StaticClass inside the initializer makes sure the parent class exists before this one refers
  // to it.
  static const TNomogramInterfaceClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TNomogramInterface";
        spec.Parent = &TInterface::StaticClass();
        // The nomogram's name and the segment number at location 1.
        spec.Fields = {ElementFieldRow(fFGName, TKyFieldValueType::Text, 1, KyAuthorityNever),
                       ElementFieldRow(fIntNum, TKyFieldValueType::Integer, 1, KyAuthorityNever)};
        return spec;
      }(),
      "NomogramInterface", u"Nomogram Interface");
  return cls;
}

const TKyObjectClass& TNomogramInterface::Class() const { return StaticClass(); }

void TNomogramInterface::AssignData(const TKyObject& source) {
  // The pointer form of the cast yields null for another type, so such a source is ignored without
  // an exception.
  if (dynamic_cast<const TNomogramInterface*>(&source)) TInterface::AssignData(source);
}

double TNomogramInterface::GetLimitGroupPercent() const {
  // Group 0 is read as group 1.
  const int group = GetLimitGroup() == 0 ? 1 : GetLimitGroup();
  // The percentage is held as a fraction: an entry of 0.95 is returned as 95.
  return interfacelinks::LimitSetOf(GetCase(), group).InterfacePercent[1] * 100.0;
}

bool TNomogramInterface::ReadSubData(const TKyObjectClass& /*cls*/, TSubDataLineSource& /*source*/,
                                     char /*delimiter*/, IKyLogSink* /*log*/) {
  // Refuses whatever the class and leaves the source unread, with nothing logged.
  return false;
}

bool TNomogramInterface::IsInExternalSystem(int /*mode*/) const { return false; }

long double TNomogramInterface::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                           bool& valid) const {
  if (fieldType == fIntNum && location == 1) {
    // Without a nomogram the segment number has no meaning, so 0 is returned and flagged as not
    // valid.
    valid = nomogram_ != nullptr;
    return valid ? segment_ : 0;
  }
  if (fieldType == fFGName && location == 1) {
    // The name is text and has no numeric value; SGGetFieldText supplies it.
    valid = false;
    return 0;
  }
  return TInterface::SGGetValue(fieldType, location, mode, valid);
}

std::string TNomogramInterface::SGGetFieldText(std::uint16_t fieldType, int location,
                                               std::uint8_t width, std::uint8_t decimals,
                                               int reserved) const {
  if (location == 1 && (fieldType == fFGName || fieldType == fIntNum)) {
    if (!nomogram_) return {};
    return fieldType == fFGName ? BlankPadRight(nomogram_->GetName(), width)
                                : BlankPadLeft(std::to_string(segment_), width);
  }
  return TInterface::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TNomogramInterface::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!IsEditable(fieldType)) return KyAuthorityNever;
  return TInterface::EnterAuthorityLevel(fieldType, location);
}

bool TNomogramInterface::PutDataText(std::uint16_t fieldType, const std::string& value,
                                     const std::string& extraText, int location) {
  // Repeats the authority test, so a caller that did not ask for the authority level first still
  // cannot write a fixed field.
  if (!IsEditable(fieldType)) return false;
  return TInterface::PutDataText(fieldType, value, extraText, location);
}

bool TNomogramInterface::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                bool forceOff, bool& ask, std::u16string& yesCaption,
                                std::u16string& noCaption, const std::string& text) {
  // Cleared before the test, so a refused toggle does not leave the caller with a question to put
  // to the user.
  ask = false;
  if (fieldType != KyFieldTypeSelected) return false;
  return TInterface::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                            text);
}

}  // namespace ky
