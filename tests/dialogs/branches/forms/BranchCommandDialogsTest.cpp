// The dialogs the branch dialog opens, driven offscreen through the modal runner: control
// options, correction tables, transformer bases, the per-unit impedance calculator, the
// outside line-parameter calculator and the line shunts. Each is rendered to a PNG.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QRegularExpression>
#include <QDialogButtonBox>

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/branches/forms/BranchDialogRegistration.h"
#include "dialogs/branches/forms/LineCalculatorDialogs.h"
#include "dialogs/branches/forms/LineDisplayOptions.h"
#include "dialogs/branches/forms/TransformerDialogs.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "files/NativeCaseFixture.h"
#include "grids/BranchGrids.h"
#include "grids/forms/BranchGridForms.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/LineShunts.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace branch_command_dialogs_test {

// Shows the widget, lets the pending layout and paint events run, and only then grabs it, so the
// picture has the final size. The name becomes the file name in the test folder. The widget is
// hidden afterwards, so a test that checks visibility later has to show it again.
void Render(QWidget& w, const char* name) {
  w.show();
  w.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/" + name + ".png")));
  w.hide();
}

std::string Text(QLineEdit* e) { return e->text().toStdString(); }

// Gives each test the 14-bus case, a message sink that records boxes and answers questions from a
// list, and the first transformer of the case.
class BranchCommandDialogsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The sink goes in before the case is read, so messages from reading reach it as well. The
    // earlier sink is kept for TearDown to put back.
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
    // The loop ends at the first transformer, as its condition also asks that none was found yet.
    for (TTRLine* b = ps_.FirstBranch(); b && !xf_; b = b->NextBranch())
      if (b->IsTransformer()) xf_ = b;
    ASSERT_NE(xf_, nullptr);
  }
  void TearDown() override {
    // The runner's function refers to this fixture and often to a test's local variables, and the
    // calculator can be a local object too. Both are global, so they are cleared before a later
    // test could call them.
    SetModalRunner({});
    SetLineParameterCalculator(nullptr);
    // A scripted answer that is left over means a question was not asked, which fails the test.
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // Runs the one dialog the command opens through Drive; a second dialog fails the test.
  template <typename TDialog, typename TDrive>
  void Expect(TDrive drive) {
    // Counted anew for each call, so a test checks opened_ right after the command it belongs to.
    opened_ = 0;
    // The runner outlives this call. It holds a copy of drive, but what drive captures by
    // reference has to live until the command has run.
    SetModalRunner([this, drive](QDialog& d) {
      ++opened_;
      // A dialog of another type fails the test and is answered as rejected, so the command under
      // test still returns.
      auto* dialog = dynamic_cast<TDialog*>(&d);
      EXPECT_NE(dialog, nullptr) << "an unexpected dialog: " << d.objectName().toStdString();
      return dialog ? drive(*dialog) : int(QDialog::Rejected);
    });
  }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
  TTRLine* xf_ = nullptr;
  int opened_ = 0;
};

TEST_F(BranchCommandDialogsTest, ControlOptionsFillTheTypeDefaultsAndReachTheTransformerOnOK) {
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(xf_, ps_);
  // Remembered before the types are switched, to show below that the tap comes back.
  const std::string tap = Text(dialog.Edit("ETaprat"));
  Expect<TXFControlOptions>([&](TXFControlOptions& c) {
    // Type 3 works on the angle: the ratio box shows the phase entry, and the limits and step
    // become degrees.
    c.SelectType(3);
    EXPECT_EQ(Text(c.Edit("tapratio")), Text(dialog.Edit("EPhase")));
    EXPECT_EQ(std::vector<std::string>({Text(c.Edit("tapmin")), Text(c.Edit("tapmax")), Text(c.Edit("StepSize")),
                                        Text(c.Edit("reglow")), Text(c.Edit("reghigh"))}),
              std::vector<std::string>({"-30.0000", "30.0000", "2.00000", "-10.0000", "10.0000"}));
    // Going back to type 1 has to bring back the tap and that type's own defaults, with nothing
    // left from the phase range.
    c.SelectType(1);
    EXPECT_EQ(Text(c.Edit("tapratio")), tap);
    EXPECT_EQ(std::vector<std::string>({Text(c.Edit("tapmin")), Text(c.Edit("tapmax")), Text(c.Edit("StepSize")),
                                        Text(c.Edit("reglow")), Text(c.Edit("reghigh"))}),
              std::vector<std::string>({"0.9000", "1.1000", "0.00625", "0.9900", "1.0100"}));
    // No table in the case: the button offers to insert one.
    EXPECT_EQ(c.TableButton()->text().toStdString(), "Insert Transformer Correction Table");
    Render(c, "xf-control-options");
    return int(QDialog::Accepted);
  });
  // The snapshot comes before the command, so the difference at the end covers both the control
  // options and the branch dialog's OK.
  const std::string before = test::BranchAux(ps_);
  dialog.ControlOptionsClick();
  EXPECT_EQ(opened_, 1);
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Item 1 of the options is stored as type 2. The absolute value accepts the type with either
  // sign.
  EXPECT_EQ(std::abs(xf_->GetXFType()), 2);
  EXPECT_FLOAT_EQ(xf_->XFData()->GetRegMax(), 1.01F);
  EXPECT_FALSE(test::ChangedLines(before, test::BranchAux(ps_)).empty());
}

TEST_F(BranchCommandDialogsTest, ControlOptionsShowTheSolvedValueAndErrorOfTheControlType) {
  ASSERT_NE(xf_->XFData(), nullptr);  // the case's transformers are off-nominal
  TBus* reg = xf_->GetToBus();
  // The regulated value is read at this bus, so it is set before a dialog is loaded.
  xf_->XFData()->SetRegBus(reg);
  const double v = reg->GetVoltPU();
  const double mw = xf_->GetMWFlowAtBus(xf_->GetFromBus(), false);
  // A flow near zero would print like an empty result, and the check of the real power text would
  // prove nothing.
  ASSERT_GT(std::fabs(mw), 0.01);
  struct TCase {
    std::int16_t type;
    float regMin, regMax;
    std::string value, error;
  } cases[] = {
      // The voltage is above its range: the error is what it exceeds the maximum by.
      {KyXFTypeLTC, 0.5F, static_cast<float>(v - 0.01), EntryText(7, 5, v), EntryText(7, 5, 0.01)},
      // Real power in the display base (per unit × 100), inside the range: no error.
      {KyXFTypePhase, -100, 100, EntryText(7, 1, mw * 100), EntryText(7, 1, 0.0)},
  };
  for (const TCase& t : cases) {
    xf_->SetXFType(t.type);
    xf_->XFData()->SetRegMin(t.regMin);
    xf_->XFData()->SetRegMax(t.regMax);
    // Made anew for each row, after the type and range are on the transformer, because the dialog
    // takes them over when it loads.
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(xf_, ps_);
    Expect<TXFControlOptions>([&](TXFControlOptions& c) {
      EXPECT_EQ(Text(c.Edit("RegValue")), t.value) << t.type;
      EXPECT_EQ(Text(c.Edit("RegError")), t.error) << t.type;
      EXPECT_EQ(Text(c.Edit("tapsense")), "");
      EXPECT_TRUE(c.Edit("RegValue")->isReadOnly());
      if (t.type == KyXFTypeLTC) Render(c, "xf-control-options-solved");
      // Rejected, so the dialog writes nothing and the next row starts from what the loop sets.
      return int(QDialog::Rejected);
    });
    dialog.ControlOptionsClick();
    EXPECT_EQ(opened_, 1);
  }
  // A new branch has no solution to show.
  TLineDisplayOptions fresh;
  // Loading from no branch stands for an insert, where neither a flow nor a voltage exists yet.
  fresh.LoadFromBranch(nullptr, ps_);
  Expect<TXFControlOptions>([&](TXFControlOptions& c) {
    EXPECT_EQ(Text(c.Edit("RegValue")), "");
    return int(QDialog::Rejected);
  });
  fresh.ControlOptionsClick();
}

TEST_F(BranchCommandDialogsTest, TheTypeFixedShowsTheMemoAndTheBaseCaseViewDisablesTheMiddle) {
  TXFControlOptions fixed(nullptr, ps_, "1.0", "0.0", false);
  TControlOptionTexts t;
  t.Item = 1;
  fixed.Fill(t);
  // value(1) is the memo's second line and gives an empty string if there is none, so a short memo
  // fails the comparison instead of stopping the program.
  EXPECT_EQ(fixed.Memo()->toPlainText().split('\n').value(1).toStdString(), "  Voltage Regulation (AVR)");
  EXPECT_TRUE(fixed.TableButton()->isHidden());
  // The view is switched before the second dialog is built and filled, and switched back at the
  // end.
  ps_.SetModelMode(KyModelModeDifference, false);
  TXFControlOptions view(nullptr, ps_, "1.0", "0.0", true);
  view.Fill(t);
  EXPECT_FALSE(view.findChild<QWidget*>("panMiddle")->isEnabled());
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(BranchCommandDialogsTest, CorrectionTablesSortTheirPointsAndSayWhyANewOneStaysOut) {
  {
    TXFCorOptions tables(nullptr, true, ps_);
    tables.LoadTable(nullptr, 0);
    EXPECT_EQ(Text(tables.Number()), "  1");
    EXPECT_FALSE(tables.Number()->isReadOnly());
    // Row 0 holds the position of a point and row 1 its factor; each column is one point.
    tables.Points()->setItem(0, 0, new QTableWidgetItem("1.05"));
    tables.Points()->setItem(1, 0, new QTableWidgetItem("1.1"));
    tables.OKClick();
    EXPECT_EQ(ps_.XFCorrections().Count(), 0);
    ASSERT_EQ(sink_.boxes.size(), 1U);  // a one-point table is not silently dropped
  }
  TXFCorOptions tables(nullptr, true, ps_);
  // With no table given, the second argument is the number a new table starts with.
  tables.LoadTable(nullptr, 4);
  // Out of order on purpose: storing has to sort them by position to 0.9, 1.0 and 1.1.
  const char* points[3][2] = {{"1.1", "1.2"}, {"0.9", "0.8"}, {"1.0", "1"}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) tables.Points()->setItem(r, c, new QTableWidgetItem(points[c][r]));
  tables.StoreTable();
  TXFCorrection* stored = ps_.XFCorrections().FindByNumber(4);
  ASSERT_NE(stored, nullptr);
  // Points of a stored table count from 1, so 1 is the lowest position and 3 the highest.
  EXPECT_EQ(*stored->GetPointPosition(1), 0.9F);
  EXPECT_EQ(*stored->GetPointPosition(3), 1.1F);
  // The grid is filled again from the stored table, so its second column now shows the middle
  // point, 1.0.
  EXPECT_EQ(tables.Points()->item(0, 1)->text().trimmed().toStdString(), "1.00000");
  // The number was open while the table was new and is locked once it is stored under it.
  EXPECT_TRUE(tables.Number()->isReadOnly());
  Render(tables, "xf-correction-tables");
  // Deleting the only table frees its users' links and closes the dialog.
  xf_->XFData()->SetCorrectionTable(4, stored);
  sink_.answers = {KyResultYes};
  // Rendering has hidden the dialog, so it is shown again; otherwise the last check would pass
  // without the delete closing it.
  tables.show();
  tables.DeleteClick();
  EXPECT_EQ(ps_.XFCorrections().Count(), 0);
  EXPECT_EQ(xf_->XFData()->GetCorrectionTableNumber(), 0);
  EXPECT_FALSE(tables.isVisible());
}

TEST_F(BranchCommandDialogsTest, CorrectionTablesListTheirUsersAndInsertOrDeletePointsFromTheMenu) {
  {
    TXFCorOptions tables(nullptr, true, ps_);
    tables.LoadTable(nullptr, 5);
    const char* points[2][2] = {{"0.9", "2"}, {"1.1", "2"}};  // a factor of 2 across the range
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r) tables.Points()->setItem(r, c, new QTableWidgetItem(points[c][r]));
    tables.StoreTable();
  }
  TXFCorrection* table = ps_.XFCorrections().FindByNumber(5);
  ASSERT_NE(table, nullptr);
  // Linked before the table is loaded, since the list of users is filled on loading.
  xf_->XFData()->SetCorrectionTable(5, table);
  TXFCorOptions tables(nullptr, true, ps_);
  tables.LoadTable(table, 0);
  QTableWidget* users = tables.UsedBy();
  ASSERT_EQ(users->columnCount(), 12);
  ASSERT_EQ(users->rowCount(), 1);
  // Columns 0 and 4 identify the two ends, 9 holds the entered reactance and 11 the corrected one.
  auto cell = [&](int c) { return users->item(0, c)->text().toStdString(); };
  EXPECT_EQ(cell(0), std::to_string(xf_->GetFromBus()->GetBusNum()));
  EXPECT_EQ(cell(4), xf_->GetToBus()->GetName());
  EXPECT_FALSE(cell(2).empty());
  EXPECT_EQ(cell(9), TrimBlank(EntryText(0, 5, xf_->GetX())));
  // The corrected impedance carries the table's factor.
  EXPECT_NEAR(std::stod(cell(11)), 2 * xf_->GetX(), 1e-5);

  ASSERT_NE(tables.PointMenu(), nullptr);
  const QList<QAction*> actions = tables.PointMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text().toStdString(), "Insert New Point");
  // A cell may have no item at all, as an inserted column can; it reads as an empty text here.
  auto at = [&](int r, int c) {
    QTableWidgetItem* item = tables.Points()->item(r, c);
    return item ? item->text().trimmed().toStdString() : std::string();
  };
  tables.Points()->setCurrentCell(0, 1);
  // Inserting at column 1 moves the point 1.1 to column 2 and leaves a blank column between the
  // two.
  actions[0]->trigger();
  EXPECT_EQ(at(0, 0), "0.90000");
  EXPECT_EQ(at(0, 1), "");
  EXPECT_EQ(at(0, 2), "1.10000");
  tables.Points()->setCurrentCell(0, 0);
  // Deleting column 0 moves the rest one to the left, so the blank column comes first and 1.1
  // second.
  actions[1]->trigger();
  EXPECT_EQ(at(0, 0), "");
  EXPECT_EQ(at(0, 1), "1.10000");
  Render(tables, "xf-correction-tables-users");
  // Without editing there is no menu to open.
  TXFCorOptions view(nullptr, false, ps_);
  EXPECT_EQ(view.PointMenu(), nullptr);
}

TEST_F(BranchCommandDialogsTest, TransformerParametersShowTheModelsAndEquationsOnPagesOfTheirOwn) {
  TXFBaseTexts texts;
  for (auto& t : texts) t = "1";
  TFrmXFBaseParam base(nullptr, false, texts);
  QTabWidget* pages = base.Pages();
  ASSERT_EQ(pages->count(), 4);
  EXPECT_EQ(pages->tabText(0).toStdString(), "Transformer Base Parameters");
  EXPECT_EQ(pages->tabText(3).toStdString(), "Conversion Equations");
  // One row for each of the pages 1 to 3, page 0 having no figure listed. A null fills the second
  // place where a page has a single figure.
  const char* figures[3][2] = {{"TransformerBaseFigure", nullptr},
                               {"SystemModelFigure", nullptr},
                               {"TapEquationsFigure", "ImpedanceEquationsFigure"}};
  for (int page = 1; page < 4; ++page) {
    for (const char* name : figures[page - 1]) {
      if (!name) continue;
      EXPECT_NE(pages->widget(page)->findChild<QWidget*>(name), nullptr) << name;
    }
  }
  // The size is fixed once, before the pages are walked through, so the figures are later measured
  // against one width.
  base.resize(base.sizeHint());
  base.show();
  for (int page = 0; page < 4; ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    const std::string out = ky::test::TestFolder().string() + "/xf-base-parameters-page" + std::to_string(page) + ".png";
    EXPECT_TRUE(base.grab().save(QString::fromStdString(out)));
  }
  // Every figure fits the dialog's width.
  for (QWidget* figure : base.findChildren<QWidget*>(QRegularExpression("Figure$")))
    EXPECT_LE(figure->sizeHint().width(), base.width()) << figure->objectName().toStdString();
}

TEST_F(BranchCommandDialogsTest, EachDialogAndPageNamesItsHelpTopic) {
  auto context = [](const QWidget& w) { return w.property("helpContext").toInt(); };
  std::vector<TLineShuntCopy> copies;
  // The -1 opens the dialog for a new shunt instead of one of the copies.
  TLineShuntOptions shunt(nullptr, copies, -1, "1", "2", "1");
  TXFCorOptions tables(nullptr, true, ps_);
  TImpedanceCalculatorValues values;
  values.KV = 138;
  TfrmPerUnitImpedanceCalculator calculator(nullptr, values);
  TXFBaseTexts texts;
  TFrmXFBaseParam base(nullptr, false, texts);
  TLineDisplayOptions branch;
  const std::pair<const QWidget*, int> cases[] = {
      {&shunt, 1223}, {&tables, 1244}, {&calculator, 1224}, {&base, 1239}, {&branch, 1220}};
  for (const auto& [widget, expected] : cases) {
    EXPECT_EQ(context(*widget), expected) << widget->objectName().toStdString();
    EXPECT_NE(widget->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr)
        << widget->objectName().toStdString();
  }
  // The first page has a topic of its own, apart from the 1220 of the dialog around it.
  EXPECT_EQ(context(*branch.Pages()->widget(0)), 1222);
  TXFControlOptions control(nullptr, ps_, "1.0", "0.0", true);
  TControlOptionTexts t;
  // One dialog is filled again and again, so its topic has to follow the control type. The items 0
  // and 1 share a topic.
  for (const auto& [item, expected] : {std::pair{1, 1241}, {2, 1242}, {3, 1243}, {0, 1241}}) {
    t.Item = item;
    control.Fill(t);
    EXPECT_EQ(context(control), expected) << item;
  }
}

TEST_F(BranchCommandDialogsTest, TheLabelManagerAddsDeletesAndMakesPrimaryAndThePanelFollows) {
  // Labels need a manager in the case, so one is created if reading the case did not bring any.
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  ASSERT_NE(line, nullptr);
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  auto* panel = dialog.findChild<QLabel*>("panPrimaryLabel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->text().toStdString(), "no labels");
  // The aliases button stays hidden for this branch although labels can be managed.
  EXPECT_TRUE(dialog.findChild<QPushButton*>("btnAliases")->isHidden());
  Expect<TfrmLabelManagerDialog>([&](TfrmLabelManagerDialog& m) {
    auto items = [&] {
      std::vector<std::string> out;
      for (int i = 0; i < m.List()->count(); ++i) out.push_back(m.List()->item(i)->text().toStdString());
      return out;
    };
    EXPECT_TRUE(m.Primary()->isChecked());  // the first label becomes primary
    m.NewLabel()->setText("   ");
    m.AddNewClick();
    EXPECT_EQ(sink_.boxes.size(), 1U);  // a blank label is refused
    EXPECT_TRUE(items().empty());
    m.NewLabel()->setText(" North ");
    m.AddNewClick();
    // Unticked, so that the second label is added behind the first and does not replace it as
    // primary.
    m.Primary()->setChecked(false);
    m.NewLabel()->setText("Alpha");
    m.AddNewClick();
    EXPECT_EQ(items(), std::vector<std::string>({" North ", "Alpha"}));  // kept as typed, primary first
    // Exactly one selected label can be made primary. That moves it to the front of the list, and
    // selecting both disables the button again.
    m.List()->item(1)->setSelected(true);
    EXPECT_TRUE(m.MakePrimaryButton()->isEnabled());
    m.MakePrimaryClick();
    EXPECT_EQ(items(), std::vector<std::string>({"Alpha", " North "}));
    m.List()->selectAll();
    EXPECT_FALSE(m.MakePrimaryButton()->isEnabled());
    // Only one answer is scripted for the two labels, and TearDown checks that it was used.
    sink_.answers = {KyResultYes};  // one question for both
    m.DeleteClick();
    EXPECT_TRUE(items().empty());
    // After the deletion this is again the first label, so it becomes the primary one the panel
    // shows when the manager closes.
    m.NewLabel()->setText("Keep");
    m.AddNewClick();
    Render(m, "label-manager");
    return int(QDialog::Accepted);
  });
  dialog.LabelsClick();
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(panel->text().toStdString(), "Keep");
}

TEST_F(BranchCommandDialogsTest, TransformerBasesRefuseBadEntriesAndConvertBack) {
  TXFBaseTexts texts;
  for (auto& t : texts) t = "1";
  {
    TFrmXFBaseParam base(nullptr, false, texts);
    base.Edit(kBaseMVA)->setText("0");
    base.OKClick();
    EXPECT_NE(base.result(), QDialog::Accepted);
    // The base is still 0 here, yet the message is about X: an unreadable entry is reported ahead
    // of a base that is not greater than zero.
    base.Edit(kBaseX)->setText("abc");
    base.OKClick();
    ASSERT_EQ(sink_.boxes.size(), 2U);
    EXPECT_EQ(sink_.boxes[0], "MVA Base: must be greater than zero.");
    EXPECT_EQ(sink_.boxes[1], "Invalid X specified.");
    Render(base, "xf-base-parameters");
  }
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(xf_, ps_);
  // The text is compared, not the number, so converting there and back must not change a single
  // shown digit.
  const std::string x = Text(dialog.Edit("EX"));
  Expect<TFrmXFBaseParam>([&](TFrmXFBaseParam& b) {
    // For type 4 the tap entry is locked; for the other types it can be edited.
    EXPECT_EQ(b.Edit(kBaseTap)->isEnabled(), xf_->GetXFType() != 4);
    return int(QDialog::Accepted);  // unchanged texts convert back to the same values
  });
  dialog.XFBasesClick();
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(Text(dialog.Edit("EX")), x);
}

TEST_F(BranchCommandDialogsTest, PerUnitCalculatorConvertsAndReturnsInTheUnitItWasGiven) {
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  ASSERT_NE(line, nullptr);
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  dialog.SetPort(nullptr);
  Expect<TfrmPerUnitImpedanceCalculator>([&](TfrmPerUnitImpedanceCalculator& c) {
    EXPECT_TRUE(c.Edit("rseVoltageBase")->isReadOnly());  // an existing branch
    // Unlocked by the test, so that the expected numbers rest on 138 kV whatever the bus voltage
    // is.
    c.Edit("rseVoltageBase")->setReadOnly(false);
    c.Edit("rseVoltageBase")->setText("138");
    // Called by hand after the text is set, before any conversion uses the new base.
    c.VoltageBaseChanged();
    c.Edit("rseDistance")->setText("10");
    for (const char* e : {"rseXOhm", "rseBMho", "rseGMho"}) c.Edit(e)->setText("0");
    c.Edit("rseROhm")->setText("0.1");
    c.ElectricalToPerUnit();
    // The base impedance is 138² / 100 = 190.44 ohms, and 0.1 ohm per mile over 10 miles is 1 ohm,
    // so R is 1 / 190.44 = 0.005251.
    EXPECT_NEAR(ReadEntryNumberDef(Text(c.Edit("rseRpu")), 0), 0.005251, 5e-7);
    TLimitArray amps{};
    amps[0] = 100;
    c.AmpsGrid()->SetLimits(amps, 1);
    c.ElectricalToPerUnit();
    // √3 × 138 kV × 100 A / 1000 = 23.902 MVA.
    EXPECT_EQ(c.MVAGrid()->Texts()[0], "    23.902");
    sink_.answers = {KyResultYes};
    // Changing from miles to kilometres asks whether to convert. With Yes the distance grows to
    // 16.093 and the ohms per length shrink by the same factor, so the line as a whole stays the
    // same.
    c.UnitClicked(1);
    EXPECT_NEAR(ReadEntryNumberDef(Text(c.Edit("rseROhm")), 0), 0.1 / 1.609344, 1e-6);
    EXPECT_NEAR(ReadEntryNumberDef(Text(c.Edit("rseDistance")), 0), 16.093, 1e-3);
    Render(c, "per-unit-impedance-calculator");
    return int(QDialog::Accepted);
  });
  dialog.FromPerDistanceClick();
  EXPECT_EQ(opened_, 1);
  EXPECT_NEAR(ReadEntryNumberDef(Text(dialog.Edit("rseLength")), 0), 10, 1e-3);  // back in miles
  EXPECT_EQ(Text(dialog.Edit("ER")), "  0.00525");
  EXPECT_EQ(dialog.LimitGrid()->Texts()[0], "    23.902");
}

// Answers 5 km and eight ratings; Spoil answers no impedance.
class TFakeCalculator : public ILineParameterCalculator {
 public:
  bool Available() const override { return true; }
  std::optional<TLineParameterResult> Calculate(const TLineParameterRequest&, std::string&) override {
    // The length is given in kilometres, unit 1, while the branch dialog keeps miles, so the
    // caller has to convert it.
    TLineParameterResult r;
    r.Length = 5;
    r.LengthUnit = 1;
    r.R = spoil ? 0 : 0.012;
    r.X = spoil ? 0 : 0.09;
    r.B = 0.03;
    r.Ratings = {10, 20, 30, 40, 50, 60, 70, 80};
    r.ConductorType = u"Drake";
    return r;
  }
  // Switched by the test between two clicks, so one installed calculator gives both a refused and
  // an accepted result.
  bool spoil = false;
};

TEST_F(BranchCommandDialogsTest, OutsideCalculatorResultsAreCheckedAndFillAllEightRatings) {
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  dialog.FromConductorTypeClick();  // none installed: said, nothing changes
  ASSERT_EQ(sink_.boxes.size(), 1U);
  TFakeCalculator fake;
  SetLineParameterCalculator(&fake);
  fake.spoil = true;
  // Kept to show that a result without impedance leaves the entry alone and only brings a message.
  const std::string r = Text(dialog.Edit("ER"));
  dialog.FromConductorTypeClick();
  EXPECT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(Text(dialog.Edit("ER")), r);
  fake.spoil = false;
  dialog.FromConductorTypeClick();
  // 5 km / 1.609344 = 3.10686 miles.
  EXPECT_NEAR(ReadEntryNumberDef(Text(dialog.Edit("rseLength")), 0), 3.10686, 1e-5);
  // Index 7 is the eighth rating, which shows that the whole set was taken over and not just the
  // first few.
  EXPECT_EQ(dialog.LimitGrid()->Texts()[7], "    80.000");
  // The conductor type is on the branch before OK is clicked, whereas the ratings are checked
  // there only after it.
  EXPECT_EQ(line->GetConductorType(), u"Drake");
  dialog.OKClick();
  // Ratings are stored per unit on a base of 100, so the 80 in the grid is 0.8 on the branch.
  EXPECT_FLOAT_EQ(line->GetRatings()[7] * 100, 80.0F);
}

TEST_F(BranchCommandDialogsTest, LineShuntsProposeAFreeIDAndRefuseNoAdmittanceFirst) {
  // IDs count separately for each end: one end has 1 and 2, so 3 is proposed, and the other has
  // only 1, so choosing it proposes 2.
  std::vector<TLineShuntCopy> copies = {{"1", true, 1, 0, 0.1F}, {"2", true, 1, 0, 0.1F}, {"1", false, 1, 0, 0.1F}};
  TLineShuntOptions shunt(nullptr, copies, -1, "1", "2", " 1");
  EXPECT_EQ(Text(shunt.Edit("IDnum")), "3");
  shunt.ShuntLocationClick(1);
  EXPECT_EQ(Text(shunt.Edit("IDnum")), "2");
  // Now both the ID and the admittance are missing, and the one message must name the admittance.
  shunt.Edit("IDnum")->clear();
  shunt.OKClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("conductance"), std::string::npos);
  shunt.Edit("IDnum")->setText("2");
  shunt.Edit("b")->setText("0.05");
  shunt.OKClick();
  EXPECT_EQ(shunt.result(), QDialog::Accepted);
  // The dialog works on the caller's list, so the accepted shunt appears as its fourth entry.
  EXPECT_EQ(copies.size(), 4U);
  Render(shunt, "line-shunt-information");
  // Through the branch dialog the shunt reaches the branch on OK.
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  // "Line Shunts" opens the working list's window; its Insert opens the shunt dialog.
  RegisterBranchDialogs();
  int shuntDialogs = 0, windows = 0;
  // Expect handles a single dialog type, but here the window opens shunt dialogs from within its
  // own run, so the runner tells the two apart itself.
  SetModalRunner([&](QDialog& d) {
    if (auto* s = dynamic_cast<TLineShuntOptions*>(&d)) {
      ++shuntDialogs;
      // Different values for the two inserts, so the order in which they reach the branch can be
      // checked.
      s->Edit("b")->setText(shuntDialogs == 1 ? "0.04" : "0.03");
      s->OKClick();
      return s->result();
    }
    if (auto* w = dynamic_cast<TLineShuntRecListForLineDlg*>(&d)) {
      ++windows;
      auto& grid = static_cast<TKyLineShuntStringGrid&>(w->Grid());
      grid.DoInsert();
      // The first shunt exists only in the working list at this point, so the second has to find
      // its free ID there and not on the branch.
      grid.DoInsert();
      Render(*w, "line-shunts-window");
      return int(QDialog::Accepted);
    }
    ADD_FAILURE() << "an unexpected dialog: " << d.objectName().toStdString();
    return int(QDialog::Rejected);
  });
  dialog.LineShuntsClick();
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(shuntDialogs, 2);
  EXPECT_TRUE(line->LineShunts().empty());  // not before the apply
  // The box follows the working list already, ahead of the branch itself.
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbHasLineShunts")->isChecked());
  dialog.OKClick();
  ASSERT_EQ(line->LineShunts().size(), 2U);
  EXPECT_FLOAT_EQ(line->LineShunts()[0]->GetB(), 0.04F);
  EXPECT_EQ(line->LineShunts()[1]->GetID(), "2");  // the second took the next free ID
  EXPECT_FLOAT_EQ(line->LineShunts()[1]->GetB(), 0.03F);
}

TEST_F(BranchCommandDialogsTest, InTheCaseAShuntIsWrittenIntoTheBranchItsNumbersNameAndRefusalsWriteNothing) {
  // Branch data together with the line shunt section, as a shunt is a record of its own.
  auto aux = [this] {
    return test::BranchAux(ps_) + test::WriteFullPrecisionSections(ps_, 0, {&TLineShunts::StaticClass()});
  };
  auto enter = [](TLineShuntOptions& d, const char* from, const char* to, const char* circuit, const char* id,
                  const char* g, const char* b) {
    d.Edit("EfBusNum")->setText(from);
    d.Edit("EtBusNum")->setText(to);
    d.Edit("ECircuit")->setText(circuit);
    d.Edit("IDnum")->setText(id);
    d.Edit("g")->setText(g);
    d.Edit("b")->setText(b);
  };
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, "1"});
  ASSERT_NE(line, nullptr);
  // Cleared before the refusals, so a dialog that marks the case without changing it would be
  // noticed too.
  ps_.SetModified(false);
  const std::string before = aux();
  struct TRefusal {
    const char *from, *to, *circuit, *id, *g, *b, *message;
  } refusals[] = {
      {"1", "2", "1", "", "0", "", "conductance"},  // no admittance is named before the empty ID
      {"1", "2", "1", "", "0.1", "", "ID for"},
      {"1", "2", "7", "1", "0.1", "", "does not exist"},
      {"1", "3", "1", "1", "0.1", "", "does not exist"},
      {"", "2", "1", "1", "0.1", "", "does not exist"},
  };
  for (const TRefusal& r : refusals) {
    TLineShuntOptions d(nullptr, ps_, nullptr);
    EXPECT_TRUE(d.Edit("EfBusNum")->isEnabled());
    enter(d, r.from, r.to, r.circuit, r.id, r.g, r.b);
    // Emptied for each row, so the count of one below belongs to this refusal alone.
    sink_.boxes.clear();
    d.OKClick();
    EXPECT_NE(d.result(), QDialog::Accepted) << r.message;
    ASSERT_EQ(sink_.boxes.size(), 1U) << r.message;
    EXPECT_NE(sink_.boxes[0].find(r.message), std::string::npos) << sink_.boxes[0];
  }
  {
    TLineShuntOptions cancelled(nullptr, ps_, nullptr);
    enter(cancelled, "1", "2", "1", "1", "", "0.05");
    cancelled.reject();
  }
  EXPECT_EQ(aux(), before);
  EXPECT_FALSE(ps_.GetModified());
  // In the difference view OK closes and writes nothing.
  ps_.SetModelMode(KyModelModeDifference, false);
  {
    TLineShuntOptions view(nullptr, ps_, nullptr);
    enter(view, "1", "2", "1", "1", "", "0.05");
    view.OKClick();
    EXPECT_EQ(view.result(), QDialog::Accepted);
  }
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(aux(), before);

  TLineShuntOptions added(nullptr, ps_, nullptr);
  enter(added, "2", "1", "1", "1", "", "0.05");  // the reversed ends name the branch too
  added.OKClick();
  EXPECT_EQ(added.result(), QDialog::Accepted);
  ASSERT_EQ(line->LineShunts().size(), 1U);
  // The dialog hands out the very object the branch owns, not a copy, so the pointer is good only
  // as long as the branch keeps the shunt.
  EXPECT_EQ(added.Shunt(), line->LineShunts()[0].get());
  EXPECT_FLOAT_EQ(added.Shunt()->GetB(), 0.05F);
  EXPECT_TRUE(ps_.GetModified());
  EXPECT_FALSE(test::ChangedLines(before, aux()).empty());
  Render(added, "line-shunt-information-case");

  TLineShuntOptions taken(nullptr, ps_, nullptr);
  // Same branch, end and ID but other values: the key alone makes it a duplicate, and the existing
  // shunt is not overwritten.
  enter(taken, "1", "2", "1", "1", "0.2", "");
  sink_.boxes.clear();
  taken.OKClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("already exists"), std::string::npos);
  EXPECT_EQ(line->LineShunts().size(), 1U);

  // An existing shunt keeps its branch, ID and end; its values change.
  const std::string withShunt = aux();
  TLineShuntOptions edited(nullptr, ps_, line->LineShunts()[0].get());
  // The numbers come from the branch, so bus 1 is shown as the from end although the shunt was
  // entered with 2 first.
  EXPECT_EQ(Text(edited.Edit("EfBusNum")), "1");
  EXPECT_EQ(Text(edited.Edit("ECircuit")), "1");
  // The fields that identify the shunt are locked, so an edit cannot move it to another branch or
  // onto the ID of another shunt.
  EXPECT_FALSE(edited.Edit("EfBusNum")->isEnabled());
  EXPECT_FALSE(edited.Edit("IDnum")->isEnabled());
  edited.Edit("b")->setText("0.07");
  edited.Edit("g")->setText("0.01");
  edited.OKClick();
  EXPECT_EQ(edited.result(), QDialog::Accepted);
  ASSERT_EQ(line->LineShunts().size(), 1U);
  EXPECT_FLOAT_EQ(line->LineShunts()[0]->GetB(), 0.07F);
  EXPECT_FLOAT_EQ(line->LineShunts()[0]->GetG(), 0.01F);
  EXPECT_FALSE(test::ChangedLines(withShunt, aux()).empty());
}

TEST_F(BranchCommandDialogsTest, AWindingConvertedToALineTakesItsTransformerAtOnceAndTheLastDeleteCloses) {
  // A case of its own with three-winding transformers; the fixture's 14-bus case is not touched.
  TOPFSystem ps("every kind");
  test::BuildEveryKindCase(ps);
  test::AddCompositeBranches(ps);
  const int transformers = ps.ThreeWindingXFCount();
  ASSERT_GT(transformers, 0);
  TTRLine* winding = ps.FindBranch(3, 7, "1");
  ASSERT_NE(winding, nullptr);
  // The branch has to be a winding of a transformer, or the conversion below would have nothing to
  // take away.
  ASSERT_NE(winding->GetThreeWindingXF(), nullptr);
  {
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(winding, ps);
    EXPECT_TRUE(dialog.Edit("magG")->isReadOnly());
    sink_.answers = {KyResultYes};
    dialog.ConvertClick();
    // Checked without an OK click: the conversion acts on the case immediately, removes the whole
    // transformer and leaves the former winding as a plain line.
    EXPECT_EQ(ps.ThreeWindingXFCount(), transformers - 1);
    EXPECT_FALSE(winding->IsTransformer());
    EXPECT_EQ(winding->GetThreeWindingXF(), nullptr);
  }
  // Deleting the last branch of the list shows the one before; the only one closes.
  TTRLine* last = ps.FirstBranch();
  while (last->NextBranch()) last = last->NextBranch();
  // The key is copied before the delete, because the dialog is to move to this branch once the
  // last one is gone.
  const TBranchKey before = KeyOfBranch(*last->PrevBranch());
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(last, ps);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(dialog.ShownKey(), before);
  // Removes every branch except the one shown. With more than one left, the first has a successor,
  // so stepping past the shown branch cannot give null.
  while (ps.BranchCount() > 1) {
    TTRLine* other = ps.FirstBranch();
    if (KeyOfBranch(*other) == dialog.ShownKey()) other = other->NextBranch();
    ps.DeleteBranch(other);
  }
  // Shown first, so that the final check proves that deleting the only branch closed the dialog.
  dialog.show();
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps.BranchCount(), 0);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace branch_command_dialogs_test
}  // namespace ky
