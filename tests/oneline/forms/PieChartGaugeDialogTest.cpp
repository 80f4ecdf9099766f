// The pie chart and gauge style dialog and the controls that every per-kind pie chart dialog
// shares, offscreen: names, default style, deletion onto the default style, limits in order,
// the messages, saving and loading display files, the limit edits by the style and device
// flags, and the oneline field's dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "files/AuxFileLoader.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/fields/PieChartGauge.h"
#include "oneline/forms/PieChartDialogSupport.h"
#include "oneline/forms/OnelineFieldDialog.h"
#include "oneline/forms/PieChartGaugeDialog.h"
#include "grids/forms/ColorPointGrids.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky::pie_dialog_test {

namespace {

class TCaseWindow : public TKyFormGeneric {
 public:
  TCaseWindow() : TKyFormGeneric({0, 100, 0, 100}, nullptr) {}
};

// The window's list takes the style, and the returned pointer is only a handle on it; the cast
// relies on this list creating pie chart and gauge styles.
TKyPieChartGaugeStyle* AddStyle(TCaseWindow& window, const char* name) {
  return static_cast<TKyPieChartGaugeStyle*>(window.PieGaugeStyles.Add(window.PieGaugeStyles.CreateStyle(name, false)));
}

// A pie whose element gives device limits.
class TDevicePie : public TGenericPiechartGaugeObject {
 public:
  using TGenericPiechartGaugeObject::TGenericPiechartGaugeObject;
  // The base is asked without repair, because putting the limits in order has to wait until the
  // device's 250 is in place. Style limits win over the device: with both flags set the high limit
  // stays the style's. The low limit is never replaced here.
  TPieLimits GetLimits(int mode, bool repair) const override {
    TPieLimits l = TGenericPiechartGaugeObject::GetLimits(mode, false);
    if (UseDeviceHighLimit && !UseStyleLimits) l.High = 250;
    l.UsesDeviceLimits = true;
    if (repair) l.Repaired = RepairLimits(l.High, l.DeadbandHigh, l.DeadbandLow, l.Low);
    return l;
  }
};

// A front end whose file dialogs answer one file.
class TFileFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  // An empty File stands for a cancelled dialog. Filter records what was asked, so a test can also
  // tell that no dialog was opened at all.
  std::optional<std::string> ChooseOpenFile(const std::string& filter, const std::string& extension) override {
    Filter = filter + " " + extension;
    return File;
  }
  std::optional<std::string> ChooseSaveFile(const std::string& filter, const std::string& extension) override {
    Filter = filter + " " + extension;
    return File;
  }
  std::optional<std::string> File;
  std::string Filter;
};

}  // namespace

TEST(PieChartGaugeDialogTest, NamesAreUniqueWithoutCaseAndTheDefaultStyleStays) {
  test::TProgramCaptions captions;
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  ASSERT_EQ(window.PieGaugeStyles.Count(), 2);  // Alpha and the default style
  GeneralMessageList().Clear();
  // The name is compared without the blanks around it and without case, so it collides with Alpha:
  // no style is added, one message is listed, and the box returns to the current name.
  dialog.ComboName->setEditText(" ALPHA ");
  dialog.AddNew();
  EXPECT_EQ(window.PieGaugeStyles.Count(), 2);
  EXPECT_EQ(GeneralMessageList().Count(), 1);
  EXPECT_EQ(dialog.ComboName->currentText(), "Alpha");
  // A name of blanks only is refused as well, which brings the message count to two.
  dialog.ComboName->setEditText("  ");
  dialog.AddNew();
  EXPECT_EQ(GeneralMessageList().Count(), 2);
  dialog.ComboName->setEditText("Beta");
  dialog.AddNew();
  ASSERT_EQ(window.PieGaugeStyles.Count(), 3);
  EXPECT_EQ(dialog.CurrentStyle()->Name, "Beta");
  EXPECT_TRUE(window.PieGaugeStyles.IsSorted());
  // Rename to a free name (the question's default answer is Yes without a user).
  dialog.ComboName->setEditText("Gamma");
  dialog.Rename();
  EXPECT_EQ(dialog.CurrentStyle()->Name, "Gamma");

  dialog.SelectName(QString::fromStdString(std::string(KyDefaultStyleName)));
  ASSERT_TRUE(dialog.CurrentStyle()->DefaultStyle);
  EXPECT_FALSE(dialog.RenameButton->isEnabled());
  EXPECT_FALSE(dialog.DeleteButton->isEnabled());
  dialog.ComboName->setEditText("Renamed");
  // The disabled buttons are bypassed by calling the methods directly, so Rename and Delete must
  // refuse the default style themselves. Three styles remain: Alpha, Gamma and the default.
  dialog.Rename();
  dialog.Delete();
  EXPECT_TRUE(window.PieGaugeStyles.FindByName(KyDefaultStyleName) != nullptr);
  EXPECT_EQ(window.PieGaugeStyles.Count(), 3);
}

TEST(PieChartGaugeDialogTest, DeletingTheOnlyOtherStyleMovesItsObjectsToTheDefault) {
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  auto* pie = window.AddObject(std::make_unique<TGenericPiechartGaugeObject>(&window, 10, 10, 5));
  // The object refers to its style by plain pointer, so Delete has to move it to the default
  // style; otherwise the pie would keep pointing at the removed one.
  static_cast<TGenericPiechartGaugeObject*>(pie)->Style = alpha;
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  dialog.Delete();
  ASSERT_EQ(window.PieGaugeStyles.Count(), 1);
  EXPECT_TRUE(dialog.CurrentStyle()->DefaultStyle);
  EXPECT_EQ(static_cast<TGenericPiechartGaugeObject*>(pie)->Style, dialog.CurrentStyle());
}

TEST(PieChartGaugeDialogTest, LimitsAreSavedInOrderAndSaveAxdThenLoadAxdRestoresTheStyles) {
  test::TProgramCaptions captions;
  RegisterAuxFileServices();
  RegisterOnelineObjectClasses();
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  alpha->NormalColor = 0x123456;
  alpha->BackgroundColorMethod = TStyleBackgroundMethod::Specified;
  alpha->BackgroundColorToUse = 0x00FF00;
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  // The limits are typed in reverse, 10 as high and 20 as low, and are saved swapped as 20 and 10.
  // The deadband text is no number, so that limit keeps its 0.
  dialog.HighLimit->setText("10");
  dialog.LowLimit->setText("20");
  dialog.DeadbandHigh->setText("x");
  dialog.IgnoreDeadband->setChecked(true);
  EXPECT_TRUE(dialog.UseAbsPercent->isChecked());
  EXPECT_FALSE(dialog.UseAbsPercent->isEnabled());
  EXPECT_TRUE(dialog.FillOption[1]->isChecked());
  dialog.SaveCurrentStyle();
  EXPECT_FLOAT_EQ(alpha->HighLimit, 20);
  EXPECT_FLOAT_EQ(alpha->LowLimit, 10);
  EXPECT_FLOAT_EQ(alpha->ZeroDeadbandHigh, 0);
  EXPECT_TRUE(alpha->GaugeIgnoreDeadband);
  EXPECT_EQ(alpha->GaugeFillOption, 1);
  // The colour edits keep the colours they showed.
  EXPECT_EQ(alpha->NormalColor, 0x123456);
  EXPECT_EQ(alpha->BackgroundColorToUse, 0x00FF00);

  // With styles the file is asked for and every style written; loading it back restores the
  // styles changed and deleted since, and the dialog shows the restored values.
  TKyPieChartGaugeStyle* beta = AddStyle(window, "Beta");
  beta->GaugeShowValue = 2;
  TFileFrontEnd frontEnd;
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  frontEnd.File = test::UniqueTempPath("styles-out.axd").string();
  // The list is shared by the whole program; clearing it makes the count below speak for SaveAxd
  // alone.
  GeneralMessageList().Clear();
  dialog.SaveAxd();
  EXPECT_EQ(frontEnd.Filter, "Display Auxiliary Files (*.axd)|*.axd .axd");
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  ASSERT_TRUE(std::filesystem::exists(*frontEnd.File));
  beta->ReplacementStyle = window.PieGaugeStyles.GetDefaultStyle();
  // Beta leaves the list through its replacement by the default style. The callback is empty since
  // no object here uses the style, and from this point Beta is looked up by name and no longer
  // through the old pointer.
  window.PieGaugeStyles.ApplyReplacements([](TScreenObjectStyle&, TScreenObjectStyle&) {});
  // These changes are made in memory after the file was written, so the old values can come back
  // only from the file.
  alpha->HighLimit = 99;
  alpha->GaugeIgnoreDeadband = false;
  alpha->NormalColor = 0;
  dialog.LoadAxdButton->click();
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  // Loading finds Alpha by its name and fills the existing object, so pointers to it stay valid
  // and the dialog remains on it.
  EXPECT_EQ(dialog.CurrentStyle(), alpha);
  EXPECT_FLOAT_EQ(alpha->HighLimit, 20);
  EXPECT_TRUE(alpha->GaugeIgnoreDeadband);
  EXPECT_EQ(alpha->NormalColor, 0x123456);
  EXPECT_EQ(dialog.HighLimit->text(), "20.000");
  EXPECT_TRUE(dialog.IgnoreDeadband->isChecked());
  ASSERT_NE(window.PieGaugeStyles.FindPieStyle("Beta"), nullptr);
  EXPECT_EQ(window.PieGaugeStyles.FindPieStyle("Beta")->GaugeShowValue, 2);
  EXPECT_NE(dialog.ComboName->findText("Beta"), -1);
  std::filesystem::remove(*frontEnd.File);

  window.PieGaugeStyles.Clear();
  // The recorded filter is emptied so that it shows whether SaveAxd asks for a file. With no
  // styles it must stop with a message before that question.
  frontEnd.Filter.clear();
  GeneralMessageList().Clear();
  dialog.SaveAxd();
  // The installed front end is a local object, so the previous one has to be put back before the
  // test ends.
  SetKyGridFrontEnd(previous);
  EXPECT_TRUE(frontEnd.Filter.empty());
  ASSERT_EQ(GeneralMessageList().Count(), 1);
  EXPECT_NE(GeneralMessageList().Strings(0).find(u"no Pie Chart/Gauge Styles"), std::u16string::npos);
}

TEST(PieChartGaugeDialogTest, LoadAxdLoadsTheChosenDisplayFileAndShowsTheStyleAgain) {
  RegisterAuxFileServices();
  RegisterOnelineObjectClasses();
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  ASSERT_TRUE(dialog.LoadAxdButton->isEnabled());
  TFileFrontEnd frontEnd;
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  // Cancelled: nothing is read.
  dialog.LoadAxdButton->click();
  // File is still empty, so the dialog was opened and answered with nothing; the recorded filter
  // proves that the question was asked.
  EXPECT_EQ(frontEnd.Filter, "Display Auxiliary files (*.axd)|*.AXD axd");
  EXPECT_TRUE(window.Objects().IsEmpty());
  frontEnd.File = test::UniqueTempPath("styles.axd").string();
  {
    // The inner block closes the stream, so the text is completely on disk before the click reads
    // it.
    std::ofstream out(*frontEnd.File);
    out << "DATA (Text, [SOAuxiliaryID, SOX, SOY, TextObjectFullText], AUXCSV, CREATE)\n{\n\"T1\", 1, 2, \"Yard\"\n}\n";
  }
  // The typed text names no style. After the load the box must show the current style's name
  // again, not this leftover.
  dialog.ComboName->setEditText("typed");
  dialog.LoadAxdButton->click();
  SetKyGridFrontEnd(previous);
  ASSERT_FALSE(window.Objects().IsEmpty());
  EXPECT_EQ(window.Objects().First()->Item->AuxiliaryID, "T1");
  EXPECT_EQ(dialog.CurrentStyle(), alpha);
  EXPECT_EQ(dialog.ComboName->currentText(), "Alpha");
}

TEST(PieChartGaugeDialogTest, TheColourPointGridShowsTheCurrentStylesMap) {
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  {
    // Without a style there is no map to edit, even though the window holds Alpha: the group is
    // disabled and the grid has a null map.
    TPieChartGaugeDialog none(nullptr, nullptr, window);
    EXPECT_FALSE(none.ColorMapGroup->isEnabled());
    EXPECT_EQ(none.PointGrid().Map(), nullptr);
  }
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  EXPECT_TRUE(dialog.ColorMapGroup->isEnabled());
  // Addresses are compared, not contents: the grid works on the style's own map and not on a copy,
  // so it must be pointed at another map whenever the current style changes, as after Step below.
  EXPECT_EQ(dialog.PointGrid().Map(), &alpha->ColorMap());
  EXPECT_EQ(dialog.PointGrid().RecordCount(), alpha->ColorMap().Count());
  dialog.Step(1);
  ASSERT_NE(dialog.CurrentStyle(), alpha);
  EXPECT_EQ(dialog.PointGrid().Map(), &dialog.CurrentStyle()->ColorMap());
}

TEST(PieChartGaugeDialogTest, TheModalRoutineRefreshesOnlyAfterOK) {
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  // The order matters for the last check: the OK pass stores 7, and the cancelled pass after it
  // must leave that value alone.
  for (const bool ok : {true, false}) {
    int refreshed = 0;
    // The modal call below blocks until the dialog closes, so its answer is queued beforehand. The
    // timer fires inside the dialog's own event loop, when it is already the active modal widget.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (ok) {
        // OK saves the controls into the style first.
        static_cast<TPieChartGaugeDialog*>(dialog)->HighLimit->setText("7");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(ShowPieChartGaugeStyleDialog(nullptr, window, alpha, [&] { ++refreshed; }), ok);
    EXPECT_EQ(refreshed, ok ? 1 : 0);
  }
  EXPECT_FLOAT_EQ(alpha->HighLimit, 7);
}

TEST(PieChartGaugeDialogTest, TheDialogRendersReadably) {
  TCaseWindow window;
  TKyPieChartGaugeStyle* alpha = AddStyle(window, "Alpha");
  TPieChartGaugeDialog dialog(nullptr, alpha, window);
  dialog.adjustSize();
  const QImage image = dialog.grab().toImage();
  EXPECT_GT(image.width(), 300);
  image.save(QString::fromStdString(ky::test::TestFolder().string() + "/PieChartGaugeDialog.png"));
  dialog.Pages->setCurrentIndex(3);
  dialog.grab().toImage().save(QString::fromStdString(ky::test::TestFolder().string() + "/PieChartGaugeDialogGauge.png"));
}

TEST(PieDialogSupportTest, StyleLimitsLockTheEditsAndCancelKeepsTheFlags) {
  TCaseWindow window;
  TKyPieChartGaugeStyle* style = AddStyle(window, "Alpha");
  // Each source of limits has its own numbers, 80 and -20 for the style, 10 and 20 for the object
  // and 250 for the device, so the text in an edit tells which source is in force.
  style->HighLimit = 80;
  style->LowLimit = -20;
  TDevicePie pie(&window, 10, 10, 5);
  pie.Style = style;
  pie.OwnHighLimit = 10;
  pie.OwnLowLimit = 20;
  QCheckBox styleLimits, styleDeadband, deviceHigh, deviceLow;
  QLineEdit high, low, dbHigh, dbLow;
  QLabel outOfRange;
  QRadioButton pieChart, gauge;
  // The structure holds only pointers to the local widgets, and the shared routines reach the
  // controls through it; the widgets must therefore live as long as it is used.
  TPieDialogControls c;
  c.UseStyleLimits = &styleLimits;
  c.UseStyleDeadband = &styleDeadband;
  c.UseDeviceHigh = &deviceHigh;
  c.UseDeviceLow = &deviceLow;
  c.HighLimit = &high;
  c.LowLimit = &low;
  c.DeadbandHigh = &dbHigh;
  c.DeadbandLow = &dbLow;
  c.DeadbandOutOfRange = &outOfRange;
  c.PieChart = &pieChart;
  c.Gauge = &gauge;
  FillDialogControls(pie, 0, true, c);
  // Own limits in the wrong order: shown and stored swapped; the deadband (0, 0) lies below.
  EXPECT_EQ(high.text(), "20.00");
  EXPECT_EQ(low.text(), "10.00");
  EXPECT_FLOAT_EQ(pie.OwnHighLimit, 20);
  EXPECT_FLOAT_EQ(pie.OwnLowLimit, 10);
  EXPECT_FALSE(high.isReadOnly());
  EXPECT_TRUE(deviceHigh.isEnabled());

  styleLimits.setChecked(true);
  deviceHigh.setChecked(true);
  gauge.setChecked(true);
  // GetLimits reads the flags of the object, while the user's choice so far exists only in the
  // boxes. The choice therefore counts just for this calculation, and the object must come out
  // with its old flags.
  UpdateDialogLimits(pie, 0, c);
  EXPECT_TRUE(high.isReadOnly());
  EXPECT_TRUE(low.isReadOnly());
  EXPECT_FALSE(deviceHigh.isEnabled());
  EXPECT_FALSE(deviceLow.isEnabled());
  // Style and device high limit are both checked, and the style wins: 80 is shown, not 250.
  EXPECT_EQ(high.text(), "80.00");
  EXPECT_EQ(low.text(), "-20.00");
  // Cancel: the object's flags are as before the dialog.
  EXPECT_FALSE(pie.UseStyleLimits);
  EXPECT_FALSE(pie.UseDeviceHighLimit);
  EXPECT_FALSE(pie.IsGauge());
  // The device's high limit locks only its own edit.
  styleLimits.setChecked(false);
  // The device box was only disabled, not cleared, so it takes effect as soon as the style limits
  // are switched off.
  UpdateDialogLimits(pie, 0, c);
  EXPECT_EQ(high.text(), "250.00");
  EXPECT_TRUE(high.isReadOnly());
  EXPECT_FALSE(low.isReadOnly());
  // OK applies the boxes and the edits that are open.
  low.setText("5");
  // The high edit is locked and shows the device's 250, which must not be stored as the object's
  // own limit: that stays 20. The low edit is open, so its 5 is taken over.
  ApplyDialogControls(pie, c);
  EXPECT_FLOAT_EQ(pie.OwnLowLimit, 5);
  EXPECT_FLOAT_EQ(pie.OwnHighLimit, 20);
  EXPECT_TRUE(pie.IsGauge());
}

}  // namespace ky::pie_dialog_test

namespace ky::pie_dialog_test {

TEST(OnelineFieldDialogTest, TheDialogEditsTheFieldAndBadNumbersKeepTheirValues) {
  TCaseWindow window;
  TKyFormGenericFieldObject field(&window, 0, 0, "", 8, 2, 0);
  field.ANATYPE = 5;
  TOnelineDisplayFieldsDlg dialog(nullptr);
  dialog.Fill(field.DialogValues());
  EXPECT_EQ(dialog.AnalogType->checkedId(), 5);
  EXPECT_EQ(dialog.FieldValue->text(), "100.00");
  // The edit named Width feeds the field's Digits, and the one named digits feeds its Decimals.
  // The text "x" is no number, so Digits keeps the 8 from the constructor, while Decimals goes
  // from 2 to 3.
  dialog.Width->setText("x");
  dialog.digits->setText("3");
  dialog.fFieldPrefix->setText("Zoom ");
  dialog.AnalogType->button(1)->setChecked(true);
  dialog.seRotationAngle->setValue(90);
  // The dialog works on a set of values and not on the field, so the edits reach the field only
  // through this call.
  field.ApplyDialogValues(dialog.Values());
  EXPECT_EQ(field.Digits, 8);
  EXPECT_EQ(field.Decimals, 3);
  EXPECT_EQ(field.Prefix, "Zoom ");
  EXPECT_EQ(field.ANATYPE, 1);
  EXPECT_EQ(field.Rotation, 90);
  // Without a front end the field has no dialog.
  SetOnelineFieldDialogOpener(nullptr);
  EXPECT_FALSE(field.SetDisplayOptions(0));
  dialog.grab().toImage().save(QString::fromStdString(ky::test::TestFolder().string() + "/OnelineFieldDialog.png"));
}

}  // namespace ky::pie_dialog_test
