/*
 * Ties the DC line and multi-section line symbols to their records in the case and gives them
 * their editable fields. The bus numbers and circuit kept in the symbol are the key: LinkObject
 * looks the record up by them, and the record then answers for status, direction, flows and
 * sections. StartsAtFromBus tells whether the record runs the same way as the drawing, which
 * GetSectionDevice needs to count sections from the drawn start. Putting a new bus number or
 * circuit does not relink, so LinkObject must run again before the record follows. The delete
 * methods drop the link before the case deletes the record.
 */
#include "oneline/casesymbols/CaseMultiLineSymbols.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "options/SolutionOptions.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The unit name under which GetMsgText looks up the refusal texts.
constexpr const char* kCaseMultiLineSymbolsUnit = "PowerObj";

// Whether the bus is the symbol's start: the attached bus at the first vertex, else the
// from number.
bool IsStartBus(const TMultiLineGenericObject& symbol, const TBus* bus) {
  // An attached bus settles the question alone, and the number counts only when nothing is
  // attached: attached to bus 10 with a from number of 12, the symbol starts at 10 and not at 12.
  if (!bus) return false;
  if (symbol.FromBusRef) return symbol.FromBusRef == bus;
  return bus->GetBusNum() == symbol.FromBus;
}

}  // namespace

// ---- Shared ----

template <class Base>
bool TCaseMultiLineSymbol<Base>::ValidateNewObject() {
  // Two vertices are the least that make a segment with a start and an end.
  return this->GetLineBody() && this->GetLineBody()->VertexCount() >= 2;
}

template <class Base>
std::string TCaseMultiLineSymbol<Base>::GetEndDescription(int end) const {
  return CaseBranchEndText(*this, end);
}

// Answers for the attached bus, not for the from number: 0 when nothing is attached at the start
// or when what is attached is no bus.
template <class Base>
std::int32_t TCaseMultiLineSymbol<Base>::GetStartBusNumber() const {
  if (const auto* bus = dynamic_cast<const TBus*>(this->FromBusRef)) return bus->GetBusNum();
  return 0;
}

// The present number is the fallback for a text that cannot be read, so such a text leaves a
// positive number alone without a message. "0" or "-5" also keeps the number, but shows the
// refusal. True means that the location was handled, not that the number changed; locations other
// than 0 and 1 give false.
template <class Base>
bool TCaseMultiLineSymbol<Base>::PutBusNumber(const std::string& value, int location, const char* refusal) {
  if (location != 0 && location != 1) return false;
  std::int32_t& key = location == 0 ? this->FromBus : this->ToBus;
  const std::int32_t number = ShortStrToLongIntDef(TrimBlank(value), key);
  if (number > 0)
    key = number;
  else
    KyMessageDlg(GetMsgText(kCaseMultiLineSymbolsUnit, refusal), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  return true;
}

template <class Base>
long double TCaseMultiLineSymbol<Base>::BusNumberValue(int location) const {
  return location == 0 ? this->FromBus : location == 1 ? this->ToBus : 0;
}

// The template's members are defined in this file, so other files depend on these two instances to
// link.
template class TCaseMultiLineSymbol<TDCLineGenericObject>;
template class TCaseMultiLineSymbol<TMSLineGenericObject>;

// ---- DC lines ----

const TKyObjectClass& TDCLineObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TDCLineObject", TDCLineGenericObject::StaticClass(), TDCLine::StaticClass());
  return cls;
}
const TKyObjectClass& TDCLineObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TDCLineObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TDCLineObject(*this));
}

TDCLineObject::TDCLineObject(TNWin* window, double x, double y, std::int32_t rectifierBus, std::int32_t inverterBus,
                             const std::string& id)
    : TCaseMultiLineSymbol(window, x, y, rectifierBus, inverterBus, id) {
  HelpContext = KyHelpContextDCLineSymbol;
}

// The ID is cut to one character by the same function as in the DC line field, so symbol and field
// look for the same ID. A failed search links null and drops an earlier record.
bool TDCLineObject::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  TDCLine* line = system ? system->FindDCLine(FromBus, ToBus, DCLineIDOf(Circuit)) : nullptr;
  SetLinkedObject(line);
  return line != nullptr;
}

TDCLine* TDCLineObject::LinkedDCLine() const { return dynamic_cast<TDCLine*>(GetLinkedObject()); }

void TDCLineObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, DCLineMenuItems(*this, WindowMenuMode(*Window)), px, py);
}

// After the body come three MW values: rectifier, inverter and rectifier again. Without a linked
// line or an attached start bus they are written as zeros, so the number of values stays the same.
// Without a body nothing is written at all.
void TDCLineObject::WriteJavaStream(TKyStream& stream) const {
  if (!LineBody) return;
  LineBody->WriteJavaStream(stream);
  double rectifier = 0;
  double inverter = 0;
  TDCLine* line = LinkedDCLine();
  if (line && FromBusRef) {
    const int kind = CaseFieldValueKind(*this);
    const bool dc = TPowerSystem::UseDCApprox();
    rectifier = line->GetTerminalMWOf(kind, line->GetRectifierBus(), dc) * GetSBase();
    inverter = line->GetTerminalMWOf(kind, line->GetInverterBus(), dc) * GetSBase();
  }
  for (const double mw : {rectifier, inverter, rectifier}) JavaSingle(stream, mw);
}

// A symbol without a linked line counts as out of service.
bool TDCLineObject::IsInService() const {
  const TDCLine* line = LinkedDCLine();
  return line && line->GetStatusByte() != 0;
}

// The rectifier end is the DC line's start. False also comes from an unlinked symbol, so it does
// not by itself mean that the line is drawn the other way round.
bool TDCLineObject::StartsAtFromBus() const {
  const TDCLine* line = LinkedDCLine();
  return line && IsStartBus(*this, line->GetRectifierBus());
}

bool TDCLineObject::DeleteLinkedRecord() {
  // Links afresh, so that the line deleted is the one the present bus numbers and ID name, not one
  // linked under an earlier key.
  LinkObject();
  TDCLine* line = LinkedDCLine();
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  if (!line || !system) return true;
  // The link goes first, because the pointer must not outlive the record. The local variable still
  // holds the line for the delete.
  SetLinkedObject(nullptr);
  system->DeleteDCLine(line, 0);
  return true;
}

long double TDCLineObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // Bus numbers come from the symbol's own key, so they are valid without a linked record.
  if (fieldType == KyFieldTypeBusNum) {
    valid = true;
    return BusNumberValue(location);
  }
  return TCaseMultiLineSymbol::SGGetValue(fieldType, location, mode, valid);
}

int TDCLineObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeBusNum || fieldType == KyFieldTypeDCLID) return -1;
  return TCaseMultiLineSymbol::EnterAuthorityLevel(fieldType, location);
}

std::string TDCLineObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeBusNum)
    return BlankPadLeft(std::to_string(static_cast<long long>(BusNumberValue(location))), width);
  if (fieldType == KyFieldTypeDCLID) return Circuit;
  return TCaseMultiLineSymbol::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TDCLineObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                int location) {
  if (fieldType == KyFieldTypeBusNum) {
    // States recorded under the old bus number cannot be brought back once the undo list is
    // cleared.
    if (Window) Window->ClearUndo();
    return PutBusNumber(value, location, "KYS_Msg_AdclinemusthavebusnumbersgreaterthanzeroTryagain");
  }
  if (fieldType == KyFieldTypeDCLID) {
    if (const std::string id = DCLineIDOf(value); !id.empty()) Circuit = id;
    return true;
  }
  return TCaseMultiLineSymbol::PutDataText(fieldType, value, extraText, location);
}

// ---- Multi-section lines ----

const TKyObjectClass& TMSLineObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TMSLineObject", TMSLineGenericObject::StaticClass(), TMSLine::StaticClass());
  return cls;
}
const TKyObjectClass& TMSLineObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TMSLineObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMSLineObject(*this));
}

TMSLineObject::TMSLineObject(TNWin* window, double x, double y, std::int32_t fromBus, std::int32_t toBus,
                             const std::string& circuit)
    : TCaseMultiLineSymbol(window, x, y, fromBus, toBus, circuit) {
  HelpContext = KyHelpContextMSLineSymbol;
}

bool TMSLineObject::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  // The whole trimmed circuit is the key here, whereas a DC line uses its first character.
  TMSLine* line = system ? system->FindMSLine(FromBus, ToBus, TrimBlank(Circuit)) : nullptr;
  SetLinkedObject(line);
  // The drawing divides the body by the number of sections (dummy buses + 1).
  SectionCount = line ? line->GetSectionCount() : 0;
  return line != nullptr;
}

TMSLine* TMSLineObject::LinkedMSLine() const { return dynamic_cast<TMSLine*>(GetLinkedObject()); }

void TMSLineObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, MSLineMenuItems(*this, WindowMenuMode(*Window)), px, py);
}

// Status code 1 alone counts as in service; another code or a missing line gives false.
bool TMSLineObject::IsInService() const {
  const TMSLine* line = LinkedMSLine();
  return line && line->GetStatusCode() == 1;
}

bool TMSLineObject::StartsAtFromBus() const {
  const TMSLine* line = LinkedMSLine();
  return line && IsStartBus(*this, line->GetFromBus());
}

// Sections count from 1 at the drawn start. kind is 1 for a series capacitor, 2 for a transformer
// and 0 for neither. The outputs are cleared first, so a missing line or section leaves them all
// zero or false.
void TMSLineObject::GetSectionDevice(int section, int& kind, int& style, bool& flag1, bool& flag2) const {
  kind = style = 0;
  flag1 = flag2 = false;
  const TMSLine* line = LinkedMSLine();
  if (!line) return;
  // The record counts from its own from bus. When a line of 3 sections is drawn the other way,
  // drawn section 1 is the record's 3, section 2 stays 2, and 3 becomes 1.
  if (!StartsAtFromBus()) section = line->GetSectionCount() - section + 1;
  const TTRLine* branch = line->GetSection(section);
  if (!branch) return;
  if (branch->IsSeriesCap()) {
    // The flags change meaning with the kind. For a capacitor, flag2 says that it is not bypassed
    // and flag1 that its reactance is positive.
    kind = 1;
    flag2 = branch->GetNotBypassed();
    flag1 = branch->GetX() > 0;
    return;
  }
  if (!branch->IsTransformer()) return;
  kind = 2;
  const TKyFormGeneric* window = GenericWindow();
  // A nonzero window setting holds the style plus one in its low seven bits: 3 gives style 2, and
  // 0x82 gives 1. Zero means the window's default style, and without a generic window the style is
  // 0.
  style = window ? (window->TransformerSymbolStyle != 0 ? (window->TransformerSymbolStyle & 0x7F) - 1
                                                        : window->DefaultTransformerStyle)
                 : 0;
  // Comes after the window's choice because a phase shifter has a style of its own whatever the
  // window says.
  if (branch->GetXFType() == KyXFTypePhase) style = 3;
  flag2 = IsStartBus(*this, branch->GetFromBus());
  // The branch may have no transformer data, so that is tested before the autotransformer setting
  // is read.
  flag1 = branch->XFData() && branch->XFData()->GetXFAuto() == KyXFAutoYes;
}

// Works on the present link without renewing it, unlike the DC line. True is also the answer when
// there is nothing to delete.
bool TMSLineObject::DeleteLinkedRecord() {
  TMSLine* line = LinkedMSLine();
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  if (!line || !system) return true;
  SetLinkedObject(nullptr);
  // The sections are collected while the line can still be asked for them; after DeleteMSLine it
  // is gone. The branches are deleted only when the window's option asks for it, and otherwise the
  // list stays empty.
  std::vector<TTRLine*> sections;
  if (const TKyFormGeneric* window = GenericWindow(); window && window->DeleteContainedElements)
    for (int i = 1; i <= line->GetSectionCount(); ++i)
      if (TTRLine* section = line->GetSection(i)) sections.push_back(section);
  system->DeleteMSLine(line);
  for (TTRLine* section : sections) system->DeleteBranch(section);
  return true;
}

// Any location other than 0 and 1 lands on SectionsAtVertices, so the callers check the range
// first. ShowFlagOf is the const twin and must keep the same mapping.
bool& TMSLineObject::ShowFlag(int location) {
  return location == 0 ? ShowSections : location == 1 ? ShowSectionDevices : SectionsAtVertices;
}

bool TMSLineObject::ShowFlagOf(int location) const {
  return location == 0 ? ShowSections : location == 1 ? ShowSectionDevices : SectionsAtVertices;
}

bool TMSLineObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                           std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeSOShowSymbol)
    return TCaseMultiLineSymbol::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  if (location < 0 || location > 2) return false;
  // The two lesser flags depend on ShowSections. While it is off, a request for them counts as
  // handled but changes nothing.
  if (location > 0 && !ShowSections) return true;
  bool& flag = ShowFlag(location);
  flag = forceOn ? true : forceOff ? false : !flag;
  // Keeps the rule that neither dependent flag is on while the sections are hidden. Showing the
  // sections again does not bring the two back.
  if (location == 0 && !flag) ShowSectionDevices = SectionsAtVertices = false;
  return true;
}

int TMSLineObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // The same dependency as in Toggle and PutDataText: the segment and the two lesser flags have no
  // effect while sections are hidden, so the caller gets a reason instead.
  if (fieldType == KyFieldTypeSOSymbolSegment || (fieldType == KyFieldTypeSOShowSymbol && location > 0)) {
    if (!ShowSections) {
      reason = "Not showing buses";
      return 255;
    }
  }
  return TCaseMultiLineSymbol::CheckValidity(mode, fieldType, location, reason);
}

long double TMSLineObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = true;
  if (fieldType == KyFieldTypeBusNum) return BusNumberValue(location);
  // The gap is a fraction here but a percentage in SGGetFieldText: 0.25 here is 25 there.
  if (fieldType == KyFieldTypeSOPercent) return DeviceGap;
  if (fieldType == KyFieldTypeSOSymbolSegment) return FirstSectionVertex;
  return TCaseMultiLineSymbol::SGGetValue(fieldType, location, mode, valid);
}

int TMSLineObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeBusNum || fieldType == KyFieldTypeLineCircuit) return -1;
  if (fieldType == KyFieldTypeSOPercent || fieldType == KyFieldTypeSOSymbolSegment ||
      fieldType == KyFieldTypeSOShowSymbol)
    return 1000;
  return TCaseMultiLineSymbol::EnterAuthorityLevel(fieldType, location);
}

std::string TMSLineObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeBusNum:
      return BlankPadLeft(std::to_string(static_cast<long long>(BusNumberValue(location))), width);
    case KyFieldTypeSOSymbolSegment: return BlankPadLeft(std::to_string(FirstSectionVertex), width);
    case KyFieldTypeLineCircuit: return Circuit;
    // Field texts go to files: the dot whatever the locale.
    case KyFieldTypeSOPercent: return FormatRealWithDecimalsDot(width, decimals, 100.0 * DeviceGap);
    case KyFieldTypeSOShowSymbol:
      // Locations outside 0 to 2 are left to the base, since ShowFlagOf would take them for the
      // last flag.
      if (location >= 0 && location <= 2) return ShowFlagOf(location) ? "YES" : "NO ";
      break;
    default: break;
  }
  return TCaseMultiLineSymbol::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TMSLineObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                int location) {
  switch (fieldType) {
    case KyFieldTypeBusNum:
      if (Window) Window->ClearUndo();
      return PutBusNumber(value, location, "KYS_Msg_Atransmissionlinemusthaveabusnumbersgreaterthanzer");
    case KyFieldTypeLineCircuit:
      // At most two characters are kept, so "123" becomes "12". A blank text leaves the circuit
      // alone but counts as handled.
      if (const std::string c = TrimBlank(value); !c.empty()) Circuit = c.substr(0, std::min<std::size_t>(2, c.size()));
      return true;
    case KyFieldTypeSOPercent: {
      // The text is a percentage and the present gap is the fallback. Only values strictly between
      // 0 and 100 are taken: 25 stores 0.25, while 0 and 100 leave the gap alone.
      const double p = DotOrLocaleStrToRealDef(TrimBlank(value), 100.0 * DeviceGap);
      if (p > 0 && p < 100) DeviceGap = static_cast<float>(p / 100);
      return true;
    }
    case KyFieldTypeSOSymbolSegment: {
      const std::int32_t n = ShortStrToLongIntDef(TrimBlank(value), FirstSectionVertex);
      // Counts segments, one fewer than the vertices: a body of 4 vertices takes 1 to 3. Since
      // ShowSections must already be on, a segment put before that flag is ignored.
      if (ShowSections && LineBody && n >= 1 && n <= LineBody->VertexCount() - 1) FirstSectionVertex = n;
      return true;
    }
    case KyFieldTypeSOShowSymbol:
      // Location 0 has to be put before 1 and 2, which are ignored while the sections are hidden.
      // Switching it off clears both, as in Toggle.
      if (location == 0) {
        ShowSections = TextToBoolean(TrimBlank(value));
        if (!ShowSections) ShowSectionDevices = SectionsAtVertices = false;
      } else if ((location == 1 || location == 2) && ShowSections) {
        ShowFlag(location) = TextToBoolean(TrimBlank(value));
      }
      return true;
    default: break;
  }
  return TCaseMultiLineSymbol::PutDataText(fieldType, value, extraText, location);
}

// ---- Registration ----

void RegisterCaseMultiLineSymbolClasses() {
  // Makes a repeated call do nothing. Both factories start a symbol with bus numbers 0 and circuit
  // 1.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCaseDisplayClass(TDCLineObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TDCLineObject>(&window, 0.0, 0.0, 0, 0, std::string("1"));
  });
  RegisterCaseDisplayClass(TMSLineObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TMSLineObject>(&window, 0.0, 0.0, 0, 0, std::string("1"));
  });
}

}  // namespace ky
