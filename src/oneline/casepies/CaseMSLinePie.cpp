/*
 * Reduces a multi-section line to the one section and bus end that its pie stands for. LinkObject
 * ties the pie to the line, LimitingSection searches the sections for the heaviest loading, and
 * Snapshot passes that reading on in the form the line pie uses. Nothing is cached, so the search
 * runs again at each request and follows the case as it changes. The data test and the footer have
 * their own rules for a line on which no section stands out.
 */
#include "oneline/casepies/CaseMSLinePie.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casepies/CasePieClass.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/FieldFieldTypes.h"

namespace ky {

namespace {

// The line pie's file list, which leaves the increment value out; this class keeps it.
TCasePieFields MSLinePieFields() {
  TCasePieFields f;
  // The entry is needed because addFileFormatFields carries the parent's omissions down to this
  // class; additions are applied last and so bring the field back.
  f.AddToFile = {{KyFieldTypeIncrementValue, 0}};
  return f;
}

}  // namespace

const TKyObjectClass& TMSLinePieChartObject::StaticClass() {
  // CasePieClass allocates a new descriptor at every call, so the function-local static is what
  // keeps this class to a single one.
  static const TKyObjectClass& cls =
      CasePieClass("TMSLinePieChartObject", TLinePieChartObject::StaticClass(), TMSLine::StaticClass(),
                   "DisplayMultiSectionLinePie", u"Pie Chart (Multi Section Line)", u"Pie Charts",
                   static_cast<const TScreenObjectClass&>(TLinePieChartObject::StaticClass()).FormatKinds(),
                   MSLinePieFields());
  return cls;
}
const TKyObjectClass& TMSLinePieChartObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TMSLinePieChartObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMSLinePieChartObject(*this));
}

bool TMSLinePieChartObject::LinkObject() {
  const TPowerSystem* system = Case();
  TMSLine* line = system ? system->FindMSLine(NearBus, FarBus, TrimBlankView(Circuit)) : nullptr;
  // Runs for a null result too, so a failed lookup clears an earlier link instead of leaving the
  // pie on the former line.
  SetLinkedObject(line);
  return line != nullptr;
}

TMSLine* TMSLinePieChartObject::LinkedMSLine() const { return dynamic_cast<TMSLine*>(GetLinkedObject()); }

TTRLine* TMSLinePieChartObject::LimitingSection(std::int32_t* atBus) const {
  const TMSLine* line = LinkedMSLine();
  if (!line) return nullptr;
  const TPowerSystem* system = Case();
  const int kind = system ? system->GetModelMode() : 0;
  TTRLine* limiting = nullptr;
  double largest = 0;
  for (int i = 1; i <= line->GetSectionCount(); ++i) {
    TTRLine* section = line->GetSection(i);
    if (!section) continue;
    // The from bus is read first and keeps a tie between the ends. Readings of 0.6 and 0.6, then
    // 0.7 and 0.8 in the next section, end with that next section at its to bus.
    for (const TBus* bus : {section->GetFromBus(), section->GetToBus()}) {
      if (!bus) continue;
      const TBranchLoadingSnapshot s = MakeBranchSnapshot(*section, bus->GetBusNum(), kind);
      // The absolute value lets a negative fraction compete by its size: -0.9 beats 0.8.
      const double f = std::fabs(LinePieFraction(&s, AlwaysUseLimitingFlow(), GetPieStyle()));
      if (f > largest) {
        largest = f;
        limiting = section;
        // Written only when a reading wins, so the caller's variable keeps its old value when the
        // result is null.
        if (atBus) *atBus = bus->GetBusNum();
      }
    }
  }
  return limiting;
}

std::optional<TBranchLoadingSnapshot> TMSLinePieChartObject::Snapshot() const {
  std::int32_t atBus = 0;
  const TTRLine* section = LimitingSection(&atBus);
  if (!section) return std::nullopt;
  const TPowerSystem* system = Case();
  return MakeBranchSnapshot(*section, atBus, system ? system->GetModelMode() : 0);
}

bool TMSLinePieChartObject::HasPieData() const {
  const TMSLine* line = LinkedMSLine();
  if (!line) return false;
  if (Snapshot()) return TLinePieChartObject::HasPieData();
  const std::uint8_t style = GetPieStyle();
  // The limit test below serves only the styles up to KyPieStyleAmpMVA; higher ones are settled
  // here without looking at the sections.
  if (style > KyPieStyleAmpMVA) return style == KyPieStylePTDF;
  const TPowerSystem* system = Case();
  const int kind = system ? system->GetModelMode() : 0;
  for (int i = 1; i <= line->GetSectionCount(); ++i) {
    const TTRLine* section = line->GetSection(i);
    const TBus* bus = section ? section->GetFromBus() : nullptr;
    // One rated section is enough, read at its from bus only: limits of 0, 0 and 150 answer true.
    if (bus && MakeBranchSnapshot(*section, bus->GetBusNum(), kind).LimitMVA > 0) return true;
  }
  return false;
}

std::string TMSLinePieChartObject::GetPieFooterText() const {
  if (dynamic_cast<const TKyForm*>(Window) && GetPieStyle() == KyPieStyleAmpMVA && !Snapshot()) return "Amps";
  return TLinePieChartObject::GetPieFooterText();
}

std::string TMSLinePieChartObject::LinkErrorMessage() const {
  std::string text = "Link error for piechart : Multi section line from " + LongIntToStrWidth(NearBus, 5) + " to " +
                     LongIntToStrWidth(FarBus, 5) + " circuit " + Circuit + " not found";
  // The circuit is the only part of unbounded length, so only a very long one gets cut.
  if (text.size() > 255) text.resize(255);
  return text;
}

bool TMSLinePieChartObject::IsInService() const {
  const TMSLine* line = LinkedMSLine();
  const TPowerSystem* system = Case();
  return line && line->AllSectionsClosed(system ? system->GetModelMode() : 0);
}

void RegisterMSLinePieClass() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  TKyForm::SetLineObjectMaker(TKyForm::TLineObjectKind::MultiSectionPie,
                              [](TKyForm& window, const TKyForm::TLineObjectRequest& request) {
                                return std::make_unique<TMSLinePieChartObject>(&window, request.X, request.Y,
                                                                               request.FromBus, request.ToBus,
                                                                               request.Circuit, request.Size);
                              });
  // This maker has no request to draw on, so the object starts with both bus numbers 0, circuit
  // "1" and size 10.
  RegisterCaseDisplayClass(TMSLinePieChartObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TMSLinePieChartObject>(&window, 0.0, 0.0, 0, 0, "1", 10.0);
  });
}

}  // namespace ky
