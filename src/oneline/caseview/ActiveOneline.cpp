/*
 * Keeps the process-wide pointers to the active and last active diagram windows, and the building
 * options with their loading and saving. The pointers sit in function-local statics and own
 * nothing, so whoever destroys a window must clear or replace them. Loading resolves each option
 * on its own through ReadValue, and saving writes the same names under one key.
 */
#include "oneline/caseview/ActiveOneline.h"

#include <optional>
#include <type_traits>

#include "foundation/KyRegistry.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

// Returns a reference to the pointer itself, so callers can assign through it as well as read it.
TKyForm*& ActiveForm() {
  static TKyForm* form = nullptr;
  return form;
}

TNWin*& LastWindow() {
  static TNWin* window = nullptr;
  return window;
}

// Resolves one value in the order user, system, fallback. The step is taken per value, not per
// key: if the user's key exists but lacks BusTieOneCB, that one name is still looked up in the
// system's settings. The read callback must return something like an optional, whose content type
// sets the type of found.
template <class T, class Read>
void ReadValue(const TKyRegistry& user, const TKyRegistry* system, const std::string& key, const char* name,
               T& value, T fallback, Read read) {
  std::optional<std::decay_t<decltype(*read(user, key, name))>> found;
  if (user.KeyExists(key)) found = read(user, key, name);
  if (!found && system && system->KeyExists(key)) found = read(*system, key, name);
  // The cast brings the stored type to the option's own, such as a real to the float BusTieMaxImp.
  value = found ? static_cast<T>(*found) : fallback;
}

}  // namespace

TKyForm* GetActiveOnelineForm() {
  TKyForm* form = ActiveForm();
  if (!form) return nullptr;
  // Goes down one level only: the clicked child is returned as it is, without asking it for a
  // clicked child of its own.
  if (TKyForm* child = form->ClickedEmbeddedOneline()) return child;
  return form;
}

TKyForm* ActiveOnelineFormReference() { return ActiveForm(); }

void SetActiveOnelineForm(TKyForm* form) {
  // Without this test, an activation arriving during destruction would store a pointer about to
  // dangle.
  if (form && !form->IsAlive()) return;
  ActiveForm() = form;
}

// The last window may be any TNWin, so it is converted here, while LastActiveOnelineWindow returns
// it unconverted.
TKyForm* GetLastActiveOnelineForm() { return AsKyForm(LastWindow()); }

TNWin* LastActiveOnelineWindow() { return LastWindow(); }

TNWin* SetLastActiveOneline(TNWin* window) {
  LastWindow() = window;
  return window;
}

TKyBuildingOptions& KyBuildingOptions() {
  static TKyBuildingOptions options;
  return options;
}

void LoadBuildingOptions(const TKyRegistry& user, const TKyRegistry* system, const std::string& key) {
  TKyBuildingOptions& o = KyBuildingOptions();
  // A fresh object supplies the fallbacks, so a value found nowhere returns to its built-in
  // default instead of keeping what an earlier load or the user's work left in the options.
  const TKyBuildingOptions defaults;
  const auto integer = [](const TKyRegistry& r, const std::string& k, const char* n) { return r.TryReadInteger(k, n); };
  const auto real = [](const TKyRegistry& r, const std::string& k, const char* n) { return r.TryReadReal(k, n); };
  const auto boolean = [](const TKyRegistry& r, const std::string& k, const char* n) { return r.TryReadBool(k, n); };
  ReadValue(user, system, key, "BusFieldDigits1", o.BusFieldDigits1, defaults.BusFieldDigits1, integer);
  ReadValue(user, system, key, "BusFieldDigits2", o.BusFieldDigits2, defaults.BusFieldDigits2, integer);
  ReadValue(user, system, key, "LineFieldDigits1", o.LineFieldDigits1, defaults.LineFieldDigits1, integer);
  ReadValue(user, system, key, "LineFieldDigits2", o.LineFieldDigits2, defaults.LineFieldDigits2, integer);
  ReadValue(user, system, key, "OnelineBackgroundColor", o.OnelineBackgroundColor, defaults.OnelineBackgroundColor,
            integer);
  ReadValue(user, system, key, "BusTieMaxImp", o.BusTieMaxImp, defaults.BusTieMaxImp, real);
  ReadValue(user, system, key, "BusTieNoStubs", o.BusTieNoStubs, defaults.BusTieNoStubs, boolean);
  ReadValue(user, system, key, "BusTieOneCB", o.BusTieOneCB, defaults.BusTieOneCB, boolean);
}

bool SaveBuildingOptions(TKyRegistry& user, const std::string& key) {
  const TKyBuildingOptions& o = KyBuildingOptions();
  // Declared before the first write and alive until the function returns, so it spans the key
  // creation and all the writes.
  TKyRegistryUpdate update(user);
  bool ok = user.CreateKey(key);
  // The write stands left of && so that it runs even after an earlier failure; with ok first, one
  // failed write would skip all the rest.
  ok = user.WriteInteger(key, "BusFieldDigits1", o.BusFieldDigits1) && ok;
  ok = user.WriteInteger(key, "BusFieldDigits2", o.BusFieldDigits2) && ok;
  ok = user.WriteInteger(key, "LineFieldDigits1", o.LineFieldDigits1) && ok;
  ok = user.WriteInteger(key, "LineFieldDigits2", o.LineFieldDigits2) && ok;
  ok = user.WriteInteger(key, "OnelineBackgroundColor", o.OnelineBackgroundColor) && ok;
  ok = user.WriteReal(key, "BusTieMaxImp", o.BusTieMaxImp) && ok;
  ok = user.WriteBool(key, "BusTieNoStubs", o.BusTieNoStubs) && ok;
  ok = user.WriteBool(key, "BusTieOneCB", o.BusTieOneCB) && ok;
  return ok;
}

}  // namespace ky
