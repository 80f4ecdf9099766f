/*
 * Shows an interface of the case on a oneline in three forms: a line between group symbols, a text
 * field and a pie. Each form keeps the interface's name in LinkName; LinkObject looks it up in the
 * window's case and stores the record, which the other methods fetch again through LinkedInterface
 * and test for null. A changed name therefore takes effect only at the next LinkObject. The line
 * symbol also creates the fields and pies placed along it. Field and pie share LoadingOf, whose
 * per-unit flow and limit are multiplied by the display base before they are shown.
 */
#include "oneline/casegroups/InterfaceObjects.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/Polyline.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/options/PieChartOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Null both when the window has no case and when the case has no interface of that name, so
// callers can't tell the two apart. Blanks around the name are ignored.
TInterface* FindInterfaceOf(const TScreenObject& object, const std::string& name) {
  const TPowerSystem* system = CaseOfSymbolWindow(object);
  return system ? system->FindInterfaceByName(TrimBlank(name)) : nullptr;
}

std::string RecordHint(const TKyObject* record) {
  if (!record) return {};
  return WideToUTF8(record->Class().objectNamePretty()) + ": " + record->whoAmI(0, 0);
}

// The bus of a branch-like element at the end the argument and the element's direction name.
const TBus* ElementEndBus(const TInterfaceElement& element, bool first) {
  // The direction flag swaps the ends. With the flag false, the first end is the from bus
  // (rectifier for a DC line); with it true, first != true gives false and the first end is the to
  // bus (inverter).
  const bool atFrom = first != element.GetDirection();
  if (const TDCLine* dc = element.GetDCLine()) return atFrom ? dc->GetRectifierBus() : dc->GetInverterBus();
  if (const TMSLine* ms = element.GetMSLine()) return atFrom ? ms->GetFromBus() : ms->GetToBus();
  if (const TTRLine* branch = element.GetBranch()) return atFrom ? branch->GetFromBus() : branch->GetToBus();
  return nullptr;
}

// Area and zone elements have two groups, one for each end. Injection groups, generators, loads
// and nested interfaces have a single record, which is shown at both ends. Everything else is
// treated as a branch and shown by its end bus, or as empty text when it has none.
std::string ElementEndText(const TInterfaceElement& element, bool first) {
  const TKyObject* shown = nullptr;
  int style = 2;
  switch (element.GetElementType()) {
    case KyIntElemArea:
    case KyIntElemZone:
      shown = first ? element.GetElement() : element.GetOtherGroup();
      break;
    case KyIntElemInjGroup:
    case KyIntElemGen:
    case KyIntElemLoad:
    case KyIntElemInterface:
      shown = element.GetElement();
      break;
    default:
      shown = ElementEndBus(element, first);
      style = 6;
      break;
  }
  if (!shown) return {};
  return WideToUTF8(shown->Class().objectNamePretty()) + ": " + shown->whoAmI(style, 0);
}

}  // namespace

// ---- The interface symbol ----

const TKyObjectClass& TInterfaceObject::StaticClass() {
  // The function-local static binds the display class to the TInterface record class once, on the
  // first call; later calls return the same reference, so class identity can be compared by
  // address.
  static const TKyObjectClass& cls =
      CaseBoundClass("TInterfaceObject", TInterfaceGenericObject::StaticClass(), TInterface::StaticClass());
  return cls;
}
const TKyObjectClass& TInterfaceObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TInterfaceObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfaceObject(*this));
}

TInterfaceObject::TInterfaceObject(TNWin* window, double x, double y, const std::string& name)
    : TInterfaceGenericObject(window, x, y, name) {
  HelpContext = KyHelpContextInterfaceSymbol;
}

// The cast gives null both for no link and for a linked record of another type, so one null test
// in the callers covers both.
TInterface* TInterfaceObject::LinkedInterface() const { return dynamic_cast<TInterface*>(GetLinkedObject()); }

std::string TInterfaceObject::whoAmI(int style, int width) const { return LinkedObjectWhoAmI(style, width); }

// The link is stored even when the lookup fails, which clears an old one. The line is anchored to
// group symbols only while RecordReference is null: EndEdit sets it after the user has placed the
// ends, and a later relink then leaves those ends alone.
bool TInterfaceObject::LinkObject() {
  TInterface* found = FindInterfaceOf(*this, LinkName);
  SetLinkedObject(found);
  if (found && !RecordReference) AnchorToInterfaceGroups();
  return found != nullptr;
}

// Only a TKyForm can assign the ends; in any other window the line keeps its position.
void TInterfaceObject::AnchorToInterfaceGroups() {
  // The case window finds the group symbol nearest to the start.
  if (TKyForm* form = AsKyForm(Window)) form->AssignInterfaceEnds(*this);
}

void TInterfaceObject::EndEdit() {
  // Only the end of a resize can change which interface the line stands for; the other modes need
  // just the base handling.
  if (Mode != KyObjectModeResizing) {
    TInterfaceGenericObject::EndEdit();
    return;
  }
  // The edit state is closed before any lookup, so each early return below still leaves the symbol
  // idle, with its poke region renewed and its pie pending. Those returns also keep the old link:
  // a line dropped on empty space stays with its former interface.
  if (LineBody) LineBody->EndEdit();
  MousePressed = false;
  SetPokeRegion();
  Mode = KyObjectModeIdle;
  PiePending = true;
  FirstEdit = true;
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  const TKyForm* form = AsKyForm(Window);
  if (!system || !form || !LineBody || LineBody->Vertices.size() < 2) return;
  const TLinePoint a = LineBody->Vertices.front();
  const TLinePoint b = LineBody->Vertices.back();
  // Both ends must lie on an area or zone symbol that is itself linked, since the interface is
  // found from the pair of group records and not from a name.
  const TBasicPwrflowObject* startSymbol = form->FindAreaZoneAt(a.X, a.Y);
  const TBasicPwrflowObject* endSymbol = form->FindAreaZoneAt(b.X, b.Y);
  if (!startSymbol || !endSymbol) return;
  const TKyObject* startGroup = startSymbol->GetLinkedObject();
  const TKyObject* endGroup = endSymbol->GetLinkedObject();
  if (!startGroup || !endGroup) return;
  TInterface* interface = system->FindInterfaceJoining(startGroup, endGroup);
  if (!interface) return;
  // The direction: whether the start group is the first group of the element that joins them.
  bool forward = false;
  // The search stops at the first element that joins the two groups in either order. For an
  // element from area 1 to area 2, a line drawn from 1 to 2 gives forward = true; drawn from 2 to
  // 1 it stops with false.
  for (const auto& element : interface->Elements()) {
    if (element->GetElement() == startGroup && element->GetOtherGroup() == endGroup) forward = true;
    if (forward || (element->GetElement() == endGroup && element->GetOtherGroup() == startGroup)) break;
  }
  // The name is updated together with the record, because the next LinkObject searches by LinkName
  // and would otherwise return to the former interface.
  LinkName = TrimBlank(interface->GetName());
  SetLinkedObject(interface);
  RecordReference = const_cast<TKyObject*>(startGroup);
  FromAtStart = forward;
}

// Returns true also when there is no linked interface or no case, so having nothing to delete does
// not count as a failure.
bool TInterfaceObject::DeleteLinkedRecord() {
  TInterface* interface = LinkedInterface();
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  if (!interface || !system) return true;
  // The freed record unlinks every display that still shows it.
  SetLinkedObject(nullptr);
  // The local pointer was taken before the link was cleared, so the record can still be deleted
  // while this symbol no longer refers to it.
  system->DeleteInterface(interface, true);
  // With the reference gone, a later LinkObject is free to anchor the line to group symbols again.
  RecordReference = nullptr;
  return true;
}

// An unlinked symbol counts as out of service.
bool TInterfaceObject::IsInService() const {
  const TInterface* interface = LinkedInterface();
  return interface && interface->HasInServiceElement();
}

// Two vertices are the least that give the line a start and an end, which EndEdit also requires.
bool TInterfaceObject::ValidateNewObject() { return LineBody && LineBody->VertexCount() >= 2; }

std::string TInterfaceObject::GetEndBusText(bool first) const {
  const TInterface* interface = LinkedInterface();
  if (!interface) return {};
  std::string text;
  int shown = 0;
  for (const auto& element : interface->Elements()) {
    // The test comes before the append, so exactly three elements give three lines and no dots; a
    // fourth adds "..." and ends the loop. An element without a text still uses up one of the
    // three lines.
    if (shown == 3) return text + "\r\n...";
    if (shown > 0) text += "\r\n";
    text += ElementEndText(*element, first);
    ++shown;
  }
  return text;
}

// End 0 is the first end; every other number means the second.
std::string TInterfaceObject::GetEndDescription(int end) const { return GetEndBusText(end == 0); }

std::string TInterfaceObject::GetHintText() const { return RecordHint(LinkedInterface()); }

// Returns null, and adds nothing, without a link, a window, a line or a positive default size. The
// window owns the new pie; the returned pointer is only a reference to it.
TInterfacePieObject* TInterfaceObject::AddInterfacePie(double fraction) {
  const TInterface* interface = LinkedInterface();
  if (!interface || !Window || !LineBody) return nullptr;
  const std::optional<TDDValue> value =
      KyDefaultDrawingValues().GetDefaultValueFor(*this, KyDDFieldPieSize, interface->GetDrawingKV());
  const double* size = value ? std::get_if<double>(&*value) : nullptr;
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!size || !(*size > 0)) return nullptr;
  double x = 0, y = 0, dx = 0, dy = 0;
  LineBody->GetPointAtFraction(fraction, x, y, dx, dy);
  auto* pie = Window->AddObject(std::make_unique<TInterfacePieObject>(Window, x, y, *size, interface->GetName()));
  // The pie starts out with only the interface's name and gets its record here, then is attached
  // to this line as its anchor.
  pie->LinkObject();
  pie->AttachToAnchor(this, false);
  pie->SetPokeRegion();
  return pie;
}

void TInterfaceObject::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!Window || Window->IsEditMode()) return TInterfaceGenericObject::RightButtonDown(button, shift, px, py);
  std::vector<TKyCaseMenuItem> items{{"PowerObj", "KYS_PMI_InterfaceInformationDialog",
                                       [this] {
                      // The interface is looked up again when the item is chosen, so no dialog
                      // opens if the link was cleared while the menu was up. The item captures
                      // this symbol, which must outlive the menu.
                      if (TInterface* interface = LinkedInterface(); interface && Window)
                        CaseObjectUi().ShowRunModeDialog(*Window, *interface, {});
                    }}};
  CaseObjectUi().AddCommonMenuItems(*Window, LinkedInterface(), "KYS_PMI_Interface", false, WindowMenuMode(*Window),
                                    items);
  PopupSymbolMenu(*Window, *this, std::move(items), px, py);
}

// Places one field for each list entry by its position code: 1 to 4 around the start of the line,
// 5 and 6 on either side of its midpoint. The result holds plain pointers to the added fields and
// is empty when the list is empty or the symbol has no link, window or line.
std::vector<TInterfaceFieldObject*> TInterfaceObject::AddInterfaceFields(const TDDAnaTypeList& list, bool drawNow) {
  std::vector<TInterfaceFieldObject*> added;
  const TInterface* interface = LinkedInterface();
  if (list.Count() == 0 || !interface || !Window || !LineBody) return added;
  const int fontSize =
      DefaultFieldFontPixels(*this, interface->GetDrawingKV(), std::abs(Window->GetFontHeight()));
  // All offsets are multiples of r, one and a half font heights, and w is the width reserved for a
  // text. A font height of 10 gives r = 15 and w = 45.
  const double r = 1.5 * TNWin::SizeFromPixels(fontSize);
  const double w = 3 * r;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
  LineBody->GetPointAtFraction(0, x0, y0, dx, dy);
  double xm = 0, ym = 0, mdx = 0, mdy = 0;
  LineBody->GetPointAtFraction(0.5, xm, ym, mdx, mdy);
  double x = 0;
  double y = 0;
  for (const TDDAnaType& entry : list.Items()) {
    const int code = entry.Position;
    if (code >= 1 && code <= 4) {
      const bool firstSide = code <= 2;
      const bool lower = code == 2 || code == 4;
      // A mostly vertical line has codes 1 and 2 on its left and 3 and 4 on its right. The left
      // ones start at x0 - w - r, so the reserved width ends r short of the line.
      if (std::abs(dy) > std::abs(dx)) {
        x = firstSide ? x0 - w - r : x0 + r;
        const double s = dy > 0 ? 1.0 : -1.0;
        // The fields are shifted along the line's own direction. With dy > 0, code 1 lies at y0 +
        // 2.5r and code 2 at y0 + 1.5r; with dy < 0 they lie at y0 - 0.5r and y0 - 1.5r.
        y = y0 + 0.5 * r * s + (s > 0 ? 2 * r : 0.0) - (lower ? r : 0.0);
      } else {
        // On a mostly horizontal line codes 1 and 2 lie at y0 + 1.5r and y0 + 0.5r, codes 3 and 4
        // at y0 - 1.5r and y0 - 0.5r, so 2 and 4 are the ones next to the line.
        y = firstSide ? y0 + 1.5 * r - (lower ? r : 0.0) : y0 - 1.5 * r + (lower ? r : 0.0);
        // The text is kept on the side the line runs to: it begins r past the start when dx > 0,
        // otherwise it ends r before it.
        x = dx > 0 ? x0 + r : x0 - r - w;
      }
    } else if (code == 5 || code == 6) {
      // The two codes use opposite normals of the line at its midpoint. For the direction (1, 0)
      // the normal is (0, 1): code 6 lies at ym + r, code 5 at ym - r.
      const double s = code == 6 ? 1.0 : -1.0;
      const double nx = -mdy;
      const double ny = mdx;
      y = ym + ny * r * s;
      // A field on the left is moved by its whole reserved width so that it does not run across
      // the line. For the direction (0, 1), code 6 starts at xm - r - w and code 5 at xm + r.
      x = xm + nx * r * s - (nx * s < 0 ? w : 0.0);
    }
    auto field = std::make_unique<TInterfaceFieldObject>(Window, x, y, interface->GetName(), entry.FieldType,
                                                         static_cast<std::int16_t>(entry.TotalDigits),
                                                         static_cast<std::int16_t>(entry.Decimals));
    TInterfaceFieldObject* raw = AddDefaultField(*Window, std::move(field), entry, fontSize, *this);
    if (drawNow) {
      raw->SetPokeRegion();
      raw->Redraw(false, true);
    }
    added.push_back(raw);
  }
  return added;
}

std::string TInterfaceObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  // The stored name is given, not the record's, so the text is there even while the symbol is
  // unlinked.
  if (fieldType == KyFieldTypeFGName) return LinkName;
  return TInterfaceGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TInterfaceObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  if (fieldType != KyFieldTypeFGName)
    return TInterfaceGenericObject::PutDataText(fieldType, value, extraText, location);
  // Only the name changes here. The old record stays linked until LinkObject runs, and true is
  // returned whether or not an interface of the new name exists.
  LinkName = TrimBlank(value);
  return true;
}

int TInterfaceObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // The level -1 makes the name read-only for entry, the same value the pie returns for the fields
  // it does not offer.
  if (fieldType == KyFieldTypeFGName) return -1;
  return TInterfaceGenericObject::EnterAuthorityLevel(fieldType, location);
}

// ---- The interface field ----

namespace {

using U = TGroupFieldUnit;
// The one table behind decoding, field type access and unit suffix, so a new code has to be added
// here and in the 1 to 3 range tests of UpdateValue and FieldTextPlusSuffixText. A field type 500
// missing from the table would be kept as code 600.
constexpr TGroupFieldCode kInterfaceCodes[] = {
    {0, KyFieldTypeFGName, U::None},
    {1, KyFieldFGMW, U::Real},
    {2, KyFieldTypeFGLim, U::Real},
    {3, KyFieldTypeFGPercent, U::Percent},
};

// The flow, limit and percent the field and the pie show (per unit; percent in percent).
struct TInterfaceLoading {
  double Flow = 0;
  double Limit = 0;
  double Percent = 0;
};

// Flow and limit stay in per unit; callers multiply them by the base.
TInterfaceLoading LoadingOf(const TInterface& interface) {
  TInterfaceLoading l;
  l.Flow = interface.GetShownFlow(KyFlowMW, 2);
  const TPowerSystem* system = interface.GetCase();
  // Without a case the model mode falls back to 0. The limit is the one of the interface's own
  // rating set, the same set SetRatingFromDialog writes.
  l.Limit = interface.GetLimitOf(system ? system->GetModelMode() : 0, interface.GetLimitGroupRatingSet());
  // When GetMonitorDirection is true the sign of the flow is dropped for the percent only. A flow
  // of -1.2 against a limit of 2.0 gives 60 percent then, and -60 otherwise; Flow itself keeps its
  // sign.
  const double flow = interface.GetMonitorDirection() ? std::abs(l.Flow) : l.Flow;
  // A limit of zero or less gives 0 percent, which also avoids the division.
  l.Percent = l.Limit > 0 ? flow / l.Limit * 100 : 0;
  return l;
}

}  // namespace

const TKyObjectClass& TInterfaceFieldObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TInterfaceFieldObject", TInterfaceFieldGenericObject::StaticClass(), TInterface::StaticClass());
  return cls;
}
const TKyObjectClass& TInterfaceFieldObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TInterfaceFieldObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfaceFieldObject(*this));
}

TInterfaceFieldObject::TInterfaceFieldObject(TNWin* window, double x, double y, const std::string& name,
                                             std::int16_t code, std::int16_t digits, std::int16_t decimals)
    : TInterfaceFieldGenericObject(window, x, y, "", digits, decimals, TrimBlank(name)) {
  ANATYPE = code;
  // The suffix depends on ANATYPE, so it is renewed after the code is set.
  UpdateUnitSuffix();
}

bool TInterfaceFieldObject::LinkObject() {
  TInterface* found = FindInterfaceOf(*this, LinkName);
  SetLinkedObject(found);
  return found != nullptr;
}

TInterface* TInterfaceFieldObject::LinkedInterface() const { return dynamic_cast<TInterface*>(GetLinkedObject()); }

void TInterfaceFieldObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kInterfaceCodes, *this, anaType, location, fieldType);
}

// The flow and the limit are real power whatever the window's flow display shows: a
// percent sign belongs to code 3 alone.
void TInterfaceFieldObject::UpdateUnitSuffix() { TGroupFieldCommon::Suffix(kInterfaceCodes, *this); }

void TInterfaceFieldObject::UpdateValue() {
  // Cleared first, so an unlinked field, the name code 0 and codes above 3 leave no stale number
  // behind.
  Value = 0;
  const TInterface* interface = LinkedInterface();
  if (!interface || ANATYPE < 1 || ANATYPE > 3) return;
  const TInterfaceLoading l = LoadingOf(*interface);
  const double sb = GetDisplaySBase();
  double value = 0;
  switch (ANATYPE) {
    case 1:
      // Flow and limit are scaled to the display base: 1.2 per unit on a base of 100 becomes 120.
      // The percent below is already a ratio and is not scaled.
      value = CaseFieldShownFlow(*this, 2, l.Flow * sb);
      break;
    case 2: value = l.Limit * sb; break;
    default: value = l.Percent; break;
  }
  Value = static_cast<float>(value);
}

// Codes 1 to 3 format the number that UpdateValue stored, so that has to run first for a current
// text. Without a link they show a zero with its suffix, while the name and the record codes above
// 100 show nothing; codes 4 to 100 are empty in both cases.
std::string TInterfaceFieldObject::FieldTextPlusSuffixText() const {
  const TInterface* interface = LinkedInterface();
  if (ANATYPE > 100) return interface ? CaseFieldRecordText(*this, interface) : std::string();
  if (ANATYPE == 0) return interface ? TrimBlank(interface->GetName()) : std::string();
  if (ANATYPE < 1 || ANATYPE > 3) return {};
  return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, interface ? Value : 0.0F));
}

bool TInterfaceFieldObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kInterfaceCodes, *this, fieldType, location);
}

void TInterfaceFieldObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kInterfaceCodes, *this, fieldType, location);
}

std::string TInterfaceFieldObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeFGName) return LinkName;
  return TInterfaceFieldGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TInterfaceFieldObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeFGName) return -1;
  return TInterfaceFieldGenericObject::EnterAuthorityLevel(fieldType, location);
}

bool TInterfaceFieldObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeFGName)
    return TInterfaceFieldGenericObject::PutDataText(fieldType, value, extraText, location);
  // Unlike the symbol and the pie, the field clears the window's undo before it takes a new name.
  if (Window) Window->ClearUndo();
  LinkName = TrimBlank(value);
  return true;
}

bool TInterfaceFieldObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerObj", "KYS_PMI_InterfaceFieldDialog", "KYS_PMI_InterfaceInformationDialog", true);
  return true;
}

std::int32_t TInterfaceFieldObject::GetColor() const {
  const TInterface* interface = LinkedInterface();
  // Only the flow code can take the limit colour. Both numbers compared are per unit, so no base
  // is needed, and a limit of 0 never counts as reached.
  if (interface && ANATYPE == 1) {
    const TInterfaceLoading l = LoadingOf(*interface);
    std::int32_t colour = 0;
    if (CaseFieldLimitColor(*this, l.Limit > 0 && l.Limit <= l.Flow, false, colour)) return colour;
  }
  return TInterfaceFieldGenericObject::GetColor();
}

// ---- The interface pie ----

namespace {

constexpr std::uint8_t kStyleMW = 1;
constexpr std::uint8_t kStyleCTG = 4;
constexpr std::uint8_t kStylePTDF = 5;
constexpr std::uint8_t kStyleDefault = 255;

// Only the first letter counts, in either case: "mw" gives 1 and "ptdf" gives 5. Blank or unknown
// text keeps the old style, so bad input can't leave the pie without one.
std::uint8_t StyleOfText(const std::string& text, std::uint8_t old) {
  const std::string t = AsciiUpperText(TrimBlank(text));
  if (t.empty()) return old;
  switch (t[0]) {
    case 'A':
    case 'M': return kStyleMW;
    case 'C': return kStyleCTG;
    case 'D': return kStyleDefault;
    case 'P': return kStylePTDF;
    default: return old;
  }
}

// Styles 0 to 3 share the text "MW", and StyleOfText reads that back as 1; a style of 2 written
// out and entered again therefore becomes 1.
std::string StyleText(std::uint8_t style) {
  switch (style) {
    case kStyleCTG: return "CTG";
    case kStylePTDF: return "PTDF";
    case kStyleDefault: return "Default";
    default: return style <= 3 ? "MW" : "";
  }
}

// The cycle runs 1, 4, 5, 255 and back to 1. Styles 0, 2 and 3 join it at 4, and values outside
// the known styles restart at 1.
std::uint8_t NextStyle(std::uint8_t style) {
  if (style < kStyleCTG) return kStyleCTG;
  if (style == kStyleCTG) return kStylePTDF;
  if (style == kStylePTDF) return kStyleDefault;
  return kStyleMW;
}

// The base fields the interface pie does not offer (each read-only).
constexpr std::uint16_t kHiddenPieFields[] = {
    KyFieldTypeSOSName,        KyFieldTypeSOSHighLimit,     KyFieldTypeSOSLowLimit,
    KyFieldTypeSOSZeroDeadbandHigh, KyFieldTypeSOSZeroDeadbandLow, KyFieldTypeSOSGaugeUseFixedWidthSizeRatio,
    KyFieldTypeSOUseDeviceLimits,   KyFieldTypeSOUseStyleLimits,   KyFieldTypeSOUseStyleDeadband};

}  // namespace

const TKyObjectClass& TInterfacePieObject::StaticClass() {
  static const TKyObjectClass& cls =
      CaseBoundClass("TInterfacePieObject", TInterfacePieGenericObject::StaticClass(), TInterface::StaticClass());
  return cls;
}
const TKyObjectClass& TInterfacePieObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TInterfacePieObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfacePieObject(*this));
}

TInterfacePieObject::TInterfacePieObject(TNWin* window, double x, double y, double size, const std::string& name)
    : TInterfacePieGenericObject(window, x, y, size, TrimBlank(name)) {
  LinkName = TrimBlank(name);
}

bool TInterfacePieObject::LinkObject() {
  // The pie's caption stands in for a missing link name. PutDataText sets both to the same text,
  // so the two agree after a rename.
  TInterface* found = FindInterfaceOf(*this, LinkName.empty() ? Text : LinkName);
  SetLinkedObject(found);
  return found != nullptr;
}

TInterface* TInterfacePieObject::LinkedInterface() const { return dynamic_cast<TInterface*>(GetLinkedObject()); }

std::uint8_t TInterfacePieObject::GetPieStyle() const {
  // 255 means that the pie follows the window's pie chart options, or style 1 when there are none.
  // Display code needs this resolved style; editing code works on Selector, so that "Default"
  // stays visible as a choice.
  if (Selector != kStyleDefault) return Selector;
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  return options ? options->InterfacePieStyle : kStyleMW;
}

bool TInterfacePieObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                 std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeSOStyle)
    return TInterfacePieGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                                              text);
  // Both forces only ask whether the style toggles: it stays as it is.
  if (KyToggleIsQuery(forceOn, forceOff)) return true;
  // Empty text steps to the next style, any other text is read as a style name. Both go through
  // PutDataText, so the parsing rules are the same as for typed input.
  return PutDataText(KyFieldTypeSOStyle, text.empty() ? StyleText(NextStyle(Selector)) : text, "", 0);
}

std::string TInterfacePieObject::GetPieHeaderText() const {
  if (!dynamic_cast<const TKyForm*>(Window)) return {};
  const std::uint8_t style = GetPieStyle();
  const TInterface* interface = LinkedInterface();
  if (style == kStyleCTG || style == kStylePTDF || !interface) return {};
  // The rating set becomes a letter, counted from 1: set 1 gives 'A' (64 + 1) and set 2 gives 'B'.
  // The CTG and PTDF styles show no rating letter.
  return std::string(1, static_cast<char>(64 + interface->GetLimitGroupRatingSet()));
}

std::string TInterfacePieObject::GetPieFooterText() const {
  if (!dynamic_cast<const TKyForm*>(Window)) return {};
  switch (GetPieStyle()) {
    case 0:
    case 3: return ExpandCaptionPlaceholdersAnsi("sss");
    case 1: return ExpandCaptionPlaceholdersAnsi("ppp");
    case 2: return ExpandCaptionPlaceholdersAnsi("qqq");
    case kStyleCTG: return "CTG";
    case kStylePTDF: return "PTDF";
    default: return {};
  }
}

bool TInterfacePieObject::IsMonitoredElement() const {
  const TInterface* interface = LinkedInterface();
  return interface && interface->IsInMonitoredArea(CaseFieldValueKind(*this));
}

std::string TInterfacePieObject::GetHintText() const { return RecordHint(LinkedInterface()); }

// The limit in display units, the counterpart of SetRatingFromDialog: 2.5 per unit on a base of
// 100 is shown as 250, and 250 entered is stored as 2.5.
double TInterfacePieObject::DialogRating() const {
  const TInterface* interface = LinkedInterface();
  return interface ? LoadingOf(*interface).Limit * GetDisplaySBase() : 0.0;
}

bool TInterfacePieObject::SetRatingFromDialog(double rating) {
  TInterface* interface = LinkedInterface();
  const double sb = GetDisplaySBase();
  // The rating is divided by the base, so a base that is zero, negative or NaN is refused and the
  // limit stays unchanged.
  if (!interface || !(sb > 0)) return false;
  interface->SetLimit(interface->GetLimitGroupRatingSet(), rating / sb);
  return true;
}

std::string TInterfacePieObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeFGName) return LinkName.empty() ? Text : LinkName;
  // Gives the pie's own setting, "Default" included, and not the resolved style that is drawn.
  if (fieldType == KyFieldTypeSOStyle) return StyleText(Selector);
  if (fieldType == KyFieldTypeIncrementValue) return {};
  return TInterfacePieGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TInterfacePieObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                      const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeFGName) {
    LinkName = TrimBlank(value);
    Text = LinkName;
    return true;
  }
  if (fieldType == KyFieldTypeSOStyle) {
    Selector = StyleOfText(value, Selector);
    return true;
  }
  return TInterfacePieGenericObject::PutDataText(fieldType, value, extraText, location);
}

bool TInterfacePieObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerOb2", "KYS_PMI_PieChartInformationDialog", "KYS_PMI_InterfaceInformationDialog",
                       true);
  return true;
}

int TInterfacePieObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeFGName) return -1;
  if (fieldType == KyFieldTypeSOStyle) return 1000;
  for (const std::uint16_t hidden : kHiddenPieFields)
    if (fieldType == hidden) return -1;
  return TInterfacePieGenericObject::EnterAuthorityLevel(fieldType, location);
}

// ---- Java-compatible records ----

void TInterfaceObject::WriteJavaStream(TKyStream& stream) const {
  // Without a body nothing is written at all. With a body but no link the flow is written as 0, so
  // the record keeps the same layout.
  if (!LineBody) return;
  LineBody->WriteJavaStream(stream);
  const TInterface* interface = LinkedInterface();
  JavaSingle(stream, interface ? interface->GetShownFlow(KyFlowMW, 2) * GetSBase() : 0.0);
}

void TInterfacePieObject::WriteJavaStream(TKyStream& stream) const {
  // An unlinked pie writes no record, unlike the line, which then writes a zero flow.
  if (!LinkedInterface()) return;
  JavaSingle(stream, X);
  JavaSingle(stream, Y);
  JavaSingle(stream, Size);
  JavaInt32(stream, 0);
}

// ---- Registration ----

void RegisterInterfaceObjectClasses() {
  // Repeated calls do nothing, so the classes and the record writers are registered only once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCaseDisplayClass(TInterfaceObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TInterfaceObject>(&window, 0.0, 0.0, std::string{});
  });
  RegisterCaseDisplayClass(TInterfaceFieldObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TInterfaceFieldObject>(&window, 0.0, 0.0, "", 0, 0, 0);
  });
  RegisterCaseDisplayClass(TInterfacePieObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TInterfacePieObject>(&window, 0.0, 0.0, 1.0, "");
  });
  // The writers get a base reference and cast it without a check, so each must stay under the name
  // of the class it casts to.
  RegisterJavaRecordWriter("TInterfaceObject", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TInterfaceObject&>(o).WriteJavaStream(s);
  });
  RegisterJavaRecordWriter("TInterfacePieObject", [](const TScreenObject& o, TKyStream& s, int /*version*/) {
    static_cast<const TInterfacePieObject&>(o).WriteJavaStream(s);
  });
}

}  // namespace ky
