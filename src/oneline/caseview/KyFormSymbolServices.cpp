// The services the element symbols reach the case through: the nearest bus symbol, the
// branch symbol of a branch, the branch a newly drawn line stands for and the re-keying of
// symbols and fields after a bus renumbering.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/groups/Substation.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
TKyForm::TBranchFieldPlacer& BranchFieldPlacer() {
  static TKyForm::TBranchFieldPlacer placer;
  return placer;
}
}  // namespace

void TKyForm::SetBranchFieldPlacer(TBranchFieldPlacer placer) { BranchFieldPlacer() = std::move(placer); }

void TKyForm::AddBranchFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) {
  if (const TBranchFieldPlacer& placer = BranchFieldPlacer()) placer(symbol, list, redraw);
}

namespace {

constexpr double KyClosestBusStartDistance = 1.0E10;
constexpr char KyFormSection[] = "KyForm";

// The distance from the point to a symbol drawn as a segment from its position one width to
// the right (1), one height up (2), one width to the left (3) or one height down (4); to
// its position for other orientations.
double SegmentSymbolDistance(const TBasicPwrflowObject& symbol, double px, double py) {
  double x2 = symbol.X;
  double y2 = symbol.Y;
  switch (symbol.Orientation) {
    case 1: x2 += symbol.GetScaledWidth(); break;
    case 2: y2 += symbol.GetScaledHeight(); break;
    case 3: x2 -= symbol.GetScaledWidth(); break;
    case 4: y2 -= symbol.GetScaledHeight(); break;
    default: return std::hypot(px - symbol.X, py - symbol.Y);
  }
  double footX = 0, footY = 0, fraction = 0;
  bool atEnd = false;
  return PointToSegmentDistance(footX, footY, fraction, px, py, symbol.X, symbol.Y, x2, y2, atEnd);
}

// "Bus " or "Substation ", the element's name, " (", its number and ")".
std::string TerminalDescription(const TKyObject* element) {
  if (const auto* bus = dynamic_cast<const TBus*>(element))
    return "Bus " + bus->GetName() + " (" + std::to_string(bus->GetBusNum()) + ")";
  if (const auto* substation = dynamic_cast<const TSubstation*>(element))
    return "Substation " + substation->GetName() + " (" + std::to_string(substation->GetNumber()) + ")";
  return {};
}

// A bus's number, a substation's first bus's; 0 for anything else.
std::int32_t TerminalBusNumber(const TKyObject* element) {
  if (const auto* bus = dynamic_cast<const TBus*>(element)) return bus->GetBusNum();
  if (const auto* substation = dynamic_cast<const TSubstation*>(element))
    if (const TBus* first = substation->GetFirstBus()) return first->GetBusNum();
  return 0;
}

bool IsTerminal(const TKyObject* element) {
  return dynamic_cast<const TBus*>(element) || dynamic_cast<const TSubstation*>(element);
}

// The keys of a case branch for a line symbol: an AC branch's from bus, to bus and
// circuit, a DC line's rectifier, inverter and circuit character; the symbol is linked to
// the branch.
void TakeBranch(TBranchObject& line, TKyObject* branch) {
  if (auto* ac = dynamic_cast<TTRLine*>(branch)) {
    line.SetLinkKeys(ac->GetFromBus() ? ac->GetFromBus()->GetBusNum() : 0,
                     ac->GetToBus() ? ac->GetToBus()->GetBusNum() : 0, ac->GetCircuit());
  } else if (auto* dc = dynamic_cast<TDCLine*>(branch)) {
    line.SetLinkKeys(dc->GetRectifierBus() ? dc->GetRectifierBus()->GetBusNum() : 0,
                     dc->GetInverterBus() ? dc->GetInverterBus()->GetBusNum() : 0,
                     std::string(1, dc->GetCircuitID()));
  } else {
    return;
  }
  if (line.GetLinkedObject() != branch) line.SetLinkedObjectDirect(branch);
}

std::u16string Text(const std::string& text) { return UTF8ToWide(text); }

}  // namespace

TKyObject* TKyForm::FindClosestBus(bool linkedOnly, TBusGenericObject*& symbol, double& distance, double x,
                                   double y) const {
  symbol = nullptr;
  distance = KyClosestBusStartDistance;
  Objects().ForEach([&](TScreenObject* object) {
    auto* bus = dynamic_cast<TBusGenericObject*>(object);
    if (!bus || (linkedOnly && !bus->GetLinkedObject())) return;
    const double d = SegmentSymbolDistance(*bus, x, y);
    if (d < distance) distance = d, symbol = bus;
  });
  return symbol ? symbol->GetLinkedObject() : nullptr;
}

TBranchObject* TKyForm::FindBranchSymbol(const TKyObject* branch) const {
  if (!branch) return nullptr;
  TBranchObject* found = nullptr;
  Objects().ForEach([&](TScreenObject* object) {
    if (found) return;
    auto* symbol = dynamic_cast<TBranchObject*>(object);
    if (!symbol || dynamic_cast<TCBGenericObject*>(symbol) || !symbol->IsLayerVisible()) return;
    if (symbol->GetLinkedObject() == branch) found = symbol;
  });
  return found;
}

TBus* TKyForm::ChooseBusInSubstation(const std::string& label, TBus* bus, TSubstation* substation) {
  if (bus || !substation) return bus;
  std::vector<TBus*> buses = substation->GetBusList();
  std::vector<std::pair<std::string, TBus*>> entries;
  for (TBus* member : buses) entries.emplace_back(TerminalDescription(member), member);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (entries.empty()) return nullptr;
  std::vector<std::u16string> choices;
  for (const auto& entry : entries) choices.push_back(Text(entry.first));
  const std::u16string caption = GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:1") + Text(label) +
                                 GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:2");
  const std::u16string explanation = GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:3") + Text(label) +
                                     GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:4") +
                                     Text(TerminalDescription(substation));
  const int picked = CaseOnelineEvents().ChooseFromList(*this, caption, explanation, choices);
  if (picked < 0 || picked >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(picked)].second;
}

bool TKyForm::AssignBranchOfNewLine(TBranchObject& line, TKyObject* start, TKyObject* end) {
  const bool dc = line.IsDCLine();
  const std::string kind = dc ? "DC transmission line" : "transmission line";
  // A line with an open end keeps the number of the end it has.
  if (!IsTerminal(start)) {
    line.FromBus = 0;
    line.ToBus = TerminalBusNumber(end);
    return true;
  }
  if (!IsTerminal(end)) {
    line.ToBus = 0;
    line.FromBus = TerminalBusNumber(start);
    return true;
  }
  auto* startBus = dynamic_cast<TBus*>(start);
  auto* endBus = dynamic_cast<TBus*>(end);
  auto* startSub = dynamic_cast<TSubstation*>(start);
  auto* endSub = dynamic_cast<TSubstation*>(end);
  const std::uint8_t connection = dc ? KyConnectionDCLine : KyConnectionACBranch;
  std::vector<TPSElement*> candidates;
  if (startBus)
    candidates = startBus->GetConnectedElements(end, connection);
  else if (endBus)
    candidates = endBus->GetConnectedElements(start, connection);
  else
    candidates = startSub->GetConnectingElements(end, connection);
  // A substation is always named first.
  const bool endFirst = startBus && endSub;
  const TKyObject* first = endFirst ? end : start;
  const TKyObject* second = endFirst ? start : end;
  const std::string description = TerminalDescription(first) + " and " + TerminalDescription(second);
  if (startBus && endBus) {
    line.FromBus = startBus->GetBusNum();
    line.ToBus = endBus->GetBusNum();
  }
  const std::size_t before = candidates.size();
  TPSElement* lastDrawn = nullptr;
  std::erase_if(candidates, [&](TPSElement* candidate) {
    if (!FindBranchSymbol(candidate)) return false;
    lastDrawn = candidate;
    return true;
  });
  bool makeNew = false;
  if (candidates.size() == 1) {
    TakeBranch(line, candidates.front());
    return true;
  }
  if (candidates.size() > 1) {
    std::vector<std::pair<std::string, TPSElement*>> entries;
    for (TPSElement* candidate : candidates) entries.emplace_back(candidate->whoAmI(0, 0), candidate);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::u16string> choices;
    for (const auto& entry : entries) choices.push_back(Text(entry.first));
    choices.push_back(Text("Add a new line between " + description));
    const std::u16string explanation = Text(std::to_string(candidates.size())) +
                                       GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:2") + u"\n    " +
                                       Text(description) + u".\n" +
                                       GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:3");
    int picked = CaseOnelineEvents().ChooseFromList(*this, GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:1"),
                                                    explanation, choices);
    if (picked < 0 || picked >= static_cast<int>(choices.size())) picked = 0;
    if (picked < static_cast<int>(entries.size())) {
      TakeBranch(line, entries[static_cast<std::size_t>(picked)].second);
      return true;
    }
    makeNew = true;
  } else if (before == 0) {
    makeNew = true;
  } else {
    const std::string opening = before == 1 ? "The " + kind + " between " + description + " is "
                                            : "The " + std::to_string(before) + " " + kind + "s between " +
                                                  description + " are ";
    const char* key = "KYS_Msg_alreadydrawnontheonelineWouldyouliketocreateanewCl";
    const std::string k(key);
    const std::u16string question = Text(opening) + GetMsgText(KyFormSection, k + ":1") + u"\n" +
                                    GetMsgText(KyFormSection, k + ":2") + Text(kind) + u"?\n\n" +
                                    GetMsgText(KyFormSection, k + ":3") + Text(kind) + u".\n" +
                                    GetMsgText(KyFormSection, k + ":4") + Text(kind) + u".";
    if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes) {
      makeNew = true;
    } else {
      TakeBranch(line, lastDrawn);
      return true;
    }
  }
  if (!makeNew) return true;
  // A new branch: the dialog that completes it makes the record.
  TBus* fromBus = ChooseBusInSubstation("From", startBus, startSub);
  if (!fromBus) return false;
  TBus* toBus = ChooseBusInSubstation("To", endBus, endSub);
  if (!toBus) return false;
  line.FromBus = fromBus->GetBusNum();
  line.ToBus = toBus->GetBusNum();
  line.Circuit = dc ? std::string(1, fromBus->GetUniqueDCCircuitID(toBus)) : fromBus->GetUniqueCircuitID(toBus);
  return true;
}

}  // namespace ky
