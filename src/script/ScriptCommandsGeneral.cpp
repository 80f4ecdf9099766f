// The general script commands: the end of a run, loading script and data sections, the
// selection, saving, creating, setting and deleting objects, and files.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/AuxFileLoader.h"
#include "files/AuxRecordValues.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/filters/AdvancedSort.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "network/ElementKeyFields.h"
#include "objects/ClassLoadScope.h"
#include "objects/FileTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ObjectFieldDescriptions.h"
#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/SuperArea.h"
#include "script/CommandLineFile.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

// The object type of argument Index; false with a text when the model has none of that name.
bool CheckTypeArgument(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                       std::size_t index, std::string& errorText) {
  if (index >= arguments.size() || ParseScriptObjectType(model, arguments[index])) return true;
  errorText = "names the object type \"" + std::string(TrimBlankView(arguments[index])) +
              "\", which does not exist.";
  return false;
}

// The type's objects that pass the filter argument at Index (empty or missing: all).
// True when the filter argument names a filter (an advanced filter, SELECTED, AREAZONE); an
// empty one (or "") names none. A name no filter has counts as one: FilteredObjects refuses it.
bool HasFilterText(TKyGenericDataModel* model, const TKyObjectClass& cls, const std::string& text) {
  std::uint8_t kind = KyFilterKindAll;
  TKyObject* filter = nullptr;
  return !ResolveObjectFilter(model, cls, text, kind, filter) || kind != KyFilterKindAll || filter;
}

bool FilteredObjects(TKyGenericDataModel* model, const TKyObjectClass& cls,
                     const std::vector<std::string>& arguments, std::size_t index,
                     std::vector<TKyObject*>& objects, std::string& errorText) {
  std::uint8_t kind = KyFilterKindAll;
  TKyObject* filter = nullptr;
  const std::string text = index < arguments.size() ? arguments[index] : std::string();
  if (!ResolveObjectFilter(model, cls, text, kind, filter)) {
    errorText = FilterRefusalText(model, cls, text);
    return false;
  }
  objects = model->GetFilteredObjectList(cls, kind, filter).value_or(std::vector<TKyObject*>{});
  return true;
}

// ---- ExitProgram ----

class TExitProgram final : public TScriptCommandClass {
 public:
  TExitProgram() : TScriptCommandClass("ExitProgram", TScriptModeRule::Any, 0, 0) {}
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>&, std::string&) const override {
    // The script run ends here; the program (or the automation server) decides what else
    // ends. The main window closes without questions.
    RequestScriptRunEnd();
    SendMainWindowMessage(KyMsgExitProgram, 0, 0);
    return true;
  }
};

// ---- LoadScript(file [, section]) and LoadData(file, section [, create]) ----

class TLoadSection final : public TScriptCommandClass {
 public:
  TLoadSection(std::string word, std::uint8_t kinds, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, minArguments, maxArguments),
        kinds_(kinds) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptYesNoArgument(arguments, 2, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    // A section name may hold blanks (the statement's quotes are already removed).
    return LoadAuxFileSection(ScriptFileArgument(arguments, 0), model, errorText,
                              TrimBlankView(Arg(arguments, 1)), kinds_, ScriptLog(), nullptr,
                              ScriptYesNoArgument(arguments, 2, true));
  }

 private:
  std::uint8_t kinds_;
};

// ---- SelectAll / UnSelectAll([type [, filter]]) ----

class TSelectAll final : public TScriptCommandClass {
 public:
  TSelectAll(std::string word, bool flag)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, 0, 2), flag_(flag) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckTypeArgument(model, arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (arguments.empty() || TrimBlankView(arguments[0]).empty()) {
      model->SetSelectedForAll(flag_);
      return true;
    }
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    std::vector<TKyObject*> objects;
    if (!FilteredObjects(model, *cls, arguments, 1, objects, errorText)) return false;
    for (TKyObject* object : objects) object->SetSelected(flag_);
    return true;
  }

 private:
  bool flag_;
};

// ---- SaveData(file, format, type, [fields] [, [subdata] [, filter [, [sort fields]]]]) ----
// ---- SaveDataWithExtra(the same [, [extra header names], [extra values]]) ----

class TSaveData final : public TScriptCommandClass {
 public:
  explicit TSaveData(bool withExtra)
      : TScriptCommandClass(withExtra ? "SaveDataWithExtra" : "SaveData", TScriptModeRule::Any, 4,
                            withExtra ? 9 : 7) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
    const std::string form = AsciiUpperText(TrimBlankView(arguments[1]));
    if (form != "AUXDEF" && form != "AUXCSV" && form != "DEFAUX" && form != "CSVAUX") {
      errorText = "can save AUXDEF or AUXCSV data, not \"" + arguments[1] + "\".";
      return false;
    }
    if (!CheckTypeArgument(model, arguments, 2, errorText)) return false;
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[2]);
    TSGFieldList fields;
    if (!ParseScriptFieldList(*cls, arguments[3], fields, errorText)) return false;
    TSGFieldList sortFields;
    if (arguments.size() > 6 && !ParseScriptFieldList(*cls, arguments[6], sortFields, errorText)) return false;
    const std::size_t names = ParseScriptList(Arg(arguments, 7)).size();
    const std::size_t values = ParseScriptList(Arg(arguments, 8)).size();
    if (names != values) {
      errorText = "needs one extra value for each extra header name: " + std::to_string(names) + " names, " +
                  std::to_string(values) + " values.";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[2]);
    TSGFieldList fields;
    ParseScriptFieldList(*cls, arguments[3], fields, errorText);
    std::vector<TKyObject*> objects;
    if (!FilteredObjects(model, *cls, arguments, 5, objects, errorText)) return false;
    // Sorted by the sort fields, the first deciding (each sort keeps the order of equals).
    if (arguments.size() > 6) {
      TSGFieldList sortFields;
      ParseScriptFieldList(*cls, arguments[6], sortFields, errorText);
      for (auto f = sortFields.Items().rbegin(); f != sortFields.Items().rend(); ++f)
        TSortingKyObjectList::SortListByField(objects, f->FieldType, f->Location, 1);
    }
    TKyClassList subData;
    for (const std::string& name : ParseScriptList(Arg(arguments, 4)))
      if (const TKyObjectClass* sub = TKyObject::FindSubDataClassByName(*cls, name))
        subData.push_back(sub);
    TAuxWriteOptions options;
    options.Form = AuxFormatFromName(arguments[1]);
    options.SubDataClasses = &subData;
    // The fields asked and the key fields that find the objects again, nothing else.
    options.OnlyKeyFields = fields.Count() > 0;
    const std::vector<std::string> names = ParseScriptList(Arg(arguments, 7));
    const std::vector<std::string> values = ParseScriptList(Arg(arguments, 8));
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
      options.ExtraColumns.emplace_back(names[i], values[i]);
    std::ostringstream text;
    if (!TCustomAuxFileData::WriteDataSection(text, *model, errorText, options, objects,
                                              fields.Count() > 0 ? &fields : nullptr, *cls))
      return false;
    return WriteFileSafely(ScriptFileArgument(arguments, 0), text.str(), errorText);
  }
};

// ---- WriteTextToFile(file, text [, append]) ----

class TWriteTextToFile final : public TScriptCommandClass {
 public:
  TWriteTextToFile() : TScriptCommandClass("WriteTextToFile", TScriptModeRule::Any, 2, 3) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptYesNoArgument(arguments, 2, errorText);
  }
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    return WriteScriptTextFile(ScriptFileArgument(arguments, 0), arguments[1] + "\n",
                               ScriptYesNoArgument(arguments, 2, false), errorText);
  }
};

// The type argument of the deleting commands: a type the present mode may delete.
bool CheckDeletableType(TKyGenericDataModel* model, const std::vector<std::string>& arguments, std::string& errorText) {
  if (!CheckTypeArgument(model, arguments, 0, errorText)) return false;
  const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
  if (model->HasDeletionAuthority(*cls)) return true;
  errorText = "cannot delete " + cls->objectName() + " objects in this mode.";
  return false;
}

// ---- Delete(type [, filter]) ----

class TDeleteObjects final : public TScriptCommandClass {
 public:
  TDeleteObjects() : TScriptCommandClass("Delete", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckDeletableType(model, arguments, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    std::vector<TKyObject*> objects;
    if (!FilteredObjects(model, *cls, arguments, 1, objects, errorText)) return false;
    // Buses (and the windings of three-winding transformers) go first, with what is
    // attached to them; the list keeps only what is left to delete.
    const std::size_t listed = objects.size();
    model->DeleteObjectList(objects);
    int refused = 0;
    for (TKyObject* object : objects)
      if (!model->DeleteObject(object)) ++refused;
    if (refused > 0)
      errorText = std::to_string(refused) + " of " + std::to_string(listed) + " " +
                  cls->objectName() + " objects could not be deleted.";
    return true;
  }
};

// ---- DeleteIncludingContents(type [, filter]) ----
// Areas, zones and substations go with their buses (and all that is attached to them), super
// areas with their areas, multi-section lines with their sections and dummy buses,
// three-winding transformers with their windings and star bus; other objects as Delete.

// The objects that go before the object itself.
std::vector<TKyObject*> ContentsOf(TKyObject* object) {
  std::vector<TKyObject*> contents;
  auto addBuses = [&contents](const TBusGroup& group) {
    for (TBus* bus : group.GetBusList()) contents.push_back(bus);
  };
  if (auto* superArea = dynamic_cast<TSuperArea*>(object)) {
    for (TArea* area : superArea->Areas()) addBuses(*area);
    for (TArea* area : superArea->Areas()) contents.push_back(area);
  } else if (auto* group = dynamic_cast<TBusGroup*>(object)) {
    addBuses(*group);
  } else if (auto* xf = dynamic_cast<T3WXFormer*>(object)) {
    for (int k = 0; k < 3; ++k)
      if (TTRLine* winding = xf->GetWinding(k)) contents.push_back(winding);
  }
  return contents;
}

class TDeleteIncludingContents final : public TScriptCommandClass {
 public:
  TDeleteIncludingContents() : TScriptCommandClass("DeleteIncludingContents", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckDeletableType(model, arguments, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    std::vector<TKyObject*> objects;
    if (!FilteredObjects(model, *cls, arguments, 1, objects, errorText)) return false;
    TPowerSystem* ps = ScriptCase(model);
    // Each object is looked for again before it goes: one deletion may take others along.
    int refused = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const auto present = model->GetObjectList(*cls).value_or(std::vector<TKyObject*>{});
      TKyObject* object = objects[i];
      if (std::find(present.begin(), present.end(), object) == present.end()) continue;
      if (ps && dynamic_cast<TMSLine*>(object)) {
        if (!ps->DeleteObjectWithParts(object)) ++refused;
        continue;
      }
      std::vector<TKyObject*> contents = ContentsOf(object);
      if (!contents.empty() && ps && !ps->HasDeletionAuthority(contents.front()->Class())) {
        ++refused;
        continue;
      }
      model->DeleteObjectList(contents);
      for (TKyObject* part : contents) model->DeleteObject(part);
      const auto left = model->GetObjectList(*cls).value_or(std::vector<TKyObject*>{});
      if (std::find(left.begin(), left.end(), object) != left.end() && !model->DeleteObject(object)) ++refused;
    }
    if (refused > 0)
      errorText = std::to_string(refused) + " of " + std::to_string(objects.size()) + " " + cls->objectName() +
                  " objects could not be deleted.";
    return true;
  }
};

// ---- SaveObjectFields(file) ----
// Every object type with its SUBDATA types and fields: a text file, or for a name ending in
// .xlsx a workbook whose sheet "ObjectFields" holds the lines' columns.

bool IsWorkbookName(const std::string& fileName) {
  return AsciiUpperText(fs::path(fileName).extension().string()) == ".XLSX";
}

class TSaveObjectFields final : public TScriptCommandClass {
 public:
  TSaveObjectFields() : TScriptCommandClass("SaveObjectFields", TScriptModeRule::Any, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const std::string fileName = ScriptFileArgument(arguments, 0);
    if (!IsWorkbookName(fileName)) return KyWriteObjectFieldDescriptions(*model, fileName, errorText);
    TKySpreadsheetBook book;
    book.Path = fileName;
    TKySpreadsheetSheet sheet;
    sheet.Name = "ObjectFields";
    for (const std::string& line : KyListObjectFieldDescriptions(*model)) sheet.Cells.push_back(SplitTabs(line));
    sheet.TextColumns.assign(6, true);
    book.Sheets.push_back(std::move(sheet));
    return WriteSpreadsheetBook(book, errorText);
  }

 private:
  static std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
      cells.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
  }
};

// ---- SendToExcel(type [, [fields] [, filter [, workbook]]]) ----
// The objects as a sheet of an .xlsx workbook: the file named, else a new workbook in the
// folder of sent sheets; the path is logged.

class TSendToExcel final : public TScriptCommandClass {
 public:
  TSendToExcel() : TScriptCommandClass("SendToExcel", TScriptModeRule::Any, 1, 4) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckTypeArgument(model, arguments, 0, errorText) || !CheckScriptFileArgument(arguments, 3, errorText))
      return false;
    TSGFieldList fields;
    return ParseScriptFieldList(*ParseScriptObjectType(model, arguments[0]), Arg(arguments, 1), fields, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    TSGFieldList fields;
    ParseScriptFieldList(*cls, Arg(arguments, 1), fields, errorText);
    if (fields.Count() == 0) cls->addFileFormatFields(fields);
    std::vector<TKyObject*> objects;
    if (!FilteredObjects(model, *cls, arguments, 2, objects, errorText)) return false;
    TKySpreadsheetBook book;
    book.Path = TrimBlankView(Arg(arguments, 3)).empty() ? KySpreadsheetSession().NewBookPath()
                                                         : ScriptFileArgument(arguments, 3);
    book.Sheets.push_back(ObjectsSheet(*cls, objects, fields));
    if (!WriteSpreadsheetBook(book, errorText)) return false;
    ScriptLogLine(cls->objectName() + " objects written to the workbook " + book.Path);
    return true;
  }
};

// ---- CreateData / SetData(type, [fields], [values] [, filter]) ----

// The limits a statement put past the other limit of their pair, one counted line: the first
// and how many more.
void LogLimitWarnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  std::string line = warnings.front();
  if (warnings.size() > 1) line += " (and " + std::to_string(warnings.size() - 1) + " more such limits)";
  ScriptLogLine(line);
}

class TScriptDataAction final : public TScriptCommandClass {
 public:
  TScriptDataAction(std::string word, bool create)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, 3, create ? 3 : 4),
        create_(create) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckTypeArgument(model, arguments, 0, errorText)) return false;
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    TSGFieldList fields;
    if (!ParseScriptFieldList(*cls, arguments[1], fields, errorText)) return false;
    if (fields.Count() != static_cast<int>(ParseScriptList(arguments[2]).size())) {
      errorText = "needs one value for each field: " + std::to_string(fields.Count()) +
                  " fields, " + std::to_string(ParseScriptList(arguments[2]).size()) + " values.";
      return false;
    }
    TKyKeyLayout keys;
    const bool keyed = MatchKeyFields(*cls, fields, keys);
    // A part of a key names no object: its values would be passed over and the others given
    // to every object the filter passes.
    if (HoldsPartOfKey(*cls, fields)) {
      errorText = "names objects by a part of their key: " + MissingKeyFieldsText(*cls, fields) + ".";
      return false;
    }
    if (arguments.size() > 3) {
      // A filter chooses the objects; an empty one with the key values is no filter. Key
      // values and a filter both would each name other objects.
      if (!HasFilterText(model, *cls, arguments[3])) return true;
      if (keyed) {
        errorText = "names the key values of one " + cls->objectName() + " object and the filter " +
                    TrimBlank(arguments[3]) +
                    ": pass either the key values (with an empty filter) or a filter (without the key fields).";
        return false;
      }
      return true;
    }
    if (!keyed) {
      errorText = "lacks the key fields that identify a " + cls->objectName() + " object: " +
                  MissingKeyFieldsText(*cls, fields) + ".";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    TSGFieldList fields;
    ParseScriptFieldList(*cls, arguments[1], fields, errorText);
    std::vector<std::string> values = ParseScriptList(arguments[2]);
    const int level = std::min(model->GetMaxAuthorityLevel(), KyAuxAuthorityCap);
    // A value that is no number (or holds a control character) refuses the statement before
    // anything is changed, naming the script's file and line, the field and the value.
    const std::vector<std::string> names = ParseScriptList(arguments[1]);
    const TAuxValuePlace place = [&](int position) {
      const auto p = static_cast<std::size_t>(position);
      return ScriptValuePlace(cls->objectName(), p < names.size() ? TrimBlank(names[p]) : FieldPositionName(position));
    };
    const auto refuse = [&](const std::string& text) {
      errorText = ScriptActionPrefix(objectName()) + "refused: " + text;
      return false;
    };
    TKyKeyLayout keys;
    const bool keyed = MatchKeyFields(*cls, fields, keys);
    if (arguments.size() > 3 && !(keyed && !HasFilterText(model, *cls, arguments[3]))) {
      std::vector<TKyObject*> objects;
      if (!FilteredObjects(model, *cls, arguments, 3, objects, errorText)) return false;
      for (const TKyObject* object : objects)
        if (const std::string refused = AuxRefusedRecordValue(*cls, fields, nullptr, values, object, place, true);
            !refused.empty())
          return refuse(refused);
      // All or nothing: a value one object refuses puts back what the others took.
      TAuxRecordUndo taken;
      std::vector<std::string> warnings;
      TKyClassLoadScope load(*model, *cls, ScriptLog());
      for (TKyObject* object : objects)
        if (const std::string refused = AuxApplyRecordValues(*object, fields, nullptr, values, level, false, nullptr,
                                                             place, &taken, nullptr, nullptr, &warnings);
            !refused.empty()) {
          model->NoteClassLoadChangedNothing();
          return refuse(refused);
        }
      LogLimitWarnings(warnings);
      return true;
    }
    if (const std::string refused = AuxRefusedRecordValue(*cls, fields, &keys, values, nullptr, place, true);
        !refused.empty())
      return refuse(refused);
    // CreateData finds the object the keys name and sets its values; only a new object needs
    // the fields every new object of the type needs.
    const bool mayCreate = create_ && TKyObject::HasRequiredFields(*cls, fields);
    std::uint8_t createMode = mayCreate ? KyCreateWithoutAsking : KyCreateNever;
    bool created = false;
    std::string error;
    TKyObject* object = nullptr;
    std::string refused;
    {
      TKyClassLoadScope load(*model, *cls, ScriptLog());
      object = model->FindOrCreateObject(keys, values, error, created, createMode);
      if (object) refused = AuxRefusedRecordValue(*cls, fields, &keys, values, object, place, true);
      std::vector<std::string> warnings;
      if (object && refused.empty())
        refused = AuxApplyRecordValues(*object, fields, &keys, values, level, true, nullptr, place, nullptr, nullptr,
                                       nullptr, &warnings);
      if (refused.empty()) LogLimitWarnings(warnings);
      // An object made for a refused record goes again.
      if (object && !refused.empty() && created) model->DiscardCreatedObject(object);
      if (!refused.empty()) model->NoteClassLoadChangedNothing();
    }
    if (!refused.empty()) return refuse(refused);
    if (object) return true;
    if (create_ && !mayCreate) {
      std::vector<std::string> missing;
      TKyObject::ListMissingRequiredFields(*cls, fields, missing);
      std::string lacking;
      for (const std::string& n : missing) lacking += (lacking.empty() ? "" : ", ") + n;
      errorText = ScriptActionPrefix(objectName()) + "cannot create a " + cls->objectName() + " object " +
                  arguments[2] + " without the fields " + lacking + ".";
      return false;
    }
    errorText = (create_ ? "could not create the " : "could not find the ") + cls->objectName() +
                " object " + arguments[2] + (error.empty() ? "." : ": " + error);
    // A list without the type's extra key fields names no one object: it says what it lacks.
    if (LacksExtraKeyField(*cls, fields))
      errorText = "names objects by a part of their key: " + MissingKeyFieldsText(*cls, fields) + ".";
    errorText = ScriptActionPrefix(objectName()) + errorText;
    return false;
  }

 private:
  bool create_;
};

// ---- DeleteFile(file), RenameFile(old, new), CopyFile(old, new) ----

class TFileAction final : public TScriptCommandClass {
 public:
  enum class TKind : std::uint8_t { Delete, Rename, Copy };
  TFileAction(std::string word, TKind kind)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, kind == TKind::Delete ? 1 : 2,
                            kind == TKind::Delete ? 1 : 2),
        kind_(kind) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText) && CheckScriptFileArgument(arguments, 1, errorText);
  }
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const std::string from = ScriptFileArgument(arguments, 0);
    std::error_code ec;
    switch (kind_) {
      case TKind::Delete: fs::remove(from, ec); break;
      case TKind::Rename: fs::rename(from, ScriptFileArgument(arguments, 1), ec); break;
      case TKind::Copy: {
        // Through a temporary file: a copy that fails (a full disk) leaves the old file whole.
        std::string reason;
        if (CopyFileSafely(from, ScriptFileArgument(arguments, 1), reason)) return true;
        errorText = ScriptActionPrefix(objectName()) + "failed on \"" + from + "\": " + reason;
        return false;
      }
    }
    if (!ec) return true;
    errorText = ScriptActionPrefix(objectName()) + "failed on \"" + from + "\": " + ec.message();
    return false;
  }

 private:
  TKind kind_;
};

// ---- SetCurrentDirectory(folder) ----

// Relative file names of the statements that follow are taken from the folder; the
// process's own current folder stays (workers share it).
class TSetCurrentDirectory final : public TScriptCommandClass {
 public:
  TSetCurrentDirectory() : TScriptCommandClass("SetCurrentDirectory", TScriptModeRule::Any, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const std::string folder = ScriptFileArgument(arguments, 0);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      errorText = ScriptActionPrefix(objectName()) + "names the folder \"" + folder +
                  "\", which does not exist.";
      return false;
    }
    SetScriptFolder(fs::absolute(folder, ec).lexically_normal().string());
    return true;
  }
};

}  // namespace

bool WriteScriptTextFile(const std::string& fileName, const std::string& text, bool append,
                         std::string& errorText) {
  return WriteTextFileSafely(fileName, text, append, errorText);
}

void RegisterGeneralScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TExitProgram>());
  classes.push_back(std::make_unique<TLoadSection>("LoadScript", AuxSectionScript, 1, 2));
  classes.push_back(std::make_unique<TLoadSection>("LoadData", AuxSectionData, 2, 3));
  classes.push_back(std::make_unique<TSelectAll>("SelectAll", true));
  classes.push_back(std::make_unique<TSelectAll>("UnSelectAll", false));
  classes.push_back(std::make_unique<TSaveData>(false));
  classes.push_back(std::make_unique<TSaveData>(true));
  classes.push_back(std::make_unique<TWriteTextToFile>());
  classes.push_back(std::make_unique<TDeleteObjects>());
  classes.push_back(std::make_unique<TDeleteIncludingContents>());
  classes.push_back(std::make_unique<TScriptDataAction>("CreateData", true));
  classes.push_back(std::make_unique<TScriptDataAction>("SetData", false));
  classes.push_back(std::make_unique<TFileAction>("DeleteFile", TFileAction::TKind::Delete));
  classes.push_back(std::make_unique<TFileAction>("RenameFile", TFileAction::TKind::Rename));
  classes.push_back(std::make_unique<TFileAction>("CopyFile", TFileAction::TKind::Copy));
  classes.push_back(std::make_unique<TSetCurrentDirectory>());
  classes.push_back(std::make_unique<TSaveObjectFields>());
  classes.push_back(std::make_unique<TSendToExcel>());
}

}  // namespace ky
