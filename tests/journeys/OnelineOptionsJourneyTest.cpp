// A user sets the display options of a case oneline: Options > "Oneline Display Options..."
// and the "Oneline Options" group's caption button (hidden in this edition, run by name) and
// the oneline's own command (at the "ThumbNail View" page) open the dialog on the active
// oneline; OK on an untouched dialog
// leaves every setting as it was but the few the dialog cannot show (they come back in
// their shown form); named sets are saved, chosen (the oneline changes at once, Cancel puts
// the snapshot back) and carried through an auxiliary file. Every page is pictured.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/forms/CaseOnelineHost.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineDisplayOptions.h"
#include "oneline/TextObject.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/forms/ApplyDefaultDrawDialog.h"
#include "oneline/forms/OnelineOptionsDialog.h"
#include "oneline/geography/forms/GeographyWindows.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/options/PieChartOptions.h"
#include "objects/FileClass.h"
#include "options/EnvironmentOptions.h"
#include "script/ScriptCommands.h"

namespace ky {
namespace oneline_options_journey {

namespace fs = std::filesystem;

// The names of the settings that differ (the whole comparison stays the test's).
std::vector<std::string> DifferentSettings(const TOnelineOptionsSettings& a, const TOnelineOptionsSettings& b) {
  std::vector<std::string> out;
#define KY_OPTIONS_FIELD(name) \
  if (!(a.name == b.name)) out.push_back(#name);
  KY_OPTIONS_FIELD(DisplayDetail) KY_OPTIONS_FIELD(CustomDetailOn) KY_OPTIONS_FIELD(BackgroundColor)
  KY_OPTIONS_FIELD(EmphasisOn) KY_OPTIONS_FIELD(EmphasisAmount) KY_OPTIONS_FIELD(ShowFlowSymbols)
  KY_OPTIONS_FIELD(UseFill) KY_OPTIONS_FIELD(ShowPTDFCounterFlow) KY_OPTIONS_FIELD(SymbolShape)
  KY_OPTIONS_FIELD(AnimationRate) KY_OPTIONS_FIELD(FlowVisualization) KY_OPTIONS_FIELD(Animate)
  KY_OPTIONS_FIELD(ScaleSize) KY_OPTIONS_FIELD(ScaleSpeed) KY_OPTIONS_FIELD(ScalingBasis) KY_OPTIONS_FIELD(MaxLine)
  KY_OPTIONS_FIELD(MaxLoad) KY_OPTIONS_FIELD(MaxGen) KY_OPTIONS_FIELD(MaxCustomFloat1) KY_OPTIONS_FIELD(Size)
  KY_OPTIONS_FIELD(Density) KY_OPTIONS_FIELD(MaxZoomResize) KY_OPTIONS_FIELD(MinSizePixels)
  KY_OPTIONS_FIELD(KeepDensity) KY_OPTIONS_FIELD(VoltageInKV) KY_OPTIONS_FIELD(GenAngleStep)
  KY_OPTIONS_FIELD(GenFieldType) KY_OPTIONS_FIELD(GenFieldLocation) KY_OPTIONS_FIELD(GenFieldDigits)
  KY_OPTIONS_FIELD(GenFieldDecimals) KY_OPTIONS_FIELD(GenFieldSize) KY_OPTIONS_FIELD(GenFieldShrink)
  KY_OPTIONS_FIELD(TransformerSymbol) KY_OPTIONS_FIELD(BreakerOutline) KY_OPTIONS_FIELD(BreakerFill)
  KY_OPTIONS_FIELD(BreakerUseFill) KY_OPTIONS_FIELD(BreakerShape) KY_OPTIONS_FIELD(Symbols)
  KY_OPTIONS_FIELD(SubstationFractions) KY_OPTIONS_FIELD(ThumbShow) KY_OPTIONS_FIELD(ThumbSize)
  KY_OPTIONS_FIELD(ThumbLocation) KY_OPTIONS_FIELD(ThumbZoomMode) KY_OPTIONS_FIELD(ThumbDivisor)
  KY_OPTIONS_FIELD(ThumbSpecified) KY_OPTIONS_FIELD(ThumbBorder) KY_OPTIONS_FIELD(ThumbSameBackground)
  KY_OPTIONS_FIELD(ThumbBackground) KY_OPTIONS_FIELD(ThumbTransparency) KY_OPTIONS_FIELD(ThumbFollowsMouse)
  KY_OPTIONS_FIELD(GridShown) KY_OPTIONS_FIELD(GridEveryX) KY_OPTIONS_FIELD(GridEveryY) KY_OPTIONS_FIELD(GridColor)
  KY_OPTIONS_FIELD(SnapToGrid) KY_OPTIONS_FIELD(GridX) KY_OPTIONS_FIELD(GridY) KY_OPTIONS_FIELD(AnchorsDisabled)
  KY_OPTIONS_FIELD(MapProjection) KY_OPTIONS_FIELD(ShowLonLat) KY_OPTIONS_FIELD(ProjectionChosen)
  KY_OPTIONS_FIELD(Memo)
#undef KY_OPTIONS_FIELD
  for (int i = 0; i < 3; ++i)
    if (a.AbsFlows[i] != b.AbsFlows[i]) out.push_back("AbsFlows" + std::to_string(i));
  for (int i = 0; i < 6; ++i)
    if (a.FillColors[i] != b.FillColors[i]) out.push_back("FillColors" + std::to_string(i));
  for (int i = 0; i < 4; ++i)
    if (a.FlowsOn[i] != b.FlowsOn[i]) out.push_back("FlowsOn" + std::to_string(i));
  return out;
}

class OnelineOptionsJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    ResetDisplayOptionSets();
    JourneyTestCase::TearDown();
  }
  TKyForm* NewCaseOneline() {
    const ::testing::AssertionResult opened = OpenSharedCase("cases/raw/ieee14_v32_andes.raw");
    EXPECT_TRUE(opened);
    if (!opened) return nullptr;
    std::string error;
    EXPECT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
    QApplication::processEvents();
    window_->Command("NewOneline1")->trigger();
    QApplication::processEvents();
    TKyForm* form = KyOnelineHost()->Forms().empty() ? nullptr : KyOnelineHost()->Forms().back();
    // Its window is made the work area's active one, as a click on it does.
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* view = qobject_cast<TOnelineWidget*>(widget); view && form && &view->Window() == form) {
        for (QWidget* up = view; up; up = up->parentWidget())
          if (auto* frame = qobject_cast<QMdiSubWindow*>(up)) {
            window_->findChild<QMdiArea*>()->setActiveSubWindow(frame);
            break;
          }
      }
    QApplication::processEvents();
    window_->UpdateRibbonState(0, true);
    QApplication::processEvents();
    EXPECT_EQ(window_->ActiveOneline(), form);
    return form;
  }
  // This edition hides the Options tab's oneline commands; they run by name, enabled while a
  // oneline is active.
  ::testing::AssertionResult RunByName(const char* name) {
    QAction* action = window_->Command(name);
    if (!action) return ::testing::AssertionFailure() << "no command " << name;
    const TKyRibbonModel::TItemState* item = window_->RibbonModel().Item(name);
    if (!item || !item->Enabled) return ::testing::AssertionFailure() << "command " << name << " is disabled";
    action->trigger();
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }
  // Runs the step while the dialog it opens is up; Act gets the dialog and closes it.
  bool WithDialog(const std::function<void()>& open, const std::function<void(TOneLineOpt&)>& act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TOneLineOpt*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    open();
    QApplication::processEvents();
    return seen;
  }
  // The dialog's file questions (through the program's file dialogs) answer the file.
  struct TAnsweringFileDialogs : IKyFileDialogs {
    std::string File;
    int Asked = 0;
    std::optional<std::string> BrowseForFile(bool, const std::string&, const std::string&, const std::string&,
                                             const std::string&) override {
      ++Asked;
      return File;
    }
  };
  void PicturePages(TOneLineOpt& dialog) {
    const fs::path folder = fs::path(::testing::TempDir()) / "journeys";
    fs::create_directories(folder);
    for (int row = 0; row < dialog.lbMainOptionCategories->count(); ++row) {
      dialog.lbMainOptionCategories->setCurrentRow(row);
      QApplication::processEvents();
      QString name = dialog.lbMainOptionCategories->item(row)->text();
      name.replace('/', '_').replace(' ', '_');
      const fs::path file = folder / ("oneline_options_" + name.toStdString() + ".png");
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
    }
  }
};

TEST_F(OnelineOptionsJourney, TheDialogOpensFromItsCommandsAndOKUntouchedKeepsTheSettings) {
  TKyForm* form = NewCaseOneline();
  ASSERT_NE(form, nullptr);
  if (!form->PieChartOptions) form->PieChartOptions = std::make_shared<TPieChartOptionsPS>();
  // Values the dialog can only show in another form.
  form->MapProjection = 1;
  form->Display.MWFillColor = -1;
  form->PieChartOptions->InterfacePieStyle = 2;
  form->ThumbnailView().Transparency = 100;
  form->Memo = "A memo";
  const TOnelineOptionsSettings before = ReadOnelineOptions(*form);

  int pageShown = -1;
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    pageShown = dialog.ActivePage();
    EXPECT_EQ(dialog.PageCount(), 10);
    ASSERT_EQ(dialog.lbMainOptionCategories->count(), 9);
    QStringList listed;
    for (int i = 0; i < 9; ++i) listed << dialog.lbMainOptionCategories->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"Animated Flows", "Display Object Options", "Display Options",
                                   "Geography/Coordinates", "Grid/Highlight Unlinked", "Memo", "Pie Charts/Gauges",
                                   "Substations", "ThumbNail View"}));
    EXPECT_FALSE(dialog.panSavedOptions->isVisibleTo(&dialog));  // no named sets yet
    EXPECT_FALSE(dialog.panSaveDefaultForBusView->isVisibleTo(&dialog));
    // In Edit mode the display detail is off; the memo shows the oneline's.
    EXPECT_FALSE(dialog.DisplayOptions->isEnabled());
    EXPECT_EQ(dialog.OnelineMemo->toPlainText(), QStringLiteral("A memo"));
    // Factory pie options: every tab but line MVA borrows, its controls off.
    for (const TOneLineOpt::TStyleTab& tab : dialog.styleTabs) {
      if (!tab.SameAs) continue;
      EXPECT_TRUE(tab.SameAs->isChecked()) << tab.Kind << "/" << tab.Style;
      EXPECT_FALSE(tab.ShowValue->isEnabled());
    }
    PicturePages(dialog);
    dialog.ShowCategory(static_cast<int>(TOnelineOptionsPage::Display));
    dialog.btnOK->click();
  }));
  EXPECT_EQ(pageShown, static_cast<int>(TOnelineOptionsPage::Display));
  TOnelineOptionsSettings expected = before;
  expected.MapProjection = 3;           // projection 1 comes back as none
  expected.FillColors[0] = 0xFFFFFF;    // a negative fill comes back white
  const TOnelineOptionsSettings after = ReadOnelineOptions(*form);
  EXPECT_EQ(after.MapProjection, 3);
  EXPECT_EQ(after.FillColors[0], 0xFFFFFF);
  EXPECT_EQ(after.ThumbTransparency, 100);  // 39 % shown; untouched it keeps 100
  EXPECT_EQ(DifferentSettings(after, expected), std::vector<std::string>{});
  EXPECT_EQ(after, expected);
  EXPECT_EQ(form->PieChartOptions->InterfacePieStyle, 1);  // interface style 2 shows and stores as 1

  // The group's caption button opens it too; the oneline's own command opens it at a page.
  EXPECT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("dxBarOnelineOptionsCaptionButtons0")); },
                         [&](TOneLineOpt& dialog) {
                           // PTDF flows offer PTDF pie charts too (answered yes).
                           sink_.answers = {KyResultYes};
                           dialog.FlowVisualization->setCurrentIndex(3);
                           emit dialog.FlowVisualization->activated(3);
                           EXPECT_EQ(dialog.LinePieChartStyle->currentIndex(), 5);
                           // Without special formatting of open devices their settings are off.
                           dialog.chkLineOpenSpecial->click();
                           EXPECT_FALSE(dialog.chkLineOpenSpecial->isChecked());
                           EXPECT_FALSE(dialog.chkLineOpenIgnoreNormalOpen->isEnabled());
                           EXPECT_TRUE(dialog.chkLineOpenSpecial->isEnabled());
                           dialog.btnCancel->click();
                         }));
  EXPECT_EQ(ReadOnelineOptions(*form), after);  // Cancel keeps everything
  EXPECT_TRUE(WithDialog([&] { form->ShowDisplayOptions(static_cast<int>(TOnelineOptionsPage::ThumbNail)); },
                         [&](TOneLineOpt& dialog) {
                           pageShown = dialog.ActivePage();
                           EXPECT_EQ(dialog.lbMainOptionCategories->currentItem()->text(),
                                     QStringLiteral("ThumbNail View"));
                           // A divisor of 2 at zoom 1 shows 50 and turns follow-mouse off.
                           form->Zoom = 1;
                           dialog.rbTNVZoomOutDivide->setChecked(true);
                           dialog.TNVZoomOutDivide->setValue(2);
                           EXPECT_DOUBLE_EQ(dialog.TNVZoomOutSpecify->value(), 50);
                           EXPECT_FALSE(dialog.cbThumbnailFollowsMouse->isEnabled());
                           dialog.TNVZoomOutDivide->setValue(0.5);
                           EXPECT_DOUBLE_EQ(dialog.TNVZoomOutSpecify->value(), 200);
                           EXPECT_TRUE(dialog.cbThumbnailFollowsMouse->isEnabled());
                           // Transparency 40 % stores 102.
                           dialog.eThumbNailTransparency->setValue(40);
                           dialog.btnApply->click();
                           EXPECT_EQ(form->ThumbnailView().Transparency, 102);
                           dialog.btnOK->click();
                         }));
  EXPECT_EQ(pageShown, static_cast<int>(TOnelineOptionsPage::ThumbNail));
}

TEST_F(OnelineOptionsJourney, NamedSetsAreSavedChosenCancelledAndCarriedThroughAFile) {
  TKyForm* form = NewCaseOneline();
  ASSERT_NE(form, nullptr);
  test::TQueuedInputSink input;
  IKyMessageSink* previous = SetKyMessageSink(&input);
  form->BackgroundColor = 0x000080;
  input.inputs = {"Night"};
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    dialog.btnSaveOptions->click();
    EXPECT_TRUE(dialog.panSavedOptions->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cbNWinOptions->currentText(), QStringLiteral("Night"));
    // Another name in other capitals and blanks updates the set.
    TOneLineOpt::SetBoxColor(dialog.BackColor, 0x0000FF);
    input.inputs = {"  NIGHT "};
    dialog.btnSaveOptions->click();
    EXPECT_EQ(dialog.cbNWinOptions->count(), 1);
    dialog.btnOK->click();
  }));
  ASSERT_EQ(KyDisplayOptionSets().Count(), 1);
  EXPECT_EQ(KyDisplayOptionSets().GetItem(0)->Values.BackgroundColor, 0x0000FF);

  // Choosing the set changes the oneline at once; Cancel puts the snapshot back.
  form->BackgroundColor = 0xFFFFFF;
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    dialog.ShowCategory(static_cast<int>(TOnelineOptionsPage::Grid));
    dialog.cbNWinOptions->setCurrentIndex(0);
    emit dialog.cbNWinOptions->activated(0);
    EXPECT_EQ(form->BackgroundColor, 0x0000FF);
    EXPECT_EQ(TOneLineOpt::BoxColor(dialog.BackColor), 0x0000FF);
    EXPECT_EQ(dialog.ActivePage(), static_cast<int>(TOnelineOptionsPage::Grid));
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(form->BackgroundColor, 0xFFFFFF);

  // "Save To File" and "Load From File" carry every set.
  TAnsweringFileDialogs files;
  files.File = (fs::path(::testing::TempDir()) / "oneline_option_sets_journey.aux").string();
  IKyFileDialogs* previousDialogs = SetKyFileDialogs(&files);
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    dialog.btnSaveAux->click();
    ResetDisplayOptionSets();
    dialog.FillSavedSetList();
    EXPECT_EQ(dialog.cbNWinOptions->count(), 0);
    dialog.btnLoadAux->click();
    EXPECT_EQ(dialog.cbNWinOptions->count(), 1);
    dialog.btnCancel->click();
  }));
  SetKyFileDialogs(previousDialogs);
  EXPECT_EQ(files.Asked, 2);
  ASSERT_EQ(KyDisplayOptionSets().Count(), 1);
  EXPECT_EQ(KyDisplayOptionSets().GetItem(0)->Name, "Night");
  EXPECT_EQ(KyDisplayOptionSets().GetItem(0)->Values.BackgroundColor, 0x0000FF);
  SetKyMessageSink(previous);
}

TEST_F(OnelineOptionsJourney, TheUnlinkedHighlightingIsProgramWideAndOKUntouchedKeepsIt) {
  TKyForm* form = NewCaseOneline();
  ASSERT_NE(form, nullptr);
  const TKyUnlinkedHighlight start = KyUnlinkedHighlight();
  // A minimum size beyond what the page shows.
  ASSERT_TRUE(StoreUnlinkedHighlight({true, 0x00FF00, 500, 12}));
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    EXPECT_TRUE(dialog.fHighlightUnlinkedObjects->isChecked());
    EXPECT_EQ(dialog.fHighlightUnlinkedObjectsMinSize->value(), 200);
    EXPECT_EQ(dialog.fHighLightUnlinkedObjectsExtraLineWidth->value(), 12);
    dialog.btnOK->click();
  }));
  TKyUnlinkedHighlight now = KyUnlinkedHighlight();
  EXPECT_TRUE(now.On);
  EXPECT_EQ(now.Color, 0x00FF00);
  EXPECT_EQ(now.MinSize, 500) << "untouched, the size the page cannot show stays";
  EXPECT_EQ(now.ExtraLineWidth, 12);
  const bool runMode = TTesEnvironmentOptions::getDisplayUnlinked();
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    dialog.fHighlightUnlinkedObjects->setChecked(false);
    dialog.fHighlightUnlinkedObjectsMinSize->setValue(30);
    dialog.chkDisplayUnlinkedInRunMode->setChecked(!runMode);
    dialog.btnOK->click();
  }));
  now = KyUnlinkedHighlight();
  EXPECT_FALSE(now.On);
  EXPECT_EQ(now.MinSize, 30);
  EXPECT_EQ(TTesEnvironmentOptions::getDisplayUnlinked(), !runMode);
  TTesEnvironmentOptions::setDisplayUnlinked(runMode);
  StoreUnlinkedHighlight(start);
}

// Blinking turned on in the options dialog with a new interval: the open diagram's blink timer
// runs again at once with that interval (the main window restarts every diagram's timer when
// the blinking settings change).
TEST_F(OnelineOptionsJourney, ANewBlinkingIntervalRestartsTheDiagramsBlinkTimer) {
  TKyForm* form = NewCaseOneline();
  ASSERT_NE(form, nullptr);
  TOnelineWidget* view = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<TOnelineWidget*>(widget); found && &found->Window() == form) view = found;
  ASSERT_NE(view, nullptr);
  const TKyOutageBlinkingInfo start = GetOutageBlinkingInfo() ? *GetOutageBlinkingInfo() : TKyOutageBlinkingInfo{};
  SetOutageBlinking(false, 1000, start.Colour);
  QApplication::processEvents();
  EXPECT_FALSE(view->BlinkTimer().isActive());
  ASSERT_TRUE(WithDialog([&] { ASSERT_TRUE(RunByName("OnelineOptions1")); }, [&](TOneLineOpt& dialog) {
    dialog.chkOOSElementsBlink->setChecked(true);
    dialog.edBlinkingInterval->setValue(0.3);
    dialog.btnOK->click();
  }));
  QApplication::processEvents();
  EXPECT_TRUE(view->BlinkTimer().isActive());
  EXPECT_EQ(view->BlinkTimer().interval(), 300);
  SetOutageBlinking(false, start.Interval, start.Colour);
  QApplication::processEvents();
  EXPECT_FALSE(view->BlinkTimer().isActive());
  SetOutageBlinking(start.BlinkingOn, start.Interval, start.Colour);
}

TEST_F(OnelineOptionsJourney, InEditModeApplyDefaultDrawingValuesAsksWhichAndIsOneUndoStep) {
  TKyForm* form = NewCaseOneline();
  ASSERT_NE(form, nullptr);
  ResetDefaultDrawingValues();
  KyDefaultDrawingValues().DefaultFontColor = 0x0000FF;
  auto* text = new TTextObject(form, 0, 10, 10, "note");
  text->FontName = "Courier";
  text->FontColor = 0;
  text->Thickness = 3;
  form->Objects().Add(text, false);
  form->Selection().Add(text, false);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TfrmApplyDefaultDraw*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_TRUE(dialog->chkFont->isChecked());
    // Unticking "Font Name" grays "Font".
    dialog->chkFontName->click();
    EXPECT_EQ(dialog->chkFont->checkState(), Qt::PartiallyChecked);
    const fs::path file = fs::path(::testing::TempDir()) / "journeys" / "apply_default_drawing.png";
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(file.string()), "PNG"));
    dialog->btnOK->click();
  });
  // The selection menu's "Apply Default Drawing Values".
  form->RunMenuCommand(TNWin::CmdApplyDefaultDrawValues);
  QApplication::processEvents();
  ASSERT_TRUE(seen);
  EXPECT_EQ(text->FontName, "Courier");
  EXPECT_EQ(text->FontColor, 0x0000FF);
  EXPECT_EQ(text->Thickness, 3);  // a text takes no thickness
  form->UndoLastGroup();
  EXPECT_EQ(text->FontColor, 0);
  ResetDefaultDrawingValues();

  // An object palette of Edit mode closes when the program goes into Run mode.
  RunByName("mnuBusPalette");
  ASSERT_NE(PaletteOfWindow(*form), nullptr);
  std::string error;
  EXPECT_TRUE(RunTypedScriptCommands("EnterMode(RUN);", nullptr, error)) << error;
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(PaletteOfWindow(*form), nullptr);
}

}  // namespace oneline_options_journey
}  // namespace ky
