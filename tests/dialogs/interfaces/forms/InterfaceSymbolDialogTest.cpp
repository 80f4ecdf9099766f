// "Interface Dialog" opened by an interface symbol of an open case oneline on the WECC case:
// "Link to New Interface" and "Anchored" show only for the symbol, relinking asks and is
// undone in one step, OK anchors the symbol in one undo group, a save links a symbol that
// showed nothing, and an interface the dialog deletes leaves no symbol linked to it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/forms/InterfaceDisplayOptions.h"
#include "network/interfaces/Interface.h"
#include "oneline/OpenWindows.h"
#include "oneline/UndoStack.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/caseview/KyForm.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace interface_symbol_dialog_test {

// An open oneline over the case, adding nothing to TKyForm but a fixed construction, so that the
// tests can place interface symbols on it. The fixture registers it as an open window, adds
// symbols through AddSymbol and hands them to the dialog. What the dialog does to a symbol is then
// read from the symbol itself and from this window's undo stack.
class TTestOneline : public TKyForm {
 public:
  explicit TTestOneline(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

// The case has two interfaces, so a symbol linked to One can be relinked to Two. Questions are
// answered from port_.script, where each entry pairs a part of the expected text with the answer:
// 1 agrees, 0 declines.
class InterfaceSymbolDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
    one_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "One"));
    one_->AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
    two_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 2, "Two"));
    two_->AddElement(KyIntElemBranch, ps_.FirstBranch()->NextBranch(), nullptr, false, true, 1.0F);
    window_ = std::make_unique<TTestOneline>(&ps_);
    // Nothing to anchor to here: the flag alone is written and undone.
    window_->AutomaticAnchoring = false;
    RegisterOpenOnelineWindow(*window_, {});
  }
  void TearDown() override {
    SetModalRunner({});
    // The registration refers to the window itself, so it is taken back while the window still
    // exists; only then is the window destroyed, and before the case it was built on.
    UnregisterOpenOnelineWindow(*window_);
    window_.reset();
    EXPECT_TRUE(port_.script.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // The window owns the symbol and the returned pointer is borrowed. Setting LinkName alone does
  // not link: LinkObject looks up the interface of that name, and the linked object stays null
  // when there is none.
  TInterfaceObject* AddSymbol(const std::string& linkName) {
    auto* symbol = window_->AddObject(std::make_unique<TInterfaceObject>(window_.get(), 10.0, 10.0, linkName));
    symbol->LinkName = linkName;
    symbol->LinkObject();
    return symbol;
  }
  // True only if both controls would appear with the dialog. isVisibleTo also works inside a modal
  // runner, where the dialog is never shown.
  static bool SymbolControlsShown(TInterfaceDisplayOptions& d) {
    return d.btnLink->isVisibleTo(&d) && d.Anchored->isVisibleTo(&d);
  }

  TPowerSystem ps_{"wecc"};
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TInterface* one_ = nullptr;
  TInterface* two_ = nullptr;
  std::unique_ptr<TTestOneline> window_;
};

TEST_F(InterfaceSymbolDialogTest, LinkToNewInterfaceAsksShowsThePickAndIsUndoneInOneStep) {
  TInterfaceObject* symbol = AddSymbol("One");
  ASSERT_EQ(symbol->GetLinkedObject(), one_);
  {
    // The same interface loaded without a symbol, as from a grid: both controls stay hidden. They
    // are checked one by one, since SymbolControlsShown is already false when one is missing.
    TInterfaceDisplayOptions fromGrid(nullptr, ps_, KyInterfaceDialogInterface, &port_);
    fromGrid.LoadFromInterface(one_, true, true);
    EXPECT_FALSE(fromGrid.btnLink->isVisibleTo(&fromGrid));
    EXPECT_FALSE(fromGrid.Anchored->isVisibleTo(&fromGrid));
  }
  TInterfaceDisplayOptions dialog(nullptr, ps_, KyInterfaceDialogInterface, &port_);
  dialog.LoadFromInterface(one_, true, true, symbol);
  EXPECT_TRUE(SymbolControlsShown(dialog));
  EXPECT_EQ(dialog.Anchored->isChecked(), symbol->IsAnchored());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceSymbolDialog.png")));

  // A pick of nothing is ignored without a message; the single message counted below comes from
  // the second call, which picks the interface already shown.
  dialog.LinkClick(nullptr);
  dialog.LinkClick(one_);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("already shows the interface One"), std::string::npos) << port_.messages[0];
  port_.script.push_back({"from interface \"One\" to interface \"Two\" ?", 0});
  dialog.LinkClick(two_);
  EXPECT_EQ(symbol->GetLinkedObject(), one_) << "No keeps the link";

  // Counted after the declined question, so that only the accepted relink is measured.
  const int entries = window_->UndoStack().EntryCount();
  port_.script.push_back({"to interface \"Two\"", 1});
  dialog.LinkClick(two_);
  EXPECT_EQ(symbol->LinkName, "Two");
  EXPECT_EQ(symbol->GetLinkedObject(), two_);
  EXPECT_EQ(dialog.InterfaceLabel->currentText(), QStringLiteral("Two"));
  EXPECT_FALSE(SymbolControlsShown(dialog)) << "the pick is loaded without the symbol";
  // The editor still knows the symbol, although the controls for it are gone.
  EXPECT_EQ(dialog.Editor().Symbol(), symbol);
  EXPECT_EQ(window_->UndoStack().EntryCount(), entries + 1);
  // One undo restores the link name, which fits the single entry added above.
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->LinkName, "One");
}

TEST_F(InterfaceSymbolDialogTest, OkAnchorsTheSymbolInOneUndoGroup) {
  TInterfaceObject* symbol = AddSymbol("One");
  const bool anchored = symbol->IsAnchored();
  const int entries = window_->UndoStack().EntryCount();
  // ShowInterfaceSymbolDialog runs its dialog through this lambda, so the lambda has to be in
  // place before the call.
  SetModalRunner([&](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    EXPECT_TRUE(SymbolControlsShown(dialog));
    // Set to the opposite of the starting state, so the test holds whether a new symbol starts
    // anchored or not.
    dialog.Anchored->setChecked(!anchored);
    dialog.OkClick();
    return dialog.result();
  });
  EXPECT_EQ(ShowInterfaceSymbolDialog(nullptr, ps_, *symbol, &port_), QDialog::Accepted);
  EXPECT_NE(symbol->IsAnchored(), anchored);
  EXPECT_EQ(window_->UndoStack().EntryCount(), entries + 1);
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->IsAnchored(), anchored);

  // The same change followed by Cancel: the check box alone must not touch the symbol, only OK
  // writes it.
  SetModalRunner([&](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    dialog.Anchored->setChecked(!anchored);
    dialog.reject();
    return dialog.result();
  });
  EXPECT_EQ(ShowInterfaceSymbolDialog(nullptr, ps_, *symbol, &port_), QDialog::Rejected);
  EXPECT_EQ(symbol->IsAnchored(), anchored) << "Cancel leaves the symbol";
}

// A symbol drawn where no interface is gets a new one; a save under a free name links the
// symbol to it; closing deletes it while empty and takes the link along, as Delete does.
// A symbol just drawn hides "Add New Interface" until the dialog's first save.
TEST_F(InterfaceSymbolDialogTest, ASaveLinksASymbolThatShowedNothingAndDeletingUnlinksIt) {
  TInterfaceObject* drawn = AddSymbol("");
  ASSERT_EQ(drawn->GetLinkedObject(), nullptr);
  drawn->FirstEdit = true;  // as the end of drawing leaves it
  // The new interface is in the case while the dialog is open, which the runner sees as before +
  // 1.
  const int before = ps_.InterfaceCount();
  SetModalRunner([&](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    EXPECT_EQ(ps_.InterfaceCount(), before + 1) << "a new interface for the symbol";
    EXPECT_FALSE(dialog.btnAdd->isVisibleTo(&dialog)) << "a first edit offers no other new interface";
    dialog.InterfaceLabel->setEditText(QStringLiteral("Drawn"));
    // Called directly for its result: true means that the name was accepted and written.
    EXPECT_TRUE(dialog.SaveClick());
    EXPECT_FALSE(drawn->FirstEdit) << "the save clears the first edit";
    EXPECT_EQ(drawn->LinkName, "Drawn");
    EXPECT_EQ(drawn->GetLinkedObject(), ps_.FindInterfaceByName("Drawn"));
    // The interface was saved but has no elements, so closing removes it from the case even after
    // a successful save.
    dialog.reject();
    return dialog.result();
  });
  ShowInterfaceSymbolDialog(nullptr, ps_, *drawn, &port_);
  EXPECT_EQ(ps_.FindInterfaceByName("Drawn"), nullptr) << "left without elements";
  EXPECT_EQ(drawn->GetLinkedObject(), nullptr);

  // The symbol shows nothing again, but FirstEdit was cleared by the save, so this second opening
  // offers "Add New Interface".
  SetModalRunner([&](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    EXPECT_TRUE(dialog.btnAdd->isVisibleTo(&dialog)) << "after the first save";
    dialog.reject();
    return dialog.result();
  });
  ShowInterfaceSymbolDialog(nullptr, ps_, *drawn, &port_);

  TInterfaceObject* symbol = AddSymbol("One");
  // Built directly and not through ShowInterfaceSymbolDialog, so the modal runner left from above
  // plays no part here.
  TInterfaceDisplayOptions dialog(nullptr, ps_, KyInterfaceDialogInterface, &port_);
  dialog.LoadFromInterface(one_, true, true, symbol);
  port_.script.push_back({"Delete interface One ?", 1});
  dialog.DeleteClick();
  EXPECT_EQ(ps_.FindInterfaceByName("One"), nullptr);
  // The symbol must not keep a pointer to the deleted interface.
  EXPECT_EQ(symbol->GetLinkedObject(), nullptr);
}

}  // namespace interface_symbol_dialog_test
}  // namespace ky
