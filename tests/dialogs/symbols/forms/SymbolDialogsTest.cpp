// A double click on a device or branch symbol of a case diagram (and the dialog item of a
// device symbol's menu) opens the dialog of the symbol's record: the options dialog with the
// symbol in Edit mode (whose OK writes the symbol's look where the dialog has a display page),
// the record's information in Run mode, and nothing without a user.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/branches/BranchEditor.h"
#include "dialogs/branches/forms/BranchDialogRegistration.h"
#include "dialogs/branches/forms/LineDisplayOptions.h"
#include "dialogs/branches/forms/LineRunOptions.h"
#include "dialogs/branches/forms/ThreeWindingDialog.h"
#include "dialogs/dclines/DCLineEditor.h"
#include "dialogs/dclines/forms/DCLineDialogRegistration.h"
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/GenEditor.h"
#include "dialogs/generators/forms/GenDialogRegistration.h"
#include "dialogs/generators/forms/GenDisplayOptions.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "dialogs/interfaces/InterfaceDialogEditor.h"
#include "dialogs/interfaces/forms/InterfaceDisplayOptions.h"
#include "dialogs/loads/LoadRunEditor.h"
#include "dialogs/loads/forms/LoadDialogRegistration.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "dialogs/mslines/forms/MSLineDialog.h"
#include "dialogs/shunts/SwitchedShuntEditor.h"
#include "dialogs/shunts/forms/ShuntDialogRegistration.h"
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/interfaces/Interface.h"
#include "objects/ModeFlags.h"
#include "oneline/Interaction.h"
#include "oneline/Polyline.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/forms/OnelineWidget.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace symbol_dialogs_test {

// Which of the symbol dialogs is shown, and the record it shows.
struct TShownDialog {
  // The switched shunt dialog gives its window title here, and a dialog that is not recognised
  // gives its class name.
  std::string Name;
  // Stays null when no dialog was opened or the dialog is not one of the known ones, so a test
  // must first make sure that the record it expects is not null.
  const TKyObject* Record = nullptr;
};
// Tries each known dialog class in turn. Dialogs that keep a key have it looked up in the case
// again, the others hand over their record directly, so a caller can compare the result by address
// with the symbol's linked record.
TShownDialog ShownDialog(QDialog& shown, const TPowerSystem& ps) {
  if (auto* d = dynamic_cast<TLineDisplayOptions*>(&shown)) return {"Branch Options", FindBranchOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TLineRunOptions*>(&shown)) return {"Branch Information", FindBranchOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TXF3WindDlg*>(&shown)) return {"Three-Winding Transformer", d->Shown()};
  if (auto* d = dynamic_cast<TMSLineOptions*>(&shown)) return {"Multi-Section Line", d->Shown()};
  if (auto* d = dynamic_cast<TGenRunOptions*>(&shown)) return {"Generator Information", FindGenOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TGenDisplayOptions*>(&shown)) return {"Generator Options", FindGenOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TLoadDisplayOptions*>(&shown)) return {"Load Options", FindLoadOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TLoadRunTimeOptions*>(&shown))
    return {"Load Information", FindLoadOfKey(ps, d->ShownKey())};
  // One class serves both modes, so a fixed name could not tell them apart. The title does: the
  // tests expect "Switched Shunt Options" in Edit mode and "Switched Shunt Information" in Run
  // mode.
  if (auto* d = dynamic_cast<TSwitchedShuntDialog*>(&shown))
    return {d->windowTitle().toStdString(), FindShuntOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TDCLineDisplayOptions*>(&shown)) return {"DC Line", FindDCLineOfKey(ps, d->ShownKey())};
  if (auto* d = dynamic_cast<TInterfaceDisplayOptions*>(&shown)) return {"Interface", d->Editor().CaseInterface()};
  // With the class name as the name, a failed comparison prints which unexpected dialog was
  // opened.
  return {shown.metaObject()->className(), nullptr};
}

// Finds a push button by its caption without the mnemonic mark, so "&OK" matches "OK". The mark is
// removed from a copy and the button keeps its own text. Null when no button matches.
QPushButton* Button(QDialog& dialog, const QString& caption) {
  // findChildren also descends into child windows, so the window check keeps out a button that
  // belongs to another dialog parented to this one.
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->window() == &dialog && button->text().remove('&') == caption) return button;
  return nullptr;
}

// The dialog's "Anchored" box of the symbol, its page made current; null when the dialog
// has none or hides its page.
QCheckBox* AnchoredBox(QDialog& dialog) {
  // The object name is compared without regard to case, so "Anchored" and "anchored" both match.
  // The first match in the dialog's own window decides the result.
  for (auto* box : dialog.findChildren<QCheckBox*>()) {
    if (box->window() != &dialog || box->objectName().compare("anchored", Qt::CaseInsensitive) != 0) continue;
    // Climbs from the box to the dialog. QTabWidget keeps its pages in an inner stacked widget, so
    // the tab widget is the grandparent of a page, and indexOf confirms that the widget really is
    // a page. Going all the way up also handles tabs nested in tabs.
    for (QWidget* page = box; page && page != &dialog; page = page->parentWidget())
      if (auto* pages = page->parentWidget() ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()) : nullptr;
          pages && pages->indexOf(page) >= 0) {
        // A box on a hidden tab is out of a user's reach, so it counts as absent and the caller
        // rejects the dialog.
        if (!pages->isTabVisible(pages->indexOf(page))) return nullptr;
        pages->setCurrentWidget(page);
      }
    // isVisibleTo asks whether the box would show if the dialog did. Plain isVisible would be
    // false for a dialog that has not been shown yet.
    return box->isVisibleTo(&dialog) ? box : nullptr;
  }
  return nullptr;
}

// The 14-bus case with a three-winding transformer 10 - 11 - 14 (star bus 90), a
// multi-section line 12 - 91 - 13, a DC line 3 - 4 and an interface, on the open diagram.
class SymbolDialogsTest : public test::TDialogOnelineTest {
 protected:
  // A fatal failure in the base SetUp returns from that function only. The macro makes this one
  // stop too, before it uses the case and the window.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TDialogOnelineTest::SetUp());
    RegisterBranchDialogs();
    RegisterGenDialogs();
    RegisterLoadDialogs();
    RegisterSwitchedShuntDialogs();
    RegisterDCLineDialogs();
    RegisterInterfaceDialogs();
    // The look test takes a changed IsAnchored as the sign that OK wrote the symbol, so nothing
    // but the dialog's box should move that flag.
    window_->AutomaticAnchoring = false;
    TBus* star = test::AddTestBus(ps_, 90);
    // Winding k runs from outer[k] to the star bus: 10 - 90, 11 - 90, 14 - 90. The symbol in the
    // tests names its buses in this same order.
    const int outer[3] = {10, 11, 14};
    TTRLine* windings[3] = {};
    for (int k = 0; k < 3; ++k) windings[k] = test::AddTestLine(ps_, ps_.GetBusByNumber(outer[k]), star, 0.1);
    ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
    TBus* dummy = test::AddTestBus(ps_, 91);
    // Both sections, 12 - 91 and 91 - 13, are in the case before LinkSections is called on the
    // line that runs over them.
    test::AddTestLine(ps_, ps_.GetBusByNumber(12), dummy, 0.1);
    test::AddTestLine(ps_, dummy, ps_.GetBusByNumber(13), 0.1);
    auto msLine = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Harbour");
    msLine->SetFromBus(ps_.GetBusByNumber(12));
    msLine->SetToBus(ps_.GetBusByNumber(13));
    msLine->SetBus(1, dummy);
    // The unique_ptr is moved into the case, so msLine is empty afterwards and the returned
    // pointer is the one to use.
    ASSERT_TRUE(ps_.AddMSLine(std::move(msLine))->LinkSections());
    // The first bus is the rectifier and the second the inverter end. The circuit is a character
    // here, while a symbol names it with a string.
    ps_.AddDCLine(new TDCLine(ps_.GetBusByNumber(3), '1', ps_.GetBusByNumber(4)), true);
    // "North" is the name that the interface symbol carries as its LinkName, so the two must stay
    // the same.
    TInterface* interface = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "North"));
    interface->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  }
  // Runs even when a failed ASSERT left the test early, so the modes are put back here and not
  // only at the end of a test. The runner goes first because the tests' runners hold references to
  // locals that no longer exist by now.
  void TearDown() override {
    SetModalRunner({});
    SetRunMode(false);
    RemotixServerMode = false;
    TDialogOnelineTest::TearDown();
  }
  template <class TSymbol>
  TSymbol* AddBranchSymbol(int from, int to) {
    // The body gets its points (0, 0), (10, 0) and (20, 0) before it is moved into the symbol. The
    // window then owns the symbol and the returned pointer is only borrowed.
    auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
    for (int i = 0; i < 3; ++i) body->AddPoint(10.0 * i, 0);
    return window_->AddObject(std::make_unique<TSymbol>(window_.get(), 0.0, 0.0, from, to, "1", std::move(body)));
  }
  template <class TSymbol>
  TSymbol* AddMultiLineSymbol(int from, int to, const char* circuit) {
    // These symbols come with a line body of their own, so the points are added to it after
    // construction.
    auto* symbol = window_->AddObject(std::make_unique<TSymbol>(window_.get(), 0.0, 0.0, from, to, circuit));
    for (int i = 0; i < 3; ++i) symbol->GetLineBody()->AddPoint(10.0 * i, 0.0);
    return symbol;
  }
  // Selects the symbol and double clicks the diagram, which opens the one selected object.
  void DoubleClick(TScreenObject* symbol) {
    // Replaces whatever was selected before. The tests leave several symbols on one diagram and
    // use the same click position for all of them, so the selection is what tells them apart.
    window_->Selection().SelectOnlyNoRedraw(symbol);
    TOnelineInteraction interaction(*window_);
    interaction.DoubleClick(0, 50, 50);
  }
};

struct TSymbolCase {
  const char* Name;
  // Called only when the loop reaches the row, so a symbol is not on the diagram while earlier
  // rows run.
  std::function<TScreenObject*()> Draw;
  const char* EditDialog;
  const char* RunDialog;
  // When false, the runner rejects the dialog at once in both modes and the anchoring must stay as
  // it was.
  bool DisplayPage;  // the Edit-mode dialog writes the symbol's look
};

// Each row draws one symbol and opens it twice, first in Edit mode and then in Run mode. For a row
// with a display page that starts unanchored, the Edit pass ticks the box and OK leaves it
// anchored. The Run pass then reads anchored as true, rejects the dialog and expects it still to
// be true.
TEST_F(SymbolDialogsTest, EachSymbolOpensItsRecordsDialogOfTheModeAndOKWritesItsLook) {
  const TSymbolCase cases[] = {
      {"line", [this] { return AddBranchSymbol<TACTransmissionLineObject>(1, 2); }, "Branch Options",
       "Branch Information", true},
      {"transformer", [this] { return AddBranchSymbol<TTransformerObject>(4, 7); }, "Branch Options",
       "Branch Information", true},
      {"series capacitor", [this] { return AddBranchSymbol<TSeriesCapacitorObject>(4, 9); },
       "Branch Options", "Branch Information", true},
      {"three-winding transformer",
       [this] {
         return window_->AddObject(
             std::make_unique<T3WXformerObject>(window_.get(), 20.0, 20.0, 4.0, 4.0, 10, 11, 14, "1"));
       },
       "Three-Winding Transformer", "Three-Winding Transformer", false},
      {"multi-section line", [this] { return AddMultiLineSymbol<TMSLineObject>(12, 13, "1"); },
       "Multi-Section Line", "Multi-Section Line", true},
      {"DC line", [this] { return AddMultiLineSymbol<TDCLineObject>(3, 4, "1"); }, "DC Line",
       "DC Line", false},
      {"generator", [this] { return AddDeviceSymbol<TGenObject>(2, "1"); }, "Generator Options",
       "Generator Information", true},
      {"load", [this] { return AddDeviceSymbol<TLoadObject>(3, "1"); }, "Load Options",
       "Load Information", true},
      {"switched shunt", [this] { return AddDeviceSymbol<TSwitchedShuntObject>(9, "1"); },
       "Switched Shunt Options", "Switched Shunt Information", true},
      {"interface",
       [this] {
         // The name is set before the loop calls LinkObject, which needs it to find the interface.
         auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 10.0, 10.0, "North"));
         symbol->LinkName = "North";
         return symbol;
       },
       "Interface", "Interface", true},
  };
  for (const TSymbolCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScreenObject* symbol = c.Draw();
    symbol->LinkObject();
    const TKyObject* record = symbol->GetLinkedObject();
    // Without this check a missing record would equal the null of an empty TShownDialog, and the
    // record comparison below would prove nothing.
    ASSERT_NE(record, nullptr);
    for (const bool runMode : {false, true}) {
      SCOPED_TRACE(runMode ? "Run mode" : "Edit mode");
      SetRunMode(runMode);
      // Read again in each mode, because the Edit pass has just flipped it.
      const bool anchored = symbol->IsAnchored();
      TShownDialog shown;
      // The runner stands in for the modal loop: it receives the dialog and returns its result
      // code. The casts to int give each return the same type as dialog.result(), which a lambda
      // without a declared return type requires.
      SetModalRunner([&](QDialog& dialog) {
        shown = ShownDialog(dialog, ps_);
        if (runMode || !c.DisplayPage) return static_cast<int>(QDialog::Rejected);
        // If the box is not found the dialog is rejected, the anchoring does not change, and the
        // IsAnchored check below fails for that row.
        QCheckBox* box = AnchoredBox(dialog);
        if (!box) return static_cast<int>(QDialog::Rejected);
        box->setChecked(!anchored);
        // click runs the OK handler before it returns, so the result read next is already the
        // final one.
        if (QPushButton* ok = Button(dialog, "OK")) ok->click();
        return dialog.result();
      });
      DoubleClick(symbol);
      // If no dialog was opened, the name is still empty and this fails.
      EXPECT_EQ(shown.Name, runMode ? c.RunDialog : c.EditDialog);
      EXPECT_EQ(shown.Record, record);
      // The condition groups as (not Run mode and DisplayPage), so the flipped value is expected
      // only where OK was pressed.
      EXPECT_EQ(symbol->IsAnchored(), !runMode && c.DisplayPage ? !anchored : anchored);
      EXPECT_EQ(symbol->GetLinkedObject(), record);
    }
  }
}

// The count of opened dialogs runs through the whole test: 0 after the Run-mode clicks, 1 after
// the Edit-mode click on the generator symbol, and still 1 after the clicks in server mode.
TEST_F(SymbolDialogsTest, ARunModeSymbolWithoutARecordAndAnySymbolInAutomationOpenNothing) {
  auto* line = AddBranchSymbol<TACTransmissionLineObject>(1, 2);
  line->LinkObject();
  auto* unlinked = AddDeviceSymbol<TGenObject>(5, "7");
  // The test depends on the case having no generator "7" at bus 5.
  ASSERT_EQ(unlinked->GetLinkedObject(), nullptr);
  int opened = 0;
  SetModalRunner([&](QDialog&) {
    ++opened;
    return static_cast<int>(QDialog::Rejected);
  });
  auto* noInterface = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 10.0, 10.0, "South"));
  noInterface->LinkName = "South";
  noInterface->LinkObject();
  ASSERT_EQ(noInterface->GetLinkedObject(), nullptr);
  const int interfaces = ps_.InterfaceCount();
  SetRunMode(true);
  // The list names the base class because the two pointers have different types, from which no
  // common element type could be deduced.
  for (TScreenObject* symbol : std::initializer_list<TScreenObject*>{unlinked, noInterface}) DoubleClick(symbol);
  EXPECT_EQ(opened, 0) << "Run mode shows existing records only";
  EXPECT_EQ(ps_.InterfaceCount(), interfaces) << "nor makes one";

  // Edit mode opens "Generator Options" with the symbol, for a new generator.
  SetRunMode(false);
  const TBasicPwrflowObject* withSymbol = nullptr;
  SetModalRunner([&](QDialog& dialog) {
    ++opened;
    if (auto* gen = dynamic_cast<TGenDisplayOptions*>(&dialog)) withSymbol = gen->Symbol().Symbol;
    return static_cast<int>(QDialog::Rejected);
  });
  DoubleClick(unlinked);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(withSymbol, unlinked);

  // The line is linked, so without this flag it would open a dialog in either mode. That the count
  // stays the same is therefore due to the flag.
  RemotixServerMode = true;
  for (const bool runMode : {false, true}) {
    SetRunMode(runMode);
    DoubleClick(line);
  }
  EXPECT_EQ(opened, 1);
}

// A three-winding transformer symbol whose transformer is not in the case says so in Run
// mode, naming its keys; in Edit mode it opens nothing.
TEST_F(SymbolDialogsTest, ARunModeThreeWindingSymbolWithoutItsTransformerSaysSo) {
  // The case's transformer joins 10, 11 and 14. The third bus here is 13, so the lookup finds
  // nothing.
  auto* symbol =
      window_->AddObject(std::make_unique<T3WXformerObject>(window_.get(), 20.0, 20.0, 4.0, 4.0, 10, 11, 13, " 1"));
  int opened = 0;
  SetModalRunner([&](QDialog&) {
    ++opened;
    return static_cast<int>(QDialog::Rejected);
  });
  SetRunMode(false);
  DoubleClick(symbol);
  // Checked before Run mode is set, so the one message found at the end must come from the
  // Run-mode click.
  EXPECT_TRUE(sink_.boxes.empty());
  SetRunMode(true);
  DoubleClick(symbol);
  EXPECT_EQ(opened, 0);
  // Comparing the whole list also proves that the message was given only once.
  EXPECT_EQ(sink_.boxes, std::vector<std::string>{"Three-winding transformer 10 11 13 1 does not exist in this case."});
  EXPECT_EQ(WideToUTF8(symbol->MissingTransformerCaption()), "Display Link Error");
}

// The mouse on the diagram's widget: a double click on the generator symbol opens its
// options dialog with it.
TEST_F(SymbolDialogsTest, AMouseDoubleClickOnTheDiagramOpensTheSymbolUnderIt) {
  auto* symbol = AddDeviceSymbol<TGenObject>(2, "1");
  TOnelineWidget widget(*window_);
  widget.resize(200, 200);
  widget.show();
  // Mouse events need a window that is on screen, so the test stops here if the widget is not
  // exposed in time.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const TBasicPwrflowObject* withSymbol = nullptr;
  SetModalRunner([&](QDialog& dialog) {
    if (auto* gen = dynamic_cast<TGenDisplayOptions*>(&dialog)) withSymbol = gen->Symbol().Symbol;
    return static_cast<int>(QDialog::Rejected);
  });
  // The first click selects the symbol under the cursor, the second opens its dialog.
  const QPoint at(window_->XToPixel(10), window_->YToPixel(10));
  // Goes through the widget's own mouse handling, unlike the DoubleClick helper, which sets the
  // selection itself.
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(window_->Selection().Current(), symbol);
  QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(withSymbol, symbol);
}

// The dialog item of a device symbol's Edit-mode menu opens what a double click opens.
TEST_F(SymbolDialogsTest, TheDialogItemOfADeviceSymbolsMenuOpensItsOptionsDialog) {
  // The menus are built only when a row runs, but the records are looked up while the table is
  // made. The shunt's key has its ID as " 1" with a leading blank, although its symbol is given
  // "1".
  const struct {
    const char* Name;
    std::function<std::vector<TKyCaseMenuItem>()> Menu;
    const char* Dialog;
    const TKyObject* Record;
  } cases[] = {
      {"generator", [this] { return AddDeviceSymbol<TGenObject>(2, "1")->MenuItems(); }, "Generator Options",
       FindGenOfKey(ps_, {2, "1"})},
      {"load", [this] { return AddDeviceSymbol<TLoadObject>(3, "1")->MenuItems(); }, "Load Options",
       FindLoadOfKey(ps_, {3, "1"})},
      {"switched shunt", [this] { return AddDeviceSymbol<TSwitchedShuntObject>(9, "1")->MenuItems(); },
       "Switched Shunt Options", FindShuntOfKey(ps_, {9, " 1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A null record would match the empty result of a dialog that never opened.
    ASSERT_NE(c.Record, nullptr);
    TShownDialog shown;
    SetModalRunner([&](QDialog& dialog) {
      shown = ShownDialog(dialog, ps_);
      return static_cast<int>(QDialog::Rejected);
    });
    const std::vector<TKyCaseMenuItem> items = c.Menu();
    ASSERT_FALSE(items.empty());
    // The dialog item is expected to be the first of the menu, so putting another item before it
    // breaks this test.
    items.front().Action();
    EXPECT_EQ(shown.Name, c.Dialog);
    EXPECT_EQ(shown.Record, c.Record);
  }
}

TEST_F(SymbolDialogsTest, TheTransformerSymbolsDialogRendersWithItsDisplayPage) {
  auto* symbol = AddBranchSymbol<TTransformerObject>(4, 7);
  symbol->LinkObject();
  bool saved = false;
  SetModalRunner([&](QDialog& dialog) {
    // A cast to a reference throws when another dialog is opened, so the lines below never work on
    // a wrong type.
    auto& options = dynamic_cast<TLineDisplayOptions&>(dialog);
    EXPECT_TRUE(test::TabShown(*options.Pages(), "Display", true));
    EXPECT_EQ(options.Symbol().Symbol, symbol);
    saved = dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/transformer_symbol_dialog.png");
    return static_cast<int>(QDialog::Rejected);
  });
  DoubleClick(symbol);
  // The checks in the runner do not run at all if no dialog opens. This one fails then, as well as
  // when the picture could not be written.
  EXPECT_TRUE(saved);
}

// The DC line symbol's dialog: "Link to New DC Line" points the symbol at the chosen line
// after a Yes (the line it shows already is told instead), an OK after a change of the
// rectifier moves the line and the symbol follows, Delete takes the symbol with its line; in
// Run mode the button is not offered.
TEST_F(SymbolDialogsTest, TheDCLineSymbolsDialogRelinksItAndItsSymbolFollowsApplyAndDelete) {
  TDCLine* other = new TDCLine(ps_.GetBusByNumber(5), '2', ps_.GetBusByNumber(6));
  ps_.AddDCLine(other, true);
  auto* symbol = AddMultiLineSymbol<TDCLineObject>(3, 4, "1");
  ASSERT_TRUE(symbol->LinkObject());
  TDCLine* first = symbol->LinkedDCLine();
  // Counted with the symbol already on the diagram, so its removal at the end gives one less.
  const int before = window_->Objects().Count();
  for (const bool runMode : {true, false}) {
    SCOPED_TRACE(runMode ? "Run mode" : "Edit mode");
    SetRunMode(runMode);
    SetModalRunner([&](QDialog& shown) {
      auto& dialog = dynamic_cast<TDCLineDisplayOptions&>(shown);
      QPushButton* link = dialog.findChild<QPushButton*>("btnLinktoNewDCLine");
      EXPECT_EQ(dialog.LinkedSymbol(), symbol);
      if (!link) {
        // An ASSERT macro returns without a value, which a lambda returning int does not allow, so
        // the failure is added by hand and the dialog rejected.
        ADD_FAILURE() << "no link button";
        return static_cast<int>(QDialog::Rejected);
      }
      if (runMode) {
        // isHidden reports the button's own hidden state. isVisible would be false in both modes
        // here, since the dialog is not shown yet.
        EXPECT_TRUE(link->isHidden());
        return static_cast<int>(QDialog::Rejected);
      }
      EXPECT_FALSE(link->isHidden());
      dialog.show();
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/dcline_symbol_dialog.png"), "PNG"));
      // The line the symbol shows: told, nothing changes.
      dialog.SetDCLineChooser([first] { return first; });
      // Cleared so that the count of one below belongs to this click alone.
      sink_.boxes.clear();
      link->click();
      EXPECT_EQ(sink_.boxes.size(), 1U);
      // back() on an empty list is undefined, so the runner leaves before reading it.
      if (sink_.boxes.empty()) return static_cast<int>(QDialog::Rejected);
      // rfind with position 0 can match only at the start, which makes this a test of the
      // message's beginning.
      EXPECT_EQ(sink_.boxes.back().rfind("The symbol is already linked to ", 0), 0U) << sink_.boxes.back();
      // Another line: asked, and on Yes the symbol shows it and the dialog too.
      dialog.SetDCLineChooser([other] { return other; });
      sink_.answers = {KyResultYes};
      link->click();
      EXPECT_EQ(sink_.boxes.back().rfind("Do you wish to link the symbol to ", 0), 0U) << sink_.boxes.back();
      // The record and the symbol's own keys are checked apart: the symbol went from 3, 4, "1" to
      // 5, 6, "2", and the dialog shows the same line.
      EXPECT_EQ(symbol->GetLinkedObject(), other);
      EXPECT_EQ(symbol->FromBus, 5);
      EXPECT_EQ(symbol->ToBus, 6);
      EXPECT_EQ(symbol->Circuit, "2");
      EXPECT_EQ(dialog.ShownKey(), (TDCLineKey{5, 6, '2'}));
      // OK after the rectifier moved to bus 7 ("Move Existing Line"): the symbol follows.
      dialog.Edit("RNum")->setText("7");
      sink_.choices = {1};
      dialog.OKClick();
      // Only the rectifier end changes, from 5 - 6 to 7 - 6. The link still points to the same
      // object, so the line was moved and not replaced by a new one.
      EXPECT_EQ(symbol->FromBus, 7);
      EXPECT_EQ(symbol->ToBus, 6);
      EXPECT_EQ(symbol->GetLinkedObject(), other);
      return dialog.result();
    });
    DoubleClick(symbol);
  }
  // Checks the line itself, since the symbol's numbers alone would not prove that the case was
  // changed.
  EXPECT_EQ(other->GetRectifierBus(), ps_.GetBusByNumber(7));

  // Delete in the symbol's dialog: the line and the symbol go.
  SetModalRunner([&](QDialog& shown) {
    auto& dialog = dynamic_cast<TDCLineDisplayOptions&>(shown);
    sink_.answers = {KyResultYes};
    dialog.DeleteClick();
    // The dialog must let go of the symbol that was deleted with the line. The test's own symbol
    // pointer is not used after this double click either.
    EXPECT_EQ(dialog.LinkedSymbol(), nullptr);
    return static_cast<int>(QDialog::Rejected);
  });
  DoubleClick(symbol);
  // Two lines less the deleted 7 - 6 leaves the fixture's 3 - 4, which the symbol no longer
  // showed.
  EXPECT_EQ(ps_.DCLineCount(), 1);
  EXPECT_EQ(window_->Objects().Count(), before - 1);
}

}  // namespace symbol_dialogs_test
}  // namespace ky
