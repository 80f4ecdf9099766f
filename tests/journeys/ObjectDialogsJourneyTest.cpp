// The element dialogs of the bundled training project reached from the window in Run mode, as
// its users meet them first: each element's record grid (Show Dialog on the element's row) and
// a double click on its oneline symbol open the element's dialog; the dialog shows the
// element's key, and OK after ticking "Selected" on its Custom page writes that one field of
// that one record and nothing else (the element type's records compared as auxiliary data at
// full precision before and after).
#include "journeys/JourneyTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "files/AuxFullPrecisionWriter.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObject.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "support/TestTempPath.h"

namespace ky {
namespace object_dialogs_journey {

namespace fs = std::filesystem;

// One family: the grid command, the element type, the element and the texts its dialog shows.
struct TDialogFamily {
  const char* Name;
  const char* GridCommand;
  std::function<const TKyObjectClass&()> Type;
  std::function<TKyObject*(TPowerSystem&)> Element;
  std::vector<std::string> Shown;
  // The element's own symbol among the objects linked to it (fields and pies link too).
  std::function<bool(const TScreenObject&)> IsSymbol;
  // Whether the Run-mode dialog writes its custom page (the bus information writes nothing
  // outside Edit mode).
  bool RunModeWrites = true;
};

void PrintTo(const TDialogFamily& family, std::ostream* out) { *out << family.Name; }

// The texts of an auxiliary data line, a quoted text as one.
std::vector<std::string> AuxTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

std::vector<std::string> AuxLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ObjectDialogsJourney : public test::JourneyTestCase, public ::testing::WithParamInterface<TDialogFamily> {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // A folder of each family's own: the families may run side by side.
    const fs::path folder =
        ky::test::TestFolder() / (std::string("object_dialogs_") + GetParam().Name);
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    project_ = folder / "ieee14_training.kyp";
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", project_);
    window_->SetFileDialog([this](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(project_.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
  }
  static std::string Aux(TPowerSystem& ps, const TKyObjectClass& type) {
    return test::WriteFullPrecisionSections(ps, 0, {&type});
  }
  // The grid window of the type's records the command opened.
  static TKyStringGrid* GridOf(const TKyObject& element) {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TKyStringGridContainerForm*>(widget))
        for (int row = 1; row <= form->Grid().RecordCount(); ++row)
          if (form->Grid().GetRecord(row) == &element) return &form->Grid();
    return nullptr;
  }
  static void Picture(QWidget& widget, const std::string& name) {
    const fs::path picture = ky::test::TestFolder() / (name + ".png");
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(picture.string()), "PNG"));
  }
  // Opens a dialog by Open, then on the dialog that comes up: its texts must hold the
  // element's, "Selected" is ticked on its Custom page and OK pressed. True when a dialog came
  // up and OK closed it.
  bool AnswerDialog(const TDialogFamily& family, const std::string& picture, const std::function<void()>& open) {
    bool answered = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      timer.stop();
      answered = Answer(family, picture, *modal);
    });
    const QWidgetList before = QApplication::topLevelWidgets();
    timer.start();
    open();
    QApplication::processEvents();
    timer.stop();
    // A dialog asked for without waiting stands beside the windows (the area dialog from its
    // grid): the new visible dialog is answered the same way.
    if (!answered)
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible() && !before.contains(widget)) {
          answered = Answer(family, picture, *widget);
          QApplication::processEvents();
          break;
        }
    return answered;
  }
  bool Answer(const TDialogFamily& family, const std::string& picture, QWidget& modal) {
    std::vector<QString> texts;
    for (QLineEdit* edit : modal.findChildren<QLineEdit*>()) texts.push_back(edit->text().trimmed());
    for (QComboBox* box : modal.findChildren<QComboBox*>()) texts.push_back(box->currentText().trimmed());
    for (const std::string& shown : family.Shown)
      EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromStdString(shown)), texts.end())
          << family.Name << " shows no " << shown;
    auto* custom = modal.findChild<TfrmKyDataObject*>();
    if (!custom) {
      ADD_FAILURE() << family.Name << ": the dialog has no Custom page";
      modal.close();
      return false;
    }
    if (auto* pages = modal.findChild<QTabWidget*>())
      for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(custom)) pages->setCurrentIndex(i);
    custom->SelectedBox()->setChecked(!custom->SelectedBox()->isChecked());
    Picture(modal, picture);
    QPushButton* ok = nullptr;
    for (QPushButton* button : modal.findChildren<QPushButton*>())
      if (button->text().remove('&') == "OK" && button->isVisible()) ok = button;
    if (!ok) {
      ADD_FAILURE() << family.Name << ": no OK";
      modal.close();
      return false;
    }
    ok->click();
    if (modal.isVisible()) {
      ADD_FAILURE() << family.Name << ": OK left the dialog open";
      modal.close();
      return false;
    }
    return true;
  }
  // Nothing of the type's records that their file holds changed (Selected is not among
  // those fields; the element's own flag is checked beside this).
  static void ExpectNoOtherFieldChanged(const std::string& before, const std::string& after, const char* family) {
    const std::vector<std::string> a = AuxLines(before), b = AuxLines(after);
    std::vector<std::string> changed;
    for (const std::string& line : b)
      if (std::find(a.begin(), a.end(), line) == a.end()) changed.push_back("+ " + line);
    for (const std::string& line : a)
      if (std::find(b.begin(), b.end(), line) == b.end()) changed.push_back("- " + line);
    EXPECT_TRUE(changed.empty()) << family << ": " << ::testing::PrintToString(changed);
  }

  void Walk(TKyForm& form, TPowerSystem& ps, TKyObject& element, bool writes, const char* mode);

  fs::path project_;
};

// In the mode the program is in: Show Dialog on the element's row of its grid, then its
// symbol's menu item of the dialog; each time the dialog shows the element and OK writes the
// Selected flag ticked on its Custom page and nothing else.
void ObjectDialogsJourney::Walk(TKyForm& form, TPowerSystem& ps, TKyObject& element, bool writes, const char* mode) {
  const TDialogFamily& family = GetParam();
  const TKyObjectClass& type = family.Type();
  const std::string name = std::string(family.Name) + "_" + mode;
  ASSERT_TRUE(Press(family.GridCommand));
  TKyStringGrid* grid = GridOf(element);
  ASSERT_NE(grid, nullptr) << family.GridCommand;
  int row = 0;
  for (int r = 1; r <= grid->RecordCount(); ++r)
    if (grid->GetRecord(r) == &element) row = r;
  grid->SetCurrentCell(1, row);
  element.SetSelected(false);
  std::string before = Aux(ps, type);
  ASSERT_TRUE(AnswerDialog(family, "dialog_from_grid_" + name, [grid] { grid->DoShowDialog(); }))
      << name << ": Show Dialog opened nothing";
  ExpectNoOtherFieldChanged(before, Aux(ps, type), name.c_str());
  EXPECT_EQ(element.GetSelected(), writes) << name;
  element.SetSelected(false);

  if (!family.IsSymbol) return;  // the training oneline draws no symbol of the family
  TScreenObject* symbol = nullptr;
  form.Objects().ForEach([&](TScreenObject* o) {
    if (!symbol && o->GetLinkedObject() == &element && family.IsSymbol(*o)) symbol = o;
  });
  ASSERT_NE(symbol, nullptr) << family.Name << " has no symbol on the training oneline";
  TOnelineWidget* view = nullptr;
  for (TOnelineWidget* v : window_->findChildren<TOnelineWidget*>())
    if (&v->Window() == &form) view = v;
  ASSERT_NE(view, nullptr);
  // A branch symbol is pressed a fifth along its first segment, away from the pie in its
  // middle; another symbol in the middle of its box.
  double x = symbol->GetX(), y = symbol->GetY();
  const auto* branch = dynamic_cast<const TMultiLineGenericObject*>(symbol);
  if (const TLine* body = branch ? branch->GetLineBody() : nullptr; body && body->VertexCount() >= 2) {
    x = body->Vertices[0].X + 0.2 * (body->Vertices[1].X - body->Vertices[0].X);
    y = body->Vertices[0].Y + 0.2 * (body->Vertices[1].Y - body->Vertices[0].Y);
  }
  form.CenterOn(true, x, y);
  QApplication::processEvents();
  QPoint middle(form.XToPixel(x), form.YToPixel(y));
  if (!branch) {
    TIntRect box;
    ASSERT_TRUE(symbol->GetBoundsRect(box));
    middle = QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  }
  before = Aux(ps, type);
  // The menu comes up on the press: a repeating timer takes its dialog item.
  QStringList items;
  QTimer menuTaker;
  menuTaker.setInterval(10);
  QObject::connect(&menuTaker, &QTimer::timeout, [&menuTaker, &items] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menuTaker.stop();
    // The record's dialog: an information or dialog item before an options item.
    QAction* dialogItem = nullptr;
    for (const char* word : {"Information", "Dialog", "Options"})
      for (QAction* action : menu->actions())
        if (!dialogItem && !action->menu() && action->isEnabled() && action->text().remove('&').contains(word))
          dialogItem = action;
    for (QAction* action : menu->actions()) items << action->text();
    menu->close();
    if (dialogItem) dialogItem->trigger();
  });
  ASSERT_TRUE(AnswerDialog(family, "dialog_from_symbol_" + name, [&] {
    menuTaker.start();
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, middle);
    QApplication::processEvents();
    menuTaker.stop();
  })) << name << ": the symbol's menu opened no dialog: " << items.join(" | ").toStdString();
  ExpectNoOtherFieldChanged(before, Aux(ps, type), name.c_str());
  EXPECT_EQ(element.GetSelected(), writes) << name;
  element.SetSelected(false);
}

TEST_P(ObjectDialogsJourney, TheGridAndTheSymbolOpenTheDialogWhichWritesOnlyWhatTheUserChanged) {
  const TDialogFamily& family = GetParam();
  ASSERT_TRUE(Press("mnuOpenProject"));
  ASSERT_FALSE(KyOnelineHost()->Forms().empty());
  TKyForm* form = KyOnelineHost()->Forms()[0];
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TKyObject* element = family.Element(*ps);
  ASSERT_NE(element, nullptr);
  // The training edition's users work in Run mode; Edit mode is a script word away.
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  QApplication::processEvents();
  ASSERT_FALSE(form->IsEditMode());
  Walk(*form, *ps, *element, family.RunModeWrites, "run");
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  QApplication::processEvents();
  ASSERT_TRUE(form->IsEditMode());
  Walk(*form, *ps, *element, true, "edit");
}

INSTANTIATE_TEST_SUITE_P(
    Families, ObjectDialogsJourney,
    ::testing::Values(
        TDialogFamily{"Bus", "BusRecords1", []() -> const TKyObjectClass& { return TBus::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* { return ps.GetBusByNumber(5); }, {"5"},
                      [](const TScreenObject& o) { return dynamic_cast<const TBusObject*>(&o) != nullptr; }, false},
        TDialogFamily{"Generator", "GeneratorRecords1", []() -> const TKyObjectClass& { return TGen::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* {
                        TBus* bus = ps.GetBusByNumber(2);
                        return bus ? bus->FindGen("1") : nullptr;
                      },
                      {"2"}, [](const TScreenObject& o) { return dynamic_cast<const TGenObject*>(&o) != nullptr; }},
        TDialogFamily{"Load", "LoadRecords1", []() -> const TKyObjectClass& { return TBusLoad::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* {
                        TBus* bus = ps.GetBusByNumber(4);
                        return bus ? bus->FindLoad("1") : nullptr;
                      },
                      {"4"}, [](const TScreenObject& o) { return dynamic_cast<const TLoadObject*>(&o) != nullptr; }},
        TDialogFamily{"Line", "LineTransformerRecords1", []() -> const TKyObjectClass& { return TTRLine::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* { return ps.FindBranch(2, 4, "1"); }, {"2", "4"},
                      [](const TScreenObject& o) { return dynamic_cast<const TBranchObject*>(&o) != nullptr; }},
        TDialogFamily{"Transformer", "LineTransformerRecords1", []() -> const TKyObjectClass& { return TTRLine::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* { return ps.FindBranch(4, 7, "1"); }, {"4", "7"},
                      [](const TScreenObject& o) { return dynamic_cast<const TBranchObject*>(&o) != nullptr; }},
        TDialogFamily{"Area", "AreaRecords1", []() -> const TKyObjectClass& { return TArea::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* { return ps.GetAreaByNumber(1); }, {"1"}, {}},
        TDialogFamily{"Zone", "ZoneRecords1", []() -> const TKyObjectClass& { return TZone::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* { return ps.GetZoneByNumber(1); }, {"1"}, {}},
        TDialogFamily{"Owner", "mnuOwnerRecords", []() -> const TKyObjectClass& { return TOwnerObject::StaticClass(); },
                      [](TPowerSystem& ps) -> TKyObject* {
                        return ps.Owners().Count() > 0 ? ps.Owners().GetOwner(0) : nullptr;
                      },
                      {}, {}}),
    [](const ::testing::TestParamInfo<TDialogFamily>& param) { return std::string(param.param.Name); });

}  // namespace object_dialogs_journey
}  // namespace ky
