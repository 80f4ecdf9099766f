// The main window's commands on a diagram window in its window area (offscreen): the
// diagram of the active frame is the one the tool buttons, the zoom combo, the alignment and
// the layers drop-down act on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <cstdlib>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/AppStartup.h"
#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/ScreenLayer.h"
#include "oneline/forms/OnelineWidget.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace main_window_onelines_test {

using namespace ky::oneline_test;

// Puts a diagram widget into a frame of the main window's MDI area and drives the ribbon commands
// against it, checking the diagram, the armed tool and the ribbon's own state. The window finds
// its diagram through the active frame unless a test sets a provider, which then decides instead.
// The armed tool and the region selection are shared by the whole program, so the fixture resets
// them before use. Tests that change the diagram or its selection directly call UpdateRibbonState
// before reading the ribbon.
class MainWindowOnelinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    // Set a second time after the program and window are built, so that message boxes land in this
    // sink whatever was installed meanwhile.
    SetKyMessageSink(&sink_);
    KyToolBarCommand().ClearCommand();
    KyRegionSelection() = {};
    diagram_ = NewWindow();
    view_ = new TOnelineWidget(*diagram_);
    window_->resize(1000, 700);
    window_->show();
    // The MDI area takes ownership of the frame and the widget in it, so view_ is a plain pointer
    // that TearDown never deletes.
    QMdiSubWindow* frame = window_->MdiArea()->addSubWindow(view_);
    frame->resize(300, 240);
    frame->show();
    window_->MdiArea()->setActiveSubWindow(frame);
    (void)QTest::qWaitForWindowExposed(window_.get());
  }
  void TearDown() override {
    KyToolBarCommand().ClearCommand();
    // The window goes first: its view refers to the diagram and it was built on the program, so
    // both must outlive it.
    window_.reset();
    diagram_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
  }
  QAction* Command(std::string_view name) const { return window_->Command(name); }
  void Press(std::string_view name) { Command(name)->trigger(); }
  // The number of the armed tool; 0 means that none is armed.
  int Pending() const { return KyToolBarCommand().Command(); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TNWin> diagram_;
  std::unique_ptr<TKyMainWindow> window_;
  TOnelineWidget* view_ = nullptr;
};

TEST_F(MainWindowOnelinesTest, TheActiveFramesDiagramTakesTheToolsAndTheZoom) {
  ASSERT_EQ(window_->ActiveOneline(), diagram_.get());
  // Another active frame (a grid) has no diagram: nothing acts on the one behind it.
  QMdiSubWindow* diagramFrame = window_->MdiArea()->activeSubWindow();
  // A plain widget serves as the other frame, as it carries no diagram.
  QMdiSubWindow* other = window_->MdiArea()->addSubWindow(new QWidget);
  other->show();
  window_->MdiArea()->setActiveSubWindow(other);
  EXPECT_EQ(window_->ActiveOneline(), nullptr);
  window_->MdiArea()->setActiveSubWindow(diagramFrame);
  ASSERT_EQ(window_->ActiveOneline(), diagram_.get());
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  Press("Bus1");
  EXPECT_EQ(Pending(), 12);
  EXPECT_TRUE(Command("Bus1")->isChecked());
  // Arming another tool releases the first one's button, and pressing the armed tool again disarms
  // it: 12, then 13, then 0.
  Press("Generator1");
  EXPECT_EQ(Pending(), 13);
  EXPECT_FALSE(Command("Bus1")->isChecked());
  Press("Generator1");
  EXPECT_EQ(Pending(), 0);
  EXPECT_FALSE(Command("Generator1")->isChecked());

  window_->Commands().ChangeValue("dxBarComboZoomLevel", 0, "150");
  EXPECT_NEAR(diagram_->Zoom, 1.5, 1e-12);
  EXPECT_EQ(window_->RibbonModel().Item("dxBarComboZoomLevel")->Text, u"150%");
  // A percent sign in the middle of the text must neither move the zoom from 1.5 nor raise a
  // message.
  window_->Commands().ChangeValue("dxBarComboZoomLevel", -1, "1%50");
  EXPECT_NEAR(diagram_->Zoom, 1.5, 1e-12);
  EXPECT_TRUE(sink_.boxes.empty());

  // Choosing a shape arms the region tool at once.
  window_->Commands().ChangeValue("dxBarIComboSelectRegion", 1, "Polygon");
  EXPECT_EQ(Pending(), 2);
  EXPECT_TRUE(Command("dxBarBtnSelectRegion")->isChecked());

  // Run mode clears the region tool; the zoom tools still arm and stay armed into Edit mode.
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_EQ(Pending(), 0);
  EXPECT_FALSE(Command("dxBarBtnSelectRegion")->isChecked());
  Press("dxBarBtnZoomIn");
  EXPECT_EQ(Pending(), 44);
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  EXPECT_EQ(Pending(), 44);
  // Bus1 replaces the zoom tool here, so the return to Run mode shows an edit tool being cleared
  // where the zoom tool would have stayed.
  Press("Bus1");
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_EQ(Pending(), 0);
  EXPECT_FALSE(Command("Bus1")->isChecked());
  // Armed again so that the next step has a tool to clear.
  Press("dxBarBtnZoomIn");

  // Without a diagram every tool clears.
  window_->SetActiveOnelineProvider([] { return static_cast<TNWin*>(nullptr); });
  Press("ZoomRegion");
  EXPECT_EQ(Pending(), 0);
  EXPECT_FALSE(Command("dxBarBtnZoomIn")->isChecked());
}

TEST_F(MainWindowOnelinesTest, SelectionCommandsAndTheRibbonSeeTheDiagramsSelection) {
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  TPokeObject* a = AddBox(*diagram_, 10, 10, 20, 20);
  TPokeObject* b = AddBox(*diagram_, 40, 50, 60, 70);
  diagram_->Selection().Add(a, true);
  // With a single object selected there is nothing to align to, so its right edge stays at 20.
  Press("dxBarButtonAlignRightEdges");
  EXPECT_EQ(a->XMAX, 20);
  diagram_->Selection().Add(b, true);
  window_->UpdateRibbonState(0, true);
  EXPECT_EQ(window_->RibbonSnapshot().SelectionCount, 2);
  Press("dxBarButtonAlignRightEdges");
  // The edges only have to match; the check leaves open which of the two boxes moved.
  EXPECT_DOUBLE_EQ(a->XMAX, b->XMAX);
  // The ribbon offers Paste once Copy filled the copy buffer.
  OnelineClipboard() = {};
  // Both the program's own copy buffer and the system clipboard can enable Paste, so both are
  // emptied before the first check.
  QGuiApplication::clipboard()->clear();
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(window_->RibbonModel().Item("Paste1")->Enabled);
  // A picture another program put on the clipboard can be pasted too (followed as it changes).
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  window_->UpdateRibbonState(0, true);
  EXPECT_TRUE(window_->RibbonModel().Item("Paste1")->Enabled);
  QGuiApplication::clipboard()->clear();
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(window_->RibbonModel().Item("Paste1")->Enabled);
  Press("Copy1");
  // Copy1 has to enable Paste by itself; no UpdateRibbonState is called in between.
  EXPECT_TRUE(window_->RibbonModel().Item("Paste1")->Enabled);

  Press("dxDeleteAllMeasureLines");
  // With false the lookup does not create the layer, so it must already exist once the command has
  // run. The two boxes stay, but the selection is emptied.
  EXPECT_NE(diagram_->FindLayer(KyMeasurementLayerName, false), nullptr);
  EXPECT_EQ(diagram_->Objects().Count(), 2);
  EXPECT_EQ(diagram_->Selection().Count(), 0);
}

TEST_F(MainWindowOnelinesTest, TheDisplayOptionControlsChangeTheDiagramItself) {
  ASSERT_NE(window_->ActiveOnelineOptions(), nullptr);
  // setChecked does not emit triggered, so this only fixes the starting state; the press then
  // toggles the button down and writes true, whatever it showed before.
  Command("dxBarBtnOnelineSnapToGrid")->setChecked(false);
  Press("dxBarBtnOnelineSnapToGrid");
  EXPECT_TRUE(diagram_->SnapToGrid);
  window_->Commands().ChangeValue("dxBarSpinEditOnelineGridSpacingX", -1, "5");
  EXPECT_FLOAT_EQ(diagram_->GridX, 5.0F);
  // The colour travels as decimal text: 0x00FF00 is sent as "65280".
  window_->Commands().ChangeValue("dxBarColorComboOnelineGridLineColor", -1, QString::number(0x00FF00));
  EXPECT_EQ(diagram_->GridColor, 0x00FF00);
  Command("dxBarButtonOnelineThumbNailShow")->setChecked(false);
  Press("dxBarButtonOnelineThumbNailShow");
  EXPECT_TRUE(diagram_->ThumbnailView().Show);
  // What the window changes itself the ribbon shows, and a later control keeps it.
  diagram_->GridY = 7;
  window_->UpdateRibbonState(0, true);
  EXPECT_EQ(window_->RibbonModel().Item("dxBarSpinEditOnelineGridSpacingY")->Text.substr(0, 1), u"7");
  // Changing X must not write back an older Y: the 7 set directly on the diagram has to survive.
  window_->Commands().ChangeValue("dxBarSpinEditOnelineGridSpacingX", -1, "6");
  EXPECT_FLOAT_EQ(diagram_->GridY, 7.0F);
  EXPECT_FLOAT_EQ(diagram_->GridX, 6.0F);
  // Pictures are saved only when the environment variable names a folder; an ordinary run skips
  // this block.
  if (const char* out = std::getenv("KY_WINDOW_PICTURES")) {
    diagram_->ShowGrid = true;
    diagram_->GridX = diagram_->GridY = 10;
    diagram_->GridEveryX = diagram_->GridEveryY = 1;
    AddBox(*diagram_, 20, 20, 50, 50);
    window_->UpdateRibbonState(0, true);
    QApplication::processEvents();
    window_->grab().save(QString(out) + "/main_window_diagram.png");
  }
}

TEST_F(MainWindowOnelinesTest, SetSelectedFromSelectionMarksTheShownRecordsOnly) {
  const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  std::string error;
  ASSERT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
  TPowerSystem* ps = program_->Session().Case();
  ASSERT_NE(ps, nullptr);
  // The fixture's diagram was made without this case, so the test builds one on it and makes it
  // the active one through the provider.
  auto onCase = NewWindow(ps);
  window_->SetActiveOnelineProvider([&onCase] { return onCase.get(); });
  // Bus 1 starts marked although no selected object shows it, which proves that the command also
  // clears old marks. Bus 2 gains the mark and bus 3 stays without.
  ps->GetBusByNumber(1)->SetSelected(true);
  TPokeObject* two = AddBox(*onCase, 10, 10, 20, 20);
  // A selected object with no linked record has to be passed over without trouble.
  TPokeObject* unlinked = AddBox(*onCase, 30, 30, 40, 40);
  two->SetLinkedObjectDirect(ps->GetBusByNumber(2));
  onCase->Selection().Add(two, true);
  onCase->Selection().Add(unlinked, true);
  window_->UpdateRibbonState(0, true);
  Press("dxBarBtnSetSelectedField");
  EXPECT_FALSE(ps->GetBusByNumber(1)->GetSelected());
  EXPECT_TRUE(ps->GetBusByNumber(2)->GetSelected());
  EXPECT_FALSE(ps->GetBusByNumber(3)->GetSelected());
  onCase->Selection().Clear();
  // The provider refers to the local onCase, so it is taken away before that diagram is destroyed.
  window_->SetActiveOnelineProvider(nullptr);
}

TEST_F(MainWindowOnelinesTest, TheLayersDropDownListsTheDiagramsLayers) {
  // With true a missing layer is created. Roads is made before Labels, so the order checked below
  // shows that the menu sorts by name.
  diagram_->FindLayer("Roads", true);
  diagram_->FindLayer("Labels", true);
  QMenu* menu = window_->Commands().Menu("dxBarSubItemScreenLayers");
  ASSERT_NE(menu, nullptr);
  menu->popup(window_->mapToGlobal(QPoint(200, 200)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  std::vector<QAction*> items;
  for (QAction* item : menu->actions())
    if (!item->isSeparator()) items.push_back(item);
  // Separators are left out, which leaves the define command, the default layer and the two named
  // layers.
  ASSERT_EQ(items.size(), 4U);
  EXPECT_EQ(items[0]->text(), "Define Layers...");
  EXPECT_EQ(items[1]->text(), "Default Layer");
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_EQ(items[2]->text(), "Labels");
  EXPECT_EQ(items[3]->text(), "Roads");
  if (const char* out = std::getenv("KY_WINDOW_PICTURES")) menu->grab().save(QString(out) + "/layers_dropdown.png");
  // A click on a layer toggles it and the drop-down stays open for the next one.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items[3]).center());
  EXPECT_FALSE(diagram_->FindLayer("Roads", false)->Shown);
  EXPECT_TRUE(menu->isVisible());
  menu->close();
  // Opened again it shows the hidden layer up and frees the buttons it made before.
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(menu->actions().back()->isChecked());
  // Four items and one separator; entries left from the first opening would raise the count.
  EXPECT_EQ(menu->actions().size(), 5);

  // Without a diagram the drop-down is empty.
  window_->SetActiveOnelineProvider([] { return static_cast<TNWin*>(nullptr); });
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(menu->actions().empty());
}

}  // namespace main_window_onelines_test
}  // namespace ky
