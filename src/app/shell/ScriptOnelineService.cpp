// The oneline host's operations by name and the script commands' diagram service over the
// installed host: a script names its onelines by path or name, the host finds, opens, loads,
// saves and closes them.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "app/shell/CaseOnelines.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineClose.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/geography/SelectionByCriteria.h"
#include "oneline/geography/ShapefileExport.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/options/CriteriaSets.h"
#include "objects/KyGenericDataModel.h"
#include "script/ScriptAction.h"
#include "script/ScriptOnelines.h"

namespace ky {

// Returns an index into Forms(), or -1 when there is no match. The index holds only as long as
// that list does not change, so use it before opening or closing another oneline. With three forms
// open, an empty name and no active one among them, the result is 2, the last in the list.
int IKyOnelineHost::FindOneline(const std::string& name) const {
  const std::vector<TKyForm*> forms = Forms();
  if (!name.empty()) return FindOnelineByName(forms, name);
  // The active oneline, else the one opened last.
  for (TKyForm* active : {GetActiveOnelineForm(), GetLastActiveOnelineForm()}) {
    // The active form counts only if it is in this host's list. The null test keeps a missing
    // active form from matching an empty entry.
    const auto found = std::find(forms.begin(), forms.end(), active);
    if (active && found != forms.end()) return static_cast<int>(found - forms.begin());
  }
  return forms.empty() ? -1 : static_cast<int>(forms.size()) - 1;
}

bool IKyOnelineHost::LoadDisplayFile(std::size_t index, const std::string& fileName, std::uint8_t createMode,
                                     std::string& errorText) {
  const std::vector<TKyForm*> forms = Forms();
  if (index >= forms.size()) return false;
  const bool loaded = LoadDisplayAuxFile(fileName, *forms[index], createMode, ScriptLog());
  // Reported after a failed load too, because a file that was not loaded fully may already have
  // changed the diagram.
  OnelineChanged(index);
  if (!loaded) errorText = "could not load the display auxiliary file " + fileName + " fully.";
  return loaded;
}

bool IKyOnelineHost::SaveOnelineAs(std::size_t index, const std::string& path, int filterIndex,
                                   std::string& errorText) {
  const std::vector<TKyForm*> forms = Forms();
  if (index >= forms.size()) return false;
  const bool saved = SaveDisplayAs(*forms[index], path, filterIndex, errorText);
  OnelineChanged(index);
  return saved;
}

// Asks each open oneline in turn and stops at the first that may not close. Nothing is closed
// here, but a oneline saved before the refusal stays saved.
bool IKyOnelineHost::ConfirmOnelinesRelease() {
  for (TKyForm* form : Forms())
    if (form && !OnelineMayClose(*form, [this, form] { return SaveOnelineBeforeRelease(*form); })) return false;
  return true;
}

bool IKyOnelineHost::SaveOnelineBeforeRelease(TKyForm& form) {
  // A result of 1 is the only one taken as saved. Otherwise Modified stays set, so the changes
  // still count as unsaved.
  const bool saved = form.SaveOneline(KyCurrentOnelineFormatIndex, 230, false) == 1;
  if (saved) form.Modified = false;
  return saved;
}

namespace {

// Carries out the script commands in one pattern: get the host, turn the oneline name into an
// index, then let the host do the work. The step that fails writes errorText, and the method
// returns Failed without going on. The class has no data members, so one instance serves all
// scripts.
class TScriptOnelineService final : public IKyScriptOnelines {
 public:
  TResult Open(const std::string& fileName, const std::string& viewName, std::string& errorText) override {
    IKyOnelineHost* host = Host(errorText);
    if (!host) return TResult::Failed;
    const std::string path = CanonicalOnelinePath(fileName);
    std::error_code ec;
    // The error_code overload reports an unreadable path as "not a regular file" instead of
    // throwing into the script.
    if (!std::filesystem::is_regular_file(path, ec)) {
      errorText = "cannot find the oneline file " + fileName + ".";
      return TResult::Failed;
    }
    switch (host->OpenOneline(path)) {
      case IKyOnelineHost::TOpenResult::Opened: break;
      case IKyOnelineHost::TOpenResult::NotRead: errorText = "could not read the oneline " + fileName + "."; return TResult::Failed;
      case IKyOnelineHost::TOpenResult::Unrecognised:
        errorText = "cannot open " + fileName + " as a oneline.";
        return TResult::Failed;
    }
    if (viewName.empty()) return TResult::Done;
    // OpenOneline returns only a result, so the form is looked up again by the same canonical
    // path. If the view is missing, the oneline stays open and the script gets ViewNotFound rather
    // than Failed.
    const int index = host->FindOneline(path);
    TKyForm* form = index < 0 ? nullptr : host->Forms()[static_cast<std::size_t>(index)];
    if (!form || !ShowSavedView(*form, viewName)) return TResult::ViewNotFound;
    return TResult::Done;
  }

  TResult Close(const std::string& onelineName, std::string& errorText) override {
    IKyOnelineHost* host = Host(errorText);
    // Without a host, Host has already written the message, and -1 leads to the same exit as an
    // unknown name.
    const int index = host ? Find(*host, onelineName, errorText) : -1;
    if (index < 0) return TResult::Failed;
    host->CloseOneline(static_cast<std::size_t>(index));
    return TResult::Done;
  }

  TResult Save(const std::string& fileName, const std::string& onelineName, const std::string& format,
               std::string& errorText) override {
    // The format word is checked before anything else, so an unknown one is reported even when no
    // host or oneline is available. Filter 0 means the word was not recognised.
    const int filter = SaveDisplayFilterOfWord(format);
    if (filter == 0) {
      errorText = "knows no oneline format \"" + format + "\".";
      return TResult::Failed;
    }
    IKyOnelineHost* host = Host(errorText);
    const int index = host ? Find(*host, onelineName, errorText) : -1;
    if (index < 0) return TResult::Failed;
    std::string reason;
    if (host->SaveOnelineAs(static_cast<std::size_t>(index), CanonicalOnelinePath(fileName), filter, reason))
      return TResult::Done;
    errorText = "could not save the oneline: " + reason;
    return TResult::Failed;
  }

  TResult LoadDisplayFile(const std::string& fileName, const std::string& onelineName, bool create,
                          std::string& errorText) override {
    IKyOnelineHost* host = Host(errorText);
    const int index = host ? Find(*host, onelineName, errorText) : -1;
    if (index < 0) return TResult::Failed;
    // The script decides about creating objects through its create argument, and neither mode
    // chosen here asks the user.
    return host->LoadDisplayFile(static_cast<std::size_t>(index), CanonicalOnelinePath(fileName),
                                 create ? KyCreateWithoutAsking : KyCreateNever, errorText)
               ? TResult::Done
               : TResult::Failed;
  }

  TResult ExportShapefile(const std::string& fileName, const std::string& onelineName,
                          const std::string& descriptionName, bool lonLat, std::string& errorText) override {
    IKyOnelineHost* host = Host(errorText);
    if (!host) return TResult::Failed;
    // Calls the host directly instead of Find, because this command has its own wording for a
    // missing oneline. An empty name still means the active one.
    const int index = host->FindOneline(onelineName);
    if (index < 0) {
      errorText = "Cannot find Oneline \"" + onelineName + "\".";
      return TResult::Failed;
    }
    // The cast gives null both for an unknown name and for a set of another type, so one test
    // covers the two.
    const auto* set =
        dynamic_cast<const TShapeFileExportDescription*>(KyShapefileExportDescriptions().FindByName(descriptionName));
    if (!set) {
      errorText = "Cannot find Shape File Export Description \"" + descriptionName + "\".";
      return TResult::Failed;
    }
    TKyForm& form = *host->Forms()[static_cast<std::size_t>(index)];
    const std::vector<TScreenObject*> objects = CollectShapefileExportObjects(form, *set, false);
    // The writer's reason is collected apart, so that errorText gets it behind a lead-in.
    std::string reason;
    if (ExportObjectsToShapefile(objects, ShapefileExportFields(*set), CanonicalOnelinePath(fileName), lonLat, &form,
                                 reason))
      return TResult::Done;
    errorText = "could not write the shapefile: " + reason;
    return TResult::Failed;
  }

 private:
  static IKyOnelineHost* Host(std::string& errorText) {
    IKyOnelineHost* host = KyOnelineHost();
    if (!host) errorText = "cannot run: no diagram windows can be opened here.";
    return host;
  }
  // Adds the message to FindOneline's -1. An empty name fails only when no oneline is open, hence
  // the separate text.
  static int Find(const IKyOnelineHost& host, const std::string& name, std::string& errorText) {
    const int index = host.FindOneline(name);
    if (index < 0)
      errorText = name.empty() ? std::string("finds no open oneline.") : "cannot find the oneline \"" + name + "\".";
    return index;
  }
};

}  // namespace

void InstallScriptOnelineService() {
  static std::once_flag once;
  // Repeated or simultaneous calls install the service once. The static object outlives this
  // function, so the registered pointer stays valid after the return.
  std::call_once(once, [] {
    static TScriptOnelineService service;
    SetScriptOnelines(&service);
  });
}

}  // namespace ky
