// A generator's dynamic-model pages, the model type chooser, the generator information
// dialog and the block-diagram window on the offscreen platform, over the shared nine-bus
// pair (each generator has a GENROU machine and an IEEET1 exciter).
#include "stability/forms/TSGenModelPages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "dialogs/forms/ModalRunner.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "stability/forms/TSBlockDiagram.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSGenModelEditing.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace ts_gen_model_pages_test {

namespace fs = std::filesystem;
using F = TTSGenModelFamily;

// Drives the generator pages, chooser, dialogs and diagram window as a user would, with nobody
// there to answer. A test names a type in choose_ or queues a message-box answer, calls the click
// handler directly, then compares the widgets with the records in Ps. The modal runner, the answer
// queue and the model type filter are state shared with the code under test, so SetUp installs
// them and TearDown puts them back.
class TSGenModelPagesTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only leaves that function. The wrapper makes this one
    // return too, so the rest does not run on a half-loaded case.
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    // The chooser picks the type the test names.
    former_ = SetModalRunner([this](QDialog& dialog) {
      // Any dialog other than the chooser is rejected at once, so an unexpected modal dialog can
      // neither block the run nor change a record.
      auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog);
      if (!chooser) return static_cast<int>(QDialog::Rejected);
      const auto items = chooser->Tree()->findItems(QString::fromStdString(choose_), Qt::MatchExactly);
      // A type that the current filter leaves out ends like a user's Cancel. The test then sees a
      // missing model instead of a crash on an empty list.
      if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
      chooser->Tree()->setCurrentItem(items.front());
      return static_cast<int>(QDialog::Accepted);
    });
    // The filter is a reference to one shared setting, which the chooser's check boxes write as
    // well. All four bits are set here so that types of every source can be picked by name.
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
  }
  void TearDown() override {
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE;
    // The runner's lambda holds this fixture's address, so it has to be taken out before the
    // fixture is destroyed.
    SetModalRunner(former_);
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  void Insert(TGenTSOptionsBasic& page, const std::string& type) {
    // Must be set before the click: the runner reads choose_ while InsertModelClick is still
    // waiting for the chooser.
    choose_ = type;
    page.InsertModelClick();
  }
  // Types a value into a field as a user would (the edit is marked modified).
  static void Type(TKyRealUpDownEdit* edit, double value) {
    edit->SetValue(value);
    // A store skips fields that are not marked modified, so a test that leaves out this flag
    // cannot expect its value in the record.
    edit->SetModified(true);
  }
  static void Picture(QWidget& widget, const std::string& name) {
    const fs::path folder = ky::test::TestFolder() / "pictures";
    fs::create_directories(folder);
    widget.show();
    // Lets the pending show and layout events run, so that the picture has the final geometry.
    QApplication::processEvents();
    for (qreal ratio : {1.0, 2.0}) {
      // The pixmap is sized in device pixels. A 700 x 500 widget at ratio 2 gets 1400 x 1000
      // pixels, and the ratio set on the next line lets render keep drawing in widget coordinates.
      QPixmap picture(widget.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      widget.render(&picture);
      const fs::path file = folder / (name + "_" + std::to_string(static_cast<int>(ratio)) + "x.png");
      EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    }
  }
  // Slots count from 1 to Ps.GenCount(). The pointer is dereferenced unchecked, so the slot must
  // exist.
  TGen& Gen(int slot) { return *Ps.GetGen(slot); }
  std::vector<TKyMessageBoxRequest>& Boxes() { return answers_->sink.boxes; }

  // Message boxes land in sink.boxes in the order they were raised, and sink.answers supplies the
  // replies. Tests that count boxes must clear the list or allow for earlier ones.
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
  TModalRunner former_;
  std::string choose_;
};

TEST_F(TSGenModelPagesTest, AKindWithoutModelsOffersOnlyInsert) {
  // The case gives its generators a machine and an exciter but no governor, which makes Governor
  // the empty kind.
  TGenTSOptionsBasic page(nullptr, F::Governor, &Gen(1), Ps);
  EXPECT_EQ(page.Pages()->currentWidget()->objectName(), QStringLiteral("tabGovernors"));
  // With no entries to select, the combo turns editable so that it can show "none defined" as
  // plain text. Once a model exists it is a pure list again.
  EXPECT_TRUE(page.ModelCombo()->isEditable());
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("none defined"));
  // The element type is spelled out because these widgets have different classes, from which no
  // common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{page.DeleteButton(), page.ActiveBox(), page.ModelCombo(),
                                                    page.BlockDiagramButton(), page.ParameterGroup()})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(page.InsertButton()->isEnabled());
  // No generator: nothing to insert into.
  page.SetGenerator(nullptr);
  EXPECT_FALSE(page.InsertButton()->isEnabled());
}

TEST_F(TSGenModelPagesTest, InsertShowsANewTypeAndRefusesASecondOfTheSameType) {
  TGenTSOptionsBasic page(nullptr, F::Exciter, &Gen(1), Ps);
  // The leading blank is part of an active entry's text. An inactive entry is the bare type name,
  // like SEXS_PTI further down.
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral(" Active - IEEET1"));
  Insert(page, "IEEET1");
  // The case already has an IEEET1 here, so the insert ends in one message, the count stays 1 and
  // the page selects the existing record.
  ASSERT_EQ(Boxes().size(), 1U);
  EXPECT_NE(WideToUTF8(Boxes().front().Text).find("already exists at " + Gen(1).whoAmI(0, 0)), std::string::npos);
  EXPECT_EQ(Gen(1).TSModels().Exciters.GetCount(), 1);
  EXPECT_EQ(page.PendingModel(), Gen(1).TSModels().Exciters.GetItem(0));
  // A second type comes in not active, below the active one.
  Insert(page, "SEXS_PTI");
  // Fatal on purpose: the next line dereferences the result of a lookup that would be null had the
  // insert failed.
  ASSERT_EQ(Gen(1).TSModels().Exciters.GetCount(), 2);
  EXPECT_FALSE(Gen(1).TSModels().Exciters.FindByModelType("SEXS_PTI")->IsActive());
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("SEXS_PTI"));
  // Entry 0 is the active model although the new one is selected, so the order in the list does
  // not follow the selection.
  EXPECT_EQ(page.ModelCombo()->itemText(0), QStringLiteral(" Active - IEEET1"));
  EXPECT_EQ(page.ActiveBox()->text(), QStringLiteral("Active (only one may be active)"));
  // The first governor is active and on top.
  page.SelectKindPage(F::Governor, true);
  Insert(page, "TGOV1");
  EXPECT_EQ(page.ModelCombo()->itemText(0), QStringLiteral(" Active - TGOV1"));
  EXPECT_TRUE(page.ModelCombo()->isEnabled());
  EXPECT_FALSE(page.ModelCombo()->isEditable());
}

TEST_F(TSGenModelPagesTest, OnlyEditedValuesAreStoredAtTheTriggersOnTheDisplayBase) {
  Gen(1).SetMVABase(200);
  Ps.TSSolution().Options().MVABaseForInputDisplay = 1;  // shown on the system base
  TTSGenericObject* machine = Gen(1).TSModels().Machines.GetItem(0);
  // Parameters are numbered from 1 across integer and real ones together. ParameterByIndex turns
  // such a number into a field and a sub-index, which the base queries need.
  const TTSModelClass& cls = machine->ModelClass();
  // One parameter on the machine's impedance base and one on no base.
  int impedance = 0, other = 0;
  for (int k = 1; k <= cls.NumberOfIntegerParameters() + cls.NumberOfParameters(); ++k) {
    int sub = 0;
    const std::uint16_t field = cls.ParameterByIndex(k, false, sub);
    if (cls.IsOnMachineImpedanceBase(field, sub)) {
      // Keeps the first match; 0 can stand for "not found yet" because parameter numbers start at
      // 1.
      if (impedance == 0) impedance = k;
    } else if (!cls.IsOnMachinePowerBase(field, sub) && other == 0) {
      // A parameter on the power base is passed over too, since its shown value could also differ
      // from the stored one. The dialog part below relies on the two being equal.
      other = k;
    }
  }
  ASSERT_GT(impedance, 0);
  ASSERT_GT(other, 0);

  const double storedImpedance = machine->GetParameterValue(impedance);
  const double storedOther = machine->GetParameterValue(other);
  // An impedance shown on the system base is the stored one times system base over machine base.
  // With a system base of 100 the factor is 100 / 200 = 0.5, so a typed 0.5 is stored as 0.5 / 0.5
  // = 1.0.
  const double factor = GetSBase() / 200.0;
  {
    TGenTSOptionsBasic page(nullptr, F::Machine, &Gen(1), Ps);
    EXPECT_NEAR(page.FieldEdit(impedance)->Value(), storedImpedance * factor, 1e-4);
    // Field and parameter numbers agree here because this machine type has no leading
    // second-generator fields. Where it has them, parameter 1 is field 3.
    EXPECT_EQ(page.FieldLabel(impedance)->text().toStdString(), TrimBlank(cls.ParameterName(impedance)));
    EXPECT_FALSE(page.FieldLabel(impedance)->toolTip().isEmpty());
    Type(page.FieldEdit(impedance), 0.5);
    // Nothing goes in before a trigger, and an untouched field is never written back.
    EXPECT_EQ(machine->GetParameterValue(impedance), storedImpedance);
    page.resize(500, 300);  // a resize keeps the typed value
    // Delivers the resize, so that a layout pass which reloaded the fields from the record would
    // show up in the next check.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(page.FieldEdit(impedance)->Value(), 0.5);
    page.SelectKindPage(F::Exciter, true);  // a page change stores
    EXPECT_FLOAT_EQ(static_cast<float>(machine->GetParameterValue(impedance)), static_cast<float>(0.5 / factor));
    // Compared exactly: had the untouched field been converted to the display base and back,
    // rounding could have changed it.
    EXPECT_EQ(machine->GetParameterValue(other), storedOther);
  }
  // The dialog: Cancel drops a pending edit, OK stores it.
  for (const bool ok : {false, true}) {
    // Cancel comes first in the loop and leaves the record alone, so the OK round starts from the
    // same stored value. A new dialog is built for each round.
    TGenTSOptions dialog(nullptr, F::Machine, 1, Ps);
    Type(dialog.Pages().FieldEdit(other), storedOther + 2);
    if (ok) dialog.OKClick();
    else dialog.reject();
    EXPECT_FLOAT_EQ(static_cast<float>(machine->GetParameterValue(other)),
                    static_cast<float>(ok ? storedOther + 2 : storedOther)) << ok;
  }
}

TEST_F(TSGenModelPagesTest, TheTransformerTabConvertsOnlyWithAGeneratorBase) {
  Ps.TSSolution().Options().MVABaseForInputDisplay = 1;
  // With a system base of 100 the first row shows 0.08 as 0.04 and stores a typed 0.05 as 0.10.
  // The second row has no generator base to divide by, so the factor is 1 and values pass
  // unchanged both ways.
  const struct {
    float DeviceBase;
    double Factor;
  } cases[] = {{200, GetSBase() / 200.0}, {0, 1.0}};
  for (const auto& c : cases) {
    Gen(2).SetMVABase(c.DeviceBase);
    Gen(2).SetImpedanceValue(3, 0.08F);
    Gen(2).SetImpedanceValue(4, 1.025F);
    // Built after the base and the impedances are set, because the checks that follow read what
    // the page loaded when it was created.
    TGenTSOptionsBasic page(nullptr, F::Machine, &Gen(2), Ps);
    EXPECT_NEAR(page.ImpedanceEdit(3)->Value(), 0.08 * c.Factor, 1e-6) << c.DeviceBase;
    EXPECT_NEAR(page.ImpedanceEdit(4)->Value(), 1.025, 1e-6) << c.DeviceBase;  // the tap as stored
    Type(page.ImpedanceEdit(3), 0.05);
    // The same store that writes a model's parameters also writes the transformer values, which
    // belong to the generator and not to a model record.
    page.StoreSelectedModel();
    EXPECT_NEAR(Gen(2).GetImpedanceValue(3), 0.05 / c.Factor, 1e-6) << c.DeviceBase;
    EXPECT_EQ(page.BaseCombo(0)->currentIndex(), 1);
  }
}

TEST_F(TSGenModelPagesTest, EveryTypeOfEveryKindCanBeInsertedEditedAndDeleted) {
  TGenTSOptionsBasic page(nullptr, F::Machine, &Gen(3), Ps);
  int types = 0;
  for (F family : {F::Machine, F::Exciter, F::Governor, F::Stabilizer, F::Other}) {
    page.SelectKindPage(family, true);
    TTSGenericObjectList& list = Gen(3).TSModels().Of(family);
    // The registry is asked with the filter the chooser uses, so each type in this loop can also
    // be found in the chooser's tree.
    for (const TTSModelClass* cls : TSModelTypesOfGroup(TSGroupOfGenFamily(family), ModelTypeSupportFilter())) {
      const int before = list.GetCount();
      Insert(page, cls->ModelType());
      TTSGenericObject* model = list.FindByModelType(cls->ModelType());
      ASSERT_NE(model, nullptr) << cls->ModelType();
      // An unchanged count means the insert was refused as a duplicate. Going on would edit and
      // delete the case's own record.
      if (list.GetCount() == before) continue;  // there already (the case's own GENROU and IEEET1)
      ++types;
      EXPECT_EQ(page.PendingModel(), model) << cls->ModelType();
      // Types that refer to a second generator put two extra fields before their parameters. With
      // 2 leading fields, 1 integer and 10 real parameters the page must have 13 fields.
      const int lead = TSLeadingFieldCount(*cls);
      ASSERT_EQ(page.FieldCount(), lead + cls->NumberOfIntegerParameters() + cls->NumberOfParameters())
          << cls->ModelType();
      // A type may have no parameters at all, and then there is no field to type into.
      if (page.FieldCount() > lead) {
        TKyRealUpDownEdit* edit = page.FieldEdit(lead + 1);
        Type(edit, 7);
        page.StoreSelectedModel();
        // Read back on the display base, because the stored number may differ from the typed 7 for
        // a parameter that is converted.
        EXPECT_NEAR(model->GetParameterValueOnDisplayBase(1), 7, 1e-5) << cls->ModelType();
      }
      // One Yes is queued right before its delete. Without it the model would stay and the next
      // check would fail.
      answers_->sink.answers.push_back(KyResultYes);
      page.DeleteModelClick();
      // Looked up again by name, as the model pointer must not be used once its record is deleted.
      EXPECT_EQ(list.FindByModelType(cls->ModelType()), nullptr) << cls->ModelType();
    }
  }
  // Guards against an empty registry or filter, with which the loops above would pass without
  // testing anything.
  EXPECT_GT(types, 100);
}

TEST_F(TSGenModelPagesTest, DeleteAsksAndCancelKeepsTheModel) {
  TGenTSOptionsBasic page(nullptr, F::Exciter, &Gen(1), Ps);
  // Answers are used up in order. This one serves the first delete, so the second one below meets
  // an empty queue and gets the plain OK, which must not delete either.
  answers_->sink.answers.push_back(KyResultCancel);
  page.DeleteModelClick();
  ASSERT_EQ(Boxes().size(), 1U);
  EXPECT_EQ(WideToUTF8(Boxes().back().Text), "Delete generator Exciter of type IEEET1?");
  EXPECT_EQ(Gen(1).TSModels().Exciters.GetCount(), 1);
  page.DeleteModelClick();  // OK is no Yes either
  EXPECT_EQ(Gen(1).TSModels().Exciters.GetCount(), 1);
  answers_->sink.answers.push_back(KyResultYes);
  page.DeleteModelClick();
  EXPECT_EQ(Gen(1).TSModels().Exciters.GetCount(), 0);
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("none defined"));
}

TEST_F(TSGenModelPagesTest, TheActiveBoxMakesAnOtherModelActiveAgain) {
  TGenTSOptionsBasic page(nullptr, F::Other, &Gen(1), Ps);
  Insert(page, "COMP");
  TTSGenericObject* comp = Gen(1).TSModels().Others.FindByModelType("COMP");
  ASSERT_NE(comp, nullptr);
  // The first model of a kind starts active, so the first click on the box switches it off and the
  // second one on again. Both take effect in the record without a store.
  EXPECT_TRUE(comp->IsActive());
  EXPECT_EQ(page.ActiveBox()->text(), QStringLiteral("Active"));
  page.ActiveBox()->click();
  EXPECT_FALSE(comp->IsActive());
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("COMP"));
  page.ActiveBox()->click();
  EXPECT_TRUE(comp->IsActive());
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral(" Active - COMP"));
  // A machine's box: the checked one becomes the only active machine model.
  page.SelectKindPage(F::Machine, true);
  // GENROU is active already, so GENCLS comes in inactive and the click below checks the box. Had
  // it come in active, the same click would have switched it off.
  Insert(page, "GENCLS");
  page.ActiveBox()->click();
  EXPECT_TRUE(Gen(1).TSModels().Machines.FindByModelType("GENCLS")->IsActive());
  EXPECT_FALSE(Gen(1).TSModels().Machines.FindByModelType("GENROU")->IsActive());
}

TEST_F(TSGenModelPagesTest, ASecondGeneratorTakesTheFirstTwoFields) {
  const TTSModelClass* twoShaft = nullptr;
  for (const TTSModelClass* cls : TSModelTypesOfGroup(TTSModelClassGroup::Governor, ModelTypeSupportFilter()))
    if (TSLeadingFieldCount(*cls) == 2 && !twoShaft) twoShaft = cls;
  ASSERT_NE(twoShaft, nullptr);
  TGenTSOptionsBasic page(nullptr, F::Governor, &Gen(1), Ps);
  // Gives the page a fixed size before the positions of the edits are compared.
  page.resize(700, 500);
  Insert(page, twoShaft->ModelType());
  TTSGenericObject* model = Gen(1).TSModels().Governors.FindByModelType(twoShaft->ModelType());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(page.FieldLabel(1)->text(), QStringLiteral("Second Bus"));
  EXPECT_EQ(page.FieldLabel(2)->text(), QStringLiteral("Second ID"));
  EXPECT_EQ(page.FieldLabel(3)->text().toStdString(), TrimBlank(twoShaft->ParameterName(1)));
  // isVisibleTo tells whether the widget would appear if the page were shown. The page is not
  // shown yet, so isVisible would be false for both edits.
  EXPECT_TRUE(page.SecondGenNumber()->isVisibleTo(&page));
  EXPECT_FALSE(page.FieldEdit(1)->isVisibleTo(&page));
  // The second generator's own edits lie exactly where the ordinary edits of fields 1 and 2 would
  // be, and field 1's edit is hidden beneath.
  EXPECT_EQ(page.SecondGenNumber()->geometry(), page.FieldEdit(1)->geometry());
  EXPECT_EQ(page.SecondGenID()->geometry(), page.FieldEdit(2)->geometry());
  // The second bus and ID go in at the next store.
  page.SecondGenNumber()->SetValue(2);
  page.SecondGenID()->setText(QStringLiteral("1"));
  // Bus and ID are stored although the test marks neither as modified, unlike the parameter
  // fields.
  page.StoreSelectedModel();
  EXPECT_EQ(model->GetSecondBusNumber(), 2);
  EXPECT_EQ(model->GetSecondID(), "1");
  Picture(page, "ts_gen_model_pages_governor");
}

TEST_F(TSGenModelPagesTest, TheChooserListsTheTypesOfTheCheckedFormats) {
  TGenTSModelTypeDlg chooser(nullptr, F::Exciter);
  EXPECT_GT(chooser.Tree()->topLevelItemCount(), 20);
  // Each change refills the tree and rewrites the shared filter at once. After the fourth the
  // filter is 0, the tree is empty and there is no type to select.
  for (int i = 0; i < 4; ++i) chooser.SupportBox(i)->setChecked(false);
  EXPECT_EQ(chooser.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(ModelTypeSupportFilter(), 0);
  EXPECT_EQ(chooser.SelectedModelType(), "");
  chooser.SupportBox(0)->setChecked(true);  // "Ky Only"
  const auto own = TSModelTypesOfGroup(TTSModelClassGroup::Exciter, KyTSFilterOwn);
  ASSERT_EQ(chooser.Tree()->topLevelItemCount(), static_cast<int>(own.size()));
  for (const TTSModelClass* cls : own) {
    // The first box means types supported by none of the other three programs, not every type the
    // program itself knows.
    EXPECT_FALSE(cls->ModelSupport(KyTSProgramPTI) || cls->ModelSupport(KyTSProgramGE) ||
                 cls->ModelSupport(KyTSProgramBPA))
        << cls->ModelType();
  }
  for (int i = 0; i < 4; ++i) chooser.SupportBox(i)->setChecked(true);
  chooser.resize(360, 480);
  Picture(chooser, "ts_gen_model_type_dialog");
}

TEST_F(TSGenModelPagesTest, TheInformationDialogWalksTheGenerators) {
  // Slot -1 opens the dialog with no generator chosen: the choose panel shows, and the status
  // group and Insert are disabled.
  TGenTSOptions dialog(nullptr, F::Exciter, -1, Ps);
  EXPECT_TRUE(dialog.ChoosePanel()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.StatusGroup()->isEnabled());
  EXPECT_EQ(dialog.Pages().Generator(), nullptr);
  EXPECT_FALSE(dialog.Pages().InsertButton()->isEnabled());
  // From no generator, up goes to the first and down to the last; at either end a further step
  // stays put. The last row leaves the dialog on slot 2, which the checks after the loop need, so
  // new rows belong before it.
  const struct {
    int From;
    bool Up;
    int To;
  } spins[] = {{-1, false, Ps.GenCount()}, {-1, true, 1}, {1, false, 1}, {2, false, 1},
               {Ps.GenCount(), true, Ps.GenCount()}, {1, true, 2}};
  for (const auto& s : spins) {
    dialog.ShowGenerator(s.From);
    s.Up ? dialog.SpinUp() : dialog.SpinDown();
    EXPECT_EQ(dialog.Slot(), s.To) << s.From << (s.Up ? " up" : " down");
  }
  EXPECT_FALSE(dialog.ChoosePanel()->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.Pages().Generator(), &Gen(2));
  EXPECT_EQ(dialog.GenID()->text().toStdString(), Gen(2).GetID());
  EXPECT_EQ(dialog.Status()->checkedId(), Gen(2).GetStatus() ? 1 : 0);
  // Find by number: a miss is told and the generator stays.
  dialog.BusNumber()->setEditText(QString::number(Gen(1).GetBusNumber()));
  dialog.GenID()->setText(QStringLiteral("9"));
  dialog.FindByNumberClick();
  // One box in all also proves that none of the spins above raised a message.
  ASSERT_EQ(Boxes().size(), 1U);
  EXPECT_EQ(WideToUTF8(Boxes().back().Text),
            "Gen at bus " + std::to_string(Gen(1).GetBusNumber()) + " with ID 9 not found");
  EXPECT_EQ(dialog.Slot(), 2);
  dialog.GenID()->setText(QString::fromStdString(Gen(1).GetID()));
  dialog.FindByNumberClick();
  EXPECT_EQ(dialog.Slot(), 1);
  dialog.resize(1000, 620);
  Picture(dialog, "ts_gen_information_dialog");
  // Help asks for the dialog's context; Ctrl+D's screen bitmap is a 24-bit BMP of the screen.
  EXPECT_EQ(dialog.property("helpContext").toInt(), 1251);
  EXPECT_NE(dialog.findChild<QPushButton*>(QStringLiteral("Help")), nullptr);
  const std::string bitmap = ky::test::TestFolder().string() + "/ts_gen_information_screen.bmp";
  // A bitmap left by an earlier run would otherwise make the failure branch see a file that this
  // call did not write.
  std::remove(bitmap.c_str());
  Boxes().clear();
  if (SaveScreenBitmap(dialog, bitmap)) {
    std::ifstream in(bitmap, std::ios::binary);
    char head[2] = {};
    in.read(head, 2);
    // The length is passed because head holds two characters and no terminating zero.
    EXPECT_EQ(std::string(head, 2), "BM");
  } else {
    // A platform that cannot give the screen's pixels says so and writes nothing.
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_FALSE(std::ifstream(bitmap).good());
  }
  std::remove(bitmap.c_str());
}

TEST_F(TSGenModelPagesTest, TheBlockDiagramFollowsItsHostAndShowsTheModelsPage) {
  // The document in a folder of the test's own, as the program ships it.
  const fs::path folder = test::UniqueTempPath("block_diagrams");
  fs::create_directories(folder);
  // The folder is a static setting of the window class, so the former value is kept and put back
  // at the end.
  const std::string formerFolder = TfrmTSBlockDiagram::SetDocumentFolder(folder.string());
  const fs::path document = TfrmTSBlockDiagram::DocumentPath();
  QWidget host;
  host.setGeometry(10, 40, 100, 400);
  host.show();
  {
    // Without the document the window says so and shows nothing.
    std::unique_ptr<TfrmTSBlockDiagram> missing(TfrmTSBlockDiagram::CreateBesideOwner(&host));
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_EQ(WideToUTF8(Boxes().back().Text), "Cannot find the block diagram file: " + document.string());
    EXPECT_FALSE(missing->ShowModel("Exciter_IEEET1"));
  }
  {
    // A file that is no PDF is refused the same way.
    Boxes().clear();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // window tries to read it.
    std::ofstream(document) << "no document\n";
    std::unique_ptr<TfrmTSBlockDiagram> damaged(TfrmTSBlockDiagram::CreateBesideOwner(&host));
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_EQ(WideToUTF8(Boxes().back().Text), "Cannot read the block diagram file: " + document.string());
    EXPECT_FALSE(damaged->ShowModel("Exciter_IEEET1"));
    Boxes().clear();
  }
  // The damaged file is still in place, and without overwrite_existing the copy would throw.
  fs::copy_file(fs::path(KY_BIN_DIR) / "Block Diagrams.pdf", document, fs::copy_options::overwrite_existing);
  std::vector<QUrl> opened;
  // Records the URL instead of starting an external viewer. The lambda refers to the local vector,
  // so the former opener has to return before the test ends.
  const auto former = TfrmTSBlockDiagram::SetOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  TGenTSOptionsBasic page(&host, F::Exciter, &Gen(1), Ps);
  page.ShowBlockDiagramClick();
  TfrmTSBlockDiagram* window = page.BlockDiagram();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Boxes().empty());
  // The copy it loaded is gone; the document stays.
  EXPECT_FALSE(fs::exists(TfrmTSBlockDiagram::CopyPath()));
  EXPECT_TRUE(fs::exists(document));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Block Diagram: Exciter_IEEET1"));
  EXPECT_EQ(window->Destination(), "EXCITER_IEEET1");
  // Checked before the comparison below: a missing page is -1 on both sides and would compare
  // equal.
  EXPECT_GE(window->ShownPage(), 0);
  EXPECT_EQ(window->ShownPage(), window->PageOf("EXCITER_IEEET1"));
  EXPECT_NE(window->PageOf("GOVERNOR_TGOV1"), window->ShownPage());
  EXPECT_FALSE(window->NoPageLabel()->isVisible());
  EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Hide Block Diagram"));
  // QRect::right() is left + width - 1. A frame from 10 with width 100 ends at 109, so a window
  // touching it starts at 110.
  EXPECT_EQ(window->frameGeometry().left(), host.frameGeometry().right() + 1);
  EXPECT_EQ(window->frameGeometry().top(), host.frameGeometry().top());
  EXPECT_EQ(window->height(), host.height());
  EXPECT_TRUE(window->OpenInViewer());
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened.front().fragment(), QStringLiteral("nameddest=EXCITER_IEEET1"));
  EXPECT_EQ(opened.front().toLocalFile().toStdString(), document.string());
  // A type the engine does not run has no page, and the window says so.
  EXPECT_TRUE(window->ShowModel("Exciter_EXST1_GE"));
  EXPECT_EQ(window->ShownPage(), -1);
  EXPECT_TRUE(window->NoPageLabel()->isVisible());
  EXPECT_EQ(window->NoPageLabel()->text(),
            QStringLiteral("The block diagram document has no page for Exciter_EXST1_GE."));
  EXPECT_TRUE(window->ShowModel("Exciter_IEEET1"));
  EXPECT_FALSE(window->NoPageLabel()->isVisible());
  // The window keeps its place beside the host.
  window->resize(300, window->height());
  // Taken after the resize, as the base for the moves that follow.
  const QPoint start = window->pos();
  const int height = window->height();
  host.move(host.x() + 30, host.y() + 20);
  page.FollowOwner();
  EXPECT_EQ(window->pos(), start + QPoint(30, 20));
  host.resize(host.width() + 40, host.height() + 50);
  page.FollowOwner();
  // The host has moved by 30 and its right edge by another 40 through the wider size, hence 30 +
  // 40 = 70. The 50 added at the bottom changes the window's height but not its top.
  EXPECT_EQ(window->pos(), start + QPoint(70, 20));
  EXPECT_EQ(window->height(), height + 50);
  // A host moved against the screen's right edge: the window stays whole on the screen.
  const QRect screen = host.screen()->availableGeometry();
  // Puts the host's frame flush with the screen edge. On a screen 800 wide a frame of 140 goes to
  // 799 + 1 - 140 = 660, with no room on its right, so the window must change to the left side.
  host.move(screen.right() + 1 - host.frameGeometry().width(), host.y());
  page.FollowOwner();
  EXPECT_TRUE(screen.contains(window->frameGeometry()));
  EXPECT_LE(window->frameGeometry().right(), host.frameGeometry().left());
  Picture(*window, "ts_block_diagram");
  // Its close box hides it and tells the page.
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(page.BlockDiagramButton()->text(), QStringLiteral("Show Block Diagram"));
  // A page change lets it go.
  page.SelectKindPage(F::Machine, true);
  EXPECT_EQ(page.BlockDiagram(), nullptr);
  TfrmTSBlockDiagram::SetOpener(former);
  TfrmTSBlockDiagram::SetDocumentFolder(formerFolder);
}

}  // namespace ts_gen_model_pages_test
}  // namespace ky
