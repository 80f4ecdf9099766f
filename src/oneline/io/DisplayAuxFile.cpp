#include "oneline/io/DisplayAuxFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "files/AuxFileLoader.h"
#include "files/AuxRecordValues.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "objects/SubDataLineSource.h"
#include "oneline/CustomColors.h"
#include "oneline/GroupObject.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/Picture.h"
#include "oneline/SelectionGroup.h"
#include "oneline/io/StyleAuxBlocks.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

TNWin*& LastActive() {
  static TNWin* window = nullptr;
  return window;
}

}  // namespace

void RegisterDisplayAuxSubDataHandlers() {
  // The styles' colour maps travel with the display records too.
  RegisterStyleAuxSubDataHandlers();
  static std::once_flag once;
  std::call_once(once, [] {
    TAuxSubDataHandler line;
    line.OwnerClass = &TLine::StaticClass();
    line.SubDataClass = &TLine::StaticClass();
    line.Write = [](const TKyObject& owner, char delimiter, int indent) {
      std::vector<std::string> lines;
      if (const auto* l = dynamic_cast<const TLine*>(&owner)) l->WriteVertexBlock(lines, delimiter, indent);
      return lines;
    };
    line.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      auto* l = dynamic_cast<TLine*>(&owner);
      if (!l) return false;
      const bool read = l->ReadVertexBlock(ReadSubDataStatements(source), std::string(1, delimiter), log);
      // A line needs two vertices: one the block left shorter goes.
      if (l->VertexCount() < 2 && l->Window) {
        if (TNWinDataModel* model = l->Window->GetDisplayModel()) model->RemoveAfterLoad(l);
      }
      return read;
    };
    RegisterAuxSubDataHandler(std::move(line));

    // A branch symbol's block is its body's; the symbol's box follows the vertices read. A
    // branch runs between two vertices at least: a block that leaves its body fewer is refused
    // and the body keeps the vertices it had.
    TAuxSubDataHandler branch;
    branch.OwnerClass = &TMultiLineGenericObject::StaticClass();
    branch.SubDataClass = &TLine::StaticClass();
    branch.Write = [](const TKyObject& owner, char delimiter, int indent) {
      std::vector<std::string> lines;
      const auto* symbol = dynamic_cast<const TMultiLineGenericObject*>(&owner);
      if (symbol && symbol->GetLineBody()) symbol->GetLineBody()->WriteVertexBlock(lines, delimiter, indent);
      return lines;
    };
    branch.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      auto* symbol = dynamic_cast<TMultiLineGenericObject*>(&owner);
      if (!symbol || !symbol->GetLineBody()) return false;
      TLine& body = *symbol->GetLineBody();
      std::vector<TLinePoint> kept = body.Vertices;
      bool read = body.ReadVertexBlock(ReadSubDataStatements(source), std::string(1, delimiter), log);
      if (body.VertexCount() < 2) {
        body.Vertices = std::move(kept);
        read = false;
      }
      // New vertices may start at another bus: the recorded anchor bus no longer holds.
      if (read) symbol->CachedBranchKey = 0;
      symbol->SetPokeRegion();
      return read;
    };
    RegisterAuxSubDataHandler(std::move(branch));

    // The custom colours' record carries the program's set.
    TAuxSubDataHandler colours;
    colours.OwnerClass = &TCustomColorsRecord::StaticClass();
    colours.SubDataClass = &TCustomColorsRecord::StaticClass();
    colours.Write = [](const TKyObject&, char, int indent) {
      std::vector<std::string> lines;
      ProgramCustomColors().WriteSubData(lines, indent);
      return lines;
    };
    colours.Read = [](TKyObject&, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      ProgramCustomColors().ReadSubData(ReadSubDataStatements(source), std::string(1, delimiter), log);
      return true;
    };
    RegisterAuxSubDataHandler(std::move(colours));
  });
}

bool LoadDisplayAuxFile(const std::string& fileName, TNWin& window, std::uint8_t createMode, IKyLogSink* log) {
  RegisterDisplayAuxSubDataHandlers();
  TScreenLList& objects = window.Objects();
  TScreenLListRec* last = objects.Last();
  const TScreenObject* lastObject = last ? last->Item : nullptr;
  TNWinDataModel* display = window.GetDisplayModel();
  const std::filesystem::path folder = display ? display->AuxFolder : std::filesystem::path();
  std::error_code ec;
  if (display) display->AuxFolder = std::filesystem::absolute(std::filesystem::path(fileName), ec).parent_path();
  TKyGenericDataModel* model = display;
  // The file names the elements of the case it was written for: what this case lacks is logged.
  const TAuxSlipsLoggedOnly lenient;
  const bool ok = LoadAuxFileWithMessages(fileName, model, log, nullptr, createMode, false);
  if (display) display->AuxFolder = folder;
  window.Refresh();
  // The added objects, in the order their stack levels give, after the old ones.
  TScreenLListRec* first = lastObject ? objects.FindRecord(lastObject) : nullptr;
  first = first ? first->Next : (lastObject ? nullptr : objects.First());
  std::vector<TScreenObject*> added;
  for (TScreenLListRec* r = first; r;) {
    added.push_back(r->Item);
    r = objects.UnlinkRecord(r);
  }
  std::stable_sort(added.begin(), added.end(),
                   [](const TScreenObject* a, const TScreenObject* b) { return a->StackLevel < b->StackLevel; });
  const bool recording = window.UndoRecording;
  window.UndoRecording = false;
  for (TScreenObject* o : added) objects.Add(o, false);
  window.UndoRecording = recording;
  if (!added.empty()) window.RequestRepaint();
  return ok;
}

TNWin* GetLastActiveDiagramWindow() { return LastActive(); }

void SetLastActiveDiagramWindow(TNWin* window) { LastActive() = window; }

bool WriteDisplayAuxFile(TNWinDataModel& model, std::ostream& out, bool selectedOnly, std::string& errorText) {
  TNWin* window = model.Window();
  if (!window || window->Objects().IsEmpty()) return false;
  // The blocks of line vertices and style colour maps are written even before any file was read.
  RegisterDisplayAuxSubDataHandlers();
  // Every object gets an identifier of its own, so that each record names one object.
  ForEachObjectAndMember(window->Objects(), [](TScreenObject* o) { o->MakeAuxiliaryIDUnique(); });
  // Only the selected objects: the display objects of the window's selection (with the
  // members of the groups in it) and the other records marked selected.
  std::unordered_set<const TKyObject*> selected;
  if (selectedOnly) ForEachObjectAndMember(window->Selection(), [&](TScreenObject* o) { selected.insert(o); });
  // The display file's own types (custom colours, formatting sets, filters, layers, styles,
  // the drawn types); not the type that stands for every object, which would write each
  // object a second time under a name no reader knows.
  TKyClassList drawn;
  model.TNWinDataModel::GetDisplayObjectClasses(drawn);
  for (const TKyObjectClass* cls : drawn) {
    if (model.WritesInExtraSections(*cls)) continue;
    std::optional<std::vector<TKyObject*>> list =
        model.TNWinDataModel::GetFilteredObjectList(*cls, KyFilterKindAll, nullptr);
    if (list && selectedOnly)
      std::erase_if(*list, [&](const TKyObject* o) {
        return dynamic_cast<const TScreenObject*>(o) ? !selected.count(o) : !o->GetSelected();
      });
    if (list && !list->empty() &&
        !TCustomAuxFileData::WriteDataSection(out, model, errorText, TAuxWriteOptions{}, *list, nullptr, *cls))
      return false;
  }
  return model.WriteExtraDisplaySections(out, selectedOnly, errorText);
}

bool WriteDisplayAuxFile(TNWinDataModel& model, const std::string& fileName, bool selectedOnly,
                         std::string& errorText) {
  // The pictures go beside the file first, each into a file of its own there (never one that
  // exists, never outside the folder), and their records name those files.
  if (TNWin* window = model.Window()) {
    std::unordered_set<const TScreenObject*> selected;
    if (selectedOnly) ForEachObjectAndMember(window->Selection(), [&](TScreenObject* o) { selected.insert(o); });
    const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(fileName)).parent_path();
    bool written = true;
    ForEachObjectAndMember(window->Objects(), [&](TScreenObject* o) {
      auto* picture = dynamic_cast<TImageObject*>(o);
      if (!written || !picture || (selectedOnly && !selected.count(o))) return;
      written = picture->BeforeAuxWrite(folder, errorText);
    });
    if (!written) return false;
  }
  std::ostringstream text;
  if (!WriteDisplayAuxFile(model, text, selectedOnly, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

bool WriteDisplayAuxRecordsOfType(TNWinDataModel& model, std::string_view objectName, const std::string& fileName,
                                  std::string& errorText) {
  RegisterDisplayAuxSubDataHandlers();
  const TKyObjectClass* cls = model.FindObjectClass(objectName, false);
  if (!cls) {
    errorText = "The display has no records of type \"" + std::string(objectName) + "\"; nothing was written.";
    return false;
  }
  const std::optional<std::vector<TKyObject*>> list = model.GetFilteredObjectList(*cls, KyFilterKindAll, nullptr);
  if (!list || list->empty()) {
    errorText = "The display has no " + std::string(objectName) + " records; nothing was written.";
    return false;
  }
  // Objects sharing an identifier get one of their own first, so that each record names one object.
  for (TKyObject* record : *list)
    if (auto* object = dynamic_cast<TScreenObject*>(record)) object->MakeAuxiliaryIDUnique();
  std::ostringstream text;
  if (!TCustomAuxFileData::WriteDataSection(text, model, errorText, TAuxWriteOptions{}, *list, nullptr, *cls))
    return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

}  // namespace ky
