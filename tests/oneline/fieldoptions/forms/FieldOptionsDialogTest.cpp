// The field option dialogs offscreen: each kind in object mode and in field-definition
// mode (pictures in build/test-tmp/field_dialogs), the default drawing values' positions
// edited through the installed factory (OK, Remove Field, Cancel), the area's transaction list
// and the substation's spin.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QButtonGroup>
#include <QGroupBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <set>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/fieldoptions/FieldOptionsTestSupport.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/fieldoptions/forms/BreakerOptionsDialog.h"
#include "oneline/fieldoptions/forms/BusViewCustomizationForm.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "oneline/fieldoptions/forms/FieldPositionsDialog.h"
#include "oneline/fieldoptions/forms/InterfacePieDialog.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
using K = TFieldDialogKind;

// Drives the dialogs by setting their widgets directly and reading back widget text, stored
// options or the objects on the window. Tests that go through code opening a dialog itself first
// install a lambda with SetModalRunner; it receives the dialog, edits it and returns the result
// code, in place of a user. Tests built on FieldOptionsDialogs take the case ps_ and the window
// from the base fixture. The default drawing values are shared between tests, so a test that edits
// a position list copies it first and puts the copy back at its end.
void SaveFieldDialogPicture(QWidget& dialog, const std::string& name) {
  // Showing the dialog and handling the pending events comes before the grab, so that layout and
  // painting are done. The dialog is hidden again afterwards, which does not disturb later
  // isVisibleTo checks: they ask whether a widget would show if the dialog did.
  dialog.show();
  QApplication::processEvents();
  const fs::path folder = ky::test::TestFolder() / "field_dialogs";
  fs::create_directories(folder);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
  dialog.hide();
}

// Adds a second bus to the base fixture's case and makes sure that no modal runner outlives its
// test.
class FieldOptionsDialogs : public fieldoptions_test::TFieldDialogsFixture {
 protected:
  void SetUp() override {
    TFieldDialogsFixture::SetUp();
    east_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "East", 3, 2, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
  }
  void TearDown() override {
    // The installed lambdas capture locals of the test body by reference, and those are gone by
    // now. A runner left in place could be called by the next test and write through dangling
    // references.
    SetModalRunner(nullptr);
    TFieldDialogsFixture::TearDown();
  }

  TBus* east_ = nullptr;
};

// Walks one field of each dialog kind through both modes, then checks two kinds more closely. A
// new kind needs an entry in the list below, at the place its enum value gives it.
TEST_F(FieldOptionsDialogs, EveryKindIsDrawnInBothModes) {
  int index = 0;
  TSubstation* substation = ps_.AddSubstation(nullptr, 7, "S7", "Hilltop");
  ASSERT_NE(substation, nullptr);
  // The order is that of TFieldDialogKind, since the loop compares each field's kind with a
  // running index. The checks after the loop also pick fields by place: 7 is the transformer, 13
  // the substation.
  std::vector<TKyAnalogGenericObject*> fields = {
      &Add(std::make_unique<TBusAnaObject>(window_.get(), 0, 0, 1, 0, 6, 3, 0.0F)),
      &Add(std::make_unique<TGenAnaObject>(window_.get(), 0, 0, 1, "1", 0, 6, 1, 0.0F)),
      &Add(std::make_unique<TLoadAnaObject>(window_.get(), 0, 0, 1, "1", 0, 6, 1, 0.0F)),
      &Add(std::make_unique<TShuntAnaObject>(window_.get(), 0, 0, 1, "1", 0, 6, 1, 0.0F)),
      &Add(std::make_unique<TLineAnaObject>(window_.get(), 0, 0, 1, 2, "1", 0, 6, 1, 0.0F)),
      &Add(std::make_unique<TMSLineAnaObject>(window_.get(), 0, 0, 1, 2, "1", 0, 6, 1)),
      &Add(std::make_unique<TDCLineAnaObject>(window_.get(), 0, 0, 1, 2, "1", 4, 6, 1)),
      &Add(std::make_unique<TTransAnaObject>(window_.get(), 0, 0, 1, 2, "1", 1, 6, 3, 0.01F)),
      &Add(std::make_unique<TSeriesCapAnaObject>(window_.get(), 0, 0, 1, 2, "1", 0, 6, 3)),
      &Add(std::make_unique<TAreaAnaObject>(window_.get(), 0, 0, 1, 0, 6, 1, 0.0F)),
      &Add(std::make_unique<TZoneAnaObject>(window_.get(), 0, 0, 1, 2, 6, 1, 0.0F)),
      &Add(std::make_unique<TSuperAreaAnaObject>(window_.get(), 0, 0, "SA", 0, 6, 1)),
      &Add(std::make_unique<TOwnerAnaObject>(window_.get(), 0, 0, 1, 0, 6, 1)),
      &Add(std::make_unique<TSubstationAnaObject>(window_.get(), 0, 0, 7, 0, 6, 1)),
      &Add(std::make_unique<TInterfaceFieldObject>(window_.get(), 0, 0, "IF", 1, 6, 1)),
  };
  // Fails when a kind is added without a field here, before the loop could pass with that kind
  // untested.
  ASSERT_EQ(fields.size(), static_cast<std::size_t>(KyFieldDialogKindCount));
  for (TKyAnalogGenericObject* field : fields) {
    const auto kind = FieldDialogKindOf(*field);
    ASSERT_TRUE(kind) << field->Class().objectName();
    // The index is raised here, after the comparison, so the pictures below are numbered from 1:
    // kind 0 is saved as object_1.
    EXPECT_EQ(static_cast<int>(*kind), index++);
    TFieldOptionsDialog dialog(nullptr, &ps_, *kind);
    dialog.Attach(*field);
    EXPECT_EQ(dialog.windowTitle().toStdString(), FieldDialogInfo(*kind).Caption);
    SaveFieldDialogPicture(dialog, "object_" + std::to_string(index));
    if (!FieldDialogInfo(*kind).HasSpecificationMode) continue;
    // Definition mode needs neither a case nor an attached field: the dialog gets a null power
    // system and an empty specification. It then offers Remove Field and hides the top panel.
    TFieldOptionsDialog spec(nullptr, nullptr, *kind);
    spec.SetFieldSpecification({});
    EXPECT_TRUE(spec.btnRemoveField->isVisibleTo(&spec));
    EXPECT_FALSE(spec.panTop->isVisibleTo(&spec));
    SaveFieldDialogPicture(spec, "definition_" + std::to_string(index));
  }
  // The substation dialog shows its substation; the transformer its own delta.
  TFieldOptionsDialog sub(nullptr, &ps_, K::Substation);
  sub.Attach(*fields[13]);
  EXPECT_EQ(sub.cbSubName->text(), "Hilltop");
  TFieldOptionsDialog xf(nullptr, &ps_, K::Transformer);
  xf.Attach(*fields[7]);
  // The field was built with a delta of 0.01F, shown with five decimals.
  EXPECT_EQ(xf.Incvalue->text().trimmed(), "0.01000");
  // Button 3 has no delta, so the edit is emptied and disabled. Going back to button 1 must bring
  // back the field's own 0.01 instead of leaving the blank.
  xf.AnalogType->button(3)->setChecked(true);
  EXPECT_TRUE(xf.Incvalue->text().isEmpty());
  EXPECT_FALSE(xf.Incvalue->isEnabled());
  xf.AnalogType->button(1)->setChecked(true);
  EXPECT_EQ(xf.Incvalue->text().trimmed(), "0.01000");
}

// Runs one default position through Cancel, OK and Remove Field in turn. The steps build on each
// other: the entry that Remove Field takes away is the one OK has just stored.
TEST_F(FieldOptionsDialogs, TheDefaultsPositionsAreEditedThroughTheInstalledDialogs) {
  InstallFieldOptionDialogs();
  TDDBaseOption& gen = *KyDefaultDrawingValues().GetList(TDDKind::Generator).GetOption(0);
  TDDAnaTypeList& positions = *gen.GetFieldPositions();
  // A copy, not a reference: it is both the expected value after Cancel and what is restored at
  // the end.
  const TDDAnaTypeList before = positions;
  int result = QDialog::Rejected;
  // The result is captured by reference, so this one runner serves all three outcomes by changing
  // the variable between calls. It makes the same edits each time, also before Cancel, which
  // proves that edits reach the list only on OK.
  SetModalRunner([&](QDialog& dialog) {
    auto& d = dynamic_cast<TFieldOptionsDialog&>(dialog);
    EXPECT_EQ(d.Kind(), K::Generator);
    d.Width->setText("9");
    d.AnalogType->button(1)->setChecked(true);
    return result;
  });
  ApplyToAllLevelsWithoutAsking = true;
  bool ask = false;
  std::u16string yes, no;
  // The item index counts from 0 and the positions from 1, so index 4 edits the entry that
  // FindByPosition(5) returns.
  gen.Toggle(KyDDFieldPosition, 4, false, false, ask, yes, no, "");
  EXPECT_EQ(positions, before) << "Cancel changes nothing";
  result = QDialog::Accepted;
  gen.Toggle(KyDDFieldPosition, 4, false, false, ask, yes, no, "");
  const TDDAnaType* set = positions.FindByPosition(5);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->FieldType, 1);
  EXPECT_EQ(set->TotalDigits, 9);
  result = KyFieldDialogRemove;
  gen.Toggle(KyDDFieldPosition, 4, false, false, ask, yes, no, "");
  EXPECT_EQ(positions.FindByPosition(5), nullptr) << "Remove Field removes the entry";
  positions = before;
  // The fields' double click opens their dialog.
  auto& field = Add(std::make_unique<TBusAnaObject>(window_.get(), 0, 0, 1, 0, 6, 3, 0.0F));
  std::string opened;
  // Replaces the runner above, whose checks are for a generator dialog; this one only notes the
  // title of whatever opens. The Rejected result comes back from OpenSymbolDialog as false.
  SetModalRunner([&](QDialog& dialog) {
    opened = dialog.windowTitle().toStdString();
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_FALSE(OpenSymbolDialog(field));
  EXPECT_EQ(opened, "Bus Field Options");
}

TEST_F(FieldOptionsDialogs, AScheduledFlowOffersTheOtherAreaAndItsTransactions) {
  TArea* one = ps_.GetAreaByNumber(1);
  TArea* two = ps_.GetAreaByNumber(2);
  ASSERT_TRUE(one && two);
  one->AddStudyTransaction(two, "T1", 10, false);
  auto& field = Add(std::make_unique<TAreaAnaObject>(window_.get(), 0, 0, 1, 0, 6, 1, 0.0F));
  TFieldOptionsDialog dialog(nullptr, &ps_, K::Area);
  dialog.Attach(field);
  EXPECT_FALSE(dialog.OtherNumber->isEnabled());
  // The radio buttons are numbered by their place in the dialog, not by field code, so code 11 is
  // translated to its item first.
  dialog.AnalogType->button(FieldDialogItemOfCode(K::Area, 11))->setChecked(true);
  EXPECT_TRUE(dialog.OtherNumber->isEnabled());
  EXPECT_TRUE(dialog.cbTransactionID->isEnabled());
  EXPECT_TRUE(dialog.Incvalue->isEnabled());
  dialog.OtherNumber->setCurrentText("2");
  // Two entries for one transaction: Total comes first, then T1 at index 1.
  ASSERT_EQ(dialog.cbTransactionID->count(), 2);
  EXPECT_EQ(dialog.cbTransactionID->itemText(1), "T1");
  dialog.cbTransactionID->setCurrentIndex(1);
  // The trailing blank makes the text differ from "2", so it counts as a change although it still
  // names area 2. Setting "2" again would change nothing and leave T1 chosen.
  dialog.OtherNumber->setCurrentText("2 ");
  EXPECT_EQ(dialog.cbTransactionID->currentText(), "Total") << "a changed other area chooses Total";
  SaveFieldDialogPicture(dialog, "area_scheduled_flow");
}

TEST_F(FieldOptionsDialogs, SpinningBelowTheFirstSubstationBeepsAndKeepsIt) {
  ps_.AddSubstation(nullptr, 1, "A", "Alpha");
  ps_.AddSubstation(nullptr, 2, "B", "Beta");
  auto& field = Add(std::make_unique<TSubstationAnaObject>(window_.get(), 0, 0, 1, 0, 6, 1));
  TFieldOptionsDialog dialog(nullptr, &ps_, K::Substation);
  int beeps = 0;
  // Set before any click, so that the refused step is counted instead of sounding.
  dialog.Beep = [&beeps] { ++beeps; };
  dialog.Attach(field);
  // The field stands on substation 1, the lowest number, so there is nothing below to go to: one
  // beep, and Alpha stays.
  dialog.SpinDown->click();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(dialog.cbSubName->text(), "Alpha");
  dialog.SpinUp->click();
  EXPECT_EQ(dialog.cbSubName->text(), "Beta");
  // No substation has number 99. The name goes blank and OK is disabled, so the field can't be
  // pointed at a missing substation.
  dialog.BusNumber->setCurrentText("99");
  EXPECT_TRUE(dialog.cbSubName->text().isEmpty());
  EXPECT_FALSE(dialog.OK->isEnabled());
}

TEST_F(FieldOptionsDialogs, FieldPositionsInsertTheChosenFieldsAroundEverySelectedSymbol) {
  std::vector<TScreenObject*> selection;
  for (int number : {1, 2}) {
    auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, number, 20.0 * number, 50, 0.6, 4, 1, 1, 0);
    window_->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
    selection.push_back(symbol);
  }
  auto* text = new TTextObject(window_.get(), KyObjectModeIdle, 5, 5, "note");
  window_->Objects().Add(text, false);
  EXPECT_TRUE(TfrmFieldPositions(nullptr, {text}).Pages().empty()) << "a text alone shows no page";
  selection.push_back(text);
  TfrmFieldPositions dialog(nullptr, selection);
  // Two bus symbols and a text give a single Bus page: pages are listed once per kind, and the
  // text adds none.
  ASSERT_EQ(dialog.Pages(), std::vector<TFieldPositionsPage>{TFieldPositionsPage::Bus});
  int result = QDialog::Accepted;
  SetModalRunner([&](QDialog& d) {
    auto& field = dynamic_cast<TFieldOptionsDialog&>(d);
    EXPECT_EQ(field.windowTitle(), "Bus Field Options");
    field.AnalogType->button(FieldDialogItemOfCode(K::Bus, 0))->setChecked(true);
    return result;
  });
  // Position 3 chosen, then removed: nothing stays there.
  dialog.LabelClick(TFieldPositionsPage::Bus, 3);
  EXPECT_EQ(dialog.PositionLabel(TFieldPositionsPage::Bus, 3)->text().trimmed().toStdString(),
            DDFieldTypeName(KyDDTableBus, 0, 0));
  // Bold marks a position that has a field chosen.
  EXPECT_TRUE(dialog.PositionLabel(TFieldPositionsPage::Bus, 3)->font().bold());
  result = KyFieldDialogRemove;
  dialog.LabelClick(TFieldPositionsPage::Bus, 3);
  EXPECT_EQ(dialog.PositionLabel(TFieldPositionsPage::Bus, 3)->text(), " Pos 3 ");
  const int before = window_->Objects().Count();
  // With position 3 removed again nothing is chosen, so nothing is inserted even though buses are
  // selected.
  EXPECT_EQ(InsertFieldsAroundSelection(*window_, selection, dialog.ChoiceWithBoxes()), 0);
  // Position 1 chosen: a voltage field beside each selected bus.
  result = QDialog::Accepted;
  dialog.LabelClick(TFieldPositionsPage::Bus, 1);
  SaveFieldDialogPicture(dialog, "field_positions");
  // One chosen position times two bus symbols makes 2; the selected text gets no field.
  EXPECT_EQ(InsertFieldsAroundSelection(*window_, selection, dialog.ChoiceWithBoxes()), 2);
  std::set<std::int32_t> buses;
  window_->Objects().ForEach([&](TScreenObject* o) {
    // Collecting bus numbers in a set shows that the fields went to different buses: two fields on
    // the same bus would leave a single number.
    if (auto* field = dynamic_cast<TBusAnaObject*>(o); field && field->ANATYPE == 0) buses.insert(field->DeviceNumber);
  });
  EXPECT_EQ(buses, (std::set<std::int32_t>{1, 2}));
  EXPECT_EQ(window_->Objects().Count(), before + 2);
}

TEST_F(FieldOptionsDialogs, TheDefaultModeShowsOneKindsPageAndEditsItsSet) {
  InstallFieldOptionDialogs();
  TfrmFieldPositions dialog(nullptr);
  EXPECT_TRUE(dialog.IsDefaultMode());
  EXPECT_EQ(dialog.windowTitle(), "Positions for New Fields");
  EXPECT_TRUE(dialog.AutoFields->isTabVisible(dialog.AutoFields->indexOf(dialog.tabNotifyNone)));
  EXPECT_EQ(dialog.cbInsertNewPieCharts, nullptr) << "no pies or breakers for the defaults";
  // The background has no positions: only the notice.
  dialog.ShowKind(FieldPositionsPageOfKind(TDDKind::Background), nullptr, {});
  int visible = 0;
  for (int i = 0; i < dialog.AutoFields->count(); ++i) visible += dialog.AutoFields->isTabVisible(i) ? 1 : 0;
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(dialog.AutoFields->currentWidget(), dialog.tabNotifyNone);
  // A generator set: its page only; a click edits the set's position and tells the caller.
  TDDBaseOption& gen = *KyDefaultDrawingValues().GetList(TDDKind::Generator).GetOption(0);
  TDDAnaTypeList& positions = *gen.GetFieldPositions();
  const TDDAnaTypeList before = positions;
  // Position 4 is emptied first, so the label starts as " Pos 4 " whatever the defaults hold
  // there.
  positions.RemovePosition(4);
  int changed = 0;
  // The dialog edits the list inside gen directly, and the callback is how the caller hears of it.
  // One accepted click must call it exactly once.
  dialog.ShowKind(FieldPositionsPageOfKind(TDDKind::Generator), &gen, [&changed] { ++changed; });
  EXPECT_FALSE(dialog.AutoFields->isTabVisible(dialog.AutoFields->indexOf(dialog.tabNotifyNone)));
  ASSERT_NE(dialog.PositionLabel(4), nullptr);
  EXPECT_EQ(dialog.PositionLabel(4)->text(), " Pos 4 ");
  SetModalRunner([](QDialog& d) {
    auto& field = dynamic_cast<TFieldOptionsDialog&>(d);
    EXPECT_EQ(field.windowTitle(), "Generator Field Options");
    field.AnalogType->button(FieldDialogItemOfCode(K::Generator, 0))->setChecked(true);
    return static_cast<int>(QDialog::Accepted);
  });
  dialog.PositionLabel(4)->click();
  SetModalRunner(nullptr);
  EXPECT_EQ(changed, 1);
  ASSERT_NE(positions.FindByPosition(4), nullptr);
  EXPECT_TRUE(dialog.PositionLabel(4)->font().bold());
  SaveFieldDialogPicture(dialog, "field_positions_default");
  positions = before;
}

TEST_F(FieldOptionsDialogs, TheBusViewCustomizationModifiesAPositionThroughItsFieldDialog) {
  TBusViewFormOptions working;
  working.SetSystemStateDefaults();
  TBusViewFormOptionsList sets;
  TBusViewCustomizationForm form(nullptr, working, sets);
  form.resize(900, 560);
  SaveFieldDialogPicture(form, "bus_view_customization");
  form.Modify(TBusViewPlace::Gen);  // nothing selected: nothing happens
  // Rows and positions both count from 0 here, while the list's text counts from 1: row 2 is
  // position 2 and reads "(3) Choose..." when empty.
  form.List(TBusViewPlace::Gen)->setCurrentRow(2);
  // Starts as true so that the check below also fails if the dialog never opens.
  bool suffixShown = true;
  SetModalRunner([&](QDialog& d) {
    auto& field = dynamic_cast<TFieldOptionsDialog&>(d);
    suffixShown = field.IncludeSuffixCB->isVisibleTo(&field);
    field.AnalogType->button(1)->setChecked(true);
    return static_cast<int>(QDialog::Accepted);
  });
  form.Modify(TBusViewPlace::Gen);
  EXPECT_FALSE(suffixShown);
  const TDDAnaType* entry = working.List(TBusViewPlace::Gen).FindByPosition(2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FieldType, 1);
  EXPECT_EQ(form.List(TBusViewPlace::Gen)->item(2)->text().toStdString(), DDFieldTypeName(KyDDTableGenerator, 1, 0));
  form.Remove(TBusViewPlace::Gen);
  EXPECT_EQ(form.List(TBusViewPlace::Gen)->item(2)->text(), "(3) Choose...");
  // Saving under a name of another letter case overwrites that set.
  form.AskName = [](const std::string&) { return std::optional<std::string>("Custom"); };
  ASSERT_TRUE(form.SaveAsNamedSet());
  // Blanks around the name are dropped and letter case is ignored, so " CUSTOM " meets the stored
  // "Custom" and the count stays at 1. A name of blanks alone is refused and saves nothing.
  form.AskName = [](const std::string&) { return std::optional<std::string>(" CUSTOM "); };
  ASSERT_TRUE(form.SaveAsNamedSet());
  EXPECT_EQ(sets.Count(), 1);
  form.AskName = [](const std::string&) { return std::optional<std::string>("  "); };
  EXPECT_FALSE(form.SaveAsNamedSet());
  EXPECT_EQ(sets.Count(), 1);
}

TEST_F(FieldOptionsDialogs, TheBreakerDialogOffersTheControlsOfItsShape) {
  auto* breaker = window_->AddObject(std::make_unique<TCBObject>(window_.get(), KyObjectModeIdle, 10.0, 10.0, 2.0,
                                                                 std::int16_t{1}, "1", 2, 1));
  breaker->LinkObject();
  // Set before the values are gathered, because a breaker on Use Default offers the controls of
  // the window's default shape.
  window_->DefaultBreakerShape = 2;
  TCBDisplayOptions dialog(nullptr);
  dialog.Fill(BreakerDialogValues(*breaker));
  SaveFieldDialogPicture(dialog, "breaker_options");
  EXPECT_TRUE(dialog.OrientationBox->isEnabled()) << "Use Default with a triangle default";
  EXPECT_FALSE(dialog.PixelWidth->isEnabled());
  // Which controls are enabled follows the chosen shape at once: item 1 has no orientation, item 6
  // takes a pixel width.
  dialog.shape->setCurrentIndex(1);
  EXPECT_FALSE(dialog.OrientationBox->isEnabled());
  dialog.shape->setCurrentIndex(6);
  EXPECT_TRUE(dialog.PixelWidth->isEnabled());
  EXPECT_TRUE(dialog.LStatus->isVisibleTo(&dialog));
}

TEST_F(FieldOptionsDialogs, AnInterfacePieOfReactiveStyleOpensAsRealPowerAndIsStoredSo) {
  auto* pie = window_->AddObject(std::make_unique<TInterfacePieObject>(window_.get(), 10.0, 10.0, 4.0, "Tie"));
  // Style 2 has no button of its own, so the dialog checks item 1. Applying the values without
  // touching anything therefore changes the stored style from 2 to 1, while the name Tie is kept
  // although no such interface was found.
  pie->Selector = 2;
  TInterfacePieDisplayOptions dialog(nullptr);
  dialog.Fill(InterfacePieDialogValues(*pie));
  SaveFieldDialogPicture(dialog, "interface_pie_options");
  EXPECT_EQ(dialog.rgStyle->checkedId(), 1);
  EXPECT_FALSE(dialog.mvarating->isVisibleTo(&dialog)) << "no rating without an interface";
  ApplyInterfacePieDialogValues(*pie, dialog.Values());
  EXPECT_EQ(pie->Selector, 1);
  EXPECT_EQ(pie->LinkName, "Tie");
  // Items and style codes are numbered differently: code 255 is item 0, and item 3 stands for code
  // 5.
  EXPECT_EQ(InterfacePieStyleItemOfCode(255), 0);
  EXPECT_EQ(InterfacePieStyleCodeOfItem(3), 5);
}

TEST(FieldPositions, ALabelsPositionIsTheFirstTwoDigitNumberOfItsName) {
  EXPECT_EQ(FieldPositionOfLabelName("LP10"), 10);
  // The digits "01" are read as the number 1 and the letter after them is ignored; a name without
  // digits gives -1.
  EXPECT_EQ(FieldPositionOfLabelName("BP01V"), 1);
  EXPECT_EQ(FieldPositionOfLabelName("GP03R"), 3);
  EXPECT_EQ(FieldPositionOfLabelName("Label"), -1);
  // The field type of a new entry depends on the page as well as the position: position 2 gives 8
  // for lines but -2 for areas.
  EXPECT_EQ(FieldPositionsNewEntry(TFieldPositionsPage::Line, 2).FieldType, 8);
  EXPECT_EQ(FieldPositionsNewEntry(TFieldPositionsPage::Area, 2).FieldType, -2);
}

}  // namespace
}  // namespace ky
