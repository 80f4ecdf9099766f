/*
 * Draws on a box symbol's three bus numbers and circuit to tie it to one transformer of the case,
 * and stores those keys with the drawing. LinkObject looks the transformer up and keeps the result
 * as the linked object, which the deletion, terminal, service and bus field methods then read
 * through LinkedTransformer. Until a link is made these methods fall back to fixed answers or to
 * the stored keys. Orientation and third-winding side belong to the symbol itself, so they can be
 * read and edited without a link.
 */
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"

#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

constexpr std::int32_t kThreeWindingBlack = 0;
constexpr int kThreeWindingHelpContext = 170;
constexpr int kThreeWindingFormatKind = 20;

// The first character as a third-winding side; 0 when it names none.
std::int16_t SideOfFirst(const std::string& text) {
  // Empty text takes the '\0' path and gives 0, like an unknown character. The texts
  // SGGetFieldText shows can be entered again: "Right/Up" starts with R and gives 1, "Left/Down"
  // starts with L and gives 2.
  switch (text.empty() ? '\0' : text[0]) {
    case '1': case 'R': case 'U': case 'r': case 'u': return 1;
    case '2': case 'D': case 'L': case 'd': case 'l': return 2;
    default: return 0;
  }
}

}  // namespace

const TKyObjectClass& T3WXformerObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("T3WXformerObject", T3WXformerGenericObject::StaticClass(), T3WXFormer::StaticClass());
  return cls;
}

T3WXformerObject::T3WXformerObject(TNWin* window, double x, double y, double height, double width,
                                   std::int32_t primaryBus, std::int32_t secondBus, std::int32_t thirdBus,
                                   const std::string& circuit)
    : T3WXformerGenericObject(window, x, y, height, width, 1) {
  DeviceNumber = primaryBus;
  Key1 = secondBus;
  Key2 = thirdBus;
  DeviceID = CutDeviceID(circuit);
  // The height is converted by the ratio of the two scales: a scaled height of 10 with 2 units per
  // pixel vertically and 4 horizontally becomes 10 * 2 / 4 = 5. Without a window, or with a
  // horizontal scale that isn't positive, it stays as given, which also avoids a division by zero.
  if (window && window->XUnitsPerPixel() > 0)
    SetScaledHeight(GetScaledHeight() * window->YUnitsPerPixel() / window->XUnitsPerPixel());
  ThirdWindingSide = 1;
  SecondColor = 0;
  ThirdWindingColor = kThreeWindingBlack;
  HelpContext = kThreeWindingHelpContext;
}

bool T3WXformerObject::ReadRecord(TOnelineReader& reader) {
  if (!T3WXformerGenericObject::ReadRecord(reader)) return false;
  // The order and widths must match WriteToStream, or the values that follow in the file are
  // misread. Failure is tested once after the last field, so on a false return the members may
  // already have been overwritten.
  Key1 = reader.Int32();
  Key2 = reader.Int32();
  ThirdWindingSide = reader.Int16();
  SecondColor = reader.Int32();
  ThirdWindingColor = reader.Int32();
  return !reader.Failed();
}

void T3WXformerObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  T3WXformerGenericObject::WriteToStream(writer, formatIndex);
  // These five values follow the base record whatever formatIndex is; only the base class receives
  // it.
  writer.Int32(Key1);
  writer.Int32(Key2);
  writer.Int16(ThirdWindingSide);
  writer.Int32(SecondColor);
  writer.Int32(ThirdWindingColor);
}

bool T3WXformerObject::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  T3WXFormer* transformer =
      system ? system->Find3WXFormer(DeviceNumber, Key1, Key2, TrimBlankView(DeviceID)) : nullptr;
  // Set on failure too, so a failed lookup drops an earlier link instead of leaving the symbol on
  // a transformer that no longer matches its keys.
  SetLinkedObject(transformer);
  return transformer != nullptr;
}

T3WXFormer* T3WXformerObject::LinkedTransformer() const { return dynamic_cast<T3WXFormer*>(GetLinkedObject()); }

std::u16string T3WXformerObject::MissingTransformerText() const {
  // For buses 101, 102 and 103 with circuit 1 the inserted text is "101 102 103 1". It comes from
  // the symbol's keys because there is no transformer to ask.
  const std::string keys = std::to_string(DeviceNumber) + " " + std::to_string(Key1) + " " + std::to_string(Key2) +
                           " " + std::string(TrimBlankView(DeviceID));
  return GetMsgText("PowerObj", "KYS_Msg_ThreeWindingTransformerDoesNotExistInThisCase:1") + UTF8ToWide(keys) +
         GetMsgText("PowerObj", "KYS_Msg_ThreeWindingTransformerDoesNotExistInThisCase:2");
}

std::u16string T3WXformerObject::MissingTransformerCaption() const {
  return GetMsgText("PowerObj", "KYS_Msg_ThreeWindingTransformerDoesNotExistInThisCase:3");
}

bool T3WXformerObject::DeleteLinkedRecord() {
  T3WXFormer* transformer = LinkedTransformer();
  if (!transformer) return true;
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  if (!system) return false;
  // The link is cleared before the case deletes the transformer, so the symbol never holds a
  // pointer to a freed object. The local pointer carries it to the call. Without a case the method
  // returns earlier and the link stays.
  SetLinkedObject(nullptr);
  return system->DeleteThreeWindingXF(transformer);
}

void T3WXformerObject::GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const {
  const T3WXFormer* transformer = LinkedTransformer();
  // The buses come in the transformer's own terminal order, which can differ from the symbol's
  // keys because the lookup accepts them in any order. All three are null while unlinked.
  from = transformer ? transformer->GetTerminalBus(0) : nullptr;
  to = transformer ? transformer->GetTerminalBus(1) : nullptr;
  third = transformer ? transformer->GetTerminalBus(2) : nullptr;
}

bool T3WXformerObject::IsInService() const {
  const T3WXFormer* transformer = LinkedTransformer();
  if (!transformer) return true;
  static const std::uint16_t status = FieldTypeOfVariable("LineStatus");
  // Locations 0 to 2 are the three windings, and the first one whose trimmed status isn't "Open"
  // settles the answer. With "Open", "Closed", "Open" the loop stops at location 1 and returns
  // true.
  for (int location = 0; location < 3; ++location)
    if (TrimBlank(transformer->SGGetField(status, location, 0, 0)) != "Open") return true;
  return false;
}

std::uint32_t T3WXformerObject::SupportedFormatKinds() const {
  // The kind is a bit position: 1u << 20 is added to the mask of the base class, whose kinds stay
  // supported.
  return T3WXformerGenericObject::SupportedFormatKinds() | (1u << kThreeWindingFormatKind);
}

int T3WXformerObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeSOOrientation) return 1000;
  if (fieldType == KyFieldTypeBusNameNomVolt) return -1;
  return T3WXformerGenericObject::EnterAuthorityLevel(fieldType, location);
}

std::string T3WXformerObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  static const std::uint16_t circuitField = FieldTypeOfVariable("LineCircuit");
  static const std::uint16_t busNumField = FieldTypeOfVariable("BusNum3W");
  // The check against 0 keeps a field type of 0 from matching when the name lookup gave 0.
  if (fieldType == circuitField && circuitField != 0) return DeviceID;
  if (fieldType == KyFieldTypeSOOrientation)
    return location == 0 ? OrientationText(Orientation)
                         : (ThirdWindingSide == 1 ? "Right/Up" : ThirdWindingSide == 2 ? "Left/Down" : "");
  if (fieldType == busNumField && busNumField != 0) {
    const T3WXFormer* transformer = LinkedTransformer();
    return transformer ? transformer->SGGetField(fieldType, location, width, decimals) : std::string();
  }
  if (fieldType == KyFieldTypeBusNameNomVolt) {
    if (const T3WXFormer* transformer = LinkedTransformer())
      return transformer->SGGetField(fieldType, location, width, decimals);
    // Unlike the bus number field, which is empty while unlinked, this one shows the three stored
    // keys, each padded to the width and separated by a blank, so the symbol can still be
    // identified.
    return BlankPadLeft(std::to_string(DeviceNumber), width) + " " + BlankPadLeft(std::to_string(Key1), width) +
           " " + BlankPadLeft(std::to_string(Key2), width);
  }
  return T3WXformerGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double T3WXformerObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  if (fieldType == KyFieldTypeSOOrientation) {
    // Valid even while unlinked, since both numbers are the symbol's own members.
    valid = true;
    return location == 0 ? Orientation : ThirdWindingSide;
  }
  return T3WXformerGenericObject::SGGetValue(fieldType, location, mode, valid);
}

bool T3WXformerObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  if (fieldType != KyFieldTypeSOOrientation)
    return T3WXformerGenericObject::PutDataText(fieldType, value, extraText, location);
  // Undo is cleared before the value is examined, so it is lost even when the text changes
  // nothing.
  if (Window) Window->ClearUndo();
  if (location == 0) {
    Orientation = OrientationOfFirstChar(value, Orientation);
  } else if (const std::int16_t side = SideOfFirst(value)) {
    ThirdWindingSide = side;
  }
  return true;
}

void RegisterThreeWindingSymbolClass() {
  RegisterCaseDisplayClass(T3WXformerObject::StaticClass(), [](TNWin& window) {
    // The registered maker builds an empty symbol with zero size and bus numbers and circuit "1";
    // ReadRecord can then fill in the stored keys, side and colours.
    return std::make_unique<T3WXformerObject>(&window, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, "1");
  });
}

}  // namespace ky
