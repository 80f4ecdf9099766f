// The diagram commands: OpenOneline("file"[, "view"]), CloseOneline(["oneline"]),
// SaveOneline("file", ["oneline"][, format]), LoadAXD("file", ["oneline"][, create]) and
// ExportOnelineAsShapefile("file", "oneline", "description"[, lonlat]). File names are
// taken from the script folder when relative; an empty oneline name is the active oneline.
// The windows are the program's, reached through the installed IKyScriptOnelines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "script/ScriptOnelines.h"

namespace ky {

namespace {

// Turns five script words into calls on whatever diagram windows the program has installed. One
// command class serves all five: its kind picks the argument checks, then the call that Run makes,
// and the result becomes either success or the statement's error text. The installed pointer lives
// in a function static that SetScriptOnelines writes and that ScriptOnelines and Run read, so it
// must be set before a command can do its work. Registration ties a script word to its kind and
// argument counts.
IKyScriptOnelines*& Installed() {
  static IKyScriptOnelines* onelines = nullptr;
  return onelines;
}

class TOnelineCommand : public TScriptCommandClass {
 public:
  enum class TKind { Open, Close, Save, LoadDisplay, Shapefile };
  TOnelineCommand(std::string word, TKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, minArguments, maxArguments), kind_(kind) {}

  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // The first argument names a file for every command but CloseOneline.
    if (kind_ == TKind::LoadDisplay && !CheckScriptYesNoArgument(arguments, 2, errorText)) return false;
    // The yes/no argument sits at index 3 here but at index 2 for LoadAXD, because a description
    // comes before it. Run reads the same indexes, so the two must change together.
    if (kind_ == TKind::Shapefile && !CheckScriptYesNoArgument(arguments, 3, errorText)) return false;
    return kind_ == TKind::Close || CheckScriptFileArgument(arguments, 0, errorText);
  }

  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    IKyScriptOnelines* onelines = Installed();
    if (!onelines) {
      errorText = ScriptActionPrefix(objectName()) + "cannot run: this program opens no diagram windows.";
      return false;
    }
    std::string reason;
    // Starts as Failed, so a kind without a case of its own would end as an error and not as a
    // success.
    IKyScriptOnelines::TResult result = IKyScriptOnelines::TResult::Failed;
    switch (kind_) {
      case TKind::Open:
        result = onelines->Open(ScriptFileArgument(arguments, 0), ScriptTextArgument(arguments, 1), reason);
        break;
      case TKind::Close: result = onelines->Close(OnelineName(arguments, 0), reason); break;
      case TKind::Save:
        result = onelines->Save(ScriptFileArgument(arguments, 0), OnelineName(arguments, 1),
                                ScriptTextArgument(arguments, 2), reason);
        break;
      case TKind::LoadDisplay:
        result = onelines->LoadDisplayFile(ScriptFileArgument(arguments, 0), OnelineName(arguments, 1),
                                           ScriptYesNoArgument(arguments, 2, true), reason);
        break;
      case TKind::Shapefile: {
        std::string file = ScriptFileArgument(arguments, 0);
        // The ending is added when the name has none: "lines" becomes "lines.shp", while
        // "lines.dat" goes on unchanged.
        if (std::filesystem::path(file).extension().empty()) file += ".shp";
        result = onelines->ExportShapefile(file, OnelineName(arguments, 1), ScriptTextArgument(arguments, 2),
                                           ScriptYesNoArgument(arguments, 3, true), reason);
        // This case reports its own failure, so the reason is shown for ViewNotFound too; the
        // shared ending below would replace it with "View not found".
        if (result != IKyScriptOnelines::TResult::Done) {
          errorText = ScriptActionPrefix(objectName()) + reason;
          return false;
        }
        break;
      }
    }
    if (result == IKyScriptOnelines::TResult::Done) return true;
    errorText = ScriptActionPrefix(objectName()) +
                (result == IKyScriptOnelines::TResult::ViewNotFound ? std::string("View not found") : reason);
    return false;
  }

 private:
  // A oneline is named by its window name, its file name or its path (from the script
  // folder when relative); empty stays empty.
  static std::string OnelineName(const std::vector<std::string>& arguments, std::size_t index) {
    const std::string name = ScriptTextArgument(arguments, index);
    // A slash marks a path: "Main" goes on as typed, while "views/Main" is resolved first.
    return name.find('/') == std::string::npos ? name : ResolveScriptFileName(name);
  }

  TKind kind_;
};

}  // namespace

IKyScriptOnelines* SetScriptOnelines(IKyScriptOnelines* onelines) {
  // The former pointer is handed back so that a caller can restore it later. Nothing here deletes
  // either object, so the installed one must live as long as it is installed; null makes the
  // commands fail with their error text again.
  IKyScriptOnelines* previous = Installed();
  Installed() = onelines;
  return previous;
}

IKyScriptOnelines* ScriptOnelines() { return Installed(); }

void RegisterOnelineScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  using K = TOnelineCommand::TKind;
  classes.push_back(std::make_unique<TOnelineCommand>("OpenOneline", K::Open, 1, 2));
  classes.push_back(std::make_unique<TOnelineCommand>("CloseOneline", K::Close, 0, 1));
  classes.push_back(std::make_unique<TOnelineCommand>("LoadAXD", K::LoadDisplay, 2, 3));
  classes.push_back(std::make_unique<TOnelineCommand>("ExportOnelineAsShapefile", K::Shapefile, 3, 4));
  classes.push_back(std::make_unique<TOnelineCommand>("SaveOneline", K::Save, 1, 3));
}

}  // namespace ky
