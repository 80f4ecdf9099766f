// The fixture of the object dialogs' tests with a case oneline: the shared 14-bus case with
// one open case diagram window that hears of device moves, and the drawing defaults reset
// before and after.
#pragma once

#include <memory>

#include <QTabWidget>

#include "dialogs/DialogFormsTestSupport.h"
#include "oneline/OpenWindows.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineNotifier.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky::test {

// Whether the page of that caption is visible among the tabs; Select makes it current.
inline bool TabShown(QTabWidget& pages, const QString& caption, bool select = false) {
  for (int i = 0; i < pages.count(); ++i)
    if (pages.tabText(i) == caption) {
      if (select) pages.setCurrentIndex(i);
      return pages.isTabVisible(i);
    }
  return false;
}

class TTestOneline : public TKyForm {
 public:
  explicit TTestOneline(TKyGenericDataModel* model) : TKyForm({0, 100, 0, 100}, model) {}
};

class TDialogOnelineTest : public TDialogFormsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TDialogFormsTest::SetUp());
    RegisterCaseBoundSymbolClasses();
    InstallCaseOnelineNotifier();
    ResetDefaultDrawingValues();
    window_ = std::make_unique<TTestOneline>(&ps_);
    RegisterOpenOnelineWindow(*window_, {});
  }
  void TearDown() override {
    UnregisterOpenOnelineWindow(*window_);
    window_.reset();
    TPowerSystem::SetOnelineNotifier({});
    ResetDefaultDrawingValues();
    TDialogFormsTest::TearDown();
  }
  // A device symbol of the class at the bus under the ID, pointing down, linked.
  template <class TSymbol>
  TSymbol* AddDeviceSymbol(int bus, const char* id) {
    auto* symbol = window_->AddObject(std::make_unique<TSymbol>(window_.get(), KyObjectModeIdle, bus, id, 10.0, 10.0,
                                                                2.0, 1.0, std::int16_t{1}, std::int16_t{4}));
    symbol->LinkObject();
    return symbol;
  }
  // The symbol as the insert tool leaves it: its drawing the window's one undo entry.
  void RecordDrawing(TScreenObject* symbol) {
    window_->BeginUndoGroup();
    window_->AddUndoRecord(symbol, KyUndoAdded, nullptr);
    window_->EndUndoGroup();
  }
  std::unique_ptr<TTestOneline> window_;
};

}  // namespace ky::test
