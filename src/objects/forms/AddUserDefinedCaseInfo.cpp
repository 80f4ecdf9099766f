/*
 * Lets the user pick an object type and a name and registers a user-defined display from them. The
 * constructor fills the type box from the model, with each entry carrying its class pointer as
 * data; SelectClass and ChosenClass translate between that pointer and the current entry.
 * ExecuteAddUserDefinedDisplay runs the dialog and, once accept has let it close, hands both
 * values to the shared collection of displays.
 */
#include "objects/forms/AddUserDefinedCaseInfo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

#include "objects/KyObject.h"
#include "objects/ObjectTypeTree.h"
#include "ui/forms/ObjectTypeChooser.h"

namespace ky {

namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TfrmAddUserDefinedCaseInfo::TfrmAddUserDefinedCaseInfo(QWidget* owner,
                                                       const TKyGenericDataModel* model,
                                                       const TKyObjectClass* preselected)
    : TRootDialogForm(owner), model_(model) {
  setObjectName(QStringLiteral("frmAddUserDefinedCaseInfo"));
  setWindowTitle(tr("Add User Defined Case Information Display"));
  auto* grid = new QGridLayout(this);
  lblObjectType = new QLabel(tr("Object Type: "), this);
  cbObjectType = new QComboBox(this);
  cbObjectType->setObjectName(QStringLiteral("cbObjectType"));
  cbObjectType->setEditable(false);
  btnFind = new QPushButton(tr("Find..."), this);
  lblName = new QLabel(tr("Name: "), this);
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  grid->addWidget(lblObjectType, 0, 0);
  grid->addWidget(cbObjectType, 0, 1);
  grid->addWidget(btnFind, 0, 2);
  grid->addWidget(lblName, 1, 0);
  grid->addWidget(edName, 1, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(tr("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  grid->addLayout(buttons, 2, 0, 1, 3);
  // Goes to the override, which can refuse to close the dialog.
  connect(btnOK, &QPushButton::clicked, this, &TfrmAddUserDefinedCaseInfo::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnFind, &QPushButton::clicked, this, [this] {
    int treeIndex = -1;
    // A null answer from the chooser leaves the current choice alone.
    if (const TKyObjectClass* chosen = ChooseObjectType(model_, this, treeIndex))
      SelectClass(chosen);
  });

  // Every type of the model as its path and name, sorted, no type chosen yet.
  std::vector<std::pair<QString, const TKyObjectClass*>> entries;
  // Without a model the box stays empty, so no type can be chosen and OK never closes the dialog.
  if (model)
    for (const TKyObjectClass* cls : ObjectTypesOfModel(*model)) {
      std::u16string text = cls->objectPathPretty();
      // A path "A" and a name "B" become "A\B"; a type without a path shows its name alone.
      if (!text.empty()) text += u'\\';
      text += cls->objectNamePretty();
      entries.emplace_back(ToQString(text), cls);
    }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The pointer travels as an integer; findData in SelectClass and the cast in ChosenClass rely on
  // this same type. The box does not own the classes, which must outlive the dialog.
  for (const auto& [text, cls] : entries)
    cbObjectType->addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(cls)));
  // Qt makes the first item added to an empty box current, so the choice is taken back here. This
  // must come before SelectClass, or it would wipe out the preselected type.
  cbObjectType->setCurrentIndex(-1);
  SelectClass(preselected);
  CompleteCreation();
}

const TKyObjectClass* TfrmAddUserDefinedCaseInfo::ChosenClass() const {
  if (cbObjectType->currentIndex() < 0) return nullptr;
  return reinterpret_cast<const TKyObjectClass*>(cbObjectType->currentData().value<quintptr>());
}

void TfrmAddUserDefinedCaseInfo::SelectClass(const TKyObjectClass* cls) {
  if (!cls) return;
  const int index =
      cbObjectType->findData(QVariant::fromValue(reinterpret_cast<quintptr>(cls)));
  // A class that is not in the box, such as one the model does not offer, leaves the choice as it
  // was.
  if (index >= 0) cbObjectType->setCurrentIndex(index);
}

void TfrmAddUserDefinedCaseInfo::accept() {
  // Without a type or a name the dialog stays open.
  if (!ChosenClass() || edName->text().trimmed().isEmpty()) return;
  TRootDialogForm::accept();
}

TGUINodeObjectUserDefined* ExecuteAddUserDefinedDisplay(const TKyGenericDataModel* model,
                                                        const TKyObjectClass* preselected,
                                                        QWidget* owner) {
  // The form lives on the stack and is only hidden when accepted, so its fields can still be read
  // after exec. accept has by then ensured a class and a name that is not blank.
  TfrmAddUserDefinedCaseInfo form(owner, model, preselected);
  if (form.exec() != QDialog::Accepted) return nullptr;
  return KyUserDefinedDisplays().AddUserDefinedDisplay(
      form.edName->text().trimmed().toStdString(), form.ChosenClass(), nullptr);
}

void DeleteUserDefinedDisplay(const TKyGenericDataModel* /*model*/, TGUINodeObject* node) {
  KyUserDefinedDisplays().RemoveUserDefinedDisplayNode(node);
}

}  // namespace ky
