// SaveDataUsingExportFormat(file, description): the case's objects written as the data
// export format description of that name lays out (its blocks, each an object type, which
// of its objects, its fields and the SUBDATA blocks written with each, numbers with the
// description's digits and decimals): one DATA section per block.

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "files/ExportFormatsAux.h"
#include "grids/filters/FilterList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/ExportFormats.h"
#include "objects/KyDataModel.h"
#include "script/ExportFormatWriting.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// Run finds the description, has the whole text built in memory and only then writes the file, so
// a block that fails leaves an existing file as it was.
class TSaveDataUsingExportFormat final : public TScriptCommandClass {
 public:
  TSaveDataUsingExportFormat() : TScriptCommandClass("SaveDataUsingExportFormat", TScriptModeRule::Any, 2, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // Only the file is checked here; an unknown description name comes to light in Run.
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const std::string name(TrimBlankView(arguments[1]));
    const TAuxFileExportFormatData* format = nullptr;
    // The cast gives null for a null model or one of another class. The format then stays null and
    // the command ends with the message below, which also keeps *model further down from being
    // reached with a null pointer.
    if (auto* dataModel = dynamic_cast<TKyDataModel*>(model))
      for (const auto& candidate : dataModel->DataExportFormats())
        if (candidate->GetName() == name) format = candidate.get();  // the last of equal names
    if (!format) {
      errorText = ScriptActionPrefix(objectName()) + "Cannot find Export Format Description \"" + name + "\".";
      return false;
    }
    std::string text;
    if (!WriteObjectsUsingExportFormat(*model, *format, text, errorText)) {
      errorText = ScriptActionPrefix(objectName()) + errorText;
      return false;
    }
    // An error of the write itself goes out without the command prefix.
    return WriteFileSafely(ScriptFileArgument(arguments, 0), text, errorText);
  }
};

}  // namespace

// Callers may use textOut only after true: it is assigned once every block has been handled, while
// a failure returns early with errorText set by the filter step or by the section writer.
bool WriteObjectsUsingExportFormat(TKyGenericDataModel& model, const TAuxFileExportFormatData& format,
                                   std::string& textOut, std::string& errorText) {
  // One options object serves all blocks. The number format is set once, and the two
  // block-dependent members are set again before each section, so nothing carries over from the
  // block before.
  TAuxWriteOptions options;
  options.DefaultWidth = format.TotalDigits;
  options.DefaultDecimals = format.DecimalPlaces;
  std::ostringstream text;
  for (const TDataBlockDescription& block : format.Blocks) {
    if (!block.ObjectClass) continue;
    std::uint8_t kind = block.FilterKind;
    TKyObject* filter = nullptr;
    // With no filter name, the block's own FilterKind is used with a null filter. Otherwise kind
    // and filter, both local to this block, are handed over to be resolved.
    if (!block.FilterName.empty() && !ResolveObjectFilter(&model, *block.ObjectClass, block.FilterName, kind, filter)) {
      std::string unusable;
      std::uint8_t unusedKind = kind;
      // This second parse serves the message alone: a text in unusable is preferred over the
      // general "Cannot find" wording. It works on a copy of kind, and the function returns false
      // either way.
      ParseScriptFilterArgument(&model, *block.ObjectClass, block.FilterName, unusedKind, filter, &unusable);
      errorText = !unusable.empty() ? unusable
                                    : "Cannot find the filter \"" + block.FilterName + "\" of the " +
                                          block.ObjectClass->objectName() + " block of \"" + format.GetName() + "\".";
      return false;
    }
    const std::optional<std::vector<TKyObject*>> objects = model.GetFilteredObjectList(*block.ObjectClass, kind, filter);
    // No list at all skips the block without an error; a list that is present but empty still goes
    // to the section writer.
    if (!objects) continue;
    // A block with fields passes them along with OnlyKeyFields true; one without passes a null
    // field list with OnlyKeyFields false.
    options.OnlyKeyFields = !block.Fields.Empty();
    options.SubDataClasses = &block.SubData;
    if (!TCustomAuxFileData::WriteDataSection(text, model, errorText, options, *objects,
                                              block.Fields.Empty() ? nullptr : &block.Fields, *block.ObjectClass))
      return false;
  }
  textOut = text.str();
  return true;
}

void RegisterExportFormatScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TSaveDataUsingExportFormat>());
}

}  // namespace ky
