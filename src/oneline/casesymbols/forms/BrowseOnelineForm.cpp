/*
 * Builds a modeless dialog around one grid of display objects, with a tab bar that picks the kind
 * of element listed. A tab change goes through TabBrowseOnelineChange to the grid's SetKind, and
 * the view shows that same grid. The dialog owns the grid through a unique_ptr, and the view
 * refers to it, so the view must be destroyed first.
 */
#include "oneline/casesymbols/forms/BrowseOnelineForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "grids/forms/KyStringGridView.h"
#include "oneline/casegroups/ScreenObjectLinksGrid.h"

namespace ky {

TBrowseOnelineFrm::TBrowseOnelineFrm(QWidget* owner, TPowerSystem* ps)
    : TRootDialogNonKyForm(owner), ps_(ps), grid_(std::make_unique<TKyScreenObjectLinksGrid>()) {
  setWindowTitle(QStringLiteral("Browse Oneline Environment"));
  auto* layout = new QVBoxLayout(this);
  lblExplanation = new QLabel(
      QStringLiteral("This dialog shows all the display objects on all open onelines.  It is for use in browsing "
                     "only.  To change information go to the respective Case Information Display."),
      this);
  lblExplanation->setWordWrap(true);
  layout->addWidget(lblExplanation);

  TabBrowseOneline = new QTabBar(this);
  TabBrowseOneline->setObjectName(QStringLiteral("TabBrowseOneline"));
  TabBrowseOneline->setExpanding(false);
  // The position of a tab is cast straight to TKyBrowseKind, so this order must match the
  // enumeration: "Buses" is kind 0, "All" is kind 13.
  for (const char* tab : {"Buses", "Generators", "Loads", "Switched Shunts", "Branches", "DC Lines", "Substations",
                          "Injection Groups", "Interfaces", "Areas", "Zones", "Super Areas", "Others", "All"})
    TabBrowseOneline->addTab(QString::fromUtf8(tab));
  layout->addWidget(TabBrowseOneline);

  grid_->OnBrowseDialog = true;
  grid_->AfterConstruction();
  // The callback reads the check box at the time of the pan, not now; the box is created further
  // down, so no pan may be reported before the constructor gets there.
  grid_->AfterPan = [this] {
    if (cbKeepOnTop->isChecked()) {
      raise();
      activateWindow();
    }
  };
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);

  auto* bottom = new QHBoxLayout;
  cbKeepOnTop = new QCheckBox(QStringLiteral("Keep browsing dialog on top when choosing Pan One-line to Object"), this);
  cbKeepOnTop->setChecked(true);
  bottom->addWidget(cbKeepOnTop, 1);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  bottom->addWidget(btnClose);
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  bottom->addWidget(help);
  layout->addLayout(bottom);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(TabBrowseOneline, &QTabBar::currentChanged, this, [this](int index) { TabBrowseOnelineChange(index); });

  // The bar selected its first tab while the tabs were being added, before the signal was
  // connected, so the first kind is set by hand.
  TabBrowseOnelineChange(0);
  resize(1180, 440);  // every tab in view
}

// The view goes before the grid it shows.
TBrowseOnelineFrm::~TBrowseOnelineFrm() { delete view_; }

void TBrowseOnelineFrm::TabBrowseOnelineChange(int index) {
  // QTabBar reports -1 when it has no current tab; such an index must not reach the cast.
  if (index < 0 || index >= KyBrowseKindCount) return;
  grid_->SetKind(static_cast<TKyBrowseKind>(index));
}

TBrowseOnelineFrm* ShowBrowseOnelineForm(QWidget* owner, TPowerSystem* ps) {
  auto* form = new TBrowseOnelineFrm(owner, ps);
  // Closing deletes the dialog, so the returned pointer is valid only until then.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return form;
}

}  // namespace ky
