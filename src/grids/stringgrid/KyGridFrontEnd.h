// What the grids need of the front end beyond questions (those go through the message sink):
// the clipboard, file choices, the colour dialogs, the field chooser, opening a written
// document with the desktop's program and the choice of a spreadsheet target. The front end
// installs one implementation at start-up (grids/forms does); until then, and in automation
// mode, the grids use the built-in one: a clipboard of the process, no file chosen, no colour
// chosen, every fill confirmed as the message sink answers, and the dialogs' default choices.
//
// Process-wide flags of the grids live here too.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyGenericDataModel;
class TKyStringGrid;

// The outcome of reading the clipboard.
enum class TKyClipboardRead { Text, NoText, Locked };

// One workbook the spreadsheet send knows (written this session, or a document of the running
// Calc), with its sheet names.
struct TKySpreadsheetWorkbook {
  std::string Path;  // what identifies it: a file's path, a Calc document's title
  std::string Name;  // how the send dialog names it
  std::vector<std::string> Sheets;
};

// The answer of the send dialog (see SpreadsheetSend.h).
struct TKySpreadsheetChoice {
  // 1-based index into the workbooks offered; one past their count: a new workbook.
  int Workbook = 1;
  // 1-based index into the workbook's sheets; one past their count: a new sheet.
  int Sheet = 1;
  std::string SheetName;
  bool AlwaysUse = false;
  bool Override = false;
  bool AlwaysCreate = false;
};

// The table attributes of a grid saved as HTML; kept for the program run (0, unchecked and
// Default at start). Numbers of 0 are not written. Alignments: 0 default, then left, right,
// centre (horizontal) or top, middle, bottom (vertical).
struct TKyHtmlTableFormat {
  int Border = 0;
  int CellSpacing = 0;
  int CellPadding = 0;
  int Width = 0;
  bool WidthPercent = false;
  std::string Caption;
  int HorizontalAlign = 0;
  int VerticalAlign = 0;
};
// The program's table attributes (the settings store keeps them but the caption).
TKyHtmlTableFormat& KyHtmlTableFormat();

// The answer of a grid's file save with options (ChooseGridSaveFile).
struct TKyGridSaveChoice {
  std::string FileName;
  // The filter chosen (1-based).
  int FilterIndex = 1;
  // "Identify objects by": by name (else by number).
  bool IdentifyByName = false;
  // "Save only records listed in this display".
  bool SaveOnlyListed = false;
};

class IKyGridFrontEnd {
 public:
  virtual ~IKyGridFrontEnd() = default;
  // A file to write with the filter the user chose (FilterIndex, 1-based, preselected); with
  // Options the grid's "Save Data" dialog, which also asks how objects are identified and
  // whether only the listed records are saved. None when cancelled. The base asks
  // ChooseSaveFile and answers the preselected filter and no options.
  virtual std::optional<TKyGridSaveChoice> ChooseGridSaveFile(const std::string& filter,
                                                              const std::string& defaultExtension,
                                                              int filterIndex, bool options);
  // A file to write (no options) with a proposed file name in the dialog; the base forgets
  // the name and asks ChooseGridSaveFile.
  virtual std::optional<TKyGridSaveChoice> ChooseGridSaveFileNamed(const std::string& filter,
                                                                   const std::string& defaultExtension,
                                                                   int filterIndex,
                                                                   const std::string& /*proposedName*/) {
    return ChooseGridSaveFile(filter, defaultExtension, filterIndex, false);
  }
  // The table format dialog preset with the kept values; none when cancelled. The base
  // answers the values unchanged.
  virtual std::optional<TKyHtmlTableFormat> ChooseHtmlTableFormat(const TKyHtmlTableFormat& format) {
    return format;
  }
  // The clipboard's Unicode text as UTF-8.
  virtual TKyClipboardRead ReadClipboardText(std::string& text) = 0;
  virtual void WriteClipboardText(const std::string& text) = 0;
  // A file to write (the front end asks before overwriting); none when cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
  // A file to read; none when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
  // The colour dialog preset with a colour (0x00BBGGRR); none when cancelled.
  virtual std::optional<int> ChooseColor(int initial) = 0;
  // The colour fill confirmation (shows the colour); true on Yes.
  virtual bool ConfirmColorFill(TKyStringGrid& grid, int color) = 0;
  // One of the objects (the Find chooser of a grid); null when none was chosen.
  virtual TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) = 0;
  // A field variable name of the class; empty when none was chosen.
  virtual std::string ChooseFieldVariableName(const TKyObjectClass& cls,
                                              TKyGenericDataModel* model) = 0;
  // Opens a written document with the desktop's program.
  virtual void OpenDocument(const std::string& path) = 0;
  // The send dialog over the open workbooks (of the session, or Calc's documents for target
  // 1); none when cancelled. MaxLength bounds a typed sheet name; BaseName is the proposed
  // one; RememberedWorkbook is 1-based, 0 for none.
  virtual std::optional<TKySpreadsheetChoice> ChooseSpreadsheetTarget(
      const std::vector<TKySpreadsheetWorkbook>& workbooks, const std::string& baseName,
      int maxLength, int rememberedWorkbook, int target) = 0;
  // Whether the program can send to the target (0 the first spreadsheet kind, 1 the second).
  virtual bool SpreadsheetAvailable(int target) = 0;
  // The wait cursor on (true) and off again around a grid's longer handling of an edit.
  virtual void SetBusy(bool /*busy*/) {}
};

// The front end's wait cursor for the life of the object.
class TKyGridBusy {
 public:
  TKyGridBusy();
  ~TKyGridBusy();
  TKyGridBusy(const TKyGridBusy&) = delete;
  TKyGridBusy& operator=(const TKyGridBusy&) = delete;
};

// The built-in front end: its own clipboard, no dialogs.
class TKyHeadlessGridFrontEnd : public IKyGridFrontEnd {
 public:
  TKyClipboardRead ReadClipboardText(std::string& text) override;
  void WriteClipboardText(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const std::string& filter,
                                            const std::string& defaultExtension) override;
  std::optional<std::string> ChooseOpenFile(const std::string& filter,
                                            const std::string& defaultExtension) override;
  std::optional<int> ChooseColor(int initial) override;
  bool ConfirmColorFill(TKyStringGrid& grid, int color) override;
  std::string ChooseFieldVariableName(const TKyObjectClass& cls,
                                      TKyGenericDataModel* model) override;
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override;
  void OpenDocument(const std::string& path) override;
  std::optional<TKySpreadsheetChoice> ChooseSpreadsheetTarget(
      const std::vector<TKySpreadsheetWorkbook>& workbooks, const std::string& baseName,
      int maxLength, int rememberedWorkbook, int target) override;
  bool SpreadsheetAvailable(int target) override;

  // The process clipboard.
  std::string Clipboard;
  bool HasClipboardText = false;
};

// Installs the front end (not owned; null goes back to the built-in one) and answers the one
// installed before.
IKyGridFrontEnd* SetKyGridFrontEnd(IKyGridFrontEnd* frontEnd);
IKyGridFrontEnd& KyGridFrontEnd();

// The auxiliary output file the user names in the front end's save dialog, with the filter
// and default extension given (the auxiliary file filter and ".aux" when empty); the dialog
// asks before it replaces a file. None when cancelled, in automation and without a front end.
// The caller writes the file (through WriteFileSafely).
inline constexpr const char* KyAuxFileFilter = "Auxiliary Files (*.aux)|*.aux";
inline constexpr const char* KyDisplayAuxFileFilter = "Display Auxiliary Files (*.axd)|*.axd";
std::optional<std::string> PromptForAuxOutputFile(const std::string& filter = {},
                                                  const std::string& defaultExtension = {});

// Relinks every open oneline window's display objects to the case (installed by the oneline
// windows; nothing until then).
void SetGridRelinkOnelinesHook(std::function<void()> hook);
void RelinkOnelinesAfterGridChange();

// Pan to Object on Open Onelines: the display objects of the open diagram windows that show a
// record (with their entry texts), the chooser among them (caption, explanation; null when
// none was chosen) and bringing the chosen one into view. Installed by the diagram windows;
// without them a grid finds nothing.
using TKyOnelinePanEntries = std::vector<std::pair<std::u16string, TKyObject*>>;
struct TKyOnelinePanHooks {
  std::function<TKyOnelinePanEntries(TKyObject& record)> LinkedObjects;
  std::function<TKyObject*(const TKyOnelinePanEntries& entries, const std::u16string& caption,
                           const std::u16string& explanation)>
      Choose;
  std::function<void(TKyObject& object)> PanTo;
  // Whether any oneline window is open (the grids offer Pan to Object only then).
  std::function<bool()> AnyOpen;
};
void SetKyOnelinePanHooks(TKyOnelinePanHooks hooks);
const TKyOnelinePanHooks& KyOnelinePanHooks();

// The hand-off of a grid's auxiliary load request to the program's main window: the request
// holds the file, the model, the load mode and the classes (none: any data); the handler
// loads and then calls Done, which refreshes the grid and the program's displays. Without a
// handler the grid loads at once itself.
struct TKyGridAuxLoadRequest {
  int Kind = 1;
  std::string FileName;
  TKyGenericDataModel* Model = nullptr;
  int LoadMode = 2;
  std::vector<const TKyObjectClass*> Classes;
};
using TKyGridAuxLoadHandler =
    std::function<void(const TKyGridAuxLoadRequest& request, std::function<void()> done)>;
TKyGridAuxLoadHandler SetGridAuxLoadHandler(TKyGridAuxLoadHandler handler);
const TKyGridAuxLoadHandler& GridAuxLoadHandler();
// Asks the program to refresh all its displays (after a grid's load finished); the front end
// installs it.
void SetGridRefreshAllDisplaysHook(std::function<void()> hook);
void RequestRefreshAllDisplays();

}  // namespace ky
