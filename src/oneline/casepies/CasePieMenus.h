// The Run-mode pop-up menus and the options dialogs of the case pies and gauges. The core
// decides the items and what they do; the front end installs how a menu pops up and how
// the dialogs are shown. Without a front end (scripts, automation) nothing pops up and no
// dialog waits for an answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TKyFormGeneric;
class TKyObject;
class TKyPieChartGaugeStyle;
class TScreenObject;

enum class TCasePieCommand {
  Options,       // the object's own options dialog
  RecordDialog,  // the linked record's information dialog
  CorrectOverloads,
  ContingencyViolations,  // the branch's violations in the contingency analysis window
  BusView,                // the bus view of the item's bus
  QuickPowerFlowList,     // the quick power flow list of the item's bus
};

struct TCasePieMenuItem {
  // The pop-up item caption key (unit "PowerOb2").
  std::string CaptionKey;
  TCasePieCommand Command;
  // The bus items of a branch pie: the item's own caption ("Bus", the bus and the key's text,
  // shown under the window's "Bus Information") and its bus.
  std::u16string Caption{};
  std::int32_t BusNumber = 0;
};

class IKyCasePieFrontEnd {
 public:
  virtual ~IKyCasePieFrontEnd() = default;
  // Pops the items up at the window pixel; answers the chosen index, -1 for none.
  virtual int PopUpMenu(const TScreenObject& object, const std::vector<TCasePieMenuItem>& items, int px, int py) = 0;
  // Shows the object's options dialog; true when the dialog applied its values (OK).
  virtual bool ShowOptions(TScreenObject& object) = 0;
  // Shows the record's information dialog.
  virtual void ShowRecordDialog(TScreenObject& object, TKyObject& record) = 0;
  virtual void ShowOverloadCorrection(TScreenObject& /*object*/, TKyObject& /*branch*/) {}
  // The contingency analysis window on the branch's violations.
  virtual void ShowContingencyViolations(TScreenObject& /*object*/, TKyObject& /*branch*/) {}
  // The style dialog of the window on the style (none: no style is current); true on OK.
  virtual bool ShowStyleDialog(TKyFormGeneric& /*window*/, TKyPieChartGaugeStyle* /*style*/) { return false; }
};

// Installs the front end (not owned; null removes it) and answers the one before.
IKyCasePieFrontEnd* SetCasePieFrontEnd(IKyCasePieFrontEnd* frontEnd);
IKyCasePieFrontEnd* CasePieFrontEnd();

// The Run-mode menu of a case pie, gauge or arrow (empty for other objects). The zone pie's
// second item opens the zone's information dialog, as the area pie's opens the area's.
std::vector<TCasePieMenuItem> CasePieRunModeMenu(const TScreenObject& object);
// The right click in Run mode: the menu pops up through the front end and the item chosen
// runs. False outside Run mode, without a front end or without items.
bool CasePieRightClick(TScreenObject& object, int px, int py);
bool RunCasePieCommand(TScreenObject& object, TCasePieCommand command);

// The information dialog the record item of a case pie's Run-mode menu opens: the record's
// own (bus, generator, switched shunt, area, zone, super area, substation, owner, injection
// group, branch or multi-section line) through the case's dialogs; none for another record.
std::optional<TKyCaseDialogRequest> CasePieRecordDialogRequest(const TScreenObject& object, TKyObject& record);
// Opens it and repaints the window afterwards. False when the record has no dialog.
bool ShowCasePieRecordDialog(TScreenObject& object, TKyObject& record);

// The options dialog of a case pie or gauge: the object is linked by its keys (an unlinked
// pie of an element is previewed with the record found) before the front end shows the
// dialog. On Cancel the keys and link the object had before come back. True when applied.
bool ShowCasePieOptions(TScreenObject& object);

}  // namespace ky
