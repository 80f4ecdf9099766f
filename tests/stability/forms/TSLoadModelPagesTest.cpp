// A load owner's dynamic-model pages, their "Stability" tab in the run-mode load dialog and
// the torque-speed form they open, on the offscreen platform over the shared nine-bus pair
// (its loads carry no models of their own).
#include "stability/forms/TSLoadModelPages.h"
#include "stability/forms/TSMainForm.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "objects/KyObjectText.h"
#include "foundation/NumberFormat.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSMapPowerSystem.h"
#include "stability/run/TSLoadModelEditing.h"
#include "stability/run/TSGenModelEditing.h"
#include "ui/forms/QtText.h"
#include <QLabel>
#include <QLineEdit>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "dialogs/forms/ModalRunner.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/forms/TSGenModelPagesInstall.h"
#include "stability/forms/TSIndMotorForm.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_load_model_pages_test {

namespace fs = std::filesystem;
using K = TTSLoadModelKind;

// Tests the load pages alone, inside both load dialogs and next to a running engine, checking
// widgets and records together. Models are inserted through the real click handler: the page opens
// the chooser, the modal runner picks the type in choose_, and the page shows the result. Loads
// start without models, so a test first gives one to the load, its area or the system and then
// opens the page that should show it. Runner, answers and type filter are set in SetUp and
// returned in TearDown.
class TSLoadModelPagesTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    former_ = SetModalRunner([this](QDialog& dialog) {
      if (auto* motor = qobject_cast<TTSInductionMotorForm*>(&dialog)) {
        // The form is accepted without being shown, so this row count is what tells a test that
        // the button opened it and that a curve was computed.
        motorRows_ = motor->Curve().Count();
        return static_cast<int>(QDialog::Accepted);
      }
      auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog);
      // A dialog that is neither the motor form nor the chooser is cancelled, so it cannot hold up
      // the run.
      if (!chooser) return static_cast<int>(QDialog::Rejected);
      const auto items = chooser->Tree()->findItems(QString::fromStdString(choose_), Qt::MatchExactly);
      if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
      chooser->Tree()->setCurrentItem(items.front());
      return static_cast<int>(QDialog::Accepted);
    });
    // Written to a shared setting; all four sources are on so that the types named in the tests
    // appear in the chooser.
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
  }
  void TearDown() override {
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE;
    // The runner captures this fixture and must not outlive it.
    SetModalRunner(former_);
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  void Insert(TLoadTSOptionsBasic& page, const std::string& type) {
    // Has to precede the click, during which the runner reads it.
    choose_ = type;
    page.InsertModelClick();
  }
  TBusLoad& FirstLoad() {
    for (TBus* bus : Ps.Buses())
      if (!bus->Loads().empty()) return *bus->Loads().front();
    // The function returns a reference and has no null to give back, so a case without loads ends
    // the test with an exception.
    throw std::logic_error("no load");
  }
  static QStringList Entries(const TLoadTSOptionsBasic& page) {
    QStringList list;
    // Collects list items only. The text "none defined" of an empty page is edit text and does not
    // appear here.
    for (int i = 0; i < page.ModelCombo()->count(); ++i) list << page.ModelCombo()->itemText(i);
    return list;
  }
  static void Picture(QWidget& widget, const std::string& name) {
    const fs::path folder = ky::test::TestFolder() / "pictures";
    fs::create_directories(folder);
    widget.show();
    QApplication::processEvents();
    QPixmap picture(widget.size());
    widget.render(&picture);
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
  }

  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
  TModalRunner former_;
  std::string choose_;
  // Stays 0 until the motor form has been opened, so 0 in a check means that it never was.
  int motorRows_ = 0;
};

TEST_F(TSLoadModelPagesTest, ALoadShowsItsAreasActiveModelAsInheritedAndReadOnly) {
  TBusLoad& load = FirstLoad();
  TArea* area = load.GetBus()->GetArea();
  ASSERT_NE(area, nullptr);
  // The second argument says whether inherited models are listed, the fourth names the owner: an
  // area here, a load below, null for the whole system.
  TLoadTSOptionsBasic areaPage(nullptr, false, K::Characteristic, area, Ps);
  Insert(areaPage, "CIM5");
  ASSERT_EQ(Entries(areaPage), QStringList{QStringLiteral(" Active - CIM5")});

  TLoadTSOptionsBasic page(nullptr, true, K::Characteristic, &load, Ps);
  // The entry joins an active prefix and an inherited prefix, which gives two blanks after the
  // first dash. The comparison is exact and needs both.
  const QString expected = QString::fromStdString(" Active -  Inherited - CIM5 - from " + area->GetDescription(2, true));
  EXPECT_EQ(Entries(page), QStringList{expected});
  ASSERT_GT(page.FieldCount(), 0);
  // The record belongs to the area, so changing it here would change it for other loads as well.
  // Insert stays enabled because the load may get a model of its own.
  EXPECT_FALSE(page.FieldEdit(1)->isEnabled());
  EXPECT_FALSE(page.DeleteButton()->isEnabled());
  EXPECT_FALSE(page.ActiveBox()->isEnabled());
  EXPECT_TRUE(page.InsertButton()->isEnabled());
  EXPECT_TRUE(page.OnlyOneActiveNote()->isVisibleTo(&page));

  // The inherited motor still opens its torque-speed curve.
  ASSERT_TRUE(page.TorqueSpeedButton()->isEnabled());
  page.TorqueSpeedButton()->click();
  // The default of 100 points gives 101 rows, as both ends of the slip range are included.
  EXPECT_EQ(motorRows_, 101);
  Picture(page, "LoadTSOptionsBasic_Inherited");

  // Without inherited models (the load characteristic dialog) the load's own list is empty.
  TLoadTSOptionsBasic own(nullptr, false, K::Characteristic, &load, Ps);
  // The area still has its CIM5; with the inherited flag off the page leaves it out and behaves as
  // if nothing were defined.
  EXPECT_TRUE(Entries(own).isEmpty());
  EXPECT_TRUE(own.ModelCombo()->isEditable());
  EXPECT_EQ(own.ModelCombo()->currentText(), QStringLiteral("none defined"));
  EXPECT_FALSE(own.TorqueSpeedButton()->isEnabled());
}

TEST_F(TSLoadModelPagesTest, AnOwnActiveCharacteristicHidesInheritedOnesButRelaysStillListThem) {
  TBusLoad& load = FirstLoad();
  TArea* area = load.GetBus()->GetArea();
  TLoadTSOptionsBasic areaPage(nullptr, false, K::Characteristic, area, Ps);
  Insert(areaPage, "CIM5");
  areaPage.SelectKindPage(K::Relay, true);
  Insert(areaPage, "LVSH");

  TLoadTSOptionsBasic page(nullptr, true, K::Characteristic, &load, Ps);
  Insert(page, "CLOD");
  // The area's CIM5 is gone from the list because the load's own active characteristic takes its
  // place. The entry is also editable now, since the load owns it.
  EXPECT_EQ(Entries(page), QStringList{QStringLiteral(" Active - CLOD")});
  EXPECT_TRUE(page.FieldEdit(1)->isEnabled());
  EXPECT_TRUE(page.DeleteButton()->isEnabled());

  page.SelectKindPage(K::Relay, true);
  EXPECT_EQ(page.Pages()->currentWidget()->objectName(), QStringLiteral("tabLoadRelays"));
  const QStringList relays = Entries(page);
  // Relays add up instead of replacing each other, so the area's LVSH is listed whatever
  // characteristic the load has. This is also why the two notes change places below.
  ASSERT_EQ(relays.size(), 1);
  EXPECT_TRUE(relays.front().startsWith(QStringLiteral(" Active -  Inherited - LVSH - from ")));
  EXPECT_TRUE(page.SupplementaryNote()->isVisibleTo(&page));
  EXPECT_FALSE(page.OnlyOneActiveNote()->isVisibleTo(&page));
}

TEST_F(TSLoadModelPagesTest, ASecondRelayStartsInactiveAndOwnParametersAreStored) {
  TLoadTSOptionsBasic page(nullptr, true, K::Relay, &FirstLoad(), Ps);
  Insert(page, "LVSH");
  Insert(page, "DLSH");
  // The load's own list, without inherited models, so the counts below cover just what this test
  // inserts.
  TTSGenericObjectList* list = TSLoadModelListOf(Ps, &FirstLoad(), K::Relay);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(list->FindByModelType("LVSH")->IsActive());
  EXPECT_FALSE(list->FindByModelType("DLSH")->IsActive());
  EXPECT_EQ(page.PendingModel(), list->FindByModelType("DLSH"));

  // A typed value goes in at the next store; Active on a relay leaves the other active.
  page.FieldEdit(1)->SetValue(0.625);
  // Marks the value as typed; an unmarked field would be skipped by the store.
  page.FieldEdit(1)->SetModified(true);
  page.ActiveBox()->setChecked(true);
  page.StoreSelectedModel();
  EXPECT_DOUBLE_EQ(list->FindByModelType("DLSH")->GetParameterValueOnDisplayBase(1), 0.625);
  EXPECT_TRUE(list->FindByModelType("DLSH")->IsActive());
  EXPECT_TRUE(list->FindByModelType("LVSH")->IsActive());

  // Delete asks first; Cancel keeps the record.
  answers_->sink.answers = {KyResultCancel, KyResultYes};
  // The queue answers Cancel to this delete and Yes to the next. DLSH stays selected after the
  // Cancel, so both questions concern the same relay.
  page.DeleteModelClick();
  EXPECT_EQ(list->GetCount(), 2);
  page.DeleteModelClick();
  EXPECT_EQ(list->GetCount(), 1);
  ASSERT_GE(answers_->sink.boxes.size(), 1U);
  EXPECT_EQ(answers_->sink.boxes.front().Text, u"Delete load Load Relay of type DLSH?");
}

TEST_F(TSLoadModelPagesTest, TheSystemPageNamesSystemWhenATypeIsThereAlready) {
  TLoadTSOptionsBasic page(nullptr, false, K::Characteristic, nullptr, Ps);
  Insert(page, "CLOD");
  // The second insert of the same type is refused: one message, and the count stays 1. With a null
  // owner the message has no object to describe and says System.
  Insert(page, "CLOD");
  ASSERT_EQ(answers_->sink.boxes.size(), 1U);
  EXPECT_EQ(answers_->sink.boxes.front().Text,
            u"A CLOD already exists for System.\nThe dialog will be refreshed to show this CLOD.");
  EXPECT_EQ(Ps.SystemTSLoadModels().Characteristics.GetCount(), 1);
}

TEST_F(TSLoadModelPagesTest, ReferenceObjectPanelsFollowTheRelaysCount) {
  struct Case {
    const char* Type;
    bool First, Second;
  };
  for (const Case& c : {Case{"LDS3", true, false}, Case{"LVS3", true, true}, Case{"LVSH", false, false}}) {
    // Adds the type to any failure message, since the same two checks run for each row.
    SCOPED_TRACE(c.Type);
    // The page is new in each round but the load is the same, so its relays pile up. The checks
    // still hold because a newly inserted relay becomes the selected one, and the panels follow
    // the selection.
    TLoadTSOptionsBasic page(nullptr, false, K::Relay, &FirstLoad(), Ps);
    Insert(page, c.Type);
    EXPECT_EQ(page.ExtraObjectPanel(0)->isVisibleTo(&page), c.First);
    EXPECT_EQ(page.ExtraObjectPanel(1)->isVisibleTo(&page), c.Second);
  }
}

TEST_F(TSLoadModelPagesTest, TheRunModeLoadDialogHostsThePagesOnItsStabilityTab) {
  // The dialog gets its Stability tab through this registration, so it has to come before the
  // dialog is built and loaded.
  RegisterGenStabilityPages();
  TLoadRunTimeOptions dialog;
  dialog.LoadFromLoad(&FirstLoad(), Ps);
  ASSERT_NE(dialog.StabilityPage(), nullptr);
  auto* page = qobject_cast<TLoadTSOptionsBasic*>(dialog.StabilityPage()->Widget());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(page)), QStringLiteral("Stability"));
  dialog.Pages()->setCurrentWidget(page);
  EXPECT_EQ(page->Pages()->currentWidget()->objectName(), QStringLiteral("tabLoadCharacteristics"));
  choose_ = "CIM5";
  page->InsertModelClick();
  dialog.resize(620, 600);
  Picture(dialog, "LoadRunTimeOptions_Stability");
  // Without a simulation the states tab stays hidden; the grid's call still selects it.
  EXPECT_FALSE(page->Pages()->isTabVisible(2));
  // The states tab is index 2 and hidden, yet this call must still make it the current page.
  dialog.ShowStabilityPage(true);
  EXPECT_EQ(page->Pages()->currentWidget(), page->StatesTab());
}

TEST_F(TSLoadModelPagesTest, TheEditModeLoadDialogHostsThePagesOnItsStabilityTab) {
  RegisterGenStabilityPages();
  TLoadDisplayOptions dialog;
  TBusLoad& load = FirstLoad();
  dialog.LoadFromLoad(&load, load.GetID(), load.GetBusNumber(), Ps);
  ASSERT_NE(dialog.StabilityPage(), nullptr);
  auto* page = qobject_cast<TLoadTSOptionsBasic*>(dialog.StabilityPage()->Widget());
  ASSERT_NE(page, nullptr);
  auto* pages = dialog.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  // The index is kept and used again after the dialog is reloaded, where the same tab must still
  // exist but be disabled.
  const int tab = pages->indexOf(page);
  EXPECT_EQ(pages->tabText(tab), QStringLiteral("Stability"));
  EXPECT_TRUE(pages->isTabEnabled(tab));
  EXPECT_EQ(page->LoadObject(), &load);
  pages->setCurrentWidget(page);
  choose_ = "CIM5";
  page->InsertModelClick();
  // Looked up in the load's own list, which shows that the page inside the dialog edits the real
  // load and not a copy.
  EXPECT_NE(TSLoadModelListOf(Ps, &load, K::Characteristic)->FindByModelType("CIM5"), nullptr);
  dialog.resize(620, 600);
  Picture(dialog, "LoadDisplayOptions_Stability");
  // A load not made yet has no models: the tab is there but disabled.
  dialog.LoadFromLoad(nullptr, "9", load.GetBusNumber(), Ps);
  EXPECT_FALSE(pages->isTabEnabled(tab));
}

// While the engine is initialised, a load's motor tab lists the motor's states with their
// derivatives, and a load with the extended-term model shows its two states.
TEST_F(TSLoadModelPagesTest, TheStatesTabShowsTheMotorStatesAndTheExtendedTermStates) {
  // Registers the engine's model classes before anything starts the engine; the casts further down
  // need load objects built from them.
  RegisterTxEngineModelClasses();
  std::vector<TBusLoad*> loads;
  for (TBus* bus : Ps.Buses())
    for (TBusLoad* load : bus->Loads()) loads.push_back(load);
  ASSERT_GE(loads.size(), 2U);
  TTSGenericObject* made = nullptr;
  // Both models must be in the records before the engine is initialised below. The first load gets
  // the motor, the second the extended-term model.
  ASSERT_EQ(TSInsertLoadModel(Ps, loads[0], K::Characteristic, "CIM5", made), TTSInsertOutcome::Added);
  ASSERT_EQ(TSInsertLoadModel(Ps, loads[1], K::Characteristic, "EXTL", made), TTSInsertOutcome::Added);
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  // Selecting this step initialises the engine, and the map from records to engine objects is
  // available from then on.
  form.SelectStep(form.Page("tabSheetPresentStates"));
  const TTSMapPowerSystem* map = Ps.TSSolution().EngineMap();
  ASSERT_NE(map, nullptr);
  const auto* motorLoad = dynamic_cast<const TTxLoadObject*>(map->EngineObjectOf(loads[0]));
  const auto* extlLoad = dynamic_cast<const TTxLoadObject*>(map->EngineObjectOf(loads[1]));
  ASSERT_NE(motorLoad, nullptr);
  ASSERT_NE(extlLoad, nullptr);
  // Motors are numbered from 1, while the states of a motor are numbered from 0.
  ASSERT_TRUE(motorLoad->MotorInUse(1));
  ASSERT_TRUE(extlLoad->HasEXTLModel());

  // No kind is given, which stands for the states page and not for one of the model lists.
  TLoadTSOptionsBasic page(nullptr, true, std::nullopt, loads[0], Ps);
  page.SelectKindPage(std::nullopt, true);
  const TTxGenericInductionMotorModel& motor = *motorLoad->Motor(1);
  auto* motorTab = page.findChild<QWidget*>(QStringLiteral("TntTabSheetIM1"));
  ASSERT_NE(motorTab, nullptr);
  QStringList dots;
  for (QLabel* label : motorTab->findChildren<QLabel*>())
    if (label->text().startsWith(QStringLiteral("Xdot of ")) && !label->isHidden()) dots << label->text();
  // The tab has room for five states: a motor with 3 gives 3 labels, one with 7 would give 5.
  ASSERT_EQ(dots.size(), std::min(motor.NumberOfStates(), 5));
  EXPECT_TRUE(dots.contains(Q("Xdot of " + TrimCopy(motor.ClassInfo().StateNameAt(0)))));

  // The same page is moved to the second load, so this also checks that nothing of the motor's
  // load stays behind.
  page.SetLoadObject(loads[1]);
  const auto& extl = *extlLoad->StaticModel(1);
  // Finds an edit first, then a label of that name. A missing widget gives "(none)", which makes
  // the comparison fail with a readable text instead of using a null pointer.
  const auto text = [&page](const char* name) {
    if (auto* edit = page.findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text().trimmed().toStdString();
    if (auto* label = page.findChild<QLabel*>(QString::fromLatin1(name))) return label->text().toStdString();
    return std::string("(none)");
  };
  for (int i = 0; i < 2; ++i) {
    // Widget names count from 1 and states from 0, so labelETState1 belongs to state 0.
    const std::string n = std::to_string(i + 1);
    bool valid = false, algebraic = false;
    EXPECT_EQ(text(("labelETState" + n).c_str()), TrimCopy(extl.ClassInfo().StateNameAt(i)));
    EXPECT_EQ(text(("labelETDot" + n).c_str()), "Derivative of " + TrimCopy(extl.ClassInfo().StateNameAt(i)));
    // The expected text is built with the same 4-decimal format and trimmed, because the
    // comparison is between texts and not between numbers.
    EXPECT_EQ(text(("eETState" + n).c_str()), TrimBlank(FormatRealWithDecimals(8, 4, extl.StateValue(i, valid))));
    EXPECT_EQ(text(("eETDot" + n).c_str()), TrimBlank(FormatRealWithDecimals(8, 4, extl.StateDerivative(i, algebraic))));
  }
  // Without this, two rows showing the same state name could pass the loop if the model gave one
  // name twice.
  EXPECT_NE(text("labelETState1"), text("labelETState2"));
}

}  // namespace ts_load_model_pages_test
}  // namespace ky
