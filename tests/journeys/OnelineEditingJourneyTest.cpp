// A user draws a oneline of the IEEE 14-bus case by hand: Edit mode by the script word, bus
// symbols placed with the bus tool (the Draw tab is hidden in this edition, so its commands
// run by name) and a click each, the lines between them by automatic insertion, generator
// and load symbols that take the undrawn devices of the bus clicked next to, a Ctrl click
// that keeps the tool, a cancelled dialog that leaves nothing, the zoom tools, a measure line
// and the closest facilities at a click.
#include "journeys/JourneyTestCase.h"

#include <QMouseEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "app/shell/OnelineRibbonCommands.h"
#include "app/shell/RibbonModel.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "dialogs/buses/forms/BusDisplayOptions.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "oneline/Picture.h"
#include "case/forms/MergeBusDialog.h"
#include "case/forms/SplitBusDialog.h"
#include "oneline/Shapes.h"
#include "ui/forms/UpDownEdit.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "dialogs/branches/forms/LineDisplayOptions.h"
#include "network/branches/TRLine.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fieldoptions/forms/GroupSymbolDialogs.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/forms/FormatDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/insert/forms/ClosestFacilitiesForm.h"
#include "oneline/insert/forms/ZoomDialog.h"
#include "case/forms/ChooseKyObject.h"
#include "script/ScriptCommands.h"
#include "support/TestTempPath.h"

namespace ky {
namespace oneline_editing_journey {

class OnelineEditingJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // The dialogs the clicks open: the bus dialog finds the bus of the number to draw and
    // saves; the closest facilities are looked at; every other dialog is accepted.
    previousRunner_ = SetModalRunner([this](QDialog& dialog) {
      ++dialogs_;
      if (cancelNext_) {
        cancelNext_ = false;
        return static_cast<int>(QDialog::Rejected);
      }
      if (auto* bus = dynamic_cast<TBusDisplayOptions*>(&dialog)) {
        bus->Edit("Number")->setText(QString::number(busNumber_));
        bus->FindClick(false);
        bus->OKClick();
        return bus->result();
      }
      if (auto* line = dynamic_cast<TLineDisplayOptions*>(&dialog); line && saveLineDialog_) {
        saveLineDialog_ = false;
        lineDialogX_ = line->Edit("EX")->text().trimmed().toStdString();
        line->OKClick();
        return line->result();
      }
      if (auto* area = dynamic_cast<TAreaZoneDisplayOptions*>(&dialog)) {
        // A new area symbol names the case's first area.
        area->Number->setCurrentIndex(0);
        area->NumberChange();
        area->OKClick();
        return area->result();
      }
      if (dialog.objectName() == "frmPasteSpecial") {
        if (auto* absolute = dialog.findChild<QRadioButton*>("rbCoordAbsolute")) absolute->setChecked(true);
        return static_cast<int>(QDialog::Accepted);
      }
      if (auto* format = dynamic_cast<TFormatForm*>(&dialog)) {
        format->show();
        for (int page = 0; page < format->Pages->count(); ++page) {
          format->Pages->setCurrentIndex(page);
          QApplication::processEvents();
          EXPECT_TRUE(format->grab().save(QString::fromStdString(PicturePath("format_page" + std::to_string(page))), "PNG"));
        }
        formatCount_ = format->Loaded().Count;
        format->Thickness->setValue(5);
        return static_cast<int>(QDialog::Accepted);
      }
      if (auto* facilities = dynamic_cast<TCloseFacilityList*>(&dialog)) {
        facilities->show();
        QApplication::processEvents();
        EXPECT_TRUE(facilities->grab().save(QString::fromStdString(PicturePath("closest_facilities")), "PNG"));
        facilitiesUnits_ = facilities->eUnits->text();
        facilitiesRows_ = facilities->Grid->rowCount();
        if (facilitiesRows_ > 0) nearest_ = facilities->Grid->item(0, 2)->text();
        return static_cast<int>(QDialog::Rejected);
      }
      return static_cast<int>(QDialog::Accepted);
    });
    NoLocalMenu();
  }
  // No local menu waits for a pick unless a step asks for one.
  void NoLocalMenu() {
    window_->SetLocalMenuPicker([](TOnelineWidget&, const std::vector<TKyLocalMenuItem>&, QMenu&) {
      return std::optional<std::pair<TKyLocalMenuCommand, int>>();
    });
  }
  void TearDown() override {
    window_->SetLocalMenuPicker({});
    SetModalRunner(previousRunner_);
    KyToolBarCommand().ClearCommand();
    JourneyTestCase::TearDown();
  }
  static std::string PicturePath(const std::string& name) {
    const std::filesystem::path folder = ky::test::TestFolder();
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
  }
  TOnelineWidget* View() const {
    TKyForm* form = GetActiveOnelineForm();
    for (TOnelineWidget* view : window_->findChildren<TOnelineWidget*>())
      if (&view->Window() == form) return view;
    return nullptr;
  }
  // A press and release of the left button at the world point of the active oneline.
  void ClickAt(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TKyForm* form = GetActiveOnelineForm();
    QTest::mouseClick(View(), Qt::LeftButton, modifiers, QPoint(form->XToPixel(x), form->YToPixel(y)));
    QApplication::processEvents();
  }
  void DoubleClickAt(double x, double y) {
    TKyForm* form = GetActiveOnelineForm();
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(form->XToPixel(x), form->YToPixel(y)));
    QApplication::processEvents();
  }
  template <class T>
  std::vector<T*> Symbols() const {
    std::vector<T*> found;
    GetActiveOnelineForm()->Objects().ForEach([&](TScreenObject* o) {
      if (auto* symbol = dynamic_cast<T*>(o)) found.push_back(symbol);
    });
    return found;
  }
  bool ToolDown(const char* name) {
    QAction* action = window_->Command(name);
    return action && action->isChecked();
  }

  TModalRunner previousRunner_;
  int dialogs_ = 0;
  int formatCount_ = 0;
  int busNumber_ = 0;
  bool cancelNext_ = false;
  // The next branch dialog is saved as shown; what its reactance showed.
  bool saveLineDialog_ = false;
  std::string lineDialogX_;
  QString facilitiesUnits_;
  QString nearest_;
  int facilitiesRows_ = -1;
};

TEST_F(OnelineEditingJourney, TheInsertToolsDrawALinkedOnelineClickByClick) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/ieee14_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  QApplication::processEvents();
  // New Oneline is hidden in this edition's set-up: run by name.
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  TKyForm* form = GetActiveOnelineForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(View(), nullptr);
  ASSERT_TRUE(form->IsEditMode());
  form->ZoomToFit();
  QApplication::processEvents();
  // The user's first click on the oneline gives it the focus.
  window_->activateWindow();
  View()->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();

  // The Draw tab stays hidden in this edition.
  EXPECT_FALSE(window_->Command("Bus1")->isVisible());
  // Three buses, one click each; the tool goes after each click.
  const struct {
    int Number;
    double X, Y;
  } buses[] = {{1, 30, 70}, {2, 70, 70}, {5, 50, 35}};
  for (const auto& bus : buses) {
    SCOPED_TRACE(bus.Number);
    const std::size_t undo = form->UndoStack().Entries().size();
    ASSERT_TRUE(RunByName("Bus1"));
    EXPECT_TRUE(ToolDown("Bus1"));
    busNumber_ = bus.Number;
    ClickAt(bus.X, bus.Y);
    ASSERT_EQ(Symbols<TBusObject>().size(), static_cast<std::size_t>(&bus - buses + 1));
    TBusObject* symbol = Symbols<TBusObject>().back();
    EXPECT_EQ(symbol->LinkedBus(), ps->GetBusByNumber(bus.Number));
    EXPECT_NEAR(symbol->X, bus.X, 1.0);
    EXPECT_GT(form->UndoStack().Entries().size(), undo);
    EXPECT_EQ(form->Selection().Current(), symbol);
    EXPECT_EQ(KyToolBarCommand().Command(), 0);
    EXPECT_FALSE(ToolDown("Bus1"));
  }
  // The lines between them by automatic insertion (its settings dialog accepted as shown).
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  ASSERT_TRUE(RunByName("AutoInsertLines1"));
  EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), 3U);  // 1-2, 1-5, 2-5


  // The generator of bus 1 by a click below it.
  ASSERT_TRUE(RunByName("Generator1"));
  ClickAt(30, 66);
  ASSERT_EQ(Symbols<TGenObject>().size(), 1U);
  EXPECT_EQ(Symbols<TGenObject>()[0]->DeviceNumber, 1);
  EXPECT_NE(Symbols<TGenObject>()[0]->GetLinkedObject(), nullptr);
  EXPECT_EQ(KyToolBarCommand().Command(), 0);

  // A generator field and an area field, one click each; each tool goes after its click.
  for (const char* tool : {"GenFields1", "AreaFields1"}) {
    SCOPED_TRACE(tool);
    const int before = form->Objects().Count();
    ASSERT_TRUE(RunByName(tool));
    ClickAt(10, 90);
    EXPECT_EQ(form->Objects().Count(), before + 1);
    EXPECT_EQ(KyToolBarCommand().Command(), 0);
  }

  // Ctrl keeps the load tool: the load of bus 2, then the question (No: the same load again).
  ASSERT_TRUE(RunByName("Load1"));
  ClickAt(72, 66, Qt::ControlModifier);
  EXPECT_EQ(KyToolBarCommand().Command(), 14);
  sink_.answers = {KyResultNo};
  sink_.boxes.clear();
  ClickAt(68, 66, Qt::ControlModifier);
  ASSERT_EQ(Symbols<TLoadObject>().size(), 2U);
  EXPECT_EQ(sink_.boxes.size(), 1U);
  for (TLoadObject* load : Symbols<TLoadObject>()) EXPECT_EQ(load->GetLinkedObject(), static_cast<TKyObject*>(ps->GetBusByNumber(2)->Loads().front()));
  KyToolBarCommand().ClearCommand();

  // A cancelled dialog leaves objects, undo and selection as they were.
  const int objects = form->Objects().Count();
  const std::size_t undo = form->UndoStack().Entries().size();
  TScreenObject* selected = form->Selection().Current();
  ASSERT_TRUE(RunByName("Generator1"));
  cancelNext_ = true;
  ClickAt(50, 31);
  EXPECT_EQ(form->Objects().Count(), objects);
  EXPECT_EQ(form->UndoStack().Entries().size(), undo);
  EXPECT_EQ(form->Selection().Current(), selected);
  // A right click drops the tool and inserts nothing.
  ASSERT_TRUE(RunByName("Bus1"));
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, QPoint(form->XToPixel(10), form->YToPixel(10)));
  QApplication::processEvents();
  EXPECT_EQ(KyToolBarCommand().Command(), 0);
  EXPECT_EQ(form->Objects().Count(), objects);
  QTest::keyClick(View(), Qt::Key_Escape);

  // Another program's picture on the clipboard is pasted at the last click.
  {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(picture);
    QApplication::processEvents();
    ClickAt(40, 80);
    ASSERT_TRUE(RunByName("Paste1"));
    ASSERT_EQ(Symbols<TImageObject>().size(), 1U);
    TImageObject* pasted = Symbols<TImageObject>()[0];
    EXPECT_NEAR(pasted->X, 40, 0.5);
    EXPECT_NEAR(pasted->Y, 80, 0.5);
    EXPECT_EQ(pasted->Pixels.Width, 40);
    EXPECT_EQ(pasted->StackLevel, KyStackLevelBackground);
    // After a copy here, Paste takes the copied objects, not the older picture.
    form->Selection().SelectOnly(Symbols<TBusObject>()[0]);
    sink_.answers = {KyResultNo};  // the display objects only
    ASSERT_TRUE(RunByName("Copy1"));
    ASSERT_TRUE(RunByName("Paste1"));
    EXPECT_EQ(Symbols<TImageObject>().size(), 1U);
    EXPECT_EQ(Symbols<TBusObject>().size(), 4U);
  }

  // More tools by their commands, one click each: a generator pie chart, a bus gauge and an
  // owner symbol each add their object; the case memo whose dialog names no field adds
  // nothing.
  for (const auto& [tool, adds] : {std::pair{"dxBarButtonInsertGenPieChart", 1}, std::pair{"BusGauge", 1},
                                   std::pair{"dxBarButtonInsertOwner", 1}, std::pair{"mnuMemoFieldValue", 0}}) {
    SCOPED_TRACE(tool);
    const int before = form->Objects().Count();
    ASSERT_TRUE(RunByName(tool));
    ClickAt(20 + 8.0 * (form->Objects().Count() % 4), 80);
    EXPECT_EQ(form->Objects().Count(), before + adds);
    EXPECT_EQ(KyToolBarCommand().Command(), 0);
  }
  ASSERT_FALSE(Symbols<TBusGauge>().empty());
  EXPECT_LE(Symbols<TBusGauge>()[0]->Height, 7.5);

  // The polygon selection: its line drawn click by click around bus 5's symbol selects what
  // it encloses and goes.
  {
    TBusObject* five = nullptr;
    for (TBusObject* bus : Symbols<TBusObject>())
      if (!five && bus->LinkedBus() == ps->GetBusByNumber(5)) five = bus;
    ASSERT_NE(five, nullptr);
    // In the middle of the view.
    form->CenterOn(true, five->X, five->Y);
    QApplication::processEvents();
    TIntRect b;
    ASSERT_TRUE(five->GetBoundsRect(b));
    const int before = form->Objects().Count();
    ASSERT_TRUE(RunByName("dxBarBtnSelectPolygon"));
    EXPECT_EQ(KyToolBarCommand().Command(), 2);
    // Around the symbol, inside the view.
    const int left = std::max(1, b.Left - 6), right = std::min(form->GetScaledClientWidth() - 1, b.Right + 6);
    const int top = std::max(1, b.Top - 6), bottom = std::min(form->GetScaledClientHeight() - 1, b.Bottom + 6);
    const QPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (const QPoint& corner : corners) {
      QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, corner);
      QApplication::processEvents();
      EXPECT_NE(dynamic_cast<TSelectingObjectsLine*>(form->ObjectBeingDrawn()), nullptr);
    }
    // The double click ends the line (with the release a real button gives after it).
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, corners[3]);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, corners[3]);
    QApplication::processEvents();
    EXPECT_EQ(form->ObjectBeingDrawn(), nullptr);
    EXPECT_EQ(form->Objects().Count(), before);
    bool fiveSelected = false;
    form->Selection().ForEach([&](TScreenObject* o) {
      fiveSelected = fiveSelected || o == five;
      EXPECT_EQ(dynamic_cast<TBusObject*>(o) == nullptr || o == five, true);
    });
    EXPECT_TRUE(fiveSelected);
    form->Selection().Clear();
  }

  const std::filesystem::path drawn = PicturePath("oneline_drawn_by_hand");
  form->Selection().Clear();
  form->ZoomToFit();
  form->RepaintView();
  QApplication::processEvents();
  EXPECT_TRUE(View()->grab().save(QString::fromStdString(drawn.string()), "PNG"));

  // Nim's measure line: a click, another, a double click; it stays on its own layer.
  ASSERT_TRUE(Press("dxMeasurementLine"));
  const double y = form->PixelToY(form->GetScaledClientHeight() / 3);
  const double x1 = form->PixelToX(200), x2 = form->PixelToX(400);
  ClickAt(x1, y);
  ClickAt(x2, y);
  DoubleClickAt(x2, y);
  TScreenLayer* measureLayer = form->FindLayer(KyMeasurementLayerName, false);
  ASSERT_NE(measureLayer, nullptr);
  int measureLines = 0;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (o->IsLine() && o->IsOnLayer(measureLayer)) ++measureLines;
  });
  EXPECT_EQ(measureLines, 1);
  EXPECT_EQ(KyToolBarCommand().Command(), 0);
  // Its menu's Measure Length tells its length.
  sink_.boxes.clear();
  form->BuildMeasureMenu();
  ASSERT_EQ(form->MeasureMenu().size(), 1U);
  form->RunMenuCommand(static_cast<TNWin::TMenuCommand>(form->MeasureMenu()[0].Command));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Length of the measure line: "), std::u16string::npos);

  // The closest facilities at a click next to bus 5: plain units, bus 5 nearest.
  ASSERT_TRUE(Press("dxBarBtnClosestFacilitiesToPoint"));
  ClickAt(50, 34);
  EXPECT_EQ(facilitiesUnits_, QStringLiteral("x,y"));
  EXPECT_GT(facilitiesRows_, 5);
  EXPECT_TRUE(nearest_.contains(QStringLiteral("5"))) << nearest_.toStdString();

  // The zoom tools stay armed and zoom about the click.
  ASSERT_TRUE(Press("dxBarBtnZoomIn"));
  const double zoom = form->Zoom;
  ClickAt(50, 50);
  EXPECT_EQ(form->Zoom, zoom / (2.0 / 3.0));
  EXPECT_EQ(KyToolBarCommand().Command(), 44);
  ClickAt(50, 50);
  EXPECT_EQ(form->Zoom, zoom / (2.0 / 3.0) / (2.0 / 3.0));
  KyToolBarCommand().ClearCommand();

  // Pan/Zoom Control: the zoom tab shows the window's zoom; 100 gives zoom 1 at the corner
  // typed, 0 is refused and changes nothing.
  ASSERT_TRUE(Press("dxBarBtnPanZoom"));
  auto* dialog = View()->findChild<TZoomDlg*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->pageControl->currentIndex(), 1);
  EXPECT_TRUE(dialog->cbAutomaticallyZoomWhenPanning->isChecked());  // on in a new run
  EXPECT_NEAR(dialog->TheZoomVal->value(), form->Zoom * 100, 1e-3);
  EXPECT_TRUE(dialog->grab().save(QString::fromStdString(PicturePath("zoom_dialog_zoom")), "PNG"));
  dialog->TheZoomVal->setValue(100);
  dialog->PanHor->setValue(10);
  dialog->PanVer->setValue(90);
  dialog->btnPanNewLocation->click();
  EXPECT_DOUBLE_EQ(form->Zoom, 1.0);
  EXPECT_NEAR(form->XMin(), 10, 1e-6);
  EXPECT_NEAR(form->YMax(), 90, 1e-6);
  sink_.boxes.clear();
  dialog->TheZoomVal->setValue(0);
  dialog->btnPanNewLocation->click();
  EXPECT_DOUBLE_EQ(form->Zoom, 1.0);
  EXPECT_EQ(sink_.boxes.size(), 1U);
  // The find tab pans to the bus chosen among the diagram's bus symbols.
  dialog->pageControl->setCurrentIndex(0);
  TBusObject* bus5 = Symbols<TBusObject>()[2];
  dialog->Chooser()->SelectFirstObject(bus5);
  EXPECT_EQ(dialog->Chooser()->GetSelectedObject(), bus5);
  dialog->FindTheObject->click();
  EXPECT_NEAR(form->ViewCenterX(), bus5->GetCenterX(), 1.0);
  // "Only Include Objects Visible at Current Zoom Level" lists only what the view shows: a
  // symbol a filter hides leaves the list, and comes back with the box cleared.
  {
    const auto listed = [&dialog](TScreenObject* symbol) {
      return dialog->Chooser()->GetFirstListStrings().IndexOfObject(symbol) >= 0;
    };
    ASSERT_TRUE(listed(bus5));
    bus5->HiddenByFilter = true;
    dialog->OnlyVisible->setChecked(true);
    EXPECT_FALSE(listed(bus5));
    EXPECT_TRUE(listed(Symbols<TBusObject>()[0]));
    dialog->OnlyVisible->setChecked(false);
    EXPECT_TRUE(listed(bus5));
    bus5->HiddenByFilter = false;
  }
  EXPECT_TRUE(dialog->grab().save(QString::fromStdString(PicturePath("zoom_dialog_find")), "PNG"));
  dialog->close();

  // "Convert AC Line to Background Line" on the selected lines (the delete keeps the
  // branches: "Always Delete Object(s) Only" answered before); one undo brings them back.
  const bool objectsOnly = OnelineAlwaysDeleteObjectsOnly();
  OnelineAlwaysDeleteObjectsOnly() = true;
  const auto backgroundLines = [&] {
    int n = 0;
    form->Objects().ForEach([&](TScreenObject* o) { n += &o->Class() == &TLine::StaticClass() && !o->IsOnLayer(measureLayer); });
    return n;
  };
  form->Selection().Clear();
  for (TACTransmissionLineObject* line : Symbols<TACTransmissionLineObject>()) form->Selection().Add(line, false);
  form->NotifySelectionChanged(0);  // as a click tells the main window
  QApplication::processEvents();
  ASSERT_TRUE(RunByName("dxBarBtnConvertACLinetoBackLine"));
  EXPECT_TRUE(Symbols<TACTransmissionLineObject>().empty());
  EXPECT_EQ(backgroundLines(), 3);
  EXPECT_EQ(ps->BranchCount(), 20);
  ASSERT_TRUE(RunByName("Undo"));
  EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), 3U);
  EXPECT_EQ(backgroundLines(), 0);
  OnelineAlwaysDeleteObjectsOnly() = objectsOnly;

  // Insert Connected on bus 5: the buses next to it not drawn yet (4 and 6), then the
  // branches among the drawn buses.
  const std::size_t busesBefore = Symbols<TBusObject>().size();
  form->Selection().SelectOnly(bus5);
  form->NotifySelectionChanged(0);
  QApplication::processEvents();
  ASSERT_TRUE(RunByName("dxBarButtonInsertConnectedObjectsPlusLines"));
  std::set<int> numbers;
  for (TBusObject* bus : Symbols<TBusObject>()) numbers.insert(bus->LinkedBus() ? bus->LinkedBus()->GetBusNum() : 0);
  EXPECT_EQ(Symbols<TBusObject>().size(), busesBefore + 2);
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), 5U);  // 2-4 and 4-5 join
  EXPECT_EQ(Symbols<TTransformerObject>().size(), 1U);         // 5-6
  // An area symbol by its tool and a click; its dialog accepted.
  ASSERT_TRUE(RunByName("AreaObject"));
  ClickAt(form->PixelToX(120), form->PixelToY(60));
  EXPECT_EQ(Symbols<TAreaObject>().size(), 1U);
  EXPECT_EQ(KyToolBarCommand().Command(), 0);

  // Format Selection on two bus symbols: the dialog counts them, a new thickness goes onto
  // both and one undo takes it back.
  TBusObject* bus1 = Symbols<TBusObject>()[0];
  TBusObject* bus2 = Symbols<TBusObject>()[1];
  const std::int16_t thickness = bus1->Thickness;
  form->Selection().Clear();
  form->Selection().Add(bus1, false);
  form->Selection().Add(bus2, false);
  form->NotifySelectionChanged(0);
  QApplication::processEvents();
  ASSERT_TRUE(RunByName("dxBarButtonFormatObjects"));
  EXPECT_EQ(formatCount_, 2);
  EXPECT_EQ(bus1->Thickness, 5);
  EXPECT_EQ(bus2->Thickness, 5);
  ASSERT_TRUE(RunByName("Undo"));
  EXPECT_EQ(bus1->Thickness, thickness);

  // Paste Special with "Use Absolute Coordinates": the copy of a measure line lands on it.
  TScreenObject* measure = nullptr;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (!measure && o->IsLine() && o->IsOnLayer(measureLayer)) measure = o;
  });
  ASSERT_NE(measure, nullptr);
  const auto onMeasure = [&] {
    int n = 0;
    form->Objects().ForEach([&](TScreenObject* o) { n += o->IsOnLayer(measureLayer) && o->X == measure->X && o->Y == measure->Y; });
    return n;
  };
  form->Selection().SelectOnly(measure);
  form->NotifySelectionChanged(0);
  QApplication::processEvents();
  ASSERT_TRUE(RunByName("Copy1"));
  form->LastDownX = measure->X + 40;
  form->LastDownY = measure->Y + 40;
  ASSERT_TRUE(RunByName("PasteSpecial"));
  EXPECT_EQ(onMeasure(), 2);

  // The local menu at a right click on an empty spot: none with Shift in Edit mode; its
  // "Find Object on Oneline" opens the find tab of the zoom dialog.
  form->Selection().Clear();
  int menus = 0;
  window_->SetLocalMenuPicker([&](TOnelineWidget&, const std::vector<TKyLocalMenuItem>&, QMenu& menu)
                                  -> std::optional<std::pair<TKyLocalMenuCommand, int>> {
    ++menus;
    menu.adjustSize();
    EXPECT_TRUE(menu.grab().save(QString::fromStdString(PicturePath("local_menu")), "PNG"));
    return std::pair{TKyLocalMenuCommand::FindObjectOnOneline, 0};
  });
  const QPoint empty(form->XToPixel(form->PixelToX(5)), form->YToPixel(form->PixelToY(5)));
  QTest::mouseClick(View(), Qt::RightButton, Qt::ShiftModifier, empty);
  QApplication::processEvents();
  EXPECT_EQ(menus, 0);
  for (TZoomDlg* old : View()->findChildren<TZoomDlg*>()) delete old;
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, empty);
  QApplication::processEvents();
  EXPECT_EQ(menus, 1);
  auto* finder = View()->findChild<TZoomDlg*>();
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(finder->pageControl->currentIndex(), 0);
  finder->close();
  NoLocalMenu();

  // Merging buses 4 and 6 (their symbols selected), 4 staying: one symbol of bus 4 takes
  // their place and their lines are drawn again.
  {
    std::vector<TBusObject*> merging;
    for (TBusObject* bus : Symbols<TBusObject>())
      if (bus->DeviceNumber == 4 || bus->DeviceNumber == 6) merging.push_back(bus);
    ASSERT_EQ(merging.size(), 2U);
    const double x = (merging[0]->X + merging[1]->X) / 2;
    const std::size_t symbolsBefore = Symbols<TBusObject>().size();
    form->Selection().Clear();
    for (TBusObject* bus : merging) form->Selection().Add(bus, false);
    QTimer::singleShot(0, [] {
      if (auto* merge = dynamic_cast<TMergeBusDlg*>(QApplication::activeModalWidget())) {
        merge->NumberEdit()->SetValue(4);
        merge->Merge();
      }
    });
    window_->MergeBusesCommand({ps->GetBusByNumber(4), ps->GetBusByNumber(6)});
    QApplication::processEvents();
    EXPECT_EQ(ps->GetBusByNumber(6), nullptr);
    EXPECT_EQ(Symbols<TBusObject>().size(), symbolsBefore - 1);
    std::vector<TBusObject*> four;
    for (TBusObject* bus : Symbols<TBusObject>())
      if (bus->DeviceNumber == 4 || bus->DeviceNumber == 6) four.push_back(bus);
    ASSERT_EQ(four.size(), 1U);
    EXPECT_EQ(four[0]->LinkedBus(), ps->GetBusByNumber(4));
    EXPECT_NEAR(four[0]->X, x, 10.0);
  }

  // Another line drawn from bus 1 to bus 2, where the line 1-2 is drawn: Yes to a new line,
  // and the branch dialog opens on the drawn line's values, which the new circuit is written
  // with.
  {
    const TTRLine* twelve = ps->FindBranch(1, 2, "1");
    ASSERT_NE(twelve, nullptr);
    const int branches = ps->BranchCount();
    const std::size_t lines = Symbols<TACTransmissionLineObject>().size();
    sink_.answers = {KyResultYes};
    saveLineDialog_ = true;
    // Both buses in view.
    form->Selection().Clear();
    form->ZoomToFit();
    QApplication::processEvents();
    ASSERT_TRUE(RunByName("TransmissionLine1"));
    ClickAt(30, 71);
    // The rubber band follows the pointer to the other bus.
    QTest::mouseMove(View(), QPoint(form->XToPixel(70), form->YToPixel(71)));
    QApplication::processEvents();
    ClickAt(70, 71);
    DoubleClickAt(70, 71);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(form->XToPixel(70), form->YToPixel(71)));
    QApplication::processEvents();
    EXPECT_FALSE(saveLineDialog_) << "the branch dialog opened";
    ASSERT_EQ(ps->BranchCount(), branches + 1);
    const TTRLine* copy = ps->FindBranch(1, 2, "2");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(std::stod(lineDialogX_), twelve->GetX(), 5e-6);
    EXPECT_NEAR(copy->GetR(), twelve->GetR(), 5e-6);
    EXPECT_NEAR(copy->GetX(), twelve->GetX(), 5e-6);
    EXPECT_NEAR(copy->GetB(), twelve->GetB(), 5e-6);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(copy->GetRatings()[k], twelve->GetRatings()[k], 1e-4) << k;
    EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), lines + 1);
    KyToolBarCommand().ClearCommand();
  }

  form->Selection().Clear();
  form->ZoomToFit();
  QApplication::processEvents();
  EXPECT_TRUE(View()->grab().save(QString::fromStdString(PicturePath("oneline_connected")), "PNG"));
}

// A rectangle is sized by dragging the press that placed it, and a split bus is drawn beside
// the bus it came from with its tie.
TEST_F(OnelineEditingJourney, AShapeIsSizedByItsPressAndASplitBusIsDrawnBesideItsBus) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/ieee14_v32_andes.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  std::string error;
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  TKyForm* form = GetActiveOnelineForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(View(), nullptr);
  window_->activateWindow();
  View()->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  const double left = form->PixelToX(40), top = form->PixelToY(40);
  const double right = form->PixelToX(200), bottom = form->PixelToY(140);

  // The rectangle tool, then a press, a drag and the release: its corners are where the
  // press and the release were.
  ASSERT_TRUE(RunByName("BackgroundRectangle1"));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mouseMove(View(), QPoint(120, 90));
  QTest::mouseMove(View(), QPoint(200, 140));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
  QApplication::processEvents();
  ASSERT_EQ(Symbols<TRectangleObject>().size(), 1U);
  TRectangleObject* rectangle = Symbols<TRectangleObject>()[0];
  const double pixel = std::abs(form->PixelToX(1) - form->PixelToX(0));
  EXPECT_NEAR(rectangle->XMIN, left, 1.5 * pixel);
  EXPECT_NEAR(rectangle->YMAX, top, 1.5 * pixel);
  EXPECT_NEAR(rectangle->XMAX, right, 1.5 * pixel);
  EXPECT_NEAR(rectangle->YMIN, bottom, 1.5 * pixel);
  EXPECT_EQ(KyToolBarCommand().Command(), 0);

  // Its corner handle dragged out: one Undo puts the size back and the rectangle stays.
  form->Selection().SelectOnly(rectangle);
  View()->repaint();
  ASSERT_TRUE(rectangle->HandlesDrawn);
  {
    // The pointer comes over the handle with no button held.
    QMouseEvent hover(QEvent::MouseMove, QPointF(199, 139), View()->mapToGlobal(QPointF(199, 139)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &hover);
  }
  EXPECT_EQ(rectangle->ActiveHandle, 8);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(199, 139));
  QTest::mouseMove(View(), QPoint(220, 150));
  QTest::mouseMove(View(), QPoint(240, 170));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 170));
  QApplication::processEvents();
  EXPECT_NEAR(rectangle->XMAX, form->PixelToX(241), 1.5 * pixel);
  EXPECT_NEAR(rectangle->YMIN, form->PixelToY(171), 1.5 * pixel);
  EXPECT_NEAR(rectangle->XMIN, left, 1.5 * pixel);
  ASSERT_TRUE(RunByName("Undo"));
  ASSERT_EQ(Symbols<TRectangleObject>().size(), 1U);
  EXPECT_NEAR(rectangle->XMAX, right, 1.5 * pixel);
  EXPECT_NEAR(rectangle->YMIN, bottom, 1.5 * pixel);
  EXPECT_NEAR(rectangle->XMIN, left, 1.5 * pixel);

  // The handle's outer half, off the rectangle: the size cursor shows, the press grabs the
  // handle and the drag sizes the rectangle (the selection stays).
  form->Selection().SelectOnly(rectangle);
  View()->repaint();
  {
    QMouseEvent hover(QEvent::MouseMove, QPointF(204, 144), View()->mapToGlobal(QPointF(204, 144)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &hover);
  }
  EXPECT_EQ(rectangle->ActiveHandle, 8);
  EXPECT_EQ(View()->cursor().shape(), Qt::SizeFDiagCursor);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(204, 144));
  QTest::mouseMove(View(), QPoint(230, 160));
  QTest::mouseMove(View(), QPoint(250, 180));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 180));
  QApplication::processEvents();
  EXPECT_EQ(form->Selection().Current(), rectangle);
  EXPECT_NEAR(rectangle->XMAX, form->PixelToX(246), 1.5 * pixel);
  EXPECT_NEAR(rectangle->YMIN, form->PixelToY(176), 1.5 * pixel);
  EXPECT_NEAR(rectangle->XMIN, left, 1.5 * pixel);
  View()->repaint();
  EXPECT_TRUE(View()->grab().save(QString::fromStdString(PicturePath("rectangle_sized_by_outer_handle")), "PNG"));
  ASSERT_TRUE(RunByName("Undo"));
  EXPECT_NEAR(rectangle->XMAX, right, 1.5 * pixel);

  ASSERT_TRUE(RunByName("Undo"));
  EXPECT_TRUE(Symbols<TRectangleObject>().empty());

  // A background line's menu in Edit mode: "Open Dialog..." opens the line's options dialog.
  {
    auto* line = new TLine(form, KyObjectModeIdle, 0, 1, 0);
    line->AddPoint(left, top);
    line->AddPoint(right, top);
    line->SetPokeRegion();
    form->Objects().Add(line, false);
    form->RepaintView();
    QApplication::processEvents();
    // Selected, its vertex under the pointer shows the cross cursor; off it the default.
    form->Selection().SelectOnly(line);
    View()->repaint();
    for (const auto& [at, shape] : {std::pair{QPointF(200, 40), Qt::CrossCursor}, std::pair{QPointF(120, 90), Qt::ArrowCursor}}) {
      QMouseEvent hover(QEvent::MouseMove, at, View()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(View(), &hover);
      EXPECT_EQ(View()->cursor().shape(), shape) << at.x();
    }
    form->Selection().Clear();
    QStringList items;
    QTimer::singleShot(0, [&items] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      QAction* open = nullptr;
      for (QAction* action : menu->actions()) {
        items << action->text();
        if (action->text() == QStringLiteral("Open Dialog...")) open = action;
      }
      menu->close();
      if (open) open->trigger();
    });
    QString opened;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = dialog->windowTitle();
        dialog->reject();
      }
      if (!opened.isEmpty() || ++polls > 3000) poll.stop();  // up to 30 s on a loaded machine
    });
    poll.start(10);
    QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, QPoint(120, 40));
    QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, QPoint(120, 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !poll.isActive(); }, kStepDeadlineSeconds * 1000));
    EXPECT_TRUE(items.contains(QStringLiteral("Open Dialog..."))) << items.join(" | ").toStdString();
    EXPECT_EQ(opened, QStringLiteral("Line Options Dialog"));
    form->Selection().Clear();
    form->DeleteObject(line, true, false);
    QApplication::processEvents();
  }

  // Bus 1 by its tool and a click, then "Split Bus..." with a tie: the new bus beside it.
  busNumber_ = 1;
  ASSERT_TRUE(RunByName("Bus1"));
  ClickAt(form->PixelToX(120), form->PixelToY(200));
  ASSERT_EQ(Symbols<TBusObject>().size(), 1U);
  TBusObject* existing = Symbols<TBusObject>()[0];
  const int buses = ps->BusCount();
  const double besideX = existing->X + 1.2 * existing->GetScaledWidth();
  QTimer::singleShot(0, [] {
    if (auto* split = dynamic_cast<TfrmSplitBus*>(QApplication::activeModalWidget())) {
      split->ExistingNumber()->setText("1");
      split->InsertTie()->setChecked(true);
      split->OK();
    }
  });
  ASSERT_TRUE(RunByName("mnuBusSplit"));
  QApplication::processEvents();
  ASSERT_EQ(ps->BusCount(), buses + 1);
  ASSERT_EQ(Symbols<TBusObject>().size(), 2U);
  TBusObject* added = Symbols<TBusObject>()[1];
  ASSERT_NE(added->LinkedBus(), nullptr);
  EXPECT_NE(added->LinkedBus()->GetBusNum(), 1);
  EXPECT_DOUBLE_EQ(added->X, besideX);
  EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), 1U);  // the tie
  form->Selection().Clear();
  form->ZoomToFit();
  QApplication::processEvents();
  EXPECT_TRUE(View()->grab().save(QString::fromStdString(PicturePath("split_bus")), "PNG"));
}

}  // namespace oneline_editing_journey
}  // namespace ky
