/*
 * Lets the user view and store the load models of one object on an embedded page, either for a
 * fixed element or for one picked in the dialog. With a fixed element the constructor hides the
 * picker and stops early, so chooser_ stays null. Otherwise a click on an element type goes
 * through ElementTypeClick, which switches the chooser to that class, and a selection goes through
 * ChooserSelectionChanged; both end in the page's SetLoadObject, where null stands for the whole
 * system. Save stores the page's edits and then shows them again from the records.
 */
#include "stability/forms/TSLoadCharDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/forms/TSLoadModelPages.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// "System" (none), then the element types that keep load models.
const std::vector<const TKyObjectClass*>& TSLoadCharDialogTypes() {
  // The position in this list is also the id of the radio button, so the order here is the order
  // on screen and the key used by ElementTypeClass. The null entry must be tested before its class
  // name is asked for.
  static const std::vector<const TKyObjectClass*> types = {nullptr,
                                                           &TArea::StaticClass(),
                                                           &TZone::StaticClass(),
                                                           &TOwnerObject::StaticClass(),
                                                           &TBus::StaticClass(),
                                                           &TBusLoad::StaticClass()};
  return types;
}

}  // namespace

TLoadCharTSOptions::TLoadCharTSOptions(QWidget* owner, std::optional<TTSLoadModelKind> kind, TKyObject* element,
                                       const TKyObjectClass* ownerClass, TPowerSystem& ps)
    : TRootDialogForm(owner), ps_(ps), element_(element) {
  setObjectName(QStringLiteral("LoadCharTSOptions"));
  setWindowTitle(QStringLiteral("Load Characteristic Information"));
  auto* layout = new QVBoxLayout(this);
  auto* ownerInfo = new QFrame(this);
  ownerInfo->setObjectName(QStringLiteral("panOwnerInfo"));
  auto* identifier = new QLabel(ownerInfo);
  identifier->setObjectName(QStringLiteral("tntlabObjectIdentifier"));
  (new QHBoxLayout(ownerInfo))->addWidget(identifier);
  layout->addWidget(ownerInfo);

  auto* chooserDlg = new QFrame(this);
  chooserDlg->setObjectName(QStringLiteral("panChooserDlg"));
  auto* chooserRow = new QHBoxLayout(chooserDlg);
  auto* typeBox = new QGroupBox(QStringLiteral("Element Type"), chooserDlg);
  typeBox->setObjectName(QStringLiteral("rgElementType"));
  auto* typeLayout = new QVBoxLayout(typeBox);
  elementType_ = new QButtonGroup(typeBox);
  const auto& types = TSLoadCharDialogTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    auto* radio = new QRadioButton(types[i] ? Q(types[i]->objectNamePretty()) : QStringLiteral("System"), typeBox);
    elementType_->addButton(radio, static_cast<int>(i));
    typeLayout->addWidget(radio);
  }
  typeLayout->addStretch(1);
  chooserRow->addWidget(typeBox);
  auto* chooserPanel = new QFrame(chooserDlg);
  chooserPanel->setObjectName(QStringLiteral("panChooser"));
  chooserPanel->setMinimumSize(320, 220);
  auto* chooserLayout = new QVBoxLayout(chooserPanel);
  chooserLayout->setContentsMargins(0, 0, 0, 0);
  allPowerSystem_ = new QFrame(chooserPanel);
  allPowerSystem_->setObjectName(QStringLiteral("tntPanelAllPowerSystem"));
  auto* systemLayout = new QVBoxLayout(allPowerSystem_);
  systemLayout->addStretch(1);
  systemLayout->addWidget(new QLabel(QStringLiteral("Specify a load characteristic which is"), allPowerSystem_));
  systemLayout->addWidget(new QLabel(QStringLiteral("the default for all loads in the system"), allPowerSystem_));
  systemLayout->addStretch(1);
  chooserRow->addWidget(chooserPanel, 1);
  layout->addWidget(chooserDlg);

  auto* main = new QFrame(this);
  main->setObjectName(QStringLiteral("panMain"));
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  // The false turns inherited models off, so the page treats none of its models as inherited and
  // read-only. A null element makes it start on the system-wide models.
  page_ = new TLoadTSOptionsBasic(main, false, kind, element, ps);
  mainLayout->addWidget(page_);
  layout->addWidget(main, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("btnSave"));
  save->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setAutoDefault(false);
  bottom->addWidget(save);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(save, &QPushButton::clicked, this, [this] { SaveModels(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // With a given element the page already shows the right object. Returning here leaves chooser_
  // null and no radio button checked, which the methods below allow for.
  if (element_ != nullptr) {
    chooserDlg->hide();
    identifier->setText(Q(element_->GetDescription(2, true)));
    return;
  }
  ownerInfo->hide();
  // The case's objects of the chosen type; the page follows the choice.
  chooserLayout->addWidget(allPowerSystem_);
  auto* chooserHost = new QFrame(chooserPanel);
  chooserLayout->addWidget(chooserHost, 1);
  // The bus class is just a starting value; the ElementTypeClick at the end switches the chooser
  // to the class in use, or disables it for "System".
  chooser_ = new TfrmReturnObject(this, &ps_, &TBus::StaticClass());
  chooser_->EmbedInPanel(chooserHost);
  chooser_->Initialize();
  chooser_->HideFilterSearchAndNumberPanels();
  chooser_->SetCallback([this](TKyObject*) { ChooserSelectionChanged(); });
  // The signal idClicked is sent for user clicks and not for setChecked, which is why the
  // constructor calls ElementTypeClick itself after checking the starting button.
  connect(elementType_, &QButtonGroup::idClicked, this, [this] { ElementTypeClick(); });
  // A null owner class, or one that is not in the list, starts on "System".
  int start = 0;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == ownerClass) start = static_cast<int>(i);
  elementType_->button(start)->setChecked(true);
  ElementTypeClick();
}

// With no button checked the id is -1, which gives null just as "System" does.
const TKyObjectClass* TLoadCharTSOptions::ElementTypeClass() const {
  const int id = elementType_->checkedId();
  const auto& types = TSLoadCharDialogTypes();
  return id >= 0 && id < static_cast<int>(types.size()) ? types[static_cast<std::size_t>(id)] : nullptr;
}

// For a real class the chooser is switched first and its selection passed on afterwards, so the
// page does not keep an object of the former type. For "System" the chooser is disabled, the
// explanatory text is shown, and the page gets null.
void TLoadCharTSOptions::ElementTypeClick() {
  if (chooser_ == nullptr) return;
  const TKyObjectClass* cls = ElementTypeClass();
  if (cls != nullptr) {
    chooser_->ChangeObjectClass(&ps_, cls);
    chooser_->SetChooserEnabled(true);
    allPowerSystem_->hide();
    ChooserSelectionChanged();
    return;
  }
  chooser_->SetChooserEnabled(false);
  allPowerSystem_->show();
  page_->SetLoadObject(nullptr);
}

void TLoadCharTSOptions::ChooserSelectionChanged() {
  // While "System" is checked, a selection reported by the chooser is ignored; otherwise it would
  // replace the system-wide models on the page.
  if (chooser_ != nullptr && ElementTypeClass() != nullptr) page_->SetLoadObject(chooser_->GetSelectedObject());
}

// Storing must come first: RefreshAll fills the fields again from the records and would overwrite
// values not yet stored. The answer is true even when nothing had changed.
bool TLoadCharTSOptions::SaveModels() {
  page_->StoreSelectedModel();
  page_->RefreshAll();
  return true;
}

}  // namespace ky
