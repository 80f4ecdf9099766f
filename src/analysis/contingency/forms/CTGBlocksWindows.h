// The contingency blocks window (the blocks above, the actions of the current block below, a
// lower panel whose hidden or shown state every blocks window shares) and the window
// "Contingency Blocks and Global Actions" with its pages "Contingency Blocks", "Global
// Actions" and "All Contingency Block Elements". A page can be shown alone, as the case
// information displays of blocks, block elements and global actions do.
#pragma once

#include <memory>

#include <QWidget>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace ky {

class TCTGAllBlockElementGrid;
class TCTGElementBlock;
class TCTGElementBlockListGrid;
class TKyCTGDefinitionGrid;
class TKyStringGridView;
class TPowerSystem;

class TCTGBlocksForm : public QWidget {
  Q_OBJECT

 public:
  TCTGBlocksForm(QWidget* owner, TPowerSystem& ps);
  ~TCTGBlocksForm() override;

  // The block grid, then the current row's actions below.
  void Refresh();
  void GotoBlock(const TCTGElementBlock* block);
  void ToggleDefinitions();
  bool DefinitionsShown() const;

  TCTGElementBlockListGrid& Blocks() const { return *blocks_; }
  TKyCTGDefinitionGrid& Definitions() const { return *definitions_; }

 private:
  void ApplyPanelState();

  std::unique_ptr<TCTGElementBlockListGrid> blocks_;
  std::unique_ptr<TKyCTGDefinitionGrid> definitions_;
  TKyStringGridView* blocksView_ = nullptr;
  TKyStringGridView* definitionsView_ = nullptr;
  QWidget* lower_ = nullptr;
  QPushButton* hideShow_ = nullptr;
};

class TfrmBlocksAndGlobalActions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  enum TPage { BlocksPage, GlobalActionsPage, AllElementsPage };
  TfrmBlocksAndGlobalActions(QWidget* owner, TPowerSystem& ps);
  ~TfrmBlocksAndGlobalActions() override;

  // Shows only the page (no tabs, no explanation or skip box), captioned by the page.
  void ShowOnlyPage(TPage page);
  void SetSkipGlobalActions(bool skip);

  QTabWidget* Pages() const { return pages_; }
  QCheckBox* SkipGlobalActions() const { return skip_; }
  TKyCTGDefinitionGrid& GlobalActions() const { return *global_; }
  TCTGAllBlockElementGrid& AllElements() const { return *allElements_; }
  TCTGBlocksForm* BlocksForm() const { return blocksForm_; }

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TKyCTGDefinitionGrid> global_;
  std::unique_ptr<TCTGAllBlockElementGrid> allElements_;
  TKyStringGridView* globalView_ = nullptr;
  TKyStringGridView* allElementsView_ = nullptr;
  TCTGBlocksForm* blocksForm_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCheckBox* skip_ = nullptr;
  QLabel* explanation_ = nullptr;
};

// The case information displays 78 (blocks), 79 (block elements) and 80 (global actions),
// and the blocks window of the definition grid's menu.
void RegisterCTGBlocksWindows();

}  // namespace ky
