/*
 * Holds the branch pie's options dialog and the Qt front end through which the case pies open
 * their menus and dialogs. The front end picks a dialog by the object's class, fills it from the
 * object's values, runs it modally and applies the result only after OK. The pie dialog itself
 * checks nothing: OK closes it, and applying the values decides whether the change counts.
 * InstallCasePieFrontEnd registers the single front end object and has to run before the menus and
 * dialogs can be reached through it.
 */
#include "oneline/casepies/forms/LinePieDisplayOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analysis/sensitivity/forms/LineCorrectionForm.h"
#include "case/PowerSystem.h"
#include "oneline/autoinsert/forms/LineFlowObjectDisplayOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casepies/forms/GaugeOptionsDialogs.h"
#include "oneline/forms/PieChartGaugeDialog.h"
#include "ui/forms/QtText.h"

namespace ky {

TLinePieDisplayOptions::TLinePieDisplayOptions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Line/Transformer Flow Pie Chart");
  auto* layout = new QVBoxLayout(this);

  auto* keys = new QGroupBox("Line/Transformer");
  auto* keyGrid = new QGridLayout(keys);
  NearBus = new QLineEdit;
  FarBus = new QLineEdit;
  Circuit = new QLineEdit;
  Circuit->setMaxLength(2);
  NearName = new QLabel;
  FarName = new QLabel;
  keyGrid->addWidget(new QLabel("Near Bus"), 0, 0);
  keyGrid->addWidget(NearBus, 0, 1);
  keyGrid->addWidget(NearName, 0, 2);
  keyGrid->addWidget(new QLabel("Far Bus"), 1, 0);
  keyGrid->addWidget(FarBus, 1, 1);
  keyGrid->addWidget(FarName, 1, 2);
  keyGrid->addWidget(new QLabel("Circuit"), 2, 0);
  keyGrid->addWidget(Circuit, 2, 1);
  keyGrid->setColumnStretch(2, 1);
  layout->addWidget(keys);

  auto* middle = new QHBoxLayout;
  RatingPanel = new QGroupBox("Loading");
  auto* ratingForm = new QFormLayout(RatingPanel);
  Rating = new QLineEdit;
  Percent = new QLineEdit;
  // The percent is for display only: Fill writes it and Values does not read it back.
  Percent->setReadOnly(true);
  ratingForm->addRow("MVA Rating", Rating);
  ratingForm->addRow("Percent", Percent);
  middle->addWidget(RatingPanel);

  auto* look = new QGroupBox("Display");
  auto* lookForm = new QVBoxLayout(look);
  auto* sizeRow = new QFormLayout;
  Size = new QLineEdit;
  sizeRow->addRow("Size", Size);
  lookForm->addLayout(sizeRow);
  Anchored = new QCheckBox("Anchored");
  IgnoreDynamicSizing = new QCheckBox("Ignore Dynamic Sizing");
  IgnoreDynamicOpenSizing = new QCheckBox("Ignore Dynamic Open Sizing");
  AlwaysShowValue = new QCheckBox("Always Show Value (Percent)");
  for (QCheckBox* box : {Anchored, IgnoreDynamicSizing, IgnoreDynamicOpenSizing, AlwaysShowValue})
    lookForm->addWidget(box);
  middle->addWidget(look);
  layout->addLayout(middle);

  StyleGroup = new QGroupBox("Style");
  auto* styleGrid = new QGridLayout(StyleGroup);
  Style = new QButtonGroup(this);
  for (int i = 0; i < 7; ++i) {
    auto* button = new QRadioButton(KyLinePieStyleItems[i]);
    Style->addButton(button, i);
    // Item 0 stands alone on the top row; the other six fill two columns of three, going down
    // first. Item 3 lands in row 3, column 0, and item 4 in row 1, column 1.
    styleGrid->addWidget(button, i == 0 ? 0 : (i - 1) % 3 + 1, i == 0 ? 0 : (i - 1) / 3);
  }
  layout->addWidget(StyleGroup);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // OK accepts at once, so unlike the gauge dialogs this one does not stay open on a bad entry.
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TLinePieDisplayOptions::Fill(const TLinePieDialogValues& v) {
  // The whole struct is kept because it holds more than the controls can give back, such as the
  // read-only flags and the bus names; Values starts from it.
  shown_ = v;
  NearBus->setText(Q(v.NearBus));
  FarBus->setText(Q(v.FarBus));
  Circuit->setText(Q(v.Circuit));
  NearName->setText(Q(v.NearName));
  FarName->setText(Q(v.FarName));
  // The keys are locked by their own flag, apart from the one for rating, size, anchoring and
  // style, so a pie can have fixed keys and editable values.
  for (QLineEdit* key : {NearBus, FarBus, Circuit}) key->setReadOnly(v.KeysReadOnly);
  // Hiding the panel does not empty it: the rating is still filled in and read back, so it comes
  // through unchanged.
  RatingPanel->setVisible(v.RatingVisible);
  Rating->setText(Q(v.Rating));
  Percent->setText(Q(TrimBlank(v.Percent)));
  Size->setText(Q(v.Size));
  Rating->setReadOnly(v.ValuesReadOnly);
  Size->setReadOnly(v.ValuesReadOnly);
  Anchored->setChecked(v.Anchored);
  // A check box has no read-only state, so it is disabled instead. The sizing and show-value boxes
  // stay usable even when the values are read-only.
  Anchored->setEnabled(!v.ValuesReadOnly);
  IgnoreDynamicSizing->setChecked(v.IgnoreDynamicSizing);
  IgnoreDynamicOpenSizing->setChecked(v.IgnoreDynamicOpenSizing);
  AlwaysShowValue->setChecked(v.AlwaysShowValue);
  if (QAbstractButton* b = Style->button(v.StyleItem)) b->setChecked(true);
  StyleGroup->setEnabled(!v.ValuesReadOnly);
}

TLinePieDialogValues TLinePieDisplayOptions::Values() const {
  // Starting from the filled values lets fields without an editable control pass through
  // unchanged; the lines below overwrite only what the user can alter.
  TLinePieDialogValues v = shown_;
  v.NearBus = NearBus->text().toStdString();
  v.FarBus = FarBus->text().toStdString();
  v.Circuit = Circuit->text().toStdString();
  v.Rating = Rating->text().toStdString();
  v.Size = Size->text().toStdString();
  v.Anchored = Anchored->isChecked();
  v.IgnoreDynamicSizing = IgnoreDynamicSizing->isChecked();
  v.IgnoreDynamicOpenSizing = IgnoreDynamicOpenSizing->isChecked();
  v.AlwaysShowValue = AlwaysShowValue->isChecked();
  // With no button checked the id is -1, which is reported as item 0.
  v.StyleItem = Style->checkedId() < 0 ? 0 : Style->checkedId();
  return v;
}

namespace {

class TQtCasePieFrontEnd : public IKyCasePieFrontEnd {
 public:
  // Returns the index of the chosen entry in items, or -1 when the menu is dismissed. The caller
  // therefore has to read the result against the same list.
  int PopUpMenu(const TScreenObject&, const std::vector<TCasePieMenuItem>& items, int, int) override {
    QMenu menu(QApplication::activeWindow());
    QMenu* buses = nullptr;  // the window's "Bus Information", made at its first bus item
    int triggered = -1;      // an item run by other ways than a click in the menu
    for (std::size_t i = 0; i < items.size(); ++i) {
      const TCasePieMenuItem& item = items[i];
      QAction* action = nullptr;
      if (item.BusNumber != 0) {
        // Made on demand, so a menu without bus items has no empty submenu. It takes the place of
        // the first bus item, and later bus items join it there, even if other items come between.
        if (!buses) buses = menu.addMenu(QString::fromStdU16String(GetPmiText("frmPwrFlowOneline", "KYS_PMI_BusInformation")));
        action = buses->addAction(QString::fromStdU16String(item.Caption));
      } else {
        const std::u16string caption = GetPmiText("PowerOb2", item.CaptionKey);
        // A key without a caption text is shown as the key itself, so the entry does not appear
        // blank.
        action = menu.addAction(caption.empty() ? Q(item.CaptionKey) : QString::fromStdU16String(caption));
      }
      // The index into items travels with the action, because positions in the menu differ from it
      // once bus items move into the submenu: with a bus item at 0 and 1, item 2 is the second
      // top-level entry.
      action->setData(static_cast<int>(i));
      QObject::connect(action, &QAction::triggered, &menu, [&triggered, i] { triggered = static_cast<int>(i); });
    }
    QAction* chosen = menu.exec(QCursor::pos());
    // exec also returns actions chosen in the submenu. When it returns null, an action triggered
    // in another way still counts through the variable set by the handler.
    return chosen ? chosen->data().toInt() : triggered;
  }
  bool ShowOptions(TScreenObject& object) override {
    // Null when the object has no window or the window's model is not a power system; the gauge
    // dialogs then offer empty lists to choose from.
    TPowerSystem* ps = object.Window ? dynamic_cast<TPowerSystem*>(object.Window->GetCaseModel()) : nullptr;
    if (auto* bus = dynamic_cast<TBusGauge*>(&object)) {
      TfrmVoltageGaugeOptions dialog(QApplication::activeWindow(), ps);
      dialog.Fill(VoltageGaugeDialogValues(*bus));
      if (dialog.exec() != QDialog::Accepted) return false;
      // The dialog lives on the stack and closing only hides it, so its controls can still be read
      // here. After Cancel this is not reached and the gauge keeps its options.
      ApplyVoltageGaugeDialogValues(*bus, dialog.Values());
      return true;
    }
    if (auto* line = dynamic_cast<TLineGaugeObject*>(&object)) {
      TfrmLineGaugeOptions dialog(QApplication::activeWindow(), ps);
      dialog.Fill(LineGaugeDialogValues(*line));
      if (dialog.exec() != QDialog::Accepted) return false;
      ApplyLineGaugeDialogValues(*line, dialog.Values());
      return true;
    }
    if (auto* flow = dynamic_cast<TLineFlowObject*>(&object))
      return ShowLineFlowObjectOptions(QApplication::activeWindow(), *flow);
    auto* pie = dynamic_cast<TLinePieChartObject*>(&object);
    if (!pie) return false;
    TLinePieDisplayOptions dialog(QApplication::activeWindow());
    dialog.Fill(LinePieDialogValues(*pie));
    // Applying runs only after OK, and its result is passed on: false means either Cancel or that
    // the values were not applied.
    return dialog.exec() == QDialog::Accepted && ApplyLinePieDialogValues(*pie, dialog.Values());
  }
  void ShowRecordDialog(TScreenObject& object, TKyObject& record) override { ShowCasePieRecordDialog(object, record); }
  void ShowOverloadCorrection(TScreenObject& object, TKyObject& branch) override {
    auto* line = dynamic_cast<TTRLine*>(&branch);
    auto* ps = object.Window ? dynamic_cast<TPowerSystem*>(object.Window->GetCaseModel()) : nullptr;
    // The form takes both by reference, so nothing opens unless the record is a branch and the
    // window shows a power system.
    if (line && ps) ShowLineCorrectionFormModal(QApplication::activeWindow(), *line, *ps);
  }
  void ShowContingencyViolations(TScreenObject&, TKyObject& branch) override {
    // Calling an empty std::function throws, so without an installed handler the request is
    // dropped.
    if (ShowViolations) ShowViolations(branch);
  }
  std::function<void(TKyObject&)> ShowViolations;
  bool ShowStyleDialog(TKyFormGeneric& window, TKyPieChartGaugeStyle* style) override {
    return ShowPieChartGaugeStyleDialog(QApplication::activeWindow(), window, style, {});
  }
};

}  // namespace

void InstallCasePieFrontEnd(std::function<void(TKyObject& branch)> showViolations) {
  // The static object lives until the program ends, so the registered pointer stays valid. A
  // second call reuses it and replaces the handler; called without an argument, it removes an
  // earlier one.
  static TQtCasePieFrontEnd frontEnd;
  frontEnd.ShowViolations = std::move(showViolations);
  SetCasePieFrontEnd(&frontEnd);
}

}  // namespace ky
