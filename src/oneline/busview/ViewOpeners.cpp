/*
 * Finds or creates a bus or substation view, tells it what to show and has the main window refresh
 * its commands. Both openers go through OpenOrReuse, which receives a reference to the setting of
 * its kind in BusViewGlobals, so an answer "to All" given in the question is remembered there. The
 * grids reach the same openers through the hooks that InstallViewOpeners fills.
 */
#include "oneline/busview/ViewOpeners.h"

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/SelectionGroup.h"
#include "oneline/busview/BusView.h"
#include "oneline/busview/BusViewSettings.h"
#include "oneline/busview/SubstationView.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/ActiveOneline.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The question "a view is open already: another?" pieced from the key (":1", an empty
// line, then ":2" to ":5" each on a line of its own).
std::u16string OpenAnotherText(std::string_view key) {
  std::u16string text = GetMsgText("ZidoZiri", std::string(key) + ":1") + u"\n";
  for (int piece = 2; piece <= 5; ++piece) text += u"\n" + GetMsgText("ZidoZiri", std::string(key) + ":" + std::to_string(piece));
  return text;
}

// Whether another view opens when one is open: by the setting, asking while it is Prompt.
bool OpenAnother(std::uint8_t& setting, std::string_view key) {
  switch (setting) {
    case KyViewsAlways:
      return true;
    case KyViewsNever:
      return false;
    default:
      break;
  }
  const int answer = KyMessageDlg(OpenAnotherText(key), KyDlgConfirmation,
                                  KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0, KyResultNo, false);
  // Plain Yes and No hold for this one opening; the "to All" answers also write the setting, so
  // the question does not come up again while that value stands.
  if (answer == KyResultYes) return true;
  if (answer == KyResultNoToAll) {
    setting = KyViewsNever;
    return false;
  }
  if (answer == KyResultYesToAll) {
    setting = KyViewsAlways;
    return true;
  }
  return false;
}

// Gives the view to show in, either the open one or a new one. A reused view is raised when a host
// exists, and is returned even without one. The result is null when no view of the type comes back
// from ShowNewAutoView, so callers test it.
template <class TView>
TView* OpenOrReuse(TPowerSystem& ps, std::uint8_t& setting, std::string_view key) {
  TView* open = FirstOpenAutoView<TView>();
  if (open && !OpenAnother(setting, key)) {
    if (IKyAutoViewHost* host = AutoViewHost()) host->Raise(*open);
    return open;
  }
  return dynamic_cast<TView*>(ShowNewAutoView(std::make_unique<TView>(&ps)));
}

// The bus of the first bus symbol selected on the active case diagram.
TBus* SelectedBus() {
  TKyForm* form = GetActiveOnelineForm();
  if (!form) return nullptr;
  TBus* found = nullptr;
  form->Selection().ForEach([&found](TScreenObject* o) {
    // ForEach offers no early stop here, so later symbols are skipped by this test. A bus symbol
    // without a linked bus leaves the search running.
    if (found) return;
    if (auto* symbol = dynamic_cast<TBusObject*>(o)) found = symbol->LinkedBus();
  });
  return found;
}

}  // namespace

TBusViewOneLine* OpenBusView(TBus* bus, TPowerSystem& ps) {
  // The selection is read before a view is opened or raised, while the active diagram is still the
  // one the user selected on.
  if (!bus) bus = SelectedBus();
  TBusViewOneLine* view =
      OpenOrReuse<TBusViewOneLine>(ps, BusViewGlobals().MultipleViews, "KYS_Msg_ABusViewisalreadyopenWouldyouliketoopenanewbusview");
  if (!view) return nullptr;
  view->HandleShowBus(bus ? bus->GetBusNum() : 0);
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
  return view;
}

TSubstationViewOneLine* OpenSubstationView(TKyObject* substationOrBus, TPowerSystem& ps) {
  TSubstationViewOneLine* view = OpenOrReuse<TSubstationViewOneLine>(
      ps, BusViewGlobals().SubViewMultipleViews, "KYS_Msg_ASubstationViewisalreadyopenWouldyouliketoopenanew");
  if (!view) return nullptr;
  // One integer carries both kinds: substation 12 gives 12, bus 12 gives -12, and null or another
  // object leaves 0. The sign must be kept, as the numbers of the two kinds may coincide.
  int key = 0;
  if (auto* substation = dynamic_cast<TSubstation*>(substationOrBus)) key = substation->GetNumber();
  if (auto* bus = dynamic_cast<TBus*>(substationOrBus)) key = -bus->GetBusNum();
  view->HandleShowKey(key);
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
  return view;
}

void InstallViewOpeners() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  TKyCaseGridHooks& hooks = KyCaseGridHooks();
  // The hooks hand over references, so the fallback to the selected bus does not apply on this
  // route.
  hooks.OpenBusViewOneline = [](TPowerSystem& ps, TBus& bus) { OpenBusView(&bus, ps); };
  hooks.OpenSubstationViewOneline = [](TPowerSystem& ps, TKyObject& object) { OpenSubstationView(&object, ps); };
}

}  // namespace ky
