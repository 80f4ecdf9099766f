/*
 * Copies a oneline for use with a consolidated case by saving it to a memory stream and opening it
 * again on the other case. Bus numbers are then mapped to the buses that stand for their
 * superbuses, the symbols are relinked, and AC line symbols left without a branch are turned into
 * plain lines.
 */
#include "oneline/casesymbols/ConsolidatedCopy.h"

#include <vector>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "case/tools/BusNumberSwap.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/OnelineRecord.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

// The case version the copy is written for.
constexpr int kCopyCaseVersion = 230;

// Every bus of the full case to the primary bus of its superbus.
TBusNumberSwapList ConsolidatedBusNumbers(const TPowerSystem& full) {
  TBusNumberSwapList list;
  auto add = [&list](const TBus* bus) {
    const TSuperbus* group = bus->GetSuperBus();
    // A bus without a superbus, or whose superbus has no primary bus, maps to itself. If 101 is
    // the primary of a superbus holding 101 and 102, the entries are 101 to 101 and 102 to 101.
    const TBus* holder = group && group->GetPrimaryBus() ? group->GetPrimaryBus() : bus;
    list.Add(std::make_unique<TBusNumberSwap>(bus->GetBusNum(), holder->GetBusNum(), bus->GetName(), "",
                                              bus->GetNomVolt(), true));
  };
  for (const TBus* bus : full.Buses()) add(bus);
  for (const TBus* bus : full.RemovedBuses()) add(bus);
  return list;
}

// AC line symbols without a branch become background lines in their place.
void ConvertUnlinkedACLines(TKyForm& window) {
  // Symbols are gathered first and replaced afterwards, so the object list isn't changed while
  // ForEach walks it.
  std::vector<TACLineGenericObject*> unlinked;
  window.Objects().ForEach([&](TScreenObject* object) {
    auto* symbol = dynamic_cast<TACLineGenericObject*>(object);
    if (symbol && symbol->GetLineBody() && !symbol->LinkObject()) unlinked.push_back(symbol);
  });
  for (TACLineGenericObject* symbol : unlinked) {
    const TLine& body = *symbol->GetLineBody();
    auto line = std::make_unique<TLine>(&window, symbol->Mode, 0, symbol->Thickness, symbol->Color);
    // The vertices are copied before the replacement, after which neither the symbol nor its body
    // is used.
    line->Vertices = body.Vertices;
    line->StackLevel = KyStackLevelMiddle;
    line->SetPokeRegion();
    window.ReplaceConvertedObject(symbol, std::move(line));
  }
  window.ClearConvertedReferences();
}

}  // namespace

std::unique_ptr<TKyForm> CreateConsolidatedOnelineCopy(TKyForm& oneline, TKyGenericDataModel* consolidatedCase,
                                                       std::string* errorText, const TKyCaseWindowMaker& makeWindow) {
  TKyMemoryStream stream;
  const int keptVersion = oneline.SaveCaseVersion;
  oneline.SaveCaseVersion = kCopyCaseVersion;
  const bool written = oneline.SaveToFile("", KyOnelineCurrentFormatIndex, 1, &stream, errorText);
  // Restored before the result is tested, so a failed save also leaves the source oneline with its
  // own version.
  oneline.SaveCaseVersion = keptVersion;
  if (!written) return nullptr;
  // Writing leaves the position at the end, so it is rewound for OpenFile to read from the start.
  stream.SetPosition(0);
  std::unique_ptr<TKyForm> copy =
      makeWindow ? makeWindow(consolidatedCase) : std::make_unique<TKyForm>(oneline.BaseExtent, consolidatedCase);
  if (!copy || !copy->OpenFile("", &stream, errorText)) return nullptr;
  copy->SetOnelineFileName(ConsolidatedFileName(WideToUTF8(oneline.GetFileName())));
  copy->Folder = oneline.Folder;
  copy->AskForName = oneline.AskForName;
  if (const TPowerSystem* full = dynamic_cast<const TPowerSystem*>(oneline.CaseModelReference())) {
    TBusNumberSwapList numbers = ConsolidatedBusNumbers(*full);
    // Renumbering must precede relinking, because symbols find their records by bus number.
    numbers.RelinkOneline(*copy, false, nullptr);
    copy->RelinkAllObjects();
  }
  // Runs after the relinking, so only lines without a branch under the new numbers are converted.
  ConvertUnlinkedACLines(*copy);
  copy->DeleteUnlinkedObjectsOfClass(TCBObject::StaticClass());
  return copy;
}

}  // namespace ky
