// The comparison dialog of two contingency lists (see CTGCompareListsDialog.h).
#include "analysis/contingency/forms/CTGCompareListsDialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/MessageSink.h"

namespace ky {

namespace {

// On cancel it returns false and leaves both output arguments untouched.
bool PlainFileDialog(QWidget* parent, std::string& fileName, int& filterIndex) {
  // The order of this list fixes the numbers reported through filterIndex, so moving an entry
  // changes what a caller receives.
  const QStringList filters = {"Auxiliary File (*.aux)", "Contingency File (*.ctg)", "PTI Contingency File (*.con)",
                               "PTI Load Throw-Over File (*.*)"};
  QString selected;
  const QString name =
      QFileDialog::getOpenFileName(parent, "Open Contingency List", {}, filters.join(";;"), &selected);
  if (name.isEmpty()) return false;
  fileName = name.toStdString();
  // Filter numbers start at 1. Choosing the .ctg filter gives position 1 in the list and so 2
  // here, and a filter text that is not in the list gives -1 + 1 = 0.
  filterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
  return true;
}

}  // namespace

// Returns a reference to one function object for the whole process, so assigning to the result
// replaces the chooser for every dialog. An empty function is allowed and makes Browse do nothing.
TfrmComparisonContingencyLists::TBrowse& TfrmComparisonContingencyLists::BrowseForListFile() {
  static TBrowse browse = PlainFileDialog;
  return browse;
}

// Both halves are built by the same loop; index 0 is the controlling list and 1 the comparison
// list in every array.
TfrmComparisonContingencyLists::TfrmComparisonContingencyLists(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("Compare Two Lists of Contingency Results");
  auto* layout = new QVBoxLayout(this);
  const char* titles[2] = {"Controlling Contingency List", "Comparison Contingency List"};
  const char* fromFile[2] = {"Load the Controlling Contingency List from a file",
                             "Load the Comparison Contingency List from a file"};
  for (int k = 0; k < 2; ++k) {
    auto* box = new QGroupBox(titles[k], this);
    auto* boxLayout = new QVBoxLayout(box);
    // Each list has its own group, so choosing a source for one leaves the other's choice alone.
    auto* group = new QButtonGroup(this);
    open_[k] = new QRadioButton("Use the list presently open on the Contingency Analysis Dialog", box);
    file_[k] = new QRadioButton(fromFile[k], box);
    group->addButton(open_[k]);
    group->addButton(file_[k]);
    boxLayout->addWidget(open_[k]);
    boxLayout->addWidget(file_[k]);
    auto* row = new QHBoxLayout;
    edit_[k] = new QLineEdit(box);
    edit_[k]->setMinimumWidth(360);
    browse_[k] = new QPushButton("Browse...", box);
    row->addWidget(edit_[k], 1);
    row->addWidget(browse_[k]);
    boxLayout->addLayout(row);
    layout->addWidget(box);
    // buttonClicked reports clicks but not setChecked calls from code, which is why SetUp ends
    // with its own call of SetEnabledProperties.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { SetEnabledProperties(); });
    // k is captured by value, since the loop variable is gone by the time the button is clicked.
    connect(browse_[k], &QPushButton::clicked, this, [this, k] { Browse(k); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Gives the dialog a consistent state even if the caller never calls SetUp itself.
  SetUp(false);
}

// Resets the dialog for another use: the sources, file names and filter numbers of an earlier run
// are all replaced.
void TfrmComparisonContingencyLists::SetUp(bool hasOpenList) {
  hasOpenList_ = hasOpenList;
  const TCTGComparisonChoice initial = InitialComparisonChoice(hasOpenList);
  const TCTGListSource* sources[2] = {&initial.Controlling, &initial.Comparison};
  // Checking one button of the exclusive pair unchecks the other, so only the button that applies
  // is set.
  for (int k = 0; k < 2; ++k) {
    (sources[k]->FromOpenList ? open_[k] : file_[k])->setChecked(true);
    open_[k]->setEnabled(hasOpenList);
    edit_[k]->clear();
    filterIndex_[k] = 0;
  }
  SetEnabledProperties();
}

// The state is read through Choice, so the Browse buttons follow the same data that is checked on
// OK.
void TfrmComparisonContingencyLists::SetEnabledProperties() {
  const TCTGComparisonChoice choice = Choice();
  browse_[0]->setEnabled(ComparisonBrowseEnabled(choice.Controlling));
  browse_[1]->setEnabled(ComparisonBrowseEnabled(choice.Comparison));
}

// A snapshot of the controls. The file name is copied even when the open list is selected, so
// FromOpenList must be looked at first.
TCTGComparisonChoice TfrmComparisonContingencyLists::Choice() const {
  TCTGComparisonChoice choice;
  choice.OpenListAvailable = hasOpenList_;
  TCTGListSource* sources[2] = {&choice.Controlling, &choice.Comparison};
  for (int k = 0; k < 2; ++k) {
    sources[k]->FromOpenList = open_[k]->isChecked();
    sources[k]->FileName = edit_[k]->text().toStdString();
    // The number comes from the last successful Browse, and is 0 until there has been one.
    sources[k]->FilterIndex = filterIndex_[k];
  }
  return choice;
}

void TfrmComparisonContingencyLists::Browse(int list) {
  // The range test has to come first because the later tests index the array with list. The
  // enabled test applies the button's rule to direct calls as well.
  if (list < 0 || list > 1 || !browse_[list]->isEnabled() || !BrowseForListFile()) return;
  std::string name;
  int filter = 0;
  // The chooser fills local variables, so a cancelled choice leaves the previous name and filter
  // number in place.
  if (!BrowseForListFile()(this, name, filter)) return;
  edit_[list]->setText(QString::fromStdString(name));
  filterIndex_[list] = filter;
}

// QDialog's accept and reject both end here. Returning without calling the base keeps the dialog
// open with its entries intact, while a cancel skips the check altogether.
void TfrmComparisonContingencyLists::done(int result) {
  if (result == QDialog::Accepted) {
    const std::u16string message = CheckComparisonChoice(Choice());
    if (!message.empty()) {
      KyMessageDlg(message, KyDlgError, KyBtnOK, 0, KyResultOK, false);
      return;
    }
  }
  TRootDialogNonKyForm::done(result);
}

}  // namespace ky
