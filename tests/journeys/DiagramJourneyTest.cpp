// A user's session with the bundled training oneline, the main window driven by its commands
// as a click would: the project opens through File > Open Project, Edit mode is switched on
// by its script word (this edition hides the button and runs the editing commands by name),
// Pan/Zoom Control's find tab brings bus 5 into the middle of the view, a click selects it
// and Format > Line/Fill gives it a thicker pen, a click selects the title text and Edit >
// Delete removes it, a measure line drawn with its tool tells its
// length, File > Save Oneline writes the display file, and the file closed and opened again
// through File > Open Oneline holds every object as the window held it; in Run mode a line
// pie's menu offers its branch's buses.
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/forms/DynamicFormatDialog.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/TextObject.h"
#include "network/branches/TRLine.h"
#include "objects/FieldTypeTable.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/FormatDialog.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/insert/forms/ZoomDialog.h"
#include "script/ScriptCommands.h"
#include "case/forms/ChooseKyObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace diagram_journey {

namespace fs = std::filesystem;

// Every object of the window in its list order as the display's text form writes it. A line
// stores no box: it is worked out from the vertices and the pen at the zoom of the moment,
// so its box lines are left out.
std::vector<std::vector<std::string>> ObjectTexts(const TKyForm& form) {
  std::vector<std::vector<std::string>> texts;
  form.Objects().ForEach([&texts](TScreenObject* o) {
    std::vector<std::string> lines{o->Class().ClassName()};
    o->WriteText(lines);
    // A line's bounds hold its pen, which is pixels wide, so they follow the view's zoom;
    // line symbols write their body's bounds too.
    std::erase_if(lines, [](const std::string& line) {
      return line.starts_with("XMIN:") || line.starts_with("XMAX:") || line.starts_with("YMIN:") ||
             line.starts_with("YMAX:");
    });
    texts.push_back(std::move(lines));
  });
  return texts;
}

class DiagramJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // A folder of each test's own: the tests may run at once, and each copies the project in.
    folder_ = ky::test::TestFolder() / "diagram" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", Project());
    // The format dialog gives the selection a 5-pixel pen; nothing else asks.
    previousRunner_ = SetModalRunner([this](QDialog& dialog) {
      if (auto* format = dynamic_cast<TFormatForm*>(&dialog)) {
        pages_.push_back(format->Pages->tabText(format->Pages->currentIndex()));
        format->Thickness->setValue(5);
        return static_cast<int>(QDialog::Accepted);
      }
      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
      return static_cast<int>(QDialog::Rejected);
    });
  }
  void TearDown() override {
    SetModalRunner(previousRunner_);
    JourneyTestCase::TearDown();
  }
  fs::path Project() const { return folder_ / "ieee14_training.kyp"; }
  void AnswerFileDialog(const fs::path& file) {
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
  }
  // The bundled project through File > Open Project, its oneline in Edit mode: this edition
  // offers no Edit mode button, so the script word switches it on, and the hidden editing
  // commands run by name. Null (with a failure) when it does not open.
  TKyForm* OpenInEditMode() {
    AnswerFileDialog(Project());
    if (!Press("mnuOpenProject") || KyOnelineHost()->Forms().size() != 1U) {
      ADD_FAILURE() << "the project did not open one oneline";
      return nullptr;
    }
    std::string error;
    if (!RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    QApplication::processEvents();
    return KyOnelineHost()->Forms()[0];
  }
  TOnelineWidget* View(const TKyForm* form) const {
    for (TOnelineWidget* view : window_->findChildren<TOnelineWidget*>())
      if (&view->Window() == form) return view;
    return nullptr;
  }
  void ClickAt(const TKyForm* form, double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(View(form), Qt::LeftButton, modifiers, QPoint(form->XToPixel(x), form->YToPixel(y)));
    QApplication::processEvents();
  }
  void DoubleClickAt(const TKyForm* form, double x, double y) {
    QTest::mouseDClick(View(form), Qt::LeftButton, Qt::NoModifier, QPoint(form->XToPixel(x), form->YToPixel(y)));
    QApplication::processEvents();
  }

  fs::path folder_;
  TModalRunner previousRunner_;
  QStringList pages_;  // the page each format dialog opened on
};

TEST_F(DiagramJourney, TheTrainingOnelineIsFoundFormattedEditedSavedAndReadBackObjectByObject) {
  TKyForm* form = OpenInEditMode();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->IsEditMode());
  std::string error;

  TBusObject* bus5 = nullptr;
  TTextObject* title = nullptr;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (auto* bus = dynamic_cast<TBusObject*>(o); bus && bus->LinkedBus() && bus->LinkedBus()->GetBusNum() == 5)
      bus5 = bus;
    if (auto* text = dynamic_cast<TTextObject*>(o); text && !title && &o->Class() == &TTextObject::StaticClass())
      title = text;
  });
  ASSERT_NE(bus5, nullptr);
  ASSERT_NE(title, nullptr);

  // Find: Pan/Zoom Control's find tab pans bus 5 into the middle of the view.
  ASSERT_TRUE(Press("dxBarBtnPanZoom"));
  auto* finder = View(form)->findChild<TZoomDlg*>();
  ASSERT_NE(finder, nullptr);
  finder->pageControl->setCurrentIndex(0);
  finder->Chooser()->SelectObject(bus5);
  ASSERT_EQ(finder->Chooser()->GetSelectedObject(), bus5);
  finder->FindTheObject->click();
  QApplication::processEvents();
  TIntRect found;
  ASSERT_TRUE(bus5->GetBoundsRect(found));
  EXPECT_NEAR((found.Left + found.Right) / 2, form->GetScaledClientWidth() / 2, 2);
  EXPECT_NEAR((found.Top + found.Bottom) / 2, form->GetScaledClientHeight() / 2, 2);
  finder->close();
  QApplication::processEvents();

  // Select and format: a click selects the bus, Line/Fill gives it a 5-pixel pen.
  TIntRect busBox;
  ASSERT_TRUE(bus5->GetBoundsRect(busBox));
  QTest::mouseClick(View(form), Qt::LeftButton, Qt::NoModifier,
                    QPoint((busBox.Left + busBox.Right) / 2, (busBox.Top + busBox.Bottom) / 2));
  QTest::qWait(50);
  ASSERT_EQ(form->Selection().Count(), 1);
  ASSERT_EQ(form->Selection().Current(), bus5);
  ASSERT_TRUE(RunByName("Selection1"));
  EXPECT_EQ(bus5->Thickness, 5);
  // Font... opens the same dialog on its Font page; Format... on the page shown last.
  ASSERT_TRUE(RunByName("SelectionFont1"));
  ASSERT_TRUE(RunByName("dxBarButtonFormatObjects"));
  EXPECT_EQ(pages_, (QStringList{"Line/Fill", "Font", "Font"}));

  // Edit: a click in the middle of the title text selects it, Edit > Delete removes it.
  const int before = form->Objects().Count();
  TIntRect box;
  ASSERT_TRUE(title->GetBoundsRect(box));
  QTest::mouseClick(View(form), Qt::LeftButton, Qt::NoModifier,
                    QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
  QApplication::processEvents();
  ASSERT_EQ(form->Selection().Count(), 1);
  ASSERT_EQ(form->Selection().Current(), title);
  ASSERT_TRUE(RunByName("Delete1"));
  EXPECT_EQ(form->Objects().Count(), before - 1);
  bool titleLeft = false;
  form->Objects().ForEach([&](TScreenObject* o) { titleLeft = titleLeft || o == title; });
  EXPECT_FALSE(titleLeft);

  // A measure line: two clicks and a double click; it tells its length and stays.
  sink_.boxes.clear();
  ASSERT_TRUE(Press("dxMeasurementLine"));
  const double y = form->PixelToY(form->GetScaledClientHeight() / 4);
  const double x1 = form->PixelToX(100), x2 = form->PixelToX(300);
  ClickAt(form, x1, y);
  ClickAt(form, x2, y);
  DoubleClickAt(form, x2, y);
  std::vector<TMeasureLine*> measures;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (auto* m = dynamic_cast<TMeasureLine*>(o)) measures.push_back(m);
  });
  ASSERT_EQ(measures.size(), 1U);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, UTF8ToWide(measures[0]->GetLengthText()));
  EXPECT_NE(sink_.boxes[0].Text.find(u"Length of the measure line: \n"), std::u16string::npos);
  EXPECT_EQ(form->Objects().Count(), before);

  form->Selection().Clear();
  form->RepaintView();
  QApplication::processEvents();
  EXPECT_TRUE(View(form)->grab().save(QString::fromStdString((folder_ / "diagram_edited.png").string()), "PNG"));

  // Save, close, open again: every object reads back as it was written.
  const fs::path file = fs::path(form->Folder) / WideToUTF8(form->GetFileName());
  ASSERT_TRUE(RunByName("SaveOneline1"));
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_FALSE(form->Modified);
  const auto written = ObjectTexts(*form);
  ASSERT_TRUE(KyOnelineHost()->CloseOneline(0));
  QApplication::processEvents();
  ASSERT_TRUE(KyOnelineHost()->Forms().empty());
  AnswerFileDialog(file);
  ASSERT_TRUE(Press("OpenOneline1"));
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  TKyForm* reopened = KyOnelineHost()->Forms()[0];
  const auto read = ObjectTexts(*reopened);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], written[i]) << "object " << i;
  int measured = 0;
  reopened->Objects().ForEach([&](TScreenObject* o) { measured += dynamic_cast<TMeasureLine*>(o) != nullptr; });
  EXPECT_EQ(measured, 1);
  reopened->ZoomToFit();
  QApplication::processEvents();
  Snapshot("diagram_reopened");

  // In Run mode a line pie's menu ends with the bus items of its branch's two buses, under
  // "Bus Information"; the first bus's Bus View opens that bus's view.
  ASSERT_TRUE(RunTypedScriptCommands("EnterMode(RUN);", nullptr, error)) << error;
  QApplication::processEvents();
  TLinePieChartObject* pie = nullptr;
  reopened->Objects().ForEach([&](TScreenObject* o) {
    if (auto* p = dynamic_cast<TLinePieChartObject*>(o); p && !pie && &o->Class() == &TLinePieChartObject::StaticClass() &&
                                                          p->GetLinkedObject() && !p->HiddenByFilter)
      pie = p;
  });
  ASSERT_NE(pie, nullptr);
  const auto* branch = dynamic_cast<const TTRLine*>(pie->GetLinkedObject());
  ASSERT_NE(branch, nullptr);
  QStringList busItems;
  // The menu comes up inside the press's handling: a repeating timer waits for it.
  QTimer closer;
  closer.setInterval(20);
  QStringList later;
  int menusShown = 0;
  QObject::connect(&closer, &QTimer::timeout, [&busItems, &later, &menusShown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    ++menusShown;
    if (!busItems.isEmpty()) {
      // Any menu after the pie's is noted and closed: the count below refuses it.
      later << menu->actions().value(0)->text();
      menu->close();
      return;
    }
    for (QAction* action : menu->actions())
      if (QMenu* sub = action->menu())
        for (QAction* item : sub->actions()) busItems << action->text() + " > " + item->text();
    QAction* first = nullptr;
    for (QAction* action : menu->actions())
      if (action->menu() && !action->menu()->actions().isEmpty()) first = action->menu()->actions().first();
    menu->close();
    if (first) first->trigger();
  });
  closer.start();
  const int windows = static_cast<int>(window_->findChild<QMdiArea*>()->subWindowList().size());
  TIntRect pieBox;
  ASSERT_TRUE(pie->GetBoundsRect(pieBox));
  const QPoint at((pieBox.Left + pieBox.Right) / 2, (pieBox.Top + pieBox.Bottom) / 2);
  // The menu comes up on the press and takes the release, as a menu does.
  QTest::mousePress(View(reopened), Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  closer.stop();
  // One press, one menu: the pie's, and no other object's after it.
  EXPECT_EQ(menusShown, 1) << later.join(" | ").toStdString();
  ASSERT_EQ(busItems.size(), 4) << busItems.join(" | ").toStdString();
  const QString from = QString::fromStdString(branch->GetFromBus()->whoAmI(3, 0));
  EXPECT_TRUE(busItems[0].startsWith("Bus Information > Bus " + from)) << busItems[0].toStdString();
  EXPECT_TRUE(busItems[2].contains("Quick Power Flow")) << busItems[2].toStdString();
  EXPECT_EQ(static_cast<int>(window_->findChild<QMdiArea*>()->subWindowList().size()), windows + 1);

  // F1 with the pointer over the pie, which lies on its line: the pie's page.
  std::vector<std::string> pages;
  window_->SetHelpPageShower([&pages](const std::string& page) {
    pages.push_back(fs::path(page).filename().string());
    return true;
  });
  QTest::mouseMove(View(reopened), at);
  QApplication::processEvents();
  EXPECT_EQ(View(reopened)->Interaction().HelpContextAtCursor(), KyHelpContextLinePie);
  View(reopened)->setFocus();
  QTest::keyClick(View(reopened), Qt::Key_F1);
  QApplication::processEvents();
  EXPECT_EQ(pages, (std::vector<std::string>{"onelines.html#object-options"}));

  // A right click on a bus field opens the field's own menu, not its bus symbol's.
  TBusAnaObject* busField = nullptr;
  reopened->Objects().ForEach([&](TScreenObject* o) {
    if (auto* f = dynamic_cast<TBusAnaObject*>(o); f && !busField && f->GetLinkedObject() && !f->HiddenByFilter)
      busField = f;
  });
  ASSERT_NE(busField, nullptr);
  QStringList fieldItems;
  QTimer fieldCloser;
  fieldCloser.setInterval(20);
  QObject::connect(&fieldCloser, &QTimer::timeout, [&fieldItems, &fieldCloser] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    fieldCloser.stop();
    for (QAction* action : menu->actions()) fieldItems << action->text();
    menu->close();
  });
  fieldCloser.start();
  TIntRect fieldBox;
  ASSERT_TRUE(busField->GetBoundsRect(fieldBox));
  const QPoint onField((fieldBox.Left + fieldBox.Right) / 2, (fieldBox.Top + fieldBox.Bottom) / 2);
  QTest::mousePress(View(reopened), Qt::RightButton, Qt::NoModifier, onField);
  QApplication::processEvents();
  ASSERT_FALSE(fieldItems.isEmpty());
  EXPECT_EQ(fieldItems.front(), "Bus Field Information Dialog...") << fieldItems.join(" | ").toStdString();
}

// Edit > Copy of a generator with its fields and Edit > Paste beside a bus that has a unit of
// that ID: the pasted unit takes a free ID there, and the pasted symbol and fields both show it
// (the fields kept the copied key before and showed the first unit).
TEST_F(DiagramJourney, APastedUnitsSymbolAndFieldsShowTheUnitThePasteMade) {
  TKyForm* form = OpenInEditMode();
  ASSERT_NE(form, nullptr);
  TPowerSystem* ps = form->GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TGenObject* unit = nullptr;
  TBusObject* bus3 = nullptr;
  std::vector<TScreenObject*> copied;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (auto* g = dynamic_cast<TGenObject*>(o); g && !unit && g->DeviceNumber == 2 && g->GetLinkedObject()) unit = g;
    if (auto* b = dynamic_cast<TBusObject*>(o); b && b->LinkedBus() && b->LinkedBus()->GetBusNum() == 3) bus3 = b;
  });
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(bus3, nullptr);
  ASSERT_NE(ps->GetGenByBusAndID(3, unit->DeviceID), nullptr) << "bus 3 has a unit of the copied ID";
  // The training oneline draws its units without fields: one is placed beside the unit, as
  // its insert tool would.
  auto* field = form->AddObject(std::make_unique<TGenAnaObject>(form, unit->X + 3, unit->Y, unit->DeviceNumber,
                                                                unit->DeviceID, 0, 6, 1, 0.0F));
  ASSERT_TRUE(field->LinkObject());
  ASSERT_EQ(field->GetLinkedObject(), unit->GetLinkedObject());
  copied = {unit, field};
  // A click on the unit and a Shift click on its field select the two.
  form->RepaintView();
  QApplication::processEvents();
  for (TScreenObject* o : copied) {
    TIntRect box;
    ASSERT_TRUE(o->GetBoundsRect(box));
    QTest::mouseClick(View(form), Qt::LeftButton, o == unit ? Qt::NoModifier : Qt::ShiftModifier,
                      QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    QTest::qWait(20);
  }
  ASSERT_EQ(form->Selection().Count(), 2);
  // The copy asks whether the unit's record goes too: yes.
  sink_.answers.push_back(KyResultYes);
  ASSERT_TRUE(RunByName("Copy1"));
  EXPECT_TRUE(sink_.answers.empty());
  // A click beside bus 3 (below its bar) takes the paste there.
  ClickAt(form, bus3->X, bus3->Y - 3);
  ASSERT_TRUE(RunByName("Paste1"));
  QApplication::processEvents();
  const TKyObject* made = ps->GetGenByBusAndID(3, "2");
  ASSERT_NE(made, nullptr);
  int following = 0;
  form->Selection().ForEach([&](TScreenObject* o) {
    if (!dynamic_cast<TGenObject*>(o) && !dynamic_cast<TGenAnaObject*>(o)) return;
    ++following;
    EXPECT_EQ(o->GetLinkedObject(), made) << o->Class().ClassName();
  });
  EXPECT_EQ(following, static_cast<int>(copied.size()));
  form->RepaintView();
  QApplication::processEvents();
  Snapshot("diagram_pasted_unit");
}

// Format > Levels/Layers... lists the window's layers sorted without regard to case, the
// selection's layer chosen; "Define..." opens the Screen Layers window modally and fills the
// list again afterwards with the layer chosen there kept.
TEST_F(DiagramJourney, TheFormatDialogsLayerListIsSortedAndDefineFillsItAgain) {
  TKyForm* form = OpenInEditMode();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->FindLayer("zeta roads", true), nullptr);
  ASSERT_NE(form->FindLayer("Alpha", true), nullptr);
  TBusObject* bus = nullptr;
  form->Objects().ForEach([&](TScreenObject* o) {
    if (auto* b = dynamic_cast<TBusObject*>(o); b && !bus && b->IsLayerVisible()) bus = b;
  });
  ASSERT_NE(bus, nullptr);
  // A click in the middle of the bus selects it.
  form->RepaintView();
  QApplication::processEvents();
  TIntRect busBox;
  ASSERT_TRUE(bus->GetBoundsRect(busBox));
  QTest::mouseClick(View(form), Qt::LeftButton, Qt::NoModifier,
                    QPoint((busBox.Left + busBox.Right) / 2, (busBox.Top + busBox.Bottom) / 2));
  QTest::qWait(50);
  ASSERT_EQ(form->Selection().Current(), bus);
  QStringList before, after;
  QString chosenBefore, chosenAfter, modalLayers;
  SetModalRunner([&](QDialog& dialog) {
    auto* format = dynamic_cast<TFormatForm*>(&dialog);
    if (!format) return static_cast<int>(QDialog::Rejected);
    for (int i = 0; i < format->cblayers->count(); ++i) before << format->cblayers->itemText(i);
    chosenBefore = format->cblayers->currentText();
    format->cblayers->setCurrentIndex(format->cblayers->findText("zeta roads"));
    // The Screen Layers window: modal; a layer added there (as its Insert would) and closed.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* layers = qobject_cast<QDialog*>(top);
        if (!layers || layers == format || !layers->isVisible() || !layers->isModal()) continue;
        closer.stop();
        modalLayers = layers->windowTitle();
        form->FindLayer("beta", true);
        layers->close();
        return;
      }
    });
    closer.start();
    QPushButton* define = nullptr;
    for (QPushButton* button : format->findChildren<QPushButton*>())
      if (button->text() == "Define...") define = button;
    if (!define) return static_cast<int>(QDialog::Rejected);
    define->click();
    closer.stop();
    for (int i = 0; i < format->cblayers->count(); ++i) after << format->cblayers->itemText(i);
    chosenAfter = format->cblayers->currentText();
    format->show();
    QApplication::processEvents();
    format->grab().save(QString::fromStdString((folder_ / "format_levels_layers.png").string()), "PNG");
    return static_cast<int>(QDialog::Rejected);
  });
  ASSERT_TRUE(RunByName("dxBarBtnLevelLayer"));
  EXPECT_EQ(before, (QStringList{"Alpha", "Default Layer", "zeta roads"}));
  EXPECT_EQ(chosenBefore, "Default Layer");
  EXPECT_FALSE(modalLayers.isEmpty()) << "the Screen Layers window did not come up modal";
  EXPECT_EQ(after, (QStringList{"Alpha", "beta", "Default Layer", "zeta roads"}));
  EXPECT_EQ(chosenAfter, "zeta roads");
  EXPECT_FALSE(form->LayerDialogFromChooser);
}

// The active oneline's dynamic formatting: for branches, each kind of object that shows a
// field offers it (" ...->") and lists the fields it may show by its own captions: a branch
// pie its styles (not the default one), the line, transformer and series capacitor fields
// their commonly used fields or, unchecked, all they may show; each kind by its own name.
TEST_F(DiagramJourney, TheDynamicFormattingDialogListsTheFieldsOfEachKindOfObject) {
  ASSERT_NE(OpenInEditMode(), nullptr);
  QStringList places, pieFields, lineAll;
  std::map<QString, QStringList> branchFields;
  QString header;
  SetModalRunner([&](QDialog& dialog) {
    auto* formats = dynamic_cast<TConditionalDynamicFormatForm*>(&dialog);
    if (!formats) return static_cast<int>(QDialog::Rejected);
    formats->SelectObjectType(&TTRLine::StaticClass(), true);
    QListWidget* list = formats->lvContextObjects;
    for (int row = 0; row < list->count(); ++row) places << list->item(row)->text();
    // A kind chosen, then checked: its commonly used fields.
    const auto fieldsAt = [&](int row) {
      list->setCurrentRow(row);
      list->item(row)->setCheckState(Qt::Checked);
      QStringList fields;
      for (int i = 0; i < formats->lvFields->count(); ++i) fields << formats->lvFields->item(i)->text();
      return fields;
    };
    const QString pie = QString::fromStdU16String(TLinePieChartObject::StaticClass().objectNamePretty()) + " ...->";
    int lineRow = -1;
    for (int row = 1; row < list->count(); ++row) {
      if (places[row] == pie) pieFields = fieldsAt(row);
      if (!places[row].startsWith("Field (")) continue;
      branchFields[places[row]] = fieldsAt(row);
      if (places[row] == "Field (Transmission Line) ...->") lineRow = row;
    }
    // The line field with every field it may show.
    if (lineRow < 0) return static_cast<int>(QDialog::Rejected);
    list->setCurrentRow(lineRow);
    formats->chkCommonlyUsedFields->click();
    for (int i = 0; i < formats->lvFields->count(); ++i) lineAll << formats->lvFields->item(i)->text();
    header = formats->lblFields->text();
    formats->show();
    QApplication::processEvents();
    formats->grab().save(QString::fromStdString((folder_ / "dynamic_formatting_fields.png").string()), "PNG");
    return static_cast<int>(QDialog::Rejected);
  });
  ASSERT_TRUE(RunByName("dxBarBtnDynamicFormattingOneline"));
  ASSERT_FALSE(places.isEmpty()) << "the dialog did not open";
  // The window's default style (the type field) is no field of the list.
  EXPECT_EQ(pieFields, (QStringList{"MVA", "MW", "MVar", "Amp/MVA", "CTG", "PTDF"})) << places.join(", ").toStdString();
  std::map<QString, qsizetype> counts;
  for (const auto& [name, fields] : branchFields) counts[name] = fields.size();
  EXPECT_EQ(counts, (std::map<QString, qsizetype>{{"Field (Series Capacitor) ...->", 2},
                                                  {"Field (Transformer) ...->", 4},
                                                  {"Field (Transmission Line) ...->", 7}}))
      << places.join(", ").toStdString();
  EXPECT_GT(lineAll.size(), 7);
  for (const QString& f : branchFields["Field (Transmission Line) ...->"])
    EXPECT_TRUE(lineAll.contains(f)) << f.toStdString();
  EXPECT_TRUE(std::is_sorted(lineAll.begin(), lineAll.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  }));
  // The column header is the kind's name with "s" for a name that holds "Field".
  EXPECT_EQ(header.toStdString(), "Field (Transmission Line)s");
}

// Select by Criteria on the active oneline: a kind of field offers the fields that kind may
// show by its own captions, not every field of its record: a transformer field its four
// (the tap and phase ones named as the transformer's), commonly used or not; a line field
// its seven commonly used ones, and more when all are asked for.
TEST_F(DiagramJourney, SelectByCriteriaListsTheFieldsEachKindMayShow) {
  ASSERT_NE(OpenInEditMode(), nullptr);
  std::map<std::string, QStringList> shown;  // "kind, common or all" -> the field list
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<TDisplayObjectConditionDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if (box->text().startsWith("List Only Types")) box->setChecked(false);
      for (const char* kind : {"Field (Transformer)", "Field (Transmission Line)"}) {
        dialog->Types()->setCurrentItem(nullptr);
        EXPECT_TRUE(dialog->CheckType(kind, true)) << kind;
        for (const bool common : {true, false}) {
          dialog->CommonFieldsOnly()->setChecked(common);
          QStringList& fields = shown[std::string(kind) + (common ? ", common" : ", all")];
          for (int i = 0; i < dialog->Fields()->count(); ++i) fields << dialog->Fields()->item(i)->text();
        }
        dialog->CommonFieldsOnly()->setChecked(true);
      }
      dialog->CheckType("Field (Transformer)", true);
      dialog->show();
      QApplication::processEvents();
      dialog->grab().save(QString::fromStdString((folder_ / "select_by_criteria_fields.png").string()), "PNG");
      dialog->reject();
      return;
    }
    ADD_FAILURE() << "the dialog did not open";
  });
  ASSERT_TRUE(RunByName("SelectbyCriteria1"));
  const QStringList tap = shown["Field (Transformer), common"];
  EXPECT_EQ(tap.size(), 4) << tap.join(", ").toStdString();
  EXPECT_EQ(shown["Field (Transformer), all"].size(), 4) << shown["Field (Transformer), all"].join(", ").toStdString();
  EXPECT_TRUE(tap.contains("Transformer " + QString::fromStdU16String(FieldTypeCaption(154)))) << tap.join(", ").toStdString();
  EXPECT_EQ(shown["Field (Transmission Line), common"].size(), 7);
  EXPECT_GT(shown["Field (Transmission Line), all"].size(), 7);
}

}  // namespace diagram_journey
}  // namespace ky
