/*
 * Keeps two registries keyed by symbol class, one of functions that open a dialog and one of
 * functions that apply it unseen. A symbol's entry is found by climbing from its class through the
 * parents, so the most derived registration wins. When the climb finds nothing, opening answers
 * false but applying answers true.
 */
#include "oneline/caseview/SymbolDialogs.h"

#include <map>
#include <utility>

#include "oneline/ScreenObject.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Created on first use, so it is ready however early a registration comes. The keys are addresses,
// so a class object must outlive its entry.
std::map<const TKyObjectClass*, TSymbolDialogOpener>& Openers() {
  static std::map<const TKyObjectClass*, TSymbolDialogOpener> openers;
  return openers;
}

std::map<const TKyObjectClass*, TSymbolDialogApplier>& Appliers() {
  static std::map<const TKyObjectClass*, TSymbolDialogApplier> appliers;
  return appliers;
}

}  // namespace

void RegisterSymbolDialog(const TKyObjectClass& symbolClass, TSymbolDialogOpener opener) {
  if (opener)
    Openers()[&symbolClass] = std::move(opener);
  else
    Openers().erase(&symbolClass);
}

// Returned by value, so a wrapper can keep the old opener while registering itself for the same
// class.
TSymbolDialogOpener SymbolDialogOf(const TKyObjectClass& symbolClass) {
  const auto found = Openers().find(&symbolClass);
  return found == Openers().end() ? TSymbolDialogOpener{} : found->second;
}

bool OpenSymbolDialog(TScreenObject& symbol) {
  if (RemotixServerMode.load()) return false;  // no user to answer a dialog
  for (const TKyObjectClass* cls = &symbol.Class(); cls; cls = cls->Parent()) {
    const auto found = Openers().find(cls);
    // A copy: the dialog may register again while it runs.
    if (found != Openers().end()) return TSymbolDialogOpener(found->second)(symbol);
  }
  return false;
}

// Server mode is not consulted, so this can be true for a symbol whose dialog OpenSymbolDialog
// then declines to open.
bool HasSymbolDialog(const TScreenObject& symbol) {
  for (const TKyObjectClass* cls = &symbol.Class(); cls; cls = cls->Parent())
    if (Openers().count(cls)) return true;
  return false;
}

void RegisterSymbolDialogApplier(const TKyObjectClass& symbolClass, TSymbolDialogApplier applier) {
  if (applier)
    Appliers()[&symbolClass] = std::move(applier);
  else
    Appliers().erase(&symbolClass);
}

bool ApplySymbolDialogWithoutShowing(TScreenObject& symbol) {
  if (RemotixServerMode.load()) return true;
  for (const TKyObjectClass* cls = &symbol.Class(); cls; cls = cls->Parent()) {
    const auto found = Appliers().find(cls);
    // Called through a copy, so an applier that replaces its own entry does not destroy the
    // function being run.
    if (found != Appliers().end()) return TSymbolDialogApplier(found->second)(symbol);
  }
  return true;
}

}  // namespace ky
