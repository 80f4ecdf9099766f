// The main window's automatic insertion commands on the active case diagram (offscreen):
// each asks its settings, then draws; Cancel draws nothing; without a case diagram nothing
// happens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/AutoInsertRules.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace main_window_auto_insert_test {

// Builds a case of two buses joined by one line, puts both buses on an in-memory diagram, and
// gives that diagram to a main window as its active oneline. The test then presses insertion
// commands by name, each with the dialog's answer queued beforehand, and judges the result by
// counting the diagram's objects of one class. Drawn objects stay from press to press, so the
// expected counts depend on the order of the presses.
class MainWindowAutoInsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    ResetAutoInsertSettings();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    // Puts the test's sink in force whatever the two constructors installed. The result is dropped
    // here so that previousSink_ keeps the sink from before the test.
    SetKyMessageSink(&sink_);
    RegisterCaseBoundSymbolClasses();
    RegisterCaseOnelineRecords();
    for (int number : {1, 2})
      ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                    false);
    // The line looks its end buses up by number, so both must be in the case by now.
    ASSERT_TRUE(ps_.InsertBranch(new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "1", 1, 0)));
    diagram_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, &ps_);
    for (int number : {1, 2}) {
      auto* bus = new TBusObject(diagram_.get(), KyObjectModeIdle, number, 100.0 * number, 0, 1, 20, 1, 1, 0);
      diagram_->Objects().Add(bus, false);
      bus->LinkObject();
      bus->SetPokeRegion();
    }
    window_->SetActiveOnelineProvider([this] { return diagram_.get(); });
  }
  void TearDown() override {
    // The provider reads diagram_ through this fixture, so it is withdrawn before the diagram
    // goes. The window goes before the program it was built on.
    window_->SetActiveOnelineProvider(nullptr);
    window_.reset();
    diagram_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    ResetAutoInsertSettings();
    test::ResetScriptCaseState();
  }
  // Presses the command and answers its dialog.
  void Press(const char* name, bool ok) {
    // Queued before the trigger so that it fires inside the dialog's own event loop. With no
    // dialog it may run after Press has returned, hence the capture by value.
    QTimer::singleShot(0, [ok] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        ok ? dialog->accept() : dialog->reject();
    });
    QAction* action = window_->Command(name);
    ASSERT_NE(action, nullptr) << name;
    action->setEnabled(true);
    action->trigger();
  }
  int Count(const TKyObjectClass& cls) const {
    int n = 0;
    // Compares class objects by address, so an object reporting a derived class is not counted.
    diagram_->Objects().ForEach([&](TScreenObject* o) { n += &o->Class() == &cls; });
    return n;
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  TPowerSystem ps_{"Ribbon insertion"};
  std::unique_ptr<TKyForm> diagram_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowAutoInsertTest, TheRibbonsInsertionsAskTheirSettingsThenDraw) {
  Press("AutoInsertLines1", false);
  EXPECT_EQ(Count(TACTransmissionLineObject::StaticClass()), 0);
  Press("AutoInsertLines1", true);
  EXPECT_EQ(Count(TACTransmissionLineObject::StaticClass()), 1);
  Press("dxBarBtnAutoInsertLineFlowObjects", true);
  EXPECT_EQ(Count(TLineFlowObject::StaticClass()), 1);
  Press("dxBarBtnAutoInsertCircuitBreakerObjects", false);
  // The baseline is taken after the cancelled press, so only what the accepted one adds would
  // show.
  const int breakers = Count(TCBObject::StaticClass());
  Press("dxBarBtnAutoInsertCircuitBreakerObjects", true);
  EXPECT_EQ(Count(TCBObject::StaticClass()), breakers);  // where none: the line has its breakers

  // Not a case diagram: nothing opens, nothing is drawn.
  window_->SetActiveOnelineProvider([] { return static_cast<TNWin*>(nullptr); });
  Press("AutoInsertLines1", true);
  // Still the one line from the earlier accepted press.
  EXPECT_EQ(Count(TACTransmissionLineObject::StaticClass()), 1);
}

}  // namespace main_window_auto_insert_test
}  // namespace ky
