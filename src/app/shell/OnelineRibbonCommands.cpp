/*
 * Turns ribbon command names into actions on the active diagram window, using a host struct for
 * the window, the mode flags and optional callbacks. Tool buttons are looked up in a table and
 * either arm the program-wide insert tool or clear it. Region shape and inside mode live in the
 * shared region selection, which both the region buttons and the region combo write, so a tag on
 * the combo stops the two from calling each other in a circle. Window commands pass a name check
 * first and then run through a chain of name comparisons. State flows back to the ribbon through a
 * snapshot filled from the window, the copy buffer and the region selection.
 */
#include "app/shell/OnelineRibbonCommands.h"

#include <algorithm>
#include <utility>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>

#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/options/SavedViews.h"
#include "oneline/insert/PasteRecords.h"
#include "ui/LogSink.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

// Read from the shared insert tool and not stored here, so it falls to 0 as soon as a diagram
// resets that tool, while button_ still names the old button until FollowInsertTool runs.
std::uint8_t TToolBarCommand::Command() const { return static_cast<std::uint8_t>(KyInsertTool().Kind); }

// The old button is released only when the name differs, so arming the same tool again does not
// flash its button up. The comparison has to come before button_ is overwritten. Command 0 leaves
// Pending false. An unset ShowButton is skipped, but the command is still kept.
void TToolBarCommand::SetCommand(std::uint8_t command, std::string button) {
  if (!button_.empty() && button_ != button && ShowButton) ShowButton(button_, false);
  KyInsertTool().Kind = command;
  KyInsertTool().Pending = command != 0;
  button_ = std::move(button);
  if (!button_.empty() && ShowButton) ShowButton(button_, true);
}

// Resets the whole insert tool to its defaults, not just its kind. The cursor is restored even
// when no button was held, so calling this twice does no harm beyond a second restore.
void TToolBarCommand::ClearCommand() {
  if (!button_.empty() && ShowButton) ShowButton(button_, false);
  button_.clear();
  KyInsertTool() = TKyInsertTool{};
  if (RestoreCursor) RestoreCursor();
}

// Kind 0 with a button name still held means the tool was reset elsewhere. With no name held there
// is nothing to release, and the cursor is left alone.
void TToolBarCommand::FollowInsertTool() {
  if (KyInsertTool().Kind == 0 && !button_.empty()) ClearCommand();
}

// Built at the first call and shared by all callers. ShowButton and RestoreCursor are empty until
// someone assigns them.
TToolBarCommand& KyToolBarCommand() {
  static TToolBarCommand command;
  return command;
}

namespace {

// How a tool button decides: Edit mode needed, the down state looked at.
struct TToolButton {
  // The lookup key, compared exactly and with letter case. FindTool returns the first match, so a
  // name should appear once.
  const char* Name;
  // Numbers need not be unique or in order: the rectangle button and the region tool both hold 1,
  // and for the region tool ToolButtonCommand replaces it by a number taken from the current
  // shape.
  std::uint8_t Command;
  bool NeedsEdit;
  bool TestsDown;
};

// The insert tools arm only in Edit mode; the zoom, measure and closest-facility tools in
// either mode. The old gauges arm without looking at their button.
constexpr std::array<TToolButton, 71> kToolButtons{{
    {"ZoomRegion", 4, false, true},
    {"dxBarBtnZoomRegionOut", 5, false, true},
    {"Text1", 7, true, true},
    {"BackgroundLine1", 8, true, true},
    {"BackgroundRectangle1", 9, true, true},
    {"BackgroundEllipse1", 10, true, true},
    {"Bus1", 12, true, true},
    {"Generator1", 13, true, true},
    {"Load1", 14, true, true},
    {"Transformer1", 15, true, true},
    {"SwitchedShunt1", 16, true, true},
    {"TransmissionLine1", 17, true, true},
    {"DCTransmissionLine1", 18, true, true},
    {"CircuitBreaker1", 19, true, true},
    {"LineFlowPieChart1", 20, true, true},
    {"OnelineLink1", 21, true, true},
    {"BusFields1", 22, true, true},
    {"GenFields1", 23, true, true},
    {"LoadFields1", 24, true, true},
    {"ShuntFields1", 25, true, true},
    {"LineFlowArrow1", 26, true, true},
    {"LineFields1", 27, true, true},
    {"TransformerFields1", 28, true, true},
    {"AreaFields1", 29, true, true},
    {"ZoneFields1", 30, true, true},
    {"GenericModelField1", 31, true, true},
    {"InjectionGroup1", 33, true, true},
    {"Interface1", 34, true, true},
    {"InterfaceFields1", 35, true, true},
    {"mnuInsertURLLink", 36, true, true},
    {"Picture1", 37, true, true},
    {"mnuMemoText", 38, true, true},
    {"mnuMemoFieldValue", 40, true, true},
    {"SuperAreaField1", 41, true, true},
    {"Substation1", 43, true, true},
    {"SeriesCapacitor1", 46, true, true},
    {"SeriesCapField", 47, true, true},
    {"MSTransmissionLine1", 48, true, true},
    {"BusGauge", 49, true, false},
    {"AreaObject", 53, true, true},
    {"ZoneObject", 54, true, true},
    {"SuperAreaObject", 55, true, true},
    {"dxBarButtonInsertGenPieChart", 57, true, true},
    {"dxBarButtonInsertBusPieChart", 58, true, true},
    {"dxBarButtonInsertInjectionGroupPieChart", 59, true, true},
    {"dxBarButtonInsertSwitchedShuntPiechart", 60, true, true},
    {"dxBarButtonInsertSubstationPieChart", 61, true, true},
    {"dxBarButtonInsertLineTransformerPieChart", 62, true, true},
    {"dxBarButtonInsertAreaPieChart", 64, true, true},
    {"dxBarButtonInsertSuperAreaPieChart", 65, true, true},
    {"dxBarButtonInsertZonePieChart", 66, true, true},
    {"dxBarButtonInsertOwnerPieChart", 67, true, true},
    {"InterfacePieChart1", 74, true, true},
    {"SupplementalDataField", 71, true, true},
    {"dxBarBtnZoomIn", 44, false, true},
    {"dxBarBtnZoomOut", 45, false, true},
    {"dxMeasurementLine", 63, false, true},
    {"dxBarBtnClosestFacilitiesToPoint", 72, false, true},
    {"dxBarBtnOnelineField", 42, true, true},
    {"dxBarButtonInsertOwner", 50, true, true},
    {"dxBarButtonInsertOwnerField", 51, true, true},
    {"dxBarBtnSubstationFields", 56, true, true},
    {"dxBarBtnMSLineField", 68, true, true},
    {"dxBarBtnDCLineField", 69, true, true},
    {"dxBarBtnMSLineFlowPieChart", 70, true, true},
    {"dxBarBtn3WXformer", 73, true, true},
    {"LineGauge", 52, true, false},
    {"dxBarBtnSelectRectangle", 1, true, true},
    {"dxBarBtnSelectPolygon", 2, true, true},
    {"dxBarBtnSelectEllipse", 3, true, true},
    {"dxBarBtnSelectRegion", 1, true, true},
}};

// The position is the shape number: 0 rectangle, 1 polygon, 2 ellipse. The table gives these
// buttons commands 1, 2 and 3, which is why a shape turns into its command by adding 1. Reordering
// this array breaks both that sum and the combo index.
constexpr const char* kRegionButtons[3] = {"dxBarBtnSelectRectangle", "dxBarBtnSelectPolygon", "dxBarBtnSelectEllipse"};
constexpr std::string_view kRegionCombo = "dxBarIComboSelectRegion";
constexpr std::string_view kRegionTool = "dxBarBtnSelectRegion";

// The result points into the constant table, so it stays valid for the whole run. Null means the
// name is no tool button.
const TToolButton* FindTool(std::string_view name) {
  for (const TToolButton& tool : kToolButtons)
    if (name == tool.Name) return &tool;
  return nullptr;
}

// Anything but 1 or 2 becomes 0, including the -1 of an empty combo, so the result can index
// kRegionButtons without a further check.
int ShapeOfIndex(int index) { return index == 1 || index == 2 ? index : 0; }

// The region tool takes the hint of the shape's own button.
void ShowRegionShape(TKyRibbonModel& model, int shape) {
  // A button without a hint lends its caption instead. When the model does not know the button,
  // the region tool keeps the hint it had.
  if (const TKyRibbonModel::TItemState* button = model.Item(kRegionButtons[shape]))
    model.SetHint(kRegionTool, button->Hint.empty() ? button->Caption : button->Hint);
}

void Repaint(TNWin& window) { window.RepaintView(); }

// The cast also accepts classes derived from the group object, and one such object among the
// selected is enough.
bool SelectionHoldsGroupObject(const TNWin& window) {
  bool found = false;
  window.Selection().ForEach([&found](TScreenObject* object) {
    if (dynamic_cast<TMultiplePokeObject*>(object)) found = true;
  });
  return found;
}

// The selected objects moved to the front (drawn last) or the back of the drawing order,
// keeping their order among themselves.
void MoveSelectionInDrawingOrder(TNWin& window, bool front) {
  std::vector<TScreenObject*> selected;
  // The pointers are gathered first, so the moves below follow the selection's order and do not
  // depend on how the drawing list changes meanwhile.
  window.Selection().ForEach([&selected](TScreenObject* object) { selected.push_back(object); });
  TScreenLList& objects = window.Objects();
  // Back pointers are switched on before the first move and off again at the end; an early return
  // added in between would leave them on.
  objects.EnableRecordBackPointers();
  if (front) {
    for (TScreenObject* object : selected) objects.BringToFront(object);
  } else {
    // Each call puts its object at the very back, so the last one sent ends up first. Selected A,
    // B, C are sent as C, B, A and stand as A, B, C; a forward walk would reverse them.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) objects.SendToBack(*it);
  }
  Repaint(window);
  objects.DisableRecordBackPointers();
}

// The case's records shown by the selection become its selected records, and only they.
void SetSelectedFromSelection(TNWin& window) {
  // Clearing must come before the loop, or it would wipe the marks just set. Objects without a
  // linked record are passed over, and two objects of one record merely mark it twice.
  if (TKyGenericDataModel* model = window.CaseModelReference()) model->SetSelectedForAll(false);
  window.Selection().ForEach([](TScreenObject* object) {
    if (TKyObject* record = object->GetLinkedObject()) record->SetSelected(true);
  });
}

// Copies the selection; when it holds objects of case records the user is asked, once for
// the process after "No to All", whether the records go too (never while cut and copy take
// display objects only). False when the user cancelled.
bool CopySelection(TNWin& window) {
  // Lives as long as the process and is shared by all windows, so one "No to All" silences the
  // question everywhere until the program ends.
  static bool displayObjectsOnly = false;
  bool withRecords = false;
  if (!displayObjectsOnly && !OnlyCutCopyDisplayObjects && window.SelectionHasCaseObjects(window.Selection())) {
    const int answer = KyMessageDlg(GetMsgText("MainForm", "KYS_Msg_CopyCaseRecordsToo"), KyDlgConfirmation,
                                    KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnCancel, 0, KyResultNo, false);
    // Leaves before the copy call, so the earlier copy buffer is not replaced.
    if (answer == KyResultCancel) return false;
    withRecords = answer == KyResultYes;
    // withRecords is still false here, so "No to All" also makes the present copy one without
    // records.
    if (answer == KyResultNoToAll) displayObjectsOnly = true;
  }
  window.CopyToClipboard(window.Selection(), withRecords);
  return true;
}

// One of the two codes is 0, meaning that axis is left alone. On the other axis 1 and 3 are the
// two edges, 2 the centers and 4 equal spacing; both go unchanged to the selection's Align.
struct TAlignCommand {
  const char* Name;
  int Horizontal;
  int Vertical;
};
constexpr std::array<TAlignCommand, 8> kAlignCommands{{
    {"dxBarButtonAlignLeftEdges", 1, 0},
    {"dxBarButtonAlignHorizontalCenters", 2, 0},
    {"dxBarButtonAlignRightEdges", 3, 0},
    {"dxBarButtonAlignSpaceEquallyHorizontally", 4, 0},
    {"dxBarButtonAlignTops", 0, 1},
    {"dxBarButtonAlignVerticalCenters", 0, 2},
    {"dxBarButtonAlignBottoms", 0, 3},
    {"dxBarButtonAlignSpaceEquallyVertically", 0, 4},
}};

}  // namespace

std::uint8_t ToolButtonCommand(std::string_view name) {
  const TToolButton* tool = FindTool(name);
  if (!tool) return 0;
  // The region tool has no fixed number: with shape 2 kept it answers 1 + 2 = 3, the same as the
  // ellipse button. The shape must therefore be stored before the tool is armed.
  return name == kRegionTool ? static_cast<std::uint8_t>(1 + ShapeOfIndex(KyRegionSelection().Shape)) : tool->Command;
}

bool OnelineToolClicked(const TKyOnelineCommandHost& host, TKyRibbonModel& model, std::string_view name, bool down) {
  const TToolButton* tool = FindTool(name);
  if (!tool) return false;
  TToolBarCommand& pending = KyToolBarCommand();
  // A first click on "Bus1" in Edit mode comes with down true and arms 12; the second comes with
  // down false and clears it. "BusGauge" does not test the down state, so it arms on both clicks.
  // Without a window nothing arms.
  const bool arm = host.Window && (!tool->NeedsEdit || host.EditMode) && (!tool->TestsDown || down);
  if (!arm) {
    // Clears whatever is pending, even when another button armed it. The model is then set up
    // explicitly, since the clicked button may not be the held one. The answer is still true
    // because the name was recognized.
    pending.ClearCommand();
    model.SetDown(name, false);
    return true;
  }
  pending.SetCommand(ToolButtonCommand(name), std::string(name));
  model.SetDown(name, true);
  for (int shape = 0; shape < 3; ++shape) {
    if (name != kRegionButtons[shape]) continue;
    // The combo follows the button without arming the tool a second time.
    TKyRibbonModel::TItemState* combo = model.Item(kRegionCombo);
    // A tag above 0 makes SelectRegionChosen return before it arms the region tool, which would
    // otherwise take the pending command away from the button just clicked.
    if (combo) combo->Tag = 1;
    model.SetItemIndex(kRegionCombo, shape);
    // Called directly so that the shape and the hint are updated here, without relying on the
    // index change to do it.
    SelectRegionChosen(host, model, shape);
    // Back to 0, or the user's next choice in the combo would store a shape but arm nothing.
    if (combo) combo->Tag = 0;
  }
  return true;
}

void OnelineToolsModeChanged(bool editMode) {
  TToolBarCommand& pending = KyToolBarCommand();
  if (editMode || pending.Command() == 0) return;
  const TToolButton* tool = FindTool(pending.Button());
  // A pending command whose button is not in the table is cleared too, as nothing says it may run
  // outside Edit mode. "ZoomRegion" stays armed, "Bus1" does not.
  if (!tool || tool->NeedsEdit) pending.ClearCommand();
}

// For " 75 % " the sign is dropped, the blanks are trimmed and 75 is returned. "1%50" joins to
// 150. A second "%" stays in the text and makes the parse fail.
std::optional<double> ZoomLevelOfText(std::u16string_view text) {
  std::string narrow;
  bool percentDropped = false;
  for (char16_t c : text) {
    if (c == u'%' && !percentDropped) {
      percentDropped = true;
      continue;
    }
    // Non-ASCII characters refuse the whole text, so the narrowing cast below cannot turn one into
    // a digit. A no-break space counts as such a character.
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  const auto first = narrow.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = narrow.find_last_not_of(" \t");
  const char* begin = narrow.data() + first;
  const char* end = narrow.data() + last + 1;
  // from_chars takes a leading minus but no plus, so the plus is stepped over here.
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // Comparing ptr with end rejects leftovers such as "75x", and "12,5" because from_chars knows
  // only the point. The finite test is needed since from_chars also reads "inf" and "nan".
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  // Zero and negative numbers are raised as well, which keeps the divisor in ApplyZoomLevelText
  // above zero.
  return std::max(value, 0.0001);
}

bool ApplyZoomLevelText(TNWin* window, std::u16string_view text) {
  if (!window) return false;
  const std::optional<double> level = ZoomLevelOfText(text);
  if (!level) {
    KyShowMessage(GetMsgText("MainForm", "KYS_Msg_ErrorWithZoomLevelComboStr"), false);
    return false;
  }
  // Zoom is a factor and the text a percentage, so 1.0 compares as 100.
  const double present = window->Zoom * 100;
  if (present == *level) return true;
  // The ratio is present over wanted: going from 100 to 200 percent passes 0.5, so a value below 1
  // enlarges.
  window->ZoomBy(false, true, present / *level, false);
  Repaint(*window);
  return true;
}

std::u16string SetZoomAccordingToolbar(const TKyOnelineCommandHost& host, std::u16string text) {
  // The ribbon writing its own combo would otherwise zoom the window again; the text goes back
  // exactly as it came.
  if (host.UpdatingRibbon) return text;
  ApplyZoomLevelText(host.Window, text);
  // Added whether or not the level was applied: "75" is shown as "75%".
  if (text.find(u'%') == std::u16string::npos) text += u'%';
  return text;
}

void SelectRegionChosen(const TKyOnelineCommandHost& host, TKyRibbonModel& model, int index) {
  const int shape = ShapeOfIndex(index);
  // Stored before the tool is armed below, because ToolButtonCommand reads it to choose the
  // command number.
  KyRegionSelection().Shape = shape;
  ShowRegionShape(model, shape);
  const TKyRibbonModel::TItemState* combo = model.Item(kRegionCombo);
  // The tag is above 0 while OnelineToolClicked sets the combo for a shape button; shape and hint
  // are done by now, and that call arms the tool itself.
  if (combo && combo->Tag > 0) return;
  // A choice in the combo counts as a pressed button, hence down is true. Outside Edit mode the
  // same call clears the pending command instead.
  OnelineToolClicked(host, model, kRegionTool, true);
}

// Any index but 0 turns inside selection off, including -1 for no entry.
void SelectModeChosen(int index) { KyRegionSelection().SelectInside = index == 0; }

namespace {

// The commands on the active diagram window other than the alignments and the subsystem tool.
constexpr std::string_view kWindowCommandNames[] = {
    "dxBarButtonAlignmentDialog", "dxBarBtnGroup",  "dxBarBtnUngroup", "dxBarBtnCopyFormat",
    "dxBarBtnPasteFormat",        "ShowFull1",      "SelectAll1",      "Undo",
    "Cut1",                       "Delete1",        "BringtoFront2",   "SendtoBack2",
    "dxDeleteAllMeasureLines",    "dxBarBtnScreenLayers", "dxBarBtnPanZoom", "Copy1",
    "dxBarBtnSetSelectedField",   "dxBarBtnInsertFieldsAroundSelection", "dxBarButtonFormatObjects",
    "Paste1",                     "dxBarBtnRegroup",
    // The format dialog opened on one of its pages.
    "Selection1", "dxBarBtnLevelLayer", "SelectionAppearance", "SelectionFont1", "dxBarButtonFormatField"};

// The pages of the format dialog that its legacy commands open it on.
constexpr std::pair<std::string_view, int> kFormatPageCommands[] = {{"Selection1", 0},
                                                                    {"dxBarBtnLevelLayer", 1},
                                                                    {"SelectionAppearance", 2},
                                                                    {"SelectionFont1", 3},
                                                                    {"dxBarButtonFormatField", 4}};

}  // namespace

// This is the gate of OnelineWindowCommand: a branch added there is never reached until its name
// is listed here too.
bool IsOnelineWindowCommand(std::string_view name) {
  for (const TAlignCommand& align : kAlignCommands)
    if (name == align.Name) return true;
  return name == "mnuInsertSubsystem" ||
         std::find(std::begin(kWindowCommandNames), std::end(kWindowCommandNames), name) != std::end(kWindowCommandNames);
}

// True means the name belongs here, not that something changed: a missing window, the wrong mode
// or too small a selection also answers true. Callers can thus stop looking for another handler.
bool OnelineWindowCommand(const TKyOnelineCommandHost& host, std::string_view name) {
  if (!IsOnelineWindowCommand(name)) return false;
  for (const TAlignCommand& align : kAlignCommands) {
    if (name != align.Name) continue;
    if (host.Window && host.Window->Selection().Count() >= 2) {
      host.Window->Selection().Align(align.Horizontal, align.Vertical, false, false);
      Repaint(*host.Window);
    }
    return true;
  }
  // Handled ahead of the window test, so the pending tool is dropped even when no diagram is
  // active.
  if (name == "mnuInsertSubsystem") {
    KyToolBarCommand().ClearCommand();
    return true;
  }
  TNWin* window = host.Window;
  if (!window) return true;
  TGroup& selection = window->Selection();
  const int count = selection.Count();
  // The host's callbacks may be empty, so they are called through these small wrappers; calling an
  // empty std::function would throw.
  const auto refresh = [&host](int section) {
    if (host.RefreshRibbon) host.RefreshRibbon(section);
  };
  const auto open = [&host](std::string_view dialog) {
    if (host.OpenWindowDialog) host.OpenWindowDialog(dialog);
  };
  if (name == "dxBarButtonAlignmentDialog") {
    if (count >= 2) open("Alignment");
  } else if (name == "dxBarBtnGroup") {
    // The count is tested first, so GroupSelection is not tried on fewer than two objects, and the
    // repaint and ribbon update happen only when it reports success.
    if (count >= 2 && selection.GroupSelection()) {
      Repaint(*window);
      refresh(0);
    }
  } else if (name == "dxBarBtnUngroup") {
    if (SelectionHoldsGroupObject(*window)) {
      selection.UngroupSelection();
      Repaint(*window);
      refresh(0);
    }
  } else if (name == "dxBarBtnRegroup") {
    if (window->Regroup()) {
      Repaint(*window);
      refresh(0);
    }
  } else if (name == "dxBarBtnCopyFormat") {
    if (host.EditMode && count >= 1) {
      window->CopyFormat();
      // Asks the window whether a format is really held before updating the ribbon section,
      // instead of taking the copy for granted.
      if (window->FormatCopied()) refresh(3);
    }
  } else if (name == "dxBarBtnPasteFormat") {
    if (host.EditMode && count >= 1 && window->FormatCopied()) window->PasteFormat();
  } else if (name == "ShowFull1") {
    window->ZoomToFit();
  } else if (name == "SelectAll1") {
    if (host.EditMode) {
      window->SelectAll();
      Repaint(*window);
    }
  } else if (name == "Undo") {
    if (host.EditMode && !window->UndoStack().IsEmpty()) {
      window->UndoLastGroup();
      refresh(0);
      Repaint(*window);
    }
  } else if (name == "Cut1" || name == "Delete1") {
    if (host.EditMode && count > 0) window->DeleteSelection(name == "Delete1");
  } else if (name == "dxBarBtnSetSelectedField") {
    if (count > 0) SetSelectedFromSelection(*window);
  } else if (name == "dxBarBtnInsertFieldsAroundSelection") {
    if (count > 0) window->AddFieldsAroundSelection();
    // Runs even when the selection is empty and no fields were added.
    refresh(0);
  } else if (name == "dxBarButtonFormatObjects") {
    // On the page shown last.
    if (host.EditMode) window->FormatSelectionOnPage(-1);
  } else if (const auto page = std::find_if(std::begin(kFormatPageCommands), std::end(kFormatPageCommands),
                                            [name](const auto& entry) { return entry.first == name; });
             page != std::end(kFormatPageCommands)) {
    if (host.EditMode) window->FormatSelectionOnPage(page->second);
  } else if (name == "Paste1") {
    // Three sources are tried in order: a picture from another program, symbols copied with their
    // case records, then plain display objects. The first two need a case diagram window; the last
    // works on any diagram window.
    TOnelineClipboardBuffer& copied = OnelineClipboard();
    std::vector<std::uint8_t> picture;
    auto* form = dynamic_cast<TKyForm*>(window);
    // The order of the tests matters: the clipboard is read only in Edit mode with a case diagram,
    // and the last call also fills picture.
    if (host.EditMode && form && host.ClipboardPicture && host.ClipboardPicture(picture)) {
      // Another program's picture goes to the last click; the copy buffers stay.
      if (InsertPictureBytes(*form, std::move(picture))) refresh(0);
    } else if (host.EditMode && form && copied.Objects && copied.Count > 0 && copied.Extras) {
      // Symbols copied with their case records: the records first, then the symbols.
      std::string error;
      // A failed paste is logged only when it left an error text. The ribbon is updated either
      // way.
      if (!PasteIntoOneline(*form, *copied.Objects, copied.Count, copied.Extras.get(), host.PasteAbsolute, &error) &&
          !error.empty())
        AddMessageToLog(UTF8ToWide(error), false);
      refresh(0);
    } else if (host.EditMode && copied.Objects && copied.Count > 0) {
      // The buffer is a stream whose position stays where the last reader left it. It is rewound
      // before the read to start at the first object, and once more afterwards so the next paste
      // finds it at the start.
      copied.Objects->SetPosition(0);
      window->PasteFromStream(*copied.Objects, copied.Count, nullptr, host.PasteAbsolute);
      copied.Objects->SetPosition(0);
      Repaint(*window);
      refresh(0);
    }
  } else if (name == "Copy1") {
    // Paste follows the copy buffer.
    if (host.EditMode && count > 0) {
      // A cancelled copy leaves the clipboard as it was.
      if (CopySelection(*window) && host.MarkClipboard) host.MarkClipboard();
      refresh(0);
    }
  } else if (name == "BringtoFront2" || name == "SendtoBack2") {
    MoveSelectionInDrawingOrder(*window, name == "BringtoFront2");
  } else if (name == "dxDeleteAllMeasureLines") {
    DeleteAllMeasureLines(*window);
  } else if (name == "dxBarBtnScreenLayers") {
    open("Layers");
  } else if (name == "dxBarBtnPanZoom") {
    open("Zoom/Pan");
  }
  return true;
}

// The default layer comes out with Enabled false, matching ToggleLayerShown, which ignores it.
std::vector<TKyLayerEntry> LayerDropDownEntries(const TNWin& window) {
  std::vector<TKyLayerEntry> entries;
  for (const auto& layer : window.Layers().Items())
    entries.push_back({layer->Name, layer->Shown, !layer->IsDefaultLayer()});
  const auto lower = [](std::string text) {
    // The cast to unsigned char is required: tolower has undefined behavior for the negative
    // values a plain char can hold in UTF-8 text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // Names that differ only in letter case compare equal, and the stable sort then keeps them in
  // the window's own layer order.
  std::stable_sort(entries.begin(), entries.end(), [&lower](const TKyLayerEntry& a, const TKyLayerEntry& b) {
    return lower(a.Name) < lower(b.Name);
  });
  return entries;
}

void ToggleLayerShown(TNWin& window, std::string_view name) {
  TScreenLayer* layer = window.Layers().FindLayerByName(name);
  // An unknown name and the default layer both end here without a repaint.
  if (!layer || layer->IsDefaultLayer()) return;
  layer->Shown = !layer->Shown;
  // The whole selection is dropped, including objects on other layers, so that nothing hidden
  // stays selected. Showing a layer keeps the selection.
  if (!layer->Shown) window.Selection().ClearAndRedraw();
  Repaint(window);
}

void DeleteAllMeasureLines(TNWin& window) {
  // Done before the deletion, so the selection does not go on pointing to objects that are about
  // to be removed.
  window.Selection().ClearAndRedraw();
  TScreenLayer* layer = window.FindLayer(KyMeasurementLayerName, true);
  if (layer) window.Objects().DeleteObjectsOnLayer(layer);
  Repaint(window);
}

std::vector<std::u16string> SavedViewListEntries(const TNWin* window) {
  // The cast of a null window gives null, so no window and a window of another kind both give an
  // empty list. That differs from a case diagram without views, which gives one caption entry.
  const auto* form = dynamic_cast<const TKyForm*>(window);
  if (!form) return {};
  const TSaveViewList* views = form->SavedViews.get();
  std::vector<std::u16string> entries;
  if (!views || views->Count() == 0) entries.push_back(GetBmcText("MainForm", "KYS_Cap_NoViewsDefined"));
  // views may be null even after the caption was added, hence the test inside the loop condition.
  for (int i = 0; views && i < views->Count(); ++i) entries.push_back(UTF8ToWide(views->GetItem(i)->Name));
  return entries;
}

bool ShowSavedViewOf(TNWin* window, std::string_view name) {
  auto* form = dynamic_cast<TKyForm*>(window);
  return form && ShowSavedView(*form, name);
}

std::vector<std::u16string> OptionSetListEntries() {
  const TNWinOptionsList& sets = KyDisplayOptionSets();
  std::vector<std::u16string> entries;
  // The caption appears only when no set exists, so otherwise entry i is set i.
  if (sets.IsEmpty()) entries.push_back(GetBmcText("MainForm", "KYS_Cap_NoOnelineOptionsDefined"));
  for (int i = 0; i < sets.Count(); ++i) entries.push_back(UTF8ToWide(sets.GetItem(i)->Name));
  return entries;
}

bool ApplyOptionSetToWindow(TNWin* window, std::string_view name) {
  auto* form = dynamic_cast<TKyForm*>(window);
  const TKyFormOptions* set = KyDisplayOptionSets().FindByName(name);
  if (!GetPowerSystem() || !form || !set) return false;
  TOnelineDisplayState state;
  // The state is filled from the window before the set is applied to it, so whatever the set does
  // not touch goes back to the window with its present value.
  form->FillDisplayState(state);
  set->ApplyToWindow(&state);
  form->ApplyDisplayState(state);
  Repaint(*form);
  return true;
}

void FillOnelineSnapshot(TKyRibbonSnapshot& snapshot, const TNWin* window) {
  snapshot.RegionShape = KyRegionSelection().Shape;
  snapshot.SelectInsideWindow = KyRegionSelection().SelectInside;
  const TOnelineClipboardBuffer& copied = OnelineClipboard();
  // Filled before the window test, since the copy buffer and the region selection belong to the
  // program. Without a window the remaining fields keep the values the caller passed in.
  snapshot.PasteAvailable = copied.Objects && copied.Count > 0;
  if (!window) return;
  snapshot.HasActiveOneline = true;
  const TGroup& selection = window->Selection();
  snapshot.SelectionCount = selection.Count();
  // The count is tested before First is followed, because an empty selection has no first entry to
  // read.
  snapshot.SelectionSingleIsGroup =
      selection.Count() == 1 && dynamic_cast<const TMultiplePokeObject*>(selection.First()->Item) != nullptr;
  snapshot.FormatCopyHeld = window->FormatCopied();
  snapshot.RemembersUngroupedMembers = window->RemembersUngroupedMembers();
  snapshot.IsCaseOneline = dynamic_cast<const TKyForm*>(window) != nullptr;
  if (const auto* form = dynamic_cast<const TKyForm*>(window)) snapshot.Draws3D = form->ThreeDShown;
  // These flags are only ever raised here, so the caller must pass a fresh snapshot or old values
  // would remain. One matching object in a mixed selection is enough.
  selection.ForEach([&snapshot](TScreenObject* object) {
    if (dynamic_cast<TACTransmissionLineObject*>(object)) snapshot.SelectionHasACLine = true;
    if (dynamic_cast<TBusObject*>(object) || dynamic_cast<TSubstationObject*>(object))
      snapshot.SelectionHasBusOrSubstation = true;
  });
  if (selection.Count() == 1) {
    const TScreenObject* only = selection.First()->Item;
    snapshot.SelectionSingleIsBusSubAreaZone = dynamic_cast<const TBusObject*>(only) ||
                                               dynamic_cast<const TSubstationObject*>(only) ||
                                               dynamic_cast<const TAreaZoneObject*>(only);
  }
  snapshot.Undo.HasStack = true;
  snapshot.Undo.Empty = window->UndoStack().IsEmpty();
  // The top entry is read only when there is one; with an empty stack its caption and kind stay as
  // the snapshot had them.
  if (!snapshot.Undo.Empty) {
    snapshot.Undo.TopCaption = window->UndoStack().TopDescription();
    snapshot.Undo.TopKind = window->UndoStack().TopKind();
  }
  snapshot.Undo.MemoryLimitMB = TTesEnvironmentOptions::getUndoMemLimit();
}

}  // namespace ky
