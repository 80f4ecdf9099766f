// The main window's contour controls of the active oneline: "Contouring...", the settings'
// spins, toggles and combo, "Recalculate Contour", "Remove Contour" and "Color Maps".
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ThreeDViewHost.h"
#include "app/shell/ContourRibbon.h"
#include "contour/Contour.h"
#include "contour/ContourOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/TextToNumber.h"
#include "oneline/caseview/KyForm.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Binds the contour controls by name to handlers that look up the active oneline when they run.
// Values, toggles and color map choices change a setting, get back an effect code and pass it to
// ContourControlApplied, which decides how much to redo. Recalculating and removing skip that
// path: they repaint by themselves and also tell the 3D view.
constexpr const char* kValueControls[] = {
    "dxBarSpinEditContourMaximum",    "dxBarSpinEditContourBreakHigh",         "dxBarSpinEditContourNominal",
    "dxBarSpinEditContourBreakLow",   "dxBarSpinEditContourMinimum",           "dxBarComboContourKindOfValue",
    "dxBarSpinEditContourBrightness", "dxBarSpinEditContourDataPointsPerLine", "dxBarSpinEditContourResolution",
    "dxBarSpinEditContourInfluence"};
constexpr const char* kToggleControls[] = {"dxBarBtnContourIgnoreAbove",        "dxBarBtnContourIgnoreBelow",
                                           "dxBarBtnContourUseAbsVal",          "dxBarBtnContourReverseColorMap",
                                           "dxBarBtnContourContinuouslyUpdate", "dxBarBtnContourDrawKey",
                                           "dxBarBtnContourSaveWithOneline"};

}  // namespace

// Takes a TContourControlEffect as an int. None ends here without a repaint; Recalculate computes
// the contour first, so that the repaint requested after it draws the new result; other effects
// just repaint and refresh the ribbon.
void TKyMainWindow::ContourControlApplied(int effect) {
  TNWin* window = ActiveOneline();
  if (!window || effect == static_cast<int>(TContourControlEffect::None)) return;
  if (effect == static_cast<int>(TContourControlEffect::Recalculate))
    if (TContour* contour = ContourOfWindow(window)) RecalculateContour(*contour);
  window->RequestRepaint();
  UpdateRibbonState(0, true);
}

void TKyMainWindow::BindContourCommands() {
  TKyCommandRegistry& c = *commands_;
  // The order matters: the handler below passes the chosen index on as the value, so "Density
  // (Sum)" arrives as 1.
  if (TKyRibbonModel::TItemState* kind = ribbonModel_.Item("dxBarComboContourKindOfValue"))
    kind->Items = {u"Actual (Average)", u"Density (Sum)", u"Actual (Closest)"};
  c.Bind("Contouring1", [this] {
    auto* form = dynamic_cast<TKyForm*>(ActiveOneline());
    if (!form) {
      KyMessageDlg(GetMsgText("MainForm", "KYS_Msg_FirstClickOnOnelineWishToContour"), KyDlgInformation, KyBtnOK, 0,
                   KyResultOK, false);
      return;
    }
    form->ShowContourOptions();
    UpdateRibbonState(0, true);
  });
  for (const char* name : kValueControls)
    c.BindValue(name, [this, name](int index, const QString& text) {
      // Without this return, a value set while updatingRibbon_ is true would be applied to the
      // contour like an edit.
      if (updatingRibbon_) return;
      bool ok = true;
      // An index of 0 or more is itself the value; a negative one means typed text, so -1 with "
      // 0.95 " gives 0.95. Text that is not a number leaves the contour as it was.
      const double value = index >= 0 ? index : DotOrLocaleStrToRealCheck(text.trimmed().toStdString(), ok, 0);
      if (!ok) return;
      ContourControlApplied(static_cast<int>(SetContourControlValue(ActiveOneline(), name, value)));
    });
  for (const char* name : kToggleControls)
    c.Bind(name, [this, name] {
      QAction* action = Command(name);
      // The new state is read back from the action, and a missing action counts as off.
      ContourControlApplied(static_cast<int>(SetContourControlDown(ActiveOneline(), name, action && action->isChecked())));
    });
  c.Bind("dxBarBtnRecalculateContour", [this] {
    if (!RecalculateContourCommand(ActiveOneline())) return;
    if (auto* form = dynamic_cast<TKyForm*>(ActiveOneline())) ContourChangedInThreeDView(*form, false);
    ActiveOneline()->RequestRepaint();
    UpdateRibbonState(0, true);
  });
  c.Bind("dxBarButtonRemoveContour", [this] {
    if (!RemoveContourCommand(ActiveOneline())) return;
    // The flag is true for a removed contour and false for a recalculated one.
    if (auto* form = dynamic_cast<TKyForm*>(ActiveOneline())) ContourChangedInThreeDView(*form, true);
    ActiveOneline()->RequestRepaint();
    UpdateRibbonState(0, true);
  });
  c.BindList(
      "dxBarListItemContourColorMaps",
      [this] {
        // Stays -1, no selection, unless the call below sets it to the position of an entry.
        int selected = -1;
        std::vector<QString> entries;
        for (const std::u16string& entry : ContourColorMapEntries(ActiveOneline(), selected))
          entries.push_back(QString::fromStdU16String(entry));
        ribbonModel_.SetItemIndex("dxBarListItemContourColorMaps", selected);
        return entries;
      },
      [this](int index, const QString& text) {
        if (index < 0) return;
        // The entry is chosen by its text; the index serves just to reject a call without a
        // choice.
        const auto effect = ChooseContourColorMapEntry(ActiveOneline(), text.toStdString());
        if (effect == TContourControlEffect::None) return;
        ContourControlApplied(static_cast<int>(effect));
      });
}

}  // namespace ky
