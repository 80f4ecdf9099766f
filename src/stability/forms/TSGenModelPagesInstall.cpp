// The generator dialogs' "Stability" tab over the model pages (see TSGenModelPagesInstall.h).
#include "stability/forms/TSGenModelPagesInstall.h"

#include <QPointer>
#include <QTabWidget>

#include "case/PowerSystem.h"
#include "dialogs/dclines/forms/DCLineStabilityTab.h"
#include "dialogs/generators/forms/GenStabilityTab.h"
#include "dialogs/loads/forms/LoadStabilityTab.h"
#include "network/buses/BusLoad.h"
#include "stability/forms/TSDCLineModelPage.h"
#include "stability/forms/TSLoadModelPages.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// Forwards the dialog's calls to the model page widget. The page is handed to the host as its
// owner and held here through a QPointer, which turns null when the widget is destroyed, so a call
// arriving after the host's teardown does nothing.
class TGenStabilityTabPage final : public IGenStabilityPage {
 public:
  TGenStabilityTabPage(QWidget* host, TPowerSystem& ps, TGen* gen) {
    // The next dialog opens on the tab the last one closed on.
    const int last = ps.TSSolution().LastTSDialogTab;
    // Below the family count the saved tab number doubles as the model family. A higher one names
    // no family, so the page gets none and picks its own opening tab.
    const std::optional<TTSGenModelFamily> kind =
        last < KyTSGenModelFamilyCount ? std::optional(static_cast<TTSGenModelFamily>(last)) : std::nullopt;
    page_ = new TGenTSOptionsBasic(host, kind, gen, ps);
    // The constructor takes only a family, so a later tab has to be selected by index once the
    // page exists. QTabWidget ignores an index it has no tab for, which leaves the constructor's
    // choice standing.
    if (last > 3) page_->Pages()->setCurrentIndex(last);
  }
  QWidget* Widget() override { return page_; }
  void SetGenerator(TGen* gen) override {
    if (page_) page_->SetGenerator(gen);
  }
  void StoreSelectedModel() override {
    if (page_) page_->StoreSelectedModel();
  }
  void FollowOwner() override {
    if (page_) page_->FollowOwner();
  }
  void SelectKind(int kind) override {
    // The range test must come before the cast, since the number comes straight from the host.
    // Passing true runs the full page change, so pending edits are stored before the other kind
    // appears.
    if (page_ && kind >= 0 && kind < KyTSGenModelFamilyCount)
      page_->SelectKindPage(static_cast<TTSGenModelFamily>(kind), true);
  }

 private:
  QPointer<TGenTSOptionsBasic> page_;
};

// The returned pointer owns the adapter only; destroying it leaves the widget alone, because a
// QPointer never deletes its target.
std::unique_ptr<IGenStabilityPage> MakeGenStabilityTabPage(QWidget* host, TPowerSystem& ps, TGen* gen) {
  return std::make_unique<TGenStabilityTabPage>(host, ps, gen);
}

class TLoadStabilityTabPage final : public ILoadStabilityPage {
 public:
  TLoadStabilityTabPage(QWidget* host, TPowerSystem& ps, TBusLoad* load)
      : page_(new TLoadTSOptionsBasic(host, true, TTSLoadModelKind::Characteristic, load, ps)) {}
  QWidget* Widget() override { return page_; }
  void SetLoad(TBusLoad* load) override {
    if (page_) page_->SetLoadObject(load);
  }
  void StoreSelectedModel() override {
    if (page_) page_->StoreSelectedModel();
  }
  void ShowPage(bool states) override {
    if (!page_) return;
    // The fields are laid out first, so they are in place when the page change runs. No kind
    // stands for the states page, as the argument below shows.
    page_->LayoutParameterFields();
    page_->SelectKindPage(states ? std::nullopt : std::optional(TTSLoadModelKind::Characteristic), true);
  }
  void LayoutFields() override {
    if (page_) page_->LayoutParameterFields();
  }

 private:
  QPointer<TLoadTSOptionsBasic> page_;
};

std::unique_ptr<ILoadStabilityPage> MakeLoadStabilityTabPage(QWidget* host, TPowerSystem& ps, TBusLoad* load) {
  return std::make_unique<TLoadStabilityTabPage>(host, ps, load);
}

class TDCLineStabilityTabPage final : public IDCLineStabilityPage {
 public:
  TDCLineStabilityTabPage(QWidget* host, TPowerSystem& ps, TDCLine* line)
      : page_(new TTDCLineTSOptionsBasic(host, TTSGenericDCLineModel::StaticClass(), line, ps)) {
    page_->setObjectName(QStringLiteral("tabStability"));
  }
  QWidget* Widget() override { return page_; }
  void SetDCLine(TDCLine* line) override {
    if (page_) page_->SetDCLine(line);
  }
  void StoreSelectedModel() override {
    if (page_) page_->StoreSelectedModel();
  }

 private:
  QPointer<TTDCLineTSOptionsBasic> page_;
};

std::unique_ptr<IDCLineStabilityPage> MakeDCLineStabilityTabPage(QWidget* host, TPowerSystem& ps, TDCLine* line) {
  return std::make_unique<TDCLineStabilityTabPage>(host, ps, line);
}

}  // namespace

// Only hands over the three maker functions; no page is built until one of them is called with a
// host, a case and an object. It therefore has to run before the first dialog asks for its tab.
void RegisterGenStabilityPages() {
  SetGenStabilityPageMaker(&MakeGenStabilityTabPage);
  SetLoadStabilityPageMaker(&MakeLoadStabilityTabPage);
  SetDCLineStabilityPageMaker(&MakeDCLineStabilityTabPage);
}

}  // namespace ky
