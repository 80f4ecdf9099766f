// The multi-terminal DC bus, converter and line dialogs on the offscreen platform over the
// shared 14-bus case: what a new part shows, the key boxes' searches, the transformer page's
// bases, the saves, and that a refused OK keeps the dialog open with what was typed. The
// record dialog's part pages follow its record and reload after a delete.
#include "dialogs/dclines/forms/MTDCPartForms.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableWidget>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "objects/CustomFieldDescriptions.h"
#include "dialogs/dclines/MTDCPartGrids.h"
#include "dialogs/dclines/forms/MTDCForm.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/ModeFlags.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace mtdc_part_forms_test {

class MTDCPartFormsTest : public ky::testing::FormsTest {
 protected:
  // DC buses 1, 2, 3 (the first two at AC buses 4 and 5), a converter at AC bus 4 and a
  // line 2-3 circuit 'a'.
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadIeee14(ps_));
    record_ = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 0, 1, 1));
    for (auto [dc, ac] : {std::pair{1, 4}, std::pair{2, 5}, std::pair{3, 0}})
      record_->AddBus(std::make_unique<TMTDCBus>(record_, static_cast<std::int16_t>(dc), ps_.GetBusByNumber(ac), 1,
                                                 1, "DC" + std::to_string(dc), 0, 20, 0, 0, 0));
    TMTDCConverterData data;
    data.ACBus = ps_.GetBusByNumber(4);
    record_->AddConverter(std::make_unique<TMTDCConverter>(record_, data));
    record_->AddLine(std::make_unique<TMTDCLine>(record_, 2, 3, 'a', 3.0, 0.5, 1));
  }
  template <class TForm>
  std::unique_ptr<TForm> Open(int index) {
    auto form = std::make_unique<TForm>(nullptr, index, *record_, ps_);
    form->SetPort(&port_);
    form->show();
    return form;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
  }
  static void Enter(QComboBox* box, const QString& text) {
    box->setEditText(text);
    QTest::keyClick(box, Qt::Key_Return);  // the box hands its keys to its line
  }
  static void Grab(QWidget& form, const char* name) {
    if (const char* folder = std::getenv("KY_DIALOG_PNG")) form.grab().save(QString("%1/%2.png").arg(folder, name));
  }
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  TOPFSystem ps_{"ieee14"};
  TMultiTerminalDC* record_ = nullptr;
};

TEST_F(MTDCPartFormsTest, TheBusDialogShowsANewBusFindsBusesAndRefusesWithoutClosing) {
  auto form = Open<TMTDCBusForm>(-1);
  Grab(*form, "mtdc-bus");
  EXPECT_EQ(form->Combo("DCNum")->currentText(), "4");
  EXPECT_EQ(form->Combo("DCName")->currentText(), "4");
  EXPECT_EQ(form->Edit("GroundR")->text(), "9999.0000");
  EXPECT_EQ(form->Edit("ACNum")->text(), "0");
  EXPECT_FALSE(form->Edit("DCVolt")->isVisible());  // Edit mode

  // The key boxes find buses by number and by name, and tell a missing one.
  Enter(form->Combo("DCNum"), "2");
  EXPECT_EQ(form->ShownNumber(), 2);
  EXPECT_EQ(form->Edit("ACNum")->text(), "5");
  Enter(form->Combo("DCName"), "dc1");
  EXPECT_EQ(form->ShownNumber(), 1);
  Enter(form->Combo("DCNum"), "9");
  EXPECT_EQ(form->ShownNumber(), 1);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(port_.messages[0], "DC bus number 9 does not exist.");

  // Changing the shown bus's number is refused and the dialog stays with the input.
  form->Combo("DCNum")->setEditText("7");
  form->OKClick();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Combo("DCNum")->currentText(), "7");
  EXPECT_EQ(record_->Buses().Count(), 3);

  // A new bus on an AC bus another DC bus has: told, the AC bus cleared, the dialog open.
  form->LoadBus(-1);
  form->Edit("ACNum")->setText("5");
  form->OKClick();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit("ACNum")->text(), "0");
  EXPECT_EQ(record_->Buses().Count(), 3);

  // A new bus keeps the first eight characters of its name; OK closes.
  form->Combo("DCName")->setEditText("ABCDEFGHIJKL");
  form->OKClick();
  EXPECT_FALSE(form->isVisible());
  ASSERT_NE(record_->Buses().FindByNumber(4), nullptr);
  EXPECT_EQ(record_->Buses().FindByNumber(4)->GetName(), "ABCDEFGH");
  EXPECT_DOUBLE_EQ(record_->Buses().FindByNumber(4)->GetGroundResistance(), 9999);
}

TEST_F(MTDCPartFormsTest, TheBusDialogShowsTheDCVoltageInRunModeOnly) {
  record_->Buses().GetItem(0)->SetVoltage(512.25);
  SetRunMode(true);
  auto run = Open<TMTDCBusForm>(0);
  const bool shown = run->Edit("DCVolt")->isVisible();
  const QString text = run->Edit("DCVolt")->text();
  SetRunMode(false);
  EXPECT_TRUE(shown);
  EXPECT_EQ(text, "512.2500");
}

TEST_F(MTDCPartFormsTest, TheConverterDialogKeepsItsBasesConsistentAndNormalisesTheType) {
  auto form = Open<TMTDCConvForm>(-1);
  EXPECT_EQ(form->Pages()->tabText(form->Pages()->currentIndex()), "Solved Parameters");
  EXPECT_EQ(form->Edit("ACBase")->text(), " 138.0");
  for (int page = 0; page < form->Pages()->count(); ++page) {
    form->Pages()->setCurrentIndex(page);
    Grab(*form, QString("mtdc-converter-%1").arg(page).toUtf8().constData());
  }
  // AC base 230 with DC base 115 remembered: ratio 0.5; a ratio 0.005 goes back.
  form->Edit("DCBase")->setText("115");
  form->BaseFieldEntered();
  Type(form->Edit("ACBase"), "230");
  EXPECT_EQ(form->Edit("XFRatio")->text(), "0.50000");
  Type(form->Edit("XFRatio"), "0.005");
  EXPECT_EQ(form->Edit("XFRatio")->text(), "0.50000");
  Type(form->Edit("XFRatio"), "2");
  EXPECT_EQ(form->Edit("DCBase")->text(), " 460.0");
  struct TCase {
    const char* typed;
    const char* shown;
  } types[] = {{"i", "I"}, {"", "R"}, {" r ", "R"}};
  for (const TCase& t : types) {
    Type(form->Edit("ConvType"), t.typed);
    EXPECT_EQ(form->Edit("ConvType")->text(), t.shown) << t.typed;
  }

  // An AC bus the case does not have: told, the new converter's values, and OK refused
  // with the dialog open.
  form->Edit("Margin")->setText("7");
  Enter(form->Combo("ACNum"), "99");
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(port_.messages[0], "AC bus number 99 does not exist in the case.");
  EXPECT_EQ(form->Edit("Margin")->text(), "  0.000");
  form->Combo("ACNum")->setEditText("99");
  form->OKClick();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(record_->Converters().Count(), 1);

  // The converter at a typed AC bus is shown; a new one at bus 5 takes what is shown.
  Enter(form->Combo("ACNum"), "4");
  EXPECT_EQ(form->ShownACBus(), 4);
  form->LoadConverter(-1);
  form->Combo("ACNum")->setEditText("5");
  form->Edit("ACBase")->setText("abc");
  form->OKClick();
  EXPECT_TRUE(form->isVisible());  // a garbled number is refused, not read as a default
  form->Edit("ACBase")->setText("");
  form->Edit("ConvType")->setText("i");
  form->OKClick();
  EXPECT_FALSE(form->isVisible());
  const TMTDCConverter* made = record_->Converters().FindByACBusNumber(5);
  ASSERT_NE(made, nullptr);
  EXPECT_DOUBLE_EQ(made->GetBaseAC(), 138);
  EXPECT_EQ(made->GetType(), KyMTDCInverter);
}

TEST_F(MTDCPartFormsTest, TheLineDialogFindsALineEitherWayRoundAndOKEditsItInsteadOfAddingADuplicate) {
  record_->AddBus(std::make_unique<TMTDCBus>(record_, 5, nullptr, 1, 1, "DC5", 0, 20, 0, 0, 0));
  record_->AddLine(std::make_unique<TMTDCLine>(record_, 2, 5, 'a', 3.0, 0.5, 1));
  auto form = Open<TMTDCLineForm>(-1);
  Grab(*form, "mtdc-line");
  EXPECT_EQ(form->Combo("FromBusCombo")->currentText(), "0");
  EXPECT_EQ(form->Combo("CircuitCombo")->currentText(), "1");

  // From 5, To 2 and circuit A find the line 2-5 'a' and show it as it is kept.
  form->Combo("FromBusCombo")->setEditText("5");
  form->Combo("ToBusCombo")->setEditText("2");
  Enter(form->Combo("CircuitCombo"), "A");
  EXPECT_TRUE(port_.messages.empty());
  EXPECT_EQ(form->Combo("FromBusCombo")->currentText(), "2");
  EXPECT_EQ(form->Combo("ToBusCombo")->currentText(), "5");
  EXPECT_EQ(form->Combo("CircuitCombo")->currentText(), "a");
  EXPECT_EQ(form->Edit("RdcEdit")->text(), "  3.0000");
  Enter(form->Combo("ToBusCombo"), "3");  // the first line joining 2 and 3
  EXPECT_EQ(form->Edit("LdcEdit")->text(), "  0.5000");
  EXPECT_EQ(form->Combo("FromBusCombo")->currentText(), "2");
  EXPECT_EQ(form->Combo("ToBusCombo")->currentText(), "3");

  // The To list holds the buses joined to the From bus, and is built anew after another
  // From bus is chosen (which shows the first line at it).
  form->ToDropDown();
  EXPECT_EQ(form->Combo("ToBusCombo")->count(), 2);  // 3 and 5 for bus 2
  record_->AddBus(std::make_unique<TMTDCBus>(record_, 6, nullptr, 1, 1, "DC6", 0, 20, 0, 0, 0));
  record_->AddLine(std::make_unique<TMTDCLine>(record_, 5, 6, 'b', 1.0, 0.0, 1));
  Enter(form->Combo("FromBusCombo"), "6");
  EXPECT_EQ(form->Combo("FromBusCombo")->currentText(), "5");
  form->ToDropDown();
  ASSERT_EQ(form->Combo("ToBusCombo")->count(), 2);
  EXPECT_EQ(form->Combo("ToBusCombo")->itemText(0), "2");
  EXPECT_EQ(form->Combo("ToBusCombo")->itemText(1), "6");
  Enter(form->Combo("FromBusCombo"), "1");  // no line there
  form->ToDropDown();
  ASSERT_EQ(port_.messages.size(), 2U);
  EXPECT_EQ(port_.messages[0], "No DC line with bus number 1 exists.");
  EXPECT_EQ(port_.messages[1], "No DC connections found to DC bus 1. No list to build.");

  // OK typed 5 to 2, circuit A, R 0: the line 2-5 takes R 1e-7, no second line.
  form->Combo("FromBusCombo")->setEditText("5");
  form->Combo("ToBusCombo")->setEditText("2");
  form->Combo("CircuitCombo")->setEditText("A");
  form->Edit("RdcEdit")->setText("0");
  form->OKClick();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(record_->Lines().Count(), 3);
  const TMTDCLine* line = FindMTDCLineEitherWay(*record_, 2, 5, "a");
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(line->GetR()), 1e-7F);

  // A new line between a bus and itself is refused and the dialog stays.
  auto again = Open<TMTDCLineForm>(-1);
  again->Combo("FromBusCombo")->setEditText("3");
  again->Combo("ToBusCombo")->setEditText("3");
  again->OKClick();
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(record_->Lines().Count(), 3);
}

TEST_F(MTDCPartFormsTest, TheRecordDialogsPagesShowItsPartsAndADeleteReloadsTheCounts) {
  TMTDCForm dialog(nullptr, 0, ps_);
  dialog.show();
  ASSERT_EQ(dialog.Pages()->count(), 4);
  EXPECT_EQ(dialog.Pages()->tabText(0), "DC Buses");
  TKyMTDCPartGrid& buses = dialog.PartGrid(TMTDCPartKind::Bus);
  TKyMTDCPartGrid& lines = dialog.PartGrid(TMTDCPartKind::Line);
  EXPECT_EQ(buses.RecordCount(), 3);
  EXPECT_EQ(lines.RecordCount(), 0);  // refreshed when its page is shown
  dialog.Pages()->setCurrentIndex(2);
  EXPECT_EQ(lines.RecordCount(), 1);
  dialog.resize(700, 480);
  Grab(dialog, "mtdc-record-lines");
  dialog.Pages()->setCurrentIndex(0);
  buses.ConfirmDeletes = false;
  const int row = buses.FindRecordRow(record_->Buses().FindByNumber(2));
  buses.SetSelection({1, row, 1, row});
  buses.DoDelete();
  EXPECT_EQ(dialog.Edit("NumDCBuses")->text(), "2");
  EXPECT_EQ(dialog.Edit("NumDCLines")->text(), "0");
  EXPECT_EQ(buses.RecordCount(), 2);
  dialog.OKClick();
}

// The record's custom page is written by Save only when every entry is a number its field
// takes; a refused one keeps OK from closing and writes neither the page nor the status.
TEST_F(MTDCPartFormsTest, TheRecordsCustomPageIsCheckedBeforeSaveWritesIt) {
  KyCustomFieldDescriptionList().EnsureCount(&TMultiTerminalDC::StaticClass(), KyCustomFieldKinds[0].FieldType, 1);
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  TMTDCForm dialog(nullptr, 0, ps_);
  dialog.SetPort(&port_);
  dialog.show();
  TfrmKyDataObject& custom = *dialog.CustomPage();
  ASSERT_EQ(dialog.Pages()->tabText(3), "Custom");
  custom.ValueItem(0, 0)->setText("abc");
  custom.Memo()->setPlainText("kept");
  dialog.Status()->button(0)->setChecked(true);
  dialog.OKClick();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("Invalid"), std::string::npos) << port_.messages[0];
  EXPECT_EQ(dialog.Pages()->currentWidget(), &custom);
  EXPECT_EQ(record_->GetStatusValue(), 1);
  EXPECT_EQ(record_->GetMemo(), "");
  custom.ValueItem(0, 0)->setText("2.5");
  dialog.ReloadRecord();  // a case change reload keeps what was typed on the page
  dialog.Status()->button(0)->setChecked(true);
  dialog.OKClick();
  EXPECT_FALSE(dialog.isVisible());
  bool valid = false;
  EXPECT_DOUBLE_EQ(record_->GetCustomReal(0, valid, 0), 2.5);
  EXPECT_EQ(record_->GetMemo(), "kept");
  EXPECT_EQ(record_->GetStatusValue(), 0);
}

}  // namespace mtdc_part_forms_test
}  // namespace ky
