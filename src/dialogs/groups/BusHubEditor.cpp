#include "dialogs/groups/BusHubEditor.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"

namespace ky {

namespace {

constexpr const char* kUnit = "BusHubDlg";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

const TTransmissionCorridor* FindCorridor(const TPowerSystem& ps, TCorridorKey key) {
  return ps.Corridors().FindByHubs(key.Source, key.Sink);
}

std::string PairText(const TTransmissionCorridor& c, bool names) {
  if (names) return TrimBlank(c.GetSource()->GetName()) + " to " + TrimBlank(c.GetSink()->GetName());
  return std::to_string(c.GetSource()->GetNumber()) + " to " + std::to_string(c.GetSink()->GetNumber());
}

}  // namespace

TBusHubEntries LoadBusHubEntries(const TPowerSystem& ps, int hubNumber) {
  TBusHubEntries e;
  const TBusHub* hub = ps.BusHubs().FindByNumber(hubNumber);
  if (!hub) return e;
  e.Shown = true;
  e.Number = std::to_string(hub->GetNumber());
  e.Name = hub->GetName();
  e.NumBuses = ObjectFieldText(*hub, "NumBusesOwned", 0, 6, 0);
  e.PTDFType = hub->GetPTDFType();
  auto text = [&](std::string_view variable, int location, int decimals) {
    return ObjectFieldText(*hub, variable, location, 7, decimals);
  };
  e.LoadMW = text("LoadMW", 0, 2);
  e.LoadMvar = text("LoadMVR", 0, 2);
  e.GenMW = text("GenMW", 0, 2);
  e.GenMvar = text("GenMVR", 0, 2);
  e.FixedShuntMW = text("BGShuntMW", 2, 1);
  e.FixedShuntMvar = text("BGShuntMVR", 2, 1);
  e.SwitchedShuntMW = text("BGShuntMW", 1, 1);
  e.SwitchedShuntMvar = text("BGShuntMVR", 1, 1);
  e.LineShuntMW = text("BGShuntMW", 3, 1);
  e.LineShuntMvar = text("BGShuntMVR", 3, 1);
  e.UnscaledProdCost = text("GenProdCostUnscaled", 0, 2);
  if (hub->AnyMarginalCostKnown()) {
    e.LMPAverage = ObjectFieldText(*hub, "BGLambdaAvg", 0, 6, 2);
    e.LMPSD = ObjectFieldText(*hub, "BGLambdaSD", 0, 6, 2);
    e.LMPMin = ObjectFieldText(*hub, "BGLambdaMin", 0, 6, 2);
    e.LMPMax = ObjectFieldText(*hub, "BGLambdaMax", 0, 6, 2);
    e.ScaledProdCost = text("GenProdCost", 0, 2);
    e.LMPProfit = text("GenLMPProfitUnscaled", 0, 2);
  }
  return e;
}

TCorridorKey KeyOfCorridor(const TTransmissionCorridor& corridor) {
  if (corridor.IsIncomplete()) return {};
  return {corridor.GetSource()->GetNumber(), corridor.GetSink()->GetNumber()};
}

std::vector<TCorridorItem> CorridorItems(const TPowerSystem& ps, int hubNumber) {
  std::vector<TCorridorItem> items;
  const TBusHub* hub = hubNumber > 0 ? ps.BusHubs().FindByNumber(hubNumber) : nullptr;
  if (hubNumber > 0 && !hub) return items;
  for (int i = 0; i < ps.Corridors().Count(); ++i) {
    const TTransmissionCorridor* c = ps.Corridors().GetCorridor(i);
    if (!c || c->IsIncomplete() || (hub && !c->UsesHub(hub))) continue;
    items.push_back({KeyOfCorridor(*c), PairText(*c, false), PairText(*c, true)});
  }
  return items;
}

bool DeleteCorridorOfKey(TPowerSystem& ps, TCorridorKey key) {
  TTransmissionCorridor* corridor = ps.Corridors().FindByHubs(key.Source, key.Sink);
  if (!corridor || !DialogWritesCase(ps) || !ps.Corridors().RemoveCorridor(corridor, true)) return false;
  ps.SetModified(true);
  return true;
}

int CorridorFieldLocation(const TPowerSystem& ps, TCorridorKey key) {
  int insertAt = 0;
  return ps.Corridors().IndexOfHubs(key.Source, key.Sink, insertAt);
}

TCorridorEntries LoadCorridorEntries(const TPowerSystem& ps, TCorridorKey key) {
  TCorridorEntries e;
  const TTransmissionCorridor* c = FindCorridor(ps, key);
  if (!c) return e;
  e.Shown = true;
  e.NumLines = ObjectFieldText(*c, "NumLinesOwned", 0, 6, 0);
  e.DirectFlow = ObjectFieldText(*c, "TCDirectFlow", 0, 8, 3);
  return e;
}

// ---------------------------------------------------------------------------------------

TBusHubNavigator::TBusHubNavigator(TPowerSystem& ps, int index) : ps_(ps) { ShowIndex(index); }

TBusHub* TBusHubNavigator::Hub() const { return ps_.BusHubs().FindByNumber(number_); }

int TBusHubNavigator::ShownIndex() const { return ps_.BusHubs().IndexOfNumber(number_); }

void TBusHubNavigator::ShowIndex(int index) {
  const TBusHub* hub = ps_.BusHubs().GetHub(index);
  number_ = hub ? hub->GetNumber() : 0;
}

bool TBusHubNavigator::FindByNumber(const std::string& text, IObjectDialogPort& port) {
  const int index = ps_.BusHubs().IndexOfNumber(ReadEntryInteger(text).value_or(0));
  if (index < 0) {
    port.ShowMessage(PiecedMsgText(kUnit, "KYS_Msg_BusHubNumberDoesNotExist", TrimBlank(text)));
    return false;
  }
  ShowIndex(index);
  return true;
}

TBusHubNavigator::TNameResult TBusHubNavigator::FindByName(const std::string& text, IObjectDialogPort& port) {
  const int index = ps_.BusHubs().IndexOfName(text);
  if (index >= 0) {
    ShowIndex(index);
    return TNameResult::Found;
  }
  const std::u16string notFound = PiecedMsgText(kUnit, "KYS_Msg_ABusHubNamedDoesNotExist", text);
  if (!Hub()) {
    port.ShowMessage(notFound);
    return TNameResult::Keep;
  }
  if (yesToAll_) return TNameResult::Rename;
  const TYesNoAll answer = port.ConfirmYesNoAll(notFound + Msg("KYS_Msg_ABusHubNamedDoesNotExist:3"));
  if (answer == TYesNoAll::YesToAll) yesToAll_ = true;
  return answer == TYesNoAll::No ? TNameResult::Keep : TNameResult::Rename;
}

void TBusHubNavigator::SpinUp() {
  const int index = ShownIndex();
  if (index >= 0 && index < ps_.BusHubs().Count() - 1) ShowIndex(index + 1);
}

void TBusHubNavigator::SpinDown() {
  const int index = ShownIndex();
  if (index > 0) ShowIndex(index - 1);
}

void TBusHubNavigator::SetPTDFType(int type) {
  TBusHub* hub = Hub();
  if (!hub || type < KyHubAllGens || type > KyHubWeights || !DialogWritesCase(ps_)) return;
  if (hub->GetPTDFType() == type) return;
  hub->SetPTDFType(static_cast<std::uint8_t>(type));
  ps_.SetModified(true);
}

bool TBusHubNavigator::Save(const std::string& name) {
  TBusHub* hub = Hub();
  if (!hub || !DialogWritesCase(ps_)) return false;
  std::string trimmed = TrimBlank(name);
  if (trimmed.empty()) trimmed = std::to_string(hub->GetNumber());
  if (hub->GetName() != trimmed) {
    hub->SetName(trimmed);
    ps_.SetModified(true);
  }
  return true;
}

}  // namespace ky
