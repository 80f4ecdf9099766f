/*
 * Carries values between the settings or objects of the window and plain value structs for the
 * insertion, stub reset, flow object and interface dialogs, and starts the insertion runs from
 * them. Most dialogs have a pair of functions here: one fills the struct and also decides which
 * boxes are visible or enabled, the other writes the accepted struct back. The two halves have to
 * agree, because a box that is hidden or disabled for a command must not overwrite the setting
 * behind it. The insertion commands read the process-wide settings, so values have to be stored,
 * or a temporary override put in place, before a run starts.
 */
#include "oneline/autoinsert/AutoInsertDialogValues.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/MessageSink.h"

namespace ky {

// ---- The insertion settings dialog ----

int SelectedBusAndSubstationSymbols(const TKyForm& window) {
  // Only these two classes count, so a selection without them gives 0 however many other objects
  // it holds.
  const TGroup& selection = window.Selection();
  return selection.CountOfClass(TBusObject::StaticClass()) + selection.CountOfClass(TSubstationObject::StaticClass());
}

namespace {

struct TCommandDialog {
  const char* CaptionKey;
  int HelpContext;
};
TCommandDialog CommandDialog(TAutoInsertCommand command) {
  switch (command) {
    case TAutoInsertCommand::Generators: return {"KYS_BMC_AutomaticInsertionofGenerators", 623};
    case TAutoInsertCommand::Loads: return {"KYS_BMC_AutomaticInsertionofLoads", 624};
    case TAutoInsertCommand::SwitchedShunts: return {"KYS_BMC_AutomaticInsertionofSwitchedShunts", 625};
    case TAutoInsertCommand::All: return {"KYS_BMC_AutomaticInsertionofLinesGensLoadsAndShunts", 622};
    // Lines leaves the switch for the return below, which also serves as the fallback for a value
    // outside the enumeration.
    case TAutoInsertCommand::Lines: break;
  }
  return {"KYS_BMC_AutomaticInsertionofLines", 622};
}

bool InsertsLines(TAutoInsertCommand command) {
  return command == TAutoInsertCommand::Lines || command == TAutoInsertCommand::All;
}

// The bus tie group's stub box and impedance, shared by the insertion and the stub reset.
void StoreBusTieStubSettings(const TAutoLineDialogValues& values, TAutoInsertSettings& settings) {
  // The check box is stored in any case, but the impedance only if its text parses; otherwise the
  // previous limit stays in force.
  settings.BusTieNoStubs = values.NoBusTieStubs;
  if (const std::optional<double> impedance = StrictRealText(values.MaxBusTieImpedance))
    settings.BusTieMaxImp = static_cast<float>(*impedance);
}

}  // namespace

TAutoLineDialogValues AutoLineDialogValues(TAutoInsertCommand command, const TAutoInsertSettings& settings,
                                           int selectedSymbols) {
  TAutoLineDialogValues v;
  const TCommandDialog dialog = CommandDialog(command);
  v.Caption = GetBmcText("KyBuild", dialog.CaptionKey);
  v.HelpContext = dialog.HelpContext;
  v.MinKV = settings.AIMinKV;
  // A branch needs a symbol at both ends, so Lines asks for two selected symbols, while the other
  // commands, All included, accept one. With a single bus selected the box is disabled for Lines
  // and enabled for Loads.
  v.SelectionEnabled = selectedSymbols >= (command == TAutoInsertCommand::Lines ? 2 : 1);
  // The box starts from the current selection and not from the stored AIUseOnlySelected, so a
  // choice made in an earlier run does not carry over.
  v.UseOnlySelected = v.SelectionEnabled;
  v.InsertEquivalenced = settings.AIInsertEquivalenced;
  v.InsertTextFields = settings.AIInsertTextFields;
  v.MaxBusTieImpedance = FormatBusTieImpedance(settings.BusTieMaxImp);
  v.NoBusTieStubs = settings.BusTieNoStubs;
  v.OneBusTieBreaker = settings.BusTieOneCB;
  // The setting is the negation of the box; StoreAutoLineDialogValues inverts it again, and both
  // places must change together.
  v.PieForNoLimit = !settings.AINoPieIfLimitIsZero;
  v.InsertMSLines = settings.AIInsertMSLines;
  if (InsertsLines(command)) return v;
  // The device commands always offer their text fields and show no line settings.
  v.InsertTextFields = true;
  v.BusTiesVisible = v.PieForNoLimitVisible = v.MSLinesVisible = false;
  // The box still shows the stored setting but cannot be changed, and the store function leaves
  // that setting alone for generators.
  if (command == TAutoInsertCommand::Generators) v.EquivalencedEnabled = false;
  if (command == TAutoInsertCommand::SwitchedShunts) {
    // Cleared in the dialog values only. The store function skips this setting for switched
    // shunts, so the user's choice for lines and loads survives.
    v.InsertEquivalenced = false;
    v.EquivalencedVisible = false;
  }
  return v;
}

void StoreAutoLineDialogValues(TAutoInsertCommand command, const TAutoLineDialogValues& values,
                               TAutoInsertSettings& settings) {
  settings.AIMinKV = values.MinKV;
  // A box that is ticked but disabled counts as off, so a run is never limited to a selection that
  // is too small for the command.
  settings.AIUseOnlySelected = values.UseOnlySelected && values.SelectionEnabled;
  settings.AIInsertTextFields = values.InsertTextFields;
  // Loads is the one device command whose dialog lets the user edit this box; Lines and All store
  // it below, after the return for device commands.
  if (command == TAutoInsertCommand::Loads) settings.AIInsertEquivalenced = values.InsertEquivalenced;
  // Device dialogs hide the line settings, so returning here keeps the values of the last line
  // dialog from being replaced by ones the user never saw.
  if (!InsertsLines(command)) return;
  settings.AIInsertEquivalenced = values.InsertEquivalenced;
  settings.AINoPieIfLimitIsZero = !values.PieForNoLimit;
  settings.AIInsertMSLines = values.InsertMSLines;
  settings.BusTieOneCB = values.OneBusTieBreaker;
  StoreBusTieStubSettings(values, settings);
}

// Reuses the value struct of the insertion dialog and hides the parts a stub reset has no use for.
// StoreStubResetDialogValues accordingly writes back just the selection choice and the two bus tie
// stub settings.
TAutoLineDialogValues StubResetDialogValues(const TAutoInsertSettings& settings, bool hasSelection) {
  TAutoLineDialogValues v;
  v.HelpContext = 840;
  v.KVDependentVisible = false;
  v.SelectionEnabled = v.UseOnlySelected = hasSelection;
  v.EquivalencedVisible = v.TextFieldsVisible = v.OneBusTieBreakerVisible = false;
  v.PieForNoLimitVisible = v.MSLinesVisible = false;
  v.MaxBusTieImpedance = FormatBusTieImpedance(settings.BusTieMaxImp);
  v.NoBusTieStubs = settings.BusTieNoStubs;
  return v;
}

void StoreStubResetDialogValues(const TAutoLineDialogValues& values, TAutoInsertSettings& settings) {
  settings.AIUseOnlySelected = values.UseOnlySelected && values.SelectionEnabled;
  StoreBusTieStubSettings(values, settings);
}

// The text is parsed again when the dialog is stored, so five decimals are the finest step that
// survives a round trip: 0.000123 comes back as 0.00012.
std::string FormatBusTieImpedance(float value) { return FormatRealWithDecimalsDot(9, 5, value); }

TAutoInsertCounts RunAutoInsertCommand(TKyForm& window, TAutoInsertCommand command) {
  switch (command) {
    case TAutoInsertCommand::Generators: return AutoInsertGenerators(window);
    case TAutoInsertCommand::Loads: return AutoInsertLoads(window);
    case TAutoInsertCommand::SwitchedShunts: return AutoInsertSwitchedShunts(window);
    case TAutoInsertCommand::All: return AutoInsertAll(window);
    case TAutoInsertCommand::Lines: break;
  }
  return AutoInsertLines(window);
}

// The initializer list runs before the body, so saved_ holds the value from before the override.
// The destructor puts it back on every way out of the scope, exceptions included, and nested
// scopes unwind in the right order. Other settings changed meanwhile are kept.
TUseOnlySelectedScope::TUseOnlySelectedScope(bool useOnlySelected) : saved_(KyAutoInsertSettings().AIUseOnlySelected) {
  KyAutoInsertSettings().AIUseOnlySelected = useOnlySelected;
}
TUseOnlySelectedScope::~TUseOnlySelectedScope() { KyAutoInsertSettings().AIUseOnlySelected = saved_; }

// ---- The line flow object dialog ----

TLineFlowDialogLayout LineFlowDialogLayout(TLineFlowDialogMode mode) {
  // Each case switches on just the parts its mode needs; the rest keep the struct's defaults. The
  // zero size hint belongs to pies and breakers, whose insertion takes a size of 0 as the default
  // of the branch's level.
  TLineFlowDialogLayout layout;
  switch (mode) {
    case TLineFlowDialogMode::OneObject:
      layout.Identifier = layout.DisplayOptions = layout.AngleAndAnchor = true;
      layout.CaptionKey = "KYS_Cap_LineTransformerFlowObject";
      break;
    case TLineFlowDialogMode::InsertFlows:
      layout.DisplayOptions = layout.AutoInsert = layout.WhereToInsert = true;
      layout.CaptionKey = "KYS_Cap_AutoInsertFlowObjects";
      break;
    case TLineFlowDialogMode::InsertPies:
      layout.AutoInsert = layout.MSLinePies = layout.ZeroSizeHint = true;
      layout.CaptionKey = "KYS_Cap_AutoInsertPieCharObjects";
      break;
    case TLineFlowDialogMode::InsertBreakers:
      layout.AutoInsert = layout.ZeroSizeHint = true;
      layout.CaptionKey = "KYS_Cap_AutoInsertCircuitBreakerObjects";
      break;
  }
  return layout;
}

TLineFlowEnabling LineFlowEnabling(bool showMW, bool showMvar, bool showMVA, bool showComplex) {
  // The complex value replaces the single ones but is still text, so with showComplex alone the
  // position can be chosen and the single values cannot. With all four off it is the other way
  // round.
  return {.TextPosition = showMW || showMvar || showMVA || showComplex, .SingleValues = !showComplex};
}

TSelectionChoice LineFlowSelectionChoice(bool forSelection, int selectedObjects) {
  // The choice is hidden but still reported as ticked, so code reading the values limits the run
  // to the selection.
  if (forSelection) return {.Checked = true, .Enabled = true, .Visible = false};
  // With no object selected the box is disabled, with one it is enabled but unticked, and from two
  // on it starts ticked.
  return {.Checked = selectedObjects > 1, .Enabled = selectedObjects >= 1, .Visible = true};
}

std::optional<TLineFlowIdentifier> LineFlowIdentifierOf(const TTRLine& branch, const TKyObject* nearBus) {
  const TBus* from = branch.GetFromBus();
  const TBus* to = branch.GetToBus();
  // A null nearBus is rejected here too, since both ends are known to be non-null by the time it
  // is compared.
  if (!from || !to || (nearBus != from && nearBus != to)) return std::nullopt;
  // If both ends are the same bus, the from side counts as the near one.
  const bool atTo = nearBus == to && nearBus != from;
  const TBus& nearEnd = atTo ? *to : *from;
  const TBus& farEnd = atTo ? *from : *to;
  TLineFlowIdentifier id;
  id.NearNumber = std::to_string(nearEnd.GetBusNum());
  id.NearName = nearEnd.GetName();
  id.NearKV = FormatRealWithDecimals(8, 3, nearEnd.GetNomVolt());
  id.FarNumber = std::to_string(farEnd.GetBusNum());
  id.FarName = farEnd.GetName();
  id.FarKV = FormatRealWithDecimals(8, 3, farEnd.GetNomVolt());
  id.Circuit = branch.GetCircuit();
  return id;
}

namespace {

// The arrow's angle in degrees from 0 up to 360, as the dialog shows it.
double FlowAngleDegrees(float radians) {
  // std::fmod keeps the sign of its first operand, so a negative angle needs the extra turn: -90
  // degrees becomes 270, while 450 becomes 90.
  double degrees = std::fmod(static_cast<double>(radians) * 180 / std::numbers::pi, 360.0);
  if (degrees < 0) degrees += 360;
  return degrees;
}

}  // namespace

TLineFlowDialogValues LineFlowObjectDialogValues(const TLineFlowObject& flow) {
  TLineFlowDialogValues v;
  const TTRLine* branch = flow.LinkedBranch();
  const TBus* nearBus = nullptr;
  if (branch && branch->GetFromBus() && branch->GetToBus())
    nearBus = branch->GetFromBus()->GetBusNum() == flow.NearBus ? branch->GetFromBus() : branch->GetToBus();
  // The branch supplies names and kV, but the numbers and circuit are then overwritten with the
  // keys stored in the flow object. An object without a linked branch therefore still shows its
  // own keys, with the names left at their defaults.
  if (const auto id = branch ? LineFlowIdentifierOf(*branch, nearBus) : std::nullopt) v.Identifier = *id;
  v.Identifier.NearNumber = std::to_string(flow.NearBus);
  v.Identifier.FarNumber = std::to_string(flow.FarBus);
  v.Identifier.Circuit = flow.Circuit;
  v.AngleDegrees = FlowAngleDegrees(flow.Angle);
  v.Anchored = flow.Anchored;
  v.AutoAngle = flow.Flags.AutoAngle;
  v.ShowMW = flow.Flags.ShowMW;
  v.ShowMvar = flow.Flags.ShowMvar;
  v.ShowMVA = flow.Flags.ShowMVA;
  v.ShowComplex = flow.Flags.ShowComplex;
  v.TextAbove = flow.Flags.TextAbove;
  v.ShowUnits = flow.ShowUnits;
  v.TotalDigits = flow.Digits;
  v.Decimals = flow.Decimals;
  v.Size = flow.Size;
  return v;
}

namespace {

struct TFlowIdentifierKeys {
  std::int32_t NearBus = 0;
  std::int32_t FarBus = 0;
  std::string Circuit;
};

// The keys the identifier names, or none with the message shown.
std::optional<TFlowIdentifierKeys> AcceptedFlowKeys(const TLineFlowIdentifier& id) {
  // Text that is no integer becomes 0 and so fails the test for positive numbers below. The
  // circuit is trimmed before it is cut to two characters, so leading blanks do not use them up: "
  // 123" gives "12".
  TFlowIdentifierKeys keys{StrictIntText(id.NearNumber).value_or(0), StrictIntText(id.FarNumber).value_or(0),
                           TrimBlank(id.Circuit).substr(0, 2)};
  if (keys.NearBus > 0 && keys.FarBus > 0 && !keys.Circuit.empty()) return keys;
  KyMessageDlg(GetMsgText("PowerOb2", "KYS_Msg_Errorbothbusnumbersandthecircuitnumbermustbe"), KyDlgError, KyBtnOK, 0,
               KyResultOK, false);
  return std::nullopt;
}

}  // namespace

// Not a silent test: a rejected identifier brings up the error message.
bool LineFlowIdentifierAccepted(const TLineFlowDialogValues& v) { return AcceptedFlowKeys(v.Identifier).has_value(); }

bool ApplyLineFlowObjectDialogValues(TLineFlowObject& flow, const TLineFlowDialogValues& v) {
  // Checked before the undo group opens and before any field changes, so a rejected identifier
  // leaves the object as it was.
  const std::optional<TFlowIdentifierKeys> keys = AcceptedFlowKeys(v.Identifier);
  if (!keys) return false;
  using F = TLineFlowObject;
  const TCasePieUndoGroup group(flow.Window);
  // Has to come before the assignments, while the fields still hold their old values. A field
  // newly assigned below must be added to this list as well, or undo will not restore it.
  RecordCasePieUndo(flow, &F::NearBus, &F::FarBus, &F::Circuit, &F::Size, &F::Angle, &F::Anchored, &F::Flags,
                    &F::ShowUnits, &F::Digits, &F::Decimals);
  flow.NearBus = keys->NearBus;
  flow.FarBus = keys->FarBus;
  flow.Circuit = keys->Circuit;
  // A size of 0 or less keeps the present one.
  if (v.Size > 0) flow.Size = static_cast<float>(v.Size);
  // The angle the dialog was given back leaves the stored one as it is (a turn of 360 or a
  // conversion's last digit would change it).
  if (v.AngleDegrees != FlowAngleDegrees(flow.Angle))
    flow.Angle = static_cast<float>(v.AngleDegrees * std::numbers::pi / 180);
  flow.Anchored = v.Anchored;
  flow.Flags.AutoAngle = v.AutoAngle;
  flow.Flags.ShowMW = v.ShowMW;
  flow.Flags.ShowMvar = v.ShowMvar;
  flow.Flags.ShowMVA = v.ShowMVA;
  flow.Flags.ShowComplex = v.ShowComplex;
  flow.Flags.TextAbove = v.TextAbove;
  flow.ShowUnits = v.ShowUnits;
  flow.Digits = static_cast<std::int16_t>(v.TotalDigits);
  flow.Decimals = static_cast<std::int16_t>(v.Decimals);
  return true;
}

int InsertFromLineFlowDialog(TKyForm& window, TLineFlowDialogMode mode, const TLineFlowDialogValues& values) {
  switch (mode) {
    case TLineFlowDialogMode::InsertFlows: {
      TLineFlowInsertOptions options;
      options.OnlyWhereNone = values.OnlyWhereNone;
      options.OnlySelected = values.UseOnlySelected;
      options.ShowComplex = values.ShowComplex;
      options.ShowUnits = values.ShowUnits;
      options.ShowMVA = values.ShowMVA;
      options.ShowMvar = values.ShowMvar;
      options.ShowMW = values.ShowMW;
      options.TextAbove = values.TextAbove;
      options.Decimals = values.Decimals;
      options.TotalDigits = values.TotalDigits;
      options.Size = values.Size;
      options.Where = values.Where;
      options.MinKV = values.MinKV;
      return InsertLineFlowObjects(window, options);
    }
    case TLineFlowDialogMode::InsertPies:
    case TLineFlowDialogMode::InsertBreakers: {
      const bool pies = mode == TLineFlowDialogMode::InsertPies;
      // The multi-section choice is passed on for pies only, so a value left ticked in the struct
      // has no effect on a breaker run.
      return InsertLinePiesOrBreakers(window, pies, values.OnlyWhereNone, values.Size, values.UseOnlySelected,
                                      values.MinKV, pies && values.MSLinePies);
    }
    // Editing a single object inserts nothing; its values go through
    // ApplyLineFlowObjectDialogValues.
    case TLineFlowDialogMode::OneObject: break;
  }
  return 0;
}

// ---- The interface insertion dialog ----

int InterfacesNotShown(const TKyForm& window) {
  const TPowerSystem* ps = window.GetPowerSystem();
  if (!ps) return 0;
  // Holds the linked interfaces by address, so one drawn several times on the window is still a
  // single entry.
  std::unordered_set<const TKyObject*> drawn;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (dynamic_cast<TInterfaceObject*>(object) && object->GetLinkedObject()) drawn.insert(object->GetLinkedObject());
  });
  int count = 0;
  // Nomogram interfaces are left out because AutoInsertInterfaces never draws them; the count
  // would otherwise promise symbols that a run does not add.
  for (const auto& record : ps->Interfaces())
    if (record && !drawn.count(record.get()) && !dynamic_cast<const TNomogramInterface*>(record.get())) ++count;
  return count;
}

double DefaultInterfacePieSize(const TDefaultDrawingValues& store) {
  bool found = false;
  const float size = LevelValue(store, TDDKind::Interface, KyDDFieldPieSize, 0, 0, &found);
  // -1 stands for no pie charts. A stored size of 0 is treated like a missing one.
  return found && size > 0 ? size : -1;
}

TAutoInterfaceDialogValues AutoInterfaceDialogValues(int notShown, double pieSize) {
  TAutoInterfaceDialogValues v;
  // Room for any 32-bit int: at most 11 characters with the sign, plus the terminator. Shorter
  // counts are padded on the left to five places.
  char count[16];
  std::snprintf(count, sizeof count, "%5d", notShown);
  v.NotShown = count;
  v.InsertPies = pieSize > 0;
  // Without a default size the pie box starts unticked, yet the size field shows 50 so that
  // ticking the box gives a usable value.
  v.PieChartSize = pieSize > 0 ? pieSize : 50;
  return v;
}

// An unedited size returns the original pieSize and not the number shown, so rounding in the
// dialog's field cannot alter it. With pieSize 30 untouched the result is 30; edited to 40 it is
// 40; with pieSize -1 and the box ticked it is the 50 shown. An unticked box gives -1, which
// AutoInsertInterfaces takes as no pies.
double InterfacePieSizeFromDialog(const TAutoInterfaceDialogValues& values, bool sizeEdited, double pieSize) {
  if (!values.InsertPies) return -1;
  // Pies asked for without a default size take the size shown.
  return sizeEdited || !(pieSize > 0) ? values.PieChartSize : pieSize;
}

}  // namespace ky
