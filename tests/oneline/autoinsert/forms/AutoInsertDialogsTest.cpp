// The automatic insertion dialogs offscreen: the line flow object dialog's panels per use,
// its flow boxes and "Find ...", the settings dialog of each command and of the stub reset, the
// interface dialog's pie size, and the commands run through them (saved as pictures when KY_FORM_IMAGES names a
// folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"
#include "oneline/autoinsert/forms/DataMemoDialog.h"
#include "oneline/autoinsert/forms/LineFlowObjectDisplayOptions.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace auto_insert_dialogs_test {

// Without KY_FORM_IMAGES in the environment this does nothing, so an ordinary run writes no files.
// With it, the widget is rendered as it stands at the call, which is why callers show the dialog
// first.
void SaveDialogImage(QWidget& dialog, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) dialog.grab().save(QString::fromUtf8(folder) + "/" + name);
}

// Answers the next modal dialog with OK or Cancel once it is up.
void AnswerNextDialog(bool ok) {
  // The zero timer fires only when an event loop runs, which here is the loop of the modal dialog
  // itself. So this must be called before the call that opens the dialog, since that call does not
  // return until the dialog is answered. One call answers one dialog.
  QTimer::singleShot(0, [ok] {
    // With no modal dialog up the cast gives null and the timer does nothing.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      ok ? dialog->accept() : dialog->reject();
  });
}

// Buses 7 (345 kV) and 9 (138 kV), branch 7-9 circuit 2 drawn straight across the window.
class AutoInsertDialogs : public ::testing::Test {
 protected:
  // The order matters: the buses go in before the branch that is built from them, and the branch
  // before the line symbol, whose LinkObject looks it up by its keys.
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    RegisterCaseOnelineRecords();
    // The insertion settings and default drawing values are shared by the whole process, so they
    // are reset here and again in TearDown; a value such as the AIMinKV of 69 set below would
    // otherwise reach the next test.
    ResetAutoInsertSettings();
    ResetDefaultDrawingValues();
    ps_.InsertBus(new TBus(&ps_, "North", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0), false);
    ps_.InsertBus(new TBus(&ps_, "South", 9, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false);
    ASSERT_TRUE(ps_.InsertBranch(new TTRLine(ps_.GetBusByNumber(7), ps_.GetBusByNumber(9), "2", 1, 0)));
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, &ps_);
    // The keys 7, 9 and "2" are those of the branch inserted above. The tests go on using line_
    // after the window's object list has taken it.
    line_ = new TACTransmissionLineObject(window_.get(), 0, 0, 7, 9, "2");
    line_->GetLineBody()->AddPoint(0, 0);
    line_->GetLineBody()->AddPoint(100, 0);
    window_->Objects().Add(line_, false);
    ASSERT_TRUE(line_->LinkObject());
  }
  void TearDown() override {
    ResetAutoInsertSettings();
    ResetDefaultDrawingValues();
  }
  // Compares the addresses of the class descriptors, so an object counts only when its own class
  // is cls; one of a derived class does not.
  int ObjectsOfClass(const TKyObjectClass& cls) const {
    int n = 0;
    window_->Objects().ForEach([&](TScreenObject* o) { n += &o->Class() == &cls; });
    return n;
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"Insertion dialogs"};
  // Declared after ps_ so that it is destroyed first: the window is built with a pointer to the
  // system.
  std::unique_ptr<TKyForm> window_;
  TACTransmissionLineObject* line_ = nullptr;
};

// Runs one dialog per use against a table of the panels expected to be visible. The InsertFlows
// row has to stay ahead of the InsertBreakers row, because the last check compares their heights.
TEST_F(AutoInsertDialogs, EachUseOfTheLineFlowDialogShowsItsControls) {
  struct {
    TLineFlowDialogMode Mode;
    const char* Image;
    const char* Title;
    bool Identifier, Display, Angle, Where, MSLinePies, Hint;
  } const rows[] = {
      {TLineFlowDialogMode::OneObject, "LineFlowObject.png", "Line/Transformer Flow Object", true, true, true, false,
       false, false},
      {TLineFlowDialogMode::InsertFlows, "LineFlowInsertFlows.png", "Auto Insert Line Flow Objects", false, true, false,
       true, false, false},
      {TLineFlowDialogMode::InsertPies, "LineFlowInsertPies.png", "Auto Insert Line Flow Pie Charts", false, false,
       false, false, true, true},
      {TLineFlowDialogMode::InsertBreakers, "LineFlowInsertBreakers.png", "Auto Insert Circuit Breakers", false, false,
       false, false, false, true},
  };
  int flowsHeight = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Image);
    TLineFlowObjectDisplayOptions dialog(nullptr, row.Mode, &ps_);
    // Qt reports a child as not visible until its window is shown, so the visibility checks below
    // mean something only after this call.
    dialog.show();
    SaveDialogImage(dialog, row.Image);
    EXPECT_EQ(dialog.windowTitle(), row.Title);
    EXPECT_EQ(dialog.panIdentifier->isVisible(), row.Identifier);
    EXPECT_EQ(dialog.panDisplayOptions->isVisible(), row.Display);
    EXPECT_EQ(dialog.panAutoInsertStuff->isVisible(), row.Mode != TLineFlowDialogMode::OneObject);
    EXPECT_TRUE(dialog.panSize->isVisible());
    EXPECT_TRUE(dialog.panButtons->isVisible());
    // The casts give the three different widget types one common type for the list.
    for (QWidget* angle : {static_cast<QWidget*>(dialog.labAngle), static_cast<QWidget*>(dialog.edAngle),
                           static_cast<QWidget*>(dialog.Anchored)})
      EXPECT_EQ(angle->isVisible(), row.Angle);
    EXPECT_EQ(dialog.rgWhereToInsertFlowObjects->isVisible(), row.Where);
    EXPECT_EQ(dialog.cbInsertMSLinePies->isVisible(), row.MSLinePies);
    EXPECT_EQ(dialog.labPieCBOnly->isVisible(), row.Hint);
    // The power units stand in the flow captions.
    EXPECT_EQ(dialog.cbShowMW->text(), "Show MW");
    EXPECT_EQ(dialog.cbShowComplexMWMvar->text(), "Show Complex (MW+jMvar)");
    // Kept from the second row for the comparison in the last one.
    if (row.Mode == TLineFlowDialogMode::InsertFlows) flowsHeight = dialog.height();
    // Hidden panels take no room.
    if (row.Mode == TLineFlowDialogMode::InsertBreakers) {
      EXPECT_LT(dialog.height(), flowsHeight);
    }
  }
}

// Covers two dependencies between controls: the complex value rules out the three single ones, and
// the text position needs at least one value to be shown.
TEST_F(AutoInsertDialogs, TheComplexFlowDisablesTheSingleValuesAndNoFlowTheTextPosition) {
  TLineFlowObjectDisplayOptions dialog(nullptr, TLineFlowDialogMode::InsertFlows, &ps_);
  dialog.show();
  dialog.cbShowComplexMWMvar->setChecked(true);
  for (QCheckBox* single : {dialog.cbShowMW, dialog.cbShowMVAR, dialog.cbShowMVA}) EXPECT_FALSE(single->isEnabled());
  EXPECT_TRUE(dialog.rgTextPosition->isEnabled());
  dialog.cbShowComplexMWMvar->setChecked(false);
  for (QCheckBox* single : {dialog.cbShowMW, dialog.cbShowMVAR, dialog.cbShowMVA}) {
    EXPECT_TRUE(single->isEnabled());
    // After the third pass neither the complex value nor a single one is checked, so the flow
    // object would show no text to position.
    single->setChecked(false);
  }
  EXPECT_FALSE(dialog.rgTextPosition->isEnabled());
}

// The branch was built from bus 7 to bus 9. Picking it at bus 9 must therefore put 9 in the near
// fields and 7 in the far ones, the reverse of the branch's own order.
TEST_F(AutoInsertDialogs, FindAtTheToEndSwapsTheBusesAndCancelChangesNothing) {
  TLineFlowObjectDisplayOptions dialog(nullptr, TLineFlowDialogMode::OneObject, &ps_);
  TKyObject* pickedEnd = ps_.GetBusByNumber(9);
  TKyObject* answer = ps_.FirstBranch();
  // The chooser stands in for the search dialog. It captures by reference, so setting answer to
  // null further down turns the second click into a cancel without installing a new chooser.
  dialog.SetBranchChooser([&](QWidget*, TPowerSystem&, TKyObject*& nearBus) {
    nearBus = pickedEnd;
    return answer;
  });
  dialog.show();
  dialog.btnFind->click();
  SaveDialogImage(dialog, "LineFlowObjectFound.png");
  EXPECT_EQ(dialog.nBusnum->text(), "9");
  EXPECT_EQ(dialog.nBusName->text(), "South");
  // The edit pads its text, so the blanks are trimmed before comparing.
  EXPECT_EQ(dialog.nNomkV->text().trimmed(), "138.000");
  EXPECT_EQ(dialog.fBusNum->text(), "7");
  EXPECT_EQ(dialog.fBusName->text(), "North");
  EXPECT_EQ(dialog.Circuit->text(), "2");

  // A null branch is the cancel. The chooser still sets nearBus, but the fields must keep what the
  // first click found.
  answer = nullptr;
  dialog.btnFind->click();
  EXPECT_EQ(dialog.nBusnum->text(), "9");
  EXPECT_EQ(dialog.fBusNum->text(), "7");
}

// OK on a flow object's options: an angle and size left as the edits showed them keep their
// exact values; keys that name no branch keep the dialog open with the message, and nothing
// changes.
TEST_F(AutoInsertDialogs, OkOnAFlowObjectKeepsWhatWasNotEditedAndStaysOpenOnRefusedKeys) {
  auto* flow = new TLineFlowObject(window_.get(), 50, 0, 7, 9, "2", 3.14159274F);
  window_->Objects().Add(flow, false);
  ASSERT_TRUE(flow->LinkObject());
  const float size = flow->Size;
  // The angles have more digits than a rounded edit would keep, one is negative, and 7.0 lies
  // above two pi (about 6.28), so rounding or wrapping into one turn would show. EXPECT_EQ asks
  // for the identical float, not a near one.
  for (const float angle : {0.123456789F, -1.2345678F, 7.0F}) {
    flow->Angle = angle;
    AnswerNextDialog(true);
    ASSERT_TRUE(ShowLineFlowObjectOptions(nullptr, *flow));
    EXPECT_EQ(flow->Angle, angle);
    EXPECT_EQ(flow->Size, size);
  }

  // Collects the message boxes while it is in scope, so the refusals can be counted below: two
  // refused circuits, two boxes.
  test::TQueuedAnswerSinkScope messages;
  TLineFlowObjectDisplayOptions dialog(nullptr, TLineFlowDialogMode::OneObject, &ps_);
  dialog.LoadValues(LineFlowObjectDialogValues(*flow));
  dialog.show();
  // A circuit of blanks alone must be refused just as an empty one is.
  for (const char* circuit : {"", "  "}) {
    dialog.Circuit->setText(QString::fromUtf8(circuit));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << '"' << circuit << '"';
  }
  EXPECT_EQ(messages.sink.boxes.size(), 2u);
  dialog.Circuit->setText(QStringLiteral("2"));
  // Only the angle is edited, so Values must give the new 45 while the size is still the exact one
  // loaded from the object.
  dialog.edAngle->setValue(45);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(dialog.Values().AngleDegrees, 45);
  EXPECT_DOUBLE_EQ(dialog.Values().Size, size);
}

TEST_F(AutoInsertDialogs, TheSettingsDialogShrinksAroundTheControlsOfItsCommand) {
  Tautolinedlg lines(nullptr);
  lines.LoadValues(AutoLineDialogValues(TAutoInsertCommand::Lines, KyAutoInsertSettings(), 1));
  lines.show();
  SaveDialogImage(lines, "AutoInsertLines.png");
  EXPECT_EQ(lines.windowTitle(), "Automatic Insertion of Transmission Lines");
  EXPECT_FALSE(lines.chkAISelected->isEnabled());
  EXPECT_FALSE(lines.chkAISelected->isChecked());
  // The number is padded on the left to nine characters, hence the two leading blanks.
  EXPECT_EQ(lines.MaxBTBI->text(), "  0.00010");
  EXPECT_FALSE(lines.Button1->isVisible());  // no default drawing values dialog installed

  Tautolinedlg generators(nullptr);
  // The last argument is 1 as for the lines above, so the selection box being enabled here and
  // disabled there comes from the command.
  generators.LoadValues(AutoLineDialogValues(TAutoInsertCommand::Generators, KyAutoInsertSettings(), 1));
  generators.show();
  SaveDialogImage(generators, "AutoInsertGenerators.png");
  EXPECT_EQ(generators.windowTitle(), "Automatic Insertion of Generators");
  EXPECT_TRUE(generators.chkAISelected->isEnabled());
  // This control is shown for generators but greyed out, unlike the line controls below, which are
  // hidden.
  EXPECT_TRUE(generators.InsEquiv->isVisible());
  EXPECT_FALSE(generators.InsEquiv->isEnabled());
  for (QWidget* lineOnly : std::initializer_list<QWidget*>{generators.BusTies, generators.cbALINoPieIfLimitIsZero,
                                                          generators.cbAutoInsertMSLines})
    EXPECT_FALSE(lineOnly->isVisible());
  EXPECT_LT(generators.height(), lines.height());

  // What the user changes comes back with the command's layout.
  lines.rseMinKV->setValue(115);
  lines.MaxBTBI->setText("0.0005");
  lines.cbALINoPieIfLimitIsZero->setChecked(true);
  const TAutoLineDialogValues v = lines.Values();
  EXPECT_FLOAT_EQ(v.MinKV, 115);
  // The impedance stays text in the dialog's values, just as it was typed.
  EXPECT_EQ(v.MaxBusTieImpedance, "0.0005");
  // The check box and the stored setting have opposite senses: checked gives PieForNoLimit true,
  // which an accepted dialog stores as AINoPieIfLimitIsZero false.
  EXPECT_TRUE(v.PieForNoLimit);
  EXPECT_FALSE(v.SelectionEnabled);
}

TEST_F(AutoInsertDialogs, AnEditedInterfacePieSizeAsksForPies) {
  TAutoInfDlg dialog(nullptr);
  // The 4 appears in NotShown, padded to five characters. With -1 as the second argument the size
  // edit shows 50 and pies stay unchecked.
  dialog.LoadValues(AutoInterfaceDialogValues(4, -1));
  dialog.show();
  SaveDialogImage(dialog, "AutoInsertInterfaces.png");
  EXPECT_EQ(dialog.windowTitle(), "Automatic Insertion of Interface Objects");
  EXPECT_EQ(dialog.NotShown->text(), "    4");
  EXPECT_DOUBLE_EQ(dialog.PieChartSize->value(), 50);
  EXPECT_FALSE(dialog.InsertIFPC->isChecked());
  // Filling the edit while loading must not count as an edit by the user; otherwise the pie box
  // would be checked from the start.
  EXPECT_FALSE(dialog.PieChartSizeModified());
  dialog.PieChartSize->setValue(35);
  EXPECT_TRUE(dialog.InsertIFPC->isChecked());
  EXPECT_TRUE(dialog.PieChartSizeModified());
  // Because the size was modified, the result is the dialog's 35 and not the -1 passed in.
  EXPECT_DOUBLE_EQ(InterfacePieSizeFromDialog(dialog.Values(), dialog.PieChartSizeModified(), -1), 35);
}

TEST_F(AutoInsertDialogs, TheCommandsRunOnOkAndChangeNothingOnCancel) {
  // The window's only line is selected, so the counts below are those of one line: two breakers,
  // then one flow object.
  window_->Selection().Add(line_, false);
  AnswerNextDialog(false);
  EXPECT_EQ(AutoInsertLineDecorations(nullptr, *window_, TLineFlowDialogMode::InsertBreakers, true), 0);
  AnswerNextDialog(true);
  EXPECT_EQ(AutoInsertLineDecorations(nullptr, *window_, TLineFlowDialogMode::InsertBreakers, true), 2);
  EXPECT_EQ(ObjectsOfClass(TCBObject::StaticClass()), 2);
  AnswerNextDialog(true);
  EXPECT_EQ(AutoInsertLineDecorations(nullptr, *window_, TLineFlowDialogMode::InsertFlows, false), 1);
  EXPECT_EQ(ObjectsOfClass(TLineFlowObject::StaticClass()), 1);

  // Cancel leaves the settings as they were; OK stores the dialog's.
  KyAutoInsertSettings().AIMinKV = 69;
  AnswerNextDialog(false);
  EXPECT_EQ(AutoInsertWithDialog(nullptr, *window_, TAutoInsertCommand::Lines, true).Total(), 0);
  EXPECT_FLOAT_EQ(KyAutoInsertSettings().AIMinKV, 69);
  EXPECT_TRUE(KyAutoInsertSettings().AINoPieIfLimitIsZero);
  // AnswerNextDialog can only accept or reject, so a timer of its own changes the check box before
  // accepting.
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<Tautolinedlg*>(QApplication::activeModalWidget())) {
      dialog->cbALINoPieIfLimitIsZero->setChecked(true);
      dialog->accept();
    }
  });
  AutoInsertWithDialog(nullptr, *window_, TAutoInsertCommand::Lines, true);
  EXPECT_FALSE(KyAutoInsertSettings().AINoPieIfLimitIsZero);
  EXPECT_FLOAT_EQ(KyAutoInsertSettings().AIMinKV, 69);  // put back after the run
}

// Three runs over the same bus tie: a cancel, an OK with bus ties getting no stubs, and an OK that
// allows them. The line's vertices and the stored settings show what each run did.
TEST_F(AutoInsertDialogs, TheStubResetRunsWithItsDialogsSettingsAndCancelResetsNothing) {
  TDDObjectOptionList& levels = KyDefaultDrawingValues().GetList(TDDKind::LineXFMR);
  // Sets the stub size at each level of the line and transformer defaults, so the outcome does not
  // hang on which level the line's voltage picks.
  for (int i = 0; i < levels.Count(); ++i) levels.GetOption(i)->PutData(KyDDFieldStubSize, "2", 0);
  TBusObject* ends[2] = {};
  // The bus symbols stand at x 0 and 100, on the two end points of the line drawn in SetUp.
  for (const auto& [index, number, x] : {std::tuple{0, 7, 0.0}, std::tuple{1, 9, 100.0}}) {
    ends[index] = new TBusObject(window_.get(), KyObjectModeIdle, number, x, 0, 1, 20, 1, 1, 0);
    window_->Objects().Add(ends[index], false);
    ASSERT_TRUE(ends[index]->LinkObject());
    ends[index]->SetPokeRegion();
  }
  // The branch has no impedance: a bus tie, which keeps its line while bus ties get no stubs.
  line_->AttachToAnchor(ends[0], true);
  line_->AttachToSecondAnchor(ends[1]);
  line_->FromBusRef = ps_.GetBusByNumber(7);
  line_->ToBusRef = ps_.GetBusByNumber(9);
  // Just one of the two bus symbols is selected. With the selection box cleared later, a count of
  // 2 shows that the whole window was handled.
  window_->Selection().Add(ends[0], false);
  // A copy, so later changes to the line cannot alter what it is compared with.
  const std::vector<TLinePoint> drawn = line_->GetLineBody()->Vertices;

  int lineDialogHeight = 0;
  {
    Tautolinedlg lines(nullptr);
    lines.LoadValues(AutoLineDialogValues(TAutoInsertCommand::Lines, KyAutoInsertSettings(), 2));
    lines.show();
    lineDialogHeight = lines.height();
  }
  // Set by the timer once it finds the dialog. Without it the test could pass with the checks
  // inside the timer never run.
  bool shown = false;
  // Capturing locals by reference works because the reset below runs the dialog's event loop, and
  // so this timer, before it returns.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<Tautolinedlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown = true;
    SaveDialogImage(*dialog, "ResetStubs.png");
    EXPECT_TRUE(dialog->windowTitle().isEmpty());
    EXPECT_TRUE(dialog->chkAISelected->isEnabled());
    EXPECT_TRUE(dialog->chkAISelected->isChecked());
    EXPECT_TRUE(dialog->BusTies->isVisible());
    EXPECT_TRUE(dialog->NoBTBStubs->isVisible());
    EXPECT_EQ(dialog->MaxBTBI->text(), "  0.00010");
    for (QWidget* hidden : std::initializer_list<QWidget*>{dialog->panKVDependent, dialog->InsEquiv,
                                                          dialog->InsertTextFields, dialog->OneCB,
                                                          dialog->cbALINoPieIfLimitIsZero, dialog->cbAutoInsertMSLines})
      EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The positions are mapped to the dialog because a widget's own y is relative to its parent,
    // and the two may have different parents.
    EXPECT_LT(dialog->chkAISelected->mapTo(dialog, QPoint()).y(), dialog->BusTies->mapTo(dialog, QPoint()).y());
    EXPECT_LT(dialog->height(), lineDialogHeight);
    // Three real edits are made before rejecting, so the checks after the run prove that a cancel
    // drops them.
    dialog->chkAISelected->setChecked(false);
    dialog->NoBTBStubs->setChecked(false);
    dialog->MaxBTBI->setText("0.002");
    dialog->reject();
  });
  EXPECT_EQ(ResetStubLocationsWithDialog(nullptr, *window_), 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(line_->GetLineBody()->Vertices, drawn);
  EXPECT_TRUE(KyAutoInsertSettings().BusTieNoStubs);
  // The box stood checked in the dialog although this setting is false, so its state there did not
  // come from the stored value.
  EXPECT_FALSE(KyAutoInsertSettings().AIUseOnlySelected);
  EXPECT_FLOAT_EQ(KyAutoInsertSettings().BusTieMaxImp, 0.0001f);

  // OK on the whole window: both bus symbols are reset, the bus tie keeps its line while bus
  // ties get no stubs, and takes a stub at each end once they do.
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<Tautolinedlg*>(QApplication::activeModalWidget())) {
      dialog->chkAISelected->setChecked(false);
      dialog->accept();
    }
  });
  // The result counts bus symbols, not lines, so it is 2 even though the line stays as drawn.
  EXPECT_EQ(ResetStubLocationsWithDialog(nullptr, *window_), 2);
  EXPECT_EQ(line_->GetLineBody()->Vertices, drawn);
  QTimer::singleShot(0, [] {
    if (auto* dialog = dynamic_cast<Tautolinedlg*>(QApplication::activeModalWidget())) {
      dialog->chkAISelected->setChecked(false);
      dialog->NoBTBStubs->setChecked(false);
      // The tie's impedance of zero lies below the old limit and the new one; the new value is
      // there to show that OK stores it. What changes the line is the cleared no-stubs box.
      dialog->MaxBTBI->setText("0.002");
      dialog->accept();
    }
  });
  EXPECT_EQ(ResetStubLocationsWithDialog(nullptr, *window_), 2);
  EXPECT_FALSE(KyAutoInsertSettings().BusTieNoStubs);
  EXPECT_FALSE(KyAutoInsertSettings().AIUseOnlySelected);
  EXPECT_FLOAT_EQ(KyAutoInsertSettings().BusTieMaxImp, 0.002f);
  // The two drawn points plus one new point per end give 2 + 2 = 4.
  EXPECT_EQ(line_->GetLineBody()->Vertices.size(), 4u) << "a stub at each end";
}

TEST_F(AutoInsertDialogs, TheDataMemoGivesTheFieldOfTheCaptionChosenAndNoneWithoutOne) {
  TfrmDataMemo session(nullptr);
  session.show();
  SaveDialogImage(session, "DataMemo.png");
  EXPECT_EQ(session.windowTitle(), "Data memo");
  EXPECT_EQ(session.comboField->currentText(), "<SELECT>");
  EXPECT_EQ(session.GetSelectedField(), TKyFieldAddress{}) << "nothing chosen gives field 0";

  // Over a class with fields every caption of the list names its own field.
  TfrmDataMemo buses(nullptr, TBus::StaticClass());
  EXPECT_EQ(buses.GetSelectedField(), TKyFieldAddress{});
  TKyFieldCaptionList captions;
  // Filled here for the same class as the dialog's list, so that index i means the same caption in
  // both; the count check below guards that match.
  KyFillFieldCaptionList(TBus::StaticClass(), captions, KyAllFieldKinds, true, nullptr);
  ASSERT_EQ(buses.comboField->count(), static_cast<int>(captions.size()));
  ASSERT_FALSE(captions.empty());
  std::map<std::u16string, int> uses;
  // Counts the captions first, because a repeated one cannot be tied to a single field and is
  // skipped in the loop.
  for (const TKyFieldCaptionItem& item : captions) ++uses[item.Caption];
  int checked = 0;
  for (int i = 0; i < buses.comboField->count(); ++i) {
    const TKyFieldCaptionItem& item = captions[static_cast<std::size_t>(i)];
    if (uses[item.Caption] > 1 || !item.Field) continue;  // a caption used twice names its last field
    buses.comboField->setCurrentIndex(i);
    EXPECT_EQ(buses.GetSelectedField(), (TKyFieldAddress{item.Field->FieldType, item.Field->Location}))
        << buses.comboField->currentText().toStdString();
    ++checked;
  }
  // Guards against a loop that skips nearly all captions and passes without having compared
  // anything.
  EXPECT_GT(checked, 10);
}

}  // namespace auto_insert_dialogs_test
}  // namespace ky
