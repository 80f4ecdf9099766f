/*
 * Builds the options dialog, turns its controls into a request, and runs the insertion.
 * RunAutoInsertInterfaces drives it all: it presets the prefix, shows the dialog modally, reads
 * the request, keeps the prefix in the case, asks for confirmation and only then calls
 * AutoInsertInterfaces. The dialog itself changes nothing in the case; its checks only decide
 * whether it may close with OK.
 */
#include "dialogs/interfaces/forms/AutoInsertInterfaces.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "case/PowerSystem.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/EnvironmentOptions.h"

namespace ky {

TAutoInsertInterfaces::TAutoInsertInterfaces(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Auto Insertion of Interfaces"));
  auto* layout = new QVBoxLayout(this);

  auto* typeBox = new QGroupBox(QStringLiteral("Type of Interfaces to Insert"), this);
  auto* typeLayout = new QHBoxLayout(typeBox);
  // Both buttons have typeBox as parent, so Qt makes them exclusive without a button group.
  areas_ = new QRadioButton(QStringLiteral("Area to Area"), typeBox);
  zones_ = new QRadioButton(QStringLiteral("Zone to Zone"), typeBox);
  areas_->setChecked(true);
  typeLayout->addWidget(areas_);
  typeLayout->addWidget(zones_);
  typeLayout->addStretch(1);
  layout->addWidget(typeBox);

  auto* prefixRow = new QHBoxLayout;
  auto* prefixCaption = new QLabel(QStringLiteral("Optional &Prefix (3 characters maximum)  "), this);
  prefix_ = new QLineEdit(this);
  // This limits only the width on screen, not the length of the text; the prefix is cut after the
  // dialog closes.
  prefix_->setMaximumWidth(90);
  // With the buddy set, the caption's Alt+P shortcut moves the focus to the edit field.
  prefixCaption->setBuddy(prefix_);
  prefixRow->addWidget(prefixCaption);
  prefixRow->addWidget(prefix_);
  prefixRow->addStretch(1);
  layout->addLayout(prefixRow);
  deleteExisting_ = new QCheckBox(QStringLiteral("&Delete Existing Interfaces"), this);
  onlyFiltered_ = new QCheckBox(QStringLiteral("&Only Insert Area/Zones with Area/Zone Filters Set"), this);
  layout->addWidget(deleteExisting_);
  layout->addWidget(onlyFiltered_);

  auto* limitsBox = new QGroupBox(QStringLiteral("Limits"), this);
  auto* limitsLayout = new QVBoxLayout(limitsBox);
  auto* limitChoice = new QButtonGroup(this);
  fromRatings_ = new QRadioButton(QStringLiteral("Automatically calculate from component ratings"), limitsBox);
  useThese_ = new QRadioButton(QStringLiteral("Use these:"), limitsBox);
  limitChoice->addButton(fromRatings_);
  limitChoice->addButton(useThese_);
  useThese_->setChecked(true);
  limitsLayout->addWidget(fromRatings_);
  limitsLayout->addWidget(useThese_);
  limits_ = new TBranchLimitArrayGrid(limitsBox, "");
  limits_->SetLimits(TLimitArray{}, 1);
  limitsLayout->addWidget(limits_);
  layout->addWidget(limitsBox, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* insert = new QPushButton(QStringLiteral("&Insert Interfaces"), this);
  insert->setObjectName(QStringLiteral("Insert"));
  // Enter triggers the insert button, and so passes through the same check as a click.
  insert->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  help->setEnabled(false);
  buttons->addWidget(insert);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);

  // The signal clicked comes from the user's clicks, not from setChecked. Code that checks one of
  // these buttons itself must call LimitsChoiceClicked afterwards.
  connect(fromRatings_, &QRadioButton::clicked, this, [this] { LimitsChoiceClicked(); });
  connect(useThese_, &QRadioButton::clicked, this, [this] { LimitsChoiceClicked(); });
  connect(insert, &QPushButton::clicked, this, [this] { InsertClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The preselection above raised no clicked signal, so the grid's editable state is set here once
  // by hand.
  LimitsChoiceClicked();
}

// Goes by the state of the "Use these:" button, not by which button was clicked, so both buttons
// and the constructor can share it.
void TAutoInsertInterfaces::LimitsChoiceClicked() { limits_->SetEditableRow(useThese_->isChecked() ? -1 : 8); }

void TAutoInsertInterfaces::InsertClick() {
  // The cells matter only when they are to be used; with limits from the ratings the dialog closes
  // whatever the grid holds. Returning without accept keeps the dialog open for correction. port_
  // is never null, since SetPort falls back to the sink port.
  if (useThese_->isChecked() && !limits_->LimitsAreValid()) {
    port_->ShowMessage(GetMsgText("InfAuto", "KYS_Msg_AllratingsmustbenumbersTryagain"));
    return;
  }
  accept();
}

TAutoInsertInterfacesRequest TAutoInsertInterfaces::Request() const {
  TAutoInsertInterfacesRequest r;
  // Area to area is the result whenever the zone button is not checked.
  r.Kind = zones_->isChecked() ? TAutoInterfaceKind::ZoneToZone : TAutoInterfaceKind::AreaToArea;
  r.DeleteExisting = deleteExisting_->isChecked();
  r.OnlyFiltered = onlyFiltered_->isChecked();
  r.Prefix = prefix_->text().toStdString();
  r.LimitsFromRatings = fromRatings_->isChecked();
  // Filled in even when the limits are to come from the ratings; LimitsFromRatings tells the
  // insertion which of the two applies.
  r.Limits = limits_->GetLimits(GetDisplaySBase()).Limits;
  return r;
}

// An answer of -1 means the user backed out, which differs from 0, a run that inserted nothing.
int RunAutoInsertInterfaces(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port) {
  TAutoInsertInterfaces dialog(owner);
  dialog.SetPort(&port);
  dialog.Prefix()->setText(QString::fromStdString(ps.GetInterfaceNamePrefix()));
  if (RunModalDialog(dialog) != QDialog::Accepted) return -1;
  TAutoInsertInterfacesRequest request = dialog.Request();
  // Cut before it is stored, so the case and the request carry the same prefix.
  request.Prefix = CutInterfacePrefix(request.Prefix);
  // Stored before the confirmation, so the prefix is kept for the next time even when the user
  // answers No.
  ps.SetInterfaceNamePrefix(request.Prefix);
  const int existing = CountPlainInterfaces(ps);
  // The deletion question needs both the option and something to delete. With 12 existing
  // interfaces and the box checked it shows the number 12 between its two parts; with none, or
  // with the box clear, the plain insertion question appears.
  const std::u16string question =
      existing > 0 && request.DeleteExisting
          ? GetMsgText("LisInter", "KYS_Msg_DeleteExistingInterfacesAndAutoInsertNew:1") +
                UTF8ToWide(std::to_string(existing)) +
                GetMsgText("LisInter", "KYS_Msg_DeleteExistingInterfacesAndAutoInsertNew:2")
          : GetMsgText("LisInter", "KYS_Msg_AutoInsertNewInterfaces");
  if (!port.Confirm(question)) return -1;
  return AutoInsertInterfaces(ps, request);
}

}  // namespace ky
