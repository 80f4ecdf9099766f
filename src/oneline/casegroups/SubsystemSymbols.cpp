/*
 * Draws symbols for groups of a case (owners, bus hubs, injection groups) as a shape with a name
 * and, when asked for, the generation and load totals above and below it. A symbol holds a key,
 * DeviceNumber or, for injection groups, LinkName; LinkObject looks that key up in the window's
 * case and stores the result as the linked object. Names and totals are read through that link, so
 * they follow the case only after LinkObject has run. The generic class does the drawing and gets
 * its numbers from the virtual GetGenLoadTotals, while the derived classes differ in lookup, field
 * access and stored data. RegisterSubsystemSymbolClasses makes the three concrete classes known to
 * the diagram and to the pie charts.
 */
#include "oneline/casegroups/SubsystemSymbols.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PSSubsystem.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/PieChartKinds.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The writer decides by format index and the reader by version code, so this constant and the next
// must mark the same format step; otherwise ReadRecord would look for fields that were not
// written, or leave them unread.
constexpr int kSectorFieldsFromIndex = 78;
constexpr std::int32_t kSectorFieldsFrom = OnelineVersionFromDate(2006, 3, 17);

// The total and the power unit word, as the symbol shows them: "12.50 MW".
std::string TotalText(double value) {
  // The trim takes off blanks that the width of 7 may leave in front of a short number, so the
  // text starts right at the position it is drawn at.
  return TrimBlank(FormatRealFixedPrecision(7, 2, value) + " " + ExpandCaptionPlaceholdersAnsi("ppp"));
}

}  // namespace

// Works in whole pixels, so small marks lose detail: radius 8 gives a wave from cx - 4 to cx + 4
// that swings 2 pixels each way, radius 2 a flat line, and radius 1 the bare circle. A radius of
// zero or less draws nothing.
void DrawGeneratorMark(TKyCanvas& canvas, int cx, int cy, int radius) {
  if (radius <= 0) return;
  canvas.Ellipse({cx - radius, cy - radius, cx + radius, cy + radius});
  // The wave inside the circle.
  const int half = radius / 2;
  if (half > 0)
    canvas.Polyline({{cx - half, cy}, {cx - half / 2, cy - half / 2}, {cx + half / 2, cy + half / 2}, {cx + half, cy}});
}

// ---- Generic ----

const TKyObjectClass& TPSSubSystemGenericObject::StaticClass() {
  // The class record is made on the first call and kept for the whole run. Asking for the parent's
  // StaticClass in the initializer makes sure the parent's record exists first.
  static const TKyObjectClass& cls = NewSymbolClass("TPSSubSystemGenericObject", "PSSubSystemGenericObject",
                                                    TLinkedShapeTextObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TPSSubSystemGenericObject::Class() const { return StaticClass(); }
// Each concrete class overrides this with its own type; an inherited version would slice the copy
// down to the parent class.
std::unique_ptr<TScreenObject> TPSSubSystemGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TPSSubSystemGenericObject(*this));
}

// The share of the height given to the name comes from option 6008 of a case form, a third by
// default. Any other window, or none, gets the inherited share. Draw splits what is left evenly
// into the two bands for the totals.
double TPSSubSystemGenericObject::GetTextHeightFraction() const {
  const auto* form = dynamic_cast<const TKyForm*>(Window);
  return form ? form->Options.Single(6008, 0.33333334F) : TLinkedShapeTextObject::GetTextHeightFraction();
}

// World Y grows upward and Y is the top edge, so Y - h is the bottom. Each band has height h * m
// and s is half of it: with h = 12 and f = 1/3, m is 1/3, the bands are 4 high and s is 2. The
// marks fill a square of side 2 * s at the left, less a margin made from r.
void TPSSubSystemGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const double f = GetTextHeightFraction();
  const double h = GetScaledHeight();
  const double m = (1 - f) * 0.5;
  const double s = h * m * 0.5;
  constexpr double r = 0.15;
  // The frame and name are drawn before the tests below, so they appear even when there are no
  // totals to show.
  TLinkedShapeTextObject::Draw(canvas, erase);
  // Without a share for the name there is no line for the totals either.
  if (!ShowsGenLoadTotals() || f <= 0) return;
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  // The case's model mode selects which values are summed; without a case, kind 0 is asked for.
  const TGenLoadTotals totals = GetGenLoadTotals(system ? system->GetModelMode() : 0);
  if (!totals.HasGen && !totals.HasLoad) return;
  PrepareCanvas(canvas, erase);

  TKyFont font = canvas.Font();
  font.Name = FontName;
  font.Style = FontStyle;
  font.Color = erase ? Window->BackgroundColor : GetDisplayFontColor();
  font.Escapement = 0;
  // The name's font size is scaled by the ratio of band to name share, then by 0.6 to leave room.
  // With f = 1/3 the ratio is 1, so a FontSize of 20 gives 12. The division relies on the earlier
  // return for f <= 0.
  font.Height = RoundHalfEvenToInt32(Window->TextHeightPixels(this, 1.0, std::round(m / f * 0.6 * FontSize)));
  // A height that rounds to zero drops only the texts; the marks below are still drawn.
  if (font.Height > 0) {
    canvas.SetFont(font);
    const int textX = Window->XToPixel(X + 2 * s + 2 * s * r);
    const int available = Window->XToPixel(XMAX) - Window->XToPixel(X + 2 * s);
    // The totals fit the width beside the marks; their height is the font's.
    auto draw = [&](double value, double worldY) {
      DrawBandText(canvas, TotalText(value), textX, Window->YToPixel(worldY), std::numeric_limits<int>::max(),
                   available, false);
    };
    if (totals.HasGen) draw(totals.Gen, Y - s - r * s);
    if (totals.HasLoad) draw(totals.Load, Y - h + s);
  }
  TKyPen pen = canvas.Pen();
  pen.Color = GetDisplayFontColor();
  canvas.SetPen(pen);
  // The test protects the division that turns the radius into pixels. With s = 2 the centre lies
  // 2.3 from the left and top edges and the radius is 1.7, so the circle runs from 0.6 to 4.0,
  // just reaching the band's inner edge.
  if (totals.HasGen && Window->XUnitsPerPixel() > 0) {
    const int radius = static_cast<int>(std::lround(s * (1 - r) / Window->XUnitsPerPixel()));
    const int cx = Window->XToPixel(X + s + r * s);
    const int cy = Window->YToPixel(Y - s - r * s);
    DrawGeneratorMark(canvas, cx, cy, radius);
  }
  // The load mark is an arrow pointing down. With h = 12 and s = 2 its shaft runs from Y - 8 to
  // the tip at Y - 11.7, and the head's two strokes go back up to Y - 10, one unit to each side.
  if (totals.HasLoad) {
    const int xc = Window->XToPixel(X + s + r * s);
    const int tipY = Window->YToPixel(Y - h + r * s);
    canvas.MoveTo(xc, Window->YToPixel(Y - h + 2 * s));
    canvas.LineTo(xc, tipY);
    canvas.MoveTo(xc, tipY);
    canvas.LineTo(Window->XToPixel(X + s + r * s - 0.5 * s), Window->YToPixel(Y - h + s));
    // The first head stroke left the pen at its outer end, so it has to return to the tip before
    // the second.
    canvas.MoveTo(xc, tipY);
    canvas.LineTo(Window->XToPixel(X + s + r * s + 0.5 * s), Window->YToPixel(Y - h + s));
  }
}

// ---- Linked subsystems ----

const TKyObjectClass& TPSSubsystemObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TPSSubsystemObject", "PSSubsystemObject",
                                                    TPSSubSystemGenericObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TPSSubsystemObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TPSSubsystemObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TPSSubsystemObject(*this));
}

// Null when nothing is linked or the linked object is not a subsystem; callers test for it.
TPSSubsystem* TPSSubsystemObject::LinkedSubsystem() const { return dynamic_cast<TPSSubsystem*>(GetLinkedObject()); }

// The subsystem's sums are multiplied by the display S base: a sum of 1.25 with a base of 100
// becomes 125. A total of exactly zero counts as absent, so its mark and text are left out, while
// a negative total is shown. Unlinked symbols report neither.
TPSSubSystemGenericObject::TGenLoadTotals TPSSubsystemObject::GetGenLoadTotals(int valueKind) const {
  TGenLoadTotals totals;
  const TPSSubsystem* subsystem = LinkedSubsystem();
  if (!subsystem) return totals;
  const double sb = GetDisplaySBase();
  totals.Gen = subsystem->GetGenOf(1, valueKind) * sb;
  totals.Load = subsystem->GetLoadOf(1, valueKind) * sb;
  totals.HasGen = totals.Gen != 0;
  totals.HasLoad = totals.Load != 0;
  return totals;
}

// Joins the prefix, the type word if switched on, and the linked subsystem's caption, in that
// order, and cuts the result at 255 characters. An unlinked symbol still shows the first two
// parts.
std::string TPSSubsystemObject::GetShapeText() const {
  std::string text = PrefixText;
  if (ShowTypePrefix) text += TypeWord();
  if (const TPSSubsystem* subsystem = LinkedSubsystem()) text += subsystem->whoAmI(CaptionKind, 0);
  return text.substr(0, 255);
}

std::string TPSSubsystemObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeOwnerNum: return IntToStrWidth(DeviceNumber, width);
    case KyFieldTypeSOPrefix: return PrefixText;
    // "NO " carries a blank so that both answers are three characters long.
    case KyFieldTypeSOShowTypePrefix: return ShowTypePrefix ? "YES" : "NO ";
    default: return TPSSubSystemGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TPSSubsystemObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                     int location) {
  switch (fieldType) {
    case KyFieldTypeOwnerNum: {
      if (Window) Window->ClearUndo();
      const std::int32_t number = ShortStrToLongIntDef(value, 0);
      // Text that is not a number parses as 0 and, like zero or a negative number, leaves the old
      // key in place. The field still counts as handled, so true is returned. Only the key changes
      // here; LinkObject does the lookup.
      if (number > 0) DeviceNumber = number;
      return true;
    }
    case KyFieldTypeSOPrefix:
      if (Window) Window->ClearUndo();
      PrefixText = value;
      return true;
    case KyFieldTypeSOShowTypePrefix:
      if (Window) Window->ClearUndo();
      ShowTypePrefix = TextToBoolean(value);
      return true;
    default: return TPSSubSystemGenericObject::PutDataText(fieldType, value, extraText, location);
  }
}

// The level 1000 lets a field be written, as the bus hub's override relies on. The number gets -1
// here, and TKyBusHubObject lifts that for its own number.
int TPSSubsystemObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeOwnerNum: return -1;
    case KyFieldTypeSOPrefix:
    case KyFieldTypeSOShowTypePrefix:
    case KyFieldTypeSOData:
    case KyFieldTypeSOStyle: return 1000;
    default: return TPSSubSystemGenericObject::EnterAuthorityLevel(fieldType, location);
  }
}

bool TPSSubsystemObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                 std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // The type prefix is tried first; the inherited toggle runs only when that call returns false.
  return ToggleTypePrefix(fieldType, forceOn, forceOff, ask, yesCaption, noCaption) ||
         TPSSubSystemGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

std::string TPSSubsystemObject::GetHintText() const { return LinkedRecordHint(); }

// ---- Owners ----

const TKyObjectClass& TKyOwnerObject::StaticClass() {
  static const TKyObjectClass& cls = NewGroupSymbolClass("TKyOwnerObject", "DisplayOwner", u"Owner",
                                                         TPSSubsystemObject::StaticClass(), &TOwnerObject::StaticClass());
  return cls;
}
const TKyObjectClass& TKyOwnerObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TKyOwnerObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKyOwnerObject(*this));
}

// The result is stored even when it is null, so a number that no longer matches an owner drops the
// previous link instead of leaving it behind.
bool TKyOwnerObject::LinkObject() {
  TOwnerObject* owner = FindOwnerOfKey(CaseOfSymbolWindow(*this), DeviceNumber);
  SetLinkedObject(owner);
  return owner != nullptr;
}

// ---- Bus hubs ----

const TKyObjectClass& TKyBusHubObject::StaticClass() {
  static const TKyObjectClass& cls = NewGroupSymbolClass("TKyBusHubObject", "DisplayBusHub", u"BusHub",
                                                         TPSSubsystemObject::StaticClass());
  return cls;
}
const TKyObjectClass& TKyBusHubObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TKyBusHubObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKyBusHubObject(*this));
}

bool TKyBusHubObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TBusHub* hub = system ? system->BusHubs().FindByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(hub);
  return hub != nullptr;
}

int TKyBusHubObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // The owner-number field serves as the hub's number, and may be written.
  if (fieldType == KyFieldTypeOwnerNum) return 1000;
  return TPSSubsystemObject::EnterAuthorityLevel(fieldType, location);
}

// The sector fields follow the inherited record and must be read in the order WriteToStream puts
// them: a byte, the colour, the fraction. The byte's value is dropped but it must be consumed to
// keep the stream aligned. Both fields are cleared first, so an older record leaves zeros rather
// than values from earlier use.
bool TKyBusHubObject::ReadRecord(TOnelineReader& reader) {
  if (!TPSSubsystemObject::ReadRecord(reader)) return false;
  PieColor = 0;
  PieFraction = 0;
  if (VersionCode >= kSectorFieldsFrom) {
    reader.Byte();
    PieColor = reader.Int32();
    PieFraction = reader.Single();
  }
  return !reader.Failed();
}

void TKyBusHubObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TPSSubsystemObject::WriteToStream(writer, formatIndex);
  // A negative index writes the sector fields too, just like 78 and above; indexes 0 to 77 end
  // with the inherited record.
  if (formatIndex < 0 || formatIndex >= kSectorFieldsFromIndex) {
    writer.Byte(0);
    writer.Int32(PieColor);
    writer.Single(PieFraction);
  }
}

// ---- Injection groups ----

const TKyObjectClass& TInjectionGroupObject::StaticClass() {
  static const TKyObjectClass& cls = NewGroupSymbolClass("TInjectionGroupObject", "DisplayInjectionGroup",
                                                         u"Injection Group", TPSSubsystemObject::StaticClass(),
                                                         &TInjectionGroup::StaticClass());
  return cls;
}
const TKyObjectClass& TInjectionGroupObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TInjectionGroupObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInjectionGroupObject(*this));
}

// Injection groups are found by name, not by DeviceNumber. The name is trimmed here as well as in
// PutDataText, because LinkName can also be set by other means, such as the constructor.
bool TInjectionGroupObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TInjectionGroup* group = system ? system->FindInjectionGroupByName(TrimBlank(LinkName)) : nullptr;
  SetLinkedObject(group);
  return group != nullptr;
}

std::string TInjectionGroupObject::GetShapeText() const {
  const TPSSubsystem* group = LinkedSubsystem();
  return group ? group->GetName().substr(0, 255) : "????";
}

std::string TInjectionGroupObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeInjGrpName) return LinkName;
  return TPSSubsystemObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TInjectionGroupObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeInjGrpName)
    return TPSSubsystemObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  LinkName = TrimBlank(value);
  return true;
}

// The name takes the place of the number as the key and gets the same -1. The data and style
// fields also get -1, where the parent class would return 1000.
int TInjectionGroupObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeInjGrpName || fieldType == KyFieldTypeSOData || fieldType == KyFieldTypeSOStyle)
    return -1;
  return TPSSubsystemObject::EnterAuthorityLevel(fieldType, location);
}

// ---- Registration ----

void RegisterSubsystemSymbolClasses() {
  // Repeated calls do nothing, so callers need not coordinate who registers first.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The factories build blank symbols at the origin with no size and key 0 (an empty name for
  // injection groups), which match nothing meaningful until they are filled in.
  RegisterCaseDisplayClass(TKyOwnerObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TKyOwnerObject>(&window, 0, 0.0, 0.0, 0.0, 0.0);
  });
  RegisterCaseDisplayClass(TKyBusHubObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TKyBusHubObject>(&window, 0, 0.0, 0.0, 0.0, 0.0);
  });
  RegisterCaseDisplayClass(TInjectionGroupObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TInjectionGroupObject>(&window, 0, 0.0, 0.0, 0.0, 0.0, "");
  });
  for (const TKyObjectClass* cls :
       {&TKyOwnerObject::StaticClass(), &TKyBusHubObject::StaticClass(), &TInjectionGroupObject::StaticClass()})
    KeepClassNameAsFormerName(*cls);
  // Owner pies anchor to the owner's symbol, injection group pies to the group's by its name.
  TElementPieChartGaugeObject::RegisterAnchorSymbol(TElementPieChartGaugeObject::Owner, TKyOwnerObject::StaticClass(),
                                                    [](const TScreenObject& symbol, TAnchorKey& key) {
                                                      // The anchor key comes from the symbol's own stored
                                                      // key, not from its linked object, so it is
                                                      // available before linking. The cast depends on this
                                                      // callback being registered together with the
                                                      // owner's class.
                                                      key.Number = static_cast<const TKyOwnerObject&>(symbol).DeviceNumber;
                                                      return true;
                                                    });
  TElementPieChartGaugeObject::RegisterAnchorSymbol(
      TElementPieChartGaugeObject::InjectionGroup, TInjectionGroupObject::StaticClass(),
      [](const TScreenObject& symbol, TAnchorKey& key) {
        key.Name = static_cast<const TInjectionGroupObject&>(symbol).LinkName;
        return true;
      });
}

}  // namespace ky
