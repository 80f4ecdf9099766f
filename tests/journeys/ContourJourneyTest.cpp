// A user contours mp_case118 by its bus voltages: a oneline of the case's buses is saved with a
// bus voltage contour and its raster (the program's own writer), opened again through Open
// Oneline, drawn under its symbols with its colour key, and a view saved from Onelines > Save
// View with another contour type brings that type back and recomputes it. The colour-map
// editor opens on the case's maps. The windows are pictured on the way.
//
// Then an ieee30 oneline drawn by automatic insertion: Onelines > Contouring > "Contouring..."
// opens the contour options on it (without a oneline it says to click one first), the dialog
// refuses break values out of order, works out values, stores the no-data colour, saves and
// loads its setup as a display file, removes the contour and draws it under the symbols with
// its key; the ribbon's contour controls write the contour's settings. The dialog's pages and
// the contoured oneline are pictured.
#include "journeys/JourneyTestCase.h"
#include "journeys/JourneyOnelines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/forms/CaseOnelineHost.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ThreeDViewHost.h"
#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "contour/Contour.h"
#include "contour/forms/ColorMapDialog.h"
#include "contour/forms/ContourOptionsDialog.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/OnelineShapes.h"
#include "contour/scene/OnelineSymbols.h"
#include "contour/scene/forms/OGLSceneWidget.h"
#include "foundation/CaptionLookup.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/FlowArrow.h"
#include "objects/FieldTypeTable.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "objects/ColorMap.h"
#include "objects/forms/ColorKeyForm.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/UndoStack.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/SaveViewDialog.h"
#include "oneline/options/SavedViews.h"
#include "options/BasicObjOptions.h"
#include "options/EnvironmentOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace contour_journey {

namespace fs = std::filesystem;

// The contour computed anew on the window's samples with the same type and map (the check the
// shown raster is held to); null when it has no samples.
std::unique_ptr<TContour> ComputedAgain(TKyForm& form, const TContour& contour, TKyDataModel* model) {
  auto again = std::make_unique<TContour>(&form, contour.FormatVersion, contour.TypeInfos.TypeClass(), model);
  again->TypeInfo->CopySettingsFrom(*contour.TypeInfo);
  again->ColorMap.CopyPointsFrom(contour.ColorMap);
  again->Active = true;
  if (!again->CollectDataPoints() || !again->Compute(1)) return nullptr;
  return again;
}

class ContourJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    TTesEnvironmentOptions::setSaveContour(saveContour_);
    JourneyTestCase::TearDown();
  }
  TOnelineWidget* ViewOf(TKyForm& form) const {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* view = qobject_cast<TOnelineWidget*>(widget); view && &view->Window() == &form) return view;
    return nullptr;
  }
  TKyForm* OpenedForm(const std::string& fileName) const {
    for (TKyForm* form : KyOnelineHost()->Forms())
      if (WideToUTF8(form->GetFileName()) == fileName) return form;
    return nullptr;
  }
  bool BoxSaid(std::string_view key, std::string_view section) const {
    const std::u16string text = GetMsgText(section, key);
    for (const TKyMessageBoxRequest& box : sink_.boxes)
      if (box.Text.find(text) != std::u16string::npos) return true;
    return false;
  }
  std::u16string LastBox() const { return sink_.boxes.empty() ? std::u16string() : sink_.boxes.back().Text; }
  // The ieee30 oneline: a bus symbol per bus, six to a row, then lines, generators, loads and
  // shunts by automatic insertion (its dialog accepted as shown).
  TKyForm* DrawIeee30Oneline() {
    TKyForm* form = test::DrawOnelineByAutomaticInsertion(*window_, 6, 5.5);
    std::string error;
    EXPECT_TRUE(RunTypedScriptCommands("EnterMode(RUN);", nullptr, error)) << error;
    QApplication::processEvents();
    return form;
  }
  void SnapshotPages(TContourOptions& dialog, const std::string& ratio) {
    dialog.show();
    QApplication::processEvents();
    static const char* const names[] = {"contour_dialog_type", "contour_dialog_options", "contour_dialog_colormap"};
    fs::create_directories(ky::test::TestFolder());
    for (int page = 0; page < dialog.PageControl1->count(); ++page) {
      dialog.PageControl1->setCurrentIndex(page);
      QApplication::processEvents();
      const fs::path file = ky::test::TestFolder() / (std::string(names[page]) + ratio + ".png");
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
    }
    dialog.PageControl1->setCurrentIndex(0);
    dialog.hide();
  }
  static TACTransmissionLineObject* FirstLine(TKyForm& form) {
    for (TScreenLListRec* link = form.Objects().First(); link; link = link->Next)
      if (auto* line = dynamic_cast<TACTransmissionLineObject*>(link->Item)) return line;
    return nullptr;
  }
  // The folder of the files this test writes and reads back: its own (the journey runs at two
  // pixel ratios at the same time, and one run must not read what the other is writing).
  static fs::path RunFolder() { return test::TestFolder(); }
  bool saveContour_ = TTesEnvironmentOptions::getSaveContour();
};

TEST_F(ContourJourney, AVoltageContourIsSavedOpenedDrawnAndRecalledByAView) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);

  // A oneline of every bus, eleven to a row, with the bus voltage contour on.
  ASSERT_NE(KyOnelineHost(), nullptr);
  ASSERT_TRUE(KyOnelineHost()->NewOneline("Contour118.kyd"));
  QApplication::processEvents();
  TKyForm* made = KyOnelineHost()->Forms().back();
  ASSERT_NE(made->Contour(), nullptr);
  // Twelve to a row over the window's visible part.
  const double left = made->XMin(), upper = made->YMax();
  const double dx = (made->XMax() - left) / 12.5, dy = (upper - made->GetViewYMin()) / 10.5;
  const auto xAt = [&](double column) { return left + dx * (column + 0.5); };
  const auto yAt = [&](double row) { return upper - dy * (row + 0.5); };
  int i = 0;
  for (TBus* bus : ps->Buses()) {
    auto* symbol = new TBusObject(made, KyObjectModeIdle, bus->GetBusNum(), xAt(i % 12), yAt(i / 12), 0.6, 3, 1, 1, 0);
    made->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
    ++i;
  }
  TContour& contour = *made->Contour();
  ASSERT_NE(contour.TypeInfo, nullptr);
  EXPECT_EQ(contour.TypeInfo->FieldType(), 3);
  contour.TypeInfo->InfluenceRegion = 40;
  contour.Active = true;
  ASSERT_TRUE(contour.CollectDataPoints());
  EXPECT_EQ(contour.DataPoints.size(), ps->Buses().size());
  ASSERT_TRUE(contour.Compute(1));
  TTesEnvironmentOptions::setSaveContour(true);
  const std::string file = (RunFolder() / "Contour118.kyd").string();
  ASSERT_EQ(SaveOnelineUnderName(*made, file, KyCurrentOnelineFormatIndex, 230), 1);
  // Closing the window deletes its contour.
  const int savedRasterWidth = contour.GetBitmap()->Width();
  for (QMdiSubWindow* frame : window_->findChild<QMdiArea*>()->subWindowList()) frame->close();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(OpenedForm("Contour118.kyd"), nullptr) << "the saved oneline is still open";

  // Onelines > Open Oneline... reads it back with its contour, raster and key.
  ASSERT_TRUE(window_->OpenOnelineCommand(file, 1));
  QApplication::processEvents();
  TKyForm* form = OpenedForm("Contour118.kyd");
  ASSERT_NE(form, nullptr);
  TContour& opened = *form->Contour();
  EXPECT_TRUE(opened.Active);
  ASSERT_NE(opened.GetBitmap(), nullptr);
  EXPECT_EQ(opened.GetBitmap()->Width(), savedRasterWidth);
  TOnelineWidget* view = ViewOf(*form);
  ASSERT_NE(view, nullptr);
  // Scrolled to where the buses lie, as the saved window was.
  form->ScrollTopLeftTo(false, left, upper);
  view->update();
  QApplication::processEvents();
  // The contour lies under the symbols: the picture shows contour colours between the buses
  // and the bus bars over them.
  const QImage picture = view->RenderToBitmap();
  const int px = form->XToPixel(xAt(5.5)), py = form->YToPixel(yAt(3.5));
  ASSERT_TRUE(picture.rect().contains(px, py));
  EXPECT_NE(picture.pixelColor(px, py), QColor(Qt::white));
  ASSERT_NE(opened.KeyWindow(), nullptr);
  EXPECT_TRUE(opened.KeyWindow()->KeyWindowVisible());
  auto* key = view->findChild<TColorKeyForm*>();
  ASSERT_NE(key, nullptr);
  EXPECT_NE(key->windowTitle().indexOf("Volt", 0, Qt::CaseInsensitive), -1) << key->windowTitle().toStdString();
  const std::string ratio = window_->devicePixelRatio() > 1 ? "@2x" : "";
  Snapshot("contour_oneline" + ratio);

  // A view that names the bus angle contour, saved from Onelines > Save View.
  TContourTypeInfo* volts = opened.TypeInfo;
  TContourTypeInfo* angles = opened.TypeInfos.Find(volts->ObjectClass(), 6, 0, true);
  // Break values and decimals as a user gives them to an angle contour.
  angles->Values = {-40.0F, -20.0F, 0.0F, 20.0F, 40.0F};
  angles->DecimalPlaces = 1;
  opened.SetTypeInfo(angles);
  opened.CollectDataPoints();
  ASSERT_TRUE(opened.Compute(1));
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TSaveViewForm*>(top); dialog && dialog->isVisible()) {
        dialog->chkSaveContour->setChecked(true);
        EXPECT_TRUE(dialog->SaveView("Angles"));
        dialog->close();
      }
  });
  ASSERT_TRUE(Press("dxBarBtnSaveView"));
  ASSERT_NE(form->SavedViews, nullptr);
  ASSERT_NE(form->SavedViews->FindByName("Angles"), nullptr);
  EXPECT_EQ(form->SavedViews->FindByName("Angles")->ContourFieldType, 6);

  // Back to the voltages; choosing the view from its list brings the angles back, computed.
  opened.SetTypeInfo(volts);
  opened.CollectDataPoints();
  ASSERT_TRUE(opened.Compute(1));
  const int updates = opened.KeyData().Updates;
  QMenu* views = window_->Commands().Menu("dxBarListItemSavedViews");
  ASSERT_NE(views, nullptr);
  emit views->aboutToShow();
  QAction* chosen = nullptr;
  for (QAction* action : views->actions())
    if (action->text() == "Angles") chosen = action;
  ASSERT_NE(chosen, nullptr);
  chosen->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened.TypeInfo, angles);
  EXPECT_GT(opened.KeyData().Updates, updates);
  Snapshot("contour_oneline_angles" + ratio);

  // The colour-map editor over the case's maps, as its owners open it.
  TColorMapDialog editor(window_.get(), ps);
  editor.show();
  QApplication::processEvents();
  EXPECT_GE(editor.ColorMaps->count(), KyPreDefinedColorMapCount);
  editor.close();
}

// A key pressed while the full contour is computed: the computation gives way at the next
// look (the key not handled inside it), and once it is over the key reaches the diagram,
// which pans; with nothing waiting the full raster is made.
TEST_F(ContourJourney, AKeyPressedWhileTheFullContourIsComputedStopsItAndPansAfterwards) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(KyOnelineHost()->NewOneline("Waiting118.kyd"));
  QApplication::processEvents();
  TKyForm* made = KyOnelineHost()->Forms().back();
  const double left = made->XMin(), upper = made->YMax();
  const double dx = (made->XMax() - left) / 12.5, dy = (upper - made->GetViewYMin()) / 10.5;
  int i = 0;
  for (TBus* bus : ps->Buses()) {
    auto* symbol = new TBusObject(made, KyObjectModeIdle, bus->GetBusNum(), left + dx * (i % 12 + 0.5),
                                  upper - dy * (i / 12 + 0.5), 0.6, 3, 1, 1, 0);
    made->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
    ++i;
  }
  TContour& contour = *made->Contour();
  contour.TypeInfo->InfluenceRegion = 40;
  contour.Active = true;
  ASSERT_TRUE(contour.CollectDataPoints());
  TOnelineWidget* view = ViewOf(*made);
  ASSERT_NE(view, nullptr);
  const bool speedup = TBasicObjOptions::getSEContourDoLowResSpeedup();
  TBasicObjOptions::setSEContourDoLowResSpeedup(true);
  QApplication::processEvents();
  const double before = made->XMin();
  QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
  EXPECT_FALSE(contour.Compute(1)) << "the key stops the full computation";
  EXPECT_DOUBLE_EQ(made->XMin(), before) << "and waits for it to end";
  EXPECT_TRUE(contour.Compute(TBasicObjOptions::getSEContourLowResPercent())) << "the quick raster stands in";
  const int quick = contour.Columns;
  EXPECT_TRUE(QTest::qWaitFor([&] { return made->XMin() != before; }, 3000)) << "then the key pans the view";
  QApplication::processEvents();
  // Nothing waits now: the full raster.
  EXPECT_TRUE(contour.Compute(1));
  EXPECT_GT(contour.Columns, quick);
  TBasicObjOptions::setSEContourDoLowResSpeedup(speedup);
}

TEST_F(ContourJourney, TheContourOptionsAndRibbonControlsActOnAnIeee30Oneline) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  const std::string ratio = window_->devicePixelRatio() > 1 ? "@2x" : "";

  // Without a oneline the ribbon disables the command; run anyway (a key, a script) it asks
  // for one.
  QAction* contouring = window_->Command("Contouring1");
  EXPECT_FALSE(contouring->isEnabled());
  contouring->setEnabled(true);
  contouring->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(BoxSaid("KYS_Msg_FirstClickOnOnelineWishToContour", "MainForm"));
  TKyForm* form = DrawIeee30Oneline();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Contour(), nullptr);
  EXPECT_GT(form->Objects().Count(), 30 + 41);  // buses, lines and devices
  TContour& contour = *form->Contour();
  ASSERT_FALSE(contour.Active);
  // The colour map list has only its notice while no contour is shown.
  QMenu* maps = window_->Commands().Menu("dxBarListItemContourColorMaps");
  ASSERT_NE(maps, nullptr);
  emit maps->aboutToShow();
  ASSERT_EQ(maps->actions().size(), 1);
  EXPECT_EQ(maps->actions()[0]->text().toStdU16String(), GetBmcText("MainForm", "KYS_Cap_NoContourPresent"));

  // The sub-menu stands in the Onelines tab's "Active" group and the Nim tab's "Oneline Tools".
  for (const char* group : {"dxBarOnelineOperations", "dxBarNimOneline"}) {
    bool there = false;
    for (const TKyCommandData* item : window_->Commands().Data().ItemsOf(group))
      there = there || item->Name == "dxBarSubItemContouring";
    EXPECT_TRUE(there) << group;
  }
  // The command opens the dialog on the oneline's contour (the Nim tab's copy is the same
  // command); Cancel leaves the contour off.
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = dynamic_cast<TContourOptions*>(QApplication::activeModalWidget())) {
      opened = dialog->GetSelectedType() == contour.TypeInfo;
      dialog->CancelClick();
    }
  });
  ASSERT_TRUE(Press("Contouring1"));
  EXPECT_TRUE(opened);
  EXPECT_FALSE(contour.Active);

  std::unique_ptr<TContourOptions> dialog(TContourOptions::CreateForContour(window_.get(), false, *form));
  SnapshotPages(*dialog, ratio);
  // Help shows the guide's contour section (the dialog's help context).
  std::vector<std::string> pages;
  window_->SetHelpPageShower([&pages](const std::string& page) {
    pages.push_back(page);
    return true;
  });
  dialog->Help->click();
  window_->SetHelpPageShower({});
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_NE(pages[0].find("onelines.html#contours"), std::string::npos) << pages[0];
  // Break values out of order name the higher and the lower edit; a disabled one is skipped.
  const auto setValues = [&](std::array<double, 5> values) {
    for (std::size_t i = 0; i < 5; ++i) dialog->ValueEdits[i]->SetValue(values[i]);
  };
  // The map of the bus voltages leaves the breaks out: the user ticks all five values.
  EXPECT_FALSE(dialog->ValueEdits[3]->isEnabled());
  for (QCheckBox* box : dialog->ColorMapEditor->LevelBoxes)
    if (!box->isChecked()) box->click();
  for (TKyRealUpDownEdit* edit : dialog->ValueEdits) EXPECT_TRUE(edit->isEnabled());
  setValues({1, 2, 7, 5, 10});
  sink_.boxes.clear();
  EXPECT_FALSE(dialog->ValidateBreakValues());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(LastBox().find(u"Break High" + GetMsgText("ContDiag", "KYS_Msg_TheValueForIsLowerThan:2") + u"Nominal"),
            std::u16string::npos);
  setValues({1, 2, 8, 5, 10});
  dialog->ValueEdits[3]->setEnabled(false);
  EXPECT_TRUE(dialog->ValidateBreakValues());
  dialog->ValueEdits[3]->setEnabled(true);

  // Calculate Values on the bus voltages: the ends are the extreme samples.
  dialog->CalculateValuesClick();
  ASSERT_EQ(contour.DataPoints.size(), ps->Buses().size());
  float low = contour.DataPoints[0].Value, high = low;
  for (const TDataPoint& p : contour.DataPoints) low = std::min(low, p.Value), high = std::max(high, p.Value);
  EXPECT_FLOAT_EQ(static_cast<float>(dialog->ValueEdits[4]->Value()), high);
  EXPECT_FLOAT_EQ(static_cast<float>(dialog->ValueEdits[0]->Value()), low);
  EXPECT_TRUE(dialog->ValidateBreakValues());

  // The no-data colour: the window's background, then 40 % of the map.
  dialog->comboDefaultColorType->setCurrentIndex(2);
  ASSERT_TRUE(dialog->ApplyToType(true));
  EXPECT_EQ(contour.TypeInfo->NoDataColor, -9999);
  dialog->comboDefaultColorType->setCurrentIndex(1);
  dialog->seColorMapPercent->SetValue(40);
  ASSERT_TRUE(dialog->ApplyToType(true));
  EXPECT_EQ(contour.TypeInfo->NoDataColor, -41);

  // Save to AXD and load it back: the types, a user map and the custom colours return.
  const fs::path& folder = RunFolder();
  const fs::path axd = folder / "contour30.axd";
  fs::remove(axd);
  auto mine = std::make_unique<TColorMap>("Training Greens");
  mine->Clear();
  mine->AddPoint(0x00FF00, 100);
  mine->AddPoint(0x004000, 0);
  ps->ColorMaps().Add(std::move(mine));
  contour.TypeInfo->Values = {0.9F, 0.95F, 1.0F, 1.05F, 1.1F};
  ASSERT_TRUE(dialog->SaveToAXD(axd.string()));
  std::ifstream in(axd);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DATA (CustomColors"), std::string::npos);
  EXPECT_NE(text.str().find("ColorMap"), std::string::npos);
  EXPECT_NE(text.str().find("Contour"), std::string::npos);
  EXPECT_NE(text.str().find("Training Greens"), std::string::npos);
  contour.TypeInfo->Values = {0, 0, 0, 0, 0};
  ps->ColorMaps().Remove(ps->ColorMaps().FindByName("Training Greens"));
  ASSERT_TRUE(dialog->LoadFromAXD(axd.string()));
  EXPECT_FLOAT_EQ(contour.TypeInfo->Values[4], 1.1F);
  EXPECT_FLOAT_EQ(contour.TypeInfo->Values[0], 0.9F);
  EXPECT_NE(ps->ColorMaps().FindByName("Training Greens"), nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(dialog->ValueEdits[4]->Value()), 1.1F);

  // Recalculate on a class the oneline has none of keeps the dialog open with its message.
  QAbstractButton* absent = nullptr;
  for (QAbstractButton* button : dialog->objectButtons->buttons())
    if (!button->isEnabled() && !absent) absent = button;
  ASSERT_NE(absent, nullptr);
  absent->setChecked(true);
  dialog->LoadTypeControls();
  sink_.boxes.clear();
  dialog->RecalculateContoursClick(dialog->RecalculateContours);
  EXPECT_TRUE(dialog->StayOpen);
  EXPECT_TRUE(BoxSaid("KYS_Msg_ThereAreaNoDisplayObjects:1", "ContDiag")) << WideToUTF8(LastBox()) << sink_.boxes.size();
  dialog->StayOpen = false;
  dialog.reset();

  // Remove hides the contour and answers No.
  contour.Active = true;
  dialog.reset(TContourOptions::CreateForContour(window_.get(), false, *form));
  int result = 0;
  QObject::connect(dialog.get(), &QDialog::finished, [&](int r) { result = r; });
  dialog->btnRemoveClick();
  EXPECT_EQ(result, KyResultNo);
  EXPECT_FALSE(contour.Active);
  dialog.reset();

  // Save to AXD of a contour without types writes nothing and says so.
  dialog.reset(TContourOptions::CreateForContour(window_.get(), false, *form));
  contour.TypeInfos.Clear();
  contour.TypeInfo = nullptr;
  const fs::path none = folder / "contour30_none.axd";
  fs::remove(none);
  sink_.boxes.clear();
  EXPECT_FALSE(dialog->SaveToAXD(none.string()));
  EXPECT_FALSE(fs::exists(none));
  EXPECT_TRUE(BoxSaid("KYS_Msg_ThereAreNoContoursToSave", "ContDiag"));
  dialog.reset();
  contour.Reset();

  // The bus grid's "Contour Column..." on its voltages opens the dialog in column mode.
  {
    TKyStringGridContainerForm* records = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* container = qobject_cast<TKyStringGridContainerForm*>(widget); container && !records) records = container;
    ASSERT_NE(records, nullptr);
    TKyStringGrid& grid = records->Grid();
    int volts = -1;
    for (int col = 1; col < grid.ColCount() && volts < 0; ++col)
      if (grid.GetColHeader(col) == u"PU Volt") volts = col;
    ASSERT_GT(volts, 0);
    bool columnMode = false;
    QTimer::singleShot(0, [&] {
      if (auto* shown = dynamic_cast<TContourOptions*>(QApplication::activeModalWidget())) {
        columnMode = shown->ColumnMode && shown->ContourTypePanel->isHidden() && shown->PageControl1->count() == 2;
        shown->ValueEdits[4]->SetValue(1.2);
        shown->OKClick();
      }
    });
    grid.DoContourColumn(volts);
    EXPECT_TRUE(columnMode);
    const TSGColumnContourInfo* column = grid.Layout()->GetColumnContour(std::min(volts, grid.Layout()->ColumnCount() - 1));
    ASSERT_NE(column, nullptr);
    EXPECT_FLOAT_EQ(column->AbsMax, 1.2F);
  }

  // OK on the bus voltages draws the contour under the symbols with its key.
  QTimer::singleShot(0, [&] {
    if (auto* shown = dynamic_cast<TContourOptions*>(QApplication::activeModalWidget())) {
      for (QAbstractButton* button : shown->objectButtons->buttons())
        if (shown->objectButtons->id(button) == 0) button->setChecked(true);
      shown->ShowType(shown->GetSelectedType());
      shown->CalculateValuesClick();
      shown->chkSaveContourImageWithOneline->setChecked(true);
      shown->OKClick();
    }
  });
  ASSERT_TRUE(Press("Contouring1"));
  ASSERT_TRUE(contour.Active);
  EXPECT_TRUE(TTesEnvironmentOptions::getSaveContour());
  ASSERT_NE(contour.GetBitmap(), nullptr);
  EXPECT_EQ(contour.TypeInfo->FieldType(), 3);
  // The raster is the computation's on the same samples.
  {
    const std::unique_ptr<TContour> again = ComputedAgain(*form, contour, ps);
    ASSERT_NE(again, nullptr);
    const TPixelBuffer& a = *contour.GetBitmap();
    const TPixelBuffer& b = *again->GetBitmap();
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) differing += a.GetPixel(x, y) != b.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  TOnelineWidget* view = ViewOf(*form);
  ASSERT_NE(view, nullptr);
  // The oneline alone fills the work area for its picture.
  for (QMdiSubWindow* frame : window_->findChild<QMdiArea*>()->subWindowList())
    if (!frame->isAncestorOf(view)) frame->close();
  QApplication::processEvents();
  for (QMdiSubWindow* frame : window_->findChild<QMdiArea*>()->subWindowList())
    if (frame->isAncestorOf(view)) frame->showMaximized();
  QApplication::processEvents();
  view->update();
  QApplication::processEvents();
  const QImage picture = view->RenderToBitmap();
  const double midX = (form->XMin() + form->XMax()) / 2, midY = (form->GetViewYMin() + form->YMax()) / 2;
  const int px = form->XToPixel(midX + 3), py = form->YToPixel(midY + 3);
  ASSERT_TRUE(picture.rect().contains(px, py));
  EXPECT_NE(picture.pixelColor(px, py), QColor(Qt::white));
  ASSERT_NE(contour.KeyWindow(), nullptr);
  EXPECT_TRUE(contour.KeyWindow()->KeyWindowVisible());
  window_->UpdateRibbonState(0, true);
  Snapshot("contour_ieee30" + ratio);

  // ---- The ribbon's contour controls ----
  TContourTypeInfo& type = *contour.TypeInfo;
  TKyCommandRegistry& commands = window_->Commands();
  const auto spin = [&](const char* name, const char* value) { commands.ChangeValue(name, -1, QString::fromLatin1(value)); };
  spin("dxBarSpinEditContourInfluence", "1");
  EXPECT_EQ(type.InfluenceRegion, 2);
  spin("dxBarSpinEditContourInfluence", "3");
  EXPECT_EQ(type.InfluenceRegion, 2);
  spin("dxBarSpinEditContourInfluence", "100");
  EXPECT_EQ(type.InfluenceRegion, 51);
  spin("dxBarSpinEditContourResolution", "0");
  EXPECT_EQ(type.Resolution, 100);
  spin("dxBarSpinEditContourResolution", "100");
  EXPECT_EQ(type.Resolution, 2000);
  spin("dxBarSpinEditContourBrightness", "-80");
  EXPECT_FLOAT_EQ(type.Brightness, -0.8F);
  EXPECT_FLOAT_EQ(contour.ColorMap.GetBrightness(), -0.8F);

  // With "Continously Update" up a new maximum is stored, not recalculated; down recalculates.
  ASSERT_FALSE(type.UpdateContinuously);
  const int updates = contour.KeyData().Updates;
  spin("dxBarSpinEditContourMaximum", "1.2");
  EXPECT_FLOAT_EQ(type.Values[4], 1.2F);
  EXPECT_EQ(contour.KeyData().Updates, updates);
  ASSERT_TRUE(Press("dxBarBtnContourContinuouslyUpdate"));
  EXPECT_TRUE(type.UpdateContinuously);
  EXPECT_GT(contour.KeyData().Updates, updates);
  ASSERT_TRUE(Press("dxBarBtnContourContinuouslyUpdate"));
  EXPECT_FALSE(type.UpdateContinuously);

  // A case map beats a built-in one of the same name.
  const std::string builtIn(PreDefinedColorMapNames()[3]);
  auto twin = std::make_unique<TColorMap>(builtIn);
  twin->Clear();
  twin->AddPoint(0x0000FF, 100);
  twin->AddPoint(0x00FFFF, 50);
  twin->AddPoint(0xFF0000, 0);
  ps->ColorMaps().Add(std::move(twin));
  window_->UpdateRibbonState(0, true);
  emit maps->aboutToShow();
  QAction* chosen = nullptr;
  for (QAction* action : maps->actions())
    if (action->text().toStdString() == builtIn && !chosen) chosen = action;
  ASSERT_NE(chosen, nullptr);
  chosen->trigger();
  QApplication::processEvents();
  EXPECT_EQ(type.ColorMapName, builtIn);
  ASSERT_EQ(contour.ColorMap.GetPointCount(), 3);
  EXPECT_EQ(contour.ColorMap.GetPointColor(1), 0x00FFFF);

  // Remove, then Recalculate shows it again.
  ASSERT_TRUE(Press("dxBarButtonRemoveContour"));
  EXPECT_FALSE(contour.Active);
  ASSERT_TRUE(Press("dxBarBtnRecalculateContour"));
  EXPECT_TRUE(contour.Active);
  Snapshot("contour_ieee30_ribbon" + ratio);
}


// The ieee30 oneline in 3D: "3D View" builds a 3D object for every bus, line, generator, load
// and breaker of the diagram, the frame shows the buses' colour, a click on a breaker opens
// its branch in the case, and deleting the branch's symbols rebuilds the scene without them.
TEST_F(ContourJourney, TheIeee30OnelineIn3DShowsItsSymbolsAndABreakerClickOpensItsBranch) {
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  const std::string ratio = window_->devicePixelRatio() > 1 ? "@2x" : "";
  TKyForm* form = DrawIeee30Oneline();
  ASSERT_NE(form, nullptr);
  // A breaker on the first line, half way along its first segment.
  TACTransmissionLineObject* line = FirstLine(*form);
  ASSERT_NE(line, nullptr);
  auto* branch = dynamic_cast<TTRLine*>(line->GetLinkedObject());
  ASSERT_NE(branch, nullptr);
  ASSERT_TRUE(branch->GetStatus());
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const TScreenObject* drawn = line->DrawingLine();
  ASSERT_NE(drawn, nullptr);
  ASSERT_TRUE(drawn->GetVertex(0, x0, y0) && drawn->GetVertex(1, x1, y1));
  auto* cb = new TCBObject(form, KyObjectModeIdle, (x0 + x1) / 2, (y0 + y1) / 2, 1.0, 1, branch->GetCircuit(),
                           branch->GetToBus()->GetBusNum(), branch->GetFromBus()->GetBusNum());
  form->Objects().Add(cb, false);
  ASSERT_TRUE(cb->LinkObject());
  // A loading pie and a flow arrow on the same line, near its other end.
  const std::int32_t near = branch->GetFromBus()->GetBusNum(), far = branch->GetToBus()->GetBusNum();
  const int last = drawn->VertexCount() - 1;
  ASSERT_TRUE(drawn->GetVertex(last - 1, x0, y0) && drawn->GetVertex(last, x1, y1));
  auto* pie = new TLinePieChartObject(form, (x0 + 3 * x1) / 4, (y0 + 3 * y1) / 4, near, far, branch->GetCircuit(), 3);
  form->Objects().Add(pie, false);
  ASSERT_TRUE(pie->LinkObject());
  auto* arrow = new TLineFlowObject(form, (3 * x0 + x1) / 4, (3 * y0 + y1) / 4, near, far, branch->GetCircuit(), 3);
  form->Objects().Add(arrow, false);
  ASSERT_TRUE(arrow->LinkObject());
  if (QMdiSubWindow* frame = CaseOnelineHostOf(*window_)->FrameOf(*form)) frame->showMaximized();
  Snapshot("three_d_ieee30_flat" + ratio);
  // Two fields not drawn yet (their boxes collapsed onto their positions): each comes out with
  // the width of its text, which the diagram knows without a paint.
  TGen* firstGen = GetPowerSystem()->Gens().front();
  auto* busField = new TBusAnaObject(form, form->XMin() + 1, form->GetViewYMin() + 3,
                                     firstGen->GetBus()->GetBusNum(), 0, 6, 3, 0);
  auto* genField = new TGenAnaObject(form, form->XMin() + 1, form->GetViewYMin() + 6,
                                     firstGen->GetBus()->GetBusNum(), firstGen->GetID(), 0, 6, 1, 0);
  for (TTextObject* field : {static_cast<TTextObject*>(busField), static_cast<TTextObject*>(genField)}) {
    form->Objects().Add(field, false);
    ASSERT_TRUE(field->LinkObject());
    field->XMAX = field->X;
  }

  // The generators' label is the window's generator field.
  form->GenFieldType = static_cast<std::int16_t>(FindFieldTypeByVariableName("GenMW").value_or(0));
  form->GenFieldDecimals = 1;
  ASSERT_TRUE(Press("N3DView"));
  ASSERT_TRUE(form->ThreeDShown);
  TOGLSceneWidget* view = ThreeDViewOf(*form);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsContextReady()) << view->FailureReason().toStdString();
  for (const WideString& text : GeneralMessageList().Texts())
    EXPECT_EQ(WideToUTF8(text).find("Hardware does not support 3D rendering"), std::string::npos);
  EXPECT_GT(busField->XMAX, busField->X + 0.1);
  EXPECT_GT(genField->XMAX, genField->X + 0.1);
  int buses = 0, lines = 0, gens = 0, loads = 0, breakers = 0, flowTexts = 0, pies = 0, fields = 0, flowArrows = 0;
  T3DCBObject* breaker = nullptr;
  T3DBranchObject* flowing = nullptr;
  T3DPowerAnaObject* busField3D = nullptr;
  TKyColor busColour = 0;
  for (const auto& object : view->Scene().Objects()) {
    if (dynamic_cast<T3DPieChartObject*>(object.get())) ++pies;
    if (auto* flow = dynamic_cast<T3DFlowObject*>(object.get())) {
      ++flowArrows;
      EXPECT_NEAR(flow->P, arrow->FlowValues().MW * GetDisplaySBase(), 1e-6);
      EXPECT_NE(flow->P, 0);
      EXPECT_EQ(flow->Show.Real, arrow->Flags.ShowMW);
      // The dart lies over the diagram's arrow: its tip and wings where the diagram draws them
      // (the position's Y taken with the aspect factor, as the build takes it).
      const TFlowArrowShape drawnShape = FlowArrowShape(arrow->Axis(), arrow->FlowValues().MW);
      const double s = flow->ArrowSize(), turn = flow->Angle + (flow->P < 0 ? M_PI : 0);
      const double lift = arrow->Y * (dynamic_cast<TOGLOneline&>(view->Scene()).AspectFactor - 1);
      const auto at = [&](double along, double across) {
        return std::pair{flow->X + along * std::cos(turn) - across * std::sin(turn),
                         flow->Y + flow->Depth + along * std::sin(turn) + across * std::cos(turn) - lift};
      };
      const auto lies = [](std::pair<double, double> got, TWorldPoint expected) {
        return std::hypot(got.first - expected.X, got.second - expected.Y) < 1e-6;
      };
      EXPECT_TRUE(lies(at(2 * s, 0), drawnShape.Tip));
      for (const double side : {s, -s})
        EXPECT_TRUE(lies(at(0, side), drawnShape.Wing1) || lies(at(0, side), drawnShape.Wing2)) << side;
    }
    if (auto* field = dynamic_cast<T3DPowerAnaObject*>(object.get())) {
      ++fields;
      if (field->X == genField->XMIN && field->Y == genField->YMAX) {
        EXPECT_NEAR(field->BoxWidth, genField->XMAX - genField->XMIN, 1e-9);
        EXPECT_TRUE(field->Text.ends_with(u" MW")) << WideToUTF8(field->Text);
      }
      if (field->X == busField->XMIN && field->Y == busField->YMAX) {
        EXPECT_GT(field->BoxWidth, 0.1);
        EXPECT_LT(field->BoxWidth, 20);
        busField3D = field;
      }
    }
    if (auto* shown = dynamic_cast<T3DBranchObject*>(object.get()); shown && !flowing && shown->LinkedObject)
      flowing = shown;
    if (dynamic_cast<T3DBusObject*>(object.get())) ++buses, busColour = object->ColorValue();
    if (dynamic_cast<T3DLineObject*>(object.get())) ++lines;
    if (auto* gen3d = dynamic_cast<T3DBusGenObject*>(object.get())) {
      ++gens;
      double scale = 0;
      bool fit = false;
      std::u16string label;
      gen3d->GetSymbolText(scale, fit, label);
      ASSERT_NE(gen3d->LinkedObject, nullptr);
      EXPECT_EQ(label, UTF8ToWide(gen3d->LinkedObject->SGGetField(static_cast<std::uint16_t>(form->GenFieldType), 0,
                                                                  form->GenFieldDigits, 1)));
      EXPECT_DOUBLE_EQ(scale, form->GetGenFieldSizeScale());
      EXPECT_EQ(fit, form->GenFieldFit);
    }
    if (dynamic_cast<T3DBusLoadObject*>(object.get())) ++loads;
    if (auto* text = dynamic_cast<T3DTextObject*>(object.get()); text && text->Text.ends_with(u" Mvar")) ++flowTexts;
    if (auto* found = dynamic_cast<T3DCBObject*>(object.get())) {
      ++breakers;
      if (std::fabs(found->X - cb->GetCenterX()) < 1e-9 && std::fabs(found->Y - cb->GetCenterY()) < 1e-9)
        breaker = found;
    }
  }
  EXPECT_EQ(buses, 30);
  EXPECT_GE(lines, 41);
  EXPECT_EQ(gens, static_cast<int>(GetPowerSystem()->Gens().size()));
  EXPECT_GT(loads, 0);
  EXPECT_GT(flowTexts, 10);
  EXPECT_GT(fields, 30);
  EXPECT_EQ(pies, 1);
  EXPECT_EQ(flowArrows, 1);
  ASSERT_NE(breaker, nullptr);
  ASSERT_NE(flowing, nullptr);
  // A click on the bus field's 3D text reaches the field on the diagram.
  ASSERT_NE(busField3D, nullptr);
  busField3D->MouseDown(0, 1, 0, 0, 0);
  EXPECT_NE(form->Selection().FindRecord(busField), nullptr);
  QApplication::processEvents();
  view->RenderNow();
  // The branches' flow symbols move along their lines from frame to frame (the view animates
  // while the window animates its flows).
  const QList<QTimer*> timers = view->findChildren<QTimer*>();
  EXPECT_TRUE(std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); }));
  EXPECT_GT(flowing->ArrowStyle, 0);
  view->AnimateFrame(0.03);
  const double phase = flowing->ArrowOffset;
  view->AnimateFrame(0.03);
  EXPECT_GT(std::fabs(flowing->ArrowOffset - phase), 0.01);
  EXPECT_LT(std::fabs(flowing->ArrowOffset - phase), flowing->ArrowSpacing - 0.01);
  const QImage frame = view->Frame().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(frame.isNull());
  const QColor expected(static_cast<int>(busColour & 0xFF), static_cast<int>((busColour >> 8) & 0xFF),
                        static_cast<int>((busColour >> 16) & 0xFF));
  int busPixels = 0;
  for (int y = 0; y < frame.height(); y += 2)
    for (int x = 0; x < frame.width(); x += 2)
      if (frame.pixelColor(x, y) == expected) ++busPixels;
  EXPECT_GT(busPixels, 30) << expected.name().toStdString();
  Snapshot("three_d_ieee30" + ratio);

  // A left click on the breaker where the scene shows it sends its branch's open event (the
  // value stacks, on by default, stand in front of it from this camera: they are turned off,
  // as the stacks dialog does).
  TOGLScene& scene = view->Scene();
  for (int k = 0; k < dynamic_cast<TOGLOneline&>(scene).CylinderOptions.Count(); ++k)
    dynamic_cast<TOGLOneline&>(scene).CylinderOptions.Option(k)->Enabled = false;
  view->RenderNow();
  const double dpr = view->devicePixelRatioF();
  QPoint at;
  double best = 1e300;
  for (int y = 0; y < scene.ViewportHeight; y += 2)
    for (int x = 0; x < scene.ViewportWidth; x += 2) {
      double gx = 0, gy = 0;
      if (!scene.ScreenToGround(x, y, gx, gy)) continue;
      const double d = std::hypot(gx - breaker->X, gy - breaker->Y);
      if (d < best) best = d, at = QPoint(qRound(x / dpr), qRound(y / dpr));
    }
  ASSERT_LT(best, 0.2);
  ASSERT_TRUE(view->rect().contains(at));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_FALSE(branch->GetStatus());
  EXPECT_FALSE(breaker->IsClosed());

  // The breaker deleted from the diagram (the symbol only): the scene is built again without
  // it.
  SetOnelineDeleteQuestion([] { return std::optional<int>(1); });
  form->Selection().SelectOnly(cb);
  form->DeleteSelection(true);
  SetOnelineDeleteQuestion({});
  QApplication::processEvents();
  int left = 0;
  for (const auto& object : view->Scene().Objects())
    if (dynamic_cast<T3DCBObject*>(object.get())) ++left;
  EXPECT_EQ(left, breakers - 1);
  EXPECT_GT(view->Scene().Objects().size(), 60U);
  view->RenderNow();

  // A display file turns the generators' stacks on: the shown scene stands their megawatts
  // on the generators at the file's scalar.
  const fs::path stacks = RunFolder() / "stacks.axd";
  {
    std::ofstream out(stacks);
    out << "DATA (Stack, [ObjectType Enabled SOTransparency SOScalar], AUXDEF)\n{\n\"Gen\" \"YES\" 0 0.01\n}\n";
  }
  ASSERT_TRUE(LoadDisplayAuxFile(stacks.string(), *form, KyCreateWithoutAsking));
  view->RenderNow();
  // Each generator's stack starts with its megawatts (the first slice lies on top).
  int stacked = 0;
  for (const auto& object : view->Scene().Objects()) {
    auto* gen = dynamic_cast<T3DBusGenObject*>(object.get());
    auto* unit = gen ? dynamic_cast<TGen*>(gen->LinkedObject) : nullptr;
    bool valid = false;
    const double mw = unit ? static_cast<double>(unit->SGGetValue(KyFieldGenMW, 0, 0, valid)) : 0;
    if (!valid || mw <= 0) continue;
    ASSERT_TRUE(gen->Stack && !gen->Stack->Values.empty());
    EXPECT_NEAR(gen->Stack->Values[0], mw * 0.01, 1e-4);
    EXPECT_GE(gen->Height, gen->Stack->Values[0]);
    ++stacked;
  }
  EXPECT_GT(stacked, 0);
  ASSERT_TRUE(Press("N3DView"));
  EXPECT_FALSE(form->ThreeDShown);
}

// The ieee30 oneline's contour in 3D without the GPU's contour pass: the build computes the
// contour and lays its raster as a texture over the raster's rectangle, pixel for pixel the
// computation on the same samples; as coloured polygons every vertex takes its cell's colour
// and the height that colour gives; the main window's Remove takes the texture away, and a
// second removal does nothing.
TEST_F(ContourJourney, TheIeee30ContourIn3DIsItsRasterOrItsColouredPolygons) {
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  const std::string ratio = window_->devicePixelRatio() > 1 ? "@2x" : "";
  TKyForm* form = DrawIeee30Oneline();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Contour(), nullptr);
  TContour& contour = *form->Contour();
  contour.Active = true;
  ASSERT_TRUE(contour.CollectDataPoints());
  const bool gpu = TBasicObjOptions::getContourUseGPUAcceleration();
  TBasicObjOptions::setContourUseGPUAcceleration(false);
  if (QMdiSubWindow* frame = CaseOnelineHostOf(*window_)->FrameOf(*form)) frame->showMaximized();
  ASSERT_TRUE(Press("N3DView"));
  ASSERT_TRUE(form->ThreeDShown);
  TOGLSceneWidget* view = ThreeDViewOf(*form);
  ASSERT_NE(view, nullptr);
  auto& scene = dynamic_cast<TOGLOneline&>(view->Scene());
  EXPECT_FALSE(scene.UsesGpuPath());
  EXPECT_TRUE(form->ContourShown) << "the build of an active contour marks it shown";

  const std::unique_ptr<TContour> computed = ComputedAgain(*form, contour, GetPowerSystem());
  ASSERT_NE(computed, nullptr);
  const TContour& again = *computed;
  const TPixelBuffer& raster = *again.GetBitmap();
  const auto* texture = dynamic_cast<const T3DImageTexture*>(scene.ContourTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Layer, 3);
  EXPECT_FLOAT_EQ(static_cast<float>(texture->X), again.ViewXMin);
  EXPECT_FLOAT_EQ(static_cast<float>(texture->Y), again.ViewYMax);
  EXPECT_FLOAT_EQ(texture->ImageWidth, again.ViewXMax - again.ViewXMin);
  EXPECT_FLOAT_EQ(texture->ImageHeight, again.ViewYMax - again.ViewYMin);
  const TScenePicture& shown = *texture->Graphic;
  ASSERT_EQ(shown.Width, raster.Width());
  ASSERT_EQ(shown.Height, raster.Height());
  int differing = 0;
  for (int y = 0; y < shown.Height; ++y)
    for (int x = 0; x < shown.Width; ++x) {
      const std::uint8_t* p = &shown.Rgb[(static_cast<std::size_t>(y) * shown.Width + x) * 3];
      differing += static_cast<TKyColor>(p[0] | p[1] << 8 | p[2] << 16) != raster.GetPixel(x, y);
    }
  EXPECT_EQ(differing, 0);
  view->RenderNow();
  Snapshot("three_d_ieee30_contour" + ratio);

  // Coloured polygons: a strip per row, each vertex its cell's colour and the height the
  // colour gives.
  scene.ContourStyle = 1;
  scene.PolygonHeightC = 0.01F;
  scene.PolygonHeightD = 0.02F;
  scene.PolygonHeightE = 0.03F;
  scene.RemoveContourTexture();
  const auto strips = ContourPolygonStrips(again, 1, scene.BackgroundColor, 0.01F, 0.02F, 0.03F);
  ASSERT_EQ(static_cast<int>(strips.size()), again.Rows);
  // Column 0 lies outside the raster: the background colour at the height of none before.
  EXPECT_EQ(strips[0][0].Color, scene.BackgroundColor);
  EXPECT_EQ(strips[0][0].Z, 0);
  int coloured = 0;
  for (int r = 1; r <= again.Rows; ++r)
    for (int c = 0; c <= again.Columns; ++c) {
      float value = 0;
      if (!again.CellValue(c, r, value)) continue;
      const TContourPolygonVertex& v = strips[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(2 * c)];
      const TRGBA want = ColorToRGBA(again.ColorForValue(value));
      ASSERT_EQ(v.Color, want) << c << " " << r;
      ASSERT_NEAR(v.Z, want.R * 0.01 + want.G * 0.02 + want.B * 0.03, 1e-4);
      ++coloured;
    }
  EXPECT_GT(coloured, again.Rows);
  view->RenderNow();
  Snapshot("three_d_ieee30_polygons" + ratio);

  // The ribbon's Remove, then a second removal: the texture goes once.
  scene.ContourStyle = 0;
  scene.ReplaceContourTexture();
  ASSERT_NE(scene.ContourTexture(), nullptr);
  const std::size_t count = scene.Objects().size();
  window_->Command("dxBarButtonRemoveContour")->setEnabled(true);
  window_->Command("dxBarButtonRemoveContour")->trigger();
  EXPECT_EQ(scene.ContourTexture(), nullptr);
  EXPECT_FALSE(form->ContourShown);
  EXPECT_EQ(scene.Objects().size(), count - 1);
  scene.RemoveContourTexture();
  EXPECT_EQ(scene.Objects().size(), count - 1);
  ASSERT_TRUE(Press("N3DView"));
  TBasicObjOptions::setContourUseGPUAcceleration(gpu);
}

// Merging a branch's terminals deletes the branch: its line symbol and the breakers anchored
// to that line leave the oneline together, and nothing left behind keeps a freed symbol.
TEST_F(ContourJourney, MergingTheTerminalsOfABranchWithAnchoredBreakersTakesItsSymbolsOffTheOneline) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TKyForm* form = DrawIeee30Oneline();
  ASSERT_NE(form, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  TACTransmissionLineObject* line = FirstLine(*form);
  ASSERT_NE(line, nullptr);
  auto* branch = dynamic_cast<TTRLine*>(line->GetLinkedObject());
  ASSERT_NE(branch, nullptr);
  std::vector<const TScreenObject*> gone;
  std::vector<TScreenObject*> others;
  for (TScreenLListRec* link = form->Objects().First(); link; link = link->Next)
    if (link->Item->GetLinkedObject() == branch)
      gone.push_back(link->Item);
    else
      others.push_back(link->Item);
  int anchored = 0;
  for (const TScreenObject* o : gone)
    if (dynamic_cast<const TCBObject*>(o) && o->GetAnchorObject() == line) ++anchored;
  ASSERT_EQ(anchored, 2) << "the automatic insertion hangs a breaker at each end of the line";
  // The automatic insertion is in the history: the line's own entries among them.
  std::vector<std::pair<const TScreenObject*, std::uint8_t>> history;
  for (const TUndoStackRec& entry : form->UndoStack().Entries()) history.emplace_back(entry.Object, entry.Kind);
  ASSERT_GT(std::count_if(history.begin(), history.end(), [&](const auto& h) { return h.first == line; }), 0);

  branch->SetSelected(true);
  ASSERT_TRUE(RunTypedScriptCommands("MergeLineTerminals(SELECTED);", nullptr, error)) << error;
  QApplication::processEvents();

  std::vector<TScreenObject*> left;
  for (TScreenLListRec* link = form->Objects().First(); link; link = link->Next) left.push_back(link->Item);
  for (const TScreenObject* o : gone) EXPECT_EQ(std::count(left.begin(), left.end(), o), 0);
  // Only the merged-away bus's symbol goes besides the branch's.
  EXPECT_EQ(left.size(), others.size() - 1);
  const auto listed = [&](const TScreenObject* o) { return std::count(left.begin(), left.end(), o) == 1; };
  for (const TScreenObject* o : left) {
    EXPECT_TRUE(listed(o));
    if (o->GetAnchorObject()) {
      EXPECT_TRUE(listed(o->GetAnchorObject()));
    }
    for (const TScreenObject* a : o->GetAnchoredList()) EXPECT_TRUE(listed(a));
  }
  // The history forgets the freed symbols and keeps every other entry.
  const auto kept = [&](const TScreenObject* o, std::uint8_t kind) { return kind == KyUndoRemoved || listed(o); };
  const auto stays = std::count_if(history.begin(), history.end(), [&](const auto& h) { return kept(h.first, h.second); });
  EXPECT_EQ(form->UndoStack().EntryCount(), stays);
  for (const TUndoStackRec& entry : form->UndoStack().Entries()) EXPECT_TRUE(kept(entry.Object, entry.Kind));
  EXPECT_TRUE(form->Selection().IsEmpty());
  // Undoing what is left reaches only live symbols.
  while (!form->UndoStack().IsEmpty()) form->UndoLastGroup();
  QApplication::processEvents();
}

}  // namespace contour_journey
}  // namespace ky
