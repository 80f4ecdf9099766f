// The diagram objects' small dialogs on the offscreen platform: the text and document-link
// dialogs fill from their objects and write back on OK (a link without caption or URL
// stays open naming the missing entry), and the printing options window stores its entries
// in the window's print options.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <tuple>

#include "case/OPFSystem.h"
#include "oneline/DocumentLink.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/OnelineLink.h"
#include "oneline/OnelineTestSupport.h"
#include "objects/SupplementalData.h"
#include "oneline/Shapes.h"
#include "oneline/ValueField.h"
#include "oneline/WindowRecords.h"
#include "oneline/forms/OnelineLinkDialog.h"
#include "oneline/forms/PrintingOptionsDialog.h"
#include "oneline/forms/TextObjectDialogs.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/UpDownEdit.h"

namespace ky::object_dialogs_test {

using namespace ky::oneline_test;

void Save(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    widget.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

class ObjectDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { former_ = SetKyMessageSink(&sink_); }
  void TearDown() override { SetKyMessageSink(former_); }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* former_ = nullptr;
};

TEST_F(ObjectDialogsTest, TheOnelineLinkDialogOffersTheViewForDiagramsAndWritesBackWithTheExtension) {
  auto window = NewWindow();
  TOnelinePokeObject link(window.get(), KyObjectModeIdle, 10, 10);
  link.Text = "North";
  link.FileName = "north.KYD";
  link.ViewName = "Plant";
  link.SetRotation(30);
  TOnelinePokeOptions dialog(nullptr);
  LoadOnelineLinkDialog(dialog, link);
  EXPECT_EQ(dialog.TheText->text(), "North");
  EXPECT_EQ(dialog.SavedView->text(), "Plant");
  EXPECT_EQ(dialog.seRotationAngle->Value(), 30);
  EXPECT_TRUE(dialog.SavedView->isEnabled());
  Save(dialog, "OnelineLinkOptions");
  // The view follows the extension as it is typed; the chooser opens on the file's filter.
  const std::pair<const char*, const char*> names[] = {{"changes.aux", "Auxiliary File (*.aux)"},
                                                       {"shown.axd", "Display Auxiliary File (*.axd)"},
                                                       {"south", "Oneline Diagram (*.kyd)"}};
  for (const auto& [name, filter] : names) {
    dialog.Oneline->setText(name);
    EXPECT_FALSE(dialog.SavedView->isEnabled()) << name;
    EXPECT_FALSE(dialog.labSavedView->isEnabled()) << name;
    EXPECT_EQ(dialog.PrepareFileDialog()->selectedNameFilter(), filter) << name;
  }
  dialog.TheText->setText("South");
  dialog.seRotationAngle->SetValue(-45);
  ASSERT_TRUE(SaveOnelineLinkDialog(dialog, link));
  EXPECT_EQ(link.FileName, "south.kyd");
  EXPECT_EQ(link.Text, "South");
  EXPECT_EQ(link.Rotation, -45);
  dialog.Oneline->setText("");
  EXPECT_FALSE(SaveOnelineLinkDialog(dialog, link));
  EXPECT_EQ(link.FileName, "south.kyd");
}

TEST_F(ObjectDialogsTest, TheTextDialogFillsFromItsObjectAndWritesBack) {
  auto window = NewWindow();
  TTextObject text(window.get(), KyObjectModeIdle, 10, 10, "Plant North");
  text.SetRotation(45);
  TfrmTextdopt dialog(nullptr);
  LoadTextDialog(dialog, text);
  EXPECT_EQ(dialog.eText->text(), "Plant North");
  EXPECT_EQ(dialog.seRotationAngle->Value(), 45);
  EXPECT_EQ(dialog.seRotationAngle->MinValue(), -32768);
  Save(dialog, "TextObjectDialog");
  dialog.eText->setText("Plant South");
  dialog.seRotationAngle->SetValue(-90);
  SaveTextDialog(dialog, text);
  EXPECT_EQ(text.Text, "Plant South");
  EXPECT_EQ(text.Rotation, -90);
}

TEST_F(ObjectDialogsTest, ALinkWithoutCaptionOrURLNamesTheMissingEntryAndStaysOpen) {
  struct Case {
    const char *caption, *url;
    const char* box;  // null: accepted
  };
  const Case cases[] = {
      {"  ", "", "The caption must not be empty."},  // the caption is tested first, one box only
      {"Manual", "  ", "You must enter a file path or web address."},
      {"Manual", " https://example.org/manual.pdf ", nullptr},
  };
  for (const Case& c : cases) {
    sink_.boxes.clear();
    TfrmHTMLLinkOptions dialog(nullptr);
    dialog.show();
    dialog.txtCaption->setText(c.caption);
    dialog.txtURL->setText(c.url);
    dialog.accept();
    if (c.box) {
      ASSERT_EQ(sink_.boxes.size(), 1u) << c.caption;
      EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), c.box);
      EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgError);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
    } else {
      EXPECT_TRUE(sink_.boxes.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
  }
  // Cancel never tests the entries.
  sink_.boxes.clear();
  TfrmHTMLLinkOptions cancelled(nullptr);
  cancelled.show();
  cancelled.reject();
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(ObjectDialogsTest, InAutomationModeTheDialogsDoNotAppearAndChangeNothing) {
  auto window = NewWindow();
  TTextObject text(window.get(), KyObjectModeIdle, 10, 10, "Plant North");
  THTMLLinkObject link(window.get(), KyObjectModeIdle, 5, 5);
  RemotixServerMode.store(true);
  EXPECT_FALSE(EditTextObject(nullptr, text));
  EXPECT_FALSE(EditDocumentLink(nullptr, link));
  TKySupplementalDataFieldObject field(window.get(), KyObjectModeIdle, 0, 0, "", 8, 0);
  EXPECT_FALSE(EditSupplementalDataField(nullptr, field, nullptr));
  RemotixServerMode.store(false);
  EXPECT_EQ(text.Text, "Plant North");
}

TEST_F(ObjectDialogsTest, TheLinkDialogTrimsTheTargetAndKeepsTheCaptionAsTyped) {
  auto window = NewWindow();
  THTMLLinkObject link(window.get(), KyObjectModeIdle, 5, 5);
  link.Target = "notes.txt";
  link.Text = "Notes";
  TfrmHTMLLinkOptions dialog(nullptr);
  LoadLinkDialog(dialog, link);
  EXPECT_EQ(dialog.txtURL->text(), "notes.txt");
  dialog.resize(420, 252);
  Save(dialog, "DocumentLinkDialog");
  dialog.txtURL->setText("  report.pdf ");
  dialog.edParams->setText(" -page 3 ");
  dialog.txtCaption->setText(" Report ");
  EXPECT_TRUE(SaveLinkDialog(dialog, link));
  EXPECT_EQ(link.Target, "report.pdf");
  EXPECT_EQ(link.Parameters, "-page 3");
  EXPECT_EQ(link.Text, " Report ");
}

// The supplemental data field's dialog offers the case's classifications and the records of
// the one typed, shows the value of the choices while the object keeps its own until OK,
// and takes a width or digit count only when it is a whole number in range.
TEST_F(ObjectDialogsTest, TheSupplementalDataFieldDialogPreviewsTheChoicesAndTakesThemOnOK) {
  TPlantSupplementalData plant;
  TKySupplementalData* south = plant.Model.SupplementalData().FindOrAdd("Plant", "South");
  ASSERT_TRUE(south);
  auto window = NewWindow(&plant.Model);
  auto* field = window->AddObject(
      std::make_unique<TKySupplementalDataFieldObject>(window.get(), KyObjectModeIdle, 0, 0, "", 8, 0));
  ASSERT_TRUE(field->PutData(KyFieldTypeVariableName, "SDName"));
  ASSERT_TRUE(field->PutData(KyFieldTypeSDClassification, "Plant"));
  ASSERT_TRUE(field->PutData(KyFieldTypeSDName, "North"));
  ASSERT_EQ(field->GetLinkedObject(), plant.North);

  TSupplementalDataFieldDisplayOptions dialog(nullptr, &plant.Model);
  LoadSupplementalFieldDialog(dialog, *field);
  EXPECT_EQ(dialog.comboClassification->currentText(), "Plant");
  EXPECT_EQ(dialog.comboName->count(), 2);
  EXPECT_EQ(dialog.comboName->currentText(), "North");
  EXPECT_FALSE(dialog.comboFields->currentText().isEmpty());
  EXPECT_EQ(dialog.eFieldValue->text(), "North");
  EXPECT_EQ(dialog.eWidth->text(), "   8");
  Save(dialog, "SupplementalDataFieldDialog");

  dialog.comboName->setCurrentIndex(dialog.comboName->findText("South"));
  EXPECT_EQ(dialog.eFieldValue->text(), "South");
  EXPECT_EQ(field->GetLinkedObject(), plant.North);  // the object waits for OK
  EXPECT_EQ(field->LinkName, "North");
  // A classification the case does not know: no names, and the value of no record.
  dialog.comboClassification->setEditText("Unit");
  EXPECT_EQ(dialog.comboName->count(), 0);
  EXPECT_EQ(dialog.eFieldValue->text(), "?????");
  dialog.comboClassification->setEditText("Plant");
  dialog.comboName->setCurrentIndex(dialog.comboName->findText("South"));
  for (const auto& [width, digits, keptWidth, keptDigits] :
       {std::tuple{"wide", " 2 ", 8, 2}, std::tuple{"0", "-1", 8, 2}, std::tuple{" 12", "0", 12, 0}}) {
    dialog.eWidth->setText(width);
    dialog.eDigits->setText(digits);
    SaveSupplementalFieldDialog(dialog, *field);
    EXPECT_EQ(field->Digits, keptWidth) << width;
    EXPECT_EQ(field->Decimals, keptDigits) << digits;
  }
  EXPECT_EQ(field->LinkName, "South");
  EXPECT_EQ(field->FieldType, KyFieldTypeSDName);
  EXPECT_EQ(field->GetLinkedObject(), south);

  // Without an object to preview the value box stays empty.
  TSupplementalDataFieldDisplayOptions bare(nullptr, &plant.Model);
  bare.LoadClassifications("Plant");
  bare.LoadNames("North");
  bare.SelectFieldType(KyFieldTypeSDName, 0);
  EXPECT_TRUE(bare.eFieldValue->text().isEmpty());
}

TEST_F(ObjectDialogsTest, PrintingOptionsStoreMarginsInInchesAndTheLeftOutPages) {
  auto window = NewWindow();
  window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 50, 50, 20, 40, 1, 5));
  TPrintOptions& options = window->PrintOptions();
  options.GridSize = 2;
  options.PrintPage[1][0] = false;  // B-1 left out
  TfrmPrintingOptions dialog(nullptr, window.get(), options);
  dialog.resize(560, 440);
  EXPECT_EQ(dialog.txtXMargin->text(), "0.50");
  EXPECT_EQ(dialog.PagesToPrint->text(), "3");
  EXPECT_TRUE(dialog.MasterPanel->LeftOut(1, 0));
  Save(dialog, "PrintingOptionsDialog");
  dialog.Pages->setCurrentIndex(1);
  dialog.show();
  Save(dialog, "PrintingOptionsMultiPage");

  // Grid size 3 over a 300-pixel picture: x 299 is column C, x 100 column B.
  dialog.spedGridSize->SetValue(3);
  EXPECT_EQ(dialog.PagesToPrint->text(), "9");
  dialog.MasterPanel->resize(300, 300);
  dialog.MasterPanel->ClickAt(QPoint(299, 10));
  dialog.MasterPanel->ClickAt(QPoint(100, 150));
  EXPECT_TRUE(dialog.MasterPanel->LeftOut(2, 0));
  EXPECT_TRUE(dialog.MasterPanel->LeftOut(1, 1));
  EXPECT_EQ(dialog.PagesToPrint->text(), "7");
  dialog.MasterPanel->ClickAt(QPoint(100, 150));  // the panel: printed again
  EXPECT_FALSE(dialog.MasterPanel->LeftOut(1, 1));

  // DPI scaling: the printer's resolution, a bad entry goes back to the last valid one.
  dialog.PrinterDpi = 300;
  dialog.rgScaling->button(2)->click();
  EXPECT_EQ(options.Scaling, 2);
  EXPECT_EQ(options.Dpi, 300);
  dialog.edDPI->setText("150");
  dialog.DpiChanged();
  EXPECT_EQ(options.Dpi, 150);
  for (const char* bad : {"0", "7.5", "abc"}) {
    dialog.edDPI->setText(bad);
    dialog.DpiChanged();
    EXPECT_EQ(options.Dpi, 150) << bad;
    EXPECT_EQ(dialog.edDPI->text(), "150") << bad;
  }

  // A blank margin becomes "0"; one that is no number is reported.
  dialog.txtYMargin->setText("");
  EXPECT_TRUE(dialog.CheckMarginEdit(dialog.txtYMargin));
  EXPECT_EQ(dialog.txtYMargin->text(), "0");
  dialog.txtYMargin->setText("wide");
  EXPECT_FALSE(dialog.CheckMarginEdit(dialog.txtYMargin));
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "The margin must be a number.");

  dialog.txtXMargin->setText("2.54");
  dialog.txtYMargin->setText("1.27");
  dialog.rgMarginUnits->button(1)->setChecked(true);
  dialog.chkPrintTitleBar->setChecked(true);
  dialog.txtCompany->setText("Grid Works");
  dialog.PrintClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(options.MarginUnits, 1);
  EXPECT_FLOAT_EQ(options.MarginXInches, 1.0F);
  EXPECT_FLOAT_EQ(options.MarginYInches, 0.5F);
  EXPECT_EQ(options.GridSize, 3);
  EXPECT_FALSE(options.PrintPage[2][0]);
  EXPECT_TRUE(options.PrintPage[1][0]);  // rebuilt with the new grid size: printed
  EXPECT_EQ(options.SelectedPageCount(), 8);
  EXPECT_TRUE(options.PrintTitleBar);
  EXPECT_EQ(options.Company, "Grid Works");
  ASSERT_TRUE(options.TitleFont);
  EXPECT_EQ(options.TitleFont->Height, 10);
}

// A double click on a text object of a case diagram in Edit mode opens its dialog, whose OK
// writes the text back; in Run mode none opens.
TEST_F(ObjectDialogsTest, ADoubleClickOnACaseDiagramsTextOpensItsDialog) {
  InstallTextObjectDialogs();
  TOPFSystem ps("Texts");
  TKyForm window({0, 100, 0, 100}, &ps);
  TTextObject* text = window.AddObject(std::make_unique<TTextObject>(&window, KyObjectModeIdle, 10, 10, "Plant North"));
  window.Selection().Add(text, true);
  // The dialog that opens gets a new text and OK.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TfrmTextdopt*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->eText->setText("Plant South");
    dialog->accept();
  });
  window.OpenObjectDialog(&text->Class());
  EXPECT_EQ(text->Text, "Plant South");
  window.SetMode(KyOnelineRunMode);
  window.OpenObjectDialog(&text->Class());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(text->Text, "Plant South");
}

}  // namespace ky::object_dialogs_test
