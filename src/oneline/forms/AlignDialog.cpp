#include "oneline/forms/AlignDialog.h"

#include <array>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

QString Text(const char* key) { return QString::fromStdU16String(GetBmcText("AlignDialog", key)); }

QGroupBox* RadioGroup(QWidget* parent, const QString& title, const std::array<const char*, 5>& keys,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(Text(keys[static_cast<std::size_t>(i)]), box);
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  group->button(0)->setChecked(true);
  return box;
}

}  // namespace

TAlignDlg::TAlignDlg(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(Text("KYS_BMC_AlignDialog"));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  groups->addWidget(RadioGroup(this, Text("KYS_BMC_Horizontal"),
                               {"KYS_BMC_NoChange", "KYS_BMC_LeftSides", "KYS_BMC_Centers", "KYS_BMC_RightSides",
                                "KYS_BMC_SpaceEqually"},
                               grpHorizontal));
  groups->addWidget(RadioGroup(this, Text("KYS_BMC_Vertical"),
                               {"KYS_BMC_NoChange", "KYS_BMC_Tops", "KYS_BMC_Centers", "KYS_BMC_Bottoms",
                                "KYS_BMC_SpaceEqually"},
                               grpVertical));
  layout->addLayout(groups);
  chkSnapHorizontal = new QCheckBox(Text("KYS_BMC_DoSnapToHorizontalGrid"), this);
  chkSnapVertical = new QCheckBox(Text("KYS_BMC_DoSnapToVerticalGrid"), this);
  layout->addWidget(chkSnapHorizontal);
  layout->addWidget(chkSnapVertical);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TAlignDlg::Horizontal() const { return grpHorizontal->checkedId(); }
int TAlignDlg::Vertical() const { return grpVertical->checkedId(); }

void TAlignDlg::ApplyTo(TNWin& window) const {
  window.Selection().Align(Horizontal(), Vertical(), chkSnapHorizontal->isChecked(), chkSnapVertical->isChecked());
  window.RequestRepaint();
}

bool AlignOnelineSelection(QWidget* owner, TNWin& window) {
  TAlignDlg dialog(owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.ApplyTo(window);
  return true;
}

}  // namespace ky
